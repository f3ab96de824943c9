#pragma once
/// \file
/// KQX::XObjectGroup: a group, folder or separator of a scene's object
/// groups (node sg::GroupNode and the typed group nodes derived from it),
/// with its definition KQX::XObjectGroupDef.
///
/// Groups form trees: a folder lists its child groups in display order
/// ("ChildGroups") and never holds objects; an ordinary group holds member
/// objects ("Entities") and sub-object data; a separator holds nothing and
/// only divides a folder's list. Each child refers back to the folder that
/// lists it ("ParentGroup"); the root of a tree is the group without a
/// valid parent, and a scene's three roots (display, selection, collision)
/// can be neither deleted nor renamed.
///
/// What may join a group is the business of a membership policy
/// (XObjectGroupPolicy.h), passed to each membership operation.
///
/// Only the creation of child groups opens a change block of its own; every
/// other operation belongs to the caller's block. Operations that need a
/// folder (or a non-folder) and get another kind, an invalid group or an
/// index outside do nothing and answer the group, or the empty result.
/// Membership and tree operations live in XObjectGroup.cpp and
/// XObjectGroupTree.cpp.

#include "core/objects/XAttribute.h"
#include "core/objects/XObjectGroupPolicy.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XTypedObject.h"
#include "core/values/XColour.h"
#include "platform/kqutils/Vector.h"
#include "scenegraph/nodetypes/GroupNodes.h"

#include <string>

namespace KQX {

class XObjectGroup;
class XObjectGroupDef;

inline constexpr wchar_t ObjectGroupTypeName[] = L"ObjectGroup";

using XObjectGroupTable = XTypedTable<XObjectGroup, XSceneObject, XObjectGroupDef, ObjectGroupTypeName, XNodeTypeList<sg::GroupNode>>;

class XObjectGroup : public XTypedObject<XObjectGroupTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "objectGroup"
    static constexpr float HueDivisions = 14.0f;
    static constexpr float Saturation = 0.55f;
    static constexpr float Luminescence = 0.5f;
    /// For the scripting layer; the group itself does not use it.
    static constexpr int RandomHueCount = 1000;

    // Attributes.
    XAttribute Label() const { return Attribute(8); }
    XAttribute ParentGroupReference() const { return Attribute(9); }     ///< "ParentGroup"
    XAttribute ChildGroupReferenceArray() const { return Attribute(10); } ///< "ChildGroups"
    XAttribute IsGroupFolder() const { return Attribute(11); }
    XAttribute IsGroupSeparator() const { return Attribute(12); }
    XAttribute ObjectReferenceArray() const { return Attribute(13); }     ///< "Entities"
    XAttribute SubObjectType() const { return Attribute(14); }            ///< "SubEntityType"
    XAttribute SubObjectArray() const { return Attribute(15); }           ///< "SubEntities"
    XAttribute IsFocused() const { return Attribute(16); }
    XAttribute IsExpanded() const { return Attribute(17); }
    XAttribute IsActive() const { return Attribute(18); }                 ///< "IsEnabled"
    XAttribute IsEditable() const { return Attribute(19); }
    XAttribute IsSelectable() const { return Attribute(20); }
    XAttribute IsVisible() const { return Attribute(21); }
    XAttribute Colour() const { return Attribute(22); }

    // Kind.
    /// False for an invalid group, else the flag.
    bool IsFolder() const;
    bool IsSeparator() const;
    XObjectGroup& SetIsFolder(bool folder);
    XObjectGroup& SetIsSeparator(bool separator);

    // Colour.
    XColour GroupColour() const;
    XObjectGroup& SetGroupColour(const XColour& colour);
    XObjectGroup& SetGroupColour(float red, float green, float blue, float alpha);
    /// Alpha 1.
    XObjectGroup& SetGroupColour(float red, float green, float blue);
    /// The next colour of the tree's hue cycle: hue n / 14 where n counts
    /// the tree's ordinary groups (this one included when it is in the
    /// tree) minus one, brought into 0 to 14 by steps of 14; saturation
    /// 0.55, lightness 0.5.
    XObjectGroup& InitializeColour();
    /// The mean red, green and blue of the groups' colours, alpha 1; opaque
    /// white for an empty list.
    static XColour AverageColour(const KQutils::Vector<XObject>& groups);

    // Member objects (none for a folder).
    int ObjectCount() const;
    XObject Object(int index) const;
    /// The first member of that name.
    XObject Object(const std::wstring& name) const;
    /// Empties `out` and lists the members (a folder leaves `out` alone).
    XObjectGroup& Objects(KQutils::Vector<XObject>& out) const;
    /// Adds `object` when the policy supports it, and its associated
    /// objects that are not members yet; nothing when `object` is already a
    /// member. Under a policy without multiple membership each added object
    /// first leaves every group of the tree.
    XObjectGroup& AddObject(const XObject& object, const XObjectGroupPolicy& policy);
    /// Removes the first entry of each associated object, then of `object`.
    XObjectGroup& RemoveObject(const XObject& object, const XObjectGroupPolicy& policy);
    /// Moves the member at `from` before the member that stood at `to`
    /// (so (i, i + 1) changes nothing and nothing moves behind the last).
    XObjectGroup& ReorderObjects(int from, int to);
    /// Empties the members of an ordinary group.
    XObjectGroup& ClearObjects();
    /// Appends the members to the scene's selection, one step each; a
    /// folder does so for each child group.
    XObjectGroup& SelectObjects();
    /// AddObject / RemoveObject with the policy for each selected object.
    XObjectGroup& AddObjectsFromSelection(const XObjectGroupPolicy& policy);
    XObjectGroup& RemoveObjectsFromSelection(const XObjectGroupPolicy& policy);
    /// The same under the policy of the group's kind, chosen by its exact
    /// object type (display, collision, selection group); any other group
    /// does nothing.
    XObjectGroup& AddObjectsFromSelection();
    XObjectGroup& RemoveObjectsFromSelection();
    /// Appends (without emptying) each ordinary group of the subtree that
    /// holds `object`, in tree order.
    XObjectGroup& FindDescendantObject(const XObject& object, KQutils::Vector<XObject>& out) const;

    // Sub-object data (none for a folder).
    int SubObjectCount() const;
    /// -1 for a folder or an index outside.
    int SubObjectData(int index) const;
    XObjectGroup& SubObjectData(KQutils::Vector<int>& out) const;
    /// Appends unless present.
    XObjectGroup& AddSubObjectData(int value);
    XObjectGroup& RemoveSubObjectDataByValue(int value);
    XObjectGroup& RemoveSubObjectDataByIndex(int index);
    XObjectGroup& ClearSubObjects();

    // Flags over the path to the root (all false for a separator).
    bool IsActiveRecursive() const;
    bool IsEditableRecursive() const;
    bool IsSelectableRecursive() const;
    bool IsVisibleRecursive() const;
    /// True when this group or an ancestor is focused.
    bool IsFocusedRecursive() const;

    // Navigation (XObjectGroupTree.cpp).
    XObjectGroup ParentGroup() const;
    XObjectGroup RootGroup() const;
    /// The labels from the root down, joined by "|".
    std::wstring GroupPath() const;
    int ChildGroupCount() const;
    int DescendantGroupCount() const;
    int ChildGroupIndex(const XObjectGroup& child) const;
    XObjectGroup ChildGroup(int index) const;
    XObjectGroup ChildGroup(const std::wstring& label) const;
    XObjectGroup& ChildGroups(KQutils::Vector<XObject>& out) const;
    /// Appends the subtree below this group, depth first, pre-order.
    XObjectGroup& DescendantGroups(KQutils::Vector<XObject>& out) const;
    XObjectGroup PreviousSibling() const;
    XObjectGroup NextSibling() const;
    XObjectGroup PreviousSiblingFolder() const;
    XObjectGroup NextSiblingFolder() const;
    /// The parent's previous / next sibling folder, else the parent's parent.
    XObjectGroup PreviousAvailableFolder() const;
    XObjectGroup NextAvailableFolder() const;
    int FirstFolderIndex() const;
    int LastFolderIndex() const;

    // Creation: one change block each; the new entry sits right after this
    // group in its folder, or first in this folder; it is focused (every
    // other group of the tree loses focus), expanded, coloured, and
    // labelled with `label` or its type's display name. The empty group
    // when the folder holds objects, and for a group without a parent
    // (nothing is made then).
    XObjectGroup CreateChildGroup(const std::wstring& label);
    XObjectGroup CreateChildGroup() { return CreateChildGroup(std::wstring()); }
    XObjectGroup CreateChildFolder(const std::wstring& label);
    XObjectGroup CreateChildFolder() { return CreateChildFolder(std::wstring()); }
    XObjectGroup CreateChildSeparator();

    // Linking: into this folder, or into this group's parent folder.
    XObjectGroup& AddChildGroup(XObjectGroup& child);
    XObjectGroup& InsertChildGroup(XObjectGroup& child, int index);
    /// Taking entries out of a folder's list; the children keep their
    /// parent reference.
    XObjectGroup& RemoveChildGroups();
    XObjectGroup& RemoveChildGroup(int index);
    XObjectGroup& RemoveChildGroup(const std::wstring& label);
    XObjectGroup& RemoveChildGroup(const XObjectGroup& child);

    // Deletion of children with their subtrees.
    XObjectGroup& DeleteChildGroup(const XObjectGroup& child);
    XObjectGroup& DeleteChildGroup(const std::wstring& label);
    XObjectGroup& DeleteChildGroup(int index);
    XObjectGroup& DeleteChildGroups();

    // Order.
    /// Moves the child at `from` so that it ends at index `to`.
    XObjectGroup& ReorderChildGroups(int from, int to);
    /// One step in display order, into a neighbouring folder where one is
    /// in the way or at the end of the list.
    XObjectGroup& MoveUp();
    XObjectGroup& MoveDown();

    // Focus.
    XObjectGroup& ClearFocusGroups();
    /// Empties `out`; the focused groups of the tree, each once (this group
    /// first when it is focused).
    XObjectGroup& FocusGroups(KQutils::Vector<XObject>& out) const;
    int FocusGroupCount() const;

protected:
    // The root groups of its own scene stay (XSystemObjects.cpp).
    bool supportsDeletion() const override { return !isSystemGroup(); }
    bool supportsRenaming() const override { return !isSystemGroup(); }
    /// One of the three root groups (display, selection, collision) of the
    /// object's own scene.
    bool isSystemGroup() const;
    /// Deletes the child groups, then leaves the parent's list.
    void onDelete() override;
    /// Label = name, an ordinary, unfocused, expanded, editable, selectable
    /// and visible group without members or children, coloured red.
    void onInitialize() override;

private:
    /// The flag at `index` is true on this group and every ancestor (or,
    /// when `any`, on one of them); false for a separator.
    bool flagOnPath(XAttribute (XObjectGroup::*flag)() const, bool any) const;
    /// A folder or a separator (neither holds members).
    bool holdsNoObjects() const { return IsFolder() || IsSeparator(); }
    /// The member index of `object`, -1 when it is no member.
    int memberIndex(const XObject& object) const;
    /// Removes the first member equal to `object`.
    void removeMember(const XObject& object);
    /// Adds one object (step 5 of the membership addition).
    void addMember(const XObject& object, const XObjectGroupPolicy& policy);
    /// The folder a new or linked entry goes to: this group when it is a
    /// folder, else its parent.
    XObjectGroup linkTarget() const;
    /// The sibling folder nearest to this group in its parent's list, in
    /// the direction `step` (-1 or +1).
    XObjectGroup siblingFolder(int step) const;
    XObjectGroup sibling(int step) const;
    /// Takes this group out of its parent's list and inserts it into
    /// `folder` at `index`.
    void moveInto(XObjectGroup& folder, int index);
    XObjectGroup createChild(const std::wstring& label, bool folder, bool separator);
    /// The constant policy of the group's kind; null for a group of no
    /// typed kind (XObjectGroup.cpp).
    const XObjectGroupPolicy* kindPolicy() const;
};

class XObjectGroupDef : public XTypedDef<XObjectGroupTable> {};

extern template class XTypedObject<XObjectGroupTable>;
extern template class XTypedDef<XObjectGroupTable>;

} // namespace KQX
