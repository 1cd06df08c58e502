// The side grid's fill, its commands and the string-grid cell helpers.

#include "UQXDBGrid.h"
#include "test_app.h"
#include "uHBXC_FRX.h"
#include "uHBXL_Vgrid.h"
#include "user_input.h"

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

namespace {

// The rows are built through the global vgridt, so the order of calls matters: VGridSet names the
// grid, SVBegin opens the fill, each Add call appends a row, and SVEnd closes it before anything
// is read. The separator takes a row too, hence seven rows.
TEST(SideGrid, FillSeparatorLinksAndCommands) {
    TestApp();
    QTableWidget sg;
    vgridt.VGridSet(&sg, QStringLiteral("Towar"));
    vgridt.SVBegin(&sg, 90, 300);
    // The caption cell of row 0 must carry this colour, while row 2, the first after the
    // separator, must be white.
    vgridt.baseColor = QColor(0xEE, 0xEE, 0xFF);
    vgridt.Add(QStringLiteral("Symbol"), QStringLiteral("S-01"), true);
    vgridt.AddSeparator();
    vgridt.Add(QStringLiteral("Nazwa"), QStringLiteral("Łódź"), false);
    vgridt.AddNLink(QStringLiteral("Plik"), QString(), QStringLiteral("f1"));
    vgridt.AddNLink(QStringLiteral("Zlecenie"), QStringLiteral("Z/1"), QStringLiteral("z1"));
    vgridt.AddHtml(QStringLiteral("Kod"), QStringLiteral("42"), QStringLiteral("<i>$$$</i>-$$$"));
    vgridt.AddBool(true, QStringLiteral("Aktywny"), QStringLiteral("nie"), QStringLiteral("tak"));
    vgridt.SVEnd();
    ASSERT_EQ(sg.rowCount(), 7);
    // The last argument of Add wraps the value in bold marks. They are part of the cell's text, so
    // the copy and print steps have to drop them.
    EXPECT_EQ(sg.item(0, 1)->text(), QStringLiteral("<b>S-01</b>"));
    EXPECT_EQ(sg.item(0, 0)->background().color(), QColor(0xEE, 0xEE, 0xFF));
    EXPECT_EQ(sg.rowHeight(1), 2);
    EXPECT_EQ(sg.item(1, 0)->background().color(), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(sg.item(2, 0)->background().color(), QColor(Qt::white)); // white again
    // A link row without a value keeps a plain caption, although a target "f1" was given; the next
    // row has the value "Z/1" and gets the anchor.
    EXPECT_EQ(sg.item(3, 0)->text(), QStringLiteral("Plik"));
    EXPECT_EQ(sg.item(4, 0)->text(), QStringLiteral("<a href=\"z1\">Zlecenie</a>"));
    // Both $$$ marks are replaced by the value, not just the first: "<i>$$$</i>-$$$" with 42 gives
    // "<i>42</i>-42".
    EXPECT_EQ(sg.item(5, 1)->text(), QStringLiteral("<i>42</i>-42"));
    EXPECT_EQ(sg.item(6, 1)->text(), QStringLiteral("tak"));
    EXPECT_EQ(sg.columnWidth(0), 90);
    EXPECT_GE(sg.columnWidth(1), 300); // widened to the second width

    QMenu menu;
    std::vector<int> commands;
    // The callback receives the index of the chosen action, so clicking actions()[3] must record
    // exactly one 3.
    vgridt.setPopupMenu(&menu, [&](int c) { commands.push_back(c); });
    ASSERT_EQ(menu.actions().size(), 4);
    EXPECT_EQ(menu.actions()[2]->text(), QStringLiteral("Całość dana do schowka"));
    // Opened where the grid's owner opens it, under the right click.
    sg.show();
    menu.popup(sg.viewport()->mapToGlobal(QPoint(20, 10)));
    userinput::ClickMenuItem(&menu, menu.actions()[3]);
    EXPECT_EQ(commands, std::vector<int>{3});
    sg.setCurrentCell(0, 1);
    // Command 3 copies the current cell alone, without its bold marks, so the cell has to be made
    // current first.
    vgridt.VGridMenu(&sg, 3);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("S-01"));
    // Command 2 copies the whole grid, a tab between caption and value and a line feed after the
    // row; only the first row is compared.
    vgridt.VGridMenu(&sg, 2);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Symbol\tS-01\n")));

    vgridt.VGridNoData(&sg);
    EXPECT_EQ(sg.rowCount(), 1);
    EXPECT_EQ(sg.item(0, 0)->text(), QStringLiteral("NO DATA"));
    EXPECT_EQ(sg.columnWidth(1), 0);
}

TEST(SideGrid, CellHelpers) {
    TestApp();
    QTableWidget sg(3, 3);
    // The helpers take the column before the row, while Qt's item() takes the row first: (1, 2)
    // here is item(2, 1) below.
    sg_tools.Rints(&sg, 1, 2, 42);
    EXPECT_EQ(sg_tools.GetInteger(&sg, 1, 2), 42);
    EXPECT_TRUE(sg.item(2, 1)->textAlignment() & Qt::AlignRight);
    sg_tools.Rcells(&sg, 0, 0, QStringLiteral("x"));
    // A text that is not a number reads as 0 instead of failing.
    EXPECT_EQ(sg_tools.GetInteger(&sg, 0, 0), 0);
    EXPECT_EQ(sg_tools.Link(QStringLiteral("t"), QStringLiteral("p"), true),
              QStringLiteral("<a href=\"p\" >t</a>"));
    // A link that is switched off loses its target altogether and becomes grey text.
    EXPECT_EQ(sg_tools.Link(QStringLiteral("t"), QStringLiteral("p"), false),
              QStringLiteral("<font color=\"clGray\">t</font>"));
    // False picks the second text and the second colour. Column 2, row 1 is item(1, 2).
    sg_tools.SetCellBool(&sg, 2, 1, false, QStringLiteral("on"), QStringLiteral("off"), Qt::green,
                         Qt::red);
    EXPECT_EQ(sg.item(1, 2)->text(), QStringLiteral("off"));
    EXPECT_EQ(sg.item(1, 2)->background().color(), QColor(Qt::red));
    sg_tools.SetCol(&sg, 1, 77, QStringLiteral("Kol"));
    EXPECT_EQ(sg.columnWidth(1), 77);
    // Here the rows come before the columns: the 3 by 3 grid becomes 10 rows by 4 columns.
    sg_tools.preSet(&sg, 10, 4, 1, 0);
    EXPECT_EQ(sg.rowCount(), 10);
    EXPECT_EQ(sg.columnCount(), 4);
}

TEST(SideGrid, CellButtonsProgressAndSeparator) {
    TestApp();
    QTableWidget sg(4, 4);
    QPushButton* b = sg_tools.AddButton(&sg, 1, 0, QStringLiteral("Start"));
    ASSERT_EQ(sg.cellWidget(0, 1), b);
    EXPECT_EQ(b->text(), QStringLiteral("Start"));
    EXPECT_GE(b->minimumWidth(), 30);
    EXPECT_GE(b->minimumHeight(), 30);
    // A disabled button must keep the text colour of an active one.
    EXPECT_EQ(b->palette().color(QPalette::Disabled, QPalette::ButtonText),
              b->palette().color(QPalette::Active, QPalette::ButtonText));

    QPixmap pic(20, 12);
    pic.fill(Qt::red);
    QPushButton* bmp = sg_tools.AddButtonBMP(&sg, 2, 0, pic);
    EXPECT_TRUE(bmp->text().isEmpty());
    EXPECT_EQ(bmp->iconSize(), QSize(20, 12));
    EXPECT_FALSE(bmp->icon().isNull());
    // The picture button sits inside the cell's widget, unlike the text button above, which is the
    // cell's widget itself.
    EXPECT_EQ(bmp->parentWidget(), sg.cellWidget(0, 2));

    struct Case {
        const char* name;
        int min, max, value;
        int shown; // the bar's position
    };
    // The bar stops at the nearer end of its range (25 in 0 to 10 shows 10, 1 in 5 to 10 shows 5),
    // while the cell still reads back 25 and 1.
    const Case cases[] = {
        {"inside", 0, 100, 40, 40},
        {"above the range", 0, 10, 25, 10},
        {"below the range", 5, 10, 1, 5},
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProgressBar* bar = sg_tools.AddProgress(&sg, 0, row, c.min, c.max, c.value, Qt::blue);
        EXPECT_EQ(bar->value(), c.shown);
        EXPECT_FALSE(bar->isTextVisible());
        EXPECT_EQ(sg_tools.GetInteger(&sg, 0, row), c.value); // the cell keeps the value
        ++row;
    }

    sg_tools.separator(&sg, 3, 4);
    EXPECT_EQ(sg.rowHeight(3), 4);
    // In a grid of four columns the span from column 1 covers columns 1 to 3.
    EXPECT_EQ(sg.columnSpan(3, 1), 3);
    sg_tools.separator(&sg, 9, 4); // no such row: nothing
    sg_tools.test();
}

TEST(SideGrid, PrintsItsRowsAsTextUnderItsTitle) {
    TestApp();
    QTableWidget sg;
    vgridt.VGridSet(&sg, QStringLiteral("Towar S-01"));
    vgridt.SVBegin(&sg, 90, 200);
    vgridt.Add(QStringLiteral("Symbol"), QStringLiteral("S-01"), true);
    vgridt.AddSeparator();
    vgridt.AddNLink(QStringLiteral("Zlecenie"), QStringLiteral("Z/1"), QStringLiteral("z1"));
    vgridt.SVEnd();

    THBX_FRX_SP sp;
    std::vector<QString> texts;
    // The hook is handed the prepared report, so the test can gather its texts without a window;
    // lines and empty texts are left out.
    sp.PreviewWindow = [&](const vrep::TPreparedReport& r) {
        for (const vrep::TPreparedPage& p : r.pages)
            for (const vrep::TPlaced& i : p.items)
                if (!i.isLine && !i.text.isEmpty())
                    texts.push_back(i.text);
    };
    vgridt.VGridPrint(&sg, sp);
    // The match is on the whole text, so the title "Towar S-01" cannot stand in for the cell
    // "S-01".
    auto has = [&](const QString& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    EXPECT_TRUE(has(QStringLiteral("Towar S-01")));
    EXPECT_TRUE(has(QStringLiteral("S-01")));     // the bold mark dropped
    EXPECT_TRUE(has(QStringLiteral("Zlecenie"))); // the link as text
    EXPECT_TRUE(has(QStringLiteral("Z/1")));
    for (const QString& t : texts)
        EXPECT_FALSE(t.contains(u'<')) << t.toStdString();

    // The menu's print command opens the preview.
    QString opened;
    // The preview is modal and VGridMenu does not return while it is open. The timer is queued
    // beforehand and fires inside the preview's event loop, where it notes the name and closes the
    // window; without it the test would hang.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            opened = w->objectName();
            w->close();
        }
    });
    vgridt.VGridMenu(&sg, 1);
    EXPECT_EQ(opened, QStringLiteral("THBXC_ReportPreview"));
}

TEST(DataGrid, OrdersAndStyles) {
    TestApp();
    TQXDBGrid g;
    g.AddColumn(QStringLiteral("A"), QStringLiteral("a"));
    g.AddColumn(QStringLiteral("B"), QStringLiteral("b"));
    g.UseOrders({QStringLiteral("a")});
    EXPECT_TRUE(g.Column(QStringLiteral("A"))->titleButton);
    EXPECT_FALSE(g.Column(QStringLiteral("B"))->titleButton);
    g.SetOrderFields(QStringLiteral("A"));
    EXPECT_EQ(g.GetOrderString(), QStringLiteral("order by upper(A)"));
    // The direction is split from the name and written in capitals, while the name keeps its case
    // inside upper().
    g.SetOrderFields(QStringLiteral("b desc"));
    EXPECT_EQ(g.GetOrderString(), QStringLiteral("order by upper(b) DESC"));
    // A text that is more than a name and a direction gives no order clause at all, so none of it
    // reaches the SQL.
    g.SetOrderFields(QStringLiteral("A) ; delete from T --"));
    EXPECT_EQ(g.GetOrderString(), QString());
    // This style call also clears the title button that UseOrders had switched on for A.
    g.SetStyl(2, false);
    EXPECT_FALSE(g.Column(QStringLiteral("A"))->titleButton);
    g.Column_As_string(QStringLiteral("A"), QStringLiteral("x"), 50, 0, 0);
    EXPECT_EQ(g.Column(QStringLiteral("A"))->maxWidth, 0); // no limit
    g.Column_as_DT(QStringLiteral("B"), QStringLiteral("d"), QStringLiteral("1899-12-30"), 80);
    EXPECT_TRUE(g.Column(QStringLiteral("B"))->fixed);
}

} // namespace
