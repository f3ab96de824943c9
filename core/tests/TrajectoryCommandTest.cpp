// The trajectory commands: each hands its options, in order, to its
// trajectory operation for every selected trajectory, skips other objects,
// goes on past a trajectory that refuses, and is one undo step; oversized
// counts are lowered to their limits. The edit-mode toggles enter the
// trajectory's modes.

#include "core/tests/CommandFixture.h"
#include "core/tests/TrajectoryFixture.h"

#include "core/commands/XTrajectoryCommands.h"
#include "core/objects/XModule.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransform.h"
#include "platform/kqutils/StringUtils.h"

#include <climits>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace KQX::test {
namespace trajectory_command_test {

// Runs the trajectory commands on selected objects and compares the results with direct calls to
// the trajectory operations. The main pattern uses two equal spirals: the command changes the
// selected one, a direct call with the expected arguments changes the other, and their points must
// match exactly, so a wrong or swapped argument shows up as a different curve. Option values live
// in settings objects that outlast a run, so a test that changes them for one case has to put them
// back before the next. Log counts and undo counts show what a run reported and how it was
// recorded.
class TrajectoryCommandTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // The trajectory type is registered before a test creates its first trajectory by type id.
        scene().CoreModule().Register(new XTrajectoryDef);
    }
    /// A spiral of 25 "linear" keys turning once and rising, not sampled.
    XTrajectory makeSpiral()
    {
        XTrajectory t(scene().CreateObject(XTrajectory::TypeID));
        for (int k = 0; k < 25; ++k) {
            // Dividing by 24 spreads 25 keys over a full turn at 15 degrees each, with key 0 at
            // angle 0 and key 24 at 360.
            const float a = 2.0f * std::numbers::pi_v<float> * float(k) / 24.0f;
            // The growing x radius and the rise keep the path open: it starts at (1, 0, 0) and
            // ends near (3.4, 0, 1.2). Nothing here is random, so two calls give equal
            // trajectories.
            t.AppendTranslationKeyframe(
                XVector3(std::cos(a) * (1.0f + 0.1f * float(k)), std::sin(a), 0.05f * float(k)));
        }
        return t;
    }
    // Each call wraps the same settings object, so a value set through one wrapper is seen by the
    // next run.
    XFitTrajectory fitOptions() { return XFitTrajectory(options(L"FitTrajectory")); }
    void selectOnly(const std::vector<XObject>& objects)
    {
        XSelection selection = scene().Selection();
        // Without clearing, trajectories from an earlier case would still be selected and be
        // changed by the next run. The objects are then appended in the order given.
        selection.Clear();
        for (const XObject& object : objects)
            selection.Append(object);
    }
};

TEST_F(TrajectoryCommandTest, FitTrajectoryHandsItsOptionsToTheFitInOrder)
{
    XFitTrajectory fit = fitOptions();
    struct Case {
        const char* what;
        // Changes at most one option; the fields below hold the full argument list expected for
        // the direct call.
        std::function<void()> setOption;
        int segments;
        float tolerance;
        int refinements, samples, steps;
    };
    // Each row after the first differs from the defaults in a single argument, so a failure names
    // the option that was passed wrongly. The defaults row must stay first, as its result is the
    // reference for the others.
    const Case cases[] = {
        {"defaults", [] {}, 100, 0.01f, 3, 20, 2},
        {"preprocessing", [&] { fit.PreprocessingNewSegmentsNum().SetInteger(30); }, 30, 0.01f, 3, 20, 2},
        {"tolerance", [&] { fit.ErrorTolerance().SetFloat(0.05f); }, 100, 0.05f, 3, 20, 2},
        {"refinement iterations", [&] { fit.MaxRefinementIterationsNum().SetInteger(1); }, 100, 0.01f, 1, 20, 2},
        {"samples to fit", [&] { fit.MaxSamplesNumberToFit().SetInteger(6); }, 100, 0.01f, 3, 6, 2},
        {"refinement steps", [&] { fit.RefinementsStepsNum().SetInteger(0); }, 100, 0.01f, 3, 20, 0},
    };
    // Needed after each case: the 30 segments of the preprocessing row would otherwise still apply
    // in the tolerance row, which expects 100.
    const auto restoreDefaults = [&] {
        fit.PreprocessingNewSegmentsNum().SetInteger(100);
        fit.ErrorTolerance().SetFloat(0.01f);
        fit.MaxRefinementIterationsNum().SetInteger(3);
        fit.MaxSamplesNumberToFit().SetInteger(20);
        fit.RefinementsStepsNum().SetInteger(2);
    };
    std::vector<XVector3> byDefault;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setOption();
        XTrajectory commanded = makeSpiral();
        // Left unselected, so the command does not touch it and it can take the direct call from
        // the same starting keys.
        XTrajectory direct = makeSpiral();
        selectOnly({commanded});
        run(L"FitTrajectory");
        EXPECT_TRUE(direct.FitSampledCurveTranslation(c.segments, c.tolerance, c.refinements, c.samples, c.steps));
        const std::vector<XVector3> fitted = keyPoints(commanded);
        // A tolerance of zero is possible because both sides run the same operation on the same
        // input.
        expectSamePoints(fitted, keyPoints(direct), 0.0f);
        EXPECT_FALSE(commanded.IsTranslationCurveSampled().Boolean());
        // Empty only in the first case, which stores its points as the reference.
        if (byDefault.empty()) {
            byDefault = fitted;
            EXPECT_LT(byDefault.size(), 3u * 25u) << "the fit keeps fewer keys than the path had";
        } else {
            // If an option had no effect on this path, the match with the direct call could not
            // show that the option was passed on.
            EXPECT_NE(fitted, byDefault) << "the option changes the fit";
        }
        restoreDefaults();
    }
}

TEST_F(TrajectoryCommandTest, SamplingCommandsAndToSplineCallTheirOperationWithTheDefaults)
{
    struct Case {
        const wchar_t* command;
        // Set for the conversion to a spline, which is meant to start from a sampled curve.
        bool sampledFirst;
        std::function<bool(XTrajectory&)> direct;
        // A value of -1 skips the check, for adaptive sampling, whose key count is not fixed in
        // advance. Uniform sampling with 20 segments gives 21 keys, and the spline conversion
        // keeps all 25.
        int keys;
    };
    const Case cases[] = {
        {L"SampleTrajectoryAdaptively", false, [](XTrajectory& t) { return t.AdaptiveSampling(0.01f, 10, 3, 3); }, -1},
        {L"SampleTrajectoryUniformly", false, [](XTrajectory& t) { return t.UniformSampling(20); }, 21},
        {L"ToSplineTrajectory", true, [](XTrajectory& t) { return t.ToSpline(); }, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KQutils::wstringToString(c.command));
        XTrajectory commanded = makeSpiral();
        XTrajectory direct = makeSpiral();
        for (XTrajectory* t : {&commanded, &direct})
            t->IsTranslationCurveSampled().SetBoolean(c.sampledFirst);
        const std::vector<XVector3> before = keyPoints(commanded);
        selectOnly({commanded});
        // Read after the trajectories are built and selected, so that only the command's own step
        // is counted.
        const int undoBefore = undoSteps();
        run(c.command);
        EXPECT_EQ(undoSteps(), undoBefore + 1);
        EXPECT_TRUE(c.direct(direct));
        expectSamePoints(keyPoints(commanded), keyPoints(direct), 0.0f);
        // Guards against a match that comes from both sides doing nothing.
        EXPECT_NE(keyPoints(commanded), before);
        if (c.keys > 0) {
            EXPECT_EQ(commanded.TranslationKeyframesArray().ArraySize(), c.keys);
        }
    }
    EXPECT_FALSE(options(L"ToSplineTrajectory").IsValid()) << "no settings object: a temporary command runs";
}

TEST_F(TrajectoryCommandTest, ARefusingTrajectoryAndOtherObjectsDoNotStopTheRun)
{
    // With 0 new segments the fit may not resample, so it refuses a curve that is not sampled
    // already.
    fitOptions().PreprocessingNewSegmentsNum().SetInteger(0);
    XTrajectory spline = makeSpiral();
    XTransform other(scene().CreateObject(XTransform::TypeID));
    XTrajectory sampled = makeSpiral();
    // Already sampled, so this one can be fitted even though resampling is turned off.
    sampled.IsTranslationCurveSampled().SetBoolean(true);
    const std::vector<XVector3> splineBefore = keyPoints(spline);
    const std::vector<XVector3> sampledBefore = keyPoints(sampled);
    const XMatrix otherBefore = other.WorldMatrix().Matrix();
    // The order matters: the trajectory that can be fitted comes last, so its change proves that
    // the run went on past both the refusal and the plain transform.
    selectOnly({spline, other, sampled});

    run(L"FitTrajectory");
    // One message for three objects: only the unsampled trajectory is reported, and the transform
    // is passed over silently.
    EXPECT_EQ(
        logger.count(L"Fitting impossible as the trajectory is not sampled and it is specified not to be re-sampled."),
        1);
    EXPECT_EQ(keyPoints(spline), splineBefore);
    EXPECT_TRUE(other.WorldMatrix().Matrix().IsEqual(otherBefore));
    EXPECT_FALSE(sampled.IsTranslationCurveSampled().Boolean()) << "fitted after the refusal";
    EXPECT_NE(keyPoints(sampled), sampledBefore);

    // A single undo has to bring back both the keys and the sampled flag, since the fit changes
    // both.
    scene().Undo();
    EXPECT_EQ(keyPoints(sampled), sampledBefore) << "the run is one undo step";
    EXPECT_TRUE(sampled.IsTranslationCurveSampled().Boolean());
}

TEST_F(TrajectoryCommandTest, OversizedCountsArePassedOnAtTheirLimits)
{
    using Limits = XTrajectoryCommandLimits;
    XFitTrajectory fit = fitOptions();
    XSampleTrajectoryAdaptively adaptive(options(L"SampleTrajectoryAdaptively"));
    // The loop variable is a copy of an attribute handle, yet setting it writes to the attribute
    // in the settings object.
    for (XAttribute count : {fit.MaxRefinementIterationsNum(), fit.MaxSamplesNumberToFit(), fit.RefinementsStepsNum(),
                             adaptive.TestSamplesNum(), adaptive.RefinementIterationsNum()})
        count.SetInteger(INT_MAX);
    XSampleTrajectoryUniformly(options(L"SampleTrajectoryUniformly")).SegmentsNum().SetInteger(INT_MAX);
    struct Case {
        const wchar_t* command;
        std::function<bool(XTrajectory&)> direct;
    };
    // The first arguments, 100 and 0.01 for the fit, 0.01 and 10 for the sampling, are the
    // defaults left untouched. Only the raised counts are expected at their limits.
    const Case cases[] = {
        {L"FitTrajectory",
         [](XTrajectory& t) {
             // Refinement iterations and refinement steps share one limit, which is why it appears
             // twice.
             return t.FitSampledCurveTranslation(100, 0.01f, Limits::Iterations, Limits::SamplesToFit,
                                                 Limits::Iterations);
         }},
        {L"SampleTrajectoryAdaptively",
         [](XTrajectory& t) { return t.AdaptiveSampling(0.01f, 10, Limits::TestSamples, Limits::Iterations); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KQutils::wstringToString(c.command));
        XTrajectory commanded = makeSpiral();
        XTrajectory direct = makeSpiral();
        selectOnly({commanded});
        run(c.command);
        EXPECT_TRUE(c.direct(direct));
        expectSamePoints(keyPoints(commanded), keyPoints(direct), 0.0f);
    }
    XTrajectory uniform = makeSpiral();
    selectOnly({uniform});
    // Drops the messages of the runs above, so the count below belongs to the uniform run alone.
    logger.lines.clear();
    XSampleTrajectoryUniformly(options(L"SampleTrajectoryUniformly")).SegmentsNum().SetInteger(20000);
    run(L"SampleTrajectoryUniformly");
    // The 20000 segments are lowered to 10000, and a path of n segments has n + 1 keys, so 10001
    // are expected.
    EXPECT_EQ(uniform.TranslationKeyframesArray().ArraySize(), Limits::Segments + 1);
    // Every lowered count is named with the value used, once a run.
    EXPECT_EQ(logger.count(L"The option SegmentsNum is 20000, more than 10000; 10000 is used."), 1);
    // The loop above has already run this command with the same oversized options, so without this
    // each message would be counted twice.
    logger.lines.clear();
    run(L"FitTrajectory");
    for (const wchar_t* lowered : {L"The option MaxRefinementIterationsNum is 2147483647, more than 16; 16 is used.",
                                   L"The option MaxSamplesNumberToFit is 2147483647, more than 256; 256 is used.",
                                   L"The option RefinementsStepsNum is 2147483647, more than 16; 16 is used."})
        EXPECT_EQ(logger.count(lowered), 1) << KQutils::wstringToString(lowered);
    // The segment count is still at its default of 100, so nothing is lowered and nothing is
    // logged for it.
    EXPECT_EQ(logger.countContaining(L"PreprocessingNewSegmentsNum"), 0) << "a count within its limit is no news";
}

TEST_F(TrajectoryCommandTest, EditModeTogglesEnterTheTrajectoryModes)
{
    XTrajectory t = makeSpiral();
    // The edit mode belongs to the selection, so the trajectory has to be selected before a toggle
    // can act on it.
    selectOnly({t});
    struct Step {
        const wchar_t* toggle;
        int mode;
    };
    // The steps build on each other: mode 1 is entered from 0, mode 2 replaces it directly, and
    // toggling 2 again returns to 0. The last toggle asks for mode 3, which a trajectory does not
    // offer, so the mode stays at 0.
    for (const Step& step :
         {Step{L"ToggleSelectedObjectSubObjectEditMode_1", 1}, Step{L"ToggleSelectedObjectSubObjectEditMode_2", 2},
          Step{L"ToggleSelectedObjectSubObjectEditMode_2", 0}, Step{L"ToggleSelectedObjectSubObjectEditMode_3", 0}}) {
        run(step.toggle);
        EXPECT_EQ(scene().Selection().EditMode(), step.mode) << KQutils::wstringToString(step.toggle);
    }
}

} // namespace trajectory_command_test
} // namespace KQX::test
