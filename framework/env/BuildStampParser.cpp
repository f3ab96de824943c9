/*
 * Turns the raw bytes of a build stamp into the fields of a BuildStampInfo. The size word sets the
 * limit for a small reader, which then moves forward through the version and the tagged records,
 * checking the remaining length before each read. The version decides the shape of the revision
 * record. Values are stored as they are read, so a block that breaks off still leaves its earlier
 * fields filled in.
 */
#include "framework/env/BuildStampParser.h"

#include <cstring>
#include <string>

namespace VEK {

namespace {

/// Bounded little-endian reader over the block.
class BlockReader {
public:
    BlockReader(const std::uint8_t* data, std::size_t length, std::size_t start)
        : m_data(data), m_length(length), m_pos(start) {}

    bool readByte(std::uint8_t& out)
    {
        if (m_pos >= m_length)
            return false;
        out = m_data[m_pos++];
        return true;
    }
    bool readInt(std::int32_t& out)
    {
        // The first test keeps the unsigned subtraction from wrapping: with a size word of 6 the
        // reader starts at 8, and 6 - 8 would look like a huge remainder.
        if (m_pos > m_length || m_length - m_pos < 4)
            return false;
        std::uint32_t value = 0;
        // Starts at the highest byte, so bytes 34 12 00 00 (hex) give 0x1234 on any host.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | m_data[m_pos + i];
        m_pos += 4;
        out = static_cast<std::int32_t>(value);
        return true;
    }
    /// A counted string; the count includes the terminating zero.
    bool readString(std::string& out)
    {
        std::int32_t count = 0;
        // A negative count must be refused before the cast makes it huge.
        if (!readInt(count) || count < 0 || static_cast<std::size_t>(count) > m_length - m_pos)
            return false;
        const char* text = reinterpret_cast<const char*>(m_data + m_pos);
        // Stops at the first zero, yet the position moves by the full count: count 5 with "main"
        // and its zero yields four characters.
        out.assign(text, strnlen(text, static_cast<std::size_t>(count)));
        m_pos += static_cast<std::size_t>(count);
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_length;
    std::size_t m_pos;
};

/// An empty string keeps the member's current value.
void keep(wxString& member, const std::string& text)
{
    if (!text.empty())
        member = wxString(text.c_str(), wxConvISO8859_1);
}

} // namespace

std::uint32_t BuildStampParser::getBuildStampSize() const
{
    if (!m_block)
        return 0;
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i)
        size = (size << 8) | m_block[i];
    return size;
}

bool BuildStampParser::parse()
{
    const std::uint32_t size = getBuildStampSize();
    if (size == 0)
        return false;
    BlockReader reader(m_block, size, 8);
    std::int32_t version = 0;
    if (!reader.readInt(version))
        return false;
    // Stored before any record is read, so isValid() can be true even when parse() returns false.
    m_info.m_stampVersion = version;
    for (;;) {
        std::uint8_t tag = 0;
        if (!reader.readByte(tag))
            return false;
        std::string text;
        std::int32_t number = 0;
        switch (tag) {
        case 'E':
            return true;
        case 'D':
        case 'T':
        case 'H':
        case 'I':
        case 'K':
        case 'U': {
            if (!reader.readString(text))
                return false;
            wxString& member = tag == 'D'   ? m_info.m_buildDate
                               : tag == 'T' ? m_info.m_buildTime
                               : tag == 'H' ? m_info.m_buildHost
                               : tag == 'I' ? m_info.m_buildSpec
                               : tag == 'K' ? m_info.m_buildId
                                            : m_info.m_skuId;
            keep(member, text);
            break;
        }
        case 'S':
            // Version 1 holds string and number, version 2 string, number and codeline, version 3
            // number and codeline.
            if (version < 3 && !reader.readString(text))
                return false;
            if (!reader.readInt(number))
                return false;
            m_info.m_revision = number;
            if (version >= 2) {
                if (!reader.readString(text))
                    return false;
                keep(m_info.m_codeline, text);
            }
            break;
        case 'N':
            if (!reader.readInt(number))
                return false;
            m_info.m_buildNumber = number;
            break;
        default:
            // Consumes the tag byte alone, so the loop still advances and must end.
            break;
        }
    }
}

} // namespace VEK
