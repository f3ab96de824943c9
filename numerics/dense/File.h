#pragma once
/// \file
/// KQP::File, a thin wrapper over a runtime-library file stream, and the
/// whole-file helpers of the numerics (read, write, size, existence).

#include "numerics/dense/MemoryHooks.h"

#include <cstdint>
#include <cstdio>

namespace KQP {

/// A file stream with an access mode. Like the stream it wraps it is not
/// closed automatically: the owner calls close(). Copying is disabled so
/// that two objects never share one stream.
class File {
public:
    /// Access flags of create() and open().
    enum Access : int32_t { Read = 2, Write = 4 };
    /// Modes: closed, open for reading, for writing, for both.
    enum Mode : int32_t { Closed = 1, Reading = 2, Writing = 4, ReadWrite = 6 };

    /// A closed file (no stream, mode 1).
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    /// Does not close an open stream.
    ~File() = default;

    /// Creates or truncates path in binary mode: with the Read flag in access
    /// for reading and writing (mode 6), otherwise for writing only (mode 4).
    /// A stream this file already holds is closed first. False (mode 1) when
    /// the file cannot be created.
    bool create(const char* path, int32_t access)
    {
        closeHeld();
        const bool readToo = (access & Read) != 0;
        return openStream(path, readToo ? "w+b" : "wb", readToo ? ReadWrite : Writing);
    }

    /// Opens an existing file in text mode: with the Write flag for reading
    /// and writing (mode 6), otherwise for reading (mode 2). False (mode 1)
    /// when it cannot be opened.
    bool open(const char* path, int32_t access)
    {
        closeHeld();
        const bool writeToo = (access & Write) != 0;
        return openStream(path, writeToo ? "r+" : "r", writeToo ? ReadWrite : Reading);
    }

    /// Closes the stream: true and mode 1 on success; false when no stream
    /// is open or the runtime library reports a failure. A stream whose
    /// close failed is released all the same (mode 1): the runtime frees it
    /// either way, and closing it again would use freed memory.
    bool close()
    {
        if (m_handle == nullptr)
            return false;
        const bool closed = std::fclose(m_handle) == 0;
        m_handle = nullptr;
        m_mode = Closed;
        return closed;
    }

    /// Reads up to size bytes (the low 32 bits of size are used); returns the
    /// number of bytes read, 0 when no stream is open.
    uint64_t read(void* buffer, uint64_t size)
    {
        if (m_handle == nullptr)
            return 0;
        return std::fread(buffer, 1, static_cast<uint32_t>(size), m_handle);
    }

    /// Writes size bytes (the low 32 bits of size are used); returns the
    /// number of bytes written, 0 when no stream is open.
    uint64_t write(const void* buffer, uint64_t size)
    {
        if (m_handle == nullptr)
            return 0;
        return std::fwrite(buffer, 1, static_cast<uint32_t>(size), m_handle);
    }

    /// Moves the position: origin 0 from the start, 1 from the current
    /// position, 2 from the end. False for any other origin, when no stream
    /// is open or when the seek fails.
    bool seek(int64_t offset, int origin)
    {
        static const int whence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
        if (origin < 0 || origin > 2 || m_handle == nullptr)
            return false;
        return fseeko(m_handle, static_cast<off_t>(offset), whence[origin]) == 0;
    }

    /// True when a stream is open.
    bool isOpen() const { return m_handle != nullptr && m_mode != Closed; }
    /// The current mode (1, 2, 4 or 6).
    int32_t mode() const { return m_mode; }

private:
    bool openStream(const char* path, const char* how, Mode mode)
    {
        m_handle = path != nullptr ? std::fopen(path, how) : nullptr;
        m_mode = m_handle != nullptr ? mode : Closed;
        return m_handle != nullptr;
    }

    void closeHeld()
    {
        if (m_handle != nullptr)
            std::fclose(m_handle);
        m_handle = nullptr;
        m_mode = Closed;
    }

    std::FILE* m_handle = nullptr;
    int32_t m_mode = Closed;
};

/// value rounded up to a multiple of alignment (a power of two).
inline uint32_t alignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

/// Reads a whole file into a new block from allocateAligned(): size receives
/// the length rounded up to alignment (the bytes past the length are not
/// set). Returns the number of bytes read, or -1 (size -1, nothing
/// allocated) when the file cannot be opened, is empty or the allocation
/// fails. The caller releases buffer with deallocate().
inline int64_t readWholeFile(const char* path, void*& buffer, int64_t& size, uint32_t alignment)
{
    size = -1;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr)
        return -1;
    const int64_t length = (fseeko(f, 0, SEEK_END) == 0) ? static_cast<int64_t>(ftello(f)) : -1;
    if (length < 1 || length > INT32_MAX) {
        std::fclose(f);
        return -1;
    }
    const uint32_t rounded = alignUp(static_cast<uint32_t>(length), alignment);
    void* block = allocateAligned(rounded, alignment);
    if (block == nullptr) {
        std::fclose(f);
        return -1;
    }
    buffer = block;
    size = rounded;
    fseeko(f, 0, SEEK_SET);
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(length), f);
    std::fclose(f);
    return static_cast<int64_t>(got);
}

/// Reads size bytes from the start of the file; the number read or -1 when
/// the file cannot be opened.
inline int64_t readFile(const char* path, void* buffer, uint32_t size)
{
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr)
        return -1;
    const size_t got = std::fread(buffer, 1, size, f);
    std::fclose(f);
    return static_cast<int64_t>(got);
}

/// Creates or truncates the file and writes size bytes; the number written
/// or -1 when the file cannot be created.
inline int64_t writeFile(const char* path, const void* buffer, uint32_t size)
{
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr)
        return -1;
    const size_t put = std::fwrite(buffer, 1, size, f);
    std::fclose(f);
    return static_cast<int64_t>(put);
}

/// Length of the file in bytes; -1 when it cannot be opened or is empty.
inline int64_t fileSize(const char* path)
{
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr)
        return -1;
    const int64_t length = (fseeko(f, 0, SEEK_END) == 0) ? static_cast<int64_t>(ftello(f)) : -1;
    std::fclose(f);
    return length < 1 ? -1 : length;
}

/// True when the file can be opened for reading.
inline bool fileExists(const char* path)
{
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr)
        return false;
    std::fclose(f);
    return true;
}

} // namespace KQP
