#pragma once
// The clients' menu list ("ImageList_wfm") in the picture holder, each image one colour of its
// own (menu_images.h), while the object lives.

#include "menu_images.h"
#include "uMES_G_Art.h"
#include "uMES_G_Res.h"
#include "uMGUI.h"

#include <QtWidgets/QPushButton>

#include <cstdlib>
#include <vector>

namespace menuimages {

class TColouredClientMenuList {
public:
    static constexpr const char* kName = "ImageList_wfm";

    TColouredClientMenuList() {
        const QString list = QString::fromLatin1(kName);
        for (int i = 0; i < MES_G_Res.ListCount(list); ++i)
            kept_.push_back(MES_G_Res.ListImage(list, i));
        std::vector<QImage> images;
        // As many as the program's own list: an entry naming an image beyond it has none.
        static_assert(kMesMenuImageCount <= kClientMenuImages);
        for (int i = 0; i < kMesMenuImageCount; ++i)
            images.push_back(Tile(TList::ClientMenu, i));
        MES_G_Res.SetImageList(list, std::move(images));
    }
    ~TColouredClientMenuList() {
        MES_G_Res.SetImageList(QString::fromLatin1(kName), std::move(kept_));
    }
    TColouredClientMenuList(const TColouredClientMenuList&) = delete;
    TColouredClientMenuList& operator=(const TColouredClientMenuList&) = delete;

private:
    std::vector<QImage> kept_;
};

// The entries of side menu m, with the coloured list in place: entry k shows image images[k]
// whole inside its rect, and its caption starts right of that picture, at the same x in every
// entry. The number of entries.
inline int ExpectMenuEntries(const TMesMenu& m, const std::vector<int>& images) {
    int k = 0;
    int textLeft = -1;
    for (const auto& b : m.vbtn) {
        if (!b)
            continue;
        SCOPED_TRACE(b->text().toStdString());
        const QImage shot = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (size_t(k) >= images.size()) {
            ADD_FAILURE() << "an entry more than expected";
            break;
        }
        const int image = images[size_t(k++)];
        ExpectOnly(shot, shot.rect(), TList::ClientMenu, image, 100);
        // The picture's pixels and, right of the face, the caption's ink.
        QRect picture;
        const QRgb own = Colour(TList::ClientMenu, image);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) == own)
                    picture |= QRect(x, y, 1, 1);
        if (picture.isEmpty()) {
            ADD_FAILURE() << "no picture";
            continue;
        }
        EXPECT_TRUE(shot.rect().adjusted(1, 1, -1, -1).contains(picture)) << "picture cut";
        // The face as at the entry's right end; its frame's outer pixels are not looked at.
        const QRgb face = shot.pixel(shot.width() - 4, shot.height() / 2);
        int ink = -1;
        for (int x = 2; x < shot.width() - 2 && ink < 0; ++x)
            for (int y = 2; y < shot.height() - 2; ++y) {
                const QRgb c = shot.pixel(x, y);
                const int d = std::abs(qRed(c) - qRed(face)) + std::abs(qGreen(c) - qGreen(face)) +
                              std::abs(qBlue(c) - qBlue(face));
                if (!picture.adjusted(-1, -1, 1, 1).contains(x, y) && d > 150) {
                    ink = x;
                    break;
                }
            }
        if (ink < 0) {
            ADD_FAILURE() << "no caption";
            continue;
        }
        EXPECT_GT(ink, picture.right()) << "the caption starts over the picture";
        if (textLeft < 0)
            textLeft = ink;
        EXPECT_NEAR(ink, textLeft, 1) << "the caption starts elsewhere than the first entry's";
    }
    return k;
}

} // namespace menuimages
