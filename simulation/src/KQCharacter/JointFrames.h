#pragma once
/// \file
/// Joint frames and orientation parameterisations of the task-control
/// runtime (namespace kqc).
///
/// - AxisConvention: which axes of a frame are the principal, orthogonal
///   and third axis, with signs.
/// - JointFrame: a convention and a frame built from a principal axis, an
///   orthogonal axis and a position (the third axis their cyclic cross
///   product, all three normalised). JointFrames: one frame per part.
/// - KQOrientation and its hinge, twist-swing and twist-lean forms map a
///   unit quaternion to three parameters and back.
///
/// Matrices follow KQP's row-vector convention (A × B applies A first).

#include "numerics/Math3D.h"

namespace kqc {

struct AxisConvention {
    int principal = 0, orthogonal = 1, third = 2;
    int principalSign = 1, orthogonalSign = 1, thirdSign = 1;

    AxisConvention() = default;
    AxisConvention(int p, int o, int t, int ps, int os, int ts)
        : principal(p), orthogonal(o), third(t), principalSign(ps), orthogonalSign(os), thirdSign(ts)
    {
    }
    /// Principal = axis, orthogonal = the next axis, signs (sign, sign, 1).
    static AxisConvention hinge(int axis, int sign) { return {axis, (axis + 1) % 3, (axis + 2) % 3, sign, sign, 1}; }
    /// Principal = the twist axis a, orthogonal = b, third = 3 − a − b.
    static AxisConvention twist(int a, int b) { return {a, b, 3 - a - b, 1, 1, 1}; }
};

class JointFrame {
public:
    JointFrame() : m_matrix(1) {}
    explicit JointFrame(const KQP::Matrix34& m) : m_matrix(m) {}
    JointFrame(const KQP::Vector3& principal, const KQP::Vector3& orthogonal, const KQP::Vector3& position,
               const AxisConvention& convention = AxisConvention());

    const KQP::Matrix34& matrix() const { return m_matrix; }
    void setMatrix(const KQP::Matrix34& m) { m_matrix = m; }
    const AxisConvention& convention() const { return m_convention; }

private:
    AxisConvention m_convention;
    KQP::Matrix34 m_matrix;
};

class JointFrames {
public:
    JointFrames() = default;
    JointFrames(const JointFrame& first, const JointFrame& second) : m_first(first), m_second(second) {}
    JointFrames(const KQP::Vector3& p1, const KQP::Vector3& o1, const KQP::Vector3& x1, const KQP::Vector3& p2,
                const KQP::Vector3& o2, const KQP::Vector3& x2, const AxisConvention& convention = AxisConvention())
    {
        set(p1, o1, x1, p2, o2, x2, convention);
    }
    void set(const KQP::Vector3& p1, const KQP::Vector3& o1, const KQP::Vector3& x1, const KQP::Vector3& p2,
             const KQP::Vector3& o2, const KQP::Vector3& x2, const AxisConvention& convention = AxisConvention());

    const JointFrame& first() const { return m_first; }
    const JointFrame& second() const { return m_second; }

    KQP::Matrix34 frameInWorld1(const KQP::Matrix34& part1) const { return m_first.matrix() * part1; }
    KQP::Matrix34 frameInWorld2(const KQP::Matrix34& part2) const { return m_second.matrix() * part2; }
    /// (frame 2 × T2) × (frame 1 × T1)⁻¹: the second part's joint frame in
    /// the first part's.
    KQP::Matrix34 relativeTransform(const KQP::Matrix34& part1, const KQP::Matrix34& part2) const;
    /// The quaternion of R2 × R1ᵀ of the rotations of the two frames in world
    /// (not normalised).
    KQP::Quat relativeRotation(const KQP::Matrix34& part1, const KQP::Matrix34& part2) const;
    /// direction ≤ 0: frame1⁻¹ × R(q*) × frame2 × other (the first part from
    /// the second's transform); direction > 0: frame2⁻¹ × R(q) × frame1 ×
    /// other.
    void partFromJointRotation(KQP::Matrix34& out, const KQP::Matrix34& other, const KQP::Quat& q, int direction) const;

private:
    JointFrame m_first, m_second;
};

/// Six vectors of a joint, each in the coordinates of its part.
struct JointData {
    KQP::Vector3 orthogonal1, orthogonal2, principal1, principal2, position1, position2;
};

class KQOrientation {
public:
    explicit KQOrientation(const AxisConvention& convention) : m_convention(convention) {}
    virtual ~KQOrientation() = default;
    virtual void parametersToQuat(KQP::Quat& out, const KQP::Vector3& parameters) const = 0;
    KQP::Quat getQuat(const KQP::Vector3& parameters) const
    {
        KQP::Quat q;
        parametersToQuat(q, parameters);
        return q;
    }
    virtual void quatToParameters(KQP::Vector3& out, const KQP::Quat& q) const = 0;
    KQP::Vector3 getParameters(const KQP::Quat& q) const
    {
        KQP::Vector3 v;
        quatToParameters(v, q);
        return v;
    }
    const AxisConvention& getAxisConvention() const { return m_convention; }

protected:
    AxisConvention m_convention;
};

/// (angle, 0, 0) about the principal axis.
class KQHinge : public KQOrientation {
public:
    KQHinge() : KQOrientation(AxisConvention::hinge(0, 1)) {}
    /// A negative value gives axis |value| with sign −1.
    explicit KQHinge(int signedAxis)
        : KQOrientation(AxisConvention::hinge(signedAxis < 0 ? -signedAxis : signedAxis, signedAxis < 0 ? -1 : 1))
    {
    }
    void parametersToQuat(KQP::Quat& out, const KQP::Vector3& parameters) const override;
    void quatToParameters(KQP::Vector3& out, const KQP::Quat& q) const override;
};

/// Tangents of quarter angles: twist about the principal axis, swing about
/// the orthogonal and third axis.
class KQTwistSwing : public KQOrientation {
public:
    explicit KQTwistSwing(const AxisConvention& convention = AxisConvention()) : KQOrientation(convention) {}
    KQTwistSwing(int twistAxis, int secondAxis) : KQOrientation(AxisConvention::twist(twistAxis, secondAxis)) {}
    void parametersToQuat(KQP::Quat& out, const KQP::Vector3& parameters) const override;
    void quatToParameters(KQP::Vector3& out, const KQP::Quat& q) const override;
};

/// Angles: the twist, and the lean as a rotation vector (indexed by axis).
class KQTwistLean : public KQTwistSwing {
public:
    using KQTwistSwing::KQTwistSwing;
    void parametersToQuat(KQP::Quat& out, const KQP::Vector3& parameters) const override;
    void quatToParameters(KQP::Vector3& out, const KQP::Quat& q) const override;
};

} // namespace kqc
