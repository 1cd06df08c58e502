#pragma once
// The crash-report writer behind HBX.EUREKA. Everything the fault handlers need (file name,
// program name, the framework context) is prepared ahead in fixed buffers, so the handlers
// themselves only use async-signal-safe calls: open, write, close, backtrace_symbols_fd.

#include <QtCore/QString>
#include <QtCore/QStringList>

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

    // Fault signals (SEGV, BUS, FPE, ILL, ABRT) and std::terminate; the previous handlers are
    // restored by Uninstall. SIGTERM and SIGINT stay with the orderly stop.
    static void Install();
    static void Uninstall();
    static bool Installed();

    // Keeps at most the newest `keep` reports of the file; run outside any handler.
    static void Prune(const QString& fileName, int keep);

    // Report separators, so the file can be split into reports.
    static constexpr const char* kBegin = "==== crash report ====\n";
    static constexpr const char* kEnd = "==== end of report ====\n";
};
