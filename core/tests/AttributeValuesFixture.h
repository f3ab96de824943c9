#pragma once
/// \file
/// Test set-up for the typed values of attribute handles: a node type with
/// one member of every value kind, registered while a test runs, and a
/// fixture with one such node "values" in a plain database whose objects
/// can be made non-editable and which may convert units. Every test body runs inside one change block.

#include "core/database/XChangeBlock.h"
#include "core/objects/XAttribute.h"
#include "core/tests/CoreTestSupport.h"
#include "core/values/XUnits.h"
#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/NodeType.h"

#include <optional>

namespace sg::coretest {

class ValuesNode;

/// Members, after the base node's: Count (int, -100 to 100), Flag, Mode
/// (choices "linearCoupled", "constant"; default 1), Length (float, linear
/// unit), Precise (double), Label, Offset, Placement, Spin (quaternion),
/// Target (reference), the arrays Counts (int, 0 to 255, default 7), Flags,
/// Modes, Lengths (linear unit), Precises, Labels, Offsets, Placements,
/// Spins, Targets (references), Entries (an attribute array of ints),
/// Group (a compound of the ints A, B, C) and Image (an image attribute).
class ValuesNodeDef : public NodeTypeDef<ValuesNode, NodeDef> {
public:
    ValuesNodeDef();
};

class ValuesNode : public Node {
    SG_NODE_TYPE_IDENTITY(ValuesNodeDef)

public:
    explicit ValuesNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false)
        : Node(name, def ? def : &Def, loading)
    {
    }

private:
    void destruct() override { this->~ValuesNode(); }
};

} // namespace sg::coretest

namespace KQX::test {

/// A probe database that converts units as a scene does while `units` is set.
class ValuesDatabase : public ProbeDatabase {
public:
    using ProbeDatabase::ConvertUnits;
    void ConvertUnits(int unit, XUnitConversionType type, double& value) const override;
    void ConvertUnits(int unit, XUnitConversionType type, float& value) const override;

    std::optional<XUnitConversion> units;
};

class AttributeValuesFixture : public CoreFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The member `name` of the node "values".
    XAttribute member(const wchar_t* name) const { return XAttribute(XObject(m_node), std::wstring(name)); }
    /// Another node of the values type, named `name`.
    XObject another(const std::wstring& name) { return XObject(makeNode(probe, name, nullptr, L"CoreValuesNode")); }
    /// Makes the node "values" non-editable.
    void lock() { probe.notEditable.insert(L"values"); }

    ValuesDatabase probe;

private:
    sg::Node* m_node = nullptr;
    std::optional<XChangeBlock> m_edit;
};

} // namespace KQX::test
