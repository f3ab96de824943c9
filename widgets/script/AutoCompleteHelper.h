#pragma once
/// \file
/// wxUtils::AutoCompleteHelper: the completion state of one text control.
/// It keeps the range of dictionary entries that match the typed word, so
/// that each further keystroke narrows (a character added) or widens (one
/// removed) that range instead of searching the whole dictionary again.
///
/// Dotted words complete segment by segment: with "app.lo" typed, the list
/// holds the segments after the first special character of the matching
/// entries ("load loadScript") and the entered prefix length (4) says where
/// the segment being completed starts. An entry word with the wildcard
/// ("getItem*Count") matches when the wildcard stands for one or more typed
/// characters, and its list item shows what was typed in its place.
///
/// All word comparisons ignore case. The dictionary is not owned; the helper
/// observes it and detaches when it goes or gets another one.

#include "widgets/autocomplete/AutoCompleteDictionary.h"

#include <string>

namespace wxUtils {

class AutoCompleteHelper : public AutoCompleteDictionaryObserver {
public:
    /// The most items a completion list holds.
    static constexpr int MaximumListSize = 100;
    /// The column at which call tips are broken.
    static constexpr std::size_t CallTipWidth = 60;

    AutoCompleteHelper() = default;
    ~AutoCompleteHelper() override;
    AutoCompleteHelper(const AutoCompleteHelper&) = delete;
    AutoCompleteHelper& operator=(const AutoCompleteHelper&) = delete;

    /// Stops observing the old dictionary, observes `dictionary` (or none) and resets.
    void setDictionary(AutoCompleteDictionary* dictionary);
    AutoCompleteDictionary* getDictionary() const { return m_dictionary; }
    /// With a dictionary: the whole dictionary in range, no typed word.
    void reset();

    /// Starts over with `word` and answers the list text (items joined by spaces).
    std::wstring beginWord(const std::wstring& word, bool segments = true, bool wildcards = true);
    /// Adds one character to the typed word and narrows the range.
    std::wstring appendCharacter(wchar_t character, bool segments = true, bool wildcards = true);
    /// Removes the typed word's last character and widens the range; the
    /// list stays as it was when the widening met no matching entry.
    std::wstring removeLastCharacter(bool segments = true, bool wildcards = true);

    /// The number of typed characters before the segment being completed.
    int getEnteredPrefixLength() const { return m_enteredPrefixLength; }
    const std::wstring& getTypedWord() const { return m_typedWord; }
    const std::wstring& getListText() const { return m_listText; }

    /// The index of the entry whose word equals `word` (ignoring case),
    /// looked for in the current range first; -1 when there is none.
    int findWord(const std::wstring& word) const;
    bool isKnownWord(const std::wstring& word) const;
    bool firstOverloadHasParameters(const std::wstring& word) const;
    /// The word's number of overloads, -1 when it is not known.
    int getOverloadCount(const std::wstring& word) const;
    /// The call tip of one overload: "[i of n]" when there are several, the
    /// return type, the word and its parameters, then the comment after
    /// "//", broken into lines of at most 60 characters.
    std::wstring getCallTipText(const std::wstring& word, int overload) const;

    void onAutoCompleteDictionaryChanged() override { reset(); }

private:
    bool matches(int index, bool wildcards) const;
    void narrow(bool segments, bool wildcards);
    void widen(bool segments, bool wildcards);
    void buildList(bool segments, bool wildcards);
    /// A list item with the typed characters in place of the wildcard.
    std::wstring showTypedInWildcard(const std::wstring& item, int wildcardIndex) const;

    AutoCompleteDictionary* m_dictionary = nullptr;
    std::wstring m_typedWord;
    int m_rangeStart = 0;
    int m_rangeEnd = -1;
    int m_enteredPrefixLength = 0;
    std::wstring m_listText;
};

/// Breaks `text` into lines no longer than `width`: each break drops the
/// character at the break position and continues with `continuation`
/// (which begins with the line end). The break is the last blank at or
/// before `width` (not before position 3), else the last "." or ":", else
/// `width` itself.
std::wstring breakCallTipLines(std::wstring text, std::size_t width, const std::wstring& continuation);

} // namespace wxUtils
