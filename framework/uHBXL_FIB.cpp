#include "uHBXL_FIB.h"

#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QtSql/QSqlResult>

#include <ibase.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <dlfcn.h>
#include <limits>
#include <mutex>

TmyFibDataBase myFib;

// ---------------------------------------------------------------------------------------------
// The few Firebird client calls QtSql does not offer: creating a database and probing an
// attachment. The client library is the one the QIBASE driver loads; it is opened by name so
// the framework needs no link-time dependency on it.

namespace {

struct FbClient {
    using ExecImmediate = ISC_STATUS(ISC_EXPORT*)(ISC_STATUS*, isc_db_handle*, isc_tr_handle*,
                                                  unsigned short, const ISC_SCHAR*, unsigned short,
                                                  const XSQLDA*);
    using Detach = ISC_STATUS(ISC_EXPORT*)(ISC_STATUS*, isc_db_handle*);
    using DatabaseInfo = ISC_STATUS(ISC_EXPORT*)(ISC_STATUS*, isc_db_handle*, short,
                                                 const ISC_SCHAR*, short, ISC_SCHAR*);
    using Interpret = ISC_LONG(ISC_EXPORT*)(ISC_SCHAR*, unsigned int, const ISC_STATUS**);
    using SqlInfo = ISC_STATUS(ISC_EXPORT*)(ISC_STATUS*, isc_stmt_handle*, short, const ISC_SCHAR*,
                                            short, ISC_SCHAR*);
    using VaxInteger = ISC_LONG(ISC_EXPORT*)(const ISC_SCHAR*, short);
    using Attach = ISC_STATUS(ISC_EXPORT*)(ISC_STATUS*, short, const ISC_SCHAR*, isc_db_handle*,
                                           short, const ISC_SCHAR*);
    using Drop = ISC_STATUS(ISC_EXPORT*)(ISC_STATUS*, isc_db_handle*);

    ExecImmediate execImmediate = nullptr;
    Detach detach = nullptr;
    DatabaseInfo databaseInfo = nullptr;
    Interpret interpret = nullptr;
    SqlInfo sqlInfo = nullptr;
    VaxInteger vaxInteger = nullptr;
    Attach attach = nullptr;
    Drop drop = nullptr;
    bool ok = false;
};

const FbClient& Fb() {
    static FbClient fb;
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!lib)
            lib = dlopen("libfbclient.so", RTLD_NOW | RTLD_GLOBAL);
        if (!lib)
            return;
        fb.execImmediate =
            reinterpret_cast<FbClient::ExecImmediate>(dlsym(lib, "isc_dsql_execute_immediate"));
        fb.detach = reinterpret_cast<FbClient::Detach>(dlsym(lib, "isc_detach_database"));
        fb.databaseInfo = reinterpret_cast<FbClient::DatabaseInfo>(dlsym(lib, "isc_database_info"));
        fb.interpret = reinterpret_cast<FbClient::Interpret>(dlsym(lib, "fb_interpret"));
        fb.sqlInfo = reinterpret_cast<FbClient::SqlInfo>(dlsym(lib, "isc_dsql_sql_info"));
        fb.vaxInteger = reinterpret_cast<FbClient::VaxInteger>(dlsym(lib, "isc_vax_integer"));
        fb.attach = reinterpret_cast<FbClient::Attach>(dlsym(lib, "isc_attach_database"));
        fb.drop = reinterpret_cast<FbClient::Drop>(dlsym(lib, "isc_drop_database"));
        fb.ok = fb.execImmediate && fb.detach && fb.databaseInfo && fb.interpret && fb.sqlInfo &&
                fb.vaxInteger && fb.attach && fb.drop;
    });
    return fb;
}

bool StatusFailed(const ISC_STATUS* st) {
    return st[0] == 1 && st[1] != 0;
}

QString StatusText(const ISC_STATUS* st) {
    QString msg;
    if (!Fb().interpret)
        return msg;
    char buf[512];
    const ISC_STATUS* p = st;
    while (Fb().interpret(buf, sizeof(buf), &p) > 0) {
        if (!msg.isEmpty())
            msg += QStringLiteral(" - ");
        msg += QString::fromUtf8(buf);
    }
    return msg;
}

// The first lost-connection code in a status vector, 0 when none.
intptr_t LostCodeIn(const ISC_STATUS* st) {
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && st[i] != isc_arg_end;) {
        const ISC_STATUS kind = st[i];
        if (kind == isc_arg_gds && FIB_IsLostConnectionCode(st[i + 1]))
            return st[i + 1];
        i += (kind == isc_arg_cstring) ? 3 : 2;
    }
    return 0;
}

// The kind of a prepared statement (isc_info_sql_stmt_select, _insert, _exec_procedure ...);
// 0 when unknown.
int StatementType(const QSqlQuery& q) {
    if (!Fb().ok || !q.result())
        return 0;
    const QVariant h = q.result()->handle();
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_stmt_handle)))
        return 0;
    isc_stmt_handle stmt = *static_cast<const isc_stmt_handle*>(h.constData());
    if (!stmt)
        return 0;
    ISC_STATUS_ARRAY st{};
    const ISC_SCHAR item = isc_info_sql_stmt_type;
    ISC_SCHAR buf[16] = {};
    Fb().sqlInfo(st, &stmt, 1, &item, short(sizeof(buf)), buf);
    if (StatusFailed(st) || buf[0] != isc_info_sql_stmt_type)
        return 0;
    const short len = short(Fb().vaxInteger(buf + 1, 2));
    return int(Fb().vaxInteger(buf + 3, len));
}

QString Quoted(const QString& s) {
    QString r = s;
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

std::atomic<quint64> g_connectionSerial{0};

// Parameters of one attachment, copied from the database component when it is made.
struct TAttachParams {
    QString dbname;
    QString user;
    QString password;
};

TFIBError ErrorOf(const QSqlError& e) {
    TFIBError r;
    r.text = e.databaseText().isEmpty() ? e.driverText()
                                        : e.driverText() + QStringLiteral(": ") + e.databaseText();
    r.sqlCode = e.nativeErrorCode();
    return r;
}

struct TConnection;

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

// One QtSql connection owned by the thread that opened it.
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
    QSqlDatabase Db() const {
        if (name.isEmpty() || Registry().shutDown)
            return QSqlDatabase();
        return QSqlDatabase::database(name, false);
    }

    bool Open(const TAttachParams& p, TFIBError& err) {
        Close();
        if (Registry().shutDown) {
            err.text = QStringLiteral("the program is ending");
            return false;
        }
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

    void Close() {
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

    // At exit: release and close while QtSql is still there; later closes do nothing.
    void CloseAtExit() {
        ReleaseAndRemove();
        name.clear();
    }

    void ReleaseAndRemove() {
        if (release)
            release();
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // Asks the attachment for its id; a lost-connection code in the answer means it is gone.
    bool ProbeLost(TFIBError& err) const {
        if (name.isEmpty() || !Fb().ok)
            return false;
        QSqlDatabase db = Db();
        if (!db.isValid() || !db.driver())
            return false;
        const QVariant h = db.driver()->handle();
        if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
            return false;
        isc_db_handle handle = *static_cast<const isc_db_handle*>(h.constData());
        if (!handle)
            return false;
        ISC_STATUS_ARRAY st{};
        const ISC_SCHAR items[] = {isc_info_attachment_id, isc_info_end};
        ISC_SCHAR buf[32];
        Fb().databaseInfo(st, &handle, short(sizeof(items)), items, short(sizeof(buf)), buf);
        if (!StatusFailed(st))
            return false;
        intptr_t code = LostCodeIn(st);
        if (!code && st[1] == isc_bad_db_handle)
            code = st[1];
        if (!code)
            return false;
        err.iscCode = code;
        err.lostConnection = true;
        err.text += QStringLiteral(" [") + StatusText(st) + QLatin1Char(']');
        return true;
    }
};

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

void FIB_CloseAllConnections() {
    ShutDownConnections();
}

// ---------------------------------------------------------------------------------------------

bool FIB_IsSafeIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(name).hasMatch();
}

bool FIB_IsLostConnectionCode(intptr_t code) {
    switch (code) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_conn_lost:
    case isc_att_shutdown:
    case isc_shutdown:
        return true;
    default:
        return false;
    }
}

QDateTime FIB_ToTimestamp(TDateTime dt) {
    if (!std::isfinite(dt))
        dt = 0;
    int y, m, d, h, n, s, ms;
    plat::DecodeDateTime(dt, y, m, d, h, n, s, ms);
    // The timestamp column has no zone: bind the wall-clock fields as they are.
    return QDateTime(QDate(y, m, d), QTime(h, n, s, ms), Qt::UTC);
}

TDateTime FIB_FromTimestamp(const QDateTime& ts) {
    if (!ts.isValid())
        return 0;
    const QDate d = ts.date();
    const QTime t = ts.time();
    return plat::EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(),
                                t.msec());
}

bool FIB_CreateDatabase(const QString& dbname, const QString& user, const QString& password,
                        TFIBError* error) {
    TFIBError err;
    const FbClient& fb = Fb();
    if (!fb.ok) {
        err.text = QStringLiteral("the Firebird client library (libfbclient) is not available");
        if (error)
            *error = err;
        return false;
    }
    const QString sql = QStringLiteral("CREATE DATABASE ") + Quoted(dbname) +
                        QStringLiteral(" USER ") + Quoted(user) + QStringLiteral(" PASSWORD ") +
                        Quoted(password) +
                        QStringLiteral(" PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8");
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    fb.execImmediate(st, &db, &tr, 0, text.constData(), 3, nullptr);
    if (StatusFailed(st)) {
        err.text = StatusText(st);
        if (error)
            *error = err;
        return false;
    }
    ISC_STATUS_ARRAY st2{};
    fb.detach(st2, &db);
    if (error)
        error->Clear();
    return true;
}

bool FIB_DropDatabase(const QString& dbname, const QString& user, const QString& password,
                      TFIBError* error) {
    TFIBError err;
    const FbClient& fb = Fb();
    if (!fb.ok) {
        err.text = QStringLiteral("the Firebird client library (libfbclient) is not available");
        if (error)
            *error = err;
        return false;
    }
    QByteArray dpb(1, char(isc_dpb_version1));
    const auto add = [&dpb](char tag, const QByteArray& v) {
        const QByteArray value = v.left(255);
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(char(isc_dpb_user_name), user.toUtf8());
    add(char(isc_dpb_password), password.toUtf8());
    const QByteArray name = dbname.toUtf8();
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    fb.attach(st, 0, name.constData(), &db, short(dpb.size()), dpb.constData());
    if (!StatusFailed(st))
        fb.drop(st, &db);
    if (StatusFailed(st)) {
        err.text = StatusText(st);
        if (db) {
            ISC_STATUS_ARRAY st2{};
            fb.detach(st2, &db);
        }
        if (error)
            *error = err;
        return false;
    }
    if (error)
        error->Clear();
    return true;
}

// ---------------------------------------------------------------------------------------------
// TFIBValue, TFIBParam

bool TFIBValue::IsNull() const {
    return !v_.isValid() || v_.isNull();
}

int64_t TFIBValue::AsInt64() const {
    if (IsNull())
        return 0;
    switch (v_.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return std::llround(v_.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(v_.toByteArray()).trimmed().toLongLong();
    case QMetaType::QString:
        return v_.toString().trimmed().toLongLong();
    case QMetaType::Bool:
        return v_.toBool() ? 1 : 0;
    default:
        return v_.toLongLong();
    }
}

int32_t TFIBValue::AsInteger() const {
    return int32_t(AsInt64());
}

double TFIBValue::AsFloat() const {
    if (IsNull())
        return 0;
    switch (v_.typeId()) {
    case QMetaType::QByteArray:
        return QString::fromUtf8(v_.toByteArray()).trimmed().toDouble();
    case QMetaType::QString:
        return v_.toString().trimmed().toDouble();
    default:
        return v_.toDouble();
    }
}

QString TFIBValue::AsString() const {
    if (IsNull())
        return QString();
    switch (v_.typeId()) {
    case QMetaType::QByteArray:
        return QString::fromUtf8(v_.toByteArray());
    case QMetaType::QDateTime:
        return v_.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate:
        return v_.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
        return QString::number(v_.toDouble(), 'g', 15);
    default:
        return v_.toString();
    }
}

TDateTime TFIBValue::AsDateTime() const {
    if (IsNull())
        return 0;
    switch (v_.typeId()) {
    case QMetaType::QDateTime:
        return FIB_FromTimestamp(v_.toDateTime());
    case QMetaType::QDate: {
        const QDate d = v_.toDate();
        return d.isValid() ? plat::EncodeDate(d.year(), d.month(), d.day()) : 0;
    }
    case QMetaType::Double:
        return v_.toDouble();
    default:
        return 0;
    }
}

QByteArray TFIBValue::AsBytes() const {
    if (IsNull())
        return QByteArray();
    if (v_.typeId() == QMetaType::QString)
        return v_.toString().toUtf8();
    return v_.toByteArray();
}

bool TFIBValue::AsBoolean() const {
    return AsInt64() != 0;
}

void TFIBParam::SetDate(TDateTime v) {
    const QDateTime ts = FIB_ToTimestamp(v);
    v_ = QVariant(ts.date());
}

// ---------------------------------------------------------------------------------------------
// TpFIBDatabase

struct TpFIBDatabase::Impl {
    mutable QMutex mutex;
    TAttachParams params;
    bool connected = false;
    quint64 generation = 1;
    std::vector<TpFIBTransaction*> transactions;
    // The attachment Open checks with; kept for metadata reads on the thread that opened it.
    TConnection check;
    QThread* checkThread = nullptr;

    TAttachParams Params() const {
        QMutexLocker lock(&mutex);
        return params;
    }
};

TpFIBDatabase::TpFIBDatabase() : d(std::make_unique<Impl>()) {}

TpFIBDatabase::~TpFIBDatabase() {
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
    {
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
    if (AfterConnect)
        AfterConnect(*this);
    return true;
}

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
    if (!d->check.Open(d->Params(), openErr)) {
        error_ = openErr;
        return false;
    }
    if (AfterConnect)
        AfterConnect(*this);
    return true;
}

QStringList TpFIBDatabase::UserTableNames() {
    QStringList names;
    TpFIBTransaction tr(this);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    q.SQL << QStringLiteral("select rdb$relation_name from rdb$relations")
          << QStringLiteral("where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null");
    if (!tr.StartTransaction() || !q.ExecQuery()) {
        error_ = q.LastError().IsEmpty() ? tr.LastError() : q.LastError();
        tr.Rollback();
        return names;
    }
    for (q.First(); !q.Eof(); q.Next())
        names << q.Fields(0).AsString().trimmed().toUpper();
    tr.Commit();
    return names;
}

QStringList TpFIBDatabase::FieldNames(const QString& table) {
    QStringList names;
    TpFIBTransaction tr(this);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    q.SQL << QStringLiteral("select rdb$field_name from rdb$relation_fields")
          << QStringLiteral("where upper(rdb$relation_name) = :t order by rdb$field_position");
    q.ParamByName(QStringLiteral("t")).SetString(table.trimmed().toUpper());
    if (!tr.StartTransaction() || !q.ExecQuery()) {
        error_ = q.LastError().IsEmpty() ? tr.LastError() : q.LastError();
        tr.Rollback();
        return names;
    }
    for (q.First(); !q.Eof(); q.Next())
        names << q.Fields(0).AsString().trimmed().toUpper();
    tr.Commit();
    return names;
}

// ---------------------------------------------------------------------------------------------
// TpFIBTransaction

struct TpFIBTransaction::Impl {
    TpFIBDatabase* db = nullptr;
    TConnection conn;
    bool active = false;
    quint64 serial = 0; // grows with every started transaction
    int statements = 0; // statements run in the active transaction
    std::vector<TpFIBQuery*> queries;

    void UnprepareAll() {
        for (TpFIBQuery* q : queries)
            q->Unprepare();
    }
};

TpFIBTransaction::TpFIBTransaction(TpFIBDatabase* db) : d(std::make_unique<Impl>()) {
    d->conn.release = [impl = d.get()] { impl->UnprepareAll(); };
    SetDefaultDatabase(db);
}

TpFIBTransaction::~TpFIBTransaction() {
    for (TpFIBQuery* q : d->queries) {
        q->Unprepare();
        q->tr_ = nullptr;
    }
    d->queries.clear();
    if (d->active && d->conn.IsOpen())
        d->conn.Db().rollback();
    d->conn.release = nullptr;
    d->conn.Close();
    SetDefaultDatabase(nullptr);
}

TpFIBDatabase* TpFIBTransaction::DefaultDatabase() const {
    return d->db;
}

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
    t.conn.dbGeneration = gen;
    return true;
}

bool Reattach(TpFIBTransaction::Impl& t, TFIBError& err) {
    t.UnprepareAll();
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
            if (err.IsEmpty())
                err = ErrorOf(d->conn.Db().lastError());
            error_ = err;
            return false;
        }
        error_.Clear();
    }
    d->active = true;
    ++d->serial;
    d->statements = 0;
    return true;
}

// Ends the transaction on the server, committing or rolling back; false with the error set.
bool TpFIBTransaction::EndOnServer(bool commit) {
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
    if (EndOnServer(true))
        return true;
    // Whether the commit reached the server is unknown: it is reported, never repeated. The
    // driver forgets the transaction after a failed commit, so only detaching ends it; the next
    // start attaches again.
    if (d->conn.ProbeLost(error_))
        ReportLost(d->db, error_);
    d->conn.Close();
    return false;
}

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
    quint64 connSerial = 0;
    quint64 trSerial = 0;
    QString text;
    int type = 0; // isc_info_sql_stmt_*
    explicit Stmt(const QSqlDatabase& db) : query(db) { query.setForwardOnly(true); }
};

TpFIBQuery::TpFIBQuery() = default;

TpFIBQuery::~TpFIBQuery() {
    SetTransaction(nullptr);
}

void TpFIBQuery::SetTransaction(TpFIBTransaction* tr) {
    if (tr_ == tr)
        return;
    Unprepare();
    if (tr_) {
        auto& v = tr_->d->queries;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    tr_ = tr;
    if (tr_) {
        tr_->d->queries.push_back(this);
        if (!Database)
            Database = tr_->DefaultDatabase();
    }
}

void TpFIBQuery::Unprepare() {
    stmt_.reset();
}

void TpFIBQuery::SetError(const QString& text) {
    error_.Clear();
    error_.text = text;
}

namespace {

bool IsIdentStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool IsIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Replaces ":name" and "?" placeholders outside quotes and comments by "?" and lists them.
void ParsePlaceholders(const QString& sql, QString& out, std::vector<TFIBParam>& params,
                       std::vector<int>& occurrence) {
    out.clear();
    params.clear();
    occurrence.clear();
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int start = i++;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out += QStringView(sql).mid(start, i - start);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // Comments are dropped: the driver layer would read ":name" in them as placeholders.
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char(':') && i + 1 < n && IsIdentStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && IsIdentChar(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            int idx = -1;
            for (size_t k = 0; k < params.size(); ++k) {
                if (params[k].Name == name) {
                    idx = int(k);
                    break;
                }
            }
            if (idx < 0) {
                TFIBParam p;
                p.Name = name;
                params.push_back(p);
                idx = int(params.size()) - 1;
            }
            occurrence.push_back(idx);
            out += QLatin1Char('?');
            i = j;
        } else if (c == QLatin1Char('?')) {
            params.push_back(TFIBParam());
            occurrence.push_back(int(params.size()) - 1);
            out += QLatin1Char('?');
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
}

TFIBParam& DummyParam() {
    static thread_local TFIBParam dummy;
    dummy.SetNull();
    return dummy;
}

} // namespace

bool TpFIBQuery::EnsureParams() {
    const QString text = SQL.join(QLatin1Char('\n'));
    if (text == paramsText_ && !driverText_.isNull())
        return true;
    paramsText_ = text;
    paramsBad_ = false;
    Unprepare();
    if (ParamCheck) {
        ParsePlaceholders(text, driverText_, params_, occurrence_);
    } else {
        driverText_ = text;
        params_.clear();
        occurrence_.clear();
    }
    if (driverText_.isNull())
        driverText_ = QLatin1String("");
    return true;
}

int TpFIBQuery::ParamCount() {
    EnsureParams();
    return int(params_.size());
}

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

void TpFIBQuery::Close() {
    fields_.clear();
    rows_.clear();
    row_ = 0;
    rowsAffected_ = 0;
    open_ = false;
}

void TpFIBQuery::Next() {
    if (row_ < rows_.size())
        ++row_;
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
    if (row_ >= rows_.size() || i < 0 || i >= int(rows_[row_].size()))
        return TFIBValue();
    return TFIBValue(rows_[row_][size_t(i)]);
}

TFIBValue TpFIBQuery::FieldByName(const QString& name) const {
    return Fields(FieldIndex(name));
}

bool TpFIBQuery::RunOnce(bool& connectionFault) {
    connectionFault = false;
    TpFIBTransaction::Impl& t = *tr_->d;
    QSqlDatabase db = t.conn.Db();
    if (!db.isValid() || !db.isOpen()) {
        SetError(QStringLiteral("transaction has no connection"));
        return false;
    }
    if (occurrence_.empty()) {
        // Without parameters the text goes to the driver unchanged: QtSql's prepare would
        // turn the ":variables" of PSQL bodies into placeholders.
        stmt_.reset();
        auto s = std::make_unique<Stmt>(db);
        if (!s->query.exec(driverText_)) {
            error_ = ErrorOf(s->query.lastError());
            connectionFault = true;
            return false;
        }
        s->connSerial = t.conn.serial;
        s->trSerial = t.serial;
        s->text = driverText_;
        s->type = StatementType(s->query);
        stmt_ = std::move(s);
        return ReadResult(connectionFault);
    }
    if (!stmt_ || stmt_->connSerial != t.conn.serial || stmt_->trSerial != t.serial ||
        stmt_->text != driverText_) {
        stmt_.reset();
        auto s = std::make_unique<Stmt>(db);
        if (!s->query.prepare(driverText_)) {
            error_ = ErrorOf(s->query.lastError());
            connectionFault = true;
            return false;
        }
        s->connSerial = t.conn.serial;
        s->trSerial = t.serial;
        s->type = StatementType(s->query);
        s->text = driverText_;
        stmt_ = std::move(s);
    }
    QSqlQuery& q = stmt_->query;
    for (size_t k = 0; k < occurrence_.size(); ++k)
        q.bindValue(int(k), params_[size_t(occurrence_[k])].Value());
    if (!q.exec()) {
        error_ = ErrorOf(q.lastError());
        stmt_.reset();
        connectionFault = true;
        return false;
    }
    return ReadResult(connectionFault);
}

bool TpFIBQuery::ReadResult(bool& connectionFault) {
    QSqlQuery& q = stmt_->query;
    const int type = stmt_->type;
    if (q.isSelect()) {
        const QSqlRecord rec = q.record();
        const int cols = rec.count();
        for (int c = 0; c < cols; ++c)
            fields_ << rec.fieldName(c);
        // A procedure call or an INSERT ... RETURNING answers one row at most; the driver
        // would repeat it for ever on a forward-only query.
        static const QRegularExpression oneRow(
            QStringLiteral("^\\s*(insert|update|delete|merge|execute\\s+procedure)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        const bool single = type == isc_info_sql_stmt_exec_procedure ||
                            (type == 0 && oneRow.match(stmt_->text).hasMatch());
        const size_t maxRows = single ? 1 : std::numeric_limits<size_t>::max();
        if (cols > 0) {
            while (rows_.size() < maxRows && q.next()) {
                std::vector<QVariant> row(static_cast<size_t>(cols));
                for (int c = 0; c < cols; ++c)
                    row[size_t(c)] = q.value(c);
                rows_.push_back(std::move(row));
            }
            if (q.lastError().isValid()) {
                error_ = ErrorOf(q.lastError());
                stmt_.reset();
                fields_.clear();
                rows_.clear();
                connectionFault = true;
                return false;
            }
        }
        rowsAffected_ = type == isc_info_sql_stmt_select ? int(rows_.size()) : q.numRowsAffected();
    } else if (type == isc_info_sql_stmt_insert || type == isc_info_sql_stmt_update ||
               type == isc_info_sql_stmt_delete) {
        rowsAffected_ = q.numRowsAffected();
    } else {
        rowsAffected_ = 0;
    }
    return true;
}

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
        paramsBad_ = false;
        return false;
    }
    if (driverText_.trimmed().isEmpty()) {
        SetError(QStringLiteral("empty statement"));
        return false;
    }
    TpFIBTransaction::Impl& t = *tr_->d;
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
            if (Reattach(t, err) && tr_->StartTransaction()) {
                Close();
                error_.Clear();
                ok = RunOnce(fault);
            } else if (!err.IsEmpty()) {
                error_ = err;
            } else {
                error_ = tr_->LastError();
            }
        } else {
            t.UnprepareAll();
            t.conn.Close();
        }
    }
    if (!ok)
        return false;
    ++t.statements;
    open_ = true;
    row_ = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TpFIBDataSet

bool TpFIBDataSet::Open() {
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
    const bool onlyReader = tr->impl()->statements == 0;
    if (!ExecQuery()) {
        if (started)
            tr->Rollback();
        return false;
    }
    if (EndTransactionAfterOpen && onlyReader)
        tr->Commit();
    return true;
}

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

// ---------------------------------------------------------------------------------------------
// TmyFibDataBase

namespace {

// The crash report quotes the statement and message of the last failed select.
void RecordFailure(const QString& sql, const QString& message) {
    ESQL = sql;
    EXCPT = message;
}

QString Ident(const QString& s) {
    return s.trimmed();
}

bool Safe(std::initializer_list<QString> names) {
    for (const QString& n : names) {
        if (!FIB_IsSafeIdentifier(Ident(n)))
            return false;
    }
    return true;
}

} // namespace

// The statement cycle: roll back what is open, start, set the text and the parameters in
// order, execute; writers commit, readers end their transaction once the rows are in memory.
bool TmyFibDataBase::Run(TpFIBQuery* IBQ, const QString& sql, const QVariantList& values,
                         bool writer) {
    if (!IBQ)
        return false;
    TpFIBTransaction* tr = IBQ->Transaction();
    if (!tr) {
        IBQ->Close();
        IBQ->SetError(QStringLiteral("query has no transaction"));
        return false;
    }
    if (tr->Active())
        tr->Rollback();
    IBQ->Close();
    if (!tr->StartTransaction()) {
        IBQ->SetError(tr->LastError());
        return false;
    }
    IBQ->SQL = sql.split(QLatin1Char('\n'));
    if (IBQ->ParamCount() != values.size()) {
        IBQ->SetError(QStringLiteral("parameter count does not match the statement"));
        tr->Rollback();
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        IBQ->Params(i).SetValue(values[i]);
    if (!IBQ->ExecQuery()) {
        const TFIBError err = IBQ->LastError();
        tr->Rollback();
        IBQ->SetError(err);
        return false;
    }
    if (!tr->Active()) // lost with a failed re-attach; nothing to end
        return !writer;
    if (!tr->Commit()) {
        if (writer) {
            IBQ->Close();
            IBQ->SetError(tr->LastError());
            return false;
        }
    }
    return true;
}

namespace {
// param carries what follows the parameter name on the first line (a blank or nothing).
QString Upd(const QString& tabela, const QString& field, const QString& param,
            const QString& idField) {
    return QStringLiteral("UPDATE ") + Ident(tabela) + QStringLiteral(" set ") + Ident(field) +
           QStringLiteral("= :") + param + QStringLiteral("\nWHERE ") + Ident(idField) +
           QStringLiteral(" = :id");
}
QString Sel2(const QString& tabela, const QString& field) {
    return QStringLiteral("select id, ") + Ident(field) + QStringLiteral(" from ") + Ident(tabela) +
           QStringLiteral(" where id = :id ");
}
} // namespace

bool TmyFibDataBase::UpdateInt(TpFIBQuery* IBQ, int32_t idd, const QString& tabela,
                               const QString& fieldstr, int32_t x) {
    if (!Safe({tabela, fieldstr}))
        return false;
    return Run(IBQ, Upd(tabela, fieldstr, QStringLiteral("ss "), QStringLiteral("id")), {x, idd},
               true);
}

bool TmyFibDataBase::UpdateTime(TpFIBQuery* IBQ, int32_t idd, const QString& tabela,
                                const QString& fieldstr, TDateTime x) {
    if (!Safe({tabela, fieldstr}))
        return false;
    return Run(IBQ, Upd(tabela, fieldstr, QStringLiteral("ss "), QStringLiteral("id")),
               {FIB_ToTimestamp(x), idd}, true);
}

bool TmyFibDataBase::UpdateFloat(TpFIBQuery* IBQ, int32_t idd, float x, const QString& tabela,
                                 const QString& fieldnum) {
    if (!Safe({tabela, fieldnum}))
        return false;
    return Run(IBQ, Upd(tabela, fieldnum, QStringLiteral("prz"), QStringLiteral("id")),
               {double(x), idd}, true);
}

bool TmyFibDataBase::UpdateString(TpFIBQuery* IBQ, int32_t idd, const QString& txt,
                                  const QString& tabela, const QString& pole) {
    if (!Safe({tabela, pole}))
        return false;
    return Run(IBQ, Upd(tabela, pole, QStringLiteral("ss "), QStringLiteral("id")), {txt, idd},
               true);
}

bool TmyFibDataBase::UpdateStringOnId(TpFIBQuery* IBQ, int32_t idd, const QString& txt,
                                      const QString& tabela, const QString& pole,
                                      const QString& poleid) {
    if (!Safe({tabela, pole, poleid}))
        return false;
    return Run(IBQ, Upd(tabela, pole, QStringLiteral("ss "), poleid), {txt, idd}, true);
}

bool TmyFibDataBase::UpdateNumWithData(TpFIBQuery* IBQ, int32_t idd, int32_t x,
                                       const QString& tabela, const QString& fieldnum,
                                       const QString& fielddata) {
    if (!Safe({tabela, fieldnum, fielddata}))
        return false;
    const QString sql = QStringLiteral("UPDATE ") + Ident(tabela) + QStringLiteral(" set ") +
                        Ident(fieldnum) + QStringLiteral("= :prz, ") + Ident(fielddata) +
                        QStringLiteral("= :pr\nWHERE id = :id");
    return Run(IBQ, sql, {x, QDate::currentDate(), idd}, true);
}

bool TmyFibDataBase::UpdateBlob(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                                const QString& fieldblob, const QByteArray& s) {
    if (!Safe({tabela, fieldblob}))
        return false;
    const QString sql = QStringLiteral("UPDATE ") + Ident(tabela) + QStringLiteral(" set ") +
                        Ident(fieldblob) + QStringLiteral("= :blo\nWhere id= :id");
    // The blob is stored only when the row exists: no row is a failure, not a success.
    return Run(IBQ, sql, {s, id}, true) && IBQ->RowsAffected() > 0;
}

bool TmyFibDataBase::UpdateBlobRTF(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                                   const QString& fieldblob, const QStringList& aLines) {
    // A string list saved to a stream: every line ends with CR LF.
    QByteArray bytes;
    for (const QString& line : aLines)
        bytes += line.toUtf8() + QByteArrayLiteral("\r\n");
    return UpdateBlob(IBQ, id, tabela, fieldblob, bytes);
}

bool TmyFibDataBase::InsertStringAndInteger(TpFIBQuery* IBQ, int32_t idd, const QString& txt,
                                            const QString& tabela, const QString& fieldstr,
                                            const QString& fieldid) {
    if (!Safe({tabela, fieldstr, fieldid}))
        return false;
    const QString sql = QStringLiteral("Insert into ") + Ident(tabela) + QStringLiteral(" (") +
                        Ident(fieldstr) + QStringLiteral(", ") + Ident(fieldid) +
                        QStringLiteral(") Values ( :str, :num)");
    return Run(IBQ, sql, {txt, idd}, true);
}

bool TmyFibDataBase::InsertIntegerAndInteger(TpFIBQuery* IBQ, int32_t id1, int32_t id2,
                                             const QString& tabela, const QString& fieldid1,
                                             const QString& fieldid2) {
    if (!Safe({tabela, fieldid1, fieldid2}))
        return false;
    const QString sql = QStringLiteral("Insert into ") + Ident(tabela) + QStringLiteral(" (") +
                        Ident(fieldid1) + QStringLiteral(", ") + Ident(fieldid2) +
                        QStringLiteral(") Values ( :id1, :id2)");
    return Run(IBQ, sql, {id1, id2}, true);
}

bool TmyFibDataBase::DeleteRecords(TpFIBQuery* IBQ, int32_t idd, const QString& tabela) {
    if (!Safe({tabela}))
        return false;
    const QString sql =
        QStringLiteral("delete from ") + Ident(tabela) + QStringLiteral(" where id = :id");
    if (Run(IBQ, sql, {idd}, true))
        return true;
    if (IBQ && IBQ->LastError().text.toUpper().contains(QStringLiteral("FOREIGN")))
        HBX.D->OK_Stop(slang(126));
    return false;
}

bool TmyFibDataBase::DeleteRecordsEx(TpFIBQuery* IBQ, int32_t idd, const QString& tabela,
                                     const QString& id_field) {
    if (!Safe({tabela, id_field}))
        return false;
    const QString sql = QStringLiteral("delete from ") + Ident(tabela) + QStringLiteral(" where ") +
                        Ident(id_field) + QStringLiteral(" = :id");
    return Run(IBQ, sql, {idd}, true);
}

bool TmyFibDataBase::DeleteRecordsIdId(TpFIBQuery* IBQ, int32_t id1, int32_t id2,
                                       const QString& tabela, const QString& id_field1,
                                       const QString& id_field2) {
    if (!Safe({tabela, id_field1, id_field2}))
        return false;
    const QString sql = QStringLiteral("delete from ") + Ident(tabela) + QStringLiteral(" where ") +
                        Ident(id_field1) + QStringLiteral(" = :id1 and ") + Ident(id_field2) +
                        QStringLiteral(" = :id2");
    return Run(IBQ, sql, {id1, id2}, true);
}

bool TmyFibDataBase::CommandSQL(TpFIBQuery* IBQ, const QString& txt) {
    return Run(IBQ, txt, {}, true);
}

bool TmyFibDataBase::CommandSQL_ID(TpFIBQuery* IBQ, const QString& txt, int32_t idd) {
    return Run(IBQ, txt, {idd}, true);
}

bool TmyFibDataBase::CommandSQL_ID_ID(TpFIBQuery* IBQ, const QString& txt, int32_t id1,
                                      int32_t id2) {
    return Run(IBQ, txt, {id1, id2}, true);
}

bool TmyFibDataBase::InverseValue(TpFIBQuery* IBQ, int32_t idd, const QString& tabela,
                                  const QString& fieldstr) {
    if (!Safe({tabela, fieldstr}))
        return false;
    if (!Run(IBQ, Sel2(tabela, fieldstr), {idd}, false) || IBQ->RecordCount() == 0)
        return false;
    const int32_t v = IBQ->Fields(1).AsInteger() == 0 ? 1 : 0;
    return UpdateInt(IBQ, idd, tabela, fieldstr, v);
}

int32_t TmyFibDataBase::InsertReturningId(TpFIBQuery* IBQ, const QString& sql,
                                          const QVariantList& values) {
    if (!Run(IBQ, sql, values, true) || IBQ->RecordCount() == 0)
        return 0;
    return IBQ->Fields(0).AsInteger();
}

int32_t TmyFibDataBase::GetInteger(TpFIBQuery* IBQ, int32_t idd, const QString& tabela,
                                   const QString& fieldstr) {
    if (!Safe({tabela, fieldstr}) || !Run(IBQ, Sel2(tabela, fieldstr), {idd}, false) ||
        IBQ->RecordCount() == 0)
        return -1;
    return IBQ->Fields(1).AsInteger();
}

float TmyFibDataBase::GetFloat(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                               const QString& fieldFloat) {
    if (!Safe({tabela, fieldFloat}) || !Run(IBQ, Sel2(tabela, fieldFloat), {id}, false) ||
        IBQ->RecordCount() == 0)
        return 0;
    return float(IBQ->Fields(1).AsFloat());
}

TDateTime TmyFibDataBase::GetDateTime(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                                      const QString& fieldDT) {
    if (!Safe({tabela, fieldDT}) || !Run(IBQ, Sel2(tabela, fieldDT), {id}, false) ||
        IBQ->RecordCount() == 0)
        return 0;
    return IBQ->Fields(1).AsDateTime();
}

QString TmyFibDataBase::GetString(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                                  const QString& fieldstr) {
    if (!Safe({tabela, fieldstr}) || !Run(IBQ, Sel2(tabela, fieldstr), {id}, false) ||
        IBQ->RecordCount() == 0)
        return QString();
    return IBQ->Fields(1).AsString();
}

QString TmyFibDataBase::GetStrOnID(TpFIBQuery* IBQ, int32_t id, const QString& field,
                                   const QString& tabela, bool* ok) {
    return GetStrOnIDEx(IBQ, id, tabela, field, QStringLiteral("id"), ok);
}

QString TmyFibDataBase::GetStrOnIDEx(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                                     const QString& field, const QString& fieldid, bool* ok) {
    bool good = Safe({tabela, field, fieldid});
    if (good) {
        const QString sql = QStringLiteral("select ") + Ident(field) + QStringLiteral(" from ") +
                            Ident(tabela) + QStringLiteral(" where ") + Ident(fieldid) +
                            QStringLiteral("=:id");
        good = Run(IBQ, sql, {id}, false);
    }
    if (ok)
        *ok = good;
    if (!good || IBQ->RecordCount() == 0)
        return QString();
    return IBQ->Fields(0).AsString();
}

int32_t TmyFibDataBase::GetMaxId(TpFIBQuery* IBQ, const QString& tabela, bool* ok) {
    const bool good = Safe({tabela}) &&
                      Run(IBQ, QStringLiteral("select max(id) from ") + Ident(tabela), {}, false);
    if (ok)
        *ok = good;
    if (!good)
        return -1;
    return IBQ->RecordCount() ? IBQ->Fields(0).AsInteger() : 0;
}

int64_t TmyFibDataBase::GetGenerator(TpFIBQuery* IBQ, const QString& generator, int64_t ic) {
    if (!Safe({generator}))
        return -1;
    const QString sql = QStringLiteral("select gen_id( ") + Ident(generator) + QLatin1Char(',') +
                        QString::number(ic) + QStringLiteral(" ) from rdb$database");
    if (!Run(IBQ, sql, {}, false) || IBQ->RecordCount() == 0)
        return -1;
    return IBQ->Fields(0).AsInt64();
}

int32_t TmyFibDataBase::FindID(TpFIBQuery* IBQ, const QString& find_str, const QString& tabela,
                               const QString& fieldstr) {
    if (!Safe({tabela, fieldstr}))
        return -1;
    const QString sql = QStringLiteral("select id  from ") + Ident(tabela) +
                        QStringLiteral(" where ") + Ident(fieldstr) + QStringLiteral(" =  :st ");
    if (!Run(IBQ, sql, {find_str}, false))
        return -1;
    return IBQ->RecordCount() ? IBQ->Fields(0).AsInteger() : 0;
}

int32_t TmyFibDataBase::AllRecordInTable(TpFIBQuery* IBQ, const QString& tabela) {
    if (!Safe({tabela}) ||
        !Run(IBQ, QStringLiteral("select  count(*) from ") + Ident(tabela), {}, false) ||
        IBQ->RecordCount() == 0)
        return -1;
    return IBQ->Fields(0).AsInteger();
}

bool TmyFibDataBase::IsIDinTable(TpFIBQuery* IBQ, int32_t id, const QString& tabela) {
    if (!Safe({tabela}))
        return false;
    const QString sql =
        QStringLiteral("select id from ") + Ident(tabela) + QStringLiteral(" where id = :id ");
    return Run(IBQ, sql, {id}, false) && IBQ->RecordCount() > 0;
}

bool TmyFibDataBase::IsIntInTable(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                                  const QString& idfield) {
    if (!Safe({tabela, idfield}))
        return false;
    const QString sql = QStringLiteral("select ") + Ident(idfield) + QStringLiteral(" from ") +
                        Ident(tabela) + QStringLiteral(" where ") + Ident(idfield) +
                        QStringLiteral(" = :id ");
    return Run(IBQ, sql, {id}, false) && IBQ->RecordCount() > 0;
}

bool TmyFibDataBase::IsIdAndIdInTable(TpFIBQuery* IBQ, int32_t id1, int32_t id2,
                                      const QString& tabela, const QString& fieldid1,
                                      const QString& fieldid2) {
    if (!Safe({tabela, fieldid1, fieldid2}))
        return false;
    const QString sql = QStringLiteral("select id from ") + Ident(tabela) +
                        QStringLiteral(" where ") + Ident(fieldid1) +
                        QStringLiteral(" = :id and ") + Ident(fieldid2) + QStringLiteral(" = :id2");
    return Run(IBQ, sql, {id1, id2}, false) && IBQ->RecordCount() > 0;
}

bool TmyFibDataBase::IsTxtInTable(TpFIBQuery* IBQ, const QString& tabela, const QString& sx,
                                  const QString& fieldsx) {
    if (!Safe({tabela, fieldsx}))
        return false;
    const QString sql = QStringLiteral("select id from ") + Ident(tabela) +
                        QStringLiteral(" where ") + Ident(fieldsx) + QStringLiteral(" = :sx");
    return Run(IBQ, sql, {sx}, false) && IBQ->RecordCount() > 0;
}

bool TmyFibDataBase::GetBlob(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                             const QString& fieldblob, QByteArray& s) {
    if (!Safe({tabela, fieldblob}))
        return false;
    const QString sql = QStringLiteral("select id,") + Ident(fieldblob) + QStringLiteral(" from ") +
                        Ident(tabela) + QStringLiteral("\nWhere id= :id");
    if (!Run(IBQ, sql, {id}, false) || IBQ->RecordCount() == 0)
        return false;
    s = IBQ->Fields(1).AsBytes();
    return true;
}

bool TmyFibDataBase::SelectSQL(TpFIBQuery* IBQ, const QString& txt) {
    if (Run(IBQ, txt, {}, false))
        return true;
    if (IBQ && !Hide_error) {
        RecordFailure(txt, IBQ->LastError().text);
        HBX.D->OK_Info(IBQ->LastError().text.toHtmlEscaped());
    }
    return false;
}

bool TmyFibDataBase::SelectSQL(TpFIBDataSet* IBds, const QString& txt) {
    if (!IBds)
        return false;
    IBds->Close();
    IBds->SelectSQL = txt.split(QLatin1Char('\n'));
    if (IBds->Open())
        return true;
    if (!Hide_error) {
        RecordFailure(txt, IBds->LastError().text);
        HBX.D->OK_Info(IBds->LastError().text.toHtmlEscaped());
    }
    if (IBds->Transaction() && IBds->Transaction()->Active())
        IBds->Transaction()->Rollback();
    return false;
}

QString TmyFibDataBase::SQL_SR(const QString& s, int32_t v, const QString& pr) {
    if (pr.isEmpty())
        return s;
    QString r = s;
    r.replace(pr, QString::number(v), Qt::CaseInsensitive);
    return r;
}

void TmyFibDataBase::DefaultsDataSet(TpFIBDataSet* IBds) {
    if (!IBds)
        return;
    IBds->DateTimeDisplayFormat = QStringLiteral("yyyy-mm-dd  hh:mm:ss");
    IBds->DateDisplayFormat = QStringLiteral("yyyy-mm-dd");
    IBds->TimeDisplayFormat = QStringLiteral("hh:mm:ss");
    IBds->NumericDisplayFormat = QStringLiteral("#,##0.00");
    IBds->SQLScreenCursor = -17;
}

bool TmyFibDataBase::LocateTable(TpFIBDataSet* IBds, int32_t idd) {
    return IBds && IBds->Locate(QStringLiteral("ID"), QVariant(idd));
}

bool TmyFibDataBase::fieldExists(const TpFIBQuery* ds, const QString& fname) {
    return ds && ds->FieldExists(fname);
}

uint32_t TmyFibDataBase::FiltrEditColor(int rcount, const QString& text) {
    if (text.isEmpty())
        return 0xFFFFFF;
    // 00BBGGRR: light green (164, 255, 164), light red (255, 164, 164).
    return rcount != 0 ? 0xA4FFA4u : 0xA4A4FFu;
}
