#pragma once
/// \file
/// db::FileInputStream: reads a whole file through a read-only memory map.

#include "database/streams/InputStream.h"
#include "database/streams/StreamModes.h"

#include <cstdint>
#include <string>

namespace db {

/// Opens and maps the whole file at construction; the constructor never
/// fails. Failures are logged through db::logError:
/// - "CreateFile() failed in FileInputStream": the file cannot be opened for
///   reading or is not a regular file; the stream is not OK;
/// - "GetFileSize() failed in FileInputStream": the size cannot be read or
///   does not fit in 32 bits; the stream is OK but has no data;
/// - "CreateFileMapping() failed in FileInputStream": the file is empty; OK,
///   no data;
/// - "MapViewOfFile() failed in FileInputStream": mmap failed; OK, no data.
/// Both open modes read the raw bytes.
class FileInputStream : public InputStream {
public:
    /// Opens `path` for reading and maps it; `mode` does not change input.
    FileInputStream(const std::wstring& path, FileOpenMode mode);
    /// Unmaps the view and closes the file, each only when present.
    ~FileInputStream() override;

    using InputStream::read;
    /// Copies from the mapped view; 0 when nothing is mapped, for a null
    /// buffer or at the end of the file.
    unsigned read(char* buffer, unsigned count) override;
    /// The mapped view and the file size; null when no view is mapped.
    const char* getData(unsigned& size) const override;
    /// The file is open.
    bool isOK() const override { return isOpen(); }
    /// The mapped bytes past the position.
    const char* getUnreadData(unsigned& size) const override;
    unsigned skip(unsigned count) override;
    /// The file is open.
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    const char* m_view = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_position = 0;
};

} // namespace db
