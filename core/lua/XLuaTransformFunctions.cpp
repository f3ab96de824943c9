// The transform, joint-limit, IK-handle and physics-body functions of the
// core's Lua API: the local and world matrix, translation, rotation and
// scale of transforms in the scene's display units, moving and turning
// them, aligning axes and limits, and a few rig operations.

#include "core/animation/XTrajectory.h"
#include "core/application/XScene.h"
#include "core/lua/XLuaScript.h"
#include "core/lua/XLuaUnits.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTransformObjects.h"

#include <type_traits>

namespace KQX {

namespace {

/// The local or world matrix as the node computes it now; the identity for
/// a handle that is no transform (whose attributes at those positions are
/// something else).
XMatrix transformLocalMatrix(const XTransform& transform)
{
    return transform.IsValid() ? transform.LocalMatrix().Matrix() : XMatrix();
}
// Differs from transformLocalMatrix only in the matrix it asks for. The world readers below go
// through it, so they share its identity fallback: an invalid handle reads as zero translation and
// no rotation.
XMatrix transformWorldMatrix(const XTransform& transform)
{
    return transform.IsValid() ? transform.WorldMatrix().Matrix() : XMatrix();
}

// These small readers all take just the transform, so that their addresses fit the read parameter
// of transformValue. What they return is still in internal units; the conversion happens there,
// after the read.
XVector3 transformLocalTranslation(const XTransform& t) { return transformLocalMatrix(t).Translation(); }
XVector3 transformWorldTranslation(const XTransform& t) { return transformWorldMatrix(t).Translation(); }
// Always decomposed in the order "XYZ", whatever the transform's own order.
XVector3 transformLocalEulerAngles(const XTransform& t) { return transformLocalMatrix(t).RotationEulerAngles(0); }
XVector3 transformWorldEulerAngles(const XTransform& t) { return transformWorldMatrix(t).RotationEulerAngles(0); }
// Axis and angle are two halves of one rotation, but each reader computes the matrix anew. A
// script that fetches both gets a matching pair only if the transform has not changed between the
// two calls.
XVector3 transformLocalRotationAxis(const XTransform& t) { return transformLocalMatrix(t).RotationAxis(); }
XVector3 transformWorldRotationAxis(const XTransform& t) { return transformWorldMatrix(t).RotationAxis(); }
float transformLocalRotationAngle(const XTransform& t) { return transformLocalMatrix(t).RotationAngle(); }
float transformWorldRotationAngle(const XTransform& t) { return transformWorldMatrix(t).RotationAngle(); }
// Scale is asked of the transform itself and not taken from the matrix helpers, unlike the readers
// above.
XVector3 transformLocalScale(const XTransform& t) { return t.LocalScale(); }
XVector3 transformWorldScale(const XTransform& t) { return t.WorldScale(); }

/// The conversion of values that cross unchanged (axes, scales).
void keepTransformUnits(const XDatabase&, XUnitConversionType, XVector3&) {}

} // namespace

// Shared body of the getters: read picks the value out of the transform, convert turns it from
// internal to display units, and the type Value decides how it is pushed. A new getter needs only
// a reader and a converter with the same Value. The int returned is the push function's own
// result, which tells Lua how many values the call yields.
template <typename Value>
int XLuaScript::transformValue(LuaPlus::LuaState* state, Value (*read)(const XTransform&),
                               void (*convert)(const XDatabase&, XUnitConversionType, Value&))
{
    XScene& scene = XSceneFromStack(state, 1);
    // A copy held by value, so the conversion in place below changes only what the script receives
    // and never the transform.
    Value value = read(XTransformFromStack(state, 1));
    // This has to come before the push, because the script must see display units. Values without
    // a unit pass through keepTransformUnits, which leaves them alone, so this step needs no
    // special case.
    convert(scene, ToExternalUnits, value);
    // The choice is made at compile time, and the branches not taken are not instantiated; with a
    // plain if, each push would have to compile for every Value. The last branch takes whatever is
    // neither matrix nor vector, so a further Value type needs its own branch ahead of it.
    if constexpr (std::is_same_v<Value, XMatrix>)
        return pushMatrixOnToStack(state, scene, value);
    else if constexpr (std::is_same_v<Value, XVector3>)
        return pushVector3OnToStack(state, scene, value);
    else
        return pushFloatOnToStack(state, value);
}

// Shared body of the edits that take no argument besides the transform. The reference returned by
// the operation is ignored, and the transform itself is pushed so that a script can chain calls on
// it.
int XLuaScript::transformOperation(LuaPlus::LuaState* state, XTransform& (XTransform::*operation)())
{
    XTransform transform = XTransformFromStack(state, 1);
    (transform.*operation)();
    return pushObjectOnToStack(state, transform);
}

// Shared body of the edits that take one vector. The caller's convert must suit the meaning of the
// vector: length for translations, angle for rotations, none for scales. Only the scale setter
// passes its own fallback; the others rely on the declared default.
int XLuaScript::transformVectorEdit(LuaPlus::LuaState* state, XTransform& (XTransform::*edit)(const XVector3&),
                                    void (*convert)(const XDatabase&, XUnitConversionType, XVector3&),
                                    const XVector3& fallback)
{
    XTransform transform = XTransformFromStack(state, 1);
    XVector3 value = argumentOr(state, fallback);
    // The fallback goes through the same conversion as a script's vector, so it too counts as a
    // display-unit value. The scale fallback (1, 1, 1) survives only because its converter does
    // nothing; a length conversion with a factor of 100, say, would make it (100, 100, 100).
    convert(transform.Scene(), ToInternalUnits, value);
    (transform.*edit)(value);
    return pushObjectOnToStack(state, transform);
}

int XLuaScript::transformMatrixEdit(LuaPlus::LuaState* state, XTransform& (XTransform::*edit)(const XMatrix&, int))
{
    XTransform transform = XTransformFromStack(state, 1);
    // Without a matrix argument this is the identity, so calling a matrix setter with nothing
    // resets the matrix it sets.
    XMatrix matrix = argumentOr(state, XMatrix());
    // Only the translation carries a length unit. The rotation and scale part holds pure ratios,
    // where a factor of 2 means double in any unit, so converting the whole matrix would distort
    // it.
    XLuaConvertMatrixTranslation(transform.Scene(), ToInternalUnits, matrix);
    (transform.*edit)(matrix, 0);
    return pushObjectOnToStack(state, transform);
}

// Shared body of the edits that take an axis and an angle. Unlike the vector edits it has no
// convert parameter, since all its callers need the same treatment of the two values.
int XLuaScript::transformAxisAngleEdit(LuaPlus::LuaState* state,
                                       XTransform& (XTransform::*edit)(const XVector3&, float))
{
    XTransform transform = XTransformFromStack(state, 1);
    // The scene is handed over because the angle's display unit is a matter of the scene. The
    // angle comes back ready for the edit and must not be converted a second time here.
    const AxisAngle turn = axisAngleArguments(state, transform.Scene());
    (transform.*edit)(turn.axis, turn.angle);
    return pushObjectOnToStack(state, transform);
}

// ---- Reading --------------------------------------------------------------------------

int XLuaScript::XTransform_GetTransform(LuaPlus::LuaState* state)
{
    // The counterpart of XTransform_SetTransform: the translation is converted outward here and
    // inward there, so a matrix read by a script can be passed back as it is.
    return transformValue(state, &transformLocalMatrix, &XLuaConvertMatrixTranslation);
}
int XLuaScript::XTransform_GetTranslation(LuaPlus::LuaState* state)
{
    return transformValue(state, &transformLocalTranslation, &XLuaConvertLength);
}
int XLuaScript::XTransform_GetRotation(LuaPlus::LuaState* state)
{
    // The explicit Value settles which form of XLuaConvertAngle is meant: the one for three angles
    // here, the one for a single float in the rotation-angle getters.
    return transformValue<XVector3>(state, &transformLocalEulerAngles, &XLuaConvertAngle);
}
int XLuaScript::XTransform_GetRotationAxis(LuaPlus::LuaState* state)
{
    // An axis is a direction, so neither the length nor the angle unit applies to it.
    return transformValue(state, &transformLocalRotationAxis, &keepTransformUnits);
}
int XLuaScript::XTransform_GetRotationAngle(LuaPlus::LuaState* state)
{
    return transformValue<float>(state, &transformLocalRotationAngle, &XLuaConvertAngle);
}
int XLuaScript::XTransform_GetScale(LuaPlus::LuaState* state)
{
    return transformValue(state, &transformLocalScale, &keepTransformUnits);
}
int XLuaScript::XTransform_GetWorldTransform(LuaPlus::LuaState* state)
{
    return transformValue(state, &transformWorldMatrix, &XLuaConvertMatrixTranslation);
}
int XLuaScript::XTransform_GetWorldTranslation(LuaPlus::LuaState* state)
{
    return transformValue(state, &transformWorldTranslation, &XLuaConvertLength);
}
int XLuaScript::XTransform_GetWorldRotation(LuaPlus::LuaState* state)
{
    return transformValue<XVector3>(state, &transformWorldEulerAngles, &XLuaConvertAngle);
}
int XLuaScript::XTransform_GetWorldRotationAxis(LuaPlus::LuaState* state)
{
    return transformValue(state, &transformWorldRotationAxis, &keepTransformUnits);
}
int XLuaScript::XTransform_GetWorldRotationAngle(LuaPlus::LuaState* state)
{
    return transformValue<float>(state, &transformWorldRotationAngle, &XLuaConvertAngle);
}
int XLuaScript::XTransform_GetWorldScale(LuaPlus::LuaState* state)
{
    return transformValue(state, &transformWorldScale, &keepTransformUnits);
}

int XLuaScript::XTransform_GetRotationOrder(LuaPlus::LuaState* state)
{
    // An invalid handle gives an empty string, which a script can tell apart from any real order
    // name.
    const XTransform transform = XTransformFromStack(state, 1);
    return pushStringOnToStack(state, transform.IsValid() ? transform.RotationEulerOrder().EnumerationString()
                                                          : std::wstring());
}

// ---- Setting ---------------------------------------------------------------------------

int XLuaScript::XTransform_SetIdentity(LuaPlus::LuaState* state)
{
    return transformOperation(state, &XTransform::SetIdentity);
}
int XLuaScript::XTransform_FreezeRotation(LuaPlus::LuaState* state)
{
    return transformOperation(state, &XTransform::FreezeRotation);
}
int XLuaScript::XTransform_SetTransform(LuaPlus::LuaState* state)
{
    return transformMatrixEdit(state, &XTransform::SetLocalMatrix);
}
int XLuaScript::XTransform_SetWorldTransform(LuaPlus::LuaState* state)
{
    return transformMatrixEdit(state, &XTransform::SetWorldMatrix);
}
int XLuaScript::XTransform_SetTranslation(LuaPlus::LuaState* state)
{
    return transformVectorEdit(state, &XTransform::SetTranslation, &XLuaConvertLength);
}
int XLuaScript::XTransform_SetWorldTranslation(LuaPlus::LuaState* state)
{
    return transformVectorEdit(state, &XTransform::SetWorldTranslation, &XLuaConvertLength);
}
int XLuaScript::XTransform_Translate(LuaPlus::LuaState* state)
{
    return transformVectorEdit(state, &XTransform::Translate, &XLuaConvertLength);
}
int XLuaScript::XTransform_WorldTranslate(LuaPlus::LuaState* state)
{
    return transformVectorEdit(state, &XTransform::WorldTranslate, &XLuaConvertLength);
}
int XLuaScript::XTransform_SetRotation(LuaPlus::LuaState* state)
{
    // Each of the three components is an angle in the display unit, the same unit in which
    // XTransform_GetRotation reports them.
    return transformVectorEdit(state, &XTransform::SetRotationEulerAngles, &XLuaConvertAngle);
}
int XLuaScript::XTransform_SetWorldRotation(LuaPlus::LuaState* state)
{
    return transformVectorEdit(state, &XTransform::SetWorldRotationEulerAngles, &XLuaConvertAngle);
}
int XLuaScript::XTransform_Rotate(LuaPlus::LuaState* state)
{
    return transformVectorEdit(state, &XTransform::RotateByEulerAngles, &XLuaConvertAngle);
}
int XLuaScript::XTransform_WorldRotate(LuaPlus::LuaState* state)
{
    // In the transform's own rotation order.
    return transformVectorEdit(state, &XTransform::WorldRotateByEulerAngles, &XLuaConvertAngle);
}
int XLuaScript::XTransform_SetScale(LuaPlus::LuaState* state)
{
    // Without an argument the unit scale: a zero scale would collapse the
    // transform and leave its matrix without an inverse.
    return transformVectorEdit(state, &XTransform::SetScale, &keepTransformUnits, XVector3(1.0f, 1.0f, 1.0f));
}
// The angle of every axis-angle function is in the display unit.
int XLuaScript::XTransform_SetRotationAxisAngle(LuaPlus::LuaState* state)
{
    return transformAxisAngleEdit(state, &XTransform::SetRotationAxisAngle);
}
int XLuaScript::XTransform_SetWorldRotationAxisAngle(LuaPlus::LuaState* state)
{
    return transformAxisAngleEdit(state, &XTransform::SetWorldRotationAxisAngle);
}
int XLuaScript::XTransform_RotateAxisAngle(LuaPlus::LuaState* state)
{
    return transformAxisAngleEdit(state, &XTransform::RotateByAxisAngle);
}
int XLuaScript::XTransform_WorldRotateAxisAngle(LuaPlus::LuaState* state)
{
    return transformAxisAngleEdit(state, &XTransform::WorldRotateByAxisAngle);
}

// Changing the order does not change how the rotation getters report: they go on decomposing in
// XYZ. Edits that work in the transform's own order, such as XTransform_WorldRotate, do follow it.
int XLuaScript::XTransform_SetRotationOrder(LuaPlus::LuaState* state)
{
    // Without a string argument the order goes back to XYZ. The literal is wrapped so that
    // argumentOr deals with a std::wstring and not with a character pointer.
    const std::wstring order = argumentOr(state, std::wstring(L"XYZ"));
    XTransform transform = XTransformFromStack(state, 1);
    // A name that is not one of the six choices sets nothing.
    if (transform.IsValid())
        transform.RotationEulerOrder().SetEnumeration(order);
    // The transform is pushed whether or not the order was set, so the result does not tell a
    // script if the name was accepted.
    return pushObjectOnToStack(state, transform);
}

int XLuaScript::XTransform_AlignAxis(LuaPlus::LuaState* state)
{
    const std::wstring axis = argumentOr(state, std::wstring());
    XTransform transform = XTransformFromStack(state, 1);
    // The alignment mode is fixed here and a script can choose only the axis. Transforms use the
    // average of the children, while XJointLimit_AlignLimit uses the first child. Without an
    // argument the axis name is empty.
    transform.AlignAxis(axis, AlignToChildAverage);
    return pushObjectOnToStack(state, transform);
}

int XLuaScript::XTransform_CreateTrajectory(LuaPlus::LuaState* state)
{
    XTransform transform = XTransformFromStack(state, 1);
    transform.CreateTrajectory();
    // The script gets the transform back and not the trajectory, in line with the other edits.
    return pushObjectOnToStack(state, transform);
}

// ---- Joint limits, IK handles and physics bodies ------------------------------------

int XLuaScript::XJointLimit_AlignLimit(LuaPlus::LuaState* state)
{
    const std::wstring axis = argumentOr(state, std::wstring());
    XJointLimit limit = XJointLimitFromStack(state, 1);
    limit.AlignJointLimit(axis, AlignToFirstChild);
    return pushObjectOnToStack(state, limit);
}

// The boolean is passed on as it is, and the limit is pushed afterwards for chaining.
int XLuaScript::XJointLimit_SnapOffsetClosestAxis(LuaPlus::LuaState* state)
{
    // Without a boolean the limit itself stays where it is.
    const bool rotateLimit = argumentOr(state, false);
    XJointLimit limit = XJointLimitFromStack(state, 1);
    limit.SnapOffsetClosestAxis(rotateLimit);
    return pushObjectOnToStack(state, limit);
}

// This and the next two functions are plain look-ups: they push the related object in place of the
// handle, so a chained call continues on that object.
int XLuaScript::XIKHandle_Solver(LuaPlus::LuaState* state)
{
    return pushObjectOnToStack(state, XIKHandleFromStack(state, 1).Solver());
}

int XLuaScript::XIKHandle_RootJoint(LuaPlus::LuaState* state)
{
    return pushObjectOnToStack(state, XIKHandleFromStack(state, 1).RootJoint());
}

int XLuaScript::XIKHandle_EndEffectorTransform(LuaPlus::LuaState* state)
{
    return pushObjectOnToStack(state, XIKHandleFromStack(state, 1).EndEffectorTransform());
}

// Takes no size from the script; the body works out its own and is then pushed back for chaining.
int XLuaScript::XPhysicsBody_AutoSize(LuaPlus::LuaState* state)
{
    XPhysicsBody body = XPhysicsBodyFromStack(state, 1);
    body.AutoSize();
    return pushObjectOnToStack(state, body);
}

} // namespace KQX
