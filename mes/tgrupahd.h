#pragma once
// The figures of the current machine group: how many machines are in use, per status, with
// operators, tasks and calls, the group's counters per time range (times of an average
// machine, quantities as group totals) and its averaged OEE factors, over the runtime model
// SVA of the group's machines.

#include "tsvcountersclass.h"
#include "uMES_BASE.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>

class TSVGrupa;

constexpr int kGroupRanges = 6;       // time ranges 0..5, as in SVA[n].CT
constexpr int kGroupStatusSlots = 11; // state_counts[0..10]; statuses 0..6 are counted
constexpr int kGroupOperatorSlots = 201;
constexpr int kOrderedTimeForW = 300; // seconds outside planned stops for the w_ averages

// A machine counts as active in a range when it spent more than kOrderedTimeForW seconds in
// status classes 1..10 (outside class 0); the group averages over active machines use it.
bool MES_GroupMemberActive(const TSVCountersSTData& st);

struct TGrupaHDOp {
    int32_t count = 0;  // distinct operators logged on the counted machines
    int32_t maszyn = 0; // counted machines with an operator
};

struct TGrupaHDTask {
    int32_t count = 0;   // counted machines with a task, of those that use tasks
    int32_t countn = 0;  // ... without a task
    int32_t gotowe = 0;  // tasks at 100 % of target or more
    int32_t pgotowe = 0; // tasks above 95 % and below 100 %
};

struct TGrupaHDM {
    int32_t cc = 0;     // cycle-time deviation flag
    int32_t kr = 0;     // task multiplicity differs from its start value
    int32_t market = 0; // market call flag
    int32_t andon = 0;  // andon state other than 0
};

struct TGrupaHDOee {
    float oee = 0; // averages over the counted machines
    float oeed = 0;
    float oeew = 0;
    float oeej = 0;
    float w_oee = 0; // averages over the machines with enough time outside planned stops
    float w_oeed = 0;
    float w_oeew = 0;
    float w_oeej = 0;
    int32_t w_count = 0;
};

class TGrupaHD {
public:
    // The group whose members are counted; without one, the global SVGrupa.
    explicit TGrupaHD(const TSVGrupa* owner = nullptr);

    TGrupaHDOp L_OP;
    TGrupaHDTask L_TASK;
    TGrupaHDM L_M;
    QString m_count_str;
    QString mg_count_str;
    QString mp_count_str;
    QString mgp_str;
    QString state_count_work_str;
    QString state_count_not_work_str;
    QString state_count_pt_str;
    std::array<int32_t, 3> m_counts{}; // in use in mode 0; of them category 0; category 1
    std::array<int32_t, kGroupStatusSlots> state_counts{};
    int32_t state_count_work = 0; // status 6 with the green or yellow lamp
    int32_t state_count_not_work = 0;
    int32_t state_count_pt = 0; // status 6 in a technological break
    std::array<TGrupaHDOee, kGroupRanges> oee{};
    std::array<TSVCountersClass, kGroupRanges> st;
    int32_t max_m_op = 0; // kept for screens
    float op_per_m = 0;   // kept for screens
    std::array<int32_t, kGroupOperatorSlots> opid{};
    int32_t opx = 0;
    bool withp = false; // category-1 machines are counted too
    int32_t _mcount = 0;
    std::array<TSVCounters, kGroupRanges> sx{};

    // Recomputes every figure of the current group; wp counts category-1 machines too.
    void Calculate(bool wp);
    // HTML summary of the figures, one line each; ind is not used.
    QString GetList(int ind) const;

private:
    const TSVGrupa* owner_ = nullptr;
    const TSVGrupa& Group() const;
    void Zero();
};
