// The group energy engine on the report fixture: the members it takes, the split per shift,
// day and group totals, the hour shares, the 12-hour calendar, a member without bars, hour
// rows outside the month's cells, a failed read, a run against the former statements a shift
// and hourly procedure a member over the turn of a month; and its two cell pictures probed by
// pixel.
// Every fixture bar holds 5 kWh: 0.5 planned stops, 0.25 unplanned, 0.125 changeover, 0.0625
// failures, 3 effective work; a shift of November has 240 bars.

#include "energy_test.h"
#include "varied_rows.h"

#include "tmescanvas.h"
#include "tmestool.h"
#include "uMES_BASE.h"
#include "uMRP_D_Grupakwh_pp.h"
#include "uMRP_HD.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QPainter>

namespace {

// Sets up the whole of November 2026 but leaves GetData to the caller, so a test can still change
// the data set first. LoadGroup reads the group the fixture made current. tstart and tstop bound
// the shift totals, while rok and mc choose the month of the hour cells.
std::unique_ptr<TGD_kwh_pp_class> MonthEngine() {
    auto e = TGD_kwh_pp_class::Create();
    e->LoadGroup();
    e->tstart = rfix::Day(1);
    // Times count in days, so the fraction carries the range to just short of midnight after day
    // 30.
    e->tstop = rfix::Day(30) + 0.99999999;
    e->rok = 2026;
    e->mc = 11;
    return e;
}

// Expected kWh of one member with bars: shift3 for its third shift, day for all its counted
// shifts. Three shifts give 3 * 1200 = 3600; with two, the third stays 0 and the day is 2400.
struct TShiftCase {
    const char* name;
    int shifts;
    double shift3;
    double day;
};

// A TColor keeps red in its lowest byte and blue in its third, so 0x0000FF becomes QColor(255, 0,
// 0).
QColor Color(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The image has the size of the grid cell and starts black, so a pixel the engine leaves unpainted
// can be told from its white or shaded ground.
QImage Draw(const TGD_kwh_pp_class& e, bool hours, int arow, int nrx) {
    const QRect r(0, 0, hours ? 760 : 282, 142);
    QImage img = TMesCanvas::NewImage(r.width(), r.height(), clBlack);
    QPainter p(&img);
    TMesCanvas cv(p);
    if (hours)
        e.DrawHSEGMENT(cv, r, arow, nrx);
    else
        e.DrawStSEGMENT(cv, r, arow, nrx);
    return img;
}

// QRect's right() and bottom() are the last pixels inside the rectangle, hence the <= in both
// loops. The colour must match exactly.
bool AnyPixel(const QImage& img, const QRect& area, QColor c) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixelColor(x, y) == c)
                return true;
    return false;
}

// Text is drawn smoothed: some of its pixels are dark rather than black.
bool AnyText(const QImage& img, const QRect& area) {
    // The limit of 110 lies below the fills of the split picture: the green bar has a lightness of
    // about 129 and the yellow box 219. Black outlines and leaders do count as text, so an area
    // must keep clear of them.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixelColor(x, y).lightness() < 110)
                return true;
    return false;
}

} // namespace

TEST_F(EnergyTest, LoadGroupTakesMeasuredMachinesOfModeZeroAndOne) {
    auto e = MonthEngine();
    // The count leaves out the summary in slot 0. Members are packed without gaps: positions 1, 3
    // and 4 of the group land in slots 1, 2 and 3.
    ASSERT_EQ(e->count, 3);
    EXPECT_EQ(e->GA[0].name, "Podsumowanie grupy");
    EXPECT_EQ(e->GA[0].nrsv, 0);
    EXPECT_EQ(e->GA[1].nrsv, rfix::kSvA);
    EXPECT_EQ(e->GA[2].nrsv, rfix::kSvC);
    EXPECT_EQ(e->GA[2].name, "Prasa 3");
    EXPECT_EQ(e->GA[3].nrsv, rfix::kSvFar);
    EXPECT_FALSE(e->GA[4].use);
    EXPECT_TRUE(e->r_Name.endsWith(" Energia"));
}

TEST_F(EnergyTest, ShiftSplitsDayAndGroupTotals) {
    const TShiftCase cases[] = {{"three shifts", 3, 1200, 3600}, {"12-hour calendar", 2, 0, 2400}};
    for (const TShiftCase& c : cases) {
        SCOPED_TRACE(c.name);
        mes_shift.def.ile_zmian = uint8_t(c.shifts);
        auto e = MonthEngine();
        ASSERT_EQ(e->GetData(), QString());
        EXPECT_FALSE(sql_wait_reports);
        for (int slot : {1, 2}) {
            // Column 0 is the day total and columns 1 to 3 are the shifts. The parts follow from
            // 240 bars, such as 240 * 0.5 = 120 for planned stops, and kwh_praca is what the four
            // stops leave: 1200 - 120 - 60 - 30 - 15 = 975.
            const auto& row = e->data_chart_st[size_t(slot)];
            EXPECT_DOUBLE_EQ(row[1].kwh, 1200);
            EXPECT_FLOAT_EQ(row[1].kwh_pp, 120);
            EXPECT_FLOAT_EQ(row[1].kwh_pnp, 60);
            EXPECT_FLOAT_EQ(row[1].kwh_piu, 30);
            EXPECT_FLOAT_EQ(row[1].kwh_awarie, 15);
            EXPECT_FLOAT_EQ(row[1].kwh_praca, 975);
            EXPECT_FLOAT_EQ(row[1].kwh_pracaE, 720);
            EXPECT_DOUBLE_EQ(row[3].kwh, c.shift3);
            EXPECT_DOUBLE_EQ(row[0].kwh, c.day);
            // Effective work is 3 of the 5 kWh in every bar, which gives the factor 0.6.
            EXPECT_FLOAT_EQ(row[0].kwh_pracaE, float(c.day * 0.6));
        }
        // Machine 7 has no bars: zeros, and the group row is the sum of the members.
        EXPECT_DOUBLE_EQ(e->data_chart_st[3][0].kwh, 0);
        EXPECT_DOUBLE_EQ(e->data_chart_st[0][0].kwh, 2 * c.day);
        EXPECT_DOUBLE_EQ(e->data_chart_st[0][2].kwh, 2400);
        EXPECT_FLOAT_EQ(e->data_chart_st[0][0].kwh_pp, float(2 * c.day / 10));
        EXPECT_DOUBLE_EQ(e->data_chart_st[0][3].kwh, 2 * c.shift3);
    }
}

TEST_F(EnergyTest, HourSharesOfTheMembersHighestHour) {
    // Day 1, 10:00 of machine 1 holds twice the energy of every other hour.
    ASSERT_TRUE(conn_->Exec(QStringLiteral("update sv_bdata set cd2 = 10 where sv = ? and tdy = 1 "
                                           "and thr = 10 and tmc = 11"),
                            {rfix::kSvA}));
    auto e = MonthEngine();
    const QString err = e->GetData();
    // The row goes back to 5 before err is checked, because a failed ASSERT leaves the test at
    // once and would keep the doubled hour in the database.
    ASSERT_TRUE(conn_->Exec(QStringLiteral("update sv_bdata set cd2 = 5 where sv = ? and tdy = 1 "
                                           "and thr = 10 and tmc = 11"),
                            {rfix::kSvA}));
    ASSERT_EQ(err, QString());
    const auto& h = e->data_hour[1];
    // A cell's index is (day - 1) * 24 + hour + 1, so day 1 at 10:00 is cell 11 and day 30 at
    // 23:00 is cell 720. Cell 721 would be day 31, which November does not have.
    EXPECT_DOUBLE_EQ(h[11].kwh, 10);
    EXPECT_FLOAT_EQ(h[11].share, 100);
    EXPECT_DOUBLE_EQ(h[1].kwh, 5);
    EXPECT_FLOAT_EQ(h[1].share, 50);
    EXPECT_FLOAT_EQ(h[720].share, 50);
    EXPECT_DOUBLE_EQ(h[721].kwh, 0);
    EXPECT_FLOAT_EQ(h[721].share, 0);
    // Each member is scaled by its own highest hour: 5 kWh is 100 % here but only 50 % for machine
    // 1, whose highest hour is 10.
    EXPECT_FLOAT_EQ(e->data_hour[2][1].share, 100);
    // With a highest hour of 0 the share must stay 0; a plain division would give 0 / 0, which is
    // not a number and fails the comparison.
    for (int i = 0; i < kKwhHourCells; ++i) {
        EXPECT_FLOAT_EQ(e->data_hour[3][size_t(i)].share, 0) << "machine 7, hour " << i;
        EXPECT_DOUBLE_EQ(e->data_hour[0][size_t(i)].kwh, 0) << "group row, hour " << i;
    }
    // The read ended its transaction on the shared data set.
    EXPECT_FALSE(HBX.DB->TOOLDS->Transaction()->Active());
}

TEST_F(EnergyTest, HourRowsOutsideTheCellsAreNotStored) {
    // Day 32 gives ids 745 (kept, never scaled) and 747 (no cell).
    const QString ins = QStringLiteral(
        "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, cd2) values "
        "(?, ?, ?, ?, 2026, 11, 32, ?, 3, ?)");
    // The times lie in the last hour of November, so the rows fall within the range read. Only the
    // day number 32 pushes them past the month's cells: 31 * 24 + 0 + 1 = 745, and 747 for hour 2.
    for (const auto& [hr, kwh] : {std::pair{0, 7.0}, std::pair{2, 9.0}})
        ASSERT_TRUE(conn_->Exec(ins, {900000 + hr, rfix::kSvFar, FIB_ToTimestamp(rfix::Day(30, 23)),
                                      FIB_ToTimestamp(rfix::Day(30, 23, 59)), hr, kwh}));
    auto e = MonthEngine();
    const QString err = e->GetData();
    // Deleting by machine alone is enough, since machine 7 has no bars of its own in the fixture.
    ASSERT_TRUE(conn_->Exec(QStringLiteral("delete from sv_bdata where sv = ?"), {rfix::kSvFar}));
    ASSERT_EQ(err, QString());
    EXPECT_DOUBLE_EQ(e->data_hour[3][745].kwh, 7);
    EXPECT_FLOAT_EQ(e->data_hour[3][745].share, 0);
    EXPECT_FLOAT_EQ(e->data_hour[3][744].share, 0);
}

TEST_F(EnergyTest, AFailedReadLeavesNoHalfFilledMonth) {
    auto e = MonthEngine();
    // Taking away the shared data set makes the hourly read fail after the shifts have been read,
    // so the zeros below show that shift figures already read are dropped too. The fixture's
    // TearDown puts the pointer back.
    HBX.DB->TOOLDS = nullptr;
    const QString err = e->GetData();
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(sql_wait_reports);
    EXPECT_DOUBLE_EQ(e->data_chart_st[1][1].kwh, 0);
    EXPECT_DOUBLE_EQ(e->data_chart_st[0][0].kwh, 0);
}

// ---- pictures

class EnergyPictures : public ::testing::Test {
protected:
    // These tests fill the engine's cells by hand and read no group, so they do without the
    // database fixture.
    void SetUp() override { TestApp(); }
};

// One cell to draw: arow is the member's slot (0 for the group), nrx the shift (0 for the day
// total), and praca the kWh of the first line. The ground is shaded when either index is 0.
struct TSplitCase {
    const char* name;
    int arow, nrx;
    float praca;
    bool bar;
    QColor back;
};

TEST_F(EnergyPictures, SplitLinesAtTheirRows) {
    auto e = TGD_kwh_pp_class::Create();
    const QColor white(255, 255, 255), shaded(244, 244, 244);
    const TSplitCase cases[] = {
        {"member shift", 1, 1, 50, true, white},
        {"day total", 1, 0, 50, true, shaded},
        {"group row", 0, 2, 50, true, shaded},
        {"0.08 kWh draws no bar", 1, 1, 0.08f, false, white},
    };
    for (const TSplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TGD_kwh_cell& cell = e->data_chart_st[size_t(c.arow)][size_t(c.nrx)];
        // The cases share one engine, and the first and last use the same cell, so each starts
        // from a cleared one. With kwh at 100, every part is also its percentage.
        cell = TGD_kwh_cell{};
        cell.kwh = 100;
        cell.kwh_praca = c.praca;
        cell.kwh_pracaE = 25;
        cell.kwh_pp = 100;
        const QImage img = Draw(*e, false, c.arow, c.nrx);
        // The picture is two pixels smaller than the cell, at its corner.
        EXPECT_EQ(img.pixelColor(280, 141), QColor(Qt::black));
        EXPECT_EQ(img.pixelColor(279, 139), c.back);
        // Line 1 at y 3: 50 % of 120 pixels, the leader at y 15, the value box from x 133.
        EXPECT_TRUE(AnyText(img, QRect(6, 3, 50, 14))) << "label";
        // Bars start near x 62, so 60 pixels reach about x 122: x 90 is in the bar and x 127 on
        // the leader. At 0.08 % the bar would be 0.096 pixels long, and bar, leader and value box
        // are all left out while the label stays.
        EXPECT_EQ(img.pixelColor(90, 10), c.bar ? QColor(181, 230, 29) : c.back);
        EXPECT_EQ(img.pixelColor(127, 15), c.bar ? QColor(Qt::black) : c.back);
        EXPECT_EQ(img.pixelColor(219, 17), c.bar ? QColor(255, 255, 183) : c.back);
        // Line 2 at y 20 (25 %: 30 pixels), the leader from x 92, the box from x 102.
        EXPECT_EQ(img.pixelColor(80, 27), QColor(0, 255, 0));
        EXPECT_EQ(img.pixelColor(95, 32), QColor(Qt::black));
        EXPECT_EQ(img.pixelColor(180, 34), QColor(255, 255, 183));
        // Line 6 at y 90 (100 %), the last one.
        EXPECT_EQ(img.pixelColor(150, 97), Color(MesToolRef().Status.getColor(0)));
        EXPECT_EQ(img.pixelColor(150, 107), c.back);
    }
}

TEST_F(EnergyPictures, ValuesFrom9999HaveNoUnit) {
    auto e = TGD_kwh_pp_class::Create();
    for (const auto& [v, unit] : {std::pair{9998.99, true}, std::pair{9999.0, false}}) {
        SCOPED_TRACE(v);
        TGD_kwh_cell& cell = e->data_chart_st[1][1];
        cell = TGD_kwh_cell{};
        cell.kwh = v;
        // Equal to the total, the first line is a full 100 % bar, which fixes where its value box
        // stands. Narrowed to float, 9998.99 is still below 9999, so the limit is tested from both
        // sides.
        cell.kwh_praca = float(v);
        const QImage img = Draw(*e, false, 1, 1);
        // The box starts at 193, its text at 198; " kWh" reaches past x 250.
        EXPECT_TRUE(AnyText(img, QRect(198, 5, 30, 12)));
        EXPECT_EQ(AnyText(img, QRect(252, 5, 25, 10)), unit);
    }
}

TEST_F(EnergyPictures, HourBarsAndDayStripes) {
    auto e = TGD_kwh_pp_class::Create();
    e->data_hour[1][1].share = 100;
    e->data_hour[1][744].share = 49.6f;
    const QColor blue(0, 148, 210);
    const QImage img = Draw(*e, true, 1, 5);
    // An hour's bar is one pixel wide at x = 10 + hour and one pixel high per percent, standing on
    // y 109. A share of 100 thus fills y 10 to 109, and 49.6 rounds to 50 and starts at y 60.
    EXPECT_EQ(img.pixelColor(11, 9), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(11, 10), blue);
    EXPECT_EQ(img.pixelColor(11, 109), blue);
    EXPECT_EQ(img.pixelColor(754, 59), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(754, 60), blue);
    EXPECT_EQ(img.pixelColor(12, 100), QColor(Qt::white));
    // The stripe under the bars changes its grey from day to day, 24 pixels each: x 20 lies in day
    // 1 (x 11 to 34) and x 40 in day 2.
    EXPECT_EQ(img.pixelColor(20, 112), QColor(192, 192, 192));
    EXPECT_EQ(img.pixelColor(40, 112), QColor(128, 128, 128));
    EXPECT_TRUE(AnyText(img, QRect(15, 115, 10, 12))) << "day 1";
    // A member whose highest hour is 0 draws no bar.
    const QImage none = Draw(*e, true, 2, 5);
    EXPECT_FALSE(AnyPixel(none, QRect(0, 0, 758, 111), blue));
}

TEST_F(EnergyTest, ARunHasTheFiguresOfAStatementAShiftAndAProcedureAMember) {
    ASSERT_TRUE(varied::Insert(*conn_));
    // The guard removes the varied rows however the test ends, including by a failed ASSERT in the
    // loop.
    const auto remove = qScopeGuard([this] { varied::Remove(*conn_); });
    const struct {
        const char* name;
        int shifts, mc;
    } cases[] = {
        {"three shifts over the month's end, October's hours", 3, 10},
        {"three shifts over the month's end, November's hours", 3, 11},
        {"the 12-hour calendar", 2, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mes_shift.def.ile_zmian = c.shifts;
        const auto engine = [&] {
            auto e = TGD_kwh_pp_class::Create();
            e->LoadGroup();
            // The range runs over the turn of the month to 1 November 08:00, while mc picks the
            // month of the hour cells. The first two cases therefore share their shift totals and
            // differ in their hours.
            e->tstart = varied::Start();
            e->tstop = rfix::Day(1, 8);
            e->rok = 2026;
            e->mc = c.mc;
            return e;
        };
        auto got = engine();
        ASSERT_EQ(got->GetData(), QString());
        // The former road: a statement a shift and the hourly procedure, member by member.
        auto want = engine();
        // This engine never calls GetData; GetShiftToDT fills its members one at a time. The group
        // row and the day totals are not compared below.
        TMRP_HD hd(true);
        for (int nr = 1; nr <= want->count; ++nr)
            want->GetShiftToDT(nr, want->GA[size_t(nr)].nrsv, hd);
        ASSERT_EQ(got->count, 3);
        double energy = 0;
        for (int nr = 1; nr <= got->count; ++nr) {
            SCOPED_TRACE(nr);
            for (int q = 1; q <= 3; ++q) {
                const TGD_kwh_cell& a = got->data_chart_st[size_t(nr)][size_t(q)];
                const TGD_kwh_cell& b = want->data_chart_st[size_t(nr)][size_t(q)];
                // The figures are compared exactly, not within a rounding tolerance, so even a
                // change in the order of adding may show up here.
                EXPECT_EQ(a.kwh, b.kwh) << "shift " << q;
                EXPECT_EQ(a.kwh_pp, b.kwh_pp) << "shift " << q;
                EXPECT_EQ(a.kwh_pnp, b.kwh_pnp) << "shift " << q;
                EXPECT_EQ(a.kwh_piu, b.kwh_piu) << "shift " << q;
                EXPECT_EQ(a.kwh_awarie, b.kwh_awarie) << "shift " << q;
                EXPECT_EQ(a.kwh_praca, b.kwh_praca) << "shift " << q;
                EXPECT_EQ(a.kwh_pracaE, b.kwh_pracaE) << "shift " << q;
                energy += a.kwh;
            }
            for (int h = 0; h < kKwhHourCells; ++h)
                EXPECT_EQ(got->data_hour[size_t(nr)][size_t(h)].kwh,
                          want->data_hour[size_t(nr)][size_t(h)].kwh)
                    << "hour " << h;
        }
        // Two engines that read nothing would agree on zeros; this makes sure that there was
        // energy to compare.
        EXPECT_GT(energy, 0);
    }
}
