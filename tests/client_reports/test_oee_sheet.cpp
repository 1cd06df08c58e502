// The OEE explanation sheet: basis texts and titles by the basis of the OEE object, and the
// sheet of an order report's OEE object with its five steps; opened twice from the same
// object, which stays as the caller handed it.

#include "pdf_boxes.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"

#include "thbxc_preview.h"
#include "treport_render.h"
#include "uMRP_S_AnalizaOEE.h"
#include "uMRP_S_Task.h"

#include <QtWidgets/QApplication>

namespace {

// One basis code with the two texts MRP_OEEBasis must produce for it; the other inputs are the
// same in every case.
struct BasisCase {
    const char* name;
    int podstawa;
    QString basis;
    // Equals the object's own nazwa for bases 6 and 7, a fixed phrase for 0, 1, 2 and 4, and is
    // empty for the unknown code 9.
    QString title;
};

class OEESheetBasis : public ::testing::TestWithParam<BasisCase> {};

// Both strings are filled in for every basis, so a text that leaks into the wrong case fails:
// nazwa may surface only in the titles of 6 and 7, podstawaStr only in the basis text of 7.
TEST_P(OEESheetBasis, TextAndTitle) {
    TMesOEE_DA da;
    da.podstawa = GetParam().podstawa;
    da.nazwa = QStringLiteral("Zlecenie X");
    da.podstawaStr = QStringLiteral("2026-11-01 - 2026-11-30");
    QString basis, title;
    MRP_OEEBasis(da, basis, title);
    EXPECT_EQ(basis, GetParam().basis);
    EXPECT_EQ(title, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OEESheetBasis,
    ::testing::Values(
        BasisCase{"Month", 0, "podstawa: czas od początku bieżącego miesiąca",
                  "Analiza OEE dla bieżącego miesiąca"},
        BasisCase{"Shift", 1, "podstawa: czas od początku bieżącej zmiany roboczej",
                  "Analiza OEE dla bieżącej zmiany roboczej"},
        BasisCase{"CurrentOrder", 2, "podstawa: czas od początku bieżącego zlecenia produkcyjnego",
                  "Analiza OEE dla bieżącego zlecenia produkcyjnego"},
        BasisCase{"TwoShiftsBack", 4, "podstawa: czas zmiany roboczej -2",
                  "Analiza OEE dlazmiany roboczej -2"},
        BasisCase{"Order", 6, "podstawa: czas realizacji zlecenia produkcyjnego", "Zlecenie X"},
        BasisCase{"Range", 7, "podstawa: 2026-11-01 - 2026-11-30", "Zlecenie X"},
        BasisCase{"Unknown", 9, "podstawa: ", ""}),
    [](const auto& i) { return std::string(i.param.name); });

class OEESheet : public ReportsTest {};

// The order must be set and the report activated before its OEE object is taken; each round then
// hands that same object to a new window, so the second sheet has to match the same expectations
// as the first.
TEST_F(OEESheet, TheOrderReportsObjectTwice) {
    TMRP_S_Task task;
    task.task_id = 101;
    task.FirstActivation();
    const TMesOEE given = task.AnalysisOEE();
    for (int round = 0; round < 2; ++round) {
        TMRP_S_AnalizaOEE w;
        w.SetField(QStringLiteral("oee"), QVariant::fromValue(given));
        w.FirstActivation();
        EXPECT_EQ(w.windowTitle(), given.DA.nazwa);
        // Stops the test here on a wrong count, since the steps are indexed up to 4 below.
        ASSERT_EQ(w.vds.size(), 5u);
        // The order report hands over basis 6, so this is the text of the "Order" case above.
        EXPECT_EQ(w.vds[0].v3, QStringLiteral("podstawa: czas realizacji zlecenia produkcyjnego"));
        EXPECT_EQ(w.vds[2].lab1, QStringLiteral("Dostępność"));
        EXPECT_TRUE(w.vds[4].lc2.isEmpty());
        EXPECT_GE(w.frxPreview1->PageCount(), 1);
        // The PDF and the picture come from the second opening, so their checks also cover a
        // reused object.
        if (round == 1) {
            const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_S_AnalizaOEE"));
            ASSERT_TRUE(
                rpdf::SaveReportPdf(w.frxPreview1->Report(), QStringLiteral("TMRP_S_AnalizaOEE")));
            // Every word the report prints stands inside its box.
            EXPECT_EQ(pdfbox::AllWordsOutside(w.frxPreview1->Report(),
                                              QStringLiteral("TMRP_S_AnalizaOEE")),
                      QStringList());
            bool missing = false;
            const QString text = PdfText(pdf, &missing);
            // Without pdftotext only the text checks drop out; the picture and the final check
            // still run. Durations print as days and hh:mm:ss: 863 520 s is 9 days (777 600) plus
            // 85 920 s, so 9D 23:52:00. The reserve is Tz - Top = 71 520 s = 19:52:00, and quality
            // is (24 000 - 480) / 24 000 = 98.00 %.
            if (!missing) {
                // Order 101: Tz 863 520 s, Top 792 000 s (91.72 %), Td 717 000 s (90.53 % of
                // Top, 75 000 s lost), all of it effective work, 480 of 24 000 scrap.
                for (const char* s :
                     {"Raport dla zlecenia ZL-101 - Analiza OEE", "Czas zamówiony Tz ",
                      "Tz=9D 23:52:00", "91.72% Czasu zamówionego", "Top=9D 04:00:00",
                      "rezerwa czasu: 19:52:00", "90.53% Czasu operacyjnego", "TD=8D 07:10:00",
                      "=20:50:00", "100.00% Czasu dostępnego", "98.00% dobrych produktów",
                      "Produkt brutto [24000] - Braki"})
                    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n"
                                                                     << text.toStdString();
                // Bold markup must take effect as formatting, not reach the page as literal text.
                EXPECT_FALSE(text.contains(QStringLiteral("<b>")));
            }
            w.resize(1100, 900);
            w.show();
            QApplication::processEvents();
            EXPECT_TRUE(shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_AnalizaOEE")));
        }
    }
    EXPECT_EQ(given.DA.podstawa, 6);
}

} // namespace
