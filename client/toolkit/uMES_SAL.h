#pragma once
// The drawing of one machine's state: signal tower, hourly production bars, small OEE
// cascades, status-time bars, performance gauge, time since the status change, system icon
// row, OEE number, cycle texts, production-order charts, alarm icons, and the five large
// panels composed from them. Stateless: every routine reads the machine's model (SVA, SVData,
// SVDataCrr, the configuration) and draws at once on the canvas at the position given. One
// global instance, MesSAL. Main thread only; the hourly bars copy the trend under its guard.

#include "tmescanvas.h"
#include "uMES_Class_Tools.h"

#include <array>
#include <cstdint>
#include <span>

class TSVCountersClass;

// Percentage per status class 0..12.
using Tstatus_pr_array = std::array<int32_t, 13>;

class TMES_SAL {
public:
    void DrawLamp(TMesCanvas& cv, int nrsv, int x, int y, int size, const TBlinkFlag& fblink) const;
    // One hourly column of the 24-hour bars: the hour, its shift (1..3), its marks (4 scrap,
    // 8 an order change, 16 an operator change, 32 an andon call), the percentages of the hour
    // in effective work, failures and unplanned stops, planned stops and changeovers, and its
    // machine cycles (0: none shown).
    struct TBarHour {
        int h = 0;
        int z = 0;
        int bits = 0;
        int pecp = 0;
        int pstrat = 0;
        int ppp = 0;
        int psetup = 0;
        int count = 0;
    };
    // The columns from (x, y), 46 px apart, each 36 x 100 above its hour box, its cycles above
    // it; column i's marks at x + 46 i + iconShift.
    static void DrawHours(TMesCanvas& cv, std::span<const TBarHour> bars, int x, int y,
                          int iconShift);
    int DrawMulti24barMini(TMesCanvas& cv, int nrsv, int x, int y, int style) const;
    int DrawMulti24bar(TMesCanvas& cv, int nrsv, int x, int y, int mode, int size) const;
    // From GrupaBar24, which the group dashboard fills first.
    int DrawMulti24barGroup(TMesCanvas& cv, int x, int y, int mode, int size) const;
    void DrawMiniOEE(TMesCanvas& cv, int nrsv, int nr, int x, int y, int size, bool blink) const;
    void DrawMiniOEE_V(TMesCanvas& cv, int x, int y, int size, float d, float w, float j) const;
    void DrawMiniOEE_V2(TMesCanvas& cv, int x, int y, int size, float co, float d, float w,
                        float j) const;
    void DrawMiniStatusAll(TMesCanvas& cv, int nrsv, int nr, int x, int y, int size) const;
    void DrawMiniStatusFromArray(TMesCanvas& cv, int x, int y, int size,
                                 const Tstatus_pr_array& sta) const;
    void DrawMiniStatusFromST(TMesCanvas& cv, int x, int y, int size, TSVCountersClass& ST) const;
    void DrawPerformanceGauge(TMesCanvas& cv, int nrsv, int x, int y, int mode) const;
    // fblink null: no blinking frame.
    void DrawStateTimeChange(TMesCanvas& cv, int nrsv, int x, int y, int mode,
                             const TBlinkFlag* fblink) const;
    void DrawSystemIcoBar(TMesCanvas& cv, int x, int y, int nrsv, const TBlinkFlag& fblink,
                          bool no_frame) const;
    void DrawOEEValue(TMesCanvas& cv, int nrsv, int nr, int x, int y, int style) const;
    void DrawOEEValue_V(TMesCanvas& cv, int x, int y, int style, float value) const;
    void DrawOldCycleTime(TMesCanvas& cv, int nrsv, int x, int y, int styl) const;
    void DrawBeginWorkTime(TMesCanvas& cv, int nrsv, int x, int y, int styl) const;
    void DrawCycleTime(TMesCanvas& cv, int nrsv, int x, int y, int styl) const;
    void DrawPerformance(TMesCanvas& cv, int nrsv, int x, int y, int styl) const;
    void DrawT1Indicator(TMesCanvas& cv, int nrsv, int x, int y, int w, int h, int mode) const;
    void DrawTaskChartBig(TMesCanvas& cv, int nrsv, int x, int y, int mode,
                          const TBlinkFlag& fblink) const;
    void DrawTaskChartMicro(TMesCanvas& cv, int nrsv, int x, int y, int mode,
                            const TBlinkFlag& fblink, bool tgb, bool pp) const;
    void DrawTaskChartMini(TMesCanvas& cv, int nrsv, int x, int y, int mode,
                           const TBlinkFlag& fblink) const;
    void DrawTaskProgress(TMesCanvas& cv, int nrsv, int x, int y, int mode) const;
    bool DrawAndonIco(TMesCanvas& cv, int nrsv, int x, int y, int size,
                      const TBlinkFlag& fblink) const;
    bool DrawNoPowerIco(TMesCanvas& cv, int nrsv, int x, int y, int size, const TBlinkFlag& fblink,
                        bool no_blink) const;
    bool DrawMarketIco(TMesCanvas& cv, int nrsv, int x, int y, int size,
                       const TBlinkFlag& fblink) const;
    void DrawCrrStatusIcon(TMesCanvas& cv, int nrsv, int x, int y, int size) const;
    void MarketPanel(TMesCanvas& cv, int nrsv, int x, int y, int size, bool blink) const;

    // The large panels.
    void BigChartPanel(TMesCanvas& cv, int nrsv, int x, int y, int nrct, bool blink) const;
    void BigImagePanel(TMesCanvas& cv, int nrsv, int x, int y, const TBlinkFlag& blink,
                       bool sysico) const;
    void BigWorkerPanel(TMesCanvas& cv, int nrsv, int x, int y, const TBlinkFlag& blink) const;
    void BigStatusPanel(TMesCanvas& cv, int nrsv, int x, int y, int mode, const TBlinkFlag& blink,
                        bool no_andon) const;
    void BigAndonPanel(TMesCanvas& cv, int nrsv, int x, int y, const TBlinkFlag& blink) const;

    // Which tower segments are lit for the machine in this blink phase.
    struct TLampState {
        bool red = false;
        bool yellow = false;
        bool green = false;
    };
    static TLampState LampState(int nrsv, const TBlinkFlag& fblink);
    // Seconds since the machine's last status change.
    static int64_t SecondsSinceStatusChange(int nrsv);
    // The hour label of a bar: "h-(h+1)", 23 followed by 0.
    static QString HourLabel(int h);
    // The lamp explanation of the status panel (empty without a status).
    static QString LampExplanation(int nrsv);
};

extern TMES_SAL MesSAL;
