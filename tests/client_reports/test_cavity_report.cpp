// The monthly cavity report over February 2024 (a leap year), in both modes: machine 3 has a
// bar on the 1st (1 500 made of 2 000 optimal) and on the 29th (500 of 250: CV 200 %); tool
// 351 has work on 31 January (10 of 10), 1 February (200 of 400), 10 February (20 made, no
// optimum: CV 0, no division) and 29 February (150 of 100). Day 2 has nothing. The bucket
// layouts, tool work beginning at midnight counted in one bucket, the chart's bars and base
// lines, the grid, the rerun after a change during a run, the stop on a close, the printout as
// a PDF read back with pdftotext and the screenshots.

#include "modal_keys.h"
#include "pdf_boxes.h"
#include "range_input.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"
#include "user_input.h"

#include "thbx_stringgrid.h"
#include "treport_render.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uMES_Shift.h"
#include "uMGUI.h"
#include "uMRP_S_CVM.h"
#include "uMRP_S_User.h"
#include "uMRP_S_chlist.h"
#include "uMRP_Windows.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace {

constexpr int kTool = 351;

TDateTime At(int m, int d, int h, int mi = 0) {
    return plat::EncodeDateTime(2024, m, d, h, mi, 0, 0);
}

class CavityReport : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        ASSERT_TRUE(conn_->Exec(QStringLiteral("insert into tools (id, symbol, name) values "
                                               "(?, ?, ?)"),
                                {kTool, QStringLiteral("F-351"), QStringLiteral("Forma 351")}));
        // id, begin, cycles, current and base multiplicity
        const struct {
            int id;
            TDateTime b;
            int cx;
            double kcrr, kbase;
            int tool;
        } work[] = {{930001, At(1, 31, 20), 10, 1, 1, kTool},
                    {930002, At(2, 1, 8), 100, 2, 4, kTool},
                    {930003, At(2, 10, 9), 10, 2, 0, kTool},
                    {930004, At(2, 29, 10), 50, 3, 2, kTool},
                    {930005, At(2, 2, 10), 99, 5, 5, 301}}; // another tool's
        for (const auto& w : work)
            AddWork(w.id, w.b, w.cx, w.kcrr, w.kbase, w.tool);
        const struct {
            int id;
            TDateTime b;
            int dy, hr;
            double made, optimum;
        } bars[] = {{930101, At(2, 1, 8), 1, 8, 1500, 2000},
                    {930102, At(2, 29, 10), 29, 10, 500, 250}};
        for (const auto& b : bars)
            ASSERT_TRUE(conn_->Exec(
                QStringLiteral("insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, "
                               "tshift, s0, s6, ci2, cd0, cd4) values "
                               "(?, ?, ?, ?, 2024, 2, ?, ?, 1, 58, 3540, 10, ?, ?)"),
                {b.id, rfix::kSvC, FIB_ToTimestamp(b.b), FIB_ToTimestamp(b.b + 3598.0 / 86400),
                 b.dy, b.hr, b.made, b.optimum}));
    }
    void TearDown() override {
        EXPECT_TRUE(conn_->Exec(QStringLiteral("delete from tools_data where id >= 930001")));
        EXPECT_TRUE(conn_->Exec(QStringLiteral("delete from sv_bdata where id >= 930101")));
        EXPECT_TRUE(conn_->Exec(QStringLiteral("delete from tools where id = ?"), {kTool}));
        ReportsTest::TearDown();
    }
    // An hour of a tool's work on machine 3 beginning at b.
    void AddWork(int id, TDateTime b, int cx, double kcrr, double kbase, int tool = kTool) {
        ASSERT_TRUE(conn_->Exec(
            QStringLiteral("insert into tools_data (id, id_t, sv, timeb, timee, cx, tx, k_base, "
                           "k_crr) values (?, ?, 3, ?, ?, ?, 3600, ?, ?)"),
            {id, tool, FIB_ToTimestamp(b), FIB_ToTimestamp(b + 1.0 / 24), cx, kbase, kcrr}));
    }
    // The window of the mode, shown, first built for the current month, then for February 2024.
    static std::unique_ptr<TMRP_S_CVM> Open(int mode) {
        auto w = std::make_unique<TMRP_S_CVM>();
        w->SetField(QStringLiteral("mode"), mode);
        w->SetField(mode == 1 ? QStringLiteral("tid") : QStringLiteral("nrsv"),
                    mode == 1 ? kTool : rfix::kSvC);
        w->FirstActivation();
        w->show(); // its lists and its switch are clicked
        QApplication::processEvents();
        range::CalendarYearMonth(w->rmds, 2024, 2);
        return w;
    }
    static QStringList Row(const TMRP_S_CVM& w, int n) {
        QStringList r;
        for (int c = 0; c < 4; ++c)
            r << w.sg1->Cell(c, n);
        return r;
    }
    static QRgb Pixel(const TMRP_S_CVM& w, int bucket, int y) {
        return w.chart.pixel(5 + TMRP_S_CVM::kStep * (bucket - 1) + 15, y) & 0xFFFFFF;
    }
    static constexpr QRgb kBar = 0x00A2E8, kBlack = 0, kWhite = 0xFFFFFF;
};

} // namespace

TEST(CavityBuckets, TheBucketsOfAMonthOrAYear) {
    const struct {
        const char* name;
        bool onlyYear;
        int y, mc, count;
        TDateTime lastStart;
    } cases[] = {
        {"leap February", false, 2024, 2, 29, plat::EncodeDate(2024, 2, 29)},
        {"common February", false, 2026, 2, 28, plat::EncodeDate(2026, 2, 28)},
        {"November", false, 2026, 11, 30, plat::EncodeDate(2026, 11, 30)},
        {"December", false, 2026, 12, 31, plat::EncodeDate(2026, 12, 31)},
        {"year", true, 2024, 2, 12, plat::EncodeDate(2024, 12, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = TMRP_S_CVM::BucketCount(c.onlyYear, c.y, c.mc);
        EXPECT_EQ(n, c.count);
        TDateTime a = 0, b = 0;
        TMRP_S_CVM::BucketRange(c.onlyYear, c.y, c.mc, n, a, b);
        EXPECT_DOUBLE_EQ(a, c.lastStart);
        // Every bucket ends just past the midnight after its last day; the tool's work is
        // taken up to that midnight, where the next bucket begins.
        const TDateTime nextStart = (c.onlyYear ? plat::EncodeDate(c.y, 12, 31) : c.lastStart) + 1;
        EXPECT_DOUBLE_EQ(b, nextStart + 0.0000004256);
        EXPECT_DOUBLE_EQ(TMRP_S_CVM::ToolBucketStop(c.onlyYear, c.y, c.mc, n), nextStart);
        TMRP_S_CVM::BucketRange(c.onlyYear, c.y, c.mc, 2, a, b);
        EXPECT_DOUBLE_EQ(TMRP_S_CVM::ToolBucketStop(c.onlyYear, c.y, c.mc, 1), a);
    }
    TDateTime a = 0, b = 0;
    TMRP_S_CVM::BucketRange(true, 2024, 0, 2, a, b); // February's 29th belongs to February
    EXPECT_DOUBLE_EQ(a, plat::EncodeDate(2024, 2, 1));
    EXPECT_DOUBLE_EQ(b, plat::EncodeDate(2024, 2, 29) + 1.0000004256);
}

TEST_F(CavityReport, TheMonthOfAToolAndOfAMachineWithTheirBarsAndRows) {
    const struct {
        const char* name;
        int mode;
        QString title;
        QStringList day1, day10, day29;
        float cv29;
    } cases[] = {
        {"tool",
         1,
         slang(707) + QStringLiteral(": F-351  Forma 351"),
         {"1", "200", "400", "50.00%"},
         {"10", "20", "0", "0.00%"}, // no optimum: CV 0, no division
         {"29", "150", "100", "150.00%"},
         150},
        {"machine",
         0,
         slang(706) + QStringLiteral(": Prasa 3"),
         {"1", "1 500", "2 000", "75.00%"},
         {"10", "", "", ""},
         {"29", "500", "250", "200.00%"},
         200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = Open(c.mode);
        EXPECT_TRUE(w->lastError.isEmpty()) << w->lastError.toStdString();
        EXPECT_EQ(w->windowTitle(), c.title);
        EXPECT_EQ(w->buckets, 29);
        EXPECT_EQ(w->Label1->text(), QStringLiteral("D:29"));
        EXPECT_EQ(Row(*w, 0), (QStringList{slang(64), slang(291), slang(314), "CV"}));
        EXPECT_EQ(Row(*w, 1), c.day1);
        EXPECT_EQ(Row(*w, 2), (QStringList{"2", "", "", ""})); // a day without production
        EXPECT_EQ(Row(*w, 10), c.day10);
        EXPECT_EQ(Row(*w, 29), c.day29);
        EXPECT_EQ(Row(*w, 30), (QStringList{"", "", "", ""}));
        EXPECT_FLOAT_EQ(w->ch_prc[29], c.cv29);
        // Day 1's bar is 135 (tool: 90) pixels high; day 2 has the black base line; day 29's
        // CV above 100 % fills the whole chart height.
        const int h1 = c.mode == 1 ? 90 : 135;
        EXPECT_EQ(Pixel(*w, 1, TMRP_S_CVM::kBase - h1 + 2), kBar);
        EXPECT_EQ(Pixel(*w, 1, TMRP_S_CVM::kBase - h1 - 2 - 14), kWhite);
        EXPECT_EQ(Pixel(*w, 2, TMRP_S_CVM::kBase), kBlack);
        EXPECT_EQ(Pixel(*w, 2, TMRP_S_CVM::kBase - 5), kWhite);
        EXPECT_EQ(Pixel(*w, 29, TMRP_S_CVM::kChartTop + 1), kBar);
        EXPECT_EQ(Pixel(*w, 30, TMRP_S_CVM::kBase), kWhite); // no 30th bucket
    }
}

TEST_F(CavityReport, TheYearHasTwelveMonthsEachWithItsLastDay) {
    const struct {
        const char* name;
        int mode;
        QStringList jan, feb;
    } cases[] = {
        {"tool", 1, {"1", "10", "10", "100.00%"}, {"2", "370", "500", "74.00%"}},
        {"machine", 0, {"1", "", "", ""}, {"2", "2 000", "2 250", "88.89%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = Open(c.mode);
        userinput::ClickButton(w->CheckBox1);
        EXPECT_TRUE(w->only_year);
        EXPECT_EQ(w->buckets, 12);
        EXPECT_EQ(w->sg1->Cell(0, 0), slang(24));
        EXPECT_EQ(Row(*w, 1), c.jan);
        EXPECT_EQ(Row(*w, 2), c.feb);
        EXPECT_EQ(Row(*w, 3), (QStringList{"3", "", "", ""}));
        EXPECT_EQ(Row(*w, 13), (QStringList{"", "", "", ""}));
    }
}

// A tool's work beginning at midnight counts in the day (or month) it begins only: here on
// 3 February 00:00 (30 of 30) and on 1 March 00:00 (7 of 14).
TEST_F(CavityReport, ToolWorkBeginningAtMidnightCountsInOneBucket) {
    AddWork(930006, At(2, 3, 0), 10, 3, 3);
    AddWork(930007, At(3, 1, 0), 7, 1, 2);
    const struct {
        const char* name;
        bool year;
        std::vector<QStringList> rows; // rows of the grid, each led by its bucket
    } cases[] = {
        {"days of February",
         false,
         {{"2", "", "", ""}, {"3", "30", "30", "100.00%"}, {"29", "150", "100", "150.00%"}}},
        {"months of 2024",
         true,
         {{"1", "10", "10", "100.00%"}, {"2", "400", "530", "75.47%"}, {"3", "7", "14", "50.00%"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = Open(1);
        if (c.year)
            userinput::ClickButton(w->CheckBox1);
        EXPECT_TRUE(w->lastError.isEmpty()) << w->lastError.toStdString();
        for (const QStringList& r : c.rows)
            EXPECT_EQ(Row(*w, r[0].toInt()), r);
    }
}

TEST_F(CavityReport, AChangeDuringARunRunsItOnceMoreAndACloseStopsIt) {
    auto w = Open(1);
    const int runs = w->Guard().Runs();
    // The switch is clicked while the month runs (between its buckets).
    QTimer::singleShot(0, w.get(), [&] { userinput::ClickButton(w->CheckBox1); });
    w->CreateReport();
    EXPECT_EQ(w->Guard().Runs(), runs + 2);
    EXPECT_EQ(w->buckets, 12);
    EXPECT_EQ(Row(*w, 2), (QStringList{"2", "370", "500", "74.00%"}));
    EXPECT_FALSE(w->Guard().Running());

    // A close during the run stops it at the next bucket.
    QTimer::singleShot(0, w.get(), [&] { QTest::keyClick(w.get(), Qt::Key_Escape); });
    w->CreateReport();
    EXPECT_TRUE(w->Guard().Stopped());
    EXPECT_EQ(w->Label1->text(), QStringLiteral("D:1"));
}

TEST_F(CavityReport, ThePrintoutAndTheWindow) {
    for (const auto& [mode, file] : {std::pair{1, "TMRP_S_CVM"}, std::pair{0, "TMRP_S_CVM_0"}}) {
        auto w = Open(mode);
        const QString pdf = rpdf::ReportPdfPath(QLatin1String(file));
        const vrep::TPreparedReport printed = w->frxReport1.Prepare();
        ASSERT_TRUE(rpdf::SaveReportPdf(printed, QLatin1String(file), w->ReportName));
        // Every word the report prints stands inside its box.
        EXPECT_EQ(pdfbox::AllWordsOutside(printed, QLatin1String(file)), QStringList());
        w->resize(1200, 800);
        w->show();
        QApplication::processEvents();
        EXPECT_TRUE(shots::SaveFile(*w, OutDir("screens") + u'/' + QLatin1String(file) + ".png"));
        w->hide();
        bool missing = false;
        const QString text = PdfText(pdf, &missing);
        if (missing)
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        const QStringList wanted =
            mode == 1 ? QStringList{QStringLiteral("F-351"), QStringLiteral("Forma 351"),
                                    QStringLiteral("150.00%"), QStringLiteral("50.00%"),
                                    QStringLiteral("2024")}
                      : QStringList{QStringLiteral("Prasa 3"), QStringLiteral("1 500"),
                                    QStringLiteral("200.00%"), QStringLiteral("75.00%")};
        for (const QString& s : wanted)
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(CavityReport, TheReportFactoryOpensTheCavityOperatorAndChecklistWindows) {
    MRP_InstallCavityReport();
    MRP_InstallOperatorReport();
    MRP_InstallChecklist();
    MRP_Windows.InstallOpener(nullptr);
    QStringList seen;
    MRP_Windows.beforeModal = [&seen](QDialog* d) {
        if (auto* c = dynamic_cast<TMRP_S_CVM*>(d))
            seen << QStringLiteral("cvm %1 %2 %3").arg(c->mode).arg(c->nrsv).arg(c->tid);
        else if (auto* u = dynamic_cast<TMRP_S_User*>(d))
            seen << QStringLiteral("user %1 %2").arg(u->user_id).arg(u->Report != nullptr);
        else
            seen << d->objectName();
        modalkeys::EscWhenShown(d);
    };
    const auto open = [](const char* w, std::vector<std::pair<QString, QVariant>> fields,
                         bool build) {
        TMRP_Open o;
        o.window = QLatin1String(w);
        o.fields = std::move(fields);
        o.build = build;
        MRP_Windows.Show(o);
    };
    open("TMRP_S_CVM", {{QStringLiteral("nrsv"), 3}, {QStringLiteral("mode"), 0}}, false);
    open("TMRP_S_CVM", {{QStringLiteral("tid"), kTool}, {QStringLiteral("mode"), 1}}, false);
    open("TMRP_S_User", {{QStringLiteral("user_id"), 12}}, true);
    open("TMRP_S_chlist", {}, false);
    EXPECT_EQ(seen, (QStringList{"cvm 0 3 0", "cvm 1 0 351", "user 12 1", "TMRP_S_chlist"}));
    MRP_Windows.beforeModal = nullptr;
    MRP_UninstallCavityReport();
    MRP_UninstallOperatorReport();
    MRP_UninstallChecklist();
    EXPECT_FALSE(MRP_Windows.IsRegistered(QStringLiteral("TMRP_S_CVM")));
}
