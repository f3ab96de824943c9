/*
 * Rebuilds the settings database and turns its scene graph's events into settings events. New and
 * Open both run reset, which clears or repairs the nodes and then binds the scene settings node
 * into m_sceneSettings. Loads and changes of the graph come in through onSceneLoaded and
 * onSceneChanged and go out through notify, which walks the application's observer list.
 */
#include "core/application/XSettings.h"

#include "core/application/XApplication.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XSceneSettings.h"
#include "scenegraph/nodetypes/SceneSettingsNode.h"

#include <utility>

namespace KQX {

const std::wstring XSettings::SceneSettingsPath = L"SceneSettings";

namespace {
/// The name of the settings database's root.
const std::wstring kDatabaseName = L"Settings";
} // namespace

XSettings::XSettings() { addKind(SettingsKind); }

void XSettings::Register()
{
    XDatabase::Register();
    NotifySettingsRegistered();
}

XSettings& XSettings::reset(bool keepContent)
{
    XSceneGraph& graph = *SceneGraph();
    graph.setMaxUndoItems(0);
    BeginChangeBlock(false);
    if (keepContent)
        repairSceneFileErrors();
    else
        clearNodes();
    bindSceneSettings();
    graph.setName(kDatabaseName);
    // Sent while the change block is still open, so what an observer edits here belongs to the
    // reset. OnSettingsLoaded follows once the block is closed and the undo limit is back.
    NotifySettingsCreated();
    EndChangeBlock(std::wstring());
    graph.clearUndoHistory();
    graph.setCheckpoint();
    graph.setMaxUndoItems(MaximumUndoSteps);
    NotifySettingsLoaded();
    return *this;
}

void XSettings::bindSceneSettings()
{
    sg::Node* node = SceneGraph()->Node(L"|" + SceneSettingsPath);
    // The cast of a null node is null too, so a missing node and one of another type both pass
    // this test; the next one tells them apart.
    if (dynamic_cast<sg::SceneSettingsNode*>(node)) {
        m_sceneSettings = XObject(node);
        return;
    }
    if (node) {
        // Bound, a node of another type would take every write meant for
        // the settings (the plug-in list among them) and lose it: it moves
        // aside, kept as it is, and new settings take its place.
        XObject aside(node);
        // The rename must come before createNode, which needs the path free.
        aside.SetName(SceneSettingsPath + L"1", true);
        XApplication::Instance().LogWarning(
            L"The settings node \"%ls\" is a \"%ls\", not scene settings: it was renamed \"%ls\" and new scene "
            L"settings were made.",
            SceneSettingsPath.c_str(), node->getNodeDef().getClassID().c_str(), aside.Name().c_str());
    }
    XSceneSettings made(createNode(SceneSettingsPath, SceneSettingsPath));
    made.WriteDefaults();
    m_sceneSettings = made;
}

XSettings& XSettings::New() { return reset(false); }

XSettings& XSettings::Open() { return reset(true); }

// The same arguments are forwarded to each observer in turn, so callers pass lvalues or the this
// pointer, which no handler can empty for the next.
template <typename... Params, typename... Args>
void XSettings::notify(void (XSettingsObserver::*handler)(Params...), Args&&... args)
{
    for (XSettingsObserver* observer : XApplication::Instance().SettingsObservers())
        if (observer)
            (observer->*handler)(std::forward<Args>(args)...);
}

void XSettings::NotifySettingsCreated() { notify(&XSettingsObserver::OnSettingsCreated, this); }

void XSettings::NotifySettingsLoaded() { notify(&XSettingsObserver::OnSettingsLoaded, this); }

void XSettings::NotifySettingsChanged(const XSettingsChange& change, bool transient)
{
    notify(&XSettingsObserver::OnSettingsChanged, change, transient);
}

void XSettings::NotifySettingsRegistered() { notify(&XSettingsObserver::OnSettingsRegistered, this); }

void XSettings::onSceneLoaded(const XDatabaseChange&) { NotifySettingsLoaded(); }

void XSettings::onSceneChanged(const XDatabaseChange& change, bool transient)
{
    // The settings change is a temporary that ends with this call, so an observer must not keep a
    // reference to it.
    NotifySettingsChanged(XSettingsChange(change), transient);
}

} // namespace KQX
