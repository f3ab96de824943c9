/*
 * Lays the IK solver's parameter records out in one caller-supplied block and fills in their
 * default settings. For each kind of block a single placement routine serves both the size query
 * and the initialisation, so the measured size follows the same sequence of takes as the real
 * layout. Calls run in the order query, init, setDefaults, with the same counts each time, because
 * the solver record does not store them. Initialising links the records together but leaves the
 * solver settings to setDefaults.
 */
#include "numerics/ik/IKParams.h"

namespace KQP {

void IKPoleVectorParams::setDefaults()
{
    activeControlPoleVector = false;
    localReferencePoleVector = false;
    weight = 1.0f;
}

void IKJointParams::setDefaults()
{
    // All zeros is no valid rotation, so it can stand for "no reset"; an identity here would count
    // as non-zero and reset the joint.
    startOrientation = Quat(0.0f, 0.0f, 0.0f, 0.0f);
    isHinge = false;
    preventBackwardsRotation = false;
    zeroHingeAngle = 0.0f;
    redundancyControlParams.setDefaults();
    weight = 1.0f;
    endEffectorPoleVectorWeight = 1.0f;
    orientationWeight = 1.0f;
    doTwoBoneSolve = false;
    // While this is false isLimitViolated returns before reading limits, so the joint steps ignore
    // the limits set below.
    isLimited = false;
    limits.setDefaults();
    enabled = true;
}

void IKEndEffectorParams::setDefaults()
{
    enabled = true;
    orientationEnabled = false;
    pointAt = false;
    autoTarget = false;
    hasPriority = false;
    bias = 1.0f;
    pointAtBias = 0.0f;
    poleVectorParams.setDefaults();
    pointingVector.set(1.0f, 0.0f, 0.0f);
}

IKSolverParams* IKSolverParams::place(IKBlockCursor& cursor, uint32_t numJoints, uint32_t numEndEffectors)
{
    IKSolverParams* params = cursor.take<IKSolverParams>(1);
    IKJointParams* joints = cursor.take<IKJointParams>(numJoints);
    IKEndEffectorParams* effectors = cursor.take<IKEndEffectorParams>(numEndEffectors);
    // Both arrays are taken before this test, so a size query, which has no record to fill, still
    // counts them.
    if (params != nullptr) {
        params->perJointParams = joints;
        params->perEndEffectorParams = effectors;
    }
    return params;
}

IKMemoryRequirements IKSolverParams::getMemoryRequirements(uint32_t numJoints, uint32_t numEndEffectors)
{
    IKBlockCursor cursor;
    place(cursor, numJoints, numEndEffectors);
    return cursor.requirements();
}

IKSolverParams* IKSolverParams::init(void* block, uint32_t numJoints, uint32_t numEndEffectors)
{
    IKBlockCursor cursor(block);
    return place(cursor, numJoints, numEndEffectors);
}

void IKSolverParams::setDefaults(uint32_t numJoints, uint32_t numEndEffectors)
{
    maxIterations = 10;
    reverseDirectionOfSolve = false;
    traverseOneWayOnly = false;
    accuracy = 1e-5f;
    // Being 1 - cosine, 0.1 tolerates an angle of about 26 degrees.
    orientationAccuracy = 0.1f;
    for (uint32_t i = 0; i < numJoints; ++i)
        perJointParams[i].setDefaults();
    for (uint32_t i = 0; i < numEndEffectors; ++i)
        perEndEffectorParams[i].setDefaults();
}

IKPoseSampleData* IKPoseSampleData::place(IKBlockCursor& cursor, uint32_t numJoints, uint32_t numEndEffectors,
                                          uint32_t numSamples, bool sharePoses)
{
    IKPoseSampleData* data = cursor.take<IKPoseSampleData>(1);
    IKPoseSample* samples = cursor.take<IKPoseSample>(numSamples);
    // Widening before the multiplication keeps large products out of 32-bit arithmetic, where
    // 70000 samples of 70000 joints would wrap.
    Quat* poses = sharePoses ? nullptr : cursor.take<Quat>(std::size_t(numSamples) * numJoints);
    Vector3* positions = cursor.take<Vector3>(std::size_t(numSamples) * numEndEffectors);
    // A size query ends here, once everything is counted, because the loop below writes through
    // samples.
    if (data == nullptr)
        return nullptr;
    data->samples = samples;
    data->numJoints = numJoints;
    data->numEndEffectors = numEndEffectors;
    data->capacity = numSamples;
    data->count = numSamples;
    data->poseStorage = poses;
    data->positionStorage = positions;
    for (uint32_t i = 0; i < numSamples; ++i) {
        IKPoseSample& s = samples[i];
        s.position.set(0.0f, 0.0f, 0.0f);
        // Each sample gets its own slice of the shared array: with 20 joints, sample 3 starts at
        // element 60. With shared poses the pointer stays null until the caller sets it.
        s.pose = poses != nullptr ? poses + std::size_t(i) * numJoints : nullptr;
        s.endEffectorPositions = positions != nullptr ? positions + std::size_t(i) * numEndEffectors : nullptr;
        s.influence = 1.0f;
    }
    return data;
}

IKMemoryRequirements IKPoseSampleData::getMemoryRequirements(uint32_t numJoints, uint32_t numEndEffectors,
                                                             uint32_t numSamples, bool sharePoses)
{
    IKBlockCursor cursor;
    place(cursor, numJoints, numEndEffectors, numSamples, sharePoses);
    return cursor.requirements();
}

IKPoseSampleData* IKPoseSampleData::init(void* block, uint32_t numJoints, uint32_t numEndEffectors,
                                         uint32_t numSamples, bool sharePoses)
{
    IKBlockCursor cursor(block);
    return place(cursor, numJoints, numEndEffectors, numSamples, sharePoses);
}

namespace {

// The sample set is placed with sharePoses at its default of false, so a full parameter block
// carries its own rotation storage.
IKParams* placeParams(IKBlockCursor& cursor, uint32_t numJoints, uint32_t numEndEffectors, uint32_t numSamples)
{
    IKParams* params = cursor.take<IKParams>(1);
    IKPoseSampleData* samples = IKPoseSampleData::place(cursor, numJoints, numEndEffectors, numSamples);
    IKSolverParams* solver = IKSolverParams::place(cursor, numJoints, numEndEffectors);
    if (params != nullptr) {
        params->poseSampleData = samples;
        params->solverParams = solver;
    }
    return params;
}

} // namespace

IKMemoryRequirements IKParams::getMemoryRequirements(uint32_t numJoints, uint32_t numEndEffectors,
                                                     uint32_t numSamples)
{
    IKBlockCursor cursor;
    placeParams(cursor, numJoints, numEndEffectors, numSamples);
    return cursor.requirements();
}

IKParams* IKParams::init(void* block, uint32_t numJoints, uint32_t numEndEffectors, uint32_t numSamples)
{
    IKBlockCursor cursor(block);
    return placeParams(cursor, numJoints, numEndEffectors, numSamples);
}

// Needs the solverParams link that init makes. The sample set is not touched here; its positions
// and influences were already set during placement.
void IKParams::setDefaults(uint32_t numJoints, uint32_t numEndEffectors)
{
    solverParams->setDefaults(numJoints, numEndEffectors);
    continuousMode = false;
    rootLocked = true;
    lockRootX = false;
    lockRootY = false;
    lockRootZ = false;
}

} // namespace KQP
