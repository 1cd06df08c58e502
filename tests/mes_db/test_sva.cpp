// The runtime model of a machine: state texts, cycle ratio, people, ranges, OEE inputs, and a
// reader on another thread while the main thread rebuilds the element.

#include "mes_db_env.h"

#include "tanytool.h"
#include "tmessatacjainfo.h"
#include "tmestool.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uHBX_CORE.h"
#include "uMES_DB_TUTable.h"
#include "uMES_SVARRAY.h"

#include <atomic>
#include <thread>

using namespace mesdb;

namespace {

// The andon test expects the text "andon 33", and the start-up test sets max_sv to 40 and expects
// this machine to be loaded, so a new number has to fit both.
constexpr int kSV = 33;

// Tests write straight into the global input arrays, call a reload and then read the element in
// SVA. Because those globals outlive a test, both SetUp and TearDown reset them.
class RuntimeModel : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the creation calls and the settings below, so that a test
        // configures its machine on top of a cleared state.
        MES_ResetGlobals();
        CreateMesToolAfterHBXInit();
        CreateSVArrayAfterHBXInit();
        cfg_sv[kSV].use = true;
        // Ties the machine to model 2. Tests change its behaviour through cfg_model[2], which
        // would have no effect on machine 33 without this link.
        cfg_sv[kSV].model = 2;
        cfg_model[2].use = true;
        // Expectations such as exactly 90 seconds need the environment's clock to stand still
        // between this reading and the reload.
        now = Env().clock.Now();
    }
    void TearDown() override {
        // AndonName is static and would keep a test's replacement for the tests that follow, so
        // the function saved at construction is put back.
        TSVARRAYProvider::AndonName = saved;
        MesStacjaInfo = TMesSatacjaInfo{};
        MES_ResetGlobals();
    }
    // Returns a reference into the array, so a call after a reload reads the refreshed element and
    // a write changes the live one.
    TSVARRAYClass& E() { return SVA[kSV]; }
    TDateTime now = 0;
    std::function<QString(int)> saved = TSVARRAYProvider::AndonName;
};

// Covers the ratio of the live cycle to the base cycle and the labels built from both.
TEST_F(RuntimeModel, CycleTimeRatio) {
    struct Case {
        const char* name;
        int32_t live; // tenths of a second
        float base;
        // A percentage: the difference divided by the shorter of the two times. 12.0 s against 10
        // s gives 2/10 = +20, while 8.0 s against 10 s gives -2/8 = -25. With either time at zero
        // the ratio is 0.
        float ctr;
        // Empty for a zero ratio. Otherwise the text has a sign, at least two digits before the
        // point and one after, so -5.263 becomes "-05.3%".
        const char* text;
    } cases[] = {
        {"slower than the base", 120, 10, 20, "+20.0%"},
        {"faster than the base", 80, 10, -25, "-25.0%"},
        {"equal to the base", 100, 10, 0, ""},
        {"no base", 120, 0, 0, ""},
        {"no cycle", 0, 10, 0, ""},
        {"much slower", 1000, 2, 4900, "+4900.0%"},
        {"a little faster", 95, 10, -5.263158f, "-05.3%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SVData[kSV].CzasCyklu = c.live;
        SVCyklParams[kSV].czas_cyklu = c.base;
        svaProvider.DataReload(kSV);
        const TSVStateCykl& f = E().State.cykl;
        const TSVStateCyklText& k = E().State.CyklText();
        EXPECT_FLOAT_EQ(f.CycleTime, float(c.live) / 10);
        EXPECT_NEAR(f.CTR, c.ctr, 1e-4);
        EXPECT_EQ(k.CTRStr, c.text);
        EXPECT_EQ(k.CycleTimeWithBaseStr, k.CycleTimeStr + " [" + k.CycleTimeBaseStr + "]");
        // The "  CTR:" label stays in the full text even when the ratio text after it is empty.
        EXPECT_EQ(k.cycleTimeFullStr, k.CycleTimeWithBaseStr + "  CTR:" + c.text);
    }
    // 125 tenths are 12.5 s. The live time is shown with one decimal and the base time with two.
    SVData[kSV].CzasCyklu = 125;
    SVCyklParams[kSV].czas_cyklu = 10;
    svaProvider.DataReload(kSV);
    EXPECT_EQ(E().State.CyklText().CycleTimeStr, "12.5s");
    EXPECT_EQ(E().State.CyklText().CycleTimeBaseStr, "10.00s");
}

// The state text depends on the operator id first: with an id set the name is shown whatever the
// status. Without one, status 0 gives dashes and statuses 4 and 6 give the warning.
TEST_F(RuntimeModel, OperatorStateAndPeopleLabels) {
    struct Case {
        const char* name;
        uint8_t status;
        int32_t op;
        const char* state;
    } cases[] = {
        {"stopped without operator", 0, 0, " ----"},
        {"running without operator", 4, 0, "BRAK OPERATORA !"},
        {"working without operator", 6, 0, "BRAK OPERATORA !"},
        {"operator set", 0, 5, "Kowalski Jan"},
        {"operator set while working", 6, 5, "Kowalski Jan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SVData[kSV].NrStatus = c.status;
        // Slot 0 holds the operator. Its time stays at now after the loop, which the
        // operatorChangeStr check at the end relies on.
        SVDataCrr[kSV].UUser[0] = {c.op, now, c.op ? U("Kowalski Jan") : QString()};
        svaProvider.DataReload(kSV);
        EXPECT_EQ(E().User.operatorStrState, U(c.state));
        EXPECT_EQ(E().User.operatorID, c.op);
    }
    // Repair and setup are switched on but the leader is not, so l_use is expected to be false
    // although the leader's label is still filled.
    cfg_model[2].uur_use = true;
    cfg_model[2].usetup_use = true;
    SVDataCrr[kSV].UUser[1] = {7, now, U("Lis Ola")};
    SVDataCrr[kSV].UUser[2] = {8, now, U("Kowalski Jan")};
    // The setter's name differs from the one in slot 2, so a label built from the wrong slot would
    // show.
    SVDataCrr[kSV].UUser[3] = {9, now, U("Nowak Anna")};
    // The role labels are checked after a task reload, whereas the state text above was checked
    // after a data reload.
    svaProvider.TaskReload(kSV);
    const TSVUserClass& u = E().User;
    EXPECT_EQ(u.operatorStrF, U("Operator: Kowalski Jan"));
    EXPECT_EQ(u.liderStrF, U("Lider: Lis Ola"));
    EXPECT_EQ(u.urStrF, U("Naprawia: Kowalski Jan"));
    // The setter label carries the setter's own name, not the repair worker's.
    EXPECT_EQ(u.setupStrF, U("Ustawia: Nowak Anna"));
    EXPECT_EQ(u.setupID, 9);
    EXPECT_TRUE(u.ur_use);
    EXPECT_TRUE(u.setup_use);
    EXPECT_FALSE(u.l_use);
    EXPECT_EQ(u.operatorChangeStr, TanyTool().DT(false, now));
}

// Whether a status brings its colours depends on the machine's mode: mode 0 takes them regardless
// of trybT1, mode 1 needs trybT1 set, and mode 2 stays white even with it.
TEST_F(RuntimeModel, StatusNamesColoursAndTexts) {
    const TStatusClassTool& st = MesToolRef().Status;
    struct Case {
        const char* name;
        int32_t svMode;
        uint8_t trybT1;
        uint8_t status;
        bool coloured;
    } cases[] = {
        {"machine shows its class colours", 0, 0, 5, true},
        {"aggregate without status stays white", 1, 0, 5, false},
        {"aggregate with status", 1, 1, 4, true},
        {"container stays white", 2, 1, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSVARRAYClass fresh; // colours start white
        EXPECT_EQ(fresh.State.Status.Color, 16777215u);
        // The last case leaves the machine in mode 2 with trybT1 set, and the rest of the test
        // runs with those settings.
        cfg_sv[kSV].FC.tryb = c.svMode;
        cfg_model[2].status.trybT1 = c.trybT1;
        SVData[kSV].NrStatus = c.status;
        // Colours from the previous case would otherwise still be in the element, and a case that
        // expects white could fail because of them.
        E().State.Status.Color = 16777215;
        E().State.Status.bgColor = 16777215;
        svaProvider.DataReload(kSV);
        EXPECT_EQ(E().State.Status.nr, c.status);
        EXPECT_EQ(E().State.Status.nazwa, st.GetName(c.status, true));
        EXPECT_EQ(E().State.Status.Color, c.coloured ? st.getColor(c.status) : 16777215u);
        EXPECT_EQ(E().State.Status.bgColor, c.coloured ? st.getBGColor(c.status) : 16777215u);
    }

    // The automatic mark of a status set by the autostart rule.
    cfg_model[2].status.autostart_mode = 1;
    SVData[kSV].NrStatus = 6;
    // The flag is set on the element itself and not in the input arrays, so it has to survive the
    // reload to produce the "[A]" suffix.
    E().State.Flags.status_auto = true;
    svaProvider.DataReload(kSV);
    EXPECT_EQ(E().State.Status.nazwa, st.GetName(6, true) + "[A]");
    EXPECT_EQ(E().State.Status.nazwaFull, st.getFullName(kSV, true));
    // Clearing the flag alone removes the suffix, although autostart_mode is still 1.
    E().State.Flags.status_auto = false;
    svaProvider.DataReload(kSV);
    EXPECT_EQ(E().State.Status.nazwa, st.GetName(6, true));

    // Performance, times and the technological break.
    SVData[kSV].wydajnosc = 812;
    SVCyklParams[kSV].podstawa_wydajnosc = 900;
    // Dates count in days, so seconds are divided by 86400. These 90 seconds come back as
    // "00:01:30".
    SVData[kSV].svDT.tevstatus = now - 90.0 / 86400;
    SVData[kSV].svDT.tev = now - 5.0 / 86400;
    cfg_model[2].status.pt_use = true;
    cfg_model[2].status.pt1_name = "Przerwa";
    // The break's name appears through three settings together: pt_use and pt1_name in the model,
    // and this flag on the element.
    E().State.Flags.pt1 = true;
    svaProvider.DataReload(kSV);
    const TSVStateClass& s = E().State;
    EXPECT_EQ(s.CyklText().performanceStrEx, "812 /h");
    EXPECT_EQ(s.CyklText().opt_performanceStrEx, "900 /h");
    EXPECT_EQ(s.CyklText().performanceWithOpt, "812 /h [900]");
    EXPECT_EQ(s.Status.SecFromChange, 90);
    EXPECT_EQ(s.Status.SecFromChangeStr, "00:01:30");
    EXPECT_EQ(s.SecFromLast, 5);
    // This has to be checked before tev_cpakiet is set below. Afterwards the same text shows the
    // hour since that moment.
    EXPECT_EQ(s.secFromBeginWorkStr, "-- -- --");
    EXPECT_TRUE(s.Status.usePT);
    EXPECT_EQ(s.Status.nazwaActivePT, "Przerwa");
    SVData[kSV].svDT.tev_cpakiet = now - 3600.0 / 86400;
    svaProvider.DataReload(kSV);
    EXPECT_EQ(E().State.secFromBeginWorkStr, "01:00:00");
}

// The times since the last status change, cycle, andon change and break: counted from the
// moment, or the empty date's text "-- -- --" while the machine has had no such moment yet
// (never days counted from the zero date).
TEST_F(RuntimeModel, TimesSinceTheLastChange) {
    struct Case {
        const char* name;
        // Zero is a real moment and gives "00:00:00". A negative number is turned into the empty
        // date below and gives dashes.
        double secondsAgo; // < 0: no such moment yet
        // In the last case, 86400 + 3723 seconds, one whole day is taken off first and the
        // remaining 3723 seconds are 1 h 2 min 3 s.
        const char* text;
    } cases[] = {
        {"no change yet", -1, "-- -- --"},
        {"just now", 0, "00:00:00"},
        {"ninety seconds", 90, "00:01:30"},
        {"a day and a bit", 86400 + 3723, "1D 01:02:03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TDateTime t = c.secondsAgo < 0 ? 0 : now - c.secondsAgo / 86400;
        // The five moments get the same value, so one expected text serves for the five fields
        // compared below.
        SVData[kSV].svDT.tevstatus = t;
        SVData[kSV].svDT.tev = t;
        SVData[kSV].svDT.tevandon = t;
        SVData[kSV].svDT.tevptn = t;
        SVData[kSV].svDT.tev_cpakiet = t;
        svaProvider.DataReload(kSV);
        const TSVStateClass& s = E().State;
        EXPECT_EQ(s.Status.SecFromChangeStr, c.text);
        EXPECT_EQ(s.SecFromLastStr, c.text);
        EXPECT_EQ(s.andonChangeSecStr, c.text);
        EXPECT_EQ(s.Status.ActivePTTimeSecStr, c.text);
        EXPECT_EQ(s.secFromBeginWorkStr, c.text);
    }
}

// Andon names come from the phrase table, except that state 4 takes the model's own name and the
// unknown state 9 gives an empty text.
TEST_F(RuntimeModel, AndonTextsAndUser) {
    cfg_model[2].andon.u1_name = "Suwnica";
    struct Case {
        uint8_t state;
        QString name;
    } cases[] = {
        {0, slang(390)},   {1, slang(391)}, {3, slang(393)},
        {4, U("Suwnica")}, {5, slang(395)}, {9, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        SVData[kSV].Andon_status = c.state;
        svaProvider.DataReload(kSV);
        EXPECT_EQ(E().State.andon_state, c.state);
        EXPECT_EQ(E().State.andonStr, c.name);
    }
    // The loop leaves the state at 9, which has no name of its own, so "andon 33" can come only
    // from this function. TearDown puts the saved one back.
    TSVARRAYProvider::AndonName = [](int nrsv) { return QStringLiteral("andon %1").arg(nrsv); };
    // The test sets no name for this id in the machine's data, yet the reload is expected to
    // supply one.
    SVData[kSV].AndonUserId = 30001;
    SVData[kSV].svDT.tevandon = now - 60.0 / 86400;
    svaProvider.DataReload(kSV);
    EXPECT_EQ(E().State.andonStr, "andon 33");
    EXPECT_EQ(E().State.andonUser, "VINTU MES");
    EXPECT_EQ(E().State.andonChangeSec, 60);
    EXPECT_EQ(E().State.andonChangeStrEx, TanyTool().DT(true, SVData[kSV].svDT.tevandon));
}

TEST_F(RuntimeModel, OeeInputsFromTheModelAndTask) {
    // The two values of each pair differ (2 and 3, 45 and 12, 20 and 8, 35 and 70), so a swapped
    // assignment would be noticed.
    cfg_model[2].oee.modep = 2;
    cfg_model[2].oee.modeu = 3;
    cfg_model[2].oee.tpz = 45;
    cfg_model[2].oee.tpu = 12;
    cfg_model[2].oee.level1 = 35;
    cfg_model[2].oee.level2 = 70;
    cfg_model[2].oee.mp_notloss = true;
    SVDataCrr[kSV].Task.opt_p = 20;
    SVDataCrr[kSV].Task.opt_u = 8;
    struct Case {
        const char* name;
        bool use_cv;
        int tryb;
        uint8_t taskMode;
        bool optKr;
        // True when use_cv is on, the model's tryb is 0, and either the task mode is 0 or the
        // task's cavity count is in use.
        bool cv;
    } cases[] = {
        {"cavity ratio with tasks", true, 0, 0, false, true},
        {"cavity ratio with the task's cavity count", true, 0, 1, true, true},
        {"pseudo tasks without cavity count", true, 0, 1, false, false},
        {"aggregate never", true, 1, 0, true, false},
        {"switched off", false, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfg_model[2].oee.use_cv = c.use_cv;
        // This is the model's own tryb, a different field from the FC.tryb of the machine that the
        // colour test changes.
        cfg_model[2].tryb = c.tryb;
        cfg_model[2].task.use_mode = c.taskMode;
        cfg_model[2].task.p_optkrotnosc = c.optKr;
        svaProvider.DataReload(kSV);
        for (int k = 0; k < kRanges; ++k) {
            const TMesOEE_dwe& d = E().OEE[size_t(k)].dwe;
            // The pointer leads to the time counters of the same range in the same element, so the
            // OEE entry depends on that element staying in place.
            EXPECT_EQ(d.status_time, &E().CT[size_t(k)]);
            EXPECT_EQ(d.przezbrajanie_tryb, 2);
            EXPECT_EQ(d.ustawianie_tryb, 3);
            EXPECT_EQ(d.przebrajanie_time, 45);
            EXPECT_EQ(d.ustawianie_time, 12);
            EXPECT_EQ(d.przebrajanie_time_task, 20);
            EXPECT_EQ(d.ustawianie_time_task, 8);
            EXPECT_EQ(d.oee_p_min, 35);
            EXPECT_EQ(d.oee_p_opt, 70);
            EXPECT_TRUE(d.mp_notloss);
            EXPECT_EQ(d.cv_in_w, c.cv);
        }
    }
    EXPECT_TRUE(E().sv_data_ready);
}

TEST_F(RuntimeModel, RangesFromTheirBeginning) {
    // The clock stands at 2024-05-10 10:00.
    MesStacjaInfo.shift_start = now - 2.0 / 24;
    struct Case {
        const char* name;
        int nr;
        int32_t task;
        // For the month, from 1 May 00:00 to 10 May 10:00 there are 9 full days and 36000 seconds.
        // The shift began two hours ago, hence 7200.
        int64_t sec;
        // Empty where the range has no running time: range 2 without a task, and the previous
        // shift.
        const char* text;
    } cases[] = {
        {"month", 0, 0, 9 * 86400 + 36000, "9D 10:00:00"},
        {"shift", 1, 0, 7200, "02:00:00"},
        {"task", 2, 4, 3600, "01:00:00"},
        {"no task", 2, 0, 0, ""},
        {"previous shift", 3, 4, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SVDataCrr[kSV].Task.id = c.task;
        // The change time is set in every case, so the zero for "no task" follows from the id and
        // not from a missing date. No reload is called: the range functions are asked directly.
        SVDataCrr[kSV].Task.change = now - 1.0 / 24;
        EXPECT_EQ(MesToolRef().MesRange.TimeFromBegin(c.nr, kSV), c.sec);
        EXPECT_EQ(MesToolRef().MesRange.TimeFromBeginStr(c.nr, kSV), c.text);
    }
    MesStacjaInfo.ZRRange[1].shift = 2;
    MesStacjaInfo.ZRRange[1].from_dt = plat::EncodeDateTime(2024, 5, 9, 14, 0, 0);
    MesStacjaInfo.ZRRange[1].to_dt = plat::EncodeDateTime(2024, 5, 9, 22, 0, 0);
    EXPECT_EQ(MesToolRef().MesRange.ShiftRangeAsString(1),
              "[ 2 ]   " + myTime.AsStr(MesStacjaInfo.ZRRange[1].from_dt, 2) + "  -  " +
                  myTime.AsStr(MesStacjaInfo.ZRRange[1].to_dt, 2));
    // This test fills no range 3, and the text is expected to be empty instead of showing zero
    // dates.
    EXPECT_EQ(MesToolRef().MesRange.ShiftRangeAsString(3), "");
    EXPECT_EQ(MesToolRef().fraza(504), "Zlecenie");
}

TEST_F(RuntimeModel, OutOfRangeMachinesAndParameters) {
    // Numbers outside the array lead to slot 0, so a reload that failed to reject 513 or -1 would
    // write there. With the flag cleared first, such a write would show.
    SVA[0].sv_data_ready = false;
    svaProvider.DataReload(0);
    svaProvider.DataReload(513);
    svaProvider.TaskReload(-1);
    EXPECT_FALSE(SVA[0].sv_data_ready);
    // Numbers outside the array give the empty slot 0.
    EXPECT_EQ(&SVA[513], &SVA[0]);
    EXPECT_EQ(&SVA[-5], &SVA[0]);
    struct Case {
        // Mode 0 joins name and value, 1 gives the value, 2 the name and 3 nothing. The separator
        // remains even when both parts are empty, as parameter 1 shows.
        int nr, mode;
        const char* text;
    } cases[] = {{0, 0, "T: parametr"}, {0, 1, "parametr"}, {0, 2, "T"}, {0, 3, ""},
                 {1, 0, ": "},          {1, 1, ""},         {5, 2, ""},  {5, 3, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(E().ParamSelector(kSV, c.nr, c.mode), c.text) << c.nr << " " << c.mode;
}

TEST_F(RuntimeModel, TasksAndPeopleAfterTheStart) {
    // Machines 12 and 33 lie within this limit and get their tasks. Machine 50 is in use too, but
    // its number is too high.
    masterCFG.max_sv = 40;
    cfg_sv[12].use = true;
    cfg_sv[50].use = true; // beyond max_sv
    SVDataCrr[12].Task.id = 71;
    SVDataCrr[kSV].Task.id = 72;
    SVDataCrr[50].Task.id = 73;
    // Cleared by hand, so the zero expected at the end proves that the loader left this machine
    // alone.
    SVA[50].Task.p.id = 0;
    svaProvider.LoadDataAfterStart();
    EXPECT_EQ(SVA[12].Task.p.id, 71);
    EXPECT_EQ(SVA[kSV].Task.p.id, 72);
    EXPECT_EQ(SVA[50].Task.p.id, 0);
}

// A reader on another thread, holding the model's lock, never sees a half rebuilt element.
TEST_F(RuntimeModel, ReaderOffTheMainThreadSeesWholeElements) {
    SVCyklParams[kSV].czas_cyklu = 10;
    SVData[kSV].CzasCyklu = 80;
    // The first reload must come before the reader starts. Otherwise the reader could meet the
    // still empty texts and count them as torn.
    svaProvider.DataReload(kSV);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            // Taken anew on each pass, so the main thread gets a chance to rebuild between two
            // reads. The reference below leads into the shared element, and the comparisons must
            // end before the lock goes.
            TSVAReadLock lock;
            const TSVStateCyklText& k = SVA[kSV].State.CyklText();
            // Only two pairs are valid: 12.0 s with +20.0% and 8.0 s with -25.0%. A time from one
            // rebuild beside a ratio from another matches neither.
            const bool slow = k.CycleTimeStr == "12.0s" && k.CTRStr == "+20.0%";
            const bool fast = k.CycleTimeStr == "8.0s" && k.CTRStr == "-25.0%";
            if (!(slow || fast) ||
                k.cycleTimeFullStr != k.CycleTimeWithBaseStr + "  CTR:" + k.CTRStr)
                torn.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    // Runs at least 300 rebuilds and goes on until the reader has managed 50 reads. The limit
    // inside stops the loop if the reader never gets that far.
    for (int i = 0; i < 300 || reads.load() < 50; ++i) {
        SVData[kSV].CzasCyklu = i % 2 == 0 ? 120 : 80;
        svaProvider.DataReload(kSV);
        if (i > 100000)
            break;
    }
    // The reader leaves its loop on this flag. The join must follow before the counters are
    // judged, and before the thread object is destroyed.
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
}

} // namespace
