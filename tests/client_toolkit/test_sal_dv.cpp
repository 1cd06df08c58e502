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

constexpr int kSv = 40;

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
    EXPECT_EQ(PixelAt(img, 390, 110), MesRGB(128, 128, 128)); // operating time 95 %: 399 px
    EXPECT_EQ(PixelAt(img, 405, 110), MesRGB(192, 192, 192)); // the rest silver
    EXPECT_EQ(PixelAt(img, 545, 60), MesRGB(255, 255, 176));  // box of the ordered time
    EXPECT_EQ(PixelAt(img, 425 + 135, 30), clBlack);          // its detail line
}

TEST_F(ReportViews, CavityOnlyForMachinesWithoutTaskMode) {
    TestSheet s(200, 120);
    cfg_model[2].task.p_optkrotnosc = true;
    cfg_model[2].task.use_mode = 1;
    MesSALDV.draw_cavity(s.cv, 0, 0, kSv, SampleOee(50));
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
    const TMesOEE o = SampleOee(73.4f);
    MesSALDV.draw_big_oee(s.cv, 10, 10, kSv, o, true, 1, QStringLiteral("Zmiana"));
    MesSALDV.draw_big_oee_ind(s.cv, 10, 420, kSv, o);
    MesSALDV.draw_teep(s.cv, 420, 420, kSv, o);
    // Figures only: the counters format their own texts when the drawing reads them.
    TSVCountersClass st;
    const float pr[11] = {6, 1, 4, 3, 2, 5, 68, 6, 3, 2, 0};
    for (int i = 0; i < 11; ++i) {
        st.ST.procent[size_t(i)] = pr[i];
        st.STData.times[size_t(i)] = int64_t(pr[i] * 288);
    }
    MesSALDV.draw_status_ch_ch(s.cv, 10, 590, kSv, st);
    MesSALDV.draw_status_ch_tst(s.cv, 640, 680, kSv, st);
    TSVCountersClass pbc;
    TSVCountersPB& pb = pbc.PB;
    pb.kwh = 120;
    pb.kwh_praca = 90;
    pb.kwh_pracaE = 70;
    pb.kwh_awarie = 12;
    pb.kwh_pp = 18;
    pb.kwh_pert = 0.42f;
    MesSALDV.draw_chart_kwh(s.cv, 700, 420, kSv, pbc);
    QDir().mkpath(ScreensDir());
    ASSERT_TRUE(shots::SaveImage(s.Done(), ScreensDir(), QStringLiteral("TMES_SAL_DV"),
                                 QStringLiteral("report_view")));
}

} // namespace
