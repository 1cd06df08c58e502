/*
 * Forms the station's main window around a TStacjaCore, which does the actual work and reports by
 * signals. The constructor builds the widgets, connects the core, creates the tool windows and
 * installs callbacks in the global station objects; the destructor removes those callbacks. The
 * first configuration signal fills the grid, and the core's 200 ms timer then drives RefreshGrids,
 * which repaints only what changed. Menu entries and grid links share the same handlers. Showing
 * the window activates the core, and closing it runs the core's shutdown after a question.
 */
#include "tstacjaform.h"

#include "hbx_program_icon.h"
#include "tgkmonitor.h"
#include "tgksimulator.h"
#include "tgksimulator_m.h"
#include "tgksimulator_m2.h"
#include "tmachinerysim.h"
#include "tmes_info_form.h"
#include "tpt_engine_form.h"
#include "ts_debuger_form.h"
#include "ts_mailengine_monitor.h"
#include "ts_pp_view.h"
#include "ts_setupform.h"
#include "tsscriptform.h"
#include "uMES_info.h"
#include "uPI_engine.h"
#include "uS_MailEngine.h"
#include "uS_PP.h"
#include "uS_Script.h"
#include "uServerHTTP.h"
#include "uServerTrend.h"

#include "hbx_windowed_toolkit.h"
#include "platform/clock.h"
#include "thbx_dialog_frame.h"
#include "thbx_dialog_window.h"
#include "thbx_dic.h"
#include "thbx_eureka.h"
#include "thbx_usr.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uHBX_Forms.h"
#include "uHBX_Lang_ui.h"
#include "uHBX_RES_DM.h"
#include "uRS_Matrix.h"
#include "uS_Inputs.h"
#include "uS_TOOL.h"

#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

// The core is kept by reference and has to outlive the window. Child windows are created with this
// window as parent, so Qt deletes them with it.
TStacjaForm::TStacjaForm(TStacjaCore& core, QWidget* parent) : QMainWindow(parent), core_(core) {
    setWindowTitle(QStringLiteral("Vintu OEE MES station"));
    auto* central = new QWidget(this);
    auto* root = new QVBoxLayout(central);

    // Top panel.
    auto* top = new QHBoxLayout;
    info_label = new QLabel(central);
    info_label->setTextFormat(Qt::RichText);
    identity_label = new QLabel(central);
    settings_button = new QPushButton(QStringLiteral("Ustawienia"), central);
    top->addWidget(info_label, 1);
    top->addWidget(identity_label);
    top->addWidget(settings_button);
    root->addLayout(top);

    // Second panel.
    auto* second = new QHBoxLayout;
    reload_button = new QPushButton(QStringLiteral("Ponowny odczyt konfiguracji"), central);
    // Stays disabled until the core reports reloadEnabled. The menu entry for the same action
    // looks at this button's state.
    reload_button->setEnabled(false);
    second->addWidget(reload_button);
    auto* links = new QGroupBox(QStringLiteral("Koncentratory"), central);
    auto* linksLayout = new QHBoxLayout(links);
    for (int i = 0; i < 8; ++i) {
        // Buttons count from 0 and concentrators from 1: button 0 shows "1" and takes its colour
        // from btn[1]. A concentrator that is not bound keeps the default look.
        link_buttons[i] = new QPushButton(QString::number(i + 1), links);
        // A simulated concentrator's button is sand-coloured, a real one's sky-blue.
        if (PortsMenager.btn[size_t(i + 1)].bound)
            HBX_StyleButton(link_buttons[i],
                            PortsMenager.btn[size_t(i + 1)].scheme == QLatin1String("csNeoSky")
                                ? THBX_ButtonScheme::NeoSky
                                : THBX_ButtonScheme::NeoDesert,
                            10);
        link_buttons[i]->setFixedWidth(32);
        linksLayout->addWidget(link_buttons[i]);
    }
    second->addWidget(links);
    sim_button = new QPushButton(QStringLiteral("SIM"), central);
    second->addWidget(sim_button);
    sim_shape = new QFrame(central);
    sim_shape->setFixedSize(16, 16);
    sim_shape->setFrameShape(QFrame::Box);
    sim_shape->setStyleSheet(QStringLiteral("background: white;"));
    second->addWidget(sim_shape);
    trend_label = new QLabel(QStringLiteral("0"), central);
    second->addWidget(trend_label);
    second->addStretch(1);
    root->addLayout(second);

    // Warnings panel, hidden while there is no warning.
    warnings_panel = new QWidget(central);
    warnings_panel->setStyleSheet(QStringLiteral("background: #ff6060"));
    auto* warn = new QHBoxLayout(warnings_panel);
    warnings_label = new QLabel(warnings_panel);
    warnings_label->setTextFormat(Qt::RichText);
    warnings_reset = new QPushButton(QStringLiteral("reset"), warnings_panel);
    warn->addWidget(warnings_label, 1);
    warn->addWidget(warnings_reset);
    warnings_panel->hide();
    root->addWidget(warnings_panel);

    auto* tabs = new QTabWidget(central);
    // Tab "system, konfiguracja".
    auto* sys = new QWidget(tabs);
    auto* sysLayout = new QVBoxLayout(sys);
    auto* sysTop = new QHBoxLayout;
    ip_label = new QLabel(QStringLiteral("Local IP: "), sys);
    test_error_button = new QPushButton(QStringLiteral("Błąd testowy"), sys);
    report_button = new QPushButton(QStringLiteral("RUN / CFG Report"), sys);
    sv_cfg_check = new QCheckBox(QStringLiteral("+SV cfg"), sys);
    eureka_button = new QPushButton(QStringLiteral("Eureka LOG"), sys);
    sysTop->addWidget(ip_label, 1);
    sysTop->addWidget(test_error_button);
    sysTop->addWidget(report_button);
    sysTop->addWidget(sv_cfg_check);
    sysTop->addWidget(eureka_button);
    sysLayout->addLayout(sysTop);
    auto* sysBody = new QHBoxLayout;
    start_memo = new QPlainTextEdit(sys);
    start_memo->setReadOnly(true);
    // The start log lines from the core are appended below this text, so it remains the first line
    // and also goes into the configuration report.
    start_memo->setPlainText(QStringLiteral("Oczekiwanie na rozruch"));
    // Starts without rows; fillGrid creates them when the core sends its configuration. Columns 1
    // and 2 hold label widgets, not items, because the values contain links.
    info_grid = new QTableWidget(0, 3, sys);
    info_grid->horizontalHeader()->hide();
    info_grid->horizontalHeader()->setStretchLastSection(true);
    info_grid->horizontalHeader()->setMinimumSectionSize(1); // the first column is 2 px
    info_grid->verticalHeader()->hide();
    info_grid->setColumnWidth(0, 2);
    info_grid->setColumnWidth(1, 171);
    info_grid->setColumnWidth(2, 553);
    info_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row heights are clamped to the header's minimum, so it has to be lowered before fillGrid can
    // make spacer rows 5 pixels high.
    info_grid->verticalHeader()->setMinimumSectionSize(5);
    // Nine rows for eight ports: the real header is hidden and row 0 carries the headings as
    // ordinary cells. Port p can then use row p, as in the rows from RSRows.
    rs_grid = new QTableWidget(9, 8, sys);
    rs_grid->setHorizontalHeaderLabels(TS_PPGrids::RSHeaders());
    rs_grid->horizontalHeader()->hide();
    rs_grid->verticalHeader()->hide();
    rs_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rs_grid->verticalHeader()->setMinimumSectionSize(5);
    rs_grid->verticalHeader()->setDefaultSectionSize(19);
    for (int c = 0; c < 8; ++c)
        rs_grid->setItem(0, c, new QTableWidgetItem(TS_PPGrids::RSHeaders()[c]));
    rs_grid->resizeColumnsToContents();
    sysBody->addWidget(start_memo, 1);
    auto* grids = new QVBoxLayout;
    grids->addWidget(info_grid, 3);
    grids->addWidget(rs_grid, 1);
    sysBody->addLayout(grids, 2);
    sysLayout->addLayout(sysBody, 1);
    tabs->addTab(sys, QStringLiteral("system, konfiguracja"));
    // Tab "LOG".
    log_memo = new QPlainTextEdit(tabs);
    log_memo->setReadOnly(true);
    tabs->addTab(log_memo, QStringLiteral("LOG"));
    // Tab "Dane wybranego nadzorcy": the per-machine debugger docks here.
    debugger_panel = new QWidget(tabs);
    auto* dock = new QVBoxLayout(debugger_panel);
    dock->setContentsMargins(0, 0, 0, 0);
    tabs->addTab(debugger_panel, QStringLiteral("Dane wybranego nadzorcy"));
    root->addWidget(tabs, 1);
    setCentralWidget(central);
    resize(1100, 700);

    connect(&core_, &TStacjaCore::infoLabel, info_label, &QLabel::setText);
    connect(&core_, &TStacjaCore::identityText, identity_label, &QLabel::setText);
    connect(&core_, &TStacjaCore::localIp, ip_label, &QLabel::setText);
    connect(&core_, &TStacjaCore::reloadEnabled, reload_button, &QPushButton::setEnabled);
    connect(&core_, &TStacjaCore::startLogLine, start_memo, &QPlainTextEdit::appendPlainText);
    connect(&core_, &TStacjaCore::cfgGrid, this, [this] { fillGrid(); });
    // This timer belongs to the core, so the grids refresh only while the core has it running.
    connect(&core_.Timer200, &QTimer::timeout, this, &TStacjaForm::RefreshGrids);
    connect(settings_button, &QPushButton::clicked, this, &TStacjaForm::OpenSetup);
    connect(report_button, &QPushButton::clicked, this, &TStacjaForm::RunCfgReport);
    connect(eureka_button, &QPushButton::clicked, this, &TStacjaForm::EurekaLog);
    TMES_info_FORM::Install();
    debugger = new TS_Debuger_form(debugger_panel);
    // The parent gives ownership, and the Qt::Window flag makes it a separate window instead of a
    // child drawn inside this one. The other tool windows created below follow the same pattern.
    csv_form = new TPT_EngineForm(this);
    csv_form->setWindowFlag(Qt::Window);

    connect(reload_button, &QPushButton::clicked, &core_, &TStacjaCore::XiButton1Click);
    script_form = new TS_ScriptForm(S_Script, this);
    connect(&core_, &TStacjaCore::showScriptWindow, script_form, &QWidget::show);
    // A concentrator button opens its simulator or its monitor, as the link manager decides.
    for (int i = 0; i < 8; ++i)
        connect(link_buttons[i], &QPushButton::clicked, this,
                [i] { PortsMenager.btn_click_handler(i + 1); });
    // The simulator gets a function instead of a pointer to the ini file. HBX.CFG is looked up at
    // each call, so a configuration that appears later is found, and null is returned while there
    // is none. The pointer is borrowed, not owned.
    machine_sim_form =
        new TGKSimulator_m2(MachineSim, MachineSimPlant, std::function<TCustomIniFile*()>([] {
                                return HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr;
                            }),
                            this);
    machine_sim_form->setWindowFlag(Qt::Window);
    connect(sim_button, &QPushButton::clicked, machine_sim_form, [this] {
        machine_sim_form->show();
        machine_sim_form->raise();
    });
    // The lamp follows the signal at once; RefreshGrids also sets it from MachineSim.work at each
    // tick.
    connect(machine_sim_form, &TGKSimulator_m2::workChanged, this, &TStacjaForm::setSimLamp);
    work_sim_form = new TGKSymulator_m(
        MachineSimPlant, [] { return HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr; }, this);
    work_sim_form->setWindowFlag(Qt::Window);
    // Concentrator numbers run from 1 to 8 and index the array directly; others are ignored. The
    // variable w refers to the array slot, so a window created on the first request is remembered,
    // and later requests bring the same one to the front.
    PortsMenager.OnShowSimulator = [this](int nr) {
        if (nr < 1 || nr > 8)
            return;
        TGKSimulator*& w = sim_forms[size_t(nr)];
        if (!w) {
            w = new TGKSimulator(nr, s_inputs, this);
            w->setWindowFlag(Qt::Window);
        }
        w->show();
        w->raise();
    };
    // Works like the simulator callback, with its own array: a concentrator can have both windows
    // open, each created on first use.
    PortsMenager.OnShowMonitor = [this](int nr) {
        if (nr < 1 || nr > 8)
            return;
        TGKMonitor*& w = monitor_forms[size_t(nr)];
        if (!w) {
            w = new TGKMonitor(nr, this);
            w->setWindowFlag(Qt::Window);
        }
        w->show();
        w->raise();
    };
    // Comes after the widgets, because one menu entry is connected directly to sim_button, which
    // has to exist by then.
    buildMenu();
    // Sends a made-up exception through the core's handler, so error handling can be tried without
    // a real fault.
    connect(test_error_button, &QPushButton::clicked, this, [this] {
        core_.AppException(QStringLiteral("Błąd testowy"), QStringLiteral("Exception"));
    });
    // The core's timeout flag is cleared together with the list of warnings, so both start afresh
    // after a reset.
    connect(warnings_reset, &QPushButton::clicked, this, [this] {
        core_.rs_tout_flag = false;
        stacja.MERROR.ErrorReset();
    });
    // The log and the warnings change on whichever thread logs; the widgets are set on the
    // main thread.
    stacja.MERROR.OnChange = [this](bool visible, const QString& html) {
        // From another thread the call is queued for this window's thread; on the main thread it
        // runs directly. The text is captured by value because the caller's string may be gone by
        // the time a queued call runs.
        QMetaObject::invokeMethod(this, [this, visible, html] {
            warnings_label->setText(html);
            warnings_panel->setVisible(visible);
        });
    };
    // Delivers the complete list of lines each time, so the memo is replaced and not appended to.
    slog.OnChange = [this](const QStringList& lines) {
        QMetaObject::invokeMethod(
            this, [this, lines] { log_memo->setPlainText(lines.join(QLatin1Char('\n'))); });
    };
}

// Child windows are deleted by Qt after this body, and script_form removes its own hooks from the
// script in its destructor.
TStacjaForm::~TStacjaForm() {
    // The station objects outlive the window: they must not call into it afterwards.
    stacja.MERROR.OnChange = nullptr;
    slog.OnChange = nullptr;
    PortsMenager.OnShowSimulator = nullptr;
    PortsMenager.OnShowMonitor = nullptr;
}

// Returns true only with a user of profile 0 logged in. If one is logged in already, no question
// is asked. Someone who logs in here with another profile is logged out again and told that the
// rights are missing. On success the user stays logged in, and ending that login is the caller's
// task; see TAdminSession.
bool TS_AdministratorLogin() {
    if (!HBX.USR)
        return false;
    THBX_USR& usr = *HBX.USR;
    if (usr.CU.zalogowany && usr.CU.profil == 0)
        return true;
    if (!usr.logowanie(0))
        return false;
    if (usr.CU.profil == 0)
        return true;
    usr.wyloguj();
    usr.nie_masz_uprawnien_msg();
    return false;
}

// Hands TS_AdministratorLogin to the toolkit as its permission check for structure updates.
// SqlScript relies on this, as it asks for no login itself.
void TS_InstallWindows() {
    HBX_UseProgramIcon(THBX_Program::Station);
    HBX_InstallWindowedToolkit()->StructureUpdateAllowed = TS_AdministratorLogin;
    HBX_InstallFrameworkWindows();
}

void TStacjaForm::buildMenu() {
    station_menu = menuBar()->addMenu(QStringLiteral("Stacja"));
    station_menu->addAction(QStringLiteral("Ustawienia"), this, &TStacjaForm::OpenSetup);
    // The menu entry is not greyed out with the button, so the button's state is checked at the
    // click. Without this check the menu could start a reload while the core has it disabled.
    station_menu->addAction(QStringLiteral("Ponowny odczyt konfiguracji"), this, [this] {
        if (reload_button->isEnabled())
            core_.XiButton1Click();
    });
    station_menu->addAction(QStringLiteral("RUN / CFG Report"), this, &TStacjaForm::RunCfgReport);
    station_menu->addAction(QStringLiteral("Eureka LOG"), this, &TStacjaForm::EurekaLog);
    station_menu->addSeparator();
    station_menu->addAction(QStringLiteral("Zamknij"), this, &QWidget::close);
    windows_menu = menuBar()->addMenu(QStringLiteral("Okna"));
    // The machine number is read from the debugger at the click, so the window opens for the
    // machine selected at that moment.
    windows_menu->addAction(QStringLiteral("Config info"), this,
                            [this] { MES_info.ViewConfig(debugger->nrsv); });
    windows_menu->addAction(QStringLiteral("Dane wybranego nadzorcy"), this, [this] {
        if (auto* tabs = findChild<QTabWidget*>())
            tabs->setCurrentWidget(debugger_panel);
    });
    windows_menu->addAction(QStringLiteral("Koncentratory"), this, &TStacjaForm::ShowOverview);
    QMenu* links = windows_menu->addMenu(QStringLiteral("Koncentrator"));
    // Calls the same handler as the numbered buttons, so the link manager decides here too whether
    // a simulator or a monitor opens. The number is captured by value, since the loop variable is
    // gone when the action runs.
    for (int i = 1; i <= 8; ++i)
        links->addAction(QString::number(i), this, [i] { PortsMenager.btn_click_handler(i); });
    // Clicks the button instead of repeating its code, so the menu and the button cannot drift
    // apart.
    windows_menu->addAction(QStringLiteral("Symulator maszyn"), sim_button, &QPushButton::click);
    windows_menu->addAction(QStringLiteral("Symulator pracy maszyn"), this, [this] {
        work_sim_form->show();
        work_sim_form->raise();
    });
    // Goes through GridLink with the anchor name used in the grid, so both ways of opening the
    // window behave alike. The next three entries do the same with their own names.
    windows_menu->addAction(QStringLiteral("Skrypt"), this,
                            [this] { GridLink(QStringLiteral("SCR")); });
    windows_menu->addAction(QStringLiteral("Konsola CSV"), this,
                            [this] { GridLink(QStringLiteral("PI")); });
    windows_menu->addAction(QStringLiteral("Monitor poczty"), this,
                            [this] { GridLink(QStringLiteral("M")); });
    windows_menu->addAction(QStringLiteral("Test mail"), this,
                            [this] { GridLink(QStringLiteral("TML")); });
    database_menu = menuBar()->addMenu(QStringLiteral("Baza danych"));
    database_menu->addAction(QStringLiteral("Użytkownicy"), this, &TStacjaForm::UsersWindow);
    // The database helpers are looked up at the click and not when the menu is built. While one
    // does not exist, its entry does nothing.
    database_menu->addAction(QStringLiteral("Słowniki"), this, [] {
        if (HBX.DIC)
            HBX.DIC->AllDicMenu();
    });
    database_menu->addSeparator();
    database_menu->addAction(QStringLiteral("Informacje o bazie danych"), this, [] {
        if (HBX.DBTool)
            HBX.DBTool->DataBaseInfo();
    });
    database_menu->addAction(QStringLiteral("Kopia bazy danych"), this, [] {
        if (HBX.DBTool)
            HBX.DBTool->DataBaseBackup();
    });
    database_menu->addAction(QStringLiteral("Kopiowanie plików baz danych"), this, [] {
        if (HBX.DBTool)
            HBX.DBTool->DataBaseBackupCopyFile();
    });
    database_menu->addAction(QStringLiteral("Skrypt SQL"), this, &TStacjaForm::SqlScript);
}

namespace {

// A login asked for by one of the administrator's windows ends when that window closes: the
// station's console must not stay open for whoever comes to the screen next.
class TAdminSession {
public:
    // Remembers whether somebody was logged in before the administrator's window opened. The
    // object must therefore be created before the login is asked for.
    TAdminSession() : before_(HBX.USR && HBX.USR->CU.zalogowany) {}
    // Logs out only if nobody was logged in at the start and somebody is now. After a cancelled
    // login there is nothing to undo.
    ~TAdminSession() {
        if (!before_ && HBX.USR && HBX.USR->CU.zalogowany)
            HBX.USR->wyloguj();
    }
    // A copy would run the destructor a second time and could end the login while the window is
    // still in use.
    TAdminSession(const TAdminSession&) = delete;
    TAdminSession& operator=(const TAdminSession&) = delete;

private:
    bool before_;
};

} // namespace

// The session object comes first: created after the login, it would take that login for an earlier
// one and leave it open. A true result from TS_AdministratorLogin also guarantees that HBX.USR is
// not null.
void TStacjaForm::UsersWindow() {
    TAdminSession session;
    if (TS_AdministratorLogin())
        HBX.USR->UsersList(QStringLiteral("Użytkownicy"), true);
}

void TStacjaForm::SqlScript() {
    // If pick_script is set, it supplies the path in place of the file dialog. An empty path
    // counts as a cancelled choice, and nothing further happens.
    const QString path =
        pick_script
            ? pick_script()
            : QFileDialog::getOpenFileName(this, QStringLiteral("Skrypt SQL"), QString(),
                                           QStringLiteral("Skrypt SQL (*.sql *.txt);;* (*)"));
    if (path.isEmpty())
        return;
    QFile f(path);
    // A file that cannot be opened ends the action here, before a login could be asked for.
    if (!f.open(QIODevice::ReadOnly)) {
        HBX.D->OK_Stop(QStringLiteral("Brak pliku ") + path.toHtmlEscaped());
        return;
    }
    // Has to exist before the box opens, so that a login made while the box is up ends when this
    // method returns. The script is read whole as UTF-8, and the box gets just the file name
    // without its folder.
    TAdminSession session;
    HBX.D->StructureUpdateBox(QString::fromUtf8(f.readAll()), QFileInfo(path).fileName());
}

// The dialog handles its own saving, and its result code is not needed here: the station reads the
// settings only at its next start.
void TStacjaForm::OpenSetup() {
    TS_SetupForm w(QString(), this);
    w.exec();
}

// Collects what the window currently shows: the grid rows as name and value pairs, the start log
// and the station log. Before the first configuration signal the grid part is empty. An empty memo
// still yields one empty line, because split returns a single empty string. If the report sets an
// error text, a warning appears instead of the report window.
void TStacjaForm::RunCfgReport() {
    TGridRows rows;
    for (const TPPGridRow& r : grid_rows)
        rows << qMakePair(r.name, r.value);
    QStringList start = start_memo->toPlainText().split(QLatin1Char('\n'));
    QStringList log = log_memo->toPlainText().split(QLatin1Char('\n'));
    QString error;
    const QStringList report = stpp.CfgReport(rows, start, log, sv_cfg_check->isChecked(), &error);
    if (!error.isEmpty()) {
        HBX.D->OK_Warning(error.toHtmlEscaped());
        return;
    }
    TS_PP_View w(this);
    w.memo->setPlainText(report.join(QLatin1Char('\n')));
    w.exec();
}

void TStacjaForm::EurekaLog() {
    if (!stacja.CFG.use_eureka) {
        HBX.D->OK_Info(QStringLiteral("System logowania błędów eureka wyłączony"));
        return;
    }
    // The report the crash handler writes, wherever its path mode puts it; a name of its own
    // would never be found.
    const QString path = HBX.EUREKA ? THBX_EUREKA::LogPathFor(HBX.EUREKA->cfg) : QString();
    QFile f(path);
    // The empty path is tested first, so no attempt is made to open a file without a name. The
    // message then falls back to a fixed file name, while otherwise it shows the name from the
    // path.
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        HBX.D->OK_Info(QStringLiteral("brak pliku ") +
                       (path.isEmpty() ? QStringLiteral("Vintu_OEE_MES_Stacja_Log_Error.elf")
                                       : QFileInfo(path).fileName()));
        return;
    }
    TS_PP_View w(this);
    w.setWindowTitle(QStringLiteral("Eureka log"));
    w.memo->setPlainText(QString::fromUtf8(f.readAll()));
    w.exec();
}

// Carries out the action behind an anchor from the grid's value cells; the menu calls it with the
// same names. TS_PPGrids produces SCR, PI and LCK, for example, so a renamed anchor has to be
// changed in both places. An unknown name does nothing. The mail monitor runs as a modal dialog
// and is gone afterwards, while the script and CSV windows are permanent and are just shown again.
void TStacjaForm::GridLink(const QString& anchor) {
    if (anchor == QLatin1String("M")) {
        Ts_MailEngine_Monitor w(this);
        w.exec();
    } else if (anchor == QLatin1String("SCR")) {
        script_form->show();
        script_form->raise();
    } else if (anchor == QLatin1String("LCK")) {
        ServerHTTP.th_unlock();
    } else if (anchor == QLatin1String("TML")) {
        MailEngine.TestMail();
    } else if (anchor == QLatin1String("PI")) {
        // The CSV window exists from the start but opens only while the console is working;
        // otherwise the person is told where to look.
        if (PT_Engine.pi_work()) {
            csv_form->show();
            csv_form->raise();
        } else {
            HBX.D->OK_Warning(QStringLiteral(
                "Konsola CSV nie jest aktywna.<br>Sprawdź plik ustawień csv_set.ini oraz "
                "foldery danych konsoli."));
        }
    }
}

void TStacjaForm::ShowOverview() {
    TGKOverview w(this);
    w.setWindowFlag(Qt::Dialog);
    w.setWindowModality(Qt::ApplicationModal);
    w.show();
    // The overview lives on the stack, so the method has to wait here while it is open. The local
    // event loop keeps timers and painting going, and a click on OK ends it. Application modality
    // blocks input to the other windows meanwhile.
    QEventLoop loop;
    connect(w.ok_button, &QPushButton::clicked, &loop, &QEventLoop::quit);
    loop.exec();
}

// Rebuilds the grid from scratch, so it can run again after the configuration is read anew.
// CfgRows comes before InfoRows, which fills the changing values into the finished rows. The table
// owns the labels given to setCellWidget and deletes the earlier ones when they are replaced.
void TStacjaForm::fillGrid() {
    grid_rows = TS_PPGrids::CfgRows();
    TS_PPGrids::InfoRows(grid_rows, core_.time_start);
    info_grid->setRowCount(int(grid_rows.size()));
    for (int i = 0; i < int(grid_rows.size()); ++i) {
        const TPPGridRow& r = grid_rows[size_t(i)];
        info_grid->setRowHeight(i, r.spacer ? 5 : 19);
        auto* name = new QLabel(r.name, info_grid);
        name->setTextFormat(Qt::RichText);
        info_grid->setCellWidget(i, 1, name);
        // Created without text: setGridValue below fills it from grid_rows, by the same path that
        // later updates take.
        auto* value = new QLabel(info_grid);
        value->setTextFormat(Qt::RichText);
        connect(value, &QLabel::linkActivated, this, &TStacjaForm::GridLink);
        info_grid->setCellWidget(i, 2, value);
        setGridValue(i);
    }
    RefreshGrids();
}

// Sets the text only when it differs, since this runs for several rows five times a second and
// each change makes the label lay out its rich text again. A row without a label is skipped.
void TStacjaForm::setGridValue(int row) {
    if (auto* l = qobject_cast<QLabel*>(info_grid->cellWidget(row, 2)))
        if (l->text() != grid_rows[size_t(row)].value)
            l->setText(grid_rows[size_t(row)].value);
}

// Lime means that the simulator is working, white that it is not. The style sheet is compared
// first because setting one makes Qt restyle the widget, which would be wasted work at each tick.
void TStacjaForm::setSimLamp(bool work) {
    const QString css =
        work ? QStringLiteral("background: lime;") : QStringLiteral("background: white;");
    if (sim_shape->styleSheet() != css)
        sim_shape->setStyleSheet(css);
}

void TStacjaForm::RefreshGrids() {
    // The station starts its 200 ms timer once the engine threads run: so does the monitor.
    if (core_.Timer200.isActive() && !debugger->Timer1.isActive())
        debugger->Timer1.start();
    // There are no rows until fillGrid has run, and a tick before that skips this part.
    if (!grid_rows.empty()) {
        TS_PPGrids::InfoRows(grid_rows, core_.time_start);
        // These are the rows InfoRows can change: running time, TCP counters, HTTP lock state,
        // HTTP counters and CSV status. A changing row missing from this list would keep its old
        // text on screen.
        for (int row : {1, 11, 13, 16, 21})
            setGridValue(row);
    }
    const auto rows = TS_PPGrids::RSRows();
    // Starts at 1 so that the headings in row 0 are not overwritten. Missing cells are created on
    // the first pass and reused afterwards.
    for (int p = 1; p <= 8; ++p) {
        for (int c = 0; c < 8; ++c) {
            QTableWidgetItem* it = rs_grid->item(p, c);
            if (!it) {
                it = new QTableWidgetItem;
                rs_grid->setItem(p, c, it);
            }
            if (it->text() != rows[size_t(p)].cells[size_t(c)])
                it->setText(rows[size_t(p)].cells[size_t(c)]);
        }
        // Column 2 is the COM number, which carries the port's state as its colour. The loop above
        // has made sure that the item exists.
        rs_grid->item(p, 2)->setBackground(rows[size_t(p)].com_colour);
    }
    GK_FitColumns(rs_grid);
    trend_label->setText(QString::number(TRENDServer.stored_count()));
    setSimLamp(MachineSim.work);
    // Only a running station has its label rewritten here. In other states the text last sent by
    // the core's infoLabel signal stays visible.
    if (core_.State() == TStacjaCore::TState::Running) {
        const int64_t running = plat::SecondsBetween(core_.time_start, plat::Clock().Now());
        info_label->setText(
            QStringLiteral("Start: ") +
            plat::ToQDateTime(core_.time_start).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
            QStringLiteral("  [ ") + myTime.SecTcDGM(running) + QStringLiteral(" ]"));
    }
}

// Qt sends this event at each showing of the window, not just the first. The flag core_.first is
// read before FormActivate is called, so docking the debugger depends on the state before this
// activation.
void TStacjaForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!core_.first) {
        debugger_panel->layout()->addWidget(debugger);
        debugger->show();
    }
    core_.FormActivate();
}

// The question is left out when the core closes the station by itself or has already terminated.
// Answering no ignores the event, and the station goes on working.
void TStacjaForm::closeEvent(QCloseEvent* e) {
    if (!core_.auto_close && core_.State() != TStacjaCore::TState::Terminated &&
        !HBX.D->YesNo(QStringLiteral("Zamknąć stację "))) {
        e->ignore();
        return;
    }
    // The state is read again because it may have changed while the question was open. A core that
    // has terminated by then is not shut down a second time.
    if (core_.State() != TStacjaCore::TState::Terminated)
        core_.CloseActions(false);
    e->accept();
}
