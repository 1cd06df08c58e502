// Crash reports written by calling the writer directly, the framework context they carry,
// the log file place and the freeze watch in simulated time.

#include "platform/clock.h"
#include "test_common.h"
#include "thbx_crashreport.h"
#include "thbx_eureka.h"
#include "thbx_freezewatch.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <csignal>
#include <exception>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// On leaving the test, the destructor empties the globals that ContextLines reads. A failed ASSERT
// returns from the test body, and the destructor still runs then, so one test's texts cannot show
// up in the context another test expects.
struct ContextGuard {
    ~ContextGuard() {
        ESQL.clear();
        EXCPT.clear();
        ECMT.clear();
        HBX.config_info.clear();
        HBX.start_info.clear();
    }
};

} // namespace

// The two entry points, WriteFromThread and Write, must add to the same file one after the other.
// Two begin marks and two end marks show that the second call appended a whole report and did not
// replace the first.
TEST(CrashReport, WriterAppendsReportWithBacktraceAndContext) {
    QTemporaryDir dir;
    ContextGuard g;
    const QString file = dir.filePath(QStringLiteral("prog_Log_Error.elf"));
    THBX_CrashReport::SetTarget(file, QStringLiteral("prog"));
    ESQL = QStringLiteral("select * from x");
    ECMT = QStringLiteral("sv_write");
    // ContextLines builds its list at this call, so the globals have to be filled before it. EXCPT
    // is left empty on purpose: the report is expected to hold a bare "EXCPT=" line and not to
    // drop it.
    THBX_CrashReport::SetContext(THBX_EUREKA::ContextLines());
    ASSERT_TRUE(THBX_CrashReport::WriteFromThread("signal SIGSEGV (invalid memory access)"));
    ASSERT_TRUE(THBX_CrashReport::Write("second"));
    const QByteArray text = ReadFile(file);
    EXPECT_EQ(text.count(THBX_CrashReport::kBegin), 2);
    EXPECT_EQ(text.count(THBX_CrashReport::kEnd), 2);
    // Some of the parts span a line break, such as the context heading with the ESQL line. These
    // check the order of neighbouring lines as well as their presence.
    for (const char* part :
         {"program: prog\n", "reason: signal SIGSEGV (invalid memory access)\n", "reason: second\n",
          "backtrace:\n", "context:\nESQL=select * from x\n", "EXCPT=\nECMT=sv_write\n", " UTC\n"})
        EXPECT_TRUE(text.contains(part)) << part;
    // At least one frame between the backtrace header and the context.
    const qsizetype bt = text.indexOf("backtrace:\n") + 11;
    // The 11 is the length of "backtrace:" and its newline, so bt is the first byte after the
    // heading. Both searches find the first match, which makes this a check of the first report:
    // an empty backtrace would give a difference of 0.
    EXPECT_GT(text.indexOf("context:\n") - bt, 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. Reports can carry SQL text, so
    // just the owner may read or write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The target is shared by the whole process. It is emptied here because the temporary folder
    // goes away with the test and later writes must not aim into it.
    THBX_CrashReport::SetTarget(QString(), QString());
}

struct TargetCase {
    const char* name;
    const char* sub; // below the temporary folder; null: no target
    bool ok;
};

class CrashTarget : public ::testing::TestWithParam<TargetCase> {};

// Only the result of the write is compared. The null pointer case hands SetTarget an empty path,
// which must make the write return false instead of falling back to some other place.
TEST_P(CrashTarget, RefusedWithoutUsableFile) {
    QTemporaryDir dir;
    const TargetCase& c = GetParam();
    THBX_CrashReport::SetTarget(c.sub ? dir.filePath(QString::fromLatin1(c.sub)) : QString(),
                                QStringLiteral("p"));
    EXPECT_EQ(THBX_CrashReport::WriteFromThread("r"), c.ok);
    THBX_CrashReport::SetTarget(QString(), QString());
}

// The missing folder case expects false, so the writer does not create folders on its way to the
// file. The last argument turns the name field into the test's name, so the names must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Targets, CrashTarget,
    ::testing::Values(TargetCase{"NoTarget", nullptr, false},
                      TargetCase{"MissingFolder", "no/such/folder/x.elf", false},
                      TargetCase{"Plain", "x_Log_Error.elf", true}),
    [](const ::testing::TestParamInfo<TargetCase>& tc) { return std::string(tc.param.name); });

struct ContextCase {
    const char* name;
    QStringList config;
    QStringList start;
    // Holds just the lines that follow ESQL, EXCPT and ECMT; the test puts those three in front
    // itself.
    QStringList expect;
};

class CrashContext : public ::testing::TestWithParam<ContextCase> {};

TEST_P(CrashContext, LinesInOrder) {
    ContextGuard g;
    const ContextCase& c = GetParam();
    ESQL = QStringLiteral("S");
    EXCPT = QStringLiteral("E");
    ECMT = QStringLiteral("C");
    HBX.config_info = c.config;
    HBX.start_info = c.start;
    // The lists are compared whole, so an extra line, a missing line or a swapped pair fails the
    // test. A change to the order in ContextLines has to be repeated here.
    QStringList expect{QStringLiteral("ESQL=S"), QStringLiteral("EXCPT=E"),
                       QStringLiteral("ECMT=C")};
    expect += c.expect;
    EXPECT_EQ(THBX_EUREKA::ContextLines(), expect);
}

// The line expected in front of a list that has entries. With both lists filled it appears twice,
// and with both empty it does not appear.
const QString kSep = QStringLiteral("[=-----------------------");

// Configuration entries are numbered "[i00]", "[i01]" and start entries "[00]", "[01]". The count
// begins again at zero for the second list: in the last case "a" gets [i00], then "s" gets [00]
// and "t" gets [01].
INSTANTIATE_TEST_SUITE_P(
    Context, CrashContext,
    ::testing::Values(ContextCase{"Nothing", {}, {}, {}},
                      ContextCase{"ConfigOnly",
                                  {QStringLiteral("a"), QStringLiteral("b")},
                                  {},
                                  {kSep, QStringLiteral("[i00]=a"), QStringLiteral("[i01]=b")}},
                      ContextCase{
                          "StartOnly", {}, {QStringLiteral("s")}, {kSep, QStringLiteral("[00]=s")}},
                      ContextCase{"Both",
                                  {QStringLiteral("a")},
                                  {QStringLiteral("s"), QStringLiteral("t")},
                                  {kSep, QStringLiteral("[i00]=a"), kSep, QStringLiteral("[00]=s"),
                                   QStringLiteral("[01]=t")}}),
    [](const ::testing::TestParamInfo<ContextCase>& tc) { return std::string(tc.param.name); });

// Seven reports are written and five are kept, so reports 1 and 2 go and 3 to 7 stay. The loop
// number serves as the reason text, which lets the checks tell the reports apart.
TEST(CrashReport, PruneKeepsNewestFive) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.elf"));
    THBX_CrashReport::SetTarget(file, QStringLiteral("p"));
    for (int i = 1; i <= 7; ++i)
        ASSERT_TRUE(THBX_CrashReport::WriteFromThread(QByteArray::number(i).constData()));
    THBX_CrashReport::Prune(file, 5);
    const QByteArray text = ReadFile(file);
    EXPECT_EQ(text.count(THBX_CrashReport::kBegin), 5);
    // The file must begin exactly with a begin mark. A cut made by size, and not at the edge of a
    // report, would leave the tail of report 2 in front.
    EXPECT_TRUE(text.startsWith(THBX_CrashReport::kBegin));
    // Report 2 is the newest one dropped and report 3 the oldest one kept, so these two checks sit
    // on both sides of the limit. The newline in the text stops a longer number from matching.
    EXPECT_FALSE(text.contains("reason: 2\n"));
    EXPECT_TRUE(text.contains("reason: 3\n"));
    EXPECT_TRUE(text.contains("reason: 7\n"));
    THBX_CrashReport::SetTarget(QString(), QString());
}

// Things planted where the report file should be: the report goes nowhere rather than
// through them, and the writer never waits.
struct PlantCase {
    const char* name;
    // Puts something at path before the writer runs and returns whether that worked. The second
    // argument is a place outside the report file where a write that followed a link would show
    // up.
    bool (*plant)(const QByteArray& path, const QByteArray& elsewhere);
};

class CrashPlant : public ::testing::TestWithParam<PlantCase> {};

// The object is planted before the target is set and the report is written, so the writer meets it
// on its first open of the path.
TEST_P(CrashPlant, NoReportThroughIt) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("r.elf")));
    const QByteArray elsewhere = QFile::encodeName(dir.filePath(QStringLiteral("elsewhere")));
    ASSERT_TRUE(GetParam().plant(path, elsewhere));
    THBX_CrashReport::SetTarget(QFile::decodeName(path), QStringLiteral("p"));
    // Opening a FIFO for writing normally waits until somebody reads from it, and nobody does
    // here. The call must come back with false; a writer that waited would hang the test on this
    // line.
    EXPECT_FALSE(THBX_CrashReport::WriteFromThread("r"));
    // With the link this file exists and must still be empty. In the FIFO case it is never made,
    // so the check also counts on ReadFile giving nothing for a file that is not there.
    EXPECT_TRUE(ReadFile(QFile::decodeName(elsewhere)).isEmpty());
    // Nothing is compared after this call. It has to return when the path is a link or a FIFO,
    // with the limit set to a single report.
    THBX_CrashReport::Prune(QFile::decodeName(path), 1);
    THBX_CrashReport::SetTarget(QString(), QString());
}

INSTANTIATE_TEST_SUITE_P(Planted, CrashPlant,
                         ::testing::Values(PlantCase{"Symlink",
                                                     [](const QByteArray& p, const QByteArray& e) {
                                                         // The file behind the link is created first, so the
                                                         // link leads to something writable. If the writer
                                                         // followed it, the report would land there and the
                                                         // check on that file would see it.
                                                         QFile f(QFile::decodeName(e));
                                                         return f.open(QIODevice::WriteOnly) &&
                                                                ::symlink(e.constData(),
                                                                          p.constData()) == 0;
                                                     }},
                                           PlantCase{"Fifo",
                                                     [](const QByteArray& p, const QByteArray&) {
                                                         return ::mkfifo(p.constData(), 0600) == 0;
                                                     }}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// A hard link gives the old file a second name before the pruning. Afterwards the first name must
// show five reports and the second still seven, which is possible only if the first name now
// belongs to a different file.
TEST(CrashReport, PruneReplacesTheFileInsteadOfCuttingIt) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.elf"));
    const QString before = dir.filePath(QStringLiteral("before.elf"));
    THBX_CrashReport::SetTarget(file, QStringLiteral("p"));
    for (int i = 1; i <= 7; ++i)
        ASSERT_TRUE(THBX_CrashReport::WriteFromThread(QByteArray::number(i).constData()));
    // A second name for the old file: cutting it in place would cut this one too.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(before).constData()),
              0);
    THBX_CrashReport::Prune(file, 5);
    EXPECT_EQ(ReadFile(file).count(THBX_CrashReport::kBegin), 5);
    EXPECT_EQ(ReadFile(before).count(THBX_CrashReport::kBegin), 7);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The replacement is a new file, so its permissions do not carry over from the old one. They
    // have to be set to owner-only again.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    THBX_CrashReport::SetTarget(QString(), QString());
}

namespace {

// Recurses until the stack runs out; the test of depth keeps the compiler from proving it.
__attribute__((noinline)) int Deeper(volatile int* depth) {
    // Gives every call at least 4096 bytes of stack, so the recursion reaches the end after fewer
    // calls. Being volatile, the array is not optimised away.
    volatile char pad[4096];
    pad[0] = static_cast<char>(*depth);
    *depth = *depth + 1;
    if (*depth < 0)
        return 0;
    // Reading pad after the inner call returns keeps this from being a tail call. As a tail call
    // the recursion could become a loop that reuses one frame, and the stack would not run out.
    return Deeper(depth) + pad[0];
}

// A null first argument makes sigaltstack report the calling thread's setting without changing it.
// A failed call counts as having no alternate stack. The answer holds just for the thread that
// asks.
bool HasAltStack() {
    stack_t now{};
    return ::sigaltstack(nullptr, &now) == 0 && !(now.ss_flags & SS_DISABLE);
}

} // namespace

TEST(CrashReport, StackOverflowOnAnotherThreadIsReported) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("so.elf"));
    // The overflow ends the whole process, so it happens in a child, and the parent judges it by
    // the wait status and the report file. The alarm in the child ends it by another signal should
    // it hang, which fails the SIGSEGV check.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(20);
        THBX_CrashReport::SetTarget(file, QStringLiteral("so"));
        THBX_CrashReport::Install();
        // A thread whose stack is used up has no room left for a signal handler, so the handler
        // needs an alternate stack. That setting belongs to one thread, which is why PrepareThread
        // is called inside the thread and before the recursion.
        std::thread t([] {
            THBX_CrashReport::PrepareThread();
            volatile int depth = 0;
            Deeper(&depth);
        });
        // The join is not expected to return. If it does, the child leaves with code 0, and the
        // parent's WIFSIGNALED check fails.
        t.join();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    // After writing the report the child must still die from the original signal, so that a
    // waiting parent process sees the real cause.
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const QByteArray text = ReadFile(file);
    EXPECT_TRUE(text.contains("reason: signal SIGSEGV (invalid memory access)\n")) << text.data();
    // The end mark shows that the report was finished before the process died and was not cut off
    // halfway.
    EXPECT_TRUE(text.contains(THBX_CrashReport::kEnd));
}

// The thread stores its findings in locals of the test, and the join makes them ready to read. It
// looks at the stack three times: before PrepareThread, after the first call and after the second,
// which must leave the same address in place.
TEST(CrashReport, PreparedThreadHasItsOwnAltStack) {
    bool fresh = true, prepared = false, again = false;
    void* first = nullptr;
    std::thread([&] {
        fresh = HasAltStack();
        THBX_CrashReport::PrepareThread();
        prepared = HasAltStack();
        stack_t a{}, b{};
        ::sigaltstack(nullptr, &a);
        THBX_CrashReport::PrepareThread(); // a second call keeps the first stack
        ::sigaltstack(nullptr, &b);
        first = a.ss_sp;
        again = a.ss_sp == b.ss_sp;
    }).join();
    EXPECT_FALSE(fresh);
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(again);
    EXPECT_NE(first, nullptr);
}

TEST(FreezeWatchThread, WatchThreadHasAnAltStack) {
    plat::TSimClock clock(45000);
    THBX_FreezeWatch w(&clock);
    std::promise<bool> seen;
    // The callback runs on the watch's own thread, so HasAltStack answers for that thread and not
    // for the test's. A promise takes one value, so this relies on the watch reporting a stall
    // once.
    ASSERT_TRUE(w.Arm(1, [&](int64_t) { seen.set_value(HasAltStack()); }));
    // Time is moved past the one second limit before the thread starts, so its first check already
    // finds a stall. The 30 seconds below are real time and just an upper bound for a failing run.
    clock.AdvanceMs(1000);
    w.StartThread(1);
    std::future<bool> f = seen.get_future();
    ASSERT_EQ(f.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(f.get());
    // The callback reaches seen by reference, and seen is destroyed before w. The thread therefore
    // has to be stopped before the test ends.
    w.Stop();
}

namespace {

// Where the stalled thread waits; its frames must show in the freeze report.
__attribute__((noinline)) void StallForFreezeReport(std::atomic<bool>* waiting,
                                                    const std::atomic<bool>* stop) {
    // Tells the test that the thread has entered this function, so a stack taken from now on
    // contains its frame.
    waiting->store(true);
    while (!stop->load())
        ::usleep(1000);
    asm volatile("" ::: "memory"); // no tail call: the frame stays
}

// The return addresses a report's backtrace lists ("... [0x55d1c0de]").
std::vector<uintptr_t> FrameAddresses(const QByteArray& text) {
    // Finds each "[0x" and reads hexadecimal digits up to the next bracket. For "[0x1f]" the
    // digits start 3 characters after the opening bracket and are 2 long, which gives 31. Text
    // that does not parse as a number is skipped.
    std::vector<uintptr_t> out;
    for (qsizetype p = text.indexOf("[0x"); p >= 0; p = text.indexOf("[0x", p + 1)) {
        const qsizetype end = text.indexOf(']', p);
        bool ok = false;
        const uintptr_t a = text.mid(p + 3, end - p - 3).toULongLong(&ok, 16);
        if (ok)
            out.push_back(a);
    }
    return out;
}

} // namespace

TEST(CrashReport, FreezeReportShowsTheStalledThreadsStack) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fz.elf"));
    THBX_CrashReport::SetTarget(file, QStringLiteral("fz"));
    std::atomic<bool> waiting{false}, stop{false};
    std::thread stalled(StallForFreezeReport, &waiting, &stop);
    // Without this wait the stack could be taken before the thread reaches StallForFreezeReport,
    // and the address check below would fail by chance.
    while (!waiting.load())
        std::this_thread::yield();
    ASSERT_TRUE(THBX_CrashReport::WriteFromThreadFor(stalled.native_handle(), "freeze"));
    stop.store(true);
    stalled.join();
    const QByteArray text = ReadFile(file);
    EXPECT_TRUE(text.contains("backtrace of the stalled thread:\n")) << text.data();
    const auto start = reinterpret_cast<uintptr_t>(&StallForFreezeReport);
    bool inStall = false;
    // A return address points behind a call, so it lies above the function's start; 512 bytes is
    // the room allowed for the function's code. One matching frame is enough. The test thread
    // never runs this function, so a match must come from the stalled thread.
    for (uintptr_t a : FrameAddresses(text))
        inStall = inStall || (a > start && a < start + 512);
    EXPECT_TRUE(inStall) << text.data();
    THBX_CrashReport::SetTarget(QString(), QString());
}

TEST(CrashReport, StackCaptureOfAThreadThatDoesNotAnswer) {
    // The signal is blocked on that thread: the capture gives up after its time-out.
    std::atomic<bool> ready{false}, stop{false};
    std::thread deaf([&] {
        sigset_t set;
        sigemptyset(&set);
        // The capture needs this signal to be handled on the target thread. Blocking it before
        // ready is set makes sure that the first attempt cannot get an answer.
        sigaddset(&set, THBX_CrashReport::StackSignal());
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        ready.store(true);
        while (!stop.load())
            ::usleep(1000);
    });
    while (!ready.load())
        std::this_thread::yield();
    void* frames[8];
    // The room is for 8 frames and the limit is 50 ms. Giving up is reported as 0 frames, not as a
    // partial stack.
    EXPECT_EQ(THBX_CrashReport::CaptureStack(deaf.native_handle(), frames, 8, 50), 0);
    stop.store(true);
    deaf.join(); // the pending signal dies with the thread
    // This thread captures itself with a much longer limit. A late answer or leftover state from
    // the attempt that timed out must not spoil the new result.
    std::thread other([&] {
        // The next capture is not confused by the one given up on.
        EXPECT_GT(THBX_CrashReport::CaptureStack(pthread_self(), frames, 8, 2000), 0);
    });
    other.join();
}

struct PathCase {
    const char* name;
    uint8_t mode;
    const char* userPath;
    bool empty;
    // Compared only when a path is expected. The folder in front of it depends on the machine for
    // some modes, so just the end is fixed.
    const char* endsWith;
};

class EurekaPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(EurekaPath, ByMode) {
    const PathCase& c = GetParam();
    // The program name set here becomes the start of the log file's name in the modes that do not
    // use UserPath. It is global state, so it is set in every case.
    HBX_SetProgramPlace(QStringLiteral("/opt/vintu/"), QStringLiteral("Vintu_OEE_MES_Stacja"));
    THBX_EurekaSet set;
    set.PathMode = c.mode;
    set.UserPath = QString::fromLatin1(c.userPath);
    const QString p = THBX_EUREKA::LogPathFor(set);
    EXPECT_EQ(p.isEmpty(), c.empty);
    if (!c.empty) {
        EXPECT_TRUE(p.endsWith(QString::fromLatin1(c.endsWith))) << p.toStdString();
    }
}

// In mode 3 the user path is a prefix and not a folder: "/var/log/st" becomes
// "/var/log/st_Log_Error.elf". Mode 4 gives an empty path, meaning no file, and the unlisted mode
// 9 still gives a usable name.
INSTANTIATE_TEST_SUITE_P(
    Modes, EurekaPath,
    ::testing::Values(
        PathCase{"UserFolder", 0, "", false, "/Vintu_OEE_MES_Stacja_Log_Error.elf"},
        PathCase{"ProgramFolder", 1, "", false, "/Vintu_OEE_MES_Stacja_Log_Error.elf"},
        PathCase{"Documents", 2, "", false, "/Vintu_OEE_MES_Stacja_Log_Error.elf"},
        PathCase{"UserPath", 3, "/var/log/st", false, "/var/log/st_Log_Error.elf"},
        PathCase{"NoFile", 4, "", true, ""},
        PathCase{"UnknownKeepsUserFolder", 9, "", false, "/Vintu_OEE_MES_Stacja_Log_Error.elf"}),
    [](const ::testing::TestParamInfo<PathCase>& tc) { return std::string(tc.param.name); });

TEST(Eureka, StartInstallsHandlersNoneRestoresThem) {
    QTemporaryDir dir;
    THBX_EUREKA e;
    e.cfg.PathMode = 3;
    e.cfg.UserPath = dir.filePath(QStringLiteral("st"));
    // Kept from before Start, so the test can show that Start puts in another terminate handler
    // and that none brings back exactly this one.
    const std::terminate_handler before = std::get_terminate();
    e.Start();
    EXPECT_TRUE(e.active);
    EXPECT_TRUE(e.Eureka_Active());
    EXPECT_EQ(e.Eureka_log_Path, e.cfg.UserPath + QStringLiteral("_Log_Error.elf"));
    EXPECT_FALSE(e.freeze_watch);
    EXPECT_EQ(e.freeze_timeout, 20);
    struct sigaction now {};
    ::sigaction(SIGSEGV, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL);
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL); // the orderly stop keeps SIGTERM
    EXPECT_NE(std::get_terminate(), before);
    // Switching the freeze watch on also starts its thread. The later call to none has to end that
    // thread as well as remove the handlers.
    e.Eureka_AntiFreze(true, 180);
    EXPECT_TRUE(e.freeze_watch);
    EXPECT_TRUE(e.Watch().Running());
    e.none();
    EXPECT_FALSE(e.active);
    EXPECT_FALSE(e.freeze_watch);
    EXPECT_FALSE(e.Watch().Running());
    ::sigaction(SIGSEGV, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    EXPECT_EQ(std::get_terminate(), before);
    // The object is already inactive after none, so this asks for the state it is in. Here and in
    // the next calls the result matches the state asked for, and repeating a state does no harm.
    EXPECT_FALSE(e.Eureka_SetActive(false));
    EXPECT_TRUE(e.Eureka_SetActive(true));
    EXPECT_TRUE(e.Eureka_Active());
    EXPECT_FALSE(e.Eureka_SetActive(false));
    EXPECT_FALSE(e.Eureka_Active());
    THBX_CrashReport::SetTarget(QString(), QString());
}

TEST(Eureka, FreezeTimeoutBelowOneSecondRefused) {
    THBX_EUREKA e;
    // Zero seconds is refused without an exception: the flag stays false and no thread runs,
    // although the first argument asks for the watch.
    e.Eureka_AntiFreze(true, 0);
    EXPECT_FALSE(e.freeze_watch);
    EXPECT_FALSE(e.Watch().Running());
}

TEST(Eureka, ErrorRaisesWithText) {
    THBX_EUREKA e;
    try {
        e.Eureka_Error(QStringLiteral("test błędu"));
        // Reached only if Eureka_Error returns normally, which counts as a failure. The text has
        // Polish letters, so it must pass through what() as UTF-8 to compare equal.
        FAIL();
    } catch (const std::runtime_error& ex) {
        EXPECT_EQ(QString::fromStdString(ex.what()), QStringLiteral("test błędu"));
    }
}

struct ViewCase {
    const char* name;
    uint8_t path;
    uint8_t mail;
    const char* contains;
    // Text that must not appear, or null when the case has nothing to rule out.
    const char* absent;
};

class EurekaView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(EurekaView, ConfigText) {
    const ViewCase& c = GetParam();
    THBX_EUREKA e;
    e.cfg.PathMode = c.path;
    e.cfg.Mail_Mode = c.mail;
    // The angle brackets would be taken as markup in the HTML text. They must come out as
    // "/u&lt;p&gt;", and the raw form must be absent.
    e.cfg.UserPath = QStringLiteral("/u<p>");
    e.cfg.Mail_atarget = QStringLiteral("a@b.pl");
    e.cfg.Mail_adress = QStringLiteral("s@b.pl");
    e.cfg.Mail_pass = QStringLiteral("sekret");
    const QString s = e.ConfigText();
    EXPECT_TRUE(s.startsWith(QStringLiteral("<b>System raportowania zainstalowany</b><br>"
                                            "<b>System raportowania wyłaczony</b><br>")));
    EXPECT_TRUE(s.contains(QString::fromUtf8(c.contains))) << s.toStdString();
    if (c.absent) {
        EXPECT_FALSE(s.contains(QString::fromUtf8(c.absent)));
    }
    // Checked for every row, including those that show mail addresses: the text for the screen may
    // name the addresses but not the mail password.
    EXPECT_FALSE(s.contains(QStringLiteral("sekret")));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, EurekaView,
    ::testing::Values(
        ViewCase{"AppFolder", 1, 0, "Lokalizacja pliku logu:<ind=\"200\">", nullptr},
        ViewCase{"UserPathEscaped", 3, 0, "W katalogu użykownika: /u&lt;p&gt;", "/u<p>"},
        ViewCase{"NoLog", 4, 0, "Nie zapisuj pliku logu", nullptr},
        ViewCase{"NoMail", 0, 0, "Wysyłanie raportu pocztą email:  <ind=\"200\">", "z adresu"},
        ViewCase{"Maker", 0, 1, "Wyślij do producenta", "z adresu"},
        ViewCase{"Target", 0, 2, "Wyślij na adres : a@b.pl", nullptr},
        ViewCase{"TargetSender", 0, 2, "wyślij z adresu: s@b.pl<br>", nullptr}),
    [](const ::testing::TestParamInfo<ViewCase>& tc) { return std::string(tc.param.name); });

// Freeze watch steps in simulated time: 'b' beat, 'a' advance by ms, then a check.
struct FreezeStep {
    bool beat;
    int64_t advance_ms;
    // The result expected from Check after the beat and the advance of this step have been made,
    // in that order.
    bool reports;
};

struct FreezeCase {
    const char* name;
    int timeout_s;
    std::vector<FreezeStep> steps;
    int total;
};

class FreezeWatch : public ::testing::TestWithParam<FreezeCase> {};

TEST_P(FreezeWatch, ReportsOncePerStall) {
    const FreezeCase& c = GetParam();
    plat::TSimClock clock(45000);
    THBX_FreezeWatch w(&clock);
    std::vector<int64_t> stalls;
    // The callback collects the stalls, so the test can compare two counts with the expected
    // total: the watch's own number of reports and the number of calls made.
    ASSERT_TRUE(w.Arm(c.timeout_s, [&](int64_t ms) { stalls.push_back(ms); }));
    for (size_t i = 0; i < c.steps.size(); ++i) {
        if (c.steps[i].beat)
            w.Beat();
        clock.AdvanceMs(c.steps[i].advance_ms);
        EXPECT_EQ(w.Check(), c.steps[i].reports) << "step " << i;
    }
    EXPECT_EQ(w.Reports(), c.total);
    EXPECT_EQ(static_cast<int>(stalls.size()), c.total);
}

// In the last case 2500 ms passes the 2 s limit and reports. The beat is then seen by a check with
// no advance, which restarts the count: 1000 ms is too short, and the next 1000 ms makes 2000 and
// reports again. Reaching the limit exactly counts as a stall.
INSTANTIATE_TEST_SUITE_P(
    Steps, FreezeWatch,
    ::testing::Values(
        FreezeCase{"BeatingNeverReports",
                   2,
                   {{true, 1500, false}, {true, 1500, false}, {true, 1500, false}},
                   0},
        FreezeCase{"JustBelowTimeout", 2, {{false, 1999, false}}, 0},
        FreezeCase{"AtTimeout", 2, {{false, 2000, true}}, 1},
        FreezeCase{"OnceWhileStalled", 2, {{false, 2500, true}, {false, 5000, false}}, 1},
        // The beat moves: the stall counts from the check that saw it move.
        FreezeCase{
            "AgainAfterRecovery",
            2,
            {{false, 2500, true}, {true, 0, false}, {false, 1000, false}, {false, 1000, true}},
            2}),
    [](const ::testing::TestParamInfo<FreezeCase>& tc) { return std::string(tc.param.name); });

// Arm refuses a limit of zero and an empty callback. After Disarm the clock goes 10 s forward, ten
// times the armed limit, so a false result from Check must come from the disarming.
TEST(FreezeWatchArm, RefusesBadTimeoutAndDisarmedNeverReports) {
    plat::TSimClock clock(45000);
    THBX_FreezeWatch w(&clock);
    EXPECT_FALSE(w.Arm(0, [](int64_t) {}));
    EXPECT_FALSE(w.Arm(5, {}));
    EXPECT_TRUE(w.Arm(1, [](int64_t) {}));
    w.Disarm();
    clock.AdvanceMs(10000);
    EXPECT_FALSE(w.Check());
}

TEST(FreezeWatchThread, ThreadWritesTheReport) {
    plat::TSimClock clock(45000);
    THBX_FreezeWatch w(&clock);
    std::promise<int64_t> reported;
    ASSERT_TRUE(w.Arm(3, [&](int64_t ms) { reported.set_value(ms); }));
    clock.AdvanceMs(3000);
    w.StartThread(1);
    std::future<int64_t> f = reported.get_future();
    // Waits for the event, not for a time: the thread checks every millisecond.
    ASSERT_EQ(f.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // The simulated clock stands still once the thread runs, so the reported length is exactly the
    // 3000 ms advanced before, however long the thread takes in real time.
    EXPECT_EQ(f.get(), 3000);
    w.Stop();
    EXPECT_FALSE(w.Running());
}

TEST(Eureka, FreezeReportGoesToTheLogFile) {
    QTemporaryDir dir;
    plat::TSimClock clock(45000);
    // The simulated clock has to be in place before the object is created. The inner block
    // destroys the object before the clock is taken away again, so it never outlives the clock it
    // was given.
    plat::SetClock(&clock);
    {
        THBX_EUREKA e;
        e.cfg.PathMode = 3;
        e.cfg.UserPath = dir.filePath(QStringLiteral("fr"));
        e.Start();
        e.Eureka_AntiFreze(true, 2);
        e.Watch().Stop(); // drive it by hand
        // The heartbeat is followed by a check that notices it and starts the count there.
        // Advancing 2000 ms then reaches the 2 s limit exactly, so the second check reports.
        e.Heartbeat();
        EXPECT_FALSE(e.Watch().Check()); // the beat moved: alive
        clock.AdvanceMs(2000);
        EXPECT_TRUE(e.Watch().Check());
        e.none();
        const QByteArray text = ReadFile(e.Eureka_log_Path);
        EXPECT_TRUE(text.contains("reason: freeze: the main thread did not answer for 2 s\n"));
        EXPECT_TRUE(text.contains("backtrace of the stalled thread:\n"));
    }
    plat::SetClock(nullptr);
    THBX_CrashReport::SetTarget(QString(), QString());
}
