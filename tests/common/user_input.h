#pragma once
// A person's mouse as the window system delivers it. A click lands on the widget that is
// under the pointer (a child a view shows over its cell, not the view); a double click is a
// press and release, a second press that arrives as the double click, and its release (the
// test library's double click alone is only the middle event, which an item view takes for
// a press).

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

namespace userinput {

// The widget under point `at` of `w` (w itself when no child is there) and the point in it.
inline QWidget* Under(QWidget* w, QPoint& at) {
    QWidget* hit = w->childAt(at);
    if (!hit)
        return w;
    at = hit->mapFrom(w, at);
    return hit;
}

inline void Click(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    QWidget* hit = Under(w, at);
    QTest::mouseClick(hit, b, {}, at);
}

inline void DoubleClick(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    QWidget* hit = Under(w, at);
    QTest::mouseClick(hit, b, {}, at);
    QTest::mouseDClick(hit, b, {}, at);
    QTest::mouseRelease(hit, b, {}, at);
}

} // namespace userinput
