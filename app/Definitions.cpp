/*
 * Fills a database's core module with definition objects and makes the default objects that depend
 * on them. Both register functions add the seven shared definitions first and their own
 * afterwards, and registerAll passes the pointers on one by one. The create functions then work on
 * the same settings or scene, making objects by type, so they need those registrations in place.
 * No state is kept here between calls: the result lives in the database passed in.
 */
#include "app/Definitions.h"

#include "editors/attributes/XAttributeEditorSettings.h"
#include "editors/curves/XCurveEditorSettings.h"
#include "editors/timeline/XTimelineEditorSettings.h"
#include "core/animation/XAnimation.h"
#include "core/animation/XAnimationLayers.h"
#include "core/animation/XKeyframe.h"
#include "core/animation/XTrajectory.h"
#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/commands/XCommand.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDeformers.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XModule.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XObjectGroup.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTool.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTransformObjects.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"
#include "motionfilter/XGenerateMotionPath.h"
#include "simulation/XSimulate.h"

#include <initializer_list>

namespace kalvora {

namespace {

// Registers in the order of the list. The pointers come straight from `new` in the callers and are
// neither kept nor deleted here, so each definition object belongs to one call and one database
// and must not be passed a second time.
void registerAll(KQX::XDatabase& database, std::initializer_list<KQX::XObjectDef*> definitions)
{
    KQX::XModule& module = database.CoreModule();
    for (KQX::XObjectDef* definition : definitions)
        module.Register(definition);
}

/// The definitions both kinds of database hold, each database its own.
void registerSharedDefinitions(KQX::XDatabase& database)
{
    // Each call makes new objects, so a settings database and a scene never hold the same
    // definition pointer. A type that both need goes in this list; one added to the scene's list
    // is not registered with the settings by these functions.
    registerAll(database, {new KQX::XNullDef, new KQX::XSceneSettingsDef, new KQX::XSelectToolDef,
                           new KQX::XMoveToolDef, new KQX::XRotateToolDef, new KQX::XScaleToolDef,
                           new KQX::XTimingToolDef});
}

} // namespace

void registerSettingsDefinitions(KQX::XSettings& settings)
{
    registerSharedDefinitions(settings);
    // The core's commands (with and without options, the simulation's
    // "Simulate" and the plain command) come from its one command
    // catalogue; the motion filter's "GenerateMotionPath" follows.
    KQX::RegisterCommandDefinitions(settings, {new KQXSimulation::XSimulateDef});
    registerAll(settings, {new KQXMotionFilter::XGenerateMotionPathDef});
}

void registerSceneDefinitions(KQX::XScene& scene)
{
    using namespace KQX;
    registerSharedDefinitions(scene);
    // The last three entries are the types createEditorSettingsObjects creates by TypeID, so
    // removing one here means removing it there too.
    registerAll(scene,
                {new XAimConstraintDef, new XAnimationDef, new XAnimationLayersDef, new XBlendShapeDef,
                 new XCameraDef, new XCharacterDef, new XCollisionGroupDef, new XCommandDef, new XDisplayGroupDef,
                 new XGridDef, new XIKHandleDef, new XIKSolverDef, new XPoleVectorDef, new XJointDef,
                 new XJointLimitDef, new XJointIKParamsDef, new XJointRetargetParamsDef, new XKeyframeDef,
                 new XKinematicsCharacterDef, new XKinematicsConstraintDef, new XLightDef, new XMaterialDef,
                 new XMatrixDef, new XMatrixConversionDef, new XMeshDef, new XMeshInstanceDef, new XObjectGroupDef,
                 new XPhysicsBodyDef, new XPhysicsCharacterDef, new XPhysicsConstraintDef, new XPhysicsJointDef,
                 new XPhysicsJointLimitDef, new XPhysicsMeshInstanceDef, new XRenderObjectDef, new XRetargetDef,
                 new XPrimitiveDef, new XSelectionDef, new XSelectionGroupDef, new XSkinnedShapeDef, new XShapeDef,
                 new XQuaternionDef, new XSkinClusterDef, new XTrajectoryDef, new XTransformDef, new XVector3Def,
                 new XToolDef, new XJointControllerDef, new XJointLimitControllerDef,
                 new XMeshInstanceControllerDef, new XObjectControllerDef, new XPhysicsBodyControllerDef,
                 new XTrajectoryControllerDef, new XViewportSettingsDef, new KQXUI::XAttributeEditorSettingsDef,
                 new KQXUI::XCurveEditorSettingsDef, new KQXUI::XTimelineEditorSettingsDef});
}

void createDefaultCommandObjects(KQX::XSettings& settings)
{
    KQX::CreateCommandSettings(settings);
}

// The lookup key and the new object's name are the same string, which is what lets a later call
// find the object and skip it. In a scene that holds just the curve editor's object, the loop
// passes over that one and makes the other two.
void createEditorSettingsObjects(KQX::XScene& scene)
{
    // The list holds the addresses of the static TypeID strings, so no string is copied.
    for (const std::wstring* type : {&KQXUI::XAttributeEditorSettings::TypeID, &KQXUI::XCurveEditorSettings::TypeID,
                                     &KQXUI::XTimelineEditorSettings::TypeID}) {
        // Without a scene graph nothing can be looked up, so the type counts as missing and its
        // object is made.
        if (scene.SceneGraph() && scene.SceneGraph()->Node(*type))
            continue;
        KQX::XObject object = scene.CreateObject(*type);
        object.Initialize();
        object.SetName(*type, true);
    }
}

} // namespace kalvora
