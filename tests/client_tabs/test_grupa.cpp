// The group tab: the status-class bar's boxes, the group's hourly bars (production machines in
// use only, averages at most 100), the count boxes, an empty group, the five range blocks and
// the summary text, and the summary panel across 1500 pixels. The tab's picture goes into the
// build folder's screens/.

#include "screenshot.h"
#include "tabs_test_app.h"
#include "uMES_MS_D_Grupa.h"
#include "user_input.h"

#include "thbx_htmlabel.h"
#include "tsvternd.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

namespace {

using Box = TMES_MS_D_Grupa::TClassBox;

TEST(GroupBar, BoxesByClassWithTheirCountFonts) {
    const struct {
        const char* name;
        std::array<int32_t, 7> cx;
        std::vector<Box> want;
    } cases[] = {
        {"no machines", {0, 0, 0, 0, 0, 0, 0}, {}},
        {"one class", {0, 0, 0, 0, 0, 0, 4}, {{6, 121, 700, 18}}},
        {"split", {0, 0, 1, 0, 0, 0, 9}, {{2, 121, 70, 18}, {6, 191, 630, 18}}},
        {"a single machine in a wide group",
         {1, 0, 0, 0, 0, 0, 49},
         {{0, 121, 14, 9}, {6, 135, 686, 18}}},
        {"one in a thousand", {1, 0, 0, 0, 0, 0, 999}, {{0, 121, 1, 9}, {6, 122, 699, 18}}},
        {"a share that rounds to nothing",
         {1, 0, 0, 0, 0, 0, 2000},
         {{0, 121, 0, 0}, {6, 121, 700, 18}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMES_MS_D_Grupa::ClassBoxes(c.cx, 120, 700), c.want) << c.name;
}

void SetBars(int nrsv, int pecp, int bits) {
    const TSVTrendWriteLock lock(SVTrend_Lock());
    for (int n = 0; n < kTrendBars; ++n) {
        TTrendBar& b = SVTrend.bar(nrsv, n);
        b = TTrendBar{};
        b.h = uint8_t(n);
        b.z = uint8_t(n / 8 + 1);
        b.pecp = uint8_t(pecp);
        b.pstrat = uint8_t(pecp / 10);
        b.bits = uint8_t(bits);
    }
}

class Grupa : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        SetGroup({{41, "Prasa 41", 6, 80.0f, 100, 3, 40.0f},
                  {42, "Prasa 42", 6, 70.0f, 600, 0, 0},
                  {43, "Agregat 43", 6, 0.0f, 60, 0, 0},
                  {44, "Prasa 44", 2, 10.0f, 60, 0, 0},
                  {45, "Prasa 45", 5, 10.0f, 60, 0, 0}});
        cfg_sv[43].FC.tryb = 1;
        tab_ = std::make_unique<TMES_MS_D_Grupa>();
        tab_->FormBuild();
        tab_->FormCommand(QStringLiteral("start"), 0, 0);
        tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
        tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    }
    void TearDown() override {
        tab_.reset();
        for (int m : {1, 41, 42, 43, 44, 45})
            SetBars(m, 0, 0);
        TabsTest::TearDown();
    }
    std::unique_ptr<TMES_MS_D_Grupa> tab_;
};

TEST_F(Grupa, HourBarsAverageTheProductionMachinesInUseAndStopAt100) {
    SetBars(1, 0, 0);
    SetBars(41, 250, 1); // a damaged bar
    SetBars(42, 250, 4);
    SetBars(43, 10, 8); // an aggregate: not counted
    SetBars(44, 30, 0);
    cfg_sv[45].use = false;
    SetBars(45, 0, 16);
    TGrupaBar24 g;
    TMES_MS_D_Grupa::HourBars({41, 42, 43, 44, 45, 700}, g);
    EXPECT_EQ(g.count, 3);
    EXPECT_EQ(g.bar[5].pecp, 100) << "(250 + 250 + 30) / 3 lowered to 100";
    EXPECT_EQ(g.bar[5].pstrat, 18) << "(25 + 25 + 3) / 3 rounded";
    EXPECT_EQ(g.bar[5].bits, 5);
    EXPECT_EQ(g.bar[5].h, 5) << "the labels of machine 1";
    TGrupaBar24 none;
    TMES_MS_D_Grupa::HourBars({43, 45}, none);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.bar[5].pecp, 0);
}

TEST_F(Grupa, AGapInTheMemberSlotsLeavesNoMemberOutOfTheHourBars) {
    OpenGap(1); // machine 41 now past the last slot counted
    tab_->Timer1Timer();
    EXPECT_EQ(GrupaBar24.count, 4) << "41, 42, 44 and 45; the aggregate 43 not";
}

TEST_F(Grupa, TheCountBoxesShowOnlyWhatTheGroupHas) {
    auto workBox = [&] { return QColor(tab_->chart.pixel(885, 80)) == QColor(0xDA, 0xF2, 0x8E); };
    tab_->Timer1Timer();
    EXPECT_GT(tab_->cx[6], 0);
    EXPECT_TRUE(workBox());
    for (int m : {41, 42, 43})
        SetStatus(m, 2);
    tab_->Timer1Timer();
    EXPECT_EQ(tab_->cx[6], 0);
    EXPECT_FALSE(workBox()) << "no working machines: no work box";
    // The bar still stands: its first box at x 121.
    EXPECT_NE(QColor(tab_->chart.pixel(125, 20)), QColor(Qt::white));

    for (TcfgGrupaSV& mem : cfg_grupa[size_t(kGroup)].lsv)
        mem = TcfgGrupaSV{};
    SVGrupa.count = 0;
    tab_->Timer1Timer();
    EXPECT_EQ(tab_->cx, (std::array<int32_t, 7>{}));
    EXPECT_EQ(QColor(tab_->chart.pixel(125, 20)), QColor(Qt::white)) << "an empty group";
}

// Each range r gets its own figures: the counted machines made 1000 × (r + 1) pieces each, and
// the first r of them (at most all four) worked long enough to count without planned stop.
TEST_F(Grupa, EachRangeBlockShowsItsRangesFigures) {
    const int counted[] = {41, 42, 44, 45}; // 43 is an aggregate
    for (int r = 0; r < kRanges; ++r)
        for (int i = 0; i < 4; ++i) {
            TSVCountersClass& ct = SVA[counted[i]].CT[size_t(r)];
            ct.CData.dt_d[0] = 1000.0 * (r + 1);
            ct.STData.times = {};
            ct.STData.times[6] = i < r ? 3600 : 0;
        }
    tab_->Timer1Timer();
    std::vector<TMesCanvas::TTextLogEntry> log;
    const QImage drawn = tab_->ranges.copy();
    tab_->DrawRange(&log);
    EXPECT_EQ(tab_->ranges, drawn) << "the tick drew the same blocks";
    ASSERT_FALSE(log.empty());
    const auto at = [&](int x, int y, const QString& text) {
        return std::any_of(log.begin(), log.end(), [&](const TMesCanvas::TTextLogEntry& e) {
            return e.x == x && e.y == y && e.text == text;
        });
    };
    // The value column of the figures' grid: its first row is the product.
    const auto firstValue = [&](int y) {
        const TMesCanvas::TTextLogEntry* best = nullptr;
        for (const auto& e : log)
            if (e.x > 5 + 880 + 80 && e.y >= y && e.y < y + 140 && (!best || e.y < best->y))
                best = &e;
        return best ? best->text : QString();
    };
    const struct {
        const char* name;
        int r;
        int y;
    } blocks[] = {{"current shift", 1, 25},
                  {"the previous shift", 3, 180},
                  {"two shifts back", 4, 330},
                  {"three shifts back", 5, 480},
                  {"month", 0, 630}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(firstValue(b.y),
                  myStr.MyFormatFloat(QStringLiteral("# ### ##0.##"), 4000.0 * (b.r + 1)));
        EXPECT_TRUE(at(5 + 480, b.y + 105, slang(571) + QStringLiteral(" [ 4 ]")));
        EXPECT_TRUE(
            at(5 + 680, b.y + 105, slang(572) + QStringLiteral(" [ %1 ]").arg(std::min(b.r, 4))));
        // The range's icon and its separating line stand at the block's left.
        EXPECT_EQ(QColor(tab_->ranges.pixel(5 + 30, b.y + 70)), QColor(0x80, 0x80, 0x80));
    }
}

TEST_F(Grupa, TheSummaryTextCountsTheGroupsOperatorsAndOrders) {
    // What the label shows, its indents (drawn as spaces) as one blank.
    const auto shown = [&] {
        return tab_->HTMLabel_pg->toPlainText()
            .replace(QChar::ObjectReplacementCharacter, u' ')
            .simplified();
    };
    SVA[41].User.operatorID = 7;
    SVA[42].User.operatorID = 7;
    SVA[44].User.operatorID = 8;
    tab_->Timer1Timer();
    EXPECT_EQ(tab_->HTMLabel_pg->HTML(), SVGrupa.HD.GetList(200));
    // Four machines counted (the aggregate not); three of them with two operators; machine
    // 41's order at 40 % (machines 42, 44, 45 have none).
    for (const QString& line :
         {slang(793) + QStringLiteral(" 4"), slang(715) + QStringLiteral(" 2"),
          slang(798) + QStringLiteral(" 3"), slang(528) + QStringLiteral(" 1")})
        EXPECT_TRUE(shown().contains(line)) << line.toStdString() << "\n" << shown().toStdString();
    SVA[44].User.operatorID = 0;
    tab_->Timer1Timer();
    EXPECT_TRUE(shown().contains(slang(798) + QStringLiteral(" 2")))
        << "recounted on the next tick";
}

TEST_F(Grupa, TheSummaryBelow1500PixelsOpensWithItsButton) {
    tab_->show();
    tab_->resize(1200, 800);
    QApplication::processEvents();
    EXPECT_TRUE(tab_->Panel_pg->isHidden());
    EXPECT_FALSE(tab_->XiButton_pg->isHidden());
    userinput::ClickButton(tab_->XiButton_pg);
    EXPECT_FALSE(tab_->Panel_pg->isHidden());
    tab_->resize(1700, 1000);
    QApplication::processEvents();
    EXPECT_TRUE(tab_->XiButton_pg->isHidden());
    EXPECT_FALSE(tab_->Panel_pg->isHidden());
    EXPECT_EQ(tab_->Panel_pg->x(), 1150);
    SetBars(41, 60, 0);
    SetBars(42, 80, 0);
    tab_->Timer1Timer();
    QApplication::processEvents();
    EXPECT_TRUE(
        shots::SaveFile(*tab_, OperatorScreensDir() + QStringLiteral("/TMES_MS_D_Grupa.png")));
}

} // namespace

// Every figure of a range block differs from every other, so a figure drawn in another's place
// shows. Machine i (0..3) of the four counted has in range r: availability 80 + 2i + r/10,
// performance 60 + 2i + r/10, quality 40 + 2i + r/10, OEE 20 + 2i + r/4; the first two worked
// long enough to count without planned stop. Summed: 1000 (r + 1) + 100i pieces, r + 1 + i
// defects, 10 (r + 1) + i/4 kWh and 2000 (r + 1) + 500i grams.
TEST_F(Grupa, EachFigureOfARangeBlockStandsInItsOwnPlace) {
    const int counted[] = {41, 42, 44, 45};
    for (int r = 0; r < kRanges; ++r)
        for (int i = 0; i < 4; ++i) {
            TSVCountersClass& ct = SVA[counted[i]].CT[size_t(r)];
            ct.CData.dt_d[0] = 1000.0 * (r + 1) + 100 * i;
            ct.CData.dt_s[0] = r + 1 + i;
            ct.CData.dt_d[2] = 10.0 * (r + 1) + i / 4.0;
            ct.CData.dt_d[3] = 2000.0 * (r + 1) + 500 * i;
            ct.STData.times = {};
            ct.STData.times[6] = i < 2 ? 3600 : 0;
            TMesOEE& o = SVA[counted[i]].OEE[size_t(r)];
            o.D.Procent = float(80 + 2 * i + r / 10.0);
            o.W.Procent = float(60 + 2 * i + r / 10.0);
            o.J.Procent = float(40 + 2 * i + r / 10.0);
            o.OEE.AsSingle = float(20 + 2 * i + r / 4.0);
        }
    tab_->Timer1Timer();
    std::vector<TMesCanvas::TTextLogEntry> log;
    tab_->DrawRange(&log);
    // The texts drawn in a part of a block, in drawing order, joined.
    const auto texts = [&](int x0, int x1, int y0, int y1) {
        QString t;
        for (const auto& e : log)
            if (e.x >= x0 && e.x < x1 && e.y >= y0 && e.y < y1)
                t += e.text + u'|';
        return t;
    };
    // Availability, performance, quality and OEE of one column, as drawn.
    const auto oee = [](double d, double w, double j, double o) {
        return QString::asprintf("D:%.1f%%|W:%.1f%%|J:%.1f%%|OEE |%d|.%02d|%%|", d, w, j, int(o),
                                 int(o * 100) % 100);
    };
    const struct {
        const char* name;
        int r;
        int y;
        const char* figures; // product, defects, kWh, kg
    } blocks[] = {
        {"current shift", 1, 25, "8 600|14 [ 0.16% ]|81.50 kWh|19.00 kg|"},
        {"the previous shift", 3, 180, "16 600|22 [ 0.13% ]|161.50 kWh|35.00 kg|"},
        {"two shifts back", 4, 330, "20 600|26 [ 0.13% ]|201.50 kWh|43.00 kg|"},
        {"three shifts back", 5, 480, "24 600|30 [ 0.12% ]|241.50 kWh|51.00 kg|"},
        {"month", 0, 630, "4 600|10 [ 0.22% ]|41.50 kWh|11.00 kg|"},
    };
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.name);
        const double t = b.r / 10.0, q = b.r / 4.0;
        EXPECT_EQ(texts(5 + 480, 5 + 680, b.y, b.y + 105), oee(83 + t, 63 + t, 43 + t, 23 + q))
            << "all machines";
        EXPECT_EQ(texts(5 + 680, 5 + 880, b.y, b.y + 105), oee(81 + t, 61 + t, 41 + t, 21 + q))
            << "without planned stop";
        EXPECT_EQ(texts(5 + 880 + 80, 5 + 880 + 210, b.y, b.y + 140), QString::fromUtf8(b.figures));
    }
}
