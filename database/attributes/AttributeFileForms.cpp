#include "database/attributes/Attribute.h"

#include "database/Library.h"
#include "database/attributes/ArrayAttribute.h"
#include "database/io/MemoryOutputStream.h"
#include "database/io/SaverBinary.h"
#include "database/io/XMLWriter.h"

// The binary record belongs to the binary format: the saver writes it.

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

bool Attribute::writeBinary(OutputStream& stream, SaverBinary& saver, Attribute& root)
{
    return saver.writeAttributeRecord(*this, stream, root);
}

bool Attribute::writeXML(XMLWriter& writer, SaverXML& saver, Attribute& root)
{
    if (!writeStartElementXML(writer, saver, root) || !writeValueXML(writer, saver, root))
        return false;
    writer << EndElement;
    return true;
}

bool Attribute::saveToMemoryBlock(MemoryBlock& block)
{
    MemoryOutputStream stream(block, UCS2Encoding);
    SaverBinary saver(stream, 0);
    return saver.save(this);
}

} // namespace db

namespace db {

bool xmlValueFormUnavailable(const wchar_t* family, const wchar_t* operation)
{
    logError(L"%s::%s() failed. XML loading and saving are not available", family, operation);
    return false;
}

} // namespace db
