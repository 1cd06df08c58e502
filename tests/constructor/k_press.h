#pragma once
// A click on a constructor window's own button, found by its name, with the window shown as
// its exec() shows it.

#include "uHBX_D.h"
#include "user_input.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

namespace ktest {

inline void Press(QWidget& w, const QString& button) {
    if (!w.isVisible()) {
        w.show();
        QApplication::processEvents();
    }
    auto* b = w.findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button.toStdString();
    userinput::ClickButton(b);
}

// Presses the window's OK: true when the window took it and closed accepted.
template <class D> bool PressOK(D& d) {
    Press(d, QStringLiteral("OK"));
    return d.result() == THBX_Dialog::kAccepted && !d.isVisible();
}

} // namespace ktest
