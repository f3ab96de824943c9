#pragma once
/// \file
/// db::Attribute: the base of every object in a database (single values,
/// arrays, composites, nodes and the database root).
///
/// An attribute knows its definition, its place in the tree (parent
/// composite, cached position, cached parent node), the database it belongs
/// to, its runtime ID, a public and an internal flag word, a library's
/// assigned user data and the pointer attributes that refer to it. It composes its name,
/// escaped name and database path, resolves paths, and is the one gate
/// through which value changes reach the database: subclasses call
/// preValueChanged() before and postValueChanged() after changing their
/// value, and updateValue() before reading it.
///
/// Shared buffers: the composed names of array elements and escaped names
/// are built into buffers shared by all attributes; a reference answered by
/// getName() of an array element or by getEscapedName() stays valid only
/// until the next such call. Callers that keep or compare two of them copy
/// the first.

#include "database/attributes/AttributeType.h"
#include "database/base/Forward.h"
#include "database/attributes/AttributeDef.h"
#include "database/attributes/DependentPointers.h"
#include "database/attributes/ChangeGate.h"
#include "database/base/RuntimeIDs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

namespace db {

class DatabasePathTokens;
struct DatabasePathStep;

class Attribute {
public:
    /// Stores `def` (never null, not owned) and `parent` (the attribute is
    /// not entered into the parent's member list) and takes a runtime ID.
    /// Inline: every attribute of a load is made through it, and the call
    /// into the library for each cost about a percent of a large load.
    Attribute(AttributeDef* def, CompositeAttribute* parent, bool /*loading*/)
        : m_def(def), m_parent(parent), m_runtimeID(runtimeids::next())
    {
    }
    Attribute(const Attribute&) = delete;
    Attribute& operator=(const Attribute&) = delete;
    /// Releases the assigned userdata; touches neither parent nor database.
    virtual ~Attribute();

    /// Attributes and nodes made with new live in the database's object
    /// heap (ObjectHeap.h); members are built in place in their compound's
    /// block, which comes from the same heap. (A constructor that throws
    /// after a nothrow new leaves its block unused: only the sized delete
    /// knows a block's class.)
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* block, std::size_t size) noexcept;
    static void operator delete(void*, void*) noexcept {}

    /// Value equality with another attribute; false for a kind mismatch.
    virtual bool compare(Attribute& other) = 0;
    /// Takes over the other attribute's value; a kind mismatch changes nothing.
    virtual void assign(Attribute& other) = 0;
    /// True when the value equals the definition's default.
    virtual bool isDefaultValue() = 0;
    /// Puts the definition's default into the value.
    virtual void setToDefaultValue() = 0;

    /// Kind conversions: the attribute as the class of the kind, or null.
    /// (Double comes before Float in this list.)
    virtual const IntAttribute* asInt() const { return nullptr; }
    virtual IntAttribute* asInt() { return nullptr; }
    virtual const BoolAttribute* asBool() const { return nullptr; }
    virtual BoolAttribute* asBool() { return nullptr; }
    virtual const EnumAttribute* asEnum() const { return nullptr; }
    virtual EnumAttribute* asEnum() { return nullptr; }
    virtual const DoubleAttribute* asDouble() const { return nullptr; }
    virtual DoubleAttribute* asDouble() { return nullptr; }
    virtual const FloatAttribute* asFloat() const { return nullptr; }
    virtual FloatAttribute* asFloat() { return nullptr; }
    virtual const StringAttribute* asString() const { return nullptr; }
    virtual StringAttribute* asString() { return nullptr; }
    virtual const Vector3Attribute* asVector3() const { return nullptr; }
    virtual Vector3Attribute* asVector3() { return nullptr; }
    virtual const Matrix34Attribute* asMatrix34() const { return nullptr; }
    virtual Matrix34Attribute* asMatrix34() { return nullptr; }
    virtual const PointerAttribute* asPointer() const { return nullptr; }
    virtual PointerAttribute* asPointer() { return nullptr; }
    virtual const QuaternionAttribute* asQuaternion() const { return nullptr; }
    virtual QuaternionAttribute* asQuaternion() { return nullptr; }
    virtual const IntArrayAttribute* asIntArray() const { return nullptr; }
    virtual IntArrayAttribute* asIntArray() { return nullptr; }
    virtual const BoolArrayAttribute* asBoolArray() const { return nullptr; }
    virtual BoolArrayAttribute* asBoolArray() { return nullptr; }
    virtual const EnumArrayAttribute* asEnumArray() const { return nullptr; }
    virtual EnumArrayAttribute* asEnumArray() { return nullptr; }
    virtual const FloatArrayAttribute* asFloatArray() const { return nullptr; }
    virtual FloatArrayAttribute* asFloatArray() { return nullptr; }
    virtual const DoubleArrayAttribute* asDoubleArray() const { return nullptr; }
    virtual DoubleArrayAttribute* asDoubleArray() { return nullptr; }
    virtual const StringArrayAttribute* asStringArray() const { return nullptr; }
    virtual StringArrayAttribute* asStringArray() { return nullptr; }
    virtual const Vector3ArrayAttribute* asVector3Array() const { return nullptr; }
    virtual Vector3ArrayAttribute* asVector3Array() { return nullptr; }
    virtual const Matrix34ArrayAttribute* asMatrix34Array() const { return nullptr; }
    virtual Matrix34ArrayAttribute* asMatrix34Array() { return nullptr; }
    virtual const PointerArrayAttribute* asPointerArray() const { return nullptr; }
    virtual PointerArrayAttribute* asPointerArray() { return nullptr; }
    virtual const QuaternionArrayAttribute* asQuaternionArray() const { return nullptr; }
    virtual QuaternionArrayAttribute* asQuaternionArray() { return nullptr; }
    virtual const CompositeAttribute* asComposite() const { return nullptr; }
    virtual CompositeAttribute* asComposite() { return nullptr; }
    virtual const NodeContainer* asNodeContainer() const { return nullptr; }
    virtual NodeContainer* asNodeContainer() { return nullptr; }
    virtual const AttributeArray* asAttributeArray() const { return nullptr; }
    virtual AttributeArray* asAttributeArray() { return nullptr; }
    virtual const CompoundAttribute* asCompound() const { return nullptr; }
    virtual CompoundAttribute* asCompound() { return nullptr; }
    virtual const Node* asNode() const { return nullptr; }
    virtual Node* asNode() { return nullptr; }
    virtual const Database* asDatabase() const { return nullptr; }
    virtual Database* asDatabase() { return nullptr; }
    virtual const SingleValueAttribute* asSingleValue() const { return nullptr; }
    virtual SingleValueAttribute* asSingleValue() { return nullptr; }
    virtual const ArrayAttribute* asArray() const { return nullptr; }
    virtual ArrayAttribute* asArray() { return nullptr; }

    /// Kind tests (IsObjectRef belongs to the libraries above).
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
    virtual bool IsObjectRef() const { return false; }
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
    virtual bool isComposite() const { return false; }
    virtual bool isNodeContainer() const { return false; }
    virtual bool isAttributeArray() const { return false; }
    virtual bool isSingleValue() const { return false; }
    virtual bool isArray() const { return false; }
    virtual bool isCompound() const { return false; }
    virtual bool isNode() const { return false; }
    virtual bool isDatabase() const { return false; }
    virtual bool isDynamic() const { return false; }

    /// Base: both definitions carry the same AttributeType.
    virtual bool compareAttributeTypes(Attribute& other);
    /// The escaped name (shared buffer, see the file comment).
    virtual const std::wstring& getEscapedName() const;
    /// The name: the definition's name, or for an array element the array's
    /// name followed by "[index]" (shared buffer).
    virtual const std::wstring& getName() const;
    /// Renames a dynamic attribute (after correcting the name unless
    /// ATTR_KEEP_NAME is set); static attributes keep their definition's
    /// name and only log the correction.
    virtual void setName(const std::wstring& name);
    /// Base: visitor enter then exit; answers the exit's answer.
    virtual bool accept(Visitor& visitor);
    /// Reads the value from the attribute's XML element.
    virtual bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                              int formatVersion) = 0;
    /// Opens the XML element and writes its XML attributes.
    virtual bool writeStartElementXML(XMLWriter& writer, SaverXML& saver, Attribute& root);
    /// Writes the value inside the element.
    virtual bool writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root) = 0;
    /// Reads the value part of a binary record.
    virtual bool readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID,
                                 int formatVersion) = 0;
    /// Writes the whole binary record (type code, name, dynamic flag,
    /// optional runtime ID, value).
    virtual bool writeBinary(OutputStream& stream, SaverBinary& saver, Attribute& root);
    /// Writes the value part of the binary record.
    virtual bool writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root) = 0;
    /// Called before the attribute leaves its composite; base does nothing.
    virtual void preRemove(bool undoing);
    /// Called after the attribute left its composite; base does nothing.
    virtual void postRemove(bool undoing);

    // Non-virtual operations.

    /// The definition.
    AttributeDef& getDef() const { return *m_def; }
    AttributeType getAttributeType() const { return m_def->getAttributeType(); }
    /// The composite whose member list holds this attribute, or null.
    CompositeAttribute* getParentAttribute() const { return m_parent; }
    /// The parent at the end of the last change block, or null.
    CompositeAttribute* getOldParentAttribute() const;
    /// Placed (added or moved) since the end of the last change block, as
    /// that block's end did not commit yet.
    bool isPlacedSinceCommit() const;
    /// The database the attribute belongs to, or null.
    Database* getDatabase() const { return m_database; }
    /// Asks the cache for the lines an evaluation step reads of the
    /// attribute before its value: the flag word and, on the next line for
    /// three attributes in four (the heap aligns them to 16 bytes), the
    /// database. For a pass that knows which attributes come next.
    void fetchForEvaluation() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&m_database);
    }
    /// The nearest node strictly above the attribute, or null (remembered).
    Node* getParentNode() const { return m_parentNode ? m_parentNode : findParentNode(); }
    /// getParentNode() seen as an attribute, or null. (Defined with Node,
    /// where the node is known to be an attribute: one pointer serves both.)
    Attribute* getParentNodeAttribute() const;
    /// The attribute whose value this one reads under ATTRDEF_REFERENCED_VALUE:
    /// the parent node's getReferenceAttribute(this); null without a parent node.
    Attribute* getReferencedAttribute();
    /// getParentNode() of the parent node; null when either is missing.
    Node* getGrandParentNode() const;
    bool hasParentNode(const NodeDef& def) const;
    bool hasGrandParentNode(const NodeDef& def) const;
    /// First node on the old-parent chain (old parent, then its current
    /// parents); null without an old parent.
    Node* getOldParentNode() const;
    bool hasOldParentNode(const NodeDef& def) const;
    /// The outermost ancestor below the nearest node; null when the parent
    /// is null or a node.
    Attribute* getRootParentAttribute() const;
    /// The database of the removed-items container holding the attribute, or null.
    Database* getOldDatabase() const;
    /// True when this attribute is a node of type `def` (or derived).
    bool isNodeType(const NodeDef& def) const;
    /// True when built in place inside its compound's member block.
    bool isEmbedded() const { return hasInternalFlag(ATTR_INTERNAL_EMBEDDED); }
    /// True when the parent is an attribute array.
    bool isArrayElement() const;
    /// True when `a` is a strict ancestor; false for null or this.
    bool isDescendantOf(Attribute* a) const;
    /// The same along the chain of old parents.
    bool wasDescendantOf(Attribute* a) const;
    /// In a database, and no attribute on the old-parent chain is a database.
    bool isAdded() const;
    /// Some strict ancestor's definition has ATTRDEF_REMOVED_ITEMS.
    bool isRemoved() const;
    /// Has an old parent that differs from the parent, and is not removed.
    bool isReparented() const;
    /// Position in the parent's member list; -1 without a parent.
    int getIndex() const;
    /// The parent's next member, or null.
    Attribute* getNext() const;
    /// The parent's previous member, or null.
    Attribute* getPrevious() const;
    /// Places this attribute directly before `b` (at the end for null).
    void setNext(Attribute* b);
    /// Swaps places with the previous member (nothing for the first).
    void moveUp();
    /// Swaps places with the next member (nothing for the last).
    void moveDown();
    /// Leaves the parent: true without a parent, false when already removed,
    /// else the parent's removeAttribute(this).
    bool remove();
    /// A new free attribute of the same definition with this value; the
    /// caller owns it. Null when the definition makes no attributes.
    Attribute* makeCopy();

    int getRuntimeID() const { return m_runtimeID; }
    void setRuntimeID(int id) { m_runtimeID = id; }
    int getFlags() const { return m_flags; }
    /// The flag word as the binary saver writes it: getFlags(), or for an
    /// attribute whose library keeps state outside the word, the word with
    /// that state written back (setFlagsKeptOutside, UpdateFlags.h).
    int getSavedFlags() const { return (m_flags & s_keptOutsideFlag) ? s_savedFlagsOf(*this) : m_flags; }
    void setFlags(int flags) { m_flags = flags; }
    bool hasFlag(int bits) const { return (m_flags & bits) != 0; }
    void turnOn(int bits) { m_flags |= bits; }
    void turnOff(int bits) { m_flags &= ~bits; }
    bool hasInternalFlag(int bits) const { return (m_internalFlags & bits) != 0; }
    /// A number the evaluating library keeps beside the flag words, on the
    /// line every walk reads (the scene graph: where the attribute's state
    /// is kept while a schedule holds it); 0 at first. It takes the bits of
    /// the internal word above its flags, so it is at most MaxLibrarySlot.
    static constexpr std::uint32_t MaxLibrarySlot = (1u << 22) - 1;
    std::uint32_t getLibrarySlot() const { return static_cast<std::uint32_t>(m_internalFlags) >> LibrarySlotShift; }
    void setLibrarySlot(std::uint32_t slot)
    {
        m_internalFlags = static_cast<int>((static_cast<std::uint32_t>(m_internalFlags) & InternalFlagMask) |
                                           (std::min(slot, MaxLibrarySlot) << LibrarySlotShift));
    }
    /// Sets or clears ATTR_INTERNAL_LIBRARY_WALK_MARK, the one internal bit
    /// left to the evaluating library.
    void setLibraryWalkMark(bool on)
    {
        on ? setInternalFlags(ATTR_INTERNAL_LIBRARY_WALK_MARK) : clearInternalFlags(ATTR_INTERNAL_LIBRARY_WALK_MARK);
    }
    void setReferenced(bool on) { on ? turnOn(ATTR_REFERENCED) : turnOff(ATTR_REFERENCED); }
    bool isReferenced() const { return hasFlag(ATTR_REFERENCED); }
    AssignedUserdata* getAssignedUserdata() const { return m_assignedUserdata; }
    /// True when the attribute carries a mark set with setComputingFlags
    /// (UpdateFlags.h): written in an evaluation pass, its value is a
    /// computed result.
    bool carriesComputingMark() const { return (m_flags & s_computingFlags) != 0; }
    /// Replaces the pointer; a previous object is not released.
    void setAssignedUserdata(AssignedUserdata* data) { m_assignedUserdata = data; }

    /// True when updateValue would hand the attribute to its node. The mark
    /// test first: it answers a read up to date alone. A marked word whose
    /// state is kept outside it (setStatesKeptOutside, UpdateFlags.h) is
    /// answered by its byte: the node would find it clean and do nothing,
    /// so a clean value a library holds is read without the call, and the
    /// test of an unmarked word stays what it is without such a library.
    bool needsUpdate() const
    {
        if ((m_flags & s_updateFlags) == 0 && s_updateFlags != 0) [[likely]]
            return false;
        if (m_flags & s_keptOutsideFlag) [[unlikely]]
            return (s_keptOutsideStates[getLibrarySlot()] & s_keptOutsideUpdateBits) != 0 && m_database;
        return m_database != nullptr;
    }
    bool isPointedAt() const { return !m_dependentPointers.empty(); }
    int getDependentPointerCount() const { return static_cast<int>(getDependentPointers().size()); }
    /// Entry i; null when i is out of range.
    PointerAttribute* getDependentPointer(int i) const;
    /// The pointers that target this attribute, in the order they were set
    /// (valid until one is set or cleared).
    std::span<PointerAttribute* const> getDependentPointers() const { return m_dependentPointers.view(); }

    /// Puts the database path of this attribute in front of `path`, up to
    /// `root` (included when `includeRoot`), or up to the outermost
    /// attribute when `root` is null.
    void toDatabasePath(std::wstring& path, Attribute* root, bool includeRoot) const;
    /// Puts the path below the parent node in front of `path`.
    void getLocalPathName(std::wstring& path) const;
    /// The block-end step of the change machinery: the attribute's old parent
    /// becomes its parent, and so for every attribute below it that was
    /// placed since (the others already have their parent as old parent).
    void commitPlacement();
    /// Asks for the cache lines of the fields a placement's commit and a
    /// value change read first (kind, flags, parents), for a walk over many
    /// attributes far from the cache to have them in flight ahead of its
    /// step. A prefetch only: nothing is read or changed.
    void prefetchPlacement() const
    {
        __builtin_prefetch(this, 1);
        __builtin_prefetch(&m_oldParent, 1);
    }

    /// Resolves a path ("A.B", "Keys[1]", "Keys.1", escapes with "\")
    /// starting here; null for any path that does not resolve.
    Attribute* attributeFromDatabasePath(const std::wstring& path, bool includesRoot) const;
    /// The walk of attributeFromDatabasePath from here, where the tokens
    /// read so far led, along those left in `tokens`, the next of them in
    /// `token` (overwritten); `following` is overwritten too (the token read
    /// ahead: a walker of many paths passes the same two texts, whose
    /// capacity then serves every walk). With `steps`, each attribute
    /// reached with tokens still left after it is appended with their
    /// position.
    Attribute* followDatabasePath(DatabasePathTokens& tokens, std::wstring& token, std::wstring& following,
                                  std::vector<DatabasePathStep>* steps) const;
    /// attributeFromDatabasePath() as a node; null when it is none.
    Node* nodeFromDatabasePath(const std::wstring& path, bool includesRoot) const;

    /// The tag of the attribute's XML element: "elem" for an array element,
    /// else getName() (valid until the next name call, see the file comment).
    const std::wstring& getXMLElementTag() const;
    /// Start element, value, end element; false (without the end) on failure.
    bool writeXML(XMLWriter& writer, SaverXML& saver, Attribute& root);
    /// Saves the attribute and its subtree in binary form into `block`.
    bool saveToMemoryBlock(MemoryBlock& block);

    /// What an attribute asks of the node it belongs to. Attributes sit below
    /// nodes, so they reach a node through these hooks, which db::Node
    /// overrides; every other attribute answers as "not a node".
    /// The node's isOfType(def).
    virtual bool nodeIsOfType(const NodeDef& def) const;
    /// The node's getReferenceAttribute(member).
    virtual Attribute* nodeReferenceAttribute(Attribute* member);
    /// The node's updateValue(member).
    virtual void nodeUpdateValue(Attribute* member);
    /// A node just placed in a composite renames itself when its name clashes.
    virtual void nodeKeepNameUnique();
    /// The node's isEmbedded().
    virtual bool nodeIsEmbedded() const;
    /// The node's getDefaultName(); an empty text for any other attribute.
    virtual const std::wstring& nodeDefaultName() const;
    /// The node's name rules applied to `name` (Node::makeNameValid).
    virtual void nodeMakeNameValid(std::wstring& name) const;
    /// The node's name attribute changed its value from `oldName`.
    virtual void nodeNameChanged(const std::wstring& oldName);

protected:
    /// Undo protocol (the change machinery).
    virtual void createMemento(Memento& memento) = 0;
    virtual bool compareWithMemento(const Memento& memento) = 0;
    virtual void assignFromMemento(const Memento& memento) = 0;
    virtual bool serialiseMemento(const Memento& memento, OutputStream& stream) = 0;
    virtual bool deserialiseMemento(InputStream& stream, ReferenceResolver& resolver) = 0;

    void setInternalFlags(int bits) { m_internalFlags |= bits; }
    void clearInternalFlags(int bits) { m_internalFlags &= ~bits; }

    /// The change gate: called before a value changes.
    void preValueChanged()
    {
        if (!skipsGateBeforeChange())
            changegate::preAttributeValueChanged(*m_database, this);
    }
    /// True when the gate before a change would do nothing: outside a
    /// database, and for a computed result written into the database whose
    /// evaluation pass runs (never captured, UpdateFlags.h).
    bool skipsGateBeforeChange() const
    {
        return !m_database || (m_database == changegate::evaluatingDatabase &&
                               (carriesComputingMark() || changegate::computedResultWrites > 0));
    }
    /// The change gate: called after a value changed.
    void postValueChanged()
    {
        if (m_database)
            changegate::postAttributeValueChanged(*m_database, this);
    }
    /// Lets the parent node compute the value before it is read (only inside
    /// a database, guarded against re-entry). The mark test (UpdateFlags.h)
    /// is made here, so that reading a value up to date costs no call.
    void updateValue()
    {
        if (needsUpdate())
            handToNode();
    }
    /// updateValue past the mark test.
    void handToNode();

    /// Points the attribute at another definition: a dynamic attribute's own
    /// definition, set once in its constructor.
    void setDefinition(AttributeDef* def) { m_def = def; }

    /// Sets the database field (the database's registration walk, and the
    /// removed-items container of a database).
    void setDatabaseField(Database* database) { m_database = database; }

    /// Forgets the cached position (composites call it when members move).
    void setCachedIndex(int index) { m_cachedIndex = index; }

private:
    friend class CompositeAttribute;
    friend class CompoundAttribute;
    friend class PointerAttribute;
    friend class Database;
    friend class Node;
    friend class ChangeSet;
    friend class StateChanger;
    friend class AdditionLog;

    /// setName's store of a valid name: a dynamic attribute's
    /// definition takes it, with the change reported inside a database.
    void storeName(const std::wstring& name);
    /// Runs the destructor in place without freeing the memory (members in a
    /// compound's block). Every concrete class implements it as
    /// `this->~Class()`.
    virtual void destruct() = 0;

    /// Sets the parent and finds the parent node again.
    void setParentAttribute(CompositeAttribute* parent);
    /// The registration walk's commit of one attribute: its parent becomes
    /// its old parent, and a composite's built leaves count as committed.
    void takeParentAsOld();
    /// The walk up the parents behind getParentNode() when no node is
    /// remembered; remembers what it finds.
    Node* findParentNode() const;
    /// Asks the cache for the lines of the fields listed first below.
    void fetchHotFields() const
    {
        __builtin_prefetch(this, 1);
        __builtin_prefetch(&m_parentNode, 1);
    }
    void addRef(PointerAttribute* pointer);
    void removeRef(PointerAttribute* pointer);

    friend void setUpdateFlags(int bits);
    friend void setComputingFlags(int bits);
    friend void setFlagsKeptOutside(int bit, int (*savedFlagsOf)(const Attribute&));
    friend void setStatesKeptOutside(const std::uint8_t* states, std::uint8_t updateBits);
    friend int flagsKeptOutside();
    /// getLibrarySlot: the bits of the internal word above the flags.
    static constexpr unsigned LibrarySlotShift = 9;
    static constexpr std::uint32_t InternalFlagMask = (1u << LibrarySlotShift) - 1;
    static_assert(ATTR_INTERNAL_LISTING_KEPT == (InternalFlagMask + 1) / 2,
                  "the library slot starts right above the highest internal flag");
    static_assert((MaxLibrarySlot << LibrarySlotShift) <= 0x7fffffffu, "the slot keeps the sign bit clear");
    /// The marks set with setUpdateFlags and setComputingFlags (UpdateFlags.h).
    static int s_updateFlags;
    static int s_computingFlags;
    /// What setFlagsKeptOutside set.
    static int s_keptOutsideFlag;
    static int (*s_savedFlagsOf)(const Attribute&);
    /// What setStatesKeptOutside set.
    static const std::uint8_t* s_keptOutsideStates;
    static std::uint8_t s_keptOutsideUpdateBits;

    // What every dirty and update walk and the listing in a change set read
    // comes first, together: a pass over many attributes then touches as
    // few cache lines of each as it can (fetchHotFields).
    int m_flags = 0;
    int m_internalFlags = ATTR_INTERNAL_MOVED; ///< a new attribute has no old parent yet
    /// The stamp of the change set that last listed the attribute as
    /// changed (ChangeSet.h); 0 when none has.
    ChangeStamp m_changeStamp = 0;
    /// The nearest node above. With the flag word and the stamp it is what
    /// the listing of a dirty walk reads, and the three span 24 bytes, which
    /// with the heap's 16-byte alignment lie on one cache line for three
    /// attributes in four (one in two when they spanned 32).
    mutable Node* m_parentNode = nullptr;
    AttributeDef* m_def;
    AssignedUserdata* m_assignedUserdata = nullptr;
    Database* m_database = nullptr;
    CompositeAttribute* m_parent;
    /// Not read while the attribute is one of its compound's built leaves
    /// (ATTR_INTERNAL_BUILT_LEAF): the compound answers for them.
    CompositeAttribute* m_oldParent = nullptr;
    /// The pointers that target this attribute: one word, as few
    /// attributes are pointed at and every one pays for this member.
    DependentPointers m_dependentPointers;
    int m_runtimeID;
    int m_cachedIndex = -1;
};

} // namespace db
