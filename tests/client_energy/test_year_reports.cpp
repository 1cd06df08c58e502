// The machine year reports over a leap year: bars of machine 3 on 29 February 2028 and in the
// two minutes before February's first midnight (a whole bar there counts in January and in
// February), nothing else in 2028. Energy and shares against hand-worked values, the PDFs read
// back with pdftotext, the year summary's export, the OEE cells of months with and without
// ordered time on the page, screenshots into screens/.

#include "modal_keys.h"
#include "pdf_boxes.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"

#include "test_dialog.h"
#include "thbxc_preview.h"
#include "treport_render.h"
#include "uHBXC_export.h"
#include "uHBXL.h"
#include "uMRP_EnergyInstall.h"
#include "uMRP_S_Power.h"
#include "uMRP_S_Year.h"
#include "uMRP_Windows.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class YearReports : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        // id, begin, end, day, hour, kwh, planned-stop kWh, failure kWh
        const struct {
            int id;
            TDateTime b, e;
            int mc, dy, hr;
            double kwh, pp, aw;
        } bars[] = {
            {920001, plat::EncodeDateTime(2028, 2, 29, 12, 0, 0, 0),
             plat::EncodeDateTime(2028, 2, 29, 12, 59, 58, 0), 2, 29, 12, 10, 2, 1},
            {920002, plat::EncodeDateTime(2028, 1, 31, 23, 58, 30, 0),
             plat::EncodeDateTime(2028, 1, 31, 23, 59, 30, 0), 1, 31, 23, 4, 0, 0},
        };
        for (const auto& b : bars)
            ASSERT_TRUE(conn_->Exec(
                QStringLiteral("insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, "
                               "tshift, s0, s6, ci0, cd0, cd2, cds4, cds7) values "
                               "(?, ?, ?, ?, 2028, ?, ?, ?, 1, 58, 3000, 1, 50, ?, ?, ?)"),
                {b.id, rfix::kSvC, FIB_ToTimestamp(b.b), FIB_ToTimestamp(b.e), b.mc, b.dy, b.hr,
                 b.kwh, b.pp, b.aw}));
        dlg_ = InstallTestDialog();
    }
    void TearDown() override {
        EXPECT_TRUE(conn_->Exec(QStringLiteral("delete from sv_bdata where id >= 920001")));
        ReportsTest::TearDown();
    }
    TTestDialog* dlg_ = nullptr;
    static QString Text(const TExportSource& s, int row, const char* f) {
        return s.value(row, QLatin1String(f)).toString();
    }
    static QString PdfText(const QString& pdf) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty())
            return {};
        QProcess proc;
        proc.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        proc.waitForFinished(30000);
        return QString::fromUtf8(proc.readAllStandardOutput());
    }
    // The window shown and built for the leap year, its PDF saved; the PDF's text.
    QString Show(TMRP_S_YearBase& w, const char* name) {
        w.SetField(QStringLiteral("nrsv"), rfix::kSvC);
        w.show();
        QApplication::processEvents();
        w.SetYear(2028);
        QApplication::processEvents();
        EXPECT_TRUE(dlg_->stops.isEmpty()) << dlg_->stops.join(" ").toStdString();
        EXPECT_TRUE(shots::SaveFile(w, OutDir("screens") + u'/' + QLatin1String(name) + ".png"));
        const QString pdf = rpdf::ReportPdfPath(QLatin1String(name));
        EXPECT_TRUE(
            rpdf::SaveReportPdf(w.frxPreview1->Report(), QLatin1String(name), QLatin1String(name)));
        // Every word the report prints stands inside its box.
        EXPECT_EQ(pdfbox::AllWordsOutside(w.frxPreview1->Report(), QLatin1String(name)),
                  QStringList());
        return PdfText(pdf);
    }
};

TEST_F(YearReports, MonthRangesOfALeapYear) {
    TDateTime a = 0, b = 0;
    TMRP_S_YearBase::MonthRange(2028, 2, a, b);
    EXPECT_DOUBLE_EQ(a, plat::EncodeDate(2028, 2, 1) - 0.00138888948);
    EXPECT_DOUBLE_EQ(b, plat::EncodeDate(2028, 2, 29) + 0.99999);
    TMRP_S_YearBase::MonthRange(2027, 2, a, b);
    EXPECT_DOUBLE_EQ(b, plat::EncodeDate(2027, 2, 28) + 0.99999);
}

TEST_F(YearReports, EnergyPerMonthAndShares) {
    TMRP_S_Power w;
    const QString text = Show(w, "TMRP_S_Power");
    const TExportSource s = w.vds.Source();
    ASSERT_EQ(s.rowCount(), 12);
    EXPECT_EQ(s.value(1, QStringLiteral("mc")).toInt(), 2);
    EXPECT_EQ(Text(s, 1, "mcname"), myTime.MonthAsStr(2));
    // February: 10 kWh on the 29th and 4 kWh of the bar before its first midnight.
    EXPECT_EQ(Text(s, 1, "ppp"), "14.29%");
    EXPECT_EQ(Text(s, 1, "awp"), "7.14%");
    EXPECT_EQ(Text(s, 1, "runp"), "78.57%");
    EXPECT_TRUE(Text(s, 1, "kwh").startsWith("14")) << Text(s, 1, "kwh").toStdString();
    EXPECT_EQ(Text(s, 1, "pnpp"), "");
    // January holds the same 4 kWh bar, all of it work.
    EXPECT_TRUE(Text(s, 0, "kwh").startsWith("4")) << Text(s, 0, "kwh").toStdString();
    EXPECT_EQ(Text(s, 0, "runp"), "100.00%");
    EXPECT_EQ(Text(s, 0, "ppp"), "");
    // A month without energy leaves its cells empty.
    for (const char* f : {"kwh", "runkwh", "runp", "ppkwh", "ppp", "awkwh", "awp"})
        EXPECT_EQ(Text(s, 2, f), "") << f;
    EXPECT_TRUE(w.windowTitle().endsWith(" Prasa 3"));
    if (!rpdf::HavePoppler())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_FALSE(text.isEmpty());
    for (const QString& t :
         {QStringLiteral("Prasa 3"), QStringLiteral("2028"), QStringLiteral("14.29%"),
          QStringLiteral("78.57%"), QStringLiteral("100.00%"), QStringLiteral("1 z 1")})
        EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
}

TEST_F(YearReports, YearSummaryAndItsExport) {
    TMRP_S_Year w;
    EXPECT_FALSE(w.XiButton_export->isEnabled());
    const QString text = Show(w, "TMRP_S_Year");
    EXPECT_TRUE(w.XiButton_export->isEnabled());
    const TExportSource s = w.vds.Source();
    ASSERT_EQ(s.rowCount(), 12);
    EXPECT_GT(s.value(1, QStringLiteral("frunp")).toDouble(), 0);
    EXPECT_FALSE(Text(s, 1, "runp").isEmpty());
    EXPECT_EQ(Text(s, 5, "runp"), ""); // June: nothing
    EXPECT_DOUBLE_EQ(s.value(5, QStringLiteral("foee")).toDouble(), 0);
    THBX_Exporter e;
    w.MakeExporter(e);
    EXPECT_TRUE(e.show_time_selector);
    const TExportTable t = HBXC_BuildExportTable(e, false, 0);
    EXPECT_EQ(t.header,
              (QStringList{"mc", QString::fromUtf8("Miesiąc"), "OEE", "OEE D", "OEE W", "OEE J",
                           "TEEP", "CV", "PP", "TPM", "PZ", "US", "PN", "AW", "Ep"}));
    ASSERT_EQ(t.rows.size(), 12u);
    EXPECT_EQ(t.rows[1][0].value, 2);
    EXPECT_EQ(t.rows[1][1].text, myTime.MonthAsStr(2));
    // The sheet's number is the one the window shows ("0.00"), not the stored float's digits.
    EXPECT_NEAR(t.rows[1][14].value, s.value(1, QStringLiteral("frunp")).toDouble(), 0.005);
    EXPECT_DOUBLE_EQ(t.rows[1][14].value, t.rows[1][14].text.toDouble())
        << t.rows[1][14].text.toStdString();
    if (!rpdf::HavePoppler())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_FALSE(text.isEmpty());
    for (const QString& x : {QStringLiteral("Prasa 3"), QStringLiteral("TPM"), Text(s, 1, "runp"),
                             myTime.MonthAsStr(2)})
        EXPECT_TRUE(text.contains(x)) << x.toStdString() << "\n" << text.toStdString();
    // On the page every percentage of a month's row is in one picture, no leading zero; the
    // months with time (January and February) print all their OEE figures.
    const std::vector<rpdf::TPage> pages = rpdf::Words(rpdf::ReportPdfPath("TMRP_S_Year"));
    ASSERT_EQ(pages.size(), 1u);
    static const QRegularExpression picture(QStringLiteral("^(0|[1-9][0-9]*)\\.[0-9]{2}%$"));
    for (int mc = 1; mc <= 12; ++mc) {
        SCOPED_TRACE(mc);
        const auto name = std::find_if(
            pages[0].words.begin(), pages[0].words.end(),
            [&](const rpdf::TWord& word) { return word.text == myTime.MonthAsStr(mc); });
        ASSERT_NE(name, pages[0].words.end());
        std::vector<const rpdf::TWord*> row;
        for (const rpdf::TWord& word : pages[0].words)
            if (word.text.endsWith(u'%') && word.box.top() < name->box.center().y() &&
                word.box.bottom() > name->box.center().y())
                row.push_back(&word);
        std::sort(row.begin(), row.end(), [](const rpdf::TWord* a, const rpdf::TWord* b) {
            return a->box.left() < b->box.left();
        });
        if (mc <= 2) {
            EXPECT_GE(row.size(), 6u);
        }
        for (const rpdf::TWord* word : row)
            EXPECT_TRUE(picture.match(word->text).hasMatch()) << word->text.toStdString();
    }
}

TEST_F(YearReports, AMonthWithoutOrderedTimePrintsNoOee) {
    // April: 600 s of failure beside 2400 s of work, so its availability is 80%.
    ASSERT_TRUE(conn_->Exec(
        QStringLiteral("insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, "
                       "s5, s6, ci0, cd0) values (920003, ?, ?, ?, 2028, 4, 10, 8, 1, 600, 2400, "
                       "1, 50)"),
        {rfix::kSvC, FIB_ToTimestamp(plat::EncodeDateTime(2028, 4, 10, 8, 0, 0, 0)),
         FIB_ToTimestamp(plat::EncodeDateTime(2028, 4, 10, 8, 59, 58, 0))}));
    TMRP_S_Year w;
    Show(w, "TMRP_S_Year_months");
    const TExportSource s = w.vds.Source();
    ASSERT_EQ(s.rowCount(), 12);
    struct Case {
        const char* name;
        int mc;
        const char* d; // OEE D as printed; empty: no word in the column
        const char* j; // OEE J
        double fd;     // OEE D as exported
    } const cases[] = {
        {"a month with time and no stop", 2, "100.00%", "100.00%", 100},
        {"a month with a failure", 4, "80.00%", "100.00%", 80},
        {"a month without bars", 6, "", "", 0},
        {"the year's last month", 12, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(s.value(c.mc - 1, QStringLiteral("foeed")).toDouble(), c.fd, 1e-3);
        if (!*c.d) {
            for (const char* f : {"oee", "oeed", "oeew", "oeej", "teep"})
                EXPECT_EQ(Text(s, c.mc - 1, f), "") << f;
            for (const char* f : {"foee", "foeew", "foeej", "fteep"})
                EXPECT_EQ(s.value(c.mc - 1, QLatin1String(f)).toDouble(), 0) << f;
        }
    }
    if (!rpdf::HavePoppler())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::vector<rpdf::TPage> pages =
        rpdf::Words(rpdf::ReportPdfPath(QStringLiteral("TMRP_S_Year_months")));
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<rpdf::TWord>& words = pages[0].words;
    // The columns by their captions: the four "OEE" words of the header line (OEE, OEE D, OEE W,
    // OEE J) and "TEEP" after them.
    std::vector<double> lefts;
    const auto teep = std::find_if(words.begin(), words.end(),
                                   [](const rpdf::TWord& x) { return x.text == "TEEP"; });
    ASSERT_NE(teep, words.end());
    for (const rpdf::TWord& x : words)
        if (x.text == "OEE" && std::abs(x.box.center().y() - teep->box.center().y()) < 3)
            lefts.push_back(x.box.left());
    std::sort(lefts.begin(), lefts.end());
    ASSERT_EQ(lefts.size(), 4u);
    lefts.push_back(teep->box.left());
    // The word of month mc's row in the column between lefts[k] and lefts[k + 1].
    const auto cell = [&](int mc, size_t k) {
        const auto name = std::find_if(words.begin(), words.end(), [mc](const rpdf::TWord& x) {
            return x.text == myTime.MonthAsStr(mc);
        });
        EXPECT_NE(name, words.end());
        QString text;
        for (const rpdf::TWord& x : words)
            if (std::abs(x.box.center().y() - name->box.center().y()) < 3 &&
                x.box.left() >= lefts[k] - 2 && x.box.left() < lefts[k + 1] - 2)
                text += x.text;
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cell(c.mc, 1), QLatin1String(c.d));
        EXPECT_EQ(cell(c.mc, 3), QLatin1String(c.j));
        if (!*c.d) {
            EXPECT_EQ(cell(c.mc, 0), "") << "OEE";
            EXPECT_EQ(cell(c.mc, 2), "") << "OEE W";
        }
    }
}

TEST_F(YearReports, TheFactoryOpensThem) {
    MRP_InstallEnergyReports();
    QStringList seen;
    MRP_Windows.beforeModal = [&](QDialog* d) {
        seen << d->objectName();
        modalkeys::EscWhenShown(d);
    };
    TMRP_Open o;
    for (const char* w : {"TMRP_S_Power", "TMRP_S_Year"}) {
        o.window = QLatin1String(w);
        o.fields = {{QStringLiteral("nrsv"), rfix::kSvC}};
        MRP_Windows.Show(o);
    }
    MRP_Windows.beforeModal = nullptr;
    MRP_UninstallEnergyReports();
    EXPECT_EQ(seen, (QStringList{"TMRP_S_Power", "TMRP_S_Year"}));
    EXPECT_FALSE(MRP_Windows.IsRegistered("TMRP_S_Year"));
}

} // namespace
