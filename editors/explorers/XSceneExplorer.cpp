/*
 * Mirrors the scene's hierarchy of transforms and shapes as a tree, with a two-way map between
 * object identifiers and items that translates in both directions. A load rebuilds the whole tree,
 * while ordinary changes are applied item by item. Selection flows both ways, with tree events
 * silenced while one side updates the other. When the application has a main loop, rebuilds after
 * a load and repaints are only flagged and then done at its next redraw; otherwise they happen at
 * once. The map must lose an item before that item is destroyed.
 */
#include "editors/explorers/XSceneExplorer.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransformObjects.h"
#include "editors/explorers/XSceneExplorerItemTypes.h"
#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "widgets/mainloop/AppMainLoop.h"
#include "widgets/menus/KQMenu.h"

#include <utility>

namespace KQXUI {

const wxString XSceneExplorer::SceneNodeName = "Scene";
const wxString XSceneExplorer::ImageFolder = "Images/";
const wxString XSceneExplorer::ImagePrefix = "Explorer";
const wxString XSceneExplorer::ImageSuffix = "16.png";
const wxString XSceneExplorer::SeparatorCharacter = ":";
const wxString XSceneExplorer::BranchSubMenu = "Children";
const wxString XSceneExplorer::SelectionTitle = "Selection";
const wxString XSceneExplorer::WindowName = "XSceneExplorer";

const wxString XSceneExplorer::SceneTypeID = "Scene";
const wxString XSceneExplorer::TransformTypeID = "Transform";
const wxString XSceneExplorer::CameraTypeID = "Camera";
const wxString XSceneExplorer::CharacterTypeID = "Character";
const wxString XSceneExplorer::IKHandleTypeID = "IKHandle";
const wxString XSceneExplorer::JointTypeID = "Joint";
const wxString XSceneExplorer::JointLimitTypeID = "JointLimit";
const wxString XSceneExplorer::KinematicsCharacterTypeID = "KinematicsCharacter";
const wxString XSceneExplorer::PhysicsCharacterTypeID = "PhysicsCharacter";
const wxString XSceneExplorer::PhysicsConstraintTypeID = "PhysicsConstraint";
const wxString XSceneExplorer::PhysicsJointTypeID = "PhysicsJoint";
const wxString XSceneExplorer::PhysicsJointLimitTypeID = "PhysicsJointLimit";
const wxString XSceneExplorer::ShapeTypeID = "Shape";
const wxString XSceneExplorer::MeshInstanceTypeID = "MeshInstance";
const wxString XSceneExplorer::PrimitiveTypeID = "Primitive";

// Entries are told apart by position, not by text: "Select All" and "Expand All" both occur twice.
const std::array<wxString, XSceneExplorer::CommandCount> XSceneExplorer::CommandLabels = {
    "Copy Path",   "Select",     "Deselect",     "Select All", "Rename",       "Delete",       "Remove",
    "Select All",  "Deselect All", "Expand All", "Collapse All", "Expand All", "Reparent All", "Delete All"};

int XSceneExplorer::EditorIndex = 0;

XSceneExplorer::XSceneExplorer(KQX::XScene& scene)
    : XEditor(scene), m_editorIndex(++EditorIndex),
      m_itemMap(std::make_unique<KQutils::TwoWayMapHelper<int, wxUtils::TreeItem*>>())
{
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->AddSceneObserver(this);
    // The flag records whether redraw calls will arrive. OnSceneLoaded and requestRefresh defer
    // their work only if so, as it would otherwise never be done.
    if (VEK::gVEK.mainLoop) {
        VEK::gVEK.mainLoop->addRedrawClient(this);
        m_redrawClient = true;
    }
    // Fresh identifiers for this explorer keep its commands apart from those of another explorer.
    for (int& id : m_commandIds)
        id = wxNewId();
}

XSceneExplorer::~XSceneExplorer()
{
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->RemoveSceneObserver(this);
    if (m_redrawClient && VEK::gVEK.mainLoop)
        VEK::gVEK.mainLoop->removeRedrawClient(this);
}

bool XSceneExplorer::Create(wxWindow* parent, VEK::LayoutManager* layoutManager)
{
    XEditor::Create(parent, layoutManager);
    // Several items may be selected; item images are drawn from the types'
    // own icons.
    if (!NavigatorTree::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               long(KQNT_CUSTOM_DRAW_IMAGES) | long(KQTR_MULTIPLE_SELECTION), "NavigatorTree"))
        return false;
    setItemIndent(Indent);
    bindCommands();
    // Items are created by type name, so the types are registered before the first build.
    registerTreeItemTypes();
    rebuildTree();
    return true;
}

void XSceneExplorer::registerTreeItemTypes()
{
    // Holds the names getNavigatorItemType can answer, plus the scene type used for the root. A
    // new kind has to be added in both places.
    for (const wxString* name :
         {&CameraTypeID, &CharacterTypeID, &IKHandleTypeID, &JointTypeID, &JointLimitTypeID,
          &KinematicsCharacterTypeID, &MeshInstanceTypeID, &PhysicsCharacterTypeID, &PhysicsConstraintTypeID,
          &PhysicsJointTypeID, &PhysicsJointLimitTypeID, &PrimitiveTypeID, &SceneTypeID, &ShapeTypeID,
          &TransformTypeID})
        registerNavigatorItemType(new SceneExplorerItemType(this, *name));
}

// For "Joint" this gives the resource directory followed by "Images/ExplorerJoint16.png". No
// separator is put after the directory, so it has to end with one. Without environment data the
// name is empty.
wxString XSceneExplorer::iconFile(const wxString& typeName)
{
    const VEK::EnvData* env = VEK::gVEK.envData;
    return env ? env->getAppResourcesDir() + ImageFolder + ImagePrefix + typeName + ImageSuffix : wxString();
}

// Chooses the item type for an object. An empty answer, for an invalid object or one that is
// neither transform nor shape, makes createTreeItem produce nothing.
wxString XSceneExplorer::getNavigatorItemType(const KQX::XObject& object)
{
    if (!object.IsValid())
        return {};
    if (object.SupportsType(KQX::XTransform::TypeID)) {
        // Exact types, in this order; any other transform is a plain one.
        const std::pair<const std::wstring*, const wxString*> kinds[] = {
            {&KQX::XCamera::TypeID, &CameraTypeID},
            {&KQX::XCharacter::TypeID, &CharacterTypeID},
            {&KQX::XIKHandle::TypeID, &IKHandleTypeID},
            {&KQX::XJoint::TypeID, &JointTypeID},
            {&KQX::XJointLimit::TypeID, &JointLimitTypeID},
            {&KQX::XKinematicsCharacter::TypeID, &KinematicsCharacterTypeID},
            {&KQX::XPhysicsCharacter::TypeID, &PhysicsCharacterTypeID},
            {&KQX::XPhysicsConstraint::TypeID, &PhysicsConstraintTypeID},
            {&KQX::XPhysicsJoint::TypeID, &PhysicsJointTypeID},
            {&KQX::XPhysicsJointLimit::TypeID, &PhysicsJointLimitTypeID},
        };
        // An object of a type derived from one of these does not match it and falls through to the
        // plain transform.
        for (const auto& [objectType, kind] : kinds)
            if (object.IsType(*objectType))
                return *kind;
        return TransformTypeID;
    }
    if (object.SupportsType(KQX::XShape::TypeID)) {
        if (object.IsType(KQX::XMeshInstance::TypeID))
            return MeshInstanceTypeID;
        if (object.IsType(KQX::XPrimitive::TypeID))
            return PrimitiveTypeID;
        return ShapeTypeID;
    }
    return {};
}

// Building ----------------------------------------------------------------

void XSceneExplorer::rebuildTree()
{
    m_rebuildNeeded = false;
    // Must be read before the items are deleted; the rows are opened again last, because
    // initialiseTreeItems collapses the tree.
    const std::vector<int> open = openRows();
    // Drops the item the tree still has to scroll to, so that it does not outlive its deletion
    // below. The removal methods do the same.
    EnsureVisible(nullptr);
    DeleteAllItems();
    createTreeItems();
    initialiseTreeItems();
    reopenRows(open);
}

void XSceneExplorer::createTreeItems()
{
    // The old entries point to items that rebuildTree has just deleted.
    clearTreeItemMap();
    m_treeRoot = Scene().Origin();
    recursiveCreateTreeItems(m_treeRoot, nullptr);
}

// Works depth first, parent before children. An object that gets no item ends its branch, so
// nothing below it is shown either.
void XSceneExplorer::recursiveCreateTreeItems(const KQX::XObject& object, wxUtils::TreeItem* parent)
{
    wxUtils::TreeItem* item = parent ? createTreeItem(object, parent) : createTreeRootItem(object);
    if (!item)
        return;
    const int count = object.ChildCount();
    for (int i = 0; i < count; ++i) {
        const KQX::XObject child = object.Child(i);
        if (child.SupportsType(KQX::XTransform::TypeID) || child.SupportsType(KQX::XShape::TypeID))
            recursiveCreateTreeItems(child, item);
    }
}

// The root carries the fixed label "Scene" instead of the object's name, but is mapped under the
// origin's identifier, so objects parented to the origin find it like any other parent.
wxUtils::TreeItem* XSceneExplorer::createTreeRootItem(const KQX::XObject& object)
{
    wxUtils::TreeItem* root = createNavigatorItem(SceneTypeID, SceneNodeName);
    if (!root)
        return nullptr;
    addTreeItemToMap(object.ObjectID(), root);
    SetRoot(root);
    return root;
}

wxUtils::TreeItem* XSceneExplorer::createTreeItem(const KQX::XObject& object, wxUtils::TreeItem* parent)
{
    if (!object.IsValid() || !parent)
        return nullptr;
    const wxString type = getNavigatorItemType(object);
    if (type.empty())
        return nullptr;
    wxUtils::TreeItem* item = createNavigatorItem(type, object.Name());
    if (!item)
        return nullptr;
    addTreeItemToMap(object.ObjectID(), item);
    parent->AddChild(item);
    return item;
}

void XSceneExplorer::initialiseTreeItems()
{
    CollapseAll(nullptr);
    if (wxUtils::TreeItem* root = GetRoot())
        root->Expand();
    // Runs without selection events, so building the tree does not clear the selection in the
    // scene.
    clearTreeItemSelection();
}

// Following the scene -----------------------------------------------------

void XSceneExplorer::addTreeItem(const KQX::XObject& object)
{
    // An object that already has an item is left alone, which keeps the map one to one.
    if (findTreeItemInMap(object.ObjectID()))
        return;
    wxUtils::TreeItem* parent = findTreeItemInMap(object.Parent().ObjectID());
    // An object whose parent has no item goes under the root.
    createTreeItem(object, parent ? parent : GetRoot());
}

// Removes one object's item but keeps its children. If B is deleted from A > B > C, C moves up
// under A and stays there unless the change also deletes or reparents it.
void XSceneExplorer::removeTreeItem(int objectId)
{
    EnsureVisible(nullptr);
    wxUtils::TreeItem* item = findTreeItemInMap(objectId);
    if (!item)
        return;
    // Reparenting takes the first child away from the item, so the loop ends when none is left.
    if (wxUtils::TreeItem* parent = item->GetParent())
        while (wxUtils::TreeItem* child = item->GetFirstChild())
            child->Reparent(parent, nullptr);
    // The root has nowhere to hand its children: they go with it, and out
    // of the map with it.
    removeTreeItemBranchFromMap(item);
    item->RemoveAndDestroy();
}

// Unlike removeTreeItem, takes the children out together with the item.
void XSceneExplorer::removeTreeBranch(const KQX::XObject& object)
{
    EnsureVisible(nullptr);
    wxUtils::TreeItem* item = findTreeItemInMap(object.ObjectID());
    if (!item)
        return;
    removeTreeItemBranchFromMap(item);
    item->RemoveAndDestroy();
}

// Touches only the map. It walks the child items, so it has to run while they still exist.
void XSceneExplorer::removeTreeItemBranchFromMap(wxUtils::TreeItem* item)
{
    for (wxUtils::TreeItem* child : item->GetChildren())
        removeTreeItemBranchFromMap(child);
    removeTreeItemFromMap(item);
}

void XSceneExplorer::renameTreeItem(const KQX::XObject& object)
{
    EnsureVisible(nullptr);
    if (wxUtils::TreeItem* item = findTreeItemInMap(object.ObjectID()))
        item->SetLabel(object.Name());
}

void XSceneExplorer::reparentTreeItem(const KQX::XObject& object)
{
    EnsureVisible(nullptr);
    wxUtils::TreeItem* item = findTreeItemInMap(object.ObjectID());
    if (!item)
        return;
    wxUtils::TreeItem* parent = findTreeItemInMap(object.Parent().ObjectID());
    if (!parent)
        parent = GetRoot();
    // An item already under the right parent is not moved, which keeps its place among its
    // siblings.
    if (parent && item->GetParent() != parent)
        item->Reparent(parent, nullptr);
}

bool XSceneExplorer::isOwnScene(const KQX::XDatabaseChange& change) const
{
    // Compares addresses, after converting the scene to its database base so that both pointers
    // refer to the same subobject.
    return &change.Database() == static_cast<const KQX::XDatabase*>(&Scene());
}

void XSceneExplorer::OnSceneChanged(const KQX::XSceneChange& change, bool)
{
    // A pending reload reads the scene as it will be then.
    if (!IsVisible() || m_rebuildNeeded)
        return;
    // Every list holds only objects of the changed database: a change of
    // another scene says nothing about this tree, whose items are keyed by
    // identifiers that the other scene reuses for unrelated objects.
    if (!isOwnScene(change))
        return;
    KQutils::Vector<KQX::XObject> created, deleted, renamed, reparented;
    change.CreatedObjects(created);
    change.DeletedObjects(deleted);
    change.RenamedObjects(renamed);
    change.ReparentedObjects(reparented);
    if (created.empty() && deleted.empty() && renamed.empty() && reparented.empty())
        return;
    // The order matters. Deletions free their identifiers first, since addTreeItem skips an
    // identifier that is still mapped. Creations come before reparenting, so that a new parent can
    // be found, and before renaming, so that a new item can be relabelled.
    for (const KQX::XObject& object : deleted)
        removeTreeItem(object.ObjectID());
    for (const KQX::XObject& object : created)
        addTreeItem(object);
    for (const KQX::XObject& object : reparented)
        reparentTreeItem(object);
    for (const KQX::XObject& object : renamed)
        renameTreeItem(object);
    requestRefresh();
}

void XSceneExplorer::OnSceneLoaded(KQX::XScene*)
{
    if (!IsVisible())
        return;
    // Several loads before the next redraw cost one rebuild. Until then scene and selection
    // changes are ignored, because the rebuild reads the final state anyway.
    if (m_redrawClient) {
        m_rebuildNeeded = true;
        return;
    }
    rebuildTree();
    // Needed after the rebuild, which leaves nothing selected.
    updateTreeItemSelection();
}

void XSceneExplorer::onAppMainLoopRedraw()
{
    // rebuildTree clears the flag itself; setting the refresh flag then lets the block below
    // repaint in the same pass.
    if (m_rebuildNeeded) {
        rebuildTree();
        updateTreeItemSelection();
        m_refreshNeeded = true;
    }
    if (m_refreshNeeded) {
        m_refreshNeeded = false;
        Refresh(true);
        Update();
    }
}

void XSceneExplorer::requestRefresh()
{
    // Repeated requests between two redraws merge into one repaint.
    if (m_redrawClient)
        m_refreshNeeded = true;
    else
        Refresh(true);
}

// Selection ---------------------------------------------------------------

void XSceneExplorer::setTreeItemSelection(const wxUtils::TreeControl::ItemList& items)
{
    // Lives to the end of the method. Without it, setting the selection would reach
    // onSelectionChanged and be written back to the scene.
    wxUtils::KQTreeControlSelectionEventDisabler quiet(this);
    SetSelection(items);
}

void XSceneExplorer::clearTreeItemSelection() { setTreeItemSelection({}); }

void XSceneExplorer::updateTreeItemSelection()
{
    EnsureVisible(nullptr);
    KQutils::Vector<KQX::XObject> selected;
    Scene().Selection().Objects(selected);
    wxUtils::TreeControl::ItemList items;
    // Selected objects that have no item in the tree are passed over.
    for (const KQX::XObject& object : selected)
        if (wxUtils::TreeItem* item = findTreeItemInMap(object.ObjectID()))
            items.push_back(item);
    setTreeItemSelection(items);
}

void XSceneExplorer::OnSceneSelectionChanged(KQX::XScene*, bool)
{
    // With a rebuild pending the items may belong to the replaced scene; the redraw sets the
    // selection afterwards.
    if (!IsVisible() || m_rebuildNeeded)
        return;
    updateTreeItemSelection();
    if (m_scrollToSelection)
        for (wxUtils::TreeItem* item : GetSelection())
            EnsureVisible(item); // the tree keeps one pending item: the last wins
    requestRefresh();
}

// Carries a selection made in the tree over to the scene, as object paths. With no item selected
// it passes an empty list.
void XSceneExplorer::onSelectionChanged()
{
    KQX::XSelection selection = Scene().Selection();
    // While sub-objects are being edited the object selection must not change, so the tree is set
    // back to what the scene has selected.
    if (selection.IsSubObjectEditMode()) {
        updateTreeItemSelection();
        return;
    }
    std::vector<std::wstring> paths;
    for (const wxUtils::TreeItem* item : GetSelection())
        if (std::wstring path = getObjectPath(item); !path.empty())
            paths.push_back(std::move(path));
    inChangeBlock(L"select", [&] {
        // Selecting makes the scene notify its observers, this tree among them; the guard keeps
        // that from raising another tree event.
        wxUtils::KQTreeControlSelectionEventDisabler quiet(this);
        selection.Select(paths);
    });
}

// Paths and the map -------------------------------------------------------

std::wstring XSceneExplorer::getObjectPath(const wxUtils::TreeItem* item) const
{
    // Items missing from the map are caught before the key lookup. The cast is needed because the
    // map stores non-const pointers; the item is not changed.
    if (!item || !m_itemMap->hasValue(const_cast<wxUtils::TreeItem*>(item)))
        return {};
    const KQX::XObject object = Scene().Object(m_itemMap->getKey(const_cast<wxUtils::TreeItem*>(item)));
    return object.IsValid() ? object.Path() : std::wstring();
}

// Goes from path to object to identifier, so the scene and the map must both know the object.
wxUtils::TreeItem* XSceneExplorer::findTreeItemInMap(const std::wstring& path) const
{
    return findTreeItemInMap(Scene().Object(path).ObjectID());
}

// Answers an empty handle for null or an unmapped item, so callers have to check IsValid.
KQX::XObject XSceneExplorer::findObjectInMap(const wxUtils::TreeItem* item) const
{
    if (!item || !m_itemMap->hasValue(const_cast<wxUtils::TreeItem*>(item)))
        return {};
    return Scene().Object(m_itemMap->getKey(const_cast<wxUtils::TreeItem*>(item)));
}

} // namespace KQXUI
