// "GenerateMotionPath" on a scripted walk: the trajectory, timing animation,
// matrix conversion and riding transform it makes, the characters it
// skips, its undo step and the analysis lines it writes.
#include "motionfilter/XGenerateMotionPath.h"
#include "motionfilter/XMotionFilter.h"
#include "motionfilter/tests/MotionFilterTestUtil.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/animation/XTrajectory.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransform.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/tests/CommandFixture.h"
#include "platform/kqutils/StringUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace KQXMotionFilter::MotionPathCommandTest {

using namespace KQX;
using testutil::CapturedStderr;
using testutil::CapturedStdout;

// Drives the motion path command and its XMotionFilter analysis on small characters built in a
// fresh scene. A test builds joints, keys them, characterizes them through the selection and then
// either runs the command by name or calls the filter directly. What was made is judged from the
// scene graph, the undo count, the logger and the captured standard streams. Since evaluation
// follows the scene time, the checks that step the time come after those that expect it untouched.
class MotionPathCommandTest : public test::CommandFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the lines below it already use the base's app() and
        // scene().
        CommandFixture::SetUp();
        registerRigDefinitions();
        // Registers the definition under which run(L"GenerateMotionPath") finds the command.
        app().Settings().CoreModule().Register(new XGenerateMotionPathDef);
        // At 30 fps the range 0 to 2 s has 60 frame steps, hence 61 samples and the end frame 60
        // that tests expect. The current time 0.5 is neither end of the range, so an analysis that
        // left the time at its first or last sample would show.
        XSceneSettings settings = scene().SceneSettings();
        settings.FrameRate().SetFloat(30.0f);
        settings.StartTime().SetFloat(0.0f);
        settings.EndTime().SetFloat(2.0f);
        settings.Time().SetFloat(0.5f);
    }

    XJoint joint(const std::wstring& name, const XObject& parent, const XVector3& at)
    {
        // An invalid parent, such as a default XObject(), puts the joint at the top level. The
        // position is relative to the parent: a foot at -1.8 under hips at 1.8 stands at height 0.
        XJoint made(parent.IsValid() ? scene().CreateObject(XJoint::TypeID, parent)
                                     : scene().CreateObject(XJoint::TypeID));
        made.SetName(name);
        made.SetTranslation(at);
        return made;
    }

    /// Hips at 1.8 moving 3 units along +x in 2 s, feet 0.2 apart stepping
    /// in turn, made a character.
    XJoint walker(const std::wstring& hipsName = L"Hips", const std::wstring& leftName = L"LeftFoot",
                  float start = 0.0f)
    {
        // Only the x translation gets keys, so the hips keep height 1.8 and z 0 while x runs from
        // 0 to 3 between start and start + 2.
        XJoint hips = joint(hipsName, XObject(), XVector3(0, 1.8f, 0));
        XAnimation x = hips.TranslationX().CreateAnimation();
        x.SetKeyframe(start, 0.0f);
        x.SetKeyframe(start + 2.0f, 3.0f);
        XJoint left = joint(leftName, hips, XVector3(0, -1.8f, 0.1f));
        joint(L"RightFoot", hips, XVector3(0, -1.8f, -0.1f));
        // The swing is local to the hips: the left foot goes from 0.1 behind them to 0.1 ahead at
        // start + 1 and back again. The right foot has no keys and is carried along by the hips.
        XAnimation step = left.TranslationX().CreateAnimation();
        step.SetKeyframe(start, -0.1f);
        step.SetKeyframe(start + 1.0f, 0.1f);
        step.SetKeyframe(start + 2.0f, -0.1f);
        // Characterize works on the selection, so what earlier calls left selected is cleared
        // first. One selected foot is enough to take in the hierarchy, as the tests afterwards
        // read the character from the hips.
        scene().Selection().Clear();
        XSceneObject(left).SelectAppend();
        run(L"Characterize");
        return hips;
    }

    // Tests compare the size of this list before and after a run, to prove that a refused
    // character left no path behind.
    std::vector<std::wstring> madePaths() { return scenePaths(); }

    /// Moving the time (outside the command's block) to 0, 1 and 2 s, the
    /// rider keeps within 0.1 of the hips' ground position.
    void expectRiderFollows(const XTransform& rider, const XTransform& hips)
    {
        // The start, middle and end of the default range. Each new time has to pass through the
        // timing animation, the trajectory and the conversion to reach the rider, so one loop
        // covers the whole chain. Height is not compared, since the hips are at 1.8 and the path
        // lies on the ground.
        for (float t : {0.0f, 1.0f, 2.0f}) {
            scene().SceneSettings().Time().SetFloat(t);
            const XVector3 at = rider.WorldMatrix().Matrix().Translation();
            const XVector3 expected = hips.WorldMatrix().Matrix().Translation();
            EXPECT_NEAR(at.X(), expected.X(), 0.1f) << t;
            EXPECT_NEAR(at.Z(), expected.Z(), 0.1f) << t;
        }
    }
};

TEST_F(MotionPathCommandTest, TheWalkBecomesATrajectoryWithTimingAndARider)
{
    XJoint hips = walker();
    const XKinematicsCharacter kinematics = hips.Character().KinematicsCharacter();
    ASSERT_TRUE(kinematics.IsValid());
    // Counted after the walker is built, so that the differences below belong to the command
    // alone.
    const int steps = undoSteps();
    CapturedStdout out;
    {
        // The inner scope gives standard error back after the first run, while standard output
        // stays captured to the end of the test, which keeps later runs quiet.
        CapturedStderr err;
        run(L"GenerateMotionPath");
        EXPECT_EQ(err.text(), "");
    }
    EXPECT_EQ(undoSteps(), steps + 1);
    const std::string text = out.text();
    // The path sizes are in sampled units, 100 to a scene unit: the height 1.8 gives arcWnd 180,
    // and arcSpan is half of that. The timing sizes are in frames: wnd is half the frame rate and
    // wndSpan a quarter, 15 and 7.5 at 30 fps.
    for (const char* line : {"Sampling rate: fps = 30\n", "Animation: start frame = 0\n", "Animation: end frame = 60\n",
                             "arcWnd = 180\n", "arcSpan = 90\n", "staticDist = 1.8\n", "wnd = 15\n",
                             "wndSpan = 7.5\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_NE(text.find("\n\n" + std::string(80, '_') + "\n"), std::string::npos);

    const XTrajectory trajectory(kinematics.Child(L"motionFilterTrajectory"));
    ASSERT_TRUE(trajectory.IsValid());
    EXPECT_TRUE(scene().Selection().IsSelected(trajectory));
    EXPECT_TRUE(trajectory.Visible().Boolean());
    const float colour[] = {0.3f, 0.3f, 0.7f, 1.0f};
    for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(trajectory.Colour().Attribute(c).Float(), colour[c]);
    // The rider hangs under the scene origin and not under the kinematics character, where the
    // trajectory is. It therefore gets its place from the wires alone and inherits no character
    // transform.
    const XTransform rider(scene().Origin().Child(L"motionFilterTrajectoryTM"));
    ASSERT_TRUE(rider.IsValid());
    EXPECT_EQ(scene().SceneSettings().Time().Float(), 0.5f) << "the time restored";
    // The walk of 3 units is 300 in sampled units, and 300 / 90 = 3.33 is rounded up to 4 spans.
    // Keys sit at the span ends, which makes 5.
    EXPECT_EQ(trajectory.TranslationKeyframesArray().ArraySize(), 5) << "4 spans of 90 over 300";

    // The timing animation between the scene time and the trajectory, the
    // conversion fed by the trajectory's curve matrix, the rider by it.
    const XAnimation timing(scene().Object(L"|motionFilterTiming"));
    ASSERT_TRUE(timing.IsValid());
    const XMatrixConversion conversion(trajectory.Child(L"conversion"));
    ASSERT_TRUE(conversion.IsValid());
    // Each pair is source, then destination. Data runs both ways between the timing animation and
    // the trajectory: arc lengths go to the trajectory's handles, and the handles' times come back
    // as the animation's input values. Cutting either direction would leave the two out of step.
    const std::pair<XAttribute, XAttribute> wires[] = {
        {scene().SceneSettings().Time(), timing.InputValue()},
        {timing.OutputValue(), trajectory.InputValue()},
        {timing.KeyframeMinX(), trajectory.TimingCurveFirstKeyTime()},
        {timing.KeyframeMaxX(), trajectory.TimingCurveLastKeyTime()},
        {timing.OutputValuesArray(), trajectory.TimingHandlesArcLengthsArray()},
        {trajectory.TimingHandlesTimesArray(), timing.InputValuesArray()},
        {trajectory.WorldCurveMatrix(), conversion.InputMatrix()},
        {conversion.TranslationX(), rider.TranslationX()},
        {conversion.TranslationY(), rider.TranslationY()},
        {conversion.TranslationZ(), rider.TranslationZ()},
        {conversion.RotationX(), rider.RotationX()},
        {conversion.RotationY(), rider.RotationY()},
        {conversion.RotationZ(), rider.RotationZ()}};
    for (const auto& [from, to] : wires)
        EXPECT_TRUE(to.InputAttribute() == from) << KQutils::wstringToString(to.Name());

    // The first set still exists here, so the second run must take a new name, and it must add one
    // undo step of its own.
    run(L"GenerateMotionPath");
    EXPECT_TRUE(XObject(kinematics.Child(L"motionFilterTrajectory1")).IsValid()) << "a second, uniquely named set";
    EXPECT_EQ(undoSteps(), steps + 2);
    // Undo takes back the latest run only: the numbered trajectory goes and the first one stays
    // until the next undo.
    scene().Undo();
    EXPECT_FALSE(XObject(kinematics.Child(L"motionFilterTrajectory1")).IsValid());
    EXPECT_TRUE(XObject(kinematics.Child(L"motionFilterTrajectory")).IsValid());
    scene().Undo();
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_FALSE(XObject(kinematics.Child(L"motionFilterTrajectory")).IsValid()) << "one undo step removes all";
    EXPECT_FALSE(XObject(scene().Origin().Child(L"motionFilterTrajectoryTM")).IsValid());

    // With both sets undone the plain names are free again, so the remade rider is found without a
    // number. The follow check stands last because it changes the scene time.
    run(L"GenerateMotionPath");
    const XTransform remade(scene().Origin().Child(L"motionFilterTrajectoryTM"));
    ASSERT_TRUE(remade.IsValid());
    expectRiderFollows(remade, hips);
}

// Faults: the timing keys sat at duration x knot without the start time,
// and their tangents held absolute handle times and values where offsets
// from the key belong.
TEST_F(MotionPathCommandTest, TimingKeysSpanTheSceneRangeWithTangentOffsets)
{
    // The duration stays 2 s but starts at 1, so keys placed without the start time would land at
    // 0 and 2 instead of 1 and 3. The walker's own keys are shifted by the same second.
    scene().SceneSettings().EndTime().SetFloat(3.0f);
    scene().SceneSettings().StartTime().SetFloat(1.0f);
    walker(L"Hips", L"LeftFoot", 1.0f);
    CapturedStdout out;
    CapturedStderr err;
    run(L"GenerateMotionPath");
    EXPECT_EQ(err.text(), "");
    const XAnimation timing(scene().Object(L"|motionFilterTiming"));
    ASSERT_TRUE(timing.IsValid());
    // With fewer than two keys, first and last would be the same one and the tangent checks below
    // would mean nothing.
    ASSERT_GE(timing.KeyframeCount(), 2);
    EXPECT_FLOAT_EQ(timing.KeyframeMinX().Float(), 1.0f);
    EXPECT_FLOAT_EQ(timing.KeyframeMaxX().Float(), 3.0f);
    const int last = timing.KeyframeCount() - 1;
    // The same distance with opposite signs: the first key's handle lies after it and the last
    // key's before it. Absolute handle times would read close to 1 and 3 here.
    EXPECT_NEAR(timing.KeyframeOutTangentsX().Float(0), 1.0f / 300, 1e-6f);
    EXPECT_NEAR(timing.KeyframeInTangentsX().Float(last), -1.0f / 300, 1e-6f);
    // The values: towards the neighbouring handle, a small rise at the start.
    EXPECT_GT(timing.KeyframeOutTangentsY().Float(0), 0.0f);
    EXPECT_LT(timing.KeyframeOutTangentsY().Float(0), 0.5f);
}

// Fault: world positions became keys of a trajectory placed at the
// kinematics character's world matrix, so a moved or turned character's
// path was offset twice.
TEST_F(MotionPathCommandTest, AMovedAndTurnedCharacterKeepsItsWorldPath)
{
    XJoint hips = walker();
    XTransform kinematics = hips.Character().KinematicsCharacter();
    // Moves the whole character 5 along x and turns it a quarter about y (1.5707963 radians). The
    // expected positions are read from the hips' world matrix, so the move and the turn count once
    // on that side of the comparison, and the rider must match.
    kinematics.SetTranslation(XVector3(5, 0, 0));
    kinematics.SetRotationEulerAngles(XVector3(0, 1.5707963f, 0));
    CapturedStdout out;
    run(L"GenerateMotionPath");
    const XTransform rider(scene().Origin().Child(L"motionFilterTrajectoryTM"));
    ASSERT_TRUE(rider.IsValid());
    expectRiderFollows(rider, hips);
}

// A character that stands still (unkeyed, away from the origin) gets a path
// of one point under its hips; the rider stands there too.
TEST_F(MotionPathCommandTest, AStandingCharacterKeepsItsRiderUnderTheHips)
{
    // Three units from the origin in x and one in z: a rider left at the origin would miss the 0.1
    // tolerance at every time tested.
    XJoint hips = joint(L"Hips", XObject(), XVector3(3, 1.8f, 1));
    // Feet apart along x and z: a character without extent along an axis
    // cannot be sampled.
    joint(L"LeftFoot", hips, XVector3(0.1f, -1.8f, 0.1f));
    joint(L"RightFoot", hips, XVector3(-0.1f, -1.8f, -0.1f));
    scene().Selection().Clear();
    XSceneObject(hips).SelectAppend();
    run(L"Characterize");
    CapturedStdout out;
    CapturedStderr err;
    run(L"GenerateMotionPath");
    // The captured error text is only printed when this fails; the test does not require it to be
    // empty.
    EXPECT_NE(out.text().find("Detected a static motion pose"), std::string::npos) << out.text() << err.text();
    const XTransform rider(scene().Origin().Child(L"motionFilterTrajectoryTM"));
    ASSERT_TRUE(rider.IsValid());
    expectRiderFollows(rider, hips);
}

// Several characters in one run, two that qualify and one that does not. The skipped one must
// neither stop the run nor cost the others their paths.
TEST_F(MotionPathCommandTest, EachQualifyingCharacterGetsItsOwnTrajectory)
{
    const XJoint first = walker();
    const XJoint second = walker();
    // A third foot name makes a character ambiguous: skipped.
    const XJoint third = walker();
    // Nested under the existing left foot and given the same name, so a search by name finds two
    // left feet and one right foot.
    joint(L"LeftFoot", third.Child(L"LeftFoot"), XVector3(0, 0, 0.1f));
    CapturedStdout out;
    run(L"GenerateMotionPath");
    // Both trajectories carry the plain name: each sits under its own kinematics character, so the
    // names do not clash.
    for (const XJoint& hips : {first, second})
        EXPECT_TRUE(XObject(hips.Character().KinematicsCharacter().Child(L"motionFilterTrajectory")).IsValid());
    EXPECT_FALSE(XObject(third.Character().KinematicsCharacter().Child(L"motionFilterTrajectory")).IsValid());
}

// Each case spoils one name of an otherwise complete walker. Together they show that the match is
// case sensitive ("hips"), covers the whole name ("LeftFoot1") and accepts no other word for the
// hips ("Pelvis").
TEST_F(MotionPathCommandTest, CharactersWithoutHipsAndTwoFeetAreSkipped)
{
    struct Case {
        const wchar_t* hips;
        const wchar_t* left;
    };
    for (const Case& c : {Case{L"hips", L"LeftFoot"}, Case{L"Hips", L"LeftFoot1"}, Case{L"Pelvis", L"LeftFoot"}}) {
        SCOPED_TRACE(KQutils::wstringToString(c.hips) + " " + KQutils::wstringToString(c.left));
        XJoint hips = walker(c.hips, c.left);
        // Taken after the walker is built and before the command runs, so only what the command
        // makes can change it.
        const auto before = madePaths().size();
        CapturedStdout out;
        // Building and characterizing the walker may log as well; clearing here leaves the
        // command's own lines for the count below.
        logger.lines.clear();
        run(L"GenerateMotionPath");
        EXPECT_EQ(madePaths().size(), before);
        // Empty output means that no analysis was started, as one begins by writing its sampling
        // rate.
        EXPECT_EQ(out.text(), "");
        // No character qualifies: the one error line says why.
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0].text, NoCharacterMessage);
        // Removes this case's character, so that the next case's single error line concerns its
        // own character alone.
        XObject(hips.Character()).Delete();
    }
}

TEST_F(MotionPathCommandTest, ASingleSampleBuildsNothingAndLogsOneError)
{
    walker();
    // End equals start, so the range holds exactly one sample: valid to capture, but too few to
    // fit a path to.
    scene().SceneSettings().EndTime().SetFloat(0.0f);
    const auto before = madePaths().size();
    CapturedStdout out;
    CapturedStderr err;
    logger.lines.clear();
    run(L"GenerateMotionPath");
    EXPECT_EQ(madePaths().size(), before);
    const std::string errors = err.text();
    // Counting line ends shows that the failure is reported once and not again by each later
    // stage. The wording of the analysis error is checked in AnalysisFailuresAndWindows.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // Said where the user sees it as well.
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].level, KQutils::BasicLogger::ERR);
    EXPECT_EQ(logger.lines[0].text, NoPathMessage);
}

// Hips moving with the feet right below them: the joints lie in one plane
// (no extent across it), which leaves the character its height to size the
// analysis by, and the walk its path.
TEST_F(MotionPathCommandTest, AWalkerWhoseJointsLieInOnePlaneGetsItsPath)
{
    // Both feet keep the hips' x, so in any one frame the joints' extent is 0 along x, 0.2 along z
    // and 1.8 in height. The walk along x does not add to it, because extents are measured frame
    // by frame.
    XJoint hips = joint(L"Hips", XObject(), XVector3(0, 1.8f, 0));
    XAnimation x = hips.TranslationX().CreateAnimation();
    x.SetKeyframe(0.0f, 0.0f);
    x.SetKeyframe(2.0f, 3.0f);
    joint(L"LeftFoot", hips, XVector3(0, -1.8f, 0.1f));
    joint(L"RightFoot", hips, XVector3(0, -1.8f, -0.1f));
    scene().Selection().Clear();
    XSceneObject(hips).SelectAppend();
    run(L"Characterize");
    CapturedStdout out;
    CapturedStderr err;
    logger.lines.clear();
    run(L"GenerateMotionPath");
    EXPECT_EQ(err.text(), "");
    EXPECT_TRUE(logger.lines.empty());
    const XTransform rider(scene().Origin().Child(L"motionFilterTrajectoryTM"));
    ASSERT_TRUE(rider.IsValid()) << "no path made";
    expectRiderFollows(rider, hips);
}

// Checks the sample count and step against the scene's rate and range without running an analysis,
// then runs one on a range that was refused.
TEST_F(MotionPathCommandTest, SamplingCoversTheRangeAndRefusesBadRanges)
{
    XJoint hips = walker();
    XMotionFilter<double> filter;
    filter.SetCharacter(hips.Character());
    struct Case {
        float rate, end;
        uint32_t samples;
        double step;
    };
    // One second at 30 fps has 30 steps and so 31 samples. At 29.97 fps the range is still divided
    // into 30 whole steps: the step is 1/30 and not 1/29.97, a difference of about 3e-5 that the
    // 1e-6 tolerance catches. A reversed range, a rate that is not a number and a range of some
    // 3e10 samples, more than 32 bits can count, each give 0 samples and step 0.
    const Case cases[] = {{30.0f, 1.0f, 31, 1.0 / 30},
                          {29.97f, 1.0f, 31, 1.0 / 30},
                          {30.0f, -1.0f, 0, 0},
                          {std::nanf(""), 1.0f, 0, 0},
                          {30.0f, 1e9f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        scene().SceneSettings().FrameRate().SetFloat(c.rate);
        scene().SceneSettings().EndTime().SetFloat(c.end);
        EXPECT_EQ(filter.getNumSamples(), c.samples);
        EXPECT_NEAR(filter.getSampleStep(), c.step, 1e-6);
    }
    CapturedStderr err;
    // The last case's huge range is still set, so this is the analysis refusing it. Sampling comes
    // before the extractors, which is why the missing path targets are not what the error names.
    EXPECT_EQ(filter.AnalyseMotion(), XMotionFilterStatus::eNoData);
    EXPECT_EQ(err.text(), "Failed to capture the character animation: Bad parameters\n");
}

/// The heading atan2(x, z) of a world matrix's z axis, in degrees.
float headingOf(const XTransform& transform)
{
    // A z axis along +z gives 0 degrees and one along +x gives 90. The y part is ignored, so only
    // the turn about the vertical counts, in the range -180 to 180.
    const XVector3 z = transform.WorldMatrix().Matrix().ZAxis();
    return std::atan2(z.X(), z.Z()) * 57.2957795f;
}

std::vector<std::string> linesOf(const std::string& text)
{
    // Blank lines are kept as empty strings, since they are part of the expected output. A line
    // end at the very end of the text adds no extra entry.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(MotionPathCommandTest, TheAnalysisWritesItsLinesInOrder)
{
    XJoint hips = walker();
    XMotionFilter<double> filter;
    filter.SetCharacter(hips.Character());
    filter.SetPathTargets({hips.Child(L"LeftFoot"), hips.Child(L"RightFoot")});
    filter.SetOrientTarget(hips);
    CapturedStdout out;
    ASSERT_EQ(filter.AnalyseMotion(), XMotionFilterStatus::eSuccess);
    const std::string rule(80, '_');
    // "Ep = " lines carry a number; the extractors' own lines (static test,
    // hard points, segments) are skipped.
    const std::vector<std::string> expected = {
        "Sampling rate: fps = 30", "Animation: start frame = 0", "Animation: end frame = 60", "", rule,
        "Performing path extraction", "Clearing all path constraints", "arcWnd = 180", "arcSpan = 90",
        "staticDist = 1.8", "Setting TOLS for linear filtering", "Setting TOLS for linear filtering",
        "Performing spatial filtering: Pass 1", "Ep", "Performing spatial filtering: Pass 2", "", rule,
        "Performing timing extraction", "Clearing all timing constraints", "wnd = 15", "wndSpan = 7.5",
        "Setting TOLS for linear filtering", "Performing temporal filtering: Pass 1", "Ep",
        "Performing temporal filtering: Pass 2", "", rule, "Performing orientation extraction",
        "Clearing all orientation constraints", "wnd = 15", "wndSpan = 7.5", "Setting TOLS for linear filtering",
        "Performing temporal filtering: Pass 1", "Ep", "Performing temporal filtering: Pass 2", "", rule};
    std::vector<std::string> own;
    // A match at position 0 means that the line starts with the prefix. How many such lines an
    // extractor writes depends on the data, so they are dropped before the comparison by position.
    for (const std::string& line : linesOf(out.text()))
        if (line.rfind("Replacing labeled", 0) != 0 && line.rfind("Updating ", 0) != 0 &&
            line.rfind("staticDist: ", 0) != 0)
            own.push_back(line);
    // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(own.size(), expected.size()) << out.text();
    for (std::size_t i = 0; i < own.size(); ++i) {
        if (expected[i] != "Ep") {
            EXPECT_EQ(own[i], expected[i]) << i;
            continue;
        }
        const std::string prefix = "Setting TOLS based on median error: Ep = ";
        ASSERT_EQ(own[i].rfind(prefix, 0), 0u) << own[i];
        std::istringstream number(own[i].substr(prefix.size()));
        // Starts at -1 so that a line with nothing after the prefix, which leaves the variable
        // untouched, fails the range check too.
        double ep = -1;
        EXPECT_TRUE(number >> ep) << own[i];
        EXPECT_GE(ep, 0.0);
    }
    // The feet reach the mixer in the joint list's order.
    KQutils::Vector<XObject> joints;
    // SupportsObjectType lets joints count as transforms. The filter's target indices are
    // positions in this list, so the test has to make the same query to compare them.
    hips.Character().KinematicsCharacter().DescendantObjects(joints, XTransform::TypeID, SupportsObjectType);
    std::vector<uint32_t> feet;
    for (uint32_t j = 0; j < joints.size(); ++j)
        if (joints[j].Name() != L"Hips")
            feet.push_back(j);
    EXPECT_EQ(filter.getPathTargetIndices(), feet);
}

TEST_F(MotionPathCommandTest, TheExtractorsTextOfAnAnalysisReadsBackWithItsJointNames)
{
    XJoint hips = walker();
    XMotionFilter<double> filter;
    filter.SetCharacter(hips.Character());
    filter.SetPathTargets({hips.Child(L"LeftFoot"), hips.Child(L"RightFoot")});
    filter.SetOrientTarget(hips);
    CapturedStdout out;
    CapturedStderr err;
    ASSERT_EQ(filter.AnalyseMotion(), XMotionFilterStatus::eSuccess);

    const XPathExtractor<double>& path = filter.getXPathExtractor();
    std::ostringstream pathText;
    ASSERT_TRUE(path.write(pathText, ""));
    XPathExtractor<double> pathBack;
    // The reader is sized like the source before it reads: frames, path joints, constraints and
    // blend constraints.
    pathBack.setSize(path.getNumFrames(), path.getNumPathJoints(), path.getNumConstraints(),
                     path.getBlendConstraints().getNumConstraints());
    std::istringstream pathIn(pathText.str());
    ASSERT_TRUE(pathBack.read(pathIn)) << pathText.str();
    EXPECT_EQ(pathBack.getPathJoints().getNames(), (std::vector<std::string>{"LeftFoot", "RightFoot"}));
    // The tolerance is relative, 0.0009 for a span of 90, because the number passes through
    // decimal text and loses digits.
    EXPECT_NEAR(pathBack.getArcSpan(), path.getArcSpan(), 1e-5 * path.getArcSpan());

    const XOrientationExtractor<double>& orientation = filter.getXOrientationExtractor();
    std::ostringstream orientationText;
    ASSERT_TRUE(orientation.write(orientationText, ""));
    XOrientationExtractor<double> orientationBack;
    orientationBack.setSize(orientation.getNumFrames(), orientation.getNumConstraints(),
                            orientation.getBlendConstraints().getNumConstraints());
    std::istringstream orientationIn(orientationText.str());
    ASSERT_TRUE(orientationBack.read(orientationIn)) << orientationText.str();
    EXPECT_EQ(orientationBack.getOrientationJoint().getOrientName(), "Hips");

    // A stream that cannot take the text: write says so.
    std::ostringstream broken;
    // With badbit set the stream accepts nothing, so a write that ignored the stream's state would
    // wrongly report success.
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(path.write(broken, ""));
    EXPECT_FALSE(orientation.write(broken, ""));
    EXPECT_FALSE(filter.getXTimingExtractor().write(broken, ""));
}

// Each row changes the scene or leaves out a target so that the analysis ends at a different
// stage. The status, the error text and the windows printed up to then show how far it came.
TEST_F(MotionPathCommandTest, AnalysisFailuresAndWindows)
{
    XJoint hips = walker();
    struct Case {
        const char* name;
        bool feet, orient;
        float rate, end;
        XMotionFilterStatus::eType status;
        const char* error;
        const char* windows;
    };
    // The windows follow the frame rate: at 25 fps half is 12.5, cut to 12, and a quarter is 6.25;
    // at 4 fps they are 2 and 1. Without an orientation target the status is eNoData with no error
    // text, and the path and timing results remain usable.
    const Case cases[] = {
        {"at 25 fps", true, true, 25.0f, 2.0f, XMotionFilterStatus::eSuccess, "", "wnd = 12\nwndSpan = 6.25\n"},
        {"a reversed range", true, true, 30.0f, -1.0f, XMotionFilterStatus::eNoData,
         "Failed to capture the character animation: Bad parameters\n", ""},
        {"no path target", false, true, 30.0f, 2.0f, XMotionFilterStatus::eNoData,
         "Failed to initialize path extractor\n", ""},
        {"no orientation target", true, false, 30.0f, 2.0f, XMotionFilterStatus::eNoData, "",
         "wnd = 15\nwndSpan = 7.5\n"},
        {"one sample", true, true, 30.0f, 0.0f, XMotionFilterStatus::ePathExtractionFailed,
         "Bad number of frame samples\n", ""},
        // 9 samples with a knot every frame: more coefficients than samples.
        {"a timing span of one frame", true, true, 4.0f, 2.0f, XMotionFilterStatus::eTimingExtractionFailed,
         "Failed to compute timingCurve: Singular system\n", "wnd = 2\nwndSpan = 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene().SceneSettings().FrameRate().SetFloat(c.rate);
        scene().SceneSettings().EndTime().SetFloat(c.end);
        // A new filter for each row, so that no curve or status from the row before can pass for
        // this one's.
        XMotionFilter<double> filter;
        filter.SetCharacter(hips.Character());
        if (c.feet)
            filter.SetPathTargets({hips.Child(L"LeftFoot"), hips.Child(L"RightFoot")});
        if (c.orient)
            filter.SetOrientTarget(hips);
        CapturedStdout out;
        CapturedStderr err;
        EXPECT_EQ(filter.AnalyseMotion(), c.status);
        EXPECT_EQ(filter.getStatus(), c.status);
        EXPECT_EQ(err.text(), c.error);
        // An empty string is found in any text, so rows without windows pass here and rely on the
        // status and error checks.
        EXPECT_NE(out.text().find(c.windows), std::string::npos);
        // Holds for the failing rows too: the time must be put back on every way out that this
        // table reaches.
        EXPECT_FLOAT_EQ(scene().SceneSettings().Time().Float(), 0.5f) << "the time restored";
        if (!c.orient) {
            EXPECT_GT(filter.getXTimingExtractor().getCurve().numControlPoints(), 0u) << "path and timing done";
        }
    }
}

// Fault: rotation keys were attached at their normalised time read as arc
// length, so where the speed changes the facing landed elsewhere.
TEST_F(MotionPathCommandTest, TheFacingKeepsTimeWhenTheSpeedChanges)
{
    XJoint hips = walker();
    // Fetches the animation that walker() made. The key at 1 s is new and the one at 2 s replaces
    // the old value 3, so the hips cover 1 unit in the first second and 3 in the second.
    XAnimation x = hips.TranslationX().Animation();
    x.SetKeyframe(1.0f, 1.0f);
    x.SetKeyframe(2.0f, 4.0f);
    XAnimation turn = hips.CreateRotationAnimation();
    // The turn is steady at 30 degrees a second (0.5235988 radians), with keys at 0, 15, 30, 45
    // and 60 degrees.
    for (int k = 0; k <= 4; ++k)
        turn.SetKeyframe(0.5f * float(k), XQuaternion(XVector3(0, 0.5235988f * 0.5f * float(k), 0)));
    CapturedStdout out;
    run(L"GenerateMotionPath");
    const XTransform rider(scene().Origin().Child(L"motionFilterTrajectoryTM"));
    ASSERT_TRUE(rider.IsValid());
    // At 1 s half the time but only a quarter of the way is done. The right heading is 30 degrees;
    // reading time as distance would give 15, well outside the tolerance of 5.
    for (float t : {0.5f, 1.0f, 1.5f}) {
        scene().SceneSettings().Time().SetFloat(t);
        EXPECT_NEAR(headingOf(rider), headingOf(hips), 5.0f) << t;
    }
}

TEST_F(MotionPathCommandTest, AQuarterTurnedWalkerFacesAlongItsPath)
{
    XJoint hips = walker();
    hips.SetRotationEulerAngles(XVector3(0, 1.5707963f, 0));
    CapturedStdout out;
    run(L"GenerateMotionPath");
    const XTransform rider(scene().Origin().Child(L"motionFilterTrajectoryTM"));
    ASSERT_TRUE(rider.IsValid());
    for (float t : {0.0f, 1.0f, 2.0f}) {
        scene().SceneSettings().Time().SetFloat(t);
        EXPECT_NEAR(headingOf(rider), 90.0f, 0.1f) << t;
    }
    // The keys themselves: each a quarter turn about y (up to the sign).
    const XTrajectory trajectory(scene().Selection().Object(0));
    ASSERT_TRUE(trajectory.IsValid());
    const XAttribute keys = trajectory.RotationKeyframesArray();
    // Without keys the loop below would pass having checked nothing.
    ASSERT_GT(keys.ArraySize(), 0);
    // A quarter turn about y is the quaternion (0, sin 45, 0, cos 45), and both of these are the
    // square root of 0.5.
    const float half = std::sqrt(0.5f);
    for (int k = 0; k < keys.ArraySize(); ++k) {
        XQuaternion q;
        trajectory.QuaternionFromAttribute(keys.Attribute(k), 2, q);
        // q and -q are the same rotation. Flipping to a positive w lets one set of expected
        // numbers serve for both.
        const float sign = q.W() < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(sign * q.X(), 0.0f, 1e-3f) << k;
        EXPECT_NEAR(sign * q.Y(), half, 1e-3f) << k;
        EXPECT_NEAR(sign * q.Z(), 0.0f, 1e-3f) << k;
        EXPECT_NEAR(sign * q.W(), half, 1e-3f) << k;
    }
}

TEST_F(MotionPathCommandTest, PathKeysFromTheCurvesBezierPoints)
{
    XJoint hips = walker();
    // A cubic Bezier span has 4 control points and two joined spans share one, so 4 points make
    // one span and 7 make two.
    for (uint32_t points : {4u, 7u}) {
        SCOPED_TRACE(points);
        XMotionFilter<double> filter;
        filter.SetCharacter(hips.Character());
        filter.SetPathTargets({hips.Child(L"LeftFoot"), hips.Child(L"RightFoot")});
        filter.SetOrientTarget(hips);
        CapturedStdout out;
        ASSERT_EQ(filter.AnalyseMotion(), XMotionFilterStatus::eSuccess);
        // A path of one or two Bezier spans, in sampled units (x 100).
        KQP::BSplineCurve<double> path(4, 3, points);
        // For 7 points the knots 4 to 6 are all moved to 0.5. A triple inner knot makes a cubic
        // pass through control point 3 and splits it there into two Bezier spans.
        path.setUniformKnots(0.0, 1.0);
        if (points == 7)
            for (uint32_t k = 4; k < 7; ++k)
                path.getKnots()[k] = 0.5;
        for (uint32_t i = 0; i < points; ++i)
            path.setControlPoint(i, testutil::vectorOf<double>({100.0 * i, 10.0 * (i % 2), 0.0}));
        // Only the path curve is exchanged; timing and orientation stay as the analysis left them,
        // so the generator still has all three results to work from.
        filter.getXPathExtractor().getCurve().swap(path);
        {
            // The filter is called directly here, so the test opens the change block itself. The
            // inner scope closes it before the trajectory is read.
            XChangeBlock block(scene(), L"generate", true);
            ASSERT_EQ(filter.GenerateTrajectory(), XMotionFilterStatus::eSuccess);
        }
        const XTrajectory trajectory(scene().Selection().Object(0));
        ASSERT_TRUE(trajectory.IsValid());
        // One key at each span end: 2 for one span, 3 for two.
        EXPECT_EQ(trajectory.TranslationKeyframesArray().ArraySize(), points == 4 ? 2 : 3);
        if (points == 7) {
            // The middle key at cp[3] = (3, 0.1, 0) with its out-handle cp[4]
            // = (4, 0, 0): the stored in-handle is the mirror 2 cp[3] - cp[4]
            // = (2, 0.2, 0). (The effective handle of a sampled curve is
            // derived from the neighbouring keys instead, so the stored
            // member is read.)
            const XAttribute middle = trajectory.TranslationKeyframesArray().Attribute(1);
            // Control point 2 is (2, 0, 0) in scene units, which shares its x with the mirrored
            // handle. The y of 0.2 is what tells the mirror from the curve's own point.
            const XVector3 inHandle = middle.Attribute(1).Vector();
            const XVector3 outHandle = middle.Attribute(3).Vector();
            EXPECT_NEAR(inHandle.X(), 2.0f, 1e-4f);
            EXPECT_NEAR(inHandle.Y(), 0.2f, 1e-4f);
            EXPECT_NEAR(outHandle.X(), 4.0f, 1e-4f);
            EXPECT_NEAR(outHandle.Y(), 0.0f, 1e-4f);
        }
    }
}

TEST_F(MotionPathCommandTest, TheEnvironmentCharacterIsSkipped)
{
    XJoint hips = walker();
    XCharacter character = hips.Character();
    // In its joints the walker qualifies, so the environment name is the only thing that can get
    // it skipped. The assertion below makes sure that the name took effect.
    character.SetName(L"environment", true);
    ASSERT_TRUE(character.IsEnvironmentCharacter());
    const auto before = madePaths().size();
    CapturedStdout out;
    run(L"GenerateMotionPath");
    EXPECT_EQ(madePaths().size(), before);
    EXPECT_EQ(out.text(), "");
}

TEST_F(MotionPathCommandTest, OfTwoHipsTheLaterOneFaces)
{
    XJoint hips = walker();
    // Listed after the top "Hips" (a child of it), turned a quarter.
    XJoint later = joint(L"Hips", hips, XVector3(0, 0, 0));
    // The top hips face 0 degrees and the later ones 90, so the rider's heading tells which of the
    // two was used as the orientation target.
    later.SetRotationEulerAngles(XVector3(0, 1.5707963f, 0));
    CapturedStdout out;
    run(L"GenerateMotionPath");
    const XTransform rider(scene().Origin().Child(L"motionFilterTrajectoryTM"));
    ASSERT_TRUE(rider.IsValid());
    scene().SceneSettings().Time().SetFloat(1.0f);
    EXPECT_NEAR(headingOf(rider), 90.0f, 0.1f);
}

// Both targets are set to the one joint, so a missing target cannot be the cause and the error
// must come from the sampling.
TEST_F(MotionPathCommandTest, ACharacterOfOneTransformCannotBeSampled)
{
    // A single joint has no extent: sampling refuses it.
    XJoint hips = joint(L"Hips", XObject(), XVector3(0, 1.8f, 0));
    scene().Selection().Clear();
    XSceneObject(hips).SelectAppend();
    run(L"Characterize");
    ASSERT_TRUE(hips.Character().IsValid());
    XMotionFilter<double> filter;
    filter.SetCharacter(hips.Character());
    filter.SetPathTargets({hips});
    filter.SetOrientTarget(hips);
    CapturedStdout out;
    CapturedStderr err;
    EXPECT_EQ(filter.AnalyseMotion(), XMotionFilterStatus::eNoData);
    EXPECT_EQ(err.text(), "Failed to capture the character animation: Bad parameters\n");
    EXPECT_FLOAT_EQ(scene().SceneSettings().Time().Float(), 0.5f) << "the time restored";
}

// The sampling keeps only the joints the extractors read and writes them a
// block of frames at a time; its tables and the character's size agree with
// reading every joint's world matrix frame by frame. 301 frames: a whole
// block and a part of one.
TEST_F(MotionPathCommandTest, TheKeptSamplesAgreeWithReadingEveryJointPerFrame)
{
    XJoint hips = walker();
    // At 2.5 above the ground the head raises the character's height from 1.8 to 2.5. A size
    // computed from the kept joints alone would come out too small.
    joint(L"Head", hips, XVector3(0.05f, 0.7f, 0.0f)); // read for the size only
    // 10 s at 30 fps gives 300 steps and 301 samples.
    scene().SceneSettings().EndTime().SetFloat(10.0f);
    XMotionFilter<double> filter;
    filter.SetCharacter(hips.Character());
    filter.SetPathTargets({hips.Child(L"LeftFoot"), hips.Child(L"RightFoot")});
    filter.SetOrientTarget(hips);
    CapturedStdout out;
    CapturedStderr err;
    ASSERT_EQ(filter.AnalyseMotion(), XMotionFilterStatus::eSuccess) << err.text();

    KQutils::Vector<XObject> joints;
    hips.Character().KinematicsCharacter().DescendantObjects(joints, XTransform::TypeID, SupportsObjectType);
    ASSERT_EQ(joints.size(), 4u);
    const uint32_t n = filter.getNumSamples();
    ASSERT_EQ(n, 301u);
    // The joints the extractors read are the two feet and the orientation target. The filter keeps
    // them in ascending order of their index, hence the sort before comparing.
    std::vector<uint32_t> read = filter.getPathTargetIndices();
    read.push_back(filter.getOrientTargetIndex());
    std::sort(read.begin(), read.end());
    EXPECT_EQ(filter.getSampledJoints(), read);
    // Each kept joint takes 3 translation columns and 9 rotation columns: 3 x 3 = 9 and 3 x 9 =
    // 27. A row is a frame.
    ASSERT_EQ(filter.getTransformsWS_Ts().numColumns(), 9u) << "three of the four joints kept";
    ASSERT_EQ(filter.getTransformsWS_Rs().numColumns(), 27u);
    ASSERT_EQ(filter.getTransformsWS_Ts().numRows(), n);

    double extent[3] = {0, 0, 0};
    XAttribute time = scene().SceneSettings().Time();
    for (uint32_t s = 0; s < n; ++s) {
        // Computes the time as start plus frame times step and narrows it to float once. Adding up
        // steps instead would drift, and the comparisons below are exact.
        time.SetFloat(static_cast<float>(filter.getStartTime() + s * filter.getSampleStep()));
        double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (uint32_t j = 0; j < joints.size(); ++j) {
            const XMatrix world = XTransform(joints[j]).WorldMatrix().Matrix();
            const XVector3 axes[3] = {world.XAxis(), world.YAxis(), world.ZAxis()};
            for (int k = 0; k < 3; ++k) {
                // Widened to double before the factor 100 is applied; multiplying in float would
                // round differently and break the exact comparison.
                const double value = static_cast<double>(world.Translation()[k]) * 100.0;
                lo[k] = std::min(lo[k], value);
                hi[k] = std::max(hi[k], value);
            }
            // The bounds above are updated before this test, so a joint that was not kept still
            // counts towards the size.
            const uint32_t slot = filter.sampledSlot(j);
            if (slot == XMotionFilter<double>::NoJoint)
                continue;
            for (uint32_t k = 0; k < 3; ++k)
                ASSERT_EQ(filter.getTransformsWS_Ts().element(s, 3 * slot + k),
                          static_cast<double>(world.Translation()[k]) * 100.0)
                    << "frame " << s << " joint " << j;
            // A joint's block holds its x, y and z axes one after another: for slot 1, component 0
            // of the z axis is in column 9 + 6 + 0 = 15.
            for (uint32_t a = 0; a < 3; ++a)
                for (uint32_t c = 0; c < 3; ++c)
                    ASSERT_EQ(filter.getTransformsWS_Rs().element(s, 9 * slot + 3 * a + c),
                              static_cast<double>(axes[a][c]))
                        << "frame " << s << " joint " << j;
        }
        // The extent is taken within each frame and then added up. Bounds kept over all frames
        // would include the distance walked.
        for (int k = 0; k < 3; ++k)
            extent[k] += hi[k] - lo[k];
    }
    // The character's size is the mean of the frame extents, one value for each axis.
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(filter.getCharacterSize()[k], extent[k] / n) << k;
    // The list is ascending, so the index after its last entry is a joint that was not kept, and
    // the lookup must answer NoJoint.
    EXPECT_EQ(filter.sampledSlot(filter.getSampledJoints().back() + 1), XMotionFilter<double>::NoJoint);
}

// No character, no targets and no AnalyseMotion before it: the filtering must stop at the path
// stage, its first, and report that it has no data. Standard output is captured only to keep the
// run quiet.
TEST_F(MotionPathCommandTest, FilteringWithoutAnAnalysisFails)
{
    XMotionFilter<double> filter;
    CapturedStdout out;
    CapturedStderr err;
    EXPECT_EQ(filter.FilterMotion(), XMotionFilterStatus::eNoData);
    EXPECT_EQ(err.text(), "Failed to load path data: Invalid source joints\n");
}

} // namespace KQXMotionFilter::MotionPathCommandTest
