/*
 * Shows a month of status bars for the machines of a group, one row per machine under a common day
 * and hour header. The constructor takes the member list and sizes the charts from it; the first
 * showing, and later each change of month, runs LoadGroupMonth and then PrepareHours, which
 * reveals the charts. Member m of the 1-based list uses data set m - 1 of the shared MPI_Trend_pp,
 * and loading, painting and the cursor all rely on that pairing. Until the first successful load
 * recompute is false, and painting and cursor calls return without touching the data.
 */
#include "uMPI_Trend_GR.h"

#include "hbx_program_face.h"
#include "thbx_htmlabel.h"
#include "thbx_titlebar.h"
#include "thbx_vcl_ui.h"
#include "tmescanvas.h"
#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"
#include "uMPI_Trend_MC.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {
constexpr int kWidth = 3900;
// The header is 3 pixels taller than the chart's top offset, so the chart, created later and thus
// stacked above, covers its lower edge.
constexpr int kHeaderHeight = 90;
constexpr int kChartTop = 87;
// The framework icon of the button that stretches the window over the screen.
constexpr int kStretchPicture = 42;
} // namespace

TMPI_Trend_GR::TMPI_Trend_GR(QWidget* parent) : THBX_ClosingDialog(parent) {
    setObjectName(QStringLiteral("TMPI_Trend_GR"));
    recompute = false;
    resize(1600, 800);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    Panel_title = new QWidget(this);
    Panel_title->setFixedHeight(41);
    root->addWidget(Panel_title);
    Panel_tool = new QWidget(this);
    Panel_tool->setFixedHeight(35);
    Panel_tool->setAutoFillBackground(true);
    auto* tl = new QHBoxLayout(Panel_tool);
    tl->setContentsMargins(4, 2, 4, 2);
    Label1 = new QLabel(Panel_tool);
    QFont f = HBX_Font(THBX_Face::Sans);
    f.setPixelSize(16);
    Label1->setFont(f);
    Panel_ym = new QWidget(Panel_tool);
    Panel_ym->setFixedSize(300, 30);
    XiButton1 = new QPushButton(Panel_tool);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setFixedSize(40, 30);
    THBX_VCLWidgets::XiButtonImgList(XiButton1, kStretchPicture);
    tl->addWidget(Panel_ym);
    tl->addWidget(XiButton1);
    tl->addWidget(Label1, 1);
    root->addWidget(Panel_tool);
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });

    title_bar = new THBX_TitleBar(this, Panel_title, QStringLiteral("-"), ini_key);
    title_bar->use_tray = false;
    title_bar->use_menu = false;
    title_bar->Make();
    title_bar->SetSecondBar(Panel_tool);
    title_bar->SqlConnectMSG();
    rm = new TMesRMDZ(Panel_ym, 0, clSilver);
    rm->onChange = [this] { MonthChanged(); };

    // The member list is taken once; a change of month reloads the same machines.
    MPI_Trend_pp.GroupLoad();
    // Painting turns slots into x with this value and ShowCursor turns x back into a slot with it,
    // so both must see the same one.
    MPI_Trend_pp.deltaX = 150;
    // Fixes the height of the chart, the cursor line and the name column for the window's whole
    // life, which works because the member list does not change.
    const int gh = MPI_Trend_pp.gr_height;

    AdvScrollBox1 = new QScrollArea(this);
    auto* area = new QWidget;
    area->setFixedSize(kWidth, kChartTop + gh);
    Chart1 = new TMPI_TrendChart(area);
    Chart1->setGeometry(0, 0, kWidth, kHeaderHeight);
    ch = new TMPI_TrendChart(area);
    ch->setGeometry(0, kChartTop, kWidth, gh);
    Panel_mark = new QWidget(ch);
    Panel_mark->setGeometry(0, 0, 1, gh);
    Panel_mark->setStyleSheet(QStringLiteral("background: #FF0000;"));
    Panel_mark->hide();
    // The line follows the pointer, so it is under it after each move: it passes the moves on
    // to the chart (a line taking none would swallow every move that keeps the pointer's x).
    Panel_mark->setMouseTracking(true);
    Panel2 = new QWidget(area);
    Panel2->setGeometry(0, 0, 144, gh + 64);
    Image1 = new QLabel(Panel2);
    Image1->setGeometry(0, 0, 144, gh + 64);
    // The name column overlaps the left 144 pixels of both charts and has to stay above them.
    Panel2->raise();
    AdvScrollBox1->setWidget(area);
    AdvScrollBox1->horizontalScrollBar()->setSingleStep(32);
    connect(AdvScrollBox1->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { AdvScrollBox1HScrollEnd(); });
    root->addWidget(AdvScrollBox1, 1);
    // Hidden until a month has been loaded; PrepareHours shows them.
    Chart1->hide();
    ch->hide();

    Panel1 = new QWidget(this);
    Panel1->setFixedHeight(130);
    auto* bl = new QHBoxLayout(Panel1);
    HTMLabel2 = new THBX_HTMLabel(Panel1);
    HTMLabel2->setFixedWidth(360);
    Image2 = new QLabel(Panel1);
    Image2->setFixedSize(171, 109);
    HTMLabel1 = new THBX_HTMLabel(Panel1);
    bl->addWidget(HTMLabel2);
    bl->addWidget(Image2, 0, Qt::AlignTop);
    bl->addWidget(HTMLabel1, 1);
    root->addWidget(Panel1);

    Chart1->onPaint = [this](QPainter& p) {
        TMesCanvas cv(p);
        Chart1AfterDraw(cv);
    };
    ch->onPaint = [this](QPainter& p) {
        TMesCanvas cv(p);
        chAfterDraw(cv);
    };
}

void TMPI_Trend_GR::Show(int grupa) {
    TMPI_Trend_GR w;
    w.grupa_nr = grupa;
    MPI_TrendRunModal(w);
}

void TMPI_Trend_GR::showEvent(QShowEvent* e) {
    THBX_ClosingDialog::showEvent(e);
    FormActivate();
}

void TMPI_Trend_GR::ClosingWork() {
    FormClose();
}

// Returns true only when the month was loaded. After a failed read the charts stay hidden, while
// the title and the names are already in place.
bool TMPI_Trend_GR::FormActivate() {
    if (!title_bar->AfterActive())
        return false;
    const int g = SVGrupa.nr;
    // A group number outside the table gives an empty name instead of an index out of range.
    const QString name = g >= 1 && g <= kMaxGroupSlots ? cfg_grupa[size_t(g)].nazwa : QString();
    const QString t = QStringLiteral("Miesięczna oś czasu dla ") + name;
    title_bar->Caption(t);
    setWindowTitle(t);
    DrawRowLabels();
    if (!LoadGroupMonth())
        return false;
    PrepareHours();
    return true;
}

void TMPI_Trend_GR::FormClose() {
    title_bar->BeforeClose();
}

void TMPI_Trend_GR::DrawRowLabels() {
    QImage img = TMesCanvas::NewImage(Image1->width(), Image1->height());
    {
        // The inner block ends the painter before the image is turned into a pixmap.
        QPainter p(&img);
        TMesCanvas cv(p);
        cv.N_reset(false);
        cv.N_Transparent(true);
        cv.N_TextOut(5, 20, 9, QStringLiteral("dzień"), clBlack);
        cv.N_TextOut(5, 45, 9, QStringLiteral("zmiana"), clBlack);
        cv.N_TextOut(5, 70, 9, QStringLiteral("no. data!"), clBlack);
        // Rows are 30 pixels apart here, in chAfterDraw and in ShowCursor, and the three must
        // agree. Member 3 has its name at 107 + 60 = 167, and its bar starts at 87 + 10 + 60 = 157
        // in the same area.
        for (int m = 1; m <= MPI_Trend_pp.gcount; ++m)
            cv.N_TextOut(5, 107 + 30 * (m - 1), 9, MPI_Trend_pp.ga[size_t(m)].name, clBlack);
    }
    Image1->setPixmap(QPixmap::fromImage(img));
}

// Reads the members one after another and stops at the first error, so the sets of the remaining
// members are not reloaded. Both callers therefore show the charts only after a true result.
bool TMPI_Trend_GR::LoadGroupMonth() {
    // An x of 1 lies left of the hours, so this hides the line and resets the texts; before the
    // first load it does nothing.
    ShowCursor(1, 1);
    // The month must not change while the members are being read, as each read takes year and
    // month from the selector anew.
    Panel_ym->setEnabled(false);
    title_bar->SQLGetDataMSG();
    TFIBError e;
    {
        // The members' months read one moment, the statement kept prepared; the warning
        // waits until that reading has ended.
        const TFIBReportRead read;
        for (int m = 1; m <= MPI_Trend_pp.gcount; ++m) {
            Label1->setText(QStringLiteral("Get SV:") +
                            QString::number(MPI_Trend_pp.ga[size_t(m)].nrsv));
            e = MPI_Trend_pp.GetData(m - 1, MPI_Trend_pp.ga[size_t(m)].nrsv, rm->year, rm->mc);
            if (!e.IsEmpty())
                break;
            // Runs for every slot once the member's data is in, before anything can paint it.
            for (int i = 1; i <= kMTrendHours; ++i)
                MPI_Trend_pp.CalculateWS(m - 1, i);
        }
    }
    const bool ok = e.IsEmpty();
    if (!ok && HBX.D)
        HBX.D->MSG_Warning(e.text, 5);
    Label1->clear();
    title_bar->SQLHideMSG();
    Panel_ym->setEnabled(true);
    return ok;
}

// Gives the hours their start and stop times, in data set 0 alone, since the times are the same
// for every member.
void TMPI_Trend_GR::PrepareHours() {
    TTrendSet& s = MPI_Trend_pp.td[0];
    for (int i = 1; i <= kMTrendHours; ++i) {
        s[size_t(i)].cstart = MPI_TrendHourStart(rm->year, rm->mc, i);
        s[size_t(i)].cstop = s[size_t(i)].cstart + kMTrendHourStop;
    }
    // Lets painting and the cursor through from now on. MonthChanged does not clear it again but
    // hides the charts.
    recompute = true;
    ch->onMove = [this](int x, int y) { ShowCursor(x, y); };
    Chart1->show();
    ch->show();
    Chart1->update();
    ch->update();
}

// Hiding the charts first keeps them from painting sets that are half replaced; after a failed
// read they remain hidden until another month loads.
void TMPI_Trend_GR::MonthChanged() {
    Chart1->hide();
    ch->hide();
    if (LoadGroupMonth())
        PrepareHours();
}

void TMPI_Trend_GR::Chart1AfterDraw(TMesCanvas& cv) {
    cv.N_reset(false);
    if (!recompute)
        return;
    const int days = myTime.Dni_w_miesiacu(rm->mc, rm->year);
    int i = 0;
    for (int d = 0; d < days; ++d) {
        // The day index counts from 0 and the slots from 1, so the third day, d = 2, starts at
        // slot 49.
        MPI_Trend_pp.DrawHeaderDZ(cv, d, d * 24 + 1);
        for (int h = 0; h < 24; ++h) {
            ++i;
            MPI_Trend_pp.DrawNoData(cv, MPI_TrendSlotX(i, MPI_Trend_pp.deltaX), i, rm->year, rm->mc,
                                    62);
        }
    }
}

void TMPI_Trend_GR::chAfterDraw(TMesCanvas& cv) {
    cv.N_reset(false);
    if (!recompute)
        return;
    const int days = myTime.Dni_w_miesiacu(rm->mc, rm->year);
    // Walks only the hours the month really has: 30 days end at slot 720.
    for (int i = 1; i <= days * 24; ++i) {
        const int x = MPI_TrendSlotX(i, MPI_Trend_pp.deltaX);
        for (int m = 1; m <= MPI_Trend_pp.gcount; ++m)
            MPI_Trend_pp.DrawSB(cv, x, i, m - 1, 10 + 30 * (m - 1));
    }
}

// Finds hour and machine under the pointer. Beside the hours the line is hidden; beneath the last
// machine it stays, but the texts fall back to "--".
void TMPI_Trend_GR::ShowCursor(int x, int y) {
    if (!recompute)
        return;
    const int i = MPI_TrendSlotAt(x, MPI_Trend_pp.deltaX);
    if (i >= 1 && i <= kMTrendHours && x > 10) {
        Panel_mark->move(x, 0);
        Panel_mark->show();
        // Inverts the row positions of chAfterDraw: y = 75 gives 65 / 30 = 2, the third machine,
        // with data set 2 and list entry 3. The division truncates toward zero, so the 10 pixels
        // above the first bar count as row 0.
        const int r = (y - 10) / 30;
        if (r >= 0 && r < MPI_Trend_pp.gcount) {
            HTMLabel2->SetHTML(QStringLiteral("<b>") +
                               MPI_TrendEsc(MPI_Trend_pp.ga[size_t(r + 1)].name) +
                               QStringLiteral("</b><br><br>") + MPI_Trend_pp.cursor_time_html(i));
            QImage pic = TMesCanvas::NewImage(Image2->width(), Image2->height());
            MPI_Trend_pp.DrawStatus(r, i, pic);
            Image2->setPixmap(QPixmap::fromImage(pic));
            HTMLabel1->SetHTML(
                MPI_Trend_pp.cursor_data_html(r, MPI_Trend_pp.ga[size_t(r + 1)].nrsv, false, i));
            // Leaves before the reset below, which would overwrite the texts just set.
            return;
        }
    } else {
        Panel_mark->hide();
    }
    HTMLabel2->SetHTML(QStringLiteral("--"));
    HTMLabel1->SetHTML(QStringLiteral("--"));
}

void TMPI_Trend_GR::AdvScrollBox1HScrollEnd() {
    // The name column stays at the left edge of the visible area.
    Panel2->move(AdvScrollBox1->horizontalScrollBar()->value(), 0);
}

// Changes only the horizontal place and the width; the scroll area takes up the gained space
// through the layout.
void TMPI_Trend_GR::XiButton1Click() {
    const QScreen* s = screen();
    const int w = s ? s->availableGeometry().width() : width();
    move(1, y());
    resize(w - 4, height());
}
