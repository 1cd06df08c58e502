// The standard client's main window under the offscreen platform on the demo plant's
// configuration: the start-up without database docks the pages and restores the page and the
// group, the start group setting, POP mode polling only its machine through a loopback
// station of the test's own (also after an information panel was opened and closed), the
// buttons and the status bar; a start-up without a database ends with no cover left; its
// pictures go into the build folder's screens/.

#include "std_env.h"

#include "combo_input.h"
#include "fake_station.h"
#include "platform/inifile.h"
#include "platform/tdatetime.h"
#include "thbx_titlebar.h"
#include "thbx_usr.h"
#include "tmessatacjainfo.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_G_Res.h"
#include "uMES_HBX.h"
#include "uMES_MS.h"
#include "uMES_MS_D_Empty.h"
#include "uMES_MS_D_POP.h"
#include "uMES_MS_Factory.h"
#include "uMES_MS_pp.h"
#include "uMES_TCP_klient.h"
#include "uMPI_Factory.h"
#include "user_input.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

namespace {

// Each test runs on local settings of its own, a file in its temporary folder, so a page or group
// stored by one test cannot reach the next. The page factory, the link and HBX live on between
// tests; whatever a test changes there has to be put back, here or at its end.
class StdWindowTest : public StdTest {
protected:
    QTemporaryDir dir;
    void SetUp() override {
        StdTest::SetUp();
        HBX.CFG->A.AppLIniFile = std::make_unique<TIniFile>(dir.path() + QStringLiteral("/l.ini"));
    }
    // Undoes what the POP test leaves in the shared objects, its page class and its machine number
    // (0 stands for no single machine), then drops the local settings. The base part goes last,
    // the reverse of SetUp.
    void TearDown() override {
        MES_MS_Factory.SetPopClass({});
        MESTCP_klient.get_one_sv = 0;
        HBX.CFG->A.AppLIniFile.reset();
        StdTest::TearDown();
    }
    // The two switches must be off before StartUp runs: without a database and with no connection
    // opened by the window. The caller owns the window; the link it works on is the program's
    // shared one.
    std::unique_ptr<TMES_MS> Window() {
        auto w = std::make_unique<TMES_MS>(MESTCP_klient);
        w->use_database = false;
        w->start_link = false;
        return w;
    }
    // A dialog facade of the test's own kind, installed behind HBX.D.
    template <class D> D* Install() {
        // The plain pointer is taken before the move, since HBX owns the object afterwards and own
        // is null. The fixture's dialog is pointed at the new object too, so later checks read the
        // log that is really being written.
        auto own = std::make_unique<D>();
        D* d = own.get();
        HBX.InstallDialog(std::move(own));
        dialog = d;
        return d;
    }
    // The cast holds because SetUp put a TIniFile there; the reference is good only until TearDown
    // resets it.
    TIniFile& Local() { return static_cast<TIniFile&>(*HBX.CFG->A.AppLIniFile); }
};

// The start log's lines, each with whether the cover was up when it was written.
struct TCoverDialog : TTestDialog {
    // The dialog belongs to HBX and outlives the test's window. A QPointer turns null when the
    // window is destroyed, so a late log line is recorded as not covered and touches no dead
    // object.
    QPointer<TMES_MS> w;
    std::vector<std::pair<QString, bool>> lines;
    // The base still gets each line. A line counts as covered only if the window is known, its
    // cover exists and the cover is visible at that moment, so the test must hand over w before
    // StartUp.
    void SplashMemo(const QString& txt) override {
        TTestDialog::SplashMemo(txt);
        lines.emplace_back(txt, w && w->cover && w->cover->isVisible());
    }
};

TEST_F(StdWindowTest, StartUpDocksThePagesAndSelectsTheFirstGroup) {
    auto* cd = Install<TCoverDialog>();
    auto w = Window();
    cd->w = w.get();
    // Shown before the start-up, because a child widget reports isVisible only while its window is
    // visible; otherwise each line would count as not covered.
    w->show();
    ASSERT_TRUE(w->StartUp());
    // With no lines at all the loop below would pass without checking anything.
    ASSERT_FALSE(cd->lines.empty());
    for (const auto& [line, covered] : cd->lines)
        EXPECT_TRUE(covered) << line.toStdString();
    EXPECT_EQ(cd->lines.back().first, QStringLiteral("connect with station ..."));
    EXPECT_EQ(w->PGC->count(), TMES_MS_Factory::kPages);
    EXPECT_EQ(w->PGC->tabText(2), slang(645)) << "the reports third";
    EXPECT_FALSE(w->PGC->tabBar()->isHidden());
    EXPECT_EQ(w->cover, nullptr) << "the cover is gone";
    // The null pointer alone would not show that the widget itself is gone, so the window's
    // children are searched as well.
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("cover")), nullptr);
    QStringList groups;
    SVGrupa.GrupyToSL(groups, false);
    EXPECT_EQ(w->gCombobox->count(), groups.size());
    // An entry is a row of the combo box, and GroupOfEntry turns it into the group's number; the
    // two need not be equal.
    EXPECT_EQ(SVGrupa.nr, MES_MS_pp.GroupOfEntry(0));
    auto* first = dynamic_cast<TMES_MS_D_Empty*>(THBX_WF::FormOfSheet(w->PGC->widget(0)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->last_command, QStringLiteral("start")) << "start after tabactive";
    EXPECT_TRUE(dialog->logged.last().contains(
        QStringLiteral("Skorzystaj z wersji HD programu klienckiego !")));
    // A group change reaches every page with the group.
    ChooseComboItem(w->gCombobox, 1);
    EXPECT_EQ(first->last_command, QStringLiteral("grupa"));
    EXPECT_EQ(first->last_n1, SVGrupa.nr);
    EXPECT_EQ(SVGrupa.nr, MES_MS_pp.GroupOfEntry(1));
    // The buttons of the second bar and the status bar.
    struct Case {
        QPushButton* b;
        QString want;
    } const cases[] = {
        {w->XiButton1, QStringLiteral("TMRP_Factory.hostGrua(%1)").arg(SVGrupa.nr)},
        {w->XiButton3, QStringLiteral("TMPI_Factory.Trend_Gr(1)")},
        {w->XiButton_msg, QStringLiteral("TMPI_Factory.komunikaty(0)")},
        {w->XiButton_fh, QStringLiteral("TMES_MS_FastHelp()")},
        {w->XiButton2, QStringLiteral("TMES_Client_SI()")},
    };
    // The text wanted for XiButton1 was built with the group number after the change to entry 1,
    // so the group must stay as it is until this loop ends.
    for (const Case& c : cases) {
        userinput::ClickButton(c.b);
        EXPECT_EQ(Last(), c.want);
    }
    // Another entry than before, so that the task table is seen to follow the current group and
    // not the one used above.
    ChooseComboItem(w->gCombobox, 2);
    userinput::ClickButton(w->XiButton4);
    EXPECT_EQ(Last(), QStringLiteral("TTaskFactory.TaskTable(%1)").arg(MES_MS_pp.GroupOfEntry(2)));
    ASSERT_NE(w->title_bar->f_button_menu, nullptr);
    userinput::ClickButton(w->title_bar->f_button_menu);
    EXPECT_EQ(Last(), QStringLiteral("TMES_MS_PopUp_Menu()"));
    HBX.USR->CU.zalogowany = true;
    HBX.USR->CU.user2 = QStringLiteral("<b>Nowak</b>");
    // The tick is called directly instead of waiting for the timer. The user name carries markup
    // on purpose: with plain text format the label shows the tags as typed, where automatic
    // detection would render them as bold.
    w->Timer1Timer();
    EXPECT_EQ(w->asb1[3]->text(), HBX.USR->CU.user2);
    EXPECT_EQ(w->asb1[3]->textFormat(), Qt::PlainText);
    EXPECT_EQ(w->title_bar->getCaption(), QStringLiteral("VINTU OEE MES Client   "));
    userinput::ClickShown(w->asb1[4]); // " X" logs the user out
    EXPECT_FALSE(HBX.USR->CU.zalogowany);
    w->EveryActivation();
    EXPECT_EQ(w->asb1[0]->text(), masterCFG.firma);
    Screen(w.get(), QStringLiteral("TMES_MS.png"));
}

// The timed messages with their times, in ticks of 500 ms.
struct THintDialog : TTestDialog {
    // Each text with its time in ticks: 10 ticks of 500 ms are the 5 s checked below.
    std::vector<std::pair<QString, int>> timed;
    void MSG_Show(const QString& html, int style, int atime) override {
        TTestDialog::MSG_Show(html, style, atime);
        timed.emplace_back(html, atime);
    }
};

TEST_F(StdWindowTest, TheStationPictureShowsEachStateAndTheSplashHasItsLogo) {
    auto* hd = Install<THintDialog>();
    auto w = Window();
    EXPECT_FALSE(MES_G_Res.Picture(QStringLiteral("Image_logo")).isNull()) << "the splash logo";
    w->show();
    ASSERT_TRUE(w->StartUp());
    ASSERT_FALSE(hd->timed.empty());
    EXPECT_EQ(hd->timed.back(),
              std::make_pair(QStringLiteral("Skorzystaj z wersji HD programu klienckiego !"), 10))
        << "5 s";
    // Times are counted in days, so 2.0 / 24 is two hours and 0.5 is twelve. The error case
    // started a whole day ago, longer than the case that wants picture 0, and still wants picture
    // 2: the error goes before the running time.
    const double now = plat::FromQDateTime(QDateTime::currentDateTime());
    const struct {
        const char* name;
        uint8_t error;
        double sstart;
        int picture;
    } cases[] = {
        {"an error", 1, now - 1, 2},
        {"started two hours ago", 0, now - 2.0 / 24, 1},
        {"running for twelve hours", 0, now - 0.5, 0},
    };
    QList<QImage> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MesStacjaInfo.errorCode = c.error;
        MesStacjaInfo.sstart = c.sstart;
        // The blink is put into a known phase before each tick, so the picture does not depend on
        // how many ticks went before.
        MES_MS_pp.tblink = 0;
        MES_MS_pp.fblink = true; // the lit phase of the blink
        w->Timer1Timer();
        const QImage want = MES_G_Res.Picture(QStringLiteral("Image_s%1").arg(c.picture));
        ASSERT_FALSE(want.isNull());
        const QImage got = w->Image_station->pixmap().toImage();
        // Both sides are brought to one format first, because QImage treats images of different
        // formats as unequal even when they look the same.
        EXPECT_EQ(got.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  want.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        // The comparison above would still pass if two resources held the same picture; this one
        // would not.
        EXPECT_FALSE(seen.contains(got)) << "a picture of its own";
        seen << got;
        if (c.picture == 1)
            Screen(w.get(), QStringLiteral("TMES_MS_station.png"));
    }
    MesStacjaInfo.errorCode = 0;
    MesStacjaInfo.sstart = 0;
}

TEST_F(StdWindowTest, TheStoredPageAndGroupComeBackWhenTheyStillExist) {
    struct Case {
        const char* name;
        // The first pair is what the settings file holds before the start, the second what the
        // window should select. A stored 40 lies beyond both lists and falls back to 0.
        int pg, nrgr;
        int wantPage, wantEntry;
    } const cases[] = {
        {"both in range", 3, 2, 3, 2},
        {"page beyond, group beyond", 40, 40, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Local().WriteInteger(QStringLiteral("pgmain"), QStringLiteral("pg"), c.pg);
        Local().WriteInteger(QStringLiteral("pgmain"), QStringLiteral("nrgr"), c.nrgr);
        auto w = Window();
        ASSERT_TRUE(w->StartUp());
        EXPECT_EQ(w->PGC->currentIndex(), c.wantPage);
        EXPECT_EQ(w->gCombobox->currentIndex(), c.wantEntry);
        w->show();
        userinput::ClickTab(w->PGC, w->PGC->widget(1));
        w->FormClose();
        // Closing stores the page clicked last, 1, and the combo box's entry, not the group's
        // number. In the second case this replaces the stored 40 by 0. The default of -1 tells a
        // missing key from a stored 0.
        EXPECT_EQ(Local().ReadInteger(QStringLiteral("pgmain"), QStringLiteral("pg"), -1), 1);
        EXPECT_EQ(Local().ReadInteger(QStringLiteral("pgmain"), QStringLiteral("nrgr"), -1),
                  c.wantEntry);
    }
}

TEST_F(StdWindowTest, TheStartGroupSettingFixesTheGroupForTheRun) {
    MES_Client_Setup.grupa_start = true;
    // The number is an entry of the combo box counted from 0, so 1 selects the second row.
    MES_Client_Setup.grupa_start_nr = 1;
    MES_Client_Setup.grupa_start_only = true;
    auto w = Window();
    ASSERT_TRUE(w->StartUp());
    EXPECT_EQ(w->gCombobox->currentIndex(), 1);
    EXPECT_EQ(SVGrupa.nr, MES_MS_pp.GroupOfEntry(1));
    EXPECT_FALSE(w->gCombobox->isEnabled());
}

// Runs the event loop for a while.
void Spin(int ms) {
    // Sockets and timers of this thread move only while events are processed. The short sleep
    // keeps the loop from spinning at full load when nothing is pending; the last round may run a
    // little past the deadline.
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

TEST_F(StdWindowTest, PopModePollsOnlyItsMachineAlsoAfterAnInformationPanel) {
    MES_Client_Setup.pop_mode = true;
    MES_Client_Setup.pop_sv = 3;
    // The settings read at start keep the test's: the settings file is not there.
    MES_MS_Factory.SetPopClass(THBX_FormClass::Of<TMES_MS_D_POP>("TMES_MS_D_POP"));
    FakeStation station;
    // The program's link, as the information panel's facade keeps its polling.
    TMESTCP_klient& link = MESTCP_klient;
    // The link outlives this test, so its two handlers are kept here and put back at the end;
    // meanwhile empty ones stand in, and replies set off nothing through them.
    const auto dataReload = link.DataReload;
    const auto crrReload = link.CrrReload;
    link.use_clock = false;
    link.DataReload = [](int) {};
    link.CrrReload = [](int) {};
    // A panel that leaves the link polling the group when it closes.
    struct ClearingPanels : IMPI_Panels {
        int opened = 0;
        void Machine(int, bool) override {
            ++opened;
            // Leaves the link as a closing panel might, with no single machine chosen, so that the
            // page has to restore its own.
            MESTCP_klient.get_one_sv = 0;
        }
        void Aggregate(int) override {}
        void OnOffReport(int) override {}
    };
    // Shared, so that the test can still read the count of openings while the factory holds the
    // panels.
    auto panels = std::make_shared<ClearingPanels>();
    MPI_Factory.InstallPanels(panels);
    auto w = std::make_unique<TMES_MS>(link);
    w->use_database = false;
    w->start_link = false;
    w->resize(1300, 1000);
    w->show();
    ASSERT_TRUE(w->StartUp());
    EXPECT_EQ(w->PGC->count(), 1);
    EXPECT_TRUE(w->PGC->tabBar()->isHidden());
    EXPECT_TRUE(w->gCombobox->isHidden());
    EXPECT_TRUE(w->XiButton1->isHidden());
    EXPECT_TRUE(w->XiButton3->isHidden());
    EXPECT_TRUE(w->XiButton4->isHidden());
    EXPECT_EQ(SVGrupa.nr, 1) << "group 6 is not in use";
    EXPECT_TRUE(HBX.D->dialog_touch);
    EXPECT_TRUE(HBX.USR->Cfg.lcd);
    EXPECT_EQ(link.get_one_sv, 3);
    for (const QString& l : dialog->logged)
        EXPECT_FALSE(l.contains(QStringLiteral("Skorzystaj"))) << "no hint in POP mode";
    auto* pop = dynamic_cast<TMES_MS_D_POP*>(THBX_WF::FormOfSheet(w->PGC->widget(0)));
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->nrsv, 3);
    EXPECT_TRUE(pop->online);

    link.StartPorts(QStringLiteral("127.0.0.1"), station.data.Port(), station.command.Port(),
                    station.sinfo.Port(), 5);
    // One round ticks the page, then the window's polling, then gives the request and its reply 30
    // ms to travel; 15 rounds take about half a second.
    auto poll = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            pop->Timer1Timer();
            w->Timer_tcpTimer();
            Spin(30);
        }
    };
    poll(15);
    // Opened from the page and from elsewhere (whoever restores what it found).
    userinput::ClickButton(pop->XiButton3);
    // The panel set this to 0, so 3 here means that the machine was put back without waiting for
    // the next poll round.
    EXPECT_EQ(link.get_one_sv, 3);
    // This time the value is cleared with no panel involved, so only the ticks in the rounds below
    // can bring the 3 back, and they must do so before the next request goes out.
    link.get_one_sv = 0;
    poll(15);
    EXPECT_EQ(panels->opened, 1);
    // The list holds the requests from both runs of polling; if it were empty, the loop would
    // prove nothing.
    ASSERT_FALSE(station.gets.empty());
    for (const TMesTcpGetSV& g : station.gets)
        EXPECT_EQ(g.sv, 3);
    w->Timer1Timer();
    Screen(w.get(), QStringLiteral("TMES_MS_POP.png"));
    // The window goes first, while the panels and handlers it ran with are still in place.
    w.reset();
    MPI_Factory.InstallPanels(nullptr);
    link.DataReload = dataReload;
    link.CrrReload = crrReload;
}

TEST_F(StdWindowTest, WithoutADatabaseTheStartUpEndsAndLeavesNoCover) {
    HBX_SetProgramPlace(dir.path(), QStringLiteral("Vintu_OEE_MES_Client"));
    // Built by hand and not by Window(), which would switch the database off; here the start-up
    // has to try it, with the program's place moved to the test's temporary folder.
    auto w = std::make_unique<TMES_MS>(MESTCP_klient);
    w->start_link = false;
    EXPECT_FALSE(w->StartUp());
    EXPECT_EQ(w->cover, nullptr);
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("cover")), nullptr);
    ASSERT_FALSE(HBX.D->splash_memo.isEmpty());
    // The last line of the start log names the step that was under way when the start-up gave up.
    EXPECT_TRUE(HBX.D->splash_memo.last().endsWith(QStringLiteral("database connecting ...")));
    EXPECT_EQ(w->PGC->count(), 0) << "nothing after the failed step";
}

} // namespace
