// The operator summary report on the report fixture: operator 12 works shift 2 (eight bars a
// day) on machines 1 and 2 through November, 480 bars of 100 made, 2 scrap and 3 cycles; the
// notifications are those the user entered (event 4), not those of which the user is the
// operator (events 1..3). An operator without work opens with zeros. The OEE hand-over with
// basis 7, the rebuild on a range change, the PDF read back and the window's picture.

#include "pdf_boxes.h"
#include "range_input.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"

#include "tdtselector.h"
#include "thbxc_preview.h"
#include "treport_render.h"
#include "uHBXL.h"
#include "uMES_DB_TUTable.h"
#include "uMGUI.h"
#include "uMRP_S_User.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

namespace {

class OperatorReport : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        MES_DB_TUTable.init(&conn_->db);
        ASSERT_TRUE(MES_DB_TUTable.GetUsers());
    }
    void TearDown() override {
        MES_DB_TUTable.init(nullptr);
        ReportsTest::TearDown();
    }
    // The report of user over November, chosen in the calendar the window opens on.
    static std::unique_ptr<TMRP_S_User> Open(int user) {
        auto w = std::make_unique<TMRP_S_User>();
        w->SetField(QStringLiteral("user_id"), user);
        w->BuildForm();
        w->FirstActivation();
        w->show();
        QApplication::processEvents();
        range::CalendarMonth(w->multiDT->rm, 11);
        return w;
    }
    static QStringList Head(const TMRP_S_User& w) {
        QStringList out;
        for (int i = 0; i < w.dane_head->idx; ++i)
            out << w.dane_head->Value(QStringLiteral("par"), i) + QStringLiteral(" = ") +
                       w.dane_head->Value(QStringLiteral("val"), i);
        return out;
    }
    static QString Op(const TMRP_S_User& w, int row, const char* f) {
        return w.hd->Value(TMRP_HD::kSlotOPSV, row, QLatin1String(f)).toString();
    }
};

} // namespace

TEST_F(OperatorReport, AnOperatorsTotalsMachinesAndEnteredNotifications) {
    auto w = Open(12);
    EXPECT_EQ(w->builds, 3); // the day and the month each rebuilt it at once
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Raport zbiorczy dla operatora"));
    // 480 bars: 48 000 made, 1 440 cycles, 960 scrap = 2 % of it, 20 000 per million, 20 per
    // thousand; no waste row.
    EXPECT_EQ(Head(*w),
              (QStringList{slang(291) + " = 48 000", slang(403) + " = 1 440",
                           slang(315) + " = 960 [ 2.00% ]", "  DPM = 20 000", "  DPT = 20"}));
    EXPECT_EQ(w->head_bold, (std::set<int>{0, 2}));
    ASSERT_EQ(w->hd->RowCount(TMRP_HD::kSlotOPSV), 2);
    EXPECT_EQ(Op(*w, 0, "maszyna"), QStringLiteral("Prasa 1"));
    EXPECT_EQ(Op(*w, 1, "maszyna"), QStringLiteral("Prasa 2"));
    EXPECT_EQ(Op(*w, 0, "cpr"), QStringLiteral("24 000"));
    EXPECT_EQ(Op(*w, 1, "cbr"), QStringLiteral("480"));
    ASSERT_EQ(w->hd->RowCount(TMRP_HD::kSlotEV), 1);
    EXPECT_EQ(w->hd->Value(TMRP_HD::kSlotEV, 0, QStringLiteral("id")).toInt(), 4);
    EXPECT_EQ(w->hd->Value(TMRP_HD::kSlotEV, 0, QStringLiteral("csv")).toString(),
              QStringLiteral("Prasa 1"));

    const TMesOEE o = w->AnalysisOEE();
    EXPECT_EQ(o.DA.podstawa, 7);
    EXPECT_EQ(o.DA.nrsv, 0);
    EXPECT_EQ(o.DA.nazwa, QStringLiteral("Raport zbiorczy dla operatora - Analiza OEE"));
    EXPECT_EQ(o.DA.podstawaStr, w->hd->GetTimeStr());
    EXPECT_TRUE(w->XiButton_aoee->isEnabled());
    EXPECT_TRUE(w->PdfDefaultName().startsWith(QStringLiteral("rm")));

    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_S_User"));
    ASSERT_TRUE(rpdf::SaveReportPdf(w->frxPreview1->Report(), QStringLiteral("TMRP_S_User"),
                                    w->ReportName));
    // Every word the report prints stands inside its box.
    EXPECT_EQ(pdfbox::AllWordsOutside(w->frxPreview1->Report(), QStringLiteral("TMRP_S_User")),
              QStringList());
    w->resize(1100, 900);
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(shots::Save(*w, OutDir("screens"), QStringLiteral("TMRP_S_User")));
    w->hide();
    bool missing = false;
    const QString text = PdfText(pdf, &missing);
    if (missing)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    for (const QString& s :
         {QStringLiteral("Raport zbiorczy dla operatora"), QStringLiteral("Nowak Anna"),
          QStringLiteral("Zakres czasu"), QStringLiteral("48 000"), QStringLiteral("960 [ 2.00% ]"),
          QStringLiteral("Prasa 2"), QStringLiteral("24 000"), slang(763)})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    // Event 2's comment: the user was its operator, another user entered it.
    EXPECT_FALSE(text.contains(QStringLiteral("Awaria hydrauliki")));
}

TEST_F(OperatorReport, AnOperatorWithoutWorkOpensWithZeros) {
    auto w = Open(99);
    EXPECT_EQ(w->hd->RowCount(TMRP_HD::kSlotOPSV), 0);
    EXPECT_EQ(w->hd->RowCount(TMRP_HD::kSlotEV), 0);
    EXPECT_EQ(w->hd->cc.PB.produkt, 0);
    ASSERT_GE(w->dane_head->idx, 1);
    EXPECT_EQ(w->dane_head->Value(QStringLiteral("val"), 0), QStringLiteral("0"));
    EXPECT_GE(w->frxPreview1->Report().pages.size(), 1u);
}
