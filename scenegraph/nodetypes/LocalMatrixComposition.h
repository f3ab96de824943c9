#pragma once
/// \file
/// The local matrix of a transform composed from its channel values alone,
/// for the channel data sources (Euler, twist-swing, quaternion). The
/// transform node composes its "LocalMatrix" with these functions from the
/// values its getters read; a reader that has the channel values by other
/// means (an exporter evaluating the curves that drive them) composes the
/// same matrix, bit for bit, with the same functions.

#include "numerics/Math3D.h"

namespace sg {

/// The values a channel source's local matrix is made from.
struct TransformChannels {
    /// "TransformDataSource" (not the matrix source) and "RotationEulerOrder".
    int dataSource = 0;
    int eulerOrder = 0;
    KQP::Vector3 translation{0.0f, 0.0f, 0.0f};
    /// The Euler angles (radians) of the Euler source.
    KQP::Vector3 rotation{0.0f, 0.0f, 0.0f};
    KQP::Vector3 scale{1.0f, 1.0f, 1.0f};
    KQP::Vector3 scalePivot{0.0f, 0.0f, 0.0f};
    KQP::Vector3 scalePivotTranslation{0.0f, 0.0f, 0.0f};
    KQP::Vector3 preTranslation{0.0f, 0.0f, 0.0f};
    KQP::Vector3 preRotation{0.0f, 0.0f, 0.0f};
    KQP::Vector3 postRotation{0.0f, 0.0f, 0.0f};
    /// The rotation of the quaternion source, normalised as the node's
    /// getter answers it.
    KQP::Quat quaternion{0.0f, 0.0f, 0.0f, 1.0f};
};

/// R of a channel source: the Euler rotation in the order, the quaternion
/// orthonormalised, or the identity (twist-swing); zero translation.
KQP::Matrix34 channelRotationMatrix(const TransformChannels& channels);

/// SP^-1 S SP SPT PostR R PreR T PT (TransformNode.h), the products worked
/// out on the channels: the scale rows the rotations' rows, the pivots and
/// translations one row. Pre- and post-rotations without angles are
/// skipped, as identities.
KQP::Matrix34 composeLocalMatrix(const TransformChannels& channels);

} // namespace sg
