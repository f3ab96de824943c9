#pragma once
/// \file
/// wxUtils::TreeItem: one node of a TreeControl. It holds its place in the
/// hierarchy, its state (expanded, selected, enabled, separator, bold), one
/// cell per column (image, text, colour swatch, check box), user data, the
/// geometry the tree's layout pass computes for it, hit testing and the
/// drawing of its row. Items report structural changes back to the tree.
///
/// An item belongs to the tree it was made for. Deleting an item deletes its
/// subtree and takes it out of its parent's list and out of every reference
/// the tree keeps.

#include "widgets/views/KQColumnItemAttr.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <vector>

class wxDC;

namespace wxUtils {

class TreeControl;

/// Data an item owns (`TreeItem::AssignUserData`).
class TreeItemData {
public:
    virtual ~TreeItemData() = default;
};

class TreeItem {
public:
    using CheckState = KQColumnItemAttr::CheckState;
    using ItemList = std::vector<TreeItem*>;

    /// One default cell per column of the tree; the tree column's text is
    /// the label. A selected item joins the tree's selection without events.
    TreeItem(const wxString& label, TreeControl& tree, bool selected = false);
    virtual ~TreeItem();
    TreeItem(const TreeItem&) = delete;
    TreeItem& operator=(const TreeItem&) = delete;

    /// Draws the row and, recursively, the children; the arguments are the
    /// logical edges of the visible client area.
    virtual void Draw(wxDC& dc, int top, int bottom, int right);
    /// One cell outside the tree column.
    virtual void drawColumnItem(wxDC& dc, int column);
    /// The tree column: label, image, expansion box, horizontal connector.
    virtual void DrawTreeItem(wxDC& dc);
    virtual void drawVerticalConnector(wxDC& dc);
    /// The least width of the cell in that column; -1 is no minimum.
    virtual int getMinimumWidth(int column) const;
    virtual int getMinimumHeight() const;

    TreeControl* GetTreeControl() const { return m_tree; }

    // Structure.
    bool AddChild(TreeItem* child);
    /// Before `before` when that is a child, else appended.
    bool InsertChild(TreeItem* child, TreeItem* before);
    /// The child leaves the list and the tree; it stays alive.
    bool RemoveChild(TreeItem* child);
    void RemoveAllChildren();
    void DeleteAllChildren();
    void Remove();
    void RemoveAndDestroy();
    /// False, nothing changed, for null, itself, the current parent or a descendant.
    bool Reparent(TreeItem* newParent, TreeItem* before);
    /// Just before `before`, or at the end when it is not a sibling.
    void Reorder(TreeItem* before);

    // Queries.
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    TreeItem* GetChild(int index) const;
    const ItemList& GetChildren() const { return m_children; }
    ItemList::iterator ChildIteratorBegin() { return m_children.begin(); }
    ItemList::iterator ChildIteratorEnd() { return m_children.end(); }
    ItemList::const_iterator ChildIteratorBegin() const { return m_children.begin(); }
    ItemList::const_iterator ChildIteratorEnd() const { return m_children.end(); }
    TreeItem* GetFirstChild() const { return m_children.empty() ? nullptr : m_children.front(); }
    TreeItem* GetLastChild() const { return m_children.empty() ? nullptr : m_children.back(); }
    TreeItem* GetParent() const { return m_parent; }
    TreeItem* GetPreviousSibling() const { return m_previous; }
    TreeItem* GetNextSibling() const { return m_next; }
    /// The next sibling of the nearest ancestor that has one.
    TreeItem* GetParentNextSibling() const;
    /// `ancestor` is a proper ancestor.
    bool IsDescendantOf(const TreeItem* ancestor) const;
    bool HasSelectedAncestor() const;
    /// `other`'s top is above this item's.
    bool IsAbove(const TreeItem* other) const { return other && other->m_y < m_y; }
    bool IsExpanded() const { return m_expanded; }
    bool IsCollapsed() const { return !m_expanded; }
    bool isHiddenRoot() const;
    /// The hidden root, or inside a collapsed ancestor.
    bool IsHidden() const;
    bool IsSelected() const { return m_selected; }
    bool IsFocused() const;
    bool IsEnabled() const { return m_enabled; }
    bool IsSeparator() const { return m_separator; }
    bool getBold() const { return m_bold; }

    // State; expansion sends no event.
    void Expand();
    void Collapse();
    void ToggleExpansion();
    /// Expands every collapsed ancestor.
    void Show();
    void Enable(bool enable);
    void SetIsSeparator(bool separator) { m_separator = separator; }
    void setBold(bool bold);

    // Data.
    void AssignUserData(TreeItemData* data);
    TreeItemData* GetAssignedUserData() const { return m_assignedData; }
    void SetUserData(void* data) { m_userData = data; }
    void* GetUserData() const { return m_userData; }
    void setAttributes(KQColumnItemAttr* attributes) { m_attributes = attributes; }
    KQColumnItemAttr* getAttributes() const { return m_attributes; }

    // Cells.
    void SetLabel(const wxString& label);
    wxString GetLabel() const;
    void SetImageIndex(int index);
    int GetImageIndex() const;
    void setColumnText(unsigned column, const wxString& text);
    void setColumnImage(unsigned column, int image);
    void setColumnColour(unsigned column, wxColour colour);
    wxString getColumnText(unsigned column) const;
    int getColumnImage(unsigned column) const;
    wxColour getColumnColour(unsigned column) const;
    /// True for any valid column, also when the state does not change.
    bool setColumnCheckboxState(int column, CheckState state);
    CheckState getColumnCheckboxState(int column) const;
    bool isValidIndex(int column) const { return column >= 0 && column < static_cast<int>(m_cells.size()); }
    /// One cell per current column of the tree.
    void setNumberOfColumns();

    // Geometry, valid after a layout pass.
    int getX() const { return m_x; }
    int getY() const { return m_y; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getTextX() const { return m_textX; }
    int getTextY() const { return m_textY; }
    int getTextWidth() const { return m_textWidth; }
    int getTextHeight() const { return m_textHeight; }
    wxRect GetBoundingRect() const { return wxRect(m_x, m_y, m_width, m_height); }
    wxRect GetLabelBoundingRect() const;
    wxRect GetExpansionBoxRect() const;
    wxRect GetExpansionBoxHitTestRect() const;
    wxRect GetImageRect() const;
    int getExpansionBoxSize() const;
    int getImageSpacerSize() const;
    int getTextSpacerSize() const;
    int getExpansionBoxHorzOffset() const;
    int getImageHorzOffset() const;
    int getColumnOffsetX(int column) const;
    /// The column's width, or its best width for the last shown column.
    int getItemRenderingWidth(int column) const;
    /// Whether the point is in this item's row (of the given width), and
    /// which part of it; the caller knows the item is shown. `part`:
    /// 1 expansion box, 2 label, 3 elsewhere on the row, 4 check box,
    /// 5 colour swatch; may be null.
    bool hitTestRow(const wxPoint& point, int* part, int treeWidth) const;
    bool intersectTest(const wxRect& rect) const;

protected:
    friend class TreeControl;
    void SetTreeControl(TreeControl* tree) { m_tree = tree; }
    /// Lays the item and its shown children out from indentation x and top y.
    void computeBounds(int& x, int& y, wxDC& dc);
    /// Used by the tree, which keeps the selection list.
    void Select(bool select);

private:
    struct Cell {
        int image = -1;
        wxString text;
        wxColour colour;
        CheckState check = KQColumnItemAttr::CheckStateNone;
        /// The text's size as last measured: valid while `measuredIn` is the
        /// tree's measuring generation and the item's boldness is `measuredBold`.
        wxSize measured;
        unsigned measuredIn = 0;
        bool measuredBold = false;
    };
    /// The cell's text size in the label font, measured once per text,
    /// boldness and tree fonts.
    wxSize textExtent(Cell& cell, wxDC& dc);
    const Cell* cell(int column) const { return isValidIndex(column) ? &m_cells[column] : nullptr; }
    Cell* cell(int column) { return isValidIndex(column) ? &m_cells[column] : nullptr; }
    int treeColumn() const;
    bool treeHasStyle(unsigned long bits) const;
    void dirtyTreeBounds() const;
    void redrawTree() const;
    /// Takes the child out of the list and relinks its former neighbours.
    void unlinkChild(TreeItem* child);
    /// Every child's sibling links from the list (after a sort).
    void relinkChildren();
    /// The links of the child at `index` and of its two neighbours.
    void linkChildAt(size_t index);
    /// Puts the child into the list before `before` when that is a child,
    /// else at the end; answers its index.
    size_t placeChild(TreeItem* child, TreeItem* before);
    /// The item's label font (bold or not), as the tree's style asks.
    const wxFont& labelFont(bool bold) const;
    /// The text drawing of labels and cells, by the item's state and the tree's focus.
    void drawItemText(wxDC& dc, const wxString& text, const wxPoint& at, bool honourDisabled) const;

    KQColumnItemAttr* m_attributes = nullptr;
    ItemList m_children;
    TreeItem* m_parent = nullptr;
    TreeItem* m_previous = nullptr;
    TreeItem* m_next = nullptr;
    bool m_expanded = true;
    bool m_selected = false;
    bool m_enabled = true;
    bool m_separator = false;
    TreeControl* m_tree;
    bool m_bold = false;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    int m_imageY = 0;
    int m_textX = 0;
    int m_textY = 0;
    int m_textWidth = 0;
    int m_textHeight = 0;
    TreeItemData* m_assignedData = nullptr;
    void* m_userData = nullptr;
    std::vector<Cell> m_cells;
    mutable wxCriticalSection m_lock;
};

} // namespace wxUtils
