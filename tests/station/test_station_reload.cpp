// The station's configuration reloaded on its main thread while HTTP workers answer the
// machine page, the event list, the group configuration, the reasons view and the hourly board
// over loopback, and while the engine's second step reads the shift calendar: every answer is
// whole and names one configuration, the one before a reload or the one after it, the board
// never sees a shift end within a shift, and no thread breaks the configuration lock's rules.

#include "station_fixture.h"

#include "platform/clock.h"
#include "thpb_engine.h"
#include "uHBXL_FIB.h"
#include "uMES_DB_CFG.h"
#include "uMES_Shift.h"
#include "uS_Engine.h"
#include "uS_TOOL.h"
#include "uServerHTTP.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSv = 1;
constexpr int kGroup = 1;
constexpr int kGroupMachines = 20; // machines 1..20, all of the group
constexpr int kReloads = 12;       // reloads while the workers ask
constexpr int kWorkers = 3;        // HTTP clients at once
constexpr int kMaxRounds = 4000;   // the most rounds a worker asks, whatever the reloads do
constexpr int kMinRounds = 3;      // the fewest, also when the reloads are over first
constexpr int32_t kEvents[] = {9101, 9102};

// What one configuration is made of. The machine's model has another number in each, and each
// also has the model the other one gives the machine, with a percentage of its own: a board
// answer reading one configuration's model number in the other's table shows neither
// percentage. The reasons views differ in their reasons, and the shift schemes both put the
// test's clock (08:05) in the first shift.
struct TPlant {
    const char* tag;
    int model, spare;      // the machine's model and the other one
    int percent, spareHpb; // their hourly-board percentages
    int reasons;           // reasons of the machine's model
    int scheme;
};

constexpr TPlant kAlfa{"Alfa", 1, 2, 81, 64, 2, 0};
constexpr TPlant kBeta{"Beta", 2, 1, 92, 73, 3, 1};

// The names one configuration gives its machines, assistant, group, models and reasons: the
// ones each answer shows all of, and every one that must not come from the other configuration.
struct TNames {
    const char* tag;
    std::vector<std::string> page;   // all on the machine page
    std::vector<std::string> events; // all in the event list's texts
    std::set<std::string> reasons;   // the reasons view's, all and no other
    std::vector<std::string> all;
};

TNames Names(const TPlant& p) {
    const std::string t(p.tag);
    TNames n{p.tag,
             {t + "Maszyna", t + "Asystent"},
             {t + "Powod1", t + "Powod2"},
             {},
             {t + "Maszyna", t + "Asystent", t + "Powod", t + "Model", t + "Zapas", t + "Grupa"}};
    for (int r = 1; r <= p.reasons; ++r)
        n.reasons.insert(t + "Powod" + std::to_string(r));
    return n;
}

// A plant of a group of machines on one model that takes its status from its extended reasons
// (catalogue ids above the web names' table, so the web texts are the configured names) and an
// assistant of machine 1, all named with the tag.
QByteArray Plant(const TPlant& p) {
    const std::string t(p.tag);
    std::string s = "[gbl]\r\nshift=" + std::to_string(p.scheme) + "\r\n\r\n[dsr]\r\n";
    static const int kBase[] = {4, 5, 2};
    for (int r = 1; r <= 3; ++r)
        s += "id" + std::to_string(r) + "=" + std::to_string(300 + r) + "\r\nsb" +
             std::to_string(r) + "=" + std::to_string(kBase[r - 1]) + "\r\nn" + std::to_string(r) +
             "=" + t + "Powod" + std::to_string(r) + "\r\n";
    s += "\r\n[M" + std::to_string(p.model) + "]\r\nname=" + t +
         "Model\r\nmode=0\r\nstmode=2\r\nhpb=" + std::to_string(p.percent) + "\r\n";
    for (int r = 1; r <= p.reasons; ++r)
        s += "sri" + std::to_string(r - 1) + "=" + std::to_string(300 + r) + "\r\n";
    s += "\r\n[M" + std::to_string(p.spare) + "]\r\nname=" + t +
         "Zapas\r\nmode=0\r\nhpb=" + std::to_string(p.spareHpb) + "\r\n";
    std::string members;
    for (int n = 1; n <= kGroupMachines; ++n) {
        s += "\r\n[V" + std::to_string(n) + "]\r\nuse=1\r\nmodel=" + std::to_string(p.model) +
             "\r\nname=" + t + "Maszyna" + (n == kSv ? "" : std::to_string(n)) +
             "\r\ningk=1\r\ning=" + std::to_string(n) + "\r\n";
        members += (n > 1 ? "," : "") + std::to_string(n);
    }
    s += "\r\n[AS1]\r\nuse=1\r\nname=" + t +
         "Asystent\r\nasv=1\r\nmode=0\r\ningk=1\r\ning=" + std::to_string(kGroupMachines + 1) +
         "\r\n";
    s += "\r\n[G" + std::to_string(kGroup) + "]\r\nuse=1\r\nname=" + t +
         "Grupa\r\nlistax=" + members + "\r\n";
    return QByteArray::fromStdString(s);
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

// Which configuration the text names whole by the names given ("" when none, or both in part).
std::string OneConfiguration(const std::string& text, const TNames& a, const TNames& b,
                             std::vector<std::string> TNames::*whole) {
    if (HasAll(text, a.*whole) && !HasAny(text, b.all))
        return a.tag;
    if (HasAll(text, b.*whole) && !HasAny(text, a.all))
        return b.tag;
    return {};
}

// The group configuration's answer: every machine of the group, each named by one configuration
// with its model's reasons, and nothing of the other one.
std::string GroupConfiguration(const std::string& body, const TNames& a, const TNames& b) {
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_array() || json.size() != size_t(kGroupMachines))
        return {};
    for (const TNames* n : {&a, &b}) {
        const TNames& other = n == &a ? b : a;
        if (HasAny(body, other.all))
            continue;
        const bool whole = std::all_of(json.begin(), json.end(), [&](const nlohmann::json& m) {
            return m.value("r10", std::string()).rfind(std::string(n->tag) + "Maszyna", 0) == 0 &&
                   m.value("r23", std::string()).find(std::string(n->tag) + "Powod1") !=
                       std::string::npos;
        });
        if (whole)
            return n->tag;
    }
    return {};
}

// The reasons view's answer: exactly the reasons of one configuration's model.
std::string ReasonsView(const std::string& body, const TNames& a, const TNames& b) {
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object())
        return {};
    std::set<std::string> shown;
    const std::string list = json.value("r10", std::string());
    for (size_t from = 0; from <= list.size();) {
        const size_t to = std::min(list.find('^', from), list.size());
        shown.insert(list.substr(from, to - from));
        from = to + 1;
    }
    if (shown == a.reasons)
        return a.tag;
    if (shown == b.reasons)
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
    void Store(const TPlant& p) {
        QString error;
        ASSERT_TRUE(StoreStationConfig(Plant(p), &error)) << error.toStdString();
    }
    // The main thread's own road: the reload flag the HTTP route raises, read by its timer.
    void Reload(TStacjaCore& core, const TPlant& p) {
        Store(p);
        stacja.flag_http_reload = true;
        core.OnTimer200();
        EXPECT_FALSE(stacja.flag_http_reload.load());
        EXPECT_EQ(cfg_sv[kSv].nazwa, QString::fromLatin1(p.tag) + QStringLiteral("Maszyna"));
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
    Store(kAlfa);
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

    const TNames alfa = Names(kAlfa), beta = Names(kBeta);
    const uint64_t breaches = MES_CFG_LockFaults();
    const int port = ServerHTTP.BoundPort();
    std::atomic<bool> reloading{true};
    std::vector<TWorkerLog> logs(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            TWorkerLog& log = logs[size_t(w)];
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(60, 0);
            // Which configuration an answer named, or why it named none.
            auto judge = [&](const char* what, const httplib::Result& a, bool whole,
                             const std::string& which) {
                if (!a || a->status != 200 || !whole)
                    log.failures.push_back(std::string(what) +
                                           " not whole: " + (a ? a->body : "no answer"));
                else if (which.empty())
                    log.failures.push_back(std::string(what) +
                                           " of two configurations: " + a->body);
                else
                    (which == alfa.tag ? log.alfa : log.beta) += 1;
            };
            for (; log.rounds < kMaxRounds &&
                   (log.rounds < kMinRounds || reloading.load(std::memory_order_relaxed));
                 ++log.rounds) {
                const auto page = client.Get("/a/st_sv" + Q("{\"q0\":1}"));
                const bool pageWhole = page &&
                                       page->body.find("Asystent nr 1 ") != std::string::npos &&
                                       page->body.find("We filtrowane [") != std::string::npos;
                judge("page", page, pageWhole,
                      pageWhole ? OneConfiguration(page->body, alfa, beta, &TNames::page) : "");

                const auto list =
                    client.Get("/a/mes_get_ev_list" + Q("{\"q0\":1,\"q2\":true,\"q4\":1}"));
                const auto json = list && list->status == 200
                                      ? nlohmann::json::parse(list->body, nullptr, false)
                                      : nlohmann::json();
                std::vector<int> ids;
                if (json.is_array())
                    for (const auto& e : json)
                        ids.push_back(e.value("r0", 0));
                const bool listWhole = std::find(ids.begin(), ids.end(), kEvents[0]) != ids.end() &&
                                       std::find(ids.begin(), ids.end(), kEvents[1]) != ids.end();
                judge("list", list, listWhole,
                      listWhole ? OneConfiguration(list->body, alfa, beta, &TNames::events) : "");

                const auto group = client.Get("/a/mes_get_cfg_group" +
                                              Q("{\"q0\":" + std::to_string(kGroup) + "}"));
                judge("group", group, true,
                      group ? GroupConfiguration(group->body, alfa, beta) : "");

                const auto view =
                    client.Get("/a/mes_get_view_sr" + Q("{\"q0\":1,\"q1\":1,\"q2\":0}"));
                judge("reasons view", view, true, view ? ReasonsView(view->body, alfa, beta) : "");

                const auto hpb = client.Get("/a/mes_get_hpb" + Q("{\"q0\":1}"));
                const auto board = hpb && hpb->status == 200
                                       ? nlohmann::json::parse(hpb->body, nullptr, false)
                                       : nlohmann::json();
                const int percent = board.is_object() ? board.value("r6", -1) : -1;
                judge("board", hpb, board.is_object(),
                      percent == kAlfa.percent   ? alfa.tag
                      : percent == kBeta.percent ? beta.tag
                                                 : "");
            }
        });
    for (int r = 0; r < kReloads; ++r)
        Reload(core, r % 2 == 0 ? kBeta : kAlfa);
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
    EXPECT_GT(alfaSeen, 0);
    EXPECT_GT(betaSeen, 0);
    // Every thread kept the lock's rules, whether or not a reload met the breach.
    EXPECT_EQ(MES_CFG_LockFaults(), breaches);
    RecordProperty("answers_alfa", alfaSeen);
    RecordProperty("answers_beta", betaSeen);
}

// The hourly board as the engine thread reads the station's plant, with every shift it was
// told and every read that found the shift calendar of another scheme than the configuration
// in force names.
class TWatchedPlant final : public IHPBPlant {
public:
    explicit TWatchedPlant(const IHPBPlant& p) : p_(p) {}
    bool Use(int n) const override { return p_.Use(n); }
    int32_t Status(int n) const override { return p_.Status(n); }
    bool InCycle(int n) const override { return p_.InCycle(n); }
    float Kx(int n) const override { return p_.Kx(n); }
    float CycleTime(int n) const override { return p_.CycleTime(n); }
    float Performance(int n) const override { return p_.Performance(n); }
    int32_t OperatorId(int n) const override { return p_.OperatorId(n); }
    int32_t TaskId(int n) const override { return p_.TaskId(n); }
    int32_t AndonState(int n) const override { return p_.AndonState(n); }
    int32_t ProcentHpb(int n) const override { return p_.ProcentHpb(n); }
    bool Shift7() const override { return p_.Shift7(); }
    int32_t ShiftStartHour(int32_t nr) const override { return p_.ShiftStartHour(nr); }
    int32_t ShiftAt(TDateTime dt) const override {
        const int32_t shift = p_.ShiftAt(dt);
        reads.fetch_add(1);
        if (shift != 1)
            outOfShift.fetch_add(1);
        if (mes_shift.def_nr != masterCFG.schemat_zmian)
            otherScheme.fetch_add(1);
        return shift;
    }
    mutable std::atomic<int> reads{0}, outOfShift{0}, otherScheme{0};

private:
    const IHPBPlant& p_;
};

TEST_F(StationReload, TheEngineSecondStepKeepsItsShiftWhileTheMainThreadReloads) {
    Store(kAlfa);
    TWatchedPlant plant(HPBengine.StationPlant());
    HPBengine.Clear();
    HPBengine.SetPlant(&plant);
    struct Restore {
        ~Restore() {
            HPBengine.SetPlant(&HPBengine.StationPlant());
            HPBengine.Clear();
        }
    } restore;
    TStacjaCore core;
    StartRunning(core);
    core.OnTimer990(); // the board starts in the first shift
    ASSERT_EQ(HPBengine.State().cshift, 1);
    const uint64_t breaches = MES_CFG_LockFaults();

    // Time runs a second a millisecond, so the engine's every pass ends a second and runs the
    // board's step; the half hour the test takes stays in the first shift of both schemes.
    std::atomic<bool> reloading{true};
    std::thread time([&] {
        while (reloading.load()) {
            clock.AdvanceMs(1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int r = 0; r < 2 * kReloads; ++r)
        Reload(core, r % 2 == 0 ? kBeta : kAlfa);
    reloading = false;
    time.join();
    SEngine.EndGwp();

    EXPECT_GT(plant.reads.load(), 2 * kReloads) << "the board's step ran between the reloads";
    EXPECT_EQ(plant.outOfShift.load(), 0) << "a reload ended the shift for the board";
    EXPECT_EQ(plant.otherScheme.load(), 0) << "the board read the calendar half reloaded";
    const THPB_engine::TState st = HPBengine.State();
    EXPECT_EQ(st.cshift, 1);
    EXPECT_TRUE(st.hour_name_last.isEmpty()) << "the board rolled its hours";
    EXPECT_EQ(MES_CFG_LockFaults(), breaches);
    RecordProperty("board_reads", plant.reads.load());
}

// A station that nobody stopped stops with its object: its engine threads do not run on into
// what comes after it (the next test's clock, links and machine records).
TEST_F(StationReload, AStationLeftRunningStopsItsEngineWithItsObject) {
    Store(kAlfa);
    {
        TStacjaCore core;
        StartRunning(core);
        EXPECT_TRUE(SEngine.Running());
    }
    EXPECT_FALSE(SEngine.Running());
    EXPECT_EQ(ServerHTTP.BoundPort(), 0);
}

} // namespace
