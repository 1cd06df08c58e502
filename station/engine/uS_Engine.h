#pragma once
// The engine threads: acquisition (1 ms) and cycle (100 ms).

class TS_Engine {
public:
    void CreateAndBeginGWP();
    // Stops the threads for the orderly stop.
    void Suspend();
    bool my_th_its = false;
};

extern TS_Engine SEngine;
