// The constructor: the program in which an administrator edits the plant model the station and
// the clients run on.
//
//   Vintu_OEE_MES_Constructor [--home DIR]
//
// --home DIR (or VINTU_HOME) names the folder of serwer.ini, cfg_map/ and clp.txt; without it
// that is the program's own folder. One instance runs per computer user.

#include "hbx_windowed_toolkit.h"
#include "platform/stop_signals.h"
#include "uForm_konstruktor.h"
#include "uHBX_CORE.h"
#include "uHBX_Forms.h"
#include "uK_Windows.h"
#include "uMES_G_Art.h"
#include "uMES_G_Res.h"
#include "uMES_HBX.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSocketNotifier>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <unistd.h>

namespace {
const QString kProgram = QStringLiteral("Vintu_OEE_MES_Constructor");
} // namespace

int main(int argc, char** argv) {
    const int signalFd = plat::BlockStopSignals();
    if (signalFd < 0) {
        std::perror("cannot block the stop signals");
        return 1;
    }
    QApplication app(argc, argv);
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
                         args[i].toLocal8Bit().constData(), kProgram.toLocal8Bit().constData());
            return 2;
        }
    }
    if (home.isEmpty())
        home = QCoreApplication::applicationDirPath();
    if (!QDir().mkpath(home) || !QFileInfo(home).isDir()) {
        std::fprintf(stderr, "cannot create the program folder %s\n",
                     home.toLocal8Bit().constData());
        return 1;
    }
    HBX_SetProgramPlace(home, kProgram);
    HBX_InstallWindowedToolkit();
    HBX_InstallFrameworkWindows();
    if (!HBX.OneInstanceMutex(QString::fromLatin1(TForm_konstruktor::kMutexName))) {
        std::fprintf(stderr, "the constructor already runs\n");
        return 0;
    }
    QMES_HBX.compile_nr = 1;
    QMES_HBX.ConstructorVersionSet();
    try {
        QMES_HBX.hbx_init(1, TMesProgramRole::Constructor);
    } catch (const THBX_StartError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    InstallMesArtwork(MES_G_Res);
    K_InstallWindows();
    TForm_konstruktor form;
    form.show();
    form.activateWindow();
    const int rc = app.exec();
    ::close(signalFd);
    return rc;
}
