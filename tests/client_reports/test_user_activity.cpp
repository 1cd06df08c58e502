// The user activity report on the report fixture's event log: per operator the counts by event
// kind over the chosen range or the whole log, events without an operator never counted, the
// report as a PDF read back with pdftotext and the window's picture.

#include "pdf_boxes.h"
#include "range_input.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"

#include "tdtselector.h"
#include "treport_render.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uMGUI.h"
#include "uMRP_S_User_ACT.h"

using namespace rfix;

namespace {

class UserActivity : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        // An event of each counted kind of no operator, inside November: never counted.
        ASSERT_TRUE(conn_->Exec(QStringLiteral("insert into sv_ev (id, sv, mode, ctime, id_op) "
                                               "values (?, ?, ?, ?, 0)"),
                                {9001, kSvC, 1, FIB_ToTimestamp(Day(5, 9))}));
    }
    void TearDown() override {
        EXPECT_TRUE(conn_->Exec(QStringLiteral("delete from sv_ev where id = ?"), {9001}));
        ReportsTest::TearDown();
    }
    // November, or no time filter, chosen in the window's range field.
    static void November(TMRP_S_User_ACT& w, bool active) {
        w.show();
        QApplication::processEvents();
        range::ChooseKind(w.multiDT->dtSelect1,
                          active ? range::MonthKind(11) : TDTSelector::kNoFilter);
    }
    static QString Row(const TMRP_S_User_ACT::TRow& r) {
        return QStringLiteral("%1 %2: %3 %4 %5 %6 %7 %8 %9")
            .arg(r.id)
            .arg(r.op)
            .arg(r.cmt)
            .arg(r.zs)
            .arg(r.pm)
            .arg(r.an)
            .arg(r.tsk)
            .arg(r.tskp)
            .arg(r.br);
    }
};

} // namespace

TEST_F(UserActivity, CountsEachOperatorsEventsByKindOverTheRangeOrTheWholeLog) {
    const struct {
        const char* name;
        bool range;
        QStringList rows;
    } cases[] = {
        // Operator 12: comments of day 0 and day 5, status changes of day 5; operator 11:
        // comments of day 6 and after the month.
        {"November", true, {"11 Kowalski Jan: 1 0 0 0 0 0 0", "12 Nowak Anna: 1 2 0 0 0 0 0"}},
        {"whole log", false, {"11 Kowalski Jan: 2 0 0 0 0 0 0", "12 Nowak Anna: 2 2 0 0 0 0 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMRP_S_User_ACT w;
        w.FirstActivation();
        November(w, c.range);
        EXPECT_TRUE(w.lastError.isEmpty()) << w.lastError.toStdString();
        QStringList got;
        for (const auto& r : w.rows)
            got << Row(r);
        EXPECT_EQ(got, c.rows);
    }
}

TEST_F(UserActivity, TheFirstActivationSetsTheCurrentMonthOfTheClock) {
    TMRP_S_User_ACT w;
    // Made in November, first shown on 5 December: the report covers December.
    clock_.Set(plat::EncodeDateTime(2026, 11, 20, 12, 0, 0, 0));
    w.multiDT->dtSelect1->SetBM();
    w.multiDT->dtSelect1->fActive = false;
    clock_.Set(rfix::Today());
    w.FirstActivation();
    const TDTSelector& s = *w.multiDT->dtSelect1;
    EXPECT_TRUE(s.fActive);
    EXPECT_EQ(s.DTStart, plat::EncodeDate(2026, 12, 1));
    EXPECT_GT(s.DTStop, plat::EncodeDate(2026, 12, 31));
    EXPECT_LT(s.DTStop, plat::EncodeDate(2027, 1, 1));
    EXPECT_EQ(w.multiDT->dtStart, s.DTStart);
    EXPECT_EQ(w.builds, 1);
    // The report's range line reads that month.
    const vrep::TPreparedReport p = w.frxReport1.Prepare();
    ASSERT_GE(p.pages.size(), 1u);
    QString text;
    for (const auto& i : p.pages[0].items)
        text += i.text + u'\n';
    EXPECT_TRUE(text.contains(QStringLiteral("2026-12-01"))) << text.toStdString();
}

TEST_F(UserActivity, TheQueryBindsTheRangeAndCountsEveryModeOfAColumn) {
    const QString with = TMRP_S_User_ACT::ActivitySql(true);
    EXPECT_TRUE(with.contains(QStringLiteral("and e.ctime >= :day  and e.ctime <= :day2")));
    EXPECT_TRUE(with.contains(QStringLiteral(
        "sum(case WHEN ( e.mode= 42 or e.mode= 43 or e.mode= 44 or e.mode= 45 ) THEN  1 else 0 "
        "end) as tskp")));
    EXPECT_FALSE(TMRP_S_User_ACT::ActivitySql(false).contains(QStringLiteral(":day")));
}

TEST_F(UserActivity, TheReportPrintsTheCountsAndTheRangeChangeRebuildsIt) {
    TMRP_S_User_ACT w;
    w.FirstActivation();
    const int built = w.builds;
    November(w, true);
    EXPECT_EQ(w.builds, built + 1);
    const vrep::TPreparedReport p = w.frxReport1.Prepare();
    ASSERT_GE(p.pages.size(), 1u);
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_S_User_ACT"));
    ASSERT_TRUE(rpdf::SaveReportPdf(p, QStringLiteral("TMRP_S_User_ACT"), w.ReportName));
    // Every word the report prints stands inside its box.
    EXPECT_EQ(pdfbox::AllWordsOutside(p, QStringLiteral("TMRP_S_User_ACT")), QStringList());
    w.resize(1200, 700);
    shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_User_ACT"));
    bool missing = false;
    const QString text = PdfText(pdf, &missing);
    if (missing)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    for (const QString& s :
         {QStringLiteral("Raport aktywności użytkowników"), QStringLiteral("Operator"),
          QStringLiteral("Komentarzy"), QStringLiteral("Wezwań andon"),
          QStringLiteral("Kowalski Jan"), QStringLiteral("Nowak Anna")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}
