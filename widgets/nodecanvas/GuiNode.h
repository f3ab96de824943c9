#pragma once
/// \file
/// wxUtils::GuiNode: one shape of a 2D node canvas, in a tree. A node's
/// origin and scale are kept by its data (an editor's own object) and are
/// expressed in its parent's frame: a point p of the node's frame lies at
/// p × scale + origin in the parent's. Children are owned and kept in list
/// order, which is the drawing order: later children lie on top.
///
/// A node points to (and does not own) its look (GuiNodeUI) and the state
/// machine that makes it react to the mouse; both are registered with the
/// GuiNodeManager, which deletes them after the nodes.

#include "platform/kqutils/Point2DArithmetic.h"
#include "platform/kqutils/Vector.h"

#include <memory>
#include <vector>

namespace wxUtils {

class GuiNodeStateMachine;

/// Where a node keeps its placement; the base stores nothing.
class GuiNodeData {
public:
    virtual ~GuiNodeData() = default;
    virtual void getOrigin(KQutils::KQPoint2D&) const {}
    virtual void setOrigin(const KQutils::KQPoint2D&) {}
    virtual void getScale(KQutils::KQPoint2D&) const {}
    virtual void setScale(const KQutils::KQPoint2D&) {}
};

/// The look shared by the nodes of one kind.
class GuiNodeUI {
public:
    virtual ~GuiNodeUI() = default;
    virtual void update() {}
};

class GuiNodeVisitor;

class GuiNode {
public:
    using KQPoint2D = KQutils::KQPoint2D;

    /// All three may be null; the data becomes the node's.
    explicit GuiNode(GuiNodeData* data = nullptr, const GuiNodeUI* ui = nullptr,
                     const GuiNodeStateMachine* stateMachine = nullptr);
    /// Releases a state captured for this node, leaves the parent's list and
    /// deletes the children and the data.
    ~GuiNode();
    GuiNode(const GuiNode&) = delete;
    GuiNode& operator=(const GuiNode&) = delete;

    /// False for this node itself or a node that has a parent.
    bool addChild(GuiNode* child);
    /// Takes a child out of the list without deleting it; false when it is not a child.
    bool detachChild(GuiNode* child);
    /// detachChild, then deletes the node in any case; answers detachChild's result.
    bool removeChild(GuiNode* child);
    /// Deletes the child at `index`; false outside the list.
    bool removeChild(int index);
    void clearChildren();
    /// Detaches from the parent and joins `newParent`.
    bool reParent(GuiNode* newParent);

    GuiNode* getParent() const { return m_parent; }
    /// Null outside the list.
    GuiNode* getChild(int index) const;
    int getNumChildren() const { return static_cast<int>(m_children.size()); }
    void getChildren(KQutils::Vector<GuiNode*>& children) const;
    GuiNode* getNextSibling() const;
    GuiNode* getPreviousSibling() const;
    void makeFirstInList();
    /// Brings the node on top of its siblings.
    void makeLastInList();
    /// Moves the node just before `other` in the parent's list.
    void moveInFrontOf(GuiNode* other);
    void sortChildren(bool (*less)(const GuiNode*, const GuiNode*));
    /// The index of the first child passing the test, or -1.
    int findChild(bool (*test)(const GuiNode*)) const;

    GuiNodeData* getData() const { return m_data.get(); }
    /// Deletes the previous data.
    void setData(GuiNodeData* data) { m_data.reset(data); }
    const GuiNodeUI* getUI() const { return m_ui; }
    void setUI(const GuiNodeUI* ui) { m_ui = ui; }
    const GuiNodeStateMachine* getStateMachine() const { return m_stateMachine; }
    void setStateMachine(const GuiNodeStateMachine* machine) { m_stateMachine = machine; }

    /// (0, 0) unless the data says otherwise.
    KQPoint2D getOrigin() const;
    void getOrigin(KQPoint2D& origin) const { origin = getOrigin(); }
    void setOrigin(const KQPoint2D& origin);
    /// (1, 1) unless the data says otherwise.
    KQPoint2D getScale() const;
    void getScale(KQPoint2D& scale) const { scale = getScale(); }
    void setScale(const KQPoint2D& scale);

    /// The origin in the root's frame.
    KQPoint2D calcAbsoluteOrigin() const;
    KQPoint2D calcAbsoluteScale() const;
    void calcAbsoluteTransform(KQPoint2D& scale, KQPoint2D& origin) const;

    /// Enter, the children in list order (stopping after the first that
    /// answers false), exit; true when all three parts answered true.
    bool acceptVisitor(GuiNodeVisitor& visitor);
    /// The same with the children in reverse list order (topmost first).
    bool acceptVisitorReverse(GuiNodeVisitor& visitor);

private:
    template <typename Children>
    bool visitWith(GuiNodeVisitor& visitor, const Children& children, bool reverse);
    int indexInParent() const;

    GuiNode* m_parent = nullptr;
    std::vector<GuiNode*> m_children;
    std::unique_ptr<GuiNodeData> m_data;
    const GuiNodeUI* m_ui;
    const GuiNodeStateMachine* m_stateMachine;
};

class GuiNodeVisitor {
public:
    virtual ~GuiNodeVisitor() = default;
    virtual bool visitNodeEnter(GuiNode*) { return true; }
    virtual bool visitNodeExit(GuiNode*) { return true; }
};

/// Keeps the sum of the origins of the node being visited and of its
/// ancestors met by the walk (scales are not applied).
class GuiNodeTraverseVisitor : public GuiNodeVisitor {
public:
    bool visitNodeEnter(GuiNode* node) override;
    bool visitNodeExit(GuiNode* node) override;
    virtual bool visitNode(GuiNode* node) = 0;
    void resetOrigin() { m_origin = {}; }
    const KQutils::KQPoint2D& getOrigin() const { return m_origin; }

private:
    KQutils::KQPoint2D m_origin;
};

} // namespace wxUtils
