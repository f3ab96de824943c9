/*
 * Reads API description lines and sorts them into plain entries and entries with a bracketed part
 * in their name. Both load functions end in loadLine, the one taking a path after reading and
 * converting the file's lines.
 */
#include "framework/autocomplete/AutoCompleteTemplate.h"

#include "platform/kqutils/StringUtils.h"
#include "widgets/autocomplete/AutoCompleteDictionary.h"

#include <fstream>
#include <string>

namespace VEK {

// Lines that do not parse are skipped silently, as are names with one bracket or with ")" before
// "(". For the name "a(b)c", open is 1 and close is 3, giving "a", "c" and "b".
void AutoCompleteTemplate::loadLine(const std::wstring& line)
{
    wxUtils::ApiLine parsed;
    if (!wxUtils::ParseApiLine(line, parsed))
        return;
    const std::size_t open = parsed.name.find(L'(');
    const std::size_t close = parsed.name.find(L')');
    if (open == std::wstring::npos && close == std::wstring::npos) {
        m_entries.push_back({parsed.name, parsed.parameters, parsed.returnType, parsed.comment});
    } else if (open != std::wstring::npos && close != std::wstring::npos && open < close) {
        m_bracedEntries.push_back({parsed.name.substr(0, open), parsed.name.substr(close + 1),
                                   parsed.name.substr(open + 1, close - open - 1), parsed.parameters,
                                   parsed.returnType, parsed.comment});
    }
}

// Appends to the entries already there, and answers true even when lines were skipped.
bool AutoCompleteTemplate::load(const std::vector<std::wstring>& lines)
{
    for (const std::wstring& line : lines)
        loadLine(line);
    m_loaded = true;
    return true;
}

bool AutoCompleteTemplate::load(const std::wstring& path)
{
    std::ifstream file(KQutils::wstringToString(path), std::ios::binary);
    // Entries loaded earlier stay untouched when the file cannot be opened.
    if (!file)
        return false;
    std::vector<std::wstring> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(KQutils::stringToWstring(line));
    return load(lines);
}

void AutoCompleteTemplate::clear()
{
    m_entries.clear();
    m_bracedEntries.clear();
}

} // namespace VEK
