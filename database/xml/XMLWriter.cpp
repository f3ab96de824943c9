/*
 * Turns a chain of << calls into XML by tracking whether a start tag is still open, whether its
 * name is known and whether a line break is owed. Text goes through writeText(), which tells a tag
 * name from content; structure goes through the directive operator to startElement(),
 * endElement(), startComment() or startCDATA(). A break is not written when it is decided but when
 * the next token arrives, through newLine(). An element's name stays in m_elementName until a
 * child moves it to m_openElements, from where endElement() takes it back.
 */
#include "database/xml/XMLWriter.h"

#include "database/base/Log.h"
#include "database/streams/HexFormat.h"
#include "database/streams/OutputStream.h"
#include "database/xml/XMLEscape.h"
#include "numerics/Math3D.h"

#include <algorithm>
#include <charconv>
#include <cwchar>

namespace db {

XMLWriter::XMLWriter(OutputStream& stream, bool indenting)
    : m_stream(stream), m_indenting(indenting)
{
}

XMLWriter::~XMLWriter() = default;

// Writes markup as it stands, past escaping and layout; the count leaves out the terminator.
void XMLWriter::put(const wchar_t* text) { m_stream.write(text, static_cast<unsigned>(std::wcslen(text))); }

void XMLWriter::put(const std::wstring& text) { m_stream.write(text); }

// Writes the owed break as a line feed and one tab per level, so level 2 gives two tabs. It
// overwrites m_text, so callers must call it before they build anything there.
void XMLWriter::newLine()
{
    if (!m_indenting || !m_lineBreakPending)
        return;
    m_text.assign(L"\n");
    m_text.append(m_indentationLevel > 0 ? static_cast<std::size_t>(m_indentationLevel) : 0, L'\t');
    put(m_text);
    // Tells endElement() that the current element spans lines, so that its end goes on a line of
    // its own.
    m_lineWritten = true;
    m_lineBreakPending = false;
}

// The two carry-over members live from call to call, so "]]" at the end of one text and ">" at the
// start of the next are still split.
void XMLWriter::writeEscapedString(const wchar_t* text, std::size_t length)
{
    m_text.clear();
    switch (m_section) {
    case Section::None:
        appendEscapedXMLText(text, length, m_text);
        break;
    case Section::CDATA:
        appendCDATAText(text, length, m_cdataTrailingBrackets, m_text);
        break;
    case Section::Comment:
        appendCommentText(text, length, m_commentLastWasHyphen, m_text);
        break;
    }
    put(m_text);
}

void XMLWriter::writeText(const wchar_t* text, std::size_t length, bool escape)
{
    // The first text after "<" is taken as the whole tag name; a later one finds the name set and
    // closes the tag. After StartElement, "A" becomes the name and "x" is written as content
    // behind ">".
    if (m_startTagOpen) {
        if (!m_elementName.empty()) {
            put(L">");
            m_startTagOpen = false;
        } else {
            m_elementName.assign(text, length);
        }
    }
    newLine();
    if (escape)
        writeEscapedString(text, length);
    else
        m_stream.write(text, static_cast<unsigned>(length));
}

XMLWriter& XMLWriter::operator<<(const wchar_t* text)
{
    if (text)
        writeText(text, std::wcslen(text), true);
    return *this;
}

XMLWriter& XMLWriter::operator<<(const std::wstring& text)
{
    writeText(text.data(), text.size(), true);
    return *this;
}

XMLWriter& XMLWriter::rawOutput(const wchar_t* text)
{
    if (text)
        writeText(text, std::wcslen(text), false);
    return *this;
}

XMLWriter& XMLWriter::rawOutput(const std::wstring& text)
{
    writeText(text.data(), text.size(), false);
    return *this;
}

XMLWriter& XMLWriter::operator<<(int value)
{
    char digits[16];
    // The longest value, -2147483648, takes 11 characters. to_chars() adds no terminator, so the
    // length is passed on.
    const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    wchar_t text[16];
    std::copy(static_cast<const char*>(digits), end, text);
    writeText(text, static_cast<std::size_t>(end - digits), true);
    return *this;
}

XMLWriter& XMLWriter::operator<<(bool value) { return *this << (value ? L"1" : L"0"); }

XMLWriter& XMLWriter::operator<<(float value)
{
    wchar_t buffer[32];
    return *this << floatToHexString(value, buffer);
}

XMLWriter& XMLWriter::operator<<(double value)
{
    wchar_t buffer[64];
    return *this << doubleToHexString(value, buffer);
}

XMLWriter& XMLWriter::operator<<(const XMLAttribute& attribute)
{
    if (!m_startTagOpen)
        logError(L"Attribute '%s' specified outside element '%s' start tag",
                 attribute.getName(), m_elementName.c_str());
    // Without indenting a pending break is never written, so the space is then still needed to
    // separate the attribute.
    if (!(m_indenting && m_lineBreakPending))
        put(L" ");
    newLine();
    m_text.assign(attribute.getName());
    m_text += L"=\"";
    appendEscapedXMLText(attribute.getValue().data(), attribute.getValue().size(), m_text);
    m_text += L"\"";
    put(m_text);
    return *this;
}

XMLWriter& XMLWriter::operator<<(const XMLDeclaration& declaration)
{
    if (m_stream.getEncoding() != UTF8Encoding)
        logError(L"Streams used for outputting XML must use UTF-8 encoding");
    newLine();
    put(L"<?xml version=\"" + declaration.getVersion() + L"\" encoding=\"" +
        declaration.getEncoding() + L"\"?>");
    if (m_indenting)
        put(L"\n");
    return *this;
}

XMLWriter& XMLWriter::operator<<(XMLWriterDirective directive)
{
    switch (directive) {
    case StartElement:
        startElement();
        break;
    case EndElement:
        endElement();
        break;
    case StartComment:
        startComment();
        break;
    case EndComment:
        newLine();
        m_section = Section::None;
        // The leading space keeps a hyphen that ends the text from touching the closing mark and
        // forming a double hyphen.
        put(L" -->");
        break;
    case StartCDATA:
        startCDATA();
        break;
    case EndCDATA:
        newLine();
        m_section = Section::None;
        put(L"]]>");
        break;
    case LineBreak:
        m_lineBreakPending = true;
        break;
    }
    return *this;
}

// The element whose start tag is open gets a child (element or comment):
// finish its start tag and remember its name for the end tag.
void XMLWriter::closeStartTagForChild()
{
    // Attributes placed on lines of their own put the closing ">" on a new line too.
    if (m_lineWritten)
        m_lineBreakPending = true;
    newLine();
    put(L">");
    m_lineBreakPending = true;
    if (m_openCount == m_openElements.size())
        m_openElements.emplace_back();
    // The swap leaves the slot's old string in m_elementName, so the child's name can reuse its
    // memory.
    m_openElements[m_openCount++].swap(m_elementName);
    m_elementName.clear();
    m_startTagOpen = false;
}

void XMLWriter::startElement()
{
    if (m_startTagOpen)
        closeStartTagForChild();
    m_startTagOpen = true;
    newLine();
    put(L"<");
    ++m_indentationLevel;
    // Reset after newLine(), so that the break before this tag does not count as one inside the
    // element.
    m_lineWritten = false;
}

void XMLWriter::endElement()
{
    if (!m_startTagOpen && m_elementName.empty() && m_openCount == 0)
        return; // nothing is open: an unbalanced end is ignored
    // Lowered before the break is written, so that the end tag lines up with its start tag.
    --m_indentationLevel;
    if (m_lineWritten)
        m_lineBreakPending = true;
    newLine();
    if (m_startTagOpen) {
        put(L"/>");
        m_startTagOpen = false;
        m_lineBreakPending = true;
        m_elementName.clear();
        return;
    }
    // An empty name means that a child moved it to the stack; after plain text content it is still
    // here.
    if (m_elementName.empty())
        m_elementName.swap(m_openElements[--m_openCount]);
    m_text.assign(L"</").append(m_elementName).append(L">");
    put(m_text);
    m_lineBreakPending = true;
    m_elementName.clear();
}

void XMLWriter::startComment()
{
    // A comment inside an element is one of its children; without this the
    // comment would land inside the start tag.
    if (m_startTagOpen && !m_elementName.empty())
        closeStartTagForChild();
    newLine();
    m_section = Section::Comment;
    m_commentLastWasHyphen = false;
    put(L"<!-- ");
}

void XMLWriter::startCDATA()
{
    newLine();
    if (m_startTagOpen) {
        if (m_elementName.empty())
            logError(L"CDATA begun before element name specified");
        put(L">");
        m_startTagOpen = false;
    }
    newLine();
    m_section = Section::CDATA;
    m_cdataTrailingBrackets = 0;
    put(L"<![CDATA[");
}

void XMLWriter::writeFloatElement(const wchar_t* name, float value)
{
    *this << StartElement << name << value << EndElement;
}

// No wrapping element is written: the caller opens one before and ends it after, as the matrix
// operator does around each row.
XMLWriter& XMLWriter::operator<<(const KQP::Vector3& value)
{
    writeFloatElement(L"X", value.x);
    writeFloatElement(L"Y", value.y);
    writeFloatElement(L"Z", value.z);
    return *this;
}

XMLWriter& XMLWriter::operator<<(const KQP::Quat& value)
{
    writeFloatElement(L"X", value.x);
    writeFloatElement(L"Y", value.y);
    writeFloatElement(L"Z", value.z);
    writeFloatElement(L"W", value.w);
    return *this;
}

XMLWriter& XMLWriter::operator<<(const KQP::Matrix34& value)
{
    static const wchar_t* const kColumns[3] = {L"C0", L"C1", L"C2"};
    for (int r = 0; r < 4; ++r) {
        *this << StartElement << (L"R" + std::to_wstring(r));
        for (int c = 0; c < 3; ++c)
            writeFloatElement(kColumns[c], value.rows[r][c]);
        *this << EndElement;
    }
    return *this;
}

} // namespace db
