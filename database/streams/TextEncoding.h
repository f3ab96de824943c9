#pragma once
/// \file
/// Conversions between the wide strings held in memory (one wchar_t per
/// Unicode code point, 32 bits on this platform) and the two encodings used
/// on disk: UTF-8 (XML documents) and UTF-16 little-endian code units (binary
/// streams, undo items, the "UCS-2" encoding of the output streams).
///
/// This is the one place where text changes form; streams and loaders call
/// these functions at their boundaries.
///
/// Rules shared by the encoders:
/// - A code point above U+FFFF becomes real four-byte UTF-8 and a surrogate
///   pair in UTF-16.
/// - A high surrogate directly followed by a low surrogate in the wide text
///   (text that came through a UTF-16 path without being decoded) is taken as
///   the one code point the pair stands for.
/// - Values that UTF-8 cannot carry (a lone surrogate, anything above
///   U+10FFFF) are written as U+FFFD. The UTF-16 encoder keeps lone
///   surrogates as they are, so UTF-16 round trips stay exact.

#include <cstddef>
#include <string>

namespace db {

/// Number of bytes UTF8FromUCS2 produces for the same arguments: walks at
/// most `length` characters and stops early at a zero character.
unsigned UTF8Length(const wchar_t* text, unsigned length);

/// Encodes at most `length` characters of `text` (stopping at a zero
/// character) as UTF-8 into `out`, writing no terminator. Never writes more
/// than `outSize` bytes: a character whose encoding does not fit ends the
/// conversion. Answers the number of bytes written; a null text or buffer
/// gives 0.
unsigned UTF8FromUCS2(const wchar_t* text, unsigned length, char* out, unsigned outSize);

/// Number of UTF-16 code units the first `length` characters of `text` take
/// (zero characters included): 2 for a code point above U+FFFF, else 1.
unsigned UTF16Length(const wchar_t* text, unsigned length);

/// Appends the first `length` characters of `text` (zero characters
/// included) to `out` as UTF-16 code units, two bytes each, low byte first.
void appendUTF16LE(const wchar_t* text, unsigned length, std::string& out);

/// Decodes `count` UTF-16 code units given as little-endian byte pairs
/// (`bytes` holds 2 x count bytes). Surrogate pairs become one character;
/// lone surrogates are kept as they are.
std::wstring wideFromUTF16LE(const char* bytes, std::size_t count);
/// The same into `text`, whose memory is reused.
void assignWideFromUTF16LE(std::wstring& text, const char* bytes, std::size_t count);

/// Decodes UTF-8. Each byte that does not start a well-formed sequence
/// becomes U+FFFD; a surrogate encoded on its own (three bytes each, as older
/// writers produced for characters above U+FFFF) is decoded and a high/low
/// pair is joined into one character.
std::wstring wideFromUTF8(const char* bytes, std::size_t size);

/// The whole of `text` as UTF-8 (stops at a zero character, as UTF8FromUCS2).
std::string UTF8FromWide(const std::wstring& text);

/// The bytes of the file name `path` as the system takes it: UTF-8, with
/// the bytes that were no UTF-8 when the name came in (escaped as
/// U+DC80..U+DCFF by the utility layer's stringToWstring) restored, so a
/// name that is not valid UTF-8 opens and saves the file it names.
std::string fileNameFromWide(const std::wstring& path);

} // namespace db
