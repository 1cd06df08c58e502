/*
 * Looks a picture up by name, first in the shared resource holder MES_G_Res and then in a small
 * table of built-in SVG drawings. The built-in ones are rendered together on the first request
 * that the holder cannot serve, and later requests get copies of those images. A table entry joins
 * the name, the pixel size and the SVG text, and the rendered images are kept under the same index
 * as their entries.
 */
#include "uMRP_Art.h"

#include "uMES_G_Res.h"

#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <array>

namespace {

struct TArt {
    const char* name;
    QSize size;
    const char* svg; // on a view box of the picture's own size, on a transparent ground
};

// The # operator turns w and h into text, and neighbouring literals merge, so an entry is one
// constant string with its view box written in. The numbers must be plain literals and equal the
// entry's QSize; a different ratio would stretch the drawing, because Drawn renders to the whole
// image.
#define MRP_SVG(w, h, body)                                                                        \
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 " #w " " #h "' fill='none' "             \
    "stroke-linecap='round' stroke-linejoin='round'>" body "</svg>"

// The count in the type sizes the cache in MRP_Picture too, so a new picture needs its entry here
// and a higher count.
const std::array<TArt, 3> kArt = {{
    // A report sheet with its bars: the order's report.
    {"Image_brp_rap_l", kMrpReportGlyph,
     MRP_SVG(28, 33,
             "<path d='M4 2h14l6 6v23H4z' fill='#ffffff' stroke='#606060' stroke-width='1.5'/>"
             "<path d='M18 2v6h6' stroke='#606060' stroke-width='1.5'/>"
             "<path d='M8 9h7M8 13h11' stroke='#909090' stroke-width='1.5'/>"
             "<rect x='7' y='20' width='3.5' height='8' fill='#2f7fd0'/>"
             "<rect x='12.5' y='16' width='3.5' height='12' fill='#00b900'/>"
             "<rect x='18' y='22' width='3.5' height='6' fill='#e84040'/>")},
    // A stopwatch over a row of cycles around their mean: the cycle times.
    {"Image_act", kMrpActPicture,
     MRP_SVG(190, 170,
             "<rect x='55' y='4' width='16' height='10' rx='2' fill='#606060'/>"
             "<path d='M63 14v8M99 31l8-8' stroke='#606060' stroke-width='5'/>"
             "<circle cx='63' cy='66' r='44' fill='#ffffff' stroke='#606060' stroke-width='5'/>"
             "<path d='M63 66V30a36 36 0 0 1 33 22z' fill='#00a2e8' fill-opacity='0.35'/>"
             "<path d='M63 28v7M63 97v7M25 66h7M94 66h7' stroke='#808080' stroke-width='3'/>"
             "<path d='M63 66l23-21' stroke='#e84040' stroke-width='5'/>"
             "<circle cx='63' cy='66' r='5' fill='#606060'/>"
             "<g fill='#00b900'>"
             "<rect x='8' y='138' width='20' height='26'/><rect x='38' y='130' width='20' "
             "height='34'/><rect x='68' y='134' width='20' height='30'/>"
             "<rect x='98' y='126' width='20' height='38'/><rect x='128' y='136' width='20' "
             "height='28'/><rect x='158' y='132' width='20' height='32'/></g>"
             "<path d='M4 133h182' stroke='#e84040' stroke-width='2' stroke-dasharray='6 4'/>"
             "<path d='M4 165h182' stroke='#606060' stroke-width='2'/>"
             "<path d='M126 28a34 34 0 0 1 40 40' stroke='#606060' stroke-width='4'/>"
             "<path d='M158 66l8 4 5-9' stroke='#606060' stroke-width='4'/>")},
    // A failure sign and a wrench over the time line of work between failures and repairs.
    {"Image_act3", kMrpFailurePicture,
     MRP_SVG(220, 190,
             "<path d='M68 10l52 92H16z' fill='#e84040' stroke='#a02020' stroke-width='4'/>"
             "<path d='M68 40v32' stroke='#ffffff' stroke-width='9'/>"
             "<circle cx='68' cy='87' r='6' fill='#ffffff'/>"
             "<g transform='rotate(40 170 62)'>"
             "<rect x='162' y='40' width='16' height='66' rx='5' fill='#808080'/>"
             "<circle cx='170' cy='34' r='19' fill='#808080'/>"
             "<rect x='163' y='12' width='14' height='22' fill='#ffffff'/></g>"
             "<g fill='#00b900'><rect x='12' y='140' width='52' height='22'/>"
             "<rect x='78' y='140' width='58' height='22'/>"
             "<rect x='150' y='140' width='38' height='22'/></g>"
             "<g fill='#e84040'><rect x='64' y='140' width='14' height='22'/>"
             "<rect x='136' y='140' width='14' height='22'/>"
             "<rect x='188' y='140' width='12' height='22'/></g>"
             "<path d='M12 132h52M78 132h58' stroke='#00a2e8' stroke-width='3'/>"
             "<path d='M12 127v10M64 127v10M78 127v10M136 127v10' stroke='#00a2e8' "
             "stroke-width='3'/>"
             "<path d='M8 174h200M200 168l8 6-8 6' stroke='#606060' stroke-width='3'/>")},
}};

#undef MRP_SVG

// Renders one entry at its own size. SVG text that does not parse gives a null image, the same
// answer MRP_Picture gives for an unknown name.
QImage Drawn(const TArt& a) {
    QSvgRenderer svg(QByteArray(a.svg));
    if (!svg.isValid())
        return {};
    QImage img(a.size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without this fill the parts the drawing leaves open
    // would show random pixels.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(a.size)));
    return img;
}

} // namespace

// The holder is asked on each call, before the cache, so artwork that it receives later still
// takes the place of a built-in drawing from the next call on.
QImage MRP_Picture(const QString& name) {
    if (MES_G_Res.HasPicture(name))
        return MES_G_Res.Picture(name);
    // Ours are drawn on first use and kept for the process.
    static const std::array<QImage, kArt.size()> ours = [] {
        std::array<QImage, kArt.size()> out;
        // Drawn in the order of kArt, so that ours[i] belongs to kArt[i] in the search below. The
        // static's initialiser runs once, even when several threads make the first call.
        for (size_t i = 0; i < kArt.size(); ++i)
            out[i] = Drawn(kArt[i]);
        return out;
    }();
    for (size_t i = 0; i < kArt.size(); ++i)
        if (name == QLatin1String(kArt[i].name))
            return ours[i];
    return {};
}
