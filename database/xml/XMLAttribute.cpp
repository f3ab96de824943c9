/*
 * Each constructor turns its value into text at once, so the attribute holds only strings. Float
 * and double go through their bit pattern in hexadecimal, which reads back exactly where rounded
 * decimal text might not.
 */
#include "database/xml/XMLAttribute.h"

#include "database/streams/HexFormat.h"

namespace db {

XMLAttribute::XMLAttribute(const wchar_t* name, const std::wstring& value)
    : m_name(name), m_value(value)
{
}

XMLAttribute::XMLAttribute(const wchar_t* name, const wchar_t* value)
    : m_name(name), m_value(value ? value : L"")
{
}

XMLAttribute::XMLAttribute(const wchar_t* name, int value)
    : m_name(name), m_value(std::to_wstring(value))
{
}

XMLAttribute::XMLAttribute(const wchar_t* name, bool value)
    : m_name(name), m_value(value ? L"1" : L"0")
{
}

XMLAttribute::XMLAttribute(const wchar_t* name, float value) : m_name(name)
{
    wchar_t buffer[32];
    m_value = floatToHexString(value, buffer);
}

XMLAttribute::XMLAttribute(const wchar_t* name, double value) : m_name(name)
{
    wchar_t buffer[64];
    // m_value keeps its own copy of the digits, so the buffer may end with the constructor.
    m_value = doubleToHexString(value, buffer);
}

} // namespace db
