// KQX::XScene: life, the New and Open sequences, scripts, commands, node
// creation, reparenting and refresh. Binding, file upgrade, controllers and
// manipulation caches are in XSceneBinding.cpp.

#include "core/application/XScene.h"

#include "core/application/XApplication.h"
#include "core/application/XSettings.h"
#include "core/database/XSceneGraph.h"
#include "core/commands/XCommand.h"
#include "core/objects/XObjectDef.h"
#include "core/seams/MainLoop.h"
#include "core/lua/XLuaScript.h"
#include "core/python/XPythonScript.h"
#include "platform/kqutils/StringUtils.h"
#include "scenegraph/scene/FlatSchedule.h"
#include "scenegraph/scene/Node.h"
#include "widgets/mainloop/AppMainLoop.h"

#include <filesystem>
#include <fnmatch.h>
#include <memory>

namespace KQX {

const std::wstring XScene::OriginName = L"Scene";
const std::wstring XScene::DynamicSelectionName = L"DynamicSelection";
const std::wstring XScene::DisplayGroupsName = L"DisplayGroups";
const std::wstring XScene::SelectionGroupsName = L"SelectionGroups";
const std::wstring XScene::CollisionGroupsName = L"CollisionGroups";
const std::wstring XScene::DisplayGroupsLabel = L"Display Groups";
const std::wstring XScene::SelectionGroupsLabel = L"Selection Groups";
const std::wstring XScene::CollisionGroupsLabel = L"Collision Groups";
const std::wstring XScene::InitializationScriptName = L"InitializeScene.lua";
const std::wstring XScene::ScriptFileExtension = L"*.lua";
const std::wstring XScene::EnvironmentCharacterName = L"environment";
const std::wstring XScene::FileImportDialogTitle = L"Import File";
const std::wstring XScene::FileExportDialogTitle = L"Export File";
// After the names above, which share its translation unit and so are made first.
XScene XScene::Undefined;

XSceneChange::XSceneChange(XScene& scene, const XDatabaseChange& change) : XDatabaseChange(change), m_scene(&scene) {}

namespace {

/// The entries of `folder` whose names match the file pattern, in the
/// order the directory listing gives them; none when the folder is missing.
std::vector<std::wstring> matchingEntries(const std::wstring& folder, const std::wstring& pattern)
{
    std::vector<std::wstring> names;
    std::error_code error;
    const std::filesystem::path path(KQutils::wstringToString(folder));
    if (!std::filesystem::is_directory(path, error))
        return names;
    const std::string glob = KQutils::wstringToString(pattern);
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        const std::string name = entry.path().filename().string();
        if (::fnmatch(glob.c_str(), name.c_str(), 0) == 0)
            names.push_back(KQutils::stringToWstring(name));
    }
    return names;
}

/// Takes the node from every parent it has. Removing one parent renumbers
/// the rest, so the first parent is taken each time until none is left.
void detachFromEveryParent(sg::Node& node)
{
    while (node.getParentCount() > 0) {
        sg::Node* parent = node.getParent(0);
        if (!parent || !parent->removeChild(&node))
            return;
    }
}

} // namespace

// Life and identity.

XScene::XScene() { addKind(SceneKind); }

XScene::~XScene() { deleteOwnedControllers(); }

void XScene::Register()
{
    XDatabase::Register();
    if (wxUtils::AppMainLoop* loop = MainLoopEntry())
        loop->addTimerClient(this);
    NotifySceneRegistered();
    postOnInitialize();
}

void XScene::Unregister()
{
    if (wxUtils::AppMainLoop* loop = MainLoopEntry())
        loop->removeTimerClient(this);
    // Its attributes go with the scene graph.
    m_playbackSchedule.reset();
    m_readsListing = {};
    m_fixed.reset();
    XDatabase::Unregister();
}

XScene& XScene::Term()
{
    deleteObjectControllers();
    return *this;
}

std::wstring XScene::SceneName() const { return SceneGraph() ? SceneGraph()->getName() : std::wstring(); }

void XScene::SetSceneName(const std::wstring& name)
{
    if (SceneGraph())
        SceneGraph()->setName(name);
}

// Notifications.

XScene& XScene::NotifySceneLoaded()
{
    doNotifySceneLoaded();
    return *this;
}

// Documents.

XScene& XScene::New()
{
    if (!SceneGraph())
        return *this;
    beginDocumentLevelChange();
    clear();
    bindSceneObjects();
    NotifySceneCreated();
    runSceneInitializationLuaScript();
    prepareSceneForEditing();
    endDocumentLevelChange();
    return *this;
}

XScene& XScene::Open()
{
    if (!SceneGraph())
        return *this;
    beginDocumentLevelChange();
    upgradeSceneFileVersion();
    repairSceneFileErrors();
    bindSceneObjects();
    NotifySceneCreated();
    prepareSceneForEditing();
    endDocumentLevelChange();
    return *this;
}

void XScene::beginDocumentLevelChange()
{
    SceneGraph()->setMaxUndoItems(0);
    BeginChangeBlock(false);
}

void XScene::endDocumentLevelChange()
{
    XSceneGraph& graph = *SceneGraph();
    EndChangeBlock(std::wstring());
    graph.clearUndoHistory();
    graph.setCheckpoint();
    graph.setMaxUndoItems(MaximumUndoSteps);
    NotifySceneLoaded();
}

void XScene::clear()
{
    ClearSelection();
    clearGroupCache();
    clearNodes();
}

void XScene::runSceneInitializationLuaScript()
{
    // Without a script folder there is no script: never a file of the
    // working folder.
    XApplication& application = XApplication::Instance();
    if (application.HasLuaScript() && !m_scriptPath.empty())
        application.LuaScript().RunScriptFromFile(m_scriptPath + InitializationScriptName);
}

void XScene::prepareSceneForEditing()
{
    XSceneGraph& graph = *SceneGraph();
    graph.setCheckpoint();
    SetActiveTool(static_cast<unsigned int>(getActiveToolIndex()));
    reloadSelectionCache();
    reloadVisibilityCache();
    reloadGroupCache();
    updateRenderSettings();
    graph.clearUndoHistory();
    XApplication::Instance().UpdateFrame();
}

void XScene::postOnInitialize()
{
    clearGroupCache();
    clearColourCache();
    clearSelectionCache();
    clearTransformCache();
    clearShapeCache();
    clearJointLimitCache();
}

// Scripts.

XScene& XScene::SetScriptPath(const std::wstring& path)
{
    m_scriptPath = path;
    return *this;
}

bool XScene::LoadScripts(const std::wstring& folder)
{
    XApplication& application = XApplication::Instance();
    for (const std::wstring& name : matchingEntries(folder, ScriptFileExtension))
        if (!application.HasLuaScript() || application.LuaScript().RunScriptFromFile(folder + name) != 0)
            return false;
    return true;
}

void XScene::RunPython(const wchar_t* text)
{
    XApplication& application = XApplication::Instance();
    if (text && application.HasLuaScript())
        application.PythonScript().RunScript(text);
}

// Commands.

namespace {

/// Commands under way, in any scene: one run from inside another (a command
/// that runs others to do its work) is not the user's, and is not
/// remembered as the last command.
int commandsRunning = 0;

/// Remembers the command as the last one when the user ran it, and counts
/// it as running for its lifetime.
class CommandRun {
public:
    CommandRun(XApplication& application, const std::wstring& name)
    {
        if (commandsRunning++ == 0)
            application.SetLastCommandName(name);
    }
    ~CommandRun() { --commandsRunning; }
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;
};

} // namespace

XObject XScene::RunCommand(const std::wstring& name, KQutils::Vector<XObject>& results)
{
    XApplication& application = XApplication::Instance();
    XSettings& settings = application.Settings();
    if (settings.SceneGraph() && settings.SceneGraph()->Node(name)) {
        XCommand command(settings.Object(name));
        if (command.IsValid()) {
            const CommandRun run(application, name);
            return command.Run(this, results);
        }
    }
    // Only a command's own name: the class of an options node (for example
    // "CreatePrimitive" of "CreateShape") would run its command over no
    // options.
    if (const XObjectDef* definition = settings.ObjectDefinition(name); definition && definition->ObjectType() == name) {
        // A temporary command over no node: its own class definition runs it.
        const std::unique_ptr<XObject> made(definition->CreateObject(*this, XObject::InvalidID));
        if (auto* command = dynamic_cast<XCommand*>(made.get())) {
            const CommandRun run(application, name);
            return command->Run(this, results);
        }
    }
    application.LogError(L"RunCommand could not find command '%ls'", name.c_str());
    return XObject::Undefined;
}

XObject XScene::RunCommand(const std::wstring& name)
{
    KQutils::Vector<XObject> results;
    return RunCommand(name, results);
}

void XScene::ClearSelection()
{
    ++m_selectionClears;
    const XSelection selection = Selection();
    if (!selection.IsValid())
        return;
    XChangeBlock block(*this, std::wstring());
    auto* node = static_cast<sg::SelectionNode*>(selection.getNode());
    node->getEntities().clearArray();
    node->getSubEntities().clearArray();
}

// Objects.

XObject XScene::CreateNode(const std::wstring& nodeType, const XObject& parent)
{
    XObject object = XDatabase::CreateNode(nodeType, parent);
    if (!object.IsValid())
        return XObject::Undefined;
    if (!parent.IsValid()) {
        if (object.SupportsType(XTransform::TypeID)) {
            object.SetParent(Origin(), false, true);
        } else if (object.SupportsType(XShape::TypeID)) {
            const XObject transform = CreateObject(XTransform::TypeID);
            object.SetParent(transform, false, true);
        }
    }
    return object;
}

XObject XScene::CreateNode(const std::wstring& nodeType) { return CreateNode(nodeType, XObject::Undefined); }

void XScene::reparent(XObject& object, const XObject& newParent, bool, bool keepWorld)
{
    const bool movesTransformUnderOther =
        object.SupportsType(XTransform::TypeID) && !newParent.SupportsType(XTransform::TypeID);
    const XObject target = movesTransformUnderOther ? XObject(Origin()) : newParent;
    sg::Node* node = object.getNode();
    sg::Node* targetNode = target.IsValid() ? target.getNode() : nullptr;
    if (!node || !targetNode || !targetNode->canBeParentOf(node))
        return;
    XChangeBlock block(*this, std::wstring());
    XTransform transform(object);
    const bool keepsWorld = keepWorld && transform.IsValid();
    const XMatrix world = keepsWorld ? transform.WorldMatrix().Matrix() : XMatrix();
    detachFromEveryParent(*node);
    const std::wstring name = object.Name();
    targetNode->addChild(node);
    object.SetName(name);
    if (keepsWorld)
        transform.SetWorldMatrix(world);
}

void XScene::unparent(XObject& object) { object.SetParent(Origin(), false, true); }

XCharacter XScene::EnvironmentCharacter() const
{
    sg::Node* node = SceneGraph() ? SceneGraph()->Node(L"|" + OriginName + L"|" + EnvironmentCharacterName) : nullptr;
    return XCharacter(XObject(node));
}

XScene& XScene::Assets(const std::wstring& folder, const std::wstring& pattern, std::vector<std::wstring>& out)
{
    out.clear();
    for (const std::wstring& name : matchingEntries(folder, pattern))
        out.push_back(folder + L"/" + name);
    return *this;
}

// Refresh.

XScene& XScene::UpdateFrame()
{
    XApplication::Instance().UpdateFrame();
    return *this;
}

XScene& XScene::UpdateDisplay()
{
    // The tool and the viewports' marks first, so that the one redraw shows
    // them: drawn before them, a view would show the tool where it was and be
    // marked again, and the next tick (the one a simulated frame ends in)
    // would draw it a second time.
    UpdateActiveToolTransform();
    UpdateActiveToolDisplay();
    UpdateViewports();
    XApplication::Instance().UpdateDisplay();
    return *this;
}

XScene& XScene::UpdateAll()
{
    UpdateFrame();
    return UpdateDisplay();
}

XScene& XScene::UpdateViewports()
{
    if (XSceneGraph* graph = SceneGraph()) {
        CommitTransient();
        graph->Renderer().requestRebuildManipulators();
        graph->ForceRedraw();
    }
    return *this;
}

} // namespace KQX
