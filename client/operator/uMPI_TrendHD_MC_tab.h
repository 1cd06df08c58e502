#pragma once
// The hour table of a full-HD monthly trend ("[TABLE]"): one row per hour of the month with
// cycles, quantity, defects, mean cycle time, the status times, energy, operator and order;
// day buttons that scroll to a day's first hour and the export of every row.

#include "thbx_closingdialog.h"
#include "uHBXC_VDS.h"

#include <QtWidgets/QDialog>
#include <array>

class QPushButton;
class QTableWidget;
class THBX_FrozenCells;
class THBX_TitleBar;
struct TTD;

class TMPI_TrendHD_MC_tab : public THBX_ClosingDialog {
public:
    static constexpr int kCols = 36;
    static constexpr int kRows = 745;

    explicit TMPI_TrendHD_MC_tab(QWidget* parent = nullptr);

    THBX_TitleBar* title_bar = nullptr;
    QString ini_key = QStringLiteral("mtrend_tab");
    THBX_VDSSimple vds;
    QString tcaption;
    QTableWidget* sgt = nullptr;
    THBX_FrozenCells* frozen = nullptr;       // the title row of sgt
    std::array<QPushButton*, 32> XiButton5{}; // day buttons 1..31
    QPushButton* XiButton6 = nullptr;         // "Export"
    QPushButton* XiButton1 = nullptr;

    // Grid row r of the month's hours from data set 0 (year and mc give the current-month
    // colours).
    void Fill(int year, int mc);
    void XiButton5Click(int day);
    // Fills the table from the grid and the hours, then hands it to the exporter.
    void XiButton6Click();
    void XiButton1Click();
    // Every ending, once per showing: the title bar keeps the window's place.
    void FormClose();

protected:
    void showEvent(QShowEvent* e) override;
    void ClosingWork() override;
};
