#pragma once
/// \file
/// sg::QuaternionAttribute: a rotation as the float children "X", "Y", "Z"
/// (flags 0) and "W" (the compound's flags), the identity when new.

#include "numerics/Math3D.h"
#include "scenegraph/attributes/CompoundType.h"

namespace db {
class FloatAttribute;
} // namespace db

namespace sg {

class QuaternionAttribute;

class QuaternionAttributeDef : public CompoundTypeDef<QuaternionAttribute> {
public:
    QuaternionAttributeDef(const std::wstring& name, int flags);
};

class QuaternionAttribute : public db::CompoundAttribute {
public:
    using Def = QuaternionAttributeDef;
    QuaternionAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    /// Assigns X, Y, Z and W in that order.
    void setValue(float x, float y, float z, float w);
    /// Reads the children into the attribute's own quaternion; the reference
    /// lives as long as the attribute and changes with the next call.
    const KQP::Quat& operator()();

    db::FloatAttribute* m_x = nullptr;
    db::FloatAttribute* m_y = nullptr;
    db::FloatAttribute* m_z = nullptr;
    db::FloatAttribute* m_w = nullptr;

private:
    void destruct() override { this->~QuaternionAttribute(); }
    KQP::Quat m_value{0.0f, 0.0f, 0.0f, 1.0f};
};

} // namespace sg
