// Every command run on a scene that is not the active one: it reads and
// edits only the scene it runs on, and everything it edits there is one
// undo step of that scene. Both scenes hold the same objects, so a command
// that reaches for the active scene shows in the active scene's file.

#include "core/tests/CommandFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/animation/XTrajectory.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/commands/XFileChooser.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XModule.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "database/formats/SaverXML.h"
#include "database/streams/FileOutputStream.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace KQX::test {
namespace inactive_scene_command_test {

/// Answers every file question with one path.
class FixedChooser : public XFileChooser {
public:
    bool Choose(const std::wstring&, const std::wstring&, bool, std::wstring& path) override
    {
        path = L"/tmp/inactive-scene.probe";
        return true;
    }
};

/// Imports by making a transform "imported" in the scene it is given, and
/// records the scene each call was given.
class SceneRecordingTranslator : public TestTranslator {
public:
    SceneRecordingTranslator() : TestTranslator(L"PROBE", true, true) {}
    bool Import(XScene& scene, const std::wstring& path) override
    {
        scenes.push_back(&scene);
        scene.CreateObject(L"Transform").SetName(L"imported");
        return TestTranslator::Import(scene, path);
    }
    bool Export(XScene& scene, const std::wstring& path) override
    {
        scenes.push_back(&scene);
        return TestTranslator::Export(scene, path);
    }
    std::vector<XScene*> scenes;
};

class InactiveSceneCommandTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        InstallFileChooser(&chooser);
        XModule(app().Settings()).Register(translator);
    }
    void TearDown() override
    {
        InstallFileChooser(nullptr);
        CommandFixture::TearDown();
    }

    /// The same objects in any scene: a keyed character with a kinematic and
    /// a physics half, a keyed transform "mover" (selected), and a physics
    /// hinge whose limit is turned against its joint.
    static void build(XScene& scene, float time, float simulationRate)
    {
        for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
                 new XAnimationDef, new XKinematicsCharacterDef, new XPhysicsCharacterDef, new XTrajectoryDef,
                 new XPhysicsBodyDef, new XPhysicsConstraintDef, new XKinematicsConstraintDef,
                 new XMatrixConversionDef, new XJointLimitDef})
            scene.CoreModule().Register(definition);
        XChangeBlock block(scene, L"build");
        XSceneSettings settings = scene.SceneSettings();
        settings.FrameRate().SetFloat(24.0f);
        settings.StartTime().SetFloat(0.0f);
        settings.EndTime().SetFloat(1.0f);
        settings.Time().SetFloat(time);
        settings.SimulationRate().SetFloat(simulationRate);
        settings.ActiveTool().SetEnumeration(XSceneSettings::MoveToolIndex);
        const auto make = [&scene](const wchar_t* type, const wchar_t* name, const XObject& parent = XObject()) {
            XObject object = parent.IsValid() ? scene.CreateObject(type, parent) : scene.CreateObject(type);
            object.SetName(name);
            return object;
        };
        const XObject character = make(L"Character", L"character");
        const XObject kinematics = make(L"KinematicsCharacter", L"kinematics", character);
        const XObject physics = make(L"PhysicsCharacter", L"physics", character);
        make(L"Joint", L"Elbow", make(L"Joint", L"Hips", kinematics));
        XPhysicsJoint elbow(make(L"PhysicsJoint", L"Elbow", make(L"PhysicsJoint", L"Hips", physics)));
        elbow.TranslationX().SetKeyframe(0.0f, 0.0f);
        elbow.TranslationX().SetKeyframe(1.0f, 2.0f);

        XTransform mover(make(L"Transform", L"mover"));
        mover.TranslationX().SetKeyframe(0.0f, 0.0f);
        mover.TranslationX().SetKeyframe(1.0f, 3.0f);

        XPhysicsJoint knee(make(L"PhysicsJoint", L"knee"));
        make(L"Transform", L"shin", knee);
        XJointLimit hinge = knee.CreatePhysicsJointLimit();
        hinge.LimitType().SetEnumeration(1);
        hinge.SetRotationEulerAngles(XVector3(0, 0, 0.5f));
        hinge.MovingOffsetZ().SetFloat(9.0f);

        scene.Selection().Clear();
        XSceneObject(mover).Select();
    }

    /// The scene as its file holds it.
    std::string text(XScene& scene)
    {
        const std::wstring file = folder() + L"scene.xml";
        {
            db::FileOutputStream stream(file, static_cast<db::FileOpenMode>(0),
                                        static_cast<db::OutputStreamEncoding>(1));
            db::SaverXML saver(stream, 0);
            EXPECT_TRUE(saver.save(scene.SceneGraph()));
            EXPECT_TRUE(stream.close());
        }
        std::ifstream in(std::string(file.begin(), file.end()), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    FixedChooser chooser;
    SceneRecordingTranslator* translator = new SceneRecordingTranslator;
};

/// The object at the path below the scene's origin, where the objects a
/// scene makes live.
XObject at(const XScene& scene, const std::wstring& path)
{
    return scene.Object(L"|" + XScene::OriginName + L"|" + path);
}

/// Every command of the catalogue but those that open no block of their own
/// (history and playback) and the stand-ins of other libraries.
std::vector<std::wstring> commandsToRun()
{
    std::vector<std::wstring> names;
#define KQX_COMMAND_NAME(name) names.push_back(L## #name);
    KQX_OPTION_COMMANDS(KQX_COMMAND_NAME)
    KQX_PLAIN_COMMANDS(KQX_COMMAND_NAME)
#undef KQX_COMMAND_NAME
    const std::vector<std::wstring> skipped{L"Undo", L"Redo", L"Play", L"PlayReverse", L"PlayToggle", L"Stop"};
    std::erase_if(names, [&](const std::wstring& name) { return std::ranges::count(skipped, name) != 0; });
    return names;
}

TEST_F(InactiveSceneCommandTest, EveryCommandEditsOnlyItsSceneInOneUndoStep)
{
    build(scene(), 0.25f, 50.0f);
    SecondScene second;
    XScene& other = second.scene();
    build(other, 0.5f, 10.0f);
    ASSERT_NE(&app().ActiveScene(), &other);
    const std::string activeText = text(scene());
    const int activeSteps = undoSteps();

    // What the commands that once read the active scene must leave in theirs
    // (each in one undo step, but for exporting, which edits nothing).
    const std::map<std::wstring, std::function<void()>> made{
        {L"GenerateTrajectory", [&] { EXPECT_TRUE(at(other, L"mover_trajectory").IsValid()); }},
        {L"BakeSimulation",
         [&] { EXPECT_EQ(at(other, L"Elbow_trajectory").IsValid(), true) << "the moving elbow is baked"; }},
        {L"ClearSimulation",
         [&] {
             EXPECT_FALSE(XTransform(at(other, L"character|physics|Hips|Elbow")).TranslationX().IsAnimated());
         }},
        {L"AlignHingeOffset",
         [&] {
             const XJointLimit hinge = XPhysicsJoint(at(other, L"knee")).PhysicsJointLimit();
             EXPECT_NEAR(hinge.MovingOffsetZ().Float(), 0.5f, 1e-5f);
         }},
        {L"SetKey",
         [&] {
             const XAnimation curve = XTransform(at(other, L"mover")).TranslationX().Animation();
             ASSERT_EQ(curve.KeyframeCount(), 3);
             EXPECT_FLOAT_EQ(curve.Keyframe(1).InputValue(), 0.5f) << "keyed at that scene's time";
         }},
        {L"ImportFile", [&] { EXPECT_TRUE(at(other, L"imported").IsValid()); }},
        {L"ExportFile", [&] { EXPECT_EQ(translator->scenes, std::vector<XScene*>{&other}); }},
    };

    for (const std::wstring& name : commandsToRun()) {
        SCOPED_TRACE(testing::Message() << "command " << std::string(name.begin(), name.end()));
        translator->scenes.clear();
        other.SceneGraph()->clearUndoHistory();
        const std::string before = text(other);
        other.RunCommand(name, results);
        const int steps = second.undoSteps();
        EXPECT_LE(steps, 1) << "at most one undo step";
        if (const auto check = made.find(name); check != made.end()) {
            EXPECT_EQ(steps, name == L"ExportFile" ? 0 : 1) << "exporting edits nothing";
            check->second();
        }
        EXPECT_EQ(undoSteps(), activeSteps);
        EXPECT_TRUE(text(scene()) == activeText) << "the active scene is unchanged";
        if (steps == 1)
            other.Undo();
        EXPECT_TRUE(text(other) == before) << "one undo takes back everything the command did";
    }
}

TEST_F(InactiveSceneCommandTest, SwitchingACharacterToSimulationSamplesAtItsScenesRate)
{
    build(scene(), 0.25f, 50.0f);
    SecondScene second;
    XScene& other = second.scene();
    build(other, 0.5f, 10.0f);
    XCharacter(at(other, L"character")).SetSimulationMode();
    const XAnimation curve = XTransform(at(other, L"character|physics|Hips|Elbow")).TranslationX().Animation();
    EXPECT_EQ(curve.KeyframeCount(), 11) << "one second at 10 samples a second, both ends";
}

} // namespace inactive_scene_command_test
} // namespace KQX::test
