// sg::Scene: the change list in change sets, cancel and clear, the undo
// caching rule, the database's immediate hooks and the clean-up walks they
// run when attributes come and go.

#include "scenegraph/scene/Scene.h"

#include "database/attributes/UpdateFlags.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/scene/RecordedWalk.h"
#include "scenegraph/scene/SceneCasts.h"
#include "scenegraph/visitors/AttributeVisitor.h"

namespace sg {

namespace {

/// The scene graph's state bits are no data of an attribute: what undo,
/// redo and cancel bring back takes them from the scene's hooks. An
/// attribute a flat schedule holds stays held (its state is in the
/// schedule's array, ScheduledStates.h).
const bool g_stateFlagsSet = (db::setStateFlags(AttributeDirty | AttributeUpdating | AttributeRemoved |
                                                AttributeCleaned | AttributeScheduled),
                              true);

/// `node` as a scene node, or null.
sg::Node* asSceneNode(db::Node* node)
{
    return node && node->isNodeType(sg::Node::Def) ? dynamic_cast<sg::Node*>(node) : nullptr;
}

/// True when the attribute's parent node is a scene node.
bool inSceneNode(const db::Attribute* attribute)
{
    const db::Node* parent = attribute->getParentNode();
    return parent && parent->isNodeType(sg::Node::Def);
}

/// Resets the cached link of a (source, destination) pair: the
/// destination's input and the source's outputs are found again on next
/// use. Fails for a missing or removed end, and when the destination is fed
/// explicitly by another source.
bool resetLink(db::Attribute* source, db::Attribute* destination)
{
    if (!source || !destination || source->hasFlag(AttributeRemoved) || destination->hasFlag(AttributeRemoved))
        return false;
    if (db::Attribute* input = Scene::getExplicitInputAttribute(destination); input && input != source)
        return false;
    Scene::getAssignedUserdata(destination).clearInput();
    Scene::getAssignedUserdata(source).clearOutputs();
    return true;
}

/// resetLink over two trees, member by member.
class LinkReset : public DualAttributeVisitor {
public:
    bool preVisit(db::Attribute* source, db::Attribute* destination) override
    {
        return resetLink(source, destination);
    }
};

/// Marks leaves dirty, stopping at nested nodes.
class LeafDirtier : public AttributeVisitor {
public:
    explicit LeafDirtier(bool dirtyLeaves) : m_dirtyLeaves(dirtyLeaves) {}

    bool preVisit(db::Attribute* attribute) override
    {
        if (attribute->isNode())
            return false;
        if (m_dirtyLeaves && !attribute->isComposite())
            DirtyVisitor::dirtyAttribute(attribute);
        return true;
    }
    using AttributeVisitor::preVisit;

private:
    bool m_dirtyLeaves;
};

/// Applies a step to every attribute it visits, going below an attribute
/// only when the step answered true.
template <typename Step>
class StepVisitor : public AttributeVisitor {
public:
    explicit StepVisitor(Step step) : m_step(step) {}
    bool preVisit(db::Attribute* attribute) override { return m_step(attribute); }
    using AttributeVisitor::preVisit;

private:
    Step m_step;
};

} // namespace

// The change list.

void Scene::customiseChangeSetPreCommit(db::ChangeSet& changes)
{
    if (!hasFlag(SceneClearing))
        dirtiedAttributes().listInto(changes);
}

void Scene::customiseChangeSet(db::ChangeSet& changes) { customiseChangeSetPreCommit(changes); }

void Scene::cancel()
{
    RecordedWalk::noteStructureChange();
    noteStructureChange();
    db::Database::cancel();
}

void Scene::clear()
{
    RecordedWalk::noteStructureChange();
    noteStructureChange();
    turnOn(SceneClearing);
    db::Database::clear();
    turnOff(SceneClearing);
}

// Undo caching.

bool Scene::shouldCacheForUndo(db::Attribute* attribute) const
{
    if (isUpdating(*attribute))
        return false;
    if (attribute->isRemoved())
        return true;
    // A value computed from other attributes is recomputed, not restored.
    if (!getAssignedUserdata(attribute).getAffecting().empty() && !attribute->isAttributeArray())
        return false;
    const db::Node* parent = attribute->getParentNode();
    if (!parent)
        return true;
    const sg::Node* node = sceneNodeCast(parent);
    return !(node && node->isBeingUpdated());
}

void Scene::beginReplay() { DirtyVisitor::holdQueued(); }

void Scene::endReplay() { DirtyVisitor::releaseQueued(); }

// Immediate hooks.

void Scene::onNodeAddedImmediate(db::Node* node)
{
    RecordedWalk::noteStructureChange();
    noteStructureChange();
    if (sg::Node* sceneNode = asSceneNode(node))
        sceneNode->onNodeAddedImmediate();
}

void Scene::onAttributeAddedImmediate(db::Attribute* attribute)
{
    RecordedWalk::noteStructureChange();
    const db::Node* parent = attribute->getParentNode();
    if (!parent || parent->isOfType(Scene::Def) || !parent->isNodeType(sg::Node::Def))
        return;
    dirtyAttribute(attribute, true);
    if (!attribute->isNode())
        clearCaches(attribute);
}

void Scene::preNodeRemovedImmediate(db::Node* node)
{
    RecordedWalk::noteStructureChange();
    noteStructureChange();
    if (isClearing() || hasFlag(SceneClearing))
        return;
    sg::Node* sceneNode = asSceneNode(node);
    if (!sceneNode)
        return;
    cleanupAttribute(sceneNode);
    sceneNode->preNodeRemovedImmediate();
}

void Scene::preAttributeRemovedImmediate(db::Attribute* attribute)
{
    RecordedWalk::noteStructureChange();
    if (isClearing() || hasFlag(SceneClearing) || !inSceneNode(attribute))
        return;
    cleanupAttribute(attribute);
    attribute->turnOn(AttributeRemoved);
}

void Scene::onAttributeValueChangedImmediate(db::Attribute* attribute)
{
    db::Database::onAttributeValueChangedImmediate(attribute);
    if (attribute && RecordedWalk::valueShapesWalks(*attribute))
        RecordedWalk::noteStructureChange();
    if (!attribute || !attribute->isNodeContainer())
        return;
    const sg::Node* owner = sceneNodeCast(attribute->getParentNode());
    if (attribute == m_rootNodes)
        noteStructureChange(); // a node's children tell it themselves (sg::Node)
    if (attribute == m_rootNodes || (owner && owner->getAttribute(sg::Node::ChildrenIndex) == attribute))
        dirtyMovedNodes(*attribute->asNodeContainer());
}

void Scene::onAttributeRenamedImmediate(db::Attribute*) { RecordedWalk::noteStructureChange(); }

void Scene::dirtyMovedNodes(db::NodeContainer& container)
{
    if (isClearing() || hasFlag(SceneClearing))
        return;
    // Only members placed since the container was last looked at can sit
    // elsewhere than when last told: a scene built by adding node after
    // node costs nothing per member already in place.
    std::vector<db::Attribute*> placed;
    container.takeNewlyMoved(placed);
    for (db::Attribute* member : placed) {
        if (member->getParentAttribute() != &container)
            continue;
        sg::Node* node = sceneNodeCast(member->asNode());
        if (!node || !node->notePlacement() || !node->asParentable())
            continue;
        if (db::Attribute* parentWorld = node->findAttribute(L"ParentWorldMatrix"))
            DirtyVisitor::dirtyAttribute(parentWorld);
    }
}

// The walks of the hooks.

void Scene::dirtyAttribute(db::Attribute* attribute, bool dirtyLeaves)
{
    LeafDirtier dirtier(dirtyLeaves);
    if (!attribute->isNode())
        dirtier.preVisit(attribute);
    dirtier.visitChildAttributes(attribute);
}

void Scene::clearCaches(db::Attribute* attribute)
{
    if (!attribute || attribute->isNode())
        return;
    LinkReset reset;
    if (db::Attribute* input = findInputAttribute(attribute); input && resetLink(input, attribute))
        reset.visitChildAttributes(input, attribute);
    std::vector<db::Attribute*> outputs;
    findOutputAttributes(attribute, outputs);
    for (db::Attribute* output : outputs)
        if (resetLink(attribute, output))
            reset.visitChildAttributes(attribute, output);
}

void Scene::cleanupAttribute(db::Attribute* attribute)
{
    if (!attribute->isNode())
        clearCaches(attribute);
    cleanAttribute(attribute);
}

void Scene::cleanAttribute(db::Attribute* attribute)
{
    const bool restoring = isUndoing() || isRedoing() || isCancelling();
    const auto clean = [this, restoring](db::Attribute* vanishing) {
        if (!vanishing || vanishing->isNode() || vanishing->hasFlag(AttributeRemoved))
            return false;
        vanishing->turnOn(AttributeCleaned);
        dirtiedAttributes().noteSkipped();
        // Undo, redo and cancel restore or drop the connection nodes themselves.
        if (!restoring) {
            if (db::Attribute* input = getExplicitInputAttribute(vanishing))
                disconnect(input, vanishing);
            std::vector<db::Attribute*> outputs;
            getExplicitOutputAttributes(vanishing, outputs);
            for (db::Attribute* output : outputs)
                if (output)
                    disconnect(vanishing, output);
        }
        return true;
    };
    if (!attribute->isNode() && !clean(attribute))
        return;
    StepVisitor<decltype(clean)> cleaner(clean);
    cleaner.visitChildAttributes(attribute);
}

} // namespace sg
