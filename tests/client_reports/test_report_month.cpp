// The month view on the report fixture: its command table, the statement rows per day (shifts,
// the day's sum, the running total) against hand-worked times, the only-days-with-production
// switch, a leap February, the picture's bars probed by pixel, the printed statement read
// back with pdftotext (every day's rows on the page of its title) and a screenshot into
// screens/.

#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"
#include "user_input.h"

#include "thbxc_preview.h"
#include "tmescanvas.h"
#include "treport_render.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_Shift.h"
#include "uMGUI.h"
#include "uMRP_D_MC.h"
#include "uMRP_Host_Base.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

class ReportMonth : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        mes_shift.SetDef(0);
        holder_ = std::make_unique<QWidget>();
        sel_ = new TMesMultiTimeSelector(holder_.get(), 1, 0, clWhite);
        MRP_Host_B.multiDT = sel_;
    }
    void TearDown() override {
        MRP_Host_B.multiDT = nullptr;
        holder_.reset();
        ReportsTest::TearDown();
    }
    void Month(int y, int m) {
        sel_->rm->year = y;
        sel_->rm->mc = m;
        sel_->rm->day = 0;
    }
    // Builds the statement of machine sv at once (the refresh button pressed).
    static void Build(TMRP_D_MC& v, int sv, bool only) {
        v.FormCommand(QStringLiteral("nrsv"), sv, 0);
        v.CheckBox1->setChecked(only);
        v.show();
        userinput::ClickButton(v.XiButton1);
    }
    static QString Cell(const TMRP_D_MC& v, int day, int zmiana, const char* field) {
        const THBX_MemTable& t = *v.vds.VDS;
        for (int r = 0; r < t.RecordCount(); ++r)
            if (t.Value(r, QStringLiteral("dzien")).toInt() == day &&
                t.Value(r, QStringLiteral("zmiana")).toInt() == zmiana)
                return t.Value(r, QLatin1String(field)).toString();
        return QStringLiteral("<no row>");
    }

    std::unique_ptr<QWidget> holder_;
    TMesMultiTimeSelector* sel_ = nullptr;
};

QString FirstWord(const QString& s) {
    return s.section(u' ', 0, 0, QString::SectionSkipEmpty);
}

// How the printed statement reads page by page: every row of a day stands on the page of its
// title "Dzień: d", below it and below the column captions that follow it, with all five rows
// of the day (three shifts, the sum, the running total) there together, and every day of the
// month has its rows. One line per fault; none when the pages read right.
QStringList DayGroupFaults(const std::vector<rpdf::TPage>& pages, int days) {
    const QString title = QStringLiteral("Dzień:");
    const QString caption = FirstWord(HBX.LANG->fraza(419));
    const QStringList rowLabels = {FirstWord(HBX.LANG->fraza(26)), FirstWord(HBX.LANG->fraza(721)),
                                   HBX.LANG->fraza(722)};
    QStringList faults;
    std::map<int, int> rowsOfDay;
    for (size_t pg = 0; pg < pages.size(); ++pg) {
        std::vector<rpdf::TWord> words = pages[pg].words;
        std::stable_sort(words.begin(), words.end(),
                         [](const rpdf::TWord& a, const rpdf::TWord& b) {
                             if (std::abs(a.box.top() - b.box.top()) > 1)
                                 return a.box.top() < b.box.top();
                             return a.box.left() < b.box.left();
                         });
        int day = 0;
        bool captions = false;
        std::map<int, int> here;
        for (size_t i = 0; i < words.size(); ++i) {
            const QString& w = words[i].text;
            const QString at = QStringLiteral("page %1 \"%2\" at y %3: ")
                                   .arg(pg + 1)
                                   .arg(w)
                                   .arg(words[i].box.top(), 0, 'f', 1);
            if (w == title && i + 1 < words.size()) {
                day = words[i + 1].text.toInt();
                captions = false;
            } else if (w == caption && day > 0) {
                captions = true;
            } else if (rowLabels.contains(w)) {
                if (day == 0)
                    faults << at + QStringLiteral("a row above any day's title");
                else if (!captions)
                    faults << at + QStringLiteral("a row of day %1 without captions").arg(day);
                else
                    ++here[day];
            }
        }
        for (const auto& [d, n] : here) {
            if (n != 5)
                faults << QStringLiteral("page %1: %2 of the 5 rows of day %3")
                              .arg(pg + 1)
                              .arg(n)
                              .arg(d);
            rowsOfDay[d] += n;
        }
    }
    for (int d = 1; d <= days; ++d)
        if (rowsOfDay[d] != 5)
            faults << QStringLiteral("day %1: %2 rows under its title").arg(d).arg(rowsOfDay[d]);
    return faults;
}

} // namespace

TEST_F(ReportMonth, CommandsAreNrsvAndRefreshOnly) {
    TMRP_D_MC v;
    v.FormBuild();
    EXPECT_EQ(v.FormCFG(), QStringLiteral("MC"));
    v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
    EXPECT_EQ(v.nrsv, rfix::kSvA);
    v.FormCommand(QStringLiteral("print"), 0, 0);
    v.FormCommand(QStringLiteral("export"), 0, 0);
    v.FormCommand(QStringLiteral("group"), 1, 0);
    EXPECT_EQ(v.Guard().Runs(), 0);
    EXPECT_FALSE(v.asGrupa);
    // AR on: the first refresh only blinks, the second builds.
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_EQ(v.Guard().Runs(), 0);
    Month(2026, 2); // a month without data keeps this quick
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_EQ(v.Guard().Runs(), 1);
    EXPECT_FALSE(sql_wait_reports);
}

TEST_F(ReportMonth, StatementRowsAgainstHandWorkedTimes) {
    Month(2026, 11);
    TMRP_D_MC v;
    v.resize(1100, 800);
    Build(v, rfix::kSvA, false);
    ASSERT_EQ(v.vds.VDS->RecordCount(), 30 * 5);
    // Shift 1: 06..14, the 06:00 bar 2700 s of work, seven of 3000 s; shifts 2 and 3 eight bars.
    EXPECT_EQ(Cell(v, 1, 1, "czasp_s"), myTime.SecTcDGM(23700));
    EXPECT_EQ(Cell(v, 1, 2, "czasp_s"), myTime.SecTcDGM(24000));
    EXPECT_EQ(Cell(v, 1, 4, "czasp_s"), myTime.SecTcDGM(71700));
    EXPECT_EQ(Cell(v, 2, 5, "czasp_s"), myTime.SecTcDGM(2 * 71700));
    EXPECT_EQ(Cell(v, 1, 1, "czaspostojunp_s"), myTime.SecTcDGM(8 * 300));
    EXPECT_EQ(Cell(v, 1, 4, "zmianastr"), HBX.LANG->fraza(721));
    EXPECT_EQ(Cell(v, 1, 5, "zmianastr"), HBX.LANG->fraza(722));
    EXPECT_EQ(Cell(v, 1, 1, "zmianastr"), HBX.LANG->fraza(26) + QStringLiteral(" 1"));
    // The sums carry no OEE and the day's sum no defect share.
    EXPECT_FALSE(Cell(v, 1, 1, "oee_str").isEmpty());
    EXPECT_TRUE(Cell(v, 1, 4, "oee_str").isEmpty());
    EXPECT_TRUE(Cell(v, 1, 5, "oee_str").isEmpty());
    EXPECT_TRUE(Cell(v, 1, 4, "brakiprocent_s").isEmpty());
    // Shift 3 of the 30th ends in December, which has no bars: two bars.
    EXPECT_EQ(Cell(v, 30, 3, "czasp_s"), myTime.SecTcDGM(6000));
    EXPECT_EQ(v.zmiany[5].st[6], 29 * 71700 + 23700 + 24000 + 6000);

    // The picture: OEE above 50 green; product bars share the month's largest; the 31st (no
    // such day) only a zero line.
    const QImage img = v.MonthPicture();
    EXPECT_EQ(img.pixel(11, 79), qRgb(0x00, 0x80, 0x00));
    EXPECT_EQ(img.pixel(10 + 30 * 22 + 1, 80), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(10 + 30 * 22 + 1, 78), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(img.pixel(11, 169), qRgb(0x80, 0x80, 0x80));

    EXPECT_TRUE(shots::Save(v, OutDir("screens"), QStringLiteral("TMRP_D_MC")));
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_D_MC"));
    ASSERT_TRUE(rpdf::SaveReportPdf(v.preview->Report(), QStringLiteral("TMRP_D_MC")));
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QProcess proc;
    proc.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(proc.waitForFinished(30000));
    const QString text = QString::fromUtf8(proc.readAllStandardOutput());
    for (const QString& s :
         {HBX.LANG->fraza(808), QStringLiteral("Dzień: 1"), QStringLiteral("Dzień: 30"),
          HBX.LANG->fraza(721), myTime.SecTcDGM(71700), myTime.SecTcDGM(23700),
          HBX.LANG->fraza(23) + QStringLiteral(": 2026")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString();
    // A page that breaks the statement starts with a day's title, never with the last rows of
    // the day before.
    const std::vector<rpdf::TPage> pages = rpdf::Words(pdf);
    ASSERT_GT(pages.size(), 1u) << "the month runs over several pages";
    const QStringList faults = DayGroupFaults(pages, 30);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(ReportMonth, OnlyDaysWithProductionAndALeapFebruary) {
    struct Case {
        const char* name;
        int y, m, sv;
        bool only;
        int rows;
    };
    const Case cases[] = {
        {"machine 50's bars on the 15th hold no work, failure or unplanned stop", 2026, 11,
         rfix::kSvBig, true, 0},
        {"without the switch every day has rows", 2026, 11, rfix::kSvBig, false, 30 * 5},
        {"a leap February has 29 day groups", 2028, 2, rfix::kSvA, false, 29 * 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Month(c.y, c.m);
        TMRP_D_MC v;
        Build(v, c.sv, c.only);
        EXPECT_EQ(v.vds.VDS->RecordCount(), c.rows);
        // A day without rows still went into the running total.
        if (c.sv == rfix::kSvBig) {
            EXPECT_TRUE(std::any_of(v.zmiany[5].st.begin(), v.zmiany[5].st.end(),
                                    [](int32_t t) { return t != 0; }));
        }
    }
}

TEST_F(ReportMonth, TheTwelveHourCalendarKeepsAnEmptyThirdShiftRow) {
    mes_shift.SetDef(2); // two shifts of 12 hours
    const auto back = qScopeGuard([] { mes_shift.SetDef(0); });
    Month(2026, 11);
    TMRP_D_MC v;
    Build(v, rfix::kSvA, false);
    // Every day still has its three shift rows, the sum and the running total.
    ASSERT_EQ(v.vds.VDS->RecordCount(), 30 * 5);
    EXPECT_FALSE(Cell(v, 2, 1, "czasp_s").isEmpty());
    EXPECT_FALSE(Cell(v, 2, 2, "czasp_s").isEmpty());
    for (int d = 1; d <= 30; ++d) {
        EXPECT_EQ(Cell(v, d, 3, "zmianastr"), HBX.LANG->fraza(26) + QStringLiteral(" 3")) << d;
        for (const char* f : {"czasp_s", "czasawarii_s", "czaspostojunp_s", "cykle_s", "produkt_s",
                              "oee_str", "braki_s", "brakiprocent_s", "kwh_s", "kg_s"})
            EXPECT_EQ(Cell(v, d, 3, f), QString()) << "day " << d << " " << f;
    }
    // No bar of the picture stands for a third shift.
    for (int d = 1; d <= 31; ++d)
        for (int sr = 0; sr <= 3; ++sr)
            EXPECT_EQ(v.ch_prc[size_t(sr)][size_t(d)][3], 0.0f) << d << " " << sr;
}

TEST_F(ReportMonth, TheOEEBarIsGreenOnlyAbove50) {
    TMRP_D_MC v;
    const QRgb red = qRgb(0xFF, 0x00, 0x00), green = qRgb(0x00, 0x80, 0x00);
    const QRgb white = qRgb(0xFF, 0xFF, 0xFF), black = qRgb(0, 0, 0);
    const struct {
        float oee;
        QRgb above; // the pixel just above the base line
    } cases[] = {
        {50.0f, red}, {50.5f, green}, {12.0f, red}, {100.0f, green}, {0.0f, white},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        v.ch_prc[3][i + 1][2] = cases[i].oee;
    const QImage img = v.MonthPicture();
    // The OEE row's bars stand on y 80 (their lowest pixel row 79); day d's second shift 6
    // pixels right of its first.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].oee);
        const int x = 10 + 22 * int(i) + 6 + 2;
        EXPECT_EQ(img.pixel(x, 79), cases[i].above);
    }
    // An OEE of 0 draws only the zero line on the base line.
    EXPECT_EQ(img.pixel(10 + 22 * 4 + 6 + 2, 80), black);
    // A bar of 50 stands half the row's 50 pixels: 25 pixels up from the base line.
    const int x50 = 10 + 6 + 2;
    EXPECT_EQ(img.pixel(x50, 80 - 25), red);
    EXPECT_EQ(img.pixel(x50, 80 - 26), white);
}
