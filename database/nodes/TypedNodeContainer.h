#pragma once
/// \file
/// db::TypedNodeContainerDef<T> and db::TypedNodeContainer<T>: a node
/// container whose children the libraries above treat as their node class T
/// (the children of a scene node, for example). The container does not
/// refuse other nodes, as no node container does; the typed accessors
/// answer null for a child that is no T. Neither class adds a field.

#include "database/nodes/Node.h"
#include "database/nodes/NodeContainer.h"

#include <new>
#include <type_traits>

namespace db {

template <typename T>
class TypedNodeContainer;

template <typename T>
class TypedNodeContainerDef : public NodeContainerDef {
public:
    /// As NodeContainerDef: `containedDef` (not owned) names the node type
    /// offered for creation, normally T's definition.
    using NodeContainerDef::NodeContainerDef;

    /// A TypedNodeContainer<T>, built in `memory` when given, else newly
    /// allocated (null when that fails).
    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override
    {
        if (memory)
            return new (memory) TypedNodeContainer<T>(this, parent, loading);
        return new (std::nothrow) TypedNodeContainer<T>(this, parent, loading);
    }
    /// The size of a node container.
    unsigned getClassSize() const override { return sizeof(NodeContainer); }
};

template <typename T>
class TypedNodeContainer : public NodeContainer {
public:
    TypedNodeContainer(TypedNodeContainerDef<T>* def, CompositeAttribute* parent, bool loading)
        : NodeContainer(def, parent, loading)
    {
        static_assert(std::is_base_of_v<Node, T>, "a node container holds nodes");
        static_assert(sizeof(TypedNodeContainer) == sizeof(NodeContainer),
                      "the typed container is built in the room of a plain node container");
    }

    /// Child `i` as a T; null out of range or when it is no T.
    T* getNode(unsigned i) const { return dynamic_cast<T*>(NodeContainer::getNode(i)); }
    T* operator[](unsigned i) const { return getNode(i); }
    /// The first or last child as a T; null when empty or no T.
    T* front() const { return dynamic_cast<T*>(NodeContainer::front()); }
    T* back() const { return dynamic_cast<T*>(NodeContainer::back()); }
    /// The last child named `name` as a T; null when none or no T.
    T* find(const std::wstring& name) const { return dynamic_cast<T*>(NodeContainer::find(name)); }

private:
    void destruct() override { this->~TypedNodeContainer(); }
};

} // namespace db
