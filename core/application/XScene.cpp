#include "core/application/XScene.h"

#include "core/application/XApplication.h"
#include "core/application/XSettings.h"
#include "core/database/XSceneGraph.h"
#include "core/seams/CommandRunner.h"
#include "core/seams/MainLoop.h"
#include "core/seams/ScriptHosts.h"
#include "scenegraph/scene/Node.h"

namespace KQX {

XSceneChange::XSceneChange(XScene& scene, const XDatabaseChange& change) : XDatabaseChange(change), m_scene(&scene) {}

XScene::XScene() { addKind(SceneKind); }

void XScene::Register()
{
    XDatabase::Register();
    if (MainLoop* loop = MainLoopEntry())
        loop->addTimerClient(this);
    for (XSceneObserver* observer : XApplication::Instance().SceneObservers())
        if (observer)
            observer->OnSceneRegistered(this);
}

void XScene::Unregister()
{
    if (MainLoop* loop = MainLoopEntry())
        loop->removeTimerClient(this);
    XDatabase::Unregister();
}

XScene& XScene::New()
{
    XSceneGraph& graph = *SceneGraph();
    const int limit = graph.getMaxUndoItems();
    graph.setMaxUndoItems(0);
    BeginChangeBlock(false);
    clearNodes();
    for (XSceneObserver* observer : XApplication::Instance().SceneObservers())
        if (observer)
            observer->OnSceneCreated(this);
    EndChangeBlock(std::wstring());
    graph.clearUndoHistory();
    graph.setCheckpoint();
    graph.setMaxUndoItems(limit);
    return *this;
}

void XScene::NotifySceneLoaded()
{
    for (XSceneObserver* observer : XApplication::Instance().SceneObservers())
        if (observer)
            observer->OnSceneLoaded(this);
    if (XApplication* application = XApplication::Existing(); application && application->HasLuaScript())
        application->LuaScript().NotifySceneLoaded(this);
}

XObject XScene::RunCommand(const std::wstring& name, KQutils::Vector<XObject>& results)
{
    XApplication& application = XApplication::Instance();
    const XObject settingsObject = application.Settings().Object(name);
    if (!settingsObject.IsValid()) {
        application.LogError(L"RunCommand could not find command '%ls'", name.c_str());
        return XObject();
    }
    application.SetLastCommandName(name);
    CommandRunner* runner = InstalledCommandRunner();
    return runner ? runner->Run(settingsObject, *this, results) : XObject();
}

void XScene::reparent(XObject& object, const XObject& newParent, bool, bool)
{
    sg::Node* node = object.getNode();
    if (!node)
        return;
    sg::Node* parent = newParent.getNode();
    if (!parent) {
        unparent(object);
        return;
    }
    if (sg::Node* oldParent = node->getParent(0))
        node->reparent(oldParent, parent);
    else
        parent->addChild(node);
}

void XScene::unparent(XObject& object)
{
    sg::Node* node = object.getNode();
    if (!node)
        return;
    if (sg::Node* parent = node->getParent(0))
        parent->removeChild(node);
}

} // namespace KQX
