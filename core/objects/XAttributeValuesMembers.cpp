// The members of composite attributes through the attribute handle.

#include "core/objects/XAttribute.h"

#include "core/application/XApplication.h"
#include "database/attributes/CompositeAttribute.h"

namespace KQX {

// Gives access to the members of a composite attribute by position, by name or as a whole list.
// Each method fetches the database attribute behind the handle and asks it for its composite form;
// a member found there is wrapped by related() into a new handle. The two single lookups log an
// error for an attribute that is no composite or lacks the member, and return an empty handle.
// Counting and listing stay silent and treat such an attribute as having no members.
int XAttribute::AttributeCount() const
{
    const db::Attribute* attribute = getAttribute();
    const db::CompositeAttribute* composite = attribute ? attribute->asComposite() : nullptr;
    return composite ? static_cast<int>(composite->getAttributeCount()) : 0;
}

namespace {

/// The composite of `attribute`; null, after the error line that names the
/// attribute, when it is none.
db::CompositeAttribute* compositeOrLog(db::Attribute& attribute, const XAttribute& handle)
{
    db::CompositeAttribute* composite = attribute.asComposite();
    if (!composite)
        XApplication::Instance().LogError(L"%ls is not a composite attribute", handle.Path().c_str());
    return composite;
}

} // namespace

XAttribute XAttribute::Attribute(int index) const
{
    db::Attribute* attribute = getAttribute();
    db::CompositeAttribute* composite = attribute ? compositeOrLog(*attribute, *this) : nullptr;
    if (!composite)
        return XAttribute();
    // The sign is tested before the cast, since -1 as unsigned would become a huge number. With
    // three members, 0 to 2 pass, while -1 and 3 reach the error line.
    if (index >= 0 && static_cast<unsigned>(index) < composite->getAttributeCount())
        return related(composite->getAttribute(static_cast<unsigned>(index)));
    XApplication::Instance().LogError(
        L"Unable to find an attribute with the index of \"%d\" in the composite attribute \"%ls\".", index,
        Path().c_str());
    return XAttribute();
}

XAttribute XAttribute::Attribute(const std::wstring& name) const
{
    db::Attribute* attribute = getAttribute();
    db::CompositeAttribute* composite = attribute ? compositeOrLog(*attribute, *this) : nullptr;
    if (!composite)
        return XAttribute();
    if (db::Attribute* member = composite->findAttribute(name))
        return related(member);
    XApplication::Instance().LogError(L"Unable to find an attribute named \"%ls\" in the composite attribute \"%ls\".",
                                      name.c_str(), Path().c_str());
    return XAttribute();
}

const XAttribute& XAttribute::Attributes(KQutils::Vector<XAttribute>& out) const
{
    // Cleared before any check, so a handle without a composite leaves the list empty, not filled
    // with earlier entries. Null members are skipped below, so a position in the list can differ
    // from the member index.
    out.clear();
    const db::Attribute* attribute = getAttribute();
    const db::CompositeAttribute* composite = attribute ? attribute->asComposite() : nullptr;
    const unsigned count = composite ? composite->getAttributeCount() : 0;
    for (unsigned i = 0; i < count; ++i)
        if (db::Attribute* member = composite->getAttribute(i))
            out.push_back(related(member));
    return *this;
}

} // namespace KQX
