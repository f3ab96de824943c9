#pragma once
/// \file
/// The pointer family: db::PointerAttributeDef, db::PointerAttribute (a
/// reference to another attribute, or null) and db::PointerArrayAttributeDef
/// with db::PointerArrayAttribute (an attribute array whose elements are
/// pointers). A pointer is listed as dependent on its target (Attribute's
/// addRef/removeRef) for as long as it points there. Files store the
/// target's database path, undo items its runtime ID; both are read into a
/// ReferenceResolver, which sets the pointers once everything exists.
///
/// A definition may restrict the targets it accepts (acceptsTarget, used by
/// the typed pointers of TypedPointer.h): a pointer refuses, with one error
/// line and no change, a target its definition does not accept.

#include "database/attributes/SingleValueAttribute.h"
#include "database/attributes/AttributeDef.h"
#include "database/attributes/ValueKinds.h"

#include <string>
#include <vector>

namespace db {

class PointerAttributeDef : public AttributeDef {
public:
    PointerAttributeDef(const std::wstring& name, int flags, int units);

    /// True when a pointer of this definition may point at `target`; null is
    /// always accepted. Any attribute here.
    virtual bool acceptsTarget(const Attribute* target) const;

    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    const PointerAttributeDef* asPointer() const override { return this; }
    PointerAttributeDef* asPointer() override { return this; }
    bool isPointer() const override { return true; }
    unsigned getClassSize() const override;
    char getTypeCode() const override { return valueTypeCode(AT_POINTER); }
    const wchar_t* getXMLTypeName() const override { return valueXMLTypeName(AT_POINTER); }

protected:
    /// For derived pointer definitions with their own AttributeType.
    PointerAttributeDef(const std::wstring& name, AttributeType type, int flags, int units);
};

class PointerAttribute : public SingleValueAttribute {
public:
    /// Target null.
    PointerAttribute(PointerAttributeDef* def, CompositeAttribute* parent, bool loading);
    /// Leaves the target's list of dependent pointers, so that the target
    /// never lists a destroyed pointer.
    ~PointerAttribute() override;

    /// After updateValue: with ATTRDEF_REFERENCED_VALUE, the node's
    /// reference attribute's getValueAsPointer when it is another single
    /// value; otherwise the stored target.
    Attribute* getValue();
    Attribute* operator()() { return getValue(); }
    /// preValueChanged, leave the old target's list, store, enter the new
    /// target's list, postValueChanged (also when unchanged). A target the
    /// definition does not accept logs "PointerAttribute::setValue() refused
    /// a target of the wrong type: '%s'" and changes nothing.
    void setValue(Attribute* target);
    PointerAttribute& operator=(Attribute* target)
    {
        setValue(target);
        return *this;
    }
    PointerAttribute& operator=(Attribute& target)
    {
        setValue(&target);
        return *this;
    }
    /// The stored target, not following references.
    Attribute* getStoredTarget() const { return m_target; }
    /// Leaves the target's list of dependent pointers but keeps the stored
    /// target (the pre-remove walk, for pointers inside a removed subtree).
    void leaveTargetList() { removeRef(); }
    /// True while the pointer is listed as dependent on its target.
    bool isListedByTarget() const { return m_listed; }

    /// setValue with the other single value's getValueAsPointer (null for
    /// anything but a pointer).
    void assign(Attribute& other) override;
    /// The database paths (root null) of both targets are equal; two nulls
    /// are equal. False for an attribute that is no pointer.
    bool compare(Attribute& other) override;
    bool isDefaultValue() override { return m_target == nullptr; }
    void setToDefaultValue() override { setValue(nullptr); }

    int getValueAsInt() override;
    bool getValueAsBool() override { return getValue() != nullptr; }
    int getValueAsEnum() override { return getValueAsInt(); }
    float getValueAsFloat() override { return static_cast<float>(getValueAsInt()); }
    double getValueAsDouble() override { return static_cast<double>(getValueAsFloat()); }
    Attribute* getValueAsPointer() override { return getValue(); }
    /// The database path of this pointer attribute itself (shared string).
    const std::wstring& getValueAsString() override;
    const KQP::Vector3& getValueAsVector3() override;
    const KQP::Matrix34& getValueAsMatrix34() override;
    const KQP::Quat& getValueAsQuaternion() override;

    /// The target's path relative to `root` with the root included (empty
    /// for null) as text; a target outside `root` or in another database is
    /// logged but still written.
    bool writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override;
    /// Hands the text to the loader's resolver; the target is not touched.
    /// Without a resolver logs and answers false.
    bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                      int formatVersion) override;
    /// The same path as an int32 length and UTF-16 characters.
    bool writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root) override;
    /// Reads the path and hands it to the loader's resolver.
    bool readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID,
                         int formatVersion) override;

    const PointerAttribute* asPointer() const override { return this; }
    PointerAttribute* asPointer() override { return this; }
    bool isPointer() const override { return true; }

protected:
    /// Enter or leave the current target's list of dependent pointers.
    void addRef();
    void removeRef();
    const PointerAttributeDef& pointerDef() const { return static_cast<const PointerAttributeDef&>(getDef()); }

    void createMemento(Memento& memento) override;
    bool compareWithMemento(const Memento& memento) override;
    /// Stores the memento's target directly: no change gate, no lists.
    void assignFromMemento(const Memento& memento) override;
    /// The int32 runtime ID of the memento's target, or -1.
    bool serialiseMemento(const Memento& memento, OutputStream& stream) override;
    /// Reads the int32 and hands it to `resolver`.
    bool deserialiseMemento(InputStream& stream, ReferenceResolver& resolver) override;

private:
    friend class Attribute;

    void destruct() override { this->~PointerAttribute(); }
    /// The target `target` is being destroyed: forget it (no notification).
    void targetDestroyed(Attribute* target);
    /// The target's path relative to `root` (root included), or empty, in a
    /// text kept per thread until the next call: a save writes the path at
    /// once, and a text of its own cost an allocation for each pointer saved.
    const std::wstring& targetPath(Attribute* root) const;
    /// False, with a log line, when the target lies outside the save root or
    /// in another database (the saved path could not be resolved on load).
    bool checkSavable(Attribute& root) const;

    Attribute* m_target = nullptr;
    bool m_listed = false; ///< listed as dependent on m_target
};

} // namespace db
