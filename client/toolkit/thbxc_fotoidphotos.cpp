/*
 * Serves a photo box from the photo base given at construction or, failing that, from the one
 * HBX.FotoID holds at the time of the call; with neither, a request yields 0, an empty pixmap or
 * nothing.
 */
#include "thbxc_fotoidphotos.h"

#include "thbx_fotoid.h"
#include "thbx_imagereader.h"
#include "uHBX_CORE.h"

THBXC_FotoIDPhotos::THBXC_FotoIDPhotos(THBX_FotoID* foto) : foto_(foto) {}

THBX_FotoID* THBXC_FotoIDPhotos::Base() const {
    return foto_ ? foto_ : HBX.FotoID;
}

int32_t THBXC_FotoIDPhotos::LoadPicture(int32_t fid) {
    THBX_FotoID* f = Base();
    // A negative id would only put the picture into the base's memory, storing nothing.
    return f && fid >= 0 ? f->LoadPicture(fid) : 0;
}

QPixmap THBXC_FotoIDPhotos::Thumbnail(int32_t fid) {
    THBX_FotoID* f = Base();
    QByteArray jpeg;
    if (!f || fid <= 0 || !f->ReadFoto(fid, jpeg))
        return QPixmap();
    const QImage img =
        THBX_ImageReader::FromData(jpeg, QStringLiteral("photo ") + QString::number(fid), "jpeg");
    if (img.isNull())
        return QPixmap();
    // Without this test the scaling below would also enlarge small photos; a 1600 x 1200 one
    // becomes 400 x 300.
    if (img.width() <= kThumbSide && img.height() <= kThumbSide)
        return QPixmap::fromImage(img);
    return QPixmap::fromImage(
        img.scaled(kThumbSide, kThumbSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void THBXC_FotoIDPhotos::BigView(int32_t fid, const QString& caption) {
    if (THBX_FotoID* f = Base(); f && fid > 0)
        f->BigView(fid, caption);
}
