#pragma once
/// \file
/// The typed handles of the objects that are not scene objects but nodes
/// of the dependency graph the scene evaluates, each built on its own node
/// type, with their definitions: KQX::XAnimation (sg::AnimationNode) and
/// KQX::XAnimationLayers, whose headers live in core/animation/,
/// KQX::XAimConstraint, KQX::XKinematicsConstraint, KQX::XIKSolver,
/// KQX::XJointIKParams, KQX::XRetarget, KQX::XMaterial,
/// KQX::XMatrixConversion, KQX::XMesh and KQX::XNull (sg::NullNode).
/// Object type: the class name without its X. Accessors return the node's
/// attribute at a fixed index (0 to 7 are the scene node's).

#include "core/animation/XAnimation.h"
#include "core/animation/XAnimationLayers.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XMaterialAttributes.h"
#include "core/objects/XObject.h"
#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/AimConstraintNode.h"
#include "scenegraph/nodetypes/IKSolverNode.h"
#include "scenegraph/nodetypes/JointIKParamsNode.h"
#include "scenegraph/nodetypes/KinematicsConstraintNode.h"
#include "scenegraph/nodetypes/MaterialNodes.h"
#include "scenegraph/nodetypes/MatrixConversionNode.h"
#include "scenegraph/nodetypes/MeshNode.h"
#include "scenegraph/nodetypes/RetargetNode.h"
#include "scenegraph/nodetypes/UtilityNodes.h"

namespace KQX {

class XAimConstraint;
class XAimConstraintDef;
class XKinematicsConstraint;
class XTransform;
class XKinematicsConstraintDef;
class XIKSolver;
class XIKSolverDef;
class XJointIKParams;
class XJointIKParamsDef;
class XRetarget;
class XRetargetDef;
class XMaterial;
class XMaterialDef;
class XMatrixConversion;
class XMatrixConversionDef;
class XMesh;
class XMeshDef;
class XNull;
class XNullDef;

inline constexpr wchar_t AimConstraintTypeName[] = L"AimConstraint";
inline constexpr wchar_t KinematicsConstraintTypeName[] = L"KinematicsConstraint";
inline constexpr wchar_t IKSolverTypeName[] = L"IKSolver";
inline constexpr wchar_t JointIKParamsTypeName[] = L"JointIKParams";
inline constexpr wchar_t RetargetTypeName[] = L"Retarget";
inline constexpr wchar_t MaterialTypeName[] = L"Material";
inline constexpr wchar_t MatrixConversionTypeName[] = L"MatrixConversion";
inline constexpr wchar_t MeshTypeName[] = L"Mesh";
inline constexpr wchar_t NullTypeName[] = L"Null";

using XAimConstraintTable = XTypedTable<XAimConstraint, XObject, XAimConstraintDef, AimConstraintTypeName, XNodeTypeList<sg::AimConstraintNode>>;
using XKinematicsConstraintTable = XTypedTable<XKinematicsConstraint, XObject, XKinematicsConstraintDef, KinematicsConstraintTypeName, XNodeTypeList<sg::KinematicsConstraintNode>>;
using XIKSolverTable = XTypedTable<XIKSolver, XObject, XIKSolverDef, IKSolverTypeName, XNodeTypeList<sg::IKSolverNode>>;
using XJointIKParamsTable = XTypedTable<XJointIKParams, XObject, XJointIKParamsDef, JointIKParamsTypeName, XNodeTypeList<sg::JointIKParamsNode>>;
using XRetargetTable = XTypedTable<XRetarget, XObject, XRetargetDef, RetargetTypeName, XNodeTypeList<sg::RetargetNode>>;
using XMaterialTable = XTypedTable<XMaterial, XObject, XMaterialDef, MaterialTypeName, XNodeTypeList<sg::MaterialNode>>;
using XMatrixConversionTable = XTypedTable<XMatrixConversion, XObject, XMatrixConversionDef, MatrixConversionTypeName, XNodeTypeList<sg::MatrixConversionNode>>;
using XMeshTable = XTypedTable<XMesh, XObject, XMeshDef, MeshTypeName, XNodeTypeList<sg::MeshNode>>;
using XNullTable = XTypedTable<XNull, XObject, XNullDef, NullTypeName, XNodeTypeList<sg::NullNode>>;

/// The local XYZ Euler rotation (radians) that points a transform's Z axis
/// at a target, rolled by an up object; the inputs are world matrices. It
/// keeps the name the database gives it.
class XAimConstraint : public XTypedObject<XAimConstraintTable> {
public:
    using XTypedObject::XTypedObject;

    /// The target's world matrix.
    XAttribute WorldIn() const { return Attribute(8); }
    /// The up object's world matrix.
    XAttribute UpVectorIn() const { return Attribute(9); }
    /// The constrained transform's parent's world matrix.
    XAttribute ParentWorldIn() const { return Attribute(10); }
    XAttribute LocalEulerOutX() const { return Attribute(11); }
    XAttribute LocalEulerOutY() const { return Attribute(12); }
    XAttribute LocalEulerOutZ() const { return Attribute(13); }
};
class XAimConstraintDef : public XTypedDef<XAimConstraintTable> {};

/// A blend constraint: the weighted blend of its targets' world matrices,
/// under the constrained transform's parent, drives that transform's
/// translation, rotation or both through one matrix conversion object kept
/// under the constraint. No errors are reported; a refused call changes
/// nothing. Every operation answers the constraint.
class XKinematicsConstraint : public XTypedObject<XKinematicsConstraintTable> {
public:
    using XTypedObject::XTypedObject;

    /// The kinematics constraint that feeds `channel`: its driver when that
    /// is one, or the constraint that holds the driving matrix conversion;
    /// empty when none.
    static XKinematicsConstraint Feeding(const XAttribute& channel);

    /// Compounds of "Matrix" (0), "OffsetMatrix" (1) and "Weight" (2).
    XAttribute InputMatrices() const { return Attribute(8); }
    XAttribute ParentWorldIn() const { return Attribute(9); }
    XAttribute LocalTranslationOutX() const { return Attribute(10); }
    XAttribute LocalTranslationOutY() const { return Attribute(11); }
    XAttribute LocalTranslationOutZ() const { return Attribute(12); }
    /// XYZ Euler angles in radians.
    XAttribute LocalEulerOutX() const { return Attribute(13); }
    XAttribute LocalEulerOutY() const { return Attribute(14); }
    XAttribute LocalEulerOutZ() const { return Attribute(15); }
    XAttribute LocalMatrix() const { return Attribute(16); }
    XAttribute NormalizeWeights() const { return Attribute(17); }

    /// Drives `constrained` from the targets (transforms), replacing the
    /// previous targets and the previous conversion. A channel group that
    /// something already drives is left out; nothing happens when both are
    /// left out, when either handle is invalid or the list is empty.
    XKinematicsConstraint& Constrain(const XTransform& constrained, const KQutils::Vector<XObject>& targets,
                                     bool translation, bool rotation);
    XKinematicsConstraint& Constrain(const XTransform& constrained, const XTransform& target, bool translation,
                                     bool rotation);
    XKinematicsConstraint& Constrain(const XTransform& constrained, const XTransform& target);
    XKinematicsConstraint& Constrain(const XTransform& constrained, const KQutils::Vector<XObject>& targets);
    /// Both channel groups, whatever the flag says: what it would select is
    /// not settled, and the callers pass true.
    XKinematicsConstraint& Constrain(const XTransform& constrained, const XTransform& target, bool);
    XKinematicsConstraint& Constrain(const XTransform& constrained, const KQutils::Vector<XObject>& targets, bool);
    /// Removes every target.
    XKinematicsConstraint& ClearTargets();
    /// Appends a target fed by its world matrix; every target then weighs
    /// 1 / (number of targets).
    XKinematicsConstraint& AddTarget(const XTransform& target);

protected:
    /// The object's defaults, then the name "constraint".
    void onInitialize() override;
};
class XKinematicsConstraintDef : public XTypedDef<XKinematicsConstraintTable> {};

/// One IK rig: its joint hierarchy, handles, bind poses and solver
/// settings, as arrays over a fixed joint order (XIKObjects.cpp). A solver
/// cannot be deleted: Delete refuses it with a logged line, and deleting
/// an object it drives leaves it in place.
class XIKSolver : public XTypedObject<XIKSolverTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "IKSolver"

    XAttribute AllowCompute() const { return Attribute(1); }
    /// "IKHandles": references to the rig's IK handles.
    XAttribute IKHandleReferences() const { return Attribute(8); }
    /// "EndEffectors": references, one per end effector.
    XAttribute EndEffectorTransforms() const { return Attribute(9); }
    XAttribute RootJoints() const { return Attribute(10); }
    /// Parent index per joint, negative for none.
    XAttribute JointHierarchy() const { return Attribute(11); }
    /// Joint index per end effector.
    XAttribute EndEffectorIndexList() const { return Attribute(12); }
    /// Joint index per root.
    XAttribute RootIndexList() const { return Attribute(13); }
    /// Target matrix per end effector.
    XAttribute InputTargets() const { return Attribute(14); }
    /// Per pose, one matrix per joint.
    XAttribute BindPoses() const { return Attribute(15); }
    /// Local matrix per joint.
    XAttribute InputGeometry() const { return Attribute(16); }
    /// Computed: the solved local matrix per joint.
    XAttribute OutputGeometry() const { return Attribute(17); }
    XAttribute IKHandleEnabled() const { return Attribute(18); }
    XAttribute IKSolverEnabled() const { return Attribute(19); }
    XAttribute DrawDebugLines() const { return Attribute(20); }
    XAttribute RootLocked() const { return Attribute(21); }
    XAttribute LockRootX() const { return Attribute(22); }
    XAttribute LockRootY() const { return Attribute(23); }
    XAttribute LockRootZ() const { return Attribute(24); }
    XAttribute ContinuousMode() const { return Attribute(25); }
    XAttribute MaxIterations() const { return Attribute(26); }
    XAttribute MoreBias() const { return Attribute(27); }
    XAttribute ReverseBias() const { return Attribute(28); }
    XAttribute PositionAccuracy() const { return Attribute(29); }
    XAttribute OrientationAccuracy() const { return Attribute(30); }
    XAttribute DisableAllLimits() const { return Attribute(31); }
    /// Settings compound per end effector.
    XAttribute IKHandleParams() const { return Attribute(32); }
    /// Parameter compound per joint.
    XAttribute JointIKParams() const { return Attribute(33); }
    /// References to the rig builder's helper objects.
    XAttribute AssociatedObjects() const { return Attribute(34); }

    /// Rebuilds the solver node's internal solver from its arrays now; a
    /// rig that is not consistent stays unbuilt and the node logs why.
    /// Nothing for an invalid handle.
    void Initialise();

protected:
    /// False: see the class comment.
    bool supportsDeletion() const override { return false; }
};
class XIKSolverDef : public XTypedDef<XIKSolverTable> {};

/// One joint's IK parameters in one compound, which the rig connects into
/// its solver's "JointIKParams" element of the joint.
class XJointIKParams : public XTypedObject<XJointIKParamsTable> {
public:
    using XTypedObject::XTypedObject;

    /// The compound of switches, weights, pole vectors and joint limits.
    XAttribute Parameters() const { return Attribute(8); }
};
class XJointIKParamsDef : public XTypedDef<XJointIKParamsTable> {};

/// Carries the motion of a source skeleton over to a target skeleton; each
/// side is held as parallel arrays, one entry per joint
/// (XRetargetObjects.cpp).
class XRetarget : public XTypedObject<XRetargetTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "Retargeter"

    XAttribute AllowCompute() const { return Attribute(1); }
    XAttribute SourceJoints() const { return Attribute(8); }
    XAttribute TargetJoints() const { return Attribute(9); }
    /// Local matrix per source joint.
    XAttribute InputSourceGeometry() const { return Attribute(10); }
    /// Computed: the new local matrix per target joint.
    XAttribute OutputTargetGeometry() const { return Attribute(11); }
    /// Parent index per source joint.
    XAttribute SourceHierarchy() const { return Attribute(12); }
    /// Parent index per target joint.
    XAttribute TargetHierarchy() const { return Attribute(13); }
    XAttribute Enabled() const { return Attribute(14); }
    XAttribute DrawDebugLines() const { return Attribute(15); }
    /// Parameter compound per source joint.
    XAttribute SourceJointParams() const { return Attribute(16); }
    /// Parameter compound per target joint.
    XAttribute TargetJointParams() const { return Attribute(17); }
    XAttribute DisableAllLimits() const { return Attribute(18); }
    /// References to the helper objects made with the retarget.
    XAttribute AssociatedObjects() const { return Attribute(19); }

    /// Rebuilds the retarget node's internal solver from its arrays now; a
    /// rig that is not consistent stays unbuilt and the node logs why.
    /// Nothing for an invalid handle.
    void Initialise();
};
class XRetargetDef : public XTypedDef<XRetargetTable> {};

class XMaterial : public XTypedObject<XMaterialTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "" (the database names it)

    /// The node's "Material" compound (17) as a material attribute.
    XMaterialAttribute Material() const { return XMaterialAttribute(Attribute(17)); }
};
class XMaterialDef : public XTypedDef<XMaterialTable> {};

/// Splits `InputMatrix` into translation and rotation channels; joint
/// limits and characters connect those as outputs to a transform's channels.
class XMatrixConversion : public XTypedObject<XMatrixConversionTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "conversion"

    XAttribute InputMatrix() const { return Attribute(8); }
    XAttribute PreTranslationX() const { return Attribute(9); }
    XAttribute PreTranslationY() const { return Attribute(10); }
    XAttribute PreTranslationZ() const { return Attribute(11); }
    XAttribute PreRotationX() const { return Attribute(12); }
    XAttribute PreRotationY() const { return Attribute(13); }
    XAttribute PreRotationZ() const { return Attribute(14); }
    XAttribute PostRotationX() const { return Attribute(15); }
    XAttribute PostRotationY() const { return Attribute(16); }
    XAttribute PostRotationZ() const { return Attribute(17); }
    XAttribute TranslationX() const { return Attribute(18); }
    XAttribute TranslationY() const { return Attribute(19); }
    XAttribute TranslationZ() const { return Attribute(20); }
    XAttribute RotationX() const { return Attribute(21); }
    XAttribute RotationY() const { return Attribute(22); }
    XAttribute RotationZ() const { return Attribute(23); }
    XAttribute RotationQuaternion() const { return Attribute(24); }

protected:
    /// The object's defaults, then the name "conversion".
    void onInitialize() override;
};
class XMatrixConversionDef : public XTypedDef<XMatrixConversionTable> {};

class XMesh : public XTypedObject<XMeshTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "mesh"

    /// Kept for scripts; the mesh's index sets are drawn as they are, so
    /// there is nothing to triangulate.
    void ComputeTriangles() {}
};
class XMeshDef : public XTypedDef<XMeshTable> {};

class XNull : public XTypedObject<XNullTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "null"
};
class XNullDef : public XTypedDef<XNullTable> {};

extern template class XTypedObject<XAimConstraintTable>;
extern template class XTypedDef<XAimConstraintTable>;
extern template class XTypedObject<XKinematicsConstraintTable>;
extern template class XTypedDef<XKinematicsConstraintTable>;
extern template class XTypedObject<XIKSolverTable>;
extern template class XTypedDef<XIKSolverTable>;
extern template class XTypedObject<XJointIKParamsTable>;
extern template class XTypedDef<XJointIKParamsTable>;
extern template class XTypedObject<XRetargetTable>;
extern template class XTypedDef<XRetargetTable>;
extern template class XTypedObject<XMaterialTable>;
extern template class XTypedDef<XMaterialTable>;
extern template class XTypedObject<XMatrixConversionTable>;
extern template class XTypedDef<XMatrixConversionTable>;
extern template class XTypedObject<XMeshTable>;
extern template class XTypedDef<XMeshTable>;
extern template class XTypedObject<XNullTable>;
extern template class XTypedDef<XNullTable>;

} // namespace KQX
