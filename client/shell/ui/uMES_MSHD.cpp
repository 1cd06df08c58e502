/*
 * Runs the main window of the client: a menu column at the left, pages in a tab widget without
 * visible tabs, and a status bar. The constructor only builds the parts and binds them to the
 * global MES_MSHD_pp, which holds the page, group and menu logic. The first activation posts
 * StartUp, which loads configuration, machines, pages and group in that order and then starts the
 * station link and the two timers. Timer1 redraws the state and Timer_tcp drives the link.
 * FormClose undoes this once, and the destructor takes the window's parts back from MES_MSHD_pp.
 */
#include "uMES_MSHD.h"

#include "platform/inifile.h"
#include "platform/tdatetime.h"
#include "thbx_dialog_window.h"
#include "thbx_eureka.h"
#include "thbx_imagereader.h"
#include "thbx_titlebar.h"
#include "thbx_usr.h"
#include "thbx_vcl_ui.h"
#include "tmescanvas.h"
#include "tmessatacjainfo.h"
#include "tsvgrupa.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_CORE_ui.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"
#include "uHBX_Lang_ui.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_ClientHD_Setup.h"
#include "uMES_ClientHD_Setup_Form.h"
#include "uMES_DB.h"
#include "uMES_DB_CFG.h"
#include "uMES_DB_TUTable.h"
#include "uMES_G.h"
#include "uMES_G_Res.h"
#include "uMES_HBX.h"
#include "uMES_MSHD_Art.h"
#include "uMES_MSHD_pp.h"
#include "uMES_SVARRAY.h"
#include "uMES_StatusBar.h"
#include "uMES_TCP_klient.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSystemTrayIcon>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("VINTU OEE MES Client");
const QString kPgMain = QStringLiteral("pgmain");
const QColor kColumn(100, 106, 113);

// A borrowed pointer, null without a configuration or a local ini file. Callers then start from
// page and group 0 and save nothing at closing.
TCustomIniFile* LocalIni() {
    return HBX.CFG && HBX.CFG->A.AppLIniFile ? HBX.CFG->A.AppLIniFile.get() : nullptr;
}

void Splash(const QString& line) {
    if (HBX.D)
        HBX.D->SplashMemo(line);
}

// A plain child widget does not paint its palette colour by itself, so the background fill has to
// be switched on. The white text colour passes to the labels placed inside.
QWidget* Panel(QWidget* parent, const QColor& c) {
    auto* p = new QWidget(parent);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::WindowText, Qt::white);
    p->setPalette(pal);
    return p;
}

// The tag alone decides what a click does: "SETS", for example, sends 100 to MenuAction. The
// handler is tied to the parent and ends with it.
QPushButton* Button(QWidget* parent, const QString& caption, int tag) {
    auto* b = new QPushButton(caption, parent);
    b->setProperty("Tag", tag);
    b->setFixedHeight(30);
    QObject::connect(b, &QPushButton::clicked, parent, [tag] { MES_MSHD_pp.MenuAction(tag); });
    return b;
}

} // namespace

TMES_MSHD::TMES_MSHD(TMESTCP_klient& link) : link_(link) {
    setObjectName(QStringLiteral("TMES_MSHD"));
    setWindowTitle(kTitle);
    resize(1900, 1000);
    // Runs ahead of BuildLeftColumn, which already asks MES_G_Res for Image_s0.
    MshdInstallArt(MES_G_Res);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(242, 242, 242));
    setPalette(pal);
    setAutoFillBackground(true);

    // BuildStatusBar fetches this layout again and casts it to QVBoxLayout, so the window's top
    // layout has to stay of that type.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    Panel_title_bar = new QWidget(this);
    Panel_title_bar->setObjectName(QStringLiteral("Panel_title_bar"));
    Panel_title_bar->setFixedHeight(kTitleBarHeight);
    title_bar = new THBX_TitleBar(this, Panel_title_bar, kTitle, QStringLiteral("mes_ms"));
    title_bar->use_tray = true;
    title_bar->use_menu = false;
    title_bar->nr_help = 101;
    title_bar->Make();
    title_bar->SqlConnectMSG();
    // Without a notification area a window sent there could never come back: it goes to the
    // task bar instead.
    connect(title_bar->f_button_tray, &QPushButton::clicked, this, [this] {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            showMinimized();
    });
    root->addWidget(Panel_title_bar);

    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    root->addLayout(body, 1);
    BuildLeftColumn(this);
    body->addWidget(Panel_menu_base);
    PGC = new QTabWidget(this);
    PGC->setObjectName(QStringLiteral("PGC"));
    // The user has no tabs to click; pages are changed through the menus and by code.
    PGC->tabBar()->hide();
    PGC->setDocumentMode(true);
    body->addWidget(PGC, 1);

    // Comes after the title bar and the body are in the layout, which places the status bar at the
    // bottom.
    BuildStatusBar(this);

    // Both timers are only prepared here. StartUp starts them once the data they show is loaded,
    // and not at all when start_link is off.
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer_tcp = new QTimer(this);
    Timer_tcp->setInterval(200);
    connect(Timer_tcp, &QTimer::timeout, this, [this] { Timer_tcpTimer(); });

    if (auto* dw = dynamic_cast<THBX_DialogWindow*>(HBX.D))
        dw->master_form = this;
    // Hands over plain pointers to widgets this window owns, which is why the destructor has to
    // clean up in MES_MSHD_pp.
    MES_MSHD_pp.Bind(PGC, panel_wfmenu, Panel_wfmenu2);
    MES_MSHD_pp.actions.ClientSetup = [this] { TMES_Client_Setup_Form::Open(this); };
    HBX_FormCaptions(nlang, this);
}

TMES_MSHD::~TMES_MSHD() {
    // The logic object outlives the window: it must not keep the window's parts.
    if (MES_MSHD_pp.WF && !closed_)
        MES_MSHD_pp.WF->closeAll();
    // The destructor body runs before Qt deletes the child widgets, so WF goes while the tab
    // widget and menu panels still exist. When FormClose has already run, closed_ keeps the pages
    // from being closed a second time.
    MES_MSHD_pp.WF.reset();
    MES_MSHD_pp.WFMenu = nullptr;
    MES_MSHD_pp.WFMenu2 = nullptr;
}

void TMES_MSHD::BuildLeftColumn(QWidget* parent) {
    Panel_menu_base = Panel(parent, kColumn);
    Panel_menu_base->setObjectName(QStringLiteral("Panel_menu_base"));
    Panel_menu_base->setFixedWidth(kMenuBaseWidth);
    // Disabled until the end of StartUp, so that no button or group choice reaches MES_MSHD_pp
    // before pages and groups are loaded.
    Panel_menu_base->setEnabled(false);
    auto* col = new QVBoxLayout(Panel_menu_base);
    col->setContentsMargins(6, 6, 6, 6);
    col->setSpacing(6);

    auto* p1 = new QWidget(Panel_menu_base);
    auto* l1 = new QHBoxLayout(p1);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->addWidget(new QLabel(QStringLiteral("Grupa"), p1));
    Label4 = new QLabel(QStringLiteral("--"), p1);
    QFont f = Label4->font();
    f.setBold(true);
    Label4->setFont(f);
    l1->addWidget(Label4);
    gCombobox = new QComboBox(p1);
    gCombobox->setObjectName(QStringLiteral("gCombobox"));
    THBX_VCLWidgets::AdvComboBoxStyle(gCombobox);
    l1->addWidget(gCombobox, 1);
    // The activated signal comes from a choice by the user, not from setCurrentIndex. start_step_3
    // can therefore preselect an entry without triggering a group change here.
    connect(gCombobox, &QComboBox::activated, this, [this](int i) { gComboboxChange(i); });
    col->addWidget(p1);

    // Falls back to a fixed heading when the language table has no text for this number.
    auto* heading =
        new QLabel(slang(589).isEmpty() ? QStringLiteral("Widoki") : slang(589), Panel_menu_base);
    col->addWidget(heading);
    panel_wfmenu = new QWidget(Panel_menu_base);
    panel_wfmenu->setObjectName(QStringLiteral("panel_wfmenu"));
    col->addWidget(panel_wfmenu);

    auto* p2 = new QWidget(Panel_menu_base);
    auto* l2 = new QHBoxLayout(p2);
    l2->setContentsMargins(0, 0, 0, 0);
    Image_station = new QLabel(p2);
    Image_station->setFixedSize(48, 48);
    Image_station->setPixmap(QPixmap::fromImage(MES_G_Res.Picture(QStringLiteral("Image_s0"))));
    l2->addWidget(Image_station);
    l2->addWidget(Button(p2, QStringLiteral("SETS"), 100));
    l2->addWidget(Button(p2, QStringLiteral("System"), 110));
    col->addWidget(p2);

    auto* p3 = new QWidget(Panel_menu_base);
    auto* l3 = new QVBoxLayout(p3);
    l3->setContentsMargins(0, 0, 0, 0);
    l3->addWidget(Button(p3, slang(335), 20));
    l3->addWidget(Button(p3, QStringLiteral("Fast Help"), 101));
    l3->addWidget(Button(p3, slang(805), 40));
    col->addWidget(p3);

    Image_st = new QLabel(Panel_menu_base);
    // The 12 is the column's left and right margin of 6 each. StatusPicture draws at this same
    // size, so the two must change together.
    Image_st->setFixedSize(kMenuBaseWidth - 12, 100);
    col->addWidget(Image_st);

    col->addWidget(new QLabel(QStringLiteral("Menu"), Panel_menu_base));
    Panel_wfmenu2 = new QWidget(Panel_menu_base);
    Panel_wfmenu2->setObjectName(QStringLiteral("Panel_wfmenu2"));
    col->addWidget(Panel_wfmenu2);
    col->addStretch(1);
}

void TMES_MSHD::BuildStatusBar(QWidget* parent) {
    // The order of the widths fixes the panel numbers used elsewhere: asb1[3] takes the user, 6
    // and 7 the time and date, 8 the shift, while clicks matter on 4 and 9. Inserting a width
    // shifts them all.
    auto* bar = new TMesStatusBar(parent, {260, 260, 160, 220, 30, 40, 80, 100, 70, 50, 40, 0},
                                  [this](int i) { asb1PanelClick(i); });
    status_bar = bar;
    asb1 = bar->panels;
    progress = bar->progress;
    asb1[11]->setText(QStringLiteral("www.vintu-mes.example"));
    asb1[11]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

// StartUp is posted with a zero timer so that the activation event finishes before the long
// loading begins. AfterActive stands last in the condition because it reports only once: asked
// earlier, it could spend that report while the window is not active.
void TMES_MSHD::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The title bar reports the first activation once, after it restored the placement.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !started_ &&
        title_bar->AfterActive())
        QTimer::singleShot(0, this, [this] {
            // StartUp may have run between posting and firing.
            if (!started_)
                StartUp();
        });
}

void TMES_MSHD::start_step_1() {
    TFIBReportRead::ProcessEvents();
    // The tray button hides this window; a double click on the icon brings it back (the
    // framework's restore only raises windows that are still shown).
    connect(HBX_SetSimplyTrayIcon(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
                if (r != QSystemTrayIcon::DoubleClick || !isHidden())
                    return;
                showNormal();
                raise();
                activateWindow();
            });
    if (HBX.CFG)
        HBX.CFG->A.dbg_lock_splash = false;
    // What follows only concerns the splash, so without a dialog service the step ends here.
    if (!HBX.D)
        return;
    HBX.D->SplashShow(false);
    // The program's own logo replaces the installation's splash picture.
    const QImage logo = MES_G_Res.Picture(QStringLiteral("Image_logo"));
    // SplashBmp is reached through the concrete dialog class, hence the cast. With another class
    // or without a logo the existing picture stays.
    if (auto* dw = dynamic_cast<THBX_DialogWindow*>(HBX.D); dw && !logo.isNull())
        dw->SplashBmp(logo);
    Splash(QStringLiteral("database connecting ..."));
}

bool TMES_MSHD::StartUp() {
    if (started_)
        return true;
    // Set before the loading, which processes events on the way: a further activation in that time
    // must not start a second run.
    started_ = true;
    if (use_database) {
        start_step_1();
        // On failure the event loop is told to end with code 1. The menu column stays disabled,
        // the timers stay stopped, and a repeated call does not try again because started_ is set.
        if (!TMES_MSHD_pp::ConnectAndLoadConfig()) {
            qApp->exit(1);
            return false;
        }
    }
    start_step_3();
    title_bar->SQLHideMSG();
    // Has to follow start_step_3, where GetData reads the setup these two values are copied from.
    masterCFG.csv_use = MES_Client_Setup.csv_use;
    masterCFG.csv_path = MES_Client_Setup.csv_path;
    asb1[0]->setText(masterCFG.firma);
    if (HBX.CFG)
        asb1[1]->setText(HBX.CFG->V.ProgramId);
    if (HBX.EUREKA && use_database)
        HBX.EUREKA->Eureka_AntiFreze(true, 60);
    // Replaces the 200 ms given in the constructor by the configured pace of the station link.
    Timer_tcp->setInterval(MES_Client_Setup.tcp_speed);
    if (start_link) {
        Timer1->start();
        Timer_tcp->start();
    }
    Panel_menu_base->setEnabled(true);
    // Fills the status panels without waiting for the timer; with start_link off this is the only
    // refresh StartUp brings about.
    Timer1Timer();
    return true;
}

void TMES_MSHD::start_step_3() {
    if (use_database)
        LoadGraphToSVA();
    // Comes before the page setup, the start group and the link, which are all given
    // MES_Client_Setup.
    MES_Client_Setup.GetData();
    TCustomIniFile* lini = LocalIni();
    // Page and group entry as FormClose saved them, or 0 when there is no ini file or no such key.
    const int apindex = lini ? lini->ReadInteger(kPgMain, QStringLiteral("apindex"), 0) : 0;
    const int ciindex = lini ? lini->ReadInteger(kPgMain, QStringLiteral("ciindex"), 0) : 0;
    MES_MSHD_pp.wf_init(MES_Client_Setup, apindex);
    TFIBReportRead::ProcessEvents();
    Splash(QStringLiteral("load sv data ..."));
    if (use_database) {
        TMES_MSHD_pp::LoadMachineData();
    }
    Splash(QStringLiteral("change group  ..."));
    SVGrupa.Init();
    const QStringList names = MES_MSHD_pp.GroupEntries();
    gCombobox->clear();
    gCombobox->addItems(names);
    // Shows the whole list up to 30 rows: 45 groups give 30 with a scroll bar, and an empty list
    // still gives 1.
    gCombobox->setMaxVisibleItems(std::clamp(int(names.size()), 1, 30));
    // The result is a position in the combo box, not a group number; GroupOfEntry translates it
    // below.
    const int entry = TMES_MSHD_pp::StartGroupEntry(MES_Client_Setup, ciindex, int(names.size()));
    if (!names.isEmpty())
        gCombobox->setCurrentIndex(entry);
    // Called explicitly because setting the combo box's index does not run gComboboxChange.
    MES_MSHD_pp.changeGroup(MES_MSHD_pp.GroupOfEntry(entry));
    // Read after changeGroup, so that it shows the group now in force. gComboboxChange keeps the
    // same order.
    Label4->setText(QString::number(SVGrupa.nr));
    if (MES_Client_Setup.grupa_start_only)
        gCombobox->setEnabled(false);
    Splash(QStringLiteral("connect with station ..."));
    // The link starts only after the machines are loaded and the group is chosen, so its first
    // answers find both in place.
    if (start_link) {
        MES_MSHD_pp.actions.TrendStart();
        TMES_MSHD_pp::StartStationLink(link_, MES_Client_Setup);
    }
    TFIBReportRead::ProcessEvents();
    if (HBX.D && use_database)
        HBX.D->SplashStartHide();
    // Relies on wf_init above having created WF: the pointer is used from here on without a test.
    THBX_WF* wf = MES_MSHD_pp.WF.get();
    wf->PCChange();
    // Slots are numbered from 1, and kSlots itself is included.
    for (int slot = 1; slot <= THBX_WF::kSlots; ++slot)
        wf->CommandNr(slot, QStringLiteral("start"), 0, 0);
    {
        // Keeps the tab widget from signalling the page change; the PCChange call at the end
        // handles it once, when the page is set and shown.
        const QSignalBlocker block(PGC);
        PGC->setCurrentIndex(MES_MSHD_pp.page_index);
    }
    PGC->show();
    wf->PCChange();
}

void TMES_MSHD::LoadGraphToSVA() {
    TMES_MSHD_pp::LoadMachineIcons();
}

void TMES_MSHD::gComboboxChange(int index) {
    MES_MSHD_pp.changeGroup(MES_MSHD_pp.GroupOfEntry(index));
    Label4->setText(QString::number(SVGrupa.nr));
}

// Panel 4 logs the user out and panel 9 shows the splash again; clicks on other panels do nothing.
void TMES_MSHD::asb1PanelClick(int panel) {
    if (panel == 4 && HBX.USR)
        HBX.USR->wyloguj();
    else if (panel == 9 && HBX.D)
        HBX.D->SplashShow(true);
}

// Steps down from kCellFontSize to the first size at which the text fits the room. If the text is
// too wide at one size and fits at the next smaller one, that smaller size is returned. The
// minimum is returned unmeasured, so a very long text may still be wider than the room. The
// one-pixel image serves only to measure text.
int TMES_MSHD::CellFontSize(const QString& text, int room) {
    QImage probe = TMesCanvas::NewImage(1, 1);
    QPainter p(&probe);
    TMesCanvas cv(p);
    int size = kCellFontSize;
    for (; size > kCellFontSizeMin; --size) {
        cv.N_Font(size, clWhite, false);
        if (cv.TextWidth(text) <= room)
            break;
    }
    return size;
}

QImage TMES_MSHD::StatusPicture() const {
    const std::array<int, 11> c = TMES_MSHD_pp::StatusSummary();
    QImage img(kMenuBaseWidth - 12, 100, QImage::Format_ARGB32);
    img.fill(kColumn);
    QPainter p(&img);
    TMesCanvas cv(p);
    struct Cell {
        const char* icon;
        int x, y;
        int counter;
        int width;
    };
    // The table places the cells in rows at y 10, 40 and 70 with columns 70 apart. The frames are
    // 24 high, so the last row ends at 94, inside the picture's 100.
    static const Cell cells[8] = {
        {"Image_status_0_m", 0, 10, 0, 55},   {"Image_status_1_m", 70, 10, 1, 55},
        {"Image_status_2_m", 140, 10, 2, 55}, {"Image_status_3_m", 210, 10, 3, 55},
        {"Image_status_4_m", 0, 40, 4, 55},   {"Image_status_5_m", 70, 40, 5, 55},
        {"Image_status_6_m", 140, 40, 6, 80}, {"Image_andon_1_m", 0, 70, 7, 80},
    };
    for (int i = 0; i < 8; ++i) {
        const Cell& k = cells[i];
        const QImage icon = MES_G_Res.Picture(QString::fromLatin1(k.icon));
        if (!icon.isNull())
            p.drawImage(QRect(k.x + 2, k.y + 2, 20, 20), icon);
        QString text = QString::number(c[size_t(k.counter)]);
        // Cell 6 shows two counters: with 2 in c[6] and 5 in c[8] it reads "2/5". Cell 7 is built
        // the same way, but takes its second number from the station's andon_count.
        if (i == 6)
            text += u'/' + QString::number(c[8]);
        if (i == 7)
            text += u'/' + QString::number(SvLoad(MesStacjaInfo.andon_count));
        // The icon and its margin take the first 30 pixels, so a cell 55 wide leaves 25 less the
        // gap for its number.
        const int room = k.width - 30 - kCellTextGap;
        // A zero counter is drawn in silver and anything above in white. In the two double cells
        // only the first number decides.
        cv.N_TextOut(k.x + 30, k.y + 2, CellFontSize(text, room), text,
                     c[size_t(k.counter)] > 0 ? clWhite : clSilver);
        p.setPen(Qt::white);
        p.setBrush(Qt::NoBrush);
        p.drawRect(k.x, k.y, k.width, 24);
    }
    return img;
}

void TMES_MSHD::Timer1Timer() {
    Image_st->setPixmap(QPixmap::fromImage(StatusPicture()));
    // Without a logged-in user the name panel is cleared, so a logout becomes visible at the next
    // tick.
    const bool in = HBX.USR && HBX.USR->CU.zalogowany;
    asb1[3]->setText(in ? HBX.USR->CU.user2 : QString());
    asb1[8]->setText(QStringLiteral("SH: ") + QString::number(MesStacjaInfo.shift));
    title_bar->Caption(kTitle + QStringLiteral("   "));
    // fblink flips on every fifth call; at 200 ms a tick the station picture changes its phase
    // about once a second.
    if (++tblink > 4) {
        tblink = 0;
        fblink = !fblink;
    }
    // One reading serves the time, the date and the station picture, so they cannot disagree
    // around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    asb1[6]->setText(now.toString(QStringLiteral("hh:mm:ss")));
    asb1[7]->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    // The result becomes part of a picture name: 0 selects Image_s0. Each number StationPicture
    // can answer needs such a picture in MES_G_Res.
    const int pic = TMES_MSHD_pp::StationPicture(MesStacjaInfo.errorCode, MesStacjaInfo.sstart,
                                                 plat::FromQDateTime(now), fblink);
    Image_station->setPixmap(
        QPixmap::fromImage(MES_G_Res.Picture(QStringLiteral("Image_s%1").arg(pic))));
}

void TMES_MSHD::Timer_tcpTimer() {
    // Shows the progress reached so far, then lets the link take its next step; there is one step
    // per tick, so the timer's interval sets the pace.
    status_bar->SetProgress(link_.progress_pos, link_.progress_max);
    link_.GetNext();
}

// May be called more than once; closed_ lets only the first call through and also tells the
// destructor that the pages are closed.
void TMES_MSHD::FormClose() {
    if (closed_)
        return;
    closed_ = true;
    // The timers stop first, so that no link step or redraw runs while the parts they use are
    // being shut down.
    Timer_tcp->stop();
    Timer1->stop();
    MES_MSHD_pp.ClientClose();
    if (TCustomIniFile* lini = LocalIni()) {
        // These are the keys start_step_3 reads. They are written before the pages close, while
        // page_index and the combo box still hold the user's last choice.
        lini->WriteInteger(kPgMain, QStringLiteral("apindex"), MES_MSHD_pp.page_index);
        lini->WriteInteger(kPgMain, QStringLiteral("ciindex"), gCombobox->currentIndex());
        // A failed save is only logged: closing goes on, and the next start uses whatever the file
        // holds.
        if (!lini->UpdateFile())
            qWarning("client: the last page and group could not be saved");
    }
    PGC->hide();
    if (MES_MSHD_pp.WF)
        MES_MSHD_pp.WF->closeAll();
    title_bar->BeforeClose();
    // Given up last, after the settings are written and the pages are closed.
    HBX.OneInstanceMutexDestroy();
}

// The close is not refused. quit() is called explicitly so that the program ends even if another
// window is still open.
void TMES_MSHD::closeEvent(QCloseEvent* e) {
    FormClose();
    e->accept();
    qApp->quit();
}
