// The station program: reads the machines' signals, keeps their state live and serves it.
//
//   Vintu_OEE_MES_Stacja [--headless] [--home DIR]
//
// --home DIR (or VINTU_HOME) names the folder of serwer.ini, the state files and the embedded
// databases; without it that is the program's own folder. --headless runs the same start-up
// and orderly stop without windows. SIGTERM and SIGINT stop the station as a system shutdown
// does.
//
// The stop signals reach no signal handler: they are blocked in every thread from the first
// line of main on, before any thread (Qt's, the database client's, a link's) exists, so every
// thread inherits the mask, and the main loop reads them from a signalfd. The database client
// installs handlers of its own for both signals that end its attachments from a thread of its
// own; run beside the station's stop and the exit, that crashed the station. The stop runs in
// order (engine threads, links and their threads, database connections, then the cache) and
// main returns normally: nothing of the station runs any more when the static objects go.
// A child process inherits the mask: whoever starts one unblocks both signals in it.

#include "platform/stop_signals.h"
#include "tstacjacore.h"
#include "tstacjaform.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSocketNotifier>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <exception>
#include <memory>
#include <typeinfo>
#include <unistd.h>

namespace {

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
    const int signalFd = plat::BlockStopSignals();
    if (signalFd < 0) {
        std::perror("cannot block the stop signals");
        return 1;
    }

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
    // Messages and questions of a station without windows take the default answer; with or
    // without windows, its stop and warning boxes and the database connection error go to the
    // station log as well.
    if (opt.headless)
        HBX.InstallDialog(std::make_unique<THBX_Dialog>());
    else
        TS_InstallWindows();
    HBX.D->SetLogSink(TS_DialogLog);

    TStacjaCore core(true);
    g_core = &core;
    if (!core.FormCreate()) {
        std::fprintf(stderr, "%s\n", core.Refusal().toLocal8Bit().constData());
        return core.ExitCode();
    }

    QSocketNotifier notifier(signalFd, QSocketNotifier::Read);
    std::unique_ptr<TStacjaForm> form;
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        plat::TakeStopSignals(signalFd);
        notifier.setEnabled(false);
        core.RequestShutdown();
    });
    QObject::connect(&core, &TStacjaCore::stopped, [] { QCoreApplication::exit(0); });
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
    ::close(signalFd);
    return rc != 0 ? rc : core.ExitCode();
}
