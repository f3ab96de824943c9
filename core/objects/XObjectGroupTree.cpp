// KQX::XObjectGroup: the tree of groups: navigation, creation, linking,
// deletion, order and focus.

#include "core/objects/XObjectGroup.h"

#include "core/database/XDatabase.h"
#include "core/objects/XAttribute.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace KQX {

// Navigation.

XObjectGroup XObjectGroup::ParentGroup() const
{
    // An invalid group answers the empty group without reading an attribute, so walks up the tree
    // can call this repeatedly and stop at the first invalid result.
    return IsValid() ? XObjectGroup(ParentGroupReference().ObjectRef()) : XObjectGroup();
}

XObjectGroup XObjectGroup::RootGroup() const
{
    XObjectGroup group = *this;
    // Climbs until a group has no valid parent, so a group without a parent is its own root and an
    // invalid group comes back unchanged. The walk relies on the parent references forming no
    // cycle.
    for (XObjectGroup parent = group.ParentGroup(); parent.IsValid(); parent = group.ParentGroup())
        group = parent;
    return group;
}

std::wstring XObjectGroup::GroupPath() const
{
    std::wstring path = Label().String();
    // Each ancestor's label goes in front of what has been gathered so far: from "c" the path
    // grows to "b|c" and then to "a|b|c".
    for (XObjectGroup parent = ParentGroup(); parent.IsValid(); parent = parent.ParentGroup())
        path = parent.Label().String() + XDatabase::ObjectPathSeparator + path;
    return path;
}

// The folder test makes this 0 for an ordinary group, a separator and an invalid group. The loops
// and index checks below lean on that, and so need no kind test of their own.
int XObjectGroup::ChildGroupCount() const { return IsFolder() ? ChildGroupReferenceArray().ArraySize() : 0; }

int XObjectGroup::DescendantGroupCount() const
{
    // Direct children are counted first, then each child adds its own subtree: a folder listing
    // one group and one folder of two groups gives 2 + 0 + 2 = 4.
    int count = ChildGroupCount();
    for (int i = 0; i < ChildGroupCount(); ++i)
        count += ChildGroup(i).DescendantGroupCount();
    return count;
}

int XObjectGroup::ChildGroupIndex(const XObjectGroup& child) const
{
    const int count = ChildGroupCount();
    const XAttribute children = ChildGroupReferenceArray();
    // The first matching entry wins. A result of -1 also covers a call on an invalid group or a
    // non-folder, which the sibling and move operations use as their test for "not listed by my
    // parent".
    for (int i = 0; i < count; ++i)
        if (children.ObjectRef(i) == child)
            return i;
    return -1;
}

XObjectGroup XObjectGroup::ChildGroup(int index) const
{
    if (index < 0 || index >= ChildGroupCount())
        return XObjectGroup();
    return XObjectGroup(ChildGroupReferenceArray().ObjectRef(index));
}

XObjectGroup XObjectGroup::ChildGroup(const std::wstring& label) const
{
    for (int i = 0; i < ChildGroupCount(); ++i)
        if (XObjectGroup child = ChildGroup(i); child.Label().String() == label)
            return child;
    return XObjectGroup();
}

XObjectGroup& XObjectGroup::ChildGroups(KQutils::Vector<XObject>& out) const
{
    // A non-folder leaves `out` as it was, old contents included, so a caller that reuses a vector
    // must not read it as this group's children.
    if (IsFolder()) {
        out.clear();
        const int count = ChildGroupCount();
        out.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            out.push_back(ChildGroup(i));
    }
    return const_cast<XObjectGroup&>(*this);
}

XObjectGroup& XObjectGroup::DescendantGroups(KQutils::Vector<XObject>& out) const
{
    // Nothing is emptied here, because the recursion passes the same vector down and each level
    // adds to it. Callers start with an empty vector if they want this subtree alone.
    for (int i = 0; i < ChildGroupCount(); ++i) {
        const XObjectGroup child = ChildGroup(i);
        out.push_back(child);
        child.DescendantGroups(out);
    }
    return const_cast<XObjectGroup&>(*this);
}

XObjectGroup XObjectGroup::sibling(int step) const
{
    const XObjectGroup parent = ParentGroup();
    const int index = parent.ChildGroupIndex(*this);
    // Stepping off either end needs no check here: index 0 with step -1 asks for child -1, and
    // ChildGroup answers the empty group for that.
    return index < 0 ? XObjectGroup() : parent.ChildGroup(index + step);
}

XObjectGroup XObjectGroup::PreviousSibling() const { return sibling(-1); }
XObjectGroup XObjectGroup::NextSibling() const { return sibling(+1); }

XObjectGroup XObjectGroup::siblingFolder(int step) const
{
    const XObjectGroup parent = ParentGroup();
    const int index = parent.ChildGroupIndex(*this);
    if (index < 0)
        return XObjectGroup();
    // The scan starts beside this group and moves away from it, so the nearest folder is found
    // first. In the list folder, group, separator, folder, step +1 from index 1 passes the
    // separator and answers index 3.
    for (int i = index + step; i >= 0 && i < parent.ChildGroupCount(); i += step)
        if (XObjectGroup entry = parent.ChildGroup(i); entry.IsFolder())
            return entry;
    return XObjectGroup();
}

XObjectGroup XObjectGroup::PreviousSiblingFolder() const { return siblingFolder(-1); }
XObjectGroup XObjectGroup::NextSiblingFolder() const { return siblingFolder(+1); }

XObjectGroup XObjectGroup::PreviousAvailableFolder() const
{
    const XObjectGroup parent = ParentGroup();
    const XObjectGroup folder = parent.PreviousSiblingFolder();
    return folder.IsValid() ? folder : parent.ParentGroup();
}

XObjectGroup XObjectGroup::NextAvailableFolder() const
{
    const XObjectGroup parent = ParentGroup();
    const XObjectGroup folder = parent.NextSiblingFolder();
    return folder.IsValid() ? folder : parent.ParentGroup();
}

int XObjectGroup::FirstFolderIndex() const
{
    for (int i = 0; i < ChildGroupCount(); ++i)
        if (ChildGroup(i).IsFolder())
            return i;
    return -1;
}

int XObjectGroup::LastFolderIndex() const
{
    for (int i = ChildGroupCount() - 1; i >= 0; --i)
        if (ChildGroup(i).IsFolder())
            return i;
    return -1;
}

// Creation.

XObjectGroup XObjectGroup::createChild(const std::wstring& label, bool folder, bool separator)
{
    XDatabase& database = Database();
    XChangeBlock block(database, std::wstring());
    // For an ordinary group or a separator the target is its parent, for a folder the group
    // itself. It is checked before CreateObject, so a refused call leaves no new object behind.
    const XObjectGroup target = linkTarget();
    // A group without a parent has no folder to take the new entry: it
    // would be made but listed nowhere, an orphan no editor shows.
    if (!target.IsValid() || !target.IsFolder() || target.ObjectCount() != 0)
        return XObjectGroup();
    XObjectGroup group(database.CreateObject(ObjectType()));
    if (!group.IsValid())
        return XObjectGroup();
    // Initialize has to come before the linking and the flags below, since onInitialize makes an
    // ordinary, unfocused group without children and would undo them.
    group.Initialize();
    group.Label().SetString(group.Name());
    XObjectGroup folderGroup = target;
    folderGroup.ChildGroupReferenceArray().AddObjectRef(group);
    group.ParentGroupReference().SetObjectRef(folderGroup);
    const int newIndex = folderGroup.ChildGroupIndex(group);
    // The new entry was appended, so it is last and must be moved into place. If this group is at
    // index 1 of 4 entries, the new one moves from 4 to 2, right behind it. When this group is the
    // target folder itself, the entry goes to the front instead.
    if (ParentGroup() == folderGroup)
        folderGroup.ReorderChildGroups(newIndex, folderGroup.ChildGroupIndex(*this) + 1);
    else
        folderGroup.ReorderChildGroups(newIndex, 0);
    // Reaches the tree through the parent reference set above, and clears the new group too
    // because it is already listed. The new group's own focus must therefore be set after this
    // call.
    group.ParentGroup().ClearFocusGroups();
    group.SetIsFolder(folder).SetIsSeparator(separator);
    group.IsFocused().SetBoolean(true);
    group.IsExpanded().SetBoolean(true);
    // The hue depends on how many ordinary groups the tree holds, so the group must already be
    // linked and its folder and separator flags set, or it would be counted as the wrong kind.
    group.InitializeColour();
    group.Label().SetString(label.empty() ? group.ObjectDisplayType() : label);
    return group;
}

XObjectGroup XObjectGroup::CreateChildGroup(const std::wstring& label) { return createChild(label, false, false); }
XObjectGroup XObjectGroup::CreateChildFolder(const std::wstring& label) { return createChild(label, true, false); }
XObjectGroup XObjectGroup::CreateChildSeparator() { return createChild(std::wstring(), false, true); }

// Linking.

XObjectGroup XObjectGroup::linkTarget() const
{
    // An invalid group is answered as it is, and an ordinary group without a parent yields the
    // empty group. Both fail the folder test in the callers, which then do nothing.
    if (IsValid() && !IsFolder())
        return ParentGroup();
    return *this;
}

XObjectGroup& XObjectGroup::AddChildGroup(XObjectGroup& child)
{
    // The largest int lies beyond the last index of the list, which InsertChildGroup takes as a
    // request to append.
    return InsertChildGroup(child, std::numeric_limits<int>::max());
}

XObjectGroup& XObjectGroup::InsertChildGroup(XObjectGroup& child, int index)
{
    XObjectGroup target = linkTarget();
    if (!child.IsValid() || !target.IsFolder() || target.ObjectCount() != 0)
        return *this;
    XAttribute children = target.ChildGroupReferenceArray();
    const int count = children.ArraySize();
    // A negative index means the front, and an index past the last entry means the end. With 3
    // entries, index 2 inserts before the last one and index 3 appends.
    index = std::max(index, 0);
    if (count == 0 || index > count - 1)
        children.AddObjectRef(child);
    else
        children.InsertObjectRef(child, index);
    // Both directions of the link are set here, but the child is not taken out of a list that
    // already holds it. A group that changes folders goes through moveInto, which does that first.
    child.ParentGroupReference().SetObjectRef(target);
    return *this;
}

XObjectGroup& XObjectGroup::RemoveChildGroups()
{
    if (IsFolder())
        ChildGroupReferenceArray().Clear();
    return *this;
}

XObjectGroup& XObjectGroup::RemoveChildGroup(int index)
{
    if (index >= 0 && index < ChildGroupCount())
        ChildGroupReferenceArray().Delete(index);
    return *this;
}

XObjectGroup& XObjectGroup::RemoveChildGroup(const std::wstring& label)
{
    // Runs from the back so that deleting an entry does not shift those still to be checked. Each
    // child with this label goes, not just the first.
    for (int i = ChildGroupCount() - 1; i >= 0; --i)
        if (ChildGroup(i).Label().String() == label)
            ChildGroupReferenceArray().Delete(i);
    return *this;
}

XObjectGroup& XObjectGroup::RemoveChildGroup(const XObjectGroup& child)
{
    for (int i = ChildGroupCount() - 1; i >= 0; --i)
        if (ChildGroup(i) == child)
            ChildGroupReferenceArray().Delete(i);
    return *this;
}

// Deletion.

XObjectGroup& XObjectGroup::DeleteChildGroup(const XObjectGroup& child)
{
    // The child is looked up in this folder's own list first, so a group listed elsewhere is left
    // alone.
    if (const int index = ChildGroupIndex(child); index >= 0)
        DeleteChildGroup(index);
    return *this;
}

XObjectGroup& XObjectGroup::DeleteChildGroup(const std::wstring& label)
{
    // The matches are gathered before the first deletion, because a deleted child leaves this
    // folder's list and would shift the indices under the loop.
    std::vector<XObjectGroup> doomed;
    for (int i = 0; i < ChildGroupCount(); ++i)
        if (XObjectGroup child = ChildGroup(i); child.Label().String() == label)
            doomed.push_back(child);
    for (XObjectGroup& child : doomed)
        child.Delete();
    return *this;
}

XObjectGroup& XObjectGroup::DeleteChildGroup(int index)
{
    if (XObjectGroup child = ChildGroup(index); child.IsValid())
        child.Delete();
    return *this;
}

XObjectGroup& XObjectGroup::DeleteChildGroups()
{
    if (!IsFolder())
        return *this;
    // Going backwards keeps the remaining indices right while the children leave the list. Entries
    // that no longer refer to a valid group are skipped here and dropped by the final clearing.
    for (int i = ChildGroupCount() - 1; i >= 0; --i)
        if (XObjectGroup child = ChildGroup(i); child.IsValid())
            child.Delete();
    return RemoveChildGroups();
}

// Order.

XObjectGroup& XObjectGroup::ReorderChildGroups(int from, int to)
{
    const int count = ChildGroupCount();
    if (from < 0 || from >= count || to < 0 || to >= count)
        return *this;
    XAttribute children = ChildGroupReferenceArray();
    const XObject moved = children.ObjectRef(from);
    children.Delete(from);
    // `to` is the final index, counted after the removal. Moving 0 to 2 in A, B, C leaves B, C,
    // where index 2 lies past the end, so A is appended: B, C, A.
    if (to > children.ArraySize() - 1)
        children.AddObjectRef(moved);
    else
        children.InsertObjectRef(moved, to);
    return *this;
}

void XObjectGroup::moveInto(XObjectGroup& folder, int index)
{
    // The old parent must be left first: InsertChildGroup overwrites the parent reference, after
    // which the old list could no longer be found from here.
    ParentGroup().RemoveChildGroup(*this);
    folder.InsertChildGroup(*this, index);
}

XObjectGroup& XObjectGroup::MoveUp()
{
    XObjectGroup parent = ParentGroup();
    const int index = parent.ChildGroupIndex(*this);
    // An ordinary group or separator above changes places with this one, while a folder above is
    // entered at its end: below a folder of 2 children, this group becomes child 2.
    if (index > 0) {
        XObjectGroup previous = parent.ChildGroup(index - 1);
        if (!previous.IsFolder())
            parent.ReorderChildGroups(index, index - 1);
        else
            moveInto(previous, previous.ChildGroupCount());
    } else if (index == 0) {
        XObjectGroup folder = PreviousAvailableFolder();
        if (folder.IsFolder() && folder != parent)
            moveInto(folder, folder.FirstFolderIndex() - 1);
    }
    return *this;
}

XObjectGroup& XObjectGroup::MoveDown()
{
    XObjectGroup parent = ParentGroup();
    const int index = parent.ChildGroupIndex(*this);
    const int count = parent.ChildGroupCount();
    if (index >= 0 && index < count - 1) {
        XObjectGroup next = parent.ChildGroup(index + 1);
        if (!next.IsFolder())
            parent.ReorderChildGroups(index, index + 1);
        else
            moveInto(next, 0);
    } else if (index >= 0 && index == count - 1) {
        // When the parent has no later sibling folder, this is the grandparent, whose last folder
        // is then the parent itself. From the end of P in a, P, b the group lands right behind P:
        // a, P, group, b.
        XObjectGroup folder = NextAvailableFolder();
        if (folder.IsFolder() && folder != parent)
            moveInto(folder, folder.LastFolderIndex() + 1);
    }
    return *this;
}

// Focus.

XObjectGroup& XObjectGroup::ClearFocusGroups()
{
    if (IsValid())
        IsFocused().SetBoolean(false);
    KQutils::Vector<XObject> groups;
    RootGroup().DescendantGroups(groups);
    for (const XObject& object : groups)
        if (XObjectGroup group(object); group.IsValid())
            group.IsFocused().SetBoolean(false);
    return *this;
}

XObjectGroup& XObjectGroup::FocusGroups(KQutils::Vector<XObject>& out) const
{
    // Emptied even for an invalid group, so FocusGroupCount and other callers never count
    // leftovers.
    out.clear();
    const bool selfFocused = IsValid() && IsFocused().Boolean();
    if (selfFocused)
        out.push_back(*this);
    KQutils::Vector<XObject> groups;
    RootGroup().DescendantGroups(groups);
    for (const XObject& object : groups) {
        const XObjectGroup group(object);
        // This group is listed above already, when focused: once is enough.
        if (group.IsValid() && group.IsFocused().Boolean() && !(selfFocused && group == *this))
            out.push_back(group);
    }
    return const_cast<XObjectGroup&>(*this);
}

int XObjectGroup::FocusGroupCount() const
{
    KQutils::Vector<XObject> groups;
    FocusGroups(groups);
    return static_cast<int>(groups.size());
}

} // namespace KQX
