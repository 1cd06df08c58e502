// The machine summary reports: the key-figure rows by the machine's flags and the report kind,
// the full report of a fixture machine with its bands by the machine's flags, the rebuild on a
// range change and the OEE hand-over, the simplified report, and the notifications of both
// summaries (a two-line comment read inside its cell, the header on every page); PDFs go to
// reports/ and are read back, the windows to screens/.

#include "event_rows.h"
#include "pdf_boxes.h"
#include "range_input.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"

#include "tdtselector.h"
#include "thbxc_preview.h"
#include "treport_render.h"
#include "tsvcountersclass.h"
#include "uHBXL_FIB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_TUTable.h"
#include "uMGUI.h"
#include "uMRP_S_Maszyna_Simple.h"
#include "uMRP_S_User.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <functional>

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

// Notifications of machine 1 entered by user 11 on 12 to 14 November, enough for the list to
// run over pages; the first carries a comment of two lines.
class SummaryNotes : public MachineSummary {
protected:
    static constexpr int kFirst = 9100;
    static constexpr int kCount = 90;
    void SetUp() override {
        MachineSummary::SetUp();
        MES_DB_TUTable.init(&conn_->db);
        ASSERT_TRUE(MES_DB_TUTable.GetUsers());
        inserted_ = true;
        ASSERT_TRUE(
            conn_->Exec(QStringLiteral("insert into sv_comments (id, sv, note) values "
                                       "(?, ?, ?)"),
                        {kFirst, rfix::kSvA, QStringLiteral("Pierwsza linia\nDruga linia")}));
        for (int k = 0; k < kCount; ++k)
            ASSERT_TRUE(conn_->Exec(
                QStringLiteral("insert into sv_ev (id, sv, mode, ctime, tshift, id_task, id_u, "
                               "id_op, id_cmt, new_st, p) values (?, ?, 0, ?, 1, 0, 11, 11, ?, "
                               "0, 1)"),
                {kFirst + k, rfix::kSvA, FIB_ToTimestamp(rfix::Day(12 + k / 30, 6, k % 30)),
                 k == 0 ? kFirst : 0}));
    }
    void TearDown() override {
        if (inserted_)
            evrows::Remove(*conn_, kFirst, kCount);
        MES_DB_TUTable.init(nullptr);
        MachineSummary::TearDown();
    }
    bool inserted_ = false;
};

// The machine summary and the operator summary print their notifications alike: a comment of
// two lines whole inside its cell, read where it stands on the page, and the list's header on
// every page the list runs on.
TEST_F(SummaryNotes, ACommentShowsItsLinesAndTheHeaderStandsOnEveryPage) {
    struct Case {
        const char* name;
        std::function<const vrep::TPreparedReport*(std::unique_ptr<QDialog>&)> open;
    } const cases[] = {
        {"TMRP_S_Maszyna_notes",
         [](std::unique_ptr<QDialog>& keep) {
             auto w = std::make_unique<TMRP_S_Maszyna>();
             w->SetField(QStringLiteral("nrsv"), rfix::kSvA);
             w->BuildForm();
             w->FirstActivation();
             November(*w);
             const vrep::TPreparedReport* r = &w->frxPreview1->Report();
             keep = std::move(w);
             return r;
         }},
        {"TMRP_S_User_notes",
         [](std::unique_ptr<QDialog>& keep) {
             auto w = std::make_unique<TMRP_S_User>();
             w->SetField(QStringLiteral("user_id"), 11);
             w->BuildForm();
             w->FirstActivation();
             w->show();
             QApplication::processEvents();
             range::CalendarMonth(w->multiDT->rm, 11);
             const vrep::TPreparedReport* r = &w->frxPreview1->Report();
             keep = std::move(w);
             return r;
         }},
    };
    if (!rpdf::HavePoppler())
        GTEST_SKIP() << "pdftotext is not installed";
    // The time column's caption: a word no notification row holds.
    const QString caption = slang(21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> keep;
        const vrep::TPreparedReport& r = *c.open(keep);
        const QString pdf = rpdf::ReportPdfPath(QLatin1String(c.name));
        EXPECT_TRUE(rpdf::SaveReportPdf(r, QLatin1String(c.name)));
        EXPECT_EQ(pdfbox::WordsOutsideTheirBoxes(pdf, r,
                                                 [](const vrep::TPlaced& i) {
                                                     return i.text.contains(
                                                         QStringLiteral("Druga linia"));
                                                 }),
                  QStringList());
        // Every text of the report, whatever it holds.
        EXPECT_EQ(pdfbox::WordsOutsideTheirBoxes(pdf, r, [](const vrep::TPlaced&) { return true; }),
                  QStringList());
        // The pages that hold notification rows of the 12th to the 14th each show the header.
        const pdfbox::TListPages list =
            pdfbox::ListPages(pdf, r, QStringLiteral("2026-11-1"), caption);
        EXPECT_GE(list.rows.size(), 2u) << "the list runs over pages";
        EXPECT_EQ(list.unheaded, std::vector<int>()) << "pages without the list's header";
    }
}

} // namespace
