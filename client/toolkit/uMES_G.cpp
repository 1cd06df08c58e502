/*
 * Draws the elements of production panels on a canvas the caller supplies: a signal tower, icons,
 * cycle-time and order progress strips, bars, an OEE cascade and a table. TMesGraph keeps no state
 * between these drawings: pictures come from the shared MES_G_Res, and blinking follows the flags
 * passed in. TMOEEChart takes its percentages through SetValues and then derives each bar's length
 * from the bar above it. TMGGrid does keep state: ColHead lays out one column, remembers its cell
 * rectangles and moves to the right, and the cell writers fill the column laid out last.
 */
#include "uMES_G.h"

#include "platform/rounding.h"
#include "tmestool.h"
#include "uHBXL.h"
#include "uMES_G_Art.h"
#include "uMES_G_Res.h"

#include <QtCore/QDebug>
#include <QtGui/QPainter>

#include <algorithm>

namespace {

// The smallest size, in points, a cell's text is set at before it ends in an ellipsis.
constexpr int kSmallestReadSize = 7;

int R(double v) {
    return plat::Round32(v);
}

QString Fmt(const QString& pattern, double v) {
    return myStr.MyFormatFloat(pattern, v);
}
} // namespace

TMesGraph& MesGraphRef() {
    // Both statics are initialised once, at the first call. The artwork is installed only if
    // "Image1" is not there yet, so pictures loaded beforehand are kept.
    static TMesGraph graph;
    static const bool art = [] {
        if (!MES_G_Res.HasPicture(QStringLiteral("Image1")))
            InstallMesArtwork(MES_G_Res);
        return true;
    }();
    Q_UNUSED(art);
    return graph;
}

// The letter becomes the last part of a picture name. The icon getters turn away sizes outside 0
// to 2 before they ask for it.
QString TMesGraph::SizeLetter(int size) {
    switch (size) {
    case kSmall:
        return QStringLiteral("s");
    case kMedium:
        return QStringLiteral("m");
    case kBig:
        return QStringLiteral("b");
    default:
        return {};
    }
}

// ---- signal tower

void TMesGraph::DrawLamp(TMesCanvas& cv, int x, int y, bool lr, bool ly, bool lg, int lwidth,
                         int sheight, int sepheight) const {
    cv.SetBrush(clWhite);
    cv.SetPen(clBlack, 1);
    // yy is a cursor that both lambdas move down, so the order of the calls below is the layout.
    // The tower is 3 * sheight + 7 * sepheight high: with 20 and 3 that makes 81 pixels.
    int yy = y;
    auto separator = [&](int h) {
        hbxGt.CVGradientF(cv, QRect(x, yy, lwidth, h), clWhite, clGray, clBlack, gVertical2);
        yy += h;
    };
    auto segment = [&](bool lit, TColor base, TColor offFrom, TColor offTo) {
        if (lit) {
            const TColor light = hbxGt.ColorDarkLight(base, 90);
            hbxGt.CVGradientF(cv, QRect(x, yy, lwidth, sheight), light, base,
                              hbxGt.ColorDarkLight(base, -40), gVertical2);
            // A lit lamp gets a second, brighter field inside, inset by a sixth of the width and a
            // third of the height: a 30 by 21 segment has an inner field of 20 by 7.
            const int dx = lwidth / 6;
            const int dy = sheight / 3;
            hbxGt.CVGradient(cv, QRect(x + dx, yy + dy, lwidth - 2 * dx, sheight - 2 * dy), light,
                             base, gVertical2);
        } else {
            hbxGt.CVGradientF(cv, QRect(x, yy, lwidth, sheight), offFrom, offTo, clBlack,
                              gVertical2);
        }
        yy += sheight;
    };
    separator(2 * sepheight);
    segment(lr, MesRGB(255, 0, 0), MesRGB(171, 65, 50), MesRGB(109, 24, 27));
    separator(sepheight);
    segment(ly, MesRGB(251, 251, 0), MesRGB(140, 136, 45), MesRGB(70, 67, 11));
    separator(sepheight);
    segment(lg, MesRGB(0, 255, 0), MesRGB(0, 66, 0), MesRGB(1, 39, 1));
    separator(3 * sepheight);
}

void TMesGraph::BlinkFrame(TMesCanvas& cv, int x, int y, int awidth, int aheight, TColor aColor,
                           const TBlinkFlag& fblink) const {
    // Nothing is erased in the other phase, so the caller has to repaint the background for the
    // frame to disappear.
    if (fblink.slow)
        cv.N_FramePen(x, y, awidth, aheight, aColor, 2);
}

// ---- pictures

void TMesGraph::DrawOeeEmotion(TMesCanvas& cv, int x, int y, int nr) const {
    cv.N_Draw(x, y, MES_G_Res.Picture(QStringLiteral("Image_oee%1").arg(nr)));
}

namespace {
// Only sizes 0 and 1 have a picture here; any other size draws nothing.
void DrawSized(TMesCanvas& cv, int x, int y, int size, const char* small, const char* big) {
    if (size == 0)
        cv.N_Draw(x, y, MES_G_Res.Picture(QString::fromLatin1(small)));
    else if (size == 1)
        cv.N_Draw(x, y, MES_G_Res.Picture(QString::fromLatin1(big)));
}
} // namespace

void TMesGraph::DrawOldCycleIcon(TMesCanvas& cv, int x, int y, int size) const {
    DrawSized(cv, x, y, size, "Image_fcykl", "Image_fcyklb");
}

void TMesGraph::DrawBeginCycleIcon(TMesCanvas& cv, int x, int y, int size) const {
    DrawSized(cv, x, y, size, "Image_fbcykl", "Image_fbcyklb");
}

void TMesGraph::DrawPerformanceIcon(TMesCanvas& cv, int x, int y, int size) const {
    DrawSized(cv, x, y, size, "Image_fwyd", "Image_fwydB");
}

void TMesGraph::DrawCycleIcon(TMesCanvas& cv, int x, int y, int size) const {
    DrawSized(cv, x, y, size, "Image_fcc", "Image_fccb");
}

void TMesGraph::DrawTaskIcon(TMesCanvas& cv, int x, int y, int size) const {
    Q_UNUSED(size);
    cv.N_Draw(x, y, MES_G_Res.Picture(QStringLiteral("Image_ftask")));
}

void TMesGraph::DrawRangeIcon(TMesCanvas& cv, int x, int y, int nr) const {
    cv.N_Draw(x, y, MES_G_Res.ListImage(QStringLiteral("ImageList_z_26"), nr));
}

void TMesGraph::DrawRangeIconSmall(TMesCanvas& cv, int x, int y, int nr) const {
    cv.N_Draw(x, y, MES_G_Res.ListImage(QStringLiteral("ImageList_z16"), nr));
}

void TMesGraph::RangeIconToImage(QImage& img, int nr, int size) const {
    // The size is ignored: the image always comes from the same list that DrawRangeIcon uses.
    Q_UNUSED(size);
    img = MES_G_Res.ListImage(QStringLiteral("ImageList_z_26"), nr);
}

QImage TMesGraph::GetStatusIconBitmap(int nr, int size) const {
    // Status pictures are numbered 0 to 6; anything else gives a null image rather than a lookup
    // under an unknown name.
    if (nr < 0 || nr > 6 || size < 0 || size > 2)
        return {};
    return MES_G_Res.Picture(QStringLiteral("Image_status_%1_%2").arg(nr).arg(SizeLetter(size)));
}

QImage TMesGraph::GetAndonIconBitmap(int nr, int size) const {
    if (nr < 0 || size < 0 || size > 2)
        return {};
    // Numbers above 3 share the last picture, so 5 asks for the same name as 3.
    return MES_G_Res.Picture(
        QStringLiteral("Image_andon_%1_%2").arg(std::min(nr, 3)).arg(SizeLetter(size)));
}

QImage TMesGraph::GetNoPowerIconBitmap(int nr, int size) const {
    Q_UNUSED(nr);
    if (size < 0 || size > 2)
        return {};
    return MES_G_Res.Picture(QStringLiteral("Image_nopower_%1").arg(SizeLetter(size)));
}

QImage TMesGraph::GetMachineIconBitmap(int nr) const {
    // Machine number 0 is shown with picture 1.
    return MES_G_Res.Picture(QStringLiteral("Image%1").arg(nr == 0 ? 1 : nr));
}

void TMesGraph::DrawStatusIco(TMesCanvas& cv, int x, int y, int nr, int size) const {
    cv.N_Draw(x, y, GetStatusIconBitmap(nr, size));
}

void TMesGraph::DrawAndonIco(TMesCanvas& cv, int x, int y, int nr, int size) const {
    cv.N_Draw(x, y, GetAndonIconBitmap(nr, size));
}

void TMesGraph::DrawNoPowerIco(TMesCanvas& cv, int x, int y, int nr, int size) const {
    cv.N_Draw(x, y, GetNoPowerIconBitmap(nr, size));
}

void TMesGraph::test(TMesCanvas& cv, int x, int y) const {
    cv.N_Draw(x, y, MES_G_Res.Picture(QStringLiteral("Image1")));
}

// ---- cycle-time comparison

void TMesGraph::ChartCC(TMesCanvas& cv, int x, int y, float cc, float occ, const QString& pname,
                        const QString& pvalue, const QString& ccname, const QString& ccvalue,
                        const QString& sctr) const {
    // The larger of the two times fills the whole 200 pixels and the other is drawn to the same
    // scale: occ 40 and cc 50 give bars of 160 and 200. If both are 0 the divisor becomes 1, which
    // avoids a division by zero and leaves both bars empty.
    const float m = std::max(occ, cc);
    const double d = m == 0 ? 1.0 : double(m);
    cv.N_ColorRect(x, y + 10, 200, 34, clWhite, clSilver);
    const int b = R(double(occ) * 200.0 / d);
    cv.N_ColorRect(x, y + 10, b, 34, MesRGB(0, 215, 0), clBlack);
    const int bx = x + b;
    cv.N_VLine(bx - 1, y, y + 47, clBlack, 2);
    cv.N_HLine(bx - 2, bx + 10, y, clBlack, 2);
    cv.N_TextOut(bx + 15, y - 12, 10, pname, clBlack);
    cv.N_TextOut(bx + 75, y - 16, 12, pvalue, clGreen);
    const int c = R(double(cc) * 200.0 / d);
    // The cc bar is thinner and drawn second, so it lies inside the occ bar and both ends stay
    // visible. Its marker runs downwards while the other runs upwards, which keeps the two
    // captions apart when the bars end at the same place.
    cv.N_FillRect(x + 1, y + 19, c, 16, clGray, clBlack, 1);
    const int cx = x + c;
    cv.N_VLine(cx + 1, y + 16, y + 55, clBlack, 2);
    cv.N_HLine(cx, cx + 10, y + 55, clBlack, 2);
    cv.N_TextOut(cx + 15, y + 50, 10, ccname, clBlack);
    cv.N_TextOut(cx + 75, y + 45, 13, ccvalue, clBlue);
    cv.N_TextOut(x + 210, y + 15, 11, QStringLiteral("CTR:"), clBlack);
    cv.N_TextOut(x + 250, y + 11, 14, sctr, clBlue);
}

void TMesGraph::ChartCC2(TMesCanvas& cv, int x, int y, float cc, float occ,
                         const QString& spodstawa, const QString& scc, const QString& sctr) const {
    // Same scaling as in ChartCC on a 100-pixel track: occ 40 and cc 50 give 80 and 100.
    const float m = std::max(occ, cc);
    const double d = m == 0 ? 1.0 : double(m);
    cv.N_ColorRect(x, y + 10, 100, 21, clWhite, clSilver);
    const int b = R(double(occ) * 100.0 / d);
    cv.N_ColorRect(x, y + 10, b, 21, MesRGB(0, 255, 0), clBlack);
    const int bx = x + b;
    cv.N_VLine(bx - 1, y, y + 10, clBlack, 1);
    cv.N_HLine(bx, bx + 10, y, clBlack, 1);
    cv.N_TextOut(bx + 15, y - 6, 8, QStringLiteral("podstawa"), clBlack);
    cv.N_TextOut(bx + 70, y - 9, 10, spodstawa, clGreen);
    const int c = R(double(cc) * 100.0 / d);
    cv.N_ColorRect(x, y + 15, c, 11, clBlue, clBlack);
    const int cx = x + c;
    cv.N_VLine(cx, y + 15, y + 41, clBlack, 1);
    cv.N_HLine(cx, cx + 10, y + 40, clBlack, 1);
    cv.N_TextOut(cx + 15, y + 35, 8, QStringLiteral("czas cyklu"), clBlack);
    cv.N_TextOut(cx + 70, y + 33, 10, scc, clBlue);
    cv.N_TextOut(x + 110, y + 11, 12, QStringLiteral("CTR:"), clBlack);
    cv.N_TextOut(x + 150, y + 11, 12, sctr, clBlue);
}

// ---- numbers

std::pair<QString, QString> TMesGraph::DisplayFloatParts(float vx) {
    // Rounding to hundredths comes before the split, so a carry reaches the whole part: 9.999
    // becomes 1000 and is shown as "10" and ".00", not as "09" and a three-digit fraction. Both
    // parts are padded to two digits, so 7.25 gives "07" and ".25".
    const int64_t cents = plat::Round(double(vx) * 100.0);
    const int64_t ip = cents / 100;
    const int64_t dec = std::abs(cents % 100);
    return {QStringLiteral("%1").arg(ip, 2, 10, QLatin1Char('0')),
            QStringLiteral(".%1").arg(dec, 2, 10, QLatin1Char('0'))};
}

void TMesGraph::DisplayFloat(TMesCanvas& cv, int x, int y, int fsize, int fsizebig, float vx,
                             const QString& txtb, const QString& txta, TColor fcolor,
                             TColor fbcolor) const {
    const auto [ipStr, decStr] = DisplayFloatParts(vx);
    cv.N_Transparent(true);
    int xx = x;
    // Each piece is measured while its own font is still set, and xx moves by that width; changing
    // the font earlier would misplace the pieces after it.
    cv.N_Font(fsize, fcolor, false);
    const int h1 = cv.TextHeight(txtb);
    cv.N_TextOut(xx, y, txtb);
    xx += cv.TextWidth(txtb);
    cv.N_Font(fsizebig, fbcolor, true);
    const int h2 = cv.TextHeight(ipStr);
    // The big digits are lined up by their lower edge with the small text and then lowered by a
    // ninth of their height to allow for the larger font's descent. With heights 18 and 36 they
    // start 14 pixels above y.
    cv.N_TextOut(xx, y + h1 - h2 + h2 / 9, ipStr);
    xx += cv.TextWidth(ipStr);
    cv.N_Font(fsize, fbcolor, true);
    cv.N_TextOut(xx, y, decStr);
    xx += cv.TextWidth(decStr);
    cv.N_Font(fsize, fcolor, false);
    cv.N_TextOut(xx, y, txta);
}

// ---- production-order strips

void TMesGraph::p_produkcji_chart_micro(TMesCanvas& cv, int x, int y, int zamowienie, float product,
                                        const TBlinkFlag& fblink, bool tgt) const {
    const float p = myMath.procent(double(zamowienie), double(product));
    cv.N_FillRect(x, y, 120, 12, clGray, clBlack, 1);
    cv.N_VLine(x + 4, y - 2, y + 14, clBlack, 2);
    cv.N_VLine(x + 116, y - 2, y + 14, clBlack, 2);
    const int f = TMesCanvas::N_Percent(108, p);
    // Only an order that is exceeded blinks: the fill changes to the reddish colour in the slow
    // phase and back to green in the other.
    const TColor fill = (double(product) > zamowienie && fblink.slow) ? MesRGB(247, 140, 146)
                                                                      : MesRGB(181, 230, 29);
    if (f > 0)
        cv.N_FillRect(x + 6, y + 1, f, 10, fill, fill, 1);
    // The progress mark is drawn only while the order is not yet filled.
    if (double(product) < zamowienie)
        cv.N_VLine(x + f + 6, y - 2, y + 14, clBlack, 2);
    if (product != 0) {
        const QString ps = Fmt(QStringLiteral("# ### ##0"), product);
        cv.N_TextOut(x, y + 14, 11, ps, MesRGB(0, 117, 0));
        if (tgt) {
            // What is left of the order: 500 ordered and 120 made leave 380.
            const QString rest =
                QStringLiteral(" /") + Fmt(QStringLiteral("# ### ##0"), zamowienie - product);
            cv.N_TextOut(x + cv.TextWidth(ps) + 10, y + 14, 9, rest, clRed);
        }
    }
}

void TMesGraph::p_produkcji_chart_mini(TMesCanvas& cv, int x, int y, int zamowienie, float product,
                                       const TBlinkFlag& fblink) const {
    const float p = myMath.procent(double(zamowienie), double(product));
    cv.N_FillRect(x + 40, y + 16, 117, 19, clGray, clBlack, 1);
    cv.N_VLine(x + 45, y + 12, y + 40, clBlack, 2);
    cv.N_VLine(x + 150, y + 12, y + 40, clBlack, 2);
    cv.N_HLine(x + 145, x + 150, y + 12, clBlack, 2);
    cv.N_Font(8, clBlack, false);
    cv.N_Transparent(true);
    cv.N_TextOutRight(x + 142, y + 1, Fmt(QStringLiteral("# ### ##0"), zamowienie));
    const int w = TMesCanvas::N_Percent(103, p);
    const TColor fill = MesRGB(181, 230, 29);
    if (w > 0)
        cv.N_FillRect(x + 46, y + 18, w, 16, fill, fill, 1);
    const TColor marker = MesRGB(89, 89, 89);
    // The marker stands at the end of the fill and both numbers hang on it, the made quantity to
    // its left and the remaining one to its right, so they travel along the strip as production
    // advances.
    cv.N_VLine(x + w + 46, y + 16, y + 50, marker, 2);
    cv.N_HLine(x + w + 40, x + w + 50, y + 50, marker, 2);
    const double rest = double(zamowienie) - double(product);
    // The larger of the two quantities gets the larger font. With 100 ordered and 60 made, 60 is
    // set at 14 points and 40 at 11; at 50 and 50 the remaining quantity is the large one, as the
    // comparison is strict.
    const bool productLarger = double(product) > rest;
    cv.N_Font(productLarger ? 14 : 11, clGreen, false);
    cv.N_TextOutRight(x + w + 38, y + 45, Fmt(QStringLiteral("# ### ##0"), product));
    cv.N_Font(productLarger ? 11 : 14, clRed, false);
    cv.N_TextOut(x + w + 50, y + 45, Fmt(QStringLiteral("# ### ##0"), rest));
    cv.N_Font(11, clBlack, false);
    cv.N_TextOutRight(x + 215, y + 14, Fmt(QStringLiteral("# ##0.00%"), p));
    // The frame blinks from 95 percent on. At exactly 95 its colour is black, above that green,
    // and past 100 red.
    if (fblink.slow && p >= 95)
        cv.N_FramePen(x + 35, y + 45, 180, 22, _alarm_p_color(p, 95), 2);
}

// ---- bars

int TMesGraph::ST_Bar_CV(TMesCanvas& cv, int x, int y, int height, int width, int prc,
                         int nr) const {
    // The bar grows from the bottom, and the y of the fill's upper edge is returned so that a
    // caller can place something on it: a fill of 20 in a height of 80 answers y + 60.
    const int h = TMesCanvas::N_Percent(height, float(prc));
    cv.N_Styl(MesToolRef().Status.getColor(nr), clBlack, 1);
    // A negative percentage would reach below the bar: nothing is filled then.
    if (h > 0)
        cv.N_Rect(x, y + height - h, x + width, y + height);
    // The base line is drawn after the fill so that it stays visible, and it also marks an empty
    // bar.
    cv.N_HLine(x, x + width, y + height - 1, clBlack, 1);
    return y + height - h;
}

void TMesGraph::ST_BarI_CV(TMesCanvas& cv, int x, int y, int height, int prc, int nr) const {
    ST_Bar_CV(cv, x, y, height, 20, prc, nr);
    DrawStatusIco(cv, x, y + height + 2, nr, kSmall);
}

void TMesGraph::Bar_CV(TMesCanvas& cv, int x, int y, int height, int width, int prc,
                       TColor bgColor) const {
    const int h = TMesCanvas::N_Percent(height, float(prc));
    cv.N_Styl(bgColor, clGray, 1);
    if (h > 0)
        cv.N_Rect(x, y + height - h, x + width, y + height);
    cv.N_HLine(x, x + width, y + height - 1, clBlack, 1);
}

void TMesGraph::TimeBar(TMesCanvas& cv, int x, int y, int dim, int step, TColor frame_color,
                        TColor active_color, TColor back_color) const {
    // The squares light up clockwise from the top right: step 1 lights one, step 2 adds the bottom
    // right, 3 the bottom left and 4 the top left. Any other step leaves all four dark. They
    // overlap by one pixel so that neighbours share a frame line; with dim 10 the whole is 19
    // pixels wide.
    auto square = [&](int sx, int sy, bool lit) {
        cv.N_FillRect(sx, sy, dim, dim, lit ? active_color : back_color, frame_color, 1);
    };
    square(x, y, step == 4);
    square(x + dim - 1, y, step >= 1 && step <= 4);
    square(x + dim - 1, y + dim - 1, step >= 2 && step <= 4);
    square(x, y + dim - 1, step == 3 || step == 4);
}

TColor TMesGraph::_alarm_p_color(float procent, float endv) {
    // The test against 100 must come first, otherwise a value of 101 would already be answered as
    // green by the lower limit.
    if (procent > 100)
        return clRed;
    if (procent > endv)
        return clGreen;
    return clBlack;
}

// ---- OEE cascade

void TMOEEChart::SetValues(float aCop, float aDostepnosc, float aWykorzystanie, float aJakosc,
                           float aOEE) {
    // Values are capped because each one scales the next bar, and more than 100 would make a bar
    // longer than the one above it. Negative values pass through; Bar fills nothing for them.
    COP = std::min(aCop, 100.f);
    Dostepnosc = std::min(aDostepnosc, 100.f);
    Wykorzystanie = std::min(aWykorzystanie, 100.f);
    Jakosc = std::min(aJakosc, 100.f);
    oee = std::min(aOEE, 100.f);
}

// The two entry points differ only in the flag that holds the availability bar to the chart width.
// With COP set through SetValues, and so at most 100, both draw the same picture.
void TMOEEChart::DrawOEEbmp(TMesCanvas& cv, int aX, int aY) {
    Draw(cv, aX, aY, true);
}

void TMOEEChart::DrawOEEtee(TMesCanvas& cv, int aX, int aY) {
    Draw(cv, aX, aY, false);
}

void TMOEEChart::Bar(TMesCanvas& cv, int x, int y, int L, int h, float v, TColor off) const {
    // The fill uses the whole-number percentage: a length of 200 with 62.4 is filled for 62
    // percent, which is 124 pixels.
    const int vi = std::clamp(R(v), 0, 100);
    // A bar whose length fell to zero or below (a negative value before it) draws nothing.
    if (L <= 0)
        return;
    cv.N_Styl(off, S.bar_no_frame ? off : clBlack, 1);
    cv.N_Rect(x, y, x + L, y + h);
    if (vi != 0) {
        cv.N_Styl(S.bar_on_color, S.bar_no_frame ? S.bar_on_color : clBlack, 1);
        cv.N_Rect(x, y, x + R(L * vi / 100.0), y + h);
    }
}

QString TMOEEChart::LabelText(int i, float value) const {
    if (S.full_name) {
        switch (i) {
        case 0:
            return QStringLiteral("Czas Zamówiony: 100%");
        case 1:
            return QStringLiteral("Czas Operacyjny: ") + Fmt(QStringLiteral("#0.00%"), value);
        case 2:
            return QStringLiteral("DOSTĘPNOŚĆ: ") + Fmt(QStringLiteral("#0.00%"), value);
        case 3:
            return QStringLiteral("WYKORZYSTANIE: ") + Fmt(QStringLiteral("#0.00%"), value);
        default:
            return QStringLiteral("JAKOŚĆ: ") + Fmt(QStringLiteral("#0.00%"), value);
        }
    }
    switch (i) {
    case 0:
        return QStringLiteral("Z:100%");
    case 1:
        return QStringLiteral("O:") + Fmt(QStringLiteral("#0.0%"), value);
    default:
        // The short labels for rows 2 to 4 use the first letter of phrases 251 to 253, so they
        // follow the wording of those phrases.
        return MesToolRef().fraza(249 + i).left(1) + QStringLiteral(":") +
               Fmt(QStringLiteral("#0.0%"), value);
    }
}

TColor TMOEEChart::LabelColor(int i, float value) const {
    // Rows 0 and 1 have no limits of their own and keep the plain label colour.
    if (!S.use_label_range || i < 2)
        return S.label_color;
    const tMOEEChartRange& r = S.range;
    const int minV = i == 2 ? r.d_p_min : i == 3 ? r.w_p_min : r.j_p_min;
    const int alarmV = i == 2 ? r.d_p_alarm : i == 3 ? r.w_p_alarm : r.j_p_alarm;
    TColor c = S.label_color;
    if (value <= float(minV))
        c = r.p_min_color;
    // The alarm limit is tested second so that it wins over the minimum. With a minimum of 80 and
    // an alarm of 60, a value of 70 gets the minimum colour and 55 the alarm colour.
    if (value <= float(alarmV))
        c = r.p_alarm_color;
    // The alarm colour shows only while S.blink is set, so the label flashes if the caller toggles
    // that flag between drawings. The test compares colours, so a minimum colour equal to the
    // alarm colour flashes as well.
    if (c == r.p_alarm_color && !S.blink)
        c = S.label_color;
    return c;
}

void TMOEEChart::Label(TMesCanvas& cv, int i, int a, int b, int c, float value) {
    // The position is stored before the no_label check, so it is up to date even when the chart
    // draws no labels.
    EndBarPos[size_t(i)] = QPoint(a + 5, b);
    if (S.no_label)
        return;
    cv.N_Font(S.label_font_size, clBlack, false);
    cv.N_HLine(a, a + 5, b + c / 2, clBlack, 1);
    cv.SetBrush(LabelColor(i, value));
    if (S.label_frame) {
        // The label width counts from the end of the bar, not from the frame, so the frame itself
        // is 5 pixels narrower than W.
        const int W = S.full_name ? S.label_width_long : S.label_width_short;
        cv.N_Rect(a + 5, b, a + W, b + c);
    }
    const QString text = LabelText(i, value);
    cv.N_Transparent(true);
    cv.N_TextOut(a + 9, b + (c - cv.TextHeight(text)) / 2, text);
    cv.N_Transparent(false);
}

void TMOEEChart::Draw(TMesCanvas& cv, int aX, int aY, bool limitL1) {
    // y moves down only for rows that are drawn, so a switched-off row leaves no gap.
    int y = aY;
    if (S.use_czas_zamowiony) {
        cv.N_Styl(S.bar_z_color, S.bar_no_frame ? S.bar_z_color : clBlack, 1);
        cv.N_Rect(aX, y, aX + S.bar_width, y + S.bar_cz_height);
        Label(cv, 0, aX + S.bar_width, y, S.cop_bar_height, 100);
        cv.N_TextOut(aX + 4, y + 2, 8, S.z_label, clBlack);
        y += S.bar_cz_height + S.bar_o;
    }
    // Without the operating-time row the cascade starts from the full width and COP has no effect
    // on it.
    int L1 = S.bar_width;
    if (S.use_czas_operacyjny) {
        Bar(cv, aX, y, S.bar_width, S.bar_height, COP, S.bar_cop_off_color);
        Label(cv, 1, aX + S.bar_width, y, S.bar_height, COP);
        y += S.bar_height + S.bar_o;
        L1 = R(S.bar_width / 100.0 * COP);
        if (limitL1)
            L1 = std::min(L1, S.bar_width);
    }
    Bar(cv, aX, y, L1, S.bar_height, Dostepnosc, S.bar_off_color);
    Label(cv, 2, aX + L1, y, S.bar_height, Dostepnosc);
    y += S.bar_height + S.bar_o;
    // Each bar is as long as the filled part of the one above it. With a width of 200, COP 80,
    // Dostepnosc 90 and Wykorzystanie 50, the lengths are L1 = 160, L2 = 144 and L3 = 72. They are
    // computed from the unrounded percentage, so a bar can differ by a pixel from the fill above
    // it.
    const int L2 = R(L1 / 100.0 * Dostepnosc);
    Bar(cv, aX, y, L2, S.bar_height, Wykorzystanie, S.bar_off_color);
    Label(cv, 3, aX + L2, y, S.bar_height, Wykorzystanie);
    y += S.bar_height + S.bar_o;
    const int L3 = R(L2 / 100.0 * Wykorzystanie);
    Bar(cv, aX, y, L3, S.bar_height, Jakosc, S.bar_off_color);
    Label(cv, 4, aX + L3, y, S.bar_height, Jakosc);
}

// ---- table

TMGGrid::TMGGrid(TMesCanvas& canvas, int x, int y, int rc) : cv(canvas), baseX(x), baseY(y) {
    // The count is kept as given and a bad one is only logged here; Rows() limits it whenever rows
    // are laid out.
    row_count = rc;
    if (rc > kMaxRows || rc < 0)
        qDebug() << "TMGGrid: row count" << rc << "held to" << kMaxRows;
}

int TMGGrid::Rows() const {
    return std::clamp(row_count, 0, kMaxRows);
}

bool TMGGrid::ValidRow(int nr, const char* where) const {
    // Rows are numbered from 1. This guards the array index only; staying within the rows that
    // were laid out is up to the caller.
    if (nr >= 1 && nr <= kMaxRows)
        return true;
    qDebug() << "TMGGrid." << where << ": row" << nr << "ignored";
    return false;
}

void TMGGrid::Defaults() {
    // Runs after every cell write, so colours set through SetColors last for one cell. Bold is
    // taken over from the canvas and therefore survives.
    bg_color = clWhite;
    f_color = clBlack;
    cv.N_Font(10, clBlack, cv.Canvas().font().bold());
}

void TMGGrid::MakeSimpleGrid(int rows, int c1width, int c2width) {
    Q_UNUSED(rows);
    // Rows count from 1, so the base moves up by one row to put the first at the top, and it stays
    // moved after the call. Each row also goes up by r pixels so that neighbours share a frame
    // line: with baseY 100 and rowH 20, rows 1 and 2 start at 99 and 118.
    baseY -= rowH;
    for (int r = 1; r <= Rows(); ++r) {
        const int top = baseY + r * rowH - r;
        trow_rect[size_t(r)] = QRect(baseX, top, c1width, rowH);
        row_rect[size_t(r)] = QRect(baseX + c1width - 1, top, c2width, rowH);
        cv.N_ColorRect(baseX, top, c1width, rowH, MesRGB(247, 247, 247), frame_color);
        cv.N_ColorRect(baseX + c1width - 1, top, c2width, rowH, clWhite, frame_color);
    }
}

void TMGGrid::ColHead(int colw, const QString& cName) {
    // This draws the head and all the empty cells, and replaces the rectangles of the previous
    // column. Cells of a column therefore have to be written before the next ColHead.
    cv.N_Styl(MesRGB(242, 242, 242), frame_color, 1);
    cv.N_TextRect(QRect(baseX, baseY, colw, row_headH), cName, taLeft, 4);
    row_width = colw;
    for (int r = 1; r <= Rows(); ++r) {
        // Rows from row_space_nr on are shifted down by the gap, so SetRowSpace has to be called
        // before the columns it should affect. With 4 and 6, rows 4 and below sit 6 pixels lower.
        const int extra = r >= row_space_nr ? row_space : 0;
        const QRect cell(baseX, baseY + r * rowH + extra - r, colw, rowH);
        cv.N_ColorRect(cell.x(), cell.y(), colw, rowH, clWhite, frame_color);
        row_rect[size_t(r)] = cell;
    }
    // One pixel less than the width lets adjacent columns share their border: after a 60-pixel
    // column at 10 the next one starts at 69.
    baseX += colw - 1;
}

void TMGGrid::Write(const QRect& r, const QString& txt, TColor brush, int align) {
    cv.N_Font(font_size, f_color, cv.Canvas().font().bold());
    cv.N_Styl(brush, frame_color, 1);
    // Inside the cell's outline a text too wide for its margin gives up as much of it as it
    // needs, the same on both sides; one too wide for the cell itself is set smaller, down to
    // the smallest size a person reads, and only one too wide even then ends in an ellipsis,
    // so that its cut end (a right-aligned number would lose its leading digits) never reads
    // as another value.
    const int room = r.width() - 2 * cv.PenWidth();
    int need = cv.TextWidth(txt);
    int margin = 4;
    QString shown = txt;
    // With a cell 60 wide and a pen of 1 the room is 58: a text of 50 keeps the margin of 4, while
    // one of 56 gets a margin of 1 at its full size.
    if (need > room - margin) {
        int size = font_size;
        // The size drops one point at a time until the text fits. A font already at or below the
        // smallest size is left as it is.
        while (need > room && size > kSmallestReadSize) {
            --size;
            need = cv.TextWidth(size, txt);
        }
        if (size != font_size)
            cv.N_Font(size, f_color, cv.Canvas().font().bold());
        // If the text is still wider than the room the difference is negative, and the margin is
        // held at 0 before the text is shortened.
        margin = std::max((room - need) / 2, 0);
        if (need > room)
            shown = cv.N_Fitted(txt, size, room);
    }
    cv.N_TextRect(r, shown, align, margin);
    Defaults();
}

void TMGGrid::SimpleName(uint8_t nr, const QString& txt) {
    if (!ValidRow(nr, "SimpleName"))
        return;
    Write(trow_rect[nr], txt, MesRGB(242, 242, 242), taLeft);
}

void TMGGrid::Cell(uint8_t nr, const QString& txt) {
    if (!ValidRow(nr, "Cell"))
        return;
    Write(row_rect[nr], txt, bg_color, taLeft);
}

void TMGGrid::CellR(uint8_t nr, const QString& txt) {
    if (!ValidRow(nr, "CellR"))
        return;
    Write(row_rect[nr], txt, bg_color, taRight);
}

void TMGGrid::Floats(uint8_t nr, float aValue, const QString& format) {
    // A zero leaves the cell as ColHead drew it. Defaults is still needed then, or colours set for
    // this cell would carry over to the next one written.
    if (aValue != 0)
        CellR(nr, Fmt(format, aValue));
    else
        Defaults();
}

void TMGGrid::Ints(uint8_t nr, int aValue, const QString& units) {
    if (aValue == 0) {
        Defaults();
        return;
    }
    if (units.isEmpty())
        CellR(nr, Fmt(QStringLiteral("# ### ##0"), aValue));
    else
        CellR(nr, Fmt(QStringLiteral("# ### ##0 "), aValue) + units);
}

void TMGGrid::SecTimes(uint8_t nr, int aValue, int mode) {
    if (aValue == 0) {
        Defaults();
        return;
    }
    QString s;
    // A mode other than 0 or 1 leaves the text empty, but the cell is still painted in the current
    // background colour.
    if (mode == 0)
        s = myTime.SecTcDGM(aValue);
    else if (mode == 1)
        s = myTime.LhToLhStr(aValue);
    CellR(nr, s);
}

void TMGGrid::SetColors(TColor bgcolor, TColor fcolor) {
    // Applies to the next cell write only, as Defaults then restores white and black; call it
    // before each cell that needs its own colours.
    bg_color = bgcolor;
    f_color = fcolor;
}

void TMGGrid::SetRowSpace(int nr, int pix) {
    row_space_nr = nr;
    row_space = pix;
}

void TMGGrid::Space(int pix) {
    // Moves only the start of the next column. The remembered rectangles do not change, so cell
    // writes still go to the column laid out before.
    baseX += pix;
}
