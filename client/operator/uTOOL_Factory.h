#pragma once
// The tool facade as the order dialogs reach it. The tool catalogue is not part of this
// program yet: get_tool records its call in the facade log (uMES_FacadeLog.h) and answers that
// nothing was chosen, unless a test put a pick in place. One global instance, ToolFactory.

#include "tmestaskrec.h"

#include <functional>

class TToolFactory {
public:
    // The picked tool (tool_id, tool_name, krotnosc, occ, opt_kr) after get_tool answered true.
    TMesTaskRec retData;
    // Stands in for the catalogue's picker where one is installed (tests).
    std::function<bool(int mode, TMesTaskRec& ret)> picker;

    bool get_tool(int mode);
    // The consumable tools of a group, view only.
    void Grupy_ex_view(int32_t group_id);
    // Recording entries until the tool windows exist.
    void kartoteka();
    bool kartoteka_get(int32_t tool_id);
    // The consumable-tool group picker: the group chosen, 0 for none.
    int32_t Grupy_ex(bool picker_mode);
};

extern TToolFactory ToolFactory;
