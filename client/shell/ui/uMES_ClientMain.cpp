#include "uMES_ClientMain.h"

#include "hbx_windowed_toolkit.h"
#include "platform/stop_signals.h"
#include "tmes_info_form.h"
#include "uHBX_CORE.h"
#include "uHBX_Forms.h"
#include "uMGUI.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSocketNotifier>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <unistd.h>

int MesClientMain(int argc, char** argv, const QString& program, THBX_Program icon,
                  const std::function<int()>& run) {
    const int signalFd = plat::BlockStopSignals();
    if (signalFd < 0) {
        std::perror("cannot block the stop signals");
        return 1;
    }
    QApplication app(argc, argv);
    HBX_UseProgramIcon(icon);
    // Every window closes (a modal one ends its loop), then every event loop ends.
    QSocketNotifier stopNotifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [signalFd] {
        if (!plat::TakeStopSignals(signalFd))
            return;
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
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
