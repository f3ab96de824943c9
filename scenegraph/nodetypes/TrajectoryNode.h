#pragma once
/// \file
/// sg::TrajectoryNode: an editable path for a character. Translation keys
/// give the points a cubic poly-Bezier curve passes through, rotation keys
/// the orientations attached at points of that curve; the node's own
/// transform places the whole path. Positions and orientations along the
/// path are asked for by normalised arc length t (0 at the first key, 1 at
/// the last), beyond the ends by the pre- and post-infinity modes.
///
/// | index | name                              | type         | flags | units | default |
/// | 51    | "InputValue"                      | float        | 64    | 0     | 0       |
/// | 52-53 | "InputUnits", "OutputUnits"       | int          | 0     | 0     | 0       |
/// | 54-55 | "PreInfinity", "PostInfinity"     | enum         | 0     | 0     | "constant" |
/// | 56    | "IsTranslationCurveSampled"       | bool         | 0     | 0     | false   |
/// | 57    | "InterpolationTangentsCoeff"      | float        | 64    | 0     | 1       |
/// | 58    | "TranslationKeyframesArray"       | translation keys | 0 | 0     | empty   |
/// | 59    | "IsRotationCurveSampled"          | bool         | 0     | 0     | false   |
/// | 60    | "RotationKeyframesArray"          | rotation keys | 0    | 0     | empty   |
/// | 61    | "MaxArcLength"                    | float        | 16    | 5     | 0, computed |
/// | 62    | "UseSafeGuards"                   | bool         | 0     | 0     | true    |
/// | 63    | "SafeGuardsArray"                 | safeguards   | 0     | 0     | empty   |
/// | 64-65 | "TimingCurveFirstKeyTime", "..LastKeyTime" | float | 16 | 0   | 0       |
/// | 66    | "TimingHandlesNumber"             | int          | 0     | 0     | 20      |
/// | 67-68 | "TimingEnforceMonotonic", "TimingPreserveTips" | bool | 0 | 0 | true   |
/// | 69    | "TimingTipsDropoffRange"          | float        | 0     | 5     | 0.05    |
/// | 70-71 | "TimingTipsDropoffPinch", "..Bubble" | float     | 0     | 0     | 1, 0    |
/// | 72-73 | "TimingHandlesTimesArray", "TimingHandlesArcLengthsArray" | float array | 16 | 0 | empty |
/// | 74    | "TimingHandlesPositionsArray"     | Vector3 array | 16   | 0     | empty, computed |
/// | 75    | "SmartEditing"                    | enum         | 0     | 0     | "retainFeel" |
/// | 76    | "PaintOnCurve"                    | bool         | 0     | 0     | false   |
/// | 77    | "PaintThicknessVerticesNum"       | int          | 0     | 0     | 20      |
/// | 78    | "PaintCurveRadius"                | float        | 0     | 0     | 0.02    |
/// | 79    | "PaintAnimationName"              | string       | 0     | 0     | ""      |
/// | 80-81 | "LocalCurveMatrix", "WorldCurveMatrix" | Matrix34 | 0    | 0     | identity, computed |
/// | 82-88 | "ShowCurrentFrame" .. "ShowSafeGuards" | bool    | 0     | 0     | false   |
///
/// Floats span -FLT_MAX to FLT_MAX, ints the whole int range. The timing,
/// safeguard, smart-editing and painting settings are held for the
/// trajectory tools of the application; the node computes the curve
/// matrices at "InputValue", the timing handles and "MaxArcLength".
///
/// Keys are kept in storage order; the path visits translation keys by
/// rising "OrderIndex" and rotation keys by rising "AttachPoint". Derived
/// data (the two key orders, the cached position and quaternion curves and
/// the arc-length map) is rebuilt lazily after any change that can alter
/// it, a change of one member of one key included.

#include "scenegraph/attributes/AnimationTypes.h"
#include "scenegraph/curves/CubicPolyBezierPositionCurve.h"
#include "scenegraph/curves/CubicPolyBezierQuaternionCurve.h"
#include "scenegraph/curves/CurveNodeBase.h"
#include "scenegraph/nodetypes/TransformNode.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace db {
class FloatArrayAttribute;
class Vector3ArrayAttribute;
} // namespace db

namespace sg {

/// The value names of "PreInfinity" and "PostInfinity".
inline constexpr const wchar_t* TrajectoryInfinityItems[] = {L"constant", L"linear", L"cyclic", L"reverseCyclic",
                                                             L"offsetCyclic"};
/// The value names of "SmartEditing".
inline constexpr const wchar_t* SmartEditingItems[] = {L"retainFeel", L"retainConstraints", L"notUsed"};

using TranslationKeyframeArray = db::TypedAttributeArray<TranslationKeyframeAttribute>;
using RotationKeyframeArray = db::TypedAttributeArray<RotationKeyframeAttribute>;
using SafeGuardArray = db::TypedAttributeArray<SafeGuardAttribute>;

struct TrajectoryAttributes {
    enum : unsigned {
        InputValue = 51,
        InputUnits,
        OutputUnits,
        PreInfinity,
        PostInfinity,
        IsTranslationCurveSampled,
        InterpolationTangentsCoeff,
        TranslationKeyframesArray,
        IsRotationCurveSampled,
        RotationKeyframesArray,
        MaxArcLength,
        UseSafeGuards,
        SafeGuardsArray,
        TimingCurveFirstKeyTime,
        TimingCurveLastKeyTime,
        TimingHandlesNumber,
        TimingEnforceMonotonic,
        TimingPreserveTips,
        TimingTipsDropoffRange,
        TimingTipsDropoffPinch,
        TimingTipsDropoffBubble,
        TimingHandlesTimesArray,
        TimingHandlesArcLengthsArray,
        TimingHandlesPositionsArray,
        SmartEditing,
        PaintOnCurve,
        PaintThicknessVerticesNum,
        PaintCurveRadius,
        PaintAnimationName,
        LocalCurveMatrix,
        WorldCurveMatrix,
        ShowCurrentFrame,
        ShowTranslationHandles,
        ShowRotationCurves,
        ShowRotationKeys,
        ShowRotationHandles,
        ShowTiming,
        ShowSafeGuards,
    };
    /// The values of "PreInfinity" and "PostInfinity".
    enum Infinity : int { Constant = 0, Linear = 1, Cyclic = 2, ReverseCyclic = 3, OffsetCyclic = 4 };

    /// Flag 16 of the computed and tool-written values.
    static constexpr int Derived = 16;
    static constexpr unsigned FirstOwn = InputValue;
    static constexpr unsigned OwnCount = ShowSafeGuards - InputValue + 1;

    // The rows of plain values, in runs between the array members.
    static constexpr OptionRow CurveRows[] = {
        floatOption(InputValue, L"InputValue", 0).flags(TransformAttributes::Animatable),
        intOption(InputUnits, L"InputUnits", 0),
        intOption(OutputUnits, L"OutputUnits", 0),
        enumOption(PreInfinity, L"PreInfinity", TrajectoryInfinityItems),
        enumOption(PostInfinity, L"PostInfinity", TrajectoryInfinityItems),
        boolOption(IsTranslationCurveSampled, L"IsTranslationCurveSampled", false),
        floatOption(InterpolationTangentsCoeff, L"InterpolationTangentsCoeff", 1)
            .flags(TransformAttributes::Animatable),
    };
    static constexpr OptionRow RotationSamplingRows[] = {
        boolOption(IsRotationCurveSampled, L"IsRotationCurveSampled", false),
    };
    static constexpr OptionRow LengthRows[] = {
        floatOption(MaxArcLength, L"MaxArcLength", 0).units(UnitLinear).flags(Derived),
        boolOption(UseSafeGuards, L"UseSafeGuards", true),
    };
    static constexpr OptionRow TimingRows[] = {
        floatOption(TimingCurveFirstKeyTime, L"TimingCurveFirstKeyTime", 0).flags(Derived),
        floatOption(TimingCurveLastKeyTime, L"TimingCurveLastKeyTime", 0).flags(Derived),
        intOption(TimingHandlesNumber, L"TimingHandlesNumber", 20),
        boolOption(TimingEnforceMonotonic, L"TimingEnforceMonotonic", true),
        boolOption(TimingPreserveTips, L"TimingPreserveTips", true),
        floatOption(TimingTipsDropoffRange, L"TimingTipsDropoffRange", 0.05f).units(UnitLinear),
        floatOption(TimingTipsDropoffPinch, L"TimingTipsDropoffPinch", 1),
        floatOption(TimingTipsDropoffBubble, L"TimingTipsDropoffBubble", 0),
    };
    static constexpr OptionRow ToolRows[] = {
        enumOption(SmartEditing, L"SmartEditing", SmartEditingItems),
        boolOption(PaintOnCurve, L"PaintOnCurve", false),
        intOption(PaintThicknessVerticesNum, L"PaintThicknessVerticesNum", 20),
        floatOption(PaintCurveRadius, L"PaintCurveRadius", 0.02f),
        stringOption(PaintAnimationName, L"PaintAnimationName", L""),
        matrix34Option(LocalCurveMatrix, L"LocalCurveMatrix"),
        matrix34Option(WorldCurveMatrix, L"WorldCurveMatrix"),
        boolOption(ShowCurrentFrame, L"ShowCurrentFrame", false),
        boolOption(ShowTranslationHandles, L"ShowTranslationHandles", false),
        boolOption(ShowRotationCurves, L"ShowRotationCurves", false),
        boolOption(ShowRotationKeys, L"ShowRotationKeys", false),
        boolOption(ShowRotationHandles, L"ShowRotationHandles", false),
        boolOption(ShowTiming, L"ShowTiming", false),
        boolOption(ShowSafeGuards, L"ShowSafeGuards", false),
    };

    /// The runs of plain-value rows, in index order.
    static constexpr std::array<std::span<const OptionRow>, 5> PlainRuns = {CurveRows, RotationSamplingRows, LengthRows,
                                                                            TimingRows, ToolRows};

    /// The row of a plain value at `index`; a row of index 0 for the array
    /// members (58, 60, 63, 72 to 74).
    static constexpr OptionRow rowAt(unsigned index)
    {
        for (std::span<const OptionRow> rows : PlainRuns)
            for (const OptionRow& row : rows)
                if (row.index == index)
                    return row;
        return {};
    }

    /// Which inputs affect which outputs. A changed member of a key is
    /// answered through its array (the scene asks for direct members only).
    /// "IsTranslationCurveSampled" shapes the curve as the coefficient does,
    /// and "WorldCurveMatrix" follows the node's own "WorldMatrix".
    static constexpr DependencyRow Dependencies[] = {
        affects(InputValue, InputUnits, LocalCurveMatrix, WorldCurveMatrix),
        affects(PreInfinity, TranslationKeyframesArray, LocalCurveMatrix, WorldCurveMatrix),
        affects(RotationKeyframesArray, RotationKeyframesArray, LocalCurveMatrix, WorldCurveMatrix),
        affects(TransformBaseNode::WorldMatrixIndex, WorldCurveMatrix),
        affects(IsTranslationCurveSampled, TranslationKeyframesArray, TimingHandlesPositionsArray,
                TimingHandlesPositionsArray),
        affects(TimingHandlesNumber, TimingHandlesPositionsArray),
        affects(TimingHandlesTimesArray, TimingHandlesPositionsArray),
        affects(TranslationKeyframesArray, RenderableNode::BoundingBoxIndex),
        affects(TimingCurveFirstKeyTime, TimingHandlesNumber, TimingHandlesTimesArray, TimingHandlesTimesArray),
        affects(IsTranslationCurveSampled, TranslationKeyframesArray, MaxArcLength, MaxArcLength),
    };
};

class TrajectoryNode;

class TrajectoryNodeDef : public NodeTypeDef<TrajectoryNode, TransformNodeDef> {
    static_assert(optionEnumDefaultsAreItems(TrajectoryAttributes::ToolRows) &&
                      optionEnumDefaultsAreItems(TrajectoryAttributes::CurveRows),
                  "an enumeration's default must be one of its items");

public:
    /// The transform's members, then the rows and arrays in index order.
    TrajectoryNodeDef();
};

class TrajectoryNode : public TransformNode, public CurveNodeBase, public TrajectoryAttributes {
    SG_NODE_TYPE_IDENTITY(TrajectoryNodeDef)

public:
    /// A null `def` means TrajectoryNode::Def.
    explicit TrajectoryNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);
    ~TrajectoryNode() override;

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    /// The plain value at `Index`, as the class its row declares; the
    /// transform's below 51.
    template <unsigned Index>
    auto* option() const
    {
        if constexpr (Index < FirstOwn) {
            return TransformNode::template option<Index>();
        } else {
            static_assert(rowAt(Index).index == Index, "no plain value at this index");
            using Typed = typename OptionAttribute<rowAt(Index).type>::type;
            return static_cast<Typed*>(m_values[Index - FirstOwn]);
        }
    }
    TranslationKeyframeArray& getTranslationKeyframes() const { return *m_translationKeys; }
    RotationKeyframeArray& getRotationKeyframes() const { return *m_rotationKeys; }
    SafeGuardArray& getSafeGuards() const { return *m_safeGuards; }
    db::FloatArrayAttribute& getTimingHandlesTimes() const { return *m_timingTimes; }
    db::FloatArrayAttribute& getTimingHandlesArcLengths() const { return *m_timingArcLengths; }
    db::Vector3ArrayAttribute& getTimingHandlesPositions() const { return *m_timingPositions; }

    // Keys.
    int getTranslationKeyframeNum() const;
    int getRotationKeyframeNum() const;
    /// Storage index of the first key whose "OrderIndex" is `orderIndex`, else -1.
    int isTranslationKeyframe(int orderIndex) const;
    /// Storage index of the first rotation key whose squared distance of
    /// "AttachPoint" from `attachPoint` is below `squaredTolerance`, else -1.
    int isRotationKeyframe(double attachPoint, double squaredTolerance) const;
    /// Storage indices of the translation keys in path order; the single
    /// entry -1 when there are none. Keys sharing an "OrderIndex" appear once.
    const std::vector<int>& getTranslationKeysOrderArray();
    /// The same for rotation keys by "AttachPoint".
    const std::vector<int>& getRotationKeysOrderArray();

    // Tangents, by ordinal (position in the path order). False when the
    // ordinal has none: the first key has no input side, the last no output.
    /// The Bezier control point before key i: derived from the neighbours
    /// when the curve is sampled, one third of the way back to a linear
    /// neighbour (or that neighbour's stored point) for a linear key, else
    /// the stored point.
    bool getTranslationInputTangentControlPoint(int i, KQP::Vector3& out);
    /// The Bezier control point after key i, by the same rules.
    bool getTranslationOutputTangentControlPoint(int i, KQP::Vector3& out);
    /// The angular tangent into key i (rotation vector per unit of
    /// normalised arc length): for a linear key the rotation from the
    /// previous key over the arc length between them, else the stored one.
    bool getRotationInputTangent(int i, KQP::Vector3& out);
    /// The angular tangent out of key i, by the same rules.
    bool getRotationOutputTangent(int i, KQP::Vector3& out);

    // Evaluation (TrajectoryEvaluation.cpp).
    /// The position at normalised arc length t; beyond 0 and 1 by the
    /// infinity modes, the linear modes running on along the end tangent
    /// measured over the step h. False, zero vector, when nothing was
    /// evaluated.
    bool computePosition(double t, KQP::Vector3& out, double h);
    /// The position at curve parameter u, which must lie between the
    /// "OrderIndex" values of the first and the last key.
    bool computePosition_parameter(double u, KQP::Vector3& out);
    /// The orientation at normalised arc length t: true only when the
    /// quaternion curve was evaluated (between the first and last rotation
    /// key); the identity without keys, else the nearest end key's.
    bool computeRotation(double t, KQP::Quat& out);
    /// The normalised arc length at curve parameter u; -1 outside the map.
    double arcLengthMap(double u);
    /// The curve parameter at normalised arc length t; -1 outside the map.
    double inverseArcLengthMap(double t);
    /// The normalised arc length of the path point nearest to the ray along
    /// `viewDirection` through `rayPoint`, seen in a parallel projection;
    /// -1 for a path of fewer than two keys.
    void findRaysClosestPointOnCurveParallelProjection(const KQP::Vector3& viewDirection, const KQP::Vector3& rayPoint,
                                                       float& out);
    /// The same seen from `eye` in a perspective projection.
    void findRaysClosestPointOnCurvePerspectiveProjection(const KQP::Vector3& viewDirection, const KQP::Vector3& eye,
                                                          const KQP::Vector3& rayPoint, float& out);

    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;
    /// Marks the derived data that the change can alter as stale.
    void onAttributeValueChanged(db::Attribute* attribute) override;

protected:
    /// The transform's rule, then the curve matrices, the timing handles
    /// and "MaxArcLength".
    void compute(db::Attribute* attribute) override;
    /// The box around every key's "Translation".
    void computeBoundingBox() override;

    // Key order queries over storage indices; -1 for none.
    int getFirstTranslationKeyframeIndex() const;
    int getLastTranslationKeyframeIndex() const;
    int getNextTranslationKeyframeIndex(int index) const;
    int getFirstRotationKeyframeIndex() const;
    int getLastRotationKeyframeIndex() const;
    int getNextRotationKeyframeIndex(int index) const;
    /// The quaternion member `member` of rotation key `key` (storage index);
    /// false, out untouched, when there is no such compound.
    bool getQuaternionFromAttributes(int key, int member, KQP::Quat& out) const;

    /// The cached curves and the arc-length map, rebuilt first when stale.
    CubicPolyBezier_positionCurve& getHelperSpline_position();
    CubicPolyBezier_quaternionCurve& getHelperSpline_quaternion();
    const ArcLengthTable& getArcLengthMap();

    /// Which derived data waits to be rebuilt.
    struct StaleState {
        bool positionCurve;
        bool quaternionCurve;
        bool arcLengths;
        bool translationOrder;
        bool rotationOrder;
    };
    StaleState getStaleState() const
    {
        return {m_positionCurveStale, m_quaternionCurveStale, m_arcLengthsStale, m_translationOrderStale,
                m_rotationOrderStale};
    }

private:
    void destruct() override { this->~TrajectoryNode(); }

    /// The "Translation" of the key at ordinal i.
    KQP::Vector3 translationAt(int ordinal);
    /// With two or more translation keys all on one point, that point and
    /// true; otherwise false and out untouched.
    bool keysAtOnePoint(KQP::Vector3& out);
    /// The "Quaternion" of the rotation key at ordinal i.
    KQP::Quat rotationAt(int ordinal);
    /// The translation key at ordinal i (the order must be up to date).
    TranslationKeyframeAttribute& translationKeyAt(int ordinal);
    RotationKeyframeAttribute& rotationKeyAt(int ordinal);
    /// log(conj(q(from)) q(to)) over the arc length between the two
    /// rotation keys (zero when they share their arc length).
    KQP::Vector3 angularVelocity(int from, int to);
    /// The arc-length map rebuilt from the position curve, "MaxArcLength"
    /// written.
    void rebuildArcLengthMap();
    void computeCurveMatrices();
    void computeTimingTimes();
    void computeTimingPositions();

    std::array<db::Attribute*, OwnCount> m_values{};
    TranslationKeyframeArray* m_translationKeys = nullptr;
    RotationKeyframeArray* m_rotationKeys = nullptr;
    SafeGuardArray* m_safeGuards = nullptr;
    db::FloatArrayAttribute* m_timingTimes = nullptr;
    db::FloatArrayAttribute* m_timingArcLengths = nullptr;
    db::Vector3ArrayAttribute* m_timingPositions = nullptr;

    std::unique_ptr<CubicPolyBezier_positionCurve> m_positionCurve;
    std::unique_ptr<CubicPolyBezier_quaternionCurve> m_quaternionCurve;
    ArcLengthTable m_arcLengths;
    /// The map's entries in an array, for the inverse lookup.
    ArcLengthIndex m_arcLengthIndex;
    std::vector<int> m_translationOrder;
    std::vector<int> m_rotationOrder;
    bool m_positionCurveStale = true;
    bool m_quaternionCurveStale = true;
    bool m_arcLengthsStale = true;
    bool m_translationOrderStale = true;
    bool m_rotationOrderStale = true;
};

} // namespace sg
