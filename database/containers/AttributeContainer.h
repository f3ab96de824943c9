#pragma once
/// \file
/// db::AttributeContainer: the base of composites whose members come and go
/// (attribute arrays and node containers). A container owns its members and
/// deletes them with itself.

#include "database/attributes/CompositeAttribute.h"

namespace db {

class AttributeContainer : public CompositeAttribute {
public:
    /// Deletes every member it still holds.
    ~AttributeContainer() override;

    /// Removes every member, last first: inside a database into the
    /// removed-items container (in one change block "clear"); outside a
    /// database the removed members are deleted, since nothing else owns them.
    void clearArray() override;
    bool isDefaultValue() override { return empty(); }
    void setToDefaultValue() override { clearArray(); }

protected:
    AttributeContainer(CompositeAttributeDef* def, CompositeAttribute* parent, bool loading);

    /// Removes member `a` and, outside a database, deletes it. False (with
    /// the composite's warning) when `a` is no member.
    bool removeAndDispose(Attribute* a);
};

} // namespace db
