/*
 * Paints two value series as line graphs into a QImage and copies that image to the widget on each
 * paint event, so a caller can get the same drawing through Render. The longer series, through
 * Points(), sets the horizontal scale of both the drawing and XToAxis, while leftMin and leftMax
 * set the vertical one. The owner fills the public fields directly; in this code only Clear() asks
 * for a repaint, so other changes need the owner's own update().
 */
#include "uMPI_PerfChart.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <algorithm>

namespace {
constexpr int kLeft = 40;
constexpr int kRight = 10;
constexpr int kTop = 8;
constexpr int kBottom = 22;
constexpr int kLabelEvery = 60; // one bottom label every four hours of samples
} // namespace

TMPI_PerfChart::TMPI_PerfChart(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    series[0].color = clGreen;
    series[1].color = 0xE8A200;
}

void TMPI_PerfChart::Clear() {
    for (TSeries& s : series)
        s.values.clear();
    update();
}

int TMPI_PerfChart::Points() const {
    return int(std::max(series[0].values.size(), series[1].values.size()));
}

float TMPI_PerfChart::SeriesMax() const {
    float m = 0;
    for (const TSeries& s : series)
        for (float v : s.values)
            m = std::max(m, v);
    return m;
}

QRect TMPI_PerfChart::PlotArea(const QSize& size) {
    return QRect(kLeft, kTop, std::max(1, size.width() - kLeft - kRight),
                 std::max(1, size.height() - kTop - kBottom));
}

double TMPI_PerfChart::XToAxis(int x) const {
    const QRect p = PlotArea(size());
    const int n = Points();
    // Fewer than two points give no distance between points to scale by, so the answer is the
    // plain pixel offset.
    if (n < 2)
        return x - p.left();
    // With a plot 101 pixels wide and 11 points, the column 50 pixels in gives 50 * 10 / 100 =
    // 5.0. Nothing is clamped: a column right of the plot gives more than n - 1.
    return double(x - p.left()) * double(n - 1) / double(p.width() - 1);
}

void TMPI_PerfChart::Render(QImage& img) const {
    QPainter painter(&img);
    TMesCanvas cv(painter);
    cv.N_Clear(clWhite);
    const QRect p = PlotArea(img.size());
    cv.N_FramePen(p.left(), p.top(), p.width() - 1, p.height() - 1, clGray, 1);
    // Equal or reversed limits would make the division in yOf meaningless, so the span falls back
    // to 1.
    const double span = leftMax > leftMin ? leftMax - leftMin : 1;
    auto yOf = [&](double v) {
        const double f = std::clamp((v - leftMin) / span, 0.0, 1.0);
        return p.bottom() - int(f * (p.height() - 1));
    };
    for (int k = 0; k <= 4; ++k) {
        const double v = leftMin + span * k / 4;
        const int y = yOf(v);
        cv.N_TextOut(2, y - 6, 7, QString::number(v, 'f', 0), clBlack);
    }
    const int n = Points();
    // Both series share this scale, so a shorter one stops before the right edge.
    auto xOf = [&](int i) { return n < 2 ? p.left() : p.left() + i * (p.width() - 1) / (n - 1); };
    for (const TSeries& s : series) {
        cv.SetPen(s.color, 1);
        for (size_t i = 1; i < s.values.size(); ++i)
            cv.N_Line(xOf(int(i - 1)), yOf(s.values[i - 1]), xOf(int(i)), yOf(s.values[i]));
    }
    // A label starts at its point; one that would run over the right edge (the window's last
    // point) ends at the edge instead.
    if (bottomLabel)
        for (int i = 0; i < n; i += kLabelEvery) {
            const QString label = bottomLabel(i);
            const int x = std::min(xOf(i), img.width() - 1 - cv.TextWidth(7, label));
            cv.N_TextOut(std::max(0, x), p.bottom() + 4, 7, label, clBlack);
        }
}

void TMPI_PerfChart::paintEvent(QPaintEvent*) {
    QImage img = TMesCanvas::NewImage(width(), height());
    Render(img);
    QPainter(this).drawImage(0, 0, img);
}

void TMPI_PerfChart::mouseMoveEvent(QMouseEvent* e) {
    if (onMouseMove)
        onMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
}
