#pragma once
/// \file
/// Component-wise addition, subtraction and multiplication of
/// KQutils::KQPoint2D, and KQutils::KQBox2D, an axis-aligned box between two
/// such points (the 2D node canvas places and picks with them).

#include "platform/kqutils/Point2D.h"

namespace KQutils {

inline KQPoint2D& operator+=(KQPoint2D& a, const KQPoint2D& b)
{
    a.x += b.x;
    a.y += b.y;
    return a;
}
inline KQPoint2D& operator-=(KQPoint2D& a, const KQPoint2D& b)
{
    a.x -= b.x;
    a.y -= b.y;
    return a;
}
inline KQPoint2D& operator*=(KQPoint2D& a, const KQPoint2D& b)
{
    a.x *= b.x;
    a.y *= b.y;
    return a;
}
inline KQPoint2D operator+(KQPoint2D a, const KQPoint2D& b) { return a += b; }
inline KQPoint2D operator-(KQPoint2D a, const KQPoint2D& b) { return a -= b; }
inline KQPoint2D operator*(KQPoint2D a, const KQPoint2D& b) { return a *= b; }
inline bool operator==(const KQPoint2D& a, const KQPoint2D& b) { return a.x == b.x && a.y == b.y; }

struct KQBox2D {
    KQPoint2D minimum;
    KQPoint2D maximum;
};

} // namespace KQutils
