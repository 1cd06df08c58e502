// The report pictures drawn from an engine's figures: each replayed into an image and probed
// (sizes, column positions and heights, bars and their absence), the picture objects and
// child bands of a report as the pictures leave them, the event icons by event mode on the
// fixture's events, and a page holding the five pictures in the build folder's screens/.

#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"

#include "treport.h"
#include "treport_render.h"
#include "uMES_G_Res.h"
#include "uMRP_HD.h"
#include "uMRP_tool.h"

#include "tmescanvas.h"
#include "tmestool.h"
#include "uHBX_CORE.h"

#include <QtGui/QPainter>
#include <QtGui/QPicture>

#include <algorithm>
#include <string>
#include <vector>

using namespace vrep;

namespace {

constexpr int kSV = 9;
constexpr int kModel = 5;

QImage Replay(const QPicture& pic) {
    const QRect b = pic.boundingRect();
    QImage img(b.width(), b.height(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.drawPicture(0, 0, pic);
    return img;
}

QColor Color(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

TColor ClassColor(int i) {
    return MesTool ? MesTool->Status.getColor(i) : TStatusClassTool().getColor(i);
}

// A report with the five picture objects in bands of their own, the extended-status and scrap
// pictures in the child bands that follow the summary band.
TReport PictureReport() {
    TReport r;
    auto pic = [](const char* name) {
        TMemo m;
        m.name = QLatin1String(name);
        m.isPicture = true;
        m.rect = QRectF(0, 0, 10, 10);
        return m;
    };
    TBand title(TBandKind::ReportTitle, 170, {pic("Picture_oee")});
    title.name = "Summary";
    r.bands.push_back(title);
    TBand status(TBandKind::Child, 200, {pic("Picture_status")});
    status.name = "Child_ST";
    status.childOf = "Summary";
    r.bands.push_back(status);
    TBand sr(TBandKind::Child, 10, {pic("Picture_SR")});
    sr.name = "Child_SR";
    sr.childOf = "Child_ST";
    r.bands.push_back(sr);
    TBand kb(TBandKind::Child, 10, {pic("Picture_kb")});
    kb.name = "Child_KB";
    kb.childOf = "Child_SR";
    r.bands.push_back(kb);
    TBand kwh(TBandKind::Child, 190, {pic("Picture_kwh")});
    kwh.name = "Child_KWH";
    kwh.childOf = "Child_KB";
    r.bands.push_back(kwh);
    return r;
}

class ReportPictures : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        cfg_model[kModel] = TCFGModel{};
        cfg_sv[kSV] = TCFGSV{};
        cfg_sv[kSV].model = kModel;
        hd_.RQ.nrsv = kSV;
        g_.HD = &hd_;
    }
    void TearDown() override {
        cfg_model[kModel] = TCFGModel{};
        cfg_sv[kSV] = TCFGSV{};
    }
    // Model reasons 0..n-1 of base class 5, each in the Pareto table in that order.
    void Reasons(int n) {
        Tcfg_m_Status& s = cfg_model[kModel].status;
        s.useSR = n > 0;
        s.sr_count = uint8_t(n);
        for (int i = 0; i < n; ++i) {
            s.sr_name[size_t(i)] = QStringLiteral("Powód %1").arg(i);
            s.sr_base[size_t(i)] = 5;
            hd_.pareto.pt[size_t(i)] = {uint8_t(i), 0, true};
        }
    }
    TMRP_HD hd_{true};
    TMRP_HD_Graph g_;
};

TEST_F(ReportPictures, StatusColumnsStandAtTheirPlacesWithTheirShareOfTime) {
    hd_.cc.ST.procent[0] = 50;  // 65 px
    hd_.cc.ST.procent[6] = 150; // above 100 %: the whole 130 px
    hd_.cc.ST.procent[3] = 0;
    const QImage img = Replay(g_.StatusPicture());
    ASSERT_EQ(img.size(), QSize(700, 190));
    // Class 0 at x 340, class 6 at x 340 + 32 * 6.
    EXPECT_EQ(img.pixelColor(353, 161 - 30), Color(ClassColor(0)));
    EXPECT_EQ(img.pixelColor(353, 161 - 100), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(532 + 13, 161 - 125), Color(ClassColor(6)));
    EXPECT_EQ(img.pixelColor(340 + 90 + 13, 150), QColor(Qt::white));
}

// A full column reaches the title strip: its "100.0%" stands below the strip's lower line, on
// screen (the picture's pixels) and in the PDF (the word's box).
TEST_F(ReportPictures, AFullColumnsShareStandsBelowTheTitleStrip) {
    hd_.cc.ST.procent[0] = 100;
    hd_.cc.ST.procent[6] = 100;
    const QImage img = Replay(g_.StatusPicture());
    // The strip's lower line: the lowest grey row at the right end of the strip.
    const QColor grey = Color(8421504);
    int line = -1;
    for (int y = 10; y < 30; ++y)
        if (img.pixelColor(650, y) == grey)
            line = y;
    ASSERT_GT(line, 10);
    const auto dark = [&img](int x, int y) { return img.pixelColor(x, y).lightness() < 100; };
    for (const int x0 : {340, 340 + 32 * 6}) {
        SCOPED_TRACE(x0);
        int inkBelow = 0;
        for (int x = x0; x < x0 + 40; ++x) {
            EXPECT_EQ(img.pixelColor(x, line), grey) << "the label crosses the strip at x " << x;
            for (int y = 1; y <= line; ++y)
                EXPECT_FALSE(dark(x, y)) << "label ink in the strip at " << x << "," << y;
            for (int y = line + 1; y < 161 - 130; ++y)
                inkBelow += dark(x, y) ? 1 : 0;
        }
        EXPECT_GT(inkBelow, 10) << "the label stands between the strip and its column";
    }
    QDir().mkpath(QStringLiteral(VINTU_BUILD_DIR "/screens"));
    EXPECT_TRUE(shots::SaveImage(img, QStringLiteral(VINTU_BUILD_DIR "/screens"),
                                 QStringLiteral("TMRP_HD_Graph"), QStringLiteral("status_full")));

    TReport r = PictureReport();
    g_.Panel_Status(r);
    const TPreparedReport p = r.Prepare();
    ASSERT_FALSE(p.pages.empty());
    const auto placed = std::find_if(p.pages[0].items.begin(), p.pages[0].items.end(),
                                     [](const TPlaced& i) { return !i.vpicture.isNull(); });
    ASSERT_NE(placed, p.pages[0].items.end());
    ASSERT_TRUE(rpdf::SaveReportPdf(p, QStringLiteral("TMRP_HD_Graph_status_full")));
    if (!rpdf::HavePoppler())
        GTEST_SKIP() << "pdftotext is not installed";
    const std::vector<rpdf::TPage> pages =
        rpdf::Words(rpdf::ReportPdfPath(QStringLiteral("TMRP_HD_Graph_status_full")));
    ASSERT_FALSE(pages.empty());
    // Page units are 1/96 inch, PDF points 1/72; the picture is placed at its own size.
    constexpr double kPt = 72.0 / 96.0;
    const double lineAt = (placed->rect.top() + line + 1) * kPt;
    int full = 0;
    for (const rpdf::TWord& w : pages[0].words) {
        if (w.text != QLatin1String("100.0%"))
            continue;
        ++full;
        EXPECT_GE(w.box.top(), lineAt - 0.5) << "a full column's share at " << w.box.top()
                                             << " pt, the strip ends at " << lineAt << " pt";
    }
    EXPECT_EQ(full, 2);
}

struct BandCase {
    const char* name;
    int reasons;
    int kbMode, kbRows;
    int srHeight, kbHeight;
};

class PictureBands : public ReportPictures, public ::testing::WithParamInterface<BandCase> {};

TEST_P(PictureBands, SizeTheirPicturesAndChildBands) {
    const BandCase& c = GetParam();
    Reasons(c.reasons);
    cfg_model[kModel].braki.braki_mode = uint8_t(c.kbMode);
    cfg_model[kModel].braki.kb_pozycji = c.kbRows;
    TReport r = PictureReport();
    g_.Panel_SR(r);
    g_.Panel_KB(r);
    EXPECT_EQ(g_.sr_height, c.srHeight);
    EXPECT_EQ(g_.kb_height, c.kbHeight);
    EXPECT_EQ(r.FindBand("Child_SR")->height, c.srHeight + 20);
    EXPECT_EQ(r.FindBand("Child_KB")->height, c.kbHeight + 20);
    EXPECT_EQ(r.FindObject("Picture_SR")->rect.size(), QSizeF(700, c.srHeight));
    EXPECT_EQ(r.FindObject("Picture_kb")->rect.size(), QSizeF(700, c.kbHeight));
    EXPECT_EQ(r.FindObject("Picture_SR")->vpicture.boundingRect().height(), c.srHeight);
    // A report without the picture objects keeps its objects and still gets the band heights.
    TReport bare = PictureReport();
    bare.bands[2].memos.clear();
    bare.bands[3].memos.clear();
    g_.Panel_SR(bare);
    g_.Panel_KB(bare);
    EXPECT_TRUE(bare.bands[2].memos.empty());
    EXPECT_EQ(bare.FindBand("Child_SR")->height, c.srHeight + 20);
    EXPECT_EQ(bare.FindBand("Child_KB")->height, c.kbHeight + 20);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureBands,
                         ::testing::Values(BandCase{"NoReasonsNoClasses", 0, 1, 4, 30, 40},
                                           BandCase{"ThreeReasons", 3, 0, 0, 84, 40},
                                           BandCase{"FiveScrapClasses", 0, 3, 5, 30, 140},
                                           // Two rows end at y 85: the frame's line under them.
                                           BandCase{"TwoScrapClasses", 0, 3, 2, 30, 86}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReportPictures, HidingTheExtendedStatusAndScrapBands) {
    TReport r = PictureReport();
    g_.Panel_SRHide(r);
    g_.Panel_KBHide(r);
    EXPECT_FALSE(r.FindBand("Child_SR")->visible);
    EXPECT_EQ(r.FindBand("Child_KB")->height, 0);
    EXPECT_TRUE(r.FindBand("Child_KB")->visible);
}

TEST_F(ReportPictures, ReasonsWithoutTimeGetTheirNamesButNoBar) {
    Reasons(2);
    hd_.cc.STData.sR_times[0] = 600;
    hd_.cc.ST.sR_procent[0] = 50; // 120 px from x 295
    const QImage img = Replay(g_.SRPicture());
    ASSERT_EQ(img.size(), QSize(700, 66));
    const TColor bar = ClassColor(5);
    EXPECT_EQ(img.pixelColor(295 + 60, 23 + 8), Color(bar));
    EXPECT_EQ(img.pixelColor(295 + 60, 41 + 8), QColor(Qt::white));
    // Both rows have their name boxes outlined in grey.
    EXPECT_EQ(img.pixelColor(5, 23 + 8), Color(8421504));
    EXPECT_EQ(img.pixelColor(5, 41 + 8), Color(8421504));
}

TEST_F(ReportPictures, ScrapClassesBarsInRedOnTheirShare) {
    cfg_model[kModel].braki.braki_mode = 3;
    cfg_model[kModel].braki.kb_pozycji = 2;
    hd_.kb.k[0] = {true, 1, QStringLiteral("Pęknięcie"), 10, "10", 100, "100%"};
    hd_.kb.k[1] = {true, 2, QStringLiteral("Rysa"), 0, "0", 0, "0%"};
    const QImage img = Replay(g_.KBPicture());
    // Both rows within the frame: the second ends at y 85.
    ASSERT_EQ(img.size(), QSize(700, 86));
    EXPECT_TRUE(g_.kb_use);
    EXPECT_EQ(img.pixelColor(195 + 280, 50 + 8), Color(clRed));
    EXPECT_EQ(img.pixelColor(195 + 20, 68 + 8), QColor(Qt::white));
}

TEST_F(ReportPictures, EnergyBarsOnTheirShareOfTheTotal) {
    hd_.cc.PB.kwh = 200;
    hd_.cc.PB.kwh_praca = 100;  // 60 px green
    hd_.cc.PB.kwh_awarie = 200; // the whole 120 px
    const QImage img = Replay(g_.KWHPicture());
    ASSERT_EQ(img.size(), QSize(310, 180));
    EXPECT_EQ(img.pixelColor(85 + 50, 25 + 4), Color(65280));
    EXPECT_EQ(img.pixelColor(85 + 60 + 5 + 20, 25 + 1), Color(12058623)); // its value box
    EXPECT_EQ(img.pixelColor(85 + 110, 54 + 8), Color(ClassColor(5)));
    EXPECT_EQ(img.pixelColor(85 + 20, 72 + 8), QColor(Qt::white)); // no unplanned stops
}

// The effective-work value sits 10 px below the work value; where its label would lie over
// the work label it goes below it, and the rows under it follow 19 px below its line.
struct EnergyLabelCase {
    const char* name;
    float kwh, praca, pracaE;
    int pracaETop; // the effective-work label's top, -1 without one
    int failureRow;
};

class EnergyLabels : public ReportPictures,
                     public ::testing::WithParamInterface<EnergyLabelCase> {};

TEST_P(EnergyLabels, StayClearOfOneAnother) {
    const EnergyLabelCase& c = GetParam();
    hd_.cc.PB.kwh = c.kwh;
    hd_.cc.PB.kwh_praca = c.praca;
    hd_.cc.PB.kwh_pracaE = c.pracaE;
    hd_.cc.PB.kwh_awarie = c.kwh - c.praca;
    const QImage img = Replay(g_.KWHPicture());
    ASSERT_EQ(img.size(), QSize(310, 180));
    const std::vector<QRect>& labels = g_.kwh_labels;
    ASSERT_EQ(labels.size(), size_t(1 + (c.pracaE != 0) + (c.kwh != c.praca)));
    for (size_t a = 0; a < labels.size(); ++a)
        for (size_t b = a + 1; b < labels.size(); ++b)
            EXPECT_FALSE(labels[a].intersects(labels[b])) << a << " " << b;
    EXPECT_EQ(labels[0].top(), 25);
    if (c.pracaETop >= 0) {
        EXPECT_EQ(labels[1].top(), c.pracaETop);
    }
    // The failure row's label box, right of its text: its grey outline on its first row, white
    // above it and inside.
    EXPECT_EQ(img.pixelColor(80, c.failureRow), Color(8421504));
    EXPECT_EQ(img.pixelColor(80, c.failureRow - 1), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(80, c.failureRow + 8), QColor(Qt::white));
}

// Work 2925 of 3600 kWh: a bar of 97 px, its value box from x 187; effective work 2160: 72 px,
// its box from x 162, over the work box's lower rows until it goes below them (rows 25..40).
INSTANTIATE_TEST_SUITE_P(Pictures, EnergyLabels,
                         ::testing::Values(EnergyLabelCase{"SideBySide", 3600, 2925, 2160, 41, 60},
                                           EnergyLabelCase{"FarApart", 400, 300, 30, 35, 54},
                                           EnergyLabelCase{"NoEffectiveWork", 400, 300, 0, -1, 54}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReportPictures, TheGroupOeeCarriesTheWarningInItsTitle) {
    const QImage machine = Replay(g_.OEEPicture());
    ASSERT_EQ(machine.size(), QSize(700, 162));
    hd_.RQ.nrsv = 0;
    const QImage group = Replay(g_.OEEPicture());
    EXPECT_NE(machine.copy(60, 2, 500, 18), group.copy(60, 2, 500, 18));
    EXPECT_EQ(machine.copy(0, 30, 700, 130), group.copy(0, 30, 700, 130));
}

// The ordered-time bar keeps the chart's own 17 px, so the five bars end above the frame's
// lower edge: the quality bar from y 134 to 157, white below it down to the outline at 160.
TEST_F(ReportPictures, TheOeeBarsFitTheirPicture) {
    hd_.oee.COP.Procent = 100;
    hd_.oee.D.Procent = 100;
    hd_.oee.W.Procent = 100;
    hd_.oee.J.Procent = 100;
    const QImage img = Replay(g_.OEEPicture());
    ASSERT_EQ(img.size(), QSize(700, 162));
    EXPECT_EQ(img.pixelColor(5, 134), QColor(Qt::black));
    EXPECT_NE(img.pixelColor(100, 146), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(5, 157), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(100, 158), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(100, 159), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(5, 41), QColor(Qt::black)); // the ordered time's lower edge
    EXPECT_EQ(img.pixelColor(5, 42), QColor(Qt::white));
}

// The colours met walking from a point in a direction up to the picture's edge, each colour
// once for each run of it.
std::vector<QColor> Runs(const QImage& img, QPoint at, QPoint step) {
    std::vector<QColor> runs;
    for (; img.rect().contains(at); at += step)
        if (runs.empty() || runs.back() != img.pixelColor(at))
            runs.push_back(img.pixelColor(at));
    return runs;
}

// Walked from inside each box of the OEE figures out to the picture's edge: the box's fill,
// its grey edge, a white line, and the frame's own grey line, which runs whole along the
// right and the lower side.
TEST_F(ReportPictures, TheOeeBoxesStandInsideTheFrame) {
    hd_.RQ.use_cv = true;
    const QImage img = Replay(g_.OEEPicture());
    ASSERT_EQ(img.size(), QSize(700, 162));
    const QColor grey = Color(8421504), white(Qt::white);
    const QColor yellow = Color(10218495), pink = Color(14540287);
    const struct {
        const char* name;
        QPoint from, step;
        std::vector<QColor> want;
    } cases[] = {
        {"the OEE box to the right", {680, 30}, {1, 0}, {yellow, grey, white, grey, white}},
        {"the OEE box's lower part to the right",
         {680, 88},
         {1, 0},
         {yellow, grey, white, grey, white}},
        {"the failures box to the right", {680, 120}, {1, 0}, {pink, grey, white, grey, white}},
        {"the failures box down", {600, 150}, {0, 1}, {pink, grey, white, grey}},
        {"the failures box's right end down", {688, 150}, {0, 1}, {pink, grey, white, grey}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QColor> runs = Runs(img, c.from, c.step);
        ASSERT_EQ(runs.size(), c.want.size());
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i].name(), c.want[i].name()) << "run " << i;
    }
    for (int y = 1; y <= 161; ++y)
        ASSERT_EQ(img.pixelColor(691, y), grey) << "the frame's right line at y " << y;
    for (int x = 1; x <= 691; ++x)
        ASSERT_EQ(img.pixelColor(x, 161), grey) << "the frame's lower line at x " << x;
    EXPECT_TRUE(shots::SaveImage(img, QStringLiteral(VINTU_BUILD_DIR "/screens"),
                                 QStringLiteral("TMRP_HD_Graph"), QStringLiteral("oee")));
}

TEST(ReportPictureIcons, EventModesPickTheirImages) {
    const struct {
        int mode, image;
    } cases[] = {{0, 5},   {1, 0},   {10, 1},  {13, 1},  {14, 2}, {17, 2},  {20, 4},
                 {21, 3},  {22, 3},  {30, 7},  {31, 6},  {35, 6}, {40, 11}, {54, 11},
                 {59, 11}, {70, 11}, {60, 12}, {61, 12}, {2, 0},  {55, 0},  {99, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TMRP_HD_Graph::EventImage(c.mode), c.image) << c.mode;
}

class ReportPictureEvents : public ReportsTest {};

TEST_F(ReportPictureEvents, TheEventIconOfEachRowByItsMode) {
    std::vector<QImage> before;
    for (int i = 0; i < MES_G_Res.ListCount("ImageList_ev"); ++i)
        before.push_back(MES_G_Res.ListImage("ImageList_ev", i));
    std::vector<QImage> icons;
    for (int i = 0; i < 13; ++i) {
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(QColor(i * 19, 0, 0));
        icons.push_back(img);
    }
    MES_G_Res.SetImageList("ImageList_ev", icons);
    TMRP_HD hd(false);
    hd.RQ.time_start = rfix::Day(1) - 2.0 / 1440;
    hd.RQ.time_stop = rfix::Day(rfix::kDays, 23, 59, 58);
    hd.RQ.nrsv = rfix::kSvA;
    hd.GetEV();
    ASSERT_GT(hd.RowCount(TMRP_HD::kSlotEV), 0);
    TMRP_HD_Graph g;
    g.HD = &hd;
    for (int row = 0; row < hd.RowCount(TMRP_HD::kSlotEV); ++row) {
        TMemo m;
        m.name = "PictureIC";
        m.isPicture = true;
        g.ev_icons(m, row);
        const int mode = hd.Value(TMRP_HD::kSlotEV, row, "MODE").toInt();
        EXPECT_EQ(m.picture, icons[size_t(TMRP_HD_Graph::EventImage(mode))]) << row;
    }
    TMemo other;
    other.name = "Picture_status";
    g.ev_icons(other, 0);
    EXPECT_TRUE(other.picture.isNull());
    MES_G_Res.SetImageList("ImageList_ev", before);
}

TEST_F(ReportPictures, APageWithTheFivePictures) {
    Reasons(3);
    hd_.cc.STData.sR_times[0] = 900;
    hd_.cc.ST.sR_procent[0] = 60;
    hd_.cc.STData.sR_times[1] = 300;
    hd_.cc.ST.sR_procent[1] = 20;
    for (int i = 0; i <= 10; ++i)
        hd_.cc.ST.procent[size_t(i)] = float(5 + 7 * i);
    cfg_model[kModel].braki.braki_mode = 3;
    cfg_model[kModel].braki.kb_pozycji = 2;
    hd_.kb.k[0] = {true, 1, QStringLiteral("Pęknięcie"), 30, "30", 75, "75%"};
    hd_.kb.k[1] = {true, 2, QStringLiteral("Rysa"), 10, "10", 25, "25%"};
    hd_.cc.PB.kwh = 400;
    hd_.cc.PB.kwh_praca = 250;
    hd_.cc.PB.kwh_pracaE = 200;
    hd_.cc.PB.kwh_awarie = 80;
    hd_.cc.PB.kwh_pp = 70;
    hd_.oee.COP.Procent = 90;
    hd_.oee.D.Procent = 80;
    hd_.oee.W.Procent = 85;
    hd_.oee.J.Procent = 98;
    TReport r = PictureReport();
    g_.Panel_OEE(r, "Picture_oee");
    g_.Panel_Status(r);
    g_.Panel_SR(r);
    g_.Panel_KB(r);
    g_.Panel_KWH(r);
    const TPreparedReport p = r.Prepare();
    ASSERT_FALSE(p.pages.empty());
    int pictures = 0;
    for (const TPlaced& item : p.pages[0].items)
        pictures += item.vpicture.isNull() ? 0 : 1;
    EXPECT_EQ(pictures, 5);
    QDir().mkpath(QStringLiteral(VINTU_BUILD_DIR "/screens"));
    QImage img(int(p.page.Width()), int(p.page.Height()), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter painter(&img);
        RenderPage(p, 0, painter, QRectF(0, 0, img.width(), img.height()));
    }
    EXPECT_TRUE(shots::SaveImage(img, QStringLiteral(VINTU_BUILD_DIR "/screens"),
                                 QStringLiteral("TMRP_HD_Graph"), QStringLiteral("page")));
}

} // namespace
