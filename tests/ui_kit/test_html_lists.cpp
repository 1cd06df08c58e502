// Indents as columns in the rich label and in HTML lists, and the check and month lists that
// draw their entries as marked up.

#include "thbx_htmlabel.h"
#include "thbx_htmlitemdelegate.h"
#include "uHBX_D_Tools.h"

#include "test_app.h"
#include "ui_driver.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

namespace {

// Where the text after the last indent starts, from the start of its line, as laid out.
qreal ColumnOf(QTextDocument& doc, const QString& after) {
    // The last match is used because the letter may also occur earlier in the text. Plain text has
    // one character per document position, an indent's placeholder included, so the string index
    // serves as a position in the document.
    const int pos = int(doc.toPlainText().lastIndexOf(after));
    const QTextBlock b = doc.findBlock(pos);
    // Asking for the size completes the layout; before that the block may have no lines to look
    // the position up in.
    doc.documentLayout()->documentSize();
    const QTextLine line = b.layout()->lineForTextPosition(pos - b.position());
    if (!line.isValid())
        return -1;
    // Both values include the line's own offset, so the difference is the distance from the start
    // of the line, which is what an indent's column counts.
    return line.cursorToX(pos - b.position()) - line.x();
}

struct IndentCase {
    const char* name;
    const char* html;
    const char* after; // the text behind the indent
    int column;        // where it must start
};

// The last case puts a long first line before the break: a column counted from the start of the
// paragraph instead of the line would not put X at 50.
const IndentCase kIndents[] = {
    {"short label", "a<ind=\"100\">X", "X", 100},
    {"long label, same column", "Maszyna produkcyjna<ind=\"160\">X", "X", 160},
    {"bold value after a gray label", "<font color =\"clGray\">Grupa</font><ind=\"120\"><b>X</b>",
     "X", 120},
    {"the x= form", "ab<IND x=\"90\">X", "X", 90},
    {"two columns on one line", "a<ind=\"60\">b<ind=\"140\">X", "X", 140},
    {"second line starts again", "wwwwwwwwww<br>a<ind=\"50\">X", "X", 50},
};

} // namespace

TEST(HtmlIndents, TextBehindAnIndentStartsAtItsColumn) {
    TestApp();
    for (const IndentCase& c : kIndents) {
        SCOPED_TRACE(c.name);
        THBX_HTMLabel l;
        // At 600 pixels the label is far wider than the largest column, 160, so no case wraps its
        // X onto another line.
        l.resize(600, 60);
        l.SetHTML(QString::fromUtf8(c.html));
        l.show();
        // The events that follow show() have to run first, so the columns are measured in the
        // label as shown.
        QApplication::processEvents();
        EXPECT_NEAR(ColumnOf(*l.document(), QString::fromUtf8(c.after)), c.column, 1.0);
    }
}

TEST(HtmlIndents, TextPastTheColumnFollowsOnAndFontsMoveTheColumns) {
    TestApp();
    THBX_HTMLabel l;
    l.resize(900, 60);
    const QString longText = QStringLiteral("Bardzo długi opis pozycji na liście");
    l.SetHTML(longText + QStringLiteral("<ind=\"10\">X"));
    l.show();
    QApplication::processEvents();
    // A plain document without an indent is the reference: text already past column 10 must leave
    // X where it would stand with no tag at all.
    QTextDocument plain;
    // Font and margin are copied from the label, since a difference in either would shift X in one
    // document only.
    plain.setDefaultFont(l.document()->defaultFont());
    plain.setDocumentMargin(l.document()->documentMargin());
    plain.setPlainText(longText + u'X');
    EXPECT_NEAR(ColumnOf(*l.document(), QStringLiteral("X")), ColumnOf(plain, QStringLiteral("X")),
                1.0);

    l.SetHTML(QStringLiteral("abc<ind=\"200\">X"));
    // The size changes after the text is set. The letters before the indent get wider, so the gap
    // has to shrink for X to stay at 200.
    l.SetFontSize(20);
    QApplication::processEvents();
    EXPECT_NEAR(ColumnOf(*l.document(), QStringLiteral("X")), 200, 1.0);
}

TEST(HtmlLists, EntriesAreDrawnAsMarkedUpAndSizedToTheirText) {
    TestApp();
    QListWidget list;
    auto* d = new THBX_HTMLItemDelegate(&list);
    list.setItemDelegate(d);
    // Rows 0 and 1 read the same and differ only in the bold tag, so a difference between their
    // pictures can come only from the markup.
    list.addItem(QStringLiteral("<b>M1</b> prasa"));
    list.addItem(QStringLiteral("M1 prasa"));
    list.addItem(QStringLiteral("<font size=\"6\">duży</font><br>drugi wiersz"));
    list.resize(300, 200);
    list.show();
    EXPECT_EQ(THBX_HTMLItemDelegate::PlainText(list.model()->index(0, 0)),
              QStringLiteral("M1 prasa"));

    // Each row is painted on an image of its own with the same rectangle, so two rows can be
    // compared pixel by pixel whatever their place in the list.
    auto draw = [&](int row) {
        QImage img(280, 20, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QStyleOptionViewItem opt;
        opt.initFrom(&list);
        opt.rect = QRect(0, 0, 280, 20);
        opt.widget = &list;
        d->paint(&p, opt, list.model()->index(row, 0));
        return img;
    };
    EXPECT_NE(draw(0), draw(1));                                       // bold shows
    EXPECT_NE(draw(1), QImage(draw(1).size(), QImage::Format_ARGB32)); // text was drawn

    QStyleOptionViewItem opt;
    opt.initFrom(&list);
    const int one = d->sizeHint(opt, list.model()->index(1, 0)).height();
    const int two = d->sizeHint(opt, list.model()->index(2, 0)).height();
    EXPECT_GT(two, 2 * one - 4); // two lines, the first in a bigger font
}

TEST(HtmlLists, MonthListGetsTwelveMarkedUpEntries) {
    TestApp();
    QListWidget months;
    dialog_tool.SetMounthList(&months);
    ASSERT_EQ(months.count(), 12);
    EXPECT_TRUE(qobject_cast<THBX_HTMLItemDelegate*>(months.itemDelegate()));
    // The items keep their markup as text and the delegate turns it into a picture. Month names
    // are consecutive texts, January at 30 and December at 30 + 11 = 41.
    EXPECT_EQ(months.item(0)->text(),
              QStringLiteral("<b>01</b><IND x=\"25\">") + dialog_tool.glang(30));
    EXPECT_EQ(months.item(11)->text(),
              QStringLiteral("<b>12</b><IND x=\"25\">") + dialog_tool.glang(41));
    // A second fill keeps the one delegate.
    QAbstractItemDelegate* first = months.itemDelegate();
    // The count must still be 12 after this, so a fill replaces the old entries and does not
    // append to them.
    dialog_tool.SetMounthList(&months);
    EXPECT_EQ(months.itemDelegate(), first);
    EXPECT_EQ(months.count(), 12);
}
