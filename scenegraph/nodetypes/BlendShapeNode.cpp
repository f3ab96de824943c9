/*
 * Declares the base, output and target attributes, keeps typed pointers to them in each node, and
 * recomputes the blended positions when the output is asked for. Edits reach the output by two
 * routes: the dependency table names it as affected, and the change hook dirties it when the
 * target list itself changes. The computation then checks every size before it reads a position,
 * and stores the finished list once.
 */
#include "scenegraph/nodetypes/BlendShapeNode.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/changes/Database.h"
#include "scenegraph/attributes/CompoundType.h"
#include "scenegraph/attributes/DeformationTypes.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <cmath>
#include <memory>

namespace sg {

namespace {

/// True when every component of `offset` lies within the threshold of 0.
bool negligible(const KQP::Vector3& offset)
{
    // The bound is inclusive, and a NaN component fails the comparison, so such an offset is not
    // ignored but reaches the output.
    const float limit = BlendShapeAttributes::kOffsetThreshold;
    return std::fabs(offset.x) <= limit && std::fabs(offset.y) <= limit && std::fabs(offset.z) <= limit;
}

} // namespace

BlendShapeNodeDef::BlendShapeNodeDef()
{
    const KQP::Vector3 origin(0.0f, 0.0f, 0.0f);
    addVector3Array(L"VerticesInput", BlendShapeNode::VerticesInput, 0, 0, origin);
    addVector3Array(L"VerticesOutput", BlendShapeNode::VerticesOutput, 0, 0, origin);
    auto element = std::make_unique<BlendShapeTargetAttributeDef>(std::wstring(), 0);
    auto targets =
        std::make_unique<db::TypedAttributeArrayDef<BlendShapeTargetAttribute>>(L"Targets", element.get(), 0, 0, false);
    element.release(); // owned by the array definition from here
    addAttributeDef(targets.release(), BlendShapeNode::Targets);
}

// The pointers are looked up once, after the base class has been constructed with the definition.
// A definition passed in must therefore provide these attributes at the same indices and with the
// same types.
BlendShapeNode::BlendShapeNode(const std::wstring& name, NodeDef* def, bool loading)
    : Node(name, def ? def : &Def, loading), m_verticesInput(getAttribute(VerticesInput)->asVector3Array()),
      m_verticesOutput(getAttribute(VerticesOutput)->asVector3Array()),
      m_targets(typedChild<TargetArray>(*this, Targets))
{
}

bool BlendShapeNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitBlendShapeNode(this); }
bool BlendShapeNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitBlendShapeNode(this); }

void BlendShapeNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    Node::getAffectedAttributes(attribute, out);
    static_assert(dependencyRangesOrdered(Affects), "a dependency range runs backwards");
    appendAffected(*this, Affects, attribute, out);
}

void BlendShapeNode::onAttributeValueChanged(db::Attribute* attribute)
{
    Node::onAttributeValueChanged(attribute);
    const db::Database* database = getDatabase();
    // Without a database, or while one is being cleared, nothing is dirtied.
    if (attribute == m_targets && database && !database->isClearing() && !database->hasFlag(SceneClearing))
        dirtyComputedOutputs();
}

void BlendShapeNode::compute(db::Attribute* attribute)
{
    Node::compute(attribute);
    if (attribute != m_verticesOutput)
        return;
    const unsigned targetCount = m_targets->size();
    if (targetCount == 0)
        return;
    const std::vector<KQP::Vector3>& base = m_verticesInput->getValue();
    // Checked for all targets first, so that base[j] below stays in range and no partial blend is
    // ever stored.
    for (unsigned t = 0; t < targetCount; ++t)
        if (m_targets->getElement(t)->m_vertices->size() != base.size())
            return;

    std::vector<KQP::Vector3> blended = base;
    // Offsets are taken from the base, not from the running sum, so targets add up independently.
    // With base x = 1 and targets at 3 and 2 weighted 0.5 and 1, x becomes 1 + 1 + 1 = 3.
    for (unsigned t = 0; t < targetCount; ++t) {
        BlendShapeTargetAttribute& target = *m_targets->getElement(t);
        const float weight = (*target.m_weight)();
        const std::vector<KQP::Vector3>& shape = target.m_vertices->getValue();
        for (std::size_t j = 0; j < shape.size(); ++j) {
            const KQP::Vector3 offset = shape[j] - base[j];
            // The test comes before weighting: an offset of 0.0005 stays ignored even at weight
            // 10.
            if (!negligible(offset))
                blended[j] += offset * weight;
        }
    }
    m_verticesOutput->setValue(blended);
}

} // namespace sg
