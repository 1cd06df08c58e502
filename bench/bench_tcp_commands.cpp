// The data port's pollers beside a command client. The station's TCP server runs on the main
// thread with its database writer on a real database file (journal and all); 16 clients poll
// the data port as fast as it answers, and a command client sends a comment every 20 ms (or
// none), each acknowledged once its rows are journalled. Timed per run of 2 s: every poll's
// round trip; printed as counters: the worst wait (worst_ms), the 99.9th percentile (p999_ms),
// polls over 5 ms (over5ms), polls, and the comments acknowledged. Reference: a worst wait
// under 5 ms with and without comments.
//
// With --soak_seconds=N it runs instead N seconds of a comment every 0.5 s (--soak_period_ms,
// 0 for none) beside the 16 pollers and prints the same figures for the whole run, with its
// stalls: slow polls that overlap, those holding 8 or more pollers, and how many of those began
// within 30 ms of a comment.

#include "bench_station_db.h"
#include "bench_tcp_client.h"
#include "tsdbconnection.h"
#include "uMES_DB_TUTable.h"
#include "uS_DB.h"
#include "uServerTCP.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QMetaObject>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPollers = 16;
constexpr int32_t kUser = 5;
constexpr int kMachine = 7;

using Clock = std::chrono::steady_clock;

// The station as the benchmark thread reaches it: ports chosen at start, on the main thread.
int g_dataPort = 0;
int g_commandPort = 0;

int Connect(int port) {
    const int fd = BenchConnect(port);
    timeval tv{10, 0};
    if (fd >= 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

bool SendAll(int fd, const QByteArray& bytes) {
    return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}

bool ReadAll(int fd, char* into, size_t n) {
    for (size_t got = 0; got < n;) {
        const ssize_t k = ::recv(fd, into + got, n - got, 0);
        if (k <= 0)
            return false;
        got += size_t(k);
    }
    return true;
}

// Poll waits counted in buckets of 10 µs up to 1 s; the worst one kept exactly.
struct TWaits {
    static constexpr int kBuckets = 100000;
    std::vector<int64_t> buckets = std::vector<int64_t>(kBuckets, 0);
    int64_t count = 0, over5ms = 0;
    double worstMs = 0;
    void Add(double ms) {
        ++count;
        over5ms += ms > 5.0 ? 1 : 0;
        worstMs = std::max(worstMs, ms);
        buckets[size_t(std::clamp(int(ms * 100.0), 0, kBuckets - 1))]++;
    }
    void Merge(const TWaits& o) {
        for (int k = 0; k < kBuckets; ++k)
            buckets[size_t(k)] += o.buckets[size_t(k)];
        count += o.count;
        over5ms += o.over5ms;
        worstMs = std::max(worstMs, o.worstMs);
    }
    double Percentile(double p) const {
        const auto need = int64_t(double(count) * p);
        int64_t seen = 0;
        for (int k = 0; k < kBuckets; ++k)
            if ((seen += buckets[size_t(k)]) > need)
                return double(k + 1) / 100.0;
        return worstMs;
    }
};

// A poll over 5 ms: when it began and ended, in ms on the steady clock.
struct TSlowPoll {
    double from = 0, to = 0;
};

struct TRunResult {
    TWaits waits;
    int comments = 0, acknowledged = 0;
    bool failed = false;
    std::vector<TSlowPoll> slow;
    std::vector<double> sends; // when each comment was sent, in ms on the steady clock
};

double SteadyMs(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

// Stalls: slow polls whose times overlap, taken as one; those that held at least 8 pollers,
// and of those the ones that began within 30 ms of a comment being sent.
struct TStalls {
    int stalls = 0, big = 0, bigNearComment = 0;
    double worstHeldMs = 0;
};

TStalls Stalls(std::vector<TSlowPoll> slow, std::vector<double> sends) {
    TStalls out;
    std::sort(slow.begin(), slow.end(),
              [](const TSlowPoll& a, const TSlowPoll& b) { return a.from < b.from; });
    std::sort(sends.begin(), sends.end());
    for (size_t k = 0; k < slow.size();) {
        const double from = slow[k].from;
        double to = slow[k].to;
        int held = 0;
        for (; k < slow.size() && slow[k].from <= to; ++k, ++held)
            to = std::max(to, slow[k].to);
        ++out.stalls;
        out.worstHeldMs = std::max(out.worstHeldMs, to - from);
        if (held < 8)
            continue;
        ++out.big;
        const auto near = std::lower_bound(sends.begin(), sends.end(), from - 30.0);
        if (near != sends.end() && *near <= from + 30.0)
            ++out.bigNearComment;
    }
    return out;
}

// 16 pollers for runMs; a comment every periodMs (0: none) on a connection of its own.
TRunResult Run(int runMs, int periodMs) {
    TRunResult out;
    std::atomic<bool> stop{false};
    std::atomic<bool> failed{false};
    std::vector<TWaits> waits(kPollers);
    std::vector<std::vector<TSlowPoll>> slow(kPollers);
    std::vector<std::thread> pollers;
    for (int i = 0; i < kPollers; ++i)
        pollers.emplace_back([&, i] {
            const int fd = Connect(g_dataPort);
            if (fd < 0) {
                failed = true;
                return;
            }
            const QByteArray request = BenchDataRequest(1 + i);
            std::vector<char> reply(TMesTcpBase::kSize);
            while (!stop.load(std::memory_order_relaxed)) {
                const auto t0 = Clock::now();
                if (!SendAll(fd, request) || !ReadAll(fd, reply.data(), reply.size())) {
                    failed = true;
                    break;
                }
                const auto t1 = Clock::now();
                const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
                waits[size_t(i)].Add(ms);
                if (ms > 5.0)
                    slow[size_t(i)].push_back({SteadyMs(t0), SteadyMs(t1)});
            }
            ::close(fd);
        });
    std::thread commands;
    std::atomic<int> sent{0}, acked{0};
    std::vector<double> sends;
    if (periodMs > 0)
        commands = std::thread([&] {
            const int fd = Connect(g_commandPort);
            if (fd < 0) {
                failed = true;
                return;
            }
            auto next = Clock::now();
            for (int n = 1; !stop.load(); ++n) {
                TMesTcpNcommand c;
                c.command = TTCPServer::cmdComment;
                c.commandKey = n;
                c.auth_key = kMesTcpCommandMarker;
                c.sv = kMachine;
                c.u_id = kUser;
                c.SetText(QStringLiteral("uwaga nr %1: sprawdzić docisk").arg(n));
                sends.push_back(SteadyMs(Clock::now()));
                if (!SendAll(fd, c.Encode())) {
                    failed = true;
                    break;
                }
                ++sent;
                char ack[16];
                if (!ReadAll(fd, ack, sizeof ack)) {
                    failed = true;
                    break;
                }
                const auto ok = TMesTcpCommandOK::Decode(QByteArray(ack, sizeof ack));
                if (ok && ok->code == n)
                    ++acked;
                next += std::chrono::milliseconds(periodMs);
                std::this_thread::sleep_until(next);
            }
            ::close(fd);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(runMs));
    stop = true;
    for (auto& t : pollers)
        t.join();
    if (commands.joinable())
        commands.join();
    for (const TWaits& w : waits)
        out.waits.Merge(w);
    for (const auto& v : slow)
        out.slow.insert(out.slow.end(), v.begin(), v.end());
    out.sends = std::move(sends);
    out.comments = sent.load();
    out.acknowledged = acked.load();
    out.failed = failed.load();
    return out;
}

void BM_DataPortBesideComments(benchmark::State& state) {
    const int period = int(state.range(0));
    TRunResult all;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        TRunResult r = Run(2000, period);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (r.failed) {
            state.SkipWithError("a connection failed");
            break;
        }
        all.waits.Merge(r.waits);
        all.comments += r.comments;
        all.acknowledged += r.acknowledged;
    }
    state.counters["worst_ms"] = all.waits.worstMs;
    state.counters["p999_ms"] = all.waits.Percentile(0.999);
    state.counters["over5ms"] = double(all.waits.over5ms);
    state.counters["polls"] = double(all.waits.count);
    state.counters["comments"] = double(all.comments);
    state.counters["acked"] = double(all.acknowledged);
}
// Arg: the comments' period in ms, 0 for none.
BENCHMARK(BM_DataPortBesideComments)
    ->Arg(0)
    ->Arg(20)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// periodMs 0: the same pollers without a command client, to tell what the machine's own load
// costs.
void Soak(int seconds, int periodMs) {
    std::printf("soak: %d s, %s beside %d pollers\n", seconds,
                periodMs > 0 ? qPrintable(QStringLiteral("a comment every %1 ms").arg(periodMs))
                             : "no comments",
                kPollers);
    TRunResult all;
    // In minutes, so a long run shows how it goes.
    for (int left = seconds; left > 0; left -= 60) {
        TRunResult r = Run(std::min(left, 60) * 1000, periodMs);
        if (r.failed) {
            std::printf("soak: a connection failed\n");
            return;
        }
        all.waits.Merge(r.waits);
        all.comments += r.comments;
        all.acknowledged += r.acknowledged;
        all.slow.insert(all.slow.end(), r.slow.begin(), r.slow.end());
        all.sends.insert(all.sends.end(), r.sends.begin(), r.sends.end());
        std::printf("soak: %d s done: polls %lld, over 5 ms %lld, worst %.2f ms, comments %d "
                    "acknowledged %d\n",
                    seconds - left + std::min(left, 60), (long long)all.waits.count,
                    (long long)all.waits.over5ms, all.waits.worstMs, all.comments,
                    all.acknowledged);
        std::fflush(stdout);
    }
    const TStalls st = Stalls(all.slow, all.sends);
    std::printf("soak: polls %lld, over 5 ms %lld, worst %.2f ms, p99 %.2f ms, p99.9 %.2f ms, "
                "comments %d, acknowledged %d (reference: worst under 5 ms)\n",
                (long long)all.waits.count, (long long)all.waits.over5ms, all.waits.worstMs,
                all.waits.Percentile(0.99), all.waits.Percentile(0.999), all.comments,
                all.acknowledged);
    std::printf("soak: stalls %d (longest %.2f ms), %d holding 8 or more pollers over 5 ms, of "
                "them %d within 30 ms of a comment (chance: %.1f)\n",
                st.stalls, st.worstHeldMs, st.big, st.bigNearComment,
                periodMs > 0 ? st.big * 60.0 / periodMs : 0.0);
}

bool PrepareDatabase(const QString& path, QString* error) {
    TSDBConnection c;
    TSDBError err;
    if (!c.Open(path, QStringLiteral("SYSDBA"), QString(), QStringLiteral("UTF8"), err) ||
        !c.Start(err)) {
        *error = err.text;
        return false;
    }
    const int ins = c.Prepare(QStringLiteral("insert into zq_users (id, nazwisko, imie, profil, "
                                             "status, u2) values (?, 'Nowak', 'Jan', 2, 0, 1)"),
                              err);
    const bool ok = ins >= 0 && c.Exec(ins, {TSDBValue::Int(kUser)}, nullptr, err) && c.Commit(err);
    if (!ok)
        *error = err.text;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    int soak = 0, soakPeriod = 500;
    std::vector<char*> args;
    for (int k = 0; k < argc; ++k) {
        if (std::strncmp(argv[k], "--soak_seconds=", 15) == 0)
            soak = std::atoi(argv[k] + 15);
        else if (std::strncmp(argv[k], "--soak_period_ms=", 17) == 0)
            soakPeriod = std::atoi(argv[k] + 17);
        else
            args.push_back(argv[k]);
    }
    int n = int(args.size());
    QCoreApplication app(n, args.data());
    benchmark::Initialize(&n, args.data());
    QTemporaryDir dir;
    QString path, error;
    TSDBWriterSettings settings;
    if (!MakeBenchDatabase(dir, QStringLiteral("Vintu_OEE_MES_Stacja"), &path, &settings, &error) ||
        !PrepareDatabase(path, &error) || !SDB.StartWriter(settings, &error)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return 1;
    }
    cfg_sv[kMachine].use = true;
    TTCPServer server;
    if (!server.ServerStart(0)) {
        std::fprintf(stderr, "the ports cannot be opened\n");
        return 1;
    }
    g_dataPort = server.port_data;
    g_commandPort = server.port_command;
    // The users as the running station holds them: read on the writer's connection.
    server.ReloadUsers();
    QDeadlineTimer guard(30000);
    while ((server.UsersLoads() == 0 || !MES_DB_TUTable.HasUser(kUser)) && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!MES_DB_TUTable.HasUser(kUser)) {
        std::fprintf(stderr, "the users cannot be read\n");
        return 1;
    }
    std::thread bench([&] {
        if (soak > 0)
            Soak(soak, soakPeriod);
        else
            benchmark::RunSpecifiedBenchmarks();
        QMetaObject::invokeMethod(
            &app, [&app] { app.quit(); }, Qt::QueuedConnection);
    });
    app.exec();
    bench.join();
    server.ServerStop();
    SDB.Stop(10000);
    return 0;
}
