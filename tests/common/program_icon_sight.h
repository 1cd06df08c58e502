#pragma once
// What a person sees of a program's icon: the pixels of the icon's own ground colour, each
// program's of its own, in the left 30 px of a title bar or in a picture of the icon.

#include "hbx_program_icon.h"

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace iconsight {

struct TProgramIcon {
    const char* name;
    THBX_Program program;
    QColor ground; // the colour the icon's picture is filled with
};

inline constexpr TProgramIcon kPrograms[] = {
    {"Client", THBX_Program::Client, QColor(0x2E, 0x9B, 0xDA)},
    {"ClientHD", THBX_Program::ClientHD, QColor(0x2E, 0xAA, 0x55)},
    {"Constructor", THBX_Program::Constructor, QColor(0xE8, 0x87, 0x1E)},
    {"Station", THBX_Program::Station, QColor(0xB8, 0x3A, 0x3A)},
};

inline const TProgramIcon& Of(THBX_Program p) {
    for (const TProgramIcon& i : kPrograms)
        if (i.program == p)
            return i;
    return kPrograms[0];
}

// The pixels of a picture within a few steps of a colour.
inline int PixelsOf(const QImage& img, const QColor& c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            n += std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
                     std::abs(p.blue() - c.blue()) <=
                 6;
        }
    return n;
}

// The left 30 px of a shown title bar's panel, where its icon stands.
inline QImage IconPlace(QWidget& bar) {
    return bar.grab(QRect(0, 0, 30, bar.height())).toImage();
}

// Of a 24 px icon the ground fills about half; a flat bar has none of it.
inline constexpr int kLeast = 150;

} // namespace iconsight
