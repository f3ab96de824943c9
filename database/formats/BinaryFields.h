#pragma once
/// \file
/// db::BinaryFields: the primitive fields of binary database streams, each
/// with the failure message the binary format logs:
/// - char: one byte; bool: one byte, 0 or 1;
/// - int32: four bytes, little-endian;
/// - string: an int32 count of UTF-16 code units, then the code units
///   (two bytes each, little-endian), no terminator.

#include <cstdint>
#include <string>

namespace db {

class InputStream;
class OutputStream;

struct BinaryFields {
    /// Logs "Failed to write char '%c'" on failure.
    static bool writeChar(OutputStream& stream, char value);
    /// Logs "Failed to write bool '%d'" on failure.
    static bool writeBool(OutputStream& stream, bool value);
    /// Logs "Failed to write int '%d'" on failure.
    static bool writeInt(OutputStream& stream, std::int32_t value);
    /// Logs "Failed to write int '%d'" or "Failed to write string '%s'".
    static bool writeString(OutputStream& stream, const std::wstring& value);

    /// Logs "Failed to read char" on a short read.
    static bool readChar(InputStream& stream, char& value);
    /// Logs "Failed to read bool" on a short read.
    static bool readBool(InputStream& stream, bool& value);
    /// Logs "Failed to read int" on a short read.
    static bool readInt(InputStream& stream, std::int32_t& value);
    /// Logs "Failed to read int" for a short or negative count and "Failed
    /// to read string" when the text is shorter than its count. A huge count
    /// costs no more memory than the data present.
    static bool readString(InputStream& stream, std::wstring& value);
};

} // namespace db
