// The string grid of the report windows: sorting keeps the fixed rows at the top and bottom,
// numbers sort by value, plain cells keep markup as text, clicks on links and button cells
// reach their hooks, and the custom drawing hook replaces a cell's drawing; the fixed rows
// and columns stay in place while the grid scrolls, and their links still answer.

#include "thbx_stringgrid.h"

#include "grid_sizes.h"
#include "test_app.h"
#include "thbx_frozencells.h"
#include "user_input.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

namespace {

// Rows: header, then the values, then a "SUM" row the sort keeps last.
void Fill(THBX_StringGrid& g, const QStringList& values) {
    g.FixedRows = 1;
    g.FixedBottomRows = 1;
    g.SetSize(2, int(values.size()) + 2);
    g.SetCell(0, 0, QStringLiteral("name"));
    g.SetCell(1, 0, QStringLiteral("value"));
    for (int i = 0; i < values.size(); ++i) {
        g.SetCell(0, i + 1, QStringLiteral("r%1").arg(i));
        g.SetCell(1, i + 1, values[i]);
    }
    g.SetCell(0, int(values.size()) + 1, QStringLiteral("SUM"));
    g.SetCell(1, int(values.size()) + 1, QStringLiteral("-1"));
}

QStringList Column(const THBX_StringGrid& g, int col) {
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r)
        out << g.Cell(col, r);
    return out;
}

void Click(THBX_StringGrid& g, const QPoint& at) {
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, QPointF(at), g.viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(g.viewport(), &e);
    }
}

struct SortCase {
    const char* name;
    THBX_StringGrid::TSortKind kind;
    bool ascending;
    QStringList values;
    QStringList expected; // the value column after the sort, fixed rows included
};

class StringGridSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(StringGridSort, KeepsFixedRows) {
    TestApp();
    const SortCase& c = GetParam();
    THBX_StringGrid g;
    Fill(g, c.values);
    g.SortRows(1, c.kind, c.ascending);
    EXPECT_EQ(Column(g, 1), c.expected);
    // The rows moved whole: each name still stands beside its value.
    for (int r = 1; r + 1 < g.rowCount(); ++r)
        EXPECT_EQ(c.values.indexOf(g.Cell(1, r)), g.Cell(0, r).mid(1).toInt()) << r;
}

INSTANTIATE_TEST_SUITE_P(Cases, StringGridSort,
                         ::testing::Values(SortCase{"NumbersAscending",
                                                    THBX_StringGrid::TSortKind::Number,
                                                    true,
                                                    {"1 200", "85.5%", "-3", "9"},
                                                    {"value", "-3", "9", "85.5%", "1 200", "-1"}},
                                           SortCase{"NumbersDescendingNoNumberLast",
                                                    THBX_StringGrid::TSortKind::Number,
                                                    false,
                                                    {"", "2", "10"},
                                                    {"value", "10", "2", "", "-1"}},
                                           SortCase{"Text",
                                                    THBX_StringGrid::TSortKind::Text,
                                                    true,
                                                    {"b", "c", "a"},
                                                    {"value", "a", "b", "c", "-1"}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(StringGrid, SortByCallerOrderIsStable) {
    TestApp();
    THBX_StringGrid g;
    Fill(g, {"x", "y", "z", "w"});
    // Even rows before odd ones, otherwise as they stood.
    g.SortRowsBy([](int a, int b) { return (a % 2 == 0) && (b % 2 != 0); });
    EXPECT_EQ(Column(g, 1), (QStringList{"value", "y", "w", "x", "z", "-1"}));
}

TEST(StringGrid, PlainCellKeepsMarkupAndHtmlCellLinks) {
    TestApp();
    THBX_StringGrid g;
    g.resize(400, 200);
    g.SetSize(2, 3);
    g.SetColWidth(0, 150);
    g.SetColWidth(1, 150);
    g.SetCell(0, 1, QStringLiteral("<a href=\"x\">a</a>"));
    g.SetHtml(1, 1, QStringLiteral("<a href=\"TR12\">TRTRTRTR</a>"));
    g.SetButton(0, 2, QStringLiteral("OEE"));
    g.show();
    QApplication::processEvents();

    QStringList got;
    g.OnAnchorClick = [&](const QString& href, int col, int row) {
        got << QStringLiteral("%1@%2,%3").arg(href).arg(col).arg(row);
    };
    g.OnButtonClick = [&](int col, int row) {
        got << QStringLiteral("button@%1,%2").arg(col).arg(row);
    };
    const QRect plain = g.visualRect(g.model()->index(1, 0));
    const QRect html = g.visualRect(g.model()->index(1, 1));
    const QRect button = g.visualRect(g.model()->index(2, 0));
    EXPECT_TRUE(g.AnchorAt(plain.topLeft() + QPoint(8, 8)).isEmpty());
    Click(g, plain.topLeft() + QPoint(8, 8));
    Click(g, html.topLeft() + QPoint(10, 8));
    Click(g, html.topLeft() + QPoint(140, 8)); // past the link's text
    Click(g, button.center());
    EXPECT_EQ(got, (QStringList{"TR12@1,1", "button@0,2"}));
    EXPECT_EQ(g.Cell(0, 1), QStringLiteral("<a href=\"x\">a</a>"));
    EXPECT_FALSE(g.IsHtml(0, 1));
    EXPECT_TRUE(g.IsHtml(1, 1));
    EXPECT_TRUE(g.IsButton(0, 2));
}

TEST(StringGrid, CustomDrawingReplacesTheCell) {
    TestApp();
    THBX_StringGrid g;
    g.resize(300, 120);
    g.SetSize(2, 2);
    g.SetCell(0, 1, QStringLiteral("text"));
    g.SetCell(1, 1, QStringLiteral("text"));
    int calls = 0;
    g.OnDrawCell = [&](QPainter& p, const QRect& r, int col, int row) {
        ++calls;
        if (col != 1 || row != 1)
            return false;
        p.fillRect(r, Qt::red);
        return true;
    };
    g.show();
    const QImage img = g.grab().toImage();
    EXPECT_GE(calls, 4);
    const QRect drawn = g.visualRect(g.model()->index(1, 1)).translated(g.viewport()->pos());
    EXPECT_EQ(img.pixelColor(drawn.center()), QColor(Qt::red));
    const QRect other = g.visualRect(g.model()->index(1, 0)).translated(g.viewport()->pos());
    EXPECT_NE(img.pixelColor(other.topLeft() + QPoint(2, 2)), QColor(Qt::red));
}

TEST(StringGrid, NarrowColumnsKeepTheirWidths) {
    // The reports' margin and gap columns, narrower than the header's own minimum.
    TestApp();
    THBX_StringGrid g;
    g.resize(300, 120);
    g.SetSize(5, 2);
    const std::vector<int> widths{5, 3, 40, 1, 12};
    for (int c = 0; c < int(widths.size()); ++c)
        g.SetColWidth(c, widths[size_t(c)]);
    g.show();
    QApplication::processEvents();
    EXPECT_EQ(gridsizes::Widths(&g), widths);
    EXPECT_EQ(g.visualRect(g.model()->index(1, 2)).left(), 8);
}

// What the window shows of a part of the grid's viewport.
QImage Shown(THBX_StringGrid& g, const QRect& inViewport) {
    QApplication::processEvents();
    return g.grab(inViewport.translated(g.viewport()->pos())).toImage();
}

// Two title rows (one title spanning three columns) and a key column over 200 rows and 8
// columns, in a viewport smaller than both.
void Titled(THBX_StringGrid& g) {
    g.FixedRows = 2;
    g.FixedCols = 1;
    g.SetSize(8, 200);
    for (int c = 0; c < 8; ++c) {
        g.SetColWidth(c, 90);
        g.SetCell(c, 0, QStringLiteral("Tytuł %1").arg(c));
        g.SetCell(c, 1, QStringLiteral("jedn. %1").arg(c));
    }
    g.SetHtml(3, 1, QStringLiteral("<a href=\"SORT\">sortuj</a>"));
    g.setSpan(0, 4, 1, 3); // one title over three columns
    g.SetCell(4, 0, QStringLiteral("Grupa kolumn 4 - 6"));
    for (int r = 2; r < 200; ++r) {
        g.SetCell(0, r, QStringLiteral("k%1").arg(r));
        for (int c = 1; c < 8; ++c)
            g.SetCell(c, r, QStringLiteral("%1/%2").arg(r).arg(c));
    }
    g.resize(400, 300);
    g.show();
}

TEST(StringGrid, TheFixedRowsStayAtTheTopAsTheGridScrolls) {
    TestApp();
    THBX_StringGrid g;
    Titled(g);
    const int band = g.rowHeight(0) + g.rowHeight(1);
    const QRect titles(0, 0, g.viewport()->width(), band);
    const QImage before = Shown(g, titles);
    userinput::Wheel(g.viewport(), QPoint(200, 150), 5);
    QApplication::processEvents();
    ASSERT_GT(g.verticalScrollBar()->value(), 0) << "the wheel scrolled the rows";
    // The titles read as before the scroll, the rows under them moved on.
    EXPECT_EQ(Shown(g, titles), before);
    EXPECT_GT(g.rowAt(band + 1), 4);
    QWidget* strip = g.Frozen()->RowStrip();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->geometry(), QRect(g.viewport()->pos(), titles.size()));
    // A link in a title row answers where it is shown.
    QStringList got;
    g.OnAnchorClick = [&](const QString& href, int col, int row) {
        got << QStringLiteral("%1@%2,%3").arg(href).arg(col).arg(row);
    };
    const QRect link =
        g.visualRect(g.model()->index(1, 3)).translated(0, g.verticalHeader()->offset());
    userinput::Click(&g, g.viewport()->pos() + link.topLeft() + QPoint(10, 8));
    EXPECT_EQ(got, QStringList{QStringLiteral("SORT@3,1")});
    // Back at the top the grid is as it was, without the strip.
    userinput::Wheel(g.viewport(), QPoint(200, 150), -50);
    QApplication::processEvents();
    EXPECT_EQ(g.verticalScrollBar()->value(), 0);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(Shown(g, titles), before);
}

TEST(StringGrid, TheFixedColumnsStayAtTheLeftAsTheGridScrollsSideways) {
    TestApp();
    THBX_StringGrid g;
    Titled(g);
    const QRect keys(0, 0, g.columnWidth(0), g.viewport()->height());
    const QImage before = Shown(g, keys);
    userinput::Wheel(g.viewport(), QPoint(200, 150), 3, Qt::Horizontal);
    QApplication::processEvents();
    ASSERT_GT(g.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(Shown(g, keys), before);
    EXPECT_GT(g.columnAt(g.columnWidth(0) + 1), 1);
    // Both ways: the corner and the key column stand, the rows of the key column move on.
    userinput::Wheel(g.viewport(), QPoint(200, 150), 5);
    QApplication::processEvents();
    const int band = g.rowHeight(0) + g.rowHeight(1);
    const QRect corner(0, 0, g.columnWidth(0), band);
    EXPECT_EQ(Shown(g, corner), before.copy(corner));
    EXPECT_NE(Shown(g, keys), before);
}

TEST(StringGrid, ACellScrolledToShowsBelowTheFixedRows) {
    TestApp();
    THBX_StringGrid g;
    Titled(g);
    g.setCurrentCell(150, 2);
    g.setCurrentCell(60, 2); // upwards: the row would land at the top, under the titles
    QApplication::processEvents();
    const int band = g.rowHeight(0) + g.rowHeight(1);
    EXPECT_GE(g.rowViewportPosition(60), band);
    EXPECT_LT(g.rowViewportPosition(60), band + g.rowHeight(60));
}

// A plain table frozen by its owner: the key Up from the first row shown under the titles
// brings the row above out from under them.
TEST(FrozenCells, TheCurrentRowIsNotLeftUnderTheTitles) {
    TestApp();
    QTableWidget t(200, 3);
    t.verticalHeader()->hide();
    t.horizontalHeader()->hide();
    for (int r = 0; r < 200; ++r)
        t.setItem(r, 0,
                  new QTableWidgetItem(r == 0 ? QStringLiteral("Tytuł") : QString::number(r)));
    THBX_FrozenCells::Freeze(&t, 1, 0);
    t.resize(300, 300);
    t.show();
    QApplication::processEvents();
    userinput::Wheel(t.viewport(), QPoint(100, 100), 10);
    QApplication::processEvents();
    const int first = t.rowAt(t.rowHeight(0) + 1); // the first row a person sees
    ASSERT_GT(first, 5);
    t.setFocus();
    t.setCurrentCell(first, 0);
    QTest::keyClick(&t, Qt::Key_Up);
    ASSERT_EQ(t.currentRow(), first - 1);
    EXPECT_GE(t.rowViewportPosition(first - 1), t.rowHeight(0));
}

} // namespace
