// Cycle parameters of a machine in every mode combination, with the values a branch keeps and
// the saturation of numbers from outside.

#include "mes_db_env.h"

#include "tmestaskrec.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"

#include <cmath>
#include <limits>

using namespace mesdb;

namespace {

// Upper bound expected where an integer result would overflow. A norm of kMax times 60 has to stay
// kMax; a wrapped 32-bit product would be -60.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// Lower bound, used as an input as well: kMin times 60 has to stay kMin, while a wrapped product
// would be 0.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
// Largest finite single. The product 3e38 * 1e10 of model and task multiplicity has to stop here
// instead of becoming infinite.
constexpr float kFMax = std::numeric_limits<float>::max();

// One row of the table: inputs first, then the expected results. The rows use designated
// initializers, which must follow the order of declaration, so moving a member here breaks the
// table. A member a row leaves out takes the default given here.
struct ParamCase {
    const char* name;
    // machine and model
    bool use = true;
    // Chooses the calculation. 0 is the full one; 1 is the short one, which ends with kx and op at
    // 1, pw at 0 and both norms untouched; the rows with 2 and 4 expect all eight numbers
    // unchanged.
    int tryb = 0;
    // Source of the cycle: 0 and 2 take it from the task, 1 from the model or the machine's
    // override. In the short model 0 and 2 give a cycle of 1, even with a task whose occ is 7.5.
    uint8_t time_mode = 0;
    float time_tt = 0;
    // An override other than 0 wins over time_tt: 2.5 replaces 4. Zero means that there is none.
    float ov_tt = 0;
    // Source of the micro-stop threshold: 0 takes mp_time and 1 derives it from the cycle. Mode 2
    // gives 1, whatever mp_time holds. The short model also gives 1 for mode 1.
    uint8_t mp_mode = 0;
    int32_t mp_time = 0;
    // Used by mode 1 of the full model. With a cycle of 2.4 a factor of 3 gives 8, and a factor of
    // 0 still gives 2, not 0.
    int32_t mp_krotnosc = 0;
    // Only the short model lets this replace mp_time. With 5 in the model and 9 here, the full
    // model gives 5 and the short one 9.
    int32_t ov_mp = 0;
    // Overrules kr_mode and op_mode: a model asking for 3 and 4 still ends with kx and op at 1.
    // The base performance is then not written at all, so pw stays 123 even with a fixed 700
    // configured.
    bool op_disable = false;
    // Multiplicity: 0 gives 1, 1 takes the model's value or the override, 2 the task's value, and
    // 3 the product of model and task, as in 3 * 2 = 6.
    uint8_t kr_mode = 0;
    float model_kx = 0;
    // Replaces model_kx in mode 1 when it is not 0: 5 wins over 3.
    float ov_kx = 0;
    // Number of operations: 0 gives 1, 1 takes cop from the model and 2 takes task_op. A cop of 0
    // becomes 1.
    uint8_t op_mode = 0;
    int32_t cop = 0;
    // Base performance: 0 computes it from the cycle, 1 takes pw_px, 2 leaves the old number and 3
    // adds pw_px to the computed one. For a cycle of 7.5 and kx 2, method 3 gives 960 + 40 = 1000.
    uint8_t pw_method = 0;
    int32_t pw_px = 0;
    // Source of the changeover norm: 0 gives none, 2 takes tpz from the model and 3 takes opt_p
    // from the task. modeu works alike for setup with tpu and opt_u, and its value 1 also gives 0.
    uint8_t modep = 0;
    uint8_t modeu = 0;
    // The norms are multiplied by 60 on the way to the result, so 30 here becomes 1800.
    int32_t tpz = 0;
    int32_t tpu = 0;
    // task
    int32_t task = 0;
    // A task cycle of 0 becomes 1, which keeps the division for the performance defined: 3600 / 1
    // = 3600.
    float occ = 0;
    // A task that carries no multiplicity, value 0, counts as 1, so its performance does not drop
    // to 0.
    float task_kr = 0;
    int32_t task_op = 0;
    int32_t opt_p = 0;
    int32_t opt_u = 0;
    // expected; the record holds cc 66, ccyklum 77, mp 33, kx 44, op 55, pw 123, np 11, nu 22
    // before the calculation, so a value a branch leaves alone shows
    float cc = 66;
    // Expected values fit cycle + 1 rounded to the nearest integer, halves to the even one: 7.5
    // gives 8.5 and then 8, while 2.5 gives 3.5 and then 4. It uses the cycle before a zero is
    // replaced, so a configured 0 gives 1, but a missing task gives 2.
    int32_t ccyklum = 77;
    int32_t mp = 33;
    float kx = 44;
    int32_t op = 55;
    // With method 0 and a task this is 3600 / cc * kx: 3600 / 7.5 * 2 = 960. A cycle of 1e-30
    // pushes the quotient past the integer range, so kMax is expected.
    int32_t pw = 123;
    // The short model does not write the two norms, so its rows leave np and nu out and expect 11
    // and 22 to survive.
    int32_t np = 11;
    int32_t nu = 22;
};

// Rows mostly set just the inputs their branch reads, plus some that it must ignore. A result left
// out of a row is itself a check: the number stamped before the calculation has to be there still,
// as with pw, np and nu of a machine not in use.
const ParamCase kCases[] = {
    {.name = "machine_not_in_use",
     .use = false,
     .task = 1,
     .occ = 5,
     .cc = 1,
     .ccyklum = 1,
     .mp = 1,
     .kx = 1,
     .op = 1},
    // Full model: cycle time.
    {.name = "task_cycle_without_task",
     .time_mode = 0,
     .cc = 1,
     .ccyklum = 2,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 0,
     .np = 0,
     .nu = 0},
    {.name = "task_cycle_with_task",
     .time_mode = 0,
     .kr_mode = 2,
     .task = 9,
     .occ = 7.5f,
     .task_kr = 2,
     .cc = 7.5f,
     .ccyklum = 8,
     .mp = 0,
     .kx = 2,
     .op = 1,
     .pw = 960,
     .np = 0,
     .nu = 0},
    {.name = "task_cycle_per_pulse",
     .time_mode = 2,
     .task = 9,
     .occ = 2.4f,
     .cc = 2.4f,
     .ccyklum = 3,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 1500,
     .np = 0,
     .nu = 0},
    {.name = "model_cycle",
     .time_mode = 1,
     .time_tt = 4,
     .task = 9,
     .occ = 2,
     .cc = 4,
     .ccyklum = 5,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 900,
     .np = 0,
     .nu = 0},
    {.name = "machine_cycle_override",
     .time_mode = 1,
     .time_tt = 4,
     .ov_tt = 2.5f,
     .cc = 2.5f,
     .ccyklum = 4,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 0,
     .np = 0,
     .nu = 0},
    {.name = "zero_cycle_becomes_one",
     .time_mode = 1,
     .task = 9,
     .cc = 1,
     .ccyklum = 1,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 3600,
     .np = 0,
     .nu = 0},
    {.name = "zero_task_cycle_becomes_one",
     .time_mode = 0,
     .task = 9,
     .occ = 0,
     .cc = 1,
     .ccyklum = 1,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 3600,
     .np = 0,
     .nu = 0},
    // Micro-stop threshold.
    {.name = "mp_from_model_ignores_override",
     .mp_mode = 0,
     .mp_time = 5,
     .ov_mp = 9,
     .cc = 1,
     .ccyklum = 2,
     .mp = 5,
     .kx = 1,
     .op = 1,
     .pw = 0,
     .np = 0,
     .nu = 0},
    {.name = "mp_from_task_cycle",
     .mp_mode = 1,
     .mp_krotnosc = 3,
     .task = 9,
     .occ = 2.4f,
     .cc = 2.4f,
     .ccyklum = 3,
     .mp = 8,
     .kx = 1,
     .op = 1,
     .pw = 1500,
     .np = 0,
     .nu = 0},
    {.name = "mp_from_task_cycle_zero",
     .mp_mode = 1,
     .mp_krotnosc = 0,
     .task = 9,
     .occ = 2.4f,
     .cc = 2.4f,
     .ccyklum = 3,
     .mp = 2,
     .kx = 1,
     .op = 1,
     .pw = 1500,
     .np = 0,
     .nu = 0},
    {.name = "mp_percent_mode",
     .mp_mode = 2,
     .mp_time = 5,
     .cc = 1,
     .ccyklum = 2,
     .mp = 1,
     .kx = 1,
     .op = 1,
     .pw = 0,
     .np = 0,
     .nu = 0},
    // Multiplicity and operations.
    {.name = "multiplicity_switched_off",
     .op_disable = true,
     .kr_mode = 1,
     .model_kx = 3,
     .op_mode = 1,
     .cop = 4,
     .pw_method = 1,
     .pw_px = 700,
     .task = 9,
     .occ = 2,
     .cc = 2,
     .ccyklum = 3,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 123,
     .np = 0,
     .nu = 0},
    {.name = "multiplicity_one",
     .kr_mode = 0,
     .model_kx = 3,
     .cc = 1,
     .ccyklum = 2,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 0,
     .np = 0,
     .nu = 0},
    {.name = "multiplicity_of_model",
     .kr_mode = 1,
     .model_kx = 3,
     .task = 9,
     .occ = 2,
     .cc = 2,
     .ccyklum = 3,
     .mp = 0,
     .kx = 3,
     .op = 1,
     .pw = 5400,
     .np = 0,
     .nu = 0},
    {.name = "multiplicity_override",
     .kr_mode = 1,
     .model_kx = 3,
     .ov_kx = 5,
     .cc = 1,
     .ccyklum = 2,
     .mp = 0,
     .kx = 5,
     .op = 1,
     .pw = 0,
     .np = 0,
     .nu = 0},
    {.name = "multiplicity_of_task",
     .kr_mode = 2,
     .model_kx = 3,
     .task = 9,
     .occ = 2,
     .task_kr = 4,
     .cc = 2,
     .ccyklum = 3,
     .mp = 0,
     .kx = 4,
     .op = 1,
     .pw = 7200,
     .np = 0,
     .nu = 0},
    {.name = "multiplicity_zero_becomes_one",
     .kr_mode = 2,
     .task = 9,
     .occ = 2,
     .cc = 2,
     .ccyklum = 3,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 1800,
     .np = 0,
     .nu = 0},
    {.name = "multiplicity_model_times_task",
     .kr_mode = 3,
     .model_kx = 3,
     .task = 9,
     .occ = 2,
     .task_kr = 2,
     .cc = 2,
     .ccyklum = 3,
     .mp = 0,
     .kx = 6,
     .op = 1,
     .pw = 10800,
     .np = 0,
     .nu = 0},
    {.name = "operations_one",
     .op_mode = 0,
     .cop = 4,
     .task_op = 3,
     .cc = 1,
     .ccyklum = 2,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 0,
     .np = 0,
     .nu = 0},
    {.name = "operations_of_model",
     .op_mode = 1,
     .cop = 4,
     .cc = 1,
     .ccyklum = 2,
     .mp = 0,
     .kx = 1,
     .op = 4,
     .pw = 0,
     .np = 0,
     .nu = 0},
    {.name = "operations_of_model_zero",
     .op_mode = 1,
     .cop = 0,
     .cc = 1,
     .ccyklum = 2,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 0,
     .np = 0,
     .nu = 0},
    {.name = "operations_of_task",
     .op_mode = 2,
     .task_op = 3,
     .cc = 1,
     .ccyklum = 2,
     .mp = 0,
     .kx = 1,
     .op = 3,
     .pw = 0,
     .np = 0,
     .nu = 0},
    // Base performance.
    {.name = "performance_fixed",
     .pw_method = 1,
     .pw_px = 700,
     .task = 9,
     .occ = 2,
     .cc = 2,
     .ccyklum = 3,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 700,
     .np = 0,
     .nu = 0},
    {.name = "performance_kept",
     .pw_method = 2,
     .pw_px = 700,
     .task = 9,
     .occ = 2,
     .cc = 2,
     .ccyklum = 3,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 123,
     .np = 0,
     .nu = 0},
    {.name = "performance_cycle_plus_fixed",
     .kr_mode = 2,
     .pw_method = 3,
     .pw_px = 40,
     .task = 9,
     .occ = 7.5f,
     .task_kr = 2,
     .cc = 7.5f,
     .ccyklum = 8,
     .mp = 0,
     .kx = 2,
     .op = 1,
     .pw = 1000,
     .np = 0,
     .nu = 0},
    {.name = "performance_fixed_only_without_task",
     .pw_method = 3,
     .pw_px = 40,
     .cc = 1,
     .ccyklum = 2,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 40,
     .np = 0,
     .nu = 0},
    // Normative changeover and setup.
    {.name = "norms_none_and_loss",
     .modep = 0,
     .modeu = 1,
     .tpz = 30,
     .tpu = 10,
     .cc = 1,
     .ccyklum = 2,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 0,
     .np = 0,
     .nu = 0},
    {.name = "norms_of_model",
     .modep = 2,
     .modeu = 2,
     .tpz = 30,
     .tpu = 10,
     .opt_p = 45,
     .opt_u = 15,
     .cc = 1,
     .ccyklum = 2,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 0,
     .np = 1800,
     .nu = 600},
    {.name = "norms_of_task",
     .modep = 3,
     .modeu = 3,
     .tpz = 30,
     .tpu = 10,
     .opt_p = 45,
     .opt_u = 15,
     .cc = 1,
     .ccyklum = 2,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 0,
     .np = 2700,
     .nu = 900},
    // Short model.
    {.name = "short_model_task_cycle_is_one",
     .tryb = 1,
     .time_mode = 0,
     .mp_mode = 0,
     .mp_time = 5,
     .ov_mp = 9,
     .kr_mode = 1,
     .model_kx = 3,
     .op_mode = 1,
     .cop = 4,
     .modep = 2,
     .tpz = 30,
     .task = 9,
     .occ = 7.5f,
     .cc = 1,
     .ccyklum = 2,
     .mp = 9,
     .kx = 1,
     .op = 1,
     .pw = 0},
    {.name = "short_model_pulse_cycle_is_one",
     .tryb = 1,
     .time_mode = 2,
     .mp_mode = 0,
     .mp_time = 5,
     .task = 9,
     .occ = 7.5f,
     .cc = 1,
     .ccyklum = 2,
     .mp = 5,
     .kx = 1,
     .op = 1,
     .pw = 0},
    {.name = "short_model_machine_cycle",
     .tryb = 1,
     .time_mode = 1,
     .time_tt = 4,
     .ov_tt = 3,
     .mp_mode = 1,
     .mp_krotnosc = 3,
     .cc = 3,
     .ccyklum = 4,
     .mp = 1,
     .kx = 1,
     .op = 1,
     .pw = 0},
    {.name = "short_model_mp_percent",
     .tryb = 1,
     .mp_mode = 2,
     .mp_time = 5,
     .cc = 1,
     .ccyklum = 2,
     .mp = 1,
     .kx = 1,
     .op = 1,
     .pw = 0},
    // Other models keep every number.
    {.name = "container_model_keeps_everything", .tryb = 2, .time_mode = 1, .time_tt = 4},
    {.name = "andon_model_keeps_everything", .tryb = 4},
    // Numbers from outside saturate.
    {.name = "tiny_cycle_saturates_performance",
     .time_mode = 0,
     .task = 9,
     .occ = 1e-30f,
     .cc = 1e-30f,
     .ccyklum = 1,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = kMax,
     .np = 0,
     .nu = 0},
    {.name = "huge_cycle_saturates",
     .time_mode = 0,
     .mp_mode = 1,
     .mp_krotnosc = 3,
     .task = 9,
     .occ = 3e38f,
     .cc = 3e38f,
     .ccyklum = kMax,
     .mp = kMax,
     .kx = 1,
     .op = 1,
     .pw = 0,
     .np = 0,
     .nu = 0},
    {.name = "huge_negative_cycle_saturates",
     .time_mode = 0,
     .mp_mode = 1,
     .mp_krotnosc = 3,
     .task = 9,
     .occ = -3e38f,
     .cc = -3e38f,
     .ccyklum = kMin,
     .mp = kMin + 1,
     .kx = 1,
     .op = 1,
     .pw = 0,
     .np = 0,
     .nu = 0},
    {.name = "huge_multiplicity_stays_finite",
     .kr_mode = 3,
     .model_kx = 3e38f,
     .task = 9,
     .occ = 1,
     .task_kr = 1e10f,
     .cc = 1,
     .ccyklum = 2,
     .mp = 0,
     .kx = kFMax,
     .op = 1,
     .pw = kMax,
     .np = 0,
     .nu = 0},
    {.name = "huge_norms_saturate",
     .modep = 2,
     .modeu = 3,
     .tpz = kMax,
     .opt_u = kMin,
     .cc = 1,
     .ccyklum = 2,
     .mp = 0,
     .kx = 1,
     .op = 1,
     .pw = 0,
     .np = kMax,
     .nu = kMin},
};

// Configuration, task data and results live in global tables, so they are reset before each row,
// to start from known values, and afterwards, so nothing leaks into other tests.
class CycleParams : public ::testing::TestWithParam<ParamCase> {
protected:
    void SetUp() override { MES_ResetGlobals(); }
    void TearDown() override { MES_ResetGlobals(); }
};

// Copies a row into the global tables, stamps the result record, runs the calculation for one
// machine and compares the eight numbers and the summary text.
TEST_P(CycleParams, EveryModeCombination) {
    const ParamCase& c = GetParam();
    // Machine 17 uses model 3. The two indices differ on purpose here: code that mixed them up
    // would read an entry this test has not filled.
    constexpr int n = 17;
    TCFGSV& sv = cfg_sv[n];
    sv.use = c.use;
    sv.model = 3;
    // Overrides belong to the machine, not to the model, so they are set in the machine's own
    // entry.
    sv.modelov.time_tt = c.ov_tt;
    sv.modelov.mp_time = c.ov_mp;
    sv.modelov.krotnosc_kx = c.ov_kx;
    TCFGModel& m = cfg_model[3];
    m.tryb = c.tryb;
    m.Time_mp.time_mode = c.time_mode;
    m.Time_mp.time_tt = c.time_tt;
    m.Time_mp.mp_mode = c.mp_mode;
    m.Time_mp.mp_time = c.mp_time;
    m.Time_mp.mp_krotnosc = c.mp_krotnosc;
    m.Time_mp.podstawa_wydajnosci_metoda = c.pw_method;
    m.Time_mp.podstawa_wydajnosci_px = c.pw_px;
    m.cykl.krotnosc_op_disable = c.op_disable;
    m.cykl.krotnosc_mode = c.kr_mode;
    m.cykl.krotnosc_kx = c.model_kx;
    m.cykl.operacja_mode = c.op_mode;
    m.cykl.operacja_cop = c.cop;
    m.oee.modep = c.modep;
    m.oee.modeu = c.modeu;
    m.oee.tpz = c.tpz;
    m.oee.tpu = c.tpu;
    TMesTaskRec& t = SVDataCrr[n].Task;
    t.id = c.task;
    t.occ = c.occ;
    t.krotnosc = c.task_kr;
    t.operacje = c.task_op;
    t.opt_p = c.opt_p;
    t.opt_u = c.opt_u;

    TSVCyklParams& p = SVCyklParams[n];
    // The stamps must be written before the call. They differ from one another, so a number that
    // was left alone can be told from one that was computed or put in the wrong field.
    p.czas_cyklu = 66;
    p.ccyklum = 77;
    p.czas_mp = 33;
    p.kx = 44;
    p.op = 55;
    p.podstawa_wydajnosc = 123;
    p.czas_np = 11;
    p.czas_nu = 22;
    TSVPAramsCalc::Calc(n);

    EXPECT_FLOAT_EQ(p.czas_cyklu, c.cc);
    EXPECT_EQ(p.ccyklum, c.ccyklum);
    EXPECT_EQ(p.czas_mp, c.mp);
    EXPECT_FLOAT_EQ(p.kx, c.kx);
    EXPECT_EQ(p.op, c.op);
    EXPECT_EQ(p.podstawa_wydajnosc, c.pw);
    EXPECT_EQ(p.czas_np, c.np);
    EXPECT_EQ(p.czas_nu, c.nu);
    // Checked for every row, though it matters most for huge multiplicities, where a plain product
    // of singles would overflow to infinity.
    EXPECT_TRUE(std::isfinite(p.kx.load()));
    const QString info = p.simple_info.Get();
    if (c.use) {
        EXPECT_TRUE(info.startsWith("cc:")) << info.toStdString();
        // The text has to agree with the record even where the calculation keeps the old numbers:
        // the container row expects [77] and mp:33 in it.
        EXPECT_TRUE(
            info.contains("[" + QString::number(c.ccyklum) + "]   mp:" + QString::number(c.mp)))
            << info.toStdString();
    } else {
        EXPECT_EQ(info, "not use");
    }
}

// The row name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(Modes, CycleParams, ::testing::ValuesIn(kCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Pins the whole line, blanks included. The cycle 7.5 shows [8], the performance is 3600 / 7.5 *
// 2.125 = 1020, and the changeover norm is 30 * 60 = 1800. The setup norm was not configured and
// shows 0.
TEST(CycleParamsText, SummaryLine) {
    MES_ResetGlobals();
    cfg_sv[4].use = true;
    cfg_sv[4].model = 1;
    cfg_model[1].Time_mp.time_mode = 0;
    cfg_model[1].Time_mp.mp_time = 5;
    cfg_model[1].cykl.krotnosc_mode = 2;
    cfg_model[1].oee.modep = 2;
    cfg_model[1].oee.tpz = 30;
    SVDataCrr[4].Task.id = 3;
    SVDataCrr[4].Task.occ = 7.5f;
    SVDataCrr[4].Task.krotnosc = 2.125f;
    TSVPAramsCalc::Calc(4);
    EXPECT_EQ(SVCyklParams[4].simple_info.Get(),
              "cc:7.5[8]   mp:5   k:2.125 op:1   pw:1020  tpz:1800  tpu:0");
    MES_ResetGlobals();
}

// The getters are called without a prior Calc, so they have to work from the configuration itself.
// Zero overrides must fall back to the model's values.
TEST(CycleParamsText, OverridesAndTheirMark) {
    MES_ResetGlobals();
    cfg_sv[4].model = 1;
    cfg_model[1].cykl.krotnosc_kx = 2.5f;
    cfg_model[1].Time_mp.time_tt = 4;
    cfg_model[1].Time_mp.mp_time = 6;
    struct Case {
        const char* name;
        float kx, tt;
        int32_t mp;
        const char* info;
        float wantKx, wantTT;
        int32_t wantMp;
    } cases[] = {
        {"model values", 0, 0, 0, "2.5", 2.5f, 4, 6},
        {"machine overrides", 1.33333f, 3.5f, 8, "1.3333 *", 1.33333f, 3.5f, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfg_sv[4].modelov.krotnosc_kx = c.kx;
        cfg_sv[4].modelov.time_tt = c.tt;
        cfg_sv[4].modelov.mp_time = c.mp;
        // The mark is added after a blank only when the machine's own value is in force. The text
        // shows 1.33333 with four decimals, while GetKx below returns it unshortened.
        EXPECT_EQ(TSVPAramsCalc::GetKxInfo(4, "*"), c.info);
        EXPECT_FLOAT_EQ(TSVPAramsCalc::GetKx(4), c.wantKx);
        EXPECT_FLOAT_EQ(TSVPAramsCalc::GetTT(4), c.wantTT);
        EXPECT_EQ(TSVPAramsCalc::GetMP(4), c.wantMp);
    }
    // No machine has number 0, so the text is empty, without even the mark.
    EXPECT_EQ(TSVPAramsCalc::GetKxInfo(0, "*"), "");
    // Numbers on both sides of the valid range; the calls just have to return.
    TSVPAramsCalc::Calc(0);   // ignored
    TSVPAramsCalc::Calc(600); // ignored
    MES_ResetGlobals();
}

// Conversion of doubles to singles: values too large in either direction end at the largest finite
// single of their sign, and a value that is not a number becomes 0.
TEST(CycleParamsText, NumbersFromOutsideBecomeFiniteSingles) {
    struct Case {
        const char* name;
        // The input is a double so that it can hold values no single can, such as 1e300, or
        // 1e-300, which is too small for a single and becomes 0.
        double in;
        float out;
    } cases[] = {
        {"ordinary", 7.5, 7.5f},
        {"not a number", std::nan(""), 0},
        {"beyond the single range", 1e300, kFMax},
        {"below the single range", -1e300, -kFMax},
        {"infinity", INFINITY, kFMax},
        {"tiny", 1e-300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(MES_ToSingle(c.in), c.out);
    }
}

} // namespace
