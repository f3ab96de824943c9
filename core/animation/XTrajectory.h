#pragma once
/// \file
/// KQX::XTrajectory: the value handle of an editable motion path, a
/// transform built on sg::TrajectoryNode, with its definition
/// KQX::XTrajectoryDef (object type "Trajectory"). The node holds a cubic
/// spline of translation keys, rotation keys attached at curve parameters,
/// safe-guard balls that protect parts of the path from weighted edits and
/// the timing handles that tie the path to its timing curve (an animation
/// curve whose output feeds "InputValue"); it evaluates the path by arc
/// length. The handle names the node's attributes 51 to 88, answers the
/// read-only queries and carries every edit of the path.
///
/// Index conventions. Translation keys are addressed by order index, their
/// place along the curve (the "OrderIndex" member, always 0 to n-1): an
/// insertion appends its element at the end of the array, so element
/// (storage) index and order index differ. Only weight vectors and safe
/// guards are indexed by element. The curve parameter counts keys (the key
/// of order k sits at k); arc-length values are fractions of the curve's
/// length, 0 at the first key and 1 at the last. Rotation keys are addressed
/// by attach point, matched within 0.001.
///
/// Change blocks and failures. Every public edit opens one unlabelled change
/// block on the object's database, which nests in the caller's, so one call
/// is one undo step. An edit of a handle whose object is not valid or not
/// editable changes nothing; an index that names no key is skipped without
/// a message. Every translation-position edit (move, scale, rotate, bend)
/// snapshots the timing state before it and repairs the timing curve in its
/// own block afterwards (smart editing), so a path edit and its timing
/// repair undo together. Operations without a value of their own answer the
/// trajectory for chaining. GUI thread only.
///
/// The sources: XTrajectory.cpp (object, queries), XTrajectoryWeights.cpp
/// (drop-off and safe-guard weights), XTrajectoryTranslationEdits.cpp
/// (move, scale, rotate, bend), XTrajectoryKeyStructure.cpp (append,
/// insert, split, delete, tangents, safe guards), XTrajectoryRotationKeys.cpp
/// XTrajectorySmartEditing.cpp and XTrajectoryFitting.cpp (resampling,
/// conversion to a spline and fitting).

#include "core/animation/XDropOff.h"
#include "core/objects/XTransform.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"
#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"
#include "platform/kqutils/Vector.h"
#include "scenegraph/nodetypes/TrajectoryNode.h"

#include <string>
#include <vector>

namespace KQX {

class XTrajectory;
class XTrajectoryDef;

inline constexpr wchar_t TrajectoryTypeName[] = L"Trajectory";

using XTrajectoryTable =
    XTypedTable<XTrajectory, XTransform, XTrajectoryDef, TrajectoryTypeName, XNodeTypeList<sg::TrajectoryNode>>;

class XTrajectory : public XTypedObject<XTrajectoryTable> {
public:
    using XTypedObject::XTypedObject;
    using Index = sg::TrajectoryAttributes;

    static const std::wstring DefaultName;       ///< "trajectory"
    static const std::wstring DefaultTimingName; ///< "trajectoryTiming"
    static const XColour DefaultColour;          ///< (0, 0.75, 1, 1)

    /// The smart-editing modes ("SmartEditing").
    enum SmartEditingMode : int { RetainFeel = 0, RetainConstraints = 1, NotUsed = 2 };

    // Attributes 51 to 88; each accessor names the attribute stored under
    // the same name, except TimingHandlesNum ("TimingHandlesNumber").
    XAttribute InputValue() const { return Attribute(Index::InputValue); }
    XAttribute InputUnits() const { return Attribute(Index::InputUnits); }
    XAttribute OutputUnits() const { return Attribute(Index::OutputUnits); }
    XAttribute PreInfinity() const { return Attribute(Index::PreInfinity); }
    XAttribute PostInfinity() const { return Attribute(Index::PostInfinity); }
    XAttribute IsTranslationCurveSampled() const { return Attribute(Index::IsTranslationCurveSampled); }
    XAttribute InterpolationTangentsCoeff() const { return Attribute(Index::InterpolationTangentsCoeff); }
    XAttribute TranslationKeyframesArray() const { return Attribute(Index::TranslationKeyframesArray); }
    XAttribute IsRotationCurveSampled() const { return Attribute(Index::IsRotationCurveSampled); }
    XAttribute RotationKeyframesArray() const { return Attribute(Index::RotationKeyframesArray); }
    XAttribute MaxArcLength() const { return Attribute(Index::MaxArcLength); }
    XAttribute UseSafeGuards() const { return Attribute(Index::UseSafeGuards); }
    XAttribute SafeGuardsArray() const { return Attribute(Index::SafeGuardsArray); }
    XAttribute TimingCurveFirstKeyTime() const { return Attribute(Index::TimingCurveFirstKeyTime); }
    XAttribute TimingCurveLastKeyTime() const { return Attribute(Index::TimingCurveLastKeyTime); }
    XAttribute TimingHandlesNum() const { return Attribute(Index::TimingHandlesNumber); }
    XAttribute TimingEnforceMonotonic() const { return Attribute(Index::TimingEnforceMonotonic); }
    XAttribute TimingPreserveTips() const { return Attribute(Index::TimingPreserveTips); }
    XAttribute TimingTipsDropoffRange() const { return Attribute(Index::TimingTipsDropoffRange); }
    XAttribute TimingTipsDropoffPinch() const { return Attribute(Index::TimingTipsDropoffPinch); }
    XAttribute TimingTipsDropoffBubble() const { return Attribute(Index::TimingTipsDropoffBubble); }
    XAttribute TimingHandlesTimesArray() const { return Attribute(Index::TimingHandlesTimesArray); }
    XAttribute TimingHandlesArcLengthsArray() const { return Attribute(Index::TimingHandlesArcLengthsArray); }
    XAttribute TimingHandlesPositionsArray() const { return Attribute(Index::TimingHandlesPositionsArray); }
    XAttribute SmartEditing() const { return Attribute(Index::SmartEditing); }
    XAttribute PaintOnCurve() const { return Attribute(Index::PaintOnCurve); }
    XAttribute PaintThicknessVerticesNum() const { return Attribute(Index::PaintThicknessVerticesNum); }
    XAttribute PaintCurveRadius() const { return Attribute(Index::PaintCurveRadius); }
    XAttribute PaintAnimationName() const { return Attribute(Index::PaintAnimationName); }
    XAttribute LocalCurveMatrix() const { return Attribute(Index::LocalCurveMatrix); }
    XAttribute WorldCurveMatrix() const { return Attribute(Index::WorldCurveMatrix); }
    XAttribute ShowCurrentFrame() const { return Attribute(Index::ShowCurrentFrame); }
    XAttribute ShowTranslationHandles() const { return Attribute(Index::ShowTranslationHandles); }
    XAttribute ShowRotationCurves() const { return Attribute(Index::ShowRotationCurves); }
    XAttribute ShowRotationKeys() const { return Attribute(Index::ShowRotationKeys); }
    XAttribute ShowRotationHandles() const { return Attribute(Index::ShowRotationHandles); }
    XAttribute ShowTiming() const { return Attribute(Index::ShowTiming); }
    XAttribute ShowSafeGuards() const { return Attribute(Index::ShowSafeGuards); }

    // Queries (XTrajectory.cpp). An invalid handle answers -1, false, 0 or
    // the zero vector.
    /// The element index of the key whose order index is `u` truncated
    /// toward zero; -1 when none.
    int ParameterIndex(float u) const;
    /// The effective input (output) control point of the key of that order
    /// index, as the node derives it for sampled, linear and spline keys;
    /// false, `out` untouched, for the first (last) key or no key.
    bool GetInputTangentControlPoint(int orderIndex, XVector3& out) const;
    bool GetOutputTangentControlPoint(int orderIndex, XVector3& out) const;
    /// Floats 0 to 3 of member `sub` of the compound (a rotation key and 2)
    /// as x, y, z, w, normalised into `out`; `out` untouched when the member
    /// is no quaternion.
    const XTrajectory& QuaternionFromAttribute(const XAttribute& compound, int sub, XQuaternion& out) const;
    /// Writes q's x, y, z, w into floats 0 to 3 of member `sub`.
    XTrajectory& SetQuaternionFromAttribute(const XAttribute& compound, int sub, const XQuaternion& q);
    /// The normalised arc length at a curve parameter, and back; -1 outside
    /// the curve.
    float ArcLengthMap(float parameter) const;
    float InverseArcLengthMap(float arcLength) const;
    /// The position at normalised arc length s (beyond 0 and 1 by the
    /// infinity modes, linear extrapolation over a step of 0.01); the zero
    /// vector without keys.
    const XTrajectory& ComputePosition(float s, XVector3& out) const;
    /// Sizes `weights` to the number of translation key elements and fills
    /// it with the drop-off weights of the listed order indices.
    const XTrajectory& ComputeTranslationWeights(const KQutils::Vector<int>& orderIndices, const XDropOff& dropOff,
                                                 KQutils::Vector<float>& weights) const;
    /// Sizes `weights` to n and fills it with the timing handles' drop-off
    /// weights around the selected handles.
    const XTrajectory& ComputeTimeWeights(int n, const KQutils::Vector<int>& handles, const XDropOff& dropOff,
                                          KQutils::Vector<float>& weights) const;
    /// The arc-length value of the curve point nearest to a view ray of a
    /// parallel (direction, point) or perspective (direction, eye, point)
    /// view; -1 for a path of fewer than two keys.
    const XTrajectory& FindRayClosestPointOnCurveParallelProjection(const XVector3& a, const XVector3& b,
                                                                    float& s) const;
    const XTrajectory& FindRayClosestPointOnCurvePerspectiveProjection(const XVector3& a, const XVector3& b,
                                                                       const XVector3& c, float& s) const;

    // Moving, scaling, rotating and bending translation keys
    // (XTrajectoryTranslationEdits.cpp). Offsets are displacements; frames
    // are the tool frame a scale or rotation is expressed in; rotations are
    // Euler angles in radians. The list forms edit a key listed twice twice;
    // the drop-off and ball forms weigh keys by XDropOff and the safe guards;
    // the interactive forms take one weight per element, computed once per
    // gesture by ComputeTranslationWeights, and skip zero weights.
    XTrajectory& EditTranslationKeyframePosition(int orderIndex, const XVector3& offset);
    XTrajectory& EditTranslationKeyframePosition(const KQutils::Vector<int>& orderIndices, const XVector3& offset);
    XTrajectory& EditTranslationKeyframePosition(const KQutils::Vector<int>& orderIndices, const XDropOff& dropOff,
                                                 const XVector3& offset);
    XTrajectory& EditTranslationKeyframePosition_interactive(const KQutils::Vector<float>& weights,
                                                             const XVector3& offset);
    XTrajectory& EditTranslationKeyframePositionBallOfInfluence(const XVector3& centre, float hardRadius,
                                                                const XDropOff& dropOff, const XVector3& offset);
    XTrajectory& ScaleTranslationKeyframePosition(int orderIndex, const XMatrix& frame, const XVector3& scale);
    XTrajectory& ScaleTranslationKeyframePosition(const KQutils::Vector<int>& orderIndices, const XMatrix& frame,
                                                  const XVector3& scale);
    XTrajectory& ScaleTranslationKeyframePosition(const KQutils::Vector<int>& orderIndices, const XDropOff& dropOff,
                                                  const XMatrix& frame, const XVector3& scale);
    XTrajectory& ScaleTranslationKeyframePosition_interactive(const KQutils::Vector<float>& weights,
                                                              const XMatrix& frame, const XVector3& scale);
    XTrajectory& ScaleTranslationKeyframePositionBallOfInfluence(const XVector3& centre, float hardRadius,
                                                                 const XDropOff& dropOff, const XMatrix& frame,
                                                                 const XVector3& scale);
    XTrajectory& RotateTranslationKeyframePosition(int orderIndex, const XMatrix& frame, const XVector3& angles);
    XTrajectory& RotateTranslationKeyframePosition(const KQutils::Vector<int>& orderIndices, const XMatrix& frame,
                                                   const XVector3& angles);
    XTrajectory& RotateTranslationKeyframePosition(const KQutils::Vector<int>& orderIndices, const XDropOff& dropOff,
                                                   const XMatrix& frame, const XVector3& angles);
    XTrajectory& RotateTranslationKeyframePosition_interactive(const KQutils::Vector<float>& weights,
                                                               const XMatrix& frame, const XVector3& angles);
    XTrajectory& RotateTranslationKeyframePositionBallOfInfluence(const XVector3& centre, float hardRadius,
                                                                  const XDropOff& dropOff, const XMatrix& frame,
                                                                  const XVector3& angles);
    /// Swings the curve beyond (forward) or before each weighted key about
    /// its neighbour in curve order, in world axes; the hinges accumulate
    /// along the chain.
    XTrajectory& BendTranslationKeyframePosition(const KQutils::Vector<int>& orderIndices, const XDropOff& dropOff,
                                                 const XVector3& angles, bool forward);
    XTrajectory& BendTranslationKeyframePosition_interactive(const KQutils::Vector<float>& weights,
                                                             const XVector3& angles, bool forward);

    // Key structure, tangents and safe guards (XTrajectoryKeyStructure.cpp).
    /// A new last key: at `position`, "linear"; with an output point,
    /// mirrored input point, "spline" and "linearCoupled"; with both points,
    /// "spline" and "broken".
    XTrajectory& AppendTranslationKeyframe(const XVector3& position);
    XTrajectory& AppendTranslationKeyframe(const XVector3& position, const XVector3& outputPoint);
    XTrajectory& AppendTranslationKeyframe(const XVector3& inputPoint, const XVector3& position,
                                           const XVector3& outputPoint);
    /// A new key before the key of order index k, as the matching append;
    /// nothing when no key has order k.
    XTrajectory& InsertTranslationKeyframe(int k, const XVector3& position);
    XTrajectory& InsertTranslationKeyframe(int k, const XVector3& position, const XVector3& outputPoint);
    XTrajectory& InsertTranslationKeyframe(int k, const XVector3& inputPoint, const XVector3& position,
                                           const XVector3& outputPoint);
    /// Splits every segment between keys a and b at its middle, keeping the
    /// shape of spline segments; nothing when either key is missing.
    XTrajectory& InsertInBetweenTranslationKeyframe(int a, int b);
    /// Removes the keys (order indices as before the call) and renumbers the
    /// rest in curve order.
    XTrajectory& DeleteTranslationKeyframe(int orderIndex);
    XTrajectory& DeleteTranslationKeyframe(const KQutils::Vector<int>& orderIndices);
    /// Moves one control point of the key and the other by its continuity.
    XTrajectory& EditTranslationKeyframeInputTangent(int orderIndex, const XVector3& point);
    XTrajectory& EditTranslationKeyframeOutputTangent(int orderIndex, const XVector3& point);
    /// Handle h: the input point of element h/2 when even, its output point
    /// when odd; each moves by `offset` as the two edits above.
    XTrajectory& EditTranslationKeyframeTangentsPoints_interactive(const KQutils::Vector<int>& handles,
                                                                   const XVector3& offset);
    XTrajectory& EditTranslationKeyframeInterpolationType(int orderIndex, const std::wstring& type);
    XTrajectory& EditTranslationKeyframeInterpolationType(const KQutils::Vector<int>& orderIndices,
                                                          const std::wstring& type);
    /// "broken", "linear" (handles aligned, lengths kept) or
    /// "linearCoupled" (aligned, mean length); other names change nothing.
    XTrajectory& EditTranslationKeyframeContinuityType(int orderIndex, const std::wstring& type);
    XTrajectory& EditTranslationKeyframeContinuityType(const KQutils::Vector<int>& orderIndices,
                                                       const std::wstring& type);
    XTrajectory& UseSafeGuards(bool use);
    XTrajectory& AddSafeGuard(const XVector3& centre, float hardRadius, const XDropOff& dropOff);
    /// Nothing at all (no change block) for an index outside the guards.
    XTrajectory& EditSafeGuard(int index, const XVector3& centre, float hardRadius, const XDropOff& dropOff);
    XTrajectory& DeleteSafeGuard(int index);

    // Rotation keys (XTrajectoryRotationKeys.cpp), addressed by attach point.
    /// Refused, with an error in the log and no change block, when a key
    /// sits within 0.001 of the point.
    XTrajectory& AttachRotationKeyframe(float attachPoint, const XQuaternion& orientation);
    /// AttachRotationKeyframe(point, orientation) for each pair in order, in
    /// one change block, without searching every key for each point (which
    /// makes long runs of keys quadratic); a point within 0.001 of a key
    /// there or attached before it is refused with the same error. Pairs
    /// past the shorter list are ignored.
    XTrajectory& AttachRotationKeyframes(const std::vector<float>& attachPoints,
                                         const std::vector<XQuaternion>& orientations);
    XTrajectory& AttachRotationKeyframe(float attachPoint, const XQuaternion& orientation, const XVector3& tangent);
    XTrajectory& AttachRotationKeyframe(float attachPoint, const XVector3& inTangent, const XQuaternion& orientation,
                                        const XVector3& outTangent);
    /// Applies the rotation on top of the key's orientation (rotation ×
    /// current); the drop-off and ball forms by the slerp from the identity
    /// at each key's weight.
    XTrajectory& EditRotationKeyframeOrientation(float attachPoint, const XQuaternion& rotation);
    XTrajectory& EditRotationKeyframeOrientation(const std::vector<float>& attachPoints, const XQuaternion& rotation);
    XTrajectory& EditRotationKeyframeOrientation(const std::vector<float>& attachPoints, const XDropOff& dropOff,
                                                 const XQuaternion& rotation);
    XTrajectory& EditRotationKeyframeOrientationBallOfInfluence(const XVector3& centre, float radius,
                                                                const XDropOff& dropOff, const XQuaternion& rotation);
    /// Slides keys along the curve, clamped to [0, keys - 1].
    XTrajectory& EditRotationKeyframeAttachPoint(float attachPoint, float offset);
    XTrajectory& EditRotationKeyframeAttachPoint(const std::vector<float>& attachPoints, float offset);
    XTrajectory& EditRotationKeyframeAttachPoint(const std::vector<float>& attachPoints, const XDropOff& dropOff,
                                                 float offset);
    XTrajectory& EditRotationKeyframeAttachPointBallOfInfluence(const XVector3& centre, float radius,
                                                                const XDropOff& dropOff, float offset);
    XTrajectory& EditRotationKeyframeInTangent(float attachPoint, const XVector3& tangent);
    XTrajectory& EditRotationKeyframeOutTangent(float attachPoint, const XVector3& tangent);
    XTrajectory& EditRotationKeyframeInterpolationType(float attachPoint, const std::wstring& type);
    XTrajectory& EditRotationKeyframeInterpolationType(const std::vector<float>& attachPoints,
                                                       const std::wstring& type);
    XTrajectory& EditRotationKeyframeContinuityType(float attachPoint, const std::wstring& type);
    XTrajectory& EditRotationKeyframeContinuityType(const std::vector<float>& attachPoints, const std::wstring& type);
    XTrajectory& DeleteRotationKeyframe(float attachPoint);
    XTrajectory& DeleteRotationKeyframe(const std::vector<float>& attachPoints);

    // Resampling, conversion to a spline and fitting
    // (XTrajectoryFitting.cpp). Positions are taken by normalised arc length.
    // Every operation that changes the number of translation keys carries
    // the rotation keys along: each attach point keeps its arc length. The
    // timing curve, being in arc length, is left as it is. Counts from files
    // or scripts are clamped to the maxima below.
    static constexpr int MaxSamplingSegments = 65536;
    static constexpr int MaxTestSamples = 1024;
    static constexpr int MaxRefinementIterations = 64;
    /// n + 1 keys evenly spaced in arc length, "linear", flagged sampled;
    /// false, nothing changed, for n < 2 or a path without keys.
    bool UniformSampling(int segments);
    /// Samples whose chords stay within `tolerance` of the path, at most
    /// 1 / minSegments apart, tested at `testSamples` points and pushed
    /// further by `refinements` bisections; flagged sampled. False, nothing
    /// changed, for a tolerance that is not positive, minSegments,
    /// testSamples or refinements below 1, or a path without keys. A
    /// candidate no chord can reach within the tolerance (a tolerance below
    /// the positions' rounding) is accepted once the step is 1 / 65536 of
    /// the path, so the walk always ends.
    bool AdaptiveSampling(float tolerance, int minSegments, int testSamples, int refinements);
    /// Stores the derived tangent control points of a sampled path in its
    /// keys ("spline", "linearCoupled") and clears the sampled flag; the
    /// shape is unchanged. False, nothing changed, on a path not sampled.
    bool ToSpline();
    /// Fits the sampled path (resampled first with `preprocessingSegments`
    /// when 2 or more) with SamplesFitter_simpleFit: one "spline", "linear"
    /// key per break point. On a path not sampled with no resampling asked
    /// for, logs "Fitting impossible as the trajectory is not sampled and it
    /// is specified not to be re-sampled." and answers false. Samples closer
    /// than `minDistance` to their predecessor in curve order are dropped.
    bool FitSampledCurveTranslation(int preprocessingSegments, float tolerance, int maxRefinementIterations,
                                    int maxSamplesToFit, int refinementSteps, float minDistance = 1e-5f);
    /// Fits the sampled path with SamplesFitter_multiFit (`segments` break
    /// intervals placed by the path's turning, smoothed over `window`
    /// samples): one "spline", "linearCoupled" key per break point, sample
    /// parameters 0, 1, 2 ... False, silently, on a path not sampled or when
    /// the fitter refuses (the keys are then untouched).
    bool FitSampledCurveTranslation(int segments, int window, float minDistance = 1e-5f);
    /// The same fit on the caller's samples and parameters as given, whatever
    /// the sampled flag; the last argument is not used.
    bool FitSampledCurveTranslation_interactive(const KQP::Vector<double>& parameters,
                                                const KQP::Matrix<double>& samples, int segments, int window,
                                                float unused = 0.0f);

    // Timing edits (XTrajectoryTiming.cpp): they change the normalised arc
    // lengths (outputs) of the timing curve's keys, each key weighted by the
    // Catmull-Rom curve through the handle weights at its time. They need a
    // connected "InputValue" (else nothing, silently) and a sampled timing
    // curve (else the warning "The time curve needs to be sampled for this
    // function to work."). Fewer than two handles, a timing span that is
    // not positive or weights fewer than the handles change nothing; keys
    // outside the span weigh 0; results that are not finite are not written.
    static constexpr int MaxTimingHandles = 65536;
    /// Sets the handle count (clamped to 2 .. MaxTimingHandles; a count below
    /// 2 changes nothing), weighs the handles around the selected ones and
    /// adds weight x amount to every key's output.
    XTrajectory& SlideTimingOnTrajectory(int handleCount, const KQutils::Vector<int>& handles,
                                         const XDropOff& dropOff, float amount);
    /// Every output becomes its drag-start value plus weight x amount, so
    /// each call replaces the previous one. With "TimingEnforceMonotonic" a
    /// result that decreases anywhere (in key array order) is dropped whole;
    /// so are initial outputs that do not match the keys.
    XTrajectory& SlideTimingOnTrajectory_interactive(const KQutils::Vector<float>& initialOutputs,
                                                     const KQutils::Vector<float>& handleWeights, float amount);
    /// Every current output o moves to o + (o - pivot) x weight x increment;
    /// successive increments compound. The initial outputs are not read.
    XTrajectory& ScaleTimingOnTrajectory_interactive(const KQutils::Vector<float>& initialOutputs,
                                                     const KQutils::Vector<float>& handleWeights, float pivot,
                                                     float increment);

protected:
    /// Runs the multi-segment fitter (inversion tolerance 0.001, break
    /// tolerance 1e-12), rebuilds the keys from it and clears the sampled
    /// flag; false, keys untouched, when it refuses.
    bool fitSampledCurveTranslation_sharedCode(const KQP::Matrix<double>& samples,
                                               const KQP::Vector<double>& parameters, int segments, int window);

    /// Name "trajectory", visible, the default colour; the current frame,
    /// rotation curves and timing hidden.
    void onInitialize() override;

    // Weights (XTrajectoryWeights.cpp); each vector already holds one entry
    // per element.
    /// The listed keys weigh 1, others by their distance to the nearest
    /// listed key (along the curve or straight, by the mode; other modes 0),
    /// times the safe-guard factors when guards are used.
    void computeDropoffWeights_translations(const KQutils::Vector<int>& orderIndices, const XDropOff& dropOff,
                                            KQutils::Vector<float>& weights) const;
    /// 1 inside the hard sphere, falling off beyond it; the mode is not used.
    void computeDropoffWeights_translations(const XVector3& centre, float hardRadius, const XDropOff& dropOff,
                                            KQutils::Vector<float>& weights) const;
    /// 0 inside a guard's hard sphere, fading in over its drop-off range, 1
    /// beyond; several guards multiply.
    void computeSafeGuardWeights_translations(KQutils::Vector<float>& weights) const;
    /// The timing handles' weights around the selected handles, damped near
    /// both ends when the tips are preserved.
    void computeDropoffWeights_time(const KQutils::Vector<int>& handles, const XDropOff& dropOff,
                                    KQutils::Vector<float>& weights) const;
    /// The timing handles' weights around a point in space (the radius is
    /// not used), damped near both ends as above.
    void computeDropoffWeights_time(const XVector3& centre, float radius, const XDropOff& dropOff,
                                    KQutils::Vector<float>& weights) const;
    /// The rotation keys' weights (one per element) around the listed keys,
    /// or 1 within `radius` of the centre and falling off beyond.
    void computeDropoffWeights_rotations(const std::vector<float>& attachPoints, const XDropOff& dropOff,
                                         KQutils::Vector<float>& weights) const;
    void computeDropoffWeights_rotations(const XVector3& centre, float radius, const XDropOff& dropOff,
                                         KQutils::Vector<float>& weights) const;

    // The cores of the translation edits: one key element and its weight,
    // each in a change block of its own.
    void editTranslationKeyframePosition_noCheck(const XAttribute& element, const XVector3& offset, float w);
    void scaleTranslationKeyframePosition_noCheck(const XAttribute& element, const XMatrix& frame,
                                                  const XVector3& scale, float w);
    void rotateTranslationKeyframePosition_noCheck(const XAttribute& element, const XMatrix& frame,
                                                   const XVector3& angles, float w);
    void bendTranslationKeyframePosition_core(const KQutils::Vector<float>& weights, const XVector3& angles,
                                              bool forward);

    // Smart editing (XTrajectorySmartEditing.cpp).
    /// Snapshots the length and each timing key's curve parameter; false,
    /// with a warning, when the timing curve cannot be repaired (no timing
    /// curve, it or the path not sampled); false, silently, when smart
    /// editing is off or the path has no length.
    bool smartEditInit(float& oldMaxArcLength, std::vector<float>& keyParameters) const;
    /// Repairs the timing curve from the snapshot by the SmartEditing mode;
    /// false, silently, for the same reasons as smartEditInit, the edited
    /// path's length included. A snapshot that does not hold every timing
    /// key changes nothing.
    bool smartEditCore(float oldMaxArcLength, const std::vector<float>& keyParameters);
    void smartEditCore_retainFeel_noCheck(float oldMaxArcLength, const std::vector<float>& keyParameters,
                                          float tolerance);
    void smartEditCore_retainConstraints_noCheck(float oldMaxArcLength, const std::vector<float>& keyParameters,
                                                 float tolerance);

private:
    /// Damps the first n handle weights near both ends of the curve when
    /// "TimingPreserveTips" is on.
    void dampTimingTips(sg::TrajectoryNode& node, const KQutils::Vector<float>& arc, std::size_t n,
                        KQutils::Vector<float>& weights) const;
    /// The trajectory node; null for an invalid handle.
    sg::TrajectoryNode* trajectoryNode() const;
    /// The node when the handle is valid and its object editable; else null.
    sg::TrajectoryNode* editableNode() const;
    /// The handle of translation key element `element`; empty when none.
    XAttribute translationElement(int element) const;
    /// One weight per element: the drop-off weights of the listed keys, or
    /// of a ball of influence.
    KQutils::Vector<float> listWeights(const KQutils::Vector<int>& orderIndices, const XDropOff& dropOff) const;
    KQutils::Vector<float> ballWeights(const XVector3& centre, float hardRadius, const XDropOff& dropOff) const;
    /// Attaches a "spline" rotation key with both tangents, unless a key
    /// sits at the point (an error in the log, no change block).
    XTrajectory& attachRotationKey(float attachPoint, const XVector3& inTangent, const XQuaternion& orientation,
                                   const XVector3& outTangent, sg::KeyContinuity continuity);
    /// Turns (slides) every rotation key of nonzero weight by its share of
    /// the rotation (offset).
    void rotateWeighted(sg::TrajectoryNode& node, const KQutils::Vector<float>& weights, const XQuaternion& rotation);
    void slideWeighted(sg::TrajectoryNode& node, const KQutils::Vector<float>& weights, float offset);

    /// The common frame of every translation edit: snapshot for smart
    /// editing, one change block, the edit, the timing repair.
    template <class Edit>
    XTrajectory& smartEdit(Edit&& edit);
    /// Applies `core` to each listed key (weight 1), or to each element of
    /// nonzero weight, inside the smart-edit frame.
    template <class Core>
    XTrajectory& editListed(const KQutils::Vector<int>& orderIndices, Core&& core);
    template <class Core>
    XTrajectory& editWeighted(const KQutils::Vector<float>& weights, Core&& core);
};

class XTrajectoryDef : public XTypedDef<XTrajectoryTable> {};

extern template class XTypedObject<XTrajectoryTable>;
extern template class XTypedDef<XTrajectoryTable>;

} // namespace KQX
