// sg::Node: construction, computing, the dependency rules and the removal
// hook. The hierarchy operations are in NodeHierarchy.cpp.

#include "scenegraph/scene/Node.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/UpdateFlags.h"
#include "database/changes/Database.h"
#include "scenegraph/scene/Connection.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/scene/MemberBinding.h"
#include "scenegraph/scene/PlainValues.h"
#include "scenegraph/scene/RecordedDependantWalk.h"
#include "scenegraph/scene/RecordedWalk.h"
#include "scenegraph/scene/Scene.h"
#include "scenegraph/scene/SceneCasts.h"
#include "scenegraph/visitors/AttributeVisitor.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <span>

namespace sg {

namespace {

/// What a node writes while an attribute updates (a compute, or the assign
/// from a connection) is a computed result: it passes no undo gate.
const bool g_computingFlagsSet = (db::setComputingFlags(AttributeUpdating), true);

bool clearing(const db::Database* database)
{
    return database && (database->isClearing() || database->hasFlag(SceneClearing));
}

/// Disconnects every attribute it visits from the outputs its node reports.
class OutputDisconnector : public AttributeVisitor {
public:
    explicit OutputDisconnector(Scene& scene) : m_scene(scene) {}

    bool preVisit(db::Attribute* attribute) override
    {
        std::vector<db::Attribute*> outputs;
        Scene::getExplicitOutputAttributes(attribute, outputs);
        for (db::Attribute* destination : outputs)
            if (destination)
                m_scene.disconnect(attribute, destination);
        return true;
    }
    using AttributeVisitor::preVisit;

private:
    Scene& m_scene;
};

} // namespace

Node::Node(const std::wstring& name, NodeDef* def, bool loading)
    : db::Node(name, def ? def : &Def, loading), m_anchor(*this)
{
    m_allowCompute = boundMember<db::BoolAttribute>(*this, AllowComputeIndex);
    m_children = boundMember<db::TypedNodeContainer<Node>>(*this, ChildrenIndex);
    m_inputConnections = boundMember<db::TypedNodeContainer<Connection>>(*this, InputConnectionsIndex);
    m_instanceParents = boundMember<db::PointerArray<Node>>(*this, InstanceParentsIndex);
    m_instanceChildren = boundMember<db::PointerArray<Node>>(*this, InstanceChildrenIndex);
    m_baseA = boundMember<db::BoolAttribute>(*this, BaseAIndex);
    m_baseB = boundMember<db::BoolAttribute>(*this, BaseBIndex);
    // The mark answers sceneNodeCast on the evaluation paths.
    if (isOfType(Def))
        setInternalFlags(db::ATTR_INTERNAL_LIBRARY_MARK);
}

Node::~Node()
{
    // The table first, then the anchor (a member declared last) empties the
    // handles, then the database node destroys the members.
    m_affectingTable.reset();
    DirtyVisitor::forgetQueued(this);
    RecordedWalk::noteStructureChange();
}

Scene* Node::getScene() const { return sceneCast(getDatabase()); }

void Node::compute(db::Attribute* attribute)
{
    if (attribute == m_baseB)
        computeNot();
}

void Node::computeNot() { m_baseB->setValue(!(*m_baseA)()); }

RenderableNode* Node::asRenderable() { return nullptr; }
ParentableNode* Node::asParentable() { return nullptr; }
TransformBaseNode* Node::asTransform() { return nullptr; }
Connection* Node::asSgConnection() { return nullptr; }
bool Node::isSgConnection() const { return false; }

void Node::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    if (attribute == m_baseA)
        out.push_back(m_baseB);
}

void Node::getAffectingAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    if (!m_affectingTable) {
        auto table = std::make_unique<AffectingTable>();
        std::vector<db::Attribute*> affected;
        for (unsigned i = 0; i < size(); ++i) {
            db::Attribute* member = getAttribute(i);
            affected.clear();
            affected.reserve(256);
            getAffectedAttributes(member, affected);
            for (db::Attribute* target : affected)
                table->emplace(target, member);
        }
        m_affectingTable = std::move(table);
    }
    const auto [first, last] = m_affectingTable->equal_range(attribute);
    for (auto it = first; it != last; ++it)
        out.push_back(it->second);
}

void Node::getOutputAttributes(const db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    if (!attribute)
        return;
    // Room for every connection at once: the scene time alone feeds one per
    // animation curve. (Every caller gathers into a list of its own.)
    const std::span<db::PointerAttribute* const> pointers = attribute->getDependentPointers();
    out.reserve(out.size() + pointers.size());
    for (db::PointerAttribute* pointer : pointers)
        if (Connection* connection = Connection::holding(pointer); connection && connection->getSource() == attribute)
            out.push_back(connection->getDest());
}

db::Attribute* Node::getInputAttribute(const db::Attribute* attribute) const
{
    if (!attribute)
        return nullptr;
    for (db::PointerAttribute* pointer : attribute->getDependentPointers())
        if (Connection* connection = Connection::holding(pointer); connection && connection->getDest() == attribute)
            return connection->getSource();
    return nullptr;
}

void Node::updateValue(db::Attribute* attribute)
{
    if (attribute)
        Node::nodeUpdateValue(attribute);
}

void Node::nodeUpdateValue(db::Attribute* member)
{
    if (isDirty(*member) && !clearing(getDatabase()) &&
        (holdsPlainValue(*member) || !member->isComposite()))
        UpdateVisitor::updateDirtyValue(*member);
}

void Node::postAttributeValueChanged(db::Attribute* attribute)
{
    // The common write, a number, vector or matrix already dirty (a result
    // written while it is brought up to date), takes the same steps as
    // below from one combined test. A held attribute's byte is asked and
    // cleaned inline: its writes are nearly all the flat schedule's steps.
    if (attribute && isDirty<HeldWay::Inline>(*attribute) && holdsPlainValue(*attribute) &&
        !attribute->getDef().hasFlag(DefinitionOutsideGraph) && !clearing(getDatabase())) [[likely]] {
        if (m_computeDepth != 0)
            clearEvaluationState<HeldWay::Inline>(*attribute, AttributeDirty);
        else
            DirtyVisitor::updateQueued();
        return;
    }
    postValueChangedInGeneral(attribute);
}

void Node::postValueChangedInGeneral(db::Attribute* attribute)
{
    if (!attribute)
        return;
    // Containers, connections' pointers and instance links shape the walks;
    // single values and plain value arrays do not. The kinds of plain
    // values answer without asking the attribute.
    if (!holdsPlainValue(*attribute)) {
        if (RecordedWalk::valueShapesWalks(*attribute))
            RecordedWalk::noteStructureChange();
        if (attribute == m_children || attribute == m_instanceChildren || attribute == m_instanceParents)
            if (Scene* scene = getScene())
                scene->noteStructureChange();
        if (attribute->isComposite())
            return;
    }
    if (clearing(getDatabase()) || attribute->getDef().hasFlag(DefinitionOutsideGraph))
        return;
    if (!isDirty(*attribute))
        DirtyVisitor::dirtyDependentAttributes(attribute);
    else if (m_computeDepth == 0)
        // A dirty attribute's dependants are dirty already, so no walk
        // starts; the immediate updates queued when it was made dirty (a
        // new array element, a new node) would otherwise wait for some
        // later walk.
        DirtyVisitor::updateQueued();
    if (m_computeDepth != 0)
        clearEvaluationState(*attribute, AttributeDirty);
}

bool Node::dirtiesAlikeAfterWrite(db::Attribute& told, db::Attribute& member)
{
    const auto walksFromHolder = [](db::Attribute& written) {
        return holdsPlainValue(written) && !written.getDef().hasFlag(DefinitionOutsideGraph) && !isDirty(written) &&
               DirtyVisitor::walksFromItsHolder(&written);
    };
    return m_computeDepth == 0 && !clearing(getDatabase()) && told.getParentAttribute() == member.getParentAttribute() &&
           walksFromHolder(told) && walksFromHolder(member);
}

void Node::allowComputeChanged()
{
    // Outputs left alone while compute was off would otherwise keep stale values.
    if (getDatabase() && !clearing(getDatabase()) && (*m_allowCompute)())
        dirtyComputedOutputs();
}

db::Attribute* Node::getReferenceAttribute(db::Attribute* attribute)
{
    return ReferenceVisitor::referenceAttribute(attribute);
}

void Node::dirtyComputedOutputs()
{
    std::vector<db::Attribute*> affecting;
    for (unsigned i = 0; i < size(); ++i) {
        db::Attribute* member = getAttribute(i);
        affecting.clear();
        getAffectingAttributes(member, affecting);
        if (!affecting.empty())
            DirtyVisitor::dirtyAttribute(member);
    }
}

void Node::onNodeAddedImmediate()
{
    if (!clearing(getDatabase()))
        dirtyComputedOutputs();
}
void Node::preNodeRemovedImmediate() {}

void Node::preRemove(bool undoing)
{
    db::Database* database = getDatabase();
    if (undoing || !database || database->isClearing())
        return;
    Scene* scene = getScene();
    if (!scene)
        return;
    // Connections into the node live in its own "InputConnections" and leave
    // with it; what feeds other nodes is disconnected here.
    OutputDisconnector disconnector(*scene);
    disconnector.visitChildAttributes(this);
}

} // namespace sg
