/*
 * Builds the dashboard pages and the two menus from the settings, and turns menu clicks into page
 * changes or calls through replaceable actions. View classes must be installed and Bind called
 * before wf_init, which gives each switched-on view a page and a button at the same position, so a
 * button number is also a page number. A group change goes to SVGrupa first and is then sent to
 * the framework's slots. The selector's entries are translated to group numbers by a list filled
 * together with their names. The start-up steps are static and work on shared globals, not on the
 * object.
 */
#include "uMES_MSHD_pp.h"

#include "thbx_eureka.h"
#include "thbx_imagereader.h"
#include "thbx_usr.h"
#include "tmessatacjainfo.h"
#include "tsvgrupa.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_ClientHD_Setup.h"
#include "uMES_DB.h"
#include "uMES_DB_CFG.h"
#include "uMES_DB_TUTable.h"
#include "uMES_FacadeLog.h"
#include "uMES_G.h"
#include "uMES_G_Art.h"
#include "uMES_HBX.h"
#include "uMES_MSHD_Art.h"
#include "uMES_MS_D_Empty.h"
#include "uMES_SVARRAY.h"
#include "uMES_TCP_klient.h"
#include "uMGUI.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <algorithm>

TMES_MSHD_pp MES_MSHD_pp;

namespace {

QString Phrase(int nr) {
    return slang(nr);
}

// The default of a menu action whose window this program lacks.
template <class... A> auto Recorder(const char* name) {
    // Only the pointer is captured, so name must outlive the action, as a string literal does. The
    // log is reached when the action is called, not while the global object is being constructed.
    return [name](A... a) { TMesFacadeLog::Instance().Record(QString::fromLatin1(name), {a...}); };
}

} // namespace

// Row order matters twice: wf_init finds a row as slot - 1, so slot 6 must be the sixth row, and
// RegisteredViews takes the page order from it.
const std::array<TMshdViewDef, kMshdViews>& MshdViewDefs() {
    static const std::array<TMshdViewDef, kMshdViews> defs = {{
        {kViewLista, "TMES_MS_D_SVLista", 637, 10, &TMES_Client_Setup::v_lista},
        {kViewPanele, "TMES_MS_D_Panele", 638, 11, &TMES_Client_Setup::v_panele},
        {kViewReports, "TMES_MS_D_Reports", 645, 12, &TMES_Client_Setup::v_reports},
        {kViewBoard, "TMES_MS_D_Board", 639, 13, &TMES_Client_Setup::v_board},
        {kViewPlan, "TMES_MS_D_Plan", 640, 14, &TMES_Client_Setup::v_plan},
        {kViewTrend, "TMES_MS_D_Trend", 641, 16, &TMES_Client_Setup::v_trend},
        {kViewSvev, "TMES_MS_D_SVEV", 502, 15, &TMES_Client_Setup::v_svev},
        {kViewGrupa, "TMES_MS_D_Grupa", 642, 17, &TMES_Client_Setup::v_grupa},
        {kViewAndon, "TMES_MS_D_Andon", 643, 18, &TMES_Client_Setup::v_andon},
    }};
    return defs;
}

// One element more than there are views, so that slots 1..9 index it directly; element 0 stays
// unused.
struct TMES_MSHD_pp_Classes {
    std::array<THBX_FormClass, kMshdViews + 1> c;
};

// Created on first use, so a class can be installed during static initialisation whatever the
// order of the source files.
static TMES_MSHD_pp_Classes& Classes() {
    static TMES_MSHD_pp_Classes c;
    return c;
}

// Every action gets a recorder, because calling an empty std::function throws. Code that replaces
// an action must likewise install something callable.
TMES_MSHD_pp::TMES_MSHD_pp() {
    actions.hostGrua = Recorder<int>("TMRP_Factory.hostGrua");
    actions.Trend_Gr = Recorder<int>("TMPI_Factory.Trend_Gr");
    actions.MeetingBoard = Recorder<int>("TMES_ClientHD_MW");
    actions.TaskTable = Recorder<int>("TTaskFactory.TaskTable");
    actions.TaskMenadzer = Recorder<int>("TTaskFactory.TaskMenadzer");
    actions.kartoteka = Recorder<>("TTaskFactory.kartoteka");
    actions.tool_kartoteka = Recorder<>("TToolFactory.kartoteka");
    actions.tool_kartoteka_ex = Recorder<>("TToolFactory.kartoteka_ex");
    actions.Grupy_ex = Recorder<int>("TToolFactory.Grupy_ex");
    actions.market_kartoteka = Recorder<>("TTaskFactory.market_kartoteka");
    actions.pliki_kartoteka = Recorder<>("TTaskFactory.pliki_kartoteka");
    actions.OperatorSeryjnie = Recorder<int, int>("TMPO_Factory.OperatorSeryjnie");
    actions.komunikaty = Recorder<int>("TMPI_Factory.komunikaty");
    actions.ClientSetup = Recorder<>("TMES_Client_Setup_Form");
    actions.SVSettings = Recorder<>("TMPO_SV_Set");
    actions.FastHelp = Recorder<>("TMES_MS_FastHelp");
    actions.SystemConsole = Recorder<>("TMES_Client_SI");
    actions.TrendStart = Recorder<>("TTRENDClient.Start");
    actions.TrendStop = Recorder<>("TTRENDClient.Stop");
}

TMES_MSHD_pp::~TMES_MSHD_pp() = default;

// A slot outside 1..9 is ignored without a report.
void TMES_MSHD_pp::SetViewClass(int slot, const THBX_FormClass& fc) {
    if (slot >= 1 && slot <= kMshdViews)
        Classes().c[size_t(slot)] = fc;
}

// A slot out of range answers like one without a class: with an empty class, which wf_init
// replaces by an empty place.
THBX_FormClass TMES_MSHD_pp::ViewClass(int slot) const {
    if (slot < 1 || slot > kMshdViews)
        return {};
    return Classes().c[size_t(slot)];
}

void TMES_MSHD_pp::Bind(QTabWidget* pgc, QWidget* menu, QWidget* menu2) {
    PGC = pgc;
    panel_wfmenu = menu;
    panel_wfmenu2 = menu2;
}

// Each row's setting is a pointer to a bool member of the setup. With only v_lista and v_plan on,
// the answer is {1, 5}: page 1 then holds slot 5, so page numbers and slots must not be mixed.
std::vector<int> TMES_MSHD_pp::RegisteredViews(const TMES_Client_Setup& setup) {
    std::vector<int> out;
    for (const TMshdViewDef& v : MshdViewDefs())
        if (setup.*v.setting)
            out.push_back(v.slot);
    return out;
}

// With 5 entries a stored 7 gives 0. An empty list gives 0 too, which GroupAt turns into group 1.
int TMES_MSHD_pp::StartGroupEntry(const TMES_Client_Setup& setup, int stored, int count) {
    const int idx = setup.grupa_start ? setup.grupa_start_nr : stored;
    return idx < 0 || idx >= count ? 0 : idx;
}

// The error is tested first, so it hides a recent start. Outside the blink phase the answer is 0
// in every case, which makes the picture alternate with the normal one.
int TMES_MSHD_pp::StationPicture(int errorCode, double sstart, double now, bool fblink) {
    if (errorCode != 0 && fblink)
        return 2;
    // Both times are in days, hence the factor 86400. A start 0.25 days ago is 21600 s, under the
    // limit of 28800 s, and counts as recent; 0.5 days is 43200 s and does not.
    const double seconds = (now - sstart) * 86400.0;
    if (seconds < 28800.0 && fblink)
        return 1;
    return 0;
}

// One machine can raise several counters: with status 3, a green lamp and an andon call it adds to
// 3, 8 and 7. The sum may therefore exceed the number of machines.
std::array<int, 11> TMES_MSHD_pp::StatusSummary() {
    std::array<int, 11> c{};
    if (SVGrupa.nr == 0 || SVGrupa.nr > kMaxGroupSlots)
        return c;
    // Every member: a gap in the member slots must not drop the last one.
    for (const int sv : SVGrupa.GetMembersByNr(SVGrupa.nr)) {
        const int st = SvLoad(SVData[size_t(sv)].NrStatus);
        // Statuses above 10 are not counted.
        if (st <= 10)
            ++c[size_t(st)];
        // The lamps and the andon state are read from SVA; until it is created only the status
        // counts are filled.
        if (!SVA.Created())
            continue;
        const TSVStateClass& s = SVA[sv].State;
        if (s.Flags.lgreen || s.Flags.lyellow)
            ++c[8];
        if (s.andon_state != 0)
            ++c[7];
    }
    return c;
}

// Bind must have run, since the page control and both menu panels are used here without a check.
void TMES_MSHD_pp::wf_init(const TMES_Client_Setup& setup, int stored_page) {
    WF = std::make_unique<THBX_WF>(PGC);
    WF->PGCBindEvent();
    WFMenu = new TMesMenu(panel_wfmenu, 10);
    WFMenu->goClick = [this](int nr) { wfn_action(nr); };
    WFMenu->imagelist = MshdMenuImages();
    PGC->hide();
    pages = RegisteredViews(setup);
    // Counts buttons, not slots: a view that is switched off leaves no gap in the menu, which
    // keeps buttons in step with pages.
    int pos = 0;
    for (int slot : pages) {
        const TMshdViewDef& v = MshdViewDefs()[size_t(slot - 1)];
        THBX_FormClass fc = ViewClass(slot);
        if (fc.isEmpty())
            fc = TMES_MS_D_Empty::Class(QString::fromLatin1(v.className));
        WF->RegisterW(slot, fc, Phrase(v.phrase));
        WFMenu->addBtn(pos++, 30, v.image, 0, Phrase(v.phrase));
    }
    for (int slot = 1; slot <= kMshdViews; ++slot)
        WF->DockW(slot, 15);
    page_index = stored_page;
    // The cast to int matters when no view is on: the unsigned size less 1 would wrap to a huge
    // number, while here the bound becomes -1 and the page falls back to 0.
    if (page_index < 0 || page_index > int(pages.size()) - 1)
        page_index = 0;
    // Only marks the button; the page itself is changed by wfn_action.
    WFMenu->SetStyleOn(page_index);

    WFMenu2 = new TMesMenu(panel_wfmenu2, 10);
    WFMenu2->single_mode = true;
    WFMenu2->goClick = [this](int nr) { wfn2_action(nr); };
    WFMenu2->imagelist = WFMenu->imagelist;
    // The first argument is the number wfn2_action switches on, so moving a button here means
    // changing its case there.
    WFMenu2->addBtn(0, 30, 12, 0, Phrase(700));
    WFMenu2->addBtn(1, 30, 19, 0, TQMES_HBX::_removefor(Phrase(631)).simplified());
    WFMenu2->addBtn(2, 30, 13, 0, QStringLiteral("Meeting board"));
    WFMenu2->addBtn(3, 30, 20, 0, Phrase(818));
    WFMenu2->addBtn(4, 30, 20, 0, Phrase(657));
    WFMenu2->addBtn(5, 30, 4, 0, Phrase(666));
}

// nr is a page position, not a view slot; a number without a page is ignored.
void TMES_MSHD_pp::wfn_action(int nr) {
    if (!WF || !PGC || nr < 0 || nr >= PGC->count())
        return;
    // The framework is told before and after the switch, in this order. page_index changes only
    // after PCChange, so code run by these two calls still sees the previous page in it.
    WF->PCBeforeChange();
    {
        // The framework's own change handler must not deliver a second pair of events.
        const QSignalBlocker block(PGC);
        PGC->setCurrentIndex(nr);
    }
    WF->PCChange();
    page_index = nr;
    if (WFMenu && WFMenu->vbtn[size_t(std::clamp(nr, 0, TMesMenu::kSlots - 1))]) {
        // Buttons that exist are all switched off first, so the highlight of the previous page
        // does not remain.
        for (int i = 0; i < TMesMenu::kSlots; ++i)
            if (WFMenu->vbtn[size_t(i)])
                WFMenu->SetStyleOff(i);
        WFMenu->SetStyleOn(nr);
    }
}

// Buttons 4 and 5 go through MenuAction, so their actions can also be reached by the numbers 30
// and 31. Other numbers do nothing.
void TMES_MSHD_pp::wfn2_action(int nr) {
    const int g = SVGrupa.nr;
    switch (nr) {
    case 0:
        actions.hostGrua(g);
        break;
    case 1:
        actions.Trend_Gr(1);
        break;
    case 2:
        actions.MeetingBoard(g);
        break;
    case 3:
        actions.TaskTable(g);
        break;
    case 4:
        MenuAction(30);
        break;
    case 5:
        MenuAction(31);
        break;
    default:
        break;
    }
}

void TMES_MSHD_pp::MenuAction(int nr) {
    switch (nr) {
    case 20:
        actions.OperatorSeryjnie(0, SVGrupa.nr);
        break;
    case 30:
        actions.TaskMenadzer(0);
        break;
    case 31: {
        if (!HBX.D)
            return;
        // The cases below follow the order of these additions, counted from 0. A new entry in the
        // middle shifts the ones after it, so the cases must move with it.
        TTagPUPTable t;
        HBX.D->TagPUAdd(t, Phrase(662), 20, true);
        HBX.D->TagPUAdd(t, Phrase(658), 32, true);
        HBX.D->TagPUAdd(t, Phrase(659), 31, true);
        HBX.D->TagPUAdd(t, Phrase(659) + QStringLiteral(" - Grupa"), 31, true);
        HBX.D->TagPUAdd(t, Phrase(660), 34, true);
        HBX.D->TagPUAdd(t, Phrase(661), 33, true);
        switch (HBX.D->TagPopUpEx(t, QString::fromLatin1(kMesMenuImages))) {
        case 0:
            actions.kartoteka();
            break;
        case 1:
            actions.tool_kartoteka();
            break;
        case 2:
            actions.tool_kartoteka_ex();
            break;
        case 3:
            actions.Grupy_ex(0);
            break;
        case 4:
            actions.market_kartoteka();
            break;
        case 5:
            actions.pliki_kartoteka();
            break;
        default:
            break;
        }
        break;
    }
    case 40:
        actions.komunikaty(0);
        break;
    case 100: {
        if (!HBX.D || !HBX.USR)
            return;
        TTagPUPTable t;
        HBX.D->TagPUAdd(t, Phrase(664), 12, true);
        HBX.D->TagPUAdd(t, Phrase(669), 19, true);
        const int choice = HBX.D->TagPopUpEx(t);
        // Checked before the login, so leaving the menu without a choice asks for no login.
        if (choice != 0 && choice != 1)
            return;
        // The right is asked for only once the login has succeeded.
        if (!HBX.USR->logowanie_z_timerem() || !HBX.USR->PTU(QStringLiteral("cklient"), true))
            return;
        // The user is logged out after the window, also when it fails.
        const auto logout = qScopeGuard([] { HBX.USR->wyloguj(); });
        if (choice == 0)
            actions.ClientSetup();
        else
            actions.SVSettings();
        break;
    }
    case 101:
        actions.FastHelp();
        break;
    case 110:
        actions.SystemConsole();
        break;
    default:
        break;
    }
}

QStringList TMES_MSHD_pp::GroupEntries() {
    return GroupList(groups);
}

int TMES_MSHD_pp::GroupOfEntry(int idx) const {
    return GroupAt(groups, idx);
}

// Both lists are filled in step and unused records are skipped. With groups 1, 2 and 5 in use,
// groups becomes {1, 2, 5} and entry 2 stands for group 5. An earlier content of groups is
// dropped, so the names shown must come from the same call.
QStringList TMES_MSHD_pp::GroupList(std::vector<int>& groups) {
    groups.clear();
    QStringList names;
    for (int i = 1; i <= kGroupSelectable; ++i) {
        const TSVGrupaRec& e = SVGrupa.Glist[size_t(i)];
        if (!e.use)
            continue;
        groups.push_back(e.idx);
        names << e.nazwa;
    }
    return names;
}

// Also covers the index -1 that a combo box reports when nothing is selected.
int TMES_MSHD_pp::GroupAt(const std::vector<int>& groups, int idx) {
    return idx >= 0 && idx < int(groups.size()) ? groups[size_t(idx)] : 1;
}

// The group is changed before the slots are told, and they get SVGrupa.nr read back rather than
// the requested nr. The loop runs over all framework slots, not only the nine views.
void TMES_MSHD_pp::changeGroup(int nr) {
    TFIBReportRead::ProcessEvents();
    SVGrupa.change(nr);
    if (WF)
        for (int slot = 1; slot <= THBX_WF::kSlots; ++slot)
            WF->CommandNr(slot, QStringLiteral("grupa"), 0, SVGrupa.nr);
}

void TMES_MSHD_pp::LoadMachineIcons() {
    if (!SVA.Created() || !HBX.DB)
        return;
    for (int sv = 1; sv <= kMaxSlots; ++sv) {
        const TCFGSV& c = cfg_sv[size_t(sv)];
        if (!c.use)
            continue;
        QImage img;
        if (c.icon_use) {
            img = MesGraph.GetMachineIconBitmap(c.icon_nr);
        } else {
            QByteArray blob;
            if (myFib.GetBlob(HBX.DB->TOOLIBQ, sv, QStringLiteral("cfg_graph"), QStringLiteral("g"),
                              blob) &&
                !blob.isEmpty())
                img = THBX_ImageReader::FromData(blob, QStringLiteral("cfg_graph.g ") +
                                                           QString::number(sv));
        }
        // Without a picture the machine's ico_bmp is left as it was.
        if (img.isNull())
            continue;
        // This format takes 4 bytes a pixel, so rows have no padding: a 32 x 32 icon gives exactly
        // 4096 bytes. The byte array below copies them, so they outlive img.
        img = img.convertToFormat(QImage::Format_ARGB32);
        TSVIconBitmap& b = SVA[sv].ico_bmp;
        b.width = img.width();
        b.height = img.height();
        b.pixels = QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes());
    }
}

namespace {

// Without HBX.D the line is dropped.
void StartLog(const QString& line) {
    if (HBX.D)
        HBX.D->SplashMemo(line);
}

} // namespace

// When the first connection fails, nothing is loaded. The CMMS connection comes last and decides
// the answer, so false can also come back with the configuration already loaded.
bool TMES_MSHD_pp::ConnectAndLoadConfig() {
    if (!MES_DB_Provider.ConnectAllDatabase(QString(), false))
        return false;
    StartLog(QStringLiteral("station host:  ") + MES_DB_Provider.station_host);
    if (HBX.EUREKA)
        HBX.EUREKA->Start();
    StartLog(QStringLiteral("load configuration ..."));
    MES_CFG_Set.LoadConfig();
    QMES_HBX.hbx_after_config();
    StartLog(QStringLiteral("connect CMMS"));
    return MES_DB_Provider.ConnectCMMS();
}

void TMES_MSHD_pp::LoadMachineData() {
    MES_DB_TUTable.init();
    MES_DB_TUTable.GetUsers();
    MES_DB_TUTable.GetTask();
    MesDBCrr.GetAllSV();
    MesDBCrr.GetLocalSVSets();
    MesDBCrr.GetAllMarkets();
    svaProvider.LoadDataAfterStart();
}

void TMES_MSHD_pp::StartStationLink(TMESTCP_klient& link, const TMES_Client_Setup& setup) {
    // A database of this machine's own folder names no host: the station runs here.
    const QString host = MES_DB_Provider.station_host.isEmpty() ? QStringLiteral("127.0.0.1")
                                                                : MES_DB_Provider.station_host;
    // Set before Start, so the link already holds the key when it begins. Without HBX.CFG the
    // marker is made from a null pointer.
    link.command_key = MesTcpCommandMarker(HBX.CFG ? HBX.CFG->A.SerwerIni.get() : nullptr);
    link.Start(host, masterCFG.port_bazowy, setup.tcp_speed, setup.tcp_timeout);
}

void TMES_MSHD_pp::ClientClose() {
    actions.TrendStop();
}
