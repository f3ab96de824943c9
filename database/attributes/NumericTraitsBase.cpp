#include "database/attributes/NumericTraitsBase.h"

#include "database/base/Log.h"
#include "database/streams/InputStream.h"
#include "database/streams/OutputStream.h"

#include <cstdint>
#include <cstring>

namespace db {

namespace {

template <typename Word>
bool writeWord(OutputStream& stream, Word word)
{
    char bytes[sizeof(Word)];
    for (std::size_t i = 0; i < sizeof(Word); ++i)
        bytes[i] = static_cast<char>((word >> (8 * i)) & 0xFF);
    return stream.write(bytes, sizeof(Word));
}

template <typename Word>
bool readWord(InputStream& stream, Word& word)
{
    unsigned char bytes[sizeof(Word)];
    if (stream.read(reinterpret_cast<char*>(bytes), sizeof(Word)) != sizeof(Word))
        return false;
    word = 0;
    for (std::size_t i = 0; i < sizeof(Word); ++i)
        word |= static_cast<Word>(bytes[i]) << (8 * i);
    return true;
}

} // namespace

bool NumericTraitsBase::writeFloat(OutputStream& stream, float value)
{
    std::uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    if (writeWord(stream, word))
        return true;
    logError(L"Failed to write float '%f'", static_cast<double>(value));
    return false;
}

bool NumericTraitsBase::readFloat(InputStream& stream, float& value)
{
    std::uint32_t word;
    if (!readWord(stream, word)) {
        logError(L"Failed to read float");
        return false;
    }
    std::memcpy(&value, &word, sizeof value);
    return true;
}

bool NumericTraitsBase::writeDouble(OutputStream& stream, double value)
{
    std::uint64_t word;
    std::memcpy(&word, &value, sizeof word);
    if (writeWord(stream, word))
        return true;
    logError(L"Failed to write double '%f'", value);
    return false;
}

bool NumericTraitsBase::readDouble(InputStream& stream, double& value)
{
    std::uint64_t word;
    if (!readWord(stream, word)) {
        logError(L"Failed to read double");
        return false;
    }
    std::memcpy(&value, &word, sizeof value);
    return true;
}

bool NumericTraitsBase::writeBool(OutputStream& stream, bool value)
{
    const char byte = value ? 1 : 0;
    if (stream.write(&byte, 1))
        return true;
    logError(L"Failed to write bool '%d'", static_cast<int>(byte));
    return false;
}

bool NumericTraitsBase::readBool(InputStream& stream, bool& value)
{
    char byte = 0;
    if (stream.read(&byte, 1) != 1) {
        logError(L"Failed to read bool");
        return false;
    }
    value = byte != 0;
    return true;
}

bool NumericTraitsBase::writeVector3(OutputStream& stream, const KQP::Vector3& v)
{
    return writeFloat(stream, v.x) && writeFloat(stream, v.y) && writeFloat(stream, v.z);
}

bool NumericTraitsBase::readVector3(InputStream& stream, KQP::Vector3& v)
{
    return readFloat(stream, v.x) && readFloat(stream, v.y) && readFloat(stream, v.z);
}

bool NumericTraitsBase::writeQuaternion(OutputStream& stream, const KQP::Quat& q)
{
    return writeFloat(stream, q.x) && writeFloat(stream, q.y) && writeFloat(stream, q.z) && writeFloat(stream, q.w);
}

bool NumericTraitsBase::readQuaternion(InputStream& stream, KQP::Quat& q)
{
    return readFloat(stream, q.x) && readFloat(stream, q.y) && readFloat(stream, q.z) && readFloat(stream, q.w);
}

bool NumericTraitsBase::writeMatrix34(OutputStream& stream, const KQP::Matrix34& m)
{
    for (const KQP::Vector3& row : m.rows)
        if (!writeVector3(stream, row))
            return false;
    return true;
}

bool NumericTraitsBase::readMatrix34(InputStream& stream, KQP::Matrix34& m)
{
    for (KQP::Vector3& row : m.rows)
        if (!readVector3(stream, row))
            return false;
    return true;
}

} // namespace db
