/*
 * Fills and clears the cached relations of one attribute, works out which built-in hierarchy link
 * it is an end of, and ties the record's lifetime to the recorded walks. The inline getters call a
 * fill when their cache bit is off; the fill sets the bit and asks Scene for the answer. Each
 * clear drops bit and value together and notes a structure change, as does the destructor, so
 * recordings made from the old relations do not outlive them.
 */
#include "scenegraph/scene/AssignedUserdata.h"

#include "scenegraph/scene/Scene.h"
#include "scenegraph/scene/SceneCasts.h"
#include "scenegraph/scene/ScheduledStates.h"

#include <string_view>

namespace sg {

AssignedUserdata::AssignedUserdata(db::Attribute& attribute) : db::AssignedUserdata(attribute), m_anchor(*this) {}

// A recording may hold the attribute: it dies with the structure version.
AssignedUserdata::~AssignedUserdata()
{
    // The attribute dies: its recording must not reach it again.
    if (m_parkedIn)
        m_parkedIn->releaseParked(m_parkedStep);
    // Nor the schedule holding its evaluation state.
    ScheduledStates::handBackDying(getAttribute());
    getAttribute().setLibraryWalkMark(false);
    RecordedWalk::noteStructureChange();
}

// Called while no recordings exist. A stamp equal to the current version's low 32 bits means that
// walk has already started at this version, and the new recording is told so, since the stamps are
// no longer consulted once recordings exist.
void AssignedUserdata::makeRecordedWalks()
{
    m_walks = std::make_unique<RecordedWalks>();
    const auto now = static_cast<std::uint32_t>(RecordedWalk::structureVersion());
    if (m_firstDependantRun == now)
        std::get<RecordedDependantWalk>(*m_walks).noteEarlierRun();
    if (m_firstAffectingRun == now)
        std::get<RecordedAffectingWalk>(*m_walks).noteEarlierRun();
}

AssignedUserdata& AssignedUserdata::attach(db::Attribute& attribute) { return Scene::getAssignedUserdata(&attribute); }

void AssignedUserdata::fillInput() const
{
    // The bit goes on before the search, so a request for the same input during the search gets
    // the present m_input instead of starting the search again. The other three fills keep this
    // order too.
    const_cast<AssignedUserdata*>(this)->turnOn(InputCached);
    m_input = Scene::findInputAttribute(&getAttribute());
}

void AssignedUserdata::fillOutputs() const
{
    const_cast<AssignedUserdata*>(this)->turnOn(OutputsCached);
    // The list is filled in place; it starts empty, and clearOutputs empties it whenever it turns
    // the bit off.
    Scene::findOutputAttributes(&getAttribute(), m_outputs);
}

void AssignedUserdata::fillAffecting() const
{
    const_cast<AssignedUserdata*>(this)->turnOn(AffectingCached);
    Scene::findAffectingAttributes(&getAttribute(), m_affecting);
}

void AssignedUserdata::fillAffected() const
{
    const_cast<AssignedUserdata*>(this)->turnOn(AffectedCached);
    Scene::findAffectedAttributes(&getAttribute(), m_affected);
}

AssignedUserdata::HierarchyLink AssignedUserdata::workOutHierarchyLink() const
{
    const HierarchyLink link = findHierarchyLink();
    // A dynamic attribute's answer is not kept, so m_hierarchyLinkKnown stays false for it and
    // neither isKnownSource nor the link part of isKnownFed can hold.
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
    // Only a direct member of a node can be a link end; one nested in a compound has a parent that
    // is not a node and gives None.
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
    // The name alone is not enough: a member called "Redraw" on a node that is not renderable
    // gives None. Both redraw names share the renderable test.
    Node* node = sceneNodeCast(parent->asNode());
    const bool ofLinkedType = node && (link == HierarchyLink::WorldMatrix         ? node->asTransform() != nullptr
                                       : link == HierarchyLink::ParentWorldMatrix ? node->asParentable() != nullptr
                                                                                  : node->asRenderable() != nullptr);
    return ofLinkedType ? link : HierarchyLink::None;
}

void AssignedUserdata::clearInput()
{
    // Noted even when nothing was cached. After the clear, the next getInput searches again.
    RecordedWalk::noteStructureChange();
    turnOff(InputCached);
    m_input = nullptr;
}

void AssignedUserdata::clearOutputs()
{
    RecordedWalk::noteStructureChange();
    turnOff(OutputsCached);
    m_outputs.clear();
}

void AssignedUserdata::clearAffected()
{
    RecordedWalk::noteStructureChange();
    turnOff(AffectedCached);
    m_affected.clear();
}

void AssignedUserdata::clearAffecting()
{
    RecordedWalk::noteStructureChange();
    turnOff(AffectingCached);
    m_affecting.clear();
}

} // namespace sg
