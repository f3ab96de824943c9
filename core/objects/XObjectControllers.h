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
#include "platform/kqutils/Vector.h"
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

/// The controller of trajectories (XTrajectoryController.cpp). In object
/// mode a trajectory moves, turns and scales like any transform. Its two
/// sub-object edit modes edit the path itself:
/// - mode 1: the translation keys and their tangent points. Sub-object s
///   is key element s for s < n (n key elements), and tangent point s - n
///   for n <= s < 3n: tangent point 2k is the input, 2k + 1 the output
///   control point of element k. Moves, rotations (swirl about the
///   manipulator or bend towards one tip) and scales reach the picked keys
///   and, with drop-off, their neighbours by weight;
/// - mode 2: the timing handles; the timing tool slides the timing around
///   them and scales it about the manipulator's place on the curve.
///
/// The controller keeps the gesture's state of the one trajectory in
/// sub-object mode: the picks and weights of the last UpdateWeights, the
/// curve as it was at the scale tool's entry (a scale step is cumulative,
/// so each step restores it first) and the timing outputs from the timing
/// tool's entry to its exit (the slide is absolute from there). Copies copy
/// that state. Weights are indexed by key element and by timing handle.
class XTrajectoryController : public XTypedObject<XTrajectoryControllerTable> {
public:
    using XTypedObject::XTypedObject;

    /// "Swirl" turns the weighted keys about the manipulator; "Bend" bends
    /// the curve at them.
    enum RotationModes : int { Swirl = 0, Bend = 1 };
    /// The tip a bend keeps in place.
    enum BentSides : int { StartTip = 0, EndTip = 1 };
    /// The kinds of sub-entities of mode 1 the viewport asks about.
    enum SubEntityKinds : int { ControlPoint = 0, TangentsPoint = 1 };

    XAttribute RotationMode() const { return Attribute(13); }
    XAttribute BentSide() const { return Attribute(14); }

    /// In a sub-object mode: mode 1 kind 0, the weight of key element i (1
    /// or 0 by its pick when no weight was computed for it); mode 1 kind 1,
    /// the weight of tangent point i's key, or 1 when that is below epsilon
    /// and the key or the point itself is picked; mode 2, handle i's weight
    /// (or its pick). 0 otherwise.
    float Weight(XScene& scene, XObject& object, int entityIndex, int subEntityIndex) const override;
    /// Recomputes the picks and weights of the current mode from the
    /// selection's sub-objects: with drop-off off the picked keys (handles)
    /// weigh 1 and the rest 0; with it on, by the controller's drop-off.
    void UpdateWeights(XScene& scene, XObject& object) override;
    /// Mode 1: at the mean of the picked keys and tangent points. Mode 2:
    /// at the mean place of the picked handles on the curve, its x axis
    /// along the direction of travel; with the timing tool active this place
    /// becomes the pivot of timing scales. In world space; the identity
    /// without picks or for another object.
    XMatrix SubObjectToolFrame(XScene& scene, XObject& object, float step) override;
    /// Mode 2: SubObjectToolFrame. Otherwise world axes at its translation.
    XMatrix SubObjectToolFrameWorldAligned(XScene& scene, XObject& object, float step) override;
    /// Modes 0, 1 and 2.
    bool SupportsEditMode(int mode) const override;
    /// The kind's colour (control points, tangent points, timing handles)
    /// blended towards the selection colour by the sub-entity's weight.
    void RenderColour(XScene& scene, XObject& object, const XColour& selectionColour, int entityIndex,
                      XColour& colour, int subEntityIndex) const override;

protected:
    static const XColour ControlPointsColour;  ///< (0.75, 0, 0.75, 1)
    static const XColour TangentsPointsColour; ///< (0.75, 0, 0.75, 1)
    static const XColour TimingHandlesColour;  ///< (0.75, 0, 0.75, 1)

    /// Mode 1: moves the weighted keys by the step in the trajectory's
    /// axes, and the picked tangent points of keys that do not move.
    void onMoveToolRunSubObject(XScene& scene, XObject& object, const XVector3& step) override;
    /// Mode 1 with drop-off on: swirls or bends the weighted keys.
    void onRotateToolRunSubObject(XScene& scene, XObject& object, const XVector3& axis, float angle) override;
    /// Remembers every key and tangent point, and the timing curve when
    /// smart editing will rewrite it.
    void onScaleToolEnterSubObject(XScene& scene, XObject& object) override;
    /// Mode 1 with drop-off on: restores the remembered curve, then scales
    /// the weighted keys about the manipulator.
    void onScaleToolRunSubObject(XScene& scene, XObject& object, const XVector3& scale) override;
    /// Mode 2: remembers the timing curve's outputs.
    void onTimingToolEnterSubObject(XScene& scene, XObject& object) override;
    /// Mode 2: slides from the remembered outputs, then scales about the
    /// timing pivot.
    void onTimingToolRunSubObject(XScene& scene, XObject& object, float slide, float scale) override;
    void onTimingToolExitSubObject(XScene& scene, XObject& object) override;

private:
    /// The weight below which a key counts as not moving.
    static constexpr float epsilon = 0.0001f;

    KQutils::Vector<int> m_selectedKeys;          ///< order indices of the picked keys
    KQutils::Vector<int> m_selectedTangentPoints; ///< picked tangent-point numbers
    KQutils::Vector<int> m_selectedTimingHandles;
    KQutils::Vector<float> m_keyWeights;    ///< one per key element
    KQutils::Vector<float> m_timingWeights; ///< one per timing handle
    KQutils::Vector<XVector3> m_cachedKeyPositions;   ///< per element, at scale entry
    KQutils::Vector<XVector3> m_cachedTangentPoints;  ///< input, output per element
    KQutils::Vector<float> m_cachedTimingInputs;      ///< timing keys at scale entry
    KQutils::Vector<float> m_cachedTimingOutputs;
    KQutils::Vector<float> m_cachedTimingToolOutputs; ///< timing outputs at timing entry
    float m_timingPivot = 0.0f; ///< normalised arc length timing scales pivot about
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
