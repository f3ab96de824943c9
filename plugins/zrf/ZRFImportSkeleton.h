#pragma once
/// \file
/// The skeleton and its animation:
/// - ZRFImportTransforms makes a transform per bone (a joint per ZRF joint,
///   with its joint orient as pre-rotation and its rotation orient as
///   post-rotation), rebuilds the hierarchy and, when characterizing, makes
///   a character of every root;
/// - ZRFImportAnimations keys the sampled animation of every cycle onto the
///   bones' transforms (found by id, or in merge mode by name) and widens
///   the scene's time range to hold it, or, with the ResetTimeline option,
///   gives the scene the file's frame rate and time range. Every channel's
///   keys start at 0.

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
    /// The time the keyed bones' keys span, from 0, and the frame rate of
    /// the first cycle keying one that has a rate.
    struct FileTimeline {
        bool keyed = false;
        float duration = 0.0f;
        float frameRate = 0.0f;
    };
    /// Keys the bone's transform; without the ResetTimeline option, widens
    /// the scene's time range to hold the keys.
    void importBoneAnimation(const ZRF::XBone& bone, const ZRF::XAnimCycle& cycle, FileTimeline& timeline);
    /// Start at 0 and end at the keys' end when they end later; a playback
    /// range that equalled the scene's range is widened with it.
    void widenTimeline(float duration);
    /// The ResetTimeline option: once something was keyed, the scene takes
    /// the file's frame rate (when it has one) and its range, 0 to the end
    /// of the keys, as its time range and playback range.
    void resetTimeline(const FileTimeline& timeline);
};

} // namespace zrfplugin
