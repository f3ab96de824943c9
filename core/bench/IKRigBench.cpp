// Building an IK rig on a long chain by command, beside a plain reference in
// the same run: "CreateIKRig" with a chain's root and tip selected, so every
// joint gets a handle, a pin, a switch, a copy node, a conversion and its IK
// parameters (reference: making the same seven objects per joint directly,
// unnamed and unwired, in one change block). Both are timed at 150 and 300
// joints to compare how they grow with the joints. The run includes the
// rig's first evaluation (selecting its last handle reads it): every pin
// that puts its handle on its end effector dirties the solver's targets, so
// that evaluation solves the rig once per pin.

#include "core/application/XSettings.h"
#include "core/bench/BenchApplication.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransformObjects.h"
#include "scenegraph/nodetypes/PinNode.h"
#include "scenegraph/nodetypes/UtilityNodes.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace KQX;
using KQX::bench::ApplicationScope;

void prepareRigScene(XScene& scene)
{
    XModule& module = scene.CoreModule();
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XSceneSettingsDef, new XSelectionDef, new XTransformDef, new XJointDef, new XShapeDef,
             new XPrimitiveDef, new XIKHandleDef, new XIKSolverDef, new XJointIKParamsDef, new XMatrixConversionDef,
             new XKinematicsConstraintDef, new XPoleVectorDef})
        module.Register(definition);
    scene.New();
    RegisterCommandDefinitions(XApplication::Instance().Settings());
}

/// A fresh scene with a chain of `count` joints under a top transform; the
/// chain's root and tip.
std::pair<XJoint, XJoint> buildChain(XScene& scene, int count)
{
    scene.New();
    XChangeBlock block(scene, L"chain");
    XObject parent = scene.CreateObject(XTransform::TypeID);
    XJoint root;
    XJoint tip;
    for (int i = 0; i < count; ++i) {
        XJoint joint(scene.CreateObject(XJoint::TypeID, parent));
        joint.SetName(L"joint" + std::to_wstring(i));
        joint.TranslationX().SetFloat(0.1f);
        joint.RotationZ().SetFloat(0.01f);
        if (i == 0)
            root = joint;
        tip = joint;
        parent = joint;
    }
    return {root, tip};
}

void rigChain(benchmark::State& state, bool byCommand)
{
    ApplicationScope scope;
    XScene& scene = scope.scene();
    prepareRigScene(scene);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const auto [root, tip] = buildChain(scene, count);
        scene.Selection().Select(KQutils::Vector<XObject>{root, tip});
        state.ResumeTiming();
        if (byCommand) {
            KQutils::Vector<XObject> results;
            if (!scene.RunCommand(L"CreateIKRig", results).IsValid())
                state.SkipWithError("no rig was made");
            continue;
        }
        XChangeBlock block(scene, std::wstring());
        const XObject solver = scene.CreateObject(XIKSolver::TypeID);
        for (int i = 0; i < count; ++i) {
            const XObject handle = scene.CreateObject(XIKHandle::TypeID, root.Parent());
            handle.CreateObject(XPrimitive::TypeID);
            scene.CreateNode(sg::PinNode::Def.getClassID(), solver);
            scene.CreateNode(sg::NotNode::Def.getClassID(), handle);
            scene.CreateNode(sg::CopyMatrixNode::Def.getClassID(), solver);
            scene.CreateObject(XMatrixConversion::TypeID, solver);
            root.CreateObject(XJointIKParams::TypeID);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_CreateIKRigByCommand(benchmark::State& state) { rigChain(state, true); }
void BM_CreateIKRigObjectsDirectReference(benchmark::State& state) { rigChain(state, false); }

BENCHMARK(BM_CreateIKRigByCommand)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateIKRigObjectsDirectReference)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace
