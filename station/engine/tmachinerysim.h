#pragma once
// The machine simulator: slots that drive the inputs of simulated concentrators as working
// machines, with cycle pulses (impulse mode) or long on and off phases (on/off mode),
// disturbances of three levels and energy-meter pulses of the machine's kWh assistant.
//
// Time comes from the station clock: Advance runs every 500 ms tick that is due, so the
// simulator runs headless and tests drive it in simulated time. The random numbers come from
// one seeded generator, so the same seed and the same plant give the same story.

#include "platform/inifile.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

class TS_Inputs;
class TPortsMenager;

// The seeded random source: below(n) is a uniform integer 0..n-1 (0 when n <= 0), the same
// on every platform for the same seed.
class TSimRandom {
public:
    explicit TSimRandom(uint32_t seed = 1) : gen_(seed) {}
    void Seed(uint32_t seed) { gen_.seed(seed); }
    int32_t below(int32_t n) {
        if (n <= 0)
            return 0;
        return static_cast<int32_t>(gen_() % static_cast<uint32_t>(n));
    }

private:
    std::mt19937 gen_;
};

// How a machine's status inputs tell its status, for a slot that plays the machine's status
// story: the inputs A..D, the input combination of work and those of the stops (with their
// reasons). mode 0: the status does not come from inputs.
struct TSimStatusSource {
    static constexpr int kMaxStops = 16;
    int32_t mode = 0; // the model's status mode 3..7
    int32_t k = 0;    // concentrator of the status inputs
    std::array<int32_t, 4> in{};
    int used = 0; // inputs the mode reads
    bool inverted = false;
    int32_t work = -1;
    std::array<int32_t, kMaxStops> stops{};
    int nstops = 0;
    // The station switches the machine to work by itself when it sees it cycling.
    bool autostart = false;
};

// What a slot needs of the plant; the station's tables unless a test gives its own.
class IMachinerySimPlant {
public:
    virtual ~IMachinerySimPlant() = default;
    virtual bool MachineUsed(int nrsv) const = 0;
    virtual QString MachineName(int nrsv) const = 0;
    virtual int32_t Status(int nrsv) const = 0;
    // The machine's main input.
    virtual int32_t Concentrator(int nrsv) const = 0;
    virtual int32_t Input(int nrsv) const = 0;
    // The highest-numbered assistant 1..100 in use that belongs to the machine and counts
    // energy (mode 2); 0 when none.
    virtual int32_t KwhAssistant(int nrsv) const = 0;
    virtual int32_t AsConcentrator(int nras) const = 0;
    virtual int32_t AsInput(int nras) const = 0;
    // Concentrator k takes its inputs from the simulator (simulated or on the simulated line).
    virtual bool Simulated(int k) const = 0;
    // Simulator switch i (1..64) of concentrator k.
    virtual bool Get(int k, int i) const = 0;
    virtual void Set(int k, int i, bool on) = 0;
    virtual TSimStatusSource StatusSource(int /*nrsv*/) const { return {}; }
};

// The plant of the station: cfg_sv, cfg_as, SVData, the links' settings and the simulator
// switches of the input image.
class TStationSimPlant final : public IMachinerySimPlant {
public:
    TStationSimPlant(TS_Inputs& in, const TPortsMenager& ports) : in_(in), ports_(ports) {}
    bool MachineUsed(int nrsv) const override;
    QString MachineName(int nrsv) const override;
    int32_t Status(int nrsv) const override;
    int32_t Concentrator(int nrsv) const override;
    int32_t Input(int nrsv) const override;
    int32_t KwhAssistant(int nrsv) const override;
    int32_t AsConcentrator(int nras) const override;
    int32_t AsInput(int nras) const override;
    bool Simulated(int k) const override;
    bool Get(int k, int i) const override;
    void Set(int k, int i, bool on) override;
    TSimStatusSource StatusSource(int nrsv) const override;

private:
    TS_Inputs& in_;
    const TPortsMenager& ports_;
};

// The disturbance levels: "Małe zakłócenia", "Średnie zakócenia", "Wysokie zakłócenia".
inline constexpr int kSimLevels = 3;

// One simulated machine.
class TMachinery_sim {
public:
    static constexpr int kStatusWork = 6;
    static constexpr int kImpulseSteps = 2330; // the step returns to 0 after this
    static constexpr int kOnOffSteps = 100;

    // settings
    int nr = 0;              // slot
    int nrsv = 1;            // machine
    int32_t speed = 1;       // T1, 500 ms ticks
    int32_t speed2 = 1;      // T2, 500 ms ticks
    bool mode_onoff = false; // on/off phases instead of pulses
    int level = 0;           // disturbance level 0..2
    bool run = false;        // "RUN"
    bool kwh_use = false;    // "kWh"
    // The slot also plays the machine's status inputs (work, and now and then a stop with a
    // reason), and keeps cycling a stopped machine the station starts by itself.
    bool story = false;
    static constexpr int32_t kWorkTicks = 60, kWorkTicksSpan = 180; // 30 s to 2 min
    static constexpr int32_t kStopTicks = 20, kStopTicksSpan = 70;  // 10 s to 45 s

    // state
    int32_t koncentrator = 0, weg = 0;       // the machine's main input
    bool wy = false;                         // the output lamp
    int32_t count = 0;                       // ticks in the current period
    int32_t lt = 0;                          // the current period
    int32_t lk = 0;                          // step
    int32_t counte = 0;                      // kWh ticks
    int32_t kwh_limit = 0;                   // kWh ticks before the next energy pulse
    bool b = false;                          // on/off phase
    int32_t spk1 = -1, spk2 = -1, spk3 = -1; // -1: not drawn yet
    int32_t kwh_as = 0, kwh_k = 0, kwh_we = 0;
    bool kwh_wy = false;
    QString tstatus;       // the state line
    QString label;         // machine, concentrator and input
    QString kwhLabel;      // the energy source
    int32_t st_value = -1; // status-input combination played; -1 none yet
    int32_t st_left = 0;   // ticks left in the story's phase
    bool st_stopped = false;

    // One 500 ms tick.
    void Tick(IMachinerySimPlant& plant, TSimRandom& rnd);
    // The periods of the two modes at the current step (draws from rnd).
    int32_t ImpulsePeriod(TSimRandom& rnd) const;
    int32_t OnOffPeriod(bool switchingOn, TSimRandom& rnd) const;

    // The energy pulses of the machine's kWh assistant, one tick (also the four-slot simulator
    // window's, once a second).
    void energy(IMachinerySimPlant& plant, TSimRandom& rnd, int32_t status);

private:
    void stop(TSimRandom& rnd);
    void tell(IMachinerySimPlant& plant, const TSimStatusSource& src, TSimRandom& rnd);
    bool writable(const IMachinerySimPlant& plant, int32_t k, int32_t i) const;
};

// The machine simulator: the seven slots of its window, and, for concentrators that run on the
// simulator with the machine simulator on, one slot per machine connected to them.
class TMachinerySim {
public:
    static constexpr int kSlots = 7;
    static constexpr int kTickMs = 500;

    explicit TMachinerySim(uint32_t seed = 1) : rnd_(seed) {}

    std::array<TMachinery_sim, kSlots + 1> M{}; // 1..7, the window's slots
    std::vector<TMachinery_sim> autoSlots;      // machines driven without a window
    bool first = false;                         // settings loaded
    bool work = false;                          // any slot runs

    void Seed(uint32_t seed) { rnd_.Seed(seed); }
    // Section simm: m<n>sv, m<n>t1, m<n>t2, m<n>onof, m<n>cb1.
    void LoadSettings(const TCustomIniFile& ini);
    void SaveSettings(TCustomIniFile& ini) const;
    // One slot running in impulse mode for every machine in use whose main input lies on one
    // of the concentrators k (auto[k] true). The pulse time follows the machine's cycle time
    // (cycle) in seconds; the disturbance level varies from machine to machine.
    void AddAutoSlots(const IMachinerySimPlant& plant, const std::array<bool, 9>& concentrators,
                      const std::vector<float>& cycle);
    // One 500 ms tick of every slot.
    void Tick(IMachinerySimPlant& plant);
    // Every tick due by the station clock since the last call (the first call only starts).
    void Advance(IMachinerySimPlant& plant);

    // The station's start: when a link runs on the simulator, one slot per machine on it,
    // seeded by serwer.ini [kk] sim_seed (default 1); true when there is anything to drive.
    bool StartStation(const TCustomIniFile& ini, const TPortsMenager& ports);

private:
    TSimRandom rnd_;
    int64_t last_ms_ = -1;
};

// The station's machine simulator and the plant it drives.
extern TMachinerySim MachineSim;
extern TStationSimPlant MachineSimPlant;
