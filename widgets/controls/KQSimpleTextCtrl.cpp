/*
 * Implements a text field drawn by hand: caret, selection and scroll offset are kept as character
 * indexes, and onPaint turns them into pixels. Editing and moving keys go from onCharHook through
 * handleKey, which runs onKeyDownStage, then the validator, then onCharStage; printable keys come
 * back as character events through onChar to the same onCharStage. Mouse input goes to the states
 * registered with the controller. The primitives insert and remove neither carry the caret along
 * nor send events, so the key code places the caret and reports the edit.
 */
#include "widgets/controls/KQSimpleTextCtrl.h"

#include "widgets/GUIServices.h"
#include "widgets/controls/KQSimpleTextCtrlStates.h"
#include "widgets/statemachine/GuiController.h"

#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/textbuf.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cwctype>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQSimpleTextCtrl, KQWindow);

KQSimpleTextCtrl::KQSimpleTextCtrl() = default;

KQSimpleTextCtrl::KQSimpleTextCtrl(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                                   const wxSize& size, unsigned long kqStyle, const wxValidator& validator,
                                   const wxString& name)
{
    Create(parent, id, text, pos, size, kqStyle, validator, name);
}

KQSimpleTextCtrl::~KQSimpleTextCtrl()
{
    // Both the timer and the states refer to this control, so they are stopped and released first,
    // while it is still whole.
    m_caretTimer.Stop();
    m_controller.reset();
}

bool KQSimpleTextCtrl::Create(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                              const wxSize& size, unsigned long kqStyle, const wxValidator& validator,
                              const wxString& name)
{
    if (!KQWindow::Create(parent, id, pos, size, kqStyle | 0x08, name))
        return false;
    SetMinSize(size);
    setText(text);
    setInsertionPointLast();
    SetValidator(validator);
    // The timer's id must be set before the Bind below reads it with GetId, so that only this
    // timer's ticks reach onCaretTimer.
    m_caretTimer.SetOwner(this, wxNewId());
    m_controller = std::make_unique<GuiController>("KQSimpleTextCtrl", this);
    m_controller->registerState(0, new KQSimpleTextCtrlStates::Default(*m_controller, *this));
    m_controller->registerState(1, new KQSimpleTextCtrlStates::DragSelect(*m_controller, *this));
    // State 0 is made current before the events are connected, so the first mouse or focus event
    // already finds a state.
    m_controller->setCurrentState(0, nullptr);
    // Keys come from the char hook (see the header), not from the controller.
    m_controller->connectToEvents(GuiController::ConnectMouse | GuiController::ConnectFocus);
    setEditable(true);
    Bind(wxEVT_PAINT, &KQSimpleTextCtrl::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh(false);
        event.Skip();
    });
    Bind(wxEVT_TIMER, &KQSimpleTextCtrl::onCaretTimer, this, m_caretTimer.GetId());
    Bind(wxEVT_CHAR_HOOK, &KQSimpleTextCtrl::onCharHook, this);
    Bind(wxEVT_CHAR, &KQSimpleTextCtrl::onChar, this);
    Bind(wxEVT_SET_FOCUS, &KQSimpleTextCtrl::onFocus, this);
    Bind(wxEVT_KILL_FOCUS, &KQSimpleTextCtrl::onFocus, this);
    Bind(wxEVT_NAVIGATION_KEY, &KQSimpleTextCtrl::onNavigationKey, this);
    return true;
}

// ---- text ------------------------------------------------------------------

void KQSimpleTextCtrl::setText(const wxString& text)
{
    m_text = text;
    // The indexes are cut to the new length, since they would otherwise point past a shorter text:
    // a selection of 2..9 becomes 2..5 in a text of five characters. No update event is sent.
    m_selectionStart = std::min(m_selectionStart, getTextLength());
    m_selectionEnd = std::min(m_selectionEnd, getTextLength());
    m_firstVisible = std::min(m_firstVisible, getTextLength());
    setInsertionPointLast();
    Refresh(false);
}

void KQSimpleTextCtrl::append(const wxString& text)
{
    m_text += text;
    Refresh(false);
}

// A position equal to the length appends; positions out of range and empty text are ignored. The
// caret stays at its index, so callers advance it themselves by the inserted length.
void KQSimpleTextCtrl::insert(const wxString& text, int position)
{
    if (position < 0 || position > getTextLength() || text.empty())
        return;
    m_text.insert(position, text);
    Refresh(false);
}

// A count running past the end removes up to the end. The caret is only cut to the new length, not
// shifted: removing 3 characters at 2 from a text of 10 leaves a caret at 8 on 7, not on 5.
// Callers that want it at the gap set it there beforehand.
void KQSimpleTextCtrl::remove(int position, int count)
{
    if (count <= 0 || m_text.empty() || position < 0 || position >= getTextLength())
        return;
    m_text.erase(position, count);
    m_caret = std::min(m_caret, getTextLength());
    m_selectionStart = std::min(m_selectionStart, getTextLength());
    m_selectionEnd = std::min(m_selectionEnd, getTextLength());
    m_firstVisible = std::min(m_firstVisible, getTextLength());
    Refresh(false);
}

void KQSimpleTextCtrl::clear()
{
    m_text.clear();
    m_selectionStart = m_selectionEnd = 0;
    setInsertionPointFirst();
    Refresh(false);
}

void KQSimpleTextCtrl::setEditable(bool editable)
{
    m_editable = editable;
    m_readOnly = !editable;
    m_caretShown = editable;
    updateCursor();
    Refresh(false);
}

void KQSimpleTextCtrl::setOvertypeMode(bool overtype)
{
    m_overtype = overtype;
    Refresh(false);
}

void KQSimpleTextCtrl::showCaret(bool show)
{
    m_caretShown = show;
    Refresh(false);
}

void KQSimpleTextCtrl::enable(bool enable)
{
    KQWindow::enable(enable);
    updateCursor();
}

void KQSimpleTextCtrl::updateCursor()
{
    SetCursor(wxCursor(isEnabled() && m_editable ? wxCURSOR_IBEAM : wxCURSOR_ARROW));
}

// ---- caret, scrolling, selection --------------------------------------------

void KQSimpleTextCtrl::setInsertionPoint(int position)
{
    // Clamping here lets callers step by one or by a word without checking the ends first.
    m_caret = std::clamp(position, 0, getTextLength());
    Refresh(false);
}

void KQSimpleTextCtrl::setInsertionPointFirst()
{
    m_caret = 0;
    m_firstVisible = 0;
    Refresh(false);
}

// Scrolls by one character once the caret passes 90 % of the width, so that some text stays
// visible ahead of it: at 92 px in a 100 px field the view moves on by one. It scrolls one
// character per call, so a long jump has to be made in steps.
void KQSimpleTextCtrl::incrementInsertionPoint()
{
    setInsertionPoint(m_caret + 1);
    const int width = GetClientSize().x;
    if (width > 0 && static_cast<float>(positionToPixels(m_caret)) / static_cast<float>(width) > 0.9f)
        setFirstVisiblePosition(m_firstVisible + 1);
}

// Mirror of the step right, with the limit at 10 %. A caret left of the view measures as 0 px and
// so scrolls too; setFirstVisiblePosition stops at 0.
void KQSimpleTextCtrl::decrementInsertionPoint()
{
    setInsertionPoint(m_caret - 1);
    const int width = GetClientSize().x;
    if (width > 0 && static_cast<float>(positionToPixels(m_caret)) / static_cast<float>(width) < 0.1f)
        setFirstVisiblePosition(m_firstVisible - 1);
}

void KQSimpleTextCtrl::setFirstVisiblePosition(int position)
{
    position = std::clamp(position, 0, getTextLength());
    if (position == m_firstVisible)
        return;
    m_firstVisible = position;
    Refresh(false);
}

int KQSimpleTextCtrl::getLastVisiblePosition() const
{
    return pixelsToPosition(GetClientSize().x - getTextDrawOffsetX());
}

// The ends must come in order: a reversed pair is ignored, not swapped, so callers that cross the
// anchor sort the ends themselves.
void KQSimpleTextCtrl::select(int from, int to)
{
    if (to < from || (from == m_selectionStart && to == m_selectionEnd))
        return;
    m_selectionStart = std::clamp(from, 0, getTextLength());
    m_selectionEnd = std::clamp(to, 0, getTextLength());
    Refresh(false);
}

void KQSimpleTextCtrl::selectAll()
{
    select(0, getTextLength());
    setInsertionPoint(m_selectionEnd);
}

void KQSimpleTextCtrl::deleteSelectedText()
{
    if (!hasSelectedText())
        return;
    // remove only cuts the selection to the new length, so without the clearing below a selection
    // of 2..5 could go on to cover characters that moved into the gap.
    remove(m_selectionStart, getSelectionLength());
    clearSelection();
}

void KQSimpleTextCtrl::collapseSelectionTo(int position)
{
    setInsertionPoint(position);
    clearSelection();
}

// Finds the word around position, including the one delimiter that ends it. With a space as
// delimiter, position 5 in "foo bar baz" gives 4..8, "bar" and its space. A position of 0 or
// beyond the end gives the empty range 0..0.
void KQSimpleTextCtrl::getWord(int position, int& start, int& end) const
{
    start = end = 0;
    if (position <= 0 || position > getTextLength())
        return;
    start = position;
    while (start > 0 && !isSelectionDelimiter(m_text[start - 1]))
        --start;
    end = position;
    while (end < getTextLength()) {
        const bool delimiter = isSelectionDelimiter(m_text[end]);
        ++end;
        if (delimiter)
            break;
    }
}

// ---- words -------------------------------------------------------------------

void KQSimpleTextCtrl::moveInsertionPointToNextWord(int keyCode, bool fromKeyDown)
{
    // Leftwards, skips the spaces before the caret and then the word before them: in "one two  "
    // with the caret at 9, two spaces are skipped and "two" is found, so 9 - 3 - 2 = 4. From the
    // key-down stage 1 is added, because onCharStage handles the same key press afterwards and its
    // decrementInsertionPoint takes that step back.
    if (keyCode == WXK_LEFT) {
        const wxString before = m_caret == 0 ? m_text : m_text.Left(m_caret);
        wxString last = before.AfterLast(' ');
        int skipped = 0;
        wxString work = before;
        while (last.empty()) {
            work = work.BeforeLast(' ');
            // Nothing but spaces before the caret: the whole stretch counts as the word, which
            // leads to the start of the text.
            if (work.empty()) {
                last = before;
                break;
            }
            last = work.AfterLast(' ');
            ++skipped;
        }
        int caret = m_caret - static_cast<int>(last.length()) - skipped + (fromKeyDown ? 1 : 0);
        setInsertionPoint(caret);
        if (m_caret < m_firstVisible)
            setFirstVisiblePosition(m_caret);
        return;
    }
    const wxString after = m_caret == getTextLength() ? m_text : m_text.Mid(m_caret);
    wxString first = after.BeforeFirst(' ');
    int spaces = 0;
    // In "one  two" from 0 the word has 3 characters and one further space follows the first, so
    // the caret goes to 4; incrementInsertionPoint in onCharStage adds the last step, to 5, the
    // start of "two".
    if (fromKeyDown) {
        const int space = after.Find(' ');
        if (space != wxNOT_FOUND)
            for (size_t i = space + 1; i < after.length() && after[i] == ' '; ++i)
                ++spaces;
    } else {
        // For a Shift selection the caret goes to the end of a word instead, after any leading
        // spaces: from 3 in "one two" it reaches 3 + 3 + 1 = 7.
        wxString work = after;
        while (first.empty()) {
            if (work.Find(' ') == wxNOT_FOUND) {
                first = after;
                break;
            }
            work = work.AfterFirst(' ');
            // Only spaces remain: the sum below then overshoots, and setInsertionPoint cuts it to
            // the end of the text.
            if (work.empty()) {
                first = after;
                break;
            }
            first = work.BeforeFirst(' ');
            ++spaces;
        }
    }
    setInsertionPoint(m_caret + static_cast<int>(first.length()) + spaces);
    if (getLastVisiblePosition() < m_caret)
        setFirstVisiblePosition(m_firstVisible + pixelsToPosition(GetTextExtent(first).x));
}

// ---- clipboard ---------------------------------------------------------------

void KQSimpleTextCtrl::copyToClipboard(int from, int to)
{
    if (from >= to)
        return;
    wxClipboardLocker locker;
    if (!locker)
        return;
    // The clipboard takes ownership of the data object, so it is not deleted here. Translate gives
    // the text the platform's line ends.
    wxTheClipboard->SetData(new wxTextDataObject(wxTextBuffer::Translate(getText(from, to))));
}

void KQSimpleTextCtrl::cutToClipboard(int from, int to)
{
    copyToClipboard(from, to);
    remove(from, to - from);
}

int KQSimpleTextCtrl::pasteFromClipboard(int position)
{
    wxString pasted;
    {
        // The lock lasts only for this block, so the clipboard is closed again before the update
        // event reaches a handler that might want to open it.
        wxClipboardLocker locker;
        if (!locker || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
            return 0;
        wxTextDataObject data;
        if (!wxTheClipboard->GetData(data))
            return 0;
        pasted = wxTextBuffer::Translate(data.GetText(), wxTextFileType_Unix);
    }
    if (pasted.empty())
        return 0;
    insert(pasted, position);
    // Sent while the caret still stands before the pasted text; the caller moves it by the
    // returned length.
    sendTextUpdated();
    return static_cast<int>(pasted.length());
}

// ---- events ------------------------------------------------------------------

void KQSimpleTextCtrl::sendTextEvent(wxEventType type)
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetString(m_text);
    event.SetClientData(getUserData());
    GetEventHandler()->ProcessEvent(event);
}

void KQSimpleTextCtrl::sendTextUpdated()
{
    sendTextEvent(wxEVT_COMMAND_TEXT_UPDATED);
}

void KQSimpleTextCtrl::sendTextEnter()
{
    sendTextEvent(wxEVT_COMMAND_TEXT_ENTER);
}

void KQSimpleTextCtrl::sendNavigation(bool forward)
{
    wxNavigationKeyEvent navigation;
    navigation.SetDirection(forward);
    navigation.SetEventObject(this);
    navigation.SetCurrentFocus(this);
    wxWindow* parent = GetParent();
    if (!parent || parent->GetEventHandler()->ProcessEvent(navigation))
        return;
    // Toolkits that traverse natively (GTK) leave the event unhandled: the
    // next sibling is entered here, by the keyboard (SetFocusFromKbd, which
    // selects a text field's value); past the last one the toolkit goes on.
    const wxWindowList& siblings = parent->GetChildren();
    wxWindowList::compatibility_iterator node = siblings.Find(this);
    for (node = node ? (forward ? node->GetNext() : node->GetPrevious()) : nullptr; node;
         node = forward ? node->GetNext() : node->GetPrevious()) {
        wxWindow* sibling = node->GetData();
        // Dialogs and frames are listed among the children too, but are not part of the tab order.
        if (!sibling->IsTopLevel() && sibling->IsShown() && sibling->CanAcceptFocusFromKeyboard()) {
            sibling->SetFocusFromKbd();
            return;
        }
    }
    Navigate(forward ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward);
}

void KQSimpleTextCtrl::ensureChangesApplied()
{
    if (m_modified)
        sendTextEnter();
}

// ---- geometry and painting ------------------------------------------------------

int KQSimpleTextCtrl::widthOf(int from, int to) const
{
    return to <= from ? 0 : GetTextExtent(getText(from, to)).x;
}

// Positions left of the view collapse to 0, so a selection that begins out of sight is painted
// from the left edge.
int KQSimpleTextCtrl::positionToPixels(int position) const
{
    if (position < m_firstVisible)
        return 0;
    return getTextDrawOffsetX() + widthOf(m_firstVisible, position);
}

int KQSimpleTextCtrl::pixelsToPosition(int x) const
{
    // The last position whose text from the first visible character is
    // narrower than x, or 0 when none is. The width grows with the position,
    // so halving finds it with a logarithmic number of measures; trying every
    // position from the end measured a long text once per character.
    int low = m_firstVisible, high = getTextLength(); // low: none found yet
    while (low < high) {
        // Rounded up so that the range always shrinks: with low 3 and high 4 the middle is 4,
        // whereas rounding down would give 3 again and low = middle would loop for ever.
        const int middle = low + (high - low + 1) / 2;
        if (widthOf(m_firstVisible, middle) < x)
            low = middle;
        else
            high = middle - 1;
    }
    return low > m_firstVisible ? low : 0;
}

wxSize KQSimpleTextCtrl::DoGetBestSize() const
{
    return {hasKQStyle(KQTE_NARROW) ? 64 : 100, GetCharHeight() + 4};
}

void KQSimpleTextCtrl::onPaint(wxPaintEvent&)
{
    const GUIServices& gui = *GUIServices::getInstance();
    wxBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    const int width = client.x;
    const int height = client.y;
    wxColour background = gui.getControlBackgroundColour();
    if (!isEnabled())
        background = gui.getDialogBackgroundColour();
    else if (isIndeterminate())
        background = gui.getControlMixedBackgroundColour();
    dc.SetBrush(wxBrush(background));
    dc.SetPen(gui.getControlEdgePen());
    dc.DrawRectangle(0, 0, width, height);

    wxRect selection(0, 2, 0, height - 4);
    selection.x = positionToPixels(m_selectionStart);
    // The width is 0 when both ends lie left of the view. The inner max keeps the upper limit from
    // going below 0, which std::clamp does not allow.
    selection.width = std::clamp(positionToPixels(m_selectionEnd) - selection.x, 0,
                                 std::max(width - getTextDrawOffsetX() - 1, 0));
    dc.SetFont(gui.getStandardFont());
    dc.SetTextForeground(isEnabled() ? gui.getControlTextColour() : gui.getDialogDisabledTextColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString shown = m_text.Mid(m_firstVisible);
    const wxPoint at(getTextDrawOffsetX(), 2);
    // An enabled field is drawn in two passes with the same text at the same place, first outside
    // the selection and then inside it in the selected colour, so the letters line up even where
    // the selection cuts through one. A disabled field shows no selection.
    if (isEnabled()) {
        wxRegion clip(0, 0, std::max(width - 1, 0), height);
        clip.Subtract(selection);
        dc.SetDeviceClippingRegion(clip);
    }
    dc.DrawText(shown, at);
    if (isEnabled()) {
        // The first region excludes the selection, so it has to go before the highlight and the
        // second pass are drawn there.
        dc.DestroyClippingRegion();
        if (hasSelectedText()) {
            dc.SetPen(gui.getControlSelectedBackgroundPen());
            dc.SetBrush(gui.getControlSelectedBackgroundBrush());
            dc.DrawRectangle(selection);
            wxDCClipper clip(dc, selection);
            dc.SetTextForeground(gui.getControlSelectedTextColour());
            dc.DrawText(shown, at);
        }
    }
    if (hasFocus() && AcceptsFocus()) {
        gui.drawFocusRect(dc, wxRect(client).Deflate(1));
        if (m_caretShown && m_blinkOn) {
            const int x = positionToPixels(m_caret);
            dc.SetPen(wxPen(gui.getControlSelectedTextColour(), 1));
            dc.SetBrush(wxBrush(gui.getControlSelectedTextColour()));
            if (m_overtype)
                dc.DrawRectangle(x, 3, 5, height - 2 - 4);
            else
                dc.DrawLine(x, 3, x, 3 + height - 2 - 4);
        }
    }
}

void KQSimpleTextCtrl::onCaretTimer(wxTimerEvent&)
{
    m_blinkOn = !m_blinkOn;
    Refresh(false);
}

void KQSimpleTextCtrl::onFocus(wxFocusEvent& event)
{
    if (event.GetEventType() == wxEVT_SET_FOCUS) {
        m_caretTimer.Start(500);
    } else {
        m_caretTimer.Stop();
        clearSelection();
    }
    Refresh(false);
    event.Skip();
}

void KQSimpleTextCtrl::SetFocusFromKbd()
{
    KQWindow::SetFocusFromKbd();
    if (isEditable()) {
        selectAll();
        setInsertionPointLast();
    }
}

void KQSimpleTextCtrl::onNavigationKey(wxNavigationKeyEvent&) { SetFocusFromKbd(); }

// ---- keys --------------------------------------------------------------------


void KQSimpleTextCtrl::onCharHook(wxKeyEvent& event)
{
    // Skipping hands the key on to normal processing; a key handled here is not skipped, or it
    // could act a second time.
    if (!isEnabled() || !handleKey(event))
        event.Skip();
}

bool KQSimpleTextCtrl::handleKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    static const int fieldKeys[] = {WXK_RETURN, WXK_NUMPAD_ENTER, WXK_BACK,  WXK_DELETE, WXK_LEFT, WXK_RIGHT,
                                    WXK_HOME,   WXK_END,          WXK_TAB,   WXK_UP,     WXK_DOWN, WXK_INSERT};
    const bool known = std::find(std::begin(fieldKeys), std::end(fieldKeys), key) != std::end(fieldKeys);
    const bool ctrlKey = event.ControlDown() && (key == 'A' || key == 'C' || key == 'V' || key == 'X');
    if (!known && !ctrlKey) {
        // Printable keys take the ordinary way: only the character event
        // knows the typed character (shift level, input method).
        event.DoAllowNextEvent();
        return false;
    }
    // Ctrl commands and the word jump are done at this stage, before the validator is asked; a
    // validator can hold back only the character stage.
    onKeyDownStage(event);
    // The validator sees the character first; one it keeps never arrives.
    if (wxValidator* validator = GetValidator()) {
        wxKeyEvent character(event);
        character.SetEventType(wxEVT_CHAR);
        character.SetEventObject(this);
        // Ctrl+A becomes 1 and Ctrl+V becomes 22.
        if (event.ControlDown() && key >= 'A' && key <= 'Z') // as a character: the control code
            character.m_keyCode = character.m_uniChar = key - 'A' + 1;
        validator->SetWindow(this);
        if (validator->ProcessEvent(character) && !character.GetSkipped())
            return true;
    }
    // For Ctrl with a letter this stage changes nothing, because it drops characters typed with
    // Ctrl.
    onCharStage(event);
    return true;
}

void KQSimpleTextCtrl::onChar(wxKeyEvent& event)
{
    const wxChar c = event.GetUnicodeKey();
    if (!isEnabled() || event.ControlDown() || event.AltDown() || c == WXK_NONE || c < 32 ||
        !std::iswprint(static_cast<wint_t>(c))) {
        event.Skip();
        return;
    }
    onCharStage(event);
}

void KQSimpleTextCtrl::onKeyDownStage(const wxKeyEvent& event)
{
    if (!event.ControlDown())
        return;
    switch (event.GetKeyCode()) {
    case 'A': selectAll(); break;
    case 'C':
        if (hasSelectedText())
            copyToClipboard(m_selectionStart, m_selectionEnd);
        break;
    case 'V': {
        if (m_readOnly)
            break;
        if (hasSelectedText()) {
            // The caret goes to the start of the selection first, as deleting will not move it
            // there, and the paste below uses it as its position.
            setInsertionPoint(m_selectionStart);
            deleteSelectedText();
            setModified();
        }
        const int inserted = pasteFromClipboard(m_caret);
        if (inserted >= 1) {
            setInsertionPoint(m_caret + inserted);
            setModified();
        }
        break;
    }
    case 'X':
        if (m_readOnly || !hasSelectedText())
            break;
        setInsertionPoint(m_selectionStart);
        cutToClipboard(m_selectionStart, m_selectionEnd);
        clearSelection();
        setModified();
        // Listeners filtering on the text (the incremental choice list)
        // must hear of a cut as of any other edit.
        sendTextUpdated();
        break;
    case WXK_LEFT:
    case WXK_RIGHT:
        // With Shift the word step belongs to shiftLeft and shiftRight in the character stage;
        // doing it here as well would move the caret twice. Without Shift, an existing selection
        // makes the character stage collapse to its edge, which overrides this jump.
        if (!event.ShiftDown())
            moveInsertionPointToNextWord(event.GetKeyCode(), true);
        break;
    default: break;
    }
}

// Moves the end of the selection at which the caret stands; the other end is the anchor. In "one
// two" with 5..7 selected and the caret at 7, Ctrl+Shift+Left steps to 4, past the anchor 5, so
// the selection becomes 4..5. With a selection and the caret at neither end, nothing changes.
void KQSimpleTextCtrl::shiftLeft(bool ctrl)
{
    const int caret = m_caret;
    const int start = m_selectionStart;
    const int end = m_selectionEnd;
    auto stepLeft = [&] {
        if (ctrl)
            moveInsertionPointToNextWord(WXK_LEFT, false);
        else
            setInsertionPoint(m_caret - 1);
    };
    if (hasSelectedText() && caret == start) {
        stepLeft();
        select(m_caret, end);
    } else if (hasSelectedText() && caret == end) {
        stepLeft();
        if (m_caret >= start)
            select(start, m_caret);
        else
            select(m_caret, start);
    } else if (!hasSelectedText()) {
        if (ctrl) {
            stepLeft();
            select(m_caret, caret);
        } else if (caret > 0) {
            select(caret - 1, caret);
            setInsertionPoint(caret - 1);
        }
    }
}

// Mirror of shiftLeft: with 0..2 selected in "one two" and the caret at 0, Ctrl+Shift+Right steps
// to 3 and the selection becomes 2..3, the old end being the anchor.
void KQSimpleTextCtrl::shiftRight(bool ctrl)
{
    const int caret = m_caret;
    const int start = m_selectionStart;
    const int end = m_selectionEnd;
    auto stepRight = [&] {
        if (ctrl)
            moveInsertionPointToNextWord(WXK_RIGHT, false);
        else
            setInsertionPoint(m_caret + 1);
    };
    if (hasSelectedText() && caret == start) {
        stepRight();
        if (m_caret > end)
            select(end, m_caret);
        else
            select(m_caret, end);
    } else if (hasSelectedText() && caret == end) {
        stepRight();
        select(start, m_caret);
    } else if (!hasSelectedText()) {
        if (ctrl) {
            stepRight();
            select(caret, m_caret);
        } else if (caret < getTextLength()) {
            select(caret, caret + 1);
            setInsertionPoint(caret + 1);
        }
    }
}

void KQSimpleTextCtrl::onCharStage(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool shift = event.ShiftDown();
    const bool ctrl = event.ControlDown();
    auto deleteSelectionByKey = [this] {
        setInsertionPoint(m_selectionStart);
        deleteSelectedText();
        // Deleting from the start of the text also scrolls back, or the remaining text could stay
        // hidden left of the view.
        if (m_caret == 0)
            setFirstVisiblePosition(0);
        setModified();
        sendTextUpdated();
    };
    switch (key) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (!hasKQStyle(KQTE_ENTER_NAVIGATES) && m_editable)
            selectAll();
        sendTextEnter();
        if (hasKQStyle(KQTE_ENTER_NAVIGATES))
            sendNavigation(!shift);
        return;
    case WXK_BACK:
        if (m_readOnly)
            return;
        if (hasSelectedText()) {
            deleteSelectionByKey();
        } else if (m_caret > 0) {
            // The caret steps back first and the character now at it is removed: "abc" at 3
            // becomes "ab" at 2.
            decrementInsertionPoint();
            remove(m_caret, 1);
            setModified();
            sendTextUpdated();
        }
        return;
    case WXK_DELETE:
        if (m_readOnly)
            return;
        if (hasSelectedText()) {
            deleteSelectionByKey();
        } else if (m_caret < getTextLength()) {
            remove(m_caret, 1);
            setModified();
            sendTextUpdated();
        }
        return;
    case WXK_LEFT:
        // Without Shift, or in a field that is not editable, an arrow key on a selection only
        // drops it and leaves the caret at the edge on that side, with no further step.
        if (!shift || !m_editable) {
            if (hasSelectedText())
                collapseSelectionTo(m_selectionStart);
            else
                decrementInsertionPoint();
        } else {
            shiftLeft(ctrl);
        }
        return;
    case WXK_RIGHT:
        if (!shift || !m_editable) {
            if (hasSelectedText())
                collapseSelectionTo(m_selectionEnd);
            else
                incrementInsertionPoint();
        } else {
            shiftRight(ctrl);
        }
        return;
    case WXK_HOME:
        if (shift && m_editable) {
            // The anchor is the end away from the caret: with 3..6 selected, a caret at 6 anchors
            // at 3 and selects 0..3, a caret at 3 anchors at 6 and selects 0..6.
            const int anchor = !hasSelectedText() ? m_caret : (m_caret > m_selectionStart ? m_selectionStart
                                                                                          : m_selectionEnd);
            select(0, anchor);
        } else {
            clearSelection();
        }
        setInsertionPointFirst();
        return;
    case WXK_END:
        if (shift && m_editable) {
            const int anchor = !hasSelectedText() ? m_caret : (m_caret < m_selectionEnd ? m_selectionEnd
                                                                                        : m_selectionStart);
            select(anchor, getTextLength());
        } else {
            clearSelection();
        }
        // Stepping instead of jumping lets incrementInsertionPoint scroll the view along with the
        // caret; each step adds one, so the loop ends at the text length.
        while (m_caret < getTextLength())
            incrementInsertionPoint();
        return;
    case WXK_TAB: sendNavigation(!shift); return;
    case WXK_UP: sendNavigation(false); return;
    case WXK_DOWN: sendNavigation(true); return;
    case WXK_INSERT:
        if (!m_readOnly)
            setOvertypeMode(!m_overtype);
        return;
    default: break;
    }
    const wxChar c = event.GetUnicodeKey();
    // Tested again because keys from handleKey get here without passing onChar.
    if (m_readOnly || ctrl || c == WXK_NONE || c < 32 || !std::iswprint(static_cast<wint_t>(c)))
        return;
    if (hasSelectedText()) {
        const int start = m_selectionStart;
        remove(start, getSelectionLength());
        collapseSelectionTo(start);
        setModified();
    }
    // "abc" with the caret at 1 and X typed becomes "aXc" with the caret at 2. At the end of the
    // text remove does nothing, so typing appends.
    if (m_overtype)
        remove(m_caret, 1);
    insert(wxString(c), m_caret);
    incrementInsertionPoint();
    setModified();
    // Sent last, so a handler sees the new text with the caret already behind the character.
    sendTextUpdated();
}

} // namespace wxUtils
