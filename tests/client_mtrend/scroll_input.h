#pragma once
// A person's drag of a scroll bar's handle with the mouse.

#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>
#include <gtest/gtest.h>

// The handle pressed in its middle, carried `by` pixels along the bar (right or down; left or
// up when negative) and let go.
inline void DragScrollHandle(QScrollBar* bar, int by) {
    ASSERT_TRUE(bar->isVisibleTo(bar->window())) << "the scroll bar is hidden";
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.subControls = QStyle::SC_All;
    o.orientation = bar->orientation();
    if (o.orientation == Qt::Horizontal)
        o.state |= QStyle::State_Horizontal;
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = bar->sliderPosition();
    o.sliderValue = bar->value();
    o.singleStep = bar->singleStep();
    o.pageStep = bar->pageStep();
    const QRect handle =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar);
    ASSERT_FALSE(handle.isEmpty()) << "the scroll bar shows no handle";
    const QPoint from = handle.center();
    const QPoint step = o.orientation == Qt::Horizontal ? QPoint(by / 4, 0) : QPoint(0, by / 4);
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 3; ++i)
        QTest::mouseMove(bar, from + step * i);
    const QPoint to = from + (o.orientation == Qt::Horizontal ? QPoint(by, 0) : QPoint(0, by));
    QTest::mouseMove(bar, to);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
}
