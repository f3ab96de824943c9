/*
 * Turns weighted input matrices into one parent-relative transform and spreads it over
 * translation, Euler and matrix outputs. A request enters compute(), isOutput() decides whether it
 * concerns the blend, and a single blend result then feeds all the outputs, so they agree with
 * each other.
 */
#include "scenegraph/nodetypes/KinematicsConstraintNode.h"

#include "scenegraph/attributes/CompoundType.h"
#include "scenegraph/attributes/DeformationTypes.h"
#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

KinematicsConstraintNodeDef::KinematicsConstraintNodeDef()
{
    addWeightedMatrixArray(*this, L"InputMatrices", KinematicsConstraintNode::InputMatrices);
    declareOptions(*this, KinematicsConstraintAttributes::Rows);
}

KinematicsConstraintNode::KinematicsConstraintNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading),
      m_inputMatrices(typedChild<WeightedMatrixArray>(*this, InputMatrices))
{
}

bool KinematicsConstraintNode::sgPreAccept(SceneVisitor& visitor)
{
    return visitor.preVisitKinematicsConstraintNode(this);
}
bool KinematicsConstraintNode::sgPostAccept(SceneVisitor& visitor)
{
    return visitor.postVisitKinematicsConstraintNode(this);
}

bool KinematicsConstraintNode::isOutput(const db::Attribute* attribute) const
{
    // This list has to match the values compute() writes and the output range in Affects, indices
    // 10 to 16. "NormalizeWeights" at 17 is an input, so it yields false.
    const db::Attribute* outputs[] = {option<LocalTranslationOutX>(), option<LocalTranslationOutY>(),
                                      option<LocalTranslationOutZ>(),  option<LocalEulerOutX>(),
                                      option<LocalEulerOutY>(),        option<LocalEulerOutZ>(),
                                      option<LocalMatrix>()};
    for (const db::Attribute* output : outputs)
        if (attribute == output)
            return true;
    return false;
}

void KinematicsConstraintNode::compute(db::Attribute* attribute)
{
    // The base rule runs before the early return, so inherited attributes are still handled.
    OptionNode::compute(attribute);
    if (!isOutput(attribute))
        return;
    BlendedTransform blend;
    // When the blend reports false, leaving here keeps the previous outputs instead of writing an
    // unfilled result.
    if (!blendWeightedMatrices(*m_inputMatrices, (*option<ParentWorldIn>())(), (*option<NormalizeWeights>())(),
                               blend))
        return;
    const KQP::Vector3& t = blend.local.translation();
    option<LocalTranslationOutX>()->setValue(t.x);
    option<LocalTranslationOutY>()->setValue(t.y);
    option<LocalTranslationOutZ>()->setValue(t.z);
    option<LocalEulerOutX>()->setValue(blend.euler.x);
    option<LocalEulerOutY>()->setValue(blend.euler.y);
    option<LocalEulerOutZ>()->setValue(blend.euler.z);
    option<LocalMatrix>()->setValue(blend.local);
}

} // namespace sg
