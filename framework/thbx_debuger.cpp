/*
 * Publishes a start time, two free texts and a rolling log at fixed byte offsets of a
 * shared-memory block. The stopwatch and logging class formats its text and hands it to the map
 * class, which converts it to code page 1250, clips it to its area and then sets that area's
 * change flag. Init has to come first: until the block is mapped, writes are dropped and reads
 * return empty strings.
 */
#include "thbx_debuger.h"

#include "platform/clock.h"
#include "platform/codepage.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"

#include <algorithm>
#include <cstring>

using namespace hbx_debug;

THBX_DEBUG_map HBX_DEBUG_map;

void THBX_DEBUG_map::CreateMap() {
    // Releases an earlier mapping, so CreateMap can be called again. If the creation then fails,
    // is_active is already false and later writes do nothing.
    FreeMap();
    if (!block_.Create(MailMapFileName, kBlockSize)) {
        // The exception carries only a fixed text, so the block's own reason is kept here for
        // ErrorText().
        error_ = block_.ErrorText();
        throw THBX_StartError("error maped file");
    }
    error_.clear();
    hMapFile = 1;
    is_active = true;
}

void THBX_DEBUG_map::FreeMap() {
    if (!is_active)
        return;
    block_.Close();
    hMapFile = 0;
    is_active = false;
}

// max leaves out the terminator, so the area needs max + 1 bytes. For sInfo the zero lands at most
// at 40412 + 10000 = 50412, the last byte before xInfo.
void THBX_DEBUG_map::WriteZ(size_t offset, size_t max, size_t flag, const QString& s) {
    if (!is_active)
        return;
    QByteArray bytes = plat::ToCp1250(s);
    // A zero inside the text would end it early for the viewer anyway; cut there explicitly.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const size_t n = std::min(static_cast<size_t>(bytes.size()), max);
    block_.WriteBytes(offset, bytes.constData(), n);
    block_.WriteU8(offset + n, 0);
    block_.WriteU8(flag, 1);
}

QString THBX_DEBUG_map::ReadZ(size_t offset, size_t max) const {
    if (!is_active)
        return QString();
    const char* p = reinterpret_cast<const char*>(block_.Data() + offset);
    const size_t n = strnlen(p, max);
    return plat::FromCp1250(QByteArray(p, static_cast<qsizetype>(n)));
}

void THBX_DEBUG_map::SaveSInfo(const QString& s) {
    WriteZ(kSInfo, kSInfoChars, kSInfoChange, s);
}

void THBX_DEBUG_map::SaveSLog(const QString& s) {
    WriteZ(kXInfo, kXInfoChars, kXInfoChange, s);
}

QString THBX_DEBUG_map::GetSInfo() const {
    return ReadZ(kSInfo, kSInfoChars);
}

QString THBX_DEBUG_map::GetSLog() const {
    return ReadZ(kXInfo, kXInfoChars);
}

void THBX_DEBUG_map::SaveStartTime(double t) {
    if (is_active)
        block_.WriteF64(kStartTime, t);
}

void THBX_DEBUG_map::toLog(const QString& s) {
    if (!is_active)
        return;
    // The move copies 200 * 201 = 40200 bytes from offset 11 to 212 and ends exactly at 40412,
    // where sInfo begins. Source and destination overlap, hence memmove.
    uint8_t* log = block_.Data() + kLog;
    // Entries 0..199 move one place on; entry 200 falls off.
    std::memmove(log + kLogEntrySize, log, (kLogEntries - 1) * kLogEntrySize);
    QByteArray bytes = plat::ToCp1250(s.left(static_cast<qsizetype>(kLogChars)));
    const size_t n = std::min(static_cast<size_t>(bytes.size()), kLogChars);
    log[0] = static_cast<uint8_t>(n);
    // Blanks the whole text area first, so a short line leaves no tail of the longer one before
    // it.
    std::memset(log + 1, 0, kLogChars);
    std::memcpy(log + 1, bytes.constData(), n);
    block_.WriteU8(kLogChange, 1);
}

QString THBX_DEBUG_map::GetLogLine(int index) const {
    if (!is_active || index < 0 || index >= static_cast<int>(kLogEntries))
        return QString();
    const uint8_t* e = block_.Data() + kLog + static_cast<size_t>(index) * kLogEntrySize;
    // A length byte can hold up to 255; the clamp keeps the read inside this entry.
    const size_t n = std::min<size_t>(e[0], kLogChars);
    return plat::FromCp1250(
        QByteArray(reinterpret_cast<const char*>(e + 1), static_cast<qsizetype>(n)));
}

// ---------------------------------------------------------------------------------------------

void THBX_DEBUGER::Init(const QString& mapName) {
    map_->MailMapFileName = mapName;
    map_->CreateMap();
    map_->SaveStartTime(plat::Clock().Now());
    QString text;
    for (const QString& line : HBX.config_info)
        text += line + QStringLiteral("\r\n");
    map_->SaveSInfo(text);
}

void THBX_DEBUGER::Stop() {
    map_->FreeMap();
}

void THBX_DEBUGER::Log(const QString& ev) {
    map_->toLog(ev);
}

void THBX_DEBUGER::info(const QString& s) {
    map_->SaveSLog(s);
}

void THBX_DEBUGER::Ticks_Start() {
    // Logged before the clock is read, so this write does not count in the first lap.
    Log(QStringLiteral("Tick start"));
    tick_count = 0;
    tick_start = plat::Clock().MonotonicMs();
}

void THBX_DEBUGER::Ticks(const QString& aText, const QString& pname) {
    // One reading ends this lap and starts the next. With a start at 1000 ms, calls at 1250 and
    // 1400 log 250 and 150.
    const int64_t now = plat::Clock().MonotonicMs();
    tick_stop = now - tick_start;
    ++tick_count;
    last_tick_str = QStringLiteral("Tick: ") + QString::number(tick_count) + QStringLiteral("  ") +
                    aText + QLatin1Char(' ') +
                    myStr.FormatFloat(QStringLiteral("# ###"), static_cast<double>(tick_stop));
    Log(last_tick_str + QLatin1Char(' ') + pname);
    tick_start = now;
}
