#pragma once
// A person's mouse as the window system delivers it. A click lands on the widget that is
// under the pointer (a child a view shows over its cell, not the view); a double click is a
// press and release, a second press that arrives as the double click, and its release (the
// test library's double click alone is only the middle event, which an item view takes for
// a press).

#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QCursor>
#include <QtGui/QWheelEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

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

// The left button pressed (down) or let go at a point of the screen that lies on the window
// `on`, as the window system delivers it: the pointer moves there first, and the button's
// state is the application's (what a window that watches the mouse reads), also when a modal
// window keeps the press from `on`.
inline void ScreenButton(QWidget* on, QPoint global, bool down) {
    QWindow* w = on->window()->windowHandle();
    ASSERT_NE(w, nullptr) << "the window is not shown";
    const QPoint local = w->mapFromGlobal(global);
    ASSERT_TRUE(QRect(QPoint(0, 0), w->size()).contains(local)) << "the point is off the window";
    ASSERT_FALSE(local.isNull()) << "the test library takes (0, 0) for the window's middle";
    QCursor::setPos(global);
    if (down)
        QTest::mousePress(w, Qt::LeftButton, {}, local);
    else
        QTest::mouseRelease(w, Qt::LeftButton, {}, local);
}

// A click in the middle of a widget its window shows: a status-bar panel, a picture.
inline void ClickShown(QWidget* w) {
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString() << " is not shown";
    Click(w, w->rect().center());
}

// A click on a button where a person clicks it: a check box or radio button on its box,
// others in the middle;
// never on a button its window hides.
inline void ClickButton(QAbstractButton* b) {
    ASSERT_TRUE(b->isVisibleTo(b->window())) << b->objectName().toStdString() << " is hidden";
    QPoint at = b->rect().center();
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
        // A check box or radio button stretched by its layout takes clicks on its box and
        // caption only.
        QStyleOptionButton o;
        o.initFrom(b);
        const auto box = qobject_cast<QCheckBox*>(b) ? QStyle::SE_CheckBoxIndicator
                                                     : QStyle::SE_RadioButtonIndicator;
        at = b->style()->subElementRect(box, &o, b).center();
    }
    QTest::mouseClick(b, Qt::LeftButton, {}, at);
}

// A click on the tab of a page of a tab widget.
inline void ClickTab(QTabWidget* t, QWidget* page) {
    const int i = t->indexOf(page);
    ASSERT_GE(i, 0);
    QTabBar* bar = t->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    ASSERT_EQ(t->currentIndex(), i);
}

// The middle of a cell of an item view, in its viewport, once the view is scrolled to show it
// (as a person scrolls before clicking); (-1, -1) when it is still not in view.
inline QPoint CellPoint(QAbstractItemView* v, int row, int col) {
    const QModelIndex i = v->model()->index(row, col);
    v->scrollTo(i);
    const QPoint at = v->visualRect(i).center();
    return v->viewport()->rect().contains(at) ? at : QPoint(-1, -1);
}

// A click on the check box an item view draws in the cell, where its style draws it.
inline void ClickItemCheck(QAbstractItemView* v, int row, int col = 0) {
    const QModelIndex i = v->model()->index(row, col);
    ASSERT_TRUE(i.isValid()) << "no cell " << row << "," << col;
    v->scrollTo(i);
    QStyleOptionViewItem o;
    o.initFrom(v->viewport());
    o.widget = v;
    o.rect = v->visualRect(i);
    o.features = QStyleOptionViewItem::HasCheckIndicator;
    if (const QVariant text = i.data(Qt::DisplayRole); text.isValid()) {
        o.features |= QStyleOptionViewItem::HasDisplay;
        o.text = text.toString();
    }
    const QRect box = v->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, v);
    ASSERT_TRUE(v->viewport()->rect().contains(box.center()))
        << "cell " << row << "," << col << " is not shown";
    Click(v->viewport(), box.center());
}

// The mouse wheel turned by notches (positive: down, or right when sideways) over a point of a
// widget, as the window system delivers it.
inline void Wheel(QWidget* w, QPoint at, int notches, Qt::Orientation o = Qt::Vertical) {
    const QPoint delta = o == Qt::Vertical ? QPoint(0, -120 * notches) : QPoint(-120 * notches, 0);
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), delta, Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

inline void ClickCell(QAbstractItemView* v, int row, int col) {
    const QPoint at = CellPoint(v, row, col);
    ASSERT_NE(at, QPoint(-1, -1)) << "cell " << row << "," << col << " is not shown";
    Click(v->viewport(), at);
}

inline void DoubleClickCell(QAbstractItemView* v, int row, int col) {
    const QPoint at = CellPoint(v, row, col);
    ASSERT_NE(at, QPoint(-1, -1)) << "cell " << row << "," << col << " is not shown";
    DoubleClick(v->viewport(), at);
}

// A click on a column's title: at the middle of its section on the header.
inline void ClickTitle(QTableView* v, int logical) {
    QHeaderView* h = v->horizontalHeader();
    ASSERT_TRUE(h->isVisible());
    const QPoint at(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2,
                    h->height() / 2);
    ASSERT_TRUE(h->viewport()->rect().contains(at)) << "title " << logical << " is not shown";
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

// A drag of a column's right border on the header by dx pixels (negative: narrower), as a
// person drags it: pressed on the border, moved, let go. The press is in the lower part of the
// header, on the columns' own titles (a band over a group takes the upper row).
inline void DragColumnBorder(QTableView* v, int logical, int dx) {
    QHeaderView* h = v->horizontalHeader();
    ASSERT_TRUE(h->isVisible());
    const int edge = h->sectionViewportPosition(logical) + h->sectionSize(logical) - 1;
    const QPoint from(edge, h->height() - 1 - h->height() / 4), to(edge + dx, from.y());
    ASSERT_TRUE(h->viewport()->rect().contains(from)) << "border " << logical << " is not shown";
    QWidget* port = h->viewport();
    QTest::mouseMove(port, from);
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QTest::mouseMove(port, QPoint(edge + dx / 2, from.y()));
    QTest::mouseMove(port, to);
    QTest::mouseRelease(port, Qt::LeftButton, {}, to);
}

// A right click as the window system delivers it: the press and release, then the context
// menu request at that point.
inline void RightClick(QWidget* w, QPoint at) {
    QTest::mouseClick(w, Qt::RightButton, {}, at);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
}

// A click on a shown menu's item.
inline void ClickMenuItem(QMenu* m, QAction* a) {
    ASSERT_TRUE(m->isVisible());
    const QRect r = m->actionGeometry(a);
    ASSERT_FALSE(r.isEmpty());
    QTest::mouseClick(m, Qt::LeftButton, {}, r.center());
}

// A click on the shown menu's item of that caption.
inline void ClickMenuItem(QMenu* m, const QString& caption) {
    QAction* pick = nullptr;
    QStringList shown;
    for (QAction* a : m->actions()) {
        shown << a->text();
        if (a->text() == caption)
            pick = a;
    }
    ASSERT_NE(pick, nullptr) << "no item " << caption.toStdString() << " in "
                             << shown.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(pick->isEnabled()) << caption.toStdString() << " is disabled";
    ClickMenuItem(m, pick);
}

// Runs act on the pop-up menu that the next step opens, once it shows (inside the menu's own
// event loop); a menu that act leaves open is closed with Esc.
inline void OnMenuShown(std::function<void(QMenu*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(1);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act), tries] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!m || !m->isVisible()) {
            if (++*tries > 10000) {
                poll->stop();
                poll->deleteLater();
                ADD_FAILURE() << "no pop-up menu showed";
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(m);
        if (m->isVisible())
            QTest::keyClick(m, Qt::Key_Escape);
    });
    poll->start();
}

// A point of the text's viewport over the link to href, or (-1, -1) where none is shown.
inline QPoint AnchorPoint(const QTextEdit* e, const QString& href) {
    const QSize s = e->viewport()->size();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (e->anchorAt(QPoint(x, y)) == href)
                return QPoint(x, y);
    return QPoint(-1, -1);
}

// A click on the link to href where the text shows it.
inline void ClickAnchor(QTextEdit* e, const QString& href) {
    const QPoint at = AnchorPoint(e, href);
    ASSERT_NE(at, QPoint(-1, -1)) << href.toStdString() << " is not shown";
    QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, at);
}

// Typing text over what an edit holds: everything selected, then the text key by key (a line
// break with the Enter key), each character with its own text, also those that no key of a
// plain keyboard gives.
inline void TypeText(QWidget* w, const QString& text) {
    ASSERT_TRUE(w->isVisibleTo(w->window()));
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(w, Qt::Key_Delete);
        return;
    }
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\n'))
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// A click into a field its window shows, then typing text over what it holds; the field has
// the keyboard focus after the click (a field a click does not focus takes no typing).
inline void ClickAndType(QWidget* w, const QString& text) {
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString() << " is not shown";
    ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString() << " is disabled";
    QPoint at = w->rect().center();
    QWidget* hit = Under(w, at);
    QTest::mouseClick(hit, Qt::LeftButton, {}, at);
    const QWidget* focus = w->window()->focusWidget();
    ASSERT_TRUE(focus && (focus == w || w->isAncestorOf(focus) || focus->isAncestorOf(w)))
        << w->objectName().toStdString() << " took no focus from the click";
    TypeText(w, text);
}

} // namespace userinput
