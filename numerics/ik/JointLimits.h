#pragma once
/// \file
/// JointLimits: a twist range and an elliptical swing cone, measured in a
/// limit frame, bounding a joint's rotation. Bounds are tangents of quarter
/// angles, tan(angle / 4), so 1 stands for a half-turn; in these coordinates
/// the twist and the two swing components of a rotation are simple rational
/// functions of the quaternion.
///
/// Twist-swing coordinates (tw, s1, s2): the twist is about the limit frame's
/// x axis with tw = -tan(angle / 4) for a positive rotation; s1 measures swing
/// about the frame's z axis (+tan(angle / 4)), s2 swing about its y axis
/// (-tan(angle / 4)).

#include "numerics/Math3D.h"

#include <cstdint>
#include <iosfwd>

class alignas(16) JointLimits {
public:
    enum LimitType : int32_t { TwistSwing = 0 };

    /// Result of test(): where a rotation leaves the limits.
    enum TestResult { Inside = 0, TwistOutside = 1, SwingOutside = 2 };
    /// Flags of clamp() and clampToEllipsoid().
    enum ClampFlags { TwistClamped = 1, SwingClamped = 2, EllipsoidClamped = 3 };

    /// Limit frame relative to the joint's parent frame.
    KQP::Quat frame;
    /// Limit frame relative to the joint's own frame.
    KQP::Quat offset;
    /// x: lower twist bound; y, z: negated swing bounds (written by scaled()).
    KQP::Vector3 lower;
    /// x: upper twist bound; y: bound of s1; z: bound of s2.
    KQP::Vector3 upper;
    LimitType type;

    /// Identity frame and offset, zero bounds, type 0.
    void setDefaults();
    /// Twist range [twistLow, twistHigh] and swing bounds in radians; type 0.
    void setTwistSwingLimits(float twistLow, float twistHigh, float swing1, float swing2);
    /// A copy whose ranges are scaled about their middles, never below 1e-6.
    JointLimits scaled(float factor) const;

    /// conjugate(frame) * q * offset.
    KQP::Quat toLimitSpace(const KQP::Quat& q) const;
    /// frame * r * conjugate(offset).
    KQP::Quat fromLimitSpace(const KQP::Quat& r) const;

    /// Inside, TwistOutside or SwingOutside.
    int test(const KQP::Quat& q) const;
    /// Length of the twist-swing coordinates in units of the bounds.
    float normalisedDistance(const KQP::Quat& q) const;
    /// softness 0: test() != Inside; otherwise normalisedDistance() > 1.
    bool isOutside(const KQP::Quat& q, float softness) const;
    /// Moves q onto the limits; returns TwistClamped | SwingClamped flags.
    int clamp(KQP::Quat& q) const;
    /// clamp(), then the normalised coordinates limited to the unit sphere
    /// (flags gain EllipsoidClamped when that acts). softness has no effect.
    int clampToEllipsoid(KQP::Quat& q, float softness) const;
    /// Moves to back towards from (shorter arc) by ten bisections until it is
    /// inside; fraction (may be null) receives the part of the move kept.
    /// Returns the ORed results of every test.
    int interpolateWithin(const KQP::Quat& from, KQP::Quat& to, float* fraction) const;
    /// The point of the ellipse x^2/a^2 + y^2/b^2 = 1 nearest to (x, y).
    static void closestPointOnEllipse(float& x, float& y, float a, float b);

    /// Twist-swing coordinates of a unit quaternion (already in limit space).
    static KQP::Vector3 toTwistSwing(const KQP::Quat& r);
    /// The quaternion of twist-swing coordinates.
    static KQP::Quat fromTwistSwing(const KQP::Vector3& c);

    /// Writes the five fields as assignment statements; false on a failed
    /// statement (what was written stays in the stream).
    bool dump(const char* prefix, std::ostream& stream) const;

private:
    bool degenerateCone() const { return upper.y < 0.001f || upper.z < 0.001f; }
    /// (u, s1n, s2n): coordinates in units of the bounds, u about the middle.
    KQP::Vector3 normalisedCoordinates(const KQP::Vector3& c) const;
};
