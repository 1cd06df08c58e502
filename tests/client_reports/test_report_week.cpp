// The week engine's dates over Mondays, Sundays, month, year and leap-year ends; its cells on
// the report fixture with the 1000 s rule; the histogram's four switches probed by pixel; and
// the week view offscreen: its command table, its tabs (screenshots into screens/) and the
// printed page (PDF into reports/, read back with pdftotext).

#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"
#include "test_dialog.h"
#include "user_input.h"

#include "treport_render.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMRP_D_Week.h"
#include "uMRP_D_Week_PP.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>

namespace {

// Answers the week picker with a chosen date (0: cancelled) and keeps the date it was opened on.
class TWeekDialog : public TTestDialog {
public:
    double week = 0;
    double openedOn = -1;
    double GetWeek(double dt) override {
        openedOn = dt;
        return week;
    }
};

class ReportWeek : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        mes_shift.SetDef(0);
    }
};

} // namespace

TEST_F(ReportWeek, SetDateLaysOutTheWeekOfAnyDay) {
    struct Case {
        const char* name;
        int y, m, d;
        int rok, firstday2;
        const char* days; // "dd-mm" of the seven days
        int lastYear;     // the year the seventh day is asked in
    };
    const Case cases[] = {
        {"a Monday starts its own week", 2026, 11, 2, 2026, 2,
         "02-11 03-11 04-11 05-11 06-11 07-11 08-11", 2026},
        {"a Sunday belongs to the week begun six days earlier", 2026, 11, 8, 2026, 2,
         "02-11 03-11 04-11 05-11 06-11 07-11 08-11", 2026},
        {"a week into the next month", 2026, 11, 30, 2026, 30,
         "30-11 01-12 02-12 03-12 04-12 05-12 06-12", 2026},
        {"a week past the year's end asks January in the new year", 2025, 12, 31, 2025, 29,
         "29-12 30-12 31-12 01-01 02-01 03-01 04-01", 2026},
        {"the Monday's year even when the day is in January", 2026, 1, 2, 2025, 29,
         "29-12 30-12 31-12 01-01 02-01 03-01 04-01", 2026},
        {"a leap February runs into March", 2028, 2, 28, 2028, 28,
         "28-02 29-02 01-03 02-03 03-03 04-03 05-03", 2028},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRPPP_Week w;
        QString caption;
        w.SetDate(caption, plat::EncodeDate(c.y, c.m, c.d) + 0.4);
        EXPECT_EQ(w.rok, c.rok);
        EXPECT_EQ(w.firstday2, c.firstday2);
        QStringList days;
        for (int i = 0; i < 7; ++i)
            days.append(w.DayText(i));
        EXPECT_EQ(days.join(u' '), QLatin1String(c.days));
        EXPECT_EQ(w.kolejnerok[6], c.lastYear);
        EXPECT_TRUE(caption.contains(QStringLiteral("%1: %2").arg(HBX.LANG->fraza(23)).arg(c.rok)))
            << caption.toStdString();
        EXPECT_TRUE(caption.endsWith(QStringLiteral("%1: %2")
                                         .arg(HBX.LANG->fraza(663))
                                         .arg(c.firstday2, 2, 10, QLatin1Char('0'))));
    }
}

TEST_F(ReportWeek, CellsNeedMoreThan1000Seconds) {
    TRPPP_Week w;
    w.nrsv = rfix::kSvA;
    QString caption;
    int pumps = 0;
    w.pump = [&] {
        ++pumps;
        return true;
    };
    // 30 November 2026 is a Monday: that day has data, December none.
    w.SetDate(caption, plat::EncodeDate(2026, 11, 30));
    ASSERT_TRUE(w.GetDataSQL());
    EXPECT_EQ(pumps, 21);
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(s);
        const TRPPP_WeekCell& c = w.dane[1][size_t(s)];
        EXPECT_TRUE(c.ok);
        EXPECT_GT(c.oee, 0.0f);
        EXPECT_GT(c.st[6], 0);
        EXPECT_FALSE(w.dane[2][size_t(s)].ok);
    }
    // Shift 3 of the 30th runs into December 1st, which has no bars: 22..24 only.
    EXPECT_EQ(w.dane[1][3].st[6], 2 * 3000);
    // A stopped pump ends the computing.
    w.pump = [] { return false; };
    EXPECT_FALSE(w.GetDataSQL());
}

TEST_F(ReportWeek, HistogramSwitchesDrawByPixel) {
    TRPPP_Week w;
    QString caption;
    w.SetDate(caption, plat::EncodeDate(2026, 11, 2));
    TRPPP_WeekCell& c = w.dane[1][1];
    c.ok = true;
    c.d = 80;
    c.w = 50;
    c.j = 100;
    c.oee = 40;
    w.dane[1][2].ok = false;
    w.dane[1][2].d = 90; // not ok: never drawn
    const QImage axis = TMRP_D_Week::HistogramAxisPicture();
    struct Case {
        const char* name;
        bool oee, j, wf, d;
    };
    const Case cases[] = {
        {"all four", true, true, true, true},
        {"none: texts only", false, false, false, false},
        {"only OEE", true, false, false, false},
        {"only availability", false, false, false, true},
    };
    const int x = 5; // day 1, shift 1
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QImage img(961, 449, QImage::Format_RGB32);
        w.DrawOEEWeekHistogram(img, axis, k.oee, k.j, k.wf, k.d);
        // Availability 80 %: 160 px above the base line 295, grey.
        EXPECT_EQ(img.pixel(x + 5, 294) == qRgb(0x80, 0x80, 0x80), k.d);
        EXPECT_EQ(img.pixel(x + 5, 295 - 158) == qRgb(0x80, 0x80, 0x80), k.d);
        EXPECT_NE(img.pixel(x + 5, 295 - 170), qRgb(0x80, 0x80, 0x80));
        EXPECT_EQ(img.pixel(x + 14 + 5, 294) == qRgb(0x00, 0x94, 0xD2), k.wf);
        EXPECT_EQ(img.pixel(x + 28 + 5, 294) == qRgb(0x22, 0xB1, 0x4C), k.j);
        // OEE 40 %: the red line at 295 - 80, beside the bars.
        EXPECT_EQ(img.pixel(x + 40, 215) == qRgb(0xFF, 0, 0), k.oee);
        // Shift 2 is not ok: no bar.
        EXPECT_NE(img.pixel(x + 45 + 5, 294), qRgb(0x80, 0x80, 0x80));
    }
}

TEST_F(ReportWeek, ViewPicksItsWeekAndPrintsTheShownTab) {
    TMRP_D_Week v;
    v.resize(1000, 700);
    v.FormBuild();
    std::vector<vrep::TPreparedReport> printed;
    v.PreviewWindow = [&](const vrep::TPreparedReport& r) { printed.push_back(r); };
    v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
    EXPECT_EQ(v.wpp.nrsv, rfix::kSvA);
    EXPECT_EQ(v.FormCFG(), QStringLiteral("WK"));
    // "print" before a week was chosen: the label's first text as the second header.
    v.FormCommand(QStringLiteral("print"), 0, 0);
    ASSERT_EQ(printed.size(), 1u);
    {
        QStringList texts;
        for (const vrep::TPlaced& it : printed[0].pages.at(0).items)
            texts << it.text;
        EXPECT_TRUE(texts.contains(HBX.LANG->fraza(727))) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(HBX.LANG->fraza(724) + QStringLiteral("  ") +
                                   cfg_sv[size_t(rfix::kSvA)].nazwa))
            << texts.join('|').toStdString();
    }
    // "refresh" changes nothing.
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_EQ(v.Label1->text(), HBX.LANG->fraza(727));
    EXPECT_EQ(v.Guard().Runs(), 0);
    // Today is 5 December 2026: the week of 30 November.
    v.show();
    userinput::ClickButton(v.XiButton1);
    EXPECT_TRUE(v.Label1->text().endsWith(QStringLiteral(": 30")))
        << v.Label1->text().toStdString();
    EXPECT_TRUE(v.wpp.dane[1][1].ok);
    // The switches redraw the histogram without asking the engine.
    v.wpp.hd.RQ.nrsv = -1;
    const QImage before = v.Image_oee;
    userinput::ClickTab(v.AdvPageControl1, v.AdvPageControl1->widget(1)); // the histogram's page
    userinput::ClickButton(v.CheckBox[4]);
    EXPECT_NE(v.Image_oee, before);
    EXPECT_EQ(v.wpp.hd.RQ.nrsv, -1);
    userinput::ClickButton(v.CheckBox[4]);
    const QString screens = OutDir("screens");
    for (int tab = 0; tab < 3; ++tab) {
        userinput::ClickTab(v.AdvPageControl1, v.AdvPageControl1->widget(tab));
        EXPECT_TRUE(
            shots::SaveFile(v, screens + QStringLiteral("/TMRP_D_Week_tab%1.png").arg(tab)));
        v.FormCommand(QStringLiteral("print"), 0, 0);
    }
    ASSERT_EQ(printed.size(), 4u);
    // Tab 1 prints landscape, the grids portrait.
    EXPECT_GT(printed[2].page.widthMm, printed[2].page.heightMm);
    EXPECT_LT(printed[3].page.widthMm, printed[3].page.heightMm);
    // The grid's picture went into Picture1 at its size.
    bool pictured = false;
    for (const vrep::TPlaced& it : printed[1].pages[0].items)
        pictured |= !it.picture.isNull() && it.picture.size() == QSize(701, 834);
    EXPECT_TRUE(pictured);
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_D_Week"));
    ASSERT_TRUE(rpdf::SaveReportPdf(printed[1], QStringLiteral("TMRP_D_Week")));
    bool missing = false;
    const QString text = PdfText(pdf, &missing);
    if (missing)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    EXPECT_TRUE(text.contains(HBX.LANG->fraza(724))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1\\s*z\\s*1"))))
        << text.toStdString();
}

TEST_F(ReportWeek, ThePickerTakesThePickedWeekAndTodaysWhenCancelled) {
    auto* d = new TWeekDialog;
    HBX.InstallDialog(std::unique_ptr<THBX_Dialog>(d));
    const auto back = qScopeGuard([] { InstallTestDialog(); });
    TMRP_D_Week v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
    v.show();
    d->week = plat::EncodeDateTime(2026, 11, 12, 10, 0, 0, 0); // a Thursday
    userinput::ClickButton(v.XiButton2);
    EXPECT_EQ(d->openedOn, double(plat::Clock().Now())) << "the picker opens on today";
    EXPECT_TRUE(v.Label1->text().endsWith(QStringLiteral(": 09")))
        << v.Label1->text().toStdString();
    EXPECT_EQ(v.wpp.kolejnedni[0], 9);
    // Cancelled: today's week, that of Monday 30 November.
    d->week = 0;
    userinput::ClickButton(v.XiButton2);
    EXPECT_TRUE(v.Label1->text().endsWith(QStringLiteral(": 30")))
        << v.Label1->text().toStdString();
}
