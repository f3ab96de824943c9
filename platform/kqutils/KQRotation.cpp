/*
 * Converts rotations between 3x3 rows, quaternions, axis and angle, Euler angles and the
 * twist-swing split, using functions that keep no state and return new values. Row blocks chain
 * through product with the first turn on the left, while quaternions chain through multiply with
 * the first turn on the right. The axis-angle and twist-swing readers normalise their quaternion
 * before taking it apart. Zero axes and zero quaternions end in the identity, so the divisions
 * that follow have a nonzero length. Twist-swing conversion in both directions relies on the same
 * factoring, swing times twist.
 */
#include "platform/kqutils/KQRotation.h"

#include <cmath>

namespace KQ::detail {

namespace {

/// The axes of each Euler order, first applied first, by order index.
constexpr int kOrderAxes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
/// Index order of kOrderAxes is the code order: 0, 2, 4, 6, 8, 10.
constexpr bool kOrderIsOdd[6] = {false, true, false, true, false, true};

/// Below this cosine of the middle angle the first and third axes coincide.
constexpr float kGimbalCosine = 1.9073486e-6f;

} // namespace

Rows3 identityRows() { return Rows3{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}}; }

Rows3 axisRows(int axis, float angle)
{
    Rows3 r = identityRows();
    const float c = std::cos(angle), s = std::sin(angle);
    // u and v follow axis in cyclic order, which keeps the sine signs right for all three axes.
    // For axis 2 they are 0 and 1, so row 0 becomes (c, s, 0) and x turns towards y.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    r.m[u][u] = c;
    r.m[u][v] = s;
    r.m[v][u] = -s;
    r.m[v][v] = c;
    return r;
}

Rows3 arbitraryAxisRows(const KQVector3& axis, float angle)
{
    KQVector3 n(axis);
    // normalize() turns a zero axis into (1, 0, 0), so only the returned length reveals it;
    // without this test a zero axis would turn about x.
    if (n.normalize() == 0.0f)
        return identityRows();
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    Rows3 r;
    // Row i is the image of unit axis i by Rodrigues' formula: c times that axis, plus t times n
    // scaled by n[i], plus s times n cross the axis. Swapping the cross product's operands would
    // reverse the turn.
    for (int i = 0; i < 3; ++i) {
        KQVector3 unit;
        unit[i] = 1.0f;
        const KQVector3 side = n.cross(unit);
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = (i == j ? c : 0.0f) + t * n[i] * n[j] + s * side[j];
    }
    return r;
}

Rows3 product(const Rows3& a, const Rows3& b)
{
    Rows3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

KQVector3 rotated(const KQVector3& v, const Rows3& r)
{
    KQVector3 out;
    for (int j = 0; j < 3; ++j)
        out[j] = v[0] * r.m[0][j] + v[1] * r.m[1][j] + v[2] * r.m[2][j];
    return out;
}

Rows3 withoutScale(const Rows3& r)
{
    Rows3 out = r;
    // Each row is divided by its own length, so uneven scale goes but the angles between rows
    // stay; shear and mirroring survive.
    for (auto& row : out.m) {
        const float length = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
        if (length > 0.0f)
            for (float& e : row)
                e /= length;
    }
    return out;
}

int eulerOrderIndex(int code)
{
    // Codes are even: 6 gives index 3 (YXZ), while 7 and 12 give -1, which callers must replace
    // before indexing a table.
    if (code < 0 || code > 10 || code % 2 != 0)
        return -1;
    return code / 2;
}

Rows3 eulerRows(int code, const KQVector3& angles)
{
    const int index = eulerOrderIndex(code);
    const int* axes = kOrderAxes[index < 0 ? 0 : index];
    // Angles are looked up by axis, not by position in the order. Code 4 has axes {1, 2, 0}: it
    // turns by angles[1] about y, then angles[2] about z, then angles[0] about x.
    return product(product(axisRows(axes[0], angles[axes[0]]), axisRows(axes[1], angles[axes[1]])),
                   axisRows(axes[2], angles[axes[2]]));
}

KQVector3 eulerAngles(int code, const Rows3& r)
{
    // Relabelling the axes so that the order reads XYZ turns the rotation
    // into an XYZ one; an odd relabelling also reverses every angle.
    const int index = eulerOrderIndex(code) < 0 ? 0 : eulerOrderIndex(code);
    const int* p = kOrderAxes[index];
    float m[3][3];
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v)
            m[u][v] = r.m[p[u]][p[v]];
    // In the relabelled matrix m[0][2] is minus the sine of the middle angle, and c is the
    // magnitude of its cosine. As c is never negative, the middle angle comes out between -pi/2
    // and pi/2.
    const float c = std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1]);
    float first, second = std::atan2(-m[0][2], c), third;
    if (c > kGimbalCosine) {
        first = std::atan2(m[1][2], m[2][2]);
        third = std::atan2(m[0][1], m[0][0]);
    } else {
        // Here m[0][0], m[0][1], m[1][2] and m[2][2] are all near zero and would give arbitrary
        // angles. With the third angle set to 0, m[1][1] and -m[2][1] are the cosine and sine of
        // the first.
        first = std::atan2(-m[2][1], m[1][1]);
        third = 0.0f;
    }
    if (kOrderIsOdd[index]) {
        first = -first;
        second = -second;
        third = -third;
    }
    KQVector3 angles;
    // Results go back to the slot of their original axis, matching how eulerRows reads them.
    angles[p[0]] = first;
    angles[p[1]] = second;
    angles[p[2]] = third;
    return angles;
}

Quaternion identityQuaternion() { return Quaternion{1.0f, 0.0f, 0.0f, 0.0f}; }

Quaternion multiply(const Quaternion& a, const Quaternion& b)
{
    return Quaternion{a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Quaternion normalized(const Quaternion& q)
{
    const float length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    if (length == 0.0f)
        return identityQuaternion();
    return Quaternion{q.w / length, q.x / length, q.y / length, q.z / length};
}

Quaternion quaternionFromAxisAngle(const KQVector3& axis, float angle)
{
    KQVector3 n(axis);
    if (n.normalize() == 0.0f)
        return identityQuaternion();
    // A quaternion holds half the angle: a quarter turn about z gives about (0.7071, 0, 0,
    // 0.7071).
    const float s = std::sin(angle * 0.5f);
    return Quaternion{std::cos(angle * 0.5f), n[0] * s, n[1] * s, n[2] * s};
}

Rows3 rowsFromQuaternion(const Quaternion& q)
{
    // The squares are not divided by the length, so the input must be of unit length: (2, 0, 0, 0)
    // would give 4 on the diagonal instead of 1.
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    return Rows3{{{x * x + w * w - y * y - z * z, 2.0f * x * y + 2.0f * w * z, 2.0f * x * z - 2.0f * w * y},
                  {2.0f * x * y - 2.0f * w * z, w * w - x * x + y * y - z * z, 2.0f * y * z + 2.0f * w * x},
                  {2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x, w * w - x * x - y * y + z * z}}};
}

Quaternion quaternionFromRows(const Rows3& rows)
{
    const Rows3 unit = withoutScale(rows);
    const auto& m = unit.m;
    // The largest of the four components is found first and divides the
    // others, which keeps the division away from zero.
    bool zero = true;
    for (const auto& row : m)
        zero = zero && row[0] == 0.0f && row[1] == 0.0f && row[2] == 0.0f;
    // Without this exit a zero block would reach the second branch with s = 2 and come out as a
    // half turn about x.
    if (zero)
        return identityQuaternion();
    const float trace = m[0][0] + m[1][1] + m[2][2];
    Quaternion q;
    // For rotation rows trace + 1 is 4w², so s is 4w and each difference of mirrored elements,
    // such as m[1][2] - m[2][1] = 4wx, yields a component. The other branches do the same with x,
    // y or z. A half turn about x has diagonal (1, -1, -1), trace -1, and gets s = 4, x = 1, w =
    // 0.
    if (trace > 0.0f) {
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        q = Quaternion{0.25f * s, (m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s, (m[0][1] - m[1][0]) / s};
    } else if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);
        q = Quaternion{(m[1][2] - m[2][1]) / s, 0.25f * s, (m[0][1] + m[1][0]) / s, (m[2][0] + m[0][2]) / s};
    } else if (m[1][1] >= m[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]);
        q = Quaternion{(m[2][0] - m[0][2]) / s, (m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s};
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]);
        q = Quaternion{(m[0][1] - m[1][0]) / s, (m[2][0] + m[0][2]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s};
    }
    // A NaN on the diagonal reaches s in whichever branch runs, and through it w.
    if (!std::isfinite(q.w))
        return identityQuaternion();
    // Sheared rows give a quaternion that is not of unit length, so it is normalised before the
    // sign is settled.
    q = normalized(q);
    if (q.w < 0.0f)
        q = Quaternion{-q.w, -q.x, -q.y, -q.z};
    return q;
}

void axisAngleFromQuaternion(const Quaternion& quaternion, KQVector3& axis, float& angle)
{
    Quaternion q = normalized(quaternion);
    // q and -q are the same rotation; choosing w >= 0 keeps the angle at or below pi.
    if (q.w < 0.0f)
        q = Quaternion{-q.w, -q.x, -q.y, -q.z};
    const float sine = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (sine == 0.0f) {
        axis.set(1.0f, 0.0f, 0.0f);
        angle = 0.0f;
        return;
    }
    axis.set(q.x / sine, q.y / sine, q.z / sine);
    angle = 2.0f * std::atan2(sine, q.w);
}

Quaternion twistOf(const Quaternion& q)
{
    const float length = std::sqrt(q.w * q.w + q.x * q.x);
    // Both parts vanish when the swing is a half turn, where the twist is undefined; the identity
    // assigns the whole rotation to the swing.
    if (length == 0.0f)
        return identityQuaternion();
    Quaternion twist{q.w / length, q.x / length, 0.0f, 0.0f};
    if (twist.w < 0.0f)
        twist = Quaternion{-twist.w, -twist.x, 0.0f, 0.0f};
    return twist;
}

namespace {

/// The swing of q once the twist is taken off, with w >= 0; its x is 0.
Quaternion swingOf(const Quaternion& q, const Quaternion& twist)
{
    // Multiplying by the conjugate of the twist on the right undoes the turn that was applied
    // first, leaving q = swing * twist.
    Quaternion swing = multiply(q, Quaternion{twist.w, -twist.x, 0.0f, 0.0f});
    if (swing.w < 0.0f)
        swing = Quaternion{-swing.w, -swing.x, -swing.y, -swing.z};
    return swing;
}

float twistAngle(const Quaternion& twist) { return 2.0f * std::atan2(twist.x, twist.w); }

/// Swing quaternion from its angle and the unit axis (0, cy, sz).
Quaternion swingQuaternion(float angle, float axisY, float axisZ)
{
    const float s = std::sin(angle * 0.5f);
    return Quaternion{std::cos(angle * 0.5f), 0.0f, axisY * s, axisZ * s};
}

} // namespace

Quaternion quaternionFromTwistSwing(const KQVector3& v)
{
    const Quaternion twist = quaternionFromAxisAngle(KQVector3(1.0f, 0.0f, 0.0f), v[0]);
    const float swingAngle = std::sqrt(v[1] * v[1] + v[2] * v[2]);
    // No swing means no swing axis, and the divisions below would be 0 / 0.
    if (swingAngle == 0.0f)
        return twist;
    return multiply(swingQuaternion(swingAngle, v[1] / swingAngle, v[2] / swingAngle), twist);
}

KQVector3 twistSwingFromQuaternion(const Quaternion& quaternion)
{
    const Quaternion q = normalized(quaternion);
    const Quaternion twist = twistOf(q);
    const Quaternion swing = swingOf(q, twist);
    const float sine = std::sqrt(swing.y * swing.y + swing.z * swing.z);
    if (sine == 0.0f)
        return KQVector3(twistAngle(twist), 0.0f, 0.0f);
    // (y, z) has length sine, so f stretches it to the swing angle. For a quarter turn about z,
    // sine is 0.7071, f is about 2.2214 and the z result is 1.5708.
    const float f = 2.0f * std::atan2(sine, swing.w) / sine;
    return KQVector3(twistAngle(twist), swing.y * f, swing.z * f);
}

Quaternion quaternionFromTwistSwingAngles(const KQVector3& angles)
{
    const Quaternion twist = quaternionFromAxisAngle(KQVector3(1.0f, 0.0f, 0.0f), angles[0]);
    // The heading picks the swing axis: 0 is +Y, pi/2 is +Z. A negative swing angle is accepted,
    // but reading the quaternion back gives a positive one with the heading half a turn away.
    return multiply(swingQuaternion(angles[1], std::cos(angles[2]), std::sin(angles[2])), twist);
}

KQVector3 twistSwingAnglesFromQuaternion(const Quaternion& quaternion)
{
    const Quaternion q = normalized(quaternion);
    const Quaternion twist = twistOf(q);
    const Quaternion swing = swingOf(q, twist);
    const float sine = std::sqrt(swing.y * swing.y + swing.z * swing.z);
    if (sine == 0.0f)
        return KQVector3(twistAngle(twist), 0.0f, 0.0f);
    // sine is not negative, so neither is the swing angle; the direction lies in the heading
    // alone. Without a swing the exit above reports heading 0.
    return KQVector3(twistAngle(twist), 2.0f * std::atan2(sine, swing.w), std::atan2(swing.z, swing.y));
}

} // namespace KQ::detail
