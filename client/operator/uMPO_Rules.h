#pragma once
// What the operator panel decides before any window is involved: which tabs a machine gets,
// which station command an action sends, when a comment is required, the question the action
// dialog asks, which extended reasons a base status offers, and how a comment is put into the
// command record. Plain functions over the configuration and the live arrays, main thread.

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <optional>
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
inline constexpr int32_t TaskFP = 23;
inline constexpr int32_t ToolOff = 24;
inline constexpr int32_t TaskSuspend = 26;
inline constexpr int32_t TaskRestore = 27;
inline constexpr int32_t ControlPoint = 29;
inline constexpr int32_t Andon = 30;
inline constexpr int32_t EventComment = 60;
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
