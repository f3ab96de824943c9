#pragma once
/// \file
/// db::StringInputStream: reads a wide string as bytes.

#include "database/streams/InputStream.h"

#include <string>

namespace db {

/// Reads the characters of a wide string as bytes: each character as its
/// UTF-16 code units, two bytes each, low byte first (2 x length bytes for
/// text without characters above U+FFFF). This is the inverse of a
/// db::StringOutputStream, whose strings hold one code unit per character.
/// The bytes are taken from the string when the stream is constructed.
class StringInputStream : public InputStream {
public:
    explicit StringInputStream(const std::wstring& text);

    using InputStream::read;
    /// Copies from the string's bytes; 0 for a null buffer or at the end.
    unsigned read(char* buffer, unsigned count) override;
    /// The string's bytes and their count.
    const char* getData(unsigned& size) const override;
    /// Always true.
    bool isOK() const override { return true; }

private:
    std::string m_bytes;
    unsigned m_position = 0;
};

} // namespace db
