// The station's HTTP server over loopback: requests per second of the group-data route for
// 20 and 200 machines with 1 and 8 concurrent clients taking gzip (/0) or brotli (/1), beside
// the trivial "test_blow" route in the same run (the ratio shows what building and compressing
// the answer costs; aim: 20 machines at least 0.5 of the trivial route), and the time to build
// the 200-machine answer alone. Reference: at most 10 ms per 200-machine answer.
// BM_BareTrivialRoute answers the same request from a bare cpp-httplib server set up the same
// way (8 workers, TCP_NODELAY, keep-alive): the station's trivial route at 8 clients aims at
// 0.7 of it or more.
// The last argument says whether the benchmark's client decompresses the answers (1, as a
// browser does) or takes the compressed bytes (0): with one client every request waits for the
// one before it, so the client's own inflating of a 29 KB answer counts in the station's rate;
// without it the figure is the station's own cost of the answer.

#include "uMES_DB_CFG.h"
#include "uMES_SVARRAY.h"
#include "uServerHTTP.h"
#include "uServerHTTP_data.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <thread>
#include <vector>

namespace {

constexpr int kSmall = 1; // group of 20 machines
constexpr int kLarge = 2; // group of 200 machines

struct Plant {
    QTemporaryDir root;
    Plant() {
        SVA.Create();
        TMesCfgWriteLock w;
        for (int g : {kSmall, kLarge}) {
            const int n = g == kSmall ? 20 : 200;
            cfg_grupa[size_t(g)].use = true;
            for (int k = 1; k <= n; ++k)
                cfg_grupa[size_t(g)].lsv[size_t(k)].id = k;
        }
        for (int m = 1; m <= 200; ++m) {
            cfg_sv[size_t(m)].use = true;
            cfg_sv[size_t(m)].nazwa = QStringLiteral("Maszyna %1").arg(m);
            SVData[size_t(m)].NrStatus = uint8_t(m % 7);
            SVData[size_t(m)].ct[1].dt_d[0] = m * 13.5;
        }
        ServerHTTP.ServerStart(0, root.path());
    }
};

Plant& ThePlant() {
    static Plant* p = new Plant();
    return *p;
}

// The comparison: cpp-httplib alone, with the station's worker count and socket options.
struct Bare {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    Bare() {
        server.new_task_queue = [] { return new httplib::ThreadPool(8); };
        server.set_tcp_nodelay(true);
        server.set_keep_alive_max_count(1000);
        server.Get("/x/test_blow", [](const httplib::Request&, httplib::Response& r) {
            r.set_header("Content-Disposition", "inline");
            r.body = "blow ok";
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
    }
};

Bare& TheBare() {
    static Bare* b = new Bare();
    return *b;
}

std::string Path(const char* route, int group) {
    if (group == 0)
        return std::string("/x/") + route;
    return std::string("/x/") + route + "?" +
           httplib::detail::encode_query_param("{\"q0\":" + std::to_string(group) +
                                               ",\"q1\":false}");
}

// What the clients accept: browsers over plain HTTP take gzip, some clients brotli; the
// trivial route also uncompressed.
const char* const kEncodings[] = {"gzip, deflate", "br", "identity"};

// Requests of all clients together, each client on its own keep-alive connection; range(0)
// clients, range(1) the index of their encoding, range(2) 1 when the clients decompress.
void Requests(benchmark::State& state, const char* route, int group, int port) {
    const int clients = int(state.range(0));
    const std::string path = Path(route, group);
    std::vector<std::unique_ptr<httplib::Client>> cs;
    for (int i = 0; i < clients; ++i) {
        cs.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
        cs.back()->set_keep_alive(true);
        cs.back()->set_decompress(state.range(2) != 0);
        cs.back()->set_default_headers({{"Accept-Encoding", kEncodings[state.range(1)]}});
    }
    constexpr int kPerClient = 20;
    for (auto _ : state) {
        std::vector<std::thread> ts;
        std::atomic<int> bad{0};
        for (int i = 0; i < clients; ++i)
            ts.emplace_back([&, i] {
                for (int k = 0; k < kPerClient; ++k) {
                    auto r = cs[size_t(i)]->Get(path.c_str());
                    if (!r || r->status != 200)
                        ++bad;
                }
            });
        for (auto& t : ts)
            t.join();
        if (bad)
            state.SkipWithError("a request failed");
    }
    state.SetItemsProcessed(state.iterations() * clients * kPerClient);
}

void Requests(benchmark::State& state, const char* route, int group) {
    ThePlant();
    Requests(state, route, group, ServerHTTP.BoundPort());
}

void BM_TrivialRoute(benchmark::State& s) {
    Requests(s, "test_blow", 0);
}
void BM_BareTrivialRoute(benchmark::State& s) {
    Requests(s, "test_blow", 0, TheBare().port);
}
void BM_Group20(benchmark::State& s) {
    Requests(s, "mes_get_group", kSmall);
}
void BM_Group200(benchmark::State& s) {
    Requests(s, "mes_get_group", kLarge);
}
BENCHMARK(BM_TrivialRoute)->ArgsProduct({{1, 8}, {0, 1, 2}, {1, 0}})->UseRealTime(); // 2: identity
BENCHMARK(BM_BareTrivialRoute)->ArgsProduct({{1, 8}, {2}, {1}})->UseRealTime();
BENCHMARK(BM_Group20)->ArgsProduct({{1, 8}, {0, 1}, {1, 0}})->UseRealTime();
BENCHMARK(BM_Group200)->ArgsProduct({{1, 8}, {0, 1}, {1, 0}})->UseRealTime();

// The group's answer built in memory, without the network (reference: <= 10 ms for 200
// machines); range(0) the group's machines.
void BM_BuildGroupAnswer(benchmark::State& state) {
    ThePlant();
    const int group = state.range(0) == 20 ? kSmall : kLarge;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        BuildGroupData(group, false, out);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["answer_bytes"] = double(bytes);
}
BENCHMARK(BM_BuildGroupAnswer)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("reference: BM_BuildGroupAnswer/200 <= 10 ms; items_per_second of BM_Group20 at "
                "least 0.5 of BM_TrivialRoute at the same client count, encoding and client "
                "decompression; BM_TrivialRoute at 8 clients at least 0.7 of "
                "BM_BareTrivialRoute/8\n");
    ServerHTTP.ServerStop();
    return 0;
}
