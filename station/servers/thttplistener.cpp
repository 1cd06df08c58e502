#include "thttplistener.h"

#include "thbx_crashreport.h"

#include <QtCore/QtGlobal>
#include <array>
#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>
#include <brotli/encode.h>
#include <fcntl.h>
#include <httplib.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <zlib.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

// No request to this server comes near it: a longer Content-Length is not a length but a fault.
constexpr uint64_t kSaneLength = uint64_t(1) << 30;
// After a refusal the rest of what the peer sends is read and dropped for a while, so the
// refusal reaches it instead of a reset; bounded in bytes and time.
constexpr size_t kDrainMax = 1 << 20;
constexpr std::chrono::seconds kDrainTime{1};
constexpr std::chrono::milliseconds kAcceptRetry{100};

const char* const kMethods[] = {"GET",     "HEAD",    "POST",  "PUT",   "DELETE",
                                "CONNECT", "OPTIONS", "TRACE", "PATCH", "PRI"};

std::string Text(beast::string_view s) {
    return std::string(s.data(), s.size());
}

void CloseOnExec(int fd) {
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0)
        ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

// Refusals and drops logged at most once a second per kind, with the count in between, so a
// flood of bad requests cannot flood the log.
class TRefusalLog {
public:
    void Note(int kind, const std::string& peer, const char* what) {
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard g(m_);
        Kind& k = kinds_[kind];
        if (k.logged && now - k.last < std::chrono::seconds(1)) {
            ++k.since;
            return;
        }
        if (k.since > 0)
            qWarning("http: %s from %s (and %d more since the last such line)", what, peer.c_str(),
                     k.since);
        else
            qWarning("http: %s from %s", what, peer.c_str());
        k.logged = true;
        k.last = now;
        k.since = 0;
    }

private:
    struct Kind {
        bool logged = false;
        std::chrono::steady_clock::time_point last;
        int since = 0;
    };
    std::mutex m_;
    std::map<int, Kind> kinds_;
};

enum TDrop { kDropTimeout = 0 };

// The last answers compressed, by encoding and body. The screens of a plant poll the same
// group every second; until the machines' figures move they get the same bytes, which are
// then compressed once rather than once per screen. A hit is an exact match of the body.
class TCompressedAnswers {
public:
    // Bodies shorter than this cost less to compress than to look up; longer ones than the
    // upper bound are not kept, so the cache stays a few megabytes at most.
    static constexpr size_t kMinBody = 1024;
    static constexpr size_t kMaxBody = size_t(1) << 20;

    bool Find(int encoding, const std::string& body, std::string& z) const {
        if (body.size() < kMinBody || body.size() > kMaxBody)
            return false;
        std::lock_guard g(m_);
        for (const Entry& e : entries_)
            if (e.encoding == encoding && e.body == body) {
                z = e.z;
                return true;
            }
        return false;
    }
    void Keep(int encoding, const std::string& body, const std::string& z) {
        if (body.size() < kMinBody || body.size() > kMaxBody)
            return;
        std::lock_guard g(m_);
        Entry& e = entries_[next_];
        next_ = (next_ + 1) % entries_.size();
        e.encoding = encoding;
        e.body = body;
        e.z = z;
    }

private:
    struct Entry {
        int encoding = -1;
        std::string body, z;
    };
    mutable std::mutex m_;
    std::array<Entry, 8> entries_;
    size_t next_ = 0;
};

// What every connection of one listener shares; the connections keep it alive.
struct TCore {
    THttpLimits limits;
    THttpListener::Serve serve;
    std::unique_ptr<httplib::TaskQueue> pool;
    TRefusalLog log;
    TCompressedAnswers compressed;
    std::atomic<int> open{0};
    // Connections each worker's loop holds: a new one goes to the loop with the fewest, so a
    // slow answer holds up as few others as can be.
    std::unique_ptr<std::atomic<int>[]> onLoop;
    std::mutex m;
    std::map<std::string, int> peers; // open connections per address

    bool Admit(const std::string& peer) {
        std::lock_guard g(m);
        int& n = peers[peer];
        if (limits.max_conn_per_peer > 0 && n >= limits.max_conn_per_peer)
            return false;
        ++n;
        ++open;
        return true;
    }
    void Release(const std::string& peer) {
        std::lock_guard g(m);
        const auto it = peers.find(peer);
        if (it != peers.end() && --it->second <= 0)
            peers.erase(it);
        --open;
    }

    THttpOutgoing Run(const THttpIncoming& in) {
        THttpOutgoing out;
        try {
            return serve(in);
        } catch (const std::exception& e) {
            qWarning("http: %s failed: %s", in.path.c_str(), e.what());
        } catch (...) { // every failure answers 500; logged here
            qWarning("http: %s failed: unknown failure", in.path.c_str());
        }
        out.status = 500;
        out.type = "text/plain; charset=utf-8";
        out.body = "internal error";
        return out;
    }
};

// Brotli at this quality costs about what gzip does; the library's default (11) costs a
// worker a quarter of a second for a 200-machine answer.
constexpr int kBrotliQuality = 4;

// gzip in one pass, with one compressor state per worker kept between answers. The library's
// compressor takes zlib's largest memory level and a new state per answer: allocating and
// returning a quarter megabyte each time cost milliseconds per answer (page faults, and
// the freed memory given back to the system with a flush of every core's page tables).
// The fastest level: the answers are JSON polled every second on a plant's network, where a
// fifth more bytes cost less than the worker's time the default level takes (about three
// times as long for a 20-machine answer).
struct TDeflater {
    z_stream s{};
    const bool ok =
        deflateInit2(&s, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    ~TDeflater() {
        if (ok)
            deflateEnd(&s);
    }
};

bool Gzip(const std::string& in, std::string& out) {
    thread_local TDeflater d;
    if (!d.ok || deflateReset(&d.s) != Z_OK)
        return false;
    out.resize(deflateBound(&d.s, uLong(in.size())));
    d.s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    d.s.avail_in = uInt(in.size());
    d.s.next_out = reinterpret_cast<Bytef*>(out.data());
    d.s.avail_out = uInt(out.size());
    const int rc = deflate(&d.s, Z_FINISH);
    out.resize(d.s.total_out);
    return rc == Z_STREAM_END;
}

// The body compressed as the peer accepts it and the library would for this content type.
void Compress(const THttpIncoming& in, THttpOutgoing& out, TCompressedAnswers& cache) {
    if (out.body.empty() || in.accept_encoding.empty())
        return;
    httplib::Request rq;
    rq.set_header("Accept-Encoding", in.accept_encoding);
    httplib::Response rs;
    rs.set_header("Content-Type", out.type);
    std::string z;
    const char* name = nullptr;
    const auto encoding = httplib::detail::encoding_type(rq, rs);
    const bool known = cache.Find(int(encoding), out.body, z);
    switch (encoding) {
    case httplib::detail::EncodingType::Gzip:
        if (!known && !Gzip(out.body, z))
            return; // sent as it is
        name = "gzip";
        break;
    case httplib::detail::EncodingType::Brotli: {
        if (known) {
            name = "br";
            break;
        }
        size_t n = BrotliEncoderMaxCompressedSize(out.body.size());
        z.resize(n);
        if (n == 0 || !BrotliEncoderCompress(kBrotliQuality, BROTLI_DEFAULT_WINDOW,
                                             BROTLI_MODE_TEXT, out.body.size(),
                                             reinterpret_cast<const uint8_t*>(out.body.data()), &n,
                                             reinterpret_cast<uint8_t*>(z.data())))
            return;
        z.resize(n);
        name = "br";
        break;
    }
    default:
        return;
    }
    if (!known)
        cache.Keep(int(encoding), out.body, z);
    out.body.swap(z);
    out.headers.emplace_back("Content-Encoding", name);
}

std::string StatusLine(int status) {
    const beast::string_view reason =
        bhttp::obsolete_reason(bhttp::int_to_status(unsigned(status)));
    return "HTTP/1.1 " + std::to_string(status) + " " + Text(reason) + "\r\n";
}

// The bytes of one answer: status line, header fields, body (none for HEAD).
std::string Encode(const THttpIncoming& in, THttpOutgoing out, bool keep, const THttpLimits& limits,
                   TCompressedAnswers& cache) {
    Compress(in, out, cache);
    std::string s = StatusLine(out.status);
    s.reserve(s.size() + out.body.size() + 256);
    if (keep) {
        const auto secs = (limits.keep_alive.count() + 999) / 1000;
        s += "Keep-Alive: timeout=" + std::to_string(secs) +
             ", max=" + std::to_string(limits.max_requests) + "\r\n";
    } else {
        s += "Connection: close\r\n";
    }
    for (const auto& [k, v] : out.headers)
        s += k + ": " + v + "\r\n";
    if (!out.type.empty())
        s += "Content-Type: " + out.type + "\r\n";
    s += "Content-Length: " + std::to_string(out.body.size()) + "\r\n\r\n";
    if (in.method != "HEAD")
        s += out.body;
    return s;
}

class TSession : public std::enable_shared_from_this<TSession> {
public:
    TSession(tcp::socket&& s, std::shared_ptr<TCore> core, std::string peer, bool counted,
             size_t loop)
        : stream_(std::move(s)), core_(std::move(core)), peer_(std::move(peer)), counted_(counted),
          loop_(loop) {
        ++core_->onLoop[loop_];
    }
    ~TSession() {
        --core_->onLoop[loop_];
        if (counted_)
            core_->Release(peer_);
    }
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    void Start() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            if (self->counted_)
                self->WaitRequest();
            else
                self->Refuse(503, "too many connections of one peer; refused");
        });
    }

private:
    const THttpLimits& L() const { return core_->limits; }

    // The idle wait before a request; the head's own deadline starts with its first byte.
    void WaitRequest() {
        if (buf_.size() > 0) {
            ReadHead();
            return;
        }
        stream_.expires_after(L().keep_alive);
        stream_.async_read_some(buf_.prepare(4096),
                                [self = shared_from_this()](beast::error_code ec, size_t n) {
                                    if (ec)
                                        return; // idle too long, or the peer left
                                    self->buf_.commit(n);
                                    self->ReadHead();
                                });
    }

    void ReadHead() {
        parser_.emplace();
        parser_->header_limit(uint32_t(L().header_max));
        // A length above the sane one is refused as invalid (400) while the head is read; one
        // between the body limit and it is judged by hand (413).
        parser_->body_limit(kSaneLength);
        stream_.expires_after(L().header_timeout);
        bhttp::async_read_header(
            stream_, buf_, *parser_,
            [self = shared_from_this()](beast::error_code ec, size_t) { self->OnHead(ec); });
    }

    // True when ec ended the connection by itself (peer gone, deadline passed).
    bool Ended(const beast::error_code& ec) {
        if (ec == beast::error::timeout) {
            core_->log.Note(kDropTimeout, peer_, "a request not complete in time; dropped");
            return true;
        }
        return ec == bhttp::error::end_of_stream || ec == bhttp::error::partial_message ||
               ec == asio::error::eof || ec == asio::error::connection_reset ||
               ec == asio::error::operation_aborted;
    }

    void OnHead(beast::error_code ec) {
        if (ec == bhttp::error::header_limit || ec == bhttp::error::buffer_overflow) {
            Refuse(431, "request header fields too large; refused");
            return;
        }
        if (ec && Ended(ec))
            return;
        if (ec) {
            Refuse(400, ec == bhttp::error::bad_content_length || ec == bhttp::error::body_limit
                            ? "an invalid Content-Length; refused"
                            : "a malformed request head; refused");
            return;
        }
        const auto& h = parser_->get();
        if (h.target().size() > L().target_max) {
            Refuse(414, "a request target too long; refused");
            return;
        }
        const std::string method = Text(h.method_string());
        if (std::find(std::begin(kMethods), std::end(kMethods), method) == std::end(kMethods)) {
            Refuse(400, "an unknown method; refused");
            return;
        }
        if (const auto len = parser_->content_length()) {
            if (*len > L().body_max) {
                Refuse(413, "a request body too large; refused");
                return;
            }
        }
        if (parser_->is_done()) {
            Dispatch();
            return;
        }
        parser_->body_limit(uint64_t(L().body_max));
        stream_.expires_after(L().header_timeout);
        bhttp::async_read(stream_, buf_, *parser_,
                          [self = shared_from_this()](beast::error_code e, size_t) {
                              if (e == bhttp::error::body_limit)
                                  self->Refuse(413, "a request body too large; refused");
                              else if (e && self->Ended(e))
                                  return;
                              else if (e)
                                  self->Refuse(400, "a malformed request body; refused");
                              else
                                  self->Dispatch();
                          });
    }

    void Dispatch() {
        const auto& rq = parser_->get();
        THttpIncoming in;
        in.method = Text(rq.method_string());
        const std::string target = Text(rq.target());
        const size_t qm = target.find('?');
        in.path = httplib::detail::decode_url(target.substr(0, qm), false);
        if (qm != std::string::npos)
            in.query = target.substr(qm + 1);
        in.peer = peer_;
        in.accept_encoding = Text(rq[bhttp::field::accept_encoding]);
        const bool keep = rq.keep_alive() && ++served_ < L().max_requests;
        parser_.reset();
        stream_.expires_never();
        // Answered on this thread: the request is complete, so no peer's slowness holds it,
        // and handing it to another thread and the answer back cost every request two
        // wake-ups on its way (more than the trivial routes' own work, and with a few reading
        // threads shared by every connection the workers waited on them in turn).
        Write(Encode(in, core_->Run(in), keep, L(), core_->compressed), keep);
    }

    void Write(std::string bytes, bool keep) {
        out_ = std::move(bytes);
        stream_.expires_after(L().write_timeout);
        asio::async_write(stream_, asio::buffer(out_),
                          [self = shared_from_this(), keep](beast::error_code ec, size_t) {
                              std::string().swap(self->out_);
                              if (ec)
                                  return;
                              if (keep) {
                                  self->WaitRequest();
                              } else {
                                  self->stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
                              }
                          });
    }

    // Answers status with no body and closes once the peer had time to read it.
    void Refuse(int status, const char* what) {
        core_->log.Note(status, peer_, what);
        parser_.reset();
        buf_.clear();
        buf_.shrink_to_fit();
        out_ = StatusLine(status) + "Connection: close\r\nContent-Length: 0\r\n\r\n";
        stream_.expires_after(L().write_timeout);
        asio::async_write(stream_, asio::buffer(out_),
                          [self = shared_from_this()](beast::error_code ec, size_t) {
                              if (ec)
                                  return;
                              self->stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
                              self->stream_.expires_after(kDrainTime);
                              self->Drain();
                          });
    }

    void Drain() {
        stream_.async_read_some(buf_.prepare(4096),
                                [self = shared_from_this()](beast::error_code ec, size_t n) {
                                    if (ec)
                                        return;
                                    self->buf_.commit(n);
                                    self->buf_.consume(n);
                                    self->drained_ += n;
                                    if (self->drained_ < kDrainMax)
                                        self->Drain();
                                });
    }

    beast::tcp_stream stream_;
    std::shared_ptr<TCore> core_;
    const std::string peer_;
    const bool counted_;
    const size_t loop_;
    beast::flat_buffer buf_{core_->limits.header_max + 16 * 1024};
    std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
    std::string out_;
    int served_ = 0;
    size_t drained_ = 0;
};

} // namespace

struct THttpListener::Impl {
    // One event loop per worker: a connection lives on one loop, so its reading, answering and
    // writing never wake another thread, and no loop's lock is shared by the workers. New
    // connections are taken on a loop of their own, which no slow answer holds up.
    explicit Impl(int n) {
        for (int i = 0; i < std::max(1, n); ++i) {
            loops.push_back(std::make_unique<asio::io_context>(1));
            work.emplace_back(loops.back()->get_executor());
        }
        core->onLoop = std::make_unique<std::atomic<int>[]>(loops.size());
    }
    std::shared_ptr<TCore> core = std::make_shared<TCore>();
    std::vector<std::unique_ptr<asio::io_context>> loops;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
    asio::io_context accepting{1};
    tcp::acceptor acceptor{accepting};
    asio::steady_timer retry{accepting};
    std::thread acceptThread;
    bool stopped = false;

    void Accept() {
        size_t loop = 0;
        for (size_t i = 1; i < loops.size(); ++i)
            if (core->onLoop[i] < core->onLoop[loop])
                loop = i;
        acceptor.async_accept(*loops[loop], [this, loop](beast::error_code ec, tcp::socket s) {
            if (ec == asio::error::operation_aborted)
                return;
            if (ec) {
                // Out of descriptors, most likely: wait instead of spinning.
                core->log.Note(-1, "the listener", ec.message().c_str());
                retry.expires_after(kAcceptRetry);
                retry.async_wait([this](beast::error_code e) {
                    if (!e)
                        Accept();
                });
                return;
            }
            CloseOnExec(s.native_handle());
            beast::error_code ignored;
            s.set_option(tcp::no_delay(true), ignored);
            const auto ep = s.remote_endpoint(ignored);
            std::string peer = ep.address().to_string();
            const bool admitted = core->Admit(peer);
            std::make_shared<TSession>(std::move(s), core, std::move(peer), admitted, loop)
                ->Start();
            Accept();
        });
    }
};

THttpListener::THttpListener(const THttpLimits& limits, Serve serve,
                             std::unique_ptr<httplib::TaskQueue> pool, int threads)
    : d_(std::make_unique<Impl>(threads)) {
    d_->core->limits = limits;
    d_->core->serve = std::move(serve);
    d_->core->pool = std::move(pool);
}

THttpListener::~THttpListener() {
    Stop();
}

int THttpListener::Listen(const std::string& host, int port, std::string& error) {
    beast::error_code ec;
    const tcp::endpoint ep(asio::ip::make_address(host, ec), uint16_t(port));
    if (!ec)
        d_->acceptor.open(ep.protocol(), ec);
    if (!ec)
        d_->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        d_->acceptor.bind(ep, ec);
    if (!ec)
        d_->acceptor.listen(d_->core->limits.backlog, ec);
    if (ec) {
        error = ec.message();
        return -1;
    }
    CloseOnExec(d_->acceptor.native_handle());
    const int bound = d_->acceptor.local_endpoint(ec).port();
    d_->Accept();
    for (auto& loop : d_->loops)
        d_->core->pool->enqueue([l = loop.get()] { l->run(); });
    d_->acceptThread = std::thread([this] {
        THBX_CrashReport::PrepareThread();
        d_->accepting.run();
    });
    return bound;
}

void THttpListener::Stop() {
    if (d_->stopped)
        return;
    d_->stopped = true;
    // The workers finish the requests they hold and leave the event loop; their answers go
    // nowhere. The connections close when the context goes.
    d_->accepting.stop();
    if (d_->acceptThread.joinable())
        d_->acceptThread.join();
    for (auto& loop : d_->loops)
        loop->stop();
    if (d_->core->pool)
        d_->core->pool->shutdown();
}

int THttpListener::Connections() const {
    return d_->core->open;
}
