/*
 * Makes or checks folders that belong to the current user and that others may not write to,
 * chooses one of them for runtime data, and opens files in the same spirit. Failures come back as
 * false, an empty string or -1, with a text in the optional error string.
 */
#include "private_files.h"

#include <QtCore/QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

QString ErrnoText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

void SetError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// A lone "/" survives, and "/tmp/a//" becomes "/tmp/a". The chop matters for the lstat below: with
// a trailing slash it would follow a symbolic link.
QString Chopped(QString folder) {
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

bool EnsurePrivateFolder(const QString& folderArg, bool parents, QString* error) {
    const QString folder = Chopped(folderArg);
    if (folder.isEmpty()) {
        SetError(error, QStringLiteral("no folder name"));
        return false;
    }
    const QByteArray path = QFile::encodeName(folder);
    if (parents) {
        // Starts at 1 to pass over a leading slash. For "/run/a/b" it makes "/run" and "/run/a";
        // the last part is made after the loop.
        for (qsizetype i = 1; i < path.size(); ++i) {
            if (path.at(i) != '/')
                continue;
            if (::mkdir(path.left(i).constData(), 0700) != 0 && errno != EEXIST) {
                SetError(error, QStringLiteral("cannot make %1: %2")
                                    .arg(QFile::decodeName(path.left(i)), ErrnoText(errno)));
                return false;
            }
        }
    }
    // A folder that already exists is no error here, but it keeps its own owner and mode, hence
    // the checks that follow.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        SetError(error, QStringLiteral("cannot make %1: %2").arg(folder, ErrnoText(errno)));
        return false;
    }
    struct stat st {};
    // lstat reports a link itself, so a link to a folder fails the S_ISDIR test.
    if (::lstat(path.constData(), &st) != 0) {
        SetError(error, QStringLiteral("cannot read %1: %2").arg(folder, ErrnoText(errno)));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        SetError(error, QStringLiteral("%1 is not a folder").arg(folder));
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        SetError(error, QStringLiteral("%1 belongs to another user").arg(folder));
        return false;
    }
    // Only write bits for group and others count: 0755 passes, 0775 is refused.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        SetError(error, QStringLiteral("%1 may be written by other users (mode %2)")
                            .arg(folder)
                            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')));
        return false;
    }
    return true;
}

// A folder named by VINTU_RUNTIME_DIR is final: if it fails, nothing else is tried. Otherwise the
// reasons of both failed attempts are joined into one message.
QString UserRuntimeFolder(QString* error) {
    const QString own = qEnvironmentVariable("VINTU_RUNTIME_DIR");
    if (!own.isEmpty()) {
        const QString folder = Chopped(own);
        return EnsurePrivateFolder(folder, true, error) ? folder : QString();
    }
    // The session's folder first; a missing or unusable one is no place to invent parents in.
    QString why;
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty()) {
        const QString folder = Chopped(xdg) + QStringLiteral("/vintu");
        if (EnsurePrivateFolder(folder, false, &why))
            return folder;
        why += QStringLiteral("; ");
    }
    // The user id in the name keeps users apart in the shared /tmp.
    const QString folder = QStringLiteral("/tmp/vintu-runtime-%1").arg(::geteuid());
    QString tmpWhy;
    if (EnsurePrivateFolder(folder, false, &tmpWhy))
        return folder;
    SetError(error, why + tmpWhy);
    return QString();
}

// Asks the open descriptor rather than the path, so the answer holds for the very file in hand.
bool IsOwnRegularFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// The caller supplies the access mode in flags and must close the returned descriptor. Mode 0600
// applies only to a file created here, and a symbolic link as the last path part makes the open
// fail.
int OpenPrivateFile(const QString& path, int flags, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    const int fd =
        ::open(name.constData(), flags | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetError(error, QStringLiteral("cannot open %1: %2").arg(path, ErrnoText(errno)));
        return -1;
    }
    if (!IsOwnRegularFile(fd)) {
        ::close(fd);
        SetError(error, QStringLiteral("%1 is not a regular file of this user").arg(path));
        return -1;
    }
    // Non-blocking was only for the open: a FIFO planted there must not hang it.
    const int fl = ::fcntl(fd, F_GETFL);
    // Clears one bit and writes the others back, so a flag such as O_APPEND stays set.
    if (fl >= 0)
        ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

} // namespace plat
