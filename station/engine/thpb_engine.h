#pragma once
// The hourly production board: for every machine, the current shift hour by hour (product
// against target in 6-minute steps, the shares of work, stops, planned stops and setup,
// defects, and markers where the task, the operator, the cycle settings or the andon state
// changed), kept in memory and answered to the board's HTTP routes.
//
// Threads. clock1s runs on the engine thread, start on the main thread, AddProduct and AddBraki
// on the counting threads and the routes on HTTP workers. One short lock keeps every reader
// on whole figures; clients still hold their reads while loock_flag is up, as the hour rolls.
// The plant's configuration and shift calendar are read under a TMesCfgReadLock off the main
// thread, taken before the board's lock: the engine's second step runs under the one the
// engine thread holds, a route takes its own.

#include "platform/tdatetime.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

inline constexpr int kHpbHours = 8;  // hour slots of a shift
inline constexpr int kHpbSteps = 10; // 6-minute steps of an hour
inline constexpr int kHpbMachines = 520;
inline constexpr int kHpbRouteMachines = 500; // machines a route answers

// One hour slot of one machine.
struct THPB_engine_h {
    float product = 0, target = 0;
    int32_t braki = 0;
    QString info;
    int32_t cecp = 0, cstrat = 0, cpp = 0, csetup = 0;
    float pecp = 0, pstrat = 0, ppp = 0, psetup = 0;
    int32_t tall = -1;
    bool change_task = false, change_op = false, change_andon = false;
    int32_t h = 0, task_id = 0; // declared by the record, not filled
};

// One machine's board.
struct THPB_engine_svrec {
    std::array<THPB_engine_h, kHpbHours + 1> M{}; // 8: the previous shift's last hour
    float product_temp = 0;
    float mtarget = 0;
    float c_product[kHpbHours][kHpbSteps]{};
    float c_target[kHpbHours][kHpbSteps]{};
    bool c_change[kHpbHours][kHpbSteps]{};
    float old_kr = 0, old_occ = 0;
    int32_t old_task_id = 0, old_op_id = 0;
};

// What the board reads of a machine; the station's live records unless a test gives its own.
class IHPBPlant {
public:
    virtual ~IHPBPlant() = default;
    virtual bool Use(int nrsv) const = 0;
    virtual int32_t Status(int nrsv) const = 0;
    // In its normal cycle time (works, no micro-stop).
    virtual bool InCycle(int nrsv) const = 0;
    virtual float Kx(int nrsv) const = 0;
    virtual float CycleTime(int nrsv) const = 0;
    virtual float Performance(int nrsv) const = 0;
    virtual int32_t OperatorId(int nrsv) const = 0;
    virtual int32_t TaskId(int nrsv) const = 0;
    virtual int32_t AndonState(int nrsv) const = 0;
    virtual int32_t ProcentHpb(int nrsv) const = 0;
    virtual bool Shift7() const = 0;
    // The shift at dt (0 none, 1..3) and the start hour of shift nr.
    virtual int32_t ShiftAt(TDateTime dt) const = 0;
    virtual int32_t ShiftStartHour(int32_t nr) const = 0;
};

// The station's plant: cfg_sv, the models, SVData, SVCyklParams, SVDataCrr, the master
// configuration and the shift calendar. The cycle state comes from the engine's cycle timing.
class TStationHPBPlant final : public IHPBPlant {
public:
    bool Use(int nrsv) const override;
    int32_t Status(int nrsv) const override;
    bool InCycle(int nrsv) const override;
    float Kx(int nrsv) const override;
    float CycleTime(int nrsv) const override;
    float Performance(int nrsv) const override;
    int32_t OperatorId(int nrsv) const override;
    int32_t TaskId(int nrsv) const override;
    int32_t AndonState(int nrsv) const override;
    int32_t ProcentHpb(int nrsv) const override;
    bool Shift7() const override;
    int32_t ShiftAt(TDateTime dt) const override;
    int32_t ShiftStartHour(int32_t nr) const override;
};

// An answer of a board route.
struct THPBAnswer {
    int status = 200;
    std::string body; // JSON; empty for 400
};

class THPB_engine {
public:
    THPB_engine();

    // The plant the board reads; the station's unless a test sets its own.
    void SetPlant(IHPBPlant* plant) { plant_ = plant; }
    TStationHPBPlant& StationPlant() { return station_plant_; }

    // Main thread, the one-second tick.
    void start();
    // Engine thread, once a second.
    void clock1s();
    void AddProduct(int nrsv, float v);
    void AddBraki(int nrsv, float v);
    // Asks for the line AddProduct adds to, a few machines ahead (no lock: the records stay
    // where the constructor put them).
    void PrefetchProduct(int nrsv) const;
    void change_shift();
    // Forgets the board: not running, every figure empty (a fresh start, a test).
    void Clear();

    // "/mes_get_hpb": params is the request's parameters joined as text, one JSON object whose
    // integer "q0" is the machine (1..500); anything else is a 400 answer.
    THPBAnswer http_get_data(const std::string& params) const;
    // "/mes_get_pbh_lock".
    THPBAnswer http_get_lock() const;

    // The slot of hour h (0..23) and the step clock from minute and second.
    int32_t is_idh(int hour) const;
    void set_lsec(int minute, int second);

    // A copy of one machine's board (0..kHpbMachines) and of the board's own fields.
    THPB_engine_svrec Machine(int nrsv) const;
    struct TState {
        int32_t idx = 0, idh = 0;
        uint8_t first_chi = 0, last_chi = 0, cshift = 0;
        std::array<QString, kHpbHours> hour_names{};
        QString hour_name_last;
        int32_t lsec = 0;
        bool run = false;
        int32_t loock_flag = 0;
        bool shift7 = false;
    };
    TState State() const;

private:
    bool use(int nrsv) const;
    void ResetAllShift();
    void insert_step_data();
    void get_hour_name();
    void start_first(TDateTime now);
    IHPBPlant& plant() const { return *plant_; }

    // The hour's info text of a machine, made again only when its figures change, so the
    // engine's second allocates nothing while they stay.
    struct TInfoText {
        QString text;
        float kx = 0, occ = 0;
        bool made = false;
    };
    const QString& infoText(int nrsv);

    mutable std::mutex mx_;
    std::vector<THPB_engine_svrec> SV;
    std::vector<TInfoText> info_;
    TState st_;
    TStationHPBPlant station_plant_;
    IHPBPlant* plant_;
};

extern THPB_engine HPBengine;
