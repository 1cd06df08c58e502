#pragma once
// The logic of the standard client's main window, apart from the window: the start entry of
// the group selector, the page restored at start, the status-bar texts, the blink and the
// station picture, the andon indicator, the routing of the main menu's tags and the close's
// writes of the last page and group. Groups, start entries and station pictures follow the
// full-HD client's rules (TMES_MSHD_pp), which both clients share.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <vector>

class TCustomIniFile;
class TMES_Client_Setup;

// The windows the standard client opens, each one call; the defaults record the call
// (uMES_FacadeLog.h) until the program installs the window.
struct TMsActions {
    std::function<void(int grupa)> hostGrua;                   // TMRP_Factory.hostGrua
    std::function<void(int mode)> Trend_Gr;                    // TMPI_Factory.Trend_Gr
    std::function<void(int grupa)> TaskTable;                  // TTaskFactory.TaskTable
    std::function<void(int nr)> komunikaty;                    // TMPI_Factory.komunikaty
    std::function<void()> FastHelp;                            // TMES_MS_FastHelp
    std::function<void()> SystemConsole;                       // TMES_Client_SI
    std::function<void()> tool_kartoteka_ex;                   // TToolFactory.kartoteka_ex
    std::function<void()> tool_kartoteka;                      // TToolFactory.kartoteka
    std::function<void()> kartoteka;                           // TTaskFactory.kartoteka
    std::function<void(int mode, int grupa)> OperatorSeryjnie; // TMPO_Factory.OperatorSeryjnie
    std::function<void(int sv)> TaskMenadzer;                  // TTaskFactory.TaskMenadzer
    std::function<void(int id)> Grupy_ex;                      // TToolFactory.Grupy_ex
    std::function<void()> market_kartoteka;                    // TTaskFactory.market_kartoteka
    std::function<void()> pliki_kartoteka;                     // TTaskFactory.pliki_kartoteka
    std::function<void()> SVSettings;                          // TMPO_SV_Set, modal
    std::function<void()> TrendStart;                          // TTRENDClient.Start
    std::function<void()> TrendStop;                           // TTRENDClient.Stop
    // The main menu pop-up below the given point; answers the chosen tag, 0 when closed.
    std::function<int()> MainMenu; // TMES_MS_PopUp_Menu
};

// What the status timer shows.
struct TMsStatusTexts {
    QString user;    // panel 3
    QString seconds; // the timed login's seconds left
    QString shift;   // panel 8
    QString title;
    bool andon_visible = false;
    QString andon_text;
    int station = 0; // the station picture 0..2
};

class TMES_MS_pp {
public:
    TMES_MS_pp();

    static constexpr int kPopGroup = 6;
    static constexpr int kBlinkTicks = 4;

    TMsActions actions;
    // The groups the selector lists, in its order (TMES_MSHD_pp::GroupList).
    std::vector<int> groups;
    int tblink = 0;
    bool fblink = false;

    // Fills groups and answers the selector's entries.
    QStringList GroupEntries();
    int GroupOfEntry(int idx) const;

    // The page to activate at start: the stored one when it exists and its tab is visible,
    // else page 0.
    static int PageToRestore(int stored, const std::vector<bool>& tabVisible);
    // The group POP mode makes current: 6, or 1 when 6 is not in use.
    static int PopGroup();
    // The machine POP mode shows and polls: psv, or 0 (nothing) outside 1..max_sv.
    static int PopMachine(const TMES_Client_Setup& setup);
    // One status tick: the blink counter, then the texts from the user, the station's last
    // information reply and the time now.
    TMsStatusTexts StatusTick(double now);
    // Acts on a tag of the main menu.
    void MenuTag(int tag, int grupa);
    // Writes pg and nrgr into section pgmain; a failed write skips the rest and is not
    // reported.
    static void SaveClose(TCustomIniFile* ini, int page, int entry);
};

// The standard client's main-window logic.
extern TMES_MS_pp MES_MS_pp;
