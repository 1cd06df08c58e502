// The product analysis engine: time texts by mode, the minimum that skips a leading 0, the
// grid's statistics rows, sorts and scrap colours from stored entries (no query), the
// descriptions with escaped names, and the listing of a fixture product's finished orders.

#include "reports_test.h"

#include "thbx_stringgrid.h"
#include "uMRP_S_Product_Analiza_pp.h"

#include <QtWidgets/QLabel>

namespace {

class ProductAnalysis : public ReportsTest {
protected:
    // Three orders: ids 11, 12, 13 with durations, scrap and OEE chosen to order differently.
    static void Fill(TRPA_pp_class& p) {
        struct Row {
            int32_t id;
            int64_t ep;
            double braki, brakip, act1, oee;
        };
        const Row rows[] = {{11, 3600, 0, 0, 2.5, 60}, {12, 7200, 5, 2, 1.5, 80},
                            {13, 1800, 3, 6, 3.0, 70}};
        for (const Row& r : rows) {
            TRPA_Entry& e = p.task[size_t(++p.idx)];
            e.id = r.id;
            e.name_task = QStringLiteral("Z-") + QString::number(r.id);
            e.nrsv = 1;
            e.f.st[6] = r.ep;
            e.f.total = r.ep;
            e.f.produkt = 100;
            e.f.braki = r.braki;
            e.f.brakip = r.brakip;
            e.f.act1 = r.act1;
            e.f.oee = r.oee;
        }
    }
    static QList<int> Ids(const THBX_StringGrid& sg) {
        QList<int> ids;
        for (int r = TRPA_pp_class::kFixedRows; r < sg.rowCount(); ++r)
            ids << sg.Cell(0, r).toInt();
        return ids;
    }
};

TEST_F(ProductAnalysis, TimeTextByMode) {
    struct Case {
        const char* name;
        int64_t sec;
        int mode;
        QString want;
    } cases[] = {{"zero is empty", 0, 1, QString()},
                 {"hours", 5400, 1, QStringLiteral("1.50h")},
                 {"minutes", 90, 2, QStringLiteral("1.5 m")},
                 {"seconds", 4000, 3, QStringLiteral("4000")}};
    for (const Case& c : cases)
        EXPECT_EQ(TRPA_pp_class::TimeText(c.sec, c.mode), c.want) << c.name;
    EXPECT_FALSE(TRPA_pp_class::TimeText(3600, 0).isEmpty());
}

TEST_F(ProductAnalysis, MinimumSkipsALeadingZero) {
    TRPA_Acc<double> a;
    for (double v : {0.0, 5.0, 3.0})
        a.Add(v);
    EXPECT_EQ(a.min, 3.0);
    EXPECT_EQ(a.max, 5.0);
    EXPECT_EQ(a.sum, 8.0);
}

TEST_F(ProductAnalysis, SortsKeepStatisticsRowsAndIndexMovesWithItsRow) {
    TRPA_pp_class p;
    Fill(p);
    THBX_StringGrid sg;
    struct Case {
        const char* name;
        int mode;
        QList<int> ids;
    } cases[] = {{"id descending", 0, {13, 12, 11}}, {"id ascending", 1, {11, 12, 13}},
                 {"duration descending", 2, {12, 11, 13}},
                 {"duration ascending", 3, {13, 11, 12}}, {"scrap descending", 4, {12, 13, 11}},
                 {"ACT 1 descending", 5, {13, 11, 12}}, {"OEE ascending", 6, {11, 13, 12}},
                 {"OEE descending", 7, {12, 13, 11}}};
    for (const Case& c : cases) {
        p.THDtoSG(sg, c.mode, 3);
        EXPECT_EQ(Ids(sg), c.ids) << c.name;
        ASSERT_EQ(sg.rowCount(), 8) << c.name;
        EXPECT_EQ(sg.Cell(0, 1), QStringLiteral("SUM")) << c.name;
        EXPECT_EQ(sg.Cell(0, 4), QStringLiteral("MIN")) << c.name;
        for (int r = 5; r < 8; ++r)
            EXPECT_EQ(p.task[size_t(sg.Cell(1, r).toInt())].id, sg.Cell(0, r).toInt()) << c.name;
    }
    p.THDtoSG(sg, 1, 3); // 11, 12, 13
    EXPECT_EQ(sg.Cell(13, 1), QStringLiteral("12600"));
    EXPECT_EQ(sg.Cell(13, 2), QStringLiteral("4200"));
    EXPECT_EQ(sg.Cell(13, 3), QStringLiteral("7200"));
    EXPECT_EQ(sg.Cell(13, 4), QStringLiteral("1800"));
    EXPECT_EQ(sg.Cell(16, 4), QStringLiteral("3")); // 0, 5, 3: the leading 0 does not hold
    EXPECT_TRUE(sg.Cell(16, 5).isEmpty());          // no scrap: empty cell
    EXPECT_TRUE(sg.Cell(17, 1).isEmpty());          // no sum of a percentage
    EXPECT_EQ(sg.item(6, 17)->background().color(), QColor(255, 204, 204));
    EXPECT_EQ(sg.item(7, 17)->background().color(), QColor(255, 140, 140));
    EXPECT_TRUE(sg.isColumnHidden(1));
    EXPECT_TRUE(sg.isColumnHidden(19));
    EXPECT_FALSE(sg.isColumnHidden(10));
}

TEST_F(ProductAnalysis, NoEntriesKeepOnlyTheCaptionRow) {
    TRPA_pp_class p;
    THBX_StringGrid sg;
    p.THDtoSG(sg, 0, 0);
    EXPECT_EQ(sg.rowCount(), 1);
    EXPECT_EQ(sg.Cell(0, 0), QStringLiteral("F/ID"));
    EXPECT_EQ(p.TaskDataToStr(-1), QStringLiteral("--------"));
}

TEST_F(ProductAnalysis, DescriptionsEscapeNamesAndLinkOnlyTheReports) {
    TRPA_pp_class p;
    Fill(p);
    p.task[0].name_task = QStringLiteral("<a href=\"x\">\"Z\"</a>");
    const QString s = p.TaskDataToStr(0);
    EXPECT_TRUE(s.contains(QStringLiteral("&lt;a href=&quot;x&quot;&gt;")));
    EXPECT_EQ(s.count(QStringLiteral("<a href")), 2);
    EXPECT_TRUE(s.contains(QStringLiteral("<a href=\"TR\">")));
    EXPECT_TRUE(s.contains(QStringLiteral("<a href=\"PTR\">")));
}

TEST_F(ProductAnalysis, ListsTheFinishedOrdersOfTheProduct) {
    TMRP_HD hd(false);
    hd.RQ.time_start = rfix::Day(0);
    hd.RQ.time_stop = rfix::Day(60);
    hd.GetProductParams(201);
    TRPA_pp_class p;
    p.id_product = 201;
    QLabel label;
    p.GetTaskList(hd, &label);
    ASSERT_EQ(p.idx, 0); // 101 finished, 102 still running
    EXPECT_EQ(p.task[0].id, 101);
    EXPECT_EQ(label.text(), QString::fromUtf8("zleceń: 1"));
    EXPECT_GT(p.task[0].f.produkt, 0);
    EXPECT_TRUE(p.ProductDataToStr(hd).contains(QString::fromUtf8("Wałek")));
    THBX_StringGrid sg;
    p.THDtoSG(sg, 0, 0);
    EXPECT_EQ(sg.rowCount(), 6);
    EXPECT_EQ(sg.Cell(0, 5), QStringLiteral("101"));
}

} // namespace
