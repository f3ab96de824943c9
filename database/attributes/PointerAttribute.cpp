/*
 * Implements attributes that point at another attribute, from editing to saving, loading and undo.
 * m_target and m_listed go together: m_listed tells whether this pointer has registered itself
 * with its target, and removeRef calls the target only while it is set. setValue exchanges the
 * target between the two change notifications, while targetDestroyed clears both fields. XML
 * saving writes the target as a path and binary saving leaves its form to the saver. XML loading
 * and memento reading only register an unresolved reference with the resolver and leave m_target
 * alone.
 */
#include "database/attributes/PointerAttribute.h"

#include "database/attributes/FormatGate.h"
#include "database/base/Log.h"
#include "database/attributes/Memento.h"
#include "database/attributes/ReferenceResolver.h"
#include "database/attributes/ScalarConversions.h"
#include "database/streams/BinaryFields.h"
#include "database/xml/XMLElement.h"
#include "database/xml/XMLWriter.h"

#include <new>

namespace db {

namespace {

/// The family tag of the shared conversion results.
struct PointerFamily {};

/// The path of `a` up to the outermost attribute, or empty for null.
std::wstring pathOf(const Attribute* a)
{
    // Null leaves the path empty, which lets compare treat two null pointers as equal.
    std::wstring path;
    if (a)
        a->toDatabasePath(path, nullptr, true);
    return path;
}

/// The resolver of `loader`; logs when there is none.
template <typename LoaderType>
ReferenceResolver* resolverOf(LoaderType& loader, const wchar_t* operation)
{
    ReferenceResolver* resolver = formatgate::getReferenceResolver(loader);
    if (!resolver)
        logError(L"PointerAttribute::%s() failed. The loader has no reference resolver", operation);
    return resolver;
}

} // namespace

PointerAttributeDef::PointerAttributeDef(const std::wstring& name, int flags, int units)
    : AttributeDef(name, AT_POINTER, flags, units)
{
}

// Lets a definition be created with an attribute type other than AT_POINTER.
PointerAttributeDef::PointerAttributeDef(const std::wstring& name, AttributeType type, int flags, int units)
    : AttributeDef(name, type, flags, units)
{
}

// Takes every target, null included, so with this version setValue refuses nothing.
bool PointerAttributeDef::acceptsTarget(const Attribute*) const { return true; }

Attribute* PointerAttributeDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    if (memory)
        return new (memory) PointerAttribute(this, parent, loading);
    return new (std::nothrow) PointerAttribute(this, parent, loading);
}

unsigned PointerAttributeDef::getClassSize() const { return sizeof(PointerAttribute); }

PointerAttribute::PointerAttribute(PointerAttributeDef* def, CompositeAttribute* parent, bool loading)
    : SingleValueAttribute(def, parent, loading)
{
}

// Removes this pointer from the target's list, which would otherwise keep the address of a
// destroyed attribute.
PointerAttribute::~PointerAttribute() { removeRef(); }

void PointerAttribute::targetDestroyed(Attribute* target)
{
    // Clears the fields directly, without removeRef, so the dying target is not called back. A
    // notice about an attribute that is no longer the target is ignored.
    if (m_target == target) {
        m_target = nullptr;
        m_listed = false;
    }
}

Attribute* PointerAttribute::getValue()
{
    updateValue();
    // With the flag set, the value comes from the referenced attribute, converted to a pointer.
    // The test against this stops a self-reference from recursing without end. Without a usable
    // single-value reference, the pointer's own target is the answer.
    if (getDef().hasFlag(ATTRDEF_REFERENCED_VALUE)) {
        Attribute* reference = getReferencedAttribute();
        if (reference && reference != this)
            if (SingleValueAttribute* single = reference->asSingleValue())
                return single->getValueAsPointer();
    }
    return m_target;
}

void PointerAttribute::setValue(Attribute* target)
{
    // The check comes before preValueChanged, so a refused target leaves the value, the
    // registration and the change tracking untouched.
    if (!pointerDef().acceptsTarget(target)) {
        logError(L"PointerAttribute::setValue() refused a target of the wrong type: '%s'", pathOf(target).c_str());
        return;
    }
    // The order matters: preValueChanged must run while the old value is still in place, and
    // removeRef must run before m_target is overwritten, since it deregisters from whatever
    // m_target holds. addRef then registers with the new target, or does nothing for null.
    preValueChanged();
    removeRef();
    m_target = target;
    addRef();
    postValueChanged();
}

void PointerAttribute::addRef()
{
    // The flag keeps a repeated call from registering the same pointer twice.
    if (m_target && !m_listed) {
        m_target->addRef(this);
        m_listed = true;
    }
}

void PointerAttribute::removeRef()
{
    // A target that does not list this pointer is not dereferenced, because it may already be gone
    // without targetDestroyed having been called here.
    if (m_target && m_listed)
        m_target->removeRef(this);
    m_listed = false;
}

void PointerAttribute::assign(Attribute& other)
{
    SingleValueAttribute* single = other.asSingleValue();
    if (!single)
        return;
    // Going through setValue gives the copied target the same type check, registration and
    // notifications as a direct change.
    setValue(single->getValueAsPointer());
}

bool PointerAttribute::compare(Attribute& other)
{
    PointerAttribute* that = other.asPointer();
    if (!that)
        return false;
    // Targets are compared by path, not by address, so attributes at equal paths in two separate
    // trees count as equal.
    return pathOf(m_target) == pathOf(that->getValue());
}

// The number is the character count of the text form, which is this attribute's own path and not
// its target's: a path of 9 characters gives 9.
int PointerAttribute::getValueAsInt() { return static_cast<int>(getValueAsString().size()); }

const std::wstring& PointerAttribute::getValueAsString() { return sharedText<PointerFamily>(pathOf(this)); }

const KQP::Vector3& PointerAttribute::getValueAsVector3()
{
    return sharedScalarVector3<PointerFamily>(getValueAsFloat());
}

const KQP::Matrix34& PointerAttribute::getValueAsMatrix34()
{
    return sharedRowsMatrix34<PointerFamily>(getValueAsVector3());
}

const KQP::Quat& PointerAttribute::getValueAsQuaternion() { return identityQuaternion(); }

const std::wstring& PointerAttribute::targetPath(Attribute* root) const
{
    // One string per thread is reused, so the reference holds only until the next call on that
    // thread. Clearing it first makes a null target give an empty path instead of the previous
    // one.
    thread_local std::wstring path;
    path.clear();
    if (m_target)
        m_target->toDatabasePath(path, root, true);
    return path;
}

bool PointerAttribute::checkSavable(Attribute& root) const
{
    // A null pointer can always be saved.
    if (!m_target)
        return true;
    // A target outside the save root or in another database could not be
    // found again when the file is loaded: the save fails rather than
    // writing a reference that would load as null.
    if (m_target != &root && !m_target->isDescendantOf(&root)) {
        logError(L"Saving pointer with path '%s' that points outside root '%s'", targetPath(&root).c_str(),
                 root.getName().c_str());
        return false;
    }
    if (m_target->getDatabase() != root.getDatabase()) {
        logError(L"Pointer with path '%s' in different database to save root '%s'", targetPath(&root).c_str(),
                 root.getName().c_str());
        return false;
    }
    return true;
}

bool PointerAttribute::writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root)
{
    updateValue();
    // A target the saver writes elsewhere than where it lies (a node placed
    // into the saved tree) is found again by the path it is written at.
    std::wstring placed;
    // This comes before checkSavable, so a target with a placed path is written without the tests
    // on root and database.
    if (m_target && formatgate::placedTargetPath(saver, *m_target, root, placed)) {
        writer << placed;
        return true;
    }
    if (!checkSavable(root))
        return false;
    // For a null target this writes an empty path.
    writer << targetPath(&root);
    return true;
}

bool PointerAttribute::readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring&, int)
{
    ReferenceResolver* resolver = resolverOf(loader, L"readValueXML");
    if (!resolver)
        return false;
    // Only the path text is recorded here; the target it names may not have been loaded yet.
    resolver->addUnresolvedReference(this, element.getData());
    return true;
}

bool PointerAttribute::writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root)
{
    updateValue();
    // If checkSavable fails, the saver is not called and no reference is written. A null target
    // passes the check, so the saver receives it as null.
    return checkSavable(root) && formatgate::writePointerTarget(saver, m_target, stream, root);
}

bool PointerAttribute::readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring&, int)
{
    return resolverOf(loader, L"readValueBinary") && formatgate::readPointerTarget(loader, *this, stream);
}

// Captures the pointer's own target, not one reached through a referenced attribute as getValue
// may do.
void PointerAttribute::createMemento(Memento& memento) { memento.pointerTarget = m_target; }

bool PointerAttribute::compareWithMemento(const Memento& memento) { return memento.pointerTarget == m_target; }

void PointerAttribute::assignFromMemento(const Memento& memento)
{
    // Stored directly, no list is touched; a stored target that the pointer
    // is not listed by is never dereferenced by the destructor.
    if (memento.pointerTarget != m_target)
        m_listed = false;
    m_target = memento.pointerTarget;
}

bool PointerAttribute::serialiseMemento(const Memento& memento, OutputStream& stream)
{
    // A null target is stored as -1, and other targets by their runtime ID instead of a path.
    const int runtimeID = memento.pointerTarget ? memento.pointerTarget->getRuntimeID() : -1;
    return BinaryFields::writeInt(stream, runtimeID);
}

bool PointerAttribute::deserialiseMemento(InputStream& stream, ReferenceResolver& resolver)
{
    std::int32_t runtimeID = 0;
    if (!BinaryFields::readInt(stream, runtimeID))
        return false;
    // The ID is handed on as an int, where readValueXML passes text. The -1 of a null target goes
    // to the resolver as well, and a failed read registers nothing.
    resolver.addUnresolvedReference(this, static_cast<int>(runtimeID));
    return true;
}

} // namespace db
