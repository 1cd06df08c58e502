// The standard-layout client: the live state of a machine group polled from the station in the
// standard layout, or in POP mode the panel of one machine at its place.
//
//   Vintu_OEE_MES_Client [--home DIR]
//
// --home DIR (or VINTU_HOME) names the folder of serwer.ini and the settings files; without it
// that is the program's own folder. One instance runs per user session.
//
// SIGTERM and SIGINT close the program as its close button does (see platform/stop_signals.h).

#include "thbxc_fotoidphotos.h"
#include "uHBXC_SForm.h"
#include "uHBX_CORE.h"
#include "uMCMMS_Factory.h"
#include "uMES_ClientHD_Setup.h"
#include "uMES_ClientMain.h"
#include "uMES_Client_SI.h"
#include "uMES_Files.h"
#include "uMES_Files_Form.h"
#include "uMES_G_Art.h"
#include "uMES_G_Res.h"
#include "uMES_HBX.h"
#include "uMES_Info_Graph.h"
#include "uMES_MS.h"
#include "uMES_MS_D_Andon.h"
#include "uMES_MS_D_Board.h"
#include "uMES_MS_D_Grupa.h"
#include "uMES_MS_D_Market.h"
#include "uMES_MS_D_POP.h"
#include "uMES_MS_D_Panele.h"
#include "uMES_MS_D_Plan.h"
#include "uMES_MS_D_Reports.h"
#include "uMES_MS_D_SVEV.h"
#include "uMES_MS_D_SVLista.h"
#include "uMES_MS_D_Trend.h"
#include "uMES_MS_Factory.h"
#include "uMES_MS_FastHelp.h"
#include "uMES_MS_PopUp_Menu.h"
#include "uMES_MS_pp.h"
#include "uMES_TCP_Error.h"
#include "uMES_TCP_klient.h"
#include "uMES_TREND_Client.h"
#include "uMPI_Factory.h"
#include "uMPI_Panels.h"
#include "uMPO_Factory.h"
#include "uMPO_SV_Set.h"
#include "uMRP_B_Install.h"
#include "uMRP_Factory.h"
#include "uMRP_Install.h"
#include "uTASK_Factory.h"
#include "uTASK_Windows.h"
#include "uTOOL_Factory.h"
#include "uTOOL_Windows.h"

#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>

namespace {

const QString kProgram = QStringLiteral("Vintu_OEE_MES_Client");

// A page shared with the full-HD client, made in its standard layout.
template <class T> THBX_FormClass Standard(const char* className) {
    return {QLatin1String(className),
            [] { return static_cast<QWidget*>(new T(nullptr, TMesLayout::Standard)); }};
}

// The pages this program has; the others stay empty places.
void RegisterPages(TMES_MS_Factory& f) {
    f.SetPageClass(1, Standard<TMES_MS_D_SVLista>("TMES_MS_D_SVLista"));
    f.SetPageClass(2, Standard<TMES_MS_D_Panele>("TMES_MS_D_Panele"));
    f.SetPageClass(3, Standard<TMES_MS_D_Board>("TMES_MS_D_Board"));
    f.SetPageClass(4, THBX_FormClass::Of<TMES_MS_D_Plan>("TMES_MS_D_Plan"));
    f.SetPageClass(5, THBX_FormClass::Of<TMES_MS_D_Trend>("TMES_MS_D_Trend"));
    f.SetPageClass(6, THBX_FormClass::Of<TMES_MS_D_SVEV>("TMES_MS_D_SVEV"));
    f.SetPageClass(7, THBX_FormClass::Of<TMES_MS_D_Grupa>("TMES_MS_D_Grupa"));
    f.SetPageClass(8, THBX_FormClass::Of<TMES_MS_D_Andon>("TMES_MS_D_Andon"));
    f.SetPageClass(10, Standard<TMES_MS_D_Reports>("TMES_MS_D_Reports"));
    f.SetPageClass(9, THBX_FormClass::Of<TMES_MS_D_Market>("TMES_MS_D_Market"));
    f.SetPopClass(THBX_FormClass::Of<TMES_MS_D_POP>("TMES_MS_D_POP"));
}

// The windows the main window and the reports page open.
void InstallActions(TMES_MS_pp& pp) {
    TMsActions& a = pp.actions;
    a.TrendStart = [] { TRENDClient.Start(); };
    a.TrendStop = [] { TRENDClient.Stop(); };
    a.Trend_Gr = [](int mode) { MPI_Factory.Trend_Gr(mode); };
    a.TaskTable = [](int grupa) { TaskFactory.TaskTable(grupa); };
    a.komunikaty = [](int nr) { MPI_Factory.komunikaty(nr); };
    a.FastHelp = [] { TMES_MS_FastHelp::Show(); };
    a.SystemConsole = [] { TMES_Client_SI::Show(nullptr, TMesLayout::Standard); };
    a.tool_kartoteka = [] { ToolFactory.kartoteka(); };
    a.kartoteka = [] { TaskFactory.kartoteka(); };
    a.OperatorSeryjnie = [](int mode, int grupa) { MPO_Factory.OperatorSeryjnie(mode, grupa); };
    a.TaskMenadzer = [](int sv) { TaskFactory.TaskMenadzer(sv); };
    a.Grupy_ex = [](int id) { ToolFactory.Grupy_ex(id != 0); };
    a.market_kartoteka = [] { TaskFactory.market_kartoteka(); };
    a.pliki_kartoteka = [] { TFiles_Form::Kartoteka(); };
    a.SVSettings = [] { TMPO_SV_Set::Show(); };
    a.hostGrua = [](int grupa) { MRP_Factory.hostGrua(grupa); };
    a.tool_kartoteka_ex = [] { ToolFactory.kartoteka_ex(); };
}

} // namespace

int main(int argc, char** argv) {
    return MesClientMain(argc, argv, kProgram, THBX_Program::Client, [] {
        if (!HBX.OneInstanceMutex(QStringLiteral("srciwi nvi xxj 4172"))) {
            return HBX.OneInstanceRefused(QStringLiteral("client"));
        }
        try {
            QMES_HBX.hbx_init(1, TMesProgramRole::Client, false);
        } catch (const THBX_StartError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        InstallMesArtwork(MES_G_Res);
        mes_files.init();
        // The photo boxes of the catalogues and the machine card read the framework's photo
        // base.
        static THBXC_FotoIDPhotos photos;
        THBXC_PhotoBase::Install(&photos);
        RegisterPages(MES_MS_Factory);
        InstallActions(MES_MS_pp);
        TASK_InstallWindows();
        TOOL_InstallWindows();
        MRP_InstallWindows(&MRP_Factory);
        MRP_InstallBoardWindows();
        TMES_Info_Graph::InstallCardDiagram();
        MESTCP_klient.InstallErrorView(std::make_shared<TMesTcpErrorWindow>());
        MPI_InstallPanels();
        TMPI_Openers openers = MPI_WindowOpeners();
        openers.FastHelp = [] { TMES_MS_FastHelp::Show(); };
        MPI_Factory.InstallOpeners(std::move(openers));
        TMES_MS form(MESTCP_klient);
        MES_MS_pp.actions.MainMenu = [&form] {
            return TMES_MS_PopUp_Menu::Show(form.title_bar, MES_Client_Setup.pop_mode);
        };
        form.show();
        form.activateWindow();
        return QApplication::exec();
    });
}
