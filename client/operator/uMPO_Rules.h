#pragma once
// What the operator panel decides before any window is involved: which tabs a machine gets,
// which station command an action sends, when a comment is required, the question the action
// dialog asks, which extended reasons a base status offers, and how a comment is put into the
// command record. Plain functions over the configuration and the live arrays, main thread.

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// One command record as the panel hands it to the station link.
struct TMPO_Command {
    int32_t nrsv = 0;
    int32_t command = 0;
    int32_t p1 = 0;
    QString note; // travels only when withComment
    int32_t p2 = 0;
    int32_t p3 = 0;
    float p4 = 0;
    bool withComment = false;

    bool operator==(const TMPO_Command&) const = default;
};

// Command codes the panel sends.
namespace mpo_cmd {
inline constexpr int32_t Comment = 0;
inline constexpr int32_t SetStatus = 1;
inline constexpr int32_t SetStatusR = 2;
inline constexpr int32_t UserChange = 10;
inline constexpr int32_t TaskCreate = 20;
inline constexpr int32_t TaskClose = 21;
inline constexpr int32_t TaskParams = 22;
inline constexpr int32_t TaskFP = 23;
inline constexpr int32_t ToolOff = 24;
inline constexpr int32_t TaskSuspend = 26;
inline constexpr int32_t TaskRestore = 27;
inline constexpr int32_t SubTaskCreate = 28;
inline constexpr int32_t ControlPoint = 29;
inline constexpr int32_t Andon = 30;
inline constexpr int32_t Defects = 35;
inline constexpr int32_t DefectCorrection = 36;
inline constexpr int32_t ManualProduct = 40;
inline constexpr int32_t ProductCorrection = 41;
inline constexpr int32_t EventComment = 60;
inline constexpr int32_t MarketAdd = 100;
inline constexpr int32_t MarketSet = 101;
inline constexpr int32_t Hello = 99; // no action at the station; opens the command connection
} // namespace mpo_cmd

// Modes of the action dialog.
namespace mpo_mode {
inline constexpr int Status = 0;
inline constexpr int StatusR = 1;
inline constexpr int Andon = 2;
inline constexpr int TaskClose = 3;
inline constexpr int TaskStart = 4;
inline constexpr int TaskSuspend = 5;
inline constexpr int TaskRestore = 6;
inline constexpr int UserChange = 10;
} // namespace mpo_mode

// The base status classes the status tabs offer (0..6).
inline constexpr int kMpoBaseStatuses = 7;
// Reason buttons of one base status.
inline constexpr int kMpoReasonButtons = 10;

// User numbers from here up are system users, never sent by a client.
inline constexpr int32_t kMpoSystemUsers = 30000;

// The user a command of this client carries: the logged-in user, 0 when nobody is logged in
// or the session is a system user's.
int32_t MPO_ActingUser();

// The machine's model record number, 0 when the machine or its model is outside the tables.
int MPO_ModelOf(int nrsv);

// The panel's tabs for a machine and a user permission.
struct TMPO_Tabs {
    bool status = false;  // slot 1
    bool statusR = false; // slot 1 as the extended-reason tab
    bool order = false;   // slot 3
    bool andon = false;   // slot 4
    bool market = false;  // slot 5

    // Side-button codes in tab order: "ST", "OP", "TSK", "AN", "MT" for the tabs that exist.
    std::vector<QString> ButtonCodes() const;
    // Framework slots in tab order (1..5).
    std::vector<int> Slots() const;
};
TMPO_Tabs MPO_HostTabs(int nrsv, bool statusPermission);

// Whether the strip "Nie jesteś operatorem tej maszyny" shows.
bool MPO_NotOperatorStrip(int nrsv, int32_t loggedUser);

// The command the action dialog sends on confirmation; none for modes without one (7, 8, 9,
// above 10). loggedUser is the logged-in user, 0 when none.
std::optional<TMPO_Command> MPO_ActionCommand(int nrsv, int mode, int32_t nr, int32_t loggedUser,
                                              const QString& note);

// A comment of at least two characters is needed: statuses 4 and 5 (for reasons: their base
// status) on a model that asks for comments.
bool MPO_CommentRequired(int nrsv, int mode, int32_t nr);
// The text is too short for a required comment (UTF-16 units, line breaks included).
bool MPO_CommentTooShort(const QString& text);

// The question of the action dialog (HTML; names from data escaped). crr is the current status
// class (mode 0) or reason slot (mode 1).
QString MPO_ActionQuestion(int nrsv, int mode, int32_t nr, int32_t crr, const QString& ntask);

// Reason slots (0..24) of the machine's model with base status b, in slot order, at most ten.
std::vector<int> MPO_ReasonSlots(int nrsv, int base);

// The comment dialogs' commands.
// Free comment with a topic: sent only when longer than three characters.
std::optional<TMPO_Command> MPO_FreeComment(int nrsv, int topic, const QString& text);
// Comment dialog mode 0 event comment (longer than three characters), 1 checkpoint, 2 readiness
// confirmation of order ev_id, 3 tool removal; other modes send nothing.
std::optional<TMPO_Command> MPO_CommentComment(int nrsv, int mode, int32_t ev_id, bool important,
                                               const QString& text);

// The machine's andon call kind to show (1..5), 0 when none or outside.
int MPO_AndonKind(int nrsv);
// A status class bounded to the base classes 0..6; -1 outside.
int MPO_BaseStatus(int nr);

// ---- the working tabs and their dialogs

// The permissions the working tabs ask (without a warning).
struct TMPO_Perms {
    bool asop = false, asur = false, assetup = false;
    bool braki = false, kbraki = false;
    bool andon = false, randon = false, market = false;
    bool task = false, oktask = false;
    bool ptaskz = false, ptaskc = false, ptaskk = false, ptaskg = false;

    // Every permission of the logged-in user; none when nobody is logged in.
    static TMPO_Perms Current();
};

// A button's state: shown and usable.
struct TMPO_Btn {
    bool visible = true;
    bool enabled = false;
    bool operator==(const TMPO_Btn&) const = default;
};

// The machine tab: people, quantities and their corrections.
struct TMPO_MaszynaState {
    QString html_op, html_ur, html_setup; // names escaped
    bool panel_operator = false, panel_ur = false, panel_setup = false;
    TMPO_Btn op_on, op_off, inny, ur_on, ur_off, s_on, s_off;
    TMPO_Btn braki, odpad, kb, mprodukt, mprodukt_korekta, ex;
};
TMPO_MaszynaState MPO_MaszynaState(int nrsv, int32_t loggedUser, const TMPO_Perms& p);

// Scrap entered by hand: command 35 with p1 1; nothing for 0.
std::optional<TMPO_Command> MPO_ScrapCommand(int nrsv, int32_t qty);
// Manual product: command 40 with the quantity in p4; nothing for 0.
std::optional<TMPO_Command> MPO_ManualProductCommand(int nrsv, int32_t qty);
// A fast comment chosen on the machine tab: command 0 with its topic; nothing when none chosen.
std::optional<TMPO_Command> MPO_FastCommentCommand(int nrsv, const QString& text, int32_t topic);

// The andon tab.
struct TMPO_AndonState {
    bool only_inputs = false;
    std::array<TMPO_Btn, 6> btn{}; // 0..4 the calls 1..5, 5 the cancel
    QString u1_name, u2_name;
    bool call = false;              // a call is running
    int kind = 0;                   // its kind when one of 1..5, else 0
    std::array<QString, 4> lines{}; // the call's texts, plain
    bool long_call = false;         // running longer than 30 minutes
};
TMPO_AndonState MPO_AndonState(int nrsv, const TMPO_Perms& p);

// One row of the market tab (component r = row).
struct TMPO_MarketRow {
    bool named = false;
    QString name;
    int32_t start = 0, alarm = 0, count = 0;
    uint32_t color = 0xFFFFFF; // TColor of the count cell
};
// Rows 1..10 (element 0 unused).
std::array<TMPO_MarketRow, 11> MPO_MarketRows(int nrsv);
// "+start" of component r: command 100; nothing for an unnamed or outside row.
std::optional<TMPO_Command> MPO_MarketAddCommand(int nrsv, int r);
// "SET" of component r with the calculator's answer: command 101; nothing below 0.
std::optional<TMPO_Command> MPO_MarketSetCommand(int nrsv, int r, int32_t value);

// The order tab.
struct TMPO_ZlecenieState {
    bool panel_b = false; // everything but "Kasuj"
    QString html;         // the order's description as the task class built it (escaped)
    TMPO_Btn ki, menager, nz, nze, fp;
    bool panel_zp = false;
    std::array<TMPO_Btn, 4> params{}; // target, cycle time, multiplicity, gram weight
    TMPO_Btn suspend, resume;
    bool panel_tool = false;
    QString tool, tool_r;
    TMPO_Btn tool_off;
};
TMPO_ZlecenieState MPO_ZlecenieState(int nrsv, const TMPO_Perms& p, bool pinfo);

// Defect dialog: mode 0 command 35 (p2 the quantity), mode 1 command 36 (p2 the row, p3 the
// code, p4 the quantity); nothing for 0 or another mode.
std::optional<TMPO_Command> MPO_DefectCommand(int nrsv, int mode, int32_t bdid, int32_t ccode,
                                              int32_t qty, const QString& memo);
// Classification: one command per row with a quantity (code, quantity), then the total; none
// when the total is 0.
std::vector<TMPO_Command> MPO_ClassifyCommands(int nrsv, int mode, int32_t bdid,
                                               const std::vector<std::pair<int32_t, int32_t>>& rows,
                                               const QString& memo);
// Grams to pieces, halves to even; none without a gram weight (0 or less).
std::optional<int32_t> MPO_GramsToPieces(double grams, double gram);
// Produced-count correction of a production row: command 41; nothing for 0.
std::optional<TMPO_Command> MPO_ProductCorrectionCommand(int nrsv, int32_t rowId, int32_t value);

// Order parameter nr (0 target, 1 cycle time, 2 multiplicity, 3 gram weight): command 22 with
// the value as a float in p4; nothing for another nr.
std::optional<TMPO_Command> MPO_TaskParamsCommand(int nrsv, int nr, double value,
                                                  const QString& memo);
// Counter reset of a pseudo-order: command 28.
TMPO_Command MPO_SubTaskCommand(int nrsv, double krotnosc, double occ, const QString& memo);
// Start of the manual order stored as waiting order id: command 20; nothing for id 0.
std::optional<TMPO_Command> MPO_TaskManualCommand(int nrsv, int32_t id);
// The machines 1..500 of nrsv's model, as "1,4,9" (empty when none or no model).
QString MPO_SiblingList(int nrsv);

// The wait after a send: while it runs, the window's own buttons are ignored. Runs on the
// process clock, so tests move it by hand.
class TMPO_Wait {
public:
    void Start(int ms);
    bool Busy() const;
    void Clear() { until_ = 0; }

private:
    int64_t until_ = 0;
};
