#pragma once
/// \file
/// KQ::KQVector3: three floats x, y, z, the vector of the utility math engine.
///
/// Engine conventions (shared with KQ::KQVector4 and KQ::KQMatrix4):
/// - Right-handed axes; a positive angle turns counter-clockwise when seen
///   from the tip of the rotation axis (x towards y about z).
/// - Angles are radians; everything computes in single precision.
/// - Rotation axes are normalised by the engine; a zero axis gives no turn.

namespace KQ {

class KQVector3 {
public:
    /// (0, 0, 0).
    KQVector3() = default;
    KQVector3(float x, float y, float z) : m_elements{x, y, z} {}
    KQVector3(const KQVector3&) = default;
    KQVector3& operator=(const KQVector3&) = default;

    float getX() const { return m_elements[0]; }
    float getY() const { return m_elements[1]; }
    float getZ() const { return m_elements[2]; }
    /// Element 0 to 2; other indices are a programming error.
    float& operator[](int i) { return m_elements[i]; }
    float operator[](int i) const { return m_elements[i]; }

    void set(float x, float y, float z);
    void setZero() { set(0.0f, 0.0f, 0.0f); }

    float dot(const KQVector3& v) const;
    /// The right-handed cross product this x v.
    KQVector3 cross(const KQVector3& v) const;
    float length() const;

    /// True when the squared length differs from 1 by at most `tolerance`.
    bool isNormal(float tolerance) const;
    /// Scales to unit length and returns the old length. Tiny vectors whose
    /// squared length underflows are still normalised; a zero vector becomes
    /// (1, 0, 0) and 0 is returned.
    float normalize();
    /// cross = the unit vector along this x v and angle = the angle between
    /// the two vectors (0 to pi, whatever their lengths). Returns false, with
    /// cross (0, 0, 0), when the vectors are parallel or one is zero.
    bool normalizedCrossProduct(const KQVector3& v, KQVector3& cross, float& angle) const;
    /// The angle of the projection onto the XZ plane, measured from +X
    /// towards +Z, in (-pi, pi]; 0 for a vector along Y.
    float getPolarAngleXZ() const;

    /// Turns the vector about `axis` (normalised here; zero: no turn).
    void radArbitraryRotate(const KQVector3& axis, float angle);
    void radRotateX(float angle);
    void radRotateY(float angle);
    void radRotateZ(float angle);

private:
    float m_elements[3] = {0.0f, 0.0f, 0.0f};
};

} // namespace KQ
