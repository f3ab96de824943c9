/*
 * Keeps a list of words with their overloads and converts it to and from lines of text. A file is
 * read into lines, ParseApiLine splits each line into fields, and AddEntry puts them into the
 * list; Merge feeds another dictionary's overloads through AddEntry too. Loading and merging hold
 * notification back while they add, then sort and notify once. Words are looked up with exact case
 * but ordered without regard to case.
 */
#include "widgets/autocomplete/AutoCompleteDictionary.h"

#include "platform/kqutils/StringUtils.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace wxUtils {

namespace {

/// Case-insensitive comparison of ASCII letters; other characters by code.
/// The letters are folded as KQutils::toLower folds them, character by
/// character: the program registers its few hundred script functions one
/// at a time, each followed by a sort, and two lowered copies per
/// comparison made that a noticeable part of every start.
bool lessWithoutCase(const std::wstring& a, const std::wstring& b)
{
    // Folding to lower case decides where characters between the two alphabets go: an underscore
    // (95) sorts before every letter, since "a" is 97.
    const auto folded = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](wchar_t x, wchar_t y) { return folded(x) < folded(y); });
}

/// The text after the first blank of `text` with blanks at both ends
/// removed; `head` gets the text before that blank (all of it when none).
std::wstring splitAtBlank(const std::wstring& text, std::wstring& head)
{
    const std::size_t blank = text.find_first_of(L" \t");
    head = text.substr(0, blank);
    // Without a blank the rest must be set empty explicitly: npos + 1 wraps to 0, and substr(0)
    // would return the whole text again.
    std::wstring rest = blank == std::wstring::npos ? std::wstring() : text.substr(blank + 1);
    KQutils::trimLeadingAndTrailingWhitespace(rest);
    return rest;
}

} // namespace

bool ParseApiLine(std::wstring line, ApiLine& result)
{
    KQutils::trimLeadingAndTrailingWhitespace(line);
    if (line.empty())
        return false;
    // Clears what an earlier line left in the result; an empty line returns before this and leaves
    // the result untouched.
    result = ApiLine();
    // For "nil app.load (file) Loads it" the first split gives "nil", the second "app.load", and
    // the rest divides into "(file)" and "Loads it". Each split trims its rest, so several blanks
    // between fields count as one.
    const std::wstring afterType = splitAtBlank(line, result.returnType);
    const std::wstring afterName = splitAtBlank(afterType, result.name);
    const std::size_t close = afterName.find(L')');
    if (close == std::wstring::npos) {
        result.comment = afterName;
    } else {
        result.parameters = afterName.substr(0, close + 1);
        result.comment = afterName.substr(close + 1);
        KQutils::trimLeadingWhitespace(result.comment);
    }
    return true;
}

AutoCompleteDictionary::AutoCompleteDictionary(std::wstring startCharacters, std::wstring wordCharacters,
                                               wchar_t openBrace, wchar_t closeBrace, std::wstring noValueType,
                                               std::wstring specialCharacters, wchar_t wildcard)
    : m_startCharacters(std::move(startCharacters)), m_wordCharacters(std::move(wordCharacters)),
      m_openBrace(openBrace), m_closeBrace(closeBrace), m_noValueType(std::move(noValueType)),
      m_specialCharacters(std::move(specialCharacters)), m_wildcard(wildcard)
{
}

AutoCompleteDictionary::~AutoCompleteDictionary() = default;

void AutoCompleteDictionary::notify()
{
    if (m_suspended)
        return;
    // Walks a copy of the list, so an observer may add or remove observers from its callback
    // without invalidating the loop. One removed during the round is still called in that round.
    for (AutoCompleteDictionaryObserver* observer : std::vector(m_observers))
        observer->onAutoCompleteDictionaryChanged();
}

void AutoCompleteDictionary::suspendObservation(bool suspend)
{
    // Suspension is a flag, not a count: one resume ends any number of suspends, and a resume
    // without a suspend notifies nobody.
    if (suspend == m_suspended)
        return;
    m_suspended = suspend;
    if (!suspend)
        notify();
}

int AutoCompleteDictionary::find(const std::wstring& word) const
{
    // A linear scan, because the order ignores case and appended entries may be out of order.
    // "Print" and "print" are separate entries.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].word == word)
            return static_cast<int>(i);
    return -1;
}

bool AutoCompleteDictionary::AddEntry(const std::wstring& word, const std::wstring& returnType,
                                      const std::wstring& parameters, const std::wstring& comment,
                                      int wildcardIndex, bool sortedInsert)
{
    if (const int index = find(word); index >= 0) {
        DictionaryEntry& entry = m_entries[index];
        // The comment takes no part in the comparison: a repeated overload with a new comment is
        // refused and the old comment stays.
        for (std::size_t j = 0; j < entry.parameters.size(); ++j)
            if (entry.parameters[j] == parameters && entry.returnTypes[j] == returnType)
                return false;
        // The three vectors run in parallel and must grow together, as an overload is read at the
        // same index in each. The entry keeps the wildcard index it was created with.
        entry.parameters.push_back(parameters);
        entry.comments.push_back(comment);
        entry.returnTypes.push_back(returnType);
        notify();
        return true;
    }
    // The empty test must come first, since the second test reads the first character.
    if (word.empty() || !isAutoCompleteWordCharacter(word[0]))
        return false;
    DictionaryEntry entry{word, {parameters}, {comment}, {returnType}, wildcardIndex};
    auto position = m_entries.end();
    // Stops at the first greater word, so a word equal but for case goes after those present:
    // "Beta" added to alpha, beta, gamma lands before gamma. This relies on the list being sorted
    // already.
    if (sortedInsert)
        position = std::find_if(m_entries.begin(), m_entries.end(),
                                [&](const DictionaryEntry& e) { return lessWithoutCase(word, e.word); });
    m_entries.insert(position, std::move(entry));
    notify();
    return true;
}

bool AutoCompleteDictionary::RemoveEntry(const std::wstring& word)
{
    const int index = find(word);
    if (index < 0)
        return false;
    m_entries.erase(m_entries.begin() + index);
    notify();
    return true;
}

bool AutoCompleteDictionary::Merge(const AutoCompleteDictionary& other)
{
    // Saves the caller's setting and restores it directly below; suspendObservation would notify
    // by itself on resuming, and a caller's own suspension must outlast the merge.
    const bool wasSuspended = m_suspended;
    m_suspended = true;
    for (const DictionaryEntry& entry : other.m_entries)
        for (std::size_t j = 0; j < entry.parameters.size(); ++j)
            AddEntry(entry.word, entry.returnTypes[j], entry.parameters[j], entry.comments[j], entry.wildcardIndex,
                     true);
    // Sorted inserts do not repair a list that already held appended entries, hence the full sort.
    sort();
    m_suspended = wasSuspended;
    notify();
    return true;
}

void AutoCompleteDictionary::sort()
{
    // Stable, so words differing only in case keep their relative order. Sorting alone does not
    // notify.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const DictionaryEntry& a, const DictionaryEntry& b) { return lessWithoutCase(a.word, b.word); });
}

void AutoCompleteDictionary::Clear()
{
    m_entries.clear();
    notify();
}

void AutoCompleteDictionary::loadLine(std::wstring line)
{
    ApiLine parsed;
    if (!ParseApiLine(std::move(line), parsed))
        return;
    // The position of the wildcard within the name, 4 for "app.*", or -1 when there is none.
    const std::size_t wildcard = parsed.name.find(m_wildcard);
    AddEntry(parsed.name, parsed.returnType, parsed.parameters, parsed.comment,
             wildcard == std::wstring::npos ? -1 : static_cast<int>(wildcard), true);
}

bool AutoCompleteDictionary::load(const std::vector<std::wstring>& lines)
{
    // Existing entries are kept; the lines add to them.
    const bool wasSuspended = m_suspended;
    m_suspended = true;
    for (const std::wstring& line : lines)
        loadLine(line);
    sort();
    m_suspended = wasSuspended;
    notify();
    return true;
}

std::vector<std::wstring> ApiDescriptionLines(const std::string& bytes)
{
    const std::wstring text = KQutils::stringToWstring(bytes);
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(L"\r\n", start);
        // For the last line end is npos, and substr cuts the oversized count at the end of the
        // text.
        lines.push_back(text.substr(start, end - start));
        if (end == std::wstring::npos)
            break;
        // CR LF is skipped as one break, so "a\r\n\nb" gives "a", "" and "b". A break at the very
        // end adds no empty line.
        start = end + ((text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ? 2 : 1);
    }
    return lines;
}

bool AutoCompleteDictionary::load(const std::wstring& fileName)
{
    // Binary mode passes the line ends through unchanged for ApiDescriptionLines to split.
    std::ifstream file(KQutils::wstringToString(fileName), std::ios::binary);
    if (!file)
        return false;
    std::stringstream bytes;
    bytes << file.rdbuf();
    return load(ApiDescriptionLines(bytes.str()));
}

std::string AutoCompleteDictionary::text() const
{
    std::string text;
    // Empty parameters leave two blanks in a row, which ParseApiLine trims when the line is read
    // back.
    for (const DictionaryEntry& entry : m_entries)
        for (std::size_t j = 0; j < entry.parameters.size(); ++j)
            text += KQutils::wstringToString(entry.returnTypes[j] + L" " + entry.word + L" " + entry.parameters[j] +
                                             L" " + entry.comments[j]) +
                    '\n';
    return text;
}

bool AutoCompleteDictionary::save(const std::wstring& fileName) const
{
    std::ofstream file(KQutils::wstringToString(fileName), std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file << text();
    return static_cast<bool>(file);
}

bool AutoCompleteDictionary::isAutoCompleteStartCharacter(wchar_t c) const
{
    return m_startCharacters.find(c) != std::wstring::npos;
}

bool AutoCompleteDictionary::isAutoCompleteWordCharacter(wchar_t c) const
{
    return m_wordCharacters.find(c) != std::wstring::npos;
}

bool AutoCompleteDictionary::isAutoCompleteSpecialCharacter(wchar_t c) const
{
    return m_specialCharacters.find(c) != std::wstring::npos;
}

void AutoCompleteDictionary::AddObserver(AutoCompleteDictionaryObserver* observer)
{
    // The pointer is not owned. An observer added twice is called twice per change, and
    // RemoveObserver takes out one registration at a time.
    m_observers.push_back(observer);
}

void AutoCompleteDictionary::RemoveObserver(AutoCompleteDictionaryObserver* observer)
{
    const auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it != m_observers.end())
        m_observers.erase(it);
}

} // namespace wxUtils
