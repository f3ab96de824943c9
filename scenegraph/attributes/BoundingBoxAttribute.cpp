/*
 * Stores a box in three child attributes and computes on a temporary copy of it. getValue copies
 * the children out, the value class changes the copy, and setValue hands it to setCorners, the one
 * place here that writes the children. The constructor picks the children by number, so its
 * numbers and types must agree with those the definition lists.
 */
#include "scenegraph/attributes/BoundingBoxAttribute.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/Vector3Attribute.h"

namespace sg {

// The arithmetic is the value class's: the attribute reads its children into
// a BoundingBox, lets it do the work and writes the result back, so the two
// forms of a box cannot drift apart.

BoundingBoxAttributeDef::BoundingBoxAttributeDef(const std::wstring& name, int flags)
    : CompoundTypeDef(name, flags)
{
    // False with zero corners is also the state of a default BoundingBox, so a new attribute reads
    // back as an empty box.
    addBool(L"IsValid", 0, flags, 0, false);
    addVector3(L"Minimum", 1, flags, 0, KQP::Vector3(0.0f, 0.0f, 0.0f));
    addVector3(L"Maximum", 2, flags, 0, KQP::Vector3(0.0f, 0.0f, 0.0f));
}

BoundingBoxAttribute::BoundingBoxAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_isValid = getAttribute(0)->asBool();
    m_minimum = getAttribute(1)->asVector3();
    m_maximum = getAttribute(2)->asVector3();
}

BoundingBox BoundingBoxAttribute::getValue() const
{
    BoundingBox box;
    // The corners pass through unchanged even when the flag is false, so an invalid box may carry
    // corners other than zero into the value.
    box.setCorners((*m_minimum)(), (*m_maximum)(), isValid());
    return box;
}

void BoundingBoxAttribute::setValue(const BoundingBox& box)
{
    setCorners(box.getMinimum(), box.getMaximum(), box.isValid());
}

void BoundingBoxAttribute::setCorners(const KQP::Vector3& minimum, const KQP::Vector3& maximum, bool valid)
{
    *m_minimum = KQP::Vector3(minimum.x, minimum.y, minimum.z);
    *m_maximum = KQP::Vector3(maximum.x, maximum.y, maximum.z);
    // The flag goes last, so when it turns true both corners already hold their new values.
    m_isValid->setValue(valid);
}

void BoundingBoxAttribute::set(const KQP::Vector3& point) { setCorners(point, point, true); }

void BoundingBoxAttribute::set(BoundingBoxAttribute& other) { setValue(other.getValue()); }

void BoundingBoxAttribute::clear() { setValue(BoundingBox()); }

bool BoundingBoxAttribute::isValid() const { return (*m_isValid)(); }
KQP::Vector3 BoundingBoxAttribute::getMinimum() const
{
    // Rebuilt from x, y and z alone, so that a w held in the child does not reach the caller.
    const KQP::Vector3 v = (*m_minimum)();
    return KQP::Vector3(v.x, v.y, v.z);
}

KQP::Vector3 BoundingBoxAttribute::getMaximum() const
{
    const KQP::Vector3 v = (*m_maximum)();
    return KQP::Vector3(v.x, v.y, v.z);
}
KQP::Vector3 BoundingBoxAttribute::getCenter() const { return getValue().getCenter(); }
float BoundingBoxAttribute::getRadius() const { return getValue().getRadius(); }

void BoundingBoxAttribute::expand(float margin)
{
    // Unlike the value class, an invalid stored box grows from the origin.
    BoundingBox box = getValue();
    // An invalid box can still hold old corners. With both at (3, 3, 3) and a margin of 1, the
    // result must run from -1 to 1, not from 2 to 4.
    if (!box.isValid())
        box.clear();
    box.expand(margin);
    setValue(box);
}

void BoundingBoxAttribute::expand(const KQP::Vector3& point)
{
    // All three children are written back, even when the point already lies inside the box.
    BoundingBox box = getValue();
    box.expand(point);
    setValue(box);
}

void BoundingBoxAttribute::expand(BoundingBoxAttribute& other)
{
    BoundingBox box = getValue();
    box.expand(other.getValue());
    setValue(box);
}

void BoundingBoxAttribute::multiply(const KQP::Matrix34& matrix)
{
    // The value class would leave an empty box alone too; returning here also keeps the children
    // from being written.
    if (!isValid())
        return;
    BoundingBox box = getValue();
    box.multiply(matrix);
    setValue(box);
}

void BoundingBoxAttribute::getVertices(KQP::Vector3& v1, KQP::Vector3& v2, KQP::Vector3& v3, KQP::Vector3& v4,
                                       KQP::Vector3& v5, KQP::Vector3& v6, KQP::Vector3& v7, KQP::Vector3& v8) const
{
    getValue().getVertices(v1, v2, v3, v4, v5, v6, v7, v8);
}

void BoundingBoxAttribute::getTransformedVertices(const KQP::Matrix34& matrix, KQP::Vector3& v1, KQP::Vector3& v2,
                                                  KQP::Vector3& v3, KQP::Vector3& v4, KQP::Vector3& v5,
                                                  KQP::Vector3& v6, KQP::Vector3& v7, KQP::Vector3& v8) const
{
    // The moved corners are not boxed again, so after a rotation they need not line up with the
    // axes. The stored box is unchanged, and its valid flag is not looked at.
    getVertices(v1, v2, v3, v4, v5, v6, v7, v8);
    for (KQP::Vector3* v : {&v1, &v2, &v3, &v4, &v5, &v6, &v7, &v8}) {
        matrix.transformPointInPlace(*v);
        v->w = 0.0f;
    }
}

} // namespace sg
