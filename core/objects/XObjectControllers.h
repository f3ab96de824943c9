#pragma once
/// \file
/// The typed handles of the object controllers, the nodes that drive an
/// object from the interactive and physics controllers, with their
/// definitions: KQX::XObjectController (sg::ObjectControllerNode) and its
/// kinds KQX::XJointController, KQX::XJointLimitController,
/// KQX::XMeshInstanceController, KQX::XPhysicsBodyController and
/// KQX::XTrajectoryController, each on the node type of the same name.
///
/// A controller decides what a tool gesture does to one kind of scene
/// object. The scene owns one instance per class and finds it by the
/// object's node type (XScene::FindObjectController); the tools hand every
/// step to it. Each public dispatcher calls the object-mode handler while
/// the scene's selection is in object edit mode, else the sub-object-mode
/// handler; the kinds override handlers only. The base class is also the
/// default controller: it moves, rotates and scales the object's transform
/// (a shape's parent transform), scaling from the scale cached when the
/// gesture began, so a scale step carries the factor since that moment.
/// The controller's node holds its drop-off options.

#include "core/objects/XObject.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTypedObject.h"
#include "core/values/XColour.h"
#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"
#include "scenegraph/nodetypes/ControllerNodes.h"

#include <type_traits>

namespace KQX {

class XScene;
class XObjectController;
class XObjectControllerDef;
class XJointController;
class XJointControllerDef;
class XJointLimitController;
class XJointLimitControllerDef;
class XMeshInstanceController;
class XMeshInstanceControllerDef;
class XPhysicsBodyController;
class XPhysicsBodyControllerDef;
class XTrajectoryController;
class XTrajectoryControllerDef;

inline constexpr wchar_t ObjectControllerTypeName[] = L"ObjectController";
inline constexpr wchar_t JointControllerTypeName[] = L"JointController";
inline constexpr wchar_t JointLimitControllerTypeName[] = L"JointLimitController";
inline constexpr wchar_t MeshInstanceControllerTypeName[] = L"MeshInstanceController";
inline constexpr wchar_t PhysicsBodyControllerTypeName[] = L"PhysicsBodyController";
inline constexpr wchar_t TrajectoryControllerTypeName[] = L"TrajectoryController";

using XObjectControllerTable = XTypedTable<XObjectController, XObject, XObjectControllerDef, ObjectControllerTypeName, XNodeTypeList<sg::ObjectControllerNode>>;
using XJointControllerTable = XTypedTable<XJointController, XObjectController, XJointControllerDef, JointControllerTypeName, XNodeTypeList<sg::JointControllerNode>>;
using XJointLimitControllerTable = XTypedTable<XJointLimitController, XObjectController, XJointLimitControllerDef, JointLimitControllerTypeName, XNodeTypeList<sg::JointLimitControllerNode>>;
using XMeshInstanceControllerTable = XTypedTable<XMeshInstanceController, XObjectController, XMeshInstanceControllerDef, MeshInstanceControllerTypeName, XNodeTypeList<sg::MeshInstanceControllerNode>>;
using XPhysicsBodyControllerTable = XTypedTable<XPhysicsBodyController, XObjectController, XPhysicsBodyControllerDef, PhysicsBodyControllerTypeName, XNodeTypeList<sg::PhysicsBodyControllerNode>>;
using XTrajectoryControllerTable = XTypedTable<XTrajectoryController, XObjectController, XTrajectoryControllerDef, TrajectoryControllerTypeName, XNodeTypeList<sg::TrajectoryControllerNode>>;

class XObjectController : public XTypedObject<XObjectControllerTable> {
public:
    using XTypedObject::XTypedObject;

    XAttribute DropoffEnabled() const { return Attribute(8); }
    /// 0 "CurveDropoff", 1 "RadialDropoff".
    XAttribute DropoffMode() const { return Attribute(9); }
    XAttribute DropoffRange() const { return Attribute(10); }
    XAttribute DropoffPinch() const { return Attribute(11); }
    XAttribute DropoffBubble() const { return Attribute(12); }

    /// The transform a gesture on `object` edits: the object itself when it
    /// is a transform, the parent of a primitive shape, else empty.
    static XTransform AsTransform(const XObject& object);

    /// The drop-off weight of one sub-entity under the gesture; 0 here.
    virtual float Weight(XScene& scene, XObject& object, int entityIndex, int subEntityIndex) const;
    /// Recomputes cached weights; nothing here.
    virtual void UpdateWeights(XScene& scene, XObject& object);
    /// The manipulator frame in a sub-object mode; identity here.
    virtual XMatrix SubObjectToolFrame(XScene& scene, XObject& object, float step);
    virtual XMatrix SubObjectToolFrameWorldAligned(XScene& scene, XObject& object, float step);
    /// The edit modes the object's kind offers; only 0 (object mode) here.
    virtual bool SupportsEditMode(int mode) const;
    /// The colour of a sub-entity; (0, 0, 0, 1) here.
    virtual void RenderColour(XScene& scene, XObject& object, const XColour& selectionColour, int entityIndex,
                              XColour& colour, int subEntityIndex) const;

    // The dispatchers the tools call.
    virtual void onMoveToolEnter(XScene& scene, XObject& object);
    virtual void onMoveToolRun(XScene& scene, XObject& object, const XVector3& step);
    virtual void onMoveToolExit(XScene& scene, XObject& object);
    virtual void onRotateToolEnter(XScene& scene, XObject& object);
    virtual void onRotateToolRun(XScene& scene, XObject& object, const XVector3& axis, float angle);
    virtual void onRotateToolExit(XScene& scene, XObject& object);
    virtual void onScaleToolEnter(XScene& scene, XObject& object);
    virtual void onScaleToolRun(XScene& scene, XObject& object, const XVector3& scale);
    virtual void onScaleToolExit(XScene& scene, XObject& object);
    virtual void onTimingToolEnter(XScene& scene, XObject& object);
    virtual void onTimingToolRun(XScene& scene, XObject& object, float slide, float scale);
    virtual void onTimingToolExit(XScene& scene, XObject& object);

protected:
    // Object-mode handlers. The base moves, turns and scales the object's
    // transform; the others do nothing.
    virtual void onMoveToolEnterObject(XScene&, XObject&) {}
    /// WorldTranslate of the object's transform.
    virtual void onMoveToolRunObject(XScene& scene, XObject& object, const XVector3& step);
    virtual void onMoveToolExitObject(XScene&, XObject&) {}
    virtual void onRotateToolEnterObject(XScene&, XObject&) {}
    /// WorldRotateByAxisAngle of the object's transform.
    virtual void onRotateToolRunObject(XScene& scene, XObject& object, const XVector3& axis, float angle);
    virtual void onRotateToolExitObject(XScene&, XObject&) {}
    virtual void onScaleToolEnterObject(XScene&, XObject&) {}
    /// The scale the transform had when the gesture began (the scene's
    /// transform cache) times `scale`; nothing when it is not cached.
    virtual void onScaleToolRunObject(XScene& scene, XObject& object, const XVector3& scale);
    virtual void onScaleToolExitObject(XScene&, XObject&) {}
    virtual void onTimingToolEnterObject(XScene&, XObject&) {}
    virtual void onTimingToolRunObject(XScene&, XObject&, float, float) {}
    virtual void onTimingToolExitObject(XScene&, XObject&) {}

    // Sub-object-mode handlers: nothing in the base.
    virtual void onMoveToolEnterSubObject(XScene&, XObject&) {}
    virtual void onMoveToolRunSubObject(XScene&, XObject&, const XVector3&) {}
    virtual void onMoveToolExitSubObject(XScene&, XObject&) {}
    virtual void onRotateToolEnterSubObject(XScene&, XObject&) {}
    virtual void onRotateToolRunSubObject(XScene&, XObject&, const XVector3&, float) {}
    virtual void onRotateToolExitSubObject(XScene&, XObject&) {}
    virtual void onScaleToolEnterSubObject(XScene&, XObject&) {}
    virtual void onScaleToolRunSubObject(XScene&, XObject&, const XVector3&) {}
    virtual void onScaleToolExitSubObject(XScene&, XObject&) {}
    virtual void onTimingToolEnterSubObject(XScene&, XObject&) {}
    virtual void onTimingToolRunSubObject(XScene&, XObject&, float, float) {}
    virtual void onTimingToolExitSubObject(XScene&, XObject&) {}

private:
    /// Calls the object-mode handler while the scene's selection is in
    /// object edit mode, else the sub-object-mode one.
    template <class... Args>
    void dispatch(XScene& scene, void (XObjectController::*objectMode)(XScene&, XObject&, Args...),
                  void (XObjectController::*subObjectMode)(XScene&, XObject&, Args...), XObject& object,
                  std::type_identity_t<Args>... args);
};
class XObjectControllerDef : public XTypedDef<XObjectControllerTable> {};

/// Rotating a joint carries its limit along when AutoRotateJointLimits is
/// set or the limit is a hinge (XJointControllers.cpp).
class XJointController : public XTypedObject<XJointControllerTable> {
public:
    using XTypedObject::XTypedObject;

    XAttribute AutoRotateJointLimits() const { return Attribute(13); }

protected:
    void onRotateToolRunObject(XScene& scene, XObject& object, const XVector3& axis, float angle) override;
};
class XJointControllerDef : public XTypedDef<XJointControllerTable> {};

/// Rotating a hinge limit (or any limit with RotateMovingFrameOffset set)
/// turns its moving frame with it; scaling a physics joint limit scales the
/// swing angles by x and y and the twist angle by z from the values cached
/// when the gesture began (XJointControllers.cpp).
class XJointLimitController : public XTypedObject<XJointLimitControllerTable> {
public:
    using XTypedObject::XTypedObject;

    XAttribute RotateMovingFrameOffset() const { return Attribute(13); }

protected:
    void onRotateToolRunObject(XScene& scene, XObject& object, const XVector3& axis, float angle) override;
    void onScaleToolRunObject(XScene& scene, XObject& object, const XVector3& scale) override;

private:
    /// A factor never shrinks an angle to 0 or turns it round.
    static constexpr float DefaultMinimumScaleFactor = 0.001f;
};
class XJointLimitControllerDef : public XTypedDef<XJointLimitControllerTable> {};

/// Scaling a mesh instance scales the transform that carries it, from the
/// scale cached when the gesture began, unless that transform is the
/// scene's origin (XShapeControllers.cpp).
class XMeshInstanceController : public XTypedObject<XMeshInstanceControllerTable> {
public:
    using XTypedObject::XTypedObject;

protected:
    void onScaleToolRunObject(XScene& scene, XObject& object, const XVector3& scale) override;
};
class XMeshInstanceControllerDef : public XTypedDef<XMeshInstanceControllerTable> {};

/// Scaling a physics body changes its primitive's dimensions instead of a
/// transform's scale, so the simulated shape stays unscaled: a box's width,
/// height and length follow x, y and z; a capsule's or cylinder's radius the
/// first of x and y that is not 1 and its length z; a sphere's radius the
/// first component that is not 1. Each step scales the dimensions cached
/// when the gesture began; a factor of 0 or less leaves its dimension as it
/// is (XShapeControllers.cpp).
class XPhysicsBodyController : public XTypedObject<XPhysicsBodyControllerTable> {
public:
    using XTypedObject::XTypedObject;

protected:
    /// The controller's defaults, then the settings node's name
    /// "PhysicsBodyTool".
    void onInitialize() override;
    void onScaleToolRunObject(XScene& scene, XObject& object, const XVector3& scale) override;
};
class XPhysicsBodyControllerDef : public XTypedDef<XPhysicsBodyControllerTable> {};

class XTrajectoryController : public XTypedObject<XTrajectoryControllerTable> {
public:
    using XTypedObject::XTypedObject;
};
class XTrajectoryControllerDef : public XTypedDef<XTrajectoryControllerTable> {};

extern template class XTypedObject<XObjectControllerTable>;
extern template class XTypedDef<XObjectControllerTable>;
extern template class XTypedObject<XJointControllerTable>;
extern template class XTypedDef<XJointControllerTable>;
extern template class XTypedObject<XJointLimitControllerTable>;
extern template class XTypedDef<XJointLimitControllerTable>;
extern template class XTypedObject<XMeshInstanceControllerTable>;
extern template class XTypedDef<XMeshInstanceControllerTable>;
extern template class XTypedObject<XPhysicsBodyControllerTable>;
extern template class XTypedDef<XPhysicsBodyControllerTable>;
extern template class XTypedObject<XTrajectoryControllerTable>;
extern template class XTypedDef<XTrajectoryControllerTable>;

} // namespace KQX
