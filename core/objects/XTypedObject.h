#pragma once
/// \file
/// The typed class pattern: KQX::XTypedObject, the template every typed
/// handle class derives from, and KQX::XTypedDef, the template of its
/// definition class. A class is declared by a small table (a struct) and two
/// one-line classes:
///
///     struct XJointTable {
///         using Handle = XJoint;          // the typed handle class
///         using Base = XTransform;        // its base handle class
///         using Definition = XJointDef;   // its definition class
///         static constexpr const wchar_t* ObjectType = L"Joint";
///         using NodeTypes = XNodeTypeList<sg::JointNode>;
///         static constexpr XTypeListRule Rule = XTypeListRule::Append;
///         static constexpr bool AsksBaseToUnregister = true;
///     };
///     class XJoint : public XTypedObject<XJointTable> { using XTypedObject::XTypedObject; ... };
///     class XJointDef : public XTypedDef<XJointTable> {};
///
/// What the pattern gives each class:
/// - statics `TypeID` (the object type name) and `Definition` (one
///   definition instance used by the class's `definition` hook, never
///   registered), and a live-instance counter (`ObjectRefCount`). Every
///   constructor of a class runs those of its bases, so a counter counts the
///   live handles of its class and of every class derived from it;
/// - a default constructor and one from any XObject (no type test: any
///   handle can be viewed through any typed class, IsValid tells whether it
///   fits), each running onConstruct and counting up; a copy constructor
///   counting up; a destructor running onDestruct and counting down;
///   assignment re-binding without counting;
/// - `isValid`: the node is alive and of one of the class's own node types
///   (or a type derived from one); a class without a node type of its own
///   only needs a live node. Owner, connection and removal are not tested,
///   so a typed handle to a removed but alive node of the right type is
///   valid;
/// - the definition: the base definition's lists, then the table's object
///   type and node types by the table's rule; `CreateObject` makes a heap
///   handle of the class; `CanUnregister` refuses while more than one handle
///   of the class is alive, then asks the base definition (unless the table
///   says not to).
///
/// Most tables are one line (XTypedTable). A table may also opt out of the
/// counter (`Counted = false`) or keep its base class's validity rule
/// (`KeepsBaseValidity = true`), as the keyframe does.
///
/// A class that overrides onConstruct or onDestruct runs its override from
/// its own constructors or destructor; the template runs the one its base
/// classes give.
///
/// One definition per process: the statics are defined out of line
/// (XTypedObjectImpl.h) and instantiated once, in the core library, for each
/// class (XTypedClasses.cpp); each class header declares the instantiation
/// extern, so no other library makes its own counter or definition.

#include "core/objects/XObject.h"
#include "core/objects/XObjectDef.h"
#include "scenegraph/scene/Node.h"

#include <string>

namespace KQX {

class XDatabase;

/// How a definition fills its lists on top of its base definition's.
enum class XTypeListRule {
    Append,          ///< appends the object type and the node types
    ClearNodeTypes,  ///< appends the object type, then empties the node types
    ClearAll,        ///< empties both lists, then appends the object type alone
};

/// The scene-graph node classes a typed class is built on (each has the
/// static `ClassID` and `Def` of the scene graph's node types); empty for a
/// class without a node type of its own.
template <class... NodeClasses>
struct XNodeTypeList {
    /// Appends the class identifiers in order.
    template <class Add>
    static void appendTo(Add&& add)
    {
        (add(NodeClasses::ClassID), ...);
    }
    /// True when the node is of one of the classes or derived from one; true
    /// for every node when the list is empty.
    static bool accepts(const sg::Node& node)
    {
        if constexpr (sizeof...(NodeClasses) == 0)
            return true;
        else
            return (node.isOfType(NodeClasses::Def) || ...);
    }
};

/// The table of a class declared by its parts in one line (most classes):
/// handle, base handle and definition classes, object type name, node types,
/// list rule and whether CanUnregister asks the base definition.
template <class HandleClass, class BaseClass, class DefinitionClass, const wchar_t* TypeName,
          class NodeClasses = XNodeTypeList<>, XTypeListRule ListRule = XTypeListRule::Append,
          bool AsksBase = true>
struct XTypedTable {
    using Handle = HandleClass;
    using Base = BaseClass;
    using Definition = DefinitionClass;
    static constexpr const wchar_t* ObjectType = TypeName;
    using NodeTypes = NodeClasses;
    static constexpr XTypeListRule Rule = ListRule;
    static constexpr bool AsksBaseToUnregister = AsksBase;
};

/// Whether the class counts its live handles; a table opts out with
/// `static constexpr bool Counted = false` (classes of plain values and
/// keys, which block no unloading).
template <class Table>
constexpr bool xTableCounts()
{
    if constexpr (requires { Table::Counted; })
        return Table::Counted;
    else
        return true;
}

/// Whether the class keeps its base class's validity rule instead of the
/// node type test; a table opts in with `static constexpr bool
/// KeepsBaseValidity = true`.
template <class Table>
constexpr bool xTableKeepsBaseValidity()
{
    if constexpr (requires { Table::KeepsBaseValidity; })
        return Table::KeepsBaseValidity;
    else
        return false;
}

template <class Table>
class XTypedDef;

template <class Table>
class XTypedObject : public Table::Base {
public:
    using DefinitionClass = typename Table::Definition;

    /// The object type name of the class.
    static const std::wstring TypeID;
    /// The class's own definition instance (the `definition` hook's answer).
    static const DefinitionClass Definition;

    /// An empty handle of the class.
    XTypedObject() : Table::Base()
    {
        this->onConstruct();
        countUp();
    }
    /// The same facade and node as `object`, whatever its type.
    XTypedObject(const XObject& object) : Table::Base(object)
    {
        this->onConstruct();
        countUp();
    }
    XTypedObject(const XTypedObject& other) : Table::Base(other) { countUp(); }
    XTypedObject& operator=(const XTypedObject& other) = default;
    ~XTypedObject() override
    {
        this->onDestruct();
        if constexpr (xTableCounts<Table>())
            --ObjectRefCount();
    }

protected:
    const XObjectDef* definition() const override { return &Definition; }
    bool isValid() const override
    {
        if constexpr (xTableKeepsBaseValidity<Table>())
            return Table::Base::isValid();
        const sg::Node* node = this->getNode();
        return node && Table::NodeTypes::accepts(*node);
    }

private:
    friend class XTypedDef<Table>;
    /// A class may hand its counter on to the classes derived from it (by a
    /// protected using-declaration).
    friend typename Table::Handle;

    static void countUp()
    {
        if constexpr (xTableCounts<Table>())
            ++ObjectRefCount();
    }

    /// The live-instance counter of the class (and of the classes derived
    /// from it); one per process.
    static unsigned& ObjectRefCount();
};

template <class Table>
class XTypedDef : public Table::Base::DefinitionClass {
public:
    /// The base definition's lists, then this class's entries by the rule.
    XTypedDef()
    {
        if constexpr (Table::Rule == XTypeListRule::ClearAll) {
            this->clearObjectTypes();
            this->clearNodeTypes();
        }
        this->addObjectType(Table::ObjectType);
        if constexpr (Table::Rule == XTypeListRule::ClearNodeTypes)
            this->clearNodeTypes();
        Table::NodeTypes::appendTo([this](const std::wstring& name) { this->addNodeType(name); });
    }

    /// A new handle of the class over the database's object `objectID`; the
    /// caller deletes it.
    XObject* CreateObject(XDatabase& database, int objectID) const override;
    /// False while more than one handle of the class (or a derived class) is
    /// alive; otherwise the base definition's answer, or true when the table
    /// says the base is not asked.
    bool CanUnregister() const override
    {
        if constexpr (xTableCounts<Table>())
            if (XTypedObject<Table>::ObjectRefCount() > 1)
                return false;
        if constexpr (Table::AsksBaseToUnregister)
            return Table::Base::DefinitionClass::CanUnregister();
        else
            return true;
    }
};

} // namespace KQX
