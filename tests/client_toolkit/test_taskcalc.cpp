// The production-order calculator: the summary texts of gross product, defects, net product
// and completion, and the order analysis with its time, pack and material lines.

#include "tmrp_taskcalc.h"
#include "toolkit_test_app.h"

#include "test_dialog.h"
#include "uHBX_CORE.h"

#include <gtest/gtest.h>

namespace {

// The first three numbers go into the calculator; the remaining fields are the results expected
// from it. Rows are filled by position, so a new field must be placed in the same spot in every
// row.
struct SummaryCase {
    const char* name;
    int32_t target;
    float product;
    float braki;
    float b_p;
    const char* b_str;
    const char* p_n_str;
    float t_p;
    const char* t_p_str;
};

// Row two worked through: 50 defects on 950 gross is 50 * 100 / 950 = 5.26 %, net is 950 - 50 =
// 900, and 900 of 1000 ordered is 90 %. The other rows hold the zero divisors: no product gives a
// 0 % share while net still drops to -5, and no target gives 0 % completion.
const SummaryCase kSummaries[] = {
    {"ZeroProductGivesZeroDefectShare", 100, 0, 5, 0, "5 [0.00%]", "-5", -5, "-5.00%"},
    {"DefectShareAndCompletion", 1000, 950, 50, 50.0f * 100 / 950, "50 [5.26%]", "900", 90,
     "90.00%"},
    {"NoDefectsNoBracket", 0, 12345, 0, 0, "0", "12 345", 0, "0.00%"},
};

class Summary : public ::testing::TestWithParam<SummaryCase> {
protected:
    Summary() { ToolkitApp(); }
};

TEST_P(Summary, Texts) {
    const SummaryCase& c = GetParam();
    TMRP_TaskCalc k;
    k.i.target = c.target;
    k.i.product = c.product;
    k.i.braki = c.braki;
    k.SimpleCalc();
    EXPECT_FLOAT_EQ(k.b_p, c.b_p);
    EXPECT_EQ(k.b_str, QString::fromUtf8(c.b_str));
    EXPECT_EQ(k.p_n_str, QString::fromUtf8(c.p_n_str));
    EXPECT_FLOAT_EQ(k.t_p, c.t_p);
    EXPECT_EQ(k.t_p_str, QString::fromUtf8(c.t_p_str));
}

// The row's name becomes part of the test's name, so googletest needs it unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(TaskCalc, Summary, ::testing::ValuesIn(kSummaries),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(TaskCalc, SummaryHtmlHasFiveIndentedLines) {
    ToolkitApp();
    TMRP_TaskCalc k;
    k.i.target = 1000;
    k.i.product = 950;
    k.i.braki = 50;
    EXPECT_EQ(k.SimpleCalcHtml(), QStringLiteral("Produkt brutto<ind=\"100\">950<br>"
                                                 "Braki<ind=\"100\">50 [5.26%]<br>"
                                                 "Produkt netto<ind=\"100\">900<br>"
                                                 "Zamówienie<ind=\"100\">1 000<br>"
                                                 "Wykonanie<ind=\"100\">90.00%<br>"));
}

// 10000 pieces at 2 per cycle are 5000 cycles; at 18 s each that is 90000 s, or 25 h, printed as
// 1D 01:00:00. Set-up is 30 + 15 = 45 min, so the total is 1D 01:45:00.
TMesTaskRec Order() {
    TMesTaskRec t;
    t.target = 10000;
    t.krotnosc = 2;
    t.occ = 18;
    t.opt_p = 30;
    t.opt_u = 15;
    return t;
}

TEST(TaskCalc, AnalysisOfTimes) {
    ToolkitApp();
    TMRP_TaskCalc k;
    k.t = Order();
    const QString s = k.Analiza_czasu_wykonania(0, false);
    EXPECT_EQ(s, QStringLiteral(
                     "<u>Analiza zlecenia</u><br><br>"
                     "Cykli = Ilość zamówiona [ 10 000 ] / krotność [ 2 ] = 5 000<br><br>"
                     "Czas produkcji = cykli x czas cyklu [ 18 sec. ] = 1D 01:00:00  ( 25.00h )"
                     "<br><br>"
                     "Czas przygotowania = czas przezbrajania [ 30 min. ] + ustawiania [ 15 min. ]"
                     " = 00:45:00<br><br>"
                     "Czas całkowity = czas przygotowania [ 00:45:00 ] + czas produkcji [ 1D "
                     "01:00:00  ( 25.00h ) ] = 1D 01:45:00<br><br>"));
}

TEST(TaskCalc, AnalysisWithPacksAndMaterial) {
    ToolkitApp();
    TMRP_TaskCalc k;
    k.t = Order();
    k.t.pakiet = 40;
    k.t.gramatura = 12.5f;
    const QString s = k.Analiza_czasu_wykonania(0, false);
    // Only the tail is compared, as the time lines have their own test. 10000 / 40 gives 250
    // packs, and 10000 * 12.5 g = 125000 g gives 125.00 kg.
    EXPECT_TRUE(s.endsWith(QStringLiteral(
        "Opakowań zbiorczych = ilość zamówiona [ 10 000 ] / ilość w opakowaniu [ 40 ] = 250"
        "<br><br>Materiał = ilość zamówiona [ 10 000 ] * gramatura [ 12.50g ] = 125.00kg"
        "<br><br>")))
        << s.toStdString();
}

TEST(TaskCalc, ZeroMultiplicityEndsBeforeTheCycles) {
    ToolkitApp();
    TTestDialog* d = InstallTestDialog();
    TMRP_TaskCalc k;
    k.t = Order();
    k.t.krotnosc = 0;
    // With a pack size set, a pack line would follow if the analysis went on past the zero
    // divisor; the text must instead stop right after the equals sign.
    k.t.pakiet = 40;
    const QString s = k.Analiza_czasu_wykonania(0, true);
    EXPECT_TRUE(s.endsWith(QStringLiteral("krotność [ 0 ] = "))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("inf"), Qt::CaseInsensitive));
    EXPECT_FALSE(s.contains(QStringLiteral("nan"), Qt::CaseInsensitive));
    ASSERT_EQ(d->boxes.size(), 1); // the box shows what was built
    EXPECT_EQ(d->boxes.front(), s);
    // Puts an ordinary dialog back, so later tests in this process do not run with the recording
    // one.
    HBX.InstallDialog(std::make_unique<THBX_Dialog>());
}

} // namespace
