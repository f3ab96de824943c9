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
#include <utility>
#include <variant>

namespace KQXUI {

namespace {

using Constants = XAttributeEditorConstants;

/// The vertically scrolling, thin-barred scroll window that fits its panel.
constexpr unsigned long ScrollStyle = wxUtils::KQScrollWindow::KQSW_VERTICAL_SCROLLBAR |
                                      wxUtils::KQScrollWindow::KQSW_THIN_SCROLLBARS |
                                      wxUtils::KQScrollWindow::KQSW_FIT_PANEL_TO_BEST_SIZE;
/// The rollup section's header look.
constexpr unsigned long SectionStyle = 0x100;

bool sameColour(const KQX::XColour& a, const KQX::XColour& b)
{
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue && a.Alpha == b.Alpha;
}

/// Puts the title's texts and colour on the bar, repainting it when they
/// changed.
void showTitle(XAttributeListTitle& bar, const XAttributePaneLayout::Title& title)
{
    if (bar.GetTypeLabel() == title.typeLabel && bar.GetNameLabel() == title.nameLabel &&
        sameColour(bar.GetColour(), title.colour))
        return;
    bar.SetTypeLabel(title.typeLabel);
    bar.SetNameLabel(title.nameLabel);
    bar.SetColour(title.colour);
    bar.Refresh(false);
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
    // The flag records that the registration took place. Refresh uses it to choose between waiting
    // for the next redraw and painting directly, and the destructor uses it to undo only a
    // registration that was made.
    if (VEK::gVEK.mainLoop) {
        VEK::gVEK.mainLoop->addRedrawClient(this);
        m_redrawClient = true;
    }
}

XAttributeControl::~XAttributeControl()
{
    // The application and the globals are looked up again and tested for null, since any of them
    // may have gone away during the life of the control.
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
    // The editor base and the panel base are set up separately, the window before the commands.
    // This method does not itself call a rebuild; the rows come with a later scene, settings or
    // selection event.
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
    // Requests are collected: ten calls between two redraws cost one repaint. The arguments are
    // dropped on this path, because onAppMainLoopRedraw repaints the whole panel without erasing
    // it.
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
    // The value -1 stands for no settings or no valid mode. It matches none of the modes the
    // callers compare with, and finalizeAttributePanelBuilder keeps it from being used as an
    // index.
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
    // A rebuild makes new rows that read their values afresh, so it also settles any pending dirty
    // rows, and the cheaper row update runs only without one.
    if (m_rebuildNeeded) {
        rebuildAttributeControls();
        m_rebuildNeeded = false;
        m_attributesDirty = false;
    } else if (m_attributesDirty) {
        updateDirtyAttributeControls();
        m_attributesDirty = false;
    }
    // This comes last because a rebuild ends by calling Refresh, which sets this flag, so the new
    // panel is painted in the same pass. The base class version is named explicitly, since the
    // control's own Refresh would only set the flag again.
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
    // One flag is enough however many events are missed, because the catch-up reloads both caches
    // and needs no details of what changed.
    m_missedWhileHidden = true;
    return false;
}

void XAttributeControl::onDatabaseChanged(const KQX::XDatabaseChange& change)
{
    if (!isShownElseNoteMissed())
        return;
    // Changed values only mark rows, while changes that can alter titles or the set of rows ask
    // for a full rebuild. Both are carried out by onAppMainLoopRedraw, so many changes within one
    // tick cost one update.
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
    // The type test lets through a change to any node of the settings type. This comparison
    // narrows it to the settings object of the application's active scene.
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
            // The mark goes on the copy the row was given, not on the source in the attribute
            // cache, which the row does not use.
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
    // Selecting something while the active command is shown switches the panel to the selection.
    // The mode is written before the rebuild because loadObjectCache reads it there. Clearing the
    // selection leaves the command on show. Without settings displayMode gives -1, so nothing is
    // written through an empty handle.
    if (Scene().Selection().Count() > 0 && displayMode() == XAttributeEditorSettings::ActiveCommand)
        EditorSettings().DisplayMode().SetEnumeration(XAttributeEditorSettings::ActiveSelection);
    rebuildAttributeControls();
}

// Building ----------------------------------------------------------------

void XAttributeControl::rebuildAttributeControls(bool mayKeep)
{
    if (hasEditorSettings())
        loadObjectCache();
    else
        clearObjectCache(); // what the load finds without settings: nothing
    loadAttributeCache();
    XAttributePaneLayout layout = layOutPanel();
    if (mayKeep && m_keepsWindows && canKeepPanelFor(layout))
        keepAttributeControls(std::move(layout));
    else
        buildAttributeControls(std::move(layout));
}

void XAttributeControl::updateAttributeControls()
{
    // Works on the lists that exist, without reloading the caches or making new sections, so it
    // suits changed values but not a changed set of objects.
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

int XAttributeControl::scrollPositionToKeep() const
{
    // The same objects shown again (an edit, a rename, a settings change)
    // keep the rows the user scrolled to.
    return m_scrollWindow && m_shownObjects == AllObjects() ? m_scrollWindow->getScrollPosition().y : 0;
}

void XAttributeControl::scrollTo(int y) const
{
    if (m_scrollWindow)
        if (wxUtils::KQScrollBar* bar = m_scrollWindow->getVerticalScrollBar())
            bar->setScrollPosition(y, false);
}

void XAttributeControl::resetAttributePanel()
{
    // An open editor goes first: it holds the mouse, which a window
    // destroyed with its parent would never release.
    for (const Section& section : m_sections)
        section.list->cancelEdit();
    if (m_scrollWindow) {
        m_scrollWindow->Freeze();
        m_scrollWindow->Destroy();
        m_scrollWindow = nullptr;
    }
    SetSizer(nullptr, true);
    m_currentList = nullptr;
    m_sections.clear();
    m_titles.clear();
    m_staticTexts.clear();
    m_handedOutSources.clear();
    m_markedRows.clear();
    m_shownLayout = {};
}

void XAttributeControl::initializeAttributePanelBuilder(wxUtils::PanelBuilder& builder)
{
    // Four levels are opened here and stay open for the titles and sections that follow.
    // finalizeAttributePanelBuilder closes them in reverse, so a level added here needs its
    // matching end there.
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

void XAttributeControl::buildAttributeControls(XAttributePaneLayout layout)
{
    // Frozen from the old panel's removal to the new one's layout, so the
    // pane never shows itself empty or half built.
    const wxWindowUpdateLocker frozen(this);
    const AttributePaneBuildScope building(m_building);
    const int keptScrollY = scrollPositionToKeep();
    resetAttributePanel();
    {
        wxUtils::PanelBuilder builder(this, XEditor::PanelBuilderBorder);
        initializeAttributePanelBuilder(builder);
        for (const XAttributePaneLayout::Block& block : layout.blocks) {
            if (const auto* title = std::get_if<XAttributePaneLayout::Title>(&block)) {
                createObjectTitle(builder, *title);
            } else if (const auto* section = std::get_if<XAttributePaneLayout::Section>(&block)) {
                createAttributeListControl(builder, *section);
                for (const XAttributePaneLayout::Row& row : section->rows)
                    insertAttributeIntoListControl(row);
                if (section->sortedByLabel && m_currentList) {
                    wxUtils::KQListItemCompareStrategyAlphabetical byLabel(0);
                    m_currentList->sort(byLabel);
                }
            } else if (const auto* command = std::get_if<XAttributePaneLayout::CommandTitle>(&block)) {
                createObjectDefaultTitle(builder, Constants::CommandTitle, command->command);
                m_staticTexts.push_back(builder.addStaticText(Constants::NoCommandParameters, 0, 0));
            } else if (const auto* placeholder = std::get_if<XAttributePaneLayout::Placeholder>(&block)) {
                m_staticTexts.push_back(builder.addStaticText(placeholder->text, 0, 0));
            }
        }
        finalizeAttributePanelBuilder(builder);
    }
    for (const Section& section : m_sections)
        updateAttributeListControlWidths(*section.list);
    ++m_buildCount;
    Layout();
    m_shownObjects = AllObjects();
    if (keptScrollY > 0)
        scrollTo(keptScrollY);
    layout.forgetSources();
    m_shownLayout = std::move(layout);
    Refresh();
}

void XAttributeControl::finalizeAttributePanelBuilder(wxUtils::PanelBuilder& builder)
{
    builder.endSizer();
    builder.addHSpacer(5);
    builder.endSizer();
    builder.endScrollWindow();
    builder.endSizer();
}

bool XAttributeControl::canKeepPanelFor(const XAttributePaneLayout& layout) const
{
    if (!m_scrollWindow || !layout.hasTheShapeOf(m_shownLayout))
        return false;
    // What the windows hold must be what the shown layout names.
    std::size_t titles = 0, sections = 0;
    for (const XAttributePaneLayout::Block& block : layout.blocks) {
        titles += std::holds_alternative<XAttributePaneLayout::Title>(block) ? 1 : 0;
        sections += std::holds_alternative<XAttributePaneLayout::Section>(block) ? 1 : 0;
    }
    return titles == m_titles.size() && sections == m_sections.size() &&
           layout.rows().size() == m_handedOutSources.size();
}

void XAttributeControl::keepAttributeControls(XAttributePaneLayout layout)
{
    // Left as a new build leaves the lists: an open editor closed without
    // applying, no row selected, focused or highlighted.
    for (const Section& section : m_sections) {
        XAttributeListControl& list = *section.list;
        list.cancelEdit();
        list.clearSelection();
        list.setFocusItem(nullptr);
        list.clearHighlightedItems(XAttributeListControl::LabelColumn);
        list.clearHighlightedItems(XAttributeListControl::ValueColumn);
        updateAttributeListControlWidths(list);
    }
    std::size_t titleIndex = 0;
    for (const XAttributePaneLayout::Block& block : layout.blocks)
        if (const auto* title = std::get_if<XAttributePaneLayout::Title>(&block))
            showTitle(*m_titles[titleIndex++], *title);
    // Each row's copy becomes a copy of the new source, and the row shows
    // what it reads, repainted only where that differs.
    const std::vector<const XAttributePaneLayout::Row*> rows = layout.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        *m_handedOutSources[i].source = *rows[i]->source;
        m_handedOutSources[i].row->rebuild();
    }
    m_markedRows.clear();
    ++m_buildCount;
    ++m_keptBuildCount;
    const int keptScrollY = scrollPositionToKeep();
    m_shownObjects = AllObjects();
    scrollTo(keptScrollY);
    layout.forgetSources();
    m_shownLayout = std::move(layout);
    Refresh();
}

void XAttributeControl::createObjectTitle(wxUtils::PanelBuilder& builder, const XAttributePaneLayout::Title& title)
{
    auto* window = new XAttributeListTitle(builder.getParentWindow());
    builder.addWindow(window, 0, wxEXPAND);
    showTitle(*window, title);
    builder.addVSpacer(Constants::TitleSpacing);
    m_titles.push_back(window);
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

void XAttributeControl::createAttributeListControl(wxUtils::PanelBuilder& builder,
                                                   const XAttributePaneLayout::Section& layout)
{
    auto* section = new wxUtils::KQRollupSection;
    section->Create(builder.getParentWindow(), wxID_ANY, layout.label, wxDefaultPosition, wxDefaultSize,
                    SectionStyle);
    builder.addWindow(section, 0, wxEXPAND);
    section->setTopBorderSize(0);
    section->setBottomBorderSize(0);
    section->setLeftRightBorderSize(0);

    auto* list = new XAttributeListControl(*this, layout.objectType);
    // Made where the section keeps its page: moving a made list there
    // unrealizes and realizes each of its windows again.
    list->Create(section->getPageHolder(), XAttributeListControl::ListStyle);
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
    builder.addVSpacer(Constants::ListSpacing);

    const auto state = m_expansionState.find(layout.objectType);
    section->expand(state != m_expansionState.end() && state->second.count(layout.label) > 0);
}

void XAttributeControl::insertAttributeIntoListControl(const XAttributePaneLayout::Row& row)
{
    if (!m_currentList || !row.source)
        return;
    wxUtils::KQAttributeGroup* group = m_currentList->AddAttributeGroup(row.label, row.readOnly);
    if (!group)
        return;
    auto* copy = new XAttributeSource(*row.source);
    group->addAttribute(copy);
    group->rebuild();
    m_handedOutSources.push_back({copy, group});
}

void XAttributeControl::updateAttributeListControlWidths(XAttributeListControl& list) const
{
    if (!GetParent())
        return;
    // The width is that of the control's parent, so every list gets the same columns. Both parts
    // are cut to whole units: with a share of 0.5 and a width of 301 they are 150 and 150, one
    // short of the total.
    const int width = GetParent()->GetRect().GetWidth();
    const float share = Constants::NameColumnWidth;
    list.setColumnWidth(0, static_cast<int>(static_cast<float>(width) * share));
    list.setColumnWidth(1, static_cast<int>((1.0 - static_cast<double>(share)) * width));
}

void XAttributeControl::onSize(wxSizeEvent& event)
{
    for (const Section& section : m_sections)
        updateAttributeListControlWidths(*section.list);
    // Skipping the event lets the toolkit go on with its own handling of the new size.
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
    // The labels are copied in the order the texts were made, so the result stays usable after a
    // rebuild destroys the windows.
    std::vector<wxString> texts;
    for (const wxWindow* text : m_staticTexts)
        texts.push_back(text->GetLabel());
    return texts;
}

} // namespace KQXUI
