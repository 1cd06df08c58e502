/*
 * Computes the figures of one machine group from the configuration and the runtime model, and
 * renders part of them as HTML. Calculate clears the previous results, walks the member slots once
 * and adds each accepted machine to counters and per-range sums; after the walk it divides the
 * sums, rebuilds the st records and formats the texts. GetList formats what the last Calculate
 * left, so it has to run after it. The object has no lock of its own, while the shared tables are
 * read under locks when the caller is off the main thread.
 */
#include "tgrupahd.h"

#include "platform/rounding.h"
#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_DB_CFG.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Without a QCoreApplication there is no main thread to compare with, so the answer is false and
// Calculate takes no locks.
bool offMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() != app->thread();
}

// Sums of one range before they are averaged; status times are summed wide so that many
// machines over a month cannot overflow the record's 32-bit fields.
struct TRangeSums {
    std::array<int64_t, kStatusCounts> times{};
    double oee = 0, oeed = 0, oeew = 0, oeej = 0;
    double w_oee = 0, w_oeed = 0, w_oeew = 0, w_oeej = 0;
};

// n must not be 0; Calculate gets here only after it has checked _mcount. Times of 100, 200 and
// 301 on three machines give 601 / 3 = 200.33, stored as 200.
int32_t averaged(int64_t sum, int32_t n) {
    return plat::Round32(double(sum) / double(n));
}

const QString kInd = QStringLiteral("<ind=\"200\">");
const QString kSub = QStringLiteral("<ind=\"10\">");
const QString kBr = QStringLiteral("<br>");

} // namespace

bool MES_GroupMemberActive(const TSVCountersSTData& st) {
    int64_t outside = 0;
    for (size_t i = 1; i <= 10; ++i)
        outside += st.times[i];
    // The limit itself is not enough: a sum of 300 gives false, 301 gives true.
    return outside > kOrderedTimeForW;
}

TGrupaHD::TGrupaHD(const TSVGrupa* owner) : owner_(owner) {}

const TSVGrupa& TGrupaHD::Group() const {
    return owner_ != nullptr ? *owner_ : SVGrupa;
}

// The totals that Calculate builds by adding must start from zero here, or the previous run's
// figures would flow into the next. A new accumulated field needs its line in this method.
void TGrupaHD::Zero() {
    L_OP = {};
    L_TASK = {};
    L_M = {};
    m_counts.fill(0);
    state_counts.fill(0);
    state_count_work = 0;
    state_count_not_work = 0;
    state_count_pt = 0;
    oee.fill(TGrupaHDOee{});
    opid.fill(0);
    opx = 0;
    _mcount = 0;
    for (TSVCounters& c : sx) {
        std::fill(std::begin(c.status_times), std::begin(c.status_times) + kStatusCounts, 0);
        c.dt_d[0] = 0;
        c.dt_d[2] = 0;
        c.dt_d[3] = 0;
        c.dt_s[0] = 0;
        c.dt_s[1] = 0;
    }
}

void TGrupaHD::Calculate(bool wp) {
    withp = wp;
    Zero();

    // Taken before the group record is read and held to the end, so the member list and the
    // machine records come from one configuration.
    std::optional<TMesCfgReadLock> cfgLock;
    const bool off = offMainThread();
    if (off)
        cfgLock.emplace();

    const TSVGrupa& grp = Group();
    // A group number above kMaxGroupSlots falls back to record 0 instead of indexing past the
    // table.
    const TcfgGrupa& g = cfg_grupa[grp.nr <= kMaxGroupSlots ? size_t(grp.nr) : 0];
    std::array<TRangeSums, kGroupRanges> sums{};

    // Every slot that holds a machine is a member, wherever it sits in the list: a list with
    // gaps must not lose the members after them.
    for (int slot = 1; slot <= kGroupMemberSlots; ++slot) {
        const int n = g.lsv[size_t(slot)].id;
        // Besides passing over empty slots, this keeps n within the range used to index cfg_sv and
        // SVA below.
        if (n < 1 || n > kMaxSlots)
            continue;
        const TCFGSV& sv = cfg_sv[size_t(n)];
        if (!sv.use || sv.FC.tryb != 0)
            continue;
        // Counted before the category filter, so mp_count_str shows the category-1 machines even
        // when withp is false. A machine of another category raises m_counts[0] alone and goes no
        // further.
        ++m_counts[0];
        if (sv.kategoria == 0)
            ++m_counts[1];
        else if (sv.kategoria == 1)
            ++m_counts[2];
        if (!(sv.kategoria == 0 || (sv.kategoria == 1 && withp)))
            continue;

        // Taken inside the configuration lock and released at the end of this pass. The figures of
        // one member belong together, while two members may be read on either side of a model
        // refresh.
        std::optional<TSVAReadLock> svaLock;
        if (off)
            svaLock.emplace();
        const TSVARRAYClass& e = SVA[n];
        const TSVStateClass& s = e.State;

        ++_mcount;
        const int status = s.Status.nr;
        if (status <= 6)
            ++state_counts[size_t(status)];
        // The break outranks the lamps, and each machine lands in one of the three counters, so
        // together they equal state_counts[6].
        if (status == 6) {
            if (s.Flags.pt)
                ++state_count_pt;
            else if (s.Flags.lgreen || s.Flags.lyellow)
                ++state_count_work;
            else
                ++state_count_not_work;
        }

        if (e.User.operatorID != 0) {
            ++L_OP.maszyn;
            // A machine whose operator no longer fits into opid still counts in maszyn, but its
            // operator is missing from the distinct count.
            if (opx < kGroupOperatorSlots)
                opid[size_t(opx++)] = e.User.operatorID;
        }

        if (sv.FC.use_task) {
            if (e.Task.active) {
                ++L_TASK.count;
                if (sv.FC.use_task_target) {
                    // 97 goes to pgotowe, 100 and 130 go to gotowe, and exactly 95 goes to
                    // neither.
                    if (e.Task.produktPr >= 100)
                        ++L_TASK.gotowe;
                    else if (e.Task.produktPr > 95)
                        ++L_TASK.pgotowe;
                }
            } else {
                ++L_TASK.countn;
            }
        }

        if (s.Flags.d_cycle_time)
            ++L_M.cc;
        if (e.Task.use && e.Task.p.krotnosc != e.Task.p.krotnosc_start)
            ++L_M.kr;
        if (s.Flags.market)
            ++L_M.market;
        if (s.andon_state != 0)
            ++L_M.andon;

        for (int r = 0; r < kGroupRanges; ++r) {
            const TSVCountersClass& ct = e.CT[size_t(r)];
            const TMesOEE& o = e.OEE[size_t(r)];
            TRangeSums& a = sums[size_t(r)];
            TSVCounters& x = sx[size_t(r)];
            for (int i = 0; i < kStatusCounts; ++i)
                a.times[size_t(i)] += ct.STData.times[size_t(i)];
            x.dt_d[0] += ct.CData.dt_d[0];
            x.dt_d[2] += ct.CData.dt_d[2];
            x.dt_d[3] += ct.CData.dt_d[3];
            x.dt_s[0] += ct.CData.dt_s[0];
            x.dt_s[1] += ct.CData.dt_s[1];
            a.oee += o.OEE.AsSingle;
            a.oeed += o.D.Procent;
            a.oeew += o.W.Procent;
            a.oeej += o.J.Procent;
            if (MES_GroupMemberActive(ct.STData)) {
                ++oee[size_t(r)].w_count;
                a.w_oee += o.OEE.AsSingle;
                a.w_oeed += o.D.Procent;
                a.w_oeew += o.W.Procent;
                a.w_oeej += o.J.Procent;
            }
        }
    }

    // With no counted machine the divisions are skipped and the zeros set by Zero stand.
    if (_mcount != 0) {
        for (int r = 0; r < kGroupRanges; ++r) {
            const TRangeSums& a = sums[size_t(r)];
            TGrupaHDOee& o = oee[size_t(r)];
            o.oee = float(a.oee / _mcount);
            o.oeed = float(a.oeed / _mcount);
            o.oeew = float(a.oeew / _mcount);
            o.oeej = float(a.oeej / _mcount);
            // With OEE 80 and 60 on two machines, of which only the first is active, oee is 70 and
            // w_oee is 80.
            if (o.w_count != 0) {
                o.w_oee = float(a.w_oee / o.w_count);
                o.w_oeed = float(a.w_oeed / o.w_count);
                o.w_oeew = float(a.w_oeew / o.w_count);
                o.w_oeej = float(a.w_oeej / o.w_count);
            }
            for (int i = 0; i < kStatusCounts; ++i)
                sx[size_t(r)].status_times[i] = averaged(a.times[size_t(i)], _mcount);
        }
    }

    // Runs for an empty group too, so st does not keep the counters of an earlier run. It has to
    // follow the averaging, because it loads the finished sx.
    for (int r = 0; r < kGroupRanges; ++r) {
        st[size_t(r)].Reset();
        st[size_t(r)].LoadFromTC(sx[size_t(r)]);
        st[size_t(r)].Recalc(false);
    }

    m_count_str = QString::number(m_counts[0]);
    mg_count_str = QString::number(m_counts[1]);
    mp_count_str = QString::number(m_counts[2]);
    mgp_str = withp ? mg_count_str + QLatin1Char('+') + mp_count_str : mg_count_str;
    state_count_work_str = QString::number(state_count_work);
    state_count_not_work_str = QString::number(state_count_not_work);
    state_count_pt_str = QString::number(state_count_pt);

    // Works on a copy, which leaves opid in member order. std::unique merges neighbours only,
    // hence the sort: 7, 3, 7 become 3, 7, 7 and count as 2.
    std::array<int32_t, kGroupOperatorSlots> ids = opid;
    auto last = std::remove(ids.begin(), ids.begin() + opx, 0);
    std::sort(ids.begin(), last);
    L_OP.count = int32_t(std::unique(ids.begin(), last) - ids.begin());
}

QString TGrupaHD::GetList(int) const {
    auto line = [](const QString& label, const QString& value) {
        return label + kInd + value + kBr;
    };
    auto sub = [&](const QString& label, const QString& value) {
        return kSub + line(label, value);
    };
    auto num = [](int32_t v) { return QString::number(v); };

    QString h;
    h += line(slang(793), num(m_counts[1]));
    h += sub(slang(794), num(L_M.cc));
    h += sub(slang(795), num(L_M.kr));
    h += sub(slang(796), num(L_M.andon));
    h += sub(slang(797), num(L_M.market));
    h += kBr;
    h += line(slang(715), num(L_OP.count));
    h += sub(slang(798), num(L_OP.maszyn));
    // Machines per operator: worked out here, as nothing else keeps it current.
    const double perOp = L_OP.count != 0 ? double(L_OP.maszyn) / double(L_OP.count) : 0.0;
    // Three machines with two operators give 1.5; with no operator the line is left out.
    if (perOp != 0)
        h += sub(slang(799), myStr.FormatFloat(QStringLiteral("#0.00"), perOp));
    h += kBr;
    h += line(slang(528), num(L_TASK.count));
    h += sub(slang(307) + QStringLiteral(" >95%"), num(L_TASK.pgotowe));
    h += sub(slang(307) + QStringLiteral(" >100%"), num(L_TASK.gotowe));
    h += kBr;
    return h;
}
