#pragma once
// The picture of one machine in three forms: a tile of four sizes (the tiles tab), a micro
// tile of six sizes (floor plans) and the seven drawn cells of the machine list. Stateless:
// every call reads the machine's model (SVA, SVData, the configuration) and paints through
// the drawing library. One global instance, MesVPanels; main thread only.

#include "tmescanvas.h"
#include "uMES_Class_Tools.h"

#include <QtCore/QRect>
#include <QtGui/QImage>

class TMesVPanels {
public:
    // Range index of the machine's counters for a range button: 0 and 3 the current order
    // while one runs, else the current shift; 1, 2, 4, 5, 6 month, shift and the three previous
    // shifts; anything else the month.
    static int _nrc_menu_convert(int n, int m);
    // Whether the view filter (phrase list 7) hides the machine.
    static bool HiddenByView(int m, int mode);
    // The machine shows grey: no data yet, or the link polls another machine alone.
    static bool GreyedOut(int m);

    void DrawPanel(TMesCanvas& cv, const QRect& rect, int focus, const TBlinkFlag& blink,
                   int m) const;
    void DrawPanelBmp(QImage& bmp, int m, const TBlinkFlag& blink) const;
    void DrawMicroPanel(QImage& bmp, int m, const TBlinkFlag& blink, int size) const;
    void DrawListSEGMENT(TMesCanvas& cv, const QRect& rect, int highlight, const TBlinkFlag& blink,
                         int m, int segment) const;

private:
    void DrawHeader(TMesCanvas& cv, int width, int m, int size, int height) const;
    void DrawBreakBox(TMesCanvas& cv, int m, const TBlinkFlag& blink, int y, int x) const;
    void GrayWhenNoData(QImage& bmp, int m) const;
    static QImage NewBitmap(const QRect& rect, int d);
    void StatusBox(TMesCanvas& cv, int x, int y, int w, int h, int m, bool front, bool black) const;
    void CycleBox(TMesCanvas& cv, int m, int x, int y) const;
    void OrderGrid(TMesCanvas& cv, int m, const TBlinkFlag& blink, int x, int y, int w,
                   int h) const;
    void Kind0(TMesCanvas& cv, int w, int h, int m, const TBlinkFlag& blink) const;
    void Kind1(TMesCanvas& cv, int w, int h, int m, const TBlinkFlag& blink) const;
    void Segment1(TMesCanvas& cv, int w, int h, int highlight, const TBlinkFlag& blink,
                  int m) const;
    static void Highlight(TMesCanvas& cv, const TBlinkFlag& blink, int x, int y, int w, int h);
};

extern TMesVPanels MesVPanels;
