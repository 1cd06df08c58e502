#pragma once
// A click on a constructor window's own button, found by its name, with the window shown as
// its exec() shows it; a choice from a combo box with the arrow keys; a click on a cell's check
// box; presses on a scroll box's content where the scroll box shows it; an edit retyped.

#include "uHBX_D.h"
#include "user_input.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QWidget>

namespace ktest {

// Shows the window as its exec() does, before a person's clicks on it.
inline void Shown(QWidget& w) {
    if (!w.isVisible()) {
        w.show();
        QApplication::processEvents();
    }
}

inline void Press(QWidget& w, const QString& button) {
    Shown(w);
    auto* b = w.findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button.toStdString();
    userinput::ClickButton(b);
}

// Presses the window's OK: true when the window took it and closed accepted.
template <class D> bool PressOK(D& d) {
    Press(d, QStringLiteral("OK"));
    return d.result() == THBX_Dialog::kAccepted && !d.isVisible();
}

// Steps a shown combo box to its item at index with Home and the down arrow.
inline void Choose(QComboBox* c, int index) {
    ASSERT_TRUE(c->isVisibleTo(c->window()));
    QTest::keyClick(c, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(c, Qt::Key_Down);
    ASSERT_EQ(c->currentIndex(), index);
}

// A shown edit or spin box retyped as a person does: all its text selected, then the text typed
// key by key (letters beyond Latin-1, which QTest::keyClicks refuses, with their text).
inline void Retype(QWidget* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisibleTo(edit->window()));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(edit, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(ch.toUpper().unicode()), QString(ch),
                                {});
    }
}

// A click on the check box a view draws in the cell.
inline void ClickCheck(QAbstractItemView* v, int row, int col) {
    const QPoint cell = userinput::CellPoint(v, row, col);
    ASSERT_NE(cell, QPoint(-1, -1)) << "cell " << row << "," << col << " is not shown";
    QStyleOptionViewItem o;
    o.initFrom(v);
    o.rect = v->visualRect(v->model()->index(row, col));
    o.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = v->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, v);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, box.center());
}

// The point of the scroll box's viewport that shows point at of its content.
inline QPoint ViewportPoint(QScrollArea* s, QPoint at) {
    return s->widget()->mapTo(s->viewport(), at);
}

// A left press and release at point at of the scroll box's content, on whatever it shows there.
inline void ClickContent(QScrollArea* s, QPoint at) {
    const QPoint p = ViewportPoint(s, at);
    ASSERT_TRUE(s->viewport()->rect().contains(p)) << at.x() << "," << at.y() << " is not shown";
    userinput::Click(s->viewport(), p);
}

} // namespace ktest
