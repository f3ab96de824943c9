#pragma once
/// \file
/// Small concrete types for tests: a compound definition whose members the
/// test adds, the compound it makes, and a node type below the plain node.

#include "database/attributes/CompoundAttribute.h"
#include "database/attributes/CompoundAttributeDef.h"
#include "database/nodes/Node.h"
#include "database/nodes/NodeDef.h"

#include <new>

namespace db::test {

class TestCompound;

/// A compound definition open for members (addInt, addString, ...).
class TestCompoundDef : public CompoundAttributeDef {
public:
    explicit TestCompoundDef(const std::wstring& name = L"TestCompound") : CompoundAttributeDef(name, 0, 0) {}
    Attribute* makeAttribute(CompositeAttribute* parent, void* memory, bool loading) override;
    unsigned getClassSize() const override;
    using CompoundAttributeDef::addAttributeDef;
};

class TestCompound : public CompoundAttribute {
public:
    TestCompound(TestCompoundDef* def, CompositeAttribute* parent, bool loading)
        : CompoundAttribute(def, parent, loading)
    {
    }

private:
    void destruct() override { this->~TestCompound(); }
};

inline Attribute* TestCompoundDef::makeAttribute(CompositeAttribute* parent, void* memory, bool loading)
{
    return memory ? new (memory) TestCompound(this, parent, loading) : new TestCompound(this, parent, loading);
}

inline unsigned TestCompoundDef::getClassSize() const { return sizeof(TestCompound); }

/// A node type with identity given by the test, below `super` (Node::Def by
/// default), with an int member "Weight" and a string member "Label".
class TestNodeDef : public NodeDef {
public:
    TestNodeDef(int typeID, std::wstring classID, NodeDef* super = &Node::Def, bool abstract = false)
        : m_typeID(typeID), m_classID(std::move(classID)), m_super(super), m_abstract(abstract)
    {
        addInt(L"Weight", 1, 0, 0, 5, 0, 100);
        addString(L"Label", 2, 0, 0, L"none");
    }
    int getTypeID() const override { return m_typeID; }
    const std::wstring& getNamespaceID() const override { return m_namespace; }
    const std::wstring& getClassID() const override { return m_classID; }
    NodeDef* getSuperClass() const override { return m_super; }
    bool isAbstract() const override { return m_abstract; }

private:
    std::wstring m_namespace = L"test";
    int m_typeID;
    std::wstring m_classID;
    NodeDef* m_super;
    bool m_abstract;
};

} // namespace db::test
