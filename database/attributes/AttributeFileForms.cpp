#include "database/attributes/Attribute.h"

#include "database/Library.h"
#include "database/attributes/ArrayAttribute.h"
#include "database/io/XMLWriter.h"

// The XML element head needs only the writer. The binary record and the
// memory-block save go through the binary saver (its runtime-ID option),
// which this library does not have yet: those calls fail with one error line.

namespace db {

const std::wstring& Attribute::getXMLElementTag() const
{
    static const std::wstring elementTag(L"elem");
    return isArrayElement() ? elementTag : getName();
}

bool Attribute::writeStartElementXML(XMLWriter& writer, SaverXML& saver, Attribute& root)
{
    writer << StartElement << getXMLElementTag();
    writer << XMLAttribute(L"type", m_def->getXMLTypeName());
    if (isArray() && !isCompound() && !isNodeContainer())
        asArray()->writeStartArrayXML(writer, saver, root);
    if (isDynamic())
        writer << XMLAttribute(L"dynamic", L"true");
    return true;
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
    writer << EndElement;
    return true;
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
