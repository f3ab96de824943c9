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

/// The names of the object's siblings that begin with `prefix`. Only those
/// can clash with `prefix` or with `prefix` and a number, so the others are
/// not copied: an object with many siblings (a rig's helper nodes under its
/// solver) would otherwise copy every sibling's name for each new one.
std::set<std::wstring> siblingNamesStartingWith(const XObject& object, const std::wstring& prefix)
{
    KQutils::Vector<XObject> siblings;
    object.SiblingObjects(siblings);
    std::set<std::wstring> names;
    for (const XObject& sibling : siblings)
        if (const std::wstring& name = sibling.Name(); name.starts_with(prefix))
            names.insert(name);
    return names;
}

} // namespace

bool XObject::isUniqueName(const std::wstring& name) const
{
    return !siblingNamesStartingWith(*this, name).count(name);
}

std::wstring XObject::ensureUniqueName(const std::wstring& name) const
{
    const std::set<std::wstring> taken = siblingNamesStartingWith(*this, name);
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
