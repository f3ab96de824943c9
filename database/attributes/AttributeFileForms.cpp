/*
 * Writes an attribute out as XML, as a binary record or into a memory block. The XML form is built
 * here, start element first, then the value, then the end; both binary forms are handed to
 * formatgate.
 */
#include "database/attributes/Attribute.h"

#include "database/attributes/FormatGate.h"
#include "database/attributes/ArrayAttribute.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/xml/XMLWriter.h"

// The binary record belongs to the binary format: the saver writes it.

namespace db {

const std::wstring& Attribute::getXMLElementTag() const
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::wstring elementTag(L"elem");
    return isArrayElement() ? elementTag : getName();
}

bool Attribute::writeStartElementXML(XMLWriter& writer, SaverXML& saver, Attribute& root)
{
    writer << StartElement << getXMLElementTag();
    writer << XMLAttribute(L"type", m_def->getXMLTypeName());
    // CompositeAttribute derives from ArrayAttribute as well, so compounds and node containers are
    // excluded explicitly before the array's own XML attributes are written.
    if (isArray() && !isCompound() && !isNodeContainer())
        asArray()->writeStartArrayXML(writer, saver, root);
    if (isDynamic())
        writer << XMLAttribute(L"dynamic", L"true");
    return true;
}

bool Attribute::writeBinary(OutputStream& stream, SaverBinary& saver, Attribute& root)
{
    return formatgate::writeAttributeRecord(saver, *this, stream, root);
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
    return formatgate::saveBinaryToMemoryBlock(*this, block);
}

} // namespace db
