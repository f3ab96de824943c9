#pragma once
/// \file
/// db::InputStream: the byte source every loader reads from.

#include <string>

namespace db {

/// Abstract byte source with a read position. Streams are not copied.
class InputStream {
public:
    InputStream() = default;
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;
    virtual ~InputStream();

    /// Copies up to `count` bytes from the current position into `buffer`,
    /// advances the position by the number copied and answers it (0 at the
    /// end of the data, for a null buffer, or when there is no data).
    virtual unsigned read(char* buffer, unsigned count) = 0;
    /// The whole content without moving the position; its size in bytes goes
    /// to `size`. Null (and size 0) when the stream has no data to offer.
    virtual const char* getData(unsigned& size) const = 0;
    /// Whether the stream has data to offer.
    virtual bool isOK() const = 0;
    /// The bytes from the read position to the end, without moving the
    /// position, their count in `size`; null (size 0) when the stream does
    /// not hold them in memory (the base answers null).
    virtual const char* getUnreadData(unsigned& size) const;
    /// Moves the read position on by up to `count` bytes, as read() would,
    /// and answers the number passed over (the base reads them into a
    /// scratch buffer).
    virtual unsigned skip(unsigned count);

    /// Reads `count` UTF-16 code units (2 x count bytes, little-endian) into
    /// `buffer`, one code unit per element; surrogate pairs stay two elements.
    /// Answers the number of whole code units read. Use readText() to get
    /// decoded text.
    unsigned read(wchar_t* buffer, unsigned count);

    /// Reads `codeUnits` UTF-16 code units and decodes them into `text`
    /// (surrogate pairs become one character). Answers false when the stream
    /// ended first; `text` then holds what was read. A huge count from a
    /// corrupt file costs no more memory than the data actually present.
    bool readText(std::wstring& text, unsigned codeUnits);
};

} // namespace db
