#pragma once
/// \file
/// Reading the frame size of a SWF movie from its header.
///
/// A SWF file starts with "FWS" (uncompressed) or "CWS" (compressed with
/// zlib from byte 8 on), a version byte and the file length; the frame
/// rectangle follows at byte 8: a 5-bit field size n, then Xmin, Xmax, Ymin
/// and Ymax as signed n-bit fields in twips (1/20 pixel). Only these first
/// bytes are read. A file shorter than 9 bytes, or whose rectangle's 5 + 4n
/// bits run past the end of the file (or of what its compressed header
/// inflates to), or whose edges are crossed (Xmin > Xmax or Ymin > Ymax),
/// has no frame size.

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace wxUtils::swf {

/// A file mapped into memory (mmap); empty when nothing is mapped. Unmaps
/// and closes when destroyed.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() { close(); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    /// Read-only: maps an existing file for reading. Otherwise creates or
    /// truncates the file to `size` bytes and maps it writable. Any failure
    /// closes what was opened and answers false.
    bool mapFileForReading(const wxString& path, bool readOnly, std::size_t size = 0);
    /// Unmaps and closes; answers true.
    bool close();

    const std::uint8_t* data() const { return m_data; }
    std::uint8_t* writableData() const { return m_writable ? m_data : nullptr; }
    std::size_t size() const { return m_size; }
    bool isMapped() const { return m_data != nullptr || m_descriptor >= 0; }

private:
    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    int m_descriptor = -1;
    bool m_writable = false;
};

/// A position in a bit stream: byte index and bit index (0 = the most
/// significant bit of the byte).
struct BitPosition {
    int byte = 0;
    int bit = 0;
};

/// True when the first three of `size` bytes are "FWS" or "CWS".
bool isSwfSignature(const std::uint8_t* data, std::size_t size);
/// True when the first byte is "C".
bool isSwfCompressed(const std::uint8_t* data);
/// Reads `count` bits (at most 32) from `position`, the first bit read the
/// highest, and moves the position past them.
std::uint32_t readSwfBits(const std::uint8_t* data, BitPosition& position, int count);

/// The frame size in pixels of the SWF bytes; none for bytes that are no
/// SWF header or too short for their rectangle.
std::optional<wxSize> readSwfFrameSize(const std::uint8_t* data, std::size_t size);
/// The same for the file at `path`; none when it cannot be mapped.
std::optional<wxSize> readSwfFrameSize(const wxString& path);

} // namespace wxUtils::swf
