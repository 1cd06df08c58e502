// The station's configuration reloaded on its main thread while HTTP workers answer the
// machine page and the event list over loopback: every answer is whole and names one
// configuration, the one before a reload or the one after it.

#include "station_fixture.h"

#include "platform/clock.h"
#include "uHBXL_FIB.h"
#include "uS_Engine.h"
#include "uS_TOOL.h"
#include "uServerHTTP.h"

#include <algorithm>
#include <atomic>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSv = 1;
constexpr int kReloads = 12;     // reloads while the workers ask
constexpr int kWorkers = 3;      // HTTP clients at once
constexpr int kMaxRounds = 4000; // the most rounds a worker asks, whatever the reloads do
constexpr int kMinRounds = 3;    // the fewest, also when the reloads are over first
constexpr int32_t kEvents[] = {9101, 9102};

// The names one configuration gives the machine, its assistant and its two reasons: the ones
// each answer shows all of, and every one that must not come from the other configuration.
struct TNames {
    const char* tag;
    std::vector<std::string> page;   // all on the machine page
    std::vector<std::string> events; // all in the event list's texts
    std::vector<std::string> all;
};

TNames Names(const char* tag) {
    const std::string t(tag);
    return {tag,
            {t + "Maszyna", t + "Asystent"},
            {t + "Powod1", t + "Powod2"},
            {t + "Maszyna", t + "Asystent", t + "Powod1", t + "Powod2", t + "Model"}};
}

// A plant of one machine whose model takes its status from the extended reasons 0 and 1
// (catalogue ids above the web names' table, so the web texts are the configured names) and
// one assistant, all named with the tag.
QByteArray Plant(const char* tag) {
    const QByteArray t(tag);
    return "[dsr]\r\nid1=301\r\nsb1=4\r\nn1=" + t + "Powod1\r\nid2=302\r\nsb2=5\r\nn2=" + t +
           "Powod2\r\n\r\n[M1]\r\nname=" + t + "Model\r\nmode=0\r\nstmode=2\r\nsri0=301\r\n" +
           "sri1=302\r\n\r\n[V1]\r\nuse=1\r\nmodel=1\r\nname=" + t +
           "Maszyna\r\ningk=1\r\ning=1\r\n\r\n[AS1]\r\nuse=1\r\nname=" + t +
           "Asystent\r\nasv=1\r\nmode=0\r\ningk=1\r\ning=2\r\n";
}

std::string Q(const std::string& json) {
    return "?" + httplib::detail::encode_query_param(json);
}

bool HasAll(const std::string& text, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (text.find(n) == std::string::npos)
            return false;
    return true;
}

bool HasAny(const std::string& text, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (text.find(n) != std::string::npos)
            return true;
    return false;
}

// Which configuration the answer names whole ("" when none, or both in part).
std::string OneConfiguration(const std::string& text, const TNames& a, const TNames& b, bool page) {
    if (HasAll(text, page ? a.page : a.events) && !HasAny(text, b.all))
        return a.tag;
    if (HasAll(text, page ? b.page : b.events) && !HasAny(text, a.all))
        return b.tag;
    return {};
}

class StationReload : public StationFolder {
protected:
    void SetUp() override {
        TestCoreApp();
        StationFolder::SetUp();
        writeIni();
    }
    void TearDown() override {
        QString error;
        EXPECT_TRUE(StoreStationConfig(QByteArray(), &error)) << error.toStdString();
        StationFolder::TearDown();
    }
    void Store(const char* tag) {
        QString error;
        ASSERT_TRUE(StoreStationConfig(Plant(tag), &error)) << error.toStdString();
    }
};

// One worker's answers: a failure text for each answer that was not whole or mixed the two
// configurations, and how many of each it saw.
struct TWorkerLog {
    std::vector<std::string> failures;
    int rounds = 0;
    int alfa = 0, beta = 0;
};

TEST_F(StationReload, HttpAnswersNameOneConfigurationWhileTheMainThreadReloadsIt) {
    Store("Alfa");
    TStacjaCore core;
    StartRunning(core);
    ASSERT_EQ(cfg_sv[kSv].nazwa, QStringLiteral("AlfaMaszyna"));
    ASSERT_GT(ServerHTTP.BoundPort(), 0);
    {
        dbtest::Conn c(StationDb().baza + QStringLiteral("vintu_mes.fdb"));
        ASSERT_TRUE(c.Exec(QStringLiteral("delete from sv_ev where sv = ?"), {kSv}));
        for (int k = 0; k < 2; ++k)
            ASSERT_TRUE(
                c.Exec(QStringLiteral("insert into sv_ev (id, sv, mode, modeg, p, ctime, "
                                      "new_st, par1, par2) values (?, ?, 1, 1, 1, ?, ?, "
                                      "0, 0)"),
                       {kEvents[k], kSv, FIB_ToTimestamp(clock.Now() - 0.01 * (k + 1)), k}));
    }

    const TNames alfa = Names("Alfa"), beta = Names("Beta");
    const int port = ServerHTTP.BoundPort();
    std::atomic<bool> reloading{true};
    std::vector<TWorkerLog> logs(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            TWorkerLog& log = logs[size_t(w)];
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(60, 0);
            auto seen = [&](const std::string& which) {
                (which == alfa.tag ? log.alfa : log.beta) += 1;
            };
            for (; log.rounds < kMaxRounds &&
                   (log.rounds < kMinRounds || reloading.load(std::memory_order_relaxed));
                 ++log.rounds) {
                const auto page = client.Get("/a/st_sv" + Q("{\"q0\":1}"));
                if (!page || page->status != 200 ||
                    page->body.find("Asystent nr 1 ") == std::string::npos ||
                    page->body.find("We filtrowane [") == std::string::npos) {
                    log.failures.push_back("page not whole: " + (page ? page->body : "no answer"));
                } else if (const std::string c = OneConfiguration(page->body, alfa, beta, true);
                           c.empty()) {
                    log.failures.push_back("page of two configurations: " + page->body);
                } else {
                    seen(c);
                }
                const auto list =
                    client.Get("/a/mes_get_ev_list" + Q("{\"q0\":1,\"q2\":true,\"q4\":1}"));
                const auto json = list && list->status == 200
                                      ? nlohmann::json::parse(list->body, nullptr, false)
                                      : nlohmann::json();
                std::vector<int> ids;
                if (json.is_array())
                    for (const auto& e : json)
                        ids.push_back(e.value("r0", 0));
                if (std::find(ids.begin(), ids.end(), kEvents[0]) == ids.end() ||
                    std::find(ids.begin(), ids.end(), kEvents[1]) == ids.end()) {
                    log.failures.push_back("list not whole: " + (list ? list->body : "no answer"));
                } else if (const std::string c = OneConfiguration(list->body, alfa, beta, false);
                           c.empty()) {
                    log.failures.push_back("list of two configurations: " + list->body);
                } else {
                    seen(c);
                }
            }
        });
    // The main thread's own road: the reload flag the HTTP route raises, read by its timer.
    for (int r = 0; r < kReloads; ++r) {
        Store(r % 2 == 0 ? "Beta" : "Alfa");
        stacja.flag_http_reload = true;
        core.OnTimer200();
        EXPECT_FALSE(stacja.flag_http_reload.load());
        EXPECT_EQ(cfg_sv[kSv].nazwa,
                  QString::fromLatin1(r % 2 == 0 ? "BetaMaszyna" : "AlfaMaszyna"));
    }
    reloading = false;
    for (std::thread& t : workers)
        t.join();

    int alfaSeen = 0, betaSeen = 0;
    for (const TWorkerLog& log : logs) {
        EXPECT_GE(log.rounds, kMinRounds);
        for (const std::string& f : log.failures)
            ADD_FAILURE() << f.substr(0, 2000);
        alfaSeen += log.alfa;
        betaSeen += log.beta;
    }
    EXPECT_GT(alfaSeen + betaSeen, 0);
    RecordProperty("answers_alfa", alfaSeen);
    RecordProperty("answers_beta", betaSeen);
}

// A station that nobody stopped stops with its object: its engine threads do not run on into
// what comes after it (the next test's clock, links and machine records).
TEST_F(StationReload, AStationLeftRunningStopsItsEngineWithItsObject) {
    Store("Alfa");
    {
        TStacjaCore core;
        StartRunning(core);
        EXPECT_TRUE(SEngine.Running());
    }
    EXPECT_FALSE(SEngine.Running());
    EXPECT_EQ(ServerHTTP.BoundPort(), 0);
}

} // namespace
