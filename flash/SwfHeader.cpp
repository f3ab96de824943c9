/*
 * Maps files into memory and reads a movie's frame size from the start of an SWF file. The path
 * overload maps the file and hands its bytes to the other overload, which checks the signature and
 * finds the rectangle at byte 8. In a compressed file that part is first inflated into a small
 * buffer. readRect then takes the bit fields in order through one shared BitPosition and converts
 * the edges to pixels.
 */
#include "flash/SwfHeader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>

namespace wxUtils::swf {

namespace {

constexpr std::size_t kRectOffset = 8;
constexpr std::size_t kMinimumFileSize = kRectOffset + 1;
/// The buffer a compressed header's rectangle inflates into and the bytes
/// offered to and taken from zlib (a rectangle is at most 17 bytes).
constexpr std::size_t kInflateBuffer = 136;
constexpr std::size_t kInflateLimit = 133;

/// The n-bit field as a two's-complement number.
std::int32_t signExtend(std::uint32_t value, int bits)
{
    // A rectangle may use fields of zero bits; without this return the shift below would be by -1.
    if (bits == 0)
        return 0;
    // With 3 bits, 110 has its top bit set, so all higher bits are filled with ones and the result
    // is -2.
    if (bits < 32 && (value & (1u << (bits - 1))))
        value |= ~0u << bits;
    return static_cast<std::int32_t>(value);
}

/// The frame size of a rectangle held in `bytes` of `available` bytes.
std::optional<wxSize> readRect(const std::uint8_t* bytes, std::size_t available)
{
    if (available < 1)
        return std::nullopt;
    BitPosition position;
    const int n = static_cast<int>(readSwfBits(bytes, position, 5));
    // readSwfBits does not check bounds, so the whole rectangle must be present first. With n = 15
    // it takes 5 + 60 = 65 bits: 8 bytes are refused and 9 are enough.
    if (5 + 4 * static_cast<std::size_t>(n) > available * 8)
        return std::nullopt;
    const std::int32_t xMin = signExtend(readSwfBits(bytes, position, n), n);
    const std::int32_t xMax = signExtend(readSwfBits(bytes, position, n), n);
    const std::int32_t yMin = signExtend(readSwfBits(bytes, position, n), n);
    const std::int32_t yMax = signExtend(readSwfBits(bytes, position, n), n);
    if (xMax < xMin || yMax < yMin)
        return std::nullopt; // crossed edges frame nothing
    // Coordinates are twentieths of a pixel: edges at 0 and 11000 give a width of 550. Fractions
    // are cut off.
    return wxSize(static_cast<int>((static_cast<std::int64_t>(xMax) - xMin) / 20),
                  static_cast<int>((static_cast<std::int64_t>(yMax) - yMin) / 20));
}

} // namespace

// Maps an existing file for reading, in which case `size` is replaced by the file's own, or
// creates or empties a file and gives it `size` bytes to write. Any earlier mapping is closed
// first, and a failure leaves the object closed.
bool MappedFile::mapFileForReading(const wxString& path, bool readOnly, std::size_t size)
{
    close();
    const std::string name = path.utf8_string();
    // Without O_NONBLOCK, opening a pipe would wait for a writer for ever;
    // what is not a regular file is refused below.
    m_descriptor = readOnly ? ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)
                            : ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_descriptor < 0)
        return false;
    struct stat status {};
    if (readOnly) {
        if (::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            close();
            return false;
        }
        size = static_cast<std::size_t>(status.st_size);
    } else if (::ftruncate(m_descriptor, static_cast<off_t>(size)) != 0) {
        close();
        return false;
    }
    m_size = size;
    m_writable = !readOnly;
    // mmap refuses a length of zero, so the file stays open with m_data null.
    if (size == 0)
        return true; // an empty file maps to no bytes
    void* view = ::mmap(nullptr, size, readOnly ? PROT_READ : PROT_READ | PROT_WRITE, MAP_SHARED, m_descriptor, 0);
    if (view == MAP_FAILED) {
        close();
        return false;
    }
    if (readOnly)
        ::posix_madvise(view, size, POSIX_MADV_SEQUENTIAL);
    // Set only after mmap has succeeded, since close unmaps whatever m_data points to.
    m_data = static_cast<std::uint8_t*>(view);
    return true;
}

bool MappedFile::close()
{
    // Must run before the fields are reset, as munmap needs the old address and size. The resets
    // make a second close harmless.
    if (m_data)
        ::munmap(m_data, m_size);
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_data = nullptr;
    m_size = 0;
    m_descriptor = -1;
    m_writable = false;
    return true;
}

bool isSwfSignature(const std::uint8_t* data, std::size_t size)
{
    return data && size >= 3 && (data[0] == 'F' || data[0] == 'C') && data[1] == 'W' && data[2] == 'S';
}

// Reads the first byte without knowing the size, so callers check the signature first.
bool isSwfCompressed(const std::uint8_t* data) { return data && data[0] == 'C'; }

// Reads `count` bits from the highest bit of each byte down and leaves `position` after them. From
// the start of 0x78 (01111000), five bits give 01111, which is 15, and the next read begins at bit
// 5.
std::uint32_t readSwfBits(const std::uint8_t* data, BitPosition& position, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        const int bit = (data[position.byte] >> (7 - position.bit)) & 1;
        value = (value << 1) | static_cast<std::uint32_t>(bit);
        if (++position.bit == 8) {
            position.bit = 0;
            ++position.byte;
        }
    }
    return value;
}

std::optional<wxSize> readSwfFrameSize(const std::uint8_t* data, std::size_t size)
{
    if (size < kMinimumFileSize || !isSwfSignature(data, size))
        return std::nullopt;
    if (!isSwfCompressed(data))
        return readRect(data + kRectOffset, size - kRectOffset);

    std::array<std::uint8_t, kInflateBuffer> rect{};
    // Zeroed because inflateInit reads the allocator fields, where null selects zlib's own
    // allocator.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = const_cast<Bytef*>(data + kRectOffset);
    // The input is usually cut off in mid-stream, so inflate's result is not consulted; the count
    // of bytes produced decides, and readRect refuses too few.
    stream.avail_in = static_cast<uInt>(std::min(size - kRectOffset, kInflateLimit));
    stream.next_out = rect.data();
    stream.avail_out = static_cast<uInt>(kInflateLimit);
    inflate(&stream, Z_SYNC_FLUSH); // a partial output is enough for the rectangle
    const std::size_t produced = kInflateLimit - stream.avail_out;
    inflateEnd(&stream);
    return readRect(rect.data(), produced);
}

std::optional<wxSize> readSwfFrameSize(const wxString& path)
{
    MappedFile file;
    if (!file.mapFileForReading(path, true))
        return std::nullopt;
    return readSwfFrameSize(file.data(), file.size());
}

} // namespace wxUtils::swf
