// sg::Connection: switching a connection on and off as its members change
// and as it enters and leaves the scene.

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/changes/Database.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/Connection.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/scene/RecordedDependantWalk.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/scene/Scene.h"

namespace sg {

namespace {

/// Drops the destination's cached input and the source's cached outputs
/// pair by pair, unless an end is missing or removed, or another connection
/// feeds the destination explicitly.
class LinkClearer : public DualAttributeVisitor {
public:
    explicit LinkClearer(const Connection& connection) : m_connection(connection) {}

    bool preVisit(db::Attribute* source, db::Attribute* destination) override
    {
        if (!source || !destination || source->hasFlag(AttributeRemoved) || destination->hasFlag(AttributeRemoved))
            return false;
        if (Connection* feeding = Scene::getExplicitInputConnection(destination); feeding && feeding != &m_connection)
            return false;
        Scene::getAssignedUserdata(destination).clearInput();
        Scene::getAssignedUserdata(source).clearOutputs();
        return true;
    }

private:
    const Connection& m_connection;
};

/// Turns evaluation state bits on or off on an attribute and every leaf
/// below it.
class LeafFlagger : public AttributeVisitor {
public:
    LeafFlagger(int bits, bool on) : m_bits(bits), m_on(on) {}

    bool preVisit(db::Attribute* attribute) override
    {
        if (attribute->isComposite())
            return true;
        if (m_on)
            setEvaluationState(*attribute, m_bits);
        else
            clearEvaluationState(*attribute, m_bits);
        return true;
    }
    using AttributeVisitor::preVisit;

    void apply(db::Attribute* attribute)
    {
        preVisit(attribute);
        visitChildAttributes(attribute);
    }

private:
    int m_bits;
    bool m_on;
};

} // namespace

bool Connection::databaseRestoring() const
{
    const db::Database* database = getDatabase();
    return database && (database->isUndoing() || database->isRedoing() || database->isCancelling());
}

bool Connection::databaseClearing() const
{
    const db::Database* database = getDatabase();
    return database && (database->isClearing() || database->hasFlag(SceneClearing));
}

void Connection::onAttributeValueChanged(db::Attribute* changed)
{
    Node::onAttributeValueChanged(changed);
    if (databaseClearing())
        return;
    if (changed == m_enable) {
        if ((*m_enable)()) {
            m_connected = true;
            if (m_connectedSource && m_connectedDest)
                connectionEnabled();
        } else if (m_connected && m_connectedSource && m_connectedDest) {
            connectionDisabled();
        } else {
            // Disabled before both ends were set: setting them later must
            // not switch it on.
            m_connected = false;
        }
    } else if (changed == m_dest) {
        endChanged(m_connectedDest, getDest(), m_connectedSource, true);
    } else if (changed == m_source) {
        endChanged(m_connectedSource, getSource(), m_connectedDest, false);
    }
}

void Connection::endChanged(db::Attribute*& remembered, db::Attribute* value, db::Attribute* other, bool isDest)
{
    if (!value) {
        if (m_connected && m_connectedSource && m_connectedDest)
            connectionDisabled();
        return;
    }
    // A live connection switched to another end stops feeding the old pair
    // first: otherwise the old destination keeps its cached input.
    if (m_connected && remembered && other && remembered != value) {
        if (isDest)
            clearCaches(other, remembered);
        else
            clearCaches(remembered, other);
    }
    remembered = value;
    if (other && m_connected)
        connectionEnabled();
}

void Connection::connectionEnabled()
{
    turnOn(ConnectionActive);
    if (!m_connectedSource || !m_connectedDest)
        return;
    if (db::Attribute* input = Scene::getInputAttribute(m_connectedDest))
        clearCaches(input, m_connectedDest);
    clearCaches(m_connectedSource, m_connectedDest);
    DirtyVisitor::dirtyAttribute(m_connectedDest);
}

void Connection::connectionDisabled()
{
    if (getDatabase() && !databaseRestoring())
        assignSrcToDest();
    if (m_connectedSource && m_connectedDest) {
        clearCaches(m_connectedSource, m_connectedDest);
        // A member that had its own connection falls back to the member of
        // equal index of its enclosing attribute's input.
        db::CompositeAttribute* parent = m_connectedDest->getParentAttribute();
        if (parent && !parent->isNode()) {
            db::Attribute* parentInput = Scene::getInputAttribute(parent);
            db::CompositeAttribute* composite = parentInput ? parentInput->asComposite() : nullptr;
            if (composite)
                if (db::Attribute* counterpart = composite->getAttribute(unsigned(m_connectedDest->getIndex())))
                    clearCaches(counterpart, m_connectedDest);
        }
    }
    turnOff(ConnectionActive);
    m_connected = false;
    m_connectedSource = nullptr;
    m_connectedDest = nullptr;
}

void Connection::assignSrcToDest()
{
    db::Attribute* destination = getDest();
    db::Attribute* source = getSource();
    if (!destination || !source)
        return;
    LeafFlagger(AttributeUpdating, true).apply(destination);
    destination->assign(*source);
    LeafFlagger(AttributeUpdating | AttributeDirty, false).apply(destination);
}

void Connection::clearCaches(db::Attribute* source, db::Attribute* destination)
{
    LinkClearer clearer(*this);
    if (clearer.preVisit(source, destination))
        clearer.visitChildAttributes(source, destination);
}

void Connection::onNodeAddedImmediate()
{
    if (databaseClearing())
        return;
    m_enable->setValue((*m_enable)());
    m_source->setValue(getSource());
    m_dest->setValue(getDest());
}

void Connection::preNodeRemovedImmediate()
{
    if (!databaseClearing())
        m_enable->setValue(false);
}

void Connection::turnOnUndoable(unsigned bits) { m_undoableFlags->setValue(int(unsigned((*m_undoableFlags)()) | bits)); }
void Connection::turnOffUndoable(unsigned bits) { m_undoableFlags->setValue(int(unsigned((*m_undoableFlags)()) & ~bits)); }
bool Connection::hasUndoableFlag(unsigned bits) { return (unsigned((*m_undoableFlags)()) & bits) != 0; }

} // namespace sg
