#pragma once
/// \file
/// sg::Node: the base of every scene node. A database node that takes part
/// in a hierarchy with one true parent and any number of instance parents,
/// whose attributes can be connected, and whose outputs are computed from
/// its inputs.
///
/// Hierarchy. The true parent is the node whose "Children" container holds
/// this node, or the scene itself for a top-level node (held by the scene's
/// "RootNodes"). Instance parents are further parents listed in
/// "InstanceParents"; each lists the node back in its "InstanceChildren".
/// Parents are numbered 0 (the true parent) then the instance parents in
/// array order; children are the true children in container order then the
/// instance children in array order. A node never becomes parentless:
/// removed from its true parent it becomes top-level or is taken over by
/// its first instance parent.
///
/// Ownership: the database owns nodes through their containers; instance
/// links and the dependency table's entries are not owned. Every scene node
/// owns one anchor for weak node handles, emptied when the node is
/// destroyed (after the destructors of derived classes have run).
///
/// Failures are logged through the library's logger and answered with
/// false or null; the hierarchy then stays as it was.

#include "database/attributes/BoolAttribute.h"
#include "database/containers/TypedPointerArray.h"
#include "database/nodes/Node.h"
#include "database/nodes/TypedNodeContainer.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/handles/NodeHandle.h"
#include "scenegraph/scene/NodeDef.h"
#include "scenegraph/scene/NodeType.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sg {

class Connection;
class ParentableNode;
class RenderableNode;
class Scene;
class SceneVisitor;
class TransformBaseNode;

class Node : public db::Node {
    SG_NODE_TYPE_IDENTITY(NodeDef)

public:
    /// Member indices of the base members.
    enum BaseMember : unsigned {
        AllowComputeIndex = 1,
        ChildrenIndex = 2,
        InputConnectionsIndex = 3,
        InstanceParentsIndex = 4,
        InstanceChildrenIndex = 5,
        BaseAIndex = 6,
        BaseBIndex = 7,
    };

    /// A null `def` means Node::Def. Binds the base members (a definition
    /// whose members 1 to 7 are not those above is a broken invariant).
    explicit Node(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);
    /// Frees the dependency table, then empties every handle to the node.
    ~Node() override;

    /// The node's database as a scene, or null.
    Scene* getScene() const;

    // Hierarchy.
    /// 0 for a top-level node, else 1 plus the number of instance parents.
    int getParentCount() const;
    /// Parent 0 is the true parent, parent i > 0 instance parent i - 1;
    /// null out of range and for the scene of a top-level node.
    Node* getParent(int i) const;
    /// True children plus instance children.
    int getChildCount() const;
    /// True child i, then instance child i - (true children); null out of range.
    Node* getChild(int i) const;
    /// The index getChild answers `child` at, or -1.
    int getChildIndex(Node* child) const;
    /// True when `node` is a parent of this node through any chain of true
    /// or instance parents.
    bool hasAncestor(Node* node) const;
    /// False when `child` is this node, an ancestor of it, or already has
    /// this node among its parents (the edge would close a cycle or repeat);
    /// never logs.
    bool canBeParentOf(Node* child) const;
    /// Makes this node a parent of `child`: a top-level child moves into
    /// "Children" (this becomes its true parent), any other child gains this
    /// node as an instance parent. Then the child's name is made unique among
    /// the children of all its parents by raising its numeric suffix. False
    /// (logged) when canBeParentOf refuses.
    bool addChild(Node* child);
    /// Takes `child` from this node: an instance link is undone; from its
    /// true parent the child moves to its first instance parent's
    /// "Children", or to the scene's "RootNodes" when it has none. False
    /// (logged) when the move fails.
    bool removeChild(Node* child);
    /// Moves this node from `oldParent` to `newParent`. The new parent takes
    /// the old one's place: the true parent's place when the old parent was
    /// the true parent, else an instance parent's. False (logged) for a null
    /// parent or when the move cannot be made.
    bool reparent(Node* oldParent, Node* newParent);
    using db::Node::reparent;
    /// The true child named `name`, else the instance child, else null.
    Node* findChild(const std::wstring& name) const;
    /// True when a child (true or instance) other than `self` is named
    /// exactly `name`.
    bool hasOtherChildNamed(const std::wstring& name, const Node* self) const;
    /// The first of `base` followed by 1, 2, 3, ... (decimal) for which
    /// hasOtherChildNamed is false.
    std::wstring firstFreeNumberedChildName(const std::wstring& base, const Node* self) const;
    /// Depth first: own children, then each true child's descendants, then
    /// each instance child's; null when none.
    Node* findDescendant(const std::wstring& name) const;
    /// Appends the true children of type `type` (or derived), then the
    /// descendants of each of them the same way; the walk does not go
    /// through children of other types, nor through instance children.
    void getDescendents(std::vector<Node*>& out, const db::NodeDef& type) const;

    /// A copy of the node named `name`, placed top-level in `scene` (the
    /// node's own scene when null). Null (logged) without a scene or when
    /// the copy fails.
    Node* makeCopy(const std::wstring& name, Scene* scene);
    using db::Node::makeCopy;

    // Computing.
    /// True while a compute of this node runs.
    bool isBeingUpdated() const { return m_computeDepth != 0; }
    /// Runs compute(attribute) when "AllowCompute" is true, counting the run
    /// in the compute depth. Inline: the update walk calls it for every
    /// computed step.
    void callCompute(db::Attribute* attribute)
    {
        ++m_computeDepth;
        if (m_allowCompute->getValue())
            compute(attribute);
        --m_computeDepth;
    }

    /// "AllowCompute", which callCompute reads.
    const db::BoolAttribute& allowComputeAttribute() const { return *m_allowCompute; }
    /// The node type's own fields that its compute and value hook read on
    /// every evaluation of an output (beyond the base's), for a pass that
    /// fetches them ahead of the step; none here.
    virtual std::span<const std::byte> fieldsEachEvaluationReads() const { return {}; }
    /// Asks the cache for the lines a step of an evaluation reads of the
    /// node that hears of its write and computes it: the node's own fields
    /// the database reads, and those of callCompute and
    /// postAttributeValueChanged. For a pass that knows which nodes come
    /// next; reads nothing.
    void fetchForStep() const
    {
        fetchForEvaluation();
        __builtin_prefetch(&m_allowCompute);
        __builtin_prefetch(&m_computeDepth);
    }

    /// The anchor of weak handles to this node.
    NodeAnchor& getAnchor() { return m_anchor; }
    bool isSgNode() const { return true; }

    // Type queries.
    virtual RenderableNode* asRenderable();
    virtual ParentableNode* asParentable();
    virtual TransformBaseNode* asTransform();
    virtual Connection* asSgConnection();
    virtual bool isSgConnection() const;

    // Scene visitors.
    /// The visitor's pre-visit of this node's type.
    virtual bool sgPreAccept(SceneVisitor& visitor);
    /// The visitor's post-visit of this node's type.
    virtual bool sgPostAccept(SceneVisitor& visitor);
    /// Pre-visits this node, walks every parent that is a scene node while
    /// the visits answer true, then post-visits; false when any visit was
    /// false (the post-visit is skipped then).
    virtual bool sgAcceptToParents(SceneVisitor& visitor);
    /// The same downward over every child, true and instance.
    virtual bool sgAcceptToChildren(SceneVisitor& visitor);

    // Dependency rules.
    /// Appends the attributes this node computes from `attribute`: "BaseB"
    /// from "BaseA" here. Node types extend it; the rule may depend on
    /// nothing but `attribute`, and it is pure: it changes nothing, since
    /// its answers are cached and recorded walks replay it without asking
    /// again. Whatever a node caches of an input is rebuilt by the compute
    /// that reads the input.
    virtual void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const;
    /// The reverse rule: appends the direct members whose affected
    /// attributes include `attribute`, from a table built once per node.
    virtual void getAffectingAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const;
    /// Appends the destinations of the connections from `attribute`.
    virtual void getOutputAttributes(const db::Attribute* attribute, std::vector<db::Attribute*>& out) const;
    /// The source of the first connection into `attribute`, or null.
    virtual db::Attribute* getInputAttribute(const db::Attribute* attribute) const;

    // Evaluation: the database's hooks, tied to the dirty and update walks.
    /// Brings a dirty leaf up to date before it is read.
    void updateValue(db::Attribute* attribute) final;
    /// updateValue for a member a read hands over (never null): the node's
    /// tests, made once, then straight into the update walk.
    void nodeUpdateValue(db::Attribute* member) final;
    /// After a leaf changed: marks its dependants dirty (a leaf still dirty
    /// has them dirty already; queued immediate updates then run at once);
    /// a value written while the node computes is up to date.
    void postAttributeValueChanged(db::Attribute* attribute) override;
    /// When "AllowCompute" is switched on, the computed outputs turn dirty.
    void onAttributeValueChanged(db::Attribute* attribute) override
    {
        if (attribute == m_allowCompute)
            allowComputeChanged();
    }
    /// The head of the attribute's chain of inputs, or null.
    db::Attribute* getReferenceAttribute(db::Attribute* attribute) override;

    // What the scene tells its nodes.
    /// After the node entered the scene: its computed outputs turn dirty, so
    /// that the first read computes them.
    virtual void onNodeAddedImmediate();
    /// Before the node leaves the scene; nothing here.
    virtual void preNodeRemovedImmediate();
    /// Before the node leaves its parent: outside clear, undo, redo and
    /// cancel, every attribute below it is disconnected from its outputs.
    void preRemove(bool undoing) override;
    /// Told by the scene when the container holding this node changed: true
    /// when the node sits in another container than when last told (it was
    /// moved or is new), so the parent its world matrix reads may differ.
    bool notePlacement();

protected:
    /// For coversMemberWrite: true when the dirty walk after `told`'s write
    /// did all that `member`'s would do. Both are plain values in the graph
    /// inside one holder whose walk both take (DirtyVisitor), neither is
    /// dirty (a dirty one starts no walk), and the node is not computing
    /// (which settles each leaf written).
    bool dirtiesAlikeAfterWrite(db::Attribute& told, db::Attribute& member);
    /// Brings `attribute` up to date: "BaseB" becomes the negation of
    /// "BaseA". Node types extend it.
    virtual void compute(db::Attribute* attribute);
    /// "BaseB" := not "BaseA".
    void computeNot();
    /// False when a child (true or instance) of any parent of this node,
    /// other than this node, is named exactly `name`; true for a top-level
    /// node (its container keeps top-level names apart).
    bool isNameUnique(const std::wstring& name) const;
    /// Marks every member computed from other members dirty.
    void dirtyComputedOutputs();
    /// The first step of getDescendents alone.
    void getTrueChildren(std::vector<Node*>& out, const db::NodeDef& type) const;

    db::BoolAttribute* m_allowCompute = nullptr;
    db::TypedNodeContainer<Node>* m_children = nullptr;
    db::TypedNodeContainer<Connection>* m_inputConnections = nullptr;
    db::PointerArray<Node>* m_instanceParents = nullptr;
    db::PointerArray<Node>* m_instanceChildren = nullptr;
    db::BoolAttribute* m_baseA = nullptr;
    db::BoolAttribute* m_baseB = nullptr;

private:
    using AffectingTable = std::multimap<db::Attribute*, db::Attribute*>;

    /// True when the node sits directly in its database (top-level).
    bool isTopLevel() const;
    /// The first instance parent that still exists, or null.
    Node* firstInstanceParent() const;
    /// Unlinks this node as an instance parent of `child`.
    void unlinkInstanceChild(Node* child);
    /// "AllowCompute" changed: switched on, the computed outputs turn dirty.
    void allowComputeChanged();
    /// postAttributeValueChanged for every attribute and state.
    void postValueChangedInGeneral(db::Attribute* attribute);
    /// Renames `child` until its name is unique among the children of all
    /// its parents (always assigns).
    static void makeChildNameUnique(Node* child);
    void destruct() override { this->~Node(); }

    std::int32_t m_computeDepth = 0;
    /// The container the node sat in when notePlacement last looked.
    const db::CompositeAttribute* m_placedIn = nullptr;
    /// Affected attribute -> affecting member, built on first use.
    mutable std::unique_ptr<AffectingTable> m_affectingTable;
    NodeAnchor m_anchor;
};

} // namespace sg
