#include "test_common.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

QCoreApplication& TestCoreApp() {
    static int argc = 1;
    static char name[] = "vintu_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                : new QCoreApplication(argc, argv);
    return *app;
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    if (f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

QTemporaryDir& ProcessTempDir() {
    // Made on first use and never destroyed; removed at exit, after the database connections
    // made later have been closed by their own exit handler.
    static QTemporaryDir* dir = [] {
        auto* d = new QTemporaryDir;
        std::atexit([] { ProcessTempDir().remove(); });
        return d;
    }();
    return *dir;
}
