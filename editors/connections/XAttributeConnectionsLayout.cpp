// The attribute graph's columns (inputs left of the selection, outputs
// right) and its wires.
#include "core/application/XScene.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransform.h"
#include "editors/connections/XAttributeConnectionsControl.h"
#include "editors/connections/XAttributeConnectionsData.h"

#include <algorithm>
#include <map>
#include <set>

namespace KQXUI {

using KQX::XAttribute;
using KQX::XObject;
using KQutils::KQPoint2D;

// Columns ---------------------------------------------------------------

void XAttributeConnectionsControl::layoutObjects()
{
    // Columns come first, because calculatePositions only reads m_columns. The boxes must already
    // exist, since an object without one is refused a column.
    assignObjectsToColumns();
    calculatePositions();
    // Every box to its place; one without a place to the origin.
    for (const auto& [id, node] : Objects()) {
        const auto found = m_objectPositions.find(id);
        node->setOrigin(found == m_objectPositions.end() ? KQPoint2D{0.0f, 0.0f} : found->second);
    }
}

// Starts a separate walk for an object the selection did not reach: the object in column 0, its
// inputs from -1 leftwards, its outputs from 1 rightwards. Inputs are walked first, so an object
// reachable both ways ends up on the left.
void XAttributeConnectionsControl::assignFrom(const XObject& object)
{
    m_currentColumn = 0;
    assignObjectToColumn(object);
    const auto walk = [&](int column, int direction) {
        m_currentColumn = column;
        recursiveAssignObjectsToColumns(object, direction);
    };
    walk(-1, Input);
    walk(1, Output);
}

// Rebuilds m_columns and m_assignedObjects from nothing. The first placement of an object wins, so
// the order of the steps decides the picture: selected objects with their hierarchy neighbours and
// connections, then unreached objects, then a sort inside each column.
void XAttributeConnectionsControl::assignObjectsToColumns()
{
    m_assignedObjects.clear();
    m_columns.clear();
    KQutils::Vector<XObject> selection;
    m_scene.Selection().Objects(selection);
    // Ancestors before their descendants: by depth in the hierarchy (a
    // strict ordering, so that the sort is sound for any selection).
    const auto depth = [](const XObject& object) {
        int levels = 0;
        for (XObject up = object.Parent(); up.IsValid(); up = up.Parent())
            ++levels;
        return levels;
    };
    // The depth is stored beside the object, so the parent chain is climbed once per object and
    // not on every comparison.
    std::vector<std::pair<int, XObject>> sorted;
    for (const XObject& object : selection)
        sorted.emplace_back(depth(object), object);
    // Parents go first so that they claim column 0 and push their children right. With transform A
    // and its transform child B both selected, A takes column 0 and B column 1, and B's own turn
    // no longer moves it. Stability keeps the selection order among equal depths.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [levels, object] : sorted) {
        m_currentColumn = 0;
        assignObjectToColumn(object);
        // Placing the hierarchy neighbours before the walks gives them their side even if a
        // connection leads the other way. This call also changes m_currentColumn, which is why it
        // is set again before each walk.
        assignNeighbouringObjectsToColumn(object);
        m_currentColumn = -1;
        recursiveAssignObjectsToColumns(object, Input);
        m_currentColumn = 1;
        recursiveAssignObjectsToColumns(object, Output);
    }
    // Objects reached by no walk from the selection start walks of their own.
    std::size_t missing = m_createdObjects.size() - m_assignedObjects.size();
    // Each pass starts a walk from every object still unplaced at its turn; one walk may place
    // several, so the test is repeated per object.
    while (missing > 0) {
        for (const auto& [id, object] : m_createdObjects)
            if (!m_assignedObjects.count(id))
                assignFrom(object);
        const std::size_t now = m_createdObjects.size() - m_assignedObjects.size();
        // Stops when all are placed or when a pass placed nothing. Without the second test, an
        // object that has no box would be refused in every pass and the loop would not end.
        if (now == 0 || now >= missing)
            break;
        missing = now;
    }
    m_currentColumn = 0;
    for (const auto& [id, object] : m_createdObjects)
        assignObjectToColumn(object);
    // Each column by type, then by name.
    for (auto& [index, column] : m_columns)
        std::sort(column.begin(), column.end(), [](const XObject& a, const XObject& b) {
            // Sorting makes the order inside a column depend on type and name instead of on the
            // order in which the walks met the objects.
            const std::wstring typeA = a.ObjectType(), typeB = b.ObjectType();
            return typeA == typeB ? a.Name() < b.Name() : typeA < typeB;
        });
}

// Puts the object in m_currentColumn and returns true only if it was newly placed. An object
// without a box, or one already in a column, is left alone and gives false, which the recursive
// walk relies on to end on cycles.
bool XAttributeConnectionsControl::assignObjectToColumn(const XObject& object)
{
    if (!FindObject(object.ObjectID()) || m_assignedObjects.count(object.ObjectID()))
        return false;
    m_columns[m_currentColumn].push_back(object);
    m_assignedObjects.insert(object.ObjectID());
    return true;
}

// Places a transform's parent on the left and its transform children on the right, without walking
// on from them. Leaves m_currentColumn at -1 or 1 or as it was, so callers must set it before
// placing anything else.
void XAttributeConnectionsControl::assignNeighbouringObjectsToColumn(const XObject& object)
{
    if (!isTransform(object))
        return;
    const XObject parent = object.Parent();
    // The origin is left out as a parent, so top-level transforms do not pull it in beside them.
    if (parent.IsValid() && !isOrigin(parent)) {
        m_currentColumn = -1;
        assignObjectToColumn(parent);
    }
    m_currentColumn = 1;
    for (const XObject& child : object.ChildObjects())
        if (isTransform(child))
            assignObjectToColumn(child);
}

// Walks depth first along one direction, one column further per step. The caller sets
// m_currentColumn to the column of the first neighbours. For a chain C feeding B feeding A, the
// Input walk from A starts at -1, places B there and C at -2. An object is entered at most once,
// as a second placement fails.
void XAttributeConnectionsControl::recursiveAssignObjectsToColumns(const XObject& object, int direction)
{
    KQutils::Vector<XObject> connected;
    getConnectedObjects(object, connected, direction);
    const int step = direction == Input ? -1 : 1;
    for (const XObject& next : connected)
        if (assignObjectToColumn(next) && continueRecursiveAssignment(object, next)) {
            // The column is shared state, so it is moved for the deeper call and moved back for
            // the next sibling, which belongs in the same column as this one.
            m_currentColumn += step;
            recursiveAssignObjectsToColumns(next, direction);
            m_currentColumn -= step;
        }
}

// Decides whether the walk goes on through an object that has just been placed. It stops when
// nothing is left to place, and at a direct parent or child of the object it came from, unless
// that one is selected.
bool XAttributeConnectionsControl::continueRecursiveAssignment(const XObject& from, const XObject& to) const
{
    if (m_assignedObjects.size() >= m_createdObjects.size())
        return false;
    if (KQX::XSceneObject(to).IsSelected())
        return true;
    return !to.IsParentOf(from) && !to.IsChildOf(from);
}

// Lists the neighbours on one side. A neighbour that is both input and output is given to exactly
// one direction, so that the Input and Output walks do not compete for it.
void XAttributeConnectionsControl::getConnectedObjects(const XObject& object, KQutils::Vector<XObject>& out,
                                                       int direction) const
{
    out.clear();
    // An object without a box has no expansion state of its own and is judged as if all its
    // attributes were shown.
    const int state = IsDisplayed(object) ? GetExpansionState(object) : ShowAllAttributes;
    KQutils::Vector<XObject> inputs, outputs;
    object.InputObjects(inputs);
    object.OutputObjects(outputs);
    const auto contains = [](const KQutils::Vector<XObject>& list, const XObject& candidate) {
        return std::any_of(list.begin(), list.end(),
                           [&](const XObject& entry) { return entry.ObjectID() == candidate.ObjectID(); });
    };
    std::map<long, XObject> both;
    for (const XObject& input : inputs)
        if (contains(outputs, input))
            both.emplace(input.ObjectID(), input);
    for (const XObject& next : direction == Input ? inputs : outputs)
        if (!both.count(next.ObjectID()))
            out.push_back(next);
    // A neighbour on both sides goes where it has more shown links; a tie
    // to the inputs.
    if (both.empty())
        return;
    KQutils::Vector<XAttribute> attributes;
    object.Attributes(attributes);
    for (const auto& [id, neighbour] : both) {
        // Links are counted per attribute, and only where the attribute and the one at the other
        // end would be shown in this state. An end with a negative attribute id is the object
        // itself and counts as shown.
        int inputLinks = 0, outputLinks = 0;
        for (const XAttribute& attribute : attributes) {
            if (!isDisplayable(attribute, state))
                continue;
            const XAttribute input = attribute.InputAttribute();
            if (input.AttributeID() >= 0 && !isDisplayable(input, state))
                continue;
            if (attribute.InputObject().ObjectID() == id)
                ++inputLinks;
            KQutils::Vector<XObject> targets;
            attribute.OutputObjects(targets);
            for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
                // The index pairs each target object with its attribute, so both calls have to
                // list the outputs in the same order.
                const XAttribute output = attribute.OutputAttribute(i);
                if ((output.AttributeID() < 0 || isDisplayable(output, state)) && targets[i].ObjectID() == id)
                    ++outputLinks;
            }
        }
        // With 2 input and 1 output links, Input takes the neighbour and Output does not; with 1
        // and 3 it is the reverse. At 0 and 0 the comparison holds, so Input takes it.
        if ((direction == Input) == (inputLinks >= outputLinks))
            out.push_back(neighbour);
    }
}

// Stacks each column downwards from its top, centred on y = 0, with column 0 at x = 0 and negative
// columns to its left.
void XAttributeConnectionsControl::calculatePositions()
{
    m_columnPositions.clear();
    m_objectPositions.clear();
    for (const auto& [index, column] : m_columns) {
        float height = 0.0f;
        for (const XObject& object : column)
            height += ObjectHeight(object.ObjectID());
        // A column comes into being with its first object, so size() - 1 does not wrap below zero.
        height += ObjectVerticalSpacing * static_cast<float>(column.size() - 1);
        // Three boxes of height 40 with a spacing of 10 make 140, so they start at y = -70, -20
        // and 30.
        KQPoint2D point{(ObjectWidth() + ObjectHorizontalSpacing) * static_cast<float>(index), -0.5f * height};
        m_columnPositions[index] = point;
        for (const XObject& object : column) {
            m_objectPositions[object.ObjectID()] = point;
            point.y += ObjectHeight(object.ObjectID()) + ObjectVerticalSpacing;
        }
    }
}

// Wires ---------------------------------------------------------------

void XAttributeConnectionsControl::addConnector(long sourceObject, long destinationObject, long sourceAttribute,
                                                long destinationAttribute, bool selectable)
{
    // A source or destination attribute of -1 stands for the box itself instead of one of its
    // rows.
    auto* wire = new XAttributeConnectionsEditorAttributeConnectorData(this, sourceObject, destinationObject,
                                                                      sourceAttribute, destinationAttribute);
    wire->setSelectable(selectable);
    AddAttributeConnector(wire, sourceAttribute, sourceObject);
}

void XAttributeConnectionsControl::createConnectors()
{
    // This pass must run before the internal ones: it writes both dangling flags of every row,
    // true or false, while the hierarchy pass only raises them and would otherwise be overwritten.
    addExpandedConnectors();
    addCollapsedConnectors();
    addExpandedInternalConnectors();
    addCollapsedInternalConnectors();
}

// Draws the wires that end at a shown row. Working from the destination side gives each input one
// wire; the outputs are looked at only for their dangling flag.
void XAttributeConnectionsControl::addExpandedConnectors()
{
    std::vector<XObject> danglingObjects;
    for (const auto& [id, node] : Attributes()) {
        const XAttribute attribute(m_scene, static_cast<int>(id));
        const XObject object = attribute.Object();
        bool inputDangling = false;
        if (attribute.HasInput()) {
            const XAttribute input = attribute.InputAttribute();
            if (input.AttributeID() >= 0) {
                // A source whose row is hidden but whose box is shown is not dangling. If that box
                // hides its attributes, the collapsed pass draws the wire.
                if (IsDisplayed(input))
                    addConnector(input.ObjectID(), object.ObjectID(), input.AttributeID(), id);
                else
                    inputDangling = !IsDisplayed(input.Object());
            } else if (const XObject referenced = attribute.InputObject(); IsDisplayed(referenced)) {
                addConnector(referenced.ObjectID(), object.ObjectID(), -1, id);
            } else {
                danglingObjects.push_back(referenced);
            }
        }
        bool outputDangling = false;
        KQutils::Vector<XAttribute> outputs;
        attribute.OutputAttributes(outputs);
        for (const XAttribute& output : outputs)
            outputDangling = outputDangling || (!IsDisplayed(output) && !IsDisplayed(output.Object()));
        SetAttributeHandleDangling(Input, id, inputDangling);
        SetAttributeHandleDangling(Output, id, outputDangling);
        for (const XObject& referenced : danglingObjects)
            SetObjectHandleDangling(referenced.ObjectID(), true);
        danglingObjects.clear();
    }
}

// Draws the wires of boxes that hide their attributes. They have no rows to iterate, so the rows
// they would show are collected and their connections drawn from there.
void XAttributeConnectionsControl::addCollapsedConnectors()
{
    for (const auto& [id, node] : Objects()) {
        const XObject object = m_scene.Object(static_cast<int>(id));
        if (GetExpansionState(object) != HideAttributes)
            continue;
        // The attributes the box would show with its connected attributes.
        std::map<std::wstring, XAttribute> computed, assigned;
        collectRows(object, ShowConnectedAttributes, computed, assigned);
        for (const auto* rows : {&computed, &assigned})
            for (const auto& [name, attribute] : *rows) {
                const XAttribute input = attribute.InputAttribute();
                if (input.AttributeID() >= 0) {
                    // Accepts a shown source row or a source box that is itself collapsed. A wire
                    // between two collapsed boxes is added here, from its destination; the output
                    // loop below asks for a shown row and so does not add it again.
                    if (IsDisplayed(input) ||
                        (IsDisplayed(input.Object()) && GetExpansionState(input.Object()) == HideAttributes))
                        addConnector(input.ObjectID(), id, input.AttributeID(), attribute.AttributeID());
                } else if (const XObject referenced = attribute.InputObject(); IsDisplayed(referenced)) {
                    addConnector(referenced.ObjectID(), id, -1, attribute.AttributeID());
                }
                KQutils::Vector<XAttribute> outputs;
                attribute.OutputAttributes(outputs);
                for (const XAttribute& output : outputs)
                    if (IsDisplayed(output))
                        addConnector(id, output.ObjectID(), attribute.AttributeID(), output.AttributeID());
            }
    }
}

// Draws the transform hierarchy between shown rows, from the parent's world matrix to the child's
// parent world matrix. These wires come from parenting and not from an attribute connection, and
// are made unselectable.
void XAttributeConnectionsControl::addExpandedInternalConnectors()
{
    for (const auto& [id, node] : Attributes()) {
        const XAttribute attribute(m_scene, static_cast<int>(id));
        const XObject object = attribute.Object();
        if (!isTransform(object) || attribute.ParentAttribute().AttributeID() >= 0)
            continue;
        if (attribute.Index() == ParentWorldMatrixIndex) {
            const XObject parent = object.Parent();
            // An object without a transform parent gets an empty attribute here and is skipped by
            // the id test.
            const XAttribute world = isTransform(parent) ? parent.Attribute(WorldMatrixIndex) : XAttribute();
            if (world.AttributeID() < 0)
                continue;
            if (IsDisplayed(world))
                addConnector(parent.ObjectID(), object.ObjectID(), world.AttributeID(), id, false);
            else if (!IsDisplayed(parent))
                SetAttributeHandleDangling(Input, id, true);
        } else if (attribute.Index() == WorldMatrixIndex) {
            // The wire itself is added from the child's row, so this side only marks the handle
            // when a transform child has no box.
            for (const XObject& child : object.ChildObjects())
                if (isTransform(child) && child.Attribute(ParentWorldMatrixIndex).AttributeID() >= 0 &&
                    !IsDisplayed(child))
                    SetAttributeHandleDangling(Output, id, true);
        }
    }
}

// Draws the hierarchy wires for which at least one end is a collapsed box. Both boxes must be
// shown.
void XAttributeConnectionsControl::addCollapsedInternalConnectors()
{
    for (const auto& [id, node] : Objects()) {
        const XObject object = m_scene.Object(static_cast<int>(id));
        const XObject parent = object.Parent();
        if (!isTransform(object) || !isTransform(parent) || !IsDisplayed(parent))
            continue;
        const int state = GetExpansionState(object);
        const int parentState = GetExpansionState(parent);
        // Showing only internal attributes counts as collapsed here, just like hiding them all.
        const bool collapsed = state == HideAttributes || state == ShowInternalAttributes;
        const bool parentCollapsed = parentState == HideAttributes || parentState == ShowInternalAttributes;
        if (!collapsed && parentCollapsed) {
            addConnector(parent.ObjectID(), id, -1, object.Attribute(ParentWorldMatrixIndex).AttributeID(), false);
        } else if (collapsed) {
            // A collapsed child takes the wire at its box. It leaves from the parent's world
            // matrix row if that is shown, otherwise from the parent's box.
            const XAttribute world = parent.Attribute(WorldMatrixIndex);
            if (world.AttributeID() >= 0)
                addConnector(parent.ObjectID(), id, IsDisplayed(world) ? world.AttributeID() : -1, -1, false);
        }
    }
}

} // namespace KQXUI
