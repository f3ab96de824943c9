// The scene settings handle: the defaults a new object is given, the frame
// operations, the simulation time step, and which settings objects may be
// deleted and renamed.

#include "core/tests/CoreTestSupport.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XNodeValues.h"
#include "core/objects/XSceneSettings.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/SingleValueAttribute.h"
#include "scenegraph/scene/Node.h"

namespace KQX::test {
namespace scene_settings_test {

using Index = sg::SceneSettingsAttributes;

/// The single value at `index` of the object's node, as a double.
double valueAt(const XObject& object, unsigned index)
{
    auto* attribute = nodeAttribute<db::SingleValueAttribute>(object, index);
    return attribute ? attribute->getValueAsDouble() : -12345.0;
}

float floatAt(const XObject& object, unsigned index) { return readNodeValue<db::FloatAttribute>(object, index); }

void setFloat(const XObject& object, unsigned index, float value)
{
    XChangeBlock block(object.Database(), L"set");
    writeNodeValue<db::FloatAttribute>(object, index, value);
}

/// The scene's own settings object, in a scene made new with its fixed
/// objects.
class SceneSettingsTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        settings = scene().SceneSettings();
    }

    /// A new scene-settings object of the scene, made and initialised as
    /// the document makes its objects.
    static XSceneSettings create(XScene& target)
    {
        XChangeBlock block(target, L"create");
        return XSceneSettings(target.CreateObject(XSceneSettings::TypeID));
    }

    XSceneSettings settings;
};

TEST_F(SceneSettingsTest, NewObjectIsNamedAndHoldsTheDefaults)
{
    ASSERT_TRUE(settings.IsValid());
    EXPECT_EQ(settings.Name(), L"SceneSettings");
    // The node type's own defaults differ for most rows (end times 0, rate 0,
    // solver 0, gravity 0, scripting language 1), so each row shows a write.
    const struct {
        unsigned index;
        double expected;
    } rows[] = {
        {Index::LinearUnits, 2},       {Index::MassUnits, 1},         {Index::AngularUnits, 0},
        {Index::FrameRate, 24},        {Index::Time, 0},              {Index::StartTime, 0},
        {Index::EndTime, 3},           {Index::PlaybackStartTime, 0}, {Index::PlaybackEndTime, 3},
        {Index::SimulationRate, 60},   {Index::SolverAccuracy, 100},  {Index::SolverSubsteps, 10},
        {Index::ContinuousCollisions, 1}, {Index::PlayDuringSimulation, 1}, {Index::GravityX, 0},
        {Index::GravityY, -9.81f},     {Index::GravityZ, 0},          {Index::ScriptingLanguage, 0},
        {Index::ActiveTool, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(settings.Attribute(static_cast<int>(row.index)).Name());
        EXPECT_DOUBLE_EQ(valueAt(settings, row.index), row.expected);
    }
    // Each accessor is the attribute of its own name.
    EXPECT_EQ(settings.FrameRate().Name(), L"FrameRate");
    EXPECT_EQ(settings.SimulationRate().Name(), L"SimulationRate");
    EXPECT_EQ(settings.ScriptingLanguage().Name(), L"ScriptingLanguage");
    EXPECT_EQ(settings.ActiveTool().Name(), L"ActiveTool");
    EXPECT_EQ(settings.PluginPaths().Name(), L"PluginPaths");
    EXPECT_EQ(settings.Plugins().Name(), L"Plugins");
}

TEST_F(SceneSettingsTest, SetFrameClampsToTheSceneRange)
{
    const struct {
        float frame;
        float time;
    } cases[] = {{100, 3.0f}, {-5, 0.0f}, {36, 1.5f}, {72, 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        XChangeBlock block(scene(), L"frame");
        settings.SetFrame(c.frame);
        EXPECT_FLOAT_EQ(floatAt(settings, Index::Time), c.time);
        EXPECT_FLOAT_EQ(settings.Frame(), c.time * 24);
    }
}

TEST_F(SceneSettingsTest, RangeSettersStoreSecondsWithoutClampingOrAdjusting)
{
    setFloat(settings, Index::Time, 2.0f);
    {
        XChangeBlock block(scene(), L"range");
        settings.SetEndFrame(240).SetStartFrame(60).SetPlaybackStartFrame(12).SetPlaybackEndFrame(-24);
    }
    EXPECT_FLOAT_EQ(floatAt(settings, Index::EndTime), 10.0f);
    EXPECT_FLOAT_EQ(floatAt(settings, Index::StartTime), 2.5f);
    EXPECT_FLOAT_EQ(floatAt(settings, Index::PlaybackStartTime), 0.5f);
    EXPECT_FLOAT_EQ(floatAt(settings, Index::PlaybackEndTime), -1.0f);
    EXPECT_FLOAT_EQ(floatAt(settings, Index::Time), 2.0f) << "the time outside the new range stays";
    EXPECT_FLOAT_EQ(settings.StartFrame(), 60);
    EXPECT_FLOAT_EQ(settings.EndFrame(), 240);
    EXPECT_FLOAT_EQ(settings.PlaybackStartFrame(), 12);
    EXPECT_FLOAT_EQ(settings.PlaybackEndFrame(), -24);
}

TEST_F(SceneSettingsTest, FrameSettersDoNothingAtFrameRateZero)
{
    setFloat(settings, Index::Time, 1.0f);
    setFloat(settings, Index::FrameRate, 0.0f);
    XChangeBlock block(scene(), L"frames");
    settings.SetFrame(10).SetStartFrame(10).SetEndFrame(10).SetPlaybackStartFrame(10).SetPlaybackEndFrame(10);
    EXPECT_FLOAT_EQ(floatAt(settings, Index::Time), 1.0f);
    EXPECT_FLOAT_EQ(floatAt(settings, Index::StartTime), 0.0f);
    EXPECT_FLOAT_EQ(floatAt(settings, Index::EndTime), 3.0f);
    EXPECT_FLOAT_EQ(floatAt(settings, Index::PlaybackStartTime), 0.0f);
    EXPECT_FLOAT_EQ(floatAt(settings, Index::PlaybackEndTime), 3.0f);
}

TEST_F(SceneSettingsTest, SimulationTimeStepFallsBackToSixtiethForNoPositiveRate)
{
    const struct {
        float rate;
        float step;
    } cases[] = {{120, 1.0f / 120}, {60, 1.0f / 60}, {0, 1.0f / 60}, {-1, 1.0f / 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        setFloat(settings, Index::SimulationRate, c.rate);
        EXPECT_FLOAT_EQ(settings.SimulationTimeStep(), c.step);
    }
}

TEST_F(SceneSettingsTest, ObjectThatCannotBeEditedKeepsItsTimes)
{
    ProbeDatabase probe;
    probe.Register();
    probe.CoreModule().Register(new XSceneSettingsDef);
    XSceneSettings locked(XObject(makeNode(probe, L"locked", nullptr, L"SceneSettings")));
    {
        XChangeBlock block(probe, L"init");
        locked.Initialize();
    }
    probe.notEditable.insert(locked.Name());
    {
        XChangeBlock block(probe, L"edit");
        locked.SetFrame(36).SetEndFrame(240);
    }
    EXPECT_FLOAT_EQ(floatAt(locked, Index::Time), 0.0f);
    EXPECT_FLOAT_EQ(floatAt(locked, Index::EndTime), 3.0f);
    probe.Unregister();
}

// The scene's own settings object is protected in every open scene, not
// only in the active one; any other settings object is an ordinary object.
TEST_F(SceneSettingsTest, OnlyEachScenesOwnSettingsRefuseDeletionAndRenaming)
{
    const XSceneSettings second = create(scene());
    ASSERT_TRUE(second.IsValid());
    ASSERT_NE(second, settings);
    const XScene& first = scene();
    app().AddScene();
    ASSERT_NE(&app().ActiveScene(), &first);
    registerSceneDefinitions(scene());
    scene().New();
    EXPECT_FALSE(scene().SceneSettings().SupportsDeletion()) << "the new active scene has settings of its own";

    EXPECT_FALSE(settings.SupportsDeletion());
    EXPECT_FALSE(settings.SupportsRenaming());
    EXPECT_TRUE(second.SupportsDeletion());
    EXPECT_TRUE(second.SupportsRenaming());
}

} // namespace scene_settings_test
} // namespace KQX::test
