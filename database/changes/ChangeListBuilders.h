#pragma once
/// \file
/// The visitors that collect the lists of a change set from a subtree:
/// db::AdditionListBuilder (parents before children; a node moved into the
/// subtree is listed as reparented and its own subtree is not entered) and
/// db::RemovalListBuilder (children before parents). Attributes embedded in
/// their compound are not listed (their compound stands for them).

#include "database/attributes/CompositeAttribute.h"
#include "database/attributes/Visitor.h"

#include <vector>

namespace db {

/// What AdditionListBuilder lists for the subtree of `root`, in the same
/// order, listed by a direct walk; `onEnter(a)` is called for every
/// attribute of the subtree, parents first, reparented subtrees included.
///
/// The additions are listed twice for every node a block adds (when it is
/// added and again when the block commits), and a node's static members are
/// attributes embedded in it that list nothing: the visitor spends four
/// virtual calls on each (accept, enter, the node check, exit), this walk one
/// (the composite check) after the embedded flag, and none on the leading
/// leaves the compound built in place (leadingEmbeddedLeaves), so listing a
/// loaded document costs per node rather than per member.
/// AdditionListBuilder is the general form; the database tests check that
/// both list the same.
template <typename OnEnter>
void walkAdditions(Attribute& root, std::vector<Node*>& addedNodes, std::vector<Node*>& reparentedNodes,
                   std::vector<Attribute*>& addedAttributes, OnEnter&& onEnter, bool listing = true)
{
    onEnter(&root);
    CompositeAttribute* composite = root.asComposite();
    if (listing) {
        // Nodes are composites: an attribute that is neither embedded nor a
        // composite is a listed leaf, and a leaf embedded in its compound
        // lists nothing.
        Node* node = composite ? root.asNode() : nullptr;
        if (node || !root.isEmbedded()) {
            if (root.isReparented()) {
                if (node)
                    reparentedNodes.push_back(node);
                listing = false;
            } else if (node) {
                addedNodes.push_back(node);
            } else {
                addedAttributes.push_back(&root);
            }
        }
    }
    if (!composite)
        return;
    const unsigned count = composite->size();
    unsigned i = 0;
    if (listing) {
        // Leaves the composite built in place list nothing: they are entered
        // only, and a walk with nothing to do on entry does not read them
        // (at the end of a block they are far from the cache).
        for (const unsigned leaves = composite->leadingEmbeddedLeaves(); i < leaves && i < count; ++i)
            onEnter(composite->getAttribute(i));
    }
    // Read at the end of a block, the members lie far apart and far from
    // the cache: the one a few places ahead is asked for while this one is
    // read.
    constexpr unsigned kAhead = 4;
    for (; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(composite->getAttribute(i + kAhead));
        Attribute* member = composite->getAttribute(i);
        if (!member)
            continue;
        if (listing && member->isEmbedded() && !member->isComposite()) {
            onEnter(member);
            continue;
        }
        walkAdditions(*member, addedNodes, reparentedNodes, addedAttributes, onEnter, listing);
    }
}

/// walkAdditions with nothing else done on the way.
void listAdditions(Attribute& root, std::vector<Node*>& addedNodes, std::vector<Node*>& reparentedNodes,
                   std::vector<Attribute*>& addedAttributes);

class AdditionListBuilder : public Visitor {
public:
    /// The lists are the caller's and must outlive the visit.
    AdditionListBuilder(std::vector<Node*>& addedNodes, std::vector<Node*>& reparentedNodes,
                        std::vector<Attribute*>& addedAttributes);

    /// Always true.
    bool visitAttributeEnter(Attribute* a) override;

private:
    std::vector<Node*>* m_addedNodes;
    std::vector<Node*>* m_reparentedNodes;
    std::vector<Attribute*>* m_addedAttributes;
};

class RemovalListBuilder : public Visitor {
public:
    /// The lists are the caller's and must outlive the visit.
    RemovalListBuilder(std::vector<Node*>& removedNodes, std::vector<Attribute*>& removedAttributes);

    /// Always true.
    bool visitAttributeExit(Attribute* a) override;

private:
    std::vector<Node*>* m_removedNodes;
    std::vector<Attribute*>* m_removedAttributes;
};

} // namespace db
