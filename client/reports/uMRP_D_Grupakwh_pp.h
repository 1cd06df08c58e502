#pragma once
// The electrical energy of the machines of the client's current group over one calendar
// month: for every member the energy of each shift split by what the machine was doing, the
// day total over the shifts, the same figures summed over the group (slot 0), and the member's
// energy in every hour of the month with its share of the member's highest hour. It also draws
// the two grid-cell pictures of the group energy view from these figures.
//
// Every figure lives in the object itself (501 slots by 5 shift cells and by 746 hour cells,
// some 15 MB), so the object is made once on the heap (Create) and a run allocates nothing
// per hour. Main thread only: a run pumps window messages before each shift query and after
// each hourly read.

#include "platform/tdatetime.h"

#include <QtCore/QRect>
#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TMesCanvas;
class TMRP_HD;
struct THDKWH;

constexpr int kKwhSlots = 500;       // member slots 1..500; slot 0 the group
constexpr int kKwhMembers = 200;     // group positions read
constexpr int kKwhShiftCells = 5;    // 0 the day total, 1..3 the shifts, 4 not used
constexpr int kKwhHourCells = 746;   // 0..745, hour 1 the first hour of day 1
constexpr int kKwhHours = 744;       // hours scaled and drawn
constexpr double kKwhBarMin = 0.08;  // a split at or below it draws no bar
constexpr double kKwhUnitMax = 9999; // from it on a value is shown without its unit

// One energy figure: a shift cell uses kwh and the six splits, an hour cell kwh and share.
struct TGD_kwh_cell {
    double kwh = 0;
    float share = 0;      // percent of the member's highest hour of the month
    float kwh_pp = 0;     // planned stops
    float kwh_pnp = 0;    // unplanned stops
    float kwh_piu = 0;    // changeover and setting
    float kwh_awarie = 0; // failures
    float kwh_praca = 0;  // work
    float kwh_pracaE = 0; // effective work
};

// One entry of the member list (entry 0 the group row).
struct TGD_kwh_member {
    bool use = false;
    int32_t nrsv = 0;
    QString name;
};

class TGD_kwh_pp_class {
public:
    using TShiftRow = std::array<TGD_kwh_cell, kKwhShiftCells>;
    using THourRow = std::array<TGD_kwh_cell, kKwhHourCells>;

    // The engine with every cell zero, on the heap.
    static std::unique_ptr<TGD_kwh_pp_class> Create();
    TGD_kwh_pp_class(const TGD_kwh_pp_class&) = delete;
    TGD_kwh_pp_class& operator=(const TGD_kwh_pp_class&) = delete;

    int32_t gr_nr = 0; // not used
    int32_t rok = 0;   // year and month (1..12) of the hourly values
    int32_t mc = 0;
    TDateTime tstart = 0; // the range of the shift figures
    TDateTime tstop = 0;
    std::array<TGD_kwh_member, kKwhSlots + 1> GA{};
    int32_t count = 0;
    QString r_Name;
    std::array<TShiftRow, kKwhSlots + 1> data_chart_st{};
    std::array<THourRow, kKwhSlots + 1> data_hour{};

    // Every shift and hour cell of slots 0..500 back to 0.
    void Reset();
    // The members of the client's current group: in use, machine mode 0 or 1, with an energy
    // measurement; entry 0 the group row "Podsumowanie grupy".
    void LoadGroup();
    // Every figure for tstart, tstop, rok and mc. Returns the error of the first query that
    // failed (the figures are then all 0), else the empty text.
    QString GetData();
    // The shift and hour figures of member slot nr (machine nrsv) alone, a statement a shift
    // and the hourly procedure, the shift sums through hd; throws EMRP_DBError. A run reads
    // the same figures of every member in two statements.
    void GetShiftToDT(int nr, int nrsv, TMRP_HD& hd);

    // The split of slot arow, shift cell nrx (0..3), as labelled bars into ARect.
    void DrawStSEGMENT(TMesCanvas& c, const QRect& ARect, int arow, int nrx) const;
    // The hourly bars of member slot arow into ARect; nrx only picks the background.
    void DrawHSEGMENT(TMesCanvas& c, const QRect& ARect, int arow, int nrx) const;

    // The number of shifts the run reads (3, or 2 in the 12-hour calendar).
    static int Shifts();

private:
    TGD_kwh_pp_class() = default;
    void ReadHours(int nr, int nrsv);
    // The members' machine numbers by slot 1..count.
    std::vector<int> Machines() const;
    // The shift figures of every member in one statement through hd, the hourly energy of
    // every member in one more; throw EMRP_DBError.
    void ReadGroupShifts(TMRP_HD& hd);
    void ReadGroupHours();
    static void SetShiftCell(TGD_kwh_cell& c, const THDKWH& k);
    void Totals();
};
