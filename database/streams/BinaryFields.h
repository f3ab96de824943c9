#pragma once
/// \file
/// db::BinaryFields: the primitive fields of binary database streams and undo
/// items, all little-endian, each logging the library's failure message:
/// - char: one byte; bool: one byte, 1 or 0 (any non-zero byte reads true);
/// - int: four bytes; a count is an int that must not be negative;
/// - string: an int count of UTF-16 code units, then the code units (two
///   bytes each), no terminator;
/// - float, double: the IEEE bit pattern, four and eight bytes.
///
/// Every binary reader and writer of the library goes through these, so the
/// messages a user sees for a short file or a full disk are the same
/// everywhere.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace db {

class InputStream;
class OutputStream;

struct BinaryFields {
    /// Logs "Failed to write char '%c'" on failure.
    static bool writeChar(OutputStream& stream, char value);
    /// Logs "Failed to read char" on a short read.
    static bool readChar(InputStream& stream, char& value);
    /// Logs "Failed to write bool '%d'" on failure.
    static bool writeBool(OutputStream& stream, bool value);
    /// Logs "Failed to read bool" on a short read.
    static bool readBool(InputStream& stream, bool& value);
    /// Logs "Failed to write int '%d'" on failure.
    static bool writeInt(OutputStream& stream, std::int32_t value);
    /// Logs "Failed to read int" on a short read.
    static bool readInt(InputStream& stream, std::int32_t& value);
    /// The int form; logs "Failed to write int '%d'" on failure.
    static bool writeCount(OutputStream& stream, std::int32_t count);
    /// Logs "Failed to read int" on a short read or a negative count.
    static bool readCount(InputStream& stream, std::int32_t& count);
    /// Logs "Failed to write int '%d'" (the count) or "Failed to write string '%s'".
    static bool writeString(OutputStream& stream, const std::wstring& value);
    /// Logs "Failed to read int" for a short or negative count and "Failed to
    /// read string" when the text is shorter than its count. A huge count
    /// costs no more memory than the data present.
    static bool readString(InputStream& stream, std::wstring& value);
    /// Logs "Failed to write float '%f'" on failure.
    static bool writeFloat(OutputStream& stream, float value);
    /// Logs "Failed to read float" on a short read.
    static bool readFloat(InputStream& stream, float& value);
    /// `count` floats in a row, as readFloat would read them one by one
    /// (on a short read the whole floats read are stored and "Failed to
    /// read float" is logged), with one read of the stream: the values of
    /// vectors, quaternions and matrices are read this way.
    static bool readFloats(InputStream& stream, float* values, unsigned count);
    /// Logs "Failed to write double '%f'" on failure.
    static bool writeDouble(OutputStream& stream, double value);
    /// Logs "Failed to read double" on a short read.
    static bool readDouble(InputStream& stream, double& value);

    // The same fields decoded from bytes in memory, as the reads above
    // decode them: a reader that holds a run of fields in memory takes them
    // without a read of the stream for each.
    static std::int32_t intAt(const unsigned char* bytes) { return static_cast<std::int32_t>(wordAt<std::uint32_t>(bytes)); }
    static float floatAt(const unsigned char* bytes) { return std::bit_cast<float>(wordAt<std::uint32_t>(bytes)); }
    static double doubleAt(const unsigned char* bytes) { return std::bit_cast<double>(wordAt<std::uint64_t>(bytes)); }

private:
    /// The bytes lowest first as a word.
    template <typename Word>
    static Word wordAt(const unsigned char* bytes)
    {
        Word word = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&word, bytes, sizeof word);
        } else {
            for (std::size_t i = 0; i < sizeof(Word); ++i)
                word |= static_cast<Word>(bytes[i]) << (8 * i);
        }
        return word;
    }
};

} // namespace db
