#pragma once
// The machine summary report: one machine over the window's own range, its key figures
// ("head_data") with the energy picture beside them, the OEE and status pictures, the
// scrap-class and extended-status pictures by the machine's flags, the operators and the
// notifications with their icons. Every change of the range rebuilds it; the OEE button hands
// the computed figures to the OEE analysis sheet. The simplified report is in
// uMRP_S_Maszyna_Simple.h; both register from MRP_InstallMachineReports.

#include "uMRP_S_Frame.h"
#include "uMRP_S_Task.h"

#include <memory>
#include <set>
#include <vector>

class QPushButton;
class TMesMultiTimeSelector;
class TSVCountersClass;

// The key-figure rows of a machine's summary. simple: plain names and no excess-time rows;
// useOdpad: the machine counts waste. The excess rows appear only when their time is not empty.
std::vector<TMRP_ParRow> MRP_MachineKeyRows(const TSVCountersClass& cc, bool useOdpad, bool simple);
// The indexes of the rows MRP_MachineKeyRows prints bold (product and defects).
std::set<int> MRP_MachineKeyBold(bool simple);

// The title band of the summary reports: header, page, subject, id and range.
vrep::TBand MRP_SummaryTitleBand();
// A column of a summary table: its caption, its field (empty: the notification's icon).
struct TMRP_Col {
    const char* caption;
    const char* field;
    double w;
};
// A table of the summary reports: its header band (with the title when one is given; printed
// again on every page the table runs on when everyPage) and the master band over source, whose
// texts take the lines they need.
void MRP_SummaryTable(vrep::TReport& r, const QString& source, const QString& title,
                      std::initializer_list<TMRP_Col> cols, bool everyPage);
// The two tables of the summary reports: the figures per row of "op" (first names the row,
// opTitle above them when given) and the notifications of "ev" (evUser the field under
// "[user^L506]").
void MRP_SummaryTables(vrep::TReport& r, const QString& opTitle, TMRP_Col first,
                       const char* evUser);

// What both summary windows share: the range selector, the refresh and OEE buttons, the
// closing panel, the key-figure sub-report and the OEE hand-over.
class TMRP_S_MaszynaBase : public TMRP_S_Frame {
public:
    TMRP_S_MaszynaBase(const QString& objectName, bool simple);
    ~TMRP_S_MaszynaBase() override;

    int32_t nrsv = 0;
    bool simple = false;
    QWidget* Panel_baza_time = nullptr;
    std::unique_ptr<TMesMultiTimeSelector> multiDT;
    QPushButton* XiButton1 = nullptr;     // refresh
    QPushButton* XiButton_aoee = nullptr; // OEE analysis
    QWidget* Panel1 = nullptr;            // a double click closes the window
    std::shared_ptr<vrep::TReport> sub_head;
    std::unique_ptr<TMRP_FRXUData> dane_head;
    std::set<int> head_bold;

    void SetField(const QString& name, const QVariant& value) override;
    // The OEE object the analysis sheet gets: the engine's, described for this range.
    TMesOEE AnalysisOEE() const;
    void XiButton_aoeeClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // The request of both reports: the machine, its OEE basis, the window's range, the data.
    void RunRequest();
    // The key-figure rows into head_data; sizes the band that holds them.
    void FillKeyRows(double minHeight);
    // The key-figure band: the sub-report (and the energy picture when withKwh).
    vrep::TBand KeyBand(const QString& childOf, bool withKwh);
    // The OEE and status picture bands after parent; gives the last band's name.
    QString PictureBands(QString parent, std::initializer_list<const char*> pictures);
    // Grows the band of a drawn picture to hold it.
    void FitPictureBand(const char* band);
};

class TMRP_S_Maszyna : public TMRP_S_MaszynaBase {
public:
    TMRP_S_Maszyna();

    void CreateReport() override;

private:
    void Layout();
};

// Registers both summary windows with the report factory's window registry.
void MRP_InstallMachineReports();
// Takes them out again (tests).
void MRP_UninstallMachineReports();
