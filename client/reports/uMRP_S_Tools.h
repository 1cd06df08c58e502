#pragma once
// The tool report: the card of one tool (symbol, name, group, state, bar code, the three
// multiplicities, the description and two photos) and the analysis of its work in a period,
// the selector's or the one since the tool's last inspection: cycles, effective working time,
// arithmetic cycle time, product against the optimum with the loss and the cavity ratio, and
// the number of machines. The work figures come from the database procedure TOOLS_D, which
// the tool overview reads as well. The "CV" button opens the tool's monthly cavity report.

#include "uHBXC_DSA.h"
#include "uMRP_S_Frame.h"

#include "platform/tdatetime.h"

#include <QtCore/QString>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class TMesMultiTimeSelector;
class TpFIBQuery;
struct TFIBError;

// One tool's card as the reports read it.
struct TMRP_ToolCard {
    int32_t id = 0;
    QString symbol, name, id_ean, barcode, note, grupa;
    int32_t state = 0;
    int32_t foto1 = 0, foto2 = 0;
    int32_t inspect = 0; // 1: the tool is subject to inspection
    TDateTime old_inspect = 0;
    double kbase = 0, kopt = 0, kc = 0;
};

// One row of TOOLS_D: a tool's work in a period.
struct TMRP_ToolWork {
    int64_t cx = 0;
    TDateTime ufirst = 0, ulast = 0;
    int64_t tx = 0; // seconds
    double product = 0, producto = 0, ppd = 0;
    int32_t svc = 0;
};

class TMRP_S_Tools : public TMRP_S_Frame {
public:
    TMRP_S_Tools();
    ~TMRP_S_Tools() override;

    uint32_t idt = 0;
    QWidget* Panel_baza_time = nullptr;
    std::unique_ptr<TMesMultiTimeSelector> multiDT;
    THBXC_DSA dsa; // slot 1 on the main database
    TMRP_ToolCard tool;
    QLabel* Image1 = nullptr; // the photos, never shown: the report prints them
    QLabel* Image2 = nullptr;
    QLabel* HTMLabel1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;   // "Raport od ostatniej inspekcji"
    QPushButton* XiButton5 = nullptr; // "CV"
    TMRP_ToolWork work;               // of the last build
    TDateTime period_start = 0, period_stop = 0;
    QString lastError; // the failed read of the last build, empty when none

    void SetField(const QString& name, const QVariant& value) override;
    void LoadTool();
    void CreateReport() override;
    void XiButton5Click();

    // The cards of the tools (with the group's name), read in batches of bound ids; a tool
    // that is not there has no entry.
    static TFIBError ReadCards(TpFIBQuery& q, const std::vector<int32_t>& ids,
                               std::map<int32_t, TMRP_ToolCard>& out);
    // The one row of TOOLS_D for the tool and the period; zeros when it gives none.
    static TFIBError ReadWork(TpFIBQuery& q, TDateTime start, TDateTime stop, int32_t idt,
                              TMRP_ToolWork& w);
    // "Sprawne", "Ograniczone", "Niedostępne", "Zlikwidowane" for states 0..3; empty otherwise.
    static QString StateText(int32_t state);
    // The arithmetic cycle time tx / product by the picture "# ### ##0.00s." (the second point
    // is no decimal point: "20.67s"); empty without time or product.
    static QString CycleTime(const TMRP_ToolWork& w);
    // The period "since the last inspection": from it until the clock's now.
    static void SinceInspection(const TMRP_ToolCard& card, TDateTime& start, TDateTime& stop);

private:
    void Layout();
    bool loaded_ = false;
};

// The date-time selector of the tool reports on a new "Panel_baza_time" among the window's
// buttons, set to the current year; a change rebuilds the report.
std::unique_ptr<TMesMultiTimeSelector> MRP_ToolSelector(TMRP_S_Frame& f, QWidget*& panel);
// The selector's period.
void MRP_SelectorPeriod(const TMesMultiTimeSelector& s, TDateTime& start, TDateTime& stop);

// Registers the tool report and the tool overview with the report windows.
void MRP_InstallToolReports();
void MRP_UninstallToolReports();
