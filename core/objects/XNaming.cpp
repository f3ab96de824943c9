// Naming an object: the characters a name may not hold, and names made
// unique among the object's siblings.

#include "core/objects/XObject.h"

#include "scenegraph/scene/Node.h"

#include <algorithm>
#include <set>

namespace KQX {

std::wstring XObject::ValidObjectName(const std::wstring& name)
{
    // "|" separates objects and "." attributes in paths; brackets hold
    // array indices. A name holding one would make its paths name
    // something else.
    std::wstring valid = name;
    std::replace_if(
        valid.begin(), valid.end(), [](wchar_t c) { return c == L'|' || c == L'.' || c == L'[' || c == L']'; }, L'_');
    return valid;
}

namespace {

/// The names of the object's siblings.
std::set<std::wstring> siblingNames(const XObject& object)
{
    KQutils::Vector<XObject> siblings;
    object.SiblingObjects(siblings);
    std::set<std::wstring> names;
    for (const XObject& sibling : siblings)
        names.insert(sibling.Name());
    return names;
}

} // namespace

bool XObject::isUniqueName(const std::wstring& name) const { return !siblingNames(*this).count(name); }

std::wstring XObject::ensureUniqueName(const std::wstring& name) const
{
    const std::set<std::wstring> taken = siblingNames(*this);
    if (!taken.count(name))
        return name;
    for (unsigned long number = 1;; ++number)
        if (std::wstring candidate = name + std::to_wstring(number); !taken.count(candidate))
            return candidate;
}

XObject& XObject::SetName(const std::wstring& name, bool force)
{
    sg::Node* node = getNode();
    if (!node || (!force && !SupportsRenaming()))
        return *this;
    node->setName(ensureUniqueName(ValidObjectName(name)));
    return *this;
}

} // namespace KQX
