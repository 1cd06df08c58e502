/*
 * Builds three monthly CSV reports from the production database: one row per result of each shift,
 * one row of month totals per machine, and the month's events. Settings are read once into models
 * by init, which has to come first, because a report without a model is silently skipped. Each run
 * fills a model's cells from queries, sets its row count and then saves it. fireNow does this on
 * the caller's thread with the shared models and Pi_csv_db; FireAsync gives copies to a worker
 * thread, whose outcomes wait until TakeOutcomes adds them to the shared models. lock_ guards the
 * queue, progress text and outcomes, while files_ keeps the two routes from writing at the same
 * time.
 */
#include "uPI_Pivot.h"

#include "platform/clock.h"
#include "tmesoee.h"
#include "tsvcountersclass.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uMES_BASE.h"
#include "uMES_DB_CFG.h"
#include "uMES_Pivot_sql.h"
#include "uMES_Shift.h"
#include "uMES_info.h"
#include "uPI_csv_cmd.h"
#include "uPI_csv_data.h"
#include "uS_TOOL.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <chrono>

namespace {

// Machines from 500 on are not production machines and stay out of the pivot.
constexpr int kFirstNonMachine = 500;

// The order must match the cells PivotGetData appends: 5 identifying columns, the 11 figures and 9
// state durations, 25 in all. A column added here needs its cell there at the same position.
const char* const kPivotHeaders[] = {
    "Dzień", "Zmiana", "Maszyna", "Zlecenie", "Operator", "Cykle", "Produkt", "Braki", "Braki%",
    "kWh",   "kg",     "OEED",    "OEEW",     "OEEJ",     "OEE",   "TEEP",    "PP",    "PM",
    "PZ",    "PU",     "PN",      "AW",       "Ep",       "Mp",    "Nz"};
// Matches MCGetData cell by cell: 2 machine columns, 11 figures, 9 durations, 9 percentages, 6
// counts and 3 closing values make 40.
const char* const kMCHeaders[] = {
    "SV",   "Maszyna", "Cykle", "Produkt", "Braki", "Braki%", "kWh", "kg",   "OEED", "OEEW",
    "OEEJ", "OEE",     "TEEP",  "PP",      "PM",    "PZ",     "US",  "PN",   "AW",   "Ep",
    "Mp",   "Nz",      "%PP",   "%PM",     "%PZ",   "%US",    "%PN", "%AW",  "%Ep",  "%Mp",
    "%Nz",  "cPP",     "cPM",   "cPZ",     "cUS",   "cPN",    "cAW", "MTBF", "MTTR", "CAVITY"};
const char* const kEVHeaders[] = {"SV",       "Maszyna",  "Czas", "Zdarzenie",
                                  "Zlecenie", "Operator", "User", "Cmt"};

// N comes from the array itself, so ccount follows the header list without a separate constant;
// the model's headers must have room for N names. The names are decoded as UTF-8 because of Polish
// letters such as in "Dzień".
template <size_t N> void SetHeaders(TPi_csv_model& m, const char* const (&names)[N]) {
    for (size_t i = 0; i < N; ++i)
        m.headers[i] = QString::fromUtf8(names[i]);
    m.ccount = int(N);
}

// The counters and OEE of one result row, as the runtime model computes them.
struct TRowFigures {
    TSVCountersClass ct;
    TMesOEE oee;
    // Reads the row the query stands on, so the caller has to position it first; the figures stay
    // valid after the query moves on.
    explicit TRowFigures(const TpFIBQuery& q) { MES_PivotRowFigures(q, ct, oee); }
    // Cycles .. TEEP, the eleven figures both reports share.
    QStringList figures() const {
        return {CsvNumber(ct.Cykl.cykle),
                CsvNumber(ct.PB.produkt),
                CsvNumber(ct.PB.braki),
                CsvNumber(ct.PB.brakiP),
                CsvNumber(ct.PB.kwh),
                CsvNumber(ct.PB.material_kg),
                CsvNumber(oee.D.Procent),
                CsvNumber(oee.W.Procent),
                CsvNumber(oee.J.Procent),
                CsvNumber(oee.OEE.AsSingle),
                CsvNumber(oee.OEE.TotalAsSingle)};
    }
};

// An unknown number gives an empty name rather than an index outside cfg_sv. The result is built
// before the lock is released, so callers need no lock to use it.
QString MachineName(int v) {
    if (v < 1 || v > kMaxSlots)
        return QString();
    TMesCfgReadLock lock;
    return cfg_sv[size_t(v)].nazwa;
}

// idx is the next free row, and after the last call it is the row count. Rows 0 to kCsvMaxRow are
// filled; later ones are dropped without an error, so the report is cut short but still saved.
void PutRow(TPi_csv_model& m, int32_t& idx, const QStringList& cells) {
    if (idx > kCsvMaxRow)
        return;
    for (int i = 0; i < cells.size(); ++i)
        m.setCell(idx, i, cells.at(i));
    ++idx;
}

// The machines of a group that are in use and plain machines, as a list for "in (...)".
QString MachineList(int g) {
    // One lock spans the group's members and their settings, so both come from the same state of
    // the configuration. The range test stands before the indexing. Machines 3, 7 and 12 give
    // "3,7,12"; a group with none gives an empty string, which the queries take as a report
    // without rows.
    TMesCfgReadLock lock;
    QStringList out;
    for (int v : TPi_csv_data::members(g))
        if (v >= 1 && v <= kMaxSlots && cfg_sv[size_t(v)].use && cfg_sv[size_t(v)].FC.tryb == 0)
            out << QString::number(v);
    return out.join(u',');
}

} // namespace

bool TPi_csv_db::PivotGetData(int year, int month, bool only_production, const QString& svlist,
                              TPi_csv_model& m, int32_t& idx, int shift, int day) {
    // An empty list would make "in ()", which is not valid SQL, so it counts as success with
    // nothing added. This comes before the database check, so it succeeds even without a
    // connection.
    if (svlist.isEmpty())
        return true;
    if (!Ready()) {
        last_error = QStringLiteral("no database");
        return false;
    }
    // Both ends come from the shift calendar, not from fixed hours, and are read under one lock so
    // that they belong to the same scheme. The lock ends before the query, which may take long.
    TDateTime from = 0, to = 0;
    {
        TMesCfgReadLock lock; // the calendar's scheme, off the main thread too
        from = mes_shift.shift_start_dt(year, month, day, shift, true);
        to = mes_shift.shift_stop_dt(year, month, day, shift, false);
    }
    const QString sql = MES_PivotShiftSql(only_production, svlist);
    if (sql.isEmpty()) {
        last_error = QStringLiteral("machine list");
        return false;
    }
    const TFIBError e =
        FIB_Execute(IBQ, TFIBStatement::Named(sql, {{QStringLiteral("day"), FIB_ToTimestamp(from)},
                                                    {QStringLiteral("day2"), FIB_ToTimestamp(to)},
                                                    {QStringLiteral("sht"), shift}}));
    if (!e.IsEmpty()) {
        last_error = e.text;
        return false;
    }
    for (IBQ->First(); !IBQ->Eof(); IBQ->Next()) {
        const int sv = IBQ->FieldByName(QStringLiteral("SV")).AsInteger();
        // Rows without a machine number are left out together with the non-production ones, so a
        // shift can return more records than it adds to the report.
        if (sv == 0 || sv >= kFirstNonMachine)
            continue;
        const TRowFigures f(*IBQ);
        QStringList cells = {QString::number(day), QString::number(shift), MachineName(sv),
                             IBQ->FieldByName(QStringLiteral("TASKN")).AsString(),
                             IBQ->FieldByName(QStringLiteral("NAZWISKO")).AsString()};
        cells << f.figures();
        // The nine state times, in the order of the headers PP to Nz; sec_format chooses how a
        // duration is written.
        for (int k = 0; k <= 8; ++k)
            cells << CsvDuration(f.ct.STData.times[size_t(k)], m.sec_format);
        PutRow(m, idx, cells);
    }
    return true;
}

bool TPi_csv_db::MCGetData(int sv, int year, TPi_csv_model& m, int32_t& idx, int month) {
    if (!Ready()) {
        last_error = QStringLiteral("no database");
        return false;
    }
    // Sums without a "group by" return one row even when nothing matches, so a machine idle for
    // the whole month still gets its line. The placeholders are filled by position: machine, year,
    // month.
    const QString sql = QStringLiteral("select 1 as id, sum(ci1) as cykle, ") + MES_PivotSums() +
                        QStringLiteral("from sv_bdata D where d.sv = ? and d.tyr = ? and "
                                       "d.tmc = ?");
    const TFIBError e = FIB_Execute(IBQ, {sql, {sv, year, month}});
    if (!e.IsEmpty()) {
        last_error = e.text;
        return false;
    }
    if (IBQ->RecordCount() == 0)
        return true;
    IBQ->First();
    const TRowFigures f(*IBQ);
    QStringList cells = {QString::number(sv), MachineName(sv)};
    cells << f.figures();
    for (int k = 0; k <= 8; ++k)
        cells << CsvDuration(f.ct.STData.times[size_t(k)], m.sec_format);
    for (int k = 0; k <= 8; ++k)
        cells << CsvNumber(f.ct.ST.procent[size_t(k)]);
    // Only the first six states have a count column, cPP to cAW, hence the shorter loop.
    for (int k = 0; k <= 5; ++k)
        cells << CsvNumber(f.ct.STData.counts[size_t(k)]);
    cells << CsvDuration(f.oee.UR.MTBF, m.sec_format) << CsvDuration(f.oee.UR.MTTR, m.sec_format)
          << CsvNumber(f.oee.CAV.cav);
    PutRow(m, idx, cells);
    return true;
}

bool TPi_csv_db::EVGetData(int year, int month, const QString& svlist, TPi_csv_model& m,
                           int32_t& idx) {
    if (svlist.isEmpty())
        return true;
    if (!Ready()) {
        last_error = QStringLiteral("no database");
        return false;
    }
    // The left joins keep an event whose comment, user, operator or task is missing. The machine
    // list is joined into the text, as a placeholder carries a single value; the lists used here
    // are built from integers by MachineList. Newest events come first, so when the row limit is
    // reached it is the oldest that are lost.
    const QString sql =
        QStringLiteral("select u1.nazwisko || ' ' || u1.imie as usr, u2.nazwisko || ' ' || "
                       "u2.imie as operator, c.note as cmt, T.name as zlecenie, T.product as "
                       "produkt, e.* from sv_ev E left join sv_comments C on c.id = e.id_cmt "
                       "left join zq_users U1 on u1.id = e.id_u left join zq_users U2 on u2.id "
                       "= e.id_op left join task T on T.id = e.id_task where e.sv in (") +
        svlist + QStringLiteral(") and e.tyr = ? and e.tmc = ? and e.p = 1 order by e.ctime desc");
    const TFIBError e = FIB_Execute(IBQ, {sql, {year, month}});
    if (!e.IsEmpty()) {
        last_error = e.text;
        return false;
    }
    for (IBQ->First(); !IBQ->Eof(); IBQ->Next()) {
        const auto v = [this](const char* name) {
            return IBQ->FieldByName(QString::fromLatin1(name));
        };
        const int sv = v("SV").AsInteger();
        QString text;
        {
            TMesCfgReadLock lock; // status names of the configuration
            text = TMES_Config_Info::GetModeName(v("MODE").AsInteger(), sv, v("OLD_ST").AsInteger(),
                                                 v("NEW_ST").AsInteger(), v("PAR1").AsInteger(),
                                                 v("PAR2").AsInteger(), float(v("V1").AsFloat()),
                                                 float(v("V2").AsFloat()), true);
        }
        // The lock above has ended by now, since MachineName takes its own. The status text and
        // the comment go through CsvOneLine because a line break inside a cell would split the
        // row.
        PutRow(m, idx,
               {QString::number(sv), MachineName(sv), CsvDateTime(v("CTIME").AsDateTime()),
                CsvOneLine(text), v("ZLECENIE").AsString(), v("OPERATOR").AsString(),
                v("USR").AsString(), CsvOneLine(v("CMT").AsString())});
    }
    return true;
}

// One report's inputs: its model, the statements' database objects, the month's moment, and
// what runs between queries.
struct TPi_Pivot::TRun {
    TPi_csv_model& m;
    TPi_csv_db& db;
    QString svlist;
    TDateTime now = 0;
    std::function<void(const QString&)> progress;
    // Set by fireNow only; the worker has no events to serve and leaves it empty.
    std::function<void()> serve;
    const std::atomic<bool>* cancel = nullptr;
    bool queryFailed = false;

    // Without a flag, as in fireNow, a run cannot be cancelled.
    bool cancelled() const { return cancel && cancel->load(); }
    // Marks the failure as a query error, which callers count separately from write errors, and
    // builds the text the run returns. It has to be called before db runs another statement, as
    // last_error belongs to the latest failure.
    QString failed() {
        queryFailed = true;
        return QStringLiteral("err query ") + m.FileName + QStringLiteral(": ") + db.last_error;
    }
};

// A shift change's request: copies of the enabled models, taken on the main thread.
struct TPi_Pivot::TJob {
    // Taken at the request, not when the worker gets to it: a job queued on 31 January and run
    // after midnight still reports January.
    TDateTime now = 0;
    // Not owned; it has to stay alive until the job has run.
    TpFIBDatabase* db = nullptr;
    QString svkeypv, svkeyev;
    // Null for a report that was not asked for or is disabled; runJob skips it.
    std::unique_ptr<TPi_csv_model> PV, EV, MC;
};

TPi_Pivot::TPi_Pivot() = default;

TPi_Pivot::~TPi_Pivot() {
    // A std::thread destroyed while still joinable ends the program, so the worker is joined
    // first.
    StopWorker();
}

void TPi_Pivot::init() {
    const TPi_csv_model_set& set = Pi_csv_model_set;
    // A report missing from the settings comes out disabled, with group 1. The group passes
    // validGroup because runMC later uses it as an index into cfg_grupa.
    const auto make = [&](const char* file, const char* section, int mtype) {
        auto m = std::make_unique<TPi_csv_model>(QString::fromLatin1(file));
        const QString sec = QString::fromLatin1(section);
        m->mtype = mtype;
        m->trigger = QStringLiteral("SHIFT");
        m->Enable = set.ReadFlag(sec, QStringLiteral("enable"), false);
        m->Group = TPi_csv_data::validGroup(set.ReadInt(sec, QStringLiteral("group"), 1));
        m->sec_format = set.ReadInt(sec, QStringLiteral("time_format"), 0);
        m->addHeader = set.ReadFlag(sec, QStringLiteral("headers"), false);
        m->only_production = set.ReadFlag(sec, QStringLiteral("only_production"), false);
        m->save_mc = set.ReadFlag(sec, QStringLiteral("save_mc"), false);
        return m;
    };
    csvPV = make("mc_pivot.csv", "set_mc_pivot", 9);
    SetHeaders(*csvPV, kPivotHeaders);
    csvMC = make("mc_mc.csv", "set_mc_mc", 10);
    SetHeaders(*csvMC, kMCHeaders);
    csvEV = make("mc_ev.csv", "set_mc_ev", 11);
    SetHeaders(*csvEV, kEVHeaders);
    // The lists are fixed here, so a machine added to a group or taken out of use later reaches
    // these two reports only after another init. The machine totals have no list: runMC reads the
    // group at each run.
    svkeypv = MachineList(csvPV->Group);
    svkeyev = MachineList(csvEV->Group);
}

// The copy lies beside the report: "out/mc_pivot.csv" in March 2024 with "_PV.csv" gives
// "out/2024_03_PV.csv". The two-digit month keeps the files in date order when sorted by name.
QString TPi_Pivot::monthlyName(const QString& fileName, TDateTime now, const QString& suffix) {
    const QDate d = plat::ToQDate(now);
    return QFileInfo(fileName).path() + u'/' + QString::number(d.year()) + u'_' +
           QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')) + suffix;
}

QString TPi_Pivot::NotCurrentText(const QString& fileName, const QString& error) {
    return QStringLiteral("Konsola CSV: raport ") + QFileInfo(fileName).fileName() +
           QStringLiteral(" nie jest aktualny: ") + error;
}

// The copy keeps the report as the month's first shift change wrote it.
void TPi_Pivot::monthlyCopy(const TPi_csv_model& m, TDateTime now, const QString& suffix) const {
    // Callers hold files_, so the other route cannot rewrite the report while it is being copied.
    if (!m.save_mc)
        return;
    const QString target = monthlyName(m.FileName, now, suffix);
    if (!QFileInfo::exists(target))
        QFile::copy(m.FileName, target);
}

// One query per shift over the whole month, 93 for 31 days, with the cancel check and event
// serving between them. A cancel or a failed query returns before SaveFile, so the file on disk
// keeps its previous contents.
QString TPi_Pivot::runPV(TRun& r) {
    TPi_csv_model& m = r.m;
    const QDate now = plat::ToQDate(r.now);
    const int days = now.daysInMonth();
    int32_t idx = 0;
    for (int day = 1; day <= days; ++day)
        for (int shift = 1; shift <= 3; ++shift) {
            if (r.cancelled())
                return QStringLiteral("stopped");
            if (r.progress)
                r.progress(QStringLiteral("pivot: D:%1 SCH: %2").arg(day).arg(shift));
            if (!r.db.PivotGetData(now.year(), now.month(), m.only_production, r.svlist, m, idx,
                                   shift, day))
                return r.failed();
            if (r.serve)
                r.serve();
        }
    m.rcount = idx;
    // Held for the save and the copy only, not during the queries, so one route's long run does
    // not block the other's writing.
    std::lock_guard<std::mutex> g(files_);
    const QString e = m.SaveFile();
    monthlyCopy(m, r.now, QStringLiteral("_PV.csv"));
    return e;
}

QString TPi_Pivot::runMC(TRun& r) {
    TPi_csv_model& m = r.m;
    const QDate now = plat::ToQDate(r.now);
    std::vector<int> rows;
    bool use = false;
    {
        // The members are copied so that the configuration is not locked during one query per
        // machine.
        TMesCfgReadLock lock;
        use = cfg_grupa[size_t(m.Group)].use;
        rows = TPi_csv_data::members(m.Group);
    }
    QString e;
    // A group out of use gets no queries and no new file, and this is not an error; the monthly
    // copy below is still made from the report already on disk.
    if (use) {
        int32_t idx = 0;
        for (int v : rows) {
            if (r.cancelled())
                return QStringLiteral("stopped");
            if (!r.db.MCGetData(v, now.year(), m, idx, now.month()))
                return r.failed();
            if (r.serve)
                r.serve();
        }
        m.rcount = idx;
        std::lock_guard<std::mutex> g(files_);
        e = m.SaveFile();
    }
    // The guard above ended with its block; a std::mutex cannot be locked twice by one thread, so
    // the two must not overlap.
    std::lock_guard<std::mutex> g(files_);
    monthlyCopy(m, r.now, QStringLiteral("_MC.csv"));
    return e;
}

QString TPi_Pivot::runEV(TRun& r) {
    TPi_csv_model& m = r.m;
    const QDate now = plat::ToQDate(r.now);
    int32_t idx = 0;
    // A single query brings the whole month, so there is no point between queries for a cancel
    // check or for serving events.
    if (!r.db.EVGetData(now.year(), now.month(), r.svlist, m, idx))
        return r.failed();
    m.rcount = idx;
    std::lock_guard<std::mutex> g(files_);
    const QString e = m.SaveFile();
    monthlyCopy(m, r.now, QStringLiteral("_EV.csv"));
    return e;
}

// Returns an empty string on success and also when the report is disabled or init has not run;
// otherwise the reason as text.
QString TPi_Pivot::fireNow(TReport report) {
    TPi_csv_model* m = report == kPV ? csvPV.get() : report == kMC ? csvMC.get() : csvEV.get();
    if (!m || !m->Enable)
        return QString();
    // The events served between the queries may ask for a report again: it waits for this one.
    if (firing_)
        return QStringLiteral("busy ") + m->FileName;
    // Stays set for the whole run, because serve_events can lead back into this method; the nested
    // call then leaves without touching the model or the query in use.
    firing_ = true;
    // The machine totals also receive svkeyev here, but runMC does not read the list.
    TRun r{*m,
           Pi_csv_db,
           report == kPV ? svkeypv : svkeyev,
           plat::Clock().Now(),
           report == kPV ? panel_info : std::function<void(const QString&)>(),
           serve_events};
    const QString e = report == kPV ? runPV(r) : report == kMC ? runMC(r) : runEV(r);
    firing_ = false;
    // Rows are counted only once the queries are through, so after a failed run these still show
    // the count of the last complete one.
    if (report == kPV)
        idxp = m->rcount;
    else if (report == kMC)
        idxmc = m->rcount;
    else
        idxev = m->rcount;
    // A failed query never reaches SaveFile, so it is counted here.
    if (r.queryFailed)
        ++m->count_err_open;
    if (!e.isEmpty() && !e.startsWith(QStringLiteral("busy ")))
        slog.DoLogu(NotCurrentText(m->FileName, e), 3);
    return e;
}

QString TPi_Pivot::firePV() {
    return fireNow(kPV);
}

QString TPi_Pivot::fireMC() {
    return fireNow(kMC);
}

QString TPi_Pivot::fireEV() {
    return fireNow(kEV);
}

// reports is a bit mask of TReport values, so several reports can go into one job. Call it on the
// thread that owns the models, as they are copied here without a lock.
void TPi_Pivot::FireAsync(unsigned reports, TpFIBDatabase* db) {
    auto job = std::make_unique<TJob>();
    job->now = plat::Clock().Now();
    job->db = db;
    job->svkeypv = svkeypv;
    job->svkeyev = svkeyev;
    // The worker's own copies: the window reads the models' settings and counters meanwhile.
    const auto copy = [](const std::unique_ptr<TPi_csv_model>& m, bool wanted) {
        std::unique_ptr<TPi_csv_model> c;
        if (!wanted || !m || !m->Enable)
            return c;
        c = std::make_unique<TPi_csv_model>(*m);
        // Starting from zero turns the copy's counters into this run's increments, which
        // TakeOutcomes adds to the shared model. It also adds them to Pi_csv_model_set, which goes
        // with countsInSet being off.
        c->count_save = c->count_err_open = 0;
        c->time_last_save = 0;
        c->countsInSet = false;
        return c;
    };
    job->PV = copy(csvPV, (reports & kPV) != 0);
    job->EV = copy(csvEV, (reports & kEV) != 0);
    job->MC = copy(csvMC, (reports & kMC) != 0);
    if (!job->PV && !job->EV && !job->MC)
        return;
    std::lock_guard<std::mutex> g(lock_);
    // StopWorker is final: later requests are dropped.
    if (stop_)
        return;
    jobs_.push_back(std::move(job));
    // The thread starts with the first job and then serves all later ones. It begins by taking
    // lock_, so it cannot look at the queue before this method is done.
    if (!worker_.joinable()) {
        cancel_ = false;
        worker_ = std::thread([this] { workerLoop(); });
    }
    cv_.notify_one();
}

void TPi_Pivot::workerLoop() {
    std::unique_lock<std::mutex> l(lock_);
    for (;;) {
        cv_.wait(l, [this] { return stop_ || !jobs_.empty(); });
        if (stop_)
            return;
        std::unique_ptr<TJob> job = std::move(jobs_.front());
        jobs_.pop_front();
        // Set before the lock is released, so Busy and WaitIdle never see an empty queue with no
        // work while a job is just starting.
        busy_ = true;
        l.unlock();
        runJob(*job);
        l.lock();
        busy_ = false;
        cv_.notify_all();
    }
}

void TPi_Pivot::runJob(TJob& job) {
    // The worker's own transaction and query on the console's database, made and ended on
    // this thread.
    TPi_csv_db db;
    if (job.db)
        db.init(job.db);
    const auto run = [&](TReport report, std::unique_ptr<TPi_csv_model>& m, const QString& list) {
        if (!m || cancel_.load())
            return;
        TOutcome o;
        o.report = report;
        o.fileName = m->FileName;
        // A missing database still gives an outcome, so the failure reaches the log and the
        // model's error count.
        if (!job.db) {
            o.queryFailed = true;
            o.error = QStringLiteral("err query ") + m->FileName + QStringLiteral(": no database");
        } else {
            const auto progress = [this](const QString& text) {
                // Progress reads this text from another thread, hence the lock.
                std::lock_guard<std::mutex> g(lock_);
                progress_ = text;
            };
            TRun r{*m, db, list, job.now, progress, nullptr, &cancel_};
            o.error = report == kPV ? runPV(r) : report == kMC ? runMC(r) : runEV(r);
            o.queryFailed = r.queryFailed;
        }
        // After a cancel no outcome is posted, not even for a report that has just finished.
        if (cancel_.load())
            return;
        o.saves = m->count_save;
        o.writeErrors = m->count_err_open;
        o.time_last_save = m->time_last_save;
        std::lock_guard<std::mutex> g(lock_);
        outcomes_.push_back(std::move(o));
    };
    run(kPV, job.PV, job.svkeypv);
    run(kEV, job.EV, job.svkeyev);
    // No list is passed, since runMC takes the machines from the group itself.
    run(kMC, job.MC, QString());
}

std::vector<TPi_Pivot::TOutcome> TPi_Pivot::TakeOutcomes() {
    std::vector<TOutcome> out;
    {
        std::lock_guard<std::mutex> g(lock_);
        // The swap hands each outcome out once and keeps the lock short, so the worker does not
        // wait for the logging below.
        out.swap(outcomes_);
    }
    for (const TOutcome& o : out) {
        TPi_csv_model* m = o.report == kPV   ? csvPV.get()
                           : o.report == kMC ? csvMC.get()
                                             : csvEV.get();
        if (m) {
            m->count_save += o.saves;
            // A failed query raises only the model's error count; a write error also raises the
            // one of the whole set below.
            m->count_err_open += o.writeErrors + (o.queryFailed ? 1 : 0);
            // Zero means this run saved nothing, so the time of the earlier save stays.
            if (o.time_last_save != 0)
                m->time_last_save = o.time_last_save;
        }
        Pi_csv_model_set.count_save += o.saves;
        Pi_csv_model_set.count_err_open += o.writeErrors;
        if (!o.error.isEmpty())
            slog.DoLogu(NotCurrentText(o.fileName, o.error), 3);
    }
    return out;
}

bool TPi_Pivot::Busy() const {
    std::lock_guard<std::mutex> g(lock_);
    return busy_ || !jobs_.empty();
}

QString TPi_Pivot::Progress() const {
    std::lock_guard<std::mutex> g(lock_);
    return progress_;
}

// True when the queue is empty and no job runs, but also after a stop; false when the time ran out
// first.
bool TPi_Pivot::WaitIdle(int ms) {
    std::unique_lock<std::mutex> l(lock_);
    return cv_.wait_for(l, std::chrono::milliseconds(ms),
                        [this] { return stop_ || (jobs_.empty() && !busy_); });
}

// Queued jobs are dropped. A running one ends at its next cancel check, so the join can last as
// long as the current query, or the whole events report. May be called again, or without a worker
// ever started.
void TPi_Pivot::StopWorker() {
    {
        // The block ends before the join, because the worker needs lock_ to see stop_ and leave.
        std::lock_guard<std::mutex> g(lock_);
        stop_ = true;
        jobs_.clear();
        cancel_ = true;
    }
    cv_.notify_all();
    if (worker_.joinable())
        worker_.join();
}
