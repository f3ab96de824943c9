// The benchmark node types: definitions, rules, compute, and their
// registration under the namespace "sgbench" (both from this one file, so
// the order is fixed).

#include "scenegraph/bench/BenchNodeTypes.h"

#include "database/nodes/Registry.h"
#include "scenegraph/scene/MemberBinding.h"

#include <limits>
#include <string>

namespace sg::bench {

// ChainJoint.

ChainJointNodeDef::ChainJointNodeDef()
{
    const KQP::Matrix34 identity(1);
    // The index given here is the one the node's constructor looks the member up by, so both must
    // keep using the same enum constants, 8 to 10.
    addMatrix34(L"LocalMatrix", ChainJointNode::LocalMatrixIndex, 0, 0, identity);
    addMatrix34(L"ParentWorldMatrix", ChainJointNode::ParentWorldMatrixIndex, 0, 0, identity);
    addMatrix34(L"WorldMatrix", ChainJointNode::WorldMatrixIndex, 0, 0, identity);
}

ChainJointNode::ChainJointNode(const std::wstring& name, NodeDef* def, bool loading)
    : Node(name, def ? def : &Def, loading)
{
    // The members are looked up once by index and kept as typed pointers, which the rules below
    // compare by address. A definition passed in by the caller must therefore have matrix members
    // at these indices too.
    m_local = boundMember<db::Matrix34Attribute>(*this, LocalMatrixIndex);
    m_parentWorld = boundMember<db::Matrix34Attribute>(*this, ParentWorldMatrixIndex);
    m_world = boundMember<db::Matrix34Attribute>(*this, WorldMatrixIndex);
}

void ChainJointNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    Node::getAffectedAttributes(attribute, out);
    // A change of WorldMatrix itself adds nothing here; the connection to the next joint's
    // ParentWorldMatrix carries it onwards.
    if (attribute == m_local || attribute == m_parentWorld)
        out.push_back(m_world);
}

void ChainJointNode::compute(db::Attribute* attribute)
{
    Node::compute(attribute);
    if (attribute != m_world)
        return;
    KQP::Matrix34 world;
    // Reading ParentWorldMatrix pulls the previous joint's WorldMatrix through the connection if
    // it is out of date, so one read at the end of a chain can work its way back to the root.
    world.multiply((*m_local)(), (*m_parentWorld)());
    m_world->setValue(world);
}

// Mean.

MeanNodeDef::MeanNodeDef()
{
    // The negated maximum is the lower bound because the smallest float limit, min(), is a tiny
    // positive number.
    const float limit = std::numeric_limits<float>::max();
    addFloat(L"Bias", MeanNode::BiasIndex, 0, 0, 0.0f, -limit, limit);
    // In0 to In4 take indices 9 to 13, which leaves 14 for Out; a larger InputCount moves Out
    // along with it.
    for (unsigned i = 0; i < MeanNode::InputCount; ++i)
        addFloat(L"In" + std::to_wstring(i), int(MeanNode::FirstInputIndex + i), 0, 0, 0.0f, -limit, limit);
    addFloat(L"Out", MeanNode::OutputIndex, 0, 0, 0.0f, -limit, limit);
}

MeanNode::MeanNode(const std::wstring& name, NodeDef* def, bool loading) : Node(name, def ? def : &Def, loading)
{
    m_bias = boundMember<db::FloatAttribute>(*this, BiasIndex);
    for (unsigned i = 0; i < InputCount; ++i)
        m_inputs[i] = boundMember<db::FloatAttribute>(*this, FirstInputIndex + i);
    m_output = boundMember<db::FloatAttribute>(*this, OutputIndex);
}

void MeanNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    Node::getAffectedAttributes(attribute, out);
    if (attribute == m_bias) {
        out.push_back(m_output);
        return;
    }
    // The inputs are distinct attributes, so Out is added at most once.
    for (db::FloatAttribute* input : m_inputs)
        if (attribute == input)
            out.push_back(m_output);
}

void MeanNode::compute(db::Attribute* attribute)
{
    Node::compute(attribute);
    if (attribute != m_output)
        return;
    float sum = 0.0f;
    for (db::FloatAttribute* input : m_inputs)
        sum += (*input)();
    // The divisor is always InputCount, connected or not: with only In0 fed by 1, the others at
    // their default 0 and a Bias of 0, Out is 0 + 1 / 5 = 0.2.
    m_output->setValue((*m_bias)() + sum / float(InputCount));
}

// Identities and registration.

int ChainJointNode::TypeID = db::Registry::getInstance().getNewTypeID();
const std::wstring ChainJointNode::NamespaceID = L"sgbench";
const std::wstring ChainJointNode::ClassID = L"ChainJoint";
// Statics in one file are constructed from top to bottom, so the definition and both names exist
// before the registrar below uses them.
ChainJointNodeDef ChainJointNode::Def;
db::NodeDef* const ChainJointNode::SuperDef = &Node::Def;
const bool ChainJointNode::Abstract = false;

int MeanNode::TypeID = db::Registry::getInstance().getNewTypeID();
const std::wstring MeanNode::NamespaceID = L"sgbench";
const std::wstring MeanNode::ClassID = L"Mean";
MeanNodeDef MeanNode::Def;
db::NodeDef* const MeanNode::SuperDef = &Node::Def;
const bool MeanNode::Abstract = false;

namespace {
const db::NodeDefRegistrar s_registerChainJoint(ChainJointNode::Def, ChainJointNode::NamespaceID,
                                                ChainJointNode::ClassID);
// Must stay below MeanNode's definition and names, which it reads during static initialisation.
const db::NodeDefRegistrar s_registerMean(MeanNode::Def, MeanNode::NamespaceID, MeanNode::ClassID);
} // namespace

} // namespace sg::bench
