#pragma once
// Records and process-wide arrays of the MES core. The counter record and the station's live
// record are fixed byte layouts: they travel over TCP and are the machine-state cache file, so
// every offset is pinned by a static_assert. Entry 0 of every configuration array is never
// loaded and serves as the empty record.

// The configuration records, their tables and the slot counts.
#include "uMES_CFG_Rec.h"
// The configuration's lock, whose read check ModelOfSV makes.
#include "uMES_DB_CFG.h"

#include <QtCore/QString>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <shared_mutex>
#include <type_traits>

// Counters of one machine and one time range. 384 bytes, little-endian; the gaps are
// alignment bytes kept as explicit zero fields so no byte ever carries stray memory.
struct TSVCounters {
    int32_t status_times[13]{};   // seconds per status class 0..12
    uint16_t status_counts[11]{}; // entries into status 0..10
    uint8_t pad1[2]{};
    int32_t status_R_times[25]{}; // seconds per extended reason slot 0..24
    uint16_t status_R_counts[25]{};
    uint8_t pad2[2]{};
    int32_t dt_i[15]{}; // cycles, operations, takt, andon seconds, motor seconds ...
    uint16_t dt_w[5]{}; // andon calls per kind 1..5
    uint8_t pad3[6]{};
    double dt_d[5]{}; // product, absolute product, kWh, material g, reference product
    float dt_s[10]{}; // defects, scrap, packs, energy split
};
static_assert(sizeof(TSVCounters) == 384);
static_assert(std::is_trivially_copyable_v<TSVCounters>);
static_assert(std::is_standard_layout_v<TSVCounters>);
static_assert(offsetof(TSVCounters, status_times) == 0);
static_assert(offsetof(TSVCounters, status_counts) == 52);
static_assert(offsetof(TSVCounters, pad1) == 74);
static_assert(offsetof(TSVCounters, status_R_times) == 76);
static_assert(offsetof(TSVCounters, status_R_counts) == 176);
static_assert(offsetof(TSVCounters, pad2) == 226);
static_assert(offsetof(TSVCounters, dt_i) == 228);
static_assert(offsetof(TSVCounters, dt_w) == 288);
static_assert(offsetof(TSVCounters, pad3) == 298);
static_assert(offsetof(TSVCounters, dt_d) == 304);
static_assert(offsetof(TSVCounters, dt_s) == 344);
static_assert(alignof(TSVCounters) == 8);

// Time stamps of one machine; day-based date-times, 0 = never.
struct TSVDT {
    double tev;
    double tevoff;
    double tevstatus;
    double olddata;
    double tevzlecenie_end;
    double tevptn;
    double tevandon;
    double tevalert;
    double tev_ostatnia_awaria;
    double tevpower;
    double tev_cpakiet;
    double tev_rezerwa3;
    double tev_rezerwa4;
};
static_assert(sizeof(TSVDT) == 104);
static_assert(offsetof(TSVDT, tev_cpakiet) == 80);

// The station's live record of one machine: 3664 bytes, also the layout of one record of the
// machine-state cache file. Boolean fields are bytes (0 or 1) so a record read back from a
// file can never hold an invalid bool.
struct TSVData {
    uint8_t NrStatus;
    uint8_t NrStatusR;
    uint8_t pad1[6];
    TSVCounters ct[7]; // 0 month, 1 shift, 2 task, 3..5 previous shifts, 6 running total
    int32_t markets[10];
    TSVCounters delta;
    TSVCounters b24_delta;
    TSVDT svDT;
    uint8_t Andon_status;
    uint8_t pad2[3];
    int32_t wydajnosc;
    int32_t CzasCyklu; // tenths of a second
    int32_t lp_przezbrajanie;
    int32_t lp_ustawianie;
    uint8_t flag_end_task;
    uint8_t flag_r1, flag_r2, flag_r3;
    uint8_t tool_instal;
    uint8_t isPower;
    uint8_t rb3, fb4;
    int32_t last_aw_time;
    int32_t last_tool_id;
    int32_t ir3, ir4;
    int32_t cmms1;
    int32_t cmms2;
    int32_t AndonUserId;
};
static_assert(sizeof(TSVData) == 3664);
static_assert(offsetof(TSVData, ct) == 8);
static_assert(offsetof(TSVData, markets) == 2696);
static_assert(offsetof(TSVData, delta) == 2736);
static_assert(offsetof(TSVData, b24_delta) == 3120);
static_assert(offsetof(TSVData, svDT) == 3504);
static_assert(offsetof(TSVData, Andon_status) == 3608);
static_assert(offsetof(TSVData, wydajnosc) == 3612);
static_assert(offsetof(TSVData, CzasCyklu) == 3616);
static_assert(offsetof(TSVData, lp_przezbrajanie) == 3620);
static_assert(offsetof(TSVData, lp_ustawianie) == 3624);
static_assert(offsetof(TSVData, flag_end_task) == 3628);
static_assert(offsetof(TSVData, tool_instal) == 3632);
static_assert(offsetof(TSVData, isPower) == 3633);
static_assert(offsetof(TSVData, last_aw_time) == 3636);
static_assert(offsetof(TSVData, last_tool_id) == 3640);
static_assert(offsetof(TSVData, ir3) == 3644);
static_assert(offsetof(TSVData, cmms1) == 3652);
static_assert(offsetof(TSVData, cmms2) == 3656);
static_assert(offsetof(TSVData, AndonUserId) == 3660);

using TSVDataArray = std::array<TSVData, kMaxSlots + 1>;
static_assert(sizeof(TSVDataArray) == 1879632);

// The live records of every machine slot 0..512 (the station's own, the clients' copies).
//
// Threads. The station's engine threads, its main thread and its HTTP workers share the
// records. Every write of a field happens under the machine's lock (SVData_Lock) and through
// SvStore / SvAdd, so a copy taken under the lock is whole and no increment is lost between a
// copy and a clear; a reader without the lock reads single fields with SvLoad (it may see one
// field before and another after an update). The lock is held for a few stores or one copy,
// never across I/O, and is the innermost lock a thread takes.
extern TSVDataArray SVData;

// The lock of machine n's record (0..512; other numbers share slot 0's lock).
std::mutex& SVData_Lock(int nrsv);

template <class T> inline T SvLoad(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
template <class T, class V> inline void SvStore(T& field, V value) {
    std::atomic_ref<T>(field).store(static_cast<T>(value), std::memory_order_relaxed);
}
template <class T, class V> inline void SvAdd(T& field, V x) {
    std::atomic_ref<T>(field).fetch_add(static_cast<T>(x), std::memory_order_relaxed);
}

// A whole counter range stored field by field through SvStore (under the machine's lock), so
// readers without the lock never see a plain write.
void SvStoreCounters(TSVCounters& dst, const TSVCounters& src);
inline void SvClearCounters(TSVCounters& dst) {
    SvStoreCounters(dst, TSVCounters{});
}

// Counter ranges of a record: 0..6 the ct ranges, 7 delta, 8 b24_delta.
inline constexpr int kRangeDelta = 7;
inline constexpr int kRangeB24 = 8;
TSVCounters& SVData_Range(TSVData& r, int range);
// Copy of one range taken under the machine's lock (zeros for a range or machine outside).
TSVCounters SVData_CopyRange(int nrsv, int range);
// Copy of one range and its clearing as one locked step (the production row, the hourly bar).
TSVCounters SVData_TakeRange(int nrsv, int range);
// The whole record under its lock.
TSVData SVData_Copy(int nrsv);
// Every record, each under its own lock (the cache image).
void SVData_Image(TSVDataArray& out);

// Integer conversions of counters and times that saturate instead of wrapping.
template <class To, class From> inline To SatCast(From v) {
    using L = std::numeric_limits<To>;
    if constexpr (std::is_floating_point_v<From>) {
        if (std::isnan(v))
            return To(0);
        if (v <= static_cast<From>(L::min()))
            return L::min();
        if (v >= static_cast<From>(L::max()))
            return L::max();
        return static_cast<To>(v);
    } else {
        using C = std::common_type_t<From, To, long long>;
        if (static_cast<C>(v) < static_cast<C>(L::min()))
            return L::min();
        if (static_cast<C>(v) > static_cast<C>(L::max()))
            return L::max();
        return static_cast<To>(v);
    }
}
// Last failure description and last andon comment per machine.
extern std::array<QString, kMaxSlots + 1> svData_last_aw_comment;
extern std::array<QString, kMaxSlots + 1> svData_last_andon_comment;
// Held shared by a reader off the main thread while it copies one of the two comment texts,
// and exclusively by a writer while it assigns one.
std::shared_mutex& svData_comments_Lock();

// The model record of machine n, or the empty record when n or its model is out of range.
// Inline with the check of its read: the engine's pass asks for it thousands of times.
inline const TCFGModel& ModelOfSV(int n) {
    MES_CFG_CheckRead();
    if (n < 1 || n > kMaxSlots)
        return cfg_model[0];
    const int m = cfg_sv[static_cast<size_t>(n)].model;
    if (m < 1 || m > kMaxModels)
        return cfg_model[0];
    return cfg_model[static_cast<size_t>(m)];
}

// The reports' busy flag and its progress text ("SV:" and a machine number), set by a view
// while it loads and shown by the open report hosts. Main thread only.
extern bool sql_wait_reports;
extern QString sql_wait_reports_text;
