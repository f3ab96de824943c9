/*
 * Writes wide text as escaped XML text, CDATA content or comment content, and undoes the marker
 * form on reading. The three appenders share appendSpecial for surrogates and for characters XML
 * cannot carry, and treat the rest by the rules of their own context. A marked character becomes
 * the marker and four hexadecimal digits, which decodeXMLCharacterMarkers turns back; an Invalid
 * one becomes U+FFFD and is lost. The CDATA and comment appenders keep state in a reference
 * parameter, so a sequence split between two calls is still caught if the caller passes the same
 * variable on.
 */
#include "database/xml/XMLEscape.h"

#include <cstdint>

namespace db {

namespace {

enum class CharKind {
    Plain,      // written as it is
    Pair,       // a high and a low surrogate, written as they are
    Whitespace, // tab, line feed or carriage return
    Marked,     // written as the marker and four digits
    Invalid     // not a character: written as U+FFFD
};

char32_t at(const wchar_t* text, std::size_t i)
{
    // Where wchar_t is signed and 32 bits wide, a negative value becomes one above 0x10FFFF here
    // and is classified as Invalid.
    return static_cast<char32_t>(static_cast<std::uint32_t>(text[i]));
}

CharKind classify(const wchar_t* text, std::size_t i, std::size_t length)
{
    const char32_t c = at(text, i);
    if (c == 0x09 || c == 0x0A || c == 0x0D)
        return CharKind::Whitespace;
    if (c < 0x20)
        return CharKind::Marked;
    // Tested before the lone surrogates below, which would otherwise claim both halves. A high
    // surrogate at the end of the text has no partner to look at and is marked.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && at(text, i + 1) >= 0xDC00 &&
        at(text, i + 1) <= 0xDFFF)
        return CharKind::Pair;
    // The marker itself is marked too; otherwise a marker in the text that happens to precede four
    // hexadecimal digits would be decoded on reading.
    if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF ||
        c == static_cast<char32_t>(kXMLCharacterMarker))
        return CharKind::Marked;
    if (c > 0x10FFFF)
        return CharKind::Invalid;
    return CharKind::Plain;
}

constexpr wchar_t kUpperDigits[] = L"0123456789ABCDEF";

void appendHex(std::uint32_t value, int digits, std::wstring& out)
{
    // Highest digit first, zeros kept: 0x1F with four digits gives "001F".
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out.push_back(kUpperDigits[(value >> shift) & 0xF]);
}

void appendMarked(char32_t c, bool asReference, std::wstring& out)
{
    if (asReference)
        out += L"&#xFFF0;";
    else
        out.push_back(kXMLCharacterMarker);
    appendHex(c, 4, out);
}

// Handles the kinds every context shares; answers false for Plain and
// Whitespace, which the caller writes its own way. Moves `i` past a pair.
bool appendSpecial(const wchar_t* text, std::size_t& i, std::size_t length, bool asReference,
                   std::wstring& out)
{
    switch (classify(text, i, length)) {
    case CharKind::Pair:
        out.push_back(text[i]);
        out.push_back(text[++i]);
        return true;
    case CharKind::Marked:
        appendMarked(at(text, i), asReference, out);
        return true;
    case CharKind::Invalid:
        out.push_back(static_cast<wchar_t>(0xFFFD));
        return true;
    default:
        return false;
    }
}

int hexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

} // namespace

void appendEscapedXMLText(const wchar_t* text, std::size_t length, std::wstring& out)
{
    if (!text)
        return;
    out.reserve(out.size() + length);
    for (std::size_t i = 0; i < length; ++i) {
        if (appendSpecial(text, i, length, true, out))
            continue;
        const wchar_t c = text[i];
        switch (c) {
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'&': out += L"&amp;"; break;
        case L'\'': out += L"&apos;"; break;
        case L'"': out += L"&quot;"; break;
        case L'\t':
        case L'\n':
        case L'\r':
            // A parser turns literal white space in attribute values into spaces, but keeps a
            // reference: a tab is written as "&#x09;".
            out += L"&#x";
            appendHex(static_cast<std::uint32_t>(c), 2, out);
            out.push_back(L';');
            break;
        default: out.push_back(c); break;
        }
    }
}

void appendCDATAText(const wchar_t* text, std::size_t length, int& trailingBrackets,
                     std::wstring& out)
{
    if (!text)
        return;
    for (std::size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        // The count comes from the output so far, earlier calls included: "]]>" is written as
        // "]]]]><![CDATA[>".
        if (c == L'>' && trailingBrackets >= 2) {
            // "]]" has been written: end the section and open a new one, so
            // that the ">" is not read as the end of the section.
            out += L"]]><![CDATA[>";
            trailingBrackets = 0;
            continue;
        }
        if (c == L']') {
            out.push_back(c);
            // Held at 2, since "]]]" still ends in "]]".
            trailingBrackets = trailingBrackets < 2 ? trailingBrackets + 1 : 2;
            continue;
        }
        trailingBrackets = 0;
        // A parser reads a bare carriage return as a line feed, and CDATA has no references, so
        // the marker form is used.
        if (c == L'\r')
            appendMarked(c, false, out);
        else if (!appendSpecial(text, i, length, false, out))
            out.push_back(c);
    }
}

void appendCommentText(const wchar_t* text, std::size_t length, bool& lastWasHyphen,
                       std::wstring& out)
{
    if (!text)
        return;
    for (std::size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (c == L'-') {
            // XML forbids "--" inside a comment: "a--b" becomes "a- -b".
            if (lastWasHyphen)
                out.push_back(L' ');
            out.push_back(c);
            lastWasHyphen = true;
            continue;
        }
        lastWasHyphen = false;
        if (!appendSpecial(text, i, length, false, out))
            out.push_back(c);
    }
}

void decodeXMLCharacterMarkers(std::wstring& text)
{
    // Decodes in place: w never passes r, because five characters shrink to one.
    std::size_t w = 0;
    for (std::size_t r = 0; r < text.size(); ++r) {
        // A marker without four hexadecimal digits after it is kept as ordinary text.
        if (text[r] == kXMLCharacterMarker && r + 4 < text.size()) {
            std::uint32_t value = 0;
            bool ok = true;
            for (std::size_t k = 1; ok && k <= 4; ++k) {
                const int v = hexValue(text[r + k]);
                if (v < 0)
                    ok = false;
                else
                    value = (value << 4) | static_cast<std::uint32_t>(v);
            }
            if (ok) {
                text[w++] = static_cast<wchar_t>(value);
                // The decoded character is not examined again, so a restored marker followed by
                // "0041" stays those five characters.
                r += 4;
                continue;
            }
        }
        text[w++] = text[r];
    }
    text.resize(w);
}

} // namespace db
