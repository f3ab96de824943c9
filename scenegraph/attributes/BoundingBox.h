#pragma once
/// \file
/// sg::BoundingBox: an axis-aligned box value in its caller's space, used by
/// the renderable nodes' hierarchical bounds, the cameras and the core object
/// model. It follows the same rules as the attribute form
/// sg::BoundingBoxAttribute, so a box computed either way is the same box.
///
/// An empty box (not valid) holds no point; its corners are zero after
/// construction and clear(). Only the operations that say so look at the
/// valid flag; the others work on whatever corners are stored.

#include "numerics/Math3D.h"

namespace sg {

class BoundingBox {
public:
    /// Empty, both corners (0, 0, 0, 0).
    BoundingBox();
    BoundingBox(const BoundingBox&) = default;
    BoundingBox& operator=(const BoundingBox&) = default;
    virtual ~BoundingBox() = default;

    /// True once a point has been added since construction or clear().
    bool isValid() const { return m_valid; }
    const KQP::Vector3& getMinimum() const { return m_minimum; }
    const KQP::Vector3& getMaximum() const { return m_maximum; }

    /// Empty, both corners zero.
    void clear();
    /// The corners as given (w = 0) and the valid flag, as a stored box
    /// holds them.
    void setCorners(const KQP::Vector3& minimum, const KQP::Vector3& maximum, bool valid);
    /// Valid, both corners at `point` (all four floats copied).
    void set(const KQP::Vector3& point);
    /// The other box's valid flag and corners, valid or not.
    void set(const BoundingBox& other);
    /// Grows to hold `point`; an empty box becomes the point. On a tie, or
    /// for a component that is not a number, the stored component stays.
    void expand(const KQP::Vector3& point);
    /// Grows to hold a valid `other`; an empty box takes `other` over whole,
    /// its valid flag included, so empty expanded by empty stays empty.
    void expand(const BoundingBox& other);
    /// Valid, each side moved out by `margin`; an empty box grows around its
    /// stored (zero) corners.
    void expand(float margin);
    /// A valid box becomes the box around its eight corners transformed as
    /// points by `matrix`, so that a rotated box still holds what it held;
    /// an empty box stays as it is.
    void multiply(const KQP::Matrix34& matrix);

    /// minimum + (maximum - minimum) * 0.5.
    KQP::Vector3 getCenter() const;
    /// Half the length of the diagonal.
    float getRadius() const;
    /// The eight corners in the order (min,min,min) (min,max,min)
    /// (max,max,min) (max,min,min) (min,min,max) (max,min,max) (max,max,max)
    /// (min,max,max), each with w = 0.
    void getVertices(KQP::Vector3 (&vertices)[8]) const;
    void getVertices(KQP::Vector3& v1, KQP::Vector3& v2, KQP::Vector3& v3, KQP::Vector3& v4, KQP::Vector3& v5,
                     KQP::Vector3& v6, KQP::Vector3& v7, KQP::Vector3& v8) const;

private:
    /// Widens the corners per axis to take in `lower` and `upper`.
    void widen(const KQP::Vector3& lower, const KQP::Vector3& upper);

    bool m_valid = false;
    KQP::Vector3 m_minimum;
    KQP::Vector3 m_maximum;
};

} // namespace sg
