// The motion-filter pipeline on a walking 60-joint character ("Hips" at the
// top of the spine, the two limbs ending in "LeftFoot" and "RightFoot") at
// 30 frames per second, 1,000 and 10,000 frames, per stage:
// - AnalyseMotion (sampling every joint, path, timing and orientation, two
//   passes each);
// - GenerateTrajectory (keys, timing animation, conversion and rider) after
//   an untimed analysis;
// - reference: one plain KQP::BSplineSolver fit of the left foot's samples
//   on the knots the analysis chose for the path, with the path's own
//   parameters.

#include "motionfilter/XMotionFilter.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/animation/XTrajectory.h"
#include "core/application/XSettings.h"
#include "core/bench/BenchApplication.h"
#include "core/bench/BenchSkeleton.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XModule.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "numerics/curves/BSplineSolver.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <vector>

namespace {

using namespace KQX;
using KQX::bench::ApplicationScope;

constexpr float kRate = 30.0f;

/// A walking character over `frames` frames: the hips move 1.5 units a
/// second along x at a height of 1.8, the feet swing in turn.
XCharacter buildWalker(XScene& scene, int frames)
{
    XModule& module = scene.CoreModule();
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XSceneSettingsDef, new XSelectionDef, new XTransformDef, new XJointDef, new XCharacterDef,
             new XKinematicsCharacterDef, new XPhysicsCharacterDef, new XMatrixConversionDef, new XAnimationDef,
             new XTrajectoryDef})
        module.Register(definition);
    scene.New();
    scene.SceneGraph()->setMaxUndoItems(1);
    RegisterCommandDefinitions(XApplication::Instance().Settings());
    CreateCommandSettings(XApplication::Instance().Settings());
    const float end = static_cast<float>(frames) / kRate;
    std::vector<XJoint> joints = KQX::bench::buildSkeleton(scene);
    const int limb = KQX::bench::kSkeletonJoints / 3;
    {
        XChangeBlock block(scene, L"walk");
        XSceneSettings settings = scene.SceneSettings();
        settings.FrameRate().SetFloat(kRate);
        settings.StartTime().SetFloat(0.0f);
        settings.EndTime().SetFloat(end);
        XJoint hips = joints.front();
        hips.SetName(L"Hips");
        hips.SetTranslation(XVector3(0.0f, 1.8f, 0.0f));
        hips.TranslationX().SetKeyframe(0.0f, 0.0f);
        hips.TranslationX().SetKeyframe(end, 1.5f * end);
        // Each limb hangs 1.8 below the hips in its last joint.
        for (int side = 1; side <= 2; ++side) {
            XJoint foot = joints[static_cast<std::size_t>((side + 1) * limb - 1)];
            foot.SetName(side == 1 ? L"LeftFoot" : L"RightFoot");
            foot.SetTranslation(XVector3(0.0f, -1.8f, side == 1 ? 0.1f : -0.1f));
            for (int step = 0; step * 0.5f <= end; ++step)
                foot.TranslationX().SetKeyframe(0.5f * float(step), (step + side) % 2 == 0 ? 0.2f : -0.2f);
        }
    }
    scene.Selection().Clear();
    XSceneObject(joints.back()).SelectAppend();
    KQutils::Vector<XObject> results;
    scene.RunCommand(L"Characterize", results);
    return joints.front().Character();
}

/// A pipeline on the walker's targets.
KQXMotionFilter::XMotionFilter<double> pipelineOf(const XCharacter& character)
{
    KQXMotionFilter::XMotionFilter<double> filter;
    filter.SetCharacter(character);
    const XKinematicsCharacter kinematics = character.KinematicsCharacter();
    KQutils::Vector<XObject> transforms;
    kinematics.DescendantObjects(transforms, XTransform::TypeID, SupportsObjectType);
    std::set<XObject> feet;
    for (const XObject& object : transforms) {
        if (object.Name() == L"Hips")
            filter.SetOrientTarget(object);
        else if (object.Name() == L"LeftFoot" || object.Name() == L"RightFoot")
            feet.insert(object);
    }
    filter.SetPathTargets(feet);
    return filter;
}

/// Silences the pipeline's progress lines while it lives.
class QuietOutput {
public:
    QuietOutput() : m_previous(std::cout.rdbuf(m_sink.rdbuf())) {}
    ~QuietOutput() { std::cout.rdbuf(m_previous); }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    std::ostringstream m_sink;
    std::streambuf* m_previous;
};

void BM_AnalyseMotion(benchmark::State& state)
{
    ApplicationScope app;
    const XCharacter walker = buildWalker(app.scene(), static_cast<int>(state.range(0)));
    QuietOutput quiet;
    for (auto _ : state) {
        KQXMotionFilter::XMotionFilter<double> filter = pipelineOf(walker);
        if (filter.AnalyseMotion() != KQXMotionFilter::XMotionFilterStatus::eSuccess)
            state.SkipWithError("the analysis failed");
    }
    state.counters["frames"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AnalyseMotion)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GenerateTrajectory(benchmark::State& state)
{
    ApplicationScope app;
    const XCharacter walker = buildWalker(app.scene(), static_cast<int>(state.range(0)));
    QuietOutput quiet;
    for (auto _ : state) {
        state.PauseTiming();
        KQXMotionFilter::XMotionFilter<double> filter = pipelineOf(walker);
        filter.AnalyseMotion();
        state.ResumeTiming();
        {
            XChangeBlock block(app.scene(), L"generate", true);
            if (filter.GenerateTrajectory() != KQXMotionFilter::XMotionFilterStatus::eSuccess)
                state.SkipWithError("the generation failed");
        }
    }
    state.counters["frames"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_GenerateTrajectory)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReferenceFootFit(benchmark::State& state)
{
    ApplicationScope app;
    const XCharacter walker = buildWalker(app.scene(), static_cast<int>(state.range(0)));
    QuietOutput quiet;
    KQXMotionFilter::XMotionFilter<double> filter = pipelineOf(walker);
    filter.AnalyseMotion();
    const auto& path = filter.getXPathExtractor();
    const uint32_t n = filter.getNumSamples();
    KQP::Matrix<double> foot(n, 3);
    filter.getTransformsWS_Ts().getSubMatrix(0, 3 * filter.sampledSlot(filter.getPathTargetIndices().front()), foot);
    for (auto _ : state) {
        KQP::BSplineSolver<double> solver(path.getCurve().getOrder(), path.getCurve().getKnots(), foot,
                                          path.getCurveMap());
        benchmark::DoNotOptimize(solver.getStatus());
    }
    state.counters["frames"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReferenceFootFit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
