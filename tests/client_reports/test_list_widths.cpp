// The lists of the report windows as a person sees them: each window opened as its program
// opens it, the captions and widths of its shown columns read from the header or from the
// grid's caption row, against the column tables of the windows' descriptions. A screenshot of
// each list goes into build/screens/.

#include "reports_test.h"
#include "screenshot.h"
#include "shown_columns.h"

#include "UQXDBGrid.h"
#include "thbx_stringgrid.h"
#include "tsvgrupa.h"
#include "uHBXC_dataView.h"
#include "uHBX_Lang.h"
#include "uMRP_D_Grupa.h"
#include "uMRP_D_Grupa2.h"
#include "uMRP_D_GrupaUR.h"
#include "uMRP_D_Tools.h"
#include "uMRP_S_OnOff.h"
#include "uMRP_script.h"

#include <QtWidgets/QApplication>

#include <functional>
#include <memory>
#include <vector>

using namespace rfix;

namespace {

// A column of a grid that writes its captions into row 0: its grid column, caption and
// width; kAny where the description fixes no width for it.
constexpr int kAny = -1;
struct TRowCol {
    int column;
    QString caption;
    int width;
};

// A window opened as its program opens it and the grid that shows its list.
struct TOpened {
    std::unique_ptr<QWidget> window;
    QTableView* grid = nullptr;
};

// The listed columns of a caption-row grid as shown; a hidden column shows no caption.
std::vector<shown::Column> RowColumnsAt(const QTableView* g, const std::vector<TRowCol>& want) {
    std::vector<shown::Column> out;
    for (const TRowCol& w : want) {
        if (g->isColumnHidden(w.column)) {
            out.push_back({QStringLiteral("(hidden %1)").arg(w.column), 0});
            continue;
        }
        out.push_back({g->model()->index(0, w.column).data(Qt::DisplayRole).toString(),
                       w.width == kAny ? kAny : g->columnWidth(w.column)});
    }
    return out;
}

std::vector<shown::Column> Expected(const std::vector<TRowCol>& want) {
    std::vector<shown::Column> out;
    for (const TRowCol& w : want)
        out.push_back({w.caption, w.width});
    return out;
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

// A group view as the group host makes it: built, then given the group.
template <class View> TOpened GroupView() {
    auto v = std::make_unique<View>();
    v->FormBuild();
    v->FormCommand(QStringLiteral("group"), kGroup, 0);
    TOpened o;
    o.grid = v->sg1;
    o.window = std::move(v);
    return o;
}

// The on/off events report as the report factory opens it, for a machine or for the group.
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
    // The group view: captions of columns 20..42, widths of every column but the numbers.
    std::vector<TRowCol> grupa = {{0, QString(), 5},           {20, slang(310), 180},
                                  {21, slang(291), 80},        {22, slang(315), 70},
                                  {23, slang(315) + u'%', 60}, {24, QString(), 3}};
    int col = 25;
    for (const int phrase : {250, 246, 247, 248, 249}) // OEE, TEEP, OEE D, OEE W, OEE J
        grupa.push_back({col++, slang(phrase), 60});
    grupa.push_back({30, QStringLiteral("CV"), 60});
    for (int k = 0; k <= 6; ++k)
        grupa.push_back({31 + k, slang(223 + k), 85});
    grupa.push_back({38, slang(230) + u'+' + slang(231), 85});
    grupa.push_back({39, slang(232) + u'+' + slang(233), 85});
    grupa.push_back({40, QString(), 3});
    grupa.push_back({41, slang(325), 80});
    grupa.push_back({42, slang(327), 80});

    // The second group view: column 1 at 50, the rest as its form gives them (name 175,
    // OEE picture 172, status picture 138, time columns 85).
    std::vector<TRowCol> grupa2 = {{0, QString(), 5},      {1, QStringLiteral("F/SV"), 50},
                                   {20, slang(310), 175},  {21, slang(291), kAny},
                                   {22, slang(315), kAny}, {23, slang(315) + u'%', kAny},
                                   {25, QString(), 172}};
    col = 26;
    for (const char* pct : {"OEE", "TEEP", "OEED", "OEEW", "OEEJ"})
        grupa2.push_back({col++, QLatin1String(pct), kAny});
    grupa2.push_back({31, QStringLiteral("CV"), kAny});
    grupa2.push_back({33, QStringLiteral("Status"), 138});
    grupa2.push_back({34, slang(229), 85});
    grupa2.push_back({35, slang(229) + u'%', kAny});
    grupa2.push_back({36, slang(230), 85});
    grupa2.push_back({37, slang(231), 85});
    for (int k = 0; k <= 5; ++k)
        grupa2.push_back({38 + k, slang(223 + k), 85});
    grupa2.push_back({44, slang(232), 85});
    grupa2.push_back({45, slang(233), 85});
    grupa2.push_back({47, QStringLiteral("Material [kg]"), kAny});
    grupa2.push_back({48, QStringLiteral("kWh"), kAny});

    // The maintenance view: its grid as the second group view's (name 175, status picture
    // 138, time columns 85), column 1 at 50.
    const std::vector<TRowCol> grupaUR = {{1, QStringLiteral("F/SV"), 50},
                                          {20, slang(310), 175},
                                          {21, QStringLiteral("Cykle"), kAny},
                                          {22, slang(315), kAny},
                                          {24, QStringLiteral("OEE"), kAny},
                                          {25, QStringLiteral("TEEP"), kAny},
                                          {26, QStringLiteral("OEED"), kAny},
                                          {27, QStringLiteral("OEEW"), kAny},
                                          {28, QStringLiteral("OEEJ"), kAny},
                                          {30, QStringLiteral("MTTR"), 85},
                                          {31, QStringLiteral("MTBF"), 85},
                                          {32, QStringLiteral("MTBF 2"), 85},
                                          {33, QStringLiteral("MTBF 3"), 85},
                                          {35, QString(), 138},
                                          {36, slang(215), 85},
                                          {37, QStringLiteral("X"), kAny},
                                          {38, QStringLiteral("%"), kAny},
                                          {39, QStringLiteral("%Top"), kAny},
                                          {41, slang(211), 85},
                                          {42, QStringLiteral("X"), kAny},
                                          {43, QStringLiteral("%"), kAny},
                                          {44, QStringLiteral("%Top"), kAny},
                                          {46, QStringLiteral("Andon"), 85},
                                          {47, QStringLiteral("X"), kAny},
                                          {49, QStringLiteral("Motogodziny"), 85}};

    struct Case {
        const char* name;
        const char* window; // the window's class, the screenshot's name
        std::function<TOpened()> open;
        bool header;                  // captions in the header (a data object's list), else row 0
        std::vector<TRowCol> columns; // a header list's every shown column, else the given ones
        int grid_columns;             // a caption-row grid's column count, 0 not fixed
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
          {0, QStringLiteral("Uwagi"), 180}},
         0},
        {"on/off events of a machine",
         "TMRP_S_OnOff_machine",
         [] { return OnOff(false); },
         true,
         {{0, QStringLiteral("id"), 40},
          {0, slangf(QStringLiteral("Czas^L21")), 128},
          {0, slangf(QStringLiteral("Zdarzenie^L590")), 340}},
         0},
        {"on/off events of a group",
         "TMRP_S_OnOff_group",
         [] { return OnOff(true); },
         true,
         {{0, QStringLiteral("id"), 40},
          {0, slangf(QStringLiteral("Maszyna^L310")), 200},
          {0, slangf(QStringLiteral("Czas^L21")), 128},
          {0, slangf(QStringLiteral("Zdarzenie^L590")), 340}},
         0},
        {"tools view",
         "TMRP_D_Tools",
         [] {
             auto v = std::make_unique<TMRP_D_Tools>();
             v->FormBuild();
             v->FormCommand(QStringLiteral("group"), kGroup, 0);
             TOpened o;
             o.grid = v->sg1;
             o.window = std::move(v);
             return o;
         },
         false,
         // Column 0 is the fixed column: 5 pixels, where the width list gives it 64.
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
          {12, QStringLiteral("CV"), 65}},
         13},
        {"group view", "TMRP_D_Grupa", [] { return GroupView<TMRP_D_Grupa>(); }, false, grupa, 0},
        {"second group view", "TMRP_D_Grupa2", [] { return GroupView<TMRP_D_Grupa2>(); }, false,
         grupa2, 0},
        {"group maintenance view", "TMRP_D_GrupaUR", [] { return GroupView<TMRP_D_GrupaUR>(); },
         false, grupaUR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOpened o = c.open();
        ASSERT_NE(o.grid, nullptr);
        o.window->resize(1600, 600);
        o.window->show();
        QApplication::processEvents();
        ASSERT_TRUE(o.grid->isVisible());
        if (c.header) {
            EXPECT_EQ(shown::Columns(o.grid), Expected(c.columns));
        } else {
            EXPECT_EQ(RowColumnsAt(o.grid, c.columns), Expected(c.columns));
            if (c.grid_columns > 0) {
                EXPECT_EQ(o.grid->model()->columnCount(), c.grid_columns);
            }
        }
        EXPECT_TRUE(shots::Save(*o.window, OutDir("screens"),
                                QLatin1String(c.window) + QStringLiteral("_widths")));
    }
}
