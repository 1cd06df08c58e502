// The photo base and its crop control: storing, replacing and refusing photos, the crop lines
// and the region they cut, and the load window storing a cropped picture.

#include "windows_fixture.h"

#include "TCropImage.h"
#include "thbx_fotoid.h"
#include "uHBX_Forms.h"
#include "uHBX_FotoID_Forms.h"
#include "user_input.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace {

using namespace ui_driver;

// A JPEG of exactly size bytes: a real picture with comment segments after the start marker.
QByteArray JpegOfSize(qsizetype size) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The smallest result possible: a size below this picture's own gets no padding, and one above
    // it must leave at least 4 bytes for a comment.
    const QByteArray real = HBXF_EncodeJpeg(img);
    QByteArray out("\xFF\xD8", 2);
    qsizetype room = size - real.size(); // what the comments must take
    while (room > 0) {
        // A segment takes 4..65537 bytes; the last one must not be left with fewer than 4.
        const qsizetype full = 65537;
        // For example, with 65539 bytes to fill, a full segment would leave 2, too few for
        // another. So this one takes 65535 and the last one exactly 4.
        const int seg = int(room > full ? (room - full < 4 ? room - 4 : full) : room);
        // The length stored in a segment counts its own two bytes but not the two marker bytes. A
        // full segment of 65537 therefore stores 65535, the most that 16 bits hold.
        const int len = std::max(seg - 2, 2);
        out += char(0xFF);
        out += char(0xFE);
        // JPEG lengths are written high byte first.
        out += char(len >> 8);
        out += char(len & 0xFF);
        out += QByteArray(len - 2, 'c');
        room -= len + 2;
    }
    // Skips the picture's own start marker, which out already begins with.
    out += real.mid(2);
    return out;
}

// Gives each test an empty FOTOG table and a THBX_FotoID that works on the connection's query.
// TearDown fails the test if a queued answer was never used, which would mean that an expected
// window did not open.
class FotoWindows : public ::testing::Test {
protected:
    void SetUp() override {
        dialog = fwwin::InstallDialog();
        const QString path = fwwin::FotoPath();
        ASSERT_FALSE(path.isEmpty());
        conn = std::make_unique<dbtest::Conn>(path);
        ASSERT_TRUE(conn->db.Connected());
        ASSERT_TRUE(conn->Exec(QStringLiteral("delete from FOTOG")));
        foto.SetQuery(&conn->q);
        foto.foto_table = QStringLiteral("FOTOG");
    }
    void TearDown() override { EXPECT_TRUE(AllAnswered()); }

    fwwin::ScriptDialog* dialog = nullptr;
    std::unique_ptr<dbtest::Conn> conn;
    // Declared after conn, so it is destroyed first and its pointer to the connection's query does
    // not outlive the query.
    THBX_FotoID foto;
};

// The id passed in decides what happens: 0 inserts and returns a new id, the id of a stored photo
// replaces that photo and returns the same id, and an unknown id inserts under a new one. The
// bytes must come back unchanged, not encoded again.
TEST_F(FotoWindows, StoreReplaceReadAndDelete) {
    const QByteArray a = JpegOfSize(5000);
    ASSERT_EQ(a.size(), 5000);
    const int id = foto.InsUpdFromMS(a, 0, QStringLiteral("a.jpg"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(foto.maxsize, 3);
    QByteArray back;
    ASSERT_TRUE(foto.ReadFoto(id, back));
    EXPECT_EQ(back, a);
    const QByteArray b = JpegOfSize(7000);
    EXPECT_EQ(foto.InsUpdFromMS(b, id, QStringLiteral("b.jpg")), id);
    ASSERT_TRUE(foto.ReadFoto(id, back));
    EXPECT_EQ(back, b);
    EXPECT_TRUE(
        conn->Exec(QStringLiteral("select orgfilename, fsize from FOTOG where id = ?"), {id}));
    EXPECT_EQ(conn->q.Fields(0).AsString(), QStringLiteral("b.jpg"));
    // The stored size and file name follow the replacement, not the first photo.
    EXPECT_EQ(conn->q.Fields(1).AsInteger(), 7000);
    // An id that does not exist inserts a new photo.
    const int other = foto.InsUpdFromMS(a, id + 50, QString());
    EXPECT_GT(other, 0);
    EXPECT_NE(other, id + 50);
    EXPECT_TRUE(foto.DeleteFoto(id));
    EXPECT_FALSE(foto.ReadFoto(id, back));
}

struct SizeCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    qsizetype size;
    bool stored;
};
// The limit itself is already refused: 2999999 bytes are stored and 3000000 are not. A megabyte is
// a million bytes here, not 1048576.
const SizeCase kSizes[] = {
    {"JustBelowTheLimit", 2999999, true},
    {"AtTheLimit", 3000000, false},
};

class FotoSizes : public FotoWindows, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FotoSizes, TheDefaultLimitIsThreeMillionBytes) {
    const QByteArray j = JpegOfSize(GetParam().size);
    ASSERT_EQ(j.size(), GetParam().size);
    const int id = foto.InsUpdFromMS(j, 0, QString());
    EXPECT_EQ(id > 0, GetParam().stored);
    if (!GetParam().stored) {
        // A photo that is too large is reported as information, whereas a wrong format goes to the
        // stops.
        ASSERT_EQ(dialog->infos.size(), 1);
        EXPECT_EQ(dialog->infos[0], QStringLiteral("Rozmiar zdjęcia przekracza 3Mb ! "));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FotoSizes, ::testing::ValuesIn(kSizes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(FotoWindows, NotAJpegIsRefused) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray png;
    {
        // The buffer lives in its own block so that it is closed before png is used.
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "png");
    }
    // The last case begins as a proper JPEG but loses its final 1000 bytes, so a correct start
    // alone is not enough to be accepted.
    for (const QByteArray& bad : {png, QByteArray("hello"), JpegOfSize(4000).left(3000)}) {
        EXPECT_EQ(foto.InsUpdFromMS(bad, 0, QString()), 0);
    }
    ASSERT_EQ(dialog->stops.size(), 3);
    EXPECT_EQ(dialog->stops[0], QStringLiteral("Plik nie jest zdjęciem w formacie jpg !"));
}

TEST(CropImage, PlacementFitsAndCentres) {
    TestApp();
    TCropImage c;
    c.resize(200, 100);
    EXPECT_EQ(c.DestRect({200, 100}), QRect(0, 0, 200, 100)); // no picture: the client
    QImage small(50, 40, QImage::Format_RGB32);
    small.fill(Qt::white);
    c.SetPicture(small);
    // A picture smaller than the control is not enlarged, only centred: (200 - 50) / 2 = 75 and
    // (100 - 40) / 2 = 30.
    EXPECT_EQ(c.DestRect({200, 100}), QRect(75, 30, 50, 40));
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::white);
    c.SetPicture(wide);
    // A larger one is shrunk to fit with its proportions kept: 200 / 400 = 0.5 gives 200 x 50, and
    // (100 - 50) / 2 = 25 centres it vertically.
    EXPECT_EQ(c.DestRect({200, 100}), QRect(0, 25, 200, 50));
    EXPECT_DOUBLE_EQ(c.Scale(), 0.5);
    // A width outside the range is refused through the return value, with the reason left in
    // LastError.
    EXPECT_FALSE(c.SetBorderWidth(2));
    EXPECT_EQ(c.LastError(),
              QStringLiteral("Border width should have value between three and ten."));
    EXPECT_FALSE(c.SetToolWidth(2));
    EXPECT_TRUE(c.SetToolWidth(5));
    EXPECT_TRUE(TCropImage().GetRegion().isNull());
}

TEST(CropImage, LinesDraggedPastEachOtherSwap) {
    TestApp();
    TCropImage c;
    c.resize(200, 200);
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The picture is as large as the control, so the scale is 1 and mouse positions equal picture
    // pixels.
    c.SetPicture(img);
    c.show();
    c.SetMargins(20, 20, 20, 20);
    // The left line (x = 20) dragged to x = 190, past the right one (x = 180).
    QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(20, 100));
    // Built by hand so that it reports the left button as held down while no button caused the
    // event, as in a real drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(190, 100), QPointF(190, 100), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&c, &move);
    QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(190, 100));
    // The lines now stand at 180 and 190 and have changed roles: the left margin is 180 and the
    // right one 200 - 190 = 10. The region is 10 wide and 200 - 20 - 20 = 160 high.
    EXPECT_EQ(c.MarginLeft(), 180);
    EXPECT_EQ(c.MarginRight(), 10);
    const QImage r = c.GetRegion();
    EXPECT_EQ(r.size(), QSize(10, 160));
}

TEST_F(FotoWindows, TheLoadWindowStoresTheCroppedPicture) {
    QTemporaryDir dir;
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The painter has to be finished before the image is saved, hence the block.
        QPainter p(&img);
        p.fillRect(100, 75, 200, 150, Qt::darkGreen);
    }
    const QString file = dir.path() + QStringLiteral("/plant.jpg");
    ASSERT_TRUE(img.save(file, "jpeg"));

    THBX_FotoId_LoadForm f;
    f.foto = &foto;
    // An idd of 0 asks for a new photo; after OK it holds the id of the stored one.
    f.idd = 0;
    f.resize(820, 520);
    f.show();
    ASSERT_TRUE(f.LoadFile(file));
    EXPECT_EQ(f.GetFileName, QStringLiteral("plant.jpg"));
    const double s = f.CropImage1->Scale();
    ASSERT_GT(s, 0);
    const int w = f.CropImage1->ThumbRect().width();
    const int h = f.CropImage1->ThumbRect().height();
    // Margins are distances from the edges of the shrunken picture, so the green rectangle's
    // corners (100, 75) and (300, 225) are scaled first. At a scale of 0.5 with a 200 x 150
    // thumbnail they would be 50, 37, 50 and 38.
    f.CropImage1->SetMargins(int(100 * s), int(75 * s), w - int(300 * s), h - int(225 * s));
    f.RefreshPreview();
    Screenshot(&f, QStringLiteral("fw_foto_load"));
    userinput::ClickButton(f.bOK);
    EXPECT_EQ(f.Tag, 10);
    ASSERT_GT(f.idd, 0);
    QByteArray stored;
    ASSERT_TRUE(foto.ReadFoto(f.idd, stored));
    const QImage back = HBXF_DecodeImage(stored);
    // The region is cut from the full-size picture, not the thumbnail. Whole-pixel margins shift
    // its edges by a few picture pixels, hence the tolerance of 3.
    EXPECT_NEAR(back.width(), 200, 3);
    EXPECT_NEAR(back.height(), 150, 3);
    const QColor mid = back.pixelColor(back.width() / 2, back.height() / 2);
    // Dark green has no red while the white around it has 255, so a low value shows that the crop
    // hit the rectangle; the slack up to 60 allows for JPEG loss.
    EXPECT_LT(mid.red(), 60);
    EXPECT_TRUE(conn->Exec(QStringLiteral("select orgfilename from FOTOG where id = ?"), {f.idd}));
    EXPECT_EQ(conn->q.Fields(0).AsString(), QStringLiteral("plant.jpg"));

    THBX_FotoId_View v(back, QStringLiteral("Zdjęcie"));
    v.SetZoomFit(true);
    Screenshot(&v, QStringLiteral("fw_foto_view"));
    EXPECT_TRUE(v.SaveTo(dir.path() + QStringLiteral("/out.jpg")));
}

// "Ładuj ze schowka" takes the clipboard's picture, which is stored without a file name, also
// after a file was loaded; an empty clipboard gets the note and leaves the picture.
TEST_F(FotoWindows, AClipboardPictureIsStoredWithoutAFileName) {
    QTemporaryDir dir;
    QImage fromFile(120, 90, QImage::Format_RGB32);
    fromFile.fill(Qt::blue);
    const QString file = dir.path() + QStringLiteral("/plik.jpg");
    ASSERT_TRUE(fromFile.save(file, "jpeg"));
    THBX_FotoId_LoadForm f;
    f.foto = &foto;
    f.idd = 0;
    f.resize(820, 520);
    f.show();
    ASSERT_TRUE(f.LoadFile(file));
    // With the clipboard empty the button only shows a note, and the picture from the file stays
    // loaded.
    QGuiApplication::clipboard()->clear();
    userinput::ClickButton(f.bClipboard);
    ASSERT_EQ(dialog->notes.size(), 1);
    EXPECT_EQ(dialog->notes[0], QStringLiteral("W schowku nie ma grafiki"));
    QImage copied(80, 60, QImage::Format_RGB32);
    copied.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(copied);
    userinput::ClickButton(f.bClipboard);
    // The name left by LoadFile must go, or the clipboard picture would be stored as plik.jpg.
    EXPECT_TRUE(f.GetFileName.isEmpty());
    userinput::ClickButton(f.bOK);
    ASSERT_EQ(f.Tag, 10);
    ASSERT_GT(f.idd, 0);
    QByteArray stored;
    ASSERT_TRUE(foto.ReadFoto(f.idd, stored));
    const QImage back = HBXF_DecodeImage(stored);
    // The file was blue and the clipboard picture red, so a high red value proves which of them
    // was stored.
    EXPECT_GT(back.pixelColor(back.width() / 2, back.height() / 2).red(), 200);
    EXPECT_TRUE(conn->Exec(QStringLiteral("select orgfilename from FOTOG where id = ?"), {f.idd}));
    EXPECT_TRUE(conn->q.Fields(0).AsString().isEmpty());
}

// "Zapisz na dysk" writes the picture as a JPEG file under the name the person gives, ".jpg"
// added; a file that cannot be written is said so.
TEST_F(FotoWindows, TheViewSavesThePictureWhereThePersonNamesIt) {
    QTemporaryDir dir;
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    THBX_FotoId_View v(img, QStringLiteral("Zdjęcie"));
    v.show();
    // The name is given without an extension, and the file is then looked for with ".jpg" added.
    Answer(ChooseFile(dir.path() + QStringLiteral("/zdjecie")));
    userinput::ClickButton(v.bSave);
    EXPECT_TRUE(AllAnswered());
    const QImage back(dir.path() + QStringLiteral("/zdjecie.jpg"));
    // Only the size is compared, since JPEG does not keep pixels exactly.
    EXPECT_EQ(back.size(), img.size());
    EXPECT_TRUE(dialog->warnings.isEmpty());
    fwwin::SaveIsRefused(v.bSave, dir.path(), QStringLiteral("jpg"), dialog);
}

TEST_F(FotoWindows, WithoutAnIdThePictureStaysInMemory) {
    THBX_FotoId_LoadForm f;
    f.foto = &foto;
    // With -1 the accepted picture is left as bytes in JMemoryStream and no row is written; the
    // caller can store it later.
    f.idd = -1;
    f.show();
    userinput::ClickButton(f.bOK); // no picture: nothing happens
    EXPECT_EQ(f.Tag, 0);
    QImage img(60, 60, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    f.CropImage1->resize(300, 300);
    // Set directly on the crop control, without LoadFile, so OK must work from the control's
    // picture alone.
    f.CropImage1->SetPicture(img);
    userinput::ClickButton(f.bOK);
    EXPECT_EQ(f.Tag, 10);
    EXPECT_FALSE(foto.JMemoryStream.isEmpty());
    EXPECT_TRUE(conn->Exec(QStringLiteral("select count(*) from FOTOG")));
    EXPECT_EQ(conn->q.Fields(0).AsInteger(), 0);
}

} // namespace

namespace {

// A stored photo shows at its own size, or as a miniature in a label that has been given a size. A
// missing id or bytes that cannot be decoded must leave the label empty, so that no earlier photo
// stays on show.
TEST_F(FotoWindows, PhotosShowInALabel) {
    QImage img(120, 80, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    const int id = HBX_FotoInsUpdFromImage(foto, img, 0);
    ASSERT_GT(id, 0);
    QLabel full;
    EXPECT_GT(HBX_FotoIMGView(foto, &full, false, id), 0);
    EXPECT_EQ(full.pixmap().size(), QSize(120, 80));
    QLabel mini;
    mini.resize(60, 60);
    EXPECT_GT(HBX_FotoIMGView(foto, &mini, true, id), 0);
    EXPECT_FALSE(mini.pixmap().isNull());
    // The table holds a single photo, so id + 100 cannot exist; the result is 0 and the picture
    // shown before is removed.
    EXPECT_EQ(HBX_FotoIMGView(foto, &full, false, id + 100), 0);
    EXPECT_TRUE(full.pixmap().isNull());
    foto.JMemoryStream = "not a picture";
    EXPECT_FALSE(HBX_FotoJMSToImg(foto, &full));
    EXPECT_TRUE(full.pixmap().isNull());
}

} // namespace
