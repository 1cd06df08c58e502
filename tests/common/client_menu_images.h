#pragma once
// The clients' menu list ("ImageList_wfm") in the picture holder, each image one colour of its
// own (menu_images.h), while the object lives.

#include "menu_images.h"
#include "uMES_G_Res.h"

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
        for (int i = 0; i < kClientMenuImages; ++i)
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

} // namespace menuimages
