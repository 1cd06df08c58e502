#pragma once
// Named shared-memory block over POSIX shm_open("/" + name), mode 0600. Create unlinks a
// stale block of the same name first. Fields are written by the caller at their documented
// offsets, little-endian; the helpers below do that without alignment assumptions.

#include <QtCore/QString>
#include <cstddef>
#include <cstdint>

namespace plat {

class TSharedMemoryBlock {
public:
    TSharedMemoryBlock() = default;
    ~TSharedMemoryBlock();
    TSharedMemoryBlock(const TSharedMemoryBlock&) = delete;
    TSharedMemoryBlock& operator=(const TSharedMemoryBlock&) = delete;

    // Creates (owner) a zero-filled block of the size; false with ErrorText on failure.
    bool Create(const QString& name, size_t size);
    // Opens an existing block for reading and writing; false when it does not exist.
    bool Open(const QString& name);
    // Unmaps; the owner also unlinks the name.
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
    QString error_;
};

} // namespace plat
