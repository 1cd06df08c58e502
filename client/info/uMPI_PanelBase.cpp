/*
 * Runs the dialog that shows one machine on eight stacked pages and can step to another machine
 * while open. BuildTopBar and BuildPages create the widgets and off-screen images; LoadMachine
 * stores the machine number, reads its options and starts Timer1. On each tick Timer1Timer has
 * PIPP paint the current page into its image, and Show copies that image to a label. Range
 * buttons, page changes and view switches end in the same tick, so there is one drawing path. The
 * event list is the exception: EvReload fills it on demand. While wait is busy after a comment,
 * page and machine changes are refused.
 */
#include "uMPI_PanelBase.h"

#include "uMPI_Factory.h"

#include "uMPI_Panel_PP.h"
#include "uMPI_PerfChart.h"

#include "uMES_EV.h"
#include "uMES_FacadeLog.h"
#include "uMES_SAL_DV.h"
#include "uMES_TCP_klient.h"
#include "uMES_TREND_Client.h"
#include "uMES_TREND_Draw.h"
#include "uMGUI.h"
#include "uMPO_Factory.h"
#include "uTOOL_Factory.h"

#include "thbx_htmlabel.h"
#include "thbx_usr.h"
#include "thbx_vcl_ui.h"
#include "tsvdatacrr.h"
#include "tsvgrupa.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_SVARRAY.h"
#include "uMES_info.h"

#include <QtCore/QTimer>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Shared by ReadChartWindow and WriteChartWindow; if the key changes, the window saved by the user
// is no longer found and index 0 is used.
const QString kChartKey = QStringLiteral("pchart");

// Top-left alignment keeps pixel 0,0 of the image at the label's corner even when the layout gives
// the label more room than the image needs.
QLabel* Picture(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// The panel's texts are the framework's HTML snippets: their <ind="n"> marks are the columns
// the values stand in.
THBX_HTMLabel* Html(QWidget* parent, const char* name) {
    // The label starts at zero size with a fixed policy, so it takes no room in its row until
    // ShowHtml gives it a text.
    auto* l = new THBX_HTMLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    l->setFixedSize(0, 0);
    return l;
}

void ShowHtml(THBX_HTMLabel* l, const QString& html) {
    l->SetHTMLSized(html, 1200);
}

} // namespace

// Builds a button whose number travels in the dynamic property "Tag"; handlers read it at click
// time, so it may be changed later, as LoadMachine does for XiButton_gex. Auto-default is switched
// off because in a dialog the Enter key would otherwise press a button.
QPushButton* MPI_Button(QWidget* parent, const char* name, const QString& caption, int tag,
                        int height) {
    auto* b = new QPushButton(slangf(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("Tag", tag);
    b->setAutoDefault(false);
    b->setMinimumHeight(height);
    return b;
}

// Creates only PIPP and the three timers and starts none of them. BuildTopBar and BuildPages must
// both have run before the first show, because showEvent and LoadMachine use their widgets without
// a null check.
TMPI_PanelBase::TMPI_PanelBase(bool hd, QWidget* parent) : QDialog(parent), hd_(hd) {
    PIPP = std::make_unique<TMPI_Panel_PP>();
    Timer1 = new QTimer(this);
    Timer1->setInterval(kTickMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // Single shot, started after the operator panel was opened: two seconds later the events and
    // whatever AfterLoad covers are read again. Starting it again while it runs restarts the two
    // seconds.
    Timer2 = new QTimer(this);
    Timer2->setInterval(2000);
    Timer2->setSingleShot(true);
    connect(Timer2, &QTimer::timeout, this, [this] {
        EvReload();
        AfterLoad();
    });
    // Polls every 100 ms until the wait begun by CommentEvent is over, then stops itself, reloads
    // the events and puts the list back on the commented one. An id of 0 means there is no event
    // to return to.
    WaitTimer = new QTimer(this);
    WaitTimer->setInterval(100);
    connect(WaitTimer, &QTimer::timeout, this, [this] {
        if (wait.Busy())
            return;
        WaitTimer->stop();
        EvReload();
        if (mes_ev && comment_id_ != 0)
            mes_ev->FindId(comment_id_);
    });
}

TMPI_PanelBase::~TMPI_PanelBase() {
    // The drawer and the list before the widgets they draw on.
    TREND.reset();
    mes_ev.reset();
}

// Needs PIPP, which the constructor has made. The hd_ flag changes spacing and object names, not
// the set of buttons: the range buttons are XiButton_msv0 to XiButton_msv5 in one layout and
// XiButton1 to XiButton6 in the other, with tags 0 to 5 in both.
QWidget* TMPI_PanelBase::BuildTopBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_top"));
    auto* l = new QHBoxLayout(bar);
    l->setContentsMargins(6, 2, 6, 2);
    Label_sv = new QLabel(bar);
    Label_sv->setObjectName(QStringLiteral("Label_sv"));
    Label_sv->setTextFormat(Qt::PlainText);
    Label_nameA = new QLabel(bar);
    Label_nameA->setObjectName(QStringLiteral("Label_nameA"));
    Label_nameA->setTextFormat(Qt::PlainText);
    QFont f = Label_nameA->font();
    f.setPointSize(18);
    f.setBold(true);
    Label_nameA->setFont(f);
    Label_name = new QLabel(bar);
    Label_name->setObjectName(QStringLiteral("Label_name"));
    Label_name->setTextFormat(Qt::PlainText);
    l->addWidget(Label_sv);
    l->addSpacing(10);
    l->addWidget(Label_nameA);
    l->addSpacing(hd_ ? 20 : 10);
    l->addWidget(Label_name, 1);
    XIMenu = new TMXIMenu();
    XIMenu->setParent(this);
    for (int i = 0; i < 6; ++i) {
        QPushButton* b = MPI_Button(bar, hd_ ? "XiButton_msv" : "XiButton", QString::number(i), i);
        b->setObjectName(hd_ ? QStringLiteral("XiButton_msv%1").arg(i)
                             : QStringLiteral("XiButton%1").arg(i + 1));
        b->setText(MES_info.RangeName(uint8_t(i)));
        b->setFixedWidth(86);
        rangeButtons[size_t(i)] = b;
        XIMenu->A[size_t(i)] = b;
        l->addWidget(b);
    }
    XIMenu->init(5, 380);
    // The chosen range is kept in PIPP, where the drawing methods find it. Before the first show
    // it is only stored, since LoadMachine has not run yet and showEvent paints everything anyway.
    XIMenu->goClick = [this](int tag) {
        PIPP->ctnr = tag;
        if (first)
            Timer1Timer();
    };
    XIMenu->SetNr(1);
    l->addSpacing(12);
    Label_user = new QLabel(bar);
    Label_user->setObjectName(QStringLiteral("Label_user"));
    Label_user->setTextFormat(Qt::PlainText);
    l->addWidget(Label_user);
    XiButton_ureset = MPI_Button(bar, "XiButton_ureset", QStringLiteral("X"), 0);
    XiButton_ureset->setFixedWidth(30);
    // Ends the timed login first and then logs the user out. The button is enabled by Timer1Timer
    // only while login time is left.
    connect(XiButton_ureset, &QPushButton::clicked, this, [] {
        if (HBX.USR) {
            HBX.USR->logowanie_z_timerem_reset();
            HBX.USR->wyloguj();
        }
    });
    l->addWidget(XiButton_ureset);
    XiButton_op =
        MPI_Button(bar, hd_ ? "XiButton4" : "XiButton10", QStringLiteral("Operacje^L418"), 0);
    connect(XiButton_op, &QPushButton::clicked, this, [this] {
        if (wait.Busy())
            return;
        MPO_Factory.Panel_Operatora(nrsv, false);
        Timer2->start();
        raise();
    });
    l->addWidget(XiButton_op);
    XiButton_fh = MPI_Button(bar, "XiButton_fh", QStringLiteral("Fast Help"), 0);
    connect(XiButton_fh, &QPushButton::clicked, this, [] { MPI_Factory.FastHelp(); });
    l->addWidget(XiButton_fh);
    return bar;
}

// Creates the pages in index order, because the position in PC1 is the page number that
// SelectPage, PageAllowed and Timer1Timer work with. Most widgets are created with PC1 as parent
// and move to their page once its layout takes them over, so a widget left out of the layouts
// would float over the stack.
void TMPI_PanelBase::BuildPages(QVBoxLayout* into) {
    PC1 = new QStackedWidget(this);
    PC1->setObjectName(QStringLiteral("PC1"));
    into->addWidget(PC1, 1);
    std::array<QVBoxLayout*, kPages> box{};
    for (int p = 0; p < kPages; ++p) {
        auto* w = new QWidget(PC1);
        w->setObjectName(QStringLiteral("page_%1").arg(p));
        // Without auto-fill the white window colour set below would not be painted for a plain
        // child widget.
        w->setAutoFillBackground(true);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, Qt::white);
        w->setPalette(pal);
        box[size_t(p)] = new QVBoxLayout(w);
        box[size_t(p)]->setContentsMargins(4, 4, 4, 4);
        PC1->addWidget(w);
        pageHolders[size_t(p)] = nullptr;
    }
    const int W = hd_ ? 1500 : 1100;
    // 0 state
    Image_d_state = Picture(PC1, "Image_d_state");
    // Full-HD: as high as the andon box (230 px at y 125) needs.
    bmp_state = TMesCanvas::NewImage(hd_ ? 1400 : 1030, hd_ ? 355 : 300);
    box[0]->addWidget(Image_d_state);
    Image_24 = Picture(PC1, "Image_24");
    // The hourly bars from y 10 with their counts above and their hour labels under them.
    bmp_24 = TMesCanvas::NewImage(W, kHourBarsHeight);
    box[0]->addWidget(Image_24);
    Image_trend = Picture(PC1, "Image_trend");
    bmp_trend = TMesCanvas::NewImage(1120, 90);
    box[0]->addWidget(Image_trend);
    // The drawer receives the address of bmp_trend and DrawTrend shows that same image afterwards.
    // The image may be replaced in place, but it has to remain this member.
    TREND = std::make_unique<TMTrendDraw>(&bmp_trend);
    MTrend_OneMachineStrips(TREND->cfg);
    pageHolders[0] = Image_d_state;
    // 1 cycle
    {
        auto* row = new QHBoxLayout;
        Image_performance = Picture(PC1, "Image_performance");
        bmp_performance = TMesCanvas::NewImage(210, 130);
        Image_cc = Picture(PC1, "Image_cc");
        bmp_cc = TMesCanvas::NewImage(520, 200);
        row->addWidget(Image_performance);
        row->addWidget(Image_cc);
        // The two layouts own different widgets here: Image_act exists only with hd_, while
        // Image_ccr, HTMLabel_cc and HTMLabel_ap exist only without it. Timer1Timer branches on
        // the same flag; ShowHtml has no null check, so both branches must be changed together.
        if (hd_) {
            Image_act = Picture(PC1, "Image_act");
            bmp_act = TMesCanvas::NewImage(560, 130);
            row->addWidget(Image_act);
        } else {
            Image_ccr = Picture(PC1, "Image_ccr");
            bmp_ccr = TMesCanvas::NewImage(32, 32);
            HTMLabel_cc = Html(PC1, "HTMLabel_cc");
            HTMLabel_ap = Html(PC1, "HTMLabel_ap");
            row->addWidget(Image_ccr);
            row->addWidget(HTMLabel_cc, 0, Qt::AlignTop);
            row->addWidget(HTMLabel_ap, 0, Qt::AlignTop);
        }
        row->addStretch(1);
        box[1]->addLayout(row);
        auto* radios = new QHBoxLayout;
        AdvOfficeRadioGroup1 = new QButtonGroup(this);
        const char* const captions[4] = {"8 h", "24 h", "48 h", "72 h"};
        for (int i = 0; i < 4; ++i) {
            auto* r = new QRadioButton(QString::fromLatin1(captions[i]), PC1);
            // The button id is the chart window index 0 to 3 that is stored in the settings and
            // passed to PerformanceChart, so reordering the captions would change the meaning of
            // saved values.
            AdvOfficeRadioGroup1->addButton(r, i);
            radios->addWidget(r);
        }
        AdvOfficeRadioGroup1->button(0)->setChecked(true);
        connect(AdvOfficeRadioGroup1, &QButtonGroup::idClicked, this,
                [this](int) { ChartWindowChanged(); });
        HTMLabel_pch = Html(PC1, "HTMLabel_pch");
        radios->addSpacing(20);
        radios->addWidget(HTMLabel_pch);
        radios->addStretch(1);
        box[1]->addLayout(radios);
        ch1 = new TMPI_PerfChart(PC1);
        ch1->setObjectName(QStringLiteral("ch1"));
        ch1->setMinimumSize(W - 60, 300);
        // The text under the cursor is worked out for the checked time window, so it refers to the
        // same span as the drawn chart.
        ch1->onMouseMove = [this](int x, int y) {
            ShowHtml(HTMLabel_pch, PIPP->PerformanceAtCursor(x, y, ChartWindowIndex()));
        };
        box[1]->addWidget(ch1, 1);
        PIPP->PerformanceChartLink(ch1);
        pageHolders[1] = Image_cc;
    }
    // 2 order
    Image_task = Picture(PC1, "Image_task");
    bmp_task = TMesCanvas::NewImage(1000, 330);
    box[2]->addWidget(Image_task);
    HTMLabel_task_p = Html(PC1, "HTMLabel_task_p");
    box[2]->addWidget(HTMLabel_task_p);
    pageHolders[2] = Image_task;
    // 3 events
    {
        auto* row = new QHBoxLayout;
        XIEVMenu = new TMXIMenu();
        XIEVMenu->setParent(this);
        for (int i = 0; i < 7; ++i) {
            QPushButton* b = MPI_Button(PC1, "XiButton_ev",
                                        i == 0 ? QStringLiteral("ALL") : QString::number(i), i);
            b->setObjectName(QStringLiteral("XiButton_ev%1").arg(i));
            b->setFixedWidth(60);
            evButtons[size_t(i)] = b;
            XIEVMenu->A[size_t(i)] = b;
            row->addWidget(b);
        }
        XIEVMenu->init(6, 0);
        // Group 0 is the ALL button and 1 to 6 are the single groups. The choice is kept in
        // ev_group, so later reloads and other machines use the same filter.
        XIEVMenu->goClick = [this](int tag) {
            if (wait.Busy())
                return;
            ev_group = uint32_t(std::clamp(tag, 0, 6));
            if (nrsv != 0)
                EvReload();
        };
        CheckBox_evev = new QCheckBox(QStringLiteral("EV"), PC1);
        CheckBox_evev->setObjectName(QStringLiteral("CheckBox_evev"));
        CheckBox_evcmt = new QCheckBox(QStringLiteral("CM"), PC1);
        CheckBox_evcmt->setObjectName(QStringLiteral("CheckBox_evcmt"));
        connect(CheckBox_evev, &QCheckBox::toggled, this, [this] { EvReload(); });
        connect(CheckBox_evcmt, &QCheckBox::toggled, this, [this] { EvReload(); });
        XiButton_evreload =
            MPI_Button(PC1, hd_ ? "XiButton18" : "XiButton12", QStringLiteral("Odśwież"), 0);
        connect(XiButton_evreload, &QPushButton::clicked, this, [this] {
            if (!wait.Busy())
                EvReload();
        });
        XiButton_evcomment =
            MPI_Button(PC1, hd_ ? "XiButton19" : "XiButton13", QStringLiteral("komentarz^L332"), 0);
        connect(XiButton_evcomment, &QPushButton::clicked, this, [this] { CommentEvent(); });
        XiButton_onoff = MPI_Button(PC1, "XiButton_onoff", QStringLiteral("On / Off"), 9);
        connect(XiButton_onoff, &QPushButton::clicked, this, [this] { PIPP->KeyAction(9); });
        row->addWidget(CheckBox_evev);
        row->addWidget(CheckBox_evcmt);
        row->addWidget(XiButton_evreload);
        row->addWidget(XiButton_evcomment);
        row->addWidget(XiButton_onoff);
        row->addStretch(1);
        box[3]->addLayout(row);
        auto* list = new QHBoxLayout;
        panel_ev_view = new QWidget(PC1);
        panel_ev_view->setObjectName(QStringLiteral("panel_ev_view"));
        list->addWidget(panel_ev_view, 1);
        auto* side = new QVBoxLayout;
        AdvMemo1 = new QPlainTextEdit(PC1);
        AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
        AdvMemo1->setFixedWidth(TMES_EV::kCardSize.width());
        Image_ev = Picture(PC1, "Image_ev");
        Image_ev->setFixedSize(TMES_EV::kCardSize);
        side->addWidget(AdvMemo1, 1);
        side->addWidget(Image_ev);
        list->addLayout(side);
        box[3]->addLayout(list, 1);
        // Built after its host widget, because the list is placed in panel_ev_view; the memo and
        // the picture beside it are handed over by linkMI.
        mes_ev = std::make_unique<TMES_EV>(TMES_EV::kOneMachine, panel_ev_view);
        mes_ev->linkMI(AdvMemo1, Image_ev);
        pageHolders[3] = nullptr;
    }
    // 4 status
    {
        auto* row = new QHBoxLayout;
        XiButton_srs0 = MPI_Button(PC1, "XiButton_srs0", QStringLiteral("Status^L200"), 0);
        XiButton_srs1 =
            MPI_Button(PC1, "XiButton_srs1", QStringLiteral("Status rozszerzony^L201"), 1);
        // Each handler captures its own button and takes the view from the tag: 0 is the plain
        // status, 1 the extended one. ApplyStatusView can still undo the choice for a machine
        // without the extended status, and the tick then paints the view that is left.
        for (QPushButton* b : {XiButton_srs0, XiButton_srs1})
            connect(b, &QPushButton::clicked, this, [this, b] {
                sr_view_select = b->property("Tag").toInt() == 1;
                ApplyStatusView();
                Timer1Timer();
            });
        ComboBox_pareto = new QComboBox(PC1);
        ComboBox_pareto->setObjectName(QStringLiteral("ComboBox_pareto"));
        // The position in this list, not the phrase number, is what draw_d_sr receives, so the
        // order must match what that method expects for indexes 0 to 4.
        for (int ph : {201, 481, 482, 483, 484})
            ComboBox_pareto->addItem(slang(ph));
        ComboBox_pareto->setCurrentIndex(0);
        row->addWidget(XiButton_srs0);
        row->addWidget(XiButton_srs1);
        row->addWidget(ComboBox_pareto);
        row->addStretch(1);
        box[4]->addLayout(row);
        Image_big_status = Picture(PC1, "Image_big_status");
        bmp_status = TMesCanvas::NewImage(1100, 520);
        Image_big_sr = Picture(PC1, "Image_big_sr");
        // Only a starting size; LoadMachine replaces the image with one high enough for the
        // statuses of the machine.
        bmp_sr = TMesCanvas::NewImage(TMES_SAL_DV::kStatusRWidth, 40);
        box[4]->addWidget(Image_big_status);
        box[4]->addWidget(Image_big_sr);
        pageHolders[4] = Image_big_status;
    }
    // 5 OEE
    Image_big_oee = Picture(PC1, "Image_big_oee");
    bmp_oee = TMesCanvas::NewImage(hd_ ? 1300 : 1100, hd_ ? 600 : 500);
    box[5]->addWidget(Image_big_oee);
    pageHolders[5] = Image_big_oee;
    // 6 summary
    Image_shifts = Picture(PC1, "Image_shifts");
    bmp_shifts = TMesCanvas::NewImage(1500, 510);
    // The five columns reach to the right edge of the picture (the last one's table and energy
    // bars): the page keeps room for all of it.
    Image_shifts->setMinimumSize(bmp_shifts.size());
    box[6]->addWidget(Image_shifts);
    pageHolders[6] = Image_shifts;
    // 7 others
    {
        auto* tabs = new QTabWidget(PC1);
        tabs->setObjectName(QStringLiteral("AdvPageControl_others"));
        auto* mk = new QWidget(tabs);
        auto* ml = new QVBoxLayout(mk);
        Label_market = new QLabel(mk);
        Label_market->setObjectName(QStringLiteral("Label_market"));
        Label_market->setTextFormat(Qt::PlainText);
        sgm = new QTableWidget(mk);
        sgm->setObjectName(QStringLiteral("sgm"));
        sgm->horizontalHeader()->hide();
        sgm->verticalHeader()->hide();
        ml->addWidget(Label_market);
        ml->addWidget(sgm, 1);
        tabs->addTab(mk, QStringLiteral("Market"));
        Image_andon = Picture(tabs, "Image_andon");
        bmp_andon = TMesCanvas::NewImage(560, 140);
        tabs->addTab(Image_andon, QStringLiteral("Andon"));
        Image_takt = Picture(tabs, "Image_takt");
        bmp_takt = TMesCanvas::NewImage(300, 110);
        tabs->addTab(Image_takt, QStringLiteral("Takt"));
        auto* tex = new QWidget(tabs);
        auto* tl = new QVBoxLayout(tex);
        HTMLabel_tex = Html(tex, "HTMLabel_tex");
        XiButton_gex = MPI_Button(tex, "XiButton_gex", QStringLiteral("Grupa"), 0);
        // The group number is read at the click, not captured here, because LoadMachine sets a new
        // one for each machine.
        connect(XiButton_gex, &QPushButton::clicked, this,
                [this] { ToolFactory.Grupy_ex_view(XiButton_gex->property("Tag").toInt()); });
        tl->addWidget(HTMLabel_tex);
        tl->addWidget(XiButton_gex);
        tl->addStretch(1);
        tabs->addTab(tex, QStringLiteral("Narzędzia"));
        THBX_VCLWidgets::ADVTabStyl(tabs, 0, false);
        box[7]->addWidget(tabs, 1);
        pageHolders[7] = Image_andon;
    }
    for (QVBoxLayout* b : box)
        b->addStretch(0);
    PC1->setCurrentIndex(0);
}

// The pixmap is a copy, so the image can be painted again on the next tick without touching what
// is on screen. A null holder is skipped.
void TMPI_PanelBase::Show(QLabel* holder, const QImage& img) {
    if (holder)
        holder->setPixmap(QPixmap::fromImage(img));
}

// Relies on use_c_w and use_task, which LoadMachine sets from the machine's configuration, so the
// answer can change with the machine.
bool TMPI_PanelBase::PageAllowed(int p) const {
    if (p < 0 || p >= kPages)
        return false;
    if (p == kCycle && !use_c_w)
        return false;
    if (p == kOrder && !use_task)
        return false;
    return true;
}

// Returns false and changes nothing while a comment is pending or when the machine lacks the page.
// The immediate tick spares the user a stale picture until the next timer event; before the first
// show it is left to showEvent.
bool TMPI_PanelBase::SelectPage(int p) {
    if (wait.Busy() || !PageAllowed(p))
        return false;
    page_ = p;
    PC1->setCurrentIndex(p);
    MarkPage(p);
    if (first)
        Timer1Timer();
    return true;
}

// Machine 12 on concentrator 3 with weG 5 gives "sv12  [3,5]". Machine numbers start at 1 and
// index the arrays directly, without subtracting one; anything outside 1 to kMaxSlots gives an
// empty text.
QString TMPI_PanelBase::MachineLabel(int nrsv) {
    if (nrsv < 1 || nrsv > kMaxSlots)
        return {};
    const TCFGSV& sv = cfg_sv[size_t(nrsv)];
    return QStringLiteral("sv%1  [%2,%3]").arg(nrsv).arg(sv.we.koncentrator).arg(sv.we.weG);
}

// Mode 1 takes the group from the local machine settings and asks groupName for its name; mode 2
// takes both id and name from the running task. groupId stays 0 unless a name was found, so a
// group whose name cannot be read is reported as not assigned and LoadMachine hides the group
// button.
QString TMPI_PanelBase::ToolexText(int nrsv, const std::function<QString(int32_t)>& groupName,
                                   int32_t* groupId) {
    if (groupId)
        *groupId = 0;
    if (nrsv < 1 || nrsv > kMaxSlots || !TMPI_Panel_PP::ModelOf(nrsv).toolex.use)
        return QStringLiteral(
            "<font color=\"clgray\">Narzędzia eksploatacyjne nie obsługiwane</font>");
    QString s;
    QString name;
    int32_t id = 0;
    const TSLocalSVCFG& local = LocalSVCFG[size_t(nrsv)];
    if (local.tex_mode == 1) {
        s = QStringLiteral("Grupa narzędzi przypisana do maszyny");
        id = local.tex_id;
        if (id != 0 && groupName)
            name = groupName(id);
    } else if (local.tex_mode == 2) {
        s = QStringLiteral("Grupa narzędzi przypisana do produktu");
        // The task record is shared, so id and name are copied under one read lock and belong to
        // the same task.
        TSVDataCrrReadLock lock;
        id = SVDataCrr[size_t(nrsv)].Task.toolex_lista;
        name = SVDataCrr[size_t(nrsv)].Task.toolex_lista_name;
    }
    if (!name.isEmpty()) {
        // The name is plain text from outside and is escaped before it goes into the HTML,
        // otherwise a "<" in it would be taken as markup.
        s += QStringLiteral("<br><br>aktualna grupa: <b>") + name.toHtmlEscaped() +
             QStringLiteral("</b>");
        if (groupId)
            *groupId = id;
    } else {
        s += QStringLiteral("<br><br> aktualnie nie przypisano żadnej grupy");
    }
    return s;
}

// Gives an empty name when there is no database, when the query fails, which is also logged, and
// when no row has this id; the caller treats all three alike. The query uses a transaction of its
// own.
QString TMPI_PanelBase::ReadToolexGroupName(int32_t id) {
    if (!HBX.DB || !HBX.DB->BaseDataBase)
        return {};
    TpFIBDataSet ds;
    ds.Database = HBX.DB->BaseDataBase;
    TpFIBTransaction tr;
    tr.SetDefaultDatabase(HBX.DB->BaseDataBase);
    ds.SetTransaction(&tr);
    ds.SelectSQL << QStringLiteral("select name from TOOLEX_G where id=:id");
    ds.SQL = ds.SelectSQL;
    ds.ParamByName(QStringLiteral("id")).SetInteger(id);
    if (!ds.Open()) {
        qWarning().noquote() << "consumable-tool group not read:" << ds.LastError().text;
        return {};
    }
    ds.First();
    return ds.Eof() ? QString() : ds.FieldByName(QStringLiteral("NAME")).AsString();
}

// Falls back to 0 without a settings file or a stored value. Reading and writing both go through
// ChartWindow, so the same rule applies to the value in both directions.
int TMPI_PanelBase::ReadChartWindow() {
    TCustomIniFile* ini =
        HBX.CFG && HBX.CFG->A.AppLIniFile ? HBX.CFG->A.AppLIniFile.get() : nullptr;
    return TMPI_Panel_PP::ChartWindow(
        ini ? ini->ReadInteger(QStringLiteral("pane_info"), kChartKey, 0) : 0);
}

void TMPI_PanelBase::WriteChartWindow(int v) {
    TCustomIniFile* ini =
        HBX.CFG && HBX.CFG->A.AppLIniFile ? HBX.CFG->A.AppLIniFile.get() : nullptr;
    if (ini)
        ini->WriteInteger(QStringLiteral("pane_info"), kChartKey, TMPI_Panel_PP::ChartWindow(v));
}

// checkedId is -1 when no button is checked, which becomes index 0 here.
int TMPI_PanelBase::ChartWindowIndex() const {
    return AdvOfficeRadioGroup1 ? std::max(0, AdvOfficeRadioGroup1->checkedId()) : 0;
}

// Resetting the flag makes the cycle page draw its chart on this tick, although no new trend data
// has arrived.
void TMPI_PanelBase::ChartWindowChanged() {
    local_reload_flag2 = -1;
    Timer1Timer();
}

// Drops back to the plain view when the machine has no extended status, so use_sr must be set
// before the call. Exactly one of the two pictures is then visible, and the pareto selector goes
// with the extended one.
void TMPI_PanelBase::ApplyStatusView() {
    if (!use_sr)
        sr_view_select = false;
    XiButton_srs0->setVisible(use_sr);
    XiButton_srs1->setVisible(use_sr);
    Image_big_status->setVisible(!sr_view_select);
    Image_big_sr->setVisible(sr_view_select);
    ComboBox_pareto->setVisible(sr_view_select);
    const QString on = hd_ ? QStringLiteral("csGrass") : QStringLiteral("csNeoGrass");
    const QString off = hd_ ? QStringLiteral("csSilver") : QStringLiteral("csNeoSilver");
    SetButtonScheme(XiButton_srs0, sr_view_select ? off : on);
    SetButtonScheme(XiButton_srs1, sr_view_select ? on : off);
}

void TMPI_PanelBase::EvReload() {
    if (!mes_ev || nrsv < 1 || nrsv > kMaxSlots)
        return;
    mes_ev->Get_Mode0(nrsv, int(ev_group), CheckBox_evcmt->isChecked(), CheckBox_evev->isChecked());
}

// The event id is remembered before the wait starts, because the reload rebuilds the list and the
// selection has to be found again by id. If AddComentComent returns false, no wait begins.
void TMPI_PanelBase::CommentEvent() {
    if (wait.Busy() || !mes_ev)
        return;
    const int32_t id = mes_ev->GetId();
    if (!MPO_Factory.AddComentComent(nrsv, id))
        return;
    // The station writes the comment; the list is read again once it had time to.
    comment_id_ = id;
    wait.Start(900);
    WaitTimer->start();
}

// Getting the same number back means there is no other machine to go to, and the panel is left as
// it is.
void TMPI_PanelBase::NextPrev(int tag) {
    if (wait.Busy())
        return;
    const int r = SVGrupa.next_prev_sv(nrsv, tag);
    if (r != nrsv && r >= 1 && r <= kMaxSlots)
        LoadMachine(r);
}

// Switches the whole panel to another machine; a number outside the range leaves the current one
// untouched. The number goes to MESTCP_klient and PIPP as well as to nrsv, and the three must
// agree or data and drawing would concern different machines.
void TMPI_PanelBase::LoadMachine(int sv) {
    if (sv < 1 || sv > kMaxSlots)
        return;
    Timer1->stop();
    nrsv = sv;
    MESTCP_klient.get_one_sv = nrsv;
    PIPP->nrsv = nrsv;
    const TCFGSV& c = cfg_sv[size_t(nrsv)];
    Label_sv->setText(MachineLabel(nrsv));
    Label_nameA->setText(c.nazwaA);
    Label_name->setText(c.nazwa);
    EvReload();
    const TCFGModel& mo = TMPI_Panel_PP::ModelOf(nrsv);
    // Must come before ApplyStatusView, which reads it.
    use_sr = mo.status.useSR;
    ApplyStatusView();
    // Each status takes 27 pixels of height on top of a fixed 40: with 10 statuses the image is 10
    // * 27 + 40 = 310 pixels high.
    bmp_sr = TMesCanvas::NewImage(TMES_SAL_DV::kStatusRWidth, int(mo.status.sr_count) * 27 + 40);
    use_kwh = c.use_a_kwh;
    use_m = mo.task.p_gramatura;
    use_c_w = !mo.cykl.krotnosc_op_disable;
    use_task = c.FC.task_use_mode != 2;
    AfterLoad();
    // The page open for the previous machine may not exist for this one, for example the order
    // page when task_use_mode is 2. The check has to follow the use_ flags set above.
    if (!PageAllowed(page_)) {
        page_ = kState;
        PC1->setCurrentIndex(kState);
        MarkPage(kState);
    }
    int32_t gid = 0;
    ShowHtml(HTMLabel_tex, ToolexText(nrsv, &TMPI_PanelBase::ReadToolexGroupName, &gid));
    XiButton_gex->setVisible(gid != 0);
    XiButton_gex->setProperty("Tag", gid);
    Timer1Timer();
    Timer1->start();
    // Clearing both flags after the tick makes the next tick redraw the trend and the chart for
    // the new machine, even when the trend client reports nothing new.
    local_reload_flag = -1;
    local_reload_flag2 = -1;
}

// Compares the trend client's counter with the value seen last and leaves at once when they are
// equal, so the trend and the hourly bars are not redrawn on every tick. It is called only for the
// state page; a change that arrives while another page is open is noticed on return.
void TMPI_PanelBase::DrawTrend() {
    const int32_t f = TRENDClient.reload_flag.load();
    if (f == local_reload_flag)
        return;
    local_reload_flag = f;
    TREND->BackGround();
    TREND->ybase = 2;
    TREND->DrawOneTrend(nrsv);
    Show(Image_trend, bmp_trend);
    PIPP->draw_d_24(bmp_24);
    Show(Image_24, bmp_24);
}

// Repaints only the page in front, which keeps a tick cheap. It is also called directly after user
// actions, so it must not assume that a timer interval has passed.
void TMPI_PanelBase::Timer1Timer() {
    if (nrsv < 1 || nrsv > kMaxSlots)
        return;
    const bool logged = HBX.USR && HBX.USR->CU.zalogowany;
    Label_user->setText(logged ? slang(97) + QStringLiteral(": ") + HBX.USR->CU.user2 : QString());
    XiButton_ureset->setEnabled(HBX.USR && HBX.USR->logowanie_z_timerem_time() > 0);
    PIPP->testBlink();
    AfterTick();
    switch (page_) {
    case kState:
        if (hd_)
            PIPP->draw_d_stateHD(bmp_state);
        else
            PIPP->draw_d_state(bmp_state);
        Show(Image_d_state, bmp_state);
        DrawTrend();
        break;
    case kCycle:
        PIPP->draw_d_performance(bmp_performance);
        Show(Image_performance, bmp_performance);
        PIPP->draw_d_cc(bmp_cc);
        Show(Image_cc, bmp_cc);
        // The chart has its own copy of the counter, separate from the one in DrawTrend; with a
        // shared one, whichever page drew first would hide the new data from the other.
        if (const int32_t f = TRENDClient.reload_flag.load(); f != local_reload_flag2) {
            PIPP->PerformanceChart(ChartWindowIndex(), false);
            local_reload_flag2 = f;
        }
        if (hd_) {
            PIPP->accw(bmp_act);
            Show(Image_act, bmp_act);
        } else {
            ShowHtml(HTMLabel_cc, PIPP->cc_analiza());
            ShowHtml(HTMLabel_ap, PIPP->ap_analiza());
            PIPP->RangeIcon(bmp_ccr);
            Show(Image_ccr, bmp_ccr);
        }
        break;
    case kOrder: {
        PIPP->draw_d_zlecenie(bmp_task);
        Show(Image_task, bmp_task);
        if (cfg_sv[size_t(nrsv)].FC.task_use_mode == 2) {
            ShowHtml(HTMLabel_task_p, QString());
        } else {
            TMesTaskRec t;
            {
                // The task is copied in this short block so that the lock is released before
                // TaskParams builds its text.
                TSVDataCrrReadLock lock;
                t = SVDataCrr[size_t(nrsv)].Task;
            }
            ShowHtml(HTMLabel_task_p, QStringLiteral("<b>") + slang(437) +
                                          QStringLiteral("</b><br>") +
                                          MES_info.TaskParams(t, nrsv, false));
        }
        break;
    }
    case kStatus:
        if (!sr_view_select) {
            PIPP->draw_d_status(bmp_status);
            Show(Image_big_status, bmp_status);
        } else {
            PIPP->draw_d_sr(bmp_sr, ComboBox_pareto->currentIndex());
            Show(Image_big_sr, bmp_sr);
        }
        break;
    case kOee:
        if (hd_)
            PIPP->draw_d_oee2(bmp_oee);
        else
            PIPP->draw_d_oee(bmp_oee);
        Show(Image_big_oee, bmp_oee);
        break;
    case kSummary:
        PIPP->draw_d_shifts(bmp_shifts);
        Show(Image_shifts, bmp_shifts);
        break;
    // All three tabs are refreshed whichever one is open, so switching tabs needs no redraw of its
    // own.
    case kOthers:
        PIPP->market(sgm, Label_market);
        bmp_andon.fill(Qt::white);
        PIPP->draw_d_andon(bmp_andon);
        Show(Image_andon, bmp_andon);
        PIPP->draw_d_takt(bmp_takt);
        Show(Image_takt, bmp_takt);
        break;
    // The events page ends up here: its list is filled by EvReload and has no image to repaint.
    default:
        break;
    }
}

// The setup runs on the first show only. The saved chart window is checked before LoadMachine so
// that its first tick already uses it; setChecked does not emit idClicked, so ChartWindowChanged
// is not triggered. The closing tick finds the reload flags cleared by LoadMachine and draws the
// trend.
void TMPI_PanelBase::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (first)
        return;
    const int chart = ReadChartWindow();
    if (QAbstractButton* b = AdvOfficeRadioGroup1->button(chart))
        b->setChecked(true);
    LoadMachine(nrsv);
    no_draw = false;
    first = true;
    FirstActivation();
    Timer1Timer();
}

// The chart window is saved only if the panel was shown; otherwise the default first button would
// overwrite the user's stored choice.
void TMPI_PanelBase::done(int r) {
    Timer1->stop();
    WaitTimer->stop();
    if (first)
        WriteChartWindow(ChartWindowIndex());
    QDialog::done(r);
}
