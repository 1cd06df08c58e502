#pragma once
// Debug console: a named shared-memory block an outside viewer reads while the program runs.
// It carries the configuration report, a free information text and the last 201 log lines.

#include "platform/shared_memory.h"
#include <QtCore/QString>
#include <cstddef>
#include <cstdint>

// The block as the outside viewer expects it. All fields are byte arrays after the leading
// date-time, so the natural layout is the binding one; the writer still goes through the
// little-endian helpers and the offsets below, never through this struct.
struct THBX_DEBUG_controll {
    double start_time;    // date-time, days since 1899-12-30
    uint8_t sInfo_change; // set by the writer, cleared by the reader
    uint8_t xInfo_change;
    uint8_t log_change;
    uint8_t Log[201][201]; // short strings: length byte + 200 bytes; entry 0 the newest
    char sInfo[10001];     // zero-terminated
    char xInfo[20001];     // zero-terminated
    uint8_t padding[2];
};

namespace hbx_debug {
inline constexpr size_t kStartTime = 0;
inline constexpr size_t kSInfoChange = 8;
inline constexpr size_t kXInfoChange = 9;
inline constexpr size_t kLogChange = 10;
inline constexpr size_t kLog = 11;
inline constexpr size_t kLogEntries = 201;
inline constexpr size_t kLogEntrySize = 201;
inline constexpr size_t kLogChars = 200;
inline constexpr size_t kSInfo = 40412;
inline constexpr size_t kSInfoChars = 10000;
inline constexpr size_t kXInfo = 50413;
inline constexpr size_t kXInfoChars = 20000;
inline constexpr size_t kPadding = 70414;
inline constexpr size_t kBlockSize = 70416;
inline constexpr const char* kMapName = "hiybriystdw";
} // namespace hbx_debug

static_assert(sizeof(THBX_DEBUG_controll) == hbx_debug::kBlockSize);
static_assert(offsetof(THBX_DEBUG_controll, start_time) == hbx_debug::kStartTime);
static_assert(offsetof(THBX_DEBUG_controll, sInfo_change) == hbx_debug::kSInfoChange);
static_assert(offsetof(THBX_DEBUG_controll, xInfo_change) == hbx_debug::kXInfoChange);
static_assert(offsetof(THBX_DEBUG_controll, log_change) == hbx_debug::kLogChange);
static_assert(offsetof(THBX_DEBUG_controll, Log) == hbx_debug::kLog);
static_assert(offsetof(THBX_DEBUG_controll, sInfo) == hbx_debug::kSInfo);
static_assert(offsetof(THBX_DEBUG_controll, xInfo) == hbx_debug::kXInfo);
static_assert(offsetof(THBX_DEBUG_controll, padding) == hbx_debug::kPadding);
static_assert(hbx_debug::kLog + hbx_debug::kLogEntries * hbx_debug::kLogEntrySize ==
              hbx_debug::kSInfo);
static_assert(hbx_debug::kSInfo + hbx_debug::kSInfoChars + 1 == hbx_debug::kXInfo);
static_assert(hbx_debug::kXInfo + hbx_debug::kXInfoChars + 1 == hbx_debug::kPadding);

// The mapping of the console block. Writers do nothing while it is not mapped.
class THBX_DEBUG_map {
public:
    QString MailMapFileName; // the mapping name
    uint32_t hMapFile = 0;   // nonzero while mapped
    bool is_active = false;

    // Creates the block under MailMapFileName; throws THBX_StartError("error maped file").
    void CreateMap();
    void FreeMap();
    void SaveSInfo(const QString& s);
    void SaveSLog(const QString& s); // writes xInfo
    QString GetSInfo() const;
    QString GetSLog() const; // reads xInfo
    // Adds s as the newest log line; the oldest of 201 falls off.
    void toLog(const QString& s);
    void SaveStartTime(double t);
    QString GetLogLine(int index) const;
    // Why the last CreateMap failed.
    const QString& ErrorText() const { return error_; }

private:
    QString ReadZ(size_t offset, size_t max) const;
    void WriteZ(size_t offset, size_t max, size_t flag, const QString& s);

    plat::TSharedMemoryBlock block_;
    QString error_;
};

// The process-wide console block, made at program load.
extern THBX_DEBUG_map HBX_DEBUG_map;

// HBX.DEBUG: the console writer and a millisecond stopwatch that logs through it.
class THBX_DEBUGER {
public:
    THBX_DEBUGER() = default;
    // Tests hand in a block of their own.
    explicit THBX_DEBUGER(THBX_DEBUG_map* map) : map_(map) {}
    virtual ~THBX_DEBUGER() = default;

    // Maps the block, stamps the start time and publishes HBX.config_info. Throws
    // THBX_StartError("error maped file") when the block cannot be made.
    void Init(const QString& mapName = QString::fromLatin1(hbx_debug::kMapName));
    void Stop();
    void Log(const QString& ev);
    void info(const QString& s);
    void Ticks_Start();
    void Ticks(const QString& aText, const QString& pname);

    QString last_tick_str;
    int64_t tick_count = 0;
    int64_t tick_start = 0;
    int64_t tick_stop = 0;

private:
    THBX_DEBUG_map* map_ = &HBX_DEBUG_map;
};
