#pragma once
/// \file
/// wxUtils::TextControl: the program's editor of source text, a styled-text
/// control with its own table of per-style colours and bold flags, one font
/// face and size, folding with three marker looks, line numbers, wrapping,
/// whitespace display, brace highlighting, auto-indentation, toggling of Lua
/// line comments, and auto-completion and call tips from an
/// AutoCompleteDictionary (the dictionary is not owned: it outlives the
/// control or is replaced by null first).
///
/// Table changes (the per-style setters) take effect with
/// `applySyntaxHighlighting`; where a style number occurs twice in the
/// table, the later entry wins.
///
/// After a key-down that the editor consumed as one of its commands, the
/// control sends itself a wxStyledTextEvent of type wxEVT_STC_KEYCONSUMED
/// with the key code and the modifiers (shift 1, control 2, alt 4).

#include "widgets/script/AutoCompleteHelper.h"

#include <wx/stc/stc.h>

#include <memory>
#include <vector>

wxDECLARE_EVENT(wxEVT_STC_KEYCONSUMED, wxStyledTextEvent);

namespace wxUtils {

class TextControl : public wxStyledTextCtrl {
public:
    /// One row of the style table; several rows may carry one style number.
    struct StyleEntry {
        int style;
        wxColour foreground;
        wxColour background;
        bool bold;
    };
    /// The table row number of the selection (not an editor style).
    static constexpr int SelectionStyle = 128;

    TextControl();
    TextControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "TextControl");
    ~TextControl() override;
    TextControl(const TextControl&) = delete;
    TextControl& operator=(const TextControl&) = delete;

    /// Creates the editor window, runs the initialisers and applies the
    /// table; false only when the window cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "TextControl");

    /// Selects from the line's indentation to its end.
    virtual void selectLine(int line);
    /// Applies the table, the face and the size to the editor.
    virtual void applySyntaxHighlighting();

    // Table setters: no row with the style number, no effect.
    virtual void setForegroundColour(int style, const wxColour& colour);
    virtual void setBackgroundColour(int style, const wxColour& colour);
    virtual void setUseBoldFont(int style, bool bold);
    /// The bold flag of the last row with the number; false when none has it.
    virtual bool getUseBoldFont(int style) const;
    /// The foreground of the last row with the number; wxNullColour when none has it.
    wxColour getForegroundColour(int style) const;
    wxColour getBackgroundColour(int style) const;

    /// Style 32's background (table); at once the indent guides, the fold
    /// margin and the fold markers' foreground.
    virtual void setBackgroundColour(const wxColour& colour);
    virtual void setSelectedBackgroundColour(const wxColour& colour);
    virtual void setSelectedTextColour(const wxColour& colour);
    /// Styles 32 and 11 (table); at once the fold markers' background.
    virtual void setTextColour(const wxColour& colour);
    virtual void setBraceHighlightColour(const wxColour& colour);
    virtual void setMarginTextColour(const wxColour& colour);
    virtual void setMarginBackgroundColour(const wxColour& colour);
    virtual void setCallTipsBackgroundColour(const wxColour& colour);
    virtual void setCallTipsForegroundColour(const wxColour& colour);
    virtual void setCallTipsHighlightColour(const wxColour& colour);
    virtual wxString getFont() const { return m_fontFace; }
    virtual int getFontSize() const { return m_fontSize; }
    virtual void setFont(const wxString& face) { m_fontFace = face; }
    virtual void setFontSize(int points) { m_fontSize = points; }

    // View switches.
    void enableLineWrapping(bool on);
    bool isLineWrappingEnabled() const;
    void toggleLineWrapping() { enableLineWrapping(!isLineWrappingEnabled()); }
    void showWhitespace(bool on);
    bool isWhitespaceShown() const;
    void showEndOfLineSymbols(bool on) { SetViewEOL(on); }
    bool endOfLineSymbolsShown() const { return GetViewEOL(); }
    void enableLineNumbers(bool on);
    bool lineNumbersEnabled() const { return GetMarginWidth(0) > 0; }
    void toggleLineNumbers() { enableLineNumbers(!lineNumbersEnabled()); }
    void highlightBraces(bool on) { m_braceHighlighting = on; }
    bool isBraceHighlightingEnabled() const { return m_braceHighlighting; }
    void autoIndent(bool on) { m_autoIndent = on; }
    bool isAutoIndentEnabled() const { return m_autoIndent; }

    /// Folding on or off with a marker look (0 arrows, 2 circles, other boxes);
    /// off expands every folded block first.
    void enableFolding(bool on, int look = 3);
    bool isFoldingEnabled() const { return GetMarginWidth(2) > 0; }
    void toggleFolding(int look = 3) { enableFolding(!isFoldingEnabled(), look); }
    /// Both act only while folding is enabled, on the top-level blocks.
    void expandAllFoldedLines();
    void foldAllLines();

    /// Selects from the first line's indentation to the last line's end.
    void selectLineRange(int first, int last);
    /// Toggles "--" at the start of every selected line, as one undo step;
    /// a selection ending at the start of a line leaves that line alone.
    void commentSelection();
    /// A one-line selection, or the word of letters, digits and "_" around
    /// the caret; empty for a selection over several lines.
    wxString getDefaultSearchString();
    /// Appends every line of the file, each followed by "\n"; nothing when
    /// the file cannot be opened.
    void loadFile(const wxString& path);

    // Auto-completion and call tips.
    void setAutoCompleteDictionary(AutoCompleteDictionary* dictionary);
    void enableAutoComplete(bool on) { m_autoComplete = on; }
    bool isAutoCompleteEnabled() const { return m_autoComplete; }
    void enableCallTips(bool on) { m_callTips = on; }
    bool callTipsEnabled() const { return m_callTips; }
    void showCallTipOnDwell(bool on) { m_callTipsOnDwell = on; }
    bool isCallTipShownOnDwell() const { return m_callTipsOnDwell; }
    void addAutoCompleteStyle(int style);
    /// The completion state (what the last list was built from).
    const AutoCompleteHelper& getAutoCompleteHelper() const { return *m_helper; }
    /// The text of the call tip last shown (it may since have closed).
    const wxString& getShownCallTip() const { return m_shownCallTip; }

    bool ProcessEvent(wxEvent& event) override;

protected:
    /// Creates the editor window and runs the initialisers and the table,
    /// without the completion settings and handlers.
    bool createEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                      const wxString& name);
    virtual void initLexer() {}
    virtual void initIndentation();
    virtual void initStyle() { SetViewEOL(false); }
    virtual void initTextStyles();

    void onMarginClick(wxStyledTextEvent& event);
    void onUpdateUI(wxStyledTextEvent& event);
    void onCharAdded(wxStyledTextEvent& event);
    void onKeyPressed(wxKeyEvent& event);
    void onKeyConsumed(wxStyledTextEvent& event);
    void onCallTipClicked(wxStyledTextEvent& event);
    void onDwellBegin(wxStyledTextEvent& event);
    void onDwellEnd(wxStyledTextEvent& event);
    void onKillFocus(wxFocusEvent& event);

    /// With auto-indentation on, `indentLikeLineAbove`.
    void maintainIndentation(int character);
    /// Gives the caret's new line the indentation of the line above when
    /// `character` is the line end of the end-of-line mode.
    void indentLikeLineAbove(int character);
    /// Sets the given colours (null: left alone) of the seven fold markers.
    void setFoldMarkerColours(const wxColour* foreground, const wxColour* background);
    /// Highlights the brace before the caret and its match, or nothing.
    void highlightBraceAtCaret();

    void StartAutoComplete();
    void ContinueAutoComplete(int character);
    void ForceAutoComplete();
    void StartCallTip();
    void cycleCallTip(bool forward);
    wxString GetWordUnderCaret();
    wxString GetWordToLeftOfCaret(bool skipOne);
    bool isAutoCompleteStyle(int style) const;
    bool isWordCharacter(int character) const;
    bool isOpenBrace(int character) const;
    bool isCloseBrace(int character) const;

private:
    void construct();
    /// The start and end of the word-character run that reaches `position`
    /// from the left, and from the right too when `bothWays`.
    std::pair<int, int> wordAround(int position, bool bothWays) const;
    void showList(const std::wstring& list, const wxString& word);
    void showCallTip(int position, const wxString& word, int overload);
    void setFoldMarkers(int look);
    /// Calls `block` (header line, last line) for every folded block at the base level.
    template <typename Block>
    void forEachTopLevelBlock(Block block);
    /// The last table row with the style number, or null.
    const StyleEntry* lastEntry(int style) const;

    wxString m_fontFace;
    int m_fontSize = 10;
    std::vector<StyleEntry> m_styles;
    std::unique_ptr<AutoCompleteHelper> m_helper;
    AutoCompleteDictionary* m_dictionary = nullptr;
    int m_braceDepth = 0;
    int m_minimumWordLength = 1;
    std::vector<int> m_autoCompleteStyles;
    int m_callTipOverload = 0;
    wxString m_callTipWord;
    int m_callTipPosition = 0;
    wxString m_shownCallTip;
    bool m_callTipFromDwell = false;
    bool m_autoComplete = false;
    bool m_autoIndent = false;
    bool m_callTips = false;
    bool m_callTipsOnDwell = false;
    bool m_braceHighlighting = false;

    wxDECLARE_CLASS(TextControl);
};

} // namespace wxUtils
