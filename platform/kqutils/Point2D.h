#pragma once
/// \file
/// KQutils::KQPoint2D: a point of a plane as two floats, x then y (the
/// points of curves drawn as polylines, for example), with component-wise
/// addition, subtraction and multiplication; KQutils::KQBox2D: an
/// axis-aligned box between two such points.

namespace KQutils {

struct KQPoint2D {
    float x = 0.0f;
    float y = 0.0f;

    KQPoint2D& operator+=(const KQPoint2D& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    KQPoint2D& operator-=(const KQPoint2D& other)
    {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    KQPoint2D& operator*=(const KQPoint2D& other)
    {
        x *= other.x;
        y *= other.y;
        return *this;
    }
    friend KQPoint2D operator+(KQPoint2D a, const KQPoint2D& b) { return a += b; }
    friend KQPoint2D operator-(KQPoint2D a, const KQPoint2D& b) { return a -= b; }
    friend KQPoint2D operator*(KQPoint2D a, const KQPoint2D& b) { return a *= b; }
    friend bool operator==(const KQPoint2D& a, const KQPoint2D& b) { return a.x == b.x && a.y == b.y; }
};

struct KQBox2D {
    KQPoint2D minimum;
    KQPoint2D maximum;
};

} // namespace KQutils
