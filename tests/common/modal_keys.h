#pragma once
// A person ending the modal window the program shows: Esc where its keyboard focus is (on the
// window itself when none of its children has it), at once or once its own event loop runs.

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace modalkeys {

inline void Esc(QWidget* w) {
    QWidget* shown = QApplication::activeModalWidget();
    EXPECT_EQ(shown, w) << "another window is shown modally";
    if (!shown) {
        w->close(); // not to hang the run on the failure
        return;
    }
    QWidget* focus = shown->focusWidget();
    QTest::keyClick(focus ? focus : shown, Qt::Key_Escape);
    EXPECT_FALSE(shown->isVisible()) << "Esc left the window open";
    if (shown->isVisible())
        shown->close(); // not to hang the run on the failure
}

inline void EscWhenShown(QWidget* w) {
    QTimer::singleShot(0, w, [w] { Esc(w); });
}

} // namespace modalkeys
