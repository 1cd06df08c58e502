// The lists of the report windows as they show: each window opened as its program opens it,
// the captions and widths of its shown columns read from the header or the grid's caption
// row, against the column tables of the windows' descriptions. A screenshot of each list goes
// into build/screens/.

#include "reports_test.h"
#include "screenshot.h"

#include "UQXDBGrid.h"
#include "grid_sizes.h"
#include "tsvgrupa.h"
#include "uHBX_Lang.h"
#include "uHBXC_dataView.h"
#include "uMRP_D_Grupa.h"
#include "uMRP_D_Grupa2.h"
#include "uMRP_D_GrupaUR.h"
#include "uMRP_D_Tools.h"
#include "uMRP_S_OnOff.h"
#include "uMRP_script.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QTableWidget>

#include <functional>
#include <memory>
#include <vector>

using namespace rfix;

namespace {

// One column as the list shows it: its caption and its width. kAny: the description fixes
// no width for it.
constexpr int kAny = -1;
struct TShown {
    int column; // the grid's column for a caption-row grid; unused for a header grid
    QString caption;
    int width;
};

// A window opened as its program opens it and the grid that shows its list.
struct TOpened {
    std::unique_ptr<QWidget> window;
    QTableView* grid = nullptr;
};

QString Caption(const QString& marked) {
    return slangf(marked);
}

// The shown sections of a header grid in display order.
std::vector<TShown> HeaderColumns(const QTableView* g) {
    std::vector<TShown> out;
    const QHeaderView* h = g->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (h->isSectionHidden(logical))
            continue;
        out.push_back({0,
                       g->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString(),
                       h->sectionSize(logical)});
    }
    return out;
}

// The given columns of a grid whose row 0 holds the captions.
std::vector<TShown> CaptionRowColumns(const QTableView* g, const std::vector<TShown>& want) {
    std::vector<TShown> out;
    for (const TShown& w : want)
        out.push_back({w.column, g->model()->index(0, w.column).data(Qt::DisplayRole).toString(),
                       w.width == kAny ? kAny : g->horizontalHeader()->sectionSize(w.column)});
    return out;
}

std::string Text(const std::vector<TShown>& cols) {
    std::string s;
    for (const TShown& c : cols)
        s += "[" + std::to_string(c.column) + " \"" + c.caption.toStdString() + "\" " +
             std::to_string(c.width) + "] ";
    return s;
}

class ListWidths : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        SVGrupa.change(kGroup);
    }
    void TearDown() override {
        SVGrupa.Reset();
        ReportsTest::TearDown();
    }
};

template <class View> TOpened GroupView() {
    auto v = std::make_unique<View>();
    v->FormBuild();
    v->FormCommand(QStringLiteral("group"), kGroup, 0);
    TOpened o;
    o.grid = v->sg1;
    o.window = std::move(v);
    return o;
}

TOpened OnOff(bool group) {
    auto w = std::make_unique<TMRP_S_OnOff>();
    w->SetField(QStringLiteral("guse"), group);
    w->SetField(group ? QStringLiteral("grupa_nr") : QStringLiteral("nrsv"), group ? kGroup : kSvA);
    w->BuildForm();
    TOpened o;
    o.grid = w->DV->dbgrid;
    o.window = std::move(w);
    return o;
}

} // namespace

TEST_F(ListWidths, EveryListShowsItsColumnsAtTheirWidths) {
    const QString tool = slang(511);
    std::vector<TShown> grupa = {
        {20, slang(310), 180},  {21, slang(291), 80},  {22, slang(315), 70},
        {23, slang(315) + u'%', 60}, {24, QString(), 3},  {25, slang(250), 60},
        {26, slang(246), 60},      {27, slang(247), 60},  {28, slang(248), 60},
        {29, slang(249), 60},      {30, QStringLiteral("CV"), 60}};
    for (int k = 0; k <= 6; ++k)
        grupa.push_back({31 + k, slang(223 + k), 85});
    grupa.push_back({38, slang(230) + u'+' + slang(231), 85});
    grupa.push_back({39, slang(232) + u'+' + slang(233), 85});
    grupa.push_back({40, QString(), 3});
    grupa.push_back({41, slang(325), 80});
    grupa.push_back({42, slang(327), 80});

    std::vector<TShown> grupa2 = {{1, QStringLiteral("F/SV"), 50},
                                  {20, slang(310), 175},
                                  {25, QString(), 172},
                                  {33, QStringLiteral("Status"), 138},
                                  {34, slang(229), 85},
                                  {36, slang(230), 85},
                                  {37, slang(231), 85}};
    for (int k = 0; k <= 5; ++k)
        grupa2.push_back({38 + k, slang(223 + k), 85});
    grupa2.push_back({44, slang(232), 85});
    grupa2.push_back({45, slang(233), 85});

    const std::vector<TShown> grupaUR = {
        {1, QStringLiteral("F/SV"), 50},      {21, QStringLiteral("Cykle"), kAny},
        {22, slang(315), kAny},               {24, QStringLiteral("OEE"), kAny},
        {30, QStringLiteral("MTTR"), kAny},   {31, QStringLiteral("MTBF"), kAny},
        {36, slang(215), kAny},               {37, QStringLiteral("X"), kAny},
        {38, QStringLiteral("%"), kAny},      {39, QStringLiteral("%Top"), kAny},
        {41, slang(211), kAny},               {46, QStringLiteral("Andon"), kAny},
        {49, QStringLiteral("Motogodziny"), kAny}};

    struct Case {
        const char* name;
        const char* window; // the window's class, the screenshot's name
        std::function<TOpened()> open;
        bool header; // captions in the header (a data object's list), else in row 0
        std::vector<TShown> columns;
    } cases[] = {
        {"export wizard's scripts",
         "TMRP_script",
         [] {
             auto w = std::make_unique<TMRP_script>();
             w->GetData();
             TOpened o;
             o.grid = w->DVS->dbgrid;
             o.window = std::move(w);
             return o;
         },
         true,
         {{0, QStringLiteral("id"), 30},
          {0, QStringLiteral("Nazwa"), 160},
          {0, QStringLiteral("Uwagi"), 180}}},
        {"on/off events of a machine",
         "TMRP_S_OnOff_machine",
         [] { return OnOff(false); },
         true,
         {{0, QStringLiteral("id"), 40},
          {0, Caption(QStringLiteral("Czas^L21")), 128},
          {0, Caption(QStringLiteral("Zdarzenie^L590")), 340}}},
        {"on/off events of a group",
         "TMRP_S_OnOff_group",
         [] { return OnOff(true); },
         true,
         {{0, QStringLiteral("id"), 40},
          {0, Caption(QStringLiteral("Maszyna^L310")), 200},
          {0, Caption(QStringLiteral("Czas^L21")), 128},
          {0, Caption(QStringLiteral("Zdarzenie^L590")), 340}}},
        {"tools view",
         "TMRP_D_Tools",
         [] {
             auto v = std::make_unique<TMRP_D_Tools>();
             v->FormCommand(QStringLiteral("group"), kGroup, 0);
             TOpened o;
             o.grid = v->sg1;
             o.window = std::move(v);
             return o;
         },
         false,
         {{0, QString(), 5},
          {1, QStringLiteral("SV"), 28},
          {2, tool, 241},
          {3, QString(), 6},
          {4, tool, 232},
          {5, slang(645), 62},
          {6, QString(), 6},
          {7, slang(504), 245},
          {8, QStringLiteral("KR"), 65},
          {9, QStringLiteral("KR opt."), 65},
          {10, QStringLiteral("KR start "), 65},
          {11, QString(), 5},
          {12, QStringLiteral("CV"), 65}}},
        {"group view", "TMRP_D_Grupa", [] { return GroupView<TMRP_D_Grupa>(); }, false, grupa},
        {"second group view", "TMRP_D_Grupa2", [] { return GroupView<TMRP_D_Grupa2>(); }, false, grupa2},
        {"group maintenance view", "TMRP_D_GrupaUR", [] { return GroupView<TMRP_D_GrupaUR>(); }, false, grupaUR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOpened o = c.open();
        ASSERT_NE(o.grid, nullptr);
        o.window->resize(1600, 600);
        o.window->show();
        QApplication::processEvents();
        ASSERT_TRUE(o.grid->isVisible());
        const std::vector<TShown> shown =
            c.header ? HeaderColumns(o.grid) : CaptionRowColumns(o.grid, c.columns);
        EXPECT_EQ(Text(shown), Text(c.columns));
        EXPECT_TRUE(shots::Save(*o.window, OutDir("screens"),
                                QLatin1String(c.window) + QStringLiteral("_widths")));
    }
}
