#include "simulation/XPhysicsStateCapture.h"

#include "core/objects/XAttribute.h"
#include "core/objects/XTransformComposition.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"
#include "scenegraph/scene/RecordedWalk.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace KQXSimulation {

namespace {

bool g_readEveryParentFromScene = false;

/// How far a key's time may lie from the scene's time and still be read as
/// that key: the key times and the run's frame times are the same sums
/// worked in float or in double, a few units in the last place apart.
float keyTimeTolerance(float time) { return 1e-6f * std::max(1.0f, std::fabs(time)); }

bool hasNoInput(const KQX::XAttribute& attribute)
{
    return attribute.IsValid() && !attribute.InputAttribute().IsValid();
}

} // namespace

bool PhysicsStateCapture::setReadEveryParentFromScene(bool read)
{
    return std::exchange(g_readEveryParentFromScene, read);
}

void PhysicsStateCapture::clear()
{
    m_entryById.clear();
    m_joints.clear();
    m_parentsWorkedOut = 0;
    m_parentsReadFromScene = 0;
}

std::size_t PhysicsStateCapture::entryOf(const KQX::XPhysicsJoint& joint)
{
    const auto [found, added] = m_entryById.try_emplace(joint.ObjectID(), m_joints.size());
    if (added)
        m_joints.emplace_back(joint);
    return found->second;
}

void PhysicsStateCapture::refreshInputs(Joint& entry)
{
    const std::uint64_t version = sg::RecordedWalk::structureVersion();
    if (entry.inputsSeenAt == version)
        return;
    entry.inputsSeenAt = version;
    const KQX::XPhysicsJoint& joint = entry.joint;
    entry.matricesComputed = hasNoInput(joint.LocalMatrix()) && hasNoInput(joint.WorldMatrix());
    const KQX::XTransform parentTransform = joint.ParentTransform();
    const auto parent = m_entryById.find(parentTransform.ObjectID());
    entry.parent = parentTransform.IsValid() && parent != m_entryById.end() ? int(parent->second) : -1;
    const KQX::XAttribute parentWorld = joint.ParentWorldMatrix();
    const KQX::XAttribute feed = parentWorld.IsValid() ? parentWorld.InputAttribute() : KQX::XAttribute();
    entry.followsParentWorld = parentWorld.IsValid() && (!feed.IsValid() || feed.Is(parentTransform.WorldMatrix()));
}

KQX::XMatrix PhysicsStateCapture::parentWorld(const Joint& entry, int frame)
{
    if (!g_readEveryParentFromScene && entry.parent >= 0 && entry.followsParentWorld) {
        const Joint& parent = m_joints[std::size_t(entry.parent)];
        if (parent.worldFrame == frame) {
            ++m_parentsWorkedOut;
            return parent.world;
        }
    }
    ++m_parentsReadFromScene;
    return entry.joint.ParentWorldMatrix().Matrix();
}

void PhysicsStateCapture::store(const KQX::XPhysicsJoint& joint, const KQX::XMatrix& world, int frame, float time)
{
    const std::size_t index = entryOf(joint);
    refreshInputs(m_joints[index]);
    // Entries are not added below: the reference stays valid.
    Joint& entry = m_joints[index];
    if (entry.parent < 0) {
        // A parent captured after its child at the first frame is found
        // at the next.
        entry.inputsSeenAt = 0;
    }
    const KQX::XMatrix parentWorldMatrix = parentWorld(entry, frame);
    const KQX::XMatrix local = KQX::LocalSpaceOf(world, parentWorldMatrix);
    const bool translated = entry.keys.SetTranslationKeyframe(local.Translation(), frame);
    const KQX::XQuaternion rotation(local.RotationEulerAngles());
    const bool rotated = entry.keys.SetRotationKeyframe(KQX::XVector3(joint.SubtractPrePostRotation(rotation)), frame);

    // The world the scene will compute from these keys, for the children.
    entry.worldFrame = -1;
    if (translated && rotated && entry.matricesComputed && KQX::ComposesFromTranslationAndRotation(joint) &&
        entry.keys.KeysAt(frame, time, keyTimeTolerance(time))) {
        // The rotation the keys hold (the pre- and post-rotations the
        // composition puts back are the ones taken off), at the translation.
        KQX::XMatrix rigidLocal(rotation);
        rigidLocal.SetTranslation(local.Translation());
        entry.world = rigidLocal.Multiply(parentWorldMatrix);
        entry.worldFrame = frame;
    }
}

} // namespace KQXSimulation
