#pragma once
/// \file
/// sg::AnimationNode: a keyframed animation curve. It holds keys (time,
/// value or rotation, in and out tangent offsets, interpolation of the
/// segment that starts at the key), evaluates the curve at "InputValue"
/// into "OutputValue" (float mode) or into a quaternion and its XYZ Euler
/// angles (rotation mode), evaluates every time of "InputValuesArray" into
/// "OutputValuesArray", and reports the key time and value ranges. The
/// animation layer drives it through the public operations: evaluation at
/// any time, the extrapolation slopes, keys in time order, tangent handles
/// and point lists to draw the curve.
///
/// | index | name                         | type               | units | default |
/// | 8     | "OutputMode"                 | enum               | 0     | 0 "FloatOutputMode" |
/// | 9     | "InputValue"                 | float              | 3     | 0       |
/// | 10    | "InputValuesArray"           | float array        | 3     | 0       |
/// | 11    | "OutputValue"                | float              | 3     | output  |
/// | 12    | "OutputValuesArray"          | float array        | 3     | output  |
/// | 13    | "OutputValueQuat"            | quaternion         |       | output  |
/// | 14-16 | "OutputValueEulerX".."Z"     | float              | 3     | output, radians |
/// | 17    | "InputUnits"                 | int                | 12    | 0       |
/// | 18    | "OutputUnits"                | int                | 0     | 0       |
/// | 19-20 | "PreInfinity", "PostInfinity"| enum               | 0     | 0 "constant" |
/// | 21    | "IsCurveSampled"             | bool               | 0     | false   |
/// | 22-25 | "KeyframeMinX", "KeyframeMaxX", "KeyframeMinY", "KeyframeMaxY" | float | 0 | output |
/// | 26    | "KeyframeXArray"             | float array        | 0     | key times |
/// | 27    | "KeyframeYArray"             | float array        | 0     | key values |
/// | 28    | "KeyframeYArrayQuat"         | quaternion array   | 0     | rotation keys |
/// | 29-32 | "KeyframeInTangentX", "KeyframeInTangentY", "KeyframeOutTangentX", "KeyframeOutTangentY" | float array | 0 | handle offsets |
/// | 33    | "KeyframeInterpolationArray" | enum array         | 0     | element 1 "linear" |
/// | 34    | "KeyframeContinuityArray"    | enum array         | 0     | element 1 "linear" |
///
/// Flags are 0; floats span -FLT_MAX to FLT_MAX, ints the whole int range.
/// The key arrays are parallel and need not be sorted by time.
///
/// Derived data: a map of the distinct key times and the key order (every
/// key by time), rebuilt after the key times change; a table of the float
/// curve's segments, rebuilt after any float key changes, that answers
/// inputs inside the key range; a cache of float results outside the key
/// range (the infinities) and one of rotations inside it, keyed by the
/// exact input (a small table of recent inputs: asking again for an input
/// just evaluated costs one probe). The caches are emptied when anything
/// they were computed from changes, including a single member of a
/// rotation key.
///
/// Evaluation runs on the GUI thread; calls on one node must not overlap
/// (they fill the caches).

#include "platform/kqutils/Point2D.h"
#include "scenegraph/curves/CurveNodeBase.h"
#include "scenegraph/nodetypes/AnimationCurveEvaluation.h"
#include "scenegraph/nodetypes/ExactInputCache.h"
#include "scenegraph/nodetypes/OptionTable.h"

#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

namespace db {
class EnumArrayAttribute;
class FloatArrayAttribute;
} // namespace db

namespace sg {

/// Value names of "OutputMode".
inline constexpr const wchar_t* AnimationOutputModeItems[] = {L"FloatOutputMode", L"RotationOutputMode"};
/// Value names of "PreInfinity" and "PostInfinity".
inline constexpr const wchar_t* AnimationInfinityItems[] = {L"constant", L"linear", L"cyclic", L"reverseCyclic",
                                                            L"offsetCyclic"};
/// Value names of "KeyframeInterpolationArray".
inline constexpr const wchar_t* AnimationInterpolationItems[] = {L"constant", L"linear", L"spline", L"external"};
/// Value names of "KeyframeContinuityArray".
inline constexpr const wchar_t* AnimationContinuityItems[] = {L"broken", L"linear", L"linearCoupled"};

struct AnimationAttributes {
    enum : unsigned {
        OutputMode = 8,
        InputValue,
        InputValuesArray,
        OutputValue,
        OutputValuesArray,
        OutputValueQuat,
        OutputValueEulerX, OutputValueEulerY, OutputValueEulerZ,
        InputUnits,
        OutputUnits,
        PreInfinity,
        PostInfinity,
        IsCurveSampled,
        KeyframeMinX, KeyframeMaxX, KeyframeMinY, KeyframeMaxY,
        KeyframeXArray,
        KeyframeYArray,
        KeyframeYArrayQuat,
        KeyframeInTangentX, KeyframeInTangentY, KeyframeOutTangentX, KeyframeOutTangentY,
        KeyframeInterpolationArray,
        KeyframeContinuityArray,
        LastAttribute = KeyframeContinuityArray,
    };
    enum OutputModeValue : int { FloatOutputMode = 0, RotationOutputMode = 1 };

    /// Which inputs dirty which outputs. The value range also follows the
    /// key times (they order the keys), the tangents and "IsCurveSampled",
    /// all of which it is computed from.
    static constexpr DependencyRow Affects[] = {
        affects(OutputMode, InputValue, OutputValue, OutputValue),
        affects(InputUnits, PostInfinity, OutputValue, OutputValue),
        affects(KeyframeXArray, KeyframeYArray, OutputValue, OutputValue),
        affects(KeyframeInTangentX, KeyframeContinuityArray, OutputValue, OutputValue),
        affects(InputValuesArray, InputValuesArray, OutputValuesArray, OutputValuesArray),
        affects(InputUnits, PostInfinity, OutputValuesArray, OutputValuesArray),
        affects(KeyframeXArray, KeyframeYArray, OutputValuesArray, OutputValuesArray),
        affects(KeyframeInTangentX, KeyframeContinuityArray, OutputValuesArray, OutputValuesArray),
        affects(OutputMode, InputValue, OutputValueQuat, OutputValueEulerZ),
        affects(InputUnits, OutputUnits, OutputValueQuat, OutputValueEulerZ),
        affects(KeyframeXArray, KeyframeXArray, OutputValueQuat, OutputValueEulerZ),
        affects(KeyframeYArrayQuat, KeyframeYArrayQuat, OutputValueQuat, OutputValueEulerZ),
        affects(KeyframeXArray, KeyframeXArray, KeyframeMinX, KeyframeMaxX),
        affects(IsCurveSampled, IsCurveSampled, KeyframeMinY, KeyframeMaxY),
        affects(KeyframeXArray, KeyframeYArray, KeyframeMinY, KeyframeMaxY),
        affects(KeyframeInTangentX, KeyframeOutTangentY, KeyframeMinY, KeyframeMaxY),
    };
};

class AnimationNode;

class AnimationNodeDef : public NodeTypeDef<AnimationNode, NodeDef> {
public:
    /// The scene node's members, then the curve's.
    AnimationNodeDef();
};

class AnimationNode : public Node, public CurveNodeBase, public AnimationAttributes {
    SG_NODE_TYPE_IDENTITY(AnimationNodeDef)

public:
    using PointList = std::vector<KQutils::KQPoint2D>;

    /// A null `def` means AnimationNode::Def.
    explicit AnimationNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    /// The size of "KeyframeXArray".
    int getKeyframeCount() const;

    /// The float curve at `input`, infinities included; 0 without keys.
    void compute(float input, float& out);
    /// The rotation curve at `input`: the first key's rotation at and
    /// before the first key, the last key's at and after the last,
    /// spherically interpolated between; the identity without keys.
    void compute(float input, KQP::Quat& out);
    /// The slopes continued before the first key and after the last by the
    /// "linear" infinity.
    float computePreGradient();
    float computePostGradient();
    /// Every key index ordered by time, equal times in index order. The
    /// reference stays valid for the node's life; its contents change when
    /// the key times do.
    const std::vector<int>& getKeysOrderArray();
    /// Writes the rotation outputs: the quaternion, then its XYZ Euler angles.
    void setOutputValue(KQP::Quat q);
    /// The XYZ Euler angles (radians) the rotation outputs give for `q`.
    static KQP::Vector3 rotationOutputAngles(const KQP::Quat& q);

    // Point lists (appended to the caller's list) and tangent handles.
    /// Every segment of the curve within the chord tolerances, then sorted.
    void compute(float toleranceX, float toleranceY, PointList& points);
    /// Every segment of the curve at `steps` parameter steps, then sorted.
    void compute(int steps, PointList& points);
    /// Segment (a, b) within the chord tolerances; sorted when `sort`.
    void compute(int a, int b, float toleranceX, float toleranceY, PointList& points, bool sort);
    /// Segment (a, b) at `steps` parameter steps; sorted when `sort`.
    void compute(int a, int b, int steps, PointList& points, bool sort);
    /// The in-handle (out-handle) value of the key at position `k` of the
    /// key order, relative to the key's value; false (out unchanged) at the
    /// first (last) position, outside the keys and on a sampled curve.
    bool getInputTangentControlPoint(int k, float& out);
    bool getOutputTangentControlPoint(int k, float& out);

    /// The attribute at `Index` of the table above, typed.
    template <unsigned Index>
    auto* option() const
    {
        return std::get<Index - OutputMode>(m_attributes);
    }

    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;
    /// Empties the caches, and marks the key map and order stale, when a
    /// member they were computed from (or anything inside one) changed.
    void onAttributeValueChanged(db::Attribute* attribute) override;
    /// Members of one key (a rotation key's X, Y, Z, W) drop the same
    /// caches; their walks are alike as Node::dirtiesAlikeAfterWrite tells.
    bool coversMemberWrite(db::Attribute& told, db::Attribute& member) override;
    /// From the members a float evaluation names (mode, input, output) to
    /// the segment table.
    std::span<const std::byte> fieldsEachEvaluationReads() const override;

protected:
    /// The scene node's rule, then the output asked for (Algorithms of the
    /// class comment: the float or rotation outputs by "OutputMode", the
    /// array output in both modes, the key time and value ranges).
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~AnimationNode(); }

    /// Brings the inputs of the float or rotation curve up to date when a
    /// connection made them stale, so that a change upstream empties the
    /// caches before they are consulted.
    void refreshCurveInputs(bool rotation);
    /// True when an input of the float curve is stale: one test of the
    /// members' joint flags, none while the source epoch stays where they
    /// were all found clean as known sources.
    bool floatInputsStale();
    /// The float curve at `input`, its inputs known to be up to date: the
    /// segment table inside the key range, else evaluateFloat.
    float floatValue(float input);
    /// floatValue the general way: the derived data brought up to date,
    /// the infinities through the cache.
    float evaluateFloat(float input);
    /// Views of the float keys as they are now, their inputs brought up to
    /// date first. Valid until the next write of a key array.
    curve::KeyArrays keyArrays();
    /// keyArrays() once the curve's inputs are known to be up to date.
    curve::KeyArrays refreshedKeyArrays();
    /// The key values as they are now (what a segment's rule reads beside
    /// the segment table).
    std::span<const float> keyValues();
    /// Rebuilds the key time map when the key times changed.
    const curve::KeyTimeMap& keyTimeMap(const curve::KeyArrays& keys);
    /// Rotation key i, the identity when absent.
    KQP::Quat keyRotation(int i) const;
    KQP::Quat rotationWithinKeys(const curve::KeyTimeMap& map, const curve::KeyArrays& keys, float input) const;
    bool isRotationOutput(const db::Attribute* attribute) const;
    void computeTimeRange();
    void computeValueRange();

    std::tuple<db::EnumAttribute*, db::FloatAttribute*, db::FloatArrayAttribute*, db::FloatAttribute*,
               db::FloatArrayAttribute*, QuaternionAttribute*, db::FloatAttribute*, db::FloatAttribute*,
               db::FloatAttribute*, db::IntAttribute*, db::IntAttribute*, db::EnumAttribute*, db::EnumAttribute*,
               db::BoolAttribute*, db::FloatAttribute*, db::FloatAttribute*, db::FloatAttribute*,
               db::FloatAttribute*, db::FloatArrayAttribute*, db::FloatArrayAttribute*,
               db::TypedAttributeArray<QuaternionAttribute>*, db::FloatArrayAttribute*, db::FloatArrayAttribute*,
               db::FloatArrayAttribute*, db::FloatArrayAttribute*, db::EnumArrayAttribute*,
               db::EnumArrayAttribute*>
        m_attributes{};

    /// The source epoch (RecordedWalk::sourceEpoch) and structure version
    /// at which the float curve's inputs were last found clean, each a known
    /// source: a known source made dirty moves the epoch, so they stay clean
    /// while both stay. None at first.
    std::uint64_t m_floatInputsCleanAt = UINT64_MAX;
    std::uint64_t m_floatInputsCleanInStructure = UINT64_MAX;
    curve::KeyTimeMap m_keyTimes;
    bool m_keyTimesStale = true;
    /// Its times and segments follow the key time map: rebuilt when the key
    /// times change. Its rules are forgotten when any other key array or an
    /// infinity mode changes.
    curve::SegmentTable m_segments;
    bool m_segmentsStale = true;
    std::vector<int> m_keyOrder;
    bool m_keyOrderStale = true;
    ExactInputCache<float> m_valueCache;
    ExactInputCache<KQP::Quat> m_rotationCache;
};

} // namespace sg
