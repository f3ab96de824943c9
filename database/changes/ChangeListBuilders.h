#pragma once
/// \file
/// The visitors that collect the lists of a change set from a subtree:
/// db::AdditionListBuilder (parents before children; a node moved into the
/// subtree is listed as reparented and its own subtree is not entered) and
/// db::RemovalListBuilder (children before parents). Attributes embedded in
/// their compound are not listed (their compound stands for them).

#include "database/attributes/Visitor.h"

#include <vector>

namespace db {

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
