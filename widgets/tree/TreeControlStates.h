#pragma once
/// \file
/// The interaction of a TreeControl's scrolled panel: "WaitState" (clicks,
/// selection, check boxes, colour swatches, expansion, keyboard navigation,
/// incremental search, the slow second click that asks for an in-place
/// editor, the start of a drag) and "DragState" (an internal drag with
/// hover expansion, automatic scrolling, drop highlighting and cursors).

#include "widgets/statemachine/GuiController.h"

#include <wx/timer.h>

namespace wxUtils {

class TreeControl;
class TreeItem;

namespace TreeControlStates {

enum StateId : unsigned { WaitStateId = 0, DragStateId = 1 };

class TreeState : public GuiState {
public:
    TreeState(const wxString& name, GuiController& controller, TreeControl& tree)
        : GuiState(name, controller), m_tree(tree)
    {
    }
    /// A shown rename field is committed; the wheel still scrolls.
    bool OnMouseWheel(wxMouseEvent& event) override;

protected:
    TreeControl& tree() const { return m_tree; }
    /// The item under a content point and its hit part.
    TreeItem* hit(const wxPoint& point, int* part) const;

private:
    TreeControl& m_tree;
};

class WaitState : public TreeState {
public:
    WaitState(GuiController& controller, TreeControl& tree);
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

protected:
    void DoShiftSelect(TreeItem* item);
    void DoControlShiftSelect(TreeItem* item);
    /// The colour dialog over the tree; true with the chosen colour in `colour`.
    virtual bool showColourInPlaceEditor(wxColour& colour);
    void delayInPlaceEditor();

private:
    enum DeferredClick { NoDeferredClick = 0, DeselectOnRelease = 1, SelectExclusivelyOnRelease = 2 };
    /// A press on a colour swatch or a check box of an enabled item; true
    /// when the press is finished.
    bool pressCell(TreeItem& item, int part, const wxPoint& point);
    /// The selection part of a press on a label or row.
    void pressSelect(TreeItem& item, int part, const wxMouseEvent& event);
    /// Part 1 of a press or double click: toggle (with the event), or with
    /// Shift the whole subtree.
    void toggleFromBox(TreeItem& item, bool shift);
    /// Toggles the expansion and reports it.
    void toggleExpansion(TreeItem& item);
    bool onArrowUpDown(const wxKeyEvent& event, bool down);
    bool onLeft(const wxKeyEvent& event);
    bool onRight(const wxKeyEvent& event);
    bool onHomeEnd(const wxKeyEvent& event, bool end);
    void endIncrementalSearch();

    bool m_dragArmed = false;
    int m_deferredClick = NoDeferredClick;
    int m_matchTimerId = 0;
    wxTimer m_matchTimer;
    wxString m_typedText;
    TreeItem* m_searchStart = nullptr;
    bool m_searchActive = false;
    bool m_selectedAtPress = false;
    int m_renameTimerId = 0;
    wxTimer m_renameTimer;
    bool m_renameArmed = false;
    int m_renameTicks = 0;
    int m_releaseColumn = -1;
    TreeItem* m_releaseItem = nullptr;
    wxPoint m_releasePoint;
    bool m_doubleClicked = false;
};

class DragState : public TreeState {
public:
    DragState(GuiController& controller, TreeControl& tree);
    void OnEntry(void* data) override;
    void OnExit() override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
    bool OnRightButtonDown(wxMouseEvent& event) override;
    bool OnRightButtonUp(wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event) override;
    void OnMouseLeave(wxMouseEvent& event) override;
    bool OnKeyDown(wxKeyEvent& event) override;
    bool OnKeyUp(wxKeyEvent& event) override;
    void OnTimer(wxTimerEvent& event) override;
    /// Draws the drop target as selected over the items.
    void OnPaint(wxDC& dc) override;
    TreeItem* getHoverItem() const { return m_hoverItem; }

protected:
    void setCursor(bool copy);

private:
    /// Back to the wait state, then the end-drag event.
    void endDrag(TreeItem* target, const wxPoint& point, bool copy);
    void onHoverExpand();
    void onDragScroll();

    int m_hoverTimerId = 0;
    int m_scrollTimerId = 0;
    wxTimer m_hoverTimer;
    wxTimer m_scrollTimer;
    TreeItem* m_hoverItem = nullptr;
    wxPoint m_lastPoint;
};

} // namespace TreeControlStates
} // namespace wxUtils
