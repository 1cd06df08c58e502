#pragma once
// The drawing and action engine of the information panel of one machine: the pictures of each
// page (state, cycle and performance, order, status analysis, OEE, shift comparison, andon,
// takt, market), the page tiles, the performance chart fed from the trend client's
// performance series, the mapping of the panel's button codes to the facade calls that open
// other windows, and whether a button is enabled. It reads only the client's model (SVA,
// SVData, SVDataCrr, the configuration); it never reads the database or sends commands.
// Texts are built by pure functions so that tests read what the pictures show.

#include "tmescanvas.h"
#include "tmestaskrec.h"
#include "uMES_Class_Tools.h"

#include <QtCore/QString>
#include <QtGui/QImage>
#include <cstdint>
#include <vector>

class QLabel;
class QTableWidget;
class QWidget;
class TMPI_PerfChart;
class TMesOEE;
class TSVCountersClass;
struct TCFGModel;

// What a button code's enable test decides.
struct TMPI_Enable {
    bool enabled = true;
    bool setsVisible = false; // the button is also shown or hidden by the same state
};

// One row of the market grid.
struct TMPI_MarketRow {
    QString nr;
    QString name;
    QString stan; // empty for a component without a name
    QString start;
    QString minimum;
    QString onCycle;
    TColor stanColor = clWhite;
};

// The defects line of the order page: the value text, its colour and size.
struct TMPI_DefectBand {
    QString value;
    TColor color = clBlack;
    int size = 9;
};

class TMPI_Panel_PP {
public:
    TMPI_Panel_PP() = default;

    int32_t nrsv = 0;    // machine slot 1..512
    int32_t ctnr = 1;    // range 0..5 (0 month, 1 shift, 2 task, 3..5 previous shifts)
    int32_t toffset = 1; // first trend sample the chart shows
    int32_t c_powiadomien = 0;
    TMPI_PerfChart* pChart = nullptr; // not owned
    TBlinkFlag blink;
    int32_t m = 0;

    // ---- actions
    void KeyAction(int code);
    // Enables (and for some codes shows) the button by its "Tag" property; the state.
    bool KeyTestEnable(QWidget* button) const;
    static TMPI_Enable TestEnable(int nrsv, int tag);
    void testBlink() { blink.Test(); }

    // ---- page pictures
    void draw_d_state(QImage& img) const;
    void draw_d_stateHD(QImage& img) const;
    void draw_sv_info(QImage& img) const;
    void draw_d_24(QImage& img) const;
    void draw_d_performance(QImage& img) const;
    void draw_d_cc(QImage& img) const;
    void draw_d_zlecenie(QImage& img) const;
    void draw_d_status(QImage& img) const;
    void draw_d_sr(QImage& img, int pareto) const;
    void draw_d_oee(QImage& img) const;
    void draw_d_oee2(QImage& img) const;
    void draw_d_shifts(QImage& img) const;
    void draw_d_andon(QImage& img) const;
    void draw_d_takt(QImage& img) const;
    void accw(QImage& img) const;
    void RangeIcon(QImage& img) const;

    // ---- tiles of the standard window (drawn over the tile's picture)
    void draw_button_state(QImage& img) const;
    void draw_button_cykl(QImage& img) const;
    void draw_button_task(QImage& img) const;
    void draw_button_status(QImage& img) const;
    void draw_button_oee(QImage& img) const;

    // ---- market
    void market(QTableWidget* grid, QLabel* label) const;
    // Rows 1..10 of the grid; empty when the machine has no active market.
    static std::vector<TMPI_MarketRow> MarketRows(int nrsv);

    // ---- texts
    QString cc_analiza() const;
    QString ap_analiza() const;
    QString task_analiza(bool show) const;
    static QString TaskAnalysisText(const TMesTaskRec& t);
    void taks_calc() const;
    // The pop-up of the group's production machines; the chosen slot, or -1.
    int svpoplist() const;

    // ---- performance chart
    void PerformanceChartLink(TMPI_PerfChart* chart);
    void PerformanceChart(int base, bool filter);
    QString PerformanceAtCursor(int x, int y, int window) const;

    // ---- rules the pictures follow
    // The task range without a running order: only "Brak aktywnego zlecenia" is drawn.
    bool NoTask() const;
    static TMPI_DefectBand DefectBand(float brakiP, const QString& brakiWithP);
    // An energy bar is drawn only above this many kWh.
    static constexpr float kEnergyBarMin = 0.08f;
    static int EnergyBarLength(float value, double total);
    static QString EnergyValueText(float value);
    // The text of the performance window of a model (0..4); empty for another.
    static QString PerformanceWindowText(int podstawa);
    // A chart window choice read from the settings: 0..3, anything else 0.
    static int ChartWindow(int stored) { return stored >= 0 && stored <= 3 ? stored : 0; }
    // The model record of a machine (an empty one without a model).
    static const TCFGModel& ModelOf(int nrsv);

private:
    bool Valid() const;
    int Range() const;
    const TSVCountersClass& CT() const;
    const TMesOEE& OEE() const;
    void NoTaskText(TMesCanvas& cv) const;
    // The figures of the state page: product, defects, energy, material (full-HD: also cycles
    // and net product).
    void FiguresTable(TMesCanvas& cv, int x, int y, bool hd) const;
    void ShiftColumn(TMesCanvas& cv, int x, int range, const QString& caption) const;
    void EnergyBars(TMesCanvas& cv, int x, const TSVCountersClass& c) const;
    void OeeCommon(TMesCanvas& cv, bool hd) const;
};
