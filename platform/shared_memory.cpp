/*
 * Maps a named POSIX shared-memory object into this process and moves little-endian numbers in and
 * out of it. Create and Open both begin with Close and fill in the members after mmap has
 * succeeded, so a failed call leaves the object closed with the reason in error_. The creator lock
 * is taken before the name is touched and let go after the name has been dealt with; that order is
 * what lets Create treat an existing block as stale. The read and write helpers pass through Fits
 * before they touch the mapping.
 */
#include "shared_memory.h"

#include "single_instance.h"

#include <QtCore/QFile>

#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace plat {

namespace {

// strerror may reuse its buffer on a later call, so the text is copied into a QString at once.
QString ErrnoText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// SafeObjectName turns a slash into '_', so the leading one stays the only slash: "a/b" gives
// "/a_b". Acquire maps the lock name the same way, so names that fold to one block also fold to
// one lock.
QByteArray ShmName(const QString& name) {
    return "/" + QFile::encodeName(SafeObjectName(name));
}

// Goes through memcpy because dst may have any alignment; the int32 value 1 is stored as 01 00 00
// 00 whatever the byte order of the machine.
template <typename T> void StoreLE(uint8_t* dst, T v) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    }
    std::memcpy(dst, bytes, sizeof(T));
}

template <typename T> T LoadLE(const uint8_t* src) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, src, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    }
    T v;
    std::memcpy(&v, bytes, sizeof(T));
    return v;
}

} // namespace

TSharedMemoryBlock::~TSharedMemoryBlock() {
    Close();
}

bool TSharedMemoryBlock::Create(const QString& name, size_t size) {
    Close();
    error_.clear();
    if (name.isEmpty() || size == 0) {
        error_ = QStringLiteral("shared memory needs a name and a size");
        return false;
    }
    const QByteArray shm = ShmName(name);
    // Taken before shm_open, because an existing block may be judged stale only while this lock is
    // held; the failure paths below release it again.
    if (!creator_lock_.Acquire(QStringLiteral("shm.") + name)) {
        error_ = QStringLiteral("cannot create shared memory %1: %2")
                     .arg(QString::fromLatin1(shm), creator_lock_.ErrorText());
        return false;
    }
    int fd = ::shm_open(shm.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        // No running creator (we hold its lock): a block of ours is stale and would keep its
        // old size and contents. Another user's block is not ours to remove.
        const int old = ::shm_open(shm.constData(), O_RDONLY | O_CLOEXEC, 0);
        struct stat st {};
        const bool ours = old >= 0 && ::fstat(old, &st) == 0 && st.st_uid == ::geteuid();
        if (old >= 0)
            ::close(old);
        if (!ours) {
            error_ = QStringLiteral("cannot create shared memory %1: the name is taken by "
                                    "another user")
                         .arg(QString::fromLatin1(shm));
            creator_lock_.Release();
            return false;
        }
        ::shm_unlink(shm.constData());
        // O_EXCL again: if the name has reappeared since the unlink, this fails instead of
        // adopting a block made elsewhere.
        fd = ::shm_open(shm.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
        error_ = QStringLiteral("cannot create shared memory %1: %2")
                     .arg(QString::fromLatin1(shm), ErrnoText(errno));
        creator_lock_.Release();
        return false;
    }
    struct stat st {};
    ::fstat(fd, &st);
    // err arrives by value, so errno is read before close and shm_unlink can change it. The name
    // is removed too, since this call made it.
    auto fail = [&](const char* what, int err) {
        error_ = QStringLiteral("cannot %1 shared memory %2: %3")
                     .arg(QLatin1String(what), QString::fromLatin1(shm), ErrnoText(err));
        ::close(fd);
        ::shm_unlink(shm.constData());
        creator_lock_.Release();
        return false;
    };
    // A new object has length zero; growing it is what supplies the zero bytes.
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0)
        return fail("size", errno);
    // The mapping stays valid after the descriptor is closed.
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED)
        return fail("map", errno);
    ::close(fd);
    data_ = static_cast<uint8_t*>(p);
    size_ = size;
    name_ = name;
    owner_ = true;
    // Device and inode identify the object itself, while the name may come to mean another one;
    // Close compares them.
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    return true;
}

bool TSharedMemoryBlock::Open(const QString& name) {
    Close();
    error_.clear();
    if (name.isEmpty()) {
        error_ = QStringLiteral("shared memory needs a name");
        return false;
    }
    const QByteArray shm = ShmName(name);
    const int fd = ::shm_open(shm.constData(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
        error_ = QStringLiteral("cannot open shared memory %1: %2")
                     .arg(QString::fromLatin1(shm), ErrnoText(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        error_ = QStringLiteral("shared memory %1 belongs to another user")
                     .arg(QString::fromLatin1(shm));
        ::close(fd);
        return false;
    }
    // mmap refuses a length of zero, and a block has that size between its creator's shm_open and
    // ftruncate.
    if (st.st_size <= 0) {
        error_ = QStringLiteral("shared memory %1 has no size").arg(QString::fromLatin1(shm));
        ::close(fd);
        return false;
    }
    const auto size = static_cast<size_t>(st.st_size);
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // Saved now because close may overwrite errno.
    const int mapErr = errno;
    ::close(fd);
    if (p == MAP_FAILED) {
        error_ = QStringLiteral("cannot map shared memory %1: %2")
                     .arg(QString::fromLatin1(shm), ErrnoText(mapErr));
        return false;
    }
    data_ = static_cast<uint8_t*>(p);
    size_ = size;
    name_ = name;
    // Without ownership Close just unmaps and leaves the name to its creator.
    owner_ = false;
    return true;
}

void TSharedMemoryBlock::Close() {
    if (data_) {
        ::munmap(data_, size_);
        if (owner_) {
            // The name may have been removed and made again by someone else since.
            const QByteArray shm = ShmName(name_);
            const int fd = ::shm_open(shm.constData(), O_RDONLY | O_CLOEXEC, 0);
            struct stat st {};
            const bool same =
                fd >= 0 && ::fstat(fd, &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_;
            if (fd >= 0)
                ::close(fd);
            if (same)
                ::shm_unlink(shm.constData());
        }
    }
    data_ = nullptr;
    size_ = 0;
    name_.clear();
    owner_ = false;
    dev_ = 0;
    ino_ = 0;
    // Released last: while the lock is held another Create of this name is refused, so it cannot
    // slip in between the identity check and shm_unlink.
    creator_lock_.Release();
}

// Accesses outside the block are dropped (reads give 0): a wrong offset from a layout table
// must not write into memory that is not ours.
bool TSharedMemoryBlock::Fits(size_t offset, size_t len) const {
    // The subtraction cannot wrap once offset <= size_, whereas offset + len could for a huge len.
    // With size 16, offset 12 and len 4 fit (4 <= 4); offset 13 does not (4 > 3).
    return data_ && offset <= size_ && len <= size_ - offset;
}

void TSharedMemoryBlock::WriteU8(size_t offset, uint8_t v) {
    if (Fits(offset, 1))
        data_[offset] = v;
}

void TSharedMemoryBlock::WriteI32(size_t offset, int32_t v) {
    if (Fits(offset, sizeof v))
        StoreLE(data_ + offset, v);
}

void TSharedMemoryBlock::WriteF64(size_t offset, double v) {
    if (Fits(offset, sizeof v))
        StoreLE(data_ + offset, v);
}

void TSharedMemoryBlock::WriteBytes(size_t offset, const void* src, size_t len) {
    if (len && src && Fits(offset, len))
        std::memcpy(data_ + offset, src, len);
}

uint8_t TSharedMemoryBlock::ReadU8(size_t offset) const {
    return Fits(offset, 1) ? data_[offset] : 0;
}

int32_t TSharedMemoryBlock::ReadI32(size_t offset) const {
    return Fits(offset, sizeof(int32_t)) ? LoadLE<int32_t>(data_ + offset) : 0;
}

double TSharedMemoryBlock::ReadF64(size_t offset) const {
    return Fits(offset, sizeof(double)) ? LoadLE<double>(data_ + offset) : 0.0;
}

} // namespace plat
