#pragma once
/// \file
/// wxUtils::KQSplitter: divides its client area between two child windows
/// with a sash. The sash value is a fraction of the splitter's size
/// (SASH_RELATIVE) or a pixel distance from the dominant window's edge
/// (SASH_ABSOLUTE); it is stored unclamped and clamped to [sash size,
/// size - sash size] when the sash is placed. A collapsible splitter can
/// collapse one side to nothing (`setCollapsed`, or a click on the grip in
/// the middle of the sash); the collapsed window keeps existing with zero
/// width or height. The user drags the sash with the left button (not while
/// collapsed or with dragging disabled); the release moves it and sends
/// wxUTILS_EVT_SPLITTER_SASH_POS_CHANGED.
///
/// Split modes: wxVERTICAL (a vertical sash, window 1 left) and
/// wxHORIZONTAL (a horizontal sash, window 1 above).
///
/// Locking to best size: while the notebook on the dominant side holds one
/// selectable page that supports it (KQWindow::supportsLockToBestSize), the
/// sash keeps that page at its best size; the lock ends by itself when the
/// notebook no longer qualifies (checked at its add, remove, hide and float
/// events), the sash staying where it was. A right click on the sash opens
/// a menu to swap the windows, switch collapsing and drag resizing, and
/// collapse or auto-size the notebooks on either side.

#include "widgets/windows/KQPanel.h"

class wxMenu;

namespace wxUtils {

enum SashMode { SASH_RELATIVE = 0, SASH_ABSOLUTE = 1 };
enum SplitterWindow { SPLITTER_WINDOW_1 = 0, SPLITTER_WINDOW_2 = 1 };

class KQNotebook;
class KQSplitter;

/// Sent by a splitter; not vetoed by anyone.
class KQSplitterEvent : public wxNotifyEvent {
public:
    /// Takes the splitter as object, its id and its collapsed state.
    KQSplitterEvent(wxEventType type = wxEVT_NULL, KQSplitter* splitter = nullptr);
    float getSashValue() const { return m_sashValue; }
    void setSashValue(float value) { m_sashValue = value; }
    bool isCollapsed() const { return m_collapsed; }
    void setIsCollapsed(bool collapsed) { m_collapsed = collapsed; }
    wxEvent* Clone() const override { return new KQSplitterEvent(*this); }

private:
    float m_sashValue = 0.0f;
    bool m_collapsed = false;
};

/// The user released the sash after a drag (after the relayout).
wxDECLARE_EVENT(wxUTILS_EVT_SPLITTER_SASH_POS_CHANGED, KQSplitterEvent);
/// setCollapsed on a collapsible splitter, changed or not.
wxDECLARE_EVENT(wxUTILS_EVT_SPLITTER_COLLAPSE_STATE_CHANGED, KQSplitterEvent);

class KQSplitter : public KQPanel {
public:
    /// Library style: a new child fills window 1, else window 2 when empty.
    static constexpr unsigned long KQSPLITTER_AUTO_WINDOWS = 0x40;

    KQSplitter() = default;
    KQSplitter(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQSplitter");

    /// Gives back a mouse capture still held (a highlight or a drag).
    ~KQSplitter() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQSplitter");

    /// False unless both windows are non-null children of the splitter.
    bool splitVertically(wxWindow* window1, wxWindow* window2, SashMode mode = SASH_RELATIVE, float value = 0.5f);
    bool splitHorizontally(wxWindow* window1, wxWindow* window2, SashMode mode = SASH_RELATIVE, float value = 0.5f);
    /// Drops window 2 (null or window 2) or window 1 (window 2 takes its
    /// place); the dropped window is hidden. False when not split or for a
    /// foreign window.
    bool unsplit(wxWindow* window = nullptr);
    /// Splits between windows 1 and 2 as they stand (the children made in an
    /// auto-windows splitter) with the stored split mode, sash mode and
    /// value; false unless both are set.
    bool doSplit() { return split(m_splitMode, m_window1, m_window2, m_sashMode, m_sashValue); }
    /// Shows the window and makes it the only one (no relayout).
    void setSingleWindow(wxWindow* window);
    /// Replaces whichever window is `oldWindow`; false when neither is.
    bool replaceWindow(wxWindow* oldWindow, wxWindow* newWindow);
    void setWindow1(wxWindow* window) { m_window1 = window; }
    void setWindow2(wxWindow* window) { m_window2 = window; }
    wxWindow* getWindow1() const { return m_window1; }
    wxWindow* getWindow2() const { return m_window2; }
    bool isSplit() const { return m_window2 != nullptr; }

    /// Stores the value unclamped; relays out and repaints when `update`.
    void setSashValue(float value, bool update);
    float getSashValue() const { return m_sashValue; }
    /// Converts the current sash position into the new mode's value.
    void setSashMode(SashMode mode);
    SashMode getSashMode() const { return m_sashMode; }
    /// The share of the size that window `which` takes (as if not collapsed
    /// when `ignoreCollapse`).
    float getRelativeSashValue(SplitterWindow which, bool ignoreCollapse) const;
    /// Pixel position of the sash's left or top edge.
    int getSashPosition() const { return sashPosition(false); }
    int getSashSize() const;

    void setSplitMode(int mode) { m_splitMode = mode; }
    int getSplitMode() const { return m_splitMode; }
    void setDominantWindow(SplitterWindow which) { m_dominant = which; }
    SplitterWindow getDominantWindow() const { return m_dominant; }
    void setWindowToCollapse(SplitterWindow which) { m_toCollapse = which; }
    SplitterWindow getWindowToCollapse() const { return m_toCollapse; }
    void setDrawEdges(bool draw) { m_drawEdges = draw; }
    bool getDrawEdges() const { return m_drawEdges; }
    void enableDragging(bool enable) { m_draggingEnabled = enable; }
    bool isDraggingEnabled() const { return m_draggingEnabled; }
    void toggleDraggingEnabled() { m_draggingEnabled = !m_draggingEnabled; }

    /// Switching collapsing off also expands (no relayout, no event).
    void setCollapsableSplitter(bool collapsible);
    bool isCollapsableSplitter() const { return m_collapsible; }
    /// Nothing on a splitter that is not collapsible; else stores the state,
    /// relays out when `update`, and sends the collapse-state event.
    void setCollapsed(bool collapse, bool update);
    void toggleCollapsed() { setCollapsed(!m_collapsed, true); }
    bool isCollapsed() const { return m_collapsed; }
    /// Collapsed, and `window` is the side that collapses.
    bool isWindowCollapsed(const wxWindow* window) const;

    void enableContextMenu(bool enable) { m_contextMenuEnabled = enable; }
    bool isContextMenuEnabled() const { return m_contextMenuEnabled; }

    /// Unlocking always works; locking needs `force` or a notebook on side
    /// `which` that qualifies, and makes `which` the dominant window.
    void tryToLockToBestSize(bool lock, SplitterWindow which, bool force);
    bool isLockingToBestSize() const { return m_lockToBestSize; }
    /// The sash highlighted (the pointer is on it); on captures the mouse.
    void setCollapseHighlight(bool highlight);
    bool isCollapseHighlighted() const { return m_highlight; }
    bool isTracking() const { return m_tracking; }

    /// Menu item ids of the context menu.
    enum MenuId {
        MENU_SWAP_WINDOWS = 0,
        MENU_SWAP_COLLAPSE_DIRECTION = 1,
        MENU_TOGGLE_COLLAPSIBLE = 2,
        MENU_TOGGLE_DRAGGING = 3,
        MENU_TOGGLE_NOTEBOOK_1 = 4,
        MENU_TOGGLE_NOTEBOOK_2 = 5,
        MENU_LOCK_NOTEBOOK_1 = 6,
        MENU_LOCK_NOTEBOOK_2 = 7,
    };
    /// The context menu as it would open now (the caller owns it).
    wxMenu* createContextMenu();

    /// Places the windows and the sash.
    void updateWindowSizes();

    void AddChild(wxWindowBase* child) override;
    void RemoveChild(wxWindowBase* child) override;

protected:
    wxSize DoGetBestSize() const override;
    /// Locking sets the flag; unlocking keeps the sash where the lock put it.
    void lockSplitterToWindowBestSize(bool lock);
    /// Unlocks when the dominant side's notebook no longer qualifies.
    void checkLockToBestSizeStillValid();
    /// The only selectable page of the notebook when it is a KQWindow that
    /// supports the lock; else null.
    static KQWindow* testNotebookForValidBestSizeLock(KQNotebook* notebook);

private:
    bool split(int mode, wxWindow* window1, wxWindow* window2, SashMode sashMode, float value);
    int windowSize() const;
    int sashPosition(bool ignoreCollapse) const;
    float clampSashValue(float value, SashMode mode) const;
    float sashValueFromPosition(int position, SashMode mode) const;
    wxRect sashRect() const;
    /// On the sash, with `tolerance` pixels on either side.
    bool sashHitTest(const wxPoint& point, int tolerance) const;
    /// On the collapse grip in the middle of the sash.
    bool gripHitTest(const wxPoint& point) const;
    void sendEvent(wxEventType type);
    KQNotebook* notebook(SplitterWindow which) const;
    /// The sash position that keeps the dominant window at its best size.
    int bestSizePosition() const;
    void paintGrip(wxDC& dc, const wxRect& sash);
    void paintLockedWarning(wxDC& dc, const wxRect& sash);
    void moveTracker(int position);
    void OnMenu(wxCommandEvent& event);
    void OnNotebookEvent(wxCommandEvent& event);
    void OnBestSizeChanging(wxCommandEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnAbandon(wxEvent& event);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    /// Ends a sash drag: no tracker, no capture, the standard cursor.
    void endTracking();

    int m_splitMode = wxVERTICAL;
    SashMode m_sashMode = SASH_RELATIVE;
    float m_sashValue = 0.5f;
    SplitterWindow m_dominant = SPLITTER_WINDOW_2;
    SplitterWindow m_toCollapse = SPLITTER_WINDOW_2;
    bool m_collapsible = false;
    bool m_collapsed = false;
    bool m_draggingEnabled = true;
    bool m_drawEdges = false;
    wxWindow* m_window1 = nullptr;
    wxWindow* m_window2 = nullptr;
    bool m_tracking = false;
    int m_trackStart = 0;    ///< drag start along the split axis
    int m_trackerPosition = -1; ///< where the tracker line is drawn, -1 for none
    wxWindow* m_trackerWindow = nullptr; ///< the tracker line, made at the first drag
    bool m_contextMenuEnabled = true;
    bool m_lockToBestSize = false;
    bool m_highlight = false;

    wxDECLARE_ABSTRACT_CLASS(KQSplitter);
};

} // namespace wxUtils
