#pragma once
/// \file
/// The skeleton and its animation:
/// - ZRFImportTransforms makes a transform per bone (a joint per ZRF joint,
///   with its joint orient as pre-rotation and its rotation orient as
///   post-rotation), rebuilds the hierarchy and, when characterizing, makes
///   a character of every root;
/// - ZRFImportAnimations keys the sampled animation of every cycle onto the
///   bones' transforms (found by id, or in merge mode by name) and widens
///   the scene's time range to hold it. Every channel's keys start at 0.

#include "plugins/zrf/ZRFFileImporter.h"

#include <map>

namespace zrfplugin {

class ZRFImportTransforms : public ZRFBaseImportObject {
public:
    using ZRFBaseImportObject::ZRFBaseImportObject;
    void createObjects(const ZRF::XModel& model) override;
    void connectObjects(const ZRF::XModel& model) override;

private:
    void importBone(const ZRF::XBone& bone);

    /// Bone id -> transform object id, walked in ascending bone id.
    std::map<std::uint32_t, int> m_transforms;
};

class ZRFImportAnimations : public ZRFBaseImportObject {
public:
    using ZRFBaseImportObject::ZRFBaseImportObject;
    void createObjects(const ZRF::XModel&) override {}
    void connectObjects(const ZRF::XModel& model) override;

private:
    void importBoneAnimation(const ZRF::XBone& bone, const ZRF::XAnimCycle& cycle);
};

} // namespace zrfplugin
