/*
 * Turns a movie function call into invoke XML and reads an answer's XML back into typed arguments.
 * Writing checks the function name first, then emits one element per argument in the order they
 * were added, with strings escaped. Reading walks the answer once from left to right:
 * parseInvokeResult calls readValue until the text ends, and readValue calls itself for the values
 * inside properties and arrays. Nested values land in the same flat list, so an array leaves no
 * trace of its bounds.
 */
#include "flash/CommandInvoke.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace wxUtils::swf {

namespace {

constexpr std::size_t kMaxTagName = 32;
// Counted from the reader's position and including the ">", so "</property>" with its 11
// characters fits.
constexpr std::size_t kTagEndLookAhead = 33;

struct Entity {
    wchar_t character;
    const char* text;
};
// The order is free: each character has one entry, and no entity text is the start of another.
constexpr Entity kEntities[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};

// Works on the source characters only and never rescans its output, so the "&" of an entity just
// written is not escaped a second time.
wxString escapeText(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (const wxUniChar c : text) {
        const Entity* entity = nullptr;
        for (const Entity& candidate : kEntities)
            if (c == candidate.character)
                entity = &candidate;
        if (entity)
            out += entity->text;
        else
            out += c;
    }
    return out;
}

// Decodes in a single pass, so "&amp;lt;" becomes "&lt;" and not "<": the first five characters
// match, i moves past them, and "lt;" is copied as it stands.
wxString unescapeText(const wxString& text)
{
    if (text.find('&') == wxString::npos)
        return text;
    wxString out;
    for (size_t i = 0; i < text.length();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const Entity& entity : kEntities) {
                const size_t length = std::char_traits<char>::length(entity.text);
                if (text.compare(i, length, entity.text) == 0) {
                    out += entity.character;
                    i += length;
                    replaced = true;
                    break;
                }
            }
        }
        // An "&" that begins none of the known entities is kept as ordinary text.
        if (!replaced)
            out += text[i++];
    }
    return out;
}

/// What a tag says.
struct Tag {
    wxString name;
    bool closing = false;
    bool empty = false; ///< written as <name/>
};

/// The reader of an answer: the text and the position in it.
class AnswerReader {
public:
    explicit AnswerReader(const wxString& xml) : m_xml(xml) {}

    // Uses >= because readTag can leave the position one past the length when the text breaks off
    // right after a "/".
    bool atEnd() const { return m_pos >= m_xml.length(); }

    /// Reads the tag at the position and moves past it.
    bool readTag(Tag& tag)
    {
        if (atEnd() || m_xml[m_pos] != '<')
            return false;
        size_t at = m_pos + 1;
        // Clears the flags of an earlier read, since readArray passes the same Tag again and
        // again.
        tag = Tag{};
        if (at < m_xml.length() && m_xml[at] == '/') {
            tag.closing = true;
            ++at;
        }
        const size_t start = at;
        while (at < m_xml.length() && m_xml[at] != '>' && m_xml[at] != '/' && m_xml[at] != ' ')
            ++at;
        // Fails when the text breaks off inside the name; a name of 32 characters still passes,
        // one of 33 does not.
        if (at >= m_xml.length() || at - start > kMaxTagName)
            return false;
        tag.name = m_xml.substr(start, at - start);
        // Attributes are passed over unread, so a property's id is dropped and its value is known
        // only by its place in the list.
        if (m_xml[at] == ' ') {
            while (at < m_xml.length() && m_xml[at] != '/' && m_xml[at] != '>')
                ++at;
            if (at >= m_xml.length())
                return false;
        }
        if (m_xml[at] == '/') {
            tag.empty = true;
            ++at; // the "/" and then the ">"
        }
        // The position moves only here, so a failed read leaves it where it was.
        m_pos = at + 1;
        return true;
    }

    /// Reads the tag at the position without moving.
    bool peekTag(Tag& tag)
    {
        const size_t saved = m_pos;
        const bool read = readTag(tag);
        m_pos = saved;
        return read;
    }

    /// Moves past the next ">" within a few characters (a closing tag).
    bool skipToTagEnd()
    {
        const size_t limit = std::min(m_xml.length(), m_pos + kTagEndLookAhead);
        for (size_t at = m_pos; at < limit; ++at) {
            if (m_xml[at] == '>') {
                m_pos = at + 1;
                return true;
            }
        }
        return false;
    }

    /// The text up to the next "<"; false when there is none.
    bool readContent(wxString& content)
    {
        const size_t end = m_xml.find('<', m_pos);
        if (end == wxString::npos)
            return false;
        content = m_xml.substr(m_pos, end - m_pos);
        // Stays on the "<", so that the closing tag comes next for skipToTagEnd.
        m_pos = end;
        return true;
    }

    // Reads one element and appends what it holds to `out`. True can also mean that nothing was
    // added, as for an empty array or an unknown element. Success always moves the position
    // forward, which is what lets the loop in parseInvokeResult end.
    bool readValue(Arguments& out)
    {
        Tag tag;
        if (!readTag(tag))
            return false;
        // Reached after a null, true or false written with a separate closing tag, since those
        // cases read only the opening one.
        if (tag.closing)
            return true; // a closing tag adds nothing
        if (tag.name == "object")
            return false;
        if (tag.name == "array")
            return tag.empty || readArray(out);
        // The inner call reads the value together with its own closing tag; what is left to pass
        // is "</property>".
        if (tag.name == "property")
            return tag.empty || (readValue(out) && skipToTagEnd());
        if (tag.name == "null")
            out.emplace_back();
        else if (tag.name == "true" || tag.name == "false")
            out.emplace_back(tag.name == "true");
        else if (tag.name == "string" || tag.name == "number")
            return readScalar(tag, out);
        return true;
    }

private:
    // Appends the values of consecutive properties after readValue has taken the opening tag.
    // Peeking leaves the first other tag unread, so that skipToTagEnd can pass "</array>".
    bool readArray(Arguments& out)
    {
        Tag next;
        while (peekTag(next) && !next.closing && next.name == "property")
            if (!readValue(out))
                return false;
        return skipToTagEnd();
    }

    // Reads the text and closing tag that follow a string's or number's opening tag. An empty
    // string element gives an empty string, while an empty number element fails because from_chars
    // finds no digits.
    bool readScalar(const Tag& tag, Arguments& out)
    {
        wxString content;
        if (!tag.empty && !readContent(content))
            return false;
        if (tag.name == "string") {
            out.emplace_back(unescapeText(content));
        } else {
            const std::string digits = content.utf8_string();
            double value = 0.0;
            // from_chars ignores the locale, so "." is the decimal point under any user settings.
            if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc())
                return false;
            // A number the argument's type cannot hold is no answer to pass on.
            const bool decimal = content.find('.') != wxString::npos;
            // The int bounds are open because the cast truncates: 2147483647 fits and 2147483648
            // does not. NaN and infinity fail the comparisons too.
            const bool fits = decimal ? std::abs(value) <= std::numeric_limits<float>::max()
                                      : value > -2147483649.0 && value < 2147483648.0;
            if (!fits)
                return false;
            // The casts choose the constructor; a plain double would be ambiguous between float,
            // int and bool.
            if (decimal)
                out.emplace_back(static_cast<float>(value));
            else
                out.emplace_back(static_cast<int>(value));
        }
        return tag.empty || skipToTagEnd();
    }

    // Held by reference, so the text must outlive the reader.
    const wxString& m_xml;
    size_t m_pos = 0;
};

} // namespace

// A null name becomes an empty one, which isValidFunctionName refuses, so such a call writes no
// XML.
CommandInvoke::CommandInvoke(const wchar_t* functionName)
    : m_name(functionName ? functionName : L""), m_arguments(std::make_shared<Arguments>())
{
}

void CommandInvoke::addNullArgument() { m_arguments->emplace_back(); }
void CommandInvoke::addIntArgument(int value) { m_arguments->emplace_back(value); }
void CommandInvoke::addFloatArgument(float value) { m_arguments->emplace_back(value); }
void CommandInvoke::addBoolArgument(bool value) { m_arguments->emplace_back(value); }
void CommandInvoke::addStringArgument(const wxString& value) { m_arguments->emplace_back(value); }
void CommandInvoke::addArgument(const Argument& argument) { m_arguments->push_back(argument); }

bool CommandInvoke::isValidFunctionName(const wxString& name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.length(); ++i) {
        const wxUniChar c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool later = (c >= '0' && c <= '9') || c == '.';
        // Digits and dots count only from the second character on: "a.b2" passes and "2a" fails.
        if (!letter && (i == 0 || !later))
            return false;
    }
    return true;
}

wxString CommandInvoke::generateInvokationString() const
{
    if (!isValidFunctionName(m_name))
        return wxString();
    wxString xml = "<invoke name=\"" + m_name + "\" returntype=\"xml\">";
    if (!m_arguments->empty()) {
        xml += "<arguments>";
        for (const Argument& argument : *m_arguments) {
            switch (argument.getType()) {
            case Argument::Float:
                // Six decimals with a "." in any locale: 0.5 is written as 0.500000. The "." also
                // makes parseInvokeResult read such a number as a float.
                xml += "<number>" + wxString::FromCDouble(argument.getFloat(), 6) + "</number>";
                break;
            case Argument::Bool:
                xml += argument.getBool() ? "<true/>" : "<false/>";
                break;
            case Argument::Int:
                xml += wxString::Format("<number>%i</number>", argument.getInt());
                break;
            case Argument::String:
                xml += "<string>" + escapeText(argument.getString()) + "</string>";
                break;
            case Argument::Null:
                xml += "<null/>";
                break;
            }
        }
        xml += "</arguments>";
    }
    return xml + "</invoke>";
}

bool CommandInvoke::parseInvokeResult(const wxString& xml, Arguments& out)
{
    // An empty answer succeeds and adds nothing. `out` is not cleared, so a caller who wants this
    // answer alone passes an empty list.
    AnswerReader reader(xml);
    while (!reader.atEnd())
        if (!reader.readValue(out))
            return false;
    return true;
}

} // namespace wxUtils::swf
