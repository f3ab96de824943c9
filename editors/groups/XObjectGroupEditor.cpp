#include "editors/groups/XObjectGroupEditor.h"

#include "core/objects/XAttribute.h"
#include "core/objects/XObjectGroup.h"
#include "editors/groups/GroupTreeItemTypes.h"
// The tree keeps its last context menu by unique pointer.
#include "widgets/menus/KQMenu.h"

#include <algorithm>

namespace KQXUI {

const wxString GroupItemType::TypeName = "ObjectGroupType";
const wxString GroupFolderType::TypeName = "ObjectGroupFolderType";
const wxString GroupSeparatorType::TypeName = "ObjectGroupSeparatorType";

wxImage GroupManagerType::getTypeIcon(wxUtils::TreeControl::TreeItemState) const
{
    wxImage blank(16, 16);
    blank.InitAlpha();
    std::fill_n(blank.GetAlpha(), 16 * 16, 0);
    return blank;
}

XObjectGroupEditor::XObjectGroupEditor(KQX::XScene& scene, const std::wstring& groupType,
                                       KQX::XObjectGroupPolicy& policy)
    : XEditor(scene), m_groupType(groupType), m_policy(&policy)
{
}

XObjectGroupEditor::~XObjectGroupEditor() = default;

void XObjectGroupEditor::Create(wxWindow* parent, VEK::LayoutManager* layoutManager)
{
    XEditor::Create(parent, layoutManager);
    NavigatorTree::Create(parent, wxID_ANY);
    registerNavigatorItemType(new GroupItemType(this));
    registerNavigatorItemType(new GroupFolderType(this));
    registerNavigatorItemType(new GroupSeparatorType(this));
}

void XObjectGroupEditor::createTreeItems(const KQX::XObjectGroup& root)
{
    wxUtils::TreeItem* top = GetRoot();
    if (top)
        top->DeleteAllChildren();
    if (!top || !root.IsValid())
        return;
    wxUtils::TreeItem* item = createNavigatorItem(GroupFolderType::TypeName, root.Label().String());
    if (!item)
        return;
    top->AddChild(item);
    addChildItems(root, *item);
}

void XObjectGroupEditor::addChildItems(const KQX::XObjectGroup& group, wxUtils::TreeItem& item)
{
    if (!group.IsFolder())
        return;
    for (int i = 0; i < group.ChildGroupCount(); ++i) {
        const KQX::XObjectGroup child = group.ChildGroup(i);
        if (!child.IsValid())
            continue;
        const bool separator = child.IsSeparator();
        const wxString& type = child.IsFolder() ? GroupFolderType::TypeName
                               : separator      ? GroupSeparatorType::TypeName
                                                : GroupItemType::TypeName;
        wxUtils::TreeItem* childItem = createNavigatorItem(type, separator ? wxString() : child.Label().String());
        if (!childItem)
            continue;
        childItem->SetIsSeparator(separator);
        item.AddChild(childItem);
        addChildItems(child, *childItem);
    }
}

} // namespace KQXUI
