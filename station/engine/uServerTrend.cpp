/*
 * Keeps a rolling trend of machine samples and hourly bars in SVTrend and stores it as one
 * compressed database block. Engine marks set countdown timers in TRD, and each sample turns the
 * flags still up, together with the live status and efficiency, into one record. Samples and bars
 * are appended by shifting the older ones down one place under SVTrend's write lock. After a
 * sampling round the whole record is copied and posted to a worker, which compresses and writes
 * it. The path has to be set before the start-up load or a store can open the database.
 */
#include "uServerTrend.h"

#include "platform/clock.h"
#include "platform/rounding.h"
#include "tmessatacjainfo.h"
#include "tsvcountersclass.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_BASE.h"
#include "uMES_Shift.h"
#include "uS_DB_Bars.h"
#include "uS_SVDATA.h"
#include "uS_TOOL.h"

#include <QtCore/QDir>
#include <algorithm>
#include <cstring>
#include <memory>

TTRENDServer TRENDServer;
std::array<TTrendsBarFlag, kMaxSlots + 1> TrendsBarFlag{};

namespace {

constexpr int kWorkStatus = 6;

// Index 0 is an unused entry, so arrays of kMaxSlots + 1 elements can be indexed directly with any
// number accepted here.
bool InSlots(int n) {
    return n >= 1 && n <= kMaxSlots;
}

// Reads a plain field of a shared record as one atomic access. Relaxed order promises nothing
// about neighbouring fields, so two such reads may come from different moments.
template <class T> T LoadRelaxed(T& field) {
    return std::atomic_ref<T>(field).load(std::memory_order_relaxed);
}

// Clamps in 64 bits before narrowing, so 260 is stored as 255 and -3 as 0 instead of wrapping. The
// limit is the byte's range, not 100: 130 stays 130.
uint8_t Percent(float v) {
    return uint8_t(std::clamp<int64_t>(plat::Round(double(v)), 0, 255));
}

QString Bytes(double v) {
    return myStr.MyFormatFloat(QStringLiteral("#,###,##0"), v);
}

// A repeated mark restarts the countdown at its full length; it does not add to what is left.
void Mark(std::atomic<int32_t>& timer, std::atomic<bool>& flag) {
    timer.store(TTRENDServer::kActivitySeconds, std::memory_order_relaxed);
    flag.store(true, std::memory_order_relaxed);
}

// With the timer at 1, the exchange makes it 0 and the flag falls. If a mark puts 240 there after
// the load, the exchange expecting 1 fails and the timer stays at 240.
void Drop(std::atomic<int32_t>& timer, std::atomic<bool>& flag) {
    int32_t t = timer.load(std::memory_order_relaxed);
    if (t > 0) {
        // A mark from another thread between load and store wins over the drop.
        timer.compare_exchange_strong(t, t - 1, std::memory_order_relaxed);
    }
    // The timer is loaded again instead of using t, so the flag follows a mark that won the
    // exchange.
    flag.store(timer.load(std::memory_order_relaxed) > 0, std::memory_order_relaxed);
}

void TrendLog(const QString& text) {
    slog.DoLogu(text, 0);
}

} // namespace

void TTRENDServer::SetDatabase(const QString& fileName) {
    // The start-up names the file as [sql] baza followed by the file name; that setting may be
    // relative, lack its separator or name a server, so it is resolved like every database of
    // that folder.
    const QString baza = HBX.CFG ? HBX.CFG->A.path_SerwerDataBase : QString();
    // With a baza of "data/", the name "data/trend.fdb" is resolved as "trend.fdb". Every name
    // starts with an empty baza, so in that case only relative names are resolved and an absolute
    // path is kept as given.
    if (HBX.CFG && HBX.DBTool && fileName.startsWith(baza) && fileName.size() > baza.size() &&
        (!baza.isEmpty() || QDir::isRelativePath(fileName)))
        databasePath = HBX.DBTool->ServerDatabaseName(fileName.mid(baza.size()));
    else
        databasePath = fileName;
}

// On failure the reason goes to last_error and the caller still owns db. The load opens with the
// default character set, the store with WIN1250.
bool TTRENDServer::OpenDatabase(TpFIBDatabase& db, bool win1250) {
    if (win1250) {
        // Existing lc_ctype entries are removed first, whatever their case, so the list ends up
        // with a single character set.
        db.DBParams.erase(std::remove_if(db.DBParams.begin(), db.DBParams.end(),
                                         [](const QString& p) {
                                             return p.startsWith(QStringLiteral("lc_ctype="),
                                                                 Qt::CaseInsensitive);
                                         }),
                          db.DBParams.end());
        db.DBParams << QStringLiteral("lc_ctype=WIN1250");
    }
    db.Name = QStringLiteral("TrendDataBase");
    db.DBName = databasePath;
    if (databasePath.isEmpty()) {
        last_error = QStringLiteral("no trend database set");
        return false;
    }
    if (!db.Open()) {
        last_error = db.LastError().text;
        return false;
    }
    return true;
}

void TTRENDServer::ReadDatabaseSize(TpFIBDatabase& db) {
    // An empty answer leaves the size text from the previous read in place.
    if (const QString size = SVTrendDatabaseSize(db); !size.isEmpty())
        rozmiarDBasStr = size;
}

void TTRENDServer::LoadFromDatabase() {
    last_error.clear();
    if (HBX.DBTool && HBX.DB) {
        std::unique_ptr<TpFIBDatabase> db = HBX.DBTool->createDB();
        if (OpenDatabase(*db, false)) {
            std::unique_ptr<TpFIBTransaction> tr;
            std::unique_ptr<TpFIBQuery> q;
            HBX.DBTool->createQT(db.get(), tr, q);
            QString why;
            int64_t size = 0;
            // Only a refused block clears SVTrend here; a database error records its reason and
            // does not call the clear.
            switch (SVTrendReadFromDatabase(q.get(), SVTrend, &why, &size)) {
            case TSVTrendRead::Loaded:
                rozmiarPakietuStr = Bytes(double(size));
                break;
            case TSVTrendRead::NotValid:
                break;
            case TSVTrendRead::DbError:
                last_error = why;
                break;
            case TSVTrendRead::Refused:
                rozmiarPakietuStr = Bytes(double(size));
                last_error = why;
                // A broken block must not come back with the next store either: start empty.
                SVTrendClear();
                TrendLog(QStringLiteral("trend: stored block refused, the trend starts empty: ") +
                         why);
                break;
            }
            // Released in reverse order of use: the query, then its transaction, rolled back if
            // still active, and only then is the database closed.
            q.reset();
            if (tr && tr->Active())
                tr->Rollback();
            tr.reset();
            ReadDatabaseSize(*db);
            db->Close();
        }
    } else {
        last_error = QStringLiteral("the database objects were not created");
    }
    // Set even when nothing could be loaded, so the next sample is marked as the first after a
    // start in either case.
    first_set = true;
}

void TTRENDServer::SaveTrends() {
    {
        TSVTrendWriteLock guard(SVTrend_Lock());
        // Slots 2..1080 move to 1..1079 and the oldest time is dropped, which frees slot 1080 for
        // the current time. The ranges overlap, hence memmove. At one sample per 4 minutes, 1080
        // slots make 72 hours.
        std::memmove(&SVTrend.T[1], &SVTrend.T[2], sizeof(TTrendRecTim) * (kTrendSlots - 1));
        SVTrend.T[kTrendSlots].czas = plat::Clock().Now();
    }
    const int last = std::clamp(masterCFG.max_sv, 0, kMaxSV);
    for (int sv = 1; sv <= last; ++sv)
        if (cfg_sv[size_t(sv)].use)
            SvToTrend(sv);
    StoreInBackground();
    // Cleared only after the loop, because SvToTrend reads it for each machine of the round.
    first_set = false;
}

TTRENDServer::~TTRENDServer() {
    // The worker's callback uses this object, so the worker has to end before the members are
    // destroyed.
    StopStoring();
}

void TTRENDServer::StoreInBackground() {
    // Nothing is queued for later: the sample stays in SVTrend and goes out with the next store
    // that is allowed.
    if (stacja.MERROR.Flags().dbNoConnect)
        return;
    // The main thread is the record's only writer: it copies it without the guard.
    store_.Post(std::make_shared<const TSVTernd>(SVTrend));
}

bool TTRENDServer::WaitStored(int ms) {
    return store_.WaitIdle(ms);
}

void TTRENDServer::StopStoring() {
    store_.Stop();
}

// Builds the record from live data without the trend lock, then takes the lock only to shift and
// write, so readers are held up briefly.
void TTRENDServer::SvToTrend(int nrsv) {
    if (!InSlots(nrsv))
        return;
    const size_t n = size_t(nrsv);
    TTrendRec rec;
    rec.id_zlecenia = SVDataCrr[n].Task.id;
    // The record holds 16 bits of the operator id: 70000 is stored as 4464.
    rec.id_operatora = uint16_t(uint32_t(SVDataCrr[n].UUser[0].id) & 0xFFFFu);

    const TrendSErverRec& trd = TRD[n];
    const uint8_t status = LoadRelaxed(SVData[n].NrStatus);
    uint8_t stat;
    // The working status is split by the recent marks. The break is tested first, so it wins when
    // both marks are up. Any other status is stored as its number plus one, so 3 becomes 4.
    if (status == kWorkStatus) {
        if (trd.trendPT.load(std::memory_order_relaxed))
            stat = TrendStat::kWorkBreak;
        else if (trd.trendbit.load(std::memory_order_relaxed))
            stat = TrendStat::kWorkCycle;
        else
            stat = TrendStat::kWorkNoCycle;
    } else {
        // Kept to its four bits so an unknown status never sets a flag.
        stat = uint8_t((status + 1) & TrendStat::kCodeMask);
    }
    if (first_set)
        stat |= TrendStat::kFirstAfterStart;
    if (trd.trendwe.load(std::memory_order_relaxed))
        stat |= TrendStat::kInputNotWork;
    // Mode 1 follows another machine's cycle flag, mode 2 an assistant's flag. Any other mode, or
    // an index out of range, counts as inactive.
    auto linkActive = [this](const TAsTrendR& link) {
        if (link.mode == 1 && InSlots(link.nrsv))
            return TRD[size_t(link.nrsv)].trendbit.load(std::memory_order_relaxed);
        if (link.mode == 2 && InSlots(link.nras))
            return TRD[size_t(link.nras)].tbit_as.load(std::memory_order_relaxed);
        return false;
    };
    const TCFGSV& cfg = cfg_sv[n];
    if (linkActive(cfg.ast[2]))
        stat |= TrendStat::kAssistant2;
    if (linkActive(cfg.ast[1]))
        stat |= TrendStat::kAssistant1;
    rec.stat = stat;

    // Has to be tested before cfg_model is indexed; an invalid model falls through to the plain
    // efficiency value.
    const bool modelOk = cfg.model >= 0 && cfg.model <= kMaxModels;
    // On basis 4 the stored value is the rounded mean of the collected samples: 80, 90 and 95 give
    // 265 / 3, stored as 88. With no samples it is 0, which also avoids dividing by zero.
    if (modelOk && cfg_model[size_t(cfg.model)].Time_mp.podstawa_wydajnosci == 4) {
        std::array<int32_t, kWydajnoscSamples> samples{};
        const int count = WydajnoscSrTake(nrsv, samples);
        double sum = 0;
        for (int i = 0; i < count; ++i)
            sum += samples[size_t(i)];
        rec.Wydajnosc = count > 0 ? float(plat::Round(sum / count)) : 0.0f;
    } else {
        rec.Wydajnosc = float(LoadRelaxed(SVData[n].wydajnosc));
    }
    rec.WydajnoscBaza = float(SVCyklParams[n].podstawa_wydajnosc.load(std::memory_order_relaxed));

    TSVTrendWriteLock guard(SVTrend_Lock());
    // The machine's samples must lie next to each other in memory, since the move runs from slot 2
    // to the last in one copy.
    std::memmove(&SVTrend.d(nrsv, 1), &SVTrend.d(nrsv, 2), sizeof(TTrendRec) * (kTrendSlots - 1));
    SVTrend.d(nrsv, kTrendSlots) = rec;
}

void TTRENDServer::InsertAllDataBar() {
    const int last = std::clamp(masterCFG.max_sv, 0, kMaxSV);
    for (int sv = 1; sv <= last; ++sv)
        if (cfg_sv[size_t(sv)].use)
            InsertBarData(sv);
}

void TTRENDServer::InsertBarData(int nrsv) {
    if (!InSlots(nrsv))
        return;
    const size_t n = size_t(nrsv);
    // Read once, so the bar's hour and its shift mark belong to the same moment.
    const TDateTime now = plat::Clock().Now();

    // The bar takes the increments since the last one and clears them in one locked step, so
    // a second counted meanwhile lands in the next bar.
    TSVCountersClass counters;
    counters.LoadFromTC(SVData_TakeRange(nrsv, kRangeB24));
    counters.Recalc(false);

    TTrendBar bar;
    int hour = 0, minute = 0, second = 0, msec = 0;
    plat::DecodeTime(now, hour, minute, second, msec);
    bar.h = uint8_t(std::clamp(hour, 0, 23));
    bar.z = mes_shift.shift_at_dt(now) != 0 ? 1 : 0;
    bar.pecp = Percent(counters.ST.procent_e_work);
    bar.pstrat = Percent(counters.ST.procent_strat);
    bar.ppp = Percent(counters.ST.procent_pp);
    bar.psetup = Percent(counters.ST.procent_setup);
    // Keeps the low 16 bits, so 65537 cycles would be stored as 1.
    bar.count = uint16_t(uint32_t(counters.Cykl.cykle) & 0xFFFFu);
    TTrendsBarFlag& flags = TrendsBarFlag[n];
    if (counters.PB.brakiP > 1.0f)
        bar.bits |= TrendBarBits::kDefects;
    if (flags.change_task)
        bar.bits |= TrendBarBits::kTaskChange;
    if (flags.change_op)
        bar.bits |= TrendBarBits::kOperator;
    // The flag catches a call that came and went within the hour; the live status catches one
    // still open at closing, even if it began in an earlier hour.
    if (flags.andon || LoadRelaxed(SVData[n].Andon_status) != 0)
        bar.bits |= TrendBarBits::kAndon;

    {
        TSVTrendWriteLock guard(SVTrend_Lock());
        // Bars count from 0, unlike the samples, so the oldest is bar 0 and the newest goes to
        // kTrendBars - 1.
        std::memmove(&SVTrend.bar(nrsv, 0), &SVTrend.bar(nrsv, 1),
                     sizeof(TTrendBar) * (kTrendBars - 1));
        SVTrend.bar(nrsv, kTrendBars - 1) = bar;
    }
    // Cleared only after the bar has taken them. Setting and clearing share the main thread, so no
    // event can slip in between.
    flags.change_task = false;
    flags.change_op = false;
    flags.andon = false;
}

// Reads SVTrend directly and without its guard, so it belongs on the main thread, the record's
// only writer.
bool TTRENDServer::SaveToDatabase() {
    return SaveToDatabase(SVTrend);
}

bool TTRENDServer::SaveToDatabase(const TSVTernd& rec) {
    // Returns before the mutex and leaves last_error and error_count as they were, so a skipped
    // store is not counted as a failed one.
    if (stacja.MERROR.Flags().dbNoConnect)
        return false;
    // A direct call may coincide with the worker's store; the second one waits here.
    std::lock_guard<std::mutex> one(store_run_mx_);
    last_error.clear();
    if (!HBX.DBTool || !HBX.DB) {
        last_error = QStringLiteral("the database objects were not created");
        ++error_count;
        return false;
    }
    std::unique_ptr<TpFIBDatabase> db = HBX.DBTool->createDB();
    bool ok = OpenDatabase(*db, true);
    if (ok) {
        const QByteArray block = SVTrendCompress(rec, 1);
        if (block.isEmpty()) {
            last_error = QStringLiteral("the trend cannot be compressed");
            ok = false;
        } else {
            std::unique_ptr<TpFIBTransaction> tr;
            std::unique_ptr<TpFIBQuery> q;
            HBX.DBTool->createQT(db.get(), tr, q);
            // A blob that did not reach the row is a failed store: the clients must not be
            // told to reload a block that is not there.
            ok = myFib.UpdateBlob(q.get(), kTrendMapaId, QStringLiteral("mapa"),
                                  QStringLiteral("dat"), block);
            if (!ok)
                last_error =
                    QStringLiteral("the trend block was not written: ") + q->LastError().text;
            // The valid mark follows a successful blob write, so a row is not marked before it has
            // its block. st_update is set only on success, so a failed marking is tried again by
            // the next store.
            if (ok && !st_update) {
                ok = myFib.UpdateInt(q.get(), kTrendMapaId, QStringLiteral("mapa"),
                                     QStringLiteral("upd"), kTrendMapaValid);
                if (ok)
                    st_update = true;
                else
                    last_error = QStringLiteral("the trend block was not marked valid: ") +
                                 q->LastError().text;
            }
            if (ok)
                rozmiarPakietuStr = Bytes(double(block.size()));
            q.reset();
            if (tr && tr->Active())
                tr->Rollback();
        }
    }
    if (ok) {
        // An atomic add on a plain byte of the shared station information; it wraps from 255 to 0.
        std::atomic_ref<uint8_t>(MesStacjaInfo.flag_trend_reload)
            .fetch_add(uint8_t(1), std::memory_order_relaxed);
        ++upd_count;
        first_set = false;
    } else {
        ++error_count;
    }
    ReadDatabaseSize(*db);
    db->Close();
    return ok;
}

// As in the other Mark methods, an index outside 1..512 is ignored without a report.
void TTRENDServer::MarkCycle(int nrsv) {
    if (InSlots(nrsv))
        Mark(TRD[size_t(nrsv)].timertb, TRD[size_t(nrsv)].trendbit);
}

void TTRENDServer::MarkBreak(int nrsv) {
    if (InSlots(nrsv))
        Mark(TRD[size_t(nrsv)].timerPT, TRD[size_t(nrsv)].trendPT);
}

void TTRENDServer::MarkInput(int nrsv) {
    if (InSlots(nrsv))
        Mark(TRD[size_t(nrsv)].timertwe, TRD[size_t(nrsv)].trendwe);
}

// Assistants share the TRD array with machines: entry 5 holds the flags of machine 5 and of
// assistant 5, kept apart by their own fields.
void TTRENDServer::MarkAssistant(int nras) {
    if (InSlots(nras))
        Mark(TRD[size_t(nras)].timerAs, TRD[size_t(nras)].tbit_as);
}

// Has to run once a second for the 240 to mean seconds. That span equals the sampling interval, so
// a mark made 1 s after one sample still has 1 left 239 ticks later, when the next is due.
void TTRENDServer::TickSecond(int maxSv) {
    const int last = std::clamp(maxSv, 0, kMaxSlots);
    for (int i = 1; i <= last; ++i) {
        TrendSErverRec& r = TRD[size_t(i)];
        Drop(r.timertb, r.trendbit);
        Drop(r.timertwe, r.trendwe);
        Drop(r.timerPT, r.trendPT);
        Drop(r.timerAs, r.tbit_as);
    }
}

// Leaves databasePath, SVTrend and the TrendsBarFlag entries alone. With st_update cleared, the
// next store writes the valid mark again.
void TTRENDServer::Reset() {
    for (TrendSErverRec& r : TRD) {
        r.trendbit = false;
        r.tbit_as = false;
        r.trendwe = false;
        r.trendPT = false;
        r.timertb = 0;
        r.timertwe = 0;
        r.timerPT = 0;
        r.timerAs = 0;
    }
    first_set = false;
    st_update = false;
    rozmiarDBasStr.clear();
    rozmiarPakietuStr.clear();
    upd_count = 0;
    error_count = 0;
    last_error.clear();
}
