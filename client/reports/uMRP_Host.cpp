/*
 * Builds the report window for one machine or one group: a top bar with the time selector and the
 * print and export buttons, the tabbed view pages and, in the hd form, a side menu. The
 * constructor lays out the widgets, SetField supplies the subject, BuildForm registers and docks
 * the pages, and activation hands the subject to the page slots and starts the timer. A page
 * change goes first to the shared MRP_Host_B, then to the pages through WF. MRP_Host_B is saved at
 * construction and restored at close, so one host can open over another.
 */
#include "uMRP_Host.h"

#include "uHBXL_FIB.h"
#include "uMES_G_Art.h"
#include "uMRP_Views.h"

#include "tdtselector.h"
#include "thbx_titlebar.h"
#include "uMGUI.h"
#include "uMRP_Art.h"

#include "thbx_vcl_ui.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The same grey as the #f0f0f0 in Panel_top's style sheet; change both together.
constexpr TColor kTopColor = 0xF0F0F0;
// The height of the busy box's picture, within the box's 80 px and its margins.
constexpr int kBusyPicture = 56;

// With no language object the text comes back as given, mark included: "Widoki^L589" is then shown
// whole.
QString Phrase(const QString& marked) {
    return HBX.LANG ? HBX.LANG->frazaL(marked) : marked;
}

} // namespace

// Numbers start at 1. The range test precedes the cast to size_t, so 0 or a negative number gives
// an empty name and never becomes an index.
QString MRP_HostMachineName(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)].nazwa : QString();
}

QString MRP_HostGroupName(int grupa) {
    return grupa >= 1 && grupa <= kMaxGroupSlots ? cfg_grupa[size_t(grupa)].nazwa : QString();
}

TMRP_Host::TMRP_Host(bool hd, bool group) : hd_(hd), group_(group) {
    // Taken before anything below writes to MRP_Host_B, because FormClose gives exactly this state
    // back.
    outer_ = MRP_Host_B.Save();
    resize(hd ? 1900 : 1280, hd ? 1000 : 900);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    Panel_title_bar = new QWidget(this);
    Panel_title_bar->setObjectName(QStringLiteral("Panel_title_bar"));
    Panel_title_bar->setFixedHeight(THBX_TitleBar::kHeight);
    root->addWidget(Panel_title_bar);
    BuildTop();
    root->addWidget(Panel_top);
    auto* mid = new QHBoxLayout;
    mid->setContentsMargins(0, 0, 0, 0);
    if (hd_)
        BuildMenus(this);
    // Added ahead of PGC, so the menu stands to the left of the pages.
    if (Panel_menu)
        mid->addWidget(Panel_menu);
    PGC = new QTabWidget(this);
    PGC->setObjectName(QStringLiteral("PGC"));
    THBX_VCLWidgets::ADVTabStyl(PGC, 0, true);
    mid->addWidget(PGC, 1);
    root->addLayout(mid, 1);
    // The busy box floats over the pages.
    Panel_sql = new QWidget(this);
    Panel_sql->setObjectName(QStringLiteral("Panel_sql"));
    Panel_sql->setStyleSheet(QStringLiteral("background:#fff7c4;border:1px solid #808080"));
    auto* sl = new QHBoxLayout(Panel_sql);
    Image1 = new QLabel(Panel_sql);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The cycle-time picture, whole at the box's height.
    Image1->setPixmap(
        QPixmap::fromImage(MRP_Picture(QStringLiteral("Image_act"))
                               .scaledToHeight(kBusyPicture, Qt::SmoothTransformation)));
    Label1 = new QLabel(Panel_sql);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    sl->addWidget(Image1);
    sl->addWidget(Label1, 1);
    // Centred once, from the size set above: in the hd form 1900 / 2 - 200 = 750 and 1000 / 2 - 40
    // = 460.
    Panel_sql->setGeometry(width() / 2 - 200, height() / 2 - 40, 400, 80);
    Panel_sql->hide();
    Timer1 = new QTimer(this);
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    const QString key = group_ ? QStringLiteral("rp_host_gr") : QStringLiteral("rp_host_sv");
    // A provisional caption: SetField cannot have run yet, so nrsv still has its initial value.
    // BuildForm sets the final text for a machine, FormActivate for a group.
    const QString caption = QStringLiteral("Raporty i zestawienia dla ") +
                            (group_ ? QStringLiteral("grupa") : MRP_HostMachineName(nrsv));
    title_bar = std::make_unique<THBX_TitleBar>(this, Panel_title_bar, caption, key);
    title_bar->use_tray = false;
    title_bar->use_menu = false;
    // Without the side menu, the reports are reached through the title bar's right-hand menu.
    if (!hd_) {
        title_bar->use_menu_right = true;
        title_bar->menu_right_caption = slang(810);
        title_bar->menu_right_width = 120;
        title_bar->menu_event = [this] { OtherReports(); };
    }
    title_bar->Make();
    // Machine and group names are data: never markup.
    if (title_bar->f_label)
        title_bar->f_label->setTextFormat(Qt::PlainText);
    setWindowTitle(caption);

    WF = std::make_unique<THBX_WF>(PGC);
    // The host's decision comes first; the framework then tells the pages.
    connect(PGC, &QTabWidget::currentChanged, this, [this](int) {
        // In the hd form the lock is held from BuildForm to FormActivate, so page changes while
        // the pages are being docked do not reach MRP_Host_B.
        if (!WF->lock_message)
            MRP_Host_B.dekoder(WF->GetCFG());
    });
    // Qt calls slots in the order they were connected, so this has to stay after the connect
    // above.
    WF->PGCBindEvent();

    multiDT = new TMesMultiTimeSelector(Panel_baza_time, 1, 4, kTopColor);
    multiDT->dtSelect1->SetBM();
    multiDT->updateDT();
    // Assigned after the initial values are set, so setting them cannot refresh the pages through
    // MultiDTChange.
    multiDT->onChange = [this] { MultiDTChange(); };
    MRP_Host_B.multiDT = multiDT;
    MRP_Host_B.AddBtn(XiButton_print, XiButton_export);
    if (hd_) {
        MRP_Host_B.tinfolabel = Label4;
        if (HBX.LANG)
            HBX.LANG->FormCaptions(this);
    } else {
        // Label4 exists only in the hd form, and the shared object must not go on holding another
        // host's label.
        MRP_Host_B.tinfolabel = nullptr;
    }
}

TMRP_Host::~TMRP_Host() {
    FormClose();
}

// Must run before the constructor makes the time selector and calls AddBtn, which need the panel
// and the buttons created here.
void TMRP_Host::BuildTop() {
    Panel_top = new QWidget(this);
    Panel_top->setObjectName(QStringLiteral("Panel_top"));
    Panel_top->setFixedHeight(34);
    Panel_top->setStyleSheet(QStringLiteral("#Panel_top{background:#f0f0f0}"));
    auto* tl = new QHBoxLayout(Panel_top);
    tl->setContentsMargins(6, 4, 6, 4);
    Panel_baza_time = new QWidget(Panel_top);
    Panel_baza_time->setObjectName(QStringLiteral("Panel_baza_time"));
    tl->addWidget(Panel_baza_time);
    XiButton_print = new QPushButton(QStringLiteral("Print"), Panel_top);
    XiButton_print->setObjectName(QStringLiteral("XiButton_print"));
    XiButton_export = new QPushButton(QStringLiteral("Export"), Panel_top);
    XiButton_export->setObjectName(QStringLiteral("XiButton_export"));
    for (QPushButton* b : {XiButton_print, XiButton_export}) {
        b->setFixedSize(100, 26);
        // Push buttons in a QDialog are auto-default otherwise, and Enter could start a print or
        // an export.
        b->setAutoDefault(false);
        tl->addWidget(b);
    }
    connect(XiButton_print, &QPushButton::clicked, this, [this] { XiButton_printClick(); });
    connect(XiButton_export, &QPushButton::clicked, this, [this] { XiButton_exportClick(); });
    if (hd_) {
        Label4 = new QLabel(Panel_top);
        Label4->setObjectName(QStringLiteral("Label4"));
        Label4->setTextFormat(Qt::PlainText);
        tl->addWidget(Label4);
    }
    tl->addStretch(1);
}

void TMRP_Host::BuildMenus(QWidget* parent) {
    Panel_menu = new QWidget(parent);
    Panel_menu->setObjectName(QStringLiteral("Panel_menu"));
    Panel_menu->setFixedWidth(220);
    auto* ml = new QVBoxLayout(Panel_menu);
    ml->setContentsMargins(0, 0, 0, 0);
    // Adds a heading with an empty panel below it, stores the panel through the reference and
    // returns the menu built on it.
    auto menu = [&](QWidget*& panel, const QString& name, const QString& caption) {
        auto* head = new QLabel(caption, Panel_menu);
        head->setObjectName(name + QStringLiteral("_label"));
        head->setStyleSheet(QStringLiteral("background:#353535;color:white;padding:4px"));
        ml->addWidget(head);
        panel = new QWidget(Panel_menu);
        panel->setObjectName(name);
        ml->addWidget(panel);
        auto* m = new TMesMenu(panel, 10);
        m->UseImageList(QString::fromLatin1(kMesMenuImages));
        return m;
    };
    WFMenu =
        menu(Panel_wfmenu, QStringLiteral("Panel_wfmenu"), Phrase(QStringLiteral("Widoki^L589")));
    WFMenu->goClick = [this](int nr) { WFMenuClick(nr); };
    wfmenu_s = menu(Panel_wfmenu_s, QStringLiteral("Panel_wfmenu_s"), QStringLiteral("Menu"));
    wfmenu_s->single_mode = true;
    wfmenu_s->goClick = [this](int nr) { ReportClick(nr); };
    ml->addStretch(1);
}

// Other names are ignored. A value that is no number becomes 0, for which the name lookups give an
// empty text.
void TMRP_Host::SetField(const QString& name, const QVariant& value) {
    if (name == QLatin1String("nrsv"))
        nrsv = value.toInt();
    else if (name == QLatin1String("grupa_nr"))
        grupa_nr = value.toInt();
}

void TMRP_Host::BuildForm() {
    if (hd_)
        WF->lock_message = true;
    const std::vector<TMRP_HostView> views = Views();
    for (const TMRP_HostView& v : views) {
        WF->RegisterW(v.nr, TMRP_Views::Instance().Class(v.view), v.caption);
        // Slots count from 1, buttons from 0, and WFMenuClick uses the button number as a tab
        // index: slot 3 gets button 2 and opens tab 2. DockOrder has to keep the tabs in that
        // order.
        if (hd_ && WFMenu)
            WFMenu->addBtn(v.nr - 1, 30, v.image, 0,
                           v.menuText.isEmpty() ? Phrase(v.caption) : v.menuText);
    }
    for (const auto& [nr, icon] : DockOrder())
        WF->DockW(nr, icon);
    sql_wait_reports = false;
    if (!group_) {
        const QString t = slang(701) + QStringLiteral("  ") + MRP_HostMachineName(nrsv);
        title_bar->Caption(t);
        setWindowTitle(t);
    }
    if (hd_) {
        PGC->tabBar()->hide();
        {
            // Blocks currentChanged for this one call; the two calls at the end of BuildForm
            // announce the first page instead.
            const QSignalBlocker block(PGC);
            PGC->setCurrentIndex(0);
        }
        if (WFMenu)
            WFMenu->SetStyleOn(0);
        const std::vector<TMRP_HostReport> reports = Reports();
        // The button number is the index into Reports(), which ReportClick fetches anew, so the
        // list must keep its order between calls.
        for (size_t i = 0; i < reports.size(); ++i) {
            wfmenu_s->addBtn(int(i), 30, reports[i].image, 0, Phrase(reports[i].caption));
            wfmenu_s->SetEnable(int(i), reports[i].enabled);
        }
    }
    MRP_Host_B.dekoder(WF->GetCFG());
    WF->PCChange();
}

void TMRP_Host::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

// Runs at every show; when AfterActive returns false, nothing below happens and the timer is not
// started here.
bool TMRP_Host::FormActivate() {
    if (!title_bar->AfterActive())
        return false;
    if (group_) {
        TFIBReportRead::ProcessEvents();
        const QString t = slang(700) + QStringLiteral("  ") + MRP_HostGroupName(grupa_nr);
        title_bar->Caption(t);
        setWindowTitle(t);
    }
    if (hd_)
        WF->lock_message = false;
    const QString cmd = group_ ? QStringLiteral("group") : QStringLiteral("nrsv");
    const int subject = group_ ? grupa_nr : nrsv;
    // The subject goes out before AllRefresh, so that the pages refresh for this machine or group.
    for (int nr = 1; nr <= THBX_WF::kSlots; ++nr)
        WF->CommandNr(nr, cmd, subject, 0);
    WF->AllRefresh();
    WF->PCChange();
    if (hd_)
        MRP_Host_B.dekoder(WF->GetCFG());
    Timer1->start();
    return true;
}

// QDialog's accept and reject both end here, so the shared parts are restored before the dialog
// reports its result.
void TMRP_Host::done(int r) {
    FormClose();
    QDialog::done(r);
}

void TMRP_Host::FormClose() {
    if (closed_)
        return;
    // Set before the steps below, so a second call, from the destructor after done or from within
    // hide, returns at once.
    closed_ = true;
    Timer1->stop();
    hide();
    title_bar->BeforeClose();
    // The host that was open before this one gets its parts back.
    MRP_Host_B.Restore(outer_);
    // By now MRP_Host_B belongs to the outer host again, so pages must not expect this host's
    // parts there while closing.
    WF->closeAll();
}

void TMRP_Host::PGCChange() {
    MRP_Host_B.dekoder(WF->GetCFG());
    WF->PCChange();
}

void TMRP_Host::WFMenuClick(int nr) {
    if (nr < 0 || nr >= PGC->count())
        return;
    // Setting the index that is already current emits no signal, so a click on the open page's
    // button repeats the page change by hand.
    if (PGC->currentIndex() != nr)
        PGC->setCurrentIndex(nr); // the page change decides and tells the pages
    else
        PGCChange();
}

void TMRP_Host::ReportClick(int nr) {
    const std::vector<TMRP_HostReport> reports = Reports();
    // With four reports only 0 to 3 pass; a popup result outside the list does nothing.
    if (nr < 0 || size_t(nr) >= reports.size())
        return;
    const TMRP_HostReport& e = reports[size_t(nr)];
    if (e.enabled && e.action)
        e.action();
}

void TMRP_Host::OtherReports() {
    if (!HBX.D)
        return;
    const std::vector<TMRP_HostReport> reports = Reports();
    TTagPUPTable t;
    // Entries are added in list order, disabled ones too, so the popup's result can serve as an
    // index for ReportClick.
    for (const TMRP_HostReport& e : reports)
        HBX.D->TagPUAdd(t, e.caption, e.image, e.enabled);
    ReportClick(HBX.D->TagPopUpEx(t));
}

void TMRP_Host::MultiDTChange() {
    WF->AllRefresh();
    WF->PCChange();
}

void TMRP_Host::XiButton_printClick() {
    WF->Command(QStringLiteral("print"), 0, 0);
}

void TMRP_Host::XiButton_exportClick() {
    WF->Command(QStringLiteral("export"), 0, 0);
}

// Polls the wait flag every 400 ms, so a wait that starts and ends between two ticks never shows
// the box.
void TMRP_Host::Timer1Timer() {
    Panel_sql->setVisible(sql_wait_reports);
    if (sql_wait_reports) {
        Label1->setText(sql_wait_reports_text);
        Panel_sql->raise();
    }
}
