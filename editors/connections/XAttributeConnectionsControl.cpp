// The attribute graph: which objects and rows it shows, how it follows the
// scene, the context menu and its commands.
#include "editors/connections/XAttributeConnectionsControl.h"

#include "core/application/XObservers.h"
#include "core/application/XScene.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransform.h"
#include "editors/connections/XAttributeConnectionsData.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/nodecanvas/GuiNodeManager.h"
#include "widgets/nodecanvas/GuiNodeTransform.h"

#include <string>

namespace KQXUI {

using KQX::XAttribute;
using KQX::XObject;

// The array is indexed by Command, so the strings stand in the order of that enum: "Zoom All" is
// the fourth and belongs to ZoomAllCommand, whose value is 3. A command added to the enum needs
// its string at the same place here, or the later menu entries show the wrong text.
const std::array<wxString, XAttributeConnectionsControl::CommandCount> XAttributeConnectionsControl::CommandNames = {
    "Reload Selection", "Auto Track Selection", "Zoom To Selection", "Zoom All", "Hide Selection",
    "Hide Attributes", "Show Connected Attributes", "Show Attributes", "Show Internal Attributes"};
const wxString XAttributeConnectionsControl::MenuTitle = "Attribute Connections Editor";

XAttributeConnectionsControl::XAttributeConnectionsControl(KQX::XScene& scene)
    : m_scene(scene), m_contextMenu(std::make_unique<wxUtils::KQMenu>(-1))
{
}

XAttributeConnectionsControl::~XAttributeConnectionsControl() = default;

bool XAttributeConnectionsControl::Create(wxWindow* parent, VEK::LayoutManager*)
{
    // When the base window cannot be made, nothing below runs: the commands have no ids and the
    // menu has no entries.
    if (!KQNetworkControl::Create(parent))
        return false;
    // The commands come before the menu, because initContextMenu copies each id out of
    // m_commandIds. In the other order every entry would carry the initial id 0 and reach no
    // handler.
    initCommands();
    initContextMenu();
    wxUtils::GuiNodeTransform& transform = *getNodeManager()->getTransform();
    transform.setScaleX(1.0f);
    transform.setScaleY(1.0f);
    transform.setPanX(HorizontalPanOffset);
    transform.setPanY(VerticalPanOffset);
    SetTitleStyle(2);
    return true;
}

// Questions ---------------------------------------------------------------

bool XAttributeConnectionsControl::isTransform(const XObject& object) const
{
    return object.IsValid() && object.SupportsType(KQX::XTransform::TypeID);
}

bool XAttributeConnectionsControl::isOrigin(const XObject& object) const
{
    // Handles are compared by object id, so two separate handles to the origin still match.
    return object.ObjectID() == m_scene.Origin().ObjectID();
}

bool XAttributeConnectionsControl::IsDisplayed(const XObject& object) const
{
    return FindObject(object.ObjectID()) != nullptr;
}

bool XAttributeConnectionsControl::IsDisplayed(const XAttribute& attribute) const
{
    return FindAttribute(attribute.AttributeID()) != nullptr;
}

// Gives null for an object without a box and also for a node whose data is of another class, so
// callers test the result before they use it.
XAttributeConnectionsEditorObjectData* XAttributeConnectionsControl::objectItem(const XObject& object) const
{
    const wxUtils::GuiNode* node = FindObject(object.ObjectID());
    return node ? dynamic_cast<XAttributeConnectionsEditorObjectData*>(node->getData()) : nullptr;
}

int XAttributeConnectionsControl::GetExpansionState(const XObject& object) const
{
    const XAttributeConnectionsEditorObjectData* item = objectItem(object);
    return item ? item->GetExpansionState() : ShowConnectedAttributes;
}

// Looks through the wires now in the graph and not through the scene's references, so the answer
// can change whenever the wires are rebuilt. A source attribute id of -1 marks a wire that starts
// at the box and not at a row.
bool XAttributeConnectionsControl::IsReferenced(const XObject& object) const
{
    for (const auto& wire : AttributeConnectors())
        if (wire->getObject(0) == object.ObjectID() && wire->getAttribute(0) == -1)
            return true;
    return false;
}

namespace {

// A parent with a negative id means that there is no parent.
bool isTopLevel(const XAttribute& attribute) { return attribute.ParentAttribute().AttributeID() < 0; }

/// The transform's own attribute of that index (the hierarchy's ends).
bool isTransformAttribute(const XAttribute& attribute, int index)
{
    // A nested attribute never matches, whatever its index, because the two matrix indices are
    // meant for the transform's own top-level attributes.
    const XObject object = attribute.Object();
    return object.IsValid() && object.SupportsType(KQX::XTransform::TypeID) && isTopLevel(attribute) &&
           attribute.Index() == index;
}

} // namespace

// Tests visibility only. States 1 and 2 get the same answer here; what tells them apart, the
// connections, is tested in isAttributeDisplayable, and collectRows needs both tests to pass
// before it makes a row.
bool XAttributeConnectionsControl::isDisplayable(const XAttribute& attribute, int state)
{
    // The top-level attribute with index 0 is left out in every state, even when it is connected.
    if (isTopLevel(attribute) && attribute.Index() == 0)
        return false;
    switch (state) {
    case HideAttributes:
        return false;
    case ShowConnectedAttributes:
    case ShowAllAttributes:
        return attribute.IsVisible();
    case ShowInternalAttributes:
        return !attribute.IsVisible();
    default:
        return true;
    }
}

// Decides whether an attribute has something to show in the given state. A composite is judged by
// its children alone: one passing child at any depth is enough, its own connections are not looked
// at, and one without children fails. For a single attribute the visibility is not tested here;
// that is left to isDisplayable.
bool XAttributeConnectionsControl::isAttributeDisplayable(const XAttribute& attribute, int state)
{
    if (attribute.IsCompositeAttribute()) {
        KQutils::Vector<XAttribute> children;
        attribute.Attributes(children);
        for (const XAttribute& child : children)
            if (isAttributeDisplayable(child, state))
                return true;
        return false;
    }
    if (state == HideAttributes)
        return false;
    if (state != ShowConnectedAttributes)
        return true;
    // A connection counts only if the attribute at its other end is itself displayable, so a link
    // to a hidden attribute does not bring up a row. An input without a source attribute (negative
    // id) comes from an object, and then a valid object is enough.
    if (attribute.HasInput()) {
        const XAttribute input = attribute.InputAttribute();
        if (input.AttributeID() >= 0 ? isDisplayable(input, state) : attribute.InputObject().IsValid())
            return true;
    }
    if (attribute.HasOutput()) {
        KQutils::Vector<XAttribute> outputs;
        attribute.OutputAttributes(outputs);
        for (const XAttribute& output : outputs)
            if (isDisplayable(output, state))
                return true;
    }
    // Without any connection these two transform attributes still pass, so that the hierarchy
    // links have rows to end at.
    return isTransformAttribute(attribute, WorldMatrixIndex) || isTransformAttribute(attribute, ParentWorldMatrixIndex);
}

// Building ---------------------------------------------------------------

void XAttributeConnectionsControl::reloadControl()
{
    // The order matters: the old graph goes first, boxes exist before they are placed, and wires
    // come last because they join rows made along with the boxes. The boxes are new objects, so
    // expansion states set on the old ones are not carried over.
    initControl();
    createObjects();
    layoutObjects();
    createConnectors();
    repaint();
}

void XAttributeConnectionsControl::initControl()
{
    // m_clean knows the items by address alone. An entry left from a removed item could make a new
    // item at the same address pass as current, and it would then show values it never read.
    clearCaches();
    ClearObjects();
    SetConnectorStyle(2);
}

void XAttributeConnectionsControl::repaint() { Refresh(true); }

// Walks inputs and outputs separately, and each walk keeps its direction. With A feeding B, B
// feeding C, D also feeding C, and B selected, the input walk finds A and the output walk finds C;
// D gets no box, since nobody asks C for its inputs.
void XAttributeConnectionsControl::createObjects()
{
    m_createdObjects.clear();
    KQutils::Vector<XObject> selected;
    m_scene.Selection().Objects(selected);
    for (const XObject& object : selected) {
        createObject(object);
        createNeighbouringObjects(object);
        recursiveCreateConnectedObjects(object, Input);
        recursiveCreateConnectedObjects(object, Output);
    }
}

// Makes the box and its rows and records the object as created. The record is made even if the box
// was already there, as recursiveCreateConnectedObjects relies on it to know which objects are
// done.
void XAttributeConnectionsControl::createObject(const XObject& object)
{
    if (!object.IsValid())
        return;
    // A second box for a shown object is refused: the shown one keeps its rows.
    const bool shown = FindObject(object.ObjectID()) != nullptr;
    // Whether the object is shown had to be asked before this point, since afterwards FindObject
    // would find the box just added. The new item is filled with rows only if it was not refused.
    auto* item = new XAttributeConnectionsEditorObjectData(this, object.ObjectID());
    AddObject(item, object.ObjectID(), -1);
    if (!shown)
        createAttributes(object, *item);
    m_createdObjects.emplace(object.ObjectID(), object);
}

// Goes one level up and one level down from a selected transform, not further. The origin is not
// shown as a parent, and children that are not transforms are passed over.
void XAttributeConnectionsControl::createNeighbouringObjects(const XObject& object)
{
    if (!isTransform(object))
        return;
    const XObject parent = object.Parent();
    if (parent.IsValid() && !isOrigin(parent))
        createObject(parent);
    for (const XObject& child : object.ChildObjects())
        if (isTransform(child))
            createObject(child);
}

// Follows the connections in one direction, depth first. m_createdObjects doubles as the list of
// visited objects, so a loop such as A to B to A ends at the second A. The neighbours of the
// selected object were recorded before the walk starts, so it does not continue through them
// either.
void XAttributeConnectionsControl::recursiveCreateConnectedObjects(const XObject& object, int direction)
{
    KQutils::Vector<XObject> connected;
    if (direction == Input)
        object.InputObjects(connected);
    else
        object.OutputObjects(connected);
    for (const XObject& next : connected) {
        if (!next.IsValid() || m_createdObjects.count(next.ObjectID()) || isOrigin(next))
            continue;
        createObject(next);
        // Through a relative the walk would take in the whole hierarchy.
        if (!next.IsParentOf(object) && !next.IsChildOf(object))
            recursiveCreateConnectedObjects(next, direction);
    }
}

void XAttributeConnectionsControl::collectRows(const XObject& object, int state,
                                               std::map<std::wstring, XAttribute>& computed,
                                               std::map<std::wstring, XAttribute>& assigned) const
{
    // The recursion stops at an attribute that isDisplayable rejects. In the internal state a
    // visible composite is rejected, so its hidden children get no rows, although
    // isAttributeDisplayable would accept them.
    const auto collect = [&](const auto& self, const XAttribute& attribute) -> void {
        // An attribute that does not show hides what it holds.
        if (!isDisplayable(attribute, state))
            return;
        // A composite that fails this second test gets no row of its own, but its children are
        // still visited. The maps sort by display name, so the rows do not follow the attribute
        // order of the object.
        if (isAttributeDisplayable(attribute, state))
            (attribute.IsComputed() ? computed : assigned).emplace(attribute.DisplayName(), attribute);
        if (attribute.IsCompositeAttribute()) {
            KQutils::Vector<XAttribute> children;
            attribute.Attributes(children);
            for (const XAttribute& child : children)
                self(self, child);
        }
    };
    KQutils::Vector<XAttribute> attributes;
    object.Attributes(attributes);
    for (const XAttribute& attribute : attributes)
        collect(collect, attribute);
}

// Replaces all rows of one box, with the computed attributes above the assigned ones. Old rows are
// removed first, so it serves new boxes as well as those whose state has changed. An object with
// nothing to show gets no separator either.
void XAttributeConnectionsControl::createAttributes(const XObject& object,
                                                    const XAttributeConnectionsEditorObjectData& item)
{
    m_attributeRow = 0;
    RemoveAttributes(object.ObjectID());
    const int state = item.GetExpansionState();
    std::map<std::wstring, XAttribute> computed, assigned;
    collectRows(object, state, computed, assigned);
    if (computed.empty() && assigned.empty())
        return;
    // The row number is still 0 here, so the separator lies at one AttributeHeight plus three
    // VerticalPadding. The first row starts one padding lower, and each further row lies one
    // height and one padding below the last.
    const float row = static_cast<float>(m_attributeRow);
    AddAttributeSeparator(new XAttributeConnectionsEditorAttributeSeparatorData(this), object.ObjectID(),
                          {HorizontalPadding, (row + 1) * AttributeHeight + (row + 3) * VerticalPadding});
    for (const auto* rows : {&computed, &assigned})
        for (const auto& [name, attribute] : *rows)
            createAttribute(attribute, state);
}

void XAttributeConnectionsControl::createAttribute(const XAttribute& attribute, int state)
{
    const float row = static_cast<float>(m_attributeRow);
    const KQutils::KQPoint2D position{0.0f, (row + 1) * AttributeHeight + (row + 4) * VerticalPadding};
    // In the other states the input handle shows on every assigned attribute and the output handle
    // on all rows, so that new wires can be drawn. In the connected state a handle needs a
    // connection on its side; the two hierarchy matrices are exempt from that, but the parent
    // matrix must still be assigned.
    bool input = attribute.IsAssigned();
    bool output = true;
    if (state == ShowConnectedAttributes) {
        input = input && (attribute.HasInput() || isTransformAttribute(attribute, ParentWorldMatrixIndex));
        output = attribute.HasOutput() || isTransformAttribute(attribute, WorldMatrixIndex);
    }
    const long id = attribute.AttributeID();
    AddAttribute(new XAttributeConnectionsEditorAttributeData(this, id), id, attribute.ObjectID(), position);
    // Rows 0, 2, 4 and so on are tinted. The count runs on from the computed rows into the
    // assigned ones, so the stripes do not restart between them.
    SetAttributeTinted(id, m_attributeRow % 2 == 0);
    ShowAttributeHandle(Input, id, input);
    ShowAttributeHandle(Output, id, output);
    ++m_attributeRow;
}

// Following the scene ---------------------------------------------------------------

void XAttributeConnectionsControl::setExpansionState(int state)
{
    // Caches and wires go before any row is replaced, because the wires refer to rows by attribute
    // id and the caches to items by address. The boxes are not laid out again, so they stay where
    // they are even if their height changes. Selected objects without a box are skipped.
    clearCaches();
    clearConnectors();
    KQutils::Vector<XObject> selected;
    m_scene.Selection().Objects(selected);
    for (const XObject& object : selected)
        if (XAttributeConnectionsEditorObjectData* item = objectItem(object)) {
            item->SetExpansionState(state);
            createAttributes(object, *item);
            SetDirty(object.ObjectID());
        }
    createConnectors();
    updateConnectors();
    repaint();
}

// Takes out boxes by id and leaves the scene and its selection alone. The remaining boxes keep
// their places, but the wires are built anew, as some may have led to a removed box.
void XAttributeConnectionsControl::removeObjects(const KQutils::Vector<XObject>& objects)
{
    clearCaches();
    for (const XObject& object : objects)
        RemoveObject(object.ObjectID());
    recreateConnectors();
}

// Rebuilds the wires without touching boxes or rows. Callers clear the caches first, because a box
// caches the result of IsReferenced, which is read from these wires.
void XAttributeConnectionsControl::recreateConnectors()
{
    clearConnectors();
    createConnectors();
    updateConnectors();
    repaint();
}

// Brings the graph in line with a change in the scene. Changes that affect boxes or wires rebuild
// the wires; for all others it is enough to drop the caches and redraw, since the items then read
// their values again. New objects get no box here; that takes a reload.
void XAttributeConnectionsControl::OnChange(const KQX::XSceneChange& change)
{
    clearCaches();
    const bool deleted = change.IsObjectDeleted();
    if (deleted) {
        KQutils::Vector<XObject> objects;
        change.DeletedObjects(objects);
        removeObjects(objects);
    }
    if (deleted || change.IsConnectionCreated() || change.IsConnectionDeleted() ||
        change.IsAttributeReferenceChanged())
        recreateConnectors();
    else
        Refresh();
}

// The lock is used up by one selection change. With tracking on, a click in the graph sets it,
// this call clears it and keeps the graph, and the next selection made elsewhere rebuilds. The
// caches are cleared in any case, because each box caches whether it is selected.
void XAttributeConnectionsControl::OnSelection()
{
    clearCaches();
    if (m_autoTrack) {
        if (m_lockSelection)
            m_lockSelection = false;
        else
            reloadControl();
    }
    repaint();
}

// Gestures ---------------------------------------------------------------

void XAttributeConnectionsControl::doNotifyClearSelection()
{
    // The lock must be set before the selection changes, or OnSelection could arrive first and
    // rebuild an empty graph.
    LockSelection();
    m_scene.Selection().Clear();
}

// Opens the block that doNotifyEndChange closes; the two calls must come in pairs around the edits
// of a gesture.
void XAttributeConnectionsControl::doNotifyBeginChange() { m_scene.BeginChangeBlock(); }

void XAttributeConnectionsControl::doNotifyEndChange() { m_scene.EndChangeBlock(); }

// Menu and commands ---------------------------------------------------------------

void XAttributeConnectionsControl::initCommands()
{
    // Gives the command a fresh id and binds its handler to this window. The handlers capture
    // this, which holds because the binding belongs to the same control.
    const auto on = [this](Command command, auto handler) {
        m_commandIds[command] = wxNewId();
        Bind(wxEVT_MENU, handler, m_commandIds[command]);
    };
    // The state is captured by value, since the handler runs long after this function has
    // returned.
    const auto state = [this](int expansion) { return [this, expansion](wxCommandEvent&) { setExpansionState(expansion); }; };
    on(ReloadSelectionCommand, [this](wxCommandEvent&) { reloadControl(); });
    on(AutoTrackSelectionCommand, [this](wxCommandEvent&) {
        m_autoTrack = !m_autoTrack;
        // Switching on rebuilds at once, because the graph may still show an earlier selection.
        // Switching off leaves it as it is.
        if (m_autoTrack)
            reloadControl();
    });
    on(ZoomToSelectionCommand, [this](wxCommandEvent&) { ZoomToSelection(); });
    on(ZoomAllCommand, [this](wxCommandEvent&) { ZoomToFit(); });
    on(HideSelectionCommand, [this](wxCommandEvent&) {
        KQutils::Vector<XObject> selected;
        m_scene.Selection().Objects(selected);
        removeObjects(selected);
    });
    on(HideAttributesCommand, state(HideAttributes));
    on(ShowConnectedAttributesCommand, state(ShowConnectedAttributes));
    on(ShowAttributesCommand, state(ShowAllAttributes));
    on(ShowInternalAttributesCommand, state(ShowInternalAttributes));
}

// Fills the menu and keeps each entry's pointer in m_items. prepareContextMenu uses all of these
// pointers without a test, so every Command below CommandCount must be added here.
void XAttributeConnectionsControl::initContextMenu()
{
    wxUtils::KQMenu& menu = *m_contextMenu;
    const auto item = [&](Command command) {
        m_items[command] = menu.add(m_commandIds[command], CommandNames[command], false, false, wxString());
    };
    const auto checked = [&](Command command) {
        m_items[command] = menu.addChecked(m_commandIds[command], CommandNames[command], false, wxString());
    };
    menu.clear();
    menu.addTitle(MenuTitle);
    item(ReloadSelectionCommand);
    checked(HideSelectionCommand);
    menu.addSeparator();
    checked(AutoTrackSelectionCommand);
    menu.addSeparator();
    item(ZoomAllCommand);
    item(ZoomToSelectionCommand);
    menu.addSeparator();
    checked(ShowAttributesCommand);
    checked(ShowConnectedAttributesCommand);
    checked(ShowInternalAttributesCommand);
    checked(HideAttributesCommand);
}

void XAttributeConnectionsControl::prepareContextMenu()
{
    KQutils::Vector<XObject> selected;
    m_scene.Selection().Objects(selected);
    const bool any = !selected.empty();
    // Everything is first reset, then the exceptions are set below, so no check mark is left from
    // the last time the menu was open.
    for (int command = 0; command < CommandCount; ++command) {
        m_items[command]->enable(any);
        m_items[command]->check(false);
    }
    // These three make sense with nothing selected; the rest act on selected objects.
    for (Command always : {AutoTrackSelectionCommand, ReloadSelectionCommand, ZoomAllCommand})
        m_items[always]->enable(true);
    m_items[AutoTrackSelectionCommand]->check(m_autoTrack);
    // Each state that some shown selected object has.
    for (const XObject& object : selected)
        if (const XAttributeConnectionsEditorObjectData* item = objectItem(object))
            switch (item->GetExpansionState()) {
            // Several states can be checked at once: with one selected box in state 1 and another
            // in state 3, both the connected and the internal entry are checked. Choosing an entry
            // then sets that state on all of them.
            case HideAttributes: m_items[HideAttributesCommand]->check(true); break;
            case ShowConnectedAttributes: m_items[ShowConnectedAttributesCommand]->check(true); break;
            case ShowAllAttributes: m_items[ShowAttributesCommand]->check(true); break;
            case ShowInternalAttributes: m_items[ShowInternalAttributesCommand]->check(true); break;
            default: break;
            }
}

void XAttributeConnectionsControl::doShowContextMenu(wxMouseEvent& event)
{
    // The event is passed on in every case, also when a modifier key is down and no menu opens.
    event.Skip(true);
    if (event.MetaDown() || event.ControlDown() || event.AltDown() || event.ShiftDown())
        return;
    // The entries are brought up to date just before the menu opens, since selection and states
    // may have changed since the last time.
    prepareContextMenu();
    popupMenu(*m_contextMenu, event.GetPosition());
}

} // namespace KQXUI
