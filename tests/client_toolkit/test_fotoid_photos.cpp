// The clients' photo base over the framework's photo database: a stored JPEG comes back as a
// thumbnail no larger than its limit, a missing or broken photo as nothing, and a photo box
// made after the base is installed takes it.

#include "test_db_fixture.h"
#include "toolkit_test_app.h"

#include "thbxc_dataviewphoto.h"
#include "thbxc_fotoidphotos.h"

#include "thbx_fotoid.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE_DB.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace {

QByteArray Jpeg(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return bytes;
}

TEST(FotoIDPhotos, ThumbnailsComeFromThePhotoDatabase) {
    ToolkitApp();
    const QString path = dbtest::MakeDatabase(QStringLiteral("toolkit_photos.fdb"),
                                              HBX_SchemaScript(THBX_Schema::Foto));
    ASSERT_FALSE(path.isEmpty());
    dbtest::Conn c(path);
    ASSERT_TRUE(c.db.Connected());
    THBX_FotoID base;
    base.foto_table = QStringLiteral("FOTOG");
    base.SetQuery(&c.q);
    const int32_t big = base.InsUpdFromMS(Jpeg(1200, 600), 0, QStringLiteral("big.jpg"));
    const int32_t small = base.InsUpdFromMS(Jpeg(60, 40), 0, QStringLiteral("small.jpg"));
    ASSERT_NE(big, 0);
    ASSERT_NE(small, 0);
    ASSERT_TRUE(c.Exec(QStringLiteral("insert into FOTOG (FOTO) values (?) returning id"),
                       {QByteArray("not a picture")}));
    c.q.First();
    const int32_t broken = c.q.Fields(0).AsInteger();

    THBXC_FotoIDPhotos photos(&base);
    struct Case {
        const char* name;
        int32_t id;
        QSize size;
    } cases[] = {
        {"large photo is cut to the limit", big, QSize(400, 200)},
        {"small photo stays as it is", small, QSize(60, 40)},
        {"no photo", 0, QSize()},
        {"missing photo", 99999, QSize()},
        {"broken photo", broken, QSize()},
    };
    for (const Case& k : cases) {
        const QPixmap p = photos.Thumbnail(k.id);
        EXPECT_EQ(p.isNull() ? QSize() : p.size(), k.size) << k.name;
    }
    // Without a load window the base keeps the photo it had: nothing new is stored.
    EXPECT_EQ(photos.LoadPicture(small), small);
    EXPECT_EQ(photos.LoadPicture(-1), 0);
}

TEST(FotoIDPhotos, NewPhotoBoxesTakeTheInstalledBase) {
    ToolkitApp();
    QWidget panel;
    THBXC_FotoIDPhotos photos;
    const THBXC_DataViewPhoto before(&panel);
    EXPECT_EQ(before.photos, nullptr);
    THBXC_PhotoBase::Install(&photos);
    const THBXC_DataViewPhoto after(&panel);
    THBXC_PhotoBase::Install(nullptr);
    EXPECT_EQ(after.photos, &photos);
}

} // namespace
