#pragma once
// The station's HTTP server: JSON routes for browsers and the mobile application, the
// framework's login and information routes, the station's own pages and the static files of
// the web application under the document root. A route is the second segment of the path
// ("/app/mes_get_group"); its request is one URL-encoded JSON object in the query string.

#include "uHBXL_Server.h"

#include <QtCore/QString>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One request as the route handlers see it.
struct THttpRequest {
    std::string path;   // decoded document path
    std::string params; // the decoded query parameters joined with line feeds
    std::string peer;   // the peer's address
};

// A handler's answer; after_unlock runs once the handler lock is left (a command's wait).
struct THttpReply {
    THBXHttpAnswer a;
    std::function<void()> after_unlock;
};

using THttpHandler = std::function<void(const THttpRequest&, THttpReply&)>;

// Request counters; raised by several workers at once.
struct TSHCount {
    std::atomic<int32_t> get{0};
    std::atomic<int32_t> data{0};
    std::atomic<int32_t> hpb{0};
    std::atomic<int32_t> cmd{0};
    std::atomic<int32_t> blow{0};
    std::atomic<int32_t> test{0};
    std::atomic<int32_t> db{0};
    std::atomic<int32_t> files{0};
    std::atomic<int32_t> thlock{0};
};

class TServerHTTP {
public:
    TServerHTTP();
    ~TServerHTTP();
    TServerHTTP(const TServerHTTP&) = delete;
    TServerHTTP& operator=(const TServerHTTP&) = delete;

    int32_t port = 0;
    QString root;
    std::atomic<bool> active{false};
    TSHCount CT;
    std::atomic<bool> crash_test{false};
    std::atomic<bool> key_log{false};
    // Run the locked routes one at a time; copied from the settings at ServerStart.
    std::atomic<bool> thlock{false};
    // How long a request waits for the handler lock before it is answered 503.
    std::chrono::milliseconds lock_wait{10000};
    // A request head not complete so long after its first byte is dropped; a connection
    // idle so long between requests is closed. Copied at ServerStart.
    std::chrono::milliseconds header_timeout{5000};
    std::chrono::milliseconds keep_alive_timeout{2000};

    // Routes other parts of the station answer; a hook not installed answers 404.
    THttpHandler hook_st_log;                    // the station report page
    std::function<QString(int nrsv)> hook_st_sv; // the station page of one machine
    THttpHandler hook_hpb_data;                  // hourly production board of a machine
    THttpHandler hook_hpb_lock;                  // lock flag of the hourly board

    void DataModuleCreate();
    // Listens on port (0: a port the system chooses, see BoundPort) on every local address,
    // with the worker pool of the thread level; connections are read without holding a
    // worker, within the limits of THttpLimits ([http] max_conn_per_peer connections of one
    // address). A failure leaves the server inactive and answers false, with the line that
    // says so in refusal.
    bool ServerStart(int32_t port, const QString& root, QString* refusal = nullptr);
    void ServerStop();
    int BoundPort() const;
    int Connections() const;
    // The handler lock is released only by its holder; a stuck holder's waiters give up
    // after lock_wait, so this only reports whether the lock is held.
    void th_unlock();
    void keylog(const QString& text);
    QString keylogAsStr() const;

    // The route of a path: "/" + what follows the second "/", empty when there is none.
    static std::string RouteOf(const std::string& path);
    // The routes' names ("/mes_get_group", ...), in the order a route is tested against them.
    static std::vector<std::string> RouteNames();
    // The nice value the workers of a thread level add to the station's (0 normal, below 0
    // higher); a worker that may not raise its priority stays at normal, logged once.
    static int WorkerNiceOf(int thlevel);
    // The whole handling of one request (runs on a worker thread).
    THBXHttpAnswer Handle(const THttpRequest& req);
    // The static file a page path names, or empty when it is missing or lies outside root.
    static QString SafeFile(const QString& root, const std::string& path);
    static std::string MimeOf(const QString& file);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    THBXHttpAnswer StaticFile(const THttpRequest& req);
    mutable std::mutex keyLock_;
    std::array<QString, 17> key_tab_;
};

extern TServerHTTP ServerHTTP;

// Range checks shared by the routes.
inline bool ValidSv(int32_t nrsv) {
    return nrsv >= 1 && nrsv <= 512;
}
