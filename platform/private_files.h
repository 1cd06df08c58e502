#pragma once
// Files and folders only this user may touch. A lock, a temporary file or a shared block in a
// folder other users can write to lets any of them hold it, swap it for a link or plant a FIFO
// that blocks open() for good; everything here refuses such places instead of trusting them.

#include <QtCore/QString>

namespace plat {

// Makes the folder when missing (mode 0700; with parents: every missing level too) and checks
// that it is a real folder (not a link), owned by this user and writable by nobody else.
// False with the reason in *error.
bool EnsurePrivateFolder(const QString& folder, bool parents, QString* error);

// This user's folder for locks and other runtime files, made and checked as above:
// $VINTU_RUNTIME_DIR when set, else $XDG_RUNTIME_DIR/vintu, else (no session folder, or an
// unusable one) /tmp/vintu-runtime-<uid>.
// Empty (with the reason in *error) when no such folder can be had.
QString UserRuntimeFolder(QString* error = nullptr);

// Opens (creating it 0600) a file that must be a regular file of this user: the last step
// never follows a link and never waits on a FIFO. flags: O_RDONLY, O_WRONLY or O_RDWR plus
// extras such as O_APPEND; O_CLOEXEC is always added. -1 with the reason in *error.
int OpenPrivateFile(const QString& path, int flags, QString* error);

// The checks on an open descriptor: a regular file owned by this user.
bool IsOwnRegularFile(int fd);

} // namespace plat
