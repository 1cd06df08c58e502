/*
 * Holds single pictures and picture lists in two separate hashes keyed by the lower-cased name, so
 * lookups ignore case and a later set under the same name replaces the earlier one.
 */
#include "uMES_G_Res.h"

void TMES_G_Res::SetPicture(const QString& name, const QImage& picture) {
    pictures_.insert(name.toLower(), picture);
}

QImage TMES_G_Res::Picture(const QString& name) const {
    return pictures_.value(name.toLower());
}

bool TMES_G_Res::HasPicture(const QString& name) const {
    return pictures_.contains(name.toLower());
}

void TMES_G_Res::SetImageList(const QString& name, std::vector<QImage> images) {
    lists_.insert(name.toLower(), std::move(images));
}

QImage TMES_G_Res::ListImage(const QString& name, int index) const {
    const auto it = lists_.constFind(name.toLower());
    // A negative or too large index gives the same null picture as an unknown list.
    if (it == lists_.constEnd() || index < 0 || index >= int(it->size()))
        return {};
    return (*it)[size_t(index)];
}

int TMES_G_Res::ListCount(const QString& name) const {
    const auto it = lists_.constFind(name.toLower());
    return it == lists_.constEnd() ? 0 : int(it->size());
}

TMES_G_Res& TMES_G_Res::Instance() {
    static TMES_G_Res res;
    return res;
}
