/*
 * Turns internal names into labels for people and back, and maps type and unit numbers to their
 * names. The two display functions build a label one character at a time, putting separators in
 * front of characters, and pass the result through one trimming helper. The number lookups hand
 * out references into tables built on the first call, so a returned reference stays valid until
 * the program shuts down.
 */
#include "core/objects/XTypeNames.h"

#include <array>

namespace KQX {

namespace {

bool isCapital(wchar_t c) { return c >= L'A' && c <= L'Z'; }
bool isSmall(wchar_t c) { return c >= L'a' && c <= L'z'; }
bool isWhiteSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f' || c == L'\v'; }

std::wstring trimmed(const std::wstring& text)
{
    // The kept text is the half-open range from first to last. For text of white space alone,
    // first runs up to last, the second loop stops at once and the result is empty.
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isWhiteSpace(text[first]))
        ++first;
    while (last > first && isWhiteSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

} // namespace

std::wstring objectDisplayName(const std::wstring& name)
{
    if (name.size() < 2)
        return name;
    std::wstring label;
    label.reserve(name.size() * 2);
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (isCapital(name[i]) && i + 1 < name.size() && isSmall(name[i + 1]))
            label += L' ';
        label += name[i];
    }
    return trimmed(label);
}

std::wstring attributeDisplayName(const std::wstring& name)
{
    if (name.size() < 2)
        return name;
    std::wstring label;
    label.reserve(name.size() * 2);
    // Cannot wrap around, because names of fewer than two characters have already returned.
    const std::size_t last = name.size() - 1;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        if (c == L'.') {
            label += L" > ";
            continue;
        }
        if (c == L'[') {
            label += L' ';
        } else if (isCapital(c) && i > 0) {
            const wchar_t before = name[i - 1];
            // A capital straight after "." meets neither test, since the separator has already
            // supplied its space; "a.B" gives "a > B" with single spaces.
            const bool wordStart = isSmall(before);
            // In "IKParams" the P follows K and precedes a, so the break falls before P; K is
            // followed by another capital and stays with I. The comparison with last keeps name[i
            // + 1] inside the text.
            const bool acronymEnd = isCapital(before) && i < last && isSmall(name[i + 1]);
            if (wordStart || acronymEnd)
                label += L' ';
        }
        label += c;
    }
    return trimmed(label);
}

std::wstring internalName(const std::wstring& label)
{
    if (label.size() < 2)
        return label;
    std::wstring name;
    name.reserve(label.size());
    // Drops the space character alone; tabs and the ">" of a path label stay, so "root Joint > IK
    // Params" becomes "rootJoint>IKParams".
    for (const wchar_t c : label)
        if (c != L' ')
            name += c;
    return name;
}

const std::wstring& attributeTypeName(int type)
{
    // Index = type number; 0 is no type. The misspelt names are stored
    // strings that scripts and files compare with, so they stay as they are.
    static const std::array<std::wstring, 26> names = {
        L"",           L"Integer",        L"Boolean",       L"Enumeration",  L"Float",
        L"Double",     L"String",         L"Vector3",       L"Matrix",       L"Pointer",
        L"IntegerArray", L"BooleanArray", L"EnumerationArray", L"FloatArrat", L"DoulbrArray",
        L"StringArray", L"Vector3Array",  L"Matrix34Array", L"PointerArray", L"NodeContainer",
        L"AttributeArray", L"Compound",   L"Node",          L"EmbeddedNode", L"Quaternion",
        L"QuaternionArray",
    };
    // The range is tested on the signed value before the cast, so a negative number cannot turn
    // into a huge index. Numbers outside the table share entry 0.
    return type >= 0 && type < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(type)] : names[0];
}

const std::wstring& unitKindName(int kind)
{
    // Index = the unit code the scene graph's attribute definitions store
    // (sg::AttributeUnit): 5 is a length, 9 an angle. Codes 1 to 4 carry no
    // conversion and no display unit.
    static const std::array<std::wstring, 22> names = {
        L"dimensionless", L"external",         L"external",       L"external",        L"external",
        L"linear",        L"velocity",         L"acceleration",   L"volume",          L"angular",
        L"angularVelocity", L"angularAcceleration", L"time",      L"mass",            L"density",
        L"force",         L"torque",           L"stiffness",      L"damping",         L"angularStiffness",
        L"angularDamping", L"framerate",
    };
    // A separate fallback is needed because entry 0 is a real unit name here, unlike in the
    // attribute type table.
    static const std::wstring none;
    return kind >= 0 && kind < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(kind)] : none;
}

} // namespace KQX
