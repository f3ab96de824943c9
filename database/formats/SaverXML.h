#pragma once
/// \file
/// db::SaverXML: writes an attribute tree as an object-database XML document.
///
/// The document is the XML declaration (version "1.0", encoding "UTF-8"),
/// then the root element "Corvantis" with "product", "productVersion" and
/// "formatVersion" = "1", holding exactly one element: the saved attribute.
/// A node's element is named after its class identifier and carries "name",
/// "type" = "node" and, for the saved root node and for nodes of another
/// namespace than the root's, "namespace"; any other attribute's element is
/// named after the attribute (or "elem" inside an attribute array) and
/// carries "type", "size" for arrays and "dynamic" = "true" for dynamic
/// attributes. Unless SaverCompact is set, elements are laid out one per
/// line, indented with one tab per level; no line break follows the root's
/// end tag.
///
/// Every byte goes through a stream that remembers failed writes, so a save
/// that could not write everything (a full disk) answers false.

#include "database/streams/OutputStream.h"
#include "database/formats/Saver.h"
#include "database/xml/XMLWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace db {

class SaverXML : public Saver {
public:
    /// The tag of the document's root element.
    static constexpr const wchar_t* kRootElement = L"Corvantis";
    /// The format version this saver writes and the XML loader reads.
    static constexpr int kFormatVersion = 1;

    /// A saver over `stream` (which should use UTF8Encoding); it indents
    /// unless `options` has SaverCompact.
    SaverXML(OutputStream& stream, int options);
    ~SaverXML() override;

    /// A node's start tag with "name", "type" and (see the file comment)
    /// "namespace" (Node::writeStartElementXML).
    bool writeNodeStartElement(Node& node, XMLWriter& writer, Attribute& root);
    /// The members a save writes of a node or compound, in member order; a
    /// node's name member is left out (its name is an XML attribute).
    bool writeMembers(CompositeAttribute& composite, XMLWriter& writer, Attribute& root);
    /// The nodes of a container that are not excluded, then the nodes
    /// placed into it by placeInto().
    bool writeNodeContainer(NodeContainer& container, XMLWriter& writer, Attribute& root);

    /// The save writes `node`, with everything below it, as the last node
    /// of `container` (which should lie below the save root), where the
    /// loader then finds it; the node itself stays where it is. Pointers to
    /// it or into it are written as paths through `container`. For a save
    /// that takes along a node from outside its root, whose name no node
    /// of `container` has.
    void placeInto(Node& node, NodeContainer& container);
    /// The path a pointer to `target` is written with when `target` is a
    /// placed node or lies below one: true, with the path relative to
    /// `root` (including it) in `path`; false for any other target.
    bool placedTargetPath(const Attribute& target, Attribute& root, std::wstring& path) const;

protected:
    /// Declaration, root element, the attribute; false when the attribute's
    /// writer failed or a write to the stream failed.
    bool doSave(Attribute& attribute) override;

private:
    /// Forwards to the saver's stream and remembers whether a write failed.
    class CheckedStream : public OutputStream {
    public:
        explicit CheckedStream(OutputStream& target) : OutputStream(target.getEncoding()), m_target(target) {}
        bool isOK() const override { return m_target.isOK(); }
        using OutputStream::write;
        bool write(const char* bytes, unsigned count) override;
        bool failed() const { return m_failed; }

    private:
        OutputStream& m_target;
        bool m_failed = false;
    };

    CheckedStream m_checked;
    XMLWriter m_writer;
    /// Nodes placed by placeInto(), each with its container, in order.
    std::vector<std::pair<Node*, NodeContainer*>> m_placed;
};

} // namespace db
