/*
 * Helps work out a transform's matrices from its channels: one function takes a world matrix into
 * a parent's space, the other tells whether translation and rotation alone make up the local
 * matrix. Neither writes to what it is given.
 */
#include "core/objects/XTransformComposition.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/nodetypes/TransformNode.h"

namespace KQX {

XMatrix LocalSpaceOf(const XMatrix& m, const XMatrix& parentWorld)
{
    // Invert works in place, so the parent's matrix is copied first and the caller's stays
    // unchanged.
    XMatrix inverseParent = parentWorld;
    inverseParent.Invert();
    return XMatrix(m).Multiply(inverseParent);
}

bool ComposesFromTranslationAndRotation(const XTransform& transform)
{
    using Attr = sg::TransformAttributes;
    sg::Node* node = transform.getNode();
    if (!node || !node->isOfType(sg::TransformNode::Def))
        return false;
    // The cast relies on the node type check just above.
    auto* channels = static_cast<sg::TransformNode*>(node);
    if (channels->getDataSource().getValue() != sg::TransformNode::EulerSource ||
        channels->option<Attr::RotationEulerOrder>()->getValue() != 0)
        return false;
    const KQP::Vector3 scale = channels->getScaleVector();
    const KQP::Vector3 preTranslation = channels->getPreTranslationVector();
    const KQP::Vector3 pivotTranslation(channels->option<Attr::ScalePivotTranslationX>()->getValue(),
                                        channels->option<Attr::ScalePivotTranslationY>()->getValue(),
                                        channels->option<Attr::ScalePivotTranslationZ>()->getValue());
    // Compared exactly, without a tolerance: a scale of 1.001 on one axis already gives false.
    return scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f && pivotTranslation.x == 0.0f &&
           pivotTranslation.y == 0.0f && pivotTranslation.z == 0.0f && preTranslation.x == 0.0f &&
           preTranslation.y == 0.0f && preTranslation.z == 0.0f;
}

} // namespace KQX
