// The report data engine on the report fixture: the summary by subject and range (bars wholly
// inside count), shifts, extended reasons by the model's positions, the summary fields in
// order, the columns a simple query keeps, energy, scrap classes, events, operators with their
// OEE texts, finished orders, order and product parameters, sums past the record's limits and
// group members past slot 100.

#include "reports_test.h"

#include "test_print.h"
#include "treport.h"
#include "tsvdatacrr.h"
#include "tsvgrupa.h"
#include "uHBXC_VDS.h"
#include "uHBXL.h"
#include "uMES_info.h"
#include "uMRP_HD.h"
#include "uMRP_tool.h"

#include <QtCore/QRegularExpression>

#include <functional>
#include <limits>

using namespace rfix;

namespace {

// TDateTime counts in days, so two minutes is 2 of the 1440 minutes in a day.
constexpr TDateTime kTwoMinutes = 2.0 / 1440;

// Sets only the range of the request; subject, shift and switches stay as the caller has them.
// With 24 hourly bars a day the range holds 720 bars for a machine that ran all month, and the
// expected sums below are mostly a per-bar figure times that count.
void Month(TMRP_HD& hd) {
    // A bar that begins even one second before the range starts is left out, so the start sits
    // ahead of midnight and the first bar of day 1 cannot fall on the edge.
    hd.RQ.time_start = Day(1) - kTwoMinutes;
    // A bar closes at 59:58 of its hour, so this stop is just late enough to take the last bar of
    // the last day.
    hd.RQ.time_stop = Day(kDays, 23, 59, 58);
}

// The field name goes through QLatin1String, so it has to be a Latin-1 literal. The row is passed
// on unchecked; tests make sure of the row count first where a missing row would confuse the
// result.
QString Text(const TMRP_HD& hd, int slot, int row, const char* field) {
    return hd.Value(slot, row, QLatin1String(field)).toString();
}

// Keeps the rows in slot order, so one comparison with a literal list checks which records came
// back and how they are sorted. An empty slot gives an empty vector.
std::vector<int> Ids(const TMRP_HD& hd, int slot) {
    std::vector<int> ids;
    for (int r = 0; r < hd.RowCount(slot); ++r)
        ids.push_back(hd.Value(slot, r, QStringLiteral("ID")).toInt());
    return ids;
}

// A full engine over the month of machine nrsv.
struct TMonth {
    TMRP_HD hd{false};
    // Only fills in the request. The test still has to call the getter whose slot it wants to
    // read.
    explicit TMonth(int nrsv) {
        Month(hd);
        hd.RQ.nrsv = nrsv;
    }
};

// Adds nothing to the fixture; it gives these tests a suite name of their own, while ReportsTest
// supplies the data, the machine constants and the clock.
class Engine : public ReportsTest {};

} // namespace

// Each case changes one month request and compares two sums. Every ordinary bar carries 298
// seconds in times[0] and 100 pieces, so an expected value reads as a number of bars: 298 * 240
// and 24000 both mean 240 bars.
TEST_F(Engine, TheSummaryTakesItsSubjectAndOnlyBarsWhollyInsideTheRange) {
    struct Case {
        const char* name;
        std::function<void(TRQuest&)> set;
        int64_t s0;
        double produkt;
    } cases[] = {
        {"a machine's month", [](TRQuest& q) { q.nrsv = kSvA; }, 298 * 720, 72000},
        {"bars from 10:00 to 12:00: two",
         [](TRQuest& q) {
             q.nrsv = kSvA;
             // The bars beginning at 10:00 and 11:00 fit inside the range. The one beginning at
             // 12:00 does not, because it closes after the stop.
             q.time_start = Day(5, 10);
             q.time_stop = Day(5, 12);
         },
         298 * 2, 200},
        {"a stop at a bar's close takes it",
         [](TRQuest& q) {
             q.nrsv = kSvA;
             q.time_start = Day(5, 10);
             q.time_stop = Day(5, 11, 59, 58);
         },
         298 * 2, 200},
        {"a start after a bar's begin leaves it out",
         [](TRQuest& q) {
             q.nrsv = kSvA;
             // One second past the hour is enough to lose the whole 10:00 bar; a bar is never
             // counted in part. Only the 11:00 bar remains, hence 298 and 100.
             q.time_start = Day(5, 10, 0, 1);
             q.time_stop = Day(5, 12);
         },
         298, 100},
        {"shift 2 of the month", [](TRQuest& q) { q.nrsv = kSvA, q.shift_correct = 2; }, 298 * 240,
         24000},
        {"an order ignores range and shift",
         [](TRQuest& q) {
             q.id_task = 101;
             // Shift 3 and a range of one hour would leave next to nothing if they applied, yet
             // the order still returns all of its 240 bars.
             q.shift_correct = 3;
             q.time_start = Day(5);
             q.time_stop = Day(5, 1);
         },
         298 * 240, 24000},
        {"a product over one day",
         [](TRQuest& q) {
             // Day 3 to day 4 is midnight to midnight, which holds 24 bars. The bar that begins at
             // the stop itself is out.
             q.id_product = 201;
             q.time_start = Day(3);
             q.time_stop = Day(4);
         },
         298 * 24, 2400},
        {"an operator on every machine", [](TRQuest& q) { q.id_operator = 11; },
         298 * 480 + 4000000000LL, 48010},
        {"no subject sums the whole table", [](TRQuest&) {}, 298 * 2160 + 4000000000LL, 216010},
        {"a machine without rows", [](TRQuest& q) { q.nrsv = 4; }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since a later query does not clear everything an earlier one
        // left in the engine.
        TMRP_HD hd(true);
        Month(hd);
        c.set(hd.RQ);
        hd.OEE_Podstawa();
        hd.GetAllData(true);
        EXPECT_EQ(hd.cc.STData.times[0], c.s0);
        EXPECT_DOUBLE_EQ(hd.cc.CData.dt_d[0], c.produkt);
    }
}

// An extended reason is counted at the position the machine's model gives it, not under its own
// number. Machine 1 fills position 3 with 300 seconds a bar, and 696 of its 720 bars count. A
// reason the model does not list is dropped instead of landing in some other position.
TEST_F(Engine, ExtendedReasonsGoToTheModelsPositions) {
    struct Case {
        const char* name;
        int nrsv;
        int task;
        int64_t slot3, count3, slot7, count7;
    } cases[] = {
        {"machine 1 over the month, reason 999 dropped", kSvA, 0, 300 * 696, 696, 0, 0},
        {"order 101 over its days", kSvA, 101, 300 * 216, 216, 0, 0},
        {"machine 3: its own reason", kSvC, 0, 0, 0, 60 * 30, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMRP_HD hd(false);
        Month(hd);
        hd.RQ.nrsv = c.nrsv;
        hd.RQ.id_task = c.task;
        // Extended reasons are asked for in the request; the other tests leave this switch alone.
        hd.RQ.use_sr = true;
        hd.OEE_Podstawa();
        hd.GetAllData(false);
        EXPECT_EQ(hd.cx.status_R_times[3], c.slot3);
        EXPECT_EQ(hd.cx.status_R_counts[3], c.count3);
        EXPECT_EQ(hd.cx.status_R_times[7], c.slot7);
        // Position 7 is counted through cc.STData and position 3 through cx, so both views of the
        // result are covered.
        EXPECT_EQ(hd.cc.STData.sR_counts[7], c.count7);
        // Positions 3 and 7 are missing here because they are checked above. The rest must stay
        // zero, which is what shows that reason 999 did not spill into a neighbour.
        for (int i : {0, 1, 2, 4, 24})
            EXPECT_EQ(hd.cx.status_R_times[size_t(i)], 0) << i;
    }
    EXPECT_TRUE(MRP_UseSR(kSvA));
    EXPECT_FALSE(MRP_UseSR(kSvB));
}

// OEE_Podstawa copies the settings of the machine's model into oee.dwe; no data query is needed
// before they can be read.
TEST_F(Engine, TheModelsOeeSettingsAndTheCavityTests) {
    TMRP_HD hd(true);
    hd.RQ.nrsv = kSvA;
    hd.OEE_Podstawa();
    EXPECT_EQ(hd.oee.dwe.przezbrajanie_tryb, 1);
    EXPECT_EQ(hd.oee.dwe.ustawianie_tryb, 2);
    EXPECT_TRUE(hd.oee.dwe.mp_notloss);
    EXPECT_EQ(hd.oee.dwe.oee_p_min, 50);
    EXPECT_EQ(hd.oee.dwe.oee_p_opt, 70);
    EXPECT_TRUE(TMRP_tool::use_cv(kSvA));
    EXPECT_TRUE(TMRP_tool::use_cv_w(kSvA));
    // The OEE setting alone does not make cavity figures.
    EXPECT_FALSE(TMRP_tool::use_cv(kSvB));
    EXPECT_FALSE(TMRP_tool::use_cv_w(kSvB));
    // Machine kSvA takes its settings from model 1, so switching the flag off there flips use_cv_w
    // for it. Together with the kSvB checks this shows that use_cv_w needs both the cavity setup
    // and the OEE setting.
    cfg_model[1].oee.use_cv = false;
    EXPECT_FALSE(TMRP_tool::use_cv_w(kSvA));
}

// Fixes the names and order of the summary's fields, then fills one row and compares it with the
// engine's own results. Adding, renaming or moving a field breaks this test on purpose, as the
// list is compared position by position.
TEST_F(Engine, TheSummaryFieldsInTheirOrderWithTheLastSummary) {
    THBX_VDSSimple v;
    TMRP_HD::AddFieldToVDS(v);
    QStringList names;
    for (const auto& f : v.VDS->Fields())
        names << f.name;
    QStringList expected{"produkt", "produkt_s", "braki",  "braki_s", "oee",   "oeed",
                         "oeew",    "oeej",      "teep",   "cv",      "oee_s", "oeed_s",
                         "oeew_s",  "oeej_s",    "teep_s", "cv_s"};
    // Thirteen statuses, each with a number and a text next to it, make 26 fields. With the 16
    // before them and the 5 after them that gives the 47 checked below.
    for (int n = 0; n <= 12; ++n)
        expected << QStringLiteral("st%1").arg(n) << QStringLiteral("st%1_s").arg(n);
    expected << "kg"
             << "kg_s"
             << "kwh"
             << "kwh_s"
             << "cpz";
    EXPECT_EQ(names.size(), 47);
    EXPECT_EQ(names, expected);

    TMRP_HD hd(true);
    Month(hd);
    hd.RQ.nrsv = kSvA;
    hd.OEE_Podstawa();
    hd.GetAllData(false);
    v.CreateDS();
    // VDSUpdate writes into the row that Append opened, and Post then completes it. The values are
    // read back from row 0 only after that.
    v.VDS->Append();
    hd.VDSUpdate(v);
    v.VDS->Post();
    auto at = [&](const char* f) { return v.VDS->Value(0, QLatin1String(f)); };
    EXPECT_EQ(at("produkt").toInt(), 72000);
    EXPECT_EQ(at("braki").toInt(), 1440);
    EXPECT_EQ(at("st2").toInt(), 9000);
    // In 30 of the 720 bars, 300 seconds move from status 6 to status 2. That leaves 690 bars of
    // 3000 seconds and 30 of 2700, or 2151000 in all, and explains the 9000 in st2.
    EXPECT_EQ(at("st6").toInt(), 3000 * 690 + 2700 * 30);
    EXPECT_EQ(at("st6_s").toString(), hd.cc.STText().time_str[6]);
    EXPECT_EQ(at("cpz").toInt(), 30);
    EXPECT_DOUBLE_EQ(at("kwh").toDouble(), 3600);
    EXPECT_EQ(at("oee_s").toString(), hd.oee.OEEText().AsString);
    EXPECT_EQ(at("produkt_s").toString(), hd.cc.PBText().produktStr);
    EXPECT_EQ(hd.GetTimeStr(), hd.RQ.time_range_str);
}

// A simple query overwrites the members it covers and leaves the others as the last full query set
// them. After the range is narrowed on the same engine, the results therefore describe two
// different ranges at once. Code that reuses an engine must read only covered members or run a
// full query again.
TEST_F(Engine, ASimpleQueryAfterAFullOneKeepsTheMembersItDoesNotCover) {
    TMRP_HD hd(true);
    Month(hd);
    hd.RQ.nrsv = kSvA;
    hd.GetAllData(false);
    EXPECT_EQ(hd.cx.dt_i[3], 4 * 720);
    EXPECT_EQ(hd.cx.dt_w[0], 720);
    hd.RQ.time_start = Day(5);
    hd.RQ.time_stop = Day(6);
    hd.GetAllData(true);
    // Each bar adds 2 here, so the day gives 48. Adding onto the month's 1440 would give 1488,
    // which shows that covered members are replaced and not accumulated.
    EXPECT_EQ(hd.cx.dt_i[1], 2 * 24);  // covered: the day
    EXPECT_EQ(hd.cx.dt_i[3], 4 * 720); // not covered: still the month
    EXPECT_EQ(hd.cx.dt_i[12], 13 * 720);
    EXPECT_DOUBLE_EQ(hd.cx.dt_s[2], 3 * 24);
    EXPECT_DOUBLE_EQ(hd.cx.dt_s[5], 0.25 * 720);
    EXPECT_EQ(hd.cx.dt_w[0], 720);
}

// For machine 1 the checked parts 12, 1.5 and 97.5 come to 111 of the 120 kWh, so work is not
// simply the total less the first two. In the split case a total of 1 less 2 gives -1, and callers
// have to cope with that negative figure.
TEST_F(Engine, TheEnergySplit) {
    struct Case {
        const char* name;
        int nrsv;
        double kwh;
        float pp, awarie, praca, pracaE;
    } cases[] = {
        {"machine 1, one day", kSvA, 120, 12, 1.5f, 97.5f, 72},
        {"no machine: zeros", 0, 0, 0, 0, 0, 0},
        {"splits above the total: negative work, not clamped", kSvSplit, 1, 2, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMRP_HD hd(true);
        hd.RQ.nrsv = c.nrsv;
        hd.RQ.time_start = Day(15);
        hd.RQ.time_stop = Day(16);
        hd.GetAllDataKWH();
        EXPECT_DOUBLE_EQ(hd.hdkwh.kwh, c.kwh);
        EXPECT_FLOAT_EQ(hd.hdkwh.kwh_pp, c.pp);
        EXPECT_FLOAT_EQ(hd.hdkwh.kwh_awarie, c.awarie);
        EXPECT_FLOAT_EQ(hd.hdkwh.kwh_praca, c.praca);
        EXPECT_FLOAT_EQ(hd.hdkwh.kwh_pracaE, c.pracaE);
    }
    EXPECT_TRUE(MRP_UseKWH(kSvA));
    EXPECT_FALSE(MRP_UseKWH(kSvB));
}

// The total counts only the classes the model knows, and the percentages are taken from that
// total: 7 of 8 is 87.50%. A class without scrap shows 0.00% while others have some, but when the
// total is zero all texts stay empty, as there is nothing to divide by.
TEST_F(Engine, ScrapByTheModelsClassesWithTheirPercentTexts) {
    struct Case {
        const char* name;
        int nrsv, task, shift;
        std::array<int, 3> counts;
        int suma;
        std::array<const char*, 3> prc;
    } cases[] = {
        {"machine 1 over the month, class 77 dropped",
         kSvA,
         0,
         0,
         {7, 1, 0},
         8,
         {"87.50%", "12.50%", "0.00%"}},
        {"shift 2 only", kSvA, 0, 2, {4, 0, 0}, 4, {"100.00%", "0.00%", "0.00%"}},
        {"an order ignores the range", kSvA, 101, 0, {7, 1, 2}, 10, {"70.00%", "10.00%", "20.00%"}},
        {"no scrap: no percents", kSvB, 0, 0, {0, 0, 0}, 0, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMRP_HD hd(false);
        Month(hd);
        hd.RQ.nrsv = c.nrsv;
        hd.RQ.id_task = c.task;
        hd.RQ.shift_correct = uint8_t(c.shift);
        hd.GetKB();
        EXPECT_EQ(hd.kb.suma, c.suma);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(hd.kb.k[i].count, c.counts[i]) << i;
            EXPECT_EQ(hd.kb.k[i].prc_str, QLatin1String(c.prc[i])) << i;
        }
        // The first position after the model's three classes must stay empty, so the dropped class
        // was not appended there.
        EXPECT_EQ(hd.kb.k[3].count, 0);
    }
    TMRP_HD hd(false);
    Month(hd);
    hd.RQ.nrsv = kSvA;
    hd.GetKB();
    EXPECT_EQ(hd.kb.k[2].nazwa, QString::fromUtf8("Pęcherz"));
    // The class with code 7 sits at position 0: the index follows the model's order, and the code
    // itself is kept as text in c_str.
    EXPECT_EQ(hd.kb.k[0].c_str, "7");
    EXPECT_TRUE(MRP_UseKB(kSvA));
    EXPECT_FALSE(MRP_UseKB(kSvB));
}

// Event 1 belongs to order 101 but lies outside the month, so it shows up only when the order is
// the subject. Machine and operator requests keep to the range.
TEST_F(Engine, EventsWithPOneOldestFirst) {
    struct Case {
        const char* name;
        int nrsv, task, op;
        std::vector<int> ids;
    } cases[] = {
        {"machine 1 over the month", kSvA, 0, 0, {2, 4}},
        {"order 101 whatever the range", 0, 101, 0, {1, 2, 4}},
        {"events logged by operator 11", 0, 0, 11, {2, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMRP_HD hd(false);
        Month(hd);
        hd.RQ.nrsv = c.nrsv;
        hd.RQ.id_task = c.task;
        hd.RQ.id_operator = c.op;
        hd.GetEV();
        EXPECT_EQ(Ids(hd, TMRP_HD::kSlotEV), c.ids);
    }
    TMonth m(kSvA);
    TMRP_HD& hd = m.hd;
    hd.GetEV();
    EXPECT_EQ(Text(hd, TMRP_HD::kSlotEV, 0, "cmt"), "Awaria hydrauliki");
    // This event has different people in usr and operator, so mixing up the two columns would be
    // noticed.
    EXPECT_EQ(Text(hd, TMRP_HD::kSlotEV, 0, "usr"), "Kowalski Jan");
    EXPECT_EQ(Text(hd, TMRP_HD::kSlotEV, 0, "operator"), "Nowak Anna");
    EXPECT_EQ(Text(hd, TMRP_HD::kSlotEV, 0, "zlecenie"), "ZL-101");
    EXPECT_EQ(Text(hd, TMRP_HD::kSlotEV, 0, "cSV"), "Prasa 1");
    EXPECT_EQ(Text(hd, TMRP_HD::kSlotEV, 1, "cMode"),
              TMES_Config_Info::GetModeName(0, kSvA, 0, 0, 0, 0, 0, 0, true));
    vrep::TDataSource ds;
    hd.BindEVDS(ds);
    EXPECT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(ds.value(1, QStringLiteral("ID")).toInt(), 4);
    hd.ResetEV();
    EXPECT_EQ(hd.RowCount(TMRP_HD::kSlotEV), 0);
    // ResetEV removes the rows but keeps the columns, so the field can still be looked up in the
    // empty slot.
    EXPECT_GE(hd.dsa->Rows(TMRP_HD::kSlotEV)->FieldIndex(QStringLiteral("CTIME")), 0);
}

TEST_F(Engine, OperatorsWithTheirOwnOee) {
    TMRP_HD hd(false);
    Month(hd);
    hd.RQ.nrsv = kSvA;
    hd.GetOperators();
    ASSERT_EQ(hd.RowCount(TMRP_HD::kSlotOP), 2); // nobody (0) and empty surnames left out
    for (int r = 0; r < 2; ++r) {
        // The order of the two rows is not part of the check, so the id is read from the row and
        // decides which figures to expect.
        const int id = hd.Value(TMRP_HD::kSlotOP, r, QStringLiteral("id")).toInt();
        SCOPED_TRACE(id);
        EXPECT_TRUE(id == 11 || id == 12);
        EXPECT_EQ(Text(hd, TMRP_HD::kSlotOP, r, "cPr"), "24 000");
        EXPECT_EQ(Text(hd, TMRP_HD::kSlotOP, r, "cBr"), "480");
        // The row's own counters: its status seconds, product and defects.
        TSVCounters tc{};
        tc.status_times[0] = 298 * 240;
        tc.status_times[2] = id == 11 ? 300 * 30 : 0;
        tc.status_times[4] = 300 * 240;
        // Operator 11 has the 30 bars with the 300 second loss: 630000 + 81000 = 711000, against
        // 720000 for operator 12.
        tc.status_times[6] = id == 11 ? 3000 * 210 + 2700 * 30 : 3000 * 240;
        tc.dt_d[0] = 24000;
        tc.dt_s[0] = 480;
        TSVCountersClass c;
        c.LoadFromTC(tc);
        c.Recalc(false);
        TMesOEE o;
        // The calculation reads the counters through this pointer, so c must be loaded and
        // recalculated before calc and has to outlive o's use of it.
        o.dwe.status_time = &c;
        o.calc();
        EXPECT_EQ(Text(hd, TMRP_HD::kSlotOP, r, "oee"), o.OEEText().AsString);
        EXPECT_EQ(Text(hd, TMRP_HD::kSlotOP, r, "oeed"), o.DText().ProcentTXT);
        EXPECT_EQ(Text(hd, TMRP_HD::kSlotOP, r, "oeej"), o.JText().ProcentTXT);
        EXPECT_FLOAT_EQ(hd.Value(TMRP_HD::kSlotOP, r, QStringLiteral("f_oeew")).toFloat(),
                        o.W.Procent);
        EXPECT_EQ(Text(hd, TMRP_HD::kSlotOP, r, "ep"), myTime.SecTcDGM(tc.status_times[6]));
    }
}

TEST_F(Engine, AGroupsOperatorsCoverMembersPastSlot100AndSumsPast32Bits) {
    EXPECT_EQ(SVGrupa.GetMembersByNr(kGroup), (std::vector<int>{kSvA, kSvB, kSvFar, kSvBig}));
    EXPECT_EQ(SVGrupa.GetGkeyByNr(kGroup), "1,2,7,50");
    // JoinKey keeps machine numbers only, so 0 and 513 are dropped. JoinIds has no such upper
    // bound, which is why record ids must not go through JoinKey.
    EXPECT_EQ(TSVGrupa::JoinKey({0, 3, 513, 4}), "3,4");
    // Record ids have a joiner of their own: every id from 1 up.
    EXPECT_EQ(TMRP_HD::JoinIds({0, 3, 513, 700, -4, 2147483647}), "3,513,700,2147483647");
    EXPECT_EQ(TMRP_HD::JoinIds({0, -1}), "");
    TMRP_HD hd(false);
    Month(hd);
    hd.RQ.as_group = true;
    hd.RQ.group_key = SVGrupa.GetGkeyByNr(kGroup);
    hd.GetOperators();
    ASSERT_EQ(hd.RowCount(TMRP_HD::kSlotOP), 2);
    const int r = hd.Value(TMRP_HD::kSlotOP, 0, QStringLiteral("id")).toInt() == 11 ? 0 : 1;
    // Operator 11 has 240 bars on each of two machines, 48000 pieces, plus 10 from the large
    // record.
    EXPECT_EQ(Text(hd, TMRP_HD::kSlotOP, r, "cPr"), "48 010");
    // 143040 + 4000000000 does not fit a signed 32-bit integer, so the value is read with AsInt64
    // and not with toInt.
    EXPECT_EQ(TFIBValue(hd.Value(TMRP_HD::kSlotOP, r, QStringLiteral("s0"))).AsInt64(),
              298 * 480 + 4000000000LL);
    // An empty group runs nothing and leaves the slot empty; a list that is not one of
    // numbers never reaches the statement.
    for (const char* key : {"", "1) or (1=1", "1,x"}) {
        SCOPED_TRACE(key);
        hd.RQ.group_key = QLatin1String(key);
        hd.GetOperators();
        // The slot still held two rows from the call above, so zero also shows that old rows are
        // cleared when no query is run.
        EXPECT_EQ(hd.RowCount(TMRP_HD::kSlotOP), 0);
    }
    EXPECT_TRUE(SVGrupa.GetMembersByNr(7).empty());
}

// STData has room for the true sums, while the fields of CData are narrower and stop at their
// maximum. Wrapping would turn 80000 into 80000 - 65536 = 14464, a believable but wrong figure.
TEST_F(Engine, SumsPastTheRecordsFieldsDoNotWrap) {
    TMRP_HD hd(true);
    Month(hd);
    hd.RQ.nrsv = kSvBig;
    hd.GetAllData(false);
    EXPECT_EQ(hd.cc.STData.times[0], 4000000000LL);
    EXPECT_EQ(hd.cc.STData.counts[0], 80000);                            // past 16 bits
    EXPECT_EQ(hd.cc.CData.dt_w[0], 65535);                               // saturated, not 14464
    EXPECT_EQ(hd.cc.CData.dt_i[0], std::numeric_limits<int32_t>::max()); // not negative
    EXPECT_GT(hd.cc.ST.suma, int64_t(std::numeric_limits<int32_t>::max()));
}

TEST_F(Engine, AnOperatorsMachines) {
    TMRP_HD hd(false);
    Month(hd);
    hd.RQ.id_operator = 11;
    hd.GetOperatorsSV();
    QStringList names;
    for (int r = 0; r < hd.RowCount(TMRP_HD::kSlotOPSV); ++r)
        names << Text(hd, TMRP_HD::kSlotOPSV, r, "maszyna");
    // The list is compared in row order, so the sorting by machine name counts too; by number,
    // Linia 50 would come last. The next checks rely on it when they take row 1 as Prasa 1.
    EXPECT_EQ(names, (QStringList{"Linia 50", "Prasa 1", "Prasa 2", "Wtryskarka 7"}));
    EXPECT_EQ(Text(hd, TMRP_HD::kSlotOPSV, 1, "cPr"), "24 000");
    EXPECT_FALSE(Text(hd, TMRP_HD::kSlotOPSV, 1, "oee").isEmpty());
}

// An order is listed by when it ended: it must be finished, and its end must lie in the range. The
// shift in the request has no effect on this list.
TEST_F(Engine, FinishedOrdersByTheirEnd) {
    struct Case {
        const char* name;
        int nrsv;
        std::vector<int> ids;
    } cases[] = {
        {"machine 1: the running order is left out", kSvA, {101}},
        {"machine 2: an order ending after the range is left out", kSvB, {103}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMRP_HD hd(false);
        Month(hd);
        hd.RQ.nrsv = c.nrsv;
        hd.RQ.shift_correct = 3; // not applied
        hd.GetTasks();
        EXPECT_EQ(Ids(hd, TMRP_HD::kSlotTasks), c.ids);
    }
    TMonth m(kSvA);
    TMRP_HD& hd = m.hd;
    hd.GetTasks();
    EXPECT_EQ(Text(hd, TMRP_HD::kSlotTasks, 0, "tooln"), "Forma 301");
    EXPECT_EQ(Text(hd, TMRP_HD::kSlotTasks, 0, "operator"), "Kowalski Jan");
    EXPECT_DOUBLE_EQ(hd.Value(TMRP_HD::kSlotTasks, 0, QStringLiteral("wykonano")).toDouble(),
                     24000);
}

TEST_F(Engine, OrderAndProductParameters) {
    TMRP_HD hd(false);
    // Set beforehand to show that GetProductParams fills the other fields but leaves the note
    // alone.
    hd.tpp.snote = QStringLiteral("kept");
    hd.GetProductParams(201);
    EXPECT_EQ(hd.tpp.id, 201);
    EXPECT_EQ(hd.tpp.product_name, QString::fromUtf8("Wałek"));
    EXPECT_EQ(hd.tpp.product_name_r, QString::fromUtf8("Wałek stalowy"));
    EXPECT_EQ(hd.tpp.tool_id, 301);
    EXPECT_FLOAT_EQ(hd.tpp.gramatura, 12.5f);
    EXPECT_EQ(hd.tpp.detal_nr, "D-7");
    EXPECT_EQ(hd.tpp.program_nr, "P-12");
    EXPECT_EQ(hd.tpp.snote, "kept");

    struct Case {
        const char* name;
        int task;
        int target, target_start;
        float kr, kr_start;
    } cases[] = {
        {"finished: the summary's figures", 101, 5200, 5000, 4, 2},
        {"running: the machine's current order", 102, 6100, 6000, 3, 2},
    };
    {
        // The table of live machine data is shared, so it is written under its lock. The block
        // ends the lock before GetTaskParams reads the same record.
        std::unique_lock lock(SVDataCrr_Lock());
        SVDataCrr[kSvA].Task.id = 102;
        SVDataCrr[kSvA].Task.target = 6100;
        SVDataCrr[kSvA].Task.krotnosc = 3;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One engine serves both cases, so the figures of order 101 must be fully replaced when
        // order 102 is loaded.
        hd.GetTaskParams(c.task);
        EXPECT_EQ(hd.ret_nrsv, kSvA);
        EXPECT_EQ(hd.tp.id, c.task);
        EXPECT_EQ(hd.tp.target, c.target);
        EXPECT_EQ(hd.tp.target_start, c.target_start);
        EXPECT_FLOAT_EQ(hd.tp.krotnosc, c.kr);
        EXPECT_FLOAT_EQ(hd.tp.krotnosc_start, c.kr_start);
        EXPECT_EQ(hd.tp.product_name_r, QString::fromUtf8("Wałek stalowy"));
    }
    EXPECT_EQ(hd.tp.tool_name, "F-301");
    EXPECT_EQ(hd.tp.tool_name_r, "Forma 301");
    std::unique_lock lock(SVDataCrr_Lock());
    // The machine's live order is another one: the running order keeps its start figures.
    SVDataCrr[kSvA].Task.id = 777;
    // Released before the engine call for the same reason as above, then taken again for the
    // clean-up.
    lock.unlock();
    hd.GetTaskParams(102);
    // The live target of 6100 is still in the record but now belongs to order 777. The engine
    // matches the order id first and falls back to the start figures 6000 and 2.
    EXPECT_EQ(hd.tp.target, 6000);
    EXPECT_FLOAT_EQ(hd.tp.krotnosc, 2);
    lock.lock();
    // The record is global and outlives the test, so it is emptied to keep later tests from seeing
    // order 777.
    SVDataCrr[kSvA].Task = TMesTaskRec{};
}

TEST_F(Engine, TheTimingLogHoldsRangesAndMillisecondsOnly) {
    TMRP_HD hd(false);
    Month(hd);
    hd.RQ.nrsv = kSvA;
    hd.Ticks_Start();
    // The test clock moves by hand, which makes the first tick exactly 1500 ms; the log writes it
    // with a space between thousands.
    clock_.AdvanceMs(1500);
    hd.GetAllData(false);
    hd.GetEV();
    // An assertion that stops the test, because the lines below index into the log.
    ASSERT_GE(hd.dbg.size(), 6);
    EXPECT_EQ(hd.dbg[0], "Start   2026-10-31 23:58:00   2026-11-30 23:59:58  0");
    EXPECT_EQ(hd.dbg[1], "Tick: 1  start dataAll,c1 1 500");
    const QRegularExpression line(QStringLiteral("^Tick: \\d+  [a-zA-Z ,0-9]+ [0-9 ]*$"));
    for (int i = 1; i < hd.dbg.size(); ++i)
        EXPECT_TRUE(line.match(hd.dbg[i]).hasMatch()) << hd.dbg[i].toStdString();
    EXPECT_FALSE(hd.dbg.join(u'\n').contains(rfix::Database()));
}

TEST_F(Engine, ARefusedStatementReachesTheCaller) {
    TMRP_HD hd(true);
    TpFIBDataSet& ds = hd.Begin(TMRP_HD::kSlotSummary);
    ds.SelectSQL << QStringLiteral("select nothing from no_such_table");
    // A statement the database refuses is reported as EMRP_DBError and not passed off as an empty
    // result. The slot can still be asked for its row count afterwards and reports none.
    EXPECT_THROW(hd.Open(TMRP_HD::kSlotSummary), EMRP_DBError);
    EXPECT_EQ(hd.RowCount(TMRP_HD::kSlotSummary), 0);
    EXPECT_THROW(hd.GetEV(), EMRP_DBError); // a simple engine has no slot 2
}
