/*
 * Turns the simulation's virtual hooks into entries of one shared Recording that tests read
 * afterwards. RecordingEngine makes a RecordingCharacter for a valid root, and the character
 * builds a recording controller for each constraint request, handing it a ControllerRecord that
 * the Recording lists too. Engine and character events become text lines in `calls`, in order of
 * arrival, while controller settings land in the fields of their record. Controller timing spans
 * two classes: the character's pre-step stamps the clock and the engine's step reads it, so a
 * pre-step has to come before each step.
 */
#include "simulation/tests/RecordingEngine.h"

#include "core/objects/XShapes.h"
#include "core/values/XVector3.h"
#include "simulation/XSimulationCharacter.h"

#include <algorithm>

namespace KQXSimulation::test {

namespace recording_engine {

/// The slots every recording controller fills, over one controller kind.
template <class Kind>
class RecordingController : public Kind {
public:
    // The record comes first and the remaining arguments go on to the constructor of Kind. The
    // Recording shares ownership of the record, so a test can still read it, the finalized count
    // included, after the controller is gone.
    template <class... Arguments>
    explicit RecordingController(std::shared_ptr<ControllerRecord> record, Arguments&&... arguments)
        : Kind(std::forward<Arguments>(arguments)...), m_record(std::move(record))
    {
    }

protected:
    void doInitialize() override { ++m_record->initialized; }
    void doFinalize() override { ++m_record->finalized; }
    void doPreStep(float timeStep) override
    {
        ++m_record->preSteps;
        // Other kinds are just counted, but the animation kind also runs its base class's
        // pre-step. The choice is made at compile time, and is_base_of_v holds when Kind is the
        // animation class itself.
        if constexpr (std::is_base_of_v<XActiveAnimationController, Kind>)
            Kind::doPreStep(timeStep);
    }
    void doPostStep() override { ++m_record->postSteps; }
    void doSetControllerDriveFrame(const KQP::Matrix34& frame, bool tx, bool ty, bool tz, bool rx, bool ry,
                                   bool rz) override
    {
        m_record->driveFrame = frame;
        const bool axes[6] = {tx, ty, tz, rx, ry, rz};
        std::copy(axes, axes + 6, m_record->axes);
    }
    // Appends rather than overwrites, so enabling twice leaves two entries and a redundant call
    // stays visible.
    void doSetConstraintEnabled(bool enabled) override { m_record->enabled.push_back(enabled); }
    void doSetControllerLocalOffsetFrame(const KQX::XMatrix& offset) override { m_record->offset = offset; }
    void doSetControllerWorldTargetFrame(const KQX::XMatrix& target) override { m_record->target = target; }
    // Answers with the last target set, as if the body had reached it exactly; before that, with
    // the record's default matrix.
    KQX::XMatrix doGetControllerWorldFrame() const override { return m_record->target; }

    std::shared_ptr<ControllerRecord> m_record;
};

class RecordingForce : public RecordingController<XForceController> {
public:
    using RecordingController::RecordingController;

protected:
    void setStrength(float translational, float rotational) override
    {
        m_record->strength[0] = translational;
        m_record->strength[1] = rotational;
    }
    void setResistance(float translational, float rotational) override
    {
        m_record->resistance[0] = translational;
        m_record->resistance[1] = rotational;
    }
    void setMaximumForce(float force, float torque) override
    {
        m_record->maximumForce[0] = force;
        m_record->maximumForce[1] = torque;
    }
};

class RecordingVelocity : public RecordingController<XVelocityController> {
public:
    using RecordingController::RecordingController;

protected:
    // `speeds` holds the weight, the absolute limit and the relative limit, in that order. Of the
    // three setters this one alone raises velocityReads, so a pass that calls all three counts as
    // one read.
    void setVelocityWeight(float weight) override
    {
        ++m_record->velocityReads;
        m_record->speeds[0] = weight;
    }
    void setAbsoluteVelocityLimit(float limit) override { m_record->speeds[1] = limit; }
    void setRelativeVelocityLimit(float limit) override { m_record->speeds[2] = limit; }
};

using RecordingPosition = RecordingController<XPositionController>;
using RecordingActiveAnimation = RecordingController<XActiveAnimationController>;

class RecordingCharacter : public XSimulationCharacter {
public:
    RecordingCharacter(RecordingEngine& engine, const KQX::XPhysicsJoint& root)
        : XSimulationCharacter(root), m_engine(engine), m_recording(engine.record())
    {
    }
    // Controllers are destroyed while this object is still a RecordingCharacter; once the base
    // destructor runs, the overrides and members of this class are gone.
    ~RecordingCharacter() override { destroyControllers(); }

    XSimulationEngine* Engine() const override { return &m_engine; }
    bool IsOwner(const KQX::XPhysicsJoint& joint) const override
    {
        // Validity is tested first, so an invalid joint is refused without asking for its id.
        // Ownership lasts from doCreatePhysicsBody until doDestroyPhysicsObjects clears the set.
        return joint.IsValid() && m_bodies.count(joint.ObjectID()) != 0;
    }
    bool IsOwner(const KQX::XPhysicsBody& body) const override { return IsOwner(body.PhysicsJoint()); }

protected:
    void doCreatePhysicsBody(const KQX::XPhysicsJoint& joint) override
    {
        // A second body for the same joint adds another log line but no second id, because
        // m_bodies is a set.
        m_bodies.insert(joint.ObjectID());
        m_recording.calls.push_back(L"body " + joint.Name());
    }
    void doCreatePhysicsJoint(const KQX::XPhysicsJoint& parent, const KQX::XPhysicsJoint& child) override
    {
        m_recording.calls.push_back(L"joint " + parent.Name() + L" " + child.Name());
    }
    XSimulationController* doCreatePhysicsConstraint(XControllerType type, const KQX::XPhysicsJoint& joint,
                                                     int constraintIndex) override
    {
        auto record = std::make_shared<ControllerRecord>();
        record->type = type;
        record->joint = joint.Name();
        record->constraintIndex = constraintIndex;
        // The record is listed before the controller is built and initialized, so whatever
        // initialization writes goes to a record the test can already find.
        m_recording.controllers.push_back(record);
        m_recording.calls.push_back(L"controller " + controllerTypeName(type) + L" " + joint.Name() + L" " +
                                    std::to_wstring(constraintIndex));
        XSimulationController* controller = nullptr;
        switch (type) {
        case ForceControllerType:
            controller = new RecordingForce(record, *this, joint, constraintIndex);
            break;
        case VelocityControllerType:
            controller = new RecordingVelocity(record, *this, joint, constraintIndex);
            break;
        case PositionControllerType:
            controller = new RecordingPosition(record, *this, joint, constraintIndex);
            break;
        case ActiveAnimationControllerType:
            // This constructor takes no constraint index; the requested one survives in the record
            // and the log line.
            controller = new RecordingActiveAnimation(record, *this, joint);
            break;
        }
        controller->Initialize();
        return controller;
    }
    void doStorePhysicsState(KQX::XPhysicsJoint& joint) override
    {
        const auto begin = std::chrono::steady_clock::now();
        const long frame = m_engine.CurrentSimulationFrameIndex();
        // Time and frame are noted for the root alone, which gives one entry per capture instead
        // of one per joint.
        if (joint == RootPhysicsJoint()) {
            m_recording.captureTimes.push_back(m_engine.CurrentSimulationSceneTime());
            m_recording.captureFrames.push_back(frame);
        }
        if (m_recording.writePose) {
            // At frame 5 this keys a y translation of 0.05 and an x rotation of 0.1, so a test can
            // work out the expected pose from the frame number.
            joint.SetTranslationKeyframe(KQX::XVector3(0.0f, 0.01f * frame, 0.0f), static_cast<int>(frame));
            joint.SetRotationKeyframe(KQX::XVector3(0.02f * frame, 0.0f, 0.0f), static_cast<int>(frame));
        }
        m_recording.captureSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    KQX::XMatrix doGetPhysicsBodyWorldTransform(const KQX::XPhysicsJoint& joint) const override
    {
        return joint.WorldMatrix().Matrix();
    }
    KQX::XMatrix doGetPhysicsJointLocalRestingTransform(const KQX::XPhysicsJoint&) const override
    {
        return KQX::XMatrix();
    }
    void doSetPhysicsJointLocalDriveOrientation(const KQX::XPhysicsJoint& joint, const KQX::XPhysicsJointLimit&,
                                                const KQX::XMatrix&) override
    {
        m_recording.calls.push_back(L"drive " + joint.Name());
    }
    void doSimulationPreStep(float) override
    {
        if (m_recording.logFrames)
            m_recording.calls.push_back(L"preStep");
        // Stamped after the log line so that writing it is not timed. The Recording has a single
        // stamp: if several characters pre-step before one step, the last sets the start.
        m_recording.controllersStart = std::chrono::steady_clock::now();
    }
    void doSimulationPostStep(float) override
    {
        if (m_recording.logFrames)
            m_recording.calls.push_back(L"postStep");
    }
    void doDestroyPhysicsObjects() override
    {
        m_recording.calls.push_back(L"destroy");
        destroyControllers();
        // From here IsOwner() answers false for every joint until bodies are created again.
        m_bodies.clear();
    }

private:
    // Both references are borrowed: the engine and its Recording have to outlive the character.
    RecordingEngine& m_engine;
    Recording& m_recording;
    std::set<int> m_bodies;
};

std::wstring vectorText(const KQX::XVector3& v)
{
    // to_wstring writes six decimals, and the trailing zeros and a bare point are then cut: 10
    // goes from "10.000000" to "10." to "10", and 0.5 becomes "0.5". The point stops the cut, so
    // the zero of 10 survives. Values that round to zero at six decimals print as "0", or "-0"
    // when negative.
    const auto number = [](float f) {
        std::wstring text = std::to_wstring(f);
        text.erase(text.find_last_not_of(L'0') + 1);
        if (!text.empty() && text.back() == L'.')
            text.pop_back();
        return text;
    };
    return number(v.X()) + L" " + number(v.Y()) + L" " + number(v.Z());
}

} // namespace recording_engine

using namespace recording_engine;

// Matches whole texts, so "force A" does not count "force A 0 10 0"; callsStartingWith() serves
// for that.
int Recording::count(const std::wstring& call) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// rfind from position 0 tests the start of the text and nothing further on. A prefix "body A" also
// picks up "body AB", and an empty prefix returns every call.
std::vector<std::wstring> Recording::callsStartingWith(const std::wstring& prefix) const
{
    std::vector<std::wstring> out;
    for (const std::wstring& call : calls)
        if (call.rfind(prefix, 0) == 0)
            out.push_back(call);
    return out;
}

std::wstring controllerTypeName(XControllerType type)
{
    switch (type) {
    case ForceControllerType:
        return L"force";
    case VelocityControllerType:
        return L"velocity";
    case PositionControllerType:
        return L"position";
    case ActiveAnimationControllerType:
        return L"animation";
    }
    return L"?";
}

void RecordingEngine::doApplyForce(const KQX::XPhysicsJoint& joint, const KQX::XVector3& force)
{
    m_recording.calls.push_back(L"force " + joint.Name() + L" " + vectorText(force));
}

void RecordingEngine::doApplyTorque(const KQX::XPhysicsJoint& joint, const KQX::XVector3& torque)
{
    m_recording.calls.push_back(L"torque " + joint.Name() + L" " + vectorText(torque));
}

void RecordingEngine::doRunSimulationStep()
{
    // The clock is read before "step" is logged, which keeps the logging out of the sum.
    m_recording.controllerSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_recording.controllersStart).count();
    if (m_recording.logFrames)
        m_recording.calls.push_back(L"step");
}

XSimulationCharacter* RecordingEngine::doCreateCharacter(const KQX::XPhysicsJoint& root)
{
    // The request is logged even when the root is invalid and no character results.
    m_recording.calls.push_back(L"character " + root.Name());
    return root.IsValid() ? new RecordingCharacter(*this, root) : nullptr;
}

void RecordingEngine::doDisableCollisions(const KQX::XPhysicsJoint& a, const KQX::XPhysicsJoint& b)
{
    m_recording.calls.push_back(L"disable " + a.Name() + L" " + b.Name());
}

} // namespace KQXSimulation::test
