// The machine summary reports: the key-figure rows by the machine's flags and the report kind,
// the full report of a fixture machine with its bands by the machine's flags, the rebuild on a
// range change and the OEE hand-over, and the simplified report; PDFs go to reports/ and are
// read back, the windows to screens/.

#include "range_input.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"

#include "tdtselector.h"
#include "thbxc_preview.h"
#include "treport_render.h"
#include "tsvcountersclass.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"
#include "uMRP_S_Maszyna_Simple.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

namespace {

QStringList Names(const std::vector<TMRP_ParRow>& rows) {
    QStringList out;
    for (const TMRP_ParRow& r : rows)
        out << r.par;
    return out;
}

struct KeyCase {
    const char* name;
    bool odpad, simple;
    QStringList rows;
};

class MachineKeyRows : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MachineKeyRows, ByTheFlagsAndTheKind) {
    const KeyCase& c = GetParam();
    TSVCountersClass cc;
    EXPECT_EQ(Names(MRP_MachineKeyRows(cc, c.odpad, c.simple)), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MachineKeyRows,
    ::testing::Values(
        KeyCase{"FullWithoutWaste",
                false,
                false,
                {"Produkt^L291", "cykle maszynowe^L403", "Braki^L315", "  DPM", "  DPT"}},
        KeyCase{"FullWithWaste",
                true,
                false,
                {"Produkt^L291", "cykle maszynowe^L403", "Braki^L315", " w tym odpad^L324", "  DPM",
                 "  DPT"}},
        KeyCase{"SimplePlainNames",
                true,
                true,
                {"Produkt", "cykle maszynowe", "Braki", " w tym odpad", "  DPM", "  DPT"}}),
    [](const auto& i) { return std::string(i.param.name); });

QString PageText(const vrep::TPreparedReport& r) {
    QString s;
    for (const auto& p : r.pages)
        for (const auto& i : p.items)
            s += i.text + u'\n';
    return s;
}

class MachineSummary : public ReportsTest {
protected:
    // November, where the fixture's data lies, chosen in the part of the window's range field
    // it shows: the month in the date-time field's list, or the whole month in the calendar.
    static void November(TMRP_S_MaszynaBase& w) {
        w.show();
        QApplication::processEvents();
        if (w.multiDT->dt_active)
            range::ChooseKind(w.multiDT->dtSelect1, range::MonthKind(11));
        else
            range::CalendarMonth(w.multiDT->rm, 11);
    }
    void CheckPdf(const vrep::TPreparedReport& r, const char* file, const QStringList& wanted) {
        const QString pdf = rpdf::ReportPdfPath(QLatin1String(file).chopped(4));
        ASSERT_TRUE(rpdf::SaveReportPdf(r, QLatin1String(file).chopped(4)));
        bool missing = false;
        const QString text = PdfText(pdf, &missing);
        if (missing)
            GTEST_SKIP() << "pdftotext is not installed";
        for (const QString& w : wanted)
            EXPECT_TRUE(text.contains(w)) << w.toStdString();
    }
    static void Screen(QDialog& w, const char* file) {
        w.resize(1100, 900);
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(shots::SaveFile(w, OutDir("screens") + u'/' + QLatin1String(file)));
        w.hide();
    }
};

TEST_F(MachineSummary, TheFullReportOfAMachineWithEveryBand) {
    TMRP_S_Maszyna w;
    w.SetField(QStringLiteral("nrsv"), rfix::kSvA);
    w.BuildForm();
    w.FirstActivation();
    EXPECT_TRUE(w.multiDT->dt_active); // opens on the current month's date-time part
    EXPECT_EQ(w.builds, 1);
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" Prasa 1")));
    November(w);
    EXPECT_EQ(w.builds, 2); // the range change rebuilt it at once
    EXPECT_TRUE(w.XiButton_aoee->isEnabled());
    EXPECT_GT(w.hd->cc.PB.produkt, 0);
    EXPECT_EQ(w.head_bold, (std::set<int>{0, 2}));
    EXPECT_EQ(w.dane_head->dt[0], w.dane_head->dt[0].trimmed()); // the phrase, not its marker
    EXPECT_FALSE(w.dane_head->dt[0].contains(QStringLiteral("^L")));
    EXPECT_TRUE(w.frxReport1.FindBand(QStringLiteral("Child_SR"))->visible); // model 1 uses SR
    EXPECT_GT(w.frxReport1.FindBand(QStringLiteral("Child_KB"))->height, 0);
    EXPECT_TRUE(w.PdfDefaultName().startsWith(QStringLiteral("rm")));
    const TMesOEE o = w.AnalysisOEE();
    EXPECT_EQ(o.DA.podstawa, 7);
    EXPECT_EQ(o.DA.nrsv, rfix::kSvA);
    EXPECT_EQ(o.DA.nazwa, w.ReportName + QStringLiteral(" - Analiza OEE"));
    EXPECT_EQ(o.DA.podstawaStr, w.hd->GetTimeStr());
    const vrep::TPreparedReport& r = w.frxPreview1->Report();
    ASSERT_GE(r.pages.size(), 1u);
    EXPECT_FALSE(PageText(r).contains(QStringLiteral("<b>")));
    CheckPdf(r, "TMRP_S_Maszyna_1.pdf",
             {QStringLiteral("Prasa 1"), QStringLiteral("Zakres czasu"), QStringLiteral("DPM"),
              QStringLiteral("DPT")});
    // The work and effective-work values (2 925.00 and 2 160.00 kWh) each stand clear.
    if (rpdf::HavePoppler()) {
        EXPECT_EQ(EnergyWordsTouching(rpdf::ReportPdfPath(QStringLiteral("TMRP_S_Maszyna_1"))),
                  QStringList());
    }
    Screen(w, "TMRP_S_Maszyna.png");
}

TEST_F(MachineSummary, AMachineWithoutClassesOrReasonsCollapsesTheirBands) {
    TMRP_S_Maszyna w;
    w.SetField(QStringLiteral("nrsv"), rfix::kSvB);
    w.FirstActivation();
    November(w);
    EXPECT_FALSE(w.frxReport1.FindBand(QStringLiteral("Child_SR"))->visible);
    EXPECT_EQ(w.frxReport1.FindBand(QStringLiteral("Child_KB"))->height, 0);
    for (int i = 0; i < w.dane_head->idx; ++i) // no waste counted: no waste row
        EXPECT_FALSE(w.dane_head->dt[size_t(i)].contains(QStringLiteral("odpad")));
}

TEST_F(MachineSummary, TheSimplifiedReportOpensOnTheCalendar) {
    TMRP_S_Maszyna_Simple w;
    w.SetField(QStringLiteral("nrsv"), rfix::kSvA);
    w.BuildForm();
    w.FirstActivation();
    EXPECT_FALSE(w.multiDT->dt_active);
    EXPECT_EQ(w.ReportName, QStringLiteral("Raport zbiorczy [uproszczony] dla Prasa 1"));
    November(w);
    EXPECT_EQ(w.builds, 3); // the day and the month each rebuilt it at once
    EXPECT_EQ(w.dane_head->dt[0], QStringLiteral("Produkt"));
    EXPECT_TRUE(w.head_bold.empty());
    EXPECT_EQ(w.frxReport1.FindBand(QStringLiteral("Child_KB")), nullptr);
    EXPECT_EQ(w.AnalysisOEE().DA.podstawa, 7);
    CheckPdf(w.frxPreview1->Report(), "TMRP_S_Maszyna_Simple_1.pdf",
             {QStringLiteral("Raport zbiorczy [uproszczony] dla Prasa 1"), QStringLiteral("DPM")});
    Screen(w, "TMRP_S_Maszyna_Simple.png");
}

} // namespace
