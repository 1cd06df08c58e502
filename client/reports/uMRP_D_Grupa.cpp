/*
 * Queries the members of a machine group over one time range and shows them as a sortable grid and
 * as a printed summary. A range button or a host command sets the range and asks the refresh
 * button for data; CreateReport then loads the members into dgpp, which feeds both the grid and
 * the summary. Printing and exporting the list read the grid's cells back into a table, so they
 * follow the sort and time format on screen. The free functions take the view, data and widgets as
 * arguments and hold no state of their own. The last functions register the view and the group
 * windows by name and remove them again.
 */
#include "uMRP_D_Grupa.h"

#include "platform/rounding.h"
#include "thbx_stringgrid.h"
#include "thbx_vcl_ui.h"
#include "thbxc_preview.h"
#include "tmescanvas.h"
#include "tpreviewcontroller.h"
#include "tsvgrupa.h"
#include "uHBXC_FRX.h"
#include "uHBXC_export.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMCMMS_Factory.h"
#include "uMES_TCP_klient.h"
#include "uMPI_Factory.h"
#include "uMRP_Host_Base.h"
#include "uMRP_S_Frame.h"
#include "uMRP_S_SETUP_Grupa.h"
#include "uMRP_S_SVList.h"
#include "uMRP_S_UR_Grupa.h"
#include "uMRP_Views.h"
#include "uMRP_Windows.h"
#include "uMRP_tool.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtGui/QPainter>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace grcol;

namespace {

// The list's export and print buttons show these framework pictures beside their captions.
constexpr int kExportPicture = 67, kPrintPicture = 44;

// Background of an inactive member's name. The next two mark a percentage of exactly 0 and exactly
// 100.
constexpr QColor kInactive(192, 192, 192);
constexpr QColor kZero(255, 204, 204);
constexpr QColor kFull(193, 255, 193);

// The range of each button, in the button order.
constexpr int kRangeOf[6] = {0, 1, 3, 4, 5, kGdppCustomRange};

// The grid owns the item; the returned pointer serves for colouring it straight away. Such a cell
// carries no number, so a sort on its column would see 0.
QTableWidgetItem* Put(QTableWidget* g, int r, int c, const QString& text, bool right = false) {
    auto* it = new QTableWidgetItem(text);
    if (right)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(r, c, it);
    return it;
}

// Keeps the value itself beside its text. Sorting and export read this value, since as text "10"
// would come before "9".
void PutNumber(QTableWidget* g, int r, int c, double v) {
    auto* it = new QTableWidgetItem(QString::number(v, 'g', 15));
    it->setData(Qt::UserRole, v);
    g->setItem(r, c, it);
}

// The sort of each entry of the sort box: the column and whether it goes down.
struct TSort {
    int column;
    bool descending;
};
// Indexed by the entry chosen in the sort box, so its order has to match the captions FormBuild
// adds. Entry 0 sorts by the member's number in the group, which restores the original order.
constexpr TSort kSorts[7] = {{kOrder, false},   {kOEE, true},       {kOEE, false},
                             {kBrakiP, true},   {kTimes + 5, true}, {kTimes + 6, true},
                             {kTimes + 7, true}};

} // namespace

// Builds the widgets, declares the fields of the list's table and connects the commands. No query
// runs here; the grid stays hidden and the list's buttons disabled until a run has finished.
TMRP_D_Grupa::TMRP_D_Grupa(QWidget* parent) : TMRP_D_Base(QStringLiteral("GR"), parent) {
    dgpp.onPump = nullptr; // the guard pumps between members
    auto* top = new QWidget(this);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(2, 2, 2, 2);
    XiButton1 = new QPushButton(slang(154), top);
    BTN_R = std::make_unique<TMRP_Brefresh>(XiButton1, [this] { RefreshData(); });
    bar->addWidget(XiButton1);
    Shape1 = new QFrame(top);
    Shape1->setFixedSize(9, 25);
    // Without this the palette colour that Timer1Timer sets would not be painted.
    Shape1->setAutoFillBackground(true);
    bar->addWidget(Shape1);
    ximenu = new QButtonGroup(this);
    MRP_GroupRangeButtons(top, bar, ximenu, ranges, [this](int i) { SetRange(i); });
    bar->addStretch(1);

    PageControl1 = new QTabWidget(this);
    auto* list = new QWidget(PageControl1);
    auto* lv = new QVBoxLayout(list);
    auto* lbar = new QHBoxLayout;
    AdvOfficeComboBox1 = MRP_GroupSortBox(list, lbar);
    XiButton_export = new QPushButton(QStringLiteral("Export"), list);
    XiButton_print = new QPushButton(QStringLiteral("Print"), list);
    THBX_VCLWidgets::XiButtonImgList(XiButton_export, kExportPicture);
    THBX_VCLWidgets::XiButtonImgList(XiButton_print, kPrintPicture);
    // Their enabled state doubles as the sign that there is a run to print or export; the host's
    // commands test it too.
    XiButton_export->setEnabled(false);
    XiButton_print->setEnabled(false);
    lbar->addWidget(XiButton_export);
    lbar->addWidget(XiButton_print);
    ComboBox1 = new QComboBox(list);
    ComboBox1->addItems(
        {QStringLiteral("xxD xx:xx:xx"), QStringLiteral("xx.x h"), QStringLiteral("xxxx s.")});
    lbar->addWidget(ComboBox1);
    lbar->addStretch(1);
    lv->addLayout(lbar);
    // The bar keeps to the top while the grid is hidden, before the first run.
    lv->setAlignment(lbar, Qt::AlignTop);
    sg1 = new THBX_StringGrid(list);
    // The grid starts with the heading row alone; FillGrid adds one row per member.
    sg1->SetSize(kColumns, 1);
    sg1->setColumnWidth(0, 5);
    // The raw numbers stand in columns apart from the formatted texts: sorting needs the former,
    // the printed list shows the latter.
    for (int c = kNrsv; c <= kTimes + 8; ++c)
        sg1->setColumnWidth(c, 40);
    for (int c = kKgNum; c <= kCVNum; ++c)
        sg1->setColumnWidth(c, 40);
    sg1->setColumnWidth(kName, 180);
    sg1->setColumnWidth(21, 80);
    sg1->setColumnWidth(22, 70);
    sg1->setColumnWidth(23, 60);
    sg1->setColumnWidth(24, 3);
    for (int c = kPercents; c <= kCV; ++c)
        sg1->setColumnWidth(c, 60);
    for (int c = kTimeTexts; c <= kTimeTexts + 8; ++c)
        sg1->setColumnWidth(c, 85);
    sg1->setColumnWidth(40, 3);
    sg1->setColumnWidth(kMaterial, 80);
    sg1->setColumnWidth(kKwh, 80);
    sg1->hide();
    lv->addWidget(sg1, 1);
    PageControl1->addTab(list, slang(787));
    // The summary tab: the preview toolbar over the summary's preview.
    auto* summary = new QWidget(PageControl1);
    auto* sv = new QVBoxLayout(summary);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->setSpacing(0);
    Panel_pv = new QWidget(summary);
    Panel_pv->setObjectName(QStringLiteral("Panel_pv"));
    Panel_pv->setFixedHeight(30);
    sv->addWidget(Panel_pv);
    frxPreview1 = new THBXC_Preview(summary);
    sv->addWidget(frxPreview1, 1);
    PageControl1->addTab(summary, slang(786));
    pvc = MRP_tool.CreatePreviewController(Panel_pv, frxPreview1, false);
    TMRP_tool::PreviewControllerAfterCreate(frxPreview1);
    // The status picture draws from dgpp's own hd1, so it follows each new run without being set
    // again.
    HDDG.HD = &dgpp.hd1;

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(top);
    v->addWidget(PageControl1, 1);

    // A new sort or time format rebuilds the grid from the data already loaded, without querying
    // the members again.
    const auto refill = [this](int) { FillGrid(); };
    QObject::connect(AdvOfficeComboBox1, &QComboBox::currentIndexChanged, this, refill);
    QObject::connect(ComboBox1, &QComboBox::currentIndexChanged, this, refill);
    vds.AddStr(QStringLiteral("maszyna"), 100);
    // Figures come in pairs, a number and its text under the same name with "_s". The print shows
    // the texts, and the export takes the numbers.
    for (const char* f : {"produkt", "braki", "brakip"}) {
        vds.AddInt(QLatin1String(f));
        vds.AddStr(QLatin1String(f) + QStringLiteral("_s"), 100);
    }
    for (const char* f : {"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t78", "t91"}) {
        vds.AddInt(QLatin1String(f));
        vds.AddStr(QLatin1String(f) + QStringLiteral("_s"), 100);
    }
    for (const char* f : {"oee", "oeed", "oeew", "oeej", "teep"}) {
        vds.AddFloat(QLatin1String(f));
        vds.AddStr(QLatin1String(f) + QStringLiteral("_s"), 100);
    }
    vds.AddFloat(QStringLiteral("oeecv"));
    vds.AddFloat(QStringLiteral("kg"));
    vds.AddStr(QStringLiteral("kg_s"), 100);
    vds.AddFloat(QStringLiteral("kwh"));
    vds.AddStr(QStringLiteral("kwh_s"), 100);
    vds.CreateDS();
    QObject::connect(XiButton_export, &QPushButton::clicked, this,
                     [this] { XiButton_exportClick(); });
    QObject::connect(XiButton_print, &QPushButton::clicked, this,
                     [this] { XiButton_printClick(); });
    // Kept as a replaceable function; XiButton_printClick skips the window when it is empty. The
    // name is read when called, so it is that of the current run.
    PreviewWindow = [this](const vrep::TPreparedReport& r) {
        TMRP_S_Preview::ShowModal(r, dgpp.r_name);
    };
    Timer1.setInterval(500);
    QObject::connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    SetCommands({GroupCommand([this] {
                     // Picking a group loads its members, starts the connection lamp and runs the
                     // view over the range of button 1.
                     dgpp.LoadGroup();
                     Timer1.start();
                     // Checking a button from code does not emit idClicked, so SetRange has to be
                     // called as well.
                     ranges[1]->setChecked(true);
                     SetRange(1);
                 }),
                 {QStringLiteral("refresh"),
                  [this](int32_t) {
                      TFIBReportRead::ProcessEvents();
                      BTN_R->GetData();
                  }},
                 // The host's buttons: what the tab shown holds, once there is a run.
                 {QStringLiteral("print"),
                  [this](int32_t) {
                      if (!XiButton_print->isEnabled())
                          return;
                      // Tab 1 is the summary, printed straight from its preview; on the list tab
                      // the list report is built first.
                      if (PageControl1->currentIndex() == 1)
                          pvc->Action(TPreviewController::aPrint);
                      else
                          XiButton_printClick();
                  }},
                 {QStringLiteral("export"), [this](int32_t) {
                      // The export takes the list whichever tab is shown.
                      if (XiButton_export->isEnabled())
                          XiButton_exportClick();
                  }}});
}

// Both the timer and the refresh button hold callbacks that capture this, so they are stopped
// before the members go.
TMRP_D_Grupa::~TMRP_D_Grupa() {
    Timer1.stop();
    if (BTN_R)
        BTN_R->stop();
}

void TMRP_D_Grupa::FormBuild() {
    // Clearing and refilling the box would otherwise emit index changes, each rebuilding the grid.
    const QSignalBlocker block(AdvOfficeComboBox1);
    AdvOfficeComboBox1->clear();
    const QString down = QLatin1Char(' ') + slang(404);
    // Seven entries in the order of kSorts. The fourth, for example, stands for defect percentage
    // going down, which is kSorts[3].
    AdvOfficeComboBox1->addItems({slang(630), slang(634), slang(635), slang(315) + down,
                                  slang(269) + down, slang(289) + down, slang(218) + down});
    AdvOfficeComboBox1->setCurrentIndex(0);
}

// Passes this view's own button mode, 2, for the custom range; the live ranges use 0.
void TMRP_D_Grupa::SetRange(int i) {
    MRP_GroupSetRange(i, range_mode, *BTN_R, 2);
}

// Runs under the same guard that MRP_GroupRun pumps between members, which is how closing the view
// during a run is noticed.
void TMRP_D_Grupa::RefreshData() {
    Guard().Run([this] { CreateReport(); });
}

// Loads the data first, then the grid, then the summary and its preview. The print and export
// buttons come last, when the grid holds something to read.
void TMRP_D_Grupa::CreateReport() {
    if (!MRP_GroupRun(*this, dgpp, range_mode, "group view"))
        return; // closed: nothing of the view is touched any more
    BTN_R->AfterRefresh();
    FillGrid();
    MakeSummaryReport();
    frxPreview1->SetReport(report_d.Prepare());
    TMRP_tool::PreviewControllerAfterReport(frxPreview1);
    XiButton_export->setEnabled(true);
    XiButton_print->setEnabled(true);
}

// The button's position is its group id, its slot in ranges and the index that MRP_GroupSetRange
// maps to a range. A new button has to be added to all of these together.
void MRP_GroupRangeButtons(QWidget* top, QBoxLayout* bar, QButtonGroup* group,
                           std::array<QPushButton*, 6>& ranges, std::function<void(int)> onRange) {
    group->setExclusive(true);
    static const char* const names[6] = {"XiButton_r1", "XiButton_r2", "XiButton_r4",
                                         "XiButton_r5", "XiButton_r6", "XiButton_r0"};
    static const int hints[5] = {380, 381, 383, 384, 385};
    for (int i = 0; i < 6; ++i) {
        // The sixth button is the custom range and has a caption of its own; hints covers just the
        // first five.
        auto* b = new QPushButton(i == 5 ? slang(387) : slang(hints[i]), top);
        b->setObjectName(QLatin1String(names[i]));
        b->setCheckable(true);
        b->setFixedHeight(25);
        group->addButton(b, i);
        bar->addWidget(b);
        ranges[size_t(i)] = b;
    }
    // Tied to top, so the connection ends with the bar that holds the buttons.
    QObject::connect(group, &QButtonGroup::idClicked, top, std::move(onRange));
}

// Turns a button number into a range and starts the run. Button 2 gives range 3 and button 5 the
// custom range; a number outside 0 to 5 changes nothing.
void MRP_GroupSetRange(int i, int32_t& range_mode, TMRP_Brefresh& btn, uint8_t customMode) {
    if (i < 0 || i > 5)
        return;
    range_mode = kRangeOf[i];
    const bool custom = range_mode == kGdppCustomRange;
    // Only the custom range uses the caller's mode and the message. Both are set on every call, so
    // nothing of an earlier custom choice remains.
    btn.mode = custom ? customMode : 0;
    btn.show_message = custom;
    // Comes last because the run it asks for depends on the range and mode set above.
    btn.GetData();
}

// Loads the members one by one and then the group's totals. False means just one thing, that the
// view was closed and must not be touched.
bool MRP_GroupRun(TMRP_D_Base& view, TGD_pp_class& dgpp, int range_mode, const char* what) {
    dgpp.clear();
    // The selector is read once, before the member loop: every member runs over one range.
    TMRP_HD probe(true);
    // When the host has no range, setRange leaves a member's request as it is.
    const bool hasRange = TMRP_D_Base::HostRangeToHD(probe);
    const TRQuest range = probe.RQ;
    // Copies the range fields alone, so the rest of the member's request is not replaced by the
    // probe's.
    const auto setRange = [&](TMRP_HD& hd) {
        if (!hasRange)
            return;
        hd.RQ.time_start = range.time_start;
        hd.RQ.time_stop = range.time_stop;
        hd.RQ.shift_correct = range.shift_correct;
        hd.RQ.time_range_str = range.time_range_str;
    };
    try {
        for (int i = 1; i <= dgpp.count; ++i) {
            // Checked before each member, so a closed view costs at most the query already under
            // way.
            if (!view.Guard().Pump())
                return false;
            dgpp.GetGAWith(i, range_mode, setRange);
            // Placed after the query, which makes the text name the machine just read.
            TMRP_D_Base::BusyText(TMRP_D_Base::BusySV(dgpp.GA[size_t(i)].nrsv));
        }
    } catch (const EMRP_DBError& e) {
        // A failed query ends the loop but not the run: the failure is logged, the members read so
        // far stay, and the function still returns true.
        qWarning().noquote() << what << ": the member query failed:" << e.what();
    }
    // Runs after a failure too, since the grid and the summary are drawn in either case.
    dgpp.recalc();
    return true;
}

// Returns member numbers from 1 up, in sorted order. Keys 50, 80, 50 going down give 2, 1, 3:
// equal keys keep the group's order in both directions. A count of zero or less gives an empty
// list.
std::vector<int> MRP_GroupOrder(int count, bool descending, const std::function<double(int)>& key) {
    std::vector<int> order(size_t(std::max(0, count)));
    std::vector<double> keys(order.size() + 1);
    for (int a = 1; a <= count; ++a) {
        order[size_t(a - 1)] = a;
        // Each key is computed once, before the sort, instead of at every comparison. Slot 0 is
        // unused so that keys can be indexed by member number.
        keys[size_t(a)] = key(a);
    }
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        return descending ? keys[size_t(x)] > keys[size_t(y)] : keys[size_t(x)] < keys[size_t(y)];
    });
    return order;
}

// Returns the box empty; the caller adds the entries.
QComboBox* MRP_GroupSortBox(QWidget* parent, QBoxLayout* bar) {
    bar->addWidget(new QLabel(QStringLiteral("SORT"), parent));
    auto* box = new QComboBox(parent);
    bar->addWidget(box);
    return box;
}

// Has the fixed height MRP_GroupPicture draws with, so the image fits without scaling.
QLabel* MRP_GroupPictureLabel(QWidget* parent, bool as_ur) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QStringLiteral("Image_st"));
    picture->setFixedSize(MRP_GroupPictureWidth(as_ur), kGroupPictureHeight);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return picture;
}

namespace {

// A strip as high as what it holds and the sideways bar below it (so that scrolling never
// covers its bottom), however narrow.
class TGroupHead : public QScrollArea {
public:
    explicit TGroupHead(QWidget* parent) : QScrollArea(parent) {}
    // Replaces QScrollArea's own hint, which is capped at a size derived from the font and could
    // cut off a wide or tall strip.
    QSize sizeHint() const override {
        const QSize in = widget() ? widget()->sizeHint() : QSize();
        return {in.width() + 2 * frameWidth(), Height()};
    }
    // No minimum width, so the window can be made narrower than the strip, which then scrolls
    // sideways.
    QSize minimumSizeHint() const override { return {0, Height()}; }

private:
    // Counts the scroll bar whether or not it is shown, so the strip does not change height when
    // the bar appears. Content of 200 with a bar of 17 and no frame gives 217.
    int Height() const {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        return (widget() ? widget()->sizeHint().height() : 0) + bar + 2 * frameWidth();
    }
};

} // namespace

// Moves bar and panel under one inner widget that scrolls as a whole. The scroll area owns that
// widget, so both are deleted with the head.
QScrollArea* MRP_GroupHead(QWidget* parent, QWidget* bar, QWidget* panel) {
    auto* head = new TGroupHead(parent);
    head->setObjectName(QStringLiteral("Scroll_st"));
    head->setFrameShape(QFrame::NoFrame);
    head->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    head->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Vertically fixed, so the strip keeps the height of its hint and leaves the spare room to its
    // neighbours.
    head->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Lets the inner widget widen with the window; it scrolls once there is less room than its
    // minimum.
    head->setWidgetResizable(true);
    // A control of the bar asks for its whole width: the strip scrolls rather than squeeze it.
    if (bar->layout())
        for (int i = 0; i < bar->layout()->count(); ++i)
            if (QWidget* w = bar->layout()->itemAt(i)->widget())
                w->setSizePolicy(QSizePolicy::Fixed, w->sizePolicy().verticalPolicy());
    auto* inner = new QWidget(head);
    inner->setObjectName(QStringLiteral("Head_st"));
    auto* v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    bar->setParent(inner);
    panel->setParent(inner);
    v->addWidget(bar);
    v->addWidget(panel);
    v->addStretch(1);
    // Set after the layout is filled, so the scroll area takes over a widget whose size is already
    // known.
    head->setWidget(inner);
    return head;
}

QImage MRP_GroupPicture(const TGD_pp_class& dgpp, int width) {
    // A width of zero would make a null image, which cannot be painted on, so at least one pixel
    // is used.
    QImage img = TMesCanvas::NewImage(std::max(1, width), kGroupPictureHeight);
    QPainter p(&img);
    TMesCanvas c(p);
    dgpp.DrawGroup(c);
    return img;
}

// The numbers are range modes, not button positions. Mode 4 gives phrase 384, the caption of the
// button that sets it.
QString MRP_GroupRangeText(int range_mode, const QString& customText) {
    // A live range is named after itself; an earlier custom run's text is not shown for it.
    switch (range_mode) {
    case 0:
        return slang(380);
    case 1:
        return slang(381);
    case 3:
    case 4:
    case 5:
        return slang(383 + range_mode - 3);
    default:
        return customText;
    }
}

QString TMRP_D_Grupa::RangeText() const {
    return MRP_GroupRangeText(range_mode, dgpp.time_str);
}

// Zero and negative times give an empty text, so idle statuses leave blank cells. The format
// follows ComboBox1, with its first entry, or no choice at all, taking the default branch.
QString TMRP_D_Grupa::TimeText(int64_t sec) const {
    // The formatters get 32-bit seconds, so a larger sum is held at 2147483647 rather than
    // wrapped.
    const int32_t s = int32_t(std::clamp<int64_t>(sec, 0, std::numeric_limits<int32_t>::max()));
    if (s == 0)
        return {};
    switch (ComboBox1->currentIndex()) {
    case 1:
        return QLatin1Char(' ') + myTime.SecToH(s);
    case 2:
        return QLatin1Char(' ') + QString::number(s);
    default:
        return QLatin1Char(' ') + myTime.SecTcDGM(s);
    }
}

// Rebuilds the grid from dgpp in member order and sorts it at the end. It runs after each load and
// after each change of sort or time format.
void TMRP_D_Grupa::FillGrid() {
    sg1->setUpdatesEnabled(false);
    sg1->clearContents();
    // One row more than there are members, because row 0 holds the headings.
    sg1->setRowCount(dgpp.count + 1);
    sg1->show();
    Put(sg1, 0, kName, slang(310));
    Put(sg1, 0, 21, slang(291));
    Put(sg1, 0, 22, slang(315));
    Put(sg1, 0, 23, slang(315) + QLatin1Char('%'));
    // Must stay in the order of the percents array below: OEE, total OEE, then D, W and J.
    static const int pct[5] = {250, 246, 247, 248, 249};
    for (int k = 0; k < 5; ++k)
        Put(sg1, 0, kPercents + k, slang(pct[k]));
    Put(sg1, 0, kCV, QStringLiteral("CV"));
    for (int k = 0; k <= 6; ++k)
        Put(sg1, 0, kTimeTexts + k, slang(223 + k));
    Put(sg1, 0, kTimeTexts + 7, slang(230) + QLatin1Char('+') + slang(231));
    Put(sg1, 0, kTimeTexts + 8, slang(232) + QLatin1Char('+') + slang(233));
    Put(sg1, 0, kMaterial, slang(325));
    Put(sg1, 0, kKwh, slang(327));
    for (int a = 1; a <= dgpp.count; ++a) {
        const Tgdpp_svarray_rec& m = dgpp.GA[size_t(a)];
        const TSVCountersClass& cc = *m.cc;
        const TMesOEE& o = *m.oee;
        const auto& t = cc.STData.times;
        PutNumber(sg1, a, kNrsv, m.nrsv);
        // The member's place in the group, which the first sort entry goes by.
        PutNumber(sg1, a, kOrder, a);
        PutNumber(sg1, a, kProduct, cc.PB.produkt);
        PutNumber(sg1, a, kBraki, cc.PB.braki);
        PutNumber(sg1, a, kBrakiP, cc.PB.brakiP);
        const float percents[5] = {o.OEE.AsSingle, o.OEE.TotalAsSingle, o.D.Procent, o.W.Procent,
                                   o.J.Procent};
        for (int k = 0; k < 5; ++k)
            PutNumber(sg1, a, kOEE + k, percents[k]);
        // Eleven statuses go into nine columns: 7 and 8 are added together, as are 9 and 10. The
        // headings above join the same pairs.
        const int64_t times[9] = {t[0], t[1], t[2],        t[3],        t[4],
                                  t[5], t[6], t[7] + t[8], t[9] + t[10]};
        for (int k = 0; k < 9; ++k) {
            // The same time is stored twice, as a number for sorting and as text in the chosen
            // format. Both are written before the sort, so they move together.
            PutNumber(sg1, a, kTimes + k, double(times[k]));
            Put(sg1, a, kTimeTexts + k, TimeText(times[k]), true);
        }
        Put(sg1, a, kName, m.name)->setBackground(m.nactiv ? kInactive : QColor(Qt::white));
        Put(sg1, a, 21, cc.PBText().produktStrZ, true);
        Put(sg1, a, 22, cc.PBText().brakiStrZ, true);
        Put(sg1, a, 23, cc.PBText().brakiPStrZ, true);
        for (int k = 0; k < 6; ++k) {
            const bool cv = k == 5;
            // Where CV is not part of the member's W, its visible cell stays empty; the number in
            // kCVNum is stored all the same.
            if (cv && !o.dwe.cv_in_w)
                continue;
            const float v = cv ? o.CAV.cav : percents[k];
            auto* it =
                Put(sg1, a, kPercents + k, myStr.MyFormatFloat(QStringLiteral("0.00%"), v), true);
            // The comparison is exact, so 99.99 stays white and only a full 100 turns green.
            it->setBackground(v == 0 ? kZero : v == 100 ? kFull : QColor(Qt::white));
        }
        Put(sg1, a, kMaterial, cc.PBText().material_kgStr, true);
        Put(sg1, a, kKwh, cc.PBText().kwhStr, true);
        // The texts of these figures are already formatted, so the plain values are kept for
        // FillListTable.
        PutNumber(sg1, a, kKgNum, cc.PB.material_kg);
        PutNumber(sg1, a, kKwhNum, cc.PB.kwh);
        PutNumber(sg1, a, kCVNum, o.CAV.cav);
    }
    // Comes last because the rows above are written by member number, which matches the grid row
    // only before sorting.
    SortGrid();
    sg1->setUpdatesEnabled(true);
}

// Moves the cells themselves, so a row keeps its colours, alignment and stored numbers.
void TMRP_D_Grupa::SortGrid() {
    // With nothing chosen the index is -1, which becomes 0, the group's own order.
    const int idx = std::clamp(AdvOfficeComboBox1->currentIndex(), 0, 6);
    const TSort s = kSorts[idx];
    const int rows = sg1->rowCount() - 1;
    if (rows < 2)
        return;
    // Rows 1.. move whole; the top row and the left column stay.
    std::vector<std::vector<QTableWidgetItem*>> taken(static_cast<size_t>(rows));
    // takeItem hands the cell over without deleting it, so what is taken here has to be put back
    // below or it would leak.
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c < sg1->columnCount(); ++c)
            taken[size_t(r - 1)].push_back(sg1->takeItem(r, c));
    const auto key = [&](const std::vector<QTableWidgetItem*>& row) {
        // Column 0 is not taken, so column c stands at index c - 1. A missing cell counts as 0.
        const QTableWidgetItem* it = row[size_t(s.column - 1)];
        return it ? it->data(Qt::UserRole).toDouble() : 0.0;
    };
    // Stable, and the grid has just been filled in member order, so equal values stay in that
    // order.
    std::stable_sort(taken.begin(), taken.end(), [&](const auto& a, const auto& b) {
        return s.descending ? key(a) > key(b) : key(a) < key(b);
    });
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c < sg1->columnCount(); ++c)
            sg1->setItem(r, c, taken[size_t(r - 1)][size_t(c - 1)]);
}

// Green once the client's first scan is complete, red until then. It polls, so the lamp can lag by
// half a second.
void TMRP_D_Grupa::Timer1Timer() {
    QPalette p = Shape1->palette();
    p.setColor(QPalette::Window,
               TMESTCP_klient::Instance().end_first_scan ? QColor(0, 255, 0) : QColor(255, 0, 0));
    Shape1->setPalette(p);
}

// Builds the bands, then supplies the values and pictures that they name. The totals come from
// dgpp.hd1, so recalc must have run before this is called.
void MRP_GroupSummaryReport(vrep::TReport& r, TGD_pp_class& dgpp, TMRP_HD_Graph& HDDG,
                            const QString& rangeText) {
    // Starting from an empty report keeps the bands and variables of the previous run from piling
    // up.
    r = vrep::TReport{};
    const auto memo = [](const QString& text, double x, double y, double w) {
        vrep::TMemo m;
        m.rect = QRectF(x, y, w, 18);
        m.text = text;
        return m;
    };
    const auto picture = [](const char* name, double h) {
        vrep::TMemo m;
        m.name = QLatin1String(name);
        m.isPicture = true;
        // The height is chosen to fit the band: starting at 8, a picture of 192 ends at 200 in a
        // band of 210, and one of 164 at 172 in 180.
        m.rect = QRectF(12, 8, 692, h);
        return m;
    };
    vrep::TBand title(vrep::TBandKind::ReportTitle, 120);
    title.name = QStringLiteral("Summary");
    title.memos = {memo(QStringLiteral("[V_Header]"), 0, 0, 500),
                   memo(QStringLiteral("[vl_page] [Page] z [TotalPages#]"), 560, 0, 150),
                   memo(QStringLiteral("[v_header2]"), 0, 20, 500)};
    // In the order of the value memos below. The third caption, at 340, stands above [kwh].
    const int captions[4] = {291, 315, 327, 325};
    for (int i = 0; i < 4; ++i)
        title.memos.push_back(memo(slang(captions[i]), 170.0 * i, 50, 160));
    title.memos.push_back(memo(QStringLiteral("[produkt]"), 0, 70, 160));
    title.memos.push_back(memo(QStringLiteral("[braki] [brakip]"), 170, 70, 160));
    title.memos.push_back(memo(QStringLiteral("[kwh]"), 340, 70, 160));
    title.memos.push_back(memo(QStringLiteral("[material]"), 510, 70, 160));
    vrep::TBand st(vrep::TBandKind::Child, 210, {picture("Picture_status", 192)});
    st.name = QStringLiteral("Child_ST");
    // The child bands form a chain by name: Summary, Child_ST, Child_OEE, Child_OEE2. Renaming one
    // means changing the band that refers to it.
    st.childOf = QStringLiteral("Summary");
    vrep::TBand oee(vrep::TBandKind::Child, 180, {picture("Picture_oee", 164)});
    oee.name = QStringLiteral("Child_OEE");
    oee.childOf = QStringLiteral("Child_ST");
    vrep::TBand oee2(vrep::TBandKind::Child, 180, {picture("Picture_oee2", 164)});
    oee2.name = QStringLiteral("Child_OEE2");
    oee2.childOf = QStringLiteral("Child_OEE");
    vrep::TBand foot(vrep::TBandKind::PageFooter, 20);
    foot.memos = {memo(QStringLiteral("[v_stopka]"), 0, 0, 500),
                  memo(QStringLiteral("[Page] z [TotalPages#]"), 560, 0, 150)};
    // The bands are copied here, so later changes to the local ones would be lost; the picture
    // calls below work on r.
    r.bands = {title, st, oee, oee2, foot};

    MRP_tool.SetHeaderFooter(r, dgpp.r_name, rangeText);
    FR_TOOL.VAdd(r, QStringLiteral("V_Header"), dgpp.r_name);
    const TSVCountersPBText& pb = dgpp.hd1.cc.PBText();
    // The name has to match the bracketed text in the title band, as with the variables that
    // follow.
    FR_TOOL.VAdd(r, QStringLiteral("produkt"), pb.produktStr);
    FR_TOOL.VAdd(r, QStringLiteral("braki"), pb.brakiStr);
    FR_TOOL.VAdd(r, QStringLiteral("brakip"), pb.brakiPStr);
    FR_TOOL.VAdd(r, QStringLiteral("kwh"), pb.kwhStr);
    FR_TOOL.VAdd(r, QStringLiteral("material"), pb.material_kgStr);
    HDDG.Panel_Status(r);
    // The two calls differ in the panel number and in the name of the picture memo they fill.
    dgpp.Panel_OEE(r, 0, QStringLiteral("Picture_oee"));
    dgpp.Panel_OEE(r, 1, QStringLiteral("Picture_oee2"));
}

void TMRP_D_Grupa::MakeSummaryReport() {
    MRP_GroupSummaryReport(report_d, dgpp, HDDG, RangeText());
}

// Builds the landscape list report. Its rows come from vds through callbacks, so FillListTable has
// to run before the report is prepared.
void TMRP_D_Grupa::MakeListReport() {
    using TMemo = vrep::TMemo;
    const auto cell = [](const QString& text, double x, double w, const char* field = nullptr) {
        return TMRP_S_GroupReport::Memo(text, x, w, field ? QLatin1String(field) : QString(),
                                        field && QLatin1String(field) != QLatin1String("maszyna"));
    };
    vrep::TReport& r = report_l;
    r = vrep::TReport{};
    r.page.widthMm = 297;
    r.page.heightMm = 210;
    vrep::TDataSource& ds = r.DataSource(QStringLiteral("g"));
    const TExportSource src = vds.Source();
    ds.rowCount = src.rowCount;
    ds.value = src.value;
    vrep::TBand title(vrep::TBandKind::ReportTitle, 40);
    title.memos = {cell(QStringLiteral("[V_Header]"), 0, 600),
                   cell(QStringLiteral("[v_header2]"), 0, 600)};
    title.memos[1].rect.moveTop(18);
    for (TMemo& m : title.memos)
        m.frame = false;
    struct TCol {
        const char* caption;
        const char* field;
        double width;
    };
    static const TCol cols[] = {
        {"Maszyna", "maszyna", 110}, {"Produkt", "produkt_s", 55}, {"Braki", "braki_s", 45},
        {"Braki %", "brakip_s", 45}, {"OEE", "oee_s", 45},         {"TEEP", "teep_s", 45},
        {"OEE D", "oeed_s", 45},     {"OEE W", "oeew_s", 45},      {"OEE J", "oeej_s", 45},
        {"PP", "t0_s", 50},          {"PM", "t1_s", 50},           {"PZ", "t2_s", 50},
        {"US", "t3_s", 50},          {"PN", "t4_s", 50},           {"AW", "t5_s", 50},
        {"Ep", "t6_s", 50},          {"Mp+Nz", "t78_s", 50},       {"Pt1+Pt2", "t91_s", 50},
        {"Materiał", "kg_s", 55},    {"Energia", "kwh_s", 55},
    };
    vrep::TBand head(vrep::TBandKind::Header, 32);
    vrep::TBand data(vrep::TBandKind::MasterData, 16);
    data.dataSource = QStringLiteral("g");
    double x = 0, timesX = 0, timesW = 0;
    for (const TCol& c : cols) {
        TMemo h = cell(QString::fromUtf8(c.caption), x, c.width);
        h.rect.moveTop(16);
        head.memos.push_back(h);
        // Data cells have no text of their own; they name a field, which is read for each row.
        data.memos.push_back(cell(QString(), x, c.width, c.field));
        if (c.field[0] == 't') {
            if (timesW == 0)
                timesX = x;
            timesW += c.width;
        }
        x += c.width;
    }
    head.memos.push_back(cell(QString::fromUtf8("czasy statusów"), timesX, timesW));
    vrep::TBand page(vrep::TBandKind::PageFooter, 18);
    page.memos = {cell(QStringLiteral("[v_stopka]"), 0, 600),
                  cell(QStringLiteral("[Page] z [TotalPages#]"), 850, 150)};
    for (TMemo& m : page.memos)
        m.frame = false;
    r.bands = {title, head, data, page};
    FR_TOOL.VAdd(r, QStringLiteral("V_Header"), dgpp.r_name);
    MRP_tool.SetHeaderFooter(r, dgpp.r_name, RangeText());
}

void TMRP_D_Grupa::XiButton_printClick() {
    // Filled anew on each print, so the paper shows the current sort and time format.
    FillListTable();
    MakeListReport();
    if (PreviewWindow)
        PreviewWindow(report_l.Prepare());
}

// Reads the grid rather than dgpp, because sorted rows no longer match member numbers. Texts are
// taken as shown, and numbers come from the values PutNumber stored.
void TMRP_D_Grupa::FillListTable() {
    vds.ResetDS();
    const auto text = [this](int r, int c) {
        const QTableWidgetItem* it = sg1->item(r, c);
        // A cell that was left out, such as an unused CV, reads as empty text here and as 0 in num
        // below.
        return it ? it->text() : QString();
    };
    const auto num = [this](int r, int c) {
        const QTableWidgetItem* it = sg1->item(r, c);
        return it ? it->data(Qt::UserRole).toDouble() : 0.0;
    };
    // Both limits are needed: the grid may hold fewer rows than the group has members if it has
    // not been filled since the group changed.
    for (int r = 1; r <= dgpp.count && r < sg1->rowCount(); ++r) {
        vds.VDS->Append();
        vds.SStr(QStringLiteral("maszyna"), text(r, kName));
        const char* const counts[3] = {"produkt", "braki", "brakip"};
        for (int k = 0; k < 3; ++k) {
            vds.SInt(QLatin1String(counts[k]), plat::Round32(num(r, kProduct + k)));
            vds.SStr(QLatin1String(counts[k]) + QStringLiteral("_s"), text(r, 21 + k));
        }
        // In the order of the grid's columns from kOEE on, where total OEE comes second and is
        // stored as teep.
        const char* const pct[5] = {"oee", "teep", "oeed", "oeew", "oeej"};
        for (int k = 0; k < 5; ++k) {
            vds.Sfloat(QLatin1String(pct[k]), num(r, kOEE + k));
            vds.SStr(QLatin1String(pct[k]) + QStringLiteral("_s"), text(r, kPercents + k));
        }
        const char* const times[9] = {"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t78", "t91"};
        for (int k = 0; k < 9; ++k) {
            // The time fields are whole numbers, while the grid stores doubles, so the value is
            // rounded back.
            vds.SInt(QLatin1String(times[k]), plat::Round32(num(r, kTimes + k)));
            vds.SStr(QLatin1String(times[k]) + QStringLiteral("_s"), text(r, kTimeTexts + k));
        }
        vds.SStr(QStringLiteral("kg_s"), text(r, kMaterial));
        vds.SStr(QStringLiteral("kwh_s"), text(r, kKwh));
        vds.Sfloat(QStringLiteral("kg"), num(r, kKgNum));
        vds.Sfloat(QStringLiteral("kwh"), num(r, kKwhNum));
        vds.Sfloat(QStringLiteral("oeecv"), num(r, kCVNum));
        vds.VDS->Post();
    }
}

void TMRP_D_Grupa::XiButton_exportClick() {
    // Like the print, the export starts from the rows as they stand in the grid.
    FillListTable();
    THBX_Exporter ex;
    ex.DS = vds.Source();
    ex.show_time_selector = true;
    ex.AddStr(QStringLiteral("maszyna"), QStringLiteral("Maszyna"));
    const char* const floats[][2] = {
        {"produkt", "Produkt"}, {"braki", "Braki"}, {"brakip", "Braki %"},
        {"OEE", "OEE"},         {"TEEP", "TEEP"},   {"OEED", "OEE D"},
        {"OEEW", "OEE W"},      {"OEEJ", "OEE J"},  {"OEECV", "CV"}};
    for (const auto& f : floats)
        ex.AddFloat(QLatin1String(f[0]), QLatin1String(f[1]));
    // The labels "PU" and "Mp+Tn" are the ones users' sheets already carry.
    const char* const times[][2] = {{"t0", "PP"}, {"t1", "PM"},     {"t2", "PZ"},
                                    {"t3", "PU"}, {"t4", "PN"},     {"t5", "AW"},
                                    {"t6", "Ep"}, {"t78", "Mp+Tn"}, {"t91", "Pt1+Pt2"}};
    for (const auto& t : times)
        ex.AddField(4, QLatin1String(t[0]), QLatin1String(t[1]));
    ex.AddFloat(QStringLiteral("kg"), QStringLiteral("kg"));
    ex.AddFloat(QStringLiteral("kwh"), QStringLiteral("kWh"));
    // Comes after the fields are declared, since it carries out the export with them.
    ex.Fire();
}

// Shows the menu of one machine and acts on the answer. The answer is a position in the table, so
// the order of the entries decides what each one does.
void MRP_GroupMemberMenu(int nrsv, bool withCmms) {
    // Checked first, because nrsv indexes cfg_sv straight after.
    if (nrsv < 1 || nrsv > kMaxSlots)
        return;
    const QString name = cfg_sv[size_t(nrsv)].nazwa;
    TTagPUPTable t;
    if (withCmms)
        HBX.D->TagPUAdd(t, QStringLiteral("CMMS"), 24, cfg_sv[size_t(nrsv)].cmms.use);
    HBX.D->TagPUAdd(t, slang(406), 24, true);
    HBX.D->TagPUAdd(t, QStringLiteral("-"), 35, true);
    HBX.D->TagPUAdd(t, slang(701) + QLatin1Char(' ') + name, 65, true);
    HBX.D->TagPUAdd(t, slang(631) + QLatin1Char(' ') + name, 32, true);
    int entry = HBX.D->TagPopUpEx(t);
    if (withCmms) {
        if (entry == 0) {
            // A disabled entry cannot be chosen; a scripted or stale answer is not obeyed.
            if (cfg_sv[size_t(nrsv)].cmms.use)
                MCMMS_Factory.view(nrsv);
            return;
        }
        // The CMMS entry pushes the others down by one. Taking that off lets one switch serve both
        // menus: the panel entry is 1 with CMMS and 0 without.
        --entry;
    }
    // The separator takes position 1, which is why that case is absent. A cancelled menu with a
    // negative answer falls to the default and does nothing.
    switch (entry) {
    case 0:
        MPI_Factory.sv_panel_info(nrsv);
        break;
    case 2:
        MRP_Windows.Factory().hostSV(nrsv);
        break;
    case 3:
        MPI_Factory.Trend_MC(nrsv);
        break;
    default:
        break;
    }
}

namespace {

// A group window as the report factory opens it: its fields set by name.
template <class W> class TGroupWindow final : public IMRP_Window {
public:
    using TSet = void (*)(W&, const QString&, const QVariant&);
    explicit TGroupWindow(TSet set) : set_(set) {}
    // The caller knows fields by name alone; the function given at creation maps them to the
    // members of W.
    void SetField(const QString& name, const QVariant& v) override { set_(w_, name, v); }
    // The dialog lives inside this wrapper, so the pointer is valid no longer than the wrapper is.
    QDialog* Dialog() override { return &w_; }

private:
    W w_;
    TSet set_;
};

// Serves both windows that take just a group number. Unknown names are ignored, and a value that
// is not a number becomes 0.
template <class W> void SetGroupNr(W& w, const QString& name, const QVariant& v) {
    if (name == QLatin1String("grupa_nr"))
        w.grupa_nr = v.toInt();
}

void SetListField(TMRP_S_SVList& w, const QString& name, const QVariant& v) {
    if (name == QLatin1String("lmode"))
        w.lmode = v.toUInt();
    else if (name == QLatin1String("nr_grupy"))
        w.nr_grupy = v.toInt();
}

// What MRP_UninstallGroupViews removes; a window registered below has to be listed here as well.
const char* const kGroupWindows[] = {"TMRP_S_SVList", "TMRP_S_UR_Grupa", "TMRP_S_SETUP_Grupa"};

} // namespace

// Makes the view and the windows available by name. Nothing is created yet: a factory builds a new
// window on each call and passes its ownership to the caller.
void MRP_InstallGroupViews() {
    TMRP_Views::Instance().Register(THBX_FormClass::Of<TMRP_D_Grupa>("TMRP_D_Grupa"));
    MRP_Windows.Register(QStringLiteral("TMRP_S_SVList"), [] {
        return std::unique_ptr<IMRP_Window>(new TGroupWindow<TMRP_S_SVList>(SetListField));
    });
    MRP_Windows.Register(QStringLiteral("TMRP_S_UR_Grupa"), [] {
        // The setter is instantiated for the same window type as the wrapper, since its first
        // argument is that window.
        return std::unique_ptr<IMRP_Window>(
            new TGroupWindow<TMRP_S_UR_Grupa>(SetGroupNr<TMRP_S_UR_Grupa>));
    });
    MRP_Windows.Register(QStringLiteral("TMRP_S_SETUP_Grupa"), [] {
        return std::unique_ptr<IMRP_Window>(
            new TGroupWindow<TMRP_S_SETUP_Grupa>(SetGroupNr<TMRP_S_SETUP_Grupa>));
    });
}

// Undoes MRP_InstallGroupViews: the view by its registered name, the windows through
// kGroupWindows.
void MRP_UninstallGroupViews() {
    TMRP_Views::Instance().Unregister(QStringLiteral("TMRP_D_Grupa"));
    for (const char* w : kGroupWindows)
        MRP_Windows.Unregister(QLatin1String(w));
}
