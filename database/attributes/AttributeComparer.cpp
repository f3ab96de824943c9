#include "database/attributes/AttributeComparer.h"

#include "database/attributes/Attribute.h"

namespace db {

bool AttributeNameComparer::compare(const Attribute& a, const Attribute& b) const
{
    // getName() of array elements answers a shared buffer: copy the first
    // name before asking for the second.
    const std::wstring first = a.getName();
    return first < b.getName();
}

} // namespace db
