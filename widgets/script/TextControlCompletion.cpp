// The completion lists and call tips of wxUtils::TextControl: when a list or
// a tip opens, with which items and which entered length; the editor itself
// filters an open list on further keys.
#include "widgets/script/TextControl.h"

#include <wx/utils.h>

#include <algorithm>
#include <cstring>

namespace wxUtils {

namespace {

// Used only while no dictionary is set. Since ".", ":", "[", "]" and "*" count as word characters
// here, text such as "a.b:c" is one word to every lookup below.
constexpr const char* DefaultWordCharacters = "abcdefghijklmnopqrstuvwxyz_ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890.:[]*";
constexpr int BackspaceKey = 8;

} // namespace

// The helper and the control each keep the pointer, so both must change together: the helper looks
// words up with it, while the control asks it to classify characters. Null brings back the default
// word characters and plain round brackets.
void TextControl::setAutoCompleteDictionary(AutoCompleteDictionary* dictionary)
{
    m_helper->setDictionary(dictionary);
    m_dictionary = dictionary;
}

// Until a style has been added, typing opens neither a list nor a tip, even with completion
// enabled; ForceAutoComplete does not check styles.
void TextControl::addAutoCompleteStyle(int style)
{
    if (!isAutoCompleteStyle(style))
        m_autoCompleteStyles.push_back(style);
}

bool TextControl::isAutoCompleteStyle(int style) const
{
    return std::find(m_autoCompleteStyles.begin(), m_autoCompleteStyles.end(), style) != m_autoCompleteStyles.end();
}

bool TextControl::isWordCharacter(int character) const
{
    if (m_dictionary)
        return m_dictionary->isAutoCompleteWordCharacter(static_cast<wchar_t>(character));
    // The test for 0 is needed because strchr also finds the terminating null; the upper bound
    // keeps out characters beyond ASCII.
    return character > 0 && character < 128 && std::strchr(DefaultWordCharacters, character);
}

bool TextControl::isOpenBrace(int character) const
{
    return m_dictionary ? m_dictionary->isOpenBrace(static_cast<wchar_t>(character)) : character == '(';
}

bool TextControl::isCloseBrace(int character) const
{
    return m_dictionary ? m_dictionary->isCloseBrace(static_cast<wchar_t>(character)) : character == ')';
}

// Walks outwards from `position` one character at a time. In "foo(bar" with position 5 and "(" not
// a word character, the start becomes 4; the end is 7 with `bothWays` and stays 5 without. Start
// and end are equal when no word character adjoins.
std::pair<int, int> TextControl::wordAround(int position, bool bothWays) const
{
    int start = position;
    while (start > 0 && isWordCharacter(GetCharAt(start - 1)))
        --start;
    int end = position;
    while (bothWays && end < GetLength() && isWordCharacter(GetCharAt(end)))
        ++end;
    return {start, end};
}

wxString TextControl::GetWordUnderCaret()
{
    const auto [start, end] = wordAround(GetCurrentPos(), true);
    return GetTextRange(start, end);
}

wxString TextControl::GetWordToLeftOfCaret(bool skipOne)
{
    // `skipOne` steps back over the character just typed: after "print(" the caret is at 6, the
    // walk starts at 5 and yields "print". The line start is the lower limit, so the step never
    // lands on the previous line.
    const int from = std::max(GetCurrentPos() - (skipOne ? 1 : 0), PositionFromLine(GetCurrentLine()));
    return GetTextRange(wordAround(from, false).first, from);
}

void TextControl::showList(const std::wstring& list, const wxString& word)
{
    // The first argument tells the editor how many characters before the caret belong to the entry
    // being completed. With a word of 8 characters and a prefix of 5, the list matches on the last
    // 3.
    AutoCompShow(static_cast<int>(word.length()) - m_helper->getEnteredPrefixLength(), list);
}

// Remembers overload and position so that cycleCallTip can reopen the tip in the same place.
// Callers set m_callTipWord themselves.
void TextControl::showCallTip(int position, const wxString& word, int overload)
{
    m_callTipOverload = overload;
    m_callTipPosition = position;
    m_shownCallTip = m_helper->getCallTipText(word.ToStdWstring(), overload);
    CallTipShow(position, m_shownCallTip);
}

void TextControl::onCharAdded(wxStyledTextEvent& event)
{
    const int character = event.GetKey();
    const int caret = GetCurrentPos();
    if (GetSelectionEmpty() && caret > 0) {
        // The editor styles lazily when it paints; style what was typed so
        // far, so that the style three characters back is known. Lexers
        // start cleanly only at a line start.
        if (GetEndStyled() < caret)
            Colourise(PositionFromLine(LineFromPosition(GetEndStyled())), caret);
        // Looks three positions back, clamped to the start of the text: caret 10 tests position 7,
        // caret 2 tests 0. In a style that was not added, the brace counting below is skipped too.
        if (m_autoComplete && isAutoCompleteStyle(GetStyleAt(std::max(caret - 3, 0)))) {
            if (CallTipActive()) {
                // The depth drops only on a closing brace, as && stops early. For "f(g())" it goes
                // 1, 2, 1, 0, and the tip closes at the last brace.
                if (isCloseBrace(character) && --m_braceDepth < 1)
                    CallTipCancel();
                else if (isOpenBrace(character))
                    ++m_braceDepth;
            } else if (AutoCompActive()) {
                if (isOpenBrace(character)) {
                    // Marks the tip as opened by typing, so that onDwellEnd leaves it open when
                    // the mouse moves.
                    m_callTipFromDwell = false;
                    StartCallTip();
                } else {
                    ContinueAutoComplete(character);
                }
            } else if (isOpenBrace(character)) {
                m_callTipFromDwell = false;
                StartCallTip();
            } else if (isWordCharacter(character)) {
                StartAutoComplete();
            }
        }
    }
    // Runs for every added character, whether or not completion is enabled or the style matches.
    maintainIndentation(character);
    event.Skip();
}

void TextControl::StartAutoComplete()
{
    const wxString word = GetWordToLeftOfCaret(false);
    if (static_cast<int>(word.length()) < m_minimumWordLength) {
        // Drops the state of an earlier word, so that ContinueAutoComplete cannot extend it by
        // mistake.
        m_helper->reset();
        return;
    }
    const std::wstring list = m_helper->beginWord(word.ToStdWstring());
    if (!list.empty())
        showList(list, word);
}

void TextControl::ContinueAutoComplete(int character)
{
    if (!isWordCharacter(character))
        return;
    const wxString word = GetWordToLeftOfCaret(false);
    const std::wstring typed = word.ToStdWstring();
    // The helper's state is extended only if the word is exactly the old one plus this character:
    // "pri" and "n" giving "prin". After any other change, such as a moved caret, the lookup
    // starts afresh.
    const std::wstring list = typed == m_helper->getTypedWord() + static_cast<wchar_t>(character)
                                  ? m_helper->appendCharacter(static_cast<wchar_t>(character))
                                  : m_helper->beginWord(typed);
    if (!list.empty())
        showList(list, word);
}

void TextControl::onKeyConsumed(wxStyledTextEvent& event)
{
    // The key has already taken effect here, so the word read is the shortened one: typed "prin"
    // against word "pri" steps the helper back by one character. An emptied word closes the list.
    // The test for an empty `typed` protects the subtraction from its size.
    if (event.GetKey() == BackspaceKey && AutoCompActive()) {
        const wxString word = GetWordToLeftOfCaret(false);
        const std::wstring& typed = m_helper->getTypedWord();
        if (word.empty()) {
            AutoCompCancel();
        } else if (!typed.empty() && word.ToStdWstring() == typed.substr(0, typed.size() - 1)) {
            const std::wstring list = m_helper->removeLastCharacter();
            if (!list.empty())
                showList(list, word);
        }
    }
    event.Skip();
}

void TextControl::onKeyPressed(wxKeyEvent& event)
{
    // Equality means Control alone; Control with Shift does nothing here.
    if (event.GetModifiers() == wxMOD_CONTROL) {
        const int key = event.GetKeyCode();
        if (key == WXK_SPACE)
            ForceAutoComplete();
        else if ((key == WXK_PAGEDOWN || key == WXK_PAGEUP) && CallTipActive())
            cycleCallTip(key == WXK_PAGEDOWN);
    }
    event.Skip();
}

void TextControl::ForceAutoComplete()
{
    if (AutoCompActive() || CallTipActive())
        return;
    const auto [start, end] = wordAround(GetCurrentPos(), true);
    const wxString word = GetTextRange(start, end);
    // Entries are separated by spaces, so a space means several matches. The segment lookup must
    // come second, because showList takes the prefix length from the helper's latest lookup.
    const std::wstring whole = m_helper->beginWord(word.ToStdWstring(), false);
    const std::wstring segments = m_helper->beginWord(word.ToStdWstring(), true);
    if (segments.find(L' ') != std::wstring::npos) {
        showList(segments, word);
        return;
    }
    if (segments.empty() || whole.empty() || whole.find(L' ') != std::wstring::npos)
        return;
    // A single match replaces the whole word around the caret, so "pri" becomes "print" with the
    // caret behind it. If the word is already complete, its call tip opens instead.
    if (whole != word.ToStdWstring()) {
        SetSelection(start, end);
        ReplaceSelection(whole);
        SetEmptySelection(GetCurrentPos());
    } else if (m_helper->isKnownWord(whole)) {
        m_callTipWord = word;
        showCallTip(end, word, 0);
    }
}

void TextControl::StartCallTip()
{
    // Counts the brace just typed, and does so even when call tips are off.
    m_braceDepth = 1;
    m_callTipOverload = 0;
    if (!m_callTips)
        return;
    const wxString word = GetWordToLeftOfCaret(true);
    if (m_helper->isKnownWord(word.ToStdWstring()) && m_helper->firstOverloadHasParameters(word.ToStdWstring())) {
        m_callTipWord = word;
        showCallTip(GetCurrentPos(), word, 0);
    }
}

void TextControl::cycleCallTip(bool forward)
{
    const int count = m_helper->getOverloadCount(m_callTipWord.ToStdWstring());
    if (count < 1)
        return;
    // Wraps round both ways: with 3 overloads, forward from 2 gives 0 and back from 0 gives 2.
    // Adding `count` first avoids a negative remainder, and the check above prevents division by
    // zero.
    const int next = forward ? (m_callTipOverload + 1) % count : (m_callTipOverload + count - 1) % count;
    CallTipCancel();
    showCallTip(m_callTipPosition, m_callTipWord, next);
}

void TextControl::onCallTipClicked(wxStyledTextEvent& event)
{
    // Position 1 is the tip's up arrow, 2 its down arrow, 0 its body.
    if (CallTipActive())
        cycleCallTip(event.GetPosition() != 2);
    event.Skip();
}

void TextControl::onDwellBegin(wxStyledTextEvent& event)
{
    event.Skip();
    const bool mouseInside = GetClientRect().Contains(ScreenToClient(wxGetMousePosition()));
    // A dwell must not disturb an open list or a tip opened by typing; a tip from an earlier dwell
    // may be replaced.
    if (AutoCompActive() || !m_callTipsOnDwell || FindFocus() != this || !mouseInside ||
        (CallTipActive() && !m_callTipFromDwell))
        return;
    m_callTipOverload = 0;
    const int position = event.GetPosition();
    // The position is negative when the mouse is not over text.
    if (!m_callTips || position < 0)
        return;
    const auto [start, end] = wordAround(position, true);
    const wxString word = GetTextRange(start, end);
    if (!m_helper->isKnownWord(word.ToStdWstring()))
        return;
    m_callTipWord = word;
    m_callTipFromDwell = true;
    showCallTip(position, word, 0);
}

void TextControl::onDwellEnd(wxStyledTextEvent& event)
{
    if (CallTipActive() && m_callTipFromDwell) {
        CallTipCancel();
        m_callTipFromDwell = false;
    }
    event.Skip();
}

} // namespace wxUtils
