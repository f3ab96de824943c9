#include "database/attributes/Attribute.h"

#include "database/Library.h"

// The element head, the binary record and the memory-block save of the
// attribute base go through the savers (options, exclusion), which this
// library does not have yet: every call fails with one error line.

namespace db {

bool Attribute::writeStartElementXML(XMLWriter&, SaverXML&, Attribute&)
{
    logError(L"Attribute::writeStartElementXML() failed. XML saving is not available");
    return false;
}

bool Attribute::writeBinary(OutputStream&, SaverBinary&, Attribute&)
{
    logError(L"Attribute::writeBinary() failed. Binary saving is not available");
    return false;
}

bool Attribute::writeXML(XMLWriter& writer, SaverXML& saver, Attribute& root)
{
    if (!writeStartElementXML(writer, saver, root) || !writeValueXML(writer, saver, root))
        return false;
    logError(L"Attribute::writeXML() failed. XML saving is not available");
    return false;
}

bool Attribute::saveToMemoryBlock(MemoryBlock&)
{
    logError(L"Attribute::saveToMemoryBlock() failed. Binary saving is not available");
    return false;
}

} // namespace db

namespace db {

bool xmlValueFormUnavailable(const wchar_t* family, const wchar_t* operation)
{
    logError(L"%s::%s() failed. XML loading and saving are not available", family, operation);
    return false;
}

} // namespace db
