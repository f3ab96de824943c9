#pragma once
/// \file
/// KQX::XBoundingBox: an axis-aligned box as the core and the script
/// bindings see it, the sole owner of an sg::BoundingBox, taking and giving
/// XVector3 and XMatrix values. Neither copied nor assigned. A new or
/// cleared box is invalid with both corners (0, 0, 0); the readers report
/// the stored corners whether the box is valid or not.

#include "core/values/XVector3.h"

#include <memory>

namespace sg {
class BoundingBox;
}

namespace KQX {

class XBoundingBox {
public:
    /// Invalid, both corners zero.
    XBoundingBox();
    XBoundingBox(const XBoundingBox&) = delete;
    XBoundingBox& operator=(const XBoundingBox&) = delete;
    ~XBoundingBox();

    bool IsValid() const;
    void Minimum(XVector3& out) const;
    void Maximum(XVector3& out) const;
    /// minimum + (maximum - minimum) * 0.5.
    void Center(XVector3& out) const;
    /// Half the length of the diagonal.
    float Radius() const;
    /// The corners (lo/hi per x, y, z): (lo,lo,lo) (lo,hi,lo) (hi,hi,lo)
    /// (hi,lo,lo) (lo,lo,hi) (hi,lo,hi) (hi,hi,hi) (lo,hi,hi).
    void Vertices(XVector3& v1, XVector3& v2, XVector3& v3, XVector3& v4, XVector3& v5, XVector3& v6, XVector3& v7,
                  XVector3& v8) const;

    /// Invalid, both corners zero.
    XBoundingBox& Clear();
    /// The other's validity and corners.
    XBoundingBox& Set(const XBoundingBox& other);
    /// Valid, both corners at the point.
    XBoundingBox& Set(const XVector3& point);
    /// Valid; each side moved out by `margin` (an invalid box grows around
    /// its stored corners).
    XBoundingBox& Expand(float margin);
    /// Grows to hold the point; an invalid box becomes the point.
    XBoundingBox& Expand(const XVector3& point);
    /// Grows to hold a valid other box; an invalid box takes the other over
    /// whole; an invalid other changes nothing on a valid box.
    XBoundingBox& Expand(const XBoundingBox& other);
    /// A valid box becomes the box around its eight corners transformed as
    /// points (row vectors), so a turned box still holds what it held.
    XBoundingBox& Multiply(const XMatrix& matrix);

    const sg::BoundingBox& AsBoundingBox() const { return *m_box; }

private:
    std::unique_ptr<sg::BoundingBox> m_box;
};

} // namespace KQX
