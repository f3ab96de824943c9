// The object graph: building it from the scene, following scene changes,
// the context menu and its commands.
#include "editors/connections/XObjectConnectionsControl.h"

#include "core/application/XObservers.h"
#include "core/application/XScene.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"
#include "editors/connections/XObjectConnectionsData.h"
#include "widgets/menus/KQMenu.h"

namespace KQXUI {

const wxString XObjectConnectionsControl::MenuTitle = "Object Connections Editor";
// The entries are indexed by Command, so they must keep the order of that enum; a name put in the
// wrong place would mislabel the menu entries after it.
const std::array<wxString, XObjectConnectionsControl::CommandCount> XObjectConnectionsControl::CommandNames = {
    "Auto Arrange",      "Arrange Layout", "Horizontal View",  "Vertical View",
    "Table View",        "Show Types",     "Zoom To Selection", "Zoom All",
    "Align Horizontal",  "Align Vertical", "Equal Space Horizontal", "Equal Space Vertical"};

// The menus exist from here on but stay empty, and the window itself is made in Create. Until then
// m_items holds null pointers, so prepareContextMenu must not run before Create has succeeded.
XObjectConnectionsControl::XObjectConnectionsControl(KQX::XScene& scene)
    : m_scene(scene), m_contextMenu(std::make_unique<wxUtils::KQMenu>(-1)),
      m_alignMenu(std::make_unique<wxUtils::KQMenu>(-1))
{
}

// Defaulted here and not in the header, because unique_ptr needs the full KQMenu type to delete it
// and the header just forward-declares that class.
XObjectConnectionsControl::~XObjectConnectionsControl() = default;

bool XObjectConnectionsControl::Create(wxWindow* parent, VEK::LayoutManager*)
{
    if (!KQNetworkControl::Create(parent))
        return false;
    // The order matters: bindCommands draws the ids that initContextMenu gives to the entries. The
    // other way round, the entries would carry id 0 and miss their handlers.
    bindCommands();
    initContextMenu();
    SetTitleStyle(1);
    return true;
}

KQX::XObject XObjectConnectionsControl::Origin() const { return m_scene.Origin(); }

// Filter ---------------------------------------------------------------

bool XObjectConnectionsControl::passesFilter(const KQX::XObject& object) const
{
    if (!object.IsValid())
        return false;
    if (m_layoutStyle == TableLayout)
        return true;
    return object.SupportsType(KQX::XTransform::TypeID) || object.SupportsType(KQX::XShape::TypeID);
}

void XObjectConnectionsControl::getFilteredChildObjects(const KQX::XObject& object,
                                                        KQutils::Vector<KQX::XObject>& out) const
{
    // Cleared before the filter test, so a rejected object yields an empty list and not what the
    // caller's vector held. The recursive walks therefore stop at a hidden object.
    out.clear();
    // The scene's origin always lists its children: it is the graph's root.
    if (object.ObjectID() != Origin().ObjectID() && !passesFilter(object))
        return;
    for (const KQX::XObject& child : object.ChildObjects())
        if (passesFilter(child))
            out.push_back(child);
}

// Building ---------------------------------------------------------------

void XObjectConnectionsControl::reloadControl()
{
    // A rebuild drops positions set by hand, so the layout stops counting as user-defined. Boxes
    // must exist before wires, which are made between boxes found by id. Positions are worked out
    // for the whole graph before they are assigned, because a nested box's origin depends on its
    // parent's final position.
    SetUserDefinedLayout(false);
    initControl();
    recursiveCreateObjects(Origin());
    createObjectConnectors();
    calculateObjectPositions();
    assignObjectPositions();
    repaint();
}

void XObjectConnectionsControl::initControl()
{
    ClearObjects();
    SetConnectorStyle(m_layoutStyle);
    // insertPosition uses emplace, which keeps an existing entry, so positions left from the last
    // layout would win over the new ones.
    m_positions.clear();
    m_layoutData = LayoutData();
    // The set holds addresses of box data. A new box may get the address of a deleted one, and a
    // leftover entry would make its unfilled cache count as current.
    m_cleanSet.clear();
}

wxUtils::GuiNode* XObjectConnectionsControl::createObject(const KQX::XObject& object)
{
    const KQX::XObject parent = object.Parent();
    // An id of -1 stands for no parent box. Children of the origin get it, and so does each object
    // in the table, whose columns are not nested.
    const bool topLevel = !parent.IsValid() || parent.ObjectID() == Origin().ObjectID() || m_layoutStyle == TableLayout;
    auto* data = new XObjectConnectionsEditorObjectData(this, object.ObjectID());
    wxUtils::GuiNode* node = AddObject(data, object.ObjectID(), topLevel ? -1 : parent.ObjectID());
    return node;
}

void XObjectConnectionsControl::recursiveCreateObjects(const KQX::XObject& parent)
{
    KQutils::Vector<KQX::XObject> children;
    getFilteredChildObjects(parent, children);
    for (const KQX::XObject& child : children) {
        // The parent's box comes before those of its children, because createObject names the
        // parent by id when it adds the child.
        createObject(child);
        recursiveCreateObjects(child);
    }
}

void XObjectConnectionsControl::createObjectConnectors()
{
    if (m_layoutStyle == TableLayout)
        return;
    for (const auto& [id, node] : Objects()) {
        const KQX::XObject object = m_scene.Object(static_cast<int>(id));
        // ChildObjects is not filtered, so FindObject drops links to objects without a box. Going
        // from parent to child meets each link once, so no check for duplicates is needed here,
        // unlike in reconnect.
        for (const KQX::XObject& child : object.ChildObjects())
            if (FindObject(child.ObjectID()))
                AddObjectConnector(new XObjectConnectionsEditorObjectConnectorData(id, child.ObjectID()));
    }
}

void XObjectConnectionsControl::reconnect(const std::set<long>& objectIds)
{
    // The old wires go first, also those of deleted objects, whose ids find no box below and so
    // get no new ones.
    RemoveObjectConnectorsOf(objectIds);
    if (m_layoutStyle == TableLayout)
        return;
    // A wire joins a parent and a child that both have boxes; an object's
    // wires are the one from its parent and those to its children.
    std::set<std::pair<long, long>> made;
    // A link comes up twice when both its ends are in objectIds. With 3 the parent of 7 and both
    // ids given, the pair (3, 7) is offered once as a child link of 3 and once as the parent link
    // of 7; the second emplace fails, so one wire is made.
    const auto connect = [&](long parentId, long childId) {
        if (FindObject(parentId) && FindObject(childId) && made.emplace(parentId, childId).second)
            AddObjectConnector(new XObjectConnectionsEditorObjectConnectorData(parentId, childId));
    };
    for (const long id : objectIds) {
        if (!FindObject(id))
            continue;
        const KQX::XObject object = m_scene.Object(static_cast<int>(id));
        if (const KQX::XObject parent = object.Parent(); parent.IsValid())
            connect(parent.ObjectID(), id);
        for (const KQX::XObject& child : object.ChildObjects())
            connect(id, child.ObjectID());
    }
}

void XObjectConnectionsControl::repaint() { Refresh(); }

// Following the scene ---------------------------------------------------------------

void XObjectConnectionsControl::OnChange(const KQX::XSceneChange& change)
{
    // A change that adds or moves no box, such as a rename, can still alter what a box shows, so
    // the caches are dropped for each kind of change.
    m_cleanSet.clear();
    if (change.IsObjectCreated() || change.IsObjectDeleted() || change.IsObjectReparented()) {
        if (m_autoArrange) {
            reloadControl();
        } else {
            // The remaining boxes keep their places, so the graph no longer matches a full layout.
            // Boxes are updated before wires, because reconnect joins just the boxes it can find.
            SetUserDefinedLayout(true);
            updateControl(change);
            reconnect(changedObjects(change));
        }
    }
    repaint();
}

void XObjectConnectionsControl::OnSelection()
{
    // The selected state is part of a box's cache; without this the repaint would show the old
    // selection.
    m_cleanSet.clear();
    repaint();
}

// One change can be of several kinds, so the three tests do not exclude each other. The set merges
// an object that was both created and re-parented into one id.
std::set<long> XObjectConnectionsControl::changedObjects(const KQX::XSceneChange& change)
{
    std::set<long> ids;
    KQutils::Vector<KQX::XObject> objects;
    const auto add = [&] {
        for (const KQX::XObject& object : objects)
            ids.insert(object.ObjectID());
    };
    if (change.IsObjectCreated()) {
        change.CreatedObjects(objects);
        add();
    }
    if (change.IsObjectDeleted()) {
        change.DeletedObjects(objects);
        add();
    }
    if (change.IsObjectReparented()) {
        change.ReparentedObjects(objects);
        add();
    }
    return ids;
}

void XObjectConnectionsControl::updateControl(const KQX::XSceneChange& change)
{
    // Deleted boxes first (their children stay where they are), then the
    // new ones, so that an object re-parented under a new one finds its box.
    if (change.IsObjectDeleted()) {
        KQutils::Vector<KQX::XObject> deleted;
        change.DeletedObjects(deleted);
        for (const KQX::XObject& object : deleted) {
            wxUtils::GuiNode* node = FindObject(object.ObjectID());
            if (!node)
                continue;
            if (wxUtils::GuiNode* parent = node->getParent()) {
                // The children stay where they are on the canvas.
                KQutils::Vector<wxUtils::GuiNode*> children;
                // The children are collected into a list of their own, since reParent takes them
                // away from the node while the loop runs.
                node->getChildren(children);
                for (wxUtils::GuiNode* child : children) {
                    // Origins are relative to the parent box, so the world position is read before
                    // the move and then turned into an origin under the new parent. A child at
                    // world (50, 100) that moves under a box at (20, 40) gets the origin (30, 60).
                    const KQutils::KQPoint2D world = getWorldPosition(child);
                    child->reParent(parent);
                    child->setOrigin(world - getWorldPosition(parent));
                }
                parent->removeChild(node);
            }
            ForgetObject(object.ObjectID());
        }
    }
    if (change.IsObjectCreated()) {
        KQutils::Vector<KQX::XObject> created;
        change.CreatedObjects(created);
        // Holds the boxes of this change that have no place yet. All are created before the first
        // is placed, so that setIncrementalObjectPosition can tell them from settled siblings; it
        // takes a box out of the set once it has placed it.
        std::set<wxUtils::GuiNode*> newNodes;
        for (const KQX::XObject& object : created)
            if (passesFilter(object))
                if (wxUtils::GuiNode* node = createObject(object))
                    newNodes.insert(node);
        for (const KQX::XObject& object : created)
            if (passesFilter(object))
                setIncrementalObjectPosition(object, newNodes);
    }
    // Table boxes are not nested, so a new parent changes nothing there.
    if (change.IsObjectReparented() && m_layoutStyle != TableLayout) {
        KQutils::Vector<KQX::XObject> moved;
        change.ReparentedObjects(moved);
        for (const KQX::XObject& object : moved) {
            wxUtils::GuiNode* node = FindObject(object.ObjectID());
            if (!node)
                continue;
            // Read before reParent, after which the same origin would mean another spot on the
            // canvas.
            const KQutils::KQPoint2D world = getWorldPosition(node);
            const KQX::XObject parent = object.Parent();
            if (!parent.IsValid() || parent.ObjectID() == Origin().ObjectID()) {
                node->reParent(Background());
                node->setOrigin(world);
            } else if (wxUtils::GuiNode* parentNode = FindObject(parent.ObjectID())) {
                node->reParent(parentNode);
                node->setOrigin(world - getWorldPosition(parentNode));
            }
        }
    }
}

// Gestures ---------------------------------------------------------------

void XObjectConnectionsControl::doNotifyClearSelection() { m_scene.Selection().Clear(); }

// Paired with doNotifyEndChange: the scene edits made between the two belong to one block, so each
// begin needs its end.
void XObjectConnectionsControl::doNotifyBeginChange() { m_scene.BeginChangeBlock(); }

void XObjectConnectionsControl::doNotifyEndChange() { m_scene.EndChangeBlock(); }

// Menu and commands ---------------------------------------------------------------

void XObjectConnectionsControl::initContextMenu()
{
    // Keeps the entry in m_items under its command, where prepareContextMenu finds it to enable
    // and check it.
    const auto item = [this](wxUtils::KQMenu& menu, Command command) {
        m_items[command] = menu.add(m_commandIds[command], CommandNames[command], false, false, wxString());
    };
    const auto checked = [this](wxUtils::KQMenu& menu, Command command) {
        m_items[command] = menu.addChecked(m_commandIds[command], CommandNames[command], false, wxString());
    };
    m_alignMenu->clear();
    for (Command command : {AlignHorizontalCommand, AlignVerticalCommand, EqualSpaceHorizontalCommand,
                            EqualSpaceVerticalCommand})
        item(*m_alignMenu, command);
    wxUtils::KQMenu& menu = *m_contextMenu;
    menu.clear();
    menu.addTitle(MenuTitle);
    item(menu, ArrangeLayoutCommand);
    // The submenu is handed over by plain pointer and stays owned by m_alignMenu, so it must live
    // as long as the context menu shows it.
    menu.addSubMenuByRef(m_alignMenu.get(), "Align Objects");
    menu.addSeparator();
    checked(menu, AutoArrangeCommand);
    menu.addSeparator();
    item(menu, ZoomAllCommand);
    item(menu, ZoomToSelectionCommand);
    menu.addSeparator();
    for (Command command : {HorizontalViewCommand, VerticalViewCommand, TableViewCommand})
        checked(menu, command);
    menu.addSeparator();
    checked(menu, ShowTypesCommand);
}

void XObjectConnectionsControl::prepareContextMenu()
{
    const int selected = m_scene.Selection().Count();
    // Enabling everything first keeps the state of an earlier right click from sticking. The
    // limits then follow what a command needs: with two objects selected, aligning is on, but
    // equal spacing waits for a third.
    for (int command = 0; command < CommandCount; ++command)
        m_items[command]->enable(true);
    m_items[ZoomToSelectionCommand]->enable(selected > 0);
    m_items[AlignHorizontalCommand]->enable(selected > 1);
    m_items[AlignVerticalCommand]->enable(selected > 1);
    m_items[EqualSpaceHorizontalCommand]->enable(selected > 2);
    m_items[EqualSpaceVerticalCommand]->enable(selected > 2);
    m_items[HorizontalViewCommand]->check(m_layoutStyle == HorizontalLayout);
    m_items[VerticalViewCommand]->check(m_layoutStyle == VerticalLayout);
    m_items[TableViewCommand]->check(m_layoutStyle == TableLayout);
    // Styles 2 and 3 both count as showing types. The command switches 1 to 2 and takes 2 or 3
    // back to 1.
    m_items[ShowTypesCommand]->check(GetTitleStyle() == 2 || GetTitleStyle() == 3);
    m_items[AutoArrangeCommand]->check(m_autoArrange);
}

void XObjectConnectionsControl::doShowContextMenu(wxMouseEvent& event)
{
    // Skipped so that other handlers still get the click, also when a modifier key is down and no
    // menu opens.
    event.Skip(true);
    if (event.MetaDown() || event.ControlDown() || event.AltDown() || event.ShiftDown())
        return;
    prepareContextMenu();
    popupMenu(*m_contextMenu, event.GetPosition());
}

void XObjectConnectionsControl::bindCommands()
{
    // Makes one handler per layout, with the layout captured by value because the handler runs
    // after this call has returned. Picking the current layout does nothing and so keeps positions
    // set by hand, whereas the arrange command rebuilds in the same style.
    const auto style = [this](int layout) {
        return [this, layout](wxCommandEvent&) {
            if (m_layoutStyle == layout)
                return;
            m_layoutStyle = layout;
            reloadControl();
        };
    };
    const auto on = [this](Command command, auto handler) {
        m_commandIds[command] = wxNewId();
        Bind(wxEVT_MENU, handler, m_commandIds[command]);
    };
    on(AutoArrangeCommand, [this](wxCommandEvent&) {
        // The graph is rebuilt on both switches: turning the mode off also leaves a freshly
        // arranged graph, which later changes then amend box by box.
        m_autoArrange = !m_autoArrange;
        reloadControl();
    });
    on(ArrangeLayoutCommand, [this](wxCommandEvent&) { reloadControl(); });
    on(HorizontalViewCommand, style(HorizontalLayout));
    on(VerticalViewCommand, style(VerticalLayout));
    on(TableViewCommand, style(TableLayout));
    on(ShowTypesCommand, [this](wxCommandEvent&) {
        SetTitleStyle(GetTitleStyle() == 1 ? 2 : 1);
        reloadControl();
    });
    on(ZoomToSelectionCommand, [this](wxCommandEvent&) { ZoomToSelection(); });
    on(ZoomAllCommand, [this](wxCommandEvent&) { ZoomToFit(); });
    on(AlignHorizontalCommand, [this](wxCommandEvent&) { AlignHorizontal(); });
    on(AlignVerticalCommand, [this](wxCommandEvent&) { AlignVertical(); });
    on(EqualSpaceHorizontalCommand, [this](wxCommandEvent&) { EqualSpaceHorizontal(); });
    on(EqualSpaceVerticalCommand, [this](wxCommandEvent&) { EqualSpaceVertical(); });
}

} // namespace KQXUI
