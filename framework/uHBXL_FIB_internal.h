#pragma once
// What the source files of the Firebird layer share; uHBXL_FIB.h stays the one public header.
// The client calls QtSql does not offer (uHBXL_FIB_client.cpp), the registry of open
// connections (uHBXL_FIB_registry.cpp) and the placeholder parser (uHBXL_FIB_params.cpp). Only
// those sources, the components and the helper (uHBXL_FIB_components.cpp, uHBXL_FIB.cpp) and
// their tests include it.

#include "uHBXL_FIB.h"

#include <QtSql/QSqlDatabase>

#include <ibase.h>

#include <functional>
#include <vector>

class QSqlError;
class QSqlQuery;

namespace fib {

// ---------------------------------------------------------------------------------------------
// Client calls. The client library is the one the QIBASE driver loads; it is opened by name so
// the framework needs no link-time dependency on it.

// True when the client library and every call used here were found.
bool ClientAvailable();
// Asks an attachment for its id. The first lost-connection code of the answer (or
// isc_bad_db_handle), 0 when the attachment answered or the probe could not be made; text gets
// the client's message of a failure.
intptr_t ProbeAttachment(isc_db_handle handle, QString& text);
// The kind of a prepared statement (isc_info_sql_stmt_select, _insert, _exec_procedure ...);
// 0 when unknown.
int StatementType(const QSqlQuery& q);

// ---------------------------------------------------------------------------------------------
// Connections

// Parameters of one attachment, copied from the database component when it is made.
struct TAttachParams {
    QString dbname;
    QString user;
    QString password;
    // Seconds an attach to a server may take, from the parameter "connect_timeout"; 0 = no
    // limit. The QtSql driver passes no such option to the engine, so every attachment made
    // to a server (the check, each transaction's, a re-attach) first reaches it over the
    // Firebird client with this time-out: a server that does not answer fails the attach
    // after it instead of holding the thread for the client's own limit of minutes.
    int connect_timeout_s = 0;
};

// True when dbname names a database server ("host:path", "host/port:path", a URL form), false
// for a local path the embedded engine opens.
bool NamesServer(const QString& dbname);

TFIBError ErrorOf(const QSqlError& e);

// One QtSql connection owned by the thread that opened it. Every open connection is in a
// registry, so that they can all be ended at exit while QtSql still exists.
struct TConnection {
    QString name;
    quint64 serial = 0;
    quint64 dbGeneration = 0;
    // Drops what holds driver objects of this connection (prepared statements).
    std::function<void()> release;

    TConnection() = default;
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;
    ~TConnection() { Close(); }

    bool IsOpen() const { return !name.isEmpty(); }
    // The QtSql connection; invalid when closed or when the program is ending.
    QSqlDatabase Db() const;
    bool Open(const TAttachParams& p, TFIBError& err);
    void Close();
    // At exit: release and close while QtSql is still there; later closes do nothing.
    void CloseAtExit();
    // Asks the attachment for its id; a lost-connection code in the answer means it is gone.
    bool ProbeLost(TFIBError& err) const;

private:
    void ReleaseAndRemove();
};

// ---------------------------------------------------------------------------------------------
// Placeholders

// Replaces ":name" and "?" placeholders outside quotes and comments by "?" in out and lists
// the parameters in order of first appearance (a name used twice is one parameter; every "?"
// is one); occurrence holds the parameter index of every placeholder in order. bareColon, when
// given, tells whether out keeps a ':' outside quotes.
void ParsePlaceholders(const QString& sql, QString& out, std::vector<TFIBParam>& params,
                       std::vector<int>& occurrence, bool* bareColon = nullptr);
// True when a statement's driver text (comments dropped) is a SELECT or WITH statement.
bool OpensAsSelect(const QString& driverText);
// True when a statement's driver text locks the rows it reads (SELECT ... WITH LOCK).
bool LocksRows(const QString& driverText);

} // namespace fib
