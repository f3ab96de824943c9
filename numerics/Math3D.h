#pragma once
/// \file
/// The small 3D value types the whole system shares: KQP::Vector3, KQP::Quat
/// and KQP::Matrix34. They are inline value types: nothing allocates, nothing
/// is virtual, nothing fails.
///
/// Conventions:
/// - Vector3 holds four floats x, y, z, w, 16-byte aligned. w takes part in no
///   arithmetic: operations that build a vector from three values write w = 0,
///   copies keep all four floats, in-place operations on x, y, z keep w.
/// - Quat is (x, y, z, w) with the scalar last; identity (0, 0, 0, 1); a unit
///   quaternion rotates v to q v q* (Hamilton product, active rotation).
/// - Matrix34 is four rows xAxis, yAxis, zAxis, translation under the
///   row-vector convention: p maps to p.x*xAxis + p.y*yAxis + p.z*zAxis + t.
///   A x B applies A first, then B.
/// - Angles are radians; everything computes in single precision.

#include <cmath>

namespace KQP {

class Quat;
class Matrix34;

class alignas(16) Vector3 {
public:
    float x, y, z, w;

    /// Leaves all four floats unset.
    Vector3() = default;
    /// x, y, z from the arguments, w = 0.
    Vector3(float ax, float ay, float az) : x(ax), y(ay), z(az), w(0.0f) {}
    Vector3(const Vector3&) = default;
    Vector3& operator=(const Vector3&) = default;

    /// x, y, z from the arguments, w = 0.
    void set(float ax, float ay, float az)
    {
        x = ax;
        y = ay;
        z = az;
        w = 0.0f;
    }
    /// Copies x, y, z from another vector and writes w = 0.
    void assign3(const Vector3& v)
    {
        x = v.x;
        y = v.y;
        z = v.z;
        w = 0.0f;
    }
    /// All four floats 0.
    void setToZero() { x = y = z = w = 0.0f; }

    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    Vector3 operator+(const Vector3& v) const { return Vector3(x + v.x, y + v.y, z + v.z); }
    Vector3 operator-(const Vector3& v) const { return Vector3(x - v.x, y - v.y, z - v.z); }
    Vector3 operator*(float f) const { return Vector3(x * f, y * f, z * f); }
    /// Multiplied by the reciprocal of f; w = 0.
    Vector3 operator/(float f) const { return *this * (1.0f / f); }
    /// Length of the difference over x, y, z.
    float distanceTo(const Vector3& v) const { return (*this - v).magnitude(); }
    Vector3 operator-() const { return Vector3(-x, -y, -z); }
    Vector3& operator+=(const Vector3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3& operator*=(float f)
    {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    /// Negates x, y, z in place.
    void negate()
    {
        x = -x;
        y = -y;
        z = -z;
    }

    float dot(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    /// this = a x b on x, y, z; w unchanged; a and b may alias this.
    void cross(const Vector3& a, const Vector3& b)
    {
        const float cx = a.y * b.z - a.z * b.y;
        const float cy = a.z * b.x - a.x * b.z;
        const float cz = a.x * b.y - a.y * b.x;
        x = cx;
        y = cy;
        z = cz;
    }
    float magnitudeSquared() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(magnitudeSquared()); }

    /// Scales to unit length and returns the old length; a zero vector becomes
    /// (1, 0, 0) and 0 is returned. w is untouched.
    float normalise()
    {
        const float m = magnitudeSquared();
        if (m == 0.0f) {
            x = 1.0f;
            y = 0.0f;
            z = 0.0f;
            return 0.0f;
        }
        const float r = 1.0f / std::sqrt(m);
        x *= r;
        y *= r;
        z *= r;
        return m * r;
    }

    /// this = a + (b - a) * t on x, y, z; w unchanged.
    void lerp(const Vector3& a, const Vector3& b, float t)
    {
        const float lx = a.x + (b.x - a.x) * t;
        const float ly = a.y + (b.y - a.y) * t;
        const float lz = a.z + (b.z - a.z) * t;
        x = lx;
        y = ly;
        z = lz;
    }

    /// Spherical interpolation of directions with linear interpolation of
    /// lengths; falls back to lerp for tiny vectors and tiny or full angles.
    inline void slerp(const Vector3& a, const Vector3& b, float t);

    /// False when x, y or z is NaN; infinities count as valid.
    bool isValid() const { return !(std::isnan(x) || std::isnan(y) || std::isnan(z)); }
};

/// True when each of x, y, z differs by at most the tolerance; w ignored.
inline bool equals(const Vector3& a, const Vector3& b, float tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

/// Axis-aligned bounds of count (>= 1) points.
inline void getBoundingBox(int count, const Vector3* points, Vector3& min, Vector3& max)
{
    min = points[0];
    max = points[0];
    for (int i = 1; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            const float v = points[i][c];
            if (v < min[c])
                min[c] = v;
            else if (v > max[c])
                max[c] = v;
        }
    }
}

class alignas(16) Quat {
public:
    float x, y, z, w;

    /// Leaves the components unset.
    Quat() = default;
    Quat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    Quat(const Quat&) = default;
    Quat& operator=(const Quat&) = default;

    /// (0, 0, 0, 1).
    void identity()
    {
        x = y = z = 0.0f;
        w = 1.0f;
    }
    /// Sets the components, scalar first.
    void setWXYZ(float aw, float ax, float ay, float az)
    {
        w = aw;
        x = ax;
        y = ay;
        z = az;
    }
    float magnitudeSquared() const { return x * x + y * y + z * z + w * w; }
    /// this = the Hamilton product a * b; a and b may alias this.
    void multiply(const Quat& a, const Quat& b)
    {
        const Quat r(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                     a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
        *this = r;
    }

    /// Divides by the length and returns the old length; a quaternion of
    /// squared length exactly 0 becomes the identity and 0 is returned.
    float normalise()
    {
        const float m = magnitudeSquared();
        if (m == 0.0f) {
            identity();
            return 0.0f;
        }
        const float len = std::sqrt(m);
        const float r = 1.0f / len;
        x *= r;
        y *= r;
        z *= r;
        w *= r;
        return len;
    }

    /// (axis * sin(angle/2), cos(angle/2)); the axis is used as given.
    void fromAxisAngle(const Vector3& axis, float angle)
    {
        const float s = std::sin(angle * 0.5f);
        x = axis.x * s;
        y = axis.y * s;
        z = axis.z * s;
        w = std::cos(angle * 0.5f);
    }

    /// With tanQuarter set, v is axis * tan(angle/4); otherwise axis * angle.
    void fromRotationVector(const Vector3& v, bool tanQuarter)
    {
        if (tanQuarter) {
            const float e = v.magnitudeSquared();
            const float f = 2.0f / (1.0f + e);
            w = (1.0f - e) / (1.0f + e);
            x = v.x * f;
            y = v.y * f;
            z = v.z * f;
            return;
        }
        const float h = v.magnitude();
        if (h < 1.19209e-7f) {
            identity();
            return;
        }
        const float f = std::sin(h * 0.5f) / h;
        w = std::cos(h * 0.5f);
        x = v.x * f;
        y = v.y * f;
        z = v.z * f;
    }

    /// The rotation vector of the shorter equivalent rotation (angle in
    /// (-pi, pi]); (0, 0, 0) for the identity. Rotations so small that w
    /// rounds to +-1 keep their vector: both forms are written with the
    /// vector part's length e, which stays exact there.
    void toRotationVector(Vector3& out, bool tanQuarter) const
    {
        const float e = std::sqrt(x * x + y * y + z * z);
        if (e == 0.0f) {
            out.set(0.0f, 0.0f, 0.0f);
            return;
        }
        // The sign makes -q give the rotation vector of q.
        const float sign = w > 0.0f ? 1.0f : -1.0f;
        const float c = std::fabs(w);
        float f;
        if (tanQuarter)
            f = 1.0f / (1.0f + c); // tan(a / 4) = sin(a / 2) / (1 + cos(a / 2))
        else
            f = e < 1.19209e-7f ? 2.0f / c : 2.0f * std::atan2(e, c) / e;
        f *= sign;
        out.set(x * f, y * f, z * f);
    }

    /// Sum of the products of the four components.
    float dot(const Quat& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    /// (-x, -y, -z, w): the inverse rotation of a unit quaternion.
    Quat conjugate() const { return Quat(-x, -y, -z, w); }
    /// The Hamilton product this * o (o's rotation applies first).
    Quat operator*(const Quat& o) const
    {
        Quat r;
        r.multiply(*this, o);
        return r;
    }
    /// All four components times f.
    Quat scaled(float f) const { return Quat(x * f, y * f, z * f, w * f); }
    Quat& operator+=(const Quat& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    /// Negates all four components (the same rotation).
    void negate()
    {
        x = -x;
        y = -y;
        z = -z;
        w = -w;
    }

    /// this = q1 -> q2 by t along the shorter arc, with the polynomial sine
    /// and arccosine (linear weights within 0.05 of a zero angle); normalised.
    inline void slerp(const Quat& q1, const Quat& q2, float t);
    /// this = slerp(this, other, t).
    void fastSlerp(const Quat& other, float t) { slerp(*this, other, t); }
    /// this = a polynomial approximation of the slerp from q0 to q1 by t,
    /// given cosTheta = dot(q0, q1) >= 0 (q1 already on q0's hemisphere). The
    /// result is not normalised.
    inline void approxSlerp(const Quat& q0, const Quat& q1, float t, float cosTheta);

    /// Quaternion of the rotation rows of m (see Matrix34::toQuat).
    inline void fromMatrix(const Matrix34& m);

    /// out = v(2w^2 - 1) + (q x v) 2w + q 2(q . v) for the vector part q; the
    /// quaternion is taken to be of unit length.
    void rotateVector(const Vector3& v, Vector3& out) const
    {
        const Vector3 q(x, y, z);
        Vector3 qxv;
        qxv.cross(q, v);
        const float a = 2.0f * w * w - 1.0f;
        const float b = 2.0f * w;
        const float c = 2.0f * q.dot(v);
        out.set(v.x * a + qxv.x * b + q.x * c, v.y * a + qxv.y * b + q.y * c, v.z * a + qxv.z * b + q.z * c);
    }
};

/// The odd Taylor polynomial of sin to x^7, for x in [0, pi] (the upper half
/// is folded onto [0, pi/2]).
inline float fastSin(float x)
{
    if (x > 1.5707964f)
        x = 3.1415927f - x;
    const float x2 = x * x;
    const float x3 = x2 * x;
    const float x5 = x3 * x2;
    const float x7 = x5 * x2;
    return x - x3 * 0.16666667f + x5 * 0.008333334f - x7 * 0.0001984127f;
}

/// A rational approximation of arcsin, about 5e-5 off at 0, pi/2 at 1.
inline float fastArcsin(float x)
{
    const float b = std::fabs(x);
    const float r = (b * (1.1030071f - 2.144008f * b) + 1.5070951f) /
                        (b * (b * (b * (0.28361824f - 0.153578f * b) - 0.93152f) - 0.4089766f) + 1.5071716f) -
                    std::sqrt(std::fmax(0.0f, 1.0f - b * b));
    return x < 0.0f ? -r : r;
}

inline float fastArccos(float x) { return 1.5707964f - fastArcsin(x); }

inline float reciprocalSqrt(float x) { return 1.0f / std::sqrt(x); }

inline void Quat::slerp(const Quat& q1, const Quat& q2, float t)
{
    Quat b(q2);
    float d = q1.dot(b);
    if (d < 0.0f) {
        b.negate();
        d = -d;
    }
    float w1 = 1.0f - t, w2 = t;
    if (1.0f - d > 0.05f) {
        const float theta = fastArccos(d);
        const float s = fastSin(theta);
        w1 = fastSin((1.0f - t) * theta) / s;
        w2 = fastSin(t * theta) / s;
    }
    *this = q1.scaled(w1);
    *this += b.scaled(w2);
    normalise();
}

inline void Quat::approxSlerp(const Quat& q0, const Quat& q1, float t, float f)
{
    const float s = 1.0f - t, e = s * s, o = t * t;
    const float g = ((0.0058487062f * f - 0.015671898f) * f + 0.014189627f) * f - 0.004354103f;
    const float h = ((0.10792796f - 0.014393978f * f) * f - 0.1730437f) * f + 0.07949824f;
    const float l = ((0.08610324f - 0.03465123f * f) * f + 0.5945658f) * f - 0.6461396f;
    const float m = ((0.043199494f * f - 0.17836577f) * f + 0.56429297f) * f + 1.5709944f;
    const float k = 1.0f / (f + 1.0f);
    const float weight0 = s * (e * (e * (e * g + h) + l) + m) * k;
    const float weight1 = t * (m + o * (l + o * (h + g * o))) * k;
    *this = q0.scaled(weight0);
    *this += q1.scaled(weight1);
}

/// By-value rotation of v by the unit quaternion q, and its inverse.
inline Vector3 rotateVector(const Quat& q, const Vector3& v)
{
    Vector3 out;
    q.rotateVector(v, out);
    return out;
}
inline Vector3 inverseRotateVector(const Quat& q, const Vector3& v)
{
    Vector3 out;
    q.conjugate().rotateVector(v, out);
    return out;
}

inline void Vector3::slerp(const Vector3& a, const Vector3& b, float t)
{
    const float la = a.magnitude();
    const float lb = b.magnitude();
    if (la < 1e-13f || lb < 1e-13f) {
        lerp(a, b, t);
        return;
    }
    const float l = la + (lb - la) * t;
    const Vector3 ua = a * (1.0f / la);
    const Vector3 ub = b * (1.0f / lb);
    float k = ua.dot(ub);
    k = k < -1.0f ? -1.0f : (k > 1.0f ? 1.0f : k);
    const float theta = t * std::acos(k);
    if (theta < 1e-13f || theta > 3.1415927f) {
        lerp(a, b, t);
        return;
    }
    Vector3 axis;
    axis.cross(ua, ub);
    axis.normalise();
    Quat q;
    q.fromAxisAngle(axis, theta);
    Vector3 r;
    q.rotateVector(ua, r);
    set(r.x * l, r.y * l, r.z * l);
}

class alignas(16) Matrix34 {
public:
    Vector3 rows[4];

    /// Leaves the rows unset.
    Matrix34() = default;
    /// Mode 1: identity; mode 0: all sixteen floats 0; other modes leave the
    /// rows unset.
    explicit Matrix34(int mode)
    {
        if (mode == 1)
            identity();
        else if (mode == 0)
            setZero();
    }
    /// Axis rows from the quaternion; the translation row is left unset.
    explicit Matrix34(const Quat& q) { fromQuat(q); }
    /// Builds the matrix from four rows, copying all four floats of each.
    Matrix34(const Vector3& r0, const Vector3& r1, const Vector3& r2, const Vector3& r3) : rows{r0, r1, r2, r3} {}
    Matrix34(const Matrix34&) = default;
    Matrix34& operator=(const Matrix34&) = default;

    Vector3& xAxis() { return rows[0]; }
    Vector3& yAxis() { return rows[1]; }
    Vector3& zAxis() { return rows[2]; }
    Vector3& translation() { return rows[3]; }
    const Vector3& xAxis() const { return rows[0]; }
    const Vector3& yAxis() const { return rows[1]; }
    const Vector3& zAxis() const { return rows[2]; }
    const Vector3& translation() const { return rows[3]; }

    /// Component c (0..2) of row r (0..3).
    float& operator()(int r, int c) { return rows[r][c]; }
    float operator()(int r, int c) const { return rows[r][c]; }

    /// Unit axis rows with w = 0 and an all-zero translation row.
    void identity()
    {
        rows[0].set(1.0f, 0.0f, 0.0f);
        rows[1].set(0.0f, 1.0f, 0.0f);
        rows[2].set(0.0f, 0.0f, 1.0f);
        rows[3].setToZero();
    }
    void setZero()
    {
        for (Vector3& r : rows)
            r.setToZero();
    }

    /// True when x, y, z of every row differ by at most the tolerance; a NaN
    /// difference counts as within the tolerance.
    bool compare(const Matrix34& other, float tolerance) const
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                if (std::fabs(rows[r][c] - other.rows[r][c]) > tolerance)
                    return false;
        return true;
    }

    /// this = a x b (a first, then b). a and b may alias this.
    void multiply(const Matrix34& a, const Matrix34& b)
    {
        Vector3 out[4];
        for (int r = 0; r < 3; ++r)
            out[r] = b.rotated(a.rows[r]);
        out[3] = b.rotated(a.rows[3]) + b.rows[3];
        for (int r = 0; r < 4; ++r)
            rows[r] = out[r];
    }
    void multiply(const Matrix34& other) { multiply(*this, other); }
    Matrix34 operator*(const Matrix34& other) const
    {
        Matrix34 m(*this);
        m.multiply(other);
        return m;
    }

    /// Copies the other's three axis rows (w = 0); the translation stays.
    void setRotation(const Matrix34& other)
    {
        for (int r = 0; r < 3; ++r)
            rows[r].assign3(other.rows[r]);
    }
    /// Transposes the 3x3 block of the axis rows in place.
    void transpose3x3() { setTransposed3x3(Matrix34(*this)); }
    /// Axis rows = transpose of the other's 3x3 block; the translation stays.
    void setTransposed3x3(const Matrix34& other)
    {
        const Matrix34 src(other);
        for (int r = 0; r < 3; ++r)
            rows[r].set(src.rows[0][r], src.rows[1][r], src.rows[2][r]);
    }

    /// Rigid inverse in place; valid only for orthonormal axis rows.
    void invertFast() { setInverseFast(Matrix34(*this)); }
    void setInverseFast(const Matrix34& other)
    {
        const Matrix34 src(other);
        const Vector3& t = src.rows[3];
        rows[3].x = -t.dot(src.rows[0]);
        rows[3].y = -t.dot(src.rows[1]);
        rows[3].z = -t.dot(src.rows[2]);
        setTransposed3x3(src);
    }

    /// General inverse by cofactors. Returns false and leaves the matrix
    /// unchanged when the 3x3 determinant is exactly 0.
    bool invert()
    {
        const Vector3& a = rows[0];
        const Vector3& b = rows[1];
        const Vector3& c = rows[2];
        Vector3 bc, ca, ab;
        bc.cross(b, c);
        ca.cross(c, a);
        ab.cross(a, b);
        const float d = a.dot(bc);
        if (d == 0.0f)
            return false;
        const float inv = 1.0f / d;
        // The adjugate rows (b x c), (c x a), (a x b) over d, laid out as columns.
        Matrix34 r;
        r.rows[0].set(bc.x * inv, ca.x * inv, ab.x * inv);
        r.rows[1].set(bc.y * inv, ca.y * inv, ab.y * inv);
        r.rows[2].set(bc.z * inv, ca.z * inv, ab.z * inv);
        const Vector3 t = rows[3];
        const Vector3 nt = r.rotated(t);
        for (int i = 0; i < 3; ++i)
            rows[i] = r.rows[i];
        rows[3].x = -nt.x;
        rows[3].y = -nt.y;
        rows[3].z = -nt.z;
        return true;
    }

    /// xAxis normalised; yAxis made orthogonal to it and normalised;
    /// zAxis = xAxis x yAxis. The translation stays.
    void orthonormalise()
    {
        rows[0].normalise();
        const float p = rows[1].dot(rows[0]);
        rows[1].x -= rows[0].x * p;
        rows[1].y -= rows[0].y * p;
        rows[1].z -= rows[0].z * p;
        rows[1].normalise();
        rows[2].cross(rows[0], rows[1]);
    }

    /// Axis rows from a quaternion (scaled by its squared length when it is
    /// not of unit length); the translation row is untouched.
    void fromQuat(const Quat& q)
    {
        const float x = q.x, y = q.y, z = q.z, w = q.w;
        rows[0].set(x * x + w * w - y * y - z * z, 2.0f * x * y + 2.0f * w * z, 2.0f * x * z - 2.0f * w * y);
        rows[1].set(2.0f * x * y - 2.0f * w * z, w * w - x * x + y * y - z * z, 2.0f * y * z + 2.0f * w * x);
        rows[2].set(2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x, w * w - x * x - y * y + z * z);
    }

    /// Quaternion of the 3x3 block by the trace method; not normalised.
    void toQuat(Quat& out) const
    {
        const Matrix34& m = *this;
        const float t = m(0, 0) + m(1, 1) + m(2, 2) + 1.0f;
        if (t > 1.0f) {
            const float s = 2.0f * std::sqrt(t);
            out.w = s / 4.0f;
            out.x = (m(1, 2) - m(2, 1)) / s;
            out.y = (m(2, 0) - m(0, 2)) / s;
            out.z = (m(0, 1) - m(1, 0)) / s;
        } else if (m(1, 1) < m(0, 0) && m(0, 0) > m(2, 2)) {
            const float s = 2.0f * std::sqrt(m(0, 0) + 1.0f - m(1, 1) - m(2, 2));
            out.x = s / 4.0f;
            out.y = (m(0, 1) + m(1, 0)) / s;
            out.z = (m(2, 0) + m(0, 2)) / s;
            out.w = (m(1, 2) - m(2, 1)) / s;
        } else if (m(1, 1) > m(2, 2)) {
            const float s = 2.0f * std::sqrt(m(1, 1) + 1.0f - m(0, 0) - m(2, 2));
            out.x = (m(0, 1) + m(1, 0)) / s;
            out.y = s / 4.0f;
            out.z = (m(1, 2) + m(2, 1)) / s;
            out.w = (m(2, 0) - m(0, 2)) / s;
        } else {
            const float s = 2.0f * std::sqrt(m(2, 2) + 1.0f - m(0, 0) - m(1, 1));
            out.x = (m(2, 0) + m(0, 2)) / s;
            out.y = (m(1, 2) + m(2, 1)) / s;
            out.z = s / 4.0f;
            out.w = (m(0, 1) - m(1, 0)) / s;
        }
    }

    /// Axis rows of the rotation about the fixed x axis by x, then y by y,
    /// then z by z (row vectors), formed in double precision and rounded
    /// once; the translation row is kept.
    void fromEulerXYZ(float x, float y, float z)
    {
        const double cx = std::cos(double(x)), sx = std::sin(double(x));
        const double cy = std::cos(double(y)), sy = std::sin(double(y));
        const double cz = std::cos(double(z)), sz = std::sin(double(z));
        rows[0].set(float(cy * cz), float(cy * sz), float(-sy));
        rows[1].set(float(sx * sy * cz - cx * sz), float(sx * sy * sz + cx * cz), float(sx * cy));
        rows[2].set(float(cx * sy * cz + sx * sz), float(cx * sy * sz - sx * cz), float(cx * cy));
    }
    /// Angles (x, y, z) such that fromEulerXYZ gives these axis rows. Near
    /// y = +-pi/2 (cos y at most 1.9073486e-6) x and z are not apart: z is
    /// taken as 0 and x carries the whole turn.
    Vector3 toEulerXYZ() const
    {
        const Matrix34& m = *this;
        const float c = std::sqrt(m(0, 0) * m(0, 0) + m(0, 1) * m(0, 1));
        if (c > 1.9073486e-6f)
            return Vector3(std::atan2(m(1, 2), m(2, 2)), std::atan2(-m(0, 2), c), std::atan2(m(0, 1), m(0, 0)));
        return Vector3(std::atan2(-m(2, 1), m(1, 1)), std::atan2(-m(0, 2), c), 0.0f);
    }

    /// Axis rows (cos, 0, -sin), (0, 1, 0), (sin, 0, cos); translation kept.
    void rotationY(float angle)
    {
        const float c = std::cos(angle), s = std::sin(angle);
        rows[0].set(c, 0.0f, -s);
        rows[1].set(0.0f, 1.0f, 0.0f);
        rows[2].set(s, 0.0f, c);
    }
    /// Axis rows (cos, -sin, 0), (sin, cos, 0), (0, 0, 1); translation kept.
    /// Under the row-vector convention this rotates about z by -angle.
    void rotationZ(float angle)
    {
        const float c = std::cos(angle), s = std::sin(angle);
        rows[0].set(c, -s, 0.0f);
        rows[1].set(s, c, 0.0f);
        rows[2].set(0.0f, 0.0f, 1.0f);
    }

    /// out = p.x xAxis + p.y yAxis + p.z zAxis + translation (x, y, z only).
    void transformPoint(const Vector3& in, Vector3& out) const { write3(out, rotated(in) + rows[3]); }
    void transformPointInPlace(Vector3& v) const { transformPoint(Vector3(v), v); }
    /// The point transform without the translation.
    void rotateVector(const Vector3& in, Vector3& out) const { write3(out, rotated(in)); }
    void rotateVectorInPlace(Vector3& v) const { rotateVector(Vector3(v), v); }
    /// (v . xAxis, v . yAxis, v . zAxis): the transposed rotation.
    void inverseRotateVector(const Vector3& in, Vector3& out) const
    {
        write3(out, Vector3(in.dot(rows[0]), in.dot(rows[1]), in.dot(rows[2])));
    }
    void inverseRotateVectorInPlace(Vector3& v) const { inverseRotateVector(Vector3(v), v); }
    /// d = p - translation, then (d . xAxis, d . yAxis, d . zAxis).
    void inverseTransformPoint(const Vector3& in, Vector3& out) const { inverseRotateVector(in - rows[3], out); }
    void inverseTransformPointInPlace(Vector3& v) const { inverseTransformPoint(Vector3(v), v); }

private:
    Vector3 rotated(const Vector3& v) const
    {
        return Vector3(v.x * rows[0].x + v.y * rows[1].x + v.z * rows[2].x,
                       v.x * rows[0].y + v.y * rows[1].y + v.z * rows[2].y,
                       v.x * rows[0].z + v.y * rows[1].z + v.z * rows[2].z);
    }
    static void write3(Vector3& out, const Vector3& v)
    {
        out.x = v.x;
        out.y = v.y;
        out.z = v.z;
    }
};

inline void Quat::fromMatrix(const Matrix34& m) { m.toQuat(*this); }

/// By-value forms of the point and vector transforms.
inline Vector3 transformPoint(const Matrix34& m, const Vector3& v)
{
    Vector3 out(v);
    m.transformPoint(v, out);
    return out;
}
inline Vector3 rotateVector(const Matrix34& m, const Vector3& v)
{
    Vector3 out(v);
    m.rotateVector(v, out);
    return out;
}
inline Vector3 inverseRotateVector(const Matrix34& m, const Vector3& v)
{
    Vector3 out(v);
    m.inverseRotateVector(v, out);
    return out;
}
inline Vector3 inverseTransformPoint(const Matrix34& m, const Vector3& v)
{
    Vector3 out(v);
    m.inverseTransformPoint(v, out);
    return out;
}

static_assert(sizeof(Vector3) == 16 && alignof(Vector3) == 16);
static_assert(sizeof(Quat) == 16 && alignof(Quat) == 16);
static_assert(sizeof(Matrix34) == 64 && alignof(Matrix34) == 16);

} // namespace KQP
