#pragma once
/// \file
/// The physics engine's test set-up: the simulation fixture with the
/// physics engine as the only engine, and helpers that make physics joints
/// with one body each, run whole or interactive runs and read the run's
/// characters.

#include "core/objects/XShapes.h"
#include "simulation/XPhysXCharacter.h"
#include "simulation/XPhysXEngine.h"
#include "simulation/tests/SimulationFixture.h"

#include <string>

namespace KQXSimulation::test {

/// A body's shape and sizes (Shape: 0 box, 1 capsule, 2 cylinder, 3 sphere).
struct BodySpec {
    int shape = 0;
    float width = 1.0f, height = 1.0f, length = 1.0f, radius = 0.5f;
    float density = 1.0f, restitution = 0.0f, friction = 0.5f;
};

class PhysXFixture : public SimulationFixture {
protected:
    void SetUp() override;

    XPhysXEngine& physx() { return static_cast<XPhysXEngine&>(engine()); }
    /// A new character "<name>" with a physics character and its root
    /// physics joint at `position` carrying one body.
    KQX::XPhysicsJoint makeCharacter(const std::wstring& name, const KQX::XVector3& position, const BodySpec& body,
                                     bool motionEnabled = true);
    /// A physics joint under `parent` at local `position` with one body.
    KQX::XPhysicsJoint addJoint(const KQX::XObject& parent, const std::wstring& name, const KQX::XVector3& position,
                                const BodySpec& body);
    /// The body of a joint made by the helpers.
    static KQX::XPhysicsBody bodyOf(KQX::XPhysicsJoint joint);
    /// Sets a float attribute in one block.
    void setFloat(const KQX::XAttribute& attribute, float value);
    /// Starts an interactive run from 0 to `seconds` at `rate`; the run's
    /// characters are then in physx().Characters().
    void startRun(float seconds, float rate = 60.0f);
    XPhysXCharacter& character(std::size_t index = 0);
    /// The scene's y of a joint's world translation now.
    static float worldY(const KQX::XPhysicsJoint& joint);
};

} // namespace KQXSimulation::test
