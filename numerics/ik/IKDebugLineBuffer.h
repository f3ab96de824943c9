#pragma once
/// \file
/// KQP::IKDebugLineBuffer: a fixed buffer of at most 2048 line segments that
/// an IK solve fills when the caller hands one in. The caller sets count to 0
/// before a solve; segments beyond the capacity are dropped.

#include "numerics/Math3D.h"

#include <cstdint>

namespace KQP {

struct alignas(16) IKDebugLineBuffer {
    static constexpr uint32_t kCapacity = 2048;

    /// Segments stored, at most kCapacity.
    uint32_t count;
    Vector3 start[kCapacity];
    Vector3 end[kCapacity];

    /// Stores the segment when count < 2048 and increments count; otherwise
    /// does nothing.
    void addLine(const Vector3& from, const Vector3& to);
    /// Dashes of dashLength separated by gaps of the same length from `from`
    /// towards `to`; the last dash ends at `to`.
    void addDashedLine(const Vector3& from, const Vector3& to, float dashLength);
    /// Three segments along x, y and z through centre, each 2 halfSize long.
    void addCross(const Vector3& centre, float halfSize);
    /// Copies segment index when index < 2048 (the caller keeps it < count).
    void getLine(uint32_t index, Vector3& from, Vector3& to) const;
};

} // namespace KQP
