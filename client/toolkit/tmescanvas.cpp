/*
 * Draws lines, boxes, ellipses, percent bars and text on a QPainter in whole pixels, so that
 * shapes have no blended edges. The painter itself holds pen, brush, font and background mode;
 * fontSize_ keeps the font's size in points beside it, which is why font changes go through
 * N_Font. Shapes end up in FillBox, and text in the three-argument N_TextOut. Many of the calls
 * set the pen or brush and leave it so for whatever is drawn next.
 */
#include "tmescanvas.h"

#include "hbx_program_face.h"
#include "platform/rounding.h"
#include "uHBXL_ui.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPaintDevice>
#include <QtGui/QPainter>

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kDotsPerMeter96 = 3780; // 96 dpi
} // namespace

TMesCanvas::TMesCanvas(QPainter& painter) : THBX_TEECanvas_Helper(painter) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QFont f = painter.font();
    // Only a font set in pixels reports a pixel size; 16 pixels become 12 points. Otherwise
    // fontSize_ keeps its initial value.
    if (f.pixelSize() > 0)
        fontSize_ = MulDiv(f.pixelSize(), 72, 96);
    N_Font(fontSize_, FontColor(), f.bold());
}

QImage TMesCanvas::NewImage(int width, int height, TColor fill) {
    // At least 1 x 1, since an empty size would give a null image that can't be painted on.
    QImage img(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    img.setDotsPerMeterX(kDotsPerMeter96);
    img.setDotsPerMeterY(kDotsPerMeter96);
    img.fill(TColorToQColor(fill));
    return img;
}

// ---- state

void TMesCanvas::SetPen(TColor color, int width) {
    // A new QPen is solid, so SetPenColor and SetPenWidth, which end here, also turn the pen back
    // on after SetNoPen.
    QPen pen(TColorToQColor(color));
    pen.setWidth(std::max(width, 1));
    Canvas().setPen(pen);
}

void TMesCanvas::SetPenColor(TColor color) {
    SetPen(color, PenWidth());
}

void TMesCanvas::SetPenWidth(int width) {
    SetPen(PenColor(), width);
}

void TMesCanvas::SetNoPen() {
    // Qt makes this a black pen of width 1, so the former colour and width are lost.
    Canvas().setPen(Qt::NoPen);
}

void TMesCanvas::SetBrush(TColor color) {
    Canvas().setBrush(TColorToQColor(color));
}

void TMesCanvas::SetNoBrush() {
    Canvas().setBrush(Qt::NoBrush);
}

TColor TMesCanvas::PenColor() const {
    return QColorToTColor(Canvas().pen().color());
}

int TMesCanvas::PenWidth() const {
    return std::max(Canvas().pen().width(), 1);
}

TColor TMesCanvas::BrushColor() const {
    return QColorToTColor(Canvas().brush().color());
}

void TMesCanvas::N_Font(int asize, TColor aColor, bool aBold) {
    // The base goes first because FontOfSize starts from the painter's font and replaces only
    // face, size and hinting.
    THBX_TEECanvas_Helper::N_Font(asize, aColor, aBold);
    fontSize_ = asize > 0 ? asize : 1;
    Canvas().setFont(FontOfSize(fontSize_));
}

void TMesCanvas::SetFontSize(int asize) {
    N_Font(asize, FontColor(), Canvas().font().bold());
}

void TMesCanvas::SetFontColor(TColor aColor) {
    N_Font(fontSize_, aColor, Canvas().font().bold());
}

void TMesCanvas::SetFontBold(bool aBold) {
    N_Font(fontSize_, FontColor(), aBold);
}

void TMesCanvas::N_Transparent(bool flag) {
    // In opaque mode N_TextOut fills the box behind the text with the brush colour.
    Canvas().setBackgroundMode(flag ? Qt::TransparentMode : Qt::OpaqueMode);
}

bool TMesCanvas::Transparent() const {
    return Canvas().backgroundMode() == Qt::TransparentMode;
}

// ---- shapes

void TMesCanvas::FillBox(int l, int t, int r, int b, TColor color) {
    // r and b are exclusive, so 10 to 13 is three pixels. Pen and brush play no part here.
    if (r <= l || b <= t)
        return;
    Canvas().fillRect(QRect(l, t, r - l, b - t), TColorToQColor(color));
}

void TMesCanvas::N_Rect(int l, int t, int r, int b) {
    // Reversed corners are put in order because FillBox would draw nothing for them.
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    if (r <= l || b <= t)
        return;
    const QPainter& p = Canvas();
    // The fill comes first, so that the edge lies on top of it.
    if (p.brush().style() != Qt::NoBrush)
        FillBox(l, t, r, b, QColorToTColor(p.brush().color()));
    if (p.pen().style() == Qt::NoPen)
        return;
    const int w = PenWidth();
    const TColor c = PenColor();
    // The edge lies on the outer pixels l, r-1, t and b-1, widened by the pen around them.
    const int s = w / 2;
    // With l 10, r 20 and a pen of 3, s is 1: the left edge covers 9 to 11 and the right one 18 to
    // 20. An even pen has its extra pixel on the left and upper side.
    FillBox(l - s, t - s, r - 1 - s + w, t - s + w, c);         // top
    FillBox(l - s, b - 1 - s, r - 1 - s + w, b - 1 - s + w, c); // bottom
    FillBox(l - s, t - s, l - s + w, b - 1 - s + w, c);         // left
    FillBox(r - 1 - s, t - s, r - 1 - s + w, b - 1 - s + w, c); // right
}

void TMesCanvas::N_rectangle(int x, int y, int width, int height) {
    // Here width counts pixels: with a pen of 1, x 0 and width 10 cover 0 to 9, while N_Frame
    // covers 0 to 10.
    N_Rect(x, y, x + width, y + height);
}

void TMesCanvas::N_Frame(int x, int y, int width, int height) {
    // A closed outline through four corners: every corner drawn, so it covers x..x+width.
    N_Line(x, y, x + width, y);
    N_Line(x + width, y, x + width, y + height);
    N_Line(x + width, y + height, x, y + height);
    N_Line(x, y + height, x, y);
}

void TMesCanvas::N_Frame(int x, int y, int width, int height, TColor framecolor) {
    SetPenColor(framecolor);
    N_Frame(x, y, width, height);
}

void TMesCanvas::N_FramePen(int x, int y, int width, int height, TColor pencolor, int penwidth) {
    SetPen(pencolor, penwidth);
    N_Frame(x, y, width, height);
}

void TMesCanvas::N_Line(int x1, int y1, int x2, int y2) {
    // The start point is drawn and the end point is not, so a line of no length draws nothing.
    // N_Frame relies on this: each side begins with the corner the one before left out.
    if (Canvas().pen().style() == Qt::NoPen)
        return;
    const int w = PenWidth();
    const TColor c = PenColor();
    const int s = w / 2;
    if (y1 == y2) {
        if (x1 == x2)
            return;
        // Running left, the excluded end is the lower x: from 10 to 5 gives l 6 and r 11, which is
        // pixels 6 to 10.
        const int l = x1 < x2 ? x1 : x2 + 1;
        const int r = x1 < x2 ? x2 : x1 + 1;
        FillBox(l, y1 - s, r, y1 - s + w, c);
        return;
    }
    if (x1 == x2) {
        const int t = y1 < y2 ? y1 : y2 + 1;
        const int b = y1 < y2 ? y2 : y1 + 1;
        FillBox(x1 - s, t, x1 - s + w, b, c);
        return;
    }
    // Bresenham from the start point, stopping before the end point.
    const int dx = std::abs(x2 - x1);
    // dy is kept negative so that one err serves both axes. From (0, 0) to (4, 2) err starts at 2
    // and the loop stamps (0, 0), (1, 1), (2, 1) and (3, 2), each as a w by w square.
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    while (x != x2 || y != y2) {
        FillBox(x - s, y - s, x - s + w, y - s + w, c);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void TMesCanvas::N_HLine(int x1, int x2, int y, TColor pencolor, int penwidth) {
    SetPen(pencolor, penwidth);
    N_Line(x1, y, x2, y);
}

void TMesCanvas::N_VLine(int x, int y1, int y2, TColor pencolor, int penwidth) {
    SetPen(pencolor, penwidth);
    N_Line(x, y1, x, y2);
}

void TMesCanvas::N_ColorRect(int x, int y, int width, int height, TColor brush, TColor pen) {
    SetBrush(brush);
    // The pen keeps its current width, unlike in N_FillRect.
    SetPenColor(pen);
    N_rectangle(x, y, width, height);
}

void TMesCanvas::N_FillRect(int x, int y, int width, int height, TColor brush, TColor pen,
                            int penwidth) {
    SetBrush(brush);
    SetPen(pen, penwidth);
    N_rectangle(x, y, width, height);
}

void TMesCanvas::N_Styl(TColor bgColor, TColor pColor, int pensize) {
    SetBrush(bgColor);
    SetPen(pColor, pensize);
}

namespace {
QRect WholeArea(const QPainter& p) {
    // The clip's bounds are rounded outwards, so pixels it covers only in part are included.
    if (p.hasClipping())
        return p.clipBoundingRect().toAlignedRect();
    if (p.device())
        return QRect(0, 0, p.device()->width(), p.device()->height());
    // With neither clip nor device the rectangle is empty and N_Rect draws nothing.
    return {};
}
} // namespace

void TMesCanvas::N_reset(bool frame, TColor bgcolor) {
    SetBrush(bgcolor);
    // Without a frame the outermost pixels are white, whatever bgcolor is. Afterwards the pen is
    // black and 1 wide, while the brush keeps bgcolor.
    SetPen(frame ? clBlack : clWhite, 1);
    const QRect r = WholeArea(Canvas());
    N_rectangle(r.x(), r.y(), r.width(), r.height());
    SetPen(clBlack, 1);
}

void TMesCanvas::N_Clear(TColor color) {
    SetBrush(color);
    // The edge takes the fill's colour, so it can't be told apart.
    SetPenColor(color);
    const QRect r = WholeArea(Canvas());
    N_rectangle(r.x(), r.y(), r.width(), r.height());
}

void TMesCanvas::N_Ellipse(int l, int t, int r, int b) {
    if (r <= l || b <= t)
        return;
    QPainter& p = Canvas();
    // Filled and outlined through whole-pixel spans so no edge pixel is blended.
    const double cx = (l + r - 1) / 2.0;
    const double cy = (t + b - 1) / 2.0;
    const double rx = (r - l) / 2.0;
    const double ry = (b - t) / 2.0;
    const bool fill = p.brush().style() != Qt::NoBrush;
    const bool edge = p.pen().style() != Qt::NoPen;
    const TColor bc = QColorToTColor(p.brush().color());
    const TColor pc = PenColor();
    // The pen grows inwards from the outline, unlike in N_Rect. With no pen w is 0, so each
    // covered pixel counts as inner.
    const int w = edge ? PenWidth() : 0;
    auto inside = [&](double x, double y, double shrink) {
        const double ax = rx - shrink;
        const double ay = ry - shrink;
        // A pen as thick as the radius leaves no inner part; the test also keeps the divisions
        // below from a zero.
        if (ax <= 0 || ay <= 0)
            return false;
        const double nx = (x - cx) / ax;
        const double ny = (y - cy) / ay;
        return nx * nx + ny * ny <= 1.0;
    };
    // Each covered pixel is a fill of its own, so the cost grows with the area.
    for (int y = t; y < b; ++y) {
        for (int x = l; x < r; ++x) {
            if (!inside(x, y, 0.0))
                continue;
            const bool inner = inside(x, y, double(w));
            if (!inner && edge)
                FillBox(x, y, x + 1, y + 1, pc);
            else if (inner && fill)
                FillBox(x, y, x + 1, y + 1, bc);
        }
    }
}

void TMesCanvas::N_Pixel(int x, int y, TColor color) {
    FillBox(x, y, x + 1, y + 1, color);
}

void TMesCanvas::N_Draw(int x, int y, const QImage& picture) {
    if (picture.isNull())
        return;
    Canvas().drawImage(QPoint(x, y), picture);
}

int TMesCanvas::N_Percent(int length, float percent) {
    // The percent is rounded before use, so bars move in whole percents: length 200 at 33.4 gives
    // 66. A negative percent gives a negative length.
    int64_t p = plat::Round(percent);
    if (p > 100)
        p = 100;
    return int(plat::Round(double(length) * double(p) / 100.0));
}

int TMesCanvas::N_PercentBarH(int x, int y, int width, int height, float percent, TColor back,
                              TColor front) {
    // The back goes down at full width and the front over it. With x 10, width 200 and 25 percent
    // the result is 60, where the filled part ends.
    N_FillRect(x, y, width, height, back, back, 1);
    const int f = N_Percent(width, percent);
    // A negative fill would reach left of the bar; the result keeps it for the caller.
    if (f > 0)
        N_FillRect(x, y, f, height, front, front, 1);
    return x + f;
}

int TMesCanvas::N_PercentBarV(int x, int y, int width, int height, float percent, TColor back,
                              TColor front) {
    // This bar fills from below: the front covers all of it, then the back hides the top. Height
    // 100 at 30 percent leaves 70 rows of back, and the result is y + 70.
    N_FillRect(x, y, width, height, front, front, 1);
    const int f = N_Percent(height, percent);
    // A negative f would carry the back below the bar, so it is capped at height; the result is
    // not.
    const int top = std::min(height - f, height);
    if (top > 0)
        N_FillRect(x, y, width, top, back, back, 1);
    return y + height - f;
}

QRect TMesCanvas::N_MakeRect(QRect& out, int left, int top, int width, int height) {
    // QRect takes inclusive corners, hence the -1: left 5 and width 10 end at 14.
    out = QRect(QPoint(left, top), QPoint(left + width - 1, top + height - 1));
    return out;
}

// ---- text

int TMesCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(Canvas().font()).horizontalAdvance(text);
}

QFont TMesCanvas::FontOfSize(int fontsize) const {
    // Working on a copy lets a text be measured at another size without touching the painter. 12
    // points become 16 pixels, the reverse of the constructor's sum.
    QFont f = Canvas().font();
    HBX_SetFace(f, THBX_Face::Sans);
    // Points at 96 dpi, as the screens the layouts were made for.
    f.setPixelSize(MulDiv(fontsize > 0 ? fontsize : 1, 96, 72));
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

int TMesCanvas::TextWidth(int fontsize, const QString& text) const {
    return QFontMetrics(FontOfSize(fontsize)).horizontalAdvance(text);
}

QString TMesCanvas::N_Fitted(const QString& text, int fontsize, int width) const {
    if (width <= 0)
        return QString();
    const QString shown =
        QFontMetrics(FontOfSize(fontsize)).elidedText(text, Qt::ElideRight, width);
    // Where not even one letter fits beside the ellipsis, nothing is shown rather than a lone
    // ellipsis.
    return shown == QString(QChar(0x2026)) ? QString() : shown;
}

int TMesCanvas::N_TextOutFit(int x, int y, int fontsize, int minsize, int width,
                             const QString& text, TColor color) {
    int size = fontsize;
    // Shrinks a point at a time down to minsize; only text still too wide then is cut with an
    // ellipsis. A fontsize already at or below minsize is used as it is.
    while (size > minsize && TextWidth(size, text) > width)
        --size;
    return N_TextOut(x, y, size, N_Fitted(text, size, width), color);
}

int TMesCanvas::TextHeight(const QString& text) const {
    Q_UNUSED(text);
    // The font's line height, the same for each text, so centred rows line up whatever letters
    // they hold.
    return QFontMetrics(Canvas().font()).height();
}

void TMesCanvas::N_TextOut(int x, int y, const QString& text) {
    if (text.isEmpty())
        return;
    // Logged before drawing, so text that the clip hides is recorded too; empty text is not.
    if (textLog_)
        textLog_->push_back({x, y, fontSize_, FontColor(), text});
    QPainter& p = Canvas();
    const QFontMetrics fm(p.font());
    if (!Transparent() && p.brush().style() != Qt::NoBrush)
        FillBox(x, y, x + fm.horizontalAdvance(text), y + fm.height(),
                QColorToTColor(p.brush().color()));
    // drawText takes its colour from the pen, so the pen is borrowed for the font colour and put
    // back for the shapes that follow.
    const QPen old = p.pen();
    const Qt::BGMode mode = p.backgroundMode();
    // Left opaque, Qt would lay its own background brush behind the letters.
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(TColorToQColor(FontColor()));
    // drawText expects the baseline, while y is the top of the line.
    p.drawText(QPoint(x, y + fm.ascent()), text);
    p.setPen(old);
    p.setBackgroundMode(mode);
}

int TMesCanvas::N_TextOut(int x, int y, int fontsize, const QString& text, TColor color) {
    const TColor oldColor = FontColor();
    const int oldSize = fontSize_;
    const bool bold = Canvas().font().bold();
    N_Font(fontsize, color, bold);
    // This mode stays on after the call; size and colour are put back.
    N_Transparent(true);
    N_TextOut(x, y, text);
    // Measured before the font goes back, as TextWidth uses the current one.
    const int w = TextWidth(text);
    N_Font(oldSize, oldColor, bold);
    return w;
}

void TMesCanvas::N_TextLabelValue(int x, int y, int offset, const QString& label,
                                  const QString& value, TColor valuecolor) {
    const TColor old = FontColor();
    N_TextOut(x, y, label);
    SetFontColor(valuecolor);
    // The offset counts from x and not from the label's end, so values of several rows can stand
    // in one column.
    N_TextOut(x + offset, y, value);
    SetFontColor(old);
}

void TMesCanvas::N_TextRect(const QRect& r, const QString& text, int align, int margin) {
    // A QRect's own right() and bottom() are the last pixels inside, so the exclusive edges come
    // from left plus width and top plus height.
    N_Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    N_TextAlign(r, text, align, margin);
}

void TMesCanvas::N_TextAlign(const QRect& r, const QString& text, int align, int margin) {
    // r as corners: right and bottom exclusive.
    const int left = r.left();
    const int top = r.top();
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    const int w = Canvas().pen().style() == Qt::NoPen ? 0 : PenWidth();
    QPainter& p = Canvas();
    const bool hadClip = p.hasClipping();
    const QRegion oldClip = p.clipRegion();
    // The pen's width comes off at both sides, so long text can't run over the side edges.
    const QRect clip(QPoint(left + w, top), QPoint(right - w - 1, bottom - 1));
    // Intersecting keeps a caller's clip in force; replacing it would let text out of that area.
    p.setClipRect(clip, hadClip ? Qt::IntersectClip : Qt::ReplaceClip);
    const int tw = TextWidth(text);
    const int th = TextHeight(text);
    // A box 30 high and a text height of 16 give an offset of 7. Taller text gets a negative one,
    // and the clip trims it above and below.
    const int y = top + int(plat::Round((bottom - top - th) / 2.0));
    int x = 0;
    int ty = y;
    switch (align) {
    case taLeft:
        // For a box from 0 to 100, text 40 wide, pen 1 and margin 3, x is 4 at the left, 56 at the
        // right and 30 centred, where pen and margin don't count.
        x = left + w + margin;
        break;
    case taRight:
        x = right - tw - w - margin;
        break;
    case taCenter:
        x = left + int(plat::Round((right - left - tw) / 2.0));
        break;
    default:
        ty = 0;
        break;
    }
    N_TextOut(x, ty, text);
    // The clip set above would otherwise stay on the painter and cut off later drawing.
    if (hadClip)
        p.setClipRegion(oldClip);
    else
        p.setClipping(false);
}

void TMesCanvas::N_TextOutRight(int x, int y, const QString& text) {
    // x is the exclusive right edge: text 40 wide at x 100 starts at 60.
    N_TextOut(x - TextWidth(text), y, text);
}
