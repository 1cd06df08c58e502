// The constructor: the program in which an administrator edits the plant model the station and
// the clients run on.
//
//   Vintu_OEE_MES_Constructor [--home DIR]
//
// --home DIR (or VINTU_HOME) names the folder of serwer.ini, cfg_map/ and clp.txt; without it
// that is the program's own folder. One instance runs per computer user.

#include "thbxc_fotoidphotos.h"
#include "uForm_konstruktor.h"
#include "uHBX_CORE.h"
#include "uK_Windows.h"
#include "uMES_ClientMain.h"
#include "uMES_G_Art.h"
#include "uMES_G_Res.h"
#include "uMES_HBX.h"

#include <QtWidgets/QApplication>

#include <cstdio>

namespace {
const QString kProgram = QStringLiteral("Vintu_OEE_MES_Constructor");
} // namespace

int main(int argc, char** argv) {
    // Stop signals, --home and the windowed toolkit as in the clients.
    return MesClientMain(argc, argv, kProgram, THBX_Program::Constructor, [] {
        if (!HBX.OneInstanceMutex(QString::fromLatin1(TForm_konstruktor::kMutexName))) {
            return HBX.OneInstanceRefused(QStringLiteral("constructor"));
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
        // The photo boxes of the machine information card read the framework's photo base.
        static THBXC_FotoIDPhotos photos;
        THBXC_PhotoBase::Install(&photos);
        K_InstallWindows();
        TForm_konstruktor form;
        form.show();
        form.activateWindow();
        return QApplication::exec();
    });
}
