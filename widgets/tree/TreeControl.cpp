/*
 * Builds, lays out, paints and searches a tree of items drawn by the control itself inside a
 * scrolled panel. Structural changes mark the bounds dirty; the next paint runs the layout,
 * scrolls to an item waiting to be shown and draws through a buffer. That layout leaves a list of
 * shown rows which hit testing searches while it is fresh. The tree owns its items through the
 * root, while focus, selection, rename and pending pointers merely refer to them and have to be
 * cleared when an item goes. Mouse, key and focus input on the panel goes to a controller that
 * switches between a waiting and a dragging state.
 */
#include "widgets/tree/TreeControl.h"

#include "widgets/GUIServices.h"
#include "widgets/controls/KQScrollBar.h"
#include "widgets/drawing/KQFastBufferedDC.h"
#include "widgets/menus/KQPopupMenu.h"
#include "widgets/statemachine/GuiController.h"
#include "widgets/tree/TreeControlStates.h"
#include "widgets/windows/KQPopupPanel.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/imaglist.h>

#include <algorithm>
#include <utility>

namespace wxUtils {

// Run-time creation by class name uses the default constructor, so Create has to be called
// afterwards to get a working window.
wxIMPLEMENT_DYNAMIC_CLASS(TreeControl, KQColumnWindow);

int TreeControl::INCREMENTAL_MATCH_TIMEOUT = 200;
int TreeControl::HOVER_EXPAND_TIMEOUT = 1000;
int TreeControl::DRAG_SCROLL_TIMEOUT = 150;
int TreeControl::EXPANSION_BOX_HIT_TOLERANCE = 5;
int TreeControl::COLUMN_HIT_TOLERANCE = 5;
// Copied into m_indent at construction, so a new value here reaches trees built later, not
// existing ones.
int TreeControl::DEFAULT_INDENT = 18;
int TreeControl::MINIMUM_ITEM_HEIGHT = 17;

namespace {
/// A 32 x 32 arrow cursor (black outline, white fill) with a small sign
/// right of the arrow head; the hot spot is the arrow's tip at (0, 0).
wxCursor makeDragCursor(bool plusSign)
{
    // 24 bits per pixel leave no alpha channel; transparency comes from the mask colour set
    // further down.
    wxBitmap bitmap(32, 32, 24);
    {
        // The inner scope ends the memory DC's hold on the bitmap before the bitmap is converted
        // to an image.
        wxMemoryDC dc(bitmap);
        // Magenta is the key colour: it is not used in the drawing, and whatever stays magenta
        // becomes transparent.
        dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
        dc.Clear();
        const wxPoint arrow[] = {{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}};
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawPolygon(7, arrow);
        dc.SetBrush(*wxBLACK_BRUSH);
        if (plusSign) {
            // The two bars cross at their middles: x 17 to 25 at height 14 to 16, and y 11 to 19
            // at x 20 to 22.
            dc.DrawRectangle(17, 14, 9, 3);
            dc.DrawRectangle(20, 11, 3, 9);
        } else {
            // Without the plus sign the mark is a line going right, then down into a small arrow
            // head.
            dc.DrawLine(16, 10, 24, 10);
            dc.DrawLine(24, 10, 24, 19);
            const wxPoint head[] = {{21, 17}, {27, 17}, {24, 21}};
            dc.DrawPolygon(3, head);
        }
    }
    wxImage image = bitmap.ConvertToImage();
    image.SetMaskColour(255, 0, 255);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 0);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
    return wxCursor(image);
}
} // namespace

// First half of two-step creation: there is no panel, controller or buffer until Create has run.
TreeControl::TreeControl()
{
    init();
}

TreeControl::TreeControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name)
{
    init();
    Create(parent, id, pos, size, style, name);
}

TreeControl::~TreeControl()
{
    // An open rename field refers to an item of this tree, so it goes before the items do.
    if (getRenameControl())
        destroyRenameControl();
    // The states hold a reference to this tree, so the controller is dropped while the items still
    // exist.
    m_controller.reset();
    DeleteAllItems();
    // Lists given through SetImageList remain the caller's; those given through AssignImageList
    // are deleted here.
    for (ImageSlot& slot : m_imageSlots)
        if (slot.owned)
            delete slot.images;
}

void TreeControl::init()
{
    // A screen DC measures the font because the tree has no window of its own yet at this point.
    wxScreenDC dc;
    dc.SetFont(GUIServices::getInstance()->getStandardFont());
    // Four pixels of padding, but not below the minimum: text 15 high gives 19, text 12 high gives
    // 16 and is raised to 17.
    m_itemHeight = std::max(dc.GetTextExtent("M").y + 4, MINIMUM_ITEM_HEIGHT);
    m_indent = DEFAULT_INDENT;
    // Column 0 exists from the start, which makes the default tree column index 0 valid.
    addColumn(0, wxString());
    m_dragCopyCursor = makeDragCursor(true);
    m_dragReparentCursor = makeDragCursor(false);
    Bind(wxUTILS_EVT_POPUP_DISMISSED, &TreeControl::onPopupDismissed, this);
}

bool TreeControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name)
{
    // Everything below needs the scrolled panel, so a failed base creation leaves the tree without
    // controller and buffer.
    if (!KQColumnWindow::Create(parent, id, pos, size, style, 0, name))
        return false;
    SetMinSize(size);
    showColumnHeader(false);
    SetFont(treeFont(false));
    KQScrollPanel* panel = getScrollablePanel();
    // Events are taken from the inner panel, which covers the rows, not from the outer column
    // window.
    m_controller = std::make_unique<GuiController>("TreeControl", panel);
    // The call is virtual, but during the constructor that takes a parent it runs this class's
    // version. A derived class with its own states has to use the default constructor and call
    // Create afterwards.
    registerStates();
    m_controller->connectToEvents(GuiController::ConnectMouse | GuiController::ConnectKeys |
                                  GuiController::ConnectFocus);
    panel->Bind(wxEVT_MOUSE_CAPTURE_LOST, &TreeControl::onPanelCaptureLost, this);
    m_bufferedDC = std::make_unique<KQFastBufferedDC>(panel);
    panel->Bind(wxEVT_PAINT, &TreeControl::onPaintScrollPanel, this);
    // The erase handler does nothing on purpose: the paint fills the whole background in the
    // buffer, so erasing first would only flicker.
    panel->Bind(wxEVT_ERASE_BACKGROUND, &TreeControl::onEraseScrollPanel, this);
    return true;
}

void TreeControl::registerStates()
{
    using namespace TreeControlStates;
    m_controller->registerState(WaitStateId, new WaitState(*m_controller, *this));
    m_controller->registerState(DragStateId, new DragState(*m_controller, *this));
    // Made current after both registrations and, in Create, before events are connected, so the
    // first event already finds a state.
    m_controller->setCurrentState(WaitStateId, nullptr);
}

void TreeControl::onPanelCaptureLost(wxMouseCaptureLostEvent&)
{
    // Losing the capture matters only during a drag. The state goes back to waiting before the
    // event is sent, so a handler of the end-drag event finds the drag already over; the null item
    // marks it as cancelled.
    if (m_controller->getCurrentState() == TreeControlStates::DragStateId) {
        m_controller->setCurrentState(TreeControlStates::WaitStateId, nullptr);
        FireEndDragEvent(nullptr, wxPoint(0, 0), false);
    }
}

const wxFont& TreeControl::treeFont(bool bold) const
{
    const GUIServices& services = *GUIServices::getInstance();
    if (hasKQStyle(KQTR_FIXED_WIDTH_FONT))
        return bold ? services.getStandardFontFixedWidthBold() : services.getStandardFontFixedWidth();
    return bold ? services.getStandardFontBold() : services.getStandardFont();
}

bool TreeControl::onCustomDrawTreeItemImage(wxDC&, const TreeItem&) { return false; }

bool TreeControl::requiresUpperSeparator(const TreeItem& item) { return item.GetChildCount() > 0; }

bool TreeControl::requiresLowerSeparator(const TreeItem& item)
{
    // An expanded parent gets no line of its own, since the group's end is marked below its last
    // leaf. A collapsed parent shows no such leaf and carries the line itself.
    return item.GetChildCount() > 0 ? item.IsCollapsed() : item.GetNextSibling() == nullptr;
}

wxSize TreeControl::getContentSize() const
{
    // The height is the bottom edge of the last visible row as laid out, for example top 170 and
    // height 17 give 187. An empty tree, or a hidden root without children, gives 0.
    const TreeItem* first = GetFirstVisibleItem();
    const TreeItem* last = GetLastVisibleItem(nullptr);
    const int bottom = first && last ? last->getY() + last->getHeight() : 0;
    return wxSize(getContentWidth(), bottom);
}

void TreeControl::doComputeBounds(wxDC& dc)
{
    // The items list themselves here again during computeBounds below; the row count, the order
    // check and the tallest row are all taken from that list.
    m_laidOutRows.clear();
    const wxFont& regular = treeFont(false);
    const wxFont& bold = treeFont(true);
    // Generation 0 means nothing has been measured yet. A changed font raises the generation,
    // which makes text sizes kept under the old number stale.
    if (m_measureGeneration == 0 || regular != m_measuredFonts[0] || bold != m_measuredFonts[1]) {
        m_measuredFonts[0] = regular;
        m_measuredFonts[1] = bold;
        ++m_measureGeneration; // every text is measured again
    }
    dc.SetFont(regular);
    if (m_root) {
        // The hierarchy starts 5 pixels inside the tree column: with column 0 shown 100 wide and
        // tree column 1, x starts at 105.
        int x = getColumnOffsetX(m_treeColumn) + 5;
        int y = 0;
        m_root->computeBounds(x, y, dc);
    }
    m_visibleItemCount = static_cast<int>(m_laidOutRows.size());
    // The binary search in itemHitTest is valid only for rows sorted by their top, so this is
    // checked rather than assumed. An empty list counts as sorted.
    m_rowsInTopOrder = std::is_sorted(m_laidOutRows.begin(), m_laidOutRows.end(),
                                      [](const TreeItem* a, const TreeItem* b) { return a->getY() < b->getY(); });
    // Tells itemHitTest how far above a point a row may start and still reach it.
    m_tallestRow = 0;
    for (const TreeItem* row : m_laidOutRows)
        m_tallestRow = std::max(m_tallestRow, row->getHeight());
}

void TreeControl::dirtyBounds()
{
    // The rows may be deleted before the next layout lists them again.
    m_laidOutRows.clear();
    // Sends hit tests to the slow walk until the next layout has filled the list again.
    m_rowsInTopOrder = false;
    KQColumnWindow::dirtyBounds();
}

int TreeControl::getColumnOffsetX(int column) const
{
    // A tree column index that no longer exists thus places the hierarchy at the left edge.
    if (column < 0 || column >= static_cast<int>(getColumnCount()))
        return 0;
    return getColumnX(static_cast<unsigned>(column));
}

// Items

bool TreeControl::SetRoot(TreeItem* root)
{
    // The tree takes ownership of the new root. It must not be part of the present tree, whose
    // items are deleted here.
    DeleteAllItems();
    m_root = root;
    // A hidden root has no row to show the focus on, so the focus stays empty.
    if (!IsRootHidden())
        m_focusItem = root;
    dirtyBounds();
    return true;
}

bool TreeControl::DeleteAllItems()
{
    // The member is cleared before the delete, so code that runs while the items are destroyed
    // sees a tree without a root.
    TreeItem* root = m_root;
    m_root = nullptr;
    delete root;
    // Clears what may still point to the deleted items; no deselection events are sent for them.
    m_selection.clear();
    m_focusItem = nullptr;
    m_pendingVisibleItem = nullptr;
    m_renameItem = nullptr;
    dirtyBounds();
    return true;
}

bool TreeControl::RemoveTreeItem(TreeItem* item)
{
    // Only forgets the item and does not delete it. A pointer left in one of these members would
    // be used by a later paint, rename or search.
    if (m_focusItem == item)
        m_focusItem = nullptr;
    if (m_root == item)
        m_root = nullptr;
    if (m_pendingVisibleItem == item)
        m_pendingVisibleItem = nullptr;
    if (m_renameItem == item)
        m_renameItem = nullptr;
    std::erase(m_selection, item);
    // Also empties the list of laid-out rows, which may still hold the item.
    dirtyBounds();
    return true;
}

void TreeControl::forEachFrom(TreeItem* start, const std::function<void(TreeItem&)>& action)
{
    // A null start means the whole tree. A parent is handled before its children, at each level.
    TreeItem* from = start ? start : m_root;
    if (!from)
        return;
    action(*from);
    for (TreeItem* child : from->GetChildren())
        forEachFrom(child, action);
}

void TreeControl::ExpandAll(TreeItem* start)
{
    forEachFrom(start, [](TreeItem& item) { item.Expand(); });
}

void TreeControl::CollapseAll(TreeItem* start)
{
    forEachFrom(start, [](TreeItem& item) {
        if (!item.isHiddenRoot())
            item.Collapse();
    });
}

void TreeControl::EnableAll(bool enable, TreeItem* start)
{
    forEachFrom(start, [enable](TreeItem& item) { item.Enable(enable); });
}

void TreeControl::rebuildChildPrevNextPointers(TreeItem* item)
{
    if (item)
        item->relinkChildren();
}

bool TreeControl::SortChildren(TreeItem* item, Compare compare, bool recursive)
{
    if (!item || !compare)
        return false;
    // The sort is stable: items that compare equal keep their order, so sorting by one key and
    // then another combines both.
    std::stable_sort(item->m_children.begin(), item->m_children.end(), compare);
    // Navigation follows the sibling links and not the child list, so they have to be rebuilt
    // after each reordering.
    rebuildChildPrevNextPointers(item);
    if (recursive)
        for (TreeItem* child : item->m_children)
            SortChildren(child, compare, true);
    dirtyBounds();
    return true;
}

bool TreeControl::SortItemRange(Compare compare, TreeItem* first, TreeItem* last)
{
    if (!compare || !first || !first->GetParent())
        return false;
    TreeItem* parent = first->GetParent();
    auto& siblings = parent->m_children;
    const auto from = std::find(siblings.begin(), siblings.end(), first);
    // The search begins at first, so a last that stands before it is not found either. With
    // siblings A B C D, first B and last D sort B and C; first B and last A sort B, C and D.
    auto to = last ? std::find(from, siblings.end(), last) : siblings.end();
    std::stable_sort(from, to, compare);
    rebuildChildPrevNextPointers(parent);
    dirtyBounds();
    return true;
}

bool TreeControl::CompareTreeItemsAlphabetically(const TreeItem* a, const TreeItem* b)
{
    // Equal labels count as not less, as std::stable_sort requires of its comparison.
    return a->GetLabel().CmpNoCase(b->GetLabel()) < 0;
}

// Uses the positions of the last layout, so items that have not been laid out since they were
// added have no meaningful order here.
bool TreeControl::CompareTreeItemsSpatially(const TreeItem* a, const TreeItem* b) { return a->getY() < b->getY(); }

// Navigation

TreeItem* TreeControl::GetFirstVisibleItem() const
{
    if (!m_root)
        return nullptr;
    // The row at the top of the view: a hidden root hands over to its first child, which may be
    // null.
    return IsRootHidden() ? m_root->GetFirstChild() : m_root;
}

TreeItem* TreeControl::GetNextVisibleItem(TreeItem* item) const
{
    const TreeItem* from = item ? item : m_root;
    if (!from)
        return nullptr;
    // A hidden root counts as open whatever its own state, because its children are the top level
    // rows. A null item starts at the root, so the result is the row after the root, not the root
    // itself.
    if ((from->IsExpanded() || from->isHiddenRoot()) && from->GetChildCount() > 0)
        return from->GetFirstChild();
    if (from->GetNextSibling())
        return from->GetNextSibling();
    return from->GetParentNextSibling();
}

TreeItem* TreeControl::GetPreviousVisibleItem(TreeItem* item) const
{
    // Stopping at the first row keeps the walk from climbing to a hidden root, which is that row's
    // parent.
    if (!item || item == GetFirstVisibleItem())
        return nullptr;
    // The row above may lie deep inside the previous sibling. With A open over A1 and A2, and B
    // after A, the row before B is A2, and the row before A1 is A.
    if (TreeItem* previous = item->GetPreviousSibling())
        return previous->IsExpanded() && previous->GetChildCount() > 0 ? GetLastVisibleItem(previous) : previous;
    return item->GetParent();
}

TreeItem* TreeControl::GetLastVisibleItem(TreeItem* start) const
{
    TreeItem* item = start ? start : m_root;
    // Goes down through last children for as long as the item is open.
    while (item && (item->IsExpanded() || item->isHiddenRoot()) && item->GetChildCount() > 0)
        item = item->GetLastChild();
    // The loop ends on a hidden root only when that root has no children, so there is no visible
    // row.
    return item && item->isHiddenRoot() ? nullptr : item;
}

TreeItem* TreeControl::GetNextItem(TreeItem* item) const
{
    const TreeItem* from = item ? item : m_root;
    if (!from)
        return nullptr;
    if (from->GetChildCount() > 0)
        return from->GetFirstChild();
    if (from->GetNextSibling())
        return from->GetNextSibling();
    return from->GetParentNextSibling();
}

TreeItem* TreeControl::GetFirstSelectedItem(TreeItem* start) const
{
    // Searches in view order and only through open items, so a selected item inside a collapsed
    // parent is not found. GetSelectedItem differs: it returns the item selected first.
    for (TreeItem* item = start ? start : m_root; item; item = GetNextVisibleItem(item))
        if (item->IsSelected())
            return item;
    return nullptr;
}

TreeItem* TreeControl::GetLastSelectedItem() const
{
    for (TreeItem* item = GetLastVisibleItem(nullptr); item; item = GetPreviousVisibleItem(item))
        if (item->IsSelected())
            return item;
    return nullptr;
}

// Hit testing

TreeItem* TreeControl::itemHitTest(const wxPoint& point, int* part) const
{
    // Runs at every mouse move. A fresh layout listed the shown rows in top
    // order, so the row under the point is found from its position: only
    // rows starting less than the tallest row's height above the point can
    // hold it. A stale layout has no such list: every item is tested.
    if (boundsDirty() || !m_rowsInTopOrder)
        return itemHitTestWalkingAll(point, part);
    const int width = GetSize().x;
    // Skips rows that end above the point. With a tallest row of 20 and the point at y 50, the
    // search starts at rows with top 31 or more, since one at 30 covers 30 to 49 at most.
    auto row = std::lower_bound(m_laidOutRows.begin(), m_laidOutRows.end(), point.y - m_tallestRow + 1,
                                [](const TreeItem* item, int y) { return item->getY() < y; });
    // Rows are in top order, so the first one that starts below the point ends the search.
    for (; row != m_laidOutRows.end() && (*row)->getY() <= point.y; ++row)
        if ((*row)->hitTestRow(point, part, width))
            return *row;
    return nullptr;
}

TreeItem* TreeControl::itemHitTestWalkingAll(const wxPoint& point, int* part) const
{
    const int width = GetSize().x;
    // Needs no row list, so it also works between a structural change and the next layout.
    for (TreeItem* item = m_root; item; item = GetNextItem(item))
        if (!item->IsHidden() && item->hitTestRow(point, part, width))
            return item;
    return nullptr;
}

void TreeControl::GetIntersectingTreeItems(const wxRect& rect, ItemList& out) const
{
    // Matches are appended; what the caller already has in the list stays.
    for (TreeItem* item = m_root; item; item = GetNextItem(item))
        if (item->intersectTest(rect))
            out.push_back(item);
}

namespace {
/// The first shown column whose cell rectangle holds the point and whose cell `has` the element.
template <typename Has>
int cellHit(const TreeControl& tree, const TreeItem* item, const wxPoint& point, Has has)
{
    if (!item)
        return -1;
    // Hidden columns take no room but keep their index: with widths 100, hidden and 50, a point at
    // x 120 lies in the cell from 100 to 149 and gives column 2.
    int x = 0;
    for (unsigned c = 0; c < tree.getColumnCount(); ++c) {
        if (!tree.isColumnShown(c))
            continue;
        const int width = tree.getColumnWidth(c);
        if (has(static_cast<int>(c)) && wxRect(x, item->getY(), width, item->getHeight()).Contains(point))
            return static_cast<int>(c);
        x += width;
    }
    return -1;
}
} // namespace

int TreeControl::hitTestCheckBox(const TreeItem* item, const wxPoint& point) const
{
    return cellHit(*this, item, point, [item](int c) {
        return item->getColumnCheckboxState(c) != KQColumnItemAttr::CheckStateNone;
    });
}

int TreeControl::hitTestColourSwatch(const TreeItem* item, const wxPoint& point) const
{
    return cellHit(*this, item, point,
                   [item](int c) { return item->getColumnColour(static_cast<unsigned>(c)).IsOk(); });
}

bool TreeControl::HasFocus() const
{
    // The keyboard focus sits on the inner panel. A rename field that holds the focus makes this
    // false, and the selection is then painted in its unfocused colours.
    const wxWindow* focus = wxWindow::FindFocus();
    return focus && focus == getScrollablePanel();
}

// Focus, scrolling into view

void TreeControl::SetFocusItem(TreeItem* item)
{
    // Moves the focus alone; the selection is left as it is.
    m_focusItem = item;
    redraw();
}

void TreeControl::SetHighlightFocusedItems(bool highlight)
{
    m_highlightFocusedItem = highlight;
    redraw();
}

void TreeControl::onPopupDismissed(wxCommandEvent&)
{
    m_highlightFocusedItem = false;
    Update();
    redraw();
}

bool TreeControl::EnsureVisible(TreeItem* item)
{
    // One item can wait at a time, and the latest call wins. Repeating the call for the waiting
    // item asks for no further repaint, and null withdraws the request.
    if (item != m_pendingVisibleItem) {
        m_pendingVisibleItem = item;
        redraw();
    }
    return true;
}

int TreeControl::scrollDeltaForOvershoot(int overshoot, int itemHeight)
{
    // Besides having nothing to scroll, zero would be a division by zero in the remainder below.
    if (overshoot == 0)
        return 0;
    // Grown to the next row boundary: by the rest of a row for a short
    // overshoot, by a whole row for one of a row or more.
    const int magnitude = std::abs(overshoot);
    // With rows of 17, an overshoot of 20 grows by 17 to 37, and -20 becomes -37.
    const int grow = magnitude >= itemHeight ? itemHeight : itemHeight % magnitude;
    return overshoot + (overshoot > 0 ? grow : -grow);
}

void TreeControl::scrollByOvershoot(int overshoot)
{
    const int d = scrollDeltaForOvershoot(overshoot, m_itemHeight);
    if (d == 0)
        return;
    if (KQScrollBar* bar = getVerticalScrollBar()) {
        bar->setScrollPosition(bar->getScrollPosition() + d, false);
        bar->Refresh();
    }
}

void TreeControl::scrollIntoView(const TreeItem& item)
{
    KQScrollPanel* panel = getScrollablePanel();
    const int h = panel->GetClientSize().y;
    // Top and bottom edge relative to the visible area, so the item has to be laid out already.
    const int t = item.getY() - panel->getScrollY();
    const int b = t + item.getHeight();
    // Positive when the row reaches past the bottom, negative when it starts above the top. With a
    // view 200 high, unscrolled, a row of 17 at y 210 ends at 227 and gives 27; a row exactly at
    // the bottom edge gives 0 and nothing moves.
    const int overshoot = b >= h ? b - h : (t < 0 ? t : 0);
    scrollByOvershoot(overshoot);
}

bool TreeControl::EnsureWholeSelectionVisible()
{
    // Unlike EnsureVisible, this moves the scroll bar during the call and does not wait for a
    // paint.
    if (m_selection.empty())
        return true;
    KQScrollPanel* panel = getScrollablePanel();
    const int h = panel->GetClientSize().y;
    int t = h;
    int b = 0;
    for (TreeItem* item : m_selection) {
        item->Show();
        t = std::min(t, item->getY() - panel->getScrollY());
        b = std::max(b, item->getY() - panel->getScrollY() + item->getHeight());
    }
    int overshoot = 0;
    if (h < b - t)
        overshoot = t;
    else if (b >= h)
        overshoot = b - h;
    else if (t < 0)
        overshoot = t;
    scrollByOvershoot(overshoot);
    return true;
}

// Searching

TreeItem* TreeControl::findFrom(TreeItem* start, bool visibleOnly,
                                const std::function<bool(const TreeItem&)>& match) const
{
    // The start item is tested too, so a search for the next match has to begin at the item after
    // the last one found. The walk ends at the last item without wrapping round to the top.
    for (TreeItem* item = start ? start : m_root; item;
         item = visibleOnly ? GetNextVisibleItem(item) : GetNextItem(item))
        if (match(*item))
            return item->isHiddenRoot() ? nullptr : item;
    return nullptr;
}

TreeItem* TreeControl::MatchItem(const wxString& prefix, TreeItem* start, bool visibleOnly) const
{
    // The prefix is lowered once, ahead of the walk; each label is lowered as it is tested.
    const wxString lowered = prefix.Lower();
    return findFrom(start, visibleOnly,
                    [&](const TreeItem& item) { return item.GetLabel().Lower().StartsWith(lowered); });
}

TreeItem* TreeControl::FindItem(const wxString& text, bool matchCase, bool wholeLabel, TreeItem* start) const
{
    const wxString wanted = matchCase ? text : text.Lower();
    return findFrom(start, false, [&](const TreeItem& item) {
        const wxString label = matchCase ? item.GetLabel() : item.GetLabel().Lower();
        return wholeLabel ? label == wanted : label.Contains(wanted);
    });
}

TreeItem* TreeControl::FindItemByUserData(intptr_t data) const
{
    // The pointer is compared by value and not followed, so small numbers stored as user data can
    // be searched for as well.
    return findFrom(nullptr, false,
                    [data](const TreeItem& item) { return reinterpret_cast<intptr_t>(item.GetUserData()) == data; });
}

void TreeControl::hideRoot(bool hide)
{
    unsigned long style = getKQStyle();
    setKQStyle(hide ? style | KQTR_HIDE_ROOT : style & ~static_cast<unsigned long>(KQTR_HIDE_ROOT));
    dirtyBounds();
}

// Check boxes

void TreeControl::setItemCheckState(TreeItem* item, int column, KQColumnItemAttr::CheckState state)
{
    if (!item)
        return;
    TreeEvent changing = makeEvent(wxUTILS_EVT_TREE_CHECKBOX_STATE_CHANGING, item);
    changing.setColumn(column);
    send(changing); // a veto does not stop the change
    // When the item reports false, neither the repaint nor the changed event follows, although the
    // changing event has already gone out.
    if (!item->setColumnCheckboxState(column, state))
        return;
    Refresh();
    TreeEvent changed = makeEvent(wxUTILS_EVT_TREE_CHECKBOX_STATE_CHANGED, item);
    changed.setColumn(column);
    send(changed);
}

KQColumnItemAttr::CheckState TreeControl::getItemCheckState(const TreeItem* item, int column) const
{
    return item ? item->getColumnCheckboxState(column) : KQColumnItemAttr::CheckStateNone;
}

void TreeControl::setItemChecked(TreeItem* item, int column, bool checked)
{
    setItemCheckState(item, column, checked ? KQColumnItemAttr::CheckStateChecked : KQColumnItemAttr::CheckStateUnchecked);
}

bool TreeControl::isItemChecked(const TreeItem* item, int column) const
{
    // Any other state gives false, including a null item or a cell without a check box.
    return getItemCheckState(item, column) == KQColumnItemAttr::CheckStateChecked;
}

// Images and settings

void TreeControl::storeImageList(wxImageList* images, int slot, bool owned)
{
    // A null list does not clear a slot. With a null list or a slot other than 0 or 1 nothing is
    // stored, and the tree does not take ownership.
    if (!images || slot < 0 || slot > 1)
        return;
    ImageSlot& target = m_imageSlots[slot];
    // Setting the list that is already stored must not delete it, since the slot goes on using it;
    // only its ownership changes.
    if (target.owned && target.images != images)
        delete target.images;
    target.images = images;
    target.owned = owned;
    // The custom-drawn images went with the former list, so they have to be filled in again after
    // each change of list.
    target.customDraw.clear();
}

void TreeControl::SetImageList(wxImageList* images, int slot) { storeImageList(images, slot, false); }
void TreeControl::AssignImageList(wxImageList* images, int slot) { storeImageList(images, slot, true); }

wxImageList* TreeControl::GetImageList(int slot) const
{
    return slot >= 0 && slot <= 1 ? m_imageSlots[slot].images : nullptr;
}

std::vector<wxImage>& TreeControl::GetCustomDrawImageList(int slot)
{
    // A reference cannot be null, so a slot out of range falls back to slot 0, and changes made
    // through it land there.
    return m_imageSlots[slot >= 0 && slot <= 1 ? slot : 0].customDraw;
}

void TreeControl::setItemIndent(int indent)
{
    m_indent = indent;
    dirtyBounds();
    Refresh();
}

void TreeControl::SetTreeControlColumnIndex(int column)
{
    if (column >= 0 && column < static_cast<int>(getColumnCount()))
        m_treeColumn = column;
}

// Renaming

void TreeControl::EditLabel(TreeItem* item)
{
    if (!item)
        return;
    // One rename field at a time: an open one is closed before the new edit is even asked for.
    if (getRenameControl())
        destroyRenameControl();
    TreeEvent begin = makeEvent(wxUTILS_EVT_TREE_BEGIN_LABEL_EDIT, item);
    begin.SetLabel(item->GetLabel());
    send(begin);
    if (!begin.IsAllowed())
        return;
    EnsureVisible(item);
    Update(); // the paint scrolls the item into view now
    m_renameItem = item;
    // Read after the paint, because the layout and the scrolling may both have moved the label.
    const wxRect label = item->GetLabelBoundingRect();
    KQScrollPanel* panel = getScrollablePanel();
    // The field starts 3 pixels left of the label and 1 above it, but not above the top of the
    // content.
    const wxPoint at = panel->logicalToClient(wxPoint(label.x - 3, std::max(label.y - 1, 0)));
    auto* field = new KQTextRenameCtrl(this);
    // The extra 13 are 3 on the left and 10 on the right: a label from x 40 to 100 gets a field
    // from 37 to 110. The extra 2 in height are 1 above and 1 below.
    field->Create(panel, wxID_ANY, item->GetLabel(), at, wxSize(label.width + 13, label.height + 2), 0,
                  wxDefaultValidator, "KQTextRenameCtrl");
    if (const wxValidator* validator = begin.GetRenameValidator())
        field->SetValidator(*validator);
    showRenameControl(field);
}

bool TreeControl::onCommitRenameEdit()
{
    KQTextRenameCtrl* field = getRenameControl();
    // With no field open there is nothing to commit, which counts as success.
    if (!field)
        return true;
    TreeEvent end = makeEvent(wxUTILS_EVT_TREE_END_LABEL_EDIT, m_renameItem);
    end.SetLabel(field->getText());
    if (send(end))
        return end.IsAllowed();
    // The item may have been removed while the field was open; RemoveTreeItem has then cleared the
    // pointer, and the text is dropped.
    if (m_renameItem)
        m_renameItem->SetLabel(field->getText());
    return true;
}

// Popup widgets

void TreeControl::popupWidget(wxWindow* widget, TreeItem* item, int column)
{
    if (!widget || !item)
        return;
    // Passes true, whereas dismissPopupWidget passes false and leaves the panel's handlers a veto.
    // The dismissal handler clears m_popupPanel.
    if (m_popupPanel)
        m_popupPanel->dismiss(true);
    int x = 3;
    for (int c = 0; c < column && c < static_cast<int>(getColumnCount()); ++c)
        x += getColumnWidth(static_cast<unsigned>(c));
    KQScrollPanel* panel = getScrollablePanel();
    wxRect cell(x, item->getY(), getColumnWidth(static_cast<unsigned>(column)), item->getHeight());
    // One pixel more above and below, so a row of 17 gets a panel of 19.
    cell.Inflate(0, 1);
    m_popupPanel = new KQPopupPanel(panel, panel->logicalToClient(cell.GetPosition()), cell.GetSize());
    m_popupPanel->Bind(wxUTILS_EVT_KQPOPUP_PANEL_DISMISSED, &TreeControl::onPopupPanelDismissed, this,
                       m_popupPanel->GetId());
    // As a child of the panel the widget is destroyed along with it, so the caller must not delete
    // it or use it after the dismissal.
    widget->Reparent(m_popupPanel);
    PanelBuilder builder(m_popupPanel, 0);
    builder.beginVSizer(1, wxEXPAND);
    builder.addWindow(widget, 1, wxEXPAND);
    builder.endSizer();
    m_popupPanel->popup();
}

KQSimpleTextCtrl* TreeControl::popupTextBox(TreeItem* item, int column, long, const wxValidator& validator)
{
    // Tested before the field is created: popupWidget returns early on a null item and would leave
    // the field behind in the scrolled panel.
    if (!item)
        return nullptr;
    auto* field = new KQSimpleTextCtrl(getScrollablePanel(), wxID_ANY, item->getColumnText(static_cast<unsigned>(column)),
                                       wxDefaultPosition, wxDefaultSize, 0, validator, "KQSimpleTextCtrl");
    field->selectAll();
    popupWidget(field, item, column);
    return field;
}

void TreeControl::dismissPopupWidget()
{
    if (m_popupPanel)
        m_popupPanel->dismiss(false);
}

void TreeControl::onPopupPanelDismissed(wxNotifyEvent& event)
{
    // Lets the event go on to other handlers, as this one only does the tree's own bookkeeping.
    event.Skip();
    if (!m_popupPanel)
        return;
    // Unbind finds the handler only with the same event type, method, object and id as were given
    // to Bind.
    m_popupPanel->Unbind(wxUTILS_EVT_KQPOPUP_PANEL_DISMISSED, &TreeControl::onPopupPanelDismissed, this,
                         m_popupPanel->GetId());
    // The pointer is only forgotten, as the panel deletes itself; from here on isWidgetPoppedUp is
    // false.
    m_popupPanel = nullptr;
}

// Painting

void TreeControl::redraw()
{
    Refresh(false);
}

void TreeControl::onPaintScrollPanel(wxPaintEvent&)
{
    KQScrollWindowRedrawDisabler noRedraw(*this);
    KQFastBufferedDC& dc = *m_bufferedDC;
    dc.start();
    // An item waiting to come into view is scrolled to before anything is
    // drawn, so that this one paint shows the rows at their new place.
    TreeItem* pending = std::exchange(m_pendingVisibleItem, nullptr);
    // Showing the item comes first, since it may open collapsed parents and so dirty the bounds.
    // The layout follows, and scrollIntoView then works with fresh positions. The request was
    // taken out of its member beforehand, so one made during this paint waits for the next.
    if (pending)
        pending->Show();
    if (boundsDirty())
        computeBounds(dc);
    KQScrollPanel* panel = getScrollablePanel();
    // Kept to tell whether scrollIntoView really moved the view; if it did not, a partial paint is
    // enough.
    const int scrolledFrom = panel->getScrollY();
    if (pending)
        scrollIntoView(*pending);
    // A paint of part of the panel cannot show the rest at the new place.
    if (panel->getScrollY() != scrolledFrom &&
        panel->GetUpdateRegion().Contains(wxRect(panel->GetClientSize())) != wxInRegion)
        panel->Refresh(false);
    dc.SetBackground(GUIServices::getInstance()->getControlBackgroundBrush());
    dc.Clear();
    // From here on drawing uses content coordinates, shifted by the scroll position; the
    // background above was cleared without that shift.
    panel->PrepareDC(dc);
    renderTreeItems(dc);
    // Comes after the rows, so whatever the current state draws lies on top of them.
    m_controller->OnPaint(dc);
    dc.blit();
}

void TreeControl::renderTreeItems(wxDC& dc)
{
    KQScrollPanel* panel = getScrollablePanel();
    // The limits are in content coordinates, like the positions of the items, so rows can be
    // compared with them directly.
    const wxPoint bottomRight = panel->clientToLogical(wxPoint(panel->GetClientSize().x, panel->GetClientSize().y));
    const int top = panel->getScrollY();
    const int bottom = bottomRight.y;
    const int right = bottomRight.x;
    // Painted from back to front: selection bands, the focus band, column lines and then the
    // items, so text is not covered by a band.
    if (!m_selection.empty())
        highlightCurrentSelectionSet(dc, top, bottom, right);
    if (m_focusItem)
        highlightCurrentFocusItem(dc, top, bottom, right);
    dc.SetPen(GUIServices::getInstance()->getControlDarkTintPen());
    // Each shown column but the last gets a line at its right edge: widths 100, 80 and 50 give
    // lines at x 100 and 180.
    const int last = getLastColumnShown();
    int x = 0;
    for (int c = 0; c < last; ++c)
        if (isColumnShown(static_cast<unsigned>(c))) {
            x += getColumnWidth(static_cast<unsigned>(c));
            dc.DrawLine(x, 0, x, bottom);
        }
    if (m_root)
        m_root->Draw(dc, top, bottom, right);
}

namespace {
/// The row band of an item when its bottom edge lies in the visible band.
void fillRow(wxDC& dc, const TreeItem& item, int top, int bottom, int right)
{
    // Starts one pixel left of the content, which keeps the left side of the outline out of sight.
    const wxRect row(-1, item.getY(), right + 1, item.getHeight());
    const int edge = row.y + row.height - 1;
    // Leaves out rows beyond the view. With a band from 100 to 300 and rows of 17, a row at y 90
    // ends at 106 and is drawn, while one at y 310 ends at 326, past the limit of 317, and is not.
    if (top < edge && edge < bottom + row.height)
        dc.DrawRectangle(row);
}
} // namespace

void TreeControl::highlightCurrentSelectionSet(wxDC& dc, int top, int bottom, int right)
{
    const wxPen keptPen = dc.GetPen();
    const wxBrush keptBrush = dc.GetBrush();
    const GUIServices& services = *GUIServices::getInstance();
    // Three looks: muted without the focus, a dark tint while the focus item is highlighted so
    // that this item stands out, and the normal selection colours otherwise.
    if (!HasFocus()) {
        dc.SetPen(services.getControlSelectedUnfocusedPen());
        dc.SetBrush(services.getControlSelectedUnfocusedBrush());
    } else if (m_highlightFocusedItem) {
        dc.SetPen(services.getControlDarkTintPen());
        dc.SetBrush(services.getControlDarkTintBrush());
    } else {
        dc.SetPen(services.getControlSelectedBackgroundPen());
        dc.SetBrush(services.getControlSelectedBackgroundBrush());
    }
    // Hidden items can stay selected; they have no row, so no band is drawn for them.
    for (const TreeItem* item : m_selection)
        if (!item->IsHidden())
            fillRow(dc, *item, top, bottom, right);
    dc.SetPen(keptPen);
    dc.SetBrush(keptBrush);
}

void TreeControl::highlightCurrentFocusItem(wxDC& dc, int top, int bottom, int right)
{
    // The band appears only while highlighting is on and the panel has the focus. It uses the
    // normal selection colours, which the selection itself gives up in that case.
    if (!m_highlightFocusedItem || !m_focusItem || m_focusItem->IsHidden() || !HasFocus())
        return;
    const GUIServices& services = *GUIServices::getInstance();
    dc.SetPen(services.getControlSelectedBackgroundPen());
    dc.SetBrush(services.getControlSelectedBackgroundBrush());
    fillRow(dc, *m_focusItem, top, bottom, right);
}

} // namespace wxUtils
