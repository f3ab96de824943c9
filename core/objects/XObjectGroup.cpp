// KQX::XObjectGroup: kind, colour, member objects, sub-object data and the
// flags over the path to the root.

#include "core/objects/XObjectGroup.h"

#include "core/application/XScene.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XSelection.h"
#include "widgets/GUIServices.h"

#include <wx/colour.h>

namespace KQX {

// Implements a group of scene objects whose state lives in attributes: a member array, a
// sub-object integer array, a colour and several flags. A folder holds child groups in place of
// members, so the member and sub-object methods treat it as empty or leave it alone, while
// selecting and searching descend into its children. Adding and removing members goes through an
// XObjectGroupPolicy, which decides what is accepted, which associated objects go along and
// whether an object may sit in several groups. Most methods that change the group return it, so
// calls can be chained, and do nothing when it cannot take the change.
const std::wstring XObjectGroup::DefaultName = L"objectGroup";

// Kind.

bool XObjectGroup::IsFolder() const { return IsValid() && IsGroupFolder().Boolean(); }
// The validity test comes first, so the attribute is not read on an invalid group. IsFolder works
// the same way, which means that a false result does not prove the group valid; callers that write
// attributes test IsValid as well.
bool XObjectGroup::IsSeparator() const { return IsValid() && IsGroupSeparator().Boolean(); }

// Changes the flag alone. Member references already stored stay in the array, but ObjectCount
// reports 0 for as long as the flag is set.
XObjectGroup& XObjectGroup::SetIsFolder(bool folder)
{
    if (IsValid())
        IsGroupFolder().SetBoolean(folder);
    return *this;
}

XObjectGroup& XObjectGroup::SetIsSeparator(bool separator)
{
    if (IsValid())
        IsGroupSeparator().SetBoolean(separator);
    return *this;
}

// Colour.

XColour XObjectGroup::GroupColour() const
{
    const XAttribute colour = Colour();
    if (!colour.IsValid())
        return XColour();
    return XColour(colour.Attribute(0).Float(), colour.Attribute(1).Float(), colour.Attribute(2).Float(),
                   colour.Attribute(3).Float());
}

// Writes the channels one by one into the four elements of the colour attribute, in the order in
// which GroupColour reads them.
XObjectGroup& XObjectGroup::SetGroupColour(float red, float green, float blue, float alpha)
{
    const XAttribute colour = Colour();
    if (!colour.IsValid())
        return *this;
    const float channels[] = {red, green, blue, alpha};
    for (int i = 0; i < 4; ++i)
        colour.Attribute(i).SetFloat(channels[i]);
    return *this;
}

XObjectGroup& XObjectGroup::SetGroupColour(const XColour& colour)
{
    return SetGroupColour(colour.Red, colour.Green, colour.Blue, colour.Alpha);
}

XObjectGroup& XObjectGroup::SetGroupColour(float red, float green, float blue)
{
    return SetGroupColour(red, green, blue, 1.0f);
}

// Picks a hue from the number of plain groups in the whole tree, so that groups created one after
// another get different colours. Folders and separators do not count.
XObjectGroup& XObjectGroup::InitializeColour()
{
    KQutils::Vector<XObject> groups;
    RootGroup().DescendantGroups(groups);
    int n = 0;
    for (const XObject& object : groups) {
        const XObjectGroup group(object);
        if (group.IsValid() && !group.IsFolder() && !group.IsSeparator())
            ++n;
    }
    // Makes the hue index start at zero: with five plain groups n becomes 4 and the hue 4 /
    // HueDivisions. With none, n stays 0 rather than turning negative.
    if (n > 0)
        --n;
    // Wraps the index once the divisions are used up. The comparison is strict, so n may equal
    // HueDivisions, which gives a hue of 1.
    while (n > static_cast<int>(HueDivisions))
        n -= static_cast<int>(HueDivisions);
    wxColour colour;
    wxUtils::GUIServices::setHSL(colour, static_cast<float>(n) / HueDivisions, Saturation,
                                                Luminescence);
    // wxColour channels are integers from 0 to 255, while the attribute is written with fractions
    // of 1.
    return SetGroupColour(colour.Red() / 255.0f, colour.Green() / 255.0f, colour.Blue() / 255.0f);
}

XColour XObjectGroup::AverageColour(const KQutils::Vector<XObject>& groups)
{
    // An empty list yields opaque white and keeps the division below from dividing by zero.
    if (groups.empty())
        return XColour(1.0f, 1.0f, 1.0f, 1.0f);
    XColour sum(0.0f, 0.0f, 0.0f, 1.0f);
    for (const XObject& object : groups) {
        const XColour colour = XObjectGroup(object).GroupColour();
        sum.Red += colour.Red;
        sum.Green += colour.Green;
        sum.Blue += colour.Blue;
    }
    const float count = static_cast<float>(groups.size());
    // Alpha is not averaged; the result is opaque. Pure red and pure blue give (0.5, 0, 0.5, 1).
    return XColour(sum.Red / count, sum.Green / count, sum.Blue / count, 1.0f);
}

// Member objects.

int XObjectGroup::ObjectCount() const { return IsFolder() ? 0 : ObjectReferenceArray().ArraySize(); }

XObject XObjectGroup::Object(int index) const
{
    // ObjectCount is 0 for a folder, so this range check also turns folders away.
    if (index < 0 || index >= ObjectCount())
        return XObject();
    return ObjectReferenceArray().ObjectRef(index);
}

// Searches in array order, so the lowest index wins when several members share the name.
XObject XObjectGroup::Object(const std::wstring& name) const
{
    const int count = ObjectCount();
    const XAttribute members = ObjectReferenceArray();
    for (int i = 0; i < count; ++i)
        if (XObject member = members.ObjectRef(i); member.Name() == name)
            return member;
    return XObject();
}

XObjectGroup& XObjectGroup::Objects(KQutils::Vector<XObject>& out) const
{
    // A folder returns before the clear, so the caller's vector keeps its contents; for other
    // groups they are replaced.
    if (IsFolder())
        return const_cast<XObjectGroup&>(*this);
    out.clear();
    const int count = ObjectCount();
    out.reserve(static_cast<std::size_t>(count));
    const XAttribute members = ObjectReferenceArray();
    for (int i = 0; i < count; ++i)
        out.push_back(members.ObjectRef(i));
    return const_cast<XObjectGroup&>(*this);
}

int XObjectGroup::memberIndex(const XObject& object) const
{
    const int count = ObjectCount();
    const XAttribute members = ObjectReferenceArray();
    for (int i = 0; i < count; ++i) {
        const XObject member = members.ObjectRef(i);
        // The validity test keeps an invalid argument from matching a slot whose own reference is
        // invalid.
        if (member.IsValid() && member == object)
            return i;
    }
    return -1;
}

void XObjectGroup::removeMember(const XObject& object)
{
    if (const int index = memberIndex(object); index >= 0)
        ObjectReferenceArray().Delete(index);
}

// Appends without checking for duplicates; AddObject tests memberIndex before each call.
void XObjectGroup::addMember(const XObject& object, const XObjectGroupPolicy& policy)
{
    // Under single membership the object is first taken out of every group in the tree. The list
    // starts with the root so that its own members are covered too, which relies on
    // DescendantGroups appending to the list it is given.
    if (!policy.SupportsMultipleGroupMembership()) {
        const XObjectGroup root = RootGroup();
        KQutils::Vector<XObject> tree{root};
        root.DescendantGroups(tree);
        for (const XObject& group : tree)
            XObjectGroup(group).RemoveObject(object, policy);
    }
    ObjectReferenceArray().AddObjectRef(object);
}

XObjectGroup& XObjectGroup::AddObject(const XObject& object, const XObjectGroupPolicy& policy)
{
    // An object that is already a member ends the call here, so its associated objects are not
    // looked at again.
    if (IsFolder() || !object.IsValid() || memberIndex(object) >= 0)
        return *this;
    // A refusal covers only the object itself; the associated objects the policy names below are
    // still added.
    if (policy.SupportsObject(object))
        addMember(object, policy);
    KQutils::Vector<XObject> associated;
    if (policy.SupportsAssociatedObjects(object, associated))
        for (const XObject& other : associated)
            // An associated object that is a member already stays where it
            // is, once: adding it again would list it twice (or, under a
            // policy of single membership, move it to the end).
            if (memberIndex(other) < 0)
                addMember(other, policy);
    return *this;
}

// Associated objects are removed even when the object itself is not a member. Removing something
// absent has no effect, which lets addMember call this on each group of the tree.
XObjectGroup& XObjectGroup::RemoveObject(const XObject& object, const XObjectGroupPolicy& policy)
{
    if (IsFolder())
        return *this;
    KQutils::Vector<XObject> associated;
    if (policy.SupportsAssociatedObjects(object, associated))
        for (const XObject& other : associated)
            removeMember(other);
    removeMember(object);
    return *this;
}

// Moves a member in front of the one that stood at index to. Both indices refer to the order
// before the move.
XObjectGroup& XObjectGroup::ReorderObjects(int from, int to)
{
    const int count = ObjectCount();
    if (IsFolder() || from < 0 || from >= count || to < 0 || to >= count)
        return *this;
    XAttribute members = ObjectReferenceArray();
    const XObject moved = members.ObjectRef(from);
    members.Delete(from);
    // Removing the entry shifts those behind it down by one. For a move from 0 to 2, the target
    // member now sits at 1, so to becomes 1.
    if (to > from)
        --to;
    // Reached when the last member is moved onto its own place: after the removal no entry is left
    // at that index to insert before.
    if (members.ArraySize() == 0 || to > members.ArraySize() - 1)
        members.AddObjectRef(moved);
    else
        members.InsertObjectRef(moved, to);
    return *this;
}

XObjectGroup& XObjectGroup::ClearObjects()
{
    if (IsValid() && !holdsNoObjects())
        ObjectReferenceArray().Clear();
    return *this;
}

// Adds to the scene's current selection without clearing it. A folder passes the call on to its
// child groups, at any depth.
XObjectGroup& XObjectGroup::SelectObjects()
{
    if (!IsValid() || IsSeparator())
        return *this;
    if (IsFolder()) {
        KQutils::Vector<XObject> children;
        ChildGroups(children);
        for (const XObject& child : children)
            XObjectGroup(child).SelectObjects();
        return *this;
    }
    KQutils::Vector<XObject> members;
    Objects(members);
    XSelection selection = Scene().Selection();
    for (const XObject& member : members)
        selection.Append(member);
    return *this;
}

XObjectGroup& XObjectGroup::AddObjectsFromSelection(const XObjectGroupPolicy& policy)
{
    if (!IsValid() || holdsNoObjects())
        return *this;
    const XSelection selection = Scene().Selection();
    for (int i = 0; i < selection.Count(); ++i)
        AddObject(selection.Object(i), policy);
    return *this;
}

XObjectGroup& XObjectGroup::RemoveObjectsFromSelection(const XObjectGroupPolicy& policy)
{
    if (!IsValid() || holdsNoObjects())
        return *this;
    const XSelection selection = Scene().Selection();
    for (int i = 0; i < selection.Count(); ++i)
        RemoveObject(selection.Object(i), policy);
    return *this;
}

// Compares the type name for exact equality. A null result makes the overloads without a policy
// argument do nothing.
const XObjectGroupPolicy* XObjectGroup::kindPolicy() const
{
    if (!IsValid())
        return nullptr;
    const std::wstring type = ObjectType();
    if (type == XDisplayGroup::TypeID)
        return &XDisplayGroup::Policy;
    if (type == XCollisionGroup::TypeID)
        return &XCollisionGroup::Policy;
    if (type == XSelectionGroup::TypeID)
        return &XSelectionGroup::Policy;
    return nullptr;
}

XObjectGroup& XObjectGroup::AddObjectsFromSelection()
{
    if (const XObjectGroupPolicy* policy = kindPolicy())
        AddObjectsFromSelection(*policy);
    return *this;
}

XObjectGroup& XObjectGroup::RemoveObjectsFromSelection()
{
    if (const XObjectGroupPolicy* policy = kindPolicy())
        RemoveObjectsFromSelection(*policy);
    return *this;
}

// Collects the groups below this one, or this one itself, that hold the object directly. The
// vector is never cleared because the recursion shares it, so results add to what the caller
// passed in.
XObjectGroup& XObjectGroup::FindDescendantObject(const XObject& object, KQutils::Vector<XObject>& out) const
{
    XObjectGroup& self = const_cast<XObjectGroup&>(*this);
    if (!object.IsValid() || !IsValid() || IsSeparator())
        return self;
    if (IsFolder()) {
        KQutils::Vector<XObject> children;
        ChildGroups(children);
        for (const XObject& child : children)
            XObjectGroup(child).FindDescendantObject(object, out);
    } else if (memberIndex(object) >= 0) {
        out.push_back(*this);
    }
    return self;
}

// Sub-object data.

int XObjectGroup::SubObjectCount() const { return IsFolder() ? 0 : SubObjectArray().ArraySize(); }

int XObjectGroup::SubObjectData(int index) const
{
    if (index < 0 || index >= SubObjectCount())
        return -1;
    return SubObjectArray().Integer(index);
}

XObjectGroup& XObjectGroup::SubObjectData(KQutils::Vector<int>& out) const
{
    if (!IsFolder())
        SubObjectArray().Integers(out);
    return const_cast<XObjectGroup&>(*this);
}

// Keeps the values unique: adding 7 to {3, 7} changes nothing.
XObjectGroup& XObjectGroup::AddSubObjectData(int value)
{
    if (IsValid() && !IsFolder() && SubObjectArray().FindInteger(value) < 0)
        SubObjectArray().AddInteger(value);
    return *this;
}

XObjectGroup& XObjectGroup::RemoveSubObjectDataByValue(int value)
{
    if (IsValid() && !IsFolder())
        if (const int index = SubObjectArray().FindInteger(value); index >= 0)
            SubObjectArray().Delete(index);
    return *this;
}

// SubObjectCount is 0 for a folder, so no index passes the check there.
XObjectGroup& XObjectGroup::RemoveSubObjectDataByIndex(int index)
{
    if (index >= 0 && index < SubObjectCount())
        SubObjectArray().Delete(index);
    return *this;
}

XObjectGroup& XObjectGroup::ClearSubObjects()
{
    if (IsValid() && !IsFolder())
        SubObjectArray().Clear();
    return *this;
}

// Flags over the path to the root.

bool XObjectGroup::flagOnPath(XAttribute (XObjectGroup::*flag)() const, bool any) const
{
    // Only the starting group is tested for being a separator; its ancestors are just asked for
    // the flag.
    if (!IsValid() || IsSeparator())
        return false;
    // Walks from this group up to the root and stops at the first flag that settles the answer.
    // With any false, one cleared flag gives false; with any true, one set flag gives true.
    for (XObjectGroup group = *this; group.IsValid(); group = group.ParentGroup())
        if ((group.*flag)().Boolean() == any)
            return any;
    // No group on the path settled it: all flags were set when any is false, or none was when any
    // is true.
    return !any;
}

// A group counts as active only if it and all its ancestors are; the next three work alike.
bool XObjectGroup::IsActiveRecursive() const { return flagOnPath(&XObjectGroup::IsActive, false); }
bool XObjectGroup::IsEditableRecursive() const { return flagOnPath(&XObjectGroup::IsEditable, false); }
bool XObjectGroup::IsSelectableRecursive() const { return flagOnPath(&XObjectGroup::IsSelectable, false); }
bool XObjectGroup::IsVisibleRecursive() const { return flagOnPath(&XObjectGroup::IsVisible, false); }
// Focus is the opposite case: one focused group on the path is enough, so focusing a folder covers
// everything beneath it.
bool XObjectGroup::IsFocusedRecursive() const { return flagOnPath(&XObjectGroup::IsFocused, true); }

// Object model hooks.

void XObjectGroup::onInitialize()
{
    // The base class sets up its part first, before the group's own attributes are given their
    // defaults.
    XSceneObject::onInitialize();
    Label().SetString(Name());
    IsGroupFolder().SetBoolean(false);
    IsGroupSeparator().SetBoolean(false);
    ChildGroupReferenceArray().Clear();
    ObjectReferenceArray().Clear();
    SubObjectType().SetInteger(0);
    SubObjectArray().Clear();
    IsFocused().SetBoolean(false);
    IsExpanded().SetBoolean(true);
    IsEditable().SetBoolean(true);
    IsSelectable().SetBoolean(true);
    IsVisible().SetBoolean(true);
    // A new group starts opaque red, until a call such as InitializeColour gives it another
    // colour.
    SetGroupColour(1.0f, 0.0f, 0.0f);
}

void XObjectGroup::onDelete()
{
    // Child groups go first, while this group is still linked to its parent; then the parent drops
    // its reference, so that it does not keep a deleted child in its list.
    DeleteChildGroups();
    if (XObjectGroup parent = ParentGroup(); parent.IsValid())
        parent.RemoveChildGroup(*this);
}

} // namespace KQX
