/*
 * Moves single primitive values between memory and a binary stream. A char or bool is read or
 * written here as one byte, while ints and strings are passed on to ValueTraitsBase. The functions
 * keep no state, so field order is up to the caller.
 */
#include "database/formats/BinaryFields.h"

#include "database/base/Log.h"
#include "database/streams/BinaryValues.h"
#include "database/attributes/ValueTraitsBase.h"
#include "database/streams/InputStream.h"
#include "database/streams/OutputStream.h"

namespace db {

bool BinaryFields::writeChar(OutputStream& stream, char value)
{
    if (stream.write(&value, 1))
        return true;
    // The cast through unsigned char stops a negative char from being sign-extended: byte 0xE9 is
    // logged as character 0xE9.
    logError(L"Failed to write char '%c'", static_cast<wchar_t>(static_cast<unsigned char>(value)));
    return false;
}

bool BinaryFields::writeBool(OutputStream& stream, bool value)
{
    const char byte = value ? 1 : 0;
    if (stream.write(&byte, 1))
        return true;
    logError(L"Failed to write bool '%d'", value ? 1 : 0);
    return false;
}

bool BinaryFields::writeInt(OutputStream& stream, std::int32_t value) { return ValueTraitsBase::writeInt(stream, value); }

bool BinaryFields::writeString(OutputStream& stream, const std::wstring& value)
{
    return ValueTraitsBase::writeName(stream, value);
}

bool BinaryFields::readChar(InputStream& stream, char& value)
{
    if (stream.read(&value, 1) == 1)
        return true;
    logError(L"Failed to read char");
    return false;
}

bool BinaryFields::readBool(InputStream& stream, bool& value)
{
    char byte = 0;
    if (stream.read(&byte, 1) != 1) {
        logError(L"Failed to read bool");
        return false;
    }
    // Any nonzero byte counts as true, though writeBool stores just 0 or 1. A short read leaves
    // value untouched.
    value = byte != 0;
    return true;
}

bool BinaryFields::readInt(InputStream& stream, std::int32_t& value) { return ValueTraitsBase::readInt(stream, value); }

bool BinaryFields::readString(InputStream& stream, std::wstring& value)
{
    return ValueTraitsBase::readName(stream, value);
}

} // namespace db
