#include "numerics/ik/IKDebugLineBuffer.h"

namespace KQP {

void IKDebugLineBuffer::addLine(const Vector3& from, const Vector3& to)
{
    if (count >= kCapacity)
        return;
    start[count] = from;
    end[count] = to;
    ++count;
}

void IKDebugLineBuffer::addDashedLine(const Vector3& from, const Vector3& to, float dashLength)
{
    const Vector3 span = to - from;
    const float length = span.magnitude();
    if (!(dashLength > 0.0f) || !(length > 0.0f)) {
        addLine(from, to);
        return;
    }
    // Dash k runs from 2k to 2k + 1 dash lengths; the last one, which has
    // no room for a gap and a further dash after it, runs on to `to`.
    const Vector3 unit = span * (1.0f / length);
    for (float s = 0.0f; s < length && count < kCapacity; s += 2.0f * dashLength) {
        const Vector3 a = from + unit * s;
        if (s + 2.0f * dashLength >= length) {
            addLine(a, to);
            break;
        }
        addLine(a, from + unit * (s + dashLength));
    }
}

void IKDebugLineBuffer::addCross(const Vector3& centre, float halfSize)
{
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 d(0.0f, 0.0f, 0.0f);
        d[axis] = halfSize;
        addLine(centre - d, centre + d);
    }
}

void IKDebugLineBuffer::getLine(uint32_t index, Vector3& from, Vector3& to) const
{
    if (index >= kCapacity)
        return;
    from = start[index];
    to = end[index];
}

} // namespace KQP
