/*
 * Debounces raw input bits into an image and derives from it a raw and a filtered signal per
 * machine and assistant. Settings travel one way: LoadCfg gathers them in staging_ and publishes
 * them in shared_, and CopyToF takes them into pass_. CopyToF then fills f_in, debounces it into
 * f_inputs and runs filter, whose delays are counted by timery_1s. The conversions get the
 * settings as a parameter, so the any-thread accessors (a copy from shared_) and Pass() (a
 * reference into pass_) share one logic.
 */
#include "uS_Inputs.h"

#include "uMES_DB_CFG.h"
#include "uRS_Matrix.h"

#include <algorithm>
#include <limits>

// Set only when the debounced bit goes from off to on: a flag cleared while its input is held
// stays clear until the input drops and passes the debounce again.
std::array<std::array<std::atomic<bool>, kInInputs + 1>, kInConcentrators + 1> ScriptVarKin{};

TS_Inputs s_inputs;

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

// Casts without a check; a negative number would become a huge index, so callers test the range
// first.
size_t idx(int i) {
    return static_cast<size_t>(i);
}

// The model of a machine, or the empty record when it names none.
const TCFGModel& modelOf(const TCFGSV& s) {
    return (s.model >= 1 && s.model <= kMaxModels) ? cfg_model[idx(s.model)] : cfg_model[0];
}

// Zero means "not set": own 0 with model 5 gives 5, so a machine cannot override a non-zero model
// value with zero.
int32_t ownOrModel(int32_t own, int32_t model) {
    return own != 0 ? own : model;
}

} // namespace

void ScriptVarKinClear() {
    for (auto& row : ScriptVarKin)
        for (auto& f : row)
            f.store(false, kRelaxed);
}

// Stores only the address, so it does not matter which of the two global objects is constructed
// first.
TS_Inputs::TS_Inputs() : ports_(&PortsMenager) {}

// --- configuration ---

void TS_Inputs::LoadCfg() {
    std::lock_guard<std::mutex> load(load_mx_);
    {
        // Released with the inner block, before cfg_mx_ is taken, so the two locks are not held
        // together here.
        TMesCfgReadLock cfgLock;
        TInCfg& c = staging_;
        c.generation = MES_CFG_Generation();
        c.loaded = true;
        // The pass indexes its arrays up to this number without further checks.
        c.max_sv = std::clamp(masterCFG.max_sv, 0, kMaxSlots);
        // Entry 0 answers for numbers outside the table: its defaults name inputs that read off,
        // without inversion.
        c.sv[0] = TInSvCfg();
        for (int n = 1; n <= kMaxSlots; ++n) {
            const TCFGSV& s = cfg_sv[idx(n)];
            const TCFGModel& m = modelOf(s);
            TInSvCfg& r = c.sv[idx(n)];
            r.koncentrator = s.we.koncentrator;
            r.weG = s.we.weG;
            r.not_weG = s.we.not_weG;
            // The first non-zero of koncentrator2 and koncentrator, else row 1: 0 and 3 give 3, 0
            // and 0 give 1.
            r.gk = s.we.koncentrator2 != 0 ? s.we.koncentrator2
                                           : (s.we.koncentrator != 0 ? s.we.koncentrator : 1);
            r.weABCD = {s.we.weA, s.we.weB, s.we.weC, s.we.weD};
            r.not_weABCD = s.we.not_weABCD;
            r.an = {0, s.we.an1, s.we.an2, s.we.an3, s.we.an4, s.we.an5, s.we.anR};
            r.pt1 = s.we.pt1;
            r.pt2 = s.we.pt2;
            r.pt1n = s.we.pt1n;
            r.pt2n = s.we.pt2n;
            r.top_on = ownOrModel(s.modelov.top_on, m.filtry.top_on);
            r.top_off = ownOrModel(s.modelov.top_off, m.filtry.top_off);
            r.tblokada = ownOrModel(s.modelov.tblokada, m.filtry.tblokada);
            r.status_tryb = m.status.tryb;
            r.status_trybT1 = m.status.trybT1;
            r.andon_mode = m.andon.mode;
            r.andon_pz1 = m.andon.pz1;
            r.andon_pz2 = m.andon.pz2;
            r.sr_input = m.status.sr_input;
        }
        c.as[0] = TInAsCfg();
        for (int n = 1; n <= kMaxAS; ++n) {
            const TcfgAS& a = cfg_as[idx(n)];
            TInAsCfg& r = c.as[idx(n)];
            r.koncentrator = a.koncentrator;
            r.weG = a.weG;
            r.not_weG = a.not_weG;
            r.top_on = a.top_on;
            r.top_off = a.top_off;
            r.tblokada = a.tblokada;
        }
    }
    std::lock_guard<std::mutex> g(cfg_mx_);
    shared_ = staging_;
    generation_.store(staging_.generation, kRelaxed);
    loaded_.store(true, kRelaxed);
    // Set while cfg_mx_ is held: CopyToF clears it under the same lock, so a new publication
    // cannot slip in between its copy and its clear and be lost.
    pending_.store(true, std::memory_order_release);
}

bool TS_Inputs::RefreshCfg() {
    // loaded_ is needed because generation_ starts at 0 and could match before anything was
    // copied.
    if (loaded_.load(kRelaxed) && generation_.load(kRelaxed) == MES_CFG_Generation())
        return false;
    LoadCfg();
    return true;
}

// Returns a copy, since LoadCfg may overwrite shared_ as soon as the lock is released.
TInSvCfg TS_Inputs::svCfg(int nrsv) const {
    std::lock_guard<std::mutex> g(cfg_mx_);
    return shared_.sv[(nrsv >= 1 && nrsv <= kMaxSlots) ? idx(nrsv) : 0];
}

TInAsCfg TS_Inputs::asCfg(int nras) const {
    std::lock_guard<std::mutex> g(cfg_mx_);
    return shared_.as[(nras >= 1 && nras <= kMaxAS) ? idx(nras) : 0];
}

// --- the pass ---

void TS_Inputs::filter(bool raw, int32_t on, int32_t off, int32_t blk, std::atomic<bool>& f,
                       std::atomic<int32_t>& tOn, std::atomic<int32_t>& tOff,
                       std::atomic<int32_t>& tBlk) {
    // The off-delay restarts on every pass the raw signal is on, even before the filtered
    // signal follows it: a short pulse inside a running off-delay still counts.
    if (raw)
        tOff.store(off, kRelaxed);
    // Blocking starts when the filtered signal falls, so leaving here keeps it off; timery_1s
    // holds tOn at zero meanwhile.
    if (tBlk.load(kRelaxed) > 0)
        return;
    // A running off-delay counts as signal present: with on 2 and off 5, one short pulse still
    // turns f on after the second tick. With on 3 and off 0, the raw signal must last until the
    // third tick, and one quiet pass starts the count again.
    if (raw || tOff.load(kRelaxed) > 0) {
        if (tOn.load(kRelaxed) >= on)
            f.store(true, kRelaxed);
    } else {
        // Only a real fall starts the blocking time; otherwise every quiet pass would restart it.
        if (f.load(kRelaxed))
            tBlk.store(blk, kRelaxed);
        f.store(false, kRelaxed);
        // Quiet passes hold the clock at zero because timery_1s advances it regardless. The first
        // tick may come at any moment, so an on-delay of 3 lasts between two and three seconds.
        tOn.store(0, kRelaxed);
    }
}

// The order matters: settings first, then all rows of the image, then the signals, since a machine
// may read its input from any row.
void TS_Inputs::CopyToF() noexcept {
    // A new configuration is taken only when the lock is free at once: the pass never waits,
    // it takes the copy on a later turn.
    if (pending_.load(std::memory_order_acquire)) {
        std::unique_lock<std::mutex> g(cfg_mx_, std::try_to_lock);
        if (g.owns_lock()) {
            pass_ = shared_;
            pending_.store(false, kRelaxed);
        }
    }

    // Keeps the run counters from growing without end yet above ftime: with ftime 10 they stop at
    // 20.
    const int32_t cap = 2 * ftime;
    for (int k = 1; k <= kInConcentrators; ++k) {
        const size_t kk = idx(k);
        TRow& img = f_inputs[kk];
        TRow& raw = f_in[kk];
        // Input 0 is constantly off and input 128 constantly on, giving configurations two fixed
        // levels; the debounce loop runs over 1..127 and leaves both alone.
        img[0].store(false, kRelaxed);
        img[kInInputs].store(true, kRelaxed);

        const TMES_RS_Rec* link = ports_ ? ports_->rs[kk].get() : nullptr;
        if (link) {
            // Bit 0 of lo is input 1 and bit 0 of hi is input 112. Inputs 65..111 are not written
            // here, so what SetKIn stored lasts from pass to pass.
            const uint64_t lo = link->Inputs();
            const uint16_t hi = link->VirtualInputs();
            for (int j = 1; j <= 64; ++j)
                raw[idx(j)].store(((lo >> (j - 1)) & 1U) != 0, kRelaxed);
            for (int j = 0; j < 16; ++j)
                raw[idx(kInVirtualFirst + j)].store(((hi >> j) & 1U) != 0, kRelaxed);
        } else {
            // Simulator switches count only for a concentrator without a link.
            for (int j = 1; j <= kInSimInputs; ++j)
                raw[idx(j)].store(simulator_input[kk][idx(j)].load(kRelaxed), kRelaxed);
        }

        TCount& run = tcp[kk];
        for (int j = 1; j < kInInputs; ++j) {
            const size_t jj = idx(j);
            const int32_t t = std::min(run[jj].load(kRelaxed) + 1, cap);
            // Off is immediate, on is delayed: one low pass clears both image and count, and with
            // ftime 10 the input turns on in the 11th high pass in a row.
            if (!raw[jj].load(kRelaxed)) {
                img[jj].store(false, kRelaxed);
                run[jj].store(0, kRelaxed);
                continue;
            }
            run[jj].store(t, kRelaxed);
            if (t > ftime && !img[jj].exchange(true, kRelaxed))
                ScriptVarKin[kk][jj].store(true, kRelaxed);
        }
    }

    // Before the first configuration copy the image is built, but the signals stay untouched.
    if (!pass_.loaded)
        return;
    for (int n = 1; n <= pass_.max_sv; ++n) {
        const size_t nn = idx(n);
        const TInSvCfg& c = pass_.sv[nn];
        const bool in = svIn(c);
        sv_inputs[nn].store(in, kRelaxed);
        filter(in, c.top_on, c.top_off, c.tblokada, sv_f_inputs[nn], ti_opOn[nn], ti_opOff[nn],
               ti_blokady[nn]);
    }
    for (int n = 1; n <= kInFilteredAS; ++n) {
        const size_t nn = idx(n);
        const TInAsCfg& c = pass_.as[nn];
        const bool in = asIn(c);
        as_inputs[nn].store(in, kRelaxed);
        filter(in, c.top_on, c.top_off, c.tblokada, as_f_inputs[nn], tia_opOn[nn], tia_opOff[nn],
               tia_blokady[nn]);
    }
}

// Has to share the thread of CopyToF: each load and store here is a separate step, and a value
// written by filter in between would be lost.
void TS_Inputs::timery_1s() noexcept {
    const auto tick = [](std::atomic<int32_t>& on, std::atomic<int32_t>& off,
                         std::atomic<int32_t>& blk) {
        const int32_t o = on.load(kRelaxed);
        on.store(o < std::numeric_limits<int32_t>::max() ? o + 1 : o, kRelaxed);
        const int32_t b = blk.load(kRelaxed);
        // The tick that ends the blocking also zeroes the on-delay: with blocking 2 and on-delay
        // 3, a steady raw signal returns after the fifth tick from the fall.
        if (b > 0) {
            blk.store(b - 1, kRelaxed);
            on.store(0, kRelaxed);
        }
        const int32_t f = off.load(kRelaxed);
        if (f > 0)
            off.store(f - 1, kRelaxed);
    };
    const int maxSv = pass_.loaded ? pass_.max_sv : 0;
    for (int n = 0; n <= maxSv; ++n)
        tick(ti_opOn[idx(n)], ti_opOff[idx(n)], ti_blokady[idx(n)]);
    for (int n = 0; n <= kInFilteredAS; ++n)
        tick(tia_opOn[idx(n)], tia_opOff[idx(n)], tia_blokady[idx(n)]);
}

// Simulator switches and script inputs are dropped too and must be set again, while link bits
// return with the next pass. ScriptVarKin is left as it is.
void TS_Inputs::Clear() {
    for (auto* a : {&sv_inputs, &sv_f_inputs, &as_inputs, &as_f_inputs})
        for (auto& v : *a)
            v.store(false, kRelaxed);
    for (auto* rows : {&f_inputs, &f_in})
        for (TRow& row : *rows)
            for (auto& v : row)
                v.store(false, kRelaxed);
    for (auto& row : simulator_input)
        for (auto& v : row)
            v.store(false, kRelaxed);
    for (TCount& row : tcp)
        for (auto& v : row)
            v.store(0, kRelaxed);
    for (TClock* c : {&ti_opOn, &ti_opOff, &ti_blokady, &tia_opOn, &tia_opOff, &tia_blokady})
        for (auto& v : *c)
            v.store(0, kRelaxed);
}

// --- feeds ---

bool TS_Inputs::SetSimInput(int k, int i, bool on) {
    if (k < 1 || k > kInConcentrators || i < 1 || i > kInSimInputs)
        return false;
    simulator_input[idx(k)][idx(i)].store(on, kRelaxed);
    return true;
}

bool TS_Inputs::SetKIn(int k, int n, bool on) {
    if (k < 1 || k > kInConcentrators || n < kInScriptFirst || n > kInScriptLast)
        return false;
    f_in[idx(k)][idx(n)].store(on, kRelaxed);
    return true;
}

// --- accessors ---

// Numbers from the configuration may lie outside the image: they read off, like input 0.
bool TS_Inputs::read(int32_t k, int32_t n) const {
    // Row 0 passes this check; no pass writes it, so all its inputs read off, 128 included.
    if (k < 0 || k > kInConcentrators || n < 0 || n > kInInputs)
        return false;
    return f_inputs[static_cast<size_t>(k)][static_cast<size_t>(n)].load(kRelaxed);
}

// Inversion comes after the range check, so a number outside the image with not_weG set reads as
// steadily on.
bool TS_Inputs::svIn(const TInSvCfg& c) const {
    return read(c.koncentrator, c.weG) != c.not_weG;
}

bool TS_Inputs::abcd(const TInSvCfg& c, int nr) const {
    if (nr < 0 || nr > 3)
        return c.not_weABCD;
    return read(c.gk, c.weABCD[idx(nr)]) != c.not_weABCD;
}

// Packs the inputs into bits 1, 2, 4 and 8, with status_tryb deciding how many are read. With the
// first and third on, mode 5 gives 5, but mode 4 gives 1 because it reads only two.
uint8_t TS_Inputs::abcdCombination(const TInSvCfg& c) const {
    int used = 0;
    switch (c.status_tryb) {
    case 3:
        used = 1;
        break;
    case 4:
        used = 2;
        break;
    case 5:
    case 6:
        used = 3;
        break;
    case 7:
        used = 4;
        break;
    default:
        return 0;
    }
    int v = 0;
    for (int i = 0; i < used; ++i)
        if (abcd(c, i))
            v |= 1 << i;
    return static_cast<uint8_t>(v);
}

bool TS_Inputs::GetKIn(int k, int n) const {
    return read(k, n);
}

// Uses shared_, so just after a load it may follow the new settings while Pass() still answers
// from the old ones.
bool TS_Inputs::GetSvIn(int nrsv) const {
    return svIn(svCfg(nrsv));
}

int32_t TS_Inputs::GK(int nrsv) const {
    return svCfg(nrsv).gk;
}

bool TS_Inputs::GetSvABCDIn(int nrsv, int nr) const {
    return abcd(svCfg(nrsv), nr);
}

uint8_t TS_Inputs::GetSvABCD(int nrsv) const {
    return abcdCombination(svCfg(nrsv));
}

// With mx 2, combinations 0..3 give 0, 6, 5, 2 and larger ones no change. Otherwise the
// combination itself is the result, capped at 6, so 7 to 15 all give 6.
uint8_t TS_Inputs::abcConwert(const TInSvCfg& c, int mx) const {
    static constexpr std::array<uint8_t, 4> kTwo = {0, 6, 5, 2};
    const uint8_t v = abcdCombination(c);
    if (mx == 2)
        return v < kTwo.size() ? kTwo[v] : kNoChange;
    return v < 7 ? v : 6;
}

uint8_t TS_Inputs::abcdConwert(const TInSvCfg& c) const {
    // The added 1 means a slot holding 0 never matches: combination 3 looks for 4. If several
    // slots hold it, the lowest wins.
    const int32_t want = abcdCombination(c) + 1;
    for (int i = 0; i < kSRSlots; ++i)
        if (c.sr_input[idx(i)] == want)
            return static_cast<uint8_t>(i);
    return kNoChange;
}

// Reads its inputs whatever status_tryb says. In mx 3 the second input alone gives index 2, hence
// 5. An mx outside 1..3 answers 0, not kNoChange.
uint8_t TS_Inputs::t1ABConwert(const TInSvCfg& c, int mx) const {
    static constexpr std::array<uint8_t, 4> kTwo = {0, 6, 5, 2};
    const bool a = abcd(c, 0);
    switch (mx) {
    case 1:
        return a ? 6 : 0;
    case 2:
        return a ? 5 : 6;
    case 3:
        return kTwo[idx((a ? 1 : 0) + (abcd(c, 1) ? 2 : 0))];
    default:
        return 0;
    }
}

bool TS_Inputs::andon(const TInSvCfg& c, int nr) const {
    if (c.andon_mode == 0 || c.andon_mode == 1 || nr < 1 || nr > 6)
        return false;
    const int32_t in = c.an[idx(nr)];
    return in != 0 && read(c.gk, in);
}

// The added 1 leaves 0 for "none": andon_pz1 of 2 gives 3. Mode 5 needs both inputs configured and
// exactly one on; both on make v 3, which gives 0.
int32_t TS_Inputs::andonPK(const TInSvCfg& c) const {
    const int32_t an1 = c.an[1], an2 = c.an[2];
    switch (c.andon_mode) {
    case 4:
        return (an1 != 0 && read(c.gk, an1)) ? c.andon_pz1 + 1 : 0;
    case 5: {
        if (an1 == 0 || an2 == 0)
            return 0;
        const int v = (read(c.gk, an1) ? 1 : 0) + (read(c.gk, an2) ? 2 : 0);
        if (v == 1)
            return c.andon_pz1 + 1;
        if (v == 2)
            return c.andon_pz2 + 1;
        return 0;
    }
    default:
        return 0;
    }
}

uint8_t TS_Inputs::GetSvABCConwert(int nrsv, int mx) const {
    return abcConwert(svCfg(nrsv), mx);
}

uint8_t TS_Inputs::GetSvABCDConwert(int nrsv) const {
    return abcdConwert(svCfg(nrsv));
}

uint8_t TS_Inputs::GetT1ABConwert(int nrsv, int mx) const {
    return t1ABConwert(svCfg(nrsv), mx);
}

bool TS_Inputs::getPT1(int nrsv) const {
    return pt1(svCfg(nrsv));
}

bool TS_Inputs::getPT2(int nrsv) const {
    return pt2(svCfg(nrsv));
}

bool TS_Inputs::getASIn(int nras) const {
    return asIn(asCfg(nras));
}

bool TS_Inputs::GetAndon(int nrsv, int nr) const {
    return andon(svCfg(nrsv), nr);
}

int32_t TS_Inputs::GetAndonPKState(int nrsv) const {
    return andonPK(svCfg(nrsv));
}

int32_t TS_Inputs::GetFiltrOpOn(int nrsv) const {
    return svCfg(nrsv).top_on;
}

int32_t TS_Inputs::GetFiltrOpOff(int nrsv) const {
    return svCfg(nrsv).top_off;
}

int32_t TS_Inputs::GetFiltrBlokady(int nrsv) const {
    return svCfg(nrsv).tblokada;
}

int32_t TS_Inputs::GetAFiltrOpOn(int nra) const {
    return asCfg(nra).top_on;
}

int32_t TS_Inputs::GetAFiltrOpOff(int nra) const {
    return asCfg(nra).top_off;
}

int32_t TS_Inputs::GetAFiltrBlokady(int nra) const {
    return asCfg(nra).tblokada;
}

namespace {

QString filterText(int32_t on, int32_t off, int32_t blk) {
    return QStringLiteral("[") + QString::number(on) + QStringLiteral(",") + QString::number(off) +
           QStringLiteral(",") + QString::number(blk) + QStringLiteral("]");
}

} // namespace

// One copy supplies all three numbers, so they come from the same load, which three separate
// getters could not promise. Delays 3 and 5 without blocking read "[3,5,0]".
QString TS_Inputs::filtryAsStr(int nrsv) const {
    const TInSvCfg c = svCfg(nrsv);
    return filterText(c.top_on, c.top_off, c.tblokada);
}

QString TS_Inputs::filtryAsAsStr(int nra) const {
    const TInAsCfg c = asCfg(nra);
    return filterText(c.top_on, c.top_off, c.tblokada);
}

// The bound follows the array, which is larger than the range the pass fills; a number no pass has
// written reads off.
bool TS_Inputs::SvRaw(int nrsv) const {
    return nrsv >= 0 && nrsv <= kInSignals && sv_inputs[idx(nrsv)].load(kRelaxed);
}

bool TS_Inputs::AsRaw(int nras) const {
    return nras >= 0 && nras <= kInSignals && as_inputs[idx(nras)].load(kRelaxed);
}
