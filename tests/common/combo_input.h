#pragma once
// A person's pick from a drop-down list, with the mouse as the window system delivers it.

#include "user_input.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <gtest/gtest.h>

#include <algorithm>

// A pick from a drop-down list: a click on the box opens its list, a click on the item
// chooses it and closes the list.
inline void ChooseComboItem(QComboBox* c, int index) {
    ASSERT_TRUE(c->isVisibleTo(c->window()));
    ASSERT_TRUE(c->isEnabled());
    // The click makes the box's window the active one, as the window system does; a list
    // opened over a window left inactive (another one was active before and has gone) is
    // never exposed and takes no click.
    if (!c->window()->isActiveWindow()) {
        c->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c->window()));
    }
    QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
    QAbstractItemView* list = c->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); })) << "the list did not open";
    // An item wider than the list is clicked on the part of it that the list shows.
    QWidget* port = list->viewport();
    QPoint at;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QRect r = list->visualRect(list->model()->index(index, c->modelColumn()));
        at = QPoint(std::min(r.center().x(), port->width() / 2), r.center().y());
        return !r.isEmpty() && port->rect().contains(at);
    })) << "item "
        << index << " is not shown";
    // The pointer travels over the list to the item before the click, as a hand does: the list
    // takes no click until the pointer has left the spot that opened it.
    const QPoint opened = port->mapFromGlobal(c->mapToGlobal(c->rect().center()));
    const QRect inside = port->rect().adjusted(2, 2, -2, -2);
    QPoint far = inside.topLeft();
    for (const QPoint p : {inside.topRight(), inside.bottomLeft(), inside.bottomRight()})
        if ((p - opened).manhattanLength() > (far - opened).manhattanLength())
            far = p;
    QTest::mouseMove(port, far);
    QTest::mouseMove(port, at);
    userinput::Click(port, at);
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); })) << "the list stays open";
    ASSERT_EQ(c->currentIndex(), index);
}
