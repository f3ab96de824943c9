// sg::Scene: the hooks of a run of new members placed at once (an
// attribute array grown by many elements, db::Database::processAddRun).
//
// Adding a member one by one marks each leaf of it dirty and walks from
// each to its dependants: its outputs, then what its enclosing attributes
// affect. A new member of a composite without connections has no outputs,
// and what the composite affects is the same for every member; once the
// first new member's walk has made all of that dirty, the walks from the
// others refuse everything they offer, and marking their leaves is all
// they do. The run takes that outcome without the walks.

#include "scenegraph/scene/Scene.h"

#include "database/attributes/CompositeAttribute.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/scene/RecordedWalk.h"
#include "scenegraph/visitors/AttributeVisitor.h"
#include "scenegraph/visitors/WalkedMembers.h"

#include <algorithm>
#include <vector>

namespace sg {

namespace {

/// True when a dirty walk offered `attribute` would refuse every leaf it
/// offers, as the dependency walk offers them (the leaf itself, or the
/// leaves below a composite, past pointer contents and members outside
/// the graph): each is dirty already.
bool offersOnlyDirty(db::Attribute* attribute)
{
    if (!attribute)
        return true;
    db::CompositeAttribute* composite = attribute->asComposite();
    if (!composite)
        return isDirty(*attribute);
    if (holdsPointers(*attribute))
        return true;
    for (unsigned i = 0; i < composite->size(); ++i) {
        db::Attribute* member = composite->getAttribute(i);
        if (member && !outsideGraph(*member) && !offersOnlyDirty(member))
            return false;
    }
    return true;
}

/// True when a pointer (a connection's end among them) points at an
/// attribute of the subtree of `attribute`.
bool pointedAt(db::Attribute& attribute)
{
    if (!attribute.getDependentPointers().empty())
        return true;
    const db::CompositeAttribute* composite = attribute.asComposite();
    for (unsigned i = 0; composite && i < composite->size(); ++i)
        if (db::Attribute* member = composite->getAttribute(i); member && pointedAt(*member))
            return true;
    return false;
}

/// True when the add hook dirties `attribute`: its parent node is a scene
/// node other than the scene.
bool inDirtiedNode(const db::Attribute& attribute)
{
    const db::Node* parent = attribute.getParentNode();
    return parent && !parent->isOfType(Scene::Def) && parent->isNodeType(sg::Node::Def);
}

/// What Scene::dirtyAttribute(attribute, true) marks, stopping at nested
/// nodes, each leaf by DirtyVisitor::dirtyLeafAlone.
class LeafMarker : public AttributeVisitor {
public:
    bool preVisit(db::Attribute* attribute) override
    {
        if (attribute->isNode())
            return false;
        if (!attribute->isComposite())
            DirtyVisitor::dirtyLeafAlone(attribute);
        return true;
    }
    using AttributeVisitor::preVisit;

    void mark(db::Attribute* attribute)
    {
        preVisit(attribute);
        visitChildAttributes(attribute);
    }
};

} // namespace

bool Scene::dirtiesRunAlone(const db::CompositeAttribute& parent)
{
    db::CompositeAttribute& composite = const_cast<db::CompositeAttribute&>(parent);
    if (parent.isNode() || !inDirtiedNode(parent) || findInputAttribute(&composite))
        return false;
    std::vector<db::Attribute*> related;
    findOutputAttributes(&composite, related);
    if (!related.empty())
        return false;
    // What every leaf below `parent` affects (Scene::findAffectedAttributes
    // climbs to the member of the node that holds it).
    findAffectedAttributes(&composite, related);
    for (db::Attribute* affected : related)
        if (affected == &parent || parent.isDescendantOf(affected) || !offersOnlyDirty(affected))
            return false;
    return true;
}

bool Scene::takesAdditionRun(const db::CompositeAttribute& parent)
{
    return !inDirtiedNode(parent) || dirtiesRunAlone(parent);
}

void Scene::onAttributesAddedImmediate(std::span<db::Attribute* const> attributes)
{
    db::CompositeAttribute* parent = attributes.empty() ? nullptr : attributes.front()->getParentAttribute();
    const bool alone =
        parent && dirtiesRunAlone(*parent) && std::ranges::all_of(attributes, [parent](db::Attribute* a) {
            return a->getParentAttribute() == parent && !a->isNode() && !pointedAt(*a);
        });
    if (!alone) {
        db::Database::onAttributesAddedImmediate(attributes);
        return;
    }
    // onAttributeAddedImmediate for each, less the walks and clearCaches,
    // which finds no input and no outputs to reset.
    LeafMarker marker;
    for (db::Attribute* attribute : attributes) {
        RecordedWalk::noteStructureChange();
        marker.mark(attribute);
    }
}

} // namespace sg
