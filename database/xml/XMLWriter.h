#pragma once
/// \file
/// db::XMLWriter: writes XML documents as a stream of tokens on an
/// OutputStream, deciding line breaks and tab indentation, and escaping text.
///
/// Layout when indenting: every start tag begins a new line indented by one
/// tab per enclosing element; an element with text content stays on one line;
/// an element with children ends on a line of its own; an element with
/// neither ends with "/>" right after its last XML attribute; no line break
/// follows the last end tag. Without indenting the document is one line.
///
/// Text and XML attribute values are escaped as XMLEscape.h describes, so no
/// value can break the document or add markup to it; inside CDATA sections a
/// "]]>" is split over two sections, and inside comments "--" is broken up.
/// Mixed content (text and child elements in one element) is not supported.

#include "database/xml/XMLAttribute.h"

#include <string>
#include <vector>

namespace KQP {
class Vector3;
class Matrix34;
class Quat;
} // namespace KQP

namespace db {

class OutputStream;

/// Tokens passed to XMLWriter::operator<<. Values outside 1 to 7 are ignored;
/// the fixed underlying type makes every int a value the writer may receive.
enum XMLWriterDirective : int {
    StartElement = 1, ///< begins a start tag: the next text is the tag name
    EndElement = 2,   ///< ends the innermost open element
    StartComment = 3, ///< begins a comment
    EndComment = 4,   ///< ends a comment
    StartCDATA = 5,   ///< begins a CDATA section
    EndCDATA = 6,     ///< ends a CDATA section
    LineBreak = 7     ///< asks for a line break before the next token
};

/// Writes XML tokens on a stream that the caller keeps alive. The writer
/// never fails: misuse is logged and writing goes on; the stream's write
/// results are not reported.
class XMLWriter {
public:
    /// A writer on `stream`; line breaks and tabs are written only when
    /// `indenting` is set.
    XMLWriter(OutputStream& stream, bool indenting);
    XMLWriter(const XMLWriter&) = delete;
    XMLWriter& operator=(const XMLWriter&) = delete;
    ~XMLWriter();

    /// Text: the tag name right after StartElement, else element content
    /// (which closes the start tag). Escaped outside comments and CDATA; a
    /// null text writes nothing.
    XMLWriter& operator<<(const wchar_t* text);
    /// As the terminated form.
    XMLWriter& operator<<(const std::wstring& text);
    /// Narrow text is not accepted (it would otherwise convert to bool).
    XMLWriter& operator<<(const char* text) = delete;
    /// Text as above but never escaped: the caller vouches for it.
    XMLWriter& rawOutput(const wchar_t* text);
    /// As the terminated form.
    XMLWriter& rawOutput(const std::wstring& text);

    /// The value in decimal, as text.
    XMLWriter& operator<<(int value);
    /// "1" or "0", as text.
    XMLWriter& operator<<(bool value);
    /// The eight hexadecimal digits of the bit pattern, as text.
    XMLWriter& operator<<(float value);
    /// Sixteen hexadecimal digits, low half first, as text.
    XMLWriter& operator<<(double value);

    /// name="value" inside the current start tag, the value escaped (the name
    /// is written as given: callers pass valid XML names). Outside
    /// a start tag logs the error "Attribute '<name>' specified outside
    /// element '<element>' start tag" and writes it anyway.
    XMLWriter& operator<<(const XMLAttribute& attribute);
    /// The "<?xml version=... encoding=...?>" line. On a stream that is not
    /// UTF-8 logs the error "Streams used for outputting XML must use UTF-8
    /// encoding" and writes it anyway.
    XMLWriter& operator<<(const XMLDeclaration& declaration);
    /// Applies a directive (see XMLWriterDirective).
    XMLWriter& operator<<(XMLWriterDirective directive);

    /// Child elements "X", "Y", "Z" with the x, y, z components.
    XMLWriter& operator<<(const KQP::Vector3& value);
    /// Child elements "X", "Y", "Z", "W".
    XMLWriter& operator<<(const KQP::Quat& value);
    /// Child elements "R0" to "R3", one per row, each holding "C0", "C1",
    /// "C2" with the row's first three components.
    XMLWriter& operator<<(const KQP::Matrix34& value);

private:
    enum class Section { None, Comment, CDATA };

    void newLine();
    void writeText(const wchar_t* text, std::size_t length, bool escape);
    void writeEscapedString(const wchar_t* text, std::size_t length);
    void put(const wchar_t* text);
    void put(const std::wstring& text);
    void closeStartTagForChild();
    void startElement();
    void endElement();
    void startComment();
    void startCDATA();
    void writeFloatElement(const wchar_t* name, float value);

    OutputStream& m_stream;
    const bool m_indenting;
    int m_indentationLevel = 0;
    bool m_startTagOpen = false;
    Section m_section = Section::None; // escaping is on outside sections
    bool m_lineWritten = false;
    bool m_lineBreakPending = false;
    std::wstring m_elementName;
    /// The names of the open elements whose start tags are closed, the
    /// innermost last: the first m_openCount entries. Entries past them are
    /// kept (and swapped with m_elementName) so that their strings are reused.
    std::vector<std::wstring> m_openElements;
    std::size_t m_openCount = 0;
    /// What the writer builds before putting it on the stream (escaped text,
    /// an XML attribute, an end tag, a line break), kept from one use to the
    /// next so that it is not allocated for each.
    std::wstring m_text;
    int m_cdataTrailingBrackets = 0;
    bool m_commentLastWasHyphen = false;
};

} // namespace db
