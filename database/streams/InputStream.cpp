/*
 * Builds skipping, UTF-16 reads and text decoding on the one virtual byte read that derived
 * streams supply. Each works through a fixed stack buffer in chunks, so the requested count alone
 * never decides how much memory is taken. All of them move the stream's read position through that
 * call.
 */
#include "database/streams/InputStream.h"

#include "database/streams/TextEncoding.h"

#include <algorithm>
#include <array>

namespace db {

namespace {

// Code units moved per step of the wide reads.
constexpr unsigned kChunkUnits = 2048;

} // namespace

InputStream::~InputStream() = default;

const char* InputStream::getUnreadData(unsigned& size) const
{
    size = 0;
    return nullptr;
}

unsigned InputStream::skip(unsigned count)
{
    std::array<char, 4096> scratch;
    unsigned done = 0;
    // A short read does not end the loop; only a read of zero bytes does.
    while (done < count) {
        const unsigned got = read(scratch.data(), std::min<unsigned>(count - done, scratch.size()));
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

unsigned InputStream::read(wchar_t* buffer, unsigned count)
{
    if (!buffer)
        return 0;
    std::array<unsigned char, 2 * kChunkUnits> bytes;
    unsigned done = 0;
    while (done < count) {
        const unsigned want = std::min(count - done, kChunkUnits);
        const unsigned got = read(reinterpret_cast<char*>(bytes.data()), 2 * want);
        const unsigned units = got / 2;
        for (unsigned i = 0; i < units; ++i)
            buffer[done + i] = static_cast<wchar_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        done += units;
        // Less than a full chunk counts as the end of the data. With 5 bytes left, two units are
        // stored and the odd fifth byte is consumed but dropped.
        if (got < 2 * want)
            break;
    }
    return done;
}

bool InputStream::readText(std::wstring& text, unsigned codeUnits)
{
    // A text of one chunk, names and most values, is decoded from the stack
    // into the caller's string.
    if (codeUnits <= kChunkUnits) {
        std::array<char, 2 * kChunkUnits> chunk;
        const unsigned got = read(chunk.data(), 2 * codeUnits);
        assignWideFromUTF16LE(text, chunk.data(), got / 2);
        return got == 2 * codeUnits;
    }
    std::string bytes;
    std::array<char, 2 * kChunkUnits> chunk;
    unsigned done = 0;
    bool complete = true;
    while (done < codeUnits) {
        const unsigned want = std::min(codeUnits - done, kChunkUnits);
        const unsigned got = read(chunk.data(), 2 * want);
        // Only a short last chunk can have an odd count, so dropping the odd byte never shifts
        // later units.
        bytes.append(chunk.data(), got - got % 2);
        done += got / 2;
        if (got < 2 * want) {
            complete = false;
            break;
        }
    }
    // Decoding waits until all chunks are joined, because a surrogate pair may straddle a chunk
    // boundary.
    text = wideFromUTF16LE(bytes.data(), bytes.size() / 2);
    return complete;
}

} // namespace db
