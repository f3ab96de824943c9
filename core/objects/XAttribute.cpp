/*
 * Wraps a database attribute in a handle that can be copied and kept, and answers questions about
 * its identity, names, type, flags and owner. A constructor finds the attribute, often through its
 * node, and bind keeps a weak reference to its scene-graph record beside a plain pointer to the
 * facade. Later queries about the attribute resolve that reference anew through getAttribute,
 * which gives null once the attribute is gone. They must therefore expect null each time, even
 * just after a valid answer. The facade matters where the scene graph itself is asked, as in Path.
 */
#include "core/objects/XAttribute.h"
#include "core/objects/XAttributeFlags.h"

#include "core/database/XDatabase.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XObject.h"
#include "core/objects/XTypeNames.h"
#include "database/attributes/Attribute.h"
#include "database/attributes/AttributeDef.h"
#include "database/attributes/CompositeAttribute.h"
#include "database/base/Log.h"
#include "database/nodes/Node.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/RecordedWalk.h"
#include "scenegraph/scene/Scene.h"

namespace KQX {

// These constants are constructed at program start, in an order C++ does not fix between source
// files. Code that runs while other static objects are being initialised cannot count on them.
const XAttribute XAttribute::Undefined;
const std::wstring XAttribute::TrueString = L"True";
const std::wstring XAttribute::FalseString = L"False";
const std::wstring XAttribute::IntegerType = L"integer";
const std::wstring XAttribute::BooleanType = L"boolean";
const std::wstring XAttribute::EnumType = L"enumeration";
const std::wstring XAttribute::FloatType = L"float";
const std::wstring XAttribute::DoubleType = L"double";
const std::wstring XAttribute::StringType = L"string";
const std::wstring XAttribute::VectorType = L"vector";
const std::wstring XAttribute::MatrixType = L"matrix";
const std::wstring XAttribute::QuaternionType = L"quaternion";
const std::wstring XAttribute::IntegerArrayType = L"integerArray";
const std::wstring XAttribute::BooleanArrayType = L"booleanArray";
const std::wstring XAttribute::EnumArrayType = L"enumerationArray";
const std::wstring XAttribute::FloatArrayType = L"floatArray";
const std::wstring XAttribute::DoubleArrayType = L"doubleArray";
const std::wstring XAttribute::StringArrayType = L"stringArray";
const std::wstring XAttribute::VectorArrayType = L"vectorArray";
const std::wstring XAttribute::MatrixArrayType = L"matrixArray";
const std::wstring XAttribute::QuaternionArrayType = L"quaternionArray";

// Construction.

XAttribute::XAttribute(db::Attribute* attribute)
{
    if (!attribute)
        return;
    // An attribute without an owning facade is still bound: the handle is then valid, but
    // Database() answers XDatabase::Undefined and Path() is empty.
    m_database = XSceneGraph::OwnerOf(attribute);
    bind(attribute);
}

XAttribute::~XAttribute() = default;

// These four share bindMember: a name pointer selects lookup by name and the -1 is not used, while
// a null name selects lookup by index.
XAttribute::XAttribute(const XObject& object, const std::wstring& name) { bindMember(&object, &name, -1); }
XAttribute::XAttribute(const XObject* object, const std::wstring& name) { bindMember(object, &name, -1); }
XAttribute::XAttribute(const XObject& object, int index) { bindMember(&object, nullptr, index); }
XAttribute::XAttribute(const XObject* object, int index) { bindMember(object, nullptr, index); }

// The facade is stored without const because Database() hands it out for editing, so a handle made
// from a const facade gives write access to it. It is set before the lookup and stays when the
// lookup finds nothing.
XAttribute::XAttribute(const XDatabase& database, int attributeID) : m_database(const_cast<XDatabase*>(&database))
{
    bind(database.getAttribute(attributeID));
}

XAttribute::XAttribute(const XDatabase& database, int objectID, const std::wstring& name)
    : m_database(const_cast<XDatabase*>(&database))
{
    // A missing node skips bind, which leaves a handle that has a facade but no attribute.
    if (const sg::Node* node = database.getNode(objectID))
        bind(node->findAttribute(name));
}

XAttribute::XAttribute(const XDatabase& database, int objectID, int index) : m_database(const_cast<XDatabase*>(&database))
{
    // The sign is tested before the cast: with a 32-bit unsigned, -1 would turn into 4294967295.
    // The upper bound is left to the node, and bind accepts a null result.
    if (const sg::Node* node = database.getNode(objectID); node && index >= 0)
        bind(node->getAttribute(static_cast<unsigned>(index)));
}

XAttribute::XAttribute(const XDatabase& database, const std::wstring& path)
    : m_database(const_cast<XDatabase*>(&database))
{
    bind(database.getAttribute(path));
}

XAttribute::XAttribute(const XDatabase& database, const std::wstring& objectPath, const std::wstring& name)
    : m_database(const_cast<XDatabase*>(&database))
{
    // Two lookups, first the object by its path and then the attribute by its name in that node;
    // if either fails, only the facade is kept.
    if (const sg::Node* node = database.getNode(objectPath))
        bind(node->findAttribute(name));
}

void XAttribute::bind(db::Attribute* attribute)
{
    // Only the anchor of the record is kept, not the attribute's address, so the handle can notice
    // that the attribute is gone. For null the handle stays as it was, which in the constructors
    // means empty.
    if (attribute)
        m_attribute.setAnchor(sg::Scene::getAssignedUserdata(attribute).getAnchor());
}

void XAttribute::bindMember(const XObject* object, const std::wstring* name, int index)
{
    if (!object)
        return;
    // The object reports a missing facade as XDatabase::Undefined. It is stored here as null,
    // because Path and ParentAttribute test the pointer for null. This comes before the node test,
    // so an object without a node still passes its facade on.
    if (&object->Database() != &XDatabase::Undefined)
        m_database = &object->Database();
    const sg::Node* node = object->getNode();
    if (!node)
        return;
    if (name)
        bind(node->findAttribute(*name));
    else if (index >= 0)
        bind(node->getAttribute(static_cast<unsigned>(index)));
}

// Identity.

db::Attribute* XAttribute::getAttribute() const
{
    // Null when the handle was never bound or the record it pointed to no longer exists.
    const sg::AssignedUserdata* record = m_attribute.getRef();
    if (!record)
        return nullptr;
    db::Attribute& attribute = record->getAttribute();
    // An attribute of a removed node lives on until its block commits; it is
    // gone for the handle. Removal detaches it from its database, so an
    // attribute in a database needs no walk up its parents.
    if (attribute.getDatabase())
        return &attribute;
    // Being in no database does not prove removal, so an attribute that merely lies outside one
    // still counts as valid.
    return attribute.isRemoved() ? nullptr : &attribute;
}

// The facade is a plain pointer and, unlike the attribute, is not checked for being alive: it must
// outlive the handles that use it.
XDatabase& XAttribute::Database() const { return m_database ? *m_database : XDatabase::Undefined; }

int XAttribute::AttributeID() const
{
    const db::Attribute* attribute = getAttribute();
    return attribute ? attribute->getRuntimeID() : -1;
}

int XAttribute::Index() const
{
    const db::Attribute* attribute = getAttribute();
    return attribute ? attribute->getIndex() : -1;
}

bool XAttribute::operator<(const XAttribute& other) const
{
    const db::Attribute* mine = getAttribute();
    const db::Attribute* theirs = other.getAttribute();
    // With at least one side invalid, the result is true only for an invalid handle against a
    // valid one. Two invalid handles are not less than each other, which agrees with operator==
    // and gives sorting a consistent order. Since validity is read at the time of the call, a
    // handle changes its place in the order when its attribute goes away.
    if (!mine || !theirs)
        return !mine && theirs;
    return mine->getRuntimeID() < theirs->getRuntimeID();
}

// Names and paths.

const std::wstring& XAttribute::Name() const
{
    const db::Attribute* attribute = getAttribute();
    // The function returns a reference, so the invalid case needs a string that outlives the call.
    return attribute ? attribute->getName() : db::EmptyString();
}

void XAttribute::LocalPathName(std::wstring& out) const
{
    if (const db::Attribute* attribute = getAttribute()) {
        // Cleared only once the attribute is known to exist, so for an invalid handle the caller's
        // text survives.
        out.clear();
        attribute->getLocalPathName(out);
    }
}

std::wstring XAttribute::DisplayName() const
{
    if (!IsValid())
        return std::wstring();
    std::wstring local;
    LocalPathName(local);
    // Labels the whole path inside the node, so a nested member shows where it belongs;
    // ConciseDisplayName labels the attribute's own name alone.
    return ConvertToDisplayName(local);
}

std::wstring XAttribute::ConciseDisplayName() const { return IsValid() ? ConvertToDisplayName(Name()) : std::wstring(); }

std::wstring XAttribute::Path() const
{
    db::Attribute* attribute = getAttribute();
    // A valid attribute is not enough here: without a facade, or with a facade that has no scene
    // graph, the path is empty too.
    if (!attribute || !m_database || !m_database->SceneGraph())
        return std::wstring();
    std::vector<std::wstring> paths;
    m_database->SceneGraph()->getPathNames(attribute, paths);
    // The scene graph fills a list of paths; the first one in its order is used.
    return paths.empty() ? std::wstring() : paths.front();
}

std::wstring XAttribute::ShortPath() const
{
    const XObject object = Object();
    // For an object "Box" and an attribute "width" this gives "Box.width"; EquivalentObjectName
    // gives "Box_width".
    return object.IsValid() ? object.Name() + XDatabase::AttributePathSeparator + Name() : std::wstring();
}

std::wstring XAttribute::EquivalentObjectName() const
{
    const XObject object = Object();
    return object.IsValid() ? object.Name() + XDatabase::ObjectNameInternalSeparator + Name() : std::wstring();
}

std::wstring XAttribute::ConvertToDisplayName(const std::wstring& name) { return attributeDisplayName(name); }
std::wstring XAttribute::ConvertToInternalName(const std::wstring& name) { return internalName(name); }

// Types and units.

int XAttribute::Type() const
{
    const db::Attribute* attribute = getAttribute();
    return attribute ? static_cast<int>(attribute->getAttributeType()) : -1;
}

// An invalid handle sends -1 to attributeTypeName, so that lookup has to accept a number that is
// no type. UnitsAsString does the same with unitKindName.
const std::wstring& XAttribute::TypeAsString() const { return attributeTypeName(Type()); }

int XAttribute::Units() const
{
    const db::Attribute* attribute = getAttribute();
    // The unit belongs to the definition, not to the stored value, so the attribute's value plays
    // no part.
    return attribute ? attribute->getDef().getUnits() : -1;
}

const std::wstring& XAttribute::UnitsAsString() const { return unitKindName(Units()); }

namespace {

/// `test` of the attribute, false for null.
template <class Test>
bool holds(const db::Attribute* attribute, Test test)
{
    // The null test comes first, so `test` always gets a real attribute and the type tests below
    // need no check of their own.
    return attribute && test(*attribute);
}

} // namespace

// This test and those like it below ask for the typed view of the attribute and check it for null,
// so they tell what the attribute is, not what its value could be converted to. The lambda's `a`
// is a const db::Attribute, so an accessor used here must be callable on a const object.
bool XAttribute::IsInt() const { return holds(getAttribute(), [](auto& a) { return a.asInt() != nullptr; }); }
bool XAttribute::IsBool() const { return holds(getAttribute(), [](auto& a) { return a.asBool() != nullptr; }); }
bool XAttribute::IsEnum() const { return holds(getAttribute(), [](auto& a) { return a.asEnum() != nullptr; }); }
bool XAttribute::IsFloat() const { return holds(getAttribute(), [](auto& a) { return a.asFloat() != nullptr; }); }
bool XAttribute::IsDouble() const { return holds(getAttribute(), [](auto& a) { return a.asDouble() != nullptr; }); }
bool XAttribute::IsString() const { return holds(getAttribute(), [](auto& a) { return a.asString() != nullptr; }); }
bool XAttribute::IsVector() const { return holds(getAttribute(), [](auto& a) { return a.asVector3() != nullptr; }); }
bool XAttribute::IsMatrix() const { return holds(getAttribute(), [](auto& a) { return a.asMatrix34() != nullptr; }); }
bool XAttribute::IsQuaternion() const
{
    return holds(getAttribute(), [](auto& a) { return a.asQuaternion() != nullptr; });
}
bool XAttribute::IsObjectRef() const { return holds(getAttribute(), [](auto& a) { return a.asPointer() != nullptr; }); }
bool XAttribute::IsIntArray() const { return holds(getAttribute(), [](auto& a) { return a.asIntArray() != nullptr; }); }
bool XAttribute::IsBoolArray() const
{
    return holds(getAttribute(), [](auto& a) { return a.asBoolArray() != nullptr; });
}
bool XAttribute::IsEnumArray() const
{
    return holds(getAttribute(), [](auto& a) { return a.asEnumArray() != nullptr; });
}
bool XAttribute::IsFloatArray() const
{
    return holds(getAttribute(), [](auto& a) { return a.asFloatArray() != nullptr; });
}
bool XAttribute::IsDoubleArray() const
{
    return holds(getAttribute(), [](auto& a) { return a.asDoubleArray() != nullptr; });
}
bool XAttribute::IsStringArray() const
{
    return holds(getAttribute(), [](auto& a) { return a.asStringArray() != nullptr; });
}
bool XAttribute::IsVectorArray() const
{
    return holds(getAttribute(), [](auto& a) { return a.asVector3Array() != nullptr; });
}
bool XAttribute::IsMatrixArray() const
{
    return holds(getAttribute(), [](auto& a) { return a.asMatrix34Array() != nullptr; });
}
bool XAttribute::IsQuaternionArray() const
{
    return holds(getAttribute(), [](auto& a) { return a.asQuaternionArray() != nullptr; });
}
bool XAttribute::IsObjectRefArray() const
{
    return holds(getAttribute(), [](auto& a) { return a.asPointerArray() != nullptr; });
}
bool XAttribute::IsArrayAttribute() const
{
    // The second condition takes out compounds, which have members of their own rather than a list
    // of elements.
    return holds(getAttribute(), [](auto& a) { return a.isArray() && !a.isCompound(); });
}
bool XAttribute::IsAttributeArray() const
{
    // Reference arrays count here as well, so a true answer does not mean that asPointerArray
    // gives null.
    return holds(getAttribute(), [](auto& a) { return a.isAttributeArray() || a.isPointerArray(); });
}
bool XAttribute::IsAttributeContainer() const { return holds(getAttribute(), [](auto& a) { return a.isComposite(); }); }
bool XAttribute::IsNode() const { return holds(getAttribute(), [](auto& a) { return a.isNode(); }); }
bool XAttribute::IsSingleValue() const { return holds(getAttribute(), [](auto& a) { return a.isSingleValue(); }); }

// What the definition says.

bool XAttribute::IsEditable() const
{
    // Looks at the definition's flag alone; whether the owning object may be edited is a separate
    // question.
    return holds(getAttribute(), [](auto& a) { return !a.getDef().hasFlag(kReadOnlyFlag); });
}

// For example, counters at 10 and 4 give 14, and one structure change gives 15. As neither counter
// falls, a stamp seen before does not come back after a change, so comparing for equality is
// enough.
std::uint64_t XAttribute::RelationsStamp()
{
    // Both only ever rise, so their sum changes whenever either does.
    return sg::RecordedWalk::structureVersion() + db::AttributeDef::flagsVersion();
}

bool XAttribute::IsVisible() const
{
    // Both hidden bits go to hasFlag as one mask, 32 | 512 = 544.
    return holds(getAttribute(), [](auto& a) { return !a.getDef().hasFlag(kHiddenFlag | kHiddenSecondFlag); });
}

bool XAttribute::IsComputed() const
{
    db::Attribute* attribute = getAttribute();
    // The answer comes from the attributes the scene reports as affecting this one: an empty list
    // means not computed. IsAssigned is the plain negation, so it is true for an invalid handle.
    return attribute && !sg::Scene::getAffectingAttributes(attribute).empty();
}

// Owner.

XObject XAttribute::Object() const
{
    const db::Attribute* attribute = getAttribute();
    // This handle's facade is not passed on; the object is made from the parent node alone.
    return attribute ? XObject(attribute->getParentNode()) : XObject();
}

int XAttribute::ObjectID() const
{
    const db::Attribute* attribute = getAttribute();
    // Two steps can fail, the handle and the parent node, and both end in -1.
    const db::Node* node = attribute ? attribute->getParentNode() : nullptr;
    return node ? node->getRuntimeID() : -1;
}

XAttribute XAttribute::ParentAttribute() const
{
    const db::Attribute* attribute = getAttribute();
    db::CompositeAttribute* parent = attribute ? attribute->getParentAttribute() : nullptr;
    // A node can itself be the parent of an attribute, and it is not reported here. For a compound
    // "position" with a member "x" directly in a node, "x" gives "position" and "position" gives
    // an empty handle, which also carries no facade.
    if (!parent || parent->isNode())
        return Undefined;
    XAttribute result(parent);
    // The constructor looks up the parent's own facade; this handle's facade fills in only when
    // none was found, so calls on the result that need one still work.
    if (!result.m_database)
        result.m_database = m_database;
    return result;
}

} // namespace KQX
