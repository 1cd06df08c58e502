/*
 * Loads Qt's Polish texts and installs them in the application, with the first result kept in a
 * function-local static.
 */
#include "thbx_qttranslation.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTranslator>

namespace {

bool Install() {
    // The application is the parent, so the translator lives as long as it does.
    auto* t = new QTranslator(QCoreApplication::instance());
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!t->load(QStringLiteral("qtbase_pl"), dir)) {
        qWarning("Qt's Polish translation qtbase_pl.qm not found in %s: Qt's own dialogs stay "
                 "in English",
                 qPrintable(dir));
        delete t;
        return false;
    }
    return QCoreApplication::installTranslator(t);
}

} // namespace

bool HBX_LoadQtTranslation() {
    // Tested before the static, so a call made too early does not fix the answer.
    if (!QCoreApplication::instance())
        return false;
    // Once per process: the answer (and the one warning) of the first call stands.
    static const bool loaded = Install();
    return loaded;
}
