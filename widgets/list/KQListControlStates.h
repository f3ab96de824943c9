#pragma once
/// \file
/// The interaction of a KQListControl's scrolled panel: "HoverState"
/// (clicks, double clicks, keys, typing, focus, the slow second click that
/// asks for an in-place editor), "DragState" (drag and drop of items,
/// reported through events) and "DragSelectState" (the cells under a
/// rectangle are highlighted, and selected at the release).

#include "widgets/statemachine/GuiController.h"

#include <wx/timer.h>

namespace wxUtils {

class KQListControl;
class KQListItem_;

namespace KQListControlStates {

enum StateId : unsigned { HoverStateId = 0, DragStateId = 1, DragSelectStateId = 2 };

class KQListControlState : public GuiState {
public:
    KQListControlState(const wxString& name, GuiController& controller, KQListControl& list)
        : GuiState(name, controller), m_list(list)
    {
    }

protected:
    KQListControl& list() const { return m_list; }
    /// Hands a mouse or focus event to the list's own handlers first.
    void passToList(wxEvent& event) const;

private:
    KQListControl& m_list;
};

class HoverState : public KQListControlState {
public:
    HoverState(GuiController& controller, KQListControl& list);
    void OnEntry(void* data) override;
    bool OnLeftButtonDown(wxMouseEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
    bool OnLeftButtonDoubleClick(wxMouseEvent& event) override;
    bool OnRightButtonDown(wxMouseEvent& event) override;
    bool OnRightButtonUp(wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event) override;
    bool OnKeyDown(wxKeyEvent& event) override;
    bool OnChar(wxKeyEvent& event) override;
    void OnNavigationKey(wxNavigationKeyEvent& event) override;
    void OnSetFocus(wxFocusEvent& event) override;
    void OnKillFocus(wxFocusEvent& event) override;
    void OnTimer(wxTimerEvent& event) override;

private:
    bool onKey(const wxKeyEvent& event);
    /// Toggles the clicked box, and those of the selection when the item is selected.
    void toggleCheckBoxes(KQListItem_& item, int column);

    wxTimer m_editorTimer;
    int m_editorTimerId = 0;
    wxTimer m_matchTimer;
    int m_matchTimerId = 0;
    int m_editorTicks = 0;
    KQListItem_* m_pressedItem = nullptr;
    wxPoint m_releasedPosition;
    int m_releasedColumn = 0;
    bool m_matchActive = false;
    wxString m_typedText;
    KQListItem_* m_matchStart = nullptr;
    bool m_deferredSelection = false;
    bool m_selectedAtPress = false;
    bool m_editorPending = false;
    bool m_doubleClicked = false;
};

class DragState : public KQListControlState {
public:
    DragState(GuiController& controller, KQListControl& list) : KQListControlState("DragState", controller, list) {}
    /// `data` is the dragged item.
    void OnEntry(void* data) override;
    void OnExit() override;
    bool OnMouseMove(wxMouseEvent& event) override;
    void OnMouseLeave(wxMouseEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
    bool OnRightButtonDown(wxMouseEvent& event) override;
    bool OnKeyDown(wxKeyEvent& event) override;

private:
    /// Back to hovering, then the end-drag event.
    void endDrag(KQListItem_* item, const wxPoint& point);
    KQListItem_* m_item = nullptr;
};

class DragSelectState : public KQListControlState {
public:
    DragSelectState(GuiController& controller, KQListControl& list)
        : KQListControlState("DragSelectState", controller, list)
    {
    }
    /// `data` points to the start point (content coordinates).
    void OnEntry(void* data) override;
    void OnExit() override;
    bool OnMouseMove(wxMouseEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;

private:
    wxRect m_rect;
    wxPoint m_start;
    int m_column = -1;
    int m_startRow = -1;
};

} // namespace KQListControlStates
} // namespace wxUtils
