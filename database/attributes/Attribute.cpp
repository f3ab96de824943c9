/*
 * Carries the behaviour that attributes of a database tree share: their names, their place among
 * parents and siblings, the record of where they stood at the last commit, and the paths that lead
 * to them. Placement rests on two links, the current parent and the old parent; comparing the two
 * chains tells whether an attribute was added, moved or removed. Sibling order and removal are
 * handed to the parent composite, and work that needs a node goes through the node hooks, which
 * have neutral defaults here. Paths are written from the attribute upwards and read from an
 * ancestor downwards. Composed names and the computing, update and state settings are
 * process-wide.
 */
#include "database/attributes/Attribute.h"

#include "database/attributes/ChangeGate.h"
#include "database/base/Log.h"
#include "database/base/NameUtils.h"
#include "database/base/ObjectHeap.h"
#include "database/attributes/Visitor.h"
#include "database/attributes/AssignedUserdata.h"
#include "database/attributes/CompositeAttribute.h"
#include "database/attributes/DatabasePath.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/UpdateFlags.h"

#include <algorithm>

namespace db {

namespace {

// Shared buffers of composed and escaped names (one thread, not re-entrant).
std::wstring& composedNameBuffer()
{
    static std::wstring buffer;
    return buffer;
}
std::wstring& composedEscapedNameBuffer()
{
    static std::wstring buffer;
    return buffer;
}
std::wstring& escapedNameBuffer()
{
    static std::wstring buffer;
    return buffer;
}

// Writes the parent's name and the position in brackets: element 2 of an array named pts gives
// "pts[2]", and element 2 of that array's element 1 would give "pts[1][2]".
void composeElementName(std::wstring& out, const Attribute& element)
{
    // A copy, not a reference: when the parent is itself an array element, getName returns the
    // shared buffer, which may be the very string that out refers to.
    const std::wstring parentName = element.getParentAttribute()->getName();
    out = parentName;
    out += L'[';
    out += std::to_wstring(element.getIndex());
    out += L']';
}

} // namespace

// Memory.

void* Attribute::operator new(std::size_t size) { return allocateObject(size); }

void* Attribute::operator new(std::size_t size, const std::nothrow_t&) noexcept { return tryAllocateObject(size); }

// Counterpart of both forms of operator new above: the block goes back to the object heap it came
// from, together with its size.
void Attribute::operator delete(void* block, std::size_t size) noexcept { releaseObject(block, size); }

Attribute::~Attribute()
{
    // Pointers still listed as dependent on this attribute would be left
    // dangling: they become null.
    // targetDestroyed only clears the pointer's target: the list it is
    // walked from stays as it is.
    for (PointerAttribute* pointer : m_dependentPointers.view())
        pointer->targetDestroyed(this);
    if (m_assignedUserdata) {
        AssignedUserdata* data = m_assignedUserdata;
        // Cleared before the call, so that code run by deleteThis no longer finds the object
        // through this attribute.
        m_assignedUserdata = nullptr;
        data->deleteThis();
    }
}

bool Attribute::compareAttributeTypes(Attribute& other)
{
    return getAttributeType() == other.getAttributeType();
}

// An array element has no name of its own, so one is composed into a shared buffer that the next
// composed name overwrites. Copy the result if it has to outlast another getName call. Other
// attributes return the name held by their definition.
const std::wstring& Attribute::getName() const
{
    if (isArrayElement()) {
        composeElementName(composedNameBuffer(), *this);
        return composedNameBuffer();
    }
    return m_def->getName();
}

const std::wstring& Attribute::getEscapedName() const
{
    if (isArrayElement()) {
        composeElementName(composedEscapedNameBuffer(), *this);
        return composedEscapedNameBuffer();
    }
    // Escaped into the buffer's room, as Node::getEscapedName does.
    std::wstring& buffer = escapedNameBuffer();
    buffer.clear();
    appendEscapedName(m_def->getName(), buffer);
    return buffer;
}

void Attribute::setName(const std::wstring& name)
{
    // Most names given are valid as they are (every dynamic member a load
    // adds): those are stored without a corrected copy made and compared.
    if (hasFlag(ATTR_KEEP_NAME) || isAttributeNameValid(name)) {
        // ATTR_KEEP_NAME also leads here, so with that flag even a name that fails the validity
        // test is stored unchanged.
        storeName(name);
        return;
    }
    std::wstring corrected = name;
    makeAttributeNameValid(corrected);
    logInfo(L"Forcing given attribute name '%s' to '%s'", name.c_str(), corrected.c_str());
    storeName(corrected);
}

void Attribute::storeName(const std::wstring& name)
{
    // The name lives in the definition, and it is replaced just for dynamic attributes; for others
    // the call has no effect.
    if (!isDynamic())
        return;
    // `name` may be this attribute's own name (Node::addDynamicAttribute
    // passes it): the comparison comes before the store.
    const bool renamed = name != getName();
    // The change gate is told before the definition changes, while the old name can still be read,
    // and again afterwards. Storing an equal name still makes both calls but reports no rename.
    if (m_database)
        changegate::preAttributeValueChanged(*m_database, this);
    m_def->setName(name);
    if (m_database) {
        changegate::postAttributeValueChanged(*m_database, this);
        if (renamed)
            changegate::attributeRenamed(*m_database, this);
    }
}

// Enters and leaves this one attribute without visiting members. The answer of attributeEnter is
// not used; the result is that of attributeExit.
bool Attribute::accept(Visitor& visitor)
{
    visitor.attributeEnter(this);
    return visitor.attributeExit(this);
}

void Attribute::preRemove(bool) {}
void Attribute::postRemove(bool) {}

Node* Attribute::findParentNode() const
{
    for (Attribute* a = m_parent; a; a = a->getParentAttribute()) {
        if (Node* node = a->asNode()) {
            // The cache is written just when a node is found. A failed search leaves the old
            // value, which is why setParentAttribute clears it first.
            m_parentNode = node;
            return node;
        }
    }
    return nullptr;
}

Node* Attribute::getGrandParentNode() const
{
    Attribute* parentNode = getParentNodeAttribute();
    return parentNode ? parentNode->getParentNode() : nullptr;
}

bool Attribute::hasParentNode(const NodeDef& def) const
{
    Attribute* node = getParentNodeAttribute();
    return node && node->nodeIsOfType(def);
}

bool Attribute::hasGrandParentNode(const NodeDef& def) const
{
    Attribute* parentNode = getParentNodeAttribute();
    Attribute* node = parentNode ? parentNode->getParentNodeAttribute() : nullptr;
    return node && node->nodeIsOfType(def);
}

/// First attribute on the old-parent chain that is a node.
static Attribute* oldParentNodeAttribute(Attribute* oldParent)
{
    // Starts at the old parent but then climbs through present parents, whereas wasDescendantOf
    // follows old parents all the way.
    for (Attribute* a = oldParent; a; a = a->getParentAttribute())
        if (a->isNode())
            return a;
    return nullptr;
}

CompositeAttribute* Attribute::getOldParentAttribute() const
{
    // A leaf with this flag does not rely on its own m_oldParent while it has a parent: one flag
    // on the parent answers for all such leaves. Committed means the old parent is the current
    // one; not committed means there was none.
    if (hasInternalFlag(ATTR_INTERNAL_BUILT_LEAF) && m_parent)
        return m_parent->m_builtLeavesCommitted ? m_parent : nullptr;
    return m_oldParent;
}

bool Attribute::isPlacedSinceCommit() const
{
    // The same shortcut as in getOldParentAttribute: the parent's flag stands in for the leaf's
    // own moved flag.
    if (hasInternalFlag(ATTR_INTERNAL_BUILT_LEAF) && m_parent)
        return !m_parent->m_builtLeavesCommitted;
    return hasInternalFlag(ATTR_INTERNAL_MOVED);
}

Node* Attribute::getOldParentNode() const
{
    Attribute* node = oldParentNodeAttribute(getOldParentAttribute());
    return node ? node->asNode() : nullptr;
}

bool Attribute::hasOldParentNode(const NodeDef& def) const
{
    Attribute* node = oldParentNodeAttribute(getOldParentAttribute());
    return node && node->nodeIsOfType(def);
}

Attribute* Attribute::getReferencedAttribute()
{
    Attribute* node = getParentNodeAttribute();
    return node ? node->nodeReferenceAttribute(this) : nullptr;
}

// The node hooks as an attribute that is no node answers them: it matches no type, refers to
// nothing and ignores updates and name changes.
bool Attribute::nodeIsOfType(const NodeDef&) const { return false; }
Attribute* Attribute::nodeReferenceAttribute(Attribute*) { return nullptr; }
void Attribute::nodeUpdateValue(Attribute*) {}
void Attribute::nodeKeepNameUnique() {}
bool Attribute::nodeIsEmbedded() const { return false; }
const std::wstring& Attribute::nodeDefaultName() const
{
    // Static because a reference is returned, which must stay valid after the call.
    static const std::wstring none;
    return none;
}
void Attribute::nodeMakeNameValid(std::wstring&) const {}
void Attribute::nodeNameChanged(const std::wstring&) {}

// The highest ancestor below the nearest node. For node > a > b > this it returns a; it is null
// when the direct parent is a node or there is no parent.
Attribute* Attribute::getRootParentAttribute() const
{
    Attribute* last = nullptr;
    for (Attribute* a = m_parent; a && !a->isNode(); a = a->getParentAttribute())
        last = a;
    return last;
}

Database* Attribute::getOldDatabase() const
{
    Database* found = nullptr;
    // The walk does not stop at the first match, so with nested containers of removed items the
    // outermost one supplies the database. Outside such a container the result is null.
    for (const Attribute* a = this; a; a = a->getParentAttribute())
        if (a->getDef().hasFlag(ATTRDEF_REMOVED_ITEMS))
            found = a->getDatabase();
    return found;
}

bool Attribute::isNodeType(const NodeDef& def) const { return nodeIsOfType(def); }

bool Attribute::isArrayElement() const { return m_parent && m_parent->isAttributeArray(); }

bool Attribute::isDescendantOf(Attribute* a) const
{
    if (!a || a == this)
        return false;
    for (Attribute* p = m_parent; p; p = p->getParentAttribute())
        if (p == a)
            return true;
    return false;
}

bool Attribute::wasDescendantOf(Attribute* a) const
{
    if (!a || a == this)
        return false;
    for (Attribute* p = getOldParentAttribute(); p; p = p->getOldParentAttribute())
        if (p == a)
            return true;
    return false;
}

bool Attribute::isAdded() const
{
    if (!m_database)
        return false;
    // Added means that the attribute has a database now, but its chain of old parents does not
    // reach one. The walk begins at the attribute itself, so a database never counts as added.
    for (const Attribute* a = this; a; a = a->getOldParentAttribute())
        if (a->isDatabase())
            return false;
    return true;
}

bool Attribute::isRemoved() const
{
    // Begins at the parent, so the container of removed items is not itself reported as removed
    // unless it lies inside another.
    for (Attribute* p = m_parent; p; p = p->getParentAttribute())
        if (p->getDef().hasFlag(ATTRDEF_REMOVED_ITEMS))
            return true;
    return false;
}

bool Attribute::isReparented() const
{
    const CompositeAttribute* oldParent = getOldParentAttribute();
    // Removal changes the parent too, so an attribute under the removed-items container is
    // excluded here.
    return oldParent && oldParent != m_parent && !isRemoved();
}

int Attribute::getIndex() const
{
    // The parent reads the cached position (see CompositeAttribute).
    return m_parent ? m_parent->getAttributeIndex(const_cast<Attribute*>(this)) : -1;
}

Attribute* Attribute::getNext() const
{
    return m_parent ? m_parent->getNextAttribute(const_cast<Attribute*>(this)) : nullptr;
}

Attribute* Attribute::getPrevious() const
{
    return m_parent ? m_parent->getPreviousAttribute(const_cast<Attribute*>(this)) : nullptr;
}

void Attribute::setNext(Attribute* b)
{
    if (m_parent)
        m_parent->setNextAttribute(this, b);
}

// Swaps with the previous sibling by asking the parent to let that sibling follow this one: b in
// a, b, c moves to b, a, c. The first sibling stays where it is.
void Attribute::moveUp()
{
    if (!m_parent)
        return;
    if (Attribute* previous = getPrevious())
        m_parent->setNextAttribute(this, previous);
}

void Attribute::moveDown()
{
    if (!m_parent)
        return;
    if (Attribute* next = getNext())
        next->getParentAttribute()->setNextAttribute(next, this);
}

// True without a parent, as there is nothing to detach; false when already among the removed
// items. Otherwise the parent decides.
bool Attribute::remove()
{
    if (!m_parent)
        return true;
    if (isRemoved())
        return false;
    return m_parent->removeAttribute(this);
}

// The copy is made without a parent and then takes over this attribute's content through assign.
// The result is null when the definition makes no object.
Attribute* Attribute::makeCopy()
{
    Attribute* copy = m_def->makeAttribute(nullptr, nullptr, false);
    if (copy)
        copy->assign(*this);
    return copy;
}

PointerAttribute* Attribute::getDependentPointer(int i) const
{
    if (i < 0 || i >= getDependentPointerCount())
        return nullptr;
    return getDependentPointers()[static_cast<size_t>(i)];
}

void Attribute::addRef(PointerAttribute* pointer)
{
    m_dependentPointers.add(pointer);
}

void Attribute::removeRef(PointerAttribute* pointer)
{
    m_dependentPointers.remove(pointer);
}

// Builds the path back to front by inserting at the start, so text already in path stays behind
// it. For element 2 of array pts in composite c below root r, the result is "c.pts[2]", or
// "r.c.pts[2]" with includeRoot. If root is null or not an ancestor, the path runs to the top of
// the tree.
void Attribute::toDatabasePath(std::wstring& path, Attribute* root, bool includeRoot) const
{
    const Attribute* current = this;
    if (current == root && !includeRoot)
        return;
    for (;;) {
        path.insert(0, current->getEscapedName());
        // An element's name already contains its array's name, so the arrays above it are skipped;
        // otherwise pts would appear twice.
        while (current->getParentAttribute() && current->getParentAttribute()->isAttributeArray())
            current = current->getParentAttribute();
        if (current == root)
            return;
        current = current->getParentAttribute();
        if (!current)
            return;
        if (current == root && !includeRoot)
            return;
        path.insert(0, 1, L'.');
    }
}

void Attribute::getLocalPathName(std::wstring& path) const
{
    Attribute* node = getParentNodeAttribute();
    path.insert(0, getEscapedName());
    const Attribute* current = this;
    while (current->getParentAttribute() && current->getParentAttribute()->isAttributeArray())
        current = current->getParentAttribute();
    CompositeAttribute* parent = current->getParentAttribute();
    // Directly below the node the name alone is the path. Otherwise toDatabasePath puts the
    // parents in front of it, relying on its inserting at the start, and stops short of the node.
    if (parent && static_cast<Attribute*>(parent) != node) {
        path.insert(0, 1, L'.');
        parent->toDatabasePath(path, node, false);
    }
}

Attribute* Attribute::attributeFromDatabasePath(const std::wstring& path, bool includesRoot) const
{
    DatabasePathTokens tokens(path);
    std::wstring token;
    if (!tokens.next(token))
        return nullptr;
    // With includesRoot the first token has to be this attribute's own name, and a path of that
    // single token returns this attribute.
    if (includesRoot) {
        if (token != getName())
            return nullptr;
        if (!tokens.next(token))
            return const_cast<Attribute*>(this);
    }
    std::wstring following;
    return followDatabasePath(tokens, token, following, nullptr);
}

// On entry token holds the first token to resolve, already read from tokens. Each pass reads the
// following token before it resolves the current one. If a is a leaf, "a" and "a.b" both return a,
// while "a.b.c" returns null.
Attribute* Attribute::followDatabasePath(DatabasePathTokens& tokens, std::wstring& token, std::wstring& following,
                                         std::vector<DatabasePathStep>* steps) const
{
    // The tokens are read one ahead: a leaf answers for a path with one
    // token left after it.
    Attribute* current = const_cast<Attribute*>(this);
    for (bool more = true; more; token.swap(following)) {
        // Taken before reading ahead, so it is the reader's position after the current token, not
        // after the following one.
        const std::size_t end = tokens.position();
        more = tokens.next(following);
        // Tested before isComposite because an array is a composite as well, but its members are
        // found by decimal index instead of by name.
        if (current->isAttributeArray()) {
            if (!isDecimalIndex(token))
                return nullptr;
            current = current->asComposite()->getAttribute(parseDecimalIndex(token));
        } else if (current->isComposite()) {
            current = current->asComposite()->findAttribute(token);
        } else {
            if (!more)
                break;
            return nullptr;
        }
        if (!current)
            return nullptr;
        // Records the attributes passed on the way; the one reached by the last token is left out
        // and is just the return value.
        if (steps && more)
            steps->push_back({end, current});
    }
    return current;
}

Node* Attribute::nodeFromDatabasePath(const std::wstring& path, bool includesRoot) const
{
    Attribute* a = attributeFromDatabasePath(path, includesRoot);
    return a ? a->asNode() : nullptr;
}

int Attribute::s_computingFlags = 0;

void setComputingFlags(int bits) { Attribute::s_computingFlags = bits; }

int Attribute::s_updateFlags = 0;

void setUpdateFlags(int bits) { Attribute::s_updateFlags = bits; }

int Attribute::s_keptOutsideFlag = 0;
int (*Attribute::s_savedFlagsOf)(const Attribute&) = nullptr;

void setFlagsKeptOutside(int bit, SavedFlagsOf savedFlagsOf)
{
    // Without a function to ask, the bit is dropped too, so no flag is marked as kept outside with
    // nobody to answer for it.
    Attribute::s_keptOutsideFlag = savedFlagsOf ? bit : 0;
    Attribute::s_savedFlagsOf = savedFlagsOf;
}

int flagsKeptOutside() { return Attribute::s_keptOutsideFlag; }

namespace {
/// The byte of slot 0 (no slot), clean: what needsUpdate reads before a
/// library registers its array.
const std::uint8_t g_noStates[1] = {0};
} // namespace

// Constant-initialised, so it is valid even while other static objects are still being
// constructed.
const std::uint8_t* Attribute::s_keptOutsideStates = g_noStates;
std::uint8_t Attribute::s_keptOutsideUpdateBits = 0;

void setStatesKeptOutside(const std::uint8_t* states, std::uint8_t updateBits)
{
    // The pointer is kept, not the array's content, so the caller's array must outlive its use
    // here. Null restores the single clean byte and clears the bits, so the pointer is never null.
    Attribute::s_keptOutsideStates = states ? states : g_noStates;
    Attribute::s_keptOutsideUpdateBits = states ? updateBits : 0;
}

namespace {
int s_stateFlags = 0;
} // namespace

void setStateFlags(int bits) { s_stateFlags = bits; }
int stateFlags() { return s_stateFlags; }

void Attribute::handToNode()
{
    // Guards against re-entry: if the node's update comes back to this same attribute, the inner
    // call returns at once instead of recursing.
    if (hasInternalFlag(ATTR_INTERNAL_BUSY))
        return;
    setInternalFlags(ATTR_INTERNAL_BUSY);
    if (Attribute* node = getParentNodeAttribute())
        node->nodeUpdateValue(this);
    clearInternalFlags(ATTR_INTERNAL_BUSY);
}

// Makes the current parent the old one, after which the attribute no longer counts as moved.
void Attribute::commitPlacement()
{
    m_oldParent = m_parent;
    // Members are visited just below an attribute that carries the moved flag, which spares
    // walking the rest of the tree.
    if (!hasInternalFlag(ATTR_INTERNAL_MOVED))
        return;
    clearInternalFlags(ATTR_INTERNAL_MOVED);
    if (CompositeAttribute* composite = asComposite())
        composite->commitMovedMembers();
}

// Unlike commitPlacement, this leaves the moved flag alone and does not descend. For a composite,
// the one flag makes its built leaves report it as their old parent.
void Attribute::takeParentAsOld()
{
    m_oldParent = m_parent;
    if (CompositeAttribute* composite = asComposite())
        composite->m_builtLeavesCommitted = true;
}

// The old parent is deliberately left untouched, since isReparented and isAdded depend on the
// difference until the placement is committed.
void Attribute::setParentAttribute(CompositeAttribute* parent)
{
    m_parent = parent;
    m_parentNode = nullptr;
    findParentNode();
}

} // namespace db
