#pragma once
// The 72-hour trend of every machine: 1080 samples of 4 minutes and 24 hourly bars in one fixed
// record. The station stores the record as one zlib stream in row 1 of table mapa of its history
// database; the clients and the station's HTTP routes read it byte for byte, so every offset is
// pinned here (little-endian, no gaps between the arrays).

#include "uMES_CFG_Rec.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <type_traits>

class TpFIBDatabase;
class TpFIBQuery;

inline constexpr int kTrendSlots = 1080; // samples in slots 1..1080, slot 1080 the newest
inline constexpr int kTrendBars = 24;    // bars 0..23, bar 23 the newest
inline constexpr int kTrendMachines = kMaxSlots;

// One sample of one machine.
struct TTrendRec {
    int32_t id_zlecenia = 0;   // the machine's current task, 0 when none
    uint16_t id_operatora = 0; // low 16 bits of the operator's id, 0 when none
    uint8_t stat = 0;          // bits 0-3 state code, bits 4-7 flags
    uint8_t pad = 0;
    float Wydajnosc = 0;     // pieces per hour
    float WydajnoscBaza = 0; // reference pieces per hour
};
static_assert(sizeof(TTrendRec) == 16);
static_assert(offsetof(TTrendRec, id_zlecenia) == 0);
static_assert(offsetof(TTrendRec, id_operatora) == 4);
static_assert(offsetof(TTrendRec, stat) == 6);
static_assert(offsetof(TTrendRec, Wydajnosc) == 8);
static_assert(offsetof(TTrendRec, WydajnoscBaza) == 12);

// State codes (low 4 bits of stat) and flags (high 4 bits).
namespace TrendStat {
inline constexpr uint8_t kNoSample = 0;
inline constexpr uint8_t kWorkCycle = 7;   // work, in normal cycle time at some second
inline constexpr uint8_t kWorkNoCycle = 8; // work without any second in normal cycle time
inline constexpr uint8_t kWorkBreak = 9;   // work with technological break 1
inline constexpr uint8_t kCodeMask = 0x0F;
inline constexpr uint8_t kAssistant1 = 16;
inline constexpr uint8_t kAssistant2 = 32;
inline constexpr uint8_t kInputNotWork = 64;
inline constexpr uint8_t kFirstAfterStart = 128;
} // namespace TrendStat

// The time of one sample column, shared by every machine.
struct TTrendRecTim {
    double czas = 0; // local date-time, days since 1899-12-30
    uint8_t err = 0; // not written
    uint8_t pad[7]{};
};
static_assert(sizeof(TTrendRecTim) == 16);
static_assert(offsetof(TTrendRecTim, err) == 8);

// One hourly bar of one machine.
struct TTrendBar {
    uint8_t h = 0;      // hour of the day the bar was closed
    uint8_t z = 0;      // 1 when a shift was running
    uint8_t bits = 0;   // TrendBarBits
    uint8_t pecp = 0;   // effective work %
    uint8_t pstrat = 0; // unplanned stop + failure %
    uint8_t ppp = 0;    // planned stop + maintenance %
    uint8_t psetup = 0; // changeover + setup %
    uint8_t pad = 0;
    uint16_t count = 0; // cycles of the hour, low 16 bits
};
static_assert(sizeof(TTrendBar) == 10);
static_assert(offsetof(TTrendBar, pecp) == 3);
static_assert(offsetof(TTrendBar, psetup) == 6);
static_assert(offsetof(TTrendBar, count) == 8);

namespace TrendBarBits {
inline constexpr uint8_t kDefects = 4;    // defects above 1 % of the product
inline constexpr uint8_t kTaskChange = 8; // the task changed
inline constexpr uint8_t kOperator = 16;  // the operator was set or cleared
inline constexpr uint8_t kAndon = 32;     // an andon call, or andon not 0 at closing
} // namespace TrendBarBits

// The whole trend. Index 0 of the machine dimension is machine 1.
struct TSVTernd {
    TTrendRec D[kTrendMachines][kTrendSlots + 1];
    TTrendRecTim T[kTrendSlots + 1];
    TTrendBar Bar[kTrendMachines][kTrendBars];

    // Machine sv (1..512), slot i (0..1080); no range check.
    TTrendRec& d(int sv, int i) { return D[sv - 1][i]; }
    const TTrendRec& d(int sv, int i) const { return D[sv - 1][i]; }
    TTrendBar& bar(int sv, int n) { return Bar[sv - 1][n]; }
    const TTrendBar& bar(int sv, int n) const { return Bar[sv - 1][n]; }
};
inline constexpr size_t kSVTrendSize = 8995728;
static_assert(sizeof(TSVTernd) == kSVTrendSize);
static_assert(offsetof(TSVTernd, D) == 0);
static_assert(offsetof(TSVTernd, T) == 8855552);
static_assert(offsetof(TSVTernd, Bar) == 8872848);
static_assert(alignof(TSVTernd) == 8);
static_assert(std::is_trivially_copyable_v<TSVTernd>);
static_assert(std::is_standard_layout_v<TSVTernd>);

// The process's trend record: the station's own, a client's last loaded copy.
extern TSVTernd SVTrend;

// Guards SVTrend between its one writer (the main thread) and readers on other threads (HTTP
// workers, a client's trend thread). The writer holds the write guard only while it changes
// the record; it reads its own record without a guard.
std::shared_mutex& SVTrend_Lock();
using TSVTrendReadLock = std::shared_lock<std::shared_mutex>;
using TSVTrendWriteLock = std::unique_lock<std::shared_mutex>;

// Empties the record (under the write guard).
void SVTrendClear();

// The record as one zlib stream (RFC 1950) at the given level; empty on failure.
QByteArray SVTrendCompress(const TSVTernd& rec, int level = 1);
// A stream may inflate to at most this much beyond one record (a station that keeps more);
// one that goes on is refused without being inflated further.
inline constexpr size_t kSVTrendMaxExtra = kSVTrendSize;
// No compressed block of a record and its extra can be larger than this: a larger one is
// refused before it is inflated.
inline constexpr size_t kSVTrendMaxBlock = 2 * kSVTrendSize + 64 * 1024;

// Inflates block into out only when it is one whole zlib stream of at least the record's size;
// of a longer one (up to kSVTrendMaxExtra more) out gets the first record's worth. out is
// untouched otherwise and error says why. When out is SVTrend the copy is made under its
// write guard.
bool SVTrendDecompress(const QByteArray& block, TSVTernd& out, QString* error);

// The row of mapa that holds the block, and the upd value that marks it valid.
inline constexpr int32_t kTrendMapaId = 1;
inline constexpr int32_t kTrendMapaValid = 5;

enum class TSVTrendRead {
    Loaded,   // out holds the block
    NotValid, // upd is not 5 (or the row is missing): no trend stored yet
    DbError,  // the row could not be read
    Refused,  // the block is no whole stream or shorter than a record; out untouched
};

// The readers' load: upd of row 1 must be 5, then dat of row 1 is read and inflated into out
// (see SVTrendDecompress). query owns its transaction on the history database. blockSize, when
// given, receives the stored block's size.
TSVTrendRead SVTrendReadFromDatabase(TpFIBQuery* query, TSVTernd& out, QString* error,
                                     int64_t* blockSize = nullptr);

// The size of the history database (pages x page size) as the trend's size texts show it,
// "#,###,##0" bytes; empty when db is not connected or the size cannot be read.
QString SVTrendDatabaseSize(TpFIBDatabase& db);
