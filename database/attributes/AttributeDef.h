#pragma once
/// \file
/// db::AttributeDef: what all instances of one member share (name, value
/// kind, flag word, units code, parent definition), and the virtual
/// interface every definition class answers: building an attribute, the
/// kind conversions and tests, the instance size, the type code and the XML
/// type name.
///
/// Definitions are built before any instance. A composite definition owns
/// its member definitions; node definitions are process-wide objects known
/// to the registry; a dynamic attribute owns its private definition.
/// Attributes never own a shared definition.

#include "database/attributes/AttributeType.h"
#include "database/base/Forward.h"

#include <cstdint>
#include <string>

namespace db {

class AttributeDef {
public:
    /// Stores the four values; the parent definition starts null.
    AttributeDef(const std::wstring& name, AttributeType type, int flags, int units);
    /// Copies all five fields, the parent definition included (the parent
    /// does not list the copy).
    AttributeDef(const AttributeDef&) = default;
    AttributeDef& operator=(const AttributeDef&) = default;
    virtual ~AttributeDef() = default;

    /// The member name.
    const std::wstring& getName() const { return m_name; }
    /// The value kind fixed by the definition class.
    AttributeType getAttributeType() const { return m_type; }
    /// True when any of `bits` is set; hasFlag(0) is always false.
    bool hasFlag(int bits) const { return (m_flags & bits) != 0; }
    /// Sets `bits` in this definition only.
    void turnOn(int bits)
    {
        m_flags |= bits;
        ++s_flagsVersion;
    }
    /// Clears `bits` in this definition only.
    void turnOff(int bits)
    {
        m_flags &= ~bits;
        ++s_flagsVersion;
    }
    /// A number that rises whenever the flags of any definition change
    /// after it was built (a definition turned read-only or hidden at run
    /// time): readers that keep what they derived from flags compare it
    /// instead of reading every flag word again.
    static std::uint64_t flagsVersion() { return s_flagsVersion; }
    /// Sets `bits` here and, for a composite, in every member definition,
    /// recursively in member order.
    void turnOnRecursively(int bits);
    /// Clears `bits` here and, for a composite, in every member definition.
    void turnOffRecursively(int bits);
    /// The units code (stored and copied, never interpreted here).
    int getUnits() const { return m_units; }
    void setUnits(int units) { m_units = units; }
    /// The composite definition that lists this one as a member, or null.
    CompositeAttributeDef* getParentDef() const { return m_parentDef; }

    /// Builds one attribute of this definition. With `memory` the attribute
    /// is constructed there (at least getClassSize() bytes, suitably
    /// aligned); otherwise it is allocated on its own. `parent` is stored in
    /// the attribute but the attribute is not entered into the parent's
    /// member list. Answers null when the definition makes no attributes.
    virtual Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) = 0;

    /// Kind conversions: this definition as the class of the kind, or null.
    virtual const IntAttributeDef* asInt() const { return nullptr; }
    virtual IntAttributeDef* asInt() { return nullptr; }
    virtual const BoolAttributeDef* asBool() const { return nullptr; }
    virtual BoolAttributeDef* asBool() { return nullptr; }
    virtual const EnumAttributeDef* asEnum() const { return nullptr; }
    virtual EnumAttributeDef* asEnum() { return nullptr; }
    virtual const FloatAttributeDef* asFloat() const { return nullptr; }
    virtual FloatAttributeDef* asFloat() { return nullptr; }
    virtual const DoubleAttributeDef* asDouble() const { return nullptr; }
    virtual DoubleAttributeDef* asDouble() { return nullptr; }
    virtual const StringAttributeDef* asString() const { return nullptr; }
    virtual StringAttributeDef* asString() { return nullptr; }
    virtual const Vector3AttributeDef* asVector3() const { return nullptr; }
    virtual Vector3AttributeDef* asVector3() { return nullptr; }
    virtual const Matrix34AttributeDef* asMatrix34() const { return nullptr; }
    virtual Matrix34AttributeDef* asMatrix34() { return nullptr; }
    virtual const PointerAttributeDef* asPointer() const { return nullptr; }
    virtual PointerAttributeDef* asPointer() { return nullptr; }
    virtual const QuaternionAttributeDef* asQuaternion() const { return nullptr; }
    virtual QuaternionAttributeDef* asQuaternion() { return nullptr; }
    virtual const IntArrayAttributeDef* asIntArray() const { return nullptr; }
    virtual IntArrayAttributeDef* asIntArray() { return nullptr; }
    virtual const BoolArrayAttributeDef* asBoolArray() const { return nullptr; }
    virtual BoolArrayAttributeDef* asBoolArray() { return nullptr; }
    virtual const EnumArrayAttributeDef* asEnumArray() const { return nullptr; }
    virtual EnumArrayAttributeDef* asEnumArray() { return nullptr; }
    virtual const FloatArrayAttributeDef* asFloatArray() const { return nullptr; }
    virtual FloatArrayAttributeDef* asFloatArray() { return nullptr; }
    virtual const DoubleArrayAttributeDef* asDoubleArray() const { return nullptr; }
    virtual DoubleArrayAttributeDef* asDoubleArray() { return nullptr; }
    virtual const StringArrayAttributeDef* asStringArray() const { return nullptr; }
    virtual StringArrayAttributeDef* asStringArray() { return nullptr; }
    virtual const Vector3ArrayAttributeDef* asVector3Array() const { return nullptr; }
    virtual Vector3ArrayAttributeDef* asVector3Array() { return nullptr; }
    virtual const Matrix34ArrayAttributeDef* asMatrix34Array() const { return nullptr; }
    virtual Matrix34ArrayAttributeDef* asMatrix34Array() { return nullptr; }
    virtual const AttributeArrayDef* asPointerArray() const { return nullptr; }
    virtual AttributeArrayDef* asPointerArray() { return nullptr; }
    virtual const QuaternionArrayAttributeDef* asQuaternionArray() const { return nullptr; }
    virtual QuaternionArrayAttributeDef* asQuaternionArray() { return nullptr; }
    virtual const NodeContainerDef* asNodeContainer() const { return nullptr; }
    virtual NodeContainerDef* asNodeContainer() { return nullptr; }
    virtual const CompositeAttributeDef* asComposite() const { return nullptr; }
    virtual CompositeAttributeDef* asComposite() { return nullptr; }
    virtual const AttributeArrayDef* asAttributeArray() const { return nullptr; }
    virtual AttributeArrayDef* asAttributeArray() { return nullptr; }
    virtual const CompoundAttributeDef* asCompound() const { return nullptr; }
    virtual CompoundAttributeDef* asCompound() { return nullptr; }
    virtual const NodeDef* asNode() const { return nullptr; }
    virtual NodeDef* asNode() { return nullptr; }
    virtual const DatabaseDef* asDatabase() const { return nullptr; }
    virtual DatabaseDef* asDatabase() { return nullptr; }

    /// Kind tests. Note: string definitions answer false to isString and
    /// isStringArray; no definition answers true to isArray.
    virtual bool isInt() const { return false; }
    virtual bool isBool() const { return false; }
    virtual bool isEnum() const { return false; }
    virtual bool isFloat() const { return false; }
    virtual bool isDouble() const { return false; }
    virtual bool isString() const { return false; }
    virtual bool isVector3() const { return false; }
    virtual bool isMatrix34() const { return false; }
    virtual bool isPointer() const { return false; }
    virtual bool isQuaternion() const { return false; }
    virtual bool isIntArray() const { return false; }
    virtual bool isBoolArray() const { return false; }
    virtual bool isEnumArray() const { return false; }
    virtual bool isFloatArray() const { return false; }
    virtual bool isDoubleArray() const { return false; }
    virtual bool isStringArray() const { return false; }
    virtual bool isVector3Array() const { return false; }
    virtual bool isMatrix34Array() const { return false; }
    virtual bool isPointerArray() const { return false; }
    virtual bool isQuaternionArray() const { return false; }
    virtual bool isNodeContainer() const { return false; }
    virtual bool isComposite() const { return false; }
    virtual bool isAttributeArray() const { return false; }
    virtual bool isArray() const { return false; }
    virtual bool isCompound() const { return false; }
    virtual bool isNode() const { return false; }
    virtual bool isDatabase() const { return false; }

    /// Bytes of the attribute object makeAttribute builds.
    virtual unsigned getClassSize() const = 0;
    /// The one-character type code written by the binary format.
    virtual char getTypeCode() const = 0;
    /// The XML type name (null-terminated; valid while the definition lives).
    virtual const wchar_t* getXMLTypeName() const = 0;

protected:
    friend class CompositeAttributeDef;
    friend class Attribute;
    /// Used by the dynamic attributes, whose definition is their own.
    void setName(const std::wstring& name) { m_name = name; }
    /// Turns a copy into a dynamic attribute's own definition: flags 0 and
    /// no parent definition.
    void detachAsOwnCopy()
    {
        m_flags = 0;
        ++s_flagsVersion;
        m_parentDef = nullptr;
    }

private:
    std::wstring m_name;
    AttributeType m_type;
    int m_flags;
    int m_units;
    CompositeAttributeDef* m_parentDef = nullptr;
    static std::uint64_t s_flagsVersion;
};

} // namespace db
