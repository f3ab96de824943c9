/*
 * Turns dotted version strings into four integers and compares them from the left. Comparison
 * works on the parsed numbers, so leading zeros and missing trailing parts make no difference.
 */
#include "database/streams/VersionString.h"

#include "database/base/Log.h"

#include <array>
#include <limits>

namespace db {

bool parseVersionString(std::wstring version, int& major, int& minor, int& patch, int& build)
{
    major = minor = patch = build = 0;
    // Once this check has passed, the loop below can subtract L'0' without testing for digits
    // again.
    for (const wchar_t c : version)
        if (c != L'.' && (c < L'0' || c > L'9'))
            return false;

    // Collected locally and copied out at the end, so a failure halfway leaves the outputs at 0.
    std::array<int, 4> parts{};
    int count = 0;
    std::size_t i = 0;
    while (i < version.size()) {
        if (version[i] == L'.') {
            ++i;
            continue;
        }
        if (count == 4)
            return false;
        long long value = 0;
        for (; i < version.size() && version[i] != L'.'; ++i) {
            value = value * 10 + (version[i] - L'0');
            // Testing after each digit keeps `value` small enough that the next multiplication by
            // ten cannot overflow long long.
            if (value > std::numeric_limits<int>::max())
                return false;
        }
        parts[count++] = static_cast<int>(value);
    }
    if (count == 0)
        return false;
    major = parts[0];
    minor = parts[1];
    patch = parts[2];
    build = parts[3];
    return true;
}

int compareVersionStrings(const std::wstring& version1, const std::wstring& version2)
{
    std::array<int, 4> a{};
    std::array<int, 4> b{};
    if (!parseVersionString(version1, a[0], a[1], a[2], a[3])) {
        logError(L"Failed to parse version1 string in compareVersionStrings()");
        return -2;
    }
    if (!parseVersionString(version2, b[0], b[1], b[2], b[3])) {
        logError(L"Failed to parse version2 string in compareVersionStrings()");
        return -2;
    }
    // The first differing part decides: "1.2" against "1.10" compares 2 with 10 and answers -1.
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k] != b[k])
            return a[k] < b[k] ? -1 : 1;
    }
    return 0;
}

} // namespace db
