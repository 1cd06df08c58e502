// The machine configuration diagram: the texts it chooses by the configuration, the three
// drawings of the demo plant's machines and assistants with pixel probes of their blocks, and
// the machine card's "Config" tab showing it. The pictures go into the build folder's screens/.

#include "screenshot.h"
#include "tabs_test_app.h"
#include "tmescanvas.h"
#include "uMES_Info_Graph.h"
#include "uMPI_SVINFO.h"
#include "user_input.h"

#include "mes_state.h"
#include "uMES_DB_CFG.h"

#include <QtCore/QFile>
#include <QtWidgets/QTabWidget>

namespace {

// TColor keeps red in its lowest byte and blue in the third, while qRgb takes red first.
// Rgb(0x82C0FF) therefore gives red 0xFF, green 0xC0 and blue 0x82, and the probes can quote
// colours as TColor values.
QRgb Rgb(TColor c) {
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Alpha is forced to opaque because qRgb yields alpha 0xFF: a comparison then depends on the
// colour alone, whatever the picture's format. The point must lie inside the picture.
QRgb Px(const QImage& img, int x, int y) {
    return img.pixel(x, y) | 0xFF000000u;
}

// Non-white pixels of the picture in the rows from y0 on.
int InkBelow(const QImage& img, int y0) {
    int n = 0;
    // A y0 at or past the height skips the loop and gives 0, so a check for no ink means something
    // only when the picture is taller than y0.
    for (int y = y0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += Px(img, x, y) != qRgb(255, 255, 255);
    return n;
}

// A failed save marks the running test as failed but lets it go on. The failure is reported at
// this place, so the caller's SCOPED_TRACE tells which picture it was.
void Save(const QImage& img, const QString& name) {
    EXPECT_TRUE(
        shots::SaveImage(img, OperatorScreensDir(), QStringLiteral("TMES_Info_Graph"), name));
}

TEST(InfoGraphTexts, StatusCaptionsAndFixedTexts) {
    // The three texts are chosen independently: modes 0 and 9 share a caption but differ in the
    // fixed text, and mode 10 has no caption yet has the other two. Mode 11 stands for an unknown
    // mode, which yields three empty texts.
    const struct {
        int tryb;
        const char* caption;
        const char* fixed;
        const char* map;
    } cases[] = {
        {0, "STATUS wyłączony", "Status ZAWSZE PRACA", "zawsze praca"},
        {1, "STATUS podstawowy", "", "sterowany przez operatora"},
        {2, "STATUS ROZSZERZONY", "", "ROZSZERZONY sterowany przez operatora"},
        {5, "STATUS podstawowy", "", "sterowany wejściem A,B i C"},
        {7, "STATUS ROZSZERZONY", "", "ROZSZERZONY sterowany wejściami ABCD"},
        {9, "STATUS wyłączony", "Status sterowany skryptem", "sterowany w skrypcie"},
        {10, "", "Status rozszerzony ster. skryptem", "ROZSZERZONY sterowany w skrypcie"},
        {11, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tryb);
        EXPECT_EQ(TMES_Info_Graph::StatusCaption(c.tryb), QString::fromUtf8(c.caption));
        EXPECT_EQ(TMES_Info_Graph::StatusFixedText(c.tryb), QString::fromUtf8(c.fixed));
        EXPECT_EQ(TMES_Info_Graph::MapStatusText(c.tryb), QString::fromUtf8(c.map));
    }
}

TEST(InfoGraphTexts, ModeTextsBySetting) {
    // All cases share this one model through their reference captures, and what a case sets stays
    // for the following ones. A new case must therefore set every field its text depends on. The
    // last case relies on this: a cycle count of 3 and a time of 20 are still there, and mode 0
    // alone has to empty the text.
    TCFGModel m;
    const struct {
        const char* name;
        std::function<void()> set;
        std::function<QString()> text;
        const char* want;
    } cases[] = {
        {"micro-stops by time", [&] { m.Time_mp.mp_mode = 0, m.Time_mp.mp_time = 30; },
         [&] { return TMES_Info_Graph::MicroStopText(m); }, "Czas Tmp: 30sec."},
        {"micro-stops by percent", [&] { m.Time_mp.mp_mode = 2, m.Time_mp.mp_krotnosc = 150; },
         [&] { return TMES_Info_Graph::MicroStopText(m); }, "150%  OCC (Tmp)"},
        {"operations from the order", [&] { m.cykl.operacja_mode = 2; },
         [&] { return TMES_Info_Graph::CountOpText(m); }, "Ze zlecenia"},
        {"multiplicity times Kx", [&] { m.cykl.krotnosc_mode = 3, m.cykl.krotnosc_kx = 2.5f; },
         [&] { return TMES_Info_Graph::CountKxText(m); }, "Ze zlecenia * Kx :2.5"},
        {"performance window", [] {}, [] { return TMES_Info_Graph::TimeBaseText(4); },
         "w/g czasu cyklu"},
        {"andon switch", [] {}, [] { return TMES_Info_Graph::AndonModeText(5); },
         "wejściem AN1 i  AN2 (przełącznik 3 pozycje)"},
        {"call kinds", [&] { m.andon.use_logistic = true, m.andon.use_u2 = true; },
         [&] { return TMES_Info_Graph::AndonKindsText(m); }, "P.Logistyczna  P.U2   "},
        {"call text", [] {}, [] { return TMES_Info_Graph::CallText(1); }, "[p. tech]"},
        {"unknown call kind", [] {}, [] { return TMES_Info_Graph::CallText(7); }, "[]"},
        {"scrap by class", [] {}, [] { return TMES_Info_Graph::OdpadText(3, 4); },
         "Odpadem jest brak o wybranej klasyfikacji [4]"},
        {"defects by hand", [] {}, [] { return TMES_Info_Graph::BrakiText(2); },
         "Dodawane ręcznie"},
        {"order list", [] {}, [] { return TMES_Info_Graph::TaskModeText(2); },
         "Operator wybiera zlecenie z listy zleceń"},
        {"auto-work cycles: suffix twice",
         [&] { m.status.autostart_mode = 1, m.status.autostart_cycle = 3; },
         [&] { return TMES_Info_Graph::AutoWorkText(m, 7); },
         "AutoPraca [A]  3 {7}  cykli w ciągu 4 minut {7} "},
        {"auto-work by time: suffix once",
         [&] { m.status.autostart_mode = 3, m.status.autostart_time = 20; },
         [&] { return TMES_Info_Graph::AutoWorkText(m, 7); },
         "AutoPraca [A]  20 sekund załączonego wejścia {7} "},
        {"auto-work off", [&] { m.status.autostart_mode = 0; },
         [&] { return TMES_Info_Graph::AutoWorkText(m, 7); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is built from the shared model at the moment of the call, so the settings have
        // to go in first.
        c.set();
        EXPECT_EQ(c.text(), QString::fromUtf8(c.want));
    }
}

TEST(InfoGraphTexts, InputColoursAndReasonSlotsStayInRange) {
    // The numbers sit on both sides of each colour change: 0 and 1, 64 and 65, 111 and 112, 127
    // and 128, 128 and 129. A limit shifted by one makes a row fail. From 129 on, the expected
    // colour is the white of 1 to 64 again.
    const struct {
        int n;
        TColor want;
    } colours[] = {{0, 0xC0C0C0},   {1, clWhite},    {64, clWhite},
                   {65, 0xE3FF69},  {111, 0xE3FF69}, {112, 0x9BFFFF},
                   {127, 0x9BFFFF}, {128, 0xB0FFB0}, {129, clWhite}};
    for (const auto& c : colours)
        EXPECT_EQ(TMES_Info_Graph::InputColour(c.n), c.want) << c.n;
    // Reason numbers count from 1 while sr_name counts from 0, so reason 1 reads slot 0 and reason
    // 25 reads slot 24. The numbers 0 and 26 are the nearest ones outside that range and must give
    // an empty name.
    TCFGModel m;
    m.status.sr_name[0] = QStringLiteral("pierwszy");
    m.status.sr_name[24] = QStringLiteral("ostatni");
    EXPECT_EQ(TMES_Info_Graph::ReasonName(m, 1), QStringLiteral("pierwszy"));
    EXPECT_EQ(TMES_Info_Graph::ReasonName(m, 25), QStringLiteral("ostatni"));
    for (int bad : {0, -3, 26, 1000})
        EXPECT_TRUE(TMES_Info_Graph::ReasonName(m, bad).isEmpty()) << bad;
}

// The demo plant's configuration in the global tables, and fresh ones afterwards.
class InfoGraph : public TabsTest {
protected:
    // The globals are reset and SVA is created anew before the configuration is loaded, so values
    // left by an earlier test cannot mix with it. If the file cannot be opened or loaded, the
    // ASSERT ends SetUp and the test body does not run; TearDown still does.
    void SetUp() override {
        TabsTest::SetUp();
        MES_ResetGlobals();
        SVA.Create();
        QFile f(QStringLiteral(VINTU_DEMO_CONFIG));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(MES_CFG_Set.LoadConfigFromText(f.readAll()));
        graph_ = std::make_unique<TMES_Info_Graph>();
    }
    void TearDown() override {
        // DrawConfig is static and outlives the test, so it is cleared here to keep a drawing hook
        // from reaching the cards of later tests.
        TMPI_SVINFO::DrawConfig = nullptr;
        MES_ResetGlobals();
        SVA.Create();
        TabsTest::TearDown();
    }

    std::unique_ptr<TMES_Info_Graph> graph_; // its pictures need the application
};

TEST_F(InfoGraph, TheDiagramOfAMachinePlacesItsBlocks) {
    TMES_Info_Graph& g = *graph_;
    // The model is found through the machine's own index, not assumed to be model 1. The test
    // stops here if that model's mode is not the one it is written for.
    ASSERT_EQ(cfg_model[size_t(cfg_sv[1].model)].tryb, 0);
    cfg_sv[1].we.weG = 70;
    cfg_model[size_t(cfg_sv[1].model)].filtry.top_on = 2;
    for (bool two : {false, true}) {
        SCOPED_TRACE(two ? "two rows" : "one column");
        QImage img = TMesCanvas::NewImage(900, 620);
        g.onlyModel = false;
        g.twoRow = two;
        g.loadModelAndSV(1);
        g.SVDraw(img, true);
        // These three probes stand at the same points in both passes: twoRow moves the andon block
        // but not the filter strip, the work time block or the micro-stop block.
        EXPECT_EQ(Px(img, 140, 8), Rgb(0x82C0FF)) << "filters set: the filter strip";
        EXPECT_EQ(Px(img, 120, 252), Rgb(0x21E7B6)) << "work time block";
        EXPECT_EQ(Px(img, 275, 252), Rgb(0x77FFFF)) << "micro-stop block";
        // The andon block: its caption strip and frame at (300, 135) or (5, 390).
        const QPoint andon = two ? QPoint(300, 135) : QPoint(5, 390);
        // The first point is on the caption strip at the block's left edge, the second on the
        // right edge of the frame, 279 pixels further. In one column they are (5, 395) and (284,
        // 450), in two rows (300, 140) and (579, 195).
        EXPECT_EQ(Px(img, andon.x(), andon.y() + 5), qRgb(0, 0, 0));
        EXPECT_EQ(Px(img, andon.x() + 279, andon.y() + 60), qRgb(0, 0, 0));
        Save(img, two ? QStringLiteral("TMES_Info_Graph_SVDraw_two_rows")
                      : QStringLiteral("TMES_Info_Graph_SVDraw"));
    }
}

TEST_F(InfoGraph, InactiveAndModelOnlyDiagrams) {
    TMES_Info_Graph& g = *graph_;
    QImage img = TMesCanvas::NewImage(600, 400);
    g.loadModel(1);
    g.onlyModel = true;
    g.SVDraw(img, false);
    // Together the two checks place the text: there is ink in the picture, but none from row 40
    // down, so it lies in rows 0 to 39.
    EXPECT_EQ(InkBelow(img, 40), 0) << "only the inactive text";
    EXPECT_GT(InkBelow(img, 0), 0);
    // A model alone draws its andon inputs even unassigned; a machine leaves those out.
    cfg_model[1].andon.mode = 3;
    // The model is loaded again because its andon mode was changed after the first load.
    g.loadModel(1);
    QImage model = TMesCanvas::NewImage(900, 620);
    g.SVDraw(model, true);
    g.onlyModel = false;
    g.loadModelAndSV(1);
    // The inputs are emptied after loadModelAndSV, so that the machine has none assigned at the
    // moment it is drawn.
    g.CFGSV.we = Tcfg_sv_in{};
    QImage machine = TMesCanvas::NewImage(900, 620);
    g.SVDraw(machine, true);
    // The rectangle fits the one-column layout, where the andon block starts at (5, 390): 390 + 50
    // gives row 440, and 60 rows follow.
    const QRect badges(5, 440, 280, 60); // rows y + 50 .. y + 110 of the andon block
    auto ink = [&](const QImage& i) { return InkBelow(i.copy(badges), 0); };
    // The margin of 100 pixels asks for a clear difference, not a few stray pixels.
    EXPECT_GT(ink(model), ink(machine) + 100);
}

TEST_F(InfoGraph, TheMapOfAMachineAndItsAssistants) {
    TMES_Info_Graph& g = *graph_;
    masterCFG.cmms_use = false;
    QImage img = TMesCanvas::NewImage(1000, 800);
    g.SVMap(1, img);
    EXPECT_EQ(Px(img, 140, 152), Rgb(0x21E7B6)) << "work time inside the counters block";
    EXPECT_EQ(Px(img, 300, 460), Rgb(0x808080)) << "the assistants' rule";
    // The probe that follows is valid only if assistant 1 is in use and belongs to machine 1, so
    // the test stops when the configuration says otherwise.
    ASSERT_TRUE(cfg_as[1].use);
    ASSERT_EQ(cfg_as[1].sv, 1);
    EXPECT_EQ(Px(img, 300, 478), Rgb(0xF3F3F3)) << "assistant 1 (mode 0) in the first column";
    Save(img, QStringLiteral("TMES_Info_Graph_SVMap"));
    // The room the map takes reaches the right column's edge (x 929) and the first assistant's
    // box (y 475 .. 564), with a margin.
    const QSize room = g.SVMapSize(1);
    // The size is bounded on both sides: 929 plus a margin must land in 940 to 959, and 564 plus a
    // margin in 575 to 599. Too little room would cut the map off, and the upper limits catch a
    // size that grows without need.
    EXPECT_GE(room.width(), 940);
    EXPECT_LT(room.width(), 960);
    EXPECT_GE(room.height(), 575);
    EXPECT_LT(room.height(), 600);

    // An assistant of a mode the list has no column for is left out.
    const TcfgAS keep = cfg_as[1];
    // Only the mode changes, and the same point that was 0xF3F3F3 above must now be white. The
    // saved copy is put back afterwards.
    cfg_as[1].mode = 30;
    QImage without = TMesCanvas::NewImage(1000, 800);
    g.SVMap(1, without);
    EXPECT_EQ(Px(without, 300, 478), qRgb(255, 255, 255));
    cfg_as[1] = keep;

    cfg_sv[7].use = false;
    QImage off = TMesCanvas::NewImage(400, 200);
    g.SVMap(7, off);
    EXPECT_EQ(InkBelow(off, 60), 0) << "an unused machine shows only its text";
}

TEST_F(InfoGraph, TheBoxOfOneAssistant) {
    TMES_Info_Graph& g = *graph_;
    const struct {
        int nras;
        TColor strip;
    } cases[] = {{1, 0xF3F3F3}, {2, 0xF3F3F3}, {3, 0xA4FBFF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nras);
        ASSERT_TRUE(cfg_as[size_t(c.nras)].use);
        QImage img = TMesCanvas::NewImage(400, 130);
        g.ASMap(c.nras, img);
        EXPECT_EQ(Px(img, 386, 8), Rgb(c.strip));
        EXPECT_EQ(Px(img, 390, 60), qRgb(0, 0, 0)) << "the 325-wide block's right edge";
        Save(img, QStringLiteral("TMES_Info_Graph_ASMap_%1").arg(c.nras));
        // The size asked for is larger than the 400 by 130 picture drawn on above, so the drawing
        // also has to work on a picture smaller than that.
        const QSize room = g.ASMapSize(c.nras);
        EXPECT_GE(room.width(), 401) << "the block's right edge at x 390 and a margin";
        EXPECT_GE(room.height(), 131);
    }
    cfg_as[3].mode = 8;
    cfg_as[3].st_nr = 99; // a slot the model does not have: no name, no crash
    QImage img = TMesCanvas::NewImage(400, 130);
    // Nothing is checked in this picture: the call only has to return.
    g.ASMap(3, img);
    QImage none = TMesCanvas::NewImage(400, 130);
    g.ASMap(499, none);
    EXPECT_EQ(InkBelow(none, 50), 0);
}

TEST_F(InfoGraph, TheMachineCardShowsTheDiagramOnItsConfigTab) {
    // The diagram is installed before the card is shown, because the card's picture is read right
    // after the first events have run.
    TMES_Info_Graph::InstallCardDiagram();
    TMPI_SVINFO w;
    w.nrsv = 1;
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    // The picture is probed before the Config tab is opened, so it has to exist as soon as the
    // card is shown. A null picture ends the test here, before any pixel is read.
    ASSERT_FALSE(w.map.isNull());
    EXPECT_EQ(Px(w.map, 120, 252), Rgb(0x21E7B6)) << "the time block";
    // This is the andon caption point of the two-row layout, (300, 135 + 5), so the card must draw
    // with two rows.
    EXPECT_EQ(Px(w.map, 300, 140), qRgb(0, 0, 0)) << "andon in the second column";
    // Pages count from 0, so widget(3) is the fourth tab. It is opened for the saved picture.
    userinput::ClickTab(w.AdvPageControl1, w.AdvPageControl1->widget(3));
    QApplication::processEvents();
    EXPECT_TRUE(
        shots::SaveFile(w, OperatorScreensDir() + QStringLiteral("/TMPI_SVINFO_config.png")));
}

} // namespace
