// Reports of a 200-machine group on a plant of its stated size: 500 machines with a bar an hour
// for November (360,000 bars varying by machine and hour), an event an hour each, 30,000 orders
// and 60 operators, filled by one server-side block. Each report runs over its usual range
// beside the grouped statements that read the same rows once in the same process (ratio =
// report / grouped, aim at most 2):
// - the meeting board's week (23..29 November) of the group;
// - the day statement by order and operator (the second day view) of the 16th;
// - the operators' sums of the group over the month, as the operators view and the board's
//   operator list ask them (with the former statement's time on the same plant beside it).

#include "bench_report_db.h"
#include "bench_window_main.h"
#include "platform/clock.h"
#include "platform/tdatetime.h"
#include "tmescanvas.h"
#include "tsvgrupa.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMGUI.h"
#include "uMRP_BHD.h"
#include "uMRP_D_Day.h"
#include "uMRP_HD.h"
#include "uMRP_Host_Base.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int kPlant = 500;
constexpr int kGroup = 1;
constexpr int kMembers = 200; // machines 2, 4, .., 400

struct TBenchDb : TBenchReportDb {
    plat::TSimClock clock;
};

// Operators, orders (60 a machine, one each 12 hours), then a bar and an event an hour of
// every machine; the bar's status times, counts and product vary by machine and hour, its
// shift is the calendar's (6..14 1, 14..22 2, else 3).
const char* const kFill =
    "execute block as declare sv integer; declare h integer; declare t timestamp; "
    "declare hh integer; declare sh integer; declare v integer; begin "
    "h = 1; while (h <= 60) do begin insert into zq_users (id, nazwisko, imie) values (:h, "
    "'Op' || :h, 'Jan'); h = h + 1; end "
    "sv = 1; while (sv <= 500) do begin h = 0; while (h < 60) do begin "
    "t = dateadd(h * 12 hour to timestamp '2026-11-01 00:00:00'); "
    "insert into task (id, sv, status, tbegin, tend, name, product) values ((:sv - 1) * 60 + "
    ":h + 1, :sv, 1, :t, dateadd(12 hour to :t), 'ZL-' || :sv || '-' || :h, 'P' || mod(:h, 9)); "
    "h = h + 1; end sv = sv + 1; end "
    "sv = 1; while (sv <= 500) do begin h = 0; while (h < 720) do begin "
    "t = dateadd(h hour to timestamp '2026-11-01 00:00:00'); hh = mod(h, 24); "
    "sh = 3; if (hh >= 6 and hh < 14) then sh = 1; if (hh >= 14 and hh < 22) then sh = 2; "
    "v = mod(:sv * 7 + :h * 13, 11); "
    "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, id_task, id_uop, "
    "s0, s2, s4, s5, s6, s7, cs2, cs4, ci0, ci1, ci2, cd0, cds0) values "
    "(gen_id(gen_sv_bdata_id, 1), :sv, :t, dateadd(3598 second to :t), 2026, 11, "
    "extract(day from :t), :hh, :sh, (:sv - 1) * 60 + :h / 12 + 1, 1 + mod(:sv + :h / 8, 60), "
    "20 * :v, 10 * mod(:h, 3), 30 * :v, 5 * mod(:sv, 4), 3000 - 80 * :v, 100 + :v, "
    "mod(:h, 2), 1, 1, 40 + :v, 2, 100 + :v + mod(:sv, 5) * 0.25, mod(:v, 4)); "
    "insert into sv_ev (id, sv, mode, ctime, tyr, tmc, tdy, thr, tshift, p) values "
    "(gen_id(gen_sv_ev_id, 1), :sv, 1 + mod(:h, 5), dateadd(10 minute to :t), 2026, 11, "
    "extract(day from :t), :hh, :sh, 1); "
    "h = h + 1; end sv = sv + 1; end end";

double Ms(const std::function<void()>& f) {
    return BenchMs(f, 1);
}

TBenchDb& Db() {
    static TBenchDb b;
    if (b.ready)
        return b;
    const auto t0 = std::chrono::steady_clock::now();
    OpenBenchReportDb(b, QStringLiteral("bench_plant_reads"), kFill);
    std::fprintf(stderr, "plant filled in %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    b.clock.Set(plat::EncodeDateTime(2026, 12, 5, 7, 0, 0, 0));
    plat::SetClock(&b.clock);
    mes_shift.SetDef(0);
    mes_shift.def.ile_zmian = 3;
    for (int sv = 1; sv <= kPlant; ++sv) {
        TCFGSV& c = cfg_sv[size_t(sv)];
        c.use = true;
        c.nazwa = QStringLiteral("M%1").arg(sv);
    }
    TcfgGrupa& g = cfg_grupa[kGroup];
    g = TcfgGrupa{};
    g.use = true;
    g.nazwa = QStringLiteral("Bench");
    for (int i = 1; i <= kMembers; ++i) {
        g.lsv[size_t(i)].id = 2 * i;
        g.lsv[size_t(i)].nazwa = cfg_sv[size_t(2 * i)].nazwa;
    }
    SVGrupa.nr = kGroup;
    return b;
}

QString Members() {
    QStringList l;
    for (int i = 1; i <= kMembers; ++i)
        l << QString::number(2 * i);
    return l.join(u',');
}

// Runs one plain statement on the bench's own query; its error is told.
void Plain(const QString& sql, const QVariantList& values = {}) {
    const TFIBError e = FIB_Execute(&Db().q, {sql, values});
    if (!e.IsEmpty())
        std::fprintf(stderr, "plain statement failed: %s\n", qPrintable(e.text));
}

QVariant Ts(int d, int h) {
    return FIB_ToTimestamp(plat::EncodeDateTime(2026, 11, d, h, 0, 0, 0));
}

void Report(benchmark::State& state, double grouped, double total, int n) {
    state.counters["grouped_ms"] = grouped;
    state.counters["report_ms"] = n > 0 ? total / n : 0;
    state.counters["ratio"] = n > 0 && grouped > 0 ? total / n / grouped : 0;
    state.counters["aim_ratio"] = 2;
}

// The board's rows read once: the simple summary's sums by machine, shift and day, and the
// hourly sums by machine and hour, of the week's bars.
void GroupedWeek() {
    const QString in = QStringLiteral("d.sv in (") + Members() + u')';
    Plain(QStringLiteral("select d.sv, d.tshift, d.tdy, ") + BenchSummaryColumns(true) +
              QStringLiteral(" from sv_bdata d where ") + in +
              QStringLiteral(" and d.tbegin >= ? and d.tbegin <= ? group by d.sv, d.tshift, "
                             "d.tdy plan (d index (sv_bdata_sv_tbegin))"),
          {Ts(23, 5), Ts(30, 6)});
    Plain(QStringLiteral("select d.sv, d.tdy, d.thr, count(d.id), sum(d.ci2), sum(d.s0), "
                         "sum(d.s1), sum(d.s2), sum(d.s3), sum(d.s4), sum(d.s5), sum(d.s6), "
                         "sum(d.s7), sum(d.s8), sum(d.s9), sum(d.s10), sum(d.cd0), sum(d.cds0) "
                         "from sv_bdata d where ") +
          in +
          QStringLiteral(" and d.tyr = 2026 and d.tmc = 11 and d.tdy >= 23 and d.tdy <= 30 "
                         "group by d.sv, d.tdy, d.thr plan (d index (sv_bdata_sv_hour))"));
}

void BM_BoardWeek200(benchmark::State& state) {
    Db();
    TMRP_Board_HD e;
    e.set_group(kGroup);
    e.SetWeekByDate(plat::EncodeDateTime(2026, 11, 25, 12, 0, 0, 0));
    GroupedWeek(); // the attachment and the pages the first read warms
    const double grouped = Ms(GroupedWeek);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        total += Ms([&] { benchmark::DoNotOptimize(e.GetData()); });
        ++n;
    }
    Report(state, grouped, total, n);
    state.counters["members"] = e.maszyn_w_grupie;
}

// The second day view's rows read once: the pivot's sums by machine, shift, order and operator
// of the day's bars, with the names.
void GroupedDay() {
    Plain(QStringLiteral("select d.sv, d.tshift, d.id_task, t.name, d.id_uop, u1.nazwisko || ' ' "
                         "|| u1.imie, ") +
              BenchSummaryColumns(true) +
              QStringLiteral(" from sv_bdata d left join zq_users u1 on u1.id = d.id_uop left "
                             "join task t on t.id = d.id_task where d.sv in (") +
              Members() +
              QStringLiteral(") and d.tbegin >= ? and d.tbegin <= ? and not (d.id_task = 0 and "
                             "d.id_uop = 0) group by d.sv, d.tshift, d.id_task, d.id_uop, "
                             "u1.nazwisko, u1.imie, t.name"),
          {Ts(16, 5), Ts(17, 6)});
}

void BM_DayView2Group200(benchmark::State& state) {
    Db();
    QWidget holder;
    TMesMultiTimeSelector sel(&holder, 1, 0, clWhite);
    sel.rm->year = 2026;
    sel.rm->mc = 11;
    sel.rm->day = 16;
    MRP_Host_B.multiDT = &sel;
    TMRP_D_Day2 v;
    v.resize(1100, 800);
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    GroupedDay();
    const double grouped = Ms(GroupedDay);
    double total = 0, draw = 0;
    int n = 0;
    for (auto _ : state) {
        total += Ms([&] { v.XiButton1->click(); });
        draw += Ms([&] { v.ShowReport(); });
        ++n;
    }
    MRP_Host_B.multiDT = nullptr;
    // The report's rows, then its pages: the drawing is timed apart and taken out of the ratio.
    state.counters["grouped_ms"] = grouped;
    state.counters["report_ms"] = n > 0 ? total / n : 0;
    state.counters["draw_ms"] = n > 0 ? draw / n : 0;
    state.counters["ratio"] = n > 0 && grouped > 0 ? (total - draw) / n / grouped : 0;
    state.counters["aim_ratio"] = 2;
    state.counters["rows"] = v.vds.VDS->RecordCount();
}

// The operators' rows read once: their sums over the group's month.
void GroupedOperators() {
    Plain(QStringLiteral("select d.id_uop, sum(d.cd0), sum(d.cds0), sum(d.s0), sum(d.s1), "
                         "sum(d.s2), sum(d.s3), sum(d.s4), sum(d.s5), sum(d.s6), sum(d.s7), "
                         "sum(d.s8), sum(d.s9), sum(d.s10) from sv_bdata d where d.sv in (") +
              Members() +
              QStringLiteral(") and d.tbegin >= ? and d.tbegin <= ? and d.id_uop <> 0 group by "
                             "d.id_uop plan (d index (sv_bdata_sv_tbegin))"),
          {Ts(1, 0), Ts(30, 23)});
}

// The statement the operators' sums ran before: the range without an upper bound on the
// begin, names joined before the sums.
void FormerOperators() {
    Plain(QStringLiteral("select B.id_uop as id, u.nazwisko ||' '||  u.imie  as operator, "
                         "sum(b.cd0), sum(b.cds0), sum(b.s0), sum(b.s1), sum(b.s2), sum(b.s3), "
                         "sum(b.s4), sum(b.s5), sum(b.s6), sum(b.s7), sum(b.s8), sum(b.s9), "
                         "sum(b.s10) from sv_bdata B left join zq_users U on u.id = B.id_uop "
                         "where B.sv in (") +
              Members() +
              QStringLiteral(") and B.tbegin >= ? and B.tend <= ? and B.id_uop<>0 and "
                             "U.nazwisko<> '' group by id, U.nazwisko, U.imie"),
          {Ts(1, 0), Ts(30, 23)});
}

void BM_OperatorsMonthGroup200(benchmark::State& state) {
    Db();
    TMRP_HD hd(false);
    hd.RQ.as_group = true;
    hd.RQ.group_key = Members();
    hd.RQ.time_start = plat::EncodeDateTime(2026, 11, 1, 0, 0, 0, 0);
    hd.RQ.time_stop = plat::EncodeDateTime(2026, 11, 30, 23, 0, 0, 0);
    GroupedOperators();
    const double grouped = Ms(GroupedOperators);
    const double former = Ms(FormerOperators);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        total += Ms([&] { hd.GetOperators(); });
        ++n;
    }
    Report(state, grouped, total, n);
    state.counters["former_ms"] = former;
    state.counters["operators"] = hd.RowCount(TMRP_HD::kSlotOP);
}

} // namespace

BENCHMARK(BM_BoardWeek200)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DayView2Group200)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OperatorsMonthGroup200)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return BenchWindowMain(argc, argv);
}
