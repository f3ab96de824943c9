#pragma once
/// \file
/// Test support: saves the pixels a test read back as a PNG screenshot in
/// KALVORA_SCREENSHOT_DIR, so that a person can look at what was drawn.
/// The image is written without compression (stored deflate blocks): the
/// renderer links no image library, and screenshots are small.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sg::test {

namespace screenshot_png {

inline std::uint32_t crc32(const unsigned char* data, size_t size, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void appendBigEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

inline void appendChunk(std::vector<unsigned char>& out, const char type[5], const std::vector<unsigned char>& data)
{
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    appendBigEndian(out, crc32(out.data() + start, out.size() - start));
}

} // namespace screenshot_png

/// Writes `rgba` (4 bytes a pixel, rows from the bottom as glReadPixels
/// gives them) as "<KALVORA_SCREENSHOT_DIR>/<name>.png", top row first.
inline void saveScreenshot(const std::string& name, const std::vector<unsigned char>& rgba, int width, int height)
{
    using namespace screenshot_png;
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    std::vector<unsigned char> raw; // each row after its filter type 0
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = height - 1; row >= 0; --row) {
        raw.push_back(0);
        const auto begin = rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(row) * rowBytes);
        raw.insert(raw.end(), begin, begin + static_cast<std::ptrdiff_t>(rowBytes));
    }
    std::vector<unsigned char> zlib{0x78, 0x01};
    std::uint32_t a = 1, b = 0;
    for (const unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    size_t offset = 0;
    do {
        const size_t length = std::min<size_t>(65535, raw.size() - offset);
        zlib.push_back(offset + length == raw.size() ? 1 : 0); // a stored block, the last one flagged
        zlib.push_back(static_cast<unsigned char>(length));
        zlib.push_back(static_cast<unsigned char>(length >> 8));
        zlib.push_back(static_cast<unsigned char>(~length));
        zlib.push_back(static_cast<unsigned char>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                    raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    appendBigEndian(zlib, b << 16 | a);

    std::vector<unsigned char> header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter choice, not interlaced
    std::vector<unsigned char> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", zlib);
    appendChunk(file, "IEND", {});

    const std::filesystem::path folder(KALVORA_SCREENSHOT_DIR);
    std::filesystem::create_directories(folder);
    std::ofstream stream(folder / ("KQRender_" + name + ".png"), std::ios::binary);
    stream.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    EXPECT_TRUE(stream.good()) << "could not write the screenshot " << name;
}

} // namespace sg::test
