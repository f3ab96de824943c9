// Running commands: the scene-mode rule, the results hand-back, one undo
// step per run, the lookup by name and the settings objects of the
// commands with options.

#include "core/tests/CommandFixture.h"

#include "core/database/XChangeBlock.h"
#include "core/commands/XCommandClass.h"
#include "core/commands/XAllCommands.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/commands/XPlaybackCommands.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XModule.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTypedObjectImpl.h"
#include "platform/kqutils/StringUtils.h"

namespace KQX {

/// Makes three transforms inside a labelled block of its own.
KQX_PLAIN_COMMAND(MakeThreeForTest, KQX_COMMAND_RUNS)
template class XTypedObject<XMakeThreeForTestTable>;
// The explicit instantiations give this test's command the template members defined in the
// included implementation header.
template class XTypedDef<XMakeThreeForTestTable>;

void XMakeThreeForTest::onRun()
{
    // This block opens inside the one that surrounds the run, so its label must not appear and
    // must not make a second undo step.
    XChangeBlock block(Scene(), L"Making three");
    for (const wchar_t* name : {L"a", L"b", L"c"})
        addResult(Scene().CreateObject(XTransform::TypeID).SetName(name));
}

} // namespace KQX

namespace KQX::test {
namespace command_test {

class CommandTest : public CommandFixture {};

TEST_F(CommandTest, ReadOnlySceneRunsNothing)
{
    scene().SetSceneMode(ReadOnlyMode);
    // The names cover making, undoing, playback and copying, so the rule is checked for commands
    // that change the scene and for those that do not.
    for (const wchar_t* name : {L"CreateTransform", L"CreateJoint", L"Undo", L"PlayToggle", L"Stop", L"Copy"}) {
        SCOPED_TRACE(KQutils::wstringToString(name));
        // The list starts non-empty, so finding it empty shows that a refused run clears old
        // results too.
        results = {scene().Origin()};
        EXPECT_FALSE(run(name).IsValid());
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(undoSteps(), 0);
        EXPECT_EQ(scene().SceneMode(), ReadOnlyMode);
    }
    EXPECT_TRUE(scenePaths().empty());
}

TEST_F(CommandTest, WhileSimulatingOnlyPlayToggleAndStopRun)
{
    const XObject made = run(L"CreateTransform");
    ASSERT_TRUE(made.IsValid());
    // Both commands that may run are tried, each from a fresh simulation and after the refused
    // ones.
    for (const wchar_t* stopper : {L"Stop", L"PlayToggle"}) {
        SCOPED_TRACE(KQutils::wstringToString(stopper));
        scene().SetSceneMode(SimulationMode);
        for (const wchar_t* refused : {L"CreateTransform", L"Undo", L"Redo", L"Play", L"Copy"}) {
            results = {made};
            EXPECT_FALSE(run(refused).IsValid()) << KQutils::wstringToString(refused);
            EXPECT_TRUE(results.empty());
        }
        EXPECT_EQ(scene().SceneMode(), SimulationMode);
        // The transform made at the start does two jobs: it would vanish if Undo ran, and it would
        // have company if CreateTransform ran.
        EXPECT_EQ(scenePaths(), std::vector<std::wstring>{made.Path()}) << "neither made nor undone";
        EXPECT_EQ(undoSteps(), 1);
        run(stopper);
        EXPECT_EQ(scene().SceneMode(), InteractiveMode);
    }
}

TEST_F(CommandTest, WhilePlayingEveryCommandRuns)
{
    for (XSceneMode mode : {PlayingForwardMode, PlayingReverseMode}) {
        scene().SetSceneMode(mode);
        EXPECT_TRUE(run(L"CreateTransform").IsValid());
        EXPECT_TRUE(run(L"CreateJoint").IsValid());
        // While playing, the toggle stops, which puts the scene back in interactive mode before
        // the next mode is set.
        run(L"PlayToggle");
        EXPECT_EQ(scene().SceneMode(), InteractiveMode);
    }
    // Two modes with two creating commands each make 4 objects.
    EXPECT_EQ(scenePaths().size(), 4u) << "a chain of two transforms and two joints";
}

TEST_F(CommandTest, RunReplacesTheResultsReturnsTheFirstAndMakesOneUnlabelledStep)
{
    // The command is registered with the settings application-wide module, since commands are
    // looked up there and not in the scene.
    app().Settings().CoreModule().Register(new XMakeThreeForTestDef);
    results = {scene().Origin()};
    const XObject first = run(L"MakeThreeForTest");
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(first, results[0]);
    EXPECT_EQ(first.Name(), L"a");
    EXPECT_EQ(results[2].Name(), L"c");
    ASSERT_EQ(undoSteps(), 1);
    // The inner block was labelled "Making three", so the empty text shows that the outer step
    // decides the description.
    EXPECT_EQ(scene().SceneGraph()->getUndoDescription(0), L"") << "the command's step names nothing";

    XCommand command(app().Settings().Object(L"CreateTransform"));
    KQutils::Vector<XObject> out;
    command.Run(&scene(), out);
    command.Run(&scene(), out);
    EXPECT_EQ(out.size(), 1u) << "a second run starts from an empty list";
    KQutils::Vector<XObject> kept;
    // The handle's command also keeps the results of its last run, and they equal what the caller
    // received.
    command.Results(kept);
    EXPECT_EQ(kept, out);

    // Three undos match three runs: the one that made three transforms and the two of
    // CreateTransform.
    scene().SceneGraph()->Undo();
    scene().SceneGraph()->Undo();
    scene().SceneGraph()->Undo();
    EXPECT_TRUE(scenePaths().empty()) << "each run undoes at once";
}

TEST_F(CommandTest, AHandleOverTheOptionsRunsTheClassOfItsOptionsType)
{
    XCommand plain(options(L"CreateJoint"));
    ASSERT_TRUE(plain.IsValid());
    // The handle is a plain XCommand and the scene is null, yet a joint is made: the class that
    // runs comes from the type of the options object.
    const XObject made = plain.Run(nullptr, results);
    EXPECT_EQ(made.ObjectType(), L"Joint");

    const auto* joint = dynamic_cast<const XCreateJointDef*>(app().Settings().ObjectDefinition(L"CreateJoint"));
    EXPECT_NE(joint, nullptr) << "the joint command, not the transform command it derives from";
    EXPECT_NE(dynamic_cast<const XCreatePrimitiveDef*>(app().Settings().ObjectDefinition(L"CreateShape")), nullptr);
    // The definition is found under the node's class name as well as under the command's name. The
    // next test shows that running by the class name is still refused.
    EXPECT_EQ(app().Settings().ObjectDefinition(L"CreatePrimitive"),
              app().Settings().ObjectDefinition(L"CreateShape"));
}

// Fault: the options node's class ran the shape command over no options,
// making an invisible shape of size 0.
TEST_F(CommandTest, TheClassOfAnOptionsNodeNamesNoCommand)
{
    const std::wstring last = app().LastCommandName();
    EXPECT_FALSE(run(L"CreatePrimitive").IsValid());
    EXPECT_TRUE(scenePaths().empty());
    EXPECT_EQ(logger.count(L"RunCommand could not find command 'CreatePrimitive'"), 1);
    // A name that was not found must not replace the last command, which was read before the
    // attempt.
    EXPECT_EQ(app().LastCommandName(), last);
    EXPECT_TRUE(run(L"CreateShape").IsValid()) << "the command's own name runs it";
}

TEST_F(CommandTest, DefinitionsUnregisterOnlyWithOneHandleLeft)
{
    const XCreateJointDef definition;
    XCreateJoint one;
    EXPECT_TRUE(definition.CanUnregister());
    // Copying a handle adds to the count, so the definition reports that it is in use from the
    // second handle on.
    XCreateJoint two(one);
    EXPECT_FALSE(definition.CanUnregister());
}

TEST_F(CommandTest, HandlesOfCommandsWithoutOptionsAreValidOverAnyNode)
{
    EXPECT_TRUE(XUndo(scene().Origin()).IsValid());
    EXPECT_FALSE(XUndo().IsValid());
    // A command with options needs an options object, so the origin does not fit, while the same
    // node is accepted for Undo above.
    EXPECT_FALSE(XCreateTransform(scene().Origin()).IsValid());
    EXPECT_TRUE(XCreateTransform(options(L"CreateJoint")).IsValid()) << "derived options fit the base";
    // The fit goes one way: joint options extend the transform options, but transform options lack
    // what the joint command adds.
    EXPECT_FALSE(XCreateJoint(options(L"CreateTransform")).IsValid());
}

TEST_F(CommandTest, EveryCommandWithOptionsHasOneSettingsObject)
{
    KQutils::Vector<XObject> commands;
    app().Settings().Objects(XCommand::TypeID, SupportsObjectType, commands);
    // The number is fixed on purpose of the check: adding or removing a command with options
    // changes it here and again below.
    EXPECT_EQ(commands.size(), 25u);
    for (const XObject& command : commands)
        EXPECT_EQ(command.Name(), command.ObjectType());
    // For CreateShape the object's name and the class of its node differ, so code must not take
    // one for the other.
    EXPECT_EQ(options(L"CreateShape").getNode()->getClassID(), L"CreatePrimitive");

    options(L"CreateJoint").Attribute(sg::CreateTransformOptions::TranslationX).SetFloat(0.5f);
    // Making the settings a second time must find the existing objects: the count stays at 25 and
    // the changed value stays 0.5.
    CreateCommandSettings(app().Settings());
    app().Settings().Objects(XCommand::TypeID, SupportsObjectType, commands);
    EXPECT_EQ(commands.size(), 25u);
    EXPECT_FLOAT_EQ(XCreateJoint(options(L"CreateJoint")).TranslationX().Float(), 0.5f) << "kept, not reset";
}

TEST_F(CommandTest, OptionsSurviveTheSettingsFileAndPlaceTheNextJoint)
{
    XCreateJoint(options(L"CreateJoint")).TranslationX().SetFloat(0.5f);
    const std::wstring path = folder() + L"Settings";
    ASSERT_TRUE(app().SaveSettings(path));
    // The value is changed after saving, so reading 0.5 again can only come from the file.
    XCreateJoint(options(L"CreateJoint")).TranslationX().SetFloat(0.1f);
    ASSERT_TRUE(app().LoadSettings(path));
    EXPECT_FLOAT_EQ(XCreateJoint(options(L"CreateJoint")).TranslationX().Float(), 0.5f);
    // The transform command keeps options of its own, so a value set for the joint command does
    // not reach it, although the joint command derives from it.
    EXPECT_FLOAT_EQ(XCreateTransform(options(L"CreateTransform")).TranslationX().Float(), 0.0f);

    run(L"CreateJoint");
    // The second joint is the one checked, as it is placed by the options after a first one
    // exists.
    const XTransform second(run(L"CreateJoint"));
    EXPECT_FLOAT_EQ(second.TranslationX().Float(), 0.5f);
}

} // namespace command_test
} // namespace KQX::test
