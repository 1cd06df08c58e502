// A report's reading: one snapshot transaction a database on an attachment of its own, and the
// statements run in it kept prepared by their text.
//
// What QtSql's QIBASE driver allows shapes it. A driver-level transaction (QSqlDatabase::
// transaction) is started with the engine's default parameters, a read-write snapshot, and no
// other can be asked for: the reading is kept read-only by what it lets in, plain selects only,
// known as such once prepared and before they run; anything else takes its own road. A
// prepared QSqlQuery holds the transaction it was prepared in, so it is reused, bound anew and
// executed (forward-only, as every query of the layer), only within its snapshot; a new
// snapshot prepares again.
//
// The readings of a thread: the current one takes the statements of its loop level; one set
// aside (by ProcessEvents, or by a scope opened within a nested loop) waits, its snapshot kept,
// until what set it aside ends. The thread's event dispatcher tells when events run and when
// its loop is about to wait; a snapshot is never held through either but by ProcessEvents.

#include "uHBXL_FIB_internal.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QThread>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcRead, "vintu.framework.read")

// The statements a reading keeps prepared at most; a report that splices digits into its texts
// could otherwise hold a prepared statement on the server for every one of them.
constexpr size_t kMaxStatements = 256;

// One database a reading reads: its attachment and snapshot, and its statements by text. The
// statements are declared after the transaction, so they go before it.
struct TReadDb {
    std::unique_ptr<TpFIBTransaction> tr;
    std::unordered_map<QString, std::unique_ptr<TpFIBQuery>> statements;
};

int LoopLevel() {
    return QThread::currentThread()->loopLevel();
}

} // namespace

struct TFIBReportRead::State {
    TCounts counts;
    int loopLevel = 0; // the event loop level of the scope that opened it
    // Its snapshot was ended while it was set aside (a loop waited in the events let run, or
    // they ran a nested loop): the next snapshot is of another moment.
    bool endedAside = false;
    // It read on in a new snapshot after that: its reads are of more than one moment.
    bool interrupted = false;
    std::vector<std::unique_ptr<TReadDb>> dbs;
    // Texts that turned out not to be plain selects: they run on their own road from then on.
    std::unordered_set<QString> others;
    // What waits for the reading to end (AfterRead).
    std::vector<std::function<void()>> after;

    TReadDb& For(TpFIBDatabase* db) {
        for (const auto& d : dbs)
            if (d->tr->DefaultDatabase() == db)
                return *d;
        auto d = std::make_unique<TReadDb>();
        d->tr = std::make_unique<TpFIBTransaction>(db);
        dbs.push_back(std::move(d));
        return *dbs.back();
    }

    bool Owns(const TpFIBTransaction* tr) const {
        return std::any_of(dbs.begin(), dbs.end(),
                           [tr](const auto& d) { return d->tr.get() == tr; });
    }

    // Nothing but selects ran in the snapshots, so ending them keeps or drops nothing; a failed
    // end closes the attachment, and the next read attaches again. True when one was live.
    bool EndSnapshot() {
        bool live = false;
        for (const auto& d : dbs) {
            if (d->tr->Active()) {
                live = true;
                d->tr->Commit();
            }
        }
        return live;
    }
};

namespace {

using TState = TFIBReportRead::State;

// The readings of one thread.
struct TThreadReads {
    TState* current = nullptr;  // the reading statements join; null while it is set aside
    std::vector<TState*> alive; // every reading of the thread, current or set aside
    QMetaObject::Connection awake, block;

    bool Alive(const TState* s) const {
        return s && std::find(alive.begin(), alive.end(), s) != alive.end();
    }
};

thread_local TThreadReads tlsReads;

// Ends the snapshots of the thread's readings that end(s) names; true when one was live. A
// reading set aside whose snapshot ends so is told on its next read. It walks a copy: a failed
// commit reports a lost connection, whose handler may show a box, and in its loop a scope may
// open or end.
template <class Pred> bool EndSnapshots(Pred end) {
    const std::vector<TState*> alive = tlsReads.alive;
    bool ended = false;
    for (TState* s : alive) {
        if (!tlsReads.Alive(s) || !end(s))
            continue;
        const bool aside = s != tlsReads.current;
        if (s->EndSnapshot()) {
            ended = true;
            s->endedAside = s->endedAside || aside;
        }
    }
    return ended;
}

// The thread's loop is about to wait (a box, a modal window, a nested loop): no snapshot of the
// thread may be held while it waits.
void BeforeTheLoopWaits() {
    const bool ended = EndSnapshots([](const TState*) { return true; });
    if (ended)
        qCWarning(lcRead) << "an event loop waits within a report's reading: its snapshot ended";
}

// Events are about to run. A reading they would otherwise join (events let run without
// ProcessEvents) and a reading under a nested loop end their snapshots: whatever the events
// read sees what was committed before it.
void BeforeEventsRun() {
    const int level = LoopLevel();
    const bool ended = EndSnapshots(
        [level](const TState* s) { return s == tlsReads.current || s->loopLevel < level; });
    if (ended)
        qCWarning(lcRead) << "events run within a report's reading (in a nested loop, or not "
                             "through TFIBReportRead::ProcessEvents): its snapshot ended";
}

void Watch(TState* s) {
    tlsReads.alive.push_back(s);
    if (tlsReads.alive.size() > 1)
        return;
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
        tlsReads.awake = QObject::connect(d, &QAbstractEventDispatcher::awake, &BeforeEventsRun);
        tlsReads.block =
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, &BeforeTheLoopWaits);
    }
}

void Unwatch(TState* s) {
    auto& v = tlsReads.alive;
    v.erase(std::remove(v.begin(), v.end(), s), v.end());
    if (!v.empty())
        return;
    QObject::disconnect(tlsReads.awake);
    QObject::disconnect(tlsReads.block);
}

// Sets the thread's reading aside while it lives.
class TAside {
public:
    TAside() : saved_(tlsReads.current) { tlsReads.current = nullptr; }
    ~TAside() { tlsReads.current = tlsReads.Alive(saved_) ? saved_ : nullptr; }
    TAside(const TAside&) = delete;
    TAside& operator=(const TAside&) = delete;

private:
    TState* saved_;
};

} // namespace

TFIBReportRead::TFIBReportRead() {
    const int level = LoopLevel();
    TState* current = tlsReads.current;
    if (current && current->loopLevel == level) {
        state_ = current;
        return;
    }
    // The outermost scope of its loop level: a reading of the level below waits until it ends.
    own_ = new TState;
    own_->loopLevel = level;
    aside_ = current;
    tlsReads.current = own_;
    state_ = own_;
    Watch(own_);
}

TFIBReportRead::~TFIBReportRead() {
    if (!own_)
        return;
    TState* s = own_;
    if (tlsReads.current == s)
        tlsReads.current = tlsReads.Alive(aside_) ? aside_ : nullptr;
    Unwatch(s);
    s->EndSnapshot();
    std::vector<std::function<void()>> after;
    after.swap(s->after);
    delete s;
    for (const std::function<void()>& tell : after)
        tell();
}

bool TFIBReportRead::Active() {
    const TState* s = tlsReads.current;
    return s && s->loopLevel == LoopLevel();
}

bool TFIBReportRead::Interrupted() const {
    return own_ && own_->interrupted;
}

TFIBReportRead::TCounts TFIBReportRead::Counts() const {
    return state_ ? state_->counts : TCounts{};
}

void TFIBReportRead::ProcessEvents(QEventLoop::ProcessEventsFlags flags) {
    const TAside aside;
    QCoreApplication::processEvents(flags);
}

void TFIBReportRead::ProcessEvents(QEventLoop::ProcessEventsFlags flags, int maxtimeMs) {
    const TAside aside;
    QCoreApplication::processEvents(flags, maxtimeMs);
}

void TFIBReportRead::AfterRead(std::function<void()> tell) {
    if (!tell)
        return;
    if (Active())
        tlsReads.current->after.push_back(std::move(tell));
    else
        tell();
}

void TFIBReportRead::AfterCommit(const TpFIBTransaction* tr) {
    const auto& alive = tlsReads.alive;
    if (std::any_of(alive.begin(), alive.end(), [tr](const TState* s) { return s->Owns(tr); }))
        return;
    // Only the reading the write was made in reads on after it; one set aside began before it
    // and keeps its moment.
    EndSnapshots([](const TState* s) { return s == tlsReads.current; });
}

bool TFIBReportRead::Run(TpFIBQuery* q, const TFIBStatement& st, TFIBError& err) {
    TState* s = tlsReads.current;
    if (!s || !q || st.writer || !q->ParamCheck || s->others.count(st.sql) > 0)
        return false;
    // A reader of a nested loop (a box, a modal window) within the scope is not the report's.
    if (s->loopLevel != LoopLevel())
        return false;
    TpFIBTransaction* own = q->Transaction();
    TpFIBDatabase* db = own ? own->DefaultDatabase() : nullptr;
    if (!db)
        return false; // its own road tells what is missing

    TReadDb& rd = s->For(db);
    if (rd.statements.size() >= kMaxStatements && rd.statements.count(st.sql) == 0)
        rd.statements.clear();
    std::unique_ptr<TpFIBQuery>& slot = rd.statements[st.sql];
    if (!slot) {
        slot = std::make_unique<TpFIBQuery>();
        slot->SetTransaction(rd.tr.get());
        slot->keepPrepared_ = true;
        slot->SQL = st.sql.split(QLatin1Char('\n'));
        slot->EnsureParams();
        // Anything but a SELECT or WITH text, or one that locks its rows, is not even prepared
        // in the snapshot.
        if (!fib::OpensAsSelect(slot->driverText_) || fib::LocksRows(slot->driverText_)) {
            s->others.insert(st.sql);
            rd.statements.erase(st.sql);
            return false;
        }
    }
    TpFIBQuery& sq = *slot;

    // What the query's own transaction held open is rolled back, as its own road does.
    if (own->Active())
        own->Rollback();
    q->Close();
    q->SQL = sq.SQL;
    auto fail = [&](const TFIBError& e) {
        err = e;
        q->SetError(e);
        return true;
    };
    auto failText = [&](const QString& text) {
        TFIBError e;
        e.text = text;
        return fail(e);
    };

    if (!rd.tr->Active()) {
        if (!rd.tr->StartTransaction())
            return fail(rd.tr->LastError());
        ++s->counts.snapshots;
        if (s->endedAside && !s->interrupted) {
            s->interrupted = true;
            qCWarning(lcRead) << "a report's reading goes on at a later moment: its snapshot "
                                 "ended while it was set aside";
        }
    }
    // A value the caller does not give is null, as on a query of its own: the statement is
    // shared by every caller of its text.
    const int count = sq.ParamCount();
    for (int i = 0; i < count; ++i)
        sq.Params(i).SetNull();
    if (st.named.empty() && count != st.values.size())
        return failText(QStringLiteral("parameter count does not match the statement"));
    for (int i = 0; i < st.values.size(); ++i)
        sq.Params(i).SetValue(st.values[i]);
    for (const auto& [name, value] : st.named) {
        if (!sq.HasParam(name))
            return failText(QStringLiteral("the statement has no parameter ") + name);
        sq.ParamByName(name).SetValue(value);
    }
    const uint64_t prepares = sq.prepares_;
    // Its kind is known once it is prepared, before it runs: a statement that may write never
    // runs in the snapshot. One that does not prepare takes its own road, which tells why.
    if (!sq.Prepare())
        return false;
    // A statement kept prepared was found plain when it was prepared.
    if (sq.prepares_ != prepares && !sq.PlainSelect()) {
        s->others.insert(st.sql);
        rd.statements.erase(st.sql);
        return false;
    }
    const bool ok = sq.ExecQuery();
    if (sq.prepares_ != prepares)
        ++s->counts.prepared;
    if (!ok) {
        const TFIBError e = sq.LastError();
        sq.Close();
        return fail(e);
    }
    ++s->counts.executed;
    q->TakeResult(sq);
    return true;
}
