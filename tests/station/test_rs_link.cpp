// The concentrator link: frame decoding, the change filter, time-outs and the reopen policy on
// a scripted line in simulated time, and one real serial link over a pseudo-terminal pair.

#include "concentrator.h"
#include "station_fixture.h"
#include "test_common.h"
#include "tmessatacjainfo.h"
#include "uRS_Matrix.h"
#include "uS_TOOL.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <vector>

namespace {

// Seeds used here are 1 to 7, so each byte is distinct and tells its place: Sample(1) has in[1] =
// 0x11 up to in[8] = 0x18, v112 = 0x81 and v120 = 0x41. A swapped or shifted byte in the decoder
// therefore shows up in the compared values.
Inputs Sample(uint8_t seed) {
    Inputs x;
    for (size_t n = 1; n <= 8; ++n)
        x.in[n] = static_cast<uint8_t>(seed * 16 + n);
    x.v112 = static_cast<uint8_t>(0x80 | seed);
    x.v120 = static_cast<uint8_t>(0x40 | seed);
    x.key = static_cast<uint8_t>(0x30 + seed);
    return x;
}

// Builds the value Inputs() should return: input byte n lands in bits 8(n-1) to 8n-1, two bytes
// per module. Packed(Sample(1), 1) is 0x1211. modules must not exceed 4, because a fifth would
// shift a 64-bit word by 64 or more.
uint64_t Packed(const Inputs& x, int modules = 4) {
    uint64_t w = 0;
    for (int n = 1; n <= 2 * modules; ++n)
        w |= uint64_t{x.in[size_t(n)]} << (8 * (n - 1));
    return w;
}

// Joins frames into one read, in order, so that a test can put several frames or stray bytes into
// a single call of the receive handler.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A scripted serial line on the caller's thread. Waits move the simulated clock.
class FakeLine : public IRSLine {
public:
    // base is taken from the clock at construction, so the times in events start at 0 however far
    // earlier tests or cases have moved the clock.
    explicit FakeLine(plat::TSimClock& c) : clock(c), base(c.MonotonicMs()) {}
    // Runs the work inline, so whatever the link hands over has finished when the call returns and
    // the tests need no waiting or locking.
    void RunOnLinkThread(const std::function<void()>& f) override { f(); }
    bool Open(const QString& device) override {
        events.push_back("open " + device.toStdString() + " @" + now());
        // Every attempt is logged before its outcome is set, so a refused open also appears in
        // events. A test can flip open_ok between attempts to make the device vanish or come back.
        is_open = open_ok;
        return open_ok;
    }
    void Close() override {
        // Closing a line that is not open leaves no event, so a "close" entry proves that an open
        // line was really given up.
        if (is_open)
            events.push_back("close @" + now());
        is_open = false;
    }
    bool IsOpen() const override { return is_open; }
    // Succeeds whether or not the line is open. A poll sent to a closed line is therefore not
    // hidden by the fake: it shows up in polls and events and fails the tests that expect silence.
    bool Write(uint8_t b) override {
        events.push_back("poll " + std::to_string(b) + " @" + now());
        ++polls;
        return true;
    }
    void StartTimer() override { timer_on = true; }
    void StopTimer() override { timer_on = false; }
    // The link's own waits cost simulated time, so they appear in the event stamps and push later
    // ticks back by the same amount.
    void Pause(int ms) override { clock.AdvanceMs(ms); }

    // Milliseconds since the line was made.
    std::string now() const { return std::to_string(clock.MonotonicMs() - base); }

    plat::TSimClock& clock;
    int64_t base = 0;
    bool open_ok = true;
    bool is_open = false;
    bool timer_on = false;
    int polls = 0;
    std::vector<std::string> events;
};

// A link on a scripted line in simulated time.
class RsLink : public StationFolder {
protected:
    // Tests with a table call TearDown and SetUp again for each case, so everything a case can
    // change is put back here, including the tick count that fixes where the whole seconds fall.
    void SetUp() override {
        StationFolder::SetUp();
        stacja.MERROR.ErrorReset();
        timed_out = false;
        elapsed_ = 0;
        auto l = std::make_unique<FakeLine>(clock);
        // The raw pointer is taken before ownership moves into rec. It stays valid as long as rec
        // does, and dangles between TearDown and the next SetUp.
        line = l.get();
        rec = std::make_unique<TMES_RS_Rec>(std::move(l));
    }
    void TearDown() override {
        rec.reset();
        stacja.MERROR.ErrorReset();
        StationFolder::TearDown();
    }
    void feed(const Bytes& b) { rec->ComPort1RxChar_handler(b.data(), int(b.size())); }
    // ms of simulated time: the line's 50 ms tick while it runs, the time-out check each
    // second.
    void run(int ms) {
        // One step is 50 ms. elapsed_ carries over between calls, so run(3950) followed by run(50)
        // reaches the same 80th step as run(4000). ms should be a multiple of 50, as a remainder
        // is rounded up to a full step.
        for (int t = 0; t < ms; t += 50) {
            clock.AdvanceMs(50);
            ++elapsed_;
            // The tick comes before the time-out check of the same step. At the fourth second the
            // link thus sends its first poll first, and the check that follows already counts a
            // quiet second.
            if (line->timer_on)
                rec->Timer1Timer();
            // Twenty steps of 50 ms make one second. timed_out keeps the answer of the latest
            // check, so between checks it can be up to a second old.
            if (elapsed_ % 20 == 0)
                timed_out = rec->testTimeOut();
        }
    }
    // Not owned: the object belongs to rec.
    FakeLine* line = nullptr;
    std::unique_ptr<TMES_RS_Rec> rec;
    bool timed_out = false;
    int elapsed_ = 0;
};

} // namespace

// --- frames ---

struct DecodeCase {
    const char* name;
    std::vector<Bytes> reads; // one element per read of the line
    int good;
    int bad;
    uint64_t inputs; // inputs 1..64 afterwards
    uint16_t virt;   // inputs 112..127 afterwards
};

TEST_F(RsLink, DecodesFramesAsTheyArrive) {
    const TRSFrameKeys k;
    const Inputs a = Sample(1), b = Sample(2), c = Sample(3);
    const Bytes fa = Frame(a), fb = Frame(b), fc = Frame(c);
    Bytes badSum = fa;
    // A frame is 16 bytes and index 15 is its checksum, so flipping one bit here leaves the start
    // bytes and the data intact and spoils nothing but the sum.
    badSum[15] ^= 0x01;
    // With one byte missing, the decoder takes the first byte of the next frame as the sixteenth
    // and finds a bad sum. The rest of that next frame has lost its first start byte and is passed
    // over, which is why the case needs a second good frame to recover.
    Bytes shortFrame = fb; // byte 7 lost on the line
    shortFrame.erase(shortFrame.begin() + 7);
    // The first 16 of these 17 bytes are taken as a frame with a bad sum. The left-over byte
    // starts nothing, so the very next frame is good again.
    Bytes longFrame = fb; // one byte too many
    longFrame.insert(longFrame.begin() + 9, 0x00);
    // Holds start bytes two and three without the first, and the first followed by a wrong second,
    // so partial matches must be dropped without counting an error.
    const Bytes garbage = {0x00, 0xFF, 0x12, k.start[1], k.start[2], 0x99, k.start[0], 0x01};
    // The second copy of the first start byte breaks the match and is not itself tried as a new
    // beginning. The whole frame behind it is lost, without being counted as good or bad.
    Bytes doubledStart = Cat({{k.start[0]}, fb});
    // Virtual inputs 112 to 119 are the low byte and 120 to 127 the high byte: for Sample(1), 0x81
    // and 0x41 give 0x4181.
    const uint16_t va = uint16_t(a.v112 | a.v120 << 8), vc = uint16_t(c.v112 | c.v120 << 8);
    const uint16_t vb = uint16_t(b.v112 | b.v120 << 8);

    const std::vector<DecodeCase> cases = {
        {"good frame", {fa}, 1, 0, Packed(a), va},
        {"bad checksum", {badSum}, 0, 1, 0, 0},
        {"bad checksum keeps the last good inputs", {fa, badSum}, 1, 1, Packed(a), va},
        {"short frame, then two good ones", {shortFrame, fa, fc}, 1, 1, Packed(c), vc},
        {"long frame, then a good one", {longFrame, fc}, 1, 1, Packed(c), vc},
        {"garbage only", {garbage}, 0, 0, 0, 0},
        {"garbage, then a good frame", {garbage, fc}, 1, 0, Packed(c), vc},
        {"a frame split over two reads",
         {Bytes(fa.begin(), fa.begin() + 7), Bytes(fa.begin() + 7, fa.end())},
         1,
         0,
         Packed(a),
         va},
        {"two frames in one read", {Cat({fa, fb})}, 2, 0, Packed(b), vb},
        {"doubled first start byte is no frame start", {doubledStart}, 0, 0, 0, 0},
        {"doubled first start byte, then a good frame", {doubledStart, fc}, 1, 0, Packed(c), vc},
        {"start pattern in noise makes one bad frame",
         {Bytes{k.start[0], k.start[1], k.start[2], 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0}},
         0,
         1,
         0,
         0},
    };
    for (const DecodeCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        // A fresh link per case, since counters, accepted inputs and a half-read frame would
        // otherwise carry over. The framework's own SetUp and TearDown still pair up with these
        // calls.
        TearDown();
        SetUp();
        // The arguments that vary in these tests are port number, time-out in seconds, number of
        // modules (fourth) and reopen policy (last). No time is run here, so no tick can add a
        // poll to the counts below.
        ASSERT_TRUE(rec->OpenPort(1, 10, 1, 4, 1));
        size_t total = 0;
        for (const Bytes& r : tc.reads) {
            feed(r);
            total += r.size();
        }
        EXPECT_EQ(rec->count_pakiet, tc.good);
        EXPECT_EQ(rec->count_error, tc.bad);
        // Bytes are counted as they arrive, including noise and the bytes of frames that were
        // lost.
        EXPECT_EQ(rec->count_bytes, int(total));
        // Every frame, good or bad, is answered by the next poll.
        EXPECT_EQ(rec->count_q, tc.good + tc.bad);
        EXPECT_EQ(line->polls, tc.good + tc.bad);
        EXPECT_EQ(rec->Inputs(), tc.inputs);
        EXPECT_EQ(rec->VirtualInputs(), tc.virt);
        EXPECT_FALSE(rec->port_error);
    }
}

TEST_F(RsLink, PollFollowsAFrameAfterFourMilliseconds) {
    ASSERT_TRUE(rec->OpenPort(1, 10, 1, 4, 1));
    // Drops the "open" entry, so that the poll must be the single event caused by the frame.
    line->events.clear();
    const int64_t t0 = clock.MonotonicMs();
    feed(Frame(Sample(1)));
    ASSERT_EQ(line->events.size(), 1u);
    EXPECT_EQ(line->events[0], "poll " + std::to_string(TRSFrameKeys().Poll()) + " @" +
                                   std::to_string(t0 - line->base + 4));
    EXPECT_EQ(rec->lw, 0);
}

TEST_F(RsLink, BitsFollowTheFrameLayout) {
    ASSERT_TRUE(rec->OpenPort(1, 10, 1, 4, 1));
    Inputs x;
    x.in[1] = 0x01; // input 1
    x.in[2] = 0x80; // input 16
    x.in[8] = 0x80; // input 64
    x.v112 = 0x01;  // input 112
    x.v120 = 0x80;  // input 127
    feed(Frame(x));
    // The first argument is the byte, 1 to 8 for inputs 1 to 64 and 9 and 10 for the virtual ones;
    // the second is the bit, 0 to 7. Input 16 is byte 2, bit 7, as (2 - 1) * 8 + 7 + 1 = 16.
    EXPECT_TRUE(rec->bity_rs(1, 0));
    EXPECT_FALSE(rec->bity_rs(1, 1));
    EXPECT_TRUE(rec->bity_rs(2, 7));
    EXPECT_TRUE(rec->bity_rs(8, 7));
    EXPECT_TRUE(rec->bity_rs(9, 0));
    EXPECT_TRUE(rec->bity_rs(10, 7));
    // Bytes 0 and 11 and bit 8 lie just outside the layout and must read as false rather than
    // reach neighbouring data.
    EXPECT_FALSE(rec->bity_rs(0, 0));
    EXPECT_FALSE(rec->bity_rs(11, 0));
    EXPECT_FALSE(rec->bity_rs(1, 8));
    EXPECT_EQ(rec->Inputs(), (uint64_t{1}) | (uint64_t{0x80} << 8) | (uint64_t{0x80} << 56));
}

// The frame has the same length for every module count. With one module, Sample(5) gives 0x5251
// and the other six input bytes are ignored, while the virtual inputs are taken in all four cases.
TEST_F(RsLink, ModuleCountSelectsTheInputBytes) {
    const Inputs x = Sample(5);
    for (int modules = 1; modules <= 4; ++modules) {
        SCOPED_TRACE(modules);
        TearDown();
        SetUp();
        ASSERT_TRUE(rec->OpenPort(1, 10, 1, modules, 1));
        feed(Frame(x));
        // Modules that are not configured keep their bytes as they were: 0.
        EXPECT_EQ(rec->Inputs(), Packed(x, modules));
        EXPECT_EQ(rec->VirtualInputs(), uint16_t(x.v112 | x.v120 << 8));
    }
}

TEST_F(RsLink, FrameConstantsAreSettings) {
    TRSFrameKeys other;
    other.start = {0x11, 0x22, 0x44};
    other.addend = {1, 2, 3, 4};
    auto l = std::make_unique<FakeLine>(clock);
    // Kept because the link takes ownership of the line; valid until r goes out of scope.
    FakeLine* ol = l.get();
    TMES_RS_Rec r(std::move(l), other);
    ASSERT_TRUE(r.OpenPort(1, 10, 1, 4, 1));
    const Inputs x = Sample(7);
    const Bytes mine = Frame(x, other), theirs = Frame(x);
    // A frame with the built-in keys never matches the other start bytes, so it is neither counted
    // as good nor answered.
    r.ComPort1RxChar_handler(theirs.data(), int(theirs.size()));
    EXPECT_EQ(r.count_pakiet, 0);
    r.ComPort1RxChar_handler(mine.data(), int(mine.size()));
    EXPECT_EQ(r.count_pakiet, 1);
    EXPECT_EQ(r.Inputs(), Packed(x));
    ASSERT_FALSE(ol->events.empty());
    // The poll byte is the first start byte, 0x11 = 17. The stamp equals now() because nothing
    // moves the clock after the poll is written.
    EXPECT_EQ(ol->events.back(), "poll 17 @" + ol->now());
}

// --- change filter ---

struct FilterCase {
    const char* name;
    int ptime;
    std::vector<uint8_t> frames;   // input byte 1 of each frame
    std::vector<uint8_t> accepted; // its accepted value after each frame
};

// An input byte takes a new value once p_time frames have differed from the accepted one. With
// p_time 3 and 01 00 01 00 02, frames 1, 3 and 5 differ from 00; the equal ones between do not
// reset the count, so the fifth frame is accepted with its own value, 02. After an acceptance the
// count starts anew.
TEST_F(RsLink, ChangeFilterCountsDifferingFrames) {
    const std::vector<FilterCase> cases = {
        {"ptime 1 accepts every change at once",
         1,
         {0x01, 0x03, 0x03, 0x00},
         {0x01, 0x03, 0x03, 0x00}},
        {"ptime 2 needs two differing frames",
         2,
         {0x01, 0x01, 0x02, 0x01},
         {0x00, 0x01, 0x01, 0x01}},
        {"ptime 2, a changed value counts on", 2, {0x01, 0x02}, {0x00, 0x02}},
        {"ptime 3 with equal frames between",
         3,
         {0x01, 0x00, 0x01, 0x00, 0x02},
         {0x00, 0x00, 0x00, 0x00, 0x02}},
        {"ptime 3 steady change", 3, {0x05, 0x05, 0x05, 0x05}, {0x00, 0x00, 0x05, 0x05}},
    };
    for (const FilterCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        TearDown();
        SetUp();
        rec->p_time = tc.ptime;
        ASSERT_TRUE(rec->OpenPort(1, 10, 1, 1, 1));
        for (size_t i = 0; i < tc.frames.size(); ++i) {
            Inputs x;
            x.in[1] = tc.frames[i];
            // Changes with each frame, so a virtual input held back by the filter would be noticed
            // at once.
            x.v112 = static_cast<uint8_t>(i + 1);
            feed(Frame(x));
            EXPECT_EQ(rec->Inputs() & 0xFF, uint64_t{tc.accepted[i]}) << "frame " << i;
            // The virtual inputs follow every good frame, whatever the filter.
            EXPECT_EQ(rec->VirtualInputs() & 0xFF, int(i + 1)) << "frame " << i;
        }
    }
}

TEST_F(RsLink, FrameCountAbove255IsNeverReached) {
    rec->p_time = 256;
    ASSERT_TRUE(rec->OpenPort(1, 10, 1, 1, 1));
    Inputs x;
    x.in[1] = 0xFF;
    const Bytes f = Frame(x);
    // 600 frames go past 256 more than twice, so a count able to reach that limit would have let
    // 0xFF through. The frames themselves are good, hence count_pakiet rises to 600.
    for (int i = 0; i < 600; ++i)
        feed(f);
    EXPECT_EQ(rec->count_pakiet, 600);
    EXPECT_EQ(rec->Inputs(), 0u);
}

// --- time-out and reopen ---

TEST_F(RsLink, TimeOutAfterTheSetSecondsAndClearedByAGoodFrame) {
    struct Case {
        int timeout;
        int quietSeconds; // the first second whose check reports the time-out
    };
    // The quiet seconds count from the first poll, four seconds after the port opened.
    for (const Case tc : {Case{0, 4}, Case{3, 7}, Case{10, 14}}) {
        SCOPED_TRACE(tc.timeout);
        TearDown();
        SetUp();
        ASSERT_TRUE(rec->OpenPort(1, tc.timeout, 1, 1, 1));
        run(3000);
        EXPECT_EQ(line->polls, 0);
        EXPECT_EQ(rec->l_timeout, 0) << "nothing counts before the first poll";
        // Brings the time to one second before the expected report: for a time-out of 3, 3 s + 3 s
        // = 6 s, and the next run reaches the seventh. For a time-out of 0 this runs no steps at
        // all.
        run(1000 * (tc.quietSeconds - 4));
        EXPECT_FALSE(timed_out);
        EXPECT_FALSE(rec->port_error);
        run(1000);
        EXPECT_TRUE(timed_out);
        EXPECT_TRUE(rec->port_error);
        const int reopen = rec->count_reopen;
        run(3000);
        EXPECT_TRUE(timed_out);
        // Counted once when it happens, not every second.
        EXPECT_EQ(rec->count_reopen, reopen);
        // One good frame ends the time-out at once, without waiting for the next check of the
        // second.
        feed(Frame(Sample(1)));
        EXPECT_FALSE(rec->port_error);
        EXPECT_EQ(rec->l_timeout, 0);
    }
}

// Expected results at two moments, after the first and the second 4-second tick of the link. A
// reconnectAt of 0 means that no reconnect is expected.
struct ReopenCase {
    const char* name;
    int reopen;
    int timeout;
    int polls;      // after 4 s
    int reopens;    // after 4 s: reconnects and time-outs
    int pollsLater; // after 8 s
    int reopensLater;
    // With policy 0 the reconnect at 4 s pauses 10 + 4 ms, so the next one falls at 8014. With
    // policy 2 the first tick merely polls after 4 ms, so the reconnect falls at 8004.
    int reconnectAt; // ms of the last reconnect by 8 s (the line's pauses move the clock)
};

TEST_F(RsLink, ReopenPolicyActsAtTheFourthSecond) {
    const std::vector<ReopenCase> cases = {
        {"0 reconnects, then polls", 0, 10, 1, 1, 2, 2, 8014},
        {"1 polls again", 1, 10, 1, 0, 2, 0, 0},
        {"2 polls while the link is not timed out", 2, 10, 1, 0, 2, 0, 0},
        // Not timed out at its first poll; timed out a second later, reconnected at the next.
        {"2 reconnects a timed-out link, then polls", 2, 1, 1, 0, 2, 2, 8004},
        {"other values never poll", 7, 10, 0, 0, 0, 0, 0},
    };
    for (const ReopenCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(rec->OpenPort(3, tc.timeout, 1, 1, tc.reopen));
        // Port number n stands for /dev/ttyS(n-1), so port 3 opens ttyS2.
        EXPECT_EQ(line->events.at(0), "open /dev/ttyS2 @0");
        // The port is not polled when it opens.
        run(3950);
        // 3950 ms is 79 ticks; the single tick run next is the 80th, at which the policy acts.
        EXPECT_EQ(line->polls, 0);
        run(50);
        EXPECT_EQ(line->polls, tc.polls);
        // Time-outs also count in count_reopen.
        EXPECT_EQ(rec->count_reopen, tc.reopens);
        run(4000);
        EXPECT_EQ(line->polls, tc.pollsLater);
        EXPECT_EQ(rec->count_reopen, tc.reopensLater);
        if (tc.reconnectAt) {
            // Close, 10 ms, open again, 4 ms, poll.
            const size_t n = line->events.size();
            // Guards the n - 3 below, which would wrap around on a shorter list.
            ASSERT_GE(n, 3u);
            EXPECT_EQ(line->events[n - 3], "close @" + std::to_string(tc.reconnectAt));
            EXPECT_EQ(line->events[n - 2],
                      "open /dev/ttyS2 @" + std::to_string(tc.reconnectAt + 10));
            EXPECT_EQ(line->events[n - 1], "poll 90 @" + std::to_string(tc.reconnectAt + 14));
            EXPECT_TRUE(line->timer_on);
        }
    }
}

TEST_F(RsLink, PolicyZeroKeepsTryingWhileTheDeviceIsGone) {
    // The time-out of 60 s is longer than the whole test, so count_reopen holds nothing but
    // reconnect attempts: one at each of 4, 8 and 12 s, then the one that succeeds.
    ASSERT_TRUE(rec->OpenPort(1, 60, 1, 1, 0));
    line->open_ok = false;
    // The tick must go on after a failed reconnect. If the link stopped its timer there, run()
    // would no longer call it and the device could never come back.
    run(12000);
    EXPECT_EQ(rec->count_reopen, 3);
    EXPECT_EQ(line->polls, 0);
    line->open_ok = true;
    run(4000);
    EXPECT_EQ(rec->count_reopen, 4);
    EXPECT_EQ(line->polls, 1);
    // A failed reconnect raises no warning and shows nothing.
    EXPECT_FALSE(stacja.MERROR.E.rsConfig);
    EXPECT_TRUE(dialog->shown.isEmpty());
}

TEST_F(RsLink, PortThatFailsToOpenWarnsAndStaysSilent) {
    line->open_ok = false;
    // Policy 0 is the one that reconnects by itself, so it is the strictest check that a port
    // which never opened is left alone.
    EXPECT_FALSE(rec->OpenPort(4, 2, 1, 1, 0));
    EXPECT_TRUE(stacja.MERROR.E.rsConfig);
    ASSERT_EQ(dialog->shown.size(), 1);
    EXPECT_EQ(dialog->shown[0],
              "stop: Błąd otwarcia portu COM4<br> Niewłaściwy numer lub port zajęty!");
    EXPECT_FALSE(line->timer_on);
    run(20000);
    // No poll and no reconnect whatever the policy; timed out after timeout + 1 seconds.
    EXPECT_EQ(line->polls, 0);
    EXPECT_EQ(line->events.size(), 1u);
    EXPECT_TRUE(timed_out);
    // This one is the time-out, not a reconnect: the event list above still holds just the first
    // attempt to open.
    EXPECT_EQ(rec->count_reopen, 1);
}

TEST_F(RsLink, CountText) {
    ASSERT_TRUE(rec->OpenPort(1, 10, 1, 1, 1));
    Bytes bad = Frame(Sample(1));
    bad[15] ^= 0xFF;
    feed(Cat({Frame(Sample(1)), bad, {0x00}}));
    // 33 bytes are two frames of 16 and one stray byte. The bad frame is polled for like the good
    // one, which gives two queries.
    EXPECT_EQ(rec->countStr(), "zapytań:2    odebranych bajtów:33    pakietów dobrych:1    "
                               "wadliwych:1     port reopen:0");
}

// --- the manager ---

class RsManager : public StationFolder {
protected:
    void SetUp() override {
        StationFolder::SetUp();
        stacja.MERROR.ErrorReset();
        MesStacjaInfo = TMesSatacjaInfo{};
        // Set before init(), since Init creates the links. The factory gets the concentrator
        // number, so it is link 3 that fails to open, whatever port its settings name.
        mgr.LineFactory = [this](int nr) {
            auto l = std::make_unique<FakeLine>(clock);
            lines[size_t(nr)] = l.get();
            l->open_ok = nr != 3;
            return l;
        };
    }
    void TearDown() override {
        stacja.MERROR.ErrorReset();
        StationFolder::TearDown();
    }
    // The settings file has to be written first because Init reads it.
    void init(const QByteArray& text) {
        write("serwer.ini", text);
        mgr.Init();
    }
    TPortsMenager mgr;
    // Indexed by concentrator number, 1 to 8, with element 0 unused. The lines belong to the
    // manager's links; an entry stays null where no line was made.
    std::array<FakeLine*, 9> lines{};
};

TEST_F(RsManager, ReadsTheLinksAndReportsThem) {
    // A link is real when it has both a port_mode and a port_nr. k2 lacks the number and k4 the
    // mode, so both are simulated, though k2 still reports its mode 3. k5 names a device, which
    // replaces the path derived from port 9 but not the number shown in its text.
    init("[k1]\r\nport_mode=2\r\nport_nr=5\r\ntimeout=7\r\nreopen=1\r\n"
         "[k2]\r\nport_mode=3\r\n"
         "[k3]\r\nport_mode=4\r\nport_nr=2\r\n"
         "[k4]\r\nport_nr=4\r\n"
         "[k5]\r\nport_mode=1\r\nport_nr=9\r\ndevice=/dev/ttyUSB0\r\n"
         "[kk]\r\nptime=3\r\n");
    EXPECT_EQ(mgr.p_time, 3);
    struct Expect {
        bool sim;
        int mode;
        const char* scheme;
        const char* config;
    };
    const std::array<Expect, 9> want = {{
        {},
        {false, 2, "csNeoSky",
         "konfiguracja: 2 moduły wejść (32 wejścia)    port nr 5    time out: 7s.   mropen:1"},
        {true, 3, "csNeoDesert", "Tryb symulacji"},
        {false, 4, "csNeoSky",
         "konfiguracja: 4 moduły wejść (64 wejścia)    port nr 2    time out: 0s.   mropen:0"},
        {true, 0, "csNeoDesert", "Tryb symulacji"},
        {false, 1, "csNeoSky",
         "konfiguracja: 1 moduł wejść (16 wejść)    port nr 9    time out: 0s.   mropen:0"},
        {true, 0, "csNeoDesert", "Tryb symulacji"},
        {true, 0, "csNeoDesert", "Tryb symulacji"},
        {true, 0, "csNeoDesert", "Tryb symulacji"},
    }};
    for (size_t i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mgr.cfg[i].sim, want[i].sim);
        EXPECT_EQ(bool(mgr.rs[i]), !want[i].sim);
        EXPECT_EQ(mgr.btn[i].tag, int(i));
        EXPECT_EQ(mgr.btn[i].scheme, want[i].scheme);
        EXPECT_EQ(mgr.GetConfigStr(int(i)), want[i].config);
        // rsinfo counts from 0 while cfg, rs and btn count from 1, so concentrator i is reported
        // at i - 1.
        EXPECT_EQ(MesStacjaInfo.rsinfo[i - 1].mode, want[i].mode);
        if (mgr.rs[i]) {
            EXPECT_EQ(mgr.rs[i]->p_time, 3);
        }
    }

    // Buttons: the simulator of a simulated concentrator, the monitor of a real one.
    QStringList opened;
    mgr.OnShowSimulator = [&](int nr) { opened << "sim " + QString::number(nr); };
    mgr.OnShowMonitor = [&](int nr) { opened << "mon " + QString::number(nr); };
    mgr.btn_click_handler(1);
    mgr.btn_click_handler(2);
    // There is no ninth concentrator; the click must be ignored instead of reaching past the
    // arrays.
    mgr.btn_click_handler(9);
    EXPECT_EQ(opened, QStringList({"mon 1", "sim 2"}));

    // Links open in order; the one that fails warns and the start-up goes on.
    mgr.Start();
    EXPECT_EQ(lines[1]->events.at(0), "open /dev/ttyS4 @0");
    EXPECT_EQ(lines[5]->events.at(0), "open /dev/ttyUSB0 @0");
    EXPECT_TRUE(lines[1]->timer_on);
    EXPECT_FALSE(lines[3]->timer_on);
    EXPECT_TRUE(lines[5]->timer_on);
    EXPECT_TRUE(stacja.MERROR.E.rsConfig);
    // The message names the port number from the settings, 2, and not the concentrator number, 3.
    EXPECT_EQ(
        dialog->shown,
        QStringList({"stop: Błąd otwarcia portu COM2<br> Niewłaściwy numer lub port zajęty!"}));

    // Time-outs after one second: link 3, whose port never opened; link 5 (timeout 0) waits
    // for its first poll.
    EXPECT_TRUE(mgr.testTimeout());
    EXPECT_EQ(mgr.TimeoutList(), "3");
    mgr.InfoTimeout();
    EXPECT_EQ(MesStacjaInfo.rsinfo[2].tout, 1);
    EXPECT_EQ(MesStacjaInfo.rsinfo[0].tout, 0);
    EXPECT_EQ(MesStacjaInfo.rsinfo[1].tout, 0);

    const Bytes f = Frame(Sample(1));
    mgr.rs[1]->ComPort1RxChar_handler(f.data(), int(f.size()));
    // The same frame twice: okcount counts good frames, not changes of the inputs.
    mgr.rs[1]->ComPort1RxChar_handler(f.data(), int(f.size()));
    mgr.InfoOkCount();
    EXPECT_EQ(MesStacjaInfo.rsinfo[0].okcount, 2);
    EXPECT_EQ(MesStacjaInfo.rsinfo[1].okcount, 0);

    mgr.Stop();
    EXPECT_FALSE(lines[1]->timer_on);
    // The line is looked at after Stop, so stopping has to close it while the link object stays in
    // place.
    EXPECT_FALSE(lines[1]->is_open);
}

struct FrameKeysCase {
    const char* name;
    const char* section; // [rs_frame] of serwer.ini
    TRSFrameKeys keys;
    const char* logged; // what the station log says of a refused value; empty: nothing
};

// The built-in keys with some bytes changed.
TRSFrameKeys Keys(std::array<uint8_t, 3> start, std::array<uint8_t, 4> addend) {
    TRSFrameKeys k;
    k.start = start;
    k.addend = addend;
    return k;
}

class RsFrameKeys : public RsManager, public ::testing::WithParamInterface<FrameKeysCase> {};

TEST_P(RsFrameKeys, ReadFromTheSettingsWithTheBuiltInValuesAsDefaults) {
    const FrameKeysCase& c = GetParam();
    // Empties the log so that the search below sees nothing but what Init writes.
    slog.lines.clear();
    init(QByteArray("[k1]\r\nport_mode=4\r\nport_nr=1\r\nreopen=1\r\n[rs_frame]\r\n") + c.section);
    // Refusal works per key: with start1=256, addend2=-1 and start3=7, the first two keep their
    // built-in values and start3 is still taken.
    EXPECT_EQ(mgr.keys, c.keys);
    const QString log = slog.lines.join("\n");
    if (*c.logged)
        EXPECT_TRUE(log.contains(QLatin1String(c.logged))) << log.toStdString();
    else
        EXPECT_FALSE(log.contains("[rs_frame]")) << log.toStdString();
    // The link decodes frames of these keys only and polls with the first start byte.
    mgr.Start();
    ASSERT_TRUE(mgr.rs[1]);
    TMES_RS_Rec& link = *mgr.rs[1];
    const Inputs x = Sample(5);
    // When the settings leave the keys as built in, a built-in frame is the link's own and would
    // be accepted, so this check is left out.
    if (c.keys != TRSFrameKeys()) {
        const Bytes builtIn = Frame(x);
        link.ComPort1RxChar_handler(builtIn.data(), int(builtIn.size()));
        EXPECT_EQ(link.count_pakiet, 0);
    }
    const Bytes mine = Frame(x, c.keys);
    link.ComPort1RxChar_handler(mine.data(), int(mine.size()));
    EXPECT_EQ(link.count_pakiet, 1);
    EXPECT_EQ(link.Inputs(), Packed(x));
    ASSERT_FALSE(lines[1]->events.empty());
    // rfind with position 0 tests for a prefix: the poll byte must match, and the time after the @
    // is left open.
    EXPECT_EQ(lines[1]->events.back().rfind("poll " + std::to_string(c.keys.Poll()) + " @", 0), 0u)
        << lines[1]->events.back();
    mgr.Stop();
}

// The values come as $11, 0x22 and plain 68, which is 0x44. A6 has hex digits but no prefix, so it
// is refused and the built-in 0xA5 is reported in decimal, 165.
INSTANTIATE_TEST_SUITE_P(
    Settings, RsFrameKeys,
    ::testing::Values(
        FrameKeysCase{"Absent", "", TRSFrameKeys(), ""},
        FrameKeysCase{"AllSet",
                      "start1=$11\r\nstart2=0x22\r\nstart3=68\r\naddend1=1\r\naddend2=2\r\n"
                      "addend3=3\r\naddend4=255\r\n",
                      Keys({0x11, 0x22, 0x44}, {1, 2, 3, 255}), ""},
        FrameKeysCase{"SomeSet", "start2=0\r\naddend4=$80\r\n",
                      Keys({0x5A, 0x00, 0x3C}, {0x17, 0x2B, 0x4D, 0x80}), ""},
        FrameKeysCase{"OutOfRangeKeepsTheBuiltIn", "start1=256\r\naddend2=-1\r\nstart3=7\r\n",
                      Keys({0x5A, 0xA5, 0x07}, {0x17, 0x2B, 0x4D, 0x71}),
                      "[rs_frame] addend2=-1 is not a byte value 0..255 (decimal, $hex or 0xhex); "
                      "the concentrators are read with addend2=43"},
        FrameKeysCase{"NotANumberKeepsTheBuiltIn", "start1=five\r\n", TRSFrameKeys(),
                      "[rs_frame] start1=five is not a byte value"},
        FrameKeysCase{"HexWithoutItsPrefixKeepsTheBuiltIn", "start2=A6\r\n", TRSFrameKeys(),
                      "[rs_frame] start2=A6 is not a byte value 0..255 (decimal, $hex or 0xhex); "
                      "the concentrators are read with start2=165"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(RsManager, AllSimulatedWithoutSettings) {
    init("");
    EXPECT_EQ(mgr.p_time, 1);
    for (size_t i = 1; i <= 8; ++i) {
        EXPECT_TRUE(mgr.cfg[i].sim);
        EXPECT_FALSE(mgr.rs[i]);
    }
    mgr.Start();
    // With no real link there is nothing that could time out, so simulated concentrators must not
    // raise the alarm.
    EXPECT_FALSE(mgr.testTimeout());
    EXPECT_EQ(mgr.TimeoutList(), "");
    EXPECT_FALSE(stacja.MERROR.E.rsConfig);
}

// --- a real serial link over a pseudo-terminal pair ---

class RsSerial : public StationFolder {
protected:
    void SetUp() override {
        TestCoreApp();
        StationFolder::SetUp();
        stacja.MERROR.ErrorReset();
    }
    void TearDown() override {
        stacja.MERROR.ErrorReset();
        StationFolder::TearDown();
    }
};

TEST_F(RsSerial, LinkOverAPseudoTerminal) {
    Pty pty;
    ASSERT_FALSE(pty.slave.isEmpty()) << "no pseudo-terminal";
    // The time-out of 30 s is well above the 10 s deadline below, so a slow run cannot set off the
    // time-out. ptime=1 lets each good frame change the inputs at once.
    write("serwer.ini", "[k1]\r\nport_mode=4\r\nport_nr=1\r\ntimeout=30\r\nreopen=1\r\ndevice=" +
                            pty.slave.toUtf8() + "\r\n[kk]\r\nptime=1\r\n");
    TPortsMenager mgr;
    mgr.Init();
    ASSERT_TRUE(mgr.rs[1]);
    mgr.Start();
    ASSERT_TRUE(mgr.rs[1]->opened) << dialog->shown.join("; ").toStdString();
    EXPECT_FALSE(stacja.MERROR.E.rsConfig);
    TMES_RS_Rec& rec = *mgr.rs[1];

    // The concentrator answers each poll with the next reply; the first goes out unasked, so
    // the test need not wait for the link's 4-s tick. A bad frame on the way is answered by a
    // poll like a good one.
    Bytes bad = Frame(Sample(2));
    bad[15] ^= 0x5A;
    // Five frames in four replies: four good and one bad. The last reply carries two frames, so it
    // draws two polls, and by then no replies are left to send.
    const std::vector<Bytes> replies = {Frame(Sample(1)), bad, Frame(Sample(3)),
                                        Cat({Frame(Sample(4)), Frame(Sample(5))})};
    const uint8_t pollByte = TRSFrameKeys().Poll();
    size_t next = 0;
    int polls = 0;
    ASSERT_TRUE(pty.write(replies[next++]));
    // One deadline covers both this loop and the later ones, so a dead link ends the test with
    // failed checks after about ten seconds instead of hanging it.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && rec.count_pakiet < 4) {
        for (uint8_t b : pty.read(20)) {
            EXPECT_EQ(b, pollByte);
            ++polls;
            if (next < replies.size()) {
                ASSERT_TRUE(pty.write(replies[next++]));
            }
        }
    }
    EXPECT_EQ(rec.count_pakiet, 4);
    EXPECT_EQ(rec.count_error, 1);
    // Sample(5) was the last frame sent, so its value also shows that the frames were handled in
    // order.
    EXPECT_EQ(rec.Inputs(), Packed(Sample(5)));
    EXPECT_EQ(rec.VirtualInputs(), uint16_t(Sample(5).v112 | Sample(5).v120 << 8));
    // All five frames were answered by a poll. The link counts a poll after writing it, so
    // the count may trail the byte the test has read.
    while (!deadline.hasExpired() && (polls < 5 || rec.count_q.load() < 5)) {
        for (uint8_t b : pty.read(20)) {
            EXPECT_EQ(b, pollByte);
            ++polls;
        }
    }
    // At least, not exactly, five: if the run is slow, the link's own 4-second tick may add a poll
    // of its own.
    EXPECT_GE(polls, 5);
    // The link counts a poll after its byte went out, so the count may trail what was read.
    while (!deadline.hasExpired() && rec.count_q < 5)
        pty.read(1);
    EXPECT_GE(rec.count_q, 5);
    EXPECT_FALSE(mgr.testTimeout());

    mgr.Stop();
    // rec refers into the manager, so this read relies on Stop closing the link without destroying
    // it.
    EXPECT_FALSE(rec.opened);
}

TEST_F(RsSerial, DeviceThatDoesNotExistWarns) {
    write("serwer.ini",
          "[k2]\r\nport_mode=1\r\nport_nr=7\r\ndevice=" + path("no-such-tty").toUtf8() + "\r\n");
    // Uses the manager's own line factory, so the failure comes from a real attempt to open a path
    // that is not there.
    TPortsMenager mgr;
    mgr.Init();
    mgr.Start();
    EXPECT_FALSE(mgr.rs[2]->opened);
    EXPECT_TRUE(stacja.MERROR.E.rsConfig);
    EXPECT_EQ(
        dialog->shown,
        QStringList({"stop: Błąd otwarcia portu COM7<br> Niewłaściwy numer lub port zajęty!"}));
}

TEST_F(RsSerial, LinkThreadHasItsOwnAltStack) {
    // A stack overflow on the link thread must still end in a crash report.
    const std::unique_ptr<IRSLine> line = MakeSerialRSLine();
    bool has = false;
    const void* mainStack = nullptr;
    const void* linkStack = nullptr;
    stack_t now{};
    // Called with a null first argument, sigaltstack just reports the calling thread's setting. If
    // the main thread has none, mainStack stays null.
    if (::sigaltstack(nullptr, &now) == 0 && !(now.ss_flags & SS_DISABLE))
        mainStack = now.ss_sp;
    // The lambda writes to locals by reference and they are read right after, so RunOnLinkThread
    // has to wait until the work is done.
    line->RunOnLinkThread([&] {
        stack_t ss{};
        has = ::sigaltstack(nullptr, &ss) == 0 && !(ss.ss_flags & SS_DISABLE);
        linkStack = ss.ss_sp;
    });
    EXPECT_TRUE(has);
    // An alternate stack belongs to a single thread. Two threads sharing one could overwrite each
    // other's handler frames, so having one is not enough: the addresses must differ.
    EXPECT_NE(linkStack, mainStack);
}
