#pragma once
// SWF headers for the tests: the frame rectangle written as the format
// lays it out, uncompressed ("FWS") or compressed from byte 8 on ("CWS").

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace swf_test {

using Bytes = std::vector<std::uint8_t>;

/// The rectangle's bytes: n, then the four n-bit fields, padded to a byte.
Bytes rectBytes(int n, int xMin, int xMax, int yMin, int yMax);
/// A whole file: signature, version 9, length, the rectangle, a few more
/// header bytes; its bytes from 8 on compressed with zlib for "CWS".
Bytes swfFile(const char* signature, const Bytes& rect);
/// Writes `bytes` to `path`.
void writeBytes(const std::filesystem::path& path, const Bytes& bytes);

} // namespace swf_test
