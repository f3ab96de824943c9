/*
 * Cuts one token per call out of a text it leaves unchanged, keeping no state: the caller passes
 * the returned pointer back in as the next text.
 */
#include "database/streams/EscapedTokenizer.h"

#include <cwchar>

namespace db {

namespace {

bool isDelimiter(wchar_t c, const wchar_t* delimiters)
{
    // wcschr also finds the terminating zero, so without the first test skipping delimiters would
    // run past the text's end.
    return c != 0 && delimiters && std::wcschr(delimiters, c) != nullptr;
}

} // namespace

const wchar_t* wcstok_r_withEscape(const wchar_t* text, wchar_t* token, unsigned tokenSize,
                                   const wchar_t* delimiters, wchar_t escape)
{
    if (!text || *text == 0 || !token || tokenSize == 0)
        return nullptr;

    const wchar_t* p = text;
    while (isDelimiter(*p, delimiters))
        ++p;

    unsigned stored = 0;
    // One place is kept for the terminator: size 4 splits "abcdef" into "abc" and "def".
    while (*p != 0 && stored + 1 < tokenSize) {
        if (*p == escape) {
            if (p[1] == 0) {
                ++p;
                break;
            }
            token[stored++] = p[1];
            p += 2;
            continue;
        }
        if (isDelimiter(*p, delimiters))
            break;
        token[stored++] = *p++;
    }
    token[stored] = 0;
    return stored == 0 ? nullptr : p;
}

} // namespace db
