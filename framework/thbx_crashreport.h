#pragma once
// The crash-report writer behind HBX.EUREKA. Everything the fault handlers need (file name,
// program name, the framework context) is prepared ahead in fixed buffers, so the handlers
// themselves only use async-signal-safe calls: open, write, close, backtrace_symbols_fd.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <pthread.h>

class THBX_CrashReport {
public:
    // Sets the report file (empty: no report file) and the program name shown in reports.
    static void SetTarget(const QString& fileName, const QString& programName);
    static QString Target();
    // Renders the context text into the buffer the handlers read.
    static void SetContext(const QStringList& lines);

    // Appends one report (reason, backtrace of the calling thread, context) to the target.
    // Async-signal-safe; false when there is no target or the file cannot be written.
    static bool Write(const char* reason);
    // Write for ordinary threads (the freeze watch): it waits for a target or context change
    // under way instead of reading it half-written.
    static bool WriteFromThread(const char* reason);
    // The same, to an open descriptor.
    static bool WriteTo(int fd, const char* reason);
    // A report whose backtrace is another thread's (the freeze watch reports the stalled main
    // thread, not itself). Says so in the report when that thread did not answer in time.
    static bool WriteFromThreadFor(pthread_t thread, const char* reason, int timeout_ms = 2000);

    // Asks the thread, by the signal StackSignal(), to record its own backtrace and waits up to
    // timeout_ms for it. The number of frames stored in frames (at most max), 0 when the
    // thread did not answer. One capture at a time; never call it for the calling thread from
    // inside a signal handler.
    static int CaptureStack(pthread_t thread, void** frames, int max, int timeout_ms);
    // The signal the stack capture uses (a real-time signal, SIGRTMIN + 6), kept for it alone.
    static int StackSignal();

    // Gives the calling thread an alternate signal stack of its own, so that a stack overflow
    // on it still ends in a report: the kernel sets such a stack per thread. Every thread
    // start of ours calls it first thing; calling it again does nothing. The stack is freed
    // when the thread ends.
    static void PrepareThread();

    // Fault signals (SEGV, BUS, FPE, ILL, ABRT) and std::terminate; the previous handlers are
    // restored by Uninstall. SIGTERM and SIGINT stay with the orderly stop.
    static void Install();
    static void Uninstall();
    static bool Installed();

    // Keeps at most the newest `keep` reports of the file; run outside any handler. The file
    // is replaced as a whole (never cut in place), and left alone when it is a link.
    static void Prune(const QString& fileName, int keep);

    // Report separators, so the file can be split into reports.
    static constexpr const char* kBegin = "==== crash report ====\n";
    static constexpr const char* kEnd = "==== end of report ====\n";
};
