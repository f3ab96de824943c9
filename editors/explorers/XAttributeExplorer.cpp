/*
 * Turns the scene selection into a tree in two stages: storeSceneSelection collects one record per
 * object type, and rebuildTreeItems makes items from those records. A selection change runs both
 * between storing and reapplying the tree state, because the rebuild deletes the old items. Lua
 * may group a type's attributes into sets; otherwise they are listed flat. Items are matched
 * across the rebuild by text identifiers, not pointers.
 */
#include "editors/explorers/XAttributeExplorer.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XSelection.h"
#include "editors/attributes/XAttributeEditorConstants.h"
// The tree keeps its last context menu by unique pointer.
#include "widgets/menus/KQMenu.h"

#include <cstdint>
#include <cwchar>
#include <string>

namespace KQXUI {

int XAttributeExplorer::EditorIndex = 0;

namespace {

// Shifts the identifier up by one, so object 0 is stored as 1 and differs from null; -1 becomes
// null. ItemObjectID takes the one off again.
void* objectIDData(int id) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(id) + 1); }

// A value that is not a string gives empty text, which makes appendTypeItems skip a set with such
// a name.
std::wstring luaText(const LuaPlus::LuaObject& value) { return value.IsString() ? value.GetString() : std::wstring(); }

/// The attribute name of a set entry: a string, a number as Lua prints it,
/// or the first element of the table form {name, label} (the tree lists
/// attributes by display name, so the custom label is not shown here).
std::wstring setEntryName(const LuaPlus::LuaObject& entry)
{
    const LuaPlus::LuaObject name = entry.IsTable() ? entry.GetByIndex(1) : entry;
    if (!name.IsNumber())
        return luaText(name);
    const double number = name.GetNumber();
    // A whole number is written without a fraction or exponent, so 3 gives "3"; 0.5 takes the
    // formatted path below and gives "0.5".
    if (LuaPlus::LuaObject::IsIntegral(number))
        return std::to_wstring(static_cast<long long>(number));
    // Fourteen significant digits with sign, point and exponent need at most 21 characters, so 32
    // leaves room for the terminator.
    wchar_t text[32];
    std::swprintf(text, 32, L"%.14g", number);
    return text;
}

} // namespace

XAttributeExplorer::XAttributeExplorer(KQX::XScene& scene) : XEditor(scene), m_editorIndex(++EditorIndex)
{
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->AddSceneObserver(this);
}

XAttributeExplorer::~XAttributeExplorer()
{
    // The application is looked up again instead of being kept from the constructor, as it may no
    // longer exist by now.
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->RemoveSceneObserver(this);
}

void XAttributeExplorer::Create(wxWindow* parent, VEK::LayoutManager* layoutManager)
{
    XEditor::Create(parent, layoutManager);
    NavigatorTree::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, TreeStyle, "NavigatorTree");
    rebuildTreeItems();
}

int XAttributeExplorer::ItemObjectID(const wxUtils::TreeItem* item)
{
    // Identifiers are stored one up, so that 0 (no data) reads as none.
    return item && item->GetUserData() ? static_cast<int>(reinterpret_cast<std::intptr_t>(item->GetUserData()) - 1)
                                       : -1;
}

XSelectionData* XAttributeExplorer::FindSelectionData(const std::wstring& type) const
{
    const auto found = m_selection.find(type);
    return found == m_selection.end() ? nullptr : found->second.get();
}

void XAttributeExplorer::OnSceneSelectionChanged(KQX::XScene*, bool)
{
    if (!IsVisible())
        return;
    // Identifiers depend on how many top items the tree has, so the old state must be read while
    // the old items still stand.
    storeTreeState();
    storeSceneSelection();
    rebuildTreeItems();
    reapplyTreeState();
}

// ---- Selection records ------------------------------------------------------

void XAttributeExplorer::storeSceneSelection()
{
    // Starts from nothing, so types that are no longer selected lose their records, and pointers
    // from FindSelectionData end here.
    m_selection.clear();
    KQutils::Vector<KQX::XObject> objects;
    Scene().Selection().Objects(objects);
    for (const KQX::XObject& object : objects) {
        if (!object.IsValid())
            continue;
        const std::wstring type = object.ObjectType();
        // The lookup inserts a null pointer for a new type, and the next test fills it. Later
        // objects of that type share the record.
        std::unique_ptr<XSelectionData>& record = m_selection[type];
        if (!record)
            record = std::make_unique<XSelectionData>(&Scene(), type);
        record->addObjectPath(object.Path());
        for (int i = 0; i < object.AttributeCount(); ++i) {
            const KQX::XAttribute attribute = object.Attribute(i);
            if (attribute.IsAnimatable() && attribute.IsVisible())
                record->addAttributePath(attribute.Path(), attribute.DisplayName());
        }
    }
    // Sorting waits until the last object has added its names.
    for (auto& [type, record] : m_selection)
        record->sortAttributeNames();
}

// ---- Items --------------------------------------------------------------------

void XAttributeExplorer::rebuildTreeItems()
{
    wxUtils::TreeItem* root = GetRoot();
    if (!root)
        return;
    root->DeleteAllChildren();
    for (const auto& [type, record] : m_selection) {
        // Types without a qualifying attribute get no top item. If that leaves the tree empty, the
        // placeholder below appears even though objects are selected.
        if (type.empty() || !record || record->getObjectCount() == 0 || record->getAttributeNameCount() == 0)
            continue;
        const KQX::XObject first = Scene().Object(record->getObjectPathAt(0));
        auto* top = new wxUtils::TreeItem(record->getLabel(), *this);
        top->SetUserData(objectIDData(first.ObjectID()));
        root->AddChild(top);
        appendTypeItems(*top, *record, first.ObjectID());
    }
    if (root->GetChildCount() == 0)
        root->AddChild(new wxUtils::TreeItem(EmptySelectionString, *this));
    Refresh();
}

// Builds the level below a type: attributes directly when Lua returns no table, otherwise sets
// with their attributes one level deeper.
void XAttributeExplorer::appendTypeItems(wxUtils::TreeItem& top, const XSelectionData& record, int objectID)
{
    auto append = [&](wxUtils::TreeItem& parent, const std::wstring& label) {
        auto* item = new wxUtils::TreeItem(label, *this);
        item->SetUserData(objectIDData(objectID));
        parent.AddChild(item);
    };
    const LuaPlus::LuaObject sets = runLuaFunctionReturnObject(
        XAttributeEditorConstants::AttributeEditorTable, XAttributeEditorConstants::AttributeSetsTable,
        record.getObjectType());
    if (!sets.IsTable()) {
        for (int i = 0; i < record.getAttributeNameCount(); ++i)
            append(top, record.getAttributeNameAt(i));
        return;
    }
    // Lua arrays count from 1. Malformed or empty sets are passed over and the remaining ones are
    // still listed.
    for (int s = 1; s <= sets.GetCount(); ++s) {
        const LuaPlus::LuaObject set = sets.GetByIndex(s);
        if (!set.IsTable())
            continue;
        const std::wstring name = luaText(set.GetByIndex(1));
        const LuaPlus::LuaObject names = set.GetByIndex(2);
        if (name.empty() || !names.IsTable() || names.GetCount() == 0)
            continue;
        // Gets no user data, unlike the attribute items, so ItemObjectID answers -1 for a set.
        auto* setItem = new wxUtils::TreeItem(name, *this);
        top.AddChild(setItem);
        // Labels must be display names, because the records are filled with display names and the
        // curve explorer looks paths up by label.
        for (int j = 1; j <= names.GetCount(); ++j)
            append(*setItem, KQX::XAttribute::ConvertToDisplayName(setEntryName(names.GetByIndex(j))));
    }
}

// ---- Identifiers and state -------------------------------------------------------

std::wstring XAttributeExplorer::extractPrefix(const std::wstring& label)
{
    const std::size_t last = label.rfind(SeparatorCharacter);
    return last == std::wstring::npos ? label : label.substr(0, last);
}

// With one top item, that item answers an empty identifier and its child "Rotate" answers
// "Rotate". With several, they answer "Joint" and "Joint:Rotate". State stored under one form
// therefore finds no match when the number of types changes between one and several.
std::wstring XAttributeExplorer::generateIdentifier(const wxUtils::TreeItem* item) const
{
    const wxUtils::TreeItem* root = GetRoot();
    if (!item || !item->GetParent() || !root)
        return {};
    const int topItems = root->GetChildCount();
    const bool isTop = item->GetParent() == root;
    const std::wstring label = item->GetLabel().ToStdWstring();
    if (topItems == 1)
        return isTop ? std::wstring() : label;
    if (topItems > 1)
        return isTop ? extractPrefix(label)
                     : extractPrefix(item->GetParent()->GetLabel().ToStdWstring()) + SeparatorCharacter + label;
    return {};
}

// Attributes inside a set lie on the third level and are not visited, so their state is not
// carried over a rebuild.
template <typename Visit>
void XAttributeExplorer::forFirstTwoLevels(Visit visit)
{
    wxUtils::TreeItem* root = GetRoot();
    if (!root)
        return;
    for (wxUtils::TreeItem* top : root->GetChildren()) {
        visit(top);
        for (wxUtils::TreeItem* child : top->GetChildren())
            visit(child);
    }
}

void XAttributeExplorer::storeTreeState()
{
    m_cachedStates.clear();
    forFirstTwoLevels([this](wxUtils::TreeItem* item) { storeTreeItemState(item); });
}

void XAttributeExplorer::storeTreeItemState(wxUtils::TreeItem* item)
{
    m_cachedStates.push_back({generateIdentifier(item), item->IsExpanded(), item->IsSelected()});
}

void XAttributeExplorer::reapplyTreeState()
{
    forFirstTwoLevels([this](wxUtils::TreeItem* item) { reapplyTreeItemState(item); });
    // The states describe one rebuild only and are dropped once used.
    m_cachedStates.clear();
}

void XAttributeExplorer::reapplyTreeItemState(wxUtils::TreeItem* item)
{
    // An item without a stored state stays as the rebuild made it.
    const XAttributeItemState* state = findCachedTreeItemState(generateIdentifier(item));
    if (!state)
        return;
    Select(item, state->selected);
    if (state->expanded)
        item->Expand();
    else
        item->Collapse();
}

const XAttributeItemState* XAttributeExplorer::findCachedTreeItemState(const std::wstring& identifier) const
{
    for (const XAttributeItemState& state : m_cachedStates)
        if (state.identifier == identifier)
            return &state;
    return nullptr;
}

} // namespace KQXUI
