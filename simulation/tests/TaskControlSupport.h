#pragma once
/// \file
/// Test support for the task-control runtime: a character whose parts are
/// plain transforms and velocities (optionally with actors of a physics
/// scene), recording the forces and torques it is given, and frame helpers.

#include "simulation/src/KQCharacter/PhysXCharacterInterface.h"
#include "simulation/src/KQTaskController/KQRigid6D.h"

#include <cmath>
#include <vector>

namespace KQXSimulation::test {

/// A KQP::Matrix34 turned by angle about the unit axis (x, y, z) and placed
/// at t (the rotation of Quat::fromAxisAngle).
inline KQP::Matrix34 turnedFrame(float angle, const KQP::Vector3& axis, const KQP::Vector3& t = KQP::Vector3(0, 0, 0))
{
    KQP::Quat q;
    q.fromAxisAngle(axis, angle);
    KQP::Matrix34 m(q);
    m.translation().assign3(t);
    return m;
}

/// Largest difference of the twelve elements.
inline float frameDistance(const KQP::Matrix34& a, const KQP::Matrix34& b)
{
    float d = 0.0f;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            d = std::fmax(d, std::fabs(a(r, c) - b(r, c)));
    return d;
}

/// A character of `parts` parts and no joints. Part transforms and
/// velocities are set by the test; forces and torques are recorded per
/// part. Actors and motion types may be given for the physics controllers.
class TaskCharacter : public OPL::PhX::PhysXCharacterInterface {
public:
    explicit TaskCharacter(int parts)
        : transforms(parts, KQP::Matrix34(1)), linearVelocities(parts, KQP::Vector3(0, 0, 0)),
          angularVelocities(parts, KQP::Vector3(0, 0, 0)), forces(parts, KQP::Vector3(0, 0, 0)),
          torques(parts, KQP::Vector3(0, 0, 0)), actors(parts, nullptr), motionTypes(parts, BodyMotionDynamic)
    {
        init(parts, 0, nullptr);
    }

    void getJointParts(int& a, int& b, int) const override { a = b = 0; }
    void getPrincipalAxis1(KQP::Vector3& out, int) const override { out.set(1, 0, 0); }
    void getPrincipalAxis2(KQP::Vector3& out, int) const override { out.set(1, 0, 0); }
    void getOrthogonalAxis1(KQP::Vector3& out, int) const override { out.set(0, 1, 0); }
    void getOrthogonalAxis2(KQP::Vector3& out, int) const override { out.set(0, 1, 0); }
    void getJointPosition1(KQP::Vector3& out, int) const override { out.set(0, 0, 0); }
    void getJointPosition2(KQP::Vector3& out, int) const override { out.set(0, 0, 0); }
    void getJointData(kqc::JointData&, int) const override {}
    void getJointLimits(KQP::Vector3& lower, KQP::Vector3& upper, int) const override
    {
        lower.set(0, 0, 0);
        upper.set(0, 0, 0);
    }
    void getPartTM(KQP::Matrix34& out, int part) const override { out = transforms[part]; }
    float getPartMass(int) const override { return 1.0f; }
    void setPartMass(float, int) override {}
    void getPartLinearVelocity(KQP::Vector3& out, int part) const override { out = linearVelocities[part]; }
    void getPartAngularVelocity(KQP::Vector3& out, int part) const override { out = angularVelocities[part]; }
    void applyPartForce(const KQP::Vector3& f, int part) override { forces[part] = f; }
    void addPartForce(const KQP::Vector3& f, int part) override { forces[part] += f; }
    void applyPartTorque(const KQP::Vector3& t, int part) override { torques[part] = t; }
    void addPartTorque(const KQP::Vector3& t, int part) override { torques[part] += t; }

    NxScene* getScene() const override { return scene; }
    NxActor* getPartByIndex(int part) const override
    {
        return part >= 0 && part < static_cast<int>(actors.size()) ? actors[part] : nullptr;
    }
    NxActor* getPartByComponentIndex(int component) const override { return getPartByIndex(component); }
    const BodyMotionType* getMotionTypeCache() const override { return motionTypes.data(); }
    BodyMotionType getMotionType(int part) const override { return motionTypes[part]; }

    std::vector<KQP::Matrix34> transforms;
    std::vector<KQP::Vector3> linearVelocities, angularVelocities, forces, torques;
    std::vector<NxActor*> actors;
    std::vector<BodyMotionType> motionTypes;
    NxScene* scene = nullptr;
};

} // namespace KQXSimulation::test
