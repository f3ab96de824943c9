/*
 * Answers the factors of a transform's local matrix, some of their inverses and the channel values
 * behind them, and computes the local matrix itself. Getters that depend on the data source test
 * it on every call: a channel source reads the float options or the quaternion, while the matrix
 * source derives its values from the matrix input. For a channel source, compute gathers the
 * values through the virtual getters and passes them to composeLocalMatrix; the matrix source
 * bypasses that composition. The setters write attributes only and leave the local matrix to
 * compute.
 */
#include "scenegraph/nodetypes/TransformNode.h"

#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <cmath>

namespace sg {

KQP::Matrix34 inverseWorldMatrix(const KQP::Matrix34& world)
{
    KQP::Matrix34 inverse(world);
    if (!inverse.invert()) {
        // The translation is read from `world`, which is untouched, since identity() has just
        // overwritten the copy. A matrix with zero scale at (1, 2, 3) gives identity axes and
        // translation (-1, -2, -3).
        inverse.identity();
        const KQP::Vector3& t = world.translation();
        inverse.translation().set(-t.x, -t.y, -t.z);
    }
    return inverse;
}

TransformNode::TransformNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading)
{
}

bool TransformNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitTransformNode(this); }
bool TransformNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitTransformNode(this); }

// Factors of the local matrix.

KQP::Matrix34 TransformNode::translationMatrix(const KQP::Vector3& t)
{
    KQP::Matrix34 m(1);
    m.translation().set(t.x, t.y, t.z);
    return m;
}

void TransformNode::getTranslationMatrix(KQP::Matrix34& out) { out = translationMatrix(getTranslationVector()); }

void TransformNode::getRotationMatrix(KQP::Matrix34& out)
{
    // Sources 0 to 2 share one path, fed with the same rotation values that compute passes on, so
    // this factor follows the rotation used in the local matrix.
    if (dataSource() != MatrixSource) {
        out = channelRotationMatrix(rotationChannels());
        return;
    }
    // Through a quaternion, as the input's rotation; the input's scale is
    // not taken out.
    KQP::Quat q;
    getLocalMatrixInput()().toQuat(q);
    out.fromQuat(q);
    out.translation().setToZero();
}

void TransformNode::getScalePivotMatrix(KQP::Matrix34& out)
{
    out = dataSource() == MatrixSource ? KQP::Matrix34(1) : translationMatrix(channels<ScalePivotX>());
}

void TransformNode::getScalePivotTranslationMatrix(KQP::Matrix34& out)
{
    out = dataSource() == MatrixSource ? KQP::Matrix34(1) : translationMatrix(channels<ScalePivotTranslationX>());
}

void TransformNode::getScaleMatrix(KQP::Matrix34& out)
{
    const KQP::Vector3 s = getScaleVector();
    // Clears the off-diagonal elements and the translation row too, as `out` may hold anything on
    // entry.
    out.setZero();
    out(0, 0) = s.x;
    out(1, 1) = s.y;
    out(2, 2) = s.z;
}

void TransformNode::getPreTranslationMatrix(KQP::Matrix34& out) { out = translationMatrix(getPreTranslationVector()); }

void TransformNode::getPreRotationMatrix(KQP::Matrix34& out)
{
    // The data source is not tested here, so the matrix source also gets the pre-rotation
    // channels, although its local matrix does not use them.
    out = eulerRotation(eulerOrder(), getPreRotation());
}

void TransformNode::getPostRotationMatrix(KQP::Matrix34& out)
{
    out = eulerRotation(eulerOrder(), getPostRotation());
}

// A singular forward matrix is answered as it is: invert() leaves it
// unchanged when the determinant is exactly 0.
void TransformNode::getInverseTranslationMatrix(KQP::Matrix34& out)
{
    getTranslationMatrix(out);
    out.invert();
}

void TransformNode::getInverseRotationMatrix(KQP::Matrix34& out)
{
    getRotationMatrix(out);
    out.invert();
}

void TransformNode::getInverseScaleMatrix(KQP::Matrix34& out)
{
    getScaleMatrix(out);
    out.invert();
}

void TransformNode::getInverseScalePivotMatrix(KQP::Matrix34& out)
{
    // A translation's inverse is the opposite translation, as invert() finds it.
    if (dataSource() != MatrixSource) {
        out = translationMatrix(-channels<ScalePivotX>());
        return;
    }
    getScalePivotMatrix(out);
    out.invert();
}

// Channels by data source.

KQP::Vector3 TransformNode::getPreRotation() { return channels<PreRotationX>(); }
KQP::Vector3 TransformNode::getPostRotation() { return channels<PostRotationX>(); }

KQP::Vector3 TransformNode::getRotation()
{
    if (dataSource() == MatrixSource)
        return getLocalMatrixInput()().toEulerXYZ();
    // Also reached for sources 1 and 2, whose local matrix ignores these angles; they need not
    // describe the rotation in effect.
    return channels<RotationX>();
}

KQP::Quat TransformNode::getRotationQuaternion()
{
    KQP::Quat q;
    if (dataSource() == MatrixSource) {
        getLocalMatrixInput()().toQuat(q);
        return q;
    }
    // The Euler source gets the stored quaternion too, not one converted from its angles.
    q = getRotationQuaternionAttribute()();
    q.normalise();
    return q;
}

KQP::Vector3 TransformNode::getScaleVector()
{
    if (dataSource() == MatrixSource) {
        const KQP::Matrix34& m = getLocalMatrixInput()();
        // Lengths carry no sign, so a mirrored input loses its reflection: a row (-2, 0, 0)
        // answers 2.
        return KQP::Vector3(m.rows[0].magnitude(), m.rows[1].magnitude(), m.rows[2].magnitude());
    }
    return channels<ScaleX>();
}

KQP::Vector3 TransformNode::getTranslationVector()
{
    if (dataSource() == MatrixSource) {
        const KQP::Vector3& t = getLocalMatrixInput()().translation();
        return KQP::Vector3(t.x, t.y, t.z);
    }
    return channels<TranslationX>();
}

KQP::Vector3 TransformNode::getPreTranslationVector()
{
    if (dataSource() == MatrixSource)
        return KQP::Vector3(0.0f, 0.0f, 0.0f);
    return channels<PreTranslationX>();
}

// Setting the channels.

void TransformNode::setTransformFromPosQuat(const KQP::Vector3& position, const KQP::Quat& rotation)
{
    // The quaternion takes effect only under this source. The Euler channels are not updated, so
    // switching back to source 0 brings the old angles back.
    getDataSource().setValue(QuaternionSource);
    getRotationQuaternionAttribute().setValue(rotation.x, rotation.y, rotation.z, rotation.w);
    option<TranslationX>()->setValue(position.x);
    option<TranslationY>()->setValue(position.y);
    option<TranslationZ>()->setValue(position.z);
}

void TransformNode::setTransformFromMatrix34(const KQP::Matrix34& matrix)
{
    KQP::Quat q;
    matrix.toQuat(q);
    // Scale in `matrix` is not carried over to the scale channels. The local matrix reproduces
    // `matrix` only if it has no scale and the node's scale, pivots, pre-translation and pre- and
    // post-rotations are neutral.
    setTransformFromPosQuat(matrix.translation(), q);
}

void TransformNode::extractPreAndPost(const KQP::Matrix34& local, const KQP::Vector3& preRotation,
                                      const KQP::Vector3& postRotation, const KQP::Vector3& preTranslation,
                                      KQP::Matrix34& result)
{
    const int xyz = static_cast<int>(EulerOrder::XYZ);
    KQP::Matrix34 inversePre = eulerRotation(xyz, preRotation);
    inversePre.invertFast();
    KQP::Matrix34 inversePost = eulerRotation(xyz, postRotation);
    inversePost.invertFast();
    KQP::Matrix34 rotation(local);
    rotation.translation().setToZero();
    rotation.orthonormalise();
    // Undoes PostR * R * PreR from both sides, which leaves R. `result` must not be the same
    // object as `local`, because this assignment comes before the translation of `local` is read
    // below.
    result = inversePost * rotation * inversePre;
    const KQP::Vector3& t = local.translation();
    result.translation() = KQP::Vector3(t.x - preTranslation.x, t.y - preTranslation.y, t.z - preTranslation.z);
    result.translation().w = t.w;
}

// Computing.

TransformChannels TransformNode::rotationChannels()
{
    TransformChannels values;
    values.dataSource = dataSource();
    values.eulerOrder = eulerOrder();
    // Only the active source's rotation is read; for the twist-swing and matrix sources both
    // fields keep their defaults.
    if (values.dataSource == EulerSource)
        values.rotation = getRotation();
    else if (values.dataSource == QuaternionSource)
        values.quaternion = getRotationQuaternion();
    return values;
}

TransformChannels TransformNode::getChannelValues()
{
    TransformChannels values = rotationChannels();
    values.translation = getTranslationVector();
    values.scale = getScaleVector();
    values.scalePivot = channels<ScalePivotX>();
    values.scalePivotTranslation = channels<ScalePivotTranslationX>();
    values.preTranslation = getPreTranslationVector();
    values.preRotation = getPreRotation();
    values.postRotation = getPostRotation();
    return values;
}

void TransformNode::compute(db::Attribute* attribute)
{
    // The base runs first for every attribute; only the local matrix is handled here.
    OptionNode::compute(attribute);
    if (attribute != m_localMatrix)
        return;
    if (dataSource() == MatrixSource)
        m_localMatrix->setValue(getLocalMatrixInput()());
    else
        m_localMatrix->setValue(composeLocalMatrix(getChannelValues()));
}

void TransformNode::computeBoundingBox()
{
    // Reads the scale channels directly, not getScaleVector(), so a matrix input has no influence
    // on the box, in line with the dependency table. Scale (1, 2, 1) gives half extents (0.02,
    // 0.04, 0.02). Adding both opposite corners makes the result independent of the sign of each
    // scale.
    const KQP::Vector3 half = channels<ScaleX>() * 0.02f;
    getBoundingBox().expand(half);
    getBoundingBox().expand(-half);
}

} // namespace sg
