// The consumable tools, their groups, the machine assignment and the disposal report on the
// embedded main database: the wear history with its kind filter and summary, the durability
// cells of the import, group links and the group picker's result, a group deleted with its
// links, one command 71 per changed machine, and the report's filters and counts.

#include "drawn_texts.h"
#include "grid_sizes.h"
#include "tools_fixture.h"

#include "uTOOL_EX_FORM.h"
#include "uTOOL_EX_FORM_Edit.h"
#include "uTOOL_EX_Grupa.h"
#include "uTOOL_EX_Report.h"
#include "uTOOL_EX_SET.h"
#include "uTOOL_Import.h"
#include "uTOOL_Rules.h"

#include "UMultiEdit.h"
#include "UMultiFiltr.h"
#include "UQXDBGrid.h"
#include "combo_input.h"
#include "platform/clock.h"
#include "thbx_htmlabel.h"
#include "uHBXC_dataView.h"
#include "uHBXL_FIB.h"
#include "uMES_DB.h"
#include "user_input.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QFontMetricsF>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

namespace {

// The first column of the grid a person sees.
int FirstShownColumn(const QTableView* g) {
    // Columns are tried in the model's order. With all of them hidden the result equals
    // columnCount(), which is no column, so callers need a grid that shows at least one.
    int col = 0;
    while (col < g->model()->columnCount() && g->isColumnHidden(col))
        ++col;
    return col;
}

// Adds a fixed clock and five wear events to the tool windows' fixture; the counts expected below
// come from these rows. MODE 0 counts as worn and 1 as damaged: tool 1 has events 1, 2 and 4 worn
// and 3 damaged, tool 2 has event 5 damaged. Machine 4 holds events 2 and 5, the others are on
// kSV.
class Consumables : public ToolWindows {
protected:
    void SetUp() override {
        ToolWindows::SetUp();
        // Mid-month, so every event lies in the current month whenever the test runs.
        clock_.Set(plat::EncodeDateTime(2026, 3, 15, 12, 0, 0, 0));
        // The clock is handed over by address and before now is read, so the events are dated from
        // the fixed noon and not from the real day.
        plat::SetClock(&clock_);
        const TDateTime now = plat::Clock().Now();
        // Three worn and one damaged piece of tool 1 this month, one of tool 2.
        const struct {
            int id, tex, mode, sv;
        } rows[] = {{1, 1, 0, kSV}, {2, 1, 0, 4}, {3, 1, 1, kSV}, {4, 1, 0, kSV}, {5, 2, 1, 4}};
        Toolex(1, "EX-1");
        Toolex(2, "EX-2");
        // Dates count in days, so 0.01 * id puts event 1 14.4 minutes and event 5 72 minutes
        // before noon. No two times are equal and a larger id is older, which the sorting test
        // relies on.
        for (const auto& r : rows)
            ASSERT_TRUE(
                conn_->Exec("insert into TOOLEX_HIST (ID, ID_TEX, MODE, SV, CTIME, SVS, "
                            "NOTE) values (?, ?, ?, ?, ?, 6, 'zużycie')",
                            {r.id, r.tex, r.mode, r.sv, FIB_ToTimestamp(now - 0.01 * r.id)}));
    }
    void TearDown() override {
        // Withdrawn while clock_ still exists: the global pointer would dangle once this fixture
        // object is destroyed.
        plat::SetClock(nullptr);
        ToolWindows::TearDown();
    }

    plat::TSimClock clock_;
};

// Walks the window as a user does: pick the tool, open its history, filter it by kind, then open
// the report from there. Each step works on the state the one before it left.
TEST_F(Consumables, TheWearHistoryItsKindFilterAndSummary) {
    TTOOL_EX_FORM w;
    w.is_login = true;
    w.BuildForm();
    w.ds1_getData(true, 1);
    ASSERT_EQ(w.DV.DSA.ID(1), 1);
    w.resize(1500, 900);
    w.show();
    // The user picks the tool in the list and opens its history page.
    int row = 0;
    // The row is searched by ID, so the test does not depend on the list's order. Without a match
    // the loop ends at rowCount() and the assertion after it stops the test.
    while (row < w.DV.DSA.View(1)->rowCount() &&
           w.DV.DSA.ValueAt(1, row, QStringLiteral("ID")).toInt() != 1)
        ++row;
    ASSERT_LT(row, w.DV.DSA.View(1)->rowCount());
    userinput::ClickCell(w.DV.dbgrid, row, FirstShownColumn(w.DV.dbgrid));
    ASSERT_EQ(w.DV.DSA.ID(1), 1);
    // The page is found as the parent of a button lying on it, so the test needs no tab number.
    userinput::ClickTab(w.pgc2, w.Button_window->parentWidget()); // the history page
    // The summary counts the filtered rows, not the whole history: with entry 1 (worn) the damaged
    // count drops to 0, with entry 2 (damaged) the worn count does. The blanks are part of the
    // expected text, two in front and three between the counts.
    struct Case {
        int entry, rows;
        const char* summary;
    } const cases[] = {{0, 4, "  pozycji:4   zużyte:3   uszkodzone:1"},
                       {1, 3, "  pozycji:3   zużyte:3   uszkodzone:0"},
                       {2, 1, "  pozycji:1   zużyte:0   uszkodzone:1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ChooseComboItem(w.ComboBox_mode, c.entry);
        EXPECT_EQ(w.HistoryRows(), c.rows);
        EXPECT_EQ(w.Panel_nesuma->text(), QString::fromUtf8(c.summary));
    }
    ChooseComboItem(w.ComboBox_mode, 0);
    EXPECT_EQ(w.HistoryRows(), 4);
    // Tool 1's newest event (1) and its oldest (4) are both on kSV, so the first row names that
    // machine whichever way the list runs by time.
    EXPECT_EQ(w.HDV.DSA.ValueAt(1, 0, QStringLiteral("SSV")).toString(), cfg_sv[kSV].nazwa);
    // "w nowym oknie" opens the report on that tool.
    int reportRows = -1;
    // The handler has to be in place before the click, because the result is read right after it.
    // If no report opens, reportRows stays -1 and the comparison fails.
    OnTaskModal([&reportRows](QWidget* m) {
        auto* r = dynamic_cast<TTOOL_EX_Report*>(m);
        ASSERT_NE(r, nullptr);
        reportRows = r->Rows();
    });
    userinput::ClickButton(w.Button_window);
    EXPECT_EQ(reportRows, 4);
    Shot(w, "TTOOL_EX_FORM", 1500, 900);
}

// Feeds four pasted rows that differ in the durability cell: a whole number is taken, a dash or an
// empty cell becomes 0, and a fraction such as "12,5" is refused with its row instead of being
// rounded.
TEST_F(Consumables, TheImportReadsDurabilityAsAWholeNumber) {
    TTOOL_EX_FORM_import w;
    w.Paste(QStringLiteral("Nazwa\tSymbol\tProducent\tTrwałość\n"
                           "a\tI-1\tACME\t12\n"
                           "b\tI-2\tACME\t -\n"
                           "c\tI-3\tACME\t\n"
                           "d\tI-4\tACME\t12,5\n"));
    tdlg_->answer = true;
    w.Run();
    struct Case {
        const char* symbol;
        int life; // -1: not imported
    } const cases[] = {{"I-1", 12}, {"I-2", 0}, {"I-3", 0}, {"I-4", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(Int("select life from toolex where symbol=?", {QString::fromLatin1(c.symbol)}),
                  c.life);
    }
    // Refused rows are numbered from 1 without counting the title line: "d" is the fourth data
    // row.
    EXPECT_EQ(w.refused, (std::vector<int>{4}));
    // The two tools from SetUp were inserted without m, state and id_barcode, so the 3 stands for
    // the imported rows: each of them is given a bar code.
    EXPECT_EQ(Int("select count(*) from toolex where m=1 and state=0 and id_barcode<>''"), 3);
}

// Follows group 2 through its life: two links to one tool, one of them removed, then the group
// deleted with the link that is left. In between, the same window is run as a picker and must
// answer 3 on OK and 0 on cancel.
TEST_F(Consumables, GroupLinksThePickersResultAndADeleteWithItsLinks) {
    for (int g : {1, 2, 3})
        ASSERT_TRUE(conn_->Exec("insert into TOOLEX_G (ID, NAME) values (?, ?)",
                                {g, QStringLiteral("grupa %1").arg(g)}));
    TTOOL_EX_Grupa w;
    w.is_login = true;
    w.BuildForm();
    w.GetData();
    ASSERT_EQ(w.Groups(), 3);
    w.UDV.DSA.LocateId(1, 2);
    // The same tool twice: two links; removing one leaves the other.
    OnTaskModal([](QWidget* m) {
        auto* p = dynamic_cast<TTOOL_EX_FORM*>(m);
        ASSERT_NE(p, nullptr);
        p->DV.DSA.LocateId(1, 1);
        userinput::ClickButton(p->Button_get_ok);
    });
    // The one handler above serves both calls; each opens the tool picker anew and adds to the
    // group selected in the window, here 2.
    w.AddTool();
    w.AddTool();
    EXPECT_EQ(Int("select count(*) from toolex_ix where idg=2 and idt=1"), 2);
    EXPECT_EQ(w.Members(), 2);
    tdlg_->answer = true;
    // Removes a single link row. A delete by group and tool would match both links and leave 0
    // instead of 1.
    w.DeleteTool();
    EXPECT_EQ(Int("select count(*) from toolex_ix where idg=2 and idt=1"), 1);
    Shot(w, "TTOOL_EX_Grupa", 1100, 700);
    // The editor of a new group, as it opens.
    bool edited = false;
    OnTaskModal([&edited](QWidget* m) {
        auto* e = dynamic_cast<TTOOL_EX_Grupa_edit*>(m);
        ASSERT_NE(e, nullptr);
        edited = true;
        Shot(*e, "TTOOL_EX_Grupa_edit", e->width(), e->height(), false);
    });
    // The handler only looks at the editor and never presses its OK, so the group count must still
    // be 3 afterwards.
    userinput::ClickButton(w.Button_dodaj);
    EXPECT_TRUE(edited);
    EXPECT_EQ(w.Groups(), 3);

    // The picker answers the group's id itself and its name.
    OnTaskModal([](QWidget* m) {
        auto* g = dynamic_cast<TTOOL_EX_Grupa*>(m);
        ASSERT_NE(g, nullptr);
        g->UDV.DSA.LocateId(1, 3);
        userinput::ClickButton(g->Button_get_ok);
    });
    EXPECT_EQ(ToolFactory.Grupy_ex(true), 3);
    EXPECT_EQ(ToolFactory.retData.nazwa, QStringLiteral("grupa 3"));
    OnTaskModal([](QWidget* m) {
        userinput::ClickButton(static_cast<TTOOL_EX_Grupa*>(m)->Button_get_anuluj);
    });
    EXPECT_EQ(ToolFactory.Grupy_ex(true), 0);

    // Deleting group 2 takes its link along; the question names the group escaped.
    ASSERT_TRUE(conn_->Exec("update TOOLEX_G set name = '<b>2</b>' where id = 2"));
    // The name was changed straight in the database, so the window must read it again before it
    // can show it in the question. Reading is followed by a new LocateId, to be sure that group 2
    // is the one deleted.
    w.GetData();
    w.UDV.DSA.LocateId(1, 2);
    // The question is answered by tdlg_->answer, still true from the link's removal above.
    EXPECT_TRUE(w.DeleteGroup());
    EXPECT_TRUE(tdlg_->shown.last().contains(QStringLiteral("&lt;b&gt;2&lt;/b&gt;")));
    EXPECT_EQ(Int("select count(*) from toolex_g where id=2"), 0);
    EXPECT_EQ(Int("select count(*) from toolex_ix where idg=2"), 0);
}

// With no group there is nothing to link to. The handler only notes that a window was opened, so
// the test tells "no picker shown" apart from "picker shown and nothing chosen".
TEST_F(Consumables, AddingAToolWithoutAGroupDoesNothing) {
    TTOOL_EX_Grupa w;
    w.is_login = true;
    w.BuildForm();
    w.GetData();
    ASSERT_EQ(w.Groups(), 0);
    bool opened = false;
    OnTaskModal([&opened](QWidget*) { opened = true; });
    w.AddTool();
    EXPECT_FALSE(opened);
    EXPECT_EQ(Int("select count(*) from toolex_ix"), 0);
}

// Two machines are set up, but only kSV can be given a group here. The group is set, cleared and
// set again, yet OK must write it once and send one command, to that machine alone.
TEST_F(Consumables, EachChangedMachineGetsOneCommand71) {
    ASSERT_TRUE(conn_->Exec("insert into TOOLEX_G (ID, NAME) values (9, 'tarcze')"));
    // Both machines get a settings row without a group (TE_ID 0). The choice is stored in that
    // row, and without it the group is not kept, as the next test shows.
    for (int n : {kSV, 4})
        ASSERT_TRUE(conn_->Exec("insert into SV_CFG (ID, TE_ID) values (?, 0)", {n}));
    cfg_model[size_t(kModel)].toolex.use = true;
    cfg_sv[size_t(kSV)].use = true;
    cfg_sv[4].use = true;
    // Mode 1 gives the machine its "SET" and "X" buttons in columns 4 and 5; mode 2 leaves column
    // 4 without one and only shows the mode's text.
    LocalSVCFG[size_t(kSV)].tex_mode = 1;
    LocalSVCFG[size_t(kSV)].tex_mode_str = QStringLiteral("do maszyny");
    LocalSVCFG[4].tex_mode = 2;
    LocalSVCFG[4].tex_mode_str = QStringLiteral("do produktu");
    // Empties the station's list, so that the later call returns only what this window sends.
    Sent();
    const QString name = cfg_sv[size_t(kSV)].nazwa;
    // The guard holds its own copy of the name and puts it back on every way out, including a
    // failed ASSERT, which returns from the test at once.
    const auto restore = qScopeGuard([name] { cfg_sv[size_t(kSV)].nazwa = name; });
    cfg_sv[size_t(kSV)].nazwa = QStringLiteral("Wtryskarka Engel Victory 200/50");
    {
        TTOOL_EX_SET w;
        w.show();
        // Row 0 holds the titles, row 1 is kSV and row 2 machine 4.
        ASSERT_EQ(w.sg1->rowCount(), 3);
        EXPECT_EQ(w.sg1->item(2, 2)->text(), QStringLiteral("do produktu"));
        EXPECT_EQ(w.sg1->cellWidget(2, 4), nullptr);
        ASSERT_NE(w.sg1->cellWidget(1, 4), nullptr);
        OnTaskModal([](QWidget* m) {
            auto* g = static_cast<TTOOL_EX_Grupa*>(m);
            g->UDV.DSA.LocateId(1, 9);
            userinput::ClickButton(g->Button_get_ok);
        });
        // A click on a cell's button where the grid shows it (at the cell's left, 30 x 30).
        const auto clickButton = [&w](int row, int col) {
            // Cell widgets are children of the viewport, so their geometry is already in the
            // coordinates the click needs. The click goes to the viewport at that point and not to
            // the button directly, so a button covered or out of place would not be hit.
            QWidget* b = w.sg1->cellWidget(row, col);
            ASSERT_NE(b, nullptr);
            userinput::Click(w.sg1->viewport(), b->geometry().center());
        };
        EXPECT_EQ(w.sg1->rowHeight(1), 22);
        // One title row and the machine column of the grid's own: no numbered headers; each
        // button within its cell, not over the next row; the machine's name whole.
        EXPECT_TRUE(gridsizes::NoNumberedHeaders(w.sg1));
        for (int col : {4, 5}) {
            const QRect cell = w.sg1->visualRect(w.sg1->model()->index(1, col));
            // The cell is widened by one pixel to the right and below, for a button that reaches
            // onto the grid line.
            EXPECT_TRUE(cell.adjusted(0, 0, 1, 1).contains(w.sg1->cellWidget(1, col)->geometry()))
                << col;
        }
        const QString shown = w.sg1->item(1, 1)->text();
        ASSERT_EQ(shown, QStringLiteral("Wtryskarka Engel Victory 200/50"));
        // The 8 px are room beside the text; a column exactly as wide as the name would still cut
        // it.
        EXPECT_LE(w.sg1->fontMetrics().horizontalAdvance(shown) + 8, w.sg1->columnWidth(1));
        clickButton(1, 4); // "SET"
        ASSERT_NE(w.sg1->item(1, 3), nullptr);
        EXPECT_EQ(w.sg1->item(1, 3)->text(), QStringLiteral("tarcze"));
        clickButton(1, 5); // "X"
        EXPECT_EQ(w.sg1->item(1, 3)->text(), QString());
        clickButton(1, 4);
        Shot(w, "TTOOL_EX_SET", 900, 600, false);
        userinput::ClickButton(w.Button_ok);
        EXPECT_FALSE(w.isVisible());
    }
    // Checked after the window is gone, so the group is in the database and not just in the grid.
    EXPECT_EQ(Int("select te_id from sv_cfg where id=?", {kSV}), 9);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 71);
    EXPECT_EQ(sent[0].sv, kSV);
    // These arrays are global and outlive the test; machines left in use would add rows to the
    // grid in later tests.
    cfg_sv[size_t(kSV)].use = false;
    cfg_sv[4].use = false;
    LocalSVCFG[size_t(kSV)] = TSLocalSVCFG{};
    LocalSVCFG[4] = TSLocalSVCFG{};
}

// A machine without its settings row keeps no group: it is told so, the grid shows none and
// the station is told nothing.
TEST_F(Consumables, AMachineWithoutItsSettingsRowKeepsNoGroupAndIsToldSo) {
    ASSERT_TRUE(conn_->Exec("insert into TOOLEX_G (ID, NAME) values (9, 'tarcze')"));
    // Takes away the one thing this test is about; the rest matches the test before, with a single
    // machine.
    ASSERT_TRUE(conn_->Exec("delete from SV_CFG where ID=?", {kSV}));
    cfg_model[size_t(kModel)].toolex.use = true;
    cfg_sv[size_t(kSV)].use = true;
    LocalSVCFG[size_t(kSV)].tex_mode = 1;
    LocalSVCFG[size_t(kSV)].tex_mode_str = QStringLiteral("do maszyny");
    // Restored by a guard, as the assertions below may leave the test early.
    const auto restore = qScopeGuard([] {
        cfg_sv[size_t(kSV)].use = false;
        LocalSVCFG[size_t(kSV)] = TSLocalSVCFG{};
    });
    Sent();
    {
        TTOOL_EX_SET w;
        w.show();
        ASSERT_EQ(w.sg1->rowCount(), 2);
        OnTaskModal([](QWidget* m) {
            auto* g = static_cast<TTOOL_EX_Grupa*>(m);
            g->UDV.DSA.LocateId(1, 9);
            userinput::ClickButton(g->Button_get_ok);
        });
        // Cleared just before the click, so the one message counted belongs to the choice of the
        // group and not to the window's opening.
        dlg_->stops.clear();
        QWidget* set = w.sg1->cellWidget(1, 4);
        ASSERT_NE(set, nullptr);
        userinput::Click(w.sg1->viewport(), set->geometry().center());
        EXPECT_EQ(dlg_->stops.size(), 1u);
        // An unset cell may have no item at all or an empty one; both show nothing.
        const QTableWidgetItem* shown = w.sg1->item(1, 3);
        EXPECT_TRUE(!shown || shown->text().isEmpty());
        userinput::ClickButton(w.Button_ok);
    }
    // OK must not create the missing row either.
    EXPECT_EQ(Int("select count(*) from sv_cfg where id=?", {kSV}), 0);
    EXPECT_TRUE(Sent().empty());
}

// The cases build on each other: each one changes the filters as the case before left them, so
// their order matters.
TEST_F(Consumables, TheDisposalReportFiltersAndCounts) {
    TTOOL_EX_Report w;
    // The tool is set before show(), and the first case expects the report to be filtered by it
    // from the start.
    w.texid = 1;
    w.texname = QStringLiteral("EX-1");
    w.show();
    QApplication::processEvents();
    struct Case {
        const char* name;
        std::function<void()> set;
        int sum, worn, damaged;
    } const cases[] = {
        {"the tool it opened on", [] {}, 4, 3, 1},
        {"the tool's damaged ones", [&w] { ChooseComboItem(w.ComboBox_mode, 2); }, 1, 0, 1},
        {"every tool",
         [&w] {
             // The kind filter is still on "damaged" from the case before and must be reset too.
             // Then all five events count: 1, 2 and 4 worn, 3 and 5 damaged.
             ChooseComboItem(w.ComboBox_mode, 0);
             userinput::ClickButton(w.MultiFiltr_tool->Fbutton2); // the tool filter's "X"
         },
         5, 3, 2},
        {"one machine",
         [&w] {
             // A row of machine 4 selected, then the machine filter takes it.
             int row = 0;
             while (row < w.Rows() && w.DVS.DSA.ValueAt(1, row, QStringLiteral("SV")).toInt() != 4)
                 ++row;
             // A failed ASSERT here leaves only this lambda; the counts after it are still
             // compared.
             ASSERT_LT(row, w.Rows());
             userinput::ClickCell(w.DVS.dbgrid, row, FirstShownColumn(w.DVS.dbgrid));
             // The filter takes its machine from the selected row, so the row must be clicked
             // first. Events 2 (worn) and 5 (damaged) remain.
             userinput::ClickButton(w.MultiFiltr_sv->Fbutton1);
             EXPECT_EQ(w.MultiFiltr_sv->idd, 4);
         },
         2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_EQ(w.sum, c.sum);
        EXPECT_EQ(w.sum_z, c.worn);
        EXPECT_EQ(w.sum_u, c.damaged);
    }
    // The label shows the blanks between its parts as they stand: six after the tool's code,
    // three between the counts.
    const QString nb(QChar(0x00A0));
    // HTML runs ordinary blanks together, so the label needs no-break ones. toRawText() keeps
    // them, while toPlainText() would turn them into plain blanks and hide the difference.
    EXPECT_TRUE(w.HTMLabel1->document()->toRawText().contains(
        QStringLiteral("pozycji:2") + nb.repeated(3) + QStringLiteral("zużyte:1") + nb.repeated(3) +
        QStringLiteral("uszkodzone:1")));
    Shot(w, "TTOOL_EX_Report", 1500, 850);
    {
        const std::vector<wcheck::TDrawnText> drawn =
            wcheck::DrawnBy(wcheck::Drawing(*w.HTMLabel1), *w.HTMLabel1);
        const QString code = w.DVS.DSA.FBN(1, QStringLiteral("TSYMBOL"));
        const QString name = w.DVS.DSA.FBN(1, QStringLiteral("TNAME"));
        ASSERT_FALSE(code.isEmpty());
        ASSERT_FALSE(name.isEmpty());
        // trimmed() also strips no-break blanks, so the name is found although its drawn text
        // begins with six of them.
        const auto at = [&drawn](const QString& text) {
            return std::find_if(drawn.begin(), drawn.end(), [&](const wcheck::TDrawnText& t) {
                return t.text.trimmed() == text;
            });
        };
        const auto c = at(code), n = at(name);
        ASSERT_NE(c, drawn.end());
        ASSERT_NE(n, drawn.end());
        const double blank = QFontMetricsF(n->font).horizontalAdvance(QChar(0x00A0));
        // The name's item starts with the blanks: its letters after their advance.
        const QString lead = n->text.left(n->text.indexOf(name));
        const double letters = n->ink.left() + QFontMetricsF(n->font).horizontalAdvance(lead);
        EXPECT_EQ(lead, QString(QChar(0x00A0)).repeated(6));
        // Half a blank is left as tolerance: with a blank 4 px wide the gap must be at least 22 px
        // instead of 24.
        EXPECT_GE(letters - c->ink.right(), 5.5 * blank) << "six blanks apart";
    }
}

// The disposal report lists by time ascending as it writes it ("ctime asc"): the first click on
// the time title lists the newest event first and turns the header's mark.
TEST_F(Consumables, TheFirstClickOnTheReportsTimeTitleListsTheNewestFirst) {
    TTOOL_EX_Report w;
    w.texid = 1;
    w.texname = QStringLiteral("EX-1");
    w.resize(1500, 850);
    w.show();
    QApplication::processEvents();
    // Reads the ids in the order the rows are shown, so comparing two lists checks the sorting
    // itself.
    auto rowIds = [&w] {
        QList<int> ids;
        for (int r = 0; r < w.Rows(); ++r)
            ids.append(w.DVS.DSA.ValueAt(1, r, QStringLiteral("ID")).toInt());
        return ids;
    };
    TQXDBGrid* g = w.DVS.dbgrid;
    const QHeaderView* h = g->horizontalHeader();
    const int ctime = w.DVS.DSA.Rows(1)->FieldIndex(QStringLiteral("CTIME"));
    ASSERT_EQ(rowIds(), (QList<int>{4, 3, 2, 1})); // the larger the id, the older the event
    // The header must already mark the order the query came with. The click then turns ascending
    // into descending, instead of sorting ascending once more with no visible change.
    ASSERT_EQ(h->sortIndicatorSection(), ctime);
    ASSERT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    userinput::ClickTitle(g, ctime);
    EXPECT_EQ(rowIds(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(h->sortIndicatorSection(), ctime);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(g->OrderFields(), QStringLiteral("CTIME DESC"));
}

// Zero stands for "no tool". The last step picks the same single tool with OK and gets 3, which
// shows that the 0 before it came from the cancel and not from an empty list.
TEST_F(Consumables, TheConsumableToolPickerAnswersZeroOnAnEmptyListAndOnCancel) {
    ASSERT_TRUE(conn_->Exec("delete from toolex"));
    OnTaskModal(
        [](QWidget* m) { userinput::ClickButton(static_cast<TTOOL_EX_FORM*>(m)->Button_get_ok); });
    EXPECT_EQ(ToolFactory.get_tool_ex(0), 0);
    Toolex(3, "EX-3");
    OnTaskModal([](QWidget* m) {
        userinput::ClickButton(static_cast<TTOOL_EX_FORM*>(m)->Button_get_anuluj);
    });
    EXPECT_EQ(ToolFactory.get_tool_ex(0), 0);
    OnTaskModal(
        [](QWidget* m) { userinput::ClickButton(static_cast<TTOOL_EX_FORM*>(m)->Button_get_ok); });
    EXPECT_EQ(ToolFactory.get_tool_ex(0), 3);
}

// Tool 2 gets values worth copying, is cloned, and the copy is read back by its new symbol.
TEST_F(Consumables, TheCloneTakesFieldsAndPhotos) {
    ASSERT_TRUE(conn_->Exec("update TOOLEX set MANF = 'ACME', LIFE = 40, FOTO1 = 81, FOTO2 = 82 "
                            "where ID = 2"));
    TTOOL_EX_FORM w;
    w.is_login = true;
    w.BuildForm();
    w.ds1_getData(true, 2);
    OnTaskModal([](QWidget* m) {
        auto* e = dynamic_cast<TTOOL_EX_FORM_Edit*>(m);
        ASSERT_NE(e, nullptr);
        // Only the symbol is changed in the editor, so the other values found in the new row must
        // come from the clone.
        e->MultiEdit_symbol->SetvString(QStringLiteral("EX-2b"));
        userinput::ClickButton(e->Button_ok);
    });
    w.dv_action(3);
    ASSERT_TRUE(conn_->Exec("select manf, life, foto1, foto2, id, id_barcode from toolex where "
                            "symbol = 'EX-2b'"));
    ASSERT_EQ(conn_->q.RecordCount(), 1);
    conn_->q.First();
    EXPECT_EQ(conn_->q.Fields(0).AsString(), QStringLiteral("ACME"));
    EXPECT_EQ(conn_->q.Fields(1).AsInteger(), 40);
    EXPECT_EQ(conn_->q.Fields(2).AsInteger(), 81);
    EXPECT_EQ(conn_->q.Fields(3).AsInteger(), 82);
    // The copy gets an id of its own from the generator, which SetUp put at 1000, and a bar code
    // made from that new id rather than the source's.
    EXPECT_GT(conn_->q.Fields(4).AsInteger(), 1000);
    EXPECT_EQ(conn_->q.Fields(5).AsString(), Code_Ean.Ean13Create(conn_->q.Fields(4).AsInteger()));
}

} // namespace
