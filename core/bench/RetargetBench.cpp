// "RetargetAttach" between two skeletons of n joints (150 and 300), beside a
// plain reference in the same run: the same objects and connections made
// directly in one change block (a retarget node, a parameters object per
// joint, a matrix conversion per target joint, the same connections and
// arrays), without the engine's walk of the characters, its parameter
// look-ups, its parent table, the cleared animation and the command's
// bracket. The cost per joint must stay flat from 150 to 300 joints.

#include "core/application/XSettings.h"
#include "core/bench/BenchApplication.h"
#include "core/bench/BenchSkeleton.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XModule.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransformObjects.h"

#include <benchmark/benchmark.h>

#include <utility>

namespace {

using namespace KQX;
using KQX::bench::ApplicationScope;

void prepareRetargetScene(XScene& scene)
{
    XModule& module = scene.CoreModule();
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XSceneSettingsDef, new XSelectionDef, new XTransformDef, new XJointDef, new XJointLimitDef,
             new XRetargetDef, new XJointRetargetParamsDef, new XMatrixConversionDef})
        module.Register(definition);
    scene.New();
    RegisterCommandDefinitions(XApplication::Instance().Settings());
    CreateCommandSettings(XApplication::Instance().Settings());
}

/// A character transform with a skeleton of `count` joints under it.
std::vector<XJoint> buildCharacter(XScene& scene, const std::wstring& name, int count)
{
    XTransform character(scene.CreateObject(XTransform::TypeID));
    character.SetName(name);
    return bench::buildSkeleton(scene, count, character.getNode());
}

/// The parent of each joint of buildSkeleton as a position in its list.
std::vector<int> skeletonParents(int count)
{
    const int limb = count / 3;
    std::vector<int> parents;
    for (int i = 0; i < count; ++i)
        parents.push_back(i == 0 ? -1 : (i % limb == 0 ? limb / 2 - 1 : i - 1));
    return parents;
}

/// A new parameters object under `joint`, tagged with its name.
XJointRetargetParams directParameters(const XJoint& joint)
{
    XJointRetargetParams params(joint.CreateObject(XJointRetargetParams::TypeID));
    params.SetName(joint.Name() + XJointRetargetParams::DefaultSuffix);
    params.Parameters().Attribute(0).SetString(joint.Name());
    params.Parameters().Attribute(1).SetObjectRef(joint);
    return params;
}

/// The reference: the retarget graph made directly.
void attachDirectly(XScene& scene, const std::vector<XJoint>& source, const std::vector<XJoint>& target,
                    const std::vector<int>& parents)
{
    XChangeBlock block(scene, std::wstring());
    XRetarget retarget(scene.CreateObject(XRetarget::TypeID));
    retarget.AllowCompute().SetBoolean(false);
    const int count = int(source.size());
    for (XAttribute array : {retarget.SourceJoints(), retarget.InputSourceGeometry(), retarget.SourceJointParams(),
                             retarget.TargetJoints(), retarget.OutputTargetGeometry(), retarget.TargetJointParams()})
        array.SetArraySize(count);
    const KQutils::Vector<int> hierarchy(parents.begin(), parents.end());
    retarget.SourceHierarchy().SetInteger(hierarchy);
    retarget.TargetHierarchy().SetInteger(hierarchy);
    for (int i = 0; i < count; ++i) {
        const XJoint& joint = source[std::size_t(i)];
        retarget.SourceJoints().SetObjectRef(joint, i);
        retarget.InputSourceGeometry().Attribute(i).ConnectInputTo(joint.LocalMatrix());
        retarget.SourceJointParams().Attribute(i).ConnectInputTo(directParameters(joint).Parameters());
    }
    for (int i = 0; i < count; ++i) {
        const XJoint& joint = target[std::size_t(i)];
        retarget.TargetJoints().SetObjectRef(joint, i);
        retarget.TargetJointParams().Attribute(i).ConnectInputTo(directParameters(joint).Parameters());
        XMatrixConversion conversion(scene.CreateObject(XMatrixConversion::TypeID));
        conversion.SetParent(retarget);
        retarget.AssociatedObjects().AddObjectRef(conversion);
        conversion.InputMatrix().ConnectInputTo(retarget.OutputTargetGeometry().Attribute(i));
        for (auto [to, from] : {std::pair{conversion.PreRotationX(), joint.PreRotationX()},
                                std::pair{conversion.PreRotationY(), joint.PreRotationY()},
                                std::pair{conversion.PreRotationZ(), joint.PreRotationZ()},
                                std::pair{conversion.PostRotationX(), joint.PostRotationX()},
                                std::pair{conversion.PostRotationY(), joint.PostRotationY()},
                                std::pair{conversion.PostRotationZ(), joint.PostRotationZ()}})
            to.ConnectInputTo(from);
        for (auto [from, to] : {std::pair{conversion.RotationX(), joint.RotationX()},
                                std::pair{conversion.RotationY(), joint.RotationY()},
                                std::pair{conversion.RotationZ(), joint.RotationZ()},
                                std::pair{conversion.TranslationX(), joint.TranslationX()},
                                std::pair{conversion.TranslationY(), joint.TranslationY()},
                                std::pair{conversion.TranslationZ(), joint.TranslationZ()}})
            from.ConnectOutputTo(to);
    }
    retarget.Initialise();
    retarget.AllowCompute().SetBoolean(true);
}

/// Attaches two fresh skeletons of `state.range(0)` joints per iteration.
void attachSkeletons(benchmark::State& state, bool byCommand)
{
    ApplicationScope scope;
    XScene& scene = scope.scene();
    prepareRetargetScene(scene);
    const int count = static_cast<int>(state.range(0));
    const std::vector<int> parents = skeletonParents(count);
    KQutils::Vector<XObject> results;
    for (auto _ : state) {
        state.PauseTiming();
        scene.New();
        const std::vector<XJoint> source = buildCharacter(scene, L"source", count);
        const std::vector<XJoint> target = buildCharacter(scene, L"target", count);
        scene.Selection().Select(KQutils::Vector<XObject>{source.front().Parent(), target.front().Parent()});
        state.ResumeTiming();
        if (byCommand)
            scene.RunCommand(L"RetargetAttach", results);
        else
            attachDirectly(scene, source, target, parents);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_RetargetAttachByCommand(benchmark::State& state) { attachSkeletons(state, true); }
void BM_RetargetAttachDirectReference(benchmark::State& state) { attachSkeletons(state, false); }

BENCHMARK(BM_RetargetAttachByCommand)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetargetAttachDirectReference)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace
