/*
 * Keeps a display model per machine slot, built from live records, configuration and current task
 * and user data. LoadDataAfterStart fills task and users of the configured machines through
 * TaskReload; DataReload then refreshes state, counters, OEE and users of one slot. Both write
 * under the exclusive model lock, so a reader holding TSVAReadLock sees a slot before or after a
 * reload, not halfway. Cycle texts are left out of the reload and built when CyklText is asked for
 * them.
 */
#include "uMES_SVARRAY.h"

#include "platform/clock.h"
#include "platform/rounding.h"
#include "tmestool.h"
#include "tsvdatacrr.h"
#include "tsvgrupa.h"
#include "tsvparamscalc.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_DB_TUTable.h"

#include <algorithm>
#include <atomic>
#include <limits>

TSVARRAY SVA;
TSVARRAYProvider svaProvider;

namespace {

// Slots count from 1; index 0 is not a machine, and TSVARRAY uses its item as the catch-all for
// bad numbers.
bool validSV(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

// Fields of the live record are written by the engine threads while the model reads them.
template <typename T> T liveField(T& field) {
    // Relaxed loading keeps a single field from being torn but orders nothing between fields: two
    // values read in a row may come from different engine updates.
    return std::atomic_ref<T>(field).load(std::memory_order_relaxed);
}

int32_t saturate32(int64_t v) {
    // A zero date-time lies some 46,000 days back, about 3,974,400,000 seconds, which exceeds
    // 2,147,483,647; the clamp yields that maximum where a plain cast would wrap to a negative
    // time.
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

QString dateTimeText(TDateTime t) {
    return myTime.AsStr(t, 0);
}

// The time passed since moment t, or the empty date's text while nothing has happened yet: a
// zero date-time is no moment, and counting from it would show some 46,000 days.
QString sinceText(TDateTime t, int64_t seconds) {
    return t == 0 ? myTime.AsStr(0, 0) : myTime.SecTcDGM(seconds);
}

// The andon state names of the phrase table, with the model's own names of the two user
// calls.
QString defaultAndonName(int nrsv) {
    if (!validSV(nrsv))
        return {};
    const int state = liveField(SVData[size_t(nrsv)].Andon_status);
    const Tcfg_m_andon& a = ModelOfSV(nrsv).andon;
    // States 0 to 3 map straight onto phrases 390 to 393. States 4 and 5 prefer the model's name
    // and fall back to phrases 394 and 395 when it is empty; other states have no name.
    switch (state) {
    case 0:
    case 1:
    case 2:
    case 3:
        return slang(390 + state);
    case 4:
        return a.u1_name.isEmpty() ? slang(394) : a.u1_name;
    case 5:
        return a.u2_name.isEmpty() ? slang(395) : a.u2_name;
    default:
        return {};
    }
}

} // namespace

// Replaceable hook. DataReload calls it while holding the write lock, so a replacement must not
// take a model lock itself.
std::function<QString(int nrsv)> TSVARRAYProvider::AndonName = defaultAndonName;

std::shared_mutex& SVA_Lock() {
    static std::shared_mutex m;
    return m;
}

// Both guards pass this gate before the model's lock. A waiting writer keeps it, so new readers
// queue behind the writer instead of overtaking it without end.
std::mutex& SVA_Gate() {
    static std::mutex m;
    return m;
}

namespace {
// Counted per thread, so SVA_HeldHere tells whether the calling thread holds a guard, not whether
// anyone does.
thread_local int t_svaHolds = 0; // guards of the model's lock this thread holds
} // namespace

bool SVA_HeldHere() {
    return t_svaHolds > 0;
}

// The gate is held only until the shared lock is obtained, so readers still run side by side. Do
// not nest guards in one thread: with a writer waiting, the second one would block on the gate
// while the first keeps that writer out.
TSVAReadLock::TSVAReadLock() {
    std::lock_guard gate(SVA_Gate());
    lock_ = std::shared_lock(SVA_Lock());
    ++t_svaHolds;
}

TSVAReadLock::~TSVAReadLock() {
    --t_svaHolds;
}

TSVAWriteLock::TSVAWriteLock() : gate_(SVA_Gate()), lock_(SVA_Lock()) {
    ++t_svaHolds;
}

TSVAWriteLock::~TSVAWriteLock() {
    --t_svaHolds;
}

// ---------------------------------------------------------------------------------------------
// TSVARRAY

void TSVARRAY::Create() {
    std::call_once(once_, [this] {
        for (auto& item : items_)
            item = std::make_unique<TSVARRAYClass>();
        // Published after the items exist; the acquire load in Created pairs with this, so a
        // thread that reads true also sees the filled array.
        created_.store(true, std::memory_order_release);
    });
}

// Does nothing before Create. Afterwards the objects are replaced, so references obtained earlier
// from operator[] no longer point to a live item.
void TSVARRAY::Reset() {
    if (!Created())
        return;
    TSVAWriteLock lock;
    for (auto& item : items_)
        item = std::make_unique<TSVARRAYClass>();
}

bool TSVARRAY::Created() const {
    return created_.load(std::memory_order_acquire);
}

TSVARRAYClass& TSVARRAY::operator[](int nrsv) {
    if (!Created())
        Create();
    return *items_[validSV(nrsv) ? size_t(nrsv) : 0];
}

void CreateSVArrayAfterHBXInit() {
    CreateSVGrupa();
    SVA.Create();
}

// ---------------------------------------------------------------------------------------------
// TSVARRAYClass

TSVARRAYClass::TSVARRAYClass() {
    // Each OEE reads the counters of its own range through this pointer into the same object, so
    // an item must stay where it was built; a plain copy would still point at the source's
    // counters.
    for (int k = 0; k < kRanges; ++k)
        OEE[size_t(k)].dwe.status_time = &CT[size_t(k)];
    // Starting colours, which stay until LoadData finds a status mode that lets it set others.
    State.Status.Color = 16777215;
    State.Status.bgColor = 16777215;
}

QString TSVARRAYClass::ParamSelector(int, int nr, int mode) const {
    // Only parameter 0 is defined; any other one has empty parts but keeps the layout.
    const QString name = nr == 0 ? QStringLiteral("T") : QString();
    const QString value = nr == 0 ? QStringLiteral("parametr") : QString();
    switch (mode) {
    case 0:
        return name + QStringLiteral(": ") + value;
    case 1:
        return value;
    case 2:
        return name;
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// TSVStateClass

void TSVStateClass::LoadData(int nrsv) {
    if (!validSV(nrsv))
        return;
    TSVData& L = SVData[size_t(nrsv)];
    const TCFGModel& m = ModelOfSV(nrsv);
    const TStatusClassTool& st = MesToolRef().Status;
    static const TanyTool tool;
    // Read once, so the elapsed times below are all measured to the same moment.
    const TDateTime now = plat::Clock().Now();

    // Status and its names.
    Status.nr = liveField(L.NrStatus);
    Status.nrR = liveField(L.NrStatusR);
    Status.nazwa = st.GetName(Status.nr, true);
    // The mark needs all three: an autostart mode, status 6 and the automatic flag.
    const bool autoMark = m.status.autostart_mode != 0 && Status.nr == 6 && Flags.status_auto;
    if (autoMark)
        Status.nazwa += QStringLiteral("[A]");
    Status.nazwaR = st.GetSRnameFromCfg(nrsv, Status.nrR);
    Status.nazwaFull = st.getFullName(nrsv, autoMark);

    // Technological break.
    Status.usePT = m.status.pt_use;
    // The second break wins when both flags are set.
    Status.nazwaActivePT = Flags.pt2   ? m.status.pt2_name
                           : Flags.pt1 ? m.status.pt1_name
                                       : QString();
    Status.ActivePTTime = liveField(L.svDT.tevptn);
    Status.ActivePtTimeStr = dateTimeText(Status.ActivePTTime);
    Status.ActivePTTimeSec = saturate32(plat::SecondsBetween(Status.ActivePTTime, now));
    Status.ActivePTTimeSecStr = sinceText(Status.ActivePTTime, Status.ActivePTTimeSec);

    // Last status change.
    Status.TimeChange = liveField(L.svDT.tevstatus);
    Status.TimeChangeStr = dateTimeText(Status.TimeChange);
    Status.SecFromChange = plat::SecondsBetween(Status.TimeChange, now);
    Status.SecFromChangeStr = sinceText(Status.TimeChange, Status.SecFromChange);

    // Colours of the status class, for machines whose status the model controls.
    const int32_t mode = cfg_sv[size_t(nrsv)].FC.tryb;
    // Mode 0 takes the class colours unconditionally, mode 1 only with trybT1 set. In other cases
    // the previous colours remain.
    if (mode == 0 || (mode == 1 && m.status.trybT1 != 0)) {
        Status.Color = st.getColor(Status.nr);
        Status.bgColor = st.getBGColor(Status.nr);
    }

    // Performance.
    const TSVCyklParams& cp = SVCyklParams[size_t(nrsv)];
    cykl.performance = liveField(L.wydajnosc);
    cykl.opt_performance = cp.podstawa_wydajnosc.load(std::memory_order_relaxed);

    // Cycle time against the base.
    cykl.CycleTime = float(liveField(L.CzasCyklu)) / 10.0f;
    cykl.CycleTimeBase = cp.czas_cyklu.load(std::memory_order_relaxed);

    // Cycle time ratio: positive when slower than the base, negative when faster.
    const double cycle = double(cykl.CycleTime);
    const double base = double(cykl.CycleTimeBase);
    // The larger time is divided by the smaller, so equal ratios either way give equal figures:
    // with base 10, a cycle of 12.5 gives 25 and a cycle of 8 gives 100 - 125 = -25. A zero on
    // either side means no ratio and avoids the division.
    if (base == 0 || cycle == 0)
        cykl.CTR = 0;
    else if (cycle > base)
        cykl.CTR = float(cycle * 100.0 / base - 100.0);
    else
        cykl.CTR = float(100.0 - base * 100.0 / cycle);
    loaded_ = true;
    // Must follow the new cycle figures, or CyklText would go on returning texts of the old ones.
    cykl_text_.Invalidate();

    // Time since the last cycle and since the work began.
    time_on = liveField(L.svDT.tev);
    time_off = liveField(L.svDT.tevoff);
    SecFromLast = plat::SecondsBetween(time_on, now);
    SecFromLastStr = sinceText(time_on, SecFromLast);
    const TDateTime begin = liveField(L.svDT.tev_cpakiet);
    secFromBeginWorkStr = sinceText(begin, plat::SecondsBetween(begin, now));

    // Andon.
    andon_state = liveField(L.Andon_status);
    andonStr = TSVARRAYProvider::AndonName ? TSVARRAYProvider::AndonName(nrsv) : QString();
    andonChange = liveField(L.svDT.tevandon);
    andonChangeStr = tool.DT(false, andonChange);
    andonChangeStrEx = tool.DT(true, andonChange);
    andonChangeSec = saturate32(plat::SecondsBetween(andonChange, now));
    andonChangeSecStr = sinceText(andonChange, andonChangeSec);
    andonUserID = liveField(L.AndonUserId);
    andonUser = MES_DB_TUTable.FindUserAsString(andonUserID);
}

const TSVStateCyklText& TSVStateClass::CyklText() const {
    // The method is const and readers may share the model's lock, so the cached texts have their
    // own mutex. Before the first LoadData they stay empty.
    return cykl_text_.Get(text_mutex_.get(), [this](TSVStateCyklText& T) {
        if (!loaded_)
            return;
        T.performanceStr = QString::number(cykl.performance);
        T.performanceStrEx = T.performanceStr + QStringLiteral(" /h");
        T.opt_performanceStr = QString::number(cykl.opt_performance);
        T.opt_performanceStrEx = T.opt_performanceStr + QStringLiteral(" /h");
        T.performanceWithOpt =
            T.performanceStrEx + QStringLiteral(" [") + T.opt_performanceStr + QLatin1Char(']');
        T.CycleTimeStr = myStr.FormatFloat(QStringLiteral("0.0s."), double(cykl.CycleTime));
        T.CycleTimeBaseStr =
            myStr.FormatFloat(QStringLiteral("0.00s."), double(cykl.CycleTimeBase));
        T.CycleTimeWithBaseStr =
            T.CycleTimeStr + QStringLiteral(" [") + T.CycleTimeBaseStr + QLatin1Char(']');
        // A zero ratio leaves the text empty, so the full line then ends in "CTR:". Only the plus
        // sign is added by hand.
        if (cykl.CTR != 0) {
            T.CTRStr = myStr.MyFormatFloat(QStringLiteral("#00.0%"), double(cykl.CTR));
            if (cykl.CTR > 0)
                T.CTRStr = QLatin1Char('+') + T.CTRStr;
        }
        T.cycleTimeFullStr = T.CycleTimeWithBaseStr + QStringLiteral("  CTR:") + T.CTRStr;
    });
}

// ---------------------------------------------------------------------------------------------
// TSVUserClass

void TSVUserClass::LoadDataAfterChange(int nrsv) {
    if (!validSV(nrsv))
        return;
    const TSVDataCrr& crr = SVDataCrr[size_t(nrsv)];
    const TCFGModel& m = ModelOfSV(nrsv);
    static const TanyTool tool;

    // UUser is indexed by role: 0 operator, 1 leader, 2 repair, 3 setup.
    const TSVDataCrrUR& op = crr.UUser[0];
    operatorID = op.id;
    operatorStr = op.asStr;
    operatorStrF = QStringLiteral("Operator: ") + op.asStr;
    // A missing operator is reported only while the machine has a nonzero status. Because this
    // depends on live status, DataReload runs this method too, not just TaskReload.
    if (op.id != 0)
        operatorStrState = op.asStr;
    else if (liveField(SVData[size_t(nrsv)].NrStatus) != 0)
        operatorStrState = QStringLiteral("BRAK OPERATORA !");
    else
        operatorStrState = QStringLiteral(" ----");
    operatorChange = op.change;
    operatorChangeStr = tool.DT(false, op.change);

    const TSVDataCrrUR& ld = crr.UUser[1];
    // The use flags come from the model's configuration and do not gate the loading: names are
    // filled in even for a role that is switched off.
    l_use = m.xxulider_use;
    liderStr = ld.asStr;
    liderStrF = QStringLiteral("Lider: ") + ld.asStr;
    liderID = ld.id;
    liderChange = ld.change;
    liderChangeStr = tool.DT(false, ld.change);

    const TSVDataCrrUR& ur = crr.UUser[2];
    ur_use = m.uur_use;
    urStr = ur.asStr;
    urStrF = QStringLiteral("Naprawia: ") + ur.asStr;
    urID = ur.id;
    urChange = ur.change;
    urChangeStr = tool.DT(false, ur.change);

    const TSVDataCrrUR& su = crr.UUser[3];
    setup_use = m.usetup_use;
    setupStr = su.asStr;
    setupStrF = QStringLiteral("Ustawia: ") + su.asStr;
    setupID = su.id;
    setupChange = su.change;
    setupChangeStr = tool.DT(false, su.change);
}

// ---------------------------------------------------------------------------------------------
// TSVARRAYProvider

void TSVARRAYProvider::DataReload(int nrsv) {
    if (!validSV(nrsv))
        return;
    TSVARRAYClass& e = SVA[nrsv];
    TSVAWriteLock lock;
    e.State.LoadData(nrsv);
    const TCFGModel& m = ModelOfSV(nrsv);
    const TMesTaskRec& task = SVDataCrr[size_t(nrsv)].Task;
    // Needs use_cv and tryb 0, and then either task mode 0 or the p_optkrotnosc option; one value
    // serves all ranges.
    const bool cv =
        m.oee.use_cv && m.tryb == 0 && (m.task.use_mode == 0 || m.task.p_optkrotnosc);
    for (int k = 0; k < kRanges; ++k) {
        // Counters first, settings next, calc last: calc works on this range's counters through
        // the pointer set in the constructor.
        e.CT[size_t(k)].LoadData(nrsv, k);
        TMesOEE_dwe& d = e.OEE[size_t(k)].dwe;
        d.przezbrajanie_tryb = m.oee.modep;
        d.ustawianie_tryb = m.oee.modeu;
        d.przebrajanie_time = m.oee.tpz;
        d.ustawianie_time = m.oee.tpu;
        d.mp_notloss = m.oee.mp_notloss;
        d.pt1_notloss = m.oee.pt1_notloss;
        d.oee_p_min = m.oee.level1;
        d.oee_p_opt = m.oee.level2;
        d.przebrajanie_time_task = task.opt_p;
        d.ustawianie_time_task = task.opt_u;
        d.cv_in_w = cv;
        e.OEE[size_t(k)].calc();
    }
    // The task is only recalculated here; loading it anew is left to TaskReload.
    e.Task.recalc(nrsv);
    e.User.LoadDataAfterChange(nrsv);
    // Set last and still under the write lock, so a reader with the lock that finds it true also
    // finds the loaded data. TaskReload does not set it.
    e.sv_data_ready = true;
}

void TSVARRAYProvider::TaskReload(int nrsv) {
    if (!validSV(nrsv))
        return;
    TSVARRAYClass& e = SVA[nrsv];
    TSVAWriteLock lock;
    e.Task.LoadDataAfterChange(nrsv);
    e.User.LoadDataAfterChange(nrsv);
}

void TSVARRAYProvider::LoadDataAfterStart() {
    // The configured count is capped to the slots that exist. The lock is taken anew for each
    // machine, so readers can get in between.
    const int last = std::min<int>(masterCFG.max_sv, kMaxSlots);
    for (int n = 1; n <= last; ++n) {
        if (cfg_sv[size_t(n)].use)
            TaskReload(n);
    }
}
