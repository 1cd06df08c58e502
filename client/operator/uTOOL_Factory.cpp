/*
 * Sends requests for tool windows to the TToolWindows object held in windows_ and decides what
 * log-in and editing right go with each. The catalogues, the groups and TexSet begin with the
 * timed log-in and restart its count-down after the window call; the pickers, the group view and
 * the report open without it. GetToolById opens no window and reads the database itself. Until
 * InstallWindows replaces them, the default windows write the call to the facade log and answer
 * false or 0, so callers see nothing picked.
 */
#include "uTOOL_Factory.h"

#include "uMES_FacadeLog.h"

#include "thbx_usr.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"

TToolFactory ToolFactory;

namespace {

void Record(const char* entry, const QList<int32_t>& args = {}) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TToolFactory.") + QLatin1String(entry), args);
}

// Without a user object the answer is false, so an entry that needs the log-in ends before any
// window opens.
bool Login() {
    return HBX.USR && HBX.USR->logowanie_z_timerem();
}

void LoginRestart() {
    if (HBX.USR)
        HBX.USR->logowanie_z_timerem_restart();
}

bool CanEdit(bool warn) {
    return HBX.USR && HBX.USR->PTU(QStringLiteral("setorder"), warn);
}

} // namespace

// ---- windows not installed

bool TToolWindows::ToolCatalogue(bool, int32_t get_find, bool picker) {
    // Two facade methods, kartoteka and kartoteka_get, end in this one call, so picker decides
    // which name is logged.
    if (picker)
        Record("kartoteka_get", {get_find});
    else
        Record("kartoteka");
    return false;
}

bool TToolWindows::ToolPicker() {
    Record("get_tool");
    return false;
}

int32_t TToolWindows::ToolexCatalogue(bool, int32_t, bool picker) {
    Record(picker ? "get_tool_ex" : "kartoteka_ex");
    return 0;
}

int32_t TToolWindows::Groups(bool, bool picker) {
    Record("Grupy_ex", {picker ? 1 : 0});
    return 0;
}

void TToolWindows::GroupView(int32_t group_id) {
    Record("Grupy_ex_view", {group_id});
}

void TToolWindows::ToolexSets() {
    Record("TexSet");
}

void TToolWindows::ToolexReport(int32_t tool_id, const QString&) {
    Record("tool_ex_raport", {tool_id});
}

// ---- facade

TToolFactory::TToolFactory() : windows_(std::make_unique<TToolWindows>()) {}

TToolFactory::~TToolFactory() = default;

void TToolFactory::InstallWindows(std::unique_ptr<TToolWindows> w) {
    // A null w puts the recording defaults back. windows_ is therefore never null, and the entries
    // below use it unchecked.
    windows_ = w ? std::move(w) : std::make_unique<TToolWindows>();
}

bool TToolFactory::GetToolById(int32_t tool_id) {
    // Emptied before the first test, so a failed look-up cannot leave the previous tool's texts
    // behind. The other fields of retData stay as they were.
    retData.nazwa.clear();
    retData.tool_name.clear();
    if (!HBX.DB || !HBX.DB->BaseDataBase)
        return false;
    TpFIBTransaction tr(HBX.DB->BaseDataBase);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    const TFIBError e =
        FIB_Execute(&q, {QStringLiteral("select id, name,symbol from tools where id=:id"), {tool_id}});
    if (!e.IsEmpty() || q.RecordCount() == 0)
        return false;
    q.First();
    retData.nazwa = q.FieldByName(QStringLiteral("SYMBOL")).AsString();
    retData.tool_name = q.FieldByName(QStringLiteral("NAME")).AsString();
    return true;
}

bool TToolFactory::get_tool(int) {
    return windows_->ToolPicker();
}

int32_t TToolFactory::get_tool_ex(int) {
    // No log-in is asked for; a missing right does not stop the picker, it just reaches the window
    // as false.
    return windows_->ToolexCatalogue(CanEdit(false), 0, true);
}

int32_t TToolFactory::Grupy_ex(bool picker_mode) {
    if (!Login())
        return 0;
    // The right is asked after the log-in, so it is the answer for the user who has just logged
    // in.
    const int32_t r = windows_->Groups(CanEdit(false), picker_mode);
    LoginRestart();
    return r;
}

int32_t TToolFactory::Grupy_ex_view(int32_t group_id) {
    windows_->GroupView(group_id);
    return 0;
}

void TToolFactory::kartoteka() {
    if (!Login())
        return;
    windows_->ToolCatalogue(CanEdit(false), 0, false);
    LoginRestart();
}

void TToolFactory::kartoteka_ex() {
    if (!Login())
        return;
    windows_->ToolexCatalogue(CanEdit(false), 0, false);
    LoginRestart();
}

bool TToolFactory::kartoteka_get(int32_t tool_id) {
    return windows_->ToolCatalogue(CanEdit(false), tool_id, true);
}

void TToolFactory::TexSet() {
    if (!Login())
        return;
    // Without the right the warning is shown and the log-in's count-down is left alone.
    if (!CanEdit(true))
        return;
    windows_->ToolexSets();
    LoginRestart();
}

void TToolFactory::tool_ex_raport(int32_t tool_id, const QString& tool_code) {
    windows_->ToolexReport(tool_id, tool_code);
}
