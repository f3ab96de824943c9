#pragma once
/// \file
/// KQXUI::XSceneExplorer: the dockable tree of a scene's objects. One item
/// per transform-like or shape-like object, nested as the objects are, with
/// an icon per kind ("resources/Images/Explorer<Kind>16.png"; a missing
/// file gives a blank icon). The tree follows the scene (objects created,
/// deleted, renamed, reparented; the scene reloaded), its selection and the
/// scene's are kept equal both ways, labels are renamed in place, and a
/// context menu offers object, branch and selection commands, each edit one
/// undo step.
///
/// Scene observers do the least work: structural changes are applied to
/// the items at once (the change is only readable during its notification)
/// while a reload and every repaint wait for the main loop's next redraw,
/// so a burst of changes in one tick is painted once. Without a main loop
/// (tests, tools) the work is done at once.

#include "core/objects/XObject.h"
#include "editors/base/XEditor.h"
#include "platform/kqutils/TwoWayMapHelper.h"
#include "widgets/mainloop/AppMainLoopClients.h"
#include "widgets/tree/NavigatorTree.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KQX {
class XDatabaseChange;
}

namespace KQXUI {

class XSceneExplorer : public wxUtils::NavigatorTree,
                       public XEditor,
                       public wxUtils::AppMainLoopRedrawClient {
public:
    static constexpr int ImageSize = 16;
    static constexpr int Indent = 6;
    static const wxString SceneNodeName;  ///< "Scene", the root item's label
    static const wxString ImageFolder;    ///< "Images/"
    static const wxString ImagePrefix;    ///< "Explorer"
    static const wxString ImageSuffix;    ///< "16.png"
    static const wxString SeparatorCharacter; ///< ":"
    static const wxString BranchSubMenu;  ///< "Children"
    static const wxString SelectionTitle; ///< "Selection"
    /// The window name of the program's window factory.
    static const wxString WindowName;     ///< "XSceneExplorer"

    // The item kinds, also the names the item types are registered under.
    static const wxString SceneTypeID;
    static const wxString TransformTypeID;
    static const wxString CameraTypeID;
    static const wxString CharacterTypeID;
    static const wxString IKHandleTypeID;
    static const wxString JointTypeID;
    static const wxString JointLimitTypeID;
    static const wxString KinematicsCharacterTypeID;
    static const wxString PhysicsCharacterTypeID;
    static const wxString PhysicsConstraintTypeID;
    static const wxString PhysicsJointTypeID;
    static const wxString PhysicsJointLimitTypeID;
    static const wxString ShapeTypeID;
    static const wxString MeshInstanceTypeID;
    static const wxString PrimitiveTypeID;

    /// The menu commands, in the order of their identifiers and labels.
    enum Command {
        CopyPathCommand, SelectCommand, DeselectCommand, SelectTypeCommand, RenameCommand, DeleteCommand,
        RemoveCommand, BranchSelectCommand, BranchDeselectCommand, BranchExpandCommand, BranchCollapseCommand,
        SelectionExpandCommand, SelectionReparentCommand, SelectionDeleteCommand, CommandCount
    };
    static const std::array<wxString, CommandCount> CommandLabels;

    /// Serial number of the last explorer constructed (the first gets 1).
    static int EditorIndex;

    /// Joins the application's scene observers and, when the framework has
    /// a main loop, its redraw clients; makes the command identifiers.
    explicit XSceneExplorer(KQX::XScene& scene);
    ~XSceneExplorer() override;

    /// The tree window under `parent` with the fifteen item types, filled
    /// from the scene.
    bool Create(wxWindow* parent, VEK::LayoutManager* layoutManager);
    /// The window given as parent to `Create`.
    wxWindow* Window() const override { return GetParent(); }

    /// The item kind that shows an object; empty for objects the tree leaves
    /// out (neither transform nor shape).
    static wxString getNavigatorItemType(const KQX::XObject& object);
    /// The icon file of an item kind under the resources folder.
    static wxString iconFile(const wxString& typeName);

    // Scene observer.
    void OnSceneLoaded(KQX::XScene* scene) override;
    void OnSceneSelectionChanged(KQX::XScene* scene, bool transient) override;
    void OnSceneChanged(const KQX::XSceneChange& change, bool transient) override;
    /// Does a pending reload and repaint.
    void onAppMainLoopRedraw() override;
    /// The tree selection goes into the scene (snapped back in sub-object
    /// edit mode).
    void onSelectionChanged() override;

    /// The identifier of a command.
    int commandId(Command command) const { return m_commandIds[command]; }
    /// The item type's context menu: built for `item` and popped up at
    /// `point` (the tree's logical coordinates). The item becomes the focus
    /// item every command acts on.
    void showContextMenu(wxUtils::TreeItem* item, const wxPoint& point);
    /// The menu the last `showContextMenu` built (for inspection).
    const wxUtils::KQMenu* lastContextMenu() const { return m_lastMenu.get(); }

    // The tree and its map of object identifiers to items.
    wxUtils::TreeItem* findTreeItemInMap(int objectId) const { return m_itemMap->getValue(objectId); }
    wxUtils::TreeItem* findTreeItemInMap(const std::wstring& path) const;
    KQX::XObject findObjectInMap(const wxUtils::TreeItem* item) const;
    std::wstring getObjectPath(const wxUtils::TreeItem* item) const;
    std::size_t mappedItemCount() const { return m_itemMap->size(); }
    /// Whether a reload or repaint waits for the next redraw.
    bool isRebuildPending() const { return m_rebuildNeeded; }
    bool isRefreshPending() const { return m_refreshNeeded; }

protected:
    /// Cancels a pending scroll, empties the tree and fills it from the scene.
    void rebuildTree();
    void createTreeItems();
    void recursiveCreateTreeItems(const KQX::XObject& object, wxUtils::TreeItem* parent);
    wxUtils::TreeItem* createTreeRootItem(const KQX::XObject& object);
    wxUtils::TreeItem* createTreeItem(const KQX::XObject& object, wxUtils::TreeItem* parent);
    /// Collapses all, expands the root, clears the selection.
    void initialiseTreeItems();

    void addTreeItem(const KQX::XObject& object);
    /// Removes the object's item; its children move up to its parent item.
    void removeTreeItem(int objectId);
    void removeTreeBranch(const KQX::XObject& object);
    void renameTreeItem(const KQX::XObject& object);
    void reparentTreeItem(const KQX::XObject& object);

    void clearTreeItemSelection();
    void updateTreeItemSelection();
    void setTreeItemSelection(const wxUtils::TreeControl::ItemList& items);

    void addTreeItemToMap(int objectId, wxUtils::TreeItem* item) { m_itemMap->add(objectId, item); }
    void removeTreeItemFromMap(wxUtils::TreeItem* item) { m_itemMap->removeByValue(item); }
    void removeTreeItemBranchFromMap(wxUtils::TreeItem* item);
    void clearTreeItemMap() { m_itemMap->clear(); }

    void expandBranch(const std::wstring& path);
    void collapseBranch(const std::wstring& path);
    /// Scrolls to every item of a selected object below `object` (the last wins).
    void expandSelection(const KQX::XObject& object);
    void selectBranch(const std::wstring& path);
    void deselectBranch(const std::wstring& path);
    /// The path of `item` and of every item below it, depth first.
    void recursiveListChildren(const wxUtils::TreeItem* item, std::vector<std::wstring>& out) const;
    /// Removes the objects of the path with the busy cursor.
    void deleteItem(const std::wstring& path);

private:
    /// The objects whose rows are open, which a rebuild of the tree of the
    /// same scene opens again (XSceneExplorerRows.cpp). None when the tree
    /// shows no scene or one that was replaced since: File > New and Open
    /// rebuild it collapsed. With the rows, the scroll position stays.
    std::vector<int> openRows() const;
    void reopenRows(const std::vector<int>& objectIds);

    void registerTreeItemTypes();
    void bindCommands();
    /// Marks the window for a repaint at the next redraw (at once without a
    /// main loop).
    void requestRefresh();
    bool isOwnScene(const KQX::XDatabaseChange& change) const;
    /// The focus item's object and path; the command handlers act on them.
    KQX::XObject focusObject() const;
    std::wstring focusPath() const;
    /// Runs `edit` in one change block of the scene (one undo step).
    void inChangeBlock(const wchar_t* label, const std::function<void()>& edit);

    void onCopyPath(wxCommandEvent&);
    void onSelect(wxCommandEvent&);
    void onDeselect(wxCommandEvent&);
    void onSelectType(wxCommandEvent&);
    void onRename(wxCommandEvent&);
    void onDelete(wxCommandEvent&);
    void onRemove(wxCommandEvent&);
    void onBranchSelect(wxCommandEvent&);
    void onBranchDeselect(wxCommandEvent&);
    void onBranchExpand(wxCommandEvent&);
    void onBranchCollapse(wxCommandEvent&);
    void onSelectionExpand(wxCommandEvent&);
    void onSelectionReparent(wxCommandEvent&);
    void onSelectionDelete(wxCommandEvent&);
    void onBeginRename(wxUtils::TreeEvent& event);
    void onEndRename(wxUtils::TreeEvent& event);

    int m_editorIndex;
    std::array<int, CommandCount> m_commandIds{};
    bool m_scrollToSelection = true;
    std::unique_ptr<KQutils::TwoWayMapHelper<int, wxUtils::TreeItem*>> m_itemMap;
    std::unique_ptr<wxUtils::KQMenu> m_lastMenu;
    bool m_redrawClient = false;
    bool m_rebuildNeeded = false;
    bool m_refreshNeeded = false;
    /// The scene's root object the tree was built from; it goes with its
    /// node when a document replaces the scene's objects.
    KQX::XObject m_treeRoot;
};

} // namespace KQXUI
