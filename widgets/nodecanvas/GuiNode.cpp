/*
 * Maintains a tree of canvas nodes: ownership, drawing order among siblings and placement relative
 * to the parent. A child's m_parent and its entry in the parent's m_children are set and cleared
 * together, and deletion relies on that pairing so that no parent keeps a deleted child. Sibling
 * moves search the parent's list for their place, absolute transforms climb the m_parent links,
 * and visitors walk down over copies of the child lists.
 */
#include "widgets/nodecanvas/GuiNode.h"

#include "widgets/nodecanvas/GuiNodeStates.h"

#include <algorithm>

namespace wxUtils {

GuiNode::GuiNode(GuiNodeData* data, const GuiNodeUI* ui, const GuiNodeStateMachine* stateMachine)
    : m_data(data), m_ui(ui), m_stateMachine(stateMachine)
{
}

GuiNode::~GuiNode()
{
    // The state manager holds a plain pointer to the active node, so it must drop it here. This
    // comes first because a captured state's onStateExit still receives this node, with its data
    // and parent intact.
    if (m_stateMachine) {
        GuiNodeStateManager* states = m_stateMachine->getStateManager();
        if (states && states->getActiveNode() == this)
            states->forgetActiveNode();
    }
    // Covers a node deleted directly: the parent would otherwise delete it again. When removeChild
    // does the deleting for its own child, m_parent is already null and this is skipped.
    if (m_parent)
        m_parent->detachChild(this);
    clearChildren();
}

bool GuiNode::addChild(GuiNode* child)
{
    // Refusing a child that has a parent keeps a node out of two lists, which would both delete
    // it.
    if (!child || child == this || child->m_parent)
        return false;
    child->m_parent = this;
    m_children.push_back(child);
    return true;
}

bool GuiNode::detachChild(GuiNode* child)
{
    if (!child || child->m_parent != this)
        return false;
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    const bool wasListed = found != m_children.end();
    if (wasListed)
        m_children.erase(found);
    child->m_parent = nullptr;
    return wasListed;
}

bool GuiNode::removeChild(GuiNode* child)
{
    // A node that belongs to another parent is deleted too; its destructor then takes it out of
    // that parent's list.
    const bool detached = detachChild(child);
    delete child;
    return detached;
}

bool GuiNode::removeChild(int index)
{
    if (index < 0 || index >= getNumChildren())
        return false;
    GuiNode* child = m_children[static_cast<std::size_t>(index)];
    // Unlinked before the delete, so the child's destructor does not search this list again.
    m_children.erase(m_children.begin() + index);
    child->m_parent = nullptr;
    delete child;
    return true;
}

void GuiNode::clearChildren()
{
    // Each child leaves the list as it is deleted.
    while (!m_children.empty())
        removeChild(0);
}

bool GuiNode::reParent(GuiNode* newParent)
{
    if (m_parent)
        m_parent->detachChild(this);
    // The detach above cleared m_parent, which addChild requires. With a null newParent the answer
    // is false and the node stays parentless, so the caller has to keep or delete it.
    return newParent && newParent->addChild(this);
}

GuiNode* GuiNode::getChild(int index) const
{
    return index < 0 || index >= getNumChildren() ? nullptr : m_children[static_cast<std::size_t>(index)];
}

void GuiNode::getChildren(KQutils::Vector<GuiNode*>& children) const
{
    children.insert(children.end(), m_children.begin(), m_children.end());
}

int GuiNode::indexInParent() const
{
    if (!m_parent)
        return -1;
    const auto& siblings = m_parent->m_children;
    const auto found = std::find(siblings.begin(), siblings.end(), this);
    return found == siblings.end() ? -1 : static_cast<int>(found - siblings.begin());
}

GuiNode* GuiNode::getNextSibling() const
{
    const int index = indexInParent();
    // For the last sibling index + 1 lies past the end, and getChild turns that into null.
    return index < 0 ? nullptr : m_parent->getChild(index + 1);
}

GuiNode* GuiNode::getPreviousSibling() const
{
    const int index = indexInParent();
    return index < 0 ? nullptr : m_parent->getChild(index - 1);
}

void GuiNode::makeFirstInList()
{
    const int index = indexInParent();
    if (index > 0) {
        auto& siblings = m_parent->m_children;
        // Shifts the earlier siblings by one and keeps their order: in A B C D with index 2, A B C
        // becomes C A B and D stays.
        std::rotate(siblings.begin(), siblings.begin() + index, siblings.begin() + index + 1);
    }
}

void GuiNode::makeLastInList()
{
    const int index = indexInParent();
    if (index >= 0) {
        auto& siblings = m_parent->m_children;
        // In A B C D with index 1, B C D becomes C D B and A stays.
        std::rotate(siblings.begin() + index, siblings.begin() + index + 1, siblings.end());
    }
}

void GuiNode::moveInFrontOf(GuiNode* other)
{
    if (!m_parent || other == this || !other || other->m_parent != m_parent || indexInParent() < 0 ||
        other->indexInParent() < 0)
        return;
    auto& siblings = m_parent->m_children;
    siblings.erase(siblings.begin() + indexInParent());
    // The index of other is looked up after the erase, which may have shifted it: moving A before
    // C in A B C D leaves B C D, finds C at 1 and gives B A C D.
    siblings.insert(siblings.begin() + other->indexInParent(), this);
}

void GuiNode::sortChildren(bool (*less)(const GuiNode*, const GuiNode*))
{
    // Stable, so nodes that compare equal keep their drawing order.
    std::stable_sort(m_children.begin(), m_children.end(), less);
}

int GuiNode::findChild(bool (*test)(const GuiNode*)) const
{
    const auto found = std::find_if(m_children.begin(), m_children.end(), test);
    return found == m_children.end() ? -1 : static_cast<int>(found - m_children.begin());
}

KQutils::KQPoint2D GuiNode::getOrigin() const
{
    // Preset because the base GuiNodeData::getOrigin leaves its argument untouched.
    KQPoint2D origin{0.0f, 0.0f};
    if (m_data)
        m_data->getOrigin(origin);
    return origin;
}

void GuiNode::setOrigin(const KQPoint2D& origin)
{
    if (m_data)
        m_data->setOrigin(origin);
}

KQutils::KQPoint2D GuiNode::getScale() const
{
    KQPoint2D scale{1.0f, 1.0f};
    if (m_data)
        m_data->getScale(scale);
    return scale;
}

void GuiNode::setScale(const KQPoint2D& scale)
{
    if (m_data)
        m_data->setScale(scale);
}

KQutils::KQPoint2D GuiNode::calcAbsoluteOrigin() const
{
    KQPoint2D scale, origin;
    calcAbsoluteTransform(scale, origin);
    return origin;
}

KQutils::KQPoint2D GuiNode::calcAbsoluteScale() const
{
    KQPoint2D scale, origin;
    calcAbsoluteTransform(scale, origin);
    return scale;
}

void GuiNode::calcAbsoluteTransform(KQPoint2D& scale, KQPoint2D& origin) const
{
    scale = getScale();
    origin = getOrigin();
    // Each step moves the result from one frame to the next one up, so the scaling must come
    // before the ancestor's origin is added. A node at (10, 5) with scale 1 under a root at (100,
    // 50) with scale 2 gives (20, 10), then (120, 60), with scale 2.
    for (const GuiNode* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent) {
        const KQPoint2D ancestorScale = ancestor->getScale();
        scale *= ancestorScale;
        origin *= ancestorScale;
        origin += ancestor->getOrigin();
    }
}

template <typename Children>
bool GuiNode::visitWith(GuiNodeVisitor& visitor, const Children& children, bool reverse)
{
    // A false answer here skips neither the children nor the exit, so enter and exit stay paired,
    // as GuiNodeTraverseVisitor needs. It does make the result false, which stops the loop over
    // this node's siblings in the parent.
    const bool entered = visitor.visitNodeEnter(this);
    bool childrenOk = true;
    for (GuiNode* child : children)
        if (!(reverse ? child->acceptVisitorReverse(visitor) : child->acceptVisitor(visitor))) {
            childrenOk = false;
            break;
        }
    const bool exited = visitor.visitNodeExit(this);
    return entered && childrenOk && exited;
}

bool GuiNode::acceptVisitor(GuiNodeVisitor& visitor)
{
    // A copy: a visitor may reorder the list (bring a node to the top).
    const std::vector<GuiNode*> children = m_children;
    return visitWith(visitor, children, false);
}

bool GuiNode::acceptVisitorReverse(GuiNodeVisitor& visitor)
{
    const std::vector<GuiNode*> children(m_children.rbegin(), m_children.rend());
    return visitWith(visitor, children, true);
}

bool GuiNodeTraverseVisitor::visitNodeEnter(GuiNode* node)
{
    // Added before visitNode, so getOrigin already includes this node there. The exit subtracts
    // the origin as it is then, so the sum balances only if the node has not moved in between.
    m_origin += node->getOrigin();
    return visitNode(node);
}

bool GuiNodeTraverseVisitor::visitNodeExit(GuiNode* node)
{
    m_origin -= node->getOrigin();
    return true;
}

} // namespace wxUtils
