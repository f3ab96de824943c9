#pragma once
/// \file
/// XOrientationProjector<T>: the facing heading of one joint (the hips),
/// one angle per frame about the vertical (y) axis, in radians: 0 along +z,
/// pi/2 along +x. The heading is the direction of the joint's z axis, after
/// an offset rotation, projected onto the ground plane; when that axis lies
/// within orientSourceTol of straight up or down it gives no direction, and
/// the horizontal direction between the extracted root path and the joint
/// is used instead. Headings are unwrapped frame to frame into a continuous
/// track.
///
/// It also blends heading targets into a heading track and turns targets
/// given relative to the path into world headings near the reference track.
/// Frames passed in by callers are clipped to the track: nothing outside the
/// samples is read or written.
///
/// Text (a block body): the joint's name as a bare word, "offsetR" with the
/// offset as a quaternion x y z w (32-bit floats; read as a direction, so
/// any length but zero gives its rotation), "orientSourceTol" and
/// "orientSourceMode".

#include "motionfilter/XSerializer.h"

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KQXMotionFilter {

template <class T>
class XOrientationProjector : public XSerializer {
public:
    /// Identity offset, no frames, tolerance 0.35, mode 0.
    XOrientationProjector();
    XOrientationProjector(const XOrientationProjector&) = default;
    /// Copies every member's values into the existing storage.
    XOrientationProjector& operator=(const XOrientationProjector&) = default;

    /// New (zeroed) storage for n frames of samples and headings; the name,
    /// offset, tolerance and mode stay.
    void setSize(uint32_t n);
    uint32_t getNumFrames() const { return m_orientRs.numRows(); }

    const std::string& getOrientName() const { return m_orientName; }
    void setOrientName(const std::string& name) { m_orientName = name; }
    /// Index of the first entry equal to the name, or -1.
    int findOrientNameIn(const std::vector<std::string>& names) const;

    /// The offset rotation, applied to the joint's rotation from the left.
    const KQP::Matrix<T>& getOrientOffsetR() const { return m_offsetR; }
    void setOrientOffsetR(const KQP::Matrix<T>& r) { m_offsetR = r; }
    void clearOrientOffsetR();

    /// Angle from the vertical within which an axis gives no heading.
    T getSourceOrientTol() const { return m_orientSourceTol; }
    void setSourceOrientTol(T tolerance) { m_orientSourceTol = tolerance; }
    /// Sign rule of the fallback heading (0, 1, or any other: never negated).
    uint32_t getSourceOrientMode() const { return m_orientSourceMode; }

    /// Per frame, the joint's world rotation as 9 values in column-major
    /// order (columns: its x, y and z axes).
    KQP::Matrix<T>& getOrientRs() { return m_orientRs; }
    const KQP::Matrix<T>& getOrientRs() const { return m_orientRs; }
    void setOrientRs(const KQP::Matrix<T>& rs) { m_orientRs = rs; }
    /// Frame i's rotation out of or into a 3 x 3 matrix.
    void getOrientR(uint32_t i, KQP::Matrix<T>& r) const;
    void setOrientR(uint32_t i, const KQP::Matrix<T>& r);

    /// Per frame, the joint's world position.
    KQP::Matrix<T>& getOrientTs() { return m_orientTs; }
    const KQP::Matrix<T>& getOrientTs() const { return m_orientTs; }
    void setOrientTs(const KQP::Matrix<T>& ts) { m_orientTs = ts; }
    void getOrientT(uint32_t i, KQP::Vector<T>& t) const { m_orientTs.getRow(i, t); }
    void setOrientT(uint32_t i, const KQP::Vector<T>& t) { m_orientTs.setRow(i, t); }

    /// Per frame, the root path's direction and position.
    KQP::Matrix<T>& getPathVs() { return m_pathVs; }
    const KQP::Matrix<T>& getPathVs() const { return m_pathVs; }
    void setPathVs(const KQP::Matrix<T>& vs) { m_pathVs = vs; }
    void getPathV(uint32_t i, KQP::Vector<T>& v) const { m_pathVs.getRow(i, v); }
    void setPathV(uint32_t i, const KQP::Vector<T>& v) { m_pathVs.setRow(i, v); }
    KQP::Matrix<T>& getPathTs() { return m_pathTs; }
    const KQP::Matrix<T>& getPathTs() const { return m_pathTs; }
    void setPathTs(const KQP::Matrix<T>& ts) { m_pathTs = ts; }
    void getPathT(uint32_t i, KQP::Vector<T>& t) const { m_pathTs.getRow(i, t); }
    void setPathT(uint32_t i, const KQP::Vector<T>& t) { m_pathTs.setRow(i, t); }

    /// The reference heading per frame.
    KQP::Vector<T>& getRefTheta() { return m_refTheta; }
    const KQP::Vector<T>& getRefTheta() const { return m_refTheta; }
    void setRefTheta(const KQP::Vector<T>& theta) { m_refTheta = theta; }
    /// Copies getNumFrames() headings from an array.
    void setRefTheta(const T* theta) { m_refTheta.set(theta); }

    /// Fills the reference heading from the samples.
    void compute();

    /// The reference heading at a fractional frame: linear between frames,
    /// the first or last heading outside them.
    T getRefTheta(T t) const;
    /// Its rate of change per frame, by central differences.
    T getRefThetaDt(T t) const;
    /// The path direction at a fractional frame, as getRefTheta(t).
    void getPathV(T t, KQP::Vector<T>& out) const;
    /// Its rate of change per frame.
    void getPathDV(T t, KQP::Vector<T>& out) const;

    /// Blends each target heading into headings (rows x 1) in index order:
    /// ramping in over inDurs before its frame (set outright at a whole
    /// frame without an in-duration) and back out over outDurs after it. A
    /// target is first moved by whole turns to within pi of the track at its
    /// frame. Windows are clipped to the track.
    void blend(KQP::Matrix<T>& headings, const KQP::Vector<T>& inDurs, const KQP::Vector<T>& outDurs,
               const KQP::Vector<T>& frames, const KQP::Matrix<T>& values) const;
    /// For the constraints of derivative order 0: adds the path's heading at
    /// the frame to a value flagged as path-relative, then moves the value
    /// by whole turns to within pi of the reference heading at its frame.
    void constsLocalToWS(const KQP::Vector<int>& flags, const KQP::Vector<int>& ders, const KQP::Vector<T>& frames,
                         KQP::Matrix<T>& values) const;

    bool read(std::istream& in) override;
    bool write(std::ostream& out, const std::string& indent) const override;

private:
    /// The row (or element) index pair and fraction that interpolate at
    /// fractional frame t within n frames: t at or below 0 (or undefined)
    /// gives (0, 0, 0), at or beyond n - 1 gives (n - 1, n - 1, 0).
    struct Lerp {
        uint32_t k0, k1;
        T f;
    };
    Lerp lerpAt(T t, uint32_t n) const;

    std::string m_orientName;
    KQP::Matrix<T> m_offsetR;
    KQP::Matrix<T> m_orientRs;
    KQP::Matrix<T> m_orientTs;
    KQP::Matrix<T> m_pathVs;
    KQP::Matrix<T> m_pathTs;
    KQP::Vector<T> m_refTheta;
    T m_orientSourceTol = T(0.35);
    uint32_t m_orientSourceMode = 0;
};

extern template class XOrientationProjector<float>;
extern template class XOrientationProjector<double>;

} // namespace KQXMotionFilter
