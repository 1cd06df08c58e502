#pragma once
// The station's task writer.

class Ts_db_task {
public:
    void init();
};

extern Ts_db_task sdbtask;
