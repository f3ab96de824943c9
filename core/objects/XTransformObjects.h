#pragma once
/// \file
/// The typed handles of the transforms that carry a scene tool or helper,
/// each a transform told apart by its own node type, with their
/// definitions: KQX::XCamera (sg::CameraNode), KQX::XLight (sg::LightNode),
/// KQX::XPoleVector (sg::PoleVectorNode), KQX::XIKHandle (sg::IKHandleNode)
/// and KQX::XJointRetargetParams (sg::JointRetargetParamsNode). Object type:
/// the class name without its X. Accessors return the node's attribute at a
/// fixed index (0 to 50 are the transform's). The trajectory, a transform of
/// the same kind, has its own header with its edits
/// (core/animation/XTrajectory.h).

#include "core/objects/XTransform.h"
#include "core/values/XColour.h"
#include "core/values/XVector3.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/nodetypes/IKHandleNode.h"
#include "scenegraph/nodetypes/JointRetargetParamsNode.h"
#include "scenegraph/nodetypes/LightNode.h"
#include "scenegraph/nodetypes/PoleVectorNode.h"

namespace KQX {

class XCamera;
class XCameraDef;
class XIKHandle;
class XIKHandleDef;
class XIKSolver;
class XJoint;
class XLight;
class XLightDef;
class XPoleVector;
class XPoleVectorDef;
class XJointRetargetParams;
class XJointRetargetParamsDef;

inline constexpr wchar_t CameraTypeName[] = L"Camera";
inline constexpr wchar_t IKHandleTypeName[] = L"IKHandle";
inline constexpr wchar_t LightTypeName[] = L"Light";
inline constexpr wchar_t PoleVectorTypeName[] = L"PoleVector";
inline constexpr wchar_t JointRetargetParamsTypeName[] = L"JointRetargetParams";

using XCameraTable = XTypedTable<XCamera, XTransform, XCameraDef, CameraTypeName, XNodeTypeList<sg::CameraNode>>;
using XIKHandleTable = XTypedTable<XIKHandle, XTransform, XIKHandleDef, IKHandleTypeName, XNodeTypeList<sg::IKHandleNode>>;
using XLightTable = XTypedTable<XLight, XTransform, XLightDef, LightTypeName, XNodeTypeList<sg::LightNode>>;
using XPoleVectorTable = XTypedTable<XPoleVector, XTransform, XPoleVectorDef, PoleVectorTypeName, XNodeTypeList<sg::PoleVectorNode>>;
using XJointRetargetParamsTable = XTypedTable<XJointRetargetParams, XTransform, XJointRetargetParamsDef, JointRetargetParamsTypeName, XNodeTypeList<sg::JointRetargetParamsNode>>;

class XCamera : public XTypedObject<XCameraTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName;           ///< "camera"
    static const std::wstring PerspectiveCameraName; ///< "perspective"
    static const std::wstring TopCameraName;         ///< "top"
    static const std::wstring FrontCameraName;       ///< "front"
    static const std::wstring SideCameraName;        ///< "side"
    static const XColour DefaultColour;              ///< (0.5, 0.2, 0, 1)
    static constexpr float DefaultViewingAngle = 60.0f; ///< degrees
    static constexpr float DefaultViewingWidth = 3.0f;
    static constexpr float DefaultNearClipDistance = 0.01f;
    static constexpr float DefaultFarClipDistance = 1000.0f;
    static constexpr float DefaultAspectRatio = 1.85f;
    static constexpr float DefaultPerspectiveTX = 1.8f, DefaultPerspectiveTY = 0.5f, DefaultPerspectiveTZ = 1.8f;
    static constexpr float DefaultTopTX = 0.0f, DefaultTopTY = 20.0f, DefaultTopTZ = 0.0f;
    static constexpr float DefaultFrontTX = 0.0f, DefaultFrontTY = 0.0f, DefaultFrontTZ = 20.0f;
    static constexpr float DefaultSideTX = 20.0f, DefaultSideTY = 0.0f, DefaultSideTZ = 0.0f;

    /// 0 "Perspective", 1 "Orthographic".
    XAttribute CameraType() const { return Attribute(51); }
    XAttribute NearClipDistance() const { return Attribute(52); }
    XAttribute FarClipDistance() const { return Attribute(53); }
    /// Radians.
    XAttribute ViewingAngle() const { return Attribute(54); }
    XAttribute ViewingWidth() const { return Attribute(55); }
    /// The distance to the point the camera orbits.
    XAttribute OrbitDistance() const { return Attribute(56); }
    XAttribute AspectRatio() const { return Attribute(57); }

    /// Places the camera at (x, y, z) looking at the origin: pitch about X,
    /// yaw about Y over the full circle, no roll, and the orbit distance the
    /// distance to the origin (XCamera.cpp).
    XCamera& SetPosition(float x, float y, float z);
    /// Frames the box between two opposite corners (in either order, world
    /// coordinates): keeps the camera's direction and moves it back along
    /// its axis until the box fills the view, as the camera node's own zoom
    /// does for a view of the camera's `AspectRatio` (width over height). A
    /// perspective camera gets the distance and orbit distance, an
    /// orthographic one the viewing width. Nothing for an invalid or locked
    /// camera, corners that are not finite, or a viewing angle that frames
    /// nothing (XCamera.cpp).
    XCamera& ZoomToFit(const KQP::Vector3& corner, const KQP::Vector3& opposite);
    /// The same with the corners as vectors.
    XCamera& ZoomToFit(const XVector3& corner, const XVector3& opposite)
    {
        return ZoomToFit(corner.AsVector(), opposite.AsVector());
    }

protected:
    /// The transform's defaults, then hidden, perspective, the lens and
    /// clip values, the camera colour, and zero channels and orbit distance.
    void onInitialize() override;
    // A system camera of its own scene stays as it is (XSystemObjects.cpp).
    bool supportsDeletion() const override { return !isSystemCamera(); }
    bool supportsRenaming() const override { return !isSystemCamera(); }
    bool supportsReparenting() const override { return !isSystemCamera(); }
    /// One of the four cameras of the object's own scene.
    bool isSystemCamera() const;
};
class XCameraDef : public XTypedDef<XCameraTable> {};

/// The goal of one IK chain: names the chain's solver, root joint and end
/// effector, and carries the chain's solver settings (XIKObjects.cpp).
class XIKHandle : public XTypedObject<XIKHandleTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName;   ///< "ikHandle"
    static const std::wstring DefaultSuffix; ///< "_IK"
    static const XColour DefaultColour;      ///< (1, 0, 0.4, 1)

    /// "IKSolver": the reference to the solver node.
    XAttribute IKSolverReference() const { return Attribute(51); }
    /// "IKRoot": the reference to the chain's root joint.
    XAttribute IKRootReference() const { return Attribute(52); }
    /// "IKEffector": the reference to the chain's end effector.
    XAttribute IKEffectorReference() const { return Attribute(53); }
    XAttribute IKRootWorldMatrix() const { return Attribute(54); }
    XAttribute IKEndEffectorWorldMatrix() const { return Attribute(55); }
    XAttribute IKHandleEnabled() const { return Attribute(56); }
    /// The compound of the handle's solver settings (mode, bias, pole vectors).
    XAttribute SolverParameters() const { return Attribute(57); }
    XAttribute IsPrimary() const { return Attribute(58); }

    /// The referenced solver; an invalid handle when there is none.
    XIKSolver Solver() const;
    /// The referenced root as a joint; invalid when there is none or it is
    /// no joint.
    XJoint RootJoint() const;
    /// The referenced end effector; invalid when there is none.
    XTransform EndEffectorTransform() const;

protected:
    /// The transform's defaults, then the handle colour (no name of its own).
    void onInitialize() override;
};
class XIKHandleDef : public XTypedDef<XIKHandleTable> {};

class XLight : public XTypedObject<XLightTable> {
public:
    using XTypedObject::XTypedObject;
};
class XLightDef : public XTypedDef<XLightTable> {};

/// A transform whose rotated y axis sets the plane of an IK chain, for the
/// chain's control joint and end effector (XPoleVector.cpp). The creation
/// command names the pole vector and the transforms it makes with the
/// suffixes below.
class XPoleVector : public XTypedObject<XPoleVectorTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName;                ///< "poleVector"
    static const std::wstring DefaultControlPoleSuffix;   ///< "_controlPole"
    static const std::wstring DefaultReferencePoleSuffix; ///< "_referencePole"
    static const std::wstring DefaultReferentSuffix;      ///< "_referent"
    static const XColour DefaultColour;                   ///< (0.25, 0.5, 0, 1)

    /// A reference to a transform.
    XAttribute ControlJoint() const { return Attribute(51); }
    /// A reference to a transform.
    XAttribute EndEffector() const { return Attribute(52); }
    XAttribute Enabled() const { return Attribute(53); }
    XAttribute Weight() const { return Attribute(54); }
    /// Computed: the y axis of the pole vector's rotation.
    XAttribute PoleVector() const { return Attribute(55); }

protected:
    /// The transform's defaults, then the pole-vector colour (no name of
    /// its own).
    void onInitialize() override;
};
class XPoleVectorDef : public XTypedDef<XPoleVectorTable> {};

/// One joint's retarget parameters, held as a transform whose local matrix
/// is the parameters' reference frame (XRetargetObjects.cpp).
class XJointRetargetParams : public XTypedObject<XJointRetargetParamsTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultSuffix; ///< "_retarget"

    /// The compound of the joint's retarget parameters (tag, reference
    /// joint and frame, weights, mirroring, limits).
    XAttribute Parameters() const { return Attribute(51); }

protected:
    /// The object's defaults only: the node keeps its own transform values,
    /// name, visibility and colour.
    void onInitialize() override;
};
class XJointRetargetParamsDef : public XTypedDef<XJointRetargetParamsTable> {};

extern template class XTypedObject<XCameraTable>;
extern template class XTypedDef<XCameraTable>;
extern template class XTypedObject<XIKHandleTable>;
extern template class XTypedDef<XIKHandleTable>;
extern template class XTypedObject<XLightTable>;
extern template class XTypedDef<XLightTable>;
extern template class XTypedObject<XPoleVectorTable>;
extern template class XTypedDef<XPoleVectorTable>;
extern template class XTypedObject<XJointRetargetParamsTable>;
extern template class XTypedDef<XJointRetargetParamsTable>;

} // namespace KQX
