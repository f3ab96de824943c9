#include "core/application/XSettings.h"

#include "core/application/XApplication.h"
#include "core/database/XSceneGraph.h"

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
    for (XSettingsObserver* observer : XApplication::Instance().SettingsObservers())
        if (observer)
            observer->OnSettingsRegistered(this);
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

void XSettings::NotifySettingsCreated()
{
    for (XSettingsObserver* observer : XApplication::Instance().SettingsObservers())
        if (observer)
            observer->OnSettingsCreated(this);
}

void XSettings::NotifySettingsLoaded()
{
    for (XSettingsObserver* observer : XApplication::Instance().SettingsObservers())
        if (observer)
            observer->OnSettingsLoaded(this);
}

} // namespace KQX
