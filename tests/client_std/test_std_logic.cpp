// The standard client's window logic and page factory as tables: the page restored at start,
// the POP group and machine, the status texts, the blink and the station picture, every menu
// tag to its facade, the close's writes, and the factory's tabs for all, some and no pages and
// for POP mode with the broadcasts counted per page.

#include "std_env.h"

#include "platform/inifile.h"
#include "thbx_usr.h"
#include "tmessatacjainfo.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_MS_D_Empty.h"
#include "uMES_MS_Factory.h"
#include "uMES_MS_pp.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

namespace {

// PageToRestore takes the stored index when it lies inside the list and that tab is visible;
// otherwise it gives 0. With three pages the last valid index is 2, so a stored 3 gives 0. An
// empty list gives 0 as well.
TEST(StdLogic, ThePageRestoredIsTheStoredOneWhenItsTabIsThere) {
    struct Case {
        const char* name;
        int stored;
        std::vector<bool> visible;
        int want;
    } const cases[] = {
        {"in range", 2, {true, true, true}, 2},
        {"beyond the pages", 3, {true, true, true}, 0},
        {"hidden tab", 1, {true, false, true}, 0},
        {"negative", -1, {true}, 0},
        {"no pages", 0, {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMES_MS_pp::PageToRestore(c.stored, c.visible), c.want) << c.name;
}

class StdLogicTest : public StdTest {};

// PopGroup looks at the use flag of group 6 and falls back to 1. PopMachine passes numbers from 1
// up to masterCFG.max_sv and turns the rest into 0: with the limit at 42, 42 stays 42 and 43
// becomes 0.
TEST_F(StdLogicTest, PopModeTakesGroupSixOrTheFirstAndAMachineInRange) {
    EXPECT_FALSE(cfg_grupa[6].use);
    EXPECT_EQ(TMES_MS_pp::PopGroup(), 1);
    cfg_grupa[6].use = true;
    EXPECT_EQ(TMES_MS_pp::PopGroup(), 6);
    masterCFG.max_sv = 42;
    struct Case {
        int psv;
        int want;
    } const cases[] = {{1, 1}, {42, 42}, {43, 0}, {0, 0}, {-3, 0}, {600, 0}};
    for (const Case& c : cases) {
        TMES_Client_Setup s;
        s.pop_sv = c.psv;
        EXPECT_EQ(TMES_MS_pp::PopMachine(s), c.want) << c.psv;
    }
}

TEST_F(StdLogicTest, TheStatusTickBlinksTheStationPictureAndTheAndonOnceASecond) {
    TMES_MS_pp pp;
    // Times are day numbers with the time of day as the fraction, so hours are divided by 24: 12
    // hours before 46000.5 is 46000.0.
    const double now = 46000.5;
    MesStacjaInfo.shift = 1;
    MesStacjaInfo.andon_count = 0;
    MesStacjaInfo.errorCode = 0;
    MesStacjaInfo.sstart = now - 2.0 / 24; // started two hours ago
    struct Case {
        const char* name;
        int error;
        double sinceHours;
        int andon;
        int wantOn; // the picture in the blink phase
        bool andonOn;
    } const cases[] = {
        {"recent start", 0, 2, 0, 1, false},
        {"error", 3, 2, 0, 2, false},
        {"old start, andon", 0, 12, 4, 0, true},
    };
    // One pp runs through all the cases, so a case begins at whatever blink phase the last one
    // left. Ten ticks make a whole cycle, which is why the count of five holds from any starting
    // point.
    for (const Case& c : cases) {
        MesStacjaInfo.errorCode = uint8_t(c.error);
        MesStacjaInfo.sstart = now - c.sinceHours / 24;
        MesStacjaInfo.andon_count = uint16_t(c.andon);
        int blinkOn = 0;
        for (int i = 0; i < 10; ++i) {
            const TMsStatusTexts t = pp.StatusTick(now);
            EXPECT_EQ(t.shift, QStringLiteral("SH: 1"));
            EXPECT_EQ(t.title, QStringLiteral("VINTU OEE MES Client   "));
            EXPECT_EQ(t.andon_text, c.andon ? QString::number(c.andon) : QString());
            // In the dark phase the picture is 0. In the lit phase an error gives 2 even though
            // that case also started two hours ago, so the error goes before the recent start; a
            // start 12 hours back gives 0.
            EXPECT_EQ(t.station, pp.fblink ? c.wantOn : 0) << c.name;
            EXPECT_EQ(t.andon_visible, pp.fblink && c.andonOn) << c.name;
            blinkOn += pp.fblink ? 1 : 0;
        }
        // Five ticks in one phase, five in the other.
        EXPECT_EQ(blinkOn, 5) << c.name;
    }
}

TEST_F(StdLogicTest, EveryMenuTagOpensItsWindow) {
    TMES_MS_pp pp;
    struct Case {
        int tag;
        const char* want;
    } const cases[] = {
        {2, "TToolFactory.kartoteka_ex()"},      {3, "TToolFactory.kartoteka()"},
        {4, "TTaskFactory.kartoteka()"},         {5, "TMPO_Factory.OperatorSeryjnie(0, 3)"},
        {8, "TTaskFactory.TaskMenadzer(0)"},     {20, "TToolFactory.Grupy_ex(0)"},
        {22, "TTaskFactory.market_kartoteka()"}, {23, "TTaskFactory.pliki_kartoteka()"},
        {26, "TMPI_Factory.komunikaty(1)"},
    };
    for (const Case& c : cases) {
        // Clearing first keeps an entry from the previous tag from passing as this one's. The 3
        // passed to MenuTag shows up in the log for tag 5, as OperatorSeryjnie(0, 3).
        TMesFacadeLog::Instance().Clear();
        pp.MenuTag(c.tag, 3);
        EXPECT_EQ(Last(), QString::fromLatin1(c.want)) << c.tag;
    }
    TMesFacadeLog::Instance().Clear();
    pp.MenuTag(0, 3);
    pp.MenuTag(7, 3);
    EXPECT_TRUE(TMesFacadeLog::Instance().Calls().empty()) << "closed menu, unknown tag";
}

TEST_F(StdLogicTest, TheMachineSettingsTagLogsTheUserOutOnEveryPath) {
    TMES_MS_pp pp;
    ASSERT_NE(HBX.USR, nullptr);
    HBX.USR->CU.zalogowany = true;
    HBX.USR->CU.id = 7;
    dialog->answers = {QStringLiteral("wrong")};
    pp.MenuTag(30, 1);
    EXPECT_FALSE(HBX.USR->CU.zalogowany);
    EXPECT_NE(Last(), QStringLiteral("TMPO_SV_Set()")) << "no settings without a login";
}

TEST(StdSettings, TheTimedLoginLastsTenSecondsUnlessSet) {
    QTemporaryDir dir;
    TIniFile ini(dir.path() + QStringLiteral("/s.ini"));
    TMES_Client_Setup s;
    THBX_USR_SET usr;
    // With no utimer key in the file GetData takes the default passed in, and it writes the result
    // both to the setup and to the THBX_USR_SET behind the pointer. Once the key holds 45 the
    // default is ignored.
    s.GetData(ini, &usr, TMES_Client_Setup::kUserTimeStd);
    EXPECT_EQ(s.user_time, 10);
    EXPECT_EQ(usr.log_time, 10);
    ini.WriteInteger(QStringLiteral("cls"), QStringLiteral("utimer"), 45);
    s.GetData(ini, &usr, TMES_Client_Setup::kUserTimeStd);
    EXPECT_EQ(s.user_time, 45);
}

TEST_F(StdLogicTest, TheCloseWritesThePageAndTheGroupEntry) {
    QTemporaryDir dir;
    TIniFile ini(dir.path() + QStringLiteral("/l.ini"));
    TMES_MS_pp::SaveClose(&ini, 3, 2);
    TIniFile again(dir.path() + QStringLiteral("/l.ini"));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("pgmain"), QStringLiteral("pg"), -1), 3);
    EXPECT_EQ(again.ReadInteger(QStringLiteral("pgmain"), QStringLiteral("nrgr"), -1), 2);
    // A folder that cannot be written is ignored.
    TIniFile nowhere(dir.path() + QStringLiteral("/missing/folder/l.ini"));
    TMES_MS_pp::SaveClose(&nowhere, 1, 1);
    // A null ini must be accepted too. Neither call is followed by a check, as returning normally
    // is the whole result.
    TMES_MS_pp::SaveClose(nullptr, 1, 1);
}

// The factory's pages on a page control of the test's own.
class StdFactoryTest : public StdTest {
protected:
    // Declared before f, so that it is destroyed after it: f keeps a plain pointer to this control
    // in PGC.
    QTabWidget pgc;
    TMES_MS_Factory f;
    void SetUp() override {
        StdTest::SetUp();
        f.PGC = &pgc;
    }
    void TearDown() override {
        // The factory is closed before the globals are reset, because the base TearDown calls
        // MES_ResetGlobals.
        f.Close();
        StdTest::TearDown();
    }
    QStringList Tabs() const {
        QStringList out;
        for (int i = 0; i < pgc.count(); ++i)
            out << pgc.tabText(i);
        return out;
    }
    TMES_MS_D_Empty* Page(int i) const {
        return dynamic_cast<TMES_MS_D_Empty*>(THBX_WF::FormOfSheet(pgc.widget(i)));
    }
};

TEST_F(StdFactoryTest, TheTabsFollowTheSwitchesInDockOrder) {
    struct Case {
        const char* name;
        std::vector<int> on;
        QList<int> phrases;
    } const cases[] = {
        {"all",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {637, 638, 645, 639, 640, 641, 502, 642, 643, 644}},
        {"reports only", {10}, {645}},
        {"board and andon", {3, 8}, {639, 643}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        TMES_Client_Setup s;
        // setting is a pointer to a member of TMES_Client_Setup, so the page table itself drives
        // the switches. Slot numbers are not the tab order: slot 10 is phrase 645, and with all
        // pages on it stands third.
        for (const TMsPageDef& p : TMES_MS_Factory::Pages())
            s.*p.setting = std::find(c.on.begin(), c.on.end(), p.slot) != c.on.end();
        s.v_system = false;
        TMES_MS_Factory g;
        QTabWidget tabs;
        g.PGC = &tabs;
        g.Init(s);
        QStringList want;
        for (int ph : c.phrases)
            want << slang(ph);
        QStringList got;
        for (int i = 0; i < tabs.count(); ++i)
            got << tabs.tabText(i);
        EXPECT_EQ(got, want) << c.name;
        // tabs is declared after g and is destroyed first, so g has to be closed while the control
        // it points to still exists.
        g.Close();
    }
}

TEST_F(StdFactoryTest, TheBroadcastsReachEveryPageOnce) {
    TMES_Client_Setup s;
    s.v_board = s.v_plan = s.v_market = false;
    f.Init(s);
    ASSERT_EQ(pgc.count(), 7);
    // Init may already have sent commands to the pages, so the test compares against the counts
    // taken here: start and changeGroup together must add exactly 2.
    std::vector<int> before;
    for (int i = 0; i < pgc.count(); ++i)
        before.push_back(Page(i)->command_count);
    f.start();
    f.changeGroup(2);
    for (int i = 0; i < pgc.count(); ++i) {
        TMES_MS_D_Empty* p = Page(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->command_count - before[size_t(i)], 2) << p->class_name.toStdString();
        EXPECT_EQ(p->last_command, QStringLiteral("grupa"));
        EXPECT_EQ(p->last_n1, 2);
    }
    f.Init_end();
    EXPECT_EQ(Page(pgc.currentIndex())->last_command, QStringLiteral("tabactive"));
}

TEST_F(StdFactoryTest, NoPageLeavesTheBroadcastsWithoutAReceiver) {
    TMES_Client_Setup s;
    for (const TMsPageDef& p : TMES_MS_Factory::Pages())
        s.*p.setting = false;
    f.Init(s);
    EXPECT_EQ(pgc.count(), 0);
    f.start();
    f.changeGroup(1);
    f.Init_end();
    EXPECT_EQ(f.WF->CommandNr(1, QStringLiteral("start"), 0, 0), -1);
}

TEST_F(StdFactoryTest, PopModeHasItsOnePageWithoutATab) {
    TMES_Client_Setup s;
    s.pop_mode = true; // every page switch stays on
    f.Init(s);
    ASSERT_EQ(pgc.count(), 1);
    EXPECT_EQ(pgc.tabText(0), QStringLiteral("POP"));
    // The control is not shown in this test, so isVisible would be false in any case; isHidden
    // tells that the bar was hidden explicitly.
    EXPECT_TRUE(pgc.tabBar()->isHidden());
    EXPECT_EQ(Page(0)->class_name, QStringLiteral("TMES_MS_D_POP"));
    EXPECT_TRUE(f.WF->L[TMES_MS_Factory::kPopSlot].use);
    // pop_mode overrides the page switches: although they are on, slots 2 up to kPages must stay
    // unused.
    for (int slot = 2; slot <= TMES_MS_Factory::kPages; ++slot)
        EXPECT_FALSE(f.WF->L[size_t(slot)].use) << slot;
}

} // namespace
