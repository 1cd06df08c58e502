#include "uS_TOOL.h"

#include "platform/clock.h"
#include "tmessatacjainfo.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

Tstacjatool stacja;
TStacjaLog slog;
TKolejkaEV KolejkaEV;

namespace {

TDateTime now() {
    return plat::Clock().Now();
}

uint8_t toByte(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

QString dateTimeText(TDateTime dt) {
    int y, m, d, h, n, s, ms;
    plat::DecodeDateTime(dt, y, m, d, h, n, s, ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s);
}

bool machineInUse(int n) {
    return n >= 1 && n <= kMaxSlots && cfg_sv[static_cast<size_t>(n)].use;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Warnings

void TStacjaErrors::ErrorExcept(bool state) {
    E.exceptions = state;
    Refresh();
}
void TStacjaErrors::ErrorRCOpenConfig(bool state) {
    E.rsConfig = state;
    Refresh();
}
void TStacjaErrors::ErrorRCTimeout(bool state) {
    E.rsTimeOut = state;
    Refresh();
}
void TStacjaErrors::ErrorNoConnect() {
    E.dbNoConnect = true;
    Refresh();
}
void TStacjaErrors::ErrorScript() {
    E.script_error = true;
    Refresh();
}
void TStacjaErrors::ErrorReset() {
    E.exceptions = E.dbNoConnect = E.rsConfig = E.rsTimeOut = E.server_time = E.script_error =
        false;
    Refresh();
}

uint8_t TStacjaErrors::AsByte() const {
    uint8_t b = 0;
    if (E.exceptions)
        b |= 1;
    if (E.dbNoConnect)
        b |= 2;
    if (E.rsTimeOut)
        b |= 4;
    if (E.server_time)
        b |= 8;
    if (E.script_error)
        b |= 16;
    if (E.rsConfig)
        b |= 32;
    return b;
}

void TStacjaErrors::Refresh() {
    E.master_error = E.exceptions || E.dbNoConnect || E.rsTimeOut || E.server_time ||
                     E.script_error || E.rsConfig;
    if (E.master_error)
        time_error = now();
    QString t =
        QStringLiteral("<b>Ostrzeżenia:</b> [") + dateTimeText(time_error) + QStringLiteral("] ");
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
    if (OnChange)
        OnChange(E.master_error, error_str);
}

// ---------------------------------------------------------------------------------------------
// Station log

QString TStacjaLog::FileName() const {
    return stacja.StateFolder() + QStringLiteral("log_stacji.txt");
}

void TStacjaLog::Load() {
    std::lock_guard<std::mutex> g(lock_);
    lines.clear();
    QFile f(FileName());
    if (f.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(f.readAll());
        lines = text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
        if (lines.size() > 50)
            lines = lines.mid(0, 50);
    }
    start_stacji = now();
    if (OnChange)
        OnChange(lines);
}

void TStacjaLog::DoLogu(const QString& text, int type) {
    if (type == 33 && !stacja.CFG.logcmms)
        return;
    QStringList snapshot;
    {
        std::lock_guard<std::mutex> g(lock_);
        lines.prepend(dateTimeText(now()) + QStringLiteral(" > ") + text);
        while (lines.size() > 50)
            lines.removeLast();
        QSaveFile f(FileName());
        if (f.open(QIODevice::WriteOnly)) {
            f.write(lines.join(QStringLiteral("\r\n")).toUtf8());
            f.write("\r\n");
            f.commit();
        }
        const QStringList newest = lines.mid(0, 40);
        htmllog.clear();
        for (const QString& l : newest)
            htmllog += l + QStringLiteral("<br>");
        snapshot = lines;
    }
    if (type != 0 && OnSysLog)
        OnSysLog(type, snapshot.mid(0, 40).join(QStringLiteral("\r\n")).left(1000));
    if (OnChange)
        OnChange(snapshot);
}

// ---------------------------------------------------------------------------------------------
// Settings

Tstacjatool::Tstacjatool() = default;

QString Tstacjatool::StateFolder() const {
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
    CFG.use_eureka = ini.ReadBool(c, QStringLiteral("eureka"), false);
    CFG.logcmms = ini.ReadBool(c, QStringLiteral("logcmms"), false);
}

void Tstacjatool::StartTimerStart() {
    start_count = CFG.Start_Delay <= 0 ? 2 : CFG.Start_Delay;
    now_start_time = now();
    ShowInfo(QStringLiteral("Opóźniony start stacji "));
}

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
    return dt == 0 ? now() : dt;
}

void Tstacjatool::Czas_Startu_zapis() {
    TIniFile ini(StateFolder() + QStringLiteral("data_pk.dat"));
    ini.WriteString(QStringLiteral("pk"), QStringLiteral("pkt1"), myTime.date_time_code(now()));
}

// ---------------------------------------------------------------------------------------------
// Machine-state cache

bool Tstacjatool::File_svData_Save() {
    const QString folder = StateFolder();
    const QString twin = folder + QLatin1String(kCacheTwin);
    const QString main = folder + QLatin1String(kCacheFile);
    bool ok = false;
    {
        // The image is taken in one copy so the file holds one moment of every record.
        std::vector<char> image(sizeof(TSVDataArray));
        std::memcpy(image.data(), SVData.data(), image.size());
        QFile f(twin);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ok = f.write(image.data(), static_cast<qint64>(image.size())) ==
                 static_cast<qint64>(image.size());
            ok = f.flush() && ok;
            f.close();
            ok = ok && f.error() == QFileDevice::NoError;
        }
    }
    if (ok) {
        // Copy through a temporary name and rename, so data_sv_data.dat is never half written.
        const QString tmp = main + QStringLiteral(".new");
        QFile::remove(tmp);
        ok = QFile::copy(twin, tmp);
        if (ok) {
            ok = std::rename(QFile::encodeName(tmp).constData(),
                             QFile::encodeName(main).constData()) == 0;
        }
        if (!ok)
            QFile::remove(tmp);
    }
    // One write of the whole comment cache, not one per key.
    TMemIniFile st(folder + QStringLiteral("datast.dat"));
    for (int n = 1; n <= kMaxSlots; ++n) {
        if (!machineInUse(n))
            continue;
        const QString sec = QStringLiteral("s") + QString::number(n);
        st.WriteString(sec, QStringLiteral("saw"), svData_last_aw_comment[static_cast<size_t>(n)]);
        st.WriteString(sec, QStringLiteral("san"),
                       svData_last_andon_comment[static_cast<size_t>(n)]);
    }
    st.UpdateFile();
    return ok;
}

namespace {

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

} // namespace

TSVDataLoad Tstacjatool::File_svData_Load() {
    const QString folder = StateFolder();
    const QString main = folder + QLatin1String(kCacheFile);
    const QString twin = folder + QLatin1String(kCacheTwin);
    const bool hasMain = QFileInfo::exists(main);
    const bool hasTwin = QFileInfo::exists(twin);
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
    // Booleans of the record are bytes; a file from elsewhere can hold any value in them.
    for (TSVData& r : SVData) {
        r.tool_instal = r.tool_instal ? 1 : 0;
        r.isPower = r.isPower ? 1 : 0;
    }
    for (int n = 1; n <= kMaxSlots; ++n) {
        TSVData& r = SVData[static_cast<size_t>(n)];
        r.CzasCyklu = 0;
        r.wydajnosc = 0;
        r.svDT.tev_cpakiet = 0;
    }
    TIniFile pds(folder + QStringLiteral("data_pds.dat"));
    for (int i = 0; i < 3; ++i) {
        const QString sec = QStringLiteral("zr") + QString::number(i);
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
        svData_last_aw_comment[static_cast<size_t>(n)] =
            st.ReadString(sec, QStringLiteral("saw"), QString());
        svData_last_andon_comment[static_cast<size_t>(n)] =
            st.ReadString(sec, QStringLiteral("san"), QString());
    }
    return TSVDataLoad::Loaded;
}
