#pragma once
// What the client's drawing reads of the client's live data besides SVData (the machines'
// live records, uMES_BASE.h): the hourly bars of the 72-hour trend, which the client's trend
// loader replaces while dashboards draw, and the group's 24-hour bar table that the group
// dashboard fills before it draws.

#include "tsvternd.h"

#include <array>
#include <cstdint>

using TTrendBars24 = std::array<TTrendBar, kTrendBars>;

// The 24 hourly bars of machine sv (1..512), copied under the trend's read guard so a drawing
// never sees a half-loaded record; all zero for a machine outside 1..512.
TTrendBars24 ClientTrendBars(int sv);

// One hour of the group's bar: the machines' percentages averaged over the group.
struct TGrupaBar24Rec {
    int32_t h = 0;
    int32_t z = 0;
    int32_t bits = 0;
    int32_t pecp = 0;
    int32_t pstrat = 0;
    int32_t ppp = 0;
    int32_t psetup = 0;
};

struct TGrupaBar24 {
    std::array<TGrupaBar24Rec, kTrendBars> bar{};
    int32_t count = 0; // machines averaged
};

// The group dashboard's table (main thread only).
extern TGrupaBar24 GrupaBar24;

// Averages the bars of the given machines into out (hours and shift marks of the first
// machine, event bits or-ed together); an average never exceeds 100.
void GrupaBar24Build(const int* machines, int count, TGrupaBar24& out);
