#pragma once
/// \file
/// KQX::XTrajectories: turns the motion of transforms over the active
/// scene's time range into editable motion paths: the scene a command runs
/// on, else the scene of the sources given. For every source whose
/// position changes it makes one trajectory (object type "Trajectory")
/// named <source>_trajectory, whose translation keys are the sampled
/// positions and whose rotation keys sit on them (key j at curve parameter
/// j), and one timing curve <source>_trajectoryTiming that maps scene time
/// to arc length along that path; both are wired to each other and to the
/// scene time, and the first new trajectory becomes the selection.
///
/// Sampling. The scene time steps over the scene's full range (StartTime S
/// to EndTime E, both ends sampled) at 1 / (frame rate x sampling factor)
/// seconds. Each sample is the source's motion relative to where it would
/// be had it moved rigidly with the parent frame since S (the parent frame
/// is the scene's origin transform, or with the "Local" parent frame the
/// last selected transform). The path lies in a trajectory placed at the
/// source's world matrix at S under the parent frame. Only the stretch from
/// the last still sample before the first move to the first still sample
/// after the last move becomes keys; a source that never changes position
/// (rotation alone does not count) gets nothing.
///
/// Time. The scene time is back at its value before the call whatever
/// happens, and objects are built with the time at S, so the parent frame
/// is read where the samples were taken from.
///
/// Limits. A sampling factor is clamped to MaxSamplingFactor; a generation
/// whose samples per source would exceed MaxSamplesPerSource logs a warning
/// and makes nothing. Sources are sampled in batches that keep the sample
/// table within MaxTableSamples (one pass over the time range per batch).
///
/// One process-wide instance (Instance), which keeps the options given by
/// the last command-driven generation (and SetSamplingFactor) for the
/// single-object and list forms. It works inside the caller's change block. GUI thread only; not re-entrant.

#include "core/objects/XTransform.h"
#include "core/values/XColour.h"
#include "platform/kqutils/Vector.h"

namespace KQX {

class XGenerateTrajectory;
class XScene;
class XTrajectory;

class XTrajectories {
public:
    /// Values of the command option ParentFrame.
    enum ParentFrameMode : int { WorldFrame = 0, CharacterFrame = 1, LocalFrame = 2 };
    /// The largest sampling factor used (samples per frame); larger values
    /// from settings files or scripts are clamped to it.
    static constexpr float MaxSamplingFactor = 100.0f;
    /// The largest number of samples of one source in one generation.
    static constexpr int MaxSamplesPerSource = 1 << 20;
    /// The most samples held at once (sources x samples of one batch).
    static constexpr long long MaxTableSamples = 1LL << 22;

    /// The single instance, made on first use.
    static XTrajectories& Instance();

    /// World parent frame, sampling factor 1, the trajectory's default
    /// colour, visible, empty lists.
    XTrajectories();
    virtual ~XTrajectories();
    XTrajectories(const XTrajectories&) = default;
    XTrajectories& operator=(const XTrajectories&) = default;

    /// Takes the command's ParentFrame, SamplingFactor (as it is, clamped
    /// above), Colour and Visible, then generates for the selected
    /// transforms in selection order. New trajectories are appended to `out`.
    XTrajectories& Generate(const XGenerateTrajectory& command, KQutils::Vector<XObject>& out);
    /// Generates for the listed transforms, in order, with the stored
    /// options; objects that are no transforms are skipped. New
    /// trajectories are appended to `out`.
    XTrajectories& Generate(const KQutils::Vector<XObject>& sources, KQutils::Vector<XObject>& out);
    /// Generates for one transform; `out` is the new trajectory, or an empty
    /// handle when the source does not move.
    XTrajectories& Generate(const XObject& source, XTrajectory& out);
    /// Replaces `out` with the trajectories of the last generation.
    const XTrajectories& Results(KQutils::Vector<XObject>& out) const;
    /// Stores a factor above 0 (clamped to MaxSamplingFactor); 0, negative
    /// and NaN values keep the stored one.
    XTrajectories& SetSamplingFactor(float factor);
    float SamplingFactor() const { return m_samplingFactor; }
    /// While a generation runs, its scene (the command's, or the first
    /// source's); otherwise the application's active scene.
    XScene& Scene() const;

private:
    /// Empties the results and work lists; the parent frame is the scene's
    /// origin transform.
    void initialize();
    /// The selected transforms; with the "Local" frame and two or more of
    /// them, the last is the parent frame instead.
    void identifySourceTransforms();
    /// Samples the sources and builds the trajectories of those that move.
    void createTrajectories();
    /// Keeps the new trajectories as the results and empties the work lists.
    void finalize();

    KQutils::Vector<XObject> m_results;
    /// The scene of the generation that runs (null between generations).
    XScene* m_scene = nullptr;
    int m_parentFrameMode = WorldFrame;
    float m_samplingFactor = 1.0f;
    XColour m_colour;
    bool m_visible = true;
    XTransform m_parentTransform;
    KQutils::Vector<XObject> m_sources;
    KQutils::Vector<XObject> m_trajectories;
    KQutils::Vector<XObject> m_timingCurves;
};

} // namespace KQX
