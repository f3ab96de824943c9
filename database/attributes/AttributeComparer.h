#pragma once
/// \file
/// Orderings of attributes for CompositeAttribute::sort.

#include "database/base/Forward.h"

namespace db {

/// Interface of an ordering: compare(a, b) is true when `a` belongs before `b`.
class AttributeComparer {
public:
    AttributeComparer() = default;
    AttributeComparer(const AttributeComparer&) = default;
    AttributeComparer& operator=(const AttributeComparer&) = default;
    virtual ~AttributeComparer() = default;

    /// True when `a` sorts before `b`.
    virtual bool compare(const Attribute& a, const Attribute& b) const = 0;
};

/// Orders by getName(), case-sensitive, code unit by code unit, a proper
/// prefix before the longer name.
class AttributeNameComparer : public AttributeComparer {
public:
    bool compare(const Attribute& a, const Attribute& b) const override;
};

} // namespace db
