// The scene explorer's rows across a rebuild of the same scene: the main
// window rebuilds a pane's tree when it shows the pane or switches layouts,
// and the rows the user opened stay open.
#include "editors/explorers/XSceneExplorer.h"

#include "core/application/XScene.h"

namespace KQXUI {

std::vector<int> XSceneExplorer::openRows() const
{
    std::vector<int> open;
    if (!m_treeRoot.IsValid() || !(m_treeRoot == Scene().Origin()))
        return open;
    for (wxUtils::TreeItem* item = GetRoot(); item; item = GetNextItem(item))
        if (item->IsExpanded() && m_itemMap->hasValue(item))
            open.push_back(m_itemMap->getKey(item));
    return open;
}

void XSceneExplorer::reopenRows(const std::vector<int>& objectIds)
{
    for (const int id : objectIds)
        if (wxUtils::TreeItem* item = findTreeItemInMap(id))
            item->Expand();
}

} // namespace KQXUI
