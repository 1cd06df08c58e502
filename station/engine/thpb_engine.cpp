/*
 * Builds the hourly production board in memory and answers its HTTP routes. Counting calls add
 * pieces to a machine's pending sum; clock1s, called once a second, refreshes the current hour
 * slot and, at the end of each 6-minute step, moves that sum into the step's cell with its target
 * and change markers. When the shift changes, the last hour is kept in slot 8 and slots 0 to 7
 * start empty. Nothing is timed until start() has set the clock, the slot and the shift. One mutex
 * guards the records and the clock state.
 */
#include "thpb_engine.h"

#include "platform/clock.h"
#include "platform/rounding.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uHBXL.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uMES_Shift.h"
#include "uS_Engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>

THPB_engine HPBengine;

namespace {

// The second that brings lsec to 360 closes the step and sets lsec back to 0.
constexpr int kStepSeconds = 360;
constexpr int kLockFrom = 350; // last step of the hour: lock after this second
constexpr int kLockUntil = 40; // other steps: unlock after this second
// tall starts at -1 and reaches 11 with the twelfth second counted in a slot; r34 answers 1 from
// then on.
constexpr int kShownAfter = 11;

bool validMachine(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

// The second modulo is needed because % keeps the sign: hour 5 in a day starting at 6 gives -1, -1
// % 8 stays -1, and adding 8 makes it 7, the last slot.
int32_t mod8(int32_t v) {
    return ((v % kHpbHours) + kHpbHours) % kHpbHours;
}

// Wraps at midnight, so a shift starting at 22 gets 22-23, 23-0, 0-1 and so on.
QString hourName(int32_t from) {
    const int32_t a = ((from % 24) + 24) % 24;
    return QString::number(a) + QStringLiteral("-") + QString::number((a + 1) % 24);
}

template <class T, class F> std::string joinList(const T& items, F value) {
    std::string out;
    bool first = true;
    for (const auto& x : items) {
        if (!first)
            out += '^';
        first = false;
        out += value(x);
    }
    return out;
}

// Rounding happens only on the way out; the records keep their fractions, so it never feeds back
// into the sums.
std::string num(double v) {
    return std::to_string(plat::Round(v));
}

} // namespace

// --- TStationHPBPlant ---

bool TStationHPBPlant::Use(int nrsv) const {
    if (!validMachine(nrsv) || !cfg_sv[size_t(nrsv)].use)
        return false;
    // A machine in use is still left out when its model's tryb is not 0 or krotnosc_op_disable is
    // set. The engine's loops then skip its record, which keeps what it last held.
    const TCFGModel& m = ModelOfSV(nrsv);
    return m.tryb == 0 && !m.cykl.krotnosc_op_disable;
}

// Reads the plain byte as an atomic, without a lock. Relaxed order is enough because no other data
// has to match it.
int32_t TStationHPBPlant::Status(int nrsv) const {
    return validMachine(nrsv) ? std::atomic_ref<uint8_t>(SVData[size_t(nrsv)].NrStatus)
                                    .load(std::memory_order_relaxed)
                              : 0;
}

bool TStationHPBPlant::InCycle(int nrsv) const {
    return validMachine(nrsv) && setool.cTime.TF[size_t(nrsv)].load(std::memory_order_relaxed) ==
                                     TS_Engine_Tool_ctime::kWork;
}

float TStationHPBPlant::Kx(int nrsv) const {
    return validMachine(nrsv) ? SVCyklParams[size_t(nrsv)].kx.load() : 0.0F;
}

float TStationHPBPlant::CycleTime(int nrsv) const {
    return validMachine(nrsv) ? SVCyklParams[size_t(nrsv)].czas_cyklu.load() : 0.0F;
}

float TStationHPBPlant::Performance(int nrsv) const {
    return validMachine(nrsv) ? float(SVCyklParams[size_t(nrsv)].podstawa_wydajnosc.load()) : 0.0F;
}

// insert_step_data and start_first call this with the board's mutex held, so the lock order is
// board first, SVDataCrr second. Code that holds SVDataCrr for writing must not wait for the
// board.
int32_t TStationHPBPlant::OperatorId(int nrsv) const {
    if (!validMachine(nrsv))
        return 0;
    const TSVDataCrrReadLock lock;
    return SVDataCrr[size_t(nrsv)].UUser[0].id;
}

int32_t TStationHPBPlant::TaskId(int nrsv) const {
    if (!validMachine(nrsv))
        return 0;
    const TSVDataCrrReadLock lock;
    return SVDataCrr[size_t(nrsv)].Task.id;
}

int32_t TStationHPBPlant::AndonState(int nrsv) const {
    return validMachine(nrsv) ? std::atomic_ref<uint8_t>(SVData[size_t(nrsv)].Andon_status)
                                    .load(std::memory_order_relaxed)
                              : 0;
}

// Takes the number as given; http_get_data has it within 1..500 before it calls.
int32_t TStationHPBPlant::ProcentHpb(int nrsv) const {
    return ModelOfSV(nrsv).cykl.procent_hpb;
}

bool TStationHPBPlant::Shift7() const {
    return masterCFG.schemat_zmian == 1;
}

int32_t TStationHPBPlant::ShiftAt(TDateTime dt) const {
    return mes_shift.shift_at_dt(dt);
}

int32_t TStationHPBPlant::ShiftStartHour(int32_t nr) const {
    return (nr >= 0 && nr <= 3) ? mes_shift.def.hstart[size_t(nr)] : 0;
}

// --- THPB_engine ---

THPB_engine::THPB_engine()
    : SV(kHpbMachines + 1), info_(kHpbMachines + 1), plant_(&station_plant_) {}

// Returns a reference into the cache, so use it only while the mutex is held. The made flag is
// needed because a machine whose kx and occ are both 0 would otherwise match the empty entry and
// never get a text.
const QString& THPB_engine::infoText(int nrsv) {
    TInfoText& t = info_[size_t(nrsv)];
    const float kx = plant().Kx(nrsv);
    const float occ = plant().CycleTime(nrsv);
    if (!t.made || kx != t.kx || occ != t.occ) {
        t.text = QStringLiteral("k:") + myStr.MyFormatFloat(QStringLiteral("0.##"), kx) +
                 QStringLiteral("  occ:") + myStr.MyFormatFloat(QStringLiteral("0.00"), occ);
        t.kx = kx;
        t.occ = occ;
        t.made = true;
    }
    return t.text;
}

bool THPB_engine::use(int nrsv) const {
    return plant().Use(nrsv);
}

// One modulo serves all shifts, as each lasts 8 hours: hour 15 is slot 1 when the day starts at 6
// (9 % 8) and slot 0 when it starts at 7.
int32_t THPB_engine::is_idh(int hour) const {
    return st_.shift7 ? mod8(hour - 7) : mod8(hour - 6);
}

// lsec runs 20 seconds ahead so that a step closes while the clock still shows its own hour. At
// 13:59:39 idx is 9 and lsec is 5 * 60 + 39 + 20 = 359; the next second closes the step, and the
// hour turns 20 seconds later.
void THPB_engine::set_lsec(int minute, int second) {
    st_.idx = minute / 6;
    st_.lsec = (minute % 6) * 60 + second + 20;
}

// With shift7 the start hour follows from the shift number: shift 3 gives 7 + 16 = 23, so the
// names run from 23-0 to 6-7. A number outside 1..3 then leaves the names as they were.
void THPB_engine::get_hour_name() {
    int32_t s = 0;
    if (st_.shift7) {
        if (st_.cshift < 1 || st_.cshift > 3)
            return;
        s = 7 + 8 * (st_.cshift - 1);
    } else {
        s = plant().ShiftStartHour(st_.cshift);
    }
    for (int b = 0; b < kHpbHours; ++b)
        st_.hour_names[size_t(b)] = hourName(s + b);
}

// Leaves slot 8, product_temp and the old_ values alone: pieces counted since the last closed step
// go into the new shift's first step, and a new operator or task is still noticed. cshift must be
// set before the call, since the hour names are made from it.
void THPB_engine::ResetAllShift() {
    for (int n = 1; n <= kHpbMachines; ++n) {
        if (!use(n))
            continue;
        THPB_engine_svrec& r = SV[size_t(n)];
        for (int h = 0; h < kHpbHours; ++h)
            r.M[size_t(h)] = THPB_engine_h();
        for (int h = 0; h < kHpbHours; ++h) {
            for (int i = 0; i < kHpbSteps; ++i) {
                r.c_product[h][i] = 0;
                r.c_target[h][i] = 0;
                r.c_change[h][i] = false;
            }
        }
    }
    get_hour_name();
    st_.first_chi = 0;
}

void THPB_engine::start_first(TDateTime now) {
    int hh = 0, mm = 0, ss = 0, ms = 0;
    plat::DecodeTime(now, hh, mm, ss, ms);
    set_lsec(mm, ss);
    st_.cshift = static_cast<uint8_t>(plant().ShiftAt(now));
    get_hour_name();
    st_.idh = is_idh(hh);
    ResetAllShift();
    for (int n = 1; n <= kHpbMachines; ++n) {
        if (!use(n))
            continue;
        THPB_engine_svrec& r = SV[size_t(n)];
        // The present values become the reference, so the first closed step does not mark a change
        // against zeros.
        r.old_kr = plant().Kx(n);
        r.old_occ = plant().CycleTime(n);
        r.old_op_id = plant().OperatorId(n);
        r.old_task_id = plant().TaskId(n);
    }
    // Written after ResetAllShift, which zeroes it. Slot 3 with step 4 gives 34, and the largest
    // value, 79, fits the byte.
    st_.first_chi = static_cast<uint8_t>(st_.idh * 10 + st_.idx);
    st_.run = true;
}

// After the first call this only refreshes shift7. Once Clear() has dropped run, the next call
// starts the board anew.
void THPB_engine::start() {
    const std::lock_guard lock(mx_);
    st_.shift7 = plant().Shift7();
    if (!st_.run)
        start_first(plat::Clock().Now());
}

// Closes step idx of slot idh. The caller holds the mutex and moves idx on only afterwards.
void THPB_engine::insert_step_data() {
    const auto h = size_t(st_.idh);
    const auto i = size_t(st_.idx);
    for (int n = 1; n <= kHpbMachines; ++n) {
        if (!use(n))
            continue;
        THPB_engine_svrec& r = SV[size_t(n)];
        r.c_product[h][i] = r.product_temp;
        r.product_temp = 0;
        // A tenth of the hourly figure belongs to each step: 24 an hour adds 2.4. The slot's
        // target therefore grows with the closed steps and follows a rate that changes within the
        // hour.
        const float t = plant().Performance(n) / 10.0F;
        r.c_target[h][i] = t;
        r.M[h].target += t;
        const float kr = plant().Kx(n);
        const float occ = plant().CycleTime(n);
        // Settings are compared only when a step closes, so a value that changed and came back in
        // between leaves no mark. This marker belongs to the step; the operator, task and andon
        // markers below stay on for the whole hour slot.
        if (kr != r.old_kr || occ != r.old_occ) {
            r.old_kr = kr;
            r.old_occ = occ;
            r.c_change[h][i] = true;
        }
        const int32_t op = plant().OperatorId(n);
        if (op != r.old_op_id) {
            r.old_op_id = op;
            r.M[h].change_op = true;
        }
        const int32_t task = plant().TaskId(n);
        if (task != r.old_task_id) {
            r.old_task_id = task;
            r.M[h].change_task = true;
        }
        if (plant().AndonState(n) != 0)
            r.M[h].change_andon = true;
    }
}

void THPB_engine::clock1s() {
    const std::lock_guard lock(mx_);
    if (!st_.run)
        return;
    // The flag rises in step 9 once lsec passes 350 and falls in another step once it passes 40.
    // With lsec 20 seconds ahead, that is roughly from 59:31 to 21 seconds past the hour, which
    // spans both the closing of the last step and the move to the next slot.
    if (st_.idx == kHpbSteps - 1 && st_.lsec > kLockFrom)
        st_.loock_flag = 1;
    if (st_.idx != kHpbSteps - 1 && st_.lsec > kLockUntil)
        st_.loock_flag = 0;
    const auto h = size_t(st_.idh);
    constexpr int kAhead = 3;
    for (int n = 1; n <= kHpbMachines; ++n) {
        // A few machines ahead: the hour's lines of a record 1.5 KB further on.
        if (n + kAhead <= kHpbMachines) {
            const THPB_engine_svrec& next = SV[size_t(n + kAhead)];
            __builtin_prefetch(&next.M[h], 1);
            __builtin_prefetch(&next.M[h].tall, 1);
            __builtin_prefetch(&next.c_product[h], 0);
            __builtin_prefetch(&info_[size_t(n + kAhead)], 0);
        }
        if (!use(n))
            continue;
        THPB_engine_svrec& r = SV[size_t(n)];
        THPB_engine_h& m = r.M[h];
        // Summed anew from the closed steps, so pieces still waiting in product_temp show up only
        // once their step closes.
        float sum = 0;
        for (int i = 0; i < kHpbSteps; ++i)
            sum += r.c_product[h][i];
        m.product = sum;
        r.mtarget = plant().Performance(n);
        // The same text is shared, not copied.
        if (const QString& info = infoText(n); !m.info.isSharedWith(info))
            m.info = info;
        m.tall += 1;
        switch (plant().Status(n)) {
        case 0:
        case 1:
            ++m.cpp;
            break;
        case 2:
        case 3:
            ++m.csetup;
            break;
        case 4:
        case 5:
            ++m.cstrat;
            break;
        // Work outside the normal cycle enters no share, so the four percentages can add up to
        // less than 100.
        case 6:
            if (plant().InCycle(n))
                ++m.cecp;
            break;
        default:
            break;
        }
        // tall + 1 is the number of seconds counted, this one included, so the divisor is at least
        // 1. Status 0 in one of the first four seconds gives ppp = 100 / 4 = 25.
        const float all = float(m.tall + 1);
        const auto pct = [all](int32_t c) { return c == 0 ? 0.0F : float(c) * 100.0F / all; };
        m.pecp = pct(m.cecp);
        m.pstrat = pct(m.cstrat);
        m.ppp = pct(m.cpp);
        m.psetup = pct(m.csetup);
    }
    const TDateTime now = plat::Clock().Now();
    int hh = 0, mm = 0, ss = 0, ms = 0;
    plat::DecodeTime(now, hh, mm, ss, ms);
    st_.lsec += 1;
    st_.idh = is_idh(hh);
    // The sum is stored under the present idx before idx moves on; 9 wraps to 0 while idh still
    // names the old hour.
    if (st_.lsec > kStepSeconds - 1) {
        st_.lsec = 0;
        insert_step_data();
        st_.idx = (st_.idx + 1) % kHpbSteps;
    }
    const int32_t shift = plant().ShiftAt(now);
    // The last hour's name and slot 7 are saved before ResetAllShift overwrites them, and cshift
    // is set before it because the new names depend on it. set_lsec puts the step clock back on
    // the wall clock, which removes any drift gathered over the shift.
    if (shift != st_.cshift) {
        st_.hour_name_last = st_.hour_names[kHpbHours - 1];
        st_.cshift = static_cast<uint8_t>(shift);
        for (int n = 1; n <= kHpbMachines; ++n) {
            if (!use(n))
                continue;
            THPB_engine_svrec& r = SV[size_t(n)];
            const THPB_engine_h& last = r.M[kHpbHours - 1];
            THPB_engine_h& prev = r.M[kHpbHours];
            const bool ct = prev.change_task, co = prev.change_op, ca = prev.change_andon;
            prev = last;
            prev.change_task = ct;
            prev.change_op = co;
            prev.change_andon = ca;
        }
        set_lsec(mm, ss);
        ResetAllShift();
    }
    st_.last_chi = static_cast<uint8_t>(st_.idh * 10 + st_.idx);
}

// Adds to the pending sum only; clock1s brings it onto the board when the step closes. Number 0
// has a record too, but the machine loops start at 1 and never read it.
void THPB_engine::AddProduct(int nrsv, float v) {
    if (nrsv < 0 || nrsv > kHpbMachines)
        return;
    const std::lock_guard lock(mx_);
    SV[size_t(nrsv)].product_temp += v;
}

void THPB_engine::PrefetchProduct(int nrsv) const {
    if (nrsv >= 0 && nrsv <= kHpbMachines)
        __builtin_prefetch(&SV[size_t(nrsv)].product_temp, 1);
}

void THPB_engine::AddBraki(int nrsv, float v) {
    if (nrsv < 0 || nrsv > kHpbMachines)
        return;
    const std::lock_guard lock(mx_);
    // Defects go straight into the current hour slot without waiting for the step to close. The
    // stored total is a whole number, so it is rounded at every call.
    int32_t& b = SV[size_t(nrsv)].M[size_t(st_.idh)].braki;
    b = plat::Round32(double(b) + double(v));
}

void THPB_engine::Clear() {
    const std::lock_guard lock(mx_);
    // Records are emptied in place. The vectors keep their size and storage, which PrefetchProduct
    // relies on because it takes no lock.
    for (THPB_engine_svrec& r : SV)
        r = THPB_engine_svrec();
    for (TInfoText& t : info_)
        t = TInfoText();
    st_ = TState();
}

void THPB_engine::change_shift() {
    // The board follows the shift calendar itself, once a second.
}

THPB_engine_svrec THPB_engine::Machine(int nrsv) const {
    const std::lock_guard lock(mx_);
    return (nrsv >= 0 && nrsv <= kHpbMachines) ? SV[size_t(nrsv)] : THPB_engine_svrec();
}

THPB_engine::TState THPB_engine::State() const {
    const std::lock_guard lock(mx_);
    return st_;
}

THPBAnswer THPB_engine::http_get_data(const std::string& params) const {
    // With exceptions turned off, a syntax error comes back as a discarded value and ends in the
    // 400 answer.
    const nlohmann::json q = nlohmann::json::parse(params, nullptr, false);
    if (q.is_discarded() || !q.is_object())
        return {400, {}};
    const auto it = q.find("q0");
    if (it == q.end() || !it->is_number_integer())
        return {400, {}};
    // Non-negative integers are parsed as unsigned, so the range is tested before narrowing: 2^64
    // - 1 would turn into -1. The text "5" and the fraction 5.0 were already refused above.
    int64_t nr = 0;
    if (it->is_number_unsigned())
        nr = it->get<uint64_t>() > uint64_t(kHpbRouteMachines) ? 0 : int64_t(it->get<uint64_t>());
    else
        nr = it->get<int64_t>();
    if (nr < 1 || nr > kHpbRouteMachines)
        return {400, {}};

    // The model's percentage under the configuration's lock, taken before the board's own: the
    // engine's second holds the configuration's lock when it takes the board's.
    int32_t procent = 0;
    {
        const TMesCfgReadLock cfg;
        procent = plant().ProcentHpb(int(nr));
    }
    const std::lock_guard lock(mx_);
    const THPB_engine_svrec& r = SV[size_t(nr)];
    nlohmann::json o;
    o["r0"] = nr;
    o["r1"] = st_.idh;
    o["r2"] = st_.idx;
    o["r3"] = st_.first_chi;
    o["r4"] = st_.last_chi;
    o["r5"] = st_.lsec;
    o["r6"] = procent;
    const auto hours = [&](auto value) { return joinList(r.M, value); };
    const auto bit = [](bool b) { return std::string(b ? "1" : "0"); };
    o["r20"] = hours([](const THPB_engine_h& m) { return num(m.pecp); });
    o["r21"] = hours([](const THPB_engine_h& m) { return num(m.pstrat); });
    o["r22"] = hours([](const THPB_engine_h& m) { return num(m.psetup); });
    o["r23"] = hours([](const THPB_engine_h& m) { return num(m.ppp); });
    // Brings the names to the nine places of the hourly lists, so r24 matches them entry by entry.
    // The ninth stays empty until a shift change has been seen.
    std::array<QString, kHpbHours + 1> names{};
    std::copy(st_.hour_names.begin(), st_.hour_names.end(), names.begin());
    names[kHpbHours] = st_.hour_name_last;
    o["r24"] = joinList(names, [](const QString& s) { return s.toStdString(); });
    o["r30"] = hours([](const THPB_engine_h& m) { return num(m.product); });
    o["r31"] = hours([](const THPB_engine_h& m) { return num(m.target); });
    o["r32"] = hours([](const THPB_engine_h& m) { return m.info.toStdString(); });
    o["r33"] = hours([](const THPB_engine_h& m) { return std::to_string(m.braki); });
    o["r34"] = hours([&](const THPB_engine_h& m) { return bit(m.tall >= kShownAfter); });
    o["r35"] = hours([&](const THPB_engine_h& m) { return bit(m.change_task); });
    o["r36"] = hours([&](const THPB_engine_h& m) { return bit(m.change_op); });
    o["r37"] = hours([&](const THPB_engine_h& m) { return bit(m.change_andon); });

    std::vector<int64_t> product, target, runP, runT;
    std::vector<bool> change;
    int64_t sp = 0, stt = 0;
    for (int h = 0; h < kHpbHours; ++h) {
        for (int i = 0; i < kHpbSteps; ++i) {
            // Each step is rounded before it is added, so the running totals agree with the listed
            // steps but can differ from r30 and r31, which round the hour's own sum once. Steps of
            // 0, 3, 0, 2 give totals of 0, 3, 3, 5. Steps not reached yet are 0 and keep the
            // totals level.
            const int64_t p = plat::Round(r.c_product[h][i]);
            const int64_t t = plat::Round(r.c_target[h][i]);
            product.push_back(p);
            target.push_back(t);
            sp += p;
            stt += t;
            runP.push_back(sp);
            runT.push_back(stt);
            change.push_back(r.c_change[h][i]);
        }
    }
    const auto list = [](const std::vector<int64_t>& v) {
        return joinList(v, [](int64_t x) { return std::to_string(x); });
    };
    // max_element needs a filled list; the lists passed here hold 80 values, one for each step of
    // the shift.
    const auto largest = [](const std::vector<int64_t>& v) {
        return std::max<int64_t>(0, *std::max_element(v.begin(), v.end()));
    };
    // 0 means that no value is positive. For 0, 3, 3, 5 the answer is 3.
    const auto smallestAbove0 = [](const std::vector<int64_t>& v) {
        int64_t best = 0;
        for (int64_t x : v) {
            if (x > 0 && (best == 0 || x < best))
                best = x;
        }
        return best;
    };
    o["r40"] = list(runP);
    o["r41"] = largest(runP);
    o["r42"] = list(runT);
    o["r43"] = largest(runT);
    o["r44"] = smallestAbove0(runP);
    o["r45"] = smallestAbove0(runT);
    o["r46"] = joinList(change, [&](bool b) { return bit(b); });
    o["r48"] = list(product);
    o["r49"] = list(target);
    o["r50"] = largest(product);
    o["r51"] = largest(target);
    return {200, o.dump()};
}

THPBAnswer THPB_engine::http_get_lock() const {
    const std::lock_guard lock(mx_);
    nlohmann::json o;
    o["r0"] = st_.loock_flag;
    return {200, o.dump()};
}
