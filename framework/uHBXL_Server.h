#pragma once
// The framework's side of the station's HTTP server: the login, server-information and photo
// routes, the login keys, the per-peer login throttle, the per-request database set, and the
// text helpers every HTTP handler uses (JSON answers, HTML line breaks, error pages, Unix
// times). Nothing here knows the HTTP library: handlers take the request's parameter text and
// give back an answer the server sends as it is.

#include "platform/tdatetime.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

class TpFIBDatabase;
class TpFIBTransaction;
class TpFIBQuery;

// What a handler answers: status, body and content type.
struct THBXHttpAnswer {
    int status = 200;
    std::string body;
    std::string type = "text/html; charset=utf-8";
};

// A JSON answer written member by member into a reserved string, in the order the route
// documents, with locale-free numbers.
class TJsonOut {
public:
    explicit TJsonOut(std::string& out) : s_(out) {}
    void Open();
    void Close();
    void Int(const char* name, int64_t v);
    void Bool(const char* name, bool v);
    void Str(const char* name, const QString& v);
    void Str(const char* name, std::string_view utf8);

private:
    void Key(const char* name);
    std::string& s_;
    bool first_ = true;
};

// The request object of a JSON route: one JSON object in the query string. A missing or
// mistyped member reads as 0, false or the empty text.
class TJsonQuery {
public:
    // Empty when the text is not a JSON object.
    static std::optional<TJsonQuery> Parse(std::string_view text);
    TJsonQuery(const TJsonQuery& other);
    TJsonQuery& operator=(const TJsonQuery& other);
    ~TJsonQuery();
    int32_t Int(const char* name) const;
    bool Bool(const char* name) const;
    QString Str(const char* name) const;
    bool Has(const char* name) const;

private:
    TJsonQuery();
    std::unique_ptr<nlohmann::json> j_;
};

// Stateless text functions of the HTTP handlers.
class THBXServer_Tools {
public:
    // The query string's parameters, URL-decoded and joined with line feeds: the text a JSON
    // route parses.
    static std::string QueryText(std::string_view rawQuery);
    static std::string UrlDecode(std::string_view s, bool plusIsSpace);
    static int32_t jsonAsInt(std::string_view text, const char* name);
    // Whole seconds from 1970-01-01 00:00 to dt, both local time; negative before 1970.
    static int64_t DateTimeToUnixTime(TDateTime dt);
    static bool DateTimeZero(TDateTime dt) { return dt == 0; }
    static QString ColorToHTML(uint32_t color);
    static QString GetLocalIP();
    // Backslash, slash, double quote, line feed, carriage return and tab escaped; every other
    // control character as \u00XX, so the text is always a valid JSON string body.
    static QString jsEscape(const QString& s);
    static void jsEscapeTo(std::string& out, std::string_view utf8);
    // The same written at out, which has room for 6 characters per byte of utf8; returns the
    // end.
    static char* jsEscapeTo(char* out, std::string_view utf8);
    static void DTAddField(QString& token, const QString& value, bool last);
    // & < > " as entities, so a data text never becomes markup.
    static QString htmlEscape(const QString& s);
    // Lines (each HTML-escaped) joined with "<br>", control characters as blanks; with
    // escape, slashes and backslashes are broken up as well.
    static QString br2br(const QString& s, bool escape);
    static QString error_txt(const QString& systemName, const QString& file);
};

// The per-peer login throttle: from the third failure in a row a peer waits a growing time
// before its next try is looked at, and ten failures lock it out for a quarter of an hour.
// Times come from the process clock's monotonic counter.
class THBXLoginThrottle {
public:
    static constexpr int kFreeFailures = 2;
    static constexpr int kLockFailures = 10;
    static constexpr int64_t kLockMs = 15 * 60 * 1000;
    // 0 when the peer may try now, else the milliseconds it still has to wait.
    int64_t WaitMs(const std::string& peer);
    void Failed(const std::string& peer);
    void Succeeded(const std::string& peer);
    static int64_t DelayMs(int failures);
    void Clear();

private:
    struct Entry {
        int failures = 0;
        int64_t until = 0;
    };
    std::mutex lock_;
    std::map<std::string, Entry> peers_;
};

// A database connection for one request: made, connected, and ended with the request.
class THBXServer_dbc {
public:
    explicit THBXServer_dbc(const QString& fileName);
    ~THBXServer_dbc();
    THBXServer_dbc(const THBXServer_dbc&) = delete;
    THBXServer_dbc& operator=(const THBXServer_dbc&) = delete;
    bool Connected() const { return connected_; }
    QString Error() const { return error_; }
    // Runs a select with its parameters bound in order; false (and Error) on a failure.
    bool Select(const QStringList& lines, const QVariantList& params);
    TpFIBQuery* q = nullptr;

private:
    std::unique_ptr<TpFIBDatabase> db_;
    std::unique_ptr<TpFIBTransaction> tr_;
    std::unique_ptr<TpFIBQuery> q_;
    bool connected_ = false;
    QString error_;
};

struct THBXL_Server_STD_svinfo {
    QString host_version;
    int32_t lib_base_id_srv = 12;
    int32_t set_pin1 = 0;
    int32_t set_pin2 = 0;
    int32_t set_pin3 = 0;
    bool lang_use = false;
    bool lang_all = false;
    QString lang_prefix;
    QString lang_tab;
};

// The framework's HTTP routes and the login keys they issue.
class THBXL_Server_STD {
public:
    THBXL_Server_STD_svinfo SI;
    QString db_filename = QStringLiteral("vintu_mes.fdb");
    THBXLoginThrottle throttle;

    // "/hbx_login_a": paramText holds {"token": Base64 of a password or a PIN}.
    THBXHttpAnswer autoryzacja(std::string_view paramText, const std::string& peer);
    // "/hbx_si".
    std::string GetServerInfo() const;
    // "/hbx_zuveveda": the JPEG bytes of photo idf, empty when none.
    THBXHttpAnswer GetImageFromZuveveda(int32_t idf);
    // True when key is not 0 and is the key last issued to user id.
    bool CheckKey(int32_t id, int32_t key) const;
    // True when id names an active user (status 0) of the main database.
    bool UserActive(int32_t id, QString* error = nullptr) const;
    // Ends every issued key (the station stops, a test starts over).
    void ClearKeys();
    QString DatabaseName(const QString& file) const;

private:
    int32_t NewKey(int32_t id);
    mutable std::mutex keysLock_;
    std::map<int32_t, int32_t> keys_;
};

extern THBXL_Server_STD hbx_server;
