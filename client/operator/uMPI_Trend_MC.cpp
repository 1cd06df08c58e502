/*
 * Shows one machine's month as a wide hour-by-hour chart with a one-pixel-per-hour overview
 * beneath it. The constructor builds the widgets, and showing the window runs FormActivate, which
 * loads the month into data set 0 of the shared MPI_Trend_pp, recalculates it and reveals the
 * chart. From then on each repaint draws chart and overview from that set, and each mouse move
 * picks an hour from it. Picking another month repeats the load and the recalculation. Until the
 * first Recalculate sets recompute, both drawing and the cursor do nothing useful. Derived windows
 * change the layout, the load and the texts through virtual methods.
 */
#include "uMPI_Trend_MC.h"

#include "platform/rounding.h"
#include "thbx_htmlabel.h"
#include "thbx_titlebar.h"
#include "thbx_vcl_ui.h"
#include "tmescanvas.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_TUTable.h"
#include "uMGUI.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {

// The picture of the button that stretches the window over the screen.
constexpr int kStretchPicture = 42;

constexpr int kChartWidth = 3750;
constexpr TColor kSegA = MesRGB(197, 245, 254);
constexpr TColor kSegB = MesRGB(196, 196, 255);
constexpr TColor kCycles = MesRGB(181, 230, 29);
constexpr TColor kEnergy = MesRGB(0, 148, 210);
constexpr TColor kLabelBox = MesRGB(223, 224, 206);

// TColor keeps red in its lowest byte, the reverse of the usual #RRGGBB order, so 0x0000FF becomes
// pure red here.
QColor Q(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// One run of equal ids along the month (an operator or an order row).
struct TSegRow {
    int start = 0; // x of the previous close
    int slot = 1;  // slot of the previous close
    // Flips only after a segment with an id, so ids 7, 0, 9 give the first colour, white, then the
    // second.
    bool alt = false;
};

// The name of an operator or an order over its segment's box.
struct TSegName {
    int y;     // the box's top
    int x;     // where the name starts
    int right; // the box's right end
    QString name;
};

// The segments' names, each whole at (start + 8, top + 3) over the boxes: first every name its
// own box holds, then each longer one in the month's order where it runs into no name already
// written (a name with no room there is read in the hour's description under the cursor).
void MPI_TrendSegmentNames(TMesCanvas& cv, const std::vector<TSegName>& names) {
    // Works in two passes, so a short name that fits its box is never pushed out by a long one
    // that comes earlier in the month. The pointers kept in longer point into names, which must
    // stay unchanged until the end.
    constexpr int kGap = 4; // between a name and the next one in its row
    struct TTaken {
        int y, from, to;
    };
    std::vector<TTaken> taken;
    std::vector<const TSegName*> longer;
    cv.N_Transparent(true);
    // Every written name is recorded with its gap, because the second pass tests against all of
    // them, including long names it has just written.
    const auto write = [&](const TSegName& n, int width) {
        cv.N_TextOut(n.x, n.y + 3, 9, n.name, clBlack);
        taken.push_back({n.y, n.x, n.x + width + kGap});
    };
    for (const TSegName& n : names) {
        const int width = cv.TextWidth(9, n.name);
        if (n.x + width < n.right)
            write(n, width);
        else
            longer.push_back(&n);
    }
    for (const TSegName* n : longer) {
        const int width = cv.TextWidth(9, n->name);
        // Two names collide only in the same row and when their ranges overlap. A name at x 100,
        // 50 wide, takes 100 to 154 with its gap, so another may start at 154 but not at 153.
        const bool free = std::none_of(taken.begin(), taken.end(), [&](const TTaken& t) {
            return t.y == n->y && n->x < t.to && t.from < n->x + width + kGap;
        });
        if (free)
            write(*n, width);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

TMPI_TrendChart::TMPI_TrendChart(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt reports moves only while a button is held, and the marker would not
    // follow a plain hover.
    setMouseTracking(true);
    // Qt no longer clears the background before a paint, so the paint handler must cover the whole
    // widget. That is why paintEvent fills it white when no handler is set.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMPI_TrendChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (onPaint)
        onPaint(p);
    else
        p.fillRect(rect(), Qt::white);
}

void TMPI_TrendChart::mouseMoveEvent(QMouseEvent* e) {
    // onMove stays empty until the first Recalculate, so moves before a month is loaded are
    // dropped.
    if (onMove)
        onMove(e->position().toPoint().x(), e->position().toPoint().y());
}

void TMPI_TrendChart::mouseDoubleClickEvent(QMouseEvent*) {
    if (onDblClick)
        onDblClick();
}

// ---------------------------------------------------------------------------------------------

TMPI_TrendLayout TMPI_TrendLayout::FullHD() {
    // Fields not set here keep the defaults of the 460 px layout. A row's base must follow its top
    // and height: row A ends at 171 + 158 - 1 = 328 and row B at 346 + 158 - 1 = 503.
    TMPI_TrendLayout l;
    l.chartHeight = 665;
    l.aTop = 171, l.aHeight = 158, l.aBase = 328;
    l.bTop = 346, l.bHeight = 158, l.bBase = 503;
    l.brakiFrame = 540, l.brakiFill = 541;
    l.eTop = 566, l.eHeight = 79, l.eBase = 645;
    l.range = true;
    l.oStatus0 = 12, l.oStatus1 = 22, l.oOp = 24, l.oTask = 34;
    l.oA = 45, l.oB = 65;
    return l;
}

// lay.range doubles as the switch for the full-HD sizes, held in hd_.
TMPI_Trend_MC::TMPI_Trend_MC(QWidget* parent, const TMPI_TrendLayout& lay)
    : THBX_ClosingDialog(parent), ini_key(lay.iniKey), lay_(lay), hd_(lay.range) {
    // During construction, virtual calls reach this class's own versions. A derived window that
    // overrides FillSelectors must therefore call it again in its own constructor, as the energy
    // window does.
    Build();
}

TMPI_Trend_MC::~TMPI_Trend_MC() = default;

void MPI_TrendRunModal(QDialog& w) {
    // The hook has to run first, because exec does not return until the window is closed.
    if (MPI_TrendReports().beforeModal)
        MPI_TrendReports().beforeModal(&w);
    w.exec();
}

// nrsv is set before the window runs, since the show event already reads it for the title and the
// load. The window lives on the stack and is gone when the modal run ends.
void TMPI_Trend_MC::Show(int nrsv) {
    TMPI_Trend_MC w;
    w.nrsv = nrsv;
    MPI_TrendRunModal(w);
}

// The order matters: panels come before the title bar and month selector placed on them, and the
// combo boxes come before BuildLabels and FillSelectors, which use them without a check.
void TMPI_Trend_MC::Build() {
    setObjectName(QStringLiteral("TMPI_Trend_MC"));
    recompute = false;
    resize(1600, hd_ ? 1000 : 800);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    Panel_title = new QWidget(this);
    Panel_title->setFixedHeight(41);
    root->addWidget(Panel_title);
    Panel_tool = new QWidget(this);
    Panel_tool->setFixedHeight(35);
    Panel_tool->setAutoFillBackground(true);
    root->addWidget(Panel_tool);
    auto* tl = new QHBoxLayout(Panel_tool);
    tl->setContentsMargins(4, 2, 4, 2);
    Panel_ym = new QWidget(Panel_tool);
    Panel_ym->setFixedSize(300, 30);
    tl->addWidget(Panel_ym);
    XiButton1 = new QPushButton(Panel_tool);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setFixedSize(40, 30);
    THBX_VCLWidgets::XiButtonImgList(XiButton1, kStretchPicture);
    tl->addWidget(XiButton1);
    tl->addStretch(1);
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });

    auto* mid = new QWidget(this);
    auto* ml = new QHBoxLayout(mid);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->setSpacing(0);
    Panel2 = new QWidget(mid);
    Panel2->setFixedWidth(hd_ ? 144 : 143);
    Panel2->setFixedHeight(lay_.chartHeight);
    ml->addWidget(Panel2, 0, Qt::AlignTop);
    ScrollBox1 = new QScrollArea(mid);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The extra 20 px leave room for the horizontal scroll bar, so it does not cover the bottom of
    // the chart.
    ScrollBox1->setFixedHeight(lay_.chartHeight + 20);
    // Created without a parent because setWidget hands ownership to the scroll area. It stays
    // hidden until FormActivate has a month to draw.
    ch = new TMPI_TrendChart(nullptr);
    ch->setObjectName(QStringLiteral("ch"));
    ch->setFixedSize(kChartWidth, lay_.chartHeight);
    ScrollBox1->setWidget(ch);
    ch->hide();
    ml->addWidget(ScrollBox1, 1, Qt::AlignTop);
    root->addWidget(mid);
    // As a child of the chart, the line scrolls with it and takes chart coordinates directly.
    Panel_mark = new QWidget(ch);
    Panel_mark->setGeometry(0, 0, 1, lay_.chartHeight);
    Panel_mark->setAutoFillBackground(true);
    Panel_mark->setStyleSheet(QStringLiteral("background: #FF0000;"));
    Panel_mark->hide();
    // A double click usually lands on the line rather than on the chart, so the filter has to
    // catch it there.
    Panel_mark->installEventFilter(this);
    // The line follows the pointer, so it is under it after each move: it passes the moves on
    // to the chart (a line taking none would swallow every move that keeps the pointer's x).
    Panel_mark->setMouseTracking(true);

    Panel1 = new QWidget(this);
    auto* bl = new QHBoxLayout(Panel1);
    bl->setContentsMargins(4, 4, 4, 4);
    // At least 130 high with the pictures; taller when the hour's description needs it.
    bl->addStrut(130 - 8);
    Image1 = new QLabel(Panel1);
    Image1->setFixedSize(760, 109);
    Image1->setCursor(Qt::PointingHandCursor);
    // The click handler uses the x of the last move, so moves must arrive with no button pressed.
    Image1->setMouseTracking(true);
    Image1->installEventFilter(this);
    bl->addWidget(Image1, 0, Qt::AlignTop);
    Panel_img_mark = new QWidget(Image1);
    Panel_img_mark->setGeometry(0, 0, 1, 109);
    Panel_img_mark->setStyleSheet(QStringLiteral("background: #FF0000;"));
    Image2 = new QLabel(Panel1);
    Image2->setFixedSize(171, 109);
    bl->addWidget(Image2, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    HTMLabel2 = new THBX_HTMLabel(Panel1);
    HTMLabel2->SetFitHeight(true);
    HTMLabel1 = new THBX_HTMLabel(Panel1);
    HTMLabel1->SetFitHeight(true);
    texts->addWidget(HTMLabel2);
    texts->addWidget(HTMLabel1);
    texts->setAlignment(Qt::AlignTop);
    bl->addLayout(texts, 1);
    root->addWidget(Panel1);
    root->addStretch(1);

    // Must exist before the first real paint, which opens a painter on it. Its width holds the
    // longest month at one pixel per hour: 31 * 24 = 744 of 760.
    ov_ = TMesCanvas::NewImage(760, 109);

    title_bar = new THBX_TitleBar(this, Panel_title, QStringLiteral("-"), ini_key);
    title_bar->use_tray = false;
    title_bar->use_menu = false;
    title_bar->nr_help = 101;
    title_bar->Make();
    title_bar->SetSecondBar(Panel_tool);
    title_bar->SqlConnectMSG();

    rm = new TMesRMDZ(Panel_ym, 0, clSilver);
    rm->onChange = [this] { MonthChanged(); };
    // The left margin belongs to the shared MPI_Trend_pp, not to this window. Drawing and the
    // search for the hour under the mouse both read it, so they stay aligned.
    MPI_Trend_pp.deltaX = 10;

    AdvOfficeComboBox1 = new QComboBox(Panel2);
    AdvOfficeComboBox2 = new QComboBox(Panel2);
    for (QComboBox* c : {AdvOfficeComboBox1, AdvOfficeComboBox2})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { AdvOfficeComboBox1Change(); });
    BuildLabels();
    FillSelectors();
    HBX.LANG->FormCaptions(this);

    // The lambdas capture this, which is valid because the chart is a descendant of the window and
    // does not outlive it.
    ch->onPaint = [this](QPainter& p) {
        TMesCanvas cv(p);
        chAfterDraw(cv);
    };
    ch->onDblClick = [this] { Panel_markDblClick(); };
}

void TMPI_Trend_MC::BuildLabels() {
    struct Row {
        const char* text;
        int y, h;
    };
    // These positions repeat the ones chAfterDraw passes for the same rows: 62 for no data, 90 for
    // status, 120 and 145 for the segments. ShowCursor tests the last two as well, so a moved row
    // has to change in all three places.
    std::vector<Row> rows = {{"Dzień^L64", 15, 20},
                             {"Zmiana^L26", 38, 20},
                             {"no data^L474", 62, 20},
                             {"Status^L200", 90, 25}};
    if (lay_.opRows) {
        rows.push_back({"Operator^L505", 120, 20});
        rows.push_back({"Zlecenie^L504", 145, 20});
    }
    if (lay_.brakiFrame)
        rows.push_back({"Braki^L315", lay_.brakiFrame, 20});
    if (lay_.eHeight)
        rows.push_back({"kWh^L326", lay_.eTop, lay_.eHeight});
    if (lay_.range)
        rows.push_back({"Zakres", 645, 19});
    const QString box =
        QStringLiteral("background: %1; border: 1px solid #808080;").arg(Q(kLabelBox).name());
    for (const Row& r : rows) {
        auto* l = new QLabel(slangf(QString::fromUtf8(r.text)), Panel2);
        l->setGeometry(2, r.y, Panel2->width() - 4, r.h);
        l->setStyleSheet(box);
    }
    // A row of height 0 gets no box. Its combo box still exists, only hidden, because chAfterDraw
    // reads both selections regardless.
    if (lay_.aHeight) {
        auto* a = new QLabel(Panel2);
        a->setGeometry(2, lay_.aTop, Panel2->width() - 4, lay_.aHeight);
        a->setStyleSheet(box);
        AdvOfficeComboBox1->setParent(Panel2);
        AdvOfficeComboBox1->setGeometry(6, lay_.aTop + 4, Panel2->width() - 12, 24);
        // The box label was created after the combo box and would otherwise cover it.
        AdvOfficeComboBox1->raise();
    }
    AdvOfficeComboBox1->setVisible(lay_.aHeight && lay_.aSelector);
    if (lay_.bHeight) {
        auto* b = new QLabel(Panel2);
        b->setGeometry(2, lay_.bTop, Panel2->width() - 4, lay_.bHeight);
        b->setStyleSheet(box);
        AdvOfficeComboBox2->setGeometry(6, lay_.bTop + 4, Panel2->width() - 12, 24);
        AdvOfficeComboBox2->raise();
    }
    AdvOfficeComboBox2->setVisible(lay_.bHeight && lay_.bSelector);
}

void TMPI_Trend_MC::FillSelectors() {
    // Blocks the change signals while the lists are refilled, so filling does not ask for
    // repaints. The order of the items is a contract with chAfterDraw, which chooses data and
    // colour by index.
    QSignalBlocker b1(AdvOfficeComboBox1), b2(AdvOfficeComboBox2);
    AdvOfficeComboBox1->clear();
    AdvOfficeComboBox1->addItems({slang(216), slang(215), slang(212)});
    AdvOfficeComboBox1->setCurrentIndex(0);
    AdvOfficeComboBox2->clear();
    AdvOfficeComboBox2->addItems({slang(403), slang(291)});
    AdvOfficeComboBox2->setCurrentIndex(0);
}

QString TMPI_Trend_MC::TitleText() const {
    // The number is checked before it indexes the configuration. Outside 1 to kMaxSlots the title
    // simply has no machine name.
    const QString name = nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)].nazwa : QString();
    return slang(631) + QLatin1Char(' ') + name;
}

// By now the object is complete, so the title and load used are those of the derived window.
void TMPI_Trend_MC::showEvent(QShowEvent* e) {
    THBX_ClosingDialog::showEvent(e);
    FormActivate();
}

void TMPI_Trend_MC::ClosingWork() {
    FormClose();
}

bool TMPI_Trend_MC::FormActivate() {
    if (!title_bar->AfterActive())
        return false;
    // The title is set before the load, so it names the machine even when the read fails.
    caption_ = TitleText();
    title_bar->Caption(caption_);
    setWindowTitle(caption_);
    if (!LoadMonth())
        return false;
    // Must come before the chart is shown, since a paint without recompute leaves only an empty
    // canvas.
    Recalculate();
    ch->show();
    return true;
}

void TMPI_Trend_MC::FormClose() {
    title_bar->BeforeClose();
}

// Wraps a load in the selector lock and the progress message, and undoes both whether it succeeds
// or fails. The load therefore reports failure by its result, not by leaving early.
bool TMPI_Trend_MC::RunLoad(const std::function<bool()>& load) {
    // The selector stays off while the month is read, so a second load never starts.
    Panel_ym->setEnabled(false);
    title_bar->SQLGetDataMSG();
    const bool ok = load();
    title_bar->SQLHideMSG();
    Panel_ym->setEnabled(true);
    return ok;
}

bool TMPI_Trend_MC::LoadMonth() {
    return RunLoad([this] {
        const TFIBError e = MPI_Trend_pp.GetData(0, nrsv, rm->year, rm->mc);
        if (!e.IsEmpty()) {
            if (HBX.D)
                HBX.D->MSG_Warning(e.text, 5);
            return false;
        }
        // Names are looked up only after a good read, as the ids come from the set just filled.
        NameLookups();
        return true;
    });
}

// Looks a name up only where the id differs from the hour before and copies it otherwise, so ids
// 7, 7, 0, 7 cost two lookups rather than three. Id 0 gives an empty name without a lookup.
void TMPI_Trend_MC::NameLookups() {
    TTrendSet& s = MPI_Trend_pp.td[0];
    s[0].task_name = s[0].id_task ? MES_DB_TUTable.FindTaskAsString(s[0].id_task, true) : QString();
    s[0].operator_name =
        s[0].id_operator ? MES_DB_TUTable.FindUserAsString(s[0].id_operator) : QString();
    // Slot 0 had to be filled first, because slot 1 may copy from it.
    for (int i = 1; i < kMTrendSlots; ++i) {
        TTD& t = s[size_t(i)];
        const TTD& p = s[size_t(i - 1)];
        if (t.id_task == p.id_task)
            t.task_name = p.task_name;
        else
            t.task_name = t.id_task ? MES_DB_TUTable.FindTaskAsString(t.id_task, true) : QString();
        if (t.id_operator == p.id_operator)
            t.operator_name = p.operator_name;
        else
            t.operator_name =
                t.id_operator ? MES_DB_TUTable.FindUserAsString(t.id_operator) : QString();
    }
}

// Needs a loaded set 0. Setting recompute opens both chAfterDraw and ShowCursor, and nothing in
// this class closes them again.
void TMPI_Trend_MC::Recalculate() {
    const TTrendMax m = MPI_TrendRecalculate(MPI_Trend_pp.td[0], rm->year, rm->mc);
    cykli_max = m.cykli;
    produkt_max = m.produkt;
    kwh_max = m.kwh;
    recompute = true;
    ch->onMove = [this](int x, int y) { ShowCursor(x, y); };
    ch->update();
}

// One pass over the month draws both pictures, so the overview is rebuilt with every chart repaint
// and cannot disagree with it.
void TMPI_Trend_MC::chAfterDraw(TMesCanvas& cv) {
    if (!recompute) {
        cv.N_reset(false);
        return;
    }
    const TTrendSet& s = MPI_Trend_pp.td[0];
    const int dx = MPI_Trend_pp.deltaX;
    cv.N_reset(false);
    ov_.fill(Qt::white);
    QPainter op(&ov_);
    TMesCanvas ov(op);
    ov.N_reset(true);
    const int days = myTime.Dni_w_miesiacu(rm->mc, rm->year);
    // An emptied combo box gives -1, which falls through to the same choice as index 0 in both
    // rows.
    const int selA = AdvOfficeComboBox1->currentIndex();
    const int selB = AdvOfficeComboBox2->currentIndex();
    // The start lies 5 px before the margin because a box begins at start + 5, which puts the
    // first one exactly at dx.
    TSegRow opRow{dx - 5}, taskRow{dx - 5};
    std::vector<TSegName> names; // written once every box is drawn, whole
    // Called for each hour, but draws only when the next id differs or at slot kMTrendHours. With
    // dx 10, a first segment closing at x 20 has start 5 and width 20 - 5 + 1 = 16, covering 10 to
    // 25. The next box begins at 25, so neighbours share a border.
    auto segment = [&](TSegRow& r, int i, int x, int idNow, int idNext, const QString& name, int y,
                       int oy) {
        if (idNow == idNext && i != kMTrendHours)
            return;
        const int w = i == kMTrendHours ? x - r.start + 5 : x - r.start + 1;
        TColor fill = clWhite;
        if (idNow != 0) {
            fill = r.alt ? kSegB : kSegA;
            r.alt = !r.alt;
        }
        if (lay_.opRows) {
            cv.N_FillRect(r.start + 5, y, w, 20, fill, clGray, 1);
            if (idNow != 0 && lay_.segTexts && !name.isEmpty())
                names.push_back({y, r.start + 8, r.start + 5 + w, name});
        }
        // oOp decides for both overview rows, the order row included.
        if (lay_.oOp)
            ov.N_FillRect(r.slot, oy, i - r.slot + 2, 8, fill, clGray, 1);
        // Both marks advance even when nothing was drawn, or the next segment would begin too
        // early.
        r.start = x;
        r.slot = i;
    };
    int i = 0;
    // i runs on through the days from 1, as slot 0 is not an hour of the chart: the first hour of
    // the second day is slot 25, matching d * 24 + 1 in the header call.
    for (int d = 0; d < days; ++d) {
        MPI_Trend_pp.DrawHeaderDZ(cv, d, d * 24 + 1);
        for (int h = 0; h < 24; ++h) {
            ++i;
            const int x = dx + d * kMTrendDayPx + h * kMTrendHourPx;
            const TTD& t = s[size_t(i)];
            const TTD& n = s[size_t(i + 1)];
            MPI_Trend_pp.DrawNoData(cv, x, i, rm->year, rm->mc, 62);
            MPI_Trend_pp.DrawSB(cv, x, i, 0, 90);
            // In the overview the slot number is itself the x position.
            ov.N_VLine(i, lay_.oStatus0, lay_.oStatus1, t.cl_status, 1);
            segment(opRow, i, x, t.id_operator, n.id_operator, t.operator_name, 120, lay_.oOp);
            segment(taskRow, i, x, t.id_task, n.id_task, t.task_name, 145, lay_.oTask);
            if (lay_.aHeight) {
                // index 0 effective work, 1 failure, 2 changeover
                const int cls = selA == 1 ? 5 : selA == 2 ? 2 : 6;
                const int v = t.stime_b[size_t(cls)];
                const TColor c = selA == 1 ? clRed : selA == 2 ? clBlue : clGreen;
                cv.N_HLine(x, x + 5, lay_.aBase, clSilver, 1);
                cv.N_PercentBarV(x + 1, lay_.aTop, 4, lay_.aHeight, float(v), clWhite, c);
                ov.N_PercentBarV(i, lay_.oA, 1, 15, float(v), clWhite, c);
            }
            if (lay_.bHeight) {
                const int v = selB == 1 ? t.produkt_b : t.cykli_b;
                const TColor c = selB == 1 ? clGreen : kCycles;
                cv.N_HLine(x, x + 5, lay_.bBase, clSilver, 1);
                cv.N_PercentBarV(x + 1, lay_.bTop, 4, lay_.bHeight, float(v), clWhite, c);
                ov.N_PercentBarV(i, lay_.oB, 1, 15, float(v), clWhite, c);
            }
            if (lay_.brakiFrame) {
                cv.SetPen(clSilver, 1);
                cv.SetNoBrush();
                cv.N_rectangle(x, lay_.brakiFrame, 5, 20);
                // Any non-zero count fills the whole frame; the mark shows that there were
                // defects, not how many.
                if (t.braki != 0) {
                    cv.N_FillRect(x + 1, lay_.brakiFill, 4, 19, clRed, clRed, 1);
                    if (lay_.oDefects)
                        ov.N_VLine(i, 74, 78, clRed, 1);
                }
            }
            // Energy is drawn on the chart only and has no row in the overview.
            if (lay_.eHeight) {
                cv.N_HLine(x, x + 5, lay_.eBase, clSilver, 1);
                cv.N_PercentBarV(x + 1, lay_.eTop, 4, lay_.eHeight, float(t.kwg_b), clWhite,
                                 kEnergy);
            }
        }
    }
    MPI_TrendSegmentNames(cv, names);
    // Runs last on the chart, so whatever a derived window adds lies on top of the rows and names.
    DrawAfterDays(cv);
    // The painter must release the image before it is copied into the pixmap.
    op.end();
    Image1->setPixmap(QPixmap::fromImage(ov_));
}

QString TMPI_Trend_MC::DescriptionOf(int slot) const {
    return MPI_Trend_pp.cursor_data_html(0, nrsv, true, slot);
}

QString TMPI_Trend_MC::CursorText() const {
    return HTMLabel1->HTML();
}

// Takes chart coordinates, not those of the visible part. The report ids are cleared first, so
// leaving a row also forgets what a double click would have opened.
void TMPI_Trend_MC::ShowCursor(int x, int y) {
    if (!recompute)
        return;
    cr_operator = 0;
    cr_task = 0;
    const int i = MPI_TrendSlotAt(x, MPI_Trend_pp.deltaX);
    if (i >= 1 && i <= kMTrendHours && x > 10) {
        Panel_mark->move(x, 0);
        Panel_mark->show();
        HTMLabel2->SetHTML(MPI_Trend_pp.cursor_time_html(i));
        const TTD& t = MPI_Trend_pp.td[0][size_t(i)];
        // An hour whose rc is 0 offers no report, even with the pointer inside a row. The limits
        // are exclusive: y 121 to 139 selects the operator, 146 to 169 the order.
        if (t.rc != 0) {
            if (y > 120 && y < 140)
                cr_operator = t.id_operator;
            if (y > 145 && y < 170)
                cr_task = t.id_task;
        }
        Panel_img_mark->move(i, 0);
        if (lay_.details) {
            QImage pic = TMesCanvas::NewImage(Image2->width(), Image2->height());
            MPI_Trend_pp.DrawStatus(0, i, pic);
            Image2->setPixmap(QPixmap::fromImage(pic));
        }
    } else {
        // Only the chart's line disappears; the overview mark and the time text keep the last
        // hour.
        Panel_mark->hide();
    }
    // Slot -1 asks for the description of no hour, so the text does not stay on the previous one.
    if (lay_.details)
        HTMLabel1->SetHTML(DescriptionOf(i >= 1 && i <= kMTrendHours && x > 10 ? i : -1));
}

void TMPI_Trend_MC::MonthChanged() {
    // After a failed read the recalculation and the repaint request are skipped.
    if (LoadMonth())
        Recalculate();
}

// The two rows do not overlap, so ShowCursor sets at most one id and one double click opens at
// most one report.
void TMPI_Trend_MC::Panel_markDblClick() {
    if (cr_operator != 0)
        MPI_TrendReports().raport_operator(cr_operator);
    if (cr_task != 0)
        MPI_TrendReports().raport_zlecenie(cr_task);
}

void TMPI_Trend_MC::Image1MouseMove(int x) {
    ii_x = x;
}

void TMPI_Trend_MC::Image1Click() {
    // Scales an overview x to a chart x: 100 gives 502.63, rounded to 503. The scroll bar limits
    // the value to its own range, while the marker takes it unchanged.
    const int p = plat::Round32(ii_x * 5.026315789473684);
    ScrollBox1->horizontalScrollBar()->setValue(p);
    Panel_mark->move(p, 0);
    // y 0 lies in neither row, so a jump selects no report until the mouse moves over the chart.
    ShowCursor(p, 0);
}

void TMPI_Trend_MC::AdvOfficeComboBox1Change() {
    // Serves both combo boxes. The selection is read while painting, so a repaint is enough and
    // nothing is loaded again.
    ch->update();
}

void TMPI_Trend_MC::XiButton1Click() {
    const QScreen* s = screen();
    const int w = s ? s->availableGeometry().width() : width();
    // Changes only the left edge and the width: on a screen with 1920 px available the window
    // becomes 1916 wide at x 1.
    move(1, y());
    resize(w - 4, height());
}

bool TMPI_Trend_MC::eventFilter(QObject* o, QEvent* e) {
    if (o == Image1) {
        if (e->type() == QEvent::MouseMove)
            Image1MouseMove(static_cast<QMouseEvent*>(e)->position().toPoint().x());
        else if (e->type() == QEvent::MouseButtonPress)
            Image1Click();
    } else if (o == Panel_mark && e->type() == QEvent::MouseButtonDblClick) {
        Panel_markDblClick();
        // Stops the event here. Passed on, it would reach the chart beneath, whose own double
        // click handler would open the report a second time.
        return true;
    }
    return QDialog::eventFilter(o, e);
}
