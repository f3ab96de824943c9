#pragma once
/// \file
/// Helpers for the value family tests: attributes made from definitions,
/// access to the undo protocol, the XML text and the bytes of value forms.

#include "database/attributes/Attribute.h"
#include "database/attributes/AttributeDef.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/xml/XMLElement.h"
#include "database/xml/XMLWriter.h"

#include <cstdint>
#include <cstring>
#include <limits>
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

/// A quiet NaN, for the values the families refuse or keep as they are.
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// The strings of the enum attributes the tests make.
inline const std::vector<std::wstring> kModes = {L"Off", L"On", L"Auto"};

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

/// Savers and a loader on an empty memory block, for value operations that
/// take one without using it.
struct UnusedFrames {
    MemoryBlock block;
    MemoryOutputStream out{block, UCS2Encoding};
    MemoryInputStream in{block};
    SaverXML saverXML{out, 0};
    SaverBinary saverBinary{out, 0};
    LoaderBinary loaderBinary{in, 0, nullptr};
};
inline UnusedFrames& unusedFrames()
{
    static UnusedFrames frames;
    return frames;
}
template <typename T>
T& unusedFrame();
template <>
inline SaverXML& unusedFrame<SaverXML>()
{
    return unusedFrames().saverXML;
}
template <>
inline SaverBinary& unusedFrame<SaverBinary>()
{
    return unusedFrames().saverBinary;
}
template <>
inline LoaderBinary& unusedFrame<LoaderBinary>()
{
    return unusedFrames().loaderBinary;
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

/// Parses `xml` and lets `a` read its value from the root element; false
/// when the document does not parse or the read fails.
inline bool readXML(Attribute& a, const std::string& xml)
{
    MemoryBlock block;
    if (!block.ensureSpace(static_cast<unsigned>(xml.size())))
        return false;
    std::memcpy(block.getInsertionPoint(), xml.data(), xml.size());
    block.incrementUsedSize(static_cast<unsigned>(xml.size()));
    MemoryInputStream in(block);
    LoaderXML loader(in, 0, nullptr);
    if (!loader.parse())
        return false;
    XMLElement* root = loader.getRootElement();
    return root && a.readValueXML(*root, loader, L"", 1);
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
