#pragma once
/// \file
/// wxUtils::KQListControl: the library's owner-drawn multi-column list. Rows
/// of items, each with one cell per column (text, optionally an image and a
/// check box), drawn by a CellRenderer under a column header. It keeps a
/// selection (single or multiple, in the order of selection), a focus item,
/// per-item enabled, read-only and user-data state, sorts through compare
/// strategies, copies rows to the clipboard and reports through
/// KQListEvents. Selection and hit-test operations the interaction uses go
/// through overridable request hooks, so a derived control can coordinate
/// several lists.

#include "widgets/list/KQListEvent.h"
#include "widgets/list/KQListItem.h"
#include "widgets/views/KQColumnWindow.h"

#include <wx/validate.h>

#include <memory>
#include <vector>

namespace wxUtils {

class CellRenderer;
class KQPopupPanel;
class KQSimpleTextCtrl;
class GuiController;
class KQFastBufferedDC;

class KQListControl : public KQColumnWindow {
public:
    enum ListStyle : unsigned long {
        KQLC_MULTIPLE_SELECTION = 0x2000,
        KQLC_NO_SELECTION = 0x4000,
        KQLC_KEEP_SELECTION_ON_EMPTY_CLICK = 0x8000,
        KQLC_ALWAYS_FOCUSED = 0x10000,
        KQLC_EXPAND_TABS = 0x20000,
        KQLC_CELL_SELECTION = 0x40000,
        KQLC_NO_HORIZONTAL_SCROLLBAR = 0x80000,
        KQLC_CLEAR_SELECTION_ON_TAB = 0x100000,
        KQLC_HORIZONTAL_LINES = 0x200000,
        KQLC_VERTICAL_LINES_TO_BOTTOM = 0x400000,
        KQLC_SINGLE_COLUMN_NO_HEADER = 0x800000,
    };
    using Items = std::vector<KQListItem_*>;
    using CheckState = KQColumnItemAttr::CheckState;

    explicit KQListControl(int rows = -1);
    KQListControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0, int rows = -1,
                  const wxString& name = "KQListControl");
    ~KQListControl() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "KQListControl");

    /// Registers "HoverState" (0), "DragState" (1) and "DragSelectState" (2).
    virtual void registerListControlStates();
    GuiController* getController() const { return m_controller.get(); }

    // Request hooks: the interaction's selection changes and hit tests.
    virtual void onRequestSelectAll() { selectAll(); }
    virtual void onRequestSelectNextColumn(KQListItem_* item, bool control, bool shift) { selectNextColumn(item, control, shift); }
    virtual void onRequestSelectNextRow(KQListItem_* item, bool control, bool shift) { selectNextRow(item, control, shift); }
    virtual void onRequestSelectPreviousColumn(KQListItem_* item, bool control, bool shift) { selectPreviousColumn(item, control, shift); }
    virtual void onRequestSelectPreviousRow(KQListItem_* item, bool control, bool shift) { selectPreviousRow(item, control, shift); }
    virtual void onRequestSelectPageUp(KQListItem_* item, bool control, bool shift) { selectPageUp(item, control, shift); }
    virtual void onRequestSelectPageDown(KQListItem_* item, bool control, bool shift) { selectPageDown(item, control, shift); }
    virtual void onRequestSelectHome(KQListItem_* item, bool control, bool shift) { selectHome(item, control, shift); }
    virtual void onRequestSelectEnd(KQListItem_* item, bool control, bool shift) { selectEnd(item, control, shift); }
    virtual void onRequestSelectExclusively(KQListItem_* item) { selectExclusively(item); }
    virtual void onRequestClearHighlightedItems(int column) { clearHighlightedItems(column); }
    virtual void onRequestHighlightItemsInScreenRect(int column, wxRect screenRect, bool select);
    virtual KQListItem_* onRequestItemHitTest(const wxPoint& screenPoint, int* column) const;
    void requestSelectAll() { onRequestSelectAll(); }
    void requestSelectNextRow(KQListItem_* item, bool control, bool shift) { onRequestSelectNextRow(item, control, shift); }
    void requestSelectPreviousRow(KQListItem_* item, bool control, bool shift) { onRequestSelectPreviousRow(item, control, shift); }
    void requestSelectExclusively(KQListItem_* item) { onRequestSelectExclusively(item); }
    void requestHighlightItemsInScreenRect(int column, wxRect clientRect, bool select);
    KQListItem_* requestItemHitTest(const wxPoint& clientPoint, int* column) const;

    void SetFocus() override;
    void addColumn(unsigned index, const wxString& text) override;
    int getItemHeight() const override { return m_itemHeight; }
    wxSize getContentSize() const override;
    void doComputeBounds(wxDC& dc) override;
    /// Any change the list does not track row by row: the next layout looks
    /// at every row.
    void dirtyBounds() override;

    // Items.
    KQListItem_* appendItem(const wxString& text, void* data = nullptr, bool checkBox = false);
    /// Null when the list has no column; appended when `before` is null.
    KQListItem_* insertItem(KQListItem_* before, const wxString& text, void* data = nullptr, bool checkBox = false);
    KQListItem_* insertItemAtIndex(int index, const wxString& text, void* data = nullptr, bool checkBox = false);
    /// The focus moves to the next item, or the previous one for the last.
    void deleteItem(KQListItem_* item);
    void deleteItemByIndex(int index) { deleteItem(getItemByIndex(index)); }
    void deleteSelectedItems();
    void deleteAllItems();
    int getItemCount() const { return static_cast<int>(m_items.size()); }
    KQListItem_* getItemByIndex(int index) const { return isValidIndex(index) ? m_items[index].get() : nullptr; }
    bool isValidIndex(int index) const { return index >= 0 && index < getItemCount(); }
    const std::vector<std::unique_ptr<KQListItem_>>& getListItems() const { return m_items; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    int getItemIndex(const KQListItem_* item) const { return item ? item->index : -1; }
    KQListItem_* getFirstItem() const { return getItemByIndex(0); }
    KQListItem_* getLastItem() const { return getItemByIndex(getItemCount() - 1); }
    KQListItem_* getPreviousItem(const KQListItem_* item) const { return item ? getItemByIndex(item->index - 1) : nullptr; }
    KQListItem_* getNextItem(const KQListItem_* item) const { return item ? getItemByIndex(item->index + 1) : nullptr; }
    void enableItem(KQListItem_* item, bool enable);
    bool isItemEnabled(const KQListItem_* item) const { return item && item->isEnabled(); }
    void setItemReadOnly(KQListItem_* item, bool readOnly);
    bool isItemReadOnly(const KQListItem_* item) const { return item && item->readOnly; }
    /// Without `refresh` the caller repaints what it changed (a row of a
    /// list whose columns do not size themselves to their cells).
    void setItemText(KQListItem_* item, int column, const wxString& text, bool refresh = true);
    void setItemText(KQListItem_* item, const wxString& text) { setItemText(item, 0, text); }
    wxString getItemText(const KQListItem_* item, int column = 0) const;
    void setItemTextByIndex(int index, int column, const wxString& text) { setItemText(getItemByIndex(index), column, text); }
    wxString getItemTextByIndex(int index, int column = 0) const { return getItemText(getItemByIndex(index), column); }
    void setItemImageByIndex(int index, int column, int image) { setItemImage(getItemByIndex(index), column, image); }
    int getItemImageByIndex(int index, int column) const { return getItemImage(getItemByIndex(index), column); }
    void setItemCheckStateByIndex(int index, int column, CheckState state) { setItemCheckState(getItemByIndex(index), column, state); }
    CheckState getItemCheckStateByIndex(int index, int column) const { return getItemCheckState(getItemByIndex(index), column); }
    void setItemCheckedByIndex(int index, int column, bool checked) { setItemChecked(getItemByIndex(index), column, checked); }
    bool isItemCheckedByIndex(int index, int column) const { return isItemChecked(getItemByIndex(index), column); }
    void setItemUserDataByIndex(int index, void* data) { setItemUserData(getItemByIndex(index), data); }
    void* getItemUserDataByIndex(int index) const { return getItemUserData(getItemByIndex(index)); }
    void setRowStyle(int index, long style) { setRowStyle(getItemByIndex(index), style); }
    void setCellStyle(int index, int column, long style) { setCellStyle(getItemByIndex(index), column, style); }
    KQListItem_* findItem(const wxString& text, int column = 0) const;
    KQListItem_* getItemByText(const wxString& text, int column = 0) const { return findItem(text, column); }
    /// From `start` (the first item when null) to the end, no wrap-around.
    KQListItem_* matchItem(const wxString& prefix, KQListItem_* start = nullptr, int column = 0) const;
    void setItemImage(KQListItem_* item, int column, int image);
    int getItemImage(const KQListItem_* item, int column) const;
    /// Sends changing, stores, and sends changed for a valid column (also
    /// when the state did not change).
    void setItemCheckState(KQListItem_* item, int column, CheckState state);
    CheckState getItemCheckState(const KQListItem_* item, int column) const;
    void setItemChecked(KQListItem_* item, int column, bool checked);
    bool isItemChecked(const KQListItem_* item, int column) const;
    int getCheckedItemCount(int column) const;
    void setItemAttributes(KQListItem_* item, KQColumnItemAttr* attributes);
    KQColumnItemAttr* getItemAttributes(const KQListItem_* item) const { return item ? item->attributes : nullptr; }
    void clearAllAttributes();
    KQColumnItemAttr* getCellAttributes(const KQListItem_* item, int column) const;
    void setItemRightAligned(KQListItem_* item, int column, bool right);
    bool isItemRightAligned(const KQListItem_* item, int column) const;
    void setItemTextTruncated(KQListItem_* item, int column, bool truncated);
    bool isItemTextTruncated(const KQListItem_* item, int column) const;
    void setRowStyle(KQListItem_* item, long style);
    long getRowStyle(int index) const;
    void setCellStyle(KQListItem_* item, int column, long style);
    long getCellStyle(int index, int column) const;
    void setDefaultListCellStyle(long style) { m_defaultCellStyle = style; }
    long getDefaultListCellStyle() const { return m_defaultCellStyle; }
    void setItemUserData(KQListItem_* item, void* data);
    void* getItemUserData(const KQListItem_* item) const { return item ? item->userData : nullptr; }
    KQListItem_* findItemByUserData(void* data) const;
    void assignItemUserData(KQListItem_* item, KQListItemUserData* data);
    KQListItemUserData* getAssignedItemUserData(const KQListItem_* item) const;
    void highlightCell(KQListItem_* item, int column, bool highlight);
    bool cellIsHighlighted(const KQListItem_* item, int column) const;
    void setTabSize(int size) { m_tabSize = size; }
    int getTabSize() const { return m_tabSize; }
    /// Also the row height (and the vertical bar's step).
    void setListFont(const wxFont& font);
    const wxFont& getListFont() const { return m_listFont; }
    void setListBoldFont(const wxFont& font);
    const wxFont& getListBoldFont() const { return m_listBoldFont; }
    CellRenderer* getRenderer() const { return m_renderer; }
    /// Not owned; a renderer the list owned is deleted.
    void setRenderer(CellRenderer* renderer);
    void assignRenderer(CellRenderer* renderer);
    wxWindow* getListWindow() const;
    /// Gives the event the scrolled panel's id and processes it there.
    void forwardEvent(wxEvent& event);
    /// A global and a per-list timing switch; the list itself times nothing.
    static void enableProfiling(bool enable) { s_profiling = enable; }
    static bool isProfilingEnabled() { return s_profiling; }
    void noProfiling() { m_noProfiling = true; }
    bool doProfiling() const { return s_profiling && !m_noProfiling; }

    // Selection.
    void select(KQListItem_* item, bool selected);
    void selectItemByIndex(int index, bool selected) { select(getItemByIndex(index), selected); }
    void selectExclusively(KQListItem_* item);
    void selectExclusivelyByIndex(int index) { selectExclusively(getItemByIndex(index)); }
    void selectRange(KQListItem_* from, KQListItem_* to, bool clearFirst);
    void selectAll() { selectRange(getFirstItem(), getLastItem(), true); }
    void toggleSelected(KQListItem_* item);
    void clearSelection();
    void setSelection(const Items& items);
    bool isItemSelected(const KQListItem_* item) const { return item && item->isSelected(); }
    const Items& getSelection() const { return m_selection; }
    /// The item when exactly one is selected.
    KQListItem_* getSelectedItem() const { return m_selection.size() == 1 ? m_selection.front() : nullptr; }
    int getSelectedItemCount() const { return static_cast<int>(m_selection.size()); }
    int getSelectedItemIndex() const { return getItemIndex(getSelectedItem()); }
    wxString getSelectedItemText(int column = 0) const { return getItemText(getSelectedItem(), column); }
    Items::const_iterator selectionBegin() const { return m_selection.begin(); }
    Items::const_iterator selectionEnd() const { return m_selection.end(); }
    /// Of the view order.
    KQListItem_* getFirstSelectedItem() const;
    KQListItem_* getLastSelectedItem() const;
    void getSelectionInViewOrder(Items& out) const;
    void shiftSelect(KQListItem_* item);
    void controlShiftSelect(KQListItem_* item);
    void mouseSelect(KQListItem_* item, bool control, bool shift);
    void selectPreviousRow(KQListItem_* item, bool control, bool shift);
    void selectNextRow(KQListItem_* item, bool control, bool shift);
    void selectPreviousColumn(KQListItem_* item, bool control, bool shift);
    void selectNextColumn(KQListItem_* item, bool control, bool shift);
    void selectPageUp(KQListItem_* item, bool control, bool shift);
    void selectPageDown(KQListItem_* item, bool control, bool shift);
    void selectHome(KQListItem_* item, bool control, bool shift);
    void selectEnd(KQListItem_* item, bool control, bool shift);
    void setFocusItem(KQListItem_* item) { m_focusItem = item; }
    KQListItem_* getFocusItem() const { return m_focusItem; }
    void selectionEventGroupingBegin() { ++m_groupDepth; }
    void selectionEventGroupingEnd();

    // Geometry and scrolling (content coordinates).
    KQListItem_* itemHitTest(const wxPoint& point, int* column) const;
    wxRect getItemBoundingBox(const KQListItem_* item, int column) const;
    int hitTestCheckBox(const KQListItem_* item, const wxPoint& point) const;
    bool isItemAbove(const KQListItem_* a, const KQListItem_* b) const { return a && b && a->index < b->index; }
    KQListItem_* getPageUpItem(const KQListItem_* item) const;
    KQListItem_* getPageDownItem(const KQListItem_* item) const;
    int getIndexOfFirstItemVisibleInViewport() const;
    int getIndexOfLastItemVisibleInViewport() const;
    bool isItemVisibleInViewport(const KQListItem_* item) const;
    void ensureVisible(KQListItem_* item);
    void ensureVisibleByIndex(int index) { ensureVisible(getItemByIndex(index)); }
    void ensureWholeSelectionVisible();
    void scrollUp(int rows);
    void scrollDown(int rows);
    void highlightItemsInRect(int column, const wxRect& rect, bool select);
    void clearHighlightedItems(int column);

    void sort(KQListItemCompareStrategy& strategy);
    void sortRange(KQListItemCompareStrategy& strategy, KQListItem_* from, KQListItem_* to);
    /// Rows from `from` to `to`: every shown column's text and a tab
    /// (column -1), or that column's text; each row ends with a line end.
    void copyTextToClipboard(int column, KQListItem_* from, KQListItem_* to);
    /// The text `copyTextToClipboard` puts on the clipboard.
    wxString textOfRows(int column, const KQListItem_* from, const KQListItem_* to) const;

    /// Holds `window` in a popup panel over the item's cell (an open one is
    /// dismissed first); the panel deletes itself when dismissed.
    void popupWidget(wxWindow* window, KQListItem_* item, int column);
    /// A text field with the cell's text, all selected, popped up over the cell.
    KQSimpleTextCtrl* popupTextBox(KQListItem_* item, int column, long style, const wxValidator& validator);
    /// With `validate`, the panel's `dismissIfValid`; true without a popup.
    bool dismissPopupWidget(bool validate);
    bool isWidgetPoppedUp() const { return m_popupPanel != nullptr; }

    void renderListItems(wxDC& dc);

protected:
    void init();
    void sendSelectionEvent(wxEventType type, KQListItem_* item);
    /// Sends a list event at once; true when a handler took it.
    bool send(KQListEvent& event);
    KQListEvent makeEvent(wxEventType type, KQListItem_* item) const;

private:
    void onPaintScrollPanel(wxPaintEvent& event);
    void onPopupPanelDismissed(wxNotifyEvent& event);
    /// Ctrl+C from the char hook, before a frame accelerator can take it.
    void onPanelCharHook(wxKeyEvent& event);
    /// A drag cannot go on without the capture.
    void onPanelCaptureLost(wxMouseCaptureLostEvent& event);
    void renumber(size_t from = 0);
    wxString storedText(const wxString& text) const;
    void recalcItemHeight();
    /// After a font change: every cell is measured again at the next layout.
    void forgetMeasuredWidths();
    /// A row was added or one of its cells changed: the next layout looks
    /// at it (and, unless something else changed, only at such rows).
    void dirtyRow(KQListItem_& item);
    /// True when a shown column's widest cell at the last layout is the row's.
    bool holdsWidestCell(const KQListItem_& item) const;
    /// The room a cell asks of its column, its text measured only when it
    /// never was or its text or font changed since.
    int layOutCell(KQListCell& cell, bool bold, int imageWidth, wxDC& dc, const wxFont*& dcFont) const;
    /// The width of the column's images, -1 without an image list.
    int columnImageWidth(unsigned column) const;
    void layOutAllRows(wxDC& dc, const wxFont*& dcFont);
    /// False when a changed row may have narrowed a column.
    bool layOutChangedRows(wxDC& dc, const wxFont*& dcFont);
    void forgetChangedRows();
    void doEnsureVisible(KQListItem_* item);
    void stepVertical(int steps);
    /// The selection targets of a keyboard move, as the rules for rows ask.
    void moveToNeighbour(KQListItem_* item, KQListItem_* neighbour, bool control, bool shift);
    void moveToTarget(KQListItem_* target, bool shift);

    int m_rowsHint = -1;
    std::unique_ptr<KQFastBufferedDC> m_bufferedDC;
    std::unique_ptr<GuiController> m_controller;
    std::vector<std::unique_ptr<KQListItem_>> m_items;
    Items m_selection;
    KQListItem_* m_focusItem = nullptr;
    KQListItem_* m_pendingVisibleItem = nullptr;
    int m_groupDepth = 0;
    int m_tabSize = 0;
    int m_itemHeight = 17;
    wxFont m_listFont;
    wxFont m_listBoldFont;
    long m_defaultCellStyle = KQLC_CELL_TEXT;
    CellRenderer* m_renderer = nullptr;
    bool m_ownsRenderer = false;
    bool m_noProfiling = false;
    KQPopupPanel* m_popupPanel = nullptr;
    /// Per column: the widest cell of all rows at the last layout.
    std::vector<int> m_widestCells;
    /// The rows added or changed since the last layout (while it need not
    /// look at every row).
    Items m_changedRows;
    bool m_layOutAllRows = true;
    static inline bool s_profiling = false;
};

} // namespace wxUtils
