#pragma once
// Markets: the line-side store of up to ten components a machine consumes. The definitions
// (start quantity, alarm level, use per cycle) come from table "markets"; the stock of
// component c lives in the machine's live record, SVData[nrsv].markets[c - 1].
//
// Threads. The definitions are loaded on the main thread and read by the engine for every
// product cycle, so every number is an atomic word and every name a shared text; a reader
// may see a definition half replaced by a reload, never a torn value.

#include "uHBXL.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QString>
#include <array>
#include <atomic>
#include <cstdint>

constexpr int kMarketComponents = 10;

// One component of a market.
struct Tmarket_rec {
    std::atomic<bool> use{false}; // the component has a name
    TSharedText name;
    std::atomic<int32_t> start{0};   // quantity at refill
    std::atomic<int32_t> alarm{0};   // alarm level
    std::atomic<int32_t> onCycle{0}; // used per product cycle; 0: the cycle's pieces

    void Clear();
};

// The market of one machine; k[1..10] are components 1..10, k[0] stays empty.
struct TMarketCrr {
    std::atomic<int32_t> id{0}; // 0: no market
    TSharedText name;
    std::atomic<bool> use{false}; // id is not 0
    std::array<Tmarket_rec, kMarketComponents + 1> k;

    void Clear();
};

extern std::array<TMarketCrr, kMaxSlots + 1> market_crr;

// Status texts and colours of a machine's market for the screens.
class TMarket_tools {
public:
    static constexpr TColor kEmpty = 0xAEAEFF; // stock 0: light red
    static constexpr TColor kBelow = 0x84FFFF; // below the alarm level: light yellow
    static constexpr TColor kNormal = 0xFFFFFF;

    // The machine's market switch.
    bool Use(int nrsv) const;
    // The machine has a market loaded.
    bool Active(int nrsv) const;
    QString statusStr(int nrsv) const;
    // HTML: the status and, for an active market, the stock of every component.
    QString debugInfo(int nrsv) const;
    // Background of the stock cell of component nrk + 1 (nrk 0..9).
    TColor cColor(int nrsv, int nrk) const;
};

extern TMarket_tools Market_tools;
