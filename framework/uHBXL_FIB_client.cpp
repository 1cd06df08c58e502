// The few Firebird client calls QtSql does not offer: creating and dropping a database,
// probing an attachment and asking a prepared statement for its kind.

#include "uHBXL_FIB_internal.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlResult>

#include <dlfcn.h>
#include <mutex>

namespace {

// Loads the Firebird client library at run time and keeps its entry points in one shared table, so
// the program needs no link-time dependency on it. The functions below go through Fb(), which
// fills that table on first use, and give up early when it is incomplete. Each call reports
// through a status vector, which StatusFailed judges, StatusText turns into a message and
// LostCodeIn searches for a dead connection. The probing functions answer 0 when they have nothing
// to report, while the create and drop functions return a bool and fill an optional TFIBError.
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

// Threads that arrive during the first call wait until the table is filled. A failed load also
// counts as done, so it is not tried again for the life of the process.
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
        // All or nothing: one unresolved symbol leaves ok false even though other pointers may be
        // set, so test ok before calling through the table.
        fb.ok = fb.execImmediate && fb.detach && fb.databaseInfo && fb.interpret && fb.sqlInfo &&
                fb.vaxInteger && fb.attach && fb.drop;
    });
    return fb;
}

// A vector starting 1, 0 means success; 1 followed by a nonzero code is an error.
bool StatusFailed(const ISC_STATUS* st) {
    return st[0] == 1 && st[1] != 0;
}

QString StatusText(const ISC_STATUS* st) {
    QString msg;
    if (!Fb().interpret)
        return msg;
    char buf[512];
    const ISC_STATUS* p = st;
    // Each call writes one message and moves p on to the next part of the vector, so the loop ends
    // when nothing is left to interpret. Two messages come out as "first - second".
    while (Fb().interpret(buf, sizeof(buf), &p) > 0) {
        if (!msg.isEmpty())
            msg += QStringLiteral(" - ");
        msg += QString::fromUtf8(buf);
    }
    return msg;
}

// The first lost-connection code in a status vector, 0 when none.
intptr_t LostCodeIn(const ISC_STATUS* st) {
    // Stopping one short of the array's length keeps st[i + 1] inside it even when no end marker
    // is found.
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && st[i] != isc_arg_end;) {
        const ISC_STATUS kind = st[i];
        if (kind == isc_arg_gds && FIB_IsLostConnectionCode(st[i + 1]))
            return st[i + 1];
        // Entries are a kind plus a value, except a counted string, which also has a length and so
        // takes three slots. With an error code at 0, a counted string at 2 and another code at 5,
        // a step of 2 throughout would land on 4, in the middle of the string.
        i += (kind == isc_arg_cstring) ? 3 : 2;
    }
    return 0;
}

// Doubles inner quotes so that the value stays a single SQL literal: O'Brien becomes 'O''Brien'.
QString Quoted(const QString& s) {
    QString r = s;
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

} // namespace

namespace fib {

bool ClientAvailable() {
    return Fb().ok;
}

// Asks for the attachment id only to see whether the call succeeds; the reply in buf is not read.
// A result of 0 covers a live attachment, a missing client, a null handle and errors unrelated to
// the connection, and text is then left unchanged.
intptr_t ProbeAttachment(isc_db_handle handle, QString& text) {
    if (!Fb().ok || !handle)
        return 0;
    ISC_STATUS_ARRAY st{};
    const ISC_SCHAR items[] = {isc_info_attachment_id, isc_info_end};
    ISC_SCHAR buf[32];
    Fb().databaseInfo(st, &handle, short(sizeof(items)), items, short(sizeof(buf)), buf);
    if (!StatusFailed(st))
        return 0;
    intptr_t code = LostCodeIn(st);
    // An invalid handle is not among the codes of FIB_IsLostConnectionCode, but here it equally
    // means that the attachment is gone.
    if (!code && st[1] == isc_bad_db_handle)
        code = st[1];
    if (code)
        text = StatusText(st);
    return code;
}

int StatementType(const QSqlQuery& q) {
    if (!Fb().ok || !q.result())
        return 0;
    const QVariant h = q.result()->handle();
    // The variant's type belongs to the SQL driver, so its size is compared before the bytes are
    // read as a statement handle.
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
    // The reply is the item byte, a two-byte length with the low byte first, then the value. Bytes
    // 4, 0 after the item give len 4, and the number is read from the four bytes starting at buf +
    // 3.
    const short len = short(Fb().vaxInteger(buf + 1, 2));
    return int(Fb().vaxInteger(buf + 3, len));
}

} // namespace fib

// Judges a single code; LostCodeIn applies it to each error code in a status vector.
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

namespace {

// A client call failed: the caller gets the text.
bool Failed(TFIBError* error, const QString& text) {
    if (error) {
        // Clearing first keeps details of an earlier error from mixing with the new text. The
        // constant false lets callers fail and return in one statement.
        error->Clear();
        error->text = text;
    }
    return false;
}

bool Succeeded(TFIBError* error) {
    if (error)
        error->Clear();
    return true;
}

const QString kNoClient =
    QStringLiteral("the Firebird client library (libfbclient) is not available");

} // namespace

bool FIB_CreateDatabase(const QString& dbname, const QString& user, const QString& password,
                        TFIBError* error, const QString& charset) {
    const FbClient& fb = Fb();
    if (!fb.ok)
        return Failed(error, kNoClient);
    // The character set goes into the statement as a bare word, not through Quoted, so its form is
    // checked first. UTF8 passes; an empty name or one containing a hyphen does not.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (!name.match(charset).hasMatch())
        return Failed(error, QStringLiteral("not a character set name: ") + charset);
    const QString sql = QStringLiteral("CREATE DATABASE ") + Quoted(dbname) +
                        QStringLiteral(" USER ") + Quoted(user) + QStringLiteral(" PASSWORD ") +
                        Quoted(password) +
                        QStringLiteral(" PAGE_SIZE 8192 DEFAULT CHARACTER SET ") + charset;
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // Both handles start at 0 because there is no attachment yet; the statement itself opens one
    // and stores it in db. Length 0 tells the client that the text is null-terminated.
    fb.execImmediate(st, &db, &tr, 0, text.constData(), 3, nullptr);
    if (StatusFailed(st))
        return Failed(error, StatusText(st));
    // The database exists by now, so the detach gets its own status vector and its outcome does
    // not change the result.
    ISC_STATUS_ARRAY st2{};
    fb.detach(st2, &db);
    return Succeeded(error);
}

bool FIB_DropDatabase(const QString& dbname, const QString& user, const QString& password,
                      TFIBError* error) {
    const FbClient& fb = Fb();
    if (!fb.ok)
        return Failed(error, kNoClient);
    QByteArray dpb(1, char(isc_dpb_version1));
    // Appends a tag, a one-byte length and the value. The length byte is why values are cut to 255
    // bytes; a six-letter user name adds eight bytes in total.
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
    // Dropping needs an open attachment and reuses st, so the check that follows covers a failure
    // of either step.
    if (!StatusFailed(st))
        fb.drop(st, &db);
    if (StatusFailed(st)) {
        const QString failure = StatusText(st);
        // A nonzero handle here means that attaching worked but dropping did not, so the
        // attachment must still be closed. The message is already built from st, and st2 keeps the
        // detach from replacing the original error.
        if (db) {
            ISC_STATUS_ARRAY st2{};
            fb.detach(st2, &db);
        }
        return Failed(error, failure);
    }
    return Succeeded(error);
}
