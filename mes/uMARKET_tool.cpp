/*
 * Holds each machine's market definitions and turns them, with the live stock, into status texts
 * and cell colours. The machine number is checked before any array is indexed, so an invalid one
 * reads as no market and a normal colour. Definitions count components from 1, the live stock from
 * 0.
 */
#include "uMARKET_tool.h"

#include "uMES_BASE.h"

#include <atomic>

std::array<TMarketCrr, kMaxSlots + 1> market_crr;
TMarket_tools Market_tools;

namespace {

bool validSV(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

// The stock is written by the engine threads while a screen reads it.
int32_t stockOf(int nrsv, int slot) {
    return std::atomic_ref<int32_t>(SVData[size_t(nrsv)].markets[size_t(slot)])
        .load(std::memory_order_relaxed);
}

} // namespace

void Tmarket_rec::Clear() {
    use = false;
    name.clear();
    start = 0;
    alarm = 0;
    onCycle = 0;
}

void TMarketCrr::Clear() {
    // The id goes first, so Active turns false before the components are emptied; a reader already
    // past that test may still meet cleared values.
    id = 0;
    name.clear();
    use = false;
    for (Tmarket_rec& r : k)
        r.Clear();
}

bool TMarket_tools::Use(int nrsv) const {
    return validSV(nrsv) && cfg_sv[size_t(nrsv)].FC.use_market;
}

bool TMarket_tools::Active(int nrsv) const {
    return validSV(nrsv) && market_crr[size_t(nrsv)].id != 0;
}

QString TMarket_tools::statusStr(int nrsv) const {
    if (!Use(nrsv))
        return QStringLiteral("Market nie obsługiwany");
    if (market_crr[size_t(nrsv)].use)
        return QStringLiteral("Market: ") + market_crr[size_t(nrsv)].name.Get();
    return QStringLiteral("Market nieaktywny");
}

QString TMarket_tools::debugInfo(int nrsv) const {
    // The market name is a catalogue text: it must not turn into markup.
    QString s = statusStr(nrsv).toHtmlEscaped();
    if (!Active(nrsv))
        return s;
    s += QStringLiteral("<br><br>");
    for (int c = 1; c <= kMarketComponents; ++c)
        s += QStringLiteral("komponent ") + QString::number(c) + QStringLiteral("<ind=\"120\">") +
             QString::number(stockOf(nrsv, c - 1)) + QStringLiteral("<br>");
    return s;
}

TColor TMarket_tools::cColor(int nrsv, int nrk) const {
    if (!validSV(nrsv) || nrk < 0 || nrk >= kMarketComponents)
        return kNormal;
    const int32_t stock = stockOf(nrsv, nrk);
    // Tested before the alarm level, since an empty store would otherwise count as merely below
    // it.
    if (stock == 0)
        return kEmpty;
    // For nrk 0 this compares markets[0] with k[1]. Stock equal to the alarm level is still
    // normal: at alarm 20, 19 is below and 20 is not.
    if (stock < market_crr[size_t(nrsv)].k[size_t(nrk + 1)].alarm)
        return kBelow;
    return kNormal;
}
