/*
 * Runs SQL on a Firebird database through its C interface and passes values in and out as
 * TSDBValue rows. Open attaches, Start begins the transaction, Prepare or PrepareOnce turns SQL
 * into a statement number, and Exec or Select binds the values, executes and converts the rows.
 * Impl holds the handles, the statements and a shared status array, which Fail must read before
 * another call overwrites it. Failures return false, or -1 for a statement number, with a fault
 * that tells a lost connection, a lock conflict and a refusal apart. Close invalidates all
 * statement numbers.
 */
#include "tsdbconnection.h"

#include "platform/codepage.h"
#include "uHBXL_FIB.h"

#include <ibase.h>

#include <QtCore/QByteArray>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Days from the Firebird date origin (1858-11-17) to the TDateTime origin (1899-12-30).
constexpr int kDateOffset = 15018;
// Firebird counts the time of day in units of 1/10000 second, which makes 864,000,000 units a day.
constexpr double kTimeUnitsPerDay = 86400.0 * ISC_TIME_SECONDS_PRECISION;

// The first status code and the whole message; the password is never part of a status.
TSDBError ErrorOf(const ISC_STATUS* st) {
    TSDBError e;
    e.code = st[1];
    char buf[512];
    // fb_interpret moves p forward by one message per call and returns 0 at the end, so the loop
    // works on a copy of the pointer and st stays at the start for the scan below.
    const ISC_STATUS* p = st;
    while (fb_interpret(buf, sizeof(buf), &p) > 0) {
        if (!e.text.isEmpty())
            e.text += QStringLiteral(" - ");
        e.text += QString::fromUtf8(buf);
    }
    // Scans the whole vector, because the code that matters may follow a more general one in first
    // place. Lost outranks Busy: a lock conflict reported along with a broken connection counts as
    // Lost.
    bool lost = false, busy = false;
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && st[i] != isc_arg_end;) {
        const ISC_STATUS kind = st[i];
        if (kind == isc_arg_gds) {
            const ISC_STATUS code = st[i + 1];
            lost = lost || FIB_IsLostConnectionCode(code);
            busy = busy || code == isc_lock_conflict || code == isc_deadlock ||
                   code == isc_update_conflict;
        }
        // Entries are a tag and one value, except isc_arg_cstring, which carries a length and a
        // pointer. A wrong step here would read a value as a tag.
        i += (kind == isc_arg_cstring) ? 3 : 2;
    }
    e.fault = lost ? TSDBFault::Lost : busy ? TSDBFault::Busy : TSDBFault::Refused;
    return e;
}

// Allocates a zeroed descriptor area with room for n columns, at least one. It comes from calloc,
// so it has to be released with free, as ~TSDBStmt does.
XSQLDA* NewDA(int n) {
    auto* da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n < 1 ? 1 : n)));
    da->version = SQLDA_VERSION1;
    da->sqln = short(n < 1 ? 1 : n);
    return da;
}

// Splits a TDateTime into whole days and a day fraction. 1.5 is noon on 1899-12-31: the date
// becomes 1 + 15018 = 15019 and the time 432,000,000 units.
ISC_TIMESTAMP ToStamp(TDateTime dt) {
    double days = std::floor(dt);
    double frac = dt - days;
    auto units = static_cast<int64_t>(std::llround(frac * kTimeUnitsPerDay));
    // A fraction just below 1 can round up to a full day, which isn't a valid time of day, so it
    // is carried over to midnight of the next day.
    if (units >= int64_t(kTimeUnitsPerDay)) {
        units = 0;
        days += 1;
    }
    ISC_TIMESTAMP ts;
    ts.timestamp_date = ISC_DATE(int64_t(days) + kDateOffset);
    ts.timestamp_time = ISC_TIME(units);
    return ts;
}

TDateTime FromStamp(const ISC_TIMESTAMP& ts) {
    return double(ts.timestamp_date - kDateOffset) + double(ts.timestamp_time) / kTimeUnitsPerDay;
}

// How texts travel on an attachment: in the character set its lc_ctype names. The engine
// converts between it and each column's own set.
enum class TTextCodec { Utf8, Cp1250 };

// Leaves codec unchanged when it returns false. An empty name and NONE are handled as UTF-8.
bool CodecOf(const QString& charset, TTextCodec& codec) {
    const QString cs = charset.trimmed().toUpper();
    if (cs.isEmpty() || cs == QLatin1String("UTF8") || cs == QLatin1String("UNICODE_FSS") ||
        cs == QLatin1String("NONE")) {
        codec = TTextCodec::Utf8;
        return true;
    }
    if (cs == QLatin1String("WIN1250")) {
        codec = TTextCodec::Cp1250;
        return true;
    }
    return false;
}

} // namespace

TSDBValue TSDBValue::Int(int64_t v) {
    TSDBValue x;
    x.kind = Kind::Int;
    x.i = v;
    return x;
}
TSDBValue TSDBValue::Float(double v) {
    TSDBValue x;
    x.kind = Kind::Float;
    x.d = v;
    return x;
}
TSDBValue TSDBValue::Time(TDateTime v) {
    TSDBValue x;
    x.kind = Kind::Time;
    x.d = v;
    return x;
}
TSDBValue TSDBValue::Text(const QString& v) {
    TSDBValue x;
    x.kind = Kind::Text;
    x.s = v;
    return x;
}
// Floats and times round to the nearest integer, halves away from zero: 2.5 gives 3. NaN,
// infinities, Null and text that isn't an integer give 0.
int64_t TSDBValue::AsInt() const {
    switch (kind) {
    case Kind::Int:
        return i;
    case Kind::Float:
    case Kind::Time:
        return std::isfinite(d) ? int64_t(std::llround(d)) : 0;
    case Kind::Text:
        return s.trimmed().toLongLong();
    case Kind::Null:
        break;
    }
    return 0;
}
QString TSDBValue::AsText() const {
    switch (kind) {
    case Kind::Text:
        return s;
    case Kind::Int:
        return QString::number(i);
    case Kind::Float:
    case Kind::Time:
        return QString::number(d);
    case Kind::Null:
        break;
    }
    return QString();
}

// One prepared statement with its described input and output areas.
struct TSDBStmt {
    isc_stmt_handle h = 0;
    XSQLDA* in = nullptr;
    XSQLDA* out = nullptr;
    std::vector<short> inTypes; // the described types; the text binding changes sqltype
    std::vector<short> inLens;
    std::vector<short> inSubtypes; // the character set of a text parameter
    std::vector<QByteArray> inBuf;
    std::vector<short> inNull;
    std::vector<QByteArray> outBuf;
    std::vector<short> outNull;
    int type = 0; // isc_info_sql_stmt_*
    ~TSDBStmt() {
        std::free(in);
        std::free(out);
    }
};

struct TSDBConnection::Impl {
    TTextCodec codec = TTextCodec::Utf8;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    std::vector<std::unique_ptr<TSDBStmt>> stmts;
    std::map<QString, int> once; // PrepareOnce's statements by text
    // Shared by the calls on this connection. Cleanup after a failure uses a local array instead,
    // so that the error still to be reported isn't overwritten.
    ISC_STATUS_ARRAY st{};

    QByteArray Encode(const QString& text) const {
        return codec == TTextCodec::Cp1250 ? plat::ToCp1250(text) : text.toUtf8();
    }
    QString Decode(const char* p, int n) const {
        return codec == TTextCodec::Cp1250 ? plat::FromCp1250(QByteArray(p, n))
                                           : QString::fromUtf8(p, n);
    }

    // Returns false in every case, so callers can write return Fail(err). Call it right after the
    // failing function, while st still describes that failure.
    bool Fail(TSDBError& err) {
        err = ErrorOf(st);
        return false;
    }

    // Creates the blob in the current transaction and returns its id for binding. Data goes out in
    // segments of at most 32000 bytes, as a segment length is an unsigned short: 70000 bytes make
    // segments of 32000, 32000 and 6000. Empty input writes no segment and leaves an empty blob.
    bool WriteBlob(const QByteArray& bytes, ISC_QUAD& id, TSDBError& err) {
        isc_blob_handle bh = 0;
        id = ISC_QUAD{};
        if (isc_create_blob2(st, &db, &tr, &bh, &id, 0, nullptr))
            return Fail(err);
        int pos = 0;
        while (pos < bytes.size()) {
            const int n = std::min<int>(bytes.size() - pos, 32000);
            if (isc_put_segment(st, &bh, static_cast<unsigned short>(n), bytes.constData() + pos)) {
                ISC_STATUS_ARRAY st2{};
                isc_cancel_blob(st2, &bh);
                return Fail(err);
            }
            pos += n;
        }
        if (isc_close_blob(st, &bh))
            return Fail(err);
        return true;
    }

    bool ReadBlob(ISC_QUAD id, QByteArray& bytes, TSDBError& err) {
        isc_blob_handle bh = 0;
        if (isc_open_blob2(st, &db, &tr, &bh, &id, 0, nullptr))
            return Fail(err);
        bytes.clear();
        char seg[8192];
        for (;;) {
            unsigned short got = 0;
            const ISC_STATUS r = isc_get_segment(st, &bh, &got, sizeof(seg), seg);
            // isc_segment means the buffer was filled but the segment has more to give; the data
            // is valid and the next call continues it. Only isc_segstr_eof ends the blob normally.
            if (r != 0 && r != isc_segment) {
                if (r == isc_segstr_eof)
                    break;
                ISC_STATUS_ARRAY st2{};
                isc_close_blob(st2, &bh);
                return Fail(err);
            }
            bytes.append(seg, got);
        }
        isc_close_blob(st, &bh);
        return true;
    }

    // Fills the input area from values, one per parameter marker. It starts from the described
    // types and lengths on each call, because the previous call may have changed sqltype and
    // sqllen. The data stays in s.inBuf, which must live until the statement has been executed.
    bool Bind(TSDBStmt& s, const TSDBRow& values, TSDBError& err) {
        const int n = s.in ? s.in->sqld : 0;
        if (int(values.size()) != n) {
            err.fault = TSDBFault::Refused;
            err.text =
                QStringLiteral("statement takes %1 values, %2 given").arg(n).arg(values.size());
            return false;
        }
        for (int k = 0; k < n; ++k) {
            XSQLVAR& v = s.in->sqlvar[k];
            const TSDBValue& x = values[size_t(k)];
            const short base = short(s.inTypes[size_t(k)] & ~1);
            // The low bit marks the parameter as nullable. It is set even when the column was
            // described as not null, since the server looks at the null indicator only if the bit
            // is there.
            v.sqltype = short(base | 1);
            v.sqllen = s.inLens[size_t(k)];
            v.sqlind = &s.inNull[size_t(k)];
            s.inNull[size_t(k)] = 0;
            QByteArray& buf = s.inBuf[size_t(k)];
            if (x.kind == TSDBValue::Kind::Null) {
                s.inNull[size_t(k)] = -1;
                buf.fill('\0', std::max<int>(v.sqllen, 8));
                v.sqldata = buf.data();
                continue;
            }
            switch (base) {
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64: {
                // sqlscale is zero or negative: for NUMERIC(9,2) it is -2, the factor is 100, and
                // 12.34 is bound as 1234. sqlscale itself stays in the descriptor, so the server
                // knows where the decimal point belongs.
                const double scale = std::pow(10.0, -v.sqlscale);
                int64_t iv = 0;
                if (x.kind == TSDBValue::Kind::Int)
                    iv = v.sqlscale == 0 ? x.i : int64_t(std::llround(double(x.i) * scale));
                else if (x.kind == TSDBValue::Kind::Text)
                    iv = x.AsInt();
                else if (std::isfinite(x.d))
                    iv = int64_t(std::llround(x.d * scale));
                // Bound as a 64-bit integer; the server checks the column's range.
                v.sqltype = SQL_INT64 | 1;
                v.sqllen = 8;
                buf.resize(8);
                std::memcpy(buf.data(), &iv, 8);
                break;
            }
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT: {
                const double dv = x.kind == TSDBValue::Kind::Int ? double(x.i) : x.d;
                v.sqltype = SQL_DOUBLE | 1;
                v.sqllen = 8;
                buf.resize(8);
                std::memcpy(buf.data(), &dv, 8);
                break;
            }
            case SQL_TIMESTAMP: {
                const ISC_TIMESTAMP ts = ToStamp(x.d);
                buf.resize(sizeof ts);
                std::memcpy(buf.data(), &ts, sizeof ts);
                break;
            }
            case SQL_BLOB: {
                ISC_QUAD id;
                // The parameter carries only the blob's id, so the content has to be written
                // before the statement runs, and in the same transaction.
                if (!WriteBlob(Encode(x.AsText()), id, err))
                    return false;
                buf.resize(sizeof id);
                std::memcpy(buf.data(), &id, sizeof id);
                break;
            }
            default: {
                // Text and anything else go as text; the server converts or refuses. A text
                // parameter keeps the character set it was described in (the attachment's).
                buf = Encode(x.AsText());
                // sqllen is a signed short, so longer text can't be described; it is refused here
                // instead of being cut.
                if (buf.size() > 32765) {
                    err.fault = TSDBFault::Refused;
                    err.text = QStringLiteral("text of %1 bytes is too long").arg(buf.size());
                    return false;
                }
                const bool text = base == SQL_TEXT || base == SQL_VARYING;
                v.sqltype = SQL_TEXT | 1;
                v.sqllen = short(buf.size());
                v.sqlsubtype = text ? s.inSubtypes[size_t(k)] : short(0);
                // Gives sqldata a real byte to point at while sqllen stays 0, so empty text
                // arrives as an empty string and not as Null.
                if (buf.isEmpty())
                    buf.resize(1);
                break;
            }
            }
            v.sqldata = buf.data();
        }
        return true;
    }

    // Converts the row now in the output buffers. The values are copies, so they survive the next
    // fetch, which reuses those buffers. Reading a blob column calls the server and needs the
    // transaction still open.
    bool Fetch(TSDBStmt& s, TSDBRow& row, TSDBError& err) {
        row.clear();
        for (int k = 0; k < s.out->sqld; ++k) {
            const XSQLVAR& v = s.out->sqlvar[k];
            if ((v.sqltype & 1) && *v.sqlind < 0) {
                row.push_back(TSDBValue());
                continue;
            }
            const char* p = v.sqldata;
            switch (v.sqltype & ~1) {
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64: {
                int64_t iv = 0;
                if ((v.sqltype & ~1) == SQL_SHORT)
                    iv = *reinterpret_cast<const short*>(p);
                else if ((v.sqltype & ~1) == SQL_LONG)
                    iv = *reinterpret_cast<const ISC_LONG*>(p);
                else
                    iv = *reinterpret_cast<const ISC_INT64*>(p);
                // Scaled columns come back as Float: a stored 1234 with sqlscale -2 becomes 12.34.
                // Unscaled ones keep all 64 bits as Int.
                row.push_back(v.sqlscale == 0
                                  ? TSDBValue::Int(iv)
                                  : TSDBValue::Float(double(iv) * std::pow(10.0, v.sqlscale)));
                break;
            }
            case SQL_FLOAT:
                row.push_back(TSDBValue::Float(*reinterpret_cast<const float*>(p)));
                break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                row.push_back(TSDBValue::Float(*reinterpret_cast<const double*>(p)));
                break;
            case SQL_TIMESTAMP:
                row.push_back(
                    TSDBValue::Time(FromStamp(*reinterpret_cast<const ISC_TIMESTAMP*>(p))));
                break;
            case SQL_TEXT:
                // CHAR columns arrive padded with blanks to their full length, hence the trimming;
                // it also takes blanks at the front.
                row.push_back(TSDBValue::Text(Decode(p, v.sqllen).trimmed()));
                break;
            case SQL_VARYING: {
                // A VARCHAR buffer starts with a two-byte length and the text follows it,
                // unpadded.
                const short len = *reinterpret_cast<const short*>(p);
                row.push_back(TSDBValue::Text(Decode(p + 2, len)));
                break;
            }
            case SQL_BLOB: {
                QByteArray bytes;
                if (!ReadBlob(*reinterpret_cast<const ISC_QUAD*>(p), bytes, err))
                    return false;
                // Keeps both forms: the decoded text, and the raw bytes for content that isn't
                // text.
                TSDBValue blob = TSDBValue::Text(Decode(bytes.constData(), int(bytes.size())));
                blob.bytes = std::move(bytes);
                row.push_back(std::move(blob));
                break;
            }
            default:
                row.push_back(TSDBValue());
                break;
            }
        }
        return true;
    }
};

TSDBConnection::TSDBConnection() : d(std::make_unique<Impl>()) {}

TSDBConnection::~TSDBConnection() {
    Close();
}

// Drops any earlier attachment first, even if the new one then fails. An unsupported character set
// is refused before the server is contacted, with code 0 because no status exists.
bool TSDBConnection::Open(const QString& dbname, const QString& user, const QString& password,
                          const QString& charset, TSDBError& err) {
    Close();
    if (!CodecOf(charset, d->codec)) {
        err.fault = TSDBFault::Refused;
        err.code = 0;
        err.text = QStringLiteral("the character set %1 is not supported").arg(charset);
        return false;
    }
    QByteArray dpb(1, char(isc_dpb_version1));
    // Each entry is a tag, a length byte and the value. One byte can't count beyond 255, so longer
    // values are cut to match it.
    auto add = [&dpb](char tag, const QByteArray& v) {
        dpb.append(tag);
        dpb.append(char(std::min<int>(v.size(), 255)));
        dpb.append(v.left(255));
    };
    add(char(isc_dpb_user_name), user.toUtf8());
    add(char(isc_dpb_password), password.toUtf8());
    add(char(isc_dpb_lc_ctype), charset.toUtf8());
    add(char(isc_dpb_sql_dialect), QByteArray(1, char(3)));
    if (connect_timeout_s > 0) {
        const int32_t t = connect_timeout_s;
        add(char(isc_dpb_connect_timeout),
            QByteArray(reinterpret_cast<const char*>(&t), int(sizeof t)));
    }
    const QByteArray name = dbname.toUtf8();
    if (isc_attach_database(d->st, short(name.size()), name.constData(), &d->db, short(dpb.size()),
                            dpb.constData())) {
        d->db = 0;
        return d->Fail(err);
    }
    return true;
}

// The order matters: statements are dropped, then the transaction is rolled back, then the
// database is detached, since the server refuses to detach while a transaction is active.
// Uncommitted work is lost. Handles are zeroed even if a call fails, so a second Close does
// nothing.
void TSDBConnection::Close() {
    ISC_STATUS_ARRAY st{};
    for (auto& s : d->stmts) {
        if (s->h)
            isc_dsql_free_statement(st, &s->h, DSQL_drop);
    }
    d->stmts.clear();
    d->once.clear();
    if (d->tr)
        isc_rollback_transaction(st, &d->tr);
    d->tr = 0;
    if (d->db)
        isc_detach_database(st, &d->db);
    d->db = 0;
}

bool TSDBConnection::IsOpen() const {
    return d->db != 0;
}

bool TSDBConnection::InTransaction() const {
    return d->tr != 0;
}

// Calling it again inside a transaction succeeds and keeps the running one; there is no nesting.
bool TSDBConnection::Start(TSDBError& err) {
    if (d->tr)
        return true;
    // Read committed, waiting on locks: a row another program holds is written when it is
    // released instead of failing the batch.
    QByteArray tpb;
    for (char c : {char(isc_tpb_version3), char(isc_tpb_write), char(isc_tpb_read_committed),
                   char(isc_tpb_rec_version), char(isc_tpb_wait)})
        tpb.append(c);
    // Limits the wait for a lock to this many seconds. At 0 or below the entry is left out and the
    // wait has no limit of its own.
    if (lock_timeout_s > 0) {
        const int32_t t = lock_timeout_s;
        tpb.append(char(isc_tpb_lock_timeout));
        tpb.append(char(sizeof t));
        tpb.append(reinterpret_cast<const char*>(&t), int(sizeof t));
    }
    if (isc_start_transaction(d->st, &d->tr, 1, &d->db, short(tpb.size()), tpb.constData())) {
        d->tr = 0;
        return d->Fail(err);
    }
    return true;
}

bool TSDBConnection::Commit(TSDBError& err) {
    if (!d->tr)
        return true;
    if (isc_commit_transaction(d->st, &d->tr)) {
        // Fail returns false, so ok is false here. The error is read first, then the transaction
        // is rolled back, which means none is open after Commit, whatever its result.
        const bool ok = d->Fail(err);
        ISC_STATUS_ARRAY st{};
        isc_rollback_transaction(st, &d->tr);
        d->tr = 0;
        return ok;
    }
    d->tr = 0;
    return true;
}

void TSDBConnection::Rollback() {
    if (!d->tr)
        return;
    ISC_STATUS_ARRAY st{};
    if (isc_rollback_transaction(st, &d->tr))
        d->tr = 0; // the attachment is gone; so is the transaction
    d->tr = 0;
}

// Returns the statement's position in stmts. Entries are added at the end and removed only by
// Close, so a number stays valid until then. On failure the server's handle is dropped and -1
// returned.
int TSDBConnection::Prepare(const QString& sql, TSDBError& err) {
    auto s = std::make_unique<TSDBStmt>();
    if (isc_dsql_allocate_statement(d->st, &d->db, &s->h)) {
        d->Fail(err);
        return -1;
    }
    auto fail = [&] {
        d->Fail(err);
        ISC_STATUS_ARRAY st{};
        isc_dsql_free_statement(st, &s->h, DSQL_drop);
        return -1;
    };
    // Describes the output (bind false) or input area, enlarged when it was too small.
    auto describe = [&](XSQLDA*& da, bool bind) {
        // Starts with room for 20 columns. The server reports the true count in sqld even if it
        // exceeds the room: for 35 columns the first round ends with sqld 35 and sqln 20, and the
        // second allocates 35.
        for (int n = 20;;) {
            std::free(da);
            da = NewDA(n);
            if (bind ? isc_dsql_describe_bind(d->st, &s->h, 1, da)
                     : isc_dsql_describe(d->st, &s->h, 1, da))
                return false;
            if (da->sqld <= da->sqln)
                return true;
            n = da->sqld;
        }
    };
    const QByteArray text = d->Encode(sql);
    if (isc_dsql_prepare(d->st, &d->tr, &s->h, 0, text.constData(), 3, nullptr) ||
        !describe(s->out, false) || !describe(s->in, true))
        return fail();
    // Saves the described types before Bind first changes them.
    for (int k = 0; k < s->in->sqld; ++k) {
        s->inTypes.push_back(s->in->sqlvar[k].sqltype);
        s->inLens.push_back(s->in->sqlvar[k].sqllen);
        s->inSubtypes.push_back(s->in->sqlvar[k].sqlsubtype);
    }
    s->inBuf.resize(size_t(s->in->sqld));
    s->inNull.resize(size_t(s->in->sqld));
    s->outBuf.resize(size_t(s->out->sqld));
    s->outNull.resize(size_t(s->out->sqld));
    for (int k = 0; k < s->out->sqld; ++k) {
        XSQLVAR& v = s->out->sqlvar[k];
        // The described length of a VARCHAR leaves out its two-byte length prefix. The minimum of
        // 8 bytes covers the fixed-size types.
        int len = v.sqllen;
        if ((v.sqltype & ~1) == SQL_VARYING)
            len += 2;
        s->outBuf[size_t(k)].resize(std::max(len, 8));
        v.sqldata = s->outBuf[size_t(k)].data();
        v.sqlind = &s->outNull[size_t(k)];
    }
    const char item = isc_info_sql_stmt_type;
    char buf[16] = {};
    if (!isc_dsql_sql_info(d->st, &s->h, 1, &item, sizeof buf, buf) &&
        buf[0] == isc_info_sql_stmt_type) {
        // The reply is the item byte, a two-byte length and the value, low byte first. If the
        // query fails, type stays 0 and the statement is still usable as one that isn't a select.
        const short len = short(isc_vax_integer(buf + 1, 2));
        s->type = int(isc_vax_integer(buf + 3, len));
    }
    d->stmts.push_back(std::move(s));
    return int(d->stmts.size()) - 1;
}

// Matches on the exact text, so a difference in spacing or case prepares a second statement.
// Failures aren't stored, and the next call tries again.
int TSDBConnection::PrepareOnce(const QString& sql, TSDBError& err) {
    const auto it = d->once.find(sql);
    if (it != d->once.end())
        return it->second;
    const int stmt = Prepare(sql, err);
    if (stmt >= 0)
        d->once.emplace(sql, stmt);
    return stmt;
}

// Runs a statement and returns at most one row. With a null out the row is discarded; a select
// that finds nothing succeeds and leaves out empty.
bool TSDBConnection::Exec(int stmt, const TSDBRow& values, TSDBRow* out, TSDBError& err) {
    if (stmt < 0 || stmt >= int(d->stmts.size()) || !d->tr) {
        err.fault = TSDBFault::Lost;
        err.text = QStringLiteral("no prepared statement or no transaction");
        return false;
    }
    TSDBStmt& s = *d->stmts[size_t(stmt)];
    if (!d->Bind(s, values, err))
        return false;
    // Statements that return values without being selects, such as EXECUTE PROCEDURE, deliver
    // their single row during execution. There is no cursor to fetch from or to close.
    if (s.out->sqld > 0 && s.type != isc_info_sql_stmt_select) {
        if (isc_dsql_execute2(d->st, &d->tr, &s.h, 1, s.in, s.out))
            return d->Fail(err);
        if (out)
            return d->Fetch(s, *out, err);
        return true;
    }
    if (isc_dsql_execute(d->st, &d->tr, &s.h, 1, s.in))
        return d->Fail(err);
    if (s.type == isc_info_sql_stmt_select) {
        ISC_STATUS_ARRAY st{};
        const ISC_STATUS r = isc_dsql_fetch(d->st, &s.h, 1, s.out);
        bool ok = true;
        if (out) {
            out->clear();
            if (r == 0)
                ok = d->Fetch(s, *out, err);
        }
        // 100 is the fetch result for no more rows, so it isn't an error.
        if (r != 0 && r != 100)
            ok = d->Fail(err);
        // DSQL_close ends the cursor and keeps the statement prepared. With the cursor left open,
        // the next execution of this statement would be refused.
        isc_dsql_free_statement(st, &s.h, DSQL_close);
        return ok;
    }
    return true;
}

// Reads the whole result into memory. If a fetch fails midway, rows keeps those read so far and
// the result is false, so check it before using them.
bool TSDBConnection::Select(int stmt, const TSDBRow& values, std::vector<TSDBRow>& rows,
                            TSDBError& err) {
    rows.clear();
    if (stmt < 0 || stmt >= int(d->stmts.size()) || !d->tr) {
        err.fault = TSDBFault::Lost;
        err.text = QStringLiteral("no prepared statement or no transaction");
        return false;
    }
    TSDBStmt& s = *d->stmts[size_t(stmt)];
    if (!d->Bind(s, values, err))
        return false;
    if (isc_dsql_execute(d->st, &d->tr, &s.h, 1, s.in))
        return d->Fail(err);
    bool ok = true;
    for (;;) {
        const ISC_STATUS r = isc_dsql_fetch(d->st, &s.h, 1, s.out);
        if (r == 100)
            break;
        if (r != 0) {
            ok = d->Fail(err);
            break;
        }
        TSDBRow row;
        if (!d->Fetch(s, row, err)) {
            ok = false;
            break;
        }
        rows.push_back(std::move(row));
    }
    // Reached on success and on failure alike, so the cursor is closed either way. The local array
    // keeps d->st out of it.
    ISC_STATUS_ARRAY st{};
    isc_dsql_free_statement(st, &s.h, DSQL_close);
    return ok;
}

// Runs SQL once, without parameters or a result row. The length 0 tells the server interface to
// read up to the terminating zero; the text is sent as it is, without Encode.
bool TSDBConnection::Immediate(const char* sql, TSDBError& err) {
    if (isc_dsql_execute_immediate(d->st, &d->db, &d->tr, 0, sql, 3, nullptr))
        return d->Fail(err);
    return true;
}
