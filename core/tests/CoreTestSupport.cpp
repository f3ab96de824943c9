/*
 * Starts and stops the application around each core test and supplies the recorders the tests read
 * back. The core fixture prepares a private folder and starts the application on its own Lua state
 * and logger. The other fixtures build on it, adding either a registered probe database or a new
 * scene with its definitions. The probe notes each request as text and answers with fixed values,
 * so a test can tell which callback was reached and what came back.
 */
#include "core/tests/CoreTestSupport.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTool.h"
#include "core/objects/XTransformObjects.h"
#include "database/Library.h"
#include "platform/kqutils/StringUtils.h"
#include "scenegraph/scene/Node.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace KQX::test {

int RecordingLogger::count(const std::wstring& text) const
{
    int n = 0;
    for (const Line& line : lines)
        n += line.text == text ? 1 : 0;
    return n;
}

int RecordingLogger::countContaining(const std::wstring& fragment) const
{
    int n = 0;
    // A line counts once, however many times the fragment occurs in it.
    for (const Line& line : lines)
        n += line.text.find(fragment) != std::wstring::npos ? 1 : 0;
    return n;
}

namespace {
/// "<what> <client> <scene given> <node given>".
std::wstring describe(const wchar_t* what, const sg::Scene* scene, int client, const sg::RenderableNode* node)
{
    return std::wstring(what) + L" " + std::to_wstring(client) + (scene ? L" scene" : L" -") + (node ? L" node" : L" -");
}
} // namespace
// This overload writes only red and the one without a channel writes only green, so the changed
// component shows which was called. A request on channel 1 with state 0 is recorded as "colour 0
// scene node 1 0" for client 0.
bool ProbeDatabase::onRequestColour(sg::Scene* scene, int client, sg::RenderableNode* node, int channel, float& red,
                                    float&, float&, float&, int state)
{
    requests.push_back(describe(L"colour", scene, client, node) + L" " + std::to_wstring(channel) + L" " +
                       std::to_wstring(state));
    red = 0.5f;
    return answer;
}

bool ProbeDatabase::onRequestColour(sg::Scene* scene, int client, sg::RenderableNode* node, float&, float& green,
                                    float&, float&)
{
    requests.push_back(describe(L"colour", scene, client, node));
    green = 0.25f;
    return answer;
}

bool ProbeDatabase::onRequestSelectability(sg::Scene* scene, int client, sg::RenderableNode* node, bool& selectable)
{
    requests.push_back(describe(L"selectability", scene, client, node));
    // The value is written even when answer is false, so a test can check whether the caller
    // honours the refusal.
    selectable = false;
    return answer;
}

bool ProbeDatabase::onRequestVisibility(sg::Scene* scene, int client, sg::RenderableNode* node, bool& visible)
{
    requests.push_back(describe(L"visibility", scene, client, node));
    visible = false;
    return answer;
}

bool ProbeDatabase::onRequestEditMode(int& mode)
{
    requests.push_back(L"edit mode");
    mode = 7;
    return answer;
}

void ProbeDatabase::onSceneChangedPreCommit(const XDatabaseChange& change, bool transient)
{
    // Comparing addresses tells a change of this database from one passed on for another.
    requests.push_back(std::wstring(L"pre-commit ") + (&change.Database() == this ? L"this" : L"other") +
                       (transient ? L" transient" : L" final"));
}

void CoreFixture::SetUp()
{
    db::initLibrary(nullptr, L"Kalvora", L"1.0.0");
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep test processes running side by side apart. The folder is
    // emptied first, as an earlier process may have had the same id.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("kalvora-core-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    m_folder = KQutils::stringToWstring(path.string()) + L"/";
    ::setenv("KALVORA_SETTINGS_DIR", path.string().c_str(), 1);
    // Startup comes last, once the folder exists and the settings variable points to it. It
    // receives pointers to fixture members, which outlive the shutdown in TearDown.
    XApplication::Instance().Startup(&lua, &logger, L"/opt/kalvora/");
}

void CoreFixture::TearDown()
{
    // Existing may answer null, so a test that has already ended the application can still be torn
    // down.
    if (XApplication* application = XApplication::Existing())
        application->Shutdown();
    ::unsetenv("KALVORA_SETTINGS_DIR");
    // The folder goes only after the shutdown, so the application does not lose its settings
    // folder while still running.
    std::filesystem::remove_all(KQutils::wstringToString(m_folder));
}

sg::Node* CoreFixture::makeNode(XDatabase& database, const std::wstring& name, sg::Node* parent,
                                const std::wstring& type)
{
    // The block spans both the creation and the parenting, so the two belong to one change.
    XChangeBlock block(database, L"make " + name);
    sg::Node* node = database.SceneGraph()->makeNode(type, name);
    // A node that could not be made is returned as null, without touching the parent.
    if (node && parent)
        parent->addChild(node);
    return node;
}

std::vector<std::wstring> CoreFixture::allPaths(const XDatabase& database) const
{
    KQutils::Vector<XObject> objects;
    database.Objects(objects);
    std::vector<std::wstring> paths;
    for (const XObject& object : objects)
        paths.push_back(object.Path());
    return paths;
}

void registerSceneDefinitions(XDatabase& database)
{
    XModule& module = database.CoreModule();
    // The definitions are handed over as raw pointers and not deleted here. Kinematics constraints
    // are not in the list, so tests that use them register their definition themselves.
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XRenderObjectDef, new XTransformDef, new XCameraDef, new XCharacterDef, new XJointDef,
             new XPhysicsJointDef, new XPhysicsJointLimitDef, new XShapeDef, new XPrimitiveDef, new XGridDef,
             new XSceneSettingsDef, new XSelectionDef, new XAnimationLayersDef, new XDisplayGroupDef,
             new XSelectionGroupDef, new XCollisionGroupDef, new XSelectToolDef, new XMoveToolDef,
             new XRotateToolDef, new XScaleToolDef, new XTimingToolDef, new XViewportSettingsDef,
             new XObjectControllerDef, new XJointControllerDef, new XJointLimitControllerDef,
             new XAimConstraintDef, new XPoleVectorDef, new XIKHandleDef, new XIKSolverDef, new XJointIKParamsDef,
             new XRetargetDef, new XJointRetargetParamsDef,
             new XTrajectoryControllerDef, new XPhysicsBodyControllerDef, new XMeshInstanceControllerDef})
        module.Register(definition);
}

void ProbeFixture::SetUp()
{
    CoreFixture::SetUp();
    // The probe can register only once the application runs, and TearDown removes it before the
    // shutdown.
    probe.Register();
}

void ProbeFixture::TearDown()
{
    probe.Unregister();
    CoreFixture::TearDown();
}

void SceneFixture::SetUp()
{
    CoreFixture::SetUp();
    // The definitions must be in place before New, which makes the scene's fixed objects from
    // them.
    registerSceneDefinitions(scene());
    scene().New();
    // Lines logged during set-up are dropped, so the tests count only their own.
    logger.lines.clear();
}

} // namespace KQX::test
