#pragma once
/// \file
/// sg::BoundingBoxAttribute: an axis-aligned box stored as the children
/// "IsValid" (bool), "Minimum" and "Maximum" (vectors), all with the
/// compound's flags. Its arithmetic reads and writes the children, so every
/// change is an ordinary recorded change. An invalid box holds no point; its
/// corners mean nothing. Every corner it writes has w = 0.

#include "numerics/Math3D.h"
#include "scenegraph/attributes/BoundingBox.h"
#include "scenegraph/attributes/CompoundType.h"

namespace db {
class BoolAttribute;
class Vector3Attribute;
} // namespace db

namespace sg {

class BoundingBoxAttribute;

class BoundingBoxAttributeDef : public CompoundTypeDef<BoundingBoxAttribute> {
public:
    BoundingBoxAttributeDef(const std::wstring& name, int flags);
};

class BoundingBoxAttribute : public db::CompoundAttribute {
public:
    using Def = BoundingBoxAttributeDef;
    BoundingBoxAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    /// Both corners at `point`; valid.
    void set(const KQP::Vector3& point);
    /// The other box's corners and validity.
    void set(BoundingBoxAttribute& other);
    /// Both corners zero; invalid.
    void clear();
    bool isValid() const;
    /// The stored box as a value, and the value written back (Minimum,
    /// Maximum, then IsValid).
    BoundingBox getValue() const;
    void setValue(const BoundingBox& box);
    KQP::Vector3 getMinimum() const;
    KQP::Vector3 getMaximum() const;
    /// Halfway between the corners.
    KQP::Vector3 getCenter() const;
    /// Half the diagonal's length.
    float getRadius() const;
    /// Grows each side by `margin`; an invalid box first becomes the origin.
    void expand(float margin);
    /// Grows to hold `point` (an invalid box becomes the point); a component
    /// that is not a number leaves that corner component as it is.
    void expand(const KQP::Vector3& point);
    /// Grows to hold `other` when it is valid; an invalid box takes it over.
    void expand(BoundingBoxAttribute& other);
    /// A valid box becomes the box around its eight corners transformed by
    /// `matrix`, so that a rotated box still holds what it held.
    void multiply(const KQP::Matrix34& matrix);
    /// The corners in the order (min,min,min) (min,max,min) (max,max,min)
    /// (max,min,min) (min,min,max) (max,min,max) (max,max,max) (min,max,max).
    void getVertices(KQP::Vector3& v1, KQP::Vector3& v2, KQP::Vector3& v3, KQP::Vector3& v4, KQP::Vector3& v5,
                     KQP::Vector3& v6, KQP::Vector3& v7, KQP::Vector3& v8) const;
    /// The same corners transformed as points by `matrix`.
    void getTransformedVertices(const KQP::Matrix34& matrix, KQP::Vector3& v1, KQP::Vector3& v2, KQP::Vector3& v3,
                                KQP::Vector3& v4, KQP::Vector3& v5, KQP::Vector3& v6, KQP::Vector3& v7,
                                KQP::Vector3& v8) const;

    db::BoolAttribute* m_isValid = nullptr;
    db::Vector3Attribute* m_minimum = nullptr;
    db::Vector3Attribute* m_maximum = nullptr;

private:
    void setCorners(const KQP::Vector3& minimum, const KQP::Vector3& maximum, bool valid);
    void destruct() override { this->~BoundingBoxAttribute(); }
};

} // namespace sg
