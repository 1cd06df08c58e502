#pragma once
// The station's database writer Ts_db (global SDB): the machines' current-state rows (sv_crr,
// ANDON_S, the sv_cfg switches), the event log (sv_ev) with its micro-report snapshot and the
// neighbouring rows (comments, on/off events, messages, the station's system log, the
// consumable-tool history), and the hand-over of events to the mail engine.
//
// Every row is built on the caller's thread from the values of that moment and handed to the
// writer thread (TSDBWriter), which journals it and writes it; no caller waits on the
// database. A caller that needs a row's id (a comment an event points to) passes the comment's
// ticket on: the writer puts the comment's id into the event when it writes it, or 0 when the
// comment was refused, so an event never points to a comment that was not written.
//
// An event's mail is a follow-up of its row that the journal keeps: an event replayed after a
// crash sends its mail once, and an event whose mail went out before the crash sends none.

#include "tsdbwriter.h"
#include "uMES_DB.h"

#include <QtCore/QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The event being built.
struct TSV_EV_Rec {
    uint8_t mode = 0;
    bool p = false;
    int32_t id_usr = 0;
    int32_t id_cmt = 0;
    int32_t id_op = 0;
    int32_t cmt_temat = 0;
    int32_t olds = 0;
    int32_t news = 0;
    int32_t news_sr_base = 0;
    int32_t par1 = 0;
    int32_t par2 = 0;
    float v1 = 0;
    float v2 = 0;
    int32_t task_id = 0;
    int32_t old_task_id = 0;
    int64_t cmt_job = 0; // the comment job whose id the row takes, when id_cmt is not known yet
};

// A comment an event points to: its id when known, else the job that writes it.
struct TSDBCmt {
    int32_t id = 0;
    int64_t job = 0;
    TSDBCmt() = default;
    TSDBCmt(int32_t anId) : id(anId) {} // NOLINT: a plain id is a comment reference
    TSDBCmt(const TSDBTicket& t);       // NOLINT: so is a comment job's ticket
};

// The machine's figures stored with every event (micro-report).
struct tMicroraportRec {
    bool task = false;
    int32_t btime = 0;
    int32_t oeed = 0;
    int32_t oeew = 0;
    int32_t oeej = 0;
    int32_t oee = 0;
    float product = 0;
    int32_t braki = 0;
};

// Source of the micro-report; the station servers install theirs. The default reads the
// runtime model. Called on the thread that builds the event (the main thread).
class IEvMicroReport {
public:
    virtual ~IEvMicroReport() = default;
    // Fills r; false leaves it as it was.
    virtual bool ForEv(int nrsv, tMicroraportRec& r) = 0;
};

// The mail engine as the event writer sees it. Called on the writer thread after the row was
// written (or refused), so an implementation guards its own lists.
class IEvMail {
public:
    virtual ~IEvMail() = default;
    virtual bool mUse(int nrsv) = 0;
    virtual bool UseRZMail(int nrsv) = 0;
    virtual bool UseRTaskMail(int nrsv) = 0;
    virtual bool UseEvMail(int nrsv, int mode, int modeg) = 0;
    virtual void AddEvList(int nrsv, int kind, const QString& line) = 0;
    virtual void AddEvMail(int nrsv, int mode, int modeg, const QString& title,
                           const QString& body) = 0;
};

class Ts_db : public TMES_DB_BASE {
public:
    static constexpr int32_t kStationUser = 30001;

    Ts_db();
    ~Ts_db();

    TDateTime save_time = 0;
    TSV_EV_Rec EVRec;

    int32_t l_polaczen() const { return writer_.l_polaczen(); }
    bool go_error() const { return writer_.go_error(); }
    TSDBWriter& Writer() { return writer_; }

    // Start-up.
    using TMES_DB_BASE::init;
    void init();
    void init2();
    // Starts the writer thread on the main database and installs it behind the delayed-event
    // queue and the station log.
    void after_connect();
    // The writer on settings of the caller's choosing (tests, the benchmark, a program that
    // has no framework database).
    bool StartWriter(const TSDBWriterSettings& settings, QString* error);
    // Writes what it can within waitMs and ends the writer thread.
    void Stop(int waitMs = 5000);
    // The framework connections' lost-link report and reconnection (any thread).
    void pFibErrorHandler1FIBErrorEvent(const QString& component);
    void pFIBDBAfterConnect();
    // The writer restores a lost connection by itself; kept for the callers' order.
    void dbmaintenance() {}
    void InstallMicroReport(std::unique_ptr<IEvMicroReport> m);
    // The mail engine; mails of events replayed before it was installed go to it now.
    void InstallMail(std::unique_ptr<IEvMail> m);

    int CrrStatus(int nrsv) const;
    // How far the database's event log has come: its event generator, which only a restore
    // of an older copy takes back; -1 when it cannot be read. Main thread.
    int64_t EventsMark();
    // The same read on the writer's connection, waited for at most waitMs: for a thread that
    // may wait (not the main thread, not the writer's own).
    int64_t EventsMarkFromWriter(int waitMs);

    // Current-state rows. False (and nothing changed) for a machine, person slot, status or
    // andon state out of range.
    bool Crr_UUser_update(int nrsv, int nr, int mode, int32_t new_id, int32_t usr_id,
                          TSDBCmt cmt_id);
    bool Crr_UUser_clear(int nrsv, int nr, int mode, int32_t usr_id, TSDBCmt cmt_id);
    bool Crr_Status_update(int nrsv);
    // The task columns: kCrrTask for all of them, or the parts of single parameters.
    bool Crr_Task_update(int nrsv, uint16_t parts, const TSDBCrrTask& task);
    bool AndonState(int nrsv);
    // sv_cfg into the station's local switches; false when the read failed.
    bool GelLocalSVSets();
    // One row of sv_cfg: the two local switches of machine id.
    struct TLocalSVSet {
        int id = 0;
        bool use_ic = false;
        bool use_mail = false;
    };
    // sv_cfg read on the writer's connection, so that its caller waits on no database: done
    // runs on the writer thread with the rows of machines 1..512, or with false when the read
    // failed. Any thread.
    void ReadLocalSVSets(std::function<void(bool ok, std::vector<TLocalSVSet> rows)> done);
    // Rows of sv_cfg into the station's local switches, on the thread that reads them.
    static void PutLocalSVSets(const std::vector<TLocalSVSet>& rows);
    void GetLocalSV() { GelLocalSVSets(); }
    // Switch nr 0 e_ic := 0, 1 e_ic := 1, 2 e_mail := 0, 3 e_mail := 1; the memory copy
    // changes at once, the row with the writer.
    bool SetLocalSVSets(int nrsv, int nr);

    // Event builders: each starts from a cleared record, fills it and stores it. False when
    // the machine or a code is out of range (nothing is written).
    bool EVCMT(int nrsv, int32_t id_usr, TSDBCmt id_cmt, int32_t temat);
    bool EVStatus(int nrsv, int32_t id_usr, int olds, int news, TSDBCmt id_cmt, bool autom);
    bool EVOp2(int nrsv, int mode, int32_t id_usr, int32_t id_op, TSDBCmt id_cmt);
    bool EVOp(int nrsv, int mode, int32_t id_usr, int32_t id_op);
    bool EVP(int nrsv, int mode, int32_t p1, int32_t p2);
    bool EVPC(int nrsv, int mode, int32_t p1, int32_t p2, const QString& cmt);
    bool EVAndon(int nrsv, int nr, int32_t id_usr, TSDBCmt id_cmt, int32_t v1, int32_t v2);
    bool EVTask(int nrsv, int32_t id_usr, TSDBCmt id_cmt);
    bool EVTaskClose(int nrsv, int32_t old_tid, int32_t id_usr, TSDBCmt id_cmt);
    bool EVTaskParams(int nr, int nrsv, int32_t id_usr, TSDBCmt id_cmt, float v1, float v2);
    bool EVTaskFP(int nrsv, int32_t id_usr, TSDBCmt id_cmt);
    bool EVTaskPK(int nrsv, int32_t id_usr, TSDBCmt id_cmt);
    void EV_EndShift();
    bool EVTaskSuspendRestore(int command, int nrsv, int32_t id_usr, TSDBCmt id_cmt);
    bool EVToolOn(int nrsv, int32_t id_usr, TSDBCmt id_cmt, int32_t id_tool);
    bool EVToolOff(int nrsv, int32_t id_usr, TSDBCmt id_cmt, int32_t id_tool);
    bool EVSubTask(int nrsv, int32_t id_usr, TSDBCmt id_cmt);
    bool EVMarketOp(int nrsv, int32_t id_usr, int32_t p_kmp, int32_t p_ile);
    bool EVBraki(int nrsv, int32_t id_usr, int32_t p_mode, int32_t p_ile, TSDBCmt id_cmt);
    bool EVBrakiKorekta(int nrsv, int32_t id_usr, int32_t p_mode, int32_t p_ile, TSDBCmt id_cmt,
                        int32_t taskid);
    bool EVManualProduct(int nrsv, int32_t id_usr, TSDBCmt id_cmt, float ile);
    bool EVProduktKorekta(int nrsv, int32_t id_usr, int32_t p_ile, TSDBCmt id_cmt, int32_t idtask);

    // The common start of several builders (clears EVRec; both statuses := CrrStatus).
    bool EVSet(int nrsv, int mode, int32_t user_id, TSDBCmt cmt_id);
    // Stores EVRec as a sv_ev row; the ticket tells when it is written.
    TSDBTicket EvSaveRec(int nrsv);

    TSDBTicket EVOnOff(int nrsv, int nras, int cmd);
    // A comment row; its ticket gives the id once written (0 when refused).
    TSDBTicket AddComment(int nrsv, const QString& note);
    TSDBTicket AddCommentComment(int32_t ev_id, int32_t id_usr, int32_t mark, const QString& note);
    TSDBTicket AddMessage(int32_t id_usr, int w, const QString& note);
    TSDBTicket AddSysLog(int mode, int32_t par, const QString& slog);
    // The history row, a comment naming the tool and event 62 pointing to it; the ticket is
    // the event's.
    TSDBTicket AddToolexHist(int nrsv, int32_t idtx, int32_t id_u, int mode, const QString& note);

    // Derived columns of an event row.
    static bool NotifyFlag(int mode);
    static int EventGroup(int mode, int nrsv, int olds, int news, int32_t par1, int32_t temat);

private:
    bool Builder(int nrsv, int mode, int32_t id_usr, TSDBCmt id_cmt);
    // Under the builders' lock: start the record, fill it, store it.
    bool Make(int nrsv, const std::function<bool()>& start,
              const std::function<void(TSV_EV_Rec&)>& fill = nullptr);
    TSDBTicket Submit(TSDBJob job,
                      std::function<void(const TSDBJob&, int32_t, bool)> after = nullptr);
    QString UserName(int32_t id) const;
    // The mail an event's row is followed by, built on the writer thread from the job.
    struct TEvMailOut {
        int64_t key = 0;
        int nrsv = 0, mode = 0, modeg = 0;
        bool hasTask = false;
        QString line, title, body;
    };
    bool MailFollowUp(const TSDBJob& job);
    static void Deliver(const TEvMailOut& m, IEvMail& mail);

    TSDBWriter writer_;
    std::recursive_mutex lock_; // EVRec and the builders
    std::atomic<bool> fwLost_{false};
    std::atomic<bool> noWriterLogged_{false};
    std::unique_ptr<IEvMicroReport> micro_;
    std::mutex mailLock_;           // mail_ and the mails held for it
    std::shared_ptr<IEvMail> mail_; // shared with the follow-ups running meanwhile
    std::vector<TEvMailOut> heldMails_;
    std::unique_ptr<class TKolejkaToSDB> kolejka_;
};

extern Ts_db SDB;

// The default micro-report: the runtime model's task range when the machine has a task,
// else its shift range.
class TSVAMicroReport : public IEvMicroReport {
public:
    bool ForEv(int nrsv, tMicroraportRec& r) override;
};
