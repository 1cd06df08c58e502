// The report-view figures: the OEE cascade with explanation boxes, the OEE indicator's mood,
// cavity, status charts and tables, the reason ranking and the energy chart; and a screenshot
// of a report page.

#include "screenshot.h"
#include "toolkit_test_app.h"
#include "uMES_G.h"
#include "uMES_SAL_DV.h"

#include "tmesoee.h"
#include "tmestool.h"
#include "tsvcountersclass.h"
#include "uMES_BASE.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace {

// Apart from the machine numbers 1 to 23 that the machine drawing tests use, and tied to model 2
// instead of 1.
constexpr int kSv = 40;

// Puts the machine and its model back to defaults before each test, so task and status options set
// in one test don't reach the next.
class ReportViews : public ::testing::Test {
protected:
    ReportViews() {
        ToolkitApp();
        MesGraphRef();
        cfg_sv[kSv] = TCFGSV{};
        cfg_sv[kSv].model = 2;
        cfg_model[2] = TCFGModel{};
        cfg_model[2].use = true;
    }
};

// Fills the shares directly, without counters or calc(), so a drawing can be checked against round
// numbers. Only the OEE value varies between callers.
TMesOEE SampleOee(float oee) {
    TMesOEE o;
    o.COP.Procent = 95;
    o.D.Procent = 84;
    o.D.total_procent = 60;
    o.W.Procent = 92;
    o.J.Procent = 99;
    o.OEE.AsSingle = oee;
    o.OEE.color = MesRGB(0, 200, 0);
    o.CAV.cav = 75;
    return o;
}

struct MoodCase {
    const char* name;
    float oee;
    int picture;
};

const MoodCase kMood[] = {
    {"97 is always 5", 97.f, 5},         {"5.4 is 1", 5.4f, 1},
    {"between the thresholds", 50.f, 3}, {"below the minimum", 30.f, 2},
    {"above the optimum", 70.f, 4},      {"95.4 rounds to 95", 95.4f, 4},
};

TEST_F(ReportViews, MoodPicture) {
    for (const MoodCase& c : kMood) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TMES_SAL_DV::MoodPicture(SampleOee(c.oee)), c.picture);
    }
}

TEST_F(ReportViews, BigCascadeAndExplanations) {
    TestSheet s(1000, 420);
    MesSALDV.draw_big_oee(s.cv, 0, 0, kSv, SampleOee(73), false, 0, QString());
    const QImage& img = s.Done();
    EXPECT_EQ(PixelAt(img, 10, 35), MesRGB(0, 128, 183));     // ordered-time bar
    // 399 px for 95 % means a full bar of 420 px, so column 390 is filled and 405 belongs to the
    // rest.
    EXPECT_EQ(PixelAt(img, 390, 110), MesRGB(128, 128, 128)); // operating time 95 %: 399 px
    EXPECT_EQ(PixelAt(img, 405, 110), MesRGB(192, 192, 192)); // the rest silver
    EXPECT_EQ(PixelAt(img, 545, 60), MesRGB(255, 255, 176));  // box of the ordered time
    EXPECT_EQ(PixelAt(img, 425 + 135, 30), clBlack);          // its detail line
}

// A shift as the counters hold it: 8 h ordered, planned stops, failures, work, a product.
TSVCounters ShiftCounters() {
    TSVCounters c{};
    // The eleven values add up to 28800 s, exactly the 8 h of the shift; the last two entries are
    // zero. Changing one means changing another to keep the sum.
    const int32_t times[13] = {1800, 600, 1500, 900, 1200, 2400, 16200, 1800, 1200, 600, 600};
    for (int i = 0; i < 13; ++i)
        c.status_times[i] = times[i];
    c.status_counts[5] = 3;
    c.status_counts[6] = 10;
    c.dt_d[0] = 20000; // product
    c.dt_s[0] = 400;   // defects
    return c;
}

// Dark pixels inside a rectangle of the picture.
int Ink(const QImage& img, int x0, int y0, int x1, int y1) {
    // Counts pixels darker than 96, so the pale yellow of a box does not count and text does.
    // Unlike a QRect, the right and bottom limits are not included.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (qGray(img.pixel(x, y)) < 96)
                ++n;
    return n;
}

TEST_F(ReportViews, EveryExplanationBoxShowsItsValueAndItsDetails) {
    TSVCountersClass ct;
    ct.LoadFromTC(ShiftCounters());
    TMesOEE oe;
    // oe keeps a pointer to the counters, so ct must outlive it, and the pointer has to be set
    // before calc() reads from it.
    oe.dwe.status_time = &ct;
    oe.calc();
    // Stops early if calc() produced no text, since the pixel counts below would then fail without
    // saying why.
    ASSERT_FALSE(oe.DText().ProcentTXT.isEmpty());
    TestSheet s(1000, 400);
    s.cv.N_Clear(clWhite);
    MesSALDV.draw_big_oee(s.cv, 0, 0, kSv, oe, false, 0, QString());
    const QImage& img = s.Done();
    const QString values[5] = {QStringLiteral("100%"), oe.COPText().ProcentTXT,
                               oe.DText().ProcentTXT, oe.WText().ProcentTXT, oe.JText().ProcentTXT};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(values[i].toStdString());
        // The box of bar i stands at the bar's top; its left edge is the first yellow pixel of
        // its bottom row.
        const int s0 = 76 * i;
        int left = -1;
        // Bars are 76 rows apart. The scan goes along the row near the foot of the box and ends at
        // the first yellow pixel, because the box position depends on the bar.
        for (int x = 0; x < img.width() && left < 0; ++x)
            if (PixelAt(img, x, s0 + 66) == MesRGB(255, 255, 176))
                left = x;
        ASSERT_GT(left, 0);
        // The box starts 10 px right of r, and the text areas below are measured from r.
        const int r = left - 10;
        EXPECT_GT(Ink(img, r + 15, s0 + 22, r + 128, s0 + 46), 30); // the value, font 20
        EXPECT_GT(Ink(img, r + 140, s0 + 2, r + 400, s0 + 16), 20); // the first detail
    }
}

TEST_F(ReportViews, CavityOnlyForMachinesWithoutTaskMode) {
    TestSheet s(200, 120);
    cfg_model[2].task.p_optkrotnosc = true;
    cfg_model[2].task.use_mode = 1;
    MesSALDV.draw_cavity(s.cv, 0, 0, kSv, SampleOee(50));
    // A reference to the sheet's own image, so the checks after the second drawing see the new
    // pixels.
    const QImage& img = s.img;
    EXPECT_EQ(PixelAt(img, 100, 28), clWhite);
    cfg_model[2].task.use_mode = 0;
    MesSALDV.draw_cavity(s.cv, 0, 0, kSv, SampleOee(50));
    s.Done();
    EXPECT_EQ(PixelAt(img, 100, 28), clGreen); // 75 % of 100 px
    EXPECT_EQ(PixelAt(img, 160, 28), MesRGB(255, 102, 102));
}

TEST_F(ReportViews, OnlySecondTechnicalBreakKeepsItsClass) {
    cfg_model[2].status.pt2_mode = 1;
    cfg_model[2].status.pt1_name = QStringLiteral("przerwa 1");
    cfg_model[2].status.pt2_name = QStringLiteral("przerwa 2");
    // Each row pairs a status class with its name. With only the second break switched on, it
    // moves up to the fourth place but must keep class 10 and not take the 9 of the first break.
    auto rows = TMES_SAL_DV::TepnpRows(kSv);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].first, 10);
    EXPECT_EQ(rows[3].second, "przerwa 2");
    cfg_model[2].status.pt1_mode = 1;
    rows = TMES_SAL_DV::TepnpRows(kSv);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[3].first, 9);
    EXPECT_EQ(rows[4].first, 10);
}

TEST_F(ReportViews, ReasonRankingWithoutReasonsDrawsNothing) {
    TSVCountersClass ct;
    TestSheet s(800, 100);
    MesSALDV.draw_status_r(s.cv, 0, 0, kSv, 1, ct.ST, ct);
    const QImage& img = s.Done();
    // Counters without reasons must leave no frame or heading either, so each pixel of the sheet
    // has to be white.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 800; ++x)
            ASSERT_EQ(PixelAt(img, x, y), clWhite);
}

TEST_F(ReportViews, StatusChartBars) {
    TSVCountersClass st;
    st.ST.procent[6] = 70;
    st.ST.procent[0] = 10;
    TestSheet s(620, 240);
    MesSALDV.draw_status_ch_ch(s.cv, 0, 10, kSv, st);
    const QImage& img = s.Done();
    // Columns are 52 px apart, so class 6 starts at 312. Its 70 % reaches row 150, while the 10 %
    // of class 0 covers row 200 but not 150.
    EXPECT_EQ(PixelAt(img, 312 + 20, 150), MesToolRef().Status.getColor(6)); // x + 52 * 6
    EXPECT_EQ(PixelAt(img, 20, 200), MesToolRef().Status.getColor(0));
    EXPECT_EQ(PixelAt(img, 20, 150), clWhite);
    EXPECT_EQ(PixelAt(img, 600, 10), clWhite);
    EXPECT_EQ(PixelAt(img, 560, 10), MesRGB(192, 192, 192)); // grid line to x + 565
}

TEST_F(ReportViews, EnergyRowAtOrBelowTheThresholdShowsOnlyItsLabel) {
    TSVCountersClass ct;
    ct.PB.kwh = 100;
    ct.PB.kwh_praca = 50;
    // 0.08 of 100 kWh is a share too small for a bar, unlike the 50 kWh of work, whose bar runs
    // from column 66 to 175.
    ct.PB.kwh_awarie = 0.08f;
    TestSheet s(420, 300);
    MesSALDV.draw_chart_kwh(s.cv, 0, 0, kSv, ct);
    const QImage& img = s.Done();
    // Work row at Y = 25: bar N_Percent(220, 50) = 110 px from x + 66.
    EXPECT_EQ(PixelAt(img, 120, 35), MesRGB(181, 230, 29));
    // Failure row at Y = 25 + 22 + 30: only the label box.
    EXPECT_EQ(PixelAt(img, 4, 77), MesRGB(192, 192, 192));
    EXPECT_EQ(PixelAt(img, 70, 85), clWhite);
}

TEST_F(ReportViews, ScreenshotOfAReportPage) {
    TestSheet s(1120, 900);
    s.cv.N_Clear(clWhite);
    TSVCountersClass ct;
    ct.LoadFromTC(ShiftCounters());
    TMesOEE o;
    o.dwe.status_time = &ct;
    o.calc();
    MesSALDV.draw_big_oee(s.cv, 10, 10, kSv, o, true, 1, QStringLiteral("Zmiana"));
    MesSALDV.draw_big_oee_ind(s.cv, 10, 420, kSv, o);
    MesSALDV.draw_teep(s.cv, 420, 420, kSv, o);
    MesSALDV.draw_status_ch_ch(s.cv, 10, 590, kSv, ct);
    MesSALDV.draw_status_ch_tst(s.cv, 640, 680, kSv, ct);
    // The energy figures sit in counters of their own, apart from the shift's. Work, failures and
    // planned stops add up to the total: 90 + 12 + 18 = 120.
    TSVCountersClass pbc;
    TSVCountersPB& pb = pbc.PB;
    pb.kwh = 120;
    pb.kwh_praca = 90;
    pb.kwh_pracaE = 70;
    pb.kwh_awarie = 12;
    pb.kwh_pp = 18;
    pb.kwh_pert = 0.42f;
    MesSALDV.draw_chart_kwh(s.cv, 700, 420, kSv, pbc);
    // Makes the folder with its parents and also succeeds when it is already there.
    QDir().mkpath(ScreensDir());
    ASSERT_TRUE(shots::SaveImage(s.Done(), ScreensDir(), QStringLiteral("TMES_SAL_DV"),
                                 QStringLiteral("report_view")));
}

} // namespace
