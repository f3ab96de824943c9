/*
 * Reads an XML document into a tree of XMLElement objects with expat, checks its header attributes
 * against the running product, and has a node fill itself from the tree. parse() runs the parser,
 * whose callbacks build the tree on the loader's heap, and onParseSuccess() runs checkDocument()
 * before any node is made or changed. The node's readValueXML() receives the loader, and the read
 * methods at the end walk the child elements and pass the loader on to each member in turn. The
 * outcome of the parse is kept in m_parsed and m_root, so canLoadInto() and doLoad() can follow
 * each other with a single parse. checkWellFormed() gives a verdict only when it comes before the
 * parse.
 */
#include "database/formats/LoaderXML.h"

#include "database/base/Log.h"
#include "database/base/ProductIdentity.h"
#include "database/nodes/Registry.h"
#include "database/attributes/CompoundAttribute.h"
#include "database/containers/AttributeArray.h"
#include "database/nodes/NodeContainer.h"
#include "database/attributes/DynamicAttributeMaker.h"
#include "database/streams/InputStream.h"
#include "database/formats/SaverXML.h"
#include "database/streams/TextEncoding.h"
#include "database/streams/VersionString.h"
#include "database/formats/VersioningStrategy.h"
#include "database/xml/XMLElement.h"
#include "database/nodes/Node.h"
#include "database/nodes/NodeDef.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <memory>

namespace db {

namespace {

// The two sizes of the loader's fast heap: the first chunk and each further one.
constexpr std::size_t kFirstHeapChunk = 10485760;
constexpr std::size_t kHeapGrowth = 5242880;

// The parser's memory comes from the fast heap of the loader that runs it,
// also when another loader's heap became the active one meanwhile (a loader
// made inside a handler of another): each loader names its heap here while
// its parser works, and a block keeps the heap it came from when it grows.
thread_local KQutils::FastHeap* t_parserHeap = nullptr;

// Outside a ParserHeapScope no loader has named a heap, and the request goes to whichever heap
// fastAlloc() uses.
void* parserAlloc(std::size_t size)
{
    return t_parserHeap ? t_parserHeap->allocate(size) : KQutils::fastAlloc(size);
}

// A null block has no heap to stay with yet, so it is treated as a first allocation and gets the
// heap of the current loader.
void* parserRealloc(void* block, std::size_t size)
{
    return block ? KQutils::fastRealloc(block, size) : parserAlloc(size);
}

const XML_Memory_Handling_Suite kFastHeapSuite = {parserAlloc, parserRealloc, KQutils::fastFree};

/// Names `heap` as the parser heap for its lifetime.
class ParserHeapScope {
public:
    // The earlier value is kept so that scopes can nest: when a handler of loader A makes loader
    // B, the end of B's scope puts A's heap back and A's parser goes on allocating from it.
    explicit ParserHeapScope(KQutils::FastHeap& heap) : m_previous(t_parserHeap) { t_parserHeap = &heap; }
    ~ParserHeapScope() { t_parserHeap = m_previous; }
    // A copy would restore the pointer a second time, at the end of its own life, and could name a
    // heap whose scope is already over.
    ParserHeapScope(const ParserHeapScope&) = delete;
    ParserHeapScope& operator=(const ParserHeapScope&) = delete;

private:
    KQutils::FastHeap* m_previous;
};

std::wstring wide(const char* text) { return text ? wideFromUTF8(text, std::strlen(text)) : std::wstring(); }

} // namespace

/// The expat callbacks; the user data is the loader.
struct LoaderXML::Handlers {
    // m_stack holds the open elements from the root down to the innermost one, so its top is the
    // parent of the element that starts here. m_root is not on loan from the stack: it stays set
    // after the last element has been popped.
    static void XMLCALL start(void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& loader = *static_cast<LoaderXML*>(userData);
        // The size counts the ancestors still open. With a limit of 3, an element with two open
        // ancestors is accepted and one with three is refused, before anything is allocated for
        // it.
        if (loader.m_stack.size() >= static_cast<std::size_t>(kMaxElementDepth)) {
            loader.abort(L"elements are nested too deeply");
            return;
        }
        XMLElement* parent = loader.m_stack.empty() ? nullptr : loader.m_stack.back();
        XMLElement* element = XMLElement::create(loader.m_heap.heap(), name, attributes, parent, &loader.m_texts);
        if (!element) {
            loader.abort(L"out of memory");
            return;
        }
        // Only the first element finds m_root null, so later ones cannot replace the root.
        if (!loader.m_root)
            loader.m_root = element;
        // Pushed before the hook runs, so that the hook finds the element on top of the stack.
        loader.m_stack.push_back(element);
        loader.handleElementEnter(*element);
    }

    static void XMLCALL end(void* userData, const XML_Char*)
    {
        auto& loader = *static_cast<LoaderXML*>(userData);
        // After a stop in the start handler, expat may still report the end of an empty element
        // such as <a/>. If that was the root and it could not be created, nothing was pushed and
        // back() would be undefined.
        if (loader.m_stack.empty())
            return;
        XMLElement* element = loader.m_stack.back();
        // The text is completed before the exit hook, which therefore sees the element's final
        // data; the element is popped only after the hook.
        if (!element->finishData()) {
            loader.abort(L"out of memory");
            return;
        }
        loader.handleElementExit(*element);
        loader.m_stack.pop_back();
    }

    // Expat may hand over the text of one element in several pieces, and the data is not
    // null-terminated. Each piece is therefore appended by its length to the innermost open
    // element.
    static void XMLCALL text(void* userData, const XML_Char* data, int length)
    {
        auto& loader = *static_cast<LoaderXML*>(userData);
        if (!loader.m_stack.empty() && !loader.m_stack.back()->appendRawData(data, length))
            loader.abort(L"out of memory");
    }
};

LoaderXML::LoaderXML(InputStream& stream, int options, ReferenceResolver* resolver)
    : Loader(stream, options, resolver), m_heap(kFirstHeapChunk, kHeapGrowth)
{
    m_stack.reserve(32);
    // Expat allocates through the suite while the parser is being created, so the heap has to be
    // named before that call.
    const ParserHeapScope scope(m_heap.heap());
    // An encoding given here overrides the one in the document's own declaration. If creation
    // fails, m_parser stays null and parse() reports failure.
    m_parser = XML_ParserCreate_MM("UTF-8", &kFastHeapSuite, nullptr);
    if (m_parser)
        setHandlers();
}

// Needed again after each parser reset, which is why it is separate from the constructor.
void LoaderXML::setHandlers()
{
    XML_SetElementHandler(m_parser, Handlers::start, Handlers::end);
    XML_SetCharacterDataHandler(m_parser, Handlers::text);
    XML_SetUserData(m_parser, this);
}

LoaderXML::~LoaderXML()
{
    if (m_parser) {
        // The parser's blocks lie in m_heap. The destructor body runs before the members are
        // destroyed, so the heap still exists while they are freed.
        const ParserHeapScope scope(m_heap.heap());
        XML_ParserFree(m_parser);
    }
}

// Keeps the first reason only, since callbacks that still arrive after the stop may fail as a
// consequence of it. XML_FALSE makes the stop final: XML_Parse() returns an error, and
// onParseFail() prefers the reason stored here to expat's general text for an aborted parse.
void LoaderXML::abort(const std::wstring& reason)
{
    if (m_abortReason.empty())
        m_abortReason = reason;
    XML_StopParser(m_parser, XML_FALSE);
}

void LoaderXML::handleElementEnter(XMLElement&) {}
void LoaderXML::handleElementExit(XMLElement&) {}

// Does its work once. Later calls return the first result: a root left in place means success, and
// each failure leaves m_root null.
bool LoaderXML::parse()
{
    if (m_root && m_parsed)
        return true;
    if (m_parsed || !m_parser)
        return false;
    // Set before the stream is read, so that a failure on the way is final too and is not tried
    // again by the next caller.
    m_parsed = true;
    unsigned size = 0;
    const char* data = getStream().getData(size);
    if (!data) {
        // The stream has said why it could not be read.
        m_abortReason = getStream().isOK() ? L"the document is empty" : L"the document could not be read";
        return false;
    }
    // XML_Parse() takes the length as an int; a size of 2147483648 would turn into a negative
    // number.
    if (size > static_cast<unsigned>(INT_MAX)) {
        m_abortReason = L"document too large";
        return false;
    }
    const ParserHeapScope scope(m_heap.heap());
    // The whole document is passed in one call, marked as the last piece, so an element left open
    // at the end is an error. On failure the partly built tree is given up by clearing m_root,
    // which parse() would otherwise take for a success on the next call.
    if (XML_Parse(m_parser, data, static_cast<int>(size), XML_TRUE) != XML_STATUS_OK || !m_root) {
        m_root = nullptr;
        return false;
    }
    // Recorded here as well as in checkDocument(), because a root without children is accepted by
    // onParseSuccess() without that check.
    setPersistedProductVersion(m_root->getAttributeAsString(L"productVersion"));
    return true;
}

// Returns false only if this call finds the document malformed. When it cannot judge (already
// parsed, no parser, no data, too large) it returns true and leaves the report to parse(). After a
// good result the parser is ready for parse(), which asks the stream for the data again.
bool LoaderXML::checkWellFormed()
{
    if (m_parsed || !m_parser)
        return true;
    unsigned size = 0;
    const char* data = getStream().getData(size);
    if (!data || size > static_cast<unsigned>(INT_MAX))
        return true;
    // The handlers only build the tree and call the hooks: without them the
    // same parser accepts and refuses the same documents, and a refusal
    // leaves its error and position for onParseFail().
    const ParserHeapScope scope(m_heap.heap());
    XML_SetElementHandler(m_parser, nullptr, nullptr);
    XML_SetCharacterDataHandler(m_parser, nullptr);
    if (XML_Parse(m_parser, data, static_cast<int>(size), XML_TRUE) != XML_STATUS_OK) {
        // Makes a following parse() fail at once, as m_root is still null. The parser is
        // deliberately not reset on this path, since that would erase the error and its position.
        m_parsed = true;
        return false;
    }
    // A reset parser starts a new document, with no handlers and no user
    // data. (A reset fails only for a parser of an external entity.)
    XML_ParserReset(m_parser, "UTF-8");
    setHandlers();
    return true;
}

// Builds the message from the abort reason if there is one, otherwise from expat's error text.
void LoaderXML::onParseFail()
{
    std::wstring reason = m_abortReason;
    if (reason.empty() && m_parser)
        reason = wide(XML_ErrorString(XML_GetErrorCode(m_parser)));
    std::wstring message = L"XML loading failed: " + reason;
    // The position means something only if expat itself stopped. An empty document fails before
    // XML_Parse() is called and gets no position, while an abort from a handler counts as a parser
    // error and does get one.
    if (m_parser && XML_GetErrorCode(m_parser) != XML_ERROR_NONE) {
        message += L" at line " + std::to_wstring(XML_GetCurrentLineNumber(m_parser));
        message += L" column " + std::to_wstring(XML_GetCurrentColumnNumber(m_parser));
        message += L" byte index " + std::to_wstring(XML_GetCurrentByteIndex(m_parser));
    }
    setErrorMessage(message);
    logError(L"%s", message.c_str());
}

bool LoaderXML::doLoad()
{
    if (!parse()) {
        onParseFail();
        return false;
    }
    return onParseSuccess();
}

bool LoaderXML::doLoad(Attribute&) { return doLoad(); }

// Settles whether the document fits before the target is touched. The parse is not lost: a
// doLoad() that follows uses the same tree.
bool LoaderXML::canLoadInto(Attribute& target)
{
    // A document is read into the loaded node; for any other target it would
    // build a new node that nobody owns and leave the target as it was.
    if (!target.isNode()) {
        logError(L"LoaderXML can only load into a node, not into attribute '%s'", target.getName().c_str());
        return false;
    }
    if (!parse()) {
        onParseFail();
        return false;
    }
    return checkParsedDocumentFor(target);
}

// Needs a successful parse() first, as m_root is used without a test.
bool LoaderXML::checkParsedDocumentFor(Attribute& target)
{
    if (!target.isNode()) {
        logError(L"LoaderXML can only load into a node, not into attribute '%s'", target.getName().c_str());
        return false;
    }
    // Stricter than onParseSuccess(), which accepts such a document as a load that yields nothing.
    // Here the target would silently keep its old content.
    if (m_root->getChildCount() == 0) {
        logError(L"Cannot load a document without content into an existing attribute");
        return false;
    }
    return checkDocument();
}

// Requires a root with at least one child, which both callers test first, because the namespace is
// read from that child. Besides checking, it stores the persisted product ID and version, the
// versioning flag and m_namespace. It may run twice for one document, from canLoadInto() and again
// from onParseSuccess().
bool LoaderXML::checkDocument()
{
    std::wstring text;
    if (!m_root->getAttributeAsString(L"formatVersion", text, true) || text.empty()) {
        logError(L"Invalid file. Could not determine the format version");
        return false;
    }
    int formatVersion = 0;
    m_root->getAttributeAsInt(L"formatVersion", formatVersion, true);
    // Accepted versions run from 1 to SaverXML::kFormatVersion inclusive. If that constant were 3,
    // both 0 and 4 would be refused.
    if (formatVersion < 1) {
        logError(L"Invalid format version '%d' found", formatVersion);
        return false;
    }
    if (formatVersion > SaverXML::kFormatVersion) {
        logError(L"Cannot load file. Format version is newer than the loader");
        return false;
    }

    std::wstring product;
    if (!m_root->getAttributeAsString(L"product", product, true)) {
        logError(L"Product ID not found. File is invalid");
        return false;
    }
    if (product != getProductID()) {
        logError(L"This product cannot load this file. It is for a different product (%s)", product.c_str());
        return false;
    }
    setPersistedProductID(product);

    std::wstring version;
    if (!m_root->getAttributeAsString(L"productVersion", version, true)) {
        logError(L"Product version not found. File is invalid");
        return false;
    }
    setPersistedProductVersion(version);
    const std::wstring running = getProductVersion();
    // The result is seen from the file's side. A file from 1.4 opened by 1.5 gives -1 and is
    // accepted, the reverse gives 1 and is refused, and -2 means that the strings could not be
    // compared. Swapping the arguments would refuse old files and let newer ones in.
    switch (compareVersionStrings(version, running)) {
    case -2:
        logError(L"Failed to compare version strings '%s' and '%s'. Cannot load file", running.c_str(),
                 version.c_str());
        return false;
    case 1:
        logError(L"File product version '%s' is newer than this application's version '%s'. Cannot load file",
                 version.c_str(), running.c_str());
        return false;
    case -1:
        // Only marks the file as older; the upgrade itself is done by invokeVersioningSystem().
        setVersioningNeeded(true);
        break;
    default:
        break;
    }

    XMLElement* top = m_root->getChild(0);
    // The namespace belongs to the first child, which describes the node, and not to the document
    // element that carries the version and product attributes.
    if (!top->getAttributeAsString(L"namespace", m_namespace, true)) {
        logError(L"No namespace found on root element. Cannot load.");
        return false;
    }
    return true;
}

// Fills the node that was set beforehand, or makes one from the first child if there is none.
// Further children of the root are not read.
bool LoaderXML::onParseSuccess()
{
    // Success without a node: no loaded node is made and the header is not checked.
    if (m_root->getChildCount() == 0)
        return true;
    if (!checkDocument())
        return false;
    XMLElement& top = *m_root->getChild(0);
    const std::wstring name = top.getAttributeAsString(L"name");
    Node* node = getLoadedNode();
    if (node) {
        // A node set beforehand must come from the document's namespace. Its name is then replaced
        // by the one in the document.
        if (node->getNamespaceID() != m_namespace) {
            logError(L"Namespace mismatch expected '%s' got '%s'", node->getNamespaceID().c_str(),
                     m_namespace.c_str());
            return false;
        }
        node->setName(name);
    } else {
        node = makeNode(m_namespace, std::wstring(top.getName()), name, nullptr, true);
        if (!node) {
            logError(L"Failed to make root node in LoaderXML::onParseSuccess()");
            return false;
        }
        // Registered before its value is read, so after a failed read the loader still holds the
        // node, possibly filled in part.
        setLoadedNode(node);
    }
    if (!node->readValueXML(top, *this, m_namespace, SaverXML::kFormatVersion)) {
        logError(L"Failed to build objects from XML in LoaderXML::onParseSuccess()");
        return false;
    }
    return true;
}

// Hands the file's version to the strategy as four numbers. It relies on the persisted version set
// during parsing and checking; without a strategy there is nothing to do and the call succeeds.
bool LoaderXML::invokeVersioningSystem()
{
    VersioningStrategy* strategy = getVersioningStrategy();
    if (!strategy)
        return true;
    const std::wstring& version = getPersistedProductVersion();
    logInfo(L"File product version '%s' is older than this application's version '%s'. Invoking versioning system",
            version.c_str(), getProductVersion().c_str());
    int major = 0;
    int minor = 0;
    int patch = 0;
    int build = 0;
    if (!parseVersionString(version, major, minor, patch, build)) {
        logError(L"Failed to parse version string when attempting to invoke versioning strategy.");
        return false;
    }
    if (!strategy->upgrade(major, minor, patch, build)) {
        logError(L"Versioning strategy failed to upgrade the data.");
        return false;
    }
    return true;
}

// Matches each child element to a member in one of three ways: a node by its "name" attribute, a
// dynamic attribute by making it new under the element's name, and any other by element name and
// type. Unknown or mismatched members are logged and skipped, so the rest of the node still loads.
// A dynamic attribute that cannot be made or added, or a member that fails to read, ends the load.
bool LoaderXML::readNodeMembers(Node& node, XMLElement& element, const std::wstring& namespaceID, int formatVersion)
{
    // Kept across members, so that their text reuses the memory.
    std::wstring type;
    std::wstring memberName;
    for (int i = 0; i < element.getChildCount(); ++i) {
        XMLElement& child = *element.getChild(i);
        // Without this, a child that has no "type" attribute could be judged by the type of the
        // child before it.
        type.clear();
        child.getAttributeAsString(L"type", type, false);
        Attribute* member = nullptr;
        memberName.clear();
        if (type == L"node") {
            memberName = child.getAttributeAsString(L"name");
            member = node.findAttribute(memberName);
            if (!member || !member->isNode()) {
                logWarning(L"Attribute '%s' not found in Node '%s', Node::readValueXML(), there is a risk of data "
                           L"loss.",
                           memberName.c_str(), node.getName().c_str());
                continue;
            }
        } else if (child.hasAttribute(L"dynamic")) {
            memberName = child.getName();
            std::unique_ptr<Attribute> made(makeDynamicAttributeForXMLType(type, memberName));
            // If adding fails, the unique_ptr still owns the attribute and deletes it on return.
            // Once added it belongs to the node, so the pointer must be released below. This
            // happens before the value is read, so a failed read leaves the attribute in the node.
            if (!made || !node.addDynamicAttribute(made.get())) {
                logError(L"Attribute '%s' not found in Node '%s', Node::readValueXML()", memberName.c_str(),
                         node.getName().c_str());
                return false;
            }
            member = made.release();
        } else {
            memberName.assign(child.getName());
            member = node.findAttribute(memberName);
            // The null test has to come first, as the type comparison goes through the member's
            // definition.
            if (!member || type != member->getDef().getXMLTypeName()) {
                logError(L"Failed to find attribute '%s' in Node '%s' in Node::readValueXML(), there is a risk of "
                         L"data loss.",
                         memberName.c_str(), node.getName().c_str());
                continue;
            }
            // The saver writes a node's name as the "name" of the node's
            // element only; an element for the name member would bypass the
            // name rules (an embedded node keeps its name).
            if (member->getDef().hasFlag(ATTRDEF_NODE_NAME)) {
                logWarning(L"Element '%s' of Node '%s' ignored: a node is named by its element's name",
                           memberName.c_str(), node.getName().c_str());
                continue;
            }
        }
        if (!member->readValueXML(child, *this, namespaceID, formatVersion)) {
            logError(L"Failed to read attribute '%s' in Node '%s' in Node::readValueXML()", memberName.c_str(),
                     node.getName().c_str());
            return false;
        }
    }
    return true;
}

// Stricter than readNodeMembers(): an unknown name or a wrong type fails the whole compound
// instead of being skipped. Members read before the failure keep their new values.
bool LoaderXML::readCompoundMembers(CompoundAttribute& compound, XMLElement& element,
                                    const std::wstring& namespaceID, int formatVersion)
{
    for (int i = 0; i < element.getChildCount(); ++i) {
        XMLElement& child = *element.getChild(i);
        const std::wstring name(child.getName());
        Attribute* member = compound.findAttribute(name);
        if (!member) {
            logError(L"Failed to find attribute '%s' in CompoundAttribute::readValueXML()", name.c_str());
            return false;
        }
        // A node member's element says "node"; its definition's XML type
        // name is its class identifier.
        const std::wstring type = child.getAttributeAsString(L"type");
        const bool typeMatches = member->isNode() ? type == L"node" : type == member->getDef().getXMLTypeName();
        if (!typeMatches) {
            logError(L"Attribute '%s' type mismatch in CompoundAttribute::readValueXML()", name.c_str());
            return false;
        }
        if (!member->readValueXML(child, *this, namespaceID, formatVersion)) {
            logError(L"Failed to read attribute '%s' in CompoundAttribute::readValueXML()", name.c_str());
            return false;
        }
    }
    return true;
}

// Makes one node per child element, with the element's name as the class identifier, and adds it
// to the container. Nodes already in the container are not removed here.
bool LoaderXML::readNodeContainer(NodeContainer& container, XMLElement& element, const std::wstring& namespaceID,
                                  int formatVersion)
{
    for (int i = 0; i < element.getChildCount(); ++i) {
        XMLElement& child = *element.getChild(i);
        std::wstring nodeNamespace = child.getAttributeAsString(L"namespace");
        // A child without a namespace of its own is made in the one passed in by the caller.
        if (nodeNamespace.empty())
            nodeNamespace = namespaceID;
        const std::wstring classID(child.getName());
        const std::wstring name = child.getAttributeAsString(L"name");
        std::unique_ptr<Node> node(makeNode(nodeNamespace, classID, name, nullptr, true));
        if (!node) {
            logError(L"Failed to make node %s of type %s in NodeContainer::readValueXML()", name.c_str(),
                     classID.c_str());
            return false;
        }
        // The node may come back with another name than the one asked for. That is not an error,
        // and the load goes on with the changed name.
        if (node->getName() != name)
            logWarning(L"Invalid node name '%s' changed to '%s' when loading. ", name.c_str(),
                       node->getName().c_str());
        if (!node->readValueXML(child, *this, namespaceID, formatVersion)) {
            logError(L"Failed to read node '%s' in NodeContainer::readValueXML()", name.c_str());
            return false;
        }
        // The node is added only once it has been read completely. Until then the unique_ptr owns
        // it, so a failed read or add destroys it, while the nodes added before it stay in the
        // container.
        if (!container.add(node.get())) {
            logError(L"Failed to add node in NodeContainer::readValueXML()");
            return false;
        }
        node.release();
    }
    return true;
}

// Makes an item from the array's element definition for each child element, in document order. The
// children's own names and types are not compared.
bool LoaderXML::readAttributeArray(AttributeArray& array, XMLElement& element, const std::wstring& namespaceID,
                                   int formatVersion)
{
    AttributeDef& elementDef = array.getElementDef();
    // One type stands for all items, so it is checked once, before the first item is made. A
    // mismatch fails even if the element has no children.
    if (element.getAttributeAsString(L"elemType") != elementDef.getXMLTypeName()) {
        logError(L"Attribute type mismatch in AttributeArray::readValueXML()");
        return false;
    }
    for (int i = 0; i < element.getChildCount(); ++i) {
        std::unique_ptr<Attribute> item(elementDef.makeAttribute(nullptr, nullptr, true));
        if (!item) {
            logError(L"Failed to make attribute in AttributeArray::readValueXML()");
            return false;
        }
        if (!item->readValueXML(*element.getChild(i), *this, namespaceID, formatVersion)) {
            logError(L"Failed to read attribute in AttributeArray::readValueXML()");
            return false;
        }
        // As with container nodes, ownership passes on success only: release() must follow a
        // successful add, or the item would be deleted while the array still uses it.
        if (!array.addAttribute(item.get())) {
            logError(L"Failed to add attribute in AttributeArray::readValueXML()");
            return false;
        }
        item.release();
    }
    return true;
}

} // namespace db
