/*
 * Turns the text overloads and stream operators into calls of the virtual byte write that a
 * derived sink supplies. Wide text is first encoded into m_encoded, a buffer shared by the text
 * writes and emptied before each, then handed on in one piece; narrow text goes straight through.
 * The operators return the stream and not the write result, so a caller that needs the result must
 * use write.
 */
#include "database/streams/OutputStream.h"

#include "database/streams/TextEncoding.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace db {

OutputStream::~OutputStream() = default;

bool OutputStream::write(const wchar_t* text, unsigned length)
{
    if (!text)
        return false;
    if (m_encoding != UTF8Encoding)
        return writeUTF16(text, length);
    // The length is measured first because the encoder writes into storage that must already have
    // its final size.
    const unsigned size = UTF8Length(text, length);
    clearEncoded(size);
    m_encoded.resize(size);
    UTF8FromUCS2(text, length, m_encoded.data(), static_cast<unsigned>(m_encoded.size()));
    return write(m_encoded.data(), static_cast<unsigned>(m_encoded.size()));
}

bool OutputStream::writeUTF16(const wchar_t* text, unsigned length)
{
    if (!text)
        return false;
    // Two bytes per character is only the starting room; a character above U+FFFF takes four, and
    // the string grows as needed.
    clearEncoded(2u * length);
    appendUTF16LE(text, length, m_encoded);
    return write(m_encoded.data(), static_cast<unsigned>(m_encoded.size()));
}

void OutputStream::clearEncoded(std::size_t bytes)
{
    // A text that does not fit the buffer's room makes room for the texts
    // of a save (names, values, XML tokens) at once, rather than growing
    // through the small sizes.
    constexpr std::size_t kEncodedRoom = 256;
    m_encoded.clear();
    // A 40-byte text that does not fit reserves at least 256 bytes, a 600-byte text at least 600.
    if (bytes > m_encoded.capacity())
        m_encoded.reserve(std::max(bytes, kEncodedRoom));
}

bool OutputStream::write(const std::string& text)
{
    return write(text.data(), static_cast<unsigned>(text.size()));
}

bool OutputStream::write(const std::wstring& text)
{
    return write(text.data(), static_cast<unsigned>(text.size()));
}

OutputStream& OutputStream::operator<<(char c)
{
    write(&c, 1);
    return *this;
}

OutputStream& OutputStream::operator<<(wchar_t c)
{
    write(&c, 1);
    return *this;
}

OutputStream& OutputStream::operator<<(const char* text)
{
    if (text)
        write(text, static_cast<unsigned>(std::strlen(text)));
    return *this;
}

OutputStream& OutputStream::operator<<(const wchar_t* text)
{
    if (text)
        write(text, static_cast<unsigned>(std::wcslen(text)));
    return *this;
}

OutputStream& OutputStream::operator<<(const std::string& text)
{
    write(text);
    return *this;
}

OutputStream& OutputStream::operator<<(const std::wstring& text)
{
    write(text);
    return *this;
}

} // namespace db
