/*
 * Keeps the writer's jobs in an append-only file of checksummed records and rebuilds the state
 * from it after a restart. Open reads the records from the start, gathers jobs and marks, and
 * leaves the write position right behind the last good record. From then on new records go through
 * Commit, which Append and MarkDone merely call, and the key counters move only once the write has
 * succeeded. TakePending hands the leftover jobs over, Compact empties a finished file, and Reject
 * writes to a separate text file without touching the journal.
 */
#include "tsdbjournal.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Kind and version go in as the same four bytes they occupy in the header, then the body. The
// length is not covered; a wrong one makes Open cut out a different body, which then fails the
// checksum.
uint32_t Crc(uint16_t kind, uint16_t version, const QByteArray& body) {
    uLong c = crc32(0L, Z_NULL, 0);
    unsigned char kv[4];
    std::memcpy(kv, &kind, 2);
    std::memcpy(kv + 2, &version, 2);
    c = crc32(c, kv, 4);
    c = crc32(c, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
    return uint32_t(c);
}

// QFile's flush only hands its buffer to the system; fdatasync then waits for the disk. Reject
// uses this one, so a function given to SetSync does not affect the reject file.
bool Flush(QFile& f) {
    if (!f.flush())
        return false;
    return ::fdatasync(f.handle()) == 0;
}

QByteArray KeyBody(int64_t key) {
    QByteArray body(8, '\0');
    std::memcpy(body.data(), &key, 8);
    return body;
}

} // namespace

// The buffer must be emptied first, because a sync on the descriptor sees only bytes the system
// already has.
bool TSDBJournal::Sync(QFile& f) const {
    if (!f.flush())
        return false;
    return sync_ ? sync_(f.handle()) : ::fdatasync(f.handle()) == 0;
}

TSDBJournal::~TSDBJournal() {
    Close();
}

QByteArray TSDBJournal::Record(uint16_t kind, const QByteArray& body) {
    TSDBJournalHead h;
    h.magic = kMagic;
    h.length = uint32_t(body.size());
    h.kind = kind;
    h.version = kVersion;
    h.crc = Crc(kind, kVersion, body);
    QByteArray out(reinterpret_cast<const char*>(&h), sizeof h);
    out += body;
    return out;
}

// text_len is set in a copy, from the UTF-8 byte count and not the character count: "ł" counts as
// 2. Whatever the caller left in the field is ignored.
QByteArray TSDBJournal::JobBody(const TSDBJob& job) {
    TSDBJobData d = job.data;
    const QByteArray text = job.text.toUtf8();
    d.text_len = uint32_t(text.size());
    QByteArray body(reinterpret_cast<const char*>(&d), sizeof d);
    body += text;
    return body;
}

// On false, job may already be partly overwritten, so the caller must drop it.
bool TSDBJournal::ParseJob(const QByteArray& body, TSDBJob& job) {
    if (body.size() < qsizetype(sizeof(TSDBJobData)))
        return false;
    std::memcpy(&job.data, body.constData(), sizeof(TSDBJobData));
    // The size must match exactly: with text_len 5 the body has to be 216 + 5 = 221 bytes.
    if (qsizetype(sizeof(TSDBJobData)) + qsizetype(job.data.text_len) != body.size())
        return false;
    // Accepts kinds 1 to 12 and positive keys; key 0 is kept for "none yet" in the counters.
    if (job.data.kind <= int32_t(TSDBJobKind::None) ||
        job.data.kind >= kSDBJobKinds || job.data.key <= 0)
        return false;
    job.text =
        QString::fromUtf8(body.constData() + sizeof(TSDBJobData), qsizetype(job.data.text_len));
    return true;
}

bool TSDBJournal::Open(const QString& folder, QString* error, QString* note) {
    Close();
    pending_.clear();
    followed_.clear();
    lastKey_ = doneKey_ = 0;
    QDir().mkpath(folder);
    path_ = QDir(folder).filePath(QString::fromLatin1(kFile));
    rejectPath_ = QDir(folder).filePath(QString::fromLatin1(kRejectFile));
    file_.setFileName(path_);
    const bool existed = file_.exists();
    if (!file_.open(QIODevice::ReadWrite)) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(path_, file_.errorString());
        return false;
    }
    if (!existed) {
        // A new file's name must reach the disk too, or a crash can lose the whole journal.
        const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    const QByteArray all = file_.readAll();
    std::vector<TSDBJob> jobs;
    qsizetype pos = 0;
    const qsizetype n = all.size();
    // pos is at all times the end of the last good record, so each break leaves it where the file
    // has to be cut. A job with 5 text bytes moves it by 16 + 221 = 237, a mark by 16 + 8 = 24.
    while (pos < n) {
        if (n - pos < qsizetype(sizeof(TSDBJournalHead)))
            break;
        TSDBJournalHead h;
        std::memcpy(&h, all.constData() + pos, sizeof h);
        // The length is checked against the bytes left before the body is copied out, so a damaged
        // length cannot reach past the end.
        if (h.magic != kMagic || h.version != kVersion || h.length > kMaxBody ||
            n - pos - qsizetype(sizeof h) < qsizetype(h.length))
            break;
        const QByteArray body = all.mid(pos + qsizetype(sizeof h), qsizetype(h.length));
        if (Crc(h.kind, h.version, body) != h.crc)
            break;
        if (h.kind == kJob) {
            TSDBJob job;
            if (!ParseJob(body, job))
                break;
            lastKey_ = std::max(lastKey_, job.data.key);
            jobs.push_back(std::move(job));
        } else if (h.kind == kDone && body.size() == 8) {
            int64_t key = 0;
            std::memcpy(&key, body.constData(), 8);
            doneKey_ = std::max(doneKey_, key);
        } else if (h.kind == kFollowedUp && body.size() == 8) {
            int64_t key = 0;
            std::memcpy(&key, body.constData(), 8);
            followed_.insert(key);
        } else {
            // An unknown kind, or a mark whose body is not 8 bytes, ends the reading just like a
            // bad checksum.
            break;
        }
        pos += qsizetype(sizeof h) + qsizetype(h.length);
    }
    if (pos < n) {
        if (note)
            *note =
                QStringLiteral("%1: %2 damaged bytes at the end ignored").arg(path_).arg(n - pos);
        // Without the cut, new records would land behind the damaged bytes, where the next Open
        // would never reach them.
        if (!file_.resize(pos) || !Sync(file_)) {
            if (error)
                *error = QStringLiteral("cannot cut %1: %2").arg(path_, file_.errorString());
            Close();
            return false;
        }
    }
    file_.seek(pos);
    // Filtered only after the whole file is read, since a done mark stands behind its jobs: jobs
    // 5, 6, 7 and a mark for 6 leave just 7.
    for (auto& j : jobs) {
        if (j.data.key > doneKey_)
            pending_.push_back(std::move(j));
    }
    // Marks of jobs done with matter no more.
    followed_.erase(followed_.begin(), followed_.upper_bound(doneKey_));
    return true;
}

void TSDBJournal::Close() {
    if (file_.isOpen())
        file_.close();
}

// The swap empties the list, so a second call returns nothing until the next Open.
std::vector<TSDBJob> TSDBJournal::TakePending() {
    std::vector<TSDBJob> out;
    out.swap(pending_);
    return out;
}

bool TSDBJournal::Append(const std::vector<const TSDBJob*>& jobs, QString* error) {
    return Commit(jobs, {}, 0, error);
}

bool TSDBJournal::Commit(const std::vector<const TSDBJob*>& jobs,
                         const std::vector<int64_t>& followed, int64_t done, QString* error) {
    if (!file_.isOpen()) {
        if (error)
            *error = QStringLiteral("the journal is not open");
        return false;
    }
    // Everything is gathered in one buffer, so a failed write can be undone with a single cut back
    // to start.
    QByteArray bytes;
    int64_t last = lastKey_;
    for (const TSDBJob* j : jobs) {
        bytes += Record(kJob, JobBody(*j));
        last = std::max(last, j->data.key);
    }
    for (int64_t key : followed)
        bytes += Record(kFollowedUp, KeyBody(key));
    // The done key never goes back: with doneKey_ at 6, a done of 6, or the 0 that Append passes,
    // writes no mark.
    const bool marksDone = done > doneKey_;
    if (marksDone)
        bytes += Record(kDone, KeyBody(done));
    if (bytes.isEmpty())
        return true;
    // A done mark alone is not flushed: losing it only means a replayed job, which the writer
    // finds already written.
    const bool sync = !jobs.empty() || !followed.empty();
    const qint64 start = file_.pos();
    if (file_.write(bytes) != bytes.size() || !(sync ? Sync(file_) : file_.flush())) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path_, file_.errorString());
        // A part written stays a torn tail the next reading cuts off.
        file_.resize(start);
        // The failed write may have moved the position; writing on from there would leave a gap
        // that Open takes for damage.
        file_.seek(start);
        return false;
    }
    lastKey_ = last;
    if (marksDone)
        doneKey_ = done;
    return true;
}

bool TSDBJournal::MarkDone(int64_t key) {
    return Commit({}, {}, key, nullptr);
}

// Acts only when no job is open: with lastKey_ 7 and doneKey_ 6 the file stays, whatever its size.
void TSDBJournal::Compact(qint64 limit) {
    if (!file_.isOpen() || doneKey_ < lastKey_ || file_.size() <= limit)
        return;
    if (file_.resize(0) && Sync(file_))
        file_.seek(0);
}

qint64 TSDBJournal::Size() const {
    return file_.isOpen() ? file_.size() : 0;
}

bool TSDBJournal::Reject(const TSDBJob& job, const QString& reason, TDateTime when,
                         QString* error) {
    QJsonObject o;
    o[QStringLiteral("rejected")] = plat::ToQDateTime(when).toString(Qt::ISODateWithMs);
    o[QStringLiteral("reason")] = reason;
    // Written as text because many JSON readers hold numbers as doubles, which are exact only up
    // to 2^53.
    o[QStringLiteral("key")] = QString::number(job.data.key);
    o[QStringLiteral("kind")] = job.data.kind;
    o[QStringLiteral("cmt_job")] = QString::number(job.data.cmt_job);
    QJsonArray t, f, i;
    for (double v : job.data.t)
        t.append(v);
    for (double v : job.data.f)
        f.append(v);
    for (int32_t v : job.data.i)
        i.append(v);
    o[QStringLiteral("t")] = t;
    o[QStringLiteral("f")] = f;
    o[QStringLiteral("i")] = i;
    o[QStringLiteral("text")] = job.text;
    QFile rf(rejectPath_);
    if (!rf.open(QIODevice::Append)) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(rejectPath_, rf.errorString());
        return false;
    }
    // Compact JSON escapes line breaks inside the text, so each rejected job takes exactly one
    // line.
    const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
    if (rf.write(line) != line.size() || !Flush(rf)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(rejectPath_, rf.errorString());
        return false;
    }
    return true;
}
