#pragma once
// The plant's shift calendar: which shift an hour belongs to, where shifts, days and months
// begin and end, and, fed with the time on every tick of the station's main timer, whether a
// shift or a month has just changed. The last shift and month seen are kept in data_pkzr.dat
// in the program folder, so that a change that happened while the station was stopped is
// still noticed at the next start.
//
// Threads. The main thread tests the time and reads the calendar without a lock. The scheme is
// set by the configuration load together with the tables that name it, under the
// configuration's write lock (uMES_DB_CFG.h); a reader on another thread (the hourly board on
// the engine thread) reads the scheme under a TMesCfgReadLock and the time it was given, never
// dtbase or the change flags.

#include "platform/tdatetime.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <functional>

struct TShiftDef {
    std::array<int32_t, 4> hstart{};  // start hour of shift 1..3; slot 0 unused
    bool only2z = false;              // two-shift scheme
    uint8_t ile_zmian = 0;            // number of shifts
    uint8_t ile_godzin = 0;           // hours per shift
    std::array<uint8_t, 25> ztable{}; // shift of each hour 0..23; 0 until a scheme is set
};

class TMes_shift {
public:
    static constexpr const char* kStateFile = "data_pkzr.dat";
    // The machine-state cache the station restores before it reads the shift state.
    static constexpr const char* kCacheFile = "data_sv_data.dat";
    static constexpr const char* kCacheTwin = "_data_sv_data.dat";
    // 2 minutes as a day fraction, the margin of corrected shift bounds.
    static constexpr double kCorrection = 0.00138888948;

    TDateTime dtbase = 0; // the time last tested
    TShiftDef def;
    bool flag_shift_change = false; // raised by TimeTest, cleared by the station
    bool flag_mc_change = false;
    uint8_t def_nr = 0;
    int32_t old_shift = 0; // last shift and month seen
    int32_t old_mc = 0;
    TDateTime change_shift = 0; // kept in the state file only
    TDateTime change_mc = 0;

    // Folder of the state file, with a trailing "/"; empty: the program folder.
    QString state_folder;
    // Where warnings go; unset: the log category vintu.mes.shift.
    std::function<void(const QString&)> OnWarning;

    // Schemes 0 (3 x 8 h from 6:00), 1 (3 x 8 h from 7:00) and 2 (2 x 12 h from 6:00); any
    // other number changes nothing but def_nr. The global calendar's scheme is set by the
    // configuration load alone, under the configuration's write lock.
    void SetDef(uint8_t nr);

    int32_t shift_at_dt(TDateTime dt) const;
    int32_t is_shift() const;
    int32_t is_mc() const;
    int32_t prev_shift() const;

    // Date r-m-d at the start hour of shift nr; 0 for a shift the scheme lacks or a bad date.
    // correct moves the bound 2 minutes outwards.
    TDateTime shift_start_dt(int r, int m, int d, int nr, bool correct) const;
    TDateTime shift_stop_dt(int r, int m, int d, int nr, bool correct) const;
    TDateTime day_start_dt(int r, int m, int d) const;
    TDateTime day_stop_dt(int r, int m, int d) const;
    TDateTime mc_start(int r, int m) const;
    TDateTime mc_stop(int r, int m) const; // midnight of the month's last day

    // Start of the shift in force at dtbase and the whole seconds since.
    TDateTime ShiftStartTime() const;
    int64_t SecFromShiftStart() const;
    // Scheme 0 only: the hour span of shift nr ("06..14", "14..22", "22..06nd").
    QString shift_info(int nr) const;

    // Remembers dt, raises the shift and month flags at a change and stores the state.
    void TimeTest(TDateTime dt);

    // Reads the state file. A missing or unreadable file reads as zeros, so the first test
    // raises both changes at once; when the station restored its machine-state cache this
    // closes a shift and a month the cache may still be in, which is logged as a warning.
    // False when the file was missing.
    bool zdysku();
    // Writes the state file (taking the current shift first when none is known).
    void nadysk();

    QString StateFileName() const;

private:
    void Warn(const QString& text) const;
};

extern TMes_shift mes_shift;
