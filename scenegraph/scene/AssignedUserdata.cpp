#include "scenegraph/scene/AssignedUserdata.h"

#include "scenegraph/scene/Scene.h"
#include "scenegraph/scene/SceneCasts.h"

#include <string_view>

namespace sg {

AssignedUserdata::AssignedUserdata(db::Attribute& attribute) : db::AssignedUserdata(attribute), m_anchor(*this) {}

AssignedUserdata::~AssignedUserdata() = default;

bool AssignedUserdata::startFilling(unsigned bit) const
{
    auto* self = const_cast<AssignedUserdata*>(this);
    if (self->hasFlag(bit))
        return false;
    self->turnOn(bit);
    return true;
}

db::Attribute* AssignedUserdata::getInput() const
{
    if (startFilling(InputCached))
        m_input = Scene::findInputAttribute(&getAttribute());
    return m_input;
}

const std::vector<db::Attribute*>& AssignedUserdata::getOutputs() const
{
    if (startFilling(OutputsCached))
        Scene::findOutputAttributes(&getAttribute(), m_outputs);
    return m_outputs;
}

const std::vector<db::Attribute*>& AssignedUserdata::getAffecting() const
{
    if (startFilling(AffectingCached))
        Scene::findAffectingAttributes(&getAttribute(), m_affecting);
    return m_affecting;
}

const std::vector<db::Attribute*>& AssignedUserdata::getAffected() const
{
    if (startFilling(AffectedCached))
        Scene::findAffectedAttributes(&getAttribute(), m_affected);
    return m_affected;
}

AssignedUserdata::HierarchyLink AssignedUserdata::getHierarchyLink() const
{
    if (m_hierarchyLinkKnown)
        return m_hierarchyLink;
    const HierarchyLink link = findHierarchyLink();
    if (!getAttribute().isDynamic()) {
        m_hierarchyLink = link;
        m_hierarchyLinkKnown = true;
    }
    return link;
}

Node* AssignedUserdata::getLinkedNode() const
{
    return getHierarchyLink() == HierarchyLink::None ? nullptr : sceneNodeCast(getAttribute().getParentNode());
}

AssignedUserdata::HierarchyLink AssignedUserdata::findHierarchyLink() const
{
    db::Attribute& attribute = getAttribute();
    if (attribute.isNode())
        return HierarchyLink::None;
    db::CompositeAttribute* parent = attribute.getParentAttribute();
    if (!parent || !parent->isNode())
        return HierarchyLink::None;
    const std::wstring_view name = attribute.getName();
    const HierarchyLink link = name == L"WorldMatrix"         ? HierarchyLink::WorldMatrix
                               : name == L"ParentWorldMatrix" ? HierarchyLink::ParentWorldMatrix
                               : name == L"Redraw"            ? HierarchyLink::Redraw
                               : name == L"RedrawParent"      ? HierarchyLink::RedrawParent
                                                              : HierarchyLink::None;
    if (link == HierarchyLink::None)
        return link;
    Node* node = sceneNodeCast(parent->asNode());
    const bool ofLinkedType = node && (link == HierarchyLink::WorldMatrix         ? node->asTransform() != nullptr
                                       : link == HierarchyLink::ParentWorldMatrix ? node->asParentable() != nullptr
                                                                                  : node->asRenderable() != nullptr);
    return ofLinkedType ? link : HierarchyLink::None;
}

void AssignedUserdata::clearInput()
{
    turnOff(InputCached);
    m_input = nullptr;
}

void AssignedUserdata::clearOutputs()
{
    turnOff(OutputsCached);
    m_outputs.clear();
}

void AssignedUserdata::clearAffected()
{
    turnOff(AffectedCached);
    m_affected.clear();
}

void AssignedUserdata::clearAffecting()
{
    turnOff(AffectingCached);
    m_affecting.clear();
}

} // namespace sg
