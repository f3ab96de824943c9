// "AutoCreatePhysics" on characters of 150, 300 and 600 kinematic joints in
// chains of 20 (a spine and limbs hanging from it: more joints make more
// limbs, not longer ones), and on 300 joints in chains of 60, beside a
// plain reference in the same run: the same physics half made directly
// through the joint, limit and body services in one change block (a
// physics joint per kinematic joint made in place with its name and
// channels, limits on the intermediate joints, an auto-sized capsule on
// every joint with children). The skeleton is rebuilt outside the timing
// for every run. At a fixed chain length the cost per joint must stay flat
// as the character grows; the chains of 60 show what depth adds (each new
// physics joint is reparented keeping its world matrix, and reading a world
// matrix replays the walk up its chain).

#include "core/animation/XAnimation.h"
#include "core/application/XSettings.h"
#include "core/bench/BenchApplication.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XModule.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace KQX;
using KQX::bench::ApplicationScope;

void prepareAutoPhysicsScene(XScene& scene)
{
    XModule& module = scene.CoreModule();
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XSceneSettingsDef, new XSelectionDef, new XTransformDef, new XJointDef, new XJointLimitDef,
             new XPhysicsJointDef, new XPhysicsJointLimitDef, new XShapeDef, new XPrimitiveDef, new XPhysicsBodyDef,
             new XPhysicsConstraintDef, new XKinematicsConstraintDef, new XMatrixConversionDef, new XAnimationDef,
             new XCharacterDef, new XKinematicsCharacterDef, new XPhysicsCharacterDef})
        module.Register(definition);
    scene.New();
    RegisterCommandDefinitions(XApplication::Instance().Settings());
    CreateCommandSettings(XApplication::Instance().Settings());
}

/// A character whose kinematic skeleton has `count` joints in chains of
/// `chainLength`: a spine, and limbs hanging from its joints in turn (more
/// joints make more limbs, not longer ones). Answers the kinematic root.
XJoint buildCharacter(XScene& scene, int count, int chainLength)
{
    XChangeBlock block(scene, L"skeleton");
    std::vector<XJoint> spine;
    for (int made = 0, chain = 0; made < count; ++chain) {
        XObject parent = chain == 0 ? XObject() : XObject(spine[static_cast<std::size_t>(chain) % spine.size()]);
        for (int j = 0; j < chainLength && made < count; ++j, ++made) {
            XJoint joint(scene.CreateObject(XJoint::TypeID, parent));
            joint.SetName(L"joint" + std::to_wstring(chain) + L"_" + std::to_wstring(j));
            joint.SetTranslation(chain == 0 ? 0.1f : 0.0f, chain == 0 ? 0.0f : 0.1f, 0.01f * static_cast<float>(chain));
            if (chain == 0)
                spine.push_back(joint);
            parent = joint;
        }
    }
    spine.front().Characterize();
    return spine.front();
}

/// The reference: the physics copy of `kinematic` under `parent`, then the
/// limits and bodies, straight through the services.
XPhysicsJoint copyJoints(XScene& scene, const XJoint& kinematic, const XObject& parent)
{
    XPhysicsJoint physics(scene.CreateObject(XPhysicsJoint::TypeID, parent));
    physics.SetName(kinematic.Name());
    physics.CopyTransform(kinematic);
    KQutils::Vector<XObject> children;
    kinematic.ChildObjects(children, XJoint::TypeID, IsObjectType);
    for (const XObject& child : children)
        copyJoints(scene, XJoint(child), physics);
    return physics;
}

void addLimitsAndBodies(XPhysicsJoint physics, bool root)
{
    KQutils::Vector<XObject> children;
    physics.ChildPhysicsJoints(children);
    if (!children.empty() && !root)
        physics.CreatePhysicsJointLimit().SetName(physics.Name() + L"PhysicsJointLimit");
    if (!children.empty() || root) {
        XPhysicsBody body = physics.CreatePhysicsBody();
        body.Shape().SetEnumeration(1);
        body.AutoSize();
        body.Transform().SetName(physics.Name() + L"PhysicsBodyTM");
        body.SetName(physics.Name() + L"PhysicsBody");
    }
    for (const XObject& child : children)
        addLimitsAndBodies(XPhysicsJoint(child), false);
}

void autoCreatePhysics(benchmark::State& state, bool byCommand)
{
    ApplicationScope scope;
    XScene& scene = scope.scene();
    prepareAutoPhysicsScene(scene);
    const int count = static_cast<int>(state.range(0));
    const int chainLength = static_cast<int>(state.range(1));
    KQutils::Vector<XObject> results;
    for (auto _ : state) {
        state.PauseTiming();
        scene.New();
        scene.SceneGraph()->setMaxUndoItems(1);
        const XJoint root = buildCharacter(scene, count, chainLength);
        XSceneObject(root).Select();
        state.ResumeTiming();
        if (byCommand) {
            scene.RunCommand(L"AutoCreatePhysics", results);
        } else {
            XChangeBlock block(scene, std::wstring());
            const XPhysicsJoint physicsRoot = copyJoints(scene, root, root.Character().PhysicsCharacter());
            addLimitsAndBodies(physicsRoot, true);
            scene.Selection().Clear();
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_AutoCreatePhysics(benchmark::State& state) { autoCreatePhysics(state, true); }
void BM_AutoCreatePhysicsReference(benchmark::State& state) { autoCreatePhysics(state, false); }

// Arguments: joints, chain length.
BENCHMARK(BM_AutoCreatePhysics)
    ->Args({150, 20})
    ->Args({300, 20})
    ->Args({600, 20})
    ->Args({300, 60})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoCreatePhysicsReference)
    ->Args({150, 20})
    ->Args({300, 20})
    ->Args({600, 20})
    ->Args({300, 60})
    ->Unit(benchmark::kMillisecond);

} // namespace
