#pragma once
// The tool facade: every window of the tool area (the tool catalogue and its picker, the
// consumable tools, their groups and the disposal report) opens through ToolFactory, so every
// caller gets the same log-in and editing right and reads a picked tool or group from
// retData right after its call. One global instance; main thread only, every entry modal.
//
// The windows live in the tools library above this one, which installs them through
// InstallWindows. Until then an entry records its call in the facade log (uMES_FacadeLog.h).

#include "tmestaskrec.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>

// The windows behind the facade. Each default records "TToolFactory.<entry>" and opens
// nothing; a picker's default answers that nothing was chosen.
class TToolWindows {
public:
    virtual ~TToolWindows() = default;
    // The tool catalogue (get_find located after the first load); as a picker true with the
    // chosen tool in ToolFactory.retData.
    virtual bool ToolCatalogue(bool is_login, int32_t get_find, bool picker);
    // The read-only picker of usable tools: true with the tool in ToolFactory.retData.
    virtual bool ToolPicker();
    // The consumable-tool catalogue; as a picker the chosen tool's id, else 0.
    virtual int32_t ToolexCatalogue(bool is_login, int32_t get_find, bool picker);
    // The groups of consumable tools; as a picker the chosen group's id (its name in
    // ToolFactory.retData.nazwa), else 0.
    virtual int32_t Groups(bool is_login, bool picker);
    virtual void GroupView(int32_t group_id);
    // Which group each machine takes.
    virtual void ToolexSets();
    // The disposal report, filtered on one consumable tool when tool_id is not 0.
    virtual void ToolexReport(int32_t tool_id, const QString& tool_code);
};

class TToolFactory {
public:
    TToolFactory();
    ~TToolFactory();

    // The picked tool or group (nazwa, tool_name, id, tool_id, occ, krotnosc, opt_kr, opt_p,
    // opt_u, gramatura, pakiet).
    TMesTaskRec retData;

    void InstallWindows(std::unique_ptr<TToolWindows> w);

    // The code (nazwa) and name (tool_name) of a tool; both emptied and false when it is not
    // in the catalogue.
    bool GetToolById(int32_t tool_id);
    bool get_tool(int mode);
    int32_t get_tool_ex(int mode);
    int32_t Grupy_ex(bool picker_mode);
    int32_t Grupy_ex_view(int32_t group_id);
    void kartoteka();
    void kartoteka_ex();
    bool kartoteka_get(int32_t tool_id);
    void TexSet();
    void tool_ex_raport(int32_t tool_id, const QString& tool_code);

private:
    std::unique_ptr<TToolWindows> windows_;
};

extern TToolFactory ToolFactory;
