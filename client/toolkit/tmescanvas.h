#pragma once
// The one drawing layer of the client programs. Every picture of a machine, bar, gauge, panel
// or report view is drawn through these operations, never through QPainter directly, so that
// every program draws to the same pixel:
//   - a rectangle (x, y, width, height) covers columns x..x+width-1 and rows y..y+height-1,
//     its edge in the current pen (one pixel wide for pen width 1) on its outer pixels and its
//     inside in the current brush;
//   - a line leaves out its end point;
//   - text is placed by its top-left corner; while the background is opaque a text first fills
//     its cell (advance width x line height) with the brush colour;
//   - pen, brush, font and font colour persist between calls on one canvas object;
//   - shapes are never antialiased (every shape is a set of whole pixels).
// Fonts are given in points and drawn at 96 dpi whatever the device says, in the face that
// stands in for "Arial" (THBX_Face::Sans: Liberation Sans, metric-compatible), so text widths
// are the same on every machine.
//
// Typical use:
//     QImage img = TMesCanvas::NewImage(200, 60);
//     QPainter p(&img);
//     TMesCanvas cv(p);
//     cv.N_FillRect(0, 0, 200, 60, clWhite, clBlack, 1);
//     cv.N_TextOut(4, 4, 10, "Praca", clBlack);

#include "uHBXG.h"
#include "uHBXG_TEECVHelper.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <vector>

class QPainter;

// A colour from red, green and blue, as the layouts write them.
constexpr TColor MesRGB(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}

// The named colours the layouts use.
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clGray = MesRGB(128, 128, 128);
inline constexpr TColor clRed = MesRGB(255, 0, 0);
inline constexpr TColor clGreen = MesRGB(0, 128, 0);
inline constexpr TColor clLime = MesRGB(0, 255, 0);
inline constexpr TColor clBlue = MesRGB(0, 0, 255);
inline constexpr TColor clYellow = MesRGB(255, 255, 0);
inline constexpr TColor clMaroon = MesRGB(128, 0, 0);

// Text alignment of N_TextAlign and N_TextRect.
enum TMesTextAlign : int { taLeft = 0, taRight = 1, taCenter = 2 };

class TMesCanvas : public THBX_TEECanvas_Helper {
public:
    // The painter must outlive the canvas. Antialiasing of shapes is switched off on it.
    explicit TMesCanvas(QPainter& painter);

    // An RGB32 picture at 96 dpi filled white: what every off-screen drawing starts from.
    static QImage NewImage(int width, int height, TColor fill = clWhite);

    // ---- state
    void SetPen(TColor color, int width = 1);
    void SetPenColor(TColor color);
    void SetPenWidth(int width);
    void SetNoPen();
    void SetBrush(TColor color);
    void SetNoBrush();
    TColor PenColor() const;
    int PenWidth() const;
    TColor BrushColor() const;
    // Font of asize points in aColor, bold on or off (other style flags kept).
    void N_Font(int asize, TColor aColor, bool aBold);
    void SetFontSize(int asize);
    void SetFontColor(TColor aColor);
    void SetFontBold(bool aBold);
    int FontSize() const { return fontSize_; }
    // Background of texts: transparent when set, else opaque (filled with the brush colour).
    void N_Transparent(bool flag);
    bool Transparent() const;

    // ---- shapes
    // Rectangle with corners (l, t) and (r, b), right and bottom exclusive.
    void N_Rect(int l, int t, int r, int b);
    void N_rectangle(int x, int y, int width, int height);
    // Outline through (x, y), (x + width, y), (x + width, y + height), (x, y + height): covers
    // columns x..x+width and rows y..y+height in the current pen.
    void N_Frame(int x, int y, int width, int height);
    void N_Frame(int x, int y, int width, int height, TColor framecolor);
    void N_FramePen(int x, int y, int width, int height, TColor pencolor, int penwidth);
    // Line from (x1, y1) towards (x2, y2) in the current pen, the end point left out.
    void N_Line(int x1, int y1, int x2, int y2);
    void N_HLine(int x1, int x2, int y, TColor pencolor, int penwidth);
    void N_VLine(int x, int y1, int y2, TColor pencolor, int penwidth);
    void N_ColorRect(int x, int y, int width, int height, TColor brush, TColor pen);
    void N_FillRect(int x, int y, int width, int height, TColor brush, TColor pen, int penwidth);
    // Brush bgcolor; pen black when frame, else white; one rectangle over the whole clip
    // rectangle (or device); then pen black, width 1.
    void N_reset(bool frame, TColor bgcolor);
    // The chart canvas's form: always white.
    void N_reset(bool frame) { N_reset(frame, clWhite); }
    void N_Styl(TColor bgColor, TColor pColor, int pensize);
    // Brush and pen in color, one rectangle over the whole clip rectangle (or device).
    void N_Clear(TColor color);
    // Ellipse inscribed in (l, t)-(r, b), right and bottom exclusive, in pen and brush.
    void N_Ellipse(int l, int t, int r, int b);
    // One pixel in color.
    void N_Pixel(int x, int y, TColor color);
    // A picture with its top-left corner at (x, y); a null picture draws nothing.
    void N_Draw(int x, int y, const QImage& picture);

    // Round(length x p / 100), p = Round(percent) lowered to 100 (no lower bound).
    static int N_Percent(int length, float percent);
    // Returns x + filled width.
    int N_PercentBarH(int x, int y, int width, int height, float percent, TColor back,
                      TColor front);
    // Returns the top of the filled part.
    int N_PercentBarV(int x, int y, int width, int height, float percent, TColor back,
                      TColor front);
    static QRect N_MakeRect(QRect& out, int left, int top, int width, int height);

    // ---- text
    int TextWidth(const QString& text) const;
    // The text as it fits width pixels in fontsize: whole, else cut with an ellipsis; empty
    // where not even a letter and the ellipsis fit.
    QString N_Fitted(const QString& text, int fontsize, int width) const;
    // The width of text drawn in fontsize (the current boldness).
    int TextWidth(int fontsize, const QString& text) const;
    // Text in color at (x, y) within width pixels: in fontsize when it fits, else in the
    // largest size down to minsize that fits, else in minsize cut with an ellipsis; its width.
    int N_TextOutFit(int x, int y, int fontsize, int minsize, int width, const QString& text,
                     TColor color);
    int TextHeight(const QString& text) const;
    // Text in the current font and font colour, top-left at (x, y).
    void N_TextOut(int x, int y, const QString& text);
    // Text of fontsize in color, transparent; font colour and size restored; its width.
    int N_TextOut(int x, int y, int fontsize, const QString& text, TColor color);
    void N_TextLabelValue(int x, int y, int offset, const QString& label, const QString& value,
                          TColor valuecolor);
    void N_TextRect(const QRect& r, const QString& text, int align, int margin);
    void N_TextAlign(const QRect& r, const QString& text, int align, int margin);
    void N_TextOutRight(int x, int y, const QString& text);

    // ---- text log: every text drawn while a log is set is appended to it with its top-left
    // corner, so that a test can read a picture's texts back.
    struct TTextLogEntry {
        int x = 0;
        int y = 0;
        int size = 0;
        TColor color = 0;
        QString text;
    };
    void SetTextLog(std::vector<TTextLogEntry>* log) { textLog_ = log; }

private:
    QFont FontOfSize(int fontsize) const;
    void FillBox(int l, int t, int r, int b, TColor color);
    // The band of pixels a pen of width w covers around the pixel line c.
    static int BandStart(int c, int w) { return c - w / 2; }

    int fontSize_ = 10;
    std::vector<TTextLogEntry>* textLog_ = nullptr;
};
