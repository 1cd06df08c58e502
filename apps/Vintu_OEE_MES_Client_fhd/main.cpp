// The full-HD client: shows the live state of a machine group polled from the station, and
// sends the operators' actions to it.
//
//   Vintu_OEE_MES_Client_fhd [--home DIR]
//
// --home DIR (or VINTU_HOME) names the folder of serwer.ini and the settings files; without it
// that is the program's own folder. One instance runs per user session.
//
// SIGTERM and SIGINT close the program as its close button does (see platform/stop_signals.h:
// the database client would otherwise take them, end its attachments and leave the window
// running without them).

#include "thbxc_fotoidphotos.h"
#include "uHBXC_SForm.h"
#include "uHBX_CORE.h"
#include "uMES_ClientHD_MW.h"
#include "uMES_ClientMain.h"
#include "uMES_Client_SI.h"
#include "uMES_Files.h"
#include "uMES_Files_Form.h"
#include "uMES_G_Art.h"
#include "uMES_G_Res.h"
#include "uMES_HBX.h"
#include "uMES_Info_Graph.h"
#include "uMES_MSHD.h"
#include "uMES_MSHD_pp.h"
#include "uMES_MS_D_Andon.h"
#include "uMES_MS_D_Board.h"
#include "uMES_MS_D_Grupa.h"
#include "uMES_MS_D_Panele.h"
#include "uMES_MS_D_Plan.h"
#include "uMES_MS_D_Reports.h"
#include "uMES_MS_D_SVEV.h"
#include "uMES_MS_D_SVLista.h"
#include "uMES_MS_D_Trend.h"
#include "uMES_MS_FastHelp.h"
#include "uMES_TCP_Error.h"
#include "uMES_TCP_klient.h"
#include "uMES_TREND_Client.h"
#include "uMPI_Factory.h"
#include "uMPI_Panels.h"
#include "uMPO_Factory.h"
#include "uMPO_SV_Set.h"
#include "uMRP_BHD_Engine.h"
#include "uMRP_B_Install.h"
#include "uMRP_B_RZ_TASK.h"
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

const QString kProgram = QStringLiteral("Vintu_OEE_MES_Client_fhd");

// The window classes of the dashboard views this program has; the others stay empty places.
void RegisterViews(TMES_MSHD_pp& pp) {
    pp.SetViewClass(kViewLista, THBX_FormClass::Of<TMES_MS_D_SVLista>("TMES_MS_D_SVLista"));
    pp.SetViewClass(kViewPanele, THBX_FormClass::Of<TMES_MS_D_Panele>("TMES_MS_D_Panele"));
    pp.SetViewClass(kViewTrend, THBX_FormClass::Of<TMES_MS_D_Trend>("TMES_MS_D_Trend"));
    pp.SetViewClass(kViewSvev, THBX_FormClass::Of<TMES_MS_D_SVEV>("TMES_MS_D_SVEV"));
    pp.SetViewClass(kViewAndon, THBX_FormClass::Of<TMES_MS_D_Andon>("TMES_MS_D_Andon"));
    pp.actions.TrendStart = [] { TRENDClient.Start(); };
    pp.actions.TrendStop = [] { TRENDClient.Stop(); };
    pp.actions.OperatorSeryjnie = [](int mode, int grupa) {
        MPO_Factory.OperatorSeryjnie(mode, grupa);
    };
    pp.actions.Trend_Gr = [](int mode) { MPI_Factory.Trend_Gr(mode); };
    pp.actions.MeetingBoard = [](int grupa) { TMES_ClientHD_MW::Show(grupa); };
    pp.actions.pliki_kartoteka = [] { TFiles_Form::Kartoteka(); };
    pp.actions.FastHelp = [] { TMES_MS_FastHelp::Show(); };
    pp.actions.SystemConsole = [] { TMES_Client_SI::Show(); };
    pp.actions.komunikaty = [](int nr) { MPI_Factory.komunikaty(nr); };
    pp.actions.SVSettings = [] { TMPO_SV_Set::Show(); };
    TASK_InstallWindows();
    pp.actions.TaskMenadzer = [](int sv) { TaskFactory.TaskMenadzer(sv); };
    pp.actions.TaskTable = [](int grupa) { TaskFactory.TaskTable(grupa); };
    pp.actions.kartoteka = [] { TaskFactory.kartoteka(); };
    pp.actions.market_kartoteka = [] { TaskFactory.market_kartoteka(); };
    TOOL_InstallWindows();
    pp.actions.tool_kartoteka = [] { ToolFactory.kartoteka(); };
    pp.actions.tool_kartoteka_ex = [] { ToolFactory.kartoteka_ex(); };
    pp.actions.Grupy_ex = [](int picker) { ToolFactory.Grupy_ex(picker != 0); };
    MRP_InstallWindows(&MRP_Factory);
    pp.actions.hostGrua = [](int grupa) { MRP_Factory.hostGrua(grupa); };
    pp.SetViewClass(kViewReports, THBX_FormClass::Of<TMES_MS_D_Reports>("TMES_MS_D_Reports"));
    pp.SetViewClass(kViewBoard, THBX_FormClass::Of<TMES_MS_D_Board>("TMES_MS_D_Board"));
    pp.SetViewClass(kViewPlan, THBX_FormClass::Of<TMES_MS_D_Plan>("TMES_MS_D_Plan"));
    pp.SetViewClass(kViewGrupa, THBX_FormClass::Of<TMES_MS_D_Grupa>("TMES_MS_D_Grupa"));
    TMES_Info_Graph::InstallCardDiagram();
    MRP_InstallBoardEngine();
    MRP_InstallBoardWindows();
    MW_Reports().Board_Raport_RZ_Task = [](bool task, int32_t id, int m) {
        TMRP_B_RZ_TASK::Show(task, id, m);
    };
}

} // namespace

int main(int argc, char** argv) {
    return MesClientMain(argc, argv, kProgram, THBX_Program::ClientHD, [] {
        if (!HBX.OneInstanceMutex(QStringLiteral("palvex mes oee hd 2020"))) {
            return HBX.OneInstanceRefused(QStringLiteral("full-HD client"));
        }
        try {
            QMES_HBX.hbx_init(1, TMesProgramRole::Client, true);
        } catch (const THBX_StartError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        // The size windows are reset to in the full-HD layout.
        swin_width = 1900;
        swin_height = 1000;
        InstallMesArtwork(MES_G_Res);
        mes_files.init();
        // The photo boxes of the catalogues and the machine card read the framework's photo base.
        static THBXC_FotoIDPhotos photos;
        THBXC_PhotoBase::Install(&photos);
        RegisterViews(MES_MSHD_pp);
        MESTCP_klient.InstallErrorView(std::make_shared<TMesTcpErrorWindow>());
        MPI_InstallPanels();
        TMPI_Openers openers = MPI_WindowOpeners();
        openers.FastHelp = [] { TMES_MS_FastHelp::Show(); };
        MPI_Factory.InstallOpeners(std::move(openers));
        TMES_MSHD form(MESTCP_klient);
        form.show();
        form.activateWindow();
        return QApplication::exec();
    });
}
