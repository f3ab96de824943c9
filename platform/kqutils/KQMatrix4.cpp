/*
 * Works on an affine 4x4 matrix by splitting it into a 3x3 orientation part and a translation row.
 * Orientation setters build plain rows with the rotation helpers and write them over the 3x3 part,
 * while readers copy that part out and convert it to angles, a quaternion or an axis. Turns
 * multiply the copied rows on one side or the other and write them back. Changes of space combine
 * the full product with the affine inverse, which is computed before the matrix itself is touched.
 */
#include "platform/kqutils/KQMatrix4.h"

#include "platform/kqutils/KQRotation.h"

namespace KQ {

namespace detail {

// Returns a detached copy, so callers can compute from the old orientation while overwriting the
// matrix it came from.
Rows3 rowsOf(const KQMatrix4& m)
{
    Rows3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][j];
    return r;
}

void setOrientationRows(KQMatrix4& m, const Rows3& r)
{
    for (int i = 0; i < 3; ++i)
        m[i].setElements(r.m[i][0], r.m[i][1], r.m[i][2], 0.0f);
}

} // namespace detail

namespace {

/// The quaternion (w, x, y, z) held in a KQVector4.
detail::Quaternion quaternionOf(const KQVector4& v) { return detail::Quaternion{v[0], v[1], v[2], v[3]}; }

/// Replaces the 3x3 part by `rotation` scaled row by row by `scale`.
void setScaledOrientation(KQMatrix4& m, const detail::Rows3& rotation, const KQVector3& scale)
{
    // Rotation rows have unit length, so after scaling, getScale reads back the same non-negative
    // factors: row (0, 1, 0) with factor 2 becomes (0, 2, 0), of length 2.
    detail::Rows3 r = rotation;
    for (int i = 0; i < 3; ++i)
        for (float& e : r.m[i])
            e *= scale[i];
    detail::setOrientationRows(m, r);
}

/// Replaces the 3x3 part by the product keeping the fourth column.
void setRows3KeepingColumn(KQMatrix4& m, const detail::Rows3& r)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = r.m[i][j];
}

} // namespace

KQMatrix4::KQMatrix4() { setIdentity(); }

KQMatrix4::KQMatrix4(const KQVector4& r0, const KQVector4& r1, const KQVector4& r2, const KQVector4& r3)
    : m_rows{r0, r1, r2, r3}
{
}

KQMatrix4 KQMatrix4::operator*(const KQMatrix4& m) const
{
    // The result is built apart from both operands, so m may be this same matrix and callers may
    // assign the product back to *this.
    KQMatrix4 out;
    for (int i = 0; i < 4; ++i) {
        out.m_rows[i] = m_rows[i];
        out.m_rows[i] *= m;
    }
    return out;
}

void KQMatrix4::setIdentity()
{
    m_rows[0].setElements(1.0f, 0.0f, 0.0f, 0.0f);
    m_rows[1].setElements(0.0f, 1.0f, 0.0f, 0.0f);
    m_rows[2].setElements(0.0f, 0.0f, 1.0f, 0.0f);
    m_rows[3].setElements(0.0f, 0.0f, 0.0f, 1.0f);
}

// Inverts the 3x3 part through cross products of its rows, then carries the negated translation
// through that inverse. With axis scales 2, 4, 5 and translation (6, 0, 0), bc is (20, 0, 0), the
// determinant 40, the first inverse element 0.5 and the new translation (-3, 0, 0).
bool KQMatrix4::getAffineInverse(KQMatrix4& out) const
{
    const KQVector3 a(m_rows[0][0], m_rows[0][1], m_rows[0][2]);
    const KQVector3 b(m_rows[1][0], m_rows[1][1], m_rows[1][2]);
    const KQVector3 c(m_rows[2][0], m_rows[2][1], m_rows[2][2]);
    const KQVector3 bc = b.cross(c), ca = c.cross(a), ab = a.cross(b);
    const float determinant = a.dot(bc);
    if (determinant == 0.0f)
        return false;
    // The inverse's columns are the cofactor rows over the determinant.
    detail::Rows3 inverse;
    for (int j = 0; j < 3; ++j) {
        inverse.m[j][0] = bc[j] / determinant;
        inverse.m[j][1] = ca[j] / determinant;
        inverse.m[j][2] = ab[j] / determinant;
    }
    // Computed before out is written, so out may be this same matrix.
    const KQVector3 t = detail::rotated(KQVector3(m_rows[3][0], m_rows[3][1], m_rows[3][2]), inverse);
    detail::setOrientationRows(out, inverse);
    out.m_rows[3].setElements(-t[0], -t[1], -t[2], 1.0f);
    return true;
}

void KQMatrix4::setOrientationFromAxisAndAngle(const KQVector3& axis, float angle)
{
    detail::setOrientationRows(*this, detail::arbitraryAxisRows(axis, angle));
}

void KQMatrix4::setOrientationFromGeneralEulers(int orderCode, const KQVector3& angles)
{
    detail::setOrientationRows(*this, detail::eulerRows(orderCode, angles));
}

void KQMatrix4::setOrientationFromQuaternion(const KQVector4& quaternion)
{
    detail::setOrientationRows(*this, detail::rowsFromQuaternion(detail::normalized(quaternionOf(quaternion))));
}

void KQMatrix4::setOrientationFromTwistAndSwing(const KQVector3& twistSwing)
{
    detail::setOrientationRows(*this, detail::rowsFromQuaternion(detail::quaternionFromTwistSwing(twistSwing)));
}

void KQMatrix4::setOrientationFromTwistAndSwingAngles(const KQVector3& angles)
{
    detail::setOrientationRows(*this, detail::rowsFromQuaternion(detail::quaternionFromTwistSwingAngles(angles)));
}

// The offset is in parent space: the matrix's own rotation and scale do not affect it.
void KQMatrix4::translate(const KQVector3& offset)
{
    for (int j = 0; j < 3; ++j)
        m_rows[3][j] += offset[j];
}

// Since the translation stays, the object grows about its own origin; multiplying by a scale
// matrix on the right would move that origin too.
void KQMatrix4::scale(float factor)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_rows[i][j] *= factor;
}

void KQMatrix4::radRotateOrientation(int orderCode, const KQVector3& angles)
{
    // Multiplying on the left mixes the rows, so unequal row scales move with them: scales (2, 1,
    // 1) read (1, 2, 1) after a quarter turn about z. The turns below multiply on the right and
    // keep each row's length.
    setRows3KeepingColumn(*this, detail::product(detail::eulerRows(orderCode, angles), detail::rowsOf(*this)));
}

void KQMatrix4::radRotateOrientationAboutArbitraryAxis(const KQVector3& axis, float angle)
{
    setRows3KeepingColumn(*this, detail::product(detail::rowsOf(*this), detail::arbitraryAxisRows(axis, angle)));
}

void KQMatrix4::radRotateOrientationAboutGlobalX(float angle)
{
    setRows3KeepingColumn(*this, detail::product(detail::rowsOf(*this), detail::axisRows(0, angle)));
}

void KQMatrix4::radRotateOrientationAboutGlobalY(float angle)
{
    setRows3KeepingColumn(*this, detail::product(detail::rowsOf(*this), detail::axisRows(1, angle)));
}

void KQMatrix4::radRotateOrientationAboutGlobalZ(float angle)
{
    setRows3KeepingColumn(*this, detail::product(detail::rowsOf(*this), detail::axisRows(2, angle)));
}

// Goes from a to the common space, then into b. With pure x translations of 1 here, 10 in a and 4
// in b, the result is 7.
bool KQMatrix4::fromAtoB(const KQMatrix4& a, const KQMatrix4& b)
{
    KQMatrix4 bInverse;
    if (!b.getAffineInverse(bInverse))
        return false;
    *this = *this * a * bInverse;
    return true;
}

// The case of fromAtoB where a is the identity.
bool KQMatrix4::fromGlobaltoLocal(const KQMatrix4& parent)
{
    KQMatrix4 parentInverse;
    if (!parent.getAffineInverse(parentInverse))
        return false;
    *this = *this * parentInverse;
    return true;
}

void KQMatrix4::fromLocaltoGlobal(const KQMatrix4& parent) { *this = *this * parent; }

void KQMatrix4::removeSwing()
{
    // The scale must be read before the rows are replaced. Lengths carry no sign, so a mirrored
    // matrix comes out unmirrored.
    KQVector3 rowScale;
    getScale(rowScale);
    const detail::Quaternion twist = detail::twistOf(detail::quaternionFromRows(detail::rowsOf(*this)));
    setScaledOrientation(*this, detail::rowsFromQuaternion(twist), rowScale);
}

void KQMatrix4::getScale(KQVector3& scale) const
{
    for (int i = 0; i < 3; ++i)
        scale[i] = KQVector3(m_rows[i][0], m_rows[i][1], m_rows[i][2]).length();
}

void KQMatrix4::getGeneralEulersFromOrientation(int orderCode, KQVector3& angles) const
{
    // Scale is taken off here, while the quaternion-based readers below pass their rows to
    // quaternionFromRows as they are.
    angles = detail::eulerAngles(orderCode, detail::withoutScale(detail::rowsOf(*this)));
}

void KQMatrix4::getTwistAndSwingFromOrientation(KQVector3& twistSwing) const
{
    twistSwing = detail::twistSwingFromQuaternion(detail::quaternionFromRows(detail::rowsOf(*this)));
}

void KQMatrix4::getTwistAndSwingAnglesFromOrientation(KQVector3& angles) const
{
    angles = detail::twistSwingAnglesFromQuaternion(detail::quaternionFromRows(detail::rowsOf(*this)));
}

void KQMatrix4::getAxisAndAngleFromOrientation(KQVector3& axis, float& angle) const
{
    detail::axisAngleFromQuaternion(detail::quaternionFromRows(detail::rowsOf(*this)), axis, angle);
}

} // namespace KQ
