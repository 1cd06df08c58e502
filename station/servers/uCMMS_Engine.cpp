/*
 * Queues database work for a maintenance system on one worker thread: it adds running hours to
 * machine counters and inserts failure and help-call reports. Callers check the settings, copy
 * what a job needs and hand it to Submit; Run executes the jobs one at a time, in queue order, on
 * a connection that only this thread uses, and results go out through Done on that same thread.
 * lock_ guards the queue, stop_ and busy_. Start has to come first, since Submit drops jobs while
 * running_ is false, and Stop joins the thread.
 */
#include "uCMMS_Engine.h"

#include "platform/clock.h"
#include "thbx_crashreport.h"
#include "tmestool.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB.h"
#include "uMES_DB_TUTable.h"
#include "uS_TOOL.h"
#include "u_external_ZA.h"

#include <QtCore/QLocale>

TCMMS_Engine CMMS_Engine;

namespace {

// Machine numbers start at 1 and index the per-machine arrays directly, so 0 and anything above
// kMaxSlots must be turned away before an array is touched.
bool MachineOk(int m) {
    return m >= 1 && m <= kMaxSlots;
}

QString Hours(double v) {
    return QString::number(v, 'f', 2);
}

// The 26 placeholders are filled by position from the row built in ZA: a column added or moved
// here needs the same change there.
const char* const kStandardInsert =
    "Insert into EV (id_p,m,mode,state,ok,id_m,id_pw,id_po,timea,timeb,timee,name,txt1,a_typ,"
    "kategoria,e_typ,a_kod,a_waga,ex,fp,pp,compname,username,glabel,gorder,uwagiw) values "
    "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) returning ID";

const QString kLfCr = QStringLiteral("\n\r");

} // namespace

TCMMS_Engine::TCMMS_Engine() = default;

TCMMS_Engine::~TCMMS_Engine() {
    Stop(0);
}

void TCMMS_Engine::Log(const QString& text) {
    slog.DoLogu(text, 33);
}

// Jobs call this on the worker thread, so OnJob runs there and holds up the next job until it
// returns.
void TCMMS_Engine::Done(const TCMMSJobResult& r) {
    if (OnJob)
        OnJob(r);
}

// Takes the connection parameters from the provider's database object but opens nothing: the
// worker connects when the first job needs it.
void TCMMS_Engine::StartFromProvider() {
    if (!masterCFG.cmms_use || !MES_DB_Provider.CMMSDataBase)
        return;
    const TpFIBDatabase& d = *MES_DB_Provider.CMMSDataBase;
    TCMMSLinkSettings s;
    s.dbname = d.DBName;
    s.user = d.Param(QStringLiteral("user_name"));
    s.password = d.Param(QStringLiteral("password"));
    s.charset = d.Param(QStringLiteral("lc_ctype"));
    s.connect_timeout_s = d.Param(QStringLiteral("connect_timeout")).toInt();
    s.lock_timeout_s = d.Param(QStringLiteral("lock_timeout")).toInt();
    s.kelda = masterCFG.cmms_kelda;
    Start(s);
}

void TCMMS_Engine::Start(const TCMMSLinkSettings& s) {
    // Joins the old worker before settings_ changes, because jobs read settings_ without a lock.
    // Jobs still queued from the earlier run are dropped.
    Stop(0);
    settings_ = s;
    {
        std::lock_guard<std::mutex> g(lock_);
        stop_ = false;
        jobs_.clear();
    }
    running_ = true;
    worker_ = std::thread([this] { Run(); });
}

// Waits up to waitMs for the queue to run empty, then drops what is left and logs the number. A
// job already running is not interrupted: the join waits for its end, so the call can take longer
// than waitMs. With 0 the queue is checked once, without waiting.
void TCMMS_Engine::Stop(int waitMs) {
    if (!worker_.joinable())
        return;
    {
        std::unique_lock<std::mutex> g(lock_);
        idle_.wait_for(g, std::chrono::milliseconds(waitMs),
                       [this] { return jobs_.empty() && !busy_; });
        if (!jobs_.empty()) {
            const QString note =
                QStringLiteral("CMMS: %1 zadań pominiętych przy zatrzymaniu").arg(jobs_.size());
            jobs_.clear();
            // The log is written with the lock released, so the worker and the callers of Submit
            // are not held up by it.
            g.unlock();
            Log(note);
            g.lock();
        }
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
    running_ = false;
}

// Returns when no job is queued or running, or when a stop has been asked for. Called from within
// a job it would wait for itself, as busy_ stays true until that job returns.
void TCMMS_Engine::Drain() {
    std::unique_lock<std::mutex> g(lock_);
    idle_.wait(g, [this] { return (jobs_.empty() && !busy_) || stop_; });
}

void TCMMS_Engine::Submit(std::function<void(TSDBConnection&)> job) {
    if (!running_)
        return;
    {
        std::lock_guard<std::mutex> g(lock_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void TCMMS_Engine::Run() {
    THBX_CrashReport::PrepareThread();
    // The connection lives on this thread's stack and reaches the jobs by reference, so it needs
    // no lock of its own. It stays open between jobs.
    TSDBConnection db;
    db.connect_timeout_s = settings_.connect_timeout_s;
    db.lock_timeout_s = settings_.lock_timeout_s;
    std::unique_lock<std::mutex> g(lock_);
    for (;;) {
        wake_.wait(g, [this] { return stop_ || !jobs_.empty(); });
        // Stop is tested before the queue, so no further job starts once it is set.
        if (stop_)
            break;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        // Set under the same lock as the removal from the queue; otherwise Drain could see an
        // empty queue and no running job while this one is still to be run.
        busy_ = true;
        // The job runs unlocked, so Submit can add to the queue during slow database work.
        g.unlock();
        job(db);
        g.lock();
        busy_ = false;
        idle_.notify_all();
    }
    idle_.notify_all();
    g.unlock();
    db.Close();
}

// Opens the connection only if it is not open. After a lost link the failing job closes it, which
// makes the next job connect afresh here.
bool TCMMS_Engine::Connected(TSDBConnection& db, QString& error) {
    if (db.IsOpen())
        return true;
    TSDBError err;
    if (db.Open(settings_.dbname, settings_.user, settings_.password, settings_.charset, err))
        return true;
    error = QStringLiteral("brak połączenia: ") + err.text;
    return false;
}

bool TCMMS_Engine::CheckConnection(QString& error) {
    if (!running_) {
        error = QStringLiteral("link not started");
        return false;
    }
    struct Answer {
        std::mutex lock;
        std::condition_variable done;
        bool ready = false, ok = false;
        QString error;
    };
    // Shared between the caller and the job: after a timeout the caller leaves, and the job may
    // still write its answer later.
    auto a = std::make_shared<Answer>();
    Submit([this, a](TSDBConnection& db) {
        QString e;
        const bool ok = Connected(db, e);
        std::lock_guard<std::mutex> g(a->lock);
        a->ok = ok;
        a->error = e;
        a->ready = true;
        a->done.notify_all();
    });
    std::unique_lock<std::mutex> g(a->lock);
    // The wait is the connect timeout plus 5 s, so 10 gives 15 s; with no timeout set it is 60 s.
    // Time spent behind earlier jobs in the queue counts too.
    const int waitS = settings_.connect_timeout_s > 0 ? settings_.connect_timeout_s + 5 : 60;
    if (!a->done.wait_for(g, std::chrono::seconds(waitS), [&] { return a->ready; })) {
        error = QStringLiteral("brak połączenia: no answer within %1 s").arg(waitS);
        return false;
    }
    error = a->error;
    return a->ok;
}

int32_t TCMMS_Engine::cmms_id(int m) const {
    return MachineOk(m) ? cfg_sv[size_t(m)].cmms.mid : 0;
}

bool TCMMS_Engine::_use(int m) const {
    return MachineOk(m) && cfg_sv[size_t(m)].cmms.use;
}

int32_t TCMMS_Engine::PendingMinutes(int m) const {
    return MachineOk(m) ? pending_[size_t(m)].load() : 0;
}

// Adds the hours in a transaction of its own and returns the new counter value. The steps are
// chained, so the first failure skips the rest, and counter is written only after the commit.
bool TCMMS_Engine::AddCounter(TSDBConnection& db, int32_t mid, double hours, double& counter,
                              QString& error) {
    TSDBError err;
    TSDBRow out;
    int stmt = -1;
    if (!Connected(db, error))
        return false;
    if (!db.Start(err) ||
        (stmt = db.Prepare(QStringLiteral("update maszyny set counter = counter + ? where id = "
                                          "? returning counter"),
                           err)) < 0 ||
        !db.Exec(stmt, {TSDBValue::Float(hours), TSDBValue::Int(mid)}, &out, err) || out.empty() ||
        out[0].kind == TSDBValue::Kind::Null || !db.Commit(err)) {
        // Also reached without a database error: an unknown id updates no row and a null counter
        // stays null. The error text is then empty and the message names the machine id instead.
        db.Rollback();
        if (err.fault == TSDBFault::Lost)
            db.Close();
        error =
            err.text.isEmpty() ? QStringLiteral("brak maszyny ") + QString::number(mid) : err.text;
        return false;
    }
    counter = out[0].kind == TSDBValue::Kind::Float ? out[0].d : double(out[0].i);
    return true;
}

void TCMMS_Engine::Motogodziny_loop() {
    if (!running_ || settings_.kelda)
        return;
    for (int m = 1; m <= kMaxSlots; ++m)
        if (cfg_sv[size_t(m)].use && _use(m) && cfg_sv[size_t(m)].cmms.motogodziny)
            Motogodziny(m);
    // Queued behind the counters of this round, so the "first update" line in Motogodziny can come
    // only from jobs ahead of it, even if all of them fail.
    Submit([this](TSDBConnection&) { first_mg = true; });
}

void TCMMS_Engine::Motogodziny(int m) {
    if (!running_ || !MachineOk(m))
        return;
    // The minutes move from the live record to the link; they leave the link only when the
    // counter that holds them committed.
    const int32_t taken = std::atomic_ref<int32_t>(SVData[size_t(m)].cmms2).exchange(0);
    // Minutes left by failed writes are added up here: with 3 pending and 2 taken, 5 are due. They
    // survive a job dropped by Stop as well, and the next call queues them again.
    pending_[size_t(m)] += taken;
    if (pending_[size_t(m)].load() == 0)
        return;
    const int32_t mid = cmms_id(m);
    Submit([this, m, mid](TSDBConnection& db) {
        // Read when the job runs, not when it is queued. If two jobs wait for one machine, the
        // first writes the whole sum and the second finds 0 and ends without a result.
        const int32_t minutes = pending_[size_t(m)].load();
        if (minutes == 0)
            return;
        TCMMSJobResult r;
        r.kind = TCMMSJobResult::Kind::Counter;
        r.machine = m;
        r.ok = AddCounter(db, mid, double(minutes) / 60.0, r.counter, r.error);
        if (r.ok) {
            // Subtracts what was written instead of storing 0, because minutes can arrive during
            // the write: 5 written and 1 added meanwhile leaves 1.
            pending_[size_t(m)] -= minutes;
            if (!first_mg.exchange(true))
                Log(QStringLiteral("Pierwsza aktualizacja liczników CMMS, SV:") +
                    QString::number(m) + QStringLiteral(" L:") + Hours(r.counter));
        }
        Done(r);
    });
}

// Books seconds given by the caller, for example 1800 as 0.5 h. Unlike in Motogodziny nothing is
// kept for a later try: a failed write is logged and its time is not counted.
void TCMMS_Engine::MotogodzinyKelda(int m, int32_t seconds) {
    if (!running_ || !settings_.kelda || !masterCFG.cmms_use || cmms_id(m) == 0 ||
        !cfg_sv[size_t(m)].cmms.motogodziny)
        return;
    ECMT = QStringLiteral("cmms_kelda_count.MT");
    if (seconds <= 0)
        return;

    const int32_t mid = cmms_id(m);
    Submit([this, m, mid, seconds](TSDBConnection& db) {
        TCMMSJobResult r;
        r.kind = TCMMSJobResult::Kind::Counter;
        r.machine = m;
        const double hours = double(seconds) / 3600.0;
        r.ok = AddCounter(db, mid, hours, r.counter, r.error);
        if (r.ok && !first_hs[size_t(m)].exchange(true))
            Log(QStringLiteral("first act. CMMS, SV:") + QString::number(m) +
                QStringLiteral(" Lcmms:") + Hours(r.counter - hours) + QStringLiteral(" Lmt:") +
                Hours(r.counter));
        if (!r.ok)
            Log(QStringLiteral("CMMS: licznik SV:") + QString::number(m) +
                QStringLiteral(" nie zapisany: ") + r.error);
        Done(r);
    });
}

// Kind 0 is a failure status, any other value a help call; ZA lets only 0 and 1 through.
QString TCMMS_Engine::ReportName(int kind, const QString& comment) {
    if (kind == 0)
        return comment.isEmpty() ? QStringLiteral("Status Awaria")
                                 : QStringLiteral("Status awaria, cmt: ") + comment;
    return comment.isEmpty() ? QStringLiteral("Wezwania Andon")
                             : QStringLiteral("Wezwania Andon, cmt: ") + comment;
}

QString TCMMS_Engine::ReportBody(int kind, int m, const QString& comment, const QString& user) {
    QString body;
    if (kind == 0) {
        body = QStringLiteral("Zmiana statusu na AWARIA") + kLfCr;
        // The engine's threads write the live record meanwhile.
        if (MachineOk(m) && MesTool && MesTool->Status.SRUse(m))
            body += QStringLiteral("sr: ") +
                    MesTool->Status.GetSRnameFromCfg(m, SvLoad(SVData[size_t(m)].NrStatusR)) +
                    kLfCr;
        if (!comment.isEmpty())
            body += QStringLiteral("cmt: ") + comment + kLfCr;
    } else {
        body = QStringLiteral("Andon - wezwanie pomocy technicznej") + kLfCr;
        if (!comment.isEmpty())
            body += comment + kLfCr;
    }
    return body + QStringLiteral("user:") + user;
}

// All texts are put together on the calling thread and copied into the job, so the job does not
// depend on live records or settings that change while it waits.
void TCMMS_Engine::ZA(int kind, int32_t user_id, int m, const QString& comment) {
    if (!running_ || !_use(m) || (kind != 0 && kind != 1))
        return;
    const Tcfg_sv_cmms& c = cfg_sv[size_t(m)].cmms;
    if ((kind == 0 && !c.za_status) || (kind == 1 && !c.za_andon))
        return;
    const QString user = user_id != 0 ? MES_DB_TUTable.FindUserAsString(user_id) : QString();
    const QString name = ReportName(kind, comment);
    const QString body = ReportBody(kind, m, comment, user);
    const QString flatName = myStr.DeleteLineBreaks(name);
    const int32_t mid = c.mid;
    // With this setting the report goes through cmms_external_insert_za; otherwise the insert is
    // done below with the standard statement.
    if (settings_.kelda) {
        Submit([this, m, mid, flatName, body](TSDBConnection& db) {
            TCMMSJobResult r;
            r.machine = m;
            if (Connected(db, r.error)) {
                const TCMMSReportResult z =
                    cmms_external_insert_za(db, mid, 0, 1, flatName, body, QString(), true);
                r.ok = z.ok;
                r.id = z.id;
                r.barcode = z.barcode;
                r.error = z.error;
            }
            if (!r.ok)
                Log(QStringLiteral("CMMS: zgłoszenie SV:") + QString::number(m) +
                    QStringLiteral(" nie zapisane: ") + r.error);
            Done(r);
        });
        return;
    }
    const TDateTime now = plat::Clock().Now();
    // The label is HTML in the maintenance program: the texts in it are escaped.
    const QString glabel = QStringLiteral("Obiekt: <b>") + cfg_sv[size_t(m)].nazwa.toHtmlEscaped() +
                           QStringLiteral("</b><br>") + QStringLiteral("zgłosił [VINTU]:  ") +
                           user.toHtmlEscaped() + QStringLiteral("<br>") +
                           QStringLiteral("Awaria: ") + flatName.left(100).toHtmlEscaped() +
                           QStringLiteral("<br>") + QStringLiteral("Cz: ") +
                           myTime.CzasToStr(now, 11) + QStringLiteral("<br>");
    const QString txt1 = myStr.DeleteLineBreaks(body).left(200);
    const QString name200 = flatName.left(200);
    Submit([this, m, mid, now, glabel, txt1, name200](TSDBConnection& db) {
        auto I = [](int64_t v) { return TSDBValue::Int(v); };
        const TSDBValue zero = TSDBValue::Time(0);
        const TSDBValue empty = TSDBValue::Text(QString());
        // Values in the column order of kStandardInsert: mid is the sixth, for id_m, and now the
        // ninth, for timea.
        const TSDBRow v{I(0),
                        I(0),
                        I(3),
                        I(0),
                        I(0),
                        I(mid),
                        I(0),
                        I(0),
                        TSDBValue::Time(now),
                        zero,
                        zero,
                        TSDBValue::Text(name200),
                        TSDBValue::Text(txt1),
                        I(0),
                        I(1),
                        I(0),
                        I(0),
                        I(-1),
                        I(0),
                        I(0),
                        I(0),
                        empty,
                        empty,
                        TSDBValue::Text(glabel),
                        I(0),
                        TSDBValue::Text(QStringLiteral("Vintu: "))};
        TCMMSJobResult r;
        r.machine = m;
        TSDBError err;
        TSDBRow out;
        int stmt = -1;
        QString connError;
        // The report counts as stored only when the insert returned an ID and the commit went
        // through; any failure before that rolls back and ends the job.
        if (!Connected(db, connError) || !db.Start(err) ||
            (stmt = db.Prepare(QString::fromLatin1(kStandardInsert), err)) < 0 ||
            !db.Exec(stmt, v, &out, err) || out.empty() || !db.Commit(err)) {
            db.Rollback();
            if (err.fault == TSDBFault::Lost)
                db.Close();
            // A failed connect leaves err untouched, so its own message is kept apart and comes
            // first.
            r.error = !connError.isEmpty() ? connError
                      : err.text.isEmpty() ? QStringLiteral("brak połączenia")
                                           : err.text;
            Log(QStringLiteral("CMMS: zgłoszenie SV:") + QString::number(m) +
                QStringLiteral(" nie zapisane: ") + r.error);
            Done(r);
            return;
        }
        // The result is settled here: the generator step below runs in a second transaction, and
        // its failure is only logged, leaving the report in place.
        r.ok = true;
        r.id = int32_t(out[0].AsInt());
        // The maintenance program numbers its reports by this generator; it moves only for a
        // report that is in.
        std::vector<TSDBRow> rows;
        if (!db.Start(err) ||
            (stmt =
                 db.Prepare(QStringLiteral("select gen_id(NEW_ZA_GENERATOR, 1) from rdb$database"),
                            err)) < 0 ||
            !db.Select(stmt, {}, rows, err) || !db.Commit(err)) {
            db.Rollback();
            Log(QStringLiteral("CMMS: NEW_ZA_GENERATOR: ") + err.text);
        }
        Done(r);
    });
}
