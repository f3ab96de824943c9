// The change notifications of XScene: the pre- and post-commit steps of
// every commit and the walks over the application's scene observers. See
// XSceneNotifications.h for the order.

#include "core/application/XSceneNotifications.h"

#include "core/application/XApplication.h"
#include "core/application/XObservers.h"
#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "core/lua/XLuaScript.h"
#include "core/python/XPythonScript.h"
#include "database/changes/ChangeSet.h"
#include "numerics/Timer.h"
#include "scenegraph/scene/Node.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

namespace KQX {

namespace {

/// The Lua host while the application runs, else null.
XLuaScript* luaHost()
{
    XApplication* application = XApplication::Existing();
    return application && application->HasLuaScript() ? &application->LuaScript() : nullptr;
}

/// Calls `call` on every non-null scene observer, in list order. An
/// observer may add or remove observers while it is called (the program's
/// window makes its viewport editor when the first scene is loaded): the
/// list is walked as it was when the notification began, skipping those
/// removed since.
template <typename Call>
void eachObserver(Call&& call)
{
    XApplication* application = XApplication::Existing();
    if (!application)
        return;
    const KQutils::Vector<XSceneObserver*>& current = application->SceneObservers();
    const std::vector<XSceneObserver*> observers(current.begin(), current.end());
    for (XSceneObserver* observer : observers)
        if (observer && current.indexOf(observer) >= 0)
            call(*observer);
}

/// As eachObserver, timing each call when observer timing is on.
template <typename Call>
void eachObserverTimed(const XScene& scene, const char* operation, Call&& call)
{
    const bool timing = scene.SceneGraph() && scene.SceneGraph()->IsTimingEnabled();
    eachObserver([&](XSceneObserver& observer) {
        KQP::Timer timer(timing);
        call(observer);
        if (timer.isEnabled())
            timer.stopAndPrint((sceneObserverClassName(observer, true) + operation).c_str());
    });
}

/// The attribute (or node) carries the change mark of this commit; false
/// for null.
bool marked(const XDatabaseChange& change, db::Attribute* attribute)
{
    return attribute && change.Changes().hasChanged(attribute, false, false);
}

} // namespace

const std::string& sceneObserverClassName(const XSceneObserver& observer, bool withoutNamespaces)
{
    static std::string name;
    const char* mangled = typeid(observer).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    name = status == 0 && demangled ? demangled.get() : mangled;
    if (withoutNamespaces)
        if (const std::size_t colon = name.rfind(':'); colon != std::string::npos)
            name.erase(0, colon + 1);
    return name;
}

// Public triggers.

XScene& XScene::NotifySceneRegistered()
{
    doNotifySceneRegistered();
    return *this;
}

XScene& XScene::NotifySceneCreated()
{
    doNotifySceneCreated();
    return *this;
}

// Observer walks.

void XScene::doNotifySceneRegistered()
{
    eachObserver([this](XSceneObserver& observer) { observer.OnSceneRegistered(this); });
}

void XScene::doNotifySceneCreated()
{
    eachObserver([this](XSceneObserver& observer) { observer.OnSceneCreated(this); });
}

void XScene::doNotifySceneLoaded()
{
    eachObserver([this](XSceneObserver& observer) { observer.OnSceneLoaded(this); });
    if (XLuaScript* lua = luaHost())
        lua->NotifySceneLoaded();
}

void XScene::doNotifySceneSelectionChanged(bool transient)
{
    eachObserverTimed(*this, "::OnSceneSelectionChanged()",
                      [&](XSceneObserver& observer) { observer.OnSceneSelectionChanged(this, transient); });
    if (XLuaScript* lua = luaHost())
        lua->NotifySceneSelectionChanged();
}

void XScene::doNotifySceneTimeChanged(bool transient)
{
    eachObserverTimed(*this, "::OnSceneTimeChanged()",
                      [&](XSceneObserver& observer) { observer.OnSceneTimeChanged(this, transient); });
    if (XLuaScript* lua = luaHost())
        lua->NotifySceneTimeChanged();
}

void XScene::doNotifySceneChanged(const XSceneChange& change, bool transient)
{
    eachObserverTimed(*this, "::OnSceneChanged()",
                      [&](XSceneObserver& observer) { observer.OnSceneChanged(change, transient); });
    if (XLuaScript* lua = luaHost())
        lua->NotifySceneChanged();
}

// Commit handlers.

void XScene::onSceneChangedPreCommit(const XDatabaseChange& change, bool)
{
    // The script hosts exist between the application's start-up and shutdown.
    XApplication* application = XApplication::Existing();
    if (application && application->HasLuaScript() && marked(change, Selection().getNode()))
        application->PythonScript().NotifySceneSelectionChanged();
}

void XScene::onSceneChanged(const XDatabaseChange& change, bool transient) { onSceneChangedPostCommit(change, transient); }

void XScene::onSceneChangedPostCommit(const XDatabaseChange& change, bool transient)
{
    m_ticksWithoutCommit = 0;
    const XSceneChange sceneChange(*this, change);
    updateGroupCache(sceneChange, transient);
    updateObjectColourCache(sceneChange, transient);
    updateSelectionCache(sceneChange, transient);
    updateVisibilityCache(sceneChange, transient);
    if (!transient || sceneChange.IsTimeChange()) {
        UpdateActiveToolTransform();
        UpdateActiveToolDisplay();
    }
    UpdateActiveToolWeights(sceneChange, transient);
    if (!transient)
        UpdateViewports();
    doNotifySceneChanged(sceneChange, transient);
    if (marked(change, Selection().getNode()))
        doNotifySceneSelectionChanged(transient);
    // A document being replaced has no settings object for a while.
    const XSceneSettings settings = SceneSettings();
    if (settings.IsValid() && marked(change, settings.Time().getAttribute()))
        doNotifySceneTimeChanged(transient);
}

void XScene::onSceneLoaded(const XDatabaseChange&)
{
    UpdateActiveToolTransform();
    UpdateActiveToolDisplay();
    UpdateViewports();
    doNotifySceneLoaded();
}

} // namespace KQX
