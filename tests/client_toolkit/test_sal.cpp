// The machine drawings and the large panels for machines set up in the live model: tower
// logic, hourly bars, gauges, status times, icon rows, alarm icons and panels at the pixels
// their layouts give. The last tests write the panels and a sheet of machine drawings in four
// states into the build folder's screens/ for a look.

#include "screenshot.h"
#include "toolkit_test_app.h"
#include "uMES_ClientData.h"
#include "uMES_G.h"
#include "uMES_SAL.h"

#include "platform/clock.h"
#include "tmestool.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uMES_BASE.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace {

constexpr TColor kRed = MesRGB(255, 0, 0);
constexpr TColor kGrey = MesRGB(128, 128, 128);
constexpr TDateTime kNow = 46000.5; // a fixed midday
// TDateTime counts days, so this is one second as a fraction of a day. Sample times are set back
// from kNow with it: 754 * kSec puts a status change 12 min 34 s before midday.
constexpr double kSec = 1.0 / 86400.0;

// Each value picks a case in SetMachine's switch. MicroStop keeps the status number of Work and
// differs in its colours, name and lamp flag.
enum class MState { Work, MicroStop, FailureAndon, NoData };

// Puts machine nrsv in one of the sample states, with figures for every drawing.
void SetMachine(int nrsv, MState s) {
    TSVARRAYClass& a = SVA[nrsv];
    TSVStateClass& st = a.State;
    // State, SVData and SVDataCrr start from defaults because the arrays are global and the tests
    // reuse machine 1. Anything a test wants different must be set after SetMachine, or it is
    // wiped here.
    st = TSVStateClass{};
    SVData[size_t(nrsv)] = TSVData{};
    SVDataCrr[size_t(nrsv)] = TSVDataCrr{};
    // Ties the machine to cfg_model[1], the model that the fixture resets and marks as used. Tests
    // switch model options there, not on the machine.
    cfg_sv[size_t(nrsv)].model = 1;
    const TStatusClassTool& cls = MesToolRef().Status;
    // Takes the status number and the colour class apart, since they can differ: a micro-stop is
    // number 6 with the colours of class 7. The number goes into both State and SVData, because
    // LampState follows the first and DrawNoPowerIco the second.
    auto status = [&](int nr, int cl, const QString& name) {
        st.Status.nr = uint8_t(nr);
        st.Status.nazwa = name;
        st.Status.Color = cls.getColor(cl);
        st.Status.bgColor = cls.getBGColor(cl);
        SVData[size_t(nrsv)].NrStatus = uint8_t(nr);
    };
    st.Status.TimeChange = kNow - 754 * kSec;
    st.SecFromLastStr = QStringLiteral("00:00:42");
    st.secFromBeginWorkStr = QStringLiteral("02:14:10");
    st.cykl.performance = 118;
    st.cykl.opt_performance = 120;
    a.Task.use = true;
    a.Task.target = 1200;
    a.Task.produkt = 780;
    a.Task.produktPr = 65;
    a.Task.changeStr = QStringLiteral("2026-12-16 06:00");
    a.Task.prognozaStr = QStringLiteral("2026-12-16 14:20");
    // The same figures go into each range, so a drawing shows the same numbers whichever range it
    // is asked for.
    for (int r = 0; r < kRanges; ++r) {
        TMesOEE& o = a.OEE[size_t(r)];
        o.COP.Procent = 96;
        o.D.Procent = 82;
        o.W.Procent = 91;
        o.J.Procent = 98;
        o.OEE.AsSingle = 73.1f;
        o.OEE.color = MesRGB(0, 128, 0);
        o.OEE.color2 = MesRGB(0, 128, 0);
        auto& pr = a.CT[size_t(r)].ST.procent;
        // The array is cleared first, then six classes get shares that add up to 100: 8 + 6 + 4 +
        // 5 + 70 + 7.
        pr = {};
        pr[0] = 8;
        pr[2] = 6;
        pr[3] = 4;
        pr[5] = 5;
        pr[6] = 70;
        pr[7] = 7;
    }
    // Runs after the common figures are in, so a case only changes what sets its state apart, and
    // NoData can take figures away again.
    switch (s) {
    case MState::Work:
        status(6, 6, QStringLiteral("Praca"));
        st.Flags.lgreen = true;
        break;
    case MState::MicroStop:
        status(6, 7, QStringLiteral("Mikropostój"));
        st.Flags.lyellow = true;
        break;
    case MState::FailureAndon:
        status(5, 5, QStringLiteral("Awaria"));
        st.Status.nazwaR = QStringLiteral("Awaria hydrauliki");
        // 4000 s is over an hour, which puts this state past the 3600 s limit that
        // StatusTimeFrameAfterAnHour checks.
        st.Status.TimeChange = kNow - 4000 * kSec;
        st.Flags.lred = true;
        st.andon_state = 2;
        st.andonStr = QStringLiteral("Wezwanie: mechanik");
        st.andonChangeStr = QStringLiteral("2026-12-16 11:26");
        // 2000 s is 33 min 20 s, as in the text below, and midday less that gives the 11:26 above.
        // It is over 1800 s, so the call counts as old and gets its red frame.
        st.andonChangeSec = 2000;
        st.andonChangeSecStr = QStringLiteral("00:33:20");
        st.andonUser = QStringLiteral("Jan Kowalski");
        SVData[size_t(nrsv)].Andon_status = 2;
        a.User.urID = 7;
        // Ten minutes, well under the half hour after which the repair icon shows in the system
        // icon bar.
        a.User.urChange = kNow - 600 * kSec;
        break;
    case MState::NoData:
        status(0, 0, QString());
        // Must follow status(), which has just written the background colour of class 0.
        st.Status.bgColor = clWhite;
        for (int r = 0; r < kRanges; ++r) {
            a.OEE[size_t(r)] = TMesOEE{};
            a.CT[size_t(r)].ST.procent = {};
        }
        a.Task = TSVTaskClass{};
        break;
    }
}

// Fills the hourly bars of one machine with a repeatable pattern computed from the bar index, or
// leaves them at their defaults when noData is set.
void SetTrend(int nrsv, bool noData) {
    // Held until the function returns, so the bars are written as one step for whoever takes the
    // lock to read them.
    const TSVTrendWriteLock lock(SVTrend_Lock());
    for (int n = 0; n < kTrendBars; ++n) {
        TTrendBar& b = SVTrend.bar(nrsv, n);
        b = TTrendBar{};
        if (noData)
            continue;
        b.h = uint8_t((n + 0) % 24);
        // Shift by hour: bars 0 to 5 get 3, 6 to 13 get 1, 14 to 21 get 2, and 22 onwards 3 again,
        // so the night shift spans midnight.
        b.z = uint8_t(n < 6 ? 3 : n < 14 ? 1 : n < 22 ? 2 : 3);
        // The share runs from 40 to 84. With the three below, the sum for indices 0 to 23 peaks at
        // 95 (bar 19: 83 + 9 + 3 + 0), so these columns don't overflow. Bar 1 gives 47, which
        // GroupTableAveragesMachines relies on.
        b.pecp = uint8_t(40 + (n * 7) % 45);
        b.pstrat = uint8_t((n * 3) % 12);
        b.ppp = uint8_t(n % 5 == 0 ? 15 : 3);
        b.psetup = uint8_t(n % 7 == 0 ? 10 : 0);
        b.count = uint16_t(80 + n * 3);
        // Only three bars carry bits: 9 has one, 14 has two at once and 17 has another. The group
        // table test reads bar 9.
        b.bits = uint8_t(n == 9 ? 32 : n == 14 ? 8 | 16 : n == 17 ? 4 : 0);
    }
}

// Sets up the application, the machine array and the graphics, then stops the clock at kNow so
// that elapsed times come out exact. It resets cfg_model[1] but not cfg_sv, so a test that changes
// a machine option has to put it back itself.
class Sal : public ::testing::Test {
protected:
    Sal() {
        ToolkitApp();
        SVA.Create();
        MesGraphRef();
        // The time is set before the clock is installed, so no drawing can see the clock without
        // it.
        clock_.Set(kNow);
        plat::SetClock(&clock_);
        // Tests switch options of this model, such as uoperator_use or t1_aktywny_kolor; the reset
        // keeps them from reaching the next test.
        cfg_model[1] = TCFGModel{};
        cfg_model[1].use = true;
    }
    // The destructor body runs before members are destroyed, so the installed pointer is withdrawn
    // while clock_ still exists.
    ~Sal() override { plat::SetClock(nullptr); }
    plat::TSimClock clock_;
};

// Tells whether any pixel in the rectangle differs from bg. Both edges count, because QRect's
// right() and bottom() are the last column and row inside; QRect(61, 1, 20, 20) covers columns 61
// to 80.
bool HasInk(const QImage& img, const QRect& r, TColor bg) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (PixelAt(img, x, y) != bg)
                return true;
    return false;
}

TEST_F(Sal, LampOfNoMachineDrawsNothingAndNoStatusIsDark) {
    SetMachine(1, MState::NoData);
    // Set after SetMachine, which clears the flags. Even with the red flag on and the fast phase
    // lit, status number 0 must keep the lamp dark.
    SVA[1].State.Flags.lred = true;
    TBlinkFlag b;
    b.fast = true;
    EXPECT_FALSE(TMES_SAL::LampState(1, b).red);
    TestSheet s(60, 100);
    // The first number is the machine and here it is 0, meaning none; the next two are the
    // position.
    MesSAL.DrawLamp(s.cv, 0, 0, 0, 0, b);
    EXPECT_FALSE(HasInk(s.Done(), QRect(0, 0, 60, 100), clWhite));
}

// One row of the lamp table: the status number, four lamp flags and the fast phase go in, and the
// three lights are the expected result.
struct LampCase {
    const char* name;
    int status;
    bool lred, lyellow, lgreen, pt, fast;
    bool red, yellow, green;
};

// Red alone blinks with the fast phase at status 6 but stays lit at status 5. With pt set the
// roles change: in the fourth row fast is off, so yellow is dark while red stays on.
const LampCase kLamp[] = {
    {"red blinks at work: fast phase on", 6, true, false, false, false, true, true, false, false},
    {"red blinks at work: fast phase off", 6, true, false, false, false, false, false, false,
     false},
    {"red steady in a stop", 5, true, false, false, false, false, true, false, false},
    {"technical break: yellow follows the fast phase", 6, true, true, false, true, false, true,
     false, false},
    {"green steady", 6, false, false, true, false, false, false, false, true},
};

TEST_F(Sal, LampLogic) {
    for (const LampCase& c : kLamp) {
        SCOPED_TRACE(c.name);
        SetMachine(1, MState::Work);
        TSVStateClass& st = SVA[1].State;
        // Number and flags are overwritten together, because the Work state already has the green
        // flag on and would colour the other rows.
        st.Status.nr = uint8_t(c.status);
        st.Flags.lred = c.lred;
        st.Flags.lyellow = c.lyellow;
        st.Flags.lgreen = c.lgreen;
        st.Flags.pt = c.pt;
        TBlinkFlag b;
        b.fast = c.fast;
        const TMES_SAL::TLampState l = TMES_SAL::LampState(1, b);
        EXPECT_EQ(l.red, c.red);
        EXPECT_EQ(l.yellow, c.yellow);
        EXPECT_EQ(l.green, c.green);
    }
}

TEST_F(Sal, HourLabelsWrapAfter23) {
    // The end hour wraps at 24, so the label of the last hour ends in 0.
    EXPECT_EQ(TMES_SAL::HourLabel(23), "23-0");
    EXPECT_EQ(TMES_SAL::HourLabel(5), "5-6");
}

TEST_F(Sal, HourlyBarsStackFromTheBottom) {
    {
        // The inner block ends the write lock before the drawing below starts. The other bars are
        // cleared so that the column next to bar 0 stays white.
        const TSVTrendWriteLock lock(SVTrend_Lock());
        for (int n = 0; n < kTrendBars; ++n)
            SVTrend.bar(3, n) = TTrendBar{};
        TTrendBar& b = SVTrend.bar(3, 0);
        b.h = 5;
        b.z = 2;
        // One percent is one row, stacked up from row 99 in the order ppp, psetup, pstrat, pecp.
        // 20 + 5 + 10 + 50 = 85 rows, so the stack ends at row 15 and row 14 is still white.
        b.pecp = 50;
        b.pstrat = 10;
        b.ppp = 20;
        b.psetup = 5;
    }
    TestSheet s(1120, 130);
    MesSAL.DrawMulti24bar(s.cv, 3, 0, 0, 0, 0);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 20, 90), kGrey);               // ppp: rows 80..99
    EXPECT_EQ(PixelAt(img, 20, 77), MesRGB(0, 162, 232)); // psetup: 75..79
    EXPECT_EQ(PixelAt(img, 20, 70), kRed);                // pstrat: 65..74
    EXPECT_EQ(PixelAt(img, 20, 40), MesRGB(0, 185, 0));   // pecp: 15..64
    EXPECT_EQ(PixelAt(img, 20, 14), clWhite);
    EXPECT_EQ(PixelAt(img, 4, 50), clBlack);                 // outline, x + 4
    EXPECT_EQ(PixelAt(img, 40, 50), clBlack);                // ... to x + 4 + 36
    EXPECT_EQ(PixelAt(img, 39, 113), MesRGB(205, 205, 205)); // second shift label box
    EXPECT_EQ(PixelAt(img, 70, 113), clWhite);               // next hour: no shift
}

TEST_F(Sal, GroupBarsUseTheGroupTable) {
    // The group drawing takes no machine number and reads this global table, so the test fills it
    // directly.
    GrupaBar24 = TGrupaBar24{};
    GrupaBar24.bar[23].h = 23;
    GrupaBar24.bar[23].z = 3;
    GrupaBar24.bar[23].pecp = 100;
    TestSheet s(1120, 130);
    MesSAL.DrawMulti24barGroup(s.cv, 0, 0, 0, 0);
    const QImage& img = s.Done();
    // Columns are 46 px apart and start at 4, so the last one begins at 1062 and its 36 px still
    // fit on the sheet of 1120.
    const int X = 4 + 46 * 23;
    EXPECT_EQ(PixelAt(img, X + 10, 1), MesRGB(0, 185, 0));
    EXPECT_EQ(PixelAt(img, X + 35, 113), MesRGB(159, 159, 159));
}

TEST_F(Sal, GroupTableAveragesMachines) {
    SetTrend(4, false);
    SetTrend(5, true);
    // Machine 5 has empty bars and still counts in the average, while 999 is skipped, which leaves
    // a count of 2.
    const int machines[] = {4, 5, 999};
    TGrupaBar24 g;
    GrupaBar24Build(machines, 3, g);
    EXPECT_EQ(g.count, 2);
    EXPECT_EQ(g.bar[1].pecp, 24); // (47 + 0) / 2 = 23.5 to even
    // Bits are not averaged: machine 5 has none here, yet the 32 of machine 4 comes through whole.
    EXPECT_EQ(g.bar[9].bits, 32);
}

TEST_F(Sal, StatusTimeFrameAfterAnHour) {
    // The limit is strict: exactly one hour gives no frame, one second more gives the red one. The
    // pixel checked lies two columns left of the text position at x = 10.
    for (int secs : {3600, 3601}) {
        SetMachine(1, MState::Work);
        SVA[1].State.Status.nr = 4;
        SVA[1].State.Status.TimeChange = kNow - secs * kSec;
        TBlinkFlag b;
        b.slow = true;
        TestSheet s(300, 40);
        MesSAL.DrawStateTimeChange(s.cv, 1, 10, 10, 0, &b);
        EXPECT_EQ(PixelAt(s.Done(), 8, 20), secs > 3600 ? kRed : clWhite) << secs;
    }
}

TEST_F(Sal, PerformanceAtTheOptimumFillsTheLowerHalfWithoutRed) {
    SetMachine(1, MState::Work);
    SVA[1].State.cykl.performance = 120;
    SVA[1].State.cykl.opt_performance = 120;
    TestSheet s(200, 110);
    MesSAL.DrawPerformanceGauge(s.cv, 1, 0, 0, 0);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 70, 75), MesRGB(242, 242, 242));
    EXPECT_EQ(PixelAt(img, 70, 25), MesRGB(242, 242, 242));
    // The whole sheet is searched, since red anywhere would mean the gauge sees the machine as
    // below its optimum. ASSERT stops at the first hit instead of reporting thousands.
    for (int y = 0; y < 110; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_NE(PixelAt(img, x, y), kRed) << x << "," << y;
}

TEST_F(Sal, PerformanceBelowTheOptimumShowsRed) {
    SetMachine(1, MState::Work);
    // 60 of 120 gives q = 50, so only half of the 50 rows filled at the optimum are filled here.
    SVA[1].State.cykl.performance = 60;
    SVA[1].State.cykl.opt_performance = 120;
    TestSheet s(200, 110);
    MesSAL.DrawPerformanceGauge(s.cv, 1, 0, 0, 0);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 70, 60), kRed);                  // q = 50: the back colour is red
    EXPECT_EQ(PixelAt(img, 70, 90), MesRGB(242, 242, 242)); // the lower 25 rows filled
}

TEST_F(Sal, AndonIconHiddenInTheSlowPhase) {
    SetMachine(1, MState::FailureAndon);
    TBlinkFlag b;
    TestSheet s(60, 60);
    b.slow = true;
    // The return value tells whether the icon was drawn, so a caller gets false both for the
    // hidden phase and for no call at all.
    EXPECT_FALSE(MesSAL.DrawAndonIco(s.cv, 1, 0, 0, 1, b));
    b.slow = false;
    EXPECT_TRUE(MesSAL.DrawAndonIco(s.cv, 1, 0, 0, 1, b));
    // State.andon_state is still 2 at this point, so this shows that the call in SVData decides.
    SVData[1].Andon_status = 0;
    EXPECT_FALSE(MesSAL.DrawAndonIco(s.cv, 1, 0, 0, 1, b));
}

TEST_F(Sal, RepairIconAfterHalfAnHourOnlyInTheSlowPhase) {
    SetMachine(1, MState::Work);
    SVA[1].User.urID = 3;
    // One second past the half hour. The phase works the other way round than for the andon icon:
    // this one appears while slow is on.
    SVA[1].User.urChange = kNow - 1801 * kSec;
    for (bool slow : {false, true}) {
        TBlinkFlag b;
        b.slow = slow;
        TestSheet s(200, 30);
        // Here the position comes before the machine number, unlike in the other drawings. All
        // three are plain integers, so a swapped order would still compile.
        MesSAL.DrawSystemIcoBar(s.cv, 0, 0, 1, b, false);
        const QImage& img = s.Done();
        EXPECT_EQ(HasInk(img, QRect(61, 1, 20, 20), clBlack), slow) << slow;
        EXPECT_EQ(PixelAt(img, 0, 0), MesRGB(72, 72, 72));
    }
}

TEST_F(Sal, StatusPanelWithoutStatusHasNoConnector) {
    SetMachine(1, MState::NoData);
    TBlinkFlag b;
    TestSheet s(480, 150);
    MesSAL.BigStatusPanel(s.cv, 1, 0, 0, 0, b, false);
    const QImage& img = s.Done();
    // These are the two pixels that StatusPanelConnectorAndAndonBoxes finds black for a machine
    // with a status; the two tests belong together if the layout moves.
    EXPECT_EQ(PixelAt(img, 45, 130), clWhite);
    EXPECT_EQ(PixelAt(img, 60, 136), clWhite);
    EXPECT_TRUE(TMES_SAL::LampExplanation(1).isEmpty());
}

TEST_F(Sal, StatusPanelConnectorAndAndonBoxes) {
    for (bool noAndon : {false, true}) {
        SetMachine(1, MState::FailureAndon);
        TBlinkFlag b;
        b.slow = true;
        TestSheet s(480, 150);
        MesSAL.BigStatusPanel(s.cv, 1, 0, 0, 0, b, noAndon);
        const QImage& img = s.Done();
        EXPECT_EQ(PixelAt(img, 45, 130), clBlack); // connector, width 3
        EXPECT_EQ(PixelAt(img, 60, 136), clBlack);
        // Comparing the match with !noAndon checks both ways: the colour must be there with the
        // andon boxes and must be gone without them. The connector above is expected in both
        // cases.
        EXPECT_EQ(PixelAt(img, 392, 64) == kRed, !noAndon);                 // red box
        EXPECT_EQ(PixelAt(img, 450, 130) == MesRGB(255, 255, 0), !noAndon); // yellow box
        EXPECT_EQ(PixelAt(img, 432, 115) == kRed, !noAndon);                // old call: red frame
    }
}

TEST_F(Sal, AndonPanelFrameAfterHalfAnHour) {
    for (int secs : {1800, 1801}) {
        SetMachine(1, MState::FailureAndon);
        // The panel goes by this count of seconds, so it is set directly after SetMachine has put
        // 2000 there. 1800 gives no frame, 1801 does.
        SVA[1].State.andonChangeSec = secs;
        TBlinkFlag b;
        b.slow = true;
        TestSheet s(220, 240);
        MesSAL.BigAndonPanel(s.cv, 1, 0, 0, b);
        EXPECT_EQ(PixelAt(s.Done(), 10, 178), secs > 1800 ? kRed : clWhite) << secs;
    }
}

TEST_F(Sal, WorkersPanelWithoutOperatorsStartsWithTheRepairWorker) {
    SetMachine(1, MState::Work);
    // With operators off, the repair worker in slot 2 of UUser moves to the first place on the
    // left, and the right half stays empty.
    cfg_model[1].uoperator_use = false;
    cfg_model[1].uur_use = true;
    SVDataCrr[1].UUser[2].id = 5;
    SVDataCrr[1].UUser[2].asStr = QStringLiteral("Adam Nowak");
    TBlinkFlag b;
    TestSheet s(720, 40);
    MesSAL.BigWorkerPanel(s.cv, 1, 1, 0, b);
    const QImage& img = s.Done();
    EXPECT_TRUE(HasInk(img, QRect(45, 0, 250, 14), clWhite));
    EXPECT_FALSE(HasInk(img, QRect(375, 0, 340, 40), clWhite));
}

TEST_F(Sal, TaskProgressHeldAt100) {
    SetMachine(1, MState::Work);
    // Progress can exceed 100 when more is made than ordered. The bar must then be full to its
    // right end and no longer.
    SVA[1].Task.produktPr = 180;
    TestSheet s(130, 20);
    MesSAL.DrawTaskProgress(s.cv, 1, 0, 0, 0);
    EXPECT_EQ(PixelAt(s.Done(), 119, 5), MesRGB(0, 255, 0));
}

// ---- screenshots

// Every picture here is drawn by the machine drawing library.
void Save(const QImage& img, const QString& name) {
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on to
    // its next picture.
    ASSERT_TRUE(shots::SaveImage(img, ScreensDir(), QStringLiteral("TMES_SAL"), name));
}

// The name is the caption on the sheet and, with spaces turned into underscores, part of the panel
// file names.
const struct {
    MState state;
    const char* name;
} kStates[] = {{MState::Work, "praca"},
               {MState::MicroStop, "mikropostoj"},
               {MState::FailureAndon, "awaria z andonem"},
               {MState::NoData, "brak danych"}};

TEST_F(Sal, ScreenshotOfTheMachineDrawings) {
    TBlinkFlag b;
    b.fast = true;
    // One row of 170 px for each of the four states, plus a margin of 10.
    TestSheet s(1180, 4 * 170 + 10);
    s.cv.N_Clear(MesRGB(236, 236, 236));
    // Machines 10 to 13 take the states in the order of kStates. The second sheet below draws the
    // hourly bars of the same four numbers, so it depends on this loop having filled them.
    int nrsv = 10;
    int y = 10;
    for (const auto& st : kStates) {
        SetMachine(nrsv, st.state);
        SetTrend(nrsv, st.state == MState::NoData);
        s.cv.N_FillRect(5, y - 5, 1170, 160, clWhite, kGrey, 1);
        s.cv.N_TextOut(12, y, 10, QString::fromUtf8(st.name), clBlack);
        MesSAL.DrawLamp(s.cv, nrsv, 15, y + 25, 0, b);
        MesSAL.DrawCrrStatusIcon(s.cv, nrsv, 60, y + 25, 2);
        MesSAL.DrawAndonIco(s.cv, nrsv, 60, y + 65, 2, b);
        MesSAL.DrawMiniOEE(s.cv, nrsv, 1, 110, y + 5, 0, true);
        MesSAL.DrawOEEValue(s.cv, nrsv, 1, 120, y + 100, 0);
        MesSAL.DrawMiniStatusAll(s.cv, nrsv, 1, 300, y + 10, 0);
        MesSAL.DrawStateTimeChange(s.cv, nrsv, 300, y + 100, 0, &b);
        MesSAL.DrawSystemIcoBar(s.cv, 300, y + 120, nrsv, b, false);
        MesSAL.DrawPerformanceGauge(s.cv, nrsv, 480, y + 10, 0);
        MesSAL.DrawTaskChartMini(s.cv, nrsv, 640, y, 0, b);
        MesSAL.DrawTaskChartMicro(s.cv, nrsv, 640, y + 85, 0, b, true, true);
        MesSAL.DrawTaskProgress(s.cv, nrsv, 640, y + 125, 1);
        MesSAL.DrawMulti24barMini(s.cv, nrsv, 880, y + 10, 0);
        MesSAL.DrawOldCycleTime(s.cv, nrsv, 880, y + 70, 3);
        MesSAL.DrawBeginWorkTime(s.cv, nrsv, 880, y + 90, 0);
        MesSAL.DrawCycleTime(s.cv, nrsv, 880, y + 110, 0);
        MesSAL.DrawPerformance(s.cv, nrsv, 880, y + 130, 0);
        ++nrsv;
        y += 170;
    }
    Save(s.Done(), QStringLiteral("machine_drawings.png"));
    TestSheet h(1120, 4 * 150);
    y = 20;
    for (int k = 0; k < 4; ++k) {
        MesSAL.DrawMulti24bar(h.cv, 10 + k, 0, y, 0, 0);
        y += 150;
    }
    Save(h.Done(), QStringLiteral("machine_24h_bars.png"));
}

TEST_F(Sal, ScreenshotsOfTheLargePanels) {
    TBlinkFlag b;
    // With both phases on, the pictures show the red frames that appear in the slow phase, while
    // the blinking andon icon is hidden.
    b.fast = true;
    b.slow = true;
    int nrsv = 20;
    for (const auto& st : kStates) {
        SetMachine(nrsv, st.state);
        cfg_model[1].uoperator_use = true;
        cfg_model[1].uur_use = true;
        // Must come after SetMachine, which clears SVDataCrr. Slot 0 is the operator, here for
        // three hours, and slot 2 the repair worker, here for ten minutes.
        SVDataCrr[size_t(nrsv)].UUser[0] = {12, kNow - 3 * 3600 * kSec,
                                            QStringLiteral("Anna Wiśniewska")};
        SVDataCrr[size_t(nrsv)].UUser[2] = {7, kNow - 600 * kSec,
                                            QStringLiteral("Piotr Zieliński")};
        TestSheet s(960, 560);
        s.cv.N_Clear(MesRGB(236, 236, 236));
        MesSAL.BigStatusPanel(s.cv, nrsv, 10, 10, 0, b, false);
        MesSAL.BigAndonPanel(s.cv, nrsv, 730, 10, b);
        MesSAL.BigChartPanel(s.cv, nrsv, 10, 180, 1, true);
        MesSAL.BigImagePanel(s.cv, nrsv, 430, 180, b, true);
        MesSAL.BigWorkerPanel(s.cv, nrsv, 1, 340, b);
        // The order chart is drawn once on its own sheet of 780 by 270, then used twice: at half
        // size on the panel sheet and at full size in a file of its own.
        TestSheet big(780, 270);
        MesSAL.DrawTaskChartBig(big.cv, nrsv, 5, 5, 0, b);
        s.cv.N_Draw(10, 400, big.Done().scaled(390, 135));
        const QString name = QString::fromUtf8(st.name).replace(QLatin1Char(' '), QLatin1Char('_'));
        Save(s.Done(), QStringLiteral("panels_%1.png").arg(name));
        Save(big.img, QStringLiteral("task_chart_%1.png").arg(name));
        ++nrsv;
    }
}

} // namespace

namespace {

TEST_F(Sal, HourlyBarWithSharesAboveAHundredStaysInItsColumn) {
    {
        const TSVTrendWriteLock lock(SVTrend_Lock());
        for (int n = 0; n < kTrendBars; ++n)
            SVTrend.bar(6, n) = TTrendBar{};
        TTrendBar& b = SVTrend.bar(6, 0);
        // 90 + 90 is well over 100. The losses are stacked first and take 90 rows, which leaves
        // ten at the top for pecp, so row 25 is green and the outline at row 20 survives.
        b.pecp = 90;
        b.pstrat = 90;
    }
    TestSheet s(1120, 140);
    MesSAL.DrawMulti24bar(s.cv, 6, 0, 20, 0, 0);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 20, 20), clBlack); // the column's top edge, not overpainted
    EXPECT_EQ(PixelAt(img, 20, 19), clWhite);
    EXPECT_EQ(PixelAt(img, 20, 25), MesRGB(0, 185, 0));
}

} // namespace

namespace {

// The return value and the picture are checked apart: result is what the call returns, drawn is
// whether the icon's pixel is there.
struct NoPowerCase {
    const char* name;
    bool assistant, noPower, slow, noBlink;
    int status;
    bool result, drawn;
};

// In the slow phase the call still returns true though nothing is drawn, unlike DrawAndonIco.
// Status 0 or the no-blink option keeps the icon visible in that phase.
const NoPowerCase kNoPower[] = {
    {"without the power assistant", false, true, false, false, 6, false, false},
    {"power on", true, false, false, false, 6, false, false},
    {"no power, shown", true, true, false, false, 6, true, true},
    {"no power, slow phase hides it", true, true, true, false, 6, true, false},
    {"no power, slow phase but no status", true, true, true, false, 0, true, true},
    {"no power, without blinking", true, true, true, true, 6, true, true},
};

TEST_F(Sal, NoPowerIcon) {
    for (const NoPowerCase& c : kNoPower) {
        SCOPED_TRACE(c.name);
        SetMachine(1, MState::Work);
        cfg_sv[1].FC.use_power_asystent = c.assistant;
        SVA[1].State.Flags.noPower = c.noPower;
        // Only the number in SVData is changed; State keeps 6, so the row with status 0 shows
        // which of the two the icon follows.
        SVData[1].NrStatus = uint8_t(c.status);
        TBlinkFlag b;
        b.slow = c.slow;
        TestSheet s(40, 40);
        EXPECT_EQ(MesSAL.DrawNoPowerIco(s.cv, 1, 0, 0, 0, b, c.noBlink), c.result);
        EXPECT_EQ(PixelAt(s.Done(), 3, 8) == MesRGB(40, 40, 40), c.drawn);
    }
    // Neither the fixture nor SetMachine resets this option, so it is switched off here for the
    // tests that follow.
    cfg_sv[1].FC.use_power_asystent = false;
}

TEST_F(Sal, ImagePanelShowsThePowerOffTime) {
    SetMachine(1, MState::Work);
    cfg_sv[1].FC.use_power_asystent = true;
    SVA[1].State.Flags.noPower = true;
    TBlinkFlag b;
    TestSheet s(240, 140);
    MesSAL.BigImagePanel(s.cv, 1, 0, 0, b, false);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 180, 80), MesRGB(255, 154, 111));
    EXPECT_EQ(PixelAt(img, 35, 63), clBlack);
    EXPECT_EQ(PixelAt(img, 229, 119), MesRGB(128, 128, 128)); // the panel's outline
    cfg_sv[1].FC.use_power_asystent = false;
}

TEST_F(Sal, MiniOeeWithoutLabels) {
    SetMachine(1, MState::Work);
    TestSheet s(200, 60);
    MesSAL.DrawMiniOEE(s.cv, 1, 1, 0, 0, 1, false);
    const QImage& img = s.Done();
    // Size 1: no operating-time bar, availability first, 130 wide and 9 high: 82 % is 107 px.
    EXPECT_EQ(PixelAt(img, 100, 4), MesRGB(128, 128, 128));
    EXPECT_EQ(PixelAt(img, 120, 4), MesRGB(255, 102, 102));
    EXPECT_EQ(PixelAt(img, 150, 4), clWhite);
    // The first bar takes rows 0 to 8 and the gap row 9, so the second starts at row 10 and row 14
    // is its middle.
    EXPECT_EQ(PixelAt(img, 50, 14), MesRGB(128, 128, 128)); // performance bar after a gap of 1
}

TEST_F(Sal, InputIndicator) {
    SetMachine(1, MState::Work);
    // The three steps draw on the same sheet, so their order matters: the white check only means
    // something before the first visible drawing.
    TestSheet s(40, 40);
    MesSAL.DrawT1Indicator(s.cv, 1, 0, 0, 20, 10, 0);
    EXPECT_EQ(PixelAt(s.img, 5, 5), clWhite); // colour code 0: nothing
    cfg_model[1].t1_aktywny_kolor = 2;
    MesSAL.DrawT1Indicator(s.cv, 1, 0, 0, 20, 10, 0);
    EXPECT_EQ(PixelAt(s.img, 5, 5), clSilver);
    // The colour code picks the lit colour only; until this flag is set the indicator is silver.
    SVA[1].State.Flags.weF = true;
    MesSAL.DrawT1Indicator(s.cv, 1, 0, 0, 20, 10, 0);
    EXPECT_EQ(PixelAt(s.Done(), 5, 5), MesRGB(255, 0, 0));
    EXPECT_EQ(PixelAt(s.img, 0, 0), MesRGB(128, 128, 128));
}

TEST_F(Sal, BigOrderChartProgressAndMarker) {
    SetMachine(1, MState::Work); // 65 %: d = 325
    TBlinkFlag b;
    TestSheet s(800, 280);
    MesSAL.DrawTaskChartBig(s.cv, 1, 0, 0, 0, b);
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 300, 80), MesRGB(181, 230, 29));
    EXPECT_EQ(PixelAt(img, 152, 53), clBlack);             // bar outline
    // Five pixels stand for one percent, so 65 % gives 325 and the marker is centred on 478,
    // covering 477 to 479. The OEE box starts at 495 and ends at 654, which is why 652 is inside
    // and 654 is its edge.
    EXPECT_EQ(PixelAt(img, 477, 45), MesRGB(128, 0, 0));   // marker at x + d + 153, width 3
    EXPECT_EQ(PixelAt(img, 652, 180), clWhite);            // the OEE box at x + d + 170
    EXPECT_EQ(PixelAt(img, 654, 180), MesRGB(96, 96, 96)); // ... 160 wide
}

} // namespace
