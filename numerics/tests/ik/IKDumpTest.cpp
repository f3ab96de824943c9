// The parameter dumps: the text of the default records, the conditional
// lines of hinges, limits, point-at and pole vectors, and the failures of
// over-long prefixes and statements.

#include "numerics/tests/ik/IKTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

using namespace iktest;

// Checks that parameter records are written out as C++ assignment statements, one per line, with
// the caller's prefix pasted in front of each. Each test builds a straight chain rig first, edits
// the records it holds or borrows them for a chain record, and dumps them into a string stream.
// The numbers passed after the stream say how many joints and end effectors to write. Short
// outputs are compared whole, which also pins the order of the lines; longer ones are searched for
// blocks. The return value reports success, and text written before a failure stays in the stream.
TEST(IKDump, DefaultRecordsWithOneJointAndOneEffector)
{
    Rig rig = straightChain(1, 1.0f);
    rig.build();
    // Resets the records after build(), so the text below depends on the defaults alone.
    rig.params->setDefaults(1, 1);
    std::ostringstream out;
    ASSERT_TRUE(rig.params->dump("", out, 1, 1));
    // Comparing the whole text also proves absence: with isHinge, isLimited, pointAt and
    // activeControlPoleVector all false, no hinge axis, limit, pointing or pole vector line may
    // appear. Floats carry six decimals, so an accuracy of 1e-5 reads 0.000010f.
    EXPECT_EQ(out.str(), "continuousMode = false;\n"
                         "rootLocked = true;\n"
                         "lockRootX = false;\n"
                         "lockRootY = false;\n"
                         "lockRootZ = false;\n"
                         "solverParams->maxIterations = 10;\n"
                         "solverParams->reverseDirectionOfSolve = false;\n"
                         "solverParams->traverseOneWayOnly = false;\n"
                         "solverParams->accuracy = 0.000010f;\n"
                         "solverParams->orientationAccuracy = 0.100000f;\n"
                         "solverParams->perJointParams[0].startOrientation.setXYZW(0.000000f, 0.000000f, 0.000000f, "
                         "0.000000f);\n"
                         "solverParams->perJointParams[0].isHinge = false;\n"
                         "solverParams->perJointParams[0].redundancyControlParams.activeControlPoleVector = false;\n"
                         "solverParams->perJointParams[0].weight = 1.000000f;\n"
                         "solverParams->perJointParams[0].endEffectorPoleVectorWeight = 1.000000f;\n"
                         "solverParams->perJointParams[0].orientationWeight = 1.000000f;\n"
                         "solverParams->perJointParams[0].doTwoBoneSolve = false;\n"
                         "solverParams->perJointParams[0].isLimited = false;\n"
                         "solverParams->perJointParams[0].enabled = true;\n"
                         "solverParams->perEndEffectorParams[0].enabled = true;\n"
                         "solverParams->perEndEffectorParams[0].orientationEnabled = false;\n"
                         "solverParams->perEndEffectorParams[0].pointAt = false;\n"
                         "solverParams->perEndEffectorParams[0].autoTarget = false;\n"
                         "solverParams->perEndEffectorParams[0].hasPriority = false;\n"
                         "solverParams->perEndEffectorParams[0].bias = 1.000000f;\n"
                         "solverParams->perEndEffectorParams[0].poleVectorParams.activeControlPoleVector = false;\n");
}

TEST(IKDump, SamplesAndConditionalLines)
{
    Rig rig = straightChain(2, 1.0f);
    // Asks for one pose sample, which samples[0] below needs; the other tests build without one.
    rig.build(1);
    KQP::IKPoseSample& s = rig.params->poseSampleData->samples[0];
    s.position.set(1, 2, 3);
    s.pose[0] = Quat(0, 0, 0, 1);
    // A unit quaternion, since 4 * 0.25 = 1, whose components are exact in binary and so print
    // without rounding.
    s.pose[1] = Quat(0.5f, 0.5f, 0.5f, 0.5f);
    s.endEffectorPositions[0].set(0.25f, 0, -1);
    s.influence = -2.0f;
    // Joint 0 is a hinge without limits and joint 1 is limited without a hinge, so each
    // conditional block is seen alone. The two absence checks at the end rely on this split.
    KQP::IKJointParams& hinge = rig.joint(0);
    hinge.isHinge = true;
    hinge.hingeAxis.set(0, 0, 1);
    hinge.zeroHingeAngle = 0.5f;
    KQP::IKJointParams& limited = rig.joint(1);
    limited.isLimited = true;
    // The expected upper limits are 1.000000 because a limit is held as the tangent of a quarter
    // of its angle: tan(pi / 4) = 1, and a lower twist of 0 stays 0.
    limited.limits.setTwistSwingLimits(0.0f, kPi, kPi, kPi);
    KQP::IKEndEffectorParams& e = rig.effector(0);
    e.pointAt = true;
    e.pointAtBias = 0.5f;
    e.poleVectorParams.activeControlPoleVector = true;
    // The control and reference vectors lie on different axes, so a dump that swapped them would
    // not match.
    e.poleVectorParams.controlPoleVector.set(0, 1, 0);
    e.poleVectorParams.referencePoleVector.set(0, 0, 1);

    std::ostringstream out;
    // The prefix is pasted as it stands, so the caller supplies the dot.
    ASSERT_TRUE(rig.params->dump("p.", out, 2, 1));
    const std::string text = out.str();
    // Each entry is searched for as one piece. A block of several lines therefore also fixes their
    // order and allows no other line between them, as from isLimited through the limits to
    // enabled.
    const char* expectedLines[] = {
        "p.poseSampleData->samples[0].position.set(1.000000f, 2.000000f, 3.000000f);\n",
        "p.poseSampleData->samples[0].pose[1].setXYZW(0.500000f, 0.500000f, 0.500000f, 0.500000f);\n",
        "p.poseSampleData->samples[0].endEffectorPositions[0].set(0.250000f, 0.000000f, -1.000000f);\n",
        "p.poseSampleData->samples[0].influence = -2.000000f;\n",
        "p.solverParams->perJointParams[0].isHinge = true;\n"
        "p.solverParams->perJointParams[0].hingeAxis.set(0.000000f, 0.000000f, 1.000000f);\n"
        "p.solverParams->perJointParams[0].preventBackwardsRotation = false;\n"
        "p.solverParams->perJointParams[0].zeroHingeAngle = 0.500000f;\n"
        "p.solverParams->perJointParams[0].redundancyControlParams.activeControlPoleVector = false;\n",
        "p.solverParams->perJointParams[1].isLimited = true;\n"
        "p.solverParams->perJointParams[1].limits.frame.setXYZW(0.000000f, 0.000000f, 0.000000f, 1.000000f);\n"
        "p.solverParams->perJointParams[1].limits.offset.setXYZW(0.000000f, 0.000000f, 0.000000f, 1.000000f);\n"
        "p.solverParams->perJointParams[1].limits.lower.set(0.000000f, 0.000000f, 0.000000f);\n"
        "p.solverParams->perJointParams[1].limits.upper.set(1.000000f, 1.000000f, 1.000000f);\n"
        "p.solverParams->perJointParams[1].limits.type = (JointLimits::LimitType)0;\n"
        "p.solverParams->perJointParams[1].enabled = true;\n",
        "p.solverParams->perEndEffectorParams[0].bias = 1.000000f;\n"
        "p.solverParams->perEndEffectorParams[0].pointAtBias = 0.500000f;\n"
        "p.solverParams->perEndEffectorParams[0].pointingVector.set(1.000000f, 0.000000f, 0.000000f);\n"
        "p.solverParams->perEndEffectorParams[0].poleVectorParams.activeControlPoleVector = true;\n"
        "p.solverParams->perEndEffectorParams[0].poleVectorParams.controlPoleVector.set(0.000000f, 1.000000f, "
        "0.000000f);\n"
        "p.solverParams->perEndEffectorParams[0].poleVectorParams.referencePoleVector.set(0.000000f, 0.000000f, "
        "1.000000f);\n"
        "p.solverParams->perEndEffectorParams[0].poleVectorParams.localReferencePoleVector = false;\n"
        "p.solverParams->perEndEffectorParams[0].poleVectorParams.weight = 1.000000f;\n",
    };
    for (const char* line : expectedLines)
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The hinge without limits writes no limit lines; the limited joint
    // without a hinge writes no hinge lines.
    EXPECT_EQ(text.find("perJointParams[0].limits."), std::string::npos);
    EXPECT_EQ(text.find("perJointParams[1].hingeAxis"), std::string::npos);
}

TEST(IKDump, OverlongPrefixesAndStatementsFail)
{
    Rig rig = straightChain(1, 1.0f);
    // With the 16 characters of "poseSampleData->" the nested prefix would be 111 long.
    rig.build();
    // 95 characters: the outer switches fit, "poseSampleData->" does not.
    const std::string prefix(95, 'x');
    std::ostringstream out;
    EXPECT_FALSE(rig.params->dump(prefix.c_str(), out, 1, 1));
    const std::string text = out.str();
    // The five lines are continuousMode, rootLocked and the three lockRoot switches, written
    // before the longer prefix is needed.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
    EXPECT_NE(text.find(prefix + "lockRootZ = false;\n"), std::string::npos);

    // A statement of 1024 characters or more ends the dump before writing.
    const std::string huge(1020, 'y');
    std::ostringstream out2;
    // Only three more characters would stay below 1024, so the joint's very first statement,
    // startOrientation, is already too long. The stream stays empty because no part of an
    // over-long statement is written.
    EXPECT_FALSE(rig.joint(0).dump(huge.c_str(), out2));
    EXPECT_TRUE(out2.str().empty());

    // A joint prefix that leaves no room for "redundancyControlParams.".
    std::ostringstream out3;
    // The nested prefix would need 80 + 24 = 104 characters. The isHinge line comes earlier and
    // uses only the joint prefix, so it is still written. The temporary string lives until the end
    // of the full expression, which covers the call.
    EXPECT_FALSE(rig.joint(0).dump(std::string(80, 'z').c_str(), out3));
    EXPECT_NE(out3.str().find("isHinge = false;\n"), std::string::npos);

    // A failed stream is a failed dump.
    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    // The empty prefix rules out a length failure, leaving the stream's state as the cause.
    EXPECT_FALSE(rig.params->dump("", broken, 1, 1));
}

TEST(IKDump, ChainParamsIndexArraysAndTransforms)
{
    Rig rig = straightChain(1, 1.0f);
    rig.build();
    // No setDefaults() call is made on the chain itself, so the fields that the dump reads are
    // assigned one by one.
    KQP::IKChainParams chain;
    chain.maxIterations = 3;
    chain.solveForOrientation = true;
    chain.endEffectorPoleVectorParams.setDefaults();
    chain.reverseDirectionOfSolve = false;
    chain.traverseOneWayOnly = true;
    chain.accuracy = 0.5f;
    chain.orientationAccuracy = 0.25f;
    chain.perJointParams = rig.params->solverParams->perJointParams;
    std::ostringstream out;
    ASSERT_TRUE(chain.dump("c.", out, 1));
    const std::string text = out.str();
    // Compares everything ahead of the first joint line exactly. If there were no joint line,
    // find() would return npos and substr() the whole text, so the check after this one is what
    // guards that case.
    EXPECT_EQ(text.substr(0, text.find("c.perJointParams[0]")),
              "c.maxIterations = 3;\n"
              "c.solveForOrientation = true;\n"
              "c.endEffectorPoleVectorParams.activeControlPoleVector = false;\n"
              "c.reverseDirectionOfSolve = false;\n"
              "c.traverseOneWayOnly = true;\n"
              "c.accuracy = 0.500000f;\n"
              "c.orientationAccuracy = 0.250000f;\n");
    // The enabled flag is the last line of a joint's record, so finding it shows that the record
    // was written to its end.
    EXPECT_NE(text.find("c.perJointParams[0].enabled = true;\n"), std::string::npos);

    // C++ has no zero-length arrays, so c holds one element; the count of 0 passed with it must
    // keep "none" out of the text.
    const int32_t a[] = {4, -1}, b[] = {7}, c[] = {0};
    std::ostringstream arrays;
    ASSERT_TRUE(KQP::IKSolver::dumpIndexArrays(arrays, "parents", 2, a, "roots", 1, b, "none", 0, c));
    EXPECT_EQ(arrays.str(), "parents[0] = 4;\nparents[1] = -1;\nroots[0] = 7;\n");

    const JointTransform t[] = {transformAt(1, 2, 3)};
    std::ostringstream transforms;
    // The same array serves both groups, as the count of 0 means nothing is written for "targets".
    // Each transform gives two statements, translation before rotation.
    ASSERT_TRUE(KQP::IKSolver::dumpTransforms(transforms, "pose", 1, t, "targets", 0, t));
    EXPECT_EQ(transforms.str(), "pose[0].t.set(1.000000f, 2.000000f, 3.000000f);\n"
                                "pose[0].q.setXYZW(0.000000f, 0.000000f, 0.000000f, 1.000000f);\n");
}
