#pragma once
// The station's periodic work on the second event of its 200 ms main-thread timer, as core
// code the window and the headless station both drive: the hourly write at the first second
// of minute 59 (bars of every machine, the trend's hourly bars, the motor hours at 7 and 15,
// then the machine-state cache, so a crash after the hour does not count its bars twice),
// and the cycle recorder's write every fifth second.

#include "platform/tdatetime.h"

#include <functional>

class Ts_db_bars;
class TSIC_Controller;
class TTRENDServer;

class TS_Periodic {
public:
    TS_Periodic();

    Ts_db_bars* bars;
    TSIC_Controller* ic;
    TTRENDServer* trend;
    // Installed by the program: the machine-state cache save, the maintenance push.
    std::function<void()> SaveCache;
    std::function<void()> Motogodziny_loop;

    // The second event.
    void Sec1(TDateTime now);
    // A second detector for a 200 ms tick that has no second component of its own: Sec1 once
    // per wall-clock second; a missed second is not made up.
    void Tick200(TDateTime now);
    // After the shift ranges were rolled: the cache holds the new ranges at once.
    void AfterShiftRoll();

    bool fp1h = false;
    TDateTime old_time_h = 0;
    int hourly_writes = 0;

private:
    int sec5_ = 0;
    int lastSecond_ = -1;
};

extern TS_Periodic S_Periodic;
