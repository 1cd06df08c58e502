#pragma once
// The Firebird server that .ci/run starts through .ci/firebird-server, as the environment
// names it. Tests that need it skip when it is not configured.

#include <QtCore/QFileInfo>
#include <QtCore/QString>

namespace fbserver {

struct Server {
    QString location; // VINTU_FB_SERVER: host/port
    QString folder;   // VINTU_FB_SERVER_FOLDER: database folder as the server sees it
    QString password; // VINTU_FB_SERVER_PASSWORD
    QString control;  // the script that stops, starts and restarts the server
};

// sourceFile: the calling test's __FILE__, two folders below the repository root.
inline bool ServerFromEnv(Server& s, const char* sourceFile) {
    s.location = qEnvironmentVariable("VINTU_FB_SERVER");
    s.folder = qEnvironmentVariable("VINTU_FB_SERVER_FOLDER");
    s.password = qEnvironmentVariable("VINTU_FB_SERVER_PASSWORD");
    s.control = qEnvironmentVariable("VINTU_FB_SERVER_CTL");
    if (s.control.isEmpty())
        s.control = QFileInfo(QString::fromUtf8(sourceFile)).absolutePath() +
                    QStringLiteral("/../../.ci/firebird-server");
    if (!s.folder.endsWith(QLatin1Char('/')))
        s.folder += QLatin1Char('/');
    return !s.location.isEmpty() && !s.password.isEmpty() && s.folder.size() > 1;
}

} // namespace fbserver
