#pragma once
// The station's input image: the bits of the concentrator links, the simulator switches and the
// inputs the control script sets, debounced into one image of 8 concentrators by 128 inputs;
// per machine and per assistant a raw and a filtered signal (on-delay, off-delay, blocking); and
// the engine's questions about status, break and andon inputs.
//
// Threads. The image pass (CopyToF, about once a millisecond) and the filter clocks (timery_1s,
// once a second) run on the engine thread; the links' threads, the simulator windows and the
// control script feed it, and any thread reads the image and the signals. Every element is an
// atomic read and written whole, so a reader may see one pass between two updates. The pass
// never reads the configuration tables: LoadCfg copies what it needs when the configuration
// loads, and the pass takes that copy under a short lock it only tries. The accessors below
// copy the settings of their machine under that lock; the engine thread asks through Pass(),
// which reads the pass's own copy without a lock.

#include "uMES_CFG_Rec.h"

#include <QtCore/QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

class TPortsMenager;

inline constexpr int kInConcentrators = 8;  // concentrators 1..8; row 0 reads off
inline constexpr int kInInputs = 128;       // inputs 0..128 of a concentrator
inline constexpr int kInSimInputs = 64;     // simulator switches 1..64
inline constexpr int kInScriptFirst = 65;   // inputs the control script sets: 65..111
inline constexpr int kInScriptLast = 111;   //
inline constexpr int kInVirtualFirst = 112; // the links' virtual inputs 112..127
inline constexpr int kInSignals = 1024;     // per-machine and per-assistant signals 0..1024
inline constexpr int kInFilteredAS = 200;   // assistants with a filtered signal: 1..200

// A debounced input turned on: [concentrator 1..8][input 0..128]. Set by the image pass, read
// and cleared by the control script.
extern std::array<std::array<std::atomic<bool>, kInInputs + 1>, kInConcentrators + 1> ScriptVarKin;
void ScriptVarKinClear();

// What the input image needs of one machine's configuration, resolved when it loads.
struct TInSvCfg {
    int32_t koncentrator = 0; // row of the main input
    int32_t weG = 0;
    bool not_weG = false;
    int32_t gk = 1; // row of the status, andon and break inputs
    std::array<int32_t, 4> weABCD{};
    bool not_weABCD = false;
    std::array<int32_t, 7> an{}; // 1..5 an1..an5, 6 anR
    int32_t pt1 = 0, pt2 = 0;
    bool pt1n = false, pt2n = false;
    int32_t top_on = 0, top_off = 0, tblokada = 0; // own value, else the model's
    uint8_t status_tryb = 0;
    uint8_t status_trybT1 = 0;
    uint8_t andon_mode = 0;
    int32_t andon_pz1 = 0, andon_pz2 = 0;
    std::array<int32_t, kSRSlots> sr_input{};
};

// The same for one assistant.
struct TInAsCfg {
    int32_t koncentrator = 0;
    int32_t weG = 0;
    bool not_weG = false;
    int32_t top_on = 0, top_off = 0, tblokada = 0;
};

// The whole copy: fixed size, so taking it allocates nothing.
struct TInCfg {
    int32_t max_sv = 0; // machines the pass filters, 0..512
    uint64_t generation = 0;
    bool loaded = false;
    std::array<TInSvCfg, kMaxSlots + 1> sv{};
    std::array<TInAsCfg, kMaxAS + 1> as{};
};

// The input image, the filtered signals and the input accessors; one instance, s_inputs.
class TS_Inputs {
public:
    // What a conversion gives when no status or reason slot answers the inputs: the status
    // machine takes it as "no change".
    static constexpr uint8_t kNoChange = 255;

    TS_Inputs();
    TS_Inputs(const TS_Inputs&) = delete;
    TS_Inputs& operator=(const TS_Inputs&) = delete;

    // --- configuration (any thread but the engine's; never while holding the configuration
    // lock) ---
    // Copies what the image needs from the configuration tables under a TMesCfgReadLock.
    void LoadCfg();
    // LoadCfg when the configuration was reloaded since the last copy; true when it copied.
    bool RefreshCfg();
    // The links the pass reads; the station's PortsMenager unless a test gives its own. Their
    // set of link objects must not change while the pass runs.
    void SetPorts(const TPortsMenager* ports) { ports_ = ports; }

    // --- engine thread ---
    // One image pass: raw image, debounce, machine and assistant filters.
    void CopyToF() noexcept;
    // One tick of the filter clocks.
    void timery_1s() noexcept;
    // Forgets the image, the signals and their filter clocks (a fresh start, a test); the
    // configuration copy stays. Not while the pass runs.
    void Clear();

    // --- feeds (any thread) ---
    // A simulator switch: k 1..8, i 1..64; anything else is ignored.
    bool SetSimInput(int k, int i, bool on);
    // A script input: k 1..8, n 65..111 only; it reaches the image after the debounce.
    bool SetKIn(int k, int n, bool on);

    // The engine thread's accessors: the same answers as those below, from the settings the
    // last pass took, with neither a lock nor a copy (the andon checks alone are thousands a
    // pass). Only the thread that runs CopyToF may use them.
    class TPass {
    public:
        bool GetSvIn(int nrsv) const { return in_.svIn(in_.passSv(nrsv)); }
        int32_t GK(int nrsv) const { return in_.passSv(nrsv).gk; }
        bool GetSvABCDIn(int nrsv, int nr) const { return in_.abcd(in_.passSv(nrsv), nr); }
        uint8_t GetSvABCD(int nrsv) const { return in_.abcdCombination(in_.passSv(nrsv)); }
        uint8_t GetSvABCConwert(int nrsv, int mx) const {
            return in_.abcConwert(in_.passSv(nrsv), mx);
        }
        uint8_t GetSvABCDConwert(int nrsv) const { return in_.abcdConwert(in_.passSv(nrsv)); }
        uint8_t GetT1ABConwert(int nrsv, int mx) const {
            return in_.t1ABConwert(in_.passSv(nrsv), mx);
        }
        bool getPT1(int nrsv) const { return in_.pt1(in_.passSv(nrsv)); }
        bool getPT2(int nrsv) const { return in_.pt2(in_.passSv(nrsv)); }
        bool getASIn(int nras) const { return in_.asIn(in_.passAs(nras)); }
        bool GetAndon(int nrsv, int nr) const { return in_.andon(in_.passSv(nrsv), nr); }
        int32_t GetAndonPKState(int nrsv) const { return in_.andonPK(in_.passSv(nrsv)); }

    private:
        friend class TS_Inputs;
        explicit TPass(const TS_Inputs& in) : in_(in) {}
        const TS_Inputs& in_;
    };
    const TPass& Pass() const { return pass_view_; }

    // --- accessors (any thread) ---
    // Debounced input n (0..128) of concentrator k (0..8); off outside.
    bool GetKIn(int k, int n) const;
    bool GetSvIn(int nrsv) const;
    int32_t GK(int nrsv) const;
    bool GetSvABCDIn(int nrsv, int nr) const;
    uint8_t GetSvABCD(int nrsv) const;
    uint8_t GetSvABCConwert(int nrsv, int mx) const;
    uint8_t GetSvABCDConwert(int nrsv) const;
    uint8_t GetT1ABConwert(int nrsv, int mx) const;
    bool getPT1(int nrsv) const;
    bool getPT2(int nrsv) const;
    bool getASIn(int nras) const;
    bool GetAndon(int nrsv, int nr) const;
    int32_t GetAndonPKState(int nrsv) const;
    int32_t GetFiltrOpOn(int nrsv) const;
    int32_t GetFiltrOpOff(int nrsv) const;
    int32_t GetFiltrBlokady(int nrsv) const;
    int32_t GetAFiltrOpOn(int nra) const;
    int32_t GetAFiltrOpOff(int nra) const;
    int32_t GetAFiltrBlokady(int nra) const;
    QString filtryAsStr(int nrsv) const;
    QString filtryAsAsStr(int nra) const;
    // The filtered and the raw signal of a machine (0..1024) or an assistant; off outside.
    // (The filtered ones are read for every machine in every pass: inline.)
    bool SvF(int nrsv) const {
        return nrsv >= 0 && nrsv <= kInSignals &&
               sv_f_inputs[size_t(nrsv)].load(std::memory_order_relaxed);
    }
    bool SvRaw(int nrsv) const;
    bool AsF(int nras) const {
        return nras >= 0 && nras <= kInSignals &&
               as_f_inputs[size_t(nras)].load(std::memory_order_relaxed);
    }
    bool AsRaw(int nras) const;

    // --- the data (relaxed atomics; index ranges as declared, row 0 of the image reads off) ---
    using TRow = std::array<std::atomic<bool>, kInInputs + 1>;
    using TCount = std::array<std::atomic<int32_t>, kInInputs + 1>;
    using TClock = std::array<std::atomic<int32_t>, kMaxSlots + 1>;

    std::array<std::atomic<bool>, kInSignals + 1> sv_inputs{};
    std::array<std::atomic<bool>, kInSignals + 1> sv_f_inputs{};
    std::array<std::atomic<bool>, kInSignals + 1> as_inputs{};
    std::array<std::atomic<bool>, kInSignals + 1> as_f_inputs{};
    std::array<TRow, kInConcentrators + 1> f_inputs{};
    std::array<std::array<std::atomic<bool>, kInSimInputs + 1>, kInConcentrators + 1>
        simulator_input{};
    std::array<TRow, kInConcentrators + 1> f_in{};
    int32_t ftime = 10; // debounce length in passes
    std::array<TCount, kInConcentrators + 1> tcp{};
    TClock ti_opOn{}, ti_opOff{}, ti_blokady{};
    TClock tia_opOn{}, tia_opOff{}, tia_blokady{};

private:
    bool read(int32_t k, int32_t n) const;
    // The answers of the accessors from one machine's or assistant's settings.
    bool svIn(const TInSvCfg& c) const;
    bool abcd(const TInSvCfg& c, int nr) const;
    uint8_t abcdCombination(const TInSvCfg& c) const;
    uint8_t abcConwert(const TInSvCfg& c, int mx) const;
    uint8_t abcdConwert(const TInSvCfg& c) const;
    uint8_t t1ABConwert(const TInSvCfg& c, int mx) const;
    bool pt1(const TInSvCfg& c) const { return read(c.gk, c.pt1) != c.pt1n; }
    bool pt2(const TInSvCfg& c) const { return read(c.gk, c.pt2) != c.pt2n; }
    bool asIn(const TInAsCfg& c) const { return read(c.koncentrator, c.weG) != c.not_weG; }
    bool andon(const TInSvCfg& c, int nr) const;
    int32_t andonPK(const TInSvCfg& c) const;
    // A copy of one machine's or assistant's settings (entry 0 outside the table).
    TInSvCfg svCfg(int nrsv) const;
    TInAsCfg asCfg(int nras) const;
    // The pass's own settings of one machine or assistant (entry 0 outside); engine thread.
    const TInSvCfg& passSv(int nrsv) const {
        return pass_.sv[(nrsv >= 1 && nrsv <= kMaxSlots) ? static_cast<size_t>(nrsv) : 0];
    }
    const TInAsCfg& passAs(int nras) const {
        return pass_.as[(nras >= 1 && nras <= kMaxAS) ? static_cast<size_t>(nras) : 0];
    }
    static void filter(bool raw, int32_t on, int32_t off, int32_t blk, std::atomic<bool>& f,
                       std::atomic<int32_t>& tOn, std::atomic<int32_t>& tOff,
                       std::atomic<int32_t>& tBlk);

    const TPortsMenager* ports_;
    // Built by LoadCfg (under load_mx_), published into shared_ under cfg_mx_, taken into
    // pass_ by the pass. Every hold of cfg_mx_ is one copy.
    std::mutex load_mx_;
    TInCfg staging_;
    mutable std::mutex cfg_mx_;
    TInCfg shared_;
    std::atomic<bool> pending_{false};
    std::atomic<uint64_t> generation_{0};
    std::atomic<bool> loaded_{false};
    TInCfg pass_; // engine thread only
    const TPass pass_view_{*this};
};

extern TS_Inputs s_inputs;
