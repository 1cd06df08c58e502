#pragma once
// A menu bar's item as a person picks it: a click on the menu's title in the bar opens the
// menu, a click on the item runs it.

#include "user_input.h"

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

} // namespace userinput
