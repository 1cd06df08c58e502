/*
 * Keeps the live machine records and gives out copies of them, with one mutex for each slot.
 * SVData_Range and SvStoreCounters take no lock themselves, so their caller must already hold the
 * machine's lock when the record is shared. The copying functions that take a machine number check
 * it first and return zeros for one outside the table.
 */
#include "uMES_BASE.h"
#include "tmessatacjainfo.h"

TSVDataArray SVData{};
std::array<QString, kMaxSlots + 1> svData_last_aw_comment;
std::array<QString, kMaxSlots + 1> svData_last_andon_comment;
bool sql_wait_reports = false;
QString sql_wait_reports_text;

std::shared_mutex& svData_comments_Lock() {
    static std::shared_mutex m;
    return m;
}
TMesSatacjaInfo MesStacjaInfo{};

namespace {
std::array<std::mutex, kMaxSlots + 1>& svLocks() {
    static std::array<std::mutex, kMaxSlots + 1> locks;
    return locks;
}
bool svInRange(int n) {
    return n >= 0 && n <= kMaxSlots;
}
} // namespace

std::mutex& SVData_Lock(int nrsv) {
    // The check comes before the cast, so -1 or 513 gets slot 0's mutex instead of an index
    // outside the array.
    return svLocks()[svInRange(nrsv) ? size_t(nrsv) : 0];
}

TSVCounters& SVData_Range(TSVData& r, int range) {
    if (range == kRangeDelta)
        return r.delta;
    if (range == kRangeB24)
        return r.b24_delta;
    // Nothing is checked here: the caller must have limited range to 0..8, since a negative number
    // would turn into a huge index.
    return r.ct[size_t(range)];
}

void SvStoreCounters(TSVCounters& dst, const TSVCounters& src) {
    const auto each = [](auto& to, const auto& from) {
        for (size_t i = 0; i < std::size(to); ++i)
            SvStore(to[i], from[i]);
    };
    each(dst.status_times, src.status_times);
    each(dst.status_counts, src.status_counts);
    each(dst.status_R_times, src.status_R_times);
    each(dst.status_R_counts, src.status_R_counts);
    each(dst.dt_i, src.dt_i);
    each(dst.dt_w, src.dt_w);
    each(dst.dt_d, src.dt_d);
    each(dst.dt_s, src.dt_s);
}

TSVCounters SVData_CopyRange(int nrsv, int range) {
    if (!svInRange(nrsv) || range < 0 || range > kRangeB24)
        return {};
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    return SVData_Range(SVData[size_t(nrsv)], range);
}

TSVCounters SVData_TakeRange(int nrsv, int range) {
    if (!svInRange(nrsv) || range < 0 || range > kRangeB24)
        return {};
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    TSVCounters& c = SVData_Range(SVData[size_t(nrsv)], range);
    const TSVCounters out = c;
    SvClearCounters(c);
    return out;
}

TSVData SVData_Copy(int nrsv) {
    if (!svInRange(nrsv))
        return {};
    std::lock_guard<std::mutex> g(SVData_Lock(nrsv));
    return SVData[size_t(nrsv)];
}

void SVData_Image(TSVDataArray& out) {
    for (int n = 0; n <= kMaxSlots; ++n) {
        // The lock is released between machines, so each record is whole but two records may show
        // different moments.
        std::lock_guard<std::mutex> g(SVData_Lock(n));
        out[size_t(n)] = SVData[size_t(n)];
    }
}
