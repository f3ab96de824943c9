#pragma once
/// \file
/// db::Visitor: enter and exit callbacks for nodes and attributes, driven
/// through a tree by Attribute::accept. With flag bit 1 a visitor sees nodes
/// through its attribute callbacks. A visitor prunes a subtree by calling
/// skipChildren(true) from an enter callback; the composite or node being
/// entered consumes the flag.

#include "database/base/Forward.h"

namespace db {

class Visitor {
public:
    /// Flag bit: nodes are seen through the attribute callbacks.
    static constexpr int VisitNodesAsAttributes = 1;

    explicit Visitor(int flags = 0) : m_flags(flags) {}
    Visitor(const Visitor&) = default;
    Visitor& operator=(const Visitor&) = default;
    virtual ~Visitor() = default;

    virtual bool visitNodeEnter(Node*) { return true; }
    virtual bool visitNodeExit(Node*) { return true; }
    virtual bool visitAttributeEnter(Attribute*) { return true; }
    virtual bool visitAttributeExit(Attribute*) { return true; }

    /// visitAttributeEnter with flag bit 1, else visitNodeEnter.
    bool nodeEnter(Node* node);
    /// visitAttributeExit with flag bit 1, else visitNodeExit.
    bool nodeExit(Node* node);
    bool attributeEnter(Attribute* a) { return visitAttributeEnter(a); }
    bool attributeExit(Attribute* a) { return visitAttributeExit(a); }

    void skipChildren(bool skip) { m_skipChildren = skip; }
    bool shouldSkipChildren() const { return m_skipChildren; }
    int getFlags() const { return m_flags; }

private:
    int m_flags;
    bool m_skipChildren = false;
};

} // namespace db
