/*
 * Controls crash and freeze reporting for the program. Start picks the log file from cfg, hands it
 * and the rendered context to THBX_CrashReport and installs the handlers; Eureka_AntiFreze can
 * then add the freeze watch. While that runs, a timer on the main thread calls Heartbeat, which
 * feeds the watch and refreshes the context, and the watch's own thread calls WriteFreezeReport
 * when the beats stop. Start has to come before Eureka_SetActive, because only Start chooses the
 * log file.
 */
#include "thbx_eureka.h"

#include "platform/clock.h"
#include "thbx_crashreport.h"
#include "thbx_freezewatch.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_RES.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <execinfo.h>
#include <stdexcept>

namespace {

constexpr int kKeptReports = 5;
constexpr int kDefaultFreezeSeconds = 20;

QString ProgramBaseName() {
    if (HBX.CFG && !HBX.CFG->A.FileNameNoExt.isEmpty())
        return HBX.CFG->A.FileNameNoExt;
    const QString f = HBX_ProgramPlace().fileName;
    if (!f.isEmpty())
        return QFileInfo(f).completeBaseName();
    return QCoreApplication::applicationName();
}

QString UserFolder() {
    if (HBX.CFG && !HBX.CFG->A.path_user_folder.isEmpty())
        return QString::fromUtf8(HBX.CFG->A.path_user_folder);
    return HBX_ProgramPlace().folder;
}

QString Indented(const QString& caption, const QString& value) {
    return caption + QStringLiteral("<ind=\"200\"><font color=\"clBlue\">") + value +
           QStringLiteral("</font><br>");
}

} // namespace

THBX_EUREKA::THBX_EUREKA() : watch_(std::make_unique<THBX_FreezeWatch>()) {}

THBX_EUREKA::~THBX_EUREKA() {
    // The timer and the watch thread go first, as both call back into this object through a
    // captured this.
    beat_timer_.reset();
    watch_->Stop();
    if (active)
        THBX_CrashReport::Uninstall();
}

QString THBX_EUREKA::LogPathFor(const THBX_EurekaSet& set) {
    const QString name = ProgramBaseName() + QStringLiteral("_Log_Error.elf");
    switch (set.PathMode) {
    case 1:
        // The program's working folder, fixed now: the handler must not depend on a later cd.
        return QDir::currentPath() + QLatin1Char('/') + name;
    case 2: {
        // Without a documents folder the name would turn relative to wherever the program runs.
        const QString docs = GetSpecialFolderPath(CSIDL_PERSONAL);
        return (docs.isEmpty() ? UserFolder() : docs) + name;
    }
    // UserPath is a file prefix here, not a folder: /logs/app becomes /logs/app_Log_Error.elf, and
    // the program name plays no part.
    case 3:
        return set.UserPath + QStringLiteral("_Log_Error.elf");
    case 4:
        return QString();
    default:
        // Unknown modes keep the report in the user folder rather than lose it.
        return UserFolder() + name;
    }
}

QStringList THBX_EUREKA::ContextLines() {
    QStringList out;
    out << QStringLiteral("ESQL=") + ESQL;
    out << QStringLiteral("EXCPT=") + EXCPT;
    out << QStringLiteral("ECMT=") + ECMT;
    const QString sep = QStringLiteral("[=-----------------------");
    if (!HBX.config_info.isEmpty()) {
        out << sep;
        // Numbers are padded to two digits, so entry 3 gives [i03]=. The letter i tells these
        // lines from the start_info ones below.
        for (int i = 0; i < HBX.config_info.size(); ++i)
            out << QStringLiteral("[i%1]=").arg(i, 2, 10, QLatin1Char('0')) + HBX.config_info[i];
    }
    if (!HBX.start_info.isEmpty()) {
        out << sep;
        for (int i = 0; i < HBX.start_info.size(); ++i)
            out << QStringLiteral("[%1]=").arg(i, 2, 10, QLatin1Char('0')) + HBX.start_info[i];
    }
    return out;
}

// Hands over finished text, so a report shows ESQL, EXCPT and ECMT as they were at the last
// refresh, not at the moment of the fault.
void THBX_EUREKA::RefreshContext() {
    THBX_CrashReport::SetContext(ContextLines());
    context_at_ms_ = plat::Clock().MonotonicMs();
}

void THBX_EUREKA::Start() {
    Eureka_log_Path = LogPathFor(cfg);
    THBX_CrashReport::SetTarget(Eureka_log_Path, ProgramBaseName());
    if (!Eureka_log_Path.isEmpty())
        THBX_CrashReport::Prune(Eureka_log_Path, kKeptReports);
    // Target and context are set before Install, so a fault right after it already finds both.
    RefreshContext();
    THBX_CrashReport::Install();
    active = true;
    // Leaves the watch off and only records 20 s as freeze_timeout; a caller that wants the watch
    // must call Eureka_AntiFreze with true after Start.
    Eureka_AntiFreze(false, kDefaultFreezeSeconds);
}

void THBX_EUREKA::none() {
    Eureka_AntiFreze(false, freeze_timeout);
    THBX_CrashReport::Uninstall();
    active = false;
    freeze_watch = false;
}

bool THBX_EUREKA::Eureka_Active() const {
    return active && THBX_CrashReport::Installed();
}

// Switching on reuses the target set by Start and does not bring back the freeze watch, which
// switching off has stopped; that needs its own Eureka_AntiFreze call.
bool THBX_EUREKA::Eureka_SetActive(bool s) {
    if (s == active)
        return s;
    if (s) {
        RefreshContext();
        THBX_CrashReport::Install();
    } else {
        Eureka_AntiFreze(false, freeze_timeout);
        THBX_CrashReport::Uninstall();
    }
    active = s;
    return s;
}

void THBX_EUREKA::Eureka_AntiFreze(bool on, int seconds) {
    freeze_timeout = seconds;
    if (!on || seconds < 1) {
        beat_timer_.reset();
        // Stop joins the watch thread, so no report from that thread can still be running when
        // this returns.
        watch_->Stop();
        watch_->Disarm();
        freeze_watch = false;
        return;
    }
    // The thread that arms the watch is the one that beats (the main thread): its stack is
    // what a freeze report must show.
    watched_thread_ = pthread_self();
    watch_->Arm(seconds, [this](int64_t stalled) { WriteFreezeReport(stalled); });
    freeze_watch = true;
    // The heartbeat comes from the main thread's event loop: when that loop stops, so does
    // the beat. Without an application object the program calls Heartbeat itself.
    QCoreApplication* app = QCoreApplication::instance();
    // A QTimer needs the event loop of the thread it lives in, hence the thread test. Arming again
    // with another time-out keeps the existing timer.
    if (app && QThread::currentThread() == app->thread() && !beat_timer_) {
        beat_timer_ = std::make_unique<QTimer>();
        beat_timer_->setInterval(1000);
        QObject::connect(beat_timer_.get(), &QTimer::timeout, [this] { Heartbeat(); });
        beat_timer_->start();
    }
    watch_->StartThread();
}

void THBX_EUREKA::Heartbeat() {
    watch_->Beat();
    const int64_t now = plat::Clock().MonotonicMs();
    // -1 marks a context that was not rendered yet. The interval matters to programs that beat
    // faster themselves: after a render at 5000 ms, a beat at 5400 skips it and one at 6000
    // renders again.
    if (active && (context_at_ms_ < 0 || now - context_at_ms_ >= 1000))
        RefreshContext();
}

// Runs on the watch thread, so the stack must be asked for by thread, not taken from the caller.
// The division drops fractions: 20500 ms reads as 20 s.
void THBX_EUREKA::WriteFreezeReport(int64_t stalled_ms) {
    const QByteArray reason = QByteArray("freeze: the main thread did not answer for ") +
                              QByteArray::number(stalled_ms / 1000) + " s";
    THBX_CrashReport::WriteFromThreadFor(watched_thread_, reason.constData());
}

void THBX_EUREKA::Eureka_LogView() {
    if (Eureka_log_Path.isEmpty())
        return;
    HBX.D->TextFileView(Eureka_log_Path, Eureka_log_Path);
}

// The result is HTML, so paths and addresses are escaped; an ampersand or angle bracket in them
// would otherwise be read as markup.
QString THBX_EUREKA::ConfigText() const {
    QString s;
    s += Eureka_Installed() ? QStringLiteral("<b>System raportowania zainstalowany</b><br>")
                            : QStringLiteral("<b>System raportowania nie zainstalowany</b><br>");
    s += Eureka_Active() ? QStringLiteral("<b>System raportowania załaczony</b><br>")
                         : QStringLiteral("<b>System raportowania wyłaczony</b><br>");
    s += QStringLiteral("<b>Konfiguracja systemu raportowania błędów EUREKA</b><br>");
    QString place;
    switch (cfg.PathMode) {
    case 1:
        place = QStringLiteral("W katalogu aplikacji");
        break;
    case 2:
        place = QStringLiteral("W katalogu Moje Dokumenty");
        break;
    case 3:
        place = QStringLiteral("W katalogu użykownika: ") + cfg.UserPath.toHtmlEscaped();
        break;
    case 4:
        place = QStringLiteral("Nie zapisuj pliku logu");
        break;
    default:
        place = QStringLiteral("W katalogu danych aplikacji: (") + UserFolder().toHtmlEscaped() +
                QStringLiteral(")");
        break;
    }
    s += Indented(QStringLiteral("Lokalizacja pliku logu:"), place);
    QString mail;
    switch (cfg.Mail_Mode) {
    case 1:
        mail = QStringLiteral("Wyślij do producenta");
        break;
    case 2:
        mail = QStringLiteral("Wyślij na adres : ") + cfg.Mail_atarget.toHtmlEscaped();
        break;
    default:
        mail = QStringLiteral("Nie wysyłaj");
        break;
    }
    s += Indented(QStringLiteral("Wysyłanie raportu pocztą email:  "), mail);
    if (cfg.Mail_Mode == 2)
        s += QStringLiteral("wyślij z adresu: ") + cfg.Mail_adress.toHtmlEscaped() +
             QStringLiteral("<br>");
    s += Eureka_log_Path.toHtmlEscaped();
    return s;
}

void THBX_EUREKA::Eureka_ViewConfig() {
    HBX.D->OK_Note(ConfigText());
}

void THBX_EUREKA::Eureka_Error(const QString& ev) {
    throw std::runtime_error(ev.toStdString());
}

void THBX_EUREKA::Test1() {
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    QStringList list;
    // The symbols come in one malloc block that also holds the strings, so they are copied before
    // the single free. On failure the result is null and the list is shown empty.
    if (char** syms = ::backtrace_symbols(frames, n)) {
        for (int i = 0; i < n; ++i)
            list << QString::fromLocal8Bit(syms[i]);
        std::free(syms);
    }
    HBX.D->StringListView(QStringLiteral("sss"), list);
}
