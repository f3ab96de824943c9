/*
 * Builds a node type whose attributes cover many value kinds, single and array, and the set-up
 * that surrounds each test on it. The definition's constructor creates the attribute definitions;
 * SetUp registers that definition, makes one node of it in the probe database and then opens a
 * change block, and TearDown takes these steps back in reverse order. Unit conversion is handed to
 * a converter only while the database holds one, so the same fixture serves tests with and without
 * units.
 */
#include "core/tests/AttributeValuesFixture.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/CompoundAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/QuaternionAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/containers/PointerArrayAttribute.h"
#include "database/nodes/Registry.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/base/AttributeUnit.h"

#include <cfloat>
#include <climits>

namespace sg::coretest {

namespace {
class GroupAttribute;

/// A compound of the ints A (1), B (2) and C (3).
class GroupAttributeDef : public CompoundTypeDef<GroupAttribute> {
public:
    explicit GroupAttributeDef(const std::wstring& name) : CompoundTypeDef(name, 0)
    {
        // The number after the name is the member's index and the one before the limits its
        // default. The limits span the whole int range, so a write here is not clamped as one to
        // Count is.
        addInt(L"A", 0, 0, 0, 1, INT_MIN, INT_MAX);
        addInt(L"B", 1, 0, 0, 2, INT_MIN, INT_MAX);
        addInt(L"C", 2, 0, 0, 3, INT_MIN, INT_MAX);
    }
};

class GroupAttribute : public db::CompoundAttribute {
public:
    using Def = GroupAttributeDef;
    GroupAttribute(Def* def, db::CompositeAttribute* parent, bool loading) : CompoundAttribute(def, parent, loading) {}

private:
    // Ends the object's lifetime without releasing its memory, which stays the caller's task.
    void destruct() override { this->~GroupAttribute(); }
};

} // namespace
// Statics of one source file are initialised in the order of their definitions, so the type id and
// both names are ready when Def's constructor runs.
int ValuesNode::TypeID = db::Registry::getInstance().getNewTypeID();
const std::wstring ValuesNode::NamespaceID = L"sg";
const std::wstring ValuesNode::ClassID = L"CoreValuesNode";
ValuesNodeDef ValuesNode::Def;
// Only the address of the base definition is taken, so it does not matter whether that object has
// been constructed yet.
db::NodeDef* const ValuesNode::SuperDef = &Node::Def;
const bool ValuesNode::Abstract = false;

ValuesNodeDef::ValuesNodeDef()
{
    const std::vector<std::wstring> modes = {L"linearCoupled", L"constant"};
    // The current count serves as the index, so each definition lands behind the base node's and
    // those added before it: with n base definitions Count gets n and Flag n + 1. Moving a call
    // below shifts the indices.
    auto add = [this](db::AttributeDef* def) { addAttributeDef(def, static_cast<unsigned>(getAttributeDefCount())); };
    add(new db::IntAttributeDef(L"Count", 0, 0, 0, -100, 100));
    add(new db::BoolAttributeDef(L"Flag", 0, 0, false));
    // The last argument is the default choice. Mode starts at 1, "constant", while elements of
    // Modes start at 0, so there a written 1 differs from a fresh element.
    add(new db::EnumAttributeDef(L"Mode", 0, modes, 0, 1));
    add(new db::FloatAttributeDef(L"Length", 0, UnitLinear, 0.0f, -FLT_MAX, FLT_MAX));
    add(new db::DoubleAttributeDef(L"Precise", 0, 0, 0.0, -DBL_MAX, DBL_MAX));
    add(new db::StringAttributeDef(L"Label", 0, 0, L""));
    add(new db::Vector3AttributeDef(L"Offset", 0, 0, KQP::Vector3(0, 0, 0)));
    add(new db::Matrix34AttributeDef(L"Placement", 0, 0, KQP::Matrix34()));
    add(new db::QuaternionAttributeDef(L"Spin", 0, 0, KQP::Quat(0, 0, 0, 1)));
    add(new db::PointerAttributeDef(L"Target", 0, 0));
    // New elements start at 7, and writes are held within 0 to 255.
    add(new db::IntArrayAttributeDef(L"Counts", 0, 0, 7, 0, 255));
    add(new db::BoolArrayAttributeDef(L"Flags", 0, 0, false));
    add(new db::EnumArrayAttributeDef(L"Modes", 0, modes, 0, 0));
    add(new db::FloatArrayAttributeDef(L"Lengths", 0, UnitLinear, 0.0f, -FLT_MAX, FLT_MAX));
    add(new db::DoubleArrayAttributeDef(L"Precises", 0, 0, 0.0, -DBL_MAX, DBL_MAX));
    add(new db::StringArrayAttributeDef(L"Labels", 0, 0, L""));
    add(new db::Vector3ArrayAttributeDef(L"Offsets", 0, 0, KQP::Vector3(0, 0, 0)));
    add(new db::Matrix34ArrayAttributeDef(L"Placements", 0, 0, KQP::Matrix34()));
    add(new db::QuaternionArrayAttributeDef(L"Spins", 0, 0, KQP::Quat(0, 0, 0, 1)));
    add(new db::PointerArrayAttributeDef(L"Targets", new db::PointerAttributeDef(std::wstring(), 0, 0), 0, 0));
    add(new db::AttributeArrayDef(L"Entries", new db::IntAttributeDef(std::wstring(), 0, 0, 0, INT_MIN, INT_MAX), 0,
                                  0, false));
    add(new GroupAttributeDef(L"Group"));
    add(new ImageAttributeDef(L"Image", 0));
}

} // namespace sg::coretest

namespace KQX::test {

void ValuesDatabase::ConvertUnits(int unit, XUnitConversionType type, double& value) const
{
    // Without a converter the value is left exactly as it came in.
    if (units)
        units->Convert(unit, type, value);
}

void ValuesDatabase::ConvertUnits(int unit, XUnitConversionType type, float& value) const
{
    if (units)
        units->Convert(unit, type, value);
}

void AttributeValuesFixture::SetUp()
{
    CoreFixture::SetUp();
    // Must come before makeNode, which asks for the node by this class id.
    db::Registry::getInstance().registerNodeDef(sg::coretest::ValuesNode::Def, sg::coretest::ValuesNode::NamespaceID,
                                                sg::coretest::ValuesNode::ClassID);
    probe.Register();
    m_node = makeNode(probe, L"values", nullptr, sg::coretest::ValuesNode::ClassID);
    // A fatal failure here leaves SetUp before the change block opens. The test body is then
    // skipped, but TearDown still runs, and resetting the empty optional does nothing.
    ASSERT_NE(m_node, nullptr);
    m_edit.emplace(probe, L"edit");
}

void AttributeValuesFixture::TearDown()
{
    // The block has to end while the database is still registered. Left to the fixture's
    // destructor, it would end only after TearDown had finished.
    m_edit.reset();
    probe.Unregister();
    db::Registry::getInstance().unregisterNodeDef(sg::coretest::ValuesNode::Def);
    CoreFixture::TearDown();
}

} // namespace KQX::test
