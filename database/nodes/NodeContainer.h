#pragma once
/// \file
/// db::NodeContainerDef and db::NodeContainer: the list of child nodes of a
/// node. Nodes of any type are added, moved and removed explicitly; the
/// container cannot be resized (it holds no empty places and does not know
/// which node type to create).
///
/// A large container keeps a db::NodeNameIndex of its members, so that the
/// name rules of nodes entering it and lookups by name cost no scan of every
/// sibling. The index is built at the first question after the member list
/// was replaced (undo, redo) and kept in step with every insertion, removal
/// and rename from then on; it changes no answer.

#include "database/containers/AttributeContainer.h"
#include "database/nodes/NodeNameIndex.h"

#include <memory>

namespace db {

class NodeContainerDef : public CompositeAttributeDef {
public:
    /// A definition with no members; `containedDef` is not owned.
    NodeContainerDef(const std::wstring& name, NodeDef& containedDef, int flags, int units);

    /// The node type the user interface offers for creation (not enforced).
    NodeDef& getContainedDef() const { return m_containedDef; }

    const NodeContainerDef* asNodeContainer() const override { return this; }
    NodeContainerDef* asNodeContainer() override { return this; }
    bool isNodeContainer() const override { return true; }
    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    unsigned getClassSize() const override;
    char getTypeCode() const override { return 'C'; }
    const wchar_t* getXMLTypeName() const override { return L"nodeContainer"; }

private:
    NodeDef& m_containedDef;
};

class NodeContainer : public AttributeContainer {
public:
    NodeContainer(NodeContainerDef* def, CompositeAttribute* parent, bool loading);

    /// insertAttribute(n, size()).
    bool add(Node* n);
    /// insertAttribute(n, index); a negative index appends.
    bool insert(Node* n, int index);
    /// removeAttribute(n); the node is then the caller's (outside a database).
    bool remove(Node* n);
    /// Member i as a node; null out of range or for a member that is no node.
    Node* getNode(unsigned i) const;
    Node* operator[](unsigned i) const { return getNode(i); }
    Node* front() const;
    Node* back() const;
    Node* getNextNode(Node* n) const;
    Node* getPreviousNode(Node* n) const;
    /// The last child named `name`, or null.
    Node* find(const std::wstring& name) const;
    bool hasNode(Node* n) const;
    /// Changes nothing; logs a warning (node containers cannot be resized).
    void resize(int count);
    using CompositeAttribute::resize;

    /// True when a member other than `self` is named exactly `name` (the
    /// sibling test of the node name rules).
    bool hasOtherMemberNamed(const std::wstring& name, const Attribute* self) const;
    /// The first of `base` followed by 1, 2, 3, ... (decimal) for which
    /// hasOtherMemberNamed is false.
    std::wstring firstFreeNumberedName(const std::wstring& base, const Attribute* self) const;
    /// A member node's name changed from `oldName` (Node keeps the index).
    void memberRenamed(Node* node, const std::wstring& oldName);

    const NodeContainer* asNodeContainer() const override { return this; }
    NodeContainer* asNodeContainer() override { return this; }
    bool isNodeContainer() const override { return true; }
    /// For another node container: clear, then append a deep copy of each
    /// of its nodes. Nothing for any other kind.
    void assign(Attribute& other) override;
    bool readValueXML(XMLElement& element, LoaderXML& loader, const std::wstring& namespaceID,
                      int formatVersion) override;
    bool writeValueXML(XMLWriter& writer, SaverXML& saver, Attribute& root) override;
    bool readValueBinary(InputStream& stream, LoaderBinary& loader, const std::wstring& namespaceID,
                         int formatVersion) override;
    bool writeValueBinary(OutputStream& stream, SaverBinary& saver, Attribute& root) override;

protected:
    void memberInserted(Attribute* a) override;
    void memberRemoved(Attribute* a) override;
    void membersReplaced() override;
    Attribute* findLastMemberNamed(const std::wstring& name) const override;

private:
    /// Below this many members a scan is cheaper than an index.
    static constexpr unsigned kIndexedSize = 16;

    void destruct() override { this->~NodeContainer(); }
    /// The index, built when missing; null while the container is small.
    NodeNameIndex* nameIndex() const;

    mutable std::unique_ptr<NodeNameIndex> m_names;
};

} // namespace db
