#pragma once
/// \file
/// KQutils::KQPoint2D: a point of a plane as two floats, x then y (the
/// points of curves drawn as polylines, for example).

namespace KQutils {

struct KQPoint2D {
    float x = 0.0f;
    float y = 0.0f;
};

} // namespace KQutils
