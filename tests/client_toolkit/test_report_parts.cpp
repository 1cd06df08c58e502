// The report pieces of the clients: the preview toolbar over a small report fed from the
// in-memory table, the photo box of a list record, the off-screen chart and the picture
// window.

#include "button_sight.h"
#include "screenshot.h"
#include "toolkit_db.h"

#include "UQXDBGrid.h"
#include "thbx_chbase.h"
#include "thbx_d_bmp.h"
#include "thbx_usr.h"
#include "thbxc_dataviewphoto.h"
#include "thbxc_preview.h"
#include "tpreviewcontroller.h"
#include "uHBXC_DSA.h"
#include "uHBXC_VDS.h"
#include "uHBXC_dataobject.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A report of 80 rows of the in-memory table: a title and one data line per row (3 pages).
struct SmallReport {
    THBX_VDSSimple vds;
    vrep::TReport r;
    SmallReport() {
        vds.AddStr(QStringLiteral("NAZWA"), 40);
        vds.AddStr(QStringLiteral("CZAS"), 20);
        vds.CreateDS();
        for (int i = 1; i <= 80; ++i) {
            vds.VDS->Append();
            vds.SStr(QStringLiteral("NAZWA"), QStringLiteral("Maszyna %1").arg(i));
            vds.VDfTimeNz(QStringLiteral("CZAS"), i * 97);
            vds.VDS->Post();
        }
        vds.LinkReport(r);
        vrep::TBand title;
        title.kind = vrep::TBandKind::ReportTitle;
        title.height = 40;
        vrep::TMemo t;
        t.rect = QRectF(0, 0, 600, 30);
        t.text = QStringLiteral("Czasy pracy");
        t.font.height = 20;
        t.font.bold = true;
        title.memos.push_back(t);
        vrep::TBand data;
        data.kind = vrep::TBandKind::MasterData;
        data.height = 14;
        vrep::TMemo name;
        name.rect = QRectF(0, 0, 300, 14);
        name.dataField = QStringLiteral("NAZWA");
        vrep::TMemo time = name;
        time.rect = QRectF(320, 0, 120, 14);
        time.dataField = QStringLiteral("CZAS");
        data.memos = {name, time};
        r.bands = {title, data};
    }
};

struct Toolbar {
    QWidget w;
    QWidget* menu = new QWidget(&w);
    THBXC_Preview* pv = new THBXC_Preview(&w);
    std::unique_ptr<TPreviewController> pc;
    explicit Toolbar(bool simple) {
        w.resize(900, 700);
        auto* l = new QHBoxLayout(&w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(menu, 0, Qt::AlignTop);
        l->addWidget(pv, 1);
        pc = std::make_unique<TPreviewController>(pv, menu, simple);
    }
    QStringList Tags() const {
        QStringList t;
        for (QPushButton* b : pc->Buttons())
            t << b->property("Tag").toString();
        return t;
    }
};

TEST(PreviewToolbar, SimpleAndFullButtonSets) {
    ToolkitApp();
    Toolbar simple(true);
    EXPECT_EQ(simple.pc->Buttons().size(), 7);
    EXPECT_EQ(simple.menu->width(), 216);
    EXPECT_EQ(simple.Tags().join(u','), QStringLiteral("6,5,10,9,8,4,3"));
    Toolbar full(false);
    const QList<QPushButton*> b = full.pc->Buttons();
    ASSERT_EQ(b.size(), 10);
    EXPECT_EQ(full.menu->width(), 341);
    EXPECT_EQ(full.Tags().join(u','), QStringLiteral("6,5,10,9,8,4,3,1,2,0"));
    EXPECT_EQ(b[0]->toolTip(), QStringLiteral("następna strona"));
    EXPECT_EQ(b[4]->text(), QStringLiteral("100%"));
    EXPECT_EQ(b[4]->toolTip(), QStringLiteral("szerokość strony"));
    EXPECT_EQ(b[8]->toolTip(), QStringLiteral("eksport do pdf"));
    EXPECT_EQ(b[9]->text(), QStringLiteral("Drukuj"));
    EXPECT_EQ(b[9]->width(), 65);
}

// What a person sees on a button face: pixels away from the face's own background, which is
// the colour just inside the border on the same row (the face is a top-to-bottom gradient).
// The border and its rounded corners are left out.
int FacePixels(const QImage& face) {
    constexpr int kEdge = 3, kNear = 40;
    int n = 0;
    for (int y = kEdge; y < face.height() - kEdge; ++y) {
        const QColor bg = face.pixelColor(2, y);
        for (int x = kEdge; x < face.width() - kEdge; ++x) {
            const QColor c = face.pixelColor(x, y);
            n += std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green()) +
                     std::abs(c.blue() - bg.blue()) >
                 kNear;
        }
    }
    return n;
}

int DifferentPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The box of the caption's ink: the black text, darker than anything of the pictures.
QRect TextBox(const QImage& img) {
    constexpr int kInk = 45; // the pictures' darkest line colour is grey 67
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < kInk)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(PreviewToolbar, EveryButtonShowsAPictureOfItsOwnAndTheWholeCaption) {
    ToolkitApp();
    Toolbar t(false);
    t.w.show();
    const QList<QPushButton*> b = t.pc->Buttons();
    ASSERT_EQ(b.size(), 10);
    shots::SaveAs(*t.menu, ScreensDir(), QStringLiteral("TPreviewController"),
                  QStringLiteral("buttons"));
    const struct {
        const char* what;
        int least; // pixels of the face that are not background
    } faces[] = {{"next page", 100},  {"previous page", 100}, {"whole page", 100},
                 {"page width", 100}, {"100%", 40},           {"zoom out", 100},
                 {"zoom in", 100},    {"page setup", 100},    {"PDF export", 100},
                 {"print", 150}};
    QList<QImage> seen;
    for (int i = 0; i < b.size(); ++i) {
        SCOPED_TRACE(faces[i].what);
        const QImage face = b[i]->grab().toImage();
        EXPECT_GT(FacePixels(face), faces[i].least);
        for (int k = 0; k < i; ++k) {
            if (seen[k].size() == face.size()) {
                EXPECT_GT(DifferentPixels(face, seen[k]), 40) << "looks like " << faces[k].what;
            }
        }
        seen << face;
    }

    // The captions whole: the text on the button is as wide and high as the caption drawn alone
    // in the button's font (give or take the pixel it may be shifted by), and it keeps clear of
    // the border.
    const struct {
        int button;
        const char* caption;
        int width;
    } captions[] = {{4, "100%", 36}, {9, "Drukuj", 65}};
    for (const auto& c : captions) {
        SCOPED_TRACE(c.caption);
        QPushButton* button = b[c.button];
        ASSERT_EQ(button->text(), QString::fromUtf8(c.caption));
        ASSERT_EQ(button->width(), c.width);
        QImage alone(300, 80, QImage::Format_RGB32);
        alone.fill(Qt::white);
        {
            QPainter p(&alone);
            p.setFont(button->font());
            p.setPen(Qt::black);
            p.drawText(alone.rect(), Qt::AlignCenter, button->text());
        }
        const QRect whole = TextBox(alone);
        const QRect shown = TextBox(seen[c.button]);
        ASSERT_FALSE(whole.isEmpty());
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_GE(shown.width(), whole.width() - 1);
        EXPECT_GE(shown.height(), whole.height() - 1);
        EXPECT_GE(shown.left(), 2);
        EXPECT_LE(shown.right(), button->width() - 3);
    }
}

TEST(PreviewToolbar, ZoomAndPagesOverASmallReport) {
    ToolkitApp();
    SmallReport rep;
    Toolbar t(false);
    t.pv->SetReport(rep.r.Prepare());
    ASSERT_GE(t.pv->PageCount(), 2);
    t.pc->AfterCreate();
    EXPECT_EQ(t.pv->Tag, 1);
    EXPECT_EQ(t.pv->ZoomMode(), THBXC_Preview::TZoomMode::PageWidth);
    t.w.show();
    QDir().mkpath(ScreensDir());
    shots::SaveAs(t.w, ScreensDir(), QStringLiteral("TPreviewController"));

    const QList<QPushButton*> b = t.pc->Buttons();
    userinput::ClickButton(b[4]); // 100 %
    EXPECT_EQ(t.pv->Tag, 0);
    EXPECT_DOUBLE_EQ(t.pv->Zoom(), 1.0);
    userinput::ClickButton(b[6]); // zoom in
    EXPECT_DOUBLE_EQ(t.pv->Zoom(), 1.25);
    userinput::ClickButton(b[5]);
    userinput::ClickButton(b[5]); // zoom out twice
    EXPECT_DOUBLE_EQ(t.pv->Zoom(), 0.75);
    // The report prepared again keeps the 100 % chosen last.
    t.pv->SetReport(rep.r.Prepare());
    t.pc->LastZoom();
    EXPECT_DOUBLE_EQ(t.pv->Zoom(), 1.0);
    userinput::ClickButton(b[2]); // whole page
    EXPECT_EQ(t.pv->Tag, 2);
    EXPECT_EQ(t.pv->ZoomMode(), THBXC_Preview::TZoomMode::WholePage);
    EXPECT_LE(t.pv->PageImage().height(), t.pv->height());
    t.pc->LastZoom();
    EXPECT_EQ(t.pv->ZoomMode(), THBXC_Preview::TZoomMode::WholePage);
    userinput::ClickButton(b[3]); // page width
    EXPECT_EQ(t.pv->Tag, 1);

    EXPECT_EQ(t.pv->Page(), 0);
    userinput::ClickButton(b[1]); // previous on the first page stays
    EXPECT_EQ(t.pv->Page(), 0);
    for (int i = 0; i < t.pv->PageCount() + 2; ++i)
        userinput::ClickButton(b[0]);
    EXPECT_EQ(t.pv->Page(), t.pv->PageCount() - 1);
    userinput::ClickButton(b[1]);
    EXPECT_EQ(t.pv->Page(), t.pv->PageCount() - 2);
}

// A row of the preview's picture in the page's top margin, white across the page.
constexpr int kPageTop = 12;

// The first and last white pixel of that row left of x: where the page starts and ends in the
// picture (-1, -1: no page there).
std::pair<int, int> PageSpan(const QImage& img, int before) {
    int left = -1, right = -1;
    for (int x = 0; x < before; ++x)
        if (img.pixelColor(x, kPageTop) == QColor(Qt::white)) {
            if (left < 0)
                left = x;
            right = x;
        }
    return {left, right};
}

// In page width a page taller than the preview fits the width the vertical bar leaves: the
// whole page and the grey border on both of its sides are seen, the bar beside them.
TEST(PreviewToolbar, PageWidthLeavesTheVerticalBarItsOwnRoom) {
    ToolkitApp();
    SmallReport rep;
    Toolbar t(false);
    t.pv->SetReport(rep.r.Prepare());
    t.pc->AfterCreate();
    ASSERT_EQ(t.pv->ZoomMode(), THBXC_Preview::TZoomMode::PageWidth);
    t.w.show();
    QApplication::processEvents();
    const auto* bar = t.pv->findChild<QScrollBar*>(QStringLiteral("vbar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    const QImage img = t.pv->grab().toImage();
    shots::SaveAs(*t.pv, ScreensDir(), QStringLiteral("THBXC_Preview"),
                  QStringLiteral("page_width"));
    const int y = kPageTop;
    const QColor grey(0x80, 0x80, 0x80);
    const auto [left, right] = PageSpan(img, bar->x());
    ASSERT_GE(left, 0);
    EXPECT_EQ(right - left + 1, t.pv->PageImage().width());
    EXPECT_EQ(img.pixelColor(left - 1, y), grey);
    EXPECT_EQ(img.pixelColor(right + 1, y), grey);
    const int leftBorder = left, rightBorder = bar->x() - 1 - right;
    EXPECT_GE(rightBorder, 8);
    EXPECT_NEAR(rightBorder, leftBorder, 1);
}

// At 100 % a page taller than the preview and a little narrower than it scrolls sideways by
// what the vertical bar takes: scrolled to its right end, the whole page and the grey border on
// its right are seen, left of the bar.
TEST(PreviewToolbar, At100PercentTheSidewaysRangeLeavesTheVerticalBarItsRoom) {
    ToolkitApp();
    SmallReport rep;
    Toolbar t(false);
    t.pv->SetReport(rep.r.Prepare());
    t.pc->AfterCreate();
    t.w.show();
    userinput::ClickButton(t.pc->Buttons()[4]); // 100 %
    ASSERT_DOUBLE_EQ(t.pv->Zoom(), 1.0);
    const int page = t.pv->PageImage().width();
    // The page and its two borders of 10 px fit the preview with 8 px to spare, and fit beside
    // the vertical bar only scrolled.
    t.pv->setFixedWidth(page + 2 * 10 + 8);
    QApplication::processEvents();
    const auto* vbar = t.pv->findChild<QScrollBar*>(QStringLiteral("vbar"));
    auto* hbar = t.pv->findChild<QScrollBar*>(QStringLiteral("hbar"));
    ASSERT_NE(vbar, nullptr);
    ASSERT_NE(hbar, nullptr);
    ASSERT_TRUE(vbar->isVisible()) << "the page is not taller than the preview";
    ASSERT_TRUE(hbar->isVisible()) << "the page under the vertical bar cannot be scrolled to";
    // The bar's right arrow, as a person clicks it, until it goes no further.
    for (int i = 0; i < 5; ++i)
        userinput::Click(hbar, QPoint(hbar->width() - 4, hbar->height() / 2));
    const QImage img = t.pv->grab().toImage();
    shots::SaveAs(*t.pv, ScreensDir(), QStringLiteral("THBXC_Preview"),
                  QStringLiteral("100_scrolled"));
    const auto [left, right] = PageSpan(img, vbar->x());
    ASSERT_GE(left, 0);
    EXPECT_EQ(right - left + 1, page) << "the page is not seen whole";
    EXPECT_EQ(img.pixelColor(right + 1, kPageTop), QColor(0x80, 0x80, 0x80));
    EXPECT_GE(vbar->x() - 1 - right, 8) << "the page's right border is under the bar";
}

TEST(PreviewToolbar, PdfExportAndPrintAskFirst) {
    ToolkitApp();
    SmallReport rep;
    Toolbar t(false);
    t.pv->SetReport(rep.r.Prepare());
    QTemporaryDir dir;
    const QString fn = dir.path() + QStringLiteral("/raport.pdf");
    int asked = 0;
    t.pv->AskPdfFile = [&] {
        ++asked;
        return asked == 1 ? QString() : fn; // the first time the user cancels
    };
    t.pv->AskPrint = [&](QPrinter&) { return false; };
    t.pc->Action(TPreviewController::aPdf);
    EXPECT_FALSE(QFile::exists(fn));
    t.w.show();
    userinput::ClickButton(t.pc->Buttons()[8]);
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");
    t.pc->Action(TPreviewController::aPrint); // cancelled in the print dialog: nothing
}

// The photo base of the tests: photos are coloured squares by id.
class TestPhotos : public THBXC_PhotoBase {
public:
    int32_t next = 0; // the id the load window answers (0: cancelled)
    int loads = 0;
    QList<int32_t> big;
    int32_t LoadPicture(int32_t) override {
        ++loads;
        return next;
    }
    QPixmap Thumbnail(int32_t fid) override {
        QPixmap p(40, 40);
        p.fill(fid % 2 ? Qt::blue : Qt::green);
        return p;
    }
    void BigView(int32_t fid, const QString& caption) override {
        big << fid;
        EXPECT_EQ(caption, QStringLiteral("grafika"));
    }
};

class PhotoBox : public ::testing::Test {
protected:
    bool app = (ToolkitApp(), true);
    tkdb::Env env;
    THBXC_DSA dsa;
    THBXC_DataObject model;
    QWidget panel;
    TestPhotos photos;
    std::unique_ptr<THBXC_DataViewPhoto> box;
    int edits = 0;

    void SetUp() override {
        env.SetUp();
        ASSERT_TRUE(env.c->Exec(
            QStringLiteral("insert into PRODUKT (ID, NAME, TOOL_ID) values (3, 'z', 7)")));
        dsa.DB = env.db.get();
        dsa.CreateDS(1, nullptr, QStringLiteral("PRODUKT"));
        model.AddInteger(QStringLiteral("ID"), QStringLiteral("ID"), QString(), 40);
        model.AddInteger(QStringLiteral("TOOL_ID"), QStringLiteral("foto"), QString(), 40);
        panel.resize(300, 300);
        box = std::make_unique<THBXC_DataViewPhoto>(&panel);
        box->DSA = &dsa;
        box->foto_field = QStringLiteral("TOOL_ID");
        box->foto_table = QStringLiteral("PRODUKT");
        box->photos = &photos;
        box->OnAfterEdit = [this](THBXC_DataViewPhoto*) { ++edits; };
    }
    void Load(const QString& where) {
        dsa.A[1].DS->SelectSQL = {QStringLiteral("select ID, TOOL_ID from PRODUKT ") + where};
        ASSERT_TRUE(dsa.Load(1, model));
    }
    int Photo() { return env.Value(3, QStringLiteral("TOOL_ID")).AsInteger(); }
};

TEST_F(PhotoBox, AddReplaceAndRemoveThePhotoOfTheRecord) {
    box->MakeView();
    EXPECT_EQ(panel.size(), QSize(193, 170));
    ASSERT_NE(box->fbutton_add, nullptr);
    EXPECT_EQ(box->fbutton_add->text(), QStringLiteral("Dodaj / Zmień"));
    sight::ExpectWhole(box->fbutton_add, "add or change"); // beside its picture in 120 px
    EXPECT_EQ(box->fbutton_delete->text(), QStringLiteral("Usuń"));
    EXPECT_EQ(box->f_image->geometry(), QRect(2, 2, 189, 166));
    Load(QString());
    box->ViewImage(false, 0);
    EXPECT_EQ(box->fid, 7);
    EXPECT_FALSE(box->f_image->pixmap().isNull());

    panel.show();
    photos.next = 0; // the load window is cancelled
    userinput::ClickButton(box->fbutton_add);
    EXPECT_EQ(photos.loads, 1);
    EXPECT_EQ(box->idd_out, 0);
    EXPECT_EQ(Photo(), 7);
    EXPECT_EQ(edits, 0);

    photos.next = 12;
    userinput::ClickButton(box->fbutton_add);
    EXPECT_EQ(box->idd_out, 3);
    EXPECT_EQ(box->fid, 12);
    EXPECT_EQ(Photo(), 12);
    EXPECT_EQ(edits, 1);
    userinput::DoubleClick(box->f_image, box->f_image->rect().center());
    EXPECT_EQ(photos.big, (QList<int32_t>{12}));
    QDir().mkpath(ScreensDir());
    shots::SaveAs(panel, ScreensDir(), QStringLiteral("THBXC_DataViewPhoto"));

    env.dialog->answer = false; // not confirmed
    userinput::ClickButton(box->fbutton_delete);
    EXPECT_EQ(box->idd_out, 0);
    EXPECT_EQ(Photo(), 12);
    env.dialog->answer = true;
    userinput::ClickButton(box->fbutton_delete);
    ASSERT_FALSE(env.dialog->shown.isEmpty());
    EXPECT_EQ(env.dialog->shown.last(), QStringLiteral("question: usunąć zdjęcie ?"));
    EXPECT_EQ(box->idd_out, 3);
    EXPECT_EQ(box->fid, 0);
    EXPECT_TRUE(box->f_image->pixmap().isNull());
    EXPECT_EQ(Photo(), 0);
    EXPECT_EQ(edits, 2);
}

TEST_F(PhotoBox, NoRowsOrRefusedNamesWriteNothing) {
    box->OryginalSize = true;
    box->MakeView();
    EXPECT_EQ(panel.size(), QSize(300, 300));
    Load(QStringLiteral("where ID = 0"));
    photos.next = 5;
    panel.show();
    userinput::ClickButton(box->fbutton_add);
    EXPECT_EQ(photos.loads, 0);
    Load(QString());
    box->foto_field = QStringLiteral("TOOL_ID = 99, NAME");
    userinput::ClickButton(box->fbutton_add);
    EXPECT_EQ(box->idd_out, 0);
    EXPECT_EQ(Photo(), 7);
    EXPECT_EQ(edits, 0);
}

TEST_F(PhotoBox, ReadOnlyBoxHasNoButtonsAndFollowsNoLogin) {
    box->ReadOnly = true;
    box->MakeView();
    EXPECT_EQ(box->fbutton_add, nullptr);
    EXPECT_TRUE(panel.findChildren<QPushButton*>().isEmpty());
    box->login_change(); // nothing to switch
    THBXC_DataViewPhoto rw(&panel);
    rw.MakeView();
    ASSERT_NE(HBX.USR, nullptr);
    const bool was = HBX.USR->CU.zalogowany;
    HBX.USR->CU.zalogowany = false;
    rw.login_change();
    EXPECT_FALSE(rw.fbutton_add->isEnabled());
    HBX.USR->CU.zalogowany = true;
    rw.login_change();
    EXPECT_TRUE(rw.fbutton_delete->isEnabled());
    rw.login_change_ex(false);
    EXPECT_FALSE(rw.fbutton_add->isEnabled());
    HBX.USR->CU.zalogowany = was;
}

TEST(OffScreenChart, DrawsThePictureAfterTheChart) {
    ToolkitApp();
    THBX_CHBase ch(160, 90);
    EXPECT_EQ(ch.Chart->Width(), 160);
    EXPECT_EQ(ch.Chart->Height(), 90);
    EXPECT_FALSE(ch.Chart->look.autoRepaint);
    EXPECT_FALSE(ch.Chart->look.view3D);
    EXPECT_TRUE(ch.TeeGDIPlus->active);
    int calls = 0;
    ch.pAfterDraw = [&](THBX_OffChart& c) {
        ++calls;
        ASSERT_NE(c.canvas, nullptr);
        c.canvas->fillRect(QRect(10, 10, 50, 30), Qt::red);
    };
    const QImage img = ch.Draw();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(img.size(), QSize(160, 90));
    EXPECT_EQ(img.pixelColor(30, 20), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(100, 60), QColor(Qt::white));
    EXPECT_EQ(ch.Chart->canvas, nullptr);
    QDir().mkpath(ScreensDir());
    shots::SaveImage(img, ScreensDir(), QStringLiteral("THBX_OffChart"));
}

TEST(PictureWindow, LayoutDrawingAndClosing) {
    ToolkitApp();
    THBX_D_BMP f;
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.size(), QSize(635, 337));
    f.resize(500, 300);
    f.BuildForm();
    EXPECT_EQ(f.XiButton_close->geometry(), QRect(500 - 24 - 10, 0, 24, 23));
    EXPECT_EQ(f.Image1->geometry(), QRect(0, 20, 500, 300 - 20 - 39));
    EXPECT_EQ(f.Panel1->geometry(), QRect(0, 261, 500, 39));
    EXPECT_EQ(f.XiButton1->size(), QSize(99, 27));
    {
        QPainter p(&f.Image1->picture);
        p.fillRect(QRect(20, 20, 100, 60), Qt::darkGreen);
    }
    EXPECT_EQ(f.palette().color(QPalette::Window), QColor(Qt::red)); // not active yet
    f.show();
    QDir().mkpath(ScreensDir());
    shots::Save(f, ScreensDir(), QStringLiteral("picture_window"));
    userinput::ClickButton(f.XiButton1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    f.show();
    userinput::ClickButton(f.XiButton_close);
    EXPECT_FALSE(f.isVisible());
}

} // namespace
