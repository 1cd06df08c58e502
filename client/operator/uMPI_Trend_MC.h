#pragma once
// The monthly trend of one machine ("Miesięczna oś czasu dla ..."): a month selector, a
// 3750 px chart in a scroll area with the day and shift header, no-data marks, status bars,
// operator and order rows, rows A (status share) and B (cycles or quantity), defects and
// energy, an overview picture of the whole month, a marker following the mouse with the hour's
// time, description and status picture, and the operator or order report on a double click.
// The full-HD, aggregate and energy windows derive from it. Opened modally by Show.

#include "thbx_closingdialog.h"
#include "uMPI_Trend_pp.h"

#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <functional>

class QComboBox;
class QPainter;
class QLabel;
class QPushButton;
class QScrollArea;
class TMesCanvas;
class TMesRMDZ;
class THBX_HTMLabel;
class THBX_TitleBar;

// A chart that paints through the client canvas and reports its mouse.
class TMPI_TrendChart : public QWidget {
public:
    explicit TMPI_TrendChart(QWidget* parent);
    std::function<void(QPainter&)> onPaint;
    std::function<void(int x, int y)> onMove;
    std::function<void()> onDblClick;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// Where the rows of a monthly chart and of its overview picture lie (0: the row is absent).
struct TMPI_TrendLayout {
    QString iniKey = QStringLiteral("mtrend");
    int chartHeight = 460;
    int aTop = 171, aHeight = 79, aBase = 250;
    int bTop = 256, bHeight = 79, bBase = 335;
    int brakiFrame = 340, brakiFill = 341;
    int eTop = 366, eHeight = 79, eBase = 445;
    bool opRows = true;    // operator and order rows on the chart
    bool segTexts = true;  // their names written in the segments
    bool aSelector = true; // selectors of rows A and B shown
    bool bSelector = true;
    bool range = false;
    bool details = true; // the cursor shows the hour's status picture and description
    // overview picture
    int oStatus0 = 2, oStatus1 = 12, oOp = 14, oTask = 24, oA = 35, oB = 55; // oOp 0: no segments
    bool oDefects = true;

    static TMPI_TrendLayout FullHD();
};

// Tells the test hook, then runs the window modally.
void MPI_TrendRunModal(QDialog& w);

class TMPI_Trend_MC : public THBX_ClosingDialog {
public:
    explicit TMPI_Trend_MC(QWidget* parent = nullptr,
                           const TMPI_TrendLayout& lay = TMPI_TrendLayout());
    ~TMPI_Trend_MC() override;

    // Creates the window for machine nrsv, shows it modally and frees it.
    static void Show(int nrsv);

    THBX_TitleBar* title_bar = nullptr;
    QString ini_key = QStringLiteral("mtrend");
    TMesRMDZ* rm = nullptr;
    bool recompute = false;
    int32_t cykli_max = 0;
    int32_t ii_x = 0;
    float produkt_max = 0;
    float kwh_max = 0;
    int32_t cr_operator = 0;
    int32_t cr_task = 0;
    int32_t nrsv = 0;

    QWidget* Panel_title = nullptr;
    QWidget* Panel_tool = nullptr;
    QWidget* Panel_ym = nullptr;
    QPushButton* XiButton1 = nullptr;
    QWidget* Panel2 = nullptr;
    QComboBox* AdvOfficeComboBox1 = nullptr;
    QComboBox* AdvOfficeComboBox2 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TMPI_TrendChart* ch = nullptr;
    QWidget* Panel_mark = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* Panel_img_mark = nullptr;
    QLabel* Image2 = nullptr;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    THBX_HTMLabel* HTMLabel2 = nullptr;

    // The first activation: title, load, calculation; the chart is shown. False when the month
    // could not be read (the chart stays hidden).
    bool FormActivate();
    // Every ending (Esc, the title bar's close) runs it, once per showing.
    void FormClose();
    // The month of rm into data set 0, with the order and operator texts; false on a read
    // error (reported and logged).
    virtual bool LoadMonth();
    void Recalculate();
    virtual void ShowCursor(int x, int y);
    virtual void MonthChanged();
    virtual void Panel_markDblClick();
    void Image1MouseMove(int x);
    void Image1Click();
    void AdvOfficeComboBox1Change();
    void XiButton1Click();
    // The chart and the overview picture, as every repaint draws them.
    void chAfterDraw(TMesCanvas& cv);
    const QImage& Overview() const { return ov_; }
    // The description shown for the hour under the mouse.
    QString CursorText() const;

protected:
    // The pieces the derived windows change.
    virtual QString TitleText() const;
    virtual void FillSelectors();
    virtual void DrawAfterDays(TMesCanvas&) {}
    virtual QString DescriptionOf(int slot) const;
    bool RunLoad(const std::function<bool()>& load);
    void NameLookups();
    void showEvent(QShowEvent* e) override;
    void ClosingWork() override;
    bool eventFilter(QObject* o, QEvent* e) override;

    TMPI_TrendLayout lay_;
    bool hd_ = false; // the full-HD sizes
    QImage ov_;
    QString caption_;

private:
    void Build();
    void BuildLabels();
    void DrawOverviewMark();
};
