// The configuration report of the demo plant's machines, loaded through the configuration set:
// a full machine and an aggregate line by line, and the lines that tell the other cases apart
// (overrides, assistants, a container model, extended status by script, notifications).

#include "sv_info_to_sl.h"
#include "uMES_DB_CFG.h"

#include <QtCore/QFile>
#include <gtest/gtest.h>

namespace {

// Checks the text report of single machines against expected lines. The plant's file, with kExtra
// behind it, is loaded once into the global MES_CFG_Set before the first test, and no test loads
// it again, so the tests need no order among themselves. Each one has Report build a list for a
// machine number and compares it whole, as a run of lines through ExpectRun, or by single lines.
// Machines 43, 44 and 45 come from kExtra and the other numbers from the plant's file, so an edit
// to either text can change what is expected here.
QString U(const char* s) {
    // The expected lines hold Polish letters, which take two bytes in UTF-8. Read as Latin-1, each
    // would become two characters, and both the comparisons and the padding in Reason would go
    // wrong.
    return QString::fromUtf8(s);
}

// Machines and models the demo plant does not have, added to its text.
const char* const kExtra = R"(
[M7]
name=Licznik energii
mode=3

[M8]
name=Skrypt
mode=0
stmode=10
sri0=101

[V43]
use=1
model=1
kat=1
name=Prasa specjalna
namea=PSP
opis=Hala 2
ingk=2
ingk2=4
ing=7
ingn=1
fton=4
mptime=12
krkx=2.5
mailu=1
maila1=1
mailg1=2
maila2=4
mailg2=3

[V44]
use=1
model=7
name=Energia hali

[V45]
use=1
model=8
name=Skryptowa

[AS7]
use=1
name=Produkt prasy specjalnej
asv=43
mode=3
p_gx=1.5
ingk=2
ing=9
fton=2
ftof=3

[AS8]
use=1
name=Energia prasy specjalnej
asv=43
mode=2
kwhp=0.25
ingk=2
ing=10

[AS9]
use=1
name=Status prasy
asv=43
mode=8
ssnr=3
ing=11

[AS505]
use=1
name=Daleki asystent
asv=43
mode=3
ing=5
)";

class SvInfo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // VINTU_DEMO_CONFIG has to expand to a string literal, because QStringLiteral builds its
        // data at compile time and takes nothing else.
        QFile f(QStringLiteral(VINTU_DEMO_CONFIG));
        // The file is opened without the Text flag, so its line ends arrive as they are stored.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The replace applies to kExtra alone: its line ends become CR LF while the plant's bytes
        // stay as read. kExtra starts with an empty line, so [M7] begins on a line of its own even
        // if the plant's text ends without a line end.
        const QByteArray text = f.readAll() + QByteArray(kExtra).replace("\n", "\r\n");
        // A refused text ends the set-up with the loader's issues printed one to a line, which is
        // where to look first after an edit to kExtra.
        ASSERT_TRUE(MES_CFG_Set.LoadConfigFromText(text))
            << MES_CFG_Set.LoadIssues().join(QLatin1Char('\n')).toStdString();
    }
    // Builds the report into a new list each time, because SV_info_To_SL appends and a reused list
    // would still hold the previous machine.
    static QStringList Report(int nrsv) {
        QStringList sl;
        SV_info_To_SL(nrsv, sl);
        return sl;
    }
    // The lines of the report from the first one equal to from, as many as expected holds.
    static void ExpectRun(const QStringList& report, const QStringList& expected) {
        // The match is on the whole line and takes the first hit, so expected must not be empty
        // and should start with a line that occurs once. "Koncentrator nr" with the value 2 stands
        // in several blocks of machine 43, which is why the runs start at a heading or another
        // distinct line.
        const qsizetype at = report.indexOf(expected.first());
        // Stops before mid is given -1 and names the missing line. The assertion leaves only this
        // helper; the calling test goes on with its next check.
        ASSERT_GE(at, 0) << "missing: " << expected.first().toStdString();
        // mid returns fewer lines when the report ends early, so a report cut short fails the
        // comparison too.
        EXPECT_EQ(report.mid(at, expected.size()), expected);
    }
    // Builds one row of the extended status list. The base status is padded to 37 characters, so
    // the quoted names line up: "Postój nieplanowany" has 19 characters and gets 18 spaces,
    // "Awaria" has 6 and gets 31. The padding counts characters and not bytes, so base has to go
    // through U first.
    static QString Reason(const char* slot, const char* id, const char* base, const char* name) {
        return QStringLiteral("  ") + QLatin1String(slot) + QLatin1Char(' ') + QLatin1String(id) +
               QStringLiteral("  ") + U(base).leftJustified(37, QLatin1Char(' ')) +
               QLatin1Char('"') + U(name) + QLatin1Char('"');
    }
};

} // namespace

TEST_F(SvInfo, AFullMachineOfThePlant) {
    // The whole report of machine 1 in order, so a changed word, space or section order anywhere
    // in it shows up here. Some lines depend on each other: the status numbers 7 and 9 given after
    // the reasons are the slots 07 and 09 above them, whose bases are "Postój planowany" and
    // "PRACA". The two empty lines at the end count as lines.
    const QStringList expected{
        U("// Ustawienia nadzorcy SV 1"),
        U("nazwa nadzorcy  \"Prasa 1\""),
        U("nazwa krótka (andon)  \"Pra\""),
        U("krótki opis  \"Hala 1\""),
        U("kategoria  \"Maszyna główna\""),
        U("model z którego dziedziczy nadzorca  \"Prasa mimośrodowa\""),
        U("tryb pracy modelu  \"[ 0 ] Maszyna\""),
        U(""),
        U("// wejście główne i fitry"),
        U("Koncentrator nr  \"1\""),
        U("Wejście główne  \"1\""),
        U("filtr opóźnienia załączenia:  \"0 sec.  filtr wyłączony\""),
        U("filtr opóźnienia wyłączenia:  \"2 sec.\""),
        U("filtr blokady:  \"0 sec.  filtr wyłączony\""),
        U(""),
        U("// Asystent nr1   Braki prasy 1"),
        U("tryb  \"Liczy braki\""),
        U("Koncentrator nr  \"3\""),
        U("Wejście   \"33\""),
        U("Filtr blokady  \"1\""),
        U(""),
        U("// czas pracy i mikro postojów"),
        U("Efektywny czas pracy  \"Czas pracy narasta jak wejście jest aktywne\""),
        U("Podstawa mikro postojów  \"Podstawą jest czas Tmp,  Tmp:20sec. \""),
        U("Wyznaczanie wydajności  \"Co 4 minuty\""),
        U("Metoda wyznaczania podstawy wydajności  (wykres)  \"Wyznaczana z czasu cyklu i "
          "krotnosci\""),
        U("Zezwalaja na inspekcję cyklu  \"TAK\""),
        U(" Inspektor cyklu minimum  \"30 sec\""),
        U("Motogodziny  \"Czas efektywnej pracy\""),
        U(""),
        U("// Operacje i krotność"),
        U("ilość operacji  \"zawsze 1\""),
        U("krotność  \"stała krotność określona parametrem Kx  Kx:2 \""),
        U("format  \"xx\""),
        U("Zezwalaj na RĘCZNE dodawanie produktu  \"NIE\""),
        U("Zezwalaj na RĘCZNĄ korektę produktu  \"NIE\""),
        U(""),
        U("// Status"),
        U("status  \"ROZSZERZONY sterowany przez operatora\""),
        U("po zmianie na awarię lub postój nieplanowany  \"wymuś komentarz\""),
        U("Przerwa technologiczna Pt1  \"wyłaczona\""),
        U("Przerwa technologiczna Pt2  \"wyłaczona\""),
        U(""),
        U("status rozszerzony:"),
        Reason("01", "101", "Postój nieplanowany", "Brak operatora"),
        Reason("02", "102", "Postój nieplanowany", "Brak materiału"),
        Reason("03", "103", "Awaria", "Awaria mechaniczna"),
        Reason("04", "104", "Awaria", "Awaria elektryczna"),
        Reason("05", "105", "Przezbrajanie", "Wymiana narzędzia"),
        Reason("06", "106", "Ustawianie", "Ustawianie parametrów"),
        Reason("07", "107", "Postój planowany", "Przerwa śniadaniowa"),
        Reason("08", "108", "Konserwacja", "Konserwacja planowa"),
        Reason("09", "109", "PRACA", "Praca"),
        U("numer statusu R dla postoju planowanego   \"7\""),
        U("numer statusu R dla pracy   \"9\""),
        U("Automatyczna PRACA (!)  \"5 cykli w ciągu 4 minut\""),
        U(""),
        U("// Operator"),
        U("Możliwość przypisania operatora       \"TAK\""),
        U("Możliwość przypisania pracownika UR   \"TAK\""),
        U("Możliwość przypisania ustawiacza      \"TAK\""),
        U(""),
        U("// Braki i odpad"),
        U("Sposób liczenia braków  \"Dodawane ręcznie z uwzględnieniem klasyfikacji\""),
        U(""),
        U("klasyfikacja braków:"),
        U("  01 201  Wymiar poza tolerancją"),
        U("  02 202  Rysa"),
        U("  03 203  Pęknięcie"),
        U("Sposób liczenia odpadu  \"Nie liczony\""),
        U("Korekta ilości zamówionej   \"Zaproponuj korektę\""),
        U("Użycie przycisku +1 brak  \"NIE\""),
        U("Wprowadzanie braków wagowo  \"NIE\""),
        U("Zezwalaj na korektę braków  \"NIE\""),
        U(""),
        U("// Zlecenie"),
        U("Sposób zmiany zlecenia  \"Operator wprowadza zlecenie ręcznie\""),
        U("Generator numeru zlecenia  \"z numeru nadzorcy i daty\""),
        U("Ilość zamówiona               \"TAK\""),
        U("Wybór narzędzia               \"TAK\""),
        U("Narzedzie nie jest wymagane   \"TAK\""),
        U("Opakowanie zbiorcze           \"TAK\""),
        U("Gramatura                     \"NIE\""),
        U("Optymalna krotność            \"NIE\""),
        U("Numer detalu                  \"NIE\""),
        U("Nazwa numeru detalu  \"Numer detalu\""),
        U("Numer programu                \"NIE\""),
        U("Nazwa numeru programu  \"Numer programu\""),
        U("Zawieszanie zleceń            \"TAK\""),
        U("Korekta OCC                   \"TAK\""),
        U("Korekta gramatury             \"TAK\""),
        U("Korekta ilości zamówionej     \"TAK\""),
        U("Korekta krotności             \"TAK\""),
        U(""),
        U("// Powiadomienia"),
        U("Awaria trwa dłużej niż 30min.               \"TAK\""),
        U("Postój nieplanowany trwa dłużej niż 60min.  \"NIE\""),
        U("Wznowienie pracy po  10 min. przerwy  \"NIE\""),
        U("Do końca zlecenia  95 % ilości zamówionej  \"TAK\""),
        U(""),
        U("// Andon"),
        U("Sterowanie  \"z panelu operatora \""),
        U("Wezwanie pomocy logistycznej  \"TAK\""),
        U("dodatkowe wezwanie 1 Brygadzista  \"TAK\""),
        U("dodatkowe wezwanie 2 U2  \"NIE\""),
        U(""),
        U("// OEE"),
        U("Klasyfikacja czasu przezbrajania  \"jest stratą powyżej TPZ: 30min.\""),
        U("Klasyfikacja czasu ustawiania  \"jest stratą powyżej TPU: 10min.\""),
        U("wskaźnik CAVITY w wykorzystaniu  \"NIE\""),
        U("wykorzystanie - mikro postoje nie są stratą  \"NIE\""),
        U("wykorzystanie - przerwa pt1 nie jest stratą  \"NIE\""),
        U(""),
        U("// Mail"),
        U("system mailowy   \"wyłączony\""),
        U(""),
        U("// CMMS"),
        U("obsługa CMMS   \"wyłączona\""),
        U(""),
        U("// Market"),
        U("Market  \"nie obsługiwany\""),
        U(""),
        U(""),
    };
    const QStringList report = Report(1);
    // The sizes are compared without stopping, so a missing or extra line still gets the
    // comparison below, which shows where it is.
    EXPECT_EQ(report.size(), expected.size());
    // The shorter list sets the end, so neither index runs out of range. After a missing line all
    // later ones are shifted and may fail as well; the first number printed, counted from 1, is
    // the place to look.
    for (qsizetype i = 0; i < std::min(report.size(), expected.size()); ++i)
        EXPECT_EQ(report[i], expected[i]) << "line " << i + 1;
}

TEST_F(SvInfo, AnAggregateHasItsInputsAndAssistantsOnly) {
    // For mode 1 the report goes from the head to the input block and ends there, with no status,
    // order, OEE or mail sections. The "// " line is a heading without text, and its trailing
    // space is part of the comparison.
    EXPECT_EQ(Report(41), (QStringList{
                              U("// Ustawienia nadzorcy SV 41"),
                              U("nazwa nadzorcy  \"Sprężarka główna\""),
                              U("nazwa krótka (andon)  \"Spr\""),
                              U("krótki opis  \"Hala 3\""),
                              U("kategoria  \"urządzenie pomocnicze\""),
                              U("model z którego dziedziczy nadzorca  \"Sprężarka\""),
                              U("tryb pracy modelu  \"[ 1 ] Agregat\""),
                              U(""),
                              U("// "),
                              U(""),
                              U("// wejście główne i fitry"),
                              U("Koncentrator nr  \"3\""),
                              U("Wejście główne  \"9\""),
                              U("filtr opóźnienia załączenia:  \"0 sec.  filtr wyłączony\""),
                              U("filtr opóźnienia wyłączenia:  \"10 sec.\""),
                              U("filtr blokady:  \"0 sec.  filtr wyłączony\""),
                              U(""),
                              U(""),
                          }));
}

TEST_F(SvInfo, AContainerModelGivesTheHeadPairsOnly) {
    // V44 takes model 7, whose mode=3 in M7 makes it a container, so not even the input block is
    // printed. It also shows what unset keys give: without namea the short name is the first three
    // letters of the name, "Ene", without opis the description is empty, and without kat the
    // category is "Maszyna główna".
    EXPECT_EQ(Report(44), (QStringList{
                              U("// Ustawienia nadzorcy SV 44"),
                              U("nazwa nadzorcy  \"Energia hali\""),
                              U("nazwa krótka (andon)  \"Ene\""),
                              U("krótki opis  \"\""),
                              U("kategoria  \"Maszyna główna\""),
                              U("model z którego dziedziczy nadzorca  \"Licznik energii\""),
                              U("tryb pracy modelu  \"[ 3 ] Kontener dla asystenta energii\""),
                              U(""),
                              U(""),
                          }));
}

TEST_F(SvInfo, TheMachinesOverridesAreMarked) {
    const QStringList report = Report(43);
    // V43 sets namea, so "PSP" is printed and not the first letters of its name, and kat=1 gives
    // "Maszyna pomocnicza". The name line starts with "# " here, unlike that of machine 44, which
    // overrides nothing.
    ExpectRun(report,
              {U("nazwa nadzorcy  \"# Prasa specjalna\""), U("nazwa krótka (andon)  \"PSP\""),
               U("krótki opis  \"Hala 2\""), U("kategoria  \"Maszyna pomocnicza\"")});
    // Each line follows from a key of V43: ingk=2, ingk2=4 with the "!!" mark, and ing=7 with
    // ingn=1 for the negated input. fton=4 is marked as replacing the model's time, while ftof is
    // not set, so its 2 sec. carries no mark. Machine 1 has no line for the function inputs at
    // all.
    ExpectRun(report, {U("// wejście główne i fitry"), U("Koncentrator nr  \"2\""),
                       U("Koncentrator dla wejść funkcyjnych nr  \"4  !!\""),
                       U("Wejście główne  \"7 zanegowane\""),
                       U("filtr opóźnienia załączenia:  \"4 sec.  nadpisuje czas z modelu\""),
                       U("filtr opóźnienia wyłączenia:  \"2 sec.\""),
                       U("filtr blokady:  \"0 sec.  filtr wyłączony\"")});
    // mptime=12 replaces the model's time. contains compares whole lines, so the mark after the
    // value is checked as well.
    EXPECT_TRUE(report.contains(
        U("Podstawa mikro postojów  \"Podstawą jest czas Tmp,  Tmp:12sec. pokrywa wartość z "
          "modelu\"")));
    // krkx=2.5 is printed with its fraction and a decimal point, where machine 1 shows a plain 2.
    EXPECT_TRUE(report.contains(
        U("krotność  \"stała krotność określona parametrem Kx  Kx:2.5 nadpisuje wartość z "
          "modelu\"")));
}

TEST_F(SvInfo, TheMachinesAssistantsInNumberOrder) {
    const QStringList report = Report(43);
    // Each mode prints its own lines after the input: the product counter its filters and gx:1.5,
    // the energy one its factor with four decimals (0.25 becomes 0.2500), the status one its R
    // number. AS9 sets no ingk and gets hub 1, although its machine is on hub 2, so the hub is not
    // inherited. The run ends at the next section's heading, which shows that no fourth assistant
    // follows.
    ExpectRun(report, {U("// Asystent nr7   Produkt prasy specjalnej"),
                       U("tryb  \"Liczy produkt\""),
                       U("Koncentrator nr  \"2\""),
                       U("Wejście   \"9\""),
                       U("Filtr opóźnienia załaczenia  \"2\""),
                       U("Filtr opóźnienia wyłączenia  \"3\""),
                       U("krotność  \"gx:1.5\""),
                       U(""),
                       U("// Asystent nr8   Energia prasy specjalnej"),
                       U("tryb  \"Liczy kWh\""),
                       U("Koncentrator nr  \"2\""),
                       U("Wejście   \"10\""),
                       U("-przelicznik  \"0.2500\""),
                       U(""),
                       U("// Asystent nr9   Status prasy"),
                       U("tryb  \"Steruje statusem\""),
                       U("Koncentrator nr  \"1\""),
                       U("Wejście   \"11\""),
                       U("status R  \"3\""),
                       U(""),
                       U("// czas pracy i mikro postojów")});
    // Assistants above 500 are not the machine's.
    EXPECT_FALSE(report.join(QLatin1Char('\n')).contains(QStringLiteral("Daleki asystent")));
}

TEST_F(SvInfo, MailRulesOfAMachineWithMail) {
    // V43 fills two of the four rules: action 1 for group 2 and action 4 for group 3. The two
    // unset ones are still listed, as no action for group 1. Running on to the CMMS heading shows
    // that there is no fifth rule.
    ExpectRun(Report(43), {U("// Mail"), U("Akcja 1  \"Wszystkie powiadomienia dla grupy 2\""),
                           U("Akcja 2  \"Mikroraport końca zmiany dla grupy 3\""),
                           U("Akcja 3  \"Brak akcji dla grupy 1\""),
                           U("Akcja 4  \"Brak akcji dla grupy 1\""), U(""), U("// CMMS")});
}

TEST_F(SvInfo, InputControlledStatusWithABreak) {
    const QStringList report = Report(25);
    // The input is shown on an indented line of its own below the status. The automatic work line
    // comes straight after the second break, so no list of reasons stands between them as it does
    // for machine 1.
    ExpectRun(report, {U("// Status"), U("status  \"sterowany wejściem A\""), U("  weA  \"25\""),
                       U("po zmianie na awarię lub postój nieplanowany  \"wymuś komentarz\""),
                       U("Przerwa technologiczna Pt1  \"Tryb 2, zastępuje tNone,  nazwa:Pomiar   "
                         ",wejście 0\""),
                       U("Przerwa technologiczna Pt2  \"wyłaczona\""),
                       U("Automatyczna PRACA (!)  \"funkcja wyłączona\"")});
    EXPECT_TRUE(report.contains(U("ilość operacji  \"określana w zleceniu\"")));
    // Only the heading and the mode are compared; the assistant's input lines are left open.
    ExpectRun(report,
              {U("// Asystent nr3   Zasilanie tokarki 1"), U("tryb  \"Monitor zasilania\"")});
}

TEST_F(SvInfo, ExtendedStatusByScriptListsNoReasons) {
    const QStringList report = Report(45);
    // Shows first that the status line was written; the check for a missing heading would also
    // pass on an empty report.
    EXPECT_TRUE(report.contains(U("status  \"ROZSZERZONY sterowany w skrypcie\"")));
    // This compares whole lines, so the status line above, which holds the word in capitals, does
    // not count as the heading. M8 does set sri0, so the heading is not missing just because the
    // model is bare.
    EXPECT_FALSE(report.contains(U("status rozszerzony:")));
}

TEST_F(SvInfo, UnplannedStopNotificationOnFailureOff) {
    // Both the limits and the answers differ from machine 1, which has 30 and 60 minutes with TAK
    // and NIE, so neither line can be a fixed text. The spaces after "60min." bring the two
    // answers into one column.
    ExpectRun(Report(11),
              {U("// Powiadomienia"), U("Awaria trwa dłużej niż 60min.               \"NIE\""),
               U("Postój nieplanowany trwa dłużej niż 20min.  \"TAK\"")});
}

TEST_F(SvInfo, TheReportIsAppended) {
    QStringList sl{QStringLiteral("before")};
    // Starts from a list that is not empty: a caller may gather several reports in one list, so
    // what is already there has to stay in front.
    SV_info_To_SL(41, sl);
    EXPECT_EQ(sl.first(), QStringLiteral("before"));
    // value gives an empty string when nothing was appended, so the test fails with a message and
    // does not index past the end.
    EXPECT_EQ(sl.value(1), U("// Ustawienia nadzorcy SV 41"));
}
