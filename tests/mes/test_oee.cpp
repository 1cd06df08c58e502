// OEE of the shift fixture in every changeover and setup mode, worked out by hand, and the
// edge cases of the factors, colours, texts and legend.

#include "mes_fixture.h"
#include "test_dialog.h"
#include "tmesoee.h"
#include "tsvcountersclass.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <gtest/gtest.h>

using mestest::ShiftRecord;

namespace {

// Feeds shift counters through the OEE calculation and compares the time chain, the factors, the
// colours and the display texts with values worked out by hand. OeeRun loads a record into its own
// counters object and hands the calculator a pointer to it. A test then sets the switches in dwe,
// runs calc() and reads the results afterwards. Because the pointer leads into the same OeeRun, a
// copied run would still read the counters of the old one. Colours, classifications without
// minutes and the symbol legend are tested on a bare TMesOEE without calc().
struct OeeRun {
    TSVCountersClass ct;
    TMesOEE oee;
    explicit OeeRun(const TSVCounters& rec) {
        ct.LoadFromTC(rec);
        oee.dwe.status_time = &ct;
    }
};

} // namespace

// Shift fixture: t0 1800, t1 600, t2 1500 (t11 300), t3 900 (t12 100), t4 1200, t5 2400,
// t6 16200, t7 1800, t9 600; Tz 28800; product 20000, defects 400; 3 failures.
struct ModeCase {
    // Becomes the suffix of the test's name, so it has to stay unique once spaces and punctuation
    // have turned into underscores.
    const char* name;
    // Set independently of each other: 0 takes the time out of Top, 1 takes it out of Td, 2 and 3
    // take the normative part out of Top and the rest out of Td. Another value takes it out of
    // neither.
    uint8_t modep, modeu;
    int64_t top; // Tz minus planned stops and the planned part of changeover and setup
    int64_t td;  // Top minus the losses
    // L is Top - Td. With both modes at 1 it is 26400 - 20400 = 6000, which gives 100 - 22.73 =
    // 77.27.
    double d;    // 100 - L * 100 / Top
    // D equals Td / Top, so Td cancels in W x D and the rows after the first write 16200 / Top *
    // 98. For Top 24400 that is 65.07.
    double oee;  // W x D x J
    const char* copLegend;
    const char* dLegend;
    const char* pText;
    const char* uText;
    // Filled only in modes 2 and 3; mode 2 adds [cfg] after the minutes.
    const char* pTime;
};

// The rows start from 28800 - 1800 - 600 = 26400. In modes 2 and 3 changeover splits into 1500 -
// 300 = 1200 normative and 300 beyond, setup into 900 - 100 = 800 and 100. Top is then 26400 -
// 1200 - 800 = 24400, and Td is 24400 - 1200 - 2400 - 300 - 100 = 20400. Modes 0 to 3 only move
// time between the two steps, so Td stays 20400; the unknown mode leaves 2400 s in and ends at
// 22800.
const ModeCase kModes[] = {
    {"changeover and setup no loss", 0, 0, 24000, 20400, 85.0, 16200.0 / 20400 * 85.0 * 0.98,
     "Top = Tz - Tpp [00:30:00]  - Tpm [00:10:00]  - Tpz [00:25:00]  - Tus [00:15:00] ",
     "Td = Top - Tpnp [00:20:00]  - Taw [00:40:00] ", "Przezbrojenie nie jest stratą",
     "Ustawianie nie jest stratą", ""},
    {"changeover and setup a loss", 1, 1, 26400, 20400, 100 - 6000.0 * 100 / 26400,
     16200.0 / 26400 * 98.0, "Top = Tz - Tpp [00:30:00]  - Tpm [00:10:00] ",
     "Td = Top - Tpnp [00:20:00]  - Taw [00:40:00]  - Tpz [00:25:00]  - Tus [00:15:00] ",
     "Przezbrojenie jest stratą", "Ustawianie jest stratą", ""},
    {"beyond the model's normative time", 2, 2, 24400, 20400, 100 - 4000.0 * 100 / 24400,
     16200.0 / 24400 * 98.0,
     "Top = Tz - Tpp [00:30:00]  - Tpm [00:10:00]  - Tpzn [00:20:00]  - Tusn [00:13:20] ",
     "Td = Top - Tpnp [00:20:00]  - Taw [00:40:00]  - Tpzpn [00:05:00]  - Tuspn [00:01:40] ",
     "Przezbrajanie jest stratą powyżej czasu TPZ [ 30 min. ]",
     "Ustawianie jest stratą powyżej czasu TPZ [ 10 min. ]", "30 min. [cfg]"},
    {"beyond the task's normative time", 3, 3, 24400, 20400, 100 - 4000.0 * 100 / 24400,
     16200.0 / 24400 * 98.0,
     "Top = Tz - Tpp [00:30:00]  - Tpm [00:10:00]  - Tpzn [00:20:00]  - Tusn [00:13:20] ",
     "Td = Top - Tpnp [00:20:00]  - Taw [00:40:00]  - Tpzpn [00:05:00]  - Tuspn [00:01:40] ",
     "Przezbrajanie jest stratą powyżej czasu z definicji zlecenia [ 25 min. ]",
     "Ustawianie jest stratą powyżej czasu z definicji zlecenia [ 12 min. ]", "25 min."},
    {"changeover no loss, setup a loss", 0, 1, 24900, 20400, 100 - 4500.0 * 100 / 24900,
     16200.0 / 24900 * 98.0, "Top = Tz - Tpp [00:30:00]  - Tpm [00:10:00]  - Tpz [00:25:00] ",
     "Td = Top - Tpnp [00:20:00]  - Taw [00:40:00]  - Tus [00:15:00] ",
     "Przezbrojenie nie jest stratą", "Ustawianie jest stratą", ""},
    {"an unknown mode removes nothing", 9, 9, 26400, 22800, 100 - 3600.0 * 100 / 26400,
     16200.0 / 26400 * 98.0, "Top = Tz - Tpp [00:30:00]  - Tpm [00:10:00] ",
     "Td = Top - Tpnp [00:20:00]  - Taw [00:40:00] ", "", "", ""},
};

class OeeModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(OeeModes, TimeChainAndFactors) {
    const ModeCase& m = GetParam();
    OeeRun r(ShiftRecord());
    r.oee.dwe.przezbrajanie_tryb = m.modep;
    r.oee.dwe.ustawianie_tryb = m.modeu;
    // The configured and the task minutes differ, so the texts show which one a mode reads: 30 and
    // 10 in mode 2, 25 and 12 in mode 3. They do not move the split, which follows t11 and t12;
    // both modes expect the same Top and Td.
    r.oee.dwe.przebrajanie_time = 30;
    r.oee.dwe.przebrajanie_time_task = 25;
    r.oee.dwe.ustawianie_time = 10;
    r.oee.dwe.ustawianie_time_task = 12;
    r.oee.calc();
    const TMesOEE& o = r.oee;

    EXPECT_EQ(o.COP.czas_zamowiony, 28800);
    EXPECT_EQ(o.COP.Sec, m.top);
    EXPECT_EQ(o.COP.RezerwaSec, 28800 - m.top);
    EXPECT_NEAR(o.COP.Procent, m.top * 100.0 / 28800, 1e-4);
    EXPECT_EQ(o.D.Sec, m.td);
    EXPECT_EQ(o.D.Strata, m.top - m.td);
    EXPECT_NEAR(o.D.Procent, m.d, 1e-4);
    EXPECT_FALSE(o.D.error);
    // With mp_notloss and pt1_notloss untouched, t6 alone is used time, whatever the loss modes
    // are.
    EXPECT_EQ(o.W.Sec, 16200);
    // W is measured against Td: 79.41 % for 20400, but 71.05 % for the 22800 of the unknown mode.
    EXPECT_NEAR(o.W.Procent, 16200.0 * 100 / m.td, 1e-4);
    EXPECT_EQ(o.W.Strata, m.td - 16200);
    EXPECT_FLOAT_EQ(o.J.Procent, 98.0f);
    EXPECT_NEAR(o.OEE.AsSingle, m.oee, 1e-3);
    // Every mode's total OEE is the same: it ignores the loss modes.
    EXPECT_NEAR(o.D.total_procent, 100 - 8400.0 * 100 / 28800, 1e-4);
    // Total availability charges all stops to Tz: 1800 + 600 + 1500 + 900 + 1200 + 2400 = 8400,
    // which leaves 20400 of 28800, or 70.83 %.
    EXPECT_EQ(o.D.total_sec, 20400);
    // The total keeps W, and with it the mode's Td, but puts total availability in the place of D.
    // For Td 20400 it is 79.41 % x 70.83 % x 0.98 = 55.125 %.
    const double total = 16200.0 / m.td * (100 - 8400.0 * 100 / 28800) * 0.98;
    EXPECT_NEAR(o.OEE.TotalAsSingle, total, 1e-3);
    // In the first row this is 66.15 - 55.125 = 11.025 points.
    EXPECT_NEAR(o.OEE.TotalDelta, m.oee - total, 1e-3);
    EXPECT_EQ(o.OEE.TotalDeltaSec, 28800 - m.td);
    EXPECT_EQ(o.COPText().legenda, U(m.copLegend));
    EXPECT_EQ(o.DText().legenda, U(m.dLegend));
    // Argument 1 asks for the minutes in brackets; ClassificationWithoutMinutes covers 0.
    EXPECT_EQ(o.p_klasyfikacja(1), U(m.pText));
    EXPECT_EQ(o.u_klasyfikacja(1), U(m.uText));
    EXPECT_EQ(o.p_time(1), U(m.pTime));
}

INSTANTIATE_TEST_SUITE_P(Table, OeeModes, ::testing::ValuesIn(kModes), [](const auto& tc) {
    std::string n = tc.param.name;
    // GoogleTest accepts only letters, digits and underscores in a parameter name. The cast is
    // needed because isalnum is undefined for a negative char.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(Oee, TextsOfTheShiftWithoutLossModes) {
    OeeRun r(ShiftRecord());
    // No mode has been set, so the expected texts also fix the defaults: they must act as mode 0,
    // with Top 24000 and Td 20400.
    r.oee.calc();
    const TMesOEE& o = r.oee;
    struct Text {
        const char* name;
        QString got;
        const char* expected;
    };
    // The texts are fetched while the table is built, so calc() has to come first. Some of the
    // sums behind them: the losses are 4800 + 3600 = 8400 s = 02:20:00, the cavity is 20000 /
    // 25000 = 80 %, and an unset base time gives 0 - 28800 = -08:00:00.
    const Text texts[] = {
        {"ordered time", o.COPText().CzasZamowionyAsTxtEx, "Tz = 08:00:00"},
        {"operating time", o.COPText().SecTXTex, "Top = 06:40:00"},
        {"operating share", o.COPText().ProcentTXT, "83.33%"},
        {"reserve", o.COPText().RezerwaSecTxtEx, "Rezerwa (Tz - Top) = 01:20:00"},
        {"reserve short", o.COPText().RezerwaSecTxtEx2, "Rezerwa (Tz - Top): 01:20:00"},
        {"base time not set", o.COPText().CzasBazowyAsTxt, "00:00:00"},
        {"base minus ordered", o.COPText().delta_z_b_str, "-08:00:00"},
        {"available time", o.DText().SecTXTex, "Td = 05:40:00"},
        {"availability", o.DText().ProcentTXT, "85.00%"},
        {"availability loss", o.DText().StrataTXTEx, "Strata (Top - Td) = 01:00:00"},
        {"availability loss short", o.DText().StrataTXTEx2, "Strata: 01:00:00"},
        {"total availability", o.DText().total_procentTXT, "70.83%"},
        {"used time", o.WText().SecTXTex, "Tw = 04:30:00"},
        {"performance", o.WText().ProcentTXT, "79.41%"},
        {"performance loss", o.WText().StrataTXTEx, "Strata (Td - Tw) = 01:10:00"},
        {"performance legend", o.WText().legenda, "Tw = Tep [04:30:00]"},
        {"no cavity legend", o.WText().legendaCV, ""},
        {"quality", o.JText().ProcentTXT, "98.00%"},
        {"gross product", o.JText().produktAsStrEx, "Produkt brutto = 20 000"},
        {"defects", o.JText().brakiAsStrEx, "Braki = 400"},
        {"quality legend", o.JText().legenda, "Braki = Produkt brutto [20000] - Braki [400]"},
        {"product and defects", o.JText().pbTxt, "20 000 - 400"},
        {"OEE", o.OEEText().AsString, "66.15%"},
        {"loss info", o.OEEText().TotalWInfo,
         "Strata = (oee.Tz-oee.Top) + (oee.Top-oee.Td) = 02:20:00"},
        {"cavity", o.CAVText().asString, "80.00%"},
        {"reference product", o.CAVText().oproductStr, "25 000"},
        {"cavity difference", o.CAVText().pdiferenceStr, "5 000"},
        {"MTTR", o.URText().MTTRStr, "00:13:20"},
        {"MTBF", o.URText().MTBFStrNZ, "02:40:00"},
        {"failures", o.URText().AwariiStr, "3"},
    };
    for (const Text& t : texts)
        EXPECT_EQ(t.got, U(t.expected)) << t.name;
    // With 3 failures MTTR is 2400 / 3 = 800 and MTBF is 28800 / 3 = 9600. The two variants
    // correspond to 26400 / 3 and 20400 / 3.
    EXPECT_EQ(o.UR.MTTR, 800);
    EXPECT_EQ(o.UR.MTBF, 9600);
    EXPECT_EQ(o.UR.MTBF2, 8800);
    EXPECT_EQ(o.UR.MTBF3, 6800);
    // An OEE of 66.15 lies above the optimum of 60, so both values are the top colours of the two
    // palettes checked in the Colours test.
    EXPECT_EQ(o.OEE.color, 65280u);
    EXPECT_EQ(o.OEE.color2, 32768u);
}

TEST(Oee, ChangeoverOfSixHundredSeconds) {
    // 600 s of changeover, 100 of them beyond the normative time, and 600 s of work.
    struct Case {
        const char* name;
        uint8_t mode;
        int64_t top;
        int64_t td;
    };
    // Tz is 1200. Mode 2 gives Top = 1200 - 500 = 700 and Td = 700 - 100 = 600, so all modes meet
    // at the same Td and W is 600 / 600.
    const Case cases[] = {
        {"mode 0 removes it from Top only", 0, 600, 600},
        {"mode 1 removes it from Td", 1, 1200, 600},
        {"mode 2 removes 500 s from Top and 100 s from Td", 2, 700, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSVCounters rec{};
        rec.status_times[2] = 600;
        // Slot 11 is a part of slot 2, not extra time: adding it to Tz would make Top 1300 in mode
        // 1.
        rec.status_times[11] = 100;
        rec.status_times[6] = 600;
        OeeRun r(rec);
        r.oee.dwe.przezbrajanie_tryb = c.mode;
        r.oee.calc();
        EXPECT_EQ(r.oee.COP.Sec, c.top);
        EXPECT_EQ(r.oee.D.Sec, c.td);
        EXPECT_FLOAT_EQ(r.oee.W.Procent, 100.0f);
    }
}

TEST(Oee, UsedTimeSwitches) {
    struct Case {
        const char* name;
        bool mp, pt1;
        int64_t tw;
        const char* text;
    };
    // Micro-stops add t7, 16200 + 1800 = 18000, and break 1 adds t9, 16200 + 600 = 16800. The
    // suffix of the text names the parts that were added.
    const Case cases[] = {
        {"effective work alone", false, false, 16200, "Tw = 04:30:00"},
        {"micro-stops are used time", true, false, 18000, "Tw = 05:00:00   Ep+Mp"},
        {"break 1 is used time", false, true, 16800, "Tw = 04:40:00   Ep+Pt1"},
        {"both, break 2 never", true, true, 18600, "Tw = 05:10:00   Ep+Mp+Pt1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OeeRun r(ShiftRecord());
        r.oee.dwe.mp_notloss = c.mp;
        r.oee.dwe.pt1_notloss = c.pt1;
        r.oee.calc();
        EXPECT_EQ(r.oee.W.Sec, c.tw);
        EXPECT_EQ(r.oee.WText().SecTXTex, U(c.text));
    }
}

TEST(Oee, CavityInPerformance) {
    struct Case {
        const char* name;
        double product, reference;
        bool cvInW;
        bool useCv;
        double w; // performance with Tw 16200 of Td 20400
        const char* legend;
    };
    const double w = 16200.0 * 100 / 20400;
    // The cavity is product * 100 / reference. In the last row it is 200 %, so W would be 158.8
    // and is cut to 100. A cavity of 0 or exactly 100 counts as not used even with the switch on.
    const Case cases[] = {
        {"80 % cavity scales performance", 20000, 25000, true, true, w * 0.8,
         "W%= CV[80.00%]  *  W[79.41%] "},
        {"switch off", 20000, 25000, false, false, w, ""},
        {"cavity of exactly 100 leaves it", 20000, 20000, true, false, w, ""},
        {"cavity of 0 leaves it", 20000, 0, true, false, w, ""},
        {"cavity above 100 is clamped after scaling", 20000, 10000, true, true, 100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSVCounters rec = ShiftRecord();
        rec.dt_d[0] = c.product;
        rec.dt_d[4] = c.reference;
        OeeRun r(rec);
        r.oee.dwe.cv_in_w = c.cvInW;
        r.oee.calc();
        EXPECT_EQ(r.oee.W.use_cv, c.useCv);
        EXPECT_NEAR(r.oee.W.Procent, c.w, 1e-3);
        EXPECT_NEAR(r.oee.W.ProcentWithoutCv, w, 1e-3);
        // An empty legend in the table means that the text is not checked in that row.
        if (*c.legend) {
            EXPECT_EQ(r.oee.WText().legendaCV, U(c.legend));
        }
        // Only the clamped row expects the error. The exact comparison works because that row
        // holds the literal 100, while the others hold computed values well below it.
        EXPECT_EQ(r.oee.W.error, c.w == 100);
    }
}

TEST(Oee, QualityEdges) {
    struct Case {
        const char* name;
        double product;
        float defects;
        float j;
        bool error;
    };
    // Defects are rounded before the division: 2.5 becomes 2 and gives (10 - 2) / 10 = 80 %, where
    // rounding up would give 70 %. Too many defects yield 0 with the error flag, while product 0
    // yields 100 without it.
    const Case cases[] = {
        {"no defects", 1000, 0, 100, false},
        {"product 0 with defects", 0, 5, 100, false},
        {"defects above product", 10, 20, 0, true},
        {"defects are rounded: 0.4 of 10 is none", 10, 0.4f, 100, false},
        {"half a piece rounds to even: 2.5 of 10 is 2", 10, 2.5f, 80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSVCounters rec = ShiftRecord();
        rec.dt_d[0] = c.product;
        rec.dt_s[0] = c.defects;
        OeeRun r(rec);
        r.oee.calc();
        EXPECT_FLOAT_EQ(r.oee.J.Procent, c.j);
        EXPECT_EQ(r.oee.J.error, c.error);
    }
}

TEST(Oee, ErrorFlagClearsOnTheNextCalc) {
    TSVCounters rec = ShiftRecord();
    rec.dt_s[0] = 50000; // more defects than product
    OeeRun r(rec);
    r.oee.calc();
    EXPECT_TRUE(r.oee.J.error);
    // Reloads the same counters object, so the pointer in dwe stays valid and the second calc()
    // has to reset the flag itself.
    r.ct.LoadFromTC(ShiftRecord());
    r.oee.calc();
    EXPECT_FALSE(r.oee.J.error);
    EXPECT_FLOAT_EQ(r.oee.J.Procent, 98.0f);
}

TEST(Oee, NoRecordedTime) {
    // A null counters pointer must give the same results as counters that are all zero.
    for (bool withObject : {true, false}) {
        SCOPED_TRACE(withObject ? "empty counters" : "no counters object");
        // The braces matter: with round ones, OeeRun r(TSVCounters()) would declare a function
        // instead of an object.
        OeeRun r{TSVCounters{}};
        if (!withObject)
            r.oee.dwe.status_time = nullptr;
        r.oee.calc();
        // With Top 0 there is nothing to divide by, so D falls back to 100. W falls to 0, and that
        // alone brings the OEE to 0.
        EXPECT_FLOAT_EQ(r.oee.D.Procent, 100);
        EXPECT_FLOAT_EQ(r.oee.W.Procent, 0);
        EXPECT_FLOAT_EQ(r.oee.J.Procent, 100);
        EXPECT_FLOAT_EQ(r.oee.OEE.AsSingle, 0);
        EXPECT_EQ(r.oee.OEE.color, 255u);
        EXPECT_EQ(r.oee.OEE.color2, TMesOEE::kGrey);
        EXPECT_EQ(r.oee.UR.MTTR, 0);
        // The NZ variant is empty for zero instead of showing 00:00:00.
        EXPECT_EQ(r.oee.URText().MTTRStrNZ, QString());
        EXPECT_EQ(r.oee.CAV.cav, 0);
    }
}

TEST(Oee, Colours) {
    TMesOEE o;
    struct Case {
        const char* name;
        int palette;
        double value;
        TColor expected;
    };
    // The limits 40 and 60 are the defaults of a fresh object. Both belong to the middle colour of
    // the first palette, so the outer colours start just below 40 and just above 60.
    const Case cases[] = {
        {"just below the minimum", 1, 39.99, 255},
        {"at the minimum", 1, 40, 65535},
        {"exactly the optimum takes the middle colour", 1, 60, 65535},
        {"above the optimum", 1, 60.01, 65280},
        {"second palette zero is grey", 2, 0, TMesOEE::kGrey},
        {"second palette low", 2, 10, 255},
        {"second palette middle", 2, 50, 0xDD8103},
        {"second palette high", 2, 90, 32768},
        {"first palette zero is red", 1, 0, 255},
        {"any other palette is the first", 7, 90, 65280},
    };
    for (const Case& c : cases)
        EXPECT_EQ(o.GetOEEColor(c.palette, c.value), c.expected) << c.name;
}

TEST(Oee, DeltaToTheBaseTime) {
    OeeRun r(ShiftRecord());
    // The delta is base minus ordered time, 30600 - 28800 = 1800, and is positive when the base is
    // longer.
    r.oee.dwe.CzasBazowy = 30600;
    r.oee.calc();
    EXPECT_EQ(r.oee.COP.delta_z_b, 1800);
    EXPECT_EQ(r.oee.COPText().delta_z_b_str, U("00:30:00"));
    EXPECT_EQ(r.oee.COPText().CzasBazowyAsTxt, U("08:30:00"));
}

TEST(Oee, ClassificationWithoutMinutes) {
    TMesOEE o;
    o.dwe.przezbrajanie_tryb = 2;
    o.dwe.ustawianie_tryb = 3;
    EXPECT_EQ(o.p_klasyfikacja(0), U("Przezbrajanie jest stratą powyżej czasu TPZ"));
    EXPECT_EQ(o.u_klasyfikacja(0), U("Ustawianie jest stratą powyżej czasu z definicji zlecenia"));
    // No minutes were set, so mode 3 shows the zero rather than an empty text.
    EXPECT_EQ(o.u_time(0), U("0 min."));
}

TEST(Oee, LegendAndItsInfoBox) {
    // Replaces the dialog of the global HBX with one that records message boxes, so no window
    // opens.
    TTestDialog* rec = InstallTestDialog();
    TMesOEE o;
    const QString quiet = o.legenda(false);
    EXPECT_TRUE(rec->boxes.isEmpty());
    const QString shown = o.legenda(true);
    // Stops here on a wrong count, because the next line indexes the first box. The single entry
    // also proves that legenda(false) showed nothing.
    ASSERT_EQ(rec->boxes.size(), 1);
    EXPECT_EQ(rec->boxes[0], U("<br><br>") + shown + U("<br><br>"));
    EXPECT_EQ(quiet, shown);

    // Each symbol line ends in a break, so the split leaves an empty last piece: 4 symbols, a
    // blank at index 4, 10 more symbols and the end make 16.
    const QStringList lines = shown.split(U("<br>"));
    ASSERT_EQ(lines.size(), 16); // 14 symbols, the blank line and the end
    EXPECT_EQ(lines[0], U("<b>Tz</b><ind = \"50\">czas zamówiony - całkowity czas produkcji dla "
                          "którego prowadzone są obliczenia"));
    EXPECT_EQ(lines[1], U("<b>Top</b><ind = \"50\">Czas operacyjny"));
    EXPECT_EQ(lines[4], QString());
    EXPECT_EQ(lines[5], U("<b>Tpp</b><ind = \"50\">czas postojów planowanych  - nie jest stratą"));
    EXPECT_EQ(lines[7], U("<b>Tpnp</b><ind = \"50\">czas postoju nie planowanego - jest stratą"));
    EXPECT_EQ(lines[9], U("<b>Tpz</b><ind = \"50\">czas przezbrajania"));
    EXPECT_EQ(lines[11], U("<b>Tpzpn</b><ind = \"50\">ponadnoramtywny czas przezbrajania - jest "
                           "stratą"));
    EXPECT_EQ(lines[14],
              U("<b>Tuspn</b><ind = \"50\">ponadnoramtywny czas ustawiania - jest stratą"));
    // HBX outlives this test, so an ordinary dialog goes back in; later tests would otherwise
    // reach the recorder.
    HBX.InstallDialog(std::make_unique<THBX_Dialog>());
}
