/*
 * Keeps a tree node's place in the hierarchy, its state flags and its per-column cells. The child
 * vector decides the order; the parent and sibling pointers mirror it, so structural edits go
 * through placeChild, linkChildAt and unlinkChild, which change both together. The tree is told
 * when an item leaves, and is marked dirty or redrawn when bounds or looks change. Methods that
 * take the item's lock call one another while holding it, which works because a wxCriticalSection
 * is recursive by default.
 */
#include "widgets/tree/TreeItem.h"

#include "widgets/tree/TreeControl.h"

#include <algorithm>

namespace wxUtils {

TreeItem::TreeItem(const wxString& label, TreeControl& tree, bool selected) : m_selected(selected), m_tree(&tree)
{
    // The cells must exist before the label is stored: on an empty cell vector cell() answers null
    // and the text would be dropped.
    setNumberOfColumns();
    if (Cell* own = cell(treeColumn()))
        own->text = label;
    if (selected)
        tree.m_selection.push_back(this);
}

TreeItem::~TreeItem()
{
    wxCriticalSectionLocker lock(m_lock);
    // A parent walks its list later: an item deleted directly leaves it first.
    if (m_parent)
        m_parent->unlinkChild(this);
    // The tree drops its references while the children still exist; they are deleted next, each
    // reporting itself the same way.
    if (m_tree)
        m_tree->RemoveTreeItem(this);
    DeleteAllChildren();
    delete m_assignedData;
}

int TreeItem::treeColumn() const { return m_tree->getTreeControlColumnIndex(); }
bool TreeItem::treeHasStyle(unsigned long bits) const { return m_tree->hasKQStyle(bits); }
void TreeItem::dirtyTreeBounds() const { m_tree->dirtyBounds(); }
void TreeItem::redrawTree() const { m_tree->redraw(); }

void TreeItem::relinkChildren()
{
    for (size_t i = 0; i < m_children.size(); ++i)
        linkChildAt(i);
}

// Repairs both directions around one child. With C put before B in [A, B], the list is [A, C, B]
// and index 1 sets C's links to A and B, then A's next and B's previous to C.
void TreeItem::linkChildAt(size_t index)
{
    TreeItem* child = m_children[index];
    child->m_previous = index > 0 ? m_children[index - 1] : nullptr;
    child->m_next = index + 1 < m_children.size() ? m_children[index + 1] : nullptr;
    if (child->m_previous)
        child->m_previous->m_next = child;
    if (child->m_next)
        child->m_next->m_previous = child;
}

size_t TreeItem::placeChild(TreeItem* child, TreeItem* before)
{
    // Appending is how trees are filled: it must not look at the siblings,
    // or filling n children costs n squared. Only an insertion before a
    // given sibling searches for it.
    auto at = m_children.end();
    // The parent test spares the search when `before` belongs elsewhere; null or a foreign item
    // leaves `at` at the end, so the child is appended.
    if (before && before->m_parent == this)
        at = std::find(m_children.begin(), m_children.end(), before);
    const auto placed = m_children.insert(at, child); // may move the list: begin() after it
    return static_cast<size_t>(placed - m_children.begin());
}

// Changes links only and leaves the tree's references alone, so Reparent and Reorder can use it
// for an item that stays in the tree. A child not in the list is left untouched.
void TreeItem::unlinkChild(TreeItem* child)
{
    const auto at = std::find(m_children.begin(), m_children.end(), child);
    if (at == m_children.end())
        return;
    if (child->m_previous)
        child->m_previous->m_next = child->m_next;
    if (child->m_next)
        child->m_next->m_previous = child->m_previous;
    child->m_previous = child->m_next = nullptr;
    child->m_parent = nullptr;
    m_children.erase(at);
}

bool TreeItem::AddChild(TreeItem* child)
{
    return InsertChild(child, nullptr);
}

// The child must be non-null and already out of any former parent's list, since only the new links
// are written here.
bool TreeItem::InsertChild(TreeItem* child, TreeItem* before)
{
    wxCriticalSectionLocker lock(m_lock);
    child->m_parent = this;
    linkChildAt(placeChild(child, before));
    dirtyTreeBounds();
    return true;
}

bool TreeItem::RemoveChild(TreeItem* child)
{
    wxCriticalSectionLocker lock(m_lock);
    m_tree->RemoveTreeItem(child);
    unlinkChild(child);
    return true;
}

// The children stay alive and belong to the caller afterwards.
void TreeItem::RemoveAllChildren()
{
    wxCriticalSectionLocker lock(m_lock);
    for (TreeItem* child : m_children) {
        m_tree->RemoveTreeItem(child);
        child->m_selected = false;
        child->m_parent = child->m_previous = child->m_next = nullptr;
    }
    m_children.clear();
}

void TreeItem::DeleteAllChildren()
{
    wxCriticalSectionLocker lock(m_lock);
    ItemList children;
    // Each child's destructor runs against an already empty member list, and the null parent keeps
    // it from calling unlinkChild, so the loop's list is not altered while it is walked.
    children.swap(m_children);
    for (TreeItem* child : children) {
        child->m_parent = nullptr;
        delete child;
    }
}

void TreeItem::Remove()
{
    if (m_parent)
        m_parent->RemoveChild(this);
    else
        m_tree->RemoveTreeItem(this);
}

// The item must come from new and may not be touched after the call. The destructor reports it to
// the tree a second time, so RemoveTreeItem has to accept an item it has already dropped.
void TreeItem::RemoveAndDestroy()
{
    DeleteAllChildren();
    Remove();
    delete this;
}

bool TreeItem::Reparent(TreeItem* newParent, TreeItem* before)
{
    wxCriticalSectionLocker lock(m_lock);
    // The descendant test prevents a cycle: with A the parent of B, moving A under B is refused. A
    // move within the same parent is Reorder's job.
    if (!newParent || newParent == this || newParent == m_parent || newParent->IsDescendantOf(this))
        return false;
    if (m_parent)
        m_parent->unlinkChild(this);
    newParent->InsertChild(this, before);
    return true;
}

// In [A, B, C], C.Reorder(A) gives [C, A, B] and A.Reorder(nullptr) gives [B, C, A].
void TreeItem::Reorder(TreeItem* before)
{
    wxCriticalSectionLocker lock(m_lock);
    if (!m_parent || before == this)
        return;
    // unlinkChild clears m_parent, so the parent is saved here and put back before the item is
    // placed again.
    TreeItem* parent = m_parent;
    parent->unlinkChild(this);
    m_parent = parent;
    parent->linkChildAt(parent->placeChild(this, before));
    dirtyTreeBounds();
}

TreeItem* TreeItem::GetChild(int index) const
{
    return index >= 0 && index < GetChildCount() ? m_children[index] : nullptr;
}

TreeItem* TreeItem::GetParentNextSibling() const
{
    wxCriticalSectionLocker lock(m_lock);
    for (const TreeItem* up = m_parent; up; up = up->m_parent)
        if (up->m_next)
            return up->m_next;
    return nullptr;
}

bool TreeItem::IsDescendantOf(const TreeItem* ancestor) const
{
    wxCriticalSectionLocker lock(m_lock);
    for (const TreeItem* up = m_parent; up; up = up->m_parent)
        if (up == ancestor)
            return true;
    return false;
}

bool TreeItem::HasSelectedAncestor() const
{
    wxCriticalSectionLocker lock(m_lock);
    for (const TreeItem* up = m_parent; up; up = up->m_parent)
        if (up->m_selected)
            return true;
    return false;
}

bool TreeItem::isHiddenRoot() const { return m_tree->IsRootHidden() && m_tree->GetRoot() == this; }

// The item's own expansion flag does not count, only those of its ancestors, including a hidden
// root that is collapsed.
bool TreeItem::IsHidden() const
{
    wxCriticalSectionLocker lock(m_lock);
    if (isHiddenRoot())
        return true;
    for (const TreeItem* up = m_parent; up; up = up->m_parent)
        if (!up->m_expanded)
            return true;
    return false;
}

bool TreeItem::IsFocused() const { return m_tree->GetFocusItem() == this; }

void TreeItem::Expand()
{
    m_expanded = true;
    dirtyTreeBounds();
}

void TreeItem::Collapse()
{
    m_expanded = false;
    dirtyTreeBounds();
}

void TreeItem::ToggleExpansion()
{
    m_expanded = !m_expanded;
    dirtyTreeBounds();
}

void TreeItem::Show()
{
    wxCriticalSectionLocker lock(m_lock);
    for (TreeItem* up = m_parent; up; up = up->m_parent)
        if (!up->m_expanded)
            up->Expand();
}

// Sets the flag only; the caller keeps the tree's selection list in step.
void TreeItem::Select(bool select)
{
    m_selected = select;
    redrawTree();
}

void TreeItem::Enable(bool enable)
{
    m_enabled = enable;
    redrawTree();
}

// The cached text sizes need no reset, because each cell records the boldness it was measured
// with.
void TreeItem::setBold(bool bold)
{
    m_bold = bold;
    dirtyTreeBounds();
}

// Takes ownership and deletes the former data; null just clears it. Assigning the same pointer
// again must not delete the object being kept.
void TreeItem::AssignUserData(TreeItemData* data)
{
    if (data != m_assignedData)
        delete m_assignedData;
    m_assignedData = data;
}

void TreeItem::SetLabel(const wxString& label)
{
    if (Cell* own = cell(treeColumn())) {
        own->text = label;
        // 0 is the mark of a cell never measured, so the new text gets measured again instead of
        // using the old size.
        own->measuredIn = 0;
    }
    dirtyTreeBounds();
    redrawTree();
}

// A tree column of -1 survives the casts: it becomes 4294967295 and turns back into -1 in
// getColumnText, which then answers an empty string.
wxString TreeItem::GetLabel() const { return getColumnText(static_cast<unsigned>(treeColumn())); }

void TreeItem::SetImageIndex(int index)
{
    if (Cell* own = cell(treeColumn()))
        own->image = index;
    redrawTree();
}

int TreeItem::GetImageIndex() const { return getColumnImage(static_cast<unsigned>(treeColumn())); }

void TreeItem::setColumnText(unsigned column, const wxString& text)
{
    if (Cell* c = cell(static_cast<int>(column))) {
        c->text = text;
        c->measuredIn = 0;
        dirtyTreeBounds();
    }
}

void TreeItem::setColumnImage(unsigned column, int image)
{
    if (Cell* c = cell(static_cast<int>(column))) {
        c->image = image;
        dirtyTreeBounds();
    }
}

void TreeItem::setColumnColour(unsigned column, wxColour colour)
{
    if (Cell* c = cell(static_cast<int>(column))) {
        c->colour = colour;
        dirtyTreeBounds();
    }
}

wxString TreeItem::getColumnText(unsigned column) const
{
    const Cell* c = cell(static_cast<int>(column));
    return c ? c->text : wxString();
}

int TreeItem::getColumnImage(unsigned column) const
{
    const Cell* c = cell(static_cast<int>(column));
    return c ? c->image : -1;
}

wxColour TreeItem::getColumnColour(unsigned column) const
{
    const Cell* c = cell(static_cast<int>(column));
    return c ? c->colour : wxColour();
}

// Only stores the state; redrawing and events are left to the caller.
bool TreeItem::setColumnCheckboxState(int column, CheckState state)
{
    Cell* c = cell(column);
    if (!c)
        return false;
    c->check = state;
    return true;
}

TreeItem::CheckState TreeItem::getColumnCheckboxState(int column) const
{
    const Cell* c = cell(column);
    return c ? c->check : KQColumnItemAttr::CheckStateNone;
}

// Cells are kept by index: going from 3 columns to 2 drops the last cell's content, and going back
// to 3 adds a default one. Cell pointers taken earlier may dangle after the resize.
void TreeItem::setNumberOfColumns() { m_cells.resize(m_tree->getColumnCount()); }

} // namespace wxUtils
