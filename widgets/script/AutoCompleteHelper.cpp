/*
 * Completes words from a dictionary while the user types and formats call tips for its functions.
 * The state is the typed word plus an inclusive index range of candidate entries: beginWord starts
 * from the whole dictionary, appendCharacter narrows the range and removeLastCharacter widens it,
 * and buildList turns it into the space-separated text they return. Moving only the two ends works
 * because matching entries are expected to be neighbours, as in a dictionary sorted without regard
 * to case. Call tips look words up through findWord, which is not limited to that range.
 */
#include "widgets/script/AutoCompleteHelper.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace wxUtils {

namespace {

bool sameIgnoringCase(wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); }

/// Whether `text` starts with `prefix`, ignoring case.
bool startsWithIgnoringCase(const std::wstring& text, std::size_t textFrom, const std::wstring& prefix,
                            std::size_t prefixFrom)
{
    // Checked before the subtractions below, which are unsigned and would wrap.
    if (textFrom > text.size() || prefixFrom > prefix.size())
        return false;
    const std::size_t length = prefix.size() - prefixFrom;
    if (text.size() - textFrom < length)
        return false;
    return std::equal(prefix.begin() + static_cast<std::ptrdiff_t>(prefixFrom), prefix.end(),
                      text.begin() + static_cast<std::ptrdiff_t>(textFrom), sameIgnoringCase);
}

/// The first position after `after` where `text` holds `c` (ignoring case).
std::size_t findAfter(const std::wstring& text, wchar_t c, std::size_t after)
{
    for (std::size_t i = after + 1; i < text.size(); ++i)
        if (sameIgnoringCase(text[i], c))
            return i;
    return std::wstring::npos;
}

// Searches backwards but never below index 3. The continuations used here are three characters
// long, so a break cannot fall inside the one just inserted, and each round of breakCallTipLines
// removes at least four characters for the three it adds. A longer continuation would need a
// higher limit.
std::size_t lastOfAt(const std::wstring& text, const wchar_t* characters, std::size_t from)
{
    for (std::size_t i = from; i >= 3; --i)
        if (std::wcschr(characters, text[i]))
            return i;
    return std::wstring::npos;
}

} // namespace

// Breaks at the last space up to `width`, else at the last '.' or ':', else at `width` itself.
// With width 10 and the continuation "\n  ", "alpha beta gamma" breaks at the space at index 10
// and becomes "alpha beta\n  gamma". The continuation counts towards the width of the line it
// starts.
std::wstring breakCallTipLines(std::wstring text, std::size_t width, const std::wstring& continuation)
{
    std::wstring result;
    while (text.size() > width) {
        std::size_t at = lastOfAt(text, L" ", width);
        if (at == std::wstring::npos)
            at = lastOfAt(text, L".:", width);
        if (at == std::wstring::npos)
            at = width;
        result += text.substr(0, at);
        text = continuation + text.substr(at + 1);
    }
    return result + text;
}

// Ends the registration as observer, so the dictionary does not notify a destroyed helper.
AutoCompleteHelper::~AutoCompleteHelper() { setDictionary(nullptr); }

// The dictionary is not owned and must stay alive until it is replaced here or the helper is
// destroyed. Removing before adding keeps a single registration when the same dictionary is set
// again.
void AutoCompleteHelper::setDictionary(AutoCompleteDictionary* dictionary)
{
    if (m_dictionary)
        m_dictionary->RemoveObserver(this);
    m_dictionary = dictionary;
    if (m_dictionary)
        m_dictionary->AddObserver(this);
    reset();
}

void AutoCompleteHelper::reset()
{
    if (!m_dictionary)
        return;
    m_rangeStart = 0;
    // An empty dictionary gives -1, which is an empty range, as the start lies past the end.
    m_rangeEnd = static_cast<int>(m_dictionary->size()) - 1;
    m_typedWord.clear();
    m_enteredPrefixLength = 0;
}

std::wstring AutoCompleteHelper::beginWord(const std::wstring& word, bool segments, bool wildcards)
{
    reset();
    m_typedWord = word;
    narrow(segments, wildcards);
    return m_listText;
}

// Searching only the remaining range is enough, because an entry that failed the shorter word
// cannot match the longer one.
std::wstring AutoCompleteHelper::appendCharacter(wchar_t character, bool segments, bool wildcards)
{
    m_typedWord += character;
    narrow(segments, wildcards);
    return m_listText;
}

std::wstring AutoCompleteHelper::removeLastCharacter(bool segments, bool wildcards)
{
    if (!m_typedWord.empty())
        m_typedWord.pop_back();
    widen(segments, wildcards);
    return m_listText;
}

// Until the typed word reaches past the wildcard, this is a plain prefix test. For the entry
// "on*Click" with its wildcard at index 2, typed "onAcl" agrees on "on", finds 'c' at index 3 and
// compares "cl" with "Click": a match. Typed "onA" matches too, since no 'c' has been typed yet.
bool AutoCompleteHelper::matches(int index, bool wildcards) const
{
    const std::wstring& entry = m_dictionary->GetAutoCompleteString(static_cast<std::size_t>(index));
    const std::wstring& typed = m_typedWord;
    const int wildcard = m_dictionary->GetWildcardIndex(static_cast<std::size_t>(index));
    if (!wildcards || wildcard < 0 || static_cast<std::size_t>(wildcard) >= typed.size())
        return startsWithIgnoringCase(entry, 0, typed, 0);

    // The wildcard stands for one or more typed characters: the parts before
    // it agree, and the entry's text after it continues from the first typed
    // occurrence of the character that follows it.
    const auto w = static_cast<std::size_t>(wildcard);
    if (!std::equal(typed.begin(), typed.begin() + wildcard, entry.begin(), sameIgnoringCase))
        return false;
    if (w + 1 >= entry.size())
        return true;
    const std::size_t resume = findAfter(typed, entry[w + 1], w);
    return resume == std::wstring::npos || startsWithIgnoringCase(entry, w + 1, typed.substr(resume), 0);
}

// Trims non-matching entries from both ends. For abs, add, addAll, any, begin and the typed word
// "ad", the range 0 to 4 becomes 1 to 2. If nothing matches, the start ends up one past the end
// and the list is empty.
void AutoCompleteHelper::narrow(bool segments, bool wildcards)
{
    if (!m_dictionary)
        return;
    while (m_rangeStart <= m_rangeEnd && !matches(m_rangeStart, wildcards))
        ++m_rangeStart;
    while (m_rangeEnd > m_rangeStart && !matches(m_rangeEnd, wildcards))
        --m_rangeEnd;
    buildList(segments, wildcards);
}

// Walks each end outwards while entries match the shortened word, then steps back by one. With the
// entries abs, add, addAll, any, begin, going from "ad" to "a" moves the range from 1 to 2 out to
// 0 to 3.
void AutoCompleteHelper::widen(bool segments, bool wildcards)
{
    if (!m_dictionary)
        return;
    const int size = static_cast<int>(m_dictionary->size());
    // Tested before `matches`, as both walks can step outside the dictionary.
    const auto inDictionary = [size](int index) { return index >= 0 && index < size; };

    int start = m_rangeStart;
    bool metStart = false;
    while (inDictionary(start) && matches(start, wildcards)) {
        metStart = true;
        --start;
    }
    int end = m_rangeEnd;
    bool metEnd = false;
    while (inDictionary(end) && matches(end, wildcards)) {
        metEnd = true;
        ++end;
    }
    if (metStart)
        m_rangeStart = start + 1;
    if (metEnd)
        m_rangeEnd = end - 1;
    if (metStart && metEnd)
        buildList(segments, wildcards);
}

// Puts the typed text in place of the wildcard: "on*Click" with "onAcl" typed becomes "onAClick".
// The item must contain the wildcard and the typed word must reach past wildcardIndex, which
// buildList checks. The wildcard is searched for again because the item may be just one segment,
// while the index counts from the start of the entry.
std::wstring AutoCompleteHelper::showTypedInWildcard(const std::wstring& item, int wildcardIndex) const
{
    const std::size_t star = item.find(m_dictionary->GetAutoCompleteWildcard());
    const std::wstring after = item.substr(star + 1);
    const auto w = static_cast<std::size_t>(wildcardIndex);
    const std::size_t until = after.empty() ? std::wstring::npos : findAfter(m_typedWord, after.front(), w);
    const std::wstring typedPart =
        m_typedWord.substr(w, until == std::wstring::npos ? std::wstring::npos : until - w);
    return item.substr(0, star) + typedPart + after;
}

// With `segments`, only the part being typed is offered. If '.' is a special character, typed
// "wx.Fr" holds one and sets the prefix length to 3, and the entry "wx.Frame.Show" contributes
// "Frame".
void AutoCompleteHelper::buildList(bool segments, bool wildcards)
{
    std::size_t specials = 0;
    if (segments) {
        m_enteredPrefixLength = 0;
        for (std::size_t i = 0; i < m_typedWord.size(); ++i)
            if (m_dictionary->isAutoCompleteSpecialCharacter(m_typedWord[i])) {
                ++specials;
                m_enteredPrefixLength = static_cast<int>(i + 1);
            }
    }
    std::vector<std::wstring> items;
    for (int index = m_rangeStart; index <= m_rangeEnd && items.size() < MaximumListSize; ++index) {
        const std::wstring& word = m_dictionary->GetAutoCompleteString(static_cast<std::size_t>(index));
        std::wstring item;
        if (segments) {
            // The segment after as many special characters as the typed word holds.
            std::size_t begin = 0;
            bool present = true;
            for (std::size_t k = 0; k < specials && present; ++k) {
                while (begin < word.size() && !m_dictionary->isAutoCompleteSpecialCharacter(word[begin]))
                    ++begin;
                present = begin < word.size();
                ++begin;
            }
            std::size_t end = present ? begin : word.size();
            while (end < word.size() && !m_dictionary->isAutoCompleteSpecialCharacter(word[end]))
                ++end;
            item = present ? word.substr(begin, end - begin) : std::wstring();
            // Entries that share a segment, such as several members of one class, are listed once
            // and do not use up MaximumListSize.
            if (std::find(items.begin(), items.end(), item) != items.end())
                continue;
        } else {
            item = word;
        }
        const int wildcard = m_dictionary->GetWildcardIndex(static_cast<std::size_t>(index));
        if (wildcards && wildcard >= 0 && static_cast<std::size_t>(wildcard) < m_typedWord.size() &&
            item.find(m_dictionary->GetAutoCompleteWildcard()) != std::wstring::npos)
            item = showTypedInWildcard(item, wildcard);
        items.push_back(item);
    }
    m_listText.clear();
    for (const std::wstring& item : items)
        m_listText += (m_listText.empty() ? L"" : L" ") + item;
}

// Tries the current range before the whole dictionary, so if several entries differ only in case,
// the one found can depend on what has been typed.
int AutoCompleteHelper::findWord(const std::wstring& word) const
{
    if (!m_dictionary)
        return -1;
    const auto equalAt = [&](int index) {
        const std::wstring& entry = m_dictionary->GetAutoCompleteString(static_cast<std::size_t>(index));
        return entry.size() == word.size() && startsWithIgnoringCase(entry, 0, word, 0);
    };
    const int size = static_cast<int>(m_dictionary->size());
    for (int index = std::max(m_rangeStart, 0); index < std::min(m_rangeEnd, size); ++index)
        if (equalAt(index))
            return index;
    for (int index = 0; index < size; ++index)
        if (equalAt(index))
            return index;
    return -1;
}

bool AutoCompleteHelper::isKnownWord(const std::wstring& word) const { return findWord(word) >= 0; }

bool AutoCompleteHelper::firstOverloadHasParameters(const std::wstring& word) const
{
    const int index = findWord(word);
    return index >= 0 && m_dictionary->hasParameters(static_cast<std::size_t>(index), 0);
}

int AutoCompleteHelper::getOverloadCount(const std::wstring& word) const
{
    const int index = findWord(word);
    // -1 marks an unknown word, apart from a known one with no overloads.
    return index < 0 ? -1
                     : static_cast<int>(m_dictionary->getNumberOfOverloadedFunctions(static_cast<std::size_t>(index)));
}

std::wstring AutoCompleteHelper::getCallTipText(const std::wstring& word, int overload) const
{
    if (!m_dictionary)
        return {};
    std::wstring text;
    const int count = getOverloadCount(word);
    // The overload index counts from 0 but is shown from 1: index 1 of 3 reads "[2 of 3]".
    if (count > 1)
        text = L"[" + std::to_wstring(overload + 1) + L" of " + std::to_wstring(count) + L"]";
    const int index = findWord(word);
    // Has to come before the casts below, which would turn a negative index into a huge one. An
    // unknown word has a count of -1, so its text is empty here.
    if (index < 0 || overload < 0 || overload >= count)
        return breakCallTipLines(text, CallTipWidth, L"\n  ");
    const auto i = static_cast<std::size_t>(index);
    const auto j = static_cast<std::size_t>(overload);
    if (m_dictionary->hasReturnType(i, j))
        text += m_dictionary->GetReturnType(i, j) + L" ";
    text += m_dictionary->GetAutoCompleteString(i) + m_dictionary->GetParameter(i, j);
    text = breakCallTipLines(text, CallTipWidth, L"\n  ");
    // Wrapped apart from the signature, because each continued line must start with "//" again to
    // stay part of the comment.
    if (m_dictionary->hasComments(i, j))
        text += breakCallTipLines(L"\n//" + m_dictionary->GetComment(i, j), CallTipWidth, L"\n//");
    return text;
}

} // namespace wxUtils
