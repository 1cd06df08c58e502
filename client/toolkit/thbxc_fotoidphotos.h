#pragma once
// The photo base of the windowed clients: the photo boxes' thumbnails, load window and big
// view over the framework's photo database (THBX_FotoID).

#include "thbxc_dataviewphoto.h"

class THBX_FotoID;

class THBXC_FotoIDPhotos : public THBXC_PhotoBase {
public:
    // The longer side of a thumbnail; the box scales it to its own size.
    static constexpr int kThumbSide = 400;

    // foto null: the framework's photo base (HBX.FotoID) at the time of each call.
    explicit THBXC_FotoIDPhotos(THBX_FotoID* foto = nullptr);

    int32_t LoadPicture(int32_t fid) override;
    QPixmap Thumbnail(int32_t fid) override;
    void BigView(int32_t fid, const QString& caption) override;

private:
    THBX_FotoID* Base() const;
    THBX_FotoID* foto_ = nullptr;
};
