// The engine-neutral controllers: the drive frame of a working rotation,
// which of a constraint's three controllers its mode and switch enable,
// which reads the velocity settings, and the offset frame of a
// terminating joint.

#include "simulation/tests/SimulationFixture.h"

#include "core/database/XChangeBlock.h"

#include <numbers>

namespace KQXSimulation::test {
namespace simulation_controller_test {

using KQX::XPhysicsConstraint;

void expectRow(const KQP::Vector3& row, float x, float y, float z)
{
    EXPECT_NEAR(row.x, x, 1e-6f);
    EXPECT_NEAR(row.y, y, 1e-6f);
    EXPECT_NEAR(row.z, z, 1e-6f);
}

TEST(SimulationControllerDriveFrame, WorkingRotationsGiveTheirFrames)
{
    const KQP::Matrix34 identity = XSimulationController::DriveFrame(0.0f, 0.0f, 0.0f);
    expectRow(identity.rows[0], 1, 0, 0);
    expectRow(identity.rows[1], 0, 1, 0);
    expectRow(identity.rows[2], 0, 0, 1);
    expectRow(identity.rows[3], 0, 0, 0);

    const float quarter = std::numbers::pi_v<float> / 2.0f;
    const KQP::Matrix34 aboutX = XSimulationController::DriveFrame(quarter, 0.0f, 0.0f);
    expectRow(aboutX.rows[0], 1, 0, 0);
    expectRow(aboutX.rows[1], 0, 0, 1);
    expectRow(aboutX.rows[2], 0, -1, 0);
    // About z the x axis turns to y: the rows are the columns of Rz.
    const KQP::Matrix34 aboutZ = XSimulationController::DriveFrame(0.0f, 0.0f, quarter);
    expectRow(aboutZ.rows[0], 0, 1, 0);
    expectRow(aboutZ.rows[1], -1, 0, 0);
}

class SimulationControllerTest : public SimulationFixture {
protected:
    /// The records of the controllers made for joint `joint`'s constraint 0.
    std::vector<std::shared_ptr<ControllerRecord>> ofConstraint(const std::wstring& joint)
    {
        std::vector<std::shared_ptr<ControllerRecord>> out;
        for (const std::shared_ptr<ControllerRecord>& record : recording.controllers)
            if (record->joint == joint && record->constraintIndex == 0)
                out.push_back(record);
        return out;
    }
};

TEST_F(SimulationControllerTest, TheModeAndSwitchEnableOneControllerOfAConstraint)
{
    const Chain chain = makeChain();
    XPhysicsConstraint constraint = chain.a.PhysicsConstraint(0);
    setRun(0.0f, 0.1f, 10.0f); // one step
    struct Case {
        int mode;
        bool on;
        bool force, velocity, position;
    };
    const Case cases[] = {{0, true, true, false, false},
                          {1, true, false, true, false},
                          {2, true, false, false, true},
                          {1, false, false, false, false},
                          {0, false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.on ? " on" : " off"));
        {
            KQX::XChangeBlock block(scene(), L"mode");
            constraint.ConstraintMode().SetEnumeration(c.mode);
            constraint.ConstraintEnabled().SetBoolean(c.on);
            constraint.SpeedMultiplier().SetFloat(0.5f);
            constraint.SpeedLimit().SetFloat(2.0f);
        }
        recording.controllers.clear();
        simulation().SimulateAll();
        const auto records = ofConstraint(L"A");
        ASSERT_EQ(records.size(), 3u);
        const bool expected[3] = {c.force, c.velocity, c.position};
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(records[i]->enabled.size(), 1u) << "enabling is decided at every step";
            EXPECT_EQ(records[i]->enabled[0], expected[i]) << controllerTypeName(records[i]->type);
        }
        // Only a velocity controller of a constraint in velocity mode reads
        // the speeds: at initialization, and at the step when it is switched
        // on (an idle controller reads only its switches).
        EXPECT_EQ(records[1]->velocityReads, c.mode == 1 ? (c.on ? 2 : 1) : 0);
        EXPECT_EQ(records[0]->velocityReads + records[2]->velocityReads, 0);
        if (c.mode == 1) {
            EXPECT_EQ(records[1]->speeds[0], 0.5f);
            EXPECT_EQ(records[1]->speeds[1], 2.0f);
        }
    }
}

TEST_F(SimulationControllerTest, ParametersAndFramesAreReadFromTheConstraint)
{
    const Chain chain = makeChain();
    XPhysicsConstraint constraint = chain.root.PhysicsConstraint(0);
    {
        KQX::XChangeBlock block(scene(), L"gains");
        constraint.TranslationStiffness().SetFloat(7.0f);
        constraint.RotationDamping().SetFloat(3.0f);
        constraint.TorqueLimit().SetFloat(4.0f);
        constraint.WorkingRotationX().SetFloat(std::numbers::pi_v<float> / 2.0f);
        constraint.TranslationYActive().SetBoolean(false);
        constraint.RotationZActive().SetBoolean(true);
    }
    setRun(0.0f, 0.1f, 10.0f); // the one step at time 0, where the run leaves the scene
    simulation().SimulateAll();
    const std::shared_ptr<ControllerRecord> force = ofConstraint(L"root").front();
    EXPECT_EQ(force->strength[0], 7.0f);
    EXPECT_EQ(force->resistance[1], 3.0f);
    EXPECT_EQ(force->maximumForce[1], 4.0f);
    expectRow(force->driveFrame.rows[1], 0, 0, 1);
    EXPECT_FALSE(force->axes[1]);
    EXPECT_TRUE(force->axes[5]);
    EXPECT_EQ(force->initialized, 1);
    EXPECT_TRUE(force->target.Translation() == constraint.TargetOutputMatrix().Matrix().Translation());
}

// The offset of a constraint of a terminating joint is measured against
// the parent joint's world matrix; of any other joint against its own.
TEST_F(SimulationControllerTest, ATerminatingJointsOffsetIsAgainstItsParent)
{
    const Chain chain = makeChain();
    {
        KQX::XChangeBlock block(scene(), L"offsets");
        for (const KQX::XPhysicsJoint& joint : {chain.a, chain.b}) {
            KQX::XTransform constraint(joint.PhysicsConstraint(0));
            constraint.SetTranslation(KQX::XVector3(0.5f, 0.0f, 0.0f));
        }
    }
    simulation().SimulateAll();
    const KQX::XVector3 a = ofConstraint(L"A").front()->offset.Translation();
    const KQX::XVector3 b = ofConstraint(L"B").front()->offset.Translation();
    EXPECT_NEAR(a.X(), 0.5f, 1e-5f);
    EXPECT_NEAR(a.Y(), 0.0f, 1e-5f) << "A's constraint lies on A";
    EXPECT_NEAR(b.X(), 0.5f, 1e-5f);
    EXPECT_NEAR(b.Y(), 1.0f, 1e-5f) << "B's constraint lies 1 m above A, B's parent";
}

} // namespace simulation_controller_test
} // namespace KQXSimulation::test
