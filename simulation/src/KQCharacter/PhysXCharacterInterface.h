#pragma once
/// \file
/// OPL::PhX::PhysXCharacterInterface: the task-control character bound to
/// the physics layer: its scene, the actor of each part and whether a part
/// moves by the simulation or by the program.

#include "platform/physx/NxPhysics.h"
#include "simulation/src/KQCharacter/Character.h"

namespace OPL::PhX {

class PhysXCharacterInterface : public kqc::PhysicsInterface {
public:
    enum BodyMotionType { BodyMotionDynamic = 0, BodyMotionKinematic = 1 };

    virtual NxScene* getScene() const = 0;
    /// The actor of a part; null out of range.
    virtual NxActor* getPartByIndex(int part) const = 0;
    virtual NxActor* getPartByComponentIndex(int component) const = 0;
    virtual const BodyMotionType* getMotionTypeCache() const = 0;
    virtual BodyMotionType getMotionType(int part) const = 0;
};

} // namespace OPL::PhX
