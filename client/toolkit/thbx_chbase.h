#pragma once
// An invisible chart of a given size in which report pictures are drawn off screen: a bare
// two-dimensional chart look (our own chart drawing, antialiased) and a hook that draws the
// picture after the chart drew itself. Draw gives the picture as pixels, Record as a vector
// picture (what a report scales into its picture object).

#include "uHBXG.h"

#include <QtGui/QImage>
#include <QtGui/QPicture>
#include <functional>
#include <memory>

class QPainter;

// The chart: its look, and the painter of the drawing in progress (null outside Draw).
struct THBX_OffChart {
    THBXChartLook look;
    QPainter* canvas = nullptr;
    int Width() const { return look.width; }
    int Height() const { return look.height; }
};

// The anti-aliased drawing of the chart pack: on and active for the off-screen charts.
struct THBX_ChartGDI {
    bool antialias = true;
    bool active = true;
};

class THBX_CHBase {
public:
    THBX_CHBase(int awidth, int aheight);
    ~THBX_CHBase();
    THBX_CHBase(const THBX_CHBase&) = delete;
    THBX_CHBase& operator=(const THBX_CHBase&) = delete;

    std::unique_ptr<THBX_OffChart> Chart;
    std::unique_ptr<THBX_ChartGDI> TeeGDIPlus;
    std::function<void(THBX_OffChart& chart)> pAfterDraw;

    // Draws the chart (background and frame of its look), then the after-draw hook.
    QImage Draw();
    // The same drawing recorded into a picture whose bounds are the chart's size.
    QPicture Record();

private:
    void Paint(QPainter& p, int w, int h);
};
