/*
 * Serves the station's HTTP interface: data and command routes from a fixed table, and files from
 * a root folder for all other paths. The listener hands each request to a pool worker, which turns
 * it into a request record and calls Handle; that finds the route, raises the counters, takes the
 * handler lock where the route and the settings ask for it, and returns the answer. Starting stops
 * a previous listener first and copies the station's settings, so a changed port or thread level
 * needs a new start.
 */
#include "uServerHTTP.h"

#include "platform/clock.h"
#include "thbx_crashreport.h"
#include "thttplistener.h"
#include "uHBX_CORE.h"
#include "uMES_DB_CFG.h"
#include "uS_TOOL.h"
#include "uServerHTTP_cmd.h"
#include "uServerHTTP_data.h"
#include "uServerHTTP_lang.h"
#include "uServerNEW_HTTP_DB.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <httplib.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

TServerHTTP ServerHTTP;

namespace {

// Counters a route raises.
enum : unsigned { kCData = 1, kCDb = 2, kCCmd = 4, kCHpb = 8, kCBlow = 16 };

// One row of the route table. With locked set, the handler runs under the shared handler lock as
// long as thlock is on; counters is a set of bits, so one route can raise several. The handler is
// a plain function pointer, so a lambda in the table cannot capture anything.
struct TRoute {
    const char* name;
    bool locked;
    unsigned counters;
    void (*handler)(TServerHTTP& s, const THttpRequest& req, THttpReply& r);
};

void Reply200(THttpReply& r, std::string body) {
    r.a.status = 200;
    r.a.body = std::move(body);
}

// Hooks are filled in from outside; a route whose hook is not set answers 404.
void Hook(const THttpHandler& h, const THttpRequest& req, THttpReply& r) {
    if (h)
        h(req, r);
    else
        r.a.status = 404;
}

void st_reload(TServerHTTP&, const THttpRequest& req, THttpReply& r) {
    // A configured pin of 0 turns the reload off. Otherwise the request's rpin must equal it, and
    // then just a flag is raised here. The answer is "{}" in either case.
    const int32_t rpin = stacja.CFG.server_http_rpin;
    if (rpin != 0) {
        const auto q = TJsonQuery::Parse(req.params);
        if (q && q->Int("rpin") == rpin)
            stacja.flag_http_reload = true;
    }
    Reply200(r, "{}");
}

void st_sv(TServerHTTP& s, const THttpRequest& req, THttpReply& r) {
    const auto q = TJsonQuery::Parse(req.params);
    // A missing or out-of-range machine number is the client's error and gives 400; an absent page
    // provider gives 404. The order matters, as the hook is called with a number already checked.
    if (!q || !ValidSv(q->Int("q0"))) {
        r.a.status = 400;
        return;
    }
    if (!s.hook_st_sv) {
        r.a.status = 404;
        return;
    }
    Reply200(r, s.hook_st_sv(q->Int("q0")).toUtf8().toStdString());
}

void hbx_login(TServerHTTP&, const THttpRequest& req, THttpReply& r) {
    r.a = hbx_server.autoryzacja(req.params, req.peer);
}

void hbx_photo(TServerHTTP&, const THttpRequest& req, THttpReply& r) {
    // The photo id is an ordinary query parameter, "?idf=12".
    int32_t idf = 0;
    // The parameters come as one "name=value" per line. The last idf line decides, and text that
    // is not a number turns it back to 0: "idf=12" followed by "idf=x" gives 0.
    for (const QString& line : QString::fromStdString(req.params).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("idf="), Qt::CaseInsensitive)) {
            bool ok = false;
            idf = line.mid(4).trimmed().toInt(&ok);
            if (!ok)
                idf = 0;
        }
    }
    r.a = hbx_server.GetImageFromZuveveda(idf);
    r.a.status = 200;
}

// Fits a function that takes request and reply to the table's three-argument form by dropping the
// server reference.
#define ROUTE(fn) [](TServerHTTP&, const THttpRequest& q, THttpReply& r) { fn(q, r); }

// Searched from the top, and the first name that is a prefix of the request's route wins. None of
// the present names begins with another one; a new name that extends an existing one must stand
// above it, or it is never reached.
const TRoute kRoutes[] = {
    {"/mes_get_group", true, kCData, ROUTE(http_get_group_data)},
    {"/mes_get_info_group", true, 0, ROUTE(http_get_group_info)},
    {"/mes_get_view_sr", true, 0, ROUTE(http_get_view_sr)},
    {"/mes_get_cfg_group", true, 0, ROUTE(http_get_group_cfg)},
    {"/mes_get_ev_list", true, kCDb, ROUTE(http_get_ev_list)},
    {"/mes_get_id_list", true, kCDb, ROUTE(http_get_id_list)},
    {"/mes_get_message", true, kCDb, ROUTE(http_get_message)},
    {"/mes_send_cmd", true, kCDb | kCCmd, ROUTE(http_send_command)},
    {"/mes_get_task_info", true, kCDb, ROUTE(http_get_task_info)},
    {"/mes_get_product_info", true, kCDb, ROUTE(http_get_product_info)},
    {"/mes_get_tool_info", true, kCDb, ROUTE(http_get_tool_info)},
    {"/mes_get_sv_info", true, kCDb, ROUTE(http_get_sv_info)},
    {"/mes_get_trend72", true, 0, ROUTE(http_get_trend72)},
    {"/mes_get_sv_light", true, kCDb, ROUTE(http_get_sv_light)},
    {"/mes_get_hpb", true, kCHpb,
     [](TServerHTTP& s, const THttpRequest& q, THttpReply& r) { Hook(s.hook_hpb_data, q, r); }},
    {"/mes_get_pbh_lock", true, 0,
     [](TServerHTTP& s, const THttpRequest& q, THttpReply& r) { Hook(s.hook_hpb_lock, q, r); }},
    {"/st_reload", false, 0, st_reload},
    {"/st_log", false, 0,
     [](TServerHTTP& s, const THttpRequest& q, THttpReply& r) { Hook(s.hook_st_log, q, r); }},
    {"/st_sv", false, 0, st_sv},
    {"/test_blow", true, kCBlow,
     [](TServerHTTP&, const THttpRequest&, THttpReply& r) { Reply200(r, "blow ok"); }},
    {"/hbx_si", true, 0,
     [](TServerHTTP&, const THttpRequest&, THttpReply& r) {
         Reply200(r, hbx_server.GetServerInfo());
     }},
    {"/hbx_login_a", true, kCDb, hbx_login},
    {"/hbx_zuveveda", true, kCDb, hbx_photo},
};

#undef ROUTE

// Compares only as far as the prefix goes, so "/MES_GET_GROUP2" matches "/mes_get_group", while a
// text shorter than the prefix does not. The casts to unsigned char are needed because tolower is
// undefined for negative values other than EOF, and bytes above 127 may be negative in a char.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size())
            return false;
        if (std::tolower(static_cast<unsigned char>(s[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// The worker pool: a fixed number of threads, each prepared for crash reports before it
// takes its first request.
class TWorkerPool final : public httplib::TaskQueue {
public:
    // The threads are started in the body, not in the initializer list: the queue, mutex,
    // condition and stop flag are declared after threads_, and they must all exist before Run
    // touches them.
    TWorkerPool(int n, int nice) : nice_(nice) {
        for (int i = 0; i < n; ++i)
            threads_.emplace_back([this] { Run(); });
    }
    ~TWorkerPool() override { shutdown(); }
    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard g(m_);
            jobs_.push_back(std::move(fn));
        }
        cv_.notify_one();
    }
    void shutdown() override {
        {
            std::lock_guard g(m_);
            // The destructor calls this again after an explicit shutdown, and the second call must
            // not join twice. The flag is set under the mutex, so a worker cannot miss it between
            // testing its condition and going to sleep. A job must not call this, since a thread
            // cannot join itself.
            if (stop_)
                return;
            stop_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_)
            if (t.joinable())
                t.join();
    }

private:
    void Run() {
        THBX_CrashReport::PrepareThread();
        if (nice_ != 0)
            RaisePriority();
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock l(m_);
                cv_.wait(l, [this] { return stop_ || !jobs_.empty(); });
                // An empty queue at this point means that stop was requested. Jobs still waiting
                // at shutdown are therefore worked off before the threads end.
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs with the mutex released, so other workers can fetch jobs and new ones can be
            // queued meanwhile.
            job();
        }
    }
    // Only this thread: on Linux a thread's nice value is its own.
    void RaisePriority() const {
        const id_t self = id_t(::gettid());
        // getpriority may return -1 as a genuine nice value, so errno is cleared first and tells
        // that value from a failure.
        errno = 0;
        const int now = ::getpriority(PRIO_PROCESS, self);
        // The pool's value is added to the thread's present one: from 0 with -5 the thread goes to
        // -5. A refusal is not fatal, and the worker goes on at its old priority.
        if ((now == -1 && errno != 0) || ::setpriority(PRIO_PROCESS, self, now + nice_) != 0) {
            // One flag for the whole process: of all workers refused, and over all later restarts,
            // a single one writes the warning.
            static std::atomic<bool> logged{false};
            if (!logged.exchange(true))
                qWarning("http: workers may not raise their priority (%s); they run at normal "
                         "priority",
                         std::strerror(errno));
        }
    }
    const int nice_;
    std::vector<std::thread> threads_;
    std::deque<std::function<void()>> jobs_;
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
};

// Level 1 gives 20 threads, level 2 gives 40, and every other value the default of 8. WorkerNiceOf
// reads the same level, so size and priority change together.
int WorkersOf(int thlevel) {
    switch (thlevel) {
    case 1:
        return 20;
    case 2:
        return 40;
    default:
        return 8;
    }
}

} // namespace

struct TServerHTTP::Impl {
    std::unique_ptr<THttpListener> listener;
    // A timed mutex, so a request waiting behind a stuck handler can give up after lock_wait and
    // not block its worker for good.
    std::timed_mutex CS;
    int bound = 0;
};

TServerHTTP::TServerHTTP() : d_(std::make_unique<Impl>()) {}

TServerHTTP::~TServerHTTP() {
    // The listener's callback holds a pointer to this object, so serving has to end before the
    // members are destroyed.
    ServerStop();
}

void TServerHTTP::DataModuleCreate() {
    hbx_server.db_filename = QStringLiteral("vintu_mes.fdb");
}

// Drops the first path component and returns the rest with its slash: "/plant/mes_get_group" gives
// "/mes_get_group". With a single slash, as in "/index.html", the result is empty and Handle
// treats the request as a file.
std::string TServerHTTP::RouteOf(const std::string& path) {
    const size_t first = path.find('/');
    if (first == std::string::npos)
        return std::string();
    const size_t second = path.find('/', first + 1);
    if (second == std::string::npos)
        return std::string();
    return "/" + path.substr(second + 1);
}

std::vector<std::string> TServerHTTP::RouteNames() {
    std::vector<std::string> names;
    for (const TRoute& r : kRoutes)
        names.emplace_back(r.name);
    return names;
}

std::string TServerHTTP::MimeOf(const QString& file) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {"html", "text/html"},
        {"htm", "text/html"},
        {"css", "text/css"},
        {"js", "application/javascript"},
        {"mjs", "application/javascript"},
        {"json", "application/json"},
        {"map", "application/json"},
        {"txt", "text/plain"},
        {"xml", "application/xml"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"bmp", "image/bmp"},
        {"svg", "image/svg+xml"},
        {"ico", "image/x-icon"},
        {"webp", "image/webp"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
        {"ttf", "font/ttf"},
        {"otf", "font/otf"},
        {"eot", "application/vnd.ms-fontobject"},
        {"pdf", "application/pdf"},
        {"wav", "audio/wav"},
        {"mp3", "audio/mpeg"},
        {"mp4", "video/mp4"},
        {"webmanifest", "application/manifest+json"},
    };
    // Only the part after the last dot counts, in lower case, so "app.min.JS" is found as "js". An
    // unknown ending gets the general binary type.
    const QString ext = QFileInfo(file).suffix().toLower();
    for (const auto& [e, t] : kTypes)
        if (ext == QLatin1String(e))
            return t;
    return "application/octet-stream";
}

// Maps a request path to an existing file below root, or returns an empty text. Backslashes become
// slashes first, so both spellings take the same way through the checks, and a path with a zero
// character is refused.
QString TServerHTTP::SafeFile(const QString& root, const std::string& path) {
    QString page = QString::fromStdString(path);
    page.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (page.contains(QChar(0)))
        return QString();
    const QString rootCanon = QFileInfo(root).canonicalFilePath();
    if (rootCanon.isEmpty())
        return QString();
    if (page.isEmpty() || page == QStringLiteral("/")) {
        // An empty path or "/" asks for the start page: mes.html if the folder has it, otherwise
        // Index.html.
        page = QFileInfo::exists(rootCanon + QStringLiteral("/mes.html"))
                   ? QStringLiteral("mes.html")
                   : QStringLiteral("Index.html");
    } else {
        page = page.mid(1);
    }
    // Whole components only: "..", a drive or an absolute path never leads anywhere.
    const QFileInfo fi(rootCanon + QLatin1Char('/') + page);
    const QString canon = fi.canonicalFilePath(); // links resolved; empty when missing
    // The check is made on the resolved path, after links and ".." are worked out. The slash added
    // to the root matters: with root "/srv/www", the file "/srv/www2/a.js" would pass a plain
    // prefix test.
    if (canon.isEmpty() || !canon.startsWith(rootCanon + QLatin1Char('/')))
        return QString();
    if (!QFileInfo(canon).isFile())
        return QString();
    return canon;
}

THBXHttpAnswer TServerHTTP::StaticFile(const THttpRequest& req) {
    THBXHttpAnswer a;
    const QString file = SafeFile(root, req.path);
    QFile f(file);
    // A refused path, a missing file and an unreadable one all end in the same 404 page, and only
    // a file really opened raises the files counter.
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        a.status = 404;
        a.body = THBXServer_Tools::error_txt(QStringLiteral("Vintu OEE MES"),
                                             QString::fromStdString(req.path))
                     .toUtf8()
                     .toStdString();
        return a;
    }
    CT.files++;
    a.type = MimeOf(file) + ";charset=utf-8";
    a.body = f.readAll().toStdString();
    return a;
}

// Takes one request from start to answer on a worker thread, so several calls run side by side. A
// crash test answers 404 at once, before the key log and the counters.
THBXHttpAnswer TServerHTTP::Handle(const THttpRequest& req) {
    if (crash_test) {
        THBXHttpAnswer a;
        a.status = 404;
        return a;
    }
    if (key_log)
        keylog(QString::fromStdString(req.path) + QStringLiteral("  [") +
               QString::fromStdString(req.peer) + QLatin1Char(']'));
    CT.get++;
    CT.test++;
    // Lowers the count of running requests when Handle is left by any path, including the early
    // returns for files and for 503.
    struct TestDown {
        std::atomic<int32_t>& t;
        ~TestDown() { t--; }
    } down{CT.test};

    const std::string route = RouteOf(req.path);
    const TRoute* hit = nullptr;
    if (!route.empty())
        for (const TRoute& r : kRoutes)
            if (StartsWithNoCase(route, r.name)) {
                hit = &r;
                break;
            }
    // Files are served here, before the handler lock and the configuration hold, so a slow route
    // does not hold them up.
    if (!hit)
        return StaticFile(req);

    // Counted before the lock is tried, so a request that ends in 503 is included in these
    // figures.
    if (hit->counters & kCData)
        CT.data++;
    if (hit->counters & kCDb)
        CT.db++;
    if (hit->counters & kCCmd)
        CT.cmd++;
    if (hit->counters & kCHpb)
        CT.hpb++;
    if (hit->counters & kCBlow)
        CT.blow++;

    THttpReply reply;
    // An answer names one configuration: its route reads the tables under one hold.
    const auto answer = [&] {
        // The hold lasts for the handler call alone. Under a locked route it is taken after the
        // handler lock, so a request waiting for its turn does not keep the tables held.
        const TMesCfgOneRead oneConfiguration;
        hit->handler(*this, req, reply);
    };
    if (hit->locked && thlock) {
        // Created without locking, so that the attempt below can carry the time limit. The lock is
        // let go at the end of this block on every way out.
        std::unique_lock<std::timed_mutex> lock(d_->CS, std::defer_lock);
        if (!lock.try_lock_for(lock_wait)) {
            qWarning("http: the handler lock stayed taken for %lld ms; %s answered 503",
                     static_cast<long long>(lock_wait.count()), req.path.c_str());
            reply.a.status = 503;
            return reply.a;
        }
        CT.thlock = 1;
        answer();
        CT.thlock = 0;
    } else {
        answer();
    }
    // Runs after the block above has released the handler lock, so follow-up work does not keep
    // other routes waiting. A request answered with 503 has already returned and never gets here.
    if (reply.after_unlock)
        reply.after_unlock();
    return reply.a;
}

// Lower nice values mean higher priority, and on Linux a process needs permission to go below its
// present value; RaisePriority copes with a refusal.
int TServerHTTP::WorkerNiceOf(int thlevel) {
    switch (thlevel) {
    case 1:
        return -5;
    case 2:
        return -10;
    default:
        return 0;
    }
}

bool TServerHTTP::ServerStart(int32_t aport, const QString& aroot, QString* refusal) {
    // The old listener goes first, so its port is free to be opened again and no worker of it
    // reads the settings while they are replaced below.
    ServerStop();
    port = aport;
    root = aroot;
    // The settings and server information are set before Listen, because requests may arrive as
    // soon as the port is open.
    thlock = stacja.CFG.server_http_thlock;
    const int workers = WorkersOf(stacja.CFG.server_http_thlevel);
    const int nice = WorkerNiceOf(stacja.CFG.server_http_thlevel);
    hbx_server.SI.host_version = QStringLiteral("Vintu OEE MES Server ") + HBX.CFG->V.ProgramId;
    hbx_server.SI.lib_base_id_srv = 12;
    hbx_server.SI.set_pin2 = stacja.CFG.server_http_rpin;
    hbx_server.SI.lang_use = sHTTP_Lang.translate;
    hbx_server.SI.lang_all = sHTTP_Lang.use_all;
    hbx_server.SI.lang_prefix = sHTTP_Lang.prefix;
    hbx_server.SI.lang_tab = sHTTP_Lang.json_params;

    THttpLimits limits;
    limits.header_timeout = header_timeout;
    limits.keep_alive = keep_alive_timeout;
    limits.max_conn_per_peer = stacja.CFG.server_http_max_conn_per_peer;
    // The system's queue at every thread level: a plant's browsers come back all at once
    // after a network outage, and the handshakes a short queue drops leave clients holding
    // connections the station accepts seconds later or never. The workers, not the queue,
    // follow the thread level.
    limits.backlog = SOMAXCONN;
    auto serve = [this](const THttpIncoming& in) {
        THttpRequest req;
        req.path = in.path;
        req.params = THBXServer_Tools::QueryText(in.query);
        req.peer = in.peer;
        THBXHttpAnswer a = Handle(req);
        THttpOutgoing out;
        out.status = a.status;
        out.type = std::move(a.type);
        out.body = std::move(a.body);
        out.headers.emplace_back("Content-Disposition", "inline");
        return out;
    };
    auto listener = std::make_unique<THttpListener>(
        limits, std::move(serve), std::make_unique<TWorkerPool>(workers, nice), workers);
    std::string why;
    const int got = listener->Listen("0.0.0.0", aport, why);
    // On failure the new listener is dropped on return, and active stays false from the stop
    // above. The reason goes to the log, and to refusal as well when the caller passes it.
    if (got <= 0) {
        const QString line =
            QStringLiteral("http: port %1 cannot be opened (%2); the station runs without HTTP")
                .arg(aport)
                .arg(QString::fromStdString(why));
        qWarning("%s", qPrintable(line));
        if (refusal)
            *refusal = line;
        return false;
    }
    d_->bound = got;
    d_->listener = std::move(listener);
    active = true;
    return true;
}

// May be called when nothing is running: resetting an empty pointer does nothing, and the other
// two fields just take their idle values again.
void TServerHTTP::ServerStop() {
    d_->listener.reset();
    d_->bound = 0;
    active = false;
}

int TServerHTTP::BoundPort() const {
    return d_->bound;
}

int TServerHTTP::Connections() const {
    return d_->listener ? d_->listener->Connections() : 0;
}

void TServerHTTP::th_unlock() {
    // Does not force the lock open; it only tests whether it is free and then clears the busy
    // mark. It must not be called from a route that holds the lock, because try_lock on a
    // std::timed_mutex already owned by the same thread is undefined.
    if (d_->CS.try_lock()) {
        d_->CS.unlock();
        CT.thlock = 0;
    } else {
        qWarning("http: the handler lock is held; its waiters give up after %lld ms",
                 static_cast<long long>(lock_wait.count()));
    }
}

void TServerHTTP::keylog(const QString& text) {
    std::lock_guard g(keyLock_);
    // Moves entries from the end towards the front, so each is copied before it is overwritten.
    // The newest text then goes to place 0 and the oldest drops out.
    for (size_t i = key_tab_.size() - 1; i > 0; --i)
        key_tab_[i] = key_tab_[i - 1];
    int h = 0, m = 0, s = 0, ms = 0;
    plat::DecodeTime(plat::Clock().Now(), h, m, s, ms);
    key_tab_[0] = QStringLiteral("%1:%2:%3: ")
                      .arg(h, 2, 10, QLatin1Char('0'))
                      .arg(m, 2, 10, QLatin1Char('0'))
                      .arg(s, 2, 10, QLatin1Char('0')) +
                  text;
}

QString TServerHTTP::keylogAsStr() const {
    std::lock_guard g(keyLock_);
    QString out;
    // Newest entry first. Places not filled yet still give their "<br>", so the text has the same
    // number of lines at all times.
    for (const QString& k : key_tab_)
        out += k + QStringLiteral("<br>");
    return out;
}
