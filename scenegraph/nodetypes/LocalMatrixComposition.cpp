#include "scenegraph/nodetypes/LocalMatrixComposition.h"

#include "scenegraph/nodetypes/EulerRotation.h"

namespace sg {

namespace {

// The data sources with a rotation of their own (TransformAttributes).
constexpr int kEulerSource = 0;
constexpr int kQuaternionSource = 2;

bool hasAngles(const KQP::Vector3& angles) { return angles.x != 0.0f || angles.y != 0.0f || angles.z != 0.0f; }

} // namespace

KQP::Matrix34 channelRotationMatrix(const TransformChannels& channels)
{
    KQP::Matrix34 out;
    switch (channels.dataSource) {
    case kEulerSource:
        return eulerRotation(channels.eulerOrder, channels.rotation);
    case kQuaternionSource:
        out.fromQuat(channels.quaternion);
        out.translation().setToZero();
        out.orthonormalise();
        return out;
    default:
        // The twist-swing source contributes no rotation.
        out.identity();
        return out;
    }
}

KQP::Matrix34 composeLocalMatrix(const TransformChannels& channels)
{
    // PostR R PreR; a rotation without angles is the identity and is skipped.
    KQP::Matrix34 rotation = channelRotationMatrix(channels);
    if (hasAngles(channels.postRotation))
        rotation.multiply(eulerRotation(channels.eulerOrder, channels.postRotation), rotation);
    if (hasAngles(channels.preRotation))
        rotation.multiply(eulerRotation(channels.eulerOrder, channels.preRotation));

    // SP^-1 S SP SPT moves a point to p S + (SP - SP S + SPT): the scale
    // about the pivot, then the pivot translation.
    const KQP::Vector3& scale = channels.scale;
    const KQP::Vector3& pivot = channels.scalePivot;
    const KQP::Vector3 scaled(pivot.x - pivot.x * scale.x, pivot.y - pivot.y * scale.y, pivot.z - pivot.z * scale.z);
    const KQP::Vector3 beforeRotation = scaled + channels.scalePivotTranslation;

    KQP::Matrix34 local;
    for (int r = 0; r < 3; ++r)
        local.rows[r] = rotation.rows[r] * scale[r];
    KQP::Vector3 rotated;
    rotation.rotateVector(beforeRotation, rotated);
    local.rows[3] = rotated + channels.translation + channels.preTranslation;
    return local;
}

} // namespace sg
