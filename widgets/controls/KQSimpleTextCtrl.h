#pragma once
/// \file
/// wxUtils::KQSimpleTextCtrl: the library's own single-line text field. It
/// keeps its text, caret, selection and horizontal scroll itself and draws
/// everything; the mouse runs through a GuiController with the states
/// "Default" and "DragSelect" (KQSimpleTextCtrlStates).
///
/// Editing keys are taken from the char hook, before the frame's
/// accelerators (on GTK these come before key-down): for Return, Backspace,
/// Delete, the arrows, Home, End, Tab, Insert and Ctrl with A, C, V, X the
/// field runs the key-down stage and then the character stage, and keeps
/// the key. Printable characters arrive as character events (only these
/// carry the typed character); other keys go on. The validator sees each
/// character before the character stage; one it consumes never arrives.
///
/// User edits set the modified flag (the field never clears it) and send
/// wxEVT_COMMAND_TEXT_UPDATED; Return and `ensureChangesApplied` (while
/// modified) send wxEVT_COMMAND_TEXT_ENTER. Programmatic changes send
/// nothing.
///
/// wxUtils::FocusReliantWindow: windows whose edit is committed when they
/// lose the focus; a closing popup calls `ensureChangesApplied` on them.

#include "widgets/windows/KQWindow.h"

#include <wx/timer.h>
#include <wx/validate.h>

#include <memory>

namespace wxUtils {

class GuiController;

class FocusReliantWindow {
public:
    virtual void ensureChangesApplied() = 0;

protected:
    ~FocusReliantWindow() = default;
};

class KQSimpleTextCtrl : public KQWindow, public FocusReliantWindow {
public:
    enum Style : unsigned long {
        KQTE_SELECT_ALL_ON_CLICK = 0x10,
        KQTE_NARROW = 0x20,
        KQTE_ENTER_NAVIGATES = 0x40,
    };

    KQSimpleTextCtrl();
    KQSimpleTextCtrl(wxWindow* parent, wxWindowID id, const wxString& text = wxString(),
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     unsigned long kqStyle = 0, const wxValidator& validator = wxDefaultValidator,
                     const wxString& name = "KQSimpleTextCtrl");
    ~KQSimpleTextCtrl() override;

    virtual bool Create(wxWindow* parent, wxWindowID id, const wxString& text = wxString(),
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        unsigned long kqStyle = 0, const wxValidator& validator = wxDefaultValidator,
                        const wxString& name = "KQSimpleTextCtrl");

    // Text; none of these sets the modified flag or sends an event.
    /// Replaces the text; the caret goes to the end.
    void setText(const wxString& text);
    const wxString& getText() const { return m_text; }
    wxString getText(int from, int to) const { return m_text.Mid(from, to - from); }
    void append(const wxString& text);
    /// Nothing beyond the length or for an empty text.
    void insert(const wxString& text, int position);
    /// Nothing for a count <= 0 or an empty text.
    void remove(int position, int count);
    int getTextLength() const { return static_cast<int>(m_text.length()); }
    int getLastPosition() const { return getTextLength(); }
    void clear();

    bool isModified() const { return m_modified; }
    void resetModifiedFlag() { m_modified = false; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isEditable() const { return m_editable; }
    /// Read-only and caret follow; so does the cursor.
    void setEditable(bool editable);
    bool isInOverTypeMode() const { return m_overtype; }
    void setOvertypeMode(bool overtype);
    bool isCaretShown() const { return m_caretShown; }
    void showCaret(bool show);

    int getInsertionPoint() const { return m_caret; }
    /// Clamped; neither scrolls nor touches the selection.
    void setInsertionPoint(int position);
    void setInsertionPointFirst();
    void setInsertionPointLast() { setInsertionPoint(getTextLength()); }
    /// Entered by the keyboard (Tab from a neighbour, or a navigation event
    /// sent to it): takes the focus and, when editable, selects all with the
    /// caret at the end, so that typing replaces the value.
    void SetFocusFromKbd() override;
    /// One step, scrolling when the caret nears the edge.
    void incrementInsertionPoint();
    void decrementInsertionPoint();
    int getFirstVisiblePosition() const { return m_firstVisible; }
    void setFirstVisiblePosition(int position);
    int getLastVisiblePosition() const;

    int getSelectionStart() const { return m_selectionStart; }
    int getSelectionEnd() const { return m_selectionEnd; }
    int getSelectionLength() const { return m_selectionEnd - m_selectionStart; }
    bool hasSelectedText() const { return m_selectionStart < m_selectionEnd; }
    wxString getSelectionString() const { return getText(m_selectionStart, m_selectionEnd); }
    /// Nothing for a reversed range or an unchanged one; both ends clamped.
    void select(int from, int to);
    void setSelectionStart(int position) { select(position, m_selectionEnd); }
    void setSelectionEnd(int position) { select(m_selectionStart, position); }
    void selectAll();
    void clearSelection() { select(0, 0); }
    void deleteSelectedText();
    void setSelectionDelimiterString(const wxString& delimiters) { m_delimiters = delimiters; }
    const wxString& getSelectionDelimiterString() const { return m_delimiters; }
    bool isSelectionDelimiter(wxUniChar c) const { return m_delimiters.Find(c) != wxNOT_FOUND; }
    /// The word at the position with the one delimiter after it; 0, 0 for
    /// a position <= 0 or beyond the text.
    void getWord(int position, int& start, int& end) const;

    void copyToClipboard(int from, int to);
    void cutToClipboard(int from, int to);
    /// The number of characters inserted (line ends made line feeds).
    int pasteFromClipboard(int position);
    /// Left moves leftwards, any other code rightwards; words end at spaces.
    void moveInsertionPointToNextWord(int keyCode, bool fromKeyDown);

    /// Text-enter when modified (the flag stays).
    void ensureChangesApplied() override;
    bool AcceptsFocus() const override { return isEnabled() && m_editable; }
    void enable(bool enable) override;
    virtual int getTextDrawOffsetX() const { return 5; }

    int positionToPixels(int position) const;
    int pixelsToPosition(int x) const;
    bool hasFocus() const { return FindFocus() == this; }
    void setModified() { m_modified = true; }
    void sendTextUpdated();
    void sendTextEnter();
    void sendNavigation(bool forward);
    /// Caret to the position, then no selection.
    void collapseSelectionTo(int position);
    /// One key through both stages, as the char hook hands it over; false
    /// for keys the field leaves to others.
    bool handleKey(wxKeyEvent& event);
    void onKeyDownStage(const wxKeyEvent& event);
    void onCharStage(const wxKeyEvent& event);

protected:
    wxSize DoGetBestSize() const override;

private:
    void updateCursor();
    /// The whole text, the user data, processed by the field's handler.
    void sendTextEvent(wxEventType type);
    void onPaint(wxPaintEvent& event);
    void onCharHook(wxKeyEvent& event);
    /// Printable characters, after the validator (wx offers it every event first).
    void onChar(wxKeyEvent& event);
    void onCaretTimer(wxTimerEvent& event);
    void onFocus(wxFocusEvent& event);
    void onNavigationKey(wxNavigationKeyEvent& event);
    void shiftLeft(bool ctrl);
    void shiftRight(bool ctrl);
    int widthOf(int from, int to) const;

    wxString m_text;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_editable = true;
    bool m_overtype = false;
    bool m_caretShown = true;
    bool m_blinkOn = false;
    wxString m_delimiters = " ";
    int m_caret = 0;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    int m_firstVisible = 0;
    std::unique_ptr<GuiController> m_controller;
    wxTimer m_caretTimer;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQSimpleTextCtrl);
};

} // namespace wxUtils
