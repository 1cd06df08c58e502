// The product analysis engine: time texts by mode, the minimum that skips a leading 0, the
// grid's statistics rows, sorts and scrap colours from stored entries (no query), the
// descriptions with escaped names, the listing of a fixture product's finished orders and its
// limit of 200. The analysis window on the fixture: the grid and descriptions, the links of
// the selected order, the export with and without the statistics rows, re-sorting without a
// query, a close and a period change during a run; its window goes to screens/.

#include "combo_input.h"
#include "drawn_texts.h"
#include "modal_keys.h"
#include "range_input.h"
#include "reports_test.h"
#include "screenshot.h"
#include "test_dialog.h"
#include "user_input.h"

#include "tdtselector.h"
#include "thbx_htmlabel.h"
#include "thbx_stringgrid.h"
#include "uHBXC_export.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uMES_FacadeLog.h"
#include "uMGUI.h"
#include "uMRP_S_Product_Analiza.h"
#include "uMRP_S_Product_Analiza_pp.h"
#include "uMRP_S_Task.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

#include <thread>

namespace {

class ProductAnalysis : public ReportsTest {
protected:
    // Three orders: ids 11, 12, 13 with durations, scrap and OEE chosen to order differently.
    static void Fill(TRPA_pp_class& p) {
        // Writes entries straight into task. idx is the index of the last entry, not a count, so
        // it is raised before use and the first entry lands in slot 0.
        struct Row {
            int32_t id;
            int64_t ep;
            double braki, brakip, act1, oee;
        };
        // Scrap pieces and scrap percent disagree on purpose: by pieces the order is 12 (5), 13
        // (3), 11 (0), by percent 13 (6), 12 (2), 11 (0). A sort on the wrong one of them shows.
        // Order 11 comes first with no scrap, which gives the minimum its leading 0.
        const Row rows[] = {
            {11, 3600, 0, 0, 2.5, 60}, {12, 7200, 5, 2, 1.5, 80}, {13, 1800, 3, 6, 3.0, 70}};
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
    // Reads the ids in the order shown, starting past the caption row and the four statistics
    // rows. Cell takes the column first and then the row.
    static QList<int> Ids(const THBX_StringGrid& sg) {
        QList<int> ids;
        for (int r = TRPA_pp_class::kFixedRows; r < sg.rowCount(); ++r)
            ids << sg.Cell(0, r).toInt();
        return ids;
    }
};

TEST_F(ProductAnalysis, TimeTextByMode) {
    // Mode 1 divides by 3600 (5400 s is 1.50), mode 2 by 60 (90 s is 1.5), and mode 3 leaves the
    // seconds as they are.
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
    // Mode 0 is checked just for giving some text; its format is not fixed here.
    EXPECT_FALSE(TRPA_pp_class::TimeText(3600, 0).isEmpty());
}

TEST_F(ProductAnalysis, MinimumSkipsALeadingZero) {
    // The 0 comes first, so a minimum that simply kept its first value would stay at 0. The next
    // value, 5, replaces it, and then 3 does.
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
    } cases[] = {{"id descending", 0, {13, 12, 11}},       {"id ascending", 1, {11, 12, 13}},
                 {"duration descending", 2, {12, 11, 13}}, {"duration ascending", 3, {13, 11, 12}},
                 {"scrap descending", 4, {12, 13, 11}},    {"ACT 1 descending", 5, {13, 11, 12}},
                 {"OEE ascending", 6, {11, 13, 12}},       {"OEE descending", 7, {12, 13, 11}}};
    // The same entries and the same grid go through all the modes in turn, so a leftover from the
    // previous fill would show in the next one.
    for (const Case& c : cases) {
        // The last argument is the time mode, as in TimeText: 3 writes seconds, which lets the
        // statistics below be compared as plain numbers.
        p.THDtoSG(sg, c.mode, 3);
        EXPECT_EQ(Ids(sg), c.ids) << c.name;
        // One caption row, four statistics rows and three orders.
        ASSERT_EQ(sg.rowCount(), 8) << c.name;
        EXPECT_EQ(sg.Cell(0, 0), QStringLiteral("F/ID")) << c.name; // captions survive sizing
        EXPECT_EQ(sg.Cell(41, 0), QStringLiteral("AW")) << c.name;
        EXPECT_EQ(sg.Cell(0, 1), QStringLiteral("SUM")) << c.name;
        EXPECT_EQ(sg.Cell(0, 4), QStringLiteral("MIN")) << c.name;
        // Column 1 holds the index of the row's entry in task. It has to travel with the row when
        // the sort moves it, or the row would lead to another order's data.
        for (int r = 5; r < 8; ++r)
            EXPECT_EQ(p.task[size_t(sg.Cell(1, r).toInt())].id, sg.Cell(0, r).toInt()) << c.name;
    }
    p.THDtoSG(sg, 1, 3); // 11, 12, 13
    // Rows 1 to 4 of the duration column: 3600 + 7200 + 1800 = 12600, the mean 12600 / 3 = 4200,
    // the largest 7200 and the smallest 1800.
    EXPECT_EQ(sg.Cell(13, 1), QStringLiteral("12600"));
    EXPECT_EQ(sg.Cell(13, 2), QStringLiteral("4200"));
    EXPECT_EQ(sg.Cell(13, 3), QStringLiteral("7200"));
    EXPECT_EQ(sg.Cell(13, 4), QStringLiteral("1800"));
    EXPECT_EQ(sg.Cell(16, 4), QStringLiteral("3")); // 0, 5, 3: the leading 0 does not hold
    EXPECT_TRUE(sg.Cell(16, 5).isEmpty());          // no scrap: empty cell
    EXPECT_TRUE(sg.Cell(17, 1).isEmpty());          // no sum of a percentage
    // Order 12 with 2 % scrap gets the lighter red and order 13 with 6 % the stronger one. Note
    // that item takes the row first, the reverse of Cell.
    EXPECT_EQ(sg.item(6, 17)->background().color(), QColor(255, 204, 204));
    EXPECT_EQ(sg.item(7, 17)->background().color(), QColor(255, 140, 140));
    // The index column serves the code and is kept out of the user's sight.
    EXPECT_TRUE(sg.isColumnHidden(1));
    EXPECT_TRUE(sg.isColumnHidden(19));
    EXPECT_FALSE(sg.isColumnHidden(10));
}

TEST_F(ProductAnalysis, NoEntriesKeepOnlyTheCaptionRow) {
    TRPA_pp_class p;
    THBX_StringGrid sg;
    p.THDtoSG(sg, 0, 0);
    // With no orders the four statistics rows go too: 1 row, not 5.
    EXPECT_EQ(sg.rowCount(), 1);
    EXPECT_EQ(sg.Cell(0, 0), QStringLiteral("F/ID"));
    // An index of -1 is a valid way to ask for no order and gives a placeholder of dashes.
    EXPECT_EQ(p.TaskDataToStr(-1), QStringLiteral("--------"));
}

TEST_F(ProductAnalysis, DescriptionsEscapeNamesAndLinkOnlyTheReports) {
    TRPA_pp_class p;
    Fill(p);
    // A name that is itself a link. Escaped, it adds no anchor, so the count below stays at the
    // two report links; written raw it would make three.
    p.task[0].name_task = QStringLiteral("<a href=\"x\">\"Z\"</a>");
    const QString s = p.TaskDataToStr(0);
    EXPECT_TRUE(s.contains(QStringLiteral("&lt;a href=&quot;x&quot;&gt;")));
    EXPECT_EQ(s.count(QStringLiteral("<a href")), 2);
    EXPECT_TRUE(s.contains(QStringLiteral("<a href=\"TR\">")));
    EXPECT_TRUE(s.contains(QStringLiteral("<a href=\"PTR\">")));
}

TEST_F(ProductAnalysis, ListsTheFinishedOrdersOfTheProduct) {
    TMRP_HD hd(false);
    // Days 0 to 60 are wide enough to take in the product's orders, so the status is what keeps
    // 102 out.
    hd.RQ.time_start = rfix::Day(0);
    hd.RQ.time_stop = rfix::Day(60);
    hd.GetProductParams(201);
    TRPA_pp_class p;
    p.id_product = 201;
    QString label;
    // The callback receives the label's texts as the listing goes on; label keeps the last one,
    // which is the final count.
    p.GetTaskList(hd, [&](const QString& t) { label = t; });
    ASSERT_EQ(p.idx, 0); // 101 finished, 102 still running
    EXPECT_EQ(p.task[0].id, 101);
    EXPECT_EQ(label, QString::fromUtf8("zleceń: 1"));
    EXPECT_GT(p.task[0].f.produkt, 0);
    EXPECT_TRUE(p.ProductDataToStr(hd).contains(QString::fromUtf8("Wałek")));
    THBX_StringGrid sg;
    p.THDtoSG(sg, 0, 0);
    EXPECT_EQ(sg.rowCount(), 6);
    EXPECT_EQ(sg.Cell(0, 5), QStringLiteral("101"));
}

// 201 finished orders of a product nothing else makes, on a machine without data.
TEST_F(ProductAnalysis, AnalysesAtMost200Orders) {
    // Both ends count: 5000 to 5200 is 201 orders, one more than the listing takes.
    constexpr int kFirst = 5000, kLast = 5200;
    // A destructor does the deleting because a failed ASSERT returns from the test at once. It is
    // set up before the insert, so a partly filled table is cleared as well.
    struct TCleanup {
        dbtest::Conn& c;
        ~TCleanup() {
            c.Exec(QStringLiteral("delete from task where id between ? and ?"), {kFirst, kLast});
        }
    } cleanup{*conn_};
    // The block uses :i for its own variable; with the check on it would be taken for a query
    // parameter. The check is switched back on before the ASSERT, which could leave the test.
    conn_->q.ParamCheck = false;
    const bool filled = conn_->Exec(QStringLiteral(
        "execute block as declare i integer = 5000; begin while (i <= 5200) do begin "
        "insert into task (id, sv, status, tbegin, tend, name, product_id) values (:i, 99, 1, "
        "timestamp '2026-11-02 00:00:00', timestamp '2026-11-03 00:00:00', 'L-' || :i, 299); "
        "i = i + 1; end end"));
    conn_->q.ParamCheck = true;
    ASSERT_TRUE(filled);
    TMRP_HD hd(false);
    hd.RQ.time_start = rfix::Day(0);
    hd.RQ.time_stop = rfix::Day(60);
    TRPA_pp_class p;
    p.id_product = 299;
    QString label;
    p.GetTaskList(hd, [&](const QString& t) { label = t; });
    // idx is the last index, so a full list of 200 ends at 199.
    ASSERT_EQ(p.idx, TRPA_pp_class::kMaxTasks - 1);
    EXPECT_EQ(p.task[0].id, kLast); // newest first: the oldest one is left out
    // Counting down from 5200, slot 199 holds 5200 - 199 = 5001, and 5000 finds no place.
    EXPECT_EQ(p.task[size_t(p.idx)].id, kFirst + 1);
    EXPECT_EQ(label, QString::fromUtf8("zleceń: 200<br>Przekroczono<br>limit!"));
    THBX_StringGrid sg;
    // Sorted by ascending id, so the oldest order that was kept stands right below the statistics
    // rows.
    p.THDtoSG(sg, 1, 0);
    EXPECT_EQ(sg.rowCount(), TRPA_pp_class::kMaxTasks + TRPA_pp_class::kFixedRows);
    EXPECT_EQ(sg.Cell(0, TRPA_pp_class::kFixedRows), QString::number(kFirst + 1));
}

} // namespace

namespace {

// Product 202: orders 103 (days 1..20) and 104 (days 21..33) finished on machine 2.
class ProductAnalysisWindow : public ReportsTest {
protected:
    static QList<int> Ids(const THBX_StringGrid& sg) {
        QList<int> ids;
        for (int r = TRPA_pp_class::kFixedRows; r < sg.rowCount(); ++r)
            ids << sg.Cell(0, r).toInt();
        return ids;
    }
    // The product has to be set before the activation, because the activation runs the analysis
    // for it. After Open the window has one run behind it.
    static void Open(TMRP_S_Product_Analiza& w, uint32_t product) {
        w.SetField(QStringLiteral("id_product"), product);
        w.FirstActivation();
    }
};

TEST_F(ProductAnalysisWindow, ShowsTheProductsOrdersAndTheSelectedOne) {
    TMRP_S_Product_Analiza w;
    Open(w, 202);
    EXPECT_EQ(w.windowTitle(), slang(849) + QStringLiteral(":  Tuleja"));
    // runs counts the analyses made; other tests use it to tell a refill of the grid from a new
    // run.
    EXPECT_EQ(w.runs, 1);
    // The window starts with the sort by descending id, so 104 is in row 5 and 103 in row 6.
    EXPECT_EQ(Ids(*w.sgp), (QList<int>{104, 103}));
    EXPECT_EQ(w.sgp->Cell(0, 1), QStringLiteral("SUM"));
    EXPECT_EQ(w.sgp->Cell(11, 5), QString::number(rfix::kSvB));
    EXPECT_TRUE(w.HTMLabel_prp->HTML().contains(QString::fromUtf8("Tuleja brązowa")));
    EXPECT_EQ(w.HTMLabel_scan->HTML(), QString::fromUtf8("zleceń: 2"));
    // The first order row is selected: its description and its links.
    EXPECT_EQ(w.rid, 104u);
    EXPECT_TRUE(w.HTMLabel_task->HTML().contains(QStringLiteral("ZL-104")));
    EXPECT_TRUE(w.HTMLabel_task->HTML().contains(QStringLiteral("<a href=\"PTR\">")));
    w.resize(1400, 900);
    w.show();
    // The report links do not open a report here: the call is recorded in the facade log with the
    // id of the selected order, and the log is what gets checked.
    userinput::ClickAnchor(w.HTMLabel_task, QStringLiteral("TR"));
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), "TMRP_Factory.raport_zlecenie_hds(104)");
    // ClickCell takes the row first: this is row 6, order 103. The id in the next log entry shows
    // that the links follow the selection.
    userinput::ClickCell(w.sgp, 6, 0);
    userinput::ClickAnchor(w.HTMLabel_task, QStringLiteral("PTR"));
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), "TMRP_Factory.raport_zlecenie_step(103)");
    // A statistics row holds no order: nothing to open.
    userinput::ClickCell(w.sgp, 2, 0);
    EXPECT_EQ(w.HTMLabel_task->HTML(), QStringLiteral("--------"));
    EXPECT_EQ(w.rid, 0u);
    // The handler is called directly, so the number of logged calls must stay the same: with rid
    // at 0 it has nothing to open.
    const size_t calls = TMesFacadeLog::Instance().Calls().size();
    w.HTMLabel_taskAnchorClick(QStringLiteral("TR")); // no link is shown: past the label
    EXPECT_EQ(TMesFacadeLog::Instance().Calls().size(), calls);
    EXPECT_TRUE(TMRP_S_Product_Analiza::InfoText().startsWith(
        QString::fromUtf8("uwaga, skanowane są max 200 zleceń <br><br>ACT 1 (EWT)")));

    // Back to an order row, since the last click left a statistics row selected.
    w.sgp->setCurrentCell(6, 0);
    w.resize(1400, 800);
    w.show();
    QApplication::processEvents();
    // The column of the orders' total status times is captioned as what it holds, over its
    // durations ("19D 23:44:00" for order 103).
    {
        // The cells where the grid shows them (its fixed rows included), in its coordinates.
        const auto cell = [&w](int r) {
            // visualRect answers in the viewport's coordinates, while the drawn texts are placed
            // in those of the whole grid. Adding the viewport's position makes the two comparable.
            const QRect v = w.sgp->visualRect(w.sgp->model()->index(r, 13));
            return v.translated(w.sgp->viewport()->pos());
        };
        const QRect head = cell(0), first = cell(6);
        QStringList caption, value, none;
        for (const wcheck::TDrawnText& t : wcheck::Drawing(*w.sgp).texts) {
            // The middle of the ink decides which cell a text belongs to, so a text slightly over
            // a border still counts for its own cell. Texts of other cells go to none and are not
            // used.
            const QPoint at = t.ink.translated(t.at).center().toPoint();
            (head.contains(at) ? caption : first.contains(at) ? value : none) << t.text;
        }
        // What was painted is compared with what the cell holds, so a caption or value shortened
        // to fit its column would fail.
        EXPECT_EQ(caption.join(u' '), slang(828));
        EXPECT_EQ(slang(828), QStringLiteral("czas trwania"));
        EXPECT_EQ(value.join(u' '), w.sgp->Cell(13, 6));
        EXPECT_FALSE(w.sgp->Cell(13, 6).isEmpty());
    }
    EXPECT_TRUE(shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_Product_Analiza")));
}

TEST_F(ProductAnalysisWindow, ResortAndTimeFormatRefillWithoutARun) {
    TMRP_S_Product_Analiza w;
    Open(w, 202);
    // Order 103 is in row 6 for now. The ascending sort moves it to row 5, so the later comparison
    // reads row 5 and still concerns the same order.
    const QString dhms = w.sgp->Cell(13, 6); // 103; 104 has no bars
    ASSERT_FALSE(dhms.isEmpty());
    w.show();
    ChooseComboItem(w.ComboBox_sort, 1);
    EXPECT_EQ(Ids(*w.sgp), (QList<int>{103, 104}));
    // Entry 3 of the time format is plain seconds. The sort chosen before has to survive this
    // refill.
    ChooseComboItem(w.ComboBox1, 3);
    EXPECT_EQ(Ids(*w.sgp), (QList<int>{103, 104}));
    EXPECT_NE(w.sgp->Cell(13, 5), dhms);
    // Being different from the old text is not enough: the whole cell must parse as an integer,
    // which a text with a clock or a unit does not.
    bool whole = false;
    w.sgp->Cell(13, 5).toLongLong(&whole);
    EXPECT_TRUE(whole);
    EXPECT_EQ(w.runs, 1);
}

TEST_F(ProductAnalysisWindow, ExportWithAndWithoutTheStatisticsRows) {
    TMRP_S_Product_Analiza w;
    Open(w, 202);
    w.FillExportTable();
    // A reference to the window's own table, so the refill further down is seen through it.
    const THBX_MemTable& t = *w.vds.VDS;
    // Captions are not exported: four statistics records and two orders. Record n is grid row n +
    // 1, so record 4 is order 104 from row 5.
    ASSERT_EQ(t.RecordCount(), 6);
    EXPECT_EQ(t.Value(0, QStringLiteral("fid")).toString(), QStringLiteral("SUM"));
    for (const char* f : {"sv", "produkt", "braki", "brakip"})
        EXPECT_EQ(t.Value(0, QLatin1String(f)).toDouble(), 0.0) << f;
    EXPECT_EQ(t.Value(4, QStringLiteral("fid")).toString(), QStringLiteral("104"));
    EXPECT_EQ(t.Value(4, QStringLiteral("sv")).toInt(), rfix::kSvB);
    EXPECT_EQ(t.Value(4, QStringLiteral("zlecenie")).toString(), QStringLiteral("ZL-104"));
    EXPECT_EQ(t.Value(4, QStringLiteral("stop")).toString(), w.sgp->Cell(13, 5));
    w.show();
    ASSERT_FALSE(w.CheckBox_bezsum->isChecked());
    // Ticking the box drops the four statistics records, and the orders move up to records 0 and
    // 1.
    userinput::ClickButton(w.CheckBox_bezsum);
    ASSERT_TRUE(w.CheckBox_bezsum->isChecked());
    w.FillExportTable();
    ASSERT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.Value(1, QStringLiteral("fid")).toString(), QStringLiteral("103"));

    THBX_Exporter e;
    w.MakeExporter(e);
    // Here idx is a count: 27 fields, the last of them f[26]. In the analysis engine idx is the
    // last index instead.
    ASSERT_EQ(e.idx, 27);
    EXPECT_EQ(e.f[0].flabel, QStringLiteral("f/id"));
    EXPECT_EQ(e.f[2].mode, 1); // sv
    EXPECT_EQ(e.f[7].flabel, QStringLiteral("braki%"));
    EXPECT_EQ(e.f[7].mode, 2);
    EXPECT_EQ(e.f[26].flabel, QStringLiteral("Aw"));
    // The export is built from the table as last filled, so its two rows are the orders without
    // the statistics.
    const TExportTable table = HBXC_BuildExportTable(e, false, 0);
    EXPECT_EQ(table.rows.size(), 2u);
    EXPECT_FALSE(e.show_time_selector);
}

TEST_F(ProductAnalysisWindow, NoOrdersExportNothing) {
    TMRP_S_Product_Analiza w;
    Open(w, 202);
    // Prepared before the period is chosen, because the choice asks for the dates at once. Days 40
    // to 50 lie after both orders of the product, which end by day 33.
    const range::TRangeAnswer period(rfix::Day(40), rfix::Day(50));
    w.show();
    range::ChooseKind(w.multiDT->dtSelect1, TDTSelector::kFree);
    // The question came up once, and its answer caused the second run.
    EXPECT_EQ(period.Shown(), 1);
    EXPECT_EQ(w.runs, 2);
    EXPECT_EQ(w.sgp->rowCount(), 1);
    EXPECT_EQ(w.HTMLabel_task->HTML(), QStringLiteral("-----"));
    EXPECT_EQ(w.rid, 0u);
    // With no orders there are no statistics either, so the box must make no difference.
    for (bool bezSum : {false, true}) {
        // A click toggles the box, so it is clicked just when its state is not the wanted one.
        if (w.CheckBox_bezsum->isChecked() != bezSum)
            userinput::ClickButton(w.CheckBox_bezsum);
        ASSERT_EQ(w.CheckBox_bezsum->isChecked(), bezSum);
        w.FillExportTable();
        EXPECT_EQ(w.vds.VDS->RecordCount(), 0) << bezSum;
    }
}

TEST_F(ProductAnalysisWindow, APeriodChangeDuringARunRunsOnceAfterIt) {
    TMRP_S_Product_Analiza w;
    // Open is not used here: the label has to be connected before the first activation, since the
    // run happens inside it.
    w.SetField(QStringLiteral("id_product"), 202);
    // Days 21 to 40 leave out order 103, which ends on day 20, so the grid tells which period was
    // read last.
    const range::TRangeAnswer period(rfix::Day(21), rfix::Day(40));
    bool changed = false;
    // The label's text changes while the run is still going, which makes this slot the place to
    // act in the middle of it. "scan 0" appears again in the follow-up run, and changed stops the
    // slot from asking for yet another one.
    QObject::connect(w.HTMLabel_scan, &QTextBrowser::textChanged, [&] {
        if (changed || w.HTMLabel_scan->HTML() != QStringLiteral("scan 0"))
            return;
        changed = true;
        // Twice: still one run after the current one.
        for (int i = 0; i < 2; ++i)
            range::ChooseKind(w.multiDT->dtSelect1, TDTSelector::kFree);
    });
    w.show();
    w.FirstActivation();
    // Shows that the slot really acted during the run.
    EXPECT_TRUE(changed);
    // The first run and a single follow-up, although the period was chosen twice.
    EXPECT_EQ(w.runs, 2);
    EXPECT_EQ(Ids(*w.sgp), QList<int>{104}); // the new period's order only
}

TEST_F(ProductAnalysisWindow, ClosingDuringARunStopsAtTheNextOrderAndFreesAfterIt) {
    // The window is opened by its name below, which needs the reports installed first; they are
    // removed again at the end of the test.
    MRP_InstallOrderReports();
    // QPointer turns null when the dialog is deleted, so it can be asked about the window after
    // Open has returned.
    QPointer<QDialog> dialog;
    QStringList progress;
    // Open returns after the dialog has closed, so whatever must happen during the run is
    // connected here, before the modal loop starts.
    MRP_Windows.beforeModal = [&](QDialog* d) {
        dialog = d;
        auto* w = static_cast<TMRP_S_Product_Analiza*>(d);
        // w is also the context object, so the connection ends together with the window.
        QObject::connect(w->HTMLabel_scan, &QTextBrowser::textChanged, w, [w, &progress] {
            const QString t = w->HTMLabel_scan->HTML();
            // The signal may come more than once for one text. Skipping a repeat keeps the list
            // exact and sends Esc a single time.
            if (!progress.isEmpty() && progress.back() == t)
                return;
            progress << t;
            if (progress.back() == QStringLiteral("scan 1"))
                modalkeys::Esc(w); // the first order is done, the second one is next
        });
    };
    TMRP_Open o;
    o.window = QStringLiteral("TMRP_S_Product_Analiza");
    o.fields = {{QStringLiteral("id_product"), 202}};
    MRP_Windows.Open(o);
    // The hook holds references to locals of this test and must not outlive them.
    MRP_Windows.beforeModal = nullptr;
    MRP_UninstallOrderReports();
    EXPECT_TRUE(dialog.isNull()); // freed once the run had returned
    // The listing ended there: no count, no further order.
    EXPECT_EQ(progress, (QStringList{"scan", "scan 0", "scan 1"}));
}

// A period chosen during a run runs the analysis once more in a reading of its own: it sees
// an order committed meanwhile. The note asked for during the run shows after its reading.
TEST_F(ProductAnalysisWindow, ARunAskedForDuringARunReadsAnewAndTheNoteWaitsForIt) {
    TMRP_S_Product_Analiza w;
    w.SetField(QStringLiteral("id_product"), 202);
    const range::TRangeAnswer period(rfix::Day(21), rfix::Day(40));
    auto* boxes = dynamic_cast<TTestDialog*>(HBX.D); // the period's answer keeps the boxes
    ASSERT_NE(boxes, nullptr);
    const QString path = HBX.DB->BaseDataBase->DBName;
    // Removes the extra order however the test ends, a failed ASSERT included. The path is copied
    // and the guard opens a connection of its own, so it depends on nothing the window holds.
    const auto cleanUp = qScopeGuard([path] {
        dbtest::Conn o(path);
        EXPECT_TRUE(o.Exec(QStringLiteral("delete from task where id = 990105")));
    });
    bool changed = false;
    QObject::connect(w.HTMLabel_scan, &QTextBrowser::textChanged, [&] {
        if (changed || w.HTMLabel_scan->HTML() != QStringLiteral("scan 0"))
            return;
        // Set before the work below, as the second run passes "scan 0" too and would insert the
        // same id again.
        changed = true;
        // Another station finishes an order of the product in the new period.
        std::thread other([path] {
            // A separate connection in a separate thread: the insert takes place outside the
            // reading that the window's run has open.
            dbtest::Conn o(path);
            EXPECT_TRUE(o.Exec(
                QStringLiteral("insert into task (id, sv, status, tbegin, tend, "
                               "name, product_id, target) values (990105, ?, 1, ?, "
                               "?, 'ZL-105', 202, 10)"),
                {rfix::kSvA, FIB_ToTimestamp(rfix::Day(22)), FIB_ToTimestamp(rfix::Day(23))}))
                << o.q.LastError().text.toStdString();
        });
        // Waiting here puts the insert before the request for a new run, so the second run is
        // bound to find the order.
        other.join();
        range::ChooseKind(w.multiDT->dtSelect1, TDTSelector::kFree);
        // The note is asked for in the middle of the first run. It must not come up inside this
        // slot; the list of infos is checked again once the activation has returned.
        userinput::ClickButton(w.XiButton1);
        EXPECT_TRUE(boxes->infos.isEmpty()) << "the note waits for the run's reading";
    });
    w.show();
    w.FirstActivation();
    ASSERT_TRUE(changed);
    EXPECT_EQ(w.runs, 2);
    EXPECT_EQ(w.builds, 2);
    // Order 990105 begins on day 22, inside the new period, and has the highest id, so it leads
    // the descending sort. A second run that kept the first one's reading would show 104 alone.
    EXPECT_EQ(Ids(*w.sgp), (QList<int>{990105, 104})); // read anew, the new order seen
    EXPECT_EQ(boxes->infos, QStringList{TMRP_S_Product_Analiza::InfoText()});
    // Both runs have ended their reading; none is left open behind the window.
    EXPECT_FALSE(TFIBReportRead::Active());
}

} // namespace
