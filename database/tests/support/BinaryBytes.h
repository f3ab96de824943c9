#pragma once
// Bytes of the binary format's plain values, written out by hand so that the
// format tests state exactly what the loaders read.

#include <cstdint>
#include <string>

namespace db::test {

/// A little-endian int32.
inline std::string i32(std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
            static_cast<char>((u >> 24) & 0xFF)};
}

/// An int32 count of UTF-16 code units, then the units little-endian
/// (characters beyond the BMP as surrogate pairs).
inline std::string u16(const std::wstring& text)
{
    std::string units;
    auto push = [&](unsigned unit) {
        units.push_back(static_cast<char>(unit & 0xFF));
        units.push_back(static_cast<char>((unit >> 8) & 0xFF));
    };
    for (wchar_t c : text) {
        const auto code = static_cast<unsigned>(c);
        if (code > 0xFFFF) {
            push(0xD800 + ((code - 0x10000) >> 10));
            push(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            push(code);
        }
    }
    return i32(static_cast<std::int32_t>(units.size() / 2)) + units;
}

/// A name field of a stream's name table: `index`, then the text when the
/// name is new (its index is the table's size then).
inline std::string name(std::int32_t index, const std::wstring& text)
{
    return i32(index) + u16(text);
}
inline std::string name(std::int32_t index) { return i32(index); }

/// The header of a binary stream of the current version with no options.
inline std::string header() { return "KQDatabaseBinaryStream" + i32(-3) + i32(0); }

} // namespace db::test
