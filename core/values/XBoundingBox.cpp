/*
 * Passes each box operation to the sg::BoundingBox behind m_box, turning XVector3 and XMatrix
 * arguments into engine values on the way in and filling the caller's XVector3 on the way out. The
 * constructor makes the box and no method replaces it, so m_box is dereferenced without a null
 * test.
 */
#include "core/values/XBoundingBox.h"

#include "core/values/XMatrix.h"

#include "scenegraph/attributes/BoundingBox.h"

namespace KQX {

XBoundingBox::XBoundingBox() : m_box(std::make_unique<sg::BoundingBox>()) {}

// Defined here because the header only forward-declares sg::BoundingBox, and unique_ptr needs the
// complete type to delete it.
XBoundingBox::~XBoundingBox() = default;

bool XBoundingBox::IsValid() const { return m_box->isValid(); }

void XBoundingBox::Minimum(XVector3& out) const { out.Set(m_box->getMinimum()); }

void XBoundingBox::Maximum(XVector3& out) const { out.Set(m_box->getMaximum()); }

void XBoundingBox::Center(XVector3& out) const { out.Set(m_box->getCenter()); }

float XBoundingBox::Radius() const { return m_box->getRadius(); }

void XBoundingBox::Vertices(XVector3& v1, XVector3& v2, XVector3& v3, XVector3& v4, XVector3& v5, XVector3& v6,
                            XVector3& v7, XVector3& v8) const
{
    // The engine fills one contiguous array, while the caller's vectors are separate objects, so
    // the corners are copied across in order.
    KQP::Vector3 corners[8];
    m_box->getVertices(corners);
    XVector3* out[8] = {&v1, &v2, &v3, &v4, &v5, &v6, &v7, &v8};
    for (int i = 0; i < 8; ++i)
        out[i]->Set(corners[i]);
}

XBoundingBox& XBoundingBox::Clear()
{
    m_box->clear();
    return *this;
}

XBoundingBox& XBoundingBox::Set(const XBoundingBox& other)
{
    m_box->set(*other.m_box);
    return *this;
}

XBoundingBox& XBoundingBox::Set(const XVector3& point)
{
    m_box->set(point.AsVector());
    return *this;
}

XBoundingBox& XBoundingBox::Expand(float margin)
{
    m_box->expand(margin);
    return *this;
}

XBoundingBox& XBoundingBox::Expand(const XVector3& point)
{
    m_box->expand(point.AsVector());
    return *this;
}

XBoundingBox& XBoundingBox::Expand(const XBoundingBox& other)
{
    m_box->expand(*other.m_box);
    return *this;
}

XBoundingBox& XBoundingBox::Multiply(const XMatrix& matrix)
{
    m_box->multiply(matrix.AsMatrix());
    return *this;
}

} // namespace KQX
