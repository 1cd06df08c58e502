#pragma once
// One-line drawing operations on a window canvas (a QPainter). Each operation changes only the
// painter's pen, brush or font, or draws with them; the helper itself remembers only the font
// colour, for which a painter has no place.
// Drawing is aliased with pen width 1 unless N_Styl asks for more, so results are pixel-exact.
// Client drawing code adds its own operations to this class.

#include "uHBXL.h"

#include <QtCore/QRect>

class QPainter;

class TPalvexCanvasH {
public:
    // The painter must outlive the helper. Antialiasing is switched off on it.
    explicit TPalvexCanvasH(QPainter& painter);

    QPainter& Canvas() const { return p_; }

    // Outline with the current pen: (x, y) to (x + width, y) to (x + width, y + height) to
    // (x, y + height) and back, so it covers columns x..x+width and rows y..y+height.
    void N_Frame(int x, int y, int width, int height) const;
    // Pen colour framecolor, then the outline above.
    void N_Frame(int x, int y, int width, int height, TColor framecolor) const;
    // Font "Arial" (drawn in the face standing for it, HBX_Font) of asize points in aColor; bold
    // on or off, other style flags kept.
    void N_Font(int asize, TColor aColor, bool aBold) const;
    // Rectangle from (x, y) to (x + width, y + height), end points excluded: the outline in the
    // current pen on columns x..x+width-1 and rows y..y+height-1, the inside in the brush.
    void N_rectangle(int x, int y, int width, int height) const;
    // Brush bgcolor; pen black when frame, else white; the whole clip rectangle (or the
    // device) drawn as one rectangle; then the pen back to black, width 1.
    void N_reset(bool frame, TColor bgcolor) const;
    // Brush colour, pen colour and pen width.
    void N_Styl(TColor bgColor, TColor pColor, int pensize) const;

    // Text with its top-left corner at (x, y) in the font and font colour of the last N_Font
    // (black before any); the pen is left as it was.
    void N_TextOut(int x, int y, const QString& text) const;
    TColor FontColor() const { return fontColor_; }

private:
    QPainter& p_;
    mutable TColor fontColor_ = 0;
};
