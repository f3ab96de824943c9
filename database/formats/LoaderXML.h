#pragma once
/// \file
/// db::LoaderXML: reads object-database XML documents (see SaverXML.h for
/// the layout).
///
/// The whole document is parsed in one call with expat into a tree of
/// db::XMLElement that lives in the loader's fast heap (an arena released
/// when the loader ends); then onParseSuccess() checks the format version,
/// the product, the product version and the namespace, and builds or fills
/// the database objects from the tree. The parser is created with its own
/// memory functions (the loader's fast heap, also while another loader's
/// heap is the active one), the encoding "UTF-8" and no namespace
/// processing; it has no external-entity handler and parses no parameter
/// entities, so a document cannot make it read anything but itself. A
/// document nested deeper than kMaxElementDepth elements is refused.

#include "database/formats/Loader.h"
#include "database/xml/XMLElement.h"
#include "platform/kqutils/FastHeap.h"

#include <string>
#include <vector>

struct XML_ParserStruct;

namespace db {

class LoaderXML : public Loader {
public:
    /// Elements nested deeper than this fail the parse (guards the readers'
    /// recursion against hostile documents).
    static constexpr int kMaxElementDepth = 2048;

    /// A loader over `stream` (see Loader): opens the fast heap and creates
    /// the parser.
    LoaderXML(InputStream& stream, int options, ReferenceResolver* resolver);
    /// Frees the parser and ends the fast heap, which releases the tree.
    ~LoaderXML() override;

    /// Parses the whole stream once (later calls answer true at once when a
    /// tree exists). On success keeps the root's "productVersion" as the
    /// persisted product version.
    bool parse();
    /// The document's root element; null before a successful parse.
    XMLElement* getRootElement() const { return m_root; }
    /// The namespace identifier of the loaded document (empty before the
    /// checks of onParseSuccess()).
    const std::wstring& getDocumentNamespace() const { return m_namespace; }

    /// Reads a node's members from its element (Node::readValueXML).
    bool readNodeMembers(Node& node, XMLElement& element, const std::wstring& namespaceID, int formatVersion);
    /// Reads a compound's members (CompoundAttribute::readValueXML).
    bool readCompoundMembers(CompoundAttribute& compound, XMLElement& element, const std::wstring& namespaceID,
                             int formatVersion);
    /// Makes, reads and appends the nodes of a container (NodeContainer::readValueXML).
    bool readNodeContainer(NodeContainer& container, XMLElement& element, const std::wstring& namespaceID,
                           int formatVersion);
    /// Makes, reads and appends the elements of an attribute array
    /// (AttributeArray::readValueXML).
    bool readAttributeArray(AttributeArray& array, XMLElement& element, const std::wstring& namespaceID,
                            int formatVersion);

protected:
    /// Called for every element as its start tag is parsed; nothing here.
    virtual void handleElementEnter(XMLElement& element);
    /// Called for every element as its end tag is parsed; nothing here.
    virtual void handleElementExit(XMLElement& element);
    /// The checks and the loading after a successful parse.
    virtual bool onParseSuccess();
    /// Stores and logs "XML loading failed: <expat's text> at line L column
    /// C byte index B".
    virtual void onParseFail();

    /// Reads the whole stream with the parser and no handlers, so that no
    /// element is built and no hook runs: false (parse() then refuses too,
    /// and onParseFail() reports expat's error and where) when the document
    /// is not well-formed XML. A loader whose hooks write into the target as
    /// the parse goes asks this before the load's change block, so that a
    /// malformed document is refused before any change. Otherwise (also
    /// when parse() ran already or will refuse for another reason) true,
    /// with the parser ready for parse().
    bool checkWellFormed();

    /// parse(), then onParseSuccess() (or onParseFail() and false).
    bool doLoad() override;
    /// The same; the document is read into the loaded node.
    bool doLoad(Attribute& target) override;
    /// Logs "File product version '%s' is older than this application's
    /// version '%s'. Invoking versioning system" and calls the strategy.
    bool invokeVersioningSystem() override;
    /// Refuses, before the target is touched, a target that is not a node,
    /// a document that does not parse, whose root element holds nothing (it
    /// would wipe the target), or that fails the checks of the document's
    /// identity.
    bool canLoadInto(Attribute& target) override;
    /// The checks of canLoadInto after the parse: the target is a node, the
    /// root element holds something, and the document's identity checks
    /// pass. Logs the failure.
    bool checkParsedDocumentFor(Attribute& target);

private:
    struct Handlers;
    friend struct Handlers;

    /// The identity checks of the parsed document, in order: format version,
    /// product, product version, namespace of the top element. Logs the
    /// first failure.
    bool checkDocument();
    /// Stops the parser from a handler, keeping the first reason given.
    void abort(const std::wstring& reason);
    /// Gives the parser the handlers that build the tree and call the hooks.
    void setHandlers();

    KQutils::ScopedFastHeap m_heap;
    XMLElement::TextCache m_texts{m_heap.heap()};
    XML_ParserStruct* m_parser = nullptr;
    std::vector<XMLElement*> m_stack;
    XMLElement* m_root = nullptr;
    std::wstring m_namespace;
    /// Set when a handler stopped the parser (out of memory, too deep).
    std::wstring m_abortReason;
    bool m_parsed = false;
};

} // namespace db
