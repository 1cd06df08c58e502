// Status classes, reason and defect look-ups, the Pareto of reasons, the date-time text and the
// MES phrase table.

#include "mes_fixture.h"
#include "mes_state.h"
#include "platform/clock.h"
#include "tanytool.h"
#include "tstatusclasstool.h"
#include "tsvcountersclass.h"
#include "tsvsr_paretoclass.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"

#include <gtest/gtest.h>

namespace {

// Machine 5 runs model 3 (extended reasons, status mode 2); machine 6 runs model 4 (status
// by input A, mode 3, no reasons). Reason catalogue: ids 12, 15, 16 and a second 12.
class StatusFixture : public ::testing::Test {
protected:
    // The tables filled here are process-wide and the tool objects read them on each call, so
    // TearDown has to reset them or the machines and reasons would leak into later tests.
    void SetUp() override {
        cfg_sv[5].model = 3;
        cfg_sv[6].model = 4;
        TCFGModel& m = cfg_model[3];
        m.status.tryb = 2;
        // The base is the status class a reason belongs to. Slots, ids and bases differ from one
        // another, as slot 1 with id 15 and base 5, so a look-up that mixes up two of these
        // numbers fails.
        const struct {
            int slot, id, base;
            const char* name;
        } rows[] = {{0, 12, 4, "Brak materiału"},
                    {1, 15, 5, "Awaria hydrauliki"},
                    {2, 16, 4, "Brak operatora"},
                    {3, 17, 6, "Rozruch"},
                    {4, 18, 0, "Brak zleceń"}};
        for (const auto& s : rows) {
            m.status.sr_id[size_t(s.slot)] = s.id;
            m.status.sr_base[size_t(s.slot)] = s.base;
            m.status.sr_name[size_t(s.slot)] = U(s.name);
        }
        cfg_model[4].status.tryb = 3;
        // Slot 1 of the mode 3 model gets a name and base 5 on purpose. GetSVBaseNr must still
        // answer 1 for it, which shows that this mode takes the number itself as the class and
        // ignores the base table.
        cfg_model[4].status.sr_name[1] = U("not used by mode 3");
        cfg_model[4].status.sr_base[1] = 5;

        // Two ids occur twice. Id 12 is in use at entries 2 and 9, so the lower entry must win. Id
        // 15 is switched off at entry 3 and in use at entry 7, so the search must pass over the
        // unused entry instead of stopping at it.
        Cfg_StatusR_def[2] = {true, 12, 4, U("Brak materiału"), U("Postój nieplanowany")};
        Cfg_StatusR_def[3] = {false, 15, 5, U("unused"), U("Awaria")};
        Cfg_StatusR_def[7] = {true, 15, 5, U("Awaria hydrauliki"), U("Awaria")};
        Cfg_StatusR_def[9] = {true, 12, 1, U("second twelve"), U("Konserwacja")};
        Cfg_KB_def[1] = {true, 30, U("Rysa")};
        Cfg_KB_def[4] = {true, 31, U("Wgniecenie")};
        Cfg_KB_def[5] = {false, 32, U("unused")};
    }
    void TearDown() override { MES_ResetGlobals(); }
};

} // namespace

TEST(StatusClasses, NamesPrefixesColours) {
    const TStatusClassTool t;
    struct Case {
        int nr;
        bool simple;
        const char* name;
        const char* prefix;
        TColor color;
        TColor bg;
    };
    // Classes 6 and 12 come with both values of simple, which changes their name but not their
    // prefix or colours. Class 13 has a name and no prefix. Numbers outside the classes, here 14,
    // -1 and 255, give empty texts and colour 0 instead of reading past a table.
    const Case cases[] = {
        {0, false, "Postój planowany", "PP", 0xC0C0C0, 0xD8D8D8},
        {1, false, "Konserwacja", "PM", 0x2575FF, 0x669FFF},
        {4, false, "Postój nieplanowany", "PN", 0x808000, 0xC4CEB3},
        {5, true, "Awaria", "AW", 0x0000FF, 0x8080FF},
        {6, false, "Efektywna praca", "Ep", 0x1DE6B5, 0x1DE6B5},
        {6, true, "PRACA", "Ep", 0x1DE6B5, 0x1DE6B5},
        {9, false, "Przerwa techn. 1", "Pt1", 0xCACAFF, 0xCACAFF},
        {11, false, "Przezbrajanie ponadnormatywne", "PZpn", 0xBF4D00, 0xFFB7FF},
        {12, true, "PRACA", "USpn", 0x9F009F, 0xFFB7FF},
        {12, false, "Ustawianie ponadnormatywne", "USpn", 0x9F009F, 0xFFB7FF},
        {13, false, "PRACA", "", 0x00B700, 0x00E100},
        {14, true, "", "", 0, 0},
        {-1, false, "", "", 0, 0},
        {255, true, "", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nr);
        EXPECT_EQ(t.GetName(c.nr, c.simple), U(c.name));
        EXPECT_EQ(t.GetPrefix(c.nr), U(c.prefix));
        EXPECT_EQ(t.getColor(c.nr), c.color);
        EXPECT_EQ(t.getBGColor(c.nr), c.bg);
    }
}

TEST(StatusClasses, NamesAndPrefixesFollowThePhraseTableWhenMade) {
    const TStatusClassTool before;
    const QString name = nlang.fraza(212);
    const QString code = nlang.fraza(225);
    // The old phrases go back before any check runs, so the phrase table holds the original texts
    // again by then. The object made in between can pass only on texts it took over when it was
    // constructed.
    nlang.SetFraza(nlang.IDF, 212, U("Changeover"));
    nlang.SetFraza(nlang.IDF, 225, U("CO"));
    const TStatusClassTool after;
    nlang.SetFraza(nlang.IDF, 212, name);
    nlang.SetFraza(nlang.IDF, 225, code);
    EXPECT_EQ(after.GetName(2, false), U("Changeover"));
    EXPECT_EQ(after.GetPrefix(2), U("CO"));
    EXPECT_EQ(after.GetPrefix(3), U("US"));
    EXPECT_EQ(after.GetPrefix(13), QString());
    EXPECT_EQ(before.GetName(2, false), U("Przezbrajanie")); // not refreshed afterwards
    EXPECT_EQ(before.GetPrefix(2), U("PZ"));
}

TEST_F(StatusFixture, ReasonLookupsOfAMachine) {
    const TStatusClassTool t;
    // SRUse goes from the machine to its model and on to the status mode: mode 2 of machine 5 uses
    // reasons, mode 3 of machine 6 does not. The numbers 0 and 513 name no machine and answer
    // false.
    EXPECT_TRUE(t.SRUse(5));
    EXPECT_FALSE(t.SRUse(6));
    EXPECT_FALSE(t.SRUse(0));
    EXPECT_FALSE(t.SRUse(513));
    for (int mode = 0; mode <= 11; ++mode)
        EXPECT_EQ(TStatusClassTool::ModeUsesSR(mode),
                  mode == 2 || mode == 6 || mode == 7 || mode == 8 || mode == 10)
            << mode;

    struct Case {
        const char* name;
        int nrsv, nr;
        int base;
        const char* srName;
        const char* fullName;
    };
    // In mode 2 the number is a reason slot: slot 1 has base 5, so the full name is the class
    // name, a separator and the reason name. An empty slot falls to base 0 and keeps the
    // separator, while a slot outside the table gives no text at all. In mode 3, and for machine
    // 0, the number is the class itself, so 2 stays 2.
    const Case cases[] = {
        {"reason slot 1", 5, 1, 5, "Awaria hydrauliki", "AWARIA : Awaria hydrauliki"},
        {"reason slot 3 is a working reason", 5, 3, 6, "Rozruch", "PRACA : Rozruch"},
        {"empty slot", 5, 7, 0, "", "POSTÓJ PLANOWANY : "},
        {"slot 25 is outside the table", 5, 25, 0, "", ""},
        {"negative slot", 5, -1, 0, "", ""},
        {"mode 3 passes the status through", 6, 1, 1, "not used by mode 3", "Konserwacja"},
        {"mode 3 with a working class", 6, 8, 8, "", "PRACA"},
        {"no machine", 0, 2, 2, "", "Przezbrajanie"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.GetSVBaseNr(c.nrsv, c.nr), c.base);
        EXPECT_EQ(t.GetSRnameFromCfg(c.nrsv, c.nr), U(c.srName));
        // This full name is built from the number passed in and reads no live status. The name
        // built from the machine's current status and reason comes from getFullName, tested next.
        EXPECT_EQ(t.GetNRFulName(c.nrsv, c.nr), U(c.fullName));
    }
}

TEST_F(StatusFixture, FullNameOfTheCurrentStatus) {
    const TStatusClassTool t;
    struct Case {
        const char* name;
        int nrsv;
        uint8_t status, reason;
        bool autoMark;
        const char* expected;
    };
    // The class name comes from NrStatus and the reason name from NrStatusR, and each is looked up
    // on its own. Reason 200 therefore leaves an empty text after the separator, and status 99
    // leaves an empty text before it while reason slot 0 is still named. In mode 3 the separator
    // is left out too.
    const Case cases[] = {
        {"failure with its reason", 5, 5, 1, false, "Awaria : Awaria hydrauliki"},
        {"automatic work", 5, 6, 3, true, "PRACA[A] : Rozruch"},
        {"reason slot from data out of range", 5, 4, 200, false, "Postój nieplanowany : "},
        {"status from data out of range", 5, 99, 0, false, " : Brak materiału"},
        {"no reasons in mode 3", 6, 2, 1, false, "Przezbrajanie"},
        {"no machine", 0, 2, 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Machine 0 stands for no machine, so its status and reason are not written to SVData. The
        // empty answer has to come from the machine number alone.
        if (c.nrsv > 0) {
            SVData[size_t(c.nrsv)].NrStatus = c.status;
            SVData[size_t(c.nrsv)].NrStatusR = c.reason;
        }
        EXPECT_EQ(t.getFullName(c.nrsv, c.autoMark), U(c.expected));
    }
    SVData[6] = {};
}

TEST_F(StatusFixture, CatalogueLookups) {
    const TStatusClassTool t;
    const TanyTool any;
    // The second argument picks which text of the found entry is returned: false gives the
    // reason's own name, true the name of its class.
    EXPECT_EQ(t.getSRnameById(12, false), U("Brak materiału")); // the lower of two twelves
    EXPECT_EQ(t.getSRnameById(12, true), U("Postój nieplanowany"));
    EXPECT_EQ(t.getSRBaseById(12), 4);
    EXPECT_EQ(t.getSRnameById(15, false), U("Awaria hydrauliki")); // entry 3 is not in use
    EXPECT_EQ(t.getSRBaseById(15), 5);
    EXPECT_EQ(t.getSRnameById(99, false), QString());
    // Base 0 is also the class of planned stops, so a base of 0 does not tell an unknown id from a
    // known one. The empty name does.
    EXPECT_EQ(t.getSRBaseById(99), 0);
    EXPECT_EQ(t.getSRnameById(0, true), QString());
    EXPECT_EQ(any.getKBNameById(31), U("Wgniecenie"));
    EXPECT_EQ(any.getKBNameById(32), QString());
    EXPECT_EQ(any.getKBNameById(0), QString());
}

// ---------------------------------------------------------------------------------------------
// Pareto

TEST_F(StatusFixture, ParetoModes) {
    // Slots 0..4: bases 4, 5, 4, 6, 0 with 30, 0, 90, 10, 500 s; slot 6 has time but no id.
    TSVCountersClass ct;
    ct.STData.sR_times[0] = 30;
    ct.STData.sR_times[1] = 0;
    ct.STData.sR_times[2] = 90;
    ct.STData.sR_times[3] = 10;
    ct.STData.sR_times[4] = 500;
    // Slot 6 has the longest time but no reason id, so it must not show up in any mode. If the id
    // were not checked, it would lead the list of mode 1 with 999 s.
    ct.STData.sR_times[6] = 999;
    struct Entry {
        int nr;
        int64_t time;
    };
    struct Case {
        const char* name;
        int mode;
        std::vector<Entry> entries;
    };
    // Mode 0 goes down by base, 6, 5, 4, 4, 0, and keeps slot order among equals, so slot 0 with
    // 30 s stands before slot 2 with 90 s. Modes 2 to 4 filter by base and then sort by time. Slot
    // 1 stays listed with 0 s, so a reason is not dropped for lack of time. No slot here has a
    // changeover or setup base, which is why mode 3 equals mode 2.
    const Case cases[] = {
        {"0 by base class, unsorted", 0, {{3, 10}, {1, 0}, {0, 30}, {2, 90}, {4, 500}}},
        {"1 every reason, longest first", 1, {{4, 500}, {2, 90}, {0, 30}, {3, 10}, {1, 0}}},
        {"2 unplanned stops and failures", 2, {{2, 90}, {0, 30}, {1, 0}}},
        {"3 with changeover and setup", 3, {{2, 90}, {0, 30}, {1, 0}}},
        {"4 planned stops and maintenance", 4, {{4, 500}}},
        {"another mode is empty", 5, {}},
        {"negative mode is empty", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSVSR_ParetoClass p;
        p.Sort(ct, 5, c.mode);
        // The used entries are counted over the whole table and then checked from index 0 on.
        // Together this proves that they fill the front without gaps and that nothing is left in
        // use behind them.
        size_t used = 0;
        for (const auto& e : p.pt)
            used += e.use ? 1 : 0;
        ASSERT_EQ(used, c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_TRUE(p.pt[i].use) << i;
            EXPECT_EQ(p.pt[i].nr, c.entries[i].nr) << i;
            EXPECT_EQ(p.pt[i].time, c.entries[i].time) << i;
        }
    }
}

TEST(Pareto, UnknownMachineGivesAnEmptyTable) {
    TSVCountersClass ct;
    // The slot has time, so the table can be empty only because machine 600 is unknown, not
    // because there was nothing to count.
    ct.STData.sR_times[0] = 100;
    TSVSR_ParetoClass p;
    p.Sort(ct, 600, 1);
    for (const auto& e : p.pt)
        EXPECT_FALSE(e.use);
}

// ---------------------------------------------------------------------------------------------
// Date-time text

TEST(AnyTool, ShortDateTimeText) {
    // DT compares its argument with the current time, so the clock is fixed at noon on 15 March to
    // make today, yesterday, tomorrow and the ages predictable.
    plat::TSimClock clock(plat::EncodeDateTime(2024, 3, 15, 12, 0, 0));
    plat::SetClock(&clock);
    const TanyTool any;
    struct Case {
        const char* name;
        TDateTime t;
        bool tsec;
        QString expected;
    };
    const TDateTime other = plat::EncodeDateTime(2024, 3, 1, 10, 0, 0);
    // The bracketed part is the age at noon: 08:30 today is 03:30:00 ago, and 23:00 yesterday is 1
    // + 12 = 13 hours ago. Days other than the three named ones use the general format of myTime.
    // A time of 0 gets no age even when one is asked for.
    const Case cases[] = {
        {"today", plat::EncodeDateTime(2024, 3, 15, 8, 30, 0), false, U("08:30:00")},
        {"today with seconds", plat::EncodeDateTime(2024, 3, 15, 8, 30, 0), true,
         U("08:30:00  [03:30:00]")},
        {"yesterday", plat::EncodeDateTime(2024, 3, 14, 23, 0, 0), false, U("wczoraj 23:00:00")},
        {"yesterday with seconds", plat::EncodeDateTime(2024, 3, 14, 23, 0, 0), true,
         U("wczoraj 23:00:00  [13:00:00]")},
        {"tomorrow", plat::EncodeDateTime(2024, 3, 16, 6, 0, 0), false, U("jutro 06:00:00")},
        {"another day", other, false, myTime.AsStr(other, 1)},
        {"no time has no age", 0, true, myTime.AsStr(0, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(any.DT(c.tsec, c.t), c.expected) << c.name;
    // The clock is a local object and SetClock keeps a pointer to it, so it is detached before the
    // test returns. The checks above are EXPECT and not ASSERT, so a failing row still reaches
    // this line.
    plat::SetClock(nullptr);
}

// ---------------------------------------------------------------------------------------------
// MES phrase table

TEST(MesPhrases, SampleOfTheTable) {
    struct Case {
        int nr;
        const char* text;
    };
    // Several empty rows sit right beside filled ones, such as 209 and 210 or 947 and 948, so a
    // table shifted by one number is noticed. Trailing spaces belong to the phrases, because
    // callers append to them. Placeholders such as &&1 come back unreplaced from slang.
    const Case cases[] = {
        {200, "Status"},
        {206, ""},
        {209, ""},
        {210, "Postój planowany"},
        {236, "PRACA"},
        {237, "awarii"},
        {263, "czas postojów planowanych "},
        {341, ""},
        {342, "Czy chcesz przejąć maszynę &&1<br> celem naprawy lub obsługi technicznej ?"},
        {355, "Zmienić status maszyn z grupy "},
        {477, "Przezbrajanie jest stratą powyżej czasu TPZ"},
        {498, "Lista zleceń dla "},
        {550, "Słowa kluczowe dla indexu <br>Zaznacz jeśli chcesz dodać, odznacz jeśli chcesz "
              "usunąć"},
        {584, ""},
        {609, "Opakowań zbiorczych = ilość zamówiona  / ilość w opakowaniu [ &&1 ] = "},
        {612, "Do zrobienia = Ilość zamówiona - ilość wykonana [ &&1 ]= "},
        {831, "Podstawa dla odchyłki  (sec)"},
        {861, "Tylko maszyny o takim samym modelu<br>jak model pierwszej maszyny w grupie<br>są "
              "uwzględnione w zestawieniu"},
        {862, "typ: zestawienie dla produktu"},
        {863, ""},
        {870, ""},
        {947, ""},
        {948, "Potrzebne wsparcie"},
        {959, ""},
        {975, "Awarie i postoje nieplanowane, od najstarszych "},
        {979, "Pracujące z ilością zamówioną, od max % "},
        {980, ""},
        {199, "aaaa"}, // the framework's own block is left alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(slang(c.nr), U(c.text)) << c.nr;
    EXPECT_EQ(nlang.nr_ver, 14);
}

TEST(MesPhrases, ParametersAndMarkers) {
    // The parameters take the place of the placeholders only. The brackets and spaces around them
    // are part of the phrase and stay as they are.
    EXPECT_EQ(nlang.fraza2Param(600, U("1000"), U("4")),
              U("Cykli = Ilość zamówiona [ 1000 ] / krotność [ 4 ] = "));
    EXPECT_EQ(nlang.frazaParam(340, U("M12")), U("Czy chcesz przejąć maszynę M12 jako operator ?"));
    // A marker ^L with a number replaces the whole text by that phrase, so the words before the
    // marker do not appear in the result. Spaces around the number are accepted, and an empty
    // phrase such as 870 gives an empty text, with no fallback to the marker itself.
    EXPECT_EQ(slangf(U("Logistyka^L526")), U("logistyka"));
    EXPECT_EQ(slangf(U("^L 870")), QString());
    EXPECT_EQ(slangf(U("^L 250 ")), U("OEE"));
}

TEST(MesPhrases, HelpTexts) {
    // Numbers without a help text give an empty string, both below the first text and above the
    // last one tested here.
    EXPECT_EQ(nlang.text(0), QString());
    EXPECT_EQ(nlang.text(10), QString());
    EXPECT_EQ(nlang.text(101), QString());
    const QString t1 = nlang.text(1);
    EXPECT_TRUE(t1.startsWith(U("1<ind=\"20\">PP<ind=\"50\">Postój planowany – maszyna nie")));
    EXPECT_TRUE(t1.contains(U("7<ind=\"20\">  <ind=\"50\">Praca – a w zasadzie gotowość do "
                              "pracy<br> <br><br> Czas statusu PRACA dzielony jest automatycznie "
                              "na następujące części:<br><br>8<ind=\"20\">Ep")));
    EXPECT_TRUE(t1.endsWith(U("12<ind=\"20\">Pt2<ind=\"50\">Przerwa technologiczna Pt2 – stan "
                              "wyzwalany wejściem <br>")));
    // The count guards the middle of the text, which the start and end checks do not see: a lost
    // or doubled row changes the number of second columns from 12.
    EXPECT_EQ(t1.count(U("<ind=\"50\">")), 12);
    const QString t9 = nlang.text(9);
    EXPECT_TRUE(t9.startsWith(U("Braki<br>DPM<ind=\"90\">")));
    // The DPT row stands twice in this text, and removing one as a duplicate breaks the check.
    EXPECT_EQ(t9.count(U("DPT<ind=\"90\">Ilość braków na tysiąc<br>")), 2);
    EXPECT_TRUE(t9.endsWith(U("kWh/PT<ind=\"90\">ilość kWh na wykonanie 1000 szt.<br>")));
    EXPECT_TRUE(nlang.text(5).contains(
        U("6)<ind=\"20\">zmiana robocza - 3<br><br>7)<ind=\"20\">Przełącznik zakresu dla ekranów "
          "synoptycznych<br>tryb AUTO :<br>")));
    EXPECT_TRUE(nlang.text(3).startsWith(U("Ikony informacyjne nadzorcy<br><br>1)<ind=\"20\">")));
    EXPECT_TRUE(
        nlang.text(2).startsWith(U("1)<ind=\"20\">Maszyna nie pracuje - postój planowany  <br>")));
}
