/*
 * Binary reading and writing of integers, counts and names, with one error line logged on each
 * failure. A name is a count followed by its UTF-16 little-endian text, so the reader must consume
 * the two in that order.
 */
#include "database/attributes/ValueTraitsBase.h"

#include "database/base/Log.h"
#include "database/streams/BinaryValues.h"
#include "database/streams/TextEncoding.h"

namespace db {

bool ValueTraitsBase::writeInt(OutputStream& stream, std::int32_t value)
{
    if (binary::writeInt32(stream, value))
        return true;
    logError(L"Failed to write int '%d'", value);
    return false;
}

bool ValueTraitsBase::readInt(InputStream& stream, std::int32_t& value)
{
    if (binary::readInt32(stream, value))
        return true;
    logError(L"Failed to read int");
    return false;
}

bool ValueTraitsBase::writeCount(OutputStream& stream, std::int32_t count) { return writeInt(stream, count); }

bool ValueTraitsBase::readCount(InputStream& stream, std::int32_t& count)
{
    // The sign is tested only after a successful read. Zero passes, while a negative count is
    // logged like a failed read.
    if (binary::readInt32(stream, count) && count >= 0)
        return true;
    logError(L"Failed to read int");
    return false;
}

bool ValueTraitsBase::writeName(OutputStream& stream, const std::wstring& name)
{
    const auto length = static_cast<unsigned>(name.size());
    // The count is in UTF-16 units, not `wchar_t` elements: "ab" gives count 2 and then 4 bytes.
    const auto count = static_cast<std::int32_t>(UTF16Length(name.data(), length));
    if (!binary::writeInt32(stream, count)) {
        logError(L"Failed to write int '%d'", count);
        return false;
    }
    std::string bytes;
    appendUTF16LE(name.data(), length, bytes);
    // An empty name consists of its count alone. If this write fails, the count is already in the
    // stream.
    if (!bytes.empty() && !stream.write(bytes.data(), static_cast<unsigned>(bytes.size()))) {
        logError(L"Failed to write string '%s'", name.c_str());
        return false;
    }
    return true;
}

bool ValueTraitsBase::readName(InputStream& stream, std::wstring& name)
{
    // Result 1 is reported as a failure of the count, any other nonzero result as one of the text.
    switch (binary::readText(stream, name)) {
    case 0:
        return true;
    case 1:
        logError(L"Failed to read int");
        return false;
    default:
        logError(L"Failed to read string");
        return false;
    }
}

} // namespace db
