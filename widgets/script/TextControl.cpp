/*
 * Extends the Scintilla editor with a style table, folding commands, line commenting, brace
 * highlighting and automatic indentation. The colour and bold setters for numbered styles only
 * change rows of the table, and applySyntaxHighlighting carries the rows over to the editor, so it
 * has to run after them. Creation goes through createEditor, which calls the init steps in a fixed
 * order, and Create then adds the completion settings and event handlers. ProcessEvent watches key
 * presses and sends a second event when the editor has used the key for a command.
 */
#include "widgets/script/TextControl.h"

#include "widgets/GUIServices.h"

#include <wx/txtstrm.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

wxDEFINE_EVENT(wxEVT_STC_KEYCONSUMED, wxStyledTextEvent);

namespace wxUtils {

wxIMPLEMENT_CLASS(TextControl, wxStyledTextCtrl);

namespace {

/// The rows every control starts from: the editor's common styles, then the
/// Lua lexer's, then the Python lexer's (which share numbers with Lua's and,
/// coming later, win).
std::vector<TextControl::StyleEntry> defaultStyleTable()
{
    const wxColour black(0, 0, 0), white(255, 255, 255), green(0, 180, 0);
    std::vector<TextControl::StyleEntry> table = {
        {32, black, white, false},  {TextControl::SelectionStyle, black, wxColour(0, 0, 255), false},
        {34, black, wxColour(0, 255, 0), true}, {33, black, white, false},
        {11, black, white, false},  {1, green, white, false},
        {2, green, white, false},   {5, wxColour(0, 0, 255), white, true},
        {6, black, white, true},    {4, black, white, true},
        {10, black, white, true},   {8, black, white, true},
        {0, black, white, false},   {1, green, white, false},
    };
    // Repeats numbers from the rows above on purpose: style 2 is green and not bold there, but
    // this later row makes it black and bold.
    for (int style = 2; style <= 13; ++style)
        table.push_back({style, black, white, true});
    return table;
}

// The order has to match the arrays in foldMarkerSymbols, because setFoldMarkers pairs the two by
// index.
constexpr int FoldMarkers[] = {wxSTC_MARKNUM_FOLDER,        wxSTC_MARKNUM_FOLDEROPEN,    wxSTC_MARKNUM_FOLDEREND,
                               wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARKNUM_FOLDEROPENMID, wxSTC_MARKNUM_FOLDERSUB,
                               wxSTC_MARKNUM_FOLDERTAIL};

/// The symbols of the seven fold markers (in FoldMarkers' order) of a look.
std::array<int, 7> foldMarkerSymbols(int look)
{
    switch (look) {
    case 0:
        return {wxSTC_MARK_ARROW, wxSTC_MARK_ARROWDOWN, wxSTC_MARK_EMPTY, wxSTC_MARK_EMPTY,
                wxSTC_MARK_EMPTY, wxSTC_MARK_EMPTY,     wxSTC_MARK_EMPTY};
    case 2:
        return {wxSTC_MARK_CIRCLEPLUS,           wxSTC_MARK_CIRCLEMINUS, wxSTC_MARK_CIRCLEPLUSCONNECTED,
                wxSTC_MARK_TCORNERCURVE,         wxSTC_MARK_CIRCLEMINUSCONNECTED, wxSTC_MARK_VLINE,
                wxSTC_MARK_LCORNERCURVE};
    // Any look other than 0 and 2 ends here, such as the 3 that KQScriptControl passes, and gives
    // the boxes.
    default:
        return {wxSTC_MARK_BOXPLUS, wxSTC_MARK_BOXMINUS, wxSTC_MARK_BOXPLUSCONNECTED, wxSTC_MARK_TCORNER,
                wxSTC_MARK_BOXMINUSCONNECTED, wxSTC_MARK_VLINE, wxSTC_MARK_LCORNER};
    }
}

constexpr int FoldMargin = 2;
constexpr int BaseFoldLevel = wxSTC_FOLDLEVELBASE;

// Scintilla hands out single bytes of UTF-8 text. Those from 128 up are refused, so a non-ASCII
// letter ends the word: with the caret at the end of "naïve" only "ve" is found.
bool isSearchWordCharacter(int c) { return c < 128 && (std::isalnum(c) || c == '_'); }

} // namespace

TextControl::TextControl() { construct(); }

TextControl::TextControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name)
{
    // Inside this constructor virtual calls reach only TextControl's own init steps. A derived
    // class therefore has to default-construct this base and call its own Create, as
    // KQScriptControl does.
    construct();
    Create(parent, id, pos, size, style, name);
}

TextControl::~TextControl() = default;

// Both constructors run this, so the helper exists before Create, whichever way the control is
// built.
void TextControl::construct()
{
    m_helper = std::make_unique<AutoCompleteHelper>();
    m_autoCompleteStyles = {0};
}

bool TextControl::createEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
{
    if (!wxStyledTextCtrl::Create(parent, id, pos, size, style, name))
        return false;
    // initTextStyles has to come before applySyntaxHighlighting, which reads the font and the
    // table filled there. Overrides of initIndentation and initLexer run in between, when the
    // editor window already exists but Create has not yet bound its handlers.
    initStyle();
    initTextStyles();
    initIndentation();
    initLexer();
    applySyntaxHighlighting();
    return true;
}

bool TextControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name)
{
    if (!createEditor(parent, id, pos, size, style, name))
        return false;
    AutoCompSetDropRestOfWord(true);
    AutoCompSetCancelAtStart(false);
    // Matches AutoCompleteHelper, whose word comparisons ignore case as well.
    AutoCompSetIgnoreCase(true);
    // EnsureVisibleEnforcePolicy follows this policy, keeping a line it brings into view away from
    // the window's edge.
    SetVisiblePolicy(wxSTC_VISIBLE_SLOP, 5);
    // Without a time set here Scintilla sends no dwell events, and the two dwell handlers below
    // would not be called.
    SetMouseDwellTime(700);
    Bind(wxEVT_STC_MARGINCLICK, &TextControl::onMarginClick, this);
    Bind(wxEVT_STC_UPDATEUI, &TextControl::onUpdateUI, this);
    Bind(wxEVT_STC_CHARADDED, &TextControl::onCharAdded, this);
    Bind(wxEVT_KEY_DOWN, &TextControl::onKeyPressed, this);
    Bind(wxEVT_STC_CALLTIP_CLICK, &TextControl::onCallTipClicked, this);
    Bind(wxEVT_STC_KEYCONSUMED, &TextControl::onKeyConsumed, this);
    Bind(wxEVT_STC_DWELLSTART, &TextControl::onDwellBegin, this);
    Bind(wxEVT_STC_DWELLEND, &TextControl::onDwellEnd, this);
    Bind(wxEVT_KILL_FOCUS, &TextControl::onKillFocus, this);
    return true;
}

bool TextControl::ProcessEvent(wxEvent& event)
{
    if (event.GetEventType() != wxEVT_KEY_DOWN)
        return wxStyledTextCtrl::ProcessEvent(event);
    // The editor records whether its key-down handler ran one of its
    // commands; the flag is cleared first so that a key another handler ate
    // is not taken for consumed.
    SetLastKeydownProcessed(false);
    // The key's own handlers finish first, so whoever receives the consumed event sees the text
    // and caret as the command left them. The return value still speaks for the key event alone.
    const bool handled = wxStyledTextCtrl::ProcessEvent(event);
    if (GetLastKeydownProcessed()) {
        const auto& key = static_cast<const wxKeyEvent&>(event);
        wxStyledTextEvent consumed(wxEVT_STC_KEYCONSUMED, GetId());
        consumed.SetEventObject(this);
        consumed.SetKey(key.GetKeyCode());
        // Uses Scintilla's modifier bits, so Ctrl+Shift gives 3.
        consumed.SetModifiers((key.ShiftDown() ? 1 : 0) | (key.ControlDown() ? 2 : 0) | (key.AltDown() ? 4 : 0));
        wxStyledTextCtrl::ProcessEvent(consumed);
    }
    return handled;
}

void TextControl::initIndentation()
{
    SetUseTabs(false);
    SetTabIndents(true);
    SetBackSpaceUnIndents(true);
    SetIndent(2);
}

void TextControl::initTextStyles()
{
    m_fontFace = GUIServices::getInstance()->getStandardFontFixedWidth().GetFaceName();
    m_fontSize = 10;
    m_styles = defaultStyleTable();
}

void TextControl::applySyntaxHighlighting()
{
    // The default style has to be complete before StyleClearAll, which copies it over all other
    // styles. Setting the individual rows any earlier would lose them.
    for (const StyleEntry& entry : m_styles)
        if (entry.style == wxSTC_STYLE_DEFAULT) {
            StyleSetFaceName(wxSTC_STYLE_DEFAULT, m_fontFace);
            StyleSetSize(wxSTC_STYLE_DEFAULT, m_fontSize);
            StyleSetForeground(wxSTC_STYLE_DEFAULT, entry.foreground);
            StyleSetBackground(wxSTC_STYLE_DEFAULT, entry.background);
            SetWhitespaceBackground(true, entry.background);
            SetWhitespaceForeground(true, entry.background);
        }
    StyleClearAll();
    for (const StyleEntry& entry : m_styles) {
        // The selection row is no real editor style; its colours go to the selection calls
        // instead.
        if (entry.style == SelectionStyle) {
            SetSelForeground(true, entry.foreground);
            SetSelBackground(true, entry.background);
            continue;
        }
        StyleSetForeground(entry.style, entry.foreground);
        // Only the line numbers take a background of their own. The other styles keep the one
        // StyleClearAll copied from the default row.
        if (entry.style == wxSTC_STYLE_LINENUMBER)
            StyleSetBackground(entry.style, entry.background);
    }
    for (const StyleEntry& entry : m_styles)
        StyleSetBold(entry.style, entry.bold);
    SetMarginLeft(0);
    SetMarginRight(0);
}

// Changes each row with this number, so duplicates agree afterwards. A number without a row is
// ignored and no row is added. The editor shows the colour only after applySyntaxHighlighting.
void TextControl::setForegroundColour(int style, const wxColour& colour)
{
    for (StyleEntry& entry : m_styles)
        if (entry.style == style)
            entry.foreground = colour;
}

void TextControl::setBackgroundColour(int style, const wxColour& colour)
{
    for (StyleEntry& entry : m_styles)
        if (entry.style == style)
            entry.background = colour;
}

void TextControl::setUseBoldFont(int style, bool bold)
{
    for (StyleEntry& entry : m_styles)
        if (entry.style == style)
            entry.bold = bold;
}

const TextControl::StyleEntry* TextControl::lastEntry(int style) const
{
    // Searches from the back because the last row with a number is the one that wins when the
    // table is applied: style 2 has two default rows, and the later, bold one is answered. The
    // pointer refers into m_styles and must not be kept across changes to its size.
    const auto last = std::find_if(m_styles.rbegin(), m_styles.rend(),
                                   [style](const StyleEntry& entry) { return entry.style == style; });
    return last == m_styles.rend() ? nullptr : &*last;
}

bool TextControl::getUseBoldFont(int style) const
{
    const StyleEntry* entry = lastEntry(style);
    return entry && entry->bold;
}

wxColour TextControl::getForegroundColour(int style) const
{
    const StyleEntry* entry = lastEntry(style);
    return entry ? entry->foreground : wxNullColour;
}

wxColour TextControl::getBackgroundColour(int style) const
{
    const StyleEntry* entry = lastEntry(style);
    return entry ? entry->background : wxNullColour;
}

// A null pointer leaves that colour of the markers as it is. Callers use this to set one side
// only: the page colour becomes the markers' foreground and the text colour their background.
void TextControl::setFoldMarkerColours(const wxColour* foreground, const wxColour* background)
{
    for (const int marker : FoldMarkers) {
        if (foreground)
            MarkerSetForeground(marker, *foreground);
        if (background)
            MarkerSetBackground(marker, *background);
    }
}

void TextControl::setBackgroundColour(const wxColour& colour)
{
    // The page colour only enters the table and waits for applySyntaxHighlighting, whereas the
    // fold margin and its markers below change at once.
    setBackgroundColour(wxSTC_STYLE_DEFAULT, colour);
    // Indent guides a little toward the middle lightness, so they show on
    // dark and light backgrounds alike.
    float hue = 0, saturation = 0, lightness = 0;
    GUIServices::getHSL(colour, hue, saturation, lightness);
    wxColour guides = colour;
    // White with lightness 1.0 gives guides of 0.85 and black with 0.0 gives 0.15. The shift
    // always goes toward the middle, so the result stays between 0 and 1.
    GUIServices::setHSL(guides, hue, saturation, lightness > 0.5f ? lightness - 0.15f : lightness + 0.15f);
    StyleSetForeground(wxSTC_STYLE_INDENTGUIDE, guides);
    SetFoldMarginColour(true, colour);
    SetFoldMarginHiColour(true, colour);
    setFoldMarkerColours(&colour, nullptr);
}

void TextControl::setTextColour(const wxColour& colour)
{
    setForegroundColour(wxSTC_STYLE_DEFAULT, colour);
    setForegroundColour(11, colour);
    setFoldMarkerColours(nullptr, &colour);
}

void TextControl::setSelectedBackgroundColour(const wxColour& colour) { setBackgroundColour(SelectionStyle, colour); }
void TextControl::setSelectedTextColour(const wxColour& colour) { setForegroundColour(SelectionStyle, colour); }
void TextControl::setBraceHighlightColour(const wxColour& colour)
{
    setForegroundColour(wxSTC_STYLE_BRACELIGHT, colour);
}
void TextControl::setMarginTextColour(const wxColour& colour) { setForegroundColour(wxSTC_STYLE_LINENUMBER, colour); }
void TextControl::setMarginBackgroundColour(const wxColour& colour)
{
    setBackgroundColour(wxSTC_STYLE_LINENUMBER, colour);
}
// The call tip colours bypass the style table and need no applySyntaxHighlighting.
void TextControl::setCallTipsBackgroundColour(const wxColour& colour) { CallTipSetBackground(colour); }
void TextControl::setCallTipsForegroundColour(const wxColour& colour) { CallTipSetForeground(colour); }
void TextControl::setCallTipsHighlightColour(const wxColour& colour) { CallTipSetForegroundHighlight(colour); }

void TextControl::enableLineWrapping(bool on)
{
    SetWrapMode(on ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
    SetWrapVisualFlags(on ? wxSTC_WRAPVISUALFLAG_END : wxSTC_WRAPVISUALFLAG_NONE);
}

bool TextControl::isLineWrappingEnabled() const { return GetWrapMode() != wxSTC_WRAP_NONE; }

void TextControl::showWhitespace(bool on)
{
    SetViewWhiteSpace(on ? wxSTC_WS_VISIBLEALWAYS : wxSTC_WS_INVISIBLE);
    SetIndentationGuides(on ? wxSTC_IV_REAL : wxSTC_IV_NONE);
}

bool TextControl::isWhitespaceShown() const { return GetViewWhiteSpace() != wxSTC_WS_INVISIBLE; }

void TextControl::enableLineNumbers(bool on)
{
    SetMarginType(0, wxSTC_MARGIN_NUMBER);
    // The width is measured once from a sample with four digits in the line number style. After a
    // change of font this has to be called again; a width of 0 hides the margin.
    SetMarginWidth(0, on ? TextWidth(wxSTC_STYLE_LINENUMBER, "_9999") : 0);
}

void TextControl::setFoldMarkers(int look)
{
    const std::array<int, 7> symbols = foldMarkerSymbols(look);
    for (std::size_t i = 0; i < symbols.size(); ++i)
        MarkerDefine(FoldMarkers[i], symbols[i]);
}

void TextControl::enableFolding(bool on, int look)
{
    // Hidden lines have to be shown while the fold levels still exist. Once the text is restyled
    // without folding, no headers would be left to find them by.
    if (!on)
        expandAllFoldedLines();
    const char* const flag = on ? "1" : "0";
    SetProperty("fold", flag);
    // With compact folding off, blank lines after a block stay visible when it is folded.
    SetProperty("fold.compact", "0");
    SetProperty("fold.comment", flag);
    SetProperty("fold.preprocessor", flag);
    if (on) {
        SetMarginType(FoldMargin, wxSTC_MARGIN_SYMBOL);
        SetMarginMask(FoldMargin, wxSTC_MASK_FOLDERS);
        SetMarginWidth(FoldMargin, 20);
        setFoldMarkers(look);
        SetFoldFlags(wxSTC_FOLDFLAG_LINEAFTER_CONTRACTED);
    } else {
        SetMarginWidth(FoldMargin, 0);
        for (const int marker : FoldMarkers)
            MarkerDefine(marker, wxSTC_MARK_EMPTY);
        SetFoldFlags(0);
    }
    SetMarginSensitive(FoldMargin, on);
    // The lexer computes fold levels while styling, so the whole text is styled again for the new
    // properties to take effect.
    Colourise(0, -1);
}

// Calls block with the header and last line of each outermost fold. The callback may show or hide
// lines but must not insert or remove any, since the loop goes on from the line number found
// before the call.
template <typename Block>
void TextControl::forEachTopLevelBlock(Block block)
{
    if (!isFoldingEnabled())
        return;
    for (int line = 0; line < GetLineCount(); ++line) {
        const int level = GetFoldLevel(line);
        if (!(level & wxSTC_FOLDLEVELHEADERFLAG) || (level & wxSTC_FOLDLEVELNUMBERMASK) != BaseFoldLevel)
            continue;
        const int last = GetLastChild(line, -1);
        block(line, last);
        line = std::max(line, last);
    }
}

void TextControl::expandAllFoldedLines()
{
    forEachTopLevelBlock([this](int header, int last) {
        // Nested headers are opened too, because ShowLines reveals their lines as well, and a
        // header still marked as folded would contradict that.
        for (int inner = header; inner <= last; ++inner)
            if (GetFoldLevel(inner) & wxSTC_FOLDLEVELHEADERFLAG)
                SetFoldExpanded(inner, true);
        if (last > header)
            ShowLines(header + 1, last);
    });
}

void TextControl::foldAllLines()
{
    forEachTopLevelBlock([this](int header, int last) {
        SetFoldExpanded(header, false);
        // The header itself stays visible so that the block can be opened again. Without the test
        // above, a block of one line would ask for a range that ends before it starts.
        if (last > header)
            HideLines(header + 1, last);
    });
}

// Leaves out both the indentation and the line end.
void TextControl::selectLine(int line) { SetSelection(GetLineIndentPosition(line), GetLineEndPosition(line)); }

void TextControl::selectLineRange(int first, int last)
{
    SetSelection(GetLineIndentPosition(first), GetLineEndPosition(last));
}

// Toggles each line by itself, so a mixed selection swaps commented and plain lines. Only "--" in
// the first column counts as a comment; an indented one gets a second mark in front.
void TextControl::commentSelection()
{
    const int start = GetSelectionStart();
    // One back, so that a selection ending at the start of a line leaves it alone.
    int end = GetSelectionEnd() - 1;
    const int firstLine = LineFromPosition(start);
    const int lastLine = end < 0 ? -1 : LineFromPosition(end);
    // Groups the edits so that one undo reverts them all. The line numbers found above stay valid,
    // since no line breaks are added or removed.
    BeginUndoAction();
    for (int line = firstLine; line <= lastLine; ++line) {
        const wxString text = GetLine(line);
        // GetLine includes the line end, so a blank line inside the text is not empty here; only
        // an empty last line is skipped.
        if (text.empty())
            continue;
        const int at = PositionFromLine(line);
        if (text.StartsWith("--")) {
            DeleteRange(at, 2);
            end -= 2;
        } else {
            InsertText(at, "--");
            end += 2;
        }
    }
    EndUndoAction();
    // The end has followed the edits: "a" and "b" on two lines, selected from 0 to 4, start with
    // end 3, which two insertions raise to 7, so 0 to 8 is selected.
    SetSelection(start, end + 1);
}

// A selection within one line is used as it is and one across lines gives nothing. Without a
// selection the word around the caret is taken, which is empty when no word character touches it.
wxString TextControl::getDefaultSearchString()
{
    const int selectionStart = GetSelectionStart();
    const int selectionEnd = GetSelectionEnd();
    if (selectionStart != selectionEnd)
        return LineFromPosition(selectionStart) == LineFromPosition(selectionEnd) ? GetSelectedText() : wxString();
    int start = GetCurrentPos();
    while (start > 0 && isSearchWordCharacter(GetCharAt(start - 1)))
        --start;
    int end = GetCurrentPos();
    while (end < GetLength() && isSearchWordCharacter(GetCharAt(end)))
        ++end;
    return GetTextRange(start, end);
}

// Appends to the present text instead of replacing it, and leaves the text alone when the file
// cannot be opened. Line ends become "\n", and the last line gets one even if the file has none.
void TextControl::loadFile(const wxString& path)
{
    wxFileInputStream file(path);
    if (!file.IsOk())
        return;
    wxTextInputStream lines(file, " \t");
    for (;;) {
        const wxString line = lines.ReadLine();
        // An empty line alone may be a blank line of the file; only together with the end of the
        // stream does it mean that nothing is left.
        if (line.empty() && file.Eof())
            return;
        AppendText(line + "\n");
    }
}

void TextControl::onMarginClick(wxStyledTextEvent& event)
{
    if (event.GetMargin() == FoldMargin)
        ToggleFold(LineFromPosition(event.GetPosition()));
    event.Skip();
}

void TextControl::highlightBraceAtCaret()
{
    const int caret = GetCurrentPos();
    // Only the character before the caret is considered. A brace without a partner falls through
    // to the call below, which removes the earlier highlight.
    if (caret > 0 && std::strchr("()[]{}", GetCharAt(caret - 1))) {
        const int match = BraceMatch(caret - 1);
        if (match != wxSTC_INVALID_POSITION) {
            BraceHighlight(caret - 1, match);
            return;
        }
    }
    BraceHighlight(wxSTC_INVALID_POSITION, wxSTC_INVALID_POSITION);
}

void TextControl::onUpdateUI(wxStyledTextEvent& event)
{
    if (m_braceHighlighting)
        highlightBraceAtCaret();
    event.Skip();
}

// Applies the auto-indent setting; indentLikeLineAbove itself does not look at it.
void TextControl::maintainIndentation(int character)
{
    if (m_autoIndent)
        indentLikeLineAbove(character);
}

void TextControl::indentLikeLineAbove(int character)
{
    // With CR LF line ends the line feed comes last, so waiting for it makes the indentation
    // happen once, when the caret is already on the new line.
    const int lineEnd = GetEOLMode() == wxSTC_EOL_CR ? '\r' : '\n';
    const int line = GetCurrentLine();
    if (character != lineEnd || line < 1)
        return;
    const int indentation = GetLineIndentation(line - 1);
    if (indentation <= 0)
        return;
    SetLineIndentation(line, indentation);
    // Moves the caret behind the new blanks: after a line indented by 6 columns, typing goes on in
    // column 6.
    GotoPos(GetLineIndentPosition(line));
}

void TextControl::onKillFocus(wxFocusEvent& event)
{
    // The completion list and the call tip are popups of their own, and would stay open over
    // whatever gets the focus next.
    if (AutoCompActive())
        AutoCompCancel();
    if (CallTipActive())
        CallTipCancel();
    event.Skip();
}

} // namespace wxUtils
