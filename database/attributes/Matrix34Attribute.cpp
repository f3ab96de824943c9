#include "database/attributes/Matrix34Attribute.h"

#include "database/attributes/CompoundAttributeDef.h"

#include <cmath>
#include <new>

namespace db {

float Matrix34Traits::toFloat(const KQP::Matrix34& m)
{
    const KQP::Vector3& a = m.rows[0];
    const KQP::Vector3& b = m.rows[1];
    const KQP::Vector3& c = m.rows[2];
    const float cx = b.y * c.z - b.z * c.y;
    const float cy = b.z * c.x - b.x * c.z;
    const float cz = b.x * c.y - b.y * c.x;
    return a.x * cx + a.y * cy + a.z * cz;
}

const std::wstring& Matrix34Traits::toString(const KQP::Matrix34& m)
{
    std::wstring text;
    for (const KQP::Vector3& row : m.rows)
        for (int c = 0; c < 3; ++c) {
            if (!text.empty())
                text += L' ';
            text += defaultNumberText(row[c]);
        }
    return sharedText<Matrix34Traits>(std::move(text));
}

const KQP::Quat& Matrix34Traits::toQuaternion(const KQP::Matrix34& m)
{
    static KQP::Quat shared;
    shared.fromMatrix(m);
    return shared;
}

Matrix34AttributeDef::Matrix34AttributeDef(const std::wstring& name, int flags, int units, const KQP::Matrix34& defaultValue)
    : TypedValueDef(name, AT_MATRIX34, flags, units, defaultValue)
{
}

Attribute* Matrix34AttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) Matrix34Attribute(this, parent, loading);
    return new (std::nothrow) Matrix34Attribute(this, parent, loading);
}

unsigned Matrix34AttributeDef::getClassSize() const { return sizeof(Matrix34Attribute); }

Matrix34ArrayAttributeDef::Matrix34ArrayAttributeDef(const std::wstring& name, int flags, int units,
                                                     const KQP::Matrix34& defaultElement)
    : TypedValueDef(name, AT_MATRIX34_ARRAY, flags, units, defaultElement)
{
}

Attribute* Matrix34ArrayAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) Matrix34ArrayAttribute(this, parent, loading);
    return new (std::nothrow) Matrix34ArrayAttribute(this, parent, loading);
}

unsigned Matrix34ArrayAttributeDef::getClassSize() const { return sizeof(Matrix34ArrayAttribute); }

void CompoundAttributeDef::addMatrix34(const std::wstring& name, int index, int flags, int units,
                                  const KQP::Matrix34& defaultValue)
{
    addAttributeDef(new Matrix34AttributeDef(name, flags, units, defaultValue), static_cast<unsigned>(index));
}

void CompoundAttributeDef::addMatrix34Array(const std::wstring& name, int index, int flags, int units,
                                       const KQP::Matrix34& defaultValue)
{
    addAttributeDef(new Matrix34ArrayAttributeDef(name, flags, units, defaultValue), static_cast<unsigned>(index));
}

} // namespace db
