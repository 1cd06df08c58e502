// The station program: reads the machines' signals, keeps their state live and serves it.
//
//   Vintu_OEE_MES_Stacja [--headless] [--home DIR]
//
// --home DIR (or VINTU_HOME) names the folder of serwer.ini, the state files and the embedded
// databases; without it that is the program's own folder. --headless runs the same start-up
// and orderly stop without windows. SIGTERM and SIGINT stop the station as a system shutdown
// does.

#include "thbx_dialog_window.h"
#include "tstacjacore.h"
#include "tstacjaform.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang_ui.h"
#include "uHBX_RES_DM.h"
#include "uS_TOOL.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSocketNotifier>
#include <QtWidgets/QApplication>

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <sys/socket.h>
#include <typeinfo>
#include <unistd.h>

namespace {

int g_signalFd[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    // Only async-signal-safe work here: the main loop reads the byte and stops in order.
    [[maybe_unused]] const ssize_t n = ::write(g_signalFd[1], &c, 1);
}

TStacjaCore* g_core = nullptr;

// Catches what escapes an event handler, as the station's exception handler: one log line and
// the exceptions warning, and the station keeps running.
template <class Base> class TGuardedApp : public Base {
public:
    using Base::Base;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return Base::notify(receiver, event);
        } catch (const std::exception& e) {
            if (g_core)
                g_core->AppException(QString::fromLocal8Bit(e.what()),
                                     QString::fromLatin1(typeid(e).name()));
        } catch (...) {
            if (g_core)
                g_core->AppException(QStringLiteral("unknown exception"), QStringLiteral("?"));
        }
        return false;
    }
};

// Messages and questions of a station without windows go to the station log and take the
// default answer.
class THeadlessDialog : public THBX_Dialog {
public:
    THeadlessDialog() {
        SetLogSink([](const QString& kind, const QString& text) {
            std::fprintf(stderr, "[%s] %s\n", kind.toUtf8().constData(), text.toUtf8().constData());
            slog.DoLogu(text, 0);
        });
    }
};

struct TOptions {
    bool headless = false;
    QString home;
    QString error;
};

TOptions parseOptions(int argc, char** argv) {
    TOptions o;
    o.home = qEnvironmentVariable("VINTU_HOME");
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--headless")) {
            o.headless = true;
        } else if (a == QLatin1String("--home") && i + 1 < argc) {
            o.home = QString::fromLocal8Bit(argv[++i]);
        } else if (a.startsWith(QLatin1String("--home="))) {
            o.home = a.mid(7);
        } else {
            o.error = QStringLiteral("unknown option ") + a;
        }
    }
    return o;
}

} // namespace

int main(int argc, char** argv) {
    const TOptions opt = parseOptions(argc, argv);
    if (!opt.error.isEmpty()) {
        std::fprintf(stderr, "%s\nusage: Vintu_OEE_MES_Stacja [--headless] [--home DIR]\n",
                     opt.error.toLocal8Bit().constData());
        return 2;
    }

    std::unique_ptr<QCoreApplication> app;
    if (opt.headless)
        app = std::make_unique<TGuardedApp<QCoreApplication>>(argc, argv);
    else
        app = std::make_unique<TGuardedApp<QApplication>>(argc, argv);

    QString home = opt.home.isEmpty() ? QCoreApplication::applicationDirPath() : opt.home;
    if (!QDir().mkpath(home) || !QFileInfo(home).isDir()) {
        std::fprintf(stderr, "cannot create the station folder %s\n",
                     home.toLocal8Bit().constData());
        return TStacjaCore::kExitFolder;
    }
    HBX_SetProgramPlace(home, QStringLiteral("Vintu_OEE_MES_Stacja"));
    if (opt.headless)
        HBX.InstallDialog(std::make_unique<THeadlessDialog>());
    else {
        HBX.InstallDialog(std::make_unique<THBX_DialogWindow>());
        CreateHBX_RES_DM();
        HBX_InstallLangUi();
    }

    TStacjaCore core;
    g_core = &core;
    if (!core.FormCreate()) {
        std::fprintf(stderr, "a station of this system number already runs\n");
        return core.ExitCode();
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFd) != 0) {
        std::perror("socketpair");
        return 1;
    }
    QSocketNotifier notifier(g_signalFd[0], QSocketNotifier::Read);
    std::unique_ptr<TStacjaForm> form;
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buf[16];
        [[maybe_unused]] const ssize_t n = ::read(g_signalFd[0], buf, sizeof buf);
        notifier.setEnabled(false);
        core.SystemShutdown();
        QCoreApplication::exit(0);
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    QObject::connect(&core, &TStacjaCore::terminateRequested,
                     [](int code) { QCoreApplication::exit(code); });
    if (opt.headless) {
        QObject::connect(&core, &TStacjaCore::startLogLine, [](const QString& line) {
            std::fprintf(stdout, "%s\n", line.toUtf8().constData());
            std::fflush(stdout);
        });
        core.FormActivate();
    } else {
        form = std::make_unique<TStacjaForm>(core);
        form->show();
    }
    const int rc = app->exec();
    if (form)
        form.reset();
    core.FormDestroy();
    g_core = nullptr;
    return rc != 0 ? rc : core.ExitCode();
}
