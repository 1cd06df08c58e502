/*
 * Answers the HTTP routes for login, server information and photos, with the JSON, escaping and
 * throttling they need. A login runs from the parsed request through the throttle to a database
 * set opened for that request, and ends with a random key kept per user id, which CheckKey
 * compares later. The keys and the throttle's entries outlive a request and are each guarded by a
 * mutex of their own. Database sets are not shared: each is opened where it is needed and closed
 * when it leaves scope.
 */
#include "uHBXL_Server.h"

#include "platform/clock.h"
#include "platform/codepage.h"
#include "thbx_usr.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"

#include <QtCore/QByteArray>
#include <QtCore/QRandomGenerator>
#include <QtNetwork/QNetworkInterface>
#include <algorithm>
#include <cstring>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

THBXL_Server_STD hbx_server;

// ---------------------------------------------------------------------------------------------
// JSON answers and requests

void TJsonOut::Open() {
    s_ += '{';
    // Key looks at this to leave out the comma before the first member.
    first_ = true;
}

void TJsonOut::Close() {
    s_ += '}';
}

// The name is written without escaping, so it must hold no quote or backslash. One value has to
// follow before the next Key or Close.
void TJsonOut::Key(const char* name) {
    if (!first_)
        s_ += ',';
    first_ = false;
    s_ += '"';
    s_ += name;
    s_ += "\":";
}

void TJsonOut::Int(const char* name, int64_t v) {
    Key(name);
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars has room enough.
    // It writes no terminator; r.ptr marks the end.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    s_.append(buf, r.ptr);
}

void TJsonOut::Bool(const char* name, bool v) {
    Key(name);
    s_ += v ? "true" : "false";
}

void TJsonOut::Str(const char* name, const QString& v) {
    Str(name, std::string_view(v.toUtf8().toStdString()));
}

void TJsonOut::Str(const char* name, std::string_view utf8) {
    Key(name);
    s_ += '"';
    THBXServer_Tools::jsEscapeTo(s_, utf8);
    s_ += '"';
}

TJsonQuery::TJsonQuery() : j_(std::make_unique<nlohmann::json>()) {}
// The document sits behind a pointer, so a copy duplicates the document itself and the two queries
// stay independent.
TJsonQuery::TJsonQuery(const TJsonQuery& other) : j_(std::make_unique<nlohmann::json>(*other.j_)) {}
TJsonQuery& TJsonQuery::operator=(const TJsonQuery& other) {
    *j_ = *other.j_;
    return *this;
}
TJsonQuery::~TJsonQuery() = default;

std::optional<TJsonQuery> TJsonQuery::Parse(std::string_view text) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value. A
    // root that is an array or a plain value is refused too, since the getters look members up by
    // name.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    TJsonQuery q;
    *q.j_ = std::move(j);
    return q;
}

bool TJsonQuery::Has(const char* name) const {
    return j_->contains(name);
}

// A missing member, a text, a fraction such as 2.0 and a number like 3000000000, too large for 32
// bits, give 0. Has tells a missing member from one that is really 0.
int32_t TJsonQuery::Int(const char* name) const {
    const auto it = j_->find(name);
    if (it == j_->end())
        return 0;
    if (it->is_number_integer()) {
        const int64_t v = it->get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX)
            return 0;
        return int32_t(v);
    }
    return 0;
}

// Only a JSON true counts; 1 and "true" give false.
bool TJsonQuery::Bool(const char* name) const {
    const auto it = j_->find(name);
    return it != j_->end() && it->is_boolean() && it->get<bool>();
}

QString TJsonQuery::Str(const char* name) const {
    const auto it = j_->find(name);
    if (it == j_->end() || !it->is_string())
        return QString();
    return QString::fromStdString(it->get<std::string>());
}

// ---------------------------------------------------------------------------------------------
// Text helpers

std::string THBXServer_Tools::UrlDecode(std::string_view s, bool plusIsSpace) {
    // Decoding is a single pass, so "%2541" gives "%41" and not "A". With plusIsSpace, "%41+%zz"
    // gives "A %zz": an escape that is cut short or not hexadecimal is copied as it stands.
    std::string out;
    out.reserve(s.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out += char(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// The query is cut at each ampersand before decoding, so an encoded one stays within its part:
// "a=1&&b=x%26y" gives the lines "a=1" and "b=x&y". Empty parts add no line.
std::string THBXServer_Tools::QueryText(std::string_view rawQuery) {
    std::string out;
    size_t start = 0;
    // After a trailing ampersand start equals the size; substr still allows that and yields an
    // empty last part.
    while (start <= rawQuery.size()) {
        const size_t amp = rawQuery.find('&', start);
        const size_t end = amp == std::string_view::npos ? rawQuery.size() : amp;
        const std::string_view part = rawQuery.substr(start, end - start);
        if (!part.empty()) {
            if (!out.empty())
                out += '\n';
            out += UrlDecode(part, true);
        }
        if (amp == std::string_view::npos)
            break;
        start = amp + 1;
    }
    return out;
}

int32_t THBXServer_Tools::jsonAsInt(std::string_view text, const char* name) {
    const auto q = TJsonQuery::Parse(text);
    return q ? q->Int(name) : 0;
}

int64_t THBXServer_Tools::DateTimeToUnixTime(TDateTime dt) {
    constexpr double kUnixEpoch = 25569.0; // 1970-01-01 as a day count from 1899-12-30
    // The distance is taken without its sign and cut to whole seconds, so fractions go toward the
    // epoch on both sides. Day 25568.5 has a span of 43200 and gives -43200.
    const double span = std::fabs(dt - kUnixEpoch) * 86400.0;
    // A thousandth of a second absorbs the binary error of the day fraction.
    const int64_t secs = int64_t(std::trunc(span + 1e-3));
    return dt < kUnixEpoch ? -secs : secs;
}

QString THBXServer_Tools::ColorToHTML(uint32_t color) {
    // Red is in the lowest byte and the top byte is ignored: 0x00FF8001 gives "#0180ff".
    const uint32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'));
}

QString THBXServer_Tools::GetLocalIP() {
    QStringList lines;
    // Loopback and IPv6 addresses are in the list as well, one address to a line.
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        lines << a.toString();
    return lines.join(QLatin1Char('\n'));
}

// Writes neither a terminator nor a bounds check: the caller provides six characters of room for
// each input byte. Bytes from 0x80 up pass unchanged, which keeps UTF-8 sequences whole.
// Apostrophes are left alone, so the result belongs between double quotes.
char* THBXServer_Tools::jsEscapeTo(char* out, std::string_view s) {
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\\':
            *out++ = '\\';
            *out++ = '\\';
            break;
        // An escaped slash reads back as a plain one, and it breaks up a closing script tag when
        // the text is placed in a page.
        case '/':
            *out++ = '\\';
            *out++ = '/';
            break;
        case '"':
            *out++ = '\\';
            *out++ = '"';
            break;
        case '\n':
            *out++ = '\\';
            *out++ = 'n';
            break;
        case '\r':
            *out++ = '\\';
            *out++ = 'r';
            break;
        case '\t':
            *out++ = '\\';
            *out++ = 't';
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                static const char* digits = "0123456789abcdef";
                std::memcpy(out, "\\u00", 4);
                out[4] = digits[c >> 4];
                out[5] = digits[c & 15];
                out += 6;
            } else {
                *out++ = ch;
            }
        }
    }
    return out;
}

void THBXServer_Tools::jsEscapeTo(std::string& out, std::string_view s) {
    // The string grows to the worst case, is written in place and is then cut to what was used:
    // three bytes a"b reserve 18 and keep 4. The source must not be a view into out, because the
    // resize may move its buffer.
    const size_t at = out.size();
    out.resize(at + 6 * s.size());
    out.resize(size_t(jsEscapeTo(out.data() + at, s) - out.data()));
}

QString THBXServer_Tools::jsEscape(const QString& s) {
    std::string out;
    jsEscapeTo(out, s.toUtf8().toStdString());
    return QString::fromStdString(out);
}

// Adds one quoted field to a comma-separated row; the brackets around the row are the caller's.
// Passing last leaves out the comma.
void THBXServer_Tools::DTAddField(QString& token, const QString& value, bool last) {
    token += QLatin1Char('"') + jsEscape(value) + QLatin1Char('"');
    if (!last)
        token += QLatin1Char(',');
}

// Apostrophes are not replaced, so in an attribute the result needs double quotes around it.
QString THBXServer_Tools::htmlEscape(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString THBXServer_Tools::br2br(const QString& s, bool escape) {
    // Most texts hold nothing this changes: they are given back as they are.
    const bool changes = std::any_of(s.cbegin(), s.cend(), [escape](QChar q) {
        switch (q.unicode()) {
        case '\r':
        case '\n':
        case '\t':
        case '\b':
        case '\f':
        case '&':
        case '<':
        case '>':
        case '"':
            return true;
        case '/':
        case '\\':
            return escape;
        default:
            return false;
        }
    });
    if (!changes)
        return s;
    QString norm = s;
    // The pair is replaced before the single carriage return; otherwise each Windows line end
    // would count as two breaks.
    norm.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    norm.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = norm.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // a final line break starts no line
    // Lines are escaped before they are joined, or the inserted break tags would be escaped with
    // them.
    for (QString& l : lines)
        l = htmlEscape(l);
    QString out = lines.join(QStringLiteral("<br>"));
    // The line breaks have become tags by now; the control characters left, such as tabs, turn
    // into blanks one for one.
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u == '\t' || u == '\b' || u == '\f' || u == '\n' || u == '\r')
            c = QLatin1Char(' ');
    }
    if (escape) {
        // The pair has to go before the single backslash: a\/b becomes "a b", while replacing the
        // backslash first would leave the slash behind, as "a / b". A slash on its own gets a
        // blank after it, so a/b becomes "a/ b".
        out.replace(QStringLiteral("\\/"), QStringLiteral(" "));
        out.replace(QStringLiteral("/"), QStringLiteral("/ "));
        out.replace(QStringLiteral("//"), QStringLiteral("/ "));
        out.replace(QLatin1Char('\\'), QLatin1Char(' '));
    }
    return out;
}

QString THBXServer_Tools::error_txt(const QString& systemName, const QString& file) {
    return QStringLiteral("<h2>") + htmlEscape(systemName) + QStringLiteral("</h2><br>") +
           QStringLiteral("<h2>ERROR</h2><br>") + QStringLiteral("no file: ") + htmlEscape(file);
}

// ---------------------------------------------------------------------------------------------
// Login throttle

int64_t THBXLoginThrottle::DelayMs(int failures) {
    if (failures <= kFreeFailures)
        return 0;
    if (failures >= kLockFailures)
        return kLockMs;
    // The first failure past the free ones costs 1000 ms, and each further one doubles it: 2000,
    // 4000 and so on up to 32000, where the shift is capped at 5. The test against kFreeFailures
    // above keeps the shift from going negative.
    return int64_t(1000) << std::min(failures - kFreeFailures - 1, 5);
}

int64_t THBXLoginThrottle::WaitMs(const std::string& peer) {
    const int64_t now = plat::Clock().MonotonicMs();
    std::lock_guard g(lock_);
    const auto it = peers_.find(peer);
    // A wait that has run out keeps its entry, so the next failure adds to the old count instead
    // of starting over.
    if (it == peers_.end() || it->second.until <= now)
        return 0;
    return it->second.until - now;
}

void THBXLoginThrottle::Failed(const std::string& peer) {
    const int64_t now = plat::Clock().MonotonicMs();
    std::lock_guard g(lock_);
    Entry& e = peers_[peer];
    if (e.failures >= kLockFailures)
        e.failures = 0; // a lock-out served starts the count again
    ++e.failures;
    // Set after the count is raised, so the wait is the one this failure has earned.
    e.until = now + DelayMs(e.failures);
    qWarning("http login: failed from %s, %d in a row", peer.c_str(), e.failures);
}

void THBXLoginThrottle::Succeeded(const std::string& peer) {
    std::lock_guard g(lock_);
    // With the entry gone, the next failure of this peer counts as its first.
    peers_.erase(peer);
}

void THBXLoginThrottle::Clear() {
    std::lock_guard g(lock_);
    peers_.clear();
}

// ---------------------------------------------------------------------------------------------
// Per-request database set

THBXServer_dbc::THBXServer_dbc(const QString& fileName) {
    HBX.DBTool->CreateSingleQuery(db_, tr_, q_, fileName);
    // A borrowed pointer for callers: q_ keeps ownership, so it is valid only as long as this
    // object.
    q = q_.get();
    // A failed open does not throw. The reason stays in error_, and Select refuses to run from
    // then on.
    connected_ = db_->Open();
    if (!connected_)
        error_ = db_->LastError().text;
}

THBXServer_dbc::~THBXServer_dbc() {
    if (tr_)
        tr_->Rollback(); // read only: nothing to keep
    // Teardown runs against the order of use: the query goes before its transaction, and both
    // before the database closes.
    q_.reset();
    tr_.reset();
    if (db_)
        db_->Close();
}

// Values are bound by position, whatever the parameters are called. False means no connection, too
// many values or a failed statement, with the reason in error_; a select that finds no rows still
// returns true.
bool THBXServer_dbc::Select(const QStringList& lines, const QVariantList& params) {
    if (!connected_)
        return false;
    q->Close();
    q->SQL = lines;
    q->AutoStartTransaction = true;
    // Asked only once the new SQL is set, so that the count is of this statement and not the one
    // before.
    if (q->ParamCount() < int(params.size())) {
        error_ = QStringLiteral("the statement has fewer parameters than values");
        return false;
    }
    for (int i = 0; i < int(params.size()); ++i)
        q->Params(i).SetValue(params[i]);
    if (!q->ExecQuery()) {
        error_ = q->LastError().text;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Routes

QString THBXL_Server_STD::DatabaseName(const QString& file) const {
    return HBX.DBTool->ServerDatabaseName(file);
}

// A user has one key at a time: a new login replaces the old key, and whoever still holds that one
// fails CheckKey.
int32_t THBXL_Server_STD::NewKey(int32_t id) {
    int32_t key = 0;
    // Zero stands for no key, in refused logins and in CheckKey, so it is drawn again. The upper
    // bound is exclusive, which leaves 1 to 2147483647 and fits int32_t.
    while (key == 0)
        key = int32_t(QRandomGenerator::system()->bounded(uint32_t(1) << 31));
    std::lock_guard g(keysLock_);
    keys_[id] = key;
    return key;
}

bool THBXL_Server_STD::CheckKey(int32_t id, int32_t key) const {
    // Refused logins are answered with key 0, so it must not match for any id.
    if (key == 0)
        return false;
    std::lock_guard g(keysLock_);
    const auto it = keys_.find(id);
    return it != keys_.end() && it->second == key;
}

void THBXL_Server_STD::ClearKeys() {
    // Keys carry no expiry; after this, users have to log in again to get one that passes.
    std::lock_guard g(keysLock_);
    keys_.clear();
}

// Opens a database set of its own on each call. False means either that the user is not active or
// that the query failed; error is written only in the second case, so pass it in empty to tell
// them apart.
bool THBXL_Server_STD::UserActive(int32_t id, QString* error) const {
    if (id <= 0)
        return false;
    THBXServer_dbc dbc(DatabaseName(db_filename));
    if (!dbc.Select({QStringLiteral("select id from zq_users where id = :id and status = 0")},
                    {id})) {
        if (error)
            *error = dbc.Error();
        return false;
    }
    return dbc.q->RecordCount() > 0;
}

namespace {

// A token of digits only, shorter than six characters, is a PIN; its value counts.
bool IsPin(const QString& token, int32_t& pin) {
    // Five digits at most, so toInt cannot overflow. "00123" gives 123, and a token that is not a
    // PIN leaves pin untouched.
    if (token.isEmpty() || token.size() >= 6)
        return false;
    for (const QChar c : token)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    pin = token.toInt();
    return true;
}

// Refusals and successes share this shape; a refusal carries id 0 and key 0. The prof member is
// left out altogether when withProf is false.
void LoginReply(std::string& out, int32_t id, const QString& user, int32_t prof, bool withProf,
                const QString& uprs, int32_t key) {
    TJsonOut j(out);
    j.Open();
    j.Int("id", id);
    j.Str("user", user);
    if (withProf)
        j.Int("prof", prof);
    j.Str("uprs", uprs);
    j.Int("key", key);
    j.Close();
}

} // namespace

// Status 400 is a request that is not a JSON object, 429 a peer that still has to wait, 500 a
// database failure. A wrong token is no HTTP error: it gets a normal reply with id 0. Only that
// case counts against the peer, so a database failure never lengthens its wait.
THBXHttpAnswer THBXL_Server_STD::autoryzacja(std::string_view paramText, const std::string& peer) {
    THBXHttpAnswer a;
    const auto req = TJsonQuery::Parse(paramText);
    if (!req) {
        a.status = 400;
        return a;
    }
    // The token travels as base64 over Windows-1250 bytes. A missing or non-text member ends up as
    // an empty token.
    const QByteArray raw = QByteArray::fromBase64(req->Str("token").toLatin1());
    const QString token = plat::FromCp1250(raw);
    if (token.isEmpty()) {
        LoginReply(a.body, 0, QString(), 0, false, QString(30, QLatin1Char('0')), 0);
        return a;
    }
    // Checked before the database is opened, so a peer made to wait costs no connection. The
    // refused attempt itself is not counted as a failure.
    if (throttle.WaitMs(peer) > 0) {
        a.status = 429;
        return a;
    }

    THBXServer_dbc dbc(DatabaseName(db_filename));
    if (!dbc.Connected()) {
        a.status = 500;
        qWarning("http login: the database cannot be opened: %s", qPrintable(dbc.Error()));
        return a;
    }
    QString error;
    const QByteArray salt = THBX_PassDigest::DatabaseSalt(dbc.q, &error);
    // An empty salt skips the second read and gives 0 rounds, so the one test below catches either
    // failure and error holds the text of the one that happened.
    const int rounds =
        salt.isEmpty()
            ? 0
            : THBX_PassDigest::DatabaseIterations(dbc.q, THBX_PassDigest::kIterations, &error);
    if (rounds == 0) {
        a.status = 500;
        qWarning("http login: %s", qPrintable(error));
        return a;
    }
    // Older stored forms (fewer rounds, clear values) match too and are rewritten, as at the
    // desktop login; the token is taken as sent (no blanks dropped, no emergency password).
    int32_t pin = 0;
    // Only the kind is decided here; the token itself is passed on as text, and the number in pin
    // is not used further.
    const auto kind =
        IsPin(token, pin) ? THBX_UserSecret::Kind::Pin : THBX_UserSecret::Kind::Password;
    const int32_t found = THBX_UserSecret::FindActive(dbc.q, salt, rounds, kind, token, &error);
    // A negative result is a failed lookup, zero means nobody matched, and a positive one is the
    // user's id. For an id the full row is then read, again asking for status 0.
    if (found < 0 ||
        (found > 0 && !dbc.Select({QStringLiteral("select * from ZQ_USERS where id = :id and "
                                                  "status = 0")},
                                  {found}))) {
        a.status = 500;
        qWarning("http login: %s", qPrintable(found < 0 ? error : dbc.Error()));
        return a;
    }
    // A user whose row the second select no longer finds is treated like a wrong token, with the
    // same reply.
    if (found == 0 || dbc.q->RecordCount() == 0) {
        throttle.Failed(peer);
        LoginReply(a.body, 0, QStringLiteral(" "), 1, true, QString(30, QLatin1Char('0')), 0);
        return a;
    }
    throttle.Succeeded(peer);
    TpFIBQuery* q = dbc.q;
    const int32_t id = q->FieldByName(QStringLiteral("ID")).AsInteger();
    const QString user = q->FieldByName(QStringLiteral("NAZWISKO")).AsString() + QLatin1Char(' ') +
                         q->FieldByName(QStringLiteral("IMIE")).AsString();
    QString uprs;
    // Column U1 gives the first character and U30 the last. Only a value of exactly 1 sets a flag:
    // with U1 and U3 set the text starts "101" and 27 zeros follow.
    for (int n = 1; n <= 30; ++n)
        uprs += q->FieldByName(QStringLiteral("U%1").arg(n)).AsInteger() == 1 ? QLatin1Char('1')
                                                                              : QLatin1Char('0');
    // Stored from 0 but sent from 1, so a PROFIL of 0 is sent as 1.
    const int32_t prof = q->FieldByName(QStringLiteral("PROFIL")).AsInteger() + 1;
    // The key is drawn only here, after every check has passed, so a refused login leaves the
    // user's present key in force.
    LoginReply(a.body, id, user, prof, true, uprs, NewKey(id));
    return a;
}

std::string THBXL_Server_STD::GetServerInfo() const {
    std::string out;
    // The writer appends straight into out, which is complete JSON only after Close.
    TJsonOut j(out);
    j.Open();
    j.Str("ver", SI.host_version);
    j.Int("p1", 0);
    j.Int("p2", 0);
    j.Int("p3", 0);
    j.Int("cver", SI.lib_base_id_srv);
    j.Bool("l_use", SI.lang_use);
    j.Bool("l_all", SI.lang_all);
    j.Str("l_px", SI.lang_prefix);
    j.Str("l_sl", SI.lang_tab);
    j.Close();
    return out;
}

// A photo that is not found gives an empty body, still typed as a JPEG and with the status left at
// its default; only a database error is logged.
THBXHttpAnswer THBXL_Server_STD::GetImageFromZuveveda(int32_t idf) {
    THBXHttpAnswer a;
    a.type = "image/jpeg";
    const bool newBase = HBX.DB && HBX.DB->ZuveVeda_New;
    // The file the programs attach as the photo base: file names are case-sensitive here.
    THBXServer_dbc dbc(
        DatabaseName(HBX.DB ? HBX.DB->ZuveVedaFile : QStringLiteral("zuveveda.fdb")));
    // The table name is one of these two constants and can be spliced into the statement; the id
    // from the request is bound as a parameter.
    const QString table = newBase ? QStringLiteral("fotog") : QStringLiteral("fotografie");
    if (dbc.Select({QStringLiteral("select FOTO as xfoto from  ") + table + QLatin1Char(' '),
                    QStringLiteral("Where id=:id ")},
                   {idf}) &&
        dbc.q->RecordCount() > 0)
        a.body = dbc.q->Fields(0).AsBytes().toStdString();
    else if (!dbc.Error().isEmpty())
        qWarning("http photo %d: %s", int(idf), qPrintable(dbc.Error()));
    return a;
}
