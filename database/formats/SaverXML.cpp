/*
 * Streams an attribute tree as XML through one writer whose stream remembers failures. doSave
 * opens the root element and hands over to the attribute's writeXML, passing this saver along;
 * writeMembers and writeNodeContainer call writeXML again for what lies below. Nodes have to be
 * placed before the save, since container output and pointer paths both consult that list.
 */
#include "database/formats/SaverXML.h"

#include "database/base/Log.h"
#include "database/base/ProductIdentity.h"
#include "database/nodes/NodeContainer.h"
#include "database/xml/XMLAttribute.h"
#include "database/nodes/Node.h"

#include <vector>

namespace db {

bool SaverXML::CheckedStream::write(const char* bytes, unsigned count)
{
    const bool ok = m_target.write(bytes, count);
    // Never cleared here, so one lost write still counts after later ones succeed.
    if (!ok)
        m_failed = true;
    return ok;
}

// m_checked is declared before m_writer and therefore exists when the writer is bound to it; keep
// that member order.
SaverXML::SaverXML(OutputStream& stream, int options)
    : Saver(stream, options), m_checked(stream), m_writer(m_checked, !hasOption(SaverCompact))
{
}

SaverXML::~SaverXML() = default;

bool SaverXML::doSave(Attribute& attribute)
{
    m_writer << XMLDeclaration();
    m_writer << StartElement << kRootElement;
    m_writer << XMLAttribute(L"product", getProductID());
    m_writer << XMLAttribute(L"productVersion", getProductVersion());
    m_writer << XMLAttribute(L"formatVersion", kFormatVersion);
    if (!attribute.writeXML(m_writer, *this, attribute))
        return false;
    m_writer << EndElement;
    // The << calls above go unchecked, so a stream failure shows up only in this flag, read once
    // the end tag is written.
    if (m_checked.failed()) {
        logError(L"SaverXML failed to write the document to its stream");
        return false;
    }
    return true;
}

bool SaverXML::writeNodeStartElement(Node& node, XMLWriter& writer, Attribute& root)
{
    writer << StartElement << node.getClassID();
    writer << XMLAttribute(L"name", node.getName());
    writer << XMLAttribute(L"type", L"node");
    // With a save root that is not a node there is no namespace to compare with, and none is
    // written.
    if (Node* rootNode = root.asNode())
        if (&node == rootNode || node.getNamespaceID() != rootNode->getNamespaceID())
            writer << XMLAttribute(L"namespace", node.getNamespaceID());
    return true;
}

bool SaverXML::writeMembers(CompositeAttribute& composite, XMLWriter& writer, Attribute& root)
{
    const bool node = composite.isNode();
    for (unsigned i = 0; i < composite.size(); ++i) {
        Attribute* member = composite.getAttribute(i);
        if (!member || !shouldWriteMember(composite, *member))
            continue;
        if (node && member->getDef().hasFlag(ATTRDEF_NODE_NAME))
            continue;
        if (!member->writeXML(writer, *this, root))
            return false;
    }
    return true;
}

bool SaverXML::writeNodeContainer(NodeContainer& container, XMLWriter& writer, Attribute& root)
{
    for (unsigned i = 0; i < container.size(); ++i) {
        Node* node = container.getNode(i);
        if (!node || !shouldWriteMember(container, *node))
            continue;
        if (!node->writeXML(writer, *this, root))
            return false;
    }
    // Placed nodes are matched by container address and are not put through shouldWriteMember.
    for (const auto& [node, into] : m_placed)
        if (into == &container && !node->writeXML(writer, *this, root))
            return false;
    return true;
}

void SaverXML::placeInto(Node& node, NodeContainer& container) { m_placed.emplace_back(&node, &container); }

bool SaverXML::placedTargetPath(const Attribute& target, Attribute& root, std::wstring& path) const
{
    for (const auto& [node, into] : m_placed) {
        if (&target != node && !target.isDescendantOf(node))
            continue;
        std::wstring inside;
        // Both paths include their starting point: container path R.C and inside path N.m join to
        // R.C.N.m.
        target.toDatabasePath(inside, node, true);
        into->toDatabasePath(path, &root, true);
        path += L'.';
        path += inside;
        return true;
    }
    return false;
}

} // namespace db
