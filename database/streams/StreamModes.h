#pragma once
/// \file
/// The two plain enumerations the file and text streams are configured with.

namespace db {

/// How a file stream opens its file. Both modes read and write the raw bytes
/// on this platform: there is no line-end translation.
enum FileOpenMode {
    TextMode = 0,   ///< opened as text
    BinaryMode = 1  ///< opened as raw bytes
};

/// How an output stream encodes wide text (OutputStream::write with wide
/// characters). Neither encoding writes a byte-order mark.
enum OutputStreamEncoding {
    UCS2Encoding = 0,  ///< UTF-16 code units, two bytes each, little-endian
    UTF8Encoding = 1   ///< UTF-8
};

} // namespace db
