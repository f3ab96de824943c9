/*
 * Forwards free functions to the members of the XML and binary loaders and savers, so that code
 * including the gate's header can reach them without the format classes' own headers. The type of
 * the loader or saver argument picks the format where names are shared. Results come back
 * unchanged, and stream position, nesting depth and resolver stay with the object passed in. The
 * last function differs: it builds its own stream and saver.
 */
#include "database/attributes/FormatGate.h"

#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/streams/MemoryOutputStream.h"

namespace db::formatgate {

bool readNodeMembers(LoaderXML& loader, Node& node, XMLElement& element, const std::wstring& namespaceID,
                     int formatVersion)
{
    return loader.readNodeMembers(node, element, namespaceID, formatVersion);
}

bool readCompoundMembers(LoaderXML& loader, CompoundAttribute& compound, XMLElement& element,
                         const std::wstring& namespaceID, int formatVersion)
{
    return loader.readCompoundMembers(compound, element, namespaceID, formatVersion);
}

bool readNodeContainer(LoaderXML& loader, NodeContainer& container, XMLElement& element,
                       const std::wstring& namespaceID, int formatVersion)
{
    return loader.readNodeContainer(container, element, namespaceID, formatVersion);
}

bool readAttributeArray(LoaderXML& loader, AttributeArray& array, XMLElement& element,
                        const std::wstring& namespaceID, int formatVersion)
{
    return loader.readAttributeArray(array, element, namespaceID, formatVersion);
}

// The binary readers take no format version, because LoaderBinary keeps the one it read from the
// stream's header. Its quick path for known members runs only when the stream is the loader's own
// counting stream; another stream is read field by field.
bool readMemberList(LoaderBinary& loader, CompositeAttribute& composite, InputStream& stream,
                    const std::wstring& namespaceID)
{
    return loader.readMemberList(composite, stream, namespaceID);
}

// Nodes are added one at a time, each after its members are read, so a failure at the third node
// leaves the first two in the container.
bool readNodeContainer(LoaderBinary& loader, NodeContainer& container, InputStream& stream,
                       const std::wstring& namespaceID)
{
    return loader.readNodeContainer(container, stream, namespaceID);
}

// The stored element type code must equal that of the array's element definition, and this is
// checked before the count is read. New elements go behind those the array already holds.
bool readAttributeArray(LoaderBinary& loader, AttributeArray& array, InputStream& stream,
                        const std::wstring& namespaceID)
{
    return loader.readAttributeArray(array, stream, namespaceID);
}

// Success means that the reference is registered with the resolver, not that the pointer has its
// target. Record numbers count from the start of this load: with 5 records already in the
// resolver, record 2 is registered as 7.
bool readPointerTarget(LoaderBinary& loader, PointerAttribute& pointer, InputStream& stream)
{
    return loader.readPointerTarget(pointer, stream);
}

// The resolver belongs to the loader unless the caller supplied one, so the pointer must not be
// kept beyond the loader's life.
ReferenceResolver* getReferenceResolver(LoaderXML& loader) { return loader.getReferenceResolver(); }

ReferenceResolver* getReferenceResolver(LoaderBinary& loader) { return loader.getReferenceResolver(); }

bool writeNodeStartElement(SaverXML& saver, Node& node, XMLWriter& writer, Attribute& root)
{
    return saver.writeNodeStartElement(node, writer, root);
}

bool writeMembers(SaverXML& saver, CompositeAttribute& composite, XMLWriter& writer, Attribute& root)
{
    return saver.writeMembers(composite, writer, root);
}

bool writeNodeContainer(SaverXML& saver, NodeContainer& container, XMLWriter& writer, Attribute& root)
{
    return saver.writeNodeContainer(container, writer, root);
}

bool placedTargetPath(const SaverXML& saver, const Attribute& target, Attribute& root, std::wstring& path)
{
    return saver.placedTargetPath(target, root, path);
}

bool writeAttributeRecord(SaverBinary& saver, Attribute& attribute, OutputStream& stream, Attribute& root)
{
    return saver.writeAttributeRecord(attribute, stream, root);
}

bool writeNodeRecord(SaverBinary& saver, Node& node, OutputStream& stream, Attribute& root)
{
    return saver.writeNodeRecord(node, stream, root);
}

bool writeMemberList(SaverBinary& saver, CompositeAttribute& composite, OutputStream& stream, Attribute& root)
{
    return saver.writeMemberList(composite, stream, root);
}

bool writeNodeContainer(SaverBinary& saver, NodeContainer& container, OutputStream& stream, Attribute& root)
{
    return saver.writeNodeContainer(container, stream, root);
}

bool writeAttributeArray(SaverBinary& saver, AttributeArray& array, OutputStream& stream, Attribute& root)
{
    return saver.writeAttributeArray(array, stream, root);
}

bool writePointerTarget(SaverBinary& saver, const Attribute* target, OutputStream& stream, Attribute& root)
{
    // The saver's member takes the stream before the target, the reverse of the gate's order.
    return saver.writePointerTarget(stream, target, root);
}

bool saveBinaryToMemoryBlock(Attribute& attribute, MemoryBlock& block)
{
    // The saver is declared after the stream it writes to, and so is destroyed first.
    MemoryOutputStream stream(block, UCS2Encoding);
    SaverBinary saver(stream, 0);
    return saver.save(attribute);
}

} // namespace db::formatgate
