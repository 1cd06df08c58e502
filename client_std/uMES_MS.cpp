/*
 * Builds the main window and runs the client's life from first activation to close. The
 * constructor lays out the bars and the page control but leaves the timers idle; the first
 * activation queues StartUp, which loads the configuration, lets the factory set up its pages,
 * selects a group and starts the link. From then on one timer refreshes the status texts and the
 * other polls the link, while button clicks are forwarded to MES_MS_pp.actions. Group changes go
 * through ChangeGroup, which keeps SVGrupa and the page factory in step. FormClose undoes the
 * start-up once, and the destructor detaches the factory from the window.
 */
#include "uMES_MS.h"

#include "platform/inifile.h"
#include "platform/tdatetime.h"
#include "thbx_dialog_window.h"
#include "thbx_eureka.h"
#include "thbx_titlebar.h"
#include "thbx_usr.h"
#include "thbx_vcl_ui.h"
#include "tmessatacjainfo.h"
#include "tsvgrupa.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_ui.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"
#include "uHBX_Lang_ui.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_ClientHD_Setup.h"
#include "uMES_DB.h"
#include "uMES_DB_CFG.h"
#include "uMES_DB_TUTable.h"
#include "uMES_G_Res.h"
#include "uMES_HBX.h"
#include "uMES_MSHD_Art.h"
#include "uMES_MSHD_pp.h"
#include "uMES_MS_Factory.h"
#include "uMES_MS_pp.h"
#include "uMES_SVARRAY.h"
#include "uMES_StatusBar.h"
#include "uMES_TCP_klient.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("VINTU OEE MES Client");
const QString kPgMain = QStringLiteral("pgmain");
// The hint to the full-HD client stays 5 s: timed messages count ticks of 500 ms.
constexpr int kHintTicks = 10;

// Null when there is no configuration or no local ini file; StartUp then falls back to page 0 and
// stored group 0.
TCustomIniFile* LocalIni() {
    return HBX.CFG && HBX.CFG->A.AppLIniFile ? HBX.CFG->A.AppLIniFile.get() : nullptr;
}

void Splash(const QString& line) {
    if (HBX.D)
        HBX.D->SplashMemo(line);
}

// TColor keeps red in the lowest byte and blue in the third: 33023 is 0x0080FF, which gives red
// 255, green 128, blue 0.
QColor Colour(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void Fill(QWidget* w, TColor c) {
    // A plain child widget does not paint its own palette background unless this is set.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Colour(c));
    w->setPalette(pal);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedHeight(27);
    return b;
}

} // namespace

TMES_MS::TMES_MS(TMESTCP_klient& link) : link_(link) {
    setObjectName(QStringLiteral("TMES_MS"));
    setWindowTitle(kTitle);
    resize(1280, 1000);
    // The station pictures and the splash logo, shared with the full-HD window.
    MshdInstallArt(MES_G_Res);
    Fill(this, 15921906);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    Panel_title_bar = new QWidget(this);
    Panel_title_bar->setObjectName(QStringLiteral("Panel_title_bar"));
    Panel_title_bar->setFixedHeight(THBX_TitleBar::kHeight);
    Fill(Panel_title_bar, 33023);
    root->addWidget(Panel_title_bar);
    // Creates Panel_title_bar2, so it has to run before the panel is added to the layout.
    BuildSecondBar();
    root->addWidget(Panel_title_bar2);
    PGC = new QTabWidget(this);
    PGC->setObjectName(QStringLiteral("PGC"));
    PGC->setDocumentMode(true);
    root->addWidget(PGC, 1);
    // The status bar adds itself to the root layout, so it is built after the page control to end
    // up at the bottom.
    BuildStatusBar();

    title_bar = new THBX_TitleBar(this, Panel_title_bar, kTitle, QStringLiteral("mes_ms"));
    title_bar->use_tray = true;
    title_bar->use_menu = true;
    title_bar->menu_event = [this] { title_bar_menu_ev(); };
    title_bar->nr_help = 101;
    title_bar->Make();
    title_bar->SqlConnectMSG();

    // Both timers are only prepared here. StartUp starts them once the data and the group are
    // ready, and replaces the interval of Timer_tcp with the configured tcp_speed.
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer_tcp = new QTimer(this);
    Timer_tcp->setInterval(200);
    connect(Timer_tcp, &QTimer::timeout, this, [this] { Timer_tcpTimer(); });

    // With no HBX.D the cast yields null and the step is skipped.
    if (auto* dw = dynamic_cast<THBX_DialogWindow*>(HBX.D))
        dw->master_form = this;
    // The factory must know the page control before StartUp calls its Init.
    MES_MS_Factory.PGC = PGC;
    HBX_FormCaptions(nlang, this);
}

TMES_MS::~TMES_MS() {
    // The factory outlives the window: it must not keep the window's pages.
    if (MES_MS_Factory.WF && !closed_)
        MES_MS_Factory.Close();
    MES_MS_Factory.WF.reset();
    MES_MS_Factory.PGC = nullptr;
    delete cover;
}

void TMES_MS::BuildSecondBar() {
    Panel_title_bar2 = new QWidget(this);
    Panel_title_bar2->setObjectName(QStringLiteral("Panel_title_bar2"));
    Panel_title_bar2->setFixedHeight(31);
    Fill(Panel_title_bar2, 14671839);
    auto* l = new QHBoxLayout(Panel_title_bar2);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(4);
    Image1 = new QLabel(Panel_title_bar2);
    Image1->setFixedSize(27, 27);
    Image1->setPixmap(QPixmap::fromImage(MES_G_Res.Picture(QStringLiteral("Image_status_6_m"))));
    l->addWidget(Image1);
    gCombobox = new QComboBox(Panel_title_bar2);
    gCombobox->setObjectName(QStringLiteral("gCombobox"));
    gCombobox->setMinimumWidth(260);
    THBX_VCLWidgets::AdvComboBoxStyle(gCombobox);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so filling the
    // selector during the start-up does not change the group.
    connect(gCombobox, &QComboBox::activated, this, [this](int i) { gComboboxChange(i); });
    l->addWidget(gCombobox);
    XiButton1 = Button(Panel_title_bar2, "XiButton1", QStringLiteral("R"));
    XiButton3 = Button(Panel_title_bar2, "XiButton3", QStringLiteral("T"));
    XiButton4 = Button(Panel_title_bar2, "XiButton4", QStringLiteral("Z"));
    XiButton4->setToolTip(slang(818));
    for (QPushButton* b : {XiButton1, XiButton3, XiButton4})
        l->addWidget(b);
    Label1 = new QLabel(Panel_title_bar2);
    Label1->hide();
    l->addWidget(Label1);
    l->addStretch(1);
    Panel3 = new QWidget(Panel_title_bar2);
    auto* l3 = new QHBoxLayout(Panel3);
    l3->setContentsMargins(0, 0, 0, 0);
    Image_andon = new QLabel(Panel3);
    Image_andon->setPixmap(
        QPixmap::fromImage(MES_G_Res.Picture(QStringLiteral("Image_andon_1_m"))));
    // Hidden until Timer1Timer decides from the status whether the picture and its text are shown.
    Image_andon->hide();
    Label_andon = new QLabel(Panel3);
    Label_andon->hide();
    l3->addWidget(Image_andon);
    l3->addWidget(Label_andon);
    l->addWidget(Panel3);
    XiButton_msg = Button(Panel_title_bar2, "XiButton_msg", QStringLiteral("MSG"));
    XiButton_fh = Button(Panel_title_bar2, "XiButton_fh", QStringLiteral("Fast Help"));
    l->addWidget(XiButton_msg);
    l->addWidget(XiButton_fh);
    Image_station = new QLabel(Panel_title_bar2);
    Image_station->setFixedSize(27, 27);
    Image_station->setScaledContents(true);
    Image_station->setPixmap(QPixmap::fromImage(MES_G_Res.Picture(QStringLiteral("Image_s0"))));
    l->addWidget(Image_station);
    XiButton2 = Button(Panel_title_bar2, "XiButton2", QStringLiteral("System"));
    l->addWidget(XiButton2);
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    connect(XiButton3, &QPushButton::clicked, this, [this] { XiButton3Click(); });
    connect(XiButton4, &QPushButton::clicked, this, [this] { XiButton4Click(); });
    connect(XiButton_msg, &QPushButton::clicked, this, [this] { XiButton_msgClick(); });
    connect(XiButton_fh, &QPushButton::clicked, this, [this] { XiButton_fhClick(); });
    connect(XiButton2, &QPushButton::clicked, this, [this] { XiButton2Click(); });
}

void TMES_MS::BuildStatusBar() {
    auto* bar = new TMesStatusBar(this, {282, 130, 140, 165, 30, 20, 70, 90, 50, 50, 30, 0},
                                  [this](int i) { asb1PanelClick(i); });
    status_bar = bar;
    asb1 = bar->panels;
    progress = bar->progress;
    // Full at 100 until the link reports its scan.
    progress->setMaximum(100);
    // The cast relies on the constructor having installed a QVBoxLayout as root before this call.
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

// Qt sends this event both when the window gains and when it loses activation, so the second
// condition drops the loss.
void TMES_MS::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // Once started_ is set, AfterActive is no longer called.
    const bool first = !started_ && title_bar->AfterActive();
    // The work is queued so that the activation event can finish before the long start-up begins;
    // with this as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this, first] {
        // started_ is tested again because several activations may be queued before the first one
        // runs. A failed start-up also skips EveryActivation, as the program is ending.
        if (first && !started_ && !StartUp())
            return;
        EveryActivation();
    });
}

void TMES_MS::ShowCover() {
    // Half-transparent blue over the whole client area, above every part of the window.
    cover = new QWidget(this);
    cover->setObjectName(QStringLiteral("cover"));
    cover->setAutoFillBackground(true);
    QPalette pal = cover->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 255, 128));
    cover->setPalette(pal);
    // The size is taken once; the cover does not follow a later resize of the window.
    cover->setGeometry(rect());
    cover->raise();
    cover->show();
}

bool TMES_MS::StartUp() {
    if (started_)
        return true;
    // Set before events are processed below, so an activation handled in the middle of the
    // start-up does not begin a second one. It also stays set after a failure, so there is no
    // retry.
    started_ = true;
    ShowCover();
    // The cover goes once the station link is started, also when the start-up ends early.
    struct CoverEnd {
        QPointer<QWidget>& c;
        ~CoverEnd() { delete c; }
    } coverEnd{cover};
    TFIBReportRead::ProcessEvents();
    HBX_SetSimplyTrayIcon();
    if (HBX.CFG)
        HBX.CFG->A.dbg_lock_splash = false;
    if (HBX.D && use_database) {
        HBX.D->SplashShow(false);
        const QImage logo = MES_G_Res.Picture(QStringLiteral("Image_logo"));
        if (auto* dw = dynamic_cast<THBX_DialogWindow*>(HBX.D); dw && !logo.isNull())
            dw->SplashBmp(logo);
    }
    Splash(QStringLiteral("database connecting ..."));
    if (use_database) {
        if (!TMES_MSHD_pp::ConnectAndLoadConfig()) {
            // Asks the event loop to end with code 1; the function returns first, and the guard
            // removes the cover on the way out.
            qApp->exit(1);
            return false;
        }
        TMES_MSHD_pp::LoadMachineIcons();
    }
    // The setup read here steers the rest of the start-up: the CSV settings, the pages, the group,
    // the polling interval and POP mode.
    MES_Client_Setup.GetData(TMES_Client_Setup::kUserTimeStd);
    masterCFG.csv_use = MES_Client_Setup.csv_use;
    masterCFG.csv_path = MES_Client_Setup.csv_path;
    MES_MS_Factory.Init(MES_Client_Setup);
    TCustomIniFile* lini = LocalIni();
    const int pg = lini ? lini->ReadInteger(kPgMain, QStringLiteral("pg"), 0) : 0;
    // Collected after the factory's Init, so that the stored page is checked against the tabs as
    // they are now.
    std::vector<bool> visible;
    for (int i = 0; i < PGC->count(); ++i)
        visible.push_back(PGC->isTabVisible(i));
    {
        // Keeps the page control's change signals quiet while the page is restored, because the
        // machine data is loaded further down.
        const QSignalBlocker block(PGC);
        PGC->setCurrentIndex(TMES_MS_pp::PageToRestore(pg, visible));
    }
    TFIBReportRead::ProcessEvents();
    Splash(QStringLiteral("load sv data ..."));
    if (use_database) {
        TMES_MSHD_pp::LoadMachineData();
    }
    // POP mode takes its group from PopGroup and hides the selector and the group buttons, so the
    // user cannot switch. The other mode offers the group list and starts from the stored or
    // configured entry.
    if (MES_Client_Setup.pop_mode) {
        SVGrupa.Init();
        ChangeGroup(TMES_MS_pp::PopGroup());
        for (QWidget* w :
             std::initializer_list<QWidget*>{gCombobox, XiButton1, XiButton3, XiButton4, Image1})
            w->hide();
        if (HBX.D)
            HBX.D->dialog_touch = true;
        if (HBX.USR)
            HBX.USR->Cfg.lcd = true;
    } else {
        Splash(QStringLiteral("change group  ..."));
        SVGrupa.Init();
        const QStringList names = MES_MS_pp.GroupEntries();
        gCombobox->clear();
        gCombobox->addItems(names);
        // An empty list would give 0, so at least one visible row is requested.
        gCombobox->setMaxVisibleItems(std::max(1, int(names.size())));
        const int stored = lini ? lini->ReadInteger(kPgMain, QStringLiteral("nrgr"), 0) : 0;
        const int entry =
            TMES_MSHD_pp::StartGroupEntry(MES_Client_Setup, stored, int(names.size()));
        if (!names.isEmpty())
            gCombobox->setCurrentIndex(entry);
        // Called explicitly because setting the index above does not raise activated. It also runs
        // when the list is empty and the selector was left alone.
        ChangeGroup(MES_MS_pp.GroupOfEntry(entry));
        if (MES_Client_Setup.grupa_start_only)
            gCombobox->setEnabled(false);
    }
    Splash(QStringLiteral("connect with station ..."));
    if (start_link) {
        MES_MS_pp.actions.TrendStart();
        TMES_MSHD_pp::StartStationLink(link_, MES_Client_Setup);
    }
    Timer_tcp->setInterval(MES_Client_Setup.tcp_speed);
    // Deleting the cover turns the QPointer null, so the guard's own delete at the end does
    // nothing.
    delete cover;
    TFIBReportRead::ProcessEvents();
    if (HBX.D && use_database)
        HBX.D->SplashStartHide();
    // Set before Timer_tcp starts, so it is in place at that timer's first GetNext.
    if (MES_Client_Setup.pop_mode)
        link_.get_one_sv = TMES_MS_pp::PopMachine(MES_Client_Setup);
    // The factory's steps run in a fixed order: Init before the pages are restored, changeGroup
    // with the data loaded, Init_end, and start last.
    MES_MS_Factory.Init_end();
    if (start_link) {
        Timer1->start();
        Timer_tcp->start();
    }
    title_bar->SQLHideMSG();
    MES_MS_Factory.start();
    if (!MES_Client_Setup.pop_mode && HBX.D)
        HBX.D->MSG_Info(QStringLiteral("Skorzystaj z wersji HD programu klienckiego !"),
                        kHintTicks);
    // Fills the status texts at once instead of after the first 200 ms. With start_link off the
    // timer is not started, and this call does the filling.
    Timer1Timer();
    return true;
}

void TMES_MS::EveryActivation() {
    show();
    asb1[0]->setText(masterCFG.firma);
    if (HBX.CFG)
        asb1[1]->setText(HBX.CFG->V.ProgramId);
    if (HBX.EUREKA && use_database)
        HBX.EUREKA->Eureka_AntiFreze(true, 60);
}

// The factory receives SVGrupa.nr and not nr, so the pages follow the group that SVGrupa holds
// after the change.
void TMES_MS::ChangeGroup(int nr) {
    TFIBReportRead::ProcessEvents();
    SVGrupa.change(nr);
    MES_MS_Factory.changeGroup(SVGrupa.nr);
}

// The index is a position in the selector, not a group number, and has to be translated first.
void TMES_MS::gComboboxChange(int index) {
    ChangeGroup(MES_MS_pp.GroupOfEntry(index));
}

// Panel 4 logs the user out and panel 9 shows the splash window; clicks on the other panels do
// nothing, nor do these two when the object they need is absent.
void TMES_MS::asb1PanelClick(int panel) {
    if (panel == 4 && HBX.USR)
        HBX.USR->wyloguj();
    else if (panel == 9 && HBX.D)
        HBX.D->SplashShow(true);
}

void TMES_MS::title_bar_menu_ev() {
    // The menu is run first, and the tag it returns is then handled for the current group.
    MES_MS_pp.MenuTag(MES_MS_pp.actions.MainMenu(), SVGrupa.nr);
}

void TMES_MS::XiButton1Click() {
    MES_MS_pp.actions.hostGrua(SVGrupa.nr);
}

void TMES_MS::XiButton3Click() {
    MES_MS_pp.actions.Trend_Gr(1);
}

void TMES_MS::XiButton4Click() {
    // Takes the group from the selected entry, whereas XiButton1Click uses SVGrupa.nr.
    MES_MS_pp.actions.TaskTable(MES_MS_pp.GroupOfEntry(gCombobox->currentIndex()));
}

void TMES_MS::XiButton_msgClick() {
    MES_MS_pp.actions.komunikaty(0);
}

void TMES_MS::XiButton_fhClick() {
    MES_MS_pp.actions.FastHelp();
}

void TMES_MS::XiButton2Click() {
    MES_MS_pp.actions.SystemConsole();
}

void TMES_MS::Timer1Timer() {
    // One reading of the clock serves the time, the date and the status texts, so they cannot
    // disagree around midnight or a shift change.
    const QDateTime now = QDateTime::currentDateTime();
    const TMsStatusTexts t = MES_MS_pp.StatusTick(plat::FromQDateTime(now));
    asb1[3]->setText(t.user);
    Label1->setText(t.seconds);
    asb1[6]->setText(now.toString(QStringLiteral("hh:mm:ss")));
    asb1[7]->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    asb1[8]->setText(t.shift);
    title_bar->Caption(t.title);
    Label_andon->setText(t.andon_text);
    Label_andon->setVisible(!t.andon_text.isEmpty());
    Image_andon->setVisible(t.andon_visible);
    // This runs every 200 ms, so the picture is fetched again only when the station number changes
    // or no picture is set yet. The constructor's Image_s0 matches the initial number 0.
    if (t.station != station_picture || Image_station->pixmap().isNull()) {
        station_picture = t.station;
        Image_station->setPixmap(
            QPixmap::fromImage(MES_G_Res.Picture(QStringLiteral("Image_s%1").arg(t.station))));
    }
}

void TMES_MS::Timer_tcpTimer() {
    // The bar shows the progress as it stood before this tick's GetNext.
    status_bar->SetProgress(link_.progress_pos, link_.progress_max);
    link_.GetNext();
}

void TMES_MS::FormClose() {
    // closeEvent may come after a direct call, and the flag makes the second pass do nothing.
    if (closed_)
        return;
    closed_ = true;
    // The timers stop first, so no tick reaches the link or the pages while they are being closed.
    Timer_tcp->stop();
    Timer1->stop();
    if (start_link)
        MES_MS_pp.actions.TrendStop();
    // The page and group positions are read before the factory closes its pages.
    TMES_MS_pp::SaveClose(LocalIni(), PGC->currentIndex(), gCombobox->currentIndex());
    PGC->hide();
    MES_MS_Factory.Close();
    title_bar->BeforeClose();
    HBX.OneInstanceMutexDestroy();
}

void TMES_MS::closeEvent(QCloseEvent* e) {
    FormClose();
    e->accept();
    // Ends the event loop even if other windows are still open.
    qApp->quit();
}
