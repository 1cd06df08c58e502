// The group summary engine: members packed from the group's positions, sums, averages, minima
// that skip zeros, maxima, the activity rule around 300 s, the group MTTR and MTBF, the time
// texts, the summary-row writers, and a custom-range run over the report fixture's month.

#include "reports_test.h"
#include "screenshot.h"

#include "platform/rounding.h"
#include "tgrupahd.h"
#include "tmescanvas.h"
#include "tmestool.h"
#include "treport.h"
#include "tstatusclasstool.h"
#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_SVARRAY.h"
#include "uMRP_D_Grupa_pp.h"

#include <QtGui/QPainter>
#include <QtWidgets/QTableWidget>

#include <limits>
#include <utility>

using namespace rfix;

namespace {

constexpr int kLive = 1; // the current shift

// What one member shows in the live range.
struct TSeed {
    // The tests fill TSeed by position, so the field order matters. {kSvA, 50, 2000, 0, 400, 7600,
    // 2, 200, 5000} means 50 % OEE, 2000 s in class 0, none in class 1, 400 s in class 5, 7600 s
    // in class 6, 2 failures, MTTR 200 and MTBF 5000. Fields left out at the end stay zero.
    int nrsv;
    float oee = 0;
    int64_t t0 = 0, t1 = 0, t5 = 0, t6 = 0;
    int32_t awarii = 0;
    int64_t mttr = 0, mtbf = 0;
    double produkt = 0;
};

// The seeds go into the global SVA table, which outlives a test. The fixture therefore remembers
// each machine it has written and sets it back to zero afterwards.
class GroupEngine : public ReportsTest {
protected:
    void TearDown() override {
        // Seeding records the machine again: walk a copy.
        const std::vector<int> seeded = std::exchange(seeded_, {});
        // A seed with only the machine number has zeros in all its other fields, so this wipes the
        // live figures the test has put in.
        for (int n : seeded)
            Seed({n});
        ReportsTest::TearDown();
    }
    void Seed(const TSeed& s) {
        TSVCountersClass& cc = SVA[s.nrsv].CT[kLive];
        TMesOEE& o = SVA[s.nrsv].OEE[kLive];
        // Only classes 0, 1, 5 and 6 are written below. The reset keeps the other classes at zero
        // when a machine is seeded a second time within one test.
        cc.Reset();
        cc.STData.times[0] = s.t0;
        cc.STData.times[1] = s.t1;
        cc.STData.times[5] = s.t5;
        cc.STData.times[6] = s.t6;
        cc.CData.dt_d[0] = s.produkt;
        cc.Recalc(false);
        // OEE, MTTR and MTBF are set directly and not worked out from the times, so a case may
        // pair any OEE with any times. The OEE goes into two places, which must agree.
        o.OEE.AsSingle = s.oee;
        o.D.Procent = s.oee;
        o.UR.Awarii = s.awarii;
        o.UR.MTTR = s.mttr;
        o.UR.MTBF = s.mtbf;
        seeded_.push_back(s.nrsv);
    }
    // A live run over the machines given as the group's positions.
    void Live(TGD_pp_class& g, const std::vector<TSeed>& seeds) {
        // The first seed takes position 0 and so becomes GA[1], the second GA[2]. The tests that
        // read GA by index rely on this order.
        std::vector<int> pos;
        for (const TSeed& s : seeds) {
            Seed(s);
            pos.push_back(s.nrsv);
        }
        // The machines are seeded before the run because Run reads their figures from SVA. The
        // live range needs no callback to set up a time range, hence the null.
        g.LoadGroup(pos, QStringLiteral("Hala A"));
        g.Run(kLive, nullptr);
    }
    std::vector<int> seeded_;
};

} // namespace

TEST_F(GroupEngine, MembersArePackedFromThePositionsAndOnlyMachinesInUseOfMode0Count) {
    cfg_sv[kSvC].FC.tryb = 1; // an aggregate
    TGD_pp_class g;
    // The list is longer than the 200 positions that count, and its zeros are empty positions.
    // Packing has to step over the gaps: indices 0, 149 and 199 end up as members 1, 2 and 3.
    std::vector<int> pos(250, 0);
    pos[0] = kSvA;
    pos[2] = kSvC;
    pos[3] = 600;
    pos[4] = 9; // not in use
    pos[149] = kSvFar;
    // Index 199 is position 200, the last one that counts. The machine at index 210 is a usable
    // one, so its position alone keeps it out.
    pos[199] = kSvBig;
    pos[210] = kSvB; // past position 200
    g.LoadGroup(pos, QStringLiteral("Hala A"));
    ASSERT_EQ(g.count, 3);
    EXPECT_EQ(g.GA[1].nrsv, kSvA);
    EXPECT_EQ(g.GA[2].nrsv, kSvFar);
    EXPECT_EQ(g.GA[3].nrsv, kSvBig);
    EXPECT_EQ(g.GA[3].name, "Linia 50");
    // GA is filled from index 1, so with three members entry 4 is the first one that must be
    // unused.
    EXPECT_FALSE(g.GA[4].use);
    EXPECT_EQ(g.r_name, "Raport sumaryczny dla grupy Hala A");
}

TEST_F(GroupEngine, SumsAveragesAndMinimaThatSkipZeros) {
    TGD_pp_class g;
    Live(g, {{kSvA, 0, 100, 400, 0, 3600, 0, 0, 0, 10},
             {kSvB, 55, 100, 400, 3 * 86400, 3600, 0, 0, 0, 0},
             {kSvC, 70, 100, 400, 5 * 86400, 3600, 0, 0, 0, 20}});
    EXPECT_EQ(g.count, 3);
    // The average divides by all three members, the one at zero included: (0 + 55 + 70) / 3 =
    // 41.67. The minimum skips that zero and gives 55.
    EXPECT_FLOAT_EQ(g.sum.oee, 125.0f / 3);
    EXPECT_FLOAT_EQ(g.sum.oee_min, 55);
    EXPECT_FLOAT_EQ(g.sum.oee_max, 70);
    EXPECT_EQ(g.sum.st_min[5], 3 * 86400);
    EXPECT_EQ(g.sum.st_max[5], 5 * 86400);
    EXPECT_EQ(g.sum.st[5], 8 * 86400);
    // 0, 259200 and 432000 s add up to 691200 s, and a third of that is 230400 s. The member
    // without any class 5 time lowers the average but not the minimum, which stays at three days.
    EXPECT_EQ(g.sum.st_avg[5], plat::Round32(8.0 * 86400 / 3));
    EXPECT_DOUBLE_EQ(g.sum.product, 30);
    // The quantities are 10, 0 and 20. The zero is passed over for the minimum, yet it counts in
    // the divisor of the average, 30 / 3 = 10.
    EXPECT_DOUBLE_EQ(g.sum.procuct_min, 10);
    EXPECT_DOUBLE_EQ(g.sum.procuct_avg, 10);
    // The group's own counters hold the summed raw counters.
    EXPECT_EQ(g.hd1.cc.STData.times[6], 3 * 3600);
    EXPECT_EQ(g.hd1.cc.STData.times[5], 8 * 86400);
}

TEST_F(GroupEngine, MinimaWithoutAnyValueReadZero) {
    struct Case {
        const char* name;
        // A seed list may be empty, which makes a group without members. Both cases leave the
        // minima with no value to pick and the averages with nothing to divide by.
        std::vector<TSeed> seeds;
    } cases[] = {
        {"every member at zero", {{kSvA}, {kSvB}}},
        {"no members", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGD_pp_class g;
        Live(g, c.seeds);
        EXPECT_EQ(g.sum.oee_min, 0);
        EXPECT_EQ(g.sum.teep_min, 0);
        EXPECT_EQ(g.sum.mttr_min, 0);
        EXPECT_EQ(g.sum.mtbf1_min, 0);
        EXPECT_EQ(g.sum.la_min, 0);
        EXPECT_EQ(g.sum.procuct_min, 0);
        EXPECT_EQ(g.sum.st_min[5], 0);
        EXPECT_EQ(g.sum.mttr_avg, 0);
        EXPECT_EQ(g.sum.mtbf1_avg, 0);
        // Members at zero have no time outside class 0, so none is active, just as in the empty
        // group.
        EXPECT_EQ(g.count2, 0);
    }
}

TEST_F(GroupEngine, AMemberIsActiveWithMoreThan300SecondsOutsideClass0) {
    struct Case {
        const char* name;
        // Only these two times vary. The rule adds them and wants more than 300: 100 + 200 is
        // still inactive, 101 + 200 is active.
        int64_t t1, t6;
        bool active;
    } cases[] = {
        {"300 s", 100, 200, false},
        {"301 s", 101, 200, true},
        {"class 0 only", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGD_pp_class g;
        // The 5000 s in class 0 are far over the limit and must not make machine A active. Machine
        // B with 3600 s in class 6 is active in each case, so count2 is 1 or 2.
        Live(g, {{kSvA, 80, 5000, c.t1, 0, c.t6}, {kSvB, 40, 0, 0, 0, 3600}});
        EXPECT_EQ(g.GA[1].nactiv, !c.active);
        EXPECT_EQ(g.count2, c.active ? 2 : 1);
        // sumpp covers the active members only: (80 + 40) / 2 = 60 with both of them, 40 / 1 with
        // machine B alone.
        EXPECT_FLOAT_EQ(g.sumpp.oee, c.active ? 60 : 40);
        EXPECT_FLOAT_EQ(g.sum.oee, 60); // inactive members count in the sums
        // the same rule as the dashboards' group figures
        EXPECT_EQ(MES_GroupMemberActive(SVA[kSvA].CT[kLive].STData), c.active);
    }
}

TEST_F(GroupEngine, GroupMttrAndMtbfComeFromTheFailuresOfTheGroup) {
    TGD_pp_class g;
    // Two members over the same 10 000 s; 3 failures of 600 s in all.
    Live(g, {{kSvA, 50, 2000, 0, 400, 7600, 2, 200, 5000},
             {kSvB, 50, 2000, 0, 200, 7800, 1, 200, 10000}});
    EXPECT_EQ(g.sum.la, 3);
    EXPECT_EQ(g.sum.mttr, 400); // the members' MTTR summed
    // The members' MTBF values are averaged, (5000 + 10000) / 2, while their MTTR values above are
    // summed. Neither feeds the group figures below, which start from times and failure counts.
    EXPECT_EQ(g.sum.mtbf1, 7500);
    // Class 5 holds 400 + 200 = 600 s in the group, and 600 / 3 failures = 200 s.
    EXPECT_EQ(g.sum.mttr_avg, 200);
    // Each member has 10000 s in all classes together, and tall is the mean over the members, not
    // their sum of 20000.
    EXPECT_EQ(g.sum.tall, 10000);
    // The three group MTBF figures share the divisor, 3 failures, and differ in the time on top:
    // all time gives 10000 / 3 = 3333, time outside class 0 gives 8000 / 3 = 2667, and class 6
    // alone gives 7700 / 3 = 2567.
    EXPECT_EQ(g.sum.mtbf1_avg, 3333);
    EXPECT_EQ(g.sum.top, 8000);
    EXPECT_EQ(g.sum.mtbf2_avg, plat::Round32(8000.0 / 3));
    EXPECT_EQ(g.sum.twork, (7600 + 7800) / 2);
    EXPECT_EQ(g.sum.mtbf3_avg, plat::Round32(7700.0 / 3));
    // With no failures the group figures stay at zero.
    Live(g, {{kSvA, 50, 2000, 0, 0, 8000}, {kSvB, 50, 2000, 0, 0, 8000}});
    // The same object is run again, so the figures of the first run must be gone, and a failure
    // count of zero must not be used as a divisor.
    EXPECT_EQ(g.sum.mttr_avg, 0);
    EXPECT_EQ(g.sum.mtbf1_avg, 0);
    EXPECT_EQ(g.sum.mtbf2_avg, 0);
    EXPECT_EQ(g.sum.mtbf3_avg, 0);
}

TEST_F(GroupEngine, RepeatedRunsGiveTheSameFigures) {
    TGD_pp_class g;
    Live(g, {{kSvA, 80, 100, 400, 0, 3600}, {kSvB, 40, 100, 400, 0, 3600}});
    const float pp = g.sumpp.oee, all = g.sum.oee;
    // The second run follows without loading the group again. If it added to the old sums instead
    // of clearing them, the class 6 time below would read 14400 s instead of 2 * 3600 = 7200 s.
    g.Run(kLive, nullptr);
    EXPECT_FLOAT_EQ(g.sumpp.oee, pp);
    EXPECT_FLOAT_EQ(g.sum.oee, all);
    EXPECT_EQ(g.hd1.cc.STData.times[6], 7200);
}

TEST_F(GroupEngine, TimeTextsInEachMode) {
    struct Case {
        const char* name;
        uint8_t mode;
        int32_t sec;
        // 90000 s are 25 hours or 1500 minutes. For modes 0 and 1 the expected text is built with
        // myTime, so these cases check which helper is used and the leading space, not the
        // helper's own format.
        QString text;
    } cases[] = {
        {"nothing in mode 0", 0, 0, QString()},
        {"nothing in mode 1", 1, 0, QString()},
        {"nothing in mode 2", 2, 0, QString()},
        {"nothing in mode 3", 3, 0, QString()},
        {"a day and an hour", 0, 90000, QLatin1Char(' ') + myTime.SecTcDGM(90000)},
        {"hours", 1, 90000, QLatin1Char(' ') + myTime.SecToH(90000)},
        {"minutes", 2, 90000, QStringLiteral("1 500m")},
        {"seconds", 3, 90000, QStringLiteral(" 90000")},
    };
    TGD_pp_class g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.sec_str_mode = c.mode;
        EXPECT_EQ(g.SecS(c.sec), c.text);
    }
}

TEST_F(GroupEngine, SummaryRowsAreWrittenRightAligned) {
    TGD_pp_class g;
    QTableWidget grid(6, 8);
    g.sg = &grid;
    // The four values go to rows 1 to 4 of the column in the order given: 1234.5, 617.25, 1000 and
    // 234.5.
    g.GSumNum(1, 1234.5f, 617.25f, 1000, 234.5f);
    // A first value of 0 leaves the column blank, although the other three values are not zero.
    // Rows 1 and 3 are checked below.
    g.GSumNum(2, 0, 1, 1, 1);
    // The order differs from GSumNum here: 62.5 comes last but is written to row 2, and 80 goes to
    // row 3.
    g.GSumOEE(3, 0, 80, 62.5f);
    // The mode must be set before the time rows are written, because the texts are made at that
    // moment. Mode 3 gives plain seconds.
    g.sec_str_mode = 3;
    g.GSumTime(4, 100.4f, 50.5f, 60, 0);
    g.GTt(5, 5, 42);
    // A cell without an item and a cell with an empty text both read as "", so the checks for
    // blank cells accept either.
    auto at = [&](int r, int c) { return grid.item(r, c) ? grid.item(r, c)->text() : QString(); };
    EXPECT_EQ(at(1, 1), "1 234.5");
    EXPECT_EQ(at(2, 1), " 617.25"); // the picture keeps its leading space
    EXPECT_EQ(at(4, 1), " 234.5");
    EXPECT_EQ(at(1, 2), "");
    EXPECT_EQ(at(3, 2), "");
    EXPECT_EQ(at(1, 3), "");
    EXPECT_EQ(at(2, 3), "62.50");
    EXPECT_EQ(at(3, 3), "80.00");
    EXPECT_EQ(at(4, 3), "");
    EXPECT_EQ(at(1, 4), " 100");
    EXPECT_EQ(at(2, 4), " 50"); // halves to even
    EXPECT_EQ(at(4, 4), "");
    EXPECT_EQ(at(5, 5), " 42");
    EXPECT_TRUE(grid.item(1, 1)->textAlignment() & Qt::AlignRight);
}

TEST_F(GroupEngine, ACustomRangeRunOverTheMonthOfTheFixturesGroup) {
    TGD_pp_class g;
    // LoadGroup without arguments takes the group currently selected in SVGrupa, so the selection
    // has to come first.
    SVGrupa.change(kGroup);
    g.LoadGroup();
    ASSERT_EQ(g.count, 4); // 1, 2, 7 (position 150), 50 (position 200); 600 is no machine
    auto month = [](TMRP_HD& hd) {
        // The range opens two minutes before midnight of day 1, as 1440 minutes make one day in
        // this time format.
        hd.RQ.time_start = Day(1) - 2.0 / 1440;
        hd.RQ.time_stop = Day(kDays, 23, 59, 58);
        hd.RQ.time_range_str = QStringLiteral("listopad");
    };
    // The second pass on the same object must give the same totals, so a sum carried over from the
    // first pass would show here.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        g.Run(kGdppCustomRange, month);
        EXPECT_EQ(g.time_str, "listopad");
        // Machines 1 and 2: 720 bars of 300 s in class 4 and 3000 s in class 6, but 2700 s
        // at 06:00; machine 7 one bar of 1000 s in class 6; machine 50 4e9 s in class 0 only.
        EXPECT_EQ(g.sum.st[4], 2 * 300 * 720);
        // Of 720 hourly bars, 30 are the 06:00 ones. One machine has 2070000 + 81000 = 2151000 s,
        // two have 4302000 s, and machine 7 adds its 1000 s.
        EXPECT_EQ(g.sum.st[6], 2 * (3000 * 690 + 2700 * 30) + 1000);
        // Machine 50 has no class 6 time and is skipped as a zero, so the single bar of machine 7
        // is the minimum.
        EXPECT_EQ(g.sum.st_min[6], 1000);
        EXPECT_EQ(g.sum.st_max[6], 3000 * 690 + 2700 * 30);
        EXPECT_EQ(g.sum.st[0], std::numeric_limits<int32_t>::max()); // saturated
        // The raw counters keep the full value, 429120 + 4000000000 = 4000429120 s. The summary
        // figure above holds 32 bits and stops at its maximum, 2147483647, instead of wrapping to
        // a negative number.
        EXPECT_EQ(g.hd1.cc.STData.times[0], 2 * 298 * 720 + 4000000000LL);
        EXPECT_EQ(g.hd1.cc.STData.counts[0], 80000); // past 16 bits
        EXPECT_DOUBLE_EQ(g.sum.product, 2 * 72000 + 10);
        EXPECT_DOUBLE_EQ(g.sum.procuct_min, 10);
        EXPECT_EQ(g.count2, 3); // machine 50 has nothing outside class 0
        EXPECT_TRUE(g.GA[4].nactiv);
        // Each member keeps counters of its own beside the group's sum: 300 * 720 = 216000 s for
        // machine 1 alone.
        EXPECT_EQ(g.GA[1].cc->STData.times[4], 300 * 720);
    }
    // SVGrupa is global, so the selection is cleared for the tests that follow.
    SVGrupa.Reset();
}

// ---- pictures

namespace {

using TLog = std::vector<TMesCanvas::TTextLogEntry>;

// Returns the first entry whose text matches exactly, or null. The pointer leads into the log, so
// the log must outlive it and must not grow meanwhile.
const TMesCanvas::TTextLogEntry* Find(const TLog& log, const QString& text) {
    for (const auto& e : log)
        if (e.text == text)
            return &e;
    return nullptr;
}

// The group picture drawn with its texts logged; saved under name into screens/.
TLog DrawGroupTo(const TGD_pp_class& g, QImage& img) {
    img = TMesCanvas::NewImage(1560, 270);
    TLog log;
    // The painter is local and ends when the function returns, so the caller gets an image that
    // nothing paints on any more and can save it.
    QPainter p(&img);
    TMesCanvas cv(p);
    cv.SetTextLog(&log);
    g.DrawGroup(cv);
    return log;
}

} // namespace

TEST_F(GroupEngine, TheProductionPictureShowsAllAndActiveMembers) {
    TGD_pp_class g;
    // Machine 1 inactive; machine 2 with 60 % OEE.
    Live(g, {{kSvA, 0, 100, 0, 0, 0}, {kSvB, 60, 0, 0, 0, 3600, 0, 0, 0, 500}});
    QImage img;
    const TLog log = DrawGroupTo(g, img);
    EXPECT_TRUE(shots::SaveImage(img, OutDir("screens"), QStringLiteral("TGD_pp_class"),
                                 QStringLiteral("DrawGroup")));
    ASSERT_TRUE(Find(log, slang(786)));
    // Both counts use the same caption. Machine 1 has only 100 s outside class 0, so there are 2
    // members but 1 active one.
    EXPECT_TRUE(Find(log, slang(573) + QStringLiteral(": 2")));
    const auto* active = Find(log, slang(573) + QStringLiteral(": 1"));
    ASSERT_TRUE(active);
    EXPECT_EQ(active->x, 1040);
    EXPECT_EQ(active->y, 244);
    EXPECT_TRUE(Find(log, QStringLiteral("Produkt")));
    EXPECT_FALSE(Find(log, QStringLiteral("T all"))); // the production layout
    // Class prefixes under the bars: 41 px apart up to class 5, 46 px from class 6 on.
    const TStatusClassTool& st = MesToolRef().Status;
    // The prefixes are told from the other texts by their height in the picture and their font
    // size, and collected in drawing order, so xs[i] belongs to class i.
    std::vector<int> xs;
    for (const auto& e : log)
        if (e.y == 240 && e.size == 10)
            xs.push_back(e.x);
    ASSERT_EQ(xs.size(), 11u);
    EXPECT_EQ(xs[5] - xs[4], 41);
    EXPECT_EQ(xs[7] - xs[6], 46);
    // From class 6 on the place is 330 + 46 * class, which gives 606 for class 6.
    EXPECT_EQ(xs[6], 330 + 46 * 6);
    EXPECT_FALSE(st.GetPrefix(0).isEmpty());
}

TEST_F(GroupEngine, TheMaintenancePictureShowsTheFailurePanelOnlyWithFailures) {
    struct Case {
        const char* name;
        int32_t awarii;
        bool panel;
    } cases[] = {{"no failures", 0, false}, {"failures", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGD_pp_class g;
        g.as_ur = true;
        g.sec_str_mode = 3;
        // The class 5 time goes with the failure count: 600 s for 2 failures, none for 0. Time in
        // class 6 keeps the member active in both cases.
        Live(g, {{kSvA, 50, 1000, 0, c.awarii ? 600 : 0, 3000, c.awarii, 300, 1500}});
        QImage img;
        const TLog log = DrawGroupTo(g, img);
        if (c.panel) {
            EXPECT_TRUE(shots::SaveImage(img, OutDir("screens"), QStringLiteral("TGD_pp_class"),
                                         QStringLiteral("DrawGroup_UR")));
        }
        EXPECT_EQ(Find(log, QStringLiteral("T all")) != nullptr, c.panel);
        EXPECT_EQ(Find(log, QStringLiteral("MTTR")) != nullptr, c.panel);
        // The count is drawn in both cases, so without failures a "0" stands there while the panel
        // is left out.
        EXPECT_TRUE(Find(log, QString::number(c.awarii))); // the failure count
        if (c.panel) {
            EXPECT_TRUE(Find(log, QStringLiteral(" 300"))); // MTTR = 600 s / 2
            EXPECT_TRUE(Find(log, QStringLiteral("MTTR= T aw [  600 ] / C aw [ 2 ]")));
        }
    }
}

TEST_F(GroupEngine, TheOEEPanelOfAllOrOfActiveMembers) {
    TGD_pp_class g;
    // Both members have class 0 time only. The panel of active members therefore has nobody to
    // average and must still read 0.00%.
    Live(g, {{kSvA, 0, 100}, {kSvB, 0, 200}}); // both inactive
    struct Case {
        const char* name;
        uint8_t nr;
        QString caption, members;
    } cases[] = {
        {"all members", 0, QStringLiteral("OEE"), slang(573) + QStringLiteral("2")},
        {"active members", 1, slang(788), slang(573) + QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img = TMesCanvas::NewImage(g.gWidth, g.oee_height);
        TLog log;
        QPainter p(&img);
        TMesCanvas cv(p);
        cv.SetTextLog(&log);
        g.DrawOEEPanel(cv, c.nr);
        EXPECT_TRUE(Find(log, c.caption));
        EXPECT_TRUE(Find(log, c.members));
        EXPECT_TRUE(Find(log, QStringLiteral("OEE: 0.00%")));
    }
    // A report without the object is left as it is; one with it gets the picture's size.
    vrep::TReport r;
    vrep::TMemo m;
    m.name = QStringLiteral("Picture_oee");
    m.isPicture = true;
    vrep::TBand b(vrep::TBandKind::ReportTitle, 170, {m});
    r.bands.push_back(b);
    g.Panel_OEE(r, 0, QStringLiteral("Picture_none"));
    EXPECT_TRUE(r.FindObject(QStringLiteral("Picture_oee"))->vpicture.isNull());
    g.Panel_OEE(r, 0, QStringLiteral("Picture_oee"));
    // The band was copied into the report, so the result is looked up there and not in the local
    // memo m, which stays unchanged.
    const vrep::TMemo* placed = r.FindObject(QStringLiteral("Picture_oee"));
    EXPECT_FALSE(placed->vpicture.isNull());
    EXPECT_EQ(placed->rect.width(), 700);
    EXPECT_EQ(placed->rect.height(), 162);
}

TEST_F(GroupEngine, RowPicturesOfAMember) {
    TGD_pp_class g;
    Live(g, {{kSvA, 0, 100}, {kSvB, 75.5f, 0, 0, 0, 3600}});
    const QRect cell(10, 4, 160, 40);
    struct Case {
        const char* name;
        int segment, nrx;
    } cases[] = {
        {"OEE 0", 1, 1},
        {"OEE", 1, 2},
        {"status bar", 2, 2},
        {"another segment is white", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The black ground shows which pixels the call paints. The cell covers x 10 to 169, the
        // white part ends at 167, and so the corner at 169 is still black.
        QImage img = TMesCanvas::NewImage(200, 60, clBlack);
        TLog log;
        QPainter p(&img);
        TMesCanvas cv(p);
        cv.SetTextLog(&log);
        g.DrawListSEGMENT(cv, cell, c.segment, c.nrx);
        EXPECT_EQ(img.pixelColor(cell.left(), cell.top()), QColor(Qt::white));
        EXPECT_EQ(img.pixelColor(cell.right(), cell.top()), QColor(Qt::black)); // 2 px narrower
        EXPECT_TRUE(log.empty()); // drawn on a bitmap of its own, then copied
        if (c.segment == 1) {     // the number stands in black, also for OEE 0
            bool dark = false;
            // The search stays a few pixels inside the cell and looks for one dark pixel of the
            // number in its left part. It stops at the first hit.
            for (int x = cell.left() + 3; x < cell.left() + 70 && !dark; ++x)
                for (int y = cell.top() + 5; y < cell.bottom() - 2 && !dark; ++y)
                    dark = img.pixelColor(x, y).lightness() < 100;
            EXPECT_TRUE(dark);
        }
        if (c.segment == 3) {
            for (int x = cell.left(); x < cell.right() - 1; ++x)
                ASSERT_EQ(img.pixelColor(x, cell.top() + 10), QColor(Qt::white));
        }
    }
}
