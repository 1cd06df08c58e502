#pragma once
// The full-HD client's meeting board: a modal borderless window that sums up one week of one
// machine group for a production meeting. The user picks the week; the week-board engine
// gathers it (with progress and a stop) and the board shows the week chart per machine or for
// the whole group, the operators, the week's events, the orders and the day grid.

#include "uMRP_BHD_Link.h"

#include "platform/tdatetime.h"

#include <QtWidgets/QDialog>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class QWidget;
class THBX_HTMLabel;
class THBX_TitleBar;
class TMES_EV;
class TMXIMenu;
class TpFIBDatabase;

// The windows the machine report buttons open, each one call; the defaults go to the facades
// (those this program lacks record the call).
struct TMWReports {
    std::function<void(int m)> Trend_MC;                                    // TMPI_Factory.Trend_MC
    std::function<void(bool task, int32_t id, int m)> Board_Raport_RZ_Task; // TMRP_Factory
    std::function<void(int m)> karta_svinfo;   // TMPI_Factory.karta_svinfo
    std::function<void(int m)> cmms_view;      // TMCMMS_Factory.view
    std::function<void(int m)> InspektorCykli; // TMPI_Factory.InspektorCykli
};
TMWReports& MW_Reports();

class TMES_ClientHD_MW : public QDialog {
public:
    // db: the main database of the event list (the program's when null).
    explicit TMES_ClientHD_MW(QWidget* parent = nullptr, TpFIBDatabase* db = nullptr);
    ~TMES_ClientHD_MW() override;

    THBX_TitleBar* title_bar = nullptr;
    std::unique_ptr<IMRP_Board_HD> mrpbhd;
    TDateTime c_dt = 0;
    int32_t gmode = 0;
    std::unique_ptr<TMES_EV> EV;
    std::unique_ptr<TMXIMenu> XIEVMenu;
    int32_t grupa_nr = 0;

    QFrame* Panel_titlebar = nullptr;
    QFrame* Panel1 = nullptr;
    THBX_HTMLabel* HTMLabel_weekrange = nullptr;
    QPushButton* XiButton_cw = nullptr;  // "zmień"
    QPushButton* XiButton_cwm = nullptr; // "<"
    std::array<QPushButton*, 8> XiButton_ds{};
    QFrame* Panel_getdata = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label2 = nullptr;
    QTabWidget* AdvPageControl1 = nullptr;
    QWidget* AdvTabSheet1 = nullptr;
    QWidget* AdvTabSheet2 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QFrame* Panel_wt = nullptr;
    QLabel* Image1 = nullptr;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    QComboBox* gCombobox = nullptr;
    QFrame* Panel_repo = nullptr;
    std::array<QPushButton*, 5> RepoButtons{}; // XiButton1, 2, 4, 5, 3: tags 0..4
    QFrame* Panel8 = nullptr;
    QTableWidget* sg_op = nullptr;
    QFrame* Panel_base_ev = nullptr;
    QWidget* Panel_view_ev = nullptr;
    QLabel* Image_ev = nullptr;
    QPlainTextEdit* AdvMemo1 = nullptr;
    std::array<QPushButton*, 7> XiButton_ev{};
    QCheckBox* CheckBox_ev_all = nullptr;
    QFrame* Panel_task = nullptr;
    QTableWidget* sg_task = nullptr;
    QTableWidget* sg_day = nullptr;
    QFrame* Panel_start = nullptr;
    QPushButton* XiButton6 = nullptr; // "ten tydzień"
    QPushButton* XiButton7 = nullptr; // "wybierz tydzień"
    QPushButton* XiButton8 = nullptr; // "poprzedni tydzień"

    // After grupa_nr is set: title, engine group, day grid, machine selector.
    void BuildForm();
    // The start panel's buttons by tag: 0 previous week, 1 this week, 2 a chosen week.
    void XiButton6Click(int tag);
    // "zmień": a chosen week, loaded when it is another date.
    void XiButton_cwClick();
    // "<": the week before the one shown.
    void XiButton_cwpClick();
    void LoadWeek(TDateTime dt);
    void gComboboxChange();
    void XiButton3Click(int tag);
    void EvFilter(int n);
    void CheckBox_ev_allClick();
    void DayButton(QPushButton* b);
    void DataStep();
    void DataReady();
    void Panel_getdataClick();
    void sg_dayDblClickCell(int row, int col);
    // The report button of an order row (column 17): the order's summary board.
    void sg_taskButtonClick(int row, int col);
    // The machine of selector entry index (0: none, the whole group).
    int MachineOf(int index) const;
    // A load is running.
    bool Loading() const;
    // How many weeks were loaded (one per LoadWeek that ran).
    int loads = 0;

    static void Show(int grupa, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Escape and the frame's close: during a load they are the stop.
    void reject() override;
    // Every way of closing keeps the window's place.
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void DrawChart();
    // The orders grid as high as its rows and its sideways bar.
    void FitTaskGrid();
    bool closing_ = false;
    bool first_ = false;
    std::unique_ptr<QImage> chart_;
};
