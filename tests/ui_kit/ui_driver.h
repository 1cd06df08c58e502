#pragma once
// Drives the toolkit's modal windows from a test: answers are queued before the call that
// opens the window; each answer runs on the next modal window (or pop-up menu) that shows,
// after its screenshot was saved into the build folder's screens/.

#include "screenshot.h"
#include "test_app.h"
#include "thbx_dialog_window.h"
#include "uHBX_CORE.h"
#include "uHBX_D_PASS.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>
#include <deque>
#include <functional>

#include <gtest/gtest.h>

namespace ui_driver {

inline QString ScreensDir() {
    const QString d = QStringLiteral(VINTU_SCREENS_DIR);
    QDir().mkpath(d);
    return d;
}

// The widget's picture as screens/<its class>_<name>.png.
inline void Screenshot(QWidget* w, const QString& name) {
    if (w && !name.isEmpty())
        shots::Save(*w, ScreensDir(), name);
}

struct TAnswer {
    std::function<void(QWidget*)> act;
    QString shot;
};

class TDriver {
public:
    static TDriver& I() {
        static TDriver d;
        return d;
    }
    void Push(TAnswer a) {
        queue_.push_back(std::move(a));
        if (!timer_.isActive())
            timer_.start();
    }
    bool Idle() const { return queue_.empty(); }
    // True when every queued answer ran; clears what is left.
    bool Done() {
        const bool empty = queue_.empty();
        queue_.clear();
        timer_.stop();
        return empty;
    }

private:
    TDriver() {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    }
    void Poll() {
        if (queue_.empty()) {
            timer_.stop();
            return;
        }
        QWidget* w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == last_) {
            if (++idle_ > 5000) { // a window nobody answers: close it rather than hang
                idle_ = 0;
                if (w)
                    w->close();
                ADD_FAILURE() << "no window to answer";
                queue_.clear();
            }
            return;
        }
        idle_ = 0;
        TAnswer a = std::move(queue_.front());
        queue_.pop_front();
        last_ = w;
        Screenshot(w, a.shot);
        // Run outside the poll, so that a window the answer opens can be answered too.
        QPointer<QWidget> target(w);
        QTimer::singleShot(0, [act = std::move(a.act), target] {
            if (target)
                act(target);
        });
    }
    std::deque<TAnswer> queue_;
    QTimer timer_;
    QPointer<QWidget> last_;
    int idle_ = 0;
};

// The windowed facade installed as the program's (once per process), since dialogs ask HBX.D
// for their own warnings and questions.
inline THBX_DialogWindow& Facade() {
    static THBX_DialogWindow* w = [] {
        TestApp();
        if (auto* installed = dynamic_cast<THBX_DialogWindow*>(HBX.D))
            return installed;
        auto f = std::make_unique<THBX_DialogWindow>();
        THBX_DialogWindow* p = f.get();
        p->SetLogSink([](const QString&, const QString&) {});
        HBX.InstallDialog(std::move(f));
        return p;
    }();
    return *w;
}

inline void Answer(std::function<void(QWidget*)> act, const QString& shot = {}) {
    // A window that an earlier case hid may still have the application's deactivation queued
    // in the window system; delivered while the next pop-up menu is open, it closes that menu
    // (as switching to another program does). Deliver it before the window is opened; not
    // while earlier answers wait, whose windows may be open now.
    if (TDriver::I().Idle())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    TDriver::I().Push({std::move(act), shot});
}
inline bool AllAnswered() {
    return TDriver::I().Done();
}

// Common answers.
inline std::function<void(QWidget*)> Key(Qt::Key k, const QString& text = {}) {
    return [k, text](QWidget* w) {
        if (!text.isEmpty())
            QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : w, text);
        QTest::keyClick(w, k);
    };
}
// A person types the password into the password window and presses its OK.
inline std::function<void(QWidget*)> TypePassword(const QString& password) {
    return [password](QWidget* w) {
        auto* f = qobject_cast<THBX_D_PASS*>(w);
        if (!f) {
            ADD_FAILURE() << "not the password window: " << w->metaObject()->className();
            w->close();
            return;
        }
        QTest::keyClicks(f->Edit1, password);
        userinput::ClickButton(f->findChild<QPushButton*>(QStringLiteral("XiButton1")));
    };
}
inline std::function<void(QWidget*)> Click(const char* objectName) {
    return [objectName](QWidget* w) {
        auto* b = w->findChild<QPushButton*>(QString::fromLatin1(objectName));
        if (!b) {
            ADD_FAILURE() << "no button " << objectName;
            w->close();
            return;
        }
        userinput::ClickButton(b);
    };
}
// A person picks the file at path in the file dialog: its name typed into the dialog's name
// field, then Enter.
inline std::function<void(QWidget*)> ChooseFile(const QString& path) {
    return [path](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        auto* name = d ? d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name) {
            ADD_FAILURE() << "not a file dialog with a name field: "
                          << w->metaObject()->className();
            w->close();
            return;
        }
        userinput::ClickAndType(name, path);
        QTest::keyClick(name, Qt::Key_Return);
        if (d->isVisible()) {
            ADD_FAILURE() << "the file dialog took no " << path.toStdString();
            d->reject();
        }
    };
}

} // namespace ui_driver
