/*
 * Copies hourly trend bars out of the shared trend data and averages them over a group of
 * machines. The group build takes one machine's copy at a time, adds it to running sums and
 * divides at the end. The read lock is held only during each copy, so the loader can get in
 * between two machines.
 */
#include "uMES_ClientData.h"

#include <algorithm>

#include "platform/rounding.h"

TGrupaBar24 GrupaBar24;

TTrendBars24 ClientTrendBars(int sv) {
    TTrendBars24 out{};
    if (sv < 1 || sv > kTrendMachines)
        return out;
    const TSVTrendReadLock lock(SVTrend_Lock());
    for (int n = 0; n < kTrendBars; ++n)
        out[size_t(n)] = SVTrend.bar(sv, n);
    return out;
}

void GrupaBar24Build(const int* machines, int count, TGrupaBar24& out) {
    out = TGrupaBar24{};
    std::array<std::array<int64_t, 4>, kTrendBars> sum{};
    int used = 0;
    for (int i = 0; i < count; ++i) {
        const int sv = machines[i];
        if (sv < 1 || sv > kTrendMachines)
            continue;
        const TTrendBars24 bars = ClientTrendBars(sv);
        for (int n = 0; n < kTrendBars; ++n) {
            const TTrendBar& b = bars[size_t(n)];
            TGrupaBar24Rec& r = out.bar[size_t(n)];
            // Tests used, not i, so the first valid machine gives the marks: the list 0, 7, 9
            // takes them from 7.
            if (used == 0) {
                r.h = b.h;
                r.z = b.z;
            }
            r.bits |= b.bits;
            sum[size_t(n)][0] += b.pecp;
            sum[size_t(n)][1] += b.pstrat;
            sum[size_t(n)][2] += b.ppp;
            sum[size_t(n)][3] += b.psetup;
        }
        ++used;
    }
    out.count = used;
    // Without a valid machine the table stays zero and the division below is never reached.
    if (used == 0)
        return;
    for (int n = 0; n < kTrendBars; ++n) {
        TGrupaBar24Rec& r = out.bar[size_t(n)];
        // A percentage of an hour: a machine's damaged bar never lifts the group above 100.
        auto avg = [&](int k) {
            // Divides by the machines used, not by count: 50 and 70 beside an invalid number give
            // 60.
            return std::min(plat::Round32(double(sum[size_t(n)][size_t(k)]) / used), 100);
        };
        r.pecp = avg(0);
        r.pstrat = avg(1);
        r.ppp = avg(2);
        r.psetup = avg(3);
    }
}
