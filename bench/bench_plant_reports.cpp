// The group reports of a plant of its stated size (500 machines, November in a bar an hour and
// an event an hour per machine, 30,000 orders of 300 products, 50 operators) for a group of its
// first 200 machines over each report's usual range, each beside the grouped statements of its
// rows run bare in the same process (ratio = report / statements, aim at most 2):
// - the failure list of a month (the events' statement, then the interval walk a machine);
// - the group energy of a month (the shift sums and the hourly energy);
// - the products view of a day, a week and a month (the product list, the products' sums and
//   their rows, then the preview);
// - the pivot export of a month (every shift in one statement, then the table and its grid; the
//   window's own grid filled once apart, window_grid_ms);
// - the events view of a month (the list's one statement and its grid).
// Each runs on the index statistics as the fill leaves them (empty, "/0") and again on fresh
// ones ("/1"); on empty statistics the report's former road (a statement a machine, shift or
// product) is timed once beside it (former_ms).

#include "bench_report_db.h"
#include "platform/tdatetime.h"
#include "tdtselector.h"
#include "tmescanvas.h"
#include "tsvgrupa.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_EV.h"
#include "uMES_Pivot_sql.h"
#include "uMES_Shift.h"
#include "uMGUI.h"
#include "uMRP_D_EV.h"
#include "uMRP_D_Grupakwh_pp.h"
#include "uMRP_D_product.h"
#include "uMRP_HD.h"
#include "uMRP_Host_Base.h"
#include "uMRP_Pivot_pp.h"
#include "uMRP_ResultGrid.h"
#include "uMRP_S_SVList_pp.h"
#include "uMRP_grid.h"
#include "uMRP_tool.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kPlant = 500;
constexpr int kGroupSize = 200;

// The whole plant in one server-side block. An order runs 12 hours on its machine (60 a
// machine), its product one of 300; the operator changes every 8 hours, out of step with the
// shifts on half the machines; the status goes work, failure, work, changeover, setting, work.
const char* const kFill =
    "execute block as declare sv integer; declare h integer; declare t timestamp; "
    "declare hr integer; declare sh integer; declare task integer; declare st integer; "
    "begin "
    "h = 1; while (h <= 50) do begin insert into zq_users (id, nazwisko, imie) values (:h, "
    "'Nazwisko' || :h, 'Imie'); h = h + 1; end "
    "h = 1; while (h <= 300) do begin insert into task_product (id, name) values (:h, "
    "'Produkt ' || :h); h = h + 1; end "
    "h = 1; while (h <= 30000) do begin insert into task (id, name, product, product_id, sv) "
    "values (:h, 'Z' || :h, 'Produkt', mod(:h, 300) + 1, (:h - 1) / 60 + 1); h = h + 1; end "
    "sv = 1; while (sv <= 500) do begin h = 0; while (h < 720) do begin "
    "t = dateadd(h hour to timestamp '2026-11-01 00:00:00'); hr = mod(h, 24); "
    "sh = 3; if (hr >= 6 and hr < 14) then sh = 1; if (hr >= 14 and hr < 22) then sh = 2; "
    "task = (sv - 1) * 60 + h / 12 + 1; "
    "st = 6; if (mod(h + sv, 6) = 1) then st = 5; if (mod(h + sv, 6) = 3) then st = 2; "
    "if (mod(h + sv, 6) = 4) then st = 3; "
    "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, id_task, id_taskp, "
    "id_uop, s0, s2, s5, s6, cs4, ci0, ci1, ci2, cd0, cd2, cds0, cds3, cds4, cds5, cds6, cds7) "
    "values (gen_id(gen_sv_bdata_id, 1), :sv, :t, dateadd(3598 second to :t), 2026, 11, "
    ":h / 24 + 1, :hr, :sh, :task, mod(:task, 300) + 1, mod(:sv + (:h + mod(:sv, 2) * 4) / 8, "
    "50) + 1, 100 + mod(:sv, 7), 300, 200 + mod(:h, 5) * 10, 2900 - mod(:sv + :h, 9) * 10, 1, "
    "1, 50 + mod(:h, 3), 2, 100 + mod(:sv, 11), 5 + mod(:h, 4) * 0.5, 3, 2.5, 0.5, 0.25, "
    "0.125, 0.0625); "
    "insert into sv_ev (id, sv, mode, ctime, tshift, id_task, new_st, p) values "
    "(gen_id(gen_sv_ev_id, 1), :sv, 1, dateadd(mod(:sv, 50) second to :t), :sh, :task, :st, "
    "mod(:h, 2)); "
    "h = h + 1; end sv = sv + 1; end end";

struct TPlantDb : TBenchReportDb {
    std::unique_ptr<TpFIBTransaction> tdsTr;
    std::unique_ptr<TpFIBDataSet> tds;
    double fillMs = 0;
};

void Plant() {
    for (int sv = 1; sv <= kPlant; ++sv) {
        TCFGSV& c = cfg_sv[size_t(sv)];
        c.use = true;
        c.use_a_kwh = true;
        c.nazwa = QStringLiteral("M%1").arg(sv);
    }
    TcfgGrupa& g = cfg_grupa[1];
    g = TcfgGrupa{};
    g.use = true;
    g.nazwa = QStringLiteral("Hala");
    for (int sv = 1; sv <= kGroupSize; ++sv)
        g.lsv[size_t(sv)].id = sv;
    SVGrupa.nr = 1;
    mes_shift.SetDef(0);
    mes_shift.def.ile_zmian = 3;
}

TPlantDb& Db() {
    static TPlantDb b;
    if (b.ready)
        return b;
    b.fillMs = BenchMs([&] { OpenBenchReportDb(b, QStringLiteral("bench_plant"), kFill); }, 1);
    std::printf("plant filled in %.1f s\n", b.fillMs / 1000);
    HBX.DBTool->createDST(&b.db, b.tdsTr, b.tds);
    HBX.DB->TOOLDS = b.tds.get();
    Plant();
    return b;
}

TDateTime At(int day, int h = 0, int m = 0, int s = 0) {
    return plat::EncodeDateTime(2026, 11, day, h, m, s, 0);
}

// One statement run bare: prepared, executed and every row fetched.
void Bare(const TFIBStatement& st) {
    TPlantDb& b = Db();
    const TFIBError e = FIB_Execute(&b.q, st);
    if (!e.IsEmpty())
        std::fprintf(stderr, "bare statement failed: %s\n", qPrintable(e.text));
    benchmark::DoNotOptimize(b.q.RecordCount());
}

QString GroupKey() {
    std::vector<int> m;
    for (int sv = 1; sv <= kGroupSize; ++sv)
        m.push_back(sv);
    return TSVGrupa::JoinKey(m);
}

// The index statistics recomputed, as a plant's maintenance does.
void FreshStatistics() {
    TPlantDb& b = Db();
    for (const char* index : {"SV_BDATA_SV_TBEGIN", "SV_BDATA_TBEGIN", "SV_BDATA_SV_HOUR",
                              "SV_EV_SV_CTIME", "SV_EV_CTIME", "SV_BDATA_ID_TASK"})
        FIB_Execute(&b.q,
                    {QStringLiteral("set statistics index ") + QLatin1String(index), {}, true});
}

// Runs the report and its statements in turn each iteration and writes the means and the
// ratio. fresh, the last argument of a benchmark, picks the index statistics: 0 as the fill leaves
// them (empty), 1 recomputed; the empty runs come first. former, when given, is the road the report
// took before (a statement a machine, shift or product), timed once on empty statistics.
void Compare(benchmark::State& state, bool fresh, const std::function<void()>& report,
             const std::function<void()>& statements, const std::function<void()>& former = {}) {
    if (fresh)
        FreshStatistics();
    report(); // every statement prepared once, the caches warm
    statements();
    if (former && !fresh)
        state.counters["former_ms"] = BenchMs(former, 1);
    double r = 0, s = 0;
    int n = 0;
    for (auto _ : state) {
        s += BenchMs(statements, 1);
        r += BenchMs(report, 1);
        ++n;
    }
    state.counters["report_ms"] = n ? r / n : 0;
    state.counters["statements_ms"] = n ? s / n : 0;
    state.counters["ratio"] = s > 0 ? r / s : 0;
    state.counters["aim_ratio"] = 2;
}

void BM_FailureListMonth(benchmark::State& state) {
    Db();
    TSL_pp_class sl;
    sl.grupa_nr = 1;
    sl.tstart = At(1);
    sl.tstop = At(30, 23, 59, 59);
    sl.lmode = 0;
    Compare(
        state, state.range(0) != 0, [&] { sl.aw_loop(); },
        [] {
            Bare(TFIBStatement::Named(
                QStringLiteral("select e.sv, e.id, e.ctime, e.new_st, (select c.note from "
                               "sv_comments C where c.id = e.id_cmt) as cmt from sv_ev E where "
                               "e.sv in (") +
                    GroupKey() +
                    QStringLiteral(") and e.mode=1 and ( e.ctime>= :day  and e.ctime <= :day2  "
                                   ") PLAN SORT (E INDEX (SV_EV_SV_CTIME)) order by e.sv, e.id"),
                {{QStringLiteral("day"), FIB_ToTimestamp(At(1))},
                 {QStringLiteral("day2"), FIB_ToTimestamp(At(30, 23, 59, 59))}}));
        },
        [] {
            // The list's former statement a machine, bare.
            for (int sv = 1; sv <= kGroupSize; ++sv)
                Bare(TFIBStatement::Named(
                    QStringLiteral(
                        "select u1.nazwisko ||' '||  u1.imie  as usr, u2.nazwisko ||' '||  "
                        "u2.imie  as operator, c.note as cmt, T.id as task_id, T.name as "
                        "zlecenie, T.product as produkt, e.* from  sv_ev E left join "
                        "sv_comments C on c.id = e.id_cmt left join zq_users U1 on u1.id = "
                        "e.id_u left join zq_users U2 on u2.id = e.id_op left join task T on "
                        "T.id = e.id_task where e.sv = :sv and e.mode=1 and ( e.ctime>= :day  "
                        "and e.ctime <= :day2  ) order by id "),
                    {{QStringLiteral("sv"), sv},
                     {QStringLiteral("day"), FIB_ToTimestamp(At(1))},
                     {QStringLiteral("day2"), FIB_ToTimestamp(At(30, 23, 59, 59))}}));
        });
    state.counters["intervals"] = sl.idx;
}

void BM_GroupEnergyMonth(benchmark::State& state) {
    Db();
    auto e = TGD_kwh_pp_class::Create();
    e->LoadGroup();
    e->tstart = At(1);
    e->tstop = At(30, 23, 59, 59);
    e->rok = 2026;
    e->mc = 11;
    QString err;
    Compare(
        state, state.range(0) != 0, [&] { err = e->GetData(); },
        [] {
            Bare({QStringLiteral("select d.sv, d.tshift, ") + TMRP_HD::KwhColumns() +
                      QStringLiteral(" from SV_BDATA D where D.sv in (") + GroupKey() +
                      QStringLiteral(") and D.tshift between 1 and 3 and d.tbegin >= ? and "
                                     "d.tbegin <= ? and d.tend <= ? group by d.sv, d.tshift PLAN "
                                     "(D INDEX (SV_BDATA_SV_TBEGIN))"),
                  {FIB_ToTimestamp(At(1)), FIB_ToTimestamp(At(30, 23, 59, 59)),
                   FIB_ToTimestamp(At(30, 23, 59, 59))}});
            Bare({QStringLiteral("select d.sv, (d.tdy - 1) * 24 + d.thr + 1 as id, "
                                 "coalesce(sum(d.cd2), 0) as kwh from sv_bdata d where d.sv in (") +
                      GroupKey() +
                      QStringLiteral(") and d.tyr = ? and d.tmc = ? group by d.sv, d.tdy, d.thr "
                                     "PLAN (D INDEX (SV_BDATA_SV_HOUR)) order by d.sv, d.tdy, "
                                     "d.thr"),
                  {2026, 11}});
        },
        [&] {
            // The engine's former road: a statement a shift and the procedure a member.
            TMRP_HD hd(true);
            for (int nr = 1; nr <= e->count; ++nr)
                e->GetShiftToDT(nr, e->GA[size_t(nr)].nrsv, hd);
        });
    if (!err.isEmpty())
        state.SkipWithError(qPrintable(err));
    state.counters["group_kwh"] = e->data_chart_st[0][0].kwh;
}

// The products view of the group for days first..last, through the host's free range.
void BM_ProductsView(benchmark::State& state) {
    Db();
    const int first = int(state.range(0)), last = int(state.range(1));
    QWidget holder;
    TMesMultiTimeSelector sel(&holder, 1, 0, clWhite);
    sel.dt_active = true;
    sel.dtSelect1->DTStart = At(first);
    sel.dtSelect1->DTStop = At(last, 23, 59, 59);
    MRP_Host_B.multiDT = &sel;
    TMRP_D_product v;
    v.resize(1100, 800);
    v.FormCommand(QStringLiteral("group"), 1, 0);
    v.FormCommand(QStringLiteral("refresh"), 0, 0); // the first only marks the view out of date
    // The view's range: its start 2 minutes early, as the host gives it.
    const QVariant a = FIB_ToTimestamp(At(first) - 2.0 / 1440),
                   z = FIB_ToTimestamp(At(last, 23, 59, 59));
    Compare(
        state, state.range(2) != 0, [&] { v.FormCommand(QStringLiteral("refresh"), 0, 0); },
        [&] {
            Bare({QStringLiteral("select d.id_taskp as id from sv_bdata d where d.sv in (") +
                      GroupKey() +
                      QStringLiteral(") and d.id_taskp>0 and d.tbegin >= ? and d.tbegin <= ? "
                                     "and d.tend <= ? group by d.id_taskp PLAN (D INDEX "
                                     "(SV_BDATA_SV_TBEGIN))"),
                  {a, z, z}});
            QStringList cols = TMRP_HD::SummaryColumns(false);
            Bare({QStringLiteral("select d.id_taskp as pid, ") + cols.join(u' ') +
                      QStringLiteral(" from SV_BDATA D where D.id_taskp>0 and d.tbegin >= ? and "
                                     "d.tbegin <= ? and d.tend <= ? group by d.id_taskp"),
                  {a, z, z}});
            Bare({QStringLiteral("select * from task_product P where P.id between 1 and 300")});
        },
        [&] {
            // The view's former road: the parameters and the summary a product.
            TMRP_HD hd(false);
            for (int r = 0; r < v.vds.VDS->RecordCount(); ++r) {
                const int p = v.vds.VDS->Value(r, QStringLiteral("ID")).toInt();
                hd.RQ.id_product = p;
                hd.RQ.nrsv = 0;
                hd.OEE_Podstawa();
                hd.RQ.use_sr = false;
                MRP_tool.MultiDTtoHD(sel, hd);
                hd.GetProductParams(p);
                hd.GetAllData(false);
            }
        });
    MRP_Host_B.multiDT = nullptr;
    state.counters["rows"] = v.vds.VDS->RecordCount();
}

void BM_PivotMonth(benchmark::State& state) {
    Db();
    TMRP_MemGrid grid;
    Pivot_pp.sg1 = nullptr;
    Pivot_pp.init(1);
    Pivot_pp.svchecked.fill(true);
    Pivot_pp.set_sv_key();
    Pivot_pp.rok = 2026;
    Pivot_pp.mc = 11;
    Pivot_pp.d_start = 1;
    Pivot_pp.d_stop = 30;
    Pivot_pp.sg1 = &grid;
    Compare(
        state, state.range(0) != 0, [] { Pivot_pp.getloop(); },
        [] {
            QVariantList values;
            for (int d = 1; d <= 30; ++d)
                for (int s = 1; s <= 3; ++s)
                    values << d << s
                           << FIB_ToTimestamp(mes_shift.shift_start_dt(2026, 11, d, s, true))
                           << FIB_ToTimestamp(mes_shift.shift_stop_dt(2026, 11, d, s, false));
            Bare({MES_PivotShiftsSql(false, GroupKey(), 90), values});
        },
        [] {
            // The engine's former road: a statement a day and shift.
            Pivot_pp.idx = 0;
            for (int d = 1; d <= 30; ++d)
                for (int s = 1; s <= 3; ++s)
                    Pivot_pp.GetData(d, s);
        });
    state.counters["rows"] = Pivot_pp.idx;
    state.counters["grid_rows"] = grid.RowCount() - 1;
    // The same run into the window's own grid, once.
    TMRP_ResultGrid shown;
    Pivot_pp.sg1 = &shown;
    Pivot_pp.init(1);
    Pivot_pp.svchecked.fill(true);
    Pivot_pp.set_sv_key();
    state.counters["window_grid_ms"] = BenchMs([] { Pivot_pp.getloop(); }, 1);
    Pivot_pp.sg1 = nullptr;
}

void BM_EventsViewMonth(benchmark::State& state) {
    Db();
    QWidget holder;
    TMesMultiTimeSelector sel(&holder, 0, 0, clWhite);
    sel.dtSelect1->DTStart = At(1);
    sel.dtSelect1->DTStop = At(30, 23, 59, 59);
    MRP_Host_B.multiDT = &sel;
    TMRP_D_EV v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), 1, 0);
    v.CheckBox1->setChecked(true);
    const TEVQuery q =
        TMES_EV::Q_Mode_rev(true, 1, 0, 0, 0, 0, true, At(1), At(30, 23, 59, 59), false);
    Compare(
        state, state.range(0) != 0, [&] { v.FormCommand(QStringLiteral("refresh"), 0, 0); },
        [&] { Bare(TFIBStatement::Named(q.sql, q.params)); },
        [&] {
            // The list's former statement, bare: the time index alone.
            Bare(TFIBStatement::Named(
                QStringLiteral("select u1.nazwisko ||' '||  u1.imie  as usr, u2.nazwisko ||' '||  "
                               "u2.imie  as operator, c.note as cmt, T.id as task_id, T.name as "
                               "zlecenie, T.product as produkt, e.* from  sv_ev E left join "
                               "sv_comments C on c.id = e.id_cmt left join zq_users U1 on u1.id = "
                               "e.id_u left join zq_users U2 on u2.id = e.id_op left join task T "
                               "on T.id = e.id_task where e.sv in (") +
                    GroupKey() +
                    QStringLiteral(") and ( e.ctime>= :day  and e.ctime <= :day2  )  order by "
                                   "e.ctime desc "),
                {{QStringLiteral("day"), FIB_ToTimestamp(At(1))},
                 {QStringLiteral("day2"), FIB_ToTimestamp(At(30, 23, 59, 59))}}));
        });
    MRP_Host_B.multiDT = nullptr;
    state.counters["rows"] = v.EV->Count();
}

// Every report on empty statistics first, then every one on fresh statistics.
void Register(int fresh) {
    const auto add = [](const char* name, void (*f)(benchmark::State&)) {
        return benchmark::RegisterBenchmark(name, f)->Unit(benchmark::kMillisecond)->Iterations(3);
    };
    add("BM_FailureListMonth", BM_FailureListMonth)->Arg(fresh);
    add("BM_GroupEnergyMonth", BM_GroupEnergyMonth)->Arg(fresh);
    add("BM_ProductsView", BM_ProductsView)
        ->Args({7, 7, fresh})
        ->Args({2, 8, fresh})
        ->Args({1, 30, fresh});
    add("BM_PivotMonth", BM_PivotMonth)->Arg(fresh);
    add("BM_EventsViewMonth", BM_EventsViewMonth)->Arg(fresh);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Register(0);
    Register(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
