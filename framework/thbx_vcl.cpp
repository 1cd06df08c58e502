/*
 * Turns style texts and style numbers into plain colour and layout records, without touching a
 * widget. CSSSet parses a text into a TCSS, while the static functions work from their arguments
 * alone. The button and tab functions start from the record's defaults and overwrite the fields a
 * style changes, so a default edited in the header shows in the styles that leave it alone.
 */
#include "thbx_vcl.h"

#include "platform/numtext.h"

namespace {

TColor Dk(TColor c, int p) {
    return TmyGraphColors().Darker(c, p);
}
TColor Lt(TColor c, int p) {
    return TmyGraphColors().Lighter(c, p);
}
TColor Rgb(int r, int g, int b) {
    return TmyGraphColors::RGB(r, g, b);
}

// colorTo and mirror share one shade, Darker by 5, so the mirror starts in the colour the face
// gradient ends in; mirrorTo goes on to 8.
TGlowState State(TColor x) {
    const TColor to = Dk(x, 5);
    return {x, to, to, Dk(x, 8)};
}

} // namespace

// Resets c first, so a key that is missing or doesn't parse leaves the default, not the value of
// an earlier call. The text loses its spaces and is upper-cased, hence the keys and words below
// must be upper case without spaces.
void THBX_VCL::CSSSet(TCSS& c, const QString& styl) const {
    c = TCSS();
    QString s = styl.toUpper();
    s.remove(u' ');
    // Takes what stands between the first match of key and the next semicolon or the end. "size:
    // 12; bold" has become "SIZE:12;BOLD": from is 5, end is 7, out is "12". A key matches inside
    // a longer word too, so GROUND: also finds "background:".
    auto value = [&](const QString& key, QString& out) {
        const qsizetype at = s.indexOf(key);
        if (at < 0)
            return false;
        const qsizetype from = at + key.size();
        const qsizetype end = s.indexOf(u';', from);
        out = s.mid(from, end < 0 ? -1 : end - from);
        return true;
    };
    QString v;
    TColor col = 0;
    if (value(QStringLiteral("COLOR:"), v) && HBX_StringToColor(v, col))
        c.fcolor = col;
    if (value(QStringLiteral("GROUND:"), v) && HBX_StringToColor(v, col))
        c.bgcolor = col;
    if (value(QStringLiteral("SIZE:"), v)) {
        if (const std::optional<int32_t> n = plat::ReadInt32(v))
            c.fsize = *n;
    }
    if (value(QStringLiteral("BORDER:"), v)) {
        if (v == QLatin1String("NONE"))
            c.border = 1;
        else if (v == QLatin1String("DISPLAY"))
            c.border = 2;
    }
    c.bold = s.contains(QLatin1String("BOLD"));
}

// Styles 0 to 3 index the table; other numbers return valid false. Without a checked colour of its
// own a style repeats its normal state there, so the 0 in that column is never used.
TGlowStyle THBX_VCL::GButtonColors(int styl) {
    struct Row {
        TColor normal, hot, down, checked;
        bool hasChecked;
        TColor border;
        bool white;
    };
    static const Row rows[4] = {
        {Rgb(255, 221, 149), Rgb(255, 208, 111), Rgb(255, 187, 45), 0, false, Rgb(128, 128, 128),
         false},
        {Rgb(255, 0, 0), Rgb(255, 149, 149), Rgb(255, 89, 89), 0, false, Rgb(176, 0, 0), true},
        {Rgb(164, 209, 255), Rgb(128, 191, 255), Rgb(70, 163, 255), 0, false, Rgb(0, 89, 179),
         false},
        {Rgb(102, 102, 102), Rgb(126, 126, 126), Rgb(255, 255, 6), Rgb(255, 255, 6), true,
         Rgb(128, 128, 128), false},
    };
    TGlowStyle g;
    if (styl < 0 || styl > 3)
        return g;
    const Row& r = rows[styl];
    g.valid = true;
    g.normal = State(r.normal);
    g.hot = State(r.hot);
    g.down = State(r.down);
    g.hasChecked = r.hasChecked;
    g.checked = r.hasChecked ? State(r.checked) : g.normal;
    g.border = r.border;
    g.whiteFont = r.white;
    return g;
}

TTabScheme THBX_VCL::ADVTabScheme(int styl, bool small_margin, TColor bgc) {
    TTabScheme t;
    t.tabBackground = bgc;
    t.marginLeft = small_margin ? 5 : 20;
    t.marginRight = small_margin ? 10 : 25;
    const TColor hover1 = Rgb(201, 202, 162), hover2 = Rgb(180, 172, 156);
    switch (styl) {
    case 0:
        t.defaultFrom = t.defaultTo = Dk(bgc, 10);
        t.activeFrom = Lt(bgc, 50);
        t.activeTo = bgc;
        t.activeFont = 0x800000; // navy
        t.hoverFrom = hover1;
        t.hoverTo = hover2;
        break;
    case 2:
        t.defaultFrom = Rgb(51, 85, 168);
        t.defaultGradient = false;
        t.defaultText = 0xFFFFFF;
        t.activeFrom = Lt(bgc, 50);
        t.activeTo = bgc;
        t.activeFont = 0x800000;
        t.hoverFrom = t.hoverTo = Rgb(128, 154, 217);
        break;
    case 4:
        t.activeFrom = Lt(Rgb(238, 234, 232), 50);
        t.activeTo = Rgb(238, 234, 232);
        t.activeFont = Rgb(128, 0, 0);
        t.defaultFrom = Lt(0xFFFFFF, 50);
        t.defaultTo = 0xFFFFFF;
        t.hoverFrom = hover1;
        t.hoverTo = hover2;
        t.tabBackground = Rgb(240, 237, 235);
        break;
    default:
        break;
    }
    return t;
}

// Styles 3 to 5 share their colours and differ in margins (20/25, 5/10, 5/45), font size and page
// colours. colorbg matters for 3 and 4 alone, since 5 turns the page colours on anyway.
TTabScheme THBX_VCL::ADVTabOldScheme(int styl, bool colorbg) {
    TTabScheme t;
    t.marginLeft = 6;
    t.marginRight = 6;
    t.overlap = 3;
    t.activeFont = 0x800000;
    t.blackBorders = false;
    if (styl == 1) {
        t.marginLeft = 20;
        t.marginRight = 35;
    } else if (styl >= 3 && styl <= 5) {
        t.activeFrom = 0xFFFFFF;
        t.activeTo = Rgb(226, 223, 218);
        t.defaultFrom = Rgb(216, 212, 204);
        t.defaultTo = Rgb(202, 197, 185);
        t.marginLeft = styl == 3 ? 20 : 5;
        t.marginRight = styl == 3 ? 25 : styl == 4 ? 10 : 45;
        t.overlap = 0;
        t.blackBorders = true;
        t.tabBackground = Rgb(240, 237, 235);
        t.hoverFrom = Rgb(201, 202, 162);
        t.hoverTo = Rgb(180, 172, 156);
        t.activeFontSize = styl == 5 ? 10 : 9;
        t.pageColours = colorbg || styl == 5;
        t.pageFrom = Rgb(244, 242, 240);
        t.pageTo = Rgb(205, 200, 190);
    }
    return t;
}

int THBX_VCL::PageIndexFor(int n, int count, bool tabVisible) {
    return n >= 0 && count > n && tabVisible ? n : 0;
}
