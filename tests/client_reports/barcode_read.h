#pragma once
// Reads a bar code back from a report page: the page drawn into an image, one line through
// its bars scanned into modules, and EAN-13 modules decoded into their digits.

#include "treport.h"
#include "treport_render.h"

#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <algorithm>

namespace bcread {

// Reads EAN-13 digits back from module bars.
inline QString DecodeEan(const QString& m) {
    static const char* const L[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                      "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* const parity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                           "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    if (m.size() != 95)
        return {};
    QString digits, par;
    auto find = [&](const QString& code, bool right) {
        for (int d = 0; d < 10; ++d) {
            QString l = QLatin1String(L[d]);
            QString r;
            for (QChar c : l)
                r += c == u'1' ? u'0' : u'1';
            QString g = r;
            std::reverse(g.begin(), g.end());
            if (right ? code == r : code == l) {
                par += u'L';
                return d;
            }
            if (!right && code == g) {
                par += u'G';
                return d;
            }
        }
        return -1;
    };
    for (int i = 0; i < 12; ++i) {
        const int at = i < 6 ? 3 + 7 * i : 50 + 7 * (i - 6);
        const int d = find(m.mid(at, 7), i >= 6);
        if (d < 0)
            return {};
        digits += QString::number(d);
    }
    for (int f = 0; f < 10; ++f)
        if (par.left(6) == QLatin1String(parity[f]))
            return QString::number(f) + digits;
    return {};
}

// The n modules of the bar code on page nr as the page draws them: the page is drawn at scale
// image pixels per unit, and a line through the middle of its bars is read from the leftmost
// to the rightmost bar, one pixel in the middle of each module.
inline QString RenderedModules(const vrep::TPreparedReport& r, int nr, int n, double scale = 8) {
    if (nr < 0 || nr >= int(r.pages.size()) || n <= 0)
        return {};
    QRectF bars;
    for (const vrep::TPlaced& i : r.pages[size_t(nr)].items)
        if (i.bar)
            bars = bars.isNull() ? i.rect : bars.united(i.rect);
    if (bars.isNull())
        return {};
    QImage img(bars.size().toSize() * scale + QSize(2, 2), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        vrep::RenderPage(r, nr, p,
                         QRectF(-bars.left() * scale, -bars.top() * scale, r.page.Width() * scale,
                                r.page.Height() * scale));
    }
    const int y = int(bars.height() * scale / 2);
    const double w = bars.width() * scale / n;
    QString out;
    for (int k = 0; k < n; ++k)
        out += qGray(img.pixel(int((k + 0.5) * w), y)) < 128 ? u'1' : u'0';
    return out;
}

} // namespace bcread
