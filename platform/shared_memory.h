#pragma once
// Named shared-memory block over POSIX shm_open("/" + name), mode 0600. Fields are written by
// the caller at their documented offsets, little-endian; the helpers below do that without
// alignment assumptions.
//
// The names are fixed (outside readers know them), so ownership is checked instead: Open and
// Create accept only a block of this user. A creator holds the lock "shm.<name>" in the user's
// runtime folder for as long as its block lives, so the rule for an existing block is simple:
// while that lock is held by someone else, the block belongs to a running program and Create
// fails; when the lock is free, a block of this user under the name is stale (its creator died)
// and is replaced. Close removes the name only while it still names the block this object made.

#include "single_instance.h"

#include <QtCore/QString>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace plat {

class TSharedMemoryBlock {
public:
    TSharedMemoryBlock() = default;
    ~TSharedMemoryBlock();
    TSharedMemoryBlock(const TSharedMemoryBlock&) = delete;
    TSharedMemoryBlock& operator=(const TSharedMemoryBlock&) = delete;

    // Creates (owner) a zero-filled block of the size; false with ErrorText on failure, and
    // when another running program has a block of that name.
    bool Create(const QString& name, size_t size);
    // Opens an existing block of this user for reading and writing; false when there is none.
    bool Open(const QString& name);
    // Unmaps; the owner also unlinks the name when it still names its block.
    void Close();

    bool IsOpen() const { return data_ != nullptr; }
    uint8_t* Data() { return data_; }
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }
    const QString& ErrorText() const { return error_; }

    // Accesses past the end of the block are ignored; such reads give 0.
    void WriteU8(size_t offset, uint8_t v);
    void WriteI32(size_t offset, int32_t v);
    void WriteF64(size_t offset, double v);
    void WriteBytes(size_t offset, const void* src, size_t len);
    uint8_t ReadU8(size_t offset) const;
    int32_t ReadI32(size_t offset) const;
    double ReadF64(size_t offset) const;

private:
    bool Fits(size_t offset, size_t len) const;

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    QString name_;
    bool owner_ = false;
    TSingleInstance creator_lock_; // held while this object owns a block
    dev_t dev_ = 0;                // identity of the block this object made
    ino_t ino_ = 0;
    QString error_;
};

} // namespace plat
