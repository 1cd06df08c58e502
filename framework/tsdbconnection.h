#pragma once
// An attachment of its own to a Firebird database, straight over the client library (the
// station's writer, and every write to the maintenance database): statements prepared once
// per attachment and run in any of its transactions (the QtSql driver ties a prepared
// statement to the transaction it was prepared in), connect and lock-wait time-outs (which
// the QtSql driver cannot pass), savepoints, and every failure sorted into a lost
// connection, a passing conflict or a refused row.
// One thread uses an object; nothing here is shared.

#include "platform/tdatetime.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <vector>

// Why a call failed.
enum class TSDBFault {
    None,
    Lost,    // the attachment is gone: reconnect and write again
    Busy,    // lock or update conflict: write again later
    Refused, // the database refuses the row for its content: never write it again
};

struct TSDBError {
    TSDBFault fault = TSDBFault::None;
    QString text;
    intptr_t code = 0; // first Firebird status code
    bool IsEmpty() const { return fault == TSDBFault::None; }
};

// One bound or fetched value.
struct TSDBValue {
    enum class Kind : uint8_t { Null, Int, Float, Time, Text };
    Kind kind = Kind::Null;
    int64_t i = 0;
    double d = 0;
    QString s;
    QByteArray bytes; // of a fetched blob: what the server sent, before it was decoded into s

    static TSDBValue Int(int64_t v);
    static TSDBValue Float(double v);
    static TSDBValue Time(TDateTime v); // 0 is 1899-12-30 00:00, not null
    static TSDBValue Text(const QString& v);
    int64_t AsInt() const;
    QString AsText() const;
};
using TSDBRow = std::vector<TSDBValue>;

class TSDBConnection {
public:
    TSDBConnection();
    ~TSDBConnection();
    TSDBConnection(const TSDBConnection&) = delete;
    TSDBConnection& operator=(const TSDBConnection&) = delete;

    // Seconds an attach may take and a statement may wait for a row lock; 0 = no limit. Set
    // before Open and Start.
    int connect_timeout_s = 0;
    int lock_timeout_s = 0;

    // dbname as the framework writes it ("path", "host:path", "host/port:path").
    bool Open(const QString& dbname, const QString& user, const QString& password,
              const QString& charset, TSDBError& err);
    // Drops the statements and the attachment (a live transaction is rolled back).
    void Close();
    bool IsOpen() const;

    // Prepares a statement with "?" placeholders; answers its handle (>= 0) or -1. A
    // transaction must be active.
    int Prepare(const QString& sql, TSDBError& err);
    // The statement of that text prepared once on this attachment and kept until Close, for
    // callers that run the same few statements again and again.
    int PrepareOnce(const QString& sql, TSDBError& err);

    bool Start(TSDBError& err);
    bool Commit(TSDBError& err);
    void Rollback();
    bool InTransaction() const;

    // Runs a prepared statement. A statement with one output row (RETURNING, a singleton
    // select) fills out; a select fills rows with every row.
    bool Exec(int stmt, const TSDBRow& values, TSDBRow* out, TSDBError& err);
    bool Select(int stmt, const TSDBRow& values, std::vector<TSDBRow>& rows, TSDBError& err);
    // A statement without values run once (savepoint commands).
    bool Immediate(const char* sql, TSDBError& err);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};
