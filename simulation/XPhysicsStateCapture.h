#pragma once
/// \file
/// KQXSimulation::PhysicsStateCapture: the state capture of one physics
/// character over a run. Each physics joint's simulated world pose W is
/// written as the joint's translation and rotation keys of the frame: the
/// local pose L = W x inverse(parent world), its translation, and the XYZ
/// angles of its rotation with the joint's pre- and post-rotation taken off.
///
/// Why it keeps state: the parent world is the scene's world matrix of the
/// joint's parent transform. Read from the scene for every joint, it was
/// evaluated anew right after the parent's keys had been written, and each
/// key written dirtied it again, so that the capture cost more than the
/// physics step it records. Joints are captured parent first; the capture
/// therefore works out the world matrix a captured parent will have in the
/// scene from the keys it has just written for it (the parent's rigid local
/// pose times the parent world the parent itself was captured in), and
/// reads the scene only where that does not hold:
/// - the parent is not a joint captured by this character at this frame
///   (the character's root), or its keys were not written;
/// - the parent's local matrix is composed of more than its translation and
///   rotation (ComposesFromTranslationAndRotation: scale,
///   scale-pivot translation, pre-translation, another order or data
///   source), or its local or world matrix has an input of its own, or the
///   child's parent world matrix is fed by anything but the parent's world;
/// - the parent's keys of the frame are not at the scene's time (the
///   channels would then read an interpolation, not the keys written).
/// The key arrays of each joint are found once per structure version
/// (XTransformKeyWriter). Agreement with reading every parent world from
/// the scene: PhysXCaptureTest. GUI thread only.

#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XTransformKeyWriter.h"
#include "core/values/XMatrix.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace KQXSimulation {

class PhysicsStateCapture {
public:
    /// Writes `world` as the joint's keys of frame `frame`, the scene being
    /// at `time`. Key writes that fail (channels not animated, no such key)
    /// are ignored, as the transform's keyframe setters answer them.
    void store(const KQX::XPhysicsJoint& joint, const KQX::XMatrix& world, int frame, float time);
    /// Forgets every joint (the end of a run).
    void clear();

    /// The joints whose parent world was worked out from the captured
    /// parent, and those whose parent world was read from the scene, since
    /// the last clear.
    std::size_t parentsWorkedOut() const { return m_parentsWorkedOut; }
    std::size_t parentsReadFromScene() const { return m_parentsReadFromScene; }

    /// Tests: read every parent world from the scene (the general path)
    /// while true. Answers the setting it replaces.
    static bool setReadEveryParentFromScene(bool read);

private:
    struct Joint {
        explicit Joint(const KQX::XPhysicsJoint& handle) : joint(handle), keys(handle) {}
        KQX::XPhysicsJoint joint;
        KQX::XTransformKeyWriter keys;
        /// The index of the parent transform's entry when the parent is
        /// captured here; -1 otherwise.
        int parent = -1;
        /// The structure version at which the inputs below were looked at.
        std::uint64_t inputsSeenAt = 0;
        /// No input of its own feeds the local or the world matrix.
        bool matricesComputed = false;
        /// The parent world matrix is fed by the parent transform's world
        /// matrix alone.
        bool followsParentWorld = false;
        /// The frame whose keys `world` follows from; -1 for none.
        int worldFrame = -1;
        /// The world matrix the scene computes from the keys written at
        /// `worldFrame`.
        KQX::XMatrix world;
    };

    /// The entry of the joint, made at its first capture of the run.
    std::size_t entryOf(const KQX::XPhysicsJoint& joint);
    /// Looks at the inputs of the entry's matrices again when the structure
    /// changed since.
    void refreshInputs(Joint& entry);
    /// The parent world the joint's local pose is taken in: the captured
    /// parent's, or the scene's.
    KQX::XMatrix parentWorld(const Joint& entry, int frame);

    std::unordered_map<int, std::size_t> m_entryById;
    std::vector<Joint> m_joints;
    std::size_t m_parentsWorkedOut = 0;
    std::size_t m_parentsReadFromScene = 0;
};

} // namespace KQXSimulation
