#pragma once
/// \file
/// The typed handles of the transforms that carry a scene tool or helper,
/// each a transform told apart by its own node type, with their
/// definitions: KQX::XCamera (sg::CameraNode), KQX::XLight (sg::LightNode),
/// KQX::XPoleVector (sg::PoleVectorNode), KQX::XIKHandle (sg::IKHandleNode)
/// and KQX::XJointRetargetParams (sg::JointRetargetParamsNode). Object type:
/// the class name without its X. Their accessors and operations come with
/// each object's own work. The trajectory, a transform of the same kind, has
/// its own header with its edits (core/animation/XTrajectory.h).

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

class XIKHandle : public XTypedObject<XIKHandleTable> {
public:
    using XTypedObject::XTypedObject;
};
class XIKHandleDef : public XTypedDef<XIKHandleTable> {};

class XLight : public XTypedObject<XLightTable> {
public:
    using XTypedObject::XTypedObject;
};
class XLightDef : public XTypedDef<XLightTable> {};

class XPoleVector : public XTypedObject<XPoleVectorTable> {
public:
    using XTypedObject::XTypedObject;
};
class XPoleVectorDef : public XTypedDef<XPoleVectorTable> {};

class XJointRetargetParams : public XTypedObject<XJointRetargetParamsTable> {
public:
    using XTypedObject::XTypedObject;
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
