#pragma once
/// \file
/// The typed handles of a scene's groups and settings objects, with their
/// definitions: the kinds of KQX::XObjectGroup (XObjectGroup.h)
/// KQX::XDisplayGroup, KQX::XSelectionGroup and KQX::XCollisionGroup, and
/// KQX::XViewportSettings (sg::ViewportEditorSettingsNode). The scene
/// settings and the selection have headers of their own, included here.
///
/// Each group kind has one constant policy (`Policy`, an object of its
/// policy class in XGroupPolicies.h) and the typed conveniences of
/// KQX::XTypedGroup: its membership operations pass that policy, and child
/// groups come back as handles of the kind. A display group admits any
/// object, in one display group of its tree only; a selection group admits
/// any object, in as many selection groups as wanted; a collision group
/// admits physics joints (several groups each), and a physics body added
/// to or removed from it brings its physics joint along.

#include "core/objects/XGroupPolicies.h"
#include "core/objects/XObjectGroup.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/EditorSettingsNodes.h"
#include "scenegraph/nodetypes/GroupNodes.h"

namespace KQX {

class XDisplayGroup;
class XDisplayGroupDef;
class XSelectionGroup;
class XSelectionGroupDef;
class XCollisionGroup;
class XCollisionGroupDef;
class XViewportSettings;
class XViewportSettingsDef;

inline constexpr wchar_t DisplayGroupTypeName[] = L"DisplayGroup";
inline constexpr wchar_t SelectionGroupTypeName[] = L"SelectionGroup";
inline constexpr wchar_t CollisionGroupTypeName[] = L"CollisionGroup";
inline constexpr wchar_t ViewportSettingsTypeName[] = L"ViewportSettings";

using XDisplayGroupTable = XTypedTable<XDisplayGroup, XObjectGroup, XDisplayGroupDef, DisplayGroupTypeName, XNodeTypeList<sg::DisplayGroupNode>>;
using XSelectionGroupTable = XTypedTable<XSelectionGroup, XObjectGroup, XSelectionGroupDef, SelectionGroupTypeName, XNodeTypeList<sg::SelectionGroupNode>>;
using XCollisionGroupTable = XTypedTable<XCollisionGroup, XObjectGroup, XCollisionGroupDef, CollisionGroupTypeName, XNodeTypeList<sg::CollisionGroupNode>>;
using XViewportSettingsTable = XTypedTable<XViewportSettings, XSceneObject, XViewportSettingsDef, ViewportSettingsTypeName, XNodeTypeList<sg::ViewportEditorSettingsNode>>;

/// The typed conveniences the three group kinds share (`Handle` is the
/// kind's class, whose static `Policy` the membership operations pass).
/// The forms of XObjectGroup that take a policy stay available.
template <class Table>
class XTypedGroup : public XTypedObject<Table> {
public:
    using Handle = typename Table::Handle;
    using XTypedObject<Table>::XTypedObject;
    using XObjectGroup::AddObject;
    using XObjectGroup::AddObjectsFromSelection;
    using XObjectGroup::RemoveObject;
    using XObjectGroup::RemoveObjectsFromSelection;

    /// XObjectGroup::AddObject under the kind's policy; answers this group.
    Handle& AddObject(const XObject& object)
    {
        XObjectGroup::AddObject(object, Handle::Policy);
        return self();
    }
    /// XObjectGroup::RemoveObject under the kind's policy.
    Handle& RemoveObject(const XObject& object)
    {
        XObjectGroup::RemoveObject(object, Handle::Policy);
        return self();
    }
    /// Each selected object of the scene joins / leaves under the kind's
    /// policy (nothing for a folder or a separator).
    Handle& AddObjectsFromSelection()
    {
        XObjectGroup::AddObjectsFromSelection(Handle::Policy);
        return self();
    }
    Handle& RemoveObjectsFromSelection()
    {
        XObjectGroup::RemoveObjectsFromSelection(Handle::Policy);
        return self();
    }

protected:
    /// XObjectGroup::CreateChildGroup (a group of this group's own type)
    /// as a handle of the kind; empty on failure.
    Handle createChildGroup() { return Handle(this->CreateChildGroup()); }
    /// XObjectGroup::ChildGroup as a handle of the kind.
    Handle childGroup(int index) const { return Handle(this->ChildGroup(index)); }
    Handle childGroup(const std::wstring& label) const { return Handle(this->ChildGroup(label)); }

private:
    Handle& self() { return static_cast<Handle&>(*this); }
};

class XDisplayGroup : public XTypedGroup<XDisplayGroupTable> {
public:
    using XTypedGroup::XTypedGroup;

    /// Admits any object, in one display group of a tree only.
    static const XDisplayGroupPolicy Policy;

    /// A new child display group (XObjectGroup::CreateChildGroup).
    XDisplayGroup AddDisplayGroup() { return createChildGroup(); }
    /// The child at `index` / the first child labelled `label`.
    XDisplayGroup DisplayGroup(int index) const { return childGroup(index); }
    XDisplayGroup DisplayGroup(const std::wstring& label) const { return childGroup(label); }
    /// XSceneObject::DisplayGroup, which the two above would hide.
    using XSceneObject::DisplayGroup;
};
class XDisplayGroupDef : public XTypedDef<XDisplayGroupTable> {};

class XSelectionGroup : public XTypedGroup<XSelectionGroupTable> {
public:
    using XTypedGroup::XTypedGroup;

    /// Admits any object, in any number of selection groups.
    static const XSelectionGroupPolicy Policy;

    XSelectionGroup AddSelectionGroup() { return createChildGroup(); }
    XSelectionGroup SelectionGroup(int index) const { return childGroup(index); }
};
class XSelectionGroupDef : public XTypedDef<XSelectionGroupTable> {};

class XCollisionGroup : public XTypedGroup<XCollisionGroupTable> {
public:
    using XTypedGroup::XTypedGroup;

    /// Admits physics joints, in any number of collision groups; a physics
    /// body joins and leaves as its physics joint.
    static const XCollisionGroupPolicy Policy;

    XCollisionGroup AddCollisionGroup() { return createChildGroup(); }
    XCollisionGroup CollisionGroup(int index) const { return childGroup(index); }
    /// Empties `out`, then lists the members that are physics joints (of
    /// the physics joint node type or one derived from it), in member order.
    XCollisionGroup& PhysicsJoints(KQutils::Vector<XObject>& out) const;
};
class XCollisionGroupDef : public XTypedDef<XCollisionGroupTable> {};

/// The choices of a scene's four viewports: each attribute is an array
/// with one element per viewport index.
class XViewportSettings : public XTypedObject<XViewportSettingsTable> {
public:
    using XTypedObject::XTypedObject;

    static constexpr int ViewportCount = 4;

    /// The name of the camera object each viewport looks through.
    XAttribute Camera() const { return Attribute(sg::ViewportEditorSettingsNode::Camera); }
    /// A KQX::XColourMode value per viewport.
    XAttribute ColourMode() const { return Attribute(sg::ViewportEditorSettingsNode::ColourMode); }
    /// 0 "Normal", 1 "XRay".
    XAttribute DisplayMode() const { return Attribute(sg::ViewportEditorSettingsNode::DisplayMode); }
    /// 0 "None", 1 "Standard", 2 "Detailed".
    XAttribute HeadsUpMode() const { return Attribute(sg::ViewportEditorSettingsNode::HeadsUpMode); }
    /// Per viewport, the list of object type names it hides.
    XAttribute DisplayFilter() const { return Attribute(sg::ViewportEditorSettingsNode::DisplayFilter); }

protected:
    /// Four elements each: camera i of the scene (perspective, top, front,
    /// side), display mode "XRay", colour mode 0, heads-up mode "Standard",
    /// no hidden type.
    void onInitialize() override;
};
class XViewportSettingsDef : public XTypedDef<XViewportSettingsTable> {};

extern template class XTypedObject<XDisplayGroupTable>;
extern template class XTypedDef<XDisplayGroupTable>;
extern template class XTypedObject<XSelectionGroupTable>;
extern template class XTypedDef<XSelectionGroupTable>;
extern template class XTypedObject<XCollisionGroupTable>;
extern template class XTypedDef<XCollisionGroupTable>;
extern template class XTypedObject<XViewportSettingsTable>;
extern template class XTypedDef<XViewportSettingsTable>;

} // namespace KQX
