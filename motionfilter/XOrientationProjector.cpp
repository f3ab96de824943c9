/*
 * Turns per-frame joint rotations and positions, plus a root path, into one continuous heading
 * angle per frame, and works on heading targets against such tracks. The sample matrices are sized
 * and filled first; compute() then reduces them to m_refTheta, unwrapping frame by frame. The
 * fractional-frame readers interpolate or difference m_refTheta and the path directions, and
 * constsLocalToWS() relies on both, so it needs compute() to have run. blend() works on the
 * heading matrix it is given and leaves the members alone. read() and write() carry the settings,
 * not the samples.
 */
#include "motionfilter/XOrientationProjector.h"

#include "motionfilter/XFilterConstraintFlags.h"

#include "numerics/Math3D.h"
#include "numerics/samples/AngleUnwrap.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace KQXMotionFilter {

namespace {
const char* const kProjectorReader = "XOrientationProjector.read()";

/// x truncated towards zero as a row index, clipped to [-1, rows] first so
/// that far-off (or undefined) frames convert safely and still lie outside
/// the track.
template <class T>
int64_t truncatedRow(T x, uint32_t rows)
{
    // The negated test also catches NaN, whose conversion to an integer is undefined.
    if (!(x > T(-1)))
        return -1;
    // Clipping comes before the cast, so infinity becomes rows. With 100 rows, 7.9 gives 7 and
    // 1e30 gives 100.
    return static_cast<int64_t>(std::min(x, static_cast<T>(rows)));
}
} // namespace

template <class T>
XOrientationProjector<T>::XOrientationProjector() : m_offsetR(3, 3)
{
    clearOrientOffsetR();
}

template <class T>
void XOrientationProjector<T>::setSize(uint32_t n)
{
    // The five stores get the same n, because compute() takes its frame count from m_orientRs and
    // indexes the others with it. Earlier samples and headings are dropped, so samples must be
    // refilled before compute().
    KQP::Matrix<T>(n, 9, T(0)).swap(m_orientRs);
    KQP::Matrix<T>(n, 3, T(0)).swap(m_orientTs);
    KQP::Matrix<T>(n, 3, T(0)).swap(m_pathVs);
    KQP::Matrix<T>(n, 3, T(0)).swap(m_pathTs);
    KQP::Vector<T>(n, T(0)).swap(m_refTheta);
}

template <class T>
int XOrientationProjector<T>::findOrientNameIn(const std::vector<std::string>& names) const
{
    const auto it = std::find(names.begin(), names.end(), m_orientName);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

template <class T>
void XOrientationProjector<T>::clearOrientOffsetR()
{
    m_offsetR.set(T(0));
    for (uint32_t i = 0; i < 3; ++i)
        m_offsetR.element(i, i) = T(1);
}

template <class T>
void XOrientationProjector<T>::getOrientR(uint32_t i, KQP::Matrix<T>& r) const
{
    // Element (row, c) sits at row + 3 * c, so the z axis, column 2, occupies 6 to 8. compute()
    // reads these positions directly and depends on this layout.
    for (uint32_t c = 0; c < 3; ++c)
        for (uint32_t row = 0; row < 3; ++row)
            r.element(row, c) = m_orientRs.element(i, row + 3 * c);
}

template <class T>
void XOrientationProjector<T>::setOrientR(uint32_t i, const KQP::Matrix<T>& r)
{
    for (uint32_t c = 0; c < 3; ++c)
        for (uint32_t row = 0; row < 3; ++row)
            m_orientRs.element(i, row + 3 * c) = r.element(row, c);
}

template <class T>
void XOrientationProjector<T>::compute()
{
    // Comparing with a cosine avoids an acos per frame, but assumes unit axes. At tolerance 0.35
    // the limit is about 0.939: an axis with y = 0.95 is about 0.32 from vertical and takes the
    // fallback.
    const T cosTol = std::cos(m_orientSourceTol);
    T previous = T(0);
    for (uint32_t i = 0; i < getNumFrames(); ++i) {
        // d = offsetR applied to the joint's world z axis (column 2 of R).
        T d[3];
        for (uint32_t r = 0; r < 3; ++r) {
            d[r] = T(0);
            for (uint32_t k = 0; k < 3; ++k)
                d[r] += m_offsetR.element(r, k) * m_orientRs.element(i, k + 6);
        }
        const T vertical = d[1];
        if (std::abs(vertical) > cosTol) {
            // Too close to vertical for a direction: from the path to the
            // joint, its sign chosen by the mode.
            for (uint32_t r = 0; r < 3; ++r)
                d[r] = m_orientTs.element(i, r) - m_pathTs.element(i, r);
            // Mode 0 flips the direction when the axis points up, mode 1 when it points down. With
            // the joint 0.2 along +x from the path and the axis up, mode 0 gives -pi/2 and mode 1
            // gives pi/2.
            const bool negate =
                (vertical >= T(0) && m_orientSourceMode == 0) || (vertical < T(0) && m_orientSourceMode == 1);
            if (negate)
                for (T& x : d)
                    x = -x;
        }
        // The x component comes first, which puts angle 0 on +z. The y component is ignored, so
        // the height difference in the fallback direction has no effect.
        T heading = std::atan2(d[0], d[2]);
        // Whole turns are added to stay near the previous heading: after 3.1, a raw -3.1 becomes
        // about 3.183. Without this, interpolation across the jump would swing through a full
        // turn. Frame 0 is compared with 0.
        KQP::unwrapAngle(previous, heading);
        m_refTheta[i] = heading;
        previous = heading;
    }
}

// Shared by the value readers so that they clip alike. n must be at least 1, since the returned
// indices are used for element access without another check.
template <class T>
typename XOrientationProjector<T>::Lerp XOrientationProjector<T>::lerpAt(T t, uint32_t n) const
{
    if (!(t > T(0)))
        return {0, 0, T(0)};
    // Stopping at n - 1 keeps k + 1 inside the track below.
    if (t >= static_cast<T>(n - 1))
        return {n - 1, n - 1, T(0)};
    const auto k = static_cast<uint32_t>(t);
    return {k, k + 1, t - static_cast<T>(k)};
}

template <class T>
T XOrientationProjector<T>::getRefTheta(T t) const
{
    // Plain linear mixing of angles works because the track is unwrapped. Frame 2.25 gives 0.75 of
    // heading 2 plus 0.25 of heading 3.
    const Lerp l = lerpAt(t, m_refTheta.size());
    return (T(1) - l.f) * m_refTheta[l.k0] + l.f * m_refTheta[l.k1];
}

template <class T>
void XOrientationProjector<T>::getPathV(T t, KQP::Vector<T>& out) const
{
    // The components are mixed separately and not normalized, so the result can be shorter than
    // its two neighbours. constsLocalToWS() needs just its direction.
    const Lerp l = lerpAt(t, m_pathVs.numRows());
    for (uint32_t c = 0; c < 3; ++c)
        out[c] = (T(1) - l.f) * m_pathVs.element(l.k0, c) + l.f * m_pathVs.element(l.k1, c);
}

template <class T>
T XOrientationProjector<T>::getRefThetaDt(T t) const
{
    const KQP::Vector<T>& h = m_refTheta;
    const uint32_t n = h.size();
    // Fewer than three frames have only the one difference (or none).
    if (n < 2)
        return T(0);
    if (!(t > T(0)) || n == 2)
        return h[1] - h[0];
    if (t >= static_cast<T>(n - 1))
        return h[n - 1] - h[n - 2];
    const auto k = static_cast<uint32_t>(t);
    const T f = t - static_cast<T>(k);
    if (k == 0)
        return (T(1) - f) * (h[1] - h[0]) + f * (h[2] - h[1]);
    if (k == n - 2)
        return (T(1) - f) * (h[n - 2] - h[n - 3]) + f * (h[n - 1] - h[n - 2]);
    // Here k lies between 1 and n - 3, so k - 1 and k + 2 exist. The central differences at k and
    // k + 1 are mixed by f: for headings 0, 1, 4, 9, 16 at t = 1.5 they are 2 and 4, giving 3.
    return (T(1) - f) * (h[k + 1] - h[k - 1]) / T(2) + f * (h[k + 2] - h[k]) / T(2);
}

template <class T>
void XOrientationProjector<T>::getPathDV(T t, KQP::Vector<T>& out) const
{
    const KQP::Matrix<T>& v = m_pathVs;
    const uint32_t n = v.numRows();
    if (n < 2) {
        out.set(T(0));
        return;
    }
    const auto difference = [&](uint32_t a, uint32_t b, uint32_t c) { return v.element(a, c) - v.element(b, c); };
    // Before frame 1, and for NaN, the first one-sided difference holds constant. With the
    // matching test at n - 2 below, this leaves the central formula only frames whose four rows
    // exist.
    if (!(t >= T(1))) {
        for (uint32_t c = 0; c < 3; ++c)
            out[c] = difference(1, 0, c);
        return;
    }
    if (t >= static_cast<T>(n - 2)) {
        for (uint32_t c = 0; c < 3; ++c)
            out[c] = difference(n - 1, n - 2, c);
        return;
    }
    const auto k = static_cast<uint32_t>(t);
    const T f = t - static_cast<T>(k);
    for (uint32_t c = 0; c < 3; ++c)
        out[c] = (T(1) - f) * difference(k + 1, k - 1, c) / T(2) + f * difference(k + 2, k, c) / T(2);
}

// Targets are applied one after another in place, so where windows overlap a later target blends
// over the result of the earlier ones, and changing the order changes the outcome.
template <class T>
void XOrientationProjector<T>::blend(KQP::Matrix<T>& headings, const KQP::Vector<T>& inDurs,
                                     const KQP::Vector<T>& outDurs, const KQP::Vector<T>& frames,
                                     const KQP::Matrix<T>& values) const
{
    const uint32_t rows = headings.numRows();
    if (rows == 0)
        return;
    // Row arithmetic is signed because a window or frame before the track is represented by -1.
    const int64_t lastRow = int64_t(rows) - 1;
    for (uint32_t i = 0; i < frames.size(); ++i) {
        const T f = frames[i];
        const T in = inDurs[i];
        const T out = outDurs[i];
        // A target with an undefined frame or duration leaves the track untouched.
        if (std::isnan(f) || std::isnan(in) || std::isnan(out))
            continue;
        const T a = f - in;
        const T b = f + out;
        const int64_t k = truncatedRow(f, rows);
        const int64_t first = a > T(0) ? truncatedRow(a, rows) : 0;
        const int64_t last = b < static_cast<T>(lastRow) ? truncatedRow(b, rows) : lastRow;
        if (first == last)
            continue;
        T v = values.element(i);
        // The target takes the turn of the track at its frame (the nearest
        // row of the track when the frame lies outside it).
        KQP::unwrapAngle(headings.element(uint32_t(std::clamp<int64_t>(k, 0, lastRow))), v);
        if (in > T(0)) {
            for (int64_t j = std::max<int64_t>(first, 0); j <= std::min(k, lastRow); ++j) {
                // For f = 10 and in = 4 the rows 6 to 10 get weights 0, 0.25, 0.5, 0.75 and 1. The
                // lower limit is needed because first is truncated and may lie just before a: with
                // f = 10.5 row 6 would get -0.125.
                const T w = std::max(T(0), (static_cast<T>(j) - a) / in);
                T& x = headings.element(uint32_t(j));
                x = (T(1) - w) * x + w * v;
            }
        } else if (static_cast<T>(k) == f && k >= 0 && k <= lastRow) {
            headings.element(uint32_t(k)) = v;
        }
        if (out > T(0)) {
            // Starting at k + 1 keeps the ramp out from touching the row the ramp in has handled.
            // For f = 10 and out = 4 the track's own share at rows 11 to 14 is 0.25, 0.5, 0.75 and
            // 1.
            for (int64_t j = std::max<int64_t>(k + 1, 0); j <= std::min(last, lastRow); ++j) {
                const T w = (static_cast<T>(j) - f) / out;
                T& x = headings.element(uint32_t(j));
                x = (T(1) - w) * v + w * x;
            }
        }
    }
}

template <class T>
void XOrientationProjector<T>::constsLocalToWS(const KQP::Vector<int>& flags, const KQP::Vector<int>& ders,
                                               const KQP::Vector<T>& frames, KQP::Matrix<T>& values) const
{
    KQP::Vector<T> direction(3);
    for (uint32_t i = 0; i < frames.size(); ++i) {
        // Values of higher order are rates, to which adding a heading or whole turns would not
        // apply.
        if (ders[i] != 0)
            continue;
        T& value = values.element(i);
        if (XFilterConstraintFlags(static_cast<uint32_t>(flags[i])).getCoordFrameFlag()) {
            getPathV(frames[i], direction);
            // The path heading must be added before unwrapping, or the sum could leave the
            // half-turn range. With the path along +x, 0.2 becomes about 1.771; near a reference
            // of 8.0 it then becomes about 8.054.
            value += std::atan2(direction[0], direction[2]);
        }
        KQP::unwrapAngle(getRefTheta(frames[i]), value);
    }
}

template <class T>
bool XOrientationProjector<T>::write(std::ostream& out, const std::string& indent) const
{
    // The offset's columns are the axis rows of the rotation.
    KQP::Matrix34 m(0);
    // The indices are swapped here and again in read(). Changing one side alone would reload the
    // offset as its inverse.
    for (int axis = 0; axis < 3; ++axis)
        for (int c = 0; c < 3; ++c)
            m(axis, c) = static_cast<float>(m_offsetR.element(uint32_t(c), uint32_t(axis)));
    // A quaternion holds a rotation and nothing else, so scale or shear set through
    // setOrientOffsetR() does not survive writing.
    KQP::Quat q;
    m.toQuat(q);
    out << indent;
    writeWord(out, m_orientName);
    out << '\n';
    out << indent << "offsetR";
    for (float x : {q.x, q.y, q.z, q.w}) {
        out << ' ';
        writeNumber(out, x);
    }
    out << '\n';
    writeSetting(out, indent, "orientSourceTol", m_orientSourceTol);
    writeSetting(out, indent, "orientSourceMode", m_orientSourceMode);
    return !out.fail();
}

// Expects the items in the order write() puts them. Members are assigned as they are parsed, so a
// false return can leave a new name beside the old offset.
template <class T>
bool XOrientationProjector<T>::read(std::istream& in)
{
    // Values that cannot be read end the read without a message.
    if (!readWord(in, m_orientName) || !readToken(in, kProjectorReader, "offsetR"))
        return false;
    float q[4];
    for (float& x : q)
        if (!readNumber(in, x))
            return false;
    // The offset is a rotation: the quaternion is taken as a direction, so
    // that any length gives the rotation (a length other than 1 would scale
    // and shear the matrix); a zero or non-finite one is refused.
    const double length = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] +
                                     double(q[3]) * q[3]);
    // The length is computed in double so that large finite floats do not overflow when squared.
    // For 0 0 0 2 it is 2, and the division below gives the identity quaternion 0 0 0 1.
    if (!std::isfinite(length) || length == 0.0)
        return false;
    for (float& x : q)
        x = static_cast<float>(x / length);
    KQP::Matrix34 m(0);
    m.fromQuat(KQP::Quat(q[0], q[1], q[2], q[3]));
    for (int axis = 0; axis < 3; ++axis)
        for (int c = 0; c < 3; ++c)
            m_offsetR.element(uint32_t(c), uint32_t(axis)) = static_cast<T>(m(axis, c));
    if (!readToken(in, kProjectorReader, "orientSourceTol") || !readNumber(in, m_orientSourceTol))
        return false;
    return readToken(in, kProjectorReader, "orientSourceMode") && readNumber(in, m_orientSourceMode);
}

// The bodies live in this source file, so another scalar type needs a line here and a matching
// extern declaration in the header.
template class XOrientationProjector<float>;
template class XOrientationProjector<double>;

} // namespace KQXMotionFilter
