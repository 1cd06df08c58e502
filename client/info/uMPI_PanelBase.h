#pragma once
// What the two information panel windows of a production machine share: the pages (state,
// cycle, order, events, status, OEE, shift comparison, others) on a stacked page control, the
// range and event-group selectors, the event list with its comments, the 72-hour trend strip,
// the performance chart, the consumable-tool text, machine switching within the group and the
// 300 ms drawing tick. TMPI_Panel1 adds the page tiles and the machine list, TMPI_PanelHD1
// the title bar, the two side menus and the order-card row.

#include "uMPI_Panel_PP.h"
#include "uMPO_Rules.h"

#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QVBoxLayout;
class QWidget;
class THBX_HTMLabel;
class TMES_EV;
class TMPI_PerfChart;
class TMTrendDraw;
class TMXIMenu;

// A button of the panels: object name, caption (phrase markers resolved) and Tag.
QPushButton* MPI_Button(QWidget* parent, const char* name, const QString& caption, int tag = 0,
                        int height = 30);

class TMPI_PanelBase : public QDialog {
public:
    static constexpr int kPages = 8;
    static constexpr int kTickMs = 300;
    // The hourly bars' picture on the state page, as high as the other windows give it.
    static constexpr int kHourBarsHeight = 140;
    // Pages: 0 state, 1 cycle, 2 order, 3 events, 4 status, 5 OEE, 6 summary, 7 others.
    enum Page { kState = 0, kCycle, kOrder, kEvents, kStatus, kOee, kSummary, kOthers };

    TMPI_PanelBase(bool hd, QWidget* parent);
    ~TMPI_PanelBase() override;

    int32_t nrsv = 0; // set by the facade before showing
    bool no_draw = true;
    bool first = false;
    int32_t local_reload_flag = -1;
    int32_t local_reload_flag2 = -1;
    QString ini_key = QStringLiteral("pane_info");
    bool use_sr = false;
    bool use_market = false;
    bool use_c_w = true;
    bool use_task = true;
    bool use_kwh = false;
    bool use_m = false;
    bool sr_view_select = false;
    uint32_t ev_group = 0;
    std::unique_ptr<TMPI_Panel_PP> PIPP;
    TMXIMenu* XIMenu = nullptr;
    TMXIMenu* XIEVMenu = nullptr;
    std::unique_ptr<TMTrendDraw> TREND;
    std::unique_ptr<TMES_EV> mes_ev;

    // The pictures the pages show (what the tests probe).
    QImage bmp_state, bmp_24, bmp_trend, bmp_performance, bmp_cc, bmp_ccr, bmp_act, bmp_task,
        bmp_status, bmp_sr, bmp_oee, bmp_shifts, bmp_andon, bmp_takt, bmp_svinfo;

    QStackedWidget* PC1 = nullptr;
    QLabel* Label_sv = nullptr;
    QLabel* Label_nameA = nullptr;
    QLabel* Label_name = nullptr;
    QLabel* Label_user = nullptr;
    QPushButton* XiButton_ureset = nullptr;
    std::array<QLabel*, kPages> pageHolders{};
    QLabel* Image_d_state = nullptr;
    QLabel* Image_24 = nullptr;
    QLabel* Image_trend = nullptr;
    QLabel* Image_performance = nullptr;
    QLabel* Image_cc = nullptr;
    QLabel* Image_ccr = nullptr;
    QLabel* Image_act = nullptr;
    QLabel* Image_task = nullptr;
    QLabel* Image_big_status = nullptr;
    QLabel* Image_big_sr = nullptr;
    QLabel* Image_big_oee = nullptr;
    QLabel* Image_shifts = nullptr;
    QLabel* Image_andon = nullptr;
    QLabel* Image_takt = nullptr;
    QLabel* Image_svinfo = nullptr;
    THBX_HTMLabel* HTMLabel_cc = nullptr;
    THBX_HTMLabel* HTMLabel_ap = nullptr;
    THBX_HTMLabel* HTMLabel_task_p = nullptr;
    THBX_HTMLabel* HTMLabel_pch = nullptr;
    THBX_HTMLabel* HTMLabel_tex = nullptr;
    QLabel* Label_market = nullptr;
    QTableWidget* sgm = nullptr;
    TMPI_PerfChart* ch1 = nullptr;
    QButtonGroup* AdvOfficeRadioGroup1 = nullptr;
    QComboBox* ComboBox_pareto = nullptr;
    QPushButton* XiButton_srs0 = nullptr;
    QPushButton* XiButton_srs1 = nullptr;
    QPushButton* XiButton_gex = nullptr;
    QPushButton* XiButton_onoff = nullptr;
    QPushButton* XiButton_evreload = nullptr;
    QPushButton* XiButton_evcomment = nullptr;
    QPushButton* XiButton_fh = nullptr;
    QPushButton* XiButton_op = nullptr; // "Operacje"
    QCheckBox* CheckBox_evev = nullptr;
    QCheckBox* CheckBox_evcmt = nullptr;
    QWidget* panel_ev_view = nullptr;
    QPlainTextEdit* AdvMemo1 = nullptr;
    QLabel* Image_ev = nullptr;
    std::array<QPushButton*, 6> rangeButtons{};
    std::array<QPushButton*, 7> evButtons{};
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* WaitTimer = nullptr;
    TMPO_Wait wait;

    int CurrentPage() const { return page_; }
    // Shows page p when the configuration allows it; false when it does not.
    bool SelectPage(int p);
    bool PageAllowed(int p) const;
    // The load sequence of a machine (first activation and every machine change).
    void LoadMachine(int sv);
    // One drawing tick.
    void Timer1Timer();
    // Next (tag 0) or previous (tag 1) production machine of the group; nothing at the ends.
    void NextPrev(int tag);
    void EvReload();
    // The comment on the current event; the list is read again after the wait.
    void CommentEvent();
    void ChartWindowChanged();
    int ChartWindowIndex() const;
    // The chart window choice stored per user, 0..3.
    static int ReadChartWindow();
    static void WriteChartWindow(int v);

    // "sv12  [3,7]" of a machine.
    static QString MachineLabel(int nrsv);
    // The consumable-tool text of a machine and the group its button opens (0 without a group
    // name); groupName reads a group's name from the catalogue.
    static QString ToolexText(int nrsv, const std::function<QString(int32_t)>& groupName,
                              int32_t* groupId);
    static QString ReadToolexGroupName(int32_t id);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    // Enabling of the page choosers after a load; the window's own layout.
    virtual void AfterLoad() = 0;
    virtual void MarkPage(int p) = 0;
    virtual void AfterTick() {}
    virtual void FirstActivation() {}
    // Builds the pages into the layout given.
    void BuildPages(QVBoxLayout* into);
    QWidget* BuildTopBar();
    void Show(QLabel* holder, const QImage& img);
    const bool hd_;
    int page_ = 0;
    int32_t comment_id_ = 0;
    int comment_rounds_ = 0;

private:
    void DrawTrend();
    void ApplyStatusView();
};
