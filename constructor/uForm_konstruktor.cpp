/*
 * Builds the main window and takes it through a staged start-up. The constructor docks the pages
 * and prepares an idle timer; the first activation then posts FormActivate, which connects the
 * database, asks for the log-in and loads the configuration, in that order. started_ means the
 * start-up was entered, admitted_ that it succeeded, and tab changes and the status timer wait for
 * the second. A step that fails ends in Fail, which calls terminate.
 */
#include "uForm_konstruktor.h"

#include "thbx_dialog_window.h"
#include "thbx_dic.h"
#include "thbx_eureka.h"
#include "thbx_titlebar.h"
#include "thbx_usr.h"
#include "thbx_wf.h"
#include "uHBXC_SForm.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB.h"
#include "uMES_DB_CFG.h"
#include "uk_D_AS_List.h"
#include "uk_D_sv_list.h"
#include "uk_d_grupa.h"
#include "uk_d_system.h"
#include "uk_wf.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int32_t kSystemUser = 30001;

} // namespace

// Derived pages call this first, so the log also holds the commands they handle themselves.
int32_t TK_D_Page::FormCommand(const QString& cmd, int32_t, int32_t) {
    commands << cmd;
    return 0;
}

// The view is created once. A second pass would add another view and a second layout, which Qt
// refuses on a widget that already has one.
void Tk_D_sv_list::FormBuild() {
    if (view)
        return;
    auto* lay = new QVBoxLayout(this);
    view = new TKSVList(this);
    lay->addWidget(view);
}

int32_t Tk_D_sv_list::FormCommand(const QString& cmd, int32_t n1, int32_t n2) {
    TK_D_Page::FormCommand(cmd, n1, n2);
    // view is null until FormBuild has run; a "tabactive" before that is logged and otherwise
    // ignored.
    if (cmd == QLatin1String("tabactive") && view)
        view->TabActive();
    return 0;
}

void Tk_D_AS_List::FormBuild() {
    if (view)
        return;
    auto* lay = new QVBoxLayout(this);
    view = new TKASList(this);
    lay->addWidget(view);
}

int32_t Tk_D_AS_List::FormCommand(const QString& cmd, int32_t n1, int32_t n2) {
    TK_D_Page::FormCommand(cmd, n1, n2);
    if (cmd == QLatin1String("tabactive") && view)
        view->TabActive();
    return 0;
}

TForm_konstruktor::TForm_konstruktor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TForm_konstruktor"));
    // Both hooks are set here, so a caller can replace them between construction and the first
    // activation.
    connectDatabase = [] { return MES_DB_Provider.ConnectAllDatabase(QString(), true); };
    terminate = [this] {
        // close() comes first so that closeEvent still runs. exit(1) only tells the event loop to
        // leave and then returns, which is why FormActivate has to return after a failure.
        close();
        QCoreApplication::exit(1);
    };
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* panelTitle = new QWidget(this);
    panelTitle->setObjectName(QStringLiteral("Panel_titlebar"));
    panelTitle->setFixedHeight(THBX_TitleBar::kHeight);
    root->addWidget(panelTitle);
    title_bar =
        new THBX_TitleBar(this, panelTitle, QStringLiteral("Vintu OEE MES Konstruktor"), ini_key);
    title_bar->use_tray = false;
    title_bar->use_menu = false;
    title_bar->Make();
    AdvPageControl1 = new QTabWidget(this);
    root->addWidget(AdvPageControl1, 1);
    WF = std::make_unique<THBX_WF>(AdvPageControl1);
    WF->RegisterW(1, THBX_FormClass::Of<Tk_D_system>(QStringLiteral("Tk_D_system")),
                  QStringLiteral("Architektura systemu, ustawienia globalne"));
    WF->RegisterW(2, THBX_FormClass::Of<Tk_D_sv_list>(QStringLiteral("Tk_D_sv_list")),
                  QStringLiteral("Nadzorcy i modele"));
    WF->RegisterW(3, THBX_FormClass::Of<Tk_D_AS_List>(QStringLiteral("Tk_D_AS_List")),
                  QStringLiteral("Asystenci"));
    WF->RegisterW(4, THBX_FormClass::Of<Tk_D_Grupa>(QStringLiteral("Tk_D_Grupa")),
                  QStringLiteral("Grupy pomiarowe"));
    // Dock in number order: Page(nr) takes the sheet at tab index nr - 1.
    WF->DockW(1, 21);
    WF->DockW(2, 27);
    WF->DockW(3, 27);
    WF->DockW(4, 27);
    // A page hears "tabactive" when it becomes the current tab, and no tab-leave command.
    connect(AdvPageControl1, &QTabWidget::currentChanged, this, [this] {
        // setCurrentIndex in FormActivate can emit this signal before admitted_ is set. Ignoring
        // it there leaves the first PCChange to the explicit call that follows it.
        if (admitted_)
            WF->PCChange();
    });
    QDir().mkpath(HBX_ProgramPlace().folder + QStringLiteral("cfg_map"));

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("asb1"));
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(4, 2, 4, 2);
    for (size_t i = 0; i < asb1.size(); ++i) {
        asb1[i] = new QLabel(bar);
        // Label 3 shows the database path, so it gets twice the stretch of the others.
        bl->addWidget(asb1[i], i == 3 ? 2 : 1);
    }
    root->addWidget(bar);
    // Left stopped here: FormActivate starts it after admission, and later activations start it
    // again.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // The size windows are reset to.
    swin_width = 1900;
    swin_height = 1000;
    resize(1280, 800);
}

TForm_konstruktor::~TForm_konstruktor() {
    // The pages close while the tab widget still exists; Qt deletes child widgets only in the base
    // destructor, after WF is gone.
    if (WF)
        WF->closeAll();
}

// Null for a number outside the docked tabs and for a sheet whose form is not a TK_D_Page. Page(2)
// reads tab 1.
TK_D_Page* TForm_konstruktor::Page(int nr) const {
    if (nr < 1 || nr > AdvPageControl1->count())
        return nullptr;
    return dynamic_cast<TK_D_Page*>(THBX_WF::FormOfSheet(AdvPageControl1->widget(nr - 1)));
}

void TForm_konstruktor::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Qt sends ActivationChange for losing the activation too; only gaining it matters here.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    if (started_) {
        // While the start-up is still asking its questions, started_ is true and admitted_ is not,
        // so coming back to this window leaves the timer off.
        if (admitted_)
            Timer1->start();
        return;
    }
    // After the event: the start-up asks questions in windows of its own.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

// Returns false in every case, so a start-up step can end with "return Fail()".
bool TForm_konstruktor::Fail() {
    if (terminate)
        terminate();
    return false;
}

bool TForm_konstruktor::FormActivate() {
    if (started_)
        return admitted_;
    // Set before anything that runs events: processEvents and the log-in can activate the window
    // again, and a second call must not start over. Such a call returns admitted_, which is still
    // false while the first one is running.
    started_ = true;
    title_bar->AfterActive();
    if (HBX.DIC)
        HBX.DIC->S.master_edit = true;
    QCoreApplication::processEvents();
    if (!connectDatabase || !connectDatabase())
        return Fail();
    MES_DB_Provider.dbinfo();
    if (HBX.EUREKA)
        HBX.EUREKA->Start();
    // The system user has no password, so the log-in below never admits it.
    if (HBX.USR)
        HBX.USR->RegisterSpecUsr(kSystemUser, 1, 1, QStringLiteral("VINTU MES"), QString(),
                                 QString(), QString(), false);
    if (auto* dw = dynamic_cast<THBX_DialogWindow*>(HBX.D))
        dw->master_form = this;
    // The plant is shown only to an administrator: log in before anything is loaded.
    if (!HBX.USR || !HBX.USR->logowanie(0))
        return Fail();
    // Only a profile of 0 or below passes. Profile 1, for example, gets the warning, is logged out
    // and ends the program.
    if (HBX.USR->CU.profil > 0) {
        HBX.D->OK_Warning(QStringLiteral("nie masz dostatecznych uprawnień"));
        HBX.USR->wyloguj();
        return Fail();
    }
    MES_CFG_Set.LoadConfig();
    TK_WF.ConfigLoaded(MES_CFG_Set);
    setWindowTitle(QStringLiteral("Vintu MES Konstruktor"));
    title_bar->Caption(QStringLiteral("Vintu MES Konstruktor"));
    // Index 1 is the second tab, window 2 with the supervisors and models. The configuration is
    // loaded by now, so the page can be told it is active.
    AdvPageControl1->setCurrentIndex(1);
    WF->PCChange();
    admitted_ = true;
    Timer1->start();
    // Fills the status bar at once instead of after the first second.
    Timer1Timer();
    return true;
}

// Reads the shared values anew on each tick, so a change shows within about a second. Labels 2, 5
// and 7 to 9 get no text here and only take up space.
void TForm_konstruktor::Timer1Timer() {
    asb1[0]->setText(masterCFG.firma);
    asb1[1]->setText(QStringLiteral("ID:") + (HBX.CFG ? HBX.CFG->V.ProgramId : QString()));
    asb1[3]->setText(MES_DB_Provider.db_path);
    asb1[4]->setText(masterCFG.cmms_use ? QStringLiteral("CMMS On") : QStringLiteral("CMMS Off"));
    asb1[6]->setText(MES_CFG_Set.QuickInfo);
}

void TForm_konstruktor::closeEvent(QCloseEvent* e) {
    title_bar->BeforeClose();
    QWidget::closeEvent(e);
}
