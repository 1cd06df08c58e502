#pragma once
// The connection side of the station's HTTP server: accepts connections, reads request heads
// and bodies within their limits without holding a worker (slow and idle peers cost a buffer,
// never a thread), and serves each complete request and writes its answer back on the worker
// that holds the connection: each worker runs the event loop of its share of the connections.
// Requests outside the limits are answered with their status and the connection is closed.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <utility>
#include <vector>

namespace httplib {
class TaskQueue;
}

// What a connection may do; the defaults are the station's.
struct THttpLimits {
    size_t header_max = 64 * 1024;                  // request line and header fields; above it 431
    size_t body_max = 64 * 1024;                    // request body; above it 413
    size_t target_max = 8192;                       // request target; above it 414
    std::chrono::milliseconds header_timeout{5000}; // a head must be complete so long after
                                                    // its first byte, or it is dropped
    std::chrono::milliseconds keep_alive{2000};     // idle wait for a connection's next request
    std::chrono::milliseconds write_timeout{5000};  // an answer the peer does not take
    int max_requests = 1000;                        // requests per connection before it is closed
    int max_conn_per_peer = 64; // open connections of one address, 0 no cap; above it 503
    int backlog = SOMAXCONN;    // the listening queue (the system caps it)
};

// A complete request as the worker sees it.
struct THttpIncoming {
    std::string method;
    std::string path;  // decoded document path
    std::string query; // the raw text after "?"
    std::string peer;  // the peer's address
    std::string accept_encoding;
};

// A route's answer.
struct THttpOutgoing {
    int status = 200;
    std::string type; // Content-Type; empty: none
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

class THttpListener {
public:
    using Serve = std::function<THttpOutgoing(const THttpIncoming&)>;

    // Runs threads event loops, each on a thread of pool (which has at least that many and
    // which the listener owns from here on): each reads and writes its share of the
    // connections and runs serve for their complete requests.
    THttpListener(const THttpLimits& limits, Serve serve, std::unique_ptr<httplib::TaskQueue> pool,
                  int threads);
    ~THttpListener();
    THttpListener(const THttpListener&) = delete;
    THttpListener& operator=(const THttpListener&) = delete;

    // Binds host:port (0: a port the system chooses) and starts serving; the bound port, or
    // -1 with the reason in error.
    int Listen(const std::string& host, int port, std::string& error);
    // Closes every connection, lets the workers finish what they hold and joins them.
    void Stop();

    // Connections open now.
    int Connections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};
