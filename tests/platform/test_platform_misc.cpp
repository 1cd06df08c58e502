// Rounding, Windows-1250, single-instance lock, shared memory and the clocks.

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/private_files.h"
#include "platform/rounding.h"
#include "platform/shared_memory.h"
#include "platform/single_instance.h"
#include "test_print.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace plat;

// The ends of the 64-bit range, where results stop when the input is too large or too small.
constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- Rounding ----

struct RoundCase {
    const char* name;
    double in;
    int64_t round;
    int64_t trunc;
};

class Rounding : public ::testing::TestWithParam<RoundCase> {};

// Halves go to the even neighbour, so 1.5 and 2.5 both round to 2, while Trunc just cuts the
// fraction towards zero.
TEST_P(Rounding, HalfToEvenAndSaturating) {
    const RoundCase& c = GetParam();
    EXPECT_EQ(Round(c.in), c.round);
    EXPECT_EQ(Trunc(c.in), c.trunc);
}

// A rounding that followed the processor's mode would turn 0.5 into 1 under FE_UPWARD, where the
// table wants 0.
TEST_P(Rounding, IgnoresTheCurrentRoundingMode) {
    const RoundCase& c = GetParam();
    const int saved = std::fegetround();
    std::fesetround(FE_UPWARD);
    // The result is kept and the old mode put back before the check, so the comparison and later
    // tests run with normal rounding.
    const int64_t r = Round(c.in);
    std::fesetround(saved);
    EXPECT_EQ(r, c.round);
}

// 0.49999999999999994 is the largest double below one half; adding 0.5 to it gives exactly 1.0, so
// rounding by adding a half and cutting would answer 1. Two to the 63rd is one past the largest
// int64_t and stops at the maximum, but its negative is the minimum itself. NaN gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, Rounding,
    ::testing::Values(RoundCase{"HalfDown", 0.5, 0, 0}, RoundCase{"OneAndHalfUp", 1.5, 2, 1},
                      RoundCase{"TwoAndHalfDown", 2.5, 2, 2}, RoundCase{"MinusHalf", -0.5, 0, 0},
                      RoundCase{"MinusOneAndHalf", -1.5, -2, -1},
                      RoundCase{"MinusTwoAndHalf", -2.5, -2, -2},
                      RoundCase{"BelowHalf", 0.49999999999999994, 0, 0},
                      RoundCase{"Ordinary", 3.7, 4, 3}, RoundCase{"OrdinaryNegative", -3.7, -4, -3},
                      RoundCase{"NaN", kNaN, 0, 0}, RoundCase{"Huge", 1e300, kI64Max, kI64Max},
                      RoundCase{"HugeNegative", -1e300, kI64Min, kI64Min},
                      RoundCase{"Infinity", kInf, kI64Max, kI64Max},
                      RoundCase{"TwoTo63", 9223372036854775808.0, kI64Max, kI64Max},
                      RoundCase{"MinusTwoTo63", -9223372036854775808.0, kI64Min, kI64Min}),
    [](const auto& p) { return std::string(p.param.name); });

// 3e9 does not fit 32 bits and stops at the limit. -2147483648.9 is a case of its own: cutting the
// fraction already gives the minimum, so the limit must be tested after the cut or allow for the
// fraction.
TEST(Rounding32, Saturates) {
    EXPECT_EQ(Round32(2.5), 2);
    EXPECT_EQ(Round32(3e9), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Round32(-3e9), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Trunc32(-2147483648.9), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Trunc32(kNaN), 0);
}

// ---- Windows-1250 ----

TEST(Codepage, PolishLettersBothWays) {
    const QString polish = QStringLiteral("ąęłńóśźżĄĘŁŃÓŚŹŻ");
    // Written out in hex so that each direction is checked against fixed bytes, not just against
    // the other direction.
    const QByteArray bytes = "\xB9\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xCA\xA3\xD1\xD3\x8C\x8F\xAF";
    EXPECT_EQ(ToCp1250(polish), bytes);
    EXPECT_EQ(FromCp1250(bytes), polish);
    EXPECT_EQ(ToCp1250(QStringLiteral("€ a")), QByteArray("\x80 a"));
}

TEST(Codepage, UnmappableBecomesQuestionMark) {
    EXPECT_EQ(ToCp1250(QStringLiteral("a中b")), QByteArray("a?b"));
    // The emoji takes two UTF-16 units, so a converter working unit by unit would give two
    // question marks.
    EXPECT_EQ(ToCp1250(QStringLiteral("x😀y")), QByteArray("x?y")); // one '?' per character
    EXPECT_EQ(ToCp1250(QString(QChar(0xD800))), QByteArray("?"));  // lone surrogate
}

// Windows-1250 leaves a few byte values without a character, such as 0x81. They must survive as
// well, because a file is decoded and encoded again when it is rewritten.
TEST(Codepage, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    // The counter is an int because a byte would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(ToCp1250(FromCp1250(all)), all);
}

struct Utf8Case {
    const char* name;
    QByteArray bytes;
    bool valid;
};

class Utf8Validity : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Validity, Detects) {
    EXPECT_EQ(IsValidUtf8(GetParam().bytes), GetParam().valid);
}

// The refused rows are the usual traps: C0 80 is a two-byte form of character 0, ED A0 80 encodes
// the surrogate U+D800, F4 90 80 80 is U+110000, one past the last character, and E2 82 lacks its
// third byte. An empty text counts as valid.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Validity,
    ::testing::Values(Utf8Case{"Empty", "", true}, Utf8Case{"Ascii", "key=value\r\n", true},
                      Utf8Case{"Polish", "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", true},
                      Utf8Case{"FourByte", "\xF0\x9F\x98\x80", true},
                      Utf8Case{"Cp1250Polish", "\xB9\xEA\xB3", false},
                      Utf8Case{"Overlong", "\xC0\x80", false},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", false},
                      Utf8Case{"Truncated", "a\xE2\x82", false},
                      Utf8Case{"PastMaximum", "\xF4\x90\x80\x80", false},
                      Utf8Case{"LoneContinuation", "\x80", false}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- Single instance ----

class SingleInstanceTest : public ::testing::Test {
protected:
    // The variable points at a folder that does not exist yet, two levels deep, so the tests also
    // show that Acquire creates it.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.filePath(QStringLiteral("run/nested"));
        qputenv("VINTU_RUNTIME_DIR", QFile::encodeName(folder_));
    }
    // The environment belongs to the whole process, so the variable must go before tests of other
    // fixtures run.
    void TearDown() override { qunsetenv("VINTU_RUNTIME_DIR"); }

    // Runs Acquire in a child process; its exit code says whether it got the lock.
    static bool AcquireInChild(const QString& name) {
        // The child leaves through _exit, which skips destructors and the parent's exit handlers,
        // so it does not run any of gtest's own shutdown. A lock it got is gone when it ends, so a
        // true result leaves nothing held.
        const pid_t pid = ::fork();
        if (pid == 0) {
            TSingleInstance other;
            ::_exit(other.Acquire(name) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal has no exit code and counts as not having got the lock.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    QTemporaryDir dir_;
    QString folder_;
};

// The holder blocks a second object in the same process and also another process, but only for the
// same name. Release then frees the name for both.
TEST_F(SingleInstanceTest, SecondHolderFailsUntilRelease) {
    TSingleInstance first;
    ASSERT_TRUE(first.Acquire(QStringLiteral("Vintu_Station"))) << qPrintable(first.ErrorText());
    EXPECT_TRUE(first.Held());
    EXPECT_TRUE(QFileInfo(folder_).isDir()); // created when missing

    TSingleInstance second; // same process, own open file: still a conflict
    EXPECT_FALSE(second.Acquire(QStringLiteral("Vintu_Station")));
    EXPECT_FALSE(second.Held());
    EXPECT_FALSE(second.ErrorText().isEmpty());
    EXPECT_FALSE(AcquireInChild(QStringLiteral("Vintu_Station")));
    EXPECT_TRUE(AcquireInChild(QStringLiteral("Another_Name")));

    first.Release();
    EXPECT_FALSE(first.Held());
    EXPECT_TRUE(AcquireInChild(QStringLiteral("Vintu_Station")));
    // The child above took the lock and lost it by ending, and an object whose earlier Acquire
    // failed can be used again.
    EXPECT_TRUE(second.Acquire(QStringLiteral("Vintu_Station")));
}

// The system drops the lock with the process, so a crash must not lock the program out of its next
// start.
TEST_F(SingleInstanceTest, DeadHolderLeavesNoLock) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        TSingleInstance held;
        // Dies holding the lock, without any release.
        ::_exit(held.Acquire(QStringLiteral("crashy")) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Without proof that the child really held the lock, the Acquire below would show nothing.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    TSingleInstance next;
    EXPECT_TRUE(next.Acquire(QStringLiteral("crashy")));
}

// ASCII letters, digits, dot, minus and underscore stay, and any other character in these cases
// becomes one underscore, so "zażółć" turns into "za" and four of them. Dots may stay because
// without a slash ".." cannot climb out of the folder.
TEST_F(SingleInstanceTest, NamesStayInsideTheFolder) {
    struct {
        const char* in;
        const char* out;
    } const cases[] = {{"Vintu-OEE_1.0", "Vintu-OEE_1.0"},
                       {"../../etc/passwd", ".._.._etc_passwd"},
                       {"a b/c\\d", "a_b_c_d"},
                       {"Global\\Mutex", "Global_Mutex"},
                       {"zażółć", "za____"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SafeObjectName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(QFileInfo(TSingleInstance::LockFilePath(QString::fromUtf8(c.in))).absolutePath(),
                  QFileInfo(folder_).absoluteFilePath());
    }
    TSingleInstance lock;
    EXPECT_TRUE(lock.Acquire(QStringLiteral("../escape")));
    EXPECT_TRUE(QFileInfo::exists(folder_ + QStringLiteral("/.._escape.lock")));
    // An empty name is refused, and the lock on "../escape" held until then is given up too: after
    // a failed Acquire the object holds nothing.
    EXPECT_FALSE(lock.Acquire(QString()));
    EXPECT_FALSE(lock.Held());
}

TEST_F(SingleInstanceTest, LockFileIsNotInherited) {
    TSingleInstance lock;
    ASSERT_TRUE(lock.Acquire(QStringLiteral("cloexec")));
    const QByteArray path = QFile::encodeName(TSingleInstance::LockFilePath("cloexec"));
    // Find our descriptor for the file and check its close-on-exec flag.
    bool found = false;
    // The lock object does not hand out its descriptor, so the open ones are searched for the one
    // whose device and inode match the lock file. Numbers not in use just fail fstat.
    for (int fd = 0; fd < 1024 && !found; ++fd) {
        struct stat a {
        }, b{};
        if (::fstat(fd, &a) == 0 && ::stat(path.constData(), &b) == 0 && a.st_ino == b.st_ino &&
            a.st_dev == b.st_dev) {
            found = true;
            // Without this flag a program started by exec would get the descriptor as well and
            // could keep the lock file open after this process has ended.
            EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        }
    }
    // Keeps the test from passing when the loop never met the descriptor and so checked no flag.
    EXPECT_TRUE(found);
}

// Runs f in a child process that is killed after 10 s, so a call that blocks for good fails
// the test instead of hanging it: 1 when f answered true, 0 when false, -1 when it hung.
template <typename F> int InChildWithin10s(F f) {
    // The alarm is set in the child, where its default action is to kill the process. Checks made
    // inside f would be lost with the child, so f must put its whole verdict into the bool it
    // returns.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(10);
        ::_exit(f() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by the alarm did not exit normally, which is what turns a hang into -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another user for the files and folders planted by the tests; root only can make them.
constexpr uid_t kOtherUid = 65534;

// The file must be 0600 and its folder 0700, so other users can neither open the lock nor put
// anything in its place.
TEST_F(SingleInstanceTest, LockFileIsPrivateAndRegular) {
    TSingleInstance lock;
    ASSERT_TRUE(lock.Acquire(QStringLiteral("private"))) << qPrintable(lock.ErrorText());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(TSingleInstance::LockFilePath("private")).constData(), &st),
              0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(folder_).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

struct PlantCase {
    const char* name;
    // Puts something at the lock file's place; false when the test cannot (not root).
    bool (*plant)(const QByteArray& path, const QByteArray& elsewhere);
};

class LockPlant : public SingleInstanceTest, public ::testing::WithParamInterface<PlantCase> {};

TEST_P(LockPlant, RefusedWithoutBlocking) {
    // Taking another lock first makes the runtime folder, without which there would be no place to
    // plant anything.
    TSingleInstance probe; // makes the folder
    ASSERT_TRUE(probe.Acquire(QStringLiteral("probe"))) << qPrintable(probe.ErrorText());
    const QByteArray path = QFile::encodeName(TSingleInstance::LockFilePath("planted"));
    const QByteArray elsewhere = QFile::encodeName(dir_.filePath(QStringLiteral("elsewhere")));
    if (!GetParam().plant(path, elsewhere))
        GTEST_SKIP() << "planting a file of another user needs root";
    // The lambda answers true when something is wrong: the lock was granted, or it was refused
    // without an error text. So 0 is the one good result, and -1 means that the call blocked, as
    // opening a FIFO can while nobody has its other end.
    EXPECT_EQ(InChildWithin10s([] {
                  TSingleInstance lock;
                  return lock.Acquire(QStringLiteral("planted")) || lock.ErrorText().isEmpty();
              }),
              0);
    struct stat st {};
    // Matters for the link: a create that followed it would have made the file at its target.
    EXPECT_NE(::stat(elsewhere.constData(), &st), 0); // nothing made through a link
}

INSTANTIATE_TEST_SUITE_P(
    Planted, LockPlant,
    ::testing::Values(
        PlantCase{"Fifo",
                  [](const QByteArray& p, const QByteArray&) { return ::mkfifo(p, 0666) == 0; }},
        PlantCase{"Symlink",
                  [](const QByteArray& p, const QByteArray& e) { return ::symlink(e, p) == 0; }},
        PlantCase{"Folder",
                  [](const QByteArray& p, const QByteArray&) { return ::mkdir(p, 0700) == 0; }},
        PlantCase{"OtherUsersFile",
                  [](const QByteArray& p, const QByteArray&) {
                      // Only root can give a file to another user; returning false makes the test
                      // skip and not fail.
                      if (::geteuid() != 0)
                          return false;
                      const int fd = ::open(p, O_CREAT | O_WRONLY, 0644);
                      const bool ok = fd >= 0 && ::fchown(fd, kOtherUid, kOtherUid) == 0;
                      ::close(fd);
                      return ok;
                  }}),
    [](const auto& p) { return std::string(p.param.name); });

struct FolderCase {
    const char* name;
    const char* vintu_env; // VINTU_RUNTIME_DIR below the temporary folder; null: unset
    const char* xdg_env;   // XDG_RUNTIME_DIR below the temporary folder; null: unset
    const char* expect;    // below the temporary folder; "" refused; "tmp" the per-user /tmp one
    // Runs after the variables are set and before the folder is asked for; null when there is
    // nothing to set up.
    void (*prepare)(const QString& base);
};

class RuntimeFolderRule : public ::testing::TestWithParam<FolderCase> {
protected:
    void TearDown() override {
        qunsetenv("VINTU_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
    }
    QTemporaryDir dir_;
};

TEST_P(RuntimeFolderRule, OwnPrivateFolderOrNone) {
    const FolderCase& c = GetParam();
    // A desktop session usually sets XDG_RUNTIME_DIR itself, so both start out unset, and a row
    // sees only what it asks for.
    qunsetenv("VINTU_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    if (c.vintu_env)
        qputenv("VINTU_RUNTIME_DIR", QFile::encodeName(dir_.filePath(c.vintu_env)));
    if (c.xdg_env)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.filePath(c.xdg_env)));
    if (c.prepare)
        c.prepare(dir_.path());
    QString error;
    const QString got = UserRuntimeFolder(&error);
    // Wrapped in QByteArray to compare the text; two plain char pointers would compare addresses.
    const QString expect = QByteArray(c.expect) == "tmp"
                               ? QStringLiteral("/tmp/vintu-runtime-%1").arg(::geteuid())
                           : *c.expect ? dir_.filePath(QString::fromLatin1(c.expect))
                                       : QString();
    EXPECT_EQ(got, expect) << qPrintable(error);
    // Folder and error exclude each other: a refusal must give a reason, and success must leave
    // the text empty.
    EXPECT_EQ(error.isEmpty(), !expect.isEmpty()) << qPrintable(error);
    if (!got.isEmpty()) {
        struct stat st {};
        // lstat looks at the entry itself, so a link to a good folder would fail the S_ISDIR check
        // below.
        ASSERT_EQ(::lstat(QFile::encodeName(got).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 022, 0u);
    }
}

// The program's own variable wins over the session's. The two differ when the folder is no good: a
// missing session folder falls back to the one in /tmp, while a folder named by VINTU_RUNTIME_DIR
// that is a link, writable by others or owned by someone else is refused with no fallback.
INSTANTIATE_TEST_SUITE_P(
    Rules, RuntimeFolderRule,
    ::testing::Values(FolderCase{"VintuSettingFirst", "v/run", "x", "v/run", nullptr},
                      FolderCase{"SessionFolder", nullptr, "x", "x/vintu",
                                 [](const QString& b) { QDir(b).mkdir(QStringLiteral("x")); }},
                      FolderCase{"PerUserTmpFolder", nullptr, nullptr, "tmp", nullptr},
                      FolderCase{"MissingSessionFolderFallsBack", nullptr, "gone", "tmp", nullptr},
                      FolderCase{"OpenToOthersRefused", "open", nullptr, "",
                                 [](const QString& b) {
                                     // The mode is set by a separate chmod, since the umask would
                                     // have cut it while creating the folder.
                                     QDir(b).mkdir(QStringLiteral("open"));
                                     ::chmod(QFile::encodeName(b + QStringLiteral("/open")), 0777);
                                 }},
                      FolderCase{"LinkRefused", "link", nullptr, "",
                                 [](const QString& b) {
                                     QDir(b).mkdir(QStringLiteral("real"));
                                     ::symlink(QFile::encodeName(b + QStringLiteral("/real")),
                                               QFile::encodeName(b + QStringLiteral("/link")));
                                 }},
                      FolderCase{"OtherUsersRefused", "theirs", nullptr, "",
                                 [](const QString& b) {
                                     const QByteArray p =
                                         QFile::encodeName(b + QStringLiteral("/theirs"));
                                     ::mkdir(p, 0700);
                                     // An ordinary user cannot give the folder away, so it is
                                     // opened to all instead, and the same refusal is expected for
                                     // another reason.
                                     if (::chown(p, kOtherUid, kOtherUid) != 0)
                                         ::chmod(p, 0777); // not root: refused for its mode instead
                                 }}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- Shared memory ----

class SharedMemoryTest : public ::testing::Test {
protected:
    // Shared memory names are known across the whole system, so the process id keeps two test runs
    // at the same time apart.
    QString name_ = QStringLiteral("vintu_test_shm_%1").arg(::getpid());
};

TEST_F(SharedMemoryTest, SecondObjectSeesWhatTheOwnerWrote) {
    TSharedMemoryBlock owner;
    ASSERT_TRUE(owner.Create(name_, 64)) << qPrintable(owner.ErrorText());
    EXPECT_EQ(owner.Size(), 64u);
    for (size_t i = 0; i < owner.Size(); ++i)
        ASSERT_EQ(owner.Data()[i], 0) << i;

    // The fields are packed without gaps: byte 0, the integer at 1 to 4, the double at 5 to 12 and
    // the text from 13. The integer and the double are therefore unaligned and must be copied
    // bytewise.
    owner.WriteU8(0, 0xAB);
    owner.WriteI32(1, 0x12345678); // unaligned on purpose
    owner.WriteF64(5, -2.5);
    owner.WriteBytes(13, "hello", 5);
    // Little-endian at the documented offsets.
    EXPECT_EQ(std::memcmp(owner.Data() + 1, "\x78\x56\x34\x12", 4), 0);

    TSharedMemoryBlock reader;
    ASSERT_TRUE(reader.Open(name_)) << qPrintable(reader.ErrorText());
    EXPECT_EQ(reader.Size(), 64u);
    EXPECT_EQ(reader.ReadU8(0), 0xAB);
    EXPECT_EQ(reader.ReadI32(1), 0x12345678);
    EXPECT_EQ(reader.ReadF64(5), -2.5);
    EXPECT_EQ(std::memcmp(reader.Data() + 13, "hello", 5), 0);

    // An object that only opened the block can write too, and the owner sees it at once because
    // both map the same memory.
    reader.WriteI32(20, -7);
    EXPECT_EQ(owner.ReadI32(20), -7);
}

TEST_F(SharedMemoryTest, AccessPastTheEndIsIgnored) {
    TSharedMemoryBlock b;
    ASSERT_TRUE(b.Create(name_, 16));
    // Each of these writes starts inside or at the end and runs over: 14 + 4 is 18 of 16 bytes, 9
    // + 8 is 17, 10 + 10 is 20. They must be dropped whole, so the bytes that would still have
    // fitted stay zero too.
    b.WriteI32(14, 1);
    b.WriteF64(9, 1.0);
    b.WriteBytes(10, "0123456789", 10);
    b.WriteU8(16, 1);
    // The sum of offset and size wraps round here, from SIZE_MAX - 1 + 4 to 2, so a check that
    // just adds them would let the write through.
    b.WriteI32(SIZE_MAX - 1, 1);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(b.Data()[i], 0) << i;
    EXPECT_EQ(b.ReadI32(13), 0);
    EXPECT_EQ(b.ReadU8(16), 0);
    EXPECT_EQ(b.ReadF64(SIZE_MAX), 0.0);
    // A block never opened has no memory at all; writes are ignored and reads give 0.
    TSharedMemoryBlock closed;
    closed.WriteI32(0, 1);
    EXPECT_EQ(closed.ReadI32(0), 0);
}

TEST_F(SharedMemoryTest, CreateReplacesAStaleBlockAndIsPrivate) {
    // A block left behind by a crashed owner, with the wrong size and old contents.
    const QByteArray shm = "/" + name_.toLatin1();
    const int fd = ::shm_open(shm.constData(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 8), 0);
    ASSERT_EQ(::write(fd, "stale!!!", 8), 8);
    ::close(fd);

    TSharedMemoryBlock b;
    ASSERT_TRUE(b.Create(name_, 32));
    // Zero and not the "s" of the old contents: the leftover must be replaced or cleared, not just
    // resized. The size and mode checks below show the same for its 8 bytes and its 0644.
    EXPECT_EQ(b.ReadU8(0), 0);
    const int check = ::shm_open(shm.constData(), O_RDONLY, 0);
    ASSERT_GE(check, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(check, &st), 0);
    ::close(check);
    EXPECT_EQ(st.st_size, 32);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SharedMemoryTest, OwnerCloseRemovesTheName) {
    {
        // No Close is called on the owner; the end of the scope has to remove the name. The other
        // object is declared later and so is destroyed first.
        TSharedMemoryBlock owner;
        ASSERT_TRUE(owner.Create(name_, 8));
        TSharedMemoryBlock other;
        ASSERT_TRUE(other.Open(name_));
        other.Close(); // a reader does not remove the name
        EXPECT_TRUE(other.Open(name_));
    }
    TSharedMemoryBlock late;
    EXPECT_FALSE(late.Open(name_));
    EXPECT_FALSE(late.IsOpen());
    EXPECT_FALSE(late.ErrorText().isEmpty());
    // An empty name and a size of zero are refused.
    EXPECT_FALSE(late.Create(QString(), 8));
    EXPECT_FALSE(late.Create(name_, 0));
}

// A child process that made a block and keeps it until told to end.
class BlockInChild {
public:
    // Two pipes keep the processes in step: the child reports through "ready" once the block is
    // made and filled, and waits on "end" until the parent lets it go. The test therefore starts
    // with a finished block and a creator known to be alive.
    BlockInChild(const QString& name, bool closeAtEnd) {
        int ready[2], end[2];
        if (::pipe(ready) != 0 || ::pipe(end) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(end[1]);
            TSharedMemoryBlock b;
            const char ok = b.Create(name, 16) ? 1 : 0;
            b.WriteBytes(0, "child", 5);
            (void)!::write(ready[1], &ok, 1);
            // The read below returns when the parent closes its write end. The child had to close
            // its own copy of that end after the fork, or it would wait for itself for good.
            char c;
            (void)!::read(end[0], &c, 1);
            if (closeAtEnd)
                b.Close();
            ::_exit(0); // without Close: as if it had crashed
        }
        ::close(ready[1]);
        ::close(end[0]);
        end_ = end[1];
        char ok = 0;
        // If the child dies before it reports, the read gives 0 and not 1. That works only because
        // the parent has closed its own copy of the write end.
        created_ = ::read(ready[0], &ok, 1) == 1 && ok == 1;
        ::close(ready[0]);
    }
    ~BlockInChild() { End(); }
    // Closing the pipe is the signal, so it must come before waitpid, or parent and child would
    // wait for each other. Setting end_ to -1 lets the destructor call this again without harm. On
    // return the child is gone.
    void End() {
        if (end_ >= 0) {
            ::close(end_);
            end_ = -1;
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool Created() const { return created_; }

private:
    pid_t pid_ = -1;
    int end_ = -1;
    bool created_ = false;
};

// While the creator lives, Create must fail and leave size and contents as they were: 16 bytes
// starting with "child". Once the child has closed the block, the same object gets the name.
TEST_F(SharedMemoryTest, CreateLeavesARunningProgramsBlockAlone) {
    BlockInChild child(name_, true);
    ASSERT_TRUE(child.Created());
    TSharedMemoryBlock mine;
    EXPECT_FALSE(mine.Create(name_, 32));
    EXPECT_FALSE(mine.ErrorText().isEmpty());
    TSharedMemoryBlock reader;
    ASSERT_TRUE(reader.Open(name_));
    EXPECT_EQ(reader.Size(), 16u);
    EXPECT_EQ(std::memcmp(reader.Data(), "child", 5), 0);
    reader.Close();
    child.End();
    EXPECT_TRUE(mine.Create(name_, 32)) << qPrintable(mine.ErrorText());
}

// The child ends without Close, so the name stays behind. That it can still be opened shows there
// is a leftover to replace; Create then takes it over and hands out zeroed memory.
TEST_F(SharedMemoryTest, BlockOfADeadCreatorIsReplaced) {
    BlockInChild child(name_, false);
    ASSERT_TRUE(child.Created());
    child.End();
    TSharedMemoryBlock left;
    ASSERT_TRUE(left.Open(name_)); // still there: its creator never closed it
    left.Close();
    TSharedMemoryBlock mine;
    ASSERT_TRUE(mine.Create(name_, 32)) << qPrintable(mine.ErrorText());
    EXPECT_EQ(mine.ReadU8(0), 0);
}

// The name is removed and made again behind the owner's back, so it now stands for a different
// block. Close may remove the name only while it still leads to the owner's own block.
TEST_F(SharedMemoryTest, CloseLeavesANameMadeAgainByAnother) {
    const QByteArray shm = "/" + name_.toLatin1();
    TSharedMemoryBlock owner;
    ASSERT_TRUE(owner.Create(name_, 8));
    ASSERT_EQ(::shm_unlink(shm.constData()), 0);
    // O_EXCL makes this fail if the old name were still there, so the block is certain to be a new
    // one.
    const int fd = ::shm_open(shm.constData(), O_CREAT | O_EXCL | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    owner.Close();
    const int again = ::shm_open(shm.constData(), O_RDONLY, 0);
    EXPECT_GE(again, 0);
    if (again >= 0)
        ::close(again);
    ::shm_unlink(shm.constData());
}

TEST_F(SharedMemoryTest, AnotherUsersBlockIsNeitherOpenedNorReplaced) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a block of another user needs root to make";
    const QByteArray shm = "/" + name_.toLatin1();
    const int fd = ::shm_open(shm.constData(), O_CREAT | O_EXCL | O_RDWR, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 8), 0);
    // Given away after creation, while the descriptor stays open, so the block can still be
    // examined below.
    ASSERT_EQ(::fchown(fd, kOtherUid, kOtherUid), 0);
    TSharedMemoryBlock b;
    EXPECT_FALSE(b.Open(name_));
    EXPECT_FALSE(b.Create(name_, 8));
    struct stat st {};
    EXPECT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(st.st_uid, kOtherUid);
    // A removed name would leave a link count of 0 while the descriptor keeps the block alive.
    EXPECT_EQ(st.st_nlink, 1u); // still linked under its name
    ::close(fd);
    ::shm_unlink(shm.constData());
}

// The slashes become underscores, so "/../x" and "_.._x" lead to the same block; opening it by the
// second form shows which name was really used.
TEST_F(SharedMemoryTest, NameCannotLeaveItsNamespace) {
    TSharedMemoryBlock b;
    ASSERT_TRUE(b.Create(name_ + QStringLiteral("/../x"), 8)) << qPrintable(b.ErrorText());
    TSharedMemoryBlock same;
    EXPECT_TRUE(same.Open(name_ + QStringLiteral("_.._x")));
}

// ---- Clocks ----

TEST(SimClock, MovesOnlyWhenTold) {
    const TDateTime start = EncodeDateTime(2024, 2, 29, 23, 59, 59, 500);
    TSimClock c(start);
    EXPECT_EQ(c.Now(), start);
    EXPECT_EQ(c.MonotonicMs(), 0);
    c.AdvanceMs(1500);
    // The start is half a second before midnight on a leap day, so 1500 ms must carry over the day
    // and the month: 23:59:59.500 becomes 00:00:01.000 on 1 March.
    EXPECT_EQ(c.Now(), EncodeDateTime(2024, 3, 1, 0, 0, 1, 0));
    EXPECT_EQ(c.MonotonicMs(), 1500);
    c.AdvanceMs(-1000); // the monotonic counter never goes back
    EXPECT_EQ(c.MonotonicMs(), 1500);
    c.Set(EncodeDate(2020, 1, 1));
    EXPECT_EQ(c.Now(), EncodeDate(2020, 1, 1));
    EXPECT_EQ(c.MonotonicMs(), 1500); // setting the wall time leaves the counter alone
}

// Two seconds lead over the midnight between 29 and 30 December 1899, where the date test crosses
// its zero day, so a step must come out right with a start on one side and an end on the other.
TEST(SimClock, StepsAcrossZeroDate) {
    TSimClock c(EncodeDateTime(1899, 12, 29, 23, 59, 59));
    c.AdvanceMs(2000);
    EXPECT_EQ(c.Now(), EncodeDateTime(1899, 12, 30, 0, 0, 1));
}

TEST(ProcessClock, InstallAndRestore) {
    TSimClock sim(EncodeDate(2030, 6, 1));
    // The clock is passed as a pointer to a local object, so it must be taken out again before the
    // test ends; nullptr brings the real clock back.
    SetClock(&sim);
    EXPECT_EQ(&Clock(), &sim);
    EXPECT_EQ(Clock().Now(), EncodeDate(2030, 6, 1));
    SetClock(nullptr);
    EXPECT_NE(&Clock(), &sim);
    const int64_t a = Clock().MonotonicMs();
    const int64_t b = Clock().MonotonicMs();
    // Equal values are allowed, since two calls in a row can fall into the same millisecond.
    EXPECT_LE(a, b);
    int y = 0, m = 0, d = 0;
    DecodeDate(Clock().Now(), y, m, d);
    EXPECT_GE(y, 2024); // the real wall clock, not the simulated one
}

// The real clock applies the zone offset it asked for once per quarter hour: it reads the
// local wall time the system reports, to the second, on every call.
TEST(RealClock, ReadsTheLocalWallTime) {
    TRealClock c;
    // Repeated so that later rounds go through the offset kept from the first call and not just a
    // fresh one.
    for (int i = 0; i < 3; ++i) {
        const TDateTime before = FromQDateTime(QDateTime::currentDateTime());
        const TDateTime now = c.Now();
        const TDateTime after = FromQDateTime(QDateTime::currentDateTime());
        // The reading must lie between two system readings, with one second of slack on each side.
        // Times count in days, so a second is 1/86400. An offset wrong by even a quarter of an
        // hour would fall far outside.
        EXPECT_GE(now + 1.0 / 86400, before);
        EXPECT_LE(now - 1.0 / 86400, after);
    }
}

} // namespace
