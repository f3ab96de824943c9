#include "database/streams/BinaryFields.h"

#include "database/base/Log.h"
#include "database/streams/InputStream.h"
#include "database/streams/OutputStream.h"
#include "database/streams/TextEncoding.h"

#include <algorithm>
#include <cstring>

namespace db {

namespace {

/// Writes the bytes of `word`, lowest first.
template <typename Word>
bool writeWord(OutputStream& stream, Word word)
{
    char bytes[sizeof(Word)];
    // The shift stays below the word's width, as i stops at sizeof(Word) - 1. For the 32-bit word
    // 513 (0x0201) the bytes are 01 02 00 00.
    for (std::size_t i = 0; i < sizeof(Word); ++i)
        bytes[i] = static_cast<char>((word >> (8 * i)) & 0xFF);
    return stream.write(bytes, sizeof(Word));
}

/// Reads `word` as bytes lowest first; false on a short read.
template <typename Word>
bool readWord(InputStream& stream, Word& word)
{
    unsigned char bytes[sizeof(Word)];
    // A short read returns before `word` is touched, so the caller's value survives, though the
    // bytes that did arrive are consumed.
    if (stream.read(reinterpret_cast<char*>(bytes), sizeof(Word)) != sizeof(Word))
        return false;
    word = 0;
    // Each byte is widened to Word before shifting; as a plain int, the upper bytes of a 64-bit
    // word would be shifted out of range. Bytes 01 02 00 00 give 1 | 2 << 8 = 513.
    for (std::size_t i = 0; i < sizeof(Word); ++i)
        word |= static_cast<Word>(bytes[i]) << (8 * i);
    return true;
}

/// The int32 value as the unsigned word of the same bits, and back.
bool writeInt32(OutputStream& stream, std::int32_t value)
{
    // Going through the unsigned type keeps the shifts free of sign handling: -2 becomes
    // 0xFFFFFFFE and is stored as FE FF FF FF.
    return writeWord(stream, static_cast<std::uint32_t>(value));
}

bool readInt32(InputStream& stream, std::int32_t& value)
{
    std::uint32_t word = 0;
    if (!readWord(stream, word))
        return false;
    value = static_cast<std::int32_t>(word);
    return true;
}

/// An IEEE value through the unsigned word of its size.
template <typename Word, typename Real>
bool writeReal(OutputStream& stream, Real value)
{
    static_assert(sizeof(Word) == sizeof(Real));
    Word word;
    // Copying the bits, rather than converting the number, keeps the exact pattern without
    // breaking aliasing rules: 1.0f is 0x3F800000, stored as 00 00 80 3F.
    std::memcpy(&word, &value, sizeof word);
    return writeWord(stream, word);
}

template <typename Word, typename Real>
bool readReal(InputStream& stream, Real& value)
{
    Word word;
    if (!readWord(stream, word))
        return false;
    std::memcpy(&value, &word, sizeof value);
    return true;
}

// Answers false so that readers can chain it after `||`: it runs, and logs, only when the read
// before it failed.
bool failed(const wchar_t* message)
{
    logError(message);
    return false;
}

} // namespace

bool BinaryFields::writeChar(OutputStream& stream, char value)
{
    if (stream.write(&value, 1))
        return true;
    // The step through unsigned char stops a negative char from being sign-extended into a huge
    // wide character in the message.
    logError(L"Failed to write char '%c'", static_cast<wchar_t>(static_cast<unsigned char>(value)));
    return false;
}

bool BinaryFields::readChar(InputStream& stream, char& value)
{
    return stream.read(&value, 1) == 1 || failed(L"Failed to read char");
}

bool BinaryFields::writeBool(OutputStream& stream, bool value)
{
    const char byte = value ? 1 : 0;
    if (stream.write(&byte, 1))
        return true;
    logError(L"Failed to write bool '%d'", static_cast<int>(byte));
    return false;
}

bool BinaryFields::readBool(InputStream& stream, bool& value)
{
    char byte = 0;
    if (stream.read(&byte, 1) != 1)
        return failed(L"Failed to read bool");
    value = byte != 0;
    return true;
}

bool BinaryFields::writeInt(OutputStream& stream, std::int32_t value)
{
    if (writeInt32(stream, value))
        return true;
    logError(L"Failed to write int '%d'", value);
    return false;
}

bool BinaryFields::readInt(InputStream& stream, std::int32_t& value)
{
    return readInt32(stream, value) || failed(L"Failed to read int");
}

bool BinaryFields::writeCount(OutputStream& stream, std::int32_t count) { return writeInt(stream, count); }

bool BinaryFields::readCount(InputStream& stream, std::int32_t& count)
{
    // The sign is tested after the read has stored the number, so a refused negative count is
    // still left in `count`; callers must go by the result.
    return (readInt32(stream, count) && count >= 0) || failed(L"Failed to read int");
}

bool BinaryFields::writeString(OutputStream& stream, const std::wstring& value)
{
    const auto length = static_cast<unsigned>(value.size());
    // The prefix counts UTF-16 code units, not wchar_t elements. Where wchar_t has 32 bits, one
    // character above U+FFFF has size 1 but counts 2, and a reader given 1 would stop halfway
    // through it.
    if (!writeInt(stream, static_cast<std::int32_t>(UTF16Length(value.data(), length))))
        return false;
    // The stream encodes the code units in the buffer it keeps for its texts.
    if (length != 0 && !stream.writeUTF16(value.data(), length)) {
        logError(L"Failed to write string '%s'", value.c_str());
        return false;
    }
    return true;
}

bool BinaryFields::readString(InputStream& stream, std::wstring& value)
{
    // A string whose count and code units all lie in memory is decoded from
    // there, as the reads below would decode it.
    unsigned available = 0;
    if (const char* data = stream.getUnreadData(available); data && available >= 4) {
        const std::int32_t units = intAt(reinterpret_cast<const unsigned char*>(data));
        if (units >= 0 && 2 * static_cast<std::uint64_t>(units) <= available - 4) {
            assignWideFromUTF16LE(value, data + 4, static_cast<std::size_t>(units));
            const unsigned size = 4 + 2 * static_cast<unsigned>(units);
            return stream.skip(size) == size || failed(L"Failed to read string");
        }
    }
    std::int32_t count = 0;
    return readCount(stream, count) &&
           (stream.readText(value, static_cast<unsigned>(count)) || failed(L"Failed to read string"));
}

bool BinaryFields::writeFloat(OutputStream& stream, float value)
{
    if (writeReal<std::uint32_t>(stream, value))
        return true;
    logError(L"Failed to write float '%f'", static_cast<double>(value));
    return false;
}

bool BinaryFields::readFloat(InputStream& stream, float& value)
{
    return readReal<std::uint32_t>(stream, value) || failed(L"Failed to read float");
}

bool BinaryFields::readFloats(InputStream& stream, float* values, unsigned count)
{
    // In runs of a buffer's size; a vector, quaternion or matrix is one run.
    constexpr unsigned kRun = 16;
    unsigned char bytes[4 * kRun];
    // A count of 20 takes two passes, 16 floats (64 bytes) then 4 (16 bytes); a count of 0 reads
    // nothing and succeeds.
    for (unsigned done = 0; done < count;) {
        const unsigned run = std::min(kRun, count - done);
        const unsigned got = stream.read(reinterpret_cast<char*>(bytes), 4 * run);
        // Whole floats are stored before the short read is reported: with 10 bytes received, 10 /
        // 4 = 2 values are set and the last 2 bytes are dropped.
        for (unsigned i = 0; i < got / 4; ++i) {
            std::uint32_t word = 0;
            for (unsigned b = 0; b < 4; ++b)
                word |= static_cast<std::uint32_t>(bytes[4 * i + b]) << (8 * b);
            std::memcpy(&values[done + i], &word, sizeof word);
        }
        if (got != 4 * run)
            return failed(L"Failed to read float");
        done += run;
    }
    return true;
}

bool BinaryFields::writeDouble(OutputStream& stream, double value)
{
    if (writeReal<std::uint64_t>(stream, value))
        return true;
    logError(L"Failed to write double '%f'", value);
    return false;
}

bool BinaryFields::readDouble(InputStream& stream, double& value)
{
    return readReal<std::uint64_t>(stream, value) || failed(L"Failed to read double");
}

} // namespace db
