/*
 * Pins the members that the scene settings node publishes, the values a new node holds, the range
 * it accepts, and that scripts and plug-in entries survive a save as XML and a load. The first
 * test compares the static definition with a table of rows, and the fixture's tests read and write
 * a live node. The file test builds a scene of its own, sends it through saveAndOpen, and does the
 * same again with the loaded scene to compare the two documents.
 */
#include "scenegraph/nodetypes/SceneSettingsNode.h"

#include "database/Library.h"
#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace sg {
namespace scene_settings_node_test {

using S = SceneSettingsNode;
using test::floatRow;

// Every member as published; "Plugins" (an array of plug-in entries) is
// checked by hand, the golden check knows no compound arrays.
TEST(SceneSettingsNodeType, GoldenTable)
{
    // Unit codes that the definitions must return from getUnits. They differ per quantity, so a
    // time published as a rate is caught even though both are floats.
    constexpr int kAcceleration = 7, kTime = 12, kFrameRate = 21;
    const auto intRow = [](unsigned index, const wchar_t* name) {
        // The bounds are the ends of the int range, which states that the solver settings have no
        // narrower limits.
        return test::GoldenRow{index, name, db::AT_INT, 0, test::kSmallestInt, test::kLargestInt};
    };
    const auto stringRow = [](unsigned index, const wchar_t* name) {
        // Only index, name and type are given; the remaining fields of the row keep their initial
        // values.
        return test::GoldenRow{index, name, db::AT_STRING};
    };
    // The rows start at 8 because the lower indices belong to the superclass. Index 30 is left out
    // here: it is Plugins, checked after the loop.
    const test::GoldenRow rows[] = {
        test::enumRow(8, L"LinearUnits", 2, {L"Millimetres", L"Centimetres", L"Metres", L"Inches", L"Feet", L"Yards"}),
        test::enumRow(9, L"MassUnits", 1, {L"Grams", L"Kilograms", L"Tonnes", L"Pounds", L"Stones"}),
        test::enumRow(10, L"AngularUnits", 0, {L"Degrees", L"Radians"}),
        floatRow(11, L"FrameRate", 24, kFrameRate),
        floatRow(12, L"Time", 0, kTime),
        floatRow(13, L"StartTime", 0, kTime),
        floatRow(14, L"EndTime", 0, kTime),
        floatRow(15, L"PlaybackStartTime", 0, kTime),
        floatRow(16, L"PlaybackEndTime", 0, kTime),
        floatRow(17, L"SimulationRate", 0, kFrameRate),
        intRow(18, L"SolverAccuracy"),
        intRow(19, L"SolverSubsteps"),
        test::boolRow(20, L"ContinuousCollisions", true),
        test::boolRow(21, L"PlayDuringSimulation", true),
        floatRow(22, L"GravityX", 0, kAcceleration),
        floatRow(23, L"GravityY", 0, kAcceleration),
        floatRow(24, L"GravityZ", 0, kAcceleration),
        stringRow(25, L"StartScript"),
        stringRow(26, L"UpdateScript"),
        stringRow(27, L"EndScript"),
        test::enumRow(28, L"ScriptingLanguage", 1, {L"Python", L"Lua"}),
        {29, L"PluginPaths", db::AT_STRING_ARRAY},
        test::enumRow(31, L"ActiveTool", 1,
                      {L"NullTool", L"SelectTool", L"CameraTool", L"MoveTool", L"RotateTool", L"ScaleTool",
                       L"TimingTool"}),
    };
    db::NodeDef& def = SceneSettingsNode::Def;
    EXPECT_EQ(def.getClassID(), L"SceneSettings");
    EXPECT_EQ(def.getNamespaceID(), L"sg");
    EXPECT_EQ(def.getSuperClass(), &Node::Def);
    EXPECT_FALSE(def.isAbstract());
    // The sum is 8 inherited members, 23 rows and Plugins.
    ASSERT_EQ(def.getAttributeDefCount(), 32);
    for (const test::GoldenRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << row.index);
        const db::AttributeDef* member = def.getAttributeDef(row.index);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->getName(), row.name);
        // A wrong type ends the test here, before the defaults are compared as those of the row's
        // type.
        ASSERT_EQ(member->getAttributeType(), row.type);
        EXPECT_EQ(member->getUnits(), row.units);
        EXPECT_FALSE(member->hasFlag(~0));
        test::detail::expectMemberDefaults(*member, row);
    }

    const db::AttributeDef* plugins = def.getAttributeDef(S::Plugins);
    ASSERT_NE(plugins, nullptr);
    EXPECT_EQ(plugins->getName(), L"Plugins");
    // Has to hold before asAttributeArray is dereferenced below.
    ASSERT_EQ(plugins->getAttributeType(), db::AT_ATTRIBUTE_ARRAY);
    EXPECT_FALSE(plugins->hasFlag(~0));
    const db::AttributeDef& element = plugins->asAttributeArray()->getElementDef();
    // The attribute type says only that this is an array, so the class of the element definition
    // is checked to make sure that it holds plug-in entries.
    ASSERT_NE(dynamic_cast<const PluginAttributeDef*>(&element), nullptr);
    EXPECT_EQ(element.getName(), L"");
    EXPECT_FALSE(element.hasFlag(~0));

    // Ties the enumerators to the token order in row 28: Python is 0 and Lua is 1. Reordering one
    // without the other would make a stored number mean the other language.
    EXPECT_EQ(std::wstring(S::ScriptingLanguageTokens[S::Lua]), L"Lua");
    EXPECT_EQ(std::wstring(S::ScriptingLanguageTokens[S::Python]), L"Python");
}

class SceneSettingsNodeTest : public test::OptionNodeFixture {
protected:
    SceneSettingsNode* makeSettings() { return make<SceneSettingsNode>(L"SceneSettings"); }
};

// The golden table checks the defaults in the definition; this reads them from a live node, so it
// also covers their being carried into the attributes.
TEST_F(SceneSettingsNodeTest, NewSettingsHoldTheSceneDefaults)
{
    SceneSettingsNode* settings = makeSettings();
    ASSERT_NE(settings, nullptr);
    // Enum options read as positions in their token lists: 2 is Metres, 1 is Kilograms and 0 is
    // Degrees.
    EXPECT_EQ((*settings->option<S::LinearUnits>())(), 2);
    EXPECT_EQ((*settings->option<S::MassUnits>())(), 1);
    EXPECT_EQ((*settings->option<S::AngularUnits>())(), 0);
    EXPECT_EQ((*settings->option<S::FrameRate>())(), 24.0f);
    // The simulation rate belongs to this group: unlike the frame rate of 24, it starts at 0.
    for (unsigned index : {S::Time, S::StartTime, S::EndTime, S::PlaybackStartTime, S::PlaybackEndTime,
                           S::SimulationRate, S::GravityX, S::GravityY, S::GravityZ})
        EXPECT_EQ(settings->getAttribute(index)->asFloat()->getValue(), 0.0f) << "attribute " << index;
    EXPECT_EQ((*settings->option<S::SolverAccuracy>())(), 0);
    EXPECT_EQ((*settings->option<S::SolverSubsteps>())(), 0);
    EXPECT_TRUE((*settings->option<S::ContinuousCollisions>())());
    EXPECT_TRUE((*settings->option<S::PlayDuringSimulation>())());
    EXPECT_EQ((*settings->option<S::StartScript>())(), L"");
    EXPECT_EQ((*settings->option<S::UpdateScript>())(), L"");
    EXPECT_EQ((*settings->option<S::EndScript>())(), L"");
    EXPECT_EQ((*settings->option<S::ScriptingLanguage>())(), S::Lua);
    EXPECT_TRUE((*settings->option<S::PluginPaths>())().empty());
    EXPECT_EQ(settings->getPlugins().size(), 0u);
    // Position 1 in the tool list is SelectTool, not the NullTool at 0.
    EXPECT_EQ(settings->getActiveTool()(), 1);
    // Addresses are compared, not values: the accessors must return the very attributes that the
    // indices reach.
    EXPECT_EQ(&settings->getActiveTool(), settings->getAttribute(S::ActiveTool));
    EXPECT_EQ(&settings->getPlugins(), settings->getAttribute(S::Plugins));
}

// The solver settings take any 32-bit value; the times and rates any float.
TEST_F(SceneSettingsNodeTest, SolverSettingsAndTimesAreNotClamped)
{
    SceneSettingsNode* settings = makeSettings();
    using test::setAndRead;
    // Each row gives the value written and the value expected back. They match except for gravity,
    // where the attribute holds a float: -9.81 comes back as the nearest float, about -9.8100004,
    // hence the cast.
    const test::ClampCase cases[] = {
        {"smallest accuracy", setAndRead(settings->option<S::SolverAccuracy>()), INT_MIN, INT_MIN},
        {"largest accuracy", setAndRead(settings->option<S::SolverAccuracy>()), INT_MAX, INT_MAX},
        {"negative substeps", setAndRead(settings->option<S::SolverSubsteps>()), -7, -7},
        {"largest substeps", setAndRead(settings->option<S::SolverSubsteps>()), INT_MAX, INT_MAX},
        {"negative frame rate", setAndRead(settings->option<S::FrameRate>()), -30, -30},
        {"negative start time", setAndRead(settings->option<S::StartTime>()), -100, -100},
        {"downward gravity", setAndRead(settings->option<S::GravityY>()), -9.81, double(-9.81f)},
    };
    test::expectClamped(cases);

    // A parameter holder: changing a setting affects nothing else.
    std::vector<db::Attribute*> out;
    for (unsigned index : {S::Time, S::SimulationRate, S::StartScript, S::Plugins, S::ActiveTool}) {
        // `out` is not cleared between passes and need not be, because each pass expects it to be
        // empty still.
        settings->getAffectedAttributes(settings->getAttribute(index), out);
        EXPECT_TRUE(out.empty()) << "attribute " << index;
    }
}

/// The scene written as XML and read back, as saving and opening a document
/// do; `text` receives the document.
std::unique_ptr<Scene> saveAndOpen(Scene& scene, std::string& text)
{
    // Both streams work on this block, so it is declared before them and is destroyed after them.
    db::MemoryBlock block;
    db::MemoryOutputStream out(block, db::UTF8Encoding);
    db::SaverXML saver(out, 0);
    EXPECT_TRUE(saver.save(scene));
    // The length is passed because the used part of the block need not end in a null character.
    // The text is a copy, as the block ends with this function.
    text.assign(reinterpret_cast<const char*>(block.getBlock()), block.getUsedSize());
    db::MemoryInputStream in(block);
    db::LoaderXML loader(in, 0, nullptr);
    std::unique_ptr<db::Node> node(loader.load());
    // A failed load and a root of another class both end here with a null result, and the
    // unique_ptr still frees whatever was loaded.
    if (!dynamic_cast<Scene*>(node.get()))
        return nullptr;
    // The check above makes the static_cast valid, and release hands the sole ownership to the
    // returned pointer.
    return std::unique_ptr<Scene>(static_cast<Scene*>(node.release()));
}

// Scripts and plug-in entries are data: they are written with the scene and
// read back as they were, markup and line breaks included, and a second
// save gives the same document.
TEST(SceneSettingsFile, ScriptsAndPluginsRoundTrip)
{
    // The text already contains an escaped ampersand, which must come back as those five
    // characters and not as a single one. The next string holds the sequence that closes a CDATA
    // section, and a tab.
    const std::wstring startScript = L"print(\"start\")\nif a < b and c > d then x = '&amp;' end";
    const std::wstring updateScript = L"-- <update/> ]]> \t tab";
    const std::vector<std::wstring> paths{L"/opt/kalvora/plugins", L"C:\\Plug ins\\<mine>"};

    test::SceneLogger dbLog;
    // Fetched before initLibrary installs dbLog, since getLogger is expected to return the new
    // logger from then on.
    KQutils::BasicLogger* previous = db::getLogger();
    db::initLibrary(&dbLog, L"Kalvora", L"2.1.0");
    std::string first, second;
    // Declared outside the block so that it outlives the scene it was saved from. The checks then
    // run on a loaded scene that cannot lean on the original.
    std::unique_ptr<Scene> opened;
    {
        Scene scene(L"Settings");
        auto* settings = dynamic_cast<SceneSettingsNode*>(scene.makeNode(L"SceneSettings", L"SceneSettings"));
        ASSERT_NE(settings, nullptr);
        settings->option<S::StartScript>()->setValue(startScript);
        settings->option<S::UpdateScript>()->setValue(updateScript);
        // Python is not the default, so a value lost on the way would show up as Lua.
        settings->option<S::ScriptingLanguage>()->setValue(S::Python);
        *settings->option<S::PluginPaths>() = paths;
        PluginAttribute* skin = settings->getPlugins().add(false);
        // `skin` is still used after this second add, so the array must not move its elements when
        // it grows. The startup flag of `cloth` is left alone, to check that an untouched value
        // next to a set one comes back as false.
        PluginAttribute* cloth = settings->getPlugins().add(false);
        ASSERT_TRUE(skin && cloth);
        skin->m_filename->setValue(L"skin & <bones>.so");
        skin->m_loadOnStartup->setValue(true);
        cloth->m_filename->setValue(L"cloth.dll");
        // The smallest int has no positive counterpart, so a reader that parses the digits first
        // and negates afterwards would overflow on it.
        settings->option<S::SolverAccuracy>()->setValue(INT_MIN);
        settings->option<S::GravityY>()->setValue(-9.81f);
        settings->getActiveTool().setValue(0);
        opened = saveAndOpen(scene, first);
    }
    ASSERT_NE(opened, nullptr);
    {
        auto* settings = dynamic_cast<SceneSettingsNode*>(opened->findNode(L"|SceneSettings", true));
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ((*settings->option<S::StartScript>())(), startScript);
        EXPECT_EQ((*settings->option<S::UpdateScript>())(), updateScript);
        // This script was never set, so it must load as empty and not pick up text from its
        // neighbours.
        EXPECT_EQ((*settings->option<S::EndScript>())(), L"");
        EXPECT_EQ((*settings->option<S::ScriptingLanguage>())(), S::Python);
        EXPECT_EQ((*settings->option<S::PluginPaths>())(), paths);
        // The size has to be right before elements 0 and 1 are dereferenced. The order counts too:
        // the entries must come back as they were added.
        ASSERT_EQ(settings->getPlugins().size(), 2u);
        EXPECT_EQ((*settings->getPlugins().getElement(0)->m_filename)(), L"skin & <bones>.so");
        EXPECT_TRUE((*settings->getPlugins().getElement(0)->m_loadOnStartup)());
        EXPECT_EQ((*settings->getPlugins().getElement(1)->m_filename)(), L"cloth.dll");
        EXPECT_FALSE((*settings->getPlugins().getElement(1)->m_loadOnStartup)());
        EXPECT_EQ((*settings->option<S::SolverAccuracy>())(), INT_MIN);
        // Compared exactly, so the document has to carry enough digits to restore the same float,
        // which can take up to nine.
        EXPECT_EQ((*settings->option<S::GravityY>())(), -9.81f);
        EXPECT_EQ(settings->getActiveTool()(), 0) << "a tool other than the default";
        // The second document is written from the loaded scene, so a value that was changed or
        // dropped in loading also shows as a difference in the text.
        std::unique_ptr<Scene> again = saveAndOpen(*opened, second);
        EXPECT_NE(again, nullptr);
    }
    db::initLibrary(previous, L"", L"");
    EXPECT_EQ(second, first);
}

} // namespace scene_settings_node_test
} // namespace sg
