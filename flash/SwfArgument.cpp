/*
 * Each setter records the type and fills only that type's field, so the other fields keep their
 * earlier values.
 */
#include "flash/SwfArgument.h"

namespace wxUtils::swf {

void Argument::setValue(float value)
{
    m_type = Float;
    m_float = value;
}

void Argument::setValue(int value)
{
    m_type = Int;
    m_int = value;
}

void Argument::setValue(bool value)
{
    m_type = Bool;
    m_bool = value;
}

void Argument::setValue(const wxString& value)
{
    m_type = String;
    m_string = value;
}

} // namespace wxUtils::swf
