#pragma once
/// \file
/// KQX::XAnimation: the handle of an animation curve (an sg::AnimationNode),
/// with its definition KQX::XAnimationDef (object type "Animation").
///
/// The curve keeps its keys in parallel arrays of its node, one element per
/// key; a key's element index is its attribute index. Float curves
/// ("OutputMode" 0) use the eight arrays of inputs, outputs, the four
/// tangent components, interpolations and continuities; rotation curves
/// (mode 1) use the inputs and the quaternion array only. New keys are
/// appended, so the arrays are not in input order: the i-th key by position
/// is the key with the i-th smallest input. Tangents are offsets of the
/// Bezier control points from their key (X in input units, Y in output
/// units); keys made here get zero tangents, and moving, scaling or
/// snapping a key never touches them. Only fitting writes real ones.
///
/// Three ways to name keys: by input (exact match, the first in array order
/// when several share it), by position in input order, and by attribute
/// index (the `ByAttributeIndex` members). A missing key answers a keyframe
/// handle that is not valid; nothing throws, and failures are silent except
/// where a member says it logs.
///
/// Change blocks: the handle holds no key data and opens no block of its
/// own for reads and single-key edits; each key made or deleted opens an
/// unlabelled block of its own (XKeyframe), which nests in the caller's.
/// Callers that want one undo step open a block around the whole edit.
/// The range deletions and the two rebuilding operations (resampling,
/// fitting) open one unlabelled block each.

#include "core/objects/XAttribute.h"
#include "core/objects/XObject.h"
#include "core/objects/XTypedObject.h"
#include "core/values/XVector3.h"
#include "platform/kqutils/Point2D.h"
#include "platform/kqutils/Vector.h"
#include "scenegraph/base/AttributeUnit.h"
#include "scenegraph/nodetypes/AnimationNode.h"

#include <vector>

namespace KQX {

class XAnimation;
class XAnimationDef;
class XKeyframe;
class XQuaternion;
class XScene;

inline constexpr wchar_t AnimationTypeName[] = L"Animation";

using XAnimationTable =
    XTypedTable<XAnimation, XObject, XAnimationDef, AnimationTypeName, XNodeTypeList<sg::AnimationNode>>;

class XAnimation : public XTypedObject<XAnimationTable> {
public:
    using XTypedObject::XTypedObject;

    /// Values of `OutputMode`.
    enum OutputModes : int { FloatOutputMode = 0, RotationOutputMode = 1 };
    /// Values of the key interpolation array.
    enum Interpolations : int { ConstantInterpolation = 0, LinearInterpolation, SplineInterpolation,
                                ExternalInterpolation };
    /// Values of the key continuity array.
    enum Continuities : int { BrokenContinuity = 0, LinearContinuity, LinearCoupledContinuity };
    /// Thinning threshold of FitSampledCurve when none is given.
    static constexpr float DefaultFlatnessThreshold = 0.00001f;

    // Node attributes, by the position the node type declares (stored
    // names differ where noted).
    XAttribute OutputMode() const { return Attribute(8); }
    XAttribute InputValue() const { return Attribute(9); }
    XAttribute InputValuesArray() const { return Attribute(10); }
    XAttribute OutputValue() const { return Attribute(11); }
    XAttribute OutputValuesArray() const { return Attribute(12); }
    XAttribute OutputValueQuat() const { return Attribute(13); }
    XAttribute OutputValueEulerX() const { return Attribute(14); }
    XAttribute OutputValueEulerY() const { return Attribute(15); }
    XAttribute OutputValueEulerZ() const { return Attribute(16); }
    XAttribute InputUnits() const { return Attribute(17); }
    /// 9 (sg::UnitAngular) for curves of rotation channels.
    XAttribute OutputUnits() const { return Attribute(18); }
    XAttribute PreExtrapolation() const { return Attribute(19); }  ///< "PreInfinity"
    XAttribute PostExtrapolation() const { return Attribute(20); } ///< "PostInfinity"
    /// True after UniformSampling, false after FitSampledCurve.
    XAttribute IsCurveSampled() const { return Attribute(21); }
    XAttribute KeyframeMinX() const { return Attribute(22); }
    XAttribute KeyframeMaxX() const { return Attribute(23); }
    XAttribute KeyframeMinY() const { return Attribute(24); }
    XAttribute KeyframeMaxY() const { return Attribute(25); }
    XAttribute KeyframeInputValues() const { return Attribute(26); }      ///< "KeyframeXArray"
    XAttribute KeyframeOutputValues() const { return Attribute(27); }     ///< "KeyframeYArray"
    XAttribute KeyframeOutputValuesQuat() const { return Attribute(28); } ///< "KeyframeYArrayQuat"
    XAttribute KeyframeInTangentsX() const { return Attribute(29); }      ///< "KeyframeInTangentX"
    XAttribute KeyframeInTangentsY() const { return Attribute(30); }      ///< "KeyframeInTangentY"
    XAttribute KeyframeOutTangentsX() const { return Attribute(31); }     ///< "KeyframeOutTangentX"
    XAttribute KeyframeOutTangentsY() const { return Attribute(32); }     ///< "KeyframeOutTangentY"
    XAttribute KeyframeInterpolations() const { return Attribute(33); }   ///< "KeyframeInterpolationArray"
    XAttribute KeyframeContinuities() const { return Attribute(34); }     ///< "KeyframeContinuityArray"

    // Reading keys and evaluating (XAnimation.cpp).
    /// The scene that owns the curve (found once, then kept);
    /// XScene::Undefined when the owner is no scene.
    XScene& Scene() const;
    /// The number of keys: the size of the input array.
    int KeyframeCount() const;
    /// The first key, in array order, whose input equals `input` exactly.
    XKeyframe Keyframe(float input) const;
    /// The key with the i-th smallest input (the first in array order among
    /// equal inputs); not valid outside 0 .. KeyframeCount() - 1.
    XKeyframe Keyframe(int position) const;
    /// The key at that element index, unchecked.
    XKeyframe KeyframeByAttributeIndex(int attributeIndex) const;
    /// The curve's value at `input`; 0 on rotation curves and off an
    /// animation node.
    float Interpolate(float input) const;
    /// The rotation curve's XYZ Euler angles (radians) at `input`, as its
    /// Euler outputs give them; zero on float curves and off an animation
    /// node.
    XVector3 InterpolateEulerAngles(float input) const;
    /// The XYZ Euler angles (radians) a rotation curve's Euler outputs give
    /// for the rotation `value` (a key's, for one).
    static XVector3 EulerOutputAngles(const XQuaternion& value);
    /// The slope before the first key and after the last; 0 as Interpolate.
    float PreGradient() const;
    float PostGradient() const;
    /// The input-axis offset of the in (out) control point of the key at
    /// `position` in input order, as the node answers it.
    bool GetInputTangentControlPoint(int position, float& out) const;
    bool GetOutputTangentControlPoint(int position, float& out) const;
    /// Appends (no clearing) the node's display points for the two values,
    /// which the node reads as its chord tolerances in input and output.
    XAnimation& CurvePoints(KQutils::Vector<KQutils::KQPoint2D>& points, float from, float to);
    /// Moves `value`, about to become the key at `attributeIndex` of an
    /// angular curve (OutputUnits 9), by whole turns into (p - h, p + h],
    /// p being the output of the key before it in array order and h half a
    /// turn in `unit`. Unchanged for other curves, for an index below 1 and
    /// for a value or p that is not finite. The curve is not changed.
    XAnimation& EnsureCyclicContinuity(int attributeIndex, float& value, sg::AngularUnit unit);
    XAnimation& EnsureCyclicContinuity(int attributeIndex, float& value)
    {
        return EnsureCyclicContinuity(attributeIndex, value, sg::AngleRadians);
    }

    // Whole curves (XAnimationEditing.cpp).
    /// Float curves: n keys at start + i * step with the same output,
    /// interpolation and continuity; the tangent arrays are not written.
    XAnimation& InitializeKeyframes(int n, float start, float step, float value, int interpolation,
                                    int continuity);
    /// Rotation curves: n keys at start + i * step with the same rotation.
    XAnimation& InitializeKeyframes(int n, float start, float step, const XQuaternion& value);
    /// Resizes the key arrays of the curve's mode to n (nothing for n <= 0);
    /// new keys take the attributes' defaults.
    XAnimation& SetKeyframeCount(int n);
    /// Empties every key array, whatever the mode.
    XAnimation& ClearAnimation();

    // Single keys. Float forms act on float curves, quaternion forms on
    // rotation curves; otherwise they answer a key that is not valid. The
    // shorter forms fill in interpolation and continuity: "linear" and
    // "linear" for SetKeyframe and EditKeyframeByAttributeIndex, "constant"
    // and "broken" for CreateKeyframe and EditKeyframe.
    /// Edits the key at `input` (EditKeyframe), else creates it.
    XKeyframe SetKeyframe(float input, float output, int interpolation, int continuity);
    XKeyframe SetKeyframe(float input, float output, int interpolation);
    XKeyframe SetKeyframe(float input, float output);
    XKeyframe SetKeyframe(float input, const XQuaternion& value);
    /// The rotation key at the scene's current time.
    XKeyframe SetKeyframe(const XQuaternion& value);
    /// Appends a key; an existing key at `input` is answered unchanged.
    XKeyframe CreateKeyframe(float input, float output, int interpolation, int continuity);
    XKeyframe CreateKeyframe(float input, float output, int interpolation);
    XKeyframe CreateKeyframe(float input, float output);
    XKeyframe CreateKeyframe(float input, const XQuaternion& value);
    /// Writes output, interpolation and continuity of the key at `input`.
    XKeyframe EditKeyframe(float input, float output, int interpolation, int continuity);
    XKeyframe EditKeyframe(float input, float output, int interpolation);
    XKeyframe EditKeyframe(float input, float output);
    /// Writes input, output, interpolation and continuity of the key at
    /// `position` in input order.
    XKeyframe EditKeyframe(int position, float input, float output, int interpolation, int continuity);
    XKeyframe EditKeyframe(int position, float input, float output, int interpolation);
    XKeyframe EditKeyframe(int position, float input, float output);
    XKeyframe EditKeyframe(float input, const XQuaternion& value);
    XKeyframe EditKeyframe(int position, float input, const XQuaternion& value);
    XKeyframe EditKeyframeByAttributeIndex(int attributeIndex, float input, float output, int interpolation,
                                           int continuity);
    XKeyframe EditKeyframeByAttributeIndex(int attributeIndex, float input, float output, int interpolation);
    XKeyframe EditKeyframeByAttributeIndex(int attributeIndex, float input, float output);
    XKeyframe EditKeyframeByAttributeIndex(int attributeIndex, float input, const XQuaternion& value);

    // Sets of keys, both modes. By input the range is [from, to]; by
    // position it is [input of `first`, input of `last`], empty when either
    // names no key; a key is in the range when from <= input <= to, so a
    // single-key call reaches every key of that input and reversed ends
    // select nothing. The ByAttributeIndex forms run over the indexes
    // first .. last without checks. Tangents are never touched.
    /// The one key the lookup finds.
    XAnimation& DeleteKeyframe(float input);
    XAnimation& DeleteKeyframe(int position);
    XAnimation& DeleteKeyframes(float from, float to);
    XAnimation& DeleteKeyframes(int first, int last);
    /// The key at that index when it is valid.
    XAnimation& DeleteKeyframeByAttributeIndex(int attributeIndex);
    /// From `last` down to `first`.
    XAnimation& DeleteKeyframesByAttributeIndex(int first, int last);
    XAnimation& MoveKeyframe(int position, float dx, float dy);
    XAnimation& MoveKeyframes(float from, float to, float dx, float dy);
    XAnimation& MoveKeyframes(int first, int last, float dx, float dy);
    XAnimation& MoveKeyframesByAttributeIndex(int first, int last, float dx, float dy);
    XAnimation& ScaleKeyframe(float input, float sx, float sy, float px, float py);
    XAnimation& ScaleKeyframe(int position, float sx, float sy, float px, float py);
    XAnimation& ScaleKeyframes(float from, float to, float sx, float sy, float px, float py);
    XAnimation& ScaleKeyframes(int first, int last, float sx, float sy, float px, float py);
    XAnimation& ScaleKeyframesByAttributeIndex(int first, int last, float sx, float sy, float px, float py);
    XAnimation& SnapKeyframe(float input);
    XAnimation& SnapKeyframe(int position);
    XAnimation& SnapKeyframes(float from, float to);
    XAnimation& SnapKeyframes(int first, int last);
    XAnimation& SnapKeyframesByAttributeIndex(int first, int last);

    // Resampling and fitting (XAnimationFitting.cpp); float curves only,
    // rotation curves and other nodes are refused (false).
    /// Replaces the keys by n + 1 evenly spaced linear keys sampled from
    /// the curve over its key range and marks it sampled; false for n < 2
    /// and for a curve without keys.
    bool UniformSampling(int n);
    /// Resamples first when n >= 2; then thins the keys (a key is kept when
    /// its output differs by more than `flatness` from the last kept key;
    /// the first and the last key are always kept), fits a piecewise cubic
    /// Bezier within `tolerance` (SamplesFitter_simpleFit with the three
    /// integers) and rebuilds the curve as spline keys at the break points
    /// whose tangents are the control points; marks it not sampled. Refused
    /// (false) on a curve without keys and, with the warning "Fitting
    /// impossible as the curve is not sampled and it is specified not to be
    /// re-sampled.", on an unsampled curve when n < 2; also when the fitter
    /// refuses its arguments.
    bool FitSampledCurve(int n, float tolerance, int refinementLimit, int maxSamplesPerSegment,
                         int reparameterisations, float flatness);
    bool FitSampledCurve(int n, float tolerance, int refinementLimit, int maxSamplesPerSegment,
                         int reparameterisations)
    {
        return FitSampledCurve(n, tolerance, refinementLimit, maxSamplesPerSegment, reparameterisations,
                               DefaultFlatnessThreshold);
    }

protected:
    /// Open to the animation kinds that other libraries derive.
    using XTypedObject::ObjectRefCount;

private:
    /// The curve's node when it is an animation node; null otherwise.
    sg::AnimationNode* animationNode() const;
    /// True for a float curve (OutputMode 0).
    bool isFloatCurve() const;
    /// The inclusive input range of positions first .. last; false when
    /// either names no key.
    bool positionRange(int first, int last, float& from, float& to) const;
    /// Deletes every key whose input lies in [from, to].
    XAnimation& deleteInputRange(float from, float to);
    /// Removes the keys flagged in `doomed` (one flag per key) from every
    /// key array of the curve's mode, each array rewritten once.
    void removeKeys(const std::vector<bool>& doomed);

    /// The owning scene, found by Scene on first use.
    mutable XScene* m_scene = nullptr;
};

class XAnimationDef : public XTypedDef<XAnimationTable> {};

extern template class XTypedObject<XAnimationTable>;
extern template class XTypedDef<XAnimationTable>;

} // namespace KQX
