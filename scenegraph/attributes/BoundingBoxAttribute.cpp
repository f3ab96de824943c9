#include "scenegraph/attributes/BoundingBoxAttribute.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {

KQP::Vector3 read(db::Vector3Attribute& corner)
{
    KQP::Vector3 v = corner();
    v.w = 0.0f;
    return v;
}

/// Per axis, `pick` of the two; a component of `b` that is not a number
/// leaves a's.
template <typename Pick>
KQP::Vector3 perAxis(const KQP::Vector3& a, const KQP::Vector3& b, Pick pick)
{
    KQP::Vector3 out(a.x, a.y, a.z);
    for (int i = 0; i < 3; ++i)
        if (!std::isnan(b[i]))
            out[i] = pick(a[i], b[i]);
    return out;
}

const auto lower = [](float a, float b) { return std::min(a, b); };
const auto upper = [](float a, float b) { return std::max(a, b); };

} // namespace

BoundingBoxAttributeDef::BoundingBoxAttributeDef(const std::wstring& name, int flags)
    : CompoundTypeDef(name, flags)
{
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

void BoundingBoxAttribute::setCorners(const KQP::Vector3& minimum, const KQP::Vector3& maximum, bool valid)
{
    *m_minimum = KQP::Vector3(minimum.x, minimum.y, minimum.z);
    *m_maximum = KQP::Vector3(maximum.x, maximum.y, maximum.z);
    m_isValid->setValue(valid);
}

void BoundingBoxAttribute::set(const KQP::Vector3& point) { setCorners(point, point, true); }

void BoundingBoxAttribute::set(BoundingBoxAttribute& other)
{
    setCorners(other.getMinimum(), other.getMaximum(), other.isValid());
}

void BoundingBoxAttribute::clear()
{
    const KQP::Vector3 zero(0.0f, 0.0f, 0.0f);
    setCorners(zero, zero, false);
}

bool BoundingBoxAttribute::isValid() const { return (*m_isValid)(); }
KQP::Vector3 BoundingBoxAttribute::getMinimum() const { return read(*m_minimum); }
KQP::Vector3 BoundingBoxAttribute::getMaximum() const { return read(*m_maximum); }

KQP::Vector3 BoundingBoxAttribute::getCenter() const
{
    const KQP::Vector3 minimum = getMinimum();
    return minimum + (getMaximum() - minimum) * 0.5f;
}

float BoundingBoxAttribute::getRadius() const { return getMinimum().distanceTo(getMaximum()) * 0.5f; }

void BoundingBoxAttribute::expand(float margin)
{
    const KQP::Vector3 zero(0.0f, 0.0f, 0.0f);
    const KQP::Vector3 grow(margin, margin, margin);
    const bool valid = isValid();
    const KQP::Vector3 minimum = valid ? getMinimum() : zero;
    const KQP::Vector3 maximum = valid ? getMaximum() : zero;
    setCorners(minimum - grow, maximum + grow, true);
}

void BoundingBoxAttribute::expand(const KQP::Vector3& point)
{
    if (!isValid()) {
        set(point);
        return;
    }
    *m_minimum = perAxis(getMinimum(), point, lower);
    *m_maximum = perAxis(getMaximum(), point, upper);
}

void BoundingBoxAttribute::expand(BoundingBoxAttribute& other)
{
    if (!isValid()) {
        set(other);
        return;
    }
    if (!other.isValid())
        return;
    *m_minimum = perAxis(getMinimum(), other.getMinimum(), lower);
    *m_maximum = perAxis(getMaximum(), other.getMaximum(), upper);
}

void BoundingBoxAttribute::multiply(const KQP::Matrix34& matrix)
{
    if (!isValid())
        return;
    KQP::Vector3 v[8];
    getTransformedVertices(matrix, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    KQP::Vector3 minimum = v[0];
    KQP::Vector3 maximum = v[0];
    for (const KQP::Vector3& corner : v) {
        minimum = perAxis(minimum, corner, lower);
        maximum = perAxis(maximum, corner, upper);
    }
    setCorners(minimum, maximum, true);
}

void BoundingBoxAttribute::getVertices(KQP::Vector3& v1, KQP::Vector3& v2, KQP::Vector3& v3, KQP::Vector3& v4,
                                       KQP::Vector3& v5, KQP::Vector3& v6, KQP::Vector3& v7, KQP::Vector3& v8) const
{
    const KQP::Vector3 a = getMinimum();
    const KQP::Vector3 b = getMaximum();
    v1.set(a.x, a.y, a.z);
    v2.set(a.x, b.y, a.z);
    v3.set(b.x, b.y, a.z);
    v4.set(b.x, a.y, a.z);
    v5.set(a.x, a.y, b.z);
    v6.set(b.x, a.y, b.z);
    v7.set(b.x, b.y, b.z);
    v8.set(a.x, b.y, b.z);
}

void BoundingBoxAttribute::getTransformedVertices(const KQP::Matrix34& matrix, KQP::Vector3& v1, KQP::Vector3& v2,
                                                  KQP::Vector3& v3, KQP::Vector3& v4, KQP::Vector3& v5,
                                                  KQP::Vector3& v6, KQP::Vector3& v7, KQP::Vector3& v8) const
{
    getVertices(v1, v2, v3, v4, v5, v6, v7, v8);
    for (KQP::Vector3* v : {&v1, &v2, &v3, &v4, &v5, &v6, &v7, &v8}) {
        matrix.transformPointInPlace(*v);
        v->w = 0.0f;
    }
}

} // namespace sg
