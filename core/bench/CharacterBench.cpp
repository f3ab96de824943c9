// Baking, mode switches and group membership at the sizes a character
// scene reaches, each beside a plain reference in the same run:
// - BakeAnimation of every joint of a 60-joint skeleton onto a target of
//   its own, over n frames in world space (reference: stepping the scene
//   time and reading each source's world translation and rotation the same
//   number of times, without keys). A sample's key is found by index, so
//   the cost per frame must stay flat as n grows;
// - SetSimulationMode then SetInteractiveMode of a character of 60 and of
//   300 joints (reference: reading the six channel inputs of every physics
//   joint); the cost per joint must not grow with the joints;
// - AddObject of 1k objects into one group of a tree of 500 groups, under
//   an exclusive policy that walks the tree for each object (reference:
//   appending the 1k references to the member array directly).

#include "core/animation/XAnimation.h"
#include "core/bench/BenchApplication.h"
#include "core/bench/BenchSkeleton.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XPhysicsObjects.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace KQX;
using KQX::bench::ApplicationScope;

/// A new scene with the definitions these benchmarks create objects of.
void prepareScene(XScene& scene)
{
    XModule& module = scene.CoreModule();
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XSceneSettingsDef, new XSelectionDef, new XTransformDef, new XJointDef, new XPhysicsJointDef,
             new XCharacterDef, new XKinematicsCharacterDef, new XPhysicsCharacterDef, new XKinematicsConstraintDef,
             new XMatrixConversionDef, new XAnimationDef, new XDisplayGroupDef})
        module.Register(definition);
    scene.New();
    scene.SceneGraph()->setMaxUndoItems(1);
}

/// Bakes each of the skeleton's joints onto its own target over `frames`
/// frames at 60 Hz, or only reads the sources (reference).
void bake(benchmark::State& state, bool keys)
{
    ApplicationScope scope;
    XScene& scene = scope.scene();
    prepareScene(scene);
    const std::vector<XJoint> joints = bench::buildSkeleton(scene);
    std::vector<XTransform> targets;
    {
        XChangeBlock block(scene, L"targets");
        for (std::size_t i = 0; i < joints.size(); ++i)
            targets.emplace_back(scene.CreateObject(L"Transform"));
        for (std::size_t i = 0; i < joints.size(); ++i)
            XTransform(joints[i]).SetRotationEulerAngles(XVector3(0.01f * i, 0.02f, 0.0f));
    }
    const int frames = static_cast<int>(state.range(0));
    XSceneSettings settings = scene.SceneSettings();
    settings.StartTime().SetFloat(0.0f);
    settings.EndTime().SetFloat(static_cast<float>(frames) / 60.0f);
    for (auto _ : state) {
        XChangeBlock block(scene, L"bake");
        for (std::size_t i = 0; i < joints.size(); ++i) {
            if (keys) {
                targets[i].BakeAnimation(joints[i], 60.0f, WorldWorkingFrame);
                continue;
            }
            float sum = 0.0f;
            for (int f = 0; f <= frames; ++f) {
                settings.Time().SetFloat(static_cast<float>(f) / 60.0f);
                sum += joints[i].WorldTranslation().X() + joints[i].WorldRotation().W();
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * frames * static_cast<int64_t>(joints.size()));
    state.SetComplexityN(frames);
}

void BM_BakeSkeleton(benchmark::State& state) { bake(state, true); }
void BM_BakeSkeletonReference(benchmark::State& state) { bake(state, false); }
BENCHMARK(BM_BakeSkeleton)->RangeMultiplier(2)->Range(1250, 10000)->Complexity()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BakeSkeletonReference)->RangeMultiplier(2)->Range(1250, 10000)->Complexity()->Unit(benchmark::kMillisecond)->Iterations(1);

/// A character of `count` joints in chains of 20: each physics joint driven
/// by a kinematics constraint from its kinematics joint.
XCharacter buildCharacter(XScene& scene, int count, std::vector<XPhysicsJoint>& physicsJoints)
{
    XChangeBlock block(scene, L"character");
    XCharacter character(scene.CreateObject(L"Character"));
    XObject kinematics = scene.CreateObject(L"KinematicsCharacter", character);
    XObject physics = scene.CreateObject(L"PhysicsCharacter", character);
    kinematics.SetName(L"kinematics");
    physics.SetName(L"physics");
    XObject kParent = kinematics, pParent = physics;
    for (int i = 0; i < count; ++i) {
        if (i % 20 == 0) {
            kParent = kinematics;
            pParent = physics;
        }
        const std::wstring name = L"joint" + std::to_wstring(i);
        XJoint k(scene.CreateObject(L"Joint", kParent));
        XPhysicsJoint p(scene.CreateObject(L"PhysicsJoint", pParent));
        k.SetName(name);
        p.SetName(name);
        k.SetTranslation(0, 0.1f, 0);
        XKinematicsConstraint(scene.CreateObject(L"KinematicsConstraint")).Constrain(p, k);
        physicsJoints.push_back(p);
        kParent = k;
        pParent = p;
    }
    return character;
}

void modes(benchmark::State& state, bool switching)
{
    ApplicationScope scope;
    XScene& scene = scope.scene();
    prepareScene(scene);
    scene.SceneSettings().EndTime().SetFloat(1.0f);
    std::vector<XPhysicsJoint> physicsJoints;
    XCharacter character = buildCharacter(scene, static_cast<int>(state.range(0)), physicsJoints);
    for (auto _ : state) {
        if (switching) {
            character.SetSimulationMode();
            character.SetInteractiveMode();
            continue;
        }
        int driven = 0;
        for (const XPhysicsJoint& joint : physicsJoints)
            for (const XAttribute& channel : {joint.TranslationX(), joint.TranslationY(), joint.TranslationZ(),
                                              joint.RotationX(), joint.RotationY(), joint.RotationZ()})
                driven += channel.InputObject().IsValid();
        benchmark::DoNotOptimize(driven);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_CharacterModeSwitches(benchmark::State& state) { modes(state, true); }
void BM_CharacterModeReference(benchmark::State& state) { modes(state, false); }
BENCHMARK(BM_CharacterModeSwitches)->Arg(60)->Arg(300)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CharacterModeReference)->Arg(60)->Arg(300)->Complexity()->Unit(benchmark::kMillisecond);

/// One object in at most one group of a tree.
class ExclusivePolicy : public XObjectGroupPolicy {
public:
    bool AffectsActivity() const override { return false; }
    bool AffectsColour() const override { return true; }
    bool AffectsEditability() const override { return false; }
    bool AffectsSelectability() const override { return false; }
    bool AffectsVisibility() const override { return true; }
    bool SupportsAssociatedObjects(const XObject&, KQutils::Vector<XObject>&) const override { return false; }
    bool SupportsMultipleGroupMembership() const override { return false; }
    bool SupportsObject(const XObject&) const override { return true; }
};

void groups(benchmark::State& state, bool policy)
{
    ApplicationScope scope;
    XScene& scene = scope.scene();
    prepareScene(scene);
    const int objectCount = static_cast<int>(state.range(0));
    XObjectGroup root(scene.CreateObject(L"DisplayGroup"));
    std::vector<XObject> objects;
    XObjectGroup target;
    {
        XChangeBlock block(scene, L"tree");
        root.SetIsFolder(true);
        // 25 folders of 19 groups each, and the folders: 500 groups.
        for (int f = 0; f < 25; ++f) {
            XObjectGroup folder(scene.CreateObject(L"DisplayGroup"));
            folder.SetIsFolder(true);
            root.AddChildGroup(folder);
            for (int g = 0; g < 19; ++g) {
                XObjectGroup group(scene.CreateObject(L"DisplayGroup"));
                folder.AddChildGroup(group);
                target = group;
            }
        }
        for (int i = 0; i < objectCount; ++i)
            objects.emplace_back(scene.CreateObject(L"Transform"));
    }
    const ExclusivePolicy exclusive;
    for (auto _ : state) {
        XChangeBlock block(scene, L"add");
        for (const XObject& object : objects) {
            if (policy)
                target.AddObject(object, exclusive);
            else
                target.ObjectReferenceArray().AddObjectRef(object);
        }
        state.PauseTiming();
        target.ClearObjects();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * objectCount);
    state.SetComplexityN(objectCount);
}

void BM_GroupAddObjects(benchmark::State& state) { groups(state, true); }
void BM_GroupAddObjectsReference(benchmark::State& state) { groups(state, false); }
BENCHMARK(BM_GroupAddObjects)->Arg(250)->Arg(500)->Arg(1000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupAddObjectsReference)->Arg(250)->Arg(500)->Arg(1000)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace
