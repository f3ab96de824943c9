#pragma once
/// \file
/// KQXUI::XAttributeExplorer: a tree of the scene selection grouped by
/// object type. Each selected type has a top item ("Joint: Multiple (2)")
/// and under it the animatable, visible attributes its selected objects
/// have: a flat sorted list, or the named sets the Lua function
/// `AttributeEditor.AttributeSets.<type>()` returns ({ {"Set", {"name",
/// ...}}, ... }). With nothing selected the tree holds one item "No objects
/// selected". On a selection change (only while its pane is shown) it
/// rebuilds and gives the items of the first two levels back the expanded
/// and selected state they had, matched by identifier: with one type shown
/// the identifier is the bare label (so a set stays open from one joint to
/// the next), with several the type is put in front ("Joint:Rotate").
///
/// The selection is kept per type in `XSelectionData` records, which the
/// curve editor reads. Top and attribute items carry the identifier of the
/// type's first selected object as user data (`ItemObjectID`).

#include "editors/base/XEditor.h"
#include "editors/explorers/XSelectionData.h"
#include "widgets/tree/NavigatorTree.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KQXUI {

/// The state of one tree item across a rebuild.
struct XAttributeItemState {
    std::wstring identifier;
    bool expanded = false;
    bool selected = false;
};

class XAttributeExplorer : public wxUtils::NavigatorTree, public XEditor {
public:
    /// Joins identifier parts and ends label prefixes.
    static constexpr const wchar_t* SeparatorCharacter = L":";
    static constexpr const wchar_t* EmptySelectionString = L"No objects selected";
    /// Multiple selection, no label editing, hidden root.
    static constexpr long TreeStyle = KQTR_MULTIPLE_SELECTION | KQTR_NO_LABEL_EDIT | KQTR_HIDE_ROOT;

    /// Registers with the application's scene observers.
    explicit XAttributeExplorer(KQX::XScene& scene);
    ~XAttributeExplorer() override;

    /// The tree window under `parent`, built from the records (empty at
    /// first, so it shows "No objects selected").
    void Create(wxWindow* parent, VEK::LayoutManager* layoutManager);
    /// The window given as parent to `Create`.
    wxWindow* Window() const override { return GetParent(); }

    /// While shown: keeps the tree state, reads the selection, rebuilds
    /// and gives the state back.
    void OnSceneSelectionChanged(KQX::XScene* scene, bool undoRedo) override;

    /// The records by object type name, in ascending order.
    const std::map<std::wstring, std::unique_ptr<XSelectionData>>& SelectionData() const { return m_selection; }
    /// The record of the type; null when none.
    XSelectionData* FindSelectionData(const std::wstring& type) const;
    /// The object identifier an item carries; -1 for none (set items, the
    /// empty-selection item, null).
    static int ItemObjectID(const wxUtils::TreeItem* item);

protected:
    void storeTreeState();
    void storeTreeItemState(wxUtils::TreeItem* item);
    void reapplyTreeState();
    void reapplyTreeItemState(wxUtils::TreeItem* item);
    /// The first cached state with the identifier; null when none.
    const XAttributeItemState* findCachedTreeItemState(const std::wstring& identifier) const;
    /// The item's identifier (see the file comment); empty for null, for
    /// the root and without a root.
    std::wstring generateIdentifier(const wxUtils::TreeItem* item) const;
    /// The label up to its last separator; the whole label without one.
    static std::wstring extractPrefix(const std::wstring& label);
    /// Replaces the records by the scene's current selection.
    void storeSceneSelection();
    /// Rebuilds the items from the records.
    void rebuildTreeItems();

private:
    /// Appends the items of one type's record under its top item.
    void appendTypeItems(wxUtils::TreeItem& top, const XSelectionData& record, int objectID);
    /// Calls `visit` on every top item and every child of a top item.
    template <typename Visit>
    void forFirstTwoLevels(Visit visit);

    /// Counts the explorers made; each keeps its number.
    static int EditorIndex;
    int m_editorIndex;
    std::map<std::wstring, std::unique_ptr<XSelectionData>> m_selection;
    std::vector<XAttributeItemState> m_cachedStates;
};

} // namespace KQXUI
