// The fixed cost of a statement through the framework's statement cycle: inside a report's
// reading (one snapshot, the statement kept prepared), and outside it as every statement runs
// on its own (a transaction of its own, prepared anew), beside the bare statement prepared once
// in one transaction on a QtSql connection of its own (ratio = framework / bare). Two
// statements: "select 1 from rdb$database" and the meeting board's hourly sums of one machine,
// on an embedded database of 500 machines with a week of hourly bars each. Also the cost of a
// reading's own start (its attachment and snapshot) with one statement in it.

#include "bench_report_db.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// A week of hourly bars (23..29 November 2026) of a plant of 500 machines, made by the server in
// one block: 84 000 rows.
constexpr int kMachines = 500;
const char* const kFill =
    "execute block as declare sv integer = 1; declare h integer; declare t timestamp; begin "
    "while (sv <= 500) do begin h = 0; while (h < 168) do begin "
    "t = dateadd(h hour to timestamp '2026-11-23 00:00:00'); "
    "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, s0, s4, ci1, ci2, "
    "cd0, cds0) values (gen_id(gen_sv_bdata_id, 1), :sv, :t, dateadd(3598 second to :t), "
    "2026, 11, extract(day from :t), extract(hour from :t), 1 + :h / 8 - 3 * (:h / 24), 298, "
    "300, 50 + mod(:sv, 7), 2, 100, 5); h = h + 1; end sv = sv + 1; end end";

struct TStatement {
    const char* name;
    const char* sql;
    int params; // values bound: machine, year, month, day, hour (in that order)
};

const std::array<TStatement, 2> kStatements = {{
    {"select1", "select 1 from rdb$database", 0},
    {"hourly",
     "select count(d.id), sum(d.ci2), sum(d.s0), sum(d.s1), sum(d.s2), sum(d.s3), sum(d.s4), "
     "sum(d.s5), sum(d.s6), sum(d.s7), sum(d.s8), sum(d.s9), sum(d.s10), sum(d.cd0), "
     "sum(d.cds0) from sv_bdata d where d.sv=? and d.tyr=? and d.tmc=? and d.tdy=? and d.thr=?",
     5},
}};

// The values of the i-th run: every machine, day and hour of the week in turn.
QVariantList Values(const TStatement& s, int i) {
    if (s.params == 0)
        return {};
    return {1 + i % kMachines, 2026, 11, 23 + (i / kMachines) % 7, (i / (7 * kMachines)) % 24};
}

TBenchReportDb& Db() {
    static TBenchReportDb b;
    OpenBenchReportDb(b, QStringLiteral("bench_report_read"), kFill);
    return b;
}

// The bare statement: one QtSql connection, one transaction, prepared once; microseconds a run.
double BareUs(const TStatement& s, int runs) {
    double us = 0;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bench_bare"));
        db.setDatabaseName(Db().db.DBName);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open() || !db.transaction()) {
            std::fprintf(stderr, "no bare connection\n");
            return 0;
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QLatin1String(s.sql));
        auto once = [&](int i) {
            const QVariantList v = Values(s, i);
            for (int k = 0; k < v.size(); ++k)
                q.bindValue(k, v[k]);
            q.exec();
            while (q.next())
                benchmark::DoNotOptimize(q.value(0));
        };
        once(0);
        us = BenchMs([&, i = 0]() mutable { once(++i); }, runs) * 1000;
        q.finish();
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_bare"));
    return us;
}

void Run(benchmark::State& state, bool inRead) {
    const TStatement& s = kStatements[size_t(state.range(0))];
    TBenchReportDb& b = Db();
    const double bare = BareUs(s, 2000);
    const QString sql = QLatin1String(s.sql);
    int i = 0;
    std::unique_ptr<TFIBReportRead> read;
    if (inRead)
        read = std::make_unique<TFIBReportRead>();
    bool ok = FIB_Execute(&b.q, {sql, Values(s, i)}).IsEmpty();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ok = FIB_Execute(&b.q, {sql, Values(s, ++i)}).IsEmpty() && ok;
        benchmark::DoNotOptimize(b.q.Fields(0).AsInteger());
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
        double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (!ok)
        state.SkipWithError("a statement failed");
    state.SetLabel(s.name);
    state.counters["us"] = us;
    state.counters["bare_us"] = bare;
    state.counters["ratio"] = bare > 0 ? us / bare : 0;
}

// Inside a report's reading: one snapshot, the statement kept prepared.
void BM_StatementInReportRead(benchmark::State& state) {
    Run(state, true);
}

// As every statement runs outside a reading: its own transaction, prepared anew.
void BM_StatementOnItsOwn(benchmark::State& state) {
    Run(state, false);
}

// A reading opened, one hourly statement in it, and closed: what a reading adds once.
void BM_ReportReadWithOneStatement(benchmark::State& state) {
    TBenchReportDb& b = Db();
    const TStatement& s = kStatements[1];
    bool ok = true;
    int i = 0;
    for (auto _ : state) {
        TFIBReportRead read;
        ok = FIB_Execute(&b.q, {QLatin1String(s.sql), Values(s, ++i)}).IsEmpty() && ok;
    }
    if (!ok)
        state.SkipWithError("a statement failed");
}

} // namespace

BENCHMARK(BM_StatementInReportRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatementOnItsOwn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReportReadWithOneStatement)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return BenchMain(argc, argv);
}
