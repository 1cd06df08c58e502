/*
 * Shows one machine group's production week in a modal window and stays usable while the data is
 * read. The constructor builds the widgets and hands the day buttons and callbacks to the board
 * engine; BuildForm must follow once grupa_nr is set. Week choices end in LoadWeek, which has the
 * engine fill the grids and the event list, then draws the chart. Events are handled during that
 * read, so the engine's data_progress flag, seen through Loading(), turns away a second load and
 * makes a close request a stop. That request sets data_break and closing_, and LoadWeek closes the
 * window after the engine returns.
 */
#include "uMES_ClientHD_MW.h"

#include "thbx_frozencells.h"
#include "thbx_htmlabel.h"
#include "thbx_titlebar.h"
#include "thbx_vcl_ui.h"
#include "tmescelldelegate.h"
#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"
#include "uMCMMS_Factory.h"
#include "uMES_CFG_Rec.h"
#include "uMES_EV.h"
#include "uMGUI.h"
#include "uMPI_Factory.h"
#include "uMRP_Factory.h"

#include "platform/clock.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <exception>
#include <vector>

namespace {

// The week chart holds the engine's whole drawing: seven days of three shift blocks 70 px
// apart and 20 px more between days from x 10, each block's grid lines 65 px past its start
// (Sunday's third block from x 1530 to 1595), the bars standing on y 370 and the OEE and TEEP
// figures under them at y 380 and 400.
constexpr int kChartWidth = 10 + 7 * 3 * 70 + 6 * 20 + 10;
constexpr int kChartHeight = 430;
// The orders grid's column of the report buttons.
constexpr int kTaskButtonColumn = 17;

// Each entry is a plain forwarding call, so a caller of MW_Reports can replace one window's opener
// without touching the button handlers.
TMWReports MakeReports() {
    TMWReports r;
    r.Trend_MC = [](int m) { MPI_Factory.Trend_MC(m); };
    r.Board_Raport_RZ_Task = [](bool task, int32_t id, int m) {
        MRP_Factory.Board_Raport_RZ_Task(task, id, m);
    };
    r.karta_svinfo = [](int m) { MPI_Factory.karta_svinfo(m); };
    r.cmms_view = [](int m) { MCMMS_Factory.view(m); };
    r.InspektorCykli = [](int m) { MPI_Factory.InspektorCykli(m); };
    return r;
}

QFrame* Panel(QWidget* parent, const char* name) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    return p;
}

// The tag is kept as the dynamic property "Tag", which DayButton and the start panel's click
// handlers read back to tell the buttons apart.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int tag) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("Tag", tag);
    return b;
}

QLabel* Caption(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QTableWidget* Grid(QWidget* parent, const char* name) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The engine writes the grids' titles into their first row.
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    return g;
}

// The floor drops the time of day, so 45000.75 becomes 45000.0 and dates can be compared and
// shifted by whole days.
TDateTime Today() {
    return std::floor(plat::Clock().Now());
}

} // namespace

// One table for the whole program, built at the first call. It is returned by reference, so an
// entry changed here holds for later clicks in every board window.
TMWReports& MW_Reports() {
    static TMWReports r = MakeReports();
    return r;
}

// Widgets come first, because the engine and the event list made near the end are given pointers
// to them. The Qt parents own the widgets, while the engine, the event list, its filter menu and
// the chart image belong to unique_ptr members.
TMES_ClientHD_MW::TMES_ClientHD_MW(QWidget* parent, TpFIBDatabase* db) : QDialog(parent) {
    setObjectName(QStringLiteral("TMES_ClientHD_MW"));
    resize(1600, 950);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    Panel_titlebar = Panel(this, "Panel_titlebar");
    Panel_titlebar->setFixedHeight(THBX_TitleBar::kHeight);
    lay->addWidget(Panel_titlebar);

    // Week and day choice.
    Panel1 = Panel(this, "Panel1");
    auto* p1 = new QHBoxLayout(Panel1);
    p1->addWidget(Caption(Panel1, slangf(QStringLiteral("Tydzień^L25"))));
    HTMLabel_weekrange = new THBX_HTMLabel(Panel1);
    HTMLabel_weekrange->setObjectName(QStringLiteral("HTMLabel_weekrange"));
    HTMLabel_weekrange->setFixedSize(230, 40);
    p1->addWidget(HTMLabel_weekrange);
    XiButton_cw = Button(Panel1, "XiButton_cw", slangf(QStringLiteral("zmień^L19")), 0);
    XiButton_cwm = Button(Panel1, "XiButton_cwm", QStringLiteral("<"), 0);
    p1->addWidget(XiButton_cw);
    p1->addWidget(XiButton_cwm);
    p1->addWidget(Caption(Panel1, slangf(QStringLiteral("Dzień^L64"))));
    for (int i = 0; i < 8; ++i) {
        XiButton_ds[size_t(i)] = Button(Panel1, qPrintable(QStringLiteral("XiButton_ds%1").arg(i)),
                                        i == 0 ? QStringLiteral("...") : QString::number(i), i);
        p1->addWidget(XiButton_ds[size_t(i)]);
    }
    Panel_getdata = Panel(Panel1, "Panel_getdata");
    Panel_getdata->setFrameShape(QFrame::Box);
    Panel_getdata->setToolTip(QStringLiteral("-"));
    auto* pg = new QHBoxLayout(Panel_getdata);
    Label5 = new QLabel(QStringLiteral("-"), Panel_getdata);
    Label5->setObjectName(QStringLiteral("Label5"));
    // Plain text keeps Qt from reading the engine's step text as markup.
    Label5->setTextFormat(Qt::PlainText);
    Label2 = new QLabel(QStringLiteral("time to make coffee"), Panel_getdata);
    Label2->setObjectName(QStringLiteral("Label2"));
    pg->addWidget(Label5);
    pg->addWidget(Label2);
    // A QFrame has no clicked signal, so eventFilter turns a mouse press on this panel into
    // Panel_getdataClick.
    Panel_getdata->installEventFilter(this);
    Panel_getdata->hide();
    p1->addWidget(Panel_getdata);
    p1->addStretch(1);
    lay->addWidget(Panel1);

    // The two pages.
    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    AdvTabSheet1 = new QWidget();
    AdvTabSheet1->setObjectName(QStringLiteral("AdvTabSheet1"));
    AdvTabSheet2 = new QWidget();
    AdvTabSheet2->setObjectName(QStringLiteral("AdvTabSheet2"));
    AdvPageControl1->addTab(AdvTabSheet1, QStringLiteral("Tydzień"));
    AdvPageControl1->addTab(AdvTabSheet2, QStringLiteral("1"));
    AdvPageControl1->hide();
    lay->addWidget(AdvPageControl1, 1);

    auto* s1 = new QVBoxLayout(AdvTabSheet1);
    s1->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(AdvTabSheet1);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    s1->addWidget(ScrollBox1);
    // Wheel events of a scroll area arrive at its viewport, so the filter has to sit there and not
    // on ScrollBox1 itself.
    ScrollBox1->viewport()->installEventFilter(this);
    auto* box = new QWidget();
    auto* bl = new QVBoxLayout(box);
    ScrollBox1->setWidget(box);

    Panel_wt = Panel(box, "Panel_wt");
    auto* wt = new QGridLayout(Panel_wt);
    wt->addWidget(Caption(Panel_wt, slangf(QStringLiteral("Tydzień^L25"))), 0, 0);
    gCombobox = new QComboBox(Panel_wt);
    gCombobox->setObjectName(QStringLiteral("gCombobox"));
    gCombobox->setMinimumWidth(260);
    THBX_VCLWidgets::AdvComboBoxStyle(gCombobox);
    wt->addWidget(gCombobox, 0, 1);
    Panel_repo = Panel(Panel_wt, "Panel_repo");
    auto* rl = new QHBoxLayout(Panel_repo);
    static const char* const kRepo[] = {"XiButton1", "XiButton2", "XiButton4", "XiButton5",
                                        "XiButton3"};
    const QString repoCaptions[] = {
        QStringLiteral("Trend"), slangf(QStringLiteral("raport zbiorczy ^L847")),
        QStringLiteral("Karta"), QStringLiteral("CMMS"), QStringLiteral("Inspektor cykli")};
    // The tag t, and not the number in the object name, picks the report: XiButton4 has tag 2 and
    // XiButton3 tag 4. gComboboxChange relies on the same positions.
    for (int t = 0; t < 5; ++t) {
        RepoButtons[size_t(t)] = Button(Panel_repo, kRepo[t], repoCaptions[t], t);
        rl->addWidget(RepoButtons[size_t(t)]);
        connect(RepoButtons[size_t(t)], &QPushButton::clicked, this,
                [this, t] { XiButton3Click(t); });
    }
    Panel_repo->hide();
    wt->addWidget(Panel_repo, 0, 2);
    Image1 = new QLabel(Panel_wt);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kChartWidth, kChartHeight);
    wt->addWidget(Image1, 1, 0, 1, 3);
    HTMLabel1 = new THBX_HTMLabel(Panel_wt);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setFixedSize(200, 140);
    HTMLabel1->hide();
    wt->addWidget(HTMLabel1, 1, 3);
    bl->addWidget(Panel_wt);

    Panel8 = Panel(box, "Panel8");
    auto* l8 = new QVBoxLayout(Panel8);
    l8->addWidget(Caption(Panel8, QStringLiteral("Operator")));
    sg_op = Grid(Panel8, "sg_op");
    sg_op->setMinimumHeight(160);
    l8->addWidget(sg_op);
    bl->addWidget(Panel8);

    Panel_base_ev = Panel(box, "Panel_base_ev");
    // Without tracking, Qt sends mouse moves only while a button is held, and the focus change in
    // eventFilter would not happen on plain hovering.
    Panel_base_ev->setMouseTracking(true);
    Panel_base_ev->installEventFilter(this);
    auto* le = new QGridLayout(Panel_base_ev);
    le->addWidget(Caption(Panel_base_ev, slangf(QStringLiteral("Powiadomienia^L502"))), 0, 0);
    auto* filters = new QHBoxLayout();
    for (int i = 0; i < 7; ++i) {
        XiButton_ev[size_t(i)] =
            Button(Panel_base_ev, qPrintable(QStringLiteral("XiButton_ev%1").arg(i)),
                   i == 0 ? QStringLiteral("ALL") : QString::number(i), i);
        filters->addWidget(XiButton_ev[size_t(i)]);
    }
    CheckBox_ev_all = new QCheckBox(QStringLiteral("EV"), Panel_base_ev);
    CheckBox_ev_all->setObjectName(QStringLiteral("CheckBox_ev_all"));
    filters->addWidget(CheckBox_ev_all);
    filters->addStretch(1);
    le->addLayout(filters, 0, 1, 1, 2);
    Panel_view_ev = new QWidget(Panel_base_ev);
    Panel_view_ev->setObjectName(QStringLiteral("Panel_view_ev"));
    Panel_view_ev->setMinimumSize(900, 260);
    le->addWidget(Panel_view_ev, 1, 0, 2, 2);
    Image_ev = new QLabel(Panel_base_ev);
    Image_ev->setObjectName(QStringLiteral("Image_ev"));
    Image_ev->setFixedSize(TMES_EV::kCardSize);
    le->addWidget(Image_ev, 1, 2);
    AdvMemo1 = new QPlainTextEdit(Panel_base_ev);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    le->addWidget(AdvMemo1, 2, 2);
    bl->addWidget(Panel_base_ev);

    Panel_task = Panel(box, "Panel_task");
    auto* lt = new QVBoxLayout(Panel_task);
    lt->addWidget(Caption(Panel_task, slangf(QStringLiteral("Zlecenia^L504"))));
    sg_task = Grid(Panel_task, "sg_task");
    // Lets eventFilter see width changes of the grid and fit its height again.
    sg_task->installEventFilter(this);
    lt->addWidget(sg_task);
    bl->addWidget(Panel_task);
    bl->addStretch(1);

    auto* s2 = new QVBoxLayout(AdvTabSheet2);
    sg_day = Grid(AdvTabSheet2, "sg_day");
    THBX_FrozenCells::Freeze(sg_day, 1, 0); // the shifts' titles stay over the members
    s2->addWidget(sg_day);
    // Paints the day grid's cells from the engine's data instead of item text. Columns 3, 4 and 5
    // are segments 1, 2 and 3, and column 7, titled as the sum of the shifts, is segment 0. Rows 0
    // and 2 and the other columns answer false, meaning nothing was drawn here.
    sg_day->setItemDelegate(new TMesCellDelegate(sg_day, [this](QImage& img, int row, int col) {
        if (row == 0 || row == 2 || !mrpbhd)
            return false;
        int segment = -1;
        switch (col) {
        case 3:
            segment = 1;
            break;
        case 4:
            segment = 2;
            break;
        case 5:
            segment = 3;
            break;
        case 7:
            segment = 0;
            break;
        default:
            return false;
        }
        QPainter p(&img);
        mrpbhd->DrawDayListSEGMENT(p, img.rect(), row, segment);
        return true;
    }));
    connect(sg_day, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int c) { sg_dayDblClickCell(r, c); });

    // The start panel.
    Panel_start = Panel(this, "Panel_start");
    auto* ps = new QHBoxLayout(Panel_start);
    XiButton6 = Button(Panel_start, "XiButton6", QStringLiteral("ten tydzień"), 1);
    XiButton7 = Button(Panel_start, "XiButton7", QStringLiteral("wybierz tydzień"), 2);
    XiButton8 = Button(Panel_start, "XiButton8", QStringLiteral("poprzedni tydzień"), 0);
    ps->addStretch(1);
    // The list order sets the places from left to right, and the tag decides what XiButton6Click
    // does, so the buttons can be moved without changing their actions.
    for (QPushButton* b : {XiButton8, XiButton6, XiButton7}) {
        b->setMinimumSize(220, 80);
        ps->addWidget(b);
        connect(b, &QPushButton::clicked, this,
                [this, b] { XiButton6Click(b->property("Tag").toInt()); });
    }
    ps->addStretch(1);
    lay->addWidget(Panel_start, 1);

    connect(XiButton_cw, &QPushButton::clicked, this, [this] { XiButton_cwClick(); });
    connect(XiButton_cwm, &QPushButton::clicked, this, [this] { XiButton_cwpClick(); });
    connect(gCombobox, &QComboBox::currentIndexChanged, this, [this] { gComboboxChange(); });
    // The clicked signal reacts to the user alone; a setChecked from code does not query the
    // events.
    connect(CheckBox_ev_all, &QCheckBox::clicked, this, [this] { CheckBox_ev_allClick(); });

    title_bar = new THBX_TitleBar(this, Panel_titlebar, slang(761), QStringLiteral("craywall"));
    title_bar->use_tray = false;
    title_bar->use_menu = false;
    title_bar->Make();

    mrpbhd = MRP_MakeBoardEngine();
    for (int i = 0; i < 8; ++i)
        mrpbhd->xia[size_t(i)] = XiButton_ds[size_t(i)];
    mrpbhd->BindButton();
    // The callbacks capture this window, which owns the engine, so they must not be copied to
    // anything that outlives it.
    mrpbhd->DatReady = [this] { DataReady(); };
    mrpbhd->DatStep = [this] { DataStep(); };
    mrpbhd->onBtn = [this](QPushButton* b) { DayButton(b); };
    // Gives the week dialog a starting day before any week is loaded; LoadWeek then puts the
    // loaded date here.
    c_dt = Today();

    EV = std::make_unique<TMES_EV>(TMES_EV::kMachines, Panel_view_ev, db);
    EV->linkMI(AdvMemo1, Image_ev);
    XIEVMenu = std::make_unique<TMXIMenu>();
    for (int i = 0; i < 7; ++i)
        XIEVMenu->A[size_t(i)] = XiButton_ev[size_t(i)];
    XIEVMenu->init(6, 0);
    XIEVMenu->SetNr(0);
    // Set after SetNr(0), so choosing the initial filter cannot reach EvFilter while no week has
    // been read.
    XIEVMenu->goClick = [this](int n) { EvFilter(n); };

    static const char* const kLegend[] = {"OEE <br>",  "Dostępność <br>",    "Wykorzystanie <br>",
                                          "TEEP <br>", "Braki [0-10%] <br>", "Status<br>"};
    QString legend;
    for (int n = 1; n <= 6; ++n)
        legend +=
            QString::number(n) + QStringLiteral("<ind=\"10\">") + QString::fromUtf8(kLegend[n - 1]);
    HTMLabel1->SetHTML(legend);
    // The chart is painted into this image and then copied to Image1 as a pixmap, so each repaint
    // of chart_ must be followed by a new setPixmap to become visible.
    chart_ = std::make_unique<QImage>(kChartWidth, kChartHeight, QImage::Format_RGB32);
    chart_->fill(Qt::white);
    Image1->setPixmap(QPixmap::fromImage(*chart_));
}

// Defined here and not in the header, because the unique_ptr members need the full types of the
// event list and the filter menu, which the header only declares.
TMES_ClientHD_MW::~TMES_ClientHD_MW() = default;

// Run once grupa_nr is set. A number outside cfg_grupa leaves the name in the title empty. The
// group goes to the engine first, because the selector loop further down reads the engine's member
// count.
void TMES_ClientHD_MW::BuildForm() {
    const QString name = grupa_nr >= 0 && grupa_nr < int(cfg_grupa.size())
                             ? cfg_grupa[size_t(grupa_nr)].nazwa
                             : QString();
    title_bar->Caption(QStringLiteral("Meeting Board  dla grupy ") + name);
    mrpbhd->set_group(grupa_nr);
    mrpbhd->SetDayGrid(sg_day);
    // The window's own titles of the names and of the whole day over the board's columns.
    sg_day->setItem(0, 2, new QTableWidgetItem(QStringLiteral("Maszyny")));
    // setItem takes ownership of the new item and deletes the one already in the cell, so these
    // titles must come after SetDayGrid.
    sg_day->setItem(0, 7, new QTableWidgetItem(QStringLiteral("Suma zmian 1-3")));
    // Clearing and filling the selector changes its current index. The blocker keeps
    // gComboboxChange from running on a half-filled list.
    const QSignalBlocker block(gCombobox);
    gCombobox->clear();
    gCombobox->addItem(QStringLiteral("Wszytskie maszyny"));
    // Item i is member i of the board, gaps in the member slots skipped as the board skips them.
    for (int i = 1; i <= mrpbhd->maszyn_w_grupie; ++i)
        gCombobox->addItem(MachineOf(i) != 0 ? cfg_sv[size_t(MachineOf(i))].nazwa : QString());
    gCombobox->setCurrentIndex(0);
    if (HBX.LANG)
        HBX.LANG->FormCaptions(this);
}

// Turns a selector position into an index of cfg_sv. With members 4 and 9, index 1 gives 4 and
// index 2 gives 9, while 0, 3 or the -1 of an empty selector give 0. Callers treat 0 as no
// machine.
int TMES_ClientHD_MW::MachineOf(int index) const {
    const std::vector<int> members = SVGrupa.GetMembersByNr(grupa_nr);
    return index >= 1 && index <= int(members.size()) ? members[size_t(index - 1)] : 0;
}

bool TMES_ClientHD_MW::Loading() const {
    return mrpbhd && mrpbhd->data_progress;
}

void TMES_ClientHD_MW::XiButton6Click(int tag) {
    if (Loading())
        return;
    switch (tag) {
    case 0:
        LoadWeek(Today() - 8);
        break;
    case 1:
        LoadWeek(Today());
        break;
    case 2: {
        // A cancel answers the start day too: only the dialog's result tells them apart.
        const TDateTime d = HBX.D->GetWeek(Today());
        if (!HBX.D->DT_Return.abort && d != 0)
            LoadWeek(d);
        break;
    }
    default:
        break;
    }
}

void TMES_ClientHD_MW::XiButton_cwClick() {
    if (Loading())
        return;
    // Opens the dialog on the date loaded last, or on today when there is none.
    const TDateTime start = c_dt != 0 ? c_dt : Today();
    const TDateTime d = HBX.D->GetWeek(start);
    // A cancelled choice answers the start date, which need not be the week shown.
    if (!HBX.D->DT_Return.abort && d != 0 && d != c_dt)
        LoadWeek(d);
}

void TMES_ClientHD_MW::XiButton_cwpClick() {
    // A zero week start means the engine has no week yet, so there is nothing to step back from.
    if (Loading() || mrpbhd->week_first_time == 0)
        return;
    // One day before the first day falls in the preceding week, and SetWeekByDate finds the whole
    // week from that date.
    LoadWeek(mrpbhd->week_first_time - 1);
}

// Reads and shows the week that contains dt. It runs on the GUI thread and handles events on the
// way, so callers check Loading() first. It ends in one of three ways: the full week, a partial
// week with an error message, or a closed window after a stop.
void TMES_ClientHD_MW::LoadWeek(TDateTime dt) {
    // Counted before the read. The selector and the grid's resize handling take loads above 0 as
    // the sign that a week has been asked for.
    ++loads;
    AdvPageControl1->show();
    Panel_start->hide();
    mrpbhd->SetWeekByDate(dt);
    HTMLabel_weekrange->SetHTML(mrpbhd->week_range_html);
    c_dt = dt;
    AdvPageControl1->setTabText(0,
                                QStringLiteral("Tydzień nr ") + QString::number(MRP_IsoWeek(dt)));
    AdvPageControl1->setTabText(1, XiButton_ds[1]->text());

    // Raised before the reading starts, so that clicks and close requests handled during it
    // already find Loading() true.
    mrpbhd->data_progress = true;
    chart_->fill(Qt::white);
    {
        // The inner block ends the painter before the image is copied to the pixmap below.
        QPainter p(chart_.get());
        QFont f = p.font();
        f.setPointSize(10);
        p.setFont(f);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawText(10, 10 + p.fontMetrics().ascent(), QStringLiteral("get data in progress..."));
    }
    Image1->setPixmap(QPixmap::fromImage(*chart_));
    XiButton_cw->setEnabled(false);
    XiButton_cwm->setEnabled(false);
    title_bar->SQLGetDataMSG();
    Panel_getdata->show();
    sg_day->viewport()->update();

    QString failure;
    {
        // The week, its operators, events and orders read one moment: the engine's readings
        // join this one.
        const TFIBReportRead read;
        // Starts as true so that an exception from GetData counts as a failure, which keeps the
        // window open, and not as a stop, which closes it.
        bool complete = true;
        try {
            // DataStep runs inside this call and may set closing_, so both the answer and that
            // flag are checked before the other parts are read.
            complete = mrpbhd->GetData();
            if (complete && !closing_) {
                mrpbhd->GetData_operators(sg_op);
                // A new week needs its events read again. EvFilter and CheckBox_ev_allClick pass
                // reload as false because they only change the choice within the same week.
                mrpbhd->GetDataEV(*EV, gmode,
                                  {.reload = true, .all = CheckBox_ev_all->isChecked()});
                mrpbhd->GetTask(sg_task);
            }
        } catch (const std::exception& e) {
            // A refused statement ends the load; what was read stays shown, and the person is
            // told once the reading is over.
            failure = QString::fromUtf8(e.what());
        }
        // A stop (or a close asked for during the load) ends the board here: the engine has
        // returned, so nothing it holds is used any more.
        if (closing_ || !complete) {
            // Lowered before done, so the window no longer counts as loading while it closes.
            mrpbhd->data_progress = false;
            closing_ = true;
            done(0);
            return;
        }
    }
    // Each order row's report button opens that order's report.
    for (int r = 1; r < sg_task->rowCount(); ++r)
        if (QWidget* cell = sg_task->cellWidget(r, kTaskButtonColumn))
            if (auto* b = cell->findChild<QPushButton*>())
                connect(b, &QPushButton::clicked, this,
                        [this, r] { sg_taskButtonClick(r, kTaskButtonColumn); });

    // Must come after GetTask, since the height is summed from the rows now in the grid.
    FitTaskGrid();
    ScrollBox1->widget()->update();
    title_bar->SQLHideMSG();
    Panel_getdata->hide();
    sg_day->viewport()->update();

    // Replaces the progress text and uses the selector's current entry, so a machine chosen during
    // the load is the one drawn.
    DrawChart();
    // Whatever is handled here still finds Loading() true and the week buttons disabled, so a late
    // click cannot start another load.
    TFIBReportRead::ProcessEvents();
    mrpbhd->data_progress = false;
    XiButton_cw->setEnabled(true);
    XiButton_cwm->setEnabled(true);
    // The message waits until the flag and buttons are restored. Escaping keeps characters such as
    // < in a database message from being read as markup.
    if (!failure.isEmpty() && HBX.D)
        HBX.D->OK_Stop(failure.toHtmlEscaped());
}

void TMES_ClientHD_MW::FitTaskGrid() {
    // As high as its rows, and its sideways bar where its columns are wider than it.
    int h = 0;
    for (int r = 0; r < sg_task->rowCount(); ++r)
        h += sg_task->rowHeight(r);
    // Hidden columns take no room and are left out of the width. The row header is hidden by Grid
    // and needs no share either.
    int w = 0;
    for (int c = 0; c < sg_task->columnCount(); ++c)
        w += sg_task->isColumnHidden(c) ? 0 : sg_task->columnWidth(c);
    const int frame = 2 * sg_task->frameWidth();
    // The bar's height is added only when the columns are wider than the inside of the frame;
    // otherwise an empty strip would stay under the last row.
    const int bar =
        w > sg_task->width() - frame ? sg_task->horizontalScrollBar()->sizeHint().height() : 0;
    sg_task->setFixedHeight(h + frame + bar);
    // The panel follows the grid. Four rows of 25 px with a 1 px frame and no bar give a grid of
    // 102 px and a panel of 167 px.
    Panel_task->setFixedHeight(sg_task->height() + 65);
}

void TMES_ClientHD_MW::DrawChart() {
    // Clears the earlier chart or the progress text, since the engine draws into the same image
    // each time.
    chart_->fill(Qt::white);
    mrpbhd->DrawWeekChart(*chart_, gCombobox->currentIndex());
    Image1->setPixmap(QPixmap::fromImage(*chart_));
}

void TMES_ClientHD_MW::gComboboxChange() {
    const int index = gCombobox->currentIndex();
    // Before the first load there is no data to draw. During a load the progress text stays, and
    // LoadWeek draws the chosen entry at its end.
    if (loads > 0 && !Loading())
        DrawChart();
    const int m = MachineOf(index);
    // The report buttons need one real machine, so they are hidden for the whole group and for an
    // empty member slot.
    Panel_repo->setVisible(index > 0 && m != 0);
    if (m == 0)
        return;
    const TCFGSV& sv = cfg_sv[size_t(m)];
    RepoButtons[3]->setEnabled(sv.cmms.use);
    // The range check comes first, so a machine without a valid model disables the button instead
    // of indexing outside cfg_model.
    RepoButtons[4]->setEnabled(sv.model >= 0 && sv.model < int(cfg_model.size()) &&
                               cfg_model[size_t(sv.model)].Time_mp.ic_use);
}

void TMES_ClientHD_MW::XiButton3Click(int tag) {
    // The machine is looked up at the click, so the buttons need no new connections when the
    // selector changes.
    const int m = MachineOf(gCombobox->currentIndex());
    if (m == 0)
        return;
    TMWReports& r = MW_Reports();
    switch (tag) {
    case 0:
        r.Trend_MC(m);
        break;
    case 1:
        // The summary report serves two callers: here false and 0 ask for machine m, while
        // sg_taskButtonClick passes true with an order number and machine 0.
        r.Board_Raport_RZ_Task(false, 0, m);
        break;
    case 2:
        r.karta_svinfo(m);
        break;
    case 3:
        r.cmms_view(m);
        break;
    case 4:
        r.InspektorCykli(m);
        break;
    default:
        break;
    }
}

void TMES_ClientHD_MW::EvFilter(int n) {
    // Kept in gmode so that the next LoadWeek applies the same filter to the new week.
    gmode = n;
    mrpbhd->GetDataEV(*EV, gmode, {.reload = false, .all = CheckBox_ev_all->isChecked()});
}

void TMES_ClientHD_MW::CheckBox_ev_allClick() {
    mrpbhd->GetDataEV(*EV, gmode, {.reload = false, .all = CheckBox_ev_all->isChecked()});
}

void TMES_ClientHD_MW::DayButton(QPushButton* b) {
    if (!b)
        return;
    // Tag 0 is the "..." button and leads to the week page. Tags 1 to 7 are days: the second tab
    // takes the button's caption and the grid is repainted for the engine's current day.
    if (b->property("Tag").toInt() != 0) {
        AdvPageControl1->setTabText(1, b->text());
        AdvPageControl1->setCurrentIndex(1);
        sg_day->viewport()->update();
    } else {
        AdvPageControl1->setCurrentIndex(0);
    }
}

// Called by the engine between its steps. The text "C" marks the load as ending in a close, which
// LoadWeek carries out after the engine returns.
void TMES_ClientHD_MW::DataStep() {
    Label5->setText(mrpbhd->step_text);
    if (mrpbhd->step_text == QLatin1String("C"))
        closing_ = true;
    // Gives a press on the progress panel or a close request the chance to arrive while the engine
    // is still working.
    TFIBReportRead::ProcessEvents();
}

void TMES_ClientHD_MW::DataReady() {
    // The cells are painted by the delegate straight from the engine, so new data shows only after
    // a repaint.
    sg_day->viewport()->update();
}

void TMES_ClientHD_MW::Panel_getdataClick() {
    // Only raises the flag; the engine ends in its own time. When GetData then answers false,
    // LoadWeek closes the window.
    if (mrpbhd)
        mrpbhd->data_break = true;
}

void TMES_ClientHD_MW::sg_dayDblClickCell(int row, int col) {
    // Skips the title rows 0 and 2 and the columns 0, 1 and 6, which have no pop-up.
    if (col <= 1 || col == 6 || row == 0 || row == 2)
        return;
    // Column 0 holds the row's number as text. A missing item or text that is not a number gives
    // 0.
    const QTableWidgetItem* it = sg_day->item(row, 0);
    mrpbhd->DrawDayListPopUp(it ? it->text().toInt() : 0, row, col);
}

void TMES_ClientHD_MW::sg_taskButtonClick(int row, int col) {
    if (col != kTaskButtonColumn)
        return;
    // The order's number is read from column 1 at the click, and 0 is passed when the cell has no
    // item.
    const QTableWidgetItem* it = sg_task->item(row, 1);
    MW_Reports().Board_Raport_RZ_Task(true, it ? it->text().toInt() : 0, 0);
}

void TMES_ClientHD_MW::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A show event can come again, for example after the window was hidden, but AfterActive must
    // run once.
    if (!first_) {
        first_ = true;
        title_bar->AfterActive();
    }
}

void TMES_ClientHD_MW::closeEvent(QCloseEvent* e) {
    if (Loading()) {
        // Closing while the engine gathers is its stop: the board closes on the engine's
        // "C" step, once the engine has returned.
        closing_ = true;
        mrpbhd->data_break = true;
        // Refusing the event keeps the window open while LoadWeek is still on the call stack and
        // using its widgets.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Escape calls reject directly without a close event, so the stop has to be handled here as well
// as in closeEvent.
void TMES_ClientHD_MW::reject() {
    if (Loading()) {
        closing_ = true;
        mrpbhd->data_break = true;
        return;
    }
    QDialog::reject();
}

void TMES_ClientHD_MW::done(int r) {
    // Must run before QDialog::done, while the window is still shown in its place.
    title_bar->BeforeClose();
    QDialog::done(r);
}

bool TMES_ClientHD_MW::eventFilter(QObject* o, QEvent* e) {
    // Events of the parts come in while the window is still being made.
    if (!ScrollBox1 || !AdvPageControl1)
        return QDialog::eventFilter(o, e);
    if (o == sg_task && e->type() == QEvent::Resize && loads > 0) {
        // A wider or narrower grid may need its sideways bar, or no more.
        const auto* r = static_cast<QResizeEvent*>(e);
        // FitTaskGrid changes the height itself, so reacting to height as well would make it
        // trigger itself again.
        if (r->size().width() != r->oldSize().width())
            FitTaskGrid();
    }
    if (o == Panel_getdata && e->type() == QEvent::MouseButtonPress) {
        Panel_getdataClick();
        return true;
    }
    if (o == ScrollBox1->viewport() && e->type() == QEvent::Wheel &&
        AdvPageControl1->currentIndex() == 0) {
        const auto* w = static_cast<QWheelEvent*>(e);
        const int steps = w->angleDelta().y() / 120;
        QScrollBar* bar = ScrollBox1->verticalScrollBar();
        // Scrolls four times the system's line count per notch. With 3 lines per notch, a delta of
        // -120 gives steps -1 and 4 * 3 * 1 = 12 single steps down; setValue keeps the result
        // within the bar's range.
        const int lines = 4 * QApplication::wheelScrollLines() * std::abs(steps);
        bar->setValue(bar->value() + (steps < 0 ? 1 : -1) * lines * bar->singleStep());
        // The event ends here, otherwise the scroll area would add its own scrolling to this one.
        return true;
    }
    // Hovering over the events gives the scroll area the focus, but only in the active window, so
    // it does not disturb another window in use.
    if (o == Panel_base_ev && e->type() == QEvent::MouseMove && isActiveWindow() &&
        !ScrollBox1->hasFocus())
        ScrollBox1->setFocus();
    return QDialog::eventFilter(o, e);
}

// Blocks until the board is closed, and the window is destroyed on return. The group must be set
// before BuildForm, which reads it for the title, the engine and the selector.
void TMES_ClientHD_MW::Show(int grupa, QWidget* parent) {
    TMES_ClientHD_MW f(parent);
    f.grupa_nr = grupa;
    f.BuildForm();
    f.exec();
}
