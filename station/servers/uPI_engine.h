#pragma once
// The CSV console: exports, command-file import and pivot reports.

class TPT_Engine {
public:
    // True when the console started without error and csv_set.ini lies beside the program.
    bool pi_work = false;
    void init_after_connect();
    void cfgcfg();
    void STOP();
};

extern TPT_Engine PT_Engine;
