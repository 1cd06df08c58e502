// The monthly trend engine's maths: the status band of an hour, slot and x at day and month
// edges, the month calculation, range sums, the cursor texts per model switch and the group
// list.

#include "mtrend_env.h"

#include "tmescanvas.h"

#include <QtGui/QPainter>

namespace {

using mtrend::TrendTest;

// Builds one hour of data for the cases below; each pair is an index into stime and its seconds.
// The default height of 7 matches no height the band rules give, so a test can tell a height left
// alone from one that was set.
TTD Hour(int rc, std::initializer_list<std::pair<int, int>> times, int height = 7) {
    TTD t;
    t.rc = rc;
    t.cl_height = height;
    for (const auto& [k, v] : times)
        t.stime[size_t(k)] = v;
    return t;
}

struct BandCase {
    const char* name;
    TTD hour;
    TColor color;
    int height;
};

// The order of the rules decides, not the longest time: 601 s at index 4 beats 700 s at index 2,
// and 601 s at index 2 beats 900 s at index 3. The limits are strict, so 600 s of a stop is
// ignored and 601 s counts, while work needs more than 60 s. A change to the order or to a limit
// breaks a case here.
TEST(TrendBands, TheFirstRuleThatHoldsDecidesTheBar) {
    const BandCase cases[] = {
        {"600 s of failure do not count: work wins", Hour(1, {{5, 600}, {6, 3000}}), clLime, 25},
        {"601 s of failure", Hour(1, {{5, 601}, {6, 3000}}), clRed, 19},
        {"unplanned stop", Hour(1, {{4, 601}, {2, 700}}), MesRGB(0, 128, 128), 19},
        {"changeover", Hour(1, {{2, 601}, {3, 900}}), clBlue, 19},
        {"setup", Hour(1, {{3, 601}}), MesRGB(255, 0, 255), 19},
        {"planned stop", Hour(1, {{0, 601}, {1, 900}}), clSilver, 10},
        {"maintenance", Hour(1, {{1, 601}}), clMaroon, 12},
        {"61 s of work", Hour(1, {{6, 61}}), clLime, 25},
        {"60 s of work is grey", Hour(1, {{6, 60}}), clGray, 10},
        {"data, every time 0", Hour(3, {}), clGray, 10},
        {"no data: white, height kept", Hour(0, {{5, 3600}}, 7), 0xFFFFFF, 7},
    };
    for (const BandCase& c : cases) {
        const TTrendWS ws = MPI_TrendWS(c.hour);
        EXPECT_EQ(ws.color, c.color) << c.name;
        EXPECT_EQ(ws.height, c.height) << c.name;
    }
}

// An hour is 5 pixels wide and slots count from 1, so x = deltaX + (slot - 1) * 5 with no extra
// gap between days. Slot 54 is day 3, hour 5 (2 * 24 + 5 + 1), and at deltaX 150 it starts at 150
// + 53 * 5 = 415. Both directions are checked, since drawing and mouse lookup must agree.
TEST(TrendGeometry, SlotsAndXMeetAtDayAndMonthEdges) {
    struct Case {
        const char* name;
        int slot, deltaX, x;
    } const cases[] = {
        {"first hour", 1, 10, 10},
        {"last hour of day 1", 24, 10, 125},
        {"first hour of day 2", 25, 10, 130},
        {"last hour of a 31-day month", 744, 10, 3725},
        {"group chart, first hour", 1, 150, 150},
        {"group chart, day 3 hour 5", 54, 150, 415},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MPI_TrendSlotX(c.slot, c.deltaX), c.x) << c.name;
        EXPECT_EQ(MPI_TrendSlotAt(c.x, c.deltaX), c.slot) << c.name;
        // x + 4 is the last pixel of the slot; one more would belong to the next hour.
        EXPECT_EQ(MPI_TrendSlotAt(c.x + 4, c.deltaX), c.slot) << c.name << " (5th pixel)";
    }
    // Left of the first hour the division truncates toward zero: still slot 1, which is why
    // the windows also ask for x > 10.
    EXPECT_EQ(MPI_TrendSlotAt(7, 10), 1);
    // (3 - 10) / 5 truncates to -1, which gives slot 0, outside the hours that count from 1.
    EXPECT_EQ(MPI_TrendSlotAt(3, 10), 0);
}

// Bars are percentages: counts against the month's maximum (50 of 200 cycles is 25), times against
// 3600 s (4000 s would be 111 and is cut to 100).
TEST(TrendRecalculate, TimesMaximaAndPercentagesOfTheMonth) {
    auto set = std::make_unique<TTrendSet>();
    TTrendSet& s = *set;
    s[1] = Hour(1, {{6, 18}, {5, 54}, {2, 4000}});
    // Energy is 0 in the filled hours, so the month's maximum is 0 and the percentage has nothing
    // to divide by.
    s[1].cykli = 50, s[1].produkt = 12.5f, s[1].kwg = 0;
    s[30] = Hour(2, {{6, 3600}});
    s[30].cykli = 200, s[30].produkt = 25, s[30].kwg = 0;
    s[31] = Hour(1, {});
    s[31].cykli = 1; // 0.5 % rounds to even: 0
    // The call returns the maxima and also writes the bars, start and stop times and status
    // colours back into s, so the checks below read both.
    const TTrendMax m = MPI_TrendRecalculate(s, 2026, 2);
    EXPECT_EQ(m.cykli, 200);
    EXPECT_FLOAT_EQ(m.produkt, 25);
    EXPECT_FLOAT_EQ(m.kwh, 0);
    EXPECT_EQ(s[1].cykli_b, 25);
    EXPECT_EQ(s[1].produkt_b, 50);
    EXPECT_EQ(s[1].kwg_b, 0) << "a maximum of 0 gives an empty bar";
    EXPECT_EQ(s[31].cykli_b, 0);
    EXPECT_EQ(s[30].cykli_b, 100);
    EXPECT_EQ(s[1].stime_b[6], 0) << "18 s is 0.5 %: halves go to even";
    EXPECT_EQ(s[1].stime_b[5], 2) << "54 s is 1.5 %";
    EXPECT_EQ(s[1].stime_b[2], 100) << "capped at the hour";
    EXPECT_DOUBLE_EQ(s[1].cstart, plat::EncodeDate(2026, 2, 1));
    // Dates are day counts with the hour as a fraction. Adding 1/24 step by step could gather a
    // rounding error by slot 25, which this near-exact comparison would catch.
    EXPECT_DOUBLE_EQ(s[25].cstart, plat::EncodeDate(2026, 2, 2)) << "no drift at midnight";
    // February 2026 has 28 * 24 = 672 hours, so slot 673 is already the first hour of March and
    // still gets its own date.
    EXPECT_DOUBLE_EQ(s[673].cstart, plat::EncodeDate(2026, 3, 1));
    // 0.00011574079 of a day is ten seconds, so an hour stops ten seconds before the next one
    // starts.
    EXPECT_NEAR(s[25].cstop - s[25].cstart, 1.0 / 24 - 0.00011574079, 1e-9);
    EXPECT_EQ(s[1].cl_status, clBlue) << "54 s of failure do not count, 4000 s of changeover do";
    EXPECT_EQ(s[30].cl_status, clLime);
    EXPECT_EQ(s[700].cl_status, 0xFFFFFFu);
}

// The range includes its earlier slot and excludes its later one: 2 to 5 adds slots 2, 3 and 4, so
// 200 + 300 + 400 = 900 s. Two marks in the same hour therefore sum to zero, and a start at slot 0
// adds nothing.
TEST(TrendRanges, EitherOrderSumsFromTheEarlierPointUpToTheLaterOne) {
    auto set = std::make_unique<TTrendSet>();
    TTrendSet& s = *set;
    for (int i = 1; i <= 10; ++i) {
        s[size_t(i)].cykli = i;
        s[size_t(i)].stime[6] = 100 * i;
        s[size_t(i)].braki = 1;
        s[size_t(i)].kwg = 0.5f;
    }
    struct Case {
        const char* name;
        int a, b;
        int64_t cykli, ep, braki;
    } const cases[] = {
        {"forward", 2, 5, 2 + 3 + 4, 900, 3},
        {"backward", 5, 2, 2 + 3 + 4, 900, 3},
        {"same hour", 4, 4, 0, 0, 0},
        {"from before the month", 0, 3, 1 + 2, 300, 2},
    };
    for (const Case& c : cases) {
        const TTrendRangeSum r = MPI_TrendRangeSum(s, c.a, c.b);
        EXPECT_EQ(r.cykli, c.cykli) << c.name;
        EXPECT_EQ(r.ep, c.ep) << c.name;
        EXPECT_EQ(r.stime[6], c.ep) << c.name;
        EXPECT_EQ(r.braki, c.braki) << c.name;
    }
}

class TrendTexts : public TrendTest {};

// The operator and order lines need both their own switch and the opz argument, while the energy
// line follows its switch alone, as the last case shows.
TEST_F(TrendTexts, TheDescriptionFollowsTheModelAndMachineSwitches) {
    Machine(5, "Prasa 5");
    // A reference into the shared engine's set, so later changes to t are seen by the next call.
    // Slot 41 stays without data for the checks further down.
    TTD& t = MPI_Trend_pp.td[0][40];
    t = Hour(2, {{6, 1800}});
    t.cykli = 2500;
    t.produkt = 1234.5f;
    t.braki = 3;
    t.kwg = 7.25f;
    // The names carry markup characters because they go into HTML: unescaped, <Anna> would be
    // taken for a tag and vanish from the label.
    t.operator_name = QStringLiteral("Nowak <Anna>");
    t.task_name = QStringLiteral("ZL & 1");
    struct Case {
        const char* name;
        bool op, task, kwh, opz;
        bool wantOp, wantTask, wantKwh;
    } const cases[] = {
        {"no switches", false, false, false, true, false, false, false},
        {"operators", true, false, false, true, true, false, false},
        {"orders", false, true, false, true, false, true, false},
        {"energy", false, false, true, true, false, false, true},
        {"everything but opz off", true, true, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        cfg_model[kModel].uoperator_use = c.op;
        cfg_sv[5].FC.use_task = c.task;
        cfg_sv[5].FC.use_kwh = c.kwh;
        const QString s = MPI_Trend_pp.cursor_data_html(0, 5, c.opz, 40);
        EXPECT_EQ(s.contains("Nowak &lt;Anna&gt;"), c.wantOp) << c.name << ": " << s;
        EXPECT_EQ(s.contains("ZL &amp; 1<br><br>"), c.wantTask) << c.name << ": " << s;
        EXPECT_EQ(s.contains("7.25 kWh"), c.wantKwh) << c.name << ": " << s;
        EXPECT_TRUE(s.contains("Cykl<ind=\"130\">2 500<br>")) << c.name << ": " << s;
        // 1.44 is 3600 s / 2500 cycles; the 1800 s of work alone would give 0.72.
        EXPECT_TRUE(s.contains("Arytm. czas cyklu<ind=\"130\">1.44 sec <br>")) << s;
        EXPECT_TRUE(s.contains("Produkt<ind=\"130\">1 234.5<br>")) << s;
        EXPECT_TRUE(s.contains("Braki<ind=\"130\">3<br>")) << s;
        EXPECT_FALSE(s.contains("<Anna>")) << c.name;
    }
    const QString ag = MPI_Trend_pp.cursor_data_html_ag(0, 5, 40);
    EXPECT_TRUE(ag.contains("2 500")) << ag;
    EXPECT_FALSE(ag.contains("Produkt")) << ag;
    // Without cycles the average has no divisor; the text must show 0 instead.
    t.cykli = 0;
    EXPECT_TRUE(MPI_Trend_pp.cursor_data_html(0, 5, true, 40).contains("cyklu<ind=\"130\">0 sec "));
    const QString none = MPI_Trend_pp.cursor_data_html(0, 5, true, 41);
    EXPECT_EQ(none, QStringLiteral("<font color=\"clRed\">BRAK DANYCH</font>"));
    EXPECT_EQ(MPI_Trend_pp.cursor_data_html_ag(0, 5, 41), none);
    EXPECT_EQ(MPI_Trend_pp.cursor_data_html(0, 5, true, 9999), none) << "outside the slots";
    // The cursor's time is read from the slot's own cstart and cstop, so slot 40 can be given any
    // date here. The stop falls short of the full hour, hence 15:59 and not 16:00.
    MPI_Trend_pp.td[0][40].cstart = plat::EncodeDateTime(2026, 3, 2, 15, 0, 0, 0);
    MPI_Trend_pp.td[0][40].cstop = MPI_Trend_pp.td[0][40].cstart + kMTrendHourStop;
    const QString tm = MPI_Trend_pp.cursor_time_html(40);
    EXPECT_TRUE(tm.startsWith("czas w pozycji kursora:  <b>")) << tm;
    EXPECT_TRUE(tm.contains("</b> - <b>15:59:")) << tm;
}

TEST_F(TrendTexts, TheGroupListKeepsOrdinaryMachinesInUseInMemberOrderUpTo101) {
    Machine(7, "M7");
    Machine(3, "M3");
    Machine(4, "Agregat", 1);
    Machine(5, "Kontener", 2);
    Machine(6, "Energia", 3);
    Machine(8, "Wyłączona");
    cfg_sv[8].use = false;
    // Only 7 and 3 should remain: 4, 5 and 6 are of other kinds, 8 is switched off and 600 was
    // never set up. Having 7 before 3 shows that the list keeps member order and does not sort by
    // number.
    const int members[] = {7, 4, 5, 6, 8, 600, 3};
    for (size_t j = 0; j < std::size(members); ++j)
        cfg_grupa[2].lsv[j + 1].id = members[j];
    SVGrupa.nr = 0;
    MPI_Trend_pp.GroupLoad();
    EXPECT_EQ(MPI_Trend_pp.gcount, 0) << "no current group lists nothing";
    EXPECT_EQ(MPI_Trend_pp.gr_height, 30);
    SVGrupa.nr = 2;
    MPI_Trend_pp.GroupLoad();
    ASSERT_EQ(MPI_Trend_pp.gcount, 2);
    EXPECT_EQ(MPI_Trend_pp.ga[1].nrsv, 7);
    EXPECT_EQ(MPI_Trend_pp.ga[2].nrsv, 3);
    EXPECT_EQ(MPI_Trend_pp.ga[2].name, QStringLiteral("M3"));
    EXPECT_FALSE(MPI_Trend_pp.ga[3].use);
    // The height is 30 for the header plus 30 a machine: 30 + 2 * 30 = 90.
    EXPECT_EQ(MPI_Trend_pp.gr_height, 90);
    // 150 valid members, machines 101 to 250, overrun the list. Loading must stop at entry 101,
    // which holds machine 201, and the height must follow the shortened count.
    for (int j = 1; j <= 150; ++j) {
        Machine(100 + j, "x");
        cfg_grupa[3].lsv[size_t(j)].id = 100 + j;
    }
    SVGrupa.nr = 3;
    MPI_Trend_pp.GroupLoad();
    EXPECT_EQ(MPI_Trend_pp.gcount, 101);
    EXPECT_EQ(MPI_Trend_pp.ga[101].nrsv, 201);
    EXPECT_EQ(MPI_Trend_pp.gr_height, 30 + 30 * 101);
}

TEST_F(TrendTexts, TheChartPartsDrawTheirColoursWhereTheLayoutPutsThem) {
    MPI_Trend_pp.deltaX = 10;
    TTrendSet& s = MPI_Trend_pp.td[0];
    MPI_TrendRecalculate(s, 2026, 3); // 2026-03-01 is a Sunday
    s[1].rc = 1;
    s[1].stime[5] = 900;
    // The hour was filled after the month's calculation, so its colour and height must be worked
    // out again before DrawSB uses them. 900 s at index 5 passes the 600 s limit and gives the red
    // bar 19 high.
    MPI_Trend_pp.CalculateWS(0, 1);
    QImage img = TMesCanvas::NewImage(400, 120);
    {
        // The painter lives in an inner block so that it has finished with the image before the
        // pixels are read.
        QPainter p(&img);
        TMesCanvas cv(p);
        MPI_Trend_pp.DrawHeaderDZ(cv, 0, 1);
        MPI_Trend_pp.DrawHeaderDZ(cv, 1, 25);
        // The last argument is the latest hour that counts as past: slot 2 is before 62 and turns
        // red, slot 700 is after it. The x is passed separately, so slot 700 can be drawn right
        // beside the first two.
        MPI_Trend_pp.DrawNoData(cv, 10, 1, 2026, 3, 62);
        MPI_Trend_pp.DrawNoData(cv, 15, 2, 2026, 3, 62);
        MPI_Trend_pp.DrawNoData(cv, 20, 700, 2026, 3, 62); // later than the last hour: yellow
        MPI_Trend_pp.DrawSB(cv, 10, 1, 0, 90);
    }
    // With deltaX 10 a day is 24 * 5 = 120 pixels wide, so x 60 lies in day 0 (10 to 129) and x
    // 180 in day 1 (130 to 249).
    EXPECT_EQ(img.pixelColor(60, 25), QColor(247, 194, 159)) << "Sunday";
    EXPECT_EQ(img.pixelColor(180, 25), QColor(255, 255, 255)) << "Monday is white";
    EXPECT_EQ(img.pixelColor(12, 70), QColor(255, 255, 255)) << "data";
    EXPECT_EQ(img.pixelColor(17, 70), QColor(255, 0, 0)) << "no data in the past";
    EXPECT_EQ(img.pixelColor(22, 70), QColor(255, 255, 0)) << "no data, the future";
    EXPECT_EQ(img.pixelColor(12, 110), QColor(255, 0, 0)) << "failure bar";
    EXPECT_EQ(img.pixelColor(12, 95), QColor(255, 255, 255)) << "bar 19 high";
    EXPECT_EQ(img.pixelColor(14, 110), QColor(255, 255, 255)) << "the 5th pixel stays empty";
    // Day 0's first shift cell starts at the day's first pixel, later days' 10 px earlier.
    EXPECT_EQ(img.pixelColor(30, 52), QColor(223, 224, 206));
    // x 122 is left of day 1's first pixel at 130 but inside its shift cell, which starts at 120.
    EXPECT_EQ(img.pixelColor(122, 48), QColor(223, 224, 206));
}

} // namespace
