// The information panel engine as plain code: which buttons are enabled, which facade call
// each button code makes, the texts it builds (order analysis, arithmetic cycle times, the
// defect line, energy values, market rows), the performance chart's cursor readout at both
// ends of each window, and pixel probes of the page pictures at the positions they are drawn.
#include "info_test_app.h"
#include "modal_keys.h"

#include "uMPI_PanelBase.h"
#include "uMPI_Panel_PP.h"
#include "uMPI_PerfChart.h"
#include "uMPO_Factory.h"

#include "tsvdatacrr.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMARKET_tool.h"
#include "uMES_BASE.h"
#include "uMES_SVARRAY.h"
#include "uMES_TREND_Client.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <functional>

namespace {

// Fixture shared by the tests below. GoogleTest builds a new fixture object for each test, so the
// panel's own fields start fresh, while the arrays it reads (SVA, SVDataCrr, SVData, cfg_model)
// live outside the fixture and outlast it.
class PanelPP : public InfoTest {
protected:
    // The base setup must run first, because it fills in the sample machine that the panel is then
    // pointed at.
    void SetUp() override {
        InfoTest::SetUp();
        pp.nrsv = kSV;
        // Range 1 is the starting choice; the test of the order range switches this to 2 before it
        // draws.
        pp.ctnr = 1;
    }
    TMPI_Panel_PP pp;
};

// One row of the enable table. `enabled` is expected both from the plain test and from a real
// button; `setsVisible` says whether the answer also shows or hides the button. When it is false,
// a disabled button must stay on screen.
struct TEnableCase {
    const char* name;
    int tag;
    std::function<void()> setup;
    bool enabled;
    bool setsVisible;
};

} // namespace

TEST_F(PanelPP, TheEnableTestFollowsTheModelAndTheOrder) {
    // Sets the two model values that decide the order buttons. In the rows below, code 6 is
    // enabled only for the pair (2, 0), and code 77 is enabled for use 0 but not for use 2.
    const auto tasks = [](int mode, int use) {
        Model().task.mode = uint8_t(mode);
        Model().task.use_mode = uint8_t(use);
    };
    const TEnableCase cases[] = {
        {"inspector off", 2, [] {}, false, false},
        {"inspector on", 2, [] { Model().Time_mp.ic_use = true; }, true, false},
        {"no product card", 5, [] {}, false, false},
        {"waiting orders of the manager", 6, [&] { tasks(2, 0); }, true, true},
        {"orders typed in", 6, [&] { tasks(0, 0); }, false, true},
        {"manager without orders", 6, [&] { tasks(2, 1); }, false, true},
        {"analysis with an order", 7, [] { SVDataCrr[size_t(kSV)].Task.id = 55; }, true, false},
        {"analysis without an order", 7, [] {}, false, false},
        {"report of a pseudo order", 12,
         [&] {
             // The order number is filled in so that the disabled answer comes from the model's
             // modes and not from a missing order.
             SVDataCrr[size_t(kSV)].Task.id = 55;
             tasks(0, 1);
         },
         false, false},
        {"course report", 13, [] { SVDataCrr[size_t(kSV)].Task.id = 55; }, true, false},
        {"on/off without assistant", 9, [] {}, false, false},
        {"on/off", 9, [] { Sv().FC.use_onoff = true; }, true, false},
        {"maintenance", 20, [] { Sv().cmms.use = true; }, true, false},
        {"orders in use", 77, [&] { tasks(0, 0); }, true, true},
        {"no orders", 77, [&] { tasks(0, 2); }, false, true},
        {"any other", 44, [] {}, true, false},
    };
    for (const TEnableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Setup runs again for each row so that no row inherits settings from the one before.
        // "Analysis without an order" directly follows a row that stored order 55, and it would
        // see that order if the machine were not set up anew.
        SetUp();
        c.setup();
        const TMPI_Enable e = TMPI_Panel_PP::TestEnable(kSV, c.tag);
        EXPECT_EQ(e.enabled, c.enabled);
        EXPECT_EQ(e.setsVisible, c.setsVisible);
        // The parent is declared before the button so that the button is destroyed first and
        // detaches itself. In the opposite order the parent would try to delete a child that lives
        // on the stack.
        QWidget parent;
        QPushButton b(&parent);
        // The button carries its action code in the dynamic property "Tag"; the panel gets nothing
        // else here that tells it which button it has.
        b.setProperty("Tag", c.tag);
        // Qt reports a child as visible only while its parent is shown, so without this line the
        // visibility checks would fail for enabled buttons too.
        parent.show();
        // Unlike TestEnable, which only returns an answer, this call also applies it to the
        // button, so the return value and the widget's state are checked separately.
        EXPECT_EQ(pp.KeyTestEnable(&b), c.enabled);
        EXPECT_EQ(b.isEnabled(), c.enabled);
        if (c.setsVisible)
            EXPECT_EQ(b.isVisible(), c.enabled);
        else
            EXPECT_TRUE(b.isVisible());
    }
    // Code 44 is enabled for a valid machine in the table above, so a refusal here can come only
    // from the machine numbers 0 and 513.
    EXPECT_FALSE(TMPI_Panel_PP::TestEnable(0, 44).enabled) << "no machine, nothing enabled";
    EXPECT_FALSE(TMPI_Panel_PP::TestEnable(513, 44).enabled);
}

TEST_F(PanelPP, EachActionCodeMakesItsFacadeCall) {
    // Order 55, product 8 and machine 3 are different numbers, so swapped arguments would show in
    // the logged call text.
    SVDataCrr[size_t(kSV)].Task.id = 55;
    SVDataCrr[size_t(kSV)].Task.product_id = 8;
    struct TCase {
        int code;
        bool hd;
        const char* call;        // empty: nothing
        const char* window = ""; // the operator window it opens, if any
    };
    // Codes 12 and 44 appear twice because the layout flag sends them to different calls: with
    // full-HD both go to Board_Raport_RZ_Task, with first argument 1 for an order and 0 for the
    // machine summary. Code 6 logs no facade call and is recognised by the window it opens.
    const TCase cases[] = {
        {0, false, "TMPI_Factory.karta_svinfo(3)"},
        {1, false, "TMPI_Factory.Trend_MC(3)"},
        {2, false, "TMPI_Factory.InspektorCykli(3)"},
        {3, false, "TMRP_Factory.hostSV(3)"},
        {5, false, "TTaskFactory.karta_info(8, 3)"},
        {6, false, "", "TMPO_Task_Task"},
        {9, false, "TMRP_Factory.OnOffEvents(3)"},
        {12, false, "TMRP_Factory.raport_zlecenie(55)"},
        {12, true, "TMRP_Factory.Board_Raport_RZ_Task(1, 55, 3)"},
        {13, false, "TMRP_Factory.raport_zlecenie_step(55)"},
        {14, false, "TTaskFactory.TaskMenadzer(3)"},
        {20, false, "TMCMMS_Factory.view(3)"},
        {44, false, "TMRP_Factory.raport_zbiorczy_maszyny(3, 0)"},
        {44, true, "TMRP_Factory.Board_Raport_RZ_Task(0, 0, 3)"},
        {7, false, ""},
        {99, false, ""},
    };
    QStringList opened;
    // The hook runs before a modal window opens. It notes the window's name and arranges for Esc
    // to be sent, since a modal window would otherwise hold the test until somebody closed it.
    MPO_Factory.beforeModal = [&opened](QWidget* w) {
        opened << w->objectName();
        modalkeys::EscWhenShown(w);
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << (c.hd ? " full-HD" : ""));
        // Lives for one pass of the loop; its destructor puts the former role and layout back
        // before the next row.
        THdLayout layout(c.hd);
        // Without clearing, a row that expects no call would read the call left by the row before
        // it.
        TMesFacadeLog::Instance().Clear();
        opened.clear();
        pp.KeyAction(c.code);
        EXPECT_EQ(TMesFacadeLog::Instance().Last(), QString::fromLatin1(c.call));
        EXPECT_EQ(opened.join(u','), QString::fromLatin1(c.window));
    }
    // The hook holds a reference to the local list `opened`, so it has to be removed before the
    // function returns.
    MPO_Factory.beforeModal = nullptr;
}

TEST_F(PanelPP, TheSummaryMenuOpensTheReportOnlyWhenChosen) {
    // The scripted answers are used in order: -1 dismisses the first menu, 0 picks the first entry
    // of the second.
    menu_->menuAnswers = {-1, 0};
    pp.KeyAction(4);
    EXPECT_TRUE(TMesFacadeLog::Instance().Calls().empty()) << "dismissed: nothing";
    pp.KeyAction(4);
    // An ASSERT rather than an EXPECT, because the next lines index the second recorded menu and
    // must not run if it is absent.
    ASSERT_EQ(menu_->menus.size(), 2u);
    EXPECT_EQ(menu_->menus[1].ItemNames[0], QStringLiteral("Raport zbiorczy"));
    EXPECT_EQ(menu_->menus[1].ItemIcon[0], 4);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(),
              QStringLiteral("TMRP_Factory.raport_zbiorczy_maszyny(3, 0)"));
}

TEST_F(PanelPP, TheOrderAnalysisText) {
    struct TCase {
        const char* name;
        float krotnosc;
        int target;
        float occ;
        int opt_p, opt_u;
        const char* text;
    };
    // The full row works out as 1000 / 4 = 250 cycles, 250 x 1.5 s = 375 s of production, and 30 +
    // 10 = 40 minutes or 2400 s of preparation. A multiplicity of zero or NaN cannot be divided
    // by, so the text stops after the heading.
    const TCase cases[] = {
        {"zero multiplicity ends after the heading", 0, 1000, 2, 30, 10,
         "<u>Analiza zlecenia</u><br><br>"},
        {"not a number ends after the heading", std::nanf(""), 1000, 2, 30, 10,
         "<u>Analiza zlecenia</u><br><br>"},
        {"a full analysis", 4, 1000, 1.5f, 30, 10,
         "<u>Analiza zlecenia</u><br><br>"
         "Cykli = Ilość zamówona / krotność [4] = 250<br><br>"
         "Czas produkcji = cykli x czas cyklu [%3] = %1<br><br>"
         "Czas przygotowania = czas przezbrajania [ 30 min. ] + ustawiania [ 10 min. ] = "
         "%2<br><br>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMesTaskRec t;
        t.krotnosc = c.krotnosc;
        t.target = c.target;
        t.occ = c.occ;
        t.opt_p = c.opt_p;
        t.opt_u = c.opt_u;
        QString want = QString::fromUtf8(c.text);
        // Only the full analysis has placeholders. QString::arg fills them by number and not by
        // position, so %3, the cycle time, may stand before %1 in the text.
        if (want.contains(QLatin1String("%1")))
            want = want.arg(myTime.SecTcDGM(375), myTime.SecTcDGM(2400),
                            myStr.MyFormatFloat(QStringLiteral("0.## sec."), 1.5));
        EXPECT_EQ(TMPI_Panel_PP::TaskAnalysisText(t), want);
    }
    // With a zero multiplicity the running order gives just the heading, which keeps the expected
    // text short while the path through the machine's own data is tested.
    SVA[kSV].Task.p.krotnosc = 0;
    dialog_->boxes.clear();
    EXPECT_EQ(pp.task_analiza(true), QStringLiteral("<u>Analiza zlecenia</u><br><br>"));
    EXPECT_EQ(dialog_->boxes.size(), 1) << "shown when asked";
    // An inactive order stops both paths: the analysis text is empty and taks_calc makes no facade
    // call.
    SVA[kSV].Task.active = false;
    EXPECT_TRUE(pp.task_analiza(false).isEmpty()) << "no running order, no text";
    pp.taks_calc();
    EXPECT_TRUE(TMesFacadeLog::Instance().Calls().empty());
    SVA[kSV].Task.active = true;
    // A number different from the 55 used elsewhere shows that taks_calc takes the order from the
    // machine's running task.
    SVA[kSV].Task.p.id = 77;
    pp.taks_calc();
    EXPECT_EQ(TMesFacadeLog::Instance().Last(),
              QStringLiteral("TTaskFactory.TaskAnaliza(77, 2, 3)"));
}

TEST_F(PanelPP, TheArithmeticTextsListTheirLinesInOrder) {
    const QString cc = pp.cc_analiza();
    const QString ap = pp.ap_analiza();
    EXPECT_TRUE(cc.startsWith(slang(440) + QStringLiteral("<br><br>ACT EWT<ind=\"90\">")));
    // indexOf returns -1 for a label that is absent, so a missing WK, WPS or ALL line fails these
    // comparisons just as a misplaced one does.
    EXPECT_LT(cc.indexOf(QLatin1String("ACT EWT")), cc.indexOf(QLatin1String("ACT WK")));
    EXPECT_LT(cc.indexOf(QLatin1String("ACT WK")), cc.indexOf(QLatin1String("ACT WPS")));
    EXPECT_LT(cc.indexOf(QLatin1String("ACT WPS")), cc.indexOf(QLatin1String("ACT ALL")));
    // Two breaks follow the heading, as the check above requires, which leaves four for the
    // remaining lines.
    EXPECT_EQ(cc.count(QLatin1String("<br>")), 6);
    EXPECT_TRUE(ap.startsWith(slang(618) + QStringLiteral("<br><br>AP EWT<ind=\"90\">")));
    EXPECT_LT(ap.indexOf(QLatin1String("AP WPS")), ap.indexOf(QLatin1String("AP ALL")));
}

TEST_F(PanelPP, TheDefectLineTakesItsColourAndSizeFromTheShare) {
    struct TCase {
        float p;
        const char* value;
        TColor color;
        int size;
    };
    // A share of exactly 0 replaces the given text with "0" in small black type. The positive
    // samples below 2 give size 11, and from 2 upwards the size is 14. The negative sample also
    // lands in the largest size, not with zero.
    const TCase cases[] = {
        {0, "0", clBlack, 9},   {1.5f, "X", clRed, 11}, {0.01f, "X", clRed, 11},
        {2.0f, "X", clRed, 14}, {7, "X", clRed, 14},    {-1, "X", clRed, 14},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.p);
        const TMPI_DefectBand b = TMPI_Panel_PP::DefectBand(c.p, QStringLiteral("X"));
        EXPECT_EQ(b.value, QString::fromLatin1(c.value));
        EXPECT_EQ(b.color, c.color);
        EXPECT_EQ(b.size, c.size);
    }
}

TEST_F(PanelPP, EnergyValuesBarsAndTheStoredChartWindow) {
    EXPECT_EQ(TMPI_Panel_PP::EnergyValueText(12.5f), QStringLiteral("12.50 kWh"));
    // Thousands are grouped with a space. The unit is still present at 9998.99 and is gone at
    // 9999.
    EXPECT_EQ(TMPI_Panel_PP::EnergyValueText(9998.99f), QStringLiteral("9 998.99 kWh"));
    EXPECT_EQ(TMPI_Panel_PP::EnergyValueText(9999), QStringLiteral("9 999.00"));
    // A full bar is 120 px long, so 50 of 100 gives 60. A zero total or a NaN value gives length 0
    // instead of an undefined number.
    EXPECT_EQ(TMPI_Panel_PP::EnergyBarLength(50, 100), 60);
    EXPECT_EQ(TMPI_Panel_PP::EnergyBarLength(50, 0), 0) << "no total, no bar";
    EXPECT_EQ(TMPI_Panel_PP::EnergyBarLength(std::nanf(""), 10), 0);
    // Windows 0 to 3 are kept as they are; a stored value outside that range, such as -1 or 4,
    // falls back to window 0.
    for (int v : {-1, 0, 3, 4, 99})
        EXPECT_EQ(TMPI_Panel_PP::ChartWindow(v), v >= 0 && v <= 3 ? v : 0) << v;
    EXPECT_EQ(TMPI_Panel_PP::PerformanceWindowText(2), QStringLiteral("co 12 min."));
    EXPECT_TRUE(TMPI_Panel_PP::PerformanceWindowText(5).isEmpty());

    // In the shift comparison the first column's work bar starts at x 73, y 410.
    Sv().use_a_kwh = true;
    // Draws the comparison with a total of 0.1 kWh, of which v is work, onto a new picture, so the
    // two calls cannot affect each other's pixels.
    auto workBar = [&](float v) {
        TSVCountersClass& c = SVA[kSV].CT[1];
        c.PB.kwh = 0.1;
        c.PB.kwh_praca = v;
        QImage img = TMesCanvas::NewImage(1500, 510);
        pp.draw_d_shifts(img);
        return img;
    };
    // 0.09 of 0.1 kWh is 90 %, or 108 px. From x 73 the bar reaches about x 180, so the probes at
    // x 75 and x 173 fall near its two ends.
    const QImage over = workBar(0.09f);
    EXPECT_EQ(Px(over, 1 + 72 + 2, 412), Rgb(0x1DE6B5));
    EXPECT_EQ(Px(over, 1 + 72 + 100, 412), Rgb(0x1DE6B5)) << "90 % of 120 px";
    // The share would still be 80 %, so the bar is left out because of the absolute energy and not
    // because of its proportion.
    const QImage at = workBar(0.08f);
    EXPECT_EQ(Px(at, 1 + 72 + 2, 412), qRgb(255, 255, 255)) << "0.08 kWh draws no bar";
    EXPECT_EQ(Px(at, 1 + 10, 410), Rgb(clSilver)) << "but its label box";
}

TEST_F(PanelPP, TheMarketRows) {
    EXPECT_TRUE(TMPI_Panel_PP::MarketRows(kSV).empty()) << "no market loaded";
    TMarketCrr& mk = market_crr[size_t(kSV)];
    // The market is emptied before it is filled, so the eight rows that are not set here have no
    // names.
    mk.Clear();
    mk.id = 4;
    mk.use = true;
    mk.k[1].name.Set(QStringLiteral("Granulat"));
    mk.k[1].start = 5000;
    mk.k[1].alarm = 500;
    mk.k[1].onCycle = 0;
    mk.k[2].name.Set(QStringLiteral("Folia"));
    mk.k[2].onCycle = 3;
    // Stock levels are counted from 0 while the market's entries are counted from 1, so this is
    // the stock of "Granulat".
    SVData[size_t(kSV)].markets[0] = 12345;
    const std::vector<TMPI_MarketRow> rows = TMPI_Panel_PP::MarketRows(kSV);
    // Ten rows come back although only two are named. The ASSERT guards the indexing below.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].nr, QStringLiteral("1"));
    // The stock is grouped by thousands but the starting amount is not, hence "12 345" beside
    // "5000".
    EXPECT_EQ(rows[0].stan, QStringLiteral("12 345"));
    EXPECT_EQ(rows[0].start, QStringLiteral("5000"));
    EXPECT_EQ(rows[0].minimum, QStringLiteral("500"));
    EXPECT_EQ(rows[0].onCycle, QStringLiteral("P")) << "0 per cycle shows P";
    EXPECT_EQ(rows[1].onCycle, QStringLiteral("3"));
    EXPECT_EQ(rows[2].nr, QStringLiteral("3"));
    EXPECT_TRUE(rows[2].name.isEmpty());
    EXPECT_TRUE(rows[2].stan.isEmpty()) << "a row without a name shows only its number";
    EXPECT_TRUE(rows[2].onCycle.isEmpty());
    // The market array is global, so it is emptied again to keep this sample data out of later
    // tests.
    mk.Clear();
}

TEST_F(PanelPP, TheCursorReadoutAtBothEndsOfEachWindow) {
    // Wider than the points of every window, so that the first pixel reads the first point.
    TMPI_PerfChart chart;
    chart.resize(2300, 300);
    pp.PerformanceChartLink(&chart);
    // The plot area is computed from the chart's size, so it must be read after the resize; the
    // cursor positions below are measured from it.
    const QRect plot = TMPI_PerfChart::PlotArea(chart.size());
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        // Loads window w into the linked chart and moves the panel's offset to the window's first
        // slot, which the readout needs to turn a pixel into a sample.
        pp.PerformanceChart(w, false);
        const int start = TTREND_performance::WindowStart(w);
        EXPECT_EQ(pp.toffset, start);
        // The extra 1 is there because both the first slot and the slot numbered kTrendSlots count
        // as points.
        EXPECT_EQ(chart.Points(), kTrendSlots - start + 1);
        // A recognisable time is written into the window's first slot, so the readout proves which
        // sample it picked: a window starting at slot 1 must begin with "T1".
        TREND_performance.ptime[size_t(start)] = QStringLiteral("T%1").arg(start);
        const QString first = pp.PerformanceAtCursor(plot.left() + 1, 10, w);
        EXPECT_TRUE(first.startsWith(QStringLiteral("T%1<ind=\"100\">").arg(start)))
            << qPrintable(first);
        EXPECT_TRUE(first.contains(slang(409))) << qPrintable(first);
        EXPECT_TRUE(first.contains(QLatin1String("<ind=\"580\">min:")));
        EXPECT_EQ(pp.PerformanceAtCursor(plot.left() + plot.width() - 1, 10, w),
                  QStringLiteral("----"))
            << "the last point reaches sample 1080";
        // The left edge itself is already outside the readable range; reading starts one pixel
        // further right.
        EXPECT_EQ(pp.PerformanceAtCursor(plot.left(), 10, w), QStringLiteral("----"));
        EXPECT_EQ(pp.PerformanceAtCursor(plot.left() - 20, 10, w), QStringLiteral("----"));
    }
    EXPECT_EQ(chart.bottomLabel(0), QStringLiteral("T1"));
}

TEST_F(PanelPP, TheTaskRangeWithoutAnOrderDrawsOnlyItsPhrase) {
    SVA[kSV].Task.active = false;
    pp.ctnr = 2;
    QImage probe = TMesCanvas::NewImage(600, 100);
    int w = 0, h = 0;
    {
        QPainter p(&probe);
        TMesCanvas cv(p);
        // The phrase is measured with the font it is expected to be drawn in, so the rectangle
        // below fits whatever font metrics the platform has.
        cv.N_Font(24, clSilver, false);
        w = cv.TextWidth(slang(411));
        h = cv.TextHeight(slang(411));
    }
    const QRect text(10, 10, w, h);
    using Drawer = std::function<void(QImage&)>;
    const std::pair<const char*, Drawer> drawers[] = {
        {"status", [&](QImage& i) { pp.draw_d_status(i); }},
        {"reasons", [&](QImage& i) { pp.draw_d_sr(i, 1); }},
        {"oee", [&](QImage& i) { pp.draw_d_oee(i); }},
        {"oee full-HD", [&](QImage& i) { pp.draw_d_oee2(i); }},
        {"order", [&](QImage& i) { pp.draw_d_zlecenie(i); }},
    };
    for (const auto& [name, draw] : drawers) {
        SCOPED_TRACE(name);
        // The picture starts out red on purpose. Each drawer must paint the whole page white
        // first, or the leftover red would count as ink and reach beyond the phrase.
        QImage img = TMesCanvas::NewImage(1300, 600, clRed);
        draw(img);
        const QRect ink = Inked(img);
        // One pixel of margin allows for smoothed glyph edges. A page with no ink gives a null
        // rectangle, which contains() rejects, so a blank page fails as well.
        EXPECT_TRUE(text.adjusted(-1, -1, 1, 1).contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        EXPECT_TRUE(HasInk(img, text, clWhite));
    }
    // The tiles give the phrase in white 8 pt at (5, 20).
    QImage tile = TMesCanvas::NewImage(190, 80, 0x5D5D5D);
    pp.draw_button_oee(tile);
    EXPECT_TRUE(HasInk(tile, QRect(5, 20, 150, 14), 0x5D5D5D));
    // The lower half must keep the background colour, which shows that no values are drawn beneath
    // the phrase.
    EXPECT_FALSE(HasInk(tile, QRect(0, 40, 190, 40), 0x5D5D5D));
}

TEST_F(PanelPP, PagePicturesAtTheirPositions) {
    // Status page: the black and green connectors.
    QImage st = TMesCanvas::NewImage(1100, 520);
    pp.draw_d_status(st);
    EXPECT_EQ(Px(st, 150, 245), Rgb(clBlack));
    EXPECT_EQ(Px(st, 60, 262), Rgb(clBlack));
    EXPECT_EQ(Px(st, 500, 245), Rgb(clGreen));
    EXPECT_EQ(Px(st, 660, 238), Rgb(clGreen));
    // Cycle page: the grey corner.
    QImage perf = TMesCanvas::NewImage(210, 130);
    pp.draw_d_performance(perf);
    EXPECT_EQ(Px(perf, 120, 110), Rgb(clGray));
    EXPECT_EQ(Px(perf, 198, 120), Rgb(clGray));
    // Header strip: dark grey with the status box.
    QImage info = TMesCanvas::NewImage(560, 40);
    pp.draw_sv_info(info);
    EXPECT_EQ(Px(info, 550, 30), Rgb(0x353535));
    // The expected colour is read from the machine's current status, so the check does not depend
    // on which status the sample machine has.
    EXPECT_EQ(Px(info, 150, 34), Rgb(SVA[kSV].State.Status.bgColor));
    // Order page without order handling: only its phrase, in silver.
    Sv().FC.task_use_mode = 2;
    QImage task = TMesCanvas::NewImage(1000, 330);
    pp.draw_d_zlecenie(task);
    EXPECT_TRUE(HasInk(task, QRect(10, 10, 400, 40), clWhite));
    EXPECT_FALSE(HasInk(task, QRect(0, 290, 1000, 40), clWhite)) << "no defect line";
    // The standard state page draws its table only with order handling.
    QImage without = TMesCanvas::NewImage(1030, 300);
    pp.draw_d_state(without);
    // Order handling is back on from here, for the second state page and for the order page that
    // is drawn again at the end.
    Sv().FC.task_use_mode = 0;
    QImage with = TMesCanvas::NewImage(1030, 300);
    pp.draw_d_state(with);
    EXPECT_EQ(Px(with, 790, 1), Rgb(0x808080)) << "table frame at (790, 2)";
    EXPECT_NE(Px(without, 790, 1), Rgb(0x808080));
    // Takt page without takt.
    QImage takt = TMesCanvas::NewImage(300, 110);
    pp.draw_d_takt(takt);
    EXPECT_TRUE(HasInk(takt, QRect(10, 10, 200, 16), clWhite));
    // The defect line of the order page at (10, 300).
    pp.draw_d_zlecenie(task);
    EXPECT_TRUE(HasInk(task, QRect(10, 300, 200, 20), clWhite));
}

TEST_F(PanelPP, TheMachinePopUpGivesTheChosenSlot) {
    SetGroup({{41, "Prasa 41", 6, 50, 10, 1, 0}, {42, "Prasa 42", 2, 50, 10, 1, 0}});
    // The machine list is filled from index 1, while menu answers count from 0: answer 1 therefore
    // means list entry 2, machine 42.
    SVGrupa.countT0 = 2;
    SVGrupa.svt0list[1].id = 41;
    SVGrupa.svt0list[1].nazwa = QStringLiteral("Prasa 41");
    SVGrupa.svt0list[2].id = 42;
    SVGrupa.svt0list[2].nazwa = QStringLiteral("Prasa 42");
    // Three answers for three calls: a valid choice, a dismissal, and an index past the two
    // entries. The last two must both give -1.
    menu_->menuAnswers = {1, -1, 7};
    EXPECT_EQ(pp.svpoplist(), 42);
    EXPECT_EQ(menu_->menus[0].ItemNames[1], QStringLiteral("Prasa 42"));
    EXPECT_EQ(menu_->menus[0].ItemIcon[0], 22);
    EXPECT_EQ(pp.svpoplist(), -1) << "dismissed";
    EXPECT_EQ(pp.svpoplist(), -1) << "an answer outside the list";
}

TEST_F(PanelPP, TheConsumableToolText) {
    // Starts at -1 so that the check for 0 proves the function writes the id even when tools are
    // not supported.
    int32_t id = -1;
    EXPECT_EQ(
        TMPI_PanelBase::ToolexText(kSV, nullptr, &id),
        QStringLiteral("<font color=\"clgray\">Narzędzia eksploatacyjne nie obsługiwane</font>"));
    EXPECT_EQ(id, 0);
    Model().toolex.use = true;
    LocalSVCFG[size_t(kSV)].tex_mode = 1;
    LocalSVCFG[size_t(kSV)].tex_id = 9;
    // The group name contains <, & and > so that the expected text proves it is escaped before it
    // goes into the markup.
    const auto name = [](int32_t gid) {
        return gid == 9 ? QStringLiteral("Noże <A&B>") : QString();
    };
    EXPECT_EQ(TMPI_PanelBase::ToolexText(kSV, name, &id),
              QStringLiteral("Grupa narzędzi przypisana do maszyny<br><br>aktualna grupa: "
                             "<b>Noże &lt;A&amp;B&gt;</b>"));
    EXPECT_EQ(id, 9);
    // Mode 2 takes the group from the product of the current order and not from the machine. With
    // list 0 and no name the text says that none is assigned, and the id returns to 0 although the
    // machine still has group 9.
    LocalSVCFG[size_t(kSV)].tex_mode = 2;
    SVDataCrr[size_t(kSV)].Task.toolex_lista = 0;
    SVDataCrr[size_t(kSV)].Task.toolex_lista_name.clear();
    EXPECT_EQ(
        TMPI_PanelBase::ToolexText(kSV, name, &id),
        QStringLiteral("Grupa narzędzi przypisana do produktu<br><br> aktualnie nie przypisano "
                       "żadnej grupy"));
    EXPECT_EQ(id, 0);
    // The local settings are global too, so the defaults are put back for the tests that follow.
    LocalSVCFG[size_t(kSV)] = TSLocalSVCFG{};
}
