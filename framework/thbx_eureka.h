#pragma once
// HBX.EUREKA: crash reports. Fault signals and std::terminate append a report with a
// backtrace and the framework's context (ESQL, EXCPT, ECMT, config_info, start_info) to
// <program>_Log_Error.elf; the freeze watch reports a main thread that stopped answering.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <memory>
#include <pthread.h>

class QTimer;
class THBX_FreezeWatch;

struct THBX_EurekaSet {
    uint8_t PathMode = 0; // 0 user folder, 1 program folder, 2 documents, 3 UserPath, 4 none
    QString UserPath;
    uint8_t Mail_Mode = 0; // 0 none, 1 the maker's account, 2 Mail_atarget
    QString Mail_atarget;
    QString Mail_adress;
    int32_t Mail_port = 0;
    QString Mail_host;
    QString Mail_login;
    QString Mail_pass; // never logged or shown
    int32_t time_close = 0;
    int32_t time_freze = 0;
};

class THBX_EUREKA {
public:
    THBX_EUREKA();
    virtual ~THBX_EUREKA();

    // Installs the handlers and fixes the log file by cfg.PathMode.
    void Start();
    // Switches reporting and the freeze watch off.
    void none();
    // The freeze watch on or off, time-out in seconds (below 1 is refused).
    void Eureka_AntiFreze(bool on, int seconds);

    bool Eureka_Installed() const { return true; }
    bool Eureka_Active() const;
    bool Eureka_SetActive(bool s);
    void Eureka_LogView();
    void Eureka_ViewConfig();
    [[noreturn]] void Eureka_Error(const QString& ev);
    void Test1();

    // The text Eureka_ViewConfig shows.
    QString ConfigText() const;
    // The custom lines every report carries, in their order.
    static QStringList ContextLines();
    // Renders the context again for the handlers; also done by the heartbeat once a second.
    void RefreshContext();
    // The main thread's sign of life; a timer of the application calls it while the event loop
    // runs, programs without one call it themselves.
    void Heartbeat();
    // The log file name for a mode, from the program name and folders.
    static QString LogPathFor(const THBX_EurekaSet& set);
    THBX_FreezeWatch& Watch() { return *watch_; }

    THBX_EurekaSet cfg;
    QString Eureka_log_Path;
    bool active = false;
    bool freeze_watch = false;
    int freeze_timeout = 0;

private:
    void WriteFreezeReport(int64_t stalled_ms);

    std::unique_ptr<THBX_FreezeWatch> watch_;
    std::unique_ptr<QTimer> beat_timer_;
    int64_t context_at_ms_ = -1;
    pthread_t watched_thread_ = pthread_self(); // the thread whose heartbeat is watched
};
