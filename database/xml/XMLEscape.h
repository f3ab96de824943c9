#pragma once
/// \file
/// How text is made safe for XML 1.0 documents, and how a loader undoes the
/// one encoding of our own.
///
/// Element text and attribute values use the entity and character references
/// XML defines: "<" as &lt;, ">" as &gt;, "&" as &amp;, "'" as &apos;, the
/// quotation mark as &quot;, and tab, line feed and carriage return as &#x09;,
/// &#x0A; and &#x0D; (references keep them exact in attribute values and
/// keep a carriage return from being turned into a line feed).
///
/// XML 1.0 cannot carry the other characters below U+0020 (not even as
/// references), U+FFFE, U+FFFF, or a surrogate that is not part of a pair.
/// Such a code unit is written as the character marker U+FFF0 (an unassigned
/// code point that XML allows) followed by exactly four upper-case hexadecimal
/// digits of the unit: U+001B becomes U+FFF0 "001B". A U+FFF0 in the text is
/// itself written as U+FFF0 "FFF0", so the encoding is reversible. In element
/// text and attribute values the marker is written as the reference &#xFFF0;;
/// inside CDATA sections it is written as the character itself (CDATA holds
/// no references), and there a carriage return is marked too. Loaders call
/// decodeXMLCharacterMarkers() on every text and attribute value they read.
/// Values above U+10FFFF are not characters at all and become U+FFFD.

#include <cstddef>
#include <string>

namespace db {

/// The character that introduces a marked code unit (see the file comment).
constexpr wchar_t kXMLCharacterMarker = 0xFFF0;

/// Appends `length` characters of `text`, escaped for element text or an
/// attribute value, to `out`.
void appendEscapedXMLText(const wchar_t* text, std::size_t length, std::wstring& out);

/// Appends `length` characters of `text` for the inside of a CDATA section:
/// no references; "]]>" is split as "]]]]><![CDATA[>" (which reads back as
/// "]]>"), also when it spans several calls: `trailingBrackets` carries the
/// number of "]" (0 to 2) that ended the section's text so far and starts at
/// 0 for each section. Marked characters as in the file comment.
void appendCDATAText(const wchar_t* text, std::size_t length, int& trailingBrackets,
                     std::wstring& out);

/// Appends `length` characters of `text` for the inside of a comment: "--"
/// (not allowed in a comment) gets a space between the hyphens, also across
/// calls: `lastWasHyphen` carries whether the comment's text so far ended in
/// "-" and starts false for each comment. Marked characters as in CDATA.
void appendCommentText(const wchar_t* text, std::size_t length, bool& lastWasHyphen,
                       std::wstring& out);

/// Replaces every U+FFF0 followed by four hexadecimal digits by the code unit
/// the digits give; a U+FFF0 not followed by four digits stays as it is.
void decodeXMLCharacterMarkers(std::wstring& text);

} // namespace db
