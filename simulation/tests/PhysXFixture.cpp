/*
 * Sets up the simulation with the physics engine alone and builds small characters for the tests.
 * makeCharacter creates the character objects and passes on to addJoint, which gives the joint its
 * one body. Scene edits happen inside change blocks, each closed before the next one opens.
 */
#include "simulation/tests/PhysXFixture.h"

#include "core/database/XChangeBlock.h"
#include "core/objects/XCharacterObjects.h"

namespace KQXSimulation::test {

void PhysXFixture::SetUp()
{
    SimulationFixture::SetUp();
    // The running instance is shut down before the factory list is replaced, and the next Startup
    // works with the new list.
    XSimulation::Shutdown();
    XSimulation::EngineFactories() = {[] { return std::make_unique<XPhysXEngine>(); }};
    XSimulation::Instance().Startup();
}

KQX::XPhysicsJoint PhysXFixture::addJoint(const KQX::XObject& parent, const std::wstring& name,
                                          const KQX::XVector3& position, const BodySpec& spec)
{
    KQX::XChangeBlock block(scene(), L"joint");
    KQX::XPhysicsJoint joint(scene().CreateObject(KQX::XPhysicsJoint::TypeID, parent));
    joint.SetName(name);
    joint.SetTranslation(position);
    KQX::XPhysicsBody body = joint.CreatePhysicsBody();
    body.Shape().SetEnumeration(spec.shape);
    body.Width().SetFloat(spec.width);
    body.Height().SetFloat(spec.height);
    body.Length().SetFloat(spec.length);
    body.Radius().SetFloat(spec.radius);
    body.Density().SetFloat(spec.density);
    body.Restitution().SetFloat(spec.restitution);
    body.StaticFriction().SetFloat(spec.friction);
    // One friction value serves for both static and dynamic friction.
    body.DynamicFriction().SetFloat(spec.friction);
    return joint;
}

KQX::XPhysicsJoint PhysXFixture::makeCharacter(const std::wstring& name, const KQX::XVector3& position,
                                               const BodySpec& body, bool motionEnabled)
{
    // Declared outside the block because the joint is added under it after that block has closed.
    KQX::XObject physics;
    {
        KQX::XChangeBlock block(scene(), L"character");
        KQX::XCharacter character(scene().CreateObject(KQX::XCharacter::TypeID));
        character.SetName(name);
        physics = scene().CreateObject(KQX::XPhysicsCharacter::TypeID, character);
        physics.SetName(L"physics");
    }
    KQX::XPhysicsJoint joint = addJoint(physics, name + L"Root", position, body);
    KQX::XChangeBlock block(scene(), L"motion");
    joint.MotionEnabled().SetBoolean(motionEnabled);
    return joint;
}

KQX::XPhysicsBody PhysXFixture::bodyOf(KQX::XPhysicsJoint joint) { return joint.PhysicsBody(); }

void PhysXFixture::setFloat(const KQX::XAttribute& attribute, float value)
{
    KQX::XChangeBlock block(scene(), L"value");
    KQX::XAttribute(attribute).SetFloat(value);
}

void PhysXFixture::startRun(float seconds, float rate)
{
    setRun(0.0f, seconds, rate);
    simulation().SimulateInteractive();
}

XPhysXCharacter& PhysXFixture::character(std::size_t index)
{
    // The cast holds because SetUp installs this engine as the only one. at() throws for an index
    // past the last character, for instance before a run has made them.
    return static_cast<XPhysXCharacter&>(*physx().Characters().at(index));
}

float PhysXFixture::worldY(const KQX::XPhysicsJoint& joint) { return joint.WorldTranslation().Y(); }

} // namespace KQXSimulation::test
