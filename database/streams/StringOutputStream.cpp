/*
 * Rebuilds wide characters from little-endian byte pairs: the bytes 41 00 give U+0041.
 */
#include "database/streams/StringOutputStream.h"

namespace db {

bool StringOutputStream::write(const char* bytes, unsigned count)
{
    if (!bytes)
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    // Three bytes give one character, and the call still answers true.
    const unsigned characters = count / 2;
    m_text.reserve(m_text.size() + characters);
    for (unsigned i = 0; i < characters; ++i)
        m_text.push_back(static_cast<wchar_t>(b[2 * i] | (b[2 * i + 1] << 8)));
    return true;
}

} // namespace db
