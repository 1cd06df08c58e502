#include "single_instance.h"

#include <QtCore/QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

QString ErrnoText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// mkdir -p, each missing level with the given mode.
bool MakePath(const QByteArray& path, mode_t mode) {
    if (path.isEmpty())
        return false;
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path.at(i) != '/')
            continue;
        const QByteArray part = path.left(i);
        if (::mkdir(part.constData(), mode) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

QString SafeObjectName(const QString& name) {
    QString out = name;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                        (u >= '0' && u <= '9') || u == '_' || u == '.' || u == '-';
        if (!ok)
            c = QLatin1Char('_');
    }
    return out;
}

TSingleInstance::~TSingleInstance() {
    Release();
}

QString TSingleInstance::RuntimeFolder() {
    QString folder = qEnvironmentVariable("VINTU_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp/vintu-runtime");
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    MakePath(QFile::encodeName(folder), 0755);
    return folder;
}

QString TSingleInstance::LockFilePath(const QString& name) {
    return RuntimeFolder() + QLatin1Char('/') + SafeObjectName(name) + QStringLiteral(".lock");
}

bool TSingleInstance::Acquire(const QString& name) {
    Release();
    error_.clear();
    if (name.isEmpty()) {
        error_ = QStringLiteral("empty lock name");
        return false;
    }
    const QByteArray path = QFile::encodeName(LockFilePath(name));
    // The lock file lives in a shared folder: never follow a link planted there. Read access
    // is enough for flock, so a file made by another user still answers "held" or "free".
    const int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error_ = QStringLiteral("cannot open lock file %1: %2")
                     .arg(QFile::decodeName(path), ErrnoText(errno));
        return false;
    }
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        error_ =
            err == EWOULDBLOCK
                ? QStringLiteral("%1 is held by another process").arg(name)
                : QStringLiteral("cannot lock %1: %2").arg(QFile::decodeName(path), ErrnoText(err));
        return false;
    }
    fd_ = fd;
    return true;
}

void TSingleInstance::Release() {
    // Closing drops the lock. The file stays: removing it would let a second process lock a
    // fresh file of the same name while a third still holds the old one.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace plat
