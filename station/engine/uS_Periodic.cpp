/*
 * Reduces the 200 ms ticks to one Sec1 call per change of the second. Sec1 does the hourly write
 * near the end of the hour and calls the recorder on every fifth pass.
 */
#include "uS_Periodic.h"

#include "uHBXL.h"
#include "uS_DB_Bars.h"
#include "uS_IC_Engine.h"
#include "uServerTrend.h"

TS_Periodic S_Periodic;

TS_Periodic::TS_Periodic() : bars(&SDBBars), ic(&SIC), trend(&TRENDServer) {}

void TS_Periodic::Sec1(TDateTime now) {
    int h = 0, mi = 0, s = 0, ms = 0;
    plat::DecodeTime(now, h, mi, s, ms);
    if (mi >= 59 && !fp1h) {
        fp1h = true;
        old_time_h = now;
        // The end of every bar of the hour is fixed here, whatever changes during the loop.
        bars->AddSVDataLoop(myTime.ChangeSeconds(now, 58));
        if (trend)
            trend->InsertAllDataBar();
        if ((h == 7 || h == 15) && Motogodziny_loop)
            Motogodziny_loop();
        if (SaveCache)
            SaveCache();
        ++hourly_writes;
    }
    // fp1h stays set from minute 59 until minutes 0 to 2, so the remaining seconds of minute 59 do
    // not write the hour again.
    if (mi < 3)
        fp1h = false;
    if (++sec5_ >= 5) {
        sec5_ = 0;
        ic->Takt();
    }
}

void TS_Periodic::Tick200(TDateTime now) {
    int h = 0, mi = 0, s = 0, ms = 0;
    plat::DecodeTime(now, h, mi, s, ms);
    if (s == lastSecond_)
        return;
    lastSecond_ = s;
    Sec1(now);
}

void TS_Periodic::AfterShiftRoll() {
    if (SaveCache)
        SaveCache();
}
