#pragma once
/// \file
/// db::wcstok_r_withEscape: the re-entrant tokeniser the attribute path code
/// splits paths with ("a.b[3]" into a, b, 3), honouring an escape character
/// so that names may hold delimiters ("x\.y" is the one token "x.y").

namespace db {

/// Copies the next token of `text` into `token` (at most `tokenSize` - 1
/// characters, then a terminating zero) and answers where to continue, or
/// null when no token is left.
///
/// Leading delimiters are skipped. Copying stops at the end of the text, at
/// an unescaped delimiter, or when the buffer is full. An escape character is
/// dropped and the character after it is copied literally; an escape at the
/// very end of the text ends the token. A null or empty text, an empty token,
/// a null token buffer or a zero buffer size give null. The answer points at
/// the character where copying stopped, so the next call starts there.
const wchar_t* wcstok_r_withEscape(const wchar_t* text, wchar_t* token, unsigned tokenSize,
                                   const wchar_t* delimiters, wchar_t escape);

} // namespace db
