/*
 * Takes the physics engine through complete and interactive runs and checks the world it makes for
 * them, its log lines and the forces passed to it. startRun opens an interactive run, tick
 * advances it and finish ticks to its end; the PhysX scene is there in between and gone
 * afterwards. Error lines that a test provokes are counted and removed from the shared log by
 * takeErrors.
 */
#include "simulation/tests/PhysXFixture.h"

#include "core/database/XChangeBlock.h"

#include <gtest/gtest.h>

namespace KQXSimulation::test::PhysXEngineTest {

class PhysXEngineTest : public PhysXFixture {
protected:
    void setBoolean(const KQX::XAttribute& attribute, bool value)
    {
        KQX::XChangeBlock block(scene(), L"switch");
        // The setter needs a non-const object, so it is called on a copy that refers to the same
        // attribute.
        KQX::XAttribute(attribute).SetBoolean(value);
    }
    /// Ticks until the run ends.
    void finish()
    {
        while (engine().IsRunning())
            tick();
    }
    /// Takes the error lines this test expects out of the log.
    int takeErrors(const std::wstring& prefix)
    {
        int found = 0;
        std::vector<KQX::test::RecordingLogger::Line> kept;
        for (const auto& line : logger.lines) {
            // rfind from position 0 can match just at the start, so a line with the prefix further
            // on is kept.
            if (line.level == KQutils::BasicLogger::ERR && line.text.rfind(prefix, 0) == 0)
                ++found;
            else
                kept.push_back(line);
        }
        logger.lines = kept;
        return found;
    }
};

TEST_F(PhysXEngineTest, EachRunMakesItsWorldFromTheSceneSettings)
{
    // One character serves both runs, so the second run shows that changed settings are read anew.
    makeCharacter(L"box", KQX::XVector3(0, 5, 0), BodySpec());
    for (const bool continuous : {true, false}) {
        setBoolean(settings().ContinuousCollisions(), continuous);
        setFloat(settings().GravityY(), continuous ? -9.81f : 0.0f);
        startRun(0.1f);
        ASSERT_NE(physx().PhysXScene(), nullptr);
        EXPECT_EQ(physx().PhysXEngine()->getParameter(NX_CONTINUOUS_CD), continuous ? 1.0f : 0.0f);
        EXPECT_EQ(physx().PhysXEngine()->getParameter(NX_SKIN_WIDTH), 0.0f);
        EXPECT_EQ(physx().PhysXSceneDescription()->gravity.y, continuous ? -9.81f : 0.0f);
        EXPECT_EQ(physx().PhysXScene()->getGravity().y, continuous ? -9.81f : 0.0f);
        EXPECT_EQ(physx().PhysXEngine()->getNbScenes(), 1u) << "the run before released its world";
        EXPECT_EQ(character().getPartByIndex(0)->hasContinuousCollision(), continuous);
        finish();
        EXPECT_EQ(physx().PhysXScene(), nullptr);
        EXPECT_EQ(physx().PhysXSceneDescription(), nullptr);
        EXPECT_EQ(physx().PhysXEngine()->getNbScenes(), 0u);
    }
}

TEST_F(PhysXEngineTest, WithoutTheSDKTheErrorIsLoggedOnceAndFramesStillRun)
{
    XSimulation::Shutdown();
    // Armed between Shutdown and Startup, so that it is the creation in this Startup that fails.
    NxPhysicsSDK::failNextCreation(true);
    XSimulation::Instance().Startup();
    EXPECT_EQ(physx().PhysXEngine(), nullptr);
    const KQX::XPhysicsJoint box = makeCharacter(L"box", KQX::XVector3(0, 5, 0), BodySpec());
    setRun(0.0f, 0.5f, 20.0f);
    simulation().SimulateAll();
    EXPECT_EQ(physx().PhysXScene(), nullptr);
    EXPECT_EQ(settings().Time().Float(), 0.0f) << "the run reached its end";
    // One line for the whole run, although it has several frames.
    EXPECT_EQ(takeErrors(L"Unable to initialize the PhysX SDK. Do you have the correct drivers installed?"), 1);
}

TEST_F(PhysXEngineTest, LayerErrorsReachTheLogAtTheErrorLevel)
{
    makeCharacter(L"box", KQX::XVector3(0, 5, 0), BodySpec());
    startRun(0.1f);
    EXPECT_EQ(physx().PhysXScene()->createActor(NxActorDesc()), nullptr);
    ASSERT_FALSE(logger.lines.empty());
    EXPECT_EQ(logger.lines.back().text, L"PhysX Error: createActor: the actor descriptor has no shape");
    // Taken out before print() adds its line, which is then the last in the log.
    EXPECT_EQ(takeErrors(L"PhysX Error: "), 1);
    physx().print("hello");
    EXPECT_EQ(logger.lines.back().text, L"PhysX: hello");
    EXPECT_EQ(logger.lines.back().level, KQutils::BasicLogger::Info);
    finish();
}

TEST_F(PhysXEngineTest, ForcesReachTheJointsActorAndUnknownJointsAreIgnored)
{
    setFloat(settings().GravityY(), 0.0f);
    const KQX::XPhysicsJoint box = makeCharacter(L"box", KQX::XVector3(0, 5, 0), BodySpec()); // mass 1
    startRun(1.0f);
    engine().ApplyForce(box.Path(), 60.0f, 0.0f, 0.0f);
    engine().ApplyForce(box.Path() + L"Nothing", 60.0f, 0.0f, 0.0f);
    tick(2);
    // A force of 60 on mass 1 for one step of 1/60 s gives a velocity of 1. It is still 1 after
    // two ticks, so the force acts for a single step.
    EXPECT_NEAR(character().findPhysXActor(box)->getLinearVelocity().x, 1.0f, 1e-5f);
    takeErrors(L"Unable to find a node with the path");
    finish();
}

} // namespace KQXSimulation::test::PhysXEngineTest
