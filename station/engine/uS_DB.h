#pragma once
// The station's database writer: current-state rows, events, production bars.

class Ts_db {
public:
    void init();
    void init2();
    // Work after the main database is connected.
    void after_connect();
    // Reads the per-machine local switches into the station tool.
    void GetLocalSV();
};

extern Ts_db SDB;
