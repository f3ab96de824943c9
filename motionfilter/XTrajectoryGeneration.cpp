// The motion filter's trajectory generation: the extracted path, facing and
// timing become a trajectory with translation and rotation keys under the
// kinematics character, a timing animation driven by the scene time, and a
// matrix conversion with a transform that rides along the trajectory.
#include "motionfilter/XMotionFilter.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/animation/XSceneTimeRestorer.h"
#include "core/animation/XTrajectory.h"
#include "core/application/XScene.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XTransform.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"

namespace KQXMotionFilter {

namespace {

template <class T>
KQX::XVector3 pointOf(const KQP::BSplineCurve<T>& curve, uint32_t i)
{
    const KQP::Matrix<T>& cp = curve.getCoefficients();
    return KQX::XVector3(static_cast<float>(cp.element(0, i)), static_cast<float>(cp.element(1, i)),
                         static_cast<float>(cp.element(2, i)));
}

/// A world point in the frame whose world matrix is inverted in toLocal.
KQX::XVector3 localPoint(KQX::XVector3 world, const KQX::XMatrix& toLocal) { return world.Multiply(toLocal); }

/// Wires the timing animation between the scene time and the trajectory.
void connectTiming(KQX::XAnimation& timing, KQX::XTrajectory& trajectory, const KQX::XSceneSettings& settings)
{
    timing.InputValue().ConnectInputTo(settings.Time());
    timing.OutputValue().ConnectOutputTo(trajectory.InputValue());
    timing.KeyframeMinX().ConnectOutputTo(trajectory.TimingCurveFirstKeyTime());
    timing.KeyframeMaxX().ConnectOutputTo(trajectory.TimingCurveLastKeyTime());
    timing.OutputValuesArray().ConnectOutputTo(trajectory.TimingHandlesArcLengthsArray());
    trajectory.TimingHandlesTimesArray().ConnectOutputTo(timing.InputValuesArray());
}

} // namespace

template <class T>
typename XMotionFilter<T>::StatusType XMotionFilter<T>::GenerateTrajectory()
{
    using namespace KQX;
    m_status = XMotionFilterStatus::eTrajectoryGenerationFailed;
    const int fps = static_cast<int>(getSamplingRate());
    if (fps <= 0)
        return m_status;
    XScene& scene = XSceneObject(m_character).Scene();
    const XKinematicsCharacter kinematics = m_character.KinematicsCharacter();
    if (&scene == &XScene::Undefined || !scene.IsValid() || !kinematics.IsValid())
        return m_status;
    const XSceneSettings settings = scene.SceneSettings();
    const SceneTimeRestorer restorer(settings.Time());

    XTrajectory trajectory(scene.CreateObject(XTrajectory::TypeID));
    XAnimation timing(scene.CreateObject(XAnimation::TypeID));
    if (!trajectory.IsValid() || !timing.IsValid())
        return m_status;
    const float frameTime = 1.0f / static_cast<float>(fps);
    const float start = getStartTime();
    const float duration = getEndTime() - start;

    trajectory.SetParent(kinematics);
    trajectory.SetName(L"motionFilterTrajectory");
    timing.SetName(L"motionFilterTiming");
    connectTiming(timing, trajectory, settings);
    trajectory.SetColour(XJoint::DefaultBoneColour);
    trajectory.SetVisible(true);
    const XMatrix frame = kinematics.WorldMatrix().Matrix();
    trajectory.SetWorldMatrix(frame);
    trajectory.IsTranslationCurveSampled().SetBoolean(true);
    trajectory.IsRotationCurveSampled().SetBoolean(true);
    timing.IsCurveSampled().SetBoolean(true);
    // The samples are world positions and headings; the trajectory sits in
    // the kinematics character's frame, so its keys are expressed there.
    XMatrix toLocal = frame;
    toLocal.Invert();

    // Path keys: Bezier end points with their handles, back in scene units.
    KQP::BSplineCurve<T>& path = m_pathExtractor.getCurve();
    path.convertToBezier();
    path.getCoefficients() *= static_cast<T>(0.01f);
    const uint32_t pathPoints = path.numControlPoints();
    for (uint32_t i = 0; i < pathPoints; i += 3) {
        const XVector3 position = localPoint(pointOf(path, i), toLocal);
        if (i + 1 < pathPoints)
            trajectory.AppendTranslationKeyframe(position, localPoint(pointOf(path, i + 1), toLocal));
        else
            trajectory.AppendTranslationKeyframe(localPoint(pointOf(path, i - 1), toLocal), position, position);
    }

    // Rotation keys: the facing at each end point's time, attached where the
    // timing curve has the trajectory then (its arc length at that time).
    KQP::BSplineCurve<T>& orientation = m_orientExtractor.getCurve();
    orientation.convertToBezier();
    const KQP::BSplineCurve<T>& timingCurve = m_timingExtractor.getCurve();
    KQP::Vector<T> progress(1);
    uint32_t hint = 0;
    const KQP::Vector<T>& orientKnots = orientation.getKnots();
    for (uint32_t i = 0; i < orientation.numControlPoints(); i += 3) {
        const float angle = static_cast<float>(orientation.getCoefficients().element(0, i));
        // Without a timing curve (no analysis) the time stands for the progress.
        progress[0] = orientKnots[i + 1];
        if (timingCurve.numControlPoints() > 0)
            timingCurve.evaluate(orientKnots[i + 1], hint, progress, false);
        const float arcLength = std::min(1.0f, std::max(0.0f, static_cast<float>(progress[0])));
        XMatrix facing(XQuaternion(XVector3(0.0f, angle, 0.0f)));
        facing.Multiply(toLocal);
        trajectory.AttachRotationKeyframe(trajectory.InverseArcLengthMap(arcLength), facing.RotationQuaternion());
    }

    // Timing keys at the scene times of the knots; the tangents are offsets
    // from their key towards the neighbouring Bezier handles.
    KQP::BSplineCurve<T>& timeCurve = m_timingExtractor.getCurve();
    timeCurve.convertToBezier();
    const KQP::Vector<T>& timeKnots = timeCurve.getKnots();
    const KQP::Matrix<T>& values = timeCurve.getCoefficients();
    const uint32_t timePoints = timeCurve.numControlPoints();
    const float offset = 0.1f * frameTime;
    for (uint32_t i = 0; i < timePoints; i += 3) {
        const float t = start + duration * static_cast<float>(timeKnots[i + 1]);
        const float v = static_cast<float>(values.element(0, i));
        timing.SetKeyframe(t, v);
        const int k = timing.KeyframeCount() - 1;
        if (i > 0) {
            timing.KeyframeInTangentsX().SetFloat(-offset, k);
            timing.KeyframeInTangentsY().SetFloat(static_cast<float>(values.element(0, i - 1)) - v, k);
        }
        if (i + 1 < timePoints) {
            timing.KeyframeOutTangentsX().SetFloat(offset, k);
            timing.KeyframeOutTangentsY().SetFloat(static_cast<float>(values.element(0, i + 1)) - v, k);
        }
    }

    XMatrixConversion conversion(scene.CreateObject(XMatrixConversion::TypeID));
    conversion.SetParent(trajectory, true);
    trajectory.WorldCurveMatrix().ConnectOutputTo(conversion.InputMatrix());
    XTransform rider(scene.CreateObject(XTransform::TypeID));
    rider.SetName(trajectory.Name() + L"TM");
    XAttribute from[] = {conversion.TranslationX(), conversion.TranslationY(), conversion.TranslationZ(),
                               conversion.RotationX(),    conversion.RotationY(),    conversion.RotationZ()};
    const XAttribute to[] = {rider.TranslationX(), rider.TranslationY(), rider.TranslationZ(),
                             rider.RotationX(),    rider.RotationY(),    rider.RotationZ()};
    for (int c = 0; c < 6; ++c)
        from[c].ConnectOutputTo(to[c]);

    XSceneObject(trajectory).Select();
    m_status = XMotionFilterStatus::eSuccess;
    return m_status;
}

#define KQX_TRAJECTORY_GENERATION(T)                                                                                   \
    template XMotionFilter<T>::StatusType XMotionFilter<T>::GenerateTrajectory();
KQX_TRAJECTORY_GENERATION(float)
KQX_TRAJECTORY_GENERATION(double)
#undef KQX_TRAJECTORY_GENERATION

} // namespace KQXMotionFilter
