#pragma once
/// \file
/// db::ArrayAttribute: the abstract base of array-like attributes (the typed
/// arrays and every composite) with size, clearing, removal and resizing.

#include "database/attributes/Attribute.h"

namespace db {

class ArrayAttribute : public Attribute {
public:
    ArrayAttribute(AttributeDef* def, CompositeAttribute* parent, bool loading)
        : Attribute(def, parent, loading)
    {
    }

    const ArrayAttribute* asArray() const override { return this; }
    ArrayAttribute* asArray() override { return this; }
    bool isArray() const override { return true; }

    /// Number of elements or members.
    virtual unsigned size() const = 0;
    virtual bool empty() const = 0;
    /// Removes every element (what that means is the subclass's).
    virtual void clearArray() = 0;
    /// Removes element `index`; false when out of range.
    virtual bool removeAt(unsigned index) = 0;
    /// Grows or shrinks to `count` elements.
    virtual void resize(unsigned count) = 0;
    /// Writes the array's XML attributes inside its start tag.
    virtual bool writeStartArrayXML(XMLWriter& writer, SaverXML& saver, Attribute& root) = 0;
};

} // namespace db
