#pragma once
// The monthly trend of the current group ("Miesięczna oś czasu dla <group>"): one 30 px row of
// status bars per ordinary machine in use, under a day, shift and no-data header, with the
// machine names in a column that stays at the left while the charts scroll, and the hour under
// the mouse described with its status picture.

#include "thbx_closingdialog.h"
#include "uMPI_Trend_pp.h"

#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
class QScrollArea;
class TMesCanvas;
class TMesRMDZ;
class TMPI_TrendChart;
class THBX_HTMLabel;
class THBX_TitleBar;

class TMPI_Trend_GR : public THBX_ClosingDialog {
public:
    explicit TMPI_Trend_GR(QWidget* parent = nullptr);

    // The group trend of the client's current group (the argument is not read).
    static void Show(int grupa);

    THBX_TitleBar* title_bar = nullptr;
    QString ini_key = QStringLiteral("mtrendgr");
    TMesRMDZ* rm = nullptr;
    bool recompute = false;
    int32_t grupa_nr = 0;

    QWidget* Panel_title = nullptr;
    QWidget* Panel_tool = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* Panel_ym = nullptr;
    QPushButton* XiButton1 = nullptr;
    QScrollArea* AdvScrollBox1 = nullptr;
    TMPI_TrendChart* Chart1 = nullptr;
    TMPI_TrendChart* ch = nullptr;
    QWidget* Panel_mark = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* Panel1 = nullptr;
    THBX_HTMLabel* HTMLabel2 = nullptr;
    QLabel* Image2 = nullptr;
    THBX_HTMLabel* HTMLabel1 = nullptr;

    bool FormActivate();
    void FormClose();
    void DrawRowLabels();
    // Every listed machine's month; false on a read error (the charts stay hidden).
    bool LoadGroupMonth();
    void PrepareHours();
    void MonthChanged();
    void ShowCursor(int x, int y);
    void Chart1AfterDraw(TMesCanvas& cv);
    void chAfterDraw(TMesCanvas& cv);
    void AdvScrollBox1HScrollEnd();
    void XiButton1Click();

protected:
    void showEvent(QShowEvent* e) override;
    void ClosingWork() override;
};
