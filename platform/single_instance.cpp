/*
 * Holds a named lock by keeping a flocked descriptor open, and turns names into the form used for
 * files and objects. Acquire first drops the lock it had, then checks the folder, opens the file
 * and tries the lock without waiting; the first step that fails leaves its reason in error_ and
 * the object holding nothing. HeldElsewhere and FolderRefusal read what the last Acquire left
 * behind.
 */
#include "single_instance.h"

#include "private_files.h"

#include <QtCore/QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace plat {

namespace {

QString ErrnoText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

// Different names can fold to one: "a b" and "a/b" both give "a_b". An empty name stays empty,
// which Acquire rejects beforehand.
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

QString TSingleInstance::RuntimeFolder(QString* error) {
    return UserRuntimeFolder(error);
}

QString TSingleInstance::LockFilePath(const QString& name) {
    const QString folder = RuntimeFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + SafeObjectName(name) + QStringLiteral(".lock");
}

QString TSingleInstance::FolderRefusal(const QString& who) const {
    return QStringLiteral("the %1's lock cannot be taken: %2; the runtime folder "
                          "(VINTU_RUNTIME_DIR) must be this user's own and writable by nobody "
                          "else")
        .arg(who, error_);
}

bool TSingleInstance::Acquire(const QString& name) {
    Release();
    error_.clear();
    held_elsewhere_ = false;
    if (name.isEmpty()) {
        error_ = QStringLiteral("empty lock name");
        return false;
    }
    // Asked for separately because LockFilePath answers a refused folder with an empty path and no
    // reason.
    if (RuntimeFolder(&error_).isEmpty())
        return false;
    const QString path = LockFilePath(name);
    // Read access is enough for flock.
    const int fd = OpenPrivateFile(path, O_RDONLY, &error_);
    if (fd < 0)
        return false;
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved before close, which may change errno. EWOULDBLOCK alone means there is a holder;
        // other errors leave held_elsewhere_ false.
        const int err = errno;
        ::close(fd);
        held_elsewhere_ = err == EWOULDBLOCK;
        error_ = err == EWOULDBLOCK
                     ? QStringLiteral("%1 is held by another process").arg(name)
                     : QStringLiteral("cannot lock %1: %2").arg(path, ErrnoText(err));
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
