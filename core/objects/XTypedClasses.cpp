// The one place where the typed classes of the core are instantiated: each
// class's type name, definition instance and live-instance counter exist
// here, once per process.

#include "core/animation/XTrajectory.h"
#include "core/objects/XCharacterObjects.h"
#include "core/commands/XCommand.h"
#include "core/objects/XDeformers.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/animation/XKeyframe.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTool.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTransformObjects.h"
#include "core/objects/XTranslator.h"
#include "core/objects/XTypedObjectImpl.h"

namespace KQX {

// Emits the code and statics of both templates for one table, the counterpart of the extern
// template declarations in the class headers. An explicit instantiation covers only members whose
// definitions are visible at that point, so XTypedObjectImpl.h must be included above. A class
// declared extern but not listed below leaves its TypeID, Definition and counter undefined when
// something links against them. The argument must be a single name such as XTranslatorTable: the
// preprocessor would split a spelled-out XTypedTable<...> at its commas. The macro supplies the
// final semicolons, so the uses have none.
#define KQX_INSTANTIATE_TYPED_CLASS(Table)                                                                      \
    template class XTypedObject<Table>;                                                                          \
    template class XTypedDef<Table>;

// Base classes before the classes derived from them.
KQX_INSTANTIATE_TYPED_CLASS(XRenderObjectTable)
KQX_INSTANTIATE_TYPED_CLASS(XTransformTable)
KQX_INSTANTIATE_TYPED_CLASS(XJointTable)
KQX_INSTANTIATE_TYPED_CLASS(XJointLimitTable)
KQX_INSTANTIATE_TYPED_CLASS(XCharacterTable)
KQX_INSTANTIATE_TYPED_CLASS(XKinematicsCharacterTable)
KQX_INSTANTIATE_TYPED_CLASS(XPhysicsCharacterTable)
KQX_INSTANTIATE_TYPED_CLASS(XToolTable)
KQX_INSTANTIATE_TYPED_CLASS(XSelectToolTable)
KQX_INSTANTIATE_TYPED_CLASS(XMoveToolTable)
KQX_INSTANTIATE_TYPED_CLASS(XRotateToolTable)
KQX_INSTANTIATE_TYPED_CLASS(XScaleToolTable)
KQX_INSTANTIATE_TYPED_CLASS(XTimingToolTable)
KQX_INSTANTIATE_TYPED_CLASS(XCommandTable)
KQX_INSTANTIATE_TYPED_CLASS(XPhysicsJointTable)
KQX_INSTANTIATE_TYPED_CLASS(XPhysicsJointLimitTable)
KQX_INSTANTIATE_TYPED_CLASS(XPhysicsConstraintTable)
KQX_INSTANTIATE_TYPED_CLASS(XCameraTable)
KQX_INSTANTIATE_TYPED_CLASS(XIKHandleTable)
KQX_INSTANTIATE_TYPED_CLASS(XLightTable)
KQX_INSTANTIATE_TYPED_CLASS(XPoleVectorTable)
KQX_INSTANTIATE_TYPED_CLASS(XJointRetargetParamsTable)
KQX_INSTANTIATE_TYPED_CLASS(XTrajectoryTable)
KQX_INSTANTIATE_TYPED_CLASS(XShapeTable)
KQX_INSTANTIATE_TYPED_CLASS(XPrimitiveTable)
KQX_INSTANTIATE_TYPED_CLASS(XPhysicsBodyTable)
KQX_INSTANTIATE_TYPED_CLASS(XSkinnedShapeTable)
KQX_INSTANTIATE_TYPED_CLASS(XGridTable)
KQX_INSTANTIATE_TYPED_CLASS(XMeshInstanceTable)
KQX_INSTANTIATE_TYPED_CLASS(XPhysicsMeshInstanceTable)
KQX_INSTANTIATE_TYPED_CLASS(XObjectGroupTable)
KQX_INSTANTIATE_TYPED_CLASS(XDisplayGroupTable)
KQX_INSTANTIATE_TYPED_CLASS(XSelectionGroupTable)
KQX_INSTANTIATE_TYPED_CLASS(XCollisionGroupTable)
KQX_INSTANTIATE_TYPED_CLASS(XSceneSettingsTable)
KQX_INSTANTIATE_TYPED_CLASS(XSelectionTable)
KQX_INSTANTIATE_TYPED_CLASS(XViewportSettingsTable)
KQX_INSTANTIATE_TYPED_CLASS(XKeyframeTable)
KQX_INSTANTIATE_TYPED_CLASS(XDeformerTable)
KQX_INSTANTIATE_TYPED_CLASS(XBlendShapeTable)
KQX_INSTANTIATE_TYPED_CLASS(XSkinClusterTable)
KQX_INSTANTIATE_TYPED_CLASS(XAnimationTable)
KQX_INSTANTIATE_TYPED_CLASS(XAnimationLayersTable)
KQX_INSTANTIATE_TYPED_CLASS(XAimConstraintTable)
KQX_INSTANTIATE_TYPED_CLASS(XKinematicsConstraintTable)
KQX_INSTANTIATE_TYPED_CLASS(XIKSolverTable)
KQX_INSTANTIATE_TYPED_CLASS(XJointIKParamsTable)
KQX_INSTANTIATE_TYPED_CLASS(XRetargetTable)
KQX_INSTANTIATE_TYPED_CLASS(XMaterialTable)
KQX_INSTANTIATE_TYPED_CLASS(XMatrixConversionTable)
KQX_INSTANTIATE_TYPED_CLASS(XMeshTable)
KQX_INSTANTIATE_TYPED_CLASS(XNullTable)
KQX_INSTANTIATE_TYPED_CLASS(XObjectControllerTable)
KQX_INSTANTIATE_TYPED_CLASS(XJointControllerTable)
KQX_INSTANTIATE_TYPED_CLASS(XJointLimitControllerTable)
KQX_INSTANTIATE_TYPED_CLASS(XMeshInstanceControllerTable)
KQX_INSTANTIATE_TYPED_CLASS(XPhysicsBodyControllerTable)
KQX_INSTANTIATE_TYPED_CLASS(XTrajectoryControllerTable)
KQX_INSTANTIATE_TYPED_CLASS(XTranslatorTable)

#undef KQX_INSTANTIATE_TYPED_CLASS

} // namespace KQX
