#include "core/animation/XTrajectories.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XSceneTimeRestorer.h"
#include "core/animation/XTrajectory.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/commands/XGenerateTrajectory.h"
#include "core/objects/XSelection.h"
#include "platform/kqutils/StringUtils.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace KQX {

namespace {

/// One sample of a source: the translation and rotation of its motion
/// relative to the parent frame's rigid motion since the start.
struct Sample {
    XVector3 translation;
    float rotation[4];
};

/// A source of one batch: its world matrix at the start, its offset from
/// the parent frame, its samples and the stretch of them that moves.
struct SourceSamples {
    XTransform source;
    XMatrix startWorld;
    XMatrix offset;
    std::vector<Sample> samples;
    int first = -1;
    int last = -1;
};

XMatrix worldMatrixOf(const XTransform& transform) { return transform.WorldMatrix().Matrix(); }

/// M = W x inverse(O x P): the source's motion relative to where it would be
/// had it moved rigidly with the parent frame.
Sample relativeSample(const XMatrix& world, const XMatrix& offset, const XMatrix& parent)
{
    XMatrix rigid;
    rigid.Multiply(offset, parent);
    rigid.Invert();
    XMatrix motion;
    motion.Multiply(world, rigid);
    const XQuaternion q = motion.RotationQuaternion();
    return {motion.Translation(), {q.X(), q.Y(), q.Z(), q.W()}};
}

/// The first and last sample of the stretch that moves: from the last
/// sample before the first change of position to the first sample after
/// the last one; both -1 when the position never changes.
void findMovingStretch(SourceSamples& source)
{
    const std::vector<Sample>& s = source.samples;
    const int n = static_cast<int>(s.size());
    for (int k = 1; k < n && source.first < 0; ++k)
        if (!s[k].translation.IsEqual(s[k - 1].translation))
            source.first = k - 1;
    if (source.first < 0)
        return;
    for (int k = n - 2; k >= 0 && source.last < 0; --k)
        if (!s[k].translation.IsEqual(s[k + 1].translation))
            source.last = k + 1;
}

/// Writes the keys of a new timing curve in one go. Setting them one by one
/// (XAnimation::SetKeyframe) would search the curve for each key's time,
/// quadratic over a long range. On an empty curve the two agree (tested):
/// a time equal to the previous one, which rounding can give late in a
/// long range, edits that key as SetKeyframe would.
void writeTimingKeys(XAnimation& curve, const std::vector<float>& times, const std::vector<float>& lengths)
{
    KQutils::Vector<float> inputs;
    KQutils::Vector<float> outputs;
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (!inputs.empty() && inputs.back() == times[i]) {
            outputs.back() = lengths[i];
            continue;
        }
        inputs.push_back(times[i]);
        outputs.push_back(lengths[i]);
    }
    const std::size_t n = inputs.size();
    curve.SetKeyframeCount(static_cast<int>(n));
    curve.KeyframeInputValues().SetFloat(inputs);
    curve.KeyframeOutputValues().SetFloat(outputs);
    curve.KeyframeInterpolations().SetEnumeration(KQutils::Vector<int>(n, XAnimation::LinearInterpolation));
    curve.KeyframeContinuities().SetEnumeration(KQutils::Vector<int>(n, XAnimation::LinearContinuity));
}

/// Samples sources [begin, stop) at n times from `start`, `step` apart.
void sampleBatch(XAttribute& time, const XTransform& parentFrame, std::vector<SourceSamples>& sources,
                 std::size_t begin, std::size_t stop, int n, float start, float step)
{
    time.SetFloat(start);
    XMatrix inverseParent = worldMatrixOf(parentFrame);
    inverseParent.Invert();
    for (std::size_t i = begin; i < stop; ++i) {
        sources[i].startWorld = worldMatrixOf(sources[i].source);
        sources[i].offset.Multiply(sources[i].startWorld, inverseParent);
        sources[i].samples.reserve(static_cast<std::size_t>(n));
    }
    for (int k = 0; k < n; ++k) {
        time.SetFloat(static_cast<float>(k) * step + start);
        const XMatrix parent = worldMatrixOf(parentFrame);
        for (std::size_t i = begin; i < stop; ++i)
            sources[i].samples.push_back(relativeSample(worldMatrixOf(sources[i].source), sources[i].offset, parent));
    }
}

/// What a new trajectory takes from the generation.
struct BuildOptions {
    XScene& scene;
    XTransform parentFrame;
    XColour colour;
    bool visible;
    float start;
    float step;
};

/// The trajectory and timing curve of a source that moves, made, named,
/// wired and keyed; both empty when the scene cannot make them.
std::pair<XTrajectory, XAnimation> buildTrajectory(const BuildOptions& options, const SourceSamples& source)
{
    XTrajectory trajectory(options.scene.CreateObject(XTrajectory::TypeID));
    XAnimation timing(options.scene.CreateObject(XAnimation::TypeID));
    if (!trajectory.IsValid() || !timing.IsValid()) {
        for (XObject made : {XObject(trajectory), XObject(timing)})
            if (made.IsValid())
                made.Delete();
        return {};
    }
    trajectory.SetParent(options.parentFrame);
    const std::wstring name = source.source.Name();
    trajectory.SetName(name + L"_" + XTrajectory::DefaultName);
    timing.SetName(name + L"_" + XTrajectory::DefaultTimingName);

    timing.InputValue().ConnectInputTo(options.scene.SceneSettings().Time());
    timing.OutputValue().ConnectOutputTo(trajectory.InputValue());
    timing.KeyframeMinX().ConnectOutputTo(trajectory.TimingCurveFirstKeyTime());
    timing.KeyframeMaxX().ConnectOutputTo(trajectory.TimingCurveLastKeyTime());
    timing.OutputValuesArray().ConnectOutputTo(trajectory.TimingHandlesArcLengthsArray());
    trajectory.TimingHandlesTimesArray().ConnectOutputTo(timing.InputValuesArray());

    trajectory.SetColour(options.colour);
    trajectory.SetVisible(options.visible);
    trajectory.SetWorldMatrix(source.startWorld);
    trajectory.IsTranslationCurveSampled().SetBoolean(true);
    trajectory.IsRotationCurveSampled().SetBoolean(true);
    timing.IsCurveSampled().SetBoolean(true);

    const std::size_t count = static_cast<std::size_t>(source.last - source.first + 1);
    std::vector<float> attachPoints(count);
    std::vector<XQuaternion> orientations(count);
    for (std::size_t j = 0; j < count; ++j) {
        const Sample& sample = source.samples[static_cast<std::size_t>(source.first) + j];
        trajectory.AppendTranslationKeyframe(sample.translation);
        attachPoints[j] = static_cast<float>(j);
        orientations[j] = XQuaternion(sample.rotation);
    }
    trajectory.AttachRotationKeyframes(attachPoints, orientations);

    std::vector<float> times(count);
    std::vector<float> lengths(count);
    for (std::size_t j = 0; j < count; ++j) {
        times[j] = static_cast<float>(source.first + static_cast<int>(j)) * options.step + options.start;
        lengths[j] = trajectory.ArcLengthMap(static_cast<float>(j));
    }
    writeTimingKeys(timing, times, lengths);
    return {trajectory, timing};
}

} // namespace

XTrajectories& XTrajectories::Instance()
{
    static XTrajectories instance;
    return instance;
}

namespace {

/// The scene that owns the object; null for objects of no scene.
XScene* owningScene(const XObject& object)
{
    XScene& scene = XSceneObject(object).Scene();
    return &scene == &XScene::Undefined ? nullptr : &scene;
}

} // namespace

XTrajectories::XTrajectories() : m_colour(XTrajectory::DefaultColour) {}

XTrajectories::~XTrajectories() = default;

XScene& XTrajectories::Scene() const
{
    return m_scene ? *m_scene : XApplication::Instance().ActiveScene();
}

XTrajectories& XTrajectories::Generate(const XGenerateTrajectory& command, KQutils::Vector<XObject>& out)
{
    m_parentFrameMode = command.ParentFrame().Enumeration();
    // Taken as it is, zero and negative included (a negative factor makes
    // nothing); only the top is clamped.
    m_samplingFactor = std::min(command.SamplingFactor().Float(), MaxSamplingFactor);
    const XAttribute colour = command.Colour();
    m_colour = XColour(colour.Attribute(0).Float(), colour.Attribute(1).Float(), colour.Attribute(2).Float(),
                       colour.Attribute(3).Float());
    m_visible = command.Visible().Boolean();

    // The command's undo block is open on its scene: every read and edit
    // goes there, whichever scene is active.
    m_scene = &command.Scene();
    initialize();
    identifySourceTransforms();
    createTrajectories();
    out.insert(out.end(), m_trajectories.begin(), m_trajectories.end());
    finalize();
    return *this;
}

XTrajectories& XTrajectories::Generate(const KQutils::Vector<XObject>& sources, KQutils::Vector<XObject>& out)
{
    m_scene = sources.empty() ? nullptr : owningScene(sources.front());
    initialize();
    m_sources = sources;
    createTrajectories();
    out.insert(out.end(), m_trajectories.begin(), m_trajectories.end());
    finalize();
    return *this;
}

XTrajectories& XTrajectories::Generate(const XObject& source, XTrajectory& out)
{
    m_scene = owningScene(source);
    initialize();
    m_sources.push_back(source);
    createTrajectories();
    out = m_trajectories.empty() ? XTrajectory(XSceneObject::Undefined) : XTrajectory(m_trajectories.front());
    finalize();
    return *this;
}

const XTrajectories& XTrajectories::Results(KQutils::Vector<XObject>& out) const
{
    out = m_results;
    return *this;
}

XTrajectories& XTrajectories::SetSamplingFactor(float factor)
{
    if (factor > 0.0f)
        m_samplingFactor = std::min(factor, MaxSamplingFactor);
    return *this;
}

void XTrajectories::initialize()
{
    m_results.clear();
    m_parentTransform = Scene().Origin();
    m_sources.clear();
    m_trajectories.clear();
    m_timingCurves.clear();
}

void XTrajectories::identifySourceTransforms()
{
    KQutils::Vector<XObject> selected;
    Scene().Selection().Objects(selected);
    for (const XObject& object : selected)
        if (object.SupportsType(XTransform::TypeID))
            m_sources.push_back(object);
    if (m_parentFrameMode == LocalFrame && m_sources.size() >= 2) {
        m_parentTransform = XTransform(m_sources.back());
        m_sources.pop_back();
    }
}

void XTrajectories::createTrajectories()
{
    XScene& scene = Scene();
    const XSceneSettings settings = scene.SceneSettings();
    XAttribute time = settings.Time();
    const float start = settings.StartTime().Float();
    const float end = settings.EndTime().Float();
    const float rate = settings.FrameRate().Float();
    if (!(rate >= 0.0f) || !(start <= end))
        return;
    float step = 1.0f / rate;
    if (m_samplingFactor != 0.0f)
        step /= m_samplingFactor;
    if (!(step > 0.0f))
        return;
    const float span = (end - start) / step;
    if (!(span < static_cast<float>(MaxSamplesPerSource))) {
        XApplication::Instance().LogWarning(
            L"Trajectory generation needs more than %d samples per object; nothing was generated.",
            MaxSamplesPerSource);
        return;
    }
    const int n = KQutils::roundToNearestInteger(span) + 1;
    // With a single sample nothing can move.
    if (n < 2)
        return;

    std::vector<SourceSamples> sources;
    for (const XObject& object : m_sources)
        if (XTransform transform(object); transform.IsValid())
            sources.push_back({transform, XMatrix(), XMatrix(), {}, -1, -1});
    const BuildOptions options{scene, m_parentTransform, m_colour, m_visible, start, step};
    {
        const SceneTimeRestorer restorer(time);
        const std::size_t batchSize = std::max<std::size_t>(1, static_cast<std::size_t>(MaxTableSamples / n));
        for (std::size_t begin = 0; begin < sources.size(); begin += batchSize) {
            const std::size_t stop = std::min(sources.size(), begin + batchSize);
            sampleBatch(time, m_parentTransform, sources, begin, stop, n, start, step);
            // Building, at the start time, where the trajectories are placed
            // and their parent frame was read.
            time.SetFloat(start);
            for (std::size_t i = begin; i < stop; ++i) {
                findMovingStretch(sources[i]);
                if (sources[i].first >= 0) {
                    auto [trajectory, timing] = buildTrajectory(options, sources[i]);
                    if (trajectory.IsValid()) {
                        m_trajectories.push_back(trajectory);
                        m_timingCurves.push_back(timing);
                    }
                }
                std::vector<Sample>().swap(sources[i].samples);
            }
        }
    }
    if (!m_trajectories.empty())
        XSceneObject(m_trajectories.front()).Select();
}

void XTrajectories::finalize()
{
    m_scene = nullptr;
    m_results = m_trajectories;
    m_parentTransform = XTransform(XObject::Undefined);
    m_sources.clear();
    m_trajectories.clear();
    m_timingCurves.clear();
}

} // namespace KQX
