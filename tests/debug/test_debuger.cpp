// The debug-console block as the outside viewer sees it: a second mapping of the same name.

#include "platform/clock.h"
#include "platform/shared_memory.h"
#include "thbx_debuger.h"
#include "uHBX_CORE.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace hbx_debug;

namespace {

// Each test process has its own block name, so parallel runs never share one.
QString UniqueName(const char* tag) {
    // The process id keeps parallel processes apart and the tag keeps the tests of one process
    // apart.
    return QStringLiteral("vintu_test_dbg_%1_%2").arg(::getpid()).arg(QLatin1String(tag));
}

class DebugBlock : public ::testing::Test {
protected:
    // The order matters: the viewer opens a block that must exist by then. The assert ends the
    // test here if it does not, before any read through the viewer.
    void SetUp() override {
        map.MailMapFileName = UniqueName("blk");
        map.CreateMap();
        ASSERT_TRUE(viewer.Open(map.MailMapFileName));
    }
    // Reads an entry straight from the shared bytes, not through GetLogLine, so the layout itself
    // is tested. The first byte is the length and the text follows: "L3" is 2, 'L', '3'. The index
    // is not checked, so it must stay within the log.
    QByteArray LogEntry(int i) const {
        const uint8_t* e = viewer.Data() + kLog + static_cast<size_t>(i) * kLogEntrySize;
        return QByteArray(reinterpret_cast<const char*>(e + 1), e[0]);
    }
    THBX_DEBUG_map map;
    // Declared after map, so it is destroyed first and the second mapping goes before the writer's
    // own.
    plat::TSharedMemoryBlock viewer;
};

} // namespace

TEST_F(DebugBlock, SizeAndFlagsStartAtZero) {
    EXPECT_EQ(viewer.Size(), kBlockSize);
    EXPECT_EQ(viewer.ReadU8(kSInfoChange), 0);
    EXPECT_EQ(viewer.ReadU8(kXInfoChange), 0);
    EXPECT_EQ(viewer.ReadU8(kLogChange), 0);
}

struct TextCase {
    const char* name;
    bool sinfo; // sInfo, else xInfo
    int length;
    // Characters left after the cut, which is also the offset of the terminating zero in the
    // field.
    size_t stored;
};

class DebugText : public DebugBlock, public ::testing::WithParamInterface<TextCase> {};

TEST_P(DebugText, CutWithTerminatingZeroAndFlag) {
    const TextCase& c = GetParam();
    // Fill the field first so the terminating zero is seen to be written, not left over.
    const QString full(c.sinfo ? int(kSInfoChars) : int(kXInfoChars), QLatin1Char('x'));
    // SaveSLog writes the xInfo field, not the list of log lines; that one is filled by toLog.
    c.sinfo ? map.SaveSInfo(full) : map.SaveSLog(full);
    const QString text(c.length, QLatin1Char('a'));
    c.sinfo ? map.SaveSInfo(text) : map.SaveSLog(text);
    const size_t at = c.sinfo ? kSInfo : kXInfo;
    // For a text of the full 10000 characters the zero is at offset 10000, one byte past the last
    // character, so the field needs room for one byte more than its limit.
    EXPECT_EQ(viewer.ReadU8(at + c.stored), 0);
    // With an empty text the byte before the zero would lie outside the field.
    if (c.stored > 0) {
        EXPECT_EQ(viewer.ReadU8(at + c.stored - 1), 'a');
    }
    EXPECT_EQ(viewer.ReadU8(c.sinfo ? kSInfoChange : kXInfoChange), 1);
    EXPECT_EQ(viewer.ReadU8(c.sinfo ? kXInfoChange : kSInfoChange), 0); // the other field's
    EXPECT_EQ((c.sinfo ? map.GetSInfo() : map.GetSLog()).size(), qsizetype(c.stored));
}

// The generator turns the name into part of the test's name, so names must be unique and made of
// letters and digits. XInfoEmpty shows that saving an empty text still raises the change flag.
INSTANTIATE_TEST_SUITE_P(
    Fields, DebugText,
    ::testing::Values(TextCase{"SInfoShort", true, 5, 5},
                      TextCase{"SInfoExact", true, 10000, 10000},
                      // The terminating zero of a cut configuration report is at 50412.
                      TextCase{"SInfo12000", true, 12000, 10000},
                      TextCase{"XInfoEmpty", false, 0, 0},
                      TextCase{"XInfo25000", false, 25000, 20000}),
    [](const ::testing::TestParamInfo<TextCase>& tc) { return std::string(tc.param.name); });

TEST_F(DebugBlock, SInfoCutEndsAtOffset50412) {
    // The offsets are literals so that a moved field fails here even if the constants move along
    // with it. The field starts at 50412 - 10000 = 40412.
    map.SaveSInfo(QString(12000, QLatin1Char('c')));
    EXPECT_EQ(viewer.ReadU8(50411), 'c');
    EXPECT_EQ(viewer.ReadU8(50412), 0);
}

struct LogCase {
    const char* name;
    int lines; // lines added, "L<n>" with n from 1
    int entry; // entry looked at
    const char* expect;
};

class DebugLog : public DebugBlock, public ::testing::WithParamInterface<LogCase> {};

// After n lines entry e holds line n - e: with 202 lines, entry 200 holds "L2". The log has 201
// entries, 0 to 200.
TEST_P(DebugLog, NewestFirstOldestFallsOff) {
    const LogCase& c = GetParam();
    for (int i = 1; i <= c.lines; ++i)
        map.toLog(QStringLiteral("L%1").arg(i));
    EXPECT_EQ(LogEntry(c.entry), QByteArray(c.expect));
    // The writer's own reading must agree with what the viewer sees in the raw bytes.
    EXPECT_EQ(map.GetLogLine(c.entry), QString::fromLatin1(c.expect));
    EXPECT_EQ(viewer.ReadU8(kLogChange), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DebugLog,
    ::testing::Values(LogCase{"OneLine", 1, 0, "L1"}, LogCase{"NewestIsEntry0", 3, 0, "L3"},
                      LogCase{"OldestLast", 3, 2, "L1"}, LogCase{"Full201", 201, 200, "L1"},
                      // The 202nd line pushes the first one out.
                      LogCase{"Line202PushesFirst", 202, 200, "L2"},
                      LogCase{"Line202Newest", 202, 0, "L202"}),
    [](const ::testing::TestParamInfo<LogCase>& tc) { return std::string(tc.param.name); });

TEST_F(DebugBlock, LongLineStoredWith200AndPolishIn8Bit) {
    map.toLog(QString(300, QLatin1Char('z')));
    // The length byte holds the cut length, 200, not the 300 characters passed in.
    EXPECT_EQ(viewer.ReadU8(kLog), 200);
    EXPECT_EQ(LogEntry(0), QByteArray(200, 'z'));
    map.toLog(QStringLiteral("żółć"));
    // Four letters take four bytes; in UTF-8 they would take eight.
    EXPECT_EQ(viewer.ReadU8(kLog), 4);
    EXPECT_EQ(map.GetLogLine(0), QStringLiteral("żółć"));
    // The earlier line moved down by one entry with its full length.
    EXPECT_EQ(LogEntry(1), QByteArray(200, 'z'));
}

TEST(DebugMap, WritersDoNothingUnmapped) {
    // CreateMap is not called, so the writers have no block to write to and the getters return
    // empty texts.
    THBX_DEBUG_map m;
    m.toLog(QStringLiteral("x"));
    m.SaveSInfo(QStringLiteral("x"));
    m.SaveSLog(QStringLiteral("x"));
    EXPECT_FALSE(m.is_active);
    EXPECT_TRUE(m.GetSInfo().isEmpty());
    EXPECT_TRUE(m.GetLogLine(0).isEmpty());
}

TEST(DebugMap, CreateFailureThrowsErrorMapedFile) {
    THBX_DEBUG_map m; // no name: the block cannot be made
    // A try block is used because the message is checked as well as the type. An exception of
    // another type is not caught here and fails the test.
    try {
        m.CreateMap();
        FAIL() << "no exception";
    } catch (const THBX_StartError& e) {
        EXPECT_STREQ(e.what(), "error maped file");
    }
    EXPECT_FALSE(m.is_active);
    // The exception carries only the fixed text; the map keeps an error text of its own that can
    // be read afterwards.
    EXPECT_FALSE(m.ErrorText().isEmpty());
}

TEST(Debuger, InitPublishesStartTimeAndConfigInfoStopUnmaps) {
    plat::TSimClock clock(45000.5);
    plat::SetClock(&clock);
    // Init writes these lines into sInfo with a line end after each, the last one included.
    HBX.config_info = QStringList{QStringLiteral("application: x"), QStringLiteral("temp: /t")};
    THBX_DEBUG_map m;
    THBX_DEBUGER dbg(&m);
    const QString name = UniqueName("init");
    dbg.Init(name);
    plat::TSharedMemoryBlock viewer;
    ASSERT_TRUE(viewer.Open(name));
    EXPECT_DOUBLE_EQ(viewer.ReadF64(kStartTime), 45000.5);
    EXPECT_EQ(m.GetSInfo(), QStringLiteral("application: x\r\ntemp: /t\r\n"));
    EXPECT_EQ(viewer.ReadU8(kSInfoChange), 1);
    dbg.info(QStringLiteral("free text"));
    // Free text goes to xInfo and leaves the configuration report in sInfo alone.
    EXPECT_EQ(m.GetSLog(), QStringLiteral("free text"));
    dbg.Stop();
    EXPECT_FALSE(m.is_active);
    dbg.Log(QStringLiteral("after stop")); // ignored, no crash
    // The clock is a local object, so the global pointer to it must be cleared before the test
    // returns. The shared config_info is emptied for the same reason: later tests would see it.
    plat::SetClock(nullptr);
    HBX.config_info.clear();
}

TEST(Debuger, TicksMeasureAndLog) {
    plat::TSimClock clock(45000);
    plat::SetClock(&clock);
    THBX_DEBUG_map m;
    m.MailMapFileName = UniqueName("tick");
    m.CreateMap();
    THBX_DEBUGER dbg(&m);
    dbg.Ticks_Start();
    // Starting the measurement writes a log line of its own.
    EXPECT_EQ(m.GetLogLine(0), QStringLiteral("Tick start"));
    clock.AdvanceMs(1234);
    dbg.Ticks(QStringLiteral("load"), QStringLiteral("P"));
    EXPECT_EQ(dbg.tick_stop, 1234);
    EXPECT_EQ(dbg.tick_count, 1);
    EXPECT_TRUE(dbg.last_tick_str.startsWith(QStringLiteral("Tick: 1  load ")));
    // The milliseconds are grouped in thousands, so 1234 reads "1 234".
    EXPECT_TRUE(dbg.last_tick_str.endsWith(QStringLiteral("1 234")))
        << dbg.last_tick_str.toStdString();
    // The second argument is added to the log line only; last_tick_str ends with the time.
    EXPECT_EQ(m.GetLogLine(0), dbg.last_tick_str + QStringLiteral(" P"));
    clock.AdvanceMs(7);
    dbg.Ticks(QStringLiteral("b"), QStringLiteral("Q"));
    // A total since the start would be 1241.
    EXPECT_EQ(dbg.tick_stop, 7); // measured from the previous reading
    EXPECT_EQ(dbg.tick_count, 2);
    plat::SetClock(nullptr);
}
