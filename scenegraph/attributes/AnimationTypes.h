#pragma once
/// \file
/// The compound types of the repeated items of animation nodes, each used as
/// the element of an array member. The node types and the core read and
/// write the children through the typed pointers; the types have no
/// operations. Every child takes the compound's flags, except inside the
/// nested Quaternion, whose X, Y and Z have flags 0; floats are unbounded.
///
/// - sg::AnimationLayerAttribute: one layer: "Label" (""), "Weight" (1),
///   "Colour" (opaque white), "IsVisible" (true), "IsOverride" (false).
/// - sg::TranslationKeyframeAttribute: one cubic Bezier key of a
///   trajectory's translation curve: "OrderIndex" (the key's position in
///   the key order, which the array does not keep), the input tangent
///   control point, the "Translation" and the output tangent control point
///   (all at the origin), and the key's interpolation and continuity.
/// - sg::RotationKeyframeAttribute: one rotation key: "AttachPoint" (its
///   position along the trajectory), the tangents (zero), the "Quaternion"
///   (identity), and the key's interpolation and continuity.
/// - sg::SafeGuardAttribute: a protected ball for trajectory editing: its
///   centre (origin), hard radius and drop-off curve (all 0).

#include "scenegraph/attributes/CompoundType.h"

namespace db {
class BoolAttribute;
class EnumAttribute;
class FloatAttribute;
class IntAttribute;
class StringAttribute;
class Vector3Attribute;
} // namespace db

namespace sg {

class AnimationLayerAttribute;
class ColourAttribute;
class QuaternionAttribute;
class RotationKeyframeAttribute;
class SafeGuardAttribute;
class TranslationKeyframeAttribute;

/// Values of the keys' "InterpolationType" child ("constant", "linear",
/// "spline", "external").
enum class KeyInterpolation { Constant = 0, Linear = 1, Spline = 2, External = 3 };
/// Values of the keys' "ContinuityType" child ("broken", "linear",
/// "linearCoupled").
enum class KeyContinuity { Broken = 0, Linear = 1, LinearCoupled = 2 };

class AnimationLayerAttributeDef : public CompoundTypeDef<AnimationLayerAttribute> {
public:
    AnimationLayerAttributeDef(const std::wstring& name, int flags, int units = 0);
};

class AnimationLayerAttribute : public db::CompoundAttribute {
public:
    using Def = AnimationLayerAttributeDef;
    AnimationLayerAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    db::StringAttribute* m_label = nullptr;
    db::FloatAttribute* m_weight = nullptr;
    ColourAttribute* m_colour = nullptr;
    db::BoolAttribute* m_isVisible = nullptr;
    db::BoolAttribute* m_isOverride = nullptr;

private:
    void destruct() override { this->~AnimationLayerAttribute(); }
};

class TranslationKeyframeAttributeDef : public CompoundTypeDef<TranslationKeyframeAttribute> {
public:
    TranslationKeyframeAttributeDef(const std::wstring& name, int flags);
};

class TranslationKeyframeAttribute : public db::CompoundAttribute {
public:
    using Def = TranslationKeyframeAttributeDef;
    TranslationKeyframeAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    db::IntAttribute* m_orderIndex = nullptr;
    db::Vector3Attribute* m_inputTangentControlPoint = nullptr;
    db::Vector3Attribute* m_translation = nullptr;
    db::Vector3Attribute* m_outputTangentControlPoint = nullptr;
    /// A KeyInterpolation value.
    db::EnumAttribute* m_interpolationType = nullptr;
    /// A KeyContinuity value.
    db::EnumAttribute* m_continuityType = nullptr;

private:
    void destruct() override { this->~TranslationKeyframeAttribute(); }
};

class RotationKeyframeAttributeDef : public CompoundTypeDef<RotationKeyframeAttribute> {
public:
    RotationKeyframeAttributeDef(const std::wstring& name, int flags);
};

class RotationKeyframeAttribute : public db::CompoundAttribute {
public:
    using Def = RotationKeyframeAttributeDef;
    RotationKeyframeAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    db::FloatAttribute* m_attachPoint = nullptr;
    db::Vector3Attribute* m_inputTangent = nullptr;
    QuaternionAttribute* m_quaternion = nullptr;
    db::Vector3Attribute* m_outputTangent = nullptr;
    /// A KeyInterpolation value.
    db::EnumAttribute* m_interpolationType = nullptr;
    /// A KeyContinuity value.
    db::EnumAttribute* m_continuityType = nullptr;

private:
    void destruct() override { this->~RotationKeyframeAttribute(); }
};

class SafeGuardAttributeDef : public CompoundTypeDef<SafeGuardAttribute> {
public:
    SafeGuardAttributeDef(const std::wstring& name, int flags);
};

class SafeGuardAttribute : public db::CompoundAttribute {
public:
    using Def = SafeGuardAttributeDef;
    SafeGuardAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    db::Vector3Attribute* m_ballCenter = nullptr;
    db::FloatAttribute* m_hardRadius = nullptr;
    db::FloatAttribute* m_dropOffRange = nullptr;
    db::FloatAttribute* m_dropOffInnerTangent = nullptr;
    db::FloatAttribute* m_dropOffOuterTangent = nullptr;

private:
    void destruct() override { this->~SafeGuardAttribute(); }
};

} // namespace sg
