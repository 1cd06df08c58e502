#pragma once
// The Firebird server that .ci/run starts through .ci/firebird-server, as the environment
// names it. Tests that need it skip when it is not configured.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QString>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

// Held by every test that uses the server for its whole run: ctest runs test programs side by
// side, and a test that stops or restarts the server would break another one's statements.
class ServerLock {
public:
    ServerLock() {
        const QByteArray path =
            (QDir::tempPath() + QStringLiteral("/vintu-fbserver-tests.lock")).toLocal8Bit();
        fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~ServerLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace fbserver
