// The input image: its sources, the debounce, the machine and assistant filters in simulated
// time (one pass a millisecond, the filter clocks once a second) and the input accessors.

#include "concentrator.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "uMES_CFG_Rec.h"
#include "uRS_Matrix.h"
#include "uS_Inputs.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A serial line that is always open and only records nothing: the test hands the link its
// frames directly.
class QuietLine : public IRSLine {
public:
    // The call runs at once on the test's own thread, so its effect is there when it returns and
    // no test has to wait for a link thread.
    void RunOnLinkThread(const std::function<void()>& f) override { f(); }
    bool Open(const QString&) override { return open = true; }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    bool Write(uint8_t) override { return true; }
    void StartTimer() override {}
    void StopTimer() override {}
    void Pause(int) override {}
    bool open = false;
};

// The tables are global and outlive a test, so they are reset both before and after it. max_sv is
// put back too, because one test below lowers it and then raises it far past the tables.
void ClearCfg() {
    for (auto& s : cfg_sv)
        s = TCFGSV();
    for (auto& m : cfg_model)
        m = TCFGModel();
    for (auto& a : cfg_as)
        a = TcfgAS();
    masterCFG.max_sv = kMaxSV;
}

class InputImage : public ::testing::Test {
protected:
    void SetUp() override {
        ClearCfg();
        ScriptVarKinClear();
        in = std::make_unique<TS_Inputs>();
        in->SetPorts(&ports); // no links: every concentrator simulated
    }
    void TearDown() override {
        ClearCfg();
        ScriptVarKinClear();
    }
    // Takes the configuration as it now stands into the image.
    void load() {
        // LoadCfg() offers the new configuration and the pass after it takes it over, so both
        // calls are needed before a filtered signal follows the tables.
        in->LoadCfg();
        in->CopyToF();
    }
    void passes(int n) {
        for (int i = 0; i < n; ++i)
            in->CopyToF();
    }
    // Enough passes for any input change to pass the debounce.
    void settle() { passes(2 * in->ftime); }
    // ms of simulated time: one pass a millisecond, the clock tick when the second turns.
    void run(int ms) {
        for (int i = 0; i < ms; ++i) {
            clock.AdvanceMs(1);
            in->CopyToF();
            // The phase moves the clock tick against the millisecond at which a test changes an
            // input. With phase 250 the tick comes when the clock reads 750, 1750 and so on. In
            // that millisecond the pass runs before the filter clocks.
            if ((clock.MonotonicMs() + phase) % 1000 == 0)
                in->timery_1s();
        }
    }
    // Runs until pred holds (at most limit ms); the ms it took, or -1.
    template <class P> int runUntil(P pred, int limit) {
        // The condition is checked before any time passes, so 0 means that it held already. The
        // limit itself is still checked, after limit steps of 1 ms.
        for (int t = 0; t <= limit; ++t) {
            if (pred())
                return t;
            run(1);
        }
        return -1;
    }
    // This writes the table row alone. The image keeps its old configuration until load() or
    // LoadCfg(), so callers first finish the row through the returned reference.
    TCFGSV& machine(int n, int k, int weG) {
        TCFGSV& s = cfg_sv[size_t(n)];
        s.use = true;
        s.we.koncentrator = k;
        s.we.weG = weG;
        return s;
    }

    TPortsMenager ports;
    // Declared after ports, so it is destroyed first and the pointer given to SetPorts() stays
    // valid for its whole life.
    std::unique_ptr<TS_Inputs> in;
    plat::TSimClock clock;
    int phase = 0;
};

} // namespace

// --- the image ---

TEST_F(InputImage, FixedInputsAndRowZero) {
    passes(1);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_FALSE(in->GetKIn(k, 0)) << k;
        EXPECT_TRUE(in->GetKIn(k, 128)) << k;
    }
    // Row 0 stands for no concentrator. Even its input 128, which is on in the rows 1 to 8, reads
    // off.
    for (int n = 0; n <= 128; ++n)
        EXPECT_FALSE(in->GetKIn(0, n)) << n;
    struct Case {
        const char* name;
        int k, n;
    };
    // Several of these ask for input 128, which is on in a valid row, so the answer off can come
    // just from the range check.
    const std::vector<Case> outside = {
        {"concentrator 9", 9, 128}, {"concentrator -1", -1, 128},       {"input 129", 1, 129},
        {"input -1", 1, -1},        {"huge numbers", 1000000, 1000000},
    };
    for (const Case& c : outside)
        EXPECT_FALSE(in->GetKIn(c.k, c.n)) << c.name;
}

TEST_F(InputImage, DebounceTurnsOnAtTheEleventhPassAndOffAtOnce) {
    struct Case {
        const char* name;
        int onPasses;
        bool image;
        bool flag;
    };
    // The tenth and the eleventh pass are the two sides of the limit. The image and the script's
    // flag change in the same pass, so the two columns agree throughout.
    const std::vector<Case> cases = {
        {"one pass", 1, false, false},
        {"ten passes", 10, false, false},
        {"eleven passes", 11, true, true},
        {"thirty passes", 30, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in->SetSimInput(4, 7, false);
        settle();
        // The flags are cleared after the input has settled off, so a flag found raised below
        // belongs to this case.
        ScriptVarKinClear();
        in->SetSimInput(4, 7, true);
        passes(c.onPasses);
        EXPECT_EQ(in->GetKIn(4, 7), c.image);
        EXPECT_EQ(ScriptVarKin[4][7].load(), c.flag);
        EXPECT_FALSE(in->GetKIn(4, 8));
        EXPECT_FALSE(ScriptVarKin[4][8].load());
        // The flag is raised once per rise: cleared by the script, it stays clear while the
        // input stays on.
        if (c.image) {
            ScriptVarKinClear();
            passes(5);
            EXPECT_FALSE(ScriptVarKin[4][7].load());
        }
        in->SetSimInput(4, 7, false);
        // A single pass is enough for the fall, since only a rise is debounced.
        passes(1);
        EXPECT_FALSE(in->GetKIn(4, 7));
    }
    // The run count is capped: after a long run the input still needs eleven passes again.
    in->SetSimInput(4, 7, true);
    passes(1000);
    // Without the cap the count would stand near 1000 here. One pass with the input off sets it to
    // zero, and the next rise again fails at ten passes and succeeds at eleven.
    EXPECT_EQ(in->tcp[4][7].load(), 2 * in->ftime);
    in->SetSimInput(4, 7, false);
    passes(1);
    EXPECT_EQ(in->tcp[4][7].load(), 0);
    in->SetSimInput(4, 7, true);
    passes(10);
    EXPECT_FALSE(in->GetKIn(4, 7));
    passes(1);
    EXPECT_TRUE(in->GetKIn(4, 7));
}

TEST_F(InputImage, FeedsOfTheSimulatorAndTheScript) {
    struct Case {
        const char* name;
        bool sim; // SetSimInput, else SetKIn
        int k, n;
        bool accepted;
    };
    // The two feeds own separate ranges: the simulator's switches 1 to 64 and the script 65 to
    // 111, both on concentrators 1 to 8. The cases stand on each limit and just past it, and the
    // result tells whether the value was taken.
    const std::vector<Case> cases = {
        {"switch 1", true, 1, 1, true},
        {"switch 64", true, 8, 64, true},
        {"switch 0", true, 1, 0, false},
        {"switch 65", true, 1, 65, false},
        {"switch on concentrator 0", true, 0, 5, false},
        {"switch on concentrator 9", true, 9, 5, false},
        {"script 65", false, 1, 65, true},
        {"script 111", false, 8, 111, true},
        {"script 64", false, 1, 64, false},
        {"script 112", false, 1, 112, false},
        {"script 128", false, 1, 128, false},
        {"script on concentrator 0", false, 0, 70, false},
        {"script on concentrator 9", false, 9, 70, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool ok = c.sim ? in->SetSimInput(c.k, c.n, true) : in->SetKIn(c.k, c.n, true);
        EXPECT_EQ(ok, c.accepted);
        settle();
        // Input 128 is fixed on, so its image says nothing about whether the script's value was
        // refused.
        if (c.n != 128) {
            EXPECT_EQ(in->GetKIn(c.k, c.n), c.accepted);
        }
        if (c.sim)
            in->SetSimInput(c.k, c.n, false);
        else
            in->SetKIn(c.k, c.n, false);
        passes(1);
        if (c.n != 128) {
            EXPECT_FALSE(in->GetKIn(c.k, c.n));
        }
    }
    // The pass leaves the script's inputs as the script set them.
    in->SetKIn(2, 90, true);
    // Unlike the switches, these inputs are not fed again in each pass, so a hundred passes must
    // leave the value alone both in the image and in f_in.
    passes(100);
    EXPECT_TRUE(in->GetKIn(2, 90));
    EXPECT_TRUE(in->f_in[2][90].load());
}

TEST_F(InputImage, RealConcentratorReadsItsLinkAndNotTheSimulator) {
    TMemIniFile ini(QString{});
    ini.WriteInteger(QStringLiteral("k2"), QStringLiteral("port_mode"), 4);
    ini.WriteInteger(QStringLiteral("k2"), QStringLiteral("port_nr"), 5);
    // Set before Init() and Start(), so that the link is given a quiet line and no serial port is
    // needed.
    ports.LineFactory = [](int) { return std::make_unique<QuietLine>(); };
    ports.Init(ini);
    ports.Start();
    ASSERT_TRUE(ports.rs[2]);

    std::array<uint8_t, 9> bytes{};
    // Byte i holds the inputs 8 * (i - 1) + 1 to 8 * i, lowest bit first. Bit 7 of byte 2 is
    // therefore input 16, and bit 7 of byte 8 is input 64. Byte 0 stays zero.
    bytes[1] = 0x01;                                  // input 1
    bytes[2] = 0x80;                                  // input 16
    bytes[8] = 0x80;                                  // input 64
    const Bytes f = Frame({bytes, 0x01, 0x80, 0x21}); // inputs 112 and 127
    ports.rs[2]->ComPort1RxChar_handler(f.data(), int(f.size()));
    // Checked before the image, because a frame the link had refused would leave all its inputs
    // off and make the table below fail for a less obvious reason.
    ASSERT_EQ(ports.rs[2]->count_pakiet.load(), 1);
    in->SetSimInput(2, 2, true); // a real concentrator ignores its switches
    in->SetSimInput(3, 2, true); // a simulated one reads them
    settle();

    struct Case {
        int k, n;
        bool on;
    };
    // The inputs next to those that are on are checked as well, so a shift by one bit or one byte
    // shows. Input 2 is on for the simulated concentrator 3 and off for 2, where the switch was
    // set just the same.
    const std::vector<Case> cases = {
        {2, 1, true},    {2, 2, false},   {2, 15, false},  {2, 16, true},
        {2, 63, false},  {2, 64, true},   {2, 111, false}, {2, 112, true},
        {2, 113, false}, {2, 126, false}, {2, 127, true},  {2, 128, true},
        {3, 2, true},    {3, 1, false},   {3, 112, false}, {3, 127, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(in->GetKIn(c.k, c.n), c.on) << c.k << "/" << c.n;

    // A link's change reaches the image after the debounce.
    bytes[1] = 0x00;
    const Bytes g = Frame({bytes, 0x00, 0x00, 0x21});
    ports.rs[2]->ComPort1RxChar_handler(g.data(), int(g.size()));
    // One pass is enough, because inputs 1 and 112 both fall and a fall is not debounced. Input 64
    // is still set in the second frame and must not flicker.
    passes(1);
    EXPECT_FALSE(in->GetKIn(2, 1));
    EXPECT_FALSE(in->GetKIn(2, 112));
    EXPECT_TRUE(in->GetKIn(2, 64));
    ports.Stop();
}

// --- the machine's main input ---

TEST_F(InputImage, MainInputWithItsNegation) {
    struct Case {
        const char* name;
        int k, weG;
        bool neg;
        bool on;
    };
    // The input is looked up first and the negation applied to the result. An input that does not
    // exist thus reads off, and negated it reads on, as the last case shows with input 5000.
    const std::vector<Case> cases = {
        {"input 128", 1, 128, false, true},
        {"input 128 negated", 1, 128, true, false},
        {"input 0", 1, 0, false, false},
        {"input 0 negated", 1, 0, true, true},
        {"concentrator 0", 0, 128, false, false},
        {"switch off", 5, 3, false, false},
        {"switch on", 5, 4, false, true},
        {"switch on negated", 5, 4, true, false},
        // Numbers past the image read off, as input 0 does; a negation then applies.
        {"concentrator 9", 9, 128, false, false},
        {"concentrator -3", -3, 128, false, false},
        {"input 129", 1, 129, false, false},
        {"input -1", 1, -1, false, false},
        {"input 5000 negated", 1, 5000, true, true},
    };
    in->SetSimInput(5, 4, true);
    int n = 1;
    // Case i is configured as machine i + 1, so one load serves the whole table. The checking loop
    // walks the same order with n set back to 1.
    for (const Case& c : cases)
        machine(n++, c.k, c.weG).we.not_weG = c.neg;
    load();
    settle();
    n = 1;
    for (const Case& c : cases) {
        EXPECT_EQ(in->GetSvIn(n), c.on) << c.name;
        EXPECT_EQ(in->SvRaw(n), c.on) << c.name;
        EXPECT_EQ(in->SvF(n), c.on) << c.name; // no filter times: follows the input
        ++n;
    }
    for (int bad : {0, -1, 513, 1025, 100000}) {
        EXPECT_FALSE(in->GetSvIn(bad)) << bad;
        EXPECT_FALSE(in->SvF(bad)) << bad;
    }
}

TEST_F(InputImage, MachinesBeyondMaxSvAreNotFiltered) {
    machine(10, 1, 128);
    machine(11, 1, 128);
    // The limit is inclusive: machine 10 still has a filtered signal and machine 11 has none,
    // although both are set up alike.
    masterCFG.max_sv = 10;
    load();
    settle();
    EXPECT_TRUE(in->SvF(10));
    EXPECT_FALSE(in->SvF(11));
    EXPECT_TRUE(in->GetSvIn(11)); // the accessor still answers
    // A value past the tables is bounded.
    masterCFG.max_sv = 100000;
    machine(512, 1, 128);
    load();
    settle();
    EXPECT_TRUE(in->SvF(512));
}

TEST_F(InputImage, NewConfigurationIsTakenByTheNextPass) {
    machine(3, 1, 128);
    load();
    settle();
    EXPECT_TRUE(in->SvF(3));
    // Writing to the table has no effect by itself. It takes LoadCfg() to offer the new value and
    // a pass to take it over, and the checks below go through these steps one at a time.
    cfg_sv[3].we.not_weG = true;
    settle();
    EXPECT_TRUE(in->SvF(3));        // the tables are not read by the pass
    EXPECT_FALSE(in->RefreshCfg()); // no reload happened since the copy
    in->LoadCfg();
    passes(1);
    EXPECT_FALSE(in->SvF(3));
    EXPECT_FALSE(in->GetSvIn(3));
}

// --- the filters in simulated time ---

TEST_F(InputImage, FilterDelays) {
    struct Case {
        const char* name;
        int on, off, blk;
        bool rise;  // measures the rise of the filtered signal after the input's, else the fall
        int lo, hi; // ms after the image changed
    };
    // A delay is counted in ticks of one second, and the first tick may come at once or almost a
    // second after the input changed. A delay of n seconds therefore lasts between n - 1 and n: 3
    // gives 2000 to 3000 ms. With no delay the signal follows in the same pass, hence 0 to 0.
    const std::vector<Case> cases = {
        {"no filter, rise", 0, 0, 0, true, 0, 0},
        {"no filter, fall", 0, 0, 0, false, 0, 0},
        {"on-delay 3 s", 3, 0, 0, true, 2000, 3000},
        {"on-delay 3 s, fall at once", 3, 0, 0, false, 0, 0},
        {"off-delay 5 s", 0, 5, 0, false, 4000, 5000},
        {"off-delay 5 s, rise at once", 0, 5, 0, true, 0, 0},
        {"blocking does not delay the first rise", 0, 0, 10, true, 0, 0},
    };
    for (const Case& c : cases) {
        // The phases put the tick early, in the middle and late in relation to the input's change,
        // so both ends of the allowed span are tried.
        for (int ph : {1, 500, 999}) {
            SCOPED_TRACE(std::string(c.name) + " phase " + std::to_string(ph));
            ClearCfg();
            in = std::make_unique<TS_Inputs>();
            in->SetPorts(&ports);
            phase = ph;
            TCFGSV& s = machine(1, 1, 1);
            s.model = 7;
            // The times are set on the model while the machine's own stay zero, so this also runs
            // through the lookup of the model's times.
            cfg_model[7].filtry = {c.on, c.off, c.blk};
            load();
            run(3000);
            in->SetSimInput(1, 1, true);
            // To measure a fall the signal must first be up, whatever its on-delay, and then stay
            // up for a while before the input drops.
            if (!c.rise) {
                ASSERT_GE(runUntil([&] { return in->SvF(1); }, 20000), 0);
                run(1500);
                in->SetSimInput(1, 1, false);
            }
            // Waiting for the image first keeps the debounce, about ten milliseconds on a rise,
            // out of the measured time.
            ASSERT_GE(runUntil([&] { return in->GetKIn(1, 1) == c.rise; }, 100), 0);
            const int t = runUntil([&] { return in->SvF(1) == c.rise; }, 20000);
            EXPECT_GE(t, c.lo);
            EXPECT_LE(t, c.hi);
        }
    }
}

TEST_F(InputImage, OffDelayBridgesGapsAndShortPulses) {
    TCFGSV& s = machine(1, 1, 1);
    // These are the machine's own times: on-delay 3, off-delay 5 and no blocking.
    s.modelov = {3, 5, 0};
    load();
    phase = 250;
    run(2000);
    // A pulse shorter than the on-delay turns the signal on while its off-delay runs.
    in->SetSimInput(1, 1, true);
    run(1000);
    in->SetSimInput(1, 1, false);
    EXPECT_GE(runUntil([&] { return in->SvF(1); }, 3000), 0);
    // The pulse must not leave the signal on for good: once the input is gone, the signal has to
    // fall within six seconds.
    EXPECT_GE(runUntil([&] { return !in->SvF(1); }, 6000), 0);
    // An input that returns within the off-delay keeps the signal on, without a new on-delay.
    run(2000);
    in->SetSimInput(1, 1, true);
    ASSERT_GE(runUntil([&] { return in->SvF(1); }, 4000), 0);
    // Three gaps of 3.5 seconds add up to more than the off-delay of 5. The signal survives them
    // only if the off-delay starts anew after each return of the input.
    for (int gap = 0; gap < 3; ++gap) {
        in->SetSimInput(1, 1, false);
        // A gap of 3500 ms is shorter than 4000 ms, the least that an off-delay of 5 seconds can
        // last, so the outcome does not depend on the phase. The signal is checked at each
        // millisecond, so a short drop is caught.
        for (int t = 0; t < 3500; ++t) {
            run(1);
            ASSERT_TRUE(in->SvF(1)) << "gap " << gap << " ms " << t;
        }
        in->SetSimInput(1, 1, true);
        for (int t = 0; t < 500; ++t) {
            run(1);
            ASSERT_TRUE(in->SvF(1)) << "return " << gap << " ms " << t;
        }
    }
}

TEST_F(InputImage, BlockingHoldsTheSignalOffThenTheOnDelayCounts) {
    struct Case {
        const char* name;
        int on;
        int lo, hi; // ms from the fall of the filtered signal to its next rise
    };
    // Blocking is counted in whole ticks like the delays, so 10 seconds last 9000 to 10000 ms. The
    // on-delay starts after it and adds its full 2 seconds, which gives 11000 to 12000.
    const std::vector<Case> cases = {
        {"blocking 10 s", 0, 9000, 10000},
        {"blocking 10 s, then on-delay 2 s", 2, 11000, 12000},
    };
    for (const Case& c : cases) {
        for (int ph : {1, 999}) {
            SCOPED_TRACE(std::string(c.name) + " phase " + std::to_string(ph));
            ClearCfg();
            in = std::make_unique<TS_Inputs>();
            in->SetPorts(&ports);
            phase = ph;
            TCFGSV& s = machine(1, 1, 1);
            s.modelov.tblokada = 10;
            s.modelov.top_on = c.on;
            load();
            run(2000);
            in->SetSimInput(1, 1, true);
            ASSERT_GE(runUntil([&] { return in->SvF(1); }, 5000), 0);
            run(1200);
            in->SetSimInput(1, 1, false);
            ASSERT_GE(runUntil([&] { return !in->SvF(1); }, 100), 0);
            // The input flickers and then stays on: the signal is frozen off meanwhile.
            int t = 0;
            // The flicker takes 6 * 700 = 4200 ms, well inside the blocking time. If the on-delay
            // were counted during the blocking, the input would have used it up long before the
            // end and the second case would rise too early.
            for (int i = 0; i < 6; ++i) {
                in->SetSimInput(1, 1, i % 2 == 0);
                run(700);
                t += 700;
                EXPECT_FALSE(in->SvF(1));
            }
            in->SetSimInput(1, 1, true);
            const int rest = runUntil([&] { return in->SvF(1); }, 20000);
            ASSERT_GE(rest, 0);
            // t holds the 4200 ms already spent and rest the wait after them, so the sum runs from
            // the fall of the filtered signal.
            EXPECT_GE(t + rest, c.lo);
            EXPECT_LE(t + rest, c.hi);
        }
    }
}

TEST_F(InputImage, AssistantFilters) {
    struct Case {
        const char* name;
        int nras;
        int on;
        int lo, hi; // -1: never on
    };
    // Assistants 1 to 200 are filtered, and 200 and 201 are the two sides of that limit. For the
    // others runUntil() gives up and returns -1, which is why both bounds are -1.
    const std::vector<Case> cases = {
        {"assistant 1 without filter", 1, 0, 0, 0},
        {"assistant 150 with on-delay 2 s", 150, 2, 1000, 2000},
        {"assistant 200", 200, 0, 0, 0},
        {"assistant 201 never filtered", 201, 0, -1, -1},
        {"assistant 512 never filtered", 512, 0, -1, -1},
    };
    for (const Case& c : cases) {
        for (int ph : {1, 999}) {
            SCOPED_TRACE(std::string(c.name) + " phase " + std::to_string(ph));
            ClearCfg();
            in = std::make_unique<TS_Inputs>();
            in->SetPorts(&ports);
            phase = ph;
            TcfgAS& a = cfg_as[size_t(c.nras)];
            a.use = true;
            a.koncentrator = 6;
            a.weG = 33;
            a.top_on = c.on;
            load();
            run(2000);
            in->SetSimInput(6, 33, true);
            ASSERT_GE(runUntil([&] { return in->GetKIn(6, 33); }, 100), 0);
            // The plain accessor also answers for assistants past 200, so it is on in all five
            // cases, unlike the filtered signal.
            EXPECT_TRUE(in->getASIn(c.nras));
            const int t = runUntil([&] { return in->AsF(c.nras); }, 5000);
            EXPECT_GE(t, c.lo);
            EXPECT_LE(t, c.hi);
            // AsRaw() belongs to the filtered range as well and stays off for 201 and 512,
            // although their input is on.
            EXPECT_EQ(in->AsRaw(c.nras), c.lo >= 0);
        }
    }
    cfg_as[3].koncentrator = 6;
    cfg_as[3].weG = 128;
    cfg_as[3].not_weG = true;
    cfg_as[4].koncentrator = 12;
    cfg_as[4].weG = 128;
    // LoadCfg() is enough here, because getASIn() answers from the new configuration without
    // waiting for a pass. Assistant 3 is the fixed input 128 negated, and assistant 4 names a
    // concentrator that does not exist.
    in->LoadCfg();
    EXPECT_FALSE(in->getASIn(3));
    EXPECT_FALSE(in->getASIn(4));
    EXPECT_FALSE(in->getASIn(0));
    EXPECT_FALSE(in->getASIn(513));
}

TEST_F(InputImage, FilterTimesOwnOrModel) {
    struct Case {
        const char* name;
        Tcfg_sv_moverload own;
        Tcfg_m_Filtry model;
        int on, off, blk;
        const char* text;
    };
    // The choice is made for each time on its own, and zero means not set. With own {0, 9, 0} and
    // model {1, 2, 3} the result is 1, 9, 3. An own time can therefore replace a model's time but
    // cannot switch it off.
    const std::vector<Case> cases = {
        {"model only", {}, {3, 5, 10}, 3, 5, 10, "[3,5,10]"},
        {"own only", {2, 4, 6}, {}, 2, 4, 6, "[2,4,6]"},
        {"own wins where set", {0, 9, 0}, {1, 2, 3}, 1, 9, 3, "[1,9,3]"},
        {"none", {}, {}, 0, 0, 0, "[0,0,0]"},
    };
    int n = 1;
    for (const Case& c : cases) {
        TCFGSV& s = machine(n, 1, 1);
        s.model = n;
        s.modelov = c.own;
        // Each case uses a model with the same number as its machine, so the cases do not
        // overwrite each other's times.
        cfg_model[size_t(n)].filtry = c.model;
        ++n;
    }
    cfg_sv[20].model = 555; // a model number past the table reads the empty model
    cfg_as[7].top_on = 4;
    cfg_as[7].top_off = 8;
    cfg_as[7].tblokada = 1;
    load();
    n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(in->GetFiltrOpOn(n), c.on);
        EXPECT_EQ(in->GetFiltrOpOff(n), c.off);
        EXPECT_EQ(in->GetFiltrBlokady(n), c.blk);
        EXPECT_EQ(in->filtryAsStr(n).toStdString(), c.text);
        ++n;
    }
    EXPECT_EQ(in->filtryAsStr(20).toStdString(), "[0,0,0]");
    EXPECT_EQ(in->GetAFiltrOpOn(7), 4);
    EXPECT_EQ(in->GetAFiltrOpOff(7), 8);
    EXPECT_EQ(in->GetAFiltrBlokady(7), 1);
    EXPECT_EQ(in->filtryAsAsStr(7).toStdString(), "[4,8,1]");
    // A number outside the table gives the text of three zeros, the same as a row with no times
    // set.
    EXPECT_EQ(in->filtryAsAsStr(9999).toStdString(), "[0,0,0]");
}

// --- status, break and andon inputs ---

TEST_F(InputImage, ConcentratorOfTheOtherInputs) {
    struct Case {
        const char* name;
        int k, k2;
        int gk;
    };
    // The second concentrator wins when it is set, the main one stands in for it, and with neither
    // the answer is 1. A machine number out of range also gets 1, as the last check shows.
    const std::vector<Case> cases = {
        {"second concentrator", 2, 5, 5},
        {"main concentrator", 3, 0, 3},
        {"neither", 0, 0, 1},
    };
    int n = 1;
    for (const Case& c : cases)
        machine(n++, c.k, 1).we.koncentrator2 = c.k2;
    load();
    n = 1;
    for (const Case& c : cases)
        EXPECT_EQ(in->GK(n++), c.gk) << c.name;
    EXPECT_EQ(in->GK(0), 1);
}

TEST_F(InputImage, StatusInputs) {
    // Machine 1: status inputs A..D on concentrator 2 (GK), main input on concentrator 1.
    TCFGSV& s = machine(1, 1, 1);
    s.model = 1;
    s.we.koncentrator2 = 2;
    s.we.weA = 10;
    s.we.weB = 11;
    s.we.weC = 12;
    s.we.weD = 13;
    struct Case {
        const char* name;
        int tryb;
        bool neg;
        bool a, b, c, d;
        int abcd;
        int conv2;   // GetSvABCConwert(mx 2)
        int convAny; // GetSvABCConwert(mx 0)
    };
    const uint8_t none = TS_Inputs::kNoChange;
    // The value adds 1 for A, 2 for B, 4 for C and 8 for D, and the mode decides which of them are
    // read. In mode 4 negated with all inputs off, A and B both read on, so 1 + 2 = 3 and the
    // status is 2. The status conversion knows 0 to 3 as 0, 6, 5 and 2 and answers no change above
    // that; the other conversion passes the number through with 6 as its upper limit.
    const std::vector<Case> cases = {
        {"mode 4, A", 4, false, true, false, false, false, 1, 6, 1},
        {"mode 4, B", 4, false, false, true, false, false, 2, 5, 2},
        {"mode 4, A and B", 4, false, true, true, false, false, 3, 2, 3},
        {"mode 4, none", 4, false, false, false, false, false, 0, 0, 0},
        {"mode 4 ignores C and D", 4, false, false, false, true, true, 0, 0, 0},
        {"mode 4 negated, none", 4, true, false, false, false, false, 3, 2, 3},
        {"mode 3, A and B", 3, false, true, true, false, false, 1, 6, 1},
        {"mode 5, C", 5, false, false, false, true, false, 4, none, 4},
        {"mode 6, all", 6, false, true, true, true, true, 7, none, 6},
        {"mode 7, all", 7, false, true, true, true, true, 15, none, 6},
        {"mode 7, A and C", 7, false, true, false, true, false, 5, none, 5},
        {"mode 2", 2, false, true, true, true, true, 0, 0, 0},
        {"mode 8", 8, false, true, true, true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfg_model[1].status.tryb = static_cast<uint8_t>(c.tryb);
        cfg_sv[1].we.not_weABCD = c.neg;
        in->LoadCfg();
        in->SetSimInput(2, 10, c.a);
        in->SetSimInput(2, 11, c.b);
        in->SetSimInput(2, 12, c.c);
        in->SetSimInput(2, 13, c.d);
        // Inputs 10 and 11 of the main concentrator get the opposite values, so reading from the
        // wrong concentrator would give a wrong answer in each case.
        in->SetSimInput(1, 10, !c.a); // the main concentrator's inputs do not count
        in->SetSimInput(1, 11, !c.b);
        settle();
        // The inequality of the two flags is the negation: equal flags give off and different ones
        // give on. The single inputs are answered regardless of the mode, also those the mode
        // leaves out of the combined value.
        EXPECT_EQ(in->GetSvABCDIn(1, 0), c.a != c.neg);
        EXPECT_EQ(in->GetSvABCDIn(1, 1), c.b != c.neg);
        EXPECT_EQ(in->GetSvABCDIn(1, 2), c.c != c.neg);
        EXPECT_EQ(in->GetSvABCDIn(1, 3), c.d != c.neg);
        // An index outside 0 to 3 counts as an input that is off, and the negation is still
        // applied to it.
        EXPECT_EQ(in->GetSvABCDIn(1, 4), c.neg);
        EXPECT_EQ(in->GetSvABCDIn(1, -1), c.neg);
        EXPECT_EQ(in->GetSvABCD(1), c.abcd);
        EXPECT_EQ(in->GetSvABCConwert(1, 2), c.conv2);
        EXPECT_EQ(in->GetSvABCConwert(1, 0), c.convAny);
    }
    EXPECT_EQ(in->GetSvABCD(0), 0);
    EXPECT_EQ(in->GetSvABCD(9999), 0);
}

TEST_F(InputImage, ReasonSlotOfTheStatusInputs) {
    TCFGSV& s = machine(1, 1, 1);
    s.model = 1;
    s.we.weA = 20;
    s.we.weB = 21;
    cfg_model[1].status.tryb = 4;
    // A slot stores the value of the inputs plus one, so that 0 can mean that no value is
    // assigned. The search compares v + 1 with the slots in rising order and takes the first
    // match.
    cfg_model[1].status.sr_input[3] = 1;  // v 0
    cfg_model[1].status.sr_input[7] = 3;  // v 2
    cfg_model[1].status.sr_input[9] = 3;  // a later slot for the same value is not taken
    cfg_model[1].status.sr_input[24] = 4; // v 3
    load();
    struct Case {
        const char* name;
        bool a, b;
        int slot;
    };
    // With B alone the value is 2, so the slots are searched for 3. Slots 7 and 9 both hold it,
    // and 7 is the answer. A alone would need a 2, which no slot holds.
    const std::vector<Case> cases = {
        {"none", false, false, 3},
        {"A: no slot", true, false, TS_Inputs::kNoChange},
        {"B", false, true, 7},
        {"A and B: last slot", true, true, 24},
    };
    for (const Case& c : cases) {
        in->SetSimInput(1, 20, c.a);
        in->SetSimInput(1, 21, c.b);
        settle();
        EXPECT_EQ(in->GetSvABCDConwert(1), c.slot) << c.name;
    }
}

TEST_F(InputImage, AggregateStatusInputs) {
    TCFGSV& s = machine(1, 3, 1);
    s.we.weA = 30;
    s.we.weB = 31;
    struct Case {
        const char* name;
        int mx;
        bool neg, a, b;
        int status;
    };
    // Modes 1 and 2 read input A alone, mode 3 reads both and other modes give 0. With the
    // negation in mode 3, A on and B off turn into A off and B on, which is status 5.
    const std::vector<Case> cases = {
        {"mode 1, A on", 1, false, true, false, 6},
        {"mode 1, A off", 1, false, false, true, 0},
        {"mode 1, A off negated", 1, true, false, false, 6},
        {"mode 2, A on", 2, false, true, false, 5},
        {"mode 2, A off", 2, false, false, false, 6},
        {"mode 3, none", 3, false, false, false, 0},
        {"mode 3, A", 3, false, true, false, 6},
        {"mode 3, B", 3, false, false, true, 5},
        {"mode 3, A and B", 3, false, true, true, 2},
        {"mode 3 negated, A", 3, true, true, false, 5},
        {"mode 0", 0, false, true, true, 0},
        {"mode 4", 4, false, true, true, 0},
    };
    for (const Case& c : cases) {
        cfg_sv[1].we.not_weABCD = c.neg;
        in->LoadCfg();
        in->SetSimInput(3, 30, c.a);
        in->SetSimInput(3, 31, c.b);
        settle();
        EXPECT_EQ(in->GetT1ABConwert(1, c.mx), c.status) << c.name;
    }
}

TEST_F(InputImage, TechnologicalBreakInputs) {
    struct Case {
        const char* name;
        int pt;
        bool neg;
        bool on;
    };
    // As with the main input, a number past the image reads off. The negation is taken per input
    // and not from the flag of the status inputs.
    const std::vector<Case> cases = {
        {"on", 40, false, true},
        {"on negated", 40, true, false},
        {"off", 41, false, false},
        {"off negated", 41, true, true},
        {"input 0", 0, false, false},
        {"input 128", 128, false, true},
        {"past the image", 300, false, false},
    };
    in->SetSimInput(4, 40, true);
    int n = 1;
    for (const Case& c : cases) {
        TCFGSV& s = machine(n++, 1, 1);
        s.we.koncentrator2 = 4;
        s.we.pt1 = s.we.pt2 = c.pt;
        s.we.pt1n = s.we.pt2n = c.neg;
    }
    // Machine 2 is the case of input 40 negated. Clearing the second flag leaves its first break
    // input off and its second on, so the loop below skips machine 2 for getPT2() and it is
    // checked at the end.
    cfg_sv[2].we.pt2n = false; // the two negations are separate
    load();
    settle();
    n = 1;
    for (const Case& c : cases) {
        EXPECT_EQ(in->getPT1(n), c.on) << c.name;
        if (n != 2) {
            EXPECT_EQ(in->getPT2(n), c.on) << c.name;
        }
        ++n;
    }
    EXPECT_TRUE(in->getPT2(2));
}

TEST_F(InputImage, AndonInputs) {
    TCFGSV& s = machine(1, 1, 1);
    s.model = 1;
    s.we.koncentrator2 = 7;
    s.we.an1 = 1;
    s.we.an2 = 2;
    s.we.an3 = 0; // not connected
    s.we.an4 = 4;
    s.we.an5 = 200; // past the image
    s.we.anR = 6;
    for (int i : {1, 2, 4, 6})
        in->SetSimInput(7, i, true);
    // Input 3 is on although an3 is not connected, and so is input 5 of the main concentrator. A
    // lookup that used nr itself as the input number, or the wrong concentrator, would answer on
    // where off is expected.
    in->SetSimInput(7, 3, true);
    in->SetSimInput(1, 5, true);
    struct Case {
        const char* name;
        int mode, nr;
        bool on;
    };
    // Modes 0 and 1 switch the inputs off altogether. From mode 2 on, nr 1 to 5 stand for an1 to
    // an5 and nr 6 for anR, while 0 and 7 lie outside.
    const std::vector<Case> cases = {
        {"mode 0", 0, 1, false},
        {"mode 1", 1, 1, false},
        {"an1", 2, 1, true},
        {"an2", 2, 2, true},
        {"an3 not connected", 2, 3, false},
        {"an4", 3, 4, true},
        {"an5 past the image", 3, 5, false},
        {"anR", 4, 6, true},
        {"nr 0", 2, 0, false},
        {"nr 7", 2, 7, false},
    };
    for (const Case& c : cases) {
        cfg_model[1].andon.mode = static_cast<uint8_t>(c.mode);
        load();
        settle();
        EXPECT_EQ(in->GetAndon(1, c.nr), c.on) << c.name;
    }
    EXPECT_FALSE(in->GetAndon(0, 1));
    EXPECT_FALSE(in->GetAndon(100000, 1));
}

TEST_F(InputImage, AndonSwitchState) {
    TCFGSV& s = machine(1, 1, 1);
    s.model = 1;
    s.we.koncentrator2 = 3;
    // The state is the configured number plus one, which keeps 0 free for no call: 4 gives 5 and 9
    // gives 10.
    cfg_model[1].andon.pz1 = 4;
    cfg_model[1].andon.pz2 = 9;
    struct Case {
        const char* name;
        int mode;
        int an1, an2;
        bool s1, s2;
        int state;
    };
    // Mode 4 uses the first input alone. Mode 5 needs both inputs connected and exactly one of
    // them on; both on or both off give 0, since neither position can then be told.
    const std::vector<Case> cases = {
        {"mode 4, on", 4, 50, 0, true, false, 5},
        {"mode 4, off", 4, 50, 0, false, false, 0},
        {"mode 4, not connected", 4, 0, 0, true, false, 0},
        {"mode 5, first", 5, 50, 51, true, false, 5},
        {"mode 5, second", 5, 50, 51, false, true, 10},
        {"mode 5, both", 5, 50, 51, true, true, 0},
        {"mode 5, none", 5, 50, 51, false, false, 0},
        {"mode 5, second not connected", 5, 50, 0, true, false, 0},
        {"mode 3", 3, 50, 51, true, false, 0},
    };
    for (const Case& c : cases) {
        cfg_model[1].andon.mode = static_cast<uint8_t>(c.mode);
        cfg_sv[1].we.an1 = c.an1;
        cfg_sv[1].we.an2 = c.an2;
        load();
        in->SetSimInput(3, 50, c.s1);
        in->SetSimInput(3, 51, c.s2);
        settle();
        EXPECT_EQ(in->GetAndonPKState(1), c.state) << c.name;
    }
}

// --- the engine thread's accessors ---

TEST_F(InputImage, EngineAccessorsAnswerFromThePassCopy) {
    // Machine 1: main input 5 of concentrator 2; status, break and andon inputs on 3.
    TCFGSV& s = machine(1, 2, 5);
    s.model = 1;
    s.we.koncentrator2 = 3;
    s.we.weA = 10;
    s.we.weB = 11;
    s.we.pt1 = 12;
    s.we.pt2 = 13;
    s.we.an1 = 14;
    s.we.an2 = 15;
    cfg_model[1].status.tryb = 4;
    cfg_model[1].status.sr_input[4] = 2; // A alone: slot 4
    cfg_model[1].andon.mode = 5;
    cfg_model[1].andon.pz1 = 2;
    cfg_as[7].koncentrator = 2;
    cfg_as[7].weG = 20;
    for (int i : {5, 20})
        in->SetSimInput(2, i, true);
    for (int i : {10, 12, 14})
        in->SetSimInput(3, i, true);
    load();
    settle();

    // Both kinds of accessor have the same names, so one question list asks either.
    const auto ask = [](const auto& a) {
        return std::vector<int>{a.GetSvIn(1),          a.GK(1),
                                a.GetSvABCDIn(1, 0),   a.GetSvABCDIn(1, 1),
                                a.GetSvABCD(1),        a.GetSvABCConwert(1, 2),
                                a.GetSvABCDConwert(1), a.GetT1ABConwert(1, 3),
                                a.getPT1(1),           a.getPT2(1),
                                a.getASIn(7),          a.GetAndon(1, 1),
                                a.GetAndon(1, 2),      a.GetAndonPKState(1),
                                a.GetAndon(0, 1),      a.GK(100000)};
    };
    // In the order of the questions: the main input is on, GK is 3, A is on and B off, which gives
    // value 1, status 6, slot 4 and again status 6. The first break input, the assistant and the
    // first andon input are on. The switch state is 2 + 1 = 3, and the numbers out of range give 0
    // and 1.
    const std::vector<int> expected = {1, 3, 1, 0, 1, 6, 4, 6, 1, 0, 1, 1, 0, 3, 0, 1};
    EXPECT_EQ(ask(*in), expected);
    EXPECT_EQ(ask(in->Pass()), expected);

    // A new configuration: the locked accessors answer from it at once, the engine's from the
    // next pass on, so one pass sees one configuration throughout.
    cfg_sv[1].we.not_weG = true;
    cfg_sv[1].we.koncentrator2 = 0; // the other inputs move to concentrator 2
    in->LoadCfg();
    EXPECT_FALSE(in->GetSvIn(1));
    EXPECT_EQ(in->GK(1), 2);
    // Between LoadCfg() and the next pass the two kinds of accessor differ on purpose. Code on the
    // engine thread has to ask the pass copy, or it could mix two configurations within one pass.
    EXPECT_TRUE(in->Pass().GetSvIn(1));
    EXPECT_EQ(in->Pass().GK(1), 3);
    passes(1);
    EXPECT_FALSE(in->Pass().GetSvIn(1));
    EXPECT_EQ(in->Pass().GK(1), 2);
    // After the pass the whole list must agree again. It is compared as a whole because moving the
    // other inputs to concentrator 2 changes many of the answers.
    EXPECT_EQ(ask(in->Pass()), ask(*in));
}
