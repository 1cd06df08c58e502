// The rules the supervisor and assistant windows show, over a plant loaded from the database:
// series plans, list cells and totals, every warning and its prefix, the demo plant without an
// error line, the groups of a supervisor, inputs taken per concentrator, printout rows, the
// assistants' labels, the kWh rule and the pulse calculator.

#include "k_fixture.h"

#include "uK_SVRules.h"

#include <QtCore/QFile>

namespace {

// Extends the common plant so that each rule has a slot of its own. V2 with model M10 collects
// most warnings, V3 is a container, V4 has the always-on input 128, V5 names a model that is not
// active, V6 is not in use, V5 and V7 share input 5, and V30 has an input above 128. AS2 and G2
// are not in use, and V509 lies past the loaded range. The expected lists and totals below depend
// on these values.
QStringList RulesPlant() {
    QStringList l = ktest::PlantLines();
    l << TMesIni::SplitLines(QString::fromUtf8(
        "[M10]\nname=Seryjna\nmode=0\nstmode=2\nopmode=1\ntimemode=1\ntimett=0\npt1=1\npt2=1\n"
        "kras=1\nsri0=5\nsrpp=0\nsrwk=0\n\n"
        "[M11]\nname=Agregat B\nmode=1\n\n"
        "[M12]\nname=Kontener B\nmode=2\n\n"
        "[V2]\nname=Linia\nnamea=LIN\nkat=1\nmodel=10\nuse=1\ning=70\nipt2=3\nfton=5\n"
        "ftof=6\nftb=7\nsazc=8\ningk=2\ningk2=3\nina=4\n\n"
        "[V3]\nname=Kontener\nmodel=12\nuse=1\ning=128\n\n"
        "[V4]\nname=Zawsze\nmodel=3\nuse=1\ning=128\nina=112\n\n"
        "[V5]\nname=Bez modelu\nmodel=55\nuse=1\ning=5\n\n"
        "[V6]\nname=Stara\nmodel=3\ningk=3\n\n"
        "[V7]\nname=Druga\nmodel=3\nuse=1\ning=5\n\n"
        "[V30]\nname=Agregat\nmodel=11\nuse=1\ning=200\n\n"
        "[AS1]\nuse=1\nname=Licznik\nasv=4\nmode=2\ningk=2\ning=4\n\n"
        "[AS2]\nname=Wolny\nasv=4\n\n"
        "[AS3]\nuse=1\nname=Status\nasv=1\nmode=8\ningk=9\ning=4\n\n"
        "[G1]\nuse=1\nname=Tłocznia\nlistax=4,2,4\n\n"
        "[G2]\nname=Nieużywana\nlistax=4\n\n"
        "[V509]\nname=Poza\nuse=1\n\n"));
    return l;
}

// Stores the rules plant before each test, so that the global tables and the configuration read by
// the K_ functions describe the same plant.
class KRules : public ktest::Fixture {
protected:
    void SetUp() override {
        ktest::Fixture::SetUp();
        StorePlant(RulesPlant());
    }
};

// Checks the plan as data, before anything is written. The count covers slots, not supervisors:
// start 6 with count 3 looks at 6, 7 and 8, skips 7 as in use and returns two entries. The running
// number and the input advance for the entries returned, so slot 8 gets N2 and input 6.
TEST_F(KRules, ASeriesSkipsSlotsInUseAndIsRefusedPastTheLastInput) {
    struct Case {
        const char* name;
        TKSeries s;
        QStringList expect; // "nr name namea ing"
        bool refused;
    };
    // Builds a series from plain values. The arguments are model, first slot, count, first input,
    // name, short name and first running number.
    const auto S = [](int32_t model, int32_t start, int32_t count, int32_t in, const char* name,
                      const char* namea, int32_t idx) {
        TKSeries s;
        s.model = model;
        s.start = start;
        s.count = count;
        s.in = in;
        s.name = QString::fromUtf8(name);
        s.namea = QString::fromUtf8(namea);
        s.idx = idx;
        return s;
    };
    // Every $ in a name is replaced, so "P$$" with 7 gives P77. Three inputs from 127 would reach
    // 129, past the last input 128, and the whole series is refused with no partial plan. Running
    // out of slots is no error: from 511 with count 5 just 511 and 512 are returned.
    const Case cases[] = {
        {"slot 7 in use",
         S(3, 6, 3, 5, "Linia N$", "N$", 1),
         {QStringLiteral("6|Linia N1|N1|5"), QStringLiteral("8|Linia N2|N2|6")},
         false},
        {"no $",
         S(3, 9, 2, 60, "Prasa", "", 0),
         {QStringLiteral("9|Prasa||60"), QStringLiteral("10|Prasa||61")},
         false},
        {"past 64 is kept",
         S(3, 20, 3, 64, "P$$", "", 7),
         {QStringLiteral("20|P77||64"), QStringLiteral("21|P88||65"), QStringLiteral("22|P99||66")},
         false},
        {"past 128", S(3, 20, 3, 127, "X", "", 0), {}, true},
        {"no model", S(0, 20, 1, 1, "X", "", 0), {}, true},
        {"end of the slots",
         S(3, 511, 5, 1, "E$", "", 1),
         {QStringLiteral("511|E1||1"), QStringLiteral("512|E2||2")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new error string for each case, so that a message from a refused series cannot be
        // taken for one of the next.
        QString error;
        QStringList got;
        for (const TKSeriesSlot& p : K_SeriesPlan(c.s, MES_CFG_Set.masterini, &error))
            got << QStringLiteral("%1|%2|%3|%4").arg(p.nr).arg(p.name, p.namea).arg(p.ing);
        EXPECT_EQ(got, c.expect);
        EXPECT_EQ(!error.isEmpty(), c.refused) << error.toStdString();
    }
    QString error;
    EXPECT_EQ(QString(), [&] {
        K_SeriesPlan(S(0, 1, 1, 1, "", "", 0), MES_CFG_Set.masterini, &error);
        return QString();
    }());
    EXPECT_EQ(error, QStringLiteral("nie wybrano modelu !"));
}

// Writes a one-slot series into V6, which the plant leaves with an old ingk=3. Concentrator 1 and
// icon 1 are defaults and get no key, so the old key has to be removed; left in place it would
// keep the new supervisor on concentrator 3.
TEST_F(KRules, ASeriesWritesItsKeysAndLeavesNoOldConcentrator) {
    TKSeries s;
    s.model = 3;
    s.start = 6;
    s.count = 1;
    s.in = 9;
    s.name = QStringLiteral("Nowa $");
    TMesIni& ini = MES_CFG_Set.masterini;
    struct Case {
        const char* name;
        int32_t kin, ico;
        QString ingk, miconr;
    };
    const Case cases[] = {
        {"defaults", 1, 1, QString(), QString()},
        {"own concentrator and icon", 4, 7, QStringLiteral("4"), QStringLiteral("7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorePlant(RulesPlant()); // V6 free again
        s.kin = c.kin;
        s.ico = c.ico;
        // The plan decides the slots and the write fills them, both from the same series. A caller
        // that does not need the refusal text may pass null for it.
        K_SeriesWrite(ini, s, K_SeriesPlan(s, ini, nullptr));
        const QString sec = QStringLiteral("V6");
        EXPECT_EQ(ini.ReadString(sec, QStringLiteral("use"), {}), QStringLiteral("1"));
        // The series sets no first running number, so the default 1 is what appears in the name.
        EXPECT_EQ(ini.ReadString(sec, QStringLiteral("name"), {}), QStringLiteral("Nowa 1"));
        EXPECT_EQ(ini.ReadString(sec, QStringLiteral("ing"), {}), QStringLiteral("9"));
        EXPECT_EQ(ini.ReadString(sec, QStringLiteral("ingk"), {}), c.ingk);
        EXPECT_EQ(ini.ReadString(sec, QStringLiteral("miconr"), {}), c.miconr);
    }
}

// The list has a row for each of the 512 slots, and supervisor n stands at index n - 1, one lower
// than its row in the window's grid, which has a header.
TEST_F(KRules, TheListShowsCellsColoursAndTotals) {
    const std::vector<TKSVListRow> rows = K_SVList(MES_CFG_Set.masterini);
    ASSERT_EQ(rows.size(), 512u);
    const TKSVListRow& v2 = rows[1];
    EXPECT_TRUE(v2.use);
    EXPECT_EQ(v2.name, QStringLiteral("# Linia"));
    EXPECT_EQ(v2.namea, QStringLiteral("LIN"));
    EXPECT_EQ(v2.kat, QStringLiteral("mp"));
    EXPECT_EQ(v2.model, QStringLiteral("Seryjna"));
    EXPECT_EQ(v2.modelNr, QStringLiteral("10"));
    EXPECT_EQ(v2.tryb, QStringLiteral("Maszyna"));
    EXPECT_EQ(v2.konc, QStringLiteral(" 2, 3"));
    EXPECT_TRUE(v2.konc2);
    // The main input 70 comes first in braces, followed by ina=4 and ipt2=3. Inputs that are not
    // set leave no gap.
    EXPECT_EQ(v2.inputs, QStringLiteral("{70} ,4 ,3"));
    EXPECT_TRUE(v2.asys.isEmpty());
    EXPECT_EQ(rows[3].asys, QStringLiteral("1")); // AS2 is not in use
    EXPECT_EQ(rows[0].kat, QStringLiteral("MG"));
    EXPECT_EQ(rows[0].konc, QStringLiteral(" 1"));
    EXPECT_FALSE(rows[0].konc2);
    struct Colour {
        int nr;
        TKColor c;
    };
    // The colour follows the model's mode: machine for V1, container for V3 and aggregate for V30.
    // The last value is 0xEAEAEA, a light grey.
    for (const Colour& c : {Colour{1, 16777215}, {3, 16707628}, {30, 15395562}})
        EXPECT_EQ(rows[size_t(c.nr - 1)].modelColor, c.c) << c.nr;
    const TKSVListRow& v6 = rows[5];
    EXPECT_FALSE(v6.use);
    EXPECT_EQ(v6.name, QStringLiteral("Stara"));
    // V6 still has a model and a concentrator in the configuration, but for a slot not in use the
    // list shows nothing besides the name.
    EXPECT_TRUE(v6.model.isEmpty() && v6.inputs.isEmpty() && v6.konc.isEmpty());
    // The eight active ones are V1 to V5, V7, V30 and V509. V1, V2, V4 and V7 are machines, V30 is
    // an aggregate and V3 a container. The remaining two count in the total alone: V5 because its
    // model is not active, V509 because it names none.
    EXPECT_EQ(K_SVTotals(rows),
              QStringLiteral("Aktywnych nadzorców  8         w trybie maszyna  4         w "
                             "trybie agregat  1         w trybie kontener  1"));
}

// Compares the full list of lines for each supervisor, so a change in the order of the warnings
// fails as well as a changed text.
TEST_F(KRules, EveryWarningHasItsPrefixAndColour) {
    struct Case {
        const char* name;
        int nr;
        QStringList lines;
    };
    // Builds an expected line from the kind's own prefix, so the texts in the table stay free of
    // it and the kind is checked together with the wording.
    const auto L = [](TKWarnKind k, const char* t) {
        return K_WarnPrefix(k) + QString::fromUtf8(t);
    };
    using K = TKWarnKind;
    // For supervisor 2 each line goes back to a key of V2 or M10: ing=70 is a script input,
    // timemode=1 meets timett=0, and fton, ftof, ftb and sazc give the values 5, 6, 7 and 8. Both
    // breaks are switched on, but V2 sets ipt2=3, so a line appears for Pt1 alone. The container
    // V3 has input 128 like V4, yet it gets no always-on line. A number past the slots gives an
    // empty list.
    const Case cases[] = {
        {"no main input", 1, {L(K::B, "nie ustawiono wejścia głównego")}},
        {"every model rule and override",
         2,
         {L(K::U, "ustawiono wejście główne na wejście ustalane w skrypcie"),
          L(K::U, "Załączono obsługę operacji - opcja wymaga uwagi"),
          L(K::B, "Ustawiono tryb czasu na doliczanie czasu Tt ale czas Tt=0"),
          L(K::O, "Ustawiono przerwę technologiczną nr 1 ale nie ustawiono wejścia sterującego "
                  "Pt1"),
          L(K::B, "nie wybrano numeru statusu R dla postoju planowanego dla op. seryjnych"),
          L(K::B, "nie wybrano numeru statusu R dla  pracy dla op. seryjnych"),
          L(K::B, "włączono liczenie produktu tylko przez asystenta ale żadnego nie "
                  "przypisano"),
          L(K::U, "czas filtru ton z modelu nadpisany czasem z SV: 5 sec."),
          L(K::U, "czas filtru toff z modelu nadpisany czasem z SV: 6 sec."),
          L(K::U, "czas filtru blokady  nadpisany czasem z SV: 7 sec."),
          L(K::U, "ilość cykli AutoPraca nadpisana ilością z SV: 8")}},
        {"container", 3, {}},
        {"always on", 4, {L(K::U, "ustawiono wejście główne na 128 czyli \"zawsze załączone\"")}},
        {"inactive model", 5, {L(K::B, "Przypisany do nadzorcy model jest NIEAKTYWNY!")}},
        {"not in use", 6, {}},
        {"out of range", 900, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        for (const TKWarning& w : K_SVWarnings(c.nr))
            got << K_WarnPrefix(w.kind) + w.text;
        EXPECT_EQ(got, c.lines);
    }
    // The first value is 0x6F6F6F, a grey, and the second is 0xFF0000.
    EXPECT_EQ(K_WarnColor(K::U), 7303023u);
    EXPECT_EQ(K_WarnColor(K::O), 16711680u);
    EXPECT_EQ(K_WarnColor(K::B), 0x0000FFu);
}

// The demo plant as the constructor loads it: no supervisor in use shows an error line. Without
// the planned-stop reason of the presses the operator works, each of them shows the error of
// serial operations (presses 2 and 3 take their status from inputs).
TEST_F(KRules, TheDemoPlantsSupervisorsShowNoErrorLine) {
    QFile demo(QStringLiteral(VINTU_DEMO_CONFIG));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    TMesIni plant;
    plant.SetLines(TMesIni::SplitLines(TMesIni::DecodeText(demo.readAll())));
    // "V<n>: text" of every error line of the supervisors in use, and how many are in use.
    const auto Errors = [](int* inUse) {
        // Collects the error lines and counts the supervisors in use along the way. It reads the
        // loaded tables, so the plant has to be stored before it is called. The count is reset on
        // entry, which allows the second call to use the same variable.
        QStringList out;
        *inUse = 0;
        for (int nr = 1; nr <= kMaxSlots; ++nr) {
            if (!cfg_sv[size_t(nr)].use)
                continue;
            ++*inUse;
            for (const TKWarning& w : K_SVWarnings(nr))
                if (w.kind == TKWarnKind::B)
                    out << QStringLiteral("V%1: ").arg(nr) + w.text;
        }
        return out;
    };
    int inUse = 0;
    StorePlant(plant.Lines());
    EXPECT_EQ(Errors(&inUse), QStringList());
    // Checked after the error list and in a statement of its own, because Errors fills the count
    // while it runs. It also shows that the empty list does not come from a plant with no
    // supervisors.
    EXPECT_EQ(inUse, 42);

    // Makes sure the demo plant still has the reason that is about to be deleted. If it were gone
    // already, the second half would no longer test the effect of removing it.
    ASSERT_EQ(plant.ReadString(QStringLiteral("M1"), QStringLiteral("srpp"), QString()),
              QStringLiteral("7"));
    // Changes the copy read from the file and stores it whole again, so the demo file itself stays
    // as it is.
    plant.DeleteKey(QStringLiteral("M1"), QStringLiteral("srpp"));
    StorePlant(plant.Lines());
    QStringList presses;
    for (int nr : {1, 4, 5, 6, 7, 8, 9, 10})
        presses << QStringLiteral("V%1: nie wybrano numeru statusu R dla postoju planowanego dla "
                                  "op. seryjnych")
                       .arg(nr);
    EXPECT_EQ(Errors(&inUse), presses);
    EXPECT_EQ(inUse, 42);
}

// G1 has listax=4,2,4, so supervisor 4 is reported at positions 1 and 3. Positions count from 1
// and include the other members. G2 also lists 4 but is not in use and adds nothing.
TEST_F(KRules, AGroupListingASupervisorTwiceShowsItTwice) {
    const std::vector<TKSVGroupRow> g = K_SVGroups(4);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].pos, 1);
    EXPECT_EQ(g[1].pos, 3);
    EXPECT_EQ(g[1].name, QStringLiteral("Tłocznia"));
    EXPECT_TRUE(K_SVGroups(7).empty());
}

TEST_F(KRules, TakenInputsFollowTheConcentratorsTheStationReads) {
    // Turns the flags into a list of input numbers; the index in the vector is the input number
    // itself.
    const auto Taken = [](int gk) {
        QList<int> out;
        const std::vector<bool> t = K_TakenInputs(gk);
        for (int i = 0; i < int(t.size()); ++i)
            if (t[size_t(i)])
                out << i;
        return out;
    };
    // Input 5 is shared by V5 and V7 and appears once, while 112 and 128 come from V4. The input
    // 200 of V30 is not reported.
    EXPECT_EQ(Taken(1), (QList<int>{5, 112, 128}));
    EXPECT_EQ(Taken(2), (QList<int>{4, 70})); // V2's main input and AS1
    EXPECT_EQ(Taken(3), (QList<int>{3, 4}));  // V2's A and breaks on its second one
    // AS3 names concentrator 9 and input 4, but that number is past the concentrators handled, so
    // nothing is marked as taken.
    EXPECT_EQ(Taken(9), QList<int>{});
}

TEST_F(KRules, ThePrintoutListsModulesLogicalNumbersAndFunctions) {
    // The index is the concentrator's number, so nine flags cover 1 to 8 and index 0 stays unused.
    // Each chosen concentrator adds 64 rows.
    std::vector<bool> chosen(9, false);
    chosen[1] = true;
    const std::vector<TKGkinRow> one = K_GkinRows(chosen);
    ASSERT_EQ(one.size(), 64u);
    struct Case {
        int we, nrm, wem, wel;
        QString opis;
    };
    // Modules have 16 inputs: input 17 is module 2, input 1, and input 64 is module 4, input 16.
    // The first inputs also have a logical number, 112 for input 1 and 116 for input 5, while 0
    // means none. That is how V4's input A, set to 112, gets printed at physical input 1. Two
    // supervisors on one input share the cell, one per line.
    const Case cases[] = {
        {1, 1, 1, 112, QStringLiteral("Status A                sv:4  Zawsze  InL112")},
        {5, 1, 5, 116,
         QStringLiteral("Wejście główne      sv:5  Bez modelu\nWejście główne      sv:7  Druga")},
        {17, 2, 1, 0, QString()},
        {64, 4, 16, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.we);
        const TKGkinRow& r = one[size_t(c.we - 1)];
        EXPECT_EQ(r.nrk, 1);
        EXPECT_EQ(r.we, c.we);
        EXPECT_EQ(r.nrm, c.nrm);
        EXPECT_EQ(r.wem, c.wem);
        EXPECT_EQ(r.wel, c.wel);
        EXPECT_EQ(r.opis, c.opis);
    }
    chosen[2] = true;
    chosen[3] = true;
    const std::vector<TKGkinRow> three = K_GkinRows(chosen);
    ASSERT_EQ(three.size(), 192u);
    // Rows follow one another by concentrator, so the second one starts at index 64 and its input
    // 4 is three further on, which is where AS1 with ingk=2 and ing=4 belongs.
    EXPECT_EQ(three[64 + 3].opis, QStringLiteral("Asystent                as:1  Licznik"));
    EXPECT_EQ(K_InputFunctions(2, 70),
              QStringList{QStringLiteral("Wejście główne      sv:2  # Linia  InL70")});
}

// The full list keeps assistants that are not in use, with their name and blank columns. The
// picker leaves them out, so its second row is AS3 and its rows cannot be addressed by assistant
// number.
TEST_F(KRules, TheAssistantsListAndPickerAndTheirLabels) {
    const std::vector<TKASListRow> rows = K_ASList();
    ASSERT_EQ(rows.size(), 512u);
    EXPECT_EQ(rows[0].svName, QStringLiteral("Zawsze"));
    EXPECT_EQ(rows[0].sv, QStringLiteral("4"));
    EXPECT_EQ(rows[0].funkcja, QStringLiteral("Liczy kWh"));
    EXPECT_EQ(rows[0].wejscie, QStringLiteral("[2]  4"));
    EXPECT_FALSE(rows[1].use);
    EXPECT_EQ(rows[1].name, QStringLiteral("Wolny"));
    EXPECT_TRUE(rows[1].svName.isEmpty() && rows[1].wejscie.isEmpty());
    const std::vector<TKASPickRow> pick = K_ASPickRows();
    ASSERT_EQ(pick.size(), 2u);
    EXPECT_EQ(pick[1].nr, 3);
    EXPECT_EQ(pick[1].typ, QStringLiteral("Steruje statusem"));

    // Starts at -1, a value the label function does not give here, so the 0 expected for no
    // supervisor must really have been written. 513 is the first number past the slots and is
    // treated like no supervisor.
    int32_t in = -1;
    EXPECT_EQ(K_ASSVLabel(2, &in), QStringLiteral("sv:2    we: [2] 70"));
    EXPECT_EQ(in, 70);
    EXPECT_EQ(K_ASSVLabel(0, &in), QStringLiteral("---"));
    EXPECT_EQ(in, 0);
    EXPECT_EQ(K_ASSVLabel(513, &in), QStringLiteral("---"));

    // The supervisor is judged before the status: 0 gives the first message, V1 the second, and V2
    // the name of the status itself. A status number without a name gives an empty text.
    EXPECT_EQ(K_ASStatusLabel(0, 1), QStringLiteral("Nie wybrano nadzorcy"));
    EXPECT_EQ(K_ASStatusLabel(1, 1),
              QStringLiteral("Tylko dla sv z obsługą statusu rozszerzonego"));
    EXPECT_EQ(K_ASStatusLabel(2, 1), QStringLiteral("Nastawa"));
    EXPECT_EQ(K_SVList(MES_CFG_Set.masterini)[0].asys, QStringLiteral("1"));
    EXPECT_EQ(K_ASStatusLabel(2, 26), QString());
}

// The rule applies when the mode is 2 and kwinuse is set; then the supervisor's input has to be a
// script input. Input 0, which the label above gives for no supervisor, breaks it too. With
// another mode or without kwinuse the input does not matter.
TEST_F(KRules, TheKwhRuleAndTheCalculator) {
    struct Rule {
        const char* name;
        int32_t mode;
        bool kwinuse;
        int32_t in;
        bool broken;
    };
    const Rule rules[] = {
        {"script input", 2, true, 70, false},  {"physical input", 2, true, 10, true},
        {"virtual input", 2, true, 120, true}, {"no supervisor", 2, true, 0, true},
        {"not steering", 2, false, 10, false}, {"not kWh", 3, true, 10, false},
    };
    for (const Rule& r : rules)
        EXPECT_EQ(K_ASKwhRuleBroken(r.mode, r.kwinuse, r.in), r.broken) << r.name;
    struct Calc {
        int32_t pulses;
        bool div4;
        double factor;
        const char* text;
    };
    // The factor is one divided by the pulses, which div4 first divides by four: 800 becomes 200
    // and gives 0.005. The quarter is rounded to a whole number before the division. Zero pulses
    // give a factor of 0 instead of a division by zero.
    const Calc calcs[] = {
        {800, false, 1.0 / 800, "przelicznik:  0.0013 kWh/impuls"},
        {800, true, 1.0 / 200, "przelicznik:  0.005 kWh/impuls"},
        {10, true, 1.0 / 2, "przelicznik:  0.50 kWh/impuls"}, // 2.5 to the even 2
        {0, false, 0, "przelicznik:  0.00 kWh/impuls"},
    };
    for (const Calc& c : calcs) {
        EXPECT_DOUBLE_EQ(K_KwhFactor(c.pulses, c.div4), c.factor) << c.pulses;
        EXPECT_EQ(K_KwhFactorText(K_KwhFactor(c.pulses, c.div4)), QString::fromUtf8(c.text));
    }
    for (int m : {1, 4, 5})
        EXPECT_EQ(K_ASGroupOf(m), 0) << m;
    EXPECT_EQ(K_ASGroupOf(7), 4);
}

} // namespace
