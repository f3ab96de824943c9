// The scene document: New and Open with their fixed objects, controllers and
// notifications, file upgrade, scripts, commands, node creation and
// reparenting, and the scene as a timer client of the main loop.

#include "core/tests/CoreTestSupport.h"
#include "core/tests/RenderViewportProbe.h"

#include "core/database/XSceneGraph.h"
#include "core/commands/XCommand.h"
#include "core/seams/MainLoop.h"
#include "core/lua/XLuaScript.h"
#include "core/tests/PythonProbe.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/FileInputStream.h"
#include "database/streams/FileOutputStream.h"
#include "platform/kqutils/StringUtils.h"
#include "platform/luaplus/LuaObject.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/PhysicsJointLimitNode.h"
#include "scenegraph/nodetypes/PhysicsJointNode.h"
#include "scenegraph/nodetypes/GroupNodes.h"
#include "widgets/mainloop/AppMainLoop.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace KQX::test {
namespace scene_document_test {

// Drives a whole scene document through its public calls and checks the paths, object types,
// events and undo steps that result. The fixture's scene already has its fixed objects bound;
// tests about binding alter the graph and then call Open, which binds them again and replaces the
// controllers. Direct edits to the graph are made inside change blocks, which commit at the end of
// their scope, so results are read after the block. Tests that need another scene, an observer or
// a main loop set it up themselves and detach the observers and the loop before those locals die.
float floatValue(const XAttribute& attribute) { return attribute.getAttribute()->asSingleValue()->getValueAsFloat(); }
int enumValue(const XAttribute& attribute) { return attribute.getAttribute()->asSingleValue()->getValueAsEnum(); }

class SceneDocumentTest : public SceneFixture {
protected:
    /// The number of objects of the exact object type.
    int countOfType(const std::wstring& type) const
    {
        KQutils::Vector<XObject> objects;
        // The objects come from the application's active scene, not from scene(), so the count
        // describes the fixture's scene only while that one is active.
        XApplication::Instance().ActiveScene().Objects(type, IsObjectType, objects);
        return static_cast<int>(objects.size());
    }
    /// Empties the scene graph without binding, as a loader starts.
    void emptyScene()
    {
        // Nothing binds the fixed objects again until the test calls Open.
        XChangeBlock block(scene(), L"empty");
        scene().SceneGraph()->Clear();
    }
};

TEST_F(SceneDocumentTest, NewBindsEveryFixedObjectWhereTheTablesPutIt)
{
    struct Row {
        std::wstring path;
        std::wstring type;
        XObject bound;
    };
    // Each row joins three things that must agree: the path, the object type and the accessor's
    // result. Both selections share one type, as do the four cameras, so the path is what tells
    // them apart.
    const Row rows[] = {
        {L"|SceneSettings", L"SceneSettings", scene().SceneSettings()},
        {L"|Selection", L"Selection", scene().Selection()},
        {L"|DynamicSelection", L"Selection", scene().DynamicSelection()},
        {L"|AnimationLayers", L"AnimationLayers", scene().AnimationLayers()},
        {L"|DisplayGroups", L"DisplayGroup", scene().DisplayGroups()},
        {L"|SelectionGroups", L"SelectionGroup", scene().SelectionGroups()},
        {L"|CollisionGroups", L"CollisionGroup", scene().CollisionGroups()},
        {L"|Scene", L"Transform", scene().Origin()},
        {L"|Scene|grid", L"Grid", scene().Grid()},
        {L"|Scene|perspective", L"Camera", scene().PerspectiveCamera()},
        {L"|Scene|top", L"Camera", scene().TopCamera()},
        {L"|Scene|front", L"Camera", scene().FrontCamera()},
        {L"|Scene|side", L"Camera", scene().SideCamera()},
        {L"|SelectTool", L"SelectTool", scene().SelectTool()},
        {L"|MoveTool", L"MoveTool", scene().MoveTool()},
        {L"|RotateTool", L"RotateTool", scene().RotateTool()},
        {L"|ScaleTool", L"ScaleTool", scene().ScaleTool()},
        {L"|TimingTool", L"TimingTool", scene().TimingTool()},
        {L"|ViewportSettings", L"ViewportSettings", scene().ViewportSettings()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KQutils::wstringToString(row.path));
        EXPECT_TRUE(row.bound.IsValid());
        EXPECT_EQ(row.bound.Path(), row.path);
        EXPECT_EQ(row.bound.ObjectType(), row.type);
    }
    // Nineteen fixed objects and six controllers, nothing else.
    EXPECT_EQ(allPaths(scene()).size(), 19u + 6u);

    // The projection is the camera type's enum value: 0 for the perspective camera, 1 for the
    // other three, which stand 20 units out along y, z and x.
    struct Camera {
        XCamera camera;
        float x, y, z;
        int projection;
    };
    for (const Camera& c : {Camera{scene().PerspectiveCamera(), 1.8f, 0.5f, 1.8f, 0},
                            Camera{scene().TopCamera(), 0, 20, 0, 1}, Camera{scene().FrontCamera(), 0, 0, 20, 1},
                            Camera{scene().SideCamera(), 20, 0, 0, 1}}) {
        SCOPED_TRACE(c.camera.Name());
        EXPECT_FLOAT_EQ(floatValue(c.camera.TranslationX()), c.x);
        EXPECT_FLOAT_EQ(floatValue(c.camera.TranslationY()), c.y);
        EXPECT_FLOAT_EQ(floatValue(c.camera.TranslationZ()), c.z);
        EXPECT_EQ(enumValue(c.camera.Attribute(sg::CameraNode::CameraType)), c.projection);
    }
    // The first entry spells out its pair type because the list's element type is deduced from it;
    // the other two are bare braces and take that type over.
    for (const auto& [group, label] : {std::pair<XObjectGroup, std::wstring>{scene().DisplayGroups(), L"Display Groups"},
                                       {scene().SelectionGroups(), L"Selection Groups"},
                                       {scene().CollisionGroups(), L"Collision Groups"}}) {
        auto* node = static_cast<sg::GroupNode*>(group.getNode());
        EXPECT_EQ(node->getLabel().getValue(), label);
        EXPECT_TRUE(node->getSwitch(sg::GroupNode::IsGroupFolder).getValue());
    }
    EXPECT_FALSE(scene().Origin().Visible().getAttribute()->asSingleValue()->getValueAsBool());

    XSceneGraph& graph = *scene().SceneGraph();
    // The fixed objects are made without leaving an undo step, so no undo can take them away from
    // a new document.
    EXPECT_EQ(graph.getUndoStackSize(), 0);
    EXPECT_EQ(graph.getMaxUndoItems(), XScene::MaximumUndoSteps);

    // A second New rebuilds the same document.
    scene().New();
    // The same 25 paths as before: objects left over from the first document would raise the
    // number.
    EXPECT_EQ(allPaths(scene()).size(), 19u + 6u);
}

TEST_F(SceneDocumentTest, SixControllersServeEightNodeTypesAndAreReplacedAtEveryBinding)
{
    // Controllers are looked up by node type ID, and -1 asks for the general one.
    const XObjectController* joint = scene().FindObjectController(sg::JointNode::TypeID);
    const XObjectController* general = scene().FindObjectController(-1);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->ObjectType(), L"JointController");
    // Comparing pointers shows that joints and physics joints share one controller object, not
    // merely one controller type.
    EXPECT_EQ(scene().FindObjectController(sg::PhysicsJointNode::TypeID), joint);
    EXPECT_EQ(scene().FindObjectController(sg::PhysicsJointLimitNode::TypeID)->ObjectType(), L"JointLimitController");
    // A camera has no controller of its own, so the look-up falls back to the very object that -1
    // gives.
    EXPECT_EQ(scene().FindObjectController(sg::CameraNode::TypeID), general);
    EXPECT_EQ(general->ObjectType(), L"ObjectController");
    const int before = countOfType(L"JointController");
    // The ID is copied out before Open, since Open replaces the controllers; later lines look the
    // controller up afresh and do not go through this pointer.
    const int oldJoint = joint->ObjectID();

    // Opening a scene that holds them all replaces the controller objects.
    scene().Open();
    // An unchanged count together with a different ID means replaced: had Open merely added
    // controllers, the count would have grown, and had it kept them, the ID would be the old one.
    EXPECT_EQ(countOfType(L"JointController"), before);
    const int newJoint = scene().FindObjectController(sg::JointNode::TypeID)->ObjectID();
    EXPECT_NE(newJoint, -1);
    EXPECT_NE(newJoint, oldJoint);

    // After Term even the fallback look-up with -1 finds nothing, so callers have to expect null
    // from a terminated scene.
    scene().Term();
    KQutils::Vector<XObject> controllers;
    // SupportsObjectType is a wider match than the exact one in countOfType, so that controllers
    // of more special types would be found as well.
    scene().Objects(L"ObjectController", SupportsObjectType, controllers);
    EXPECT_TRUE(controllers.empty());
    EXPECT_EQ(scene().FindObjectController(-1), nullptr);
}

/// Records the scene's events with the number of scripts run before each
/// (the scripts count their runs in the Lua global "scriptRuns").
class DocumentEvents : public XSceneObserver {
public:
    void OnSceneCreated(XScene*) override { record(L"Created"); }
    void OnSceneLoaded(XScene*) override { record(L"Loaded"); }
    // Transient commits get a label of their own, so an expected list with just "Changed" also
    // rules out any transient commit.
    void OnSceneChanged(const XSceneChange&, bool transient) override { record(transient ? L"Moved" : L"Changed"); }

    // The Lua global is read at the moment of the event, which places the script run between two
    // events. Before the first run the global does not exist and the label says 0.
    void record(const std::wstring& event)
    {
        const LuaPlus::LuaObject runs = XApplication::Instance().LuaScript().State()->GetGlobals().GetByName(L"scriptRuns");
        events.push_back(event + L" after " + std::to_wstring(runs.GetInteger()) + L" scripts");
    }
    std::vector<std::wstring> events;
};

TEST_F(SceneDocumentTest, NewTellsCreatedBeforeTheScriptThenTheCommitThenLoaded)
{
    DocumentEvents events;
    app().AddSceneObserver(&events);
    // The script folder has to be set and the script written before New, which is the call that
    // looks for it.
    scene().SetScriptPath(folder());
    // The stream is a temporary and closes at the end of this statement, so the whole script is on
    // disk when New runs it. The "or 0" lets the first run count up from nil.
    std::ofstream(KQutils::wstringToString(folder() + XScene::InitializationScriptName))
        << "scriptRuns = (scriptRuns or 0) + 1\ninitialised = true\n";

    scene().New();
    // The step from 0 to 1 falls between Created and Changed, so the script finds a created scene
    // and runs before the commit is announced. The single Changed entry shows that New makes one
    // commit in all.
    EXPECT_EQ(events.events, (std::vector<std::wstring>{L"Created after 0 scripts", L"Changed after 1 scripts",
                                                        L"Loaded after 1 scripts"}));
    EXPECT_TRUE(lua->GetGlobals().GetByName(L"initialised").GetBoolean());
    // What the script does at start leaves no undo step either.
    EXPECT_EQ(scene().SceneGraph()->getUndoStackSize(), 0);

    // Cleared so that the next list holds the events of Open alone; the Lua counter is kept and
    // stands at 1.
    events.events.clear();
    scene().Open();
    EXPECT_EQ(events.events, (std::vector<std::wstring>{L"Created after 1 scripts", L"Changed after 1 scripts",
                                                        L"Loaded after 1 scripts"}))
        << "Open runs no script";
    // The observer is a local of this test, so it must leave the application's list before it goes
    // out of scope.
    app().RemoveSceneObserver(&events);
}

TEST_F(SceneDocumentTest, OpenGivesTheOldGroupRootsTheirNewNamesInsteadOfAddingRoots)
{
    // The fixture's scene already has group roots under the new names; they have to go first, so
    // that Open meets a graph with the old ones alone.
    emptyScene();
    sg::Node* layers = makeNode(scene(), L"DisplayLayers", nullptr, L"DisplayLayer");
    sg::Node* selectionSets = makeNode(scene(), L"SelectionSets", nullptr, L"SelectionSet");
    sg::Node* collisionSets = makeNode(scene(), L"CollisionSets", nullptr, L"CollisionSet");
    scene().Open();

    // Comparing node pointers shows that Open renames the very nodes it finds and binds them, so
    // whatever they hold stays with them.
    EXPECT_EQ(scene().DisplayGroups().getNode(), layers);
    EXPECT_EQ(scene().SelectionGroups().getNode(), selectionSets);
    EXPECT_EQ(scene().CollisionGroups().getNode(), collisionSets);
    EXPECT_EQ(XObject(layers).Path(), L"|DisplayGroups");
    EXPECT_EQ(XObject(selectionSets).Path(), L"|SelectionGroups");
    EXPECT_EQ(XObject(collisionSets).Path(), L"|CollisionGroups");
    // The nodes were made under the old type names and are counted here under the new ones. A root
    // added beside a renamed one would give 2.
    for (const wchar_t* type : {L"DisplayGroup", L"SelectionGroup", L"CollisionGroup"})
        EXPECT_EQ(countOfType(type), 1) << KQutils::wstringToString(type);
}

// Regression: an object of another type at a fixed path made binding add a
// new object under a numbered name, which the next binding did not find
// either, so every Open added one more.
TEST_F(SceneDocumentTest, AnObjectOfAnotherTypeAtAFixedPathIsMovedAsideOnce)
{
    emptyScene();
    // Made without the Selection type, this node occupies the path that binding needs for the
    // fixed object.
    sg::Node* squatter = makeNode(scene(), L"Selection");
    scene().Open();
    EXPECT_EQ(scene().Selection().Path(), L"|Selection");
    // The fixed object gets the path and the stranger takes the numbered name, so the next Open
    // finds the right type there and has nothing to move.
    EXPECT_EQ(XObject(squatter).Path(), L"|Selection1");

    // The count is taken after the first Open, which may add objects; the two that follow must not
    // add any.
    const std::size_t objects = allPaths(scene()).size();
    scene().Open();
    scene().Open();
    EXPECT_EQ(allPaths(scene()).size(), objects);
    EXPECT_EQ(scene().Selection().Path(), L"|Selection");
}

TEST_F(SceneDocumentTest, LoadScriptsStopsAtTheFirstFailingScript)
{
    // A missing folder counts as success with no scripts run, not as a failure.
    EXPECT_TRUE(scene().LoadScripts(folder() + L"missing/"));
    EXPECT_TRUE(lua->GetGlobals().GetByName(L"ran").IsNil());

    const std::filesystem::path scripts = KQutils::wstringToString(folder() + L"scripts");
    std::filesystem::create_directories(scripts);
    // The text file holds valid Lua too, so running it by mistake would show up in the count.
    for (const char* name : {"a.lua", "b.lua", "c.lua", "notes.txt"})
        std::ofstream(scripts / name) << "ran = (ran or 0) + 1\n";
    // The failing script is the second one the listing gives.
    std::vector<std::filesystem::path> listed;
    // The order in which a directory is iterated is unspecified, so the test lists the folder
    // itself and does not assume that a.lua comes first. It relies on LoadScripts meeting the
    // scripts in that same order.
    for (const auto& entry : std::filesystem::directory_iterator(scripts))
        if (entry.path().extension() == ".lua")
            listed.push_back(entry.path());
    ASSERT_EQ(listed.size(), 3u);
    // Opening the stream truncates the file, so the error replaces the counting line.
    std::ofstream(listed[1]) << "error('broken')\n";

    EXPECT_FALSE(scene().LoadScripts(folder() + L"scripts/"));
    // The first script raised the counter to 1, the second failed and the third was not reached;
    // carrying on after the failure would give 2.
    EXPECT_EQ(lua->GetGlobals().GetByName(L"ran").GetNumber(), 1.0);

    // No "or 0" is needed here, because the counter already stands at 1 when this script runs.
    std::ofstream(listed[1]) << "ran = ran + 1\n";
    EXPECT_TRUE(scene().LoadScripts(folder() + L"scripts/"));
    // The counter goes on from 1 and three scripts add one each, giving 4; the text file would
    // have made it 5.
    EXPECT_EQ(lua->GetGlobals().GetByName(L"ran").GetNumber(), 4.0);
}

TEST_F(SceneDocumentTest, RunCommandFindsTheSettingsObjectThenTheDefinitionElseLogs)
{
    app().Settings().CoreModule().Register(new XCommandDef);
    // This object lives in the settings, not in the scene, and is what the name "Frame" resolves
    // to; "Command" resolves through the definition registered above.
    makeNode(app().Settings(), L"Frame", nullptr, L"CommandBase");

    struct Case {
        std::wstring name;
        int logged;
    };
    for (const Case& c : {Case{L"Frame", 0}, Case{L"Command", 0}, Case{L"Missing", 1}}) {
        SCOPED_TRACE(KQutils::wstringToString(c.name));
        // The list starts with one object in it, so finding it empty afterwards proves that a
        // found command replaced the contents.
        KQutils::Vector<XObject> results{scene().Origin()};
        // The returned object is invalid in all three cases, so it cannot tell a found command
        // from a missing one; the log and the last command name do that.
        EXPECT_FALSE(scene().RunCommand(c.name, results).IsValid());
        if (c.logged == 0) {
            EXPECT_TRUE(results.empty()) << "a found command replaces the results";
        }
        EXPECT_EQ(logger.count(L"RunCommand could not find command '" + c.name + L"'"), c.logged);
        if (c.logged == 0) {
            EXPECT_EQ(app().LastCommandName(), c.name);
        }
    }
}

TEST_F(SceneDocumentTest, NodesMadeWithoutParentGoUnderTheRootTransform)
{
    // With no parent given, a transform is placed directly under the root transform.
    XObject transform = scene().CreateNode(L"Transform");
    EXPECT_EQ(transform.Path(), L"|Scene|" + XTransform::DefaultName);
    EXPECT_EQ(transform.Parent(), scene().Origin());

    // A primitive is not placed under the root itself: it gets a transform of its own, so the root
    // is two levels up.
    XObject shape = scene().CreateNode(L"Primitive");
    EXPECT_EQ(shape.Parent().ObjectType(), L"Transform");
    EXPECT_EQ(shape.Parent().Parent(), scene().Origin());

    XObject child = scene().CreateNode(L"Transform", scene().TopCamera());
    EXPECT_EQ(child.Parent(), scene().TopCamera());
    // An unknown node type gives an invalid object, which a caller can test with IsValid.
    EXPECT_FALSE(scene().CreateNode(L"NoSuchNodeType").IsValid());
}

TEST_F(SceneDocumentTest, ReparentingLeavesEveryParentAndKeepsNamesUnique)
{
    sg::Node* holder = makeNode(scene(), L"holder");
    // A plain node under three parents: its own and two instance parents.
    sg::Node* shared = makeNode(scene(), L"shared", makeNode(scene(), L"a"));
    {
        XChangeBlock block(scene(), L"instance");
        makeNode(scene(), L"b")->addChild(shared);
        makeNode(scene(), L"c")->addChild(shared);
    }
    ASSERT_EQ(shared->getParentCount(), 3);
    // SetParent drops the instance parents as well as the original one: three parents before, the
    // holder alone after.
    XObject(shared).SetParent(XObject(holder));
    EXPECT_EQ(shared->getParentCount(), 1);
    EXPECT_EQ(shared->getParent(0), holder);

    // A transform under a non-transform goes under the root transform,
    // renamed when the name is taken there.
    XObject camera(makeNode(scene(), L"top", holder, L"Camera"));
    EXPECT_EQ(camera.Path(), L"|holder|top");
    // The node given as parent is no transform, so the camera lands under the root. The fixed top
    // camera already has the name "top" there, hence "top1".
    camera.SetParent(XObject(shared));
    EXPECT_EQ(camera.Path(), L"|Scene|top1");

    // Keeping the world place rewrites the local channels under the new parent.
    XTransform moved(scene().CreateNode(L"Transform", scene().TopCamera()));
    // Both transforms start with the same parent and the same channels, so any difference
    // afterwards comes from the arguments of SetParent.
    XTransform kept(scene().CreateNode(L"Transform", scene().TopCamera()));
    {
        XChangeBlock block(scene(), L"place");
        moved.TranslationX().getAttribute()->asFloat()->setValue(1.0f);
        kept.TranslationX().getAttribute()->asFloat()->setValue(1.0f);
    }
    // Taken before reparenting, as the reference for the world place that must survive.
    const XVector3 place = kept.WorldTranslation();
    // With both flags false the local channels are left alone, so the transform moves in the
    // world; the default arguments used for the other one keep its world place.
    moved.SetParent(scene().SideCamera(), false, false);
    kept.SetParent(scene().SideCamera());
    EXPECT_FLOAT_EQ(floatValue(moved.TranslationX()), 1.0f);
    // The top camera looks down from (0, 20, 0), the side camera along -x
    // from (20, 0, 0).
    EXPECT_TRUE(kept.WorldTranslation().IsEqual(place, 1e-4f));
    // The top camera is tilted about x, which leaves the x axis as it is, so the local offset (1,
    // 0, 0) adds to (0, 20, 0) and gives (1, 20, 0).
    EXPECT_TRUE(place.IsEqual(XVector3(1, 20, 0), 1e-5f));
    // Seen from the side camera, the place is off by (1, 20, 0) - (20, 0, 0) = (-19, 20, 0). That
    // camera looks along -x, so its local z axis is the world's +x: -19 becomes z, 20 stays y and
    // x is 0.
    EXPECT_TRUE(kept.LocalTranslation().IsEqual(XVector3(0, 20, -19), 1e-4f));

    // Refused silently: no undo step.
    const int steps = scene().SceneGraph()->getUndoStackSize();
    XObject(holder).SetParent(XObject());
    // The shared node was put under the holder above, so the holder would become a descendant of
    // itself.
    XObject(holder).SetParent(XObject(shared)); // would close a cycle
    EXPECT_EQ(scene().SceneGraph()->getUndoStackSize(), steps);
    EXPECT_EQ(XObject(holder).Path(), L"|holder");
}

/// Registers the scene definitions in every scene as it is registered, as
/// the main program does.
class DefinitionRegistrar : public XSceneObserver {
public:
    // Registration comes before any content is loaded, so the node types are known by the time a
    // loader asks for them.
    void OnSceneRegistered(XScene* scene) override { registerSceneDefinitions(*scene); }
};

TEST_F(SceneDocumentTest, ASavedSceneOpensWithItsOwnFixedObjectsAndItsScriptsAsData)
{
    {
        XChangeBlock block(scene(), L"settings");
        // In Lua, os.exit ends the host process. Had Open run this text, the test program would
        // stop there, so reaching the checks after it shows that the script was merely stored.
        scene().SceneSettings().Attribute(L"StartScript").getAttribute()->asString()->setValue(L"os.exit(1)");
    }
    const std::wstring file = folder() + L"scene.xml";
    {
        db::FileOutputStream stream(file, static_cast<db::FileOpenMode>(0), static_cast<db::OutputStreamEncoding>(1));
        db::SaverXML saver(stream, 0);
        ASSERT_TRUE(saver.save(scene().SceneGraph()));
        // The stream is closed before the file is read again, so that everything written has
        // reached it.
        ASSERT_TRUE(stream.close());
    }
    const std::vector<std::wstring> saved = allPaths(scene());

    DefinitionRegistrar registrar;
    // The registrar must be listening before AddScene, because the scene is registered inside that
    // call.
    app().AddSceneObserver(&registrar);
    XScene& opened = app().GetScene(app().AddScene());
    {
        // Clearing and loading share one block that ends before Open, so Open works on a committed
        // graph.
        XChangeBlock block(opened, L"load");
        opened.SceneGraph()->Clear();
        db::FileInputStream stream(file, static_cast<db::FileOpenMode>(0));
        db::LoaderXML loader(stream, 0, nullptr);
        ASSERT_TRUE(loader.load(opened.SceneGraph()));
    }
    opened.Open();
    // Compares the complete path lists, order included: a fixed object added beside a loaded one,
    // or a controller left over from the file, would make them differ.
    EXPECT_EQ(allPaths(opened), saved);
    EXPECT_EQ(opened.SceneSettings().Attribute(L"StartScript").getAttribute()->asSingleValue()->getValueAsString(),
              L"os.exit(1)");
    // Loading a scene is no undoable step, even though the graph was filled through a change
    // block.
    EXPECT_EQ(opened.SceneGraph()->getUndoStackSize(), 0);
    // The registrar is a local and has to be removed before it goes out of scope.
    app().RemoveSceneObserver(&registrar);
}

/// A scene whose manipulation caches the test loads itself (the tools'
/// controller handlers load them at the start of a manipulation).
class ManipulatedScene : public XScene {
public:
    using XScene::loadJointLimitCache;
    using XScene::loadShapeCache;
    using XScene::loadTransformCache;
};

TEST_F(SceneDocumentTest, CachesHoldTheSelectedValuesAndATransformOnce)
{
    // The fixture's scene does not expose the cache loaders, so this test brings its own and must
    // do the set-up itself: register the scene, then its definitions, then New, which makes nodes
    // from them.
    ManipulatedScene document;
    document.Register();
    registerSceneDefinitions(document);
    document.New();
    XObject transform = document.CreateNode(L"Transform");
    XObject shape = document.CreateNode(L"Primitive", transform);
    XObject limit = document.CreateNode(L"PhysicsJointLimit");
    {
        XChangeBlock block(document, L"select");
        transform.Attribute(L"ScaleY").getAttribute()->asFloat()->setValue(2.0f);
        limit.Attribute(L"TwistOffset").getAttribute()->asFloat()->setValue(0.25f);
        auto& selected = static_cast<sg::GroupNode*>(document.Selection().getNode())->getEntities();
        // The transform is reached twice, first through its shape and then by itself, which is the
        // duplicate that the cache has to fold into one entry.
        for (const XObject& object : {shape, transform, limit})
            selected.add(object.getNode(), false);
    }
    // The caches are filled after the block has committed, so they see the new selection and the
    // values set with it.
    document.loadTransformCache();
    document.loadShapeCache();
    document.loadJointLimitCache();

    // The shape leads to its transform, which is selected too: one entry
    // for both; the joint limit is a transform of its own.
    ASSERT_EQ(document.TransformCache().size(), 2u);
    // Entries are keyed by object ID and hold the values at loading time, here the ScaleY of 2 set
    // above.
    EXPECT_FLOAT_EQ(document.TransformCache().at(transform.ObjectID()).localScale.Y(), 2.0f);
    // Of the three selected objects only the primitive counts as a shape.
    EXPECT_EQ(document.ShapeCache().size(), 1u);
    // A new primitive's width, length, height and radius.
    EXPECT_EQ(document.ShapeCache().at(shape.ObjectID()), (XScene::FloatQuad{0.05f, 0.3f, 0.05f, 0.05f}));
    ASSERT_EQ(document.JointLimitCache().size(), 1u);
    // The second of the cached values is the twist offset.
    EXPECT_FLOAT_EQ(document.JointLimitCache().at(limit.ObjectID())[1], 0.25f);
    // Term and Unregister undo New and Register in reverse order before the local scene is
    // destroyed.
    document.Term();
    document.Unregister();
}

TEST_F(SceneDocumentTest, AssetsRefreshAndTheEnvironmentCharacter)
{
    const std::filesystem::path assets = KQutils::wstringToString(folder() + L"assets");
    // A directory whose name fits the pattern, made to show that Assets matches by name and does
    // not leave directories out.
    std::filesystem::create_directories(assets / "nested.fbx");
    std::ofstream(assets / "walk.fbx") << "";
    std::ofstream(assets / "notes.txt") << "";
    // The leftover entry must vanish, since Assets replaces the list and does not append to it.
    std::vector<std::wstring> found{L"stale"};
    scene().Assets(folder() + L"assets", L"*.fbx", found);
    // Sorted because the order of a directory listing is not fixed, while the comparison is
    // ordered.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::wstring>{folder() + L"assets/nested.fbx", folder() + L"assets/walk.fbx"}));
    // A missing folder empties the list: the two paths found before must not survive as if they
    // were its contents.
    scene().Assets(folder() + L"missing", L"*", found);
    EXPECT_TRUE(found.empty());

    RenderViewportProbe view(scene());
    // The revision is read first so that the check can demand exactly one step: a single update
    // must not count twice.
    const unsigned revision = scene().Renderer().getManipulatorRevision();
    scene().UpdateViewports();
    EXPECT_GT(view.repaints, 0);
    EXPECT_EQ(scene().Renderer().getManipulatorRevision(), revision + 1);
    startCountingPythonCallbacks();
    // Earlier lines are dropped, so the single match can come only from this print, whose newline
    // is part of the logged text.
    logger.lines.clear();
    scene().RunPython(L"print('hello')");
    EXPECT_EQ(logger.count(L"hello\n"), 1);

    EXPECT_FALSE(scene().EnvironmentCharacter().IsValid());
    // No Open follows, so the accessor has to find the character in the graph as it stands when
    // asked.
    makeNode(scene(), XScene::EnvironmentCharacterName, scene().Origin().getNode(), L"Character");
    EXPECT_TRUE(scene().EnvironmentCharacter().IsValid());
    EXPECT_EQ(XScene::Undefined.SceneName(), L"");
}

/// The main loop with its tick driven by the test.
class DrivenMainLoop : public wxUtils::AppMainLoop {
public:
    using AppMainLoop::onMultimediaTimerTick;
};

/// A priority-0 client that notes whether the scene's zoom to fit still
/// waited for the scene's tick (-1 once the scene is gone).
class SimulationClient : public wxUtils::AppMainLoopTimerClient {
public:
    void onAppMainLoopTick(unsigned int, float) override
    {
        // Records 1 while the zoom is still waiting, 0 once it has been done and -1 without a
        // renderer.
        seen.push_back(renderer ? int(renderer->hasPendingZoomToFit()) : -1);
    }
    // Lower numbers tick first, so 0 puts this client ahead of the scene's 1.
    unsigned int getAppMainLoopTickPriority() const override { return 0; }
    // Not owned: the test sets it to null once the scene that owns the renderer is removed, and a
    // tick after that must not read it.
    const sg::Renderer* renderer = nullptr;
    std::vector<int> seen;
};

TEST_F(SceneDocumentTest, ARegisteredSceneIsTickedAfterTheSimulation)
{
    DrivenMainLoop loop;
    // The entry must be set before AddScene, so that the new scene finds a loop to join as a
    // client.
    MainLoopEntry() = &loop;
    XScene& added = app().GetScene(app().AddScene());
    SimulationClient simulation;
    simulation.renderer = &added.Renderer();
    // Added after the scene on purpose of order: the simulation still ticks first, so priority
    // decides and not the sequence of joining.
    loop.addTimerClient(&simulation);
    EXPECT_EQ(added.getAppMainLoopTickPriority(), 1u);

    // Each tick finds a zoom to fit waiting for the scene's idle tick.
    RenderViewportProbe view(added); // an added scene has no cameras of its own
    view.setCamera(dynamic_cast<sg::CameraNode*>(makeNode(added, L"eye", nullptr, L"Camera")));
    makeNode(added, L"thing", nullptr, L"Transform");
    for (unsigned tick : {1u, 2u}) {
        // With an empty viewport the zoom cannot be carried out and stays pending. Giving the
        // viewport a size before the tick lets the scene's tick complete it, so the simulation
        // sees 1 and the check after the tick sees none.
        view.resize(0, 0);
        added.ZoomToFit();
        view.resize(400, 300);
        loop.onMultimediaTimerTick(tick);
        EXPECT_FALSE(added.Renderer().hasPendingZoomToFit()) << tick;
    }
    EXPECT_EQ(simulation.seen, (std::vector<int>{1, 1})) << "the simulation ticks first";

    app().RemoveScene();
    simulation.renderer = nullptr;
    loop.onMultimediaTimerTick(1); // the removed scene is no client any more
    // The third entry shows that the loop goes on serving its other client after the scene has
    // left.
    EXPECT_EQ(simulation.seen.size(), 3u);
    // The loop is a local, so the global entry must not keep pointing to it after the test.
    MainLoopEntry() = nullptr;
}

} // namespace scene_document_test
} // namespace KQX::test
