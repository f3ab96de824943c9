// The vector, quaternion and matrix functions of the core's Lua API. A
// function that changes its value works in place: the result goes back
// into the receiver's table and a new table of the same scene holds it
// too, so scripts use it as a statement or as an expression. Angles cross
// in the scene's display unit; lengths are never converted.

#include "core/application/XScene.h"
#include "core/lua/XLuaScript.h"
#include "core/lua/XLuaUnits.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"

#include <lua5.1/lua.hpp>

#include <type_traits>
#include <utility>

namespace KQX {

namespace {

/// The tolerance of the comparisons when the script gives none.
constexpr float kValueTolerance = 0.001f;

/// Radians as the display unit of `scene`.
float displayAngle(const XDatabase& scene, float radians)
{
    // The parameter is passed by value, so the conversion works on this function's own copy and
    // the caller's radians stay as they were. In a scene that shows degrees, pi comes back as 180.
    XLuaConvertAngle(scene, ToExternalUnits, radians);
    return radians;
}
XVector3 displayAngles(const XDatabase& scene, XVector3 radians)
{
    // All three components go through the angular conversion, so this is meant for vectors whose
    // components are angles. Axes, twist-swing vectors and translations are pushed without it.
    XLuaConvertAngle(scene, ToExternalUnits, radians);
    return radians;
}
/// Angles in the display unit of `scene` as radians.
XVector3 internalAngles(const XDatabase& scene, XVector3 angles)
{
    // The counterpart of displayAngles: with degrees on display, a script's (90, 0, 180) becomes
    // about (1.571, 0, 3.142). It runs after the argument has been read and before the value type
    // sees it, because the rotation setters below are handed radians.
    XLuaConvertAngle(scene, ToInternalUnits, angles);
    return angles;
}

} // namespace

// Shared body of the functions that alter their receiver. Value picks the table reader and writers
// at compile time, and the change does its work on a C++ copy, reading its own arguments from the
// Lua stack while it runs. The lambda's capture list therefore carries meaning: one written with
// [] takes no arguments, while one that reads arguments has to capture state. The template is
// defined in this source file, so the functions using it belong here, below it.
template <typename Value, typename Change>
int XLuaScript::changeValue(LuaPlus::LuaState* state, Change change)
{
    // A change that captures nothing reads no argument: surplus ones are
    // refused as every function refuses them.
    if constexpr (std::is_empty_v<Change>)
        noArguments(state, true);
    // By now a surplus argument to a change without captures has been refused, before the receiver
    // is read or written. The scene comes from the receiver itself and serves both the unit
    // conversions and the table pushed as the result.
    XScene& scene = XSceneFromStack(state, 1);
    if constexpr (std::is_same_v<Value, XVector3>) {
        // The receiver is copied out of its table, so the change never touches the table directly.
        XVector3 value = XVector3FromStack(state, 1);
        // The change reads its arguments here, while the receiver's table still holds the old
        // numbers. A script may thus pass the receiver as its own argument: v:Add(v) on (1, 2, 3)
        // reads (1, 2, 3) for both operands and gives (2, 4, 6). If an argument error leaves this
        // call early, the write below isn't reached and the table keeps its value.
        change(scene, value);
        // The write-back comes after the change and before the result is pushed, while the stack
        // still holds just what the script passed.
        updateVector3OnStack(state, value);
        return pushVector3OnToStack(state, scene, value);
    } else if constexpr (std::is_same_v<Value, XQuaternion>) {
        XQuaternion value = XQuaternionFromStack(state, 1);
        // The same order as for vectors: arguments are read during the change, and the table is
        // rewritten afterwards.
        change(scene, value);
        updateQuaternionOnStack(state, value);
        return pushQuaternionOnToStack(state, scene, value);
    } else {
        // Matrices take this last branch, as does any Value that is neither of the two types
        // tested above. A further value type needs a branch of its own.
        XMatrix value = XMatrixFromStack(state, 1);
        change(scene, value);
        updateMatrixOnStack(state, value);
        return pushMatrixOnToStack(state, scene, value);
    }
}

// Shared body of the functions that compute something from their receiver and leave it alone.
// Value selects how the receiver is read, and the return type of the query selects how the answer
// is pushed, so a new query needs no more than a lambda with the right return type. As in
// changeValue, an empty capture list means that the script may pass no arguments.
template <typename Value, typename Query>
int XLuaScript::queryValue(LuaPlus::LuaState* state, Query query)
{
    if constexpr (std::is_empty_v<Query>)
        noArguments(state, true);
    // Needed even when the query ignores it, because a vector answer is pushed as a table
    // belonging to this scene.
    XScene& scene = XSceneFromStack(state, 1);
    // Declared ahead of the branches because each if constexpr branch has its own scope, and the
    // query below needs the value after them. Value must therefore be default constructible and
    // assignable.
    Value value;
    if constexpr (std::is_same_v<Value, XVector3>)
        value = XVector3FromStack(state, 1);
    else if constexpr (std::is_same_v<Value, XQuaternion>)
        value = XQuaternionFromStack(state, 1);
    else
        value = XMatrixFromStack(state, 1);
    // The receiver is handed over as const, so a query that tries to modify it fails to compile
    // instead of losing the change silently. The answer is held by value, which keeps it
    // independent of the receiver even if the query's call returns something computed from it.
    const auto answer = query(scene, std::as_const(value));
    using Answer = std::remove_const_t<decltype(answer)>;
    // The const of answer has to be stripped first, or none of these comparisons would match. The
    // test for bool matters because a bool converts to float without complaint and would reach Lua
    // as 0 or 1; in Lua the number 0 counts as true. Whatever is neither bool nor XVector3 is
    // pushed as a float and must convert to one.
    if constexpr (std::is_same_v<Answer, bool>)
        return pushBooleanOnToStack(state, answer);
    else if constexpr (std::is_same_v<Answer, XVector3>)
        return pushVector3OnToStack(state, scene, answer);
    else
        return pushFloatOnToStack(state, answer);
}

// Reads the single value argument of a method, where T is a vector, quaternion or matrix. The type
// of the fallback decides what is read, so a caller picks the argument type by what it passes, as
// in XVector3() or XMatrix().
template <typename T>
T XLuaScript::valueArgumentOr(LuaPlus::LuaState* state, T fallback)
{
    // The returned value is settled here. The counting that follows looks at the stack without
    // altering the result.
    fallback = argumentOr(state, fallback);
    // The method form: the receiver at 1, the arguments from 2.
    lua_State* L = state->GetCState();
    constexpr int first = 2, most = std::is_same_v<T, XMatrix> ? 4 : 1;
    int tables = 0;
    while (tables < most && first + tables < lua_gettop(L) && lua_istable(L, first + tables))
        ++tables;
    if (tables > 0)
        atMostArguments(state, true, tables == most ? most : 1);
    return fallback;
}

// Reads one angle in the scene's display unit and returns radians. The RotateX, RotateY and
// RotateZ functions of all three value types use it, so they agree on the unit: with degrees on
// display, 90 arrives as about 1.571. Without an argument the angle is 0, which means no turn.
float XLuaScript::angleArgument(LuaPlus::LuaState* state, const XDatabase& scene)
{
    float angle = argumentOr(state, 0.0f);
    XLuaConvertAngle(scene, ToInternalUnits, angle);
    return angle;
}

// Reads an axis and an angle, in that order, for the axis-angle functions of vectors, quaternions
// and matrices. Callers get the angle in radians already and must not convert it again.
XLuaScript::AxisAngle XLuaScript::axisAngleArguments(LuaPlus::LuaState* state, const XDatabase& scene)
{
    AxisAngle turn;
    // Both arguments are taken in one call, so the axis is consumed before the angle is looked
    // for.
    extractLuaArguments(state, true, turn.axis, turn.angle);
    // Only the angle has a unit. The axis is a direction and passes through as the script gave it.
    XLuaConvertAngle(scene, ToInternalUnits, turn.angle);
    return turn;
}

// ---- Vectors ---------------------------------------------------------------------------

int XLuaScript::XVector3_Add(LuaPlus::LuaState* state)
{
    // The operand is read inside the lambda, which is why state is captured; with an empty capture
    // list changeValue would refuse the operand as surplus.
    return changeValue<XVector3>(state, [&](const XScene&, XVector3& v) { v.Add(valueArgumentOr(state, XVector3())); });
}
int XLuaScript::XVector3_Subtract(LuaPlus::LuaState* state)
{
    return changeValue<XVector3>(state,
                                 [&](const XScene&, XVector3& v) { v.Subtract(valueArgumentOr(state, XVector3())); });
}
// Both operands come from the script, and the receiver takes the result. v:CrossProduct(a, b)
// doesn't use the old v as an operand, unlike XVector3_Add.
int XLuaScript::XVector3_CrossProduct(LuaPlus::LuaState* state)
{
    return changeValue<XVector3>(state, [&](const XScene&, XVector3& v) {
        XVector3 a, b;
        extractLuaArguments(state, true, a, b);
        v.CrossProduct(a, b);
    });
}
int XLuaScript::XVector3_Normalize(LuaPlus::LuaState* state)
{
    return changeValue<XVector3>(state, [](const XScene&, XVector3& v) { v.Normalize(); });
}
int XLuaScript::XVector3_Scale(LuaPlus::LuaState* state)
{
    // A call without a factor scales by 0, not by 1, so it collapses the vector to zero.
    return changeValue<XVector3>(state, [&](const XScene&, XVector3& v) { v.Scale(argumentOr(state, 0.0f)); });
}
int XLuaScript::XVector3_Set(LuaPlus::LuaState* state)
{
    return changeValue<XVector3>(state, [&](const XScene&, XVector3& v) { v.Set(valueArgumentOr(state, XVector3())); });
}
int XLuaScript::XVector3_SetZero(LuaPlus::LuaState* state)
{
    return changeValue<XVector3>(state, [](const XScene&, XVector3& v) { v.SetZero(); });
}
// Reads two end values and then the parameter t, which stays 0 when the script leaves it out. The
// receiver is the destination, not one of the two ends. XVector3_SphericalInterpolate and the
// quaternion versions read the same argument list.
int XLuaScript::XVector3_Interpolate(LuaPlus::LuaState* state)
{
    return changeValue<XVector3>(state, [&](const XScene&, XVector3& v) {
        XVector3 a, b;
        float t = 0.0f;
        extractLuaArguments(state, true, a, b, t);
        v.Interpolate(a, b, t);
    });
}
int XLuaScript::XVector3_SphericalInterpolate(LuaPlus::LuaState* state)
{
    return changeValue<XVector3>(state, [&](const XScene&, XVector3& v) {
        XVector3 a, b;
        float t = 0.0f;
        extractLuaArguments(state, true, a, b, t);
        v.SphericalInterpolate(a, b, t);
    });
}
int XLuaScript::XVector3_Multiply(LuaPlus::LuaState* state)
{
    // The operand is a matrix although the receiver is a vector: the type given to valueArgumentOr
    // follows the operand, while the template argument of changeValue follows the receiver.
    return changeValue<XVector3>(state,
                                 [&](const XScene&, XVector3& v) { v.Multiply(valueArgumentOr(state, XMatrix())); });
}
int XLuaScript::XVector3_ConvertToLocalSpace(LuaPlus::LuaState* state)
{
    return changeValue<XVector3>(
        state, [&](const XScene&, XVector3& v) { v.ConvertToLocalSpace(valueArgumentOr(state, XMatrix())); });
}
int XLuaScript::XVector3_ConvertToWorldSpace(LuaPlus::LuaState* state)
{
    return changeValue<XVector3>(
        state, [&](const XScene&, XVector3& v) { v.ConvertToWorldSpace(valueArgumentOr(state, XMatrix())); });
}
// Takes two matrices, passed on in the script's order. They play different parts in the
// conversion, so swapping a and b here would change the results of existing scripts.
int XLuaScript::XVector3_ConvertParentSpace(LuaPlus::LuaState* state)
{
    return changeValue<XVector3>(state, [&](const XScene&, XVector3& v) {
        XMatrix a, b;
        extractLuaArguments(state, true, a, b);
        v.ConvertParentSpace(a, b);
    });
}
int XLuaScript::XVector3_RotateX(LuaPlus::LuaState* state)
{
    // The scene parameter is named here because the angle needs its display unit. Lambdas that
    // deal with no angle leave it unnamed.
    return changeValue<XVector3>(state,
                                 [&](const XScene& scene, XVector3& v) { v.RotateX(angleArgument(state, scene)); });
}
int XLuaScript::XVector3_RotateY(LuaPlus::LuaState* state)
{
    return changeValue<XVector3>(state,
                                 [&](const XScene& scene, XVector3& v) { v.RotateY(angleArgument(state, scene)); });
}
int XLuaScript::XVector3_RotateZ(LuaPlus::LuaState* state)
{
    return changeValue<XVector3>(state,
                                 [&](const XScene& scene, XVector3& v) { v.RotateZ(angleArgument(state, scene)); });
}
// The script's axis and angle are read before the turn, through the same helper as the quaternion
// and matrix versions.
int XLuaScript::XVector3_RotateAxisAngle(LuaPlus::LuaState* state)
{
    return changeValue<XVector3>(state, [&](const XScene& scene, XVector3& v) {
        const AxisAngle turn = axisAngleArguments(state, scene);
        v.RotateAxisAngle(turn.axis, turn.angle);
    });
}

int XLuaScript::XVector3_DotProduct(LuaPlus::LuaState* state)
{
    return queryValue<XVector3>(
        state, [&](const XScene&, const XVector3& v) { return v.DotProduct(valueArgumentOr(state, XVector3())); });
}
// The distance is in whatever unit the vectors' numbers are in, since lengths aren't converted:
// from (0, 0, 0) to (3, 4, 0) it is 5, however the scene displays lengths.
// XVector3_DistanceSquaredTo gives 25 for the same pair.
int XLuaScript::XVector3_DistanceTo(LuaPlus::LuaState* state)
{
    return queryValue<XVector3>(
        state, [&](const XScene&, const XVector3& v) { return v.DistanceTo(valueArgumentOr(state, XVector3())); });
}
int XLuaScript::XVector3_DistanceSquaredTo(LuaPlus::LuaState* state)
{
    return queryValue<XVector3>(state, [&](const XScene&, const XVector3& v) {
        return v.DistanceSquaredTo(valueArgumentOr(state, XVector3()));
    });
}
int XLuaScript::XVector3_Magnitude(LuaPlus::LuaState* state)
{
    return queryValue<XVector3>(state, [](const XScene&, const XVector3& v) { return v.Magnitude(); });
}
int XLuaScript::XVector3_MagnitudeSquared(LuaPlus::LuaState* state)
{
    // The square of what XVector3_Magnitude returns: 25 against 5 for (3, 4, 0). A script
    // comparing against a limit has to square the limit too.
    return queryValue<XVector3>(state, [](const XScene&, const XVector3& v) { return v.MagnitudeSquared(); });
}
int XLuaScript::XVector3_IsEqual(LuaPlus::LuaState* state)
{
    return queryValue<XVector3>(state, [&](const XScene&, const XVector3& v) {
        XVector3 a;
        // Set before the arguments are extracted, so that it stands when the script passes just
        // the vector to compare with.
        float tolerance = kValueTolerance;
        extractLuaArguments(state, true, a, tolerance);
        return v.IsEqual(a, tolerance);
    });
}
int XLuaScript::XVector3_IsNormal(LuaPlus::LuaState* state)
{
    return queryValue<XVector3>(
        state, [&](const XScene&, const XVector3& v) { return v.IsNormal(argumentOr(state, kValueTolerance)); });
}
int XLuaScript::XVector3_IsZero(LuaPlus::LuaState* state)
{
    return queryValue<XVector3>(
        state, [&](const XScene&, const XVector3& v) { return v.IsZero(argumentOr(state, kValueTolerance)); });
}
int XLuaScript::XVector3_PolarAngleXZ(LuaPlus::LuaState* state)
{
    // The angle is computed in radians and converted on the way out. The lambda captures nothing,
    // so passing an argument is an error.
    return queryValue<XVector3>(
        state, [](const XScene& scene, const XVector3& v) { return displayAngle(scene, v.PolarAngleXZ()); });
}
// The other vector is read first, then the angle between the two is taken in radians and converted
// for the script. Neither vector is changed.
int XLuaScript::XVector3_RelativeAngle(LuaPlus::LuaState* state)
{
    return queryValue<XVector3>(state, [&](const XScene& scene, const XVector3& v) {
        return displayAngle(scene, v.RelativeAngle(valueArgumentOr(state, XVector3())));
    });
}

// ---- Quaternions -------------------------------------------------------------------------

int XLuaScript::XQuaternion_Set(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(
        state, [&](const XScene&, XQuaternion& q) { q.Set(valueArgumentOr(state, XQuaternion())); });
}
int XLuaScript::XQuaternion_SetIdentity(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(state, [](const XScene&, XQuaternion& q) { q.SetIdentity(); });
}
// Takes a matrix and stores its rotation in the receiver. XMatrix_SetRotationQuaternion goes the
// opposite way.
int XLuaScript::XQuaternion_SetQuaternionFromMatrix(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(
        state, [&](const XScene&, XQuaternion& q) { q.SetRotationMatrix(valueArgumentOr(state, XMatrix())); });
}
int XLuaScript::XQuaternion_SetRotationAxisAngle(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(state, [&](const XScene& scene, XQuaternion& q) {
        const AxisAngle turn = axisAngleArguments(state, scene);
        q.SetRotationAxisAngle(turn.axis, turn.angle);
    });
}
// The vector here is passed on unconverted, in contrast to
// XQuaternion_SetRotationTwistSwingAngles, whose components are angles in the display unit. The
// getters keep the same split, so what one form sets is read back in the same form.
int XLuaScript::XQuaternion_SetRotationTwistSwing(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(
        state, [&](const XScene&, XQuaternion& q) { q.SetRotationTwistSwing(valueArgumentOr(state, XVector3())); });
}
int XLuaScript::XQuaternion_SetRotationTwistSwingAngles(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(state, [&](const XScene& scene, XQuaternion& q) {
        // The argument is read in the display unit and turned into radians before the quaternion
        // receives it. Leaving out internalAngles would make a script's 90 degrees count as 90
        // radians.
        q.SetRotationTwistSwingAngles(internalAngles(scene, valueArgumentOr(state, XVector3())));
    });
}
int XLuaScript::XQuaternion_Normalize(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(state, [](const XScene&, XQuaternion& q) { q.Normalize(); });
}
int XLuaScript::XQuaternion_Multiply(LuaPlus::LuaState* state)
{
    // The operand is a matrix, not a second quaternion. A product of two quaternions is reached
    // through XQuaternion_CrossProduct, which takes both from the script.
    return changeValue<XQuaternion>(
        state, [&](const XScene&, XQuaternion& q) { q.Multiply(valueArgumentOr(state, XMatrix())); });
}
int XLuaScript::XQuaternion_CrossProduct(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(state, [&](const XScene&, XQuaternion& q) {
        XQuaternion a, b;
        extractLuaArguments(state, true, a, b);
        q.CrossProduct(a, b);
    });
}
int XLuaScript::XQuaternion_Interpolate(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(state, [&](const XScene&, XQuaternion& q) {
        XQuaternion a, b;
        float t = 0.0f;
        extractLuaArguments(state, true, a, b, t);
        q.Interpolate(a, b, t);
    });
}
int XLuaScript::XQuaternion_SphericalInterpolate(LuaPlus::LuaState* state)
{
    // Like XQuaternion_Interpolate in its arguments, differing in the path taken between the two
    // ends.
    return changeValue<XQuaternion>(state, [&](const XScene&, XQuaternion& q) {
        XQuaternion a, b;
        float t = 0.0f;
        extractLuaArguments(state, true, a, b, t);
        q.SphericalInterpolate(a, b, t);
    });
}
int XLuaScript::XQuaternion_RotateX(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(
        state, [&](const XScene& scene, XQuaternion& q) { q.RotateX(angleArgument(state, scene)); });
}
int XLuaScript::XQuaternion_RotateY(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(
        state, [&](const XScene& scene, XQuaternion& q) { q.RotateY(angleArgument(state, scene)); });
}
int XLuaScript::XQuaternion_RotateZ(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(
        state, [&](const XScene& scene, XQuaternion& q) { q.RotateZ(angleArgument(state, scene)); });
}
int XLuaScript::XQuaternion_RotateAxisAngle(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(state, [&](const XScene& scene, XQuaternion& q) {
        const AxisAngle turn = axisAngleArguments(state, scene);
        XQuaternion axis;
        // The quaternion's RotateAxisAngle is given its axis as an XQuaternion, so the vector from
        // the script is packed into one first. XQuaternion_SetRotationAxisAngle takes the vector
        // as it is.
        axis.Set(turn.axis);
        q.RotateAxisAngle(axis, turn.angle);
    });
}
int XLuaScript::XQuaternion_ConvertToLocalSpace(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(
        state, [&](const XScene&, XQuaternion& q) { q.ConvertToLocalSpace(valueArgumentOr(state, XMatrix())); });
}
int XLuaScript::XQuaternion_ConvertToWorldSpace(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(
        state, [&](const XScene&, XQuaternion& q) { q.ConvertToWorldSpace(valueArgumentOr(state, XMatrix())); });
}
// The matrices are read in the same order as in the vector and matrix versions, which keeps the
// three interchangeable for scripts.
int XLuaScript::XQuaternion_ConvertParentSpace(LuaPlus::LuaState* state)
{
    return changeValue<XQuaternion>(state, [&](const XScene&, XQuaternion& q) {
        XMatrix a, b;
        extractLuaArguments(state, true, a, b);
        q.ConvertParentSpace(a, b);
    });
}

int XLuaScript::XQuaternion_DotProduct(LuaPlus::LuaState* state)
{
    return queryValue<XQuaternion>(state, [&](const XScene&, const XQuaternion& q) {
        return q.DotProduct(valueArgumentOr(state, XQuaternion()));
    });
}
int XLuaScript::XQuaternion_Magnitude(LuaPlus::LuaState* state)
{
    return queryValue<XQuaternion>(state, [](const XScene&, const XQuaternion& q) { return q.Magnitude(); });
}
int XLuaScript::XQuaternion_MagnitudeSquared(LuaPlus::LuaState* state)
{
    return queryValue<XQuaternion>(state, [](const XScene&, const XQuaternion& q) { return q.MagnitudeSquared(); });
}
int XLuaScript::XQuaternion_IsEqual(LuaPlus::LuaState* state)
{
    return queryValue<XQuaternion>(state, [&](const XScene&, const XQuaternion& q) {
        XQuaternion a;
        // The default has to be in place before the extraction, as in the vector comparison.
        float tolerance = kValueTolerance;
        extractLuaArguments(state, true, a, tolerance);
        return q.IsEqual(a, tolerance);
    });
}
int XLuaScript::XQuaternion_IsNormal(LuaPlus::LuaState* state)
{
    return queryValue<XQuaternion>(
        state, [&](const XScene&, const XQuaternion& q) { return q.IsNormal(argumentOr(state, kValueTolerance)); });
}
int XLuaScript::XQuaternion_IsIdentity(LuaPlus::LuaState* state)
{
    return queryValue<XQuaternion>(
        state, [&](const XScene&, const XQuaternion& q) { return q.IsIdentity(argumentOr(state, kValueTolerance)); });
}
int XLuaScript::XQuaternion_RotationAngle(LuaPlus::LuaState* state)
{
    // With degrees on display, a quarter turn is reported as 90. The matching axis comes from
    // XQuaternion_RotationAxis and carries no unit.
    return queryValue<XQuaternion>(
        state, [](const XScene& scene, const XQuaternion& q) { return displayAngle(scene, q.RotationAngle()); });
}
int XLuaScript::XQuaternion_RotationAxis(LuaPlus::LuaState* state)
{
    // Returning an XVector3 makes queryValue push a vector table instead of a number.
    return queryValue<XQuaternion>(state, [](const XScene&, const XQuaternion& q) { return q.RotationAxis(); });
}
int XLuaScript::XQuaternion_RotationTwistSwing(LuaPlus::LuaState* state)
{
    return queryValue<XQuaternion>(state, [](const XScene&, const XQuaternion& q) { return q.RotationTwistSwing(); });
}
// The angles leave in the display unit, so a script can feed them straight back to
// XQuaternion_SetRotationTwistSwingAngles.
int XLuaScript::XQuaternion_RotationTwistSwingAngles(LuaPlus::LuaState* state)
{
    return queryValue<XQuaternion>(state, [](const XScene& scene, const XQuaternion& q) {
        return displayAngles(scene, q.RotationTwistSwingAngles());
    });
}
int XLuaScript::XQuaternion_RelativeAngle(LuaPlus::LuaState* state)
{
    return queryValue<XQuaternion>(state, [&](const XScene& scene, const XQuaternion& q) {
        return displayAngle(scene, q.RelativeAngle(valueArgumentOr(state, XQuaternion())));
    });
}

// ---- Matrices ------------------------------------------------------------------------------

int XLuaScript::XMatrix_Set(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state, [&](const XScene&, XMatrix& m) { m.Set(valueArgumentOr(state, XMatrix())); });
}
int XLuaScript::XMatrix_SetIdentity(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state, [](const XScene&, XMatrix& m) { m.SetIdentity(); });
}
int XLuaScript::XMatrix_SetZero(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state, [](const XScene&, XMatrix& m) { m.SetZero(); });
}
// The axis is stored as given, without any unit conversion. The same holds for the Y and Z
// setters.
int XLuaScript::XMatrix_SetXAxis(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state,
                                [&](const XScene&, XMatrix& m) { m.SetXAxis(valueArgumentOr(state, XVector3())); });
}
int XLuaScript::XMatrix_SetYAxis(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state,
                                [&](const XScene&, XMatrix& m) { m.SetYAxis(valueArgumentOr(state, XVector3())); });
}
int XLuaScript::XMatrix_SetZAxis(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state,
                                [&](const XScene&, XMatrix& m) { m.SetZAxis(valueArgumentOr(state, XVector3())); });
}
// The translation is taken in the numbers the script uses, and XMatrix_Translation returns them
// the same way. Converting lengths in one of the two would break the round trip.
int XLuaScript::XMatrix_SetTranslation(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(
        state, [&](const XScene&, XMatrix& m) { m.SetTranslation(valueArgumentOr(state, XVector3())); });
}
int XLuaScript::XMatrix_Translate(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state,
                                [&](const XScene&, XMatrix& m) { m.Translate(valueArgumentOr(state, XVector3())); });
}
int XLuaScript::XMatrix_SetRotation(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state, [&](const XScene& scene, XMatrix& m) {
        // The second argument, 0, selects the rotation order. XMatrix_Rotate and XMatrix_Rotation
        // pass the same 0, so setting, adding and reading angles agree; a different order in one
        // of them would make scripts read back other angles than they set.
        m.SetRotationEulerAngles(internalAngles(scene, valueArgumentOr(state, XVector3())), 0);
    });
}
// Lets the script choose the rotation order by name. XMatrix_Rotation still reads with order 0, so
// angles set here under a different order generally don't come back as the same three numbers.
int XLuaScript::XMatrix_SetRotationGeneralEulers(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state, [&](const XScene& scene, XMatrix& m) {
        XVector3 angles;
        std::wstring order; // no name, or one that is not among the six, is "XYZ"
        extractLuaArguments(state, true, angles, order);
        // The conversion waits until both arguments are extracted, because extraction yields the
        // script's own numbers in the display unit.
        m.SetRotationEulerAngles(internalAngles(scene, angles), order);
    });
}
int XLuaScript::XMatrix_SetRotationAxisAngle(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state, [&](const XScene& scene, XMatrix& m) {
        const AxisAngle turn = axisAngleArguments(state, scene);
        m.SetRotationAxisAngle(turn.axis, turn.angle);
    });
}
int XLuaScript::XMatrix_SetRotationQuaternion(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(
        state, [&](const XScene&, XMatrix& m) { m.SetRotationQuaternion(valueArgumentOr(state, XQuaternion())); });
}
int XLuaScript::XMatrix_SetRotationTwistSwing(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(
        state, [&](const XScene&, XMatrix& m) { m.SetRotationTwistSwing(valueArgumentOr(state, XVector3())); });
}
int XLuaScript::XMatrix_SetRotationTwistSwingAngles(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state, [&](const XScene& scene, XMatrix& m) {
        m.SetRotationTwistSwingAngles(internalAngles(scene, valueArgumentOr(state, XVector3())));
    });
}
// Turns the matrix further by the given angles, where XMatrix_SetRotation puts a rotation in place
// of the old one.
int XLuaScript::XMatrix_Rotate(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state, [&](const XScene& scene, XMatrix& m) {
        m.RotateByEulerAngles(internalAngles(scene, valueArgumentOr(state, XVector3())), 0);
    });
}
int XLuaScript::XMatrix_RotateX(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state,
                                [&](const XScene& scene, XMatrix& m) { m.RotateX(angleArgument(state, scene)); });
}
int XLuaScript::XMatrix_RotateY(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state,
                                [&](const XScene& scene, XMatrix& m) { m.RotateY(angleArgument(state, scene)); });
}
int XLuaScript::XMatrix_RotateZ(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state,
                                [&](const XScene& scene, XMatrix& m) { m.RotateZ(angleArgument(state, scene)); });
}
int XLuaScript::XMatrix_RotateAxisAngle(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state, [&](const XScene& scene, XMatrix& m) {
        const AxisAngle turn = axisAngleArguments(state, scene);
        // RotateByAxisAngle adds to the rotation already there; XMatrix_SetRotationAxisAngle uses
        // the same arguments to replace it.
        m.RotateByAxisAngle(turn.axis, turn.angle);
    });
}
int XLuaScript::XMatrix_Multiply(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state,
                                [&](const XScene&, XMatrix& m) { m.Multiply(valueArgumentOr(state, XMatrix())); });
}
int XLuaScript::XMatrix_Invert(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state, [](const XScene&, XMatrix& m) { m.Invert(); });
}
int XLuaScript::XMatrix_Transpose(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state, [](const XScene&, XMatrix& m) { m.Transpose(); });
}
int XLuaScript::XMatrix_Transpose3x3(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state, [](const XScene&, XMatrix& m) { m.Transpose3x3(); });
}
int XLuaScript::XMatrix_Orthonormalize(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state, [](const XScene&, XMatrix& m) { m.Orthonormalize(); });
}
int XLuaScript::XMatrix_ScaleBy(LuaPlus::LuaState* state)
{
    // As with vectors, a missing factor counts as 0 and not as 1.
    return changeValue<XMatrix>(state, [&](const XScene&, XMatrix& m) { m.ScaleBy(argumentOr(state, 0.0f)); });
}
int XLuaScript::XMatrix_Mirror(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state,
                                [&](const XScene&, XMatrix& m) { m.Mirror(valueArgumentOr(state, XQuaternion())); });
}
int XLuaScript::XMatrix_ConvertToLocalSpace(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(
        state, [&](const XScene&, XMatrix& m) { m.ConvertToLocalSpace(valueArgumentOr(state, XMatrix())); });
}
int XLuaScript::XMatrix_ConvertToWorldSpace(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(
        state, [&](const XScene&, XMatrix& m) { m.ConvertToWorldSpace(valueArgumentOr(state, XMatrix())); });
}
// The receiver is the matrix being converted, and a and b are passed on in the script's order.
int XLuaScript::XMatrix_ConvertParentSpace(LuaPlus::LuaState* state)
{
    return changeValue<XMatrix>(state, [&](const XScene&, XMatrix& m) {
        XMatrix a, b;
        extractLuaArguments(state, true, a, b);
        m.ConvertParentSpace(a, b);
    });
}

int XLuaScript::XMatrix_Determinant(LuaPlus::LuaState* state)
{
    return queryValue<XMatrix>(state, [](const XScene&, const XMatrix& m) { return m.Determinant(); });
}
int XLuaScript::XMatrix_IsEqual(LuaPlus::LuaState* state)
{
    return queryValue<XMatrix>(state, [&](const XScene&, const XMatrix& m) {
        XMatrix a;
        float tolerance = kValueTolerance;
        extractLuaArguments(state, true, a, tolerance);
        return m.IsEqual(a, tolerance);
    });
}
// Unlike the quaternion's test, this one accepts no tolerance: its lambda captures nothing, so an
// argument is refused.
int XLuaScript::XMatrix_IsIdentity(LuaPlus::LuaState* state)
{
    return queryValue<XMatrix>(state, [](const XScene&, const XMatrix& m) { return m.IsIdentity(); });
}
int XLuaScript::XMatrix_IsIsotropic(LuaPlus::LuaState* state)
{
    return queryValue<XMatrix>(state, [](const XScene&, const XMatrix& m) { return m.IsIsotropic(); });
}
// The script gets a table of its own, built from a copy of the axis. Changing that table leaves
// the matrix as it is; the axis has to go back through XMatrix_SetXAxis. The other axes and the
// translation behave alike.
int XLuaScript::XMatrix_XAxis(LuaPlus::LuaState* state)
{
    return queryValue<XMatrix>(state, [](const XScene&, const XMatrix& m) { return m.XAxis(); });
}
int XLuaScript::XMatrix_YAxis(LuaPlus::LuaState* state)
{
    return queryValue<XMatrix>(state, [](const XScene&, const XMatrix& m) { return m.YAxis(); });
}
int XLuaScript::XMatrix_ZAxis(LuaPlus::LuaState* state)
{
    return queryValue<XMatrix>(state, [](const XScene&, const XMatrix& m) { return m.ZAxis(); });
}
int XLuaScript::XMatrix_Translation(LuaPlus::LuaState* state)
{
    return queryValue<XMatrix>(state, [](const XScene&, const XMatrix& m) { return m.Translation(); });
}
int XLuaScript::XMatrix_Scale(LuaPlus::LuaState* state)
{
    return queryValue<XMatrix>(state, [](const XScene&, const XMatrix& m) { return m.Scale(); });
}
// Returns the rotation as three Euler angles in the display unit, in the form XMatrix_SetRotation
// accepts. Different angle triples can describe one rotation, so a script shouldn't count on
// getting back the exact numbers it set.
int XLuaScript::XMatrix_Rotation(LuaPlus::LuaState* state)
{
    return queryValue<XMatrix>(
        state, [](const XScene& scene, const XMatrix& m) { return displayAngles(scene, m.RotationEulerAngles(0)); });
}
int XLuaScript::XMatrix_RotationAxis(LuaPlus::LuaState* state)
{
    return queryValue<XMatrix>(state, [](const XScene&, const XMatrix& m) { return m.RotationAxis(); });
}
int XLuaScript::XMatrix_RotationAngle(LuaPlus::LuaState* state)
{
    return queryValue<XMatrix>(
        state, [](const XScene& scene, const XMatrix& m) { return displayAngle(scene, m.RotationAngle()); });
}
// Pushed without unit conversion, matching XMatrix_SetRotationTwistSwing. The version with angles
// below converts all three components.
int XLuaScript::XMatrix_RotationTwistSwing(LuaPlus::LuaState* state)
{
    return queryValue<XMatrix>(state, [](const XScene&, const XMatrix& m) { return m.RotationTwistSwing(); });
}
int XLuaScript::XMatrix_RotationTwistSwingAngles(LuaPlus::LuaState* state)
{
    return queryValue<XMatrix>(state, [](const XScene& scene, const XMatrix& m) {
        return displayAngles(scene, m.RotationTwistSwingAngles());
    });
}

} // namespace KQX
