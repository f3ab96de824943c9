#pragma once
/// \file
/// db::OutputStream: the byte sink every saver writes to, with the text
/// operation that encodes wide text as UTF-8 or as UTF-16 code units.

#include "database/streams/StreamModes.h"

#include <string>

namespace db {

/// Abstract byte sink. Narrow text always passes as raw bytes; wide text is
/// encoded by the stream's encoding (UTF8Encoding: UTF-8; UCS2Encoding:
/// UTF-16 code units, two bytes each, little-endian, a surrogate pair for a
/// character above U+FFFF). Streams are not copied.
class OutputStream {
public:
    explicit OutputStream(OutputStreamEncoding encoding) : m_encoding(encoding) {}
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;
    virtual ~OutputStream();

    /// Whether writes can succeed.
    virtual bool isOK() const = 0;
    /// Writes `count` raw bytes; true when all of them were taken. A null
    /// pointer answers false.
    virtual bool write(const char* bytes, unsigned count) = 0;

    /// The encoding given to the constructor.
    OutputStreamEncoding getEncoding() const { return m_encoding; }

    /// The text operation: writes `length` characters of `text` in the
    /// stream's encoding, in one raw write. UTF-8 stops at a zero character;
    /// UTF-16 writes all `length` characters. False for a null text or when
    /// the raw write fails.
    bool write(const wchar_t* text, unsigned length);
    /// Raw bytes of a narrow string.
    bool write(const std::string& text);
    /// The text operation on a wide string.
    bool write(const std::wstring& text);
    /// `length` characters of `text` as UTF-16 code units whatever the
    /// stream's encoding (the strings of the binary form), in one raw write.
    /// False for a null text or when the raw write fails.
    bool writeUTF16(const wchar_t* text, unsigned length);

    /// One raw byte.
    OutputStream& operator<<(char c);
    /// One character through the text operation.
    OutputStream& operator<<(wchar_t c);
    /// Raw bytes up to the terminator (not written); null writes nothing.
    OutputStream& operator<<(const char* text);
    /// The text operation up to the terminator; null writes nothing.
    OutputStream& operator<<(const wchar_t* text);
    /// Raw bytes of a narrow string.
    OutputStream& operator<<(const std::string& text);
    /// The text operation on a wide string.
    OutputStream& operator<<(const std::wstring& text);

private:
    /// Empties m_encoded and gives it room for `bytes`.
    void clearEncoded(std::size_t bytes);

    OutputStreamEncoding m_encoding;
    /// The encoded bytes of the text operation, kept from one write to the
    /// next so that a save does not allocate them for each text it writes.
    std::string m_encoded;
};

} // namespace db
