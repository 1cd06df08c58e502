/*
 * Computes lighter, darker and contrasting colours, converts them to and from HTML text, and
 * paints two-colour gradients pixel by pixel. A gradient request passes through the chart or
 * window canvas overloads to the QPainter one, which has GradBMP fill a bitmap of the target's
 * size and then draws it in place. GradBMP resolves both colours, builds a TDiff for the colour
 * steps and a TRaster for the pixels, and hands them to Banded, Mirrored or Diagonal, which call
 * SetSteps before asking for a colour.
 */
#include "uHBXG.h"

#include "uHBXG_CVHelper.h"
#include "uHBXG_TEECVHelper.h"
#include "uHBXL_ui.h"

#include "platform/rounding.h"

#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

THBXGTool hbxGt;

// Rounds on magnitudes and puts the sign back last, so 5 * 50 / 100 gives (250 + 50) / 100 = 3 and
// -5 gives -3.
int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const int64_t n = int64_t(a) * int64_t(b);
    const int64_t q = std::llabs(n) + std::llabs(int64_t(c)) / 2;
    const int64_t r = q / std::llabs(int64_t(c));
    return int(((n < 0) != (c < 0)) ? -r : r);
}

namespace {

int R(TColor c) {
    return int(c & 0xFF);
}
int G(TColor c) {
    return int((c >> 8) & 0xFF);
}
int B(TColor c) {
    return int((c >> 16) & 0xFF);
}
// The masks wrap instead of clamping (256 becomes 0), so callers have to keep channels within
// 0..255.
TColor Pack(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
// QRgb keeps red in the high colour byte where TColor has it in the low one; qRgb also sets full
// alpha.
QRgb ToRgb(TColor c) {
    return qRgb(R(c), G(c), B(c));
}

// Raster primitives with the classic rules: fills exclude the right and bottom edge, lines
// exclude their end point. Everything outside the image is clipped.
class TRaster {
public:
    // Rows are written as QRgb, so the image must have a 32-bit format; GradBMP converts it
    // beforehand.
    explicit TRaster(QImage& img) : img_(img) {}

    void Fill(int x1, int y1, int x2, int y2, TColor c) {
        x1 = std::max(x1, 0);
        y1 = std::max(y1, 0);
        x2 = std::min(x2, img_.width());
        y2 = std::min(y2, img_.height());
        const QRgb v = ToRgb(c);
        for (int y = y1; y < y2; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img_.scanLine(y));
            // After clipping x2 can lie left of x1; the max turns that into an empty range instead
            // of a reversed one.
            std::fill(line + x1, line + std::max(x1, x2), v);
        }
    }
    void Pixel(int x, int y, QRgb v) {
        if (x >= 0 && y >= 0 && x < img_.width() && y < img_.height())
            reinterpret_cast<QRgb*>(img_.scanLine(y))[x] = v;
    }
    // Bresenham from (x0, y0) towards (x1, y1), the end point left out.
    void Line(int x0, int y0, int x1, int y1, TColor c) {
        const QRgb v = ToRgb(c);
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        while (x0 != x1 || y0 != y1) {
            Pixel(x0, y0, v);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

private:
    QImage& img_;
};

// Signed channel distances between two colours, scaled to a number of steps. Until SetSteps has
// run, d is zero and both colour methods return the start colour.
struct TDiff {
    int from[3];
    int diff[3];
    float d[3] = {0, 0, 0};
    int maxSteps = 1;

    TDiff(TColor a, TColor b) {
        from[0] = R(a);
        from[1] = G(a);
        from[2] = B(a);
        diff[0] = R(b) - from[0];
        diff[1] = G(b) - from[1];
        diff[2] = B(b) - from[2];
        // The largest channel distance, at most 255: more bands than this could not show more
        // distinct colours.
        maxSteps = uint8_t(std::max({std::abs(diff[0]), std::abs(diff[1]), std::abs(diff[2])}));
        if (maxSteps < 1)
            maxSteps = 1;
    }
    void SetSteps(int steps) {
        for (int k = 0; k < 3; ++k)
            d[k] = float(diff[k]) / float(steps);
    }
    // Banded styles: Trunc(i x d + from).
    TColor Band(int i) const {
        int ch[3];
        for (int k = 0; k < 3; ++k)
            ch[k] = int(std::trunc(float(i) * d[k] + float(from[k])));
        return Pack(ch[0], ch[1], ch[2]);
    }
    // Line styles: Round(f x d) + from, f being i or a half step.
    TColor Line(double f) const {
        int ch[3];
        for (int k = 0; k < 3; ++k)
            ch[k] = int(plat::Round(f * double(d[k]))) + from[k];
        return Pack(ch[0], ch[1], ch[2]);
    }
};

int AtLeast1(int v) {
    return v == 0 ? 1 : v;
}

// Takes no more bands than pixels or colour steps, then recomputes the count from the whole-pixel
// band size. With len 100 and maxSteps 30 the band is 3 and steps becomes 33.
void Banded(TRaster& ras, TDiff& df, int len, int w, int h, bool vertical) {
    int steps = df.maxSteps;
    if (len < steps)
        steps = len;
    steps = AtLeast1(steps);
    const int band = len / steps;
    if (band == 0)
        return;
    steps = AtLeast1(len / band);
    df.SetSteps(steps);
    // One band beyond steps covers the remainder of the division: in that example i = 33 starts at
    // 99 and fills the last row or column with the target colour. What passes the edge is clipped.
    for (int i = 0; i <= steps; ++i) {
        const TColor c = df.Band(i);
        if (vertical)
            ras.Fill(i * band, 0, i * band + band, h, c);
        else
            ras.Fill(0, i * band, w, i * band + band, c);
    }
}

// Paints outwards from mid, one line per colour step on either side. With oneSided, lines before
// the start are skipped while the far side runs on.
void Mirrored(TRaster& ras, TDiff& df, int steps, int mid, bool oneSided, int w, int h,
              bool vertical, TColor from) {
    df.SetSteps(steps);
    auto line = [&](int at, TColor c) {
        if (vertical)
            ras.Line(at, 0, at, h, c);
        else
            ras.Line(0, at, w, at, c);
    };
    line(mid, from);
    for (int i = 1; i <= steps; ++i) {
        const TColor c = df.Line(i);
        line(mid + i, c);
        if (!oneSided || mid - i >= 0)
            line(mid - i, c);
    }
}

// Works inwards from two opposite corners. Line a starts at the from colour and advances half a
// step each time, line b starts at the to colour and goes back as slowly, so at i = steps both
// have reached the colour of steps / 2 near the middle diagonal.
void Diagonal(TRaster& ras, TDiff& df, int w, int h, bool fromRight) {
    const int n = std::max(w, h);
    // Scaling by the longer side makes dx reach w and dy reach h in the same last step, also when
    // the image is not square.
    const float xs = float(w) / float(n), ys = float(h) / float(n);
    const int steps = AtLeast1(n);
    df.SetSteps(steps);
    for (int i = 0; i <= steps; ++i) {
        const int dx = int(plat::Round(double(float(i) * xs)));
        const int dy = int(plat::Round(double(float(i) * ys)));
        const TColor a = df.Line(i / 2.0);
        const TColor b = df.Line(steps - i / 2.0);
        if (fromRight) {
            ras.Line(w, dy, w - dx, -1, a);
            ras.Line(0, h - dy, dx, h, b);
        } else {
            // Ending at row -1 lets the line include row 0, since the end point is not drawn.
            ras.Line(0, dy, dx, -1, a);
            ras.Line(w, h - dy, w - dx, h, b);
        }
    }
}

} // namespace

THBXGTool::THBXGTool() = default;

// Zero goes to Darker with 0 percent, which changes no channel but still resolves a system colour.
TColor THBXGTool::ColorDarkLight(TColor color, int Precent) const {
    if (Precent <= 0)
        return Darker(color, uint8_t(-Precent));
    return Lighter(color, uint8_t(Precent));
}

// At 25 percent a channel of 200 loses 50 and becomes 150.
TColor THBXGTool::Darker(TColor Color, uint8_t Percent) const {
    const TColor c = ColorToRGB(Color);
    auto down = [&](int v) { return v - MulDiv(v, Percent, 100); };
    return Pack(down(R(c)), down(G(c)), down(B(c)));
}

// Moves each channel towards 255 by a share of what is left: at 25 percent 200 gains MulDiv(55,
// 25, 100) = 14 and becomes 214, while 255 stays.
TColor THBXGTool::Lighter(TColor Color, uint8_t Percent) const {
    const TColor c = ColorToRGB(Color);
    auto up = [&](int v) { return v + MulDiv(255 - v, Percent, 100); };
    return Pack(up(R(c)), up(G(c)), up(B(c)));
}

// The limit is three times 128: a grey of 128 per channel gets white text, one of 129 gets black.
TColor THBXGTool::InvertFontColor(TColor Color) const {
    return R(Color) + G(Color) + B(Color) <= 384 ? clWhite : clBlack;
}

QString THBXGTool::ColorToHtml(TColor DColor) const {
    const TColor c = ColorToRGB(DColor);
    return QStringLiteral("#%1%2%3")
        .arg(R(c), 2, 16, QChar(u'0'))
        .arg(G(c), 2, 16, QChar(u'0'))
        .arg(B(c), 2, 16, QChar(u'0'))
        .toUpper();
}

TColor THBXGTool::HtmlToColor(const QString& s, TColor aDefault) const {
    if (!s.startsWith(u'#'))
        return clNone;
    int ch[3];
    for (int k = 0; k < 3; ++k) {
        // A text that is too short yields an empty pair, which fails to parse and gives aDefault;
        // characters after the sixth digit are not looked at.
        const QString pair = s.mid(1 + 2 * k, 2);
        bool ok = false;
        ch[k] = pair.toInt(&ok, 16);
        // toInt accepts a sign, so "+F" would otherwise pass as a channel.
        if (!ok || pair.startsWith(u'-') || pair.startsWith(u'+'))
            return aDefault;
    }
    return Pack(ch[0], ch[1], ch[2]);
}

void THBXGTool::GrayScale(QImage& Bitmap) const {
    myGraph.GrayScale(Bitmap);
}

void THBXGTool::GradBMP(QImage& bmp, TColor ColFrom, TColor ColTo, TGradStyle Style) {
    if (bmp.isNull())
        return;
    if (bmp.format() != QImage::Format_RGB32 && bmp.format() != QImage::Format_ARGB32)
        bmp = bmp.convertToFormat(QImage::Format_RGB32);
    const int w = bmp.width(), h = bmp.height();
    TRaster ras(bmp);
    const TColor from = ColorToRGB(ColFrom), to = ColorToRGB(ColTo);
    // Equal colours need no steps, and this fill is also the one case in which gElliptic3 paints.
    if (from == to) {
        ras.Fill(0, 0, w, h, from);
        return;
    }
    TDiff df(from, to);
    switch (Style) {
    case gHorizontal1:
        Banded(ras, df, h, w, h, false);
        break;
    case gVertical1:
        Banded(ras, df, w, w, h, true);
        break;
    case gHorizontal2:
        // The step count equals the middle position, so the to colour lands on row 0. For a height
        // of 1 both are 1: row 1 is clipped and row 0 takes the to colour.
        Mirrored(ras, df, AtLeast1(h / 2), AtLeast1(h / 2), false, w, h, false, from);
        break;
    case gVertical2:
        Mirrored(ras, df, AtLeast1(w / 2), AtLeast1(w / 2), false, w, h, true, from);
        break;
    case gHorizontal3:
        // For a height of 30 the from colour sits on row 10 and 20 steps lead down to row 30, just
        // past the edge; upwards, row 0 is reached after 10 steps, halfway to the to colour.
        Mirrored(ras, df, AtLeast1(int(plat::Round(h * 0.67))), h / 3, true, w, h, false, from);
        break;
    case gVertical3:
        Mirrored(ras, df, AtLeast1(int(plat::Round(w * 0.67))), w / 3, true, w, h, true, from);
        break;
    case gTopLeft:
        Diagonal(ras, df, w, h, false);
        break;
    case gTopRight:
        Diagonal(ras, df, w, h, true);
        break;
    case gElliptic3:
        break;
    }
}

void THBXGTool::CVGradient(QPainter& can, const QRect& r, TColor ColFrom, TColor ColTo,
                           TGradStyle Style) const {
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // Without this return the bitmap would stay as white as it was filled below and cover the
    // canvas.
    if (Style == gElliptic3 && ColorToRGB(ColFrom) != ColorToRGB(ColTo))
        return; // nothing to paint: the canvas keeps what it shows
    QImage bmp(r.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it gets a fixed base before the gradient lines go on.
    bmp.fill(Qt::white);
    GradBMP(bmp, ColFrom, ColTo, Style);
    can.drawImage(r.topLeft(), bmp);
}

void THBXGTool::CVGradient(TPalvexCanvasH& can, const QRect& r, TColor ColFrom, TColor ColTo,
                           TGradStyle Style) const {
    CVGradient(can.Canvas(), r, ColFrom, ColTo, Style);
}

void THBXGTool::CVGradientF(TPalvexCanvasH& can, const QRect& r, TColor ColFrom, TColor ColTo,
                            TColor ColF, TGradStyle Style) const {
    CVGradient(can, r, ColFrom, ColTo, Style);
    // Drawn last because the top and left lines lie on the gradient's own first row and column.
    // The painter's pen keeps ColF afterwards.
    can.N_Frame(r.x(), r.y(), r.width(), r.height(), ColF);
}

void THBXGTool::TEGradient(THBX_TEECanvas_Helper& can, const QRect& r, TColor ColFrom, TColor ColTo,
                           TGradStyle Style) const {
    CVGradient(can.Canvas(), r, ColFrom, ColTo, Style);
}

void THBXGTool::TEGradientF(THBX_TEECanvas_Helper& can, const QRect& r, TColor ColFrom,
                            TColor ColTo, TColor ColF, TGradStyle Style) const {
    CVGradientF(can, r, ColFrom, ColTo, ColF, Style);
}

// Reset and resetAll leave these two flags alone, so this preset can be applied before or after
// them.
void THBXGTool::TeeChart_AddGDI(THBXChartLook& chart) const {
    chart.antialias = true;
    chart.textAntialias = true;
}

void THBXGTool::TeeChart_Reset(THBXChartLook& chart) const {
    chart.background = clWhite;
    chart.border = false;
    chart.bevelInner = false;
    chart.bevelOuter = false;
    chart.legend = false;
    chart.backWall = false;
    chart.axes = false;
    chart.walls = false;
    chart.title = false;
    chart.foot = false;
    chart.clipPoints = false;
    chart.view3D = false;
}

void THBXGTool::TeeChart_resetAll(THBXChartLook& ch, int awidth, int aheight) const {
    ch.view3D = false;
    TeeChart_Reset(ch);
    ch.autoRepaint = false;
    ch.width = awidth;
    ch.height = aheight;
}
