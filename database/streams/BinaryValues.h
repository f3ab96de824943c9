#pragma once
/// \file
/// Little-endian int32 reads and writes on the library's byte streams, as
/// binary records and undo items store their counts and runtime IDs.

#include "database/streams/InputStream.h"
#include "database/streams/OutputStream.h"

#include <cstdint>

namespace db::binary {

/// Writes `value` as four little-endian bytes; false when the stream refuses.
inline bool writeInt32(OutputStream& stream, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    const char bytes[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                           static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
    return stream.write(bytes, 4);
}

/// Reads four little-endian bytes into `value`; false on a short read.
inline bool readInt32(InputStream& stream, std::int32_t& value)
{
    unsigned char bytes[4];
    if (stream.read(reinterpret_cast<char*>(bytes), 4) != 4)
        return false;
    value = static_cast<std::int32_t>(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                      std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
    return true;
}

} // namespace db::binary

#include "database/streams/TextEncoding.h"

#include <string>

namespace db::binary {

/// Reads a count of UTF-16 code units into `count`, then the code units into
/// `text`. Answers 0 on success, 1 on a short or negative count, 2 on short text.
inline int readText(InputStream& stream, std::wstring& text)
{
    std::int32_t count = 0;
    if (!readInt32(stream, count) || count < 0)
        return 1;
    return stream.readText(text, static_cast<unsigned>(count)) ? 0 : 2;
}

} // namespace db::binary
