#pragma once
// Named single-instance lock: an exclusive flock on "<runtime folder>/<name>.lock". The kernel
// drops the lock when the process dies, so a crashed program never blocks the next start.
// The runtime folder is this user's own (plat::UserRuntimeFolder): no other user can hold the
// lock or plant something in its place.

#include <QtCore/QString>

namespace plat {

// A name made safe to use as one file or object name: every character outside
// [A-Za-z0-9_.-] becomes '_', so a name can never reach outside its folder.
QString SafeObjectName(const QString& name);

class TSingleInstance {
public:
    TSingleInstance() = default;
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // True when this process now holds the lock; false when another process holds it or the
    // lock file cannot be opened (ErrorText says why).
    bool Acquire(const QString& name);
    void Release();
    bool Held() const { return fd_ >= 0; }
    // After a refused Acquire: true when another process holds the lock, false when the lock
    // could not be tried (no safe runtime folder, no lock file).
    bool HeldElsewhere() const { return held_elsewhere_; }
    const QString& ErrorText() const { return error_; }
    // After a lock that could not be tried: what the program `who` tells its user, naming the
    // folder and why it is refused.
    QString FolderRefusal(const QString& who) const;

    // plat::UserRuntimeFolder; empty when there is no safe one.
    static QString RuntimeFolder(QString* error = nullptr);
    // The lock file a name uses; empty when there is no safe runtime folder.
    static QString LockFilePath(const QString& name);

private:
    int fd_ = -1;
    bool held_elsewhere_ = false;
    QString error_;
};

} // namespace plat
