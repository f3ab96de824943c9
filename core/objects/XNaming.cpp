// Naming an object: the characters a name may not hold, and names made
// unique among the object's siblings.

#include "core/objects/XObject.h"

#include "scenegraph/scene/Node.h"

#include <algorithm>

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

/// The parent whose children are the object's siblings; null for an object
/// without one (no sibling can clash then).
const sg::Node* namingParent(const XObject& object)
{
    const sg::Node* node = object.getNode();
    return node ? node->getParent(0) : nullptr;
}

} // namespace

bool XObject::isUniqueName(const std::wstring& name) const
{
    const sg::Node* parent = namingParent(*this);
    return !parent || !parent->hasOtherChildNamed(name, getNode());
}

std::wstring XObject::ensureUniqueName(const std::wstring& name) const
{
    // The parent answers from its children's name index instead of a list
    // of every sibling: a script making thousands of default-named objects
    // under one parent would otherwise copy every name for each new one.
    const sg::Node* parent = namingParent(*this);
    if (!parent || !parent->hasOtherChildNamed(name, getNode()))
        return name;
    return parent->firstFreeNumberedChildName(name, getNode());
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
