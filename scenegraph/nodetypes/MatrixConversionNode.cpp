/*
 * Recomputes a transform's channels from a matrix on request. A request for one output splits the
 * input matrix once and writes the translation, quaternion and Euler angles from that single
 * result, so they agree with each other.
 */
#include "scenegraph/nodetypes/MatrixConversionNode.h"

#include "scenegraph/nodetypes/TransformNode.h"

namespace sg {

MatrixConversionNode::MatrixConversionNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading)
{
}

bool MatrixConversionNode::isOutput(const db::Attribute* attribute) const
{
    // Matches the quaternion's members, not the compound itself. Null is tested because the parent
    // is read from the attribute; it then matches no output below either.
    if (attribute && attribute->getParentAttribute() == option<RotationQuaternion>())
        return true;
    for (const db::Attribute* output : {static_cast<db::Attribute*>(option<TranslationX>()),
                                        static_cast<db::Attribute*>(option<TranslationY>()),
                                        static_cast<db::Attribute*>(option<TranslationZ>()),
                                        static_cast<db::Attribute*>(option<RotationX>()),
                                        static_cast<db::Attribute*>(option<RotationY>()),
                                        static_cast<db::Attribute*>(option<RotationZ>())})
        if (attribute == output)
            return true;
    return false;
}

void MatrixConversionNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    if (!isOutput(attribute))
        return;
    KQP::Matrix34 split;
    // Each channels call reads three consecutive indices from the one named, so PreRotationX (12)
    // yields 12, 13 and 14. This relies on X, Y and Z staying adjacent in the enum.
    TransformNode::extractPreAndPost((*option<InputMatrix>())(), channels<PreRotationX>(), channels<PostRotationX>(),
                                     channels<PreTranslationX>(), split);
    const KQP::Vector3& t = split.translation();
    option<TranslationX>()->setValue(t.x);
    option<TranslationY>()->setValue(t.y);
    option<TranslationZ>()->setValue(t.z);
    KQP::Quat q;
    split.toQuat(q);
    option<RotationQuaternion>()->setValue(q.x, q.y, q.z, q.w);
    const KQP::Vector3 angles = split.toEulerXYZ();
    option<RotationX>()->setValue(angles.x);
    option<RotationY>()->setValue(angles.y);
    option<RotationZ>()->setValue(angles.z);
}

} // namespace sg
