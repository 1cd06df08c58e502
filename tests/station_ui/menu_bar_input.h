#pragma once
// A menu bar's item as a person picks it: a click on the menu's title in the bar opens the
// menu, a click on the item runs it. And a click on a link a label shows.

#include "user_input.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenuBar>

namespace userinput {

inline void ClickMenuBarItem(QMenuBar* bar, QMenu* menu, QAction* item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(bar->isVisible());
    const QRect title = bar->actionGeometry(menu->menuAction());
    ASSERT_FALSE(title.isEmpty()) << menu->title().toStdString() << " is not in the bar";
    QTest::mouseClick(bar, Qt::LeftButton, {}, title.center());
    ASSERT_TRUE(menu->isVisible()) << menu->title().toStdString() << " did not open";
    ClickMenuItem(menu, item);
}

// A point of the label over its link to href, found as a pointer moving along the label's
// middle finds it (the label names the link under the pointer); (-1, -1) where none is shown.
inline QPoint LinkPoint(QLabel* l, const QString& href) {
    QString hovered;
    const auto c =
        QObject::connect(l, &QLabel::linkHovered, [&](const QString& h) { hovered = h; });
    QPoint found(-1, -1);
    const int y = l->height() / 2;
    for (int x = 0; x < l->width() && found.x() < 0; ++x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), l->mapToGlobal(QPointF(x, y)),
                         Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(l, &move);
        if (hovered == href)
            found = QPoint(x, y);
    }
    QObject::disconnect(c);
    return found;
}

// A click on the label's link to href where the window shows it.
inline void ClickLink(QLabel* l, const QString& href) {
    ASSERT_NE(l, nullptr);
    const QPoint at = LinkPoint(l, href);
    ASSERT_NE(at, QPoint(-1, -1)) << href.toStdString() << " is not on the label";
    ASSERT_TRUE(l->visibleRegion().contains(at)) << href.toStdString() << " is not shown";
    QTest::mouseClick(l, Qt::LeftButton, {}, at);
}

} // namespace userinput
