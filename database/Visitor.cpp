/*
 * Routes a node's enter and exit to the attribute callbacks under VisitNodesAsAttributes,
 * otherwise to the node callbacks.
 */
#include "database/Visitor.h"

#include "database/nodes/Node.h"

namespace db {

bool Visitor::nodeEnter(Node* node)
{
    return (m_flags & VisitNodesAsAttributes) ? visitAttributeEnter(node) : visitNodeEnter(node);
}

bool Visitor::nodeExit(Node* node)
{
    return (m_flags & VisitNodesAsAttributes) ? visitAttributeExit(node) : visitNodeExit(node);
}

} // namespace db
