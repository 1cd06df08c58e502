/*
 * Draws the clients' icons and pictures in code and stores them in a TMES_G_Res under the names by
 * which they are looked up. InstallMesArtwork builds the whole set and finishes by calling
 * InstallEventArtwork and InstallMesMenuImages; the menu list can also be installed alone. Except
 * for the menu images, a picture comes from Make, which opens a canvas on a new image, runs a
 * painting function on it and returns the result. Single pictures are keyed by name, while in an
 * image list the position is the picture number, so spelling and push order are both part of the
 * contract.
 */
#include "uMES_G_Art.h"

#include "tmescanvas.h"
#include "tmestool.h"
#include "uHBXL_ui.h"
#include "uMES_G_Res.h"

#include <QtGui/QColor>
#include <QtGui/QPainter>

#include <functional>

namespace {

using Painter = std::function<void(TMesCanvas&, int w, int h)>;

// A picture of w x h drawn by paint: on a transparent background (so an icon sits on any
// panel colour), or on bg.
QImage Make(int w, int h, const Painter& paint, TColor bg = clNone) {
    // clNone stands for "transparent". The white fill is then only a start that the next lines
    // wipe; the conversion is needed because transparency can be stored only in a format with an
    // alpha channel.
    QImage img = TMesCanvas::NewImage(w, h, bg == clNone ? clWhite : bg);
    if (bg == clNone) {
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
    }
    QPainter p(&img);
    TMesCanvas cv(p);
    // The painting function runs here, before Make returns, and is not kept. That is why callers
    // may capture loop variables and parameters by reference.
    paint(cv, w, h);
    // Painting is closed before the image is handed out; cv works through p and must not draw
    // after this.
    p.end();
    return img;
}

// A filled disc with a darker rim.
void Disc(TMesCanvas& cv, int l, int t, int r, int b, TColor c) {
    // Brush and pen stay set on the canvas afterwards, so whatever is drawn next has to choose its
    // own.
    cv.SetBrush(c);
    cv.SetPen(hbxGt.ColorDarkLight(c, -45), 1);
    cv.N_Ellipse(l, t, r, b);
}

// A triangle pointing up (or right) filled row by row.
void TriangleUp(TMesCanvas& cv, int cx, int top, int bottom, TColor c) {
    const int h = bottom - top;
    for (int i = 0; i < h; ++i) {
        // The half width grows by 5 pixels for 8 rows, rounded down. With top 1 and bottom 15 the
        // last row is i = 13, giving 65 / 8 = 8, so around cx = 8 the base reaches both edges of a
        // 16 pixel icon. A bottom at or above top draws nothing.
        const int half = (i * 5) / 8;
        cv.N_HLine(cx - half, cx + half + 1, top + i, c, 1);
    }
}

// Works by columns from the tall base at left to the tip. For width 7 the half height is 35 / 8 =
// 4 in the first column and 5 / 8 = 0 in the last.
void TriangleRight(TMesCanvas& cv, int left, int cy, int width, TColor c) {
    for (int i = 0; i < width; ++i) {
        const int half = ((width - i) * 5) / 8;
        cv.N_VLine(left + i, cy - half, cy + half + 1, c, 1);
    }
}

void StatusGlyph(TMesCanvas& cv, int n, int s) {
    const TColor g = clWhite;
    const int c = s / 2;
    // The glyphs are built from this unit, an eighth of the side, so one set of formulas serves
    // the three icon sizes; the minimum of 1 keeps strokes from vanishing. For side 16, c = 8 and
    // u = 2, and the pause bars start at x = 3 and x = 10, both 3 wide and 8 high.
    const int u = std::max(1, s / 8);
    switch (n) {
    case 0: // planned stop: pause bars
        cv.N_FillRect(c - 2 * u - u / 2, c - 2 * u, u + 1, 4 * u, g, g, 1);
        cv.N_FillRect(c + u, c - 2 * u, u + 1, 4 * u, g, g, 1);
        break;
    case 1: // micro-stop: a dot
        cv.N_FillRect(c - u, c - u, 2 * u, 2 * u, g, g, 1);
        break;
    case 2: // unplanned stop: a bar
        cv.N_FillRect(c - 2 * u - 1, c - u / 2 - 1, 4 * u + 2, u + 1, g, g, 1);
        break;
    case 3: // setup: a cross
        cv.N_FillRect(c - 2 * u, c - u / 2, 4 * u + 1, u + 1, g, g, 1);
        cv.N_FillRect(c - u / 2, c - 2 * u, u + 1, 4 * u + 1, g, g, 1);
        break;
    case 4: // no operator: a diagonal cross
        cv.SetPen(g, u);
        cv.N_Line(c - 2 * u, c - 2 * u, c + 2 * u + 1, c + 2 * u + 1);
        cv.N_Line(c + 2 * u, c - 2 * u, c - 2 * u - 1, c + 2 * u + 1);
        break;
    case 5: // failure: an exclamation mark
        cv.N_FillRect(c - u / 2, c - 2 * u - 1, u + 1, 3 * u, g, g, 1);
        cv.N_FillRect(c - u / 2, c + 2 * u - u / 2, u + 1, u + 1, g, g, 1);
        break;
    default: // work: play
        // Status 6 lands here, as would a number outside 0 to 5. Starting one and a half units
        // left of centre balances the triangle: for side 16 it covers columns 5 to 11.
        TriangleRight(cv, c - u - u / 2, c, 3 * u + 1, g);
        break;
    }
}

// Called with 0 to 3; the last colour also serves any other number.
TColor AndonColor(int n) {
    switch (n) {
    case 0:
        return MesRGB(160, 160, 160);
    case 1:
        return MesRGB(255, 170, 0);
    case 2:
        return MesRGB(230, 30, 30);
    default:
        return MesRGB(150, 40, 200);
    }
}

TColor Hue(int n) {
    // Steps of 47 degrees put neighbouring numbers far apart on the colour wheel, and since 47 and
    // 360 share no factor, no hue repeats within 360 numbers. For example, 8 gives 376 % 360 = 16.
    // n must not be negative, as a negative hue is not a valid colour.
    return QColorToTColor(QColor::fromHsv((n * 47) % 360, 110, 215));
}

// Parts are painted back to front, so their order matters. Offsets from the left and top are fixed
// and those using w and h follow the right and bottom edges; the proportions suit the 64 x 48 size
// used by the caller.
void MachinePicture(TMesCanvas& cv, int n, int w, int h) {
    const TColor body = Hue(n);
    const TColor dark = hbxGt.ColorDarkLight(body, -50);
    // Base plate, body, control screen, spindle or conveyor by kind.
    cv.N_FillRect(2, h - 8, w - 4, 6, MesRGB(90, 90, 90), MesRGB(40, 40, 40), 1);
    hbxGt.CVGradientF(cv, QRect(5, 8, w - 12, h - 17), hbxGt.ColorDarkLight(body, 60), body, dark,
                      gHorizontal1);
    cv.N_FillRect(8, 12, 14, 10, MesRGB(30, 60, 90), clBlack, 1);
    cv.N_FillRect(10, 14, 10, 2, MesRGB(0, 220, 120), MesRGB(0, 220, 120), 1);
    // The remainder picks the shape: 3 gets an upright post, 1 a low box, 2 a disc. Consecutive
    // machines thus differ in shape as well as in hue.
    switch (n % 3) {
    case 0:
        cv.N_FillRect(w - 20, 4, 8, 18, MesRGB(200, 200, 200), dark, 1);
        break;
    case 1:
        cv.N_FillRect(w - 22, 26, 14, 8, MesRGB(220, 220, 220), dark, 1);
        break;
    default:
        cv.SetBrush(MesRGB(220, 220, 220));
        cv.SetPen(dark, 1);
        cv.N_Ellipse(w - 22, 14, w - 8, 28);
        break;
    }
    cv.N_Font(7, clBlack, true);
    // Without this the number would be written on a filled box that hides the gradient behind it.
    cv.N_Transparent(true);
    cv.N_TextOut(9, h - 20, QString::number(n));
}

void Mood(TMesCanvas& cv, int n, int s) {
    static const TColor colors[5] = {MesRGB(230, 40, 40), MesRGB(255, 140, 0), MesRGB(240, 210, 0),
                                     MesRGB(150, 210, 40), MesRGB(0, 170, 60)};
    // The table runs from red for 1 to green for 5; the clamp keeps the index inside it.
    Disc(cv, 1, 1, s - 1, s - 1, colors[std::clamp(n, 1, 5) - 1]);
    cv.N_FillRect(s / 3 - 1, s / 3, 3, 4, clBlack, clBlack, 1);
    cv.N_FillRect(2 * s / 3 - 1, s / 3, 3, 4, clBlack, clBlack, 1);
    cv.SetPen(clBlack, 2);
    const int y = 2 * s / 3 + 1;
    const int bend = (n - 3) * 2; // frown below 3, smile above
    // Two strokes meet in the middle of the mouth. With s = 32, y is 22: n = 1 gives bend -4, so
    // the ends lie at 24 and the middle at 20, a frown; n = 5 gives ends at 20 and the middle at
    // 24, a smile; n = 3 gives a flat line.
    cv.N_Line(s / 4, y - bend / 2, s / 2, y + bend / 2);
    cv.N_Line(s / 2, y + bend / 2, 3 * s / 4 + 1, y - bend / 2);
}

// A clock face with a ring colour and a hand.
void Clock(TMesCanvas& cv, int s, TColor ring, int handDx, int handDy) {
    Disc(cv, 0, 0, s, s, ring);
    cv.SetBrush(clWhite);
    cv.SetPen(clWhite, 1);
    // The white face covers all but a fifth of the side, leaving the ring: 3 pixels at side 16, 4
    // at side 24.
    cv.N_Ellipse(s / 5, s / 5, s - s / 5, s - s / 5);
    cv.SetPen(clBlack, std::max(1, s / 12));
    const int c = s / 2;
    // Hand offsets are in sixteenths of the side, so one pair fits both sizes: 4 becomes 4 pixels
    // at side 16 and 6 at side 24. Multiplying before dividing matters, since 24 / 16 alone would
    // round down to 1.
    cv.N_Line(c, c, c + handDx * s / 16, c + handDy * s / 16);
    // The second hand is fixed, pointing straight up for a quarter of the side.
    cv.N_Line(c, c, c, c - s / 4);
}

QImage Letter(int s, TColor bg, const QString& text, TColor fg = clWhite) {
    return Make(
        s, s,
        [&](TMesCanvas& cv, int w, int h) {
            cv.N_FillRect(0, 0, w, h, bg, hbxGt.ColorDarkLight(bg, -40), 1);
            // The font must be set before the text is measured for centring below. Size follows
            // the side, 7 at 16 and 9 at 20, and the floor of 6 keeps the 12 pixel tiles legible.
            cv.N_Font(std::max(6, s / 2 - 1), fg, true);
            cv.N_Transparent(true);
            const int tw = cv.TextWidth(text);
            cv.N_TextOut((w - tw) / 2, (h - cv.TextHeight(text)) / 2, text);
        },
        clBlack);
}

// The pictures of the event lists (ImageList_ev, 16 x 16, by the list's picture numbers), the
// camera of the event card and the operator mark of the trend strips.
void InstallEventArtwork(TMES_G_Res& res) {
    // The position in ev is the number the event lists use, so a new picture belongs at the end;
    // inserting one earlier would shift all that follow.
    std::vector<QImage> ev;
    auto letter = [&ev](TColor bg, const char* t) {
        ev.push_back(Letter(16, bg, QString::fromUtf8(t)));
    };
    letter(MesRGB(0, 120, 215), "S");                            // 0 status change
    letter(MesRGB(0, 150, 150), "O");                            // 1 operator in and out
    letter(MesRGB(0, 160, 70), "Z");                             // 2 order events
    letter(MesRGB(150, 40, 200), "U");                           // 3 user events
    letter(MesRGB(120, 120, 0), "P");                            // 4 power
    ev.push_back(Make(16, 16, [](TMesCanvas& cv, int w, int h) { // 5 comment: a speech bubble
        cv.N_FillRect(1, 2, w - 2, h - 7, clWhite, MesRGB(60, 60, 60), 1);
        cv.N_VLine(4, h - 5, h - 1, MesRGB(60, 60, 60), 1);
        cv.N_HLine(4, 8, h - 5, clWhite, 1);
        for (int i = 0; i < 2; ++i)
            cv.N_HLine(4, w - 4, 5 + 3 * i, MesRGB(0, 120, 215), 1);
    }));
    ev.push_back(Make(16, 16, [](TMesCanvas& cv, int w, int h) { // 6 andon handled
        TriangleUp(cv, w / 2, 1, h - 1, MesRGB(255, 170, 0));
    }));
    ev.push_back(Make(16, 16, [](TMesCanvas& cv, int w, int h) { // 7 andon call
        TriangleUp(cv, w / 2, 1, h - 1, MesRGB(220, 0, 0));
        cv.N_VLine(w / 2, 6, h - 5, clWhite, 2);
    }));
    auto flag = [&ev](TColor c) {
        ev.push_back(Make(16, 16, [c](TMesCanvas& cv, int, int h) {
            cv.N_VLine(3, 1, h - 1, MesRGB(60, 60, 60), 1);
            cv.N_FillRect(4, 2, 9, 6, c, hbxGt.ColorDarkLight(c, -40), 1);
        }));
    };
    flag(MesRGB(255, 220, 0));                                // 8 mark 1
    flag(MesRGB(230, 40, 40));                                // 9 mark 2
    // An empty transparent picture still has to be pushed, or 11 and 12 would move down by one.
    ev.push_back(Make(16, 16, [](TMesCanvas&, int, int) {})); // 10 no mark
    letter(MesRGB(90, 90, 90), "T");                          // 11 task and tool events
    letter(MesRGB(200, 30, 30), "N");                         // 12 maintenance
    // ev is given away here. The letter and flag helpers hold references to it, so they must not
    // be called past this point.
    res.SetImageList(QStringLiteral("ImageList_ev"), std::move(ev));
    res.SetPicture(QStringLiteral("Image_camera"), Make(24, 24, [](TMesCanvas& cv, int w, int h) {
                       cv.N_FillRect(1, 6, w - 2, h - 9, MesRGB(70, 70, 70), clBlack, 1);
                       cv.N_FillRect(w / 2 - 5, 3, 10, 4, MesRGB(70, 70, 70), clBlack, 1);
                       Disc(cv, w / 2 - 6, 8, w / 2 + 6, 20, MesRGB(170, 200, 230));
                       cv.N_Pixel(w - 5, 9, MesRGB(255, 200, 0));
                   }));
    res.SetPicture(QStringLiteral("Image_mop"), Make(12, 12, [](TMesCanvas& cv, int w, int h) {
                       Disc(cv, w / 4, 0, 3 * w / 4 + 1, h / 2, MesRGB(240, 200, 160));
                       cv.N_FillRect(1, h / 2, w - 2, h / 2, MesRGB(17, 178, 60),
                                     MesRGB(10, 120, 40), 1);
                   }));
}

// Menu image n: a rounded tile of a hue of its own with a white bar at one of three heights.
QImage MenuImage(int n) {
    QImage img(20, 20, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so without this fill the corners outside the rounded tile
    // would show garbage.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv((n * 47) % 360, 120, 230));
    p.drawRoundedRect(2, 2, 16, 16, 3, 3);
    // The alpha of 200 lets a little of the tile colour through the bar.
    p.setBrush(QColor(255, 255, 255, 200));
    // The bar's top is at 6, 9 or 12 for remainders 0, 1 and 2.
    p.drawRect(5, 6 + (n % 3) * 3, 10, 2);
    return img;
}

} // namespace

void InstallMesMenuImages(TMES_G_Res& res) {
    const QString name = QString::fromLatin1(kMesMenuImages);
    // A list already present is kept, so calling this alone first and then through
    // InstallMesArtwork draws the menu images once.
    if (res.ListCount(name) != 0)
        return;
    std::vector<QImage> list;
    for (int i = 0; i < kMesMenuImageCount; ++i)
        list.push_back(MenuImage(i));
    res.SetImageList(name, std::move(list));
}

// Text is painted and measured along the way, which in Qt needs an existing QGuiApplication.
void InstallMesArtwork(TMES_G_Res& res) {
    // Letter positions must match the icon sizes 0, 1 and 2 and the order of kIconSide; size 1
    // with status 2 becomes "Image_status_2_m".
    const QString letters = QStringLiteral("smb");
    for (int size = 0; size < 3; ++size) {
        const int s = kIconSide[size];
        const QString l = letters.mid(size, 1);
        for (int n = 0; n <= 6; ++n) {
            // Status 0 has a fixed grey, while 1 to 6 take their colour from the status tool now.
            // A later change of those colours does not reach pictures already drawn.
            const TColor c = n == 0 ? MesRGB(150, 150, 150) : MesToolRef().Status.getColor(n);
            res.SetPicture(QStringLiteral("Image_status_%1_%2").arg(n).arg(l),
                           Make(s, s, [&](TMesCanvas& cv, int w, int h) {
                               Disc(cv, 0, 0, w, h, c);
                               StatusGlyph(cv, n, s);
                           }));
        }
        for (int n = 0; n <= 3; ++n)
            res.SetPicture(
                QStringLiteral("Image_andon_%1_%2").arg(n).arg(l),
                Make(s, s, [&](TMesCanvas& cv, int w, int h) {
                    // The darker triangle goes first; the brighter one starts two rows lower and
                    // ends one row sooner, which leaves a dark outline of one or two pixels along
                    // the slopes.
                    TriangleUp(cv, w / 2, 1, h - 1, hbxGt.ColorDarkLight(AndonColor(n), -35));
                    TriangleUp(cv, w / 2, 3, h - 2, AndonColor(n));
                    const int u = std::max(1, s / 10);
                    // Stem and dot of an exclamation mark. At side 16, u is 1: the stem takes rows
                    // 5 to 9 and the dot rows 11 and 12, above the triangle's base.
                    cv.N_FillRect(w / 2 - u / 2, h / 3, u + 1, h / 3, clBlack, clBlack, 1);
                    cv.N_FillRect(w / 2 - u / 2, h - 3 - u - 1, u + 1, u + 1, clBlack, clBlack, 1);
                }));
        res.SetPicture(QStringLiteral("Image_nopower_%1").arg(l),
                       Make(s, s, [&](TMesCanvas& cv, int w, int h) {
                           Disc(cv, 0, 0, w, h, MesRGB(40, 40, 40));
                           cv.SetPen(MesRGB(255, 220, 0), std::max(1, s / 10));
                           // The three strokes join into a lightning bolt. At side 16 they run
                           // from (10, 2) to (5, 9), from (5, 8) to (10, 8) and from (10, 8) to
                           // (6, 14).
                           cv.N_Line(w / 2 + w / 8, h / 6, w / 3, h / 2 + 1);
                           cv.N_Line(w / 3, h / 2, 2 * w / 3, h / 2);
                           cv.N_Line(2 * w / 3, h / 2, w / 2 - w / 8, h - h / 6);
                       }));
    }
    // Numbering starts at 1, so there is no "Image0".
    for (int n = 1; n <= 42; ++n)
        res.SetPicture(
            QStringLiteral("Image%1").arg(n),
            Make(64, 48, [n](TMesCanvas& cv, int w, int h) { MachinePicture(cv, n, w, h); }));
    for (int n = 1; n <= 5; ++n)
        res.SetPicture(QStringLiteral("Image_oee%1").arg(n),
                       Make(32, 32, [n](TMesCanvas& cv, int w, int) { Mood(cv, n, w); }));
    struct ClockPic {
        const char* name;
        int side;
        TColor ring;
        int dx, dy;
    };
    // Entries come in pairs sharing ring colour and hand, 16 pixels and then 24. The larger name
    // adds a "b", but a capital "B" in "Image_fwydB"; a look-up has to use the same spelling.
    const ClockPic clocks[] = {
        {"Image_fcykl", 16, MesRGB(120, 120, 120), -4, 2},
        {"Image_fcyklb", 24, MesRGB(120, 120, 120), -4, 2},
        {"Image_fbcykl", 16, MesRGB(0, 160, 70), 4, 0},
        {"Image_fbcyklb", 24, MesRGB(0, 160, 70), 4, 0},
        {"Image_fwyd", 16, MesRGB(0, 120, 215), 4, -4},
        {"Image_fwydB", 24, MesRGB(0, 120, 215), 4, -4},
        {"Image_fcc", 16, MesRGB(230, 120, 0), 3, 3},
        {"Image_fccb", 24, MesRGB(230, 120, 0), 3, 3},
    };
    for (const ClockPic& c : clocks)
        res.SetPicture(QString::fromLatin1(c.name),
                       Make(c.side, c.side, [&c](TMesCanvas& cv, int w, int) {
                           Clock(cv, w, c.ring, c.dx, c.dy);
                       }));
    res.SetPicture(QStringLiteral("Image_ftask"), Make(16, 16, [](TMesCanvas& cv, int w, int h) {
                       cv.N_FillRect(2, 1, w - 4, h - 2, clWhite, MesRGB(60, 60, 60), 1);
                       for (int i = 0; i < 3; ++i)
                           cv.N_HLine(4, w - 4, 4 + 3 * i, MesRGB(0, 120, 215), 1);
                       cv.N_FillRect(4, h - 5, 5, 2, MesRGB(0, 170, 60), MesRGB(0, 170, 60), 1);
                   }));
    res.SetPicture(QStringLiteral("Image_pbar"), Make(760, 260, [](TMesCanvas& cv, int w, int h) {
                       hbxGt.CVGradientF(cv, QRect(0, 0, w - 1, h - 1), MesRGB(250, 250, 250),
                                         MesRGB(215, 222, 230), MesRGB(150, 150, 150),
                                         gHorizontal1);
                       // The box has fixed coordinates, x 655 to 755 and y 40 to 110, and does not
                       // follow w and h. Changing the picture's size means moving it by hand.
                       cv.N_FillRect(655, 40, 100, 70, MesRGB(60, 90, 140), MesRGB(40, 60, 100), 1);
                   }));
    res.SetPicture(QStringLiteral("Image_worker"), Make(24, 24, [](TMesCanvas& cv, int w, int h) {
                       Disc(cv, w / 3, 1, 2 * w / 3 + 1, h / 2 - 1, MesRGB(240, 200, 160));
                       cv.N_FillRect(w / 4, h / 2, w / 2 + 1, h / 2 - 1, MesRGB(0, 100, 200),
                                     MesRGB(0, 60, 140), 1);
                       // Drawn last so that it covers the top of the head.
                       cv.N_FillRect(w / 3 - 1, 0, w / 3 + 3, 3, MesRGB(255, 200, 0),
                                     MesRGB(200, 150, 0), 1);
                   }));
    res.SetPicture(QStringLiteral("Image_noandon"), Make(24, 24, [](TMesCanvas& cv, int w, int h) {
                       TriangleUp(cv, w / 2, 2, h - 2, MesRGB(200, 200, 200));
                       cv.SetPen(MesRGB(200, 0, 0), 2);
                       // The red stroke must follow the triangle to cross over it.
                       cv.N_Line(2, h - 2, w - 2, 2);
                   }));
    struct LetterPic {
        const char* name;
        int side;
        TColor bg;
        const char* text;
    };
    // Tiles that differ only in side, colour and text; one more row adds one more picture.
    const LetterPic lettersPics[] = {
        {"Image_si_kr", 20, MesRGB(0, 120, 215), "K"},
        {"Image_si_cc", 20, MesRGB(230, 120, 0), "C"},
        {"Image_si_market", 20, MesRGB(0, 160, 70), "M"},
        {"Image_si_naprawa", 20, MesRGB(200, 30, 30), "R"},
        {"Image_si_setup", 20, MesRGB(150, 40, 200), "S"},
        {"Image_si_pun", 20, MesRGB(120, 120, 0), "P"},
        {"Image_si_message", 20, MesRGB(60, 90, 140), "@"},
        {"Image_si_ic", 20, MesRGB(0, 150, 150), "I"},
        {"Image_si_pt_c", 20, MesRGB(90, 90, 90), "T"},
        {"Image_imarket", 24, MesRGB(0, 160, 70), "M"},
        {"Image_imarketb", 32, MesRGB(0, 160, 70), "M"},
        {"Image_t24_brak", 12, MesRGB(200, 30, 30), "B"},
        {"Image_t24_andon", 12, MesRGB(255, 170, 0), "A"},
        {"Image_t24_op", 12, MesRGB(0, 120, 215), "O"},
        {"Image_t24_task", 12, MesRGB(0, 160, 70), "Z"},
    };
    for (const LetterPic& p : lettersPics)
        res.SetPicture(QString::fromLatin1(p.name),
                       Letter(p.side, p.bg, QString::fromUtf8(p.text)));
    // The index here is the picture number in both range lists; the first three are blue, the
    // other three grey.
    const QString ranges[] = {QStringLiteral("M"),  QStringLiteral("S"),  QStringLiteral("T"),
                              QStringLiteral("-1"), QStringLiteral("-2"), QStringLiteral("-3")};
    std::vector<QImage> big;
    std::vector<QImage> small;
    for (int n = 0; n < 6; ++n) {
        const TColor c = n < 3 ? MesRGB(0, 120, 215) : MesRGB(110, 110, 110);
        auto draw = [&](TMesCanvas& cv, int w, int h) {
            Disc(cv, 0, 0, w, h, c);
            // Tells the two sizes apart: 26 pixels gets font 10, 16 pixels gets 7.
            cv.N_Font(w > 20 ? 10 : 7, clWhite, true);
            cv.N_Transparent(true);
            const QString& t = ranges[n];
            cv.N_TextOut((w - cv.TextWidth(t)) / 2, (h - cv.TextHeight(t)) / 2, t);
        };
        // Both lists are filled in the same pass by the same function, so a number means the same
        // picture in either size.
        big.push_back(Make(26, 26, draw));
        small.push_back(Make(16, 16, draw));
    }
    res.SetImageList(QStringLiteral("ImageList_z_26"), std::move(big));
    res.SetImageList(QStringLiteral("ImageList_z16"), std::move(small));
    InstallEventArtwork(res);
    InstallMesMenuImages(res);
}
