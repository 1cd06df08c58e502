// The registry of open connections and the connection of one thread.

#include "uHBXL_FIB_internal.h"

#include "tsdbconnection.h"

#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace fib {

namespace {

std::atomic<quint64> g_connectionSerial{0};

// Every open connection, so that they can all be ended at exit while QtSql still exists: its
// connection list is a global that goes before static objects made earlier (the framework
// object among them) are destroyed.
struct TConnectionRegistry {
    std::mutex mutex;
    std::vector<TConnection*> open;
    std::atomic<bool> shutDown{false};
};

TConnectionRegistry& Registry() {
    static TConnectionRegistry* r = new TConnectionRegistry; // never destroyed
    return *r;
}

void ShutDownConnections();

} // namespace

TFIBError ErrorOf(const QSqlError& e) {
    TFIBError r;
    r.text = e.databaseText().isEmpty() ? e.driverText()
                                        : e.driverText() + QStringLiteral(": ") + e.databaseText();
    r.sqlCode = e.nativeErrorCode();
    return r;
}

QSqlDatabase TConnection::Db() const {
    if (name.isEmpty() || Registry().shutDown)
        return QSqlDatabase();
    return QSqlDatabase::database(name, false);
}

bool NamesServer(const QString& dbname) {
    if (dbname.contains(QLatin1String("://")))
        return true;
    // A colon after the first character that does not follow an absolute path: a host (a
    // second character's colon is a drive letter).
    return dbname.indexOf(QLatin1Char(':')) > 1 && !dbname.startsWith(QLatin1Char('/'));
}

namespace {

// An attach over the client with the connect time-out (TAttachParams) tells a server that
// takes the connection and never answers from one that answers.
bool ServerAnswers(const TAttachParams& p, TFIBError& err) {
    if (p.connect_timeout_s <= 0 || !NamesServer(p.dbname))
        return true;
    TSDBConnection reach;
    reach.connect_timeout_s = p.connect_timeout_s;
    TSDBError e;
    if (reach.Open(p.dbname, p.user, p.password, QStringLiteral("UTF8"), e))
        return true;
    err.Clear();
    err.text = e.text;
    err.iscCode = e.code;
    return false;
}

} // namespace

bool TConnection::Open(const TAttachParams& p, TFIBError& err) {
    Close();
    if (Registry().shutDown) {
        err.text = QStringLiteral("the program is ending");
        return false;
    }
    if (!ServerAnswers(p, err))
        return false;
    const quint64 n = ++g_connectionSerial;
    const QString cname = QStringLiteral("vintu_fib_%1").arg(n);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), cname);
        // QtSql's globals exist now; a handler registered after them runs before they go.
        static std::once_flag once;
        std::call_once(once, [] { std::atexit(ShutDownConnections); });
        if (!db.isValid()) {
            err.text = QStringLiteral("the QIBASE database driver is not available");
        } else {
            db.setDatabaseName(p.dbname);
            db.setUserName(p.user);
            db.setPassword(p.password);
            ok = db.open();
            if (!ok)
                err = ErrorOf(db.lastError());
        }
    }
    if (!ok) {
        QSqlDatabase::removeDatabase(cname);
        return false;
    }
    name = cname;
    serial = n;
    std::lock_guard<std::mutex> lock(Registry().mutex);
    Registry().open.push_back(this);
    return true;
}

void TConnection::Close() {
    if (name.isEmpty())
        return;
    TConnectionRegistry& r = Registry();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.open.erase(std::remove(r.open.begin(), r.open.end(), this), r.open.end());
    }
    if (!r.shutDown)
        ReleaseAndRemove();
    name.clear();
}

void TConnection::CloseAtExit() {
    ReleaseAndRemove();
    name.clear();
}

void TConnection::ReleaseAndRemove() {
    if (release)
        release();
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool TConnection::ProbeLost(TFIBError& err) const {
    if (name.isEmpty() || !ClientAvailable())
        return false;
    QSqlDatabase db = Db();
    if (!db.isValid() || !db.driver())
        return false;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        return false;
    const isc_db_handle handle = *static_cast<const isc_db_handle*>(h.constData());
    QString text;
    const intptr_t code = ProbeAttachment(handle, text);
    if (!code)
        return false;
    err.iscCode = code;
    err.lostConnection = true;
    err.text += QStringLiteral(" [") + text + QLatin1Char(']');
    return true;
}

namespace {

void ShutDownConnections() {
    TConnectionRegistry& r = Registry();
    std::vector<TConnection*> open;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        open.swap(r.open);
        r.shutDown = true;
    }
    for (TConnection* c : open)
        c->CloseAtExit();
}

} // namespace

} // namespace fib

void FIB_CloseAllConnections() {
    fib::ShutDownConnections();
}
