// The trajectory functions of the core's Lua API: translation keys (the
// control points of the path), rotation keys (orientations attached at
// curve parameters), safe guards, timing, ray picks and fitting.
//
// One Lua name may stand for several core forms, chosen by the number of
// arguments after the trajectory or by the Lua type of the first (a number
// addresses one key, a table a set). Translation keys are addressed by
// their order index, rotation keys by their attach point. Lengths (points,
// offsets, ball centres and radii, drop-off ranges, the translation of a
// frame) and angles cross in the scene's display units; scale factors,
// quaternions, rotation tangents and curve parameters pass unchanged.
//
// Every function answers the table of its receiver, so that calls chain,
// except the two ray picks, which answer a fraction of the path's arc
// length. A receiver that is not a trajectory changes nothing; so does a
// call without a plain argument that has no sound default (a key of the
// tangent functions, a radius, an attach point, a guard's position, the
// fitting settings, a flag).

#include "core/animation/XDropOff.h"
#include "core/animation/XTrajectory.h"
#include "core/application/XScene.h"
#include "core/lua/XLuaArgumentChecks.h"
#include "core/lua/XLuaScript.h"
#include "core/lua/XLuaUnits.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"

#include <cmath>
#include <limits>
#include <list>
#include <vector>

namespace KQX {

namespace {

/// A key number read as a 32-bit float and truncated toward zero; false
/// for one that no order index can be (NaN, beyond the range of int).
bool trajectoryKeyIndex(double number, int& index)
{
    // The detour through float gives a single key the same rounding as the entries of a key table:
    // 2.9 gives 2 and 16777217 gives 16777216. The table reader clamps numbers out of range,
    // though, where this function refuses them.
    const double truncated = std::trunc(static_cast<double>(static_cast<float>(number)));
    // The condition is a negated range test because NaN fails every comparison and so ends up
    // refused. Negative numbers within int's range pass; whether such a key exists is left to the
    // trajectory.
    if (!(truncated >= std::numeric_limits<int>::min() && truncated <= std::numeric_limits<int>::max()))
        return false;
    index = static_cast<int>(truncated);
    return true;
}

void trajectoryLength(const XDatabase& database, float& length)
{
    // Converts in place, so it must run exactly once per argument, after extraction and before the
    // value reaches the trajectory.
    database.ConvertUnits(sg::UnitLinear, ToInternalUnits, length);
}

void trajectoryLengths(const XDatabase& database, XVector3& lengths)
{
    XLuaConvertLength(database, ToInternalUnits, lengths);
}

// Of a drop-off, just the range is a length; the tangents and the mode keep their values.
void trajectoryDropOff(const XDatabase& database, XDropOff& dropOff) { trajectoryLength(database, dropOff.m_range); }

std::vector<float> trajectoryParameters(const std::list<float>& parameters)
{
    // The forms with a drop-off extract their attach points as a list, while the trajectory takes
    // a vector. Order and duplicates are kept.
    return std::vector<float>(parameters.begin(), parameters.end());
}

} // namespace

/// The trajectory a call works on and the scene its receiver names, whose
/// display units the arguments are in.
struct XLuaScript::TrajectoryCall {
    XTrajectory trajectory;
    // A reference, not owned: it is XScene::Undefined when the receiver names no scene, so it can
    // be passed to the unit helpers without a null test.
    XScene& scene;
};

/// A key argument: one order index (truncated) and attach point (as given)
/// for a number, sets of both for a table, nothing for any other value.
struct XLuaScript::TrajectoryKeys {
    // With None, every caller skips the edit, so a missing key argument cannot fall back to key 0.
    enum Kind { None, One, Set };
    Kind kind = None;
    // Meaningful for One alone. Translation functions use `index` and `indices`, rotation
    // functions `attachPoint` and `attachPoints`.
    int index = 0;
    float attachPoint = 0.0f;
    // Both sets come from the same table and skip the same entries, so they have equal length:
    // {1.5, 3} gives the indices 1, 3 and the attach points 1.5, 3.
    KQutils::Vector<int> indices;
    std::vector<float> attachPoints;
};

// ---- Shared steps ---------------------------------------------------------------------

XLuaScript::TrajectoryCall XLuaScript::trajectoryCall(LuaPlus::LuaState* state)
{
    // Both parts are resolved from the receiver at stack index 1. Neither lookup raises an error
    // for a wrong receiver; the trajectory is then built from an empty object.
    return TrajectoryCall{XTrajectoryFromStack(state, 1), XSceneFromStack(state, 1)};
}

int XLuaScript::trajectoryResult(LuaPlus::LuaState* state)
{
    // The receiver's own object, so that a table of another type comes back
    // as it was given.
    return pushObjectOnToStack(state, XObjectFromStack(state, 1));
}

XLuaScript::TrajectoryKeys XLuaScript::trajectoryKeys(const LuaPlus::LuaObject& value)
{
    TrajectoryKeys keys;
    if (value.IsNumber()) {
        // One number fills both forms: 2.7 addresses order index 2 or attach point 2.7. The index
        // decides the kind, so a number outside int's range yields None even for functions that
        // use the attach point.
        keys.kind = trajectoryKeyIndex(value.GetNumber(), keys.index) ? TrajectoryKeys::One : TrajectoryKeys::None;
        keys.attachPoint = static_cast<float>(value.GetNumber());
    } else if (value.IsTable()) {
        // An empty table is still a Set; it reaches the trajectory as an empty set and is not
        // treated as a missing argument.
        keys.kind = TrajectoryKeys::Set;
        extractIndicesSetFromTable(value, keys.indices);
        // The table is read a second time as floats, because the indices above have already lost
        // their fractions.
        KQutils::Vector<float> parameters;
        extractParametersSetFromTable(value, parameters);
        keys.attachPoints.assign(parameters.begin(), parameters.end());
    }
    return keys;
}

XLuaScript::TrajectoryKeys XLuaScript::trajectoryKeysAndName(LuaPlus::LuaState* state, std::wstring& name)
{
    // The key is taken as a raw Lua value, since its type decides later between one key and a set.
    // `name` is passed on as the script wrote it, without a check here.
    LuaPlus::LuaObject keys;
    extractLuaArguments(state, true, keys, name);
    return trajectoryKeys(keys);
}

// ---- Translation keys -------------------------------------------------------------------

int XLuaScript::XTrajectory_AppendTranslationKeyframe(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    XVector3 a;
    XVector3 b;
    XVector3 c;
    // The count excludes the receiver and selects the overload of one, two or three vectors. Any
    // other count leaves the path unchanged and still answers the receiver.
    switch (XLuaArgumentCount(state)) {
    case 1:
        extractLuaArguments(state, true, a);
        // Each vector is converted separately, since every one of them is a length in the scene's
        // units.
        trajectoryLengths(call.scene, a);
        call.trajectory.AppendTranslationKeyframe(a);
        break;
    case 2:
        extractLuaArguments(state, true, a, b);
        trajectoryLengths(call.scene, a);
        trajectoryLengths(call.scene, b);
        call.trajectory.AppendTranslationKeyframe(a, b);
        break;
    case 3:
        // Three numbers are three arguments too: no table, a key at the origin.
        extractLuaArguments(state, true, a, b, c);
        trajectoryLengths(call.scene, a);
        trajectoryLengths(call.scene, b);
        trajectoryLengths(call.scene, c);
        call.trajectory.AppendTranslationKeyframe(a, b, c);
        break;
    default:
        break;
    }
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_EditTranslationKeyframePosition(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    const int count = XLuaArgumentCount(state);
    // Two arguments are a key or a set with an offset; three are a set, a drop-off and an offset.
    // The count has to be tested before extraction, as the second argument means something
    // different in each form.
    if (count == 2) {
        LuaPlus::LuaObject keysValue;
        LuaPlus::LuaObject offsetValue;
        extractLuaArguments(state, true, keysValue, offsetValue);
        XVector3 offset;
        // An offset that is no table reads as (0, 0, 0).
        extractVector3FromTable(offsetValue, offset);
        trajectoryLengths(call.scene, offset);
        const TrajectoryKeys keys = trajectoryKeys(keysValue);
        // A key of None falls through both tests and nothing is moved.
        if (keys.kind == TrajectoryKeys::One)
            call.trajectory.EditTranslationKeyframePosition(keys.index, offset);
        else if (keys.kind == TrajectoryKeys::Set)
            call.trajectory.EditTranslationKeyframePosition(keys.indices, offset);
    } else if (count == 3) {
        KQutils::Vector<int> indices;
        XDropOff dropOff;
        XVector3 offset;
        extractLuaArguments(state, true, indices, dropOff, offset);
        // The drop-off range is converted along with the offset, so that both are in the unit of
        // the stored path.
        trajectoryDropOff(call.scene, dropOff);
        trajectoryLengths(call.scene, offset);
        call.trajectory.EditTranslationKeyframePosition(indices, dropOff, offset);
    }
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_EditTranslationKeyframePositionBallOfInfluence(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    XVector3 centre;
    float radius = 0.0f;
    XDropOff dropOff;
    XVector3 offset;
    extractLuaArguments(state, true, centre, radius, dropOff, offset);
    // Argument 2 is the radius, after the centre. It is checked because an absent radius would
    // otherwise pass as 0; the other three arguments keep their defaults when missing.
    if (XLuaNumberGiven(state, 2)) {
        trajectoryLengths(call.scene, centre);
        trajectoryLength(call.scene, radius);
        trajectoryDropOff(call.scene, dropOff);
        trajectoryLengths(call.scene, offset);
        call.trajectory.EditTranslationKeyframePositionBallOfInfluence(centre, radius, dropOff, offset);
    }
    return trajectoryResult(state);
}

// Scaling and rotating take the same arguments and differ in two points: the unit of the amounts
// and the method called. A change to the argument handling here affects both.
int XLuaScript::frameEdit(LuaPlus::LuaState* state, FrameEdit edit)
{
    TrajectoryCall call = trajectoryCall(state);
    // The frame's translation is a length, its axes stay; the second vector
    // is a set of plain scale factors or of angles.
    auto convert = [&](XMatrix& frame, XVector3& amounts) {
        XLuaConvertMatrixTranslation(call.scene, ToInternalUnits, frame);
        // A scale factor of 2 must stay 2, while an angle goes from the scene's angular unit to
        // the internal one.
        if (edit == FrameEdit::Rotate)
            XLuaConvertAngle(call.scene, ToInternalUnits, amounts);
    };
    XTrajectory& trajectory = call.trajectory;
    const int count = XLuaArgumentCount(state);
    // Three arguments are keys, frame and amounts, where the keys may be one number or a table.
    // Four insert a drop-off after the keys, which are then read as a set.
    if (count == 3) {
        LuaPlus::LuaObject keysValue;
        LuaPlus::LuaObject frameValue;
        LuaPlus::LuaObject amountsValue;
        extractLuaArguments(state, true, keysValue, frameValue, amountsValue);
        XMatrix frame;
        XVector3 amounts;
        // Entries missing from the frame come from the identity, so an empty table means the axes
        // and origin of the space itself.
        extractMatrixFromTable(frameValue, frame);
        extractVector3FromTable(amountsValue, amounts);
        convert(frame, amounts);
        const TrajectoryKeys keys = trajectoryKeys(keysValue);
        if (keys.kind == TrajectoryKeys::One)
            edit == FrameEdit::Scale ? trajectory.ScaleTranslationKeyframePosition(keys.index, frame, amounts)
                                     : trajectory.RotateTranslationKeyframePosition(keys.index, frame, amounts);
        else if (keys.kind == TrajectoryKeys::Set)
            edit == FrameEdit::Scale ? trajectory.ScaleTranslationKeyframePosition(keys.indices, frame, amounts)
                                     : trajectory.RotateTranslationKeyframePosition(keys.indices, frame, amounts);
    } else if (count == 4) {
        KQutils::Vector<int> indices;
        XDropOff dropOff;
        XMatrix frame;
        XVector3 amounts;
        extractLuaArguments(state, true, indices, dropOff, frame, amounts);
        // `convert` handles the frame and the amounts but not the drop-off, so its range needs
        // this separate step.
        trajectoryDropOff(call.scene, dropOff);
        convert(frame, amounts);
        edit == FrameEdit::Scale ? trajectory.ScaleTranslationKeyframePosition(indices, dropOff, frame, amounts)
                                 : trajectory.RotateTranslationKeyframePosition(indices, dropOff, frame, amounts);
    }
    return trajectoryResult(state);
}

// The ball form of frameEdit. It has no key argument: centre and radius take the place of the set,
// and the argument count is not consulted.
int XLuaScript::frameEditBallOfInfluence(LuaPlus::LuaState* state, FrameEdit edit)
{
    TrajectoryCall call = trajectoryCall(state);
    XVector3 centre;
    float radius = 0.0f;
    XDropOff dropOff;
    XMatrix frame;
    XVector3 amounts;
    extractLuaArguments(state, true, centre, radius, dropOff, frame, amounts);
    // The radius is argument 2 here as well; without a number there, nothing is converted or
    // edited.
    if (XLuaNumberGiven(state, 2)) {
        trajectoryLengths(call.scene, centre);
        trajectoryLength(call.scene, radius);
        trajectoryDropOff(call.scene, dropOff);
        XLuaConvertMatrixTranslation(call.scene, ToInternalUnits, frame);
        if (edit == FrameEdit::Rotate) {
            XLuaConvertAngle(call.scene, ToInternalUnits, amounts);
            call.trajectory.RotateTranslationKeyframePositionBallOfInfluence(centre, radius, dropOff, frame, amounts);
        } else {
            call.trajectory.ScaleTranslationKeyframePositionBallOfInfluence(centre, radius, dropOff, frame, amounts);
        }
    }
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_ScaleTranslationKeyframePosition(LuaPlus::LuaState* state)
{
    return frameEdit(state, FrameEdit::Scale);
}
int XLuaScript::XTrajectory_ScaleTranslationKeyframePositionBallOfInfluence(LuaPlus::LuaState* state)
{
    return frameEditBallOfInfluence(state, FrameEdit::Scale);
}
int XLuaScript::XTrajectory_RotateTranslationKeyframePosition(LuaPlus::LuaState* state)
{
    return frameEdit(state, FrameEdit::Rotate);
}
int XLuaScript::XTrajectory_RotateTranslationKeyframePositionBallOfInfluence(LuaPlus::LuaState* state)
{
    return frameEditBallOfInfluence(state, FrameEdit::Rotate);
}

int XLuaScript::XTrajectory_BendTranslationKeyframePosition(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    KQutils::Vector<int> indices;
    XDropOff dropOff;
    XVector3 angles;
    bool forward = false;
    extractLuaArguments(state, true, indices, dropOff, angles, forward);
    // The flag is argument 4 and must be present: `forward` starts as false, which is also a valid
    // choice, so its value cannot show that it was left out.
    if (XLuaBooleanGiven(state, 4)) {
        trajectoryDropOff(call.scene, dropOff);
        XLuaConvertAngle(call.scene, ToInternalUnits, angles);
        call.trajectory.BendTranslationKeyframePosition(indices, dropOff, angles, forward);
    }
    return trajectoryResult(state);
}

// `edit` is the member function for the input or the output tangent; everything else is shared.
// There is no table form: exactly one key is edited per call.
int XLuaScript::translationTangentEdit(LuaPlus::LuaState* state,
                                       XTrajectory& (XTrajectory::*edit)(int, const XVector3&))
{
    TrajectoryCall call = trajectoryCall(state);
    float key = 0.0f;
    XVector3 point;
    extractLuaArguments(state, true, key, point);
    int index = 0;
    // Without the first test a missing key would leave `key` at 0 and change the tangent of key 0.
    // The second test fills `index` and must succeed before it is used.
    if (XLuaNumberGiven(state, 1) && trajectoryKeyIndex(key, index)) {
        trajectoryLengths(call.scene, point);
        (call.trajectory.*edit)(index, point);
    }
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_EditTranslationKeyframeInputTangent(LuaPlus::LuaState* state)
{
    return translationTangentEdit(state, &XTrajectory::EditTranslationKeyframeInputTangent);
}
int XLuaScript::XTrajectory_EditTranslationKeyframeOutputTangent(LuaPlus::LuaState* state)
{
    return translationTangentEdit(state, &XTrajectory::EditTranslationKeyframeOutputTangent);
}

// `one` and `set` are the two overloads of the same edit, and the Lua type of the key argument
// picks between them at run time.
int XLuaScript::translationTypeEdit(LuaPlus::LuaState* state,
                                    XTrajectory& (XTrajectory::*one)(int, const std::wstring&),
                                    XTrajectory& (XTrajectory::*set)(const KQutils::Vector<int>&, const std::wstring&))
{
    TrajectoryCall call = trajectoryCall(state);
    std::wstring name;
    const TrajectoryKeys keys = trajectoryKeysAndName(state, name);
    if (keys.kind == TrajectoryKeys::One)
        (call.trajectory.*one)(keys.index, name);
    else if (keys.kind == TrajectoryKeys::Set)
        (call.trajectory.*set)(keys.indices, name);
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_EditTranslationKeyframeInterpolationType(LuaPlus::LuaState* state)
{
    // The same name is passed twice on purpose: the parameter types of translationTypeEdit make
    // the compiler take the single-key overload first and the set overload second.
    return translationTypeEdit(state, &XTrajectory::EditTranslationKeyframeInterpolationType,
                               &XTrajectory::EditTranslationKeyframeInterpolationType);
}
int XLuaScript::XTrajectory_EditTranslationKeyframeContinuityType(LuaPlus::LuaState* state)
{
    return translationTypeEdit(state, &XTrajectory::EditTranslationKeyframeContinuityType,
                               &XTrajectory::EditTranslationKeyframeContinuityType);
}

int XLuaScript::XTrajectory_InsertTranslationKeyframe(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    const int count = XLuaArgumentCount(state);
    float key = 0.0f;
    XVector3 a;
    XVector3 b;
    XVector3 c;
    // The first argument is the key, so a count of 2 carries one vector, 3 carries two and 4
    // carries three.
    if (count == 2)
        extractLuaArguments(state, true, key, a);
    else if (count == 3)
        extractLuaArguments(state, true, key, a, b);
    else if (count == 4)
        extractLuaArguments(state, true, key, a, b, c);
    int index = 0;
    // The count is tested again because for other counts nothing was extracted and `key` would
    // still be 0.
    if (count >= 2 && count <= 4 && XLuaNumberGiven(state, 1) && trajectoryKeyIndex(key, index)) {
        // All three vectors are converted whatever the count; those that were not given are not
        // passed on below.
        trajectoryLengths(call.scene, a);
        trajectoryLengths(call.scene, b);
        trajectoryLengths(call.scene, c);
        if (count == 2)
            call.trajectory.InsertTranslationKeyframe(index, a);
        else if (count == 3)
            call.trajectory.InsertTranslationKeyframe(index, a, b);
        else
            call.trajectory.InsertTranslationKeyframe(index, a, b, c);
    }
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_InsertInBetweenTranslationKeyframe(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    float first = 0.0f;
    float last = 0.0f;
    extractLuaArguments(state, true, first, last);
    int a = 0;
    int b = 0;
    // Both keys must be numbers and both must fit an index. The && chain fills `a` and `b` in
    // order, so the call below sees either two valid indices or is not reached.
    if (XLuaNumberGiven(state, 1) && XLuaNumberGiven(state, 2) && trajectoryKeyIndex(first, a) &&
        trajectoryKeyIndex(last, b))
        call.trajectory.InsertInBetweenTranslationKeyframe(a, b);
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_DeleteTranslationKeyframe(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    LuaPlus::LuaObject keysValue;
    extractLuaArguments(state, true, keysValue);
    // A missing argument stays nil and reads as None, so calling this without a key deletes
    // nothing.
    const TrajectoryKeys keys = trajectoryKeys(keysValue);
    if (keys.kind == TrajectoryKeys::One)
        call.trajectory.DeleteTranslationKeyframe(keys.index);
    else if (keys.kind == TrajectoryKeys::Set)
        call.trajectory.DeleteTranslationKeyframe(keys.indices);
    return trajectoryResult(state);
}

// ---- Rotation keys ----------------------------------------------------------------------

int XLuaScript::XTrajectory_AttachRotationKeyframe(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    const int count = XLuaArgumentCount(state);
    float attachPoint = 0.0f;
    XQuaternion orientation;
    XVector3 in;
    XVector3 out;
    // The order changes with the count: with three arguments the tangent follows the orientation,
    // with four the orientation stands between the two tangents. The extraction here and the calls
    // below must keep matching.
    if (count == 2)
        extractLuaArguments(state, true, attachPoint, orientation);
    else if (count == 3)
        extractLuaArguments(state, true, attachPoint, orientation, in);
    else if (count == 4)
        extractLuaArguments(state, true, attachPoint, in, orientation, out);
    // The attach point is the one argument that must be given. It is used with its fraction, so
    // 1.5 stays 1.5, unlike a translation key, which would become 1.
    if (XLuaNumberGiven(state, 1)) {
        if (count == 2)
            call.trajectory.AttachRotationKeyframe(attachPoint, orientation);
        else if (count == 3)
            call.trajectory.AttachRotationKeyframe(attachPoint, orientation, in);
        else if (count == 4)
            call.trajectory.AttachRotationKeyframe(attachPoint, in, orientation, out);
    }
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_EditRotationKeyframeOrientation(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    const int count = XLuaArgumentCount(state);
    if (count == 2) {
        LuaPlus::LuaObject keysValue;
        LuaPlus::LuaObject rotationValue;
        extractLuaArguments(state, true, keysValue, rotationValue);
        XQuaternion rotation;
        // A rotation that is no table, or holds four zeros, reads as the identity.
        extractQuaternionFromTable(rotationValue, rotation);
        const TrajectoryKeys keys = trajectoryKeys(keysValue);
        if (keys.kind == TrajectoryKeys::One)
            call.trajectory.EditRotationKeyframeOrientation(keys.attachPoint, rotation);
        else if (keys.kind == TrajectoryKeys::Set)
            call.trajectory.EditRotationKeyframeOrientation(keys.attachPoints, rotation);
    } else if (count == 3) {
        std::list<float> attachPoints;
        XDropOff dropOff;
        XQuaternion rotation;
        extractLuaArguments(state, true, attachPoints, dropOff, rotation);
        // The rotation needs no conversion, but the drop-off range does.
        trajectoryDropOff(call.scene, dropOff);
        call.trajectory.EditRotationKeyframeOrientation(trajectoryParameters(attachPoints), dropOff, rotation);
    }
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_EditRotationKeyframeOrientationBallOfInfluence(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    XVector3 centre;
    float radius = 0.0f;
    XDropOff dropOff;
    XQuaternion rotation;
    extractLuaArguments(state, true, centre, radius, dropOff, rotation);
    // Argument 2 is the radius; a centre without it selects no ball, and the orientations stay as
    // they are.
    if (XLuaNumberGiven(state, 2)) {
        trajectoryLengths(call.scene, centre);
        trajectoryLength(call.scene, radius);
        trajectoryDropOff(call.scene, dropOff);
        call.trajectory.EditRotationKeyframeOrientationBallOfInfluence(centre, radius, dropOff, rotation);
    }
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_EditRotationKeyframeAttachPoint(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    const int count = XLuaArgumentCount(state);
    // The offset is a shift along the curve parameter, so it is never converted, in contrast to
    // the offset of translation keys. Left out, it is 0.
    float offset = 0.0f;
    if (count == 2) {
        LuaPlus::LuaObject keysValue;
        extractLuaArguments(state, true, keysValue, offset);
        // The keys are matched by attach point, so the fractions of the script's numbers matter
        // here.
        const TrajectoryKeys keys = trajectoryKeys(keysValue);
        if (keys.kind == TrajectoryKeys::One)
            call.trajectory.EditRotationKeyframeAttachPoint(keys.attachPoint, offset);
        else if (keys.kind == TrajectoryKeys::Set)
            call.trajectory.EditRotationKeyframeAttachPoint(keys.attachPoints, offset);
    } else if (count == 3) {
        std::list<float> attachPoints;
        XDropOff dropOff;
        extractLuaArguments(state, true, attachPoints, dropOff, offset);
        // Just the range is converted here; the attach points and the offset are curve parameters.
        trajectoryDropOff(call.scene, dropOff);
        call.trajectory.EditRotationKeyframeAttachPoint(trajectoryParameters(attachPoints), dropOff, offset);
    }
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_EditRotationKeyframeAttachPointBallOfInfluence(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    XVector3 centre;
    float radius = 0.0f;
    XDropOff dropOff;
    float offset = 0.0f;
    extractLuaArguments(state, true, centre, radius, dropOff, offset);
    // Same radius test as in the other ball forms. Centre, radius and range become internal
    // lengths, while `offset` goes through as given.
    if (XLuaNumberGiven(state, 2)) {
        trajectoryLengths(call.scene, centre);
        trajectoryLength(call.scene, radius);
        trajectoryDropOff(call.scene, dropOff);
        call.trajectory.EditRotationKeyframeAttachPointBallOfInfluence(centre, radius, dropOff, offset);
    }
    return trajectoryResult(state);
}

// The counterpart of translationTangentEdit for rotation keys. Two differences matter: the key is
// an attach point and is not truncated, and the tangent is not a length and is not converted.
int XLuaScript::rotationTangentEdit(LuaPlus::LuaState* state, XTrajectory& (XTrajectory::*edit)(float, const XVector3&))
{
    TrajectoryCall call = trajectoryCall(state);
    float attachPoint = 0.0f;
    XVector3 tangent;
    extractLuaArguments(state, true, attachPoint, tangent);
    if (XLuaNumberGiven(state, 1))
        (call.trajectory.*edit)(attachPoint, tangent);
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_EditRotationKeyframeInTangent(LuaPlus::LuaState* state)
{
    return rotationTangentEdit(state, &XTrajectory::EditRotationKeyframeInTangent);
}
int XLuaScript::XTrajectory_EditRotationKeyframeOutTangent(LuaPlus::LuaState* state)
{
    return rotationTangentEdit(state, &XTrajectory::EditRotationKeyframeOutTangent);
}

// Works as translationTypeEdit does, but hands on attach points in place of order indices, and its
// set overload takes a vector of floats.
int XLuaScript::rotationTypeEdit(LuaPlus::LuaState* state, XTrajectory& (XTrajectory::*one)(float, const std::wstring&),
                                 XTrajectory& (XTrajectory::*set)(const std::vector<float>&, const std::wstring&))
{
    TrajectoryCall call = trajectoryCall(state);
    std::wstring name;
    const TrajectoryKeys keys = trajectoryKeysAndName(state, name);
    if (keys.kind == TrajectoryKeys::One)
        (call.trajectory.*one)(keys.attachPoint, name);
    else if (keys.kind == TrajectoryKeys::Set)
        (call.trajectory.*set)(keys.attachPoints, name);
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_EditRotationKeyframeInterpolationType(LuaPlus::LuaState* state)
{
    // As with the translation types, the parameter types select the two overloads behind the one
    // name.
    return rotationTypeEdit(state, &XTrajectory::EditRotationKeyframeInterpolationType,
                            &XTrajectory::EditRotationKeyframeInterpolationType);
}
int XLuaScript::XTrajectory_EditRotationKeyframeContinuityType(LuaPlus::LuaState* state)
{
    return rotationTypeEdit(state, &XTrajectory::EditRotationKeyframeContinuityType,
                            &XTrajectory::EditRotationKeyframeContinuityType);
}

int XLuaScript::XTrajectory_DeleteRotationKeyframe(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    LuaPlus::LuaObject keysValue;
    extractLuaArguments(state, true, keysValue);
    // The float attach point is used, not the truncated index: 2.5 must not address a key attached
    // at 2.
    const TrajectoryKeys keys = trajectoryKeys(keysValue);
    if (keys.kind == TrajectoryKeys::One)
        call.trajectory.DeleteRotationKeyframe(keys.attachPoint);
    else if (keys.kind == TrajectoryKeys::Set)
        call.trajectory.DeleteRotationKeyframe(keys.attachPoints);
    return trajectoryResult(state);
}

// ---- Safe guards, timing, ray picks and fitting ------------------------------------------

int XLuaScript::XTrajectory_UseSafeGuards(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    bool use = false;
    // The result of the extraction guards the call: `use` starts as false, so without this test a
    // call with no flag would switch the guards off.
    if (extractLuaArguments(state, true, use))
        call.trajectory.UseSafeGuards(use);
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_AddSafeGuard(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    XVector3 centre;
    float radius = 0.0f;
    XDropOff dropOff;
    extractLuaArguments(state, true, centre, radius, dropOff);
    // A guard needs a radius, argument 2. Centre and drop-off may fall back to their defaults.
    if (XLuaNumberGiven(state, 2)) {
        trajectoryLengths(call.scene, centre);
        trajectoryLength(call.scene, radius);
        trajectoryDropOff(call.scene, dropOff);
        call.trajectory.AddSafeGuard(centre, radius, dropOff);
    }
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_EditSafeGuard(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    int position = 0;
    XVector3 centre;
    float radius = 0.0f;
    XDropOff dropOff;
    extractLuaArguments(state, true, position, centre, radius, dropOff);
    // The position comes first here, which moves the radius to argument 3. The position must be an
    // integer and the radius a number; a missing position would otherwise edit guard 0.
    if (XLuaIntegerGiven(state, 1) && XLuaNumberGiven(state, 3)) {
        trajectoryLengths(call.scene, centre);
        trajectoryLength(call.scene, radius);
        trajectoryDropOff(call.scene, dropOff);
        call.trajectory.EditSafeGuard(position, centre, radius, dropOff);
    }
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_DeleteSafeGuard(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    int position = 0;
    // The guard is deleted when the position was read; otherwise the preset 0 would stand for a
    // guard the script never named. The position's range is not checked here.
    if (extractLuaArguments(state, true, position))
        call.trajectory.DeleteSafeGuard(position);
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_SlideTimingOnTrajectory(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    int handleCount = 0;
    KQutils::Vector<int> handles;
    XDropOff dropOff;
    float offset = 0.0f;
    extractLuaArguments(state, true, handleCount, handles, dropOff, offset);
    // The handle count alone is required; the handles, the drop-off and the offset may be left
    // out.
    if (XLuaIntegerGiven(state, 1)) {
        // The drop-off range is the one length among these arguments; `offset` reaches the
        // trajectory unconverted.
        trajectoryDropOff(call.scene, dropOff);
        call.trajectory.SlideTimingOnTrajectory(handleCount, handles, dropOff, offset);
    }
    return trajectoryResult(state);
}

int XLuaScript::XTrajectory_FindRayClosestPointOnCurveParallelProjection(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    XVector3 direction;
    XVector3 point;
    extractLuaArguments(state, true, direction, point);
    // The direction is scaled like a length too. A linear unit is one common factor for x, y and
    // z, so the vector gets longer or shorter but keeps pointing the same way.
    trajectoryLengths(call.scene, direction);
    trajectoryLengths(call.scene, point);
    // Starts at -1, outside the 0 to 1 of a fraction, so a pick that does not write a result
    // answers -1 to the script.
    float fraction = -1.0f;
    call.trajectory.FindRayClosestPointOnCurveParallelProjection(direction, point, fraction);
    // A fraction of the arc length, not a length: no unit to convert.
    return pushFloatOnToStack(state, fraction);
}

int XLuaScript::XTrajectory_FindRayClosestPointOnCurvePerspectiveProjection(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    XVector3 normal;
    XVector3 eye;
    XVector3 point;
    extractLuaArguments(state, true, normal, eye, point);
    // As in the parallel form, converting the normal changes its length and not its direction; eye
    // and point must share one unit for the ray between them.
    trajectoryLengths(call.scene, normal);
    trajectoryLengths(call.scene, eye);
    trajectoryLengths(call.scene, point);
    float fraction = -1.0f;
    call.trajectory.FindRayClosestPointOnCurvePerspectiveProjection(normal, eye, point, fraction);
    return pushFloatOnToStack(state, fraction);
}

int XLuaScript::XTrajectory_FitSampledCurveTranslation(LuaPlus::LuaState* state)
{
    TrajectoryCall call = trajectoryCall(state);
    // The count selects between two unrelated sets of settings: two integers, or five values with
    // the tolerance second. Any other count fits nothing.
    const int count = XLuaArgumentCount(state);
    if (count == 2) {
        int segments = 0;
        int window = 0;
        extractLuaArguments(state, true, segments, window);
        // Both are tested because the preset zeros would otherwise pass for settings the script
        // had chosen.
        if (XLuaIntegerGiven(state, 1) && XLuaIntegerGiven(state, 2))
            call.trajectory.FitSampledCurveTranslation(segments, window);
    } else if (count == 5) {
        int preprocessing = 0;
        float tolerance = 0.0f;
        int iterations = 0;
        int samples = 0;
        int steps = 0;
        extractLuaArguments(state, true, preprocessing, tolerance, iterations, samples, steps);
        // All five must be present. The tolerance may be any number, while the other four have to
        // be integers; a single wrong one cancels the whole fit.
        if (XLuaIntegerGiven(state, 1) && XLuaNumberGiven(state, 2) && XLuaIntegerGiven(state, 3) &&
            XLuaIntegerGiven(state, 4) && XLuaIntegerGiven(state, 5))
            call.trajectory.FitSampledCurveTranslation(preprocessing, tolerance, iterations, samples, steps);
    }
    return trajectoryResult(state);
}

} // namespace KQX
