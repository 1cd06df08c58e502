#pragma once
// The station writer's outbox: every row the station owes the database is appended to a
// journal file in the station folder (and flushed to the disk) before it is written, and
// marked done after the commit. At the next start the jobs not marked done are written first.
//
// File format, little-endian, one record after the other:
//   TSDBJournalHead (16 bytes) + body of `length` bytes
//   kind 1 (job):  TSDBJobData (216 bytes) + text_len bytes of UTF-8 text
//   kind 2 (done): int64 key: every job up to this key is done with
//   kind 3 (followed up): int64 key: the job's follow-up (its mail) has run; a replay of the
//                  job must not run it again
// The CRC-32 covers kind, version and body. A record cut short by a crash, or one whose
// checksum or marker does not match, ends the readable part: it and everything after it are
// ignored (and cut off before the next append), never read as a job.

#include "platform/tdatetime.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

// Kinds of jobs the writer runs.
enum class TSDBJobKind : int32_t {
    None = 0,
    Event = 1,          // one sv_ev row
    Comment = 2,        // one SV_COMMENTS row; with a tool id the text names the tool
    OnOff = 3,          // one SV_ONOFF row
    Message = 4,        // one MESSAGES row
    SysLog = 5,         // one SYS_STATION row
    ToolexHist = 6,     // one TOOLEX_HIST row
    CommentComment = 7, // a signed note appended to an event's comment, and its mark raised
    Bar = 8,            // one sv_bdata row (its numbers travel in the text, see sdbslot)
    ToolsData = 9,      // one TOOLS_DATA row
    SvKd = 10,          // one SV_KD row
    SvIc = 11,          // one SV_IC row
    CrrState = 12,      // parts of a current-state row (sv_crr, ANDON_S, sv_cfg switches)
};
inline constexpr int kSDBJobKinds = 13;

struct TSDBJournalHead {
    uint32_t magic = 0;
    uint32_t length = 0;
    uint32_t crc = 0;
    uint16_t kind = 0;
    uint16_t version = 0;
};
static_assert(sizeof(TSDBJournalHead) == 16);
static_assert(offsetof(TSDBJournalHead, length) == 4);
static_assert(offsetof(TSDBJournalHead, crc) == 8);
static_assert(offsetof(TSDBJournalHead, kind) == 12);
static_assert(offsetof(TSDBJournalHead, version) == 14);

// The values of one job as the caller gave them, times included. What each slot holds is
// fixed per kind by the writer's column tables.
struct TSDBJobData {
    int64_t key = 0;     // unique per station, growing; the row keeps it (JOB_KEY)
    int64_t cmt_job = 0; // key of the comment job whose id goes into the row's comment id
    int32_t kind = 0;    // TSDBJobKind
    uint32_t text_len = 0;
    double t[4] = {}; // date-times
    double f[4] = {}; // floating values
    int32_t i[32] = {};
};
static_assert(sizeof(TSDBJobData) == 216);
static_assert(offsetof(TSDBJobData, cmt_job) == 8);
static_assert(offsetof(TSDBJobData, kind) == 16);
static_assert(offsetof(TSDBJobData, text_len) == 20);
static_assert(offsetof(TSDBJobData, t) == 24);
static_assert(offsetof(TSDBJobData, f) == 56);
static_assert(offsetof(TSDBJobData, i) == 88);

struct TSDBJob {
    TSDBJobData data;
    QString text;
};

class TSDBJournal {
public:
    static constexpr uint32_t kMagic = 0x4A424453; // "SDBJ"
    static constexpr uint16_t kVersion = 1;
    static constexpr uint16_t kJob = 1;
    static constexpr uint16_t kDone = 2;
    static constexpr uint16_t kFollowedUp = 3;
    static constexpr uint32_t kMaxBody = 1u << 20;
    static constexpr const char* kFile = "sdb_journal.dat";
    static constexpr const char* kRejectFile = "sdb_reject.txt";

    // Brings written bytes of the file descriptor to the disk; true on success.
    using SyncFn = std::function<bool(int fd)>;

    TSDBJournal() = default;
    ~TSDBJournal();
    TSDBJournal(const TSDBJournal&) = delete;
    TSDBJournal& operator=(const TSDBJournal&) = delete;

    // Opens (or creates) the journal in folder and reads it: the jobs not marked done wait in
    // Pending(). A damaged tail is cut off and reported in *note.
    bool Open(const QString& folder, QString* error, QString* note = nullptr);
    void Close();
    bool IsOpen() const { return file_.isOpen(); }

    // What brings the file to the disk (fdatasync unless set; the tests slow it down or fail
    // it). Set before Open.
    void SetSync(SyncFn sync) { sync_ = std::move(sync); }

    // Jobs found at Open that were never marked done, in order.
    std::vector<TSDBJob> TakePending();
    // Whether the file records the follow-up of the job with this key as run.
    bool FollowedUp(int64_t key) const { return followed_.count(key) != 0; }
    // The highest key found in the file or appended (0 for an empty journal), and the highest
    // key marked done.
    int64_t LastKey() const { return lastKey_; }
    int64_t DoneKey() const { return doneKey_; }

    // Appends the jobs in one write and flushes them to the disk before it returns true.
    bool Append(const std::vector<const TSDBJob*>& jobs, QString* error);
    // One write of the jobs, the follow-up marks and (when done is above the last mark) the
    // done mark, flushed to the disk when it holds a job or a follow-up mark. Nothing of it
    // stays in the file when it fails.
    bool Commit(const std::vector<const TSDBJob*>& jobs, const std::vector<int64_t>& followed,
                int64_t done, QString* error);
    // Marks every job up to key done (no flush: a lost mark only means a replayed job, which
    // the writer finds already written).
    bool MarkDone(int64_t key);
    // Empties the file once every job in it is done and it is larger than limit bytes.
    void Compact(qint64 limit);
    qint64 Size() const;

    // Appends the job with the reason to the reject file beside the journal (flushed).
    bool Reject(const TSDBJob& job, const QString& reason, TDateTime when, QString* error);

    // One record as bytes, and the reading of a body back (for the tests of the format).
    static QByteArray Record(uint16_t kind, const QByteArray& body);
    static QByteArray JobBody(const TSDBJob& job);
    static bool ParseJob(const QByteArray& body, TSDBJob& job);

    QString FileName() const { return path_; }
    QString RejectFileName() const { return rejectPath_; }

private:
    bool Sync(QFile& f) const;

    QFile file_;
    SyncFn sync_;
    QString path_;
    QString rejectPath_;
    std::vector<TSDBJob> pending_;
    std::set<int64_t> followed_;
    int64_t lastKey_ = 0;
    int64_t doneKey_ = 0;
};
