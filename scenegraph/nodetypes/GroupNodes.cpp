/*
 * Declares the attributes of the group and set membership nodes and binds them to typed members.
 * Each def constructor registers attributes at the indices of its node's enum, and the node
 * constructor looks the same indices up to cache pointers. Groups just hold data, while the
 * membership node recomputes its result from two reference lists.
 */
#include "scenegraph/nodetypes/GroupNodes.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "scenegraph/attributes/CompoundType.h"

#include <climits>
#include <unordered_set>

namespace sg {

GroupNodeDef::GroupNodeDef()
{
    using G = GroupNode;
    addString(L"Label", G::Label, 0, 0, std::wstring());
    addPointer<GroupNode>(L"ParentGroup", G::ParentGroup, 0, 0);
    addAttributeDef(new db::PointerArrayDef<GroupNode>(L"ChildGroups", 0, 0), G::ChildGroups);
    addBool(L"IsGroupFolder", G::IsGroupFolder, 0, 0, false);
    addBool(L"IsGroupSeparator", G::IsGroupSeparator, 0, 0, true);
    addAttributeDef(new db::PointerArrayDef<Node>(L"Entities", 0, 0), G::Entities);
    addInt(L"SubEntityType", G::SubEntityType, 0, 0, 0, INT_MIN, INT_MAX);
    addIntArray(L"SubEntities", G::SubEntities, 0, 0, 0, INT_MIN, INT_MAX);
    addBool(L"IsFocused", G::IsFocused, 0, 0, false);
    // These five share a default of true; IsFocused is registered apart because it starts false.
    for (const auto& [index, name] : {std::pair{G::IsExpanded, L"IsExpanded"}, {G::IsEnabled, L"IsEnabled"},
                                      {G::IsEditable, L"IsEditable"}, {G::IsSelectable, L"IsSelectable"},
                                      {G::IsVisible, L"IsVisible"}})
        addBool(name, index, 0, 0, true);
    addCompound(new ColourAttributeDef(L"Colour", 0, 0), G::Colour);
}

// The pointers are fetched by index once the Node base is built, so a def passed in must have the
// same attribute types at these indices.
GroupNode::GroupNode(const std::wstring& name, NodeDef* def, bool loading)
    : Node(name, def ? def : &Def, loading),
      m_label(getAttribute(Label)->asString()),
      m_parentGroup(typedChild<db::Pointer<GroupNode>>(*this, ParentGroup)),
      m_childGroups(typedChild<db::PointerArray<GroupNode>>(*this, ChildGroups)),
      m_entities(typedChild<db::PointerArray<Node>>(*this, Entities)),
      m_subEntityType(getAttribute(SubEntityType)->asInt()),
      m_subEntities(getAttribute(SubEntities)->asIntArray()),
      m_colour(typedChild<ColourAttribute>(*this, Colour))
{
}

SetMembershipNodeDef::SetMembershipNodeDef()
{
    addAttributeDef(new db::PointerArrayDef<db::Attribute>(L"A", 0, 0), SetMembershipNode::A);
    addAttributeDef(new db::PointerArrayDef<db::Attribute>(L"B", 0, 0), SetMembershipNode::B);
    addBool(L"Result", SetMembershipNode::Result, 0, 0, false);
}

SetMembershipNode::SetMembershipNode(const std::wstring& name, NodeDef* def, bool loading)
    : Node(name, def ? def : &Def, loading),
      m_a(typedChild<db::PointerArray<db::Attribute>>(*this, A)),
      m_b(typedChild<db::PointerArray<db::Attribute>>(*this, B)),
      m_result(getAttribute(Result)->asBool())
{
}

// Names the result as depending on either list, matching what compute reads. A list left out here
// would no longer report the result as affected when it changes.
void SetMembershipNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    Node::getAffectedAttributes(attribute, out);
    if (attribute == m_a || attribute == m_b)
        out.push_back(m_result);
}

void SetMembershipNode::compute(db::Attribute* attribute)
{
    Node::compute(attribute);
    if (attribute != m_result)
        return;
    // One pass over each list rather than every pair.
    std::unordered_set<const db::Attribute*> inA;
    // Nulls are skipped here and in the second loop, so unset references in both lists do not
    // count as a shared member.
    for (db::Attribute* target : m_a->getValue())
        if (target)
            inA.insert(target);
    bool shared = false;
    // Once shared is true it stays true and the lookup is skipped. With A holding p and q, and B
    // holding null and q, the null fails, q is found and the result is true. An empty list on
    // either side gives false.
    for (db::Attribute* target : m_b->getValue())
        shared = shared || (target && inA.count(target) != 0);
    m_result->setValue(shared);
}

} // namespace sg
