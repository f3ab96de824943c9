#pragma once
/// \file
/// wxUtils::AutoCompleteDictionary: the word list behind auto-completion and
/// call tips. Each entry is a word (possibly dotted, "app.load") with one or
/// more overloads of {return type, parameters, comment}. Entries stay in
/// case-insensitive order when added sorted; observers hear every change
/// unless observation is suspended.
///
/// Line format (load and save): return type, space, word, space, parameters
/// up to and including the first ")", space, comment. A line without ")"
/// after the word has no parameters and the whole rest is the comment.
/// Files are UTF-8; readers accept LF, CR LF and CR.
///
/// The dictionary is not copyable; it does not tell its observers when it is
/// destroyed, so they detach first.

#include <string>
#include <vector>

namespace wxUtils {

class AutoCompleteDictionaryObserver {
public:
    virtual void onAutoCompleteDictionaryChanged() = 0;

protected:
    virtual ~AutoCompleteDictionaryObserver() = default;
};

class AutoCompleteDictionary {
public:
    struct DictionaryEntry {
        std::wstring word;
        std::vector<std::wstring> parameters;  ///< one per overload
        std::vector<std::wstring> comments;    ///< one per overload
        std::vector<std::wstring> returnTypes; ///< one per overload
        int wildcardIndex = -1;
    };

    explicit AutoCompleteDictionary(
        std::wstring startCharacters = L"abcdefghijklmnopqrstuvwxyz_ABCDEFGHIJKLMNOPQRSTUVWXYZ",
        std::wstring wordCharacters = L"abcdefghijklmnopqrstuvwxyz_ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890.:[]*",
        wchar_t openBrace = L'(', wchar_t closeBrace = L')', std::wstring noValueType = L"nil",
        std::wstring specialCharacters = L".:", wchar_t wildcard = L'*');
    virtual ~AutoCompleteDictionary();
    AutoCompleteDictionary(const AutoCompleteDictionary&) = delete;
    AutoCompleteDictionary& operator=(const AutoCompleteDictionary&) = delete;

    /// Reads a UTF-8 file of lines; false when it cannot be opened.
    virtual bool load(const std::wstring& fileName);
    /// Reads the lines; always true. Observers hear once, at the end.
    virtual bool load(const std::vector<std::wstring>& lines);
    /// Writes text() to the file; false when the file cannot be made.
    virtual bool save(const std::wstring& fileName) const;
    /// Every overload as one line (UTF-8).
    std::string text() const;
    /// Deletes every entry and notifies.
    virtual void Clear();

    /// Adds a word with one overload. A known word gains the overload unless
    /// one with the same parameters and return type exists (false). A new
    /// word must start with a word character (else false); `sortedInsert`
    /// places it in case-insensitive order, else it is appended.
    bool AddEntry(const std::wstring& word, const std::wstring& returnType, const std::wstring& parameters,
                  const std::wstring& comment, int wildcardIndex, bool sortedInsert);
    /// Removes the first entry with exactly this word; true when one went.
    bool RemoveEntry(const std::wstring& word);
    /// Adds every overload of `other` sorted, sorts, notifies once; true.
    bool Merge(const AutoCompleteDictionary& other);
    /// Case-insensitive ascending order of the words.
    void sort();
    /// Suspends or resumes notification; resuming notifies once.
    void suspendObservation(bool suspend);

    // Queries; indices out of range throw std::out_of_range.
    std::size_t size() const { return m_entries.size(); }
    const std::wstring& GetAutoCompleteString(std::size_t i) const { return m_entries.at(i).word; }
    const std::wstring& GetParameter(std::size_t i, std::size_t j) const { return m_entries.at(i).parameters.at(j); }
    const std::wstring& GetComment(std::size_t i, std::size_t j) const { return m_entries.at(i).comments.at(j); }
    const std::wstring& GetReturnType(std::size_t i, std::size_t j) const { return m_entries.at(i).returnTypes.at(j); }
    bool hasParameters(std::size_t i, std::size_t j) const { return !GetParameter(i, j).empty(); }
    bool hasComments(std::size_t i, std::size_t j) const { return !GetComment(i, j).empty(); }
    bool hasReturnType(std::size_t i, std::size_t j) const { return !GetReturnType(i, j).empty(); }
    std::size_t getNumberOfOverloadedFunctions(std::size_t i) const { return m_entries.at(i).parameters.size(); }
    int GetWildcardIndex(std::size_t i) const { return m_entries.at(i).wildcardIndex; }
    wchar_t GetAutoCompleteWildcard() const { return m_wildcard; }
    /// The index of the entry with exactly this word, or -1.
    int find(const std::wstring& word) const;

    virtual bool isOpenBrace(wchar_t c) const { return c == m_openBrace; }
    virtual bool isCloseBrace(wchar_t c) const { return c == m_closeBrace; }
    virtual bool isAutoCompleteStartCharacter(wchar_t c) const;
    virtual bool isAutoCompleteWordCharacter(wchar_t c) const;
    virtual bool isAutoCompleteSpecialCharacter(wchar_t c) const;
    virtual bool isAutoCompleteWildcard(wchar_t c) const { return c == m_wildcard; }

    void AddObserver(AutoCompleteDictionaryObserver* observer);
    void RemoveObserver(AutoCompleteDictionaryObserver* observer);

private:
    void notify();
    /// Parses one line and adds it sorted; nothing for an empty line.
    void loadLine(std::wstring line);

    bool m_suspended = false;
    std::wstring m_startCharacters;
    std::wstring m_wordCharacters;
    wchar_t m_openBrace;
    wchar_t m_closeBrace;
    std::wstring m_noValueType;
    std::wstring m_specialCharacters;
    wchar_t m_wildcard;
    std::vector<DictionaryEntry> m_entries;
    std::vector<AutoCompleteDictionaryObserver*> m_observers;
};

/// The lines of an API description file's bytes (UTF-8; bytes that are not
/// UTF-8 are kept through the round trip): split at LF, CR LF and CR.
std::vector<std::wstring> ApiDescriptionLines(const std::string& bytes);

/// Splits one API description line into return type, name, parameters and
/// comment: blanks at both ends ignored; the return type runs to the first
/// blank, the name to the next; of the rest, the parameters run up to and
/// including the first ")" (empty when there is none) and the comment is
/// what follows, leading blanks removed. False for an empty line.
struct ApiLine {
    std::wstring returnType, name, parameters, comment;
};
bool ParseApiLine(std::wstring line, ApiLine& result);

} // namespace wxUtils
