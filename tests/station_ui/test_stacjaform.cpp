// The station window over the station core, under the offscreen platform.

#include "concentrator.h"
#include "grid_sizes.h"
#include "html_columns.h"
#include "menu_bar_input.h"
#include "program_icon_sight.h"
#include "shown_columns.h"
#include "station_fixture.h"
#include "test_app.h"
#include "tgkmonitor.h"
#include "tgksimulator.h"
#include "tgksimulator_m.h"
#include "tgksimulator_m2.h"
#include "thbx_dialog_window.h"
#include "thbx_dic.h"
#include "thbx_eureka.h"
#include "thbx_fotoid.h"
#include "thbx_htmlabel.h"
#include "thbx_usr.h"
#include "tmessatacjainfo.h"
#include "tpt_engine_form.h"
#include "ts_debuger_form.h"
#include "ts_pp_view.h"
#include "tsscriptform.h"
#include "tstacjaform.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_CORE_DB_Forms.h"
#include "uHBX_D_SU_BOX.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uPI_engine.h"
#include "uS_TOOL.h"
#include "uServerHTTP.h"
#include "ui_driver.h"
#include "window_endings.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QMenu>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

QApplication& app() {
    return TestApp();
}

} // namespace

class StationWindow : public StationFolder {
protected:
    void SetUp() override {
        app();
        StationFolder::SetUp();
        writeIni();
    }
};

TEST_F(StationWindow, ShowsTheConsoleAndFollowsTheStartUp) {
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    TStacjaForm form(core);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vintu OEE MES station"));
    auto* tabs = form.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("system, konfiguracja"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("LOG"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Dane wybranego nadzorcy"));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(form.link_buttons[i]->text(), QString::number(i + 1));
    EXPECT_EQ(form.start_memo->toPlainText(), QStringLiteral("Oczekiwanie na rozruch"));
    EXPECT_FALSE(form.reload_button->isEnabled());

    form.show(); // first activation: the delay starts
    EXPECT_EQ(core.State(), TStacjaCore::TState::Delaying);
    EXPECT_EQ(form.info_label->text(), QStringLiteral("Opóźniony start stacji "));
    ASSERT_TRUE(core.Start_Stacji());
    EXPECT_TRUE(form.reload_button->isEnabled());
    EXPECT_TRUE(form.start_memo->toPlainText().contains(">start HTTP"));
    EXPECT_GT(form.info_grid->rowCount(), 0);
    EXPECT_EQ(form.identity_label->text(), QStringLiteral(" 10.40.1"));

    // The exceptions warning shows the panel; reset hides it again.
    EXPECT_TRUE(form.warnings_panel->isHidden());
    userinput::ClickButton(form.test_error_button);
    EXPECT_FALSE(form.warnings_panel->isHidden());
    EXPECT_TRUE(form.warnings_label->text().contains("[ Inne ]"));
    EXPECT_TRUE(form.log_memo->toPlainText().contains("Błąd testowy cn:Exception"));
    userinput::ClickButton(form.warnings_reset);
    EXPECT_TRUE(form.warnings_panel->isHidden());

    // Closing asks first; "no" keeps the station running.
    dialog->answer = false;
    EXPECT_FALSE(form.close());
    EXPECT_EQ(core.State(), TStacjaCore::TState::Running);
    dialog->answer = true;
    EXPECT_TRUE(form.close());
    EXPECT_EQ(core.State(), TStacjaCore::TState::Stopped);
    EXPECT_TRUE(dialog->shown.contains(QStringLiteral("question: Zamknąć stację ")));
}

// A concentrator still timed out after "reset": the reset also forgets that the time-out was
// reported, so the next second reports and warns it again.
TEST_F(StationWindow, AResetOfAStillTimedOutLinkWarnsAgainAtTheNextSecond) {
    Pty pty;
    ASSERT_FALSE(pty.slave.isEmpty()) << "no pseudo-terminal";
    writeIni("[k2]\r\nport_mode=1\r\nport_nr=1\r\ntimeout=1\r\nreopen=0\r\ndevice=" +
             pty.slave.toUtf8() + "\r\n");
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    TStacjaForm form(core);
    form.show();
    ASSERT_TRUE(core.Start_Stacji());
    ASSERT_FALSE(FirstPoll(pty, 20000, [] { QApplication::processEvents(); }).empty());
    // Second events from the main timer on the station's clock.
    const auto second = [&] {
        clock.AdvanceMs(1000);
        core.OnTimer200();
        QApplication::processEvents();
    };
    const auto reported = [] {
        return slog.Lines().filter(QStringLiteral("RS Timeout [2]")).size();
    };
    for (int s = 0; s < 3; ++s)
        second();
    EXPECT_EQ(reported(), 1);
    EXPECT_FALSE(form.warnings_panel->isHidden());
    EXPECT_TRUE(form.warnings_label->text().contains(QStringLiteral("[ RS Timeout ]")));
    userinput::ClickButton(form.warnings_reset);
    EXPECT_TRUE(form.warnings_panel->isHidden());
    second();
    EXPECT_EQ(reported(), 2);
    EXPECT_FALSE(form.warnings_panel->isHidden());
    dialog->answer = true;
    EXPECT_TRUE(form.close());
}

TEST_F(StationWindow, SystemShutdownClosesWithoutAsking) {
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    TStacjaForm form(core);
    form.show();
    core.SystemShutdown();
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(dialog->shown.isEmpty());
}

// The station with its window on a database another tool holds (an engine of its own opens a
// file exclusively): the connection error is in the station log before its window waits for
// OK, and a system shutdown while the window is open (what SIGTERM asks for) closes it and ends
// the start-up with the database's exit code.
TEST_F(StationWindow, ASystemShutdownClosesTheConnectionErrorAndEndsTheStart) {
    const QString file = HoldDatabase();
    ASSERT_FALSE(file.isEmpty());
    TS_InstallWindows();
    const auto windowsOff = qScopeGuard([&] {
        if (HBX.USR)
            HBX.USR->InstallWindows(nullptr);
        if (HBX.DIC)
            HBX.DIC->InstallWindows(nullptr);
        if (HBX.DBTool)
            HBX.DBTool->InstallWindows(nullptr);
        if (HBX.FotoID)
            HBX.FotoID->InstallWindows(nullptr);
        dialog = InstallTestDialog();
    });
    HBX.D->SetLogSink(TS_DialogLog);
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    TStacjaForm form(core);
    form.show();
    // The window that waits for OK, as it shows; the log as it stands then.
    QString shown;
    QString logged;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box->objectName() != QLatin1String("THBX_CORE_DB_ErrorForm"))
            return;
        watch.stop();
        if (auto* heading = box->findChild<QLabel*>(QStringLiteral("heading")))
            shown = heading->text();
        logged = slog.Lines().join(QLatin1Char('\n'));
        ui_driver::Screenshot(box, QStringLiteral("held_database"));
        core.RequestShutdown();
    });
    watch.start();
    EXPECT_FALSE(core.Start_Stacji());
    watch.stop();
    EXPECT_EQ(shown.trimmed(), QStringLiteral("Brak połączenia z bazą danych"));
    EXPECT_TRUE(logged.contains(QStringLiteral(" > ") + file + QStringLiteral(" | ")))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("Database already opened with engine instance")))
        << logged.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(core.State(), TStacjaCore::TState::Terminated);
    EXPECT_EQ(core.ExitCode(), TStacjaCore::kExitDatabase);
}

namespace {

QByteArray DemoIni() {
    QByteArray ini = "[Config]\r\nsysno=1\r\nstart_delay=1\r\nstatus_delay=4\r\nmail_mode=1\r\n";
    for (int k = 1; k <= 3; ++k)
        ini += "[k" + QByteArray::number(k) +
               "]\r\nport_mode=4\r\nport_nr=0\r\nsimulator=1\r\ntimeout=10\r\nreopen=1\r\n";
    return ini + "[kk]\r\nptime=1\r\nsim_seed=1\r\n";
}

bool StoreConfig(const QByteArray& text, QString* error) {
    return StoreStationConfig(text, error);
}

} // namespace

// The demo plant: the station started with its window shows the plant's machines and log,
// and every window of the station is reachable from its menu.
class DemoStationWindow : public StationWindow {
protected:
    void SetUp() override {
        app();
        StationFolder::SetUp();
        writeIni(DemoIni());
        QFile f(QStringLiteral(VINTU_DEMO_CONFIG));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString error;
        ASSERT_TRUE(StoreConfig(f.readAll(), &error)) << error.toStdString();
    }
    void TearDown() override {
        QString error;
        EXPECT_TRUE(StoreConfig(QByteArray(), &error)) << error.toStdString();
        StationFolder::TearDown();
    }
};

TEST_F(DemoStationWindow, ShowsThePlantsMachinesAndLog) {
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    TStacjaForm form(core);
    form.resize(1200, 760);
    form.show();
    ASSERT_TRUE(core.Start_Stacji());
    auto* tabs = form.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);

    // The configuration grid, the concentrator grid and the log.
    ASSERT_EQ(form.info_grid->rowCount(), TS_PPGrids::kCfgRows);
    QApplication::processEvents();
    EXPECT_EQ(gridsizes::Widths(form.info_grid, 2), std::vector<int>({2, 171}));
    auto cell = [&](int row, int col) {
        auto* l = qobject_cast<QLabel*>(form.info_grid->cellWidget(row, col));
        return l ? l->text() : QString();
    };
    EXPECT_EQ(cell(2, 1), QStringLiteral("system NR"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("1"));
    EXPECT_EQ(cell(20, 2), QStringLiteral("</b><a href=\"PI\">KONSOLA</a>"));
    form.RefreshGrids();
    EXPECT_TRUE(cell(1, 2).startsWith(QStringLiteral("Start: ")));
    EXPECT_EQ(cell(21, 2), QStringLiteral("Konsola CSV nie pracuje")); // no csv_set.ini here
    EXPECT_TRUE(form.info_label->text().startsWith(QStringLiteral("Start: ")));
    EXPECT_TRUE(cell(18, 2).startsWith(QStringLiteral("12 / ")));
    // The HTTP figures reach the station information the clients read.
    ServerHTTP.CT.get = 41;
    ServerHTTP.CT.cmd = 3;
    core.OnTimer200();
    EXPECT_EQ(MesStacjaInfo.http_get, 41);
    EXPECT_EQ(MesStacjaInfo.http_cmd, 3);
    form.RefreshGrids();
    EXPECT_TRUE(cell(16, 2).startsWith(QStringLiteral("get:41   dat:0")));
    EXPECT_EQ(form.rs_grid->item(1, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(form.rs_grid->item(1, 1)->text(), QStringLiteral("64In"));
    EXPECT_EQ(form.rs_grid->item(4, 1)->text(), QStringLiteral("sym."));
    ui_driver::Screenshot(&form, QStringLiteral("station_main"));
    userinput::ClickTab(tabs, form.log_memo);
    EXPECT_TRUE(form.log_memo->toPlainText().contains(QStringLiteral("Uruchomienie stacji")));
    ui_driver::Screenshot(&form, QStringLiteral("station_main_log"));

    // The machine monitor shows the plant's first machine and its neighbours.
    userinput::ClickTab(tabs, form.debugger_panel);
    ASSERT_NE(form.debugger, nullptr);
    EXPECT_TRUE(form.debugger->Timer1.isActive());
    EXPECT_EQ(form.debugger->parentWidget(), form.debugger_panel);
    form.debugger->Tick();
    EXPECT_EQ(form.debugger->Panel_dbg_caption->text(), QStringLiteral(" SV: 1  Prasa 1"));
    userinput::ClickButton(form.debugger->Button3);
    form.debugger->Tick();
    EXPECT_EQ(form.debugger->Panel_dbg_caption->text(),
              QStringLiteral(" SV: 2  ") + cfg_sv[2].nazwa);
    ui_driver::Screenshot(&form, QStringLiteral("station_main_monitor"));

    // Every window from the menu: the modal ones are answered by closing them.
    auto action = [&](QMenu* menu, const QString& text) -> QAction* {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no menu entry " << text.toStdString();
        return nullptr;
    };
    auto pick = [&](QMenu* menu, const QString& text) {
        userinput::ClickMenuBarItem(form.menuBar(), menu, action(menu, text));
    };
    struct Modal {
        const char* name;
        QMenu* menu;
        const char* entry;
        const char* title;
    };
    for (const Modal& m :
         {Modal{"setup", form.station_menu, "Ustawienia", "Ustawienia programu"},
          Modal{"report", form.station_menu, "RUN / CFG Report", "S_PP_View"},
          Modal{"config info", form.windows_menu, "Config info", "Config info"},
          Modal{"links", form.windows_menu, "Koncentratory", "Koncentratory"},
          Modal{"mail monitor", form.windows_menu, "Monitor poczty", "s_MailEngine_Monitor"}}) {
        SCOPED_TRACE(m.name);
        QString title;
        ui_driver::Answer(
            [&title](QWidget* w) {
                title = w->windowTitle();
                if (auto* ok = w->findChild<QPushButton*>(QStringLiteral("XiButton2")))
                    userinput::ClickButton(ok);
                else if (qobject_cast<QDialog*>(w))
                    endings::Esc(*w);
                else
                    for (QPushButton* b : w->findChildren<QPushButton*>())
                        if (b->text() == QStringLiteral("OK"))
                            userinput::ClickButton(b);
            },
            QStringLiteral("station_menu_") + QString::fromLatin1(m.name).replace(u' ', u'_'));
        pick(m.menu, QString::fromUtf8(m.entry));
        EXPECT_TRUE(ui_driver::AllAnswered());
        EXPECT_EQ(title, QString::fromUtf8(m.title));
    }
    // The report holds the masked serwer.ini and the plant's machines with "+SV cfg".
    userinput::ClickTab(tabs, form.report_button->parentWidget());
    userinput::ClickButton(form.sv_cfg_check);
    ASSERT_TRUE(form.sv_cfg_check->isChecked());
    QString report;
    ui_driver::Answer([&report](QWidget* w) {
        if (auto* v = qobject_cast<TS_PP_View*>(w))
            report = v->memo->toPlainText();
        w->close();
    });
    userinput::ClickButton(form.report_button);
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_TRUE(report.contains(QStringLiteral("Konfiguracja SV")));
    EXPECT_TRUE(report.contains(QStringLiteral("Prasa 1")));

    // The windows that stay open beside the station.
    pick(form.windows_menu, QStringLiteral("Symulator maszyn"));
    EXPECT_TRUE(form.machine_sim_form->isVisible());
    ui_driver::Screenshot(form.machine_sim_form, QStringLiteral("station_machine_simulator"));
    pick(form.windows_menu, QStringLiteral("Symulator pracy maszyn"));
    EXPECT_TRUE(form.work_sim_form->isVisible());
    ui_driver::Screenshot(form.work_sim_form, QStringLiteral("station_work_simulator"));
    pick(form.windows_menu, QStringLiteral("Skrypt"));
    EXPECT_TRUE(form.script_form->isVisible());
    userinput::ClickButton(form.link_buttons[0]); // a concentrator the station plays: its monitor
    ASSERT_NE(form.monitor_forms[1], nullptr);
    EXPECT_TRUE(form.monitor_forms[1]->isVisible());
    ui_driver::Screenshot(form.monitor_forms[1], QStringLiteral("station_concentrator_1"));
    userinput::ClickButton(form.link_buttons[4]); // a simulated one: its switches
    ASSERT_NE(form.sim_forms[5], nullptr);
    EXPECT_TRUE(form.sim_forms[5]->isVisible());
    // The CSV console is not set up in this plant: a warning instead of its window.
    pick(form.windows_menu, QStringLiteral("Konsola CSV"));
    EXPECT_FALSE(form.csv_form->isVisible());
    EXPECT_EQ(dialog->warnings.size(), 1);

    dialog->answer = true;
    EXPECT_TRUE(form.close());
}

// The machine monitor beside its running engine: while the engine's threads go through the
// demo plant's seconds, the monitor's own timer reads the flags they write, and each lamp a
// person sees is lit exactly when its flag is set for the selected machine.
TEST_F(DemoStationWindow, TheMachineMonitorShowsTheLampsOfItsRunningEngine) {
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    TStacjaForm form(core);
    form.resize(1200, 760);
    form.show();
    ASSERT_TRUE(core.Start_Stacji());
    auto* tabs = form.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    userinput::ClickTab(tabs, form.debugger_panel);
    TS_Debuger_form& w = *form.debugger;
    ASSERT_TRUE(w.Timer1.isActive());
    struct Lamp {
        const char* name;
        QFrame* shape;
        bool TStacjaFlag::*flag;
        QColor lit;
    };
    const Lamp lamps[] = {{"red", w.Shape_lred, &TStacjaFlag::lred, QColor(Qt::red)},
                          {"yellow", w.Shape_lyellow, &TStacjaFlag::lyellow, QColor(Qt::yellow)},
                          {"green", w.Shape_lgreen, &TStacjaFlag::lgreen, QColor(0, 255, 0)},
                          {"PT1", w.Shape_lpt1, &TStacjaFlag::pt1, QColor(0, 255, 0)},
                          {"PT2", w.Shape_lpt2, &TStacjaFlag::pt2, QColor(0, 255, 0)}};
    const auto shown = [](QFrame* f) {
        const QImage img = f->grab().toImage();
        return img.pixelColor(img.width() / 2, img.height() / 2);
    };
    int lit = 0;
    userinput::ClickButton(w.Button5); // the first machine
    for (int m = 1; m <= 4; ++m) {
        SCOPED_TRACE(m);
        // Twenty seconds of the plant while the window goes on; then the engine rests on the
        // last second and the monitor's timer reads it.
        for (int s = 0; s < 20; ++s) {
            clock.AdvanceMs(1000);
            QTest::qWait(20);
        }
        QTest::qWait(300);
        ASSERT_EQ(w.nrsv, m);
        for (const Lamp& l : lamps) {
            SCOPED_TRACE(l.name);
            const bool on = SvLoad(stacja.SFlag[size_t(m)].*l.flag);
            EXPECT_EQ(shown(l.shape), on ? l.lit : QColor(Qt::white));
            lit += on ? 1 : 0;
        }
        userinput::ClickButton(w.Button3); // the next machine
    }
    EXPECT_GE(lit, 4) << "every machine shows the state of its signal tower";
    ui_driver::Screenshot(&form, QStringLiteral("station_main_monitor_running"));
    dialog->answer = true;
    EXPECT_TRUE(form.close());
}

// The station's lists as the station shows them: the titles a person reads (the header's, or
// the first row's where the grid writes its titles into it; none where it shows none) and the
// widths their description gives (0: it gives none, the grid fits the column to what it shows).
constexpr int kStretched = -553; // the last column fills the grid, never narrower than 553
struct TStationList {
    const char* name;
    QTableWidget* (*grid)(TStacjaForm&, TGKOverview&);
    enum { kNoTitles, kHeader, kFirstRow } titles;
    std::vector<const char*> captions;
    std::vector<int> widths;
};

const TStationList kStationLists[] = {
    {"configuration grid",
     [](TStacjaForm& f, TGKOverview&) { return f.info_grid; },
     TStationList::kNoTitles,
     {},
     {2, 171, kStretched}},
    {"concentrator grid",
     [](TStacjaForm& f, TGKOverview&) { return f.rs_grid; },
     TStationList::kFirstRow,
     {"Nr", "Tryb", "COM", "tOut", "Ro", ".", "PakietyOK", "Reopen"},
     {0, 0, 0, 0, 0, 0, 0, 0}},
    {"link overview",
     [](TStacjaForm&, TGKOverview& o) { return o.grid; },
     TStationList::kHeader,
     {"Nr", "Tryb", "COM", "timeOut", "_", "Zapytań", "Pakiety dobre", "Pakiety wadliwe"},
     {0, 0, 0, 0, 0, 0, 0, 0}},
};

TEST_F(DemoStationWindow, EveryListShowsItsColumnsAtTheirWidths) {
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    TStacjaForm form(core);
    form.show();
    ASSERT_TRUE(core.Start_Stacji());
    form.RefreshGrids();
    TGKOverview overview;
    overview.show();
    QApplication::processEvents();
    ui_driver::Screenshot(&form, QStringLiteral("lists"));
    ui_driver::Screenshot(&overview, QStringLiteral("lists"));
    for (const TStationList& l : kStationLists) {
        SCOPED_TRACE(l.name);
        QTableWidget* g = l.grid(form, overview);
        ASSERT_NE(g, nullptr);
        const std::vector<shown::Column> cols =
            l.titles == TStationList::kFirstRow ? shown::RowColumns(g, 0) : shown::Columns(g);
        ASSERT_EQ(cols.size(), l.widths.size());
        for (size_t i = 0; i < cols.size(); ++i) {
            SCOPED_TRACE(i);
            if (l.titles != TStationList::kNoTitles) {
                EXPECT_EQ(cols[i].caption, QString::fromUtf8(l.captions[i]));
            }
            if (l.widths[i] > 0) {
                EXPECT_EQ(cols[i].width, l.widths[i]);
            } else if (l.widths[i] == kStretched) {
                EXPECT_GE(cols[i].width, -kStretched);
            } else { // wide enough to show its title and every value whole
                const QAbstractItemView* view = g;
                int need = view->sizeHintForColumn(int(i));
                if (l.titles == TStationList::kHeader)
                    need = std::max(need, g->horizontalHeader()->sectionSizeHint(int(i)));
                EXPECT_GE(cols[i].width, need);
            }
        }
    }
}

// The CSV console opens on its page "Mikro raporty"; the import's log stands on its page
// "Sterowanie plikiem CMD": the cycle, and a line with its result for each line of the command
// key, none for the header line or a line of another key.
TEST_F(DemoStationWindow, TheCsvConsoleShowsTheImportsLinesOnItsCommandPage) {
    const QString cmd = path(QStringLiteral("CSV_CMD/"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("CSV_DATA"))));
    ASSERT_TRUE(QDir().mkpath(cmd));
    write(QStringLiteral("csv_set.ini"),
          "[set]\r\nenable=1\r\npath_data=" + path(QStringLiteral("CSV_DATA/")).toUtf8() +
              "\r\npath_cmd=" + cmd.toUtf8() + "\r\n[set_cmd]\r\nenabled=1\r\ntest_mode=0\r\n");
    WriteFile(cmd + QStringLiteral("tp_cmd.csv"), "Key;Mod;SV;Opp;Name;PName;PID;TsID;Targ\r\n"
                                                  "77;2;3;555;Produkt Z;Długa Z;9;4;100\r\n"
                                                  "12;0;1;0;Obcy klucz\r\n"
                                                  "77;5;1;0;Nieznany\r\n");
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    TStacjaForm form(core);
    form.show();
    ASSERT_TRUE(core.Start_Stacji());
    ASSERT_TRUE(PT_Engine.pi_work());
    QAction* console = nullptr;
    for (QAction* a : form.windows_menu->actions())
        if (a->text() == QStringLiteral("Konsola CSV"))
            console = a;
    ASSERT_NE(console, nullptr);
    userinput::ClickMenuBarItem(form.menuBar(), form.windows_menu, console);
    TPT_EngineForm* w = form.csv_form;
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->pages->tabText(w->pages->currentIndex()), QStringLiteral("Mikro raporty"));
    // Seen, steady for a second, taken.
    PT_Engine.Timer1Tick();
    clock.AdvanceMs(1000);
    PT_Engine.Timer1Tick();
    w->Refresh();
    QWidget* page = nullptr;
    for (int i = 0; i < w->pages->count(); ++i)
        if (w->pages->tabText(i) == QStringLiteral("Sterowanie plikiem CMD"))
            page = w->pages->widget(i);
    ASSERT_NE(page, nullptr);
    userinput::ClickTab(w->pages, page);
    ASSERT_TRUE(w->Memo_log_task->isVisible());
    QStringList shown;
    for (const QString& l : w->Memo_log_task->toPlainText().split(u'\n'))
        shown << l.mid(l.indexOf(QStringLiteral(" > ")) + 3);
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("wykryto plik"),
                           QStringLiteral("załadowano plik do analizy"), QStringLiteral("loop{"),
                           QStringLiteral("mod:2  row:1  name:\"Produkt Z\"   [refused: "
                                          "SV, Opp, PID, Targ not taken by a product]"),
                           QStringLiteral("mod:5  row:3  name:\"Nieznany\"   [mod?]"),
                           QStringLiteral("}"), QStringLiteral("delete file"), QString(46, u'-')}));
    ui_driver::Screenshot(w, QStringLiteral("csv_console_cmd_log"));
    dialog->answer = true;
    EXPECT_TRUE(form.close());
    PT_Engine.Reset();
}

TEST_F(DemoStationWindow, TheCsvConsoleOpensFromTheGridAndTestWritesAFile) {
    const QString data = path(QStringLiteral("CSV_DATA/"));
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("CSV_CMD"))));
    write(QStringLiteral("csv_set.ini"),
          "[set]\r\nenable=1\r\npath_data=" + data.toUtf8() +
              "\r\npath_cmd=" + path(QStringLiteral("CSV_CMD/")).toUtf8() +
              "\r\ntimer=5\r\ntimeron=1\r\n[set_crr0]\r\nenable=1\r\ngroup=1\r\nnrc=1\r\n"
              "c1=2^Nazwa\r\nc2=10^Status\r\n[set_mc_pivot]\r\nenable=1\r\n");
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    TStacjaForm form(core);
    form.show();
    ASSERT_TRUE(core.Start_Stacji());
    ASSERT_TRUE(PT_Engine.pi_work());
    // The status row keeps its first counters until the console's first tick.
    auto status = [&] {
        auto* l = qobject_cast<QLabel*>(form.info_grid->cellWidget(21, 2));
        return l ? l->text() : QString();
    };
    PT_Engine.statusTxt.clear();
    std::vector<TPPGridRow> rows = TS_PPGrids::CfgRows();
    TS_PPGrids::InfoRows(rows, core.time_start);
    EXPECT_EQ(rows[21].value, QStringLiteral("0 0 0"));
    PT_Engine.Timer1Tick();
    form.RefreshGrids();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Save: ")) &&
                status().contains(QStringLiteral(" / CMD: ")))
        << status().toStdString();
    form.info_grid->scrollTo(form.info_grid->model()->index(20, 2));
    userinput::ClickLink(qobject_cast<QLabel*>(form.info_grid->cellWidget(20, 2)),
                         QStringLiteral("PI"));
    TPT_EngineForm* w = form.csv_form;
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->sgi->item(0, 1)->text(), QStringLiteral("Plik"));
    EXPECT_EQ(w->sgi->item(1, 2)->text(), QStringLiteral("ON"));
    EXPECT_EQ(w->sgi->item(13, 1)->text(), QStringLiteral("cfg.csv"));
    // The configuration file is never test-written.
    w->SelectRow(13);
    EXPECT_FALSE(w->Button_test->isEnabled());
    // The first timer file: written by the test button, then previewed with its header.
    w->SelectRow(1);
    ASSERT_TRUE(w->Button_test->isEnabled());
    userinput::ClickButton(w->Button_test);
    w->Refresh();
    EXPECT_EQ(w->sgi->item(1, 5)->text(), QStringLiteral("1"));
    EXPECT_TRUE(w->Label_v1->text().startsWith(QStringLiteral("plik: ")));
    EXPECT_GE(w->sg_view->rowCount(), 2);
    // The file's lines and the timer line: each value in its column, apart from its caption and
    // whole inside its label.
    const auto column = [](const QWidget* label, const QString& caption) {
        for (const shown::IndentedText& t : shown::IndentedTexts(label))
            if (t.caption.startsWith(caption))
                return t;
        return shown::IndentedText{};
    };
    const struct {
        const QWidget* label;
        const char* caption; // how the caption starts
        const char* value;   // how the value starts
        int at;
    } lines[] = {
        {w->HTMLabel2, "lokalizacja", "/", 100},
        {w->HTMLabel2, "trigger", "TIMER", 100},
        {w->HTMLabel_timer, "Timer 00:0", "Timer slow", 180},
    };
    for (const auto& l : lines) {
        const shown::IndentedText t = column(l.label, QString::fromUtf8(l.caption));
        EXPECT_TRUE(t.value.startsWith(QString::fromUtf8(l.value)))
            << l.caption << ": " << testing::PrintToString(shown::IndentedTexts(l.label));
        EXPECT_EQ(t.column, l.at) << l.caption;
        EXPECT_LE(t.end, l.label->width()) << l.caption;
    }
    // Laid out, the file's lines stand above the timer line, both on the page.
    QApplication::processEvents();
    const QWidget* page = w->HTMLabel2->parentWidget();
    const QRect file(w->HTMLabel2->mapTo(page, QPoint(0, 0)), w->HTMLabel2->size());
    const QRect timer(w->HTMLabel_timer->mapTo(page, QPoint(0, 0)), w->HTMLabel_timer->size());
    EXPECT_LE(file.bottom(), timer.top());
    EXPECT_TRUE(page->rect().contains(file) && page->rect().contains(timer));
    EXPECT_TRUE(gridsizes::NoNumberedHeaders(w->sg_view)) << "row 0 is the header line";
    // The pivot's test button: the month report is made on the console's worker while the
    // window goes on; the window shows the file when the report is through.
    core.OnTimer200(); // the start's own shift change (no shift state yet), whenever it came
    ASSERT_TRUE(PT_Engine.Pivotcsv->WaitIdle(30000));
    PT_Engine.TakePivotOutcomes();
    const int saves = PT_Engine.Pivotcsv->csvPV->count_save;
    w->SelectRow(20);
    ASSERT_TRUE(w->Button_test->isEnabled());
    // Another thread holds the configuration for two seconds: the report waits, the click
    // does not.
    std::atomic<bool> held{false}, released{false};
    std::thread holder([&] {
        TMesCfgWriteLock hold;
        held = true;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        released = true;
    });
    while (!held)
        std::this_thread::yield();
    userinput::ClickButton(w->Button_test);
    EXPECT_FALSE(released.load()) << "the click waited for the report";
    w->Refresh();
    EXPECT_FALSE(w->Panel_pinfo->isHidden());
    holder.join();
    const QDeadlineTimer guard(30000); // a hung worker, not a speed check
    while (PT_Engine.Pivotcsv->Busy() && !guard.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    w->Refresh();
    EXPECT_TRUE(w->Panel_pinfo->isHidden());
    EXPECT_EQ(w->sgi->item(20, 5)->text(), QString::number(saves + 1));
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("mc_pivot.csv")));
    EXPECT_TRUE(w->Label_v1->text().contains(QStringLiteral("mc_pivot.csv")))
        << w->Label_v1->text().toStdString();
    w->SelectRow(1);
    ui_driver::Screenshot(w, QStringLiteral("csv_console_running"));
    dialog->answer = true;
    EXPECT_TRUE(form.close());
    PT_Engine.Reset();
}

namespace {

// Closes whatever modal window shows and names its class.
std::function<void(QWidget*)> CloseNoting(QStringList& classes) {
    return [&classes](QWidget* w) {
        classes << QString::fromLatin1(w->metaObject()->className());
        if (qobject_cast<QDialog*>(w))
            endings::Esc(*w);
        else
            w->close();
    };
}

bool Execute(const QString& sql, const QVariantList& values = {}) {
    return FIB_Execute(HBX.DB->TOOLIBQ, {sql, values, true}).IsEmpty();
}

} // namespace

// The station as the program runs it with windows: the framework's windows from the menu
// "Baza danych", the user list and the SQL script runner only for an administrator.
class StationDatabaseMenu : public DemoStationWindow {
protected:
    void SetUp() override {
        DemoStationWindow::SetUp();
        TS_InstallWindows();
        auto* facade = dynamic_cast<THBX_DialogWindow*>(HBX.D);
        ASSERT_NE(facade, nullptr);
        facade->SetLogSink([this](const QString& kind, const QString&) { logged << kind; });
        iterations = HBX.USR->Cfg.digest_iterations;
        HBX.USR->Cfg.digest_iterations = THBX_PassDigest::kMinIterations;
    }
    void TearDown() override {
        if (form_) {
            Execute(QStringLiteral("delete from zq_users where id in (901, 902)"));
            dialog = InstallTestDialog();
            dialog->answer = true;
            EXPECT_TRUE(form_->close());
        }
        form_.reset();
        core_.reset();
        HBX.USR->wyloguj();
        HBX.USR->Cfg.digest_iterations = iterations;
        HBX.USR->InstallWindows(nullptr);
        HBX.DIC->InstallWindows(nullptr);
        HBX.DBTool->InstallWindows(nullptr);
        HBX.FotoID->InstallWindows(nullptr);
        HBX.FotoID->IsJpeg = &THBX_FotoID::LooksLikeJpeg;
        dialog = InstallTestDialog();
        DemoStationWindow::TearDown();
    }
    // The administrator 901 ("ADMIN901") and the operator 902 ("OPER902").
    void AddUsers() {
        Execute(QStringLiteral("delete from zq_users where id in (901, 902)"));
        ASSERT_TRUE(Execute(QStringLiteral("insert into zq_users (id, nazwisko, imie, profil, "
                                           "status) values (901, 'Admin', 'Adam', 0, 0)")));
        ASSERT_TRUE(Execute(QStringLiteral("insert into zq_users (id, nazwisko, imie, profil, "
                                           "status) values (902, 'Oper', 'Olga', 2, 0)")));
        ASSERT_TRUE(HBX.USR->SetUserPassword(901, "pass", QStringLiteral("ADMIN901")));
        ASSERT_TRUE(HBX.USR->SetUserPassword(902, "pass", QStringLiteral("OPER902")));
    }
    // A click on the menu "Baza danych" in the bar, then on its item.
    void Pick(QAction* item) {
        userinput::ClickMenuBarItem(form_->menuBar(), form_->database_menu, item);
    }
    QAction* Entry(QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no menu entry " << text.toStdString();
        return nullptr;
    }
    // The started station with its window and the two users.
    void Start() {
        core_ = std::make_unique<TStacjaCore>();
        ASSERT_TRUE(core_->FormCreate());
        form_ = std::make_unique<TStacjaForm>(*core_);
        form_->show();
        ASSERT_TRUE(core_->Start_Stacji());
        AddUsers();
    }
    std::unique_ptr<TStacjaCore> core_;
    std::unique_ptr<TStacjaForm> form_;
    QStringList logged;
    int iterations = 0;
};

// The station's windowed start gives its window the station's icon, which its frame shows.
TEST_F(StationDatabaseMenu, TheWindowHasTheStationsIcon) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const QImage icon = form_->windowIcon().pixmap(24, 24).toImage();
    EXPECT_GE(iconsight::PixelsOf(icon, iconsight::Of(THBX_Program::Station).ground),
              iconsight::kLeast);
    EXPECT_LT(iconsight::PixelsOf(icon, iconsight::Of(THBX_Program::Client).ground),
              iconsight::kLeast / 5);
}

TEST_F(StationDatabaseMenu, TheSqlScriptRunsOnlyAfterAnAdministratorsLogin) {
    ASSERT_NO_FATAL_FAILURE(Start());
    TStacjaForm& form = *form_;
    Execute(QStringLiteral("drop table T_SCRIPT"));
    const QString script = path(QStringLiteral("update.sql"));
    write(QStringLiteral("update.sql"),
          "// the station's table of the test\r\n##001\r\ncreate table T_SCRIPT (ID integer)\r\n");
    form.pick_script = [&] { return script; };
    QAction* run = Entry(form.database_menu, QStringLiteral("Skrypt SQL"));
    ASSERT_NE(run, nullptr);
    auto tableExists = [] { return Execute(QStringLiteral("select count(*) from T_SCRIPT")); };

    // Cancelled login, then the operator's: nothing runs and the operator is not kept.
    QStringList shown;
    ui_driver::Answer(CloseNoting(shown), QStringLiteral("station_admin_login"));
    Pick(run);
    EXPECT_TRUE(ui_driver::AllAnswered());
    ui_driver::Answer(ui_driver::TypePassword(QStringLiteral("OPER902")));
    Pick(run);
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_FALSE(HBX.USR->CU.zalogowany);
    EXPECT_FALSE(tableExists());
    EXPECT_EQ(logged.count(QStringLiteral("refused")), 2);

    // The administrator's login opens the runner over the file's script.
    QString log;
    ui_driver::Answer(ui_driver::TypePassword(QStringLiteral("ADMIN901")));
    ui_driver::Answer(
        [&log](QWidget* w) {
            auto* box = qobject_cast<THBX_D_SU_BOX*>(w);
            ASSERT_NE(box, nullptr);
            userinput::ClickButton(box->findChild<QPushButton*>(QStringLiteral("XiButton1")));
            log = box->Memo2->toPlainText();
            ui_driver::Screenshot(w, QStringLiteral("station_sql_script"));
            box->close();
        },
        QStringLiteral("station_sql_script_open"));
    Pick(run);
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_TRUE(log.contains(QStringLiteral(">Ok")));
    EXPECT_TRUE(tableExists());
    // The login ends with the runner: the next script asks again.
    EXPECT_FALSE(HBX.USR->CU.zalogowany);
    shown.clear();
    ui_driver::Answer(CloseNoting(shown));
    Pick(run);
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_EQ(shown, QStringList({QStringLiteral("THBX_D_PASS")}));

    // An administrator logged in before keeps the login.
    // (The runner leaves the shared tool query binding parameters again.)
    ASSERT_TRUE(HBX.USR->logowanie_s(QStringLiteral("ADMIN901")))
        << HBX.USR->LastError().toStdString();
    ui_driver::Answer([](QWidget* w) {
        EXPECT_NE(qobject_cast<THBX_D_SU_BOX*>(w), nullptr);
        w->close();
    });
    Pick(run);
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_EQ(HBX.USR->CU.id, 901);

    // A script file that cannot be read: a stop box, nothing opens.
    form.pick_script = [&] { return path(QStringLiteral("missing.sql")); };
    shown.clear();
    ui_driver::Answer(CloseNoting(shown));
    Pick(run);
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_EQ(shown.size(), 1);
    EXPECT_NE(shown.value(0), QStringLiteral("THBX_D_SU_BOX"));
    EXPECT_TRUE(logged.contains(QStringLiteral("stop")));

    Execute(QStringLiteral("drop table T_SCRIPT"));
}

TEST_F(StationDatabaseMenu, EveryFrameworkWindowOpensFromTheMenu) {
    ASSERT_NO_FATAL_FAILURE(Start());
    TStacjaForm& form = *form_;
    ASSERT_NE(form.database_menu, nullptr);
    EXPECT_EQ(form.database_menu->title(), QStringLiteral("Baza danych"));

    // The user list asks for the administrator first.
    QStringList shown;
    ui_driver::Answer(ui_driver::TypePassword(QStringLiteral("ADMIN901")));
    ui_driver::Answer(CloseNoting(shown), QStringLiteral("station_menu_users"));
    Pick(Entry(form.database_menu, QStringLiteral("Użytkownicy")));
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_EQ(shown, QStringList({QStringLiteral("THBX_USR_LIST")}));
    EXPECT_FALSE(HBX.USR->CU.zalogowany);

    // The dictionaries' pop-up menu, then the chosen dictionary.
    shown.clear();
    ui_driver::Answer(
        [](QWidget* w) {
            QTest::keyClick(w, Qt::Key_Down);
            QTest::keyClick(w, Qt::Key_Return);
        },
        QStringLiteral("station_menu_dictionaries"));
    ui_driver::Answer(CloseNoting(shown), QStringLiteral("station_menu_dictionary"));
    Pick(Entry(form.database_menu, QStringLiteral("Słowniki")));
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_EQ(shown, QStringList({QStringLiteral("THBX_DIC_FORM1")}));

    struct Window {
        const char* entry;
        const char* shot;
        const char* form;
    };
    for (const Window& m :
         {Window{"Informacje o bazie danych", "db_info", "THBX_DB_InfoForm"},
          Window{"Kopia bazy danych", "db_backup", "THBX_DB_BackupForm"},
          Window{"Kopiowanie plików baz danych", "db_copy", "THBX_DB_CopyForm"}}) {
        SCOPED_TRACE(m.entry);
        shown.clear();
        ui_driver::Answer(CloseNoting(shown),
                          QStringLiteral("station_menu_") + QString::fromLatin1(m.shot));
        Pick(Entry(form.database_menu, QString::fromUtf8(m.entry)));
        EXPECT_TRUE(ui_driver::AllAnswered());
        EXPECT_EQ(shown, QStringList({QString::fromLatin1(m.form)}));
    }
}

// The station's copy window copies the plant's databases: each of them lies in the chosen
// folder when the window says the files are copied.
TEST_F(StationDatabaseMenu, TheDatabaseCopyCopiesThePlantsDatabases) {
    if (THBX_Gbak::Program().isEmpty())
        GTEST_SKIP() << "gbak is not installed";
    ASSERT_NO_FATAL_FAILURE(Start());
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QString status, log;
    ui_driver::Answer([&](QWidget* w) {
        auto* f = qobject_cast<THBX_DB_CopyForm*>(w);
        ASSERT_NE(f, nullptr);
        f->target->clear();
        QTest::keyClicks(f->target, out.path());
        userinput::ClickButton(f->bCopy);
        status = f->status->text();
        log = f->log->toPlainText();
        endings::Esc(*w);
    });
    Pick(Entry(form_->database_menu, QStringLiteral("Kopiowanie plików baz danych")));
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_EQ(status, QStringLiteral("Pliki skopiowane")) << log.toStdString();
    for (const char* name : {"vintu_mes.fdb", "vintu_station.fdb", "foto_base.fdb"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFileInfo(QDir(out.path()).filePath(QString::fromLatin1(name))).size() > 0);
    }
}

namespace {

struct EurekaCase {
    const char* name;
    bool on;
    const char* file; // nullptr: no crash report where the crash handler writes it
    const char* info; // the information box (the missing file's name follows), or empty when
                      // the log window opens
};
const EurekaCase kEureka[] = {
    {"Off", false, "log", "System logowania błędów eureka wyłączony"},
    {"OnWithoutLog", true, nullptr, "brak pliku "},
    {"OnWithLog", true, "signal 11 in TS_Engine", ""},
};

class EurekaLogButton : public StationWindow, public ::testing::WithParamInterface<EurekaCase> {};

} // namespace

TEST_P(EurekaLogButton, ShowsTheCrashLogOrSaysWhyNot) {
    const EurekaCase& c = GetParam();
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    TStacjaForm form(core);
    // The crash handler's own report, where its path mode puts it, not a name of the window's:
    // the button shows what a crash left.
    const auto restore = qScopeGuard([set = HBX.EUREKA->cfg] { HBX.EUREKA->cfg = set; });
    HBX.EUREKA->cfg.PathMode = 3;
    HBX.EUREKA->cfg.UserPath = path(QStringLiteral("crash/Vintu_OEE_MES_Stacja"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("crash"))));
    const QString report = path(QStringLiteral("crash/Vintu_OEE_MES_Stacja_Log_Error.elf"));
    ASSERT_EQ(THBX_EUREKA::LogPathFor(HBX.EUREKA->cfg), report);
    if (c.file) {
        QFile f(report);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.file);
    }
    const bool was = stacja.CFG.use_eureka;
    stacja.CFG.use_eureka = c.on;
    QString title, text;
    if (!*c.info)
        ui_driver::Answer(
            [&](QWidget* w) {
                title = w->windowTitle();
                if (auto* v = qobject_cast<TS_PP_View*>(w))
                    text = v->memo->toPlainText();
                w->close();
            },
            QStringLiteral("station_eureka_log"));
    form.show();
    userinput::ClickButton(form.eureka_button);
    stacja.CFG.use_eureka = was;
    EXPECT_TRUE(ui_driver::AllAnswered());
    if (*c.info) {
        const QString info = QString::fromUtf8(c.info);
        EXPECT_EQ(dialog->infos, QStringList({c.on ? info + QFileInfo(report).fileName() : info}));
    } else {
        EXPECT_TRUE(dialog->infos.isEmpty());
        EXPECT_EQ(title, QStringLiteral("Eureka log"));
        EXPECT_EQ(text, QString::fromUtf8(c.file));
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, EurekaLogButton, ::testing::ValuesIn(kEureka),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(StationWindow, TheInformationGridsLinksReachTheirTargets) {
    // The HTTP handler lock in use: the grid offers "unlock" while its counter is stuck.
    writeIni("[http]\r\nport=0\r\nthlock=1\r\n");
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    TStacjaForm form(core);
    form.show();
    ASSERT_TRUE(core.Start_Stacji());
    const qsizetype shown = dialog->shown.size();
    const auto entry = [&](const QString& text) -> QAction* {
        for (QAction* a : form.windows_menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    };
    // The script's "podglad" link shows only with the control script on; the menu opens the
    // same window.
    userinput::ClickMenuBarItem(form.menuBar(), form.windows_menu, entry(QStringLiteral("Skrypt")));
    EXPECT_TRUE(form.script_form->isVisible());
    // "unlock" clears the handler-lock counter while nobody holds the lock.
    ServerHTTP.CT.thlock = -5;
    form.RefreshGrids();
    form.info_grid->scrollTo(form.info_grid->model()->index(13, 2));
    userinput::ClickLink(qobject_cast<QLabel*>(form.info_grid->cellWidget(13, 2)),
                         QStringLiteral("LCK"));
    EXPECT_EQ(ServerHTTP.CT.thlock.load(), 0);
    // A test mail without addresses in the first group: a warning and nothing sent.
    const qsizetype warnings = dialog->warnings.size();
    userinput::ClickMenuBarItem(form.menuBar(), form.windows_menu,
                                entry(QStringLiteral("Test mail")));
    ASSERT_EQ(dialog->warnings.size(), warnings + 1);
    EXPECT_TRUE(dialog->warnings.back().contains(QStringLiteral("adresów")));
    // An anchor the grid never writes does nothing (no one can click it: the call stands in).
    form.GridLink(QStringLiteral("XYZ"));
    EXPECT_EQ(dialog->shown.size(), shown + 1) << "the test mail's warning only";
    dialog->answer = true;
    EXPECT_TRUE(form.close());
}
