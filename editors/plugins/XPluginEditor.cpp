/*
 * Fills a check-box list from the plug-in manager and turns box clicks into loads, unloads and
 * settings writes. updateUI carries the manager's state to the rows and onCheckboxChanged goes the
 * other way; m_updating keeps the first from setting off the second. What a click changes comes
 * back through the two observer calls, which both end in updateUI. Observing starts in the
 * constructor, before there is a list, so updateUI has to put up with a null m_list.
 */
#include "editors/plugins/XPluginEditor.h"

#include "core/application/XApplication.h"
#include "core/application/XSettings.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XSceneSettings.h"
#include "editors/base/XEditor.h"
#include "widgets/list/KQListControl.h"
#include "widgets/list/KQListEvent.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/sizer.h>

namespace KQXUI {

XPluginEditor::XPluginEditor(KQX::XSettings& settings) : m_settings(settings)
{
    KQX::XApplication& application = KQX::XApplication::Instance();
    application.AddSettingsObserver(this);
    application.PluginManager().AddObserver(*this);
}

XPluginEditor::~XPluginEditor()
{
    // Existing may return null where the constructor used Instance: an editor that outlives the
    // application has nothing left to unregister from.
    if (KQX::XApplication* application = KQX::XApplication::Existing()) {
        application->PluginManager().RemoveObserver(*this);
        application->RemoveSettingsObserver(this);
    }
}

bool XPluginEditor::Create(wxWindow* parent, VEK::LayoutManager* layoutManager)
{
    m_layoutManager = layoutManager;
    // A failure here leaves m_list null, so later notifications find nothing to fill.
    if (!KQPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "KQPanel"))
        return false;
    buildUI();
    return true;
}

bool XPluginEditor::IsVisible() const { return XEditor::IsShownIn(Window(), m_layoutManager); }

void XPluginEditor::buildUI()
{
    // Old children and the old sizer go first, so that a second build would not stack a second
    // list on the first.
    DestroyChildren();
    SetSizer(nullptr);
    {
        wxUtils::PanelBuilder builder(this, XEditor::PanelBuilderBorder);
        builder.beginVSizer(1, wxEXPAND);
        m_list = builder.addListControl(1, wxEXPAND);
        builder.endSizer();
    }
    m_list->addColumn(PathColumn, "Plugin Path");
    m_list->addColumn(StartupColumn, "Load On Startup");
    m_list->addColumn(LoadedColumn, "Loaded");
    m_list->setColumnStyle(StartupColumn, wxUtils::KQLC_CELL_CHECKBOX);
    m_list->setColumnStyle(LoadedColumn, wxUtils::KQLC_CELL_CHECKBOX);
    updateUI();
    // Bound after the first fill, which therefore cannot reach the handler. Later fills rely on
    // m_updating.
    m_list->Bind(wxUtils::wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGED, &XPluginEditor::onCheckboxChanged, this);
}

void XPluginEditor::updateUI()
{
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (!m_list || !application)
        return;
    // Setting the boxes sends their change events: ignored while filling.
    // Rows are kept and rewritten in place: a refill runs inside the list's
    // own box click, which still holds the clicked row.
    m_updating = true;
    const KQX::XPluginManager& plugins = application->PluginManager();
    const int count = static_cast<int>(plugins.PluginCount());
    // Only the tail grows or shrinks, so row i stays plug-in i. With 5 rows and 3 plug-ins the
    // last two rows go; with 2 rows and 3 plug-ins one empty row is added and filled below.
    while (m_list->getItemCount() > count)
        m_list->deleteItem(m_list->getLastItem());
    while (m_list->getItemCount() < count)
        m_list->appendItem(wxString());
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<unsigned>(i);
        m_list->setItemTextByIndex(i, PathColumn, plugins.Filename(index));
        m_list->setItemCheckedByIndex(i, StartupColumn, plugins.LoadOnStartup(index));
        m_list->setItemCheckedByIndex(i, LoadedColumn, plugins.IsLoaded(index));
    }
    m_updating = false;
    m_list->Refresh(false);
}

void XPluginEditor::onCheckboxChanged(wxUtils::KQListEvent& event)
{
    event.Skip();
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (m_updating || !application || !event.getItem())
        return;
    // Row and boxes are read before anything changes, because the notifications that follow
    // rewrite the boxes from the manager.
    const int row = m_list->getItemIndex(event.getItem());
    const bool loaded = m_list->isItemChecked(event.getItem(), LoadedColumn);
    const bool onStartup = m_list->isItemChecked(event.getItem(), StartupColumn);
    const KQX::XAttribute plugins = KQX::XSceneSettings(m_settings.SceneSettings()).Plugins();
    KQX::XPluginManager& manager = application->PluginManager();
    {
        // Destroyed in reverse order: the lock ends first, with the settings block still open and
        // the flag already written.
        KQX::XChangeBlock block(m_settings, ChangeLabel);
        // The manager's observers (this list too) hear once, at the end.
        KQX::XPluginManagerChangeBlock lock(manager);
        const auto index = static_cast<unsigned>(row);
        // Compared with the manager, not with the old box: a click on the startup box of a loaded
        // plug-in finds both true and neither loads nor unloads.
        if (loaded && !manager.IsLoaded(index))
            manager.LoadPlugin(index);
        else if (!loaded && manager.IsLoaded(index))
            manager.UnloadPlugin(index);
        // A row beyond the settings' array has no flag to write: with 4 entries, rows 0 to 3 are
        // written and row 4 is passed over.
        if (row < plugins.ArraySize())
            plugins.Attribute(row).Attribute(1).SetBoolean(onStartup);
    }
}

bool XPluginEditor::havePluginsChanged(const KQX::XSettingsChange& change) const
{
    const KQX::XObject& sceneSettings = m_settings.SceneSettings();
    if (!change.IsObjectChanged(sceneSettings))
        return false;
    const KQX::XAttribute plugins = KQX::XSceneSettings(sceneSettings).Plugins();
    if (change.IsAttributeChanged(plugins))
        return true;
    // An entry and its two children are asked one by one, so a change reported on just one of them
    // is enough.
    for (int i = 0; i < plugins.ArraySize(); ++i) {
        const KQX::XAttribute entry = plugins.Attribute(i);
        if (change.IsAttributeChanged(entry) || change.IsAttributeChanged(entry.Attribute(0)) ||
            change.IsAttributeChanged(entry.Attribute(1)))
            return true;
    }
    return false;
}

void XPluginEditor::OnSettingsChanged(const KQX::XSettingsChange& change, bool)
{
    if (!IsVisible() || !havePluginsChanged(change))
        return;
    if (KQX::XApplication* application = KQX::XApplication::Existing())
        application->LogInformation(L"Plugins have changed");
    updateUI();
}

} // namespace KQXUI
