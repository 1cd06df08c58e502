#pragma once
// Image lists whose every image is one colour of its own, so that a menu's picture tells which
// image of which list each item shows: the framework's own list ("ImageList_icob") here, the
// clients' menu list beside the client tests. Images are told apart by pixels of their exact
// colour; two lists never share a colour.

#include "screenshot.h"
#include "uHBX_RES_DM.h"

#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace menuimages {

// The lists a test can colour, and their colour for image i.
enum class TList { Framework, ClientMenu };
inline constexpr int kFrameworkImages = THBX_RES_DM::kFrameworkIcons;
inline constexpr int kClientMenuImages = 43;
inline int Count(TList l) {
    return l == TList::Framework ? kFrameworkImages : kClientMenuImages;
}
inline QRgb Colour(TList l, int i) {
    return l == TList::Framework ? QColor(10, 20 + 2 * i, 250).rgb()
                                 : QColor(250, 20 + 5 * i, 10).rgb();
}

inline QImage Tile(TList l, int i) {
    QImage img(20, 20, QImage::Format_ARGB32);
    img.fill(Colour(l, i));
    return img;
}

// How many pixels of the area are of exactly colour c.
inline int PixelsOf(const QImage& shot, const QRect& area, QRgb c) {
    const QRect a = area & shot.rect();
    int n = 0;
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            n += shot.pixel(x, y) == c;
    return n;
}

// How many pixels of the area show image i of list l.
inline int Pixels(const QImage& shot, const QRect& area, TList l, int i) {
    return PixelsOf(shot, area, Colour(l, i));
}

// The area shows image `image` of list `list` (more than `least` of its pixels) and no other
// image of either list.
inline void ExpectOnly(const QImage& shot, const QRect& area, TList list, int image, int least) {
    for (TList l : {TList::Framework, TList::ClientMenu})
        for (int i = 0; i < Count(l); ++i) {
            const int n = Pixels(shot, area, l, i);
            if (l == list && i == image)
                EXPECT_GT(n, least) << "image " << image;
            else
                EXPECT_EQ(n, 0) << "another image: " << i << " of list " << int(l);
        }
}

// Item k of the shown menu shows image images[k] of list `list` (only enabled items are
// looked at: a greyed item shows its image greyed); the menu's picture goes to `file`. The
// number of items.
inline int ExpectMenuItems(QMenu* m, TList list, const std::vector<int>& images,
                           const QString& file) {
    const QImage picture = m->grab().toImage();
    int k = 0;
    for (QAction* a : m->actions()) {
        SCOPED_TRACE(a->text().toStdString());
        if (a->isEnabled() && size_t(k) < images.size())
            ExpectOnly(picture, m->actionGeometry(a), list, images[size_t(k)], 100);
        ++k;
    }
    EXPECT_TRUE(shots::SaveSeen(picture, {m}, file));
    return k;
}

// While it lives, the framework's list holds the coloured images (the resource module is made
// when the program has none yet).
class TColouredFrameworkList {
public:
    TColouredFrameworkList() {
        THBX_RES_DM* dm = CreateHBX_RES_DM();
        kept_ = dm->ImageList_icob;
        QList<QIcon> icons;
        for (int i = 0; i < kFrameworkImages; ++i)
            icons << QIcon(QPixmap::fromImage(Tile(TList::Framework, i)));
        dm->ImageList_icob = icons;
    }
    ~TColouredFrameworkList() { HBX_RES_DM->ImageList_icob = kept_; }
    TColouredFrameworkList(const TColouredFrameworkList&) = delete;
    TColouredFrameworkList& operator=(const TColouredFrameworkList&) = delete;

private:
    QList<QIcon> kept_;
};

} // namespace menuimages
