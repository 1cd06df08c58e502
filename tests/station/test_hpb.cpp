// The hourly production board in simulated time: hour slots and names of both shift schemes,
// the 6-minute steps around the hour, the lock window, the markers, the shift change and the
// answers of its two routes. The live fields it reads are fed by a scripted plant.

#include "platform/clock.h"
#include "thpb_engine.h"

#include <QtCore/QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

// The board reads its machine data through this interface, and a test changes the fields between
// two one-second calls. Machines 1 and 2 are both in use and share these values, so they differ
// just by the products and rejects a test adds to one of them.
class FakePlant : public IHPBPlant {
public:
    bool Use(int nrsv) const override { return nrsv == 1 || nrsv == 2; }
    int32_t Status(int) const override { return status; }
    bool InCycle(int) const override { return in_cycle; }
    float Kx(int) const override { return kx; }
    float CycleTime(int) const override { return occ; }
    float Performance(int) const override { return perf; }
    int32_t OperatorId(int) const override { return op; }
    int32_t TaskId(int) const override { return task; }
    int32_t AndonState(int) const override { return andon; }
    int32_t ProcentHpb(int) const override { return 85; }
    bool Shift7() const override { return shift7; }
    int32_t ShiftAt(TDateTime dt) const override {
        int h = 0, m = 0, s = 0, ms = 0;
        plat::DecodeTime(dt, h, m, s, ms);
        const int first = shift7 ? 7 : 6;
        // The C++ remainder keeps the sign of the dividend, so 24 is added before the second
        // remainder. With shifts from 7, hour 2 gives -5, then 19, and 19 / 8 + 1 = 3, the night
        // shift.
        const int i = ((h - first) % 24 + 24) % 24;
        return i / 8 + 1;
    }
    int32_t ShiftStartHour(int32_t nr) const override {
        // Shift 3 starts at 7 + 16 = 23, or at 22 in the other scheme. A number outside 1 to 3
        // gives 0.
        return nr >= 1 && nr <= 3 ? (shift7 ? 7 : 6) + 8 * (nr - 1) : 0;
    }

    bool shift7 = true;
    int32_t status = 6;
    bool in_cycle = true;
    float kx = 1, occ = 10, perf = 360;
    int32_t op = 0, task = 0, andon = 0;
};

TDateTime At(int h, int m, int s) {
    return plat::EncodeDateTime(2026, 12, 16, h, m, s, 0);
}

class Board : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetClock(&clock);
        board = std::make_unique<THPB_engine>();
        board->SetPlant(&plant);
    }
    // The clock is a member of the fixture, so the platform has to let go of it before the fixture
    // is destroyed.
    void TearDown() override { plat::SetClock(nullptr); }
    // Starts at t and runs the one-second calls up to and including t + seconds.
    void startAt(TDateTime t) {
        // No one-second call is made for t itself, so the first second counted is t + 1.
        now = t;
        clock.Set(now);
        board->start();
    }
    void run(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            now = plat::IncSecond(now, 1);
            clock.Set(now);
            board->start();
            board->clock1s();
        }
    }
    // The target lies on the fixed test date, so it has to be later on the same day than now.
    void runUntil(int h, int m, int s) { run(int(plat::SecondsBetween(now, At(h, m, s)))); }
    nlohmann::json data(int nr = 1) const {
        const THPBAnswer a = board->http_get_data("{\"q0\":" + std::to_string(nr) + "}");
        // A fatal assertion cannot be used in a function that returns a value, so a wrong status
        // is reported here and the body is parsed all the same.
        EXPECT_EQ(a.status, 200);
        return nlohmann::json::parse(a.body);
    }
    static std::vector<std::string> items(const nlohmann::json& j, const char* key) {
        std::vector<std::string> out;
        // A list that ends with the separator yields an empty last item. The hour names thus have
        // nine places: eight slots of the shift and a ninth for the last hour of the shift before.
        for (const QString& s :
             QString::fromStdString(j[key].get<std::string>()).split(QLatin1Char('^')))
            out.push_back(s.toStdString());
        return out;
    }

    plat::TSimClock clock;
    FakePlant plant;
    // Declared after the plant, so it is destroyed first, while the plant it points to still
    // exists.
    std::unique_ptr<THPB_engine> board;
    TDateTime now = 0;
};

} // namespace

TEST_F(Board, HourSlotsAndNamesOfBothShiftSchemes) {
    struct Case {
        const char* name;
        bool shift7;
        int h, m;
        int idh;
        int idx;
        const char* names;
    };
    // idh is the distance from the start of the shift in hours, idx the 6-minute step within the
    // hour. At 02:10 with shifts from 7 the night began at 23, so the slot is 3 and 10 / 6 gives
    // step 1. At 14:59, slot 7 and step 9 combine to 79.
    const Case cases[] = {
        {"schema 1 07:30", true, 7, 30, 0, 5, "7-8^8-9^9-10^10-11^11-12^12-13^13-14^14-15^"},
        {"schema 1 14:59", true, 14, 59, 7, 9, "7-8^8-9^9-10^10-11^11-12^12-13^13-14^14-15^"},
        {"schema 1 15:00", true, 15, 0, 0, 0, "15-16^16-17^17-18^18-19^19-20^20-21^21-22^22-23^"},
        {"schema 1 night 02:10", true, 2, 10, 3, 1, "23-0^0-1^1-2^2-3^3-4^4-5^5-6^6-7^"},
        {"schema 0 06:00", false, 6, 0, 0, 0, "6-7^7-8^8-9^9-10^10-11^11-12^12-13^13-14^"},
        {"schema 0 13:59", false, 13, 59, 7, 9, "6-7^7-8^8-9^9-10^10-11^11-12^12-13^13-14^"},
        {"schema 0 night 23:00", false, 23, 0, 1, 0, "22-23^23-0^0-1^1-2^2-3^3-4^4-5^5-6^"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board = std::make_unique<THPB_engine>();
        board->SetPlant(&plant);
        plant.shift7 = c.shift7;
        startAt(At(c.h, c.m, 0));
        const THPB_engine::TState s = board->State();
        EXPECT_EQ(s.idh, c.idh);
        EXPECT_EQ(s.idx, c.idx);
        EXPECT_EQ(s.first_chi, c.idh * 10 + c.idx);
        EXPECT_EQ(data()["r24"].get<std::string>(), c.names);
    }
    plant.shift7 = true;
    // The last case left the board in the other scheme, so start() is called after the switch and
    // before is_idh() is asked.
    board->start();
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(board->is_idh(h), ((h - 7) % 8 + 8) % 8) << h;
}

TEST_F(Board, ProductJustBeforeAndAfterTheHour) {
    startAt(At(10, 50, 0)); // schema 1: hour 10 is slot 3
    // A step closes 20 seconds before its last minute is over. The 2 and the 3 therefore fall into
    // slot 3 step 9, while the 4, added at 10:59:41, belongs to slot 4 although the clock still
    // reads hour 10.
    runUntil(10, 59, 38);
    board->AddProduct(1, 2);
    run(1); // 10:59:39: still the hour's last step
    board->AddProduct(1, 3);
    run(2); // 10:59:41: the step closed at 59:40
    board->AddProduct(1, 4);
    runUntil(11, 5, 39);
    EXPECT_EQ(items(data(), "r48")[40], "0") << "the next hour's first step is still open";
    run(1); // 11:05:40
    const nlohmann::json j = data();
    const std::vector<std::string> step = items(j, "r48");
    // Eight slots of ten steps lie in one row, at slot * 10 + step: 39 is the last step of slot 3
    // and 40 the first of slot 4.
    ASSERT_EQ(step.size(), 80U);
    EXPECT_EQ(step[39], "5"); // slot 3 step 9
    EXPECT_EQ(step[40], "4"); // slot 4 step 0
    // The total is 2 + 3 + 4 = 9, while the two fields after it hold the 5 of slot 3 alone.
    EXPECT_EQ(j["r41"], 9);
    EXPECT_EQ(j["r44"], 5);
    EXPECT_EQ(j["r50"], 5);
    EXPECT_EQ(items(j, "r30")[3], "5");
    EXPECT_EQ(items(j, "r30")[4], "0"); // the hour's sum follows at the next second
    run(1);
    EXPECT_EQ(items(data(), "r30")[4], "4");
    EXPECT_EQ(items(j, "r49")[40], "36"); // 360 an hour: 36 a step
    // One step of slot 4 has closed so far, so the hour stands at 36 and not at 360.
    EXPECT_EQ(items(j, "r31")[4], "36");
    EXPECT_EQ(j["r1"], 4);
    EXPECT_EQ(j["r2"], 1);
    // At 11:05:40 the first step has just closed, so the open one is step 1 of slot 4, written as
    // 4 * 10 + 1 = 41.
    EXPECT_EQ(j["r4"], 41);
    EXPECT_EQ(j["r6"], 85);
    EXPECT_EQ(items(j, "r20")[4], "100"); // worked in its cycle all the time
    EXPECT_EQ(items(j, "r32")[4], "k:1  occ:10.00");
    EXPECT_EQ(data(2)["r41"], 0); // machine 2 produced nothing
    EXPECT_EQ(data(2)["r44"], 0);
}

TEST_F(Board, LockWindowAroundMinute59) {
    startAt(At(9, 58, 0));
    struct Case {
        int h, m, s;
        int flag;
    };
    // The flag rises 8 seconds before the step closes at 59:40 and falls 22 seconds after the
    // hour, which makes 50 locked seconds. Both edges are checked on the second before and the
    // second itself.
    const Case cases[] = {{9, 59, 31, 0}, {9, 59, 32, 1}, {9, 59, 40, 1},
                          {9, 59, 59, 1}, {10, 0, 21, 1}, {10, 0, 22, 0}};
    for (const Case& c : cases) {
        runUntil(c.h, c.m, c.s);
        EXPECT_EQ(board->State().loock_flag, c.flag) << c.m << ":" << c.s;
        EXPECT_EQ(board->http_get_lock().body, "{\"r0\":" + std::to_string(c.flag) + "}");
    }
}

TEST_F(Board, MarkersAndShares) {
    startAt(At(8, 0, 0)); // slot 1
    plant.op = 7;
    plant.status = 5;
    run(60);
    // kx and andon change while step 0 of the slot is still open. The task and the status change
    // after it has closed, so step 1 must not be marked as a change of the cycle settings.
    plant.kx = 2;
    plant.andon = 1;
    runUntil(8, 5, 40); // the step closes
    plant.task = 12;
    plant.status = 0;
    runUntil(8, 11, 40);
    const nlohmann::json j = data();
    EXPECT_EQ(items(j, "r36")[1], "1");
    EXPECT_EQ(items(j, "r35")[1], "1");
    EXPECT_EQ(items(j, "r37")[1], "1");
    EXPECT_EQ(items(j, "r36")[0], "0");
    const std::vector<std::string> change = items(j, "r46");
    EXPECT_EQ(change[10], "1"); // the cycle settings changed in slot 1 step 0
    EXPECT_EQ(change[11], "0");
    // 700 seconds counted: 340 of failure, 360 of planned stop
    EXPECT_EQ(items(j, "r21")[1], "49");
    // The shares are rounded to whole percent: 340 / 700 is 48.6 and 360 / 700 is 51.4.
    EXPECT_EQ(items(j, "r23")[1], "51");
    EXPECT_EQ(items(j, "r20")[1], "0");
    EXPECT_EQ(items(j, "r34")[1], "1");
    EXPECT_EQ(items(j, "r34")[2], "0");
    board->AddBraki(1, 2.5F);
    // Each amount is rounded before it is added, so the sum is 2 + 1. Adding the fractions first
    // would give 3.5 and round to 4.
    board->AddBraki(1, 1.0F);
    EXPECT_EQ(items(data(), "r33")[1], "3"); // round(2.5) = 2 (halves to even), then 3
}

TEST_F(Board, ShiftChangeKeepsTheLastHour) {
    startAt(At(14, 50, 0));
    board->AddProduct(1, 6);
    runUntil(14, 59, 40);
    runUntil(15, 0, 5);
    const nlohmann::json j = data();
    EXPECT_EQ(j["r3"], 0);
    // Five seconds into the new shift none of its eight slots is shown yet. The ninth place
    // carries the old shift's last hour with its name and its 6 pieces, while the shift total is
    // back at 0.
    const std::vector<std::string> shown = items(j, "r34");
    for (int h = 0; h < 8; ++h)
        EXPECT_EQ(shown[size_t(h)], "0") << h;
    EXPECT_EQ(shown[8], "1");
    EXPECT_EQ(items(j, "r30")[8], "6");
    EXPECT_EQ(items(j, "r24")[8], "14-15");
    EXPECT_EQ(items(j, "r24")[0], "15-16");
    EXPECT_EQ(j["r41"], 0);
    // The new shift's first slot is shown by 20 seconds past the hour, having been hidden at 5.
    runUntil(15, 0, 20);
    EXPECT_EQ(items(data(), "r34")[0], "1");
}

TEST_F(Board, RouteParametersAreChecked) {
    startAt(At(8, 0, 0));
    struct Case {
        const char* name;
        const char* params;
        int status;
    };
    // The number must be a JSON integer from 1 to 500. The huge one is the largest unsigned 64-bit
    // value, which would turn into -1 if read as signed, and 1.5 is refused instead of being cut
    // to 1. Machine 500 is not in use in the plant and is answered all the same.
    const Case cases[] = {
        {"empty", "", 400},
        {"not JSON", "q0=5", 400},
        {"not an object", "[1]", 400},
        {"missing q0", "{}", 400},
        {"machine 0", "{\"q0\":0}", 400},
        {"machine 501", "{\"q0\":501}", 400},
        {"negative", "{\"q0\":-3}", 400},
        {"huge", "{\"q0\":18446744073709551615}", 400},
        {"text", "{\"q0\":\"5\"}", 400},
        {"fraction", "{\"q0\":1.5}", 400},
        {"machine 500", "{\"q0\":500}", 200},
        {"machine 1", "{\"q0\":1,\"x\":2}", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const THPBAnswer a = board->http_get_data(c.params);
        EXPECT_EQ(a.status, c.status);
        // A refusal has no body, so parsing is left to the answers with status 200.
        if (c.status == 400)
            EXPECT_TRUE(a.body.empty());
        else
            EXPECT_EQ(nlohmann::json::parse(a.body)["r0"].is_number_integer(), true);
    }
}
