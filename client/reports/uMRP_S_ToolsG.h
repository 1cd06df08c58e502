#pragma once
// The tool overview: one line of work figures per tool of the framework's id list (the tools
// the tool list window showed, at most 1000, in its order) over the selector's period or, with
// "od ost. inspekcji", each tool since its own last inspection; tools not subject to
// inspection are then left out. Report data set "gt".

#include "uHBXC_DSA.h"
#include "uHBXC_VDS.h"
#include "uMRP_S_Frame.h"
#include "uMRP_S_Tools.h"

#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class TMesMultiTimeSelector;

class TMRP_S_ToolsG : public TMRP_S_Frame {
public:
    TMRP_S_ToolsG();
    ~TMRP_S_ToolsG() override;

    QWidget* Panel_baza_time = nullptr;
    std::unique_ptr<TMesMultiTimeSelector> multiDT;
    THBXC_DSA dsa; // slot 1 on the main database
    THBX_VDSSimple vds;
    QCheckBox* CheckBox1 = nullptr;   // "od ost. inspekcji"
    QLabel* Label_progress = nullptr; // "----", then "ID:" of the tool being read
    QString lastError;                // the first failed read of the last build, empty when none

    void CreateReport() override;
    // One report row for the tool (none for a tool left out), from its card read beforehand.
    void AddTool(int32_t id);

    // The ids of the framework's id list the overview reads: its first count ids, at most 1000.
    static std::vector<int32_t> ListedIds();
    // The row formatters: "# ##0" and "# ##0.##", both empty for 0.
    static QString IntCell(double v);
    static QString NumCell(double v);

private:
    void Layout();
    void Fail(const TFIBError& e);
    std::map<int32_t, TMRP_ToolCard> cards_;
};
