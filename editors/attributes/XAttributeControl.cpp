// The attribute control's panel: building the titles and sections from the
// caches, and the observers that decide when to rebuild or re-read rows.
#include "editors/attributes/XAttributeControl.h"

#include "editors/attributes/XAttributeListControl.h"
#include "editors/attributes/XAttributeListTitle.h"
#include "editors/attributes/XAttributeSource.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/commands/XCommand.h"
#include "core/database/XDatabaseChange.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTool.h"
#include "editorcontrols/KQAttributeGroup.h"
#include "framework/app/VEKglobals.h"
#include "framework/colours/ColourManager.h"
#include "platform/luaplus/LuaObject.h"
#include "widgets/controls/KQScrollBar.h"
#include "widgets/controls/KQStaticText.h"
#include "widgets/list/KQListItem.h"
#include "widgets/mainloop/AppMainLoop.h"
#include "widgets/shell/KQRollup.h"
#include "widgets/views/KQScrollWindow.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <cmath>

namespace KQXUI {

namespace {

using Constants = XAttributeEditorConstants;

/// The vertically scrolling, thin-barred scroll window that fits its panel.
constexpr unsigned long ScrollStyle = wxUtils::KQScrollWindow::KQSW_VERTICAL_SCROLLBAR |
                                      wxUtils::KQScrollWindow::KQSW_THIN_SCROLLBARS |
                                      wxUtils::KQScrollWindow::KQSW_FIT_PANEL_TO_BEST_SIZE;
/// The rollup section's header look.
constexpr unsigned long SectionStyle = 0x100;

/// A set entry's attribute name: a string, or a number as Lua prints it.
std::wstring entryText(const LuaPlus::LuaObject& value)
{
    if (value.IsString())
        return value.GetString();
    if (value.IsNumber()) {
        const double number = value.GetNumber();
        if (LuaPlus::LuaObject::IsIntegral(number))
            return std::to_wstring(static_cast<long long>(number));
        wchar_t text[32];
        std::swprintf(text, 32, L"%.14g", number);
        return text;
    }
    return std::wstring();
}

/// An entry of an attribute set: the attribute name and its custom label.
struct SetEntry {
    std::wstring name;
    std::wstring label;
};

SetEntry readEntry(const LuaPlus::LuaObject& entry)
{
    if (!entry.IsTable())
        return {entryText(entry), std::wstring()};
    const LuaPlus::LuaObject label = entry.GetByIndex(2);
    return {entryText(entry.GetByIndex(1)), label.IsString() ? label.GetString() : std::wstring()};
}

/// Commands, tools, object controllers and scene settings are titled by
/// their display name alone; every other object by name and type.
bool isPlainObject(const KQX::XObject& object)
{
    for (const std::wstring* type : {&KQX::XCommand::TypeID, &KQX::XTool::TypeID, &KQX::XObjectController::TypeID,
                                     &KQX::XSceneSettings::TypeID})
        if (object.SupportsType(*type))
            return false;
    return true;
}

} // namespace

XAttributeControl::XAttributeControl(KQX::XScene& scene) : XAttributeCaches(scene)
{
    if (KQX::XApplication* application = KQX::XApplication::Existing()) {
        application->AddSceneObserver(this);
        application->AddSettingsObserver(this);
    }
    if (VEK::gVEK.colourManager)
        VEK::gVEK.colourManager->observers.add(this, 2);
    if (VEK::gVEK.mainLoop) {
        VEK::gVEK.mainLoop->addRedrawClient(this);
        m_redrawClient = true;
    }
}

XAttributeControl::~XAttributeControl()
{
    if (KQX::XApplication* application = KQX::XApplication::Existing()) {
        application->RemoveSettingsObserver(this);
        application->RemoveSceneObserver(this);
    }
    if (VEK::gVEK.colourManager)
        VEK::gVEK.colourManager->observers.remove(this, 1);
    if (m_redrawClient && VEK::gVEK.mainLoop)
        VEK::gVEK.mainLoop->removeRedrawClient(this);
    clearObjectCache();
    clearAttributeCache();
    clearDisplayFilter();
}

bool XAttributeControl::Create(wxWindow* parent, VEK::LayoutManager* layoutManager)
{
    XEditor::Create(parent, layoutManager);
    wxUtils::KQPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "KQPanel");
    initializeCommands();
    return true;
}

void XAttributeControl::Refresh(bool eraseBackground, const wxRect* rect)
{
    // Without a main loop nobody would ever paint the pending refresh.
    if (!m_redrawClient) {
        wxUtils::KQPanel::Refresh(eraseBackground, rect);
        return;
    }
    m_refreshNeeded = true;
}

void XAttributeControl::Update() { wxUtils::KQPanel::Update(); }

bool XAttributeControl::hasEditorSettings() const
{
    // A quiet look-up: a scene between New and its fixed objects has none,
    // which is no error worth a log line.
    KQX::XApplication* application = KQX::XApplication::Existing();
    KQX::XSceneGraph* graph = application ? application->ActiveScene().SceneGraph() : nullptr;
    return graph && graph->Node(XAttributeEditorSettings::TypeID) != nullptr;
}

int XAttributeControl::displayMode() const
{
    if (!hasEditorSettings())
        return -1;
    const KQX::XAttribute mode = EditorSettings().DisplayMode();
    return mode.IsValid() ? mode.Enumeration() : -1;
}

// Observers -------------------------------------------------------------

void XAttributeControl::onColourSchemeChanged() { Refresh(); }

void XAttributeControl::onAppMainLoopRedraw()
{
    // Events passed over while the pane was hidden: the first redraw that
    // finds it shown again catches up with one rebuild.
    if (m_missedWhileHidden && IsVisible()) {
        m_missedWhileHidden = false;
        m_rebuildNeeded = true;
    }
    if (m_rebuildNeeded) {
        rebuildAttributeControls();
        m_rebuildNeeded = false;
        m_attributesDirty = false;
    } else if (m_attributesDirty) {
        updateDirtyAttributeControls();
        m_attributesDirty = false;
    }
    if (m_refreshNeeded) {
        wxUtils::KQPanel::Refresh(false, nullptr);
        Update();
        m_refreshNeeded = false;
    }
}

bool XAttributeControl::isShownElseNoteMissed()
{
    if (IsVisible())
        return true;
    m_missedWhileHidden = true;
    return false;
}

void XAttributeControl::onDatabaseChanged(const KQX::XDatabaseChange& change)
{
    if (!isShownElseNoteMissed())
        return;
    if (change.IsObjectChanged(AllObjects())) {
        m_attributesDirty = true;
        setAttributeSourceDirtyFlags(change);
    }
    if (isEditorSettingsChangedIn(change) || change.IsNameChanged(AllObjects()) || change.IsAttributeTypeChanged(3))
        m_rebuildNeeded = true;
    if (m_rebuildNeeded)
        Refresh();
}

bool XAttributeControl::isEditorSettingsChangedIn(const KQX::XDatabaseChange& change) const
{
    // The change set notes the types of its changed nodes: when no settings
    // node changed, the settings object is not looked up by name, which a
    // playing rig's change of every tick would otherwise pay.
    if (!change.IsTypeChanged(&XAttributeEditorSettings::Definition) || !hasEditorSettings())
        return false;
    const XAttributeEditorSettings settings = EditorSettings();
    return settings.IsValid() && change.IsObjectChanged(settings);
}

void XAttributeControl::setAttributeSourceDirtyFlags(const KQX::XDatabaseChange& change)
{
    // Only ever set here: a row marked by an earlier change of the same tick
    // stays marked (and listed once) until its next read clears it. Every
    // object of the row counts, not only the one whose value it shows, since
    // the row's "differs" look depends on all of them.
    for (const HandedOutSource& handed : m_handedOutSources)
        if (!handed.source->isDirty() && handed.source->isChangedIn(change.Changes())) {
            handed.source->setDirty(true);
            m_markedRows.push_back(handed.row);
        }
}

void XAttributeControl::OnSceneChanged(const KQX::XSceneChange& change, bool) { onDatabaseChanged(change); }

void XAttributeControl::OnSettingsChanged(const KQX::XSettingsChange& change, bool) { onDatabaseChanged(change); }

void XAttributeControl::OnSceneLoaded(KQX::XScene*)
{
    if (isShownElseNoteMissed())
        rebuildAttributeControls();
}

void XAttributeControl::OnSettingsLoaded(KQX::XSettings*)
{
    if (isShownElseNoteMissed())
        rebuildAttributeControls();
}

void XAttributeControl::OnSceneSelectionChanged(KQX::XScene*, bool)
{
    if (!isShownElseNoteMissed())
        return;
    if (Scene().Selection().Count() > 0 && displayMode() == XAttributeEditorSettings::ActiveCommand)
        EditorSettings().DisplayMode().SetEnumeration(XAttributeEditorSettings::ActiveSelection);
    rebuildAttributeControls();
}

// Building ----------------------------------------------------------------

void XAttributeControl::rebuildAttributeControls()
{
    if (hasEditorSettings())
        loadObjectCache();
    else
        clearObjectCache(); // what the load finds without settings: nothing
    loadAttributeCache();
    buildAttributeControls();
}

void XAttributeControl::updateAttributeControls()
{
    for (const Section& section : m_sections)
        section.list->RebuildAttributeGroups();
}

void XAttributeControl::updateDirtyAttributeControls()
{
    // A marked row read since (an edit re-reads its rows) is clean again and
    // skipped, as a pass over every row would skip it.
    for (wxUtils::KQAttributeGroup* row : m_markedRows)
        if (row->isDirty())
            row->rebuild();
    m_markedRows.clear();
}

void XAttributeControl::resetAttributePanel()
{
    m_keptScrollY = 0;
    if (m_scrollWindow) {
        // The same objects shown again (an edit, a rename, a settings
        // change) keep the rows the user scrolled to.
        if (m_shownObjects == AllObjects())
            m_keptScrollY = m_scrollWindow->getScrollPosition().y;
        m_scrollWindow->Freeze();
        m_scrollWindow->Destroy();
        m_scrollWindow = nullptr;
    }
    SetSizer(nullptr, true);
    m_panelEmpty = true;
    m_currentList = nullptr;
    m_sections.clear();
    m_titles.clear();
    m_staticTexts.clear();
    m_handedOutSources.clear();
    m_markedRows.clear();
}

void XAttributeControl::initializeAttributePanelBuilder(wxUtils::PanelBuilder& builder)
{
    builder.beginVSizer(1, wxEXPAND);
    m_scrollWindow = builder.beginScrollWindow(1, wxEXPAND, wxDefaultSize, ScrollStyle);
    builder.beginHSizer(1, wxEXPAND);
    builder.beginVSizer(1, wxEXPAND);
}

namespace {
/// Sets a flag for its lifetime.
class AttributePaneBuildScope {
public:
    explicit AttributePaneBuildScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~AttributePaneBuildScope() { m_flag = false; }
    AttributePaneBuildScope(const AttributePaneBuildScope&) = delete;
    AttributePaneBuildScope& operator=(const AttributePaneBuildScope&) = delete;

private:
    bool& m_flag;
};
} // namespace

void XAttributeControl::buildAttributeControls()
{
    // Frozen from the old panel's removal to the new one's layout, so the
    // pane never shows itself empty or half built.
    const wxWindowUpdateLocker frozen(this);
    const AttributePaneBuildScope building(m_building);
    resetAttributePanel();
    {
        wxUtils::PanelBuilder builder(this, XEditor::PanelBuilderBorder);
        initializeAttributePanelBuilder(builder);
        for (const XObjectCacheRecord& record : ObjectRecords())
            createAttributeListControls(builder, record);
        finalizeAttributePanelBuilder(builder);
    }
    for (const Section& section : m_sections)
        updateAttributeListControlWidths(*section.list);
    ++m_buildCount;
    Layout();
    m_shownObjects = AllObjects();
    if (m_scrollWindow && m_keptScrollY > 0)
        if (wxUtils::KQScrollBar* bar = m_scrollWindow->getVerticalScrollBar())
            bar->setScrollPosition(m_keptScrollY, false);
    Refresh();
}

void XAttributeControl::finalizeAttributePanelBuilder(wxUtils::PanelBuilder& builder)
{
    const int mode = displayMode();
    if (ObjectRecords().empty() && mode == XAttributeEditorSettings::ActiveCommand) {
        const std::wstring command =
            KQX::XApplication::Existing() ? KQX::XApplication::Existing()->ActiveCommandName() : std::wstring();
        if (!command.empty()) {
            createObjectDefaultTitle(builder, Constants::CommandTitle, command);
            m_staticTexts.push_back(builder.addStaticText(Constants::NoCommandParameters, 0, 0));
            m_panelEmpty = false;
        }
    }
    if (m_panelEmpty) {
        const wchar_t* placeholders[] = {Constants::NullObjectSelection, Constants::NullToolSelection,
                                         Constants::NullCommandSelection};
        if (mode >= 0 && mode < 3)
            m_staticTexts.push_back(builder.addStaticText(placeholders[mode], 0, 0));
    }
    builder.endSizer();
    builder.addHSpacer(5);
    builder.endSizer();
    builder.endScrollWindow();
    builder.endSizer();
}

void XAttributeControl::createAttributeListControls(wxUtils::PanelBuilder& builder, const XObjectCacheRecord& record)
{
    if (record.objectType.empty() || record.objects.empty())
        return;
    bool titleMade = false;
    initializeDisplayFilter(record.objectType);
    if (displayScriptedAttributeSets(builder, record, titleMade))
        displayCustomAttributeSet(builder, record, titleMade);
    else
        displayDefaultAttributeSet(builder, record, titleMade);
}

bool XAttributeControl::displayScriptedAttributeSets(wxUtils::PanelBuilder& builder, const XObjectCacheRecord& record,
                                                     bool& titleMade)
{
    const LuaPlus::LuaObject sets =
        runLuaFunctionReturnObject(Constants::AttributeEditorTable, Constants::AttributeSetsTable, record.objectType);
    if (!sets.IsTable())
        return false;
    for (int s = 1; s <= sets.GetCount(); ++s) {
        const LuaPlus::LuaObject set = sets.GetByIndex(s);
        if (!set.IsTable())
            continue;
        const LuaPlus::LuaObject entries = set.GetByIndex(2);
        if (!entries.IsTable())
            continue;
        bool shown = false;
        for (int e = 1; e <= entries.GetCount() && !shown; ++e) {
            const XAttributeSource* source = findAttributeGroupInCache(record.objectType, readEntry(entries.GetByIndex(e)).name);
            shown = source && source->isShown();
        }
        if (!shown)
            continue;
        conditionalCreateObjectTitle(builder, record, titleMade);
        const LuaPlus::LuaObject label = set.GetByIndex(1);
        createAttributeListControl(builder, record.objectType, label.IsString() ? label.GetString() : L"");
        for (int e = 1; e <= entries.GetCount(); ++e) {
            const SetEntry entry = readEntry(entries.GetByIndex(e));
            if (XAttributeSource* source = findAttributeGroupInCache(record.objectType, entry.name))
                insertAttributeIntoListControl(source, entry.label);
        }
    }
    return true;
}

void XAttributeControl::displayCustomAttributeSet(wxUtils::PanelBuilder& builder, const XObjectCacheRecord& record,
                                                  bool& titleMade)
{
    const KQX::XObject& first = record.objects[0];
    if (first.CustomAttributeCount() <= 0)
        return;
    KQutils::Vector<KQX::XAttribute> attributes;
    first.CustomAttributes(attributes);
    std::set<std::wstring> names;
    for (const KQX::XAttribute& attribute : attributes)
        names.insert(attribute.Name());
    if (record.objects.size() >= 2) {
        // Keep the names at least one other object has too.
        std::set<std::wstring> shared;
        for (size_t i = 1; i < record.objects.size(); ++i) {
            KQutils::Vector<KQX::XAttribute> others;
            record.objects[i].CustomAttributes(others);
            for (const KQX::XAttribute& attribute : others)
                if (names.count(attribute.Name()))
                    shared.insert(attribute.Name());
        }
        names = std::move(shared);
    }
    if (names.empty())
        return;
    conditionalCreateObjectTitle(builder, record, titleMade);
    createAttributeListControl(builder, record.objectType, Constants::CustomAttributes);
    for (const std::wstring& name : names)
        if (XAttributeSource* source = findAttributeGroupInCache(record.objectType, name))
            insertAttributeIntoListControl(source, source->DisplayName());
}

void XAttributeControl::displayDefaultAttributeSet(wxUtils::PanelBuilder& builder, const XObjectCacheRecord& record,
                                                   bool& titleMade)
{
    const KQX::XObject& first = record.objects[0];
    const int count = first.AttributeCount();
    bool shown = false;
    for (int i = 0; i < count && !shown; ++i) {
        const XAttributeSource* source = findAttributeGroupInCache(record.objectType, first.Attribute(i).Name());
        shown = source && source->isShown();
    }
    if (!shown)
        return;
    conditionalCreateObjectTitle(builder, record, titleMade);
    createAttributeListControl(builder, record.objectType, Constants::DefaultAttributeGroupName);
    for (int i = 0; i < count; ++i)
        if (XAttributeSource* source = findAttributeGroupInCache(record.objectType, first.Attribute(i).Name()))
            insertAttributeIntoListControl(source, std::wstring());
    if (m_currentList) {
        wxUtils::KQListItemCompareStrategyAlphabetical byLabel(0);
        m_currentList->sort(byLabel);
    }
}

void XAttributeControl::conditionalCreateObjectTitle(wxUtils::PanelBuilder& builder, const XObjectCacheRecord& record,
                                                     bool& titleMade)
{
    if (titleMade)
        return;
    titleMade = true;
    createObjectTitle(builder, record.objects);
}

void XAttributeControl::createObjectTitle(wxUtils::PanelBuilder& builder,
                                          const KQutils::Vector<KQX::XObject>& objects)
{
    const KQX::XObject first = objects.empty() ? KQX::XObject() : objects[0];
    const bool plain = isPlainObject(first);
    std::wstring name = plain ? first.Name() : first.DisplayName();
    if (objects.size() > 1)
        name = L"Multiple (" + std::to_wstring(objects.size()) + L")";
    auto* title = new XAttributeListTitle(builder.getParentWindow());
    builder.addWindow(title, 0, wxEXPAND);
    title->SetTypeLabel(plain ? first.ObjectDisplayType() : std::wstring());
    title->SetNameLabel(name);
    title->SetColour(XEditor::ObjectColour(first));
    builder.addVSpacer(Constants::TitleSpacing);
    m_titles.push_back(title);
}

void XAttributeControl::createObjectDefaultTitle(wxUtils::PanelBuilder& builder, const std::wstring& first,
                                                 const std::wstring& second)
{
    builder.addVSpacer(4);
    m_staticTexts.push_back(builder.addStaticText(Constants::TitleIndent + first, 0, 0, wxDefaultSize, 0,
                                                  wxUtils::KQStaticText::LargeBold));
    builder.addVSpacer(4);
    m_staticTexts.push_back(builder.addStaticText(Constants::TitleIndent + second, 0, 0, wxDefaultSize, 0,
                                                  wxUtils::KQStaticText::Standard));
    builder.addVSpacer(Constants::GroupSpacing);
}

void XAttributeControl::createAttributeListControl(wxUtils::PanelBuilder& builder, const std::wstring& objectType,
                                                   const std::wstring& label)
{
    if (!m_scrollWindow)
        return;
    auto* section = new wxUtils::KQRollupSection;
    section->Create(builder.getParentWindow(), wxID_ANY, label, wxDefaultPosition, wxDefaultSize, SectionStyle);
    builder.addWindow(section, 0, wxEXPAND);
    section->setTopBorderSize(0);
    section->setBottomBorderSize(0);
    section->setLeftRightBorderSize(0);

    auto* list = new XAttributeListControl(*this, objectType);
    list->Create(section, XAttributeListControl::ListStyle);
    list->SetMaxDecimalPlaces(KQX::XAttribute::MaxNumericDecimalPlaces);
    list->SetMinDecimalPlaces(KQX::XAttribute::MinNumericDecimalPlaces);
    list->showColumnHeader(false);
    list->Clear();
    list->setColumnAutosize(0, false);
    list->setColumnAutosize(1, false);
    updateAttributeListControlWidths(*list);

    section->setPage(list, true);
    m_currentList = list;
    m_sections.push_back({list, section});
    m_panelEmpty = false;
    builder.addVSpacer(Constants::ListSpacing);

    const auto state = m_expansionState.find(objectType);
    section->expand(state != m_expansionState.end() && state->second.count(label) > 0);
}

void XAttributeControl::insertAttributeIntoListControl(XAttributeSource* source, const std::wstring& customLabel)
{
    if (!m_currentList || !source || !source->isShown())
        return;
    const std::wstring& label = customLabel.empty() ? source->DisplayName() : customLabel;
    wxUtils::KQAttributeGroup* group = m_currentList->AddAttributeGroup(label, !source->IsEditable());
    if (!group)
        return;
    auto* copy = new XAttributeSource(*source);
    group->addAttribute(copy);
    group->rebuild();
    m_handedOutSources.push_back({copy, group});
}

void XAttributeControl::updateAttributeListControlWidths(XAttributeListControl& list) const
{
    if (!GetParent())
        return;
    const int width = GetParent()->GetRect().GetWidth();
    const float share = Constants::NameColumnWidth;
    list.setColumnWidth(0, static_cast<int>(static_cast<float>(width) * share));
    list.setColumnWidth(1, static_cast<int>((1.0 - static_cast<double>(share)) * width));
}

void XAttributeControl::onSize(wxSizeEvent& event)
{
    for (const Section& section : m_sections)
        updateAttributeListControlWidths(*section.list);
    event.Skip();
}

void XAttributeControl::onRollupSectionExpandCollapse(wxUtils::KQRollupSectionEvent& event)
{
    // The unlabelled section of a type without attribute sets is remembered
    // too: it is the only section such a type has.
    auto* section = dynamic_cast<wxUtils::KQRollupSection*>(event.GetEventObject());
    const auto found = std::find_if(m_sections.begin(), m_sections.end(),
                                    [section](const Section& s) { return section && s.section == section; });
    if (found != m_sections.end() && !found->list->ObjectType().empty()) {
        const std::wstring label = section->GetLabel().ToStdWstring();
        if (section->isExpanded())
            m_expansionState[found->list->ObjectType()].insert(label);
        else if (auto state = m_expansionState.find(found->list->ObjectType()); state != m_expansionState.end())
            state->second.erase(label);
    }
    if (m_scrollWindow) {
        // The scrolled panel sizes the pane's content by its best size,
        // which the toolkit keeps from before the section opened: without
        // forgetting it the opened list was squeezed into the old height
        // and scrolled its own rows, out of the pane's reach.
        if (section)
            section->InvalidateBestSize();
        m_scrollWindow->Layout();
        m_scrollWindow->Refresh(true);
        // A section opened by the user shows at once; one opened as the
        // pane is built waits for the build's one repaint (painting now
        // would paint every pending change of the whole window).
        if (!m_building)
            m_scrollWindow->Update();
    }
    event.Skip();
}

void XAttributeControl::onListItemSelected(wxUtils::KQListEvent& event) { event.Skip(); }

std::vector<wxString> XAttributeControl::StaticTexts() const
{
    std::vector<wxString> texts;
    for (const wxWindow* text : m_staticTexts)
        texts.push_back(text->GetLabel());
    return texts;
}

} // namespace KQXUI
