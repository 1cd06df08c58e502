/*
 * Implements the window facades by creating a window for each call, setting its inputs, running it
 * modally and reading the result before the window goes out of scope. TOOL_InstallWindows hands
 * one implementation to each factory, which then owns it. All the windows are shown through
 * TOOL_Modal, which passes them on to TaskFactory.
 */
#include "uTOOL_Windows.h"

#include "uMCMMS_Factory.h"
#include "uMCMMS_View.h"
#include "uMCMMS_ZA.h"
#include "uTASK_Factory.h"
#include "uTOOL_EX_FORM.h"
#include "uTOOL_EX_Grupa.h"
#include "uTOOL_EX_Report.h"
#include "uTOOL_EX_SET.h"
#include "uTOOL_FORM.h"
#include "uTOOL_Factory.h"
#include "uTOOL_GET.h"

#include <memory>

namespace {

class TToolWindowsImpl : public TToolWindows {
public:
    bool ToolCatalogue(bool is_login, int32_t get_find, bool picker) override {
        TTOOL_FORM w;
        w.is_login = is_login;
        w.get_find = get_find;
        if (picker)
            w.SetGetMode();
        // The login flag, the search id and the picker mode are set first, so that they are in
        // place when BuildForm runs.
        w.BuildForm();
        TOOL_Modal(&w);
        // Outside picker mode the answer is false, whatever Tag holds.
        return picker && w.Tag == 10;
    }
    bool ToolPicker() override {
        TTOOL_GET w;
        TOOL_Modal(&w);
        return w.Tag == 10;
    }
    int32_t ToolexCatalogue(bool is_login, int32_t get_find, bool picker) override {
        TTOOL_EX_FORM w;
        w.is_login = is_login;
        w.get_find = get_find;
        if (picker)
            w.SetGetMode();
        w.BuildForm();
        TOOL_Modal(&w);
        // The chosen id counts only with Tag 10 in picker mode; otherwise the caller gets 0.
        return picker && w.Tag == 10 ? w.t_id : 0;
    }
    int32_t Groups(bool is_login, bool picker) override {
        TTOOL_EX_Grupa w;
        w.is_login = is_login;
        if (picker)
            w.SetGetMode();
        w.BuildForm();
        TOOL_Modal(&w);
        // Here Tag itself is the result, unlike the catalogues, which compare it with 10.
        return picker ? w.Tag : 0;
    }
    void GroupView(int32_t group_id) override {
        TTOOL_EX_Grupa_View w;
        w.idg = group_id;
        TOOL_Modal(&w);
    }
    void ToolexSets() override {
        TTOOL_EX_SET w;
        TOOL_Modal(&w);
    }
    void ToolexReport(int32_t tool_id, const QString& tool_code) override {
        TTOOL_EX_Report w;
        w.texid = tool_id;
        w.texname = tool_code;
        TOOL_Modal(&w);
    }
};

class TMCMMS_WindowsImpl : public TMCMMS_Windows {
public:
    void View(int nrsv) override {
        TMCMMS_View w;
        w.nrsv = nrsv;
        TOOL_Modal(&w);
    }
    void Report(int nrsv) override {
        TMCMMS_ZA w;
        w.nrsv = nrsv;
        TOOL_Modal(&w);
    }
};

} // namespace

void TOOL_InstallWindows() {
    ToolFactory.InstallWindows(std::make_unique<TToolWindowsImpl>());
    MCMMS_Factory.InstallWindows(std::make_unique<TMCMMS_WindowsImpl>());
}

// The window stays owned by the caller, and the callers here keep it on the stack.
int TOOL_Modal(QWidget* w) {
    return TaskFactory.Modal(w);
}
