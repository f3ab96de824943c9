// The motion filter's members, the scene's range and rate, the character
// sampling and the hand-over of the samples to the three extractors.
#include "motionfilter/XMotionFilter.h"

#include "core/animation/XTrajectories.h"
#include "core/application/XScene.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XTransform.h"
#include "core/values/XMatrix.h"
#include "platform/kqutils/StringUtils.h"
#include "core/animation/XSceneTimeRestorer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace KQXMotionFilter {

namespace {

/// The settings of the character's scene; not valid for a character of no
/// scene.
KQX::XSceneSettings sceneSettingsOf(const KQX::XCharacter& character)
{
    KQX::XScene& scene = KQX::XSceneObject(character).Scene();
    if (&scene == &KQX::XScene::Undefined || !scene.IsValid())
        return KQX::XSceneSettings(KQX::XSceneObject::Undefined);
    return scene.SceneSettings();
}

/// A value read from the character's scene settings; 0 without them.
template <class Read>
float fromSettings(const KQX::XCharacter& character, Read read)
{
    const KQX::XSceneSettings settings = sceneSettingsOf(character);
    return settings.IsValid() ? read(settings) : 0.0f;
}

/// The transforms under the kinematics character, in DescendantObjects order.
KQutils::Vector<KQX::XObject> jointListOf(const KQX::XCharacter& character)
{
    KQutils::Vector<KQX::XObject> joints;
    const KQX::XKinematicsCharacter kinematics = character.KinematicsCharacter();
    if (kinematics.IsValid())
        kinematics.DescendantObjects(joints, KQX::XTransform::TypeID, KQX::SupportsObjectType);
    return joints;
}

/// Rows of samples gathered frame by frame and written into column-major
/// tables a block of frames at a time. A table of n frames keeps each
/// column n values long, so writing one frame's row touches a cache line
/// and a page per column (80 KB apart at 10,000 frames of doubles); a block
/// writes each column's run of frames in one contiguous stretch.
template <class T>
class ColumnBlockWriter {
public:
    static constexpr uint32_t BlockFrames = 256;

    ColumnBlockWriter(KQP::Matrix<T>& translations, KQP::Matrix<T>& rotations)
        : m_translations(translations), m_rotations(rotations),
          m_width(translations.numColumns() + rotations.numColumns()),
          m_block(static_cast<std::size_t>(BlockFrames) * m_width)
    {
    }
    /// The row of frame s: the translation columns, then the rotation columns.
    T* row(uint32_t s)
    {
        if (s - m_first == BlockFrames)
            flush();
        m_count = s - m_first + 1;
        return m_block.data() + static_cast<std::size_t>(s - m_first) * m_width;
    }
    /// Writes the frames gathered since the last flush.
    void flush()
    {
        const uint32_t translationColumns = m_translations.numColumns();
        for (uint32_t c = 0; c < m_width; ++c) {
            KQP::Matrix<T>& table = c < translationColumns ? m_translations : m_rotations;
            const uint32_t column = c < translationColumns ? c : c - translationColumns;
            for (uint32_t f = 0; f < m_count; ++f)
                table.element(m_first + f, column) = m_block[static_cast<std::size_t>(f) * m_width + c];
        }
        m_first += m_count;
        m_count = 0;
    }

private:
    KQP::Matrix<T>& m_translations;
    KQP::Matrix<T>& m_rotations;
    uint32_t m_width;
    std::vector<T> m_block;
    uint32_t m_first = 0;
    uint32_t m_count = 0;
};

} // namespace

template <class T>
XMotionFilter<T>::XMotionFilter()
    : m_character(KQX::XSceneObject::Undefined), m_characterSize(3, T(0)), m_orientTarget(KQX::XSceneObject::Undefined)
{
}

template <class T>
float XMotionFilter<T>::getStartTime() const
{
    return fromSettings(m_character, [](const KQX::XSceneSettings& settings) { return settings.StartTime().Float(); });
}

template <class T>
float XMotionFilter<T>::getEndTime() const
{
    return fromSettings(m_character, [](const KQX::XSceneSettings& settings) { return settings.EndTime().Float(); });
}

template <class T>
float XMotionFilter<T>::getStartFrame() const
{
    return fromSettings(m_character, [](const KQX::XSceneSettings& settings) { return settings.StartFrame(); });
}

template <class T>
float XMotionFilter<T>::getEndFrame() const
{
    return fromSettings(m_character, [](const KQX::XSceneSettings& settings) { return settings.EndFrame(); });
}

template <class T>
float XMotionFilter<T>::getSamplingRate() const
{
    return fromSettings(m_character, [](const KQX::XSceneSettings& settings) { return settings.FrameRate().Float(); });
}

template <class T>
uint32_t XMotionFilter<T>::getNumSamples() const
{
    const float rate = getSamplingRate();
    const float duration = getEndTime() - getStartTime();
    // A reversed, undefined or endless range, or one that needs more samples
    // than a trajectory may have, is not sampled: the count would wrap or
    // exhaust memory.
    if (!(std::isfinite(rate) && rate > 0.0f && std::isfinite(duration) && duration >= 0.0f))
        return 0;
    const double span = static_cast<double>(rate) * static_cast<double>(duration);
    if (!(span < static_cast<double>(KQX::XTrajectories::MaxSamplesPerSource)))
        return 0;
    // The rate itself, not its integer part: the last sample falls on the
    // end of the range.
    return static_cast<uint32_t>(KQutils::roundToNearestInteger(span)) + 1;
}

template <class T>
double XMotionFilter<T>::getSampleStep() const
{
    const uint32_t n = getNumSamples();
    return n < 2 ? 0.0 : static_cast<double>(getEndTime() - getStartTime()) / static_cast<double>(n - 1);
}

template <class T>
bool XMotionFilter<T>::loadCharacterAnimation()
{
    m_pathTargetIndices.clear();
    m_pathTargetNames.clear();
    m_sampledJoints.clear();
    m_orientTargetIndex = NoJoint;
    m_orientTargetName.clear();
    m_characterSize.set(T(0));

    KQX::XSceneSettings settings = sceneSettingsOf(m_character);
    if (!settings.IsValid() || !m_character.IsValid())
        return false;
    const uint32_t n = getNumSamples();
    if (n == 0)
        return false;
    const KQutils::Vector<KQX::XObject> joints = jointListOf(m_character);
    const auto m = static_cast<uint32_t>(joints.size());
    if (m == 0 || static_cast<long long>(n) * m > KQX::XTrajectories::MaxTableSamples)
        return false;

    std::vector<KQX::XTransform> transforms;
    transforms.reserve(m);
    for (uint32_t j = 0; j < m; ++j) {
        transforms.emplace_back(joints[j]);
        bool read = false;
        if (transforms.back() == m_orientTarget) {
            m_orientTargetIndex = j;
            m_orientTargetName = KQutils::wstringToString(transforms.back().Name());
            read = true;
        }
        if (m_pathTargets.count(transforms.back()) != 0) {
            m_pathTargetIndices.push_back(j);
            m_pathTargetNames.push_back(KQutils::wstringToString(transforms.back().Name()));
            read = true;
        }
        if (read)
            m_sampledJoints.push_back(j);
    }

    // Every joint's position counts towards the character's size; only the
    // joints the extractors read are kept, a block of frames at a time.
    const auto kept = static_cast<uint32_t>(m_sampledJoints.size());
    KQP::Matrix<T> translations(n, 3 * kept);
    KQP::Matrix<T> rotations(n, 9 * kept);
    ColumnBlockWriter<T> writer(translations, rotations);
    const double start = getStartTime();
    const double step = getSampleStep();
    {
        KQX::XAttribute time = settings.Time();
        const KQX::SceneTimeRestorer restorer(time);
        for (uint32_t s = 0; s < n; ++s) {
            T lo[3], hi[3];
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::numeric_limits<T>::infinity();
                hi[k] = -std::numeric_limits<T>::infinity();
            }
            time.SetFloat(static_cast<float>(start + s * step));
            T* row = writer.row(s);
            T* rowRotations = row + 3 * kept;
            uint32_t slot = 0;
            for (uint32_t j = 0; j < m; ++j) {
                const KQX::XMatrix world = transforms[j].WorldMatrix().Matrix();
                const KQX::XVector3 origin = world.Translation();
                const bool keep = slot < kept && m_sampledJoints[slot] == j;
                for (uint32_t k = 0; k < 3; ++k) {
                    const T value = static_cast<T>(origin[k]) * T(100);
                    if (keep)
                        row[3 * slot + k] = value;
                    lo[k] = std::min(lo[k], value);
                    hi[k] = std::max(hi[k], value);
                }
                if (keep) {
                    const KQX::XVector3 axes[3] = {world.XAxis(), world.YAxis(), world.ZAxis()};
                    for (uint32_t a = 0; a < 3; ++a)
                        for (uint32_t c = 0; c < 3; ++c)
                            rowRotations[9 * slot + 3 * a + c] = static_cast<T>(axes[a][c]);
                    ++slot;
                }
            }
            for (uint32_t k = 0; k < 3; ++k)
                m_characterSize[k] += hi[k] - lo[k];
        }
        writer.flush();
    }
    // The tables go with the sampled joints just listed, also when the size
    // refuses the character.
    m_transformsWS_Ts.swap(translations);
    m_transformsWS_Rs.swap(rotations);
    for (uint32_t k = 0; k < 3; ++k)
        m_characterSize[k] /= static_cast<T>(n);
    // The height sizes the analysis; a character may well lie in one
    // vertical plane (hips right above the feet), without extent across it.
    return m_characterSize[1] > T(0);
}

template <class T>
uint32_t XMotionFilter<T>::sampledSlot(uint32_t joint) const
{
    const auto at = std::lower_bound(m_sampledJoints.begin(), m_sampledJoints.end(), joint);
    return at != m_sampledJoints.end() && *at == joint ? static_cast<uint32_t>(at - m_sampledJoints.begin())
                                                       : NoJoint;
}

template <class T>
bool XMotionFilter<T>::initPathExtractor()
{
    const uint32_t n = getNumSamples();
    const auto m = static_cast<uint32_t>(m_pathTargetIndices.size());
    if (n == 0 || m == 0)
        return false;
    m_pathExtractor.setSize(n, m, 0, 0);
    m_pathExtractor.getPathJoints().setWeights(KQP::Vector<T>(m, T(0.5)));
    // The joints' names go with their tracks into the extractor's text.
    if (m_pathTargetNames.size() == m)
        m_pathExtractor.getPathJoints().getNames() = m_pathTargetNames;
    return true;
}

template <class T>
bool XMotionFilter<T>::loadPathExtractor()
{
    const uint32_t n = getNumSamples();
    const auto m = static_cast<uint32_t>(m_pathTargetIndices.size());
    // Without samples of this size (no analysis yet) there is nothing to load.
    if (n == 0 || m == 0 || m_transformsWS_Ts.numRows() != n)
        return false;
    KQP::Matrix<T> track(n, 3);
    for (uint32_t k = 0; k < m; ++k) {
        const uint32_t slot = sampledSlot(m_pathTargetIndices[k]);
        if (slot == NoJoint || 3 * slot + 3 > m_transformsWS_Ts.numColumns())
            return false;
        m_transformsWS_Ts.getSubMatrix(0, 3 * slot, track);
        m_pathExtractor.getPathJoints().setX(k, track);
    }
    return true;
}

template <class T>
bool XMotionFilter<T>::initOrientExtractor()
{
    const uint32_t n = getNumSamples();
    if (n == 0 || m_orientTargetIndex == NoJoint)
        return false;
    m_orientExtractor.setSize(n, 0, 0);
    m_orientExtractor.getOrientationJoint().setSize(n);
    m_orientExtractor.getOrientationJoint().setOrientName(m_orientTargetName);
    m_orientExtractor.getOrientationSmoother().setSize(1, n);
    return true;
}

template <class T>
bool XMotionFilter<T>::loadOrientExtractor()
{
    const uint32_t n = getNumSamples();
    if (n == 0 || m_orientTargetIndex == NoJoint || m_transformsWS_Ts.numRows() != n)
        return false;
    const uint32_t i = sampledSlot(m_orientTargetIndex);
    if (i == NoJoint || 9 * i + 9 > m_transformsWS_Rs.numColumns())
        return false;
    const uint32_t d = m_pathExtractor.getDims();
    KQP::Matrix<T> positions(n, 3), rotations(n, 9), pathPositions(n, d), pathDirections(n, d);
    m_transformsWS_Ts.getSubMatrix(0, 3 * i, positions);
    m_transformsWS_Rs.getSubMatrix(0, 9 * i, rotations);
    m_pathExtractor.curvePositionAtFrames(pathPositions);
    m_pathExtractor.curveDirectionAtFrames(pathDirections);
    XOrientationProjector<T>& projector = m_orientExtractor.getOrientationJoint();
    projector.setOrientTs(positions);
    projector.setOrientRs(rotations);
    projector.setPathTs(pathPositions);
    projector.setPathVs(pathDirections);
    return true;
}

template <class T>
bool XMotionFilter<T>::initTimingExtractor()
{
    const uint32_t n = getNumSamples();
    if (n == 0)
        return false;
    m_timingExtractor.setSize(n, 0, 0);
    return true;
}

template <class T>
bool XMotionFilter<T>::loadTimingExtractor()
{
    m_timingExtractor.initSpatioTemporalConstraints(m_pathExtractor.getCurve(), m_pathExtractor.getCurveMap(),
                                                    m_pathExtractor.getPathSmoother().getSX());
    return true;
}

template <class T>
bool XMotionFilter<T>::updateTimingCurve()
{
    m_timingExtractor.computePathCurveU(m_pathExtractor.getCurveMap());
    return true;
}

template class XMotionFilter<float>;
template class XMotionFilter<double>;

} // namespace KQXMotionFilter
