// The week-board engine reads the week of all members at once: its figures are compared, figure
// by figure, with those of the former gathering (the report engine's summary a machine and
// shift, the hourly statement a machine-hour, run here one by one) on bars that vary by machine
// and hour, over the week across the year's and the month's end (28 December .. 3 January), its
// third shifts across midnight, with bars across a shift's edge, two bars in an hour, hours
// without bars and fractional product.

#include "boards_test.h"

#include "platform/rounding.h"
#include "platform/tdatetime.h"
#include "uHBXL_FIB.h"
#include "uMES_Shift.h"
#include "uMRP_BHD.h"

#include <QtCore/QDate>

#include <memory>

using namespace boards;

namespace {

// Machines 1..3 from 28 December 2026 00:00 to 4 January 2027 06:00: a bar an hour from
// minute m to minute 50 + m (some hours left out), a second short bar in every fifth hour, a
// bar from 13:40 to 14:20 of shift 1 (outside shift 1's window, which ends at 14:00) and one of
// shift 1 begun at 05:59:58 (inside its window, which starts 2 minutes early); and two bars
// whose hour keys name an hour of the week while they began outside it or have no begin.
const char* const kFill =
    "execute block as declare sv integer = 1; declare h integer; declare t timestamp; "
    "declare hh integer; declare sh integer; declare v integer; declare n integer = 920000; "
    "begin while (sv <= 3) do begin h = 0; while (h < 174) do begin "
    "t = dateadd(h hour to timestamp '2026-12-28 00:00:00'); hh = mod(h, 24); "
    "sh = 3; if (hh >= 6 and hh < 14) then sh = 1; if (hh >= 14 and hh < 22) then sh = 2; "
    "v = mod(sv * 7 + h * 13, 11); "
    "if (mod(sv + h, 9) <> 0) then "
    "begin n = n + 1; insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, s0, "
    "s2, s4, s5, s6, s7, cs2, cs4, cs5, ci0, ci1, ci2, cd0, cd2, cds0) values (:n, :sv, "
    "dateadd(:sv minute to :t), "
    "dateadd(50 + :sv minute to :t), extract(year from :t), extract(month from :t), "
    "extract(day from :t), :hh, :sh, 20 * :v, 10 * mod(:h, 3), 30 * :v, 400 * mod(:h + :sv, "
    "4), 2900 - 70 * :v, 10 + :v, mod(:h, 2), 1, mod(:h, 3), 1, 30 + :v, 2 + :sv, "
    "10.1 * :sv + 0.3 * :v, 0.7 * :v, 0.25 * mod(:h, 4)); end "
    "if (mod(h, 5) = 0) then begin n = n + 1; "
    "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, s6, ci2, cd0) "
    "values (:n, :sv, dateadd(52 minute to :t), dateadd(58 minute to :t), extract(year from :t), "
    "extract(month from :t), extract(day from :t), :hh, :sh, 300, 1, 0.1 * :sv); end "
    "if (hh = 13) then begin n = n + 1; "
    "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, s6, ci2, cd0) "
    "values (:n, :sv, dateadd(40 minute to :t), dateadd(80 minute to :t), extract(year from :t), "
    "extract(month from :t), extract(day from :t), 13, 1, 2400, 4, 7.7); end "
    "if (hh = 5) then begin n = n + 1; "
    "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, s6, ci2, cd0) "
    "values (:n, :sv, dateadd(3598 second to :t), dateadd(4200 second to :t), "
    "extract(year from :t), extract(month from :t), extract(day from :t), 6, 1, 500, 2, 3.3); "
    "end "
    "h = h + 1; end sv = sv + 1; end "
    "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, s6, ci2, cd0, "
    "cds0) values (929001, 2, timestamp '2026-12-20 10:00:00', timestamp '2026-12-20 10:30:00', "
    "2026, 12, 29, 10, 1, 700, 3, 1.3, 0.7); "
    "insert into sv_bdata (id, sv, tend, tyr, tmc, tdy, thr, tshift, s5, ci2, cd0) values "
    "(929002, 3, timestamp '2027-01-02 03:30:00', 2027, 1, 2, 3, 3, 900, 2, 2.2); "
    "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, s6, ci2, cd0, "
    "cds0) values (929003, 1, timestamp '2027-01-20 12:00:00', timestamp '2027-01-20 12:10:00', "
    "2026, 12, 29, 12, 1, 600, 1, 0.7, 0.1); end";

class BoardRows : public BoardsTest {
protected:
    void SetUp() override {
        BoardsTest::SetUp();
        conn_->q.ParamCheck = false; // the block's own variables
        const TFIBError e = FIB_Execute(&conn_->q, {QLatin1String(kFill), {}, true});
        conn_->q.ParamCheck = true;
        ASSERT_TRUE(e.IsEmpty()) << e.text.toStdString();
        e_ = std::make_unique<TMRP_Board_HD>();
    }
    void TearDown() override {
        conn_->Exec(QStringLiteral("delete from sv_bdata where id between 920000 and 929999"));
        e_.reset();
        BoardsTest::TearDown();
    }
    std::unique_ptr<TMRP_Board_HD> e_;
};

// The former hourly statement of one machine-hour, as the board ran it.
TMRP_Board_hour_rec FormerHour(dbtest::Conn& c, int m, const QDate& date, int hour) {
    const QString sql = QStringLiteral(
        "select count(d.id) as rc, sum( d.ci2) as cykl , sum( d.s0) as s0, sum( d.s1) as s1, "
        "sum( d.s2) as s2, sum( d.s3) as s3, sum( d.s4) as s4, sum( d.s5) as s5, sum( d.s6) as "
        "s6, sum( d.s7) as s7, sum( d.s8) as s8,sum( d.s9) as s9, sum( d.s10) as s10, sum( d.cd0) "
        "as pr,  sum( d.cds0)as brak from sv_bdata d  where  d.sv=:nrsv   and d.tyr=:tyear  and  "
        "d.tmc = :tmc  and d.tdy = :nd and  d.thr = :nh");
    TMRP_Board_hour_rec r;
    const TFIBError e =
        FIB_Execute(&c.q, TFIBStatement::Named(sql, {{QStringLiteral("nrsv"), m},
                                                     {QStringLiteral("tyear"), date.year()},
                                                     {QStringLiteral("tmc"), date.month()},
                                                     {QStringLiteral("nd"), date.day()},
                                                     {QStringLiteral("nh"), hour}}));
    EXPECT_TRUE(e.IsEmpty()) << e.text.toStdString();
    c.q.First();
    if (c.q.Eof())
        return r;
    r.rc = c.q.FieldByName(QStringLiteral("rc")).AsInteger();
    r.cykl = c.q.FieldByName(QStringLiteral("cykl")).AsInteger();
    for (int k = 0; k <= 10; ++k)
        r.s[size_t(k)] = c.q.FieldByName(QStringLiteral("s") + QString::number(k)).AsInteger();
    r.pr = plat::Round32(c.q.FieldByName(QStringLiteral("pr")).AsFloat());
    r.brak = plat::Round32(c.q.FieldByName(QStringLiteral("brak")).AsFloat());
    const TMRP_HourClass cls = MRP_HourClass(r.rc, r.s);
    r.color = cls.color;
    r.level = cls.level;
    return r;
}

TEST_F(BoardRows, EveryFigureOfTheWeekAcrossTheYearsEndIsTheFormerGatherings) {
    clock_.Set(At(2027, 1, 10, 12));
    e_->set_group(kGroup);
    e_->SetWeekByDate(At(2026, 12, 30, 12));
    ASSERT_EQ(e_->max_day, 7);
    ASSERT_TRUE(e_->GetData());
    int hoursWithBars = 0;
    int hoursWithTwo = 0;
    int emptyHours = 0;
    for (int slot = 1; slot <= 3; ++slot) {
        const int m = e_->Member(slot);
        for (int p = 1; p <= 7; ++p) {
            const QDate date = plat::ToQDate(e_->kolejnedaty[size_t(p)]);
            for (int s = 1; s <= 3; ++s) {
                SCOPED_TRACE(testing::Message()
                             << "machine " << m << " day " << p << " shift " << s);
                const TShiftRef f(m, date.year(), date.month(), date.day(), s);
                const TMRP_Board_seg_rec& r = e_->DAT(slot, p, s);
                EXPECT_EQ(r.nrsv, m);
                EXPECT_EQ(r.cykle, f.hd.cc.Cykl.cykle);
                EXPECT_EQ(r.produkt, f.hd.cc.PB.produkt);
                EXPECT_EQ(r.braki, f.hd.cc.PB.braki);
                EXPECT_EQ(r.brakiP, f.hd.cc.PB.brakiP);
                EXPECT_EQ(r.kwh, float(f.hd.cc.PB.kwh));
                EXPECT_EQ(r.kg, float(f.hd.cc.PB.material_kg));
                for (int k = 0; k <= 12; ++k)
                    EXPECT_EQ(r.times[size_t(k)], f.hd.cc.STData.times[size_t(k)]) << k;
                for (int k = 0; k <= 10; ++k)
                    EXPECT_EQ(r.counts[size_t(k)], f.hd.cc.STData.counts[size_t(k)]) << k;
                EXPECT_EQ(r.cop, f.hd.oee.COP.Procent);
                EXPECT_EQ(r.oeed, f.hd.oee.D.Procent);
                EXPECT_EQ(r.oeew, f.hd.oee.W.Procent);
                EXPECT_EQ(r.oeej, f.hd.oee.J.Procent);
                EXPECT_EQ(r.oee, f.hd.oee.OEE.AsSingle);
                EXPECT_EQ(r.teep, f.hd.oee.OEE.TotalAsSingle);
                EXPECT_EQ(r.mttr, float(f.hd.oee.UR.MTTR));
                EXPECT_EQ(r.mtbf, float(f.hd.oee.UR.MTBF));
                EXPECT_GT(r.suma, 0);
                for (int k = 0; k < 8; ++k) {
                    int day = 0, hour = 0;
                    ASSERT_TRUE(e_->HourCell(p, s, k, day, hour));
                    const QDate cell = date.addDays((mes_shift.def.hstart[size_t(s)] + k) / 24);
                    const TMRP_Board_hour_rec want = FormerHour(*conn_, m, cell, hour);
                    const TMRP_Board_hour_rec& got = e_->TD(slot, day, hour);
                    SCOPED_TRACE(testing::Message()
                                 << "hour " << qPrintable(cell.toString(Qt::ISODate)) << ' '
                                 << hour);
                    EXPECT_EQ(got.rc, want.rc);
                    EXPECT_EQ(got.s, want.s);
                    EXPECT_EQ(got.cykl, want.cykl);
                    EXPECT_EQ(got.pr, want.pr);
                    EXPECT_EQ(got.brak, want.brak);
                    EXPECT_EQ(got.color, want.color);
                    EXPECT_EQ(got.level, want.level);
                    hoursWithBars += want.rc > 0;
                    hoursWithTwo += want.rc > 1;
                    emptyHours += want.rc == 0;
                }
            }
        }
    }
    // The hours of the bars begun outside the week hold them.
    EXPECT_EQ(e_->TD(2, 29, 10).s[6], FormerHour(*conn_, 2, QDate(2026, 12, 29), 10).s[6]);
    EXPECT_EQ(FormerHour(*conn_, 2, QDate(2026, 12, 29), 10).rc, 1);
    EXPECT_EQ(e_->TD(1, 29, 12).rc, 2) << "a bar of the week and one begun after it";
    EXPECT_GE(e_->TD(3, 2, 3).s[5], 900);
    // The fixture reaches what it is for: bars, hours of two bars and empty hours.
    EXPECT_GT(hoursWithBars, 400);
    EXPECT_GT(hoursWithTwo, 50);
    EXPECT_GT(emptyHours, 20);
    // The third shift of 31 December reads 1 January's first hours, of the next year.
    int d = 0, h = 0;
    ASSERT_TRUE(e_->HourCell(4, 3, 3, d, h));
    EXPECT_EQ(d, 1);
    EXPECT_EQ(h, 1);
    EXPECT_GT(e_->TD(1, 1, 1).rc + e_->TD(2, 1, 1).rc + e_->TD(3, 1, 1).rc, 0);
}

TEST_F(BoardRows, AStoppedWeekLeavesTheLaterMembersHoursAsTheyWere) {
    clock_.Set(At(2027, 1, 10, 12));
    e_->set_group(kGroup);
    e_->SetWeekByDate(At(2026, 12, 30, 12));
    e_->data->TD[2][29][10].rc = 77; // machine 2's hour, from before
    int steps = 0;
    e_->DatStep = [&] {
        if (++steps == 1)
            e_->data_break = true;
    };
    EXPECT_FALSE(e_->GetData());
    EXPECT_EQ(e_->TD(2, 29, 10).rc, 77) << "machine 2 was not gathered";
    EXPECT_GT(e_->TD(1, 29, 10).rc, 0);
}

} // namespace
