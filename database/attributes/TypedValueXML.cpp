/*
 * Shared refusal checks for reading lists and values from XML. Each check logs its reason and
 * answers false, so a caller only has to stop and pass the failure on. The list readers fill their
 * output before judging it, so `size` and `index` may hold a refused number after false.
 */
#include "database/attributes/TypedValueXML.h"

#include "database/base/Log.h"
#include "database/xml/XMLElement.h"

namespace db {

bool xmlValueFormUnavailable(const wchar_t* family, const wchar_t* operation)
{
    logError(L"%s::%s() failed. XML loading and saving are not available", family, operation);
    return false;
}

} // namespace db

namespace db::typedxml {

bool require(bool found, const wchar_t* name, const wchar_t* family)
{
    if (!found)
        logError(L"Missing XML attribute '%s' in %s::readValueXML()", name, family);
    return found;
}

bool readListSize(const XMLElement& element, const wchar_t* family, bool childrenWithin, int& size)
{
    // The size must be read first, because the checks below compare it.
    if (!require(element.getAttributeAsInt(L"size", size, true), L"size", family))
        return false;
    if (size < 0) {
        logError(L"The list '%s' has the size %d, which no list has (%s::readValueXML())",
                 std::wstring(element.getName()).c_str(), size, family);
        return false;
    }
    // Both conditions must hold to refuse: with 3 children, a size of 4194304 passes and 4194305
    // does not.
    if (size > kMaxListSize && size > element.getChildCount()) {
        logError(L"The list '%s' claims %d elements, more than the file holds (%s::readValueXML())",
                 std::wstring(element.getName()).c_str(), size, family);
        return false;
    }
    // Fewer children than `size` pass; 3 children with size 2 do not.
    if (childrenWithin && element.getChildCount() > size) {
        logError(L"%d child elements exceed size %d in %s::readValueXML()", element.getChildCount(), size, family);
        return false;
    }
    return true;
}

bool readElementIndex(const XMLElement& child, int size, const wchar_t* family, int& index)
{
    if (!require(child.getAttributeAsInt(L"i", index, true), L"i", family))
        return false;
    // With size 3 the indices 0 to 2 pass; with size 0 none does.
    if (index < 0 || index >= size) {
        logError(L"Invalid element index %d in %s::readValueXML()", index, family);
        return false;
    }
    return true;
}

} // namespace db::typedxml
