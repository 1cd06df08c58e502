#pragma once
// Firebird access of the framework: the database, transaction, query and data-set components
// over QtSql's QIBASE driver, and the one-statement SQL helper TmyFibDataBase (global myFib).
//
// Model. A TpFIBDatabase holds connection parameters only. Every TpFIBTransaction opens its own
// connection (one Firebird attachment) the first time it starts, so every query or data set
// bound to its own transaction really has a transaction of its own, as the programs expect.
// Statements run in the transaction's driver-level transaction, so a failed commit is reported.
//
// Threads. QtSql connections belong to the thread that opened them: a transaction, and the
// queries and data sets bound to it, are used only in the thread that first started it. A
// TpFIBDatabase may be shared by transactions of several threads.
//
// Lost connections. When a statement fails, the attachment is probed with the Firebird client;
// the lost-connection codes (network error, read/write error, lost connection, shutdown) make
// the transaction re-attach once and run the statement again, provided nothing else ran in that
// transaction (so nothing can be applied twice). A failed commit is never repeated.
//
// Isolation. QIBASE starts every transaction as a snapshot; readers therefore end their
// transaction as soon as the rows are read, so no old snapshot is held.
//
// Statements. FIB_Execute is the one statement cycle (start, bind, run, commit or roll back,
// report the error); the helper and every module's reads and writes go through it. Inside a
// report's reading (TFIBReportRead) its readers share one snapshot and stay prepared.
//
// Sources: uHBXL_FIB_client.cpp (the Firebird client calls QtSql lacks), _registry.cpp (the
// connections of the threads), _values.cpp, _params.cpp (the placeholder parser),
// _components.cpp, _read.cpp (the report reading), and uHBXL_FIB.cpp (the statement cycle and
// the helper); the parts they share are in uHBXL_FIB_internal.h.

#include "platform/tdatetime.h"
#include <QtCore/QByteArray>
#include <QtCore/QEventLoop>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TpFIBDatabase;
class TpFIBTransaction;
class TpFIBQuery;
class TpFIBDataSet;

// True when name may be spliced into SQL as a table, field or generator name.
bool FIB_IsSafeIdentifier(const QString& name);
// True for the Firebird status codes that mean the attachment is gone.
bool FIB_IsLostConnectionCode(intptr_t code);

// TDateTime <-> timestamp values as the driver binds them; 0 is 1899-12-30 00:00, not null.
QDateTime FIB_ToTimestamp(TDateTime dt);
TDateTime FIB_FromTimestamp(const QDateTime& ts);
// The select expression that reads the timestamp column (an SQL name) as its TDateTime, worked
// out by the server: the driver builds a local QDateTime per timestamp value, which is most of
// the reading time of a list of many thousand rows. Null stays null.
QString FIB_DateTimeSql(const QString& column);

// Ends every open database connection of the process now, on the calling thread, and refuses
// new ones from then on: the orderly end of a program that stops before it returns. The same
// runs at exit for a program that does not call it.
void FIB_CloseAllConnections();

// Why the last operation of a component failed.
struct TFIBError {
    QString text;         // the driver's and the server's message
    QString sqlCode;      // SQLCODE as text, empty when none
    intptr_t iscCode = 0; // first Firebird status code found by the probe, 0 when unknown
    bool lostConnection = false;
    bool IsEmpty() const { return text.isEmpty(); }
    void Clear() { *this = TFIBError(); }
};

// Creates an empty database (dialect 3, default character set charset, page size 8192)
// through the Firebird client; dbname is written as TpFIBDatabase::DBName. Fails when the file
// exists.
bool FIB_CreateDatabase(const QString& dbname, const QString& user, const QString& password,
                        TFIBError* error, const QString& charset = QStringLiteral("UTF8"));

// Deletes a database (no other attachment may be open).
bool FIB_DropDatabase(const QString& dbname, const QString& user, const QString& password,
                      TFIBError* error);

// One value of a fetched row.
class TFIBValue {
public:
    TFIBValue() = default;
    explicit TFIBValue(QVariant v) : v_(std::move(v)) {}
    bool IsNull() const;
    int32_t AsInteger() const; // null or not a number: 0
    int64_t AsInt64() const;
    double AsFloat() const;
    QString AsString() const;     // blobs are read as UTF-8 text
    TDateTime AsDateTime() const; // null: 0
    QByteArray AsBytes() const;
    bool AsBoolean() const; // integer != 0
    const QVariant& Value() const { return v_; }

private:
    QVariant v_;
};

// One parameter of a statement: ":name" placeholders in order of first appearance, or "?".
class TFIBParam {
public:
    QString Name; // upper case; empty for "?"
    void SetInteger(int64_t v) { v_ = QVariant(qlonglong(v)); }
    void SetFloat(double v) { v_ = QVariant(v); }
    void SetString(const QString& v) { v_ = QVariant(v); }
    void SetDateTime(TDateTime v) { v_ = QVariant(FIB_ToTimestamp(v)); }
    void SetDate(TDateTime v); // the date part only
    void SetBytes(const QByteArray& v) { v_ = QVariant(v); }
    void SetNull() { v_ = QVariant(); }
    void SetValue(const QVariant& v) { v_ = v; }
    const QVariant& Value() const { return v_; }

private:
    QVariant v_;
};

// One statement to run in a transaction of its own: the text, and the values bound to its
// placeholders in order ("?" and the first appearance of every ":name") or by name.
struct TFIBStatement {
    using TNamedValues = std::vector<std::pair<QString, QVariant>>;

    QString sql;
    QVariantList values;
    TNamedValues named;
    // A writer's failed commit is its failure. A reader's rows are in memory once it ran, so it
    // only ends its transaction (no snapshot is held).
    bool writer = false;

    TFIBStatement(QString text, QVariantList inOrder = {}, bool writes = false)
        : sql(std::move(text)), values(std::move(inOrder)), writer(writes) {}
    static TFIBStatement Named(QString text, TNamedValues byName, bool writes = false) {
        TFIBStatement st(std::move(text), {}, writes);
        st.named = std::move(byName);
        return st;
    }
};

// The statement cycle every database write and read goes through: rolls back what is open in
// the query's transaction, starts a fresh one, binds every value, runs the statement, commits
// a writer and ends a reader's transaction; on failure rolls back. The rows of a select (and
// the values of an INSERT ... RETURNING, its one row) stay in the query; the query's
// ParamCheck says whether the text has placeholders. Returns the error, empty on success; the
// query's LastError tells the same.
TFIBError FIB_Execute(TpFIBQuery* q, const TFIBStatement& st);

// A report's reading, as a scope around it. While one is alive on a thread, every reader that
// FIB_Execute runs there (a statement not flagged as a writer, with ParamCheck on) reads in one
// snapshot transaction on an attachment of the scope's own to the query's database, taken at
// the scope's first read: the report's figures are of one moment, and each distinct statement
// text is prepared once and run again with new values, so a statement costs its execution
// only. The query gets its rows and its error as on its own road; its own transaction is left
// ended, as that road leaves it.
//
// A reading holds plain selects only. A writer, a PSQL text, a select that locks its rows (WITH
// LOCK), or a statement that is not a plain select once prepared (a procedure, an EXECUTE
// BLOCK, a select for update) never runs in the snapshot: it takes its own road, before it
// runs. Whatever other transaction of the thread commits after more than a select ends the
// snapshot of the reading it was made in, so the reads after a write see it; a reading set
// aside meanwhile began before that write and keeps its moment.
//
// A reading belongs to the code of its scope, not to the thread's events. Events let run
// within a scope go through ProcessEvents, which sets the reading aside while they run: what
// they read takes its own road, or a reading of its own. A scope holds statements of the event
// loop level it was opened at only; within a nested loop (a modal window, a box) the readers
// take their own road and a scope opened there has a reading of its own. Nothing waits in a
// snapshot: when the thread's event loop is about to wait, or events run within a scope other
// than through ProcessEvents, every snapshot of the thread ends (a warning says so) and the
// reading's next statement takes a new one. A box asked for within a reading waits for it to
// end (AfterRead). A reading whose snapshot so ended while it was set aside (a box or menu
// opened by an event ProcessEvents let through) and that then read on is Interrupted: its code
// runs again from its start, so what it shows is of one moment.
//
// Scopes nest: an inner one at the same loop level joins the snapshot of the outer one. A scope
// belongs to the thread that made it and must end there; outside every scope each statement
// has a transaction of its own, as always.
class TFIBReportRead {
public:
    TFIBReportRead();
    ~TFIBReportRead();
    TFIBReportRead(const TFIBReportRead&) = delete;
    TFIBReportRead& operator=(const TFIBReportRead&) = delete;

    // True while the calling thread's readers read in a scope's reading: a scope is alive and
    // no nested loop or ProcessEvents runs within it.
    static bool Active();

    // What the scope's reading did since its outermost scope opened.
    struct TCounts {
        int executed = 0;  // statements run in a snapshot
        int prepared = 0;  // statement texts prepared for that
        int snapshots = 0; // snapshot transactions started
    };
    TCounts Counts() const;
    // True when the reading this scope opened read on in a new snapshot after its snapshot had
    // ended while it was set aside: its reads are of two moments. A scope that joined another
    // one's reading answers false; the outermost one's code runs again.
    bool Interrupted() const;

    // QCoreApplication::processEvents with the thread's reading set aside while the events
    // run; the reading goes on in its snapshot after them. Every event pump of code that may
    // run within a scope uses these.
    static void ProcessEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
    static void ProcessEvents(QEventLoop::ProcessEventsFlags flags, int maxtimeMs);

    // Runs tell at once when no reading is active, or right after the active reading's
    // outermost scope ended: a box its code asks for never waits inside it.
    static void AfterRead(std::function<void()> tell);

    struct State;

private:
    friend TFIBError FIB_Execute(TpFIBQuery* q, const TFIBStatement& st);
    friend class TpFIBTransaction;
    // Runs st for q in the thread's reading: true when it was taken (err is its outcome), false
    // when the query's own road runs it.
    static bool Run(TpFIBQuery* q, const TFIBStatement& st, TFIBError& err);
    // A transaction of the thread committed more than a select: unless it is a reading's own,
    // the snapshots of the thread's readings end (the next read takes a new one).
    static void AfterCommit(const TpFIBTransaction* tr);
    State* state_ = nullptr; // the reading this scope reads in
    State* own_ = nullptr;   // the reading this scope opened (ends with it), null when joined
    State* aside_ = nullptr; // the reading set aside while this scope's own one is active
};

using TFIBLostConnectionEvent = std::function<void(TpFIBDatabase& db, const TFIBError& error)>;

// The database component: where the database is and how to log in. Connected says whether the
// last Open succeeded and no Close followed; transactions refuse to start otherwise.
class TpFIBDatabase {
public:
    TpFIBDatabase();
    ~TpFIBDatabase();
    TpFIBDatabase(const TpFIBDatabase&) = delete;
    TpFIBDatabase& operator=(const TpFIBDatabase&) = delete;

    QString Name;         // shown in log lines
    QString DBName;       // "path", "host:path" or "host/port:path"
    QStringList DBParams; // "user_name=", "password=", "lc_ctype=", "connect_timeout=" (s)
    int SQLDialect = 3;
    bool UseLoginPrompt = false;
    // Re-attach once when a statement finds the attachment lost.
    bool AutoReconnect = true;
    // Called when a lost attachment is found (before it is re-attached), on the thread that
    // found it. The error never carries the password.
    TFIBLostConnectionEvent OnLostConnection;
    // Called after every successful Open and re-attach, on the thread that made it.
    std::function<void(TpFIBDatabase& db)> AfterConnect;

    // Checks the parameters by attaching once; true on success.
    bool Open();
    void Close();
    bool Connected() const;
    // Attaches again when the check attachment is lost; true when connected afterwards.
    bool RestoreConnect();
    const TFIBError& LastError() const { return error_; }

    // Upper-case names of the user tables, and of the fields of one table; empty on failure.
    QStringList UserTableNames();
    QStringList FieldNames(const QString& table);

    // The parameter value of "name=" in DBParams (case-insensitive), empty when absent.
    QString Param(const QString& name) const;

    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    QStringList CatalogueNames(const QString& sql, const QVariantList& values);
    std::unique_ptr<Impl> d;
    TFIBError error_;
};

// A transaction with its own attachment to its default database.
class TpFIBTransaction {
public:
    explicit TpFIBTransaction(TpFIBDatabase* db = nullptr);
    ~TpFIBTransaction();
    TpFIBTransaction(const TpFIBTransaction&) = delete;
    TpFIBTransaction& operator=(const TpFIBTransaction&) = delete;

    TpFIBDatabase* DefaultDatabase() const;
    void SetDefaultDatabase(TpFIBDatabase* db);

    bool StartTransaction();
    bool Commit();
    bool Rollback();
    bool Active() const;
    bool InTransaction() const { return Active(); }
    const TFIBError& LastError() const { return error_; }
    // Drops the attachment; the next start attaches again.
    void CloseConnection();

    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    bool EndOnServer(bool commit);
    friend class TpFIBQuery;
    std::unique_ptr<Impl> d;
    TFIBError error_;
};

// The rows a select read, width values each, in blocks of kBlockRows rows: a long read neither
// allocates a block per row nor moves what it read into ever larger blocks. Shared, so a list
// shows the rows its data set read without a copy of its own.
struct TFIBRows {
    static constexpr size_t kBlockRows = 4096;
    size_t width = 0;
    size_t count = 0;
    std::vector<std::vector<QVariant>> blocks;
    const QVariant& At(size_t row, size_t i) const {
        return blocks[row / kBlockRows][row % kBlockRows * width + i];
    }
    // Room for one more row: width null values to fill in place.
    QVariant* AddRow();
};

// A statement on a transaction. Rows of a select are read into memory at execution.
class TpFIBQuery {
public:
    TpFIBQuery();
    virtual ~TpFIBQuery();
    TpFIBQuery(const TpFIBQuery&) = delete;
    TpFIBQuery& operator=(const TpFIBQuery&) = delete;

    TpFIBDatabase* Database = nullptr;
    TpFIBTransaction* Transaction() const { return tr_; }
    void SetTransaction(TpFIBTransaction* tr);
    // The statement; lines are joined with line feeds.
    QStringList SQL;
    // Start the transaction when it is not active (it is left open for the caller to end).
    bool AutoStartTransaction = false;
    // Turn ":name" and "?" into parameters. Off for PSQL text (EXECUTE BLOCK, scripts), whose
    // ":variables" are not parameters.
    bool ParamCheck = true;

    int ParamCount();
    TFIBParam& Params(int index);
    TFIBParam& ParamByName(const QString& name);
    bool HasParam(const QString& name);

    bool ExecQuery();
    // Drops the rows read; the transaction is not touched.
    void Close();
    // The last execution succeeded and its rows are held.
    bool IsOpen() const { return open_; }

    int RecordCount() const { return rows_ ? int(rows_->count) : 0; }
    bool Eof() const { return row_ >= size_t(RecordCount()); }
    void First() { row_ = 0; }
    void Next();
    int FieldCount() const { return int(fields_.size()); }
    QString FieldName(int i) const;
    int FieldIndex(const QString& name) const; // -1 when absent
    bool FieldExists(const QString& name) const { return FieldIndex(name) >= 0; }
    TFIBValue Fields(int i) const;
    // A value of any row, without moving to it or copying it; out of range gives a null value.
    const QVariant& ValueAt(int row, int i) const;
    // The rows read (null when none): a holder keeps them after the query reads again or closes.
    std::shared_ptr<const TFIBRows> Rows() const { return rows_; }
    TFIBValue FieldByName(const QString& name) const;
    // A field's declared size: characters for text (Firebird describes text on the UTF-8
    // connection as four bytes a character), bytes for the other types; 0 when unknown.
    int FieldSize(int i) const;
    int RowsAffected() const { return rowsAffected_; }
    const TFIBError& LastError() const { return error_; }

    // Frees the prepared statement (the transaction calls it before it ends).
    void Unprepare();

protected:
    friend class TmyFibDataBase;
    friend class TpFIBTransaction;
    friend TFIBError FIB_Execute(TpFIBQuery* q, const TFIBStatement& st);
    void SetError(const QString& text);
    void SetError(const TFIBError& error) { error_ = error; }
    size_t CurrentRow() const { return row_; }
    void SetCurrentRow(size_t row) { row_ = row; }
    TFIBError error_;

private:
    friend class TFIBReportRead;
    struct Stmt;
    // The kind of the statement last prepared (isc_info_sql_stmt_*), 0 when none is.
    int PreparedKind() const;
    // The statement prepared is a plain select: of that kind, and its text a SELECT (or WITH)
    // statement, not a selectable EXECUTE BLOCK, which may write.
    bool PlainSelect() const;
    // Prepares the text in the active transaction without running it (a statement already
    // prepared there is kept), so its kind is known; false with the error set when it failed,
    // or when the text is one the driver is given to run unprepared. A lost attachment ends
    // the transaction, as a failed run would.
    bool Prepare();
    // Takes the rows, fields and counts that from read, leaving from closed.
    void TakeResult(TpFIBQuery& from);
    bool EnsureParams();
    bool RunOnce(bool& connectionFault);
    // The text goes to the driver unchanged, not prepared first.
    bool RunsUnprepared() const;
    // A new statement of driverText_ on the transaction's connection: prepared, or run as it
    // stands (the driver's exec).
    bool NewStatement(bool run, bool& connectionFault);
    // Prepares driverText_ unless it is prepared in the active transaction already.
    bool PrepareText(bool& connectionFault);
    // The transaction died with its attachment: it is ended, and the next start attaches again.
    void DropLostAttachment();
    bool ReadResult(bool& connectionFault);

    TpFIBTransaction* tr_ = nullptr;
    QStringList paramsLines_;
    QString paramsText_;
    std::vector<TFIBParam> params_;
    std::vector<int> occurrence_; // parameter index of every placeholder in order
    QString driverText_;          // the statement with "?" placeholders
    bool paramsBad_ = false;
    bool bareColon_ = false; // driverText_ has a ':' outside quotes (the driver would bind it)
    std::unique_ptr<Stmt> stmt_;
    QStringList fields_;
    std::vector<int> sizes_; // by field, as FieldSize gives them
    std::shared_ptr<TFIBRows> rows_;
    size_t row_ = 0;
    int rowsAffected_ = 0;
    bool open_ = false;
    // A statement of a report read: kept prepared with or without parameters (a text without
    // a ':' outside quotes is safe from QtSql's placeholder rewriting).
    bool keepPrepared_ = false;
    uint64_t prepares_ = 0; // statements this query prepared
};

// A select whose rows are held in memory; Open ends a transaction it needed only for reading.
class TpFIBDataSet : public TpFIBQuery {
public:
    QStringList SelectSQL;
    // Display formats the grids use.
    QString DateTimeDisplayFormat;
    QString DateDisplayFormat;
    QString TimeDisplayFormat;
    QString NumericDisplayFormat;
    int SQLScreenCursor = 0;
    // Commit the transaction after the rows are read when nothing else ran in it.
    bool EndTransactionAfterOpen = true;

    bool Open();
    void Close() { TpFIBQuery::Close(); }
    bool Active() const { return IsOpen(); }
    bool Locate(const QString& field, const QVariant& value);
    int RecNo() const; // 0-based current row
};

// The one-statement SQL helper. Every operation takes a query that owns its transaction:
// an open transaction is rolled back, a fresh one started, the statement run with every value
// bound as a parameter; writers commit, readers end their transaction after reading. Table and
// field names are checked before they are spliced in; a bad name fails like a failed statement.
class TmyFibDataBase {
public:
    bool Hide_error = false;

    // Writers: true on success.
    bool UpdateInt(TpFIBQuery* IBQ, int32_t idd, const QString& tabela, const QString& fieldstr,
                   int32_t x);
    bool UpdateTime(TpFIBQuery* IBQ, int32_t idd, const QString& tabela, const QString& fieldstr,
                    TDateTime x);
    bool UpdateFloat(TpFIBQuery* IBQ, int32_t idd, float x, const QString& tabela,
                     const QString& fieldnum);
    bool UpdateString(TpFIBQuery* IBQ, int32_t idd, const QString& txt, const QString& tabela,
                      const QString& pole);
    bool UpdateStringOnId(TpFIBQuery* IBQ, int32_t idd, const QString& txt, const QString& tabela,
                          const QString& pole, const QString& poleid);
    bool UpdateNumWithData(TpFIBQuery* IBQ, int32_t idd, int32_t x, const QString& tabela,
                           const QString& fieldnum, const QString& fielddata);
    // True only when the row exists and took the blob.
    bool UpdateBlob(TpFIBQuery* IBQ, int32_t id, const QString& tabela, const QString& fieldblob,
                    const QByteArray& s);
    bool UpdateBlobRTF(TpFIBQuery* IBQ, int32_t id, const QString& tabela, const QString& fieldblob,
                       const QStringList& aLines);
    bool InsertStringAndInteger(TpFIBQuery* IBQ, int32_t idd, const QString& txt,
                                const QString& tabela, const QString& fieldstr,
                                const QString& fieldid);
    bool InsertIntegerAndInteger(TpFIBQuery* IBQ, int32_t id1, int32_t id2, const QString& tabela,
                                 const QString& fieldid1, const QString& fieldid2);
    // A row still referenced elsewhere shows phrase 126 and stays.
    bool DeleteRecords(TpFIBQuery* IBQ, int32_t idd, const QString& tabela);
    bool DeleteRecordsEx(TpFIBQuery* IBQ, int32_t idd, const QString& tabela,
                         const QString& id_field);
    bool DeleteRecordsIdId(TpFIBQuery* IBQ, int32_t id1, int32_t id2, const QString& tabela,
                           const QString& id_field1, const QString& id_field2);
    bool CommandSQL(TpFIBQuery* IBQ, const QString& txt);
    bool CommandSQL_ID(TpFIBQuery* IBQ, const QString& txt, int32_t idd);
    bool CommandSQL_ID_ID(TpFIBQuery* IBQ, const QString& txt, int32_t id1, int32_t id2);
    // 0 becomes 1, anything else 0; false when the row is missing.
    bool InverseValue(TpFIBQuery* IBQ, int32_t idd, const QString& tabela, const QString& fieldstr);
    // The id of the row an "INSERT ... RETURNING ID" statement made; 0 when it failed. The
    // values are bound in order to the statement's parameters.
    int32_t InsertReturningId(TpFIBQuery* IBQ, const QString& sql, const QVariantList& values);

    // Readers. Missing row and failure give the values named.
    int32_t GetInteger(TpFIBQuery* IBQ, int32_t idd, const QString& tabela,
                       const QString& fieldstr); // -1, -1
    float GetFloat(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                   const QString& fieldFloat); // 0, 0
    TDateTime GetDateTime(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                          const QString& fieldDT); // 0, 0
    QString GetString(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                      const QString& fieldstr); // empty, empty
    // Empty for a missing row; *ok tells a failure from an empty value.
    QString GetStrOnID(TpFIBQuery* IBQ, int32_t id, const QString& field, const QString& tabela,
                       bool* ok = nullptr);
    QString GetStrOnIDEx(TpFIBQuery* IBQ, int32_t id, const QString& tabela, const QString& field,
                         const QString& fieldid, bool* ok = nullptr);
    // The highest id (0 for an empty table, -1 on failure). Never the id of a row just
    // inserted: other programs insert too; use InsertReturningId for that.
    int32_t GetMaxId(TpFIBQuery* IBQ, const QString& tabela, bool* ok = nullptr);
    // gen_id(generator, ic): -1 on failure. Step 0 reads the current value, which is not the
    // id of a row this program inserted.
    int64_t GetGenerator(TpFIBQuery* IBQ, const QString& generator, int64_t ic);
    int32_t FindID(TpFIBQuery* IBQ, const QString& find_str, const QString& tabela,
                   const QString& fieldstr);                          // 0, -1
    int32_t AllRecordInTable(TpFIBQuery* IBQ, const QString& tabela); // -1 on failure
    bool IsIDinTable(TpFIBQuery* IBQ, int32_t id, const QString& tabela);
    bool IsIntInTable(TpFIBQuery* IBQ, int32_t id, const QString& tabela, const QString& idfield);
    bool IsIdAndIdInTable(TpFIBQuery* IBQ, int32_t id1, int32_t id2, const QString& tabela,
                          const QString& fieldid1, const QString& fieldid2);
    bool IsTxtInTable(TpFIBQuery* IBQ, const QString& tabela, const QString& sx,
                      const QString& fieldsx);
    // Replaces s with the blob; true when a row came back (s untouched otherwise).
    bool GetBlob(TpFIBQuery* IBQ, int32_t id, const QString& tabela, const QString& fieldblob,
                 QByteArray& s);
    // Runs a caller's whole statement; on failure shows the message unless Hide_error and
    // puts the statement and message into ESQL and EXCPT for the crash report.
    bool SelectSQL(TpFIBQuery* IBQ, const QString& txt);
    bool SelectSQL(TpFIBDataSet* IBds, const QString& txt);

    // Without a statement.
    static bool SQLBool(int32_t B) { return B != 0; }
    static int32_t SQLBool(bool B) { return B ? 1 : 0; }
    static QString SQL_SR(const QString& s, int32_t v, const QString& pr);
    static void DefaultsDataSet(TpFIBDataSet* IBds);
    static bool LocateTable(TpFIBDataSet* IBds, int32_t idd);
    static bool fieldExists(const TpFIBQuery* ds, const QString& fname);
    // Background colour (00BBGGRR) of a filter edit box by its text and the rows found.
    static uint32_t FiltrEditColor(int rcount, const QString& text);

private:
    bool Run(TpFIBQuery* IBQ, const QString& sql, const QVariantList& values, bool writer);
};

extern TmyFibDataBase myFib;
