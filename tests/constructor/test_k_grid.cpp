// The property grid: the cell kinds it hands its delegate, the drop-down cells and their lists,
// float cells, the help row and the grid's height, the cell buttons as drawn and the fixed row.

#include "k_fixture.h"

#include "QGridParams.h"
#include "uK_tools_ui.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>

namespace {

// Each test starts from a grid of its own with seven columns and 26 rows, set up by K_SetSRGrid.
// Cells are named column first, then row, so (6, 1) is the last column in the row under the fixed
// one.
class KGrid : public ::testing::Test {
protected:
    // Made before the grid: a widget needs the application.
    struct TAppFirst {
        TAppFirst() { ktest::App(); }
    } app_;

    void SetUp() override {
        g.setColumnCount(7);
        g.setRowCount(26);
        K_SetSRGrid(&g);
    }
    // The editor the grid's delegate makes for cell (c, r).
    std::unique_ptr<QWidget> EditorOf(int c, int r) {
        // The model takes the row first, the reverse of this helper's order. The caller owns the
        // editor, and as a local of the test it is deleted before the grid.
        QStyleOptionViewItem opt;
        return std::unique_ptr<QWidget>(
            g.itemDelegate()->createEditor(g.viewport(), opt, g.model()->index(r, c)));
    }
    // Must stay declared below app_: members are built in the order of declaration.
    TQGridParams g;
};

TEST_F(KGrid, TheReasonGridListsNoCodeAndTheSixteenPatterns) {
    const QStringList& l = g.GP_Set.cbList[1];
    // One "n.o." entry and sixteen patterns. An assertion, because at(16) below needs all
    // seventeen.
    ASSERT_EQ(l.size(), 17);
    EXPECT_EQ(l.at(0), QStringLiteral("n.o."));
    EXPECT_EQ(l.at(1), QStringLiteral("____  0"));
    // Pattern n stands at index n + 1, and its leftmost place counts 1, the next 2, 4 and 8: X_X_
    // is 1 + 4 = 5, at index 6.
    EXPECT_EQ(l.at(6), QStringLiteral("X_X_  5"));
    EXPECT_EQ(l.at(16), QStringLiteral("XXXX  15"));
    EXPECT_EQ(g.horizontalHeaderItem(6)->text(), QStringLiteral("ABCD"));
}

TEST_F(KGrid, EachCellKindGetsItsEditorAndAClearedGridNone) {
    g.GP_CBListToCell(6, 1, 1, 0);
    g.GP_AddSpin(1, 2, 5, 10, 1);
    g.GP_AddFloat(2, 3, 1.5f, 100, 0, 2);
    g.GP_TxtEdit(3, 4, 1);
    EXPECT_EQ(g.Cell(6, 1), QStringLiteral("n.o."));
    // The cell gives its place in the list, not its text: entry 0 of list 1 is "n.o.".
    EXPECT_EQ(g.GP_GetC(6, 1), 0);
    EXPECT_EQ(g.Cell(2, 3), QStringLiteral("1.50"));
    auto combo = EditorOf(6, 1);
    ASSERT_NE(qobject_cast<QComboBox*>(combo.get()), nullptr);
    EXPECT_EQ(qobject_cast<QComboBox*>(combo.get())->count(), 17);
    auto spin = EditorOf(1, 2);
    ASSERT_NE(qobject_cast<QSpinBox*>(spin.get()), nullptr);
    EXPECT_EQ(qobject_cast<QSpinBox*>(spin.get())->maximum(), 10);
    auto real = EditorOf(2, 3);
    ASSERT_NE(qobject_cast<QDoubleSpinBox*>(real.get()), nullptr);
    EXPECT_EQ(qobject_cast<QDoubleSpinBox*>(real.get())->decimals(), 2);
    g.GP_ClearGrid();
    for (int c = 0; c <= 10 && c < g.columnCount(); ++c) {
        for (int r = 0; r < g.rowCount(); ++r) {
            EXPECT_FALSE(g.HasComboBox(c, r));
            EXPECT_FALSE(g.HasSpinEdit(c, r));
        }
    }
    // Clearing empties the list itself as well, not just the cells that used it.
    EXPECT_TRUE(g.GP_Set.cbList[1].isEmpty());
}

TEST_F(KGrid, TheHelpRowOpensAndClosesBackToTheFormerHeight) {
    g.GP_SetHelpRow(2, 120);
    // Fits the grid to its rows while the help row is still closed, so h is the height to come
    // back to.
    g.GP_SetHeight();
    const int h = g.height();
    g.GP_ChangeHelpRow();
    EXPECT_TRUE(g.fhelp);
    EXPECT_EQ(g.rowHeight(2), 120);
    // h already counts the closed row at its default height, so opening adds just the difference.
    EXPECT_EQ(g.height(), h + 120 - TQGridParams::kDefaultRowHeight);
    g.GP_ChangeHelpRow();
    EXPECT_EQ(g.rowHeight(2), TQGridParams::kDefaultRowHeight);
    EXPECT_EQ(g.height(), h);
    g.GP_BlokName(5, QStringLiteral("Blok"), 2);
    EXPECT_EQ(g.rowHeight(5), 2 * TQGridParams::kDefaultRowHeight);
    EXPECT_EQ(g.columnSpan(5, 0), 7);
    g.GP_Rozdzielacz(6);
    EXPECT_EQ(g.rowHeight(6), 4);
    g.GP_AddCheckBox(1, 7, true, QStringLiteral("tak"));
    EXPECT_TRUE(g.GP_CheckState(1, 7));
    // The cell puts a space before the caption it was given.
    EXPECT_EQ(g.Cell(1, 7), QStringLiteral(" tak"));
}

TEST_F(KGrid, DropDownAndSpinCellsShowTheirButtonsWithoutBeingEdited) {
    for (int r = 1; r <= 25; ++r)
        g.GP_CName(0, r, QString::number(r), false);
    g.GP_CBListToCell(6, 1, 1, 0);
    g.GP_AddSpin(1, 2, 5, 10, 1);
    g.GP_AddFloat(2, 3, 1.5f, 100, 0, 2);
    // The plain text cell is the counterexample: it must draw no buttons.
    g.GP_TxtEdit(3, 4, 0);
    // Seven columns of 100 take 700 of the 760 pixels set below, so column 6 is in view when its
    // pixels are read.
    for (int c = 0; c < 7; ++c)
        g.setColumnWidth(c, 100);
    g.setFixedSize(760, 300);
    g.show();
    QApplication::processEvents();
    // A cell draws buttons where its right end holds dark arrow pixels.
    auto buttons = [this](int c, int r) {
        const QImage img = g.viewport()->grab().toImage();
        // Trimmed at the edges, so that the button's outline is not counted as an arrow.
        const QRect b = TQGridParams::CellButtonRect(g.visualRect(g.model()->index(r, c)))
                            .adjusted(1, 1, -2, -2);
        EXPECT_TRUE(img.rect().contains(b)) << c << "," << r;
        int dark = 0;
        for (int y = b.top(); y <= b.bottom(); ++y)
            for (int x = b.left(); x <= b.right(); ++x)
                dark += QColor(img.pixel(x, y)).lightness() < 120 ? 1 : 0;
        // Up to four dark pixels still count as no button.
        return dark > 4;
    };
    // Nothing is being edited: no editor exists.
    EXPECT_TRUE(g.findChildren<QComboBox*>().isEmpty());
    // The base class covers both the whole-number and the float editors.
    EXPECT_TRUE(g.findChildren<QAbstractSpinBox*>().isEmpty());
    EXPECT_TRUE(buttons(6, 1));
    EXPECT_TRUE(buttons(1, 2));
    EXPECT_TRUE(buttons(2, 3));
    EXPECT_FALSE(buttons(3, 4));
    ktest::Screenshot(&g, QStringLiteral("TQGridParams"));
    g.GP_ClearGrid();
    QApplication::processEvents();
    EXPECT_FALSE(buttons(6, 1));
    EXPECT_FALSE(buttons(1, 2));
}

TEST_F(KGrid, RowZeroIsTheFixedRowAndStaysWhileTheRowsScroll) {
    g.GP_CName(2, 0, QStringLiteral("Status "), true);
    // Too low for all the rows, so that there is something to scroll.
    g.setFixedSize(760, 200);
    g.show();
    QApplication::processEvents();
    EXPECT_TRUE(g.isRowHidden(0));
    EXPECT_EQ(g.horizontalHeaderItem(2)->text(), QStringLiteral("Status "));
    EXPECT_TRUE(g.horizontalHeaderItem(2)->font().bold());
    const QRect before = g.horizontalHeader()->geometry();
    g.scrollToBottom();
    QApplication::processEvents();
    // Shows that the rows did move; without it the unchanged header below would prove nothing.
    EXPECT_GT(g.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(g.horizontalHeader()->isVisible());
    EXPECT_EQ(g.horizontalHeader()->geometry(), before);
    EXPECT_EQ(g.horizontalHeaderItem(6)->text(), QStringLiteral("ABCD"));
    // A column hidden as a 2-px strip stays one under the header.
    g.setColumnWidth(5, 2);
    // Qt raises a narrower column to the header's minimum section size, so this holds only while
    // that minimum is 2 or less.
    EXPECT_EQ(g.columnWidth(5), 2);
}

} // namespace
