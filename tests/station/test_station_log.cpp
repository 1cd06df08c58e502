// The station log, the warnings panel, the delayed-event queue (driven tick by tick) and the
// per-machine arrays beside the live record.

#include "station_fixture.h"
#include "test_common.h"
#include "uS_SVDATA.h"
#include "uS_TOOL.h"

#include <QtCore/QCoreApplication>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Records every write the queue hands over, as one text each.
class TRecordingWriter : public IKolejkaWriter {
public:
    // One text for each call, in call order, so a comparison checks the arguments and the sequence
    // together.
    QStringList written;
    // Only EVP looks at this flag; EVPC and EVOnOff go on recording while it is set.
    bool fail = false;
    // A failing write throws before it records, so written holds only the calls that went through.
    void EVP(int nrsv, int mode, int p1, int p2) override {
        if (fail)
            throw std::runtime_error("zapis nieudany");
        written << QStringLiteral("EVP %1 %2 %3 %4").arg(nrsv).arg(mode).arg(p1).arg(p2);
    }
    // The comment is joined on after the last arg(), so a percent sign in it could not be taken
    // for a place marker.
    void EVPC(int nrsv, int mode, int p1, int p2, const QString& cmt) override {
        written << QStringLiteral("EVPC %1 %2 %3 %4 ").arg(nrsv).arg(mode).arg(p1).arg(p2) + cmt;
    }
    void EVOnOff(int nrsv, int nras, int cmd) override {
        written << QStringLiteral("ONOFF %1 %2 %3").arg(nrsv).arg(nras).arg(cmd);
    }
};

struct TSysRow {
    int type;
    QString text;
};

} // namespace

// The log, the warnings and the queue are global objects that outlive each test. The fixture
// therefore resets them before a test and, after it, takes back the hooks that point into the
// fixture.
class StationLog : public StationFolder {
protected:
    void SetUp() override {
        StationFolder::SetUp();
        stacja.CFG.logcmms = false;
        slog.OnChange = nullptr;
        // The hooks capture this fixture, and TearDown must clear them before it is destroyed.
        slog.OnSysLog = [this](int type, const QString& text) { rows.push_back({type, text}); };
        slog.IsDbConnected = [this] { return connected; };
        // With no log file in the folder Load empties the memo, so lines of an earlier test in the
        // same process do not stay in it.
        slog.Load();
        stacja.MERROR.OnChange = nullptr;
        stacja.MERROR.ErrorReset();
        stacja.MERROR.time_error = 0;
        // Stopped timers leave tick() as the one source of seconds, which makes the number of
        // writes in a test exact.
        KolejkaEV.Stop();
        KolejkaEV.Clear();
        KolejkaEV.SetWriter(&writer);
        SVDataArraysClear();
    }
    void TearDown() override {
        KolejkaEV.Stop();
        KolejkaEV.Clear();
        // The queue holds a plain pointer to a member of this fixture, so it must let go of it
        // before the member is destroyed.
        KolejkaEV.SetWriter(nullptr);
        slog.OnSysLog = nullptr;
        slog.IsDbConnected = nullptr;
        stacja.CFG.logcmms = false;
        StationFolder::TearDown();
    }
    // Moves the test clock and the event queue together, one second at a time. The on/off queue
    // has its own tick and is not driven from here.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.AdvanceMs(1000);
            KolejkaEV.Timer1Tick();
        }
    }

    TRecordingWriter writer;
    std::vector<TSysRow> rows;
    // The IsDbConnected hook reads this at each call, so a test can change it after SetUp has run.
    bool connected = true;
};

// ---------------------------------------------------------------------------------------------
// Station log

struct LogTypeCase {
    const char* name;
    int type;
    bool connected, logcmms;
    // inMemo stands for the log file as well, since both get the line or neither does; row is the
    // call to OnSysLog.
    bool inMemo, row;
};
// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const LogTypeCase& c, std::ostream* os) {
    *os << c.name;
}

class StationLogTypes : public StationLog, public ::testing::WithParamInterface<LogTypeCase> {};

TEST_P(StationLogTypes, MemoFileAndRow) {
    const LogTypeCase& c = GetParam();
    connected = c.connected;
    stacja.CFG.logcmms = c.logcmms;
    slog.DoLogu(QStringLiteral("Zdarzenie"), c.type);
    // The time is the fixture clock's start, which stands still until a test advances it.
    const QString line = QStringLiteral("2026-03-07 08:05:30 > Zdarzenie");
    EXPECT_EQ(slog.Lines(), c.inMemo ? QStringList{line} : QStringList{});
    EXPECT_EQ(ReadFile(path("log_stacji.txt")), c.inMemo ? line.toUtf8() + "\r\n" : QByteArray());
    ASSERT_EQ(rows.size(), c.row ? 1u : 0u);
    if (c.row) {
        EXPECT_EQ(rows[0].type, c.type);
        EXPECT_EQ(rows[0].text, line);
    }
}

// A row needs a type other than 0 and a connection. Type 33 has one more condition: without
// logcmms it is dropped altogether, and with logcmms but no connection it still reaches the memo
// and the file.
INSTANTIATE_TEST_SUITE_P(
    Types, StationLogTypes,
    ::testing::Values(LogTypeCase{"Type0NoRow", 0, true, false, true, false},
                      LogTypeCase{"Type1Row", 1, true, false, true, true},
                      LogTypeCase{"Type3Row", 3, true, false, true, true},
                      LogTypeCase{"DisconnectedNoRow", 2, false, false, true, false},
                      LogTypeCase{"Type33DroppedWithoutLogcmms", 33, true, false, false, false},
                      LogTypeCase{"Type33KeptWithLogcmms", 33, true, true, true, true},
                      LogTypeCase{"Type33DisconnectedMemoOnly", 33, false, true, true, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

// An unset hook counts as not connected: type 1 would otherwise give a row, but here the line
// stays in the memo and the file.
TEST_F(StationLog, NoRowWhileNothingTellsTheConnection) {
    slog.IsDbConnected = nullptr;
    slog.DoLogu(QStringLiteral("Start stacji po 00:00:10"), 1);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(slog.Lines().size(), 1);
}

// Sixty lines go in, numbered 00 to 59 and newest first. The memo keeps 59 down to 10, and the
// HTML shows the first forty of those, 59 down to 20.
TEST_F(StationLog, KeepsFiftyNewestFirstFortyInHtmlAndRowCutAt1000) {
    for (int i = 0; i < 60; ++i) {
        slog.DoLogu(QStringLiteral("linia %1 ").arg(i, 2, 10, QLatin1Char('0')) +
                        QString(20, QLatin1Char('x')),
                    1);
    }
    const QStringList memo = slog.Lines();
    ASSERT_EQ(memo.size(), 50);
    EXPECT_TRUE(memo.first().contains("linia 59 "));
    EXPECT_TRUE(memo.last().contains("linia 10 "));

    const QStringList file =
        QString::fromUtf8(ReadFile(path("log_stacji.txt"))).split("\r\n", Qt::SkipEmptyParts);
    // The file follows the memo exactly, with the same order and the same limit of fifty, so it
    // does not grow with every line.
    EXPECT_EQ(file, memo);

    const QString html = slog.HtmlLog();
    EXPECT_EQ(html.count("<br>"), 40);
    EXPECT_TRUE(html.startsWith(memo.first().toHtmlEscaped() + "<br>"));
    EXPECT_TRUE(html.endsWith(memo[39].toHtmlEscaped() + "<br>"));

    ASSERT_EQ(rows.size(), 60u);
    // Each line has 22 characters of time and arrow, 9 of "linia NN " and 20 of filler, 51 in all.
    // Forty of them with 39 line breaks make 2118, well over the limit, so the cut really happens:
    // it falls 46 characters into the nineteenth line.
    const QString full = memo.mid(0, 40).join("\r\n");
    ASSERT_GT(full.size(), 1000);
    EXPECT_EQ(rows.back().text, full.left(1000));
}

TEST_F(StationLog, LoadReadsTheFileOrClears) {
    write("log_stacji.txt", "2026-03-06 10:00:00 > b\r\n2026-03-06 09:00:00 > a\r\n");
    // Five seconds on, the time of this Load differs from the one in SetUp, so the start_stacji
    // check below cannot pass on the old value.
    clock.AdvanceMs(5000);
    slog.Load();
    EXPECT_EQ(slog.Lines(), (QStringList{"2026-03-06 10:00:00 > b", "2026-03-06 09:00:00 > a"}));
    EXPECT_EQ(slog.start_stacji, clock.Now());
    slog.DoLogu(QStringLiteral("c"), 0);
    EXPECT_EQ(slog.Lines().size(), 3);
    EXPECT_EQ(slog.Lines().first(), "2026-03-07 08:05:35 > c");

    // A missing file must empty the memo and not leave the three lines already there.
    QFile::remove(path("log_stacji.txt"));
    slog.Load();
    EXPECT_TRUE(slog.Lines().isEmpty());
}

// The memo keeps the text as it came, and only HtmlLog escapes it. A line break inside one text
// makes two memo lines, of which only the first carries the time.
TEST_F(StationLog, OutsideTextsAreEscapedForHtmlAndLineBreaksSplit) {
    slog.DoLogu(QStringLiteral("<script>x</script> & 1\r\ndruga"), 0);
    EXPECT_EQ(slog.Lines(), (QStringList{"2026-03-07 08:05:30 > <script>x</script> & 1", "druga"}));
    EXPECT_EQ(slog.HtmlLog(),
              "2026-03-07 08:05:30 &gt; &lt;script&gt;x&lt;/script&gt; &amp; 1<br>druga<br>");
}

// ---------------------------------------------------------------------------------------------
// Warnings

struct WarningCase {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*raise)(TStacjaErrors&);
    // The expected AsByte() mask, in which each warning has its own bit.
    uint8_t byte;
    const char* text; // after the time
};
void PrintTo(const WarningCase& c, std::ostream* os) {
    *os << c.name;
}

class StationWarnings : public StationLog, public ::testing::WithParamInterface<WarningCase> {};

// Follows one warning through its life: raised, raised again a minute later, then reset. The panel
// callback, ErrorText() and time_error must agree while the warning is on.
TEST_P(StationWarnings, TextByteAndPanel) {
    const WarningCase& c = GetParam();
    bool visible = false;
    QString shown;
    stacja.MERROR.init([&](bool v, const QString& html) {
        visible = v;
        shown = html;
    });
    EXPECT_FALSE(visible);
    c.raise(stacja.MERROR);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(stacja.MERROR.E.master_error);
    EXPECT_EQ(stacja.MERROR.AsByte(), c.byte);
    const QString expected =
        QStringLiteral("<b>Ostrzeżenia:</b> [2026-03-07 08:05:30] ") + QString::fromUtf8(c.text);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(stacja.MERROR.ErrorText(), expected);
    EXPECT_EQ(stacja.MERROR.time_error, clock.Now());

    // The time follows while a warning stays on; the reset keeps the last one.
    clock.AdvanceMs(60000);
    // Raising a warning that is already on moves its time from 08:05:30 to 08:06:30.
    c.raise(stacja.MERROR);
    const TDateTime last = clock.Now();
    EXPECT_EQ(stacja.MERROR.time_error, last);
    clock.AdvanceMs(60000);
    // The clock is a minute further on by now, so a reset that stamped its own time would show
    // 08:07:30. The panel is hidden, yet its text is still refreshed to the bare heading.
    stacja.MERROR.ErrorReset();
    EXPECT_FALSE(visible);
    EXPECT_FALSE(stacja.MERROR.E.master_error);
    EXPECT_EQ(stacja.MERROR.AsByte(), 0);
    EXPECT_EQ(stacja.MERROR.time_error, last);
    EXPECT_EQ(shown, QStringLiteral("<b>Ostrzeżenia:</b> [2026-03-07 08:06:30] "));
    // The callback refers to the local variables visible and shown, so it must not be called once
    // this test has ended.
    stacja.MERROR.OnChange = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, StationWarnings,
    ::testing::Values(
        WarningCase{"Exceptions", [](TStacjaErrors& e) { e.ErrorExcept(true); }, 1, "[ Inne ]   "},
        WarningCase{"NoConnect", [](TStacjaErrors& e) { e.ErrorNoConnect(); }, 2,
                    "[ Połaczenie z bazą SQL ]   "},
        WarningCase{"RsTimeout", [](TStacjaErrors& e) { e.ErrorRCTimeout(true); }, 4,
                    "[ RS Timeout ]   "},
        WarningCase{"Script", [](TStacjaErrors& e) { e.ErrorScript(); }, 16, "[ Script ]   "},
        WarningCase{"RsOpen", [](TStacjaErrors& e) { e.ErrorRCOpenConfig(true); }, 32,
                    "[ RS Open ]   "},
        WarningCase{"AllInOrder",
                    [](TStacjaErrors& e) {
                        // The warnings are raised in exactly the reverse of the order in which the
                        // text lists them, which proves that the text has a fixed order. That
                        // order is not the bit order either: RS Open, 32, stands before RS
                        // Timeout, 4.
                        e.ErrorScript();
                        e.ErrorRCTimeout(true);
                        e.ErrorRCOpenConfig(true);
                        e.ErrorNoConnect();
                        e.ErrorExcept(true);
                    },
                    1 | 2 | 4 | 16 | 32,
                    "[ Inne ]   [ Połaczenie z bazą SQL ]   [ RS Open ]   [ RS Timeout ]   "
                    "[ Script ]   "}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Each warning is cleared by itself: after the timeout goes, the byte is 1 for the exception
// alone. master_error falls only when the last one is gone.
TEST_F(StationLog, ClearingOneWarningKeepsTheOthers) {
    stacja.MERROR.ErrorRCTimeout(true);
    stacja.MERROR.ErrorExcept(true);
    stacja.MERROR.ErrorRCTimeout(false);
    EXPECT_EQ(stacja.MERROR.AsByte(), 1);
    stacja.MERROR.ErrorExcept(false);
    EXPECT_FALSE(stacja.MERROR.E.master_error);
}

// ---------------------------------------------------------------------------------------------
// Delayed-event queue

// One step of a queue scenario: add an entry (expecting it accepted or refused) or let ticks
// of the one-second timer pass.
struct QueueStep {
    enum Op { Add, AddEx, AddOnOff, Ticks } op;
    // AddEx reads the three values as Add does; its second value and its text are fixed in the
    // test body.
    int a, b, c; // Add: machine, code, value; AddOnOff: machine, assistant, cmd; Ticks: count
    // True by default, so the tables write it only for a refusal. A Ticks step ignores it.
    bool accepted = true;
};

struct QueueCase {
    const char* name;
    std::vector<QueueStep> steps;
};
void PrintTo(const QueueCase& c, std::ostream* os) {
    *os << c.name;
}

class StationQueue : public StationLog, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(StationQueue, AcceptsAndRefuses) {
    int i = 0;
    for (const QueueStep& s : GetParam().steps) {
        // The step number appears in a failure message, since many steps share the same EXPECT
        // line.
        SCOPED_TRACE(i++);
        switch (s.op) {
        case QueueStep::Add:
            EXPECT_EQ(KolejkaEV.Add(s.a, s.b, s.c), s.accepted);
            break;
        case QueueStep::AddEx:
            EXPECT_EQ(KolejkaEV.AddEx(s.a, s.b, s.c, 0, QStringLiteral("t")), s.accepted);
            break;
        case QueueStep::AddOnOff:
            EXPECT_EQ(KolejkaEV.AddOnOff(s.a, s.b, s.c), s.accepted);
            break;
        case QueueStep::Ticks:
            tick(s.a);
            break;
        }
    }
}

// Code 20 starts a hold-off of ten ticks for its machine: Add is refused after 1 and after 1 + 8 =
// 9 ticks and accepted after the tenth, so a refused Add does not start the wait anew. Code 21 has
// no hold-off. AddEx obeys a running hold-off but starts none, hence two in a row for machine 2.
// Machine 512 is the last one valid, and code 99 is taken because Add checks the range, not
// whether the code is known.
INSTANTIATE_TEST_SUITE_P(Scenarios, StationQueue,
                         ::testing::Values(QueueCase{"Code20HeldOffTenSeconds",
                                                     {{QueueStep::Add, 1, 20, 5},
                                                      {QueueStep::Ticks, 1, 0, 0},
                                                      {QueueStep::Add, 1, 20, 6, false},
                                                      {QueueStep::Ticks, 8, 0, 0},
                                                      {QueueStep::Add, 1, 20, 7, false},
                                                      {QueueStep::Ticks, 1, 0, 0},
                                                      {QueueStep::Add, 1, 20, 8}}},
                                           QueueCase{"HoldOffIsPerMachineAndCode",
                                                     {{QueueStep::Add, 1, 20, 5},
                                                      {QueueStep::Add, 2, 20, 5},
                                                      {QueueStep::Add, 1, 21, 30},
                                                      {QueueStep::Add, 1, 21, 30},
                                                      {QueueStep::Add, 1, 20, 5, false}}},
                                           QueueCase{"AddExRespectsButStartsNoHoldOff",
                                                     {{QueueStep::Add, 1, 20, 5},
                                                      {QueueStep::AddEx, 1, 20, 5, false},
                                                      {QueueStep::AddEx, 2, 20, 5},
                                                      {QueueStep::AddEx, 2, 20, 5}}},
                                           QueueCase{"OutOfRangeRefused",
                                                     {{QueueStep::Add, 513, 21, 1, false},
                                                      {QueueStep::Add, -1, 21, 1, false},
                                                      {QueueStep::Add, 1, 256, 1, false},
                                                      {QueueStep::AddEx, 600, 60, 1, false},
                                                      {QueueStep::AddOnOff, 513, 1, 1, false},
                                                      {QueueStep::AddOnOff, 1, 513, 1, false},
                                                      {QueueStep::Add, 512, 99, 1},
                                                      {QueueStep::Add, 512, 99, 1}}}),
                         [](const auto& tp) { return std::string(tp.param.name); });

struct WriteCase {
    const char* name;
    // The two values given to AddEx; the table shows that v2 is not passed on for code 20, where 9
    // goes in and 0 is written.
    int code, v, v2;
    const char* written; // empty: dropped
};
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class StationQueueWrites : public StationLog, public ::testing::WithParamInterface<WriteCase> {};

// Every code gets the same text, but only code 60 goes out through EVPC and carries it. An unknown
// code is accepted into the queue, leaves it at the tick and writes nothing.
TEST_P(StationQueueWrites, EachCodeAsItsEvent) {
    const WriteCase& c = GetParam();
    ASSERT_TRUE(KolejkaEV.AddEx(7, c.code, c.v, c.v2, QStringLiteral("Folia  < 5")));
    tick();
    EXPECT_EQ(KolejkaEV.Count(), 0);
    // An empty expected text means no write at all, not one empty write.
    EXPECT_EQ(writer.written, *c.written ? QStringList{c.written} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Codes, StationQueueWrites,
                         ::testing::Values(WriteCase{"CycleResumed", 20, 125, 9, "EVP 7 20 125 0"},
                                           WriteCase{"LongFailure", 21, 600, 0, "EVP 7 21 600 0"},
                                           WriteCase{"LongStop", 22, 900, 0, "EVP 7 22 900 0"},
                                           WriteCase{"TargetReached", 47, 0, 0, "EVP 7 47 0 0"},
                                           WriteCase{"TargetWarning", 48, 0, 0, "EVP 7 48 0 0"},
                                           WriteCase{"MarketLow", 60, 3, 0,
                                                     "EVPC 7 60 3 0 Folia  < 5"},
                                           WriteCase{"UnknownDropped", 33, 1, 1, ""}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// The queue works as a stack: each tick writes the entry added last, so the oldest waits longest.
// The fourth tick finds nothing and must write nothing.
TEST_F(StationLog, BurstIsWrittenNewestFirstOnePerSecond) {
    ASSERT_TRUE(KolejkaEV.Add(1, 21, 30));
    ASSERT_TRUE(KolejkaEV.Add(2, 22, 40));
    ASSERT_TRUE(KolejkaEV.AddEx(3, 60, 2, 0, QStringLiteral("Folia  < 5")));
    tick();
    EXPECT_EQ(writer.written, QStringList{"EVPC 3 60 2 0 Folia  < 5"});
    tick();
    EXPECT_EQ(writer.written.size(), 2);
    tick();
    EXPECT_EQ(writer.written,
              (QStringList{"EVPC 3 60 2 0 Folia  < 5", "EVP 2 22 40 0", "EVP 1 21 30 0"}));
    tick();
    EXPECT_EQ(writer.written.size(), 3);
}

TEST_F(StationLog, The1001stEventIsRefusedAndTheQueueDrains) {
    // Code 21 starts no hold-off, so each of the 500 machines can be used twice and only the size
    // of the queue can refuse an entry.
    for (int i = 1; i <= 1000; ++i)
        ASSERT_TRUE(KolejkaEV.Add(1 + i % 500, 21, i)) << i;
    EXPECT_FALSE(KolejkaEV.Add(1, 21, 1001));
    EXPECT_FALSE(KolejkaEV.AddEx(1, 60, 1, 0, QStringLiteral("x")));
    EXPECT_EQ(KolejkaEV.Count(), 1000);
    tick();
    EXPECT_EQ(KolejkaEV.Count(), 999);
    // The last entry has i = 1000, which gives machine 1 + 1000 % 500 = 1.
    EXPECT_EQ(writer.written, QStringList{"EVP 1 21 1000 0"});
    // One tick frees exactly one place: the next Add fits and the one after it is refused again.
    EXPECT_TRUE(KolejkaEV.Add(1, 21, 1001));
    EXPECT_FALSE(KolejkaEV.Add(1, 21, 1002));
}

// The on/off queue has its own limit of 101 entries. The command is i % 2, so the newest, 101, is
// written with 1 and the one before it with 0.
TEST_F(StationLog, The102ndOnOffIsRefusedAndNewestIsWrittenFirst) {
    for (int i = 1; i <= 101; ++i)
        ASSERT_TRUE(KolejkaEV.AddOnOff(2, i, i % 2)) << i;
    EXPECT_FALSE(KolejkaEV.AddOnOff(2, 102, 0));
    EXPECT_EQ(KolejkaEV.CountOnOff(), 101);
    KolejkaEV.TimerOnOffTick();
    KolejkaEV.TimerOnOffTick();
    EXPECT_EQ(writer.written, (QStringList{"ONOFF 2 101 1", "ONOFF 2 100 0"}));
    EXPECT_EQ(KolejkaEV.CountOnOff(), 99);
    // The event queue is not touched by the on/off timer, nor the other way round.
    EXPECT_EQ(KolejkaEV.Count(), 0);
    tick();
    EXPECT_EQ(KolejkaEV.CountOnOff(), 99);
}

// Drain does not wait for ticks. It empties the event queue first and then the on/off queue, each
// newest first, and returns the number of entries handed over, here 3 + 2 = 5.
TEST_F(StationLog, TheOrderlyStopHandsEveryWaitingEntryOverAtOnceNewestFirst) {
    ASSERT_TRUE(KolejkaEV.Add(1, 21, 30));
    ASSERT_TRUE(KolejkaEV.Add(2, 20, 0)); // starts its hold-off
    ASSERT_TRUE(KolejkaEV.AddEx(3, 60, 2, 0, QStringLiteral("Folia  < 5")));
    ASSERT_TRUE(KolejkaEV.AddOnOff(4, 1, 1));
    ASSERT_TRUE(KolejkaEV.AddOnOff(4, 2, 0));
    KolejkaEV.Stop();
    // Read before Drain, to show that handing over many entries does not count the hold-off down
    // as the same number of ticks would.
    const int holdOff = KolejkaEV.HoldOff(2, 20);
    EXPECT_EQ(KolejkaEV.Drain(), 5);
    EXPECT_EQ(writer.written, (QStringList{"EVPC 3 60 2 0 Folia  < 5", "EVP 2 20 0 0",
                                           "EVP 1 21 30 0", "ONOFF 4 2 0", "ONOFF 4 1 1"}));
    EXPECT_EQ(KolejkaEV.Count(), 0);
    EXPECT_EQ(KolejkaEV.CountOnOff(), 0);
    EXPECT_EQ(KolejkaEV.HoldOff(2, 20), holdOff); // no second passes
    // A second Drain finds both queues empty and hands nothing over twice.
    EXPECT_EQ(KolejkaEV.Drain(), 0);
}

TEST_F(StationLog, WithoutWriterEntriesAreDroppedAndThatIsLoggedOnce) {
    KolejkaEV.SetWriter(nullptr);
    ASSERT_TRUE(KolejkaEV.Add(1, 21, 30));
    ASSERT_TRUE(KolejkaEV.Add(1, 22, 40));
    ASSERT_TRUE(KolejkaEV.AddOnOff(1, 2, 1));
    // Two events and one on/off entry are dropped, the last through the other timer, yet all three
    // share a single log line.
    tick(2);
    KolejkaEV.TimerOnOffTick();
    EXPECT_EQ(KolejkaEV.Count(), 0);
    EXPECT_EQ(KolejkaEV.CountOnOff(), 0);
    EXPECT_EQ(slog.Lines().filter("Kolejka zdarzeń").size(), 1);
    EXPECT_TRUE(rows.empty()); // a type 0 line
}

// The entry leaves the queue even when its write throws, so a bad entry cannot block those behind
// it. Machine 5, the newest, is lost this way; machine 4 waits and is written by the next tick.
TEST_F(StationLog, AFailingWriteIsReportedAndTheEntryRemoved) {
    writer.fail = true;
    ASSERT_TRUE(KolejkaEV.Add(4, 21, 30));
    ASSERT_TRUE(KolejkaEV.Add(5, 21, 30));
    tick();
    EXPECT_EQ(KolejkaEV.Count(), 1);
    EXPECT_TRUE(stacja.MERROR.E.exceptions);
    ASSERT_FALSE(slog.Lines().isEmpty());
    // The log line carries the text of the exception and names the queue as its source.
    EXPECT_TRUE(slog.Lines().first().endsWith("zapis nieudany cn:TKolejkaEV"));
    writer.fail = false;
    tick();
    EXPECT_EQ(writer.written, QStringList{"EVP 4 21 30 0"});
}

TEST_F(StationLog, HoldOffsCountDownOnlyWithTheTimer) {
    ASSERT_TRUE(KolejkaEV.Add(9, 20, 1));
    EXPECT_EQ(KolejkaEV.HoldOff(9, 20), 10);
    clock.AdvanceMs(60000); // time alone does not count
    EXPECT_EQ(KolejkaEV.HoldOff(9, 20), 10);
    tick(3);
    EXPECT_EQ(KolejkaEV.HoldOff(9, 20), 7);
    // Seven ticks are left and ten pass: the count stops at 0 and does not go negative.
    tick(10);
    EXPECT_EQ(KolejkaEV.HoldOff(9, 20), 0);
}

// SetUp has left the queue stopped, so both timers begin inactive. The test only asks whether they
// are active and does not wait for a tick.
TEST_F(StationLog, StartEnablesBothTimersOnTheMainThread) {
    TestCoreApp();
    EXPECT_FALSE(KolejkaEV.Timer1Active());
    KolejkaEV.Start();
    EXPECT_TRUE(KolejkaEV.Started());
    EXPECT_TRUE(KolejkaEV.Timer1Active());
    EXPECT_TRUE(KolejkaEV.TimerOnOffActive());
    KolejkaEV.Stop();
    EXPECT_FALSE(KolejkaEV.Timer1Active());
    EXPECT_FALSE(KolejkaEV.TimerOnOffActive());
}

// 900 entries stay below the limit of 1000 and code 21 has no hold-off, so Add has no reason to
// refuse one, and any missing entry was lost between the threads.
TEST_F(StationLog, ProducersOnAnotherThreadLoseNothing) {
    std::thread producer([] {
        for (int i = 0; i < 900; ++i)
            KolejkaEV.Add(1 + i % 500, 21, i);
    });
    int drained = 0;
    for (int i = 0; i < 300; ++i) {
        KolejkaEV.Timer1Tick();
        ++drained;
    }
    // The sum below holds only when the producer has finished. A tick that ran ahead of it may
    // have found the queue empty, so fewer than 300 writes are allowed.
    producer.join();
    const int written = static_cast<int>(writer.written.size());
    EXPECT_LE(written, drained);
    EXPECT_EQ(written + KolejkaEV.Count(), 900);
}

// ---------------------------------------------------------------------------------------------
// Per-machine arrays

TEST_F(StationLog, EfficiencySamplesStopAtAThousandAndRestartWhenTaken) {
    // Samples 100 to 1099 fill the buffer of one machine; the next is refused and the index stays
    // at 1000, so nothing is overwritten.
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(WydajnoscSrAdd(3, 100 + i));
    EXPECT_FALSE(WydajnoscSrAdd(3, 1));
    EXPECT_EQ(svData_wydajnosc_sr_idx[3].load(), 1000);
    EXPECT_FALSE(WydajnoscSrAdd(513, 1));
    EXPECT_FALSE(WydajnoscSrAdd(-1, 1));

    std::array<int32_t, kWydajnoscSamples> out{};
    // Taking copies the samples out and sets the index back to 0. A second take therefore returns
    // 0, as does a machine number out of range.
    EXPECT_EQ(WydajnoscSrTake(3, out), 1000);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[999], 1099);
    EXPECT_EQ(svData_wydajnosc_sr_idx[3].load(), 0);
    EXPECT_EQ(WydajnoscSrTake(3, out), 0);
    EXPECT_EQ(WydajnoscSrTake(600, out), 0);
    EXPECT_TRUE(WydajnoscSrAdd(3, 5));
    // The new sample goes into slot 0 again, over the old value 100.
    EXPECT_EQ(svData_wydajnosc_sr[3][0], 5);
}

TEST_F(StationLog, ChangeCounterWrapsAndCountsEveryRaise) {
    // 65535 is the highest value of the counter, and one more raise brings it to 0. Whoever reads
    // it can rely on a change of value, not on growth.
    http_command_flag[4] = 65535;
    HttpCommandFlagInc(4);
    EXPECT_EQ(http_command_flag[4].load(), 0);
    HttpCommandFlagInc(513); // ignored
    std::vector<std::thread> t;
    for (int k = 0; k < 4; ++k)
        t.emplace_back([] {
            // Four threads with 5000 raises each make 20000, which stays below the wrap, so a lost
            // raise would show as a smaller number.
            for (int i = 0; i < 5000; ++i) {
                HttpCommandFlagInc(5);
                // Relaxed order is enough: only the total matters, and it is read after the
                // threads are joined.
                as_pcount[6].fetch_add(1, std::memory_order_relaxed);
            }
        });
    for (auto& th : t)
        th.join();
    EXPECT_EQ(http_command_flag[5].load(), 20000);
    EXPECT_EQ(as_pcount[6].load(), 20000);
}

TEST_F(StationLog, ScriptFlagsClear) {
    ScriptVar[8].f_wef = true;
    ScriptVar[8].f_operator = true;
    ScriptVar[8].Clear();
    EXPECT_FALSE(ScriptVar[8].f_wef);
    EXPECT_FALSE(ScriptVar[8].f_operator);
    ScriptVar[9].f_status = true;
    as_pcount[9] = 3;
    // Clear() resets the flags of one machine; this call also resets the counters beside them,
    // which is why SetUp uses it.
    SVDataArraysClear();
    EXPECT_FALSE(ScriptVar[9].f_status);
    EXPECT_EQ(as_pcount[9].load(), 0);
}
