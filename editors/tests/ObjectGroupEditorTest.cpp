// The group editor's tree mirrors the scene's group tree.
#include "core/database/XChangeBlock.h"
#include "core/objects/XGroupPolicies.h"
#include "core/objects/XObjectGroup.h"
#include "core/tests/CoreTestSupport.h"
#include "editors/groups/GroupTreeItemTypes.h"
#include "editors/groups/XObjectGroupEditor.h"

#include <wx/frame.h>

namespace ObjectGroupEditorTest {

using KQX::XObjectGroup;

/// A display-group editor whose reload builds the scene's display groups.
class DisplayGroupProbe : public KQXUI::XObjectGroupEditor {
public:
    explicit DisplayGroupProbe(KQX::XScene& scene) : XObjectGroupEditor(scene, L"DisplayGroup", policy) {}
    void doReload() override { createTreeItems(XObjectGroup(Scene().Object(KQX::XScene::DisplayGroupsName))); }
    using XObjectGroupEditor::createTreeItems;

    static KQX::XDisplayGroupPolicy policy;
};
KQX::XDisplayGroupPolicy DisplayGroupProbe::policy;

class ObjectGroupEditorTest : public KQX::test::SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "groups");
        editor = new DisplayGroupProbe(scene());
        editor->Create(frame, nullptr);
    }
    void TearDown() override
    {
        frame->Destroy(); // deletes the editor's window
        SceneFixture::TearDown();
    }

    /// Type name, label and separator flag of an item.
    static std::string describe(const wxUtils::TreeItem* item)
    {
        const auto* navigator = static_cast<const wxUtils::NavigatorTreeItem*>(item);
        return std::string(navigator->getItemType()->getTypeName().utf8_str()) + " '" +
               std::string(item->GetLabel().utf8_str()) + "'" + (item->IsSeparator() ? " separator" : "");
    }

    wxFrame* frame = nullptr;
    DisplayGroupProbe* editor = nullptr;
};

TEST_F(ObjectGroupEditorTest, TheTreeMirrorsTheGroupsDepthFirst)
{
    XObjectGroup root(scene().Object(KQX::XScene::DisplayGroupsName));
    ASSERT_TRUE(root.IsValid());
    {
        KQX::XChangeBlock block(scene(), L"groups");
        root.CreateChildGroup(L"arms");
        XObjectGroup folder = root.CreateChildFolder(L"legs");
        folder.CreateChildGroup(L"left");
        root.CreateChildSeparator();
    }
    EXPECT_EQ(editor->GroupType(), L"DisplayGroup");
    EXPECT_EQ(&editor->Policy(), &DisplayGroupProbe::policy);
    EXPECT_EQ(editor->Window(), frame);

    editor->doReload();
    const wxUtils::TreeItem* top = editor->GetRoot();
    ASSERT_EQ(top->GetChildCount(), 1);
    const wxUtils::TreeItem* rootItem = top->GetChild(0);
    EXPECT_EQ(describe(rootItem), "ObjectGroupFolderType '" + std::string(root.Label().String().begin(),
                                                                           root.Label().String().end()) + "'");
    // The items follow the groups' own order.
    ASSERT_EQ(root.ChildGroupCount(), 3);
    ASSERT_EQ(rootItem->GetChildCount(), root.ChildGroupCount());
    for (int i = 0; i < root.ChildGroupCount(); ++i) {
        const XObjectGroup child = root.ChildGroup(i);
        const std::string expected = child.IsSeparator() ? "ObjectGroupSeparatorType '' separator"
                                     : child.IsFolder()  ? "ObjectGroupFolderType 'legs'"
                                                         : "ObjectGroupType 'arms'";
        EXPECT_EQ(describe(rootItem->GetChild(i)), expected) << i;
        if (child.IsFolder()) {
            ASSERT_EQ(rootItem->GetChild(i)->GetChildCount(), 1);
            EXPECT_EQ(describe(rootItem->GetChild(i)->GetChild(0)), "ObjectGroupType 'left'");
        }
    }

    // Each item type serves this editor.
    const auto* type = static_cast<const KQXUI::GroupManagerType*>(
        static_cast<const wxUtils::NavigatorTreeItem*>(rootItem)->getItemType());
    EXPECT_EQ(type->Editor(), editor);

    // Rebuilding replaces the items; an invalid root leaves the tree empty.
    editor->doReload();
    EXPECT_EQ(editor->GetRoot()->GetChildCount(), 1);
    editor->createTreeItems(XObjectGroup());
    EXPECT_EQ(editor->GetRoot()->GetChildCount(), 0);
}

} // namespace ObjectGroupEditorTest
