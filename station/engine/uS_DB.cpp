/*
 * Turns what happens at a machine into jobs for the database writer thread. An event call resets
 * the shared EVRec under lock_, fills it, and EvSaveRec adds the machine's task, operator, shift
 * and micro-report before queueing the job. Current-state calls change or read the in-memory
 * machine data first and then queue a row with a mask naming the columns it carries. On the writer
 * thread the follow-up of a stored event rebuilds its mail from the job alone and hands it to the
 * mail engine, or holds it until one is installed. after_connect must run before queued rows can
 * reach the database.
 */
#include "uS_DB.h"

#include "platform/clock.h"
#include "platform/rounding.h"
#include "tmessatacjainfo.h"
#include "tsvdatacrr.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uMES_DB_TUTable.h"
#include "uMES_SVARRAY.h"
#include "uMES_Shift.h"
#include "uMES_info.h"
#include "uS_TOOL.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

using namespace sdbslot;

Ts_db SDB;

namespace {

TDateTime Now() {
    return plat::Clock().Now();
}

QString DateTimeText(TDateTime t) {
    return plat::ToQDateTime(t).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Machine numbers start at 1 and are used directly as array indexes, so 0 and anything above
// kMaxSlots must be turned away before SVData, SVDataCrr or cfg_sv is touched.
bool MachineOk(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

// NaN and infinities become 0, because converting them to an integer is undefined in C++. In the
// default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundI(double v) {
    return std::isfinite(v) ? int32_t(std::nearbyint(v)) : 0;
}

} // namespace

// The delayed-event queue's entries go to the event writer.
class TKolejkaToSDB final : public IKolejkaWriter {
public:
    explicit TKolejkaToSDB(Ts_db& db) : db_(db) {}
    void EVP(int nrsv, int mode, int p1, int p2) override { db_.EVP(nrsv, mode, p1, p2); }
    void EVPC(int nrsv, int mode, int p1, int p2, const QString& cmt) override {
        db_.EVPC(nrsv, mode, p1, p2, cmt);
    }
    void EVOnOff(int nrsv, int nras, int cmd) override { db_.EVOnOff(nrsv, nras, cmd); }

private:
    Ts_db& db_;
};

// A finished ticket already knows its id, and a refused comment then gives 0, meaning no comment.
// An unfinished one leaves id at 0 and passes its job key, which EvSaveRec copies into the event
// so the writer can fill in the id later.
TSDBCmt::TSDBCmt(const TSDBTicket& t) {
    if (t.Done()) {
        id = t.Id();
    } else {
        job = t.key;
    }
}

// ---------------------------------------------------------------------------------------------

bool TSVAMicroReport::ForEv(int nrsv, tMicroraportRec& r) {
    if (!MachineOk(nrsv) || !SVA.Created())
        return false;
    // The figures are refreshed before the read lock below is taken, so the snapshot shows the
    // machine as of this event.
    svaProvider.DataReload(nrsv);
    int32_t taskId = 0;
    TDateTime taskChange = 0;
    {
        // Task id and start time are copied under one lock so that both belong to the same task.
        // The lock ends with the block, before the lock on SVA is taken.
        TSVDataCrrReadLock lock;
        taskId = SVDataCrr[size_t(nrsv)].Task.id;
        taskChange = SVDataCrr[size_t(nrsv)].Task.change;
    }
    const int range = taskId != 0 ? 2 : 1;
    TSVAReadLock lock;
    const TMesOEE& o = SVA[nrsv].OEE[size_t(range)];
    r.task = taskId != 0;
    // The elapsed time matches the chosen range: seconds since the task changed when there is a
    // task, otherwise seconds since the shift began.
    r.btime = r.task ? int32_t(plat::SecondsBetween(taskChange, Now()))
                     : int32_t(mes_shift.SecFromShiftStart());
    // Stored as hundredths of a per cent, as the installed micro-report writes them and the
    // order course report reads them.
    r.oeed = RoundI(double(o.D.Procent) * 100.0);
    // For example 87.456 per cent becomes 8745.6 and is stored as 8746. A figure that is not
    // finite is stored as 0.
    r.oeew = RoundI(double(o.W.Procent) * 100.0);
    r.oeej = RoundI(double(o.J.Procent) * 100.0);
    r.oee = RoundI(double(o.OEE.AsSingle) * 100.0);
    r.product = o.J.produkt;
    r.braki = RoundI(o.J.braki);
    return true;
}

// ---------------------------------------------------------------------------------------------

Ts_db::Ts_db() : micro_(std::make_unique<TSVAMicroReport>()) {
    writer_.OnLog = [](const QString& text, int type) { slog.DoLogu(text, type); };
    writer_.OnConnection = [](bool connected) {
        if (connected)
            stacja.MERROR.ErrorReset();
        else
            stacja.MERROR.ErrorNoConnect();
    };
    // The result tells the writer whether the mail is dealt with. A held mail returns false here
    // and is reported later by InstallMail through FollowedUp.
    writer_.OnFollowUp = [this](const TSDBJob& job, int32_t, bool) { return MailFollowUp(job); };
    // Runs after a current-state row was written. The flag is counted up rather than set, so a
    // reader that remembers the last value sees a change without having to clear it.
    writer_.OnCrrWritten = [](int nrsv, uint16_t) {
        if (!MachineOk(nrsv))
            return;
        SVDataCrrFlag[size_t(nrsv)].fetch_add(1);
    };
}

Ts_db::~Ts_db() {
    // Waits no time for rows still queued, but still unhooks the event queue and the station log,
    // whose callbacks would otherwise point to a destroyed object.
    Stop(0);
}

void Ts_db::init() {
    TMES_DB_BASE::init();
}

void Ts_db::init2() {
    if (!HBX.DB)
        return;
    HBX.DB->pFibErrorHandler1.OnFIBError = [this](TpFIBDatabase& db, const TFIBError&) {
        pFibErrorHandler1FIBErrorEvent(db.Name);
    };
}

// The framework's own connections (readers, the task writer) report their lost links here;
// the writer thread reports its own.
void Ts_db::pFibErrorHandler1FIBErrorEvent(const QString& component) {
    // Several connections can report the same loss from different threads. The exchange lets just
    // the first one log it and set the error; the rest return until pFIBDBAfterConnect clears the
    // mark.
    if (fwLost_.exchange(true))
        return;
    slog.DoLogu(QStringLiteral("Utrata połaczenia z bazą danych ") + component +
                    QStringLiteral(" ") + ECMT.Get(),
                0);
    stacja.MERROR.ErrorNoConnect();
}

void Ts_db::pFIBDBAfterConnect() {
    // This also runs on the very first connection, when no loss was recorded; then nothing was
    // lost and neither the log line nor the error reset is wanted.
    if (!fwLost_.exchange(false))
        return;
    slog.DoLogu(QStringLiteral("Przywrócenie połączenia z bazą danych"), 4);
    stacja.MERROR.ErrorReset();
}

// Hands the main database's connection parameters to the writer, which works on its own
// connection. Does nothing without a main database, and a writer that fails to start is only
// logged, so the station goes on running.
void Ts_db::after_connect() {
    TpFIBDatabase* db = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
    if (!db)
        return;
    db->AutoReconnect = true;
    if (HBX.DB->Use_DataBase_Foto && HBX.DB->FOTODataBase)
        HBX.DB->FOTODataBase->AutoReconnect = true;
    HBX.DB->autoReconect = true;
    db->AfterConnect = [this](TpFIBDatabase&) { pFIBDBAfterConnect(); };
    TSDBWriterSettings s;
    s.dbname = db->DBName;
    s.user = db->Param(QStringLiteral("user_name"));
    s.password = db->Param(QStringLiteral("password"));
    const QString cs = db->Param(QStringLiteral("lc_ctype"));
    // An empty lc_ctype leaves the character set that TSDBWriterSettings starts with.
    if (!cs.isEmpty())
        s.charset = cs;
    s.name = db->Name.isEmpty() ? QStringLiteral("BaseDataBase") : db->Name;
    s.folder = stacja.StateFolder();
    QString error;
    if (!StartWriter(s, &error))
        slog.DoLogu(QStringLiteral("Ts_db: ") + error, 0);
}

bool Ts_db::StartWriter(const TSDBWriterSettings& settings, QString* error) {
    // The hooks below are installed only after a successful start, so a failed start leaves the
    // event queue and the station log as they were.
    if (!writer_.Start(settings, error))
        return false;
    // The adapter is kept across a stop and a new start, so the pointer compared in Stop stays the
    // same object.
    if (!kolejka_)
        kolejka_ = std::make_unique<TKolejkaToSDB>(*this);
    KolejkaEV.SetWriter(kolejka_.get());
    slog.OnSysLog = [this](int type, const QString& text) { AddSysLog(type, 0, text); };
    // Until the first attempt has told otherwise the rows are journalled as usual; during a
    // known loss the log keeps its lines in the memo and the file only.
    slog.IsDbConnected = [this] { return writer_.Connected() || writer_.l_polaczen() == 0; };
    return true;
}

// The hooks come off before the writer ends, so neither the delayed-event queue nor the log hands
// new rows to a writer that is shutting down. Calling it when the writer is not running has no
// effect.
void Ts_db::Stop(int waitMs) {
    if (!writer_.Running())
        return;
    // Only this object's own adapter is removed; a writer that someone else has set on the queue
    // since stays in place.
    if (kolejka_ && KolejkaEV.Writer() == kolejka_.get())
        KolejkaEV.SetWriter(nullptr);
    slog.OnSysLog = nullptr;
    slog.IsDbConnected = nullptr;
    writer_.Stop(waitMs);
}

void Ts_db::InstallMicroReport(std::unique_ptr<IEvMicroReport> m) {
    // EvSaveRec uses the micro-report source under the same lock, so the old source cannot be
    // destroyed while an event is being built with it.
    std::lock_guard<std::recursive_mutex> g(lock_);
    micro_ = std::move(m);
}

void Ts_db::InstallMail(std::unique_ptr<IEvMail> m) {
    std::shared_ptr<IEvMail> mail = std::move(m);
    std::vector<TEvMailOut> held;
    {
        // Setting the engine and taking the held mails happen under one lock. A follow-up running
        // meanwhile either added its mail before the swap or finds the new engine, so no mail is
        // left behind. Installing null keeps the held mails for a later engine.
        std::lock_guard<std::mutex> g(mailLock_);
        mail_ = mail;
        if (mail)
            held.swap(heldMails_);
    }
    // Delivery runs outside the lock and on the caller's thread, while the writer thread may
    // already be delivering newer mails to the same engine.
    for (const TEvMailOut& o : held) {
        Deliver(o, *mail);
        // Reported after the hand-over, so the writer is not told a mail is done before the engine
        // has had it. A mail that the engine's rules turn down counts as done too.
        writer_.FollowedUp(o.key);
    }
}

// Writer thread: the mail of an event that carries one, now or (without a mail engine yet)
// once one is installed.
bool Ts_db::MailFollowUp(const TSDBJob& job) {
    // Only events that EvSaveRec marked carry mail texts; for other jobs there is nothing to
    // follow up.
    if (job.data.kind != int32_t(TSDBJobKind::Event) || job.data.i[kEvMail] != 1)
        return false;
    // The array holds machine name, event text, user, time and the has-task flag, in the order
    // EvSaveRec writes them. Both places must change together.
    const QJsonArray texts = QJsonDocument::fromJson(job.text.toUtf8()).array();
    if (texts.size() != 5) {
        slog.DoLogu(QStringLiteral("Ts_db: mail zdarzenia bez treści (klucz %1)").arg(job.data.key),
                    0);
        return true; // it cannot be built later either
    }
    const QString name = texts[0].toString(), ev = texts[1].toString(), user = texts[2].toString(),
                  when = texts[3].toString();
    TEvMailOut o;
    o.key = job.data.key;
    o.nrsv = job.data.i[kEvSv];
    o.mode = job.data.i[kEvMode];
    o.modeg = job.data.i[kEvModeg];
    o.hasTask = texts[4].toBool();
    const int32_t cmt = job.data.i[kEvIdCmt];
    QString note;
    // The note is not part of the event job, so it is read back by the comment's id. That id is
    // known here even if the event was queued before its comment was written.
    if (cmt != 0)
        writer_.ReadNote(cmt, note);
    o.line = when + QStringLiteral(">> ") + ev + QStringLiteral("     OP:") + user;
    if (!note.isEmpty()) {
        QString flat = note;
        // The list entry must stay on one line, so each line break character becomes a blank; a CR
        // LF pair gives two. The mail body further down keeps the note as written.
        flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
        flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
        o.line += QStringLiteral("    [ ") + flat + QStringLiteral(" ]");
    }
    const QString lfcr = QStringLiteral("\n\r");
    o.title = name + QStringLiteral(" ") + ev;
    o.body = when + QStringLiteral("  ") + name + lfcr + ev + lfcr + QStringLiteral("USR: ") + user;
    // This tests the id and not the text, so an event with a comment whose note is empty still
    // gets the heading, unlike the list line above.
    if (cmt != 0)
        o.body += lfcr + QStringLiteral("Comment:") + lfcr + note;
    std::shared_ptr<IEvMail> mail;
    {
        // The engine is either copied or found missing, and the mail held, under one lock. The
        // shared pointer then keeps the engine alive through Deliver even if InstallMail replaces
        // it meanwhile.
        std::lock_guard<std::mutex> g(mailLock_);
        mail = mail_;
        if (!mail) {
            heldMails_.push_back(std::move(o));
            return false;
        }
    }
    Deliver(o, *mail);
    return true;
}

void Ts_db::Deliver(const TEvMailOut& o, IEvMail& mail) {
    // The mail engine reads the machine's mail rules from the configuration tables, here on the
    // writer thread while the main thread may reload them.
    TMesCfgReadLock cfg;
    // This switch rules out everything for the machine. After it the collected lists and the
    // single event mail are decided separately, so one event can go to both, and the task list
    // (kind 1) is filled only when the general list (kind 0) is in use.
    if (!mail.mUse(o.nrsv))
        return;
    if (mail.UseRZMail(o.nrsv)) {
        mail.AddEvList(o.nrsv, 0, o.line);
        if (o.hasTask && mail.UseRTaskMail(o.nrsv))
            mail.AddEvList(o.nrsv, 1, o.line);
    }
    if (mail.UseEvMail(o.nrsv, o.mode, o.modeg))
        mail.AddEvMail(o.nrsv, o.mode, o.modeg, o.title, o.body);
}

// From the users the station holds, never from the database: the builders run on the main
// thread. A user the station does not hold has no name.
QString Ts_db::UserName(int32_t id) const {
    const QString name = MES_DB_TUTable.FindUserAsString(id);
    // The table answers an unknown id with two question marks; they are turned into an empty
    // string so that they do not end up in mails or stored comments.
    return name == QLatin1String("??") ? QString() : name;
}

int64_t Ts_db::EventsMark() {
    if (!Ready())
        return -1;
    // A step of 0 reads the generator without moving it on, so asking for the mark uses up no
    // event id.
    return myFib.GetGenerator(IBQ, QStringLiteral("GEN_SV_EV_ID"), 0);
}

int64_t Ts_db::EventsMarkFromWriter(int waitMs) {
    struct TMark {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        int64_t value = -1;
    };
    // Shared between caller and callback because the wait may time out first; the callback can
    // then still write its answer after this function has returned.
    auto mark = std::make_shared<TMark>();
    writer_.Read(QStringLiteral("select gen_id(GEN_SV_EV_ID, 0) from rdb$database"), {},
                 [mark](bool ok, const std::vector<TSDBRow>& rows) {
                     std::lock_guard<std::mutex> g(mark->m);
                     if (ok && !rows.empty() && !rows[0].empty())
                         mark->value = rows[0][0].AsInt();
                     mark->done = true;
                     mark->cv.notify_all();
                 });
    std::unique_lock<std::mutex> g(mark->m);
    // The predicate covers an answer that came before the wait began as well as spurious wake-ups.
    // After a timeout, a failed read or an empty result the caller gets -1.
    mark->cv.wait_for(g, std::chrono::milliseconds(waitMs), [&] { return mark->done; });
    return mark->done ? mark->value : -1;
}

int Ts_db::CrrStatus(int nrsv) const {
    if (!MachineOk(nrsv))
        return 0;
    const TSVData& d = SVData[size_t(nrsv)];
    // A machine whose model uses status reasons is described by its reason number, other machines
    // by the plain status. Events built by EVSet take this value for both old and new status.
    return ModelOfSV(nrsv).status.useSR ? SvLoad(d.NrStatusR) : SvLoad(d.NrStatus);
}

TSDBTicket Ts_db::Submit(TSDBJob job, std::function<void(const TSDBJob&, int32_t, bool)> after) {
    // The job is accepted even without a running writer. The notice appears once in the object's
    // lifetime, not for each waiting row.
    if (!writer_.Running() && !noWriterLogged_.exchange(true))
        slog.DoLogu(QStringLiteral("Ts_db: wpisy czekają na uruchomienie zapisu do bazy"), 0);
    return writer_.Submit(std::move(job), std::move(after));
}

// ---------------------------------------------------------------------------------------------
// Current-state rows

bool Ts_db::Crr_UUser_update(int nrsv, int nr, int mode, int32_t new_id, int32_t usr_id,
                             TSDBCmt cmt_id) {
    if (!MachineOk(nrsv) || nr < 0 || nr > 3)
        return false;
    const TDateTime now = Now();
    // The name is looked up before the write lock is taken, which keeps the locked part short. Id
    // 0 means nobody and gets an empty name.
    const QString name = new_id != 0 ? UserName(new_id) : QString();
    {
        TSVDataCrrWriteLock lock;
        TSVDataCrrUR& u = SVDataCrr[size_t(nrsv)].UUser[size_t(nr)];
        u.id = new_id;
        u.change = now;
        u.asStr = name;
    }
    TSDBCrrRow r;
    r.uid[size_t(nr)] = new_id;
    r.uchange[size_t(nr)] = now;
    // The mask bit is shifted by the slot, so slot 2 uses kCrrPerson0 << 2 and the other persons'
    // default zeros in the row are not written.
    writer_.SetCrr(nrsv, uint16_t(kCrrPerson0 << nr), r);
    // The event comes after the memory change, so EvSaveRec already stores the new person of slot
    // 0 as the operator. The event part needs a mode from 10 to 17.
    return EVOp2(nrsv, mode, usr_id, new_id, cmt_id);
}

bool Ts_db::Crr_UUser_clear(int nrsv, int nr, int mode, int32_t usr_id, TSDBCmt cmt_id) {
    return Crr_UUser_update(nrsv, nr, mode, 0, usr_id, cmt_id);
}

bool Ts_db::Crr_Status_update(int nrsv) {
    if (!MachineOk(nrsv))
        return false;
    const TSVData& d = SVData[size_t(nrsv)];
    TSDBCrrRow r;
    {
        // Status and reason of one change, never one of each.
        std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
        r.status = SvLoad(d.NrStatus);
        r.statusr = SvLoad(d.NrStatusR);
    }
    const auto& sr = ModelOfSV(nrsv).status.sr_id;
    // A reason number beyond the model's table gets id 0: with four entries, 3 is looked up and 4
    // is not. A negative number turns into a huge unsigned value and fails the same test.
    r.statusr_id = size_t(r.statusr) < sr.size() ? sr[size_t(r.statusr)] : 0;
    r.status_change = Now();
    writer_.SetCrr(nrsv, kCrrStatus, r);
    return true;
}

bool Ts_db::Crr_Task_update(int nrsv, uint16_t parts, const TSDBCrrTask& task) {
    // At least one part is needed, and any bit outside the task columns is refused, because the
    // row holds only task values and would overwrite other columns with defaults.
    if (!MachineOk(nrsv) || parts == 0 || (parts & ~kCrrTaskParts) != 0)
        return false;
    TSDBCrrRow r;
    r.task = task;
    writer_.SetCrr(nrsv, parts, r);
    return true;
}

bool Ts_db::AndonState(int nrsv) {
    if (!MachineOk(nrsv))
        return false;
    const TSVData& d = SVData[size_t(nrsv)];
    TSDBCrrRow r;
    {
        // State and time are read under the machine's lock so that the stored time belongs to the
        // stored state.
        std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
        r.andon_state = SvLoad(d.Andon_status);
        r.andon_time = SvLoad(d.svDT.tevandon);
    }
    if (r.andon_state > 5)
        return false;
    // The clients read the active calls from ANDON_S when the station's andon flag moves, so
    // it moves once per call, when that call's row is committed: a list read on the change
    // holds the call. Rows coalesced into one write still move it once each.
    writer_.SetCrr(nrsv, kCrrAndon, r, [](const TSDBJob&, int32_t, bool stored) {
        // A refused row leaves the flag alone, as there would be no new call for the clients to
        // find.
        if (stored)
            std::atomic_ref<uint8_t>(MesStacjaInfo.andon_change_flag).fetch_add(1);
    });
    return true;
}

bool Ts_db::GelLocalSVSets() {
    if (!Ready() || !TOOLDS)
        return false;
    if (TTDS && TTDS->Active())
        TTDS->Commit();
    TOOLDS->Close();
    TOOLDS->SelectSQL = QStringList{QStringLiteral("select id, e_ic, e_mail from sv_cfg")};
    TOOLDS->SQL = TOOLDS->SelectSQL;
    if (!TOOLDS->Open())
        return false;
    // All rows are collected and the dataset closed before any switch changes, so a failed open
    // leaves the switches untouched.
    std::vector<TLocalSVSet> rows;
    for (TOOLDS->First(); !TOOLDS->Eof(); TOOLDS->Next())
        rows.push_back({TOOLDS->FieldByName(QStringLiteral("id")).AsInteger(),
                        TOOLDS->FieldByName(QStringLiteral("e_ic")).AsInteger() == 1,
                        TOOLDS->FieldByName(QStringLiteral("e_mail")).AsInteger() == 1});
    TOOLDS->Close();
    PutLocalSVSets(rows);
    return true;
}

void Ts_db::ReadLocalSVSets(std::function<void(bool ok, std::vector<TLocalSVSet> rows)> done) {
    // Ids are passed on as read; PutLocalSVSets drops the ones that are no machine. A failed read
    // calls done with false and an empty list, so done runs in either case.
    writer_.Read(
        QStringLiteral("select id, e_ic, e_mail from sv_cfg"), {},
        [done = std::move(done)](bool ok, const std::vector<TSDBRow>& rows) {
            std::vector<TLocalSVSet> sets;
            if (ok)
                for (const TSDBRow& r : rows)
                    if (r.size() >= 3)
                        sets.push_back({int(r[0].AsInt()), r[1].AsInt() == 1, r[2].AsInt() == 1});
            done(ok, std::move(sets));
        });
}

// Machines without a row keep their present switches.
void Ts_db::PutLocalSVSets(const std::vector<TLocalSVSet>& rows) {
    // Rows with id 0 or outside the machines are no machine's switches.
    for (const TLocalSVSet& r : rows) {
        if (!MachineOk(r.id))
            continue;
        // The mail engine reads the mail switch on the writer thread.
        TStacjaSVCFG& c = stacja.LocalSV_CFG[size_t(r.id)];
        SvStore(c.use_ic, r.use_ic);
        SvStore(c.use_mail, r.use_mail);
    }
}

bool Ts_db::SetLocalSVSets(int nrsv, int nr) {
    if (!MachineOk(nrsv) || nr < 0 || nr > 3)
        return false;
    TStacjaSVCFG& c = stacja.LocalSV_CFG[size_t(nrsv)];
    TSDBCrrRow r;
    // Only the column of the switch being changed is named in the mask, so the default value of
    // the other one in the row is not written.
    if (nr <= 1) {
        SvStore(c.use_ic, nr == 1);
        r.e_ic = nr == 1 ? 1 : 0;
        writer_.SetCrr(nrsv, kCrrEic, r);
    } else {
        SvStore(c.use_mail, nr == 3);
        r.e_mail = nr == 3 ? 1 : 0;
        writer_.SetCrr(nrsv, kCrrEmail, r);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Event log

bool Ts_db::NotifyFlag(int mode) {
    // EvSaveRec stores this as a column and also builds mail texts only when it is true. Mode 50
    // is flagged, for example, while 51, 54, 55, 61, 70 and 75 are not and so send no mail.
    switch (mode) {
    case 0:
    case 1:
    case 20:
    case 21:
    case 22:
    case 52:
    case 53:
    case 59:
    case 60:
    case 62:
    case 71:
    case 76:
        return true;
    default:
        break;
    }
    return (mode >= 10 && mode <= 17) || (mode >= 30 && mode <= 35) || (mode >= 40 && mode <= 50);
}

int Ts_db::EventGroup(int mode, int nrsv, int olds, int news, int32_t par1, int32_t temat) {
    switch (mode) {
    case 0:
        // Topics 0 to 4 map to groups 1 to 5, so topic 3 gives 4; any other topic falls into 22.
        return temat >= 0 && temat <= 4 ? temat + 1 : 22;
    case 1: {
        const auto& st = ModelOfSV(nrsv).status;
        // With status reasons in use, the numbers are first translated to the base status behind
        // them. A reason outside the table becomes -1, which matches neither 5 nor 6.
        auto cls = [&st](int s) {
            if (!st.useSR)
                return s;
            return s >= 0 && s < int(st.sr_base.size()) ? st.sr_base[size_t(s)] : -1;
        };
        const int nc = cls(news), oc = cls(olds);
        // Entering 5 gives group 7, and so does moving from 5 to 6. Reaching 6 from elsewhere or
        // leaving 5 for another status gives 6: 5 to 6 is 7, 1 to 6 is 6, 5 to 1 is 6.
        return nc == 5 || (nc == 6 && oc == 5) ? 7 : 6;
    }
    case 10:
    case 13:
    case 14:
    case 17:
        return 8;
    case 12:
    case 16:
        return 9;
    case 11:
    case 15:
        return 0;
    case 20:
        return 16;
    case 21:
        return 17;
    case 22:
        return 18;
    case 30:
        // The first parameter chooses the group here; values 2 and 3 land in the same groups as
        // modes 32 and 33.
        switch (par1) {
        case 1:
        case 4:
        case 5:
            return 13;
        case 2:
            return 11;
        case 3:
            return 12;
        default:
            return 0;
        }
    case 31:
    case 34:
    case 35:
        return 10;
    case 32:
        return 11;
    case 33:
    case 60:
    case 61:
        return 12;
    case 40:
    case 41:
    case 47:
    case 48:
    case 49:
    case 52:
    case 53:
    case 59:
        return 14;
    case 42:
    case 43:
    case 44:
    case 45:
    case 54:
    case 55:
        return 15;
    case 50:
    case 51:
        return 19;
    case 62:
    case 76:
        return 22;
    case 70:
    case 71:
        return 4;
    case 75:
        return 21;
    default:
        break;
    }
    return 0;
}

bool Ts_db::EVSet(int nrsv, int mode, int32_t user_id, TSDBCmt cmt_id) {
    if (!MachineOk(nrsv) || mode < 0 || mode > 255)
        return false;
    // The whole record is replaced so that no value of the previous event leaks into this one. A
    // refused call returns earlier and leaves the old record.
    EVRec = TSV_EV_Rec();
    EVRec.mode = uint8_t(mode);
    EVRec.id_usr = user_id;
    EVRec.id_cmt = cmt_id.id;
    EVRec.cmt_job = cmt_id.job;
    // An event that is no status change shows the same status before and after; EVStatus
    // overwrites both in its fill step.
    EVRec.olds = EVRec.news = CrrStatus(nrsv);
    return true;
}

// The start of the builders that name the operator themselves.
bool Ts_db::Builder(int nrsv, int mode, int32_t id_usr, TSDBCmt id_cmt) {
    if (!EVSet(nrsv, mode, id_usr, id_cmt))
        return false;
    TSVDataCrrReadLock lock;
    EVRec.id_op = SVDataCrr[size_t(nrsv)].UUser[0].id;
    return true;
}

TSDBTicket Ts_db::EvSaveRec(int nrsv) {
    // The lock is recursive because Make and AddToolexHist already hold it when they call this. A
    // direct caller that fills EVRec itself must hold off other builders on its own.
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!MachineOk(nrsv))
        return TSDBTicket();
    const TSV_EV_Rec e = EVRec;
    // One clock reading feeds the timestamp and the year, month, day and hour columns, so an event
    // at midnight cannot mix two days.
    const TDateTime now = Now();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    plat::DecodeDateTime(now, y, mo, d, h, mi, s, ms);
    int32_t taskId = 0, opId = 0, toolId = 0;
    {
        TSVDataCrrReadLock lock;
        const TSVDataCrr& c = SVDataCrr[size_t(nrsv)];
        taskId = c.Task.id;
        opId = c.UUser[0].id;
        toolId = c.Task.tool_id;
    }
    // Starts as zeros and stays so when no source is installed or the source returns false; the
    // event is stored all the same.
    tMicroraportRec m;
    if (micro_)
        micro_->ForEv(nrsv, m);

    TSDBJob job;
    job.data.kind = int32_t(TSDBJobKind::Event);
    // A known comment id wins; the job key is passed on only when the id is still 0.
    job.data.cmt_job = e.id_cmt == 0 ? e.cmt_job : 0;
    int32_t* i = job.data.i;
    i[kEvSv] = nrsv;
    i[kEvMode] = e.mode;
    i[kEvModeg] = EventGroup(e.mode, nrsv, e.olds, e.news, e.par1, e.cmt_temat);
    i[kEvTyr] = y;
    i[kEvTmc] = mo;
    i[kEvTdy] = d;
    i[kEvThr] = h;
    i[kEvTshift] = mes_shift.is_shift();
    // Corrections can name an earlier task. With 0 the machine's current task is used.
    i[kEvIdTask] = e.task_id != 0 ? e.task_id : taskId;
    i[kEvIdOp] = opId;
    i[kEvIdU] = e.id_usr;
    i[kEvIdCmt] = e.id_cmt;
    i[kEvOldSt] = e.olds;
    i[kEvNewSt] = e.news;
    i[kEvPar1] = e.par1;
    i[kEvPar2] = e.par2;
    i[kEvP] = TmyFibDataBase::SQLBool(NotifyFlag(e.mode));
    i[kEvMT] = m.task ? 1 : 0;
    i[kEvMD] = m.oeed;
    i[kEvMW] = m.oeew;
    i[kEvMJ] = m.oeej;
    i[kEvMOee] = m.oee;
    i[kEvMBr] = m.braki;
    i[kEvMSc] = m.btime;
    // For tool events 54 and 55 this is the tool named in the event, otherwise the tool of the
    // machine's current task.
    i[kEvMarkUid] = (e.mode == 54 || e.mode == 55) ? e.par1 : toolId;
    i[kEvMarkCmt] = 0;
    i[kEvMark] = 0;
    job.data.f[kEvV1] = e.v1;
    job.data.f[kEvV2] = e.v2;
    job.data.f[kEvMP] = m.product;
    job.data.t[kEvCtime] = now;
    job.data.t[kEvMarkT] = 0;

    bool mailed = false;
    if (i[kEvP] == 1) {
        std::lock_guard<std::mutex> mailGuard(mailLock_);
        // Decided when the event is built: without an engine at this moment the row carries no
        // mail mark, and installing one later will not send a mail for it.
        mailed = mail_ != nullptr;
    }
    if (mailed) {
        // The texts come from the configuration and the users, read here on the caller's
        // thread; they travel with the row through the journal, and the mail follows the row
        // with the comment's note read back.
        i[kEvMail] = 1;
        // MailFollowUp reads these five entries by position. The last one tells whether the
        // machine has a task now, even when the event itself names another task.
        const QJsonArray texts{cfg_sv[size_t(nrsv)].nazwa,
                               TMES_Config_Info::GetModeName(e.mode, nrsv, e.olds, e.news, e.par1,
                                                             e.par2, e.v1, e.v2, false),
                               UserName(e.id_usr), DateTimeText(now), taskId != 0};
        job.text = QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact));
    }
    // Runs only once the row's fate is known, so the time moves when the event can actually be
    // read. The field is a plain double, hence the atomic reference.
    auto evTime = [](const TSDBJob&, int32_t, bool stored) {
        if (stored)
            std::atomic_ref<double>(MesStacjaInfo.ev_time_change).store(plat::Clock().Now());
    };
    return Submit(std::move(job), evTime);
}

bool Ts_db::Make(int nrsv, const std::function<bool()>& start,
                 const std::function<void(TSV_EV_Rec&)>& fill) {
    // Held from the reset to the queueing, so two threads cannot mix their values in the shared
    // EVRec. True means the event was handed over, not that it is already in the database.
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!start())
        return false;
    // Filling comes after the start step, so its values replace the defaults that EVSet put in,
    // such as the two statuses.
    if (fill)
        fill(EVRec);
    EvSaveRec(nrsv);
    return true;
}

namespace {
// The two parameters most builders carry.
std::function<void(TSV_EV_Rec&)> Pars(int32_t p1, int32_t p2) {
    return [p1, p2](TSV_EV_Rec& e) {
        e.par1 = p1;
        e.par2 = p2;
    };
}
std::function<void(TSV_EV_Rec&)> Vals(float v1, float v2, int32_t task = 0) {
    return [v1, v2, task](TSV_EV_Rec& e) {
        e.v1 = v1;
        e.v2 = v2;
        e.task_id = task;
    };
}
bool Byte(int v) {
    return v >= 0 && v <= 255;
}
} // namespace

bool Ts_db::EVCMT(int nrsv, int32_t id_usr, TSDBCmt id_cmt, int32_t temat) {
    return Make(
        nrsv, [&] { return Builder(nrsv, 0, id_usr, id_cmt); },
        [temat](TSV_EV_Rec& e) { e.cmt_temat = temat; });
}

bool Ts_db::EVStatus(int nrsv, int32_t id_usr, int olds, int news, TSDBCmt id_cmt, bool autom) {
    // The range tests stand before EVSet, so bad status codes are refused without touching EVRec.
    // The other builders with their own limits use the same order.
    return Make(
        nrsv, [&] { return Byte(olds) && Byte(news) && EVSet(nrsv, 1, id_usr, id_cmt); },
        [=](TSV_EV_Rec& e) {
            e.olds = olds;
            e.news = news;
            e.par2 = autom ? 1 : 0;
        });
}

bool Ts_db::EVOp2(int nrsv, int mode, int32_t id_usr, int32_t id_op, TSDBCmt id_cmt) {
    return Make(
        nrsv, [&] { return mode >= 10 && mode <= 17 && Builder(nrsv, mode, id_usr, id_cmt); },
        [id_op](TSV_EV_Rec& e) { e.id_op = id_op; });
}

bool Ts_db::EVOp(int nrsv, int mode, int32_t id_usr, int32_t id_op) {
    return EVOp2(nrsv, mode, id_usr, id_op, TSDBCmt());
}

bool Ts_db::EVP(int nrsv, int mode, int32_t p1, int32_t p2) {
    // Events without an operator at the screen are booked to the station's own user number.
    return Make(
        nrsv, [&] { return Builder(nrsv, mode, kStationUser, TSDBCmt()); }, Pars(p1, p2));
}

bool Ts_db::EVPC(int nrsv, int mode, int32_t p1, int32_t p2, const QString& cmt) {
    return Make(
        nrsv,
        [&] {
            // Checked before the comment is queued; Builder would refuse such an event too, but by
            // then a comment with no event pointing to it would have been stored.
            if (!MachineOk(nrsv) || !Byte(mode))
                return false;
            return Builder(nrsv, mode, kStationUser, TSDBCmt(AddComment(nrsv, cmt)));
        },
        Pars(p1, p2));
}

// The call number 0 to 5 becomes mode 30 to 35, and v1 lands in par1. For number 0 that value also
// picks the group: v1 of 2 gives mode 30 and group 11.
bool Ts_db::EVAndon(int nrsv, int nr, int32_t id_usr, TSDBCmt id_cmt, int32_t v1, int32_t v2) {
    return Make(
        nrsv, [&] { return nr >= 0 && nr <= 5 && Builder(nrsv, 30 + nr, id_usr, id_cmt); },
        Pars(v1, v2));
}

bool Ts_db::EVTask(int nrsv, int32_t id_usr, TSDBCmt id_cmt) {
    return Make(nrsv, [&] { return Builder(nrsv, 40, id_usr, id_cmt); });
}

bool Ts_db::EVTaskClose(int nrsv, int32_t old_tid, int32_t id_usr, TSDBCmt id_cmt) {
    return Make(
        nrsv, [&] { return Builder(nrsv, 41, id_usr, id_cmt); },
        [old_tid](TSV_EV_Rec& e) { e.old_task_id = old_tid; });
}

bool Ts_db::EVTaskParams(int nr, int nrsv, int32_t id_usr, TSDBCmt id_cmt, float v1, float v2) {
    // Parameter numbers 0 to 3 become modes 42 to 45.
    return Make(
        nrsv, [&] { return nr >= 0 && nr <= 3 && Builder(nrsv, 42 + nr, id_usr, id_cmt); },
        Vals(v1, v2));
}

bool Ts_db::EVTaskFP(int nrsv, int32_t id_usr, TSDBCmt id_cmt) {
    return Make(nrsv, [&] { return Builder(nrsv, 49, id_usr, id_cmt); });
}

bool Ts_db::EVTaskPK(int nrsv, int32_t id_usr, TSDBCmt id_cmt) {
    return Make(nrsv, [&] { return Builder(nrsv, 50, id_usr, id_cmt); });
}

void Ts_db::EV_EndShift() {
    // The upper bound is the smaller of the configured count and the array size, so a larger
    // configuration cannot index past cfg_sv.
    const int last = std::min<int>(masterCFG.max_sv, kMaxSlots);
    for (int n = 1; n <= last; ++n) {
        if (!cfg_sv[size_t(n)].use)
            continue;
        int32_t task = 0;
        {
            TSVDataCrrReadLock lock;
            task = SVDataCrr[size_t(n)].Task.id;
        }
        // Machines without a task get no end-of-shift event. The read lock is already released
        // here, since Builder and EvSaveRec take it again.
        if (task != 0)
            Make(
                n, [&] { return Builder(n, 51, kStationUser, TSDBCmt()); },
                Pars(mes_shift.is_shift(), 0));
    }
}

bool Ts_db::EVTaskSuspendRestore(int command, int nrsv, int32_t id_usr, TSDBCmt id_cmt) {
    return Make(nrsv, [&] {
        // The command is itself the event mode, so only 52 and 53 are let through.
        return (command == 52 || command == 53) && Builder(nrsv, command, id_usr, id_cmt);
    });
}

bool Ts_db::EVToolOn(int nrsv, int32_t id_usr, TSDBCmt id_cmt, int32_t id_tool) {
    // The tool id in par1 also becomes the row's kEvMarkUid, which EvSaveRec fills from par1 for
    // this mode and for 55.
    return Make(
        nrsv, [&] { return Builder(nrsv, 54, id_usr, id_cmt); }, Pars(id_tool, 0));
}

bool Ts_db::EVToolOff(int nrsv, int32_t id_usr, TSDBCmt id_cmt, int32_t id_tool) {
    return Make(
        nrsv, [&] { return Builder(nrsv, 55, id_usr, id_cmt); }, Pars(id_tool, 0));
}

bool Ts_db::EVSubTask(int nrsv, int32_t id_usr, TSDBCmt id_cmt) {
    return Make(nrsv, [&] { return Builder(nrsv, 59, id_usr, id_cmt); });
}

bool Ts_db::EVMarketOp(int nrsv, int32_t id_usr, int32_t p_kmp, int32_t p_ile) {
    return Make(
        nrsv, [&] { return EVSet(nrsv, 61, id_usr, TSDBCmt()); }, Pars(p_kmp, p_ile));
}

bool Ts_db::EVBraki(int nrsv, int32_t id_usr, int32_t p_mode, int32_t p_ile, TSDBCmt id_cmt) {
    return Make(
        nrsv, [&] { return EVSet(nrsv, 70, id_usr, id_cmt); }, Pars(p_mode, p_ile));
}

bool Ts_db::EVBrakiKorekta(int nrsv, int32_t id_usr, int32_t p_mode, int32_t p_ile, TSDBCmt id_cmt,
                           int32_t taskid) {
    return Make(
        nrsv, [&] { return EVSet(nrsv, 71, id_usr, id_cmt); },
        [=](TSV_EV_Rec& e) {
            e.par1 = p_mode;
            e.par2 = p_ile;
            // Books the correction to the given task; 0 falls back to the machine's current one.
            e.task_id = taskid;
        });
}

bool Ts_db::EVManualProduct(int nrsv, int32_t id_usr, TSDBCmt id_cmt, float ile) {
    return Make(
        nrsv, [&] { return EVSet(nrsv, 75, id_usr, id_cmt); }, Vals(ile, 0));
}

bool Ts_db::EVProduktKorekta(int nrsv, int32_t id_usr, int32_t p_ile, TSDBCmt id_cmt,
                             int32_t idtask) {
    // The quantity goes into v1 as a float, not into par2 as with EVBrakiKorekta. The task works
    // the same way, with 0 meaning the current one.
    return Make(
        nrsv, [&] { return EVSet(nrsv, 76, id_usr, id_cmt); }, Vals(float(p_ile), 0, idtask));
}

// ---------------------------------------------------------------------------------------------
// Neighbouring rows

TSDBTicket Ts_db::EVOnOff(int nrsv, int nras, int cmd) {
    if (!MachineOk(nrsv))
        return TSDBTicket();
    // A row of its own kind that does not pass through EVRec, so the builders' lock is not needed.
    TSDBJob job;
    job.data.kind = int32_t(TSDBJobKind::OnOff);
    job.data.i[kOnSv] = nrsv;
    job.data.i[kOnSva] = nras;
    job.data.i[kOnCmd] = cmd;
    job.data.t[kOnCtime] = Now();
    return Submit(std::move(job));
}

TSDBTicket Ts_db::AddComment(int nrsv, const QString& note) {
    TSDBJob job;
    job.data.kind = int32_t(TSDBJobKind::Comment);
    job.data.i[kCmtSv] = nrsv;
    job.text = note;
    return Submit(std::move(job));
}

TSDBTicket Ts_db::AddCommentComment(int32_t ev_id, int32_t id_usr, int32_t mark,
                                    const QString& note) {
    TSDBJob job;
    job.data.kind = int32_t(TSDBJobKind::CommentComment);
    job.data.i[kCcEvId] = ev_id;
    job.data.i[kCcMark] = mark;
    // The addition is headed by its time and author, so it can be told apart from the original
    // comment. An unknown user leaves the author blank.
    job.text = QStringLiteral("----[ ") + DateTimeText(Now()) + QStringLiteral(" ") +
               UserName(id_usr) + QStringLiteral(" ]") + QLatin1Char('\r') + note;
    return Submit(std::move(job));
}

TSDBTicket Ts_db::AddMessage(int32_t id_usr, int w, const QString& note) {
    static const int kDays[4] = {1, 2, 7, 30};
    const TDateTime now = Now();
    TSDBJob job;
    job.data.kind = int32_t(TSDBJobKind::Message);
    job.data.i[kMsgIdu] = id_usr;
    job.data.i[kMsgSv] = 0;
    job.data.i[kMsgW] = w;
    job.data.t[kMsgAtime] = now;
    // Dates count in days, so adding 7 moves the end by a week. Choices 0 to 3 last 1, 2, 7 and 30
    // days, and any other value lasts one day.
    job.data.t[kMsgLtime] = now + (w >= 0 && w <= 3 ? kDays[w] : 1);
    job.text = note;
    return Submit(std::move(job));
}

// The parameter hides the global logger of the same name inside this method. StartWriter hooks it
// to the station log, so log lines arrive here with par 0.
TSDBTicket Ts_db::AddSysLog(int mode, int32_t par, const QString& slog) {
    TSDBJob job;
    job.data.kind = int32_t(TSDBJobKind::SysLog);
    job.data.i[kSysEv] = mode;
    job.data.i[kSysPar] = par;
    job.data.t[kSysCtime] = Now();
    job.text = slog;
    return Submit(std::move(job));
}

TSDBTicket Ts_db::AddToolexHist(int nrsv, int32_t idtx, int32_t id_u, int mode,
                                const QString& note) {
    // Held across all three rows because EVRec is filled by Builder and stored by EvSaveRec in
    // separate steps, and another builder must not come between them.
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!MachineOk(nrsv))
        return TSDBTicket();
    const TDateTime now = Now();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    plat::DecodeDateTime(now, y, mo, d, h, mi, s, ms);
    TSDBJob job;
    job.data.kind = int32_t(TSDBJobKind::ToolexHist);
    int32_t* i = job.data.i;
    i[kTexIdTex] = idtx;
    i[kTexMode] = mode;
    i[kTexSv] = nrsv;
    i[kTexTyr] = y;
    i[kTexTmc] = mo;
    i[kTexTdy] = d;
    i[kTexThr] = h;
    i[kTexTshift] = mes_shift.is_shift();
    i[kTexIdU] = id_u;
    {
        // Operator, task, product and task start come from one locked read, so the history row
        // cannot combine two tasks. The live status has its own lock and is read separately.
        TSVDataCrrReadLock lock;
        const TSVDataCrr& c = SVDataCrr[size_t(nrsv)];
        i[kTexIdOp] = c.UUser[0].id;
        i[kTexIdTask] = c.Task.id;
        i[kTexIdProduct] = c.Task.product_id;
        job.data.t[kTexCstart] = c.Task.change;
    }
    {
        std::lock_guard<std::mutex> live(SVData_Lock(nrsv));
        i[kTexSvs] = SvLoad(SVData[size_t(nrsv)].NrStatus);
        i[kTexSvsr] = SvLoad(SVData[size_t(nrsv)].NrStatusR);
    }
    i[kTexCstartS] = 0;
    job.data.t[kTexCtime] = now;
    job.text = note;
    Submit(std::move(job));

    TSDBJob c;
    c.data.kind = int32_t(TSDBJobKind::Comment);
    c.data.i[kCmtSv] = nrsv;
    c.data.i[kCmtToolId] = idtx;
    // The comment keeps only whether the mode was zero, while the history row above keeps the full
    // mode.
    c.data.i[kCmtToolMode] = mode != 0 ? 1 : 0;
    c.text = note;
    // The comment is queued before the event so that its ticket exists. The event then carries
    // either the finished id or the job key.
    const TSDBTicket ct = Submit(std::move(c));
    if (!Builder(nrsv, 62, id_u, TSDBCmt(ct)))
        return TSDBTicket();
    return EvSaveRec(nrsv);
}
