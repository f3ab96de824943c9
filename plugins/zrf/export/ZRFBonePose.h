#pragma once
/// \file
/// zrfplugin::BonePose: one transform's local pose as a ZRF bone stores it,
/// read from the scene at its present time.
///
/// The bone's local matrix is the transform's: its translation is the
/// translation row of the transform's local matrix (so pre-translations and
/// scale pivots are kept), in the chosen unit of length; rotations are
/// quaternions, so they are radians whatever unit the scene shows angles
/// in, and they follow the transform's own rotation order and data source.
/// A joint keeps its pre-rotation as the joint orient and its
/// post-rotation as the rotation orient; a plain transform has no orients,
/// so its pre- and post-rotation are folded into its rotation.

#include "core/values/XMatrix.h"
#include "core/values/XUnits.h"
#include "core/values/XVector3.h"
#include "platform/zrf/ZRMath.h"
#include "platform/zrf/ZRFModel.h"

namespace KQX {
class XTransform;
}

namespace sg {
struct TransformChannels;
}

namespace zrfplugin {

struct BonePose {
    ZR::XVector3 translation;
    ZR::XQuaternion rotation;
    ZR::XVector3 scale{1.0f, 1.0f, 1.0f};
    ZR::XQuaternion jointOrient;
    ZR::XQuaternion rotationOrient;
};

/// What a pose is made of: the translation row of the transform's local
/// matrix (internal units), its scale and its rotation, pre- and
/// post-rotation factors.
struct LocalFactors {
    KQX::XVector3 translation;
    KQX::XVector3 scale;
    KQX::XMatrix rotation;
    KQX::XMatrix preRotation;
    KQX::XMatrix postRotation;
};

/// The factors of `transform` as the scene has them at its present time.
LocalFactors sceneFactors(const KQX::XTransform& transform);
/// The factors the transform node composes from `channels` (a channel
/// source): those sceneFactors reads of a transform with these values.
LocalFactors localFactors(const sg::TransformChannels& channels);

/// Reads poses with lengths in one unit.
class BonePoseReader {
public:
    /// `linearUnits` is the value of an ExportFile LinearUnits option (0 mm,
    /// 1 cm, 2 m, 3 in, 4 ft, 5 yd; others read as metres). Yards have no
    /// code in the format: their lengths are written in feet.
    explicit BonePoseReader(int linearUnits);

    /// The unit the file declares for its lengths.
    ZRF::LinearUnit FileUnit() const { return m_fileUnit; }
    /// The pose of `transform` now; `joint` keeps the orients apart.
    BonePose Read(const KQX::XTransform& transform, bool joint) const { return Compose(sceneFactors(transform), joint); }
    /// The pose of the factors.
    BonePose Compose(const LocalFactors& factors, bool joint) const;

private:
    KQX::XUnitConversion m_conversion;
    ZRF::LinearUnit m_fileUnit;
};

} // namespace zrfplugin
