#pragma once
/// \file
/// The dictionary lines the completion tests type against: dotted words
/// sharing a prefix, a wildcard entry, and a word with two overloads.

#include <string>
#include <vector>

namespace wxUtils::test {

inline std::vector<std::wstring> completionDictionaryLines()
{
    return {
        L"nil app.load (path) loads a scene",
        L"nil app.loadScript (path) runs a script",
        L"nil app.quit () leaves",
        L"int getItem*Count (item) counts",
        L"nil print (e1, e2, ...) prints values",
        L"nil print (text, colour) prints in colour",
    };
}

} // namespace wxUtils::test
