// The main window under the offscreen platform on the demo plant's configuration (no database,
// no station): its title bar, splash, views, menus, groups, status summary and station picture,
// and its picture in the build folder's screens/.

#include "client_menu_images.h"
#include "client_shell_env.h"
#include "combo_input.h"
#include "platform/inifile.h"
#include "screenshot.h"
#include "test_dialog.h"
#include "thbx_dialog_window.h"
#include "thbx_htmlabel.h"
#include "thbx_titlebar.h"
#include "thbx_usr.h"
#include "tmescanvas.h"
#include "tmessatacjainfo.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_ui.h"
#include "uHBX_D_SPLASH.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_ClientHD_Setup.h"
#include "uMES_FacadeLog.h"
#include "uMES_G_Art.h"
#include "uMES_G_Res.h"
#include "uMES_MSHD.h"
#include "uMES_MSHD_pp.h"
#include "uMES_MS_D_Empty.h"
#include "uMES_TCP_Error.h"
#include "uMES_TCP_klient.h"
#include "uMGUI.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSystemTrayIcon>
#include <QtWidgets/QTabWidget>
#include <gtest/gtest.h>

namespace {

// Counts the entries of vbtn that are set and skips the empty ones, so the result is the number of
// buttons really made and not the length of the array.
int MenuButtons(const TMesMenu* m) {
    int n = 0;
    for (const auto& b : m->vbtn)
        n += b ? 1 : 0;
    return n;
}

// Each test starts from default settings and an empty call log, because the tests write straight
// into the global configuration and machine data. A window made in a test body is a local there,
// so it is destroyed before TearDown resets those globals.
class MainWindowTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the link and destroyed after it.
    TAppFirst app_;
    TMESTCP_klient link;
    void SetUp() override {
        FreshMes(true);
        InstallMesArtwork(MES_G_Res);
        // The whole structure is replaced, since tests switch views off and set a start group on
        // this global.
        MES_Client_Setup = TMES_Client_Setup{};
        // The log is cleared so that Last() can't return a call logged by an earlier test.
        TMesFacadeLog::Instance().Clear();
    }
    void TearDown() override { MES_ResetGlobals(); }
    // Returns a window that is neither shown nor started; the test calls show() and StartUp()
    // itself. Both switches are cleared before that, so the start-up uses no database and opens no
    // link.
    std::unique_ptr<TMES_MSHD> Window() {
        auto w = std::make_unique<TMES_MSHD>(link);
        w->use_database = false;
        w->start_link = false;
        return w;
    }
};

} // namespace

TEST(MainWindowViews, OnlyTheViewsSwitchedOnArePagesInTheirOrder) {
    TMES_Client_Setup s;
    EXPECT_EQ(TMES_MSHD_pp::RegisteredViews(s), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Seven of the nine views go off; the two left must come back in the same order as in the full
    // list.
    s.v_lista = s.v_panele = s.v_reports = s.v_plan = s.v_svev = s.v_grupa = s.v_andon = false;
    EXPECT_EQ(TMES_MSHD_pp::RegisteredViews(s), (std::vector<int>{kViewBoard, kViewTrend}));
}

// With three entries the valid positions are 0 to 2. A stored 2 is kept, while 3 and -1 fall back
// to 0. When the start group is switched on, its number wins over the stored one: 1 is returned
// although 2 is stored.
TEST(MainWindowGroups, TheStartEntryIsAPositionOfTheList) {
    struct Case {
        const char* name;
        bool start;
        int startNr;
        int stored;
        int want;
    } const cases[] = {
        {"stored entry 2 of 3", false, 0, 2, 2},
        {"stored entry 3 of 3 is none", false, 0, 3, 0},
        {"start group entry 1", true, 1, 2, 1},
        {"negative", false, 0, -1, 0},
    };
    for (const Case& c : cases) {
        TMES_Client_Setup s;
        s.grupa_start = c.start;
        s.grupa_start_nr = c.startNr;
        EXPECT_EQ(TMES_MSHD_pp::StartGroupEntry(s, c.stored, 3), c.want) << c.name;
    }
}

TEST(MainWindowStation, ErrorsAndRecentStartsBlink) {
    // Times are counted in days, so .5 is half a day and the hours of a case are divided by 24:
    // two hours ago is now - 0.0833.
    const double now = 46000.5;
    // The error rows use a start 12 hours back, which by itself gives picture 0, so their 2 can
    // come from the error alone. With blink off, both the error and the recent start give 0.
    struct Case {
        const char* name;
        int error;
        double sinceHours;
        bool blink;
        int want;
    } const cases[] = {
        {"error, blink on", 4, 12, true, 2},  {"error, blink off", 4, 12, false, 0},
        {"started 2 h ago", 0, 2, true, 1},   {"started 2 h ago, off", 0, 2, false, 0},
        {"started 12 h ago", 0, 12, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMES_MSHD_pp::StationPicture(c.error, now - c.sinceHours / 24.0, now, c.blink),
                  c.want)
            << c.name;
}

TEST_F(MainWindowTest, TheStatusSummaryCountsTheGroupsMachines) {
    cfg_grupa[1] = TcfgGrupa{}; // these four members alone
    cfg_grupa[1].use = true;
    const int members[] = {5, 6, 7, 8};
    // Members are put in from slot 1 on; slot 0 is left alone.
    for (int k = 0; k < 4; ++k)
        cfg_grupa[1].lsv[size_t(k + 1)].id = members[k];
    cfg_grupa[1].lsv[5].id = 9999; // outside: never indexes anything
    SVGrupa.nr = 1;
    // The count takes in slot 5, so the entry with id 9999 lies within the counted members and has
    // to be rejected by its id.
    SVGrupa.count = 5;
    SVData[5].NrStatus = 0;
    SVData[6].NrStatus = 0;
    SVData[7].NrStatus = 6;
    SVA[7].State.Flags.lgreen = true;
    SVData[8].NrStatus = 3;
    SVA[8].State.andon_state = 2;
    SVA[8].State.Flags.lyellow = true;
    const auto c = TMES_MSHD_pp::StatusSummary();
    // Machines 5 and 6 have status 0, machine 7 has 6 and machine 8 has 3, which gives 2, 1 and 1
    // in those places. Places 7 and 8 are not counts of a status number here, as no member has
    // status 7 or 8.
    EXPECT_EQ(c[0], 2);
    EXPECT_EQ(c[6], 1);
    EXPECT_EQ(c[8], 2);
    EXPECT_EQ(c[7], 1);
    EXPECT_EQ(c[3], 1);
    // Machine 6 moved past an emptied slot: four members, still all counted.
    cfg_grupa[1].lsv[2].id = 0;
    cfg_grupa[1].lsv[7].id = 6;
    // The count is a number of members, not the last slot used. Stopping at slot 4 would find
    // machines 5, 7 and 8 but miss machine 6 in slot 7, and c[0] would drop from 2 to 1.
    SVGrupa.count = 4;
    EXPECT_EQ(TMES_MSHD_pp::StatusSummary(), c);
}

// The working cell ("working/with light") shows its whole count: its text ends before the
// cell's frame, in the documented size while it fits and smaller only when it would not.
TEST_F(MainWindowTest, TheWorkingCountFitsItsCell) {
    // fullSize tells whether the text is expected to fit in the normal font size; if not,
    // CellFontSize must return another one.
    struct Case {
        const char* name;
        int machines;
        const char* text;
        bool fullSize;
    } cases[] = {
        {"ten of ten", 10, "10/10", true},
        {"three digits", 128, "128/128", false},
    };
    const QColor background(100, 106, 113);
    // Position of the cell inside the status picture: it spans x from 140 to 220, and its text
    // starts 30 pixels in, at x = 170. These must follow the layout drawn by StatusPicture, or the
    // scan below looks at the wrong pixels.
    constexpr int kCellX = 140, kCellY = 40, kCellW = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfg_grupa[1].use = true;
        // Machine data stays from one round to the next. The larger case comes second and
        // overwrites the slots filled by the first.
        for (int k = 1; k <= c.machines; ++k) {
            cfg_grupa[1].lsv[size_t(k)].id = k;
            SVData[size_t(k)].NrStatus = 6;
            SVA[k].State.Flags.lgreen = true;
        }
        SVGrupa.nr = 1;
        SVGrupa.count = c.machines;
        const QString text = QString::fromLatin1(c.text);
        // Width left for the text: the cell's width less the 30 pixels before the text and the gap
        // kept before the frame.
        const int room = kCellW - 30 - TMES_MSHD::kCellTextGap;
        const int size = TMES_MSHD::CellFontSize(text, room);
        EXPECT_EQ(size == TMES_MSHD::kCellFontSize, c.fullSize);
        // The one-pixel image merely gives the painter something to work on. Nothing is drawn; the
        // text is measured in the chosen size as a check apart from CellFontSize.
        QImage probe = TMesCanvas::NewImage(1, 1);
        QPainter p(&probe);
        TMesCanvas cv(p);
        cv.N_Font(size, clWhite, false);
        EXPECT_LE(cv.TextWidth(text), room);
        p.end();

        auto w = Window();
        const QImage img = w->StatusPicture();
        // The text's columns: from the cell's text start to its frame, some ink, and none in
        // the gap just inside the frame's right edge.
        int inkRight = -1;
        // Scans columns 170 to 219 and rows 41 to 63, inside the frame. A pixel that differs from
        // the background counts as ink, and inkRight keeps the rightmost such column, or -1 if the
        // cell is blank.
        for (int x = kCellX + 30; x < kCellX + kCellW; ++x)
            for (int y = kCellY + 1; y < kCellY + 24; ++y)
                if (QColor(img.pixel(x, y)) != background)
                    inkRight = std::max(inkRight, x);
        // Without this check an empty cell would pass the next one, since -1 is also left of the
        // frame.
        EXPECT_GT(inkRight, kCellX + 30);
        // Ink may reach column 218 at most, so column 219, just inside the frame, stays free.
        EXPECT_LT(inkRight, kCellX + kCellW - 1) << "the count runs into the frame";
        // The frame at x = 220 must still be white, which also confirms that the scan ended where
        // the cell does.
        EXPECT_EQ(QColor(img.pixel(kCellX + kCellW, kCellY + 12)), QColor(Qt::white));
    }
}

TEST_F(MainWindowTest, TheSelectorMapsEachEntryToTheGroupItLists) {
    // All selectable groups go off first, so the list holds just the two switched on below.
    for (int g = 1; g <= kGroupSelectable; ++g)
        cfg_grupa[size_t(g)].use = false;
    cfg_grupa[1].use = true;
    cfg_grupa[1].nazwa = QStringLiteral("A");
    cfg_grupa[3].use = true;
    cfg_grupa[3].nazwa = QStringLiteral("C");
    SVGrupa.Init();
    // Entries count from 0 and skip unused groups, so an entry number is not a group number: entry
    // 0 is group 1 and entry 1 is group 3.
    EXPECT_EQ(MES_MSHD_pp.GroupEntries(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(MES_MSHD_pp.GroupOfEntry(1), 3);
    EXPECT_EQ(MES_MSHD_pp.GroupOfEntry(2), 1) << "an entry the list does not hold";
}

TEST_F(MainWindowTest, StartUpDocksEveryViewAndSelectsTheFirstGroup) {
    const menuimages::TColouredClientMenuList menuList; // each image one colour of its own
    auto w = Window();
    w->show();
    ASSERT_TRUE(w->StartUp());
    EXPECT_TRUE(w->Panel_menu_base->isEnabled());
    EXPECT_EQ(w->PGC->count(), kMshdViews);
    EXPECT_EQ(MenuButtons(MES_MSHD_pp.WFMenu), kMshdViews);
    EXPECT_EQ(MenuButtons(MES_MSHD_pp.WFMenu2), 6);
    // Each entry shows the picture it names, its caption right of it.
    QApplication::processEvents();
    // The numbers are the expected images in menu order. They do not simply rise with the
    // position: the sixth entry takes 16 and the seventh 15, so a picture worked out from the
    // position would fail here.
    EXPECT_EQ(
        menuimages::ExpectMenuEntries(*MES_MSHD_pp.WFMenu, {10, 11, 12, 13, 14, 16, 15, 17, 18}),
        kMshdViews);
    EXPECT_EQ(menuimages::ExpectMenuEntries(*MES_MSHD_pp.WFMenu2, {12, 19, 13, 20, 20, 4}), 6);
    QStringList groups;
    SVGrupa.GrupyToSL(groups, false);
    EXPECT_EQ(w->gCombobox->count(), groups.size());
    // With no group stored, the start-up selects entry 0, and the number shown in the window must
    // agree with it.
    EXPECT_EQ(SVGrupa.nr, MES_MSHD_pp.GroupOfEntry(0));
    EXPECT_EQ(w->Label4->text(), QString::number(SVGrupa.nr));
    // Every empty place got "start" and the active one "tabactive".
    auto* first = qobject_cast<QWidget*>(THBX_WF::FormOfSheet(w->PGC->widget(0)));
    // The cast gives null if some other form is docked on the first page. The placeholder keeps
    // the class name it stands for and the last command it received.
    auto* empty = dynamic_cast<TMES_MS_D_Empty*>(first);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->class_name, QStringLiteral("TMES_MS_D_SVLista"));
    // Just the latest command is kept, so finding "tabactive" here means it did not come before
    // "start".
    EXPECT_EQ(empty->last_command, QStringLiteral("tabactive"));
    // The view menu switches pages.
    userinput::ClickButton(MES_MSHD_pp.WFMenu->vbtn[3]);
    EXPECT_EQ(w->PGC->currentIndex(), 3);
    // The page shown and the index kept by MES_MSHD_pp must move together, as both are read
    // elsewhere in these tests.
    EXPECT_EQ(MES_MSHD_pp.page_index, 3);
    // A group change reaches every tab.
    ChooseComboItem(w->gCombobox, 1);
    // Page 3 is in front now while this placeholder sits on page 0, so the command also reaches
    // pages that are not showing.
    EXPECT_EQ(empty->last_command, QStringLiteral("grupa"));
    EXPECT_EQ(empty->last_n2, SVGrupa.nr);
    // The timer's handler is called directly, so the picture shows refreshed values without
    // waiting for a tick.
    w->Timer1Timer();
    QDir().mkpath(QStringLiteral(VINTU_SCREENS_DIR));
    EXPECT_TRUE(shots::Save(*w, QStringLiteral(VINTU_SCREENS_DIR), QStringLiteral("TMES_MSHD")));
}

TEST_F(MainWindowTest, AStoredPageBeyondTheViewsOpensTheFirst) {
    MES_Client_Setup.v_lista = MES_Client_Setup.v_panele = MES_Client_Setup.v_reports = false;
    MES_Client_Setup.v_plan = MES_Client_Setup.v_svev = MES_Client_Setup.v_grupa = false;
    MES_Client_Setup.v_andon = false;
    auto w = Window();
    // The pages are built without StartUp, but the window must exist first because they are docked
    // in its PGC. Page 5 would be valid with all nine views; with two, the positions are 0 and 1,
    // so it falls back to 0.
    MES_MSHD_pp.wf_init(MES_Client_Setup, 5);
    EXPECT_EQ(MES_MSHD_pp.page_index, 0);
    EXPECT_EQ(w->PGC->count(), 2);
    EXPECT_EQ(w->PGC->tabText(0), slang(639));
    EXPECT_EQ(w->PGC->tabText(1), slang(641));
}

TEST_F(MainWindowTest, MenuEntriesWithoutTheirWindowRecordTheCall) {
    // Group 2 makes the source of an argument visible: calls logged with 2 carry the current
    // group, while Trend_Gr(1) and TaskMenadzer(0) do not.
    SVGrupa.nr = 2;
    struct Case {
        int nr;
        const char* want;
    } const cases[] = {
        {0, "TMRP_Factory.hostGrua(2)"},     {1, "TMPI_Factory.Trend_Gr(1)"},
        {2, "TMES_ClientHD_MW(2)"},          {3, "TTaskFactory.TaskTable(2)"},
        {4, "TTaskFactory.TaskMenadzer(0)"},
    };
    for (const Case& c : cases) {
        MES_MSHD_pp.wfn2_action(c.nr);
        // Read after each action, as the log is not cleared in between; an action that logged
        // nothing would leave the previous call and fail.
        EXPECT_EQ(TMesFacadeLog::Instance().Last(), QString::fromLatin1(c.want));
    }
    MES_MSHD_pp.MenuAction(20);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(),
              QStringLiteral("TMPO_Factory.OperatorSeryjnie(0, 2)"));
    MES_MSHD_pp.MenuAction(40);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMPI_Factory.komunikaty(0)"));
    MES_MSHD_pp.MenuAction(110);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMES_Client_SI()"));
}

// Hiding must not destroy the window: the pointer taken after the first ShowError is used again
// after HideError and compared with the instance shown the second time.
TEST_F(MainWindowTest, TheLinkErrorWindowIsOneWindowShownAndHiddenAgain) {
    TMesTcpErrorWindow view;
    view.ShowError(QStringLiteral(" nieudane połączenia: 3"));
    TMES_TCP_Error* w = TMES_TCP_Error::Instance(false);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("TCP/IP ERROR"));
    EXPECT_EQ(w->HTMLabel2->HTML(), QStringLiteral(" nieudane połączenia: 3"));
    QDir().mkpath(QStringLiteral(VINTU_SCREENS_DIR));
    shots::Save(*w, QStringLiteral(VINTU_SCREENS_DIR), QStringLiteral("client_fhd_tcp_error"));
    view.HideError();
    EXPECT_FALSE(w->isVisible());
    view.ShowError(QString());
    EXPECT_EQ(TMES_TCP_Error::Instance(false), w) << "shown again, not made again";
    EXPECT_TRUE(w->isVisible());
    view.HideError();
}

TEST_F(MainWindowTest, TheStartGroupSettingFixesTheGroupForTheRun) {
    // The settings are written before the window is made and started, since StartUp is what
    // applies them.
    MES_Client_Setup.grupa_start = true;
    MES_Client_Setup.grupa_start_nr = 1;
    MES_Client_Setup.grupa_start_only = true;
    MES_Client_Setup.tcp_speed = 350;
    auto w = Window();
    ASSERT_TRUE(w->StartUp());
    // Entry 1 comes from the setting and not from a stored choice. The box is disabled as well, so
    // the user can't leave that group.
    EXPECT_EQ(w->gCombobox->currentIndex(), 1);
    EXPECT_EQ(SVGrupa.nr, MES_MSHD_pp.GroupOfEntry(1));
    EXPECT_FALSE(w->gCombobox->isEnabled());
    // The setting is passed on unchanged as the timer interval, in milliseconds.
    EXPECT_EQ(w->Timer_tcp->interval(), 350);
}

TEST_F(MainWindowTest, TheTitleBarIsTheToolkitsAndTheStatusBarNamesTheUser) {
    auto w = Window();
    ASSERT_NE(w->title_bar, nullptr);
    THBX_TitleBar& bar = *w->title_bar;
    EXPECT_EQ(w->Panel_title_bar->height(), THBX_TitleBar::kHeight);
    EXPECT_EQ(bar.ini_key, QStringLiteral("mes_ms"));
    EXPECT_EQ(bar.nr_help, 101);
    EXPECT_NE(bar.f_button_tray, nullptr);
    EXPECT_EQ(bar.f_button_menu, nullptr);
    EXPECT_NE(bar.f_button_maxi, nullptr);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    // Checked before StartUp, because the indicator is hidden once the start-up is done.
    EXPECT_FALSE(bar.f_label_sql->isHidden()) << "the SQL indicator shows during the start-up";
    w->show();
    ASSERT_TRUE(w->StartUp());
    EXPECT_TRUE(bar.f_label_sql->isHidden());
    HBX.USR->CU.zalogowany = true;
    // The name holds tags and an ampersand on purpose: as plain text it must appear character for
    // character, not in bold.
    HBX.USR->CU.user2 = QStringLiteral("<b>Nowak</b> & Co");
    // The status bar takes the user's name from HBX on the timer's tick, so the handler is called
    // after each change of the login state before the text is checked.
    w->Timer1Timer();
    EXPECT_EQ(bar.getCaption(), QStringLiteral("VINTU OEE MES Client   "));
    EXPECT_EQ(w->asb1[3]->text(), HBX.USR->CU.user2);
    EXPECT_EQ(w->asb1[3]->textFormat(), Qt::PlainText) << "a name from data is no markup";
    userinput::ClickShown(w->asb1[4]); // " X" logs the user out
    EXPECT_FALSE(HBX.USR->CU.zalogowany);
    w->Timer1Timer();
    EXPECT_EQ(w->asb1[3]->text(), QString());
    // The tray button hides the window; with no notification area (as here) it is minimised,
    // so it can always be brought back.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    userinput::ClickButton(bar.f_button_tray);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isMinimized());
}

TEST_F(MainWindowTest, TheSplashShowsTheLogoAndTheTrayIconBringsTheWindowBack) {
    // This test needs the real dialog, whose splash_memo is read below. HBX outlives the test, so
    // the test dialog is installed again at the end.
    HBX.InstallDialog(std::make_unique<THBX_DialogWindow>());
    auto w = Window();
    w->start_step_1();
    THBX_D_SPLASH* s = HBX_D_SPLASH_IfMade();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    // The sizes are compared, so the logo must be shown unscaled.
    EXPECT_EQ(s->Image1->pixmap().size(), MES_G_Res.Picture(QStringLiteral("Image_logo")).size());
    EXPECT_NE(HBX_TrayIcon(), nullptr);
    EXPECT_TRUE(HBX.D->splash_memo.last().endsWith(QStringLiteral("database connecting ...")));
    // Closing only hides the splash; the same object is used again below as the about box.
    s->close();
    // A window sent to the tray comes back on a double click on the icon.
    w->show();
    // Without a notification area (offscreen) a click on the tray button minimises instead, and
    // there is no icon to click: the bar's own tray action and the icon's report stand in.
    w->title_bar->Click(THBX_TitleBar::kTray);
    ASSERT_TRUE(w->isHidden());
    // A single click must leave the window hidden. The signals are emitted by hand, so the handler
    // runs without a real notification area.
    emit HBX_TrayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(w->isHidden());
    emit HBX_TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(w->isVisible());
    // The status bar's "INFO" shows the same window as the about box, a second click hides it.
    userinput::ClickShown(w->asb1[9]);
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->asInfo);
    userinput::ClickShown(w->asb1[9]);
    EXPECT_FALSE(s->isVisible());
    InstallTestDialog();
}

TEST_F(MainWindowTest, ClosingKeepsThePlacePageAndGroupForTheNextStart) {
    QTemporaryDir dir;
    // HBX.CFG owns the file object, and the reference taken next is valid until the reset at the
    // end of the test.
    HBX.CFG->A.AppLIniFile = std::make_unique<TIniFile>(dir.path() + QStringLiteral("/l.ini"));
    TIniFile& ini = *HBX.CFG->A.AppLIniFile;
    {
        auto w = Window();
        w->show();
        ASSERT_TRUE(w->StartUp());
        // The placement is stored as left, top, right and bottom, not as a size: 40 + 1600 gives
        // 1640 and 30 + 900 gives 930.
        w->setGeometry(40, 30, 1600, 900);
        userinput::ClickButton(MES_MSHD_pp.WFMenu->vbtn[2]);
        ChooseComboItem(w->gCombobox, 1);
        // FormClose is called directly, while the window still exists, to write the values checked
        // below; the block then destroys the window before the second one is made.
        w->FormClose();
    }
    EXPECT_EQ(ini.ReadString(QStringLiteral("mes_ms"), QStringLiteral("FormSize"), {}),
              QStringLiteral("40,30,1640,930"));
    // The default of -1 is no valid index, so a key that was never written can't pass for a stored
    // one.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("pgmain"), QStringLiteral("apindex"), -1), 2);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("pgmain"), QStringLiteral("ciindex"), -1), 1);
    auto again = Window();
    again->show();
    // AfterActive returns true when it has put the stored placement back, and false on the next
    // call, so a window moved later is not pulled back.
    EXPECT_TRUE(again->title_bar->AfterActive());
    EXPECT_EQ(again->geometry(), QRect(40, 30, 1600, 900));
    EXPECT_FALSE(again->title_bar->AfterActive()) << "the placement is restored once";
    ASSERT_TRUE(again->StartUp());
    EXPECT_EQ(again->PGC->currentIndex(), 2);
    EXPECT_EQ(again->gCombobox->currentIndex(), 1);
    // The window goes before the ini file, so it never outlives the file it works with.
    again.reset();
    HBX.CFG->A.AppLIniFile.reset();
}
