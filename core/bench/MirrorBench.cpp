// "Mirror" on one side of a skeleton, beside a plain reference in the same
// run, at two sizes so that the cost per joint shows whether it stays flat:
// the side is "LeftArm" with chains of "LeftFinger" joints below it, every
// joint with a joint limit: 150 or 300 joints in chains of 15, and 300 in
// chains of 30 (deeper chains cost more per joint: a joint's new channels
// mark its descendants dirty). The command copies the
// side and reflects, renames and regroups it and rebuilds its limits; the
// reference makes the same copy and sets each copied joint's world matrix
// to its model's reflection, its name and a new limit copied from the
// model's, directly in one change block. Each run is undone outside the
// timing.

#include "core/application/XSettings.h"
#include "core/bench/BenchApplication.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XModule.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace KQX;
using KQX::bench::ApplicationScope;

void prepareMirrorScene(XScene& scene)
{
    XModule& module = scene.CoreModule();
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XSceneSettingsDef, new XSelectionDef, new XTransformDef, new XJointDef, new XJointLimitDef,
             new XMatrixConversionDef, new XCharacterDef, new XKinematicsCharacterDef, new XPhysicsCharacterDef,
             new XDisplayGroupDef, new XSelectionGroupDef, new XCollisionGroupDef})
        module.Register(definition);
    scene.New();
    scene.SceneGraph()->setMaxUndoItems(1);
    RegisterCommandDefinitions(XApplication::Instance().Settings());
    CreateCommandSettings(XApplication::Instance().Settings());
}

XJoint limitedJoint(XScene& scene, const std::wstring& name, const XObject& parent, const XVector3& at)
{
    XJoint joint(scene.CreateObject(XJoint::TypeID, parent));
    joint.SetName(name);
    joint.SetTranslation(at);
    joint.SetRotationEulerAngles(XVector3(0.05f, 0.1f, 0.02f));
    return joint;
}

/// The side to mirror: "LeftArm" under "spine" (at x = 0) with `joints` - 1
/// finger joints in chains of `chainLength`; every joint gets a limit once
/// the side is built (a limit aims at its joint's first child).
XJoint buildLeftSide(XScene& scene, int joints, int chainLength)
{
    XChangeBlock block(scene, L"side");
    const XJoint spine = limitedJoint(scene, L"spine", XObject(), XVector3(0, 1, 0));
    XJoint arm = limitedJoint(scene, L"LeftArm", spine, XVector3(0.2f, 0.3f, 0));
    KQutils::Vector<XJoint> all{arm};
    const int chains = (joints - 1) / chainLength;
    for (int chain = 0; chain < chains; ++chain) {
        XObject parent = arm;
        for (int j = 0; j < chainLength; ++j) {
            parent = limitedJoint(scene, L"LeftFinger" + std::to_wstring(chain) + L"_" + std::to_wstring(j), parent,
                                  XVector3(0.05f, 0.01f * static_cast<float>(chain - chains / 2), 0));
            all.push_back(XJoint(parent));
        }
    }
    for (XJoint& joint : all)
        joint.CreateJointLimit().TwistOffset().SetFloat(0.2f);
    return arm;
}

/// The reference: the same copy, with every copied joint placed at its
/// model's reflection across x = 0 (local Z reversed), renamed, and given a
/// new limit that copies the model's settings and reflected frame.
void mirrorDirectly(XScene& scene, const XJoint& source)
{
    XChangeBlock block(scene, L"mirror");
    XObject copy = source.Copy();
    KQutils::Vector<XObject> models;
    KQutils::Vector<XObject> copies;
    models.push_back(source);
    copies.push_back(copy);
    for (std::size_t i = 0; i < models.size(); ++i) {
        const XObject model = models[i];
        XObject copied = copies[i];
        for (int child = 0; child < model.ChildCount(); ++child) {
            models.push_back(model.Child(child));
            copies.push_back(copied.Child(child));
        }
        XJoint modelJoint(model);
        XJoint copyJoint(copied);
        if (!modelJoint.IsValid())
            continue;
        XMatrix world = modelJoint.WorldMatrix().Matrix();
        copyJoint.SetWorldMatrix(world.Mirror(XMatrix::MirrorX, XMatrix::MirrorZ));
        std::wstring name = model.Name();
        name.replace(0, 4, L"Right");
        copyJoint.SetName(name);
        if (i == 0)
            copyJoint.ClearJointLimit();
        else
            copyJoint.DeleteJointLimit();
        const XJointLimit modelLimit = modelJoint.JointLimit();
        XJointLimit limit = copyJoint.CreateJointLimit();
        limit.CopyJointLimit(modelLimit);
        XMatrix frame = modelLimit.WorldMatrix().Matrix();
        limit.SetWorldMatrix(frame.Mirror(XMatrix::MirrorX, XMatrix::MirrorZ));
        limit.TwistOffset().SetFloat(-modelLimit.TwistOffset().Float());
    }
}

void mirrorSide(benchmark::State& state, bool byCommand)
{
    ApplicationScope scope;
    XScene& scene = scope.scene();
    prepareMirrorScene(scene);
    const int joints = static_cast<int>(state.range(0));
    const XJoint arm = buildLeftSide(scene, joints, static_cast<int>(state.range(1)));
    XSceneObject(arm).Select();
    KQutils::Vector<XObject> results;
    for (auto _ : state) {
        if (byCommand)
            scene.RunCommand(L"Mirror", results);
        else
            mirrorDirectly(scene, arm);
        state.PauseTiming();
        scene.Undo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * joints);
}

void BM_MirrorByCommand(benchmark::State& state) { mirrorSide(state, true); }
void BM_MirrorDirectReference(benchmark::State& state) { mirrorSide(state, false); }

// Arguments: joints, chain length.
BENCHMARK(BM_MirrorByCommand)->Args({151, 15})->Args({301, 15})->Args({301, 30})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MirrorDirectReference)->Args({151, 15})->Args({301, 15})->Args({301, 30})->Unit(benchmark::kMillisecond);

} // namespace
