/*
 * Builds small SWF files in memory for the tests and writes them to disk. The bytes of rectBytes
 * go into swfFile, which adds the header and compresses the body for a signature starting with C;
 * writeBytes stores the result. Signatures are not checked, so tests can also build files that
 * must be refused.
 */
#include "flash/tests/SwfTestFiles.h"

#include <zlib.h>

#include <fstream>

namespace swf_test {

// Collects single bits, highest first, and packs them into bytes with zero bits as padding. With n
// = 15 there are 5 + 60 = 65 bits, so 9 bytes. n must fit its 5 bits, at most 31.
Bytes rectBytes(int n, int xMin, int xMax, int yMin, int yMax)
{
    std::vector<int> bits;
    const auto put = [&bits](std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bits.push_back(static_cast<int>((value >> i) & 1u));
    };
    put(static_cast<std::uint32_t>(n), 5);
    // The cast keeps the two's complement pattern and put takes its low n bits: -200 in 15 bits is
    // written as 32568.
    for (const int field : {xMin, xMax, yMin, yMax})
        put(static_cast<std::uint32_t>(field), n);
    Bytes bytes((bits.size() + 7) / 8, 0);
    // Bit 0 goes to the top bit of byte 0, bit 8 to the top bit of byte 1.
    for (size_t i = 0; i < bits.size(); ++i)
        bytes[i / 8] |= static_cast<std::uint8_t>(bits[i] << (7 - i % 8));
    return bytes;
}

Bytes swfFile(const char* signature, const Bytes& rect)
{
    Bytes body = rect;
    body.insert(body.end(), {0x00, 0x18, 0x01, 0x00}); // frame rate and count
    // Taken before compression, so the header states the unpacked length, lowest byte first.
    const std::uint32_t length = static_cast<std::uint32_t>(8 + body.size());
    Bytes file{static_cast<std::uint8_t>(signature[0]), static_cast<std::uint8_t>(signature[1]),
               static_cast<std::uint8_t>(signature[2]), 9,
               static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
               static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
    if (signature[0] == 'C') {
        // compressBound gives the worst case; compress then sets packedSize to the bytes used, and
        // the resize drops the rest.
        uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
        Bytes packed(packedSize);
        compress(packed.data(), &packedSize, body.data(), static_cast<uLong>(body.size()));
        packed.resize(packedSize);
        body = packed;
    }
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace swf_test
