#pragma once
// What the mail tests share: one core application for the event loop (the SMTP server of the
// tests and the sender processes run on it), block names private to the test process, and a
// loop that runs until a condition holds.

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>

namespace mailtest {

inline QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "test_mail";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// Each test process has its own block names, so parallel runs never share one.
inline QString UniqueName(const QString& tag) {
    return QStringLiteral("vintu_test_mail_%1_%2").arg(::getpid()).arg(tag);
}

// Runs the event loop until done() holds; false when it did not within the guard (a hung
// sender, not a speed check: a good run ends in well under a second).
inline bool RunUntil(const std::function<bool()>& done, int guardMs = 60000) {
    App();
    const QDeadlineTimer guard(guardMs);
    while (!done()) {
        if (guard.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Names parameterised cases after their table entry's name.
struct CaseName {
    template <class T> std::string operator()(const ::testing::TestParamInfo<T>& tc) const {
        return std::string(tc.param.name);
    }
};

} // namespace mailtest
