// libFuzzer target for the full-HD client's replies from the station: the data replies, taken
// against the requests the client waits on, and the station-information record. A reply of any
// bytes is taken or refused without a crash or an overread; a refused one changes neither the
// waiting requests nor a record; a taken one answers a request of its own machine and kind and
// reaches only the fields of the machine's record it carries.

#include "fuzz_require.h"
#include "uMES_TCP_Reply.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace {

bool SameBytes(const void* a, const void* b, size_t n) {
    return std::memcmp(a, b, n) == 0;
}

bool SameQueue(const std::deque<TMesTcpAsked>& a, const std::deque<TMesTcpAsked>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].sv != b[i].sv || a[i].live != b[i].live)
            return false;
    return true;
}

// The byte ranges of a machine's record a reply may write.
using TRanges = std::vector<std::pair<size_t, size_t>>;

#define FIELD(f)                                                                                   \
    { offsetof(TSVData, f), sizeof(TSVData::f) }
const TRanges kLive = {
    FIELD(NrStatus),
    FIELD(NrStatusR),
    FIELD(Andon_status),
    {offsetof(TSVData, ct), 3 * sizeof(TSVCounters)},
    {offsetof(TSVData, svDT) + offsetof(TSVDT, tev), sizeof(double) * 3},
    {offsetof(TSVData, svDT) + offsetof(TSVDT, tevzlecenie_end), sizeof(double) * 3},
    FIELD(wydajnosc),
    FIELD(CzasCyklu),
    FIELD(markets)};
const TRanges kPrevious = {
    FIELD(AndonUserId),
    {offsetof(TSVData, ct) + 3 * sizeof(TSVCounters), 3 * sizeof(TSVCounters)},
    {offsetof(TSVData, svDT) + offsetof(TSVDT, tev_ostatnia_awaria), sizeof(double) * 3},
    FIELD(last_aw_time)};
#undef FIELD

using TMask = std::array<bool, sizeof(TSVData)>;

TMask MaskOf(const TRanges& ranges) {
    TMask m{};
    for (const auto& [at, n] : ranges)
        for (size_t i = at; i < at + n; ++i)
            m[i] = true;
    return m;
}

// Every byte outside the mask is as it was.
void RequireOnly(const TSVData& before, const TSVData& after, const TMask& mayChange) {
    const auto* a = reinterpret_cast<const unsigned char*>(&before);
    const auto* b = reinterpret_cast<const unsigned char*>(&after);
    for (size_t i = 0; i < sizeof(TSVData); ++i)
        Require(mayChange[i] || a[i] == b[i]);
}

void DataReply(const QByteArray& rec, std::deque<TMesTcpAsked>& asked, TSVData& x) {
    const std::deque<TMesTcpAsked> before = asked;
    TMesTcpBase r;
    const TMesTcpReply taken = MesTcpTakeDataReply(rec, asked, r);
    if (rec.size() != TMesTcpBase::kSize)
        Require(taken == TMesTcpReply::Refused);
    if (taken == TMesTcpReply::Refused || taken == TMesTcpReply::NotAsked) {
        Require(SameQueue(asked, before));
        return;
    }
    Require(r.sv >= 1 && r.sv <= kMaxSlots);
    const bool live = taken == TMesTcpReply::Live;
    Require(live == (r.command == 1));
    // The answered request is the oldest of its machine and kind; it leaves with the older ones.
    Require(asked.size() < before.size());
    const size_t gone = before.size() - asked.size();
    const TMesTcpAsked& hit = before[gone - 1];
    Require(hit.sv == r.sv && hit.live == live);
    for (size_t i = 0; i + 1 < gone; ++i)
        Require(before[i].sv != r.sv || before[i].live != live);
    Require(
        SameQueue(asked, std::deque<TMesTcpAsked>(before.begin() + ptrdiff_t(gone), before.end())));

    const TSVData old = x;
    if (live) {
        MesTcpStoreLive(r, x);
        static const TMask kLiveMask = MaskOf(kLive);
        RequireOnly(old, x, kLiveMask);
        Require(x.NrStatus == r.NrStatus && x.NrStatusR == r.NrStatusRS &&
                x.Andon_status == r.andon && x.CzasCyklu == r.CzasCyklu);
        Require(SameBytes(&x.ct[0], &r.ctA, sizeof(TSVCounters)) &&
                SameBytes(x.markets, r.markets, sizeof r.markets));
    } else {
        MesTcpStorePrevious(r, x);
        static const TMask kPreviousMask = MaskOf(kPrevious);
        RequireOnly(old, x, kPreviousMask);
        Require(x.AndonUserId == r.Wydajnosc && x.last_aw_time == r.markets[0]);
        Require(SameBytes(&x.ct[3], &r.ctA, sizeof(TSVCounters)));
    }
}

void StationInfo(const QByteArray& rec, int32_t code) {
    TMesSatacjaInfo into;
    std::memset(&into, 0x5A, sizeof into);
    const TMesSatacjaInfo before = into;
    const bool ok = MesTcpStoreSInfo(rec, code, into);
    if (!ok) {
        Require(SameBytes(&into, &before, sizeof into));
        return;
    }
    Require(rec.size() == kMesSatacjaInfoSize && into.code == code);
    Require(EncodeSatacjaInfo(into) == EncodeSatacjaInfo(*DecodeSatacjaInfo(rec)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in(reinterpret_cast<const char*>(data), qsizetype(size));
    // The requests waited on: the first byte's count of (machine, kind) pairs from the next
    // bytes, machines of any number (the reader refuses those outside the table itself).
    std::deque<TMesTcpAsked> asked;
    size_t at = 0;
    const size_t n = size > 0 ? data[at++] % 33 : 0;
    for (size_t i = 0; i < n && at + 2 <= size; ++i, at += 2)
        asked.push_back(
            {uint16_t(data[at] | ((data[at + 1] & 0x03) << 8)), (data[at + 1] & 0x80) != 0});
    // Padded to whole records, so short inputs reach the records' fields too.
    QByteArray rest = in.mid(qsizetype(at));
    const qsizetype records =
        std::max<qsizetype>(1, (rest.size() + TMesTcpBase::kSize - 1) / TMesTcpBase::kSize);
    rest = rest.leftJustified(records * TMesTcpBase::kSize, '\0');

    TSVData x;
    std::memset(&x, 0xA5, sizeof x);
    DataReply(in, asked, x); // the whole input as one record: refused unless it has the size
    // The rest as a stream cut at the first byte's choice of piece sizes, each whole record as
    // it comes and again answering the oldest request waited on.
    QByteArray buf;
    const int piece = size > 0 ? 1 + data[0] % 211 : 1;
    for (qsizetype p = 0; p < rest.size(); p += piece) {
        buf.append(rest.mid(p, piece));
        MesTcpCutRecords(buf, TMesTcpBase::kSize, [&](const QByteArray& rec) {
            DataReply(rec, asked, x);
            if (asked.empty())
                return;
            QByteArray fixed = rec;
            const uint16_t sv = asked.front().sv;
            std::memcpy(fixed.data() + 4, &sv, 2);
            fixed[0] = asked.front().live ? 1 : 2;
            DataReply(fixed, asked, x);
        });
    }

    const QByteArray info = in.mid(qsizetype(at));
    StationInfo(info, kMesTcpSInfoCode);
    QByteArray coded = info.left(kMesSatacjaInfoSize).leftJustified(kMesSatacjaInfoSize, '\0');
    const int32_t code = kMesTcpSInfoCode;
    std::memcpy(coded.data(), &code, 4);
    StationInfo(coded, size % 2 ? kMesTcpSInfoCode : kMesTcpSInfoCode + 1);
    return 0;
}
