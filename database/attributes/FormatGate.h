#pragma once
/// \file
/// The seam between attributes and the file formats above them.
///
/// An attribute's own read and write of its XML and binary forms hands the
/// walk over its members, elements and nodes back to the loader or saver
/// that called it. Attributes, containers and nodes sit below the formats,
/// so they reach those walks only through these functions, which forward to
/// the named LoaderXML, LoaderBinary, SaverXML and SaverBinary members
/// (formats/FormatGate.cpp). Each answers what the member answers.

#include "database/base/Forward.h"

#include <string>

namespace db::formatgate {

/// LoaderXML::readNodeMembers.
bool readNodeMembers(LoaderXML& loader, Node& node, XMLElement& element, const std::wstring& namespaceID,
                     int formatVersion);
/// LoaderXML::readCompoundMembers.
bool readCompoundMembers(LoaderXML& loader, CompoundAttribute& compound, XMLElement& element,
                         const std::wstring& namespaceID, int formatVersion);
/// LoaderXML::readNodeContainer.
bool readNodeContainer(LoaderXML& loader, NodeContainer& container, XMLElement& element,
                       const std::wstring& namespaceID, int formatVersion);
/// LoaderXML::readAttributeArray.
bool readAttributeArray(LoaderXML& loader, AttributeArray& array, XMLElement& element,
                        const std::wstring& namespaceID, int formatVersion);

/// LoaderBinary::readMemberList.
bool readMemberList(LoaderBinary& loader, CompositeAttribute& composite, InputStream& stream,
                    const std::wstring& namespaceID);
/// LoaderBinary::readNodeContainer.
bool readNodeContainer(LoaderBinary& loader, NodeContainer& container, InputStream& stream,
                       const std::wstring& namespaceID);
/// LoaderBinary::readAttributeArray.
bool readAttributeArray(LoaderBinary& loader, AttributeArray& array, InputStream& stream,
                        const std::wstring& namespaceID);

/// LoaderBinary::readPointerTarget.
bool readPointerTarget(LoaderBinary& loader, PointerAttribute& pointer, InputStream& stream);

/// The reference resolver of the loader (Loader::getReferenceResolver), or null.
ReferenceResolver* getReferenceResolver(LoaderXML& loader);
/// The reference resolver of the loader (Loader::getReferenceResolver), or null.
ReferenceResolver* getReferenceResolver(LoaderBinary& loader);

/// SaverXML::writeNodeStartElement.
bool writeNodeStartElement(SaverXML& saver, Node& node, XMLWriter& writer, Attribute& root);
/// SaverXML::writeMembers.
bool writeMembers(SaverXML& saver, CompositeAttribute& composite, XMLWriter& writer, Attribute& root);
/// SaverXML::writeNodeContainer.
bool writeNodeContainer(SaverXML& saver, NodeContainer& container, XMLWriter& writer, Attribute& root);
/// SaverXML::placedTargetPath.
bool placedTargetPath(const SaverXML& saver, const Attribute& target, Attribute& root, std::wstring& path);

/// SaverBinary::writeAttributeRecord.
bool writeAttributeRecord(SaverBinary& saver, Attribute& attribute, OutputStream& stream, Attribute& root);
/// SaverBinary::writeNodeRecord.
bool writeNodeRecord(SaverBinary& saver, Node& node, OutputStream& stream, Attribute& root);
/// SaverBinary::writeMemberList.
bool writeMemberList(SaverBinary& saver, CompositeAttribute& composite, OutputStream& stream, Attribute& root);
/// SaverBinary::writeNodeContainer.
bool writeNodeContainer(SaverBinary& saver, NodeContainer& container, OutputStream& stream, Attribute& root);
/// SaverBinary::writeAttributeArray.
bool writeAttributeArray(SaverBinary& saver, AttributeArray& array, OutputStream& stream, Attribute& root);
/// SaverBinary::writePointerTarget.
bool writePointerTarget(SaverBinary& saver, const Attribute* target, OutputStream& stream, Attribute& root);

/// Saves `attribute` in the binary format (UCS-2 strings, no options) into
/// `block`; false when the save fails.
bool saveBinaryToMemoryBlock(Attribute& attribute, MemoryBlock& block);

} // namespace db::formatgate
