/*
 * Implements four-float arithmetic and the quaternion operations built on it, handing the rotation
 * work to the detail functions and KQMatrix4. Each quaternion operation first maps the four floats
 * to named components, and the result must be written back in the same layout it was read in. The
 * space conversions go from quaternion to matrix, apply the matrix operation with orthonormalised
 * spaces, and return to a quaternion. Results are computed before the object is overwritten, or
 * element by element from matching inputs, so operands may be the object itself.
 */
#include "platform/kqutils/KQVector4.h"

#include "platform/kqutils/KQMatrix4.h"
#include "platform/kqutils/KQRotation.h"

#include <cmath>

namespace KQ {

namespace {

/// Below this 1 - cos(angle) slerp interpolates linearly: the sine of the
/// angle is too small to divide by in float.
constexpr float kLinearSlerpLimit = 1e-6f;

// The helper names spell the layout of the source vector: wxyz takes the scalar from element 0,
// xyzw from element 3. Picking the wrong one still compiles but yields a different rotation.
detail::Quaternion wxyz(const KQVector4& v) { return detail::Quaternion{v[0], v[1], v[2], v[3]}; }
detail::Quaternion xyzw(const KQVector4& v) { return detail::Quaternion{v[3], v[0], v[1], v[2]}; }
KQVector3 xyz(const KQVector4& v) { return KQVector3(v[0], v[1], v[2]); }

} // namespace

void KQVector4::setElements(float e0, float e1, float e2, float e3)
{
    m_elements[0] = e0;
    m_elements[1] = e1;
    m_elements[2] = e2;
    m_elements[3] = e3;
}

float KQVector4::operator*(const KQVector4& v) const
{
    return m_elements[0] * v[0] + m_elements[1] * v[1] + m_elements[2] * v[2] + m_elements[3] * v[3];
}

KQVector4 KQVector4::operator^(const KQVector4& v) const
{
    const KQVector3 c = xyz(*this).cross(xyz(v));
    return KQVector4(c[0], c[1], c[2], 0.0f);
}

KQVector4& KQVector4::operator^=(const KQVector4& v) { return *this = *this ^ v; }

KQVector4& KQVector4::operator*=(const KQMatrix4& m)
{
    // The copy is needed because each new element reads all four old ones. With v[3] = 1 row 3 of
    // the matrix is added in full, with 0 it is left out.
    const KQVector4 v(*this);
    for (int j = 0; j < 4; ++j)
        m_elements[j] = v[0] * m[0][j] + v[1] * m[1][j] + v[2] * m[2][j] + v[3] * m[3][j];
    return *this;
}

bool KQVector4::equals(const KQVector4& v, double tolerance) const
{
    // The comparison is negated so that a NaN difference counts as unequal, and it is done in
    // double so the subtraction adds no float rounding.
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(double(m_elements[i]) - double(v[i])) <= tolerance))
            return false;
    return true;
}

float KQVector4::normalize2()
{
    float largest = 0.0f;
    for (float e : m_elements)
        largest = std::fmax(largest, std::fabs(e));
    if (largest == 0.0f) {
        setElements(0.0f, 0.0f, 0.0f, 1.0f);
        return 0.0f;
    }
    // Dividing by the largest magnitude first keeps the squared length of
    // tiny and huge vectors inside the float range.
    for (float& e : m_elements)
        e /= largest;
    // Example: (0, 0, 3e-30, 4e-30) has squares too small for float, but scaled it is (0, 0, 0.75,
    // 1) with length 1.25, and 1.25 * 4e-30 returns 5e-30.
    const float scaledLength = std::sqrt(*this * *this);
    for (float& e : m_elements)
        e /= scaledLength;
    return scaledLength * largest;
}

void KQVector4::slerp(const KQVector4& a, const KQVector4& b, float t)
{
    // b is copied because it may be negated, and because the object being written may be b itself.
    KQVector4 end(b);
    float cosine = a * b;
    if (cosine < 0.0f) {
        end.setElements(-b[0], -b[1], -b[2], -b[3]);
        cosine = -cosine;
    }
    // After the sign flip the cosine is not negative, so the angle is at most pi/2 and its sine is
    // small only near 0. This one test therefore covers opposite quaternions too.
    const bool nearlyEqual = 1.0f - cosine <= kLinearSlerpLimit;
    float weightA = 1.0f - t, weightB = t;
    if (!nearlyEqual) {
        const float angle = std::acos(std::fmin(cosine, 1.0f));
        const float sine = std::sin(angle);
        // The weights are sines of partial angles: at t = 0.5 and an angle of pi/2 both are about
        // 0.7071, where linear weights of 0.5 would give a result that is too short.
        weightA = std::sin((1.0f - t) * angle) / sine;
        weightB = std::sin(t * angle) / sine;
    }
    for (int i = 0; i < 4; ++i)
        m_elements[i] = a[i] * weightA + end[i] * weightB;
    // The endpoints themselves are kept as they are.
    if (nearlyEqual && t != 0.0f && t != 1.0f)
        normalize2();
}

void KQVector4::quaternionMultiply(const KQVector4& a, const KQVector4& b)
{
    // The operands are in element order, so the scalar is read from element 3 and written back
    // there.
    const detail::Quaternion q = detail::multiply(xyzw(a), xyzw(b));
    setElements(q.x, q.y, q.z, q.w);
}

void KQVector4::radArbitraryRotate(const KQVector4& axis, float angle)
{
    // Elements 3 of the vector and of the axis take no part in the turn.
    const KQVector3 v = detail::rotated(xyz(*this), detail::arbitraryAxisRows(xyz(axis), angle));
    setElements(v[0], v[1], v[2], m_elements[3]);
}

void KQVector4::radRotateX(float angle) { radArbitraryRotate(KQVector4(1.0f, 0.0f, 0.0f, 0.0f), angle); }
void KQVector4::radRotateY(float angle) { radArbitraryRotate(KQVector4(0.0f, 1.0f, 0.0f, 0.0f), angle); }
void KQVector4::radRotateZ(float angle) { radArbitraryRotate(KQVector4(0.0f, 0.0f, 1.0f, 0.0f), angle); }

namespace {

/// The rotation of an affine matrix: the x row normalised, the y row made
/// orthogonal to it and normalised, z = x cross y; translation dropped.
KQMatrix4 rotationOf(const KQMatrix4& m)
{
    // The order matters: x must have unit length before the dot product measures how much of y
    // lies along it. Rows (2, 0, 0) and (1, 3, 0) give x = (1, 0, 0), along = 1, y = (0, 1, 0) and
    // z = (0, 0, 1). The matrix's own z row is never read, so a mirrored matrix still gives a
    // right-handed rotation.
    KQVector3 x(m[0][0], m[0][1], m[0][2]), y(m[1][0], m[1][1], m[1][2]);
    x.normalize();
    const float along = y.dot(x);
    y.set(y[0] - x[0] * along, y[1] - x[1] * along, y[2] - x[2] * along);
    y.normalize();
    const KQVector3 z = x.cross(y);
    return KQMatrix4(KQVector4(x[0], x[1], x[2], 0.0f), KQVector4(y[0], y[1], y[2], 0.0f),
                     KQVector4(z[0], z[1], z[2], 0.0f), KQVector4(0.0f, 0.0f, 0.0f, 1.0f));
}

/// Converts the orientation held in element order with `convert` applied to
/// its matrix; false, with nothing changed, when `convert` fails.
template <typename Convert>
bool convertOrientation(KQVector4& quaternion, Convert convert)
{
    KQMatrix4 m;
    // The setter takes the scalar first, so element 3 moves to the front; the result below is
    // written back with the scalar last.
    m.setOrientationFromQuaternion(KQVector4(quaternion[3], quaternion[0], quaternion[1], quaternion[2]));
    if (!convert(m))
        return false;
    const detail::Quaternion q = detail::quaternionFromRows(detail::rowsOf(m));
    quaternion.setElements(q.x, q.y, q.z, q.w);
    return true;
}

} // namespace

bool KQVector4::fromAtoB(const KQMatrix4& a, const KQMatrix4& b)
{
    // The inverse serves only as a test and is discarded. It must be taken of b itself, because
    // rotationOf rebuilds the z row and would hide a singular matrix whose z row is zero.
    if (KQMatrix4 inverse; !b.getAffineInverse(inverse))
        return false;
    return convertOrientation(*this, [&](KQMatrix4& m) { return m.fromAtoB(rotationOf(a), rotationOf(b)); });
}

bool KQVector4::fromGlobaltoLocal(const KQMatrix4& parent)
{
    // As in fromAtoB, the parent is tested before its scale and z row are replaced.
    if (KQMatrix4 inverse; !parent.getAffineInverse(inverse))
        return false;
    return convertOrientation(*this, [&](KQMatrix4& m) { return m.fromGlobaltoLocal(rotationOf(parent)); });
}

void KQVector4::fromLocaltoGlobal(const KQMatrix4& parent)
{
    // Nothing is inverted in this direction, so the callback reports success and the returned flag
    // can be ignored.
    convertOrientation(*this, [&](KQMatrix4& m) {
        m.fromLocaltoGlobal(rotationOf(parent));
        return true;
    });
}

void KQVector4::getAxisAndAngleFromQuaternion(KQVector3& axis, float& angle) const
{
    // This getter and the two below read the scalar from element 0 and need no unit length, since
    // the detail functions normalise a copy.
    detail::axisAngleFromQuaternion(wxyz(*this), axis, angle);
}

void KQVector4::getTwistAndSwingFromQuaternion(KQVector3& twistSwing) const
{
    twistSwing = detail::twistSwingFromQuaternion(wxyz(*this));
}

void KQVector4::getTwistAndSwingAnglesFromQuaternion(KQVector3& angles) const
{
    angles = detail::twistSwingAnglesFromQuaternion(wxyz(*this));
}

namespace {

// Counterpart of wxyz: the setters below put the scalar in element 0, so their results need
// reordering before quaternionMultiply or the space conversions.
void store(KQVector4& v, const detail::Quaternion& q) { v.setElements(q.w, q.x, q.y, q.z); }

} // namespace

void KQVector4::setQuaternionFromAxisAndAngle(const KQVector3& axis, float angle)
{
    store(*this, detail::quaternionFromAxisAngle(axis, angle));
}

void KQVector4::setQuaternionFromKQMatrix4(const KQMatrix4& m)
{
    // Only row lengths are taken off here; unlike rotationOf, the rows are not made orthogonal, so
    // shear influences the result.
    store(*this, detail::quaternionFromRows(detail::rowsOf(m)));
}

void KQVector4::setQuaternionFromTwistAndSwing(const KQVector3& twistSwing)
{
    store(*this, detail::quaternionFromTwistSwing(twistSwing));
}

void KQVector4::setQuaternionFromTwistAndSwingAngles(const KQVector3& angles)
{
    store(*this, detail::quaternionFromTwistSwingAngles(angles));
}

} // namespace KQ
