// The counter record's byte layout and the figures the counters class derives from it.

#include "mes_fixture.h"
#include "tsvcountersclass.h"

#include <cstring>
#include <gtest/gtest.h>
#include <new>

using mestest::ShiftRecord;

namespace {

// Runs the full sequence the tests rely on: clear, copy the raw record in, then derive.
// Recalc(false) asks for every part, status, product and cycles; with true only the status part is
// filled. Tests that must set CFG before deriving, or skip the reset, make these calls themselves.
TSVCountersClass Loaded(const TSVCounters& rec) {
    TSVCountersClass c;
    c.Reset();
    c.LoadFromTC(rec);
    c.Recalc(false);
    return c;
}

// Copies the bytes out instead of casting the pointer, so the read is valid at any alignment and
// breaks no aliasing rule. T must be trivially copyable, and offset + sizeof(T) must stay inside
// the buffer, as nothing here checks it.
template <typename T> T At(const unsigned char* bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Record layout

TEST(CounterRecord, DefaultRecordHasNoStrayByte) {
    // A plain char array has no alignment guarantee for a struct holding doubles, and placement
    // new needs storage aligned for the type.
    alignas(TSVCounters) unsigned char buf[sizeof(TSVCounters)];
    // The non-zero pattern shows up any byte the constructor leaves alone, alignment gaps
    // included.
    std::memset(buf, 0xAB, sizeof buf);
    // There are deliberately no parentheses after the type: `TSVCounters()` may zero the whole
    // storage before construction, and the loop below would then pass whatever the default
    // initialisation does.
    auto* c = new (buf) TSVCounters;
    for (size_t i = 0; i < sizeof buf; ++i)
        ASSERT_EQ(buf[i], 0) << "byte " << i;
    // The object lives in a stack buffer, so it is destroyed by hand; `delete` would try to free
    // memory that never came from the heap.
    c->~TSVCounters();
}

// Pins the binary layout by writing through the members and reading back at fixed byte offsets.
// First and last elements are both checked, so a changed array length or a reordered member moves
// at least one value away from its offset.
TEST(CounterRecord, FilledRecordSitsAtItsOffsets) {
    TSVCounters c = ShiftRecord();
    // The last slots get values whose bytes differ from each other, so a swapped or shifted read
    // cannot match by chance. 0xBEEF is above 32767 and must be read back unsigned, while -7 needs
    // a signed read.
    c.status_times[12] = 0x01020304;
    c.status_counts[10] = 0xBEEF;
    c.status_R_times[24] = -7;
    c.status_R_counts[24] = 0x1234;
    c.dt_i[14] = 0x0A0B0C0D;
    c.dt_w[4] = 0x5566;
    // 25000.5 and 1.25 are exact in binary floating point, which is why they can be compared with
    // EXPECT_EQ further down.
    c.dt_d[4] = 25000.5;
    c.dt_s[9] = 1.25f;
    unsigned char b[sizeof c];
    // Copying the whole object takes the alignment gaps along with the members, which the padding
    // check at the end of the test needs.
    std::memcpy(b, &c, sizeof c);

    struct Field {
        const char* name;
        size_t offset;
        int64_t expected;
        // Size in bytes, which also picks the type: 4 reads an int32_t, anything else a uint16_t.
        // Doubles and floats do not fit this table and are checked one by one after the loop.
        int width;
    };
    // An offset is the array's start plus index times element size: status_counts starts at 13 * 4
    // = 52, so its slot 5 is at 52 + 5 * 2 = 62. The 11 counts end at 74, and the next 4-byte
    // array starts at 76.
    const Field fields[] = {
        {"status_times[0]", 0, 1800, 4},
        {"status_times[12]", 48, 0x01020304, 4},
        {"status_counts[0]", 52, 2, 2},
        {"status_counts[5]", 62, 3, 2},
        {"status_counts[10]", 72, 0xBEEF, 2},
        {"status_R_times[0]", 76, 1200, 4},
        {"status_R_times[24]", 172, -7, 4},
        {"status_R_counts[0]", 176, 4, 2},
        {"status_R_counts[24]", 224, 0x1234, 2},
        {"dt_i[0]", 228, 5200, 4},
        {"dt_i[2]", 236, 5000, 4},
        {"dt_i[14]", 284, 0x0A0B0C0D, 4},
        {"dt_w[0]", 288, 2, 2},
        {"dt_w[4]", 296, 0x5566, 2},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        if (f.width == 4)
            EXPECT_EQ(At<int32_t>(b, f.offset), f.expected);
        else
            EXPECT_EQ(At<uint16_t>(b, f.offset), f.expected);
    }
    EXPECT_EQ(b[0], 0x08); // little-endian: 1800 = 0x0708
    EXPECT_EQ(b[1], 0x07);
    // dt_w ends at 288 + 5 * 2 = 298, but doubles are aligned to 8, so dt_d starts at 304. Its
    // five values end at 344, where the floats of dt_s begin.
    EXPECT_EQ(At<double>(b, 304), 20000.0);
    EXPECT_EQ(At<double>(b, 336), 25000.5);
    EXPECT_EQ(At<float>(b, 344), 400.0f);
    EXPECT_EQ(At<float>(b, 380), 1.25f);
    // These are the gaps before status_R_times (74-75), dt_i (226-227) and dt_d (298-303). They
    // belong to no member, so only a check on the raw bytes can see them.
    for (size_t pad : {74u, 75u, 226u, 227u, 298u, 299u, 300u, 301u, 302u, 303u})
        EXPECT_EQ(b[pad], 0) << "alignment byte " << pad;
}

// ---------------------------------------------------------------------------------------------
// Derived figures of the shift fixture, worked out by hand

TEST(CounterClass, SumsOfTheShift) {
    const TSVCountersClass c = Loaded(ShiftRecord());
    struct Sum {
        const char* name;
        int64_t got;
        int64_t expected;
    };
    // The ranges overlap on purpose. Slots 0..5 (8400) and 6..10 (20400) together give the 28800 s
    // of the shift, while 0..6 counts slot 6 a second time. Slots 11 and 12 hold 300 s and 100 s
    // that appear only in their own fields and in none of the sums.
    const Sum sums[] = {
        {"suma (0..10)", c.ST.suma, 28800},
        {"suma_w (0..6)", c.ST.suma_w, 24600},
        {"suma_work (6..10)", c.ST.suma_work, 20400},
        {"suma_pu (2+3)", c.ST.suma_pu, 2400},
        {"suma_total (0..5)", c.ST.suma_total, 8400},
        {"suma_bpp (work + 2..5)", c.ST.suma_bpp, 26400},
        {"sume_e_work (6)", c.ST.sume_e_work, 16200},
        {"suma_strat (4+5)", c.ST.suma_strat, 3600},
        {"MTTR 2400/3", c.ST.MTTR, 800},
        {"MTBF 28800/3", c.ST.MTBF, 9600},
        {"pz_pn_time", c.ST.pz_pn_time, 300},
        {"pu_pn_time", c.ST.pu_pn_time, 100},
        {"naprawa_time", c.ST.naprawa_time, 1800},
        {"setup_time", c.ST.setup_time, 900},
        {"sR_suma", c.ST.sR_suma, 4500},
    };
    for (const Sum& s : sums)
        EXPECT_EQ(s.got, s.expected) << s.name;
}

TEST(CounterClass, PercentagesOfTheShift) {
    const TSVCountersClass c = Loaded(ShiftRecord());
    struct Pct {
        const char* name;
        // Single precision cannot hold values such as 2400 / 288 = 8.333..., so the loop compares
        // with a tolerance of 1e-4 and leaves the rounding to two decimals to the text column.
        float got;
        double expected;
        QString text;
        const char* expectedText;
    };
    // Each share is checked as a number and as text. With Tz = 28800 s, a time t is t * 100 /
    // 28800 = t / 288 percent, so 1800 s gives 6.25. The procent_w shares divide by the 24600 s of
    // slots 0..6 instead, and the reason shares by the 4500 s of all reasons. Slots 11 and 12 have
    // no share, and their text is empty rather than "0.00%".
    const Pct pcts[] = {
        {"PP of Tz", c.ST.procent[0], 6.25, c.STText().procent_str[0], "6.25%"},
        {"AW of Tz", c.ST.procent[5], 2400.0 / 288, c.STText().procent_str[5], "8.33%"},
        {"Ep of Tz", c.ST.procent[6], 56.25, c.STText().procent_str[6], "56.25%"},
        {"Pt2 of Tz", c.ST.procent[10], 600.0 / 288, c.STText().procent_str[10], "2.08%"},
        {"PZpn never a share", c.ST.procent[11], 0, c.STText().procent_str[11], ""},
        {"USpn never a share", c.ST.procent[12], 0, c.STText().procent_str[12], ""},
        {"Ep of 0..6", c.ST.procent_w[6], 16200.0 * 100 / 24600, c.STText().procent_w_str[6],
         "65.85%"},
        {"PP of 0..6", c.ST.procent_w[0], 1800.0 * 100 / 24600, c.STText().procent_w_str[0],
         "7.32%"},
        {"reason 2 of reasons", c.ST.sR_procent[2], 2400.0 * 100 / 4500,
         c.STText().sR_procent_str[2], "53.33%"},
        {"defects of product", c.PB.brakiP, 2.0, c.PBText().brakiPStr, "2.00%"},
        {"takt not reached", c.Cykl.ttc, 100 - 5000.0 * 100 / 5400, c.CyklText().ttcStr, "7.41%"},
    };
    for (const Pct& p : pcts) {
        SCOPED_TRACE(p.name);
        EXPECT_NEAR(p.got, p.expected, 1e-4);
        EXPECT_EQ(p.text, U(p.expectedText));
    }
    EXPECT_FLOAT_EQ(c.ST.procent_e_work, 56.25f);
    // Slots 4 and 5 together: 1200 + 2400 = 3600 s, and 3600 / 288 = 12.5.
    EXPECT_FLOAT_EQ(c.ST.procent_strat, 12.5f);
    EXPECT_NEAR(c.ST.procent_pp, 2400.0 / 288, 1e-4);
    EXPECT_NEAR(c.ST.procent_setup, 2400.0 / 288, 1e-4);
}

TEST(CounterClass, TextsOfTheShift) {
    const TSVCountersClass c = Loaded(ShiftRecord());
    struct Text {
        const char* name;
        QString got;
        const char* expected;
    };
    // Expected texts fix the format as well as the value: a space between thousands, two decimals
    // for hours and amounts, and an empty string for a zero in the "nz" variants. Some worked
    // figures: DPM is 400 * 1000000 / 20000 = 20000 and DPT 400 * 1000 / 20000 = 20; energy per
    // 1000 pieces is 1500 * 1000 / 20000 = 75; pieces per hour divide by different times, 20000 *
    // 3600 / 20400 = 3529 for work and / 26400 = 2727 without planned stops.
    const Text texts[] = {
        {"time Ep", c.STText().time_str[6], "04:30:00"},
        {"time Ep nz", c.STText().time_str_nz[6], "04:30:00"},
        {"hours Ep", c.STText().time_h_str[6], "4.50"},
        {"time PZpn", c.STText().time_str[11], "00:05:00"},
        {"count AW", c.STText().count_str[5], "3"},
        {"count Mp zero", c.STText().count_str[7], "0"},
        {"count Mp zero nz", c.STText().count_str_nz[7], ""},
        {"no count for PZpn", c.STText().count_str[11], ""},
        {"no count for USpn", c.STText().count_str[12], ""},
        {"PZpn text", c.STText().pz_pn_time_str, "00:05:00"},
        {"PZpn hours", c.STText().pz_pn_time_h_nz, "0.08"},
        {"USpn text", c.STText().pu_pn_time_str_nz, "00:01:40"},
        {"USpn hours", c.STText().pu_pn_time_h_nz, "0.03"},
        {"MTTR", c.STText().MTTRStr, "00:13:20"},
        {"MTBF", c.STText().MTBFStr, "02:40:00"},
        {"failures", c.STText().AwariiStr, "awarii: 3"},
        {"repair", c.STText().naprawa_time_str, "00:30:00"},
        {"repair hours", c.STText().naprawa_time_lg_str_NZ, "0.50"},
        {"setter", c.STText().setup_time_str, "00:15:00"},
        {"reason 2 time", c.STText().sR_time_str[2], "00:40:00"},
        {"reason 1 time zero", c.STText().sR_time_str[1], "00:00:00"},
        {"reason 0 hours", c.STText().sR_time_h_str[0], "0.33"},
        {"reason 0 count", c.STText().sR_ccount_str[0], "4"},
        {"andon 1 calls", c.AndonText()[0].countsStr, "2"},
        {"andon 1 time", c.AndonText()[0].timeStr, "00:02:00"},
        {"andon 2 time", c.AndonText()[1].timeStr, "00:01:00"},
        {"andon 5 time", c.AndonText()[4].timeStr, "00:00:00"},
        {"product", c.PBText().produktStr, "20 000"},
        {"product nz", c.PBText().produktStrZ, "20 000"},
        {"absolute product", c.PBText().produktABSStr, "20 800"},
        {"net product", c.PBText().produktNettoStr, "19 600"},
        {"defects", c.PBText().brakiStr, "400"},
        {"defects with share", c.PBText().brakiWithP, "400 [ 2.00% ]"},
        {"defects long", c.PBText().brakiWithPLong, "Braki 400 [ 2.00% ]"},
        {"DPM", c.PBText().DPMStr, "20 000"},
        {"DPT", c.PBText().DPTStr, "20"},
        {"DPM and DPT", c.PBText().DPSTSrrLong, "DPM: 20 000   DPT: 20"},
        {"scrap", c.PBText().odpadStr, "100"},
        {"packs", c.PBText().pakietyStr, "40.00"},
        {"grams", c.PBText().material_gStr, "1 500 000.00 g"},
        {"kilograms", c.PBText().material_kgStr, "1 500.00 kg"},
        {"tonnes", c.PBText().material_tStr, "1.50 T"},
        {"kg above 1000 shows tonnes", c.PBText().materialStr_kgt, "1 500.00 kg [ 1.50 T ]"},
        {"energy", c.PBText().kwhStr, "1 500.00 kWh"},
        {"energy in work", c.PBText().kwh_pracaStr, "1 000.00 kWh"},
        {"energy in effective work", c.PBText().kwh_pracaEStr, "900.00 kWh"},
        {"energy in failures", c.PBText().kwh_awarieStr, "200.00 kWh"},
        {"energy per 1000 pieces", c.PBText().kwh_pertStr, "75.00"},
        {"energy per kg", c.PBText().material_kwhStr, "1.00"},
        {"cycles", c.CyklText().cykleStr, "5 000"},
        {"absolute cycles", c.CyklText().cykleABSStrNoZero, "5 200"},
        {"operations", c.CyklText().operacjeStr, "10 400"},
        {"takt", c.CyklText().tastStr, "5 400"},
        {"takt minus cycles", c.CyklText().takt_cyklStr, "400"},
        {"pieces per hour Ep", c.CyklText().ap_ecStr, "4 444/h"},
        {"pieces per hour work", c.CyklText().ap_workStr, "3 529/h"},
        {"pieces per hour without planned stops", c.CyklText().ap_nppStr, "2 727/h"},
        {"pieces per hour all", c.CyklText().ap_allStr, "2 500/h"},
    };
    for (const Text& t : texts)
        EXPECT_EQ(t.got, U(t.expected)) << t.name;
}

TEST(CounterClass, CycleFiguresOfTheShift) {
    const TSVCountersClass c = Loaded(ShiftRecord());
    EXPECT_EQ(c.Cykl.cykle, 5000);
    EXPECT_EQ(c.Cykl.takt_cykl, 400);
    // Seconds per counted cycle over four growing time bases, each divided by 5000: 16200 gives
    // 3.24, 20400 gives 4.08, 26400 gives 5.28 and 28800 gives 5.76.
    EXPECT_FLOAT_EQ(c.Cykl.acc_ep, 3.24f);
    EXPECT_FLOAT_EQ(c.Cykl.acc_work, 4.08f);
    EXPECT_FLOAT_EQ(c.Cykl.acc_npp, 5.28f);
    EXPECT_FLOAT_EQ(c.Cykl.acc_all, 5.76f);
    EXPECT_EQ(c.CyklText().acc_epStr, U("3.24s"));
    EXPECT_EQ(c.CyklText().acc_allStr, U("5.76s"));
    EXPECT_NEAR(c.Cykl.ap_ep, 20000.0 * 3600 / 16200, 1e-2);
    EXPECT_NEAR(c.PB.kwh_praca, 1000, 1e-3);
    EXPECT_NEAR(c.PB.kwh_pert, 75, 1e-4);
    EXPECT_NEAR(c.PB.DPM, 20000, 1e-6);
}

// MTTR and MTBF round half to even.
struct RoundCase {
    // Also becomes the test's name suffix once cleaned up below, so names must stay different even
    // after punctuation turns into underscores.
    const char* name;
    int32_t aw;      // failure seconds
    // Goes to slot 6, so it lengthens the total time behind MTBF but leaves MTTR unchanged.
    int32_t ep;      // effective work seconds
    uint16_t counts; // failures
    int64_t mttr;
    int64_t mtbf;
};

const RoundCase kRoundCases[] = {
    {"2.5 goes down to 2", 5, 0, 2, 2, 2}, {"3.5 goes up to 4", 7, 0, 2, 4, 4},
    {"1.5 up, 4.5 down", 3, 6, 2, 2, 4},   {"no failures gives 0", 7, 100, 0, 0, 0},
    {"one failure", 90, 270, 1, 90, 360},
};

// Adds nothing of its own; it exists so that TEST_P can receive a RoundCase through GetParam().
class CounterRounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(CounterRounding, HalfToEven) {
    const RoundCase& rc = GetParam();
    TSVCounters r{};
    r.status_times[5] = rc.aw;
    r.status_times[6] = rc.ep;
    r.status_counts[5] = rc.counts;
    const TSVCountersClass c = Loaded(r);
    EXPECT_EQ(c.ST.MTTR, rc.mttr);
    EXPECT_EQ(c.ST.MTBF, rc.mtbf);
    // The failure count is passed through, here always with some ordered time in the record;
    // without any it reads 0, as one of the edge records below shows.
    EXPECT_EQ(c.ST.awarii, rc.counts);
}

INSTANTIATE_TEST_SUITE_P(Table, CounterRounding, ::testing::ValuesIn(kRoundCases),
                         [](const auto& tc) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "2.5 goes down to 2" becomes "2_5_goes_down_to_2".
                             std::string n = tc.param.name;
                             // The cast to unsigned char matters because std::isalnum is undefined
                             // for negative values, which a plain char can hold.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// ---------------------------------------------------------------------------------------------
// Empty and edge records

TEST(CounterClass, EmptyRecordReadsAsZero) {
    // Runs the zero record under both settings of time_str_zero. The flag changes only how a zero
    // time is written, "0" or "00:00:00"; numbers stay 0 and the "nz" texts stay empty either way.
    for (bool zeroStyle : {false, true}) {
        SCOPED_TRACE(zeroStyle ? "time_str_zero" : "clock style");
        TSVCountersClass c;
        // Has to be set before Recalc, which is where the texts get their style, so Loaded()
        // cannot be used here.
        c.CFG.time_str_zero = zeroStyle;
        c.LoadFromTC(TSVCounters{});
        c.Recalc(false);
        EXPECT_EQ(c.ST.suma, 0);
        EXPECT_EQ(c.ST.MTTR, 0);
        EXPECT_EQ(c.ST.MTBF, 0);
        EXPECT_EQ(c.STText().MTTRStr, QString());
        for (int j = 0; j < kStatusClasses; ++j) {
            EXPECT_EQ(c.ST.procent[size_t(j)], 0) << j;
            EXPECT_EQ(c.STText().procent_str[size_t(j)], QString()) << j;
            EXPECT_EQ(c.STText().time_str[size_t(j)], zeroStyle ? U("0") : U("00:00:00")) << j;
            EXPECT_EQ(c.STText().time_str_nz[size_t(j)], QString()) << j;
            EXPECT_EQ(c.STText().time_h_str_nz[size_t(j)], QString()) << j;
        }
        EXPECT_EQ(c.STText().sR_procent_str[0], QString());
        EXPECT_EQ(c.STText().sR_time_str[0], zeroStyle ? U("0") : U("00:00:00"));
        EXPECT_EQ(c.PB.brakiP, 0);
        EXPECT_EQ(c.PBText().produktStrZ, QString());
        // Energy per 1000 pieces has nothing to divide by without product, and the text says so
        // with dashes instead of showing a zero.
        EXPECT_EQ(c.PBText().kwh_pertStr, U("---"));
        EXPECT_EQ(c.Cykl.ttc, 0);
        EXPECT_EQ(c.Cykl.acc_all, 0);
        EXPECT_EQ(c.Cykl.ap_all, 0);
        EXPECT_EQ(c.CyklText().cykleStrNoZero, QString());
    }
}

TEST(CounterClass, EdgeRecords) {
    struct Edge {
        const char* name;
        // Plain function pointers, so the lambdas in the table must not capture anything. `fill`
        // changes an all-zero record and `check` sees only the figures derived from it.
        void (*fill)(TSVCounters&);
        void (*check)(const TSVCountersClass&);
    };
    // Most rows take away a divisor or sit on a threshold. 90061 s is 86400 + 3600 + 60 + 1, hence
    // "1D 01:01:01". 1000000 g is exactly 1000 kg, and tonnes are added only above that. Without
    // cycles the takt shortfall is 100 - 0 = 100, but without takt it is 0, while the difference
    // takt minus cycles may go negative: 0 - 10 = -10.
    const Edge edges[] = {
        {"slots 11 and 12 never enter a sum",
         [](TSVCounters& r) {
             r.status_times[6] = 100;
             r.status_times[11] = 5000;
             r.status_times[12] = 7000;
             r.status_counts[5] = 0;
         },
         [](const TSVCountersClass& c) {
             EXPECT_EQ(c.ST.suma, 100);
             EXPECT_EQ(c.ST.suma_work, 100);
             EXPECT_EQ(c.ST.suma_bpp, 100);
             EXPECT_EQ(c.ST.suma_pu, 0);
             EXPECT_EQ(c.ST.procent[11], 0);
             EXPECT_EQ(c.ST.procent[12], 0);
             EXPECT_EQ(c.STText().count_str[11], QString());
             EXPECT_EQ(c.ST.pz_pn_time, 5000);
         }},
        {"a day and more shows days", [](TSVCounters& r) { r.status_times[6] = 90061; },
         [](const TSVCountersClass& c) { EXPECT_EQ(c.STText().time_str[6], U("1D 01:01:01")); }},
        {"defects without product", [](TSVCounters& r) { r.dt_s[0] = 12; },
         [](const TSVCountersClass& c) {
             // Twelve defects with no product would divide by zero, so the ratios fall back to 0.
             // The text still shows the share in brackets because the defect count itself is not
             // zero.
             EXPECT_EQ(c.PB.brakiP, 0);
             EXPECT_EQ(c.PB.DPM, 0);
             EXPECT_EQ(c.PB.DPT, 0);
             EXPECT_EQ(c.PBText().brakiWithP, U("12 [ 0.00% ]"));
         }},
        {"energy without product", [](TSVCounters& r) { r.dt_d[2] = 50; },
         [](const TSVCountersClass& c) {
             EXPECT_EQ(c.PB.kwh_pert, 0);
             EXPECT_EQ(c.PBText().kwh_pertStr, U("---"));
             EXPECT_EQ(c.PB.material_kwh, 0);
         }},
        {"exactly 1000 kg shows kg alone", [](TSVCounters& r) { r.dt_d[3] = 1000000; },
         [](const TSVCountersClass& c) {
             EXPECT_EQ(c.PBText().materialStr_kgt, U("1 000.00 kg"));
         }},
        {"cycles without takt", [](TSVCounters& r) { r.dt_i[2] = 10; },
         [](const TSVCountersClass& c) {
             EXPECT_EQ(c.Cykl.ttc, 0);
             EXPECT_EQ(c.Cykl.takt_cykl, -10);
             EXPECT_EQ(c.Cykl.acc_ep, 0);
         }},
        {"takt without cycles", [](TSVCounters& r) { r.dt_i[3] = 10; },
         [](const TSVCountersClass& c) { EXPECT_EQ(c.Cykl.ttc, 100); }},
        {"failures counted without ordered time", [](TSVCounters& r) { r.status_counts[5] = 4; },
         [](const TSVCountersClass& c) {
             EXPECT_EQ(c.ST.MTTR, 0);
             EXPECT_EQ(c.ST.awarii, 0);
         }},
        {"reasons without reason time have no shares",
         [](TSVCounters& r) {
             // Gives the record some ordered time, so that the zero shares come from the missing
             // reason time and not from an empty shift. The count of 2 must survive on its own.
             r.status_times[4] = 60;
             r.status_R_counts[3] = 2;
         },
         [](const TSVCountersClass& c) {
             EXPECT_EQ(c.ST.sR_procent[3], 0);
             EXPECT_EQ(c.STText().sR_procent_str[3], QString());
             EXPECT_EQ(c.ST.sR_ccount[3], 2);
         }},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.name);
        // A fresh zero record for each row keeps one case's values out of the next.
        TSVCounters r{};
        e.fill(r);
        e.check(Loaded(r));
    }
}

TEST(CounterClass, SimpleRecalcStopsAfterTheStatusPart) {
    // A new object that is never given a full Recalc, so the zeros below are its starting values
    // and show that the reason, product and cycle parts were not derived, although the loaded
    // record has data for all of them.
    TSVCountersClass c;
    c.LoadFromTC(ShiftRecord());
    c.Recalc(true);
    EXPECT_EQ(c.ST.MTTR, 800);
    EXPECT_EQ(c.ST.sR_suma, 0);
    EXPECT_EQ(c.PB.produkt, 0);
    EXPECT_EQ(c.Cykl.cykle, 0);
}

TEST(CounterClass, LoadDataTakesTheLiveRecordOfItsRange) {
    // SVData is shared by the whole test program, indexed by machine and then by range. The entry
    // is emptied again at the end of the test so that later tests do not find this shift in it.
    SVData[7].ct[3] = ShiftRecord();
    struct Load {
        const char* name;
        int nrsv;
        int range;
        int64_t suma;
        bool changed;
    };
    // Two kinds of bad input behave differently: a valid machine with a range outside the record
    // yields an empty result, whereas a machine number out of bounds leaves the object exactly as
    // it was.
    const Load loads[] = {
        {"machine 7, previous shift", 7, 3, 28800, true},
        {"machine 7, month (empty)", 7, 0, 0, true},
        {"range 7 is outside the record", 7, 7, 0, true},
        {"negative range", 7, -1, 0, true},
        {"machine 0 is ignored", 0, 3, 111, false},
        {"machine 513 is ignored", 513, 3, 111, false},
    };
    for (const Load& l : loads) {
        SCOPED_TRACE(l.name);
        TSVCountersClass c;
        // 111 is neither 0 nor 28800, so "cleared", "loaded" and "not touched" can be told apart
        // afterwards.
        c.ST.suma = 111; // a value from before the call
        // No Recalc follows: LoadData derives the figures itself, and the sum is expected right
        // after the call.
        c.LoadData(l.nrsv, l.range);
        EXPECT_EQ(c.ST.suma, l.suma);
        if (l.changed && l.suma == 0) {
            EXPECT_EQ(c.PB.produkt, 0);
        }
    }
    SVData[7].ct[3] = TSVCounters{};
}

TEST(CounterClass, ReloadReplacesEveryValue) {
    TSVCountersClass c = Loaded(ShiftRecord());
    c.Reset();
    c.LoadFromTC(TSVCounters{});
    c.Recalc(false);
    EXPECT_EQ(c.ST.suma_bpp, 0);
    EXPECT_EQ(c.STText().procent_str[6], QString());
    EXPECT_EQ(c.STText().MTBFStr, QString());
    EXPECT_EQ(c.STText().AwariiStr, QString());
    // With no defects the text is the bare count, without the bracketed share that 12 defects
    // without product would get.
    EXPECT_EQ(c.PBText().brakiWithP, U("0"));
}

// Without a reset in between, a record without ordered time must not keep the shares and means
// of the record before it.
TEST(CounterClass, RecordWithoutOrderedTimeKeepsNothingOfThePreviousOne) {
    TSVCountersClass c = Loaded(ShiftRecord());
    // Makes sure there was a share to lose; if the first record had given 0, the checks for 0
    // below would prove nothing.
    ASSERT_GT(c.ST.procent[6], 0);
    TSVCounters idle{};
    // Leaves the record not quite empty: 600 s of repair worker time but no status time.
    // naprawa_time must still be 0, neither these 600 s nor the 1800 s of the previous shift.
    idle.dt_i[11] = 600;
    c.LoadFromTC(idle);
    c.Recalc(false);
    EXPECT_EQ(c.ST.suma, 0);
    EXPECT_EQ(c.ST.procent[6], 0);
    EXPECT_EQ(c.ST.procent_w[0], 0);
    EXPECT_EQ(c.ST.MTTR, 0);
    EXPECT_EQ(c.ST.MTBF, 0);
    EXPECT_EQ(c.ST.awarii, 0);
    EXPECT_EQ(c.ST.suma_work, 0);
    EXPECT_EQ(c.ST.naprawa_time, 0);
    EXPECT_EQ(c.STText().procent_str[6], QString());
    EXPECT_EQ(c.STText().MTTRStr, QString());
    EXPECT_EQ(c.STText().time_str[6], U("00:00:00"));
}

// Changes one input at a time, status times, product and then the text style, with a Recalc after
// each. Results must follow the current inputs, so any shortcut that skips repeated work has to
// notice a change in all three places.
TEST(CounterClass, RecalcFollowsEveryChangeOfItsInputs) {
    TSVCountersClass c = Loaded(ShiftRecord());
    c.Recalc(false); // same inputs: same results
    EXPECT_EQ(c.ST.suma, 28800);
    // Edits the loaded copy directly, without another LoadFromTC: 28800 + 3600 = 32400.
    c.STData.times[6] += 3600;
    c.Recalc(false);
    EXPECT_EQ(c.ST.suma, 32400);
    c.CData.dt_d[0] = 0;
    c.Recalc(false);
    EXPECT_EQ(c.PBText().produktStrZ, QString());
    c.STData.times[9] = 0;
    c.CFG.time_str_zero = true;
    c.Recalc(false);
    EXPECT_EQ(c.STText().time_str[9], U("0"));
    const TSVCounters rec = ShiftRecord();
    c.Reset();
    c.LoadFromTC(rec);
    c.CFG.time_str_zero = false;
    c.Recalc(false);
    EXPECT_EQ(c.ST.suma, 28800);
    c.Reset(); // wipes the results; the same record must be derived again
    c.LoadFromTC(rec);
    c.Recalc(false);
    // 28800 s over 3 failures is 9600 s, or 2 h 40 min. An empty text here would mean Recalc took
    // the record as already derived and left the wiped results in place.
    EXPECT_EQ(c.STText().MTBFStr, U("02:40:00"));
}
