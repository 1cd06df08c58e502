// A report's reading: one snapshot transaction a database on an attachment of its own, and the
// statements run in it kept prepared by their text.
//
// What QtSql's QIBASE driver allows shapes it. A driver-level transaction (QSqlDatabase::
// transaction) is started with the engine's default parameters, a read-write snapshot, and no
// other can be asked for: the reading is kept read-only by what it lets in, plain selects only;
// anything else it ran is committed at once and takes its own road from then on. A prepared
// QSqlQuery holds the transaction it was prepared in, so it is reused, bound anew and executed
// (forward-only, as every query of the layer), only within its snapshot; a new snapshot
// prepares again.

#include "uHBXL_FIB_internal.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The statements a reading keeps prepared at most; a report that splices digits into its texts
// could otherwise hold a prepared statement on the server for every one of them.
constexpr size_t kMaxStatements = 256;

// One database a reading reads: its attachment and snapshot, and its statements by text. The
// statements are declared after the transaction, so they go before it.
struct TReadDb {
    std::unique_ptr<TpFIBTransaction> tr;
    std::unordered_map<QString, std::unique_ptr<TpFIBQuery>> statements;
};

} // namespace

struct TFIBReportRead::State {
    TCounts counts;
    std::vector<std::unique_ptr<TReadDb>> dbs;
    // Texts that turned out not to be plain selects: they run on their own road from then on.
    std::unordered_set<QString> others;

    TReadDb& For(TpFIBDatabase* db) {
        for (const auto& d : dbs)
            if (d->tr->DefaultDatabase() == db)
                return *d;
        auto d = std::make_unique<TReadDb>();
        d->tr = std::make_unique<TpFIBTransaction>(db);
        dbs.push_back(std::move(d));
        return *dbs.back();
    }

    // Nothing but selects ran in the snapshots, so ending them keeps or drops nothing; a failed
    // end closes the attachment, and the next read attaches again.
    void EndSnapshot() {
        for (const auto& d : dbs)
            if (d->tr->Active())
                d->tr->Commit();
    }
};

namespace {
thread_local TFIBReportRead::State* tlsReportRead = nullptr;
} // namespace

TFIBReportRead::TFIBReportRead() {
    if (!tlsReportRead) {
        tlsReportRead = new State;
        outermost_ = true;
    }
}

TFIBReportRead::~TFIBReportRead() {
    if (!outermost_ || !tlsReportRead)
        return;
    State* s = tlsReportRead;
    tlsReportRead = nullptr;
    s->EndSnapshot();
    delete s;
}

bool TFIBReportRead::Active() {
    return tlsReportRead != nullptr;
}

TFIBReportRead::TCounts TFIBReportRead::Counts() const {
    return tlsReportRead ? tlsReportRead->counts : TCounts{};
}

void TFIBReportRead::AfterCommit(const TpFIBTransaction* tr) {
    State* s = tlsReportRead;
    if (!s)
        return;
    for (const auto& d : s->dbs)
        if (d->tr.get() == tr)
            return;
    s->EndSnapshot();
}

bool TFIBReportRead::Run(TpFIBQuery* q, const TFIBStatement& st, TFIBError& err) {
    State* s = tlsReportRead;
    if (!s || !q || st.writer || !q->ParamCheck || s->others.count(st.sql) > 0)
        return false;
    TpFIBTransaction* own = q->Transaction();
    TpFIBDatabase* db = own ? own->DefaultDatabase() : nullptr;
    if (!db)
        return false; // its own road tells what is missing
    // What the query's own transaction held open is rolled back, as its own road does.
    if (own->Active())
        own->Rollback();
    q->Close();
    q->SQL = st.sql.split(QLatin1Char('\n'));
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

    TReadDb& rd = s->For(db);
    if (!rd.tr->Active()) {
        if (!rd.tr->StartTransaction())
            return fail(rd.tr->LastError());
        ++s->counts.snapshots;
    }
    if (rd.statements.size() >= kMaxStatements && rd.statements.count(st.sql) == 0)
        rd.statements.clear();
    std::unique_ptr<TpFIBQuery>& slot = rd.statements[st.sql];
    if (!slot) {
        slot = std::make_unique<TpFIBQuery>();
        slot->SetTransaction(rd.tr.get());
        slot->keepPrepared_ = true;
        slot->SQL = q->SQL;
    }
    TpFIBQuery& sq = *slot;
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
    const bool ok = sq.ExecQuery();
    if (sq.prepares_ != prepares)
        ++s->counts.prepared;
    if (!ok) {
        const TFIBError e = sq.LastError();
        sq.Close();
        return fail(e);
    }
    ++s->counts.executed;
    const int kind = sq.PreparedKind();
    q->TakeResult(sq);
    if (kind != isc_info_sql_stmt_select) {
        // A procedure or a statement that may have written: what it did is kept at once, as
        // its own road would, and the text takes that road from now on.
        s->others.insert(st.sql);
        rd.statements.erase(st.sql);
        s->EndSnapshot();
    }
    return true;
}
