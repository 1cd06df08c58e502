#pragma once
// The information panel's performance chart: two series over the same points (series 0 the
// base performance, series 1 the performance), a left axis from a minimum to a maximum, a
// bottom axis whose labels an owner's callback gives, and the conversion of a pixel column to
// a bottom-axis value for the cursor readout. Drawn through the canvas layer.

#include "tmescanvas.h"

#include <QtWidgets/QWidget>
#include <array>
#include <functional>
#include <vector>

class TMPI_PerfChart : public QWidget {
public:
    explicit TMPI_PerfChart(QWidget* parent = nullptr);

    struct TSeries {
        TColor color = clGreen;
        std::vector<float> values;
    };
    std::array<TSeries, 2> series;
    double leftMin = 0;
    double leftMax = 10;
    // Label of point i of the bottom axis; none without a handler.
    std::function<QString(int point)> bottomLabel;
    // Called on every mouse move over the chart with the pixel position.
    std::function<void(int x, int y)> onMouseMove;

    void Clear();
    int Points() const;
    // The largest value of both series (0 when empty).
    float SeriesMax() const;

    // The plot area inside the widget's rectangle of the given size.
    static QRect PlotArea(const QSize& size);
    // The bottom-axis value at pixel column x (linear over the plot area; negative left of it).
    double XToAxis(int x) const;

    // Draws the chart into a picture of the widget's size (also what the widget shows).
    void Render(QImage& img) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
};
