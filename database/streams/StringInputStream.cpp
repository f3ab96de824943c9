/*
 * Encodes the whole string once, on construction, and then serves reads from that private copy, so
 * later changes to the string have no effect. getData returns the full content wherever the read
 * position stands.
 */
#include "database/streams/StringInputStream.h"

#include "database/streams/TextEncoding.h"

#include <algorithm>
#include <cstring>

namespace db {

StringInputStream::StringInputStream(const std::wstring& text)
{
    appendUTF16LE(text.data(), static_cast<unsigned>(text.size()), m_bytes);
}

unsigned StringInputStream::read(char* buffer, unsigned count)
{
    const auto size = static_cast<unsigned>(m_bytes.size());
    if (!buffer || m_position >= size)
        return 0;
    const unsigned n = std::min(count, size - m_position);
    std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    return n;
}

const char* StringInputStream::getData(unsigned& size) const
{
    size = static_cast<unsigned>(m_bytes.size());
    return m_bytes.data();
}

} // namespace db
