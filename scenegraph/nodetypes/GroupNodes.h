#pragma once
/// \file
/// Groups of scene nodes: sg::GroupNode, a named set of nodes with its
/// place in a tree of groups and display and editing switches, and four
/// kinds told apart only by type (collision sets, display layers,
/// selection sets, the selection itself); and sg::SetMembershipNode, which
/// tells whether two lists of attribute references share a member.
///
/// Group members after the node's:
/// | 8  | "Label"            | string | "" |
/// | 9  | "ParentGroup"      | pointer to GroupNode | null for a top group |
/// | 10 | "ChildGroups"      | pointer array of GroupNode | |
/// | 11 | "IsGroupFolder"    | bool | false |
/// | 12 | "IsGroupSeparator" | bool | true |
/// | 13 | "Entities"         | pointer array of Node | the members |
/// | 14 | "SubEntityType"    | int  | 0 |
/// | 15 | "SubEntities"      | int array | indices of member sub-elements |
/// | 16-21 | "IsFocused" (false), "IsExpanded", "IsEnabled", "IsEditable", "IsSelectable", "IsVisible" (true) | bool | |
/// | 22 | "Colour"           | Colour | (1, 1, 1, 1) |
///
/// Nothing in a group computes or affects anything else; the application
/// writes both sides of a parent-child link itself.

#include "database/attributes/TypedPointer.h"
#include "database/containers/TypedPointerArray.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/scene/NodeType.h"
#include "scenegraph/scene/Node.h"

namespace sg {

class GroupNode;
class GroupNodeDef : public NodeTypeDef<GroupNode, NodeDef> {
public:
    GroupNodeDef();
};

class GroupNode : public Node {
    SG_NODE_TYPE_IDENTITY(GroupNodeDef)

public:
    enum : unsigned {
        Label = 8,
        ParentGroup,
        ChildGroups,
        IsGroupFolder,
        IsGroupSeparator,
        Entities,
        SubEntityType,
        SubEntities,
        IsFocused,
        IsExpanded,
        IsEnabled,
        IsEditable,
        IsSelectable,
        IsVisible,
        Colour,
    };

    /// A null `def` means GroupNode::Def.
    explicit GroupNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    db::StringAttribute& getLabel() const { return *m_label; }
    db::Pointer<GroupNode>& getParentGroup() const { return *m_parentGroup; }
    db::PointerArray<GroupNode>& getChildGroups() const { return *m_childGroups; }
    db::PointerArray<Node>& getEntities() const { return *m_entities; }
    db::IntAttribute& getSubEntityType() const { return *m_subEntityType; }
    db::IntArrayAttribute& getSubEntities() const { return *m_subEntities; }
    /// One of the switches IsGroupFolder, IsGroupSeparator, IsFocused ... IsVisible.
    db::BoolAttribute& getSwitch(unsigned index) const { return *getAttribute(index)->asBool(); }
    ColourAttribute& getColour() const { return *m_colour; }

private:
    void destruct() override { this->~GroupNode(); }

    db::StringAttribute* m_label;
    db::Pointer<GroupNode>* m_parentGroup;
    db::PointerArray<GroupNode>* m_childGroups;
    db::PointerArray<Node>* m_entities;
    db::IntAttribute* m_subEntityType;
    db::IntArrayAttribute* m_subEntities;
    ColourAttribute* m_colour;
};

/// ClassID "CollisionSet": its "Entities" are read as physics joints.
SG_IDENTITY_NODE_TYPE(CollisionGroupNode, GroupNode);
/// ClassID "DisplayLayer".
SG_IDENTITY_NODE_TYPE(DisplayGroupNode, GroupNode);
/// ClassID "SelectionSet": a stored selection.
SG_IDENTITY_NODE_TYPE(SelectionGroupNode, GroupNode);
/// ClassID "Selection": the current selection; "SubEntityType" is the
/// sub-object edit mode while exactly one entity is selected.
SG_IDENTITY_NODE_TYPE(SelectionNode, GroupNode);

class SetMembershipNode;
class SetMembershipNodeDef : public NodeTypeDef<SetMembershipNode, NodeDef> {
public:
    SetMembershipNodeDef();
};

/// "Result" is true when an element of "A" (8) and one of "B" (9) refer to
/// the same attribute (by identity, not by value).
class SetMembershipNode : public Node {
    SG_NODE_TYPE_IDENTITY(SetMembershipNodeDef)

public:
    enum : unsigned { A = 8, B, Result };

    /// A null `def` means SetMembershipNode::Def.
    explicit SetMembershipNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                               bool loading = false);

    db::PointerArray<db::Attribute>& getA() const { return *m_a; }
    db::PointerArray<db::Attribute>& getB() const { return *m_b; }
    db::BoolAttribute& getResult() const { return *m_result; }

    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;

protected:
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~SetMembershipNode(); }

    db::PointerArray<db::Attribute>* m_a;
    db::PointerArray<db::Attribute>* m_b;
    db::BoolAttribute* m_result;
};

} // namespace sg
