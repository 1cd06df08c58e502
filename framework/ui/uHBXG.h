#pragma once
// Colour arithmetic and gradient fills shared by every program's drawing code.
//
// Colours are TColor values (00BBGGRR, red in the low byte; 0xFF in the top byte marks a system
// colour, resolved to its current red-green-blue value by ColorToRGB before any arithmetic).
// Everything here is pixel-exact and deterministic, so drawing code built on it can be tested
// against fixed pixel values:
//   - channel arithmetic uses MulDiv (multiply, then divide rounding halves away from zero);
//   - gradients are painted pixel by pixel into a QImage (no antialiasing, no smoothing);
//     lines follow the classic raster rule: the end point of a line is not drawn, a filled
//     rectangle (x1, y1)-(x2, y2) covers columns x1..x2-1 and rows y1..y2-1.
//
// Typical use from a paint routine:
//     TPalvexCanvasH cv(painter);                       // uHBXG_CVHelper.h
//     hbxGt.CVGradientF(cv, QRect(0, 0, 120, 30), from, to, frame, gVertical2);
//     cv.N_Font(9, hbxGt.InvertFontColor(from), true);

#include "uHBXL.h"

#include <QtCore/QRect>
#include <QtGui/QImage>
#include <array>
#include <cstdint>

class QPainter;
class TPalvexCanvasH;
class THBX_TEECanvas_Helper;

// The platform's "no colour" value.
inline constexpr TColor clNone = 0x1FFFFFFFu;
inline constexpr TColor clBlack = 0x000000u;
inline constexpr TColor clWhite = 0xFFFFFFu;

// Gradient styles. The numbers are stored in settings and must not change.
enum TGradStyle : uint8_t {
    gHorizontal1 = 0, // bands from top (from colour) to bottom (to colour)
    gHorizontal2 = 1, // from colour on the middle row, to colour at the top and bottom
    gHorizontal3 = 2, // from colour at one third of the height
    gVertical1 = 3,   // bands from left to right
    gVertical2 = 4,   // from colour on the middle column
    gVertical3 = 5,   // from colour at one third of the width
    gElliptic3 = 6,   // declared only: paints nothing unless both colours are equal
    gTopLeft = 7,     // diagonal: from colour in the top-left corner
    gTopRight = 8,    // diagonal: from colour in the top-right corner
};

// Look of an off-screen chart drawn by our own chart code: what the chart presets switch off.
struct THBXChartLook {
    TColor background = clWhite;
    bool border = true;
    bool bevelInner = true;
    bool bevelOuter = true;
    bool legend = true;
    bool backWall = true;
    bool axes = true;
    bool walls = true;
    bool title = true;
    bool foot = true;
    bool clipPoints = true;
    bool view3D = true;
    bool autoRepaint = true;
    bool antialias = false;     // TeeChart_AddGDI
    bool textAntialias = false; // TeeChart_AddGDI: best-quality text
    int width = 0;
    int height = 0;
};

// Round(a * b / c) with halves away from zero; 64-bit intermediate. c == 0 gives -1.
int MulDiv(int a, int b, int c);

// The colour and gradient tool. One global instance, hbxGt, lives for the whole program.
class THBXGTool {
public:
    THBXGTool();

    // Positive Precent: Lighter by Precent; 0 or below: Darker by -Precent.
    TColor ColorDarkLight(TColor color, int Precent) const;
    // Each channel c becomes c - MulDiv(c, Percent, 100). Percent is meant to be 0..100.
    TColor Darker(TColor Color, uint8_t Percent) const;
    // Each channel c becomes c + MulDiv(255 - c, Percent, 100).
    TColor Lighter(TColor Color, uint8_t Percent) const;
    // A readable font colour on Color: white when the sum of its three low bytes (system
    // colours are not resolved) is 384 or less, else black.
    TColor InvertFontColor(TColor Color) const;
    // "#RRGGBB" in upper-case hex.
    QString ColorToHtml(TColor DColor) const;
    // "#RRGGBB" to a colour; aDefault when the hex cannot be read; clNone for a text without
    // a leading "#". Never throws.
    TColor HtmlToColor(const QString& s, TColor aDefault) const;
    static TColor iff(bool state, TColor falseC, TColor trueC) { return state ? trueC : falseC; }
    // 24 bits per pixel, every channel (77 red + 150 green + 29 blue) / 256 rounded down.
    void GrayScale(QImage& Bitmap) const;

    // Paints the gradient into the whole of bmp (its width and height; rTop..rBottom and
    // rLeft..rRight of the target rectangle equal them). A null image is left alone.
    static void GradBMP(QImage& bmp, TColor ColFrom, TColor ColTo, TGradStyle Style);
    // The gradient of r's size drawn at r on the canvas. An empty r paints nothing.
    void CVGradient(TPalvexCanvasH& can, const QRect& r, TColor ColFrom, TColor ColTo,
                    TGradStyle Style) const;
    void CVGradient(QPainter& can, const QRect& r, TColor ColFrom, TColor ColTo,
                    TGradStyle Style) const;
    // CVGradient, then the outline of r in ColF (N_Frame: the right and bottom lines lie on
    // r.x() + r.width() and r.y() + r.height()).
    void CVGradientF(TPalvexCanvasH& can, const QRect& r, TColor ColFrom, TColor ColTo, TColor ColF,
                     TGradStyle Style) const;
    // The same on a chart canvas.
    void TEGradient(THBX_TEECanvas_Helper& can, const QRect& r, TColor ColFrom, TColor ColTo,
                    TGradStyle Style) const;
    void TEGradientF(THBX_TEECanvas_Helper& can, const QRect& r, TColor ColFrom, TColor ColTo,
                     TColor ColF, TGradStyle Style) const;

    // Chart presets.
    void TeeChart_AddGDI(THBXChartLook& chart) const;
    void TeeChart_Reset(THBXChartLook& chart) const;
    void TeeChart_resetAll(THBXChartLook& ch, int awidth, int aheight) const;

    // Cache bitmaps for drawing code that wants to keep pictures between paints.
    std::array<QImage, 33> GArray;
};

extern THBXGTool hbxGt;
