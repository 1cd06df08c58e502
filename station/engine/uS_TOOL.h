#pragma once
// Station settings from serwer.ini, the station's warnings and log, the local state files that
// carry counters, statuses and shift ranges across a restart, and the delayed-event queue.

#include "platform/inifile.h"
#include "platform/newest_writer.h"
#include "platform/tdatetime.h"
#include "uMES_BASE.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QTimer;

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
    int32_t server_http_max_conn_per_peer = 64; // 0: no cap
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
// the clients. Changes come from the main thread, the database writer and the serial links, and
// the clients' replies read the byte: every access goes through one short lock.
class TStacjaErrors {
public:
    TMES_Errors E;
    QString error_str;
    TDateTime time_error = 0;
    // Called after every change with the panel's visibility and text, on the thread that made
    // the change (a window must hand it to its own thread).
    std::function<void(bool visible, const QString& html)> OnChange;

    // Binds the panel and hides it.
    void init(std::function<void(bool visible, const QString& html)> onChange);
    void ErrorExcept(bool state);
    void ErrorRCOpenConfig(bool state);
    void ErrorRCTimeout(bool state);
    void ErrorNoConnect();
    void ErrorScript();
    void ErrorReset();
    uint8_t AsByte() const;
    // A consistent copy for readers on other threads.
    TMES_Errors Flags() const;
    QString ErrorText() const;

private:
    template <class F> void Change(F&& f);
    mutable std::mutex lock_;
};

// The station log: the newest lines in the window, in log_stacji.txt beside the program and,
// for typed lines, a row of the station's system log while the main database is connected.
// Lines come from the main thread and the database writer; the HTTP workers read htmllog.
class TStacjaLog {
public:
    static constexpr int kMemoLines = 50;
    static constexpr int kHtmlLines = 40;
    static constexpr int kSysLogChars = 1000;

    QStringList lines; // newest first, at most 50
    QString htmllog;
    TDateTime start_stacji = 0;
    // The window's memo, when one is shown; called on the thread that logged.
    std::function<void(const QStringList& lines)> OnChange;
    // Database row writer of typed lines (the station writer's system-log row).
    std::function<void(int type, const QString& text)> OnSysLog;
    // Whether the main database is connected; no rows are written while it is not (or while
    // nothing tells).
    std::function<bool()> IsDbConnected;

    void DoLogu(const QString& text, int type);
    void Load();
    QString FileName() const;
    // Copies taken under the log's lock, for readers on other threads.
    QStringList Lines() const;
    QString HtmlLog() const;

private:
    mutable std::mutex lock_;
};

// Result of loading the machine-state cache.
enum class TSVDataLoad { Fresh, Loaded, Unreadable };

// The machine-state cache of one moment as the main thread takes it: the records and the last
// failure and andon comments of the machines in use, with the folder they go to.
struct TSVDataCacheImage {
    QString folder;
    std::vector<char> records;
    struct TComments {
        int machine = 0;
        QString failure, andon;
    };
    std::vector<TComments> comments;
};

class Tstacjatool {
public:
    Tstacjatool();
    ~Tstacjatool();
    Tstacjatool(const Tstacjatool&) = delete;
    Tstacjatool& operator=(const Tstacjatool&) = delete;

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
    // The same in two halves: the image taken (main thread), and its files written and synced
    // with the mark given (-1 keeps the stored one), on any thread, one write at a time.
    TSVDataCacheImage CacheImage() const;
    bool WriteCache(const TSVDataCacheImage& image, int64_t mark);
    // The image taken now and written on a thread of the cache's own, so the main thread waits
    // on no disk; an image still waiting there is replaced by the newer one. The mark is asked
    // of BackgroundMark on that thread.
    void File_svData_SaveInBackground();
    std::function<int64_t()> BackgroundMark;
    // Until no image waits or is being written; false on timeout.
    bool WaitCacheSaved(int ms);
    // Writes what waits and ends that thread (the orderly stop, before its own save).
    void StopCacheSaving();
    // Cache writes ended since start, and whether the last one succeeded.
    int CacheWrites() const { return cacheWrites_.load(); }
    TSVDataLoad File_svData_Load();
    // The shift roll at a shift change (the calendar already in the new shift): counter ranges
    // 4 to 5, 3 to 4 and 1 to 3 of machines 1..lastMachine; the station information's shift
    // ranges 1 to 2, 0 to 1, and range 0 the ended shift, from the former end of range 0 (the
    // calendar's start of that shift when there is none) to now; then data_pds.dat. False when
    // the file could not be written (the ranges in memory are rolled all the same).
    bool PushShift(int lastMachine, TDateTime now);
    // data_pds.dat from the three shift ranges.
    bool SaveShiftRanges() const;
    static constexpr const char* kShiftRangesFile = "data_pds.dat";
    // The database's events mark (Ts_db::EventsMark) as the start-up installs it; each save of
    // the cache stores it in datast.dat, so that a later start tells a database that is older
    // than the cache (restored without it).
    std::function<int64_t()> DatabaseMark;
    // The mark stored with the cache; -1 when it holds none.
    int64_t CacheMark() const;

    // Folder of the state files: the program folder.
    QString StateFolder() const;
    static constexpr const char* kCacheFile = "data_sv_data.dat";
    static constexpr const char* kCacheTwin = "_data_sv_data.dat";
    // Where datast.dat keeps the database's events mark of the last save.
    static constexpr const char* kMarkSection = "db";
    static constexpr const char* kMarkKey = "sv_ev";

private:
    void ShowInfo(const QString& html) const;
    std::mutex writeLock_; // one cache write at a time
    std::atomic<int> cacheWrites_{0};
    // Last, so its thread ends before the members it writes with go.
    plat::TNewestWriter<TSVDataCacheImage> saver_{[this](const TSVDataCacheImage& img) {
        WriteCache(img, BackgroundMark ? BackgroundMark() : -1);
    }};
};

// One delayed event of a machine.
struct TkolejkaRec {
    uint16_t sv = 0;
    uint8_t command = 0;
    int32_t v = 0;
    int32_t v2 = 0;
    QString cmt;
};

// One assistant on/off event.
struct TkolejkaOnOffRec {
    uint16_t nrsv = 0;
    uint16_t nras = 0;
    uint8_t cmd = 0; // 1 on, 0 off
};

// The event writer the queue hands its entries to; the station installs it once its database
// writer exists. Called on the main thread, never under the queue's lock.
class IKolejkaWriter {
public:
    virtual ~IKolejkaWriter() = default;
    virtual void EVP(int nrsv, int mode, int p1, int p2) = 0;
    virtual void EVPC(int nrsv, int mode, int p1, int p2, const QString& cmt) = 0;
    virtual void EVOnOff(int nrsv, int nras, int cmd) = 0;
};

// Delayed-event queue between the engine threads and the database writer. The engine's
// acquisition thread queues entries into fixed slots (no allocation, one short lock); two
// main-thread timers write the newest entry first, one at a time, outside the lock.
class TKolejkaEV {
public:
    static constexpr int kMaxEvents = 1000; // entries 1..idx
    static constexpr int kMaxOnOff = 101;   // entries 1..idx_nf
    static constexpr int kMaxCode = 50;     // hold-offs exist for codes 0..50
    static constexpr int kHoldOff20 = 10;   // seconds between two cycle-resumed events
    static constexpr int kTimer1Ms = 1000;
    static constexpr int kTimerOnOffMs = 500;

    TKolejkaEV();
    ~TKolejkaEV();
    TKolejkaEV(const TKolejkaEV&) = delete;
    TKolejkaEV& operator=(const TKolejkaEV&) = delete;

    // Producers (any thread). False when the entry was refused: hold-off running, queue full,
    // or a machine or code outside the queue's range.
    bool Add(int nrsv, int code, int value);
    bool AddEx(int nrsv, int code, int v, int v2, const QString& text);
    bool AddOnOff(int nrsv, int nras, int cmd);

    // Enables both timers on the main thread (start-up step "kEV start"). Without an
    // application object no timer is made and the ticks are driven by hand.
    void Start();
    // Stops both timers; queued entries stay.
    void Stop();
    bool Started() const { return started_; }
    bool Timer1Active() const;
    bool TimerOnOffActive() const;

    // The timer handlers: callable directly so time can be simulated.
    void Timer1Tick();
    void TimerOnOffTick();
    // The orderly stop: hands every waiting entry to the writer at once, newest first as the
    // timers would (the writer never waits on the database, so this is bounded by the queues'
    // capacities). Answers how many were taken.
    int Drain();

    // The writer (main thread); nullptr leaves the queue without one: entries are then taken
    // and dropped, and that is logged once.
    void SetWriter(IKolejkaWriter* writer);
    IKolejkaWriter* Writer() const { return writer_; }

    int Count() const;
    int CountOnOff() const;
    int HoldOff(int nrsv, int code) const;
    // Empties both queues and every hold-off.
    void Clear();

private:
    void NoWriter();
    // The newest waiting entry, taken and removed in one step; false when there is none.
    bool TakeEvent(TkolejkaRec& r);
    bool TakeOnOff(TkolejkaOnOffRec& r);
    void WriteEvent(TkolejkaRec& r);

    mutable std::mutex lock_; // guards the queues, their counters and the hold-offs
    std::array<TkolejkaRec, 1001> kolejka{};
    std::array<TkolejkaOnOffRec, 1001> kolejka_onoff{};
    int32_t idx = 0;
    int32_t idx_nf = 0;
    std::array<std::array<int32_t, kMaxCode + 1>, kMaxSlots + 1> timery_kolejki{};
    int32_t holdoffs_running_ = 0; // hold-offs above 0

    IKolejkaWriter* writer_ = nullptr;
    bool no_writer_logged_ = false;
    bool started_ = false;
    bool in_onoff_ = false;
    QPointer<QTimer> Timer1;
    QPointer<QTimer> TimerOnOff;
};

extern Tstacjatool stacja;
extern TKolejkaEV KolejkaEV;
extern TStacjaLog slog;
