#pragma once
// A click on a constructor window's own button, found by its name, with the window shown as
// its exec() shows it; a choice from a combo box with the arrow keys; presses on a scroll box's
// content where the scroll box shows it.

#include "uHBX_D.h"
#include "user_input.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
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
