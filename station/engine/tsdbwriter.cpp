/*
 * Takes jobs from callers, keeps them in a journal on disk and writes them to the database in
 * order, across restarts and lost connections. A job goes from queue_ to the journal thread, which
 * commits it to the journal and passes it through ready_ to pending_, where the writer thread runs
 * it in a transaction and ends it in Finish. Current-state rows take a second path: SetCrr marks
 * them dirty in memory and a turn writes them after the pending jobs. m_ guards the shared lists,
 * marks and counters, while conn_ and pending_ belong to the writer thread as long as it runs.
 */
#include "tsdbwriter.h"

#include "platform/clock.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

using namespace sdbslot;

namespace {

// One column of a journalled row: where its value sits in the job record.
struct TSDBColumn {
    // Not owned: points at a string literal or into the static names of BarColumns, so it has to
    // outlive the static column tables.
    const char* name;
    char src; // 'i' int slot, 'f' float slot, 't' date-time slot, 'x' the text,
              // 'n' / 'd' number k of the text as integer / floating value
    int slot;
};

// The bar's columns: times from the slots, every other value from the text's numbers.
std::vector<TSDBColumn> BarColumns() {
    static const char* const kHead[] = {"sv",     "mode",   "tyr",     "tmc",      "tdy",
                                        "thr",    "tshift", "id_task", "id_taskp", "id_uop",
                                        "id_uur", "id_uld", "id_set",  "id_tool",  "sno",
                                        "srno",   "srid",   "stime",   "scount"};
    // Number k of the text belongs to kHead[k]: number 0 is sv, number 18 is scount. A column
    // added here without moving kBarS0 stops the build instead of shifting the values after it.
    static_assert(std::size(kHead) == kBarS0);
    static std::vector<std::string> names;
    std::vector<TSDBColumn> c;
    c.push_back({"tbegin", 't', kBarTbegin});
    c.push_back({"tend", 't', kBarTend});
    for (int k = 0; k < kBarS0; ++k)
        c.push_back({kHead[k], 'n', k});
    // Filled once and completely before a c_str() is taken from it. Growing the vector later would
    // move the strings and leave the column names pointing at freed memory.
    if (names.empty()) {
        auto family = [](const char* prefix, int count) {
            for (int k = 0; k < count; ++k)
                names.push_back(prefix + std::to_string(k));
        };
        family("s", 13);
        family("cs", 6);
        family("ci", 13);
        family("cw", 5);
        family("cd", 5);
        family("cds", 8);
    }
    // The text's number k takes name k - 19: k = 19 is "s0", k = 32 is "cs0", k = 38 is "ci0". The
    // families give 13 + 6 + 13 + 5 + 5 + 8 = 50 names, so kBarCount can be at most kBarS0 + 50.
    for (int k = kBarS0; k < kBarCount; ++k)
        c.push_back({names[size_t(k - kBarS0)].c_str(), k >= kBarCd0 ? 'd' : 'n', k});
    return c;
}

// InsertSql builds its column list from this order and RowValues its values, so the two stay
// aligned as long as both walk the same table. The tables are function statics, built once on the
// first call even when two threads arrive together. A kind that has no row layout gets the empty
// list.
const std::vector<TSDBColumn>& Columns(TSDBJobKind k) {
    static const std::vector<TSDBColumn> ev = {{"sv", 'i', kEvSv},
                                               {"mode", 'i', kEvMode},
                                               {"modeg", 'i', kEvModeg},
                                               {"ctime", 't', kEvCtime},
                                               {"tyr", 'i', kEvTyr},
                                               {"tmc", 'i', kEvTmc},
                                               {"tdy", 'i', kEvTdy},
                                               {"thr", 'i', kEvThr},
                                               {"tshift", 'i', kEvTshift},
                                               {"id_task", 'i', kEvIdTask},
                                               {"id_op", 'i', kEvIdOp},
                                               {"id_u", 'i', kEvIdU},
                                               {"id_cmt", 'i', kEvIdCmt},
                                               {"old_st", 'i', kEvOldSt},
                                               {"new_st", 'i', kEvNewSt},
                                               {"par1", 'i', kEvPar1},
                                               {"par2", 'i', kEvPar2},
                                               {"p", 'i', kEvP},
                                               {"v1", 'f', kEvV1},
                                               {"v2", 'f', kEvV2},
                                               {"m_t", 'i', kEvMT},
                                               {"m_d", 'i', kEvMD},
                                               {"m_w", 'i', kEvMW},
                                               {"m_j", 'i', kEvMJ},
                                               {"m_oee", 'i', kEvMOee},
                                               {"m_p", 'f', kEvMP},
                                               {"m_br", 'i', kEvMBr},
                                               {"m_sc", 'i', kEvMSc},
                                               {"mark_uid", 'i', kEvMarkUid},
                                               {"mark_cmt", 'i', kEvMarkCmt},
                                               {"mark", 'i', kEvMark},
                                               {"mark_t", 't', kEvMarkT}};
    static const std::vector<TSDBColumn> cmt = {{"SV", 'i', kCmtSv}, {"NOTE", 'x', 0}};
    static const std::vector<TSDBColumn> onoff = {
        {"CTIME", 't', kOnCtime}, {"SV", 'i', kOnSv}, {"SVA", 'i', kOnSva}, {"CMD", 'i', kOnCmd}};
    static const std::vector<TSDBColumn> msg = {
        {"IDU", 'i', kMsgIdu}, {"ATIME", 't', kMsgAtime}, {"LTIME", 't', kMsgLtime},
        {"NOTE", 'x', 0},      {"SV", 'i', kMsgSv},       {"W", 'i', kMsgW}};
    static const std::vector<TSDBColumn> sys = {
        {"CTIME", 't', kSysCtime}, {"EV", 'i', kSysEv}, {"PAR", 'i', kSysPar}, {"SLOG", 'x', 0}};
    static const std::vector<TSDBColumn> tex = {{"ID_TEX", 'i', kTexIdTex},
                                                {"MODE", 'i', kTexMode},
                                                {"SV", 'i', kTexSv},
                                                {"CTIME", 't', kTexCtime},
                                                {"tyr", 'i', kTexTyr},
                                                {"tmc", 'i', kTexTmc},
                                                {"tdy", 'i', kTexTdy},
                                                {"thr", 'i', kTexThr},
                                                {"tshift", 'i', kTexTshift},
                                                {"id_u", 'i', kTexIdU},
                                                {"ID_OP", 'i', kTexIdOp},
                                                {"ID_TASK", 'i', kTexIdTask},
                                                {"ID_PRODUCT", 'i', kTexIdProduct},
                                                {"SVS", 'i', kTexSvs},
                                                {"SVSR", 'i', kTexSvsr},
                                                {"CSTART_TASK", 't', kTexCstart},
                                                {"CSTART_TASK_S", 'i', kTexCstartS},
                                                {"NOTE", 'x', 0}};
    static const std::vector<TSDBColumn> bar = BarColumns();
    static const std::vector<TSDBColumn> td = {
        {"ID_T", 'i', kTdIdT},        {"SV", 'i', kTdSv},        {"TIMEB", 't', kTdTimeb},
        {"TIMEE", 't', kTdTimee},     {"CX", 'i', kTdCx},        {"TX", 'i', kTdTx},
        {"CHANGED", 'i', kTdChanged}, {"K_BASE", 'f', kTdKBase}, {"K_CRR", 'f', kTdKCrr}};
    static const std::vector<TSDBColumn> kd = {
        {"SV", 'i', kKdSv},         {"CTIME", 't', kKdCtime},    {"TYR", 'i', kKdTyr},
        {"TMC", 'i', kKdTmc},       {"TDY", 'i', kKdTdy},        {"THR", 'i', kKdThr},
        {"TSHIFT", 'i', kKdTshift}, {"ID_TASK", 'i', kKdIdTask}, {"ID_UOP", 'i', kKdIdUop},
        {"ID_KD", 'i', kKdIdKd},    {"DC", 'i', kKdDc}};
    static const std::vector<TSDBColumn> ic = [] {
        std::vector<TSDBColumn> c = {{"SV", 'i', kIcSv},         {"MODE", 'i', kIcMode},
                                     {"CSTART", 't', kIcCstart}, {"CSTOP", 't', kIcCstop},
                                     {"SHIFT", 'i', kIcShift},   {"TC", 'i', kIcTc},
                                     {"TBC", 'i', kIcTbc}};
        static const char* const kS[] = {"S0", "S1", "S2", "S3", "S4", "S5",
                                         "S6", "S7", "S8", "S9", "S10"};
        // Needs eleven consecutive slots starting at kIcS0: S0 reads kIcS0 and S10 reads kIcS0 +
        // 10.
        for (int s = 0; s < 11; ++s)
            c.push_back({kS[s], 'i', kIcS0 + s});
        c.push_back({"CS", 'i', kIcCs});
        c.push_back({"OCC", 'i', kIcOcc});
        c.push_back({"ID_O", 'i', kIcIdO});
        return c;
    }();
    static const std::vector<TSDBColumn> none;
    switch (k) {
    case TSDBJobKind::Bar:
        return bar;
    case TSDBJobKind::ToolsData:
        return td;
    case TSDBJobKind::SvKd:
        return kd;
    case TSDBJobKind::SvIc:
        return ic;
    case TSDBJobKind::Event:
        return ev;
    case TSDBJobKind::Comment:
        return cmt;
    case TSDBJobKind::OnOff:
        return onoff;
    case TSDBJobKind::Message:
        return msg;
    case TSDBJobKind::SysLog:
        return sys;
    case TSDBJobKind::ToolexHist:
        return tex;
    default:
        break;
    }
    return none;
}

// Null marks a kind that is not a plain insert, such as CrrState or CommentComment. Connect uses
// that to skip preparing an insert and a lookup for it, so a new table kind needs an entry both
// here and in Columns.
const char* TableOf(TSDBJobKind k) {
    switch (k) {
    case TSDBJobKind::Event:
        return "sv_ev";
    case TSDBJobKind::Comment:
        return "SV_COMMENTS";
    case TSDBJobKind::OnOff:
        return "SV_ONOFF";
    case TSDBJobKind::Message:
        return "MESSAGES";
    case TSDBJobKind::SysLog:
        return "SYS_STATION";
    case TSDBJobKind::ToolexHist:
        return "TOOLEX_HIST";
    case TSDBJobKind::Bar:
        return "sv_bdata";
    case TSDBJobKind::ToolsData:
        return "TOOLS_DATA";
    case TSDBJobKind::SvKd:
        return "SV_KD";
    case TSDBJobKind::SvIc:
        return "SV_IC";
    default:
        break;
    }
    return nullptr;
}

} // namespace

// Seventeen significant digits are enough for a double to read back as the same value through
// TextNumbers. No values give an empty text, which reads back as an empty list.
QString TSDBWriter::NumbersText(const std::vector<double>& values) {
    QString s;
    for (size_t k = 0; k < values.size(); ++k) {
        if (k)
            s += QLatin1Char(' ');
        s += QString::number(values[k], 'g', 17);
    }
    return s;
}

std::vector<double> TSDBWriter::TextNumbers(const QString& text) {
    std::vector<double> out;
    for (const QStringView part : QStringView(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        // A part that is not a finite number becomes 0.0 instead of being dropped, because a
        // number's position decides its column: "1 x 3" gives 1, 0, 3, and the 3 stays number 2.
        const double v = part.toDouble(&ok);
        out.push_back(ok && std::isfinite(v) ? v : 0.0);
    }
    return out;
}

// Builds the values for the statement of InsertSql: the key first, for JOB_KEY, then one value for
// each entry of Columns in the same order.
TSDBRow TSDBWriter::RowValues(const TSDBJob& j) {
    TSDBRow row;
    row.push_back(TSDBValue::Int(j.data.key));
    std::vector<double> nums;
    const std::vector<TSDBColumn>& cols = Columns(TSDBJobKind(j.data.kind));
    // The text is parsed only for layouts that have an 'n' column. A layout with 'd' columns alone
    // would skip the parsing and read zeros, so such a layout needs this test widened.
    if (std::any_of(cols.begin(), cols.end(), [](const TSDBColumn& c) { return c.src == 'n'; }))
        nums = TextNumbers(j.text);
    // A text with fewer numbers than the layout has columns fills the rest with 0 rather than
    // reading past the end.
    auto num = [&nums](int k) { return k >= 0 && size_t(k) < nums.size() ? nums[size_t(k)] : 0.0; };
    for (const TSDBColumn& c : cols) {
        switch (c.src) {
        case 'n':
            row.push_back(TSDBValue::Int(int64_t(num(c.slot))));
            break;
        case 'd':
            row.push_back(TSDBValue::Float(num(c.slot)));
            break;
        case 'i':
            row.push_back(TSDBValue::Int(j.data.i[c.slot]));
            break;
        case 'f':
            row.push_back(TSDBValue::Float(j.data.f[c.slot]));
            break;
        case 't':
            row.push_back(TSDBValue::Time(j.data.t[c.slot]));
            break;
        default:
            row.push_back(TSDBValue::Text(j.text));
            break;
        }
    }
    return row;
}

// For the Comment kind this gives "INSERT INTO SV_COMMENTS (JOB_KEY,SV,NOTE) VALUES (?,?,?)
// RETURNING ID". The returned ID is what Insert stores in the job, and JOB_KEY is what a replayed
// job is looked up by.
QString TSDBWriter::InsertSql(TSDBJobKind kind) {
    QString cols = QStringLiteral("JOB_KEY"), marks = QStringLiteral("?");
    for (const TSDBColumn& c : Columns(kind)) {
        cols += QLatin1Char(',') + QLatin1String(c.name);
        marks += QStringLiteral(",?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING ID")
        .arg(QLatin1String(TableOf(kind) ? TableOf(kind) : "sv_ev"), cols, marks);
}

namespace {

// Wall clock in milliseconds. Shifted left by 20 bits it is the floor for new keys, which leaves
// 1,048,576 keys for each millisecond before the counter runs ahead of the clock.
int64_t WallMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// ---------------------------------------------------------------------------------------------

bool TSDBTicket::Done() const {
    // A ticket that never came from Submit has no state and reads as not done, not stored and with
    // id 0.
    if (!s)
        return false;
    std::lock_guard<std::mutex> g(s->m);
    return s->done;
}

// False both while the job waits and after the database refused it; only together with Done does
// false mean refused.
bool TSDBTicket::Stored() const {
    if (!s)
        return false;
    std::lock_guard<std::mutex> g(s->m);
    return s->stored;
}

// The id becomes valid when Finish completes the ticket. It is 0 before that and for a refused
// job.
int32_t TSDBTicket::Id() const {
    if (!s)
        return 0;
    std::lock_guard<std::mutex> g(s->m);
    return s->id;
}

// True means the job was finished, not that it was stored: a refused job ends the wait too, so ask
// Stored afterwards. False means the time ran out or the ticket is empty.
bool TSDBTicket::Wait(int ms) const {
    if (!s)
        return false;
    std::unique_lock<std::mutex> g(s->m);
    return s->cv.wait_for(g, std::chrono::milliseconds(ms), [this] { return s->done; });
}

// ---------------------------------------------------------------------------------------------

TSDBWriter::TSDBWriter() : nextKey_(WallMs() << 20) {}

// Does not wait for the backlog. Jobs already in the journal are replayed by the next Start.
TSDBWriter::~TSDBWriter() {
    Stop(0);
}

QString TSDBWriter::JournalFile() const {
    std::lock_guard<std::mutex> g(m_);
    return journalFile_;
}

QString TSDBWriter::RejectFile() const {
    std::lock_guard<std::mutex> g(m_);
    return rejectFile_;
}

// Ignored while running, because Start hands sync_ to the journal only once, before opening it.
void TSDBWriter::SetJournalSync(std::function<bool(int fd)> sync) {
    if (!Running())
        sync_ = std::move(sync);
}

// OnLog is called on whichever thread has the message: the caller of Start, the writer thread or
// the journal thread. The handler has to cope with all three.
void TSDBWriter::Log(const QString& text, int type) {
    if (OnLog)
        OnLog(text, type);
}

// A second call while running returns true and ignores the new settings. If the journal cannot be
// opened no thread is started, and jobs already submitted stay in queue_ for a later attempt.
bool TSDBWriter::Start(const TSDBWriterSettings& settings, QString* error) {
    if (Running())
        return true;
    set_ = settings;
    QString note;
    journal_.SetSync(sync_);
    if (!journal_.Open(set_.folder, error, &note))
        return false;
    if (!note.isEmpty())
        Log(note, 0);
    // Keys grow across restarts: above anything in the journal and above the clock's value.
    int64_t next = std::max(journal_.LastKey() + 1, WallMs() << 20);
    // Raises nextKey_ but never lowers it, since other threads may be taking keys at this moment.
    // A failed exchange reloads cur; when that value has already reached next the loop ends,
    // otherwise it tries again.
    for (int64_t cur = nextKey_.load(); cur < next && !nextKey_.compare_exchange_weak(cur, next);)
        next = std::max(next, cur);
    // pending_ can be filled without the lock because neither thread exists yet. Marking the jobs
    // replayed makes Insert look for a row written before the restart. The caller's after function
    // is not in the journal, so a replayed job reaches only OnFollowUp, and only if its follow-up
    // was not marked already.
    std::vector<TSDBJob> replay = journal_.TakePending();
    for (auto& j : replay) {
        WJob w;
        w.job = std::move(j);
        w.replayed = true;
        w.followedUp = journal_.FollowedUp(w.job.data.key);
        w.ticket = std::make_shared<TSDBTicket::State>();
        pending_.push_back(std::move(w));
    }
    {
        std::lock_guard<std::mutex> g(m_);
        stop_ = jstop_ = false;
        reading_ = true;
        // Added, not assigned: jobs submitted before the start are already counted in backlog_.
        backlog_ += int(pending_.size());
        doneKey_ = journal_.DoneKey();
        journalFile_ = journal_.FileName();
        rejectFile_ = journal_.RejectFileName();
    }
    if (!pending_.empty())
        Log(QStringLiteral("Zaległe wpisy do bazy danych: %1").arg(pending_.size()), 4);
    // Jobs handed over before the start are the journal thread's first flush.
    jthread_ = std::thread([this] { JournalRun(); });
    thread_ = std::thread([this] { Run(); });
    return true;
}

// Ends the writer thread first and the journal thread second, because the writer's last done mark
// and follow-up marks still have to reach the journal. It joins both threads, so it must not be
// called from a callback that runs on one of them. A second call finds nothing to join and
// returns.
void TSDBWriter::Stop(int waitMs) {
    if (!thread_.joinable())
        return;
    if (waitMs > 0)
        WaitIdle(waitMs);
    {
        std::lock_guard<std::mutex> g(m_);
        stop_ = true;
        // From here on Read fails at once, so no select can enter reads_ after FailReads has
        // emptied it.
        reading_ = false;
    }
    cv_.notify_all();
    thread_.join();
    FailReads();
    // The writer's last done mark and every job handed over go into the journal now.
    {
        std::lock_guard<std::mutex> g(m_);
        jstop_ = true;
    }
    jcv_.notify_all();
    jthread_.join();
    conn_.Close();
    connected_ = false;
    journal_.Close();
    // The jobs not written wait in the journal for the next start.
    std::lock_guard<std::mutex> g(m_);
    queue_.clear();
    ready_.clear();
    followUps_.clear();
    pending_.clear();
    backlog_ = 0;
    ForgetJournalledCrr();
}

// The journalled parts of the current-state rows are in the database or in the journal: a
// later start must not rewrite them from memory over what its journal replays.
void TSDBWriter::ForgetJournalledCrr() {
    // The caller holds m_. Only the marks of the journalled parts are cleared; the values in crr_
    // stay readable through Crr, and the other parts stay dirty for the next start.
    for (size_t n = 0; n < dirty_.size(); ++n) {
        dirty_[n] &= uint16_t(~kCrrJournalled);
        known_[n] &= uint16_t(~kCrrJournalled);
    }
}

bool TSDBWriter::WaitJournalled(int ms) const {
    if (!Running())
        return false;
    std::unique_lock<std::mutex> g(m_);
    // The target is fixed at the call, so jobs handed over later do not prolong the wait. With 10
    // handed over and 7 journalled it returns once journalled_ reaches 10, even if handed_ is 15
    // by then. A stop ends the wait early and gives false unless the target was reached.
    const uint64_t target = handed_;
    return idleCv_.wait_for(g, std::chrono::milliseconds(ms), [&] {
        return journalled_ >= target || stop_;
    }) && journalled_ >= target;
}

// Read after a Submit, this number covers that job: it is in the journal once Journalled() has
// reached the same value. Neither count goes back when the writer stops.
uint64_t TSDBWriter::Handed() const {
    std::lock_guard<std::mutex> g(m_);
    return handed_;
}

uint64_t TSDBWriter::Journalled() const {
    std::lock_guard<std::mutex> g(m_);
    return journalled_;
}

// Listeners run on the journal thread, after new jobs are in the journal, with listenM_ held. A
// listener must therefore not add or remove listeners, which would lock the same mutex again, and
// should be quick, since the next flush waits for it.
int TSDBWriter::AddJournalListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> g(listenM_);
    const int id = ++nextListener_;
    listeners_.emplace(id, std::move(listener));
    return id;
}

// Waits for a round of calls in progress, so after the return the listener is not running and will
// not be called again.
void TSDBWriter::RemoveJournalListener(int id) {
    std::lock_guard<std::mutex> g(listenM_);
    listeners_.erase(id);
}

// done is called exactly once, but the thread varies: the writer thread in the normal case, the
// thread calling Stop for selects left over, or the caller itself, before Read returns, when the
// writer is not taking selects.
void TSDBWriter::Read(const QString& sql, const TSDBRow& values,
                      std::function<void(bool, const std::vector<TSDBRow>&)> done) {
    {
        std::lock_guard<std::mutex> g(m_);
        if (reading_) {
            reads_.push_back(WRead{sql, values, std::move(done)});
            cv_.notify_all();
            return;
        }
    }
    done(false, {});
}

void TSDBWriter::FailReads() {
    std::vector<WRead> reads;
    {
        std::lock_guard<std::mutex> g(m_);
        // The list is swapped out and the callbacks run without the lock, so a callback may call
        // back into the writer, for instance to Read again, without a deadlock.
        reads.swap(reads_);
    }
    for (WRead& r : reads)
        r.done(false, {});
}

// Each select in a transaction of its own, ended before the next turn.
void TSDBWriter::RunReads() {
    std::vector<WRead> reads;
    {
        std::lock_guard<std::mutex> g(m_);
        reads.swap(reads_);
    }
    for (WRead& r : reads) {
        std::vector<TSDBRow> rows;
        TSDBError err;
        // Once a select has lost the connection, Lost clears connected_ and the remaining selects
        // fail here without touching conn_.
        bool ok = connected_ && conn_.Start(err);
        if (ok) {
            const int stmt = conn_.PrepareOnce(r.sql, err);
            ok = stmt >= 0 && conn_.Select(stmt, r.values, rows, err);
            if (ok)
                ok = conn_.Commit(err);
            else
                conn_.Rollback();
        }
        if (!ok && err.fault == TSDBFault::Lost)
            Lost(err);
        // rows may hold data even when ok is false, for example when the select worked and the
        // commit did not, so the callback must look at ok first.
        r.done(ok, rows);
    }
}

// Atomic, so it may be called from any thread without m_. A caller can take a comment's key in
// advance and put it in the cmt_job of the event that refers to it.
int64_t TSDBWriter::NewKey() {
    return nextKey_.fetch_add(1);
}

// The after function runs on the writer thread once the job's turn is committed, with the job, the
// row id and whether it was stored. It is called for refused jobs too.
TSDBTicket TSDBWriter::Submit(TSDBJob job,
                              std::function<void(const TSDBJob&, int32_t, bool)> after) {
    TSDBTicket t;
    t.s = std::make_shared<TSDBTicket::State>();
    std::vector<WJob> one(1);
    one[0].job = std::move(job);
    one[0].ticket = t.s;
    one[0].after = std::move(after);
    enqueue(one);
    // enqueue writes the key into this element before moving it to the queue, and moving a plain
    // number leaves its value in place, so it can still be read here.
    t.key = one[0].job.data.key;
    return t;
}

// The whole batch enters queue_ under one lock and the journal thread empties the queue under the
// same lock, so the batch goes into the journal in a single commit with no other job in between.
// There are no tickets and no after functions.
void TSDBWriter::SubmitBatch(std::vector<TSDBJob> jobs) {
    if (jobs.empty())
        return;
    std::vector<WJob> ws(jobs.size());
    for (size_t k = 0; k < jobs.size(); ++k)
        ws[k].job = std::move(jobs[k]);
    enqueue(ws);
}

void TSDBWriter::enqueue(std::vector<WJob>& jobs) {
    std::lock_guard<std::mutex> g(m_);
    // Keys are given in queue order, which is the journal's, so "done up to this key" never
    // covers a job queued later with a smaller key.
    for (WJob& w : jobs) {
        // A key set by the caller is kept. To hold the order described above, a key taken early
        // with NewKey has to be queued before jobs with larger keys.
        if (w.job.data.key == 0)
            w.job.data.key = NewKey();
        queue_.push_back(std::move(w));
    }
    backlog_ += int(jobs.size());
    // Counted under the same lock as the push, so the journal thread's copy of handed_ matches
    // exactly the jobs it took from the queue.
    handed_ += jobs.size();
    WakeJournal();
}

void TSDBWriter::WakeJournal() {
    // A journal thread at work looks at the queue again before it sleeps.
    if (jsleeps_) {
        jsleeps_ = false;
        jcv_.notify_one();
    }
}

// Remembers that the job's follow-up has been carried out. Once the mark is in the journal, a
// replay of the job does not call OnFollowUp a second time.
void TSDBWriter::FollowedUp(int64_t key) {
    std::lock_guard<std::mutex> g(m_);
    followUps_.push_back(key);
    WakeJournal();
}

// Keeps a change twice: merged into the row in memory, which a turn writes with its newest values,
// and as a CrrState job, which the journal carries over a restart. Only the fields named by parts
// are taken from v.
void TSDBWriter::SetCrr(int nrsv, uint16_t parts, const TSDBCrrRow& v,
                        std::function<void(const TSDBJob&, int32_t, bool)> after) {
    // An ignored call submits nothing, so its after function is never called.
    if (nrsv < 1 || nrsv > kMaxSlot || parts == 0)
        return;
    {
        std::lock_guard<std::mutex> g(m_);
        TSDBCrrRow& r = crr_[size_t(nrsv)];
        for (int p = 0; p < 4; ++p) {
            if (parts & (kCrrPerson0 << p)) {
                r.uid[size_t(p)] = v.uid[size_t(p)];
                r.uchange[size_t(p)] = v.uchange[size_t(p)];
            }
        }
        if (parts & kCrrStatus) {
            r.status = v.status;
            r.statusr = v.statusr;
            r.statusr_id = v.statusr_id;
            r.status_change = v.status_change;
        }
        if (parts & kCrrAndon) {
            r.andon_state = v.andon_state;
            r.andon_time = v.andon_time;
        }
        if (parts & kCrrEic)
            r.e_ic = v.e_ic;
        if (parts & kCrrEmail)
            r.e_mail = v.e_mail;
        if (parts & kCrrTask)
            r.task = v.task;
        if (parts & kCrrTaskTarget)
            r.task.target = v.task.target;
        if (parts & kCrrTaskOcc)
            r.task.occ = v.task.occ;
        if (parts & kCrrTaskKr)
            r.task.kr = v.task.kr;
        if (parts & kCrrTaskGram)
            r.task.gram = v.task.gram;
        // dirty_ is what still has to be written; known_ is everything set so far and is not
        // cleared by writing, so that Connect can write it all again after a lost connection.
        dirty_[size_t(nrsv)] |= parts;
        known_[size_t(nrsv)] |= parts;
        anyDirty_ = true;
    }
    // Sent after m_ is released, as is the Submit below, which locks m_ itself and would deadlock
    // inside the block above.
    cv_.notify_all();
    // Until its turn the change is only in memory: the journal keeps it over a crash.
    Submit(CrrJob(nrsv, parts, v), std::move(after));
}

// Returns the row as last set, whether or not the database has it yet. A number outside 0 to
// kMaxSlot gives an empty row.
TSDBCrrRow TSDBWriter::Crr(int nrsv) const {
    std::lock_guard<std::mutex> g(m_);
    if (nrsv < 0 || nrsv > kMaxSlot)
        return TSDBCrrRow();
    return crr_[size_t(nrsv)];
}

// Counts jobs from Submit until Finish, wherever they wait, including replayed ones. Dirty
// current-state rows and selects are not in it.
int TSDBWriter::Backlog() const {
    std::lock_guard<std::mutex> g(m_);
    return backlog_;
}

// The caller holds m_. busy_ is needed besides the two other tests because a turn in progress may
// already have cleared anyDirty_ without having committed the rows.
bool TSDBWriter::Idle() const {
    return backlog_ == 0 && !anyDirty_ && !busy_;
}

// Without a connection a backlog cannot drain, so this then runs into its time limit and returns
// false.
bool TSDBWriter::WaitIdle(int ms) const {
    std::unique_lock<std::mutex> g(m_);
    return idleCv_.wait_for(g, std::chrono::milliseconds(ms), [this] { return Idle(); });
}

// ---------------------------------------------------------------------------------------------
// The thread

bool TSDBWriter::Connect() {
    // Statement handles belong to the connection that prepared them, so both are dropped together
    // before a new one is opened.
    conn_.Close();
    st_ = Stmts();
    TSDBError err;
    if (!conn_.Open(set_.dbname, set_.user, set_.password, set_.charset, err)) {
        Lost(err);
        return false;
    }
    auto prep = [&](const QString& sql) {
        const int h = conn_.Prepare(sql, err);
        if (h < 0)
            Log(QStringLiteral("Ts_db: ") + err.text + QStringLiteral(" [") + sql + "]", 0);
        return h;
    };
    if (!conn_.Start(err)) {
        Lost(err);
        return false;
    }
    bool ok = true;
    // Kinds without a table are skipped and not counted as failures. For the others both
    // statements are required, because an insert without its lookup could not be replayed.
    for (int k = int(TSDBJobKind::Event); k < kSDBJobKinds; ++k) {
        const auto kind = TSDBJobKind(k);
        if (!TableOf(kind))
            continue;
        st_.ins[k] = prep(InsertSql(kind));
        st_.find[k] = prep(QStringLiteral("SELECT ID FROM %1 WHERE JOB_KEY = ?")
                               .arg(QLatin1String(TableOf(kind))));
        ok = ok && st_.ins[k] >= 0 && st_.find[k] >= 0;
    }
    st_.savepoint = prep(QStringLiteral("SAVEPOINT SDB_JOB"));
    st_.rollbackTo = prep(QStringLiteral("ROLLBACK TO SAVEPOINT SDB_JOB"));
    st_.note = prep(QStringLiteral("select note from SV_COMMENTS where id = ?"));
    st_.toolex = prep(QStringLiteral("select id, name, symbol from toolex where id = ?"));
    st_.ccRead = prep(QStringLiteral("select e.id, e.sv, e.id_cmt, e.mark, C.note from sv_ev E "
                                     "left join sv_comments C on c.id = e.id_cmt where E.id = ?"));
    st_.ccNote = prep(QStringLiteral("update sv_comments set note = ? where id = ?"));
    st_.ccCmt = prep(QStringLiteral("update sv_ev set id_cmt = ? where id = ?"));
    st_.ccMark = prep(QStringLiteral("update sv_ev set mark = ? where id = ?"));
    static const char* const kPerson[4] = {"uop", "uld", "uur", "usetup"};
    // p = 2 gives "UPDATE sv_crr set uur_id = ?, uur_change = ? WHERE id = ?". The order of
    // kPerson has to match uid[p], uchange[p] and the bit kCrrPerson0 << p.
    for (int p = 0; p < 4; ++p)
        st_.person[p] =
            prep(QStringLiteral("UPDATE sv_crr set %1_id = ?, %1_change = ? WHERE id = ?")
                     .arg(QLatin1String(kPerson[p])));
    st_.status = prep(QStringLiteral("UPDATE sv_crr set status = ?, statusr = ?, statusr_id = ?, "
                                     "status_change = ? WHERE id = ?"));
    // The time comes before the state here, and CrrRuns passes its values in that order. Changing
    // a statement's marks means changing its values there as well.
    st_.andon = prep(QStringLiteral("update ANDON_S SET CTIME = ?, STATE = ? WHERE id = ?"));
    st_.eic = prep(QStringLiteral("update sv_cfg set e_ic = ? where id = ?"));
    st_.email = prep(QStringLiteral("update sv_cfg set e_mail = ? where id = ?"));
    st_.task = prep(QStringLiteral(
        "UPDATE sv_crr set TASK_ID=?, TASK_P_ID=?, TASK_ID_OPP=?, TASK_NAME=?, TASK_CHANGE=?, "
        "TASK_P_NAME=?, TASK_TOOL_ID=?, TASK_TOOL_NAME=?, TASK_TOOL_NAME_r=?, TASK_TARGET=?, "
        "TASK_TARGET_START=?, TASK_KR=?, TASK_KR_START=?, TASK_OP=?, TASK_OCC=?, TASK_OCC_START=?, "
        "TASK_OWYD=?, TASK_PAKIET=?, TASK_GRAM=?, TASK_GRAM_START=?, TASK_OPT_P=?, TASK_OPT_U=?, "
        "TASK_OPT_KR=?, TASK_DETAIL_NR=?, TASK_CODE_NR=?, task_ki_use=?, task_texp_list=?, "
        "task_market_list=?, TASK_RESUME_NO=?, TASK_RESUME_DT=? WHERE id = ?"));
    st_.taskTarget = prep(QStringLiteral("UPDATE sv_crr set task_target = ? where id = ?"));
    st_.taskOcc = prep(QStringLiteral("UPDATE sv_crr set task_occ = ? where id = ?"));
    st_.taskKr = prep(QStringLiteral("UPDATE sv_crr set task_kr = ? where id = ?"));
    st_.taskGram = prep(QStringLiteral("UPDATE sv_crr set task_gram = ? where id = ?"));
    for (int h : {st_.note, st_.savepoint, st_.rollbackTo, st_.toolex, st_.ccRead, st_.ccNote,
                  st_.ccCmt, st_.ccMark, st_.status, st_.andon, st_.eic, st_.email, st_.person[0],
                  st_.person[1], st_.person[2], st_.person[3], st_.task, st_.taskTarget,
                  st_.taskOcc, st_.taskKr, st_.taskGram})
        ok = ok && h >= 0;
    // All or nothing: one statement that cannot be prepared gives up the whole connection, and Run
    // tries again after retryMs. A half-prepared set would fail later in the middle of a turn.
    if (!ok || !conn_.Commit(err)) {
        if (err.fault == TSDBFault::Lost)
            Lost(err);
        conn_.Close();
        return false;
    }
    connected_ = true;
    const bool wasLost = lostCount_.load() > 0;
    if (wasLost)
        Log(QStringLiteral("Przywrócenie połączenia z bazą danych"), 4);
    // The count starts again after every successful connection, and so does the limit: a
    // station that lost the link four times keeps reporting the fifth.
    lostCount_ = 0;
    goError_ = false;
    {
        // Whatever the station set may have missed the database while it was away.
        std::lock_guard<std::mutex> g(m_);
        // On the first connection nothing has been written yet, so the marks are still set by
        // themselves. Later ones add all known parts, and the next turn writes those rows again
        // from memory.
        if (everConnected_) {
            for (int n = 1; n <= kMaxSlot; ++n) {
                dirty_[size_t(n)] |= known_[size_t(n)];
                if (known_[size_t(n)] != 0)
                    anyDirty_ = true;
            }
        }
    }
    everConnected_ = true;
    // OnConnection(true) is sent only after a reported loss. A first connection that succeeds at
    // once gives no call, so a listener has to start from the connected state.
    if (wasLost && OnConnection)
        OnConnection(true);
    return true;
}

// Closes the connection and reports the loss. Run keeps trying to connect whatever is decided
// here; the counter only limits the reports.
void TSDBWriter::Lost(const TSDBError& err) {
    const bool wasConnected = connected_.exchange(false);
    conn_.Close();
    if (goError_)
        return;
    const int32_t n = lostCount_.load();
    if (n == 0)
        Log(QStringLiteral("Utrata połaczenia z bazą danych ") + set_.name + QStringLiteral(" ") +
                OpName(),
            0);
    if (!err.text.isEmpty())
        Log(QStringLiteral("Ts_db: ") + err.text, 0);
    lostCount_ = n + 1;
    // With lostCount_ at 0, 1 and 2 the loss is only logged; at 3 the sum is 4, the limit message
    // follows and goError_ silences further calls until Connect succeeds.
    if (n + 1 > 3) {
        goError_ = true;
        Log(QStringLiteral("przekroczona ilość prób nawiązania połączenia z bazą SQL!"), 0);
    }
    // Told once per outage: when a working connection breaks, or when the first attempt of all
    // fails. Failed retries after that do not repeat it.
    if ((wasConnected || n == 0) && OnConnection)
        OnConnection(false);
}

// Uses conn_ without a lock and runs a transaction of its own, so it belongs on the writer thread
// outside a turn's transaction, as in the callbacks made after the commit. True with note
// unchanged means there is no such comment.
bool TSDBWriter::ReadNote(int32_t id, QString& note) {
    TSDBError err;
    if (!connected_ || st_.note < 0 || !conn_.Start(err))
        return false;
    TSDBRow out;
    const bool ok = conn_.Exec(st_.note, {TSDBValue::Int(id)}, &out, err);
    conn_.Commit(err);
    if (ok && !out.empty())
        note = out[0].AsText();
    return ok;
}

// The operation the lost-connection line quotes: the one of the oldest waiting job.
QString TSDBWriter::OpName() const {
    // Indexed by the number of the job kind, so the names follow the order of TSDBJobKind. An
    // empty backlog or a number outside the list falls back to the first name.
    static const char* const kOps[] = {"Crr_Status_update", "EvSaveRec",         "AddComment",
                                       "EVOnOff",           "AddMessage",        "AddSysLog",
                                       "AddToolexHist",     "AddCommentComment", "AddSVData",
                                       "AddSVDataTool",     "AddBrakiKB",        "IC.ToSQL"};
    int k = pending_.empty() ? 0 : pending_.front().job.data.kind;
    if (k < 0 || k >= int(std::size(kOps)))
        k = 0;
    return QStringLiteral("Ts_db.") + QLatin1String(kOps[k]);
}

void TSDBWriter::Run() {
    using namespace std::chrono;
    // Taken from the steady clock, so setting the system time neither delays nor hurries the next
    // attempt.
    lastAttempt_ = steady_clock::now();
    Connect();
    for (;;) {
        bool stopping = false;
        {
            std::unique_lock<std::mutex> g(m_);
            // Without a connection pending jobs and dirty rows do not count as work, otherwise the
            // thread would spin. New jobs and selects still wake it: the first to be moved to
            // pending_, the second to be answered with a failure.
            auto ready = [this] {
                return stop_ || !ready_.empty() || !reads_.empty() ||
                       (connected_ && (anyDirty_ || !pending_.empty()));
            };
            if (connected_)
                cv_.wait(g, ready);
            else
                cv_.wait_for(g, milliseconds(set_.retryMs), ready);
            // After this move the jobs belong to this thread alone, so pending_ is used without
            // the lock from here on.
            for (WJob& w : ready_)
                pending_.push_back(std::move(w));
            ready_.clear();
            busy_ = true;
            stopping = stop_;
        }
        if (stopping)
            break;
        if (!connected_) {
            // New jobs wake the thread; a new attempt waits for its turn.
            const auto now = steady_clock::now();
            // A burst of new jobs can wake the thread many times within retryMs; only the first
            // wake after the interval makes an attempt.
            if (now - lastAttempt_ >= milliseconds(set_.retryMs)) {
                lastAttempt_ = now;
                Connect();
            }
        }
        if (connected_) {
            while (!pending_.empty() || anyDirty_) {
                if (!WriteTurn())
                    break;
                std::lock_guard<std::mutex> g(m_);
                // Leaves the loop between two turns so that new jobs are picked up and selects are
                // answered even while a long backlog is being written.
                if (!ready_.empty() || !reads_.empty() || stop_)
                    break;
            }
        }
        // Without a connection a select fails at once: its caller keeps what it has.
        RunReads();
        {
            std::lock_guard<std::mutex> g(m_);
            busy_ = false;
        }
        idleCv_.notify_all();
    }
    // Stop leaves the loop with busy_ set. Clearing it and notifying lets the waiters on idleCv_
    // see the stop instead of sitting out their time.
    std::lock_guard<std::mutex> g(m_);
    busy_ = false;
    idleCv_.notify_all();
}

// The journal thread: whatever was handed over since its last flush goes into the journal in
// one write and one flush, with the follow-up marks and the done mark the writer left, and on
// to the writer thread. While the journal cannot take them the jobs wait in memory, in order,
// and are tried again every retryMs.
void TSDBWriter::JournalRun() {
    std::vector<WJob> held;       // handed over, not yet in the journal
    std::vector<int64_t> follows; // follow-up marks not yet in the journal
    bool failing = false;
    for (;;) {
        int64_t done = 0;
        uint64_t taken = 0;
        bool stopping = false;
        {
            std::unique_lock<std::mutex> g(m_);
            // The last test catches a done mark raised by the writer when no new job has come in,
            // so the journal learns of it without waiting for the next job.
            auto work = [&] {
                return jstop_ || !queue_.empty() || !followUps_.empty() ||
                       doneKey_ > journal_.DoneKey();
            };
            jsleeps_ = true;
            // Only a stop cuts this pause short; new jobs do not. They collect in queue_ and go
            // with the next attempt, so a full disk is not tried again for each job.
            if (failing) // the next attempt waits for its turn
                jcv_.wait_for(g, std::chrono::milliseconds(std::max(1, set_.retryMs)),
                              [this] { return jstop_; });
            else
                jcv_.wait(g, work);
            jsleeps_ = false;
            for (WJob& w : queue_)
                held.push_back(std::move(w));
            queue_.clear();
            follows.insert(follows.end(), followUps_.begin(), followUps_.end());
            followUps_.clear();
            // Read under the same lock that emptied the queue, so after a good commit journalled_
            // can be set to it: everything up to this count was held here or journalled earlier.
            taken = handed_;
            done = doneKey_;
            stopping = jstop_;
        }
        // The pointers refer into held, which must not change until Commit has returned.
        std::vector<const TSDBJob*> ptrs;
        ptrs.reserve(held.size());
        for (const WJob& w : held)
            ptrs.push_back(&w.job);
        QString error;
        if (journal_.Commit(ptrs, follows, done, &error)) {
            if (failing)
                Log(QStringLiteral("Ts_db: dziennik zapisu działa ponownie"), 4);
            failing = false;
            follows.clear();
            if (!held.empty()) {
                {
                    // Jobs are given to the writer only after the journal has them. This order is
                    // what lets a crash at any later point be repaired by a replay.
                    std::lock_guard<std::mutex> g(m_);
                    journalled_ = taken;
                    for (WJob& w : held)
                        ready_.push_back(std::move(w));
                }
                // Cleared only after success. After a failed commit held and follows keep their
                // contents, and newer jobs are added behind them, so the order is kept.
                held.clear();
                cv_.notify_all();
                idleCv_.notify_all();
                std::lock_guard<std::mutex> g(listenM_);
                for (const auto& [id, listener] : listeners_)
                    listener();
            }
            // Everything appended is done with: the file may be emptied.
            journal_.Compact(set_.compactBytes);
        } else if (!failing) {
            failing = true;
            Log(QStringLiteral("Ts_db: ") + error, 0);
        }
        // A stop still gets one full attempt, since the test comes after the commit. Jobs that
        // could not be journalled even then are lost with this thread, which is why their number
        // is logged.
        if (stopping) {
            if (!held.empty())
                Log(QStringLiteral("Ts_db: wpisy poza dziennikiem przy zatrzymaniu: %1")
                        .arg(held.size()),
                    0);
            break;
        }
    }
}

// One transaction: the waiting jobs in order, then the dirty current-state rows. False when
// the turn could not be committed (the jobs stay pending). A turn first runs without a
// savepoint per job, which costs a statement each; when a job fails, that try is undone whole
// and the turn runs again with them, so a refused row does not undo the others.
bool TSDBWriter::WriteTurn() {
    bool retry = false;
    if (tryTurn(false, retry))
        return true;
    // retry is set only when a job failed on a live connection. After a lost connection or a
    // failed commit a second try would not help, so the turn ends with false.
    return retry && tryTurn(true, retry);
}

bool TSDBWriter::tryTurn(bool savepoints, bool& retry) {
    retry = false;
    TSDBError err;
    cmtThisTurn_.clear();
    if (!conn_.Start(err)) {
        Lost(err);
        return false;
    }
    // With 250 jobs pending and maxBatch 100 this turn takes 100 and leaves the rest to later
    // turns. A setting of 0 or less counts as 1.
    const size_t n = std::min(pending_.size(), size_t(std::max(1, set_.maxBatch)));
    size_t done = 0;
    bool busy = false;
    for (; done < n; ++done) {
        WJob& w = pending_[done];
        // The result of an earlier try is cleared, because the same job may now run again with a
        // different outcome.
        w.refused = false;
        w.reason.clear();
        TSDBError e;
        if (savepoints && !conn_.Exec(st_.savepoint, {}, nullptr, e)) {
            err = e;
            break;
        }
        if (RunJob(w, e))
            continue;
        if (e.fault == TSDBFault::Lost) {
            err = e;
            break;
        }
        // Without savepoints there is no way to undo just this job, so the whole transaction goes
        // and nothing has been finished yet. The second try finds out which job is to blame.
        if (!savepoints) {
            conn_.Rollback();
            Undo({});
            retry = true;
            return false;
        }
        TSDBError e2;
        // Removes whatever the failed job had already written, such as a new comment whose event
        // could not be updated, and keeps the jobs before it.
        if (!conn_.Exec(st_.rollbackTo, {}, nullptr, e2)) {
            err = e2;
            break;
        }
        // done is not advanced, so the jobs before this one are committed and this one opens the
        // next turn. It is not marked refused, because the same row may go through once the other
        // transaction has ended.
        if (e.fault == TSDBFault::Busy) {
            busy = true; // this job and the ones after it wait for the next turn
            break;
        }
        // A refused job still counts as done. It leaves the queue and Finish puts it in the reject
        // file; otherwise it would block everything behind it for good.
        w.refused = true;
        w.reason = e.text;
        w.id = 0;
    }
    if (err.fault == TSDBFault::Lost) {
        conn_.Rollback();
        Undo({});
        Lost(err);
        return false;
    }
    std::vector<std::pair<int, uint16_t>> crrWritten;
    // Current-state rows wait until no pending job is left. Written sooner, an older CrrState job
    // still in the queue would put its old values over the newer ones from memory.
    if (!busy && done == pending_.size()) {
        if (!WriteCrr(crrWritten, err)) {
            conn_.Rollback();
            // Marks the rows in crrWritten dirty again, including the one that failed. WriteCrr
            // has already put back those it did not reach.
            Undo(crrWritten);
            if (err.fault == TSDBFault::Lost)
                Lost(err);
            return false;
        }
    }
    if (!conn_.Commit(err)) {
        // Whether the commit reached the database is not known: the jobs are looked up
        // before they are written again.
        for (size_t k = 0; k < done; ++k)
            pending_[k].replayed = true;
        Undo(crrWritten);
        if (err.fault == TSDBFault::Lost)
            Lost(err);
        else
            Log(QStringLiteral("Ts_db: ") + err.text, 0);
        return false;
    }
    int64_t lastKey = 0;
    // Only the jobs counted in done leave the queue, and only now that the commit has succeeded,
    // so no callback or ticket reports a row that could still be rolled back.
    for (size_t k = 0; k < done; ++k) {
        WJob& w = pending_.front();
        lastKey = w.job.data.key;
        Finish(w);
        pending_.pop_front();
    }
    if (lastKey) {
        std::lock_guard<std::mutex> g(m_);
        // Raised after the callbacks of the whole turn. A crash before the journal has the mark
        // replays these jobs, and Insert finds their rows by JOB_KEY instead of adding them again.
        doneKey_ = std::max(doneKey_, lastKey);
        WakeJournal();
    }
    // Bounds the memory of comment ids. An event whose comment is no longer in here gets comment
    // id 0, unless it is replayed, when RunJob asks the database.
    while (cmtIds_.size() > 20000)
        cmtIds_.erase(cmtIds_.begin());
    for (auto& [nr, parts] : crrWritten)
        if (OnCrrWritten)
            OnCrrWritten(nr, parts);
    // The turn still counts as a success although a job is waiting, so Run comes straight back for
    // it; without this pause it would hammer the locked row.
    if (busy) {
        // Give the other program time to end its transaction.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// What a turn that was not committed leaves: its comments' ids are unknown again and its
// current-state rows are dirty again.
void TSDBWriter::Undo(const std::vector<std::pair<int, uint16_t>>& crr) {
    for (int64_t k : cmtThisTurn_)
        cmtIds_.erase(k);
    cmtThisTurn_.clear();
    // With no rows to put back anyDirty_ stays as it is. Setting it for nothing would send the
    // writer into a turn without work.
    if (crr.empty())
        return;
    std::lock_guard<std::mutex> g(m_);
    for (const auto& [nr, parts] : crr)
        dirty_[size_t(nr)] |= parts;
    anyDirty_ = true;
}

// Ends a job after its turn is committed, on the writer thread and without m_, so callbacks may
// submit new jobs: those go to queue_, and the reference into pending_ stays valid.
void TSDBWriter::Finish(WJob& w) {
    if (w.refused) {
        ++rejected_;
        QString error;
        bool rejected = false;
        // The reject file is the writer thread's; the journal only names it.
        rejected = journal_.Reject(w.job, w.reason, plat::Clock().Now(), &error);
        if (!rejected)
            Log(QStringLiteral("Ts_db: ") + error, 0);
        const char* table = TableOf(TSDBJobKind(w.job.data.kind));
        Log(QStringLiteral("Ts_db: wpis odrzucony przez bazę danych (%1, klucz %2): %3")
                .arg(QLatin1String(table ? table : "sv_ev"))
                .arg(w.job.data.key)
                .arg(w.reason),
            0);
    } else {
        ++committed_;
    }
    if (w.after)
        w.after(w.job, w.id, !w.refused);
    // A true result means the follow-up is dealt with, and the key is marked in the journal. On
    // false nothing is marked, so a replay of this job would ask again.
    if (OnFollowUp && !w.followedUp && OnFollowUp(w.job, w.id, !w.refused))
        FollowedUp(w.job.data.key);
    // Comes after the callbacks, so a thread released by Wait can rely on their effects.
    if (w.ticket) {
        {
            std::lock_guard<std::mutex> g(w.ticket->m);
            w.ticket->done = true;
            w.ticket->stored = !w.refused;
            w.ticket->id = w.id;
        }
        w.ticket->cv.notify_all();
    }
    // Last of all, so WaitIdle cannot return while a callback of this job is still running.
    std::lock_guard<std::mutex> g(m_);
    --backlog_;
}

// Inserts one row; a replayed job first looks for the row it may have written already.
bool TSDBWriter::Insert(int stmt, int findStmt, WJob& w, const TSDBRow& values, TSDBError& err) {
    TSDBRow out;
    // The job may have reached the database before a crash, or in a commit whose result was not
    // known. A row with its JOB_KEY settles it: its id is taken over and no second row is
    // inserted. Fresh jobs skip this extra select.
    if (w.replayed) {
        if (!conn_.Exec(findStmt, {TSDBValue::Int(w.job.data.key)}, &out, err))
            return false;
        if (!out.empty()) {
            w.id = int32_t(out[0].AsInt());
            return true;
        }
    }
    if (!conn_.Exec(stmt, values, &out, err))
        return false;
    w.id = out.empty() ? 0 : int32_t(out[0].AsInt());
    return true;
}

bool TSDBWriter::RunJob(WJob& w, TSDBError& err) {
    TSDBJob& j = w.job;
    const auto kind = TSDBJobKind(j.data.kind);
    switch (kind) {
    case TSDBJobKind::Event: {
        // The event carries the key of the comment's job, because the row id did not exist when it
        // was submitted. The comment has to come first in the queue; if it was refused it has no
        // entry in cmtIds_ and the event is stored with comment id 0.
        if (j.data.cmt_job != 0) {
            // The comment this event points to: its id when it was written, else none.
            int32_t cid = 0;
            auto it = cmtIds_.find(j.data.cmt_job);
            if (it != cmtIds_.end()) {
                cid = it->second;
            } else if (w.replayed) {
                // The comment may have been written before a crash or a lost commit.
                TSDBRow out;
                if (!conn_.Exec(st_.find[int(TSDBJobKind::Comment)],
                                {TSDBValue::Int(j.data.cmt_job)}, &out, err))
                    return false;
                cid = out.empty() ? 0 : int32_t(out[0].AsInt());
            }
            j.data.i[kEvIdCmt] = cid;
        }
        return Insert(st_.ins[int(kind)], st_.find[int(kind)], w, RowValues(j), err);
    }
    case TSDBJobKind::Comment: {
        // Works on a copy, so the job keeps its original text. The turn may run twice, and
        // changing the job itself would put the tool's data in front of the text a second time.
        TSDBJob row = j;
        if (j.data.i[kCmtToolId] != 0) {
            std::vector<TSDBRow> rows;
            if (!conn_.Select(st_.toolex, {TSDBValue::Int(j.data.i[kCmtToolId])}, rows, err))
                return false;
            const QString symbol = rows.empty() ? QString() : rows[0][2].AsText();
            const QString name = rows.empty() ? QString() : rows[0][1].AsText();
            // With the mode set, symbol "A1", name "Cutter" and text "worn" this gives "[ ! ] A1",
            // "Cutter" and "C:worn" separated by carriage returns. A tool that is not found leaves
            // symbol and name empty and the comment is still written.
            QString text = j.data.i[kCmtToolMode] != 0 ? QStringLiteral("[ ! ] ") : QString();
            text += symbol + QLatin1Char('\r') + name;
            if (!j.text.isEmpty())
                text += QStringLiteral("\rC:") + j.text;
            row.text = text;
        }
        if (!Insert(st_.ins[int(kind)], st_.find[int(kind)], w, RowValues(row), err))
            return false;
        // Events later in the same transaction already need this id. The key is noted in
        // cmtThisTurn_ as well, so that Undo can drop an id whose row was rolled back.
        cmtIds_[j.data.key] = w.id;
        cmtThisTurn_.push_back(j.data.key);
        return true;
    }
    case TSDBJobKind::OnOff:
    case TSDBJobKind::Message:
    case TSDBJobKind::SysLog:
    case TSDBJobKind::ToolexHist:
    case TSDBJobKind::Bar:
    case TSDBJobKind::ToolsData:
    case TSDBJobKind::SvKd:
    case TSDBJobKind::SvIc:
        return Insert(st_.ins[int(kind)], st_.find[int(kind)], w, RowValues(j), err);
    case TSDBJobKind::CrrState:
        return WriteCrrJob(j, err);
    case TSDBJobKind::CommentComment: {
        std::vector<TSDBRow> rows;
        if (!conn_.Select(st_.ccRead, {TSDBValue::Int(j.data.i[kCcEvId])}, rows, err))
            return false;
        // Refused, not Busy: waiting would not bring the event back, so the job goes to the reject
        // file and the queue moves on.
        if (rows.empty()) {
            err.fault = TSDBFault::Refused;
            err.text = QStringLiteral("no event %1").arg(j.data.i[kCcEvId]);
            return false;
        }
        const TSDBRow& ev = rows[0];
        const int32_t sv = int32_t(ev[1].AsInt());
        const int32_t cmt = int32_t(ev[2].AsInt());
        const int32_t mark = int32_t(ev[3].AsInt());
        if (cmt != 0) {
            const QString old = ev[4].AsText();
            // A replayed job whose note is already there is not appended twice.
            if (!(w.replayed && old.endsWith(QLatin1Char('\r') + j.text))) {
                if (!conn_.Exec(
                        st_.ccNote,
                        {TSDBValue::Text(old + QLatin1Char('\r') + j.text), TSDBValue::Int(cmt)},
                        nullptr, err))
                    return false;
            }
            w.id = cmt;
        } else {
            // The event has no comment yet, so one is created under this job's own key and the
            // event is pointed at it. Because the key is the same, a replay finds this comment
            // again instead of creating another.
            TSDBJob c;
            c.data.key = j.data.key;
            c.data.kind = int32_t(TSDBJobKind::Comment);
            c.data.i[kCmtSv] = sv;
            c.text = j.text;
            WJob cw;
            cw.job = c;
            cw.replayed = w.replayed;
            if (!Insert(st_.ins[int(TSDBJobKind::Comment)], st_.find[int(TSDBJobKind::Comment)], cw,
                        RowValues(c), err))
                return false;
            if (!conn_.Exec(st_.ccCmt, {TSDBValue::Int(cw.id), TSDBValue::Int(j.data.i[kCcEvId])},
                            nullptr, err))
                return false;
            w.id = cw.id;
        }
        // The larger mark wins: an event at 2 stays at 2 when the job asks for 1, and goes to 3
        // when it asks for 3.
        return conn_.Exec(
            st_.ccMark,
            {TSDBValue::Int(std::max(mark, j.data.i[kCcMark])), TSDBValue::Int(j.data.i[kCcEvId])},
            nullptr, err);
    }
    default:
        break;
    }
    // An unknown kind is reported as refused, so it is recorded with its number and cannot hold up
    // the jobs behind it.
    err.fault = TSDBFault::Refused;
    err.text = QStringLiteral("unknown job kind %1").arg(j.data.kind);
    return false;
}

namespace {

// The values of the whole-task update in its column order.
TSDBRow TaskValues(const TSDBCrrTask& t, int nrsv) {
    using V = TSDBValue;
    // The thirty task columns and the final id have to follow the order of the marks in the task
    // statement of Connect; the values are bound by position, so a swap would go unnoticed between
    // columns of the same type.
    auto f = [](float x) { return V::Float(double(x)); };
    return {V::Int(t.id),
            V::Int(t.product_id),
            V::Int(t.id_opp),
            V::Text(t.name),
            V::Time(t.change),
            V::Text(t.product_name),
            V::Int(t.tool_id),
            V::Text(t.tool_name),
            V::Text(t.tool_name_r),
            V::Int(t.target),
            V::Int(t.target_start),
            f(t.kr),
            f(t.kr_start),
            V::Int(t.op),
            f(t.occ),
            f(t.occ_start),
            V::Int(t.owyd),
            f(t.pakiet),
            f(t.gram),
            f(t.gram_start),
            V::Int(t.opt_p),
            V::Int(t.opt_u),
            V::Int(t.opt_kr),
            V::Text(t.detail_nr),
            V::Text(t.code_nr),
            V::Int(t.ki_use),
            V::Int(t.texp_list),
            V::Int(t.market_list),
            V::Int(t.resume_no),
            V::Time(t.resume_dt),
            V::Int(nrsv)};
}

} // namespace

// Takes a snapshot of the rows and clears the marks under the lock, then writes without it, so
// SetCrr is not held up by the database. A change made meanwhile sets its mark again and goes with
// a later turn.
bool TSDBWriter::WriteCrr(std::vector<std::pair<int, uint16_t>>& written, TSDBError& err) {
    std::array<TSDBCrrRow, kMaxSlot + 1> rows;
    std::array<uint16_t, kMaxSlot + 1> parts{};
    {
        std::lock_guard<std::mutex> g(m_);
        if (!anyDirty_)
            return true;
        rows = crr_;
        parts = dirty_;
        dirty_.fill(0);
        anyDirty_ = false;
    }
    for (int n = 1; n <= kMaxSlot; ++n) {
        const uint16_t p = parts[size_t(n)];
        if (!p)
            continue;
        // Entered before the statements run, so a row that fails halfway is also in the list the
        // caller gives to Undo.
        written.emplace_back(n, p);
        bool ok = true;
        for (const auto& [stmt, values] : CrrRuns(n, p, rows[size_t(n)])) {
            TSDBError e;
            if (conn_.Exec(stmt, values, nullptr, e))
                continue;
            // Only this statement is given up; the row's other parts and the other rows go on. The
            // part stays in written, so it is not tried again until it is set anew or the
            // connection is renewed.
            if (e.fault == TSDBFault::Refused) {
                // Nothing else to do with a row the database will not take: it is logged.
                Log(QStringLiteral("Ts_db: sv_crr %1: %2").arg(n).arg(e.text), 0);
                continue;
            }
            err = e;
            ok = false;
            break;
        }
        if (!ok) {
            // Everything not yet written goes back to dirty; the caller restores the rest.
            std::lock_guard<std::mutex> g(m_);
            // If rows 2, 3 and 5 were dirty and 3 failed, row 5 is put back here and Undo puts
            // back 2 and 3. The marks are combined with |= because SetCrr may have added new ones
            // in the meantime.
            for (int m = n + 1; m <= kMaxSlot; ++m)
                dirty_[size_t(m)] |= parts[size_t(m)];
            anyDirty_ = true;
            return false;
        }
    }
    return true;
}

// Turns the bits of p into statements with their values, in one place for both the rows from
// memory and the journalled jobs. Each list of values ends with n for the WHERE clause. Status and
// task target together give two runs; no bits give none.
std::vector<std::pair<int, TSDBRow>> TSDBWriter::CrrRuns(int n, uint16_t p,
                                                         const TSDBCrrRow& r) const {
    using V = TSDBValue;
    std::vector<std::pair<int, TSDBRow>> runs;
    for (int k = 0; k < 4; ++k)
        if (p & (kCrrPerson0 << k))
            runs.push_back({st_.person[k],
                            {V::Int(r.uid[size_t(k)]), V::Time(r.uchange[size_t(k)]), V::Int(n)}});
    if (p & kCrrStatus)
        runs.push_back({st_.status,
                        {V::Int(r.status), V::Int(r.statusr), V::Int(r.statusr_id),
                         V::Time(r.status_change), V::Int(n)}});
    if (p & kCrrAndon)
        runs.push_back({st_.andon, {V::Time(r.andon_time), V::Int(r.andon_state), V::Int(n)}});
    if (p & kCrrEic)
        runs.push_back({st_.eic, {V::Int(r.e_ic), V::Int(n)}});
    if (p & kCrrEmail)
        runs.push_back({st_.email, {V::Int(r.e_mail), V::Int(n)}});
    if (p & kCrrTask)
        runs.push_back({st_.task, TaskValues(r.task, n)});
    const TSDBCrrTask& t = r.task;
    if (p & kCrrTaskTarget)
        runs.push_back({st_.taskTarget, {V::Int(t.target), V::Int(n)}});
    if (p & kCrrTaskOcc)
        runs.push_back({st_.taskOcc, {V::Float(double(t.occ)), V::Int(n)}});
    if (p & kCrrTaskKr)
        runs.push_back({st_.taskKr, {V::Float(double(t.kr)), V::Int(n)}});
    if (p & kCrrTaskGram)
        runs.push_back({st_.taskGram, {V::Float(double(t.gram)), V::Int(n)}});
    return runs;
}

// ---------------------------------------------------------------------------------------------
// Journalled current-state changes

TSDBJob TSDBWriter::CrrJob(int nrsv, uint16_t parts, const TSDBCrrRow& v) {
    // Packs the change into a job's slots. All plain fields are copied whatever parts says, and
    // the stored bits decide later which are written. CrrOfJob reads the same slots back, so the
    // two have to be changed together.
    TSDBJob j;
    TSDBJobData& d = j.data;
    d.kind = int32_t(TSDBJobKind::CrrState);
    d.i[kCrrSv] = nrsv;
    d.i[kCrrParts] = parts & kCrrJournalled;
    for (int p = 0; p < 4; ++p) {
        d.i[kCrrUid0 + p] = v.uid[size_t(p)];
        d.t[kCrrUchange0 + p] = v.uchange[size_t(p)];
    }
    d.i[kCrrStatusI] = v.status;
    d.i[kCrrStatusR] = v.statusr;
    d.i[kCrrStatusRId] = v.statusr_id;
    d.f[kCrrStatusChange] = v.status_change;
    d.i[kCrrAndonState] = v.andon_state;
    d.f[kCrrAndonTime] = v.andon_time;
    d.i[kCrrEIc] = v.e_ic;
    d.i[kCrrEMail] = v.e_mail;
    // The task does not fit the slots and travels as text. Even a change of the target alone
    // stores the whole task, from which CrrRuns then takes only the target.
    if (parts & kCrrTaskParts)
        j.text = TaskText(v.task);
    return j;
}

// The reverse of CrrJob. It returns false for another kind of job, a row number outside 1 to
// kMaxSlot or no parts; nrsv and parts may have been set by then, so they count only after true.
bool TSDBWriter::CrrOfJob(const TSDBJob& j, int& nrsv, uint16_t& parts, TSDBCrrRow& v) {
    const TSDBJobData& d = j.data;
    nrsv = d.i[kCrrSv];
    parts = uint16_t(d.i[kCrrParts] & kCrrJournalled);
    if (d.kind != int32_t(TSDBJobKind::CrrState) || nrsv < 1 || nrsv > kMaxSlot || parts == 0)
        return false;
    v = TSDBCrrRow();
    for (int p = 0; p < 4; ++p) {
        v.uid[size_t(p)] = d.i[kCrrUid0 + p];
        v.uchange[size_t(p)] = d.t[kCrrUchange0 + p];
    }
    v.status = d.i[kCrrStatusI];
    v.statusr = d.i[kCrrStatusR];
    v.statusr_id = d.i[kCrrStatusRId];
    v.status_change = d.f[kCrrStatusChange];
    v.andon_state = d.i[kCrrAndonState];
    v.andon_time = d.f[kCrrAndonTime];
    v.e_ic = d.i[kCrrEIc];
    v.e_mail = d.i[kCrrEMail];
    // A task whose text cannot be read is not written: the row keeps what it holds.
    if ((parts & kCrrTaskParts) && !TextTask(j.text, v.task))
        parts = uint16_t(parts & ~kCrrTaskParts);
    return parts != 0;
}

// The task as one JSON object; numbers as JSON numbers, which read back exactly.
QString TSDBWriter::TaskText(const TSDBCrrTask& t) {
    // The key names are the format kept in the journal, and TextTask looks them up by the same
    // spelling. Renaming one would make jobs already journalled read back as 0 or empty for that
    // field.
    QJsonObject o;
    o[QStringLiteral("id")] = t.id;
    o[QStringLiteral("product_id")] = t.product_id;
    o[QStringLiteral("id_opp")] = t.id_opp;
    o[QStringLiteral("tool_id")] = t.tool_id;
    o[QStringLiteral("name")] = t.name;
    o[QStringLiteral("product_name")] = t.product_name;
    o[QStringLiteral("tool_name")] = t.tool_name;
    o[QStringLiteral("tool_name_r")] = t.tool_name_r;
    o[QStringLiteral("detail_nr")] = t.detail_nr;
    o[QStringLiteral("code_nr")] = t.code_nr;
    o[QStringLiteral("change")] = t.change;
    o[QStringLiteral("target")] = t.target;
    o[QStringLiteral("target_start")] = t.target_start;
    o[QStringLiteral("op")] = t.op;
    o[QStringLiteral("owyd")] = t.owyd;
    o[QStringLiteral("kr")] = double(t.kr);
    o[QStringLiteral("kr_start")] = double(t.kr_start);
    o[QStringLiteral("occ")] = double(t.occ);
    o[QStringLiteral("occ_start")] = double(t.occ_start);
    o[QStringLiteral("pakiet")] = double(t.pakiet);
    o[QStringLiteral("gram")] = double(t.gram);
    o[QStringLiteral("gram_start")] = double(t.gram_start);
    o[QStringLiteral("opt_p")] = t.opt_p;
    o[QStringLiteral("opt_u")] = t.opt_u;
    o[QStringLiteral("opt_kr")] = t.opt_kr;
    o[QStringLiteral("ki_use")] = t.ki_use;
    o[QStringLiteral("texp_list")] = t.texp_list;
    o[QStringLiteral("market_list")] = t.market_list;
    o[QStringLiteral("resume_no")] = t.resume_no;
    o[QStringLiteral("resume_dt")] = t.resume_dt;
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool TSDBWriter::TextTask(const QString& text, TSDBCrrTask& t) {
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &pe);
    // Fails before t is touched, so the caller's task is unchanged when the text is not a JSON
    // object.
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    // A key the object does not have reads as 0 or as an empty string, so a field added to the
    // format later does not make older journal entries unreadable.
    auto i = [&o](const char* k) { return int32_t(o.value(QLatin1String(k)).toInteger()); };
    auto f = [&o](const char* k) { return float(o.value(QLatin1String(k)).toDouble()); };
    auto d = [&o](const char* k) { return o.value(QLatin1String(k)).toDouble(); };
    auto s = [&o](const char* k) { return o.value(QLatin1String(k)).toString(); };
    t = TSDBCrrTask();
    t.id = i("id");
    t.product_id = i("product_id");
    t.id_opp = i("id_opp");
    t.tool_id = i("tool_id");
    t.name = s("name");
    t.product_name = s("product_name");
    t.tool_name = s("tool_name");
    t.tool_name_r = s("tool_name_r");
    t.detail_nr = s("detail_nr");
    t.code_nr = s("code_nr");
    t.change = d("change");
    t.target = i("target");
    t.target_start = i("target_start");
    t.op = i("op");
    t.owyd = i("owyd");
    t.kr = f("kr");
    t.kr_start = f("kr_start");
    t.occ = f("occ");
    t.occ_start = f("occ_start");
    t.pakiet = f("pakiet");
    t.gram = f("gram");
    t.gram_start = f("gram_start");
    t.opt_p = i("opt_p");
    t.opt_u = i("opt_u");
    t.opt_kr = i("opt_kr");
    t.ki_use = i("ki_use");
    t.texp_list = i("texp_list");
    t.market_list = i("market_list");
    t.resume_no = i("resume_no");
    t.resume_dt = d("resume_dt");
    return true;
}

// The change as it was made. Rows written from memory at the end of the same or a later turn
// carry the newest values over it; after a crash it is the only copy.
bool TSDBWriter::WriteCrrJob(const TSDBJob& job, TSDBError& err) {
    int n = 0;
    uint16_t p = 0;
    TSDBCrrRow r;
    // False here also covers a job whose only parts were task parts with unreadable text. If the
    // status was in it too, the status is still written and just the task is left out.
    if (!CrrOfJob(job, n, p, r)) {
        err.fault = TSDBFault::Refused;
        err.text = QStringLiteral("no current-state change");
        return false;
    }
    // Unlike WriteCrr, one refused statement fails the whole job. tryTurn then rolls back to the
    // job's savepoint, so the change is written completely or goes to the reject file.
    for (const auto& [stmt, values] : CrrRuns(n, p, r))
        if (!conn_.Exec(stmt, values, nullptr, err))
            return false;
    return true;
}
