#pragma once
/// \file
/// XMotionFilter<T>: the motion-filter pipeline for one character. It
/// samples the world matrices of every transform under the character's
/// kinematics character over the scene's time range, hands the path
/// targets' positions (the feet) to a path extractor, the orientation
/// target's positions and rotations (the hips) and the extracted path to an
/// orientation extractor, and the path results to a timing extractor.
/// AnalyseMotion runs the three in two passes each; GenerateTrajectory
/// writes the result into the scene as a trajectory with path and facing
/// keys, a timing animation driven by the scene time, and a transform that
/// rides along it.
///
/// The joint list is every transform under the kinematics character, in
/// DescendantObjects order. Every joint is sampled for the character's size;
/// the samples kept are those of the joints the extractors read (the path
/// targets and the orientation target, in joint-list order: the sampled
/// joints): sampled joint k owns columns 3k .. 3k + 2 of the sampled
/// translations (scene units x 100) and 9k .. 9k + 8 of the rotations (the
/// X, Y and Z axes, column-major). Progress goes to standard output,
/// failures to standard error, one line each.

#include "motionfilter/XMotionFilterStatus.h"
#include "motionfilter/XOrientationExtractor.h"
#include "motionfilter/XPathExtractor.h"
#include "motionfilter/XSerializer.h"
#include "motionfilter/XTimingExtractor.h"

#include "core/objects/XCharacterObjects.h"
#include "core/objects/XObject.h"

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>
#include <set>
#include <vector>

namespace KQXMotionFilter {

template <class T>
class XMotionFilter : public XSerializer {
public:
    using StatusType = XMotionFilterStatus::eType;
    static constexpr uint32_t NoJoint = 0xffffffffu;

    XMotionFilter();
    XMotionFilter(const XMotionFilter&) = default;
    XMotionFilter& operator=(const XMotionFilter&) = default;

    void SetCharacter(const KQX::XCharacter& character) { m_character = character; }
    void SetPathTargets(const std::set<KQX::XObject>& targets) { m_pathTargets = targets; }
    void SetOrientTarget(const KQX::XObject& target) { m_orientTarget = target; }

    /// The scene settings' StartTime, EndTime, StartFrame, EndFrame and
    /// FrameRate (samples per second).
    float getStartTime() const;
    float getEndTime() const;
    float getStartFrame() const;
    float getEndFrame() const;
    float getSamplingRate() const;
    /// round(rate x (end - start)) + 1: the samples cover the range from its
    /// start to its end; 0 when the range or rate cannot be sampled (see
    /// samplingRefused()).
    uint32_t getNumSamples() const;
    /// Time between two samples: the range over the sample count less one
    /// (0 for a single sample).
    double getSampleStep() const;

    XPathExtractor<T>& getXPathExtractor() { return m_pathExtractor; }
    const XPathExtractor<T>& getXPathExtractor() const { return m_pathExtractor; }
    XOrientationExtractor<T>& getXOrientationExtractor() { return m_orientExtractor; }
    const XOrientationExtractor<T>& getXOrientationExtractor() const { return m_orientExtractor; }
    XTimingExtractor<T>& getXTimingExtractor() { return m_timingExtractor; }
    const XTimingExtractor<T>& getXTimingExtractor() const { return m_timingExtractor; }
    /// Samples (rows) of the sampled joints' translations and rotations.
    const KQP::Matrix<T>& getTransformsWS_Ts() const { return m_transformsWS_Ts; }
    const KQP::Matrix<T>& getTransformsWS_Rs() const { return m_transformsWS_Rs; }
    /// Joint indices of the sampled joints, ascending.
    const std::vector<uint32_t>& getSampledJoints() const { return m_sampledJoints; }
    /// The position of a joint among the sampled joints; NoJoint for one not sampled.
    uint32_t sampledSlot(uint32_t joint) const;
    const KQP::Vector<T>& getCharacterSize() const { return m_characterSize; }
    /// Joint indices of the path targets, in joint-list order.
    const std::vector<uint32_t>& getPathTargetIndices() const { return m_pathTargetIndices; }
    uint32_t getOrientTargetIndex() const { return m_orientTargetIndex; }

    StatusType getStatus() const { return m_status; }
    bool fail() const { return m_status != XMotionFilterStatus::eSuccess; }

    /// Samples the character and extracts path, timing and orientation,
    /// each in a linear pass and a pass at the first one's median error.
    StatusType AnalyseMotion();
    /// Runs the three extractors again with the settings and constraints
    /// they hold, on the samples of the last analysis.
    StatusType FilterMotion();
    /// The trajectory, timing animation, matrix conversion and transform of
    /// the extracted curves (which it leaves in Bezier form, the path scaled
    /// back to scene units).
    StatusType GenerateTrajectory();

protected:
    bool loadCharacterAnimation();
    bool initPathExtractor();
    bool loadPathExtractor();
    bool initOrientExtractor();
    bool loadOrientExtractor();
    bool initTimingExtractor();
    bool loadTimingExtractor();
    bool updateTimingCurve();

private:
    StatusType finish(StatusType code)
    {
        m_status = code;
        return code;
    }
    /// The three header lines and the rule.
    void writeHeader() const;

    KQX::XCharacter m_character;
    KQP::Vector<T> m_characterSize;
    KQP::Matrix<T> m_transformsWS_Ts;
    KQP::Matrix<T> m_transformsWS_Rs;
    std::set<KQX::XObject> m_pathTargets;
    std::vector<uint32_t> m_pathTargetIndices;
    std::vector<uint32_t> m_sampledJoints;
    std::vector<std::string> m_pathTargetNames;
    std::string m_orientTargetName;
    KQX::XObject m_orientTarget;
    uint32_t m_orientTargetIndex = NoJoint;
    XPathExtractor<T> m_pathExtractor;
    XOrientationExtractor<T> m_orientExtractor;
    XTimingExtractor<T> m_timingExtractor;
    StatusType m_status = XMotionFilterStatus::eSuccess;
};

extern template class XMotionFilter<float>;
extern template class XMotionFilter<double>;

} // namespace KQXMotionFilter
