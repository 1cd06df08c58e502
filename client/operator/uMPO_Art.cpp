/*
 * Keeps the button pictures as SVG text in one table and renders them to images on request.
 * MpoInstallArt walks the table and fills the gaps in the picture holder, and MpoArtNames lists
 * the same table, so a new row reaches both.
 */
#include "uMPO_Art.h"

#include "uMES_G_Res.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

namespace {

struct Art {
    const char* name;
    int size;
    const char* svg; // drawn on a 40 x 40 view box, light strokes for the dark buttons
};

// Joins adjacent string literals at compile time, so body must itself be a literal. Shapes inherit
// no fill and a light stroke from the root element, which is why the filled lamps and dots switch
// the stroke off themselves.
#define MPO_SVG(body)                                                                              \
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40' fill='none' stroke='#f2f2f2' "    \
    "stroke-width='2.5' stroke-linecap='round' stroke-linejoin='round'>" body "</svg>"

const Art kArt[] = {
    // A signal tower: the machine's status lamps.
    {"Image_po_status", kMpoPictureSize,
     MPO_SVG("<rect x='13' y='3' width='14' height='28' rx='3'/>"
             "<circle cx='20' cy='10' r='3' fill='#e84040' stroke='none'/>"
             "<circle cx='20' cy='17' r='3' fill='#f0c020' stroke='none'/>"
             "<circle cx='20' cy='24' r='3' fill='#30c060' stroke='none'/>"
             "<path d='M20 31v5M12 37h16'/>")},
    // An operator at the machine.
    {"Image_po_op", kMpoPictureSize,
     MPO_SVG("<circle cx='20' cy='11' r='6'/>"
             "<path d='M8 36c0-8 5-13 12-13s12 5 12 13'/>"
             "<path d='M14 6h12' stroke='#f0c020'/>")},
    // The information mark.
    {"Image_po_info", kMpoInfoSize,
     MPO_SVG("<circle cx='20' cy='20' r='16' fill='#2f7fd0' stroke='none'/>"
             "<path d='M20 18v11' stroke-width='4'/>"
             "<circle cx='20' cy='11.5' r='2.5' fill='#f2f2f2' stroke='none'/>")},
    // A clipboard with the order's lines.
    {"Image_po_task", kMpoPictureSize,
     MPO_SVG("<rect x='8' y='6' width='24' height='31' rx='2'/>"
             "<rect x='14' y='3' width='12' height='6' rx='1.5' fill='#5d5d5d'/>"
             "<path d='M13 17h14M13 23h14M13 29h9'/>")},
    // An andon lamp calling for help.
    {"Image_po_andon", kMpoPictureSize,
     MPO_SVG("<path d='M11 30V20a9 9 0 0 1 18 0v10z' fill='#e84040'/>"
             "<path d='M7 34h26M20 4v4M7 10l3 3M33 10l-3 3'/>")},
    // Line-side boxes on a shelf.
    {"Image_po_market", kMpoPictureSize,
     MPO_SVG("<rect x='6' y='20' width='12' height='12'/>"
             "<rect x='22' y='20' width='12' height='12'/>"
             "<rect x='14' y='6' width='12' height='12'/>"
             "<path d='M3 36h34'/>")},
};

#undef MPO_SVG

// The 40-unit view box is scaled to the image size: at 26 px the factor is 0.65, so the
// information disc of radius 16 becomes 10.4 px. Text that does not parse as SVG gives a null
// image.
QImage Render(const Art& a) {
    QImage img(a.size, a.size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the drawing does not cover them all.
    img.fill(Qt::transparent);
    QSvgRenderer svg(QByteArray(a.svg));
    if (!svg.isValid())
        return {};
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p);
    return img;
}

} // namespace

void MpoInstallArt(TMES_G_Res& res) {
    for (const Art& a : kArt) {
        const QString name = QString::fromLatin1(a.name);
        // Asked before rendering, so no work is spent on a picture that would be thrown away.
        if (!res.HasPicture(name))
            res.SetPicture(name, Render(a));
    }
}

QStringList MpoArtNames() {
    QStringList out;
    for (const Art& a : kArt)
        out << QString::fromLatin1(a.name);
    return out;
}
