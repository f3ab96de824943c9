#include "database/streams/OutputStream.h"

#include "database/streams/TextEncoding.h"

#include <cstring>
#include <cwchar>

namespace db {

OutputStream::~OutputStream() = default;

bool OutputStream::write(const wchar_t* text, unsigned length)
{
    if (!text)
        return false;
    m_encoded.clear();
    if (m_encoding == UTF8Encoding) {
        m_encoded.resize(UTF8Length(text, length));
        UTF8FromUCS2(text, length, m_encoded.data(), static_cast<unsigned>(m_encoded.size()));
    } else {
        appendUTF16LE(text, length, m_encoded);
    }
    return write(m_encoded.data(), static_cast<unsigned>(m_encoded.size()));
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
