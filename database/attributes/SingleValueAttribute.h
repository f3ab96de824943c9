#pragma once
/// \file
/// db::SingleValueAttribute: the abstract base of attributes that hold one
/// value, with conversions of that value to every value kind. Conversions
/// to a string, vector, matrix or quaternion that the attribute does not
/// hold answer a reference to one object shared by the class, overwritten by
/// the next such call; callers copy it.

#include "database/attributes/Attribute.h"

namespace db {

class SingleValueAttribute : public Attribute {
public:
    SingleValueAttribute(AttributeDef* def, CompositeAttribute* parent, bool loading)
        : Attribute(def, parent, loading)
    {
    }

    const SingleValueAttribute* asSingleValue() const override { return this; }
    SingleValueAttribute* asSingleValue() override { return this; }
    bool isSingleValue() const override { return true; }

    virtual int getValueAsInt() = 0;
    virtual bool getValueAsBool() = 0;
    virtual int getValueAsEnum() = 0;
    virtual float getValueAsFloat() = 0;
    virtual double getValueAsDouble() = 0;
    /// Null unless a pointer attribute overrides it.
    virtual Attribute* getValueAsPointer() { return nullptr; }
    virtual const std::wstring& getValueAsString() = 0;
    virtual const KQP::Vector3& getValueAsVector3() = 0;
    virtual const KQP::Matrix34& getValueAsMatrix34() = 0;
    virtual const KQP::Quat& getValueAsQuaternion() = 0;
};

} // namespace db
