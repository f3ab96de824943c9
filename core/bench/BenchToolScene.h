#pragma once
/// \file
/// A bound scene for the benchmarks of tools and controllers: the
/// definitions of the scene's fixed objects, its tools and controllers,
/// joints with limits and animation curves.

#include "core/animation/XAnimation.h"
#include "core/animation/XAnimationLayers.h"
#include "core/application/XScene.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XModule.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTool.h"
#include "core/objects/XTransformObjects.h"

#include <initializer_list>

namespace KQX::bench {

/// Registers those definitions with the scene, then makes the scene new.
inline void bindScene(XScene& scene)
{
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XRenderObjectDef, new XTransformDef, new XCameraDef, new XJointDef, new XJointLimitDef,
             new XMatrixConversionDef, new XAnimationDef, new XGridDef, new XSceneSettingsDef, new XSelectionDef,
             new XAnimationLayersDef, new XDisplayGroupDef, new XSelectionGroupDef, new XCollisionGroupDef,
             new XSelectToolDef, new XMoveToolDef, new XRotateToolDef, new XScaleToolDef, new XTimingToolDef,
             new XViewportSettingsDef, new XObjectControllerDef, new XJointControllerDef,
             new XJointLimitControllerDef, new XTrajectoryControllerDef, new XPhysicsBodyControllerDef,
             new XMeshInstanceControllerDef})
        scene.CoreModule().Register(definition);
    scene.New();
}

} // namespace KQX::bench
