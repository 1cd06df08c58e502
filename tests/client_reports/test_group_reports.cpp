// The group maintenance and changeover reports on the report fixture's group over November: one
// row per machine with its motor hours, cycles and scrap, empty failure cells without failures,
// the two time formats, changeovers within the norm, orders begun inside the range only, and
// the reports as PDFs read back with pdftotext.

#include "pdf_boxes.h"
#include "range_input.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"
#include "toolbar_input.h"
#include "user_input.h"

#include "platform/inifile.h"
#include "tdtselector.h"
#include "thbx_titlebar.h"
#include "thbxc_preview.h"
#include "tpreviewcontroller.h"
#include "treport_render.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_FacadeLog.h"
#include "uMGUI.h"
#include "uMRP_HD.h"
#include "uMRP_S_SETUP_Grupa.h"
#include "uMRP_S_SVList.h"
#include "uMRP_S_UR_Grupa.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

using namespace rfix;

namespace {

class GroupReports : public ReportsTest {
protected:
    static void November(TMRP_S_GroupReport& w) {
        w.grupa_nr = kGroup;
        w.multiDT->dt_active = true;
        w.multiDT->dtSelect1->DTStart = Day(1);
        w.multiDT->dtSelect1->DTStop = Day(kDays, 23, 59, 58);
    }
    static QString Field(const TMRP_S_GroupReport& w, int row, const char* f) {
        return w.vds.Source().value(row, QLatin1String(f)).toString();
    }
};

} // namespace

TEST_F(GroupReports, TheMaintenanceReportHasARowPerMachine) {
    TMRP_S_UR_Grupa w;
    November(w);
    w.CheckBox1->setChecked(false);
    w.FormActivate();
    EXPECT_EQ(w.rname, slang(703) + QStringLiteral(" Hala A"));
    ASSERT_EQ(w.vds.Source().rowCount(), 4); // 1, 2, 7, 50; position 4 names no machine
    EXPECT_EQ(Field(w, 0, "maszyna"), "Prasa 1");
    EXPECT_EQ(Field(w, 3, "maszyna"), "Linia 50");
    // Machine 1: 720 bars of 3 cycles, 2 defects and 10 motor seconds; no failures.
    EXPECT_EQ(Field(w, 0, "cykli"), "2 160");
    EXPECT_EQ(Field(w, 0, "braki"), "1 440");
    EXPECT_EQ(Field(w, 0, "mh"), "02:00:00");
    EXPECT_EQ(Field(w, 0, "aw_c"), "");
    EXPECT_EQ(Field(w, 0, "aw_t"), "");
    EXPECT_EQ(Field(w, 0, "ur_tp"), "");
    EXPECT_EQ(w.aw_c_sum, 0);
    EXPECT_EQ(w.T(5400), "01:30:00");
    w.show();
    userinput::ClickButton(w.CheckBox1); // hours: rebuilt
    EXPECT_EQ(w.T(5400), "1.50 h");
    EXPECT_EQ(Field(w, 0, "mh"), "2.00 h");
    EXPECT_EQ(w.T(0), "");

    const vrep::TPreparedReport p = w.report.Prepare();
    ASSERT_GE(p.pages.size(), 1u);
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_S_UR_Grupa"));
    ASSERT_TRUE(rpdf::SaveReportPdf(p, QStringLiteral("TMRP_S_UR_Grupa"), w.rname));
    // Every word the report prints stands inside its box.
    EXPECT_EQ(pdfbox::AllWordsOutside(p, QStringLiteral("TMRP_S_UR_Grupa")), QStringList());
    w.resize(1300, 700);
    shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_UR_Grupa"));
    bool missing = false;
    const QString text = PdfText(pdf, &missing);
    if (missing)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    for (const QString& s :
         {w.rname, QStringLiteral("Prasa 1"), QStringLiteral("Wtryskarka 7"),
          QStringLiteral("2 160"), QStringLiteral("2.00 h"), QStringLiteral("strona 1 z 1")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

TEST_F(GroupReports, TheChangeoverReportCountsOrdersBegunInsideTheRange) {
    TMRP_S_SETUP_Grupa w;
    November(w);
    w.CheckBox1->setChecked(false);
    w.FormActivate();
    EXPECT_EQ(w.rname, slang(705) + QStringLiteral(" Hala A"));
    ASSERT_EQ(w.vds.Source().rowCount(), 4);
    // Machine 1: a changeover of 300 s at 06:00 of each of 30 days, one of them 120 s past the
    // norm; machine 2's never past it.
    EXPECT_EQ(Field(w, 0, "pz_c"), "30");
    EXPECT_EQ(Field(w, 0, "pz_t"), myTime.SecTcDGM(9000));
    EXPECT_EQ(Field(w, 0, "pz_tpn"), myTime.SecTcDGM(120));
    EXPECT_EQ(Field(w, 0, "pz_tpnp"), "1.33%");
    EXPECT_EQ(Field(w, 1, "pz_tpn"), "");
    EXPECT_EQ(Field(w, 0, "us_c"), "");
    EXPECT_EQ(Field(w, 0, "st_c"), "");
    EXPECT_EQ(Field(w, 0, "lt"), "2"); // orders 101 (day 1) and 102 (day 11)
    EXPECT_EQ(Field(w, 1, "lt"), "2");
    EXPECT_EQ(w.task_c_sum, 4);
    EXPECT_EQ(w.pz_c_sum, 60);
    const vrep::TPreparedReport p = w.report.Prepare();
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_S_SETUP_Grupa"));
    ASSERT_TRUE(rpdf::SaveReportPdf(p, QStringLiteral("TMRP_S_SETUP_Grupa"), w.rname));
    // Every word the report prints stands inside its box.
    EXPECT_EQ(pdfbox::AllWordsOutside(p, QStringLiteral("TMRP_S_SETUP_Grupa")), QStringList());
    w.resize(1300, 700);
    shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_SETUP_Grupa"));

    w.show();
    userinput::ClickButton(w.XiButton1); // "Lista przezbrojeń": the group's changeover list
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), "TMRP_Factory.ev_list_pz(1)");

    // From day 5 on: order 101 began before the range.
    {
        const range::TRangeAnswer period(Day(5), w.multiDT->dtSelect1->DTStop);
        range::ChooseKind(w.multiDT->dtSelect1, TDTSelector::kFree);
        EXPECT_EQ(period.Shown(), 1);
    }
    EXPECT_EQ(Field(w, 0, "lt"), "1");
    EXPECT_EQ(Field(w, 1, "lt"), "1"); // order 104 (day 21), not 103 (day 1)

    bool missing = false;
    const QString text = PdfText(pdf, &missing);
    if (missing)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    for (const QString& s : {w.rname, QStringLiteral("Prasa 2"), myTime.SecTcDGM(18000)})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

namespace {

// The maintenance report's rows from counters seeded by hand.
class TURRows : public TMRP_S_UR_Grupa {
public:
    using TMRP_S_UR_Grupa::AddRow;
    using TMRP_S_UR_Grupa::ZeroTotals;
};

} // namespace

TEST_F(GroupReports, FailureSharesRepairSharesAndTheFooterTotals) {
    TURRows w;
    w.grupa_nr = kGroup;
    w.rname = QStringLiteral("UR");
    w.CheckBox1->setChecked(false);
    w.ZeroTotals();
    w.vds.ResetDS();
    // Machine 1: 2 failures in 600 s of 3700 s (Top 3600 s), 300 s of repair; machine 2: no
    // failure but 120 s of repair, whose share has no failure time to refer to.
    const struct {
        int sv;
        int64_t t5;
        int32_t c5;
        int64_t repair;
    } seeds[] = {{kSvA, 600, 2, 300}, {kSvB, 0, 0, 120}};
    for (const auto& s : seeds) {
        TMRP_HD hd(true);
        hd.cc.Reset();
        hd.cc.STData.times[0] = 100;
        hd.cc.STData.times[5] = s.t5;
        hd.cc.STData.times[6] = 3000;
        hd.cc.STData.counts[5] = s.c5;
        hd.cc.CData.dt_i[11] = s.repair;
        hd.cc.Recalc(false);
        hd.oee.dwe.status_time = &hd.cc;
        hd.oee.calc();
        w.AddRow(hd, s.sv);
    }
    struct Case {
        int row;
        const char* field;
        QString text;
    } cases[] = {
        {0, "aw_c", "2"},        {0, "aw_t", myTime.SecTcDGM(600)},
        {0, "aw_tpo", "16.67%"}, {0, "ur_t", myTime.SecTcDGM(300)},
        {0, "ur_tp", "50.00%"},  {0, "mttr", myTime.SecTcDGM(300)},
        {1, "aw_c", ""},         {1, "aw_t", ""},
        {1, "aw_tp", ""},        {1, "ur_t", myTime.SecTcDGM(120)},
        {1, "ur_tp", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Field(w, c.row, c.field), c.text) << c.row << " " << c.field;
    EXPECT_EQ(w.aw_c_sum, 2);
    EXPECT_EQ(w.ur_t_sum, 420);
    w.MakeLayout();
    const vrep::TPreparedReport p = w.report.Prepare();
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_S_UR_Grupa_failures"));
    ASSERT_TRUE(rpdf::SaveReportPdf(p, QStringLiteral("TMRP_S_UR_Grupa_failures"), w.rname));
    // Every word the report prints stands inside its box.
    EXPECT_EQ(pdfbox::AllWordsOutside(p, QStringLiteral("TMRP_S_UR_Grupa_failures")),
              QStringList());
    bool missing = false;
    const QString text = PdfText(pdf, &missing);
    if (missing)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The footer's totals: 420 s of repair, 2 failures in 600 s.
    for (const QString& s : {myTime.SecTcDGM(420), QStringLiteral("50.00%"),
                             QStringLiteral("16.67%"), myTime.SecTcDGM(600)})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

namespace {

// A group of 45 machines without data (machines 100..144): its report runs over two pages.
class LongGroup : public GroupReports {
protected:
    static constexpr int kLong = 2, kFirst = 100, kCount = 45;
    void SetUp() override {
        GroupReports::SetUp();
        TcfgGrupa& g = cfg_grupa[kLong];
        g.use = true;
        g.nazwa = QStringLiteral("Hala B");
        for (int i = 0; i < kCount; ++i) {
            TCFGSV& s = cfg_sv[size_t(kFirst + i)];
            s.use = true;
            s.model = 2;
            s.nazwa = QStringLiteral("Maszyna %1").arg(kFirst + i);
            g.lsv[size_t(i + 1)].id = kFirst + i;
        }
    }
    void TearDown() override {
        cfg_grupa[kLong] = TcfgGrupa{};
        for (int i = 0; i < kCount; ++i)
            cfg_sv[size_t(kFirst + i)] = TCFGSV{};
        GroupReports::TearDown();
    }
};

} // namespace

// A group longer than a page prints on two pages that the preview's toolbar turns; the
// captions stand on two lines over their columns and the totals row is labelled.
TEST_F(LongGroup, TheMaintenanceReportOfALongGroupTurnsPages) {
    TMRP_S_UR_Grupa w;
    November(w);
    w.grupa_nr = kLong;
    w.FormActivate();
    ASSERT_EQ(w.vds.Source().rowCount(), kCount);
    ASSERT_EQ(w.preview->PageCount(), 2);
    EXPECT_EQ(w.pvc->Buttons().size(), 10);
    w.show();
    toolbar::Click(*w.pvc, TPreviewController::aNext);
    EXPECT_EQ(w.preview->Page(), 1);
    toolbar::Click(*w.pvc, TPreviewController::aPrior);
    EXPECT_EQ(w.preview->Page(), 0);
    EXPECT_EQ(w.title_bar->getCaption(), slang(703) + QStringLiteral(" Hala B"));
    ASSERT_TRUE(
        rpdf::SaveReportPdf(w.preview->Report(), QStringLiteral("TMRP_S_UR_Grupa_long"), w.rname));
    // Every word the report prints stands inside its box.
    EXPECT_EQ(pdfbox::AllWordsOutside(w.preview->Report(), QStringLiteral("TMRP_S_UR_Grupa_long")),
              QStringList());
    const std::vector<rpdf::TPage> pages =
        rpdf::Words(rpdf::ReportPdfPath(QStringLiteral("TMRP_S_UR_Grupa_long")));
    if (pages.empty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_EQ(pages.size(), 2u);
    // The family caption lies above its own columns' captions; the last page ends with the
    // labelled totals.
    const auto find = [](const rpdf::TPage& p, const QString& t) {
        for (const rpdf::TWord& word : p.words)
            if (word.text == t)
                return word.box;
        return QRectF();
    };
    const QRectF aw = find(pages[0], slang(215));
    const QRectF x = find(pages[0], QStringLiteral("X"));
    ASSERT_FALSE(aw.isNull());
    ASSERT_FALSE(x.isNull());
    EXPECT_LT(aw.bottom(), x.top() + 1);
    // The repairs' share column carries "A/N" (phrase 443) under the repairs' caption.
    const QRectF ur = find(pages[0], slang(442));
    const QRectF an = find(pages[0], QStringLiteral("A/N"));
    ASSERT_FALSE(ur.isNull());
    ASSERT_FALSE(an.isNull()) << "no A/N caption";
    EXPECT_LT(ur.bottom(), an.top() + 1);
    EXPECT_GT(an.left(), ur.left() - 60);
    EXPECT_LT(an.right(), ur.right() + 60);
    EXPECT_FALSE(find(pages[1], QStringLiteral("Suma")).isNull());
    EXPECT_TRUE(find(pages[0], QStringLiteral("Suma")).isNull());
}

// Esc, as the close button, keeps the window's position and its box under the window's key.
TEST_F(GroupReports, TheWindowsKeepPositionAndBoxHoweverTheyClose) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    HBX.CFG->A.AppLIniFile = std::make_unique<TIniFile>(dir.path() + "/user.ini");
    const struct {
        const char* name;
        const char* key;
        std::function<std::unique_ptr<QDialog>(QCheckBox*& box)> make;
    } cases[] = {
        {"maintenance", "r_urgrupa",
         [](QCheckBox*& box) {
             auto w = std::make_unique<TMRP_S_UR_Grupa>();
             November(*w);
             box = w->CheckBox1;
             return std::unique_ptr<QDialog>(std::move(w));
         }},
        {"changeover", "r_stgrupa",
         [](QCheckBox*& box) {
             auto w = std::make_unique<TMRP_S_SETUP_Grupa>();
             November(*w);
             box = w->CheckBox1;
             return std::unique_ptr<QDialog>(std::move(w));
         }},
        {"failure list", "svlist",
         [](QCheckBox*& box) {
             auto w = std::make_unique<TMRP_S_SVList>();
             w->nr_grupy = kGroup;
             box = w->CheckBox1;
             return std::unique_ptr<QDialog>(std::move(w));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool on : {true, false}) {
            QCheckBox* box = nullptr;
            std::unique_ptr<QDialog> w = c.make(box);
            w->show();
            QApplication::processEvents();
            w->setGeometry(40, 50, 1400, 700);
            const QRect g = w->geometry();
            box->setChecked(on);
            QTest::keyClick(w.get(), Qt::Key_Escape);
            EXPECT_FALSE(w->isVisible());
            EXPECT_EQ(
                HBX.CFG->A.AppLIniFile->ReadBool(QLatin1String(c.key), QStringLiteral("ft"), !on),
                on);
            EXPECT_EQ(HBX.CFG->A.AppLIniFile->ReadString(QLatin1String(c.key),
                                                         QStringLiteral("FormSize"), {}),
                      QStringLiteral("%1,%2,%3,%4")
                          .arg(g.left())
                          .arg(g.top())
                          .arg(g.left() + g.width())
                          .arg(g.top() + g.height()));
            // The next window opens with the box as it was left.
            QCheckBox* next = nullptr;
            std::unique_ptr<QDialog> again = c.make(next);
            EXPECT_EQ(next->isChecked(), on);
        }
    }
    HBX.CFG->A.AppLIniFile.reset();
}
