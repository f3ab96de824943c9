#pragma once
/// \file
/// KQX::XTransform: the typed handle of a transform node, base of every
/// placed object, with its definition KQX::XTransformDef (object type
/// "Transform"; node types sg::TransformBaseNode and sg::TransformNode,
/// either of which makes a valid transform).
///
/// The node holds the transform as channels (translation, rotation, scale,
/// scale pivot, pre-translation, pre- and post-rotation) and computes the
/// local and world matrices from them; the handle names the channels (fixed
/// attribute indices 18 to 50; "ParentWorldMatrix" (17) is the render
/// object's), reads the computed matrices, and decomposes requested local or
/// world matrices back into the channels.
///
/// Conventions: row vectors, A x B applies A first, world = local x parent
/// world. The rotation is kept twice, as the Euler angles RotationX/Y/Z and
/// as RotationQuaternion; the setters write both. The quaternion is always
/// the one of the angles in order XYZ, and angles are extracted in order XYZ
/// except where the transform's own RotationEulerOrder is named. Update
/// modes of SetLocalMatrix / SetWorldMatrix: 0 translation, rotation and
/// scale; 1 translation only; 2 rotation only; any other value nothing.
///
/// The handle keeps no state: readers evaluate the node at the call (dirty
/// matrices are recomputed when read) and setters write the channels at
/// once, in the caller's change block (none is opened here). A setter on an
/// object that is not editable changes nothing and still answers the
/// transform; readers of a handle without a transform node answer identity
/// matrices, zero vectors and identity quaternions. Mutators answer the
/// transform for chaining.

#include "core/objects/XRenderObject.h"
#include "core/values/XColour.h"
#include "core/values/XMatrix.h"
#include "platform/kqutils/Vector.h"
#include "scenegraph/nodetypes/TransformNode.h"

namespace KQX {

class XTransform;
class XTransformDef;
struct XBakePair;
class XTrajectory;

/// An axis of a frame.
enum XDirection { XAxis = 0, YAxis = 1, ZAxis = 2 };
/// What an axis is aimed at: the first child or the mean of the children.
enum XAlignmentMode { AlignToFirstChild = 0, AlignToChildAverage = 1 };

/// The space a bake samples its source in: world space, or the source's
/// local space (its parent's). No other value has a meaning.
enum WorkingFrame : int { WorldWorkingFrame = 0, LocalWorkingFrame = 2 };

struct XTransformTable {
    using Handle = XTransform;
    using Base = XRenderObject;
    using Definition = XTransformDef;
    static constexpr const wchar_t* ObjectType = L"Transform";
    using NodeTypes = XNodeTypeList<sg::TransformBaseNode, sg::TransformNode>;
    static constexpr XTypeListRule Rule = XTypeListRule::Append;
    static constexpr bool AsksBaseToUnregister = true;
};

class XTransform : public XTypedObject<XTransformTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "transform"
    static const XColour DefaultColour;    ///< (0.75, 0.75, 0.75, 1)

    // Reading.
    /// The translation row of the local or the world matrix.
    XVector3 LocalTranslation() const;
    XVector3 WorldTranslation() const;
    /// The rotation of the local matrix (rotation, pre- and post-rotation
    /// together); RotationCombined is the same.
    XQuaternion LocalRotation() const;
    XQuaternion RotationCombined() const { return LocalRotation(); }
    XQuaternion WorldRotation() const;
    /// The XYZ quaternion of the rotation, pre- or post-rotation angles (the
    /// RotationQuaternion attribute is not read).
    XQuaternion Rotation() const;
    XQuaternion PreRotation() const;
    XQuaternion PostRotation() const;
    XVector3 PreTranslation() const;
    /// The node's scale vector; (1, 1, 1) without a transform node.
    XVector3 LocalScale() const;
    /// The lengths of the world matrix's axis rows, so turning an object
    /// does not change its world scale.
    XVector3 WorldScale() const;
    /// The node's factor matrices of the local matrix; the identity without
    /// a transform node.
    XMatrix LocalTranslationMatrix() const;
    XMatrix LocalRotationMatrix() const;
    XMatrix LocalScaleMatrix() const;
    XMatrix LocalPreTranslationMatrix() const;
    XMatrix LocalPreRotationMatrix() const;
    XMatrix LocalPostRotationMatrix() const;
    /// v minus the pre-translation.
    XVector3 SubtractPreTranslation(const XVector3& v) const;
    /// The rotation q with the post- and pre-rotation factors of the local
    /// composition taken off: inverse(Post) x q x inverse(Pre), with the
    /// node's own pre- and post-rotation matrices (identities without a
    /// transform node).
    XQuaternion SubtractPrePostRotation(const XQuaternion& q) const;
    /// m x inverse(parent world) (the parent world as it stands when it is
    /// singular); m x parent world.
    XMatrix ConvertToLocalSpace(const XMatrix& m) const;
    XMatrix ConvertToWorldSpace(const XMatrix& m) const;
    /// The parent object viewed as a transform (its type is not tested).
    XTransform ParentTransform() const;
    /// The top of the unbroken chain of transforms above this one (this one
    /// when its parent is no transform); FindAncestor, which stops below the
    /// scene's origin transform.
    XTransform RootTransform() const;
    /// Appends the children that support "Transform" (joints and the other
    /// derived types included), without clearing.
    const XTransform& ChildTransforms(KQutils::Vector<XObject>& out) const;
    /// Clears the list; then from this object down, for each object visited
    /// its transform children first, then each child visited the same way.
    const XTransform& DescendantTransforms(KQutils::Vector<XObject>& out) const;
    /// The number of transforms above this one (0 for none), counted with
    /// FindParentObject.
    int Depth() const;

    // Writing channels (X, Y, Z in that order).
    XTransform& SetTranslation(const XVector3& v);
    XTransform& SetTranslation(float x, float y, float z) { return SetTranslation(XVector3(x, y, z)); }
    XTransform& SetPreTranslation(const XVector3& v);
    XTransform& SetPreTranslation(float x, float y, float z) { return SetPreTranslation(XVector3(x, y, z)); }
    XTransform& SetScale(const XVector3& v);
    XTransform& SetScale(float x, float y, float z) { return SetScale(XVector3(x, y, z)); }
    /// The rotation angles, and RotationQuaternion the XYZ quaternion of them.
    XTransform& SetRotationEulerAngles(const XVector3& angles);
    /// RotationQuaternion the normalised q, the angles its XYZ angles.
    XTransform& SetRotationQuaternion(const XQuaternion& q);
    XTransform& SetRotationAxisAngle(const XVector3& axis, float angle);
    XTransform& SetPreRotationEulerAngles(const XVector3& angles);
    XTransform& SetPostRotationEulerAngles(const XVector3& angles);
    /// The angles: the XYZ angles of the normalised q.
    XTransform& SetPreRotationQuaternion(const XQuaternion& q);
    XTransform& SetPostRotationQuaternion(const XQuaternion& q);
    /// Identity pre- and post-rotations, then SetLocalMatrix(identity); the
    /// pre-translation and the scale pivots stay, so the translation becomes
    /// minus the pre-translation.
    XTransform& SetIdentity();

    // Writing matrices.
    /// Decomposes m into the channels the mode names: translation = m's
    /// translation row minus the pre-translation; rotation = the Euler angles,
    /// in the transform's own order, of m's rotation with the pre- and
    /// post-rotations taken off (SubtractPrePostRotation); scale = m's scale.
    /// The scale pivots are ignored.
    XTransform& SetLocalMatrix(const XMatrix& m, int mode = 0);
    /// As above from 16 floats (any other count gives the identity).
    XTransform& SetLocalMatrix(const KQutils::Vector<float>& values, int mode = 0);
    /// SetLocalMatrix of ConvertToLocalSpace(m).
    XTransform& SetWorldMatrix(const XMatrix& m, int mode = 0);
    XTransform& SetWorldMatrix(const KQutils::Vector<float>& values, int mode = 0);
    /// The world matrix with its translation replaced, mode 1.
    XTransform& SetWorldTranslation(const XVector3& position);
    XTransform& SetWorldTranslation(float x, float y, float z) { return SetWorldTranslation(XVector3(x, y, z)); }
    /// The world matrix given the rotation, mode 2 (the Euler form in the
    /// transform's order).
    XTransform& SetWorldRotationQuaternion(const XQuaternion& q);
    XTransform& SetWorldRotationEulerAngles(const XVector3& angles);
    XTransform& SetWorldRotationAxisAngle(const XVector3& axis, float angle);
    /// The local or world matrix moved by v, mode 1.
    XTransform& Translate(const XVector3& v);
    XTransform& WorldTranslate(const XVector3& v);
    /// The local matrix turned (XMatrix::RotateBy...), mode 2; the Euler
    /// form in the transform's order, the quaternion's as XYZ angles.
    XTransform& RotateByEulerAngles(const XVector3& angles);
    XTransform& RotateByQuaternion(const XQuaternion& q);
    XTransform& RotateByAxisAngle(const XVector3& axis, float angle);
    /// The world matrix turned, mode 2; in the transform's order or the
    /// given one.
    XTransform& WorldRotateByEulerAngles(const XVector3& angles);
    XTransform& WorldRotateByEulerAngles(const XVector3& angles, int order);
    XTransform& WorldRotateByAxisAngle(const XVector3& axis, float angle);
    /// Copies the pre-translation, translation, pre-rotation, rotation,
    /// post-rotation and scale channels, in that order; not the quaternion,
    /// pivots, order, interpolation or data source.
    XTransform& CopyTransform(const XTransform& other);

    // Rigging with the hierarchy (XTransformRigging.cpp).
    /// Turns the transform so that its axis `direction` points at its first
    /// child or at the mean of its children, without moving any descendant,
    /// and freezes the turn into the pre-rotation. Only a turn removes the
    /// animation of the whole hierarchy. Nothing for a local-matrix data
    /// source; the display is refreshed.
    XTransform& AlignAxis(XDirection direction, XAlignmentMode mode);
    /// "XAxis", "YAxis" or "ZAxis" (exactly); any other name does nothing.
    XTransform& AlignAxis(const std::wstring& axis, XAlignmentMode mode);
    /// Moves the rotation of the local matrix into the pre-rotation; the
    /// rotation and post-rotation read 0.
    XTransform& FreezeRotation();
    /// Moves the translation of the local matrix into the pre-translation;
    /// the translation reads 0.
    XTransform& FreezeTranslation();
    /// A new top-level trajectory at the transform's world position at the
    /// start time, with one translation key per half frame of the scene's
    /// range, relative to that position. The sample time is a float sum of
    /// half-frame steps (96 keys over 0-2 s, 49 over 0-1 s at 24 fps).
    XTrajectory CreateTrajectory();
    /// The transform's character; else a new character whose physics part
    /// takes the top of the physics joints above a physics joint, or whose
    /// kinematics part takes the top of the transforms above any other.
    XCharacter Characterize();

    // Animation (XTransformAnimation.cpp). The rotation is animated by one
    // rotation curve driving the three channels ("Quaternion" interpolation,
    // 0) or by one float curve per channel ("Euler", 1); translation is
    // keyed per channel.
    /// One of the translation, pre-translation, rotation, pre-rotation,
    /// post-rotation or scale channels is animated; false when invalid.
    bool IsAnimated() const;
    /// Clears the animation of the translation and rotation channels.
    XTransform& ClearAnimation();
    /// Gives the translation and rotation curves one key per sample from
    /// the scene's start to its end time at `sampleRate` keys a second, all
    /// holding the present value. Nothing for a rate or range not above 0.
    XTransform& InitializeAnimation(float sampleRate);
    /// The rotation curve driving the three channels: the one they already
    /// share, else a new "animation<object id>" after clearing their own.
    XAnimation CreateRotationAnimation(XAttribute x, XAttribute y, XAttribute z);
    XAnimation CreateRotationAnimation();

    // Baking and automatic keys (XTransformBake.cpp).
    /// Records the source's motion as keys of this transform's translation
    /// curves and rotation curve (quaternion keys): the target scene's time
    /// steps from its start to its end time at `sampleRate` samples a
    /// second (n + 1 samples, n the rounded range times the rate), reading
    /// the source in world space (frame 0) or in its parent's local space
    /// with this transform's pre- and post-rotation taken off (frame 2);
    /// then the time is set back. The earlier curves of the channel groups
    /// baked are replaced. A bake that cannot run (range or rate not above
    /// 0, another frame) changes nothing. No change block of its own.
    XTransform& BakeAnimation(const XTransform& source, float sampleRate, WorkingFrame frame, bool translation,
                              bool rotation);
    /// BakeAnimation of every pair's target from its source, with the
    /// targets' earlier curves replaced in the pairs' order first, then the
    /// time moved through the range once, each sample read from every
    /// source and keyed on its target. Baking the transforms one after the
    /// other would move the time through the range once per transform, and
    /// each move of the time dirties everything it drives: a bake of a
    /// whole crowd grew with the square of the crowd. The same keys as one
    /// BakeAnimation per pair while no source follows another pair's
    /// target (tested).
    static void BakeAnimations(const KQutils::Vector<XBakePair>& pairs, float sampleRate, WorkingFrame frame,
                               bool translation, bool rotation);
    XTransform& BakeAnimation(const XTransform& source, float sampleRate, WorkingFrame frame, bool translation)
    {
        return BakeAnimation(source, sampleRate, frame, translation, true);
    }
    XTransform& BakeAnimation(const XTransform& source, float sampleRate, WorkingFrame frame)
    {
        return BakeAnimation(source, sampleRate, frame, true, true);
    }
    /// Keys, at the scene's time, the channels the active tool changes:
    /// translation (move tool), rotation by its interpolation (rotate
    /// tool), scale (scale tool); nothing for any other tool. A transform
    /// of a character first tells its character the tool begins.
    XTransform& AutoSetKeyframe();
    XAnimation CreatePreRotationAnimation();
    XAnimation CreatePostRotationAnimation();
    /// Overwrites key `index` of the three translation curves. False when a
    /// channel is not driven by a curve or the curve has no such key.
    bool SetTranslationKeyframe(const XVector3& value, int index);
    /// The same for the rotation, by its interpolation: the rotation
    /// curve's quaternion key, or the three Euler curves' keys.
    bool SetRotationKeyframe(const XVector3& angles, int index);
    /// Keys, at the scene's time, the rotation, pre-rotation or
    /// post-rotation group that `channel` belongs to. False when it is none
    /// of these nine channels or the interpolation is unknown.
    bool SetRotationKeyframe(const XAttribute& channel);
    /// The same with `value` (internal units) as the channel's angle in
    /// place of its present one, the group's other angles as they are.
    bool SetRotationKeyframe(const XAttribute& channel, float value);

    // Channel attributes.

    XAttribute LocalMatrix() const { return Attribute(18); }
    XAttribute WorldMatrix() const { return Attribute(19); }
    XAttribute TransformDataSource() const { return Attribute(20); }
    /// The `TransformDataSource` under which the transform follows a local
    /// matrix (through a matrix conversion).
    static constexpr int LocalMatrixSource = 3;
    XAttribute TranslationX() const { return Attribute(21); }
    XAttribute TranslationY() const { return Attribute(22); }
    XAttribute TranslationZ() const { return Attribute(23); }
    XAttribute RotationX() const { return Attribute(24); }
    XAttribute RotationY() const { return Attribute(25); }
    XAttribute RotationZ() const { return Attribute(26); }
    XAttribute ScaleX() const { return Attribute(27); }
    XAttribute ScaleY() const { return Attribute(28); }
    XAttribute ScaleZ() const { return Attribute(29); }
    XAttribute ScalePivotX() const { return Attribute(30); }
    XAttribute ScalePivotY() const { return Attribute(31); }
    XAttribute ScalePivotZ() const { return Attribute(32); }
    XAttribute ScalePivotTranslationX() const { return Attribute(33); }
    XAttribute ScalePivotTranslationY() const { return Attribute(34); }
    XAttribute ScalePivotTranslationZ() const { return Attribute(35); }
    XAttribute PreTranslationX() const { return Attribute(36); }
    XAttribute PreTranslationY() const { return Attribute(37); }
    XAttribute PreTranslationZ() const { return Attribute(38); }
    XAttribute PreRotationX() const { return Attribute(39); }
    XAttribute PreRotationY() const { return Attribute(40); }
    XAttribute PreRotationZ() const { return Attribute(41); }
    XAttribute PostRotationX() const { return Attribute(42); }
    XAttribute PostRotationY() const { return Attribute(43); }
    XAttribute PostRotationZ() const { return Attribute(44); }
    XAttribute RotationQuaternion() const { return Attribute(45); }
    XAttribute RotationInterpolation() const { return Attribute(46); }
    XAttribute RotationEulerOrder() const { return Attribute(47); }
    XAttribute LocalMatrixInput() const { return Attribute(48); }
    XAttribute ShowTrajectory() const { return Attribute(49); }
    XAttribute ShowAxis() const { return Attribute(50); }

protected:
    /// True when this is the scene's origin transform.
    bool isSceneOrigin() const;
    /// The origin transform can be neither deleted, renamed nor reparented
    /// (on top of what the scene object refuses for the scene's fixed
    /// objects).
    bool supportsDeletion() const override { return XRenderObject::supportsDeletion() && !isSceneOrigin(); }
    bool supportsRenaming() const override { return XRenderObject::supportsRenaming() && !isSceneOrigin(); }
    bool supportsReparenting() const override { return XRenderObject::supportsReparenting() && !isSceneOrigin(); }
    /// Name "transform", identity transform, visible, the default colour.
    void onInitialize() override;
    /// The mean world translation of the valid transforms of the list
    /// (zero when none).
    void calculateAverageTranslation(const KQutils::Vector<XObject>& objects, XVector3& out) const;

private:
    /// SetRotationKeyframe for `channel`, with `value` as its angle when
    /// given.
    bool keyRotationGroup(const XAttribute& channel, const float* value);
    /// The transform node, or null (a transform base node has no channels).
    sg::TransformNode* transformNode() const;
    /// RotationEulerOrder (0 to 5); 0 without a transform node.
    int eulerOrder() const;
    /// The matrix attribute at the index (17 to 19) evaluated now; the
    /// identity when there is none.
    XMatrix matrixValue(unsigned index) const;
    /// Writes three float channels when the object is editable.
    template <unsigned First>
    XTransform& setChannels(const XVector3& v);
    template <unsigned First>
    XVector3 channels() const;
    /// Writes RotationQuaternion when the object is editable.
    void setQuaternionChannel(const XQuaternion& q);
};

/// A transform to key and the transform whose motion it records
/// (XTransform::BakeAnimations).
struct XBakePair {
    XTransform target;
    XTransform source;
};

class XTransformDef : public XTypedDef<XTransformTable> {};

extern template class XTypedObject<XTransformTable>;
extern template class XTypedDef<XTransformTable>;

} // namespace KQX
