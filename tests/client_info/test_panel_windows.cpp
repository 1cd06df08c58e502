// The information panel windows offscreen: the facade opens the one that fits the machine's
// kind and gives the link back the polling it found, the loopback station sees only the
// panel's machine polled while it is open, pages that the configuration does not allow fall
// back to the state page, the chart window survives a restart, machine switching and the
// pop-up, the order-card row on the embedded database, the images of the full-HD menus and the
// tab style of the small tab controls on the screen, and a screenshot of every page into
// build/screens/.
#include "button_sight.h"
#include "drawn_texts.h"
#include "info_test_app.h"

#include "fake_station.h"
#include "grid_sizes.h"
#include "html_columns.h"
#include "modal_keys.h"
#include "screenshot.h"
#include "shown_lists.h"
#include "test_db_fixture.h"
#include "uHBXC_dataView.h"
#include "uMES_EV.h"
#include "uMGUI.h"
#include "uMPI_Panel1.h"
#include "uMPI_PanelAG.h"
#include "uMPI_PanelHD1.h"
#include "uMPI_Panels.h"
#include "uMPO_CommentComments.h"
#include "uMPO_Host.h"
#include "uMPO_Link.h"
#include "uTask_CardNote.h"
#include "user_input.h"
#include "window_endings.h"

#include "platform/clock.h"
#include "thbx_htmlabel.h"
#include "thbx_vcl_ui.h"
#include "tmescanvas.h"
#include "tsvternd.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_G_Res.h"
#include "uMES_SVARRAY.h"
#include "uMES_TCP_klient.h"
#include "uMES_TREND_Client.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <algorithm>

namespace {

// The database file is made from the main schema on the first call and its path kept for the rest
// of the process, so the tests that use it share one file. Rows left by one test are there for the
// next, which is why those tests delete from their tables before they insert. An empty path counts
// as a failed creation, and the tests assert against it before they connect.
const QString& DatabasePath() {
    static const QString path = dbtest::MakeDatabase(QStringLiteral("client_info.fdb"),
                                                     HBX_SchemaScript(THBX_Schema::Main));
    return path;
}

// The order matters: it is the order in which the switching buttons, the pop-up and the machine
// list go through the machines, so 51 is row 0, 52 row 1 and 53 row 2. The last name carries angle
// brackets.
const std::vector<TSampleMachine> kHall = {
    {51, "Prasa 51", 6, 80.0f, 100, 0, 40.0f},
    {52, "Wtryskarka 52", 2, 40.0f, 100, 0, 0},
    {53, "Robot <53>", 4, 70.0f, 100, 0, 60.0f},
};

// Puts the three machines into the global group, installs the panels in the facade and gives the
// program a settings file of the test's own. The configuration, the link and the facade are
// process-wide, so whatever a test changes beyond what TearDown resets it has to put back itself.
class PanelWindows : public InfoTest {
protected:
    // The base fixture is set up first, since the group, the panels and the settings file are laid
    // over the state it leaves.
    void SetUp() override {
        InfoTest::SetUp();
        SetGroup(kHall);
        SVGrupa.countT0 = int(kHall.size());
        // The group's list is filled from index 1, so machine 51 goes to svt0list[1] and 53 to
        // svt0list[3]; countT0 is 3, the number of the last used entry.
        for (size_t i = 0; i < kHall.size(); ++i) {
            SVGrupa.svt0list[i + 1].id = kHall[i].m;
            SVGrupa.svt0list[i + 1].nazwa = QString::fromUtf8(kHall[i].name);
        }
        MPI_InstallPanels();
        // 0 stands for polling the whole group; a machine's number there means that this machine
        // alone is polled.
        MESTCP_klient.get_one_sv = 0;
        auto& slot = HBX.CFG->A.AppLIniFile;
        // The program's settings object is moved aside, not copied, and a file in the temporary
        // directory takes its place. A chart choice or window place written by a test therefore
        // stays out of the program's settings, and a new test finds none stored.
        savedIni_ = std::move(slot);
        slot = std::make_unique<TIniFile>(home_.filePath(QStringLiteral("local.ini")));
    }
    // Takes back what SetUp and OnPanel installed before the base fixture ends. The beforeModal
    // callback holds this fixture's address, so it must be gone before the fixture is destroyed.
    void TearDown() override {
        MPI_Factory.InstallPanels(nullptr);
        MPI_Factory.InstallOpeners({});
        MPI_Factory.beforeModal = nullptr;
        MESTCP_klient.get_one_sv = 0;
        // The assignment destroys the test's settings object while home_, the directory of its
        // file, still exists.
        HBX.CFG->A.AppLIniFile = std::move(savedIni_);
        InfoTest::TearDown();
    }

    // Each window the facade opens gets act() once it is shown, then is closed.
    void OnPanel(std::function<void(QDialog*)> act) {
        // The facade's call is modal and returns once the window is closed, so the work is queued
        // from here and runs in the window's own event loop. The window is the timer's context: if
        // it is destroyed first, act is not called.
        MPI_Factory.beforeModal = [this, act](QWidget* w) {
            // The name is noted before the window's loop starts. The panels carry their class name
            // as object name, which is what the tests compare.
            opened_ << w->objectName();
            QTimer::singleShot(0, w, [w, act] {
                auto* d = static_cast<QDialog*>(w);
                act(d);
                // act may have closed the window itself; otherwise Esc ends it here, since the
                // facade's call would not return while the window stays open.
                if (d->isVisible())
                    modalkeys::Esc(d);
            });
        };
    }

    // A click on the page's tile (standard) or on its button of the page menu (full-HD);
    // whether that page is shown after it.
    static bool ClickPage(TMPI_PanelBase& w, int p) {
        // The cast gives null for the standard window, which has tiles instead of a page menu. The
        // static cast in the other branch relies on the caller passing one of the two machine
        // windows; the aggregate's panel must not come here.
        if (auto* hd = dynamic_cast<TMPI_PanelHD1*>(&w)) {
            userinput::ClickButton(hd->WFMenu->vbtn[size_t(p)].data());
        } else {
            QLabel* tile = static_cast<TMPI_Panel1&>(w).tileImages[size_t(p)];
            EXPECT_TRUE(tile->isVisibleTo(&w)) << "tile " << p;
            QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        }
        // The answer is the page shown now, not whether the click changed something: a refused
        // page gives false, but a click on the page already shown gives true. The tests of
        // forbidden pages use the false as their result.
        return w.CurrentPage() == p;
    }

    // Esc closes the shown panel as its user does.
    static void Close(QWidget& w) {
        endings::Esc(w);
        EXPECT_FALSE(w.isVisible()) << "Esc left the panel open";
    }

    // Builds a machine window directly, without the facade and its modal loop, so the test can go
    // on while the window is shown. The machine's number, nrsv, has to be set before show().
    static std::unique_ptr<TMPI_PanelBase> MachineWindow(bool hd) {
        if (hd)
            return std::make_unique<TMPI_PanelHD1>();
        return std::make_unique<TMPI_Panel1>();
    }

    // Machine 51's window shown, its page clicked.
    static std::unique_ptr<TMPI_PanelBase> ShownOnPage(bool hd, int page) {
        // The result of the click is dropped here, so a test that depends on the page has to check
        // CurrentPage() or the page's widgets itself.
        std::unique_ptr<TMPI_PanelBase> w = MachineWindow(hd);
        w->nrsv = 51;
        w->show();
        ClickPage(*w, page);
        return w;
    }

    // Pending events are handled first, so that layout and painting still in the queue are done
    // before the picture is taken.
    static void Screenshot(QWidget* w, const QString& name) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(shots::SaveFile(*w, OperatorScreensDir() + u'/' + name + ".png"))
            << name.toStdString();
    }

    // Object names of the windows opened through OnPanel, in order; a test with several cases
    // clears it between them.
    QStringList opened_;
    QTemporaryDir home_;
    // Holds the program's own settings object from SetUp to TearDown.
    std::unique_ptr<TIniFile> savedIni_;
};

} // namespace

// The machine's kind picks the window, and for a machine of kind 0 the layout decides between the
// two sizes. For a container the facade opens no panel but calls the on/off report of the machine
// its assistant serves.
TEST_F(PanelWindows, TheFacadeOpensThePanelThatFitsTheMachinesKind) {
    // Assistant 5 serves machine 52 while the panel is asked for machine 51, so the 52 in the
    // expected call can only have come through the assistant's entry.
    cfg_as[5] = TcfgAS{};
    cfg_as[5].use = true;
    cfg_as[5].sv = 52;
    struct TCase {
        const char* name;
        int kind;
        bool hd;
        int assistant;
        const char* window; // empty: none
        const char* call;   // the facade log's last entry
    };
    // Only kind 2 depends on the assistant's number: 5 leads to machine 52, while 0 and 900 must
    // end without a window and without a call, 900 because it lies outside the assistants' table.
    const TCase cases[] = {
        {"machine", 0, false, 0, "TMPI_Panel1", ""},
        {"machine full-HD", 0, true, 0, "TMPI_PanelHD1", ""},
        {"aggregate", 1, false, 0, "TMPI_PanelAG", ""},
        {"container: the report of the served machine", 2, false, 5, "",
         "TMRP_Factory.OnOffEvents(52)"},
        {"container without an assistant", 2, false, 0, "", ""},
        {"container with an assistant out of range", 2, false, 900, "", ""},
        {"energy container", 3, false, 0, "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        THdLayout layout(c.hd);
        opened_.clear();
        // Cleared for each case, so that an empty last entry means this case made no call and not
        // that an older one was overlooked.
        TMesFacadeLog::Instance().Clear();
        cfg_sv[51].FC.tryb = c.kind;
        cfg_sv[51].kontener_as = c.assistant;
        // Nothing to do in the window; OnPanel notes its name and closes it, which lets the
        // facade's call return.
        OnPanel([](QDialog*) {});
        MPI_Factory.sv_panel_info(51);
        EXPECT_EQ(opened_.join(u','), QString::fromLatin1(c.window));
        EXPECT_EQ(TMesFacadeLog::Instance().Last(), QString::fromLatin1(c.call));
    }
    cfg_as[5] = TcfgAS{};
}

// Sets the link's mode before the facade opens the panel, reads it while the panel is open and
// again after it has closed. The loopback station records the requests, so the polling is checked
// by what really arrives and not just by the mode's value.
TEST_F(PanelWindows, ThePanelPollsItsMachineAndTheCallersModeComesBack) {
    // Static, so the station outlives the test: the global client stays connected to it after the
    // test has ended.
    static FakeStation station;
    MESTCP_klient.use_clock = false;
    MESTCP_klient.DataReload = [](int) {};
    MESTCP_klient.CrrReload = [](int) {};
    // The client is global and may already be connected, for example when the test is repeated in
    // one process; the ports are opened only if it is not.
    if (!MESTCP_klient.ClientSocket_get() ||
        MESTCP_klient.ClientSocket_get()->state() != QAbstractSocket::ConnectedState)
        MESTCP_klient.StartPorts(QStringLiteral("127.0.0.1"), station.data.Port(),
                                 station.command.Port(), station.sinfo.Port(), 5);
    // Connecting is asynchronous, and without the connection no request could reach the station,
    // so the test stops here if it does not come about.
    ASSERT_TRUE(QTest::qWaitFor([] {
        return MESTCP_klient.ClientSocket_get()->state() == QAbstractSocket::ConnectedState;
    }));
    struct TCase {
        const char* name;
        int kind;
        // found is the mode set before the panel opens and expected again after it; during is the
        // mode expected while it is open.
        int32_t found;
        int32_t during;
    };
    const TCase cases[] = {
        {"from the group", 0, 0, 53},
        {"from the board tab", 0, 52, 53},
        {"an aggregate keeps the group", 1, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        cfg_sv[53].FC.tryb = c.kind;
        MESTCP_klient.get_one_sv = c.found;
        station.gets.clear();
        // -1 is none of the expected modes, so a panel that was not shown fails the comparison
        // below.
        int32_t during = -1;
        OnPanel([&](QDialog*) {
            during = MESTCP_klient.get_one_sv;
            // Four polls in a hall of three machines give a polling of the whole group room to
            // show a number other than 53.
            for (int i = 0; i < 4; ++i) {
                // The count is taken before the request goes out, so the wait ends with this
                // request's arrival and not with that of an earlier one.
                const size_t n = station.gets.size();
                MESTCP_klient.GetNext();
                const bool got = QTest::qWaitFor([&] { return station.gets.size() > n; }, 2000);
                EXPECT_TRUE(got);
            }
        });
        MPI_Factory.sv_panel_info(53);
        EXPECT_EQ(during, c.during);
        EXPECT_EQ(MESTCP_klient.get_one_sv, c.found);
        // With mode 0 the group is polled and the machines' numbers may differ, so the requests
        // are compared only where one machine is expected.
        if (c.during != 0) {
            ASSERT_FALSE(station.gets.empty());
            for (const TMesTcpGetSV& g : station.gets)
                EXPECT_EQ(g.sv, c.during) << "only the panel's machine is polled";
        }
    }
    // With the panels closed and the mode at 0 a request must still name a real machine: 0 means
    // the group and must not be sent as a machine's number.
    station.gets.clear();
    MESTCP_klient.get_one_sv = 0;
    const size_t n = station.gets.size();
    MESTCP_klient.GetNext();
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.gets.size() > n; }, 2000));
    EXPECT_NE(station.gets.back().sv, 0);
}

// "Operacje" opens the operator panel of the panel's machine, which goes on being polled
// alone afterwards, and the events are read again 2 s later; "X" ends the timed login and the
// next tick says so.
TEST_F(PanelWindows, OperationsOpenTheOperatorPanelAndXLogsTheUserOut) {
    for (const bool hd : {false, true}) {
        SCOPED_TRACE(hd ? "full-HD" : "standard");
        THdLayout layout(hd);
        LogIn(7);
        std::unique_ptr<TMPI_PanelBase> w = ShownOnPage(hd, TMPI_PanelBase::kState);
        QApplication::processEvents();
        EXPECT_EQ(MPO_OneSV(), 51);
        // host stays 0 unless the modal window really is the operator panel, so the later
        // comparison with 51 checks both the window's class and its machine.
        int32_t host = 0;
        int32_t polled = -1;
        OnModal([&](QWidget* m) {
            if (auto* h = dynamic_cast<TMPO_Host*>(m))
                host = h->nrsv;
            polled = MPO_OneSV();
        });
        userinput::ClickButton(w->XiButton_op);
        EXPECT_EQ(host, 51);
        EXPECT_EQ(polled, 51);
        EXPECT_EQ(MPO_OneSV(), 51) << "the panel's machine is still polled alone";
        // The second reading is checked by its armed timer and the interval, without waiting the 2
        // s.
        EXPECT_TRUE(w->Timer2->isActive());
        EXPECT_EQ(w->Timer2->interval(), 2000);
        // The callback refers to host and polled, which end with this turn of the loop, so it must
        // not stay installed.
        MPO_Factory.beforeModal = nullptr;

        // The tick is called directly instead of waiting for the timer. The user's label and the
        // logout button take over a login or a logout on such a tick, hence the second call after
        // the click.
        w->Timer1Timer();
        EXPECT_EQ(w->Label_user->text(), slang(97) + QStringLiteral(": Nowak Anna"));
        ASSERT_TRUE(w->XiButton_ureset->isEnabled());
        userinput::ClickButton(w->XiButton_ureset);
        EXPECT_FALSE(HBX.USR->CU.zalogowany);
        EXPECT_EQ(HBX.USR->logowanie_z_timerem_time(), 0);
        w->Timer1Timer();
        EXPECT_TRUE(w->Label_user->text().isEmpty());
        EXPECT_FALSE(w->XiButton_ureset->isEnabled());
        Close(*w);
    }
}

// The status page's two view buttons exist only on a model with extended reasons; each shows
// its own picture, the reasons' one with its Pareto choice.
TEST_F(PanelWindows, TheStatusViewButtonsSwitchBetweenTheTwoPictures) {
    // A reference into the global model table: the changes reach the window through it, and the
    // guard writes the saved copy back even when an assertion ends the test early.
    TCFGModel& mo = cfg_model[size_t(cfg_sv[51].model)];
    const TCFGModel saved = mo;
    const auto restore = qScopeGuard([&] { mo = saved; });
    for (const bool hd : {false, true}) {
        SCOPED_TRACE(hd ? "full-HD" : "standard");
        THdLayout layout(hd);
        // Both settings are made before a window is built, and the first window is closed and
        // destroyed before the second is made with the extended reasons on.
        mo.status.useSR = false;
        {
            std::unique_ptr<TMPI_PanelBase> w = ShownOnPage(hd, TMPI_PanelBase::kStatus);
            EXPECT_FALSE(w->XiButton_srs0->isVisible());
            EXPECT_FALSE(w->XiButton_srs1->isVisible());
            EXPECT_TRUE(w->Image_big_status->isVisible());
            Close(*w);
        }
        mo.status.useSR = true;
        mo.status.sr_count = 5;
        std::unique_ptr<TMPI_PanelBase> w = ShownOnPage(hd, TMPI_PanelBase::kStatus);
        ASSERT_TRUE(w->XiButton_srs1->isVisible());
        userinput::ClickButton(w->XiButton_srs1);
        EXPECT_TRUE(w->Image_big_sr->isVisible());
        EXPECT_TRUE(w->ComboBox_pareto->isVisible());
        EXPECT_FALSE(w->Image_big_status->isVisible());
        // With sr_count 5 the picture is 5 rows of 27 px and 40 px more, 175 px in all, so a
        // missing reason would show in the height.
        EXPECT_EQ(w->Image_big_sr->pixmap().height(), 5 * 27 + 40) << "a row per reason";
        userinput::ClickButton(w->XiButton_srs0);
        EXPECT_TRUE(w->Image_big_status->isVisible());
        EXPECT_FALSE(w->Image_big_sr->isVisible());
        EXPECT_FALSE(w->ComboBox_pareto->isVisible());
        Close(*w);
    }
}

// The consumable tools' tab names the order's group and its button shows that group; with no
// group the button is not there.
TEST_F(PanelWindows, TheToolGroupButtonShowsTheGroupTheTabNames) {
    TCFGModel& mo = cfg_model[size_t(cfg_sv[51].model)];
    const TCFGModel saved = mo;
    // The model gets its saved copy back, while the machine's local configuration and its running
    // order are reset to empty ones.
    const auto restore = qScopeGuard([&] {
        mo = saved;
        LocalSVCFG[51] = TSLocalSVCFG{};
        SVDataCrr[51].Task = TMesTaskRec{};
    });
    mo.toolex.use = true;
    LocalSVCFG[51].tex_mode = 2;
    // 9 is a group to show, 0 means the order has none; the button's visibility and, for 9, the
    // number in the facade's call follow from it.
    for (const int32_t group : {9, 0}) {
        SCOPED_TRACE(group);
        SVDataCrr[51].Task.toolex_lista = group;
        SVDataCrr[51].Task.toolex_lista_name = group ? QStringLiteral("Noże") : QString();
        std::unique_ptr<TMPI_PanelBase> w = ShownOnPage(false, TMPI_PanelBase::kOthers);
        auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("AdvPageControl_others"));
        ASSERT_TRUE(tabs);
        // The tools' tab is expected to be the last one. It has to be made current by a click
        // first, because isVisible() is false for a button on a tab that is not shown, and the
        // check for group 9 would then fail.
        const int last = tabs->count() - 1;
        ASSERT_EQ(tabs->tabText(last), QStringLiteral("Narzędzia"));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(last).center());
        ASSERT_EQ(tabs->currentIndex(), last);
        EXPECT_EQ(w->XiButton_gex->isVisible(), group != 0);
        if (group != 0) {
            TMesFacadeLog::Instance().Clear();
            userinput::ClickButton(w->XiButton_gex);
            EXPECT_EQ(TMesFacadeLog::Instance().Last(),
                      QStringLiteral("TToolFactory.Grupy_ex_view(9)"));
        }
        Close(*w);
    }
}

// The full-HD window's input light is lime while the machine's input is on, silver otherwise,
// from one tick to the next.
TEST_F(PanelWindows, TheFullHdInputLightFollowsTheMachinesInput) {
    THdLayout layout(true);
    std::unique_ptr<TMPI_PanelBase> w = ShownOnPage(true, TMPI_PanelBase::kState);
    auto* hd = dynamic_cast<TMPI_PanelHD1*>(w.get());
    // The light exists only in the full-HD window, so the test needs the derived class.
    ASSERT_TRUE(hd);
    const auto restore = qScopeGuard([] { SVA[51].State.Flags.we = false; });
    // On, off and on again covers both changes within one window, so a light drawn once and then
    // left alone would fail.
    for (const bool on : {true, false, true}) {
        SVA[51].State.Flags.we = on;
        w->Timer1Timer();
        // The colour is read from the middle of the grabbed widget, away from its outline.
        const QImage light = hd->Shape1->grab().toImage();
        EXPECT_EQ(light.pixelColor(light.rect().center()),
                  on ? QColor(0, 255, 0) : QColor(192, 192, 192))
            << on;
    }
    Close(*w);
}

// Changes the configuration under an open window and loads a machine, once for the cycle page and
// once for the order page. A page that is no longer allowed must be left on loading and refuse a
// later click, while the other pages stay reachable.
TEST_F(PanelWindows, PagesTheConfigurationForbidsFallBackToTheStatePage) {
    for (bool hd : {false, true}) {
        SCOPED_TRACE(hd ? "full-HD" : "standard");
        std::unique_ptr<TMPI_PanelBase> w = MachineWindow(hd);
        w->nrsv = 51;
        w->show();
        ASSERT_TRUE(w->first);
        EXPECT_TRUE(ClickPage(*w, TMPI_PanelBase::kCycle));
        // The cycle page is already open when the setting changes, so loading machine 52 has to
        // move the window away from it; the click after that must be refused as well.
        Model().cykl.krotnosc_op_disable = true;
        w->LoadMachine(52);
        EXPECT_EQ(w->CurrentPage(), TMPI_PanelBase::kState) << "the cycle page fell back";
        EXPECT_FALSE(ClickPage(*w, TMPI_PanelBase::kCycle));
        Model().cykl.krotnosc_op_disable = false;
        // This setting belongs to machine 53 alone. It closes the order page, and the click on the
        // cycle page further down shows that no other page suffers from it.
        cfg_sv[53].FC.task_use_mode = 2;
        w->LoadMachine(53);
        EXPECT_FALSE(ClickPage(*w, TMPI_PanelBase::kOrder));
        EXPECT_EQ(w->CurrentPage(), TMPI_PanelBase::kState);
        EXPECT_TRUE(ClickPage(*w, TMPI_PanelBase::kCycle));
        cfg_sv[53].FC.task_use_mode = 0;
        w->LoadMachine(53);
        EXPECT_TRUE(ClickPage(*w, TMPI_PanelBase::kOrder));
        EXPECT_FALSE(w->HTMLabel_task_p->toPlainText().isEmpty());
        // The same setting once more, this time with the order page open, so the fall-back on
        // loading is checked and not just the refused click.
        cfg_sv[53].FC.task_use_mode = 2;
        w->LoadMachine(53);
        EXPECT_EQ(w->CurrentPage(), TMPI_PanelBase::kState);
        Close(*w);
        // The next turn starts with a new window and needs the setting back at 0.
        cfg_sv[53].FC.task_use_mode = 0;
    }
}

TEST_F(PanelWindows, TheOrdersParametersStandInTheirColumnApartFromTheirNames) {
    Sv() = cfg_sv[51];
    for (bool hd : {false, true}) {
        SCOPED_TRACE(hd ? "full-HD" : "standard");
        THdLayout layout(hd);
        std::unique_ptr<TMPI_PanelBase> w = ShownOnPage(hd, TMPI_PanelBase::kOrder);
        ASSERT_EQ(w->CurrentPage(), TMPI_PanelBase::kOrder);
        QCoreApplication::processEvents();
        // The label's text is read back as laid out: for each indented row its caption, its value,
        // the column where the value starts and where it ends.
        const std::vector<shown::IndentedText> rows = shown::IndentedTexts(w->HTMLabel_task_p);
        // Each parameter's name, and its value in the column of 130 px, whole inside the
        // label.
        const char* const names[] = {"ID", "ilość zamówiona", "krotność"};
        for (const char* name : names) {
            // The caption has to match as a whole; a name that ran together with its value would
            // not be found and fails the assertion below.
            const auto it = std::find_if(rows.begin(), rows.end(), [name](const auto& r) {
                return r.caption == QString::fromUtf8(name);
            });
            ASSERT_NE(it, rows.end()) << name << " has no column of its own";
            EXPECT_FALSE(it->value.isEmpty()) << name;
            // The same column for every name keeps the values under one another, and an end within
            // the label's width means that the value is not cut off.
            EXPECT_EQ(it->column, 130) << name;
            EXPECT_LE(it->end, w->HTMLabel_task_p->width()) << name;
        }
        EXPECT_TRUE(w->HTMLabel_task_p->isVisibleTo(w.get()));
        Close(*w);
    }
}

// Chooses a chart window in the standard panel and expects it in a full-HD one made afterwards, as
// both keep it under the same key. The first windows stand in blocks of their own, so each is gone
// before the next one reads the settings.
TEST_F(PanelWindows, TheChartWindowSurvivesARestart) {
    TIniFile& ini = *HBX.CFG->A.AppLIniFile;
    {
        TMPI_Panel1 w;
        w.nrsv = 51;
        w.show();
        EXPECT_EQ(w.ChartWindowIndex(), 0);
        EXPECT_EQ(w.PIPP->toffset, 1) << "not on the cycle page: nothing drawn yet";
        // The chart's window choice stands on the cycle page.
        ASSERT_TRUE(ClickPage(w, TMPI_PanelBase::kCycle));
        // Button 2 is the third of the choices 0 to 3; the chart's offset must change with the
        // click, not with the next tick.
        userinput::ClickButton(w.AdvOfficeRadioGroup1->button(2));
        EXPECT_EQ(w.PIPP->toffset, TTREND_performance::WindowStart(2)) << "reloaded at once";
        Close(w);
    }
    // The default of -1 is no valid choice, so a key that was not written cannot pass for a stored
    // one.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("pane_info"), QStringLiteral("pchart"), -1), 2);
    {
        TMPI_PanelHD1 w;
        w.nrsv = 51;
        w.show();
        EXPECT_EQ(w.ChartWindowIndex(), 2);
        Close(w);
    }
    // 9 is written straight into the settings, as no button could choose it; the window must not
    // use it as an index.
    ini.WriteInteger(QStringLiteral("pane_info"), QStringLiteral("pchart"), 9);
    TMPI_Panel1 w;
    w.nrsv = 51;
    w.show();
    EXPECT_EQ(w.ChartWindowIndex(), 0) << "a stored value outside 0..3 reads as 0";
    Close(w);
}

// The full-HD panel opens again where its user moved and sized it, however it was closed;
// the place is read back from the settings file itself.
TEST_F(PanelWindows, TheFullHdPanelOpensAgainWhereItWasLeft) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QRect places[] = {QRect(40, 60, 1800, 900), QRect(120, 30, 1760, 960)};
    int n = 0;
    for (const endings::TWay& way : endings::kEscAndTitleBar) {
        SCOPED_TRACE(way.name);
        // n serves twice: it picks the place first and then, raised by one, names the file. The
        // first way gets places[0] and user1.ini, the second places[1] and user2.ini, so there
        // must be a place for every way of closing.
        const QRect place = places[n];
        const QString file = dir.filePath(QStringLiteral("user%1.ini").arg(++n));
        const endings::TUserIni user(file);
        QRect at;
        {
            TMPI_PanelHD1 w;
            w.nrsv = 51;
            // The place the window really took is asserted first; had it been moved or resized on
            // showing, the later comparisons would not be about the place asked for.
            at = endings::ShowAt(w, place);
            ASSERT_EQ(at, place);
            EXPECT_TRUE(endings::Ends(w, way.end));
        }
        // A new settings object reads the file, so the value must have been written out and not
        // just be held by the object the window used.
        EXPECT_EQ(TIniFile(file).ReadString(QStringLiteral("pane_info"), QStringLiteral("FormSize"),
                                            QString()),
                  endings::FormSize(at));
        TMPI_PanelHD1 again;
        again.nrsv = 51;
        again.show();
        QApplication::processEvents();
        EXPECT_EQ(again.geometry(), at);
        Close(again);
    }
}

// Switches machines with the full-HD window's buttons and its pop-up, then with the standard
// window's list. The window's number, the chart's machine and the link's polled machine have to
// change together.
TEST_F(PanelWindows, MachineSwitchingAndThePopUp) {
    THdLayout layout(true);
    TMPI_PanelHD1 w;
    w.nrsv = 51;
    w.show();
    EXPECT_EQ(MESTCP_klient.get_one_sv, 51);
    userinput::ClickButton(w.XiButton2);
    EXPECT_EQ(w.nrsv, 52);
    EXPECT_EQ(w.PIPP->nrsv, 52);
    EXPECT_EQ(MESTCP_klient.get_one_sv, 52);
    EXPECT_EQ(w.Label_name->text(), QStringLiteral("Wtryskarka 52"));
    EXPECT_EQ(w.Label_sv->text(), QStringLiteral("sv52  [0,0]"));
    // From 52 the first click goes back to 51; the second finds no machine before it and must
    // neither leave the list nor wrap round to 53.
    userinput::ClickButton(w.XiButton1);
    userinput::ClickButton(w.XiButton1);
    EXPECT_EQ(w.nrsv, 51) << "the first machine stays at the start of the list";
    // The answers are used up one per pop-up: 2 is the third entry counted from 0, machine 53, and
    // -1 is a pop-up closed without a choice.
    menu_->menuAnswers = {2, -1};
    userinput::ClickButton(w.XiButton3);
    EXPECT_EQ(w.nrsv, 53);
    userinput::ClickButton(w.XiButton3);
    EXPECT_EQ(w.nrsv, 53) << "a dismissed pop-up keeps the machine";
    Close(w);

    TMPI_Panel1 s;
    s.nrsv = 52;
    s.show();
    EXPECT_EQ(s.ListBox1->count(), 3);
    EXPECT_EQ(s.Label_list->text(), QStringLiteral("   ") + SVGrupa.nazwa);
    // The list's current row is the machine's place in the group counted from 0, so machine 52 is
    // row 1.
    EXPECT_EQ(s.ListBox1->currentRow(), 1);
    userinput::ClickButton(s.XiButton7); // the machine list opens
    ASSERT_TRUE(s.ListBox1->isVisible());
    userinput::ClickCell(s.ListBox1, 2, 0);
    EXPECT_EQ(s.nrsv, 53);
    EXPECT_EQ(s.ListBox1->currentRow(), 2);
    userinput::ClickButton(s.XiButton7);
    ASSERT_TRUE(s.ListBox1->isVisible());
    const QRect last = s.ListBox1->visualItemRect(s.ListBox1->item(2));
    // The point 5 px below the last row has to lie inside the list's viewport; otherwise the click
    // would miss the list instead of landing in its empty part.
    ASSERT_LT(last.bottom() + 5, s.ListBox1->viewport()->height());
    userinput::Click(s.ListBox1->viewport(), QPoint(last.center().x(), last.bottom() + 5));
    EXPECT_EQ(s.nrsv, 53) << "a click outside the list changes nothing";
    Close(s);
}

// Compares the state tile's picture before and after a change of status, then measures the OEE
// tile's bars in the picture itself.
TEST_F(PanelWindows, TheStandardPanelsTilesFollowTheMachineOnEveryTick) {
    TMPI_Panel1 w;
    w.nrsv = 51;
    w.show();
    QCoreApplication::processEvents();
    w.Timer1Timer();
    // Takes the picture the tile holds and not a grab of the screen, so no mouse position or hover
    // comes into it.
    const auto tile = [&w](int k) { return w.tileImages[size_t(k)]->pixmap().toImage(); };
    const QImage state = tile(0);
    ASSERT_FALSE(state.isNull());
    SetStatus(51, 5); // the machine fails between two ticks
    w.Timer1Timer();
    EXPECT_NE(tile(0), state) << "the state tile redrawn without a hover";
    // The OEE tile's chart whole: its operating-time, availability, performance and quality
    // rows (a bar or its value box), each 16 px, one under the other from y 30, all four
    // inside the shown tile.
    const QImage oee = tile(5);
    // The background is sampled near the lower left corner, which must therefore stay free of the
    // chart.
    const QColor back = oee.pixelColor(2, oee.height() - 1);
    // A row counts as drawn if a single one of its pixels differs from the background.
    const auto drawn = [&oee, &back](int y) {
        for (int x = 0; x < oee.width(); ++x)
            if (oee.pixelColor(x, y) != back)
                return true;
        return false;
    };
    std::vector<std::pair<int, int>> bars; // first and last row of each
    for (int y = 30; y < oee.height(); ++y) {
        if (!drawn(y))
            continue;
        // A drawn row right after the last one makes the current bar longer, any other starts a
        // new bar. Rows 30 to 45, for example, become one bar {30, 45}; two bars without a blank
        // row between them would merge and the count would fall below 4.
        if (bars.empty() || bars.back().second != y - 1)
            bars.push_back({y, y});
        else
            bars.back().second = y;
    }
    ASSERT_EQ(bars.size(), 4u) << "rows of the tile of " << oee.height() << " px";
    // Both ends belong to the bar, hence the + 1: {30, 45} gives 16.
    for (const auto& [top, bottom] : bars)
        EXPECT_EQ(bottom - top + 1, 16) << top;
    Screenshot(&w, QStringLiteral("TMPI_Panel1_tiles"));
    Close(w);
}

TEST_F(PanelWindows, TheOrderCardColumns) {
    // Column 1 is the last order's card, 30. The orders' cards start at column 3 with card 0, so
    // the card is the column less 3: 10 gives 7 and 23 gives 20. Columns 0 and 2 are the margin
    // and the gap, and 24 lies past the last card; all three give -1.
    const std::pair<int, int> columns[] = {{0, -1}, {1, 30},  {2, -1}, {3, 0},
                                           {10, 7}, {23, 20}, {24, -1}};
    for (const auto& [col, card] : columns)
        EXPECT_EQ(TMPI_PanelHD1::CardOfColumn(col), card) << col;
    // 21 kinds, one for each of the columns 3 to 23. With no card there remain the 3 fixed
    // columns; a card of kind 1 and one of kind 2 make 5, and the one of kind 3 is not counted.
    std::vector<int> kinds(21, 0);
    EXPECT_EQ(TMPI_PanelHD1::CardColumns(kinds), 3);
    kinds[0] = 1;
    kinds[4] = 2;
    kinds[5] = 3;
    EXPECT_EQ(TMPI_PanelHD1::CardColumns(kinds), 5) << "only cards of kind 1 or 2";
}

// Machine 51 has a closed, a suspended, a waiting and a hidden waiting order; machine 52 one
// suspended order.
TEST_F(PanelWindows, TheOrderCardRowShowsTheMachinesOrders) {
    ASSERT_FALSE(DatabasePath().isEmpty());
    dbtest::Conn conn(DatabasePath());
    ASSERT_TRUE(conn.db.Connected());
    // The database is shared between tests, so older orders have to go first or the number of
    // columns would not be right.
    for (const char* t : {"TASK", "TASK_WAITING"})
        ASSERT_TRUE(conn.Exec(QStringLiteral("delete from %1").arg(QLatin1String(t))));
    // Inserts an order that was already started; status 1 is a closed one and 2 a suspended one.
    // The values follow the order of the question marks.
    const auto task = [&](int id, int sv, int status, const char* name) {
        return conn.Exec("insert into TASK (ID, SV, STATUS, NAME, PRODUCT, PRODUCT_ID, TBEGIN, "
                         "TEND, SUSPEND_TIME, TARGET) values (?, ?, ?, ?, 'WAŁEK', 12, "
                         "'2026-12-01 06:00:00', '2026-12-01 14:00:00', "
                         "'2026-12-01 10:00:00', 100)",
                         {id, sv, status, QString::fromUtf8(name)});
    };
    // Inserts a waiting order of machine 51. hidden set to 1 keeps it out of the card row.
    const auto waiting = [&](int id, const char* name, int hidden) {
        return conn.Exec("insert into TASK_WAITING (ID, SV, NAME, PRODUCT, TORDER, MODE, THIDE, "
                         "TUSED, TARGET, PRODUCT_ID) values (?, 51, ?, 'WAŁEK', 1, 0, ?, 0, 100, "
                         "0)",
                         {id, QString::fromUtf8(name), hidden});
    };
    ASSERT_TRUE(task(1, 51, 1, "OSTATNIE"));
    ASSERT_TRUE(task(2, 51, 2, "ZAWIESZONE"));
    ASSERT_TRUE(task(3, 52, 2, "INNA"));
    // The angle brackets in the name are there to show further down that the card's note escapes
    // them.
    ASSERT_TRUE(waiting(10, "CZEKA <1>", 0));
    ASSERT_TRUE(waiting(11, "UKRYTE", 1));
    // The panel reads the main database; it is given back however the test ends.
    struct TRestore {
        TpFIBDatabase* db;
        ~TRestore() { HBX.DB->BaseDataBase = db; }
    } restore{HBX.DB->BaseDataBase};
    // restore is declared after conn, so it is destroyed first: the program gets its own database
    // back before this connection goes away. The window stands in an inner block and is gone
    // before both.
    HBX.DB->BaseDataBase = &conn.db;
    {
        THdLayout layout(true);
        TMPI_PanelHD1 w;
        w.nrsv = 51;
        w.show();
        ASSERT_TRUE(ClickPage(w, TMPI_PanelBase::kOrder));
        QCoreApplication::processEvents();
        EXPECT_EQ(w.sgt->columnCount(), 5) << "the suspended and the waiting order, not the hidden";
        // The margin, the last order's card, the narrow gap and the first card, as shown.
        const int wide = TTask_Table_pp::kCardWidth;
        EXPECT_EQ(gridsizes::Widths(w.sgt, 4), std::vector<int>({5, wide, 5, wide}));
        struct TCase {
            const char* name;
            int col;
            int kind;
            const char* note; // part of the card's hover note
        };
        // Column 3 is the first order's card and column 4 the second, so the expected kinds also
        // fix the order: suspended before waiting.
        const TCase cases[] = {
            {"the last closed order", 1, 3, "OSTATNIE"},
            {"suspended orders first", 3, 2, "ZAWIESZONE"},
            {"then the waiting ones, escaped", 4, 1, "CZEKA &lt;1&gt;"},
        };
        // One picture of the viewport serves all cases; visualRect() gives its positions in the
        // same coordinates.
        const QImage img = w.sgt->viewport()->grab().toImage();
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            const int card = TMPI_PanelHD1::CardOfColumn(c.col);
            EXPECT_EQ(w.tt->cards[0][size_t(card)].mode, c.kind);
            const QTableWidgetItem* it = w.sgt->item(0, c.col);
            ASSERT_TRUE(it);
            EXPECT_TRUE(
                it->data(TTask_Table_pp::kNoteRole).toString().contains(QString::fromUtf8(c.note)));
            const QRect r = w.sgt->visualRect(w.sgt->model()->index(0, c.col));
            // The card's colour is read 140 px to the right and 40 px down from its corner. A card
            // that is not fully in view would have the point outside the picture, so that is
            // asserted before the pixel is read.
            ASSERT_TRUE(img.rect().contains(r.topLeft() + QPoint(140, 40)));
            EXPECT_EQ(Px(img, r.left() + 140, r.top() + 40),
                      Rgb(TTask_Table_pp::KindColor(c.kind)));
        }
        // Hovering a card shows its description; the gap column has none.
        const auto hover = [&w](int col) {
            const QPoint at = w.sgt->visualRect(w.sgt->model()->index(0, col)).center();
            // The tooltip event is sent directly to the viewport, which spares the hover delay;
            // the answer is whether the note is visible afterwards.
            QHelpEvent e(QEvent::ToolTip, at, w.sgt->viewport()->mapToGlobal(at));
            QApplication::sendEvent(w.sgt->viewport(), &e);
            return w.cardNote->label->isVisible();
        };
        ASSERT_TRUE(hover(4));
        EXPECT_TRUE(w.cardNote->label->HTML().contains(QStringLiteral("CZEKA &lt;1&gt;")));
        Screenshot(&w, QStringLiteral("TMPI_PanelHD1_card_note"));
        // The note of column 4 is still open at this point, so the gap column must hide it and not
        // merely fail to open one.
        EXPECT_FALSE(hover(2));
        Screenshot(&w, QStringLiteral("TMPI_PanelHD1_cards"));
        menu_->menus.clear();
        userinput::DoubleClickCell(w.sgt, 0, 4);
        ASSERT_EQ(menu_->menus.size(), 1u) << "the waiting order's pop-up";
        const auto& items = menu_->menus[0].ItemNames;
        // The entry's name is compared exactly, with the blank at its end.
        EXPECT_NE(std::find(items.begin(), items.end(), QStringLiteral("TaskMenager ")),
                  items.end());
        userinput::DoubleClickCell(w.sgt, 0, 2);
        EXPECT_EQ(menu_->menus.size(), 1u) << "the gap column has no card";
        // Machine 52 has one suspended order and no closed one: 3 fixed columns and 1 card make 4.
        // The second card's place and the last order's held cards of machine 51 and must now have
        // kind 0.
        w.LoadMachine(52);
        EXPECT_EQ(w.sgt->columnCount(), 4);
        EXPECT_EQ(w.tt->cards[0][0].task_name, QStringLiteral("INNA"));
        EXPECT_EQ(w.tt->cards[0][1].mode, 0) << "no card of machine 51 is left";
        EXPECT_EQ(w.tt->cards[0][TTask_Table_pp::kLast].mode, 0);
        Close(w);
    }
}

// Checks the static helpers without a window, then calls the comment on a panel that is not shown
// and counts the modal windows this opens.
TEST_F(PanelWindows, TheAggregatesOnOffNamesAndItsComment) {
    cfg_as[7] = TcfgAS{};
    cfg_as[7].onoff[0].name = QStringLiteral("Wyłączenie");
    cfg_as[7].onoff[1].name = QStringLiteral("Załączenie");
    EXPECT_EQ(TMPI_PanelAG::OnOffName(7, 1), QStringLiteral("Załączenie"));
    EXPECT_EQ(TMPI_PanelAG::OnOffName(7, 0), QStringLiteral("Wyłączenie"));
    // 0 and 513 are tried as machine numbers with no entry to read. Number 7 is filled in, so for
    // the commands 2 and -1 the empty name comes from the command alone, which has to be 0 or 1.
    for (const auto& [sva, cmd] :
         std::vector<std::pair<int, int>>{{0, 1}, {513, 0}, {7, 2}, {7, -1}})
        EXPECT_TRUE(TMPI_PanelAG::OnOffName(sva, cmd).isEmpty()) << sva << "," << cmd;
    EXPECT_TRUE(TMPI_PanelAG::OnOffSql().contains(QLatin1String("from sv_onoff E")));
    EXPECT_TRUE(TMPI_PanelAG::OnOffSql().contains(QLatin1String("e.sv=:sv")));
    cfg_as[7] = TcfgAS{};
    // The comment asks for the login first: without one nothing opens.
    HBX.USR->wyloguj();
    int modals = 0;
    // Counts each modal window and closes it from its own event loop, so that Comment() returns.
    MPO_Factory.beforeModal = [&](QWidget* w) {
        ++modals;
        QTimer::singleShot(0, w, [w] { w->close(); });
    };
    TMPI_PanelAG ag;
    ag.nrsv = 51;
    ag.Comment();
    EXPECT_EQ(modals, 0);
    LogIn(7);
    ag.Comment();
    EXPECT_EQ(modals, 1);
}

// The range buttons say their whole phrases ("b. zlecenie" among them) within their 86 px, and
// every button of the top bar stands inside the window.
TEST_F(PanelWindows, TheRangeButtonsShowTheirWholePhrases) {
    Sv() = cfg_sv[51];
    // Shared by the machine windows and the aggregate's panel. It takes the plain widget and the
    // six buttons, because the aggregate's panel is passed in the same way without being cast.
    const auto expectWhole = [](QWidget& window, const std::array<QPushButton*, 6>& range) {
        for (int i = 0; i < 6; ++i) {
            QPushButton* b = range[size_t(i)];
            ASSERT_NE(b, nullptr);
            // The width is fixed first; a button grown to fit its text would show the whole phrase
            // too.
            EXPECT_EQ(b->width(), 86);
            sight::ExpectWhole(b, qPrintable(b->text()));
        }
        EXPECT_EQ(range[2]->text(), QStringLiteral("b. zlecenie"));
        // The top bar is taken to be the visible buttons with a text whose y within their parent
        // is under 60; their place is then mapped to the window before it is compared with the
        // window's area.
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->isVisibleTo(&window) && b->y() < 60 && !b->text().isEmpty()) {
                const QRect in(b->mapTo(&window, QPoint(0, 0)), b->size());
                EXPECT_TRUE(window.rect().contains(in)) << b->text().toStdString();
            }
    };
    for (bool hd : {false, true}) {
        SCOPED_TRACE(hd ? "full HD" : "standard");
        THdLayout layout(hd);
        std::unique_ptr<TMPI_PanelBase> w = MachineWindow(hd);
        w->nrsv = 51;
        w->show();
        QApplication::processEvents();
        expectWhole(*w, w->rangeButtons);
        Close(*w);
    }
    TMPI_PanelAG ag;
    ag.nrsv = 52;
    ag.show();
    QApplication::processEvents();
    expectWhole(ag, ag.rangeButtons);
    Close(ag);
}

TEST_F(PanelWindows, ScreenshotsOfEveryPage) {
    Sv() = cfg_sv[51];
    for (bool hd : {false, true}) {
        THdLayout layout(hd);
        std::unique_ptr<TMPI_PanelBase> w = MachineWindow(hd);
        w->nrsv = 51;
        w->show();
        const QString cls = hd ? QStringLiteral("TMPI_PanelHD1") : QStringLiteral("TMPI_Panel1");
        for (int p = 0; p < TMPI_PanelBase::kPages; ++p) {
            // A page that did not open would save the previous page's picture under this page's
            // name, so the test stops instead.
            ASSERT_TRUE(ClickPage(*w, p)) << p;
            Screenshot(w.get(), cls + QStringLiteral("_page%1").arg(p));
        }
        Close(*w);
    }
    // The machine windows above change the polling while they are open and here no facade puts it
    // back. It is set to 0, so the check further down tells what the aggregate's panel itself
    // does.
    MESTCP_klient.get_one_sv = 0;
    TMPI_PanelAG ag;
    ag.nrsv = 52;
    ag.show();
    ag.Timer1Timer();
    Screenshot(&ag, QStringLiteral("TMPI_PanelAG"));
    EXPECT_EQ(MESTCP_klient.get_one_sv, 0) << "the aggregate panel leaves the link to the group";
    Close(ag);
}

// The full-HD state page shows the andon box whole (230 px high at y 125, its grey frame's
// bottom at y 354), and its OEE page the TEEP value in black on the white page.
TEST_F(PanelWindows, TheFullHdPagesShowTheAndonBoxWholeAndTheTeepInBlack) {
    Sv() = cfg_sv[51];
    THdLayout layout(true);
    std::unique_ptr<TMPI_PanelBase> w = ShownOnPage(true, TMPI_PanelBase::kState);
    QApplication::processEvents();
    const QImage state = w->Image_d_state->grab().toImage();
    // Rows count from 0, so row 354, the last one read below, needs a picture of at least 355
    // rows.
    ASSERT_GE(state.height(), 355) << "the state picture shown";
    const QColor frame(0x80, 0x80, 0x80);
    EXPECT_EQ(state.pixelColor(1140 + 105, 125), frame) << "the andon box's top";
    // 230 px from y 125 end at 125 + 229 = 354; x is taken 105 px in from the box's left edge at
    // 1140.
    EXPECT_EQ(state.pixelColor(1140 + 105, 125 + 229), frame) << "the andon box's bottom";

    ASSERT_TRUE(ClickPage(*w, TMPI_PanelBase::kOee));
    QApplication::processEvents();
    const QImage oee = w->Image_big_oee->grab().toImage();
    // "TEEP: " in 12 pt from x 865, the value's digits after it in 20 pt.
    int prefix = 0;
    {
        // The small picture is only there to give the canvas a painter; nothing is drawn on it.
        // Measuring with the program's own canvas keeps the start of the digits right when the
        // font is wider or narrower.
        QImage probe = TMesCanvas::NewImage(10, 10);
        QPainter p(&probe);
        TMesCanvas cv(p);
        prefix = cv.TextWidth(12, QStringLiteral("TEEP: "));
    }
    // Counts the dark pixels in a strip 30 px wide and 50 px high where the digits start. Grey
    // values under 96 count, so a value drawn in a light colour gives too few; the bounds of the
    // picture limit both loops.
    int dark = 0;
    for (int y = 515; y < 565 && y < oee.height(); ++y)
        for (int x = 865 + prefix; x < 865 + prefix + 30 && x < oee.width(); ++x)
            if (qGray(oee.pixel(x, y)) < 96)
                ++dark;
    EXPECT_GT(dark, 40) << "the value's first digits are drawn in black";
    Close(*w);
}

// The state page's 24 hourly bars of machine 51 stand with their cycle counts above and their
// hour labels under them, in both windows: each label's box (37 x 14 at y 111) and its hours
// are in the picture the page shows.
TEST_F(PanelWindows, TheStatePagesHourlyBarsShowTheirHourLabels) {
    Sv() = cfg_sv[51];
    {
        // The lock is held for this block alone, so it is free again before a window reads the
        // trend.
        const TSVTrendWriteLock lock(SVTrend_Lock());
        for (int n = 0; n < kTrendBars; ++n) {
            TTrendBar& b = SVTrend.bar(51, n);
            b = TTrendBar{};
            // The hours start at 7 and wrap after 23: slot 0 has 7, slot 16 has 23 and slot 17 has
            // 0.
            b.h = uint8_t((n + 7) % 24);
            // Eight slots to each value: 0 to 7 give 1, 8 to 15 give 2 and 16 to 23 give 3.
            b.z = uint8_t(n / 8 + 1);
            b.pecp = 60;
            b.pstrat = 20;
            b.count = uint16_t(100 + n);
        }
    }
    // The trend is global, so its bars are emptied at the end however the test ends; the guard
    // takes the write lock again for it.
    const auto clear = qScopeGuard([] {
        const TSVTrendWriteLock lock(SVTrend_Lock());
        for (int n = 0; n < kTrendBars; ++n)
            SVTrend.bar(51, n) = TTrendBar{};
    });
    for (bool hd : {false, true}) {
        SCOPED_TRACE(hd ? "TMPI_PanelHD1" : "TMPI_Panel1");
        THdLayout layout(hd);
        TRENDClient.reload_flag.fetch_add(1); // the trend client read a new trend
        std::unique_ptr<TMPI_PanelBase> w = ShownOnPage(hd, TMPI_PanelBase::kState);
        w->Timer1Timer();
        QApplication::processEvents();
        const QImage bars = w->Image_24->pixmap().toImage();
        // The label boxes take the rows 111 to 124, so a picture of fewer than 126 rows would cut
        // them at or just below the frame.
        ASSERT_GE(bars.height(), 126) << "the picture ends above the hour labels";
        EXPECT_GE(w->Image_24->height(), bars.height()) << "the page shows the picture whole";
        const QColor frame(0x80, 0x80, 0x80);
        for (int i = 0; i < kTrendBars; ++i) {
            // The slots are 46 px apart and the first label starts at 5, so slot 1 starts at 51
            // and slot 23 at 1063.
            const int x = 1 + 4 + 46 * i;
            // A label that does not fit into the picture's width ends the loop, so a narrower
            // picture has fewer labels checked.
            if (x + 37 > bars.width())
                break;
            // x + 18 is the middle of the 37 px box; its 14 rows from 111 end at 124, which the
            // next check reads.
            EXPECT_EQ(bars.pixelColor(x + 18, 111), frame) << "label box top, hour " << i;
            EXPECT_EQ(bars.pixelColor(x + 18, 124), frame) << "label box bottom, hour " << i;
            // Counts dark pixels strictly inside the box, rows 112 to 123 and 2 px in from the
            // sides, so that the frame cannot be taken for digits.
            int ink = 0;
            for (int y = 112; y < 124; ++y)
                for (int px = x + 2; px < x + 35; ++px)
                    if (qGray(bars.pixel(px, y)) < 96)
                        ++ink;
            EXPECT_GT(ink, 10) << "the hours of slot " << i;
        }
        Screenshot(w.get(), hd ? QStringLiteral("TMPI_PanelHD1_hours")
                               : QStringLiteral("TMPI_Panel1_hours"));
        Close(*w);
    }
}

// The standard panel's report buttons name what they open; the phrases' dangling "dla" (the
// machine is the panel's) is not drawn.
TEST_F(PanelWindows, TheStandardPanelsReportButtonsEndWithTheirLastWord) {
    std::unique_ptr<TMPI_PanelBase> w = ShownOnPage(false, TMPI_PanelBase::kState);
    auto& p = static_cast<TMPI_Panel1&>(*w);
    QApplication::processEvents();
    const std::pair<QPushButton*, QString> cases[] = {
        {p.XiButton16, QStringLiteral("Raporty i zestawienia")},
        {p.XiButton17, QStringLiteral("Raport zbiorczy")},
    };
    for (const auto& [b, caption] : cases) {
        SCOPED_TRACE(caption.toStdString());
        ASSERT_TRUE(b->isVisible());
        // Collected from what the button paints and not from its text property, which may hold
        // more than is drawn. Pieces drawn separately are joined with a blank before they are
        // compared.
        QStringList drawn;
        for (const wcheck::TDrawnText& t : wcheck::DrawnBy(wcheck::Drawing(*b), *b))
            drawn << t.text;
        EXPECT_EQ(drawn.join(u' '), caption);
    }
    Close(*w);
}

// The panels' lists as the facade opens them on the main database: each column's caption and
// width as shown.
TEST_F(PanelWindows, EveryPanelListShowsItsColumnsAtTheirWidths) {
    ASSERT_FALSE(DatabasePath().isEmpty());
    dbtest::Conn conn(DatabasePath());
    ASSERT_TRUE(conn.db.Connected());
    struct TRestore {
        TpFIBDatabase* db;
        ~TRestore() {
            // Puts back both things the test changes, the database and the machine's kind. It is
            // declared after conn, so it runs before the connection is destroyed.
            HBX.DB->BaseDataBase = db;
            cfg_sv[51].FC.tryb = 0;
        }
    } restore{HBX.DB->BaseDataBase};
    HBX.DB->BaseDataBase = &conn.db;
    const auto L = [](const char* caption) { return slangf(QString::fromUtf8(caption)); };
    struct TCase {
        const char* name;
        int kind; // the machine's kind the facade chooses the panel by
        // Reads the columns of the list from the open window; the rows of the table below pair it
        // with the columns expected.
        shown::TReadList read;
        std::vector<shown::Column> columns;
    };
    const TCase cases[] = {
        {"aggregate: on/off events",
         1,
         shown::Grid<TMPI_PanelAG>([](TMPI_PanelAG& w) { return w.DV->dbgrid; }),
         {{QStringLiteral("id"), 40}, {L("Czas^L21"), 128}, {L("Zdarzenie^L590"), 400}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        cfg_sv[51].FC.tryb = c.kind;
        // Filled while the window is open and compared after the facade's call has returned; read
        // stays false if no window was shown at all.
        std::vector<shown::Column> seen;
        bool read = false;
        OnPanel([&](QDialog* d) {
            read = c.read(d, seen);
            Screenshot(d, shots::ClassOf(*d) + QStringLiteral("_columns"));
        });
        MPI_Factory.sv_panel_info(51);
        ASSERT_TRUE(read) << "the panel was shown";
        EXPECT_EQ(seen, c.columns);
    }
}

TEST_F(PanelWindows, TheFullHdMenusShowTheImagesOfTheProgramsMenuList) {
    const TColouredMenuList list;
    // Every action available, so no button shows its image greyed.
    Model().Time_mp.ic_use = true;
    cfg_sv[51].cmms.use = true;
    const auto restoreSv = qScopeGuard([] { cfg_sv[51].cmms.use = false; });
    THdLayout layout(true);
    TMPI_PanelHD1 w;
    w.nrsv = 51;
    w.show();
    QApplication::processEvents();
    struct Case {
        const char* name;
        bool actions; // the action menu, else the page menu
        int button;
        // The image's index in the program's menu list, expected on the button of the same row.
        int image;
    } const cases[] = {
        {"Stan", false, 0, 13},           {"Cykl", false, 1, 9},    {"Zlecenie", false, 2, 20},
        {"Powiadomienia", false, 3, 15},  {"Status", false, 4, 21}, {"OEE", false, 5, 22},
        {"Zestawienie", false, 6, 23},    {"Inne", false, 7, 25},   {"machine card", true, 0, 26},
        {"monthly trend", true, 1, 19},   {"reports", true, 2, 27}, {"summary", true, 3, 28},
        {"cycle inspector", true, 4, 29}, {"CMMS", true, 5, 30},    {"order menu", true, 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Buttons are addressed by their place in the menu, so the numbering starts again at 0 for
        // the action menu.
        QPushButton* b = (c.actions ? w.WFMenu2 : w.WFMenu)->vbtn[size_t(c.button)];
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled());
        const QImage shot = b->grab().toImage();
        TColouredMenuList::ExpectOnly(shot, shot.rect(), c.image, 100); // the glyph on the button
    }
    // Every entry with its picture and its caption right of it, as in the other entries.
    EXPECT_EQ(menuimages::ExpectMenuEntries(*w.WFMenu, {13, 9, 20, 15, 21, 22, 23, 25}), 8);
    // The numbers are those of the cases above in button order, 7 for the action menu, and the
    // result is the number of entries found right.
    EXPECT_EQ(menuimages::ExpectMenuEntries(*w.WFMenu2, {26, 19, 27, 28, 29, 30, 4}), 7);
    Screenshot(&w, QStringLiteral("TMPI_PanelHD1_menus"));

    // The order menu's items show image 20 of the same list; with a running order of a
    // product and an order manager, no item is greyed.
    const TMesTaskRec task = SVDataCrr[51].Task;
    const int mode = Model().task.mode;
    const auto restoreTask = qScopeGuard([&] {
        SVDataCrr[51].Task = task;
        Model().task.mode = mode;
    });
    SVDataCrr[51].Task.id = 77;
    SVDataCrr[51].Task.product_id = 12;
    Model().task.mode = 2;
    const TShownMenus shown(*menu_);
    // Stays 0 if the menu is not shown, so the count of 5 also proves that the handler ran.
    int items = 0;
    // The handler has to be in place before the click, because the menu is opened by that click.
    userinput::OnMenuShown([&items](QMenu* m) {
        for (QAction* a : m->actions())
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        items =
            TColouredMenuList::ExpectMenuItems(m, 20, QStringLiteral("TMPI_PanelHD1_order_menu"));
    });
    userinput::ClickButton(w.WFMenu2->vbtn[6]);
    EXPECT_EQ(items, 5);
    EXPECT_EQ(menu_->menuImages, QStringList{QStringLiteral("ImageList_wfm")});
    Close(w);
}

TEST_F(PanelWindows, TheSmallTabControlsTakeTheFrameworksTabStyle) {
    // The style as the framework gives it to a control of the same colours, and the black
    // border of its sheet on the screen.
    const auto check = [](QWidget* window, const char* name) {
        SCOPED_TRACE(name);
        auto* tabs = window->findChild<QTabWidget*>(QLatin1String(name));
        ASSERT_NE(tabs, nullptr);
        // A bare tab control that is given the same palette before the framework styles it; equal
        // style sheets then mean that the panel's control went through the same styling.
        QTabWidget reference;
        reference.setPalette(tabs->palette());
        THBX_VCLWidgets::ADVTabStyl(&reference, 0, false);
        // Checked separately, since two empty sheets would be equal as well.
        EXPECT_FALSE(tabs->styleSheet().isEmpty());
        EXPECT_EQ(tabs->styleSheet(), reference.styleSheet());
        QApplication::processEvents();
        const QImage shot = tabs->grab().toImage();
        // The pixel at the left edge, half-way down; the mask drops the alpha byte, so opaque
        // black 0xFF000000 becomes 0.
        EXPECT_EQ(shot.pixel(0, shot.height() / 2) & 0xFFFFFF, 0u) << "the sheet's border";
    };
    for (bool hd : {false, true}) {
        SCOPED_TRACE(hd ? "full-HD" : "standard");
        THdLayout layout(hd);
        std::unique_ptr<TMPI_PanelBase> w = ShownOnPage(hd, 7);
        // The tab control has to be on the shown page, or the grab below would say nothing about
        // what the user sees.
        ASSERT_EQ(w->CurrentPage(), 7);
        check(w.get(), "AdvPageControl_others");
        Close(*w);
    }
    MESTCP_klient.get_one_sv = 0;
    TMPI_PanelAG ag;
    ag.nrsv = 52;
    ag.show();
    check(&ag, "AdvPageControl1");
    Close(ag);
}

// Runs the wait on a simulated clock, so its end is checked to the millisecond: page tiles and
// machine buttons do nothing before it and work again from then on.
TEST_F(PanelWindows, WhileTheCommentWaitRunsTheWindowsOwnButtonsAreIgnored) {
    plat::TSimClock clock(46000);
    plat::SetClock(&clock);
    {
        TMPI_Panel1 w;
        w.nrsv = 51;
        w.show();
        w.wait.Start(900);
        EXPECT_FALSE(ClickPage(w, TMPI_PanelBase::kStatus));
        userinput::ClickButton(w.XiButton8);
        EXPECT_EQ(w.nrsv, 51) << "no machine switch while waiting";
        // 899 of the 900 ms are over, so the wait still holds; the single millisecond added below
        // completes it.
        clock.AdvanceMs(899);
        EXPECT_FALSE(ClickPage(w, TMPI_PanelBase::kStatus));
        clock.AdvanceMs(1);
        EXPECT_TRUE(ClickPage(w, TMPI_PanelBase::kStatus));
        userinput::ClickButton(w.XiButton8);
        EXPECT_EQ(w.nrsv, 52);
        Close(w);
    }
    // The simulated clock is a local object, so it is taken out before it goes away; the window
    // that used it has already been destroyed.
    plat::SetClock(nullptr);
}

// The comment goes to the station, which writes it; once it had time to, the list is read
// again and the commented event, not the newest, is the current one with its comment shown.
TEST_F(PanelWindows, ACommentedEventIsReadAgainAndSelectedAfterTheWait) {
    ASSERT_FALSE(DatabasePath().isEmpty());
    dbtest::Conn conn(DatabasePath());
    ASSERT_TRUE(conn.db.Connected());
    ASSERT_TRUE(conn.Exec(QStringLiteral("delete from sv_ev where sv = 51")));
    // Comment 950 is inserted again further down and would collide with one left by an earlier
    // run.
    ASSERT_TRUE(conn.Exec(QStringLiteral("delete from sv_comments where id = 950")));
    const TDateTime now = plat::FromQDateTime(QDateTime::currentDateTime());
    // The times are in days, so (4 - k) / 24.0 puts 901 three hours back, 902 two and 903 one.
    for (int k = 1; k <= 3; ++k) // 903 is the newest
        ASSERT_TRUE(conn.Exec(QStringLiteral("insert into sv_ev (id, sv, mode, modeg, p, mark, "
                                             "ctime, id_cmt) values (?, 51, 10, 2, 1, 0, ?, 0)"),
                              {900 + k, FIB_ToTimestamp(now - (4 - k) / 24.0)}));
    struct TRestore {
        TpFIBDatabase* db;
        ~TRestore() { HBX.DB->BaseDataBase = db; }
    } restore{HBX.DB->BaseDataBase};
    HBX.DB->BaseDataBase = &conn.db;
    plat::TSimClock clock(46000);
    plat::SetClock(&clock);
    {
        TMPI_Panel1 w;
        w.nrsv = 51;
        w.show();
        QCoreApplication::processEvents();
        // The events page, which its tile opens, with the comment button.
        QTest::mouseClick(w.tileImages[TMPI_PanelBase::kEvents], Qt::LeftButton);
        ASSERT_EQ(w.CurrentPage(), TMPI_PanelBase::kEvents);
        ASSERT_TRUE(w.mes_ev);
        ASSERT_EQ(w.mes_ev->Count(), 3);
        // 902 is chosen because it is not the newest event: a list that simply selected its newest
        // entry after reading would end on 903 and fail.
        ASSERT_TRUE(w.mes_ev->FindId(902));
        int dialogs = 0;
        // The dialog is modal, so it is filled in and confirmed from its own event loop; the click
        // on the comment button returns after that.
        MPO_Factory.beforeModal = [&](QWidget* d) {
            ++dialogs;
            QTimer::singleShot(0, d, [&, d] {
                auto* c = dynamic_cast<TMPO_CommentComments*>(d);
                ASSERT_TRUE(c);
                EXPECT_EQ(c->ev_id, 902);
                c->Memo1->setPlainText(QStringLiteral("Sprawdzone"));
                userinput::ClickButton(c->XiButton1);
            });
        };
        userinput::ClickButton(w.XiButton_evcomment);
        MPO_Factory.beforeModal = nullptr;
        ASSERT_EQ(dialogs, 1);
        // One command has gone to the station, with the commented event's number as its first
        // parameter.
        ASSERT_EQ(sent_.size(), 1u);
        EXPECT_EQ(sent_[0].command, 60);
        EXPECT_EQ(sent_[0].p1, 902);
        // What the station does with the command.
        ASSERT_TRUE(conn.Exec(QStringLiteral("insert into sv_comments (id, sv, note) values "
                                             "(950, 51, 'Sprawdzone')")));
        ASSERT_TRUE(conn.Exec(QStringLiteral("update sv_ev set id_cmt = 950 where id = 902")));
        // The user meanwhile looks at the newest event; the list is not read yet.
        ASSERT_TRUE(w.mes_ev->FindId(903));
        clock.AdvanceMs(899);
        // The simulated clock stands still here; the 250 ms of real time let the window's timers
        // run and find the wait not yet over.
        QTest::qWait(250);
        EXPECT_EQ(w.mes_ev->GetId(), 903);
        EXPECT_TRUE(w.AdvMemo1->toPlainText().isEmpty());
        clock.AdvanceMs(1);
        QTest::qWait(250);
        EXPECT_EQ(w.mes_ev->Count(), 3);
        // The selection goes back to the commented event although 903 was chosen during the wait.
        EXPECT_EQ(w.mes_ev->GetId(), 902);
        EXPECT_EQ(w.AdvMemo1->toPlainText(), QStringLiteral("Sprawdzone"));
        Close(w);
    }
    plat::SetClock(nullptr);
}

// With the program's openers installed each entry of the facade opens its own window; without
// them (every other test) it records the call.
TEST_F(PanelWindows, EachEntryOpensItsWindowOnceTheOpenersAreInstalled) {
    struct Case {
        const char* window;
        std::function<void()> call;
    };
    // Machine 51 serves the entries that take a machine's number; the others get 0 or a group's
    // number.
    const int m = kHall[0].m;
    const Case cases[] = {
        {"TMPI_IC", [m] { MPI_Factory.InspektorCykli(m); }},
        {"TMPI_SVINFO", [m] { MPI_Factory.karta_svinfo(m); }},
        {"TMPI_Message", [] { MPI_Factory.komunikaty(0); }},
        {"TMPI_TrendHD_MC", [m] { MPI_Factory.Trend_MC(m); }},
        {"TMPI_TrendAG_MC", [m] { MPI_Factory.TrendAG_MC(m); }},
        {"TMPI_Trend_GR", [] { MPI_Factory.Trend_Gr(1); }},
        {"TMPI_Trend_kWh", [] { MPI_Factory.Trend_GRKWH(1); }},
    };
    // The full-HD layout holds for all the cases.
    THdLayout hd(true);
    MPI_Factory.InstallOpeners(MPI_WindowOpeners());
    // The log's length before the calls: with the openers installed no entry may add a record,
    // which the last check confirms.
    const size_t recorded = TMesFacadeLog::Instance().Calls().size();
    for (const Case& c : cases) {
        QStringList shown;
        // The entries block until their window is closed, so a repeating timer, which goes on
        // firing in the window's event loop, notes the active modal window and closes it. It
        // repeats because the window may not be up at the first tick and further ones may follow.
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&shown] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                shown << w->objectName();
                w->close();
            }
        });
        closer.start();
        c.call();
        closer.stop();
        // Guards the next line, as first() must not be called on an empty list.
        ASSERT_FALSE(shown.isEmpty()) << c.window;
        EXPECT_EQ(shown.first(), QString::fromLatin1(c.window));
    }
    EXPECT_EQ(TMesFacadeLog::Instance().Calls().size(), recorded);
}
