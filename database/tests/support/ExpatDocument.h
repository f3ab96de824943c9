/*
 * The constructor does all the work: expat calls the static handlers, which find the object again
 * through the user data pointer. Start and end tags push and pop an index on a stack of open
 * elements, and character data goes to the element on top. The results stay in a flat list,
 * parents before their children.
 */
#pragma once
/// \file
/// Test helper: parses a UTF-8 document with expat and keeps, per element in
/// document order, its name, attributes and character data, all decoded to
/// wide strings with the character markers undone.

#include "database/streams/TextEncoding.h"
#include "database/xml/XMLEscape.h"

#include <expat.h>

#include <string>
#include <utility>
#include <vector>

namespace db::test {

// The text is the element's own, without that of its children: in <a>x<b>y</b>z</a>, a has "xz"
// and b has "y".
struct ParsedElement {
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::wstring text;
};

class ExpatDocument {
public:
    /// Parses `utf8`; ok() tells whether expat accepted it, error() why not.
    explicit ExpatDocument(const std::string& utf8)
    {
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &ExpatDocument::onStart, &ExpatDocument::onEnd);
        XML_SetCharacterDataHandler(parser, &ExpatDocument::onText);
        // The final 1 marks the input as complete, so a document that breaks off early is an
        // error.
        m_ok = XML_Parse(parser, utf8.data(), static_cast<int>(utf8.size()), 1) == XML_STATUS_OK;
        // The error code lives in the parser, so it is read before the parser is freed.
        if (!m_ok)
            m_error = XML_ErrorString(XML_GetErrorCode(parser));
        XML_ParserFree(parser);
        // Markers are undone only after parsing, because expat may deliver one run of text in
        // several calls and split a marker.
        for (ParsedElement& e : elements) {
            decodeXMLCharacterMarkers(e.text);
            for (auto& attribute : e.attributes)
                decodeXMLCharacterMarkers(attribute.second);
        }
    }

    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }

    std::vector<ParsedElement> elements;

private:
    static std::wstring wide(const char* text)
    {
        return wideFromUTF8(text, std::char_traits<char>::length(text));
    }
    static void onStart(void* user, const XML_Char* name, const XML_Char** attributes)
    {
        auto* self = static_cast<ExpatDocument*>(user);
        ParsedElement element;
        element.name = wide(name);
        // Expat passes names and values alternately, ended by a null pointer.
        for (int i = 0; attributes[i]; i += 2)
            element.attributes.emplace_back(wide(attributes[i]), wide(attributes[i + 1]));
        // The size before the append is the new element's index. Indices stay valid when the
        // vector grows, which pointers would not.
        self->m_open.push_back(self->elements.size());
        self->elements.push_back(std::move(element));
    }
    static void onEnd(void* user, const XML_Char*)
    {
        static_cast<ExpatDocument*>(user)->m_open.pop_back();
    }
    // The text is not zero-terminated; the length counts its bytes.
    static void onText(void* user, const XML_Char* text, int length)
    {
        auto* self = static_cast<ExpatDocument*>(user);
        if (!self->m_open.empty())
            self->elements[self->m_open.back()].text += wideFromUTF8(text, static_cast<std::size_t>(length));
    }

    bool m_ok = false;
    std::string m_error;
    std::vector<std::size_t> m_open;
};

} // namespace db::test
