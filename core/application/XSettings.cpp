#include "core/application/XSettings.h"

#include "core/application/XApplication.h"
#include "core/database/XSceneGraph.h"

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
    sg::Node* node = graph.Node(L"|" + SceneSettingsPath);
    m_sceneSettings = node ? XObject(node) : createNode(SceneSettingsPath, SceneSettingsPath);
    graph.setName(kDatabaseName);
    NotifySettingsCreated();
    EndChangeBlock(std::wstring());
    graph.clearUndoHistory();
    graph.setCheckpoint();
    graph.setMaxUndoItems(MaximumUndoSteps);
    NotifySettingsLoaded();
    return *this;
}

XSettings& XSettings::New() { return reset(false); }

XSettings& XSettings::Open() { return reset(true); }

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
    NotifySettingsChanged(XSettingsChange(change), transient);
}

} // namespace KQX
