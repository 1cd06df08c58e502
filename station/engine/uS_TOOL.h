#pragma once
// Station settings from serwer.ini, the station's warnings and log, and the local state files
// that carry counters, statuses and shift ranges across a restart.

#include "platform/inifile.h"
#include "platform/tdatetime.h"
#include "uMES_BASE.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

struct TStacjaSetRS {
    int32_t PortNR = 0;
    int32_t PortMode = 0;
    int32_t PortTimeOut = 0;
    uint8_t Port_Reopen = 0;
};

struct TStacjaSet {
    std::array<TStacjaSetRS, 9> RS{}; // 1..8; the concentrator links read their own keys
    uint8_t SysNr = 1;
    int32_t Start_Delay = 2;
    int32_t ResetTime = 0;
    int32_t CloseAfter = 0;
    bool use_script = false;
    uint8_t ststus_delay = 4;
    uint8_t mail_set = 0;
    float korekta_cc = 0;
    int32_t server_http_port = 80;
    int32_t server_http_rpin = 0;
    QString server_http_root;
    bool server_http_thlock = false;
    uint8_t server_http_thlevel = 0;
    bool use_eureka = false;
    bool logcmms = false;
};

// The 16 signal flags of one machine; kept in memory only.
struct TStacjaFlag {
    bool lred = false;
    bool lyellow = false;
    bool lgreen = false;
    bool pt1 = false;
    bool pt2 = false;
    bool working_ss = false;
    bool IC_Enable = false;
    bool Email_Enable = false;
    bool inspection_enable = false;
    bool inspection_active = false;
    bool market = false;
    bool d_cycle_time = false;
    bool d_cycle_time2 = false;
    bool pu_pn = false;
    bool status_auto = false;
    bool noPower = false;
};
static_assert(sizeof(TStacjaFlag) == 16);

struct TStacjaSVCFG {
    bool use_ic = false;
    bool use_mail = false;
};

struct TMES_Errors {
    bool master_error = false;
    bool exceptions = false;
    bool dbNoConnect = false;
    bool rsConfig = false;
    bool rsTimeOut = false;
    bool server_time = false;
    bool script_error = false;
};

// The station's warning conditions, shown in the main window and packed into one byte for
// the clients.
class TStacjaErrors {
public:
    TMES_Errors E;
    QString error_str;
    TDateTime time_error = 0;
    // Called after every change with the panel's visibility and text.
    std::function<void(bool visible, const QString& html)> OnChange;

    void ErrorExcept(bool state);
    void ErrorRCOpenConfig(bool state);
    void ErrorRCTimeout(bool state);
    void ErrorNoConnect();
    void ErrorScript();
    void ErrorReset();
    uint8_t AsByte() const;

private:
    void Refresh();
};

// The station log: the newest lines in the window, in log_stacji.txt beside the program.
class TStacjaLog {
public:
    QStringList lines; // newest first, at most 50
    QString htmllog;
    TDateTime start_stacji = 0;
    // The window's memo, when one is shown.
    std::function<void(const QStringList& lines)> OnChange;
    // Database row writer of typed lines; installed once the station writer is connected.
    std::function<void(int type, const QString& text)> OnSysLog;

    void DoLogu(const QString& text, int type);
    void Load();
    QString FileName() const;

private:
    std::mutex lock_;
};

// Result of loading the machine-state cache.
enum class TSVDataLoad { Fresh, Loaded, Unreadable };

class Tstacjatool {
public:
    Tstacjatool();

    TStacjaSet CFG;
    std::array<TStacjaFlag, kMaxSlots + 1> SFlag{};
    std::array<TStacjaSVCFG, kMaxSlots + 1> LocalSV_CFG{};
    TStacjaErrors MERROR;
    std::atomic<bool> flag_http_reload{false};
    TDateTime now_start_time = 0;
    int32_t start_count = 0;
    QStringList sinfo;
    // The main window's info label.
    std::function<void(const QString& html)> HLInfo;

    void LoadConfig(const TCustomIniFile& ini);
    void StartTimerStart();
    bool StartTimerTest();
    TDateTime Czas_Startu() const;
    void Czas_Startu_zapis();
    // Writes the machine-state cache and the comment cache; false when the cache write failed
    // (the previous data_sv_data.dat stays as it was).
    bool File_svData_Save();
    TSVDataLoad File_svData_Load();

    // Folder of the state files: the program folder.
    QString StateFolder() const;
    static constexpr const char* kCacheFile = "data_sv_data.dat";
    static constexpr const char* kCacheTwin = "_data_sv_data.dat";

private:
    void ShowInfo(const QString& html) const;
};

// Delayed-event queue between the engine threads and the database writer.
class TKolejkaEV {
public:
    // Enables the queue's timers (start-up step "kEV start").
    void Start() { started = true; }
    bool started = false;
};

extern Tstacjatool stacja;
extern TKolejkaEV KolejkaEV;
extern TStacjaLog slog;
