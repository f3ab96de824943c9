/*
 * Keeps a quaternion as four float children and holds typed pointers to them. Writes go straight
 * to the children and each read assembles the value from them, so the children are the real
 * storage.
 */
#include "scenegraph/attributes/QuaternionAttribute.h"

#include "database/attributes/FloatAttribute.h"

#include <cfloat>

namespace sg {

QuaternionAttributeDef::QuaternionAttributeDef(const std::wstring& name, int flags) : CompoundTypeDef(name, flags)
{
    addFloat(L"X", 0, 0, 0, 0.0f, -FLT_MAX, FLT_MAX);
    addFloat(L"Y", 1, 0, 0, 0.0f, -FLT_MAX, FLT_MAX);
    addFloat(L"Z", 2, 0, 0, 0.0f, -FLT_MAX, FLT_MAX);
    addFloat(L"W", 3, flags, 0, 1.0f, -FLT_MAX, FLT_MAX);
}

QuaternionAttribute::QuaternionAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_x = getAttribute(0)->asFloat();
    m_y = getAttribute(1)->asFloat();
    m_z = getAttribute(2)->asFloat();
    m_w = getAttribute(3)->asFloat();
}

void QuaternionAttribute::setValue(float x, float y, float z, float w)
{
    // The numbers are stored as given, without normalising, so a caller who wants a rotation
    // passes a unit quaternion.
    m_x->setValue(x);
    m_y->setValue(y);
    m_z->setValue(z);
    m_w->setValue(w);
}

const KQP::Quat& QuaternionAttribute::operator()()
{
    // Rebuilt on each call, so a child changed directly, without setValue, shows up here too.
    m_value = KQP::Quat((*m_x)(), (*m_y)(), (*m_z)(), (*m_w)());
    return m_value;
}

} // namespace sg
