/*
 * Common start of the client programs and their last stop for exceptions. MesClientMain blocks the
 * stop signals, creates the application, settles the program folder, installs the framework's
 * windows and then calls run, whose result becomes the exit code. While events are delivered,
 * TClientApp::notify catches what a handler throws and passes it to MesClientException, which
 * writes a crash report if that is active, prints to stderr and shows at most one message window
 * at a time.
 */
#include "uMES_ClientMain.h"

#include "hbx_windowed_toolkit.h"
#include "platform/stop_signals.h"
#include "thbx_crashreport.h"
#include "thbx_eureka.h"
#include "tmes_info_form.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Forms.h"
#include "uMGUI.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSocketNotifier>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>
#include <unistd.h>

namespace {

QString TypeName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // The text is copied into the QString before the buffer is freed, as the demangler allocates
    // it with malloc. If demangling fails, the raw type name is used.
    const QString out = QString::fromLatin1(status == 0 && name ? name : type.name());
    std::free(name);
    return out;
}

// The clients' application: nothing that a window's handler throws passes through Qt.
class TClientApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            // typeid on the reference gives the type actually thrown, not std::exception.
            MesClientException(QString::fromLocal8Bit(e.what()), TypeName(typeid(e)));
        } catch (...) {
            MesClientException(QStringLiteral("unknown exception"), QStringLiteral("?"));
        }
        return false;
    }
};

bool g_exceptionShown = false;
constexpr int kKeptReports = 5;

} // namespace

void MesClientException(const QString& text, const QString& className) {
    QString file;
    if (HBX.EUREKA && HBX.EUREKA->Eureka_Active()) {
        HBX.EUREKA->RefreshContext();
        const QByteArray reason =
            (QStringLiteral("exception ") + className + QStringLiteral(": ") + text).toUtf8();
        if (THBX_CrashReport::Write(reason.constData())) {
            file = HBX.EUREKA->Eureka_log_Path;
            // The file keeps the newest reports, as its start leaves it: a handler that throws on
            // every tick does not fill the disk.
            THBX_CrashReport::Prune(file, kKeptReports);
        }
    }
    std::fprintf(stderr, "exception %s: %s\n", className.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
    // Further exceptions while the message is open are reported and printed above, but open no
    // second window.
    if (g_exceptionShown)
        return;
    QString html =
        QStringLiteral("W programie wystąpił nieoczekiwany problem !<br>") + text.toHtmlEscaped();
    if (!file.isEmpty())
        html +=
            QStringLiteral("<br>Szczegółowy raport o błedach i problemach zapisany w pliku [ ") +
            file.toHtmlEscaped() + QStringLiteral(" ]");
    // A report still reading when its window threw reads on without waiting for the person.
    TFIBReportRead::AfterRead([html] {
        if (g_exceptionShown || !HBX.D)
            return;
        g_exceptionShown = true;
        // The destructor clears the flag even if OK_Stop throws; otherwise no later message would
        // appear.
        struct TShown {
            ~TShown() { g_exceptionShown = false; }
        } shown;
        HBX.D->OK_Stop(html);
    });
}

int MesClientMain(int argc, char** argv, const QString& program, THBX_Program icon,
                  const std::function<int()>& run) {
    // Done before the application exists, because threads inherit the signal mask of the thread
    // that starts them.
    const int signalFd = plat::BlockStopSignals();
    if (signalFd < 0) {
        std::perror("cannot block the stop signals");
        return 1;
    }
    TClientApp app(argc, argv);
    HBX_UseProgramIcon(icon);
    // Every window closes (a modal one ends its loop), then every event loop ends.
    QSocketNotifier stopNotifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [signalFd] {
        if (!plat::TakeStopSignals(signalFd))
            return;
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
    // The --home option wins over VINTU_HOME, and the executable's folder is used when both are
    // empty. A final --home without a folder ends as an unknown option with code 2.
    QString home = qEnvironmentVariable("VINTU_HOME");
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--home") && i + 1 < args.size())
            home = args[++i];
        else if (args[i].startsWith(QLatin1String("--home=")))
            home = args[i].mid(7);
        else {
            std::fprintf(stderr, "unknown option %s\nusage: %s [--home DIR]\n",
                         args[i].toLocal8Bit().constData(), program.toLocal8Bit().constData());
            ::close(signalFd);
            return 2;
        }
    }
    if (home.isEmpty())
        home = QCoreApplication::applicationDirPath();
    if (!QDir().mkpath(home) || !QFileInfo(home).isDir()) {
        std::fprintf(stderr, "cannot create the program folder %s\n",
                     home.toLocal8Bit().constData());
        ::close(signalFd);
        return 1;
    }
    HBX_SetProgramPlace(home, program);
    MesUseImageLists(*HBX_InstallWindowedToolkit());
    HBX_InstallFrameworkWindows();
    // The machine information card and the constructor's machine list open "Config info".
    TMES_info_FORM::Install();
    const int rc = run();
    ::close(signalFd);
    return rc;
}
