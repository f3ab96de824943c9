#pragma once
/// \file
/// Helpers for the value family tests: attributes made from definitions,
/// access to the undo protocol, the XML text and the bytes of value forms.

#include "database/attributes/Attribute.h"
#include "database/attributes/AttributeDef.h"
#include "database/io/MemoryBlock.h"
#include "database/io/MemoryInputStream.h"
#include "database/io/MemoryOutputStream.h"
#include "database/io/XMLWriter.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace db::test {

/// A free attribute made by `def` (no parent, not loading).
template <typename T>
std::unique_ptr<T> make(AttributeDef& def)
{
    return std::unique_ptr<T>(static_cast<T*>(def.makeAttribute(nullptr, nullptr, false)));
}

/// Gives tests the undo protocol of an attribute (protected in the class).
template <typename Base>
class UndoAccess : public Base {
public:
    using Base::Base;
    using Base::assignFromMemento;
    using Base::compareWithMemento;
    using Base::createMemento;
    using Base::deserialiseMemento;
    using Base::serialiseMemento;
};

/// The value operations of the families take a saver or loader that they
/// do not use; tests hand them this stand-in, never dereferenced.
template <typename T>
T& unusedFrame()
{
    alignas(64) static unsigned char storage[512];
    return *reinterpret_cast<T*>(storage);
}

/// The attribute's XML element (writeXML) as UTF-8 text, not indented.
inline std::string xmlOf(Attribute& a)
{
    MemoryBlock block;
    MemoryOutputStream out(block, UTF8Encoding);
    {
        XMLWriter writer(out, false);
        a.writeXML(writer, unusedFrame<SaverXML>(), a);
    }
    return std::string(reinterpret_cast<const char*>(block.getBlock()), block.getUsedSize());
}

/// Bytes written by `write(OutputStream&)` on a UCS-2 memory stream.
template <typename Write>
std::vector<unsigned char> bytesOf(Write write, bool* ok = nullptr)
{
    MemoryBlock block;
    MemoryOutputStream out(block, UCS2Encoding);
    const bool written = write(out);
    if (ok)
        *ok = written;
    return std::vector<unsigned char>(block.getBlock(), block.getBlock() + block.getUsedSize());
}

/// A memory block holding `bytes`.
inline MemoryBlock blockOf(const std::vector<unsigned char>& bytes)
{
    MemoryBlock block;
    if (!bytes.empty() && block.ensureSpace(static_cast<unsigned>(bytes.size()))) {
        std::memcpy(block.getInsertionPoint(), bytes.data(), bytes.size());
        block.incrementUsedSize(static_cast<unsigned>(bytes.size()));
    }
    return block;
}

/// Little-endian bytes of an int32, a float or a UTF-16 name.
inline std::vector<unsigned char> le32(std::uint32_t v)
{
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v >> 16),
            static_cast<unsigned char>(v >> 24)};
}
inline std::vector<unsigned char> leFloat(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return le32(u);
}
inline std::vector<unsigned char> leName(const std::wstring& s)
{
    std::vector<unsigned char> out = le32(static_cast<std::uint32_t>(s.size()));
    for (wchar_t c : s) {
        out.push_back(static_cast<unsigned char>(c));
        out.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(c) >> 8));
    }
    return out;
}
/// Concatenation of byte pieces.
inline std::vector<unsigned char> cat(std::initializer_list<std::vector<unsigned char>> parts)
{
    std::vector<unsigned char> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace db::test
