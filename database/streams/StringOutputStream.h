#pragma once
/// \file
/// db::StringOutputStream: appends bytes to a wide string, two per character.

#include "database/streams/OutputStream.h"

#include <string>

namespace db {

/// Appends each pair of bytes written to the referenced wide string as one
/// character (first byte low, second byte high); an odd last byte of a write
/// is dropped. The caller keeps the string alive while the stream is used.
class StringOutputStream : public OutputStream {
public:
    StringOutputStream(std::wstring& text, OutputStreamEncoding encoding)
        : OutputStream(encoding), m_text(text)
    {
    }

    /// Always true.
    bool isOK() const override { return true; }
    using OutputStream::write;
    /// Appends count / 2 characters; false only for a null pointer.
    bool write(const char* bytes, unsigned count) override;

private:
    std::wstring& m_text;
};

} // namespace db
