/*
 * Bounds a joint's rotation by mapping it into the limit frame, splitting it there into one twist
 * and two swing coordinates, and comparing these with the stored bounds. Tests stop at that
 * comparison; the clamps change the coordinates and run the same mappings backwards to rebuild the
 * quaternion. Twist is held to an interval and swing to an ellipse, or to a box when a swing bound
 * is nearly zero. The bounds must be set before use, with the lower twist not above the upper.
 */
#include "numerics/ik/JointLimits.h"

#include <algorithm>
#include <cmath>

using KQP::Quat;
using KQP::Vector3;

void JointLimits::setDefaults()
{
    frame.identity();
    offset.identity();
    lower.set(0.0f, 0.0f, 0.0f);
    upper.set(0.0f, 0.0f, 0.0f);
    type = TwistSwing;
}

void JointLimits::setTwistSwingLimits(float twistLow, float twistHigh, float swing1, float swing2)
{
    type = TwistSwing;
    // The swing slots of lower stay zero here, since tests and clamps read only upper for swing;
    // scaled() fills them in.
    lower.set(std::tan(twistLow / 4.0f), 0.0f, 0.0f);
    upper.set(std::tan(twistHigh / 4.0f), std::tan(swing1 / 4.0f), std::tan(swing2 / 4.0f));
}

JointLimits JointLimits::scaled(float factor) const
{
    JointLimits r(*this);
    const float mid = (upper.x + lower.x) / 2.0f;
    // Scaling acts on the stored tangents, not the angles: a twist of -0.2 to 0.6 at factor 0.5
    // has middle 0.2 and half-width 0.2, giving 0 to 0.4.
    const float half = std::max((upper.x - lower.x) * factor / 2.0f, 1e-6f);
    r.lower.x = mid - half;
    r.upper.x = mid + half;
    r.upper.y = std::max(factor * upper.y, 1e-6f);
    r.upper.z = std::max(factor * upper.z, 1e-6f);
    r.lower.y = -r.upper.y;
    r.lower.z = -r.upper.z;
    return r;
}

Quat JointLimits::toLimitSpace(const Quat& q) const { return frame.conjugate() * q * offset; }

Quat JointLimits::fromLimitSpace(const Quat& r) const { return frame * r * offset.conjugate(); }

Vector3 JointLimits::toTwistSwing(const Quat& r)
{
    const float x = r.x, y = r.y, z = r.z, w = r.w;
    const float wx = w * w + x * x;
    if (wx > 1.2e-7f) {
        const float c = std::sqrt(wx);
        // Choosing the denominator by the sign of w avoids cancellation and gives q and -q, the
        // same rotation, the same twist.
        const float tw = w > 0.0f ? -x / (w + c) : -x / (w - c);
        const float k = 1.0f / (c * (c + 1.0f));
        return Vector3(tw, (x * y + w * z) * k, (x * z - w * y) * k);
    }
    // Near a half-turn of swing w and x both vanish and the twist is undefined, so it is taken as
    // zero and the swing has length about 1.
    const float c = std::sqrt(std::max(0.0f, 1.0f - wx));
    return Vector3(0.0f, c * z, -c * y);
}

Quat JointLimits::fromTwistSwing(const Vector3& c)
{
    const float tw = c.x, s1 = c.y, s2 = c.z;
    // a - 1 and b - 1 are the cosines of half the swing and half the twist. For (0, 1, 0), a = 1
    // and b = 2, which gives z = 1 and w = 0, a half-turn about z.
    const float a = 2.0f / (s1 * s1 + 1.0f + s2 * s2);
    const float b = 2.0f / (tw * tw + 1.0f);
    return Quat(-b * (a - 1.0f) * tw, -a * (b * tw * s1 + (b - 1.0f) * s2), -a * (b * tw * s2 - (b - 1.0f) * s1),
                (a - 1.0f) * (b - 1.0f));
}

int JointLimits::test(const Quat& q) const
{
    const Vector3 c = toTwistSwing(toLimitSpace(q));
    // Twist is checked first and without tolerance, so a rotation outside in both reports
    // TwistOutside alone.
    if (c.x < lower.x || c.x > upper.x)
        return TwistOutside;
    // The ellipse test divides by both bounds, so a very thin cone is checked per component
    // instead, ignoring swings up to 1e-6.
    if (degenerateCone()) {
        const bool s1Out = std::fabs(c.y) > 1e-6f && std::fabs(c.y) > upper.y;
        const bool s2Out = std::fabs(c.z) > 1e-6f && std::fabs(c.z) > upper.z;
        return s1Out || s2Out ? SwingOutside : Inside;
    }
    const float e1 = c.y / upper.y, e2 = c.z / upper.z;
    return e1 * e1 + e2 * e2 > 1.0f ? SwingOutside : Inside;
}

Vector3 JointLimits::normalisedCoordinates(const Vector3& c) const
{
    const float half = std::max(upper.x - lower.x, 1e-6f) / 2.0f;
    const float mid = (upper.x + lower.x) / 2.0f;
    return Vector3((c.x - mid) / half, c.y / std::max(upper.y, 1e-6f), c.z / std::max(upper.z, 1e-6f));
}

float JointLimits::normalisedDistance(const Quat& q) const
{
    return normalisedCoordinates(toTwistSwing(toLimitSpace(q))).magnitude();
}

bool JointLimits::isOutside(const Quat& q, float softness) const
{
    if (softness == 0.0f)
        return test(q) != Inside;
    // Twist and swing share one budget here: 0.8 of each gives 0.64 + 0.64 = 1.28, which is
    // outside although test() returns Inside.
    return normalisedDistance(q) > 1.0f;
}

int JointLimits::clamp(Quat& q) const
{
    Vector3 c = toTwistSwing(toLimitSpace(q));
    int flags = 0;
    if (c.x < lower.x || c.x > upper.x) {
        c.x = std::clamp(c.x, lower.x, upper.x);
        flags |= TwistClamped;
    }
    if (degenerateCone()) {
        for (int axis = 1; axis <= 2; ++axis) {
            const float bound = upper[axis];
            if (std::fabs(c[axis]) > 1e-6f && std::fabs(c[axis]) > bound) {
                c[axis] = std::copysign(bound, c[axis]);
                flags |= SwingClamped;
            }
        }
    } else {
        const float e1 = c.y / upper.y, e2 = c.z / upper.z;
        if (e1 * e1 + e2 * e2 > 1.0f) {
            closestPointOnEllipse(c.y, c.z, upper.y, upper.z);
            flags |= SwingClamped;
        }
    }
    // A rotation already within the limits is left untouched, free of round-trip error.
    if (flags != 0)
        q = fromLimitSpace(fromTwistSwing(c));
    return flags;
}

int JointLimits::clampToEllipsoid(Quat& q, float /*softness*/) const
{
    int flags = clamp(q);
    const Vector3 c = toTwistSwing(toLimitSpace(q));
    const Vector3 n = normalisedCoordinates(c);
    const float d = n.magnitude();
    if (d > 1.0f) {
        flags |= EllipsoidClamped;
        // Dividing by the length pulls the point straight towards the middle of the range, so
        // twist and swing shrink in proportion.
        const Vector3 m = n / d;
        const float half = std::max(upper.x - lower.x, 1e-6f) / 2.0f;
        const float mid = (upper.x + lower.x) / 2.0f;
        const Vector3 back(m.x * half + mid, m.y * std::max(upper.y, 1e-6f), m.z * std::max(upper.z, 1e-6f));
        q = fromLimitSpace(fromTwistSwing(back));
    }
    return flags;
}

int JointLimits::interpolateWithin(const Quat& from, Quat& to, float* fraction) const
{
    // The copy is negated when needed so that the blend takes the shorter arc, and d must change
    // sign with it.
    Quat target(to);
    float d = from.dot(target);
    if (d < 0.0f) {
        target.negate();
        d = -d;
    }
    // from is taken to be inside and is not itself tested; if every trial fails, lo stays 0. With
    // every trial inside, lo ends at 1023/1024, just short of the target.
    float lo = 0.0f, hi = 1.0f;
    int flags = 0;
    for (int i = 0; i < 10; ++i) {
        const float t = (lo + hi) / 2.0f;
        Quat trial;
        trial.approxSlerp(from, target, t, d);
        const int result = test(trial);
        flags |= result;
        if (result != Inside)
            hi = t;
        else
            lo = t;
    }
    to.approxSlerp(from, target, lo, d);
    if (fraction != nullptr)
        *fraction = lo;
    return flags;
}

// Both radii must be positive, as the starting guess divides by them. A point inside the ellipse
// is moved out to it too, so clamp() calls this only for points outside.
void JointLimits::closestPointOnEllipse(float& x, float& y, float a, float b)
{
    // Work in the first quadrant on the rational parametrisation
    // (a (1 - u^2) / (1 + u^2), 2 b u / (1 + u^2)), u in [0, 1], in double
    // precision so that Newton's steps settle below 1e-7.
    const double px = std::fabs(x), py = std::fabs(y);
    const double A = a, B = b;
    const double sx = std::min(px, A), sy = std::min(py, B);
    double u = std::tan(std::atan2(sy / B, sx / A) / 2.0);
    u = std::clamp(u, 0.0, 1.0);
    for (int i = 0; i < 100; ++i) {
        const double u2 = u * u, n = 1.0 + u2, n2 = n * n, n3 = n2 * n;
        const double ex = A * (1.0 - u2) / n, ey = 2.0 * B * u / n;
        const double dx = -4.0 * A * u / n2, dy = 2.0 * B * (1.0 - u2) / n2;
        const double ddx = A * (12.0 * u2 - 4.0) / n3, ddy = 4.0 * B * u * (u2 - 3.0) / n3;
        // g is half the derivative of the squared distance with respect to u, and h is the
        // derivative of g, so g / h is Newton's step to the minimum.
        const double g = (ex - px) * dx + (ey - py) * dy;
        const double h = dx * dx + (ex - px) * ddx + dy * dy + (ey - py) * ddy;
        // Written as a negation so that a NaN also ends the loop.
        if (!(h > 1e-30))
            break;
        const double step = g / h;
        u = std::clamp(u - step, 0.0, 1.0);
        if (std::fabs(step) <= 1e-7)
            break;
    }
    const double u2 = u * u, n = 1.0 + u2;
    // The signs of the input return the result to its own quadrant: (-2, 0) with radii 1 and 0.5
    // becomes (-1, 0).
    x = std::copysign(static_cast<float>(A * (1.0 - u2) / n), x);
    y = std::copysign(static_cast<float>(2.0 * B * u / n), y);
}
