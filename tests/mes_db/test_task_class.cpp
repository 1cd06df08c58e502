// Progress and forecast of a machine's current task.

#include "mes_db_env.h"

#include "tanytool.h"
#include "tmestool.h"
#include "tsvdatacrr.h"
#include "uMES_SVARRAY.h"

#include <limits>

using namespace mesdb;

namespace {

constexpr int kSV = 21;

// The defaults describe one consistent task, a quarter done, and each case overrides what differs.
// Initialisers must follow the order of the members, so moving a field here can break the table
// below.
struct ProgressCase {
    const char* name;
    int32_t task = 5;
    int32_t target = 1000;
    double product = 250;
    // Pieces in a pack: 750 remaining pieces / 50 = 15.00 packs. Zero gives "0.00" instead of a
    // division by zero.
    float pakiet = 50;
    // Pieces made per cycle: 750 / 4 = 187.5, which becomes 188 cycles.
    float krotnosc = 4;
    // Seconds per cycle from the task: 188 cycles * 2 s = 376 s.
    float occ = 2;
    int32_t live = 20; // live cycle time, tenths of a second
    uint8_t status = 6;
    // expected
    const char* produktPr = "25.00%";
    float doZrobienia = 750;
    // Equals 100 minus the percentage done, so it falls to -20.00% at 120% and reads 100.00% when
    // there is no target.
    const char* doZrobieniaPr = "75.00%";
    const char* packs = "15.00";
    int32_t cycles = 188;
    int32_t sec = 376;
    // forecasts: "time" = the time text of now plus the seconds given, "??time", or a text
    const char* forecast = "time";
    int32_t forecastSec = 376;
    // Built on the task's own cycle, so neither the live cycle nor the idle status changes it.
    const char* simple = "time";
    int32_t simpleSec = 376;
};

// With a multiplicity of 1e-30 the number of cycles is far beyond 32 bits, and both cycles and
// seconds are expected to stop at the largest int32 value.
const ProgressCase kCases[] = {
    {.name = "quarter_done"},
    {.name = "idle_machine_is_marked", .status = 4, .forecast = "??time"},
    {.name = "live_cycle_slower_than_task", .live = 35, .forecastSec = 658},
    {.name = "no_live_cycle", .live = 0, .forecast = "??????"},
    {.name = "no_task_cycle", .occ = 0, .sec = 0, .simple = "??????"},
    {.name = "target_reached_exactly",
     .product = 1000,
     .produktPr = "100.00%",
     .doZrobienia = 0,
     .doZrobieniaPr = "0.00%",
     .packs = "0.00",
     .cycles = 0,
     .sec = 0,
     .forecastSec = 0,
     .simpleSec = 0},
    {.name = "above_target",
     .product = 1200,
     .produktPr = "120.00%",
     .doZrobienia = -200,
     .doZrobieniaPr = "-20.00%",
     .packs = "-4.00",
     .cycles = -50,
     .sec = -100,
     .forecast = "OK",
     .simple = "OK"},
    {.name = "no_pack_size", .pakiet = 0, .packs = "0.00"},
    {.name = "no_multiplicity",
     .krotnosc = 0,
     .cycles = 0,
     .sec = 0,
     .forecastSec = 0,
     .simpleSec = 0},
    {.name = "no_target",
     .target = 0,
     .product = 0,
     .produktPr = "0.00%",
     .doZrobienia = 0,
     .doZrobieniaPr = "100.00%",
     .packs = "0.00",
     .cycles = 0,
     .sec = 0,
     .forecastSec = 0,
     .simpleSec = 0},
    {.name = "no_task", .task = 0, .forecast = "-------", .simple = "-------"},
    {.name = "tiny_multiplicity_saturates",
     .krotnosc = 1e-30f,
     .cycles = std::numeric_limits<int32_t>::max(),
     .sec = std::numeric_limits<int32_t>::max(),
     .forecastSec = std::numeric_limits<int32_t>::max(),
     .simpleSec = std::numeric_limits<int32_t>::max()},
};

class TaskProgress : public ::testing::TestWithParam<ProgressCase> {
protected:
    void SetUp() override {
        MES_ResetGlobals();
        CreateMesToolAfterHBXInit();
        CreateSVArrayAfterHBXInit();
    }
    void TearDown() override { MES_ResetGlobals(); }
};

TEST_P(TaskProgress, FiguresAndForecasts) {
    const ProgressCase& c = GetParam();
    cfg_sv[kSV].use = true;
    cfg_sv[kSV].FC.use_task = true;
    TMesTaskRec& t = SVDataCrr[kSV].Task;
    t.id = c.task;
    t.target = c.target;
    t.pakiet = c.pakiet;
    t.krotnosc = c.krotnosc;
    t.occ = c.occ;
    t.change = Env().clock.Now() - 1.0 / 24;
    TSVData& live = SVData[kSV];
    live.ct[2].dt_d[0] = c.product;
    // This counter is what k.pakiet shows after the reload, hence the 12 expected below. The pack
    // size of 50 in the task record is used for the division.
    live.ct[2].dt_s[2] = 12;
    live.CzasCyklu = c.live;
    live.NrStatus = c.status;
    live.svDT.tevzlecenie_end = plat::EncodeDateTime(2024, 5, 10, 9, 15, 0);

    // A pack size left over from an earlier task must not survive.
    SVA[kSV].Task.doZrobieniaPakiet = 99;
    // The task record is taken over first and the live counts after it, as the figures combine the
    // target and cycle of the one with the pieces of the other.
    svaProvider.TaskReload(kSV);
    svaProvider.DataReload(kSV);
    const TSVTaskClass& k = SVA[kSV].Task;

    // Follows from the id alone. Without a task the figures are still worked out, and only the two
    // forecasts turn into dashes.
    EXPECT_EQ(k.active, c.task != 0);
    EXPECT_DOUBLE_EQ(k.produkt, c.product);
    EXPECT_EQ(k.target, c.target);
    EXPECT_EQ(k.Text().produktPrStr, c.produktPr);
    EXPECT_FLOAT_EQ(k.doZrobienia, c.doZrobienia);
    EXPECT_EQ(k.Text().doZrobieniaPrStr, c.doZrobieniaPr);
    EXPECT_EQ(k.Text().doZrobieniaPakietStr, c.packs);
    EXPECT_FLOAT_EQ(k.pakiet, 12);
    EXPECT_EQ(k.doZrobieniaCykli, c.cycles);
    EXPECT_EQ(k.prognozaNRsec, c.sec);

    const TanyTool tool;
    const TDateTime now = Env().clock.Now();
    // The table cannot hold finished time texts because they depend on the clock, so it names a
    // kind and the text is made here. The seconds count only for the two time kinds.
    auto expected = [&](const char* kind, int32_t sec) -> QString {
        const QString s = QString::fromUtf8(kind);
        if (s == "time")
            return tool.DT(true, plat::IncSecond(now, sec));
        if (s == "??time")
            return "??" + tool.DT(true, plat::IncSecond(now, sec));
        // Expected only above the target, together with the stored end time. A target reached
        // exactly still gives a time, zero seconds from now.
        if (s == "OK")
            return "OK 2024-05-10  09:15:00";
        return s;
    };
    EXPECT_EQ(k.prognozaStr, expected(c.forecast, c.forecastSec));
    EXPECT_EQ(k.prognozaSimpleStr, expected(c.simple, c.simpleSec));
    EXPECT_EQ(k.changeStr, tool.DT(true, t.change));
}

// The case name becomes part of the test name, so it must be unique and may contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tasks, TaskProgress, ::testing::ValuesIn(kCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(TaskTexts, NamesIdAndTarget) {
    // These tests have no fixture, so they reset the globals themselves at the start and at the
    // end.
    MES_ResetGlobals();
    CreateSVArrayAfterHBXInit();
    struct Case {
        const char* name;
        int32_t id;
        const char* task;
        const char* product;
        int32_t target;
        const char* idStr;
        // The labels are joined to the names without a separator. Names are escaped, while the
        // line break between them stays as markup.
        const char* html;
        const char* targetStr;
    } cases[] = {
        {"plain names", 12, "ZL-1", "Obudowa", 12500, "ID:12", "ZlecenieZL-1<br>ProduktObudowa",
         "12 500"},
        {"names are escaped", 13, "<b>A&B</b>", "\"x\" <y>", 5, "ID:13",
         "Zlecenie&lt;b&gt;A&amp;B&lt;/b&gt;<br>Produkt&quot;x&quot; &lt;y&gt;", "5"},
        {"no task", 0, "", "", 0, "ID:---", "Zlecenie<br>Produkt", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SVDataCrr[kSV].Task.id = c.id;
        SVDataCrr[kSV].Task.nazwa = U(c.task);
        SVDataCrr[kSV].Task.product_name = U(c.product);
        SVDataCrr[kSV].Task.target = c.target;
        // A free-standing object is enough, as it reads the task record of the given machine from
        // the global array by itself.
        TSVTaskClass k;
        k.LoadDataAfterChange(kSV);
        EXPECT_EQ(k.idStr, c.idStr);
        EXPECT_EQ(k.p_html_name, U(c.html));
        EXPECT_EQ(k.p_html_name_2w, U(c.html));
        EXPECT_EQ(k.Text().targetStr, U(c.targetStr));
        EXPECT_EQ(k.p.nazwa, U(c.task));
    }
    // Machines outside the array are ignored.
    TSVTaskClass k;
    k.LoadDataAfterChange(0);
    k.recalc(513);
    // A loaded record with id 0 would give "ID:---", so an empty text proves that nothing was
    // loaded at all.
    EXPECT_TRUE(k.idStr.isEmpty());
    MES_ResetGlobals();
}

TEST(TaskTexts, EmptyTaskAndMultiplicityModes) {
    TMesTaskRec t;
    t.id = 4;
    t.nazwa = "x";
    t.target = 10;
    t.krotnosc = 3;
    t.id_opp = 8; // not part of the current-state row: kept
    // The given moment goes into both the change and the resume time. The counts do not all become
    // zero: operacje and occ restart at 1.
    MES_SetEmptyTask(t, 45000.5);
    EXPECT_EQ(t.id, 0);
    EXPECT_DOUBLE_EQ(t.change, 45000.5);
    EXPECT_DOUBLE_EQ(t.resume_dt, 45000.5);
    EXPECT_TRUE(t.nazwa.isEmpty());
    EXPECT_EQ(t.target, 0);
    EXPECT_EQ(t.operacje, 1);
    EXPECT_FLOAT_EQ(t.occ, 1);
    EXPECT_FLOAT_EQ(t.occ_start, 1);
    EXPECT_FLOAT_EQ(t.krotnosc, 0);
    EXPECT_EQ(t.id_opp, 8);

    // Mode 0 forces both values to 1 and mode 1 takes the number passed in. The others, including
    // the unknown 9, keep the record's own 4 and 3.
    struct Case {
        int mode;
        float kr, kr_start;
    } cases[] = {{0, 1, 1}, {1, 2.5f, 2.5f}, {2, 4, 3}, {3, 4, 3}, {9, 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TMesTaskRec r;
        r.krotnosc = 4;
        r.krotnosc_start = 3;
        MES_NormaliseKrotnosc(r, c.mode, 2.5f);
        EXPECT_FLOAT_EQ(r.krotnosc, c.kr);
        EXPECT_FLOAT_EQ(r.krotnosc_start, c.kr_start);
    }
}

} // namespace
