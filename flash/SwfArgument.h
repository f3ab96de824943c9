#pragma once
/// \file
/// wxUtils::swf::Argument: one typed value passed between the program and a
/// Flash movie: float, bool, int, string or null.

#include <wx/string.h>

#include <cstdint>

namespace wxUtils::swf {

class Argument {
public:
    enum Type : int { Float = 0, Bool = 1, Int = 2, String = 3, Null = 4 };

    Argument() = default;
    explicit Argument(float value) { setValue(value); }
    explicit Argument(int value) { setValue(value); }
    explicit Argument(bool value) { setValue(value); }
    explicit Argument(const wxString& value) { setValue(value); }

    void setValue(float value);
    void setValue(int value);
    void setValue(bool value);
    void setValue(const wxString& value);

    Type getType() const { return m_type; }
    bool isType(Type type) const { return m_type == type; }
    // The stored value, whatever the type.
    float getFloat() const { return m_float; }
    int getInt() const { return m_int; }
    bool getBool() const { return m_bool; }
    void getString(wxString& out) const { out = m_string; }
    const wxString& getString() const { return m_string; }
    const wchar_t* getStringPtr() const { return m_string.wc_str(); }
    /// True only for a string value with exactly this text (case-sensitive).
    bool matchesStringExact(const wxString& text) const { return m_type == String && m_string == text; }

private:
    Type m_type = Null;
    float m_float = 0.0f;
    int m_int = 0;
    bool m_bool = false;
    wxString m_string;
};

} // namespace wxUtils::swf
