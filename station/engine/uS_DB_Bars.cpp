/*
 * Turns the counters a machine has gathered since its last bar into writer jobs. S_BarTake copies
 * and clears them under the machine's lock, MakeBarJobs joins them with the current task, persons
 * and tool, and AddSVData or AddSVDataLoop submits the result. Each bar begins at the olddata
 * stamp left by the one before, so the stamp and the cleared deltas have to change together.
 * Corrections update the stored row directly, read it back and add the same amount to the live
 * ranges it still falls in.
 */
#include "uS_DB_Bars.h"

#include "platform/clock.h"
#include "tmessatacjainfo.h"
#include "tsvdatacrr.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uMES_Shift.h"

#include <algorithm>
#include <array>

using namespace sdbslot;

Ts_db_bars SDBBars;

namespace {

// How far ahead of its moment the hourly write fixes the bars' end (the first second of
// minute 59 up to hh:59:58), with a second to spare.
constexpr TDateTime kBarLookAhead = 60.0 / 86400.0;

// Machine numbers start at 1. Slot 0 is no machine; S_BarLock falls back to its lock for a number
// out of range.
bool MachineOk(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

TDateTime Now() {
    return plat::Clock().Now();
}

// What a bar takes from the current state.
struct TBarCrr {
    std::array<int32_t, 4> persons{};
    int32_t task = 0, product = 0, tool = 0, opt_kr = 0;
    float krotnosc = 0;
};

// One read lock covers the whole copy, so task, product and tool belong to the same state. It is
// released on return, before the bar lock is taken, so the two are not nested here.
TBarCrr CrrOf(int nrsv) {
    TBarCrr c;
    TSVDataCrrReadLock lock;
    const TSVDataCrr& r = SVDataCrr[size_t(nrsv)];
    for (size_t k = 0; k < 4; ++k)
        c.persons[k] = r.UUser[k].id;
    c.task = r.Task.id;
    // Without a task the product is stored as 0, even if the record still holds a product id.
    c.product = r.Task.id != 0 ? r.Task.product_id : 0;
    c.tool = r.Task.tool_id;
    c.opt_kr = r.Task.opt_kr;
    c.krotnosc = r.Task.krotnosc;
    return c;
}

} // namespace

// The machine's own lock: a bar's snapshot and the clearing of its deltas are one step
// against every other writer of the live record.
std::mutex& S_BarLock(int nrsv) {
    return SVData_Lock(MachineOk(nrsv) ? nrsv : 0);
}

TSBarSnap S_BarTake(int nrsv, TDateTime tend, bool withTool) {
    TSBarSnap s;
    if (!MachineOk(nrsv))
        return s;
    std::lock_guard<std::mutex> g(S_BarLock(nrsv));
    TSVData& r = SVData[size_t(nrsv)];
    s.delta = r.delta;
    s.NrStatus = r.NrStatus;
    s.NrStatusR = r.NrStatusR;
    s.olddata = r.svDT.olddata;
    s.tend = tend;
    if (s.olddata > tend) {
        // Within the hourly bars' look-ahead the bar ends where the previous one did; a
        // previous end further ahead lies in the clock's future (a clock set back), and the
        // machine's period begins again now.
        if (s.olddata - tend <= kBarLookAhead)
            s.tend = s.olddata;
        else
            s.olddata = tend;
    }
    // Read before the deltas are cleared below. In a period without cycles the tool-changed flag
    // stays set and is reported with the next tool row.
    s.toolRow = withTool && r.delta.dt_i[2] != 0;
    if (s.toolRow) {
        s.toolChanged = r.tool_instal != 0;
        SvStore(r.tool_instal, 0);
    }
    SvClearCounters(r.delta);
    // The stamp takes the end actually used, not the one asked for, so the next bar joins on
    // without gap or overlap.
    SvStore(r.svDT.olddata, s.tend);
    return s;
}

// b24_delta is a separate set of counters with no time stamp of its own; taking it does not
// disturb the bar's deltas or its period.
TSVCounters S_BarTakeB24(int nrsv) {
    if (!MachineOk(nrsv))
        return {};
    std::lock_guard<std::mutex> g(S_BarLock(nrsv));
    TSVCounters& c = SVData[size_t(nrsv)].b24_delta;
    const TSVCounters out = c;
    SvClearCounters(c);
    return out;
}

// The checks come first because after S_BarTake the deltas exist only in the snapshot and then in
// the jobs appended to out. The caller has to submit those jobs, or the period's counts are lost.
bool Ts_db_bars::MakeBarJobs(int nrsv, int mode, TDateTime tend, std::vector<TSDBJob>& out) {
    if (!MachineOk(nrsv) || mode < 0 || mode > 2)
        return false;
    const TBarCrr c = CrrOf(nrsv);
    const bool withTool = cfg_sv[size_t(nrsv)].FC.tryb == 0 && c.tool != 0;
    const TSBarSnap s = S_BarTake(nrsv, tend, withTool);
    // S_BarTake may have moved the end, so the times below use its answer.
    tend = s.tend;
    // A machine that never had a bar gets one of zero length, beginning at its own end.
    const TDateTime tbegin = s.olddata != 0 ? s.olddata : tend;
    const TSVCounters& d = s.delta;
    if (s.toolRow) {
        TSDBJob t;
        t.data.kind = int32_t(TSDBJobKind::ToolsData);
        t.data.i[kTdIdT] = c.tool;
        t.data.i[kTdSv] = nrsv;
        t.data.i[kTdCx] = d.dt_i[2];
        t.data.i[kTdTx] = Cap(d.status_times[6]);
        t.data.i[kTdChanged] = s.toolChanged ? 1 : 0;
        // With opt_kr 4 and krotnosc 3 the base is 4 and the current value 3; with opt_kr 0 both
        // are 3.
        t.data.f[kTdKBase] = c.opt_kr != 0 ? double(c.opt_kr) : double(c.krotnosc);
        t.data.f[kTdKCrr] = c.krotnosc;
        t.data.t[kTdTimeb] = tbegin;
        t.data.t[kTdTimee] = tend;
        out.push_back(std::move(t));
    }
    int y = 0, mo = 0, dd = 0, h = 0, mi = 0, se = 0, ms = 0;
    // The calendar columns come from the bar's end, so a bar ending at 10:59:58 is filed under
    // hour 10.
    plat::DecodeDateTime(tend, y, mo, dd, h, mi, se, ms);
    std::vector<double> n(size_t(kBarCount), 0.0);
    n[kBarSv] = nrsv;
    n[kBarMode] = mode;
    n[kBarTyr] = y;
    n[kBarTmc] = mo;
    n[kBarTdy] = dd;
    n[kBarThr] = h;
    n[kBarTshift] = mes_shift.is_shift();
    n[kBarIdTask] = c.task;
    n[kBarIdTaskp] = c.product;
    n[kBarIdUop] = c.persons[0];
    n[kBarIdUld] = c.persons[1];
    n[kBarIdUur] = c.persons[2];
    n[kBarIdSet] = c.persons[3];
    n[kBarIdTool] = c.tool;
    n[kBarSno] = s.NrStatus;
    n[kBarSrno] = s.NrStatusR;
    const TCFGModel& m = ModelOfSV(nrsv);
    // NrStatusR indexes the model's list; a value past its end is stored as 0.
    n[kBarSrid] = s.NrStatusR < m.status.sr_id.size() ? m.status.sr_id[s.NrStatusR] : 0;
    // Statuses 0 to 5 report their own time, higher ones the sum of 6, 7 and 8, added in 64 bits
    // before the cap. 3000 + 500 + 98 gives 3598 and is stored as 3600; 3000 + 500 + 50 stays
    // 3550.
    n[kBarStime] = s.NrStatus < 6
                       ? Cap(d.status_times[s.NrStatus])
                       : Cap(int64_t(d.status_times[6]) + d.status_times[7] + d.status_times[8]);
    // Only a status-change bar carries 1, so summing the column counts the changes.
    n[kBarScount] = mode == 1 ? 1 : 0;
    for (int k = 0; k < 13; ++k)
        n[size_t(kBarS0 + k)] = Cap(d.status_times[k]);
    for (int k = 0; k < 6; ++k)
        n[size_t(kBarCs0 + k)] = d.status_counts[k];
    for (int k = 0; k < 13; ++k)
        n[size_t(kBarCi0 + k)] = d.dt_i[k];
    for (int k = 0; k < 5; ++k)
        n[size_t(kBarCw0 + k)] = d.dt_w[k];
    for (int k = 0; k < 5; ++k)
        n[size_t(kBarCd0 + k)] = d.dt_d[k];
    for (int k = 0; k < 8; ++k)
        n[size_t(kBarCds0 + k)] = d.dt_s[k];
    TSDBJob b;
    b.data.kind = int32_t(TSDBJobKind::Bar);
    b.data.t[kBarTbegin] = tbegin;
    b.data.t[kBarTend] = tend;
    b.text = TSDBWriter::NumbersText(n);
    out.push_back(std::move(b));
    // Called after the machine's lock is released and before the jobs are submitted. An empty
    // std::function would throw, hence the test.
    if (MotogodzinyKelda)
        MotogodzinyKelda(nrsv, d.dt_i[9]);
    return true;
}

bool Ts_db_bars::AddSVData(int nrsv, int mode, TDateTime tend) {
    std::vector<TSDBJob> jobs;
    if (!MakeBarJobs(nrsv, mode, tend, jobs))
        return false;
    sdb_->Writer().SubmitBatch(std::move(jobs));
    return true;
}

bool Ts_db_bars::AddSVDataChange(int nrsv) {
    return AddSVData(nrsv, 2, Now());
}

// One tend is used for all machines. An unused machine is skipped before its snapshot, so its
// deltas stay where they are.
int Ts_db_bars::AddSVDataLoop(TDateTime tend) {
    std::vector<TSDBJob> jobs;
    jobs.reserve(1000);
    int bars = 0;
    const int last = std::min<int>(masterCFG.max_sv, kMaxSlots);
    for (int n = 1; n <= last; ++n) {
        if (cfg_sv[size_t(n)].use && MakeBarJobs(n, 0, tend, jobs))
            ++bars;
    }
    sdb_->Writer().SubmitBatch(std::move(jobs));
    return bars;
}

// ok stays false alike for a connection that is not ready, a failed query, an unknown id and a bar
// of another machine.
Ts_db_bars::TBarRead Ts_db_bars::ReadBar(int32_t id, int nrsv) {
    TBarRead r;
    if (!Ready())
        return r;
    const TFIBError e =
        FIB_Execute(IBQ, {QStringLiteral("select tbegin, id_uop,id_task, tshift from sv_bdata "
                                         "where id = ? and sv = ?"),
                          {id, nrsv}});
    if (e.IsEmpty() && IBQ->RecordCount() > 0) {
        IBQ->First();
        r.ok = true;
        r.tbegin = IBQ->Fields(0).AsDateTime();
        r.id_uop = IBQ->Fields(1).AsInteger();
        r.id_task = IBQ->Fields(2).AsInteger();
        r.tshift = IBQ->Fields(3).AsInteger();
    }
    IBQ->Close();
    return r;
}

// The read-back after the update decides the rest: a row that is missing or belongs to another
// machine ends the call before a live counter is touched.
int32_t Ts_db_bars::Korekta(int nrsv, int32_t nrid, float bvalue, bool product) {
    if (!MachineOk(nrsv) || !Ready())
        return 0;
    ECMT.Set(product ? QStringLiteral("Ts_db.produkt_korekta")
                     : QStringLiteral("Ts_db.braki_korekta"));
    // Only a bar of this machine: a row number from a client never corrects another's.
    FIB_Execute(IBQ,
                {product ? QStringLiteral("UPDATE sv_bdata set cd0 = cd0+? where id=? and sv=?")
                         : QStringLiteral("UPDATE sv_bdata set cds0 = cds0+? where id=? and sv=?"),
                 {double(bvalue), nrid, nrsv},
                 true});
    const TBarRead b = ReadBar(nrid, nrsv);
    ECMT.Set(QString());
    if (!b.ok)
        return 0;
    int32_t current = 0;
    {
        TSVDataCrrReadLock lock;
        current = SVDataCrr[size_t(nrsv)].Task.id;
    }
    // Index k stands for the live counters r.ct[k]: 0 the month, 1 today's current shift, 2 the
    // current task, 3 to 5 the ZRRange periods, of which the first match alone is taken.
    std::array<bool, 7> ranges{};
    ranges[2] = b.id_task == current;
    ranges[0] = myTime.IsCurrMounth(b.tbegin);
    ranges[1] = myTime.IsToday(b.tbegin) && mes_shift.is_shift() == b.tshift;
    for (int k = 0; k < 3; ++k) {
        const TZRPM& z = MesStacjaInfo.ZRRange[k];
        if (myTime.InRange(b.tbegin, z.from_dt, z.to_dt)) {
            ranges[size_t(3 + k)] = true;
            break;
        }
    }
    {
        // Taken only once the database work is done, so counting on this machine does not wait for
        // a query.
        std::lock_guard<std::mutex> g(S_BarLock(nrsv));
        TSVData& r = SVData[size_t(nrsv)];
        for (size_t k = 0; k < 6; ++k) {
            if (!ranges[k])
                continue;
            if (product)
                SvAdd(r.ct[k].dt_d[0], double(bvalue));
            else
                SvAdd(r.ct[k].dt_s[0], bvalue);
        }
    }
    // Also 0 for a bar that was stored without a task.
    return b.id_task;
}

int32_t Ts_db_bars::braki_korekta(int nrsv, int32_t nrid, float bvalue) {
    return Korekta(nrsv, nrid, bvalue, false);
}

int32_t Ts_db_bars::produkt_korekta(int nrsv, int32_t nrid, float bvalue) {
    return Korekta(nrsv, nrid, bvalue, true);
}

// The calendar columns follow when, so a correction is filed in the hour of its bar and not in the
// hour it was entered.
TSDBJob Ts_db_bars::KdJob(int nrsv, TDateTime when, int32_t shift, int32_t task, int32_t uop,
                          int32_t bid, int32_t bvalue) const {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    plat::DecodeDateTime(when, y, mo, d, h, mi, s, ms);
    TSDBJob j;
    j.data.kind = int32_t(TSDBJobKind::SvKd);
    int32_t* i = j.data.i;
    i[kKdSv] = nrsv;
    i[kKdTyr] = y;
    i[kKdTmc] = mo;
    i[kKdTdy] = d;
    i[kKdThr] = h;
    i[kKdTshift] = shift;
    i[kKdIdTask] = task;
    i[kKdIdUop] = uop;
    i[kKdIdKd] = bid;
    i[kKdDc] = bvalue;
    j.data.t[kKdCtime] = when;
    return j;
}

bool Ts_db_bars::AddBrakiKB(int nrsv, int32_t bvalue, int32_t bid) {
    if (!MachineOk(nrsv))
        return false;
    const TBarCrr c = CrrOf(nrsv);
    sdb_->Writer().Submit(
        KdJob(nrsv, Now(), mes_shift.is_shift(), c.task, c.persons[0], bid, bvalue));
    // True means the row was handed to the writer, not that it is stored yet.
    return true;
}

bool Ts_db_bars::AddBrakiKB_Korekta(int nrsv, int32_t bvalue, int32_t bid, int32_t bdid) {
    if (!MachineOk(nrsv))
        return false;
    // Time, shift, task and person come from the stored bar, because the machine may run something
    // else by now.
    const TBarRead b = ReadBar(bdid, nrsv);
    if (!b.ok || b.tbegin == 0)
        return false;
    sdb_->Writer().Submit(KdJob(nrsv, b.tbegin, b.tshift, b.id_task, b.id_uop, bid, bvalue));
    return true;
}

int Ts_db_bars::RestoreAfterCache() {
    if (!Ready())
        return 0;
    if (!FIB_Execute(IBQ, {QStringLiteral("select sv, max(tend) from sv_bdata group by sv")})
             .IsEmpty()) {
        IBQ->Close();
        return 0;
    }
    // The rows are collected first, so no machine lock is held while fetching.
    std::vector<std::pair<int, TDateTime>> last;
    for (IBQ->First(); !IBQ->Eof(); IBQ->Next())
        last.emplace_back(IBQ->Fields(0).AsInteger(), IBQ->Fields(1).AsDateTime());
    IBQ->Close();
    int fixed = 0;
    for (const auto& [nrsv, tend] : last) {
        if (!MachineOk(nrsv))
            continue;
        std::lock_guard<std::mutex> g(S_BarLock(nrsv));
        TSVData& r = SVData[size_t(nrsv)];
        // A whole second of slack: the stored time has a tenth of a millisecond's precision.
        if (tend > r.svDT.olddata + 0.5 / 86400.0) {
            SvClearCounters(r.delta);
            SvStore(r.svDT.olddata, tend);
            ++fixed;
        }
    }
    return fixed;
}
