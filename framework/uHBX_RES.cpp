/*
 * Resolves the program, shared-data and user folders to paths that end in a separator, so a file
 * name can be appended directly, or to an empty string when there is none. Shared data comes from
 * VINTU_DATA_ROOT, else from the program folder. The folder given to SetProgramFolder is the one
 * stored state, guarded by the mutex.
 */
#include "uHBX_RES.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <mutex>

namespace {

std::mutex g_mutex;
QString g_programFolder;

// An application-data folder always exists on the old platform; here it may not yet, so it is
// made on first use. A folder that cannot be made is reported as none.
QString ExistingOrMade(const QString& path) {
    if (path.isEmpty())
        return {};
    if (!QDir(path).exists() && !QDir().mkpath(path))
        return {};
    return ForceBackslash(path);
}

} // namespace

QString ForceBackslash(const QString& path) {
    // Empty stays empty: a slash added here would turn "no folder" into the root.
    if (path.isEmpty() || path.endsWith(u'\\') || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

void SetProgramFolder(const QString& folder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // An empty folder clears the setting, and ProgramFolder works the place out again.
    g_programFolder = ForceBackslash(folder);
}

QString ProgramFolder() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_programFolder.isEmpty())
            return g_programFolder;
    }
    // Not stored, so the answer can change once the application object exists.
    if (QCoreApplication::instance())
        return ForceBackslash(QCoreApplication::applicationDirPath());
    return ForceBackslash(QDir::currentPath());
}

QString DataRootFolder() {
    const QString root = qEnvironmentVariable("VINTU_DATA_ROOT");
    // A root that is set but cannot be made yields empty, not the program folder.
    if (!root.isEmpty())
        return ExistingOrMade(root);
    return ProgramFolder();
}

QString GetSpecialFolderPath(int32_t FolderIndex) {
    switch (FolderIndex) {
    case CSIDL_COMMON_APPDATA:
        return DataRootFolder();
    case CSIDL_APPDATA:
        return ExistingOrMade(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    case CSIDL_PERSONAL: {
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Unlike the data folders, a missing documents folder is not made.
        return (!docs.isEmpty() && QDir(docs).exists()) ? ForceBackslash(docs) : QString();
    }
    default:
        return {};
    }
}

QString folderDaneAplikacji() {
    return GetSpecialFolderPath(CSIDL_COMMON_APPDATA);
}

QString folderDaneAplikacjiUser() {
    return GetSpecialFolderPath(CSIDL_APPDATA);
}
