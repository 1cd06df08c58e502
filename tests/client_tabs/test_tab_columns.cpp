// The columns of the dashboard tabs' grids as a person sees them: each tab made as the main
// window's page factory makes it, given the group and shown; the first row's texts (markup as
// the cell shows it) over the widths of the columns shown, a picture of each tab.

#include "screenshot.h"
#include "shown_columns.h"
#include "tabs_test_app.h"

#include "uMES_HBX.h"
#include "uMES_MS_D_Andon.h"
#include "uMES_MS_D_Reports.h"
#include "uMES_MS_D_SVLista.h"

#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableWidget>

#include <functional>
#include <memory>

namespace {

// The header row as shown: an HTML cell shows its text without the markup.
std::vector<shown::Column> HeaderRow(const QTableWidget* g) {
    std::vector<shown::Column> cols = shown::RowColumns(g, 0);
    for (shown::Column& c : cols)
        c.caption = QTextDocumentFragment::fromHtml(c.caption).toPlainText();
    return cols;
}

class TabColumns : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        QMES_HBX.SetProgramRole(TMesProgramRole::Client, true);
        SetGroup({{51, "Wtryskarka 51", 6, 80.0f, 100, 3, 40.0f}, {52, "Prasa 52", 2, 20.0f, 600, 0, 0}});
    }
    void TearDown() override {
        QMES_HBX.SetProgramRole(TMesProgramRole::Client, false);
        TabsTest::TearDown();
    }
};

using TOpenTab = std::function<std::unique_ptr<QWidget>(std::vector<shown::Column>&)>;

// A tab given the group, its header filled, shown at the width the main window gives it; its
// header row as shown.
template <class Tab> TOpenTab Opened(int group) {
    return [group](std::vector<shown::Column>& out) {
        auto tab = std::make_unique<Tab>();
        tab->resize(1900, 500);
        tab->FormBuild();
        tab->FormCommand(QStringLiteral("start"), 0, 0);
        tab->FormCommand(QStringLiteral("grupa"), group, 0);
        tab->show();
        QApplication::processEvents();
        out = HeaderRow(tab->sg1);
        return std::unique_ptr<QWidget>(std::move(tab));
    };
}

} // namespace

TEST_F(TabColumns, EveryTabGridShowsItsColumnsAtTheirWidths) {
    const QString none;
    struct Case {
        const char* tab;
        TOpenTab open;
        std::vector<shown::Column> columns;
    };
    const Case cases[] = {
        // Column 0 is the fixed margin, 5 wide once a group is set; columns 2..8 are hidden.
        {"TMES_MS_D_SVLista",
         Opened<TMES_MS_D_SVLista>(kGroup),
         {{none, 5},
          {QStringLiteral("SV"), 24},
          {slang(507), 44},
          {slang(508), 210},
          {slang(509), 390},
          {slang(504), 165},
          {slang(505), 128},
          {QStringLiteral("RR"), 38},
          {slang(510), 133},
          {slang(315), 98},
          {slang(250), 216},
          {slang(200), 153},
          {none, 196}}},
        {"TMES_MS_D_Reports",
         Opened<TMES_MS_D_Reports>(kGroup),
         {{none, 5},
          {QStringLiteral("SV"), 61},
          {slang(508), 292},
          {none, 81},
          {none, 5},
          {none, 78},
          {none, 5},
          {none, 79},
          {none, 9},
          {slang(504), 242},
          {none, 9},
          {slang(511), 226},
          {slang(505), 181},
          {none, 7},
          {slang(512), 78},
          {none, 5},
          {QStringLiteral("IC"), 78},
          {none, 3},
          {none, 153},
          {none, 196}}},
        // The calls' grid has no header row: the call's number, then the machine drawn.
        {"TMES_MS_D_Andon", Opened<TMES_MS_D_Andon>(kGroup), {{none, 40}, {none, 730}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        std::vector<shown::Column> seen;
        const std::unique_ptr<QWidget> tab = c.open(seen);
        EXPECT_EQ(seen, c.columns);
        EXPECT_TRUE(shots::Save(*tab, OperatorScreensDir(), QStringLiteral("columns")));
    }
}
