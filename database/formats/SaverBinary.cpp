/*
 * Writes an attribute tree as a binary stream: the tree's own writeBinary() and writeValueBinary()
 * call back into the record writers here, so a save recurses between the two. doSave() begins with
 * the header step, which also resets the state kept per stream: name table, record list and the
 * shared stack of member lists. Name indices depend on what was written earlier, so the order of
 * the fields is part of the format. The first non-null pointer starts a second walk that numbers
 * the node records, and each record written afterwards is checked against that numbering.
 * writeAttribute() is a separate path without header, name table or member filter.
 */
#include "database/formats/SaverBinary.h"

#include "database/base/Log.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/containers/AttributeArray.h"
#include "database/nodes/NodeContainer.h"
#include "database/streams/BinaryFields.h"
#include "database/streams/OutputStream.h"
#include "database/nodes/Node.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace db {

namespace {
/// Entries m_written has room for from the start: the member lists open at
/// once in a save of a few levels of nodes and compounds.
constexpr std::size_t kWrittenRoom = 64;

// Compares addresses only, so a search key may carry any number. std::less orders pointers to
// unrelated objects consistently, which the built-in < does not promise.
bool byAddress(const std::pair<const Attribute*, std::int32_t>& a, const std::pair<const Attribute*, std::int32_t>& b)
{
    return std::less<const Attribute*>()(a.first, b.first);
}
} // namespace

SaverBinary::SaverBinary(OutputStream& stream, int options) : Saver(stream, options) {}

bool SaverBinary::doSave(Attribute& attribute)
{
    if (!writeHeader())
        return false;
    // Set only while a save runs; writeNodeRecord() and writePointerTarget() number nothing while
    // it is null.
    m_saveRoot = &attribute;
    bool ok = attribute.writeBinary(getStream(), *this, attribute);
    // Each record was compared as it was written, so what remains to detect is a numbering longer
    // than the output: with 5 records numbered and 4 written, pointers could name a record the
    // stream lacks.
    if (ok && m_recordsNumbered && m_recordsWritten != m_records.size()) {
        logError(L"SaverBinary numbered the records of a save in another order than it writes them");
        ok = false;
    }
    // Cleared after a failure too, since these hold plain pointers into the saved tree and its
    // definitions, which must not be used once the save is over.
    m_saveRoot = nullptr;
    m_records.clear();
    m_recordsByAddress.clear();
    m_mayHoldRecords.clear();
    m_recordsNumbered = false;
    return ok;
}

bool SaverBinary::noteRecordWritten(const Node& node)
{
    if (!m_recordsNumbered) {
        m_records.push_back(&node);
        return true;
    }
    // The cursor advances only when a numbered record is left to compare with; a surplus record
    // fails here instead of reading past the end.
    return m_recordsWritten < m_records.size() && m_records[m_recordsWritten++] == &node;
}

// Swaps the records written so far out of m_records, refills it by the walk and requires the old
// list to be its beginning. If A and B are written and the walk gives A, B, C, the cursor becomes
// 2 and the next record must be C; a walk giving A, C, B fails at place 1.
bool SaverBinary::numberRecordsOfSave()
{
    std::vector<const Attribute*> written;
    written.swap(m_records);
    numberRecords(*m_saveRoot, true);
    m_recordsNumbered = true;
    m_recordsWritten = written.size();
    // The sizes are compared first because std::equal reads as many elements from m_records as the
    // written list has.
    return written.size() <= m_records.size() && std::equal(written.begin(), written.end(), m_records.begin());
}

void SaverBinary::numberRecords(Attribute& attribute, bool record)
{
    // Pushed before the members are visited, as writeNodeRecord() notes a node before writing its
    // members. A node that is an array element is written as a bare value and takes no number, but
    // records inside it do.
    if (record && attribute.isNode())
        m_records.push_back(&attribute);
    CompositeAttribute* composite = attribute.asComposite();
    // A node's or compound's member list and a node container's nodes are
    // records (those shouldWriteMember keeps); an attribute array's
    // elements are values. Only composites hold node records.
    const bool records = attribute.isNode() || attribute.isCompound() || attribute.isNodeContainer();
    if (!composite || (!records && !attribute.isAttributeArray()))
        return;
    for (unsigned i = composite->leadingEmbeddedLeaves(); i < composite->size(); ++i) {
        Attribute* member = composite->getAttribute(i);
        if (member && member->isComposite() && mayHoldRecords(member->getDef()) &&
            (!records || shouldWriteMember(*composite, *member)))
            numberRecords(*member, records);
    }
}

bool SaverBinary::mayHoldRecords(const AttributeDef& def)
{
    if (def.isNode() || def.isNodeContainer())
        return true;
    // The answer is looked up by the definition's address, so a kind of attribute that occurs many
    // times in the tree is examined once per save.
    if (const auto kept = m_mayHoldRecords.find(&def); kept != m_mayHoldRecords.end())
        return kept->second;
    // A definition that reaches itself again answers true there: the
    // answer may only err towards walking.
    m_mayHoldRecords[&def] = true;
    bool may = false;
    if (const AttributeArrayDef* array = def.asAttributeArray()) {
        may = mayHoldRecords(array->getElementDef());
    } else if (const CompositeAttributeDef* composite = def.asComposite()) {
        for (int i = 0; !may && i < composite->getAttributeDefCount(); ++i)
            if (const AttributeDef* member = composite->getAttributeDef(static_cast<unsigned>(i)))
                may = mayHoldRecords(*member);
    }
    // Replaces the provisional true. The map is indexed anew because the nested calls may have
    // inserted entries, and a rehash invalidates iterators.
    m_mayHoldRecords[&def] = may;
    return may;
}

std::int32_t SaverBinary::recordNumberOf(const Attribute& node)
{
    // Built on the first request and then kept, which is sound because m_records no longer changes
    // once the records are numbered; it must not be called before that.
    if (m_recordsByAddress.empty() && !m_records.empty()) {
        m_recordsByAddress.reserve(m_records.size());
        for (std::size_t i = 0; i < m_records.size(); ++i)
            m_recordsByAddress.emplace_back(m_records[i], static_cast<std::int32_t>(i));
        std::sort(m_recordsByAddress.begin(), m_recordsByAddress.end(), byAddress);
    }
    // Finds the first entry whose address is not below the node's, hence the equality test after
    // it. With records at addresses 30 and 10, the sorted pairs are (10, 1) and (30, 0): 30 yields
    // number 0, while 20 also lands on (30, 0) but differs and yields -1.
    const auto found = std::lower_bound(m_recordsByAddress.begin(), m_recordsByAddress.end(),
                                        std::make_pair(&node, std::int32_t{-1}), byAddress);
    return found != m_recordsByAddress.end() && found->first == &node ? found->second : -1;
}

bool SaverBinary::writeHeader()
{
    OutputStream& stream = getStream();
    if (stream.getEncoding() != UCS2Encoding) {
        logError(L"SaverBinary does not support this encoding");
        return false;
    }
    // Indices and record numbers count from 0 in each stream, so nothing may carry over from an
    // earlier one.
    m_nameIndices.clear();
    m_records.clear();
    m_recordsByAddress.clear();
    m_recordsNumbered = false;
    m_recordsWritten = 0;
    m_written.clear();
    m_written.reserve(kWrittenRoom);
    if (!stream.write(kMagic, kMagicSize) || !BinaryFields::writeInt(stream, -kVersion))
        return false;
    std::vector<std::wstring> options;
    if (writesRuntimeIDs())
        options.emplace_back(kRuntimeIDsOption);
    if (!BinaryFields::writeInt(stream, static_cast<std::int32_t>(options.size())))
        return false;
    for (const std::wstring& option : options)
        if (!BinaryFields::writeString(stream, option))
            return false;
    return true;
}

bool SaverBinary::writeAttributeRecord(Attribute& attribute, OutputStream& stream, Attribute& root)
{
    if (!BinaryFields::writeChar(stream, attribute.getDef().getTypeCode()) ||
        !writeName(stream, attribute.getName()) || !BinaryFields::writeBool(stream, attribute.isDynamic()))
        return false;
    if (writesRuntimeIDs() && !BinaryFields::writeInt(stream, attribute.getRuntimeID()))
        return false;
    return attribute.writeValueBinary(stream, *this, root);
}

bool SaverBinary::writeNodeRecord(Node& node, OutputStream& stream, Attribute& root)
{
    // Noted before any byte of the record and before its members, so an owner's number is lower
    // than those of the nodes inside it.
    if (m_saveRoot && !noteRecordWritten(node)) {
        logError(L"SaverBinary numbered the records of node '%s' in another order than it writes them",
                 node.getName().c_str());
        return false;
    }
    if (!BinaryFields::writeChar(stream, 'N') || !writeName(stream, node.getNamespaceID()) ||
        !writeName(stream, node.getClassID()))
        return false;
    // An embedded node's name tells the reader of its owner's member list
    // which member the record is for; the stream's own record has no owner
    // to look in (its reader knows its node), so it carries none.
    if (node.isEmbedded() && &node != &root && !writeName(stream, node.getName()))
        return false;
    if (writesRuntimeIDs() && !BinaryFields::writeInt(stream, node.getRuntimeID()))
        return false;
    return node.writeValueBinary(stream, *this, root);
}

bool SaverBinary::writeMemberList(CompositeAttribute& composite, OutputStream& stream, Attribute& root)
{
    // The members are collected before anything is written because their count precedes them in
    // the stream. Of five members with two left out, the count is 3.
    const std::size_t first = m_written.size();
    for (unsigned i = 0; i < composite.size(); ++i) {
        Attribute* member = composite.getAttribute(i);
        if (member && shouldWriteMember(composite, *member))
            m_written.push_back(member);
    }
    return writeListedRecords(first, stream, root);
}

bool SaverBinary::writeNodeContainer(NodeContainer& container, OutputStream& stream, Attribute& root)
{
    const std::size_t first = m_written.size();
    for (unsigned i = 0; i < container.size(); ++i) {
        Node* node = container.getNode(i);
        if (node && shouldWriteMember(container, *node))
            m_written.push_back(node);
    }
    return writeListedRecords(first, stream, root);
}

bool SaverBinary::writeListedRecords(std::size_t first, OutputStream& stream, Attribute& root)
{
    // Fixed before the loop, as nested lists lengthen m_written meanwhile. If this list holds
    // entries 0 to 2, a nested one starts at 3 and shrinks the vector back to 3 when done, so
    // entry 1 is still in place for the next step.
    const std::size_t end = m_written.size();
    bool ok = BinaryFields::writeInt(stream, static_cast<std::int32_t>(end - first));
    // By index: the records of nested lists push onto m_written, which may
    // move its elements, and take their entries off again before returning.
    for (std::size_t i = first; ok && i < end; ++i)
        ok = m_written[i]->writeBinary(stream, *this, root);
    m_written.resize(first);
    return ok;
}

bool SaverBinary::writeAttributeArray(AttributeArray& array, OutputStream& stream, Attribute& root)
{
    // The count is the full size, so the loop below filters no element, unlike the member lists.
    if (!BinaryFields::writeChar(stream, array.getElementDef().getTypeCode()) ||
        !BinaryFields::writeInt(stream, static_cast<std::int32_t>(array.size())))
        return false;
    for (unsigned i = 0; i < array.size(); ++i) {
        Attribute* element = array.getAttribute(i);
        if (writesRuntimeIDs() && !BinaryFields::writeInt(stream, element->getRuntimeID()))
            return false;
        if (!element->writeValueBinary(stream, *this, root))
            return false;
    }
    return true;
}

bool SaverBinary::writePointerTarget(OutputStream& stream, const Attribute* target, Attribute& root)
{
    // A null pointer needs no numbers and does not start the walk.
    if (m_saveRoot && target && !m_recordsNumbered && !numberRecordsOfSave()) {
        logError(L"SaverBinary numbered the records of a save in another order than it writes them");
        return false;
    }
    // Climbs from the target itself to the nearest node with a record. For a member of node number
    // 4 the first step gives -1 and the parent gives 4, with the path leading from that node; a
    // node left out of the save is passed over in favour of one further up.
    for (const Attribute* node = m_saveRoot ? target : nullptr; node; node = node->getParentAttribute()) {
        const std::int32_t number = node->isNode() ? recordNumberOf(*node) : -1;
        if (number < 0)
            continue;
        m_pointerPath.clear();
        target->toDatabasePath(m_pointerPath, const_cast<Attribute*>(node), false);
        return BinaryFields::writeInt(stream, number) && BinaryFields::writeString(stream, m_pointerPath);
    }
    // The buffer still holds the previous pointer's path, and for a null target nothing else would
    // empty it.
    m_pointerPath.clear();
    if (target)
        target->toDatabasePath(m_pointerPath, &root, true);
    return BinaryFields::writeInt(stream, -1) && BinaryFields::writeString(stream, m_pointerPath);
}

bool SaverBinary::writeAttribute(Attribute& attribute, OutputStream& stream)
{
    if (!BinaryFields::writeChar(stream, attribute.getDef().getTypeCode()) ||
        !BinaryFields::writeInt(stream, attribute.getRuntimeID()) ||
        !BinaryFields::writeInt(stream, attribute.getSavedFlags()))
        return false;

    if (Node* node = attribute.asNode()) {
        StringAttribute* nameMember = node->getNameAttribute();
        if (!BinaryFields::writeString(stream, node->getNamespaceID()) ||
            !BinaryFields::writeString(stream, node->getClassID()) ||
            !BinaryFields::writeString(stream, node->getName()) ||
            !BinaryFields::writeInt(stream, nameMember ? nameMember->getRuntimeID() : -1))
            return false;
        // The name member is left out because the name and that member's runtime ID are already in
        // the fields above.
        std::vector<Attribute*> members;
        for (unsigned i = 0; i < node->size(); ++i)
            if (Attribute* m = node->getAttribute(i); m && !m->getDef().hasFlag(ATTRDEF_NODE_NAME))
                members.push_back(m);
        if (!writeWholeMemberList(members, stream)) {
            logError(L"SaverBinary::writeAttribute() failed to write node");
            return false;
        }
        return true;
    }

    if (!BinaryFields::writeString(stream, attribute.getName()) ||
        !BinaryFields::writeBool(stream, attribute.isDynamic()))
        return false;

    if (NodeContainer* container = attribute.asNodeContainer()) {
        if (!BinaryFields::writeInt(stream, static_cast<std::int32_t>(container->size())))
            return false;
        for (unsigned i = 0; i < container->size(); ++i) {
            Node* node = container->getNode(i);
            // The count is already in the stream, so a missing node fails the record; skipping it
            // would leave fewer nodes than announced.
            if (!node || !writeAttribute(*node, stream)) {
                const std::wstring containerName = container->getName();
                logError(L"Failed to write node container '%s' of node '%s'", containerName.c_str(),
                         node ? node->getName().c_str() : L"");
                return false;
            }
        }
        return true;
    }
    if (attribute.isCompound() || attribute.isAttributeArray()) {
        CompositeAttribute& composite = *attribute.asComposite();
        std::vector<Attribute*> members;
        for (unsigned i = 0; i < composite.size(); ++i)
            if (Attribute* m = composite.getAttribute(i); m && !m->getDef().hasFlag(ATTRDEF_NODE_NAME))
                members.push_back(m);
        if (!writeWholeMemberList(members, stream)) {
            logError(L"SaverBinary::writeAttribute() failed to write composite attribute");
            return false;
        }
        return true;
    }
    if (PointerAttribute* pointer = attribute.asPointer()) {
        // The target is found again by its runtime ID when the record is read.
        Attribute* target = pointer->getStoredTarget();
        return BinaryFields::writeInt(stream, target ? target->getRuntimeID() : -1);
    }
    // The attribute is passed as its own root, since this record stands apart from any save.
    if (!attribute.writeValueBinary(stream, *this, attribute)) {
        const std::wstring name = attribute.getName();
        logError(L"Attribute::writeValueBinary() failed for attribute '%s'", name.c_str());
        return false;
    }
    return true;
}

bool SaverBinary::writeWholeMemberList(const std::vector<Attribute*>& members, OutputStream& stream)
{
    if (!BinaryFields::writeInt(stream, static_cast<std::int32_t>(members.size())))
        return false;
    for (Attribute* member : members)
        if (!writeAttribute(*member, stream))
            return false;
    return true;
}

// The names A, B, A are written as 0 with the string, 1 with the string, then 0 alone. The table
// takes a new name before the stream does, so after a failed write the two may disagree and the
// caller must give up the stream.
bool SaverBinary::writeName(OutputStream& stream, const std::wstring& name)
{
    const auto [index, isNew] = m_nameIndices.add(name);
    if (!BinaryFields::writeInt(stream, index))
        return false;
    return !isNew || BinaryFields::writeString(stream, name);
}

} // namespace db
