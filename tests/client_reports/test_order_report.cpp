// The order report: the duration block around its limit, the start and changed parameter rows
// by the model's modes, and the report of a finished fixture order with its header, bar code,
// parameter sub-reports and summary rows; its PDF goes to reports/, its window to screens/.

#include "barcode_read.h"
#include "event_rows.h"
#include "pdf_boxes.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"
#include "user_input.h"

#include "thbxc_preview.h"
#include "treport_render.h"
#include "uHBXL_FIB.h"
#include "uMES_CFG_Rec.h"
#include "uMRP_S_Task.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <utility>

namespace {

QStringList Pars(const std::vector<TMRP_ParRow>& rows) {
    QStringList out;
    for (const TMRP_ParRow& r : rows)
        out << r.par + u'=' + r.val;
    return out;
}

struct DurationCase {
    const char* name;
    uint8_t status;
    int64_t D, S;
    int rows;
};

class OrderDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(OrderDuration, RowsByTheDifference) {
    const DurationCase& c = GetParam();
    const auto rows = MRP_TaskDurationRows(c.status, c.D, c.S);
    ASSERT_EQ(int(rows.size()), c.rows);
    if (c.rows == 1) {
        EXPECT_EQ(rows[0].par, QStringLiteral("czas trwania^L828"));
    }
    if (c.rows == 3) {
        EXPECT_EQ(rows[2].val, QStringLiteral("!!!"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OrderDuration,
                         ::testing::Values(DurationCase{"AtTheLimit", 1, 12000, 10000, 1},
                                           DurationCase{"PastTheLimit", 1, 12001, 10000, 3},
                                           DurationCase{"Negative", 1, 100, 5000, 1},
                                           DurationCase{"Running", 0, 99999, 0, 0},
                                           DurationCase{"Suspended", 2, 99999, 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

struct ParamCase {
    const char* name;
    uint8_t krMode;
    uint8_t timeMode;
    bool target;
    int32_t optKr;
    QStringList rows;
};

class OrderStartParams : public ::testing::TestWithParam<ParamCase> {};

TEST_P(OrderStartParams, ByTheModelModes) {
    const ParamCase& c = GetParam();
    TCFGModel m;
    m.cykl.krotnosc_mode = c.krMode;
    m.cykl.krotnosc_kx = 4;
    m.Time_mp.time_mode = c.timeMode;
    m.Time_mp.time_tt = 12.5;
    TMesTaskRec t;
    t.target_start = 1234567;
    t.krotnosc_start = 2;
    t.occ_start = 30.25;
    t.opt_kr = c.optKr;
    EXPECT_EQ(Pars(MRP_TaskStartParams(m, c.target, t)), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderStartParams,
    ::testing::Values(
        ParamCase{"Signal", 0, 0, false, 0, {"$kr=1 [cfg]", "$occ=signal  [cfg]"}},
        ParamCase{"ModelValuesAndTarget",
                  1,
                  1,
                  true,
                  0,
                  {"$target=1 234 567", "$kr=4 [cfg]", "$occ=12.5 sec.  [cfg]"}},
        ParamCase{"OrderValuesNoBracket", 2, 2, false, 0, {"$kr=2", "$occ=30.25 sec."}},
        ParamCase{"OrderValuesBracket", 2, 2, false, 3, {"$kr=2 [3]", "$occ=30.25 sec."}},
        ParamCase{"Product", 3, 0, false, 0, {"$kr=2 x 4 [cfg]", "$occ=signal  [cfg]"}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(OrderChangedParams, OnlyWhatChangedUnderItsMode) {
    TCFGModel m;
    m.cykl.krotnosc_mode = 2;
    m.Time_mp.time_mode = 1; // the cycle time is the model's: never a changed row
    TMesTaskRec start, now;
    start.target_start = 100;
    start.krotnosc_start = 2;
    start.occ_start = 10;
    now.target = 100;
    now.krotnosc = 3;
    now.occ = 12;
    EXPECT_EQ(Pars(MRP_TaskChangedParams(m, true, start, now)), QStringList{"$kr=3"});
    now.target = 150;
    EXPECT_EQ(Pars(MRP_TaskChangedParams(m, false, start, now)), QStringList{"$kr=3"});
    EXPECT_EQ(Pars(MRP_TaskChangedParams(m, true, start, now)),
              (QStringList{"$target=150", "$kr=3"}));
}

QString PageText(const vrep::TPreparedReport& r) {
    QString s;
    for (const auto& p : r.pages)
        for (const auto& i : p.items)
            s += i.text + u'\n';
    return s;
}

class OrderReport : public ReportsTest {};

TEST_F(OrderReport, AFinishedOrder) {
    TMRP_S_Task w;
    w.task_id = 101;
    w.BuildForm();
    w.FirstActivation();
    EXPECT_EQ(w.nrsv, rfix::kSvA);
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("ZL-101")));
    EXPECT_TRUE(w.XiButton_aoee->isEnabled());
    const vrep::TPreparedReport& r = w.frxPreview1->Report();
    ASSERT_GE(r.pages.size(), 1u);
    const QString text = PageText(r);
    EXPECT_TRUE(text.contains(QStringLiteral("ZL-101")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Wałek stalowy")));
    EXPECT_TRUE(text.contains(QStringLiteral("ID:101")));
    int bars = 0;
    for (const auto& i : r.pages.front().items)
        bars += i.bar ? 1 : 0;
    // The order's code fails the EAN check digit: Code 128, one placed bar per run of bars.
    const QString modules = vrep::BarcodeModules(QStringLiteral("2000000001011"));
    EXPECT_EQ(bars, int(modules.split(u'0', Qt::SkipEmptyParts).size()));
    EXPECT_EQ(bcread::RenderedModules(r, 0, int(modules.size())), modules);
    EXPECT_GT(w.dane_p1->idx, 0);
    EXPECT_GT(w.dane_head->idx, 5);
    EXPECT_FALSE(text.contains(QStringLiteral("<b>"))); // bold by the memo, never as markup
    EXPECT_EQ(w.head_bold.size(), 3u);
    EXPECT_EQ(w.PdfDefaultName(), QStringLiteral("task_ZL-101.pdf"));
    const TMesOEE o = w.AnalysisOEE();
    EXPECT_EQ(o.DA.podstawa, 6);
    EXPECT_EQ(o.dwe.przebrajanie_time_task, 45);
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_S_Task_101"));
    EXPECT_TRUE(rpdf::SaveReportPdf(r, QStringLiteral("TMRP_S_Task_101")));
    bool missing = false;
    const QString pdfText = PdfText(pdf, &missing);
    if (!missing) {
        for (const QString& s : {QStringLiteral("ZL-101"), QString::fromUtf8("Wałek stalowy"),
                                 QStringLiteral("ID:101")})
            EXPECT_TRUE(pdfText.contains(s)) << s.toStdString() << "\n" << pdfText.toStdString();
        EXPECT_EQ(EnergyWordsTouching(pdf), QStringList()); // 975.00 and 720.00 kWh apart
    }
    w.resize(1100, 900);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_Task")));
}

// Each fixture order printed with targets in use and read back from its PDF: the texts it must
// show and the ones it must not.
struct PrintedCase {
    const char* name;
    int id;
    QStringList shows;
    QStringList lacks;
    int changedRows;
    QString pdfName;
};

class OrderPrinted : public ReportsTest, public ::testing::WithParamInterface<PrintedCase> {};

TEST_P(OrderPrinted, ReadBackFromThePdf) {
    const PrintedCase& c = GetParam();
    for (int sv : {rfix::kSvA, rfix::kSvC})
        cfg_sv[size_t(sv)].FC.use_task_target = true;
    TMRP_S_Task w;
    w.task_id = uint32_t(c.id);
    w.FirstActivation();
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_S_Task_%1").arg(c.id));
    EXPECT_EQ(w.dane_p2->idx, c.changedRows);
    EXPECT_EQ(w.PdfDefaultName(), c.pdfName);
    ASSERT_TRUE(
        rpdf::SaveReportPdf(w.frxPreview1->Report(), QStringLiteral("TMRP_S_Task_%1").arg(c.id)));
    bool missing = false;
    const QString text = PdfText(pdf, &missing);
    if (missing)
        GTEST_SKIP() << "pdftotext is not installed";
    for (const QString& s : c.shows)
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    for (const QString& s : c.lacks)
        EXPECT_FALSE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Orders, OrderPrinted,
    ::testing::Values(
        // Ten days of bars of 3598 s: 863 520 s counted against 863 998 s by the dates, within
        // the slack: one duration row. 24 000 - 480 scrap = 23 520 net of a 5 000 target.
        PrintedCase{"Finished",
                    101,
                    {QString::fromUtf8("zakończone"), "9D 23:52:00", "470.40%", "23 520",
                     "480 | 2.00%", "9D 04:00:00", "Kowalski Jan", "Nowak Anna"},
                    {"!!!", "1D 16:42:00", "Ponadnormatywny", "+ 00:00:00"},
                    1, // the summary's target 5 200
                    "task_ZL-101.pdf"},
        // Twenty days of 2 400 pieces, 2 % scrap: 47 040 net of a 6 000 target; no duration
        // rows while it runs, and no live record of it: nothing changed. Its changeover ran past
        // the norm, its setting did not: one excess row.
        PrintedCase{"Running",
                    102,
                    {"ZL-102", "48 000", "47 040", "784.00%", "960 | 2.00%", "18D 08:00:00",
                     "Ponadnormatywny czas przezbrajania"},
                    {"czas w/g dat", "!!!", "Ponadnormatywny czas ustawiania", "+ 00:00:00"},
                    0,
                    "task_ZL-102.pdf"},
        PrintedCase{"SuspendedWithAMarkupName",
                    105,
                    {"<b>\"A/[x]\"</b>", "<i>P&[1]/\"q\"</i>", "<u>'p'</u>", "ID:105", "0.00%"},
                    {"czas w/g dat", "!!!", "&lt;", "&quot;"},
                    0,
                    "task__b__A__x____b_.pdf"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(OrderReport, ChangedParametersCompareTheSummaryWithTheStart) {
    TCFGSV_FCFG& fc = cfg_sv[size_t(rfix::kSvA)].FC;
    TCFGModel& model = cfg_model[size_t(cfg_sv[size_t(rfix::kSvA)].model)];
    const TCFGSV_FCFG fcBefore = fc;
    const uint8_t krBefore = model.cykl.krotnosc_mode;
    fc.use_task_target = true;
    model.cykl.krotnosc_mode = 2;
    TMRP_S_Task w;
    w.task_id = 101;
    w.FirstActivation();
    fc = fcBefore;
    model.cykl.krotnosc_mode = krBefore;
    // Started with 5000 pieces and multiplicity 2, finished with 5200 and 4.
    ASSERT_EQ(w.dane_p2->idx, 2);
    EXPECT_EQ(w.dane_p2->dt[TMRP_FRXUData::kRows], QStringLiteral("5 200"));
    EXPECT_EQ(w.dane_p2->dt[TMRP_FRXUData::kRows + 1], QStringLiteral("4"));
}

TEST_F(OrderReport, AnUnknownOrderGivesEmptyFields) {
    TMRP_S_Task w;
    w.task_id = 999999;
    w.FirstActivation();
    EXPECT_EQ(w.nrsv, 0);
    EXPECT_GE(w.frxPreview1->PageCount(), 1);
}

TEST(OrderCourse, StoredPercentagesAreHundredths) {
    EXPECT_EQ(MRP_EventPercent(8532), QStringLiteral("85.32%"));
    EXPECT_EQ(MRP_EventPercent(0), QStringLiteral("0.00%"));
}

TEST_F(OrderReport, TheCourseListsTheOrdersEventsByIdWithTheirStatus) {
    TMRP_S_Task_Step w;
    w.SetField(QStringLiteral("tid"), 101);
    w.FirstActivation();
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("ZL-101")));
    EXPECT_EQ(w.PdfDefaultName(), QStringLiteral("taskst_ZL-101.pdf"));
    const int rows = w.hd->RowCount(TMRP_HD::kSlotEV);
    for (int r = 1; r < rows; ++r)
        EXPECT_LT(w.hd->Value(TMRP_HD::kSlotEV, r - 1, QStringLiteral("ID")).toInt(),
                  w.hd->Value(TMRP_HD::kSlotEV, r, QStringLiteral("ID")).toInt());
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_S_Task_Step_101"));
    ASSERT_TRUE(
        rpdf::SaveReportPdf(w.frxPreview1->Report(), QStringLiteral("TMRP_S_Task_Step_101")));
    bool missing = false;
    const QString text = PdfText(pdf, &missing);
    if (!missing) {
        // Events 1 to 4 by id, with their times to the second; the 07:30 change carries its
        // stored counters: 90 061 s, 90.12 / 88.00 / 95.05 / 75.38 %, 1 234 567 and 1 234 pieces.
        qsizetype at = -1;
        for (const char* s : {"2026-10-31 12:00:00", "2026-11-05 07:00:00", "Awaria hydrauliki",
                              "2026-11-05 07:30:00", "OEE: 75.38%", "1 234 567", "1D 01:01:01",
                              "D: 90.12% W: 88.00% J: 95.05%", "1 234", "2026-11-05 08:00:00"}) {
            const qsizetype next = text.indexOf(QLatin1String(s), at + 1);
            EXPECT_GT(next, at) << s << "\n" << text.toStdString();
            at = std::max(at, next);
        }
        EXPECT_FALSE(text.contains(QStringLiteral("2026-11-06 09:00:00"))) << "order 103's";
        // Each of them read where it stands: inside the box that printed it.
        EXPECT_EQ(pdfbox::WordsOutsideTheirBoxes(pdf, w.frxPreview1->Report(),
                                                 [](const vrep::TPlaced&) { return true; }),
                  QStringList());
    }
    w.resize(1100, 900);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_Task_Step")));
}

// An order without events prints its header alone; an unknown order the id asked for.
TEST_F(OrderReport, TheCourseOfAnOrderWithoutEventsPrintsItsHeaderOnly) {
    const struct {
        const char* name;
        uint32_t tid;
        QStringList shows;
    } cases[] = {
        {"order without events", 104, {QStringLiteral("ZL-104"), QStringLiteral("ID:104")}},
        {"unknown order", 999999, {QStringLiteral("ID:999999")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMRP_S_Task_Step w;
        w.SetField(QStringLiteral("tid"), c.tid);
        w.FirstActivation();
        EXPECT_EQ(w.hd->RowCount(TMRP_HD::kSlotEV), 0);
        const vrep::TPreparedReport& r = w.frxPreview1->Report();
        ASSERT_EQ(r.pages.size(), 1u);
        const QString text = PageText(r);
        for (const QString& s : c.shows)
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
        // No row under the column header: no time of an event, no factors' line.
        EXPECT_FALSE(text.contains(QStringLiteral("OEE: "))) << text.toStdString();
        for (const vrep::TPlaced& i : r.pages.front().items)
            EXPECT_NE(i.text.trimmed(), QStringLiteral("D:"));
    }
}

// Order 160 of machine 1 on 15 November: 48 events in turn a changeover for a tool change, a
// stop for want of material, a notification and a cleaning; the first carries a comment of two
// lines and factors of 100 % each. Machine 1's model gets the tool change as its reason 9.
class OrderCourseRows : public OrderReport {
protected:
    static constexpr int kOrder = 160;
    static constexpr int kFirst = 9300;
    static constexpr int kCount = 48;
    void SetUp() override {
        OrderReport::SetUp();
        Tcfg_m_Status& st = cfg_model[size_t(cfg_sv[size_t(rfix::kSvA)].model)].status;
        reasonBefore_ = {st.sr_name[9], st.sr_base[9]};
        st.sr_name[9] = QString::fromUtf8("Wymiana narzędzia");
        st.sr_base[9] = 2;
        inserted_ = true;
        ASSERT_TRUE(conn_->Exec(
            QStringLiteral("insert into task (id, sv, status, tbegin, tend, name, product, "
                           "product_id, target) values (?, ?, 1, ?, ?, 'ZL-160', ?, 201, 100)"),
            {kOrder, rfix::kSvA, FIB_ToTimestamp(rfix::Day(15)), FIB_ToTimestamp(rfix::Day(15, 23)),
             QString::fromUtf8("Wałek")}));
        ASSERT_TRUE(conn_->Exec(
            QStringLiteral("insert into sv_comments (id, sv, note) values "
                           "(?, ?, ?)"),
            {kFirst, rfix::kSvA, QString::fromUtf8("Wymieniono matrycę\nsprawdzić docisk")}));
        const struct { int mode, newSt; } kinds[] = {{1, 9}, {1, 3}, {0, 0}, {1, 7}};
        for (int k = 0; k < kCount; ++k) {
            const auto& e = kinds[k % 4];
            ASSERT_TRUE(conn_->Exec(
                QStringLiteral("insert into sv_ev (id, sv, mode, ctime, tshift, id_task, id_u, "
                               "id_op, id_cmt, new_st, p, m_sc, m_d, m_w, m_j, m_oee, m_p, m_br) "
                               "values (?, ?, ?, ?, 1, ?, 11, 12, ?, ?, 1, 3600, ?, ?, ?, 8566, "
                               "1500, 12)"),
                {kFirst + k, rfix::kSvA, e.mode, FIB_ToTimestamp(rfix::Day(15, 6, k)), kOrder,
                 k == 0 ? kFirst : 0, e.newSt, k == 0 ? 10000 : 9012, k == 0 ? 10000 : 8800,
                 k == 0 ? 10000 : 9505}));
        }
    }
    void TearDown() override {
        if (inserted_) {
            evrows::Remove(*conn_, kFirst, kCount);
            EXPECT_TRUE(conn_->Exec(QStringLiteral("delete from task where id = ?"), {kOrder}));
        }
        Tcfg_m_Status& st = cfg_model[size_t(cfg_sv[size_t(rfix::kSvA)].model)].status;
        st.sr_name[9] = reasonBefore_.first;
        st.sr_base[9] = reasonBefore_.second;
        OrderReport::TearDown();
    }
    bool inserted_ = false;
    std::pair<QString, uint8_t> reasonBefore_;
};

// The course prints what it exists to show, read where it stands on the page: the status
// reached with its reason, the event text and the comment of two lines, the factors' line with
// its J; and its two-row header on every page.
TEST_F(OrderCourseRows, EveryWordStandsInsideItsBoxAndTheHeaderOnEveryPage) {
    TMRP_S_Task_Step w;
    w.SetField(QStringLiteral("tid"), kOrder);
    w.FirstActivation();
    ASSERT_EQ(w.hd->RowCount(TMRP_HD::kSlotEV), kCount);
    const vrep::TPreparedReport& r = w.frxPreview1->Report();
    const QString name = QStringLiteral("TMRP_S_Task_Step_160");
    const QString pdf = rpdf::ReportPdfPath(name);
    EXPECT_TRUE(rpdf::SaveReportPdf(r, name));
    if (!rpdf::HavePoppler())
        GTEST_SKIP() << "pdftotext is not installed";
    // The texts that differ from event to event, and the first event's.
    const QStringList shown = {QString::fromUtf8("PRZEZBRAJANIE : Wymiana narzędzia"),
                               QString::fromUtf8("Brak materiału"),
                               QStringLiteral("Czyszczenie"),
                               QString::fromUtf8("sprawdzić docisk"),
                               QStringLiteral("J: 100.00%"),
                               QStringLiteral("J: 95.05%")};
    for (const QString& t : shown) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(pdfbox::WordsOutsideTheirBoxes(
                      pdf, r, [&t](const vrep::TPlaced& i) { return i.text.contains(t); }),
                  QStringList());
    }
    // Every text of the course, whatever it holds.
    EXPECT_EQ(pdfbox::WordsOutsideTheirBoxes(pdf, r, [](const vrep::TPlaced&) { return true; }),
              QStringList());
    // The two-row header on every page with events ("status" is a word of it no row holds).
    const pdfbox::TListPages list =
        pdfbox::ListPages(pdf, r, QStringLiteral("2026-11-15"), QStringLiteral("status"));
    EXPECT_GE(list.rows.size(), 2u) << "the course runs over pages";
    EXPECT_EQ(list.unheaded, std::vector<int>()) << "pages without the column header";
    w.resize(1100, 900);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_Task_Step_course")));
}

// The order report with its notifications added by a click on "dodaj powiadomienia": a comment
// of two lines whole inside its cell, read where it stands on the page, and the list's header on
// every page the list runs on; a click again empties the list.
TEST_F(OrderCourseRows, TheReportsNotificationsShowTheirLinesAndTheHeaderOnEveryPage) {
    TMRP_S_Task w;
    w.task_id = kOrder;
    w.BuildForm();
    w.show();
    QApplication::processEvents();
    w.FirstActivation();
    ASSERT_EQ(w.hd->RowCount(TMRP_HD::kSlotEV), 0);
    userinput::ClickButton(w.CheckBox1);
    ASSERT_EQ(w.hd->RowCount(TMRP_HD::kSlotEV), kCount);
    const vrep::TPreparedReport& r = w.frxPreview1->Report();
    const QString name = QStringLiteral("TMRP_S_Task_160_notes");
    const QString pdf = rpdf::ReportPdfPath(name);
    EXPECT_TRUE(rpdf::SaveReportPdf(r, name));
    if (rpdf::HavePoppler()) {
        EXPECT_EQ(pdfbox::WordsOutsideTheirBoxes(pdf, r,
                                                 [](const vrep::TPlaced& i) {
                                                     return i.text.contains(
                                                         QString::fromUtf8("sprawdzić docisk"));
                                                 }),
                  QStringList());
        EXPECT_EQ(pdfbox::WordsOutsideTheirBoxes(pdf, r, [](const vrep::TPlaced&) { return true; }),
                  QStringList());
        // The time column's caption: a word no notification row holds.
        const pdfbox::TListPages list =
            pdfbox::ListPages(pdf, r, QStringLiteral("2026-11-15"), slang(21));
        EXPECT_GE(list.rows.size(), 2u) << "the list runs over pages";
        EXPECT_EQ(list.unheaded, std::vector<int>()) << "pages without the list's header";
    }
    EXPECT_TRUE(shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_Task_notes")));
    userinput::ClickButton(w.CheckBox1);
    EXPECT_EQ(w.hd->RowCount(TMRP_HD::kSlotEV), 0);
}

} // namespace
