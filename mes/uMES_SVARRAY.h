#pragma once
// The runtime model of every machine, SVA[0..512]: state, task, people, six counters objects
// and six OEE objects (one per time range: 0 month, 1 current shift, 2 current task, 3..5 the
// previous shifts) as ready-made values and texts. Screens, HTTP pages and reports read it,
// never the raw records; it is rebuilt from the live record SVData, the current-state row
// SVDataCrr, the cycle parameters SVCyklParams and the configuration, one machine at a time,
// and can be thrown away at any time.
//
// Threads. The model is written on the main thread. DataReload and TaskReload hold the model's
// lock while they rewrite one element; a reader on another thread holds a TSVAReadLock while it
// reads one element, so it never sees an element half rebuilt. Main-thread readers need no
// lock. The counters' and OEE texts are formatted on their first read after a rebuild, under
// the object's own mutex, so readers on both sides of that rule may ask for them at once
// (tlazytext.h).

#include "tlazytext.h"
#include "tmesoee.h"
#include "tsvcountersclass.h"
#include "tsvtaskclass.h"
#include "uHBXL.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>

constexpr int kRanges = 6;

// Live flags of a machine; a program that holds them copies them in.
struct TSVStateFlags {
    bool lred = false;
    bool lyellow = false;
    bool lgreen = false;
    bool we = false;
    bool weF = false;
    bool pt = false;
    bool pt1 = false;
    bool pt2 = false;
    bool working_ss = false;
    bool inspektor_cykli = false;
    bool market = false;
    bool Email_Enable = false;
    bool inspection_enable = false;
    bool inspection_active = false;
    bool d_cycle_time = false;
    bool d_cycle_time2 = false;
    bool pu_pn = false;
    bool status_auto = false;
    bool noPower = false;
};

struct TSVStateStatus {
    uint8_t nr = 0;  // machine status
    uint8_t nrR = 0; // extended reason
    QString nazwa;
    QString nazwaR;
    QString nazwaFull;
    QString nazwaActivePT;
    TDateTime ActivePTTime = 0;
    QString ActivePtTimeStr;
    int32_t ActivePTTimeSec = 0;
    QString ActivePTTimeSecStr;
    bool usePT = false;
    TDateTime TimeChange = 0;
    QString TimeChangeStr;
    int64_t SecFromChange = 0;
    QString SecFromChangeStr;
    TColor Color = 16777215;
    TColor bgColor = 16777215;
};

struct TSVStateCykl {
    int32_t performance = 0; // pieces per hour
    int32_t opt_performance = 0;
    float CycleTime = 0; // seconds
    float CycleTimeBase = 0;
    float CTR = 0; // cycle time ratio, percent; positive: slower than the base
};

// The performance and cycle texts, formatted when first read (tlazytext.h).
struct TSVStateCyklText {
    QString performanceStr;
    QString performanceStrEx;
    QString opt_performanceStr;
    QString opt_performanceStrEx;
    QString performanceWithOpt;
    QString CycleTimeStr;
    QString CycleTimeBaseStr;
    QString CycleTimeWithBaseStr;
    QString cycleTimeFullStr;
    QString CTRStr;
};

class TSVStateClass {
public:
    TSVStateFlags Flags;
    TSVStateStatus Status;
    TSVStateCykl cykl;
    int64_t SecFromLast = 0;
    QString SecFromLastStr;
    QString secFromBeginWorkStr;
    TDateTime time_on = 0;
    TDateTime time_off = 0;
    uint8_t andon_state = 0;
    QString andonStr;
    TDateTime andonChange = 0;
    QString andonChangeStr;
    QString andonChangeStrEx;
    int32_t andonChangeSec = 0;
    QString andonChangeSecStr;
    int32_t andonUserID = 0;
    QString andonUser;

    void LoadData(int nrsv);
    const TSVStateCyklText& CyklText() const;

private:
    bool loaded_ = false;
    TTextMutex text_mutex_;
    TLazyText<TSVStateCyklText> cykl_text_;
};

class TSVUserClass {
public:
    QString operatorStr;
    QString operatorStrF;
    QString operatorStrState;
    TDateTime operatorChange = 0;
    QString operatorChangeStr;
    int32_t operatorID = 0;
    bool l_use = false;
    QString liderStr;
    QString liderStrF;
    int32_t liderID = 0;
    TDateTime liderChange = 0;
    QString liderChangeStr;
    bool ur_use = false;
    QString urStr;
    QString urStrF;
    int32_t urID = 0;
    TDateTime urChange = 0;
    QString urChangeStr;
    bool setup_use = false;
    QString setupStr;
    QString setupStrF;
    int32_t setupID = 0;
    TDateTime setupChange = 0;
    QString setupChangeStr;

    void LoadDataAfterChange(int nrsv);
};

// The icon picture of a machine; the client screens draw it.
struct TSVIconBitmap {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};

class TSVARRAYClass {
public:
    TSVARRAYClass();
    TSVARRAYClass(const TSVARRAYClass&) = delete;
    TSVARRAYClass& operator=(const TSVARRAYClass&) = delete;

    TSVStateClass State;
    TSVTaskClass Task;
    TSVUserClass User;
    std::array<TSVCountersClass, kRanges> CT;
    std::array<TMesOEE, kRanges> OEE; // OEE[k] computes from CT[k]
    TSVIconBitmap ico_bmp;
    bool in_crr_group = false;
    bool sv_data_ready = false; // a reload completed since the machine joined a group

    // Parameter 0 ("T" / "parametr") in mode 0 name + ": " + value, 1 value, 2 name; every
    // other parameter has an empty name and value.
    QString ParamSelector(int nrsv, int nr, int mode) const;
};

// SVA[0..512]; a number outside that range gives slot 0, which is never loaded.
class TSVARRAY {
public:
    TSVARRAYClass& operator[](int nrsv);
    // Makes the 513 elements; later calls do nothing.
    void Create();
    bool Created() const;
    // Every element back to a fresh one (nothing made when the array was not created yet).
    // Only while no reader holds an element, as between tests.
    void Reset();

private:
    std::once_flag once_;
    std::array<std::unique_ptr<TSVARRAYClass>, kMaxSlots + 1> items_;
    std::atomic<bool> created_{false};
};

extern TSVARRAY SVA;

// The model's lock; take it through the two guards, which let a waiting rebuild in ahead of
// readers that come later, so a stream of HTTP readers never holds the main thread off.
std::shared_mutex& SVA_Lock();
std::mutex& SVA_Gate();

// Whether this thread holds the model's lock, by either guard. The configuration's lock is
// taken before it, never under it (uMES_DB_CFG.h checks that).
bool SVA_HeldHere();

// Held by a reader off the main thread while it reads one element of SVA.
class TSVAReadLock {
public:
    TSVAReadLock();
    ~TSVAReadLock();
    TSVAReadLock(const TSVAReadLock&) = delete;
    TSVAReadLock& operator=(const TSVAReadLock&) = delete;

private:
    std::shared_lock<std::shared_mutex> lock_;
};

// Held by the main thread while it rewrites one element.
class TSVAWriteLock {
public:
    TSVAWriteLock();
    ~TSVAWriteLock();
    TSVAWriteLock(const TSVAWriteLock&) = delete;
    TSVAWriteLock& operator=(const TSVAWriteLock&) = delete;

private:
    std::unique_lock<std::mutex> gate_;
    std::unique_lock<std::shared_mutex> lock_;
};

class TSVARRAYProvider {
public:
    // Rebuilds state, the six ranges and the people of machine nrsv (1..512).
    void DataReload(int nrsv);
    // Takes the machine's current task and people again.
    void TaskReload(int nrsv);
    // Task and people of every machine in use, after the start.
    void LoadDataAfterStart();

    // Name of a machine's current andon state; the configuration texts install theirs, until
    // then the state names of the phrase table are used.
    static std::function<QString(int nrsv)> AndonName;
};

extern TSVARRAYProvider svaProvider;

// The MES start-up makes the model once the framework started, after the MES tool.
void CreateSVArrayAfterHBXInit();
