/*
 * Creates the attributes for two compounds that add no children of their own. Each definition's
 * makeAttribute passes itself to the shared makeCompound template, which builds the matching
 * attribute in the caller's memory or on the heap, while getClassSize tells how large that
 * attribute is.
 */
#include "scenegraph/attributes/SceneCompounds.h"

#include <new>

namespace sg {

namespace {

/// Builds a compound of class `Compound` in `memory`, or allocates one.
template <typename Compound, typename Definition>
db::Attribute* makeCompound(Definition* def, db::CompositeAttribute* parent, void* memory, bool loading)
{
    // Placement new allocates nothing: the memory stays the caller's and has to be large and
    // aligned enough for `Compound`.
    if (memory)
        return new (memory) Compound(def, parent, loading);
    // A failed allocation gives null instead of throwing std::bad_alloc, so callers have to be
    // ready for a null result.
    return new (std::nothrow) Compound(def, parent, loading);
}

} // namespace

RenderSettingsAttributeDef::RenderSettingsAttributeDef(const std::wstring& name, int flags, int units)
    : CompoundAttributeDef(name, flags, units)
{
}

db::Attribute* RenderSettingsAttributeDef::makeAttribute(db::CompositeAttribute* parent, void* memory, bool loading)
{
    return makeCompound<RenderSettingsAttribute>(this, parent, memory, loading);
}

// Has to name the same class that makeAttribute builds, or a buffer of this size would not fit the
// object.
unsigned RenderSettingsAttributeDef::getClassSize() const { return sizeof(RenderSettingsAttribute); }

RenderSettingsAttribute::RenderSettingsAttribute(RenderSettingsAttributeDef* def, db::CompositeAttribute* parent,
                                                 bool loading)
    : CompoundAttribute(def, parent, loading)
{
}

DebugAttributeDef::DebugAttributeDef(const std::wstring& name, int flags, int units)
    : CompoundAttributeDef(name, flags, units)
{
}

db::Attribute* DebugAttributeDef::makeAttribute(db::CompositeAttribute* parent, void* memory, bool loading)
{
    return makeCompound<DebugAttribute>(this, parent, memory, loading);
}

unsigned DebugAttributeDef::getClassSize() const { return sizeof(DebugAttribute); }

DebugAttribute::DebugAttribute(DebugAttributeDef* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
}

} // namespace sg
