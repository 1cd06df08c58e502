#pragma once
// The parts of the utility module that need a screen: pictures and thumbnails, monitors, the
// task bar, the cursor and pop-up menus. Colours are TColor (00BBGGRR) everywhere else and
// become QColor only here.

#include "uHBXL.h"

#include <QtCore/QRect>

class QColor;
class QImage;
class QLabel;
class QMenu;
class QWidget;

QColor TColorToQColor(TColor c);
TColor QColorToTColor(const QColor& c);
// A system colour (0xFF in the top byte, the low byte its number) from the current palette.
TColor ResolveSystemColor(TColor c);
// Installs the palette-based system colours and the desktop shell (open with the desktop's
// handler, hourglass cursor) for the core utilities. Safe to call more than once.
void InstallGuiUtilities();

// Colours, grey scale and thumbnails.
class TmyGraph : public TmyGraphColors {
public:
    // 24-bit pixels, each channel (77 red + 150 green + 29 blue) / 256.
    void GrayScale(QImage& Bitmap) const;
    // Where a picture of w x h is drawn in a control of cw x ch: shrunk to fit keeping its
    // aspect, never enlarged, centred. Empty for an empty picture.
    static QRect ThumbnailRect(int w, int h, int cw, int ch);
    // Draws the picture as a thumbnail on the control's canvas (DoImage, of the control's
    // size), filled first with bg.
    void miniaturka(const QImage& Zjpg, QImage& DoImage, TColor bg) const;
    void miniaturkaBmp(const QImage& Zbmp, QImage& DoImage, TColor bg) const;
    // The same into a label, whose size is the control's.
    void miniaturka(const QImage& Zjpg, QLabel* DoImage, TColor bg) const;
    void miniaturkaBmp(const QImage& Zbmp, QLabel* DoImage, TColor bg) const;
};

// Shell, windows and waiting with the screen at hand.
class TmySystemUI : public TmySystem {
public:
    void FormCenter(QWidget* f, int nrMonitor) const;
    void FormMaxi(QWidget* f, int nrMonitor) const;
    void PanelCenterForm(QWidget* f, QWidget* p) const;
    int GetTaskBarHeight() const;
    static int TaskBarHeightOf(const QRect& desktop, const QRect& workArea);
    void GoPopup(QMenu* pp) const;
    void WaitWithProcess(int dsec, bool cur) const;
};

extern TmyGraph myGraph;
extern TmySystemUI mySystemUI;
