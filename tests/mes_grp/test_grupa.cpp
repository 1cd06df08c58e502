// Machine groups over hand-made configuration tables and runtime-model elements: selection,
// member lists, stepping, and the group figures.

#include "test_common.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uMES_DB_CFG.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QCoreApplication>
#include <atomic>
#include <initializer_list>
#include <thread>
#include <vector>

namespace {

// A group figure by name, as computed and as expected.
struct Figure {
    const char* name;
    int32_t value;
    int32_t expected;
};

// One machine of a test group. The slot is the index into the group's lsv, and sv is the machine
// number, which also indexes cfg_sv and SVA. The defaults give a machine in use with mode 0 and
// category 0, the kind that Calculate(false) counts.
struct Member {
    int slot;
    int sv;
    int tryb = 0;
    int kategoria = 0;
    bool use = true;
};

// The tests share the global tables cfg_grupa, cfg_sv, SVA and SVGrupa, so these are cleared on
// both sides of each test. The usual order is Group to write the configuration, Range or direct
// writes to fill the machine elements, Select to build the member lists, then HD.Calculate for the
// figures.
class Groups : public ::testing::Test {
protected:
    void SetUp() override {
        Clear();
        CreateSVArrayAfterHBXInit();
    }
    void TearDown() override { Clear(); }

    static void Clear() {
        for (auto& g : cfg_grupa)
            g = TcfgGrupa{};
        for (auto& sv : cfg_sv)
            sv = TCFGSV{};
        // Machines are numbered from 1, so entry 0 of SVA is not reset.
        for (int n = 1; n <= kMaxSlots; ++n)
            Blank(n);
        CreateSVGrupa();
    }
    // Resets the parts of an element that the figures are computed from, over all ranges. The flag
    // sv_data_ready is not among them, so a test that checks it sets it first.
    static void Blank(int n) {
        TSVARRAYClass& e = SVA[n];
        e.State = TSVStateClass{};
        e.User = TSVUserClass{};
        e.Task = TSVTaskClass{};
        for (int r = 0; r < kRanges; ++r) {
            e.CT[size_t(r)].Reset();
            e.OEE[size_t(r)].OEE.AsSingle = 0;
            e.OEE[size_t(r)].D.Procent = 0;
            e.OEE[size_t(r)].W.Procent = 0;
            e.OEE[size_t(r)].J.Procent = 0;
        }
    }
    // Group nr with the given members; every member's machine is configured as given.
    static void Group(int nr, const char* name, std::initializer_list<Member> members,
                      bool use = true) {
        // Just the listed slots are written. A second call for the same group would leave its
        // earlier members in place, and a machine listed in two groups keeps the settings of the
        // later call.
        TcfgGrupa& g = cfg_grupa[size_t(nr)];
        g.use = use;
        g.nazwa = QString::fromUtf8(name);
        for (const Member& m : members) {
            TCFGSV& sv = cfg_sv[size_t(m.sv)];
            sv.use = m.use;
            sv.FC.tryb = m.tryb;
            sv.kategoria = uint8_t(m.kategoria);
            sv.nazwa = QStringLiteral("M%1").arg(m.sv);
            g.lsv[size_t(m.slot)].id = m.sv;
            g.lsv[size_t(m.slot)].nazwa = sv.nazwa;
        }
    }
    // The change call takes the name and the member lists from the configuration, so Group has to
    // come first. Later writes to SVA need no new Select, since Calculate reads the elements
    // again.
    static void Select(int nr) {
        SVGrupa.Init();
        SVGrupa.change(nr);
    }
    // Range r of machine n: ordered time split into planned stops and work, a product and OEE
    // factors.
    static void Range(int n, int r, int32_t planned, int32_t work, double product, float oee) {
        TSVCounters c{};
        c.status_times[0] = planned;
        c.status_times[6] = work;
        // One product value feeds three counters in fixed proportions: 100 gives 100, 10 and 1.
        c.dt_d[0] = product;
        c.dt_d[2] = product / 10;
        c.dt_s[0] = float(product / 100);
        TSVCountersClass& ct = SVA[n].CT[size_t(r)];
        ct.LoadFromTC(c);
        ct.Recalc(false);
        TMesOEE& o = SVA[n].OEE[size_t(r)];
        // The factors differ from each other, so a mix-up shows in the averages: an OEE of 60
        // comes with 70, 65 and 99.
        o.OEE.AsSingle = oee;
        o.D.Procent = oee + 10;
        o.W.Procent = oee + 5;
        o.J.Procent = 99;
    }
};

// ---------------------------------------------------------------------------------------------
// Selection and member lists

TEST_F(Groups, ChangeSelectsTheEntryOrGroupOne) {
    Group(1, "Prasy", {{1, 10}});
    Group(5, "Spawalnia", {{1, 20}, {2, 21}});
    // Group 60 is in use and has a member, yet it must not be selectable. Numbers 0, -3 and 999
    // fall back to group 1 in the same way.
    Group(60, "Poza listą", {{1, 30}});
    struct Case {
        const char* name;
        int entry;
        int nr;
        const char* nazwa;
        int count;
    } cases[] = {
        {"a filled entry", 5, 5, "Spawalnia", 2},
        {"entry 60 is not filled", 60, 1, "Prasy", 1},
        {"entry 0", 0, 1, "Prasy", 1},
        {"negative entry", -3, 1, "Prasy", 1},
        {"entry beyond the list", 999, 1, "Prasy", 1},
    };
    SVGrupa.Init();
    // The cases share one SVGrupa. The first leaves group 5 selected, so the second shows that a
    // refused entry replaces the earlier selection with group 1 and does not keep it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SVGrupa.change(c.entry);
        EXPECT_EQ(SVGrupa.nr, c.nr);
        EXPECT_EQ(SVGrupa.nazwa, QString::fromUtf8(c.nazwa));
        EXPECT_EQ(SVGrupa.count, c.count);
    }
}

TEST_F(Groups, MembersInSlotsWithGaps) {
    Group(3, "Linia", {{3, 40}, {7, 41}});
    // Both flags are raised beforehand so that the checks below prove that the selection lowers
    // them.
    SVA[40].sv_data_ready = true;
    SVA[41].sv_data_ready = true;
    Select(3);
    EXPECT_EQ(SVGrupa.count, 2);
    EXPECT_EQ(SVGrupa.countT0, 2);
    // The step list is packed and counts from 1, so slots 3 and 7 become entries 1 and 2.
    // GetIndexBySV and GetSVbyIndex work with configuration slots instead, which is why machine 41
    // is found at 7 and not at 2.
    EXPECT_EQ(SVGrupa.svt0list[1].id, 40);
    EXPECT_EQ(SVGrupa.svt0list[2].id, 41);
    EXPECT_EQ(SVGrupa.svt0list[2].nazwa, "M41");
    EXPECT_FALSE(SVA[40].sv_data_ready);
    EXPECT_FALSE(SVA[41].sv_data_ready);
    EXPECT_EQ(SVGrupa.svlistT0(), "M40\nM41\n");
    EXPECT_EQ(SVGrupa.GetIndexBySV(41), 7);
    EXPECT_EQ(SVGrupa.GetSVbyIndex(3), 40);
    EXPECT_EQ(SVGrupa.GetGkeyByNr(3), "40,41");
    const std::vector<TGroupMember> held = SVGrupa.GetMemberSlotsByNr(3);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].slot, 3);
    EXPECT_EQ(held[1].slot, 7) << "each member names the slot that holds it";
    SVGrupa.HD.Calculate(false);
    EXPECT_EQ(SVGrupa.HD._mcount, 2) << "members after a gap are counted";
}

TEST_F(Groups, OnlyModeZeroMembersEnterTheStepList) {
    // Machine 51 has mode 1. It stays in count and svlist but is left out of countT0 and svlistT0,
    // so the two counts differ by one.
    Group(2, "Mieszana", {{1, 50}, {2, 51, 1}, {3, 52}});
    Select(2);
    EXPECT_EQ(SVGrupa.count, 3);
    EXPECT_EQ(SVGrupa.countT0, 2);
    EXPECT_EQ(SVGrupa.svlist(), "M50\nM51\nM52\n");
    EXPECT_EQ(SVGrupa.svlistT0(), "M50\nM52\n");
}

// A group holds as many machines as its member slots: 200, machines 101..300 here, the first
// hundred at OEE 50 and the second at 90, every one working, logged on by its own operator and
// with one piece made.
TEST_F(Groups, AGroupOfTwoHundredIsCountedWhole) {
    TcfgGrupa& g = cfg_grupa[1];
    g.use = true;
    g.nazwa = QStringLiteral("Zakład");
    for (int slot = 1; slot <= kMaxGroupMembers; ++slot) {
        // Machine number and slot differ by 100, so an answer that confuses the two is caught:
        // machine 250 must be found in slot 150, and slot 200 must give machine 300.
        const int n = slot + 100;
        TCFGSV& sv = cfg_sv[size_t(n)];
        sv.use = true;
        sv.nazwa = QStringLiteral("M%1").arg(n);
        g.lsv[size_t(slot)].id = n;
        g.lsv[size_t(slot)].nazwa = sv.nazwa;
        // Status 6 with the lamp on and no break flag is the combination that state_count_work
        // counts.
        SVA[n].State.Status.nr = 6;
        SVA[n].State.Flags.lgreen = true;
        SVA[n].User.operatorID = n;
        Range(n, 0, 0, 600, 1, slot <= 100 ? 50.0f : 90.0f);
    }
    SVA[300].sv_data_ready = true;
    Select(1);
    EXPECT_EQ(SVGrupa.count, 200);
    EXPECT_EQ(SVGrupa.countT0, 200);
    EXPECT_EQ(SVGrupa.svt0list[200].id, 300);
    EXPECT_FALSE(SVA[300].sv_data_ready) << "the last member is asked for afresh";
    EXPECT_EQ(SVGrupa.svlistT0().count(u'\n'), 200);
    EXPECT_EQ(SVGrupa.GetIndexBySV(250), 150);
    EXPECT_EQ(SVGrupa.GetSVbyIndex(200), 300);
    EXPECT_EQ(SVGrupa.next_prev_sv(200, 0), 201);
    EXPECT_EQ(SVGrupa.next_prev_sv(300, 1), 299);
    EXPECT_EQ(SVGrupa.GetMembersByNr(1).size(), 200u);

    SVGrupa.HD.Calculate(false);
    const TGrupaHD& hd = SVGrupa.HD;
    // Counts and pieces add up over the group while times are averaged. Two hundred machines with
    // one piece each give 200 pieces, but 600 s of work each still gives 600.
    const Figure figures[] = {
        {"machines in use", hd.m_counts[0], 200},
        {"counted machines", hd._mcount, 200},
        {"working", hd.state_counts[6], 200},
        {"working with the lamp on", hd.state_count_work, 200},
        {"operators", hd.L_OP.count, 200},
        {"machines with an operator", hd.L_OP.maszyn, 200},
        {"pieces made", int32_t(hd.sx[0].dt_d[0]), 200},
        {"average work time", hd.sx[0].status_times[6], 600},
    };
    for (const auto& f : figures)
        EXPECT_EQ(f.value, f.expected) << f.name;
    // (100 * 50 + 100 * 90) / 200 = 70. If the second hundred were dropped the result would be 50.
    EXPECT_FLOAT_EQ(hd.oee[0].oee, 70.0f) << "both hundreds weigh in";
    EXPECT_EQ(hd.m_count_str, "200");
}

TEST_F(Groups, NextAndPrevious) {
    // Machine 25 stands between 20 and 30 but has mode 1, so the steps run over 10, 20 and 30.
    Group(1, "Krok", {{1, 10}, {2, 20}, {3, 25, 1}, {4, 30}});
    Select(1);
    struct Case {
        const char* name;
        int sv;
        int cmd;
        int expected;
    } cases[] = {
        {"next from the first", 10, 0, 20},
        {"next from the last stays", 30, 0, 30},
        {"previous from the first stays", 10, 1, 10},
        {"previous from the middle", 20, 1, 10},
        {"any other cmd is previous", 30, 7, 20},
        {"not listed, next gives the first", 99, 0, 10},
        {"not listed, previous keeps it", 99, 1, 99},
        {"a member of another mode is not listed", 25, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Command 0 steps forward and other values step back, and both ends hold their place. A
        // machine outside the list has no position: forward starts at the first member, back
        // returns the number passed in.
        EXPECT_EQ(SVGrupa.next_prev_sv(c.sv, c.cmd), c.expected);
    }
}

// Group 1 has no members here, so there is no first entry to start from. Forward then returns the
// number passed in, unlike the unlisted machine 99 in NextAndPrevious, which moves to 10.
TEST_F(Groups, NextOnAnEmptyGroupKeepsTheMachine) {
    Select(1);
    EXPECT_EQ(SVGrupa.next_prev_sv(12, 0), 12);
    EXPECT_EQ(SVGrupa.next_prev_sv(12, 1), 12);
}

TEST_F(Groups, GroupNamesAndKeys) {
    // Slot 3 is left empty to show that the key joins the members across a gap and gives "3,5,9"
    // with no empty part between.
    Group(1, "A", {{1, 3}, {2, 5}, {4, 9}});
    // With use false the group drops out of both name lists, even when every configured group is
    // asked for.
    Group(2, "B", {}, false);
    Group(50, "C", {});
    // Groups 50 and 51 stand on the two sides of the selectable limit, so an error of one there
    // changes the short list.
    Group(51, "D", {});
    Group(100, "E", {});
    struct Case {
        const char* name;
        bool all;
        QStringList names;
    } cases[] = {
        {"selectable groups 1..50", false, {"A", "C"}},
        {"every configured group", true, {"A", "C", "D", "E"}},
    };
    SVGrupa.Init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list starts with an entry to show that GrupyToSL replaces the content. Appending
        // would leave "old" in front of the names.
        QStringList sl{QStringLiteral("old")};
        EXPECT_EQ(SVGrupa.GrupyToSL(sl, c.all), c.names.size());
        EXPECT_EQ(sl, c.names);
    }
    struct Key {
        int nr;
        // Group 2 has no members and -1 and 201 are no group numbers. These three give an empty
        // key.
        const char* key;
    } keys[] = {{1, "3,5,9"}, {2, ""}, {-1, ""}, {201, ""}};
    for (const Key& k : keys) {
        SCOPED_TRACE(k.nr);
        EXPECT_EQ(SVGrupa.GetGkeyByNr(k.nr), k.key);
    }
}

TEST_F(Groups, SlotLookupsRefuseBadNumbers) {
    Group(1, "A", {{2, 7}});
    Select(1);
    struct Case {
        const char* name;
        int value;
        int index_of;
        int sv_in;
    } cases[] = {
        {"member", 7, 2, 7},
        {"zero machine is no member", 0, 0, 0},
        {"negative", -4, 0, 0},
        {"beyond the tables", 100000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SVGrupa.GetIndexBySV(c.value), c.index_of);
        // Machine 7 sits in slot 2, so that case asks for slot 2. The other values are bad both as
        // a machine and as a slot and are passed unchanged. Zero is the answer for "none" in both
        // directions.
        EXPECT_EQ(SVGrupa.GetSVbyIndex(c.value == 7 ? 2 : c.value), c.sv_in);
    }
}

// ---------------------------------------------------------------------------------------------
// Figures

TEST_F(Groups, OeeAveragesOverCountedMachines) {
    // Machine 12 has category 1, which the flag of Calculate lets in or leaves out.
    Group(1, "A", {{1, 10}, {2, 11}, {3, 12, 0, 1}});
    for (int r = 0; r < kRanges; ++r) {
        // The same values go into each range, so one expected row serves them all. Without machine
        // 12 the OEE is (60 + 80) / 2 = 70 and the work time (3600 + 1800) / 2 = 2700. With it
        // they are (60 + 80 + 10) / 3 = 50 and 41400 / 3 = 13800. Products add up to 400 or 5400.
        Range(10, r, 0, 3600, 100, 60);
        Range(11, r, 0, 1800, 300, 80);
        Range(12, r, 0, 36000, 5000, 10);
    }
    Select(1);
    struct Case {
        const char* name;
        bool withp;
        float oee;
        int32_t work_time;
        double product;
        const char* mgp;
        int32_t counted;
    } cases[] = {
        {"category 1 left out", false, 70, 2700, 400, "2", 2},
        {"category 1 counted", true, 50, 13800, 5400, "2+1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SVGrupa.HD.Calculate(c.withp);
        const TGrupaHD& hd = SVGrupa.HD;
        EXPECT_EQ(hd._mcount, c.counted);
        // The m_counts figures do not depend on the flag: three machines in use, two of category 0
        // and one of category 1. What changes is _mcount and the "2+1" form of mgp_str.
        EXPECT_EQ(hd.m_counts[0], 3);
        EXPECT_EQ(hd.m_counts[1], 2);
        EXPECT_EQ(hd.m_counts[2], 1);
        EXPECT_EQ(hd.mgp_str, c.mgp);
        for (int r = 0; r < kRanges; ++r) {
            EXPECT_FLOAT_EQ(hd.oee[size_t(r)].oee, c.oee);
            EXPECT_FLOAT_EQ(hd.oee[size_t(r)].oeed, c.oee + 10);
            EXPECT_FLOAT_EQ(hd.oee[size_t(r)].oeej, 99);
            // Each machine has far more than 300 s of work in the range, so the w averages take in
            // the same machines as the plain ones.
            EXPECT_FLOAT_EQ(hd.oee[size_t(r)].w_oee, c.oee);
            EXPECT_EQ(hd.oee[size_t(r)].w_count, c.counted);
            EXPECT_EQ(hd.sx[size_t(r)].status_times[6], c.work_time);
            EXPECT_DOUBLE_EQ(hd.sx[size_t(r)].dt_d[0], c.product);
            // The st block has to repeat the sums and averages of sx, so both are held against the
            // same expected values.
            EXPECT_DOUBLE_EQ(hd.st[size_t(r)].PB.produkt, c.product);
            EXPECT_EQ(hd.st[size_t(r)].STData.times[6], c.work_time);
        }
    }
}

// The w averages take a machine when its ordered time without planned stops is above 300 s.
// Machine 11 has 3600 s and is in throughout, so w_oee is 80 when machine 10 stays out and (60 +
// 80) / 2 = 70 when it enters. With 3000 s planned and 250 s worked, the 250 decide.
TEST_F(Groups, ShortOrderedTimeStaysOutOfTheWAverages) {
    Group(1, "A", {{1, 10}, {2, 11}});
    struct Case {
        const char* name;
        int32_t planned;
        int32_t work;
        int32_t w_count;
        float w_oee;
    } cases[] = {
        {"200 s, none planned", 0, 200, 1, 80},
        {"300 s is not more than 300 s", 0, 300, 1, 80},
        {"301 s", 0, 301, 2, 70},
        {"planned stops do not count", 3000, 250, 1, 80},
    };
    // One selection serves the whole loop, since the members stay the same and just the counters
    // of range 1 change.
    Select(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Range(10, 1, c.planned, c.work, 0, 60);
        Range(11, 1, 0, 3600, 0, 80);
        SVGrupa.HD.Calculate(false);
        const TGrupaHDOee& o = SVGrupa.HD.oee[1];
        // The plain average includes both machines whatever their time, so it stays at 70 while
        // the w figures move.
        EXPECT_FLOAT_EQ(o.oee, 70);
        EXPECT_EQ(o.w_count, c.w_count);
        EXPECT_FLOAT_EQ(o.w_oee, c.w_oee);
    }
}

TEST_F(Groups, AveragedTimesAreRounded) {
    Group(1, "A", {{1, 10}, {2, 11}});
    // The two averages are 1.5 and 100.5. Cutting the fraction would give 1 and 100, rounding
    // halves up would give 2 and 101. Rounding halves to even is what passes both checks.
    Range(10, 0, 1, 100, 0, 0);
    Range(11, 0, 2, 101, 0, 0);
    Select(1);
    SVGrupa.HD.Calculate(false);
    EXPECT_EQ(SVGrupa.HD.sx[0].status_times[0], 2);   // 1.5 to even
    EXPECT_EQ(SVGrupa.HD.sx[0].status_times[6], 100); // 100.5 to even
}

// Operator 7 is logged on to two machines, so three machines with an operator give two operators.
// Machine 13 has operator 0, which stands for nobody and enters neither figure.
TEST_F(Groups, OperatorsAreCountedOnce) {
    Group(1, "A", {{1, 10}, {2, 11}, {3, 12}, {4, 13}});
    SVA[10].User.operatorID = 7;
    SVA[11].User.operatorID = 7;
    SVA[12].User.operatorID = 9;
    Select(1);
    SVGrupa.HD.Calculate(false);
    EXPECT_EQ(SVGrupa.HD.L_OP.count, 2);
    EXPECT_EQ(SVGrupa.HD.L_OP.maszyn, 3);
    // A second calculation on the same object must start from zero. Figures that piled up would
    // grow here instead of falling to 1 and 2.
    SVA[12].User.operatorID = 0;
    SVGrupa.HD.Calculate(false);
    EXPECT_EQ(SVGrupa.HD.L_OP.count, 1);
    EXPECT_EQ(SVGrupa.HD.L_OP.maszyn, 2);
}

TEST_F(Groups, CountedMachinesOnly) {
    // Each machine after the first fails one condition: 11 is not in use, 12 has mode 2, 13 has
    // category 1 and 14 category 2. All five carry an operator, so maszyn at 1 shows that
    // operators are taken from counted machines alone.
    Group(1, "A", {{1, 10}, {2, 11, 0, 0, false}, {3, 12, 2}, {4, 13, 0, 1}, {5, 14, 0, 2}});
    for (int n : {10, 11, 12, 13, 14})
        SVA[n].User.operatorID = n;
    Select(1);
    SVGrupa.HD.Calculate(false);
    const TGrupaHD& hd = SVGrupa.HD;
    EXPECT_EQ(hd.m_counts[0], 3); // 10, 13, 14: in use, mode 0
    EXPECT_EQ(hd.m_counts[1], 1);
    EXPECT_EQ(hd.m_counts[2], 1);
    EXPECT_EQ(hd._mcount, 1);
    EXPECT_EQ(hd.L_OP.maszyn, 1);
    EXPECT_EQ(hd.m_count_str, "3");
    EXPECT_EQ(hd.mg_count_str, "1");
    EXPECT_EQ(hd.mp_count_str, "1");
}

TEST_F(Groups, StatusesTasksAndCalls) {
    struct Machine {
        int sv;
        int status;
        bool pt, lamp;
        bool use_task, target, active;
        float pr;
        bool cc, market;
        int andon;
        float kr, kr_start;
    };
    // The values sit on the edges of the rules. Progress 100 is done, 96 nearly done and 95 not
    // yet. Machine 12 stands at 120 without a target and machine 14 at 150 without tasks, so
    // neither is done. Machine 13 has tasks in use but none active, which makes it the one without
    // a task. Machine 11 starts with multiplicity 3 and runs with 2, which is the deviation.
    const std::vector<Machine> machines = {
        {10, 6, false, true, true, true, true, 100, true, false, 0, 2, 2},
        {11, 6, true, true, true, true, true, 96, false, true, 1, 2, 3},
        {12, 6, false, false, true, false, true, 120, false, false, 0, 1, 1},
        {13, 4, false, false, true, true, false, 0, true, false, 2, 1, 1},
        {14, 0, false, false, false, false, true, 150, false, false, 0, 1, 1},
        {15, 9, false, false, true, true, true, 95, false, false, 0, 1, 1},
    };
    Group(1, "A", {{1, 10}, {2, 11}, {3, 12}, {4, 13}, {5, 14}, {6, 15}});
    for (const Machine& m : machines) {
        TCFGSV& sv = cfg_sv[size_t(m.sv)];
        sv.FC.use_task = m.use_task;
        sv.FC.use_task_target = m.target;
        TSVARRAYClass& e = SVA[m.sv];
        // Three machines have status 6 and split by flags: 10 has the lamp and is working, 11 has
        // pt set and counts as a break in spite of its lamp, 12 has neither and is not working.
        // Status 9 of machine 15 enters no status counter, yet the machine is still one of the six
        // counted.
        e.State.Status.nr = uint8_t(m.status);
        e.State.Flags.pt = m.pt;
        e.State.Flags.lgreen = m.lamp;
        e.State.Flags.d_cycle_time = m.cc;
        e.State.Flags.market = m.market;
        e.State.andon_state = uint8_t(m.andon);
        e.Task.use = m.use_task;
        e.Task.active = m.active;
        e.Task.produktPr = m.pr;
        e.Task.p.krotnosc = m.kr;
        e.Task.p.krotnosc_start = m.kr_start;
    }
    Select(1);
    SVGrupa.HD.Calculate(false);
    const TGrupaHD& hd = SVGrupa.HD;
    const Figure figures[] = {
        {"status 0", hd.state_counts[0], 1},
        {"status 4", hd.state_counts[4], 1},
        {"status 6", hd.state_counts[6], 3},
        {"status 9 is not counted", hd.state_counts[9], 0},
        {"working", hd.state_count_work, 1},
        {"break", hd.state_count_pt, 1},
        {"not working", hd.state_count_not_work, 1},
        {"tasks", hd.L_TASK.count, 4},
        {"no task", hd.L_TASK.countn, 1},
        {"done", hd.L_TASK.gotowe, 1},
        {"nearly done", hd.L_TASK.pgotowe, 1},
        {"cycle deviation", hd.L_M.cc, 2},
        {"multiplicity deviation", hd.L_M.kr, 1},
        {"market", hd.L_M.market, 1},
        {"andon", hd.L_M.andon, 2},
        {"counted", hd._mcount, 6},
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.value, f.expected);
    }
    EXPECT_EQ(hd.state_count_work_str, "1");
    EXPECT_EQ(hd.state_count_pt_str, "1");
}

// The first calculation lets the category 1 machine in and fills the figures, the second leaves no
// machine at all. It has to wipe the earlier 60 and 1000, and an average over zero machines has to
// come out as 0.
TEST_F(Groups, NoCountedMachineLeavesEveryFigureZero) {
    Group(1, "A", {{1, 10, 0, 1}});
    Range(10, 0, 100, 1000, 50, 60);
    Select(1);
    SVGrupa.HD.Calculate(true);
    SVGrupa.HD.Calculate(false);
    const TGrupaHD& hd = SVGrupa.HD;
    EXPECT_EQ(hd._mcount, 0);
    EXPECT_FLOAT_EQ(hd.oee[0].oee, 0);
    EXPECT_EQ(hd.sx[0].status_times[6], 0);
    EXPECT_DOUBLE_EQ(hd.sx[0].dt_d[0], 0);
    EXPECT_EQ(hd.st[0].STData.times[6], 0);
}

TEST_F(Groups, SummaryLines) {
    Group(1, "A", {{1, 10}, {2, 11}});
    SVA[10].User.operatorID = 7;
    SVA[11].User.operatorID = 8;
    SVA[10].State.Flags.d_cycle_time = true;
    Select(1);
    SVGrupa.HD.Calculate(false);
    const QString ind = QStringLiteral("<ind=\"200\">");
    const QString sub = QStringLiteral("<ind=\"10\">");
    // The labels are looked up with slang, so the comparison checks their order, the indents and
    // the figures and not the wording. Two machines with two operators give the ratio 1.00.
    const QString expected =
        slang(793) + ind + "2<br>" + sub + slang(794) + ind + "1<br>" + sub + slang(795) + ind +
        "0<br>" + sub + slang(796) + ind + "0<br>" + sub + slang(797) + ind + "0<br>" + "<br>" +
        slang(715) + ind + "2<br>" + sub + slang(798) + ind + "2<br>" + sub + slang(799) + ind +
        "1.00<br>" + "<br>" + slang(528) + ind + "0<br>" + sub + slang(307) + " >95%" + ind +
        "0<br>" + sub + slang(307) + " >100%" + ind + "0<br>" + "<br>";
    EXPECT_EQ(SVGrupa.HD.GetList(0), expected);
    // One label is held against its real text. If the phrases were not loaded and came back empty
    // on both sides, the comparison above would still pass.
    EXPECT_EQ(slang(793), QString::fromUtf8("maszyn z"));

    SVA[10].User.operatorID = 0;
    SVA[11].User.operatorID = 0;
    SVGrupa.HD.Calculate(false);
    EXPECT_FALSE(SVGrupa.HD.GetList(0).contains(slang(799))) << "no operators, no ratio";
}

TEST_F(Groups, CreationGivesAFreshSet) {
    Group(1, "A", {{1, 10}});
    Select(1);
    SVGrupa.HD.Calculate(false);
    ASSERT_EQ(SVGrupa.count, 1);
    // Creating the array again also renews SVGrupa: the selection, both counts and the figures
    // return to 0. GrupyToSL finds no names at this point, whereas GroupNamesAndKeys calls Init
    // first.
    CreateSVArrayAfterHBXInit();
    EXPECT_EQ(SVGrupa.nr, 0);
    EXPECT_EQ(SVGrupa.count, 0);
    EXPECT_EQ(SVGrupa.countT0, 0);
    EXPECT_EQ(SVGrupa.HD._mcount, 0);
    QStringList sl;
    EXPECT_EQ(SVGrupa.GrupyToSL(sl, false), 0);
}

TEST_F(Groups, ReaderOnAnotherThreadSeesWholeMemberLists) {
    TestCoreApp();
    // Clearing and refilling happen under one write lock, held until the lambda returns. Without
    // it a reader could see the cleared slots or a half-filled list, such as "" or "3,4".
    auto setList = [](std::initializer_list<int> ids) {
        TMesCfgWriteLock lock;
        for (auto& s : cfg_grupa[1].lsv)
            s = TcfgGrupaSV{};
        int k = 1;
        for (int id : ids)
            cfg_grupa[1].lsv[size_t(k++)].id = id;
    };
    // The first list must be in place before the reader starts, otherwise the empty key would be
    // counted as torn.
    setList({1, 2});
    // Both values are shared by the two threads, so they are atomic. Failures are counted in the
    // reader and checked after the join, in the main thread.
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const QString key = SVGrupa.GetGkeyByNr(1);
            if (key != "1,2" && key != "3,4,5")
                ++torn;
        }
    });
    // The lists differ in length and in each number, so a mix of the two cannot look like either
    // of them.
    for (int i = 0; i < 2000; ++i)
        setList(i % 2 == 0 ? std::initializer_list<int>{3, 4, 5}
                           : std::initializer_list<int>{1, 2});
    // The flag has to be set before the join, because the reader loops until it sees it.
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
