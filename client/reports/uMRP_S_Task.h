#pragma once
// The order report: the summary of one production order in the report window frame. Its
// header block with the order's bar code, the start parameters ("p1") by the model's modes,
// the parameters changed during the run ("p2"), the summary rows ("head_data") with the
// duration block, the report pictures, the operators and, on request, the notifications.
// The rows are built by plain functions below so they can be checked without a window.

#include "uMRP_S_Frame.h"

#include "tmestaskrec.h"

#include <QtCore/QString>
#include <cstdint>
#include <set>
#include <vector>

class QCheckBox;
class QPushButton;
struct TCFGModel;

// One label-value row of a report's user data; labels may hold "^L" phrase markers and "$"
// placeholders, as the report resolves them.
struct TMRP_ParRow {
    QString par;
    QString val;
    bool operator==(const TMRP_ParRow&) const = default;
};

// The duration rows of a finished order (status 1): D the seconds between start and stop, S
// the counted status time. Up to 2000 seconds of difference (or a negative one) give the one
// row "czas trwania^L828"; more give D, S and the "!!!" warning row. Other statuses: none.
std::vector<TMRP_ParRow> MRP_TaskDurationRows(uint8_t status, int64_t D, int64_t S);
// The order's start parameters, in their order, each under its model condition; useTarget is
// the machine's derived order-target flag.
std::vector<TMRP_ParRow> MRP_TaskStartParams(const TCFGModel& m, bool useTarget,
                                             const TMesTaskRec& t);
// The parameters whose current value (now) differs from the start value (start).
std::vector<TMRP_ParRow> MRP_TaskChangedParams(const TCFGModel& m, bool useTarget,
                                               const TMesTaskRec& start, const TMesTaskRec& now);
// An event's stored percentage (hundredths of a per cent) as the course report prints it.
QString MRP_EventPercent(int32_t hundredths);
// The order status as the header shows it (phrases 575..577), empty for an unknown status.
QString MRP_TaskStatusText(uint8_t status);

class TMRP_S_Task : public TMRP_S_Frame {
public:
    TMRP_S_Task();
    ~TMRP_S_Task() override;

    uint32_t task_id = 0;
    int32_t nrsv = 0;
    QPushButton* XiButton1 = nullptr;     // refresh
    QPushButton* XiButton2 = nullptr;     // the order course report
    QPushButton* XiButton_aoee = nullptr; // OEE analysis
    QCheckBox* CheckBox1 = nullptr;       // "dodaj powiadomienia"
    std::shared_ptr<vrep::TReport> sub_head, sub_p1, sub_p2;
    std::unique_ptr<TMRP_FRXUData> dane_head, dane_p1, dane_p2;
    std::set<int> head_bold; // the summary rows printed bold

    void SetField(const QString& name, const QVariant& value) override;
    void CreateReport() override;
    void XiButton2Click();
    // The OEE object the analysis sheet gets: the engine's, described for this order.
    TMesOEE AnalysisOEE() const;
    void XiButton_aoeeClick();

private:
    void Layout();
};

// The order course report: every event of one order by event id, with the counters stored
// with it and the status reached in its status-class colour.
class TMRP_S_Task_Step : public TMRP_S_Frame {
public:
    TMRP_S_Task_Step();

    uint32_t tid = 0;

    void SetField(const QString& name, const QVariant& value) override;
    void CreateReport() override;
    // Opens the event data set of the order (slot 2) with its calculated fields.
    void GetEvents();
    void EventsCalcFields(THBXC_RowModel& rows, int row) const;

private:
    void Layout();
};

// Registers the order and product reports and the OEE sheet with the report factory's window
// registry.
void MRP_InstallOrderReports();
// Takes them out again (tests).
void MRP_UninstallOrderReports();
