/*
 * Checks and edits names in place, using two notions of a character. The attribute-name functions
 * share isInvalidAttributeNameChar, a fixed ASCII set, while the ClassID test and the plain edits
 * use the wide character functions of the C library, which follow the locale. The numbering
 * functions work on ASCII digits only.
 */
#include "database/base/NameUtils.h"

#include "database/base/Log.h"

#include <algorithm>
#include <climits>
#include <cwctype>

namespace db {

namespace {

bool isAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

} // namespace

bool isInvalidAttributeNameChar(wchar_t c)
{
    const bool valid = isAsciiDigit(c) || c == L':' || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') ||
                       c == L'_';
    return !valid;
}

bool isAlphaNumericWithLeadingCaps(const std::wstring& s)
{
    if (s.empty() || !std::iswupper(static_cast<wint_t>(s[0])))
        return false;
    for (wchar_t c : s)
        if (!std::iswalnum(static_cast<wint_t>(c)))
            return false;
    return true;
}

void makeAttributeNameValid(std::wstring& s)
{
    // Must come before the erasing, which would drop spaces and full stops as invalid: "my node.1"
    // becomes "My_node_1".
    for (wchar_t& c : s)
        if (c == L' ' || c == L'.')
            c = L'_';
    const size_t before = s.size();
    std::erase_if(s, isInvalidAttributeNameChar);
    if (s.size() != before)
        logWarning(L"Invalid character(s) found and stripped in node name");
    // Done after the stripping so that the first surviving character is raised: "#abc" becomes
    // "Abc".
    if (!s.empty())
        s[0] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(s[0])));
}

bool isAttributeNameValid(const std::wstring& s)
{
    if (std::any_of(s.begin(), s.end(), isInvalidAttributeNameChar))
        return false;
    // An empty string passes, and so does a leading digit, "_" or ":", since towupper leaves those
    // unchanged.
    return s.empty() || static_cast<wchar_t>(std::towupper(static_cast<wint_t>(s[0]))) == s[0];
}

bool isUsableAttributeName(const std::wstring& s)
{
    // Stricter than isAttributeNameValid on empty names and leading digits, but looser on case:
    // "node" passes here.
    if (s.empty() || (s[0] >= L'0' && s[0] <= L'9'))
        return false;
    return std::none_of(s.begin(), s.end(), isInvalidAttributeNameChar);
}

void removeNonAlphanumericCharacters(std::wstring& s)
{
    std::erase_if(s, [](wchar_t c) { return !std::iswalnum(static_cast<wint_t>(c)); });
}

void capitaliseFirstLetter(std::wstring& s)
{
    if (!s.empty())
        s[0] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(s[0])));
}

bool pluralise(std::wstring& s)
{
    if (s.empty())
        return false;
    const wchar_t last = s.back();
    if (last == L's' || last == L'S')
        return false;
    // Only the last character decides the case: "NODE" gives "NODES", while "Node2" gives
    // "Node2s".
    s += std::iswupper(static_cast<wint_t>(last)) ? L'S' : L's';
    return true;
}

void stripSuffix(std::wstring& s, const std::wstring& suffix)
{
    // The size test comes first because the subtraction would otherwise wrap around.
    if (suffix.size() <= s.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0)
        s.erase(s.size() - suffix.size());
}

int incrementNumericSuffix(std::wstring& s)
{
    size_t runStart = s.size();
    while (runStart > 0 && isAsciiDigit(s[runStart - 1]))
        --runStart;
    // Stops at the last digit, so "000" still has the number 0 and becomes "001". Without trailing
    // digits the number is empty and counts as 0: "Node" becomes "Node1".
    size_t numberStart = runStart;
    while (numberStart + 1 < s.size() && s[numberStart] == L'0')
        ++numberStart;
    long long value = 0;
    for (size_t i = numberStart; i < s.size(); ++i) {
        value = value * 10 + (s[i] - L'0');
        // Clamping at each digit keeps value small enough for the next multiplication, however
        // long the run is.
        if (value > INT_MAX)
            value = INT_MAX;
    }
    const int next = value >= INT_MAX ? INT_MAX : static_cast<int>(value) + 1;
    s.replace(numberStart, s.size() - numberStart, std::to_wstring(next));
    return next;
}

std::wstring numberedName(const std::wstring& base, unsigned long number)
{
    // A 64-bit number has at most 20 digits, so 24 places suffice.
    wchar_t digits[24];
    wchar_t* first = digits + 24;
    // Fills the buffer from its end, lowest digit first: 407 writes 7, 0, 4. Testing after the
    // body lets 0 produce "0".
    do {
        *--first = static_cast<wchar_t>(L'0' + number % 10);
        number /= 10;
    } while (number > 0);
    std::wstring name;
    name.reserve(base.size() + static_cast<std::size_t>(digits + 24 - first));
    name.append(base).append(first, digits + 24);
    return name;
}

bool inString(wchar_t c, const wchar_t* s)
{
    if (c == 0 || !s)
        return false;
    for (; *s; ++s)
        if (*s == c)
            return true;
    return false;
}

} // namespace db
