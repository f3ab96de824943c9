#pragma once
/// \file
/// The task-control runtime's view of a character (namespace kqc): rigid
/// parts 0 … numParts − 1 linked by joints 0 … numJoints − 1. Controllers
/// ask it for part transforms, joint geometry and physics operations
/// through one virtual interface in three layers:
/// - kqc::Character: counts, two per-joint object tables made by `init`,
///   and joint geometry derived from a few primitives a concrete character
///   supplies (joint parts, axes, positions, joint data, part transforms);
/// - kqc::PhysicsInterface: part mass and further part operations that do
///   nothing unless overridden;
/// - OPL::PhX::PhysXCharacterInterface (PhysXCharacterInterface.h): the
///   physics scene, a part's actor and its motion type.
///
/// Joint operations ending in 1 (2) are in the frame of the joint's first
/// (second) part; their World forms map through that part's transform.
/// Nothing is checked: out-of-range indices are the caller's error unless
/// an operation says otherwise.

#include "simulation/src/KQCharacter/JointFrames.h"

#include <cstddef>

namespace kqc {

/// Memory for the per-joint tables, supplied by whoever calls `init`.
struct Allocator {
    void* (*allocate)(std::size_t size, void* userData, const char* file, int line, const char* function) = nullptr;
    void (*release)(void* memory, int, const char* file, int line, const char* function) = nullptr;
    void* userData = nullptr;
};

/// The optional extension object reached through the four extension
/// operations.
class CharacterExtension {
public:
    virtual ~CharacterExtension() = default;
    virtual void first(std::size_t a, std::size_t b) = 0;
    virtual void second() = 0;
    virtual int third() = 0;
    virtual void fourth(std::size_t a, std::size_t b, std::size_t c) = 0;
};

/// A per-joint object: the runtime fixes only its two operations.
class JointObject {
public:
    virtual ~JointObject() = default;
    virtual void first(void* argument, float value) = 0;
    virtual void second(void* argument, float value) = 0;
};

class Character {
public:
    Character() = default;
    /// Shares the tables (they are not duplicated).
    Character(const Character&) = default;
    Character& operator=(const Character&) = default;
    virtual ~Character() = default;

    /// Stores the counts; with an allocator, makes both tables and fills
    /// them with createJointOrientation and createJointObject per joint.
    virtual void init(int numParts, int numJoints, Allocator* allocator);
    /// With an allocator: destroys the joints' objects, frees the tables and
    /// the extension. The counts stay.
    virtual void term();
    virtual int getNumParts() const { return m_numParts; }
    virtual int getNumJoints() const { return m_numJoints; }

    virtual void getJointParts(int& part1, int& part2, int joint) const = 0;
    virtual void getPrincipalAxis1(KQP::Vector3& out, int joint) const = 0;
    virtual void getPrincipalAxis1World(KQP::Vector3& out, int joint) const;
    virtual void getPrincipalAxis2(KQP::Vector3& out, int joint) const = 0;
    virtual void getPrincipalAxis2World(KQP::Vector3& out, int joint) const;
    virtual void getOrthogonalAxis1(KQP::Vector3& out, int joint) const = 0;
    virtual void getOrthogonalAxis1World(KQP::Vector3& out, int joint) const;
    virtual void getOrthogonalAxis2(KQP::Vector3& out, int joint) const = 0;
    virtual void getOrthogonalAxis2World(KQP::Vector3& out, int joint) const;
    virtual void getJointPosition1(KQP::Vector3& out, int joint) const = 0;
    virtual void getJointPosition1World(KQP::Vector3& out, int joint) const;
    virtual void getJointPosition2(KQP::Vector3& out, int joint) const = 0;
    virtual void getJointPosition2World(KQP::Vector3& out, int joint) const;
    virtual void getJointFrames(JointFrames& out, int joint) const;
    virtual void getJointData(JointData& out, int joint) const = 0;
    virtual void getJointFrame1(KQP::Matrix34& out, int joint) const;
    virtual void getJointFrame1World(KQP::Matrix34& out, int joint) const;
    virtual void getJointFrame2(KQP::Matrix34& out, int joint) const;
    virtual void getJointFrame2World(KQP::Matrix34& out, int joint) const;
    /// The frame on `part` when it is one of the joint's parts (true);
    /// otherwise false with out untouched.
    virtual bool getJointFrameOnPart(KQP::Matrix34& out, int joint, int part) const;
    virtual bool getJointFrameOnPartWorld(KQP::Matrix34& out, int joint, int part) const;
    /// The second part's joint frame in the first's (direction < 0: the
    /// inverse).
    virtual void getJointTransform(KQP::Matrix34& out, int joint, int direction) const;
    /// Its rotation (direction < 0: the inverse rotation).
    virtual void getJointRotation(KQP::Quat& out, int joint, int direction) const;
    virtual void getJointOrientationParameters(KQP::Vector3& out, int joint, int direction) const;
    virtual void getPartTM(KQP::Matrix34& out, int part) const = 0;
    /// getPartTM of every part into out; returns the number of parts.
    virtual int getPartTMs(KQP::Matrix34* out) const;
    virtual void getPartPosition(KQP::Vector3& out, int part) const;
    virtual void orientationParametersToRotation(KQP::Quat& out, const KQP::Vector3& parameters, int joint) const;
    virtual void rotationToOrientationParameters(KQP::Vector3& out, const KQP::Quat& rotation, int joint) const;
    virtual void getJointLimits(KQP::Vector3& lower, KQP::Vector3& upper, int joint) const = 0;
    virtual void jointObjectFirstOperation(void* argument, int joint, float value);
    virtual void jointObjectSecondOperation(void* argument, int joint, float value);
    virtual void extensionFirstOperation(std::size_t a, std::size_t b);
    virtual void extensionSecondOperation();
    virtual int extensionThirdOperation();
    virtual void extensionFourthOperation(std::size_t a, std::size_t b, std::size_t c);
    virtual KQOrientation* createJointOrientation(int) { return nullptr; }
    virtual JointObject* createJointObject(int) { return nullptr; }
    virtual void destroyJointOrientation(int) {}
    virtual void destroyJointObject(int) {}

    KQOrientation* jointOrientation(int joint) const { return m_jointOrientations[joint]; }
    JointObject* jointObject(int joint) const { return m_jointObjects[joint]; }

protected:
    /// Takes an extension allocated through the allocator; `term` frees it.
    void setExtension(CharacterExtension* extension) { m_extension = extension; }

private:
    /// The joint's frames in world with their part transforms.
    void jointFramesInWorld(int joint, KQP::Matrix34& w1, KQP::Matrix34& w2) const;

    Allocator* m_allocator = nullptr;
    int m_numParts = 0;
    int m_numJoints = 0;
    KQOrientation** m_jointOrientations = nullptr;
    JointObject** m_jointObjects = nullptr;
    CharacterExtension* m_extension = nullptr;
};

/// Part mass and the part operations of the physics controllers; all do
/// nothing here.
class PhysicsInterface : public Character {
public:
    virtual float getPartMass(int part) const = 0;
    virtual void setPartMass(float mass, int part) = 0;
    // Used by the PD controller's explicit mode.
    virtual void getPartLinearVelocity(KQP::Vector3&, int) const {}
    virtual void getPartAngularVelocity(KQP::Vector3&, int) const {}
    virtual void addPartForce(const KQP::Vector3&, int) {}
    virtual void applyPartForce(const KQP::Vector3&, int) {}
    virtual void addPartTorque(const KQP::Vector3&, int) {}
    virtual void applyPartTorque(const KQP::Vector3&, int) {}
    // Called by nothing in this program.
    virtual void setPartLinearVelocity(const KQP::Vector3&, int) {}
    virtual void setPartAngularVelocity(const KQP::Vector3&, int) {}
    virtual void addPartForceAtPosition(const KQP::Vector3&, const KQP::Vector3&, int) {}
    virtual void addPartImpulse(const KQP::Vector3&, int) {}
    virtual void addPartAngularImpulse(const KQP::Vector3&, int) {}
    virtual void getPartInertia(KQP::Vector3&, int) const {}
    virtual void setPartInertia(const KQP::Vector3&, int) {}
    virtual void getPartCentreOfMass(KQP::Vector3&, int) const {}
    virtual void setPartKinematicTarget(const KQP::Matrix34&, int) {}
    virtual void wakePart(int) {}
    virtual void sleepPart(int) {}
};

} // namespace kqc
