/*
 * Matches a decoded data reply to the queue of awaited requests and copies the fields of an
 * accepted one into the machine's record. The caller first takes the reply, then picks the live or
 * the previous-shifts store by the result. Station-information records take a separate path with
 * their own code check.
 */
#include "uMES_TCP_Reply.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

TMesTcpReply MesTcpTakeDataReply(const QByteArray& bytes, std::deque<TMesTcpAsked>& asked,
                                 TMesTcpBase& out) {
    const auto r = TMesTcpBase::Decode(bytes);
    if (!r || r->sv == 0 || r->sv > kMaxSlots)
        return TMesTcpReply::Refused;
    // Filled before the queue is searched, so the caller can still name the machine of a reply
    // nobody asked for.
    out = *r;
    const bool live = r->command == 1;
    // A station that answers for another machine than it was asked for is not believed.
    const auto hit = std::find_if(asked.begin(), asked.end(), [&](const TMesTcpAsked& a) {
        return a.sv == r->sv && a.live == live;
    });
    if (hit == asked.end())
        return TMesTcpReply::NotAsked;
    // With live requests for 3, 4 and 5 awaited, a live reply for 4 removes 3 and 4 and leaves 5.
    asked.erase(asked.begin(), hit + 1);
    return live ? TMesTcpReply::Live : TMesTcpReply::Previous;
}

void MesTcpStoreLive(const TMesTcpBase& r, TSVData& x) {
    SvStore(x.NrStatus, r.NrStatus);
    SvStore(x.NrStatusR, r.NrStatusRS);
    SvStore(x.Andon_status, r.andon);
    x.ct[0] = r.ctA;
    x.ct[1] = r.ctB;
    x.ct[2] = r.ctC;
    SvStore(x.svDT.tev, r.dt1);
    SvStore(x.svDT.tevoff, r.dt2);
    SvStore(x.svDT.tevstatus, r.dt3);
    SvStore(x.svDT.tevzlecenie_end, r.dt4);
    SvStore(x.svDT.tevptn, r.dt5);
    SvStore(x.svDT.tevandon, r.dt6);
    SvStore(x.wydajnosc, r.Wydajnosc);
    SvStore(x.CzasCyklu, int32_t(r.CzasCyklu));
    for (int i = 0; i < 10; ++i)
        SvStore(x.markets[i], r.markets[i]);
}

// The same record fields mean other things here than in a live reply: Wydajnosc goes to
// AndonUserId, and the three ct values go to places 3 to 5 instead of 0 to 2.
void MesTcpStorePrevious(const TMesTcpBase& r, TSVData& x) {
    SvStore(x.AndonUserId, r.Wydajnosc);
    x.ct[3] = r.ctA;
    x.ct[4] = r.ctB;
    x.ct[5] = r.ctC;
    SvStore(x.svDT.tev_ostatnia_awaria, r.dt1);
    SvStore(x.svDT.tevpower, r.dt2);
    SvStore(x.svDT.tev_cpakiet, r.dt3);
    SvStore(x.last_aw_time, r.markets[0]);
}

bool MesTcpStoreSInfo(const QByteArray& bytes, int32_t code, TMesSatacjaInfo& into) {
    const auto r = DecodeSatacjaInfo(bytes);
    if (!r || r->code != code)
        return false;
    // The record is copied in two pieces around the flag's single byte, so the plain copy never
    // touches what another thread may be reading.
    constexpr size_t kFlag = offsetof(TMesSatacjaInfo, flag_trend_reload);
    auto* dst = reinterpret_cast<unsigned char*>(&into);
    const auto* src = reinterpret_cast<const unsigned char*>(&*r);
    std::memcpy(dst, src, kFlag);
    std::memcpy(dst + kFlag + 1, src + kFlag + 1, sizeof(TMesSatacjaInfo) - kFlag - 1);
    SvStore(into.flag_trend_reload, r->flag_trend_reload);
    return true;
}
