// Scene modes, real-time playback and frame steps of XScene (see
// XScenePlayback.h). Times are single-precision seconds, as the scene
// settings store them.

#include "core/application/XScene.h"

#include "core/application/XFrameReads.h"
#include "core/database/XSceneGraph.h"
#include "scenegraph/scene/FlatSchedule.h"
#include "scenegraph/scene/SlicedDependantRecording.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace KQX {

namespace {

/// The playback range and frame rate of the scene settings, read once.
struct PlaybackRange {
    float time = 0;
    float start = 0;
    float end = 0;
    float frameRate = 0;
    float length() const { return end - start; }
};

PlaybackRange readRange(const XSceneSettings& settings)
{
    return {settings.Time().Float(), settings.PlaybackStartTime().Float(), settings.PlaybackEndTime().Float(),
            settings.FrameRate().Float()};
}

/// Brings `t` into [start, end] by whole lengths of the range: a time past
/// the end moves back and a time before the start moves forward, however
/// far outside it lies; the end itself stays. An empty range leaves only
/// its start.
float wrapIntoRange(float t, float start, float end)
{
    const float length = end - start;
    if (t >= start && t <= end)
        return t;
    if (length <= 0)
        return start;
    t = t > end ? t - length * std::ceil((t - end) / length) : t + length * std::ceil((start - t) / length);
    // Rounding may leave the result a hair outside.
    return std::clamp(t, start, end);
}

/// The frame boundary one step (`direction` -1 or +1) from the range's
/// time, wrapped into the range. The step is taken in whole frames and a
/// result within the frame threshold of a range end is that end: computed
/// in seconds, stepping back onto the start frame could land a rounding
/// error below it and wrap to the end.
float frameStep(const PlaybackRange& range, int direction)
{
    const float position = range.time * range.frameRate;
    float target = direction < 0 ? std::floor(position) : std::ceil(position);
    if (std::fabs(target - position) < XScene::FrameTimeThreshold)
        target += static_cast<float>(direction);
    const float time = target / range.frameRate;
    const float threshold = XScene::FrameTimeThreshold / range.frameRate;
    if (std::fabs(time - range.start) < threshold)
        return range.start;
    if (std::fabs(time - range.end) < threshold)
        return range.end;
    return wrapIntoRange(time, range.start, range.end);
}

/// Writes the time only when it differs from the current one.
void moveTime(const XSceneSettings& settings, float from, float to)
{
    if (to != from)
        settings.Time().SetFloat(to);
}

} // namespace

std::uint32_t MultimediaTime()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

XScene& XScene::SetSceneMode(XSceneMode mode)
{
    Stop();
    if (mode == PlayingForwardMode)
        Play();
    else if (mode == PlayingReverseMode)
        PlayReverse();
    else
        m_sceneMode = mode;
    return *this;
}

XScene& XScene::Play()
{
    startPlayback(PlayingForwardMode);
    return *this;
}

XScene& XScene::PlayReverse()
{
    startPlayback(PlayingReverseMode);
    return *this;
}

void XScene::startPlayback(XSceneMode mode)
{
    Stop();
    BeginChangeBlock(true);
    m_sceneMode = mode;
    m_playStartTick = playbackNow();
    m_playStartTime = SceneSettings().Time().Float();
    m_lastTickTime = m_playStartTick;
    SetPlaybackScheduled(m_playbackScheduled);
}

void XScene::SetPlaybackScheduled(bool on)
{
    m_playbackScheduled = on;
    if (!on) {
        m_playbackSchedule.reset();
        return;
    }
    if (!m_playbackSchedule)
        m_playbackSchedule = std::make_unique<sg::FlatSchedule>([this] {
            return SceneGraph() ? m_readsListing.reads(*SceneGraph()) : std::vector<db::Attribute*>();
        });
}

bool XScene::PreparePlayback(std::chrono::steady_clock::time_point deadline)
{
    if (!m_playbackScheduled || !SceneGraph())
        return false;
    SetPlaybackScheduled(true);
    XSceneGraph& graph = *SceneGraph();
    // A part that ends past the deadline leaves the next to the next slice:
    // each takes at least a run of its work.
    const auto timeLeft = [deadline] { return std::chrono::steady_clock::now() < deadline; };
    // The targets first: listing them at once took the most of a slice.
    if (!m_readsListing.isListed(graph) && (!m_readsListing.listUntil(graph, deadline) || !timeLeft()))
        return false;
    if (!m_playbackSchedule->isBuilt() && (!m_playbackSchedule->buildUntil(deadline) || !timeLeft()))
        return false;
    // Then the walk each tick's time write dirties through: recorded by
    // the first write, it took more of that tick than its evaluation.
    db::Attribute* time = SceneSettings().Time().getAttribute();
    return !time || m_timeWalkRecording.recordUntil(*time, deadline);
}

XScene& XScene::Stop()
{
    if (m_sceneMode == PlayingForwardMode || m_sceneMode == PlayingReverseMode || m_sceneMode == SimulationMode) {
        m_sceneMode = InteractiveMode;
        if (m_playbackSchedule)
            m_playbackSchedule->handBackStates();
        EndChangeBlock(std::wstring());
    }
    return *this;
}

void XScene::onAppMainLoopTick(unsigned int, float)
{
    if (!SceneGraph())
        return;
    if (!IsPlaying()) {
        SceneGraph()->Renderer().updateZoomToFit();
        // While editing, the order playback will evaluate in is built ahead
        // of Play, a slice a tick, so that Play starts at once; not while
        // the user is at work (the slices would follow each answer).
        if (m_sceneMode == InteractiveMode && ++m_ticksWithoutCommit > PreparationQuietTicks)
            PreparePlayback(std::chrono::steady_clock::now() + PreparationSlice);
        return;
    }
    const XSceneSettings settings = SceneSettings();
    const PlaybackRange range = readRange(settings);
    const float length = range.length();
    if (!(range.frameRate > 0 && length > 0))
        return;

    const std::uint32_t now = playbackNow();
    m_lastTickTime = now;
    // Unsigned difference: right across a wrap of the 32-bit clock.
    const std::uint32_t elapsedMs = now - m_playStartTick;
    float elapsed = static_cast<float>(elapsedMs) * 0.001f;
    elapsed -= static_cast<float>(static_cast<int>(std::floor(elapsed / length))) * length;

    const float next = m_sceneMode == PlayingForwardMode ? m_playStartTime + elapsed : m_playStartTime - elapsed;
    const float time = wrapIntoRange(next, range.start, range.end);
    if (time != range.time) {
        settings.Time().SetFloat(time);
        CommitTransient();
        // Before the redraw: its reads then find their values up to date.
        // An observer of the commit may have stopped playback.
        if (m_playbackSchedule)
            m_playbackSchedule->evaluate();
    }
}

XScene& XScene::GoToFirstFrame()
{
    Stop();
    const XSceneSettings settings = SceneSettings();
    moveTime(settings, settings.Time().Float(), settings.PlaybackStartTime().Float());
    return *this;
}

XScene& XScene::GoToLastFrame()
{
    Stop();
    const XSceneSettings settings = SceneSettings();
    moveTime(settings, settings.Time().Float(), settings.PlaybackEndTime().Float());
    return *this;
}

XScene& XScene::GoToPreviousFrame()
{
    Stop();
    const XSceneSettings settings = SceneSettings();
    const PlaybackRange range = readRange(settings);
    if (!(range.frameRate > 0 && range.length() > 0))
        return *this;
    moveTime(settings, range.time, frameStep(range, -1));
    return *this;
}

XScene& XScene::GoToNextFrame()
{
    Stop();
    const XSceneSettings settings = SceneSettings();
    const PlaybackRange range = readRange(settings);
    // An empty range is accepted here: the step then comes back to its start.
    if (!(range.frameRate > 0 && range.length() >= 0))
        return *this;
    moveTime(settings, range.time, frameStep(range, +1));
    return *this;
}

} // namespace KQX
