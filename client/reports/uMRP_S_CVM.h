#pragma once
// The monthly cavity report: for each day of a chosen month (or each month of a chosen year
// with "Tylko rok") the product made, the optimum product and the cavity ratio CV (product as
// a percentage of the optimum), as a bar chart and a grid. Machine mode (0) takes each
// bucket's figures from its own simple report engine, tool mode (1) from the tool's work
// rows through TOOLS_D. The buckets run one at a time under a run guard that lets the
// window's messages run between them: a change of the month or of the switch during a run
// runs the report once more when it ends, a close stops it at the next bucket. The chart and
// the grid are also kept as a band report in frxReport1 (the printout of the window).

#include "uHBXC_DSA.h"
#include "uMRP_D_Base.h"
#include "uMRP_S_Frame.h"

#include <QtGui/QImage>
#include <array>
#include <cstdint>

class QCheckBox;
class QPainter;
class THBX_StringGrid;
class TMesRMDZ;

class TMRP_S_CVM : public TMRP_S_Frame {
public:
    static constexpr int kChartTop = 30;
    static constexpr int kChartHeight = 180;
    static constexpr int kBase = kChartTop + kChartHeight; // the bars' base line
    static constexpr int kStep = 35;                       // from one bucket to the next
    static constexpr int kBarWidth = 30;

    TMRP_S_CVM();
    ~TMRP_S_CVM() override;

    uint8_t mode = 0; // 0 machine, 1 tool
    int32_t nrsv = 0; // mode 0
    uint32_t tid = 0; // mode 1
    QWidget* Panel_baza_time = nullptr;
    TMesRMDZ* rmds = nullptr; // year and month
    bool only_year = false;
    QCheckBox* CheckBox1 = nullptr; // "Tylko rok"
    QLabel* Image1 = nullptr;       // shows chart
    QImage chart;
    THBX_StringGrid* sg1 = nullptr;
    THBXC_DSA dsa; // slot 1 on the main database (tool mode)
    // Buckets 1..31: CV per cent; product in 1..31 and the optimum product in 33..63.
    std::array<float, 32> ch_prc{};
    std::array<double, 64> ch_pp{};
    int buckets = 0;   // of the last run
    QString lastError; // the last failed read of a run, empty when none

    void SetField(const QString& name, const QVariant& value) override;
    // Runs the report under the guard (a call during a run marks it for one more run).
    void CreateReport() override;
    // The selector's change and the switch's click.
    void RangeChange();
    void CheckBox1Click();
    TMRP_RunGuard& Guard() { return guard_; }
    void done(int r) override;

    // How many buckets a run has: 12 months, else the days of month mc of year y.
    static int BucketCount(bool onlyYear, int y, int mc);
    // The range of bucket n: month n of year y from its first midnight to just past its last
    // day, or day n of month mc of year y.
    static void BucketRange(bool onlyYear, int y, int mc, int n, TDateTime& start, TDateTime& stop);
    // The stop of bucket n for TOOLS_D, which counts the work rows beginning before it: the
    // midnight after the bucket's last day, where the next bucket begins. A row beginning at
    // that midnight belongs to the next bucket only.
    static TDateTime ToolBucketStop(bool onlyYear, int y, int mc, int n);
    // The chart of n buckets with their CV per cent (cv[1..n]) on a white canvas.
    static void DrawChart(QPainter& p, int n, const float* cv);

private:
    void ReadTitle();
    void Run();
    // Bucket n's figures; false when the window was closed meanwhile.
    bool ComputeBucket(int n);
    void ToolBucket(int n, TDateTime start, TDateTime stop);
    void MachineBucket(int n, TDateTime start, TDateTime stop);
    void Printout();
    struct TRunSettings {
        bool onlyYear = false;
        int y = 0, mc = 0;
    };
    TRunSettings run_;
    TMRP_RunGuard guard_{this};
    bool titled_ = false;
};

// Registers the window with the report factory's window registry; takes it out again.
void MRP_InstallCavityReport();
void MRP_UninstallCavityReport();
