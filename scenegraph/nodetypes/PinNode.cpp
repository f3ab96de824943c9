/*
 * Blends weighted matrices into one local transform and pushes it into whatever attributes the
 * node's pointers designate. The definition's constructor declares the members under fixed
 * indices, and the node's constructor looks them up by the same indices and keeps them. When
 * compute is asked for one of the eight pointers, it runs the blend once and writes every target
 * that exists, so a single request serves them all.
 */
#include "scenegraph/nodetypes/PinNode.h"

#include "scenegraph/attributes/CompoundType.h"
#include "scenegraph/attributes/DeformationTypes.h"
#include "scenegraph/base/StateBits.h"

namespace sg {

namespace {

// Entry i is declared at index LocalTranslationOutX + i, so the order must match the enumeration:
// entry 2 lands on 10 + 2 = 12, the Z pointer.
constexpr const wchar_t* TranslationNames[] = {L"LocalTranslationOutX", L"LocalTranslationOutY",
                                               L"LocalTranslationOutZ"};
constexpr const wchar_t* EulerNames[] = {L"LocalEulerOutX", L"LocalEulerOutY", L"LocalEulerOutZ"};

/// Writes `value` into the target of `pointer`, when it has one.
template <typename Target, typename Value>
void writeThrough(db::Pointer<Target>& pointer, const Value& value)
{
    if (Target* target = pointer()) {
        // Lives to the end of this block, so setValue runs inside its scope; a pointer without a
        // target never creates it.
        const db::changegate::ComputedResultWrite result;
        target->setValue(value);
    }
}

} // namespace

PinNodeDef::PinNodeDef()
{
    addWeightedMatrixArray(*this, L"InputMatrices", PinNode::InputMatrices);
    addMatrix34(L"ParentWorldIn", PinNode::ParentWorldIn, PinNode::ByReference, 0, KQP::Matrix34(1));
    for (int axis = 0; axis < 3; ++axis)
        addPointer<db::FloatAttribute>(TranslationNames[axis], PinNode::LocalTranslationOutX + axis,
                                       DefinitionUpdateImmediately, 0);
    for (int axis = 0; axis < 3; ++axis)
        addPointer<db::FloatAttribute>(EulerNames[axis], PinNode::LocalEulerOutX + axis, DefinitionUpdateImmediately,
                                       0);
    addPointer<db::Matrix34Attribute>(L"LocalMatrix", PinNode::LocalMatrix, DefinitionUpdateImmediately, 0);
    addPointer<db::Matrix34Attribute>(L"WorldMatrix", PinNode::WorldMatrix, DefinitionUpdateImmediately, 0);
    addBool(L"NormalizeWeights", PinNode::NormalizeWeights, 0, 0, false);
    addBool(L"Enabled", PinNode::Enabled, 0, 0, false);
}

PinNode::PinNode(const std::wstring& name, NodeDef* def, bool loading)
    : Node(name, def ? def : &Def, loading),
      m_inputMatrices(typedChild<WeightedMatrixArray>(*this, InputMatrices)),
      m_parentWorldIn(typedChild<db::Matrix34Attribute>(*this, ParentWorldIn)),
      m_localMatrixTarget(typedChild<MatrixTarget>(*this, LocalMatrix)),
      m_worldMatrixTarget(typedChild<MatrixTarget>(*this, WorldMatrix)),
      m_normalizeWeights(typedChild<db::BoolAttribute>(*this, NormalizeWeights)),
      m_enabled(typedChild<db::BoolAttribute>(*this, Enabled))
{
    // Relies on X, Y and Z being consecutive in the enumeration: axis 1 gives 11 for translation
    // and 14 for Euler.
    for (unsigned axis = 0; axis < 3; ++axis) {
        m_translationTargets[axis] = typedChild<FloatTarget>(*this, LocalTranslationOutX + axis);
        m_eulerTargets[axis] = typedChild<FloatTarget>(*this, LocalEulerOutX + axis);
    }
}

void PinNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    Node::getAffectedAttributes(attribute, out);
    appendAffected(*this, Affects, attribute, out);
}

bool PinNode::isWriteThroughPointer(const db::Attribute* attribute) const
{
    for (unsigned axis = 0; axis < 3; ++axis)
        if (attribute == m_translationTargets[axis] || attribute == m_eulerTargets[axis])
            return true;
    return attribute == m_localMatrixTarget || attribute == m_worldMatrixTarget;
}

void PinNode::compute(db::Attribute* attribute)
{
    Node::compute(attribute);
    // A disabled pin writes nothing, so its blend is not worth running.
    if (!isWriteThroughPointer(attribute) || !(*m_enabled)())
        return;
    // Copied once, so the blend and the world product at the end use the same parent even if a
    // write changes an input meanwhile.
    const KQP::Matrix34 parentWorld = (*m_parentWorldIn)();
    BlendedTransform blend;
    // On false the targets keep their earlier values.
    if (!blendWeightedMatrices(*m_inputMatrices, parentWorld, (*m_normalizeWeights)(), blend))
        return;
    for (unsigned axis = 0; axis < 3; ++axis)
        writeThrough(*m_translationTargets[axis], blend.local.translation()[int(axis)]);
    for (unsigned axis = 0; axis < 3; ++axis)
        writeThrough(*m_eulerTargets[axis], blend.euler[int(axis)]);
    writeThrough(*m_localMatrixTarget, blend.local);
    // The local matrix goes on the left so that the parent applies after it: local (1, 0, 0) under
    // an unrotated, unscaled parent at (0, 5, 0) gives (1, 5, 0).
    writeThrough(*m_worldMatrixTarget, blend.local * parentWorld);
}

} // namespace sg
