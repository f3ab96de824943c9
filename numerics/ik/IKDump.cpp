// The parameter dumps of the IK records: each field as an assignment
// statement in the program's own source syntax, nested records written by
// their own dump under a longer prefix.

#include "numerics/ik/IKParams.h"
#include "numerics/ik/IKSolver.h"
#include "numerics/ik/JointLimits.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace {

/// Formats one statement into a 1024-byte buffer and writes it; false when it
/// does not fit or the stream fails.
__attribute__((format(printf, 2, 3))) bool statement(std::ostream& out, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // The return value is the length the whole text needs without its terminator, so a result of
    // exactly 1024 already means that the last character was cut off. A negative result is a
    // formatting error.
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0 || n >= int(sizeof buffer))
        return false;
    // Only the n characters go out, not the terminator. The length test comes first, so a
    // statement that is too long leaves no partial text in the stream.
    out.write(buffer, n);
    return bool(out);
}

/// A nested prefix of at most 99 characters.
struct Prefix {
    // Room for 99 characters and the terminator. Nested dumps are handed a pointer to this array,
    // so the Prefix has to stay in scope until they return.
    char text[100];

    /// Formatted; false when longer than 99 characters.
    __attribute__((format(printf, 2, 3))) bool format(const char* fmt, ...)
    {
        va_list args;
        va_start(args, fmt);
        // When the text is too long, the array holds a shortened prefix. Callers therefore test
        // the result before they pass text on.
        const int n = std::vsnprintf(text, sizeof text, fmt, args);
        va_end(args);
        return n >= 0 && n < int(sizeof text);
    }
    /// prefix followed by suffix; false when longer than 99 characters.
    bool join(const char* prefix, const char* suffix)
    {
        const std::size_t a = std::strlen(prefix), b = std::strlen(suffix);
        // The terminator needs a byte too: lengths of 60 and 39 fit, 60 and 40 do not. On failure
        // the old text stays untouched.
        if (a + b >= sizeof text)
            return false;
        std::memcpy(text, prefix, a);
        // The extra byte copies the suffix's terminator, which ends the joined string.
        std::memcpy(text + a, suffix, b + 1);
        return true;
    }
};

// Spells a flag as a source literal, to match the %s in the assignment statements.
const char* text(bool b) { return b ? "true" : "false"; }

} // namespace

// The && chain stops at the first statement that fails, so a false result can leave the earlier
// lines in the stream. In "%ff" the second f is literal text: 0.5 is written as 0.500000f.
bool JointLimits::dump(const char* prefix, std::ostream& out) const
{
    return statement(out, "%sframe.setXYZW(%ff, %ff, %ff, %ff);\n", prefix, frame.x, frame.y, frame.z, frame.w) &&
           statement(out, "%soffset.setXYZW(%ff, %ff, %ff, %ff);\n", prefix, offset.x, offset.y, offset.z,
                     offset.w) &&
           statement(out, "%slower.set(%ff, %ff, %ff);\n", prefix, lower.x, lower.y, lower.z) &&
           statement(out, "%supper.set(%ff, %ff, %ff);\n", prefix, upper.x, upper.y, upper.z) &&
           statement(out, "%stype = (JointLimits::LimitType)%d;\n", prefix, int(type));
}

namespace KQP {

// An inactive pole vector is written as its flag alone and still counts as success. A reader of
// the dump therefore learns nothing about the vectors or the weight in that case.
bool IKPoleVectorParams::dump(const char* prefix, std::ostream& out) const
{
    if (!statement(out, "%sactiveControlPoleVector = %s;\n", prefix, text(activeControlPoleVector)))
        return false;
    if (!activeControlPoleVector)
        return true;
    const Vector3& c = controlPoleVector;
    const Vector3& r = referencePoleVector;
    return statement(out, "%scontrolPoleVector.set(%ff, %ff, %ff);\n", prefix, c.x, c.y, c.z) &&
           statement(out, "%sreferencePoleVector.set(%ff, %ff, %ff);\n", prefix, r.x, r.y, r.z) &&
           statement(out, "%slocalReferencePoleVector = %s;\n", prefix, text(localReferencePoleVector)) &&
           statement(out, "%sweight = %ff;\n", prefix, weight);
}

// Fields that depend on a flag follow that flag and appear only when it is set. The two nested
// records are written by their own dump functions under an extended prefix.
bool IKJointParams::dump(const char* prefix, std::ostream& out) const
{
    const Quat& s = startOrientation;
    if (!statement(out, "%sstartOrientation.setXYZW(%ff, %ff, %ff, %ff);\n", prefix, s.x, s.y, s.z, s.w) ||
        !statement(out, "%sisHinge = %s;\n", prefix, text(isHinge)))
        return false;
    // The hinge fields are attempted only for a hinge joint. For other joints the && skips them
    // without reporting a failure.
    if (isHinge && !(statement(out, "%shingeAxis.set(%ff, %ff, %ff);\n", prefix, hingeAxis.x, hingeAxis.y,
                               hingeAxis.z) &&
                     statement(out, "%spreventBackwardsRotation = %s;\n", prefix, text(preventBackwardsRotation)) &&
                     statement(out, "%szeroHingeAngle = %ff;\n", prefix, zeroHingeAngle)))
        return false;
    // With the prefix "p." the nested statements begin with "p.redundancyControlParams.". The ||
    // keeps the nested dump from running on a prefix that did not fit.
    Prefix nested;
    if (!nested.join(prefix, "redundancyControlParams.") || !redundancyControlParams.dump(nested.text, out))
        return false;
    if (!(statement(out, "%sweight = %ff;\n", prefix, weight) &&
          statement(out, "%sendEffectorPoleVectorWeight = %ff;\n", prefix, endEffectorPoleVectorWeight) &&
          statement(out, "%sorientationWeight = %ff;\n", prefix, orientationWeight) &&
          statement(out, "%sdoTwoBoneSolve = %s;\n", prefix, text(doTwoBoneSolve)) &&
          statement(out, "%sisLimited = %s;\n", prefix, text(isLimited))))
        return false;
    // The same Prefix can be used again because join writes from the start of the array and the
    // earlier nested dump has already returned.
    if (isLimited && !(nested.join(prefix, "limits.") && limits.dump(nested.text, out)))
        return false;
    return statement(out, "%senabled = %s;\n", prefix, text(enabled));
}

// The pointing fields depend on pointAt, while the pole vector record is dumped in both cases and
// decides by its own flag how much it writes.
bool IKEndEffectorParams::dump(const char* prefix, std::ostream& out) const
{
    if (!(statement(out, "%senabled = %s;\n", prefix, text(enabled)) &&
          statement(out, "%sorientationEnabled = %s;\n", prefix, text(orientationEnabled)) &&
          statement(out, "%spointAt = %s;\n", prefix, text(pointAt)) &&
          statement(out, "%sautoTarget = %s;\n", prefix, text(autoTarget)) &&
          statement(out, "%shasPriority = %s;\n", prefix, text(hasPriority)) &&
          statement(out, "%sbias = %ff;\n", prefix, bias)))
        return false;
    if (pointAt && !(statement(out, "%spointAtBias = %ff;\n", prefix, pointAtBias) &&
                     statement(out, "%spointingVector.set(%ff, %ff, %ff);\n", prefix, pointingVector.x,
                               pointingVector.y, pointingVector.z)))
        return false;
    Prefix nested;
    return nested.join(prefix, "poleVectorParams.") && poleVectorParams.dump(nested.text, out);
}

namespace {

/// Each joint's dump under prefix + "perJointParams[i].".
bool dumpJoints(const char* prefix, std::ostream& out, const IKJointParams* joints, uint32_t count)
{
    // A count of 0 writes nothing, never reads the pointer and succeeds. Joint 12 under "p." gets
    // the prefix "p.perJointParams[12].".
    for (uint32_t i = 0; i < count; ++i) {
        Prefix nested;
        if (!nested.format("%sperJointParams[%d].", prefix, int(i)) || !joints[i].dump(nested.text, out))
            return false;
    }
    return true;
}

} // namespace

// Both counts come from the caller and must not exceed the lengths of perJointParams and
// perEndEffectorParams, because the loops index the arrays without another check.
bool IKSolverParams::dump(const char* prefix, std::ostream& out, uint32_t numJoints, uint32_t numEndEffectors) const
{
    if (!(statement(out, "%smaxIterations = %d;\n", prefix, int(maxIterations)) &&
          statement(out, "%sreverseDirectionOfSolve = %s;\n", prefix, text(reverseDirectionOfSolve)) &&
          statement(out, "%straverseOneWayOnly = %s;\n", prefix, text(traverseOneWayOnly)) &&
          statement(out, "%saccuracy = %ff;\n", prefix, accuracy) &&
          statement(out, "%sorientationAccuracy = %ff;\n", prefix, orientationAccuracy)))
        return false;
    if (!dumpJoints(prefix, out, perJointParams, numJoints))
        return false;
    for (uint32_t i = 0; i < numEndEffectors; ++i) {
        // A fresh prefix is built per effector from the caller's prefix, so the indices do not
        // pile up.
        Prefix nested;
        if (!nested.format("%sperEndEffectorParams[%d].", prefix, int(i)) ||
            !perEndEffectorParams[i].dump(nested.text, out))
            return false;
    }
    return true;
}

// The joints come last here, after the scalar fields and the pole vector record. Only numJoints is
// needed, since this record has one array to walk.
bool IKChainParams::dump(const char* prefix, std::ostream& out, uint32_t numJoints) const
{
    if (!(statement(out, "%smaxIterations = %d;\n", prefix, int(maxIterations)) &&
          statement(out, "%ssolveForOrientation = %s;\n", prefix, text(solveForOrientation))))
        return false;
    Prefix nested;
    if (!nested.join(prefix, "endEffectorPoleVectorParams.") || !endEffectorPoleVectorParams.dump(nested.text, out))
        return false;
    return statement(out, "%sreverseDirectionOfSolve = %s;\n", prefix, text(reverseDirectionOfSolve)) &&
           statement(out, "%straverseOneWayOnly = %s;\n", prefix, text(traverseOneWayOnly)) &&
           statement(out, "%saccuracy = %ff;\n", prefix, accuracy) &&
           statement(out, "%sorientationAccuracy = %ff;\n", prefix, orientationAccuracy) &&
           dumpJoints(prefix, out, perJointParams, numJoints);
}

// Unlike the solver and chain dumps, this one takes its array lengths from the record itself. With
// count 0 it writes nothing and returns true.
bool IKPoseSampleData::dump(const char* prefix, std::ostream& out) const
{
    for (uint32_t s = 0; s < count; ++s) {
        const IKPoseSample& sample = samples[s];
        const int i = int(s);
        const Vector3& p = sample.position;
        if (!statement(out, "%ssamples[%d].position.set(%ff, %ff, %ff);\n", prefix, i, p.x, p.y, p.z))
            return false;
        // The pose and effector arrays belong to one sample, so both indices appear in the
        // statement, as in samples[2].pose[5].
        for (uint32_t j = 0; j < numJoints; ++j) {
            const Quat& q = sample.pose[j];
            if (!statement(out, "%ssamples[%d].pose[%d].setXYZW(%ff, %ff, %ff, %ff);\n", prefix, i, int(j), q.x, q.y,
                           q.z, q.w))
                return false;
        }
        for (uint32_t k = 0; k < numEndEffectors; ++k) {
            const Vector3& e = sample.endEffectorPositions[k];
            if (!statement(out, "%ssamples[%d].endEffectorPositions[%d].set(%ff, %ff, %ff);\n", prefix, i, int(k), e.x,
                           e.y, e.z))
                return false;
        }
        if (!statement(out, "%ssamples[%d].influence = %ff;\n", prefix, i, sample.influence))
            return false;
    }
    return true;
}

// The sample data and the solver parameters are reached through pointers, hence "->" in their
// prefixes. Both pointers must be set before this call, since they are followed unconditionally.
bool IKParams::dump(const char* prefix, std::ostream& out, uint32_t numJoints, uint32_t numEndEffectors) const
{
    if (!(statement(out, "%scontinuousMode = %s;\n", prefix, text(continuousMode)) &&
          statement(out, "%srootLocked = %s;\n", prefix, text(rootLocked)) &&
          statement(out, "%slockRootX = %s;\n", prefix, text(lockRootX)) &&
          statement(out, "%slockRootY = %s;\n", prefix, text(lockRootY)) &&
          statement(out, "%slockRootZ = %s;\n", prefix, text(lockRootZ))))
        return false;
    // The 99-character limit covers the whole nesting. "solverParams->" (14),
    // "perJointParams[12]." (19) and "redundancyControlParams." (24) use 57 characters, which
    // leaves 42 for the caller's prefix. A longer one makes the dump return false.
    Prefix nested;
    if (!nested.join(prefix, "poseSampleData->") || !poseSampleData->dump(nested.text, out))
        return false;
    return nested.join(prefix, "solverParams->") && solverParams->dump(nested.text, out, numJoints, numEndEffectors);
}

bool IKSolver::dumpIndexArrays(std::ostream& out, const char* name0, uint32_t count0, const int32_t* array0,
                               const char* name1, uint32_t count1, const int32_t* array1, const char* name2,
                               uint32_t count2, const int32_t* array2)
{
    // Gathers the three name, count and array triples so that one loop can write them in argument
    // order. An array with count 0 is not read, so its pointer may be null.
    const struct {
        const char* name;
        uint32_t count;
        const int32_t* values;
    } arrays[] = {{name0, count0, array0}, {name1, count1, array1}, {name2, count2, array2}};
    for (const auto& a : arrays)
        for (uint32_t i = 0; i < a.count; ++i)
            if (!statement(out, "%s[%d] = %d;\n", a.name, int(i), int(a.values[i])))
                return false;
    return true;
}

// Names are used as complete left-hand sides without a prefix: the name "pose" gives
// "pose[0].t.set(...)" followed by "pose[0].q.setXYZW(...)".
bool IKSolver::dumpTransforms(std::ostream& out, const char* name0, uint32_t count0, const JointTransform* array0,
                              const char* name1, uint32_t count1, const JointTransform* array1)
{
    const struct {
        const char* name;
        uint32_t count;
        const JointTransform* values;
    } arrays[] = {{name0, count0, array0}, {name1, count1, array1}};
    for (const auto& a : arrays)
        for (uint32_t i = 0; i < a.count; ++i) {
            // Translation and rotation are separate statements, so a failure on the second leaves
            // the translation line already written.
            const JointTransform& x = a.values[i];
            if (!statement(out, "%s[%d].t.set(%ff, %ff, %ff);\n", a.name, int(i), x.t.x, x.t.y, x.t.z) ||
                !statement(out, "%s[%d].q.setXYZW(%ff, %ff, %ff, %ff);\n", a.name, int(i), x.q.x, x.q.y, x.q.z,
                           x.q.w))
                return false;
        }
    return true;
}

} // namespace KQP
