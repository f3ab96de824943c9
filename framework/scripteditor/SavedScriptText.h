#pragma once
/// \file
/// VEK::SavedScriptText: a script page's text as last read, saved or set by
/// its owner, kept together with its UTF-8 form, the script control's own
/// encoding. The page asks "is it modified?" on every keystroke; with the
/// UTF-8 bytes at hand that question costs one length comparison for
/// almost every keystroke instead of a walk over the saved text. Both forms
/// change only together, on assignment, so the UTF-8 form cannot go stale.

#include <wx/string.h>

#include <string>

namespace VEK {

class SavedScriptText {
public:
    SavedScriptText() = default;
    SavedScriptText(const wxString& text) : m_text(text), m_utf8(text.utf8_string()) {} // NOLINT: reads as a wxString
    SavedScriptText& operator=(const wxString& text)
    {
        m_text = text;
        m_utf8 = text.utf8_string();
        return *this;
    }

    const wxString& text() const { return m_text; }
    operator const wxString&() const { return m_text; } // NOLINT: reads as a wxString
    const std::string& utf8() const { return m_utf8; }

    friend bool operator==(const SavedScriptText& saved, const wxString& other) { return saved.m_text == other; }
    friend bool operator!=(const SavedScriptText& saved, const wxString& other) { return saved.m_text != other; }
    friend bool operator==(const wxString& other, const SavedScriptText& saved) { return saved.m_text == other; }
    friend bool operator!=(const wxString& other, const SavedScriptText& saved) { return saved.m_text != other; }

private:
    wxString m_text;
    std::string m_utf8;
};

} // namespace VEK
