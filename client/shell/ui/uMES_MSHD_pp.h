#pragma once
// The logic of the full-HD client's main window: the dashboard views hosted in the window
// framework and the two menus that switch and open them, the group change, the menu actions
// and the close. The window classes of the views and the windows the menus open come from the
// program: it installs them before the main window starts; a view without a class is an empty
// place, a menu action without a window records its call (uMES_FacadeLog.h).

#include "thbx_wf.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QTabWidget;
class QWidget;
class TMesMenu;
class TMES_Client_Setup;
class TMESTCP_klient;

// The dashboard view slots of the window framework.
enum TMshdView : int {
    kViewLista = 1,
    kViewPanele = 2,
    kViewReports = 3,
    kViewBoard = 4,
    kViewPlan = 5,
    kViewTrend = 6,
    kViewSvev = 7,
    kViewGrupa = 8,
    kViewAndon = 9,
};
constexpr int kMshdViews = 9;

// One dashboard view: its slot, the window class name, the caption phrase and menu image.
struct TMshdViewDef {
    int slot;
    const char* className;
    int phrase;
    int image;
    bool TMES_Client_Setup::*setting;
};
const std::array<TMshdViewDef, kMshdViews>& MshdViewDefs();

// The windows the menus open, each one call; the defaults record the call.
struct TMshdActions {
    std::function<void(int grupa)> hostGrua;                 // TMRP_Factory.hostGrua
    std::function<void(int mode)> Trend_Gr;                  // TMPI_Factory.Trend_Gr
    std::function<void(int grupa)> MeetingBoard;             // TMES_ClientHD_MW
    std::function<void(int grupa)> TaskTable;                // TTaskFactory.TaskTable
    std::function<void(int sv)> TaskMenadzer;                // TTaskFactory.TaskMenadzer
    std::function<void()> kartoteka;                         // TTaskFactory.kartoteka
    std::function<void()> tool_kartoteka;                    // TToolFactory.kartoteka
    std::function<void()> tool_kartoteka_ex;                 // TToolFactory.kartoteka_ex
    std::function<void(int id)> Grupy_ex;                    // TToolFactory.Grupy_ex
    std::function<void()> market_kartoteka;                  // TTaskFactory.market_kartoteka
    std::function<void()> pliki_kartoteka;                   // TTaskFactory.pliki_kartoteka
    std::function<void(int sv, int grupa)> OperatorSeryjnie; // TMPO_Factory.OperatorSeryjnie
    std::function<void(int sv)> komunikaty;                  // TMPI_Factory.komunikaty
    std::function<void()> ClientSetup;                       // TMES_Client_Setup_Form
    std::function<void()> SVSettings;                        // TMPO_SV_Set
    std::function<void()> FastHelp;                          // TMES_MS_FastHelp
    std::function<void()> SystemConsole;                     // TMES_Client_SI
    std::function<void()> TrendStart;                        // TTRENDClient.Start
    std::function<void()> TrendStop;                         // TTRENDClient.Stop
};

class TMES_MSHD_pp {
public:
    TMES_MSHD_pp();
    ~TMES_MSHD_pp();
    TMES_MSHD_pp(const TMES_MSHD_pp&) = delete;
    TMES_MSHD_pp& operator=(const TMES_MSHD_pp&) = delete;

    // Installs the window class of a dashboard view (slot 1..9); before the main window runs
    // its start-up.
    void SetViewClass(int slot, const THBX_FormClass& fc);
    THBX_FormClass ViewClass(int slot) const;

    TMshdActions actions;

    QPointer<QTabWidget> PGC;
    std::unique_ptr<THBX_WF> WF;
    TMesMenu* WFMenu = nullptr;
    TMesMenu* WFMenu2 = nullptr;
    QPointer<QWidget> panel_wfmenu;
    QPointer<QWidget> panel_wfmenu2;
    int page_index = 0;
    // Slots of the registered views in page order.
    std::vector<int> pages;

    // The page control and the two menu panels of the main window.
    void Bind(QTabWidget* pgc, QWidget* menu, QWidget* menu2);
    // Registers and docks the views the settings switch on, builds both menus and picks the
    // stored page.
    void wf_init(const TMES_Client_Setup& setup, int stored_page);
    // View menu: page nr becomes active.
    void wfn_action(int nr);
    // Function menu.
    void wfn2_action(int nr);
    void MenuAction(int nr);
    // Makes group nr (1..50) current and tells every tab.
    void changeGroup(int nr);
    // The groups the selector lists, in its order: entry k stands for group groups[k], so a
    // configuration whose groups in use have gaps never opens an unused group.
    std::vector<int> groups;
    // Fills groups and the names of the selector's entries from the group set.
    QStringList GroupEntries();
    // The group of selector entry idx; group 1 for an entry the list does not hold.
    int GroupOfEntry(int idx) const;
    // Stops what the start-up started and closes every tab.
    void ClientClose();

    // The slots of the views the settings switch on, in page order.
    static std::vector<int> RegisteredViews(const TMES_Client_Setup& setup);
    // The group entry to start with: the settings' start entry or the stored one, the first
    // when it is not a position of a list of count entries.
    static int StartGroupEntry(const TMES_Client_Setup& setup, int stored, int count);
    // The station picture: 0 normal, 1 started less than 8 hours ago, 2 error; blinking ones
    // only in the blink phase.
    static int StationPicture(int errorCode, double sstart, double now, bool fblink);
    // Counters 0..10 of the status summary over the current group: machines per status 0..10,
    // counter 7 those with an andon call, counter 8 those with the green or yellow lamp.
    static std::array<int, 11> StatusSummary();
    // The groups in use in selector order into groups, their names as the answer; every
    // client's group selector is filled by it.
    static QStringList GroupList(std::vector<int>& groups);
    // The group of entry idx of such a list; group 1 for an entry the list does not hold.
    static int GroupAt(const std::vector<int>& groups, int idx);
    // Each machine in use gets its icon: the built-in one its configuration selects, or the
    // picture of its cfg_graph.g row read under the image reader's limits (a damaged or
    // over-large picture gives none).
    static void LoadMachineIcons();
    // The start-up's steps shared by both clients, each writing its start-log lines: the
    // database connections and the configuration (false when a connection failed: the
    // program ends), the users, orders, machines and markets, and the station link's start.
    static bool ConnectAndLoadConfig();
    static void LoadMachineData();
    static void StartStationLink(TMESTCP_klient& link, const TMES_Client_Setup& setup);
};

// The full-HD client's main-window logic.
extern TMES_MSHD_pp MES_MSHD_pp;
