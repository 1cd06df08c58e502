#pragma once
// A click on a constructor window's own button, found by its name, with the window shown as
// its exec() shows it; a choice from a combo box with the arrow keys; presses on a scroll box's
// content where the scroll box shows it; the editors' bound keys changed as a person changes
// them: the key's page opened from the page list, then its box ticked, its number or text
// typed, its item picked from the list.

#include "combo_input.h"
#include "uHBX_D.h"
#include "user_input.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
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

// Opens the page of the editor's page list that holds widget c (a click on its row) and scrolls
// c into view; false when c is still not shown.
inline bool ShowPageOf(QWidget& w, QWidget* c) {
    Shown(w);
    for (QWidget* p = c; p && p != &w; p = p->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget());
        if (!stack)
            continue;
        const int page = stack->indexOf(p);
        if (stack->currentIndex() != page)
            for (QListWidget* list : w.findChildren<QListWidget*>())
                if (list->count() == stack->count() && list->isVisible()) {
                    userinput::ClickCell(list, page, 0);
                    break;
                }
        if (stack->currentIndex() != page)
            return false;
    }
    for (QWidget* p = c->parentWidget(); p && p != &w; p = p->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(p))
            scroll->ensureWidgetVisible(c);
    return c->isVisible();
}

// The control bound to key, shown to a person; nullptr (and a failure) when there is none.
template <class C> C* KeyControl(QWidget& w, const QString& key) {
    C* c = nullptr;
    for (C* x : w.findChildren<C*>(key))
        if (x->objectName() == key)
            c = x;
    if (!c) {
        ADD_FAILURE() << "no control of key " << key.toStdString();
        return nullptr;
    }
    if (!ShowPageOf(w, c)) {
        ADD_FAILURE() << "the control of key " << key.toStdString() << " is not shown";
        return nullptr;
    }
    return c;
}

// The key's box ticked or cleared with a click.
inline void Tick(QWidget& w, const QString& key, bool on) {
    QCheckBox* c = KeyControl<QCheckBox>(w, key);
    ASSERT_NE(c, nullptr);
    if (c->isChecked() != on)
        userinput::ClickButton(c);
    ASSERT_EQ(c->isChecked(), on) << key.toStdString();
}

// The key's number typed into its spin edit over what it shows.
inline void TypeNumber(QWidget& w, const QString& key, double v) {
    QAbstractSpinBox* c = KeyControl<QAbstractSpinBox>(w, key);
    ASSERT_NE(c, nullptr);
    userinput::ClickAndType(c, QString::number(v, 'g', 15));
    ASSERT_EQ(c->text().toDouble(), v) << key.toStdString() << " shows " << c->text().toStdString();
}

// The key's text typed into its field over what it holds.
inline void TypeKeyText(QWidget& w, const QString& key, const QString& text) {
    QLineEdit* c = KeyControl<QLineEdit>(w, key);
    ASSERT_NE(c, nullptr);
    userinput::ClickAndType(c, text);
    ASSERT_EQ(c->text(), text) << key.toStdString();
}

// The key's item picked from its drop-down list with the mouse.
inline void PickItem(QWidget& w, const QString& key, int index) {
    QComboBox* c = KeyControl<QComboBox>(w, key);
    ASSERT_NE(c, nullptr);
    ChooseComboItem(c, index);
}

// A click on the button of that caption in the row that holds widget `in` (the row's own
// button beside a field), on the page that shows the row.
inline void PressBeside(QWidget* in, const QString& caption) {
    ASSERT_NE(in, nullptr);
    ASSERT_TRUE(ShowPageOf(*in->window(), in)) << in->objectName().toStdString() << " is not shown";
    QWidget* row = in->parentWidget();
    ASSERT_NE(row, nullptr);
    QPushButton* hit = nullptr;
    for (QPushButton* b : row->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (b->text() == caption)
            hit = b;
    ASSERT_NE(hit, nullptr) << "no " << caption.toStdString() << " beside "
                            << in->objectName().toStdString();
    userinput::ClickButton(hit);
}

} // namespace ktest
