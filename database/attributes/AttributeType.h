#pragma once
/// \file
/// The value kinds of attribute definitions and the flag bits the database
/// gives meaning to. The numeric values travel in no file, but the type
/// codes and XML type names do: those of the value families are rows of the
/// table of value kinds (ValueKinds.h), the composite kinds' are answered by
/// their definition classes.

#include <cstdint>

namespace db {

/// Value kind of a definition. 18 and 23 belong to no definition; the
/// removed-items container's definition uses -1.
enum AttributeType {
    AT_DELETED_CONTAINER = -1,
    AT_INT = 1,
    AT_BOOL = 2,
    AT_ENUM = 3,
    AT_FLOAT = 4,
    AT_DOUBLE = 5,
    AT_STRING = 6,
    AT_VECTOR3 = 7,
    AT_MATRIX34 = 8,
    AT_POINTER = 9,
    AT_INT_ARRAY = 10,
    AT_BOOL_ARRAY = 11,
    AT_ENUM_ARRAY = 12,
    AT_FLOAT_ARRAY = 13,
    AT_DOUBLE_ARRAY = 14,
    AT_STRING_ARRAY = 15,
    AT_VECTOR3_ARRAY = 16,
    AT_MATRIX34_ARRAY = 17,
    AT_NODE_CONTAINER = 19,
    AT_ATTRIBUTE_ARRAY = 20,
    AT_COMPOUND = 21,
    AT_NODE = 22,
    AT_QUATERNION = 24,
    AT_QUATERNION_ARRAY = 25,
};

/// Definition flag bits owned by the database; higher bits belong to the
/// libraries above.
enum AttributeDefFlags {
    ATTRDEF_REMOVED_ITEMS = 1,    ///< the removed-items container's definition
    ATTRDEF_NODE_NAME = 2,        ///< the member is a node's name
    ATTRDEF_NO_UNDO = 4,          ///< value changes are not put into undo items
    ATTRDEF_REFERENCED_VALUE = 8, ///< value read through the node's reference attribute
};

/// Public attribute flag bits owned by the database.
enum AttributeFlags {
    ATTR_REFERENCED = 1, ///< savers treat the attribute like an excluded one
    ATTR_KEEP_NAME = 2,  ///< setName takes the name as given
};

/// Internal attribute flag bits, set and cleared by the library only.
enum AttributeInternalFlags {
    ATTR_INTERNAL_CAPTURED = 1, ///< a memento exists in the open change block
    ATTR_INTERNAL_BUSY = 2,     ///< value update or capture in progress (re-entry guard)
    /// One of the leaves at the front of the compound that built it, placed
    /// and committed with that compound, whose mark answers for the leaf's
    /// placement (CompositeAttribute::leadingEmbeddedLeaves).
    ATTR_INTERNAL_BUILT_LEAF = 4,
    ATTR_INTERNAL_EMBEDDED = 8, ///< built in place in its compound's member block
    /// The attribute, or one below it, was placed since the block-end walk
    /// last made its parent its old parent.
    ATTR_INTERNAL_MOVED = 16,
    /// Listed among the moved members of the composite that holds it.
    ATTR_INTERNAL_LISTED_MOVED = 32,
    /// Left to the library that defines the node's class: a library can
    /// mark the nodes it makes so that its type test is one load.
    ATTR_INTERNAL_LIBRARY_MARK = 64,
    /// Left to the library that evaluates the attribute's database: a mark
    /// its walks keep on the attribute itself.
    ATTR_INTERNAL_LIBRARY_WALK_MARK = 128,
    /// An added subtree whose database keeps the listing of its additions
    /// (AdditionLog.h).
    ATTR_INTERNAL_LISTING_KEPT = 256,
};

/// Names the change set an attribute was last listed in (ChangeSet.h); wide
/// enough that no stamp is ever issued twice.
using ChangeStamp = std::uint64_t;

} // namespace db
