#pragma once
// Window styling: the panel style text, the glow-button colour styles and the page-control
// schemes as data. The UI library applies them to widgets (thbx_vcl_ui.h); the rules that
// decide the colours live here, so they are the same in every program.

#include "thbx_colortext.h"
#include "uHBXL.h"

#include <QtCore/QString>

// A panel's style from its CSS-like text.
struct TCSS {
    TColor bgcolor = 0xFF00000F; // button face
    TColor colorStart = 0x1FFFFFFF;
    TColor colorStop = 0x1FFFFFFF;
    TColor fcolor = 0;
    int32_t fsize = 0;
    bool pbackground = false;
    bool bold = false;
    uint8_t border = 0; // 0 unchanged, 1 none, 2 lowered
};

// Colours of one glow-button state: the face gradient and its mirror.
struct TGlowState {
    TColor color = 0, colorTo = 0, mirror = 0, mirrorTo = 0;
};

// A glow-button style; valid false: the button keeps its own colours.
struct TGlowStyle {
    bool valid = false;
    TGlowState normal, hot, down, checked;
    bool hasChecked = false;
    TColor border = 0;
    bool whiteFont = false;
};

// A page-control scheme (colours of tabs, margins, fonts).
struct TTabScheme {
    TColor tabBackground = 0;
    TColor defaultFrom = 0, defaultTo = 0;
    bool defaultGradient = true;
    TColor defaultText = 0;
    TColor activeFrom = 0, activeTo = 0;
    TColor activeFont = 0xFF0000; // blue
    int activeFontSize = 9;
    TColor hoverFrom = 0, hoverTo = 0;
    int tabHeight = 20;
    int marginLeft = 20, marginRight = 25;
    int overlap = 0;
    bool blackBorders = true;
    TColor pageFrom = 0, pageTo = 0;
    bool pageColours = false;
};

class THBX_VCL {
public:
    THBX_VCL() = default;
    virtual ~THBX_VCL() = default;

    // "color: clRed; ground: $00FFFF; size: 12; bold; border: none".
    void CSSSet(TCSS& c, const QString& styl) const;
    static TGlowStyle GButtonColors(int styl);
    // bgc: the control's own background colour.
    static TTabScheme ADVTabScheme(int styl, bool small_margin, TColor bgc);
    static TTabScheme ADVTabOldScheme(int styl, bool colorbg);
    // The page ADVPageControlIndex activates: n when there are more than n pages and its tab
    // is visible, else 0.
    static int PageIndexFor(int n, int count, bool tabVisible);
};
