// The scene and settings views of a committed change: the typed document of the change.

#include "core/application/XObservers.h"

#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/objects/XObject.h"
#include "database/changes/ChangeSet.h"

#include <algorithm>

namespace KQX {

namespace {

// Answers what a committed change touched by asking its change set about particular attributes and
// nodes of the typed document. The constructors recover that document from the generic database
// with a dynamic_cast, and the scene questions answer false when the cast gave null. Each question
// fetches the scene's current objects when called, so the answer depends on the scene as it is
// then; a null attribute or node counts as unchanged.
bool ownMarkChanged(const XDatabaseChange& change, db::Attribute* attribute)
{
    return attribute && change.Changes().hasChanged(attribute, false, false);
}

bool ownMarkChanged(const XDatabaseChange& change, const XObject& object)
{
    return ownMarkChanged(change, object.getNode());
}

} // namespace

XSceneChange::XSceneChange(const XDatabaseChange& change)
    : XDatabaseChange(change), m_scene(dynamic_cast<XScene*>(&change.Database()))
{
}

// The pointer is null when the database is not an XSettings, so Settings may be called only for a
// change of the settings document.
XSettingsChange::XSettingsChange(const XDatabaseChange& change)
    : XDatabaseChange(change), m_settings(dynamic_cast<XSettings*>(&change.Database()))
{
}

bool XSceneChange::IsSelectionChange() const { return m_scene && ownMarkChanged(*this, m_scene->Selection()); }

bool XSceneChange::IsSceneSettingsChange() const
{
    return m_scene && ownMarkChanged(*this, m_scene->SceneSettings());
}

bool XSceneChange::IsToolChange() const
{
    if (!m_scene)
        return false;
    const XObject tools[] = {m_scene->SelectTool(), m_scene->MoveTool(), m_scene->RotateTool(), m_scene->ScaleTool(),
                             m_scene->TimingTool()};
    // One marked tool is enough, and the search stops at the first.
    return std::any_of(std::begin(tools), std::end(tools),
                       [this](const XObject& tool) { return ownMarkChanged(*this, tool); });
}

bool XSceneChange::IsTimeChange() const
{
    // A scene whose document is being replaced has no settings object for a while.
    if (!m_scene)
        return false;
    const XSceneSettings settings = m_scene->SceneSettings();
    // Validity is tested first, so Time is not read from an absent settings object.
    return settings.IsValid() && ownMarkChanged(*this, settings.Time().getAttribute());
}

bool XSceneChange::IsSelectedObjectChanged() const
{
    if (!m_scene)
        return false;
    KQutils::Vector<XObject> selected;
    // The selection is read now, not as it was when the change was made.
    m_scene->Selection().Objects(selected);
    return IsObjectChanged(selected);
}

} // namespace KQX
