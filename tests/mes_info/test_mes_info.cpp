// Display texts of the configuration: name tables, andon texts, event-log texts, task
// parameters and side-grid rows, with the built-in Polish phrases.

#include "mes_state.h"
#include "test_common.h"
#include "test_print.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_SVARRAY.h"
#include "uMES_info.h"

#include <gtest/gtest.h>

namespace {

// Machine 7 runs model 5 (empty first user-call name, second one named); machine 8 has no
// model.
constexpr int kSV = 7;
constexpr int kModel = 5;

// Base fixture for the tests here. Machine 7 and model 5 live in global tables, so the state is
// reset both before and after a test, and whatever one test writes does not reach the next. The
// first user-call name is left unset on purpose: the "U1" cases depend on it.
class ConfigInfo : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to come first, because the entries below are written into the same global
        // tables.
        Reset();
        cfg_sv[kSV].use = true;
        cfg_sv[kSV].model = kModel;
        cfg_model[kModel].use = true;
        cfg_model[kModel].nazwa = U("Prasa");
        cfg_model[kModel].andon.u2_name = U("Wózek");
    }
    void TearDown() override { Reset(); }
    static void Reset() { MES_ResetGlobals(); }
    // Returns a reference into the global model table, so a test that writes through it changes
    // what the formatters read when they follow machine 7 to its model.
    TCFGModel& M() { return cfg_model[kModel]; }
};

// ---------------------------------------------------------------------------------------------
// Event log

struct EventCase {
    const char* name;
    int mode;
    // Status number, used by mode 1: 5 reads as "Awaria", 4 as "Postój nieplanowany".
    int new_s;
    // Meaning depends on the mode. In mode 1, p1 is a duration in seconds and p2 = 1 adds "[A]";
    // in modes 20 to 22, p1 is the duration; in mode 30, p1 is the andon state and p2 the seconds;
    // in mode 61 the text shows them as "p1 + p2".
    int32_t p1, p2;
    // For the change events 42 to 45, v1 is the new value and v2 the old one, while the text puts
    // the old one first: 12500 and 1000 read "z 1 000 na 12 500".
    float v1, v2;
    const char* text;
};

// Durations are split into days, hours, minutes and seconds, with the day part shown when there is
// one: 3725 = 3600 + 2*60 + 5 gives 01:02:05, and 90061 = 86400 + 3661 gives 1D 01:01:01. A zero
// duration in mode 1 drops the bracket altogether. The entries from code_2 on are numbers without
// a phrase; they carry non-zero parameters to show that the result stays empty even then.
const EventCase kEvents[] = {
    {"comment", 0, 0, 0, 0, 0, 0, "Komentarz użytkownika"},
    {"status_plain", 1, 5, 0, 0, 0, 0, "Zmiana statusu Awaria"},
    {"status_duration", 1, 5, 3725, 0, 0, 0, "Zmiana statusu Awaria  [01:02:05]"},
    {"status_auto_days", 1, 4, 90061, 1, 0, 0,
     "Zmiana statusu Postój nieplanowany [A]  [1D 01:01:01]"},
    {"operator_in_10", 10, 0, 0, 0, 0, 0, "Operator przejmuje maszynę"},
    {"operator_in_11", 11, 0, 0, 0, 0, 0, "Operator przejmuje maszynę"},
    {"repair_start", 12, 0, 0, 0, 0, 0, "Pracownik UR zaczyna naprawę"},
    {"setter_in", 13, 0, 0, 0, 0, 0, "Ustawiacz przejmuje maszynę"},
    {"operator_out", 14, 0, 0, 0, 0, 0, "Operator zdaje maszynę"},
    {"operator_in_15", 15, 0, 0, 0, 0, 0, "Operator przejmuje maszynę"},
    {"repair_end", 16, 0, 0, 0, 0, 0, "Pracownik UR kończy naprawę"},
    {"setter_out", 17, 0, 0, 0, 0, 0, "Ustawiacz zdaje maszynę"},
    {"resume", 20, 0, 65, 0, 0, 0, "Wznowienie pracy po 00:01:05 przerwy"},
    {"failure_lasts", 21, 0, 120, 0, 0, 0, "Status Awaria trwa już 00:02:00"},
    {"stop_lasts", 22, 0, 3600, 0, 0, 0, "Status Postój nieplanowany trwa już 01:00:00"},
    {"andon_cancel", 30, 0, 2, 60, 0, 0, "ANDON Odwołanie pomocy technicznej po 00:01:00"},
    {"andon_call_help", 31, 0, 0, 0, 0, 0, "ANDON Wezwanie pomocy"},
    {"andon_call_logistic", 33, 0, 0, 0, 0, 0, "ANDON Wezwanie pomocy logistycznej"},
    {"andon_call_u1_unnamed", 34, 0, 0, 0, 0, 0, "ANDON Wezwanie pomocy U1"},
    {"andon_call_u2_named", 35, 0, 0, 0, 0, 0, "ANDON Wezwanie Wózek"},
    {"task_new", 40, 0, 0, 0, 0, 0, "Nowe zlecenie "},
    {"task_end", 41, 0, 0, 0, 0, 0, "Koniec zlecenia "},
    {"target", 42, 0, 0, 0, 12500, 1000, "Zmiana ilości zmówionej  z 1 000 na 12 500"},
    {"cycle_time", 43, 0, 0, 0, 2.25f, 1.5f, "Zmiana czasu cyklu z 1.50 s na 2.25 s"},
    {"multiplicity", 44, 0, 0, 0, 2.5f, 2, "Zmiana krotności z 2 na 2.5"},
    {"weight", 45, 0, 0, 0, 12.5f, 10, "Zmiana gramatury z 10.00g na 12.50g"},
    {"target_reached", 47, 0, 0, 0, 0, 0, "Osiągnięto ilość zmówioną"},
    {"target_95", 48, 0, 0, 0, 0, 0, "Osiągnięto 95% ilości zamówionej"},
    {"ready", 49, 0, 0, 0, 0, 0, "Formalne potwierdzenie gotowości do realizacji zlecenia"},
    {"checkpoint", 50, 0, 0, 0, 0, 0, "Punkt kontrolny zlecenia"},
    {"checkpoint_shift", 51, 0, 0, 0, 0, 0, "Punkt kontrolny zlecenia koniec zmiany"},
    {"suspend", 52, 0, 0, 0, 0, 0, "Zawieszenie zlecenia"},
    {"unsuspend", 53, 0, 0, 0, 0, 0, "Odwieszenie zlecenia"},
    {"tool_change", 54, 0, 0, 0, 0, 0, "Zmiana narzędzia"},
    {"tool_remove", 55, 0, 0, 0, 0, 0, "Deinstalacja narzędzia"},
    {"counter_reset", 59, 0, 0, 0, 0, 0, "Kasowanie liczników (quasi-zlecenie)"},
    {"market_alarm", 60, 0, 0, 0, 0, 0, "Market Osiągnięto ilość alarmową"},
    {"market_refill", 61, 0, 3, 40, 0, 0, "Market Uzupełnienie komponentu 3 + 40"},
    {"consumable", 62, 0, 0, 0, 0, 0, "Utylizacja narzędzia eksploatacyjnego"},
    {"defects", 70, 0, 0, 5, 0, 0, "Dodano braki 5"},
    {"defects_fix", 71, 0, 0, -2, 0, 0, "Dodano braki (korekta) -2"},
    {"product_add", 75, 0, 0, 0, 1234.5f, 0, "Ręczne dodanie produktu 1 234.5"},
    {"product_fix", 76, 0, 0, 0, -12, 0, "Ręczna korekta produktu -12"},
    {"code_2", 2, 0, 1, 1, 1, 1, ""},
    {"code_9", 9, 0, 1, 1, 1, 1, ""},
    {"code_18", 18, 0, 1, 1, 1, 1, ""},
    {"code_29", 29, 0, 1, 1, 1, 1, ""},
    {"code_36", 36, 0, 1, 1, 1, 1, ""},
    {"code_46", 46, 0, 1, 1, 1, 1, ""},
    {"code_58", 58, 0, 1, 1, 1, 1, ""},
    {"code_63", 63, 0, 1, 1, 1, 1, ""},
    {"code_74", 74, 0, 1, 1, 1, 1, ""},
    {"code_negative", -1, 0, 1, 1, 1, 1, ""},
    {"code_77", 77, 0, 1, 1, 1, 1, ""},
};

class EventText : public ConfigInfo, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventText, Text) {
    const EventCase& c = GetParam();
    // The final argument selects the separator: false keeps the text on one line with a space,
    // true puts a carriage return there.
    EXPECT_EQ(TMES_Config_Info::GetModeName(c.mode, kSV, 0, c.new_s, c.p1, c.p2, c.v1, c.v2, false),
              U(c.text));
}

// The generator turns the name field into the test name, so names in the table must be unique and
// limited to letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Codes, EventText, ::testing::ValuesIn(kEvents),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ConfigInfo, LineBreakChangesOnlyTheSeparator) {
    EXPECT_EQ(TMES_Config_Info::GetModeName(1, kSV, 0, 5, 0, 0, 0, 0, true),
              U("Zmiana statusu\rAwaria"));
    // The one-line form has two spaces before "z". Only the first is the separator, so the second
    // survives after the carriage return.
    EXPECT_EQ(TMES_Config_Info::GetModeName(42, kSV, 0, 0, 0, 0, 20, 10, true),
              U("Zmiana ilości zmówionej\r z 10 na 20"));
    // Runs the whole event table again in line-break mode. Turning the carriage returns back into
    // spaces must give the one-line text exactly, which also covers the codes with no text and
    // those with no separator.
    for (const EventCase& c : kEvents) {
        QString broken =
            TMES_Config_Info::GetModeName(c.mode, kSV, 0, c.new_s, c.p1, c.p2, c.v1, c.v2, true);
        // QString::replace edits the string in place and returns it, which is why broken is not
        // const.
        EXPECT_EQ(broken.replace(QLatin1Char('\r'), QLatin1Char(' ')), U(c.text)) << c.name;
    }
}

// A machine number outside the tables must not stop the text from being built: 9999 has no model
// to supply a call name, so the generic "U1" is used. An unknown status such as 99 leaves just the
// prefix, with its trailing space.
TEST_F(ConfigInfo, EventOnMachineOutsideTheTables) {
    EXPECT_EQ(TMES_Config_Info::GetModeName(34, 9999, 0, 0, 0, 0, 0, 0, false),
              U("ANDON Wezwanie pomocy U1"));
    EXPECT_EQ(TMES_Config_Info::GetModeName(1, -4, 0, 99, 0, 0, 0, 0, false), U("Zmiana statusu "));
}

// ---------------------------------------------------------------------------------------------
// Name tables

struct NameCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and carry
    // their arguments inside. They run when the test calls them, not when the table is built, and
    // therefore see the globals set by the fixture and the test body. The int parameter is
    // ignored.
    QString (*get)(int);
    const char* text;
};

// Next to ordinary entries, the table holds the first index past the end of several lists (6 for
// ranges, 5 for modes, 3 for categories, 9 for assistants, 5 for windows), where an empty string
// is expected instead of a read outside the list.
const NameCase kNames[] = {
    {"range_0", [](int) { return MES_info.RangeName(0); }, "b. miesiąc"},
    {"range_2", [](int) { return MES_info.RangeName(2); }, "b. zlecenie"},
    {"range_5", [](int) { return MES_info.RangeName(5); }, "zmiana - 3"},
    {"range_6", [](int) { return MES_info.RangeName(6); }, ""},
    {"mode_0", [](int) { return MES_info.model_mode_name(0, false); }, "Maszyna"},
    {"mode_2", [](int) { return MES_info.model_mode_name(2, false); },
     "Kontener dla asystenta zdarzeń On/Off"},
    {"mode_4_numbered", [](int) { return MES_info.model_mode_name(4, true); }, "[ 4 ] Wyspa andon"},
    {"mode_5", [](int) { return MES_info.model_mode_name(5, false); }, ""},
    {"category_0", [](int) { return MES_info.sv_kategoria(0); }, "Maszyna główna"},
    {"category_2", [](int) { return MES_info.sv_kategoria(2); }, "urządzenie pomocnicze"},
    {"category_3", [](int) { return MES_info.sv_kategoria(3); }, ""},
    {"category_html_1", [](int) { return MES_info.sv_kategoria_html(1); }, "M. pomocnicza"},
    {"category_html_2", [](int) { return MES_info.sv_kategoria_html(2); }, "U pomocnicze"},
    {"assistant_0", [](int) { return MES_info.asystent_typ(0); }, "Liczy braki"},
    {"assistant_8", [](int) { return MES_info.asystent_typ(8); }, "Steruje statusem"},
    {"assistant_9", [](int) { return MES_info.asystent_typ(9); }, ""},
    {"assistant_of_3", [](int) { return MES_info.asystent_typ_as(3); }, "Dodaje zdarzenia On/Off"},
    {"assistant_of_513", [](int) { return MES_info.asystent_typ_as(513); }, ""},
    {"window_0", [](int) { return MES_info.preformance_name(0); }, "2 min."},
    {"window_4", [](int) { return MES_info.preformance_name(4); }, "w/g czasu cyklu"},
    {"window_5", [](int) { return MES_info.preformance_name(5); }, ""},
    {"window_of_machine", [](int) { return MES_info.performance_name_sv(kSV); }, "12 min."},
    {"window_of_bad_machine", [](int) { return MES_info.performance_name_sv(600); }, ""},
};

class NameTable : public ConfigInfo, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameTable, Text) {
    // "assistant_of_3" takes the type from this record, so mode 6 must be set before the getter
    // runs. "window_of_machine" likewise goes from machine 7 to its model and reads the value 2
    // set on the next line, giving "12 min.".
    cfg_as[3].mode = 6;
    M().Time_mp.podstawa_wydajnosci = 2;
    EXPECT_EQ(GetParam().get(0), U(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Tables, NameTable, ::testing::ValuesIn(kNames),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The summary joins data from two records: the model name and mode come from model 5, the input
// numbers from machine 7. The inversion flag adds "zanegowane" after the input number. An
// out-of-range machine yields an empty string, not a block with blank rows.
TEST_F(ConfigInfo, MiniconfigInfo) {
    M().tryb = 1;
    cfg_sv[kSV].we.koncentrator = 2;
    cfg_sv[kSV].we.weG = 14;
    cfg_sv[kSV].we.not_weG = true;
    EXPECT_EQ(MES_info.MiniconfigInfo(kSV),
              U("SV: 7<br>model<ind=\"100\">Prasa<br>tryb<ind=\"100\">[ 1 ] Agregat<br>"
                "KIn nr<ind=\"100\">2<br>We główne<ind=\"100\">14 zanegowane<br>"));
    EXPECT_EQ(MES_info.MiniconfigInfo(513), QString());
}

// ---------------------------------------------------------------------------------------------
// Andon

struct AndonCase {
    const char* name;
    int state;
    // Selects the wording: 0 puts "Wezwanie" before the name, 1 puts "Odwołanie", and 2 gives the
    // bare name.
    uint8_t style;
    const char* text;
};

// An unknown state has no name, so style 2 gives an empty string, but style 0 still returns its
// prefix with the trailing space.
const AndonCase kAndon[] = {
    {"inactive_name", 0, 2, "nieaktywne"},
    {"help_call", 1, 0, "Wezwanie pomocy"},
    {"technical_cancel", 2, 1, "Odwołanie pomocy technicznej"},
    {"logistic_name", 3, 2, "pomocy logistycznej"},
    {"u1_unnamed", 4, 0, "Wezwanie pomocy U1"},
    {"u2_named", 5, 1, "Odwołanie Wózek"},
    {"unknown_state", 6, 2, ""},
    {"unknown_state_call", 6, 0, "Wezwanie "},
};

class AndonText : public ConfigInfo, public ::testing::WithParamInterface<AndonCase> {};

// Three entry points must agree on the same text. The first two take state and machine in opposite
// order, and as both are integers a swapped call would still compile. The third has no state
// argument and reads it from the machine's runtime data, so that has to be written before the
// call.
TEST_P(AndonText, Text) {
    const AndonCase& c = GetParam();
    EXPECT_EQ(MES_info.Andon_namev(c.state, kSV, c.style), U(c.text));
    EXPECT_EQ(MES_info.Andon_name_state(kSV, c.state, c.style), U(c.text));
    SVData[kSV].Andon_status = uint8_t(c.state);
    EXPECT_EQ(MES_info.Andon_name_sv(kSV, c.style), U(c.text));
}

INSTANTIATE_TEST_SUITE_P(States, AndonText, ::testing::ValuesIn(kAndon),
                         [](const auto& tc) { return std::string(tc.param.name); });

// CreateMesInfoAfterHBXInit installs the callback through which the runtime side asks for an andon
// name. The callback is static and outlives the test, so the earlier one is saved and put back.
// The checks are EXPECT rather than ASSERT, which lets a failed one still reach the restore.
TEST_F(ConfigInfo, AndonHookOfTheRuntimeModel) {
    const auto saved = TSVARRAYProvider::AndonName;
    CreateMesInfoAfterHBXInit();
    SVData[kSV].Andon_status = 5;
    // Set after the callback was installed: the name has to be looked up at call time, not
    // captured at installation.
    M().andon.u2_name = U("Dźwig");
    EXPECT_EQ(TSVARRAYProvider::AndonName(kSV), U("Dźwig"));
    EXPECT_EQ(TSVARRAYProvider::AndonName(600), QString());
    TSVARRAYProvider::AndonName = saved;
    EXPECT_EQ(MES_info.Andon_name_sv(-1, 0), QString());
}

// ---------------------------------------------------------------------------------------------
// Task parameters

TEST_F(ConfigInfo, TaskParNames) {
    // A placeholder is replaced only as a whole word. In "X$kr1 $occ2 a$tool" a letter before or a
    // digit after blocks the match, whereas markup, colons, bars and equals signs count as
    // boundaries. Longer keys must win over shorter ones: "$ToolN" may not be read as "$tool"
    // followed by "N". "$TXEID" has no phrase and comes back unchanged.
    const struct {
        const char* name;
        const char* in;
        const char* out;
    } cases[] = {
        {"tool_family", "$TOOLID|$ToolN|$tool", "narzędzie ID|narzędzie opis|narzędzie kod"},
        {"txeid_stays", "$TXEID $txen", "$TXEID Grupa narzędzi Ex"},
        {"opt_keys", "$opt_p $opt_u $opt_kxr",
         "opt. czas przezbrajania opt. czas ustawiania opt. krotność"},
        {"market", "$marketid=$marketname", "Market ID=Market"},
        {"resume", "$resumeno $ressumedt", "Ilość wznowień Ostatnie wznowienie"},
        {"plain", "no placeholders", "no placeholders"},
        {"inside a word", "X$kr1 $occ2 a$tool", "X$kr1 $occ2 a$tool"},
        {"beside markup", "<b>$kr</b>:$occ", "<b>krotność</b>:czas cyklu"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MES_info.TaskParNames(U(c.in)), U(c.out)) << c.name;
}

// Tool names are free text and may look like placeholders. Here the tool code is "$kr", which must
// be shown literally while the real multiplicity row still gets its phrase. Running the
// replacement over the finished text would turn the value into "krotność" too, so it may only
// touch row names.
TEST_F(ConfigInfo, TaskParamsNameOnlyTheNamesNeverAValue) {
    M().task.tool = true;
    TMesTaskRec t;
    t.tool_name = U("$kr");
    t.tool_name_r = U("X$kr1");
    const QString T = QStringLiteral("<ind=\"130\">");
    const QString s = MES_info.TaskParams(t, kSV, false);
    EXPECT_TRUE(s.contains(U("narzędzie kod") + T + U("$kr<br>"))) << s.toStdString();
    EXPECT_TRUE(s.contains(U("narzędzie opis") + T + U("X$kr1<br>"))) << s.toStdString();
    EXPECT_TRUE(s.contains(U("<br>krotność") + T)) << "the name still gets its phrase";
}

// Turns on the optional rows through the model and machine switches and fills the record to match,
// then compares the complete text, so both the row order and the exact spacing are fixed.
TEST_F(ConfigInfo, TaskParamsOfAFullModel) {
    cfg_sv[kSV].FC.use_task_target = true;
    TCFGModel& m = M();
    m.task.tool = true;
    m.cykl.operacja_mode = 2;
    m.cykl.krotnosc_mode = 2;
    m.Time_mp.time_mode = 2;
    m.task.p_optkrotnosc = true;
    m.task.p_pakiet = true;
    m.task.p_gramatura = true;
    m.oee.modep = 3;
    m.oee.modeu = 3;
    m.task.p_nr_detalu = true;
    m.task.p_nr_detalu_name = U("Detal");
    m.market.mode = 2;
    TMesTaskRec t;
    t.id = 42;
    t.product_id = 9;
    t.target = 1200;
    t.target_start = 1000;
    // Contains angle brackets so that the expected text can show the value being escaped to
    // "T&lt;1&gt;"; the output is markup, and a raw "<1>" would be taken for a tag.
    t.tool_name = U("T<1>");
    t.tool_name_r = U("Matryca");
    t.tool_id = 17;
    t.operacje = 3;
    t.krotnosc = 4;
    t.krotnosc_start = 2;
    t.occ = 12.5f;
    t.opt_kr = 6;
    t.pakiet = 50;
    t.gramatura = 3.25f;
    t.opt_p = 30;
    t.opt_u = 10;
    t.detal_nr = U("D-1");
    t.toolex_lista = 4;
    t.toolex_lista_name = U("Grupa A");
    t.market_lista = 2;
    t.market_lista_name = U("M2");
    t.resume_no = 1;
    // Day count from 1899-12-30 with the time of day as the fraction, so .5 is noon.
    t.resume_dt = 45000.5; // 2023-03-15 12:00:00
    const QString T = QStringLiteral("<ind=\"130\">");
    // The spacing is part of the contract: the target reads "[start 1 000]", the multiplicity
    // "[start 2 ]" with a space before the bracket. The resume date comes last and has no closing
    // break, unlike the rows before it.
    const QString expected =
        U("ID") + T + U("42<br>ProductID:") + T + U("9<br>ilość zamówiona") + T +
        U("1 200  [start 1 000]<br>narzędzie kod") + T + U("T&lt;1&gt;<br>narzędzie opis") + T +
        U("Matryca<br>narzędzie ID") + T + U("17<br>operacje") + T + U("3<br>krotność") + T +
        U("4  [start 2 ]<br>czas cyklu") + T + U("12.5 sec<br>opt. krotność") + T +
        U("6<br>w opakowaniu") + T + U("50<br>gramatura") + T +
        U("3.25g<br>opt. czas przezbrajania") + T + U("30 min<br>opt. czas ustawiania") + T +
        U("10 min<br>Detal") + T + U("D-1<br>$TXEID") + T + U("4<br>Grupa narzędzi Ex") + T +
        U("Grupa A<br>Market ID") + T + U("2<br>Market") + T + U("M2<br>Ilość wznowień") + T +
        U("1<br>Ostatnie wznowienie") + T + U("2023-03-15 12:00:00");
    EXPECT_EQ(MES_info.TaskParams(t, kSV, false), expected);
}

TEST_F(ConfigInfo, TaskParamsIndentAndCells) {
    TMesTaskRec t;
    t.id = 5;
    const QString narrow = U("ID<ind=\"130\">5<br>krotność<ind=\"130\">1 [cfg]<br>"
                             "czas cyklu<ind=\"130\">signal  [cfg]<br>");
    const QString wide = U("ID<ind=\"250\">5<br>krotność<ind=\"250\">1 [cfg]<br>"
                           "czas cyklu<ind=\"250\">signal  [cfg]<br>");
    const QString cells = U("ID</td><td>5<br>krotność</td><td>1 [cfg]<br>"
                            "czas cyklu</td><td>signal  [cfg]<br>");
    EXPECT_EQ(MES_info.TaskParams(t, kSV, false), narrow);
    // big_ind is a flag on the shared object that widens the indent from 130 to 250 for the next
    // TaskParams call, which clears it. The two calls that follow differ only in that flag.
    MES_info.big_ind = true;
    EXPECT_EQ(MES_info.TaskParams(t, kSV, false), wide);
    EXPECT_EQ(MES_info.TaskParams(t, kSV, false), narrow) << "the wide indent is one-shot";
    // In cell mode the indent is not used at all, yet the flag must still be consumed; otherwise
    // the next unrelated call would come out wide.
    MES_info.big_ind = true;
    EXPECT_EQ(MES_info.TaskParams(t, kSV, true), cells) << "table cells win";
    EXPECT_FALSE(MES_info.big_ind);
}

// With task_use_mode at 1 the product and target rows are left out, although the record has both
// and the target switch is on. The multiplicity and cycle time come from the model, 2 and 1.5.
TEST_F(ConfigInfo, TaskParamsOfAPseudoTask) {
    cfg_sv[kSV].FC.task_use_mode = 1;
    cfg_sv[kSV].FC.use_task_target = true;
    M().cykl.krotnosc_mode = 1;
    M().cykl.krotnosc_kx = 2;
    M().Time_mp.time_mode = 1;
    M().Time_mp.time_tt = 1.5f;
    TMesTaskRec t;
    t.product_id = 3;
    t.target = 100;
    EXPECT_EQ(MES_info.TaskParams(t, kSV, false),
              U("ID<ind=\"130\">0<br>krotność<ind=\"130\">2 [cfg]<br>"
                "czas cyklu<ind=\"130\">1.5 sec  [cfg]<br>"));
    EXPECT_EQ(MES_info.TaskParams(t, 9999, false), QString());
    // Machine 0 was not configured by this test: the product row is back, the target row stays
    // out, and the multiplicity and cycle time fall back to 1 and "signal".
    EXPECT_EQ(MES_info.TaskParams(t, 0, false),
              U("ID<ind=\"130\">0<br>ProductID:<ind=\"130\">3<br>krotność<ind=\"130\">1 [cfg]<br>"
                "czas cyklu<ind=\"130\">signal  [cfg]<br>"));
}

TEST_F(ConfigInfo, MultiplicityAndCycleTexts) {
    const struct {
        const char* name;
        int kr_mode, time_mode;
        float kr, kr_start, occ, occ_start;
        const char* kr_info;
        const char* occ_info;
        // Joined with a bar. Unlike kr_info and occ_info, TaskParams also adds the start value,
        // and only when it differs from the current one: 3 against 2 gives "[start 2 ]", 3 against
        // 3 gives nothing.
        const char* params; // the two lines of TaskParams after "ID"
    } cases[] = {
        {"config_one_signal", 0, 0, 3, 0, 0, 0, "1 [cfg]", "signal  [cfg]",
         "1 [cfg]|signal  [cfg]"},
        {"model_kx_tt", 1, 1, 3, 0, 5, 0, "2.5 [cfg]", "0.75 sec  [cfg]",
         "2.5 [cfg]|0.75 sec  [cfg]"},
        {"task_values_started", 2, 0, 3, 2, 4.5f, 4, "3", "4.5 sec",
         "3  [start 2 ]|4.5 sec  [start 4 ]"},
        {"task_values_same_start", 2, 2, 3, 3, 4.5f, 4.5f, "3", "4.5 sec", "3|4.5 sec"},
        {"task_times_model", 3, 2, 3, 0, 0, 0, "3 x 2.5 [cfg]", "0 sec", "3 x 2.5 [cfg]|0 sec"},
        {"unknown_modes", 7, 7, 3, 0, 1, 0, "", "", "|"},
    };
    for (const auto& c : cases) {
        M().cykl.krotnosc_mode = uint8_t(c.kr_mode);
        M().cykl.krotnosc_kx = 2.5f;
        M().Time_mp.time_mode = uint8_t(c.time_mode);
        M().Time_mp.time_tt = 0.75f;
        TMesTaskRec t;
        t.krotnosc = c.kr;
        t.krotnosc_start = c.kr_start;
        t.occ = c.occ;
        t.occ_start = c.occ_start;
        EXPECT_EQ(MES_info.kr_info(kSV, t), U(c.kr_info)) << c.name;
        EXPECT_EQ(MES_info.occ_info(kSV, t), U(c.occ_info)) << c.name;
        // split keeps empty parts by default, so the "|" of the unknown modes still gives two
        // empty strings and two[1] is valid.
        const QStringList two = U(c.params).split(QLatin1Char('|'));
        EXPECT_EQ(MES_info.TaskParams(t, kSV, true), U("ID</td><td>0<br>krotność</td><td>") +
                                                         two[0] + U("<br>czas cyklu</td><td>") +
                                                         two[1] + U("<br>"))
            << c.name;
    }
    EXPECT_EQ(MES_info.kr_info(513, TMesTaskRec{}), QString());
    EXPECT_EQ(MES_info.occ_info(-1, TMesTaskRec{}), QString());
}

// ---------------------------------------------------------------------------------------------
// Side grid

class RecordingGrid : public TMesInfoSideGrid {
public:
    // Flattens a row into one string, with " (b)" marking bold, so that a whole grid can be
    // compared as a single joined text.
    void Add(const QString& name, const QString& value, bool bold) override {
        rows << name + QLatin1Char('=') + value + (bold ? QStringLiteral(" (b)") : QString());
    }
    void AddSeparator() override { rows << QStringLiteral("--"); }
    QStringList rows;
};

// Each field reads as its own name; "tool_id" as the number the test sets.
class FieldsAsNames : public TMesInfoDSA {
public:
    // Only slot 1 answers with the field name. A row read from another slot would show up with an
    // empty value.
    QString FBN(int slot, const QString& field) const override {
        return slot == 1 ? field : QString();
    }
    int32_t FBNI(int, const QString& field) const override {
        return field == QStringLiteral("tool_id") ? tool_id : 0;
    }
    // Puts the format picture into the result, so the expected rows check the requested number
    // format along with the field.
    QString FBNFloat(int, const QString& field, const QString& picture) const override {
        return field + QLatin1Char('[') + picture + QLatin1Char(']');
    }
    QString FBNDateTime(int, const QString& field) const override {
        return field + QStringLiteral("@");
    }
    int32_t tool_id = 0;
};

class SideGrid : public ConfigInfo {
protected:
    void SetUp() override {
        ConfigInfo::SetUp();
        // The grid is reached through a static pointer, here aimed at a member of the fixture.
        TMES_Config_Info::SideGrid = &grid;
    }
    void TearDown() override {
        // Cleared before the fixture and its grid are destroyed; a pointer left behind would
        // dangle in later tests, and NoGridNoWindowDoesNothing needs it to be null.
        TMES_Config_Info::SideGrid = nullptr;
        ConfigInfo::TearDown();
    }
    QString Rows() const { return grid.rows.join(QLatin1Char('|')); }
    RecordingGrid grid;
    FieldsAsNames dsa;
};

// The model number selects the row set. 0 shows all common rows whatever the switches say, with
// the tool rows added only for a non-zero tool_id. -1 is a product definition with its own field
// names, a base multiplicity row and no tool rows. A real model obeys its switches, and then the
// tool rows appear even with tool_id 0. Numbers outside that range add nothing, not even the
// separator that a model with all switches off still gets.
TEST_F(SideGrid, TaskParamsRows) {
    const QString common = U("krotność=kr|opt. krotność=opt_kr|czas cyklu=occ[#0.## s.]|"
                             "opt. czas przezbrajania=opt_p|opt. czas ustawiania=opt_u|"
                             "w opakowaniu=pakiet[#0.##]|gramatura=gram[#0.00 g]|--");
    const struct {
        const char* name;
        int model;
        int32_t tool_id;
        bool switches;
        QString rows;
    } cases[] = {
        {"all_rows_without_tool", 0, 0, false, common},
        {"all_rows_with_tool", 0, 8, false, U("narzędzie kod=tool|=tooln|--|") + common},
        {"product_definition", -1, 8, false,
         U("krotność=kc|Krotność bazowa=kbase|opt. krotność=kopt|czas cyklu=occ[#0.## s.]|"
           "opt. czas przezbrajania=opt_p|opt. czas ustawiania=opt_u|"
           "w opakowaniu=pakiet[#0.##]|gramatura=gram[#0.00 g]|--")},
        {"model_without_switches", kModel, 8, false, U("--")},
        {"model_with_switches", kModel, 0, true,
         U("ilość zamówiona=target (b)|--|narzędzie kod=tool|=tooln|--|") + common},
        {"model_out_of_range", 101, 0, true, U("")},
        {"below_product", -2, 0, true, U("")},
    };
    for (const auto& c : cases) {
        TCFGModel& m = M();
        m.task.zamowienie = m.task.tool = m.task.p_krotnosc = m.task.p_optkrotnosc = m.task.p_occ =
            m.task.p_pakiet = m.task.p_gramatura = c.switches;
        // These two are modes rather than booleans: 3 brings up the optimal changeover and setup
        // time rows, 0 hides them.
        m.oee.modep = m.oee.modeu = c.switches ? 3 : 0;
        dsa.tool_id = c.tool_id;
        // The recorder keeps appending, so rows from the previous case must be dropped first.
        grid.rows.clear();
        MES_info.VTaskParams(c.model, dsa);
        EXPECT_EQ(Rows(), c.rows) << c.name;
    }
}

TEST_F(SideGrid, TaskNameRows) {
    MES_info.VTaskName(kModel, dsa, false);
    EXPECT_EQ(Rows(), U("Zlecenie=name (b)|  ID=id|  Produkt=product (b)|"
                        "  Produkt ID=product_id|--|Status=sStatus (b)|Początek=tbegin@|"
                        "Dodał=operator (b)|--"));
    grid.rows.clear();
    // The short form leaves out the ID, status, start and operator rows, and keeps one closing
    // separator.
    MES_info.VTaskName(kModel, dsa, true);
    EXPECT_EQ(Rows(), U("Zlecenie=name (b)|  Produkt=product (b)|  Produkt ID=product_id|--"));
}

// Built on ConfigInfo rather than SideGrid, so no grid is attached and no window callback is set
// for the first three calls; they must simply return.
TEST_F(ConfigInfo, NoGridNoWindowDoesNothing) {
    FieldsAsNames dsa;
    MES_info.VTaskParams(0, dsa);
    MES_info.VTaskName(0, dsa, false);
    MES_info.ViewConfig(kSV);
    int opened = 0;
    // The callback holds a reference to the local variable opened, so it has to be removed before
    // the test returns.
    TMES_Config_Info::ViewConfigWindow = [&](int n) { opened = n; };
    MES_info.ViewConfig(0);
    MES_info.ViewConfig(513);
    EXPECT_EQ(opened, 0);
    MES_info.ViewConfig(kSV);
    EXPECT_EQ(opened, kSV);
    TMES_Config_Info::ViewConfigWindow = nullptr;
}

} // namespace
