#pragma once
/// \file
/// db::XMLAttribute and db::XMLDeclaration: the small value types the XML
/// writer accepts for a name="value" pair and for the "<?xml ...?>" line.

#include <string>

namespace db {

/// An XML attribute: a name and its value as text. The value is escaped by
/// the writer, not here. The name is kept as the pointer given, not copied
/// (a copy was an allocation for each attribute a save writes): it must
/// outlive the XMLAttribute, as the literals that callers pass do.
class XMLAttribute {
public:
    /// The value as given.
    XMLAttribute(const wchar_t* name, const std::wstring& value);
    /// The value as given; a null value is empty.
    XMLAttribute(const wchar_t* name, const wchar_t* value);
    /// Narrow text is not accepted (it would otherwise convert to bool).
    XMLAttribute(const wchar_t* name, const char* value) = delete;
    /// The value in decimal ("%d").
    XMLAttribute(const wchar_t* name, int value);
    /// The value as "1" or "0".
    XMLAttribute(const wchar_t* name, bool value);
    /// The value as the eight hexadecimal digits of its bit pattern.
    XMLAttribute(const wchar_t* name, float value);
    /// The value as sixteen hexadecimal digits, low half first.
    XMLAttribute(const wchar_t* name, double value);
    XMLAttribute(const XMLAttribute&) = default;
    XMLAttribute& operator=(const XMLAttribute&) = default;

    const wchar_t* getName() const { return m_name; }
    const std::wstring& getValue() const { return m_value; }

private:
    const wchar_t* m_name;
    std::wstring m_value;
};

/// The XML declaration: a version and an encoding, by default "1.0" and
/// "UTF-8".
class XMLDeclaration {
public:
    explicit XMLDeclaration(const std::wstring& version = L"1.0",
                            const std::wstring& encoding = L"UTF-8")
        : m_version(version), m_encoding(encoding)
    {
    }
    XMLDeclaration(const XMLDeclaration&) = default;
    XMLDeclaration& operator=(const XMLDeclaration&) = default;

    const std::wstring& getVersion() const { return m_version; }
    const std::wstring& getEncoding() const { return m_encoding; }

private:
    std::wstring m_version;
    std::wstring m_encoding;
};

} // namespace db
