// The database, transaction, query and data-set components.

#include "uHBXL_FIB_internal.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtSql/QSqlError>
#include <QtSql/QSqlField>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <algorithm>
#include <limits>

using fib::ErrorOf;
using fib::TAttachParams;
using fib::TConnection;

// ---------------------------------------------------------------------------------------------
// TpFIBDatabase

struct TpFIBDatabase::Impl {
    // Guards params, connected, generation and transactions, which transactions on other threads
    // read or change. The fields check and checkThread are used without it.
    mutable QMutex mutex;
    TAttachParams params;
    bool connected = false;
    // Open and Close each raise it, so a transaction attached under an older value attaches again
    // at its next start. It begins at 1 so that a transaction's dbGeneration of 0 cannot match.
    quint64 generation = 1;
    // Pointers back to the transactions, not owned. SetDefaultDatabase adds and removes them.
    std::vector<TpFIBTransaction*> transactions;
    // The attachment Open checks with; kept for metadata reads on the thread that opened it.
    TConnection check;
    // Set after a successful Open. Close, RestoreConnect and the destructor touch check only when
    // the calling thread is this one, because a QtSql connection belongs to the thread that opened
    // it.
    QThread* checkThread = nullptr;

    // Returns a copy, so the caller can attach without holding the mutex.
    TAttachParams Params() const {
        QMutexLocker lock(&mutex);
        return params;
    }
};

TpFIBDatabase::TpFIBDatabase() : d(std::make_unique<Impl>()) {}

TpFIBDatabase::~TpFIBDatabase() {
    // The list is swapped out under the lock and walked after it. SetDefaultDatabase(nullptr)
    // takes the same non-recursive mutex and erases from the list, so calling it inside the lock
    // would deadlock.
    std::vector<TpFIBTransaction*> trs;
    {
        QMutexLocker lock(&d->mutex);
        trs.swap(d->transactions);
    }
    for (TpFIBTransaction* tr : trs)
        tr->SetDefaultDatabase(nullptr);
    if (d->checkThread == QThread::currentThread())
        d->check.Close();
}

// Looks for a "name=value" line; the first match wins and the case of the name is ignored. Only
// the first '=' separates, so "password=a=b" gives "a=b". A missing name gives a null string.
QString TpFIBDatabase::Param(const QString& name) const {
    const QString prefix = name + QLatin1Char('=');
    for (const QString& p : DBParams) {
        if (p.startsWith(prefix, Qt::CaseInsensitive))
            return p.mid(prefix.size());
    }
    return QString();
}

bool TpFIBDatabase::Open() {
    error_.Clear();
    if (d->checkThread == QThread::currentThread())
        d->check.Close();
    TAttachParams p;
    p.dbname = DBName;
    p.user = Param(QStringLiteral("user_name"));
    p.password = Param(QStringLiteral("password"));
    // A missing or non-numeric value becomes 0, which means no limit.
    p.connect_timeout_s = Param(QStringLiteral("connect_timeout")).toInt();
    {
        // Published before the attach is tried: until it succeeds, connected stays false and
        // EnsureAttached refuses new starts.
        QMutexLocker lock(&d->mutex);
        d->params = p;
        d->connected = false;
        ++d->generation;
    }
    if (DBName.isEmpty()) {
        error_.text = QStringLiteral("no database file name");
        return false;
    }
    TFIBError err;
    if (!d->check.Open(p, err)) {
        error_ = err;
        return false;
    }
    d->checkThread = QThread::currentThread();
    {
        QMutexLocker lock(&d->mutex);
        d->connected = true;
    }
    // Runs with the mutex released and connected already true, so the handler can itself use this
    // database, for example to start a transaction.
    if (AfterConnect)
        AfterConnect(*this);
    return true;
}

// The transactions' own connections are not closed here. Each one notices at its next start:
// EnsureAttached refuses while connected is false, and after a new Open it finds a different
// generation.
void TpFIBDatabase::Close() {
    if (d->checkThread == QThread::currentThread())
        d->check.Close();
    d->checkThread = nullptr;
    QMutexLocker lock(&d->mutex);
    d->connected = false;
    ++d->generation;
}

bool TpFIBDatabase::Connected() const {
    QMutexLocker lock(&d->mutex);
    return d->connected;
}

// Renews only the check attachment. The generation stays as it is, so transactions keep their
// attachments and find a loss by themselves. On a thread other than the opening one nothing is
// probed and the answer is simply true.
bool TpFIBDatabase::RestoreConnect() {
    if (!Connected())
        return false;
    if (d->checkThread != QThread::currentThread())
        return true;
    TFIBError err;
    if (!d->check.ProbeLost(err))
        return true;
    if (OnLostConnection)
        OnLostConnection(*this, err);
    TFIBError openErr;
    // Uses the parameters stored by the last Open, so later edits of DBName or DBParams have no
    // effect here.
    if (!d->check.Open(d->Params(), openErr)) {
        error_ = openErr;
        return false;
    }
    if (AfterConnect)
        AfterConnect(*this);
    return true;
}

// The first column of every row of a catalogue select, trimmed and upper case.
QStringList TpFIBDatabase::CatalogueNames(const QString& sql, const QVariantList& values) {
    QStringList names;
    // A transaction of its own keeps the catalogue read apart from the caller's work, at the price
    // of a separate attachment. The query is declared after it and so destroyed first, leaving the
    // transaction's list while that still exists.
    TpFIBTransaction tr(this);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    const TFIBError e = FIB_Execute(&q, {sql, values});
    if (!e.IsEmpty()) {
        error_ = e;
        return names;
    }
    for (q.First(); !q.Eof(); q.Next())
        names << q.Fields(0).AsString().trimmed().toUpper();
    return names;
}

QStringList TpFIBDatabase::UserTableNames() {
    // A null system flag counts as 0, a user table; views are left out because they have a
    // view_blr.
    return CatalogueNames(QStringLiteral("select rdb$relation_name from rdb$relations\n"
                                         "where coalesce(rdb$system_flag, 0) = 0 and "
                                         "rdb$view_blr is null"),
                          {});
}

QStringList TpFIBDatabase::FieldNames(const QString& table) {
    // Both sides are in upper case, so " Customer " finds CUSTOMER. The names come in the order of
    // the columns' positions.
    return CatalogueNames(QStringLiteral("select rdb$field_name from rdb$relation_fields\n"
                                         "where upper(rdb$relation_name) = :t order by "
                                         "rdb$field_position"),
                          {table.trimmed().toUpper()});
}

// ---------------------------------------------------------------------------------------------
// TpFIBTransaction

struct TpFIBTransaction::Impl {
    TpFIBDatabase* db = nullptr;
    TConnection conn;
    // Kept here rather than asked from the driver. It is cleared as soon as an end is attempted,
    // even when the server reports a failure.
    bool active = false;
    quint64 serial = 0; // grows with every started transaction
    int statements = 0; // statements run in the active transaction
    bool wrote = false; // one of them was not a plain select
    // Queries linked through SetTransaction, not owned.
    std::vector<TpFIBQuery*> queries;

    // Prepared statements hold driver objects of the connection, so they must go before it is
    // closed or its transaction ends. Rows already read stay in the queries.
    void UnprepareAll() {
        for (TpFIBQuery* q : queries)
            q->Unprepare();
    }
};

TpFIBTransaction::TpFIBTransaction(TpFIBDatabase* db) : d(std::make_unique<Impl>()) {
    // The callback holds a raw pointer to the Impl that contains the connection, so it lives as
    // long as the connection does. The destructor clears it before the final close.
    d->conn.release = [impl = d.get()] { impl->UnprepareAll(); };
    SetDefaultDatabase(db);
}

TpFIBTransaction::~TpFIBTransaction() {
    // The link is cleared directly instead of through SetTransaction(nullptr), which would erase
    // from the list being walked. The queries can then outlive the transaction, and their
    // destructors find nothing left to undo.
    for (TpFIBQuery* q : d->queries) {
        q->Unprepare();
        q->tr_ = nullptr;
    }
    d->queries.clear();
    // Work that was not committed is rolled back while the connection still exists.
    if (d->active && d->conn.IsOpen())
        d->conn.Db().rollback();
    d->conn.release = nullptr;
    d->conn.Close();
    SetDefaultDatabase(nullptr);
}

TpFIBDatabase* TpFIBTransaction::DefaultDatabase() const {
    return d->db;
}

// The mutexes of the old and the new database are taken one after the other and never held
// together, so two transactions moving in opposite directions cannot deadlock.
void TpFIBTransaction::SetDefaultDatabase(TpFIBDatabase* db) {
    if (d->db == db)
        return;
    if (d->db) {
        TpFIBDatabase::Impl* di = d->db->impl();
        QMutexLocker lock(&di->mutex);
        auto& v = di->transactions;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    d->db = db;
    d->conn.dbGeneration = 0; // attach again at the next start
    if (db) {
        TpFIBDatabase::Impl* di = db->impl();
        QMutexLocker lock(&di->mutex);
        di->transactions.push_back(this);
    }
}

bool TpFIBTransaction::Active() const {
    return d->active;
}

// Rolls back open work and detaches, yet keeps the database link, so the next StartTransaction
// attaches again.
void TpFIBTransaction::CloseConnection() {
    d->UnprepareAll();
    if (d->active && d->conn.IsOpen())
        d->conn.Db().rollback();
    d->active = false;
    d->conn.Close();
}

namespace {

// Attaches the transaction's connection when it has none or the database was re-linked.
bool EnsureAttached(TpFIBTransaction::Impl& t, TFIBError& err) {
    TpFIBDatabase::Impl* di = t.db->impl();
    quint64 gen;
    bool connected;
    TAttachParams p;
    {
        // The state is copied under the lock and the attach runs outside it. A slow server would
        // otherwise block every thread that asks this database anything.
        QMutexLocker lock(&di->mutex);
        gen = di->generation;
        connected = di->connected;
        p = di->params;
    }
    if (!connected) {
        err.text = QStringLiteral("database is not connected");
        return false;
    }
    if (t.conn.IsOpen() && t.conn.dbGeneration == gen)
        return true;
    t.UnprepareAll();
    if (!t.conn.Open(p, err))
        return false;
    // Stores the generation read before the attach. If the database is reopened meanwhile, say
    // from 3 to 4, the stored 3 no longer matches and the next start attaches again.
    t.conn.dbGeneration = gen;
    return true;
}

bool Reattach(TpFIBTransaction::Impl& t, TFIBError& err) {
    t.UnprepareAll();
    // After a lost connection the generation has not changed. Without this close EnsureAttached
    // would take the dead connection for a good one.
    t.conn.Close();
    if (!EnsureAttached(t, err))
        return false;
    if (t.db->AfterConnect)
        t.db->AfterConnect(*t.db);
    return true;
}

void ReportLost(TpFIBDatabase* db, const TFIBError& err) {
    if (db && db->OnLostConnection)
        db->OnLostConnection(*db, err);
}

} // namespace

// Attaches when needed and begins on the server. A failed begin is tried once more on a new
// attachment, but only with AutoReconnect and a confirmed loss; nothing has run in it yet, so
// nothing can be applied twice.
bool TpFIBTransaction::StartTransaction() {
    error_.Clear();
    if (d->active)
        return true; // an active transaction simply continues
    if (!d->db) {
        error_.text = QStringLiteral("transaction has no database");
        return false;
    }
    if (!EnsureAttached(*d, error_))
        return false;
    if (!d->conn.Db().transaction()) {
        error_ = ErrorOf(d->conn.Db().lastError());
        if (!(d->db->AutoReconnect && d->conn.ProbeLost(error_)))
            return false;
        ReportLost(d->db, error_);
        TFIBError err;
        if (!Reattach(*d, err) || !d->conn.Db().transaction()) {
            // An empty err means that the attach worked and the second begin failed, so the reason
            // is taken from the driver.
            if (err.IsEmpty())
                err = ErrorOf(d->conn.Db().lastError());
            error_ = err;
            return false;
        }
        error_.Clear();
    }
    d->active = true;
    // The new serial makes PrepareText reject statements of earlier transactions. The reset
    // counters let ExecQuery and Commit judge this transaction alone.
    ++d->serial;
    d->statements = 0;
    d->wrote = false;
    return true;
}

// Ends the transaction on the server, committing or rolling back; false with the error set.
bool TpFIBTransaction::EndOnServer(bool commit) {
    // Statements go first, since they belong to the transaction that is about to end.
    d->UnprepareAll();
    d->active = false;
    QSqlDatabase db = d->conn.Db();
    const bool ok = commit ? db.commit() : db.rollback();
    if (!ok)
        error_ = ErrorOf(db.lastError());
    return ok;
}

bool TpFIBTransaction::Commit() {
    error_.Clear();
    if (!d->active) {
        error_.text = QStringLiteral("transaction is not active");
        return false;
    }
    const bool ok = EndOnServer(true);
    // What it wrote (or may have written) is seen by the reads of a report on this thread.
    if (d->wrote)
        TFIBReportRead::AfterCommit(this);
    if (ok)
        return true;
    // Whether the commit reached the server is unknown: it is reported, never repeated. The
    // driver forgets the transaction after a failed commit, so only detaching ends it; the next
    // start attaches again.
    if (d->conn.ProbeLost(error_))
        ReportLost(d->db, error_);
    d->conn.Close();
    return false;
}

// Rolling back an inactive transaction succeeds, unlike Commit, so clean-up code can call it
// without asking.
bool TpFIBTransaction::Rollback() {
    error_.Clear();
    if (!d->active)
        return true;
    const bool ok = EndOnServer(false);
    if (!ok)
        d->conn.Close(); // detaching ends whatever the server still holds
    return ok;
}

// ---------------------------------------------------------------------------------------------
// TpFIBQuery

struct TpFIBQuery::Stmt {
    QSqlQuery query;
    // The serials of the connection and the transaction at creation. PrepareText reuses the
    // statement only when both of them and the text still match.
    quint64 connSerial = 0;
    quint64 trSerial = 0;
    QString text;
    int type = 0; // isc_info_sql_stmt_*
    // Forward-only is enough because ReadResult copies the rows out in one pass, and it spares the
    // driver a cache of its own.
    explicit Stmt(const QSqlDatabase& db) : query(db) { query.setForwardOnly(true); }
};

TpFIBQuery::TpFIBQuery() = default;

TpFIBQuery::~TpFIBQuery() {
    SetTransaction(nullptr);
}

void TpFIBQuery::SetTransaction(TpFIBTransaction* tr) {
    if (tr_ == tr)
        return;
    // The statement belongs to the old transaction's connection and cannot move to another.
    Unprepare();
    if (tr_) {
        auto& v = tr_->d->queries;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    tr_ = tr;
    if (tr_) {
        tr_->d->queries.push_back(this);
        // A Database that was set explicitly is kept.
        if (!Database)
            Database = tr_->DefaultDatabase();
    }
}

void TpFIBQuery::Unprepare() {
    stmt_.reset();
}

int TpFIBQuery::PreparedKind() const {
    return stmt_ ? stmt_->type : 0;
}

// Moves the result over without copying its rows and puts the cursor on the first one. The source
// ends up closed, but its statement and parameters stay.
void TpFIBQuery::TakeResult(TpFIBQuery& from) {
    Close();
    error_.Clear();
    fields_ = std::move(from.fields_);
    sizes_ = std::move(from.sizes_);
    rows_ = std::move(from.rows_);
    rowsAffected_ = from.rowsAffected_;
    open_ = from.open_;
    row_ = 0;
    from.Close();
}

void TpFIBQuery::SetError(const QString& text) {
    error_.Clear();
    error_.text = text;
}

namespace {

TFIBParam& DummyParam() {
    // Gives callers something to write to when a parameter is unknown; paramsBad_ then makes the
    // next ExecQuery fail. There is one per thread, so threads do not write to the same object,
    // and it is reset to null at each use.
    static thread_local TFIBParam dummy;
    dummy.SetNull();
    return dummy;
}

} // namespace

bool TpFIBQuery::EnsureParams() {
    // The lines as they were parsed last: every parameter call and every execution asks, so
    // the text is joined again only when the lines changed.
    if (!driverText_.isNull() && SQL == paramsLines_)
        return true;
    paramsLines_ = SQL;
    const QString text = SQL.join(QLatin1Char('\n'));
    // Lines may be split differently and still join to the same text: "a", "b" and the single line
    // "a\nb" are equal here. The parameters then keep their values and the prepared statement
    // stays.
    if (text == paramsText_ && !driverText_.isNull())
        return true;
    paramsText_ = text;
    paramsBad_ = false;
    Unprepare();
    if (ParamCheck) {
        fib::ParsePlaceholders(text, driverText_, params_, occurrence_, &bareColon_);
    } else {
        // Nothing is parsed in this mode, so a colon inside quotes or comments counts too.
        bareColon_ = text.contains(QLatin1Char(':'));
        driverText_ = text;
        params_.clear();
        occurrence_.clear();
    }
    // A null driverText_ means that nothing was parsed yet, so an empty statement is stored as
    // empty but not null.
    if (driverText_.isNull())
        driverText_ = QLatin1String("");
    return true;
}

int TpFIBQuery::ParamCount() {
    EnsureParams();
    return int(params_.size());
}

// The reference points into params_ and is valid until a changed SQL text is parsed.
TFIBParam& TpFIBQuery::Params(int index) {
    EnsureParams();
    if (index < 0 || index >= int(params_.size())) {
        paramsBad_ = true;
        return DummyParam();
    }
    return params_[size_t(index)];
}

TFIBParam& TpFIBQuery::ParamByName(const QString& name) {
    EnsureParams();
    // The parser stores names in upper case, so the lookup ignores case.
    const QString up = name.toUpper();
    for (TFIBParam& p : params_) {
        if (p.Name == up)
            return p;
    }
    paramsBad_ = true;
    return DummyParam();
}

bool TpFIBQuery::HasParam(const QString& name) {
    EnsureParams();
    const QString up = name.toUpper();
    return std::any_of(params_.begin(), params_.end(),
                       [&](const TFIBParam& p) { return p.Name == up; });
}

// Drops the result only; the prepared statement, the parameters and the error stay.
void TpFIBQuery::Close() {
    fields_.clear();
    sizes_.clear();
    rows_.reset();
    row_ = 0;
    rowsAffected_ = 0;
    open_ = false;
}

// The cursor stops one past the last row, so further calls do no harm.
void TpFIBQuery::Next() {
    if (row_ < size_t(RecordCount()))
        ++row_;
}

int TpFIBQuery::FieldSize(int i) const {
    return (i >= 0 && size_t(i) < sizes_.size()) ? sizes_[size_t(i)] : 0;
}

QString TpFIBQuery::FieldName(int i) const {
    return (i >= 0 && i < fields_.size()) ? fields_[i] : QString();
}

int TpFIBQuery::FieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TFIBValue TpFIBQuery::Fields(int i) const {
    return TFIBValue(ValueAt(int(row_), i));
}

const QVariant& TpFIBQuery::ValueAt(int row, int i) const {
    // Handed out by reference for any row or column out of range, hence static.
    static const QVariant none;
    if (!rows_ || row < 0 || size_t(row) >= rows_->count || i < 0 || size_t(i) >= rows_->width)
        return none;
    return rows_->At(size_t(row), size_t(i));
}

// Returns the cells of a new last row. The pointer holds only until the next call, which may
// reallocate the block; width must be set before the first row.
QVariant* TFIBRows::AddRow() {
    if (count % kBlockRows == 0) {
        // The first block grows as rows come (most reads are a few rows); a read that fills it
        // is long, and the next blocks take their full size at once.
        blocks.emplace_back();
        if (count > 0)
            blocks.back().reserve(kBlockRows * width);
    }
    std::vector<QVariant>& block = blocks.back();
    // With a width of 3, a block of 6 cells grows to 9 and the result points at cell 6.
    block.resize(block.size() + width);
    ++count;
    return block.data() + (block.size() - width);
}

TFIBValue TpFIBQuery::FieldByName(const QString& name) const {
    // An unknown name gives index -1, which ValueAt answers with an invalid variant.
    return Fields(FieldIndex(name));
}

// A statement with placeholders must be prepared to bind them. One without is prepared only when
// keepPrepared_ asks for it and no ':' is left that QtSql could mistake for a placeholder.
bool TpFIBQuery::RunsUnprepared() const {
    return occurrence_.empty() && !(keepPrepared_ && !bareColon_);
}

// Executes the text at once when run is true, otherwise only prepares it. The statement is stored
// on success alone, so stmt_ is null after a failure.
bool TpFIBQuery::NewStatement(bool run, bool& connectionFault) {
    TpFIBTransaction::Impl& t = *tr_->d;
    stmt_.reset();
    ++prepares_;
    auto s = std::make_unique<Stmt>(t.conn.Db());
    if (!(run ? s->query.exec(driverText_) : s->query.prepare(driverText_))) {
        error_ = ErrorOf(s->query.lastError());
        // Says only that the driver failed; the caller probes to learn whether the attachment is
        // really gone.
        connectionFault = true;
        return false;
    }
    s->connSerial = t.conn.serial;
    s->trSerial = t.serial;
    s->type = fib::StatementType(s->query);
    s->text = driverText_;
    stmt_ = std::move(s);
    return true;
}

bool TpFIBQuery::PrepareText(bool& connectionFault) {
    const TpFIBTransaction::Impl& t = *tr_->d;
    if (stmt_ && stmt_->connSerial == t.conn.serial && stmt_->trSerial == t.serial &&
        stmt_->text == driverText_)
        return true;
    return NewStatement(false, connectionFault);
}

bool TpFIBQuery::RunOnce(bool& connectionFault) {
    connectionFault = false;
    const QSqlDatabase db = tr_->d->conn.Db();
    if (!db.isValid() || !db.isOpen()) {
        SetError(QStringLiteral("transaction has no connection"));
        return false;
    }
    if (RunsUnprepared()) {
        // Without parameters the text goes to the driver unchanged: QtSql's prepare would
        // turn the ":variables" of PSQL bodies into placeholders.
        return NewStatement(true, connectionFault) && ReadResult(connectionFault);
    }
    if (!PrepareText(connectionFault))
        return false;
    QSqlQuery& q = stmt_->query;
    // Binds by position, once per placeholder. For "a = :x or b = :x or c = :y" occurrence is 0,
    // 0, 1, so x is bound twice and then y.
    for (size_t k = 0; k < occurrence_.size(); ++k)
        q.bindValue(int(k), params_[size_t(occurrence_[k])].Value());
    if (!q.exec()) {
        error_ = ErrorOf(q.lastError());
        // Dropped so that the next run prepares afresh.
        stmt_.reset();
        connectionFault = true;
        return false;
    }
    return ReadResult(connectionFault);
}

// WITH is accepted for selects that open with common table expressions. The word boundary keeps
// longer words such as "selected" from matching.
bool fib::OpensAsSelect(const QString& driverText) {
    static const QRegularExpression select(QStringLiteral("^\\s*(select|with)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return select.match(driverText).hasMatch();
}

bool fib::LocksRows(const QString& driverText) {
    // The words outside quotes, in order: WITH then LOCK, whatever space lies between.
    const auto inWord = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
    };
    const int n = driverText.size();
    bool afterWith = false;
    int i = 0;
    while (i < n) {
        const QChar c = driverText[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Skips to the closing quote. Without one, i passes n and the outer loop ends.
            for (++i; i < n && driverText[i] != c; ++i) {
            }
            ++i; // a doubled quote is two quoted texts back to back
            afterWith = false;
        } else if (inWord(c)) {
            const int start = i;
            while (i < n && inWord(driverText[i]))
                ++i;
            const QStringView word = QStringView(driverText).mid(start, i - start);
            if (afterWith && word.compare(QLatin1String("lock"), Qt::CaseInsensitive) == 0)
                return true;
            // Set anew at every word, so only a LOCK directly after WITH counts: "with x lock"
            // does not match.
            afterWith = word.compare(QLatin1String("with"), Qt::CaseInsensitive) == 0;
        } else {
            if (!c.isSpace())
                afterWith = false;
            ++i;
        }
    }
    return false;
}

// Needs the statement that just ran. An unknown kind is 0 and not plain, so ExecQuery counts it as
// a write.
bool TpFIBQuery::PlainSelect() const {
    // A selectable EXECUTE BLOCK is of the select kind as well. A select WITH LOCK is too, yet
    // it locks its rows as an update would, until its transaction ends.
    return PreparedKind() == isc_info_sql_stmt_select && fib::OpensAsSelect(driverText_) &&
           !fib::LocksRows(driverText_);
}

// No rollback is sent, because the server side is already gone. With the connection closed, the
// next start attaches again.
void TpFIBQuery::DropLostAttachment() {
    TpFIBTransaction::Impl& t = *tr_->d;
    t.active = false;
    t.UnprepareAll();
    t.conn.Close();
}

bool TpFIBQuery::Prepare() {
    error_.Clear();
    if (!tr_ || !tr_->Active()) {
        SetError(QStringLiteral("transaction is not active"));
        return false;
    }
    EnsureParams();
    // Statements that run unprepared are refused here, since their text first reaches the driver
    // at execution.
    if (paramsBad_ || RunsUnprepared()) {
        SetError(QStringLiteral("the statement is not prepared before it runs"));
        return false;
    }
    TpFIBTransaction::Impl& t = *tr_->d;
    const QSqlDatabase db = t.conn.Db();
    if (!db.isValid() || !db.isOpen()) {
        SetError(QStringLiteral("transaction has no connection"));
        return false;
    }
    bool fault = false;
    if (PrepareText(fault))
        return true;
    // A lost attachment is only dropped here and not renewed, even with AutoReconnect.
    if (fault && t.conn.ProbeLost(error_)) {
        ReportLost(t.db, error_);
        DropLostAttachment();
    }
    return false;
}

// Copies every row into memory, so the result can still be read after the statement is dropped or
// the transaction ends.
bool TpFIBQuery::ReadResult(bool& connectionFault) {
    QSqlQuery& q = stmt_->query;
    const int type = stmt_->type;
    if (q.isSelect()) {
        const QSqlRecord rec = q.record();
        const int cols = rec.count();
        for (int c = 0; c < cols; ++c) {
            fields_ << rec.fieldName(c);
            const QSqlField f = rec.field(c);
            const int bytes = std::max(0, int(f.length()));
            // Text lengths are taken at four bytes per character: 40 bytes give a size of 10. A
            // negative, unknown length becomes 0.
            sizes_.push_back(f.metaType().id() == QMetaType::QString ? bytes / 4 : bytes);
        }
        // A procedure call or an INSERT ... RETURNING answers one row at most; the driver
        // would repeat it for ever on a forward-only query.
        static const QRegularExpression oneRow(
            QStringLiteral("^\\s*(insert|update|delete|merge|execute\\s+procedure)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        // The text decides only when the kind is unknown (0).
        const bool single = type == isc_info_sql_stmt_exec_procedure ||
                            (type == 0 && oneRow.match(stmt_->text).hasMatch());
        const size_t maxRows = single ? 1 : std::numeric_limits<size_t>::max();
        if (cols > 0) {
            auto rows = std::make_shared<TFIBRows>();
            rows->width = size_t(cols);
            // The count is tested first, so next() is not called again after the single row.
            while (rows->count < maxRows && q.next()) {
                QVariant* row = rows->AddRow();
                for (int c = 0; c < cols; ++c)
                    row[c] = q.value(c);
            }
            // next() returns false at the end and on an error alike; only lastError tells them
            // apart. After an error the rows read so far are discarded with the names and sizes.
            if (q.lastError().isValid()) {
                error_ = ErrorOf(q.lastError());
                stmt_.reset();
                fields_.clear();
                sizes_.clear();
                connectionFault = true;
                return false;
            }
            rows_ = std::move(rows);
        }
        rowsAffected_ = type == isc_info_sql_stmt_select ? RecordCount() : q.numRowsAffected();
    } else if (type == isc_info_sql_stmt_insert || type == isc_info_sql_stmt_update ||
               type == isc_info_sql_stmt_delete) {
        rowsAffected_ = q.numRowsAffected();
    } else {
        rowsAffected_ = 0;
    }
    return true;
}

// Drops the old result, makes sure a transaction is active, checks the parameters and runs the
// statement, at most twice when the connection was lost.
bool TpFIBQuery::ExecQuery() {
    Close();
    error_.Clear();
    if (!tr_) {
        SetError(QStringLiteral("query has no transaction"));
        return false;
    }
    if (!tr_->Active()) {
        if (!AutoStartTransaction) {
            SetError(QStringLiteral("transaction is not active"));
            return false;
        }
        if (!tr_->StartTransaction()) {
            error_ = tr_->LastError();
            return false;
        }
    }
    EnsureParams();
    if (paramsBad_) {
        SetError(QStringLiteral("unknown parameter of the statement"));
        // Cleared once reported, so one wrong name fails one execution and not all later ones.
        paramsBad_ = false;
        return false;
    }
    // Also true for an empty text, and for one of nothing but comments once the parser has dropped
    // them.
    if (std::all_of(driverText_.begin(), driverText_.end(), [](QChar c) { return c.isSpace(); })) {
        SetError(QStringLiteral("empty statement"));
        return false;
    }
    TpFIBTransaction::Impl& t = *tr_->d;
    // Read before the run. Only successful statements are counted, so 0 means that none has
    // succeeded in this transaction.
    const bool first = t.statements == 0;
    bool fault = false;
    bool ok = RunOnce(fault);
    if (!ok && fault && t.conn.ProbeLost(error_)) {
        TpFIBDatabase* db = t.db;
        ReportLost(db, error_);
        // The transaction died with the attachment. Only a statement that was alone in it can
        // be run again without applying anything twice.
        t.active = false;
        if (first && db && db->AutoReconnect) {
            TFIBError err;
            // The active flag was cleared above; otherwise StartTransaction would return at once
            // without beginning anything on the new attachment.
            if (Reattach(t, err) && tr_->StartTransaction()) {
                Close();
                error_.Clear();
                ok = RunOnce(fault);
            } else if (!err.IsEmpty()) {
                error_ = err;
            } else {
                // An empty err means that the attach worked and the start failed.
                error_ = tr_->LastError();
            }
        } else {
            DropLostAttachment();
        }
    }
    if (!ok)
        return false;
    ++t.statements;
    // Stays true once set, until the next start; Commit reads it.
    t.wrote = t.wrote || !PlainSelect();
    open_ = true;
    row_ = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TpFIBDataSet

bool TpFIBDataSet::Open() {
    // The same text is not parsed again, so parameter values survive from one Open to the next.
    SQL = SelectSQL;
    TpFIBTransaction* tr = Transaction();
    if (!tr) {
        Close();
        SetError(QStringLiteral("data set has no transaction"));
        return false;
    }
    bool started = false;
    if (!tr->Active()) {
        if (!tr->StartTransaction()) {
            Close();
            SetError(tr->LastError());
            return false;
        }
        started = true;
    }
    // Taken before ExecQuery, which raises the count. At 0 this read is alone and may be committed
    // below; at 2 the transaction holds other work and stays open.
    const bool onlyReader = tr->impl()->statements == 0;
    if (!ExecQuery()) {
        // Only a transaction started here is rolled back; one the caller had begun is left to the
        // caller.
        if (started)
            tr->Rollback();
        return false;
    }
    if (EndTransactionAfterOpen && onlyReader)
        tr->Commit();
    return true;
}

// Searches from the first row, not from the current one, and leaves the cursor on the match.
// Values of different types also match by their text, so the number 5 finds "5". Without a match
// the cursor returns to where it was.
bool TpFIBDataSet::Locate(const QString& field, const QVariant& value) {
    const int idx = FieldIndex(field);
    if (idx < 0)
        return false;
    const size_t saved = CurrentRow();
    for (First(); !Eof(); Next()) {
        const QVariant v = Fields(idx).Value();
        if (v == value || (v.canConvert<QString>() && value.canConvert<QString>() &&
                           v.toString() == value.toString()))
            return true;
    }
    SetCurrentRow(saved);
    return false;
}

int TpFIBDataSet::RecNo() const {
    return int(CurrentRow());
}
