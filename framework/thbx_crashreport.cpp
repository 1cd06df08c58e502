#include "thbx_crashreport.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t kPathMax = 4096;
constexpr size_t kNameMax = 256;
constexpr size_t kContextMax = 64 * 1024;
constexpr int kMaxFrames = 64;

// Written only outside the handlers; the context is double-buffered so a refresh never
// changes the text a handler is reading.
char g_path[kPathMax];
char g_name[kNameMax];
char g_context[2][kContextMax];
std::atomic<int> g_contextIndex{0};
std::mutex g_prepareMutex;

std::atomic<bool> g_installed{false};
// A report written by the terminate handler is not written again by the abort that follows.
std::atomic<bool> g_reported{false};

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[std::size(kSignals)];
std::terminate_handler g_previousTerminate = nullptr;

// The capture of another thread's stack: the asking thread sets kAsked and signals; the
// target's handler takes the request (kWriting), stores its frames and says kDone. A request
// the asker gave up on goes back to kIdle before the handler can take it.
enum CaptureState : int { kIdle, kAsked, kWriting, kDone };
void* g_captured[kMaxFrames];
std::atomic<int> g_capturedCount{0};
std::atomic<int> g_captureState{kIdle};
// The thread asked: a signal that reaches another one late (after its asker gave up) is not
// taken for the answer to a later request.
std::atomic<pthread_t> g_captureTarget{};
std::mutex g_captureMutex;
std::once_flag g_captureHandlerOnce;

// The per-thread alternate signal stack, released when its thread ends.
constexpr size_t kAltStackBytes = 128 * 1024;
struct TAltStack {
    void* base = nullptr;
    size_t size = 0;
    ~TAltStack() {
        if (!base)
            return;
        stack_t now{};
        if (::sigaltstack(nullptr, &now) == 0 && now.ss_sp == base) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            ::sigaltstack(&off, nullptr);
        }
        ::munmap(base, size);
    }
};
thread_local TAltStack t_altStack;

void CopyZ(char* dst, size_t cap, const QByteArray& src) {
    const size_t n = std::min(static_cast<size_t>(src.size()), cap - 1);
    std::memcpy(dst, src.constData(), n);
    dst[n] = 0;
}

bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool Put(int fd, const char* s) {
    return WriteAll(fd, s, std::strlen(s));
}

// Decimal text of v into buf (at least 21 bytes), zero-padded to width.
const char* Num(char* buf, long long v, int width = 0) {
    char tmp[24];
    int n = 0;
    const bool neg = v < 0;
    unsigned long long u =
        neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
        tmp[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u > 0 && n < 22);
    while (n < width && n < 22)
        tmp[n++] = '0';
    int k = 0;
    if (neg)
        buf[k++] = '-';
    while (n > 0)
        buf[k++] = tmp[--n];
    buf[k] = 0;
    return buf;
}

// "yyyy-mm-dd hh:nn:ss UTC" from the real-time clock, by arithmetic only.
void PutTime(int fd) {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    long long secs = ts.tv_sec;
    long long days = secs / 86400;
    long long rem = secs % 86400;
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01.
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char b[24];
    Put(fd, Num(b, y, 4));
    Put(fd, "-");
    Put(fd, Num(b, m, 2));
    Put(fd, "-");
    Put(fd, Num(b, d, 2));
    Put(fd, " ");
    Put(fd, Num(b, rem / 3600, 2));
    Put(fd, ":");
    Put(fd, Num(b, rem / 60 % 60, 2));
    Put(fd, ":");
    Put(fd, Num(b, rem % 60, 2));
    Put(fd, " UTC");
}

const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "signal SIGSEGV (invalid memory access)";
    case SIGBUS:
        return "signal SIGBUS (bus error)";
    case SIGFPE:
        return "signal SIGFPE (arithmetic fault)";
    case SIGILL:
        return "signal SIGILL (illegal instruction)";
    case SIGABRT:
        return "signal SIGABRT (abort)";
    default:
        return "signal";
    }
}

void OnSignal(int sig) {
    if (!g_reported.exchange(true))
        THBX_CrashReport::Write(SignalName(sig));
    // SA_RESETHAND put the default action back: the re-raised signal ends the process as the
    // fault would have, with its core dump.
    ::raise(sig);
}

void OnTerminate() {
    // Not a signal context: the exception's text may be fetched the ordinary way.
    QByteArray reason = "std::terminate";
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            reason += QByteArray(" after an uncaught exception: ") + ex.what();
        } catch (...) {
            reason += " after an uncaught exception of unknown type";
        }
    }
    if (!g_reported.exchange(true))
        THBX_CrashReport::Write(reason.constData());
    std::abort();
}

void OnStackRequest(int) {
    int asked = kAsked;
    if (!pthread_equal(g_captureTarget.load(), pthread_self()) ||
        !g_captureState.compare_exchange_strong(asked, kWriting))
        return;
    const int savedErrno = errno;
    g_capturedCount.store(::backtrace(g_captured, kMaxFrames));
    g_captureState.store(kDone);
    errno = savedErrno;
}

void InstallStackHandler() {
    std::call_once(g_captureHandlerOnce, [] {
        void* warm[2];
        ::backtrace(warm, 2);
        struct sigaction sa {};
        sa.sa_handler = OnStackRequest;
        sigemptyset(&sa.sa_mask);
        // Interrupted calls of the asked thread carry on as if nothing happened.
        sa.sa_flags = SA_RESTART | SA_ONSTACK;
        ::sigaction(THBX_CrashReport::StackSignal(), &sa, nullptr);
    });
}

bool PutReport(int fd, const char* reason, const char* btHeader, void* const* frames, int n) {
    bool ok = Put(fd, THBX_CrashReport::kBegin);
    ok = ok && Put(fd, "program: ") && Put(fd, g_name) && Put(fd, "\n");
    char b[24];
    ok = ok && Put(fd, "process: ") && Put(fd, Num(b, ::getpid())) && Put(fd, "\n");
    ok = ok && Put(fd, "time: ");
    if (ok)
        PutTime(fd);
    ok = ok && Put(fd, "\nreason: ") && Put(fd, reason ? reason : "") && Put(fd, "\n");
    ok = ok && Put(fd, btHeader);
    if (ok && n > 0)
        ::backtrace_symbols_fd(frames, n, fd);
    ok = ok && Put(fd, "context:\n") && Put(fd, g_context[g_contextIndex.load()]);
    ok = ok && Put(fd, THBX_CrashReport::kEnd);
    return ok;
}

// The report file, appended to; never through a link, never a FIFO or another user's file.
// Only async-signal-safe calls.
int OpenReport() {
    if (g_path[0] == 0)
        return -1;
    const int fd =
        ::open(g_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

void THBX_CrashReport::SetTarget(const QString& fileName, const QString& programName) {
    std::lock_guard<std::mutex> lock(g_prepareMutex);
    CopyZ(g_path, kPathMax, QFile::encodeName(fileName));
    CopyZ(g_name, kNameMax, programName.toUtf8());
}

QString THBX_CrashReport::Target() {
    std::lock_guard<std::mutex> lock(g_prepareMutex);
    return QFile::decodeName(QByteArray(g_path));
}

void THBX_CrashReport::SetContext(const QStringList& lines) {
    std::lock_guard<std::mutex> lock(g_prepareMutex);
    QByteArray text;
    for (const QString& l : lines)
        text += l.toUtf8() + '\n';
    const int next = 1 - g_contextIndex.load();
    CopyZ(g_context[next], kContextMax, text);
    g_contextIndex.store(next);
}

bool THBX_CrashReport::WriteTo(int fd, const char* reason) {
    void* frames[kMaxFrames];
    const int n = ::backtrace(frames, kMaxFrames);
    return PutReport(fd, reason, "backtrace:\n", frames, n);
}

bool THBX_CrashReport::WriteFromThread(const char* reason) {
    std::lock_guard<std::mutex> lock(g_prepareMutex);
    return Write(reason);
}

bool THBX_CrashReport::Write(const char* reason) {
    const int fd = OpenReport();
    if (fd < 0)
        return false;
    const bool ok = WriteTo(fd, reason);
    ::close(fd);
    return ok;
}

int THBX_CrashReport::StackSignal() {
    return SIGRTMIN + 6;
}

int THBX_CrashReport::CaptureStack(pthread_t thread, void** frames, int max, int timeout_ms) {
    if (!frames || max <= 0)
        return 0;
    InstallStackHandler();
    std::lock_guard<std::mutex> one(g_captureMutex);
    g_captureTarget.store(thread);
    g_captureState.store(kAsked);
    if (::pthread_kill(thread, StackSignal()) != 0) {
        g_captureState.store(kIdle);
        return 0;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    while (g_captureState.load() != kDone) {
        if (std::chrono::steady_clock::now() >= deadline) {
            int asked = kAsked;
            if (g_captureState.compare_exchange_strong(asked, kIdle))
                return 0; // never answered; a late signal finds nothing to do
            // Taken just now: the handler finishes its backtrace in a moment.
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int n = std::min(g_capturedCount.load(), max);
    std::copy(g_captured, g_captured + n, frames);
    g_captureState.store(kIdle);
    return n;
}

bool THBX_CrashReport::WriteFromThreadFor(pthread_t thread, const char* reason, int timeout_ms) {
    void* frames[kMaxFrames];
    const int n = CaptureStack(thread, frames, kMaxFrames, timeout_ms);
    std::lock_guard<std::mutex> lock(g_prepareMutex);
    const int fd = OpenReport();
    if (fd < 0)
        return false;
    const bool ok = PutReport(fd, reason,
                              n > 0 ? "backtrace of the stalled thread:\n"
                                    : "backtrace of the stalled thread: it did not answer\n",
                              frames, n);
    ::close(fd);
    return ok;
}

void THBX_CrashReport::PrepareThread() {
    if (t_altStack.base)
        return;
    stack_t now{};
    if (::sigaltstack(nullptr, &now) == 0 && !(now.ss_flags & SS_DISABLE))
        return; // the thread has one already
    const long minimum = ::sysconf(_SC_SIGSTKSZ);
    const size_t size = std::max(kAltStackBytes, minimum > 0 ? size_t(minimum) : size_t(0));
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return;
    stack_t ss{};
    ss.ss_sp = p;
    ss.ss_size = size;
    if (::sigaltstack(&ss, nullptr) != 0) {
        ::munmap(p, size);
        return;
    }
    t_altStack.base = p;
    t_altStack.size = size;
}

void THBX_CrashReport::Install() {
    if (g_installed.exchange(true))
        return;
    // The first backtrace loads the unwinder; done here so the handler never allocates.
    void* warm[2];
    ::backtrace(warm, 2);
    // A stack overflow leaves no stack for the handler; other threads get theirs when they
    // start (PrepareThread).
    PrepareThread();
    InstallStackHandler();
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &sa, &g_previous[i]);
    g_previousTerminate = std::set_terminate(OnTerminate);
    g_reported.store(false);
}

void THBX_CrashReport::Uninstall() {
    if (!g_installed.exchange(false))
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    std::set_terminate(g_previousTerminate);
    g_previousTerminate = nullptr;
}

bool THBX_CrashReport::Installed() {
    return g_installed.load();
}

void THBX_CrashReport::Prune(const QString& fileName, int keep) {
    if (keep < 1)
        return;
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st {};
    QFile in;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        !in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    const QByteArray all = in.readAll();
    in.close();
    QList<qsizetype> starts;
    for (qsizetype p = all.indexOf(kBegin); p >= 0; p = all.indexOf(kBegin, p + 1))
        starts << p;
    if (starts.size() <= keep)
        return;
    // Written beside and renamed over: a crash while pruning leaves the old file whole.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        return;
    const QByteArray kept = all.mid(starts[starts.size() - keep]);
    if (out.write(kept) != kept.size() || !out.commit())
        out.cancelWriting();
}
