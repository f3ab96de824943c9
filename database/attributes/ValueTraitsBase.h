#pragma once
/// \file
/// db::ValueTraitsBase: what every value family's traits share: the binary
/// fields with the library's failure messages (BinaryFields), the name form,
/// and the defaults of the family rules.

#include "database/streams/BinaryFields.h"

namespace db {

struct ValueTraitsBase : BinaryFields {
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

    /// A name (string values, enumerator names, a dynamic attribute's name)
    /// travels as a string field.
    static bool writeName(OutputStream& stream, const std::wstring& name) { return writeString(stream, name); }
    static bool readName(InputStream& stream, std::wstring& name) { return readString(stream, name); }
};

/// Whether a value is still the one a memento captured (the undo protocol's
/// compareWithMemento): the family's `equal`, unless its traits give a
/// stricter `unchanged` rule.
template <typename Traits, typename T>
bool unchangedSinceMemento(const T& captured, const T& current)
{
    if constexpr (requires { Traits::unchanged(captured, current); })
        return Traits::unchanged(captured, current);
    else
        return Traits::equal(captured, current);
}

} // namespace db
