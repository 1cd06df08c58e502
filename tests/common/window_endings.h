#pragma once
// The ways a user ends a window, for the tests of what a window keeps however it ends: Esc
// where the keyboard focus is, a click on a button, the title bar's close button. And a fresh per-user settings file for the test, the one before it given
// back when the test is done.

#include "platform/inifile.h"
#include "uHBX_CORE.h"
#include "user_input.h"

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace endings {

// The per-user settings file at path while it lives.
class TUserIni {
public:
    explicit TUserIni(const QString& path) : kept_(std::move(HBX.CFG->A.AppLIniFile)) {
        HBX.CFG->A.AppLIniFile = std::make_unique<TIniFile>(path);
    }
    ~TUserIni() { HBX.CFG->A.AppLIniFile = std::move(kept_); }
    TUserIni(const TUserIni&) = delete;
    TUserIni& operator=(const TUserIni&) = delete;

private:
    std::unique_ptr<TIniFile> kept_;
};

inline void Esc(QWidget& w) {
    QWidget* focus = w.focusWidget();
    QTest::keyClick(focus ? focus : &w, Qt::Key_Escape);
}

inline void Click(QPushButton* b) {
    ASSERT_NE(b, nullptr);
    userinput::ClickButton(b);
}

inline void TitleBarClose(QWidget& w) {
    Click(w.findChild<QPushButton*>(QStringLiteral("f_button_close")));
}

// The endings of a window without buttons of its own.
struct TWay {
    const char* name;
    void (*end)(QWidget&);
};
inline const TWay kEscAndTitleBar[] = {{"Esc", Esc}, {"the title bar", TitleBarClose}};

// Shows the window and places it at r; the place it took.
inline QRect ShowAt(QWidget& w, const QRect& r) {
    w.show();
    QApplication::processEvents();
    w.setGeometry(r);
    return w.geometry();
}

// Ends the window one way and lets the events that queued run; false while it is still shown.
template <class W, class End> bool Ends(W& w, End end) {
    end(w);
    QApplication::processEvents();
    return !w.isVisible();
}

// The position text the settings file keeps for a window at r.
inline QString FormSize(const QRect& r) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(r.left())
        .arg(r.top())
        .arg(r.left() + r.width())
        .arg(r.top() + r.height());
}

} // namespace endings
