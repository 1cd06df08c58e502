// The HTTP server's connection limits against the real server on loopback: oversized heads,
// invalid lengths, long keep-alive, slow and idle peers, the per-peer cap. Every loopback
// address is a peer of its own (the whole 127/8 is loopback), so one test plays many peers.

#include "uS_TOOL.h"
#include "uServerHTTP.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A client socket with a chosen source address; reads wait at most 10 s.
class Raw {
public:
    explicit Raw(const char* from = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &a.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        a.sin_port = htons(uint16_t(ServerHTTP.BoundPort()));
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        timeval tv{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~Raw() { ::close(fd_); }
    // The object owns its descriptor; a copy would close it a second time.
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    bool connected() const { return connected_; }

    // Repeats until all bytes are taken, since one send may accept only a part. MSG_NOSIGNAL turns
    // a write to a closed connection into a false result; without it SIGPIPE would end the whole
    // test program.
    bool Send(std::string_view s) {
        while (!s.empty()) {
            const ssize_t n = ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            s.remove_prefix(size_t(n));
        }
        return true;
    }

    // One answer; status 0 when the connection ended (or 10 s passed) first.
    struct Answer {
        int status = 0;
        std::string head, body;
    };
    // Collects bytes until the blank line, cuts the head off, then collects as many body bytes as
    // Content-Length names. Bytes beyond the answer stay in buf_ for the next call, which is what
    // lets one connection be read many times.
    Answer Read() {
        Answer a;
        size_t end;
        while ((end = buf_.find("\r\n\r\n")) == std::string::npos)
            if (!More())
                return a;
        // Keeps the line end of the last header but drops the blank line: the head takes end + 2
        // bytes, while end + 4 leave the buffer.
        a.head = buf_.substr(0, end + 2);
        buf_.erase(0, end + 4);
        // "HTTP/1.1 " is 9 characters long, so "HTTP/1.1 200 OK" gives 200.
        a.status = std::atoi(a.head.c_str() + 9);
        size_t len = 0;
        // The search minds letter case, and the number starts 16 characters on, after the colon
        // and space. Without the header the length stays 0 and the body is empty.
        const size_t at = a.head.find("Content-Length: ");
        if (at != std::string::npos)
            len = size_t(std::atol(a.head.c_str() + at + 16));
        while (buf_.size() < len)
            if (!More())
                return Answer{};
        a.body = buf_.substr(0, len);
        buf_.erase(0, len);
        return a;
    }

    // True when the server closed the connection (within the 10 s read wait).
    bool Closed() {
        char b[256];
        for (;;) {
            // Bytes still under way are read and thrown away until the end shows.
            const ssize_t n = ::recv(fd_, b, sizeof b, 0);
            // A reset counts as closed just like an orderly end. EAGAIN is the 10 s read wait
            // running out, which means still open, and EINTR only repeats the read.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return true;
            if (n < 0 && errno != EINTR)
                return false;
        }
    }

private:
    // Appends one receive to buf_; false on the end of the connection, an error or the read
    // timeout alike.
    bool More() {
        char b[16384];
        const ssize_t n = ::recv(fd_, b, sizeof b, 0);
        if (n <= 0)
            return false;
        buf_.append(b, size_t(n));
        return true;
    }
    int fd_ = -1;
    bool connected_ = false;
    std::string buf_;
};

// A complete request without a body; its answer is "blow ok", so a test can tell a served request
// by the body alone.
const std::string kBlow = "GET /x/test_blow HTTP/1.1\r\nHost: a\r\n\r\n";

// Waits (bounded) until the server holds n connections.
bool ServerHolds(int n) {
    // The count is read once more after the loop, so running out of the 20 s gives false unless
    // the number is right at that moment.
    QDeadlineTimer guard(20000);
    while (ServerHTTP.Connections() != n && !guard.hasExpired())
        std::this_thread::sleep_for(2ms);
    return ServerHTTP.Connections() == n;
}

// Resident memory of this process, in which server and clients both run. A line such as "VmRSS:
// 1234 kB" loses its 6-character label, is trimmed and split at the space, giving 1234. When the
// file or the line is not there the result is 0.
long RssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Runs each test against a server started with its own limits; the server the other tests
// of this program use is started again as it was afterwards.
class HttpLimits : public ::testing::Test {
protected:
    // Saves what the tests change on the shared server before the restart. The temporary folder
    // serves as root only if the server has none yet.
    void SetUp() override {
        wasActive_ = ServerHTTP.active;
        root_ = ServerHTTP.root.isEmpty() ? tmp_.path() : ServerHTTP.root;
        cap_ = stacja.CFG.server_http_max_conn_per_peer;
        header_ = ServerHTTP.header_timeout;
        keep_ = ServerHTTP.keep_alive_timeout;
        Restart();
    }
    // The saved values go back before the server is started again, in the same order the tests
    // use: set first, then start.
    void TearDown() override {
        stacja.CFG.server_http_max_conn_per_peer = cap_;
        ServerHTTP.header_timeout = header_;
        ServerHTTP.keep_alive_timeout = keep_;
        if (wasActive_)
            ServerHTTP.ServerStart(0, root_);
        else
            ServerHTTP.ServerStop();
    }
    // Port 0 lets the system choose, so the port may differ after each restart; Raw asks for it at
    // every connection. The ASSERT leaves only this helper, not the test that called it.
    void Restart() {
        ServerHTTP.ServerStart(0, root_);
        ASSERT_TRUE(ServerHTTP.active);
    }

private:
    QTemporaryDir tmp_;
    bool wasActive_ = false;
    QString root_;
    int cap_ = 0;
    std::chrono::milliseconds header_{}, keep_{};
};

// header_bytes is the length of the X-Big value alone. The request line and the other headers add
// a few dozen bytes, and the sizes keep well clear of the limit of 65536: 61440 passes, 71680 does
// not.
struct HeadCase {
    const char* name;
    size_t header_bytes;
    int status;
};

TEST_F(HttpLimits, HeadsOver64KBAre431) {
    const HeadCase cases[] = {
        {"60 KB passes", 60 * 1024, 200},
        {"70 KB", 70 * 1024, 431},
        {"1 MB", 1024 * 1024, 431},
    };
    for (const HeadCase& c : cases) {
        Raw r;
        // The result is not checked, because the server may refuse and close while the large head
        // is still being sent.
        r.Send("GET /x/test_blow HTTP/1.1\r\nHost: a\r\nX-Big: " +
               std::string(c.header_bytes, 'a') + "\r\n\r\n");
        const auto a = r.Read();
        EXPECT_EQ(a.status, c.status) << c.name;
        // A refused head must also end the connection, as what follows on it could not be told
        // apart from the rest of that head.
        if (c.status != 200) {
            EXPECT_NE(a.head.find("Connection: close"), std::string::npos) << c.name;
            EXPECT_TRUE(r.Closed()) << c.name;
        }
    }
}

TEST_F(HttpLimits, EightRequestsWith64MBOfHeadersLeaveNoMemoryBehind) {
    // One MiB, sent up to 64 times by each of eight threads: 512 MiB offered, against 32 MiB by
    // which the process may grow.
    const std::string chunk(1 << 20, 'a');
    auto flood = [&] {
        Raw r;
        if (!r.Send("GET /x/test_blow HTTP/1.1\r\nHost: a\r\nX-Big: "))
            return;
        // The sending is in the condition, so the loop ends at the first chunk that fails after
        // the server has closed.
        for (int mb = 0; mb < 64 && r.Send(chunk); ++mb) {
        }
    };
    flood(); // the first refusal sets up what every later one reuses
    const long before = RssKb();
    std::vector<std::thread> ts;
    for (int i = 0; i < 8; ++i)
        ts.emplace_back(flood);
    for (auto& t : ts)
        t.join();
    // Measured only once all connections are gone, so what they still held is not counted as
    // growth.
    EXPECT_TRUE(ServerHolds(0));
    EXPECT_LT(RssKb() - before, 32 * 1024) << "KB grown";
    // The server must also still answer after the flood.
    Raw after;
    after.Send(kBlow);
    EXPECT_EQ(after.Read().body, "blow ok");
}

// The length is the header's raw text, so values that are no number can be sent.
struct LengthCase {
    const char* name;
    const char* length;
    const char* body;
    int status;
};

TEST_F(HttpLimits, InvalidContentLengthsAre400) {
    // The 70000 case sends no body at all: its 413 has to come from the header alone. The last
    // case shows that a GET with a valid length and five body bytes is served.
    const LengthCase cases[] = {
        {"negative", "-1", "", 400},
        {"not a number", "abc", "", 400},
        {"10^14", "100000000000000", "", 400},
        {"two values", "5, 6", "hello", 400},
        {"over the body limit", "70000", "", 413},
        {"a valid length", "5", "hello", 200},
    };
    for (const LengthCase& c : cases) {
        Raw r;
        r.Send(std::string("GET /x/test_blow HTTP/1.1\r\nHost: a\r\nContent-Length: ") + c.length +
               "\r\n\r\n" + c.body);
        EXPECT_EQ(r.Read().status, c.status) << c.name;
    }
}

// Each answer is read in full before the next request goes out. The final count of 1 shows that
// all 150 went over the same connection.
TEST_F(HttpLimits, OneConnectionCarriesAtLeast100Requests) {
    Raw r;
    for (int i = 1; i <= 150; ++i) {
        ASSERT_TRUE(r.Send(kBlow)) << i;
        const auto a = r.Read();
        ASSERT_EQ(a.status, 200) << i;
        ASSERT_EQ(a.body, "blow ok") << i;
        ASSERT_EQ(a.head.find("Connection: close"), std::string::npos) << i;
    }
    EXPECT_EQ(ServerHTTP.Connections(), 1);
}

// The rows differ in how long the head takes and whether its closing blank line ever comes. Five
// late bytes take about 100 ms, within the limit of 400 ms; 1000 would take 20 s.
struct SlowCase {
    const char* name;
    int bytes_late; // bytes of the head sent one per 20 ms after the first part
    bool complete;
};

TEST_F(HttpLimits, AHeadNotCompleteInTimeIsDropped) {
    // Set before Restart(), so the server starts with the new limit.
    ServerHTTP.header_timeout = 400ms;
    Restart();
    const SlowCase cases[] = {
        {"complete within the limit", 5, true},
        {"one byte at a time, never complete", 1000, false},
    };
    for (const SlowCase& c : cases) {
        Raw r;
        const std::string head = "GET /x/test_blow HTTP/1.1\r\nHost: a\r\nX-Slow: " +
                                 std::string(size_t(c.bytes_late), 's');
        const auto start = std::chrono::steady_clock::now();
        // Sends everything but the late bytes at once; the loop then adds those one by one and
        // stops at the first that fails.
        bool sent = r.Send(head.substr(0, head.size() - size_t(c.bytes_late)));
        for (size_t i = head.size() - size_t(c.bytes_late); sent && i < head.size(); ++i) {
            std::this_thread::sleep_for(20ms);
            sent = r.Send(head.substr(i, 1));
        }
        if (c.complete) {
            r.Send("\r\n\r\n");
            EXPECT_EQ(r.Read().status, 200) << c.name;
        } else {
            EXPECT_FALSE(sent) << c.name << ": the server closed, so a later byte failed";
            // 350 rather than 400 ms leaves room, because the server may begin counting at the
            // connect, a little before start is taken.
            EXPECT_GE(std::chrono::steady_clock::now() - start, 350ms) << c.name;
            EXPECT_TRUE(r.Closed()) << c.name;
        }
    }
}

TEST_F(HttpLimits, AFreshClientIsAnsweredWhile50SlowAnd500IdleAreConnected) {
    // Client and server ends live in one process, so 550 connections need 1100 descriptors, and
    // 1300 leaves some for the rest. The soft limit can be raised only as far as the hard one.
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    if (lim.rlim_cur < 4096) {
        lim.rlim_cur = std::min<rlim_t>(lim.rlim_max, 4096);
        ::setrlimit(RLIMIT_NOFILE, &lim);
    }
    ASSERT_GE(lim.rlim_cur, 1300u) << "two sides of 550 connections";
    ServerHTTP.header_timeout = 60s; // held for the whole test
    ServerHTTP.keep_alive_timeout = 60s;
    Restart();
    // Spread over 25 addresses, 22 connections each: below the per-peer cap.
    std::vector<std::unique_ptr<Raw>> idle, slow;
    char from[32];
    for (int i = 0; i < 550; ++i) {
        std::snprintf(from, sizeof from, "127.0.1.%d", 1 + i % 25);
        auto& to = i < 50 ? slow : idle;
        to.push_back(std::make_unique<Raw>(from));
        ASSERT_TRUE(to.back()->connected()) << i;
        if (i % 10 == 9) {
            ASSERT_TRUE(ServerHolds(i + 1)) << "the listening queue is short: connect in steps";
        }
    }
    std::atomic<bool> stop{false};
    // Uses slow by reference, so the vector must stay unchanged until the join. Between this line
    // and the join only EXPECT may be used: an ASSERT would return early, and destroying a thread
    // not yet joined ends the program.
    std::thread slowSender([&] {
        for (auto& s : slow)
            s->Send("GET /x/test_blow HTTP/1.1\r\nX-Slow: ");
        while (!stop) {
            for (auto& s : slow)
                s->Send("s");
            // Fifty naps of 20 ms make the second between bytes, yet stop is noticed within about
            // 20 ms.
            for (int i = 0; i < 50 && !stop; ++i)
                std::this_thread::sleep_for(20ms); // one byte a second each
        }
    });
    for (int i = 0; i < 10; ++i) {
        const auto start = std::chrono::steady_clock::now();
        Raw fresh;
        fresh.Send(kBlow);
        EXPECT_EQ(fresh.Read().body, "blow ok") << i;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << i;
    }
    // At least, not exactly: the last fresh connection may still be counted.
    EXPECT_GE(ServerHTTP.Connections(), 550);
    stop = true;
    slowSender.join();
}

// A burst of 500 connections at once (a plant's browsers after a network outage): the
// listening queue holds them all, so each is accepted at once and none waits for a handshake
// the kernel dropped; a fresh client is answered meanwhile.
TEST_F(HttpLimits, A500ConnectionBurstIsAcceptedAtOnce) {
    // The same raise as in the test before, which may not have run; 500 connections take 1000
    // descriptors.
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    if (lim.rlim_cur < 4096) {
        lim.rlim_cur = std::min<rlim_t>(lim.rlim_max, 4096);
        ::setrlimit(RLIMIT_NOFILE, &lim);
    }
    ASSERT_GE(lim.rlim_cur, 1100u) << "two sides of 500 connections";
    ServerHTTP.keep_alive_timeout = 60s; // held for the whole test
    Restart();
    constexpr int kBurst = 500;
    std::vector<int> fds;
    const auto start = std::chrono::steady_clock::now();
    char from[32];
    for (int i = 0; i < kBurst; ++i) {
        // 25 addresses of 20 connections: below the per-peer cap.
        std::snprintf(from, sizeof from, "127.0.3.%d", 1 + i % 25);
        // Nonblocking, so connect returns at once and the loop opens all 500 without waiting for
        // any handshake; EINPROGRESS is then the usual result.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        fds.push_back(fd);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &a.sin_addr);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        a.sin_port = htons(uint16_t(ServerHTTP.BoundPort()));
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        const int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ASSERT_TRUE(rc == 0 || errno == EINPROGRESS) << i << ": " << std::strerror(errno);
    }
    // Every one accepted by the server within a second of the burst's start.
    while (ServerHTTP.Connections() < kBurst && std::chrono::steady_clock::now() - start < 1s)
        std::this_thread::sleep_for(2ms);
    // An exact count, so it is checked before the fresh client adds one of its own.
    EXPECT_EQ(ServerHTTP.Connections(), kBurst) << "accepted within 1 s";
    Raw fresh;
    ASSERT_TRUE(fresh.connected());
    fresh.Send(kBlow);
    EXPECT_EQ(fresh.Read().body, "blow ok");
    // The clients see their connections open, none refused.
    int open = 0;
    for (const int fd : fds) {
        // Begins at -1 so that only a value really read as 0 counts as open; a refused connect
        // would leave ECONNREFUSED here.
        int err = -1;
        socklen_t len = sizeof err;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
            ++open;
    }
    EXPECT_EQ(open, kBurst);
    for (const int fd : fds)
        ::close(fd);
}

TEST_F(HttpLimits, ConnectionsOfOnePeerAreCapped) {
    stacja.CFG.server_http_max_conn_per_peer = 3;
    ServerHTTP.keep_alive_timeout = 60s;
    Restart();
    // Holding the objects keeps the connections open. Each is answered before the next is made, so
    // the server has surely counted it.
    std::vector<std::unique_ptr<Raw>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<Raw>("127.0.2.1"));
        held.back()->Send(kBlow);
        ASSERT_EQ(held.back()->Read().status, 200) << i;
    }
    // Over the cap the connection still gets an answer, status 503, rather than a bare close.
    Raw fourth("127.0.2.1");
    fourth.Send(kBlow);
    EXPECT_EQ(fourth.Read().status, 503);
    Raw other("127.0.2.2");
    other.Send(kBlow);
    EXPECT_EQ(other.Read().status, 200) << "another peer has its own count";
    // Destroys the third client, which closes its socket.
    held.pop_back();
    // Two and one make three only if the server has also let go of the fourth connection, whose
    // client end is still open here.
    ASSERT_TRUE(ServerHolds(3)) << "two of the first peer and the other peer";
    Raw again("127.0.2.1");
    again.Send(kBlow);
    EXPECT_EQ(again.Read().status, 200) << "a closed connection frees its place";
}

} // namespace
