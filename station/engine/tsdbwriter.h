#pragma once
// The station's database writer. It alone owns the station's writing connection and its
// journal; the main thread and the engine threads hand it jobs through an in-memory queue and
// never wait on the database or the disk. A journal thread takes whatever has gathered in the
// queue, appends it to the journal with one write and one flush (group commit) and passes it
// on; a caller that must answer only once its jobs survive the station's death (the command
// acknowledgement) learns of that flush from a journal listener, or waits for it on a thread
// that may wait. The writer thread takes the journalled jobs, writes
// them in one transaction (a turn in which a row is refused is undone and written again with a
// savepoint per job, so the refused row does not undo the others), commits and marks them
// done. A lost connection keeps the jobs in the journal; they are
// written after the reconnect, in order. The current-state rows (sv_crr, ANDON_S, the sv_cfg
// switches) are kept in memory, marked dirty and rewritten from memory, also after every
// reconnect; each change of them is journalled as well, as a job that writes the parts it
// changed, so a change the station has acknowledged survives its death.

#include "tsdbconnection.h"
#include "tsdbjournal.h"

#include <QtCore/QString>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Slots of the job record per kind (TSDBJobData.i / .f / .t).
namespace sdbslot {
// sv_ev
enum EvI {
    kEvSv,
    kEvMode,
    kEvModeg,
    kEvTyr,
    kEvTmc,
    kEvTdy,
    kEvThr,
    kEvTshift,
    kEvIdTask,
    kEvIdOp,
    kEvIdU,
    kEvIdCmt,
    kEvOldSt,
    kEvNewSt,
    kEvPar1,
    kEvPar2,
    kEvP,
    kEvMT,
    kEvMD,
    kEvMW,
    kEvMJ,
    kEvMOee,
    kEvMBr,
    kEvMSc,
    kEvMarkUid,
    kEvMarkCmt,
    kEvMark,
    kEvMail // 1: the event's mail follows its row; the mail's texts are the job's text
};
enum EvF { kEvV1, kEvV2, kEvMP };
enum EvT { kEvCtime, kEvMarkT };
// SV_COMMENTS; with a tool id the writer puts the tool's symbol and name before the note
enum CmtI { kCmtSv, kCmtToolId, kCmtToolMode };
// SV_ONOFF
enum OnOffI { kOnSv, kOnSva, kOnCmd };
enum OnOffT { kOnCtime };
// MESSAGES
enum MsgI { kMsgIdu, kMsgSv, kMsgW };
enum MsgT { kMsgAtime, kMsgLtime };
// SYS_STATION
enum SysI { kSysEv, kSysPar };
enum SysT { kSysCtime };
// TOOLEX_HIST
enum TexI {
    kTexIdTex,
    kTexMode,
    kTexSv,
    kTexTyr,
    kTexTmc,
    kTexTdy,
    kTexThr,
    kTexTshift,
    kTexIdU,
    kTexIdOp,
    kTexIdTask,
    kTexIdProduct,
    kTexSvs,
    kTexSvsr,
    kTexCstartS
};
enum TexT { kTexCtime, kTexCstart };
// AddCommentComment: event id, mark; the text is the stamp line, a CR and the note
enum CcI { kCcEvId, kCcMark, kCcSv };
// sv_bdata: the times in t, every number of the row in the text, space-separated in the order
// of BarN (too many for the record's slots)
enum BarT { kBarTbegin, kBarTend };
enum BarN {
    kBarSv,
    kBarMode,
    kBarTyr,
    kBarTmc,
    kBarTdy,
    kBarThr,
    kBarTshift,
    kBarIdTask,
    kBarIdTaskp,
    kBarIdUop,
    kBarIdUur,
    kBarIdUld,
    kBarIdSet,
    kBarIdTool,
    kBarSno,
    kBarSrno,
    kBarSrid,
    kBarStime,
    kBarScount,
    kBarS0,                 // s0..s12
    kBarCs0 = kBarS0 + 13,  // cs0..cs5
    kBarCi0 = kBarCs0 + 6,  // ci0..ci12
    kBarCw0 = kBarCi0 + 13, // cw0..cw4
    kBarCd0 = kBarCw0 + 5,  // cd0..cd4 (floating)
    kBarCds0 = kBarCd0 + 5, // cds0..cds7 (floating)
    kBarCount = kBarCds0 + 8
};
// TOOLS_DATA
enum TdI { kTdIdT, kTdSv, kTdCx, kTdTx, kTdChanged };
enum TdF { kTdKBase, kTdKCrr };
enum TdT { kTdTimeb, kTdTimee };
// SV_KD
enum KdI { kKdSv, kKdTyr, kKdTmc, kKdTdy, kKdThr, kKdTshift, kKdIdTask, kKdIdUop, kKdIdKd, kKdDc };
enum KdT { kKdCtime };
// SV_IC
enum IcI { kIcSv, kIcMode, kIcShift, kIcTc, kIcTbc, kIcS0, kIcCs = kIcS0 + 11, kIcOcc, kIcIdO };
enum IcT { kIcCstart, kIcCstop };
// A current-state change: the machine, its parts (TSDBCrrPart) and their values; the persons'
// change times fill the date-time slots, so the two other times travel in the floating ones.
// The task columns travel in the text.
enum CrrI {
    kCrrSv,
    kCrrParts,
    kCrrUid0, // uid0..uid3
    kCrrStatusI = kCrrUid0 + 4,
    kCrrStatusR,
    kCrrStatusRId,
    kCrrAndonState,
    kCrrEIc,
    kCrrEMail
};
enum CrrT { kCrrUchange0 }; // uchange0..uchange3
enum CrrF { kCrrStatusChange, kCrrAndonTime };
} // namespace sdbslot

// The outcome of one job, for a caller that needs the row's id (a comment an event points to).
// Reading never waits; Wait is for tests and the benchmark.
class TSDBTicket {
public:
    struct State {
        mutable std::mutex m;
        std::condition_variable cv;
        bool done = false;
        bool stored = false;
        int32_t id = 0;
    };
    int64_t key = 0;
    std::shared_ptr<State> s;

    bool Done() const;
    bool Stored() const;
    int32_t Id() const; // 0 until written, and for a refused row
    bool Wait(int ms) const;
};

// The task columns of a current-state row, as the task writer set them.
struct TSDBCrrTask {
    int32_t id = 0, product_id = 0, id_opp = 0, tool_id = 0;
    QString name, product_name, tool_name, tool_name_r, detail_nr, code_nr;
    TDateTime change = 0;
    int32_t target = 0, target_start = 0, op = 0, owyd = 0;
    float kr = 0, kr_start = 0, occ = 0, occ_start = 0, pakiet = 0, gram = 0, gram_start = 0;
    int32_t opt_p = 0, opt_u = 0, opt_kr = 0, ki_use = 0, texp_list = 0, market_list = 0;
    int32_t resume_no = 0;
    TDateTime resume_dt = 0;
};

// The current-state values of one machine as the station last set them.
struct TSDBCrrRow {
    std::array<int32_t, 4> uid{};
    std::array<TDateTime, 4> uchange{};
    int32_t status = 0, statusr = 0, statusr_id = 0;
    TDateTime status_change = 0;
    int32_t andon_state = 0;
    TDateTime andon_time = 0;
    int32_t e_ic = 0, e_mail = 0;
    TSDBCrrTask task;
};

// Parts of a current-state row, as dirty bits.
enum TSDBCrrPart : uint16_t {
    kCrrPerson0 = 1, // persons 0..3: kCrrPerson0 << nr
    kCrrStatus = 1 << 4,
    kCrrAndon = 1 << 5,
    kCrrEic = 1 << 6,
    kCrrEmail = 1 << 7,
    kCrrTask = 1 << 8, // every task column
    // One task parameter changed on its own; the other columns stay as they are in the row.
    kCrrTaskTarget = 1 << 9,
    kCrrTaskOcc = 1 << 10,
    kCrrTaskKr = 1 << 11,
    kCrrTaskGram = 1 << 12,
};
inline constexpr uint16_t kCrrTaskParts =
    kCrrTask | kCrrTaskTarget | kCrrTaskOcc | kCrrTaskKr | kCrrTaskGram;

struct TSDBWriterSettings {
    QString dbname;   // as TpFIBDatabase::DBName
    QString user;     // never logged
    QString password; // never logged
    QString charset = QStringLiteral("UTF8");
    QString name = QStringLiteral("BaseDataBase"); // the component name the log lines quote
    QString folder;                                // where the journal and reject file live
    int retryMs = 1000;                            // pause between two connection attempts
    int maxBatch = 2000;                           // jobs in one transaction at most
    qint64 compactBytes = 4 << 20;                 // journal size emptied once all is done
};

class TSDBWriter {
public:
    static constexpr int kMaxSlot = 512;

    TSDBWriter();
    ~TSDBWriter();
    TSDBWriter(const TSDBWriter&) = delete;
    TSDBWriter& operator=(const TSDBWriter&) = delete;

    // Called on the writer thread. Log lines carry the station log's types (0 errors, 4 the
    // restored connection); OnConnection(false) when the link is lost, (true) when restored.
    std::function<void(const QString& text, int type)> OnLog;
    std::function<void(bool connected)> OnConnection;
    // After a current-state row was written, with the parts (kCrr...) it wrote (the row's change
    // counter moves now).
    std::function<void(int nrsv, uint16_t parts)> OnCrrWritten;

    // The follow-up of a job (its mail), called on the writer thread once the job is committed
    // or refused, whether handed over now or replayed from the journal after a crash, unless
    // the journal records that it ran before. True when it did something that must not run
    // twice: the journal then records it. A follow-up that cannot run yet returns false and
    // calls FollowedUp once it has.
    std::function<bool(const TSDBJob& job, int32_t id, bool stored)> OnFollowUp;
    // Records in the journal that the follow-up of the job with this key has run (any thread).
    void FollowedUp(int64_t key);

    // What brings the journal to the disk (fdatasync unless set): the seam through which the
    // tests slow the disk down. Set before Start; called on the journal thread only.
    void SetJournalSync(std::function<bool(int fd)> sync);

    // Opens the journal (its unfinished jobs go first) and starts the threads.
    bool Start(const TSDBWriterSettings& settings, QString* error);
    // Writes what it can within waitMs, then ends the threads; every job handed over is in
    // the journal then, and the unwritten ones wait there for the next start.
    void Stop(int waitMs = 5000);
    bool Running() const { return thread_.joinable(); }

    // Hands a job over (any thread): it goes into the queue and this returns; no disk and no
    // database is waited on. The journal thread writes it to the journal with whatever else
    // has gathered (WaitJournalled waits for that). after runs on the writer thread once the
    // job is committed or refused, with the row's id (0 when refused); it is not journalled
    // (see OnFollowUp for what must survive a crash).
    TSDBTicket Submit(TSDBJob job,
                      std::function<void(const TSDBJob&, int32_t id, bool stored)> after = nullptr);
    // Hands several jobs over at once: they reach the journal in one flush and the database in
    // one turn (unless there are more than maxBatch waiting).
    void SubmitBatch(std::vector<TSDBJob> jobs);
    // The insert a journalled kind is written with, and the values of one job in its order.
    static QString InsertSql(TSDBJobKind kind);
    static TSDBRow RowValues(const TSDBJob& job);
    // The numbers of a job whose values do not fit the record's slots, as its text.
    static QString NumbersText(const std::vector<double>& values);
    static std::vector<double> TextNumbers(const QString& text);
    // A new job key (any thread).
    int64_t NewKey();

    // Current-state rows: sets the parts given and marks them dirty (any thread); the parts
    // are journalled too, as a job (see CrrJob); after runs once that job is committed or
    // refused, as with Submit.
    void SetCrr(int nrsv, uint16_t parts, const TSDBCrrRow& values,
                std::function<void(const TSDBJob&, int32_t id, bool stored)> after = nullptr);
    // The parts of a current-state row a change journals: all of them.
    static constexpr uint16_t kCrrJournalled =
        uint16_t(kCrrPerson0 * 0x0F | kCrrStatus | kCrrAndon | kCrrEic | kCrrEmail | kCrrTaskParts);
    // The task columns as a job's text, and back (false: not a task's text).
    static QString TaskText(const TSDBCrrTask& task);
    static bool TextTask(const QString& text, TSDBCrrTask& task);
    // The job that writes those of the parts given, and its reading back (false: not one).
    static TSDBJob CrrJob(int nrsv, uint16_t parts, const TSDBCrrRow& values);
    static bool CrrOfJob(const TSDBJob& job, int& nrsv, uint16_t& parts, TSDBCrrRow& values);
    TSDBCrrRow Crr(int nrsv) const;

    bool Connected() const { return connected_.load(); }
    int32_t l_polaczen() const { return lostCount_.load(); }
    bool go_error() const { return goError_.load(); }
    // Jobs handed over and not yet committed or refused.
    int Backlog() const;
    // Until every job handed over before the call is in the journal (so it survives the
    // station's death); false on timeout, while the journal cannot take them, or when the
    // threads do not run. Any thread but the writer's.
    bool WaitJournalled(int ms) const;
    // Jobs handed over since start (a caller compares two readings to see whether it added any).
    uint64_t Handed() const;
    // Of those, the ones in the journal: every job handed over before Handed() answered h is
    // there once Journalled() >= h.
    uint64_t Journalled() const;
    // Called on the journal thread each time jobs reached the journal, so a caller that answers
    // only once its jobs are there need not wait for it (the command acknowledgement). Any
    // thread adds and removes one; once RemoveJournalListener returns, its call is over and
    // none follows.
    int AddJournalListener(std::function<void()> listener);
    void RemoveJournalListener(int id);
    // A select run on the writer's own connection, between its turns, so the main thread reads
    // nothing itself (the users' list, the events mark). done runs on the writer thread with
    // the rows, or with false when the statement failed or the writer has no connection or
    // stops first. Any thread.
    void Read(const QString& sql, const TSDBRow& values,
              std::function<void(bool ok, const std::vector<TSDBRow>& rows)> done);
    // Until nothing waits (tests and the benchmark); false on timeout.
    bool WaitIdle(int ms) const;
    // Counts since start.
    int64_t Committed() const { return committed_.load(); }
    int64_t Rejected() const { return rejected_.load(); }
    // The note of a comment, for the after-callbacks (writer thread only).
    bool ReadNote(int32_t id, QString& note);
    QString JournalFile() const;
    QString RejectFile() const;

private:
    struct WJob {
        TSDBJob job;
        bool replayed = false;   // may already be in the database: look before writing
        bool followedUp = false; // the journal says its follow-up ran
        bool refused = false;
        QString reason;
        int32_t id = 0;
        std::shared_ptr<TSDBTicket::State> ticket;
        std::function<void(const TSDBJob&, int32_t, bool)> after;
    };

    void Run();
    void JournalRun();
    bool Connect();
    void Lost(const TSDBError& err);
    bool WriteTurn();
    // One try of a turn, with a savepoint per job or without; retry says that a try without
    // them met a job that failed and was undone whole.
    bool tryTurn(bool savepoints, bool& retry);
    bool RunJob(WJob& w, TSDBError& err);
    bool Insert(int stmt, int findStmt, WJob& w, const TSDBRow& values, TSDBError& err);
    bool WriteCrr(std::vector<std::pair<int, uint16_t>>& written, TSDBError& err);
    bool WriteCrrJob(const TSDBJob& job, TSDBError& err);
    // The statements and values that write parts p of machine n's row r, in writing order
    // (the whole task before its single columns, so a rewrite ends with the newest values).
    std::vector<std::pair<int, TSDBRow>> CrrRuns(int n, uint16_t p, const TSDBCrrRow& r) const;
    void ForgetJournalledCrr(); // under m_
    void Undo(const std::vector<std::pair<int, uint16_t>>& crr);
    void Finish(WJob& w);
    bool Idle() const;
    void Log(const QString& text, int type);
    QString OpName() const;

    // Queues the jobs, giving keys in queue order (so in journal order), and wakes the journal
    // thread when it sleeps (any thread).
    void enqueue(std::vector<WJob>& jobs);
    void WakeJournal(); // under m_

    TSDBWriterSettings set_;
    // Owned by the journal thread while the threads run; by Start and Stop otherwise.
    TSDBJournal journal_;
    std::function<bool(int)> sync_;
    TSDBConnection conn_;
    std::thread thread_;
    std::thread jthread_;

    mutable std::mutex m_;                // the queues, the current-state rows and the flags below
    mutable std::condition_variable cv_;  // the writer thread's
    mutable std::condition_variable jcv_; // the journal thread's
    mutable std::condition_variable idleCv_;
    std::vector<WJob> queue_;        // handed over, for the journal thread
    std::vector<WJob> ready_;        // journalled, for the writer thread
    std::vector<int64_t> followUps_; // follow-ups run, for the journal
    struct WRead {
        QString sql;
        TSDBRow values;
        std::function<void(bool, const std::vector<TSDBRow>&)> done;
    };
    std::vector<WRead> reads_; // selects asked for, for the writer thread
    bool reading_ = false;     // the writer thread runs and takes them
    int64_t doneKey_ = 0;      // every job up to it is committed or refused
    QString journalFile_, rejectFile_;
    std::array<TSDBCrrRow, kMaxSlot + 1> crr_{};
    std::array<uint16_t, kMaxSlot + 1> dirty_{};
    std::array<uint16_t, kMaxSlot + 1> known_{};
    std::atomic<bool> anyDirty_{false}; // also read by the thread between turns
    bool stop_ = false;
    bool jstop_ = false;
    bool jsleeps_ = false; // the journal thread waits for work
    bool busy_ = false;    // the thread holds jobs taken from the queue
    int backlog_ = 0;
    uint64_t handed_ = 0;     // jobs put into the queue since start
    uint64_t journalled_ = 0; // of those, the ones in the journal (in queue order)

    std::mutex listenM_; // the journal listeners; held while they are called
    std::map<int, std::function<void()>> listeners_;
    int nextListener_ = 0;
    void RunReads();  // writer thread
    void FailReads(); // any thread, m_ not held

    std::atomic<int64_t> nextKey_{0};
    std::atomic<bool> connected_{false};
    std::atomic<int32_t> lostCount_{0};
    std::atomic<bool> goError_{false};
    std::atomic<int64_t> committed_{0};
    std::atomic<int64_t> rejected_{0};

    // Writer thread only.
    std::deque<WJob> pending_;          // journalled, not yet committed, in order
    std::map<int64_t, int32_t> cmtIds_; // comment job key -> comment id
    std::vector<int64_t> cmtThisTurn_;  // comment keys added in the open transaction
    bool everConnected_ = false;
    std::chrono::steady_clock::time_point lastAttempt_{};
    struct Stmts {
        std::array<int, kSDBJobKinds> ins = MinusOnes();
        std::array<int, kSDBJobKinds> find = MinusOnes();
        int savepoint = -1, rollbackTo = -1;
        int note = -1, toolex = -1, ccRead = -1, ccNote = -1, ccCmt = -1, ccMark = -1;
        int person[4] = {-1, -1, -1, -1};
        int status = -1, andon = -1, eic = -1, email = -1;
        int task = -1, taskTarget = -1, taskOcc = -1, taskKr = -1, taskGram = -1;
        static std::array<int, kSDBJobKinds> MinusOnes() {
            std::array<int, kSDBJobKinds> a{};
            a.fill(-1);
            return a;
        }
    } st_;
};
