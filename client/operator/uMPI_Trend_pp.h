#pragma once
// The engine of the monthly trend windows: the hour data of up to 101 machine-months in fixed
// arrays, the load of one machine-month from HD_TREND_MC, the status colour of an hour, the
// cursor texts, the chart parts every monthly window draws alike (day and shift header,
// no-data marks, status bars, the status picture of one hour) and the machines of the current
// group. One instance (MPI_Trend_pp), allocated once; main thread only.
//
// The maths are free functions over one data set, so the windows and the tests share them.

#include "platform/tdatetime.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <functional>

class QImage;
class QWidget;
class TMesCanvas;

// One hour of one machine.
struct TTD {
    TDateTime cstart = 0;
    TDateTime cstop = 0;
    int32_t rc = 0; // production rows in the hour; 0: no data
    TColor cl_status = 0xFFFFFF;
    int32_t cl_height = 0;
    int32_t id_task = 0;
    QString task_name;
    QString task_product;
    int32_t id_operator = 0;
    QString operator_name;
    std::array<int32_t, 11> stime{};   // seconds per status class 0..10
    std::array<int32_t, 11> stime_b{}; // per cent of the hour, classes 0..8
    int32_t cykli = 0;
    float produkt = 0;
    float kwg = 0;
    int32_t cykli_b = 0;
    int32_t produkt_b = 0;
    int32_t kwg_b = 0;
    int32_t braki = 0;
    int32_t ids = 0, ido = 0, w_cp = 0, w_c = 0, w_cg = 0, w_kwg = 0;
};

// One machine of the listed group.
struct Ttrpp_svarray_rec {
    bool use = false;
    int32_t nrsv = 0;
    QString name;
};

constexpr int kMTrendSets = 101;  // data sets 0..100
constexpr int kMTrendSlots = 746; // hour slots 0..745
constexpr int kMTrendHours = 744; // slots 1..744 are the hours of 31 days
constexpr int kMTrendGroupRows = 501;
constexpr int kMTrendHourPx = 5;
constexpr int kMTrendDayPx = 120;
// cstop is this much after cstart: about 10 s before the next hour.
constexpr double kMTrendHourStop = 1.0 / 24 - 0.00011574079;

using TTrendSet = std::array<TTD, kMTrendSlots>;

// The status bar of an hour: colour and height.
struct TTrendWS {
    TColor color = 0xFFFFFF;
    int32_t height = 0;
};

// The month maxima of Recalculate.
struct TTrendMax {
    int32_t cykli = 0;
    float produkt = 0;
    float kwh = 0;
};

// What a range of hours sums to.
struct TTrendRangeSum {
    int lo = 0, hi = 0; // slots summed: lo .. hi - 1
    int64_t cykli = 0;
    int64_t ep = 0;
    double produkt = 0;
    int64_t braki = 0;
    double kwh = 0;
    std::array<int64_t, 11> stime{};
};

// ---- pure functions
// The bar of hour td (height unchanged for an hour without data).
TTrendWS MPI_TrendWS(const TTD& td);
// The hour slot under chart x: (x - deltaX) / 5 toward zero, plus 1.
int MPI_TrendSlotAt(int x, int deltaX);
// The chart x of slot i (1..744).
int MPI_TrendSlotX(int slot, int deltaX);
// Start of hour slot of the month (0 for an invalid month).
TDateTime MPI_TrendHourStart(int year, int mc, int slot);
// Times, bars and per-cent values of slots 1..744 for the month; answers the maxima.
TTrendMax MPI_TrendRecalculate(TTrendSet& set, int year, int mc);
// Round(v x 100 / max) held as float, 0 when max is 0.
int32_t MPI_TrendPercent(double v, double max);
// Slots min(a, b) .. max(a, b) - 1 summed; slots outside 1..744 are left out.
TTrendRangeSum MPI_TrendRangeSum(const TTrendSet& set, int a, int b);
// HTML-safe text of a name.
QString MPI_TrendEsc(const QString& s);

class TMPI_Trend_pp {
public:
    std::array<TTrendSet, kMTrendSets> td;
    int32_t deltaX = 10;
    int32_t gcount = 0;
    std::array<Ttrpp_svarray_rec, kMTrendGroupRows> ga;
    int32_t gr_height = 30;

    // Month mc of year of machine nrsv into data set dtnr; the error, empty on success. The
    // data set is cleared first, also when the read fails.
    TFIBError GetData(int dtnr, int nrsv, int year, int mc);
    // Slots 1..745 of data set nr without data (names, times and bar heights kept).
    void ClearSet(int nr);
    void CalculateWS(int nr, int idx);
    void GroupLoad();
    QString cursor_data_html(int nr, int nrsv, bool opz, int idx) const;
    QString cursor_data_html_ag(int nr, int nrsv, int idx) const;
    QString cursor_time_html(int idx) const;
    void cv_txt(TMesCanvas& cv, int x, const QString& text, int y) const;
    void DrawHeaderDZ(TMesCanvas& cv, int day, int idx) const;
    void DrawNoData(TMesCanvas& cv, int x, int idx, int year, int mc, int y) const;
    void DrawSB(TMesCanvas& cv, int x, int idx, int nr, int y) const;
    void DrawStatus(int nr, int idx, QImage& image) const;
    // The status picture of the summed status times (the range picture).
    static void DrawStatusTimes(const std::array<int64_t, 11>& stime, QImage& image);

    // A load is running (the windows keep their month selector off meanwhile).
    bool Loading() const { return loading_; }

    static bool ValidSet(int nr) { return nr >= 0 && nr < kMTrendSets; }
    static bool ValidSlot(int idx) { return idx >= 0 && idx < kMTrendSlots; }

private:
    bool loading_ = false;
};

TMPI_Trend_pp& MPI_Trend_ppRef();
#define MPI_Trend_pp (MPI_Trend_ppRef())

// The report links of the monthly trends. The report facade lives above this library, so the
// program installs these; until then each records its call in the facade log.
struct TMPI_TrendReports {
    std::function<void(int id)> raport_operator;
    std::function<void(int id)> raport_zlecenie;
    std::function<void(int id)> raport_operator_hds;
    std::function<void(int id)> raport_zlecenie_hds;
    // Told of every monthly window just before it runs modally (tests drive it from here).
    std::function<void(QWidget* w)> beforeModal;
    TMPI_TrendReports();
};
TMPI_TrendReports& MPI_TrendReports();
