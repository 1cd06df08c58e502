// The 72-hour trend painter and the trend tab: the pixels of each strip, a trend without
// samples, a low performance maximum, a reversed range, a block without caption, the cursor
// line and its texts, the part of the picture the magnifier shows; the tab offscreen in
// simulated time (a group change and the timer's redraws, the hover label and information
// text, the clipboard picture, the range bar, the mouse that does nothing before the first
// trend). The pictures go into the build folder's screens/.

#include "screenshot.h"
#include "tabs_test_app.h"
#include "uMES_MS_D_Trend.h"
#include "uMES_TREND_Client.h"
#include "uMES_TREND_Draw.h"
#include "user_input.h"

#include "platform/clock.h"
#include "platform/inifile.h"
#include "thbx_htmlabel.h"
#include "tmescanvas.h"
#include "uHBXL_ui.h"
#include "uMES_DB_TUTable.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QWheelEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <cstring>
#include <memory>

namespace {

const std::vector<TSampleMachine> kLine = {
    {31, "Prasa <31> & Co", 6, 80.0f, 100, 0, 0},
    {32, "Wtryskarka 32", 2, 40.0f, 100, 0, 0},
    {33, "Robot 33", 6, 70.0f, 100, 0, 0},
};

QRgb Px(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0x00FFFFFF;
}

QRgb Rgb(TColor c) {
    return TColorToQColor(c).rgb() & 0x00FFFFFF;
}

// Samples of machine m: work on 1..540, status class 1 on 541..1080; operator 7 then 8,
// order 100 on the second half, assistant 1 on 100..199, work without cycles on 300..309, a
// restart at 700; performance 50 rising to 100 at the end.
void FillMachine(int m, float perf = 50) {
    TSVTrendWriteLock g(SVTrend_Lock());
    for (int i = 1; i <= kTrendSlots; ++i) {
        TTrendRec& r = SVTrend.d(m, i);
        r = TTrendRec{};
        r.stat = uint8_t(i <= 540 ? 7 : 2);
        if (i >= 100 && i < 200)
            r.stat |= TrendStat::kAssistant1;
        if (i >= 300 && i < 310)
            r.stat |= TrendStat::kInputNotWork;
        if (i == 700)
            r.stat |= TrendStat::kFirstAfterStart;
        r.id_operatora = uint16_t(i <= 400 ? 7 : 8);
        r.id_zlecenia = i > 540 ? 100 : 0;
        r.Wydajnosc = i > 1000 ? perf * 2 : perf;
        SVTrend.T[i].czas = plat::EncodeDateTime(2026, 3, 4, 8, 0, 0) + (i * 4.0) / 1440;
    }
}

// The pointer moving with no button held onto point `at` of the trend picture, as the window
// system delivers it: to the picture's window, which hands it to the widget under the pointer
// (the picture itself, in the part of it that its scroll box shows). A move to where the pointer
// already rests is no move and reaches nothing. The buttons are named up: the test library's
// own move would carry a button that its double click alone leaves marked as held.
void Hover(QWidget* picture, QPoint at) {
    QWindow* win = picture->window()->windowHandle();
    ASSERT_NE(win, nullptr) << "the picture's window is not shown";
    const QPoint inWindow = picture->mapTo(picture->window(), at);
    ASSERT_EQ(picture->window()->childAt(inWindow), picture) << "the point is not shown";
    QTest::lastMouseTimestamp += 1;
    qt_handleMouseEvent(win, inWindow, win->mapToGlobal(inWindow), Qt::NoButton, Qt::NoButton,
                        QEvent::MouseMove, Qt::NoModifier, QTest::lastMouseTimestamp);
    QApplication::processEvents();
}

class TrendDraw : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        SetGroup(kLine);
        SVTrendClear();
        clock_.Set(plat::EncodeDateTime(2026, 3, 7, 8, 0, 0));
        plat::SetClock(&clock_);
        cfg_model[size_t(kModel)].uoperator_use = true;
        for (const TSampleMachine& s : kLine)
            FillMachine(s.m);
        cfg_sv[31].ast[1].mode = 1;
        cfg_sv[31].ast[1].nrsv = 32;
    }
    void TearDown() override {
        plat::SetClock(nullptr);
        TabsTest::TearDown();
    }
    // One block of machine m drawn at y 2 of a fresh picture.
    QImage Block(TMTrendDraw& t, int m) {
        img_ = TMesCanvas::NewImage(1102, t.BlockHeight(m) + 40);
        t.cv = &img_;
        t.BackGround();
        t.ybase = 2;
        t.DrawOneTrend(m);
        return img_;
    }
    // The top of the status strip in a block drawn with only the status strips on.
    static int StatusTop(const TMTrendDraw& t) {
        return t.start_ybase + (t.cfg.no_caption ? 5 : t.BlockHeight(31) - 33 - 11);
    }
    QImage img_;
    plat::TSimClock clock_;
};

TEST_F(TrendDraw, TheStatusStripShowsEachCodeAtItsHeightAndColour) {
    TMTrendDraw t(nullptr);
    const QImage img = Block(t, 31);
    const int y = StatusTop(t);
    const int base = y + 28;
    // Work: 23 high in the work class colour; the black box above it.
    EXPECT_EQ(Px(img, 15 + 100, base - 1), Rgb(t.status.getColor(6)));
    EXPECT_EQ(Px(img, 15 + 100, base - 23), Rgb(t.status.getColor(6)));
    EXPECT_EQ(Px(img, 15 + 100, base - 24), 0u);
    // Status class 1 (code 2): 12 high.
    EXPECT_EQ(Px(img, 15 + 800, base - 12), Rgb(t.status.getColor(1)));
    EXPECT_EQ(Px(img, 15 + 800, base - 13), 0u);
    // Hour ticks over the bars, every 15 samples.
    EXPECT_EQ(Px(img, 15 + 150, base - 1), 0xF0F0F0u);
    // The white bar left of the block, over its whole height.
    EXPECT_EQ(Px(img, 15 - 8, t.start_ybase), 0xFFFFFFu);
    EXPECT_EQ(Px(img, 15 - 7, t.end_ybase - 1), 0xFFFFFFu);
    EXPECT_EQ(t.end_ybase - t.start_ybase, t.BlockHeight(31));
}

TEST_F(TrendDraw, EachSwitchedStripIsDrawn) {
    TMTrendDraw t(nullptr);
    t.cfg.use_operator = true;
    t.cfg.use_zlecenie = true;
    t.cfg.use_asistent = true;
    t.cfg.errorline = true;
    t.cfg.use_wydajnosc = true;
    const QImage img = Block(t, 31);
    const int yOp = t.start_ybase + (t.BlockHeight(31) - (14 + 14 + 33 + 11 + 12 + 122));
    // Operator runs alternate their colours; a white change line where the operator changes.
    EXPECT_EQ(Px(img, 15 + 200, yOp + 7), Rgb(0x11F2D5));
    EXPECT_EQ(Px(img, 15 + 600, yOp + 7), Rgb(0x3CB276));
    EXPECT_EQ(Px(img, 15 + 401, yOp + 1), 0xFFFFFFu);
    // Order strip: no order first (the grey rails only), then the first order colour.
    const int yTask = yOp + 14;
    EXPECT_EQ(Px(img, 15 + 200, yTask + 5), 0x9A9A9Au);
    EXPECT_EQ(Px(img, 15 + 800, yTask + 7), Rgb(0xB38467));
    const int yStatus = yTask + 14;
    // Work without cycles: a red box over 300..309 on its red rail.
    const int yNsw = yStatus + 33;
    EXPECT_EQ(Px(img, 15 + 305, yNsw + 2), Rgb(0x0000FF));
    EXPECT_EQ(Px(img, 15 + 500, yNsw + 6), Rgb(0x0000FF));
    EXPECT_NE(Px(img, 15 + 500, yNsw + 2), Rgb(0x0000FF));
    // Assistant 1 of machine 31 over 100..199.
    const int yAs = yNsw + 11;
    EXPECT_EQ(Px(img, 15 + 150, yAs + 3), Rgb(0x00FFFF));
    EXPECT_NE(Px(img, 15 + 250, yAs + 3), Rgb(0x00FFFF));
    // Performance: 50 of a maximum of 100 is 50 pixels, white top, grey below.
    const int Y = yAs + 12 + 10;
    EXPECT_EQ(Px(img, 15 + 500, Y + 110 - 50), 0xFFFFFFu);
    EXPECT_EQ(Px(img, 15 + 500, Y + 110 - 40), 0x8F8F8Fu);
    EXPECT_EQ(Px(img, 15 + 1050, Y + 110 - 100), 0xFFFFFFu);
    EXPECT_EQ(Px(img, 15 + 500, Y + 111), Rgb(0x0000FF));
    // The restart line reaches above and below the block.
    EXPECT_EQ(Px(img, 15 + 700, t.start_ybase + 1), Rgb(0x0000FF));
    EXPECT_EQ(Px(img, 15 + 700, t.end_ybase + 10), Rgb(0x0000FF));
}

TEST_F(TrendDraw, NoSamplesLowMaximumAndNoCaption) {
    struct Case {
        const char* name;
        bool noSamples;
        float perf;
        bool noCaption;
    };
    const Case cases[] = {
        {"no samples", true, 50, false},
        {"performance maximum below 1", false, 0.2f, false},
        {"no caption", false, 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.noSamples) {
            TSVTrendWriteLock g(SVTrend_Lock());
            for (int i = 1; i <= kTrendSlots; ++i)
                SVTrend.d(33, i) = TTrendRec{};
        } else {
            FillMachine(33, c.perf);
        }
        TMTrendDraw t(nullptr);
        t.cfg.use_wydajnosc = true;
        t.cfg.no_caption = c.noCaption;
        const QImage img = Block(t, 33);
        const int y = c.noCaption ? t.start_ybase + 5 : StatusTop(t) - 122;
        if (c.noCaption) {
            // Starts 5 pixels lower; no name written above it.
            EXPECT_EQ(Px(img, 15 + 5, y), 0u);
            EXPECT_EQ(Px(img, 15 + 5, y - 1), Rgb(0x616161));
            EXPECT_TRUE(t.aCaption.isEmpty());
        }
        const int base = y + 28;
        if (c.noSamples) {
            // A 2-pixel red bar across the whole strip.
            for (int x : {1, 541, 1079}) {
                EXPECT_EQ(Px(img, 15 + x, base - 1), Rgb(0x0000FF)) << x;
                EXPECT_EQ(Px(img, 15 + x, base - 2), Rgb(0x0000FF)) << x;
                EXPECT_EQ(Px(img, 15 + x, base - 3), 0u) << x;
            }
        }
        const int Y = y + 33 + 11 + 10;
        if (c.perf < 1 || c.noSamples)
            EXPECT_EQ(Px(img, 15 + 500, Y + 109), Rgb(0x616161)); // no bar
        else
            EXPECT_EQ(Px(img, 15 + 500, Y + 109), 0x8F8F8Fu);
    }
}

TEST_F(TrendDraw, TheCursorInvertsOneColumnAndNamesTheSample) {
    TMTrendDraw t(nullptr);
    QImage before = Block(t, 31);
    t.SetCursor(15 + 100, 30, 31);
    EXPECT_EQ(Px(img_, 15 + 100, 30), (~Px(before, 15 + 100, 30)) & 0x00FFFFFF);
    EXPECT_EQ(t.a_idx, 100);
    EXPECT_EQ(t.timeAtCursorAsStr, MesToolRef().AnyTool.DT(false, SVTrend.T[100].czas));
    EXPECT_FALSE(t.timeFromAtCursorAsStr.isEmpty());
    EXPECT_EQ(t.statusAtCursor, t.status.GetName(6, false));
    EXPECT_EQ(t.operatorAtCursor, MES_DB_TUTable.FindUserAsString(7));
    // Moving restores the old column; off the trend the texts go, the line stays.
    t.SetCursor(15 + 1085, 30, 31);
    EXPECT_EQ(Px(img_, 15 + 100, 30), Px(before, 15 + 100, 30));
    EXPECT_EQ(t.a_idx, TMTrendDraw::kNoSample);
    EXPECT_EQ(t.timeAtCursorAsStr, QStringLiteral("---"));
    EXPECT_EQ(t.timeFromAtCursorAsStr, QStringLiteral("---"));
    EXPECT_TRUE(t.statusAtCursor.isEmpty());
    EXPECT_TRUE(t.operatorAtCursor.isEmpty());
    EXPECT_NE(Px(img_, 15 + 1085, 30), Px(before, 15 + 1085, 30));
}

// Each pixel of the picture names its own place, so the magnifier's corners tell which part of
// the trend it shows.
QRgb PlaceColour(int x, int y) {
    return qRgb(x & 0xFF, (x >> 8) | ((y >> 8) << 4), y & 0xFF);
}
QPoint PlaceOf(QRgb c) {
    return {qRed(c) | ((qGreen(c) & 0x0F) << 8), qBlue(c) | ((qGreen(c) >> 4) << 8)};
}

TEST_F(TrendDraw, TheMagnifierShowsThePartAroundTheCursorKeptInsideTheTrend) {
    struct Case {
        const char* name;
        int x, y;
        int lupaz;
        QRect source; // the part of the picture the magnifier shows
    };
    // A 100 x 60 magnifier; the blocks end at y 400; the trend's right edge is 15 + 1085.
    const Case cases[] = {
        {"around the cursor", 300, 200, 4, QRect(275, 185, 50, 30)},
        {"a third of the magnifier at divisor 3", 300, 200, 3, QRect(267, 180, 66, 40)},
        {"not left of 0 nor above 0", 10, 5, 4, QRect(0, 0, 50, 30)},
        {"not below the last block", 300, 395, 4, QRect(275, 370, 50, 30)},
        {"not right of the trend", 1095, 200, 4, QRect(1050, 185, 50, 30)},
        {"the bottom right corner", 1095, 399, 4, QRect(1050, 370, 50, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img(1200, 500, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, PlaceColour(x, y));
        QImage lupa(100, 60, QImage::Format_RGB32);
        lupa.fill(Qt::black);
        TMTrendDraw t(&img);
        t.lupa = &lupa;
        t.ybase = 400;
        t.cfg.lupaz = uint8_t(c.lupaz);
        t.cfg.use_lupa = true;
        t.SetCursor(c.x, c.y, 31);
        EXPECT_EQ(PlaceOf(lupa.pixel(0, 0)), c.source.topLeft());
        EXPECT_EQ(PlaceOf(lupa.pixel(99, 59)), c.source.bottomRight());
    }
    // Switched off, the magnifier is left alone.
    QImage img = TMesCanvas::NewImage(1200, 500);
    QImage lupa(100, 60, QImage::Format_RGB32);
    lupa.fill(Qt::black);
    TMTrendDraw t(&img);
    t.lupa = &lupa;
    t.ybase = 400;
    t.SetCursor(300, 200, 31);
    EXPECT_EQ(lupa.pixel(50, 30), qRgb(0, 0, 0));
}

TEST_F(TrendDraw, ARangeIsOrderedAndStartsAtSampleOne) {
    struct Case {
        const char* name;
        int from;
        int to;
        int start;
        int stop;
    };
    const Case cases[] = {
        {"forward", 200, 600, 200, 600},
        {"reversed", 600, 200, 200, 600},
        {"from index 0", 0, 50, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMTrendDraw t(nullptr);
        t.MouseUD(31, 15 + c.from, false);
        EXPECT_TRUE(t.range_begin);
        EXPECT_EQ(t.rangeStopAsStr, QStringLiteral("---"));
        t.MouseUD(31, 15 + c.to, true);
        EXPECT_FALSE(t.range_begin);
        EXPECT_EQ(t.idx_start, c.start);
        EXPECT_EQ(t.idx_stop, c.stop);
        EXPECT_EQ(t.t_start, SVTrend.T[c.start].czas);
        EXPECT_EQ(t.rangeTimeAsStr, myTime.SecTcDGM((c.stop - c.start) * 240));
        EXPECT_TRUE(t.timeStartStopAsStr.startsWith(QStringLiteral("start ")));
        // Outside the trend nothing changes.
        t.MouseUD(31, 5, false);
        EXPECT_FALSE(t.range_begin);
    }
}

TEST_F(TrendDraw, ScreenshotOfOneTrendBlock) {
    TMTrendDraw t(nullptr);
    t.cfg.use_operator = t.cfg.use_zlecenie = t.cfg.use_asistent = true;
    t.cfg.use_wydajnosc = t.cfg.errorline = true;
    const QImage img = Block(t, 31);
    EXPECT_TRUE(shots::SaveImage(img, OperatorScreensDir(), QStringLiteral("TMTrendDraw")));
}

// ---------------------------------------------------------------------------------------------

class TrendTab : public TrendDraw {
protected:
    void SetUp() override {
        TrendDraw::SetUp();
        tab_ = std::make_unique<TMES_MS_D_Trend>();
        tab_->client = &loader_;
        tab_->FormBuild();
        tab_->resize(1400, 800);
        tab_->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        tab_.reset();
        TrendDraw::TearDown();
    }
    void Start() {
        tab_->FormCommand(QStringLiteral("start"), 0, 0);
        tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
        tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
    }
    TTRENDClient loader_;
    std::unique_ptr<TMES_MS_D_Trend> tab_;
};

TEST_F(TrendTab, AGroupChangeRedrawsAtOnceAndTheFirstTickOnceMore) {
    Start();
    EXPECT_EQ(tab_->nvcount, 3);
    EXPECT_EQ(tab_->picture.height(), tab_->TREND->end_ybase);
    EXPECT_EQ(tab_->Image_trend->height(), tab_->picture.height());
    EXPECT_TRUE(tab_->Timer1->isActive());
    EXPECT_EQ(tab_->local_reload_flag, -1);
    const int h3 = tab_->picture.height();
    loader_.reload_flag = 12;
    tab_->Timer1Timer();
    EXPECT_EQ(tab_->local_reload_flag, 12);
    EXPECT_TRUE(tab_->local_reload_lock);
    // A smaller group: a lower picture.
    SetGroup({kLine[0], kLine[1]});
    tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
    EXPECT_EQ(tab_->nvcount, 2);
    EXPECT_LT(tab_->picture.height(), h3);
    EXPECT_EQ(tab_->local_reload_flag, -1);
    // Not active: the timer leaves it.
    tab_->FormCommand(QStringLiteral("tabdeactive"), 0, 0);
    tab_->Timer1Timer();
    EXPECT_EQ(tab_->local_reload_flag, -1);
}

TEST_F(TrendTab, TheSwitchesLiveInThePerUserSettingsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("program.ini"));
    const QString user = dir.filePath(QStringLiteral("user.ini"));
    std::unique_ptr<TIniFile> keptProgram = std::move(HBX.CFG->A.AppIniFile);
    std::unique_ptr<TIniFile> keptUser = std::move(HBX.CFG->A.AppLIniFile);
    HBX.CFG->A.AppIniFile = std::make_unique<TIniFile>(program);
    HBX.CFG->A.AppLIniFile = std::make_unique<TIniFile>(user);
    HBX.CFG->A.AppLIniFile->WriteBool(QStringLiteral("dtrend"), QStringLiteral("c4"), false);
    HBX.CFG->A.AppIniFile->WriteBool(QStringLiteral("dtrend"), QStringLiteral("c5"), false);
    {
        TMES_MS_D_Trend t;
        t.client = &loader_;
        t.FormBuild();
        EXPECT_FALSE(t.CheckBox[4]->isChecked()) << "the user's own switch";
        EXPECT_TRUE(t.CheckBox[5]->isChecked()) << "the program's file is not read";
        t.CheckBox[2]->setChecked(true);
        t.FormClose();
    }
    EXPECT_TRUE(
        HBX.CFG->A.AppLIniFile->ReadBool(QStringLiteral("dtrend"), QStringLiteral("c2"), false));
    EXPECT_FALSE(
        HBX.CFG->A.AppIniFile->ReadBool(QStringLiteral("dtrend"), QStringLiteral("c2"), false))
        << "nothing written into the program's file";
    HBX.CFG->A.AppIniFile = std::move(keptProgram);
    HBX.CFG->A.AppLIniFile = std::move(keptUser);
}

TEST_F(TrendTab, TheFloatingLabelShowsAsItsSwitchSaysOnceItHasATime) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<TIniFile> kept = std::move(HBX.CFG->A.AppLIniFile);
    HBX.CFG->A.AppLIniFile = std::make_unique<TIniFile>(dir.filePath(QStringLiteral("u.ini")));
    const struct {
        const char* name;
        const char* c7; // the user's file; null: nothing written
        bool shown;
    } cases[] = {{"no setting: on", nullptr, true}, {"on", "1", true}, {"off", "0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.c7)
            HBX.CFG->A.AppLIniFile->WriteString(QStringLiteral("dtrend"), QStringLiteral("c7"),
                                                QLatin1String(c.c7));
        TMES_MS_D_Trend t;
        t.client = &loader_;
        t.FormBuild();
        t.resize(1400, 800);
        t.show();
        t.FormCommand(QStringLiteral("start"), 0, 0);
        t.FormCommand(QStringLiteral("tabactive"), 0, 0);
        t.FormCommand(QStringLiteral("grupa"), kGroup, 0);
        QApplication::processEvents();
        EXPECT_EQ(t.CheckBox[7]->isChecked(), c.shown);
        // Without a time to show it stays away from the first machine's name, whatever the
        // switch says.
        EXPECT_FALSE(t.Panel_lb->isVisible());
        userinput::ClickButton(t.CheckBox[7]);
        EXPECT_FALSE(t.Panel_lb->isVisible());
        userinput::ClickButton(t.CheckBox[7]);
        EXPECT_FALSE(t.Panel_lb->isVisible());
        // The first hover gives it its time; then the switch turns it off and on.
        loader_.first_load = true;
        loader_.reload_flag = 6;
        t.Timer1Timer();
        QApplication::processEvents();
        Hover(t.Image_trend, QPoint(15 + 300, t.nvtab[1].ystart + 30));
        t.Timer2Timer(); // the hover's update, 50 ms later
        ASSERT_FALSE(t.Label1->text().isEmpty());
        EXPECT_EQ(t.Panel_lb->isVisible(), c.shown);
        userinput::ClickButton(t.CheckBox[7]);
        EXPECT_EQ(t.Panel_lb->isVisible(), !c.shown);
        userinput::ClickButton(t.CheckBox[7]);
        EXPECT_EQ(t.Panel_lb->isVisible(), c.shown);
        loader_.first_load = false;
    }
    HBX.CFG->A.AppLIniFile = std::move(kept);
}

TEST_F(TrendTab, BeforeTheFirstTrendTheMouseDoesNothingOnThePicture) {
    Start(); // the group drawn with what the loader holds
    QApplication::processEvents();
    const QPoint from(15 + 200, tab_->nvtab[2].ystart + 30);
    const QPoint to(15 + 500, tab_->nvtab[2].ystart + 30);
    // Press, drag, release and a double click, as the user does them.
    const auto mouse = [this, &from, &to] {
        TMesFacadeLog::Instance().Clear();
        QTest::mousePress(tab_->Image_trend, Qt::LeftButton, {}, from);
        QTest::mouseMove(tab_->Image_trend, to);
        QTest::mouseRelease(tab_->Image_trend, Qt::LeftButton, {}, to);
        QTest::mouseDClick(tab_->Image_trend, Qt::LeftButton, {}, to);
        if (tab_->Timer2->isActive())
            tab_->Timer2Timer(); // the hover's update, 50 ms later
        QApplication::processEvents();
    };
    struct Case {
        const char* name;
        int32_t flag;   // the loader's reload flag the timer sees
        bool firstLoad; // the loader's first load finished
    };
    const Case cases[] = {
        {"nothing loaded and nothing drawn by the timer", -1, false},
        {"loaded, not yet drawn by the timer", -1, true},
        {"drawn by the timer, the loader's first load not finished", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loader_.reload_flag = c.flag;
        loader_.first_load = c.firstLoad;
        tab_->Timer1Timer();
        QApplication::processEvents();
        const QImage picture = tab_->Image_trend->grab().toImage();
        const QImage bar = tab_->Image1->grab().toImage();
        const QString info = tab_->HTMLabel1->HTML();
        mouse();
        EXPECT_EQ(tab_->Image_trend->grab().toImage(), picture) << "no cursor line";
        EXPECT_EQ(tab_->Image1->grab().toImage(), bar) << "no range bar";
        EXPECT_EQ(tab_->HTMLabel1->HTML(), info) << "no cursor texts";
        EXPECT_FALSE(tab_->Panel_lb->isVisible());
        EXPECT_TRUE(TMesFacadeLog::Instance().Calls().empty()) << "no panel opened";
    }
    // The first trend drawn after the loader's first load: the same mouse works.
    loader_.first_load = true;
    loader_.reload_flag = 4;
    tab_->Timer1Timer();
    QApplication::processEvents();
    const QImage picture = tab_->Image_trend->grab().toImage();
    const QImage bar = tab_->Image1->grab().toImage();
    mouse();
    EXPECT_NE(tab_->Image_trend->grab().toImage(), picture);
    EXPECT_NE(tab_->Image1->grab().toImage(), bar);
    EXPECT_TRUE(tab_->HTMLabel1->HTML().contains(slang(652)));
    EXPECT_TRUE(tab_->Panel_lb->isVisible());
    EXPECT_EQ(TMesFacadeLog::Instance().Last(),
              QStringLiteral("TMPI_Factory.sv_panel_info(%1)").arg(tab_->nvtab[2].nr));
}

TEST_F(TrendTab, AGapInTheMemberSlotsDropsNoMember) {
    OpenGap(1); // machine 31 now past the last slot counted
    Start();
    ASSERT_EQ(tab_->nvcount, 3);
    EXPECT_EQ(tab_->nvtab[3].nr, 31);
}

TEST_F(TrendTab, HoverShowsTheLabelAndTheInformationText) {
    Start();
    const int y = tab_->nvtab[1].ystart + 30;
    QApplication::processEvents();
    // Before the loader's first load the mouse does nothing.
    Hover(tab_->Image_trend, QPoint(15 + 200, y));
    EXPECT_FALSE(tab_->Timer2->isActive());
    loader_.first_load = true;
    loader_.reload_flag = 3;
    tab_->Timer1Timer();
    Hover(tab_->Image_trend, QPoint(15 + 300, y));
    EXPECT_TRUE(tab_->Timer2->isActive());
    tab_->Timer2Timer(); // the hover's update, 50 ms later
    EXPECT_FALSE(tab_->Timer2->isActive());
    EXPECT_EQ(tab_->nnrsv, 31);
    EXPECT_EQ(tab_->MachineAtY(y), 31);
    EXPECT_EQ(tab_->Label1->text(),
              tab_->TREND->timeAtCursorAsStr + u'\n' + tab_->TREND->timeFromAtCursorAsStr);
    const QString html = tab_->HTMLabel1->HTML();
    // The machine's name reaches the rich text escaped.
    EXPECT_TRUE(html.contains(QStringLiteral("Prasa &lt;31&gt; &amp; Co"))) << html.toStdString();
    EXPECT_TRUE(html.contains(slang(652)));
    EXPECT_EQ(tab_->Panel_lb->x(), 15 + 300 + 10);
    // Right of x 600 the label goes left of the mouse.
    Hover(tab_->Image_trend, QPoint(15 + 900, y));
    tab_->Timer2Timer();
    EXPECT_EQ(tab_->Panel_lb->x(), 15 + 900 - 10 - tab_->Panel_lb->width());
    EXPECT_EQ(tab_->MachineAtY(tab_->nvtab[3].ystop + 5), 0);
}

TEST_F(TrendTab, ADoubleClickOnAMachinesTrendOpensItsInformationPanel) {
    Start();
    loader_.first_load = true;
    loader_.reload_flag = 5;
    tab_->Timer1Timer();
    QApplication::processEvents();
    const QPoint at(15 + 300, tab_->nvtab[2].ystart + 30);
    QTest::mouseMove(tab_->Image_trend, at);
    ASSERT_TRUE(tab_->Timer2->isActive());
    tab_->Timer2Timer(); // the hover's update, 50 ms later
    TMesFacadeLog::Instance().Clear();
    QTest::mouseDClick(tab_->Image_trend, Qt::LeftButton, {}, at);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(),
              QStringLiteral("TMPI_Factory.sv_panel_info(%1)").arg(tab_->nvtab[2].nr));
}

TEST_F(TrendTab, TheClipboardPictureIsAsHighAsTheBlocks) {
    Start();
    QGuiApplication::clipboard()->clear();
    userinput::ClickButton(tab_->XiButton1);
    const QImage cb = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(cb.isNull()) << "nothing copied";
    EXPECT_EQ(cb.height(), tab_->TREND->end_ybase);
    EXPECT_EQ(cb.width(), 1102);
}

TEST_F(TrendTab, APressAndReleaseAtOneXLeavesNoRangeBar) {
    Start();
    loader_.first_load = true;
    loader_.reload_flag = 4;
    tab_->Timer1Timer();
    QApplication::processEvents();
    const int y = tab_->nvtab[2].ystart + 30;
    QTest::mousePress(tab_->Image_trend, Qt::LeftButton, {}, QPoint(15 + 1000, y));
    QTest::mouseRelease(tab_->Image_trend, Qt::LeftButton, {}, QPoint(15 + 1000, y));
    EXPECT_EQ(Px(tab_->rangeBar, 15 + 1000, 8), 0xF2F2F2u);
    // A real range, dragged: the finished bar in black with its marks.
    QTest::mousePress(tab_->Image_trend, Qt::LeftButton, {}, QPoint(15 + 200, y));
    QTest::mouseMove(tab_->Image_trend, QPoint(15 + 500, y));
    QTest::mouseRelease(tab_->Image_trend, Qt::LeftButton, {}, QPoint(15 + 500, y));
    EXPECT_EQ(Px(tab_->rangeBar, 15 + 300, 8), 0u);
    EXPECT_TRUE(tab_->HTMLabel1->HTML().contains(QStringLiteral("stop")));
}

TEST_F(TrendTab, TheWheelScrollsFourLinesPerStep) {
    Start();
    tab_->AdvScrollBox1->setFixedHeight(30); // a box much lower than the blocks
    QApplication::processEvents();
    QScrollBar* bar = tab_->AdvScrollBox1->verticalScrollBar();
    const int line = bar->singleStep();
    ASSERT_GE(bar->maximum(), 12 * line); // the cases go 12 lines down at most
    struct Case {
        const char* name;
        int delta; // angleDelta of the event
        int lines; // lines scrolled down
    };
    const Case cases[] = {
        {"a step down", -120, 4}, {"a step up", 120, -4},     {"two steps down", -240, 8},
        {"half a step", -60, 0},  {"the other half", -60, 4}, {"back up", 360, -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = bar->value();
        const QPointF at(100, 100);
        QWheelEvent e(at, tab_->AdvScrollBox1->viewport()->mapToGlobal(at), QPoint(),
                      QPoint(0, c.delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tab_->AdvScrollBox1->viewport(), &e);
        EXPECT_TRUE(e.isAccepted());
        EXPECT_EQ(bar->value() - before, c.lines * line);
    }
}

// The floating label keeps its frame whole around its text: its right border is drawn down the
// panel's right edge, and the text stays inside the frame, at every hover place.
TEST_F(TrendTab, TheCursorLabelKeepsItsFrameAroundItsText) {
    Start();
    loader_.first_load = true;
    loader_.reload_flag = 6;
    tab_->Timer1Timer();
    QApplication::processEvents();
    for (const int x : {40, 500, 1000}) {
        SCOPED_TRACE(x);
        Hover(tab_->Image_trend, QPoint(15 + x, tab_->nvtab[1].ystart + 30));
        tab_->Timer2Timer();
        QApplication::processEvents();
        ASSERT_TRUE(tab_->Panel_lb->isVisible());
        const int w = tab_->Panel_lb->width();
        EXPECT_EQ(w, tab_->TREND->timeAtCursorAsStr.size() <= 16 ? 110 : 160);
        const QImage shown = tab_->Panel_lb->grab().toImage();
        for (int y = 2; y < shown.height() - 2; ++y)
            ASSERT_LT(qGray(shown.pixel(w - 1, y)), 128) << "the right border is gone at y " << y;
        const QRect text = tab_->Label1->geometry();
        EXPECT_TRUE(tab_->Panel_lb->contentsRect().contains(text))
            << text.x() << "," << text.y() << " " << text.width() << "x" << text.height();
        EXPECT_LE(tab_->Label1->fontMetrics().horizontalAdvance(tab_->TREND->timeAtCursorAsStr),
                  tab_->Label1->contentsRect().width());
    }
    EXPECT_TRUE(shots::SaveFile(*tab_, OperatorScreensDir() +
                                           QStringLiteral("/TMES_MS_D_Trend_label.png")));
}

TEST_F(TrendTab, ScreenshotsOfBothTrendKinds) {
    Start();
    loader_.first_load = true;
    loader_.reload_flag = 5;
    tab_->Timer1Timer();
    QApplication::processEvents();
    Hover(tab_->Image_trend, QPoint(15 + 500, tab_->nvtab[1].ystart + 30));
    tab_->Timer2Timer();
    QApplication::processEvents();
    EXPECT_TRUE(
        shots::SaveFile(*tab_, OperatorScreensDir() + QStringLiteral("/TMES_MS_D_Trend.png")));
    userinput::ClickButton(tab_->CheckBox[2]); // performance
    userinput::ClickButton(tab_->CheckBox[6]); // magnifier
    Hover(tab_->Image_trend, QPoint(15 + 700, tab_->nvtab[1].ystart + 60));
    tab_->Timer2Timer();
    QApplication::processEvents();
    EXPECT_TRUE(tab_->TREND->cfg.use_wydajnosc);
    EXPECT_TRUE(shots::SaveFile(*tab_, OperatorScreensDir() +
                                           QStringLiteral("/TMES_MS_D_Trend_wydajnosc.png")));
}

} // namespace
