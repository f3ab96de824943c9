// The program's definitions and default objects in every settings database
// and scene.
#include "app/Definitions.h"
#include "editors/attributes/XAttributeEditorSettings.h"
#include "editors/curves/XCurveEditorSettings.h"
#include "editors/timeline/XTimelineEditorSettings.h"
#include "app/tests/AppTestSupport.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/objects/XModule.h"

#include "platform/kqutils/StringUtils.h"
#include <gtest/gtest.h>

#include <fstream>

namespace definitions_test {

using namespace kalvora::test;
using KQX::XApplication;

/// The 25 command types whose options live in the settings database.
const wchar_t* const kCommandObjects[] = {
    L"AlignAxis", L"AlignJointLimit", L"BakeAnimation", L"BakeSimulation", L"Copy", L"CreateJoint",
    L"CreateJointLimit", L"CreateKinematicsConstraint", L"CreateMirrorConstraints", L"CreatePhysicsBody",
    L"CreatePhysicsConstraint", L"CreatePhysicsJoint", L"CreatePhysicsJointLimit", L"CreateShape",
    L"CreateTransform", L"ExportFile", L"FitTrajectory", L"Paste", L"SampleTrajectoryUniformly",
    L"SampleTrajectoryAdaptively", L"FreezeTransform", L"GenerateTrajectory", L"ImportFile", L"Mirror",
    L"AutoCreatePhysics"};

// Each string serves both as the type to look up and as the name the object must have. The
// definitions of these types are asked of the active scene, the command types' of the settings.
const wchar_t* const kEditorSettings[] = {L"AttributeEditorSettings", L"CurveEditorSettings",
                                          L"TimelineEditorSettings"};

// Loading the settings is a step of its own: a test that needs the default command objects calls
// loadSettings() first, and again after a stop() and start().
class DefinitionsTest : public CoreFixture {
protected:
    XApplication& app() { return XApplication::Instance(); }
    void loadSettings() { app().LoadSettings(XApplication::SettingsFilePath()); }
    // Counts by type, since a lookup of one object cannot reveal a duplicate. Taking the database
    // base class lets the same check serve settings and scenes.
    int countOfType(KQX::XDatabase& database, const std::wstring& type)
    {
        KQutils::Vector<KQX::XObject> objects;
        database.Objects(type, KQX::IsObjectType, objects);
        return static_cast<int>(objects.size());
    }
};

TEST_F(DefinitionsTest, SettingsKnow92TypesAndScenes63)
{
    // Both totals are exact, so registering or removing a type means changing the number here as
    // well.
    EXPECT_EQ(app().Settings().ObjectTypeDefinitions().size(), 92u);
    EXPECT_EQ(app().ActiveScene().ObjectTypeDefinitions().size(), 63u);
    // Each kind of database has its own definition objects.
    EXPECT_NE(app().Settings().ObjectDefinition(L"Null"), app().ActiveScene().ObjectDefinition(L"Null"));
    // The primitive command is known by its type identifier, not its class.
    EXPECT_NE(app().Settings().ObjectDefinition(L"CreateShape"), nullptr);
    // These types have a definition in the settings but no entry in kCommandObjects, so a
    // definition alone does not promise a default object.
    for (const wchar_t* type : {L"Simulate", L"GenerateMotionPath", L"SelectTool", L"SceneSettings"})
        EXPECT_NE(app().Settings().ObjectDefinition(type), nullptr) << type;
    for (const wchar_t* type : kEditorSettings)
        EXPECT_NE(app().ActiveScene().ObjectDefinition(type), nullptr) << type;
}

TEST_F(DefinitionsTest, NewSettingsHoldOneObjectPerCommandWithOptions)
{
    loadSettings();
    for (const wchar_t* type : kCommandObjects) {
        const KQX::XObject object = app().Settings().Object(type);
        // Stops at the first missing object, because the next check reads its name.
        ASSERT_TRUE(object.IsValid()) << type;
        EXPECT_EQ(object.Name(), type);
    }
    // The primitive command's options are found under "CreateShape" only.
    EXPECT_FALSE(app().Settings().Object(L"CreatePrimitive").IsValid());
    // Creating again duplicates nothing.
    kalvora::createDefaultCommandObjects(app().Settings());
    EXPECT_EQ(countOfType(app().Settings(), L"CreateJoint"), 1);
}

// A settings file with a changed "CreateJoint" keeps its options; one
// without "Mirror" gets a fresh, initialised one.
TEST_F(DefinitionsTest, SavedCommandObjectsKeepTheirOptions)
{
    loadSettings();
    KQX::XAttribute radius = app().Settings().Object(L"CreateJoint").Attribute(L"BoneRadius");
    const float fresh = radius.Float();
    // The offset is added to the default, so the saved value differs from a fresh one whatever
    // that default is: 1.0 would be saved as 8.25.
    radius.SetFloat(fresh + 7.25f);
    // Differs from the default "Left", so the last check can tell a newly made object from the
    // saved one.
    app().Settings().Object(L"Mirror").Attribute(L"LeftString").SetString(L"Port");
    ASSERT_TRUE(app().SaveSettings(XApplication::SettingsFilePath()));
    // The file of an older install, made before "Mirror" had options.
    const std::string file = KQutils::wstringToString(XApplication::SettingsFilePath());
    std::string text = readFile(file);
    const std::size_t begin = text.find("<Mirror name=\"Mirror\"");
    const std::size_t end = text.find("</Mirror>", begin);
    // Checking the end covers the start too: if the opening tag is not found, begin is npos and a
    // search from there also gives npos.
    ASSERT_NE(end, std::string::npos);
    // The 9 is the length of "</Mirror>". With begin 100 and end 250, 159 characters go, the
    // closing tag included.
    text.erase(begin, end + 9 - begin);
    // The temporary stream closes at the end of this statement, so the shortened text is on disk
    // before the restart reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    stop();
    start();
    loadSettings();
    EXPECT_FLOAT_EQ(app().Settings().Object(L"CreateJoint").Attribute(L"BoneRadius").Float(), fresh + 7.25f);
    // The loaded object must take the place of the default one, not stand beside it.
    EXPECT_EQ(countOfType(app().Settings(), L"CreateJoint"), 1);
    const KQX::XObject mirror = app().Settings().Object(L"Mirror");
    ASSERT_TRUE(mirror.IsValid());
    // "Left" rather than "Port" shows that the object was made anew with its defaults set.
    EXPECT_EQ(mirror.Attribute(L"LeftString").String(), L"Left");
}

TEST_F(DefinitionsTest, EveryCreatedSceneHoldsTheEditorSettingsOnce)
{
    KQX::XScene& scene = app().ActiveScene();
    // The second round starts from a scene that already holds the objects, so a count of 1 rules
    // out both loss and doubling.
    for (int round = 0; round < 2; ++round) {
        scene.New();
        scene.NotifySceneCreated();
        for (const wchar_t* type : kEditorSettings) {
            EXPECT_EQ(countOfType(scene, type), 1) << type;
            EXPECT_EQ(scene.Object(type).Name(), type);
        }
    }
    // A later scene gets them from the same observer.
    app().AddScene();
    // Fetched again after AddScene(), since the reference above was bound to the scene active
    // before it.
    KQX::XScene& second = app().ActiveScene();
    second.New();
    second.NotifySceneCreated();
    const KQXUI::XAttributeEditorSettings settings(second.Object(L"AttributeEditorSettings"));
    ASSERT_TRUE(settings.IsValid());
    EXPECT_EQ(settings.DisplayMode().Integer(), KQXUI::XAttributeEditorSettings::ActiveSelection);
    // The curve view of a new scene spans frames -5 to 77 and values -100 to 100.
    const KQXUI::XCurveEditorSettings curves(second.Object(L"CurveEditorSettings"));
    ASSERT_TRUE(curves.IsValid());
    // Exact comparison works here because small whole numbers have exact float values.
    EXPECT_EQ(curves.HorizontalRangeStart().Float(), -5.0f);
    EXPECT_EQ(curves.HorizontalRangeEnd().Float(), 77.0f);
    EXPECT_EQ(curves.VerticalRangeStart().Float(), -100.0f);
    EXPECT_EQ(curves.VerticalRangeEnd().Float(), 100.0f);
}

} // namespace definitions_test
