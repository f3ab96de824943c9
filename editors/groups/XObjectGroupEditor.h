#pragma once
/// \file
/// KQXUI::XObjectGroupEditor: the base of the editors that show one of the
/// scene's trees of object groups (display, collision or selection groups)
/// in a navigator tree. A concrete editor passes the object type name of its
/// groups and its membership policy, and implements `doReload` by building
/// the tree of its kind's root group with `createTreeItems`.
///
/// The tree mirrors the group tree depth first in the groups' own order:
/// the root group and every folder as folder items, separators as separator
/// items without a label, other groups as group items labelled with their
/// `Label`.

#include "editors/base/XEditor.h"
#include "widgets/tree/NavigatorTree.h"

#include <string>

namespace KQX {
class XObjectGroup;
class XObjectGroupPolicy;
} // namespace KQX

namespace KQXUI {

class XObjectGroupEditor : public wxUtils::NavigatorTree, public XEditor {
public:
    /// Keeps the group type name and the policy (not owned).
    XObjectGroupEditor(KQX::XScene& scene, const std::wstring& groupType, KQX::XObjectGroupPolicy& policy);
    ~XObjectGroupEditor() override;

    /// The tree window under `parent`, with the three group item types.
    void Create(wxWindow* parent, VEK::LayoutManager* layoutManager);

    const std::wstring& GroupType() const { return m_groupType; }
    KQX::XObjectGroupPolicy& Policy() const { return *m_policy; }
    /// The window given as parent to `Create`.
    wxWindow* Window() const override { return GetParent(); }

protected:
    /// Rebuilds the tree from the scene's root group of the editor's kind.
    virtual void doReload() = 0;
    /// Replaces the tree's items by those of `root` and its descendants;
    /// an invalid group leaves the tree empty.
    virtual void createTreeItems(const KQX::XObjectGroup& root);

private:
    void addChildItems(const KQX::XObjectGroup& group, wxUtils::TreeItem& item);

    std::wstring m_groupType;
    KQX::XObjectGroupPolicy* m_policy;
};

} // namespace KQXUI
