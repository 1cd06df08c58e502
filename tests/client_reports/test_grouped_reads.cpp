// The reports that read their rows once, figure by figure against the road they took before
// (a statement a machine, a shift or a product, kept here as the reference), on bars and events
// that differ by machine and hour over the turn of October into November: the failure and
// changeover lists, the products view and the pivot export. The pivot window exports every row
// of a run of more than 9,999, read back from its CSV file, and the day statement by order and
// operator holds every one of them.

#include "csv_reader.h"
#include "range_input.h"
#include "reports_test.h"
#include "screenshot.h"
#include "user_input.h"
#include "varied_rows.h"

#include "tdtselector.h"
#include "test_dialog.h"
#include "thbx_rangeslider.h"
#include "tmescanvas.h"
#include "tsvgrupa.h"
#include "uHBXL_FIB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMGUI.h"
#include "uMRP_D_Day.h"
#include "uMRP_D_product.h"
#include "uMRP_HD.h"
#include "uMRP_Host_Base.h"
#include "uMRP_Pivot.h"
#include "uMRP_Pivot_pp.h"
#include "uMRP_ResultGrid.h"
#include "uMRP_S_SVList_pp.h"
#include "uMRP_tool.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <set>

using namespace rfix;

namespace {

// Dates fall in October 2026 and the time parts default to midnight, so Oct(30, 22) is the 30th at
// 22:00 and Oct(31, 21, 58) is two minutes before 22:00 on the 31st.
TDateTime Oct(int d, int h = 0, int mi = 0, int s = 0) {
    return plat::EncodeDateTime(2026, 10, d, h, mi, s, 0);
}

// Lays the varied rows over the base fixture's data for each test. The base SetUp runs first
// because the insertion needs conn_, and TearDown goes in reverse, removing the rows before the
// base fixture is taken down.
class GroupedReads : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        mes_shift.SetDef(0);
        // Set before the insertion is tried: GoogleTest runs TearDown after a failed SetUp too, so
        // rows left by an insertion that stopped half way are still removed.
        inserted_ = true;
        ASSERT_TRUE(varied::Insert(*conn_));
    }
    void TearDown() override {
        if (inserted_)
            varied::Remove(*conn_);
        // The tests point this global at a selector on their own stack, which is gone by now.
        // Clearing it keeps the next test from reaching a dead object.
        MRP_Host_B.multiDT = nullptr;
        ReportsTest::TearDown();
    }
    bool inserted_ = false;
};

// The failure list's former statement, one machine at a time.
const char* const kMachineEventsSql =
    "select u1.nazwisko ||' '||  u1.imie  as usr, u2.nazwisko ||' '||  u2.imie  as operator, "
    "c.note as cmt, T.id as task_id, T.name as zlecenie, T.product as produkt, e.* from  sv_ev E "
    "left join sv_comments C on c.id = e.id_cmt left join zq_users U1 on u1.id = e.id_u left "
    "join zq_users U2 on u2.id = e.id_op left join task T on T.id = e.id_task where e.sv = :sv "
    "and e.mode=1 and ( e.ctime>= :day  and e.ctime <= :day2  ) order by id ";

// Compares two interval lists position by position, so the order of machines and of intervals
// within a machine counts as well as the values.
void ExpectSameIntervals(const TSL_pp_class& got, const TSL_pp_class& want) {
    // The count has to match first, as the loop indexes both lists up to want.idx. ASSERT returns
    // only from this helper, so the caller goes on to its next case.
    ASSERT_EQ(got.idx, want.idx);
    for (int i = 0; i < want.idx; ++i) {
        SCOPED_TRACE(i);
        const TSL_AW_record& a = got.AW[size_t(i)];
        const TSL_AW_record& b = want.AW[size_t(i)];
        EXPECT_EQ(a.use, b.use);
        EXPECT_EQ(a.sv, b.sv);
        EXPECT_EQ(a.sv_name, b.sv_name);
        EXPECT_EQ(a.st_base, b.st_base);
        EXPECT_EQ(a.str, b.str);
        EXPECT_EQ(a.st_name, b.st_name);
        EXPECT_EQ(a.st_name_b, b.st_name_b);
        EXPECT_EQ(a.st_name_r, b.st_name_r);
        EXPECT_DOUBLE_EQ(a.tstart, b.tstart);
        EXPECT_DOUBLE_EQ(a.tstop, b.tstop);
        EXPECT_EQ(a.sec, b.sec);
        EXPECT_EQ(a.cmt, b.cmt);
    }
}

} // namespace

// One object loads the whole group with aw_loop; the other is fed the events of one machine after
// another. Both must end with the same intervals in the same order.
TEST_F(GroupedReads, TheFailureListHasTheIntervalsOfAStatementAMachine) {
    const struct {
        const char* name;
        // Value 0 lists failures and 1 changeovers; add_tpm adds maintenance to the former and
        // setting to the latter.
        uint32_t lmode;
        bool add_tpm;
        TDateTime from, to;
    } cases[] = {
        {"failures over the month's end", 0, false, Oct(30, 22), Day(1, 6)},
        {"failures and maintenance, the night of the 31st", 0, true, Oct(31, 21, 58), Day(1, 6)},
        {"changeovers over the month's end", 1, false, Oct(30, 20), Day(1, 8)},
        {"changeovers and setting", 1, true, Oct(30, 20), Day(1, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSL_pp_class got;
        got.grupa_nr = kGroup;
        got.lmode = c.lmode;
        got.add_tpm = c.add_tpm;
        got.tstart = c.from;
        got.tstop = c.to;
        ASSERT_TRUE(got.aw_loop().IsEmpty());
        // The former road: the events of each listed machine by its own statement, walked.
        TSL_pp_class want;
        // The reference object gets neither group nor time range: the machine is passed to
        // WalkEvents and the range is bound into the statement.
        want.lmode = c.lmode;
        want.add_tpm = c.add_tpm;
        // SVV is read from 1 to idg inclusive. Taking machines from got in its own order makes the
        // reference list line up with it index by index.
        for (uint32_t i = 1; i <= got.idg; ++i) {
            const int m = got.SVV[i].sv;
            std::vector<TSL_Event> ev;
            // Both ends of the range are inclusive in this statement, so an event exactly at
            // c.from or c.to is among those read.
            const TFIBError e = FIB_Execute(
                &conn_->q, TFIBStatement::Named(QLatin1String(kMachineEventsSql),
                                                {{QStringLiteral("sv"), m},
                                                 {QStringLiteral("day"), FIB_ToTimestamp(c.from)},
                                                 {QStringLiteral("day2"), FIB_ToTimestamp(c.to)}}));
            ASSERT_TRUE(e.IsEmpty()) << e.text.toStdString();
            for (conn_->q.First(); !conn_->q.Eof(); conn_->q.Next())
                ev.push_back({conn_->q.FieldByName(QStringLiteral("CTIME")).AsDateTime(),
                              conn_->q.FieldByName(QStringLiteral("NEW_ST")).AsInteger(),
                              conn_->q.FieldByName(QStringLiteral("CMT")).AsString()});
            // Each call adds its machine's intervals to the same object, so want is complete only
            // after the loop.
            want.WalkEvents(m, got.SVV[i].sv_name, ev);
        }
        // Without this floor, two empty lists would agree and the case would pass having compared
        // nothing.
        EXPECT_GE(want.idx, 4) << "intervals of several machines";
        ExpectSameIntervals(got, want);
    }
}

namespace {

// The products view's statement table, every field of every row.
QStringList TableRows(const THBX_MemTable& t) {
    // Each record becomes one text of name=value cells joined by a bar, in field order. A mismatch
    // then shows the field's name, but tables must declare their fields in the same order to
    // compare equal.
    QStringList out;
    for (int r = 0; r < t.RecordCount(); ++r) {
        QStringList cells;
        for (const THBX_MemTable::TField& f : t.Fields())
            cells << f.name + u'=' + t.Value(r, f.name).toString();
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

TEST_F(GroupedReads, TheProductsViewHasTheRowsOfAStatementAProduct) {
    // Declared before the selector so that it is destroyed after it. A Qt parent that went first
    // would delete its child, which here lives on the stack.
    QWidget holder;
    TMesMultiTimeSelector sel(&holder, 1, 0, clWhite);
    MRP_Host_B.multiDT = &sel;
    const struct {
        const char* name;
        bool group;
        std::function<void()> range;
    } cases[] = {
        {"the group over the month's end", true,
         [&] {
             // With dt_active on, the range comes from the start and stop of dtSelect1. One
             // selector serves all the cases, so each closure sets the switch itself instead of
             // relying on what the previous case left.
             sel.dt_active = true;
             sel.dtSelect1->DTStart = Oct(30, 21);
             sel.dtSelect1->DTStop = Day(1, 7);
         }},
        {"machine 3 over the month's end", false,
         [&] {
             sel.dt_active = true;
             sel.dtSelect1->DTStart = Oct(31, 5);
             sel.dtSelect1->DTStop = Day(1, 8);
         }},
        {"the group, the night shift of the 31st into November", true,
         [&] {
             // With dt_active off, the range comes from the year, month, day and shift in rm;
             // shift 3 of the 31st runs over into November.
             sel.dt_active = false;
             sel.rm->year = 2026;
             sel.rm->mc = 10;
             sel.rm->day = 31;
             sel.rm->zr = 3;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.range();
        TMRP_D_product v;
        v.FormBuild();
        v.FormCommand(c.group ? QStringLiteral("group") : QStringLiteral("nrsv"),
                      c.group ? kGroup : kSvC, 0);
        v.show();
        userinput::ClickButton(v.XiButton1);
        // The former road: each listed product's parameters and summary by their own
        // statements, on an engine of the test's own.
        TMRP_HD hd(false);
        // TableRows writes every field, so this table needs the view's fields in the view's order:
        // ID, nazwa, then those of AddFieldToVDS. They are declared before CreateDS builds the
        // table.
        THBX_VDSSimple want;
        want.AddInt(QStringLiteral("ID"));
        want.AddStr(QStringLiteral("nazwa"), 100);
        TMRP_HD::AddFieldToVDS(want);
        want.CreateDS();
        // The products and their order are taken from the view's own rows, so row r of the
        // reference stands for the same product as row r of the view.
        for (int r = 0; r < v.vds.VDS->RecordCount(); ++r) {
            const int p = v.vds.VDS->Value(r, QStringLiteral("ID")).toInt();
            hd.RQ.id_product = p;
            // The engine is reused for every product and the end of each pass zeroes nrsv, so the
            // machine has to be set again here. The group case uses 0.
            hd.RQ.nrsv = c.group ? 0 : kSvC;
            hd.OEE_Podstawa();
            hd.RQ.use_sr = false;
            MRP_tool.MultiDTtoHD(sel, hd);
            hd.GetProductParams(p);
            // The machine number applies up to GetProductParams only; the summary is read with
            // nrsv at 0 in the machine case as well. Moving this line changes the reference
            // figures.
            hd.RQ.nrsv = 0;
            hd.GetAllData(false);
            want.VDS->Append();
            want.SInt(QStringLiteral("ID"), p);
            want.SStr(QStringLiteral("nazwa"), hd.tpp.product_name);
            // Fills the remaining fields of the appended row from the engine, so it has to come
            // between Append and Post.
            hd.VDSUpdate(want);
            want.VDS->Post();
        }
        EXPECT_GE(v.vds.VDS->RecordCount(), 2) << "several products";
        const QStringList got = TableRows(*v.vds.VDS), expected = TableRows(*want.VDS);
        // The loop below indexes both lists by got's size, hence a fatal check on the counts.
        ASSERT_EQ(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].toStdString(), expected[i].toStdString());
    }
}

namespace {

// Runs the global pivot engine without its window: a grid owned by the fixture takes the place of
// the engine's sink, and the settings a user would choose are set directly.
class PivotReads : public GroupedReads {
protected:
    void SetUp() override {
        GroupedReads::SetUp();
        saved_ = Pivot_pp.sg1;
        Pivot_pp.sg1 = &grid_;
        Pivot_pp.init(kGroup);
        Pivot_pp.svchecked.fill(true);
        Pivot_pp.set_sv_key();
        Pivot_pp.time_format = 2;
        Pivot_pp.shift_no_product = false;
    }
    void TearDown() override {
        // The grid dies with the fixture, so the global engine must get its former sink back.
        Pivot_pp.sg1 = saved_;
        // A fatal failure in the case that sets this to true would otherwise leave it on for later
        // tests.
        Pivot_pp.shift_no_product = false;
        GroupedReads::TearDown();
    }
    // Every field of the engine's rows 0..idx-1.
    static QStringList EngineRows() {
        // Turns the engine's current rows into text. Floating figures keep nine significant
        // digits, so 0.1234567891 and 0.1234567892 count as equal, while whole numbers and names
        // must match exactly.
        QStringList out;
        for (int i = 0; i < Pivot_pp.idx; ++i) {
            const TPivotSData& r = Pivot_pp.dd[size_t(i)];
            QStringList f = {QString::number(r.use),
                             QString::number(r.day),
                             QString::number(r.shift),
                             QString::number(r.id_task),
                             QString::number(r.id_op),
                             QString::number(r.nrsv),
                             r.svname,
                             r.taskname,
                             r.opname,
                             QString::number(r.soeed, 'g', 9),
                             QString::number(r.soeew, 'g', 9),
                             QString::number(r.soeej, 'g', 9),
                             QString::number(r.soee, 'g', 9),
                             QString::number(r.steep, 'g', 9),
                             QString::number(r.produkt),
                             QString::number(r.cykle),
                             QString::number(r.braki),
                             QString::number(r.brakip, 'g', 9),
                             QString::number(r.kwh, 'g', 9),
                             QString::number(r.kg, 'g', 9)};
            // The elements of st follow the twenty named fields, so a difference in any of them
            // also fails the row.
            for (const int32_t s : r.st)
                f << QString::number(s);
            out << f.join(u'|');
        }
        return out;
    }
    TMRP_MemGrid grid_;
    IMRP_GridSink* saved_ = nullptr;
};

} // namespace

TEST_F(PivotReads, TheExportHasTheRowsOfAStatementAShift) {
    const struct {
        const char* name;
        int mc, d_start, d_stop;
        bool onlyProduction;
    } cases[] = {
        {"the last two days of October, the night of the 31st into November", 10, 30, 31, false},
        {"the same without the bars of no product", 10, 30, 31, true},
        {"the first of November", 11, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pivot_pp.rok = 2026;
        Pivot_pp.mc = c.mc;
        Pivot_pp.shift_no_product = c.onlyProduction;
        Pivot_pp.d_start = c.d_start;
        Pivot_pp.d_stop = c.d_stop;
        ASSERT_TRUE(Pivot_pp.getloop());
        // The copy must be taken now, because the reference run below writes its rows into the
        // same engine from index 0.
        const QStringList got = EngineRows();
        // The former road: a statement a day and shift, in the run's order.
        Pivot_pp.idx = 0;
        // Days outside, shifts inside: for days 30 to 31 that is six calls, (30,1), (30,2),
        // (30,3), (31,1) and so on. Each adds its rows after the earlier ones, and the order must
        // be that of getloop for the rows to match by index.
        for (int d = c.d_start; d <= c.d_stop; ++d)
            for (int s = 1; s <= 3; ++s)
                ASSERT_TRUE(Pivot_pp.GetData(d, s));
        const QStringList want = EngineRows();
        EXPECT_GE(want.size(), 10) << "rows of several machines, orders and operators";
        ASSERT_EQ(got.size(), want.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].toStdString(), want[i].toStdString());
    }
}

// Follows one long run from the database through the window's grid to the CSV file, then reads the
// same day in the day statement. Each bar carries its own cycle count, which serves as its mark at
// every stage.
TEST_F(GroupedReads, ThePivotWindowExportsEveryRowOfALongRun) {
    // 10,050 rows of one shift: a bar each of its own order on the group's machines.
    constexpr int kRowsOfRun = 10050;
    conn_->q.ParamCheck = false; // the block's own variables
    // Row i starts mod(i, 400) minutes after 06:00, so starts run from 06:00 to 12:39 and then
    // repeat, all within shift 1. For i = 401 the bar starts at 06:01 on machine 2 with order
    // 100401 and 402 cycles. A separate order for each bar keeps the report from merging them into
    // fewer rows.
    const TFIBError filled = FIB_Execute(
        &conn_->q,
        {QStringLiteral("execute block as declare i integer = 0; declare t timestamp; begin "
                        "while (i < %1) do begin "
                        "t = dateadd(mod(i, 400) * 60 second to timestamp '2026-10-15 06:00:00'); "
                        "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, "
                        "id_task, id_uop, s6, ci2, cd0) values (%2 + 1000 + :i, "
                        "decode(mod(:i, 4), 0, 1, 1, 2, 2, 7, 50), :t, dateadd(30 second to :t), "
                        "2026, 10, 15, 6, 1, 100000 + :i, 11, 30, :i + 1, 5); i = i + 1; end end")
             .arg(kRowsOfRun)
             .arg(varied::kFirstId),
         {},
         true});
    // Switched back on before the check below, which may leave the test, since other statements on
    // this query bind named parameters.
    conn_->q.ParamCheck = true;
    ASSERT_TRUE(filled.IsEmpty()) << filled.text.toStdString();
    InstallTestDialog();
    // The guard is in place before the global group changes, so any fatal check further down still
    // resets it to 0.
    const auto restoreGroup = qScopeGuard([] { SVGrupa.nr = 0; });
    SVGrupa.nr = kGroup;
    TMRP_Pivot w;
    w.show();
    QCoreApplication::processEvents();
    QTest::mouseClick(w.XiButton3, Qt::LeftButton); // "All"
    range::CalendarYearMonth(w.rmds, 2026, 10);
    // Both handles on 15 narrow the run to the one day that was filled.
    w.AdvRangeSlider1->SetValues(15, 15);
    // The format in which the work time is exported as plain seconds, which the check for "30"
    // below depends on.
    w.ComboBox_tf->setCurrentIndex(2);
    QTest::mouseClick(w.XiButton10, Qt::LeftButton); // "Generuj"
    ASSERT_EQ(w.sg1->rowCount(), kRowsOfRun + 1) << "every row in the grid under its captions";
    EXPECT_TRUE(shots::Save(w, OutDir("screens"), QStringLiteral("long_run")));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("pivot.csv"));
    // Stands in for the file dialog and answers with the temporary path. It holds file by
    // reference, so it may be called only while that variable lives.
    w.save_bar->AskFile = [&](const QString&, const QString&) { return file; };
    // The captions become the file's first record, hence the one extra record expected and the
    // loop that starts at 1.
    w.save_bar->cbHeader->setChecked(true);
    userinput::ClickButton(w.save_bar->buttons[2]); // CSV
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString error;
    const csvtest::Records rows = csvtest::ReadCsv(f.readAll(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(rows.size(), size_t(kRowsOfRun) + 1);
    EXPECT_EQ(rows[0].mid(0, 6),
              (QStringList{"Day", "Shift", "Maszyna", "Zlecenie", "Operator", "Cykle"}));
    std::set<int> cycles;
    for (size_t r = 1; r < rows.size(); ++r) {
        // Guards the access to column 22 below, which would be out of range in a short record.
        ASSERT_GE(rows[r].size(), 25) << "row " << r;
        EXPECT_EQ(rows[r][0], "15");
        EXPECT_EQ(rows[r][1], "1");
        EXPECT_EQ(rows[r][22], "30") << "row " << r << ": its effective work seconds";
        // Column 5 is Cykle, as the captions confirmed. A text that is no number gives 0 and would
        // fail the check that the smallest value is 1.
        cycles.insert(rows[r][5].toInt());
    }
    // A set drops duplicates, so 10,050 distinct whole numbers with smallest 1 and largest 10,050
    // can only be every value once: no row is missing, doubled or cut off.
    EXPECT_EQ(cycles.size(), size_t(kRowsOfRun)) << "each bar's row once";
    EXPECT_EQ(*cycles.begin(), 1);
    EXPECT_EQ(*cycles.rbegin(), kRowsOfRun);

    // The day statement by order and operator of that day has every one of the rows too.
    QWidget holder;
    TMesMultiTimeSelector sel(&holder, 1, 0, clWhite);
    sel.dt_active = false;
    sel.rm->year = 2026;
    sel.rm->mc = 10;
    sel.rm->day = 15;
    // The day statement takes its date from this global selector, so it is set before the form is
    // built and run.
    MRP_Host_B.multiDT = &sel;
    TMRP_D_Day2 day;
    day.FormBuild();
    day.FormCommand(QStringLiteral("group"), kGroup, 0);
    day.show();
    userinput::ClickButton(day.XiButton1);
    const THBX_MemTable& t = *day.vds.VDS;
    // The table holds records only, so there is no caption row to add here, unlike in the grid and
    // the file.
    ASSERT_EQ(t.RecordCount(), kRowsOfRun);
    std::set<int> dayCycles;
    // The figure is text that may group its digits: "10 050" must lose its space, or toInt would
    // return 0.
    for (int r = 0; r < t.RecordCount(); ++r)
        dayCycles.insert(t.Value(r, QStringLiteral("cykle_s")).toString().remove(u' ').toInt());
    EXPECT_EQ(dayCycles.size(), size_t(kRowsOfRun)) << "each bar's row once";
    EXPECT_EQ(*dayCycles.begin(), 1);
    EXPECT_EQ(*dayCycles.rbegin(), kRowsOfRun);
}
