/*
 * Carries a machine's status or reason change from request to applied event. Public setters, the
 * group switch, autostart and the per-second input rules all fill one pending record per machine
 * through request(); Timer1Timer counts it down and hands a copy to apply(), which updates the
 * shared machine data and informs the host. A comment whose request is refused, replaced or
 * cancelled moves to a per-machine list and is written later as an event of its own. The
 * per-machine mutex guards both the pending record and that list, and is released before host
 * calls.
 */
#include "uS_Engine_Tool_status.h"

#include "platform/clock.h"
#include "tsvparamscalc.h"
#include "uHBXL.h"
#include "uMES_BASE.h"
#include "uS_Engine.h"
#include "uS_EngineHost.h"
#include "uS_Inputs.h"
#include "uS_SVDATA.h"
#include "uS_TOOL.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <algorithm>

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr int kMaxStatus = 6;

bool machine(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

// Limits the configured machine count to the array bounds, so a larger or negative setting cannot
// index past the slots.
int maxSv() {
    return std::clamp(masterCFG.max_sv, 0, kMaxSlots);
}

// Requests refused on another thread, logged by the main thread's next tick.
std::atomic<int32_t> g_refusedElsewhere{0};

// Without an application object any thread passes as the main one, so comments are written and
// refusals logged directly.
bool onMainThread() {
    return QCoreApplication::instance() == nullptr ||
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The station log writes a file: only the main thread logs; the engine threads count.
void logRefused(const char* what, int nrsv, int nr) {
    if (onMainThread())
        slog.DoLogu(QString::fromUtf8(what) + QStringLiteral(": sv ") + QString::number(nrsv) +
                        QStringLiteral(" ") + QString::number(nr),
                    5);
    else
        g_refusedElsewhere.fetch_add(1, kRelaxed);
}

} // namespace

TS_Engine_Tool_status::TS_Engine_Tool_status() {
    // 100 lies outside the valid statuses 0..6, so the first valid status read from the inputs
    // differs from it and is not taken for a repeated reading.
    for (auto& s : old_status)
        s.store(kNoReading, kRelaxed);
}

TS_Engine_Tool_status::~TS_Engine_Tool_status() {
    // The timer's callback captures this object, so the timer must go with it. The QPointer reads
    // null if the timer is already gone, and deleting null does nothing.
    delete Timer1.data();
}

void TS_Engine_Tool_status::Start() {
    if (QCoreApplication::instance() == nullptr)
        return;
    if (!Timer1) {
        Timer1 = new QTimer();
        Timer1->setInterval(1000);
        QObject::connect(Timer1.data(), &QTimer::timeout, [this] { Timer1Timer(); });
    }
    Timer1->start();
}

void TS_Engine_Tool_status::Stop() {
    if (Timer1)
        Timer1->stop();
    // A change still waiting is not applied after the stop; what its operator wrote stays.
    for (int n = 1; n <= kMaxSlots; ++n) {
        std::lock_guard<std::mutex> g(sch_mx_[size_t(n)]);
        TStatusPending& p = sch[size_t(n)];
        // The comment has to be saved before Use is cleared, while the record still belongs to the
        // waiting request.
        if (p.Use)
            keepLocked(n, p);
        p.Use = false;
    }
    // The timer is stopped, so no later tick would write these comments.
    if (onMainThread())
        writeAllKept();
}

bool TS_Engine_Tool_status::validStatus(int nr) {
    return nr >= 0 && nr <= kMaxStatus;
}

bool TS_Engine_Tool_status::validReason(int nrsv, int nr) {
    if (nr < 0 || nr >= kSRSlots)
        return false;
    // A reason stands for one of the status classes a machine can be in.
    const TCFGModel& m = ModelOfSV(nrsv);
    // sr_base maps a reason to its status class. A sr_count of 0 leaves just the kSRSlots limit;
    // with a count of 4, reasons 0..3 pass if their class is 0..6.
    const int base = m.status.sr_base[size_t(nr)];
    return (m.status.sr_count == 0 || nr < m.status.sr_count) && base >= 0 && base <= kMaxStatus;
}

void TS_Engine_Tool_status::request(int nrsv, bool reason, int nr, int32_t timer, int32_t u_id,
                                    int32_t cmt_id, const QString& cmd, bool autoStart,
                                    int64_t cmt_job) {
    {
        std::lock_guard<std::mutex> g(sch_mx_[size_t(nrsv)]);
        TStatusPending& p = sch[size_t(nrsv)];
        // The newest request wins; the comment of the one it replaces is kept.
        if (p.Use)
            keepLocked(nrsv, p);
        p.timer = timer;
        p.StatusNR = nr;
        p.StatusR = reason;
        p.user = u_id;
        p.comment_id = cmt_id;
        // A known comment id takes precedence; the writer's job is stored just when the id is 0,
        // so apply() can choose the event call by comment_job alone.
        p.comment_job = cmt_id != 0 ? 0 : cmt_job;
        p.autoStart = autoStart;
        p.comment_txt = cmd;
        p.Use = true;
    }
    // Runs after the lock is released, because writeKept takes the same non-recursive mutex. The
    // counter covers all machines, so this machine's list may still be empty, which writeKept
    // accepts.
    if (keptCount_.load(kRelaxed) > 0 && onMainThread())
        writeKept(nrsv);
}

void TS_Engine_Tool_status::keepLocked(int nrsv, const TStatusPending& p) {
    if (p.comment_id == 0 && p.comment_job == 0)
        return;
    kept_[size_t(nrsv)].push_back({p.user, p.comment_id, p.comment_job});
    // Mirrors the total length of the kept lists, so other methods can see whether anything waits
    // without taking every machine's lock.
    keptCount_.fetch_add(1, kRelaxed);
}

bool TS_Engine_Tool_status::refuse(int nrsv, int32_t u_id, int32_t cmt_id, int64_t cmt_job) {
    // A machine number out of range has no list to hold a comment. The result is false on every
    // path, so the setters can return it directly.
    if (!machine(nrsv) || (cmt_id == 0 && cmt_job == 0))
        return false;
    TStatusPending p;
    p.user = u_id;
    p.comment_id = cmt_id;
    p.comment_job = cmt_id != 0 ? 0 : cmt_job;
    {
        std::lock_guard<std::mutex> g(sch_mx_[size_t(nrsv)]);
        keepLocked(nrsv, p);
    }
    if (onMainThread())
        writeKept(nrsv);
    return false;
}

void TS_Engine_Tool_status::writeKept(int nrsv) {
    std::vector<TStatusComment> out;
    {
        std::lock_guard<std::mutex> g(sch_mx_[size_t(nrsv)]);
        // Swapping empties the list under the lock and lets the host calls below run without it. A
        // comment added meanwhile goes into the fresh list and is written by a later call.
        out.swap(kept_[size_t(nrsv)]);
    }
    if (out.empty())
        return;
    keptCount_.fetch_sub(int32_t(out.size()), kRelaxed);
    IEngineHost& host = EngineHost();
    for (const TStatusComment& c : out)
        host.EVComment(nrsv, c.user, c.comment_id, c.comment_job);
}

void TS_Engine_Tool_status::writeAllKept() {
    if (keptCount_.load(kRelaxed) == 0)
        return;
    // Covers every slot, not just maxSv(), because requests are accepted for any machine up to
    // kMaxSlots.
    for (int n = 1; n <= kMaxSlots; ++n)
        writeKept(n);
}

int32_t TS_Engine_Tool_status::KeptComments() const {
    return keptCount_.load(kRelaxed);
}

bool TS_Engine_Tool_status::SetStatus(int nrsv, int nr, int32_t u_id, int32_t cmt_id,
                                      const QString& cmd, int64_t cmt_job) {
    if (!machine(nrsv) || !validStatus(nr)) {
        logRefused("Status poza zakresem", nrsv, nr);
        return refuse(nrsv, u_id, cmt_id, cmt_job);
    }
    // Compares with the applied status, not with the pending one: asking for the current value
    // leaves a waiting change in place.
    if (nr == SvLoad(SVData[size_t(nrsv)].NrStatus))
        return refuse(nrsv, u_id, cmt_id, cmt_job);
    request(nrsv, false, nr, kDelay, u_id, cmt_id, cmd, false, cmt_job);
    return true;
}

bool TS_Engine_Tool_status::SetStatusR(int nrsv, int nr, int32_t u_id, int32_t cmt_id,
                                       const QString& cmd, int64_t cmt_job) {
    if (!machine(nrsv) || !validReason(nrsv, nr)) {
        logRefused("Przyczyna poza zakresem", nrsv, nr);
        return refuse(nrsv, u_id, cmt_id, cmt_job);
    }
    if (nr == SvLoad(SVData[size_t(nrsv)].NrStatusR))
        return refuse(nrsv, u_id, cmt_id, cmt_job);
    request(nrsv, true, nr, kDelay, u_id, cmt_id, cmd, false, cmt_job);
    return true;
}

void TS_Engine_Tool_status::SetStatusGroup(bool work, int nrsv, int32_t u_id) {
    if (!machine(nrsv))
        return;
    const TCFGModel& m = ModelOfSV(nrsv);
    if (m.status.tryb != 1 && m.status.tryb != 2)
        return;
    const int st = SvLoad(SVData[size_t(nrsv)].NrStatus);
    // The group switch moves a machine only between 0 and 6: to work from 0, and back from 6. Any
    // other status is left alone.
    if ((work && st != 0) || (!work && st != 6))
        return;
    if (m.status.useSR) {
        // The configured reasons count from 1 and 0 means none, so 3 requests reason 2. With none
        // set nothing is requested; there is no fallback to the plain status.
        const int v = work ? m.status.sr_praca : m.status.sr_pplanowany;
        if (v != 0)
            SetStatusR(nrsv, v - 1, u_id, 0, QString());
        return;
    }
    SetStatus(nrsv, work ? 6 : 0, u_id, 0, QString());
}

void TS_Engine_Tool_status::SetAutoPraca(int nrsv) {
    if (!machine(nrsv))
        return;
    const size_t n = size_t(nrsv);
    // The flag keeps repeated autostart calls from renewing the request and restarting its
    // countdown. It is released in apply() and Clear().
    if (SvLoad(SVData[n].NrStatus) == 6 || lock_auto_praca[n].load(kRelaxed))
        return;
    lock_auto_praca[n].store(true, kRelaxed);
    const TCFGModel& m = ModelOfSV(nrsv);
    if (m.status.useSR) {
        // The work reason is a number counted from 1, as for the group switch.
        if (m.status.sr_praca == 0 || !validReason(nrsv, m.status.sr_praca - 1))
            return;
        request(nrsv, true, m.status.sr_praca - 1, kDelay, kStationUser, 0, QString(), true);
        return;
    }
    request(nrsv, false, 6, kDelay, kStationUser, 0, QString(), true);
}

void TS_Engine_Tool_status::Timer1Timer() {
    // The exchange reads and zeroes the counter in one step, so a refusal counted meanwhile on
    // another thread goes into the next message instead of being lost.
    if (const int32_t refused = g_refusedElsewhere.exchange(0, kRelaxed); refused > 0)
        slog.DoLogu(QStringLiteral("Odrzucone żądania statusu poza zakresem: ") +
                        QString::number(refused),
                    5);
    // Comments of requests replaced or cancelled on the engine threads.
    writeAllKept();
    const int last = maxSv();
    for (int n = 1; n <= last; ++n) {
        TStatusPending c;
        {
            std::lock_guard<std::mutex> g(sch_mx_[size_t(n)]);
            TStatusPending& p = sch[size_t(n)];
            if (!p.Use)
                continue;
            // The countdown drops before it is tested: a request with kDelay 2 goes to 1 on the
            // first tick and is applied on the second, while a delay of 0 is applied on the next
            // tick.
            if (p.timer > 0)
                --p.timer;
            if (p.timer != 0)
                continue;
            // Use is cleared before the lock is released, so a request arriving during apply()
            // becomes a new pending change. The copy is taken before autoStart is reset, since
            // apply() still needs that flag.
            p.Use = false;
            p._progress = true;
            c = p;
            p.autoStart = false;
        }
        // Called without the machine's lock, because apply() calls the host and takes other locks.
        apply(n, c);
    }
    // _progress stays set until every due machine has been applied, so Pending() shows the change
    // as under way for the whole tick.
    for (int n = 1; n <= last; ++n) {
        std::lock_guard<std::mutex> g(sch_mx_[size_t(n)]);
        sch[size_t(n)]._progress = false;
    }
}

void TS_Engine_Tool_status::apply(int nrsv, const TStatusPending& c) {
    const size_t n = size_t(nrsv);
    TSVData& r = SVData[n];
    const TCFGModel& m = ModelOfSV(nrsv);
    const TDateTime now = plat::Clock().Now();
    IEngineHost& host = EngineHost();

    // Must come before the status is stored, so that the row is closed while the machine still
    // carries its old status.
    host.CloseProductionRow(nrsv, now);
    int oldValue = 0;
    int oldStatus = 0;
    int newStatus = 0;
    {
        // Status, reason and their time change under one lock, so a reader holding it cannot see a
        // new reason beside the old status.
        std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
        oldStatus = SvLoad(r.NrStatus);
        if (c.StatusR) {
            oldValue = SvLoad(r.NrStatusR);
            SvStore(r.NrStatusR, c.StatusNR);
            newStatus = std::clamp(m.status.sr_base[size_t(c.StatusNR)], 0,
                                   kMaxStatus); // checked at the request
        } else {
            oldValue = oldStatus;
            newStatus = c.StatusNR;
        }
        SvStore(r.NrStatus, newStatus);
        const int32_t failure = SvLoad(r.b24_delta.status_times[5]);
        // Only the old status is tested, so moving from one failure reason to another also records
        // the failure. The limit is strict: 61 seconds are recorded, 60 are not.
        if (oldStatus == 5 && failure > kFailureOver) {
            SvStore(r.svDT.tev_ostatnia_awaria, now);
            SvStore(r.last_aw_time, failure);
        }
        SvStore(r.svDT.tevstatus, now);
    }
    if (c.comment_job != 0)
        host.EVStatusCmtJob(nrsv, c.user, oldValue, c.StatusNR, c.comment_job, c.autoStart);
    else
        host.EVStatus(nrsv, c.user, oldValue, c.StatusNR, c.comment_id, c.autoStart);
    SvStore(stacja.SFlag[n].status_auto, c.autoStart);
    // Comes after the new status is stored, because the acquisition thread acts on this report at
    // its next pass.
    setool.cTime.AfterStatusChange(nrsv);
    host.Crr_Status_update(nrsv);
    {
        std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
        // A reason change counts as an entry into its status class even when the class stays the
        // same. The bounds test protects counter sets with fewer statuses.
        for (TSVCounters* ct : {&r.ct[0], &r.ct[1], &r.ct[2], &r.ct[6], &r.delta, &r.b24_delta}) {
            if (newStatus < int(std::size(ct->status_counts)))
                SvAdd(ct->status_counts[newStatus], 1);
            if (c.StatusR)
                SvAdd(ct->status_R_counts[c.StatusNR], 1);
        }
    }
    HttpCommandFlagInc(nrsv);
    lock_auto_praca[n].store(false, kRelaxed);
    // The settings are multiplied by 60 for a timer that inputRules lowers once a second: a
    // setting of 10 loads 600.
    if (newStatus == 5 && m.evp.so_awaria)
        ps_timers[n].store(m.evp.so_awaria_t * 60, kRelaxed);
    else if (newStatus == 4 && m.evp.so_pnp)
        ps_timers[n].store(m.evp.so_pnp_t * 60, kRelaxed);
    ScriptVar[n].f_status.store(true, kRelaxed);
    if (newStatus == 5)
        host.ReportFailure(c.user, nrsv, c.comment_txt);
    {
        // The HTTP workers read the comment while this thread writes it.
        const QString kept = newStatus == 5 ? myStr.DeleteLineBreaks(c.comment_txt) : QString();
        std::unique_lock l(svData_comments_Lock());
        svData_last_aw_comment[n] = kept;
    }
}

void TS_Engine_Tool_status::clock_1s() {
    for (int n = 1; n <= kMaxSlots; ++n)
        inputRules(n);
}

void TS_Engine_Tool_status::inputRules(int nrsv) {
    const size_t n = size_t(nrsv);
    const TCFGModel& m = ModelOfSV(nrsv);
    TSVData& r = SVData[n];
    // Read once, so all rules below judge the same status even if the main thread applies a change
    // meanwhile.
    const int st = SvLoad(r.NrStatus);

    // 1. Status-lasting events.
    int32_t ps = ps_timers[n].load(kRelaxed);
    if (ps > 0) {
        ps_timers[n].store(--ps, kRelaxed);
        // The event fires on reaching 1, so a timer of 600 raises it on the 599th pass. The status
        // is checked only then: if the machine is no longer in 5 or 4, nothing is queued.
        if (ps == 1) {
            ps_timers[n].store(0, kRelaxed);
            if (st == 5)
                KolejkaEV.Add(nrsv, kEvFailureLasts, m.evp.so_awaria_t * 60);
            else if (st == 4)
                KolejkaEV.Add(nrsv, kEvStopLasts, m.evp.so_pnp_t * 60);
        }
    }
    const int32_t delay = SvLoad(stacja.CFG.ststus_delay);
    // 2. Status and reason inputs of a machine. Input A alone (mode 3) reads like the first
    // half of the two-input table: off planned stop, on work.
    const int tryb = m.status.tryb;
    if (m.tryb == 0 && tryb >= 3 && tryb <= 7) {
        // Modes 6 and 7 read a reason from four inputs; 3 and 4 read a status from two inputs, 5
        // from three.
        const bool reason = tryb >= 6;
        auto read = [&] {
            return int(reason ? s_inputs.Pass().GetSvABCDConwert(nrsv)
                              : s_inputs.Pass().GetSvABCConwert(nrsv, tryb <= 4 ? 2 : 3));
        };
        const int v = read();
        const int current = reason ? SvLoad(r.NrStatusR) : st;
        const int before = old_status[n].load(kRelaxed);
        if (v != TS_Inputs::kNoChange) {
            bool pending = false;
            {
                std::lock_guard<std::mutex> g(sch_mx_[n]);
                pending = sch[n].Use;
                // Inputs that return to the current value, or change again, cancel the waiting
                // change, whoever requested it. kNoChange leaves it waiting.
                if (pending && (v == current || v != before)) {
                    keepLocked(nrsv, sch[n]);
                    sch[n].Use = false;
                }
            }
            const bool valid = reason ? validReason(nrsv, v) : validStatus(v);
            // A new value must be read on two passes in a row. With status 0, a first reading of 6
            // is only remembered; the second requests it, and later ones leave the countdown
            // running because the change is pending.
            if (v != current && v == before && !pending && valid)
                request(nrsv, reason, v, delay, kStationUser, 0, QString(), false);
        }
        old_status[n].store(read(), kRelaxed);
    }
    // 3. The inputs of an aggregate: a change of the value is enough.
    if (m.tryb == 1 && m.status.trybT1 >= 1 && m.status.trybT1 <= 3) {
        const int v = s_inputs.Pass().GetT1ABConwert(nrsv, m.status.trybT1);
        // The remembered value moves only with a request. If the inputs keep showing 6 after an
        // operator has set another status, 6 is not requested again until a different value has
        // been requested.
        if (v != TS_Inputs::kNoChange && v != old_status[n].load(kRelaxed) && v != st &&
            validStatus(v)) {
            request(nrsv, false, v, delay, kStationUser, 0, QString(), false);
            old_status[n].store(v, kRelaxed);
        }
    }
    // 4. Changeover or setup beyond its norm.
    const TSVCyklParams& p = SVCyklParams[n];
    // Recomputed each second, so the flag falls by itself once the machine leaves status 2 or 3.
    SvStore(stacja.SFlag[n].pu_pn,
            (st == 2 && m.oee.modep > 2 && SvLoad(r.lp_przezbrajanie) > p.czas_np.load(kRelaxed)) ||
                (st == 3 && m.oee.modeu > 2 && SvLoad(r.lp_ustawianie) > p.czas_nu.load(kRelaxed)));
    // 5. Autostart by a steady signal.
    if (m.status.autostart_mode == 3 && (tryb == 1 || tryb == 2)) {
        const int32_t limit = m.status.autostart_time != 0 ? m.status.autostart_time : 5;
        std::atomic<int32_t>& count = setool.count.autostart_count[n];
        if (st != 6 && s_inputs.SvF(nrsv)) {
            const int32_t c = count.load(kRelaxed) + 1;
            count.store(c, kRelaxed);
            // Equality, not "at least", makes one steady signal ask once: with the default of 5
            // the fifth second calls SetAutoPraca and the sixth does not. A lost signal or status
            // 6 restarts the count.
            if (c == limit)
                SetAutoPraca(nrsv);
        } else {
            count.store(0, kRelaxed);
        }
    }
}

TStatusPending TS_Engine_Tool_status::Pending(int nrsv) const {
    if (!machine(nrsv))
        return {};
    // The copy needs the lock because the record holds a text that another thread may be
    // replacing.
    std::lock_guard<std::mutex> g(sch_mx_[size_t(nrsv)]);
    return sch[size_t(nrsv)];
}

int32_t TS_Engine_Tool_status::PsTimer(int nrsv) const {
    return machine(nrsv) ? ps_timers[size_t(nrsv)].load(kRelaxed) : 0;
}

bool TS_Engine_Tool_status::LockAutoPraca(int nrsv) const {
    return machine(nrsv) && lock_auto_praca[size_t(nrsv)].load(kRelaxed);
}

// Resets this object's own state only; statuses already applied stay, and so does a running timer.
void TS_Engine_Tool_status::Clear() {
    for (size_t n = 0; n <= kMaxSlots; ++n) {
        {
            std::lock_guard<std::mutex> g(sch_mx_[n]);
            sch[n] = TStatusPending();
            kept_[n].clear();
        }
        ps_timers[n].store(0, kRelaxed);
        old_status[n].store(kNoReading, kRelaxed);
        lock_auto_praca[n].store(false, kRelaxed);
    }
    keptCount_.store(0, kRelaxed);
}
