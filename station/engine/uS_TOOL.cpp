/*
 * Keeps the station's settings, warnings, log and cached machine state, and hands delayed events
 * to a writer. Warning changes and log lines are each built under their own lock and passed to
 * callbacks once it is released. The cache is first copied into an image, then written as a twin
 * file and a renamed main file; loading tries the main file first and falls back to the twin.
 * Events wait in two fixed stacks that are emptied from the top by the timer ticks or by Drain.
 * LoadConfig belongs before StartTimerStart, which takes its count from the settings, and the log
 * relies on the station object for its folder.
 */
#include "uS_TOOL.h"

#include "uS_Counts.h"

#include "platform/clock.h"
#include "platform/codepage.h"
#include "tmessatacjainfo.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_Shift.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <shared_mutex>
#include <unistd.h>
#include <vector>

// Being defined first, it is constructed before slog and KolejkaEV and destroyed after both; the
// code of those two reaches back to it for the state folder and the error flags.
Tstacjatool stacja;
TStacjaLog slog;
TKolejkaEV KolejkaEV;

namespace {

TDateTime now() {
    return plat::Clock().Now();
}

// Saturates instead of wrapping: 300 becomes 255 and -5 becomes 0, so an out-of-range setting ends
// at the nearest limit.
uint8_t toByte(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

QString dateTimeText(TDateTime dt) {
    int y, m, d, h, n, s, ms;
    plat::DecodeDateTime(dt, y, m, d, h, n, s, ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s);
}

// The range test comes first because it guards the index into cfg_sv; slot 0 never counts as a
// machine.
bool machineInUse(int n) {
    return n >= 1 && n <= kMaxSlots && cfg_sv[static_cast<size_t>(n)].use;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Warnings

template <class F> void TStacjaErrors::Change(F&& f) {
    bool visible;
    QString text;
    {
        std::lock_guard<std::mutex> g(lock_);
        // The edit runs under the lock, which is not recursive, so it must touch only the flags it
        // is given and call no method of this class that locks.
        f(E);
        // Derived again on every change, so setters touch only their own flag and master_error
        // cannot drift from the six conditions.
        E.master_error = E.exceptions || E.dbNoConnect || E.rsTimeOut || E.server_time ||
                         E.script_error || E.rsConfig;
        // The time moves with every change made while a warning stands, even one that clears
        // another flag; once all are clear it keeps the last value.
        if (E.master_error)
            time_error = now();
        QString t = QStringLiteral("<b>Ostrzeżenia:</b> [") + dateTimeText(time_error) +
                    QStringLiteral("] ");
        if (E.exceptions)
            t += QStringLiteral("[ Inne ]   ");
        if (E.dbNoConnect)
            t += QStringLiteral("[ Połaczenie z bazą SQL ]   ");
        if (E.rsConfig)
            t += QStringLiteral("[ RS Open ]   ");
        if (E.rsTimeOut)
            t += QStringLiteral("[ RS Timeout ]   ");
        if (E.server_time)
            t += QStringLiteral("[ Serwer Time ]   ");
        if (E.script_error)
            t += QStringLiteral("[ Script ]   ");
        error_str = t;
        // Copies for the callback: after the lock is released another thread may already have
        // changed the members.
        visible = E.master_error;
        text = t;
    }
    // Outside the lock: the panel may log or ask for the byte.
    if (OnChange)
        OnChange(visible, text);
}

// OnChange is assigned without the lock, so this belongs before other threads start reporting
// warnings.
void TStacjaErrors::init(std::function<void(bool visible, const QString& html)> onChange) {
    OnChange = std::move(onChange);
    if (OnChange)
        OnChange(false, ErrorText());
}

void TStacjaErrors::ErrorExcept(bool state) {
    Change([state](TMES_Errors& e) { e.exceptions = state; });
}
void TStacjaErrors::ErrorRCOpenConfig(bool state) {
    Change([state](TMES_Errors& e) { e.rsConfig = state; });
}
void TStacjaErrors::ErrorRCTimeout(bool state) {
    Change([state](TMES_Errors& e) { e.rsTimeOut = state; });
}
// This setter only raises its flag, as does ErrorScript; ErrorReset is what clears them. The
// setters with a state parameter can also lower their own flag.
void TStacjaErrors::ErrorNoConnect() {
    Change([](TMES_Errors& e) { e.dbNoConnect = true; });
}
void TStacjaErrors::ErrorScript() {
    Change([](TMES_Errors& e) { e.script_error = true; });
}
// With all conditions false, Change recomputes master_error as false and the callback is told to
// hide the panel.
void TStacjaErrors::ErrorReset() {
    Change([](TMES_Errors& e) {
        e.exceptions = e.dbNoConnect = e.rsConfig = e.rsTimeOut = e.server_time = e.script_error =
            false;
    });
}

// Packs a locked copy, one bit per condition: a lost database (2) together with a script error
// (16) gives 18. master_error has no bit of its own, since it is set exactly when the byte is not
// 0.
uint8_t TStacjaErrors::AsByte() const {
    const TMES_Errors e = Flags();
    uint8_t b = 0;
    if (e.exceptions)
        b |= 1;
    if (e.dbNoConnect)
        b |= 2;
    if (e.rsTimeOut)
        b |= 4;
    if (e.server_time)
        b |= 8;
    if (e.script_error)
        b |= 16;
    if (e.rsConfig)
        b |= 32;
    return b;
}

TMES_Errors TStacjaErrors::Flags() const {
    std::lock_guard<std::mutex> g(lock_);
    return E;
}

QString TStacjaErrors::ErrorText() const {
    std::lock_guard<std::mutex> g(lock_);
    return error_str;
}

// ---------------------------------------------------------------------------------------------
// Station log

namespace {

// Log text from older installations may still be in the 8-bit code page.
QString decodeLogFile(const QByteArray& bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    // The UTF-8 test has to come first: an 8-bit code page cannot tell that bytes are really
    // UTF-8, and Polish letters would turn into pairs of wrong characters. Plain ASCII reads the
    // same either way.
    return plat::IsValidUtf8(b) ? QString::fromUtf8(b) : plat::FromCp1250(b);
}

const QRegularExpression& lineBreaks() {
    // The two-character break stands first in the alternation; otherwise a Windows line end would
    // match as two breaks and leave an empty line between them.
    static const QRegularExpression re(QStringLiteral("\r\n|\r|\n"));
    return re;
}

// Cut to at most n UTF-16 units without splitting a surrogate pair.
QString cutTo(const QString& s, int n) {
    if (s.size() <= n)
        return s;
    // If the last unit kept would be the first half of a pair, the cut moves back by one: a limit
    // of 1000 then gives 999 units. The test of n keeps the index from going below 0.
    if (n > 0 && s.at(n - 1).isHighSurrogate())
        --n;
    return s.left(n);
}

} // namespace

QString TStacjaLog::FileName() const {
    return stacja.StateFolder() + QStringLiteral("log_stacji.txt");
}

QStringList TStacjaLog::Lines() const {
    std::lock_guard<std::mutex> g(lock_);
    return lines;
}

QString TStacjaLog::HtmlLog() const {
    std::lock_guard<std::mutex> g(lock_);
    return htmllog;
}

void TStacjaLog::Load() {
    QStringList snapshot;
    {
        std::lock_guard<std::mutex> g(lock_);
        lines.clear();
        QFile f(FileName());
        if (f.open(QIODevice::ReadOnly)) {
            // The file is stored newest first, so keeping the first 50 lines drops the oldest. A
            // file that cannot be opened leaves the list empty.
            lines = decodeLogFile(f.readAll()).split(lineBreaks(), Qt::SkipEmptyParts);
            if (lines.size() > kMemoLines)
                lines = lines.mid(0, kMemoLines);
        }
        start_stacji = now();
        snapshot = lines;
    }
    if (OnChange)
        OnChange(snapshot);
}

void TStacjaLog::DoLogu(const QString& text, int type) {
    // Lines of type 33 are dropped before anything is touched unless logcmms is set: they reach
    // neither the memo, the file nor the database.
    if (type == 33 && !stacja.CFG.logcmms)
        return;
    QStringList snapshot;
    {
        // Held through the file write as well, so two threads logging at once cannot leave the
        // file with an older list than the memo.
        std::lock_guard<std::mutex> g(lock_);
        // A text with line breaks becomes several memo lines, as the memo and the file show it.
        const QStringList parts =
            (dateTimeText(now()) + QStringLiteral(" > ") + text).split(lineBreaks());
        // Prepending from the last part backwards keeps the parts in reading order: a text "a",
        // break, "b" ends as the stamped "a" on top, "b" below it, then the older lines.
        for (qsizetype i = parts.size() - 1; i >= 0; --i)
            lines.prepend(parts[i]);
        while (lines.size() > kMemoLines)
            lines.removeLast();
        // The whole list is rewritten each time. QSaveFile replaces the old file only at commit,
        // so a write that fails midway leaves the former log; the memo is updated in either case.
        QSaveFile f(FileName());
        if (f.open(QIODevice::WriteOnly)) {
            f.write(lines.join(QStringLiteral("\r\n")).toUtf8());
            f.write("\r\n");
            f.commit();
        }
        // Log lines carry outside texts (database and exception messages): escaped for HTML.
        htmllog.clear();
        for (qsizetype i = 0; i < lines.size() && i < kHtmlLines; ++i)
            htmllog += lines[i].toHtmlEscaped() + QStringLiteral("<br>");
        // Serves both callbacks after the lock is gone. The system-log row gets more than the new
        // line: the newest 40 are joined and cut to 1000 UTF-16 units, so the oldest text falls
        // off first.
        snapshot = lines;
    }
    // Outside the lock: the row writer may itself log a database error (type 0).
    if (type != 0 && OnSysLog && IsDbConnected && IsDbConnected())
        OnSysLog(type,
                 cutTo(snapshot.mid(0, kHtmlLines).join(QStringLiteral("\r\n")), kSysLogChars));
    if (OnChange)
        OnChange(snapshot);
}

// ---------------------------------------------------------------------------------------------
// Settings

Tstacjatool::Tstacjatool() = default;

Tstacjatool::~Tstacjatool() {
    // Ends the background thread while the callbacks and the write lock it uses still exist.
    StopCacheSaving();
}

QString Tstacjatool::StateFolder() const {
    // File names are appended to this text directly, so it has to end with a separator.
    return HBX_ProgramPlace().folder;
}

void Tstacjatool::ShowInfo(const QString& html) const {
    if (HLInfo)
        HLInfo(html);
}

void Tstacjatool::LoadConfig(const TCustomIniFile& ini) {
    const QString C = QStringLiteral("Config");
    const QString H = QStringLiteral("http");
    const QString c = QStringLiteral("config");
    // The mail block takes the low byte of a larger system number; the mutex name the whole.
    CFG.SysNr = static_cast<uint8_t>(ini.ReadInteger(C, QStringLiteral("sysno"), 1) & 0xFF);
    CFG.Start_Delay = ini.ReadInteger(C, QStringLiteral("start_delay"), 0);
    // Only 0 is replaced here; a negative delay stays in the settings and StartTimerStart turns it
    // into 2.
    if (CFG.Start_Delay == 0)
        CFG.Start_Delay = 2;
    CFG.ststus_delay = toByte(ini.ReadInteger(C, QStringLiteral("status_delay"), 4));
    CFG.mail_set = toByte(ini.ReadInteger(C, QStringLiteral("mail_mode"), 0));
    CFG.server_http_port = ini.ReadInteger(H, QStringLiteral("port"), 80);
    CFG.server_http_rpin = ini.ReadInteger(H, QStringLiteral("rpin"), 0);
    CFG.server_http_root = ini.ReadString(H, QStringLiteral("root"), QString());
    if (CFG.server_http_root.isEmpty())
        CFG.server_http_root = StateFolder() + QStringLiteral("root");
    CFG.server_http_thlock = ini.ReadBool(H, QStringLiteral("thlock"), false);
    CFG.server_http_thlevel = toByte(ini.ReadInteger(H, QStringLiteral("thlevel"), 0));
    // A negative value becomes 0, which stands for no cap.
    CFG.server_http_max_conn_per_peer =
        std::max(0, ini.ReadInteger(H, QStringLiteral("max_conn_per_peer"), 64));
    CFG.use_eureka = ini.ReadBool(c, QStringLiteral("eureka"), false);
    CFG.logcmms = ini.ReadBool(c, QStringLiteral("logcmms"), false);
}

void Tstacjatool::StartTimerStart() {
    start_count = CFG.Start_Delay <= 0 ? 2 : CFG.Start_Delay;
    now_start_time = now();
    ShowInfo(QStringLiteral("Opóźniony start stacji "));
}

// Meant to be polled: each call that sees a different second of the minute takes one off the
// count. Started at 10:00:58 with a count of 2, polls in :58, :59 and :00 leave 2, 1 and 0, and
// the last answers true. Comparing for inequality carries it over the minute. Polls further apart
// than a second count fewer seconds than have passed.
bool Tstacjatool::StartTimerTest() {
    const TDateTime t = now();
    int h, n, s1, s2, ms;
    plat::DecodeTime(t, h, n, s1, ms);
    plat::DecodeTime(now_start_time, h, n, s2, ms);
    if (s1 != s2) {
        now_start_time = t;
        --start_count;
        ShowInfo(QStringLiteral(" Czas do połączenia z bazą danych <b>") +
                 QString::number(start_count));
    }
    return start_count <= 0;
}

TDateTime Tstacjatool::Czas_Startu() const {
    TIniFile ini(StateFolder() + QStringLiteral("data_pk.dat"));
    const QString code = ini.ReadString(QStringLiteral("pk"), QStringLiteral("pkt1"), QString());
    const TDateTime dt = myTime.decode_date_time(code);
    // A decoded 0 means no usable start time is stored; the current time stands in for it.
    return dt == 0 ? now() : dt;
}

// Overwrites the stored start, so a caller that wants the previous one must read Czas_Startu
// first.
void Tstacjatool::Czas_Startu_zapis() {
    TIniFile ini(StateFolder() + QStringLiteral("data_pk.dat"));
    ini.WriteString(QStringLiteral("pk"), QStringLiteral("pkt1"), myTime.date_time_code(now()));
}

// ---------------------------------------------------------------------------------------------
// Machine-state cache

namespace {

// Writes the bytes into fileName (created or truncated) and forces them to the disk before the
// answer: a file that is renamed over another must hold its data when the name moves.
bool writeSynced(const QString& fileName, const char* data, size_t size) {
    // Opening truncates, so the old contents are gone even if the write then fails. For this
    // reason WriteCache uses it on the twin and on a temporary name, not on the main file.
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    // write may accept fewer bytes than asked, so the loop goes on from where it stopped. An
    // interrupted call is repeated; an answer of 0 or another error ends it as failed.
    for (size_t done = 0; ok && done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            ok = false;
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands on the left of the && so that it runs even after a failed write, and its own
    // error counts as a failure too.
    return ::close(fd) == 0 && ok;
}

// Makes a rename in folder survive a power cut.
void syncFolder(const QString& folder) {
    // The rename is an entry of the folder, so the folder itself needs the fsync. A failure here
    // is not reported: the file's data is already synced and in place.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// Saves on the calling thread, which therefore waits for the disk. Without DatabaseMark the mark
// is -1 and the stored one stays.
bool Tstacjatool::File_svData_Save() {
    return WriteCache(CacheImage(), DatabaseMark ? DatabaseMark() : -1);
}

TSVDataCacheImage Tstacjatool::CacheImage() const {
    TSVDataCacheImage img;
    img.folder = StateFolder();
    // The image is taken in one copy, each record under its machine's lock, so the files hold
    // one moment of every record while the engine goes on counting.
    img.records.resize(sizeof(TSVDataArray));
    {
        // On the heap, as the full record array would be a large object on the caller's stack.
        auto records = std::make_unique<TSVDataArray>();
        SVData_Image(*records);
        // The file is the raw memory of TSVDataArray, without version or field names. Changing the
        // size, order or type of a field in TSVData changes the file's meaning for caches already
        // on disk.
        std::memcpy(img.records.data(), records->data(), img.records.size());
    }
    for (int n = 1; n <= kMaxSlots; ++n) {
        if (!machineInUse(n))
            continue;
        // Taken per machine: the two comments of one machine belong together, while a writer may
        // get in between two machines.
        std::shared_lock l(svData_comments_Lock());
        img.comments.push_back({n, svData_last_aw_comment[static_cast<size_t>(n)],
                                svData_last_andon_comment[static_cast<size_t>(n)]});
    }
    return img;
}

bool Tstacjatool::WriteCache(const TSVDataCacheImage& img, int64_t mark) {
    // A direct save and the background thread write the same file names, so their writes must not
    // overlap.
    std::lock_guard<std::mutex> g(writeLock_);
    const QString& folder = img.folder;
    const QString twin = folder + QLatin1String(kCacheTwin);
    const QString main = folder + QLatin1String(kCacheFile);
    // The twin goes first and the main file is touched only if that succeeded. At each moment one
    // of the two is complete: the old main file while the twin is rewritten, the new twin while
    // the main one is replaced.
    bool ok = writeSynced(twin, img.records.data(), img.records.size());
    if (ok) {
        // The copy goes through a temporary name that is synced and then renamed, so
        // data_sv_data.dat is never half written, not even after a power cut.
        const QString tmp = main + QStringLiteral(".new");
        // The order is write, sync, rename. On failure the temporary file is removed and the
        // previous main file stays as it was.
        ok = writeSynced(tmp, img.records.data(), img.records.size()) &&
             ::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(main).constData()) == 0;
        if (ok)
            syncFolder(folder);
        else
            QFile::remove(tmp);
    }
    // One write of the whole comment cache, not one per key.
    TMemIniFile st(folder + QStringLiteral("datast.dat"));
    for (const TSVDataCacheImage::TComments& c : img.comments) {
        const QString sec = QStringLiteral("s") + QString::number(c.machine);
        st.WriteString(sec, QStringLiteral("saw"), c.failure);
        st.WriteString(sec, QStringLiteral("san"), c.andon);
    }
    // A mark that cannot be read keeps the one stored: it is never above the database's.
    if (mark >= 0)
        st.WriteString(QLatin1String(kMarkSection), QLatin1String(kMarkKey), QString::number(mark));
    st.UpdateFile();
    cacheWrites_.fetch_add(1);
    // Speaks only of the twin and the main file; the outcome of the datast.dat update is not part
    // of it.
    return ok;
}

void Tstacjatool::File_svData_SaveInBackground() {
    // The image is taken here, on the caller's thread, and shared as const, so counting can go on
    // while the saver writes it.
    saver_.Post(std::make_shared<const TSVDataCacheImage>(CacheImage()));
}

bool Tstacjatool::WaitCacheSaved(int ms) {
    return saver_.WaitIdle(ms);
}

void Tstacjatool::StopCacheSaving() {
    saver_.Stop();
}

int64_t Tstacjatool::CacheMark() const {
    const TIniFile st(StateFolder() + QStringLiteral("datast.dat"));
    bool number = false;
    const int64_t v = st.ReadString(QLatin1String(kMarkSection), QLatin1String(kMarkKey), QString())
                          .trimmed()
                          .toLongLong(&number);
    // Missing or non-numeric text and negative numbers all give -1, while 0 is a valid mark.
    return number && v >= 0 ? v : -1;
}

namespace {

constexpr uint8_t kCacheMaxStatus = 6;                     // work
constexpr uint8_t kCacheMaxReason = uint8_t(kSRSlots - 1); // reason slots 0..24
constexpr uint8_t kCacheMaxAndon = 5;                      // call kinds 1..5

// The size of out sets how much is read. A shorter file fails; in a longer one the rest is
// ignored. After a failure the buffer may be partly filled, which is harmless when the twin is
// then read over it.
bool readWhole(const QString& fileName, std::vector<char>& out) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 need = static_cast<qint64>(out.size());
    return f.read(out.data(), need) == need;
}

TDateTime codeOrZero(const TCustomIniFile& ini, const QString& sec, const QString& key) {
    return myTime.decode_date_time(ini.ReadString(sec, key, QString()));
}

QString shiftRangeSection(int i) {
    return QStringLiteral("zr") + QString::number(i);
}

} // namespace

// Restores the records, shift ranges and comments. It writes SVData without taking the machines'
// locks, so it has to run before other threads use the records.
TSVDataLoad Tstacjatool::File_svData_Load() {
    const QString folder = StateFolder();
    const QString main = folder + QLatin1String(kCacheFile);
    const QString twin = folder + QLatin1String(kCacheTwin);
    const bool hasMain = QFileInfo::exists(main);
    const bool hasTwin = QFileInfo::exists(twin);
    // Only the absence of both files counts as a fresh start. A file that exists but cannot be
    // read in full leads to Unreadable, with SVData left untouched.
    if (!hasMain && !hasTwin) {
        const TDateTime t = now();
        for (int n = 1; n <= kMaxSlots; ++n) {
            TSVData& r = SVData[static_cast<size_t>(n)];
            r.NrStatus = 0;
            r.NrStatusR = 0;
            r.svDT.tev = t;
            r.svDT.tevoff = t;
        }
        return TSVDataLoad::Fresh;
    }
    std::vector<char> image(sizeof(TSVDataArray));
    bool ok = hasMain && readWhole(main, image);
    // Reached when the main file is missing, short or cannot be read.
    if (!ok && hasTwin)
        ok = readWhole(twin, image);
    if (!ok) {
        HBX.D->OK_Stop(QStringLiteral(
            "Nie można odczytać lokalnego pliku danych stacji (data_sv_data.dat).<br>"
            "Plik może być uszkodzony.<br>Jeżeli błąd powtórzy się po ponownym uruchomieniu, "
            "usuń pliki data_sv_data.dat i _data_sv_data.dat"));
        return TSVDataLoad::Unreadable;
    }
    std::memcpy(SVData.data(), image.data(), image.size());
    // A file from elsewhere (or a damaged one) can hold any value: booleans are bytes, and
    // the status, reason slot and andon state index tables of their ranges.
    for (TSVData& r : SVData) {
        r.tool_instal = r.tool_instal ? 1 : 0;
        r.isPower = r.isPower ? 1 : 0;
        // Values above the limit are pulled down to it: a stored status of 200 becomes 6. The loop
        // covers slot 0 too, since the copy filled it as well.
        r.NrStatus = std::min(r.NrStatus, kCacheMaxStatus);
        r.NrStatusR = std::min(r.NrStatusR, kCacheMaxReason);
        r.Andon_status = std::min(r.Andon_status, kCacheMaxAndon);
    }
    for (int n = 1; n <= kMaxSlots; ++n) {
        TSVData& r = SVData[static_cast<size_t>(n)];
        // These three start from 0 after a restart instead of continuing with the cached values.
        r.CzasCyklu = 0;
        r.wydajnosc = 0;
        r.svDT.tev_cpakiet = 0;
    }
    TIniFile pds(folder + QLatin1String(kShiftRangesFile));
    for (int i = 0; i < 3; ++i) {
        const QString sec = shiftRangeSection(i);
        TZRPM& z = MesStacjaInfo.ZRRange[i];
        z.from_dt = codeOrZero(pds, sec, QStringLiteral("zrb"));
        z.to_dt = codeOrZero(pds, sec, QStringLiteral("zre"));
        z.shift = toByte(pds.ReadInteger(sec, QStringLiteral("znr"), 0));
    }
    TIniFile st(folder + QStringLiteral("datast.dat"));
    for (int n = 1; n <= kMaxSlots; ++n) {
        if (!machineInUse(n))
            continue;
        const QString sec = QStringLiteral("s") + QString::number(n);
        // Both texts are read before the lock is taken, so readers of the comments do not wait on
        // the file.
        const QString aw = st.ReadString(sec, QStringLiteral("saw"), QString());
        const QString an = st.ReadString(sec, QStringLiteral("san"), QString());
        std::unique_lock l(svData_comments_Lock());
        svData_last_aw_comment[static_cast<size_t>(n)] = aw;
        svData_last_andon_comment[static_cast<size_t>(n)] = an;
    }
    return TSVDataLoad::Loaded;
}

// Rolls the counters first, then the dated ranges, then saves the ranges. The calendar must
// already be in the new shift, because prev_shift and ShiftStartTime are read relative to it.
bool Tstacjatool::PushShift(int lastMachine, TDateTime t) {
    for (int n = 1; n <= std::min(lastMachine, kMaxSlots); ++n)
        S_Counts.PushShift(n);
    TZRPM* z = MesStacjaInfo.ZRRange;
    // The ended shift begins where the former range 0 ended, so consecutive ranges join without a
    // gap.
    TDateTime from = z[0].to_dt;
    TDateTime to = t;
    if (from == 0 && mes_shift.def.ile_godzin > 0) {
        // No shift was dated before (a new plant's first start rolls at its first tick, in the
        // middle of a shift): the ended shift is the calendar's, so it never reaches into the
        // shift that runs now.
        to = std::min(t, mes_shift.ShiftStartTime());
        // TDateTime counts days, hence the division by 24. With 8-hour shifts, a current shift
        // that began at 14:00 and a first tick at 14:20, the ended shift becomes 06:00 to 14:00.
        from = mes_shift.ShiftStartTime() - mes_shift.def.ile_godzin / 24.0;
    }
    // Oldest first: copying range 0 into 1 before 1 went into 2 would leave the same shift in
    // both.
    z[2] = z[1];
    z[1] = z[0];
    z[0].shift = toByte(mes_shift.prev_shift());
    z[0].from_dt = from;
    z[0].to_dt = to;
    const bool ok = SaveShiftRanges();
    if (!ok)
        slog.DoLogu(QLatin1String(kShiftRangesFile) + QStringLiteral(": błąd zapisu"), 3);
    return ok;
}

bool Tstacjatool::SaveShiftRanges() const {
    // One write of the three sections, not one per key.
    TMemIniFile pds(StateFolder() + QLatin1String(kShiftRangesFile));
    // A date of 0 means no shift was recorded, and is stored as empty text instead of an encoded
    // date.
    const auto code = [](TDateTime dt) { return dt == 0 ? QString() : myTime.date_time_code(dt); };
    for (int i = 0; i < 3; ++i) {
        const TZRPM& z = MesStacjaInfo.ZRRange[i];
        const QString sec = shiftRangeSection(i);
        pds.WriteString(sec, QStringLiteral("zrb"), code(z.from_dt));
        pds.WriteString(sec, QStringLiteral("zre"), code(z.to_dt));
        pds.WriteInteger(sec, QStringLiteral("znr"), z.shift);
    }
    return pds.UpdateFile();
}

// ---------------------------------------------------------------------------------------------
// Delayed-event queue

TKolejkaEV::TKolejkaEV() = default;

TKolejkaEV::~TKolejkaEV() {
    // Timers parented to the application are gone with it; the others go here.
    delete Timer1.data();
    delete TimerOnOff.data();
}

bool TKolejkaEV::Add(int nrsv, int code, int value) {
    if (nrsv < 0 || nrsv > kMaxSlots || code < 0 || code > 255)
        return false;
    std::lock_guard<std::mutex> g(lock_);
    const size_t n = static_cast<size_t>(nrsv);
    // The test against kMaxCode guards the table index as well: codes 51 to 255 may be queued but
    // have no hold-off.
    if (code <= kMaxCode && timery_kolejki[n][static_cast<size_t>(code)] > 0)
        return false;
    if (idx >= kMaxEvents)
        return false;
    // Entries are counted from 1, so idx is both the number waiting and the index of the newest.
    // The limit of 1000 fits the array's 1001 slots, with slot 0 unused.
    ++idx;
    TkolejkaRec& r = kolejka[static_cast<size_t>(idx)];
    r.sv = static_cast<uint16_t>(nrsv);
    r.command = static_cast<uint8_t>(code);
    r.v = value;
    r.v2 = 0;
    // The slot's text was moved out when it was taken: nothing is freed here.
    r.cmt = QString();
    // Started only after the entry was accepted, so one refused by a full queue starts no
    // hold-off. After an accepted code 20, that machine's next ones are refused until ten Timer1
    // ticks have passed.
    if (code == 20) {
        if (timery_kolejki[n][20] == 0)
            ++holdoffs_running_;
        timery_kolejki[n][20] = kHoldOff20;
    }
    return true;
}

bool TKolejkaEV::AddEx(int nrsv, int code, int v, int v2, const QString& text) {
    if (nrsv < 0 || nrsv > kMaxSlots || code < 0 || code > 255)
        return false;
    std::lock_guard<std::mutex> g(lock_);
    // Respects a running hold-off but, unlike Add, never starts one.
    if (code <= kMaxCode &&
        timery_kolejki[static_cast<size_t>(nrsv)][static_cast<size_t>(code)] > 0)
        return false;
    if (idx >= kMaxEvents)
        return false;
    ++idx;
    TkolejkaRec& r = kolejka[static_cast<size_t>(idx)];
    r.sv = static_cast<uint16_t>(nrsv);
    r.command = static_cast<uint8_t>(code);
    r.v = v;
    r.v2 = v2;
    r.cmt = text; // shares the caller's text
    return true;
}

bool TKolejkaEV::AddOnOff(int nrsv, int nras, int cmd) {
    if (nrsv < 0 || nrsv > kMaxSlots || nras < 0 || nras > kMaxSlots || cmd < 0 || cmd > 255)
        return false;
    std::lock_guard<std::mutex> g(lock_);
    // This queue has no hold-offs; only its own limit of 101 entries refuses a valid record.
    if (idx_nf >= kMaxOnOff)
        return false;
    ++idx_nf;
    TkolejkaOnOffRec& r = kolejka_onoff[static_cast<size_t>(idx_nf)];
    r.nrsv = static_cast<uint16_t>(nrsv);
    r.nras = static_cast<uint16_t>(nras);
    r.cmd = static_cast<uint8_t>(cmd);
    return true;
}

void TKolejkaEV::Start() {
    started_ = true;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // The QPointer turns null when the application deletes the timer, so a repeated Start reuses a
    // living timer and makes a new one otherwise.
    if (!Timer1) {
        Timer1 = new QTimer(app);
        Timer1->setInterval(kTimer1Ms);
        // The timer is its own context object, so the connection, and with it the captured this,
        // ends when the timer is deleted.
        QObject::connect(Timer1.data(), &QTimer::timeout, Timer1.data(), [this] { Timer1Tick(); });
    }
    if (!TimerOnOff) {
        TimerOnOff = new QTimer(app);
        TimerOnOff->setInterval(kTimerOnOffMs);
        QObject::connect(TimerOnOff.data(), &QTimer::timeout, TimerOnOff.data(),
                         [this] { TimerOnOffTick(); });
    }
    Timer1->start();
    TimerOnOff->start();
}

void TKolejkaEV::Stop() {
    started_ = false;
    if (Timer1)
        Timer1->stop();
    if (TimerOnOff)
        TimerOnOff->stop();
}

bool TKolejkaEV::Timer1Active() const {
    return Timer1 && Timer1->isActive();
}

bool TKolejkaEV::TimerOnOffActive() const {
    return TimerOnOff && TimerOnOff->isActive();
}

void TKolejkaEV::SetWriter(IKolejkaWriter* writer) {
    writer_ = writer;
    // A new writer arms the message again: if it is removed later, the next dropped entry is
    // logged once more.
    if (writer)
        no_writer_logged_ = false;
}

void TKolejkaEV::NoWriter() {
    if (no_writer_logged_)
        return;
    no_writer_logged_ = true;
    // Type 0 keeps this line out of the database log; it goes to the memo and the file only.
    slog.DoLogu(QStringLiteral("Kolejka zdarzeń: brak zapisu zdarzeń do bazy, zdarzenia pominięte"),
                0);
}

namespace {

// A handler runs from the event loop, which must not see an exception: it is reported as the
// application's handler does and the next tick runs normally.
template <class F> void guarded(F&& f) {
    // The entry has already left its queue when f runs, so a write that throws is logged and
    // raises the warning but is not tried again.
    try {
        f();
    } catch (const std::exception& e) {
        slog.DoLogu(QString::fromUtf8(e.what()) + QStringLiteral(" cn:TKolejkaEV"), 3);
        stacja.MERROR.ErrorExcept(true);
    }
}

} // namespace

bool TKolejkaEV::TakeEvent(TkolejkaRec& r) {
    std::lock_guard<std::mutex> g(lock_);
    if (idx <= 0)
        return false;
    // Taken and removed in one step, so an entry queued during the write is neither lost nor
    // written twice.
    r = std::move(kolejka[static_cast<size_t>(idx)]);
    // A moved-from QString is only guaranteed to be valid, not empty. Clearing it keeps the free
    // slot without text, as Add expects.
    kolejka[static_cast<size_t>(idx)].cmt = QString();
    --idx;
    return true;
}

bool TKolejkaEV::TakeOnOff(TkolejkaOnOffRec& r) {
    std::lock_guard<std::mutex> g(lock_);
    if (idx_nf <= 0)
        return false;
    r = kolejka_onoff[static_cast<size_t>(idx_nf)];
    --idx_nf;
    return true;
}

void TKolejkaEV::WriteEvent(TkolejkaRec& r) {
    switch (r.command) {
    case 20:
    case 21:
    case 22:
    case 47:
    case 48:
        if (!writer_)
            return NoWriter();
        // These codes carry one value; the last argument is 0 and the entry's v2 is not passed on.
        guarded([&] { writer_->EVP(r.sv, r.command, r.v, 0); });
        break;
    case 60:
        if (!writer_)
            return NoWriter();
        // An entry queued through Add has no text. It is composed here, at writing time, so the
        // producing thread does not have to build it.
        if (r.cmt.isEmpty())
            r.cmt = TS_Counts::MarketAlarmText(r.sv, r.v);
        guarded([&] { writer_->EVPC(r.sv, 60, r.v, r.v2, r.cmt); });
        break;
    default:
        break; // no event of the log
    }
}

// One call is one second of hold-off time and writes at most one event, so 60 waiting entries need
// about a minute. Hold-offs are counted down before the event is taken.
void TKolejkaEV::Timer1Tick() {
    {
        std::lock_guard<std::mutex> g(lock_);
        // Only code 20 starts a hold-off: the table is walked only while one runs.
        if (holdoffs_running_ > 0) {
            // Each entry that steps from 1 to 0 also lowers holdoffs_running_, which keeps that
            // counter equal to the number of entries above 0.
            for (auto& perMachine : timery_kolejki)
                for (int32_t& t : perMachine)
                    if (t > 0 && --t == 0)
                        --holdoffs_running_;
        }
    }
    TkolejkaRec r;
    if (TakeEvent(r))
        WriteEvent(r);
}

void TKolejkaEV::TimerOnOffTick() {
    // The writer may run the event loop (database waits): no second write starts meanwhile.
    if (in_onoff_)
        return;
    TkolejkaOnOffRec r;
    if (!TakeOnOff(r))
        return;
    if (!writer_)
        return NoWriter();
    // Remembered so that a tick called by hand does not start a timer that was not running.
    const bool wasActive = TimerOnOffActive();
    if (wasActive)
        TimerOnOff->stop();
    // Stopping the timer does not prevent direct calls, so the flag turns those away while the
    // write waits.
    in_onoff_ = true;
    guarded([&] { writer_->EVOnOff(r.nrsv, r.nras, r.cmd); });
    in_onoff_ = false;
    // The pointer is tested again because the timer may have been deleted while the writer ran the
    // event loop.
    if (wasActive && TimerOnOff)
        TimerOnOff->start();
}

// Empties the event queue first, then the on/off queue, without waiting for ticks and without
// touching hold-offs. The answer also counts entries that were taken but dropped, for lack of a
// writer or for an unhandled code.
int TKolejkaEV::Drain() {
    int n = 0;
    TkolejkaRec r;
    for (; TakeEvent(r); ++n)
        WriteEvent(r);
    TkolejkaOnOffRec o;
    for (; TakeOnOff(o); ++n) {
        if (!writer_)
            NoWriter();
        else
            guarded([&] { writer_->EVOnOff(o.nrsv, o.nras, o.cmd); });
    }
    return n;
}

int TKolejkaEV::Count() const {
    std::lock_guard<std::mutex> g(lock_);
    return idx;
}

int TKolejkaEV::CountOnOff() const {
    std::lock_guard<std::mutex> g(lock_);
    return idx_nf;
}

// Answers the Timer1 ticks left. Arguments outside the table give 0, the same as no hold-off.
int TKolejkaEV::HoldOff(int nrsv, int code) const {
    if (nrsv < 0 || nrsv > kMaxSlots || code < 0 || code > kMaxCode)
        return 0;
    std::lock_guard<std::mutex> g(lock_);
    return timery_kolejki[static_cast<size_t>(nrsv)][static_cast<size_t>(code)];
}

void TKolejkaEV::Clear() {
    std::lock_guard<std::mutex> g(lock_);
    // Only slots 1 to idx can hold text; those above were emptied when their entries were taken.
    for (int i = 1; i <= idx; ++i)
        kolejka[static_cast<size_t>(i)].cmt = QString();
    idx = 0;
    idx_nf = 0;
    for (auto& perMachine : timery_kolejki)
        perMachine.fill(0);
    // Has to be reset together with the table, or Timer1Tick would go on walking a table that
    // holds only zeros.
    holdoffs_running_ = 0;
}
