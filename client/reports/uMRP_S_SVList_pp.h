#pragma once
// The failure and changeover intervals of a group's machines over a range, walked from the
// status-change events the station records: an interval opens on a qualifying status and
// closes at the next change of class or status; one still open at the range end is dropped.
// Main thread only; no widgets.

#include "uHBXL.h"
#include "uHBXL_FIB.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class THBXC_DSA;

// Intervals 0..999 are held from the start; a run with more grows the table and keeps them all.
constexpr int kSLIntervals = 1000;
constexpr int kSLMachines = 500;

struct TSL_AW_record {
    bool use = false;
    int32_t sv = 0;
    QString sv_name;
    uint8_t st_base = 0;
    uint8_t str = 0;
    QString st_name;
    QString st_name_b;
    QString st_name_r;
    TDateTime tstart = 0;
    TDateTime tstop = 0;
    int32_t sec = 0;
    QString cmt;
};

struct TSL_SV_record {
    bool use = false;
    int32_t sv = 0;
    QString sv_name;
};

// One status-change event of a machine, in the order of its id.
struct TSL_Event {
    TDateTime ctime = 0;
    int new_st = 0;
    QString cmt;
};

class TSL_pp_class {
public:
    TSL_pp_class();
    ~TSL_pp_class();
    TSL_pp_class(const TSL_pp_class&) = delete;
    TSL_pp_class& operator=(const TSL_pp_class&) = delete;

    std::vector<TSL_AW_record> AW = std::vector<TSL_AW_record>(size_t(kSLIntervals) + 1);
    std::array<TSL_SV_record, kSLMachines + 1> SVV{};
    uint32_t grupa_nr = 0;
    std::unique_ptr<THBXC_DSA> dsa;
    int32_t idx = 0;
    uint32_t idg = 0;
    TDateTime tstart = 0;
    TDateTime tstop = 0;
    bool add_tpm = false;
    uint32_t lmode = 0; // 0 failures, 1 changeovers
    QString gkey;

    // Rebuilds the machine list and every interval; the first refused query ends the walk
    // and is returned (the intervals found so far stay).
    TFIBError aw_loop();
    // The intervals of machine m from its events, appended after the ones held.
    void WalkEvents(int m, const QString& name, const std::vector<TSL_Event>& events);

private:
    // The events of every listed machine in one statement, by machine.
    TFIBError ScanGroup(std::map<int, std::vector<TSL_Event>>& events);
    void OpenInterval(int m, const QString& name, int base, const QString& cmt, int st,
                      TDateTime t);
    void CloseInterval(TDateTime t);
    bool Qualifies(int base) const;
};
