#pragma once
/// \file
/// The scene explorer's item types: one per kind of object the tree shows,
/// all alike but for their name. Each draws the kind's icon file, opens the
/// explorer's context menu and lets its items be renamed in place.

#include "widgets/tree/NavigatorTree.h"

namespace KQXUI {

class XSceneExplorer;

class SceneExplorerItemType : public wxUtils::NavigatorItemType {
public:
    /// Keeps the explorer (not owned) and the kind's name.
    SceneExplorerItemType(XSceneExplorer* explorer, const wxString& typeName)
        : m_explorer(explorer), m_typeName(typeName)
    {
    }
    SceneExplorerItemType(const SceneExplorerItemType&) = default;
    SceneExplorerItemType& operator=(const SceneExplorerItemType&) = default;

    XSceneExplorer* Explorer() const { return m_explorer; }
    wxString getTypeName() const override { return m_typeName; }
    /// The kind's icon file as a 16-pixel image; a blank one when the file
    /// is missing or unreadable.
    wxImage getTypeIcon(wxUtils::TreeControl::TreeItemState state) const override;
    void onContextMenuShown(wxUtils::TreeEvent& event, wxUtils::NavigatorTree* tree,
                            wxUtils::NavigatorTreeItem* item) override;
    bool canItemRename(wxUtils::NavigatorTreeItem*) override { return true; }

private:
    XSceneExplorer* m_explorer;
    wxString m_typeName;
};

} // namespace KQXUI
