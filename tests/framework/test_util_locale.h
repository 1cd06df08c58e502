#pragma once
// Runs a block of checks once under the C locale and once under Polish (Qt's default locale
// and, when it can be had, the C library's LC_ALL), so that every utility text is shown to be
// the same whatever the machine's settings.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

namespace utiltest {

// The Polish C locale: the system's when generated, else one compiled once into a private
// folder (LOCPATH). False when neither is possible; the Qt half of the check still runs.
inline bool SetPolishCLocale() {
    if (std::setlocale(LC_ALL, "pl_PL.UTF-8"))
        return true;
    static const bool made = [] {
        const QString root = QDir::tempPath() + QStringLiteral("/vintu_test_locales");
        const QString dir = root + QStringLiteral("/pl_PL.UTF-8");
        if (!QFileInfo::exists(dir + QStringLiteral("/LC_NUMERIC"))) {
            // Compiled aside and moved in whole, so that test processes running side by side
            // never read a half-written locale.
            const QString part =
                root + QStringLiteral("/part-%1").arg(QCoreApplication::applicationPid());
            QDir().mkpath(part);
            QProcess p;
            p.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("pl_PL"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), part + QStringLiteral("/pl_PL.UTF-8")});
            const bool built = p.waitForFinished(60000) && p.exitCode() == 0;
            if (built)
                QDir().rename(part + QStringLiteral("/pl_PL.UTF-8"), dir);
            QDir(part).removeRecursively();
            if (!QFileInfo::exists(dir + QStringLiteral("/LC_NUMERIC")))
                return false;
        }
        setenv("LOCPATH", root.toLocal8Bit().constData(), 1);
        return true;
    }();
    return made && std::setlocale(LC_ALL, "pl_PL.UTF-8") != nullptr;
}

template <typename F> void InEachLocale(F&& checks) {
    {
        SCOPED_TRACE("locale C");
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, "C");
        checks();
    }
    {
        const bool cPolish = SetPolishCLocale();
        SCOPED_TRACE(cPolish ? "locale pl_PL (Qt and C library)" : "locale pl_PL (Qt only)");
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        checks();
    }
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, "C");
}

} // namespace utiltest
