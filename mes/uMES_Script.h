#pragma once
// The one list of the 31 routines the control script reaches the station through: their
// declarations, descriptions and help-list groups, and their registration into a script
// engine with one call handler. What each routine does is the handler's business.

#include "platform/pascal/pascal_script.h"

#include <QtCore/QStringList>
#include <array>

// Routines in registration order; a handler gets index - (first index) as this number.
enum class TScriptApi : int {
    SetKIn,
    GetKin,
    GetSVin,
    GetSVin_flag,
    GetKin_flag,
    GetASin,
    GetPTin,
    GetNrStatus,
    GetNrStatusEx,
    GetStatus_flag,
    SetStatus,
    SetStatusEx,
    GetOrder_flag,
    GetEndOrder_flag,
    GetOperator_flag,
    GetCount,
    GetParams,
    GetState,
    SVReset,
    AddDefect,
    AddDefectT,
    SetDefect,
    GetAndon,
    SetAndon,
    AddComment,
    SetTimer,
    GetTimer,
    GetTimer_flag,
    Console_log,
    Console_num,
    Console_bool,
};
inline constexpr int kScriptApiCount = 31;

struct TScriptApiEntry {
    const char* group; // help-list heading that opens a group; nullptr inside a group
    const char* kind;  // "procedure" / "function"
    const char* declaration;
    const char* description; // UTF-8
};
extern const std::array<TScriptApiEntry, kScriptApiCount> ScriptApiTable;

// The text registered for one routine: kind, a blank, declaration.
QString ScriptApiText(const TScriptApiEntry& e);

// Registers every routine into fs bound to callm. With use_sl it appends the group headings and
// one help line per routine (registered text padded to 60 characters, then the description) to
// sl, which is never cleared here. Returns the index fs gave the first routine, or -1 when fs
// refused one (a name already declared).
int register_script_method(pas::TScript& fs, bool use_sl, QStringList* sl,
                           const pas::THandler& callm);
