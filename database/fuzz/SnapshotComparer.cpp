/*
 * Checks a binary save against expected bytes while it is being written, keeping only a position
 * and an equality flag.
 */
#include "database/fuzz/SnapshotComparer.h"

#include "database/formats/SaverBinary.h"
#include "database/streams/StreamModes.h"

namespace db::fuzz {

ComparingOutput::ComparingOutput(std::string_view expected) : OutputStream(UCS2Encoding), m_expected(expected) {}

bool ComparingOutput::write(const char* bytes, unsigned count)
{
    if (!bytes)
        return false;
    // While equal, the bytes written so far are a prefix of `expected`.
    if (m_equal)
        m_equal = m_expected.substr(m_position, count) == std::string_view(bytes, count);
    // It advances after a mismatch too; substr is then skipped, so a position past the end cannot
    // make it throw.
    m_position += count;
    return true;
}

bool hasSnapshot(Attribute& attribute, std::string_view expected)
{
    ComparingOutput out(expected);
    SaverBinary saver(out, 0);
    if (!saver.save(attribute))
        return expected == kBinarySaveFailed;
    return out.wroteExpected();
}

} // namespace db::fuzz
