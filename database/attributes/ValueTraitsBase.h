#pragma once
/// \file
/// db::ValueTraitsBase: the binary pieces every value family's traits share
/// (counts, names) with the library's failure messages.

#include <cstdint>
#include <string>

namespace db {

class InputStream;
class OutputStream;

struct ValueTraitsBase {
    /// Whether the dynamic variants write and read their own default (and,
    /// in ranged families, their limits) in files. The math families do not.
    static constexpr bool dynamicFileDefault = true;
    /// Equality of two values of the family: `==` unless the family's traits
    /// hide it with their own rule (IEEE families keep `==`).
    template <typename T>
    static bool equal(const T& a, const T& b)
    {
        return a == b;
    }

    /// int32 count; logs "Failed to write int '%d'" on failure.
    static bool writeCount(OutputStream& stream, std::int32_t count);
    /// int32 count; logs "Failed to read int" on a short read or a negative count.
    static bool readCount(InputStream& stream, std::int32_t& count);
    /// int32 count of UTF-16 code units, then the code units; logs "Failed to
    /// write int '%d'" or "Failed to write string '%s'" on failure.
    static bool writeName(OutputStream& stream, const std::wstring& name);
    /// The same form back; logs "Failed to read int" or "Failed to read string".
    static bool readName(InputStream& stream, std::wstring& name);
    /// int32 value; logs "Failed to write int '%d'" on failure.
    static bool writeInt(OutputStream& stream, std::int32_t value);
    /// int32 value; logs "Failed to read int" on a short read.
    static bool readInt(InputStream& stream, std::int32_t& value);
};

} // namespace db
