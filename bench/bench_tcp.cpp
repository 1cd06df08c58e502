// The station's data port over loopback: round trips per second (a 12-byte request, the
// 1272-byte live-state reply) with 1 and 16 clients polling, beside a bare echo server of the
// same record sizes on the same kind of event loop in the same run. Printed: each rate and the
// ratio station / echo. Reference: a ratio of at least 0.7 at both client counts. Also the
// round trip of a poll right after another client's piece of requests it does not read.

#include "bench_tcp_client.h"
#include "uServerTCP.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QMetaObject>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A server living on an event loop of its own thread, as the station's main thread runs it.
class LoopThread {
public:
    // make runs on the thread, creates the server there and answers its port; done removes it
    // there once the loop has ended.
    LoopThread(std::function<int()> make, std::function<void()> done) {
        thread_ = std::thread([this, make, done] {
            QEventLoop loop;
            loop_ = &loop;
            port_ = make();
            loop.exec();
            done();
        });
        while (port_.load() == 0)
            std::this_thread::yield();
    }
    ~LoopThread() {
        QMetaObject::invokeMethod(
            loop_, [l = loop_] { l->quit(); }, Qt::QueuedConnection);
        thread_.join();
    }
    int Port() const { return port_.load(); }

private:
    std::thread thread_;
    QEventLoop* loop_ = nullptr;
    std::atomic<int> port_{0};
};

std::unique_ptr<TTCPServer> g_station;

int StartStation() {
    g_station = std::make_unique<TTCPServer>();
    if (!g_station->ServerStart(0))
        return -1;
    return g_station->port_data;
}

void StopStation() {
    g_station->ServerStop();
    g_station.reset();
}

std::unique_ptr<QTcpServer> g_echo;

// The bare reference: whole 12-byte requests in, a fixed 1272-byte answer out for each.
int StartEcho() {
    g_echo = std::make_unique<QTcpServer>();
    QTcpServer* server = g_echo.get();
    static const QByteArray reply(TMesTcpBase::kSize, 'r');
    QObject::connect(server, &QTcpServer::newConnection, server, [server] {
        while (QTcpSocket* s = server->nextPendingConnection()) {
            s->setParent(server);
            auto pending = std::make_shared<qsizetype>(0);
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, pending] {
                *pending += s->read(1 << 16).size();
                for (; *pending >= TMesTcpGetSV::kSize; *pending -= TMesTcpGetSV::kSize)
                    s->write(reply);
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    if (!server->listen(QHostAddress::LocalHost, 0))
        return -1;
    return server->serverPort();
}

// One request and its whole reply; false when the connection failed.
bool RoundTrip(int fd, const QByteArray& request, std::vector<char>& buf) {
    if (::send(fd, request.constData(), size_t(request.size()), 0) != request.size())
        return false;
    size_t got = 0;
    while (got < buf.size()) {
        const ssize_t n = ::recv(fd, buf.data() + got, buf.size() - got, 0);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

void RoundTrips(benchmark::State& state, int port) {
    const int clients = int(state.range(0));
    constexpr int kPerClient = 50;
    std::vector<int> fds;
    for (int i = 0; i < clients; ++i)
        fds.push_back(BenchConnect(port));
    for (int fd : fds)
        if (fd < 0)
            state.SkipWithError("cannot connect");
    for (auto _ : state) {
        std::atomic<int> bad{0};
        std::vector<std::thread> ts;
        for (int i = 0; i < clients; ++i)
            ts.emplace_back([&, i] {
                const QByteArray request = BenchDataRequest(1 + i);
                std::vector<char> buf(TMesTcpBase::kSize);
                for (int k = 0; k < kPerClient; ++k)
                    if (!RoundTrip(fds[size_t(i)], request, buf))
                        ++bad;
            });
        for (auto& t : ts)
            t.join();
        if (bad)
            state.SkipWithError("a round trip failed");
    }
    for (int fd : fds)
        ::close(fd);
    state.SetItemsProcessed(state.iterations() * clients * kPerClient);
}

LoopThread* g_stationLoop = nullptr;
LoopThread* g_echoLoop = nullptr;

void BM_StationDataPort(benchmark::State& s) {
    RoundTrips(s, g_stationLoop->Port());
}
void BM_EchoServer(benchmark::State& s) {
    RoundTrips(s, g_echoLoop->Port());
}
BENCHMARK(BM_StationDataPort)->Arg(1)->Arg(16)->UseRealTime();
BENCHMARK(BM_EchoServer)->Arg(1)->Arg(16)->UseRealTime();

// A client sends a piece (64 KiB) of station-information requests and reads nothing; right
// after it another client polls the data port once. Timed: that poll's round trip, which waits
// for what the station does for the first client on the same thread. Reference: a mean under
// 5 ms (answering the whole piece took 40 to 60 ms).
void BM_PollBesideAClientThatDoesNotRead(benchmark::State& state) {
    const int poller = BenchConnect(g_stationLoop->Port());
    if (poller < 0)
        state.SkipWithError("cannot connect");
    const QByteArray request = BenchDataRequest(1);
    const QByteArray piece(TTCPServer::kMaxBuffered, '\0');
    std::vector<char> buf(TMesTcpBase::kSize);
    for (auto _ : state) {
        const int greedy = BenchConnect(g_station->port_sinfo);
        if (greedy < 0 ||
            ::send(greedy, piece.constData(), size_t(piece.size()), 0) != piece.size()) {
            state.SkipWithError("cannot send the piece");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        if (!RoundTrip(poller, request, buf))
            state.SkipWithError("the poll failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ::close(greedy);
    }
    ::close(poller);
}
BENCHMARK(BM_PollBesideAClientThatDoesNotRead)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// Keeps each run's rate for the ratio printed at the end.
class RateReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rate;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const auto it = r.counters.find("items_per_second");
            if (it != r.counters.end())
                rate[r.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        LoopThread station(StartStation, StopStation);
        LoopThread echo(StartEcho, [] { g_echo.reset(); });
        g_stationLoop = &station;
        g_echoLoop = &echo;
        RateReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        for (const char* clients : {"1", "16"}) {
            const double st =
                reporter.rate["BM_StationDataPort/" + std::string(clients) + "/real_time"];
            const double ec = reporter.rate["BM_EchoServer/" + std::string(clients) + "/real_time"];
            if (st > 0 && ec > 0)
                std::printf("%s client(s): station %.0f round trips/s, echo %.0f/s, ratio %.2f "
                            "(reference >= 0.70)\n",
                            clients, st, ec, st / ec);
        }
        g_stationLoop = g_echoLoop = nullptr;
    }
    return 0;
}
