#pragma once
/// \file
/// wxUtils::TreeControl: the library's owner-drawn tree view. A column
/// window whose rows are the visible items of a tree of TreeItems; the tree
/// column (0 by default) shows the hierarchy with indentation, expansion
/// boxes, dotted connectors, an image and a label, the other columns show
/// per-cell text, images, check marks and colour swatches. It keeps the
/// selection (single or multiple, in the order of selection), a focus item,
/// and reports through TreeEvents, each processed at once by the tree's own
/// event handler.
///
/// Layout is lazy: a structural change marks the bounds dirty and the next
/// paint lays the items out; scrolling an item into view waits for that
/// paint too (`EnsureVisible`).

#include "widgets/controls/KQTextRenameCtrl.h"
#include "widgets/tree/TreeEvent.h"
#include "widgets/tree/TreeItem.h"
#include "widgets/views/KQColumnWindow.h"

#include <cstdint>
#include <functional>
#include <wx/cursor.h>
#include <wx/font.h>

#include <memory>
#include <vector>

class wxImage;
class wxImageList;

namespace wxUtils {

class KQFastBufferedDC;
class KQPopupPanel;
class KQSimpleTextCtrl;

class TreeControl : public KQColumnWindow, public KQTextRenameCtrlOwner {
public:
    static int INCREMENTAL_MATCH_TIMEOUT;
    static int HOVER_EXPAND_TIMEOUT;
    static int DRAG_SCROLL_TIMEOUT;
    static int EXPANSION_BOX_HIT_TOLERANCE;
    static int COLUMN_HIT_TOLERANCE;
    static int DEFAULT_INDENT;
    static int MINIMUM_ITEM_HEIGHT;

    enum TreeStyle : unsigned long {
        KQTR_MULTIPLE_SELECTION = 0x2000,
        KQTR_NO_LABEL_EDIT = 0x4000,
        KQTR_DRAG_REPARENT = 0x8000,
        KQTR_DRAG_COPY = 0x10000,
        KQTR_DRAG_FROM_ROW = 0x20000,
        KQTR_KEEP_SELECTION_ON_EMPTY_CLICK = 0x40000,
        KQTR_RIGHT_CLICK_KEEPS_SELECTION = 0x80000,
        KQTR_HIGHLIGHT_CONTEXT_ITEM = 0x100000,
        KQTR_HIDE_ROOT = 0x200000,
        KQTR_ROW_LINES = 0x400000,
        KQTR_GROUP_SEPARATORS = 0x800000,
        KQTR_NO_EXPANSION_BOXES = 0x2000000,
        KQTR_NO_HORIZONTAL_CONNECTORS = 0x4000000,
        KQTR_NO_VERTICAL_CONNECTORS = 0x8000000,
        KQTR_ALIGN_TO_COLUMN = 0x10000000,
        KQTR_FIXED_WIDTH_FONT = 0x20000000,
    };
    /// The image-list slot of an item's state: 0 expanded (or leaf), 1 collapsed.
    enum TreeItemState { TreeItemExpanded = 0, TreeItemCollapsed = 1 };
    using ItemList = std::vector<TreeItem*>;
    using Compare = bool (*)(const TreeItem*, const TreeItem*);

    TreeControl();
    TreeControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "TreeControl");
    ~TreeControl() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "TreeControl");

    /// Asked before an item's image is drawn; true: drawn, the image list is not used.
    virtual bool onCustomDrawTreeItemImage(wxDC& dc, const TreeItem& item);
    /// With KQTR_GROUP_SEPARATORS: a line along the item's top (it has children).
    virtual bool requiresUpperSeparator(const TreeItem& item);
    /// A line along its bottom (collapsed with children, or the last leaf).
    virtual bool requiresLowerSeparator(const TreeItem& item);

    int getItemHeight() const override { return m_itemHeight; }
    wxSize getContentSize() const override;
    void doComputeBounds(wxDC& dc) override;

    // Items.
    /// Deletes every item first; a shown root becomes the focus item.
    bool SetRoot(TreeItem* root);
    TreeItem* GetRoot() const { return m_root; }
    /// Deletes every item; the selection empties without events.
    bool DeleteAllItems();
    void ExpandAll(TreeItem* start);
    /// A hidden root stays expanded.
    void CollapseAll(TreeItem* start);
    void EnableAll(bool enable, TreeItem* start);
    bool SortChildren(TreeItem* item, Compare compare, bool recursive);
    /// First's siblings from first up to, not including, last (to the end
    /// when last is null or no sibling).
    bool SortItemRange(Compare compare, TreeItem* first, TreeItem* last);
    static bool CompareTreeItemsAlphabetically(const TreeItem* a, const TreeItem* b);
    static bool CompareTreeItemsSpatially(const TreeItem* a, const TreeItem* b);

    // Navigation over the visible items (not inside a collapsed ancestor).
    TreeItem* GetFirstVisibleItem() const;
    TreeItem* GetNextVisibleItem(TreeItem* item) const;
    TreeItem* GetPreviousVisibleItem(TreeItem* item) const;
    TreeItem* GetLastVisibleItem(TreeItem* start) const;
    /// Document order, whatever the expansion.
    TreeItem* GetNextItem(TreeItem* item) const;
    TreeItem* GetFirstSelectedItem(TreeItem* start) const;
    TreeItem* GetLastSelectedItem() const;
    int getVisibleItemCount() const { return m_visibleItemCount; }
    /// Also forgets the rows of the last layout.
    void dirtyBounds() override;

    // Hit testing (content coordinates).
    TreeItem* itemHitTest(const wxPoint& point, int* part) const;
    /// The same answer by testing every item, whatever the layout state.
    TreeItem* itemHitTestWalkingAll(const wxPoint& point, int* part) const;
    void GetIntersectingTreeItems(const wxRect& rect, ItemList& out) const;
    /// The first shown column whose cell of the item has a check box under the point.
    int hitTestCheckBox(const TreeItem* item, const wxPoint& point) const;
    int hitTestColourSwatch(const TreeItem* item, const wxPoint& point) const;
    bool HasFocus() const override;

    // Selection.
    bool Select(TreeItem* item, bool select);
    bool SelectExclusively(TreeItem* item);
    bool SelectRange(TreeItem* a, TreeItem* b, bool clear);
    bool ToggleSelection(TreeItem* item);
    void ClearSelection();
    void SetSelection(const ItemList& items);
    TreeItem* GetSelectedItem() const { return m_selection.empty() ? nullptr : m_selection.front(); }
    const ItemList& GetSelection() const { return m_selection; }
    void GetSelectionInViewOrder(ItemList& out) const;
    ItemList GetSelectionWithoutChildren() const;
    int GetSelectedItemCount() const { return static_cast<int>(m_selection.size()); }
    void enableSelectionEvents(bool enable) { m_selectionEventsEnabled = enable; }
    bool selectionEventsEnabled() const { return m_selectionEventsEnabled; }
    void selectionEventGroupingBegin() { ++m_selectionGrouping; }
    void selectionEventGroupingEnd();

    // Focus and highlighting.
    void SetFocusItem(TreeItem* item);
    TreeItem* GetFocusItem() const { return m_focusItem; }
    void SetHighlightFocusedItems(bool highlight);
    bool getHighlightFocusedItems() const { return m_highlightFocusedItem; }
    /// A popup menu opened over the tree closed: the focus item is no
    /// longer highlighted as the item of a context menu.
    void onPopupDismissed(wxCommandEvent& event);

    /// Scrolls the item into view at the next paint, before that paint
    /// draws: one paint shows the rows at their new place.
    bool EnsureVisible(TreeItem* item);
    bool EnsureWholeSelectionVisible();
    /// How far an overshoot of the client area scrolls: grown in its own
    /// direction by the item height modulo the overshoot (a whole item
    /// height for an overshoot of a row or more).
    static int scrollDeltaForOvershoot(int overshoot, int itemHeight);

    // Searching; a match on the hidden root gives null.
    TreeItem* MatchItem(const wxString& prefix, TreeItem* start, bool visibleOnly) const;
    TreeItem* FindItem(const wxString& text, bool matchCase, bool wholeLabel, TreeItem* start) const;
    /// Compares the user data as an integer.
    TreeItem* FindItemByUserData(intptr_t data) const;
    bool IsRootHidden() const { return hasKQStyle(KQTR_HIDE_ROOT); }
    void hideRoot(bool hide);

    // Check boxes and swatches.
    void setItemCheckState(TreeItem* item, int column, KQColumnItemAttr::CheckState state);
    KQColumnItemAttr::CheckState getItemCheckState(const TreeItem* item, int column) const;
    void setItemChecked(TreeItem* item, int column, bool checked);
    bool isItemChecked(const TreeItem* item, int column) const;

    // Images and layout settings.
    void SetImageList(wxImageList* images, int slot);
    void AssignImageList(wxImageList* images, int slot);
    wxImageList* GetImageList(int slot) const;
    std::vector<wxImage>& GetCustomDrawImageList(int slot);
    void setItemIndent(int indent);
    int getItemIndent() const { return m_indent; }
    void SetTreeControlColumnIndex(int column);
    int getTreeControlColumnIndex() const { return m_treeColumn; }

    // Events on behalf of the interaction and of derived classes.
    bool FireContextMenuEvent(TreeItem* item, const wxPoint& point);
    bool FireActivateEvent(TreeItem* item);
    bool FireBeginDragEvent(const wxPoint& point, bool copy);
    bool FireDraggingEvent(TreeItem* item, const wxPoint& point, bool copy);
    bool FireDraggingLeavingWindowEvent(TreeItem* item, const wxPoint& point, bool copy);
    bool FireEndDragEvent(TreeItem* item, const wxPoint& point, bool copy);
    bool FireSetTreeItemsEnabledStateEvent(bool copy);
    bool FireCollapseStateChangeEvent(TreeItem* item);

    /// Asks with the begin-label-edit event (a veto stops it; a handler
    /// may set a validator), then opens a rename field over the label.
    void EditLabel(TreeItem* item);
    TreeItem* getRenameItem() const { return m_renameItem; }
    /// Sends end-label-edit with the typed text: vetoed keeps the field; not
    /// processed sets the label; processed leaves it to the handler.
    bool onCommitRenameEdit() override;
    void onDestroyRenameControl() override { m_renameItem = nullptr; }

    const wxCursor& getDragCopyCursor() const { return m_dragCopyCursor; }
    void setDragCopyCursor(const wxCursor& cursor) { m_dragCopyCursor = cursor; }
    const wxCursor& getDragReparentCursor() const { return m_dragReparentCursor; }
    void setDragReparentCursor(const wxCursor& cursor) { m_dragReparentCursor = cursor; }
    /// Runs the interaction states on the scrolled panel.
    GuiController* getController() const { return m_controller.get(); }
    /// Creates "WaitState" (0) and "DragState" (1) and makes 0 current.
    virtual void registerStates();

    /// Holds `widget` in a popup panel over the item's cell (an open one is
    /// dismissed first); the panel deletes itself when dismissed.
    void popupWidget(wxWindow* widget, TreeItem* item, int column);
    /// A text field with the cell's text, all selected, popped up over the
    /// cell (style 0 whatever is given); committing is the caller's.
    KQSimpleTextCtrl* popupTextBox(TreeItem* item, int column, long style, const wxValidator& validator);
    /// The panel's handlers may veto.
    void dismissPopupWidget();
    bool isWidgetPoppedUp() const { return m_popupPanel != nullptr; }
    KQPopupPanel* getPopupPanel() const { return m_popupPanel; }

    /// Refresh without erasing.
    void redraw();
    void renderTreeItems(wxDC& dc);

    /// The sum of the shown columns' widths before it; 0 out of range.
    int getColumnOffsetX(int column) const;

protected:
    friend class TreeItem;
    void init();
    /// Every reference to the item goes; the selection loses it without events.
    bool RemoveTreeItem(TreeItem* item);
    void rebuildChildPrevNextPointers(TreeItem* item);
    void setSelectionDirty() { m_selectionDirty = true; }
    void fireItemSelectedEvent(TreeItem* item, bool selected);
    void fireSelectionChangedEvent();
    bool initDragDropEvent(TreeEvent& event, TreeItem* item, const wxPoint& point, bool copy);
    void highlightCurrentSelectionSet(wxDC& dc, int top, int bottom, int right);
    void highlightCurrentFocusItem(wxDC& dc, int top, int bottom, int right);
    /// Scrolls the laid-out item into view by whole rows; the caller paints.
    void scrollIntoView(const TreeItem& item);
    /// Moves the vertical bar by the overshoot, grown to whole rows.
    void scrollByOvershoot(int overshoot);
    /// A tree event with the tree's id and the tree as object.
    TreeEvent makeEvent(wxEventType type, TreeItem* item) const;
    /// Processes it at once; true when a handler took it without skipping.
    bool send(TreeEvent& event);
    /// The label font, as KQTR_FIXED_WIDTH_FONT asks.
    const wxFont& treeFont(bool bold) const;

private:
    void onPaintScrollPanel(wxPaintEvent& event);
    void onEraseScrollPanel(wxEraseEvent&) {}
    void onPopupPanelDismissed(wxNotifyEvent& event);
    /// A drag cannot go on without the capture: it ends as cancelled.
    void onPanelCaptureLost(wxMouseCaptureLostEvent& event);
    void storeImageList(wxImageList* images, int slot, bool owned);
    void forEachFrom(TreeItem* start, const std::function<void(TreeItem&)>& action);
    /// The first item from start in document order that `match` accepts;
    /// null when none or when it is the hidden root.
    TreeItem* findFrom(TreeItem* start, bool visibleOnly, const std::function<bool(const TreeItem&)>& match) const;

    TreeItem* m_root = nullptr;
    TreeItem* m_focusItem = nullptr;
    TreeItem* m_pendingVisibleItem = nullptr;
    TreeItem* m_renameItem = nullptr;
    KQPopupPanel* m_popupPanel = nullptr;
    ItemList m_selection;
    bool m_selectionDirty = false;
    int m_visibleItemCount = 0;
    /// The shown rows of the last layout, in document order; `m_rowsInTopOrder`
    /// when each starts no higher than the one before.
    std::vector<TreeItem*> m_laidOutRows;
    bool m_rowsInTopOrder = false;
    /// The label fonts (regular, bold) of the last layout; measured text
    /// sizes hold while they and the measuring generation stay.
    wxFont m_measuredFonts[2];
    unsigned m_measureGeneration = 0;
    int m_tallestRow = 0;
    int m_treeColumn = 0;
    int m_itemHeight = 17;
    bool m_selectionEventsEnabled = true;
    int m_selectionGrouping = 0;
    bool m_highlightFocusedItem = false;
    int m_indent = 18;
    std::unique_ptr<KQFastBufferedDC> m_bufferedDC;
    std::unique_ptr<GuiController> m_controller;
    wxCursor m_dragCopyCursor;
    wxCursor m_dragReparentCursor;
    struct ImageSlot {
        wxImageList* images = nullptr;
        bool owned = false;
        std::vector<wxImage> customDraw;
    };
    ImageSlot m_imageSlots[2];

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(TreeControl);
};

} // namespace wxUtils
