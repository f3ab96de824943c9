#include "database/formats/LoaderBinary.h"

#include "database/base/Log.h"
#include "database/changes/Database.h"
#include "database/nodes/Registry.h"
#include "database/attributes/ReferenceResolver.h"
#include "database/attributes/DynamicAttributeMaker.h"
#include "database/attributes/ValueKinds.h"
#include "database/base/NameUtils.h"
#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/QuaternionAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/AttributeType.h"
#include "database/attributes/UpdateFlags.h"
#include "database/containers/AttributeArray.h"
#include "database/nodes/NodeContainer.h"
#include "database/streams/BinaryFields.h"
#include "database/formats/SaverBinary.h"
#include "database/nodes/Node.h"
#include "database/nodes/NodeDef.h"
#include "database/attributes/CompositeAttributeDef.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <typeinfo>

namespace db {

bool LoaderBinary::s_membersTakenDirectly = true;
bool LoaderBinary::s_elementsAppendedAsRun = true;

namespace {

// Smallest sizes of the items behind a count, for the check of counts
// against the data left.
constexpr unsigned kMinimumMemberRecord = 6;   // type code, empty name, dynamic flag
constexpr unsigned kMinimumNodeRecord = 13;    // 'N', two empty strings, member count
constexpr unsigned kMinimumElementValue = 1;   // a bool
constexpr unsigned kMinimumOptionString = 4;   // an empty string
constexpr unsigned kMinimumWholeRecord = 9;    // type code, runtime ID, flag word

} // namespace

LoaderBinary::CountingStream::CountingStream(InputStream& source) : m_source(source)
{
    unsigned size = 0;
    m_direct = source.getUnreadData(size);
    if (m_direct || source.getData(size)) {
        m_sized = true;
        m_size = size;
    }
}

unsigned LoaderBinary::CountingStream::read(char* buffer, unsigned count)
{
    if (!m_direct) {
        const unsigned n = m_source.read(buffer, count);
        m_read += n;
        return n;
    }
    if (!buffer || m_read >= m_size)
        return 0;
    const auto n = static_cast<unsigned>(std::min<std::uint64_t>(count, m_size - m_read));
    // Most reads are one field: copies of a known size compile to a move.
    const char* from = m_direct + m_read;
    if (n == 4)
        std::memcpy(buffer, from, 4);
    else if (n == 1)
        *buffer = *from;
    else
        std::memcpy(buffer, from, n);
    m_read += n;
    return n;
}

const char* LoaderBinary::CountingStream::getUnreadData(unsigned& size) const
{
    size = 0;
    if (!m_direct || m_read >= m_size)
        return nullptr;
    size = static_cast<unsigned>(std::min<std::uint64_t>(m_size - m_read, std::numeric_limits<unsigned>::max()));
    return m_direct + m_read;
}

unsigned LoaderBinary::CountingStream::skip(unsigned count)
{
    if (!m_direct) {
        const unsigned n = m_source.skip(count);
        m_read += n;
        return n;
    }
    const auto n = static_cast<unsigned>(std::min<std::uint64_t>(count, m_read < m_size ? m_size - m_read : 0));
    m_read += n;
    return n;
}

void LoaderBinary::CountingStream::settle()
{
    if (!m_direct || m_read == m_settled)
        return;
    m_source.skip(static_cast<unsigned>(m_read - m_settled));
    m_settled = m_read;
}

std::uint64_t LoaderBinary::CountingStream::remaining() const
{
    if (!m_sized)
        return std::numeric_limits<std::uint64_t>::max();
    return m_read < m_size ? m_size - m_read : 0;
}

LoaderBinary::LoaderBinary(InputStream& stream, int options, ReferenceResolver* resolver)
    : Loader(stream, options, resolver), m_counted(stream), m_firstRecord(getReferenceResolver()->getNodeRecordCount()),
      m_firstPathReference(getReferenceResolver()->getPathReferenceCount())
{
}

LoaderBinary::~LoaderBinary() { m_counted.settle(); }

bool LoaderBinary::canLoadInto(Attribute& target)
{
    unsigned size = 0;
    const char* data = getStream().getData(size);
    if (!data || size < SaverBinary::kMagicSize || std::memcmp(data, SaverBinary::kMagic, SaverBinary::kMagicSize)) {
        logWarning(L"Not a binary stream");
        return false;
    }
    return readHead(target);
}

bool LoaderBinary::readHeader()
{
    char magic[SaverBinary::kMagicSize];
    if (m_counted.read(magic, SaverBinary::kMagicSize) != SaverBinary::kMagicSize ||
        std::memcmp(magic, SaverBinary::kMagic, SaverBinary::kMagicSize)) {
        logWarning(L"Not a binary stream");
        return false;
    }
    // A stream of the first release has its option count here; later ones
    // have the version, negated, before it.
    std::int32_t count = 0;
    if (!BinaryFields::readInt(m_counted, count))
        return false;
    m_version = 1;
    if (count < 0) {
        if (count < -SaverBinary::kVersion) {
            logError(L"Binary stream version %lld is not supported", -static_cast<long long>(count));
            return false;
        }
        m_version = -count;
        if (!readCount(m_counted, count, kMinimumOptionString))
            return false;
    } else if (static_cast<std::uint64_t>(count) * kMinimumOptionString > m_counted.remaining()) {
        logError(L"Count %d in binary stream exceeds the data left", count);
        return false;
    }
    m_names.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        std::wstring option;
        if (!BinaryFields::readString(m_counted, option))
            return false;
        if (option == SaverBinary::kRuntimeIDsOption)
            m_streamContainsRuntimeIDs = true;
    }
    return true;
}

bool LoaderBinary::readCount(InputStream& stream, std::int32_t& count, unsigned minimumBytes)
{
    if (!BinaryFields::readInt(stream, count))
        return false;
    if (count < 0) {
        logError(L"Negative count %d in binary stream", count);
        return false;
    }
    if (&stream == &m_counted && static_cast<std::uint64_t>(count) * minimumBytes > m_counted.remaining()) {
        logError(L"Count %d in binary stream exceeds the data left", count);
        return false;
    }
    return true;
}

bool LoaderBinary::readRuntimeID(InputStream& stream, Attribute& attribute)
{
    if (!m_streamContainsRuntimeIDs)
        return true;
    std::int32_t id = 0;
    if (!BinaryFields::readInt(stream, id))
        return false;
    if (!m_keepRuntimeIDs)
        attribute.setRuntimeID(id);
    return true;
}

bool LoaderBinary::doLoad()
{
    const bool ok = checkPointerRecords(readDocument());
    m_counted.settle();
    return ok;
}

bool LoaderBinary::doLoad(Attribute& target)
{
    const bool ok = checkPointerRecords(readDocument(target));
    m_counted.settle();
    return ok;
}

void LoaderBinary::noteNodeRecord(Node& node)
{
    getReferenceResolver()->addNodeRecord(&node);
    ++m_recordsRead;
}

bool LoaderBinary::checkPointerRecords(bool readOK)
{
    if (readOK && m_highestPointerRecord >= m_recordsRead) {
        logError(L"Node record %d of a pointer in binary stream is not in the stream", m_highestPointerRecord);
        readOK = false;
    }
    if (!readOK) {
        // The load's nodes and their pointers may be gone: a resolver the
        // caller keeps must reach neither.
        getReferenceResolver()->forgetNodeRecordsFrom(m_firstRecord);
        getReferenceResolver()->forgetPathPointersFrom(m_firstPathReference);
    }
    return readOK;
}

bool LoaderBinary::readPointerTarget(PointerAttribute& pointer, InputStream& stream)
{
    std::int32_t record = -1;
    if (m_version >= SaverBinary::kFirstRecordPointerVersion && !BinaryFields::readInt(stream, record))
        return false;
    if (record < -1) {
        logError(L"Node record %d of a pointer in binary stream is not valid", record);
        return false;
    }
    if (!BinaryFields::readString(stream, m_pointerPath))
        return false;
    ReferenceResolver& resolver = *getReferenceResolver();
    if (record < 0) {
        resolver.addUnresolvedReference(&pointer, m_pointerPath);
        return true;
    }
    m_highestPointerRecord = std::max(m_highestPointerRecord, record);
    resolver.addRecordReference(&pointer, m_firstRecord + static_cast<std::size_t>(record), m_pointerPath);
    return true;
}

bool LoaderBinary::readDocument()
{
    if (!readHeader())
        return false;
    char code = 0;
    if (!BinaryFields::readChar(m_counted, code))
        return false;
    if (code != 'N') {
        logError(L"The record of binary stream holds no node (type '%c')", static_cast<unsigned char>(code));
        return false;
    }
    std::wstring namespaceScratch;
    std::wstring classScratch;
    const std::wstring* namespaceID = nullptr;
    const std::wstring* classID = nullptr;
    std::int32_t index = -1;
    if (!readName(m_counted, namespaceScratch, namespaceID, index) ||
        !readName(m_counted, classScratch, classID, index))
        return false;
    Node* node = makeNode(*namespaceID, *classID, std::wstring(), nullptr, true);
    if (!node) {
        logError(L"Failed to make node of type %s in namespace %s from binary stream", classID->c_str(),
                 namespaceID->c_str());
        return false;
    }
    setLoadedNode(node);
    noteNodeRecord(*node);
    return readRuntimeID(m_counted, *node) && node->readValueBinary(m_counted, *this, *namespaceID, 1);
}

bool LoaderBinary::readHead(Attribute& target)
{
    m_headRead = true;
    m_keepRuntimeIDs = target.getDatabase() != nullptr;
    if (!readHeader())
        return false;
    char code = 0;
    if (!BinaryFields::readChar(m_counted, code))
        return false;
    const std::wstring targetName = target.getName();
    if (code == 'N') {
        Node* node = target.asNode();
        std::wstring namespaceScratch;
        std::wstring classScratch;
        const std::wstring* namespaceID = &namespaceScratch;
        const std::wstring* classID = &classScratch;
        std::int32_t index = -1;
        if (node && (!readName(m_counted, namespaceScratch, namespaceID, index) ||
                     !readName(m_counted, classScratch, classID, index)))
            return false;
        if (!node || *namespaceID != node->getNamespaceID() || *classID != node->getClassID()) {
            logError(L"The node of binary stream (%s in namespace %s) does not fit '%s'", classID->c_str(),
                     namespaceID->c_str(), targetName.c_str());
            return false;
        }
        return true;
    }
    const std::wstring* name = &m_headName;
    std::int32_t nameIndex = -1;
    bool dynamic = false;
    if (code != target.getDef().getTypeCode()) {
        logError(L"The record of binary stream (type '%c') does not fit '%s'", static_cast<unsigned char>(code),
                 targetName.c_str());
        return false;
    }
    if (!readName(m_counted, m_headName, name, nameIndex) || !BinaryFields::readBool(m_counted, dynamic))
        return false;
    if (dynamic != target.isDynamic()) {
        logError(L"The record of binary stream for '%s' does not fit '%s'", name->c_str(), targetName.c_str());
        return false;
    }
    if (name != &m_headName)
        m_headName = *name;
    return true;
}

bool LoaderBinary::readDocument(Attribute& target)
{
    if (!m_headRead && !readHead(target))
        return false;
    // The head fits the target: a node record names the target's own
    // namespace and class, an attribute record the target's kind.
    if (Node* node = target.asNode()) {
        noteNodeRecord(*node);
        return readRuntimeID(m_counted, *node) && node->readValueBinary(m_counted, *this, node->getNamespaceID(), 1);
    }
    if (target.isDynamic())
        target.setName(m_headName);
    return readRuntimeID(m_counted, target) && target.readValueBinary(m_counted, *this, std::wstring(), 1);
}

bool LoaderBinary::NestingScope::tooDeep() const
{
    if (m_depth <= kMaxNestingDepth)
        return false;
    logError(L"Records are nested more than %d levels deep in binary stream", kMaxNestingDepth);
    return true;
}

bool LoaderBinary::readMemberList(CompositeAttribute& composite, InputStream& stream, const std::wstring& namespaceID)
{
    const NestingScope nesting(m_nestingDepth);
    if (nesting.tooDeep())
        return false;
    std::int32_t count = 0;
    if (!readCount(stream, count, kMinimumMemberRecord))
        return false;
    int nextMember = 0;
    const CompositeAttributeDef* def = &stream == &m_counted ? composite.getDef().asComposite() : nullptr;
    for (std::int32_t i = 0; i < count; ++i) {
        const KnownMember known =
            def ? readKnownMember(composite, def, namespaceID, nextMember) : KnownMember::NotKnown;
        if (known == KnownMember::Failed ||
            (known == KnownMember::NotKnown && !readMember(composite, stream, namespaceID, nextMember)))
            return false;
    }
    return true;
}

LoaderBinary::KnownMember LoaderBinary::readKnownMember(CompositeAttribute& composite,
                                                        const CompositeAttributeDef* def,
                                                        const std::wstring& namespaceID, int& nextMember)
{
    // A load of many nodes of a few types is mostly such records: read field
    // by field through the stream, with the name found and the kind checked
    // each time, their heads cost several times their values. Only a table
    // name (not a stream of the first release) with a member kept for this
    // definition qualifies, and the member found must be of the entry's
    // definition: then the record names the member readMember would find,
    // passes its checks, and is read as readMember reads it.
    constexpr unsigned kHeadSize = 1 + 4 + 1; // type code, name index, dynamic flag
    const unsigned size = kHeadSize + (m_streamContainsRuntimeIDs ? 4 : 0);
    const char* head = m_version == 1 ? nullptr : m_counted.peek(size);
    if (!head)
        return KnownMember::NotKnown;
    const auto intAt = [head](unsigned offset) {
        // Little-endian in the stream: one load where the machine is too.
        std::uint32_t word = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&word, head + offset, 4);
        } else {
            for (unsigned i = 0; i < 4; ++i)
                word |= static_cast<std::uint32_t>(static_cast<unsigned char>(head[offset + i])) << (8 * i);
        }
        return static_cast<std::int32_t>(word);
    };
    const char code = head[0];
    const std::int32_t nameIndex = intAt(1);
    if (code == 'N' || head[5] != 0 || nameIndex < 0 || static_cast<std::size_t>(nameIndex) >= m_names.size())
        return KnownMember::NotKnown;
    const NameEntry& entry = *m_names[static_cast<std::size_t>(nameIndex)];
    if (entry.memberOf != def || entry.memberCode != code || entry.nodeNameMember)
        return KnownMember::NotKnown;
    Attribute* member = composite.getAttribute(static_cast<unsigned>(entry.memberIndex));
    if (!member || &member->getDef() != entry.memberDef)
        return KnownMember::NotKnown;
    if (m_streamContainsRuntimeIDs && !m_keepRuntimeIDs)
        member->setRuntimeID(intAt(kHeadSize));
    nextMember = entry.memberIndex + 1;
    if (storeFixedValue(*member, code, size))
        return KnownMember::Read;
    m_counted.advance(size);
    return member->readValueBinary(m_counted, *this, namespaceID, 1) ? KnownMember::Read : KnownMember::Failed;
}

bool LoaderBinary::storeFixedValue(Attribute& member, char code, unsigned offset)
{
    // Most values of a large load are numbers, vectors and matrices, and
    // the virtual reads through the stream cost about as much as the rest
    // of their records.
    switch (code) {
    case 'i':
        return storeFixed<IntAttribute>(member, offset);
    case 'b':
        return storeFixed<BoolAttribute>(member, offset);
    case 'f':
        return storeFixed<FloatAttribute>(member, offset);
    case 'd':
        return storeFixed<DoubleAttribute>(member, offset);
    case 'v':
        return storeFixed<Vector3Attribute>(member, offset);
    case 'q':
        return storeFixed<QuaternionAttribute>(member, offset);
    case 'm':
        return storeFixed<Matrix34Attribute>(member, offset);
    default:
        return false;
    }
}

template <typename Single>
bool LoaderBinary::storeFixed(Attribute& member, unsigned offset)
{
    // Only the plain class, whose readValueBinary reads its traits' binary
    // form into the stored value; decoded into that value, as the read
    // does, so that what the form leaves out (a vector's fourth component)
    // stays.
    using Traits = typename Single::TraitsType;
    const char* bytes = m_counted.peek(offset + Traits::binarySize);
    if (!bytes || typeid(member) != typeid(Single))
        return false;
    auto& single = static_cast<Single&>(member);
    typename Traits::Value value = single.storedValue();
    Traits::decodeBinary(reinterpret_cast<const unsigned char*>(bytes) + offset, value);
    single.storeValue(value);
    m_counted.advance(offset + Traits::binarySize);
    return true;
}

bool LoaderBinary::readMember(CompositeAttribute& composite, InputStream& stream, const std::wstring& namespaceID,
                              int& nextMember)
{
    char code = 0;
    if (!BinaryFields::readChar(stream, code))
        return false;
    if (code == 'N') {
        std::wstring memberNamespace;
        std::wstring classID;
        std::wstring nameScratch;
        const std::wstring* ignored = nullptr;
        const std::wstring* name = nullptr;
        std::int32_t index = -1;
        if (!readName(stream, memberNamespace, ignored, index) || !readName(stream, classID, ignored, index) ||
            !readName(stream, nameScratch, name, index))
            return false;
        Attribute* member = composite.findAttribute(*name);
        Node* node = member ? member->asNode() : nullptr;
        if (!node || !node->isEmbedded()) {
            logError(L"No embedded node '%s' in '%s' for a node record in binary stream", name->c_str(),
                     composite.getName().c_str());
            return false;
        }
        noteNodeRecord(*node);
        return readRuntimeID(stream, *node) && node->readValueBinary(stream, *this, namespaceID, 1);
    }

    // The name goes into the loader's scratch text, whose capacity outlives
    // the record: a long load then reads its member names without
    // allocating. It is used only before the member's value is read, which
    // may reach this function again.
    const std::wstring* name = nullptr;
    std::int32_t nameIndex = -1;
    Attribute* member = nullptr;
    if (!readName(stream, m_memberName, name, nameIndex) ||
        !readMemberHead(composite, stream, code, nullptr, *name, nameIndex, member, &nextMember))
        return false;
    if (!member) {
        logError(L"No member '%s' of type '%c' in '%s' in binary stream", name->c_str(),
                 static_cast<unsigned char>(code), composite.getName().c_str());
        return false;
    }
    if (!readRuntimeID(stream, *member))
        return false;
    if (isNodeNameOf(composite, *member))
        return readNodeName(*composite.asNode(), *member, stream);
    return member->readValueBinary(stream, *this, namespaceID, 1);
}

bool LoaderBinary::readName(InputStream& stream, std::wstring& scratch, const std::wstring*& name,
                          std::int32_t& index)
{
    if (m_version == 1) {
        index = -1;
        name = &scratch;
        return BinaryFields::readString(stream, scratch);
    }
    if (!BinaryFields::readInt(stream, index))
        return false;
    const auto size = static_cast<std::int32_t>(m_names.size());
    if (index == size) {
        NameEntry& entry = *m_names.emplace_back(std::make_unique<NameEntry>());
        if (!BinaryFields::readString(stream, entry.text))
            return false;
    } else if (index < 0 || index > size) {
        logError(L"Name index %d in binary stream is not in its name table", index);
        return false;
    }
    name = &m_names[static_cast<std::size_t>(index)]->text;
    return true;
}

Attribute* LoaderBinary::findStaticMember(CompositeAttribute& composite, const std::wstring& name,
                                          std::int32_t nameIndex, int* nextMember)
{
    if (!nextMember)
        return composite.findAttribute(name);
    const CompositeAttributeDef* def = composite.getDef().asComposite();
    NameEntry* entry = nameIndex >= 0 ? m_names[static_cast<std::size_t>(nameIndex)].get() : nullptr;
    int index = -1;
    if (entry && entry->memberOf == def) {
        // The definition's answer for this name, kept from an earlier record.
        index = entry->memberIndex;
    } else {
        index = composite.getDef().asComposite()->findAttributeIndex(name, *nextMember);
        if (entry && index >= 0) {
            const AttributeDef* memberDef = def->getAttributeDef(static_cast<unsigned>(index));
            entry->memberOf = def;
            entry->memberIndex = index;
            entry->memberDef = memberDef;
            entry->memberCode = memberDef ? memberDef->getTypeCode() : 0;
            entry->nodeNameMember = !memberDef || memberDef->hasFlag(ATTRDEF_NODE_NAME);
        }
    }
    if (index < 0)
        return composite.findAttribute(name);
    *nextMember = index + 1;
    return composite.getAttribute(static_cast<unsigned>(index));
}

bool LoaderBinary::readMemberHead(CompositeAttribute& composite, InputStream& stream, char code,
                                  const std::int32_t* runtimeID, const std::wstring& name, std::int32_t nameIndex,
                                  Attribute*& member, int* nextMember)
{
    bool dynamic = false;
    if (!BinaryFields::readBool(stream, dynamic))
        return false;
    if (!dynamic) {
        member = findStaticMember(composite, name, nameIndex, nextMember);
        if (member && member->getDef().getTypeCode() != code)
            member = nullptr;
        return !member || !runtimeID || claimRuntimeID(*member, *runtimeID);
    }
    // Dynamic attributes exist only on nodes, and take their names through
    // the node's name rules. For a name those rules keep as it is, adding
    // the new member (in no database yet) is all Node::addDynamicAttribute
    // does.
    Node* node = composite.asNode();
    bool nameKept = false;
    std::unique_ptr<Attribute> made(node ? makeDynamicMember(code, name, nameIndex, nameKept) : nullptr);
    if (made && runtimeID) {
        if (!claimRuntimeID(*made, *runtimeID))
            return false;
        made->setRuntimeID(*runtimeID);
    }
    if (!made || !(nameKept ? node->addAttribute(made.get()) : node->addDynamicAttribute(made.get()))) {
        logError(L"Failed to add dynamic attribute in Node::readValueBinary()");
        return false;
    }
    member = made.release();
    return true;
}

Attribute* LoaderBinary::makeDynamicMember(char code, const std::wstring& name, std::int32_t nameIndex,
                                           bool& nameKept)
{
    nameKept = false;
    NameEntry* entry =
        s_membersTakenDirectly && nameIndex >= 0 ? m_names[static_cast<std::size_t>(nameIndex)].get() : nullptr;
    if (!entry)
        return makeDynamicAttribute(code, name);
    if (!entry->dynamicNameChecked) {
        entry->dynamicNameKept = isAttributeNameValid(entry->text) && isUsableAttributeName(entry->text);
        entry->dynamicNameChecked = true;
    }
    if (!entry->dynamicDefinition || entry->dynamicCode != code) {
        // Only a kind makeDynamicAttribute makes has a loading definition;
        // the copies then come from the same row's maker.
        const ValueKind* kind = findValueKindByTypeCode(code);
        entry->dynamicDefinition.reset(kind && kind->makeLoadingDefinition ? kind->makeLoadingDefinition(entry->text)
                                                                           : nullptr);
        entry->dynamicKind = kind;
        entry->dynamicCode = code;
        if (!entry->dynamicDefinition)
            return nullptr;
    }
    Attribute* made = entry->dynamicKind->makeFromDef(*entry->dynamicDefinition);
    nameKept = made && entry->dynamicNameKept;
    return made;
}

bool LoaderBinary::isNodeNameOf(const CompositeAttribute& composite, const Attribute& member)
{
    return composite.isNode() && member.getDef().hasFlag(ATTRDEF_NODE_NAME);
}

bool LoaderBinary::readNodeName(Node& node, Attribute& nameMember, InputStream& stream)
{
    // Every node definition's name member is a static string, whose value is
    // one binary string: it is read straight into the loader's scratch text
    // rather than into a scratch attribute made and freed for every node.
    // Any other name member takes the general path below.
    if (!nameMember.isDynamic() && nameMember.getDef().getTypeCode() == 's') {
        if (!BinaryFields::readString(stream, m_nodeName)) {
            logError(L"Failed to read attribute '%s'", nameMember.getName().c_str());
            return false;
        }
        StringAttribute* name = nameMember.asString();
        if (s_membersTakenDirectly && name && name == node.getNameAttribute() && !node.isEmbedded() &&
            !node.getParentAttribute() && !node.getDatabase()) {
            // A node in no composite and no database (every node a load
            // makes, until it is placed) has no siblings and nothing that
            // hears of its name: the rules leave the text as it is, or give
            // an empty one the class ID. The text read takes the place of
            // the old name, whose room the scratch text keeps for the next.
            name->storedValue().swap(m_nodeName);
            if (name->storedValue().empty())
                name->storeValue(node.getClassID());
            return true;
        }
        node.setName(m_nodeName);
        return true;
    }
    std::unique_ptr<Attribute> scratch(nameMember.getDef().makeAttribute(nullptr, nullptr, true));
    if (!scratch || !readAttributeContent(*scratch, stream))
        return false;
    node.setName(scratch->asSingleValue()->getValueAsString());
    return true;
}

bool LoaderBinary::readNodeContainer(NodeContainer& container, InputStream& stream, const std::wstring& namespaceID)
{
    std::int32_t count = 0;
    if (!readCount(stream, count, kMinimumNodeRecord))
        return false;
    Database* database = container.getDatabase();
    const auto registrations = [](const Database& target) {
        return target.getTotalNodeCount() + target.getTotalAttributeCount();
    };
    const int before = database ? registrations(*database) : 0;
    // The class ID is read into the loader's scratch text (used only to make
    // the node, before its members are read).
    for (std::int32_t i = 0; i < count; ++i) {
        char code = 0;
        const std::wstring* classID = nullptr;
        const std::wstring* readNamespace = nullptr;
        std::int32_t namespaceIndex = -1;
        std::int32_t classIndex = -1;
        if (!BinaryFields::readChar(stream, code) || !readName(stream, m_namespaceID, readNamespace, namespaceIndex) ||
            !readName(stream, m_classID, classID, classIndex))
            return false;
        // The node's members are read under its namespace; a name of the
        // table stays put, a name read in place is in a scratch text the
        // members' records read again, so it is copied.
        std::wstring copied;
        const std::wstring* nodeNamespace = readNamespace->empty() ? &namespaceID : readNamespace;
        if (nodeNamespace == readNamespace && namespaceIndex < 0) {
            copied = *readNamespace;
            nodeNamespace = &copied;
        }
        NodeDef* def = findNodeDef(*nodeNamespace, *classID, nodeNamespace == readNamespace ? namespaceIndex : -1,
                                   classIndex);
        std::unique_ptr<Node> node(def ? def->makeNode(std::wstring(), nullptr, true) : nullptr);
        if (!node) {
            logError(L"Failed to make node of type %s in namespace %s from binary stream", classID->c_str(),
                     nodeNamespace->c_str());
            return false;
        }
        noteNodeRecord(*node);
        if (!readRuntimeID(stream, *node) || !node->readValueBinary(stream, *this, *nodeNamespace, 1))
            return false;
        if (!container.add(node.get()))
            return false;
        node.release();
        if (i == 0 && database && count > 1 && &stream == &m_counted && m_counted.isSized()) {
            // The nodes of one container record are mostly of one kind: the
            // first node's registrations tell about how many the others
            // bring, and the database makes room for them at once. Each
            // takes a byte of the stream at least, so the room asked for is
            // never more than the data left.
            const auto brought = static_cast<std::uint64_t>(std::max(0, registrations(*database) - before));
            const std::uint64_t expected = brought * static_cast<std::uint64_t>(count - 1);
            database->reserveRegistrations(static_cast<std::size_t>(std::min(expected, m_counted.remaining())));
        }
    }
    return true;
}

NodeDef* LoaderBinary::findNodeDef(const std::wstring& namespaceID, const std::wstring& classID,
                                   std::int32_t namespaceIndex, std::int32_t classIndex)
{
    // Node records of a load name a few kinds again and again, in turn (a
    // document's nodes and, in each, a container of nodes of another kind):
    // the definition the registry gave for a class name of the table is
    // kept with that name's entry, for the namespace entry it came with,
    // and serves (as Registry::makeNode would find it) without a look-up by
    // a text joined from the names for every node, while the registry's
    // definitions stay as they were. Names read in place (a stream of the
    // first release) and a namespace taken from the record around are
    // looked up each time.
    NameEntry* entry = namespaceIndex >= 0 && classIndex >= 0 ? m_names[static_cast<std::size_t>(classIndex)].get()
                                                               : nullptr;
    const unsigned epoch = Registry::definitionsEpoch();
    if (entry && entry->nodeDef && entry->nodeDefNamespace == namespaceIndex && entry->nodeDefEpoch == epoch)
        return entry->nodeDef;
    NodeDef* def = Registry::getInstance().getNodeDef(namespaceID, classID, false);
    if (entry) {
        entry->nodeDef = def;
        entry->nodeDefNamespace = namespaceIndex;
        entry->nodeDefEpoch = epoch;
    }
    return def;
}

bool LoaderBinary::readAttributeArray(AttributeArray& array, InputStream& stream, const std::wstring& namespaceID)
{
    const NestingScope nesting(m_nestingDepth);
    if (nesting.tooDeep())
        return false;
    char code = 0;
    if (!BinaryFields::readChar(stream, code))
        return false;
    if (code != array.getElementDef().getTypeCode()) {
        logError(L"Element type '%c' does not match attribute array '%s' in binary stream",
                 static_cast<unsigned char>(code), array.getName().c_str());
        return false;
    }
    std::int32_t count = 0;
    if (!readCount(stream, count, kMinimumElementValue + (m_streamContainsRuntimeIDs ? 4 : 0)))
        return false;
    // The member list takes its room once rather than growing by doubling.
    // The count is only as good as the stream (readCount bounds it by the
    // data left, at a byte or so per element), so the room asked for ahead
    // is capped: a longer array grows from there as its elements are read.
    constexpr std::int32_t kMostElementsReserved = 1024;
    const auto reserved = static_cast<unsigned>(std::min(count, kMostElementsReserved));
    array.reserveMembers(array.size() + reserved);
    // An array outside any database takes its elements that are not nodes
    // as one run once they are read (appendNewRun): as the one-by-one adds
    // would place them, without each add's checks and renumbering. Nodes
    // keep their names unique as each is added, and an array in a database
    // registers each element as it comes: those take addAttribute.
    PendingElements pending(array, elementRunAt(m_nestingDepth));
    const bool asRun = s_elementsAppendedAsRun && !array.getDatabase();
    if (asRun)
        pending.reserve(reserved);
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<Attribute> element(array.getElementDef().makeAttribute(nullptr, nullptr, true));
        if (!element || !readRuntimeID(stream, *element) ||
            !element->readValueBinary(stream, *this, namespaceID, 1))
            return false;
        if (asRun && !element->isNode()) {
            pending.add(std::move(element));
            continue;
        }
        pending.append();
        if (!array.addAttribute(element.get()))
            return false;
        element.release();
    }
    return true;
}

std::vector<Attribute*>& LoaderBinary::elementRunAt(int depth)
{
    const auto at = static_cast<std::size_t>(depth);
    if (m_elementRuns.size() <= at)
        m_elementRuns.resize(at + 1);
    return m_elementRuns[at];
}

LoaderBinary::PendingElements::PendingElements(AttributeArray& array, std::vector<Attribute*>& run)
    : m_array(array), m_run(run)
{
    m_run.clear();
}

LoaderBinary::PendingElements::~PendingElements() { append(); }

void LoaderBinary::PendingElements::reserve(unsigned count) { m_run.reserve(count); }

void LoaderBinary::PendingElements::add(std::unique_ptr<Attribute> element)
{
    m_run.push_back(element.get());
    element.release();
}

void LoaderBinary::PendingElements::append()
{
    if (!m_run.empty())
        m_array.appendReadElements(m_run);
    m_run.clear();
}

bool LoaderBinary::claimRuntimeID(const Attribute& attribute, std::int32_t runtimeID)
{
    if (!m_recordDatabase)
        return true;
    if (attribute.getDatabase()) {
        logError(L"A record in binary stream names '%s', which is in the database already",
                 attribute.getName().c_str());
        return false;
    }
    if (runtimeID < 0 || m_recordDatabase->lookupAttribute(runtimeID) ||
        !m_claimedRuntimeIDs.insert(runtimeID).second) {
        logError(L"Runtime ID %d of a record in binary stream is not free in the database", runtimeID);
        return false;
    }
    return true;
}

bool LoaderBinary::claimNodeIdentity(const Node& node, std::int32_t runtimeID, std::int32_t nameRuntimeID)
{
    const StringAttribute* nameMember = node.getNameAttribute();
    return claimRuntimeID(node, runtimeID) && (!nameMember || claimRuntimeID(*nameMember, nameRuntimeID));
}

void LoaderBinary::applyIdentity(Attribute& attribute, std::int32_t runtimeID, std::int32_t flags) const
{
    // A record of an undo item brings the attribute's data back, not the
    // run-time state its library keeps in the flag word (UpdateFlags.h).
    // No stream says that a library holds state outside the word.
    flags &= ~flagsKeptOutside();
    if (m_recordDatabase) {
        const int state = stateFlags();
        flags = (flags & ~state) | (attribute.getFlags() & state);
    }
    attribute.setFlags(flags);
    attribute.setRuntimeID(runtimeID);
}

void LoaderBinary::applyIdentity(Node& node, std::int32_t runtimeID, std::int32_t flags, std::int32_t nameRuntimeID) const
{
    applyIdentity(node, runtimeID, flags);
    if (StringAttribute* nameMember = node.getNameAttribute())
        nameMember->setRuntimeID(nameRuntimeID);
}

bool LoaderBinary::readNodeHead(InputStream& stream, NodeHead& head)
{
    return BinaryFields::readString(stream, head.namespaceID) && BinaryFields::readString(stream, head.classID) &&
           BinaryFields::readString(stream, head.name) && BinaryFields::readInt(stream, head.nameRuntimeID);
}

Node* LoaderBinary::readNodeAttribute(InputStream& stream)
{
    char code = 0;
    std::int32_t runtimeID = 0;
    std::int32_t flags = 0;
    NodeHead head;
    if (!BinaryFields::readChar(stream, code) || code != 'N' || !BinaryFields::readInt(stream, runtimeID) ||
        !BinaryFields::readInt(stream, flags) || !readNodeHead(stream, head))
        return nullptr;
    std::unique_ptr<Node> node(makeNode(head.namespaceID, head.classID, head.name, nullptr, true));
    if (!node || !claimNodeIdentity(*node, runtimeID, head.nameRuntimeID))
        return nullptr;
    applyIdentity(*node, runtimeID, flags, head.nameRuntimeID);
    if (!readAttributeContent(*node, stream))
        return nullptr;
    return node.release();
}

bool LoaderBinary::readRecordHead(InputStream& stream, RecordHead& head)
{
    return BinaryFields::readChar(stream, head.code) && BinaryFields::readInt(stream, head.runtimeID) &&
           BinaryFields::readInt(stream, head.flags);
}

bool LoaderBinary::readMemberAttribute(CompositeAttribute& parent, InputStream& stream)
{
    RecordHead record;
    if (!readRecordHead(stream, record))
        return false;
    if (record.code == 'N') {
        NodeHead head;
        if (!readNodeHead(stream, head))
            return false;
        Attribute* member = parent.findAttribute(head.name);
        Node* node = member ? member->asNode() : nullptr;
        if (!node || node->getClassID() != head.classID || !claimNodeIdentity(*node, record.runtimeID, head.nameRuntimeID))
            return false;
        applyIdentity(*node, record.runtimeID, record.flags, head.nameRuntimeID);
        return readAttributeContent(*node, stream);
    }
    // The runtime ID goes on a dynamic member before it is added: a node
    // inside a database registers its new member under the ID it has then.
    std::wstring name;
    Attribute* member = nullptr;
    if (!BinaryFields::readString(stream, name) ||
        !readMemberHead(parent, stream, record.code, &record.runtimeID, name, -1, member) || !member)
        return false;
    applyIdentity(*member, record.runtimeID, record.flags);
    if (isNodeNameOf(parent, *member))
        return readNodeName(*parent.asNode(), *member, stream);
    return readAttributeContent(*member, stream);
}

bool LoaderBinary::readElementAttribute(Attribute& element, InputStream& stream)
{
    RecordHead record;
    if (!readRecordHead(stream, record) || record.code != element.getDef().getTypeCode())
        return false;
    if (Node* node = element.asNode()) {
        NodeHead head;
        if (!readNodeHead(stream, head) || node->getClassID() != head.classID ||
            !claimNodeIdentity(*node, record.runtimeID, head.nameRuntimeID))
            return false;
        node->setName(head.name);
        if (StringAttribute* nameMember = node->getNameAttribute())
            nameMember->setRuntimeID(head.nameRuntimeID);
    } else {
        // An element's name is its place in the array ("Keys[2]"), which a
        // new element does not have yet: only the kind is checked.
        std::wstring name;
        bool dynamic = false;
        if (!BinaryFields::readString(stream, name) || !BinaryFields::readBool(stream, dynamic) ||
            !claimRuntimeID(element, record.runtimeID))
            return false;
    }
    applyIdentity(element, record.runtimeID, record.flags);
    return readAttributeContent(element, stream);
}

bool LoaderBinary::readAttributeContent(Attribute& attribute, InputStream& stream)
{
    const NestingScope nesting(m_nestingDepth);
    if (nesting.tooDeep())
        return false;
    if (attribute.isNode() || attribute.isCompound()) {
        CompositeAttribute& composite = *attribute.asComposite();
        std::int32_t count = 0;
        if (!readCount(stream, count, kMinimumWholeRecord))
            return false;
        for (std::int32_t i = 0; i < count; ++i) {
            if (!readMemberAttribute(composite, stream)) {
                logError(L"LoaderBinary::readAttribute() failed to read composite attribute");
                return false;
            }
        }
        return true;
    }
    if (NodeContainer* container = attribute.asNodeContainer()) {
        std::int32_t count = 0;
        if (!readCount(stream, count, kMinimumWholeRecord))
            return false;
        for (std::int32_t i = 0; i < count; ++i) {
            std::unique_ptr<Node> node(readNodeAttribute(stream));
            if (!node || !container->add(node.get()))
                return false;
            node.release();
        }
        return true;
    }
    if (AttributeArray* array = attribute.asAttributeArray()) {
        std::int32_t count = 0;
        if (!readCount(stream, count, kMinimumWholeRecord))
            return false;
        for (std::int32_t i = 0; i < count; ++i) {
            std::unique_ptr<Attribute> element(array->getElementDef().makeAttribute(nullptr, nullptr, true));
            if (!element || !readElementAttribute(*element, stream) || !array->addAttribute(element.get())) {
                logError(L"LoaderBinary::readAttribute() failed to read composite attribute");
                return false;
            }
            element.release();
        }
        return true;
    }
    if (PointerAttribute* pointer = attribute.asPointer()) {
        std::int32_t targetID = -1;
        if (!BinaryFields::readInt(stream, targetID))
            return false;
        getReferenceResolver()->addUnresolvedReference(pointer, targetID);
        return true;
    }
    if (!attribute.readValueBinary(stream, *this, std::wstring(), 1)) {
        const std::wstring name = attribute.getName();
        logError(L"Failed to read attribute '%s'", name.c_str());
        return false;
    }
    return true;
}

} // namespace db
