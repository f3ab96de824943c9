#pragma once
/// \file
/// Reads and writes of single values at a fixed attribute index of an
/// object's own node, for typed classes whose operations compute with their
/// node's attributes. `Kind` is the database attribute class
/// (db::FloatAttribute, db::IntAttribute, ...). A read of a missing
/// attribute, or of one of another kind, gives the value type's default; a
/// write is refused, changing nothing, when the object cannot be edited
/// (as every attribute setter refuses) or the attribute is missing. A write
/// of the value the attribute already holds records no change.

#include "core/objects/XObject.h"
#include "database/attributes/Attribute.h"
#include "scenegraph/scene/Node.h"

#include <type_traits>
#include <utility>

namespace KQX {

/// The attribute at `index` of the object's node as `Kind`; null without a
/// node, out of range or of another kind.
template <class Kind>
Kind* nodeAttribute(const XObject& object, unsigned index)
{
    sg::Node* node = object.getNode();
    if (!node || index >= node->getAttributeCount())
        return nullptr;
    return dynamic_cast<Kind*>(node->getAttribute(index));
}

/// The value of the attribute, or `fallback` when there is none.
template <class Kind, class Value = std::decay_t<decltype(std::declval<Kind&>().getValue())>>
Value readNodeValue(const XObject& object, unsigned index, Value fallback = Value())
{
    Kind* attribute = nodeAttribute<Kind>(object, index);
    return attribute ? Value(attribute->getValue()) : fallback;
}

/// Writes the value when the object may be edited; true when written.
template <class Kind, class Value>
bool writeNodeValue(const XObject& object, unsigned index, const Value& value)
{
    if (!object.IsEditable())
        return false;
    Kind* attribute = nodeAttribute<Kind>(object, index);
    if (!attribute)
        return false;
    if (!(attribute->getValue() == value))
        attribute->setValue(value);
    return true;
}

} // namespace KQX
