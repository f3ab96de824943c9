// The attribute functions of the core's Lua API: identity and flags, child
// attributes, values of every type, arrays and connections. Values cross in
// the scene's display units where the attribute has a unit (Float, Double);
// element positions count from 1. The key and curve functions are in
// XLuaAttributeKeyFunctions.cpp.

#include "core/application/XScene.h"
#include "core/lua/XLuaArgumentChecks.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XObject.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "database/attributes/AttributeType.h"

#include <lua5.1/lua.hpp>

namespace KQX {

namespace {

/// How a value of an attribute crosses the Lua boundary: one form for each
/// pair of a single-value type and its array type.
enum class AttributeValueForm {
    Integer,
    Boolean,
    Enumeration,
    Float,
    Double,
    String,
    Vector,
    Matrix,
    Quaternion,
    Pointer,
    // A type that no other form covers: reading it gives 0 and writing it is refused.
    None
};

struct AttributeValueKind {
    AttributeValueForm form = AttributeValueForm::None;
    // Read by attributeAppends alone; reads, sets and inserts go by the form, since the single and
    // array types share their accessors.
    bool array = false;
};

// Sorts an attribute into the form that both reading and writing switch on. The reference tests
// come first, so the type number is consulted only for attributes that are not object references.
AttributeValueKind attributeValueKind(const XAttribute& attribute)
{
    using Form = AttributeValueForm;
    // Pointer arrays have no type number of their own.
    if (attribute.IsObjectRef() || attribute.IsObjectRefArray())
        return {Form::Pointer, attribute.IsObjectRefArray()};
    // Each pair of cases shares one return, and comparing the type again yields the array flag:
    // AT_FLOAT_ARRAY gives Float with array true, AT_FLOAT gives Float with array false.
    switch (attribute.Type()) {
    case db::AT_INT:
    case db::AT_INT_ARRAY:
        return {Form::Integer, attribute.Type() == db::AT_INT_ARRAY};
    case db::AT_BOOL:
    case db::AT_BOOL_ARRAY:
        return {Form::Boolean, attribute.Type() == db::AT_BOOL_ARRAY};
    case db::AT_ENUM:
    case db::AT_ENUM_ARRAY:
        return {Form::Enumeration, attribute.Type() == db::AT_ENUM_ARRAY};
    case db::AT_FLOAT:
    case db::AT_FLOAT_ARRAY:
        return {Form::Float, attribute.Type() == db::AT_FLOAT_ARRAY};
    case db::AT_DOUBLE:
    case db::AT_DOUBLE_ARRAY:
        return {Form::Double, attribute.Type() == db::AT_DOUBLE_ARRAY};
    case db::AT_STRING:
    case db::AT_STRING_ARRAY:
        return {Form::String, attribute.Type() == db::AT_STRING_ARRAY};
    case db::AT_VECTOR3:
    case db::AT_VECTOR3_ARRAY:
        return {Form::Vector, attribute.Type() == db::AT_VECTOR3_ARRAY};
    case db::AT_MATRIX34:
    case db::AT_MATRIX34_ARRAY:
        return {Form::Matrix, attribute.Type() == db::AT_MATRIX34_ARRAY};
    case db::AT_QUATERNION:
    case db::AT_QUATERNION_ARRAY:
        return {Form::Quaternion, attribute.Type() == db::AT_QUATERNION_ARRAY};
    default:
        return {};
    }
}

/// Whether `add` takes a value of this kind: the array types, and the
/// single Pointer (the core then changes nothing).
bool attributeAppends(const AttributeValueKind& kind)
{
    // Enumeration is left out, arrays included, because its branch in writeAttributeValue can only
    // set. An add let through here would reach SetEnumeration with index 0 and overwrite an
    // element instead of appending one.
    return kind.form != AttributeValueForm::None && kind.form != AttributeValueForm::Enumeration &&
           (kind.array || kind.form == AttributeValueForm::Pointer);
}

/// Whether `insert` takes a value of this kind (the core inserts into the
/// array types only and leaves the single ones as they are).
bool attributeInserts(const AttributeValueKind& kind)
{
    // The array flag is not tested, so an insert into a single Integer passes here and is handed
    // on to the core. Enumeration is excluded for the same reason as in attributeAppends.
    return kind.form != AttributeValueForm::None && kind.form != AttributeValueForm::Enumeration;
}

/// Whether a given Lua value has the Lua type that values of `form` cross
/// in; a missing value (nil) always passes, since it keeps the default.
bool attributeValueFits(AttributeValueForm form, const LuaPlus::LuaObject& value)
{
    // This holds for the None form too, so a nil value for an unsupported type gets past this test
    // and is stopped by the operation test in writeAttributeValue.
    if (value.IsNil())
        return true;
    switch (form) {
    case AttributeValueForm::Integer:
        return value.IsInteger();
    case AttributeValueForm::Boolean:
        return value.IsBoolean();
    case AttributeValueForm::Float:
    case AttributeValueForm::Double:
        return value.IsNumber();
    case AttributeValueForm::Enumeration:
    case AttributeValueForm::String:
        // An enumeration crosses as the text of its entry, matching the EnumerationString that
        // XAttribute_GetValue pushes; a number is refused.
        return value.IsString();
    case AttributeValueForm::Vector:
    case AttributeValueForm::Matrix:
    case AttributeValueForm::Quaternion:
    case AttributeValueForm::Pointer:
        // Only the outer type is tested; what the table holds is left to the extract functions
        // that writeAttributeValue calls.
        return value.IsTable();
    case AttributeValueForm::None:
        break;
    }
    return false;
}

} // namespace

// ---- Identity, flags and children --------------------------------------------------

int XLuaScript::XAttribute_GetID(LuaPlus::LuaState* state)
{
    const XAttribute attribute = XAttributeFromStack(state, 1);
    // An invalid attribute is reported as -1 and its AttributeID is not asked for.
    return pushIntegerOnToStack(state, attribute.IsValid() ? attribute.AttributeID() : -1);
}

int XLuaScript::XAttribute_IsValid(LuaPlus::LuaState* state)
{
    return pushBooleanOnToStack(state, XAttributeFromStack(state, 1).IsValid());
}

int XLuaScript::XAttribute_GetName(LuaPlus::LuaState* state)
{
    return pushStringOnToStack(state, XAttributeFromStack(state, 1).Name());
}

int XLuaScript::XAttribute_GetDisplayName(LuaPlus::LuaState* state)
{
    return pushStringOnToStack(state, XAttributeFromStack(state, 1).DisplayName());
}

int XLuaScript::XAttribute_GetPath(LuaPlus::LuaState* state)
{
    return pushStringOnToStack(state, XAttributeFromStack(state, 1).Path());
}

int XLuaScript::XAttribute_GetType(LuaPlus::LuaState* state)
{
    return pushIntegerOnToStack(state, XAttributeFromStack(state, 1).Type());
}

int XLuaScript::XAttribute_GetUnits(LuaPlus::LuaState* state)
{
    return pushStringOnToStack(state, XAttributeFromStack(state, 1).UnitsAsString());
}

int XLuaScript::XAttribute_GetObject(LuaPlus::LuaState* state)
{
    return pushObjectOnToStack(state, XAttributeFromStack(state, 1).Object());
}

// Shared body of the flag functions below: the caller names a const member of XAttribute, which is
// called on the receiver, and its answer is pushed as a boolean. A new flag needs only a member
// with this signature.
int XLuaScript::attributeFlag(LuaPlus::LuaState* state, bool (XAttribute::*flag)() const)
{
    return pushBooleanOnToStack(state, (XAttributeFromStack(state, 1).*flag)());
}

int XLuaScript::XAttribute_IsEditable(LuaPlus::LuaState* state)
{
    return attributeFlag(state, &XAttribute::IsEditable);
}
int XLuaScript::XAttribute_IsVisible(LuaPlus::LuaState* state) { return attributeFlag(state, &XAttribute::IsVisible); }
int XLuaScript::XAttribute_IsConnected(LuaPlus::LuaState* state)
{
    return attributeFlag(state, &XAttribute::IsConnected);
}
int XLuaScript::XAttribute_IsArrayAttribute(LuaPlus::LuaState* state)
{
    return attributeFlag(state, &XAttribute::IsArrayAttribute);
}
int XLuaScript::XAttribute_IsAttributeArray(LuaPlus::LuaState* state)
{
    return attributeFlag(state, &XAttribute::IsAttributeArray);
}
int XLuaScript::XAttribute_IsAnimatable(LuaPlus::LuaState* state)
{
    return attributeFlag(state, &XAttribute::IsAnimatable);
}
int XLuaScript::XAttribute_IsAnimated(LuaPlus::LuaState* state)
{
    return attributeFlag(state, &XAttribute::IsAnimated);
}

int XLuaScript::XAttribute_GetAttribute(LuaPlus::LuaState* state)
{
    // A name selects by name; otherwise the position goes to the core as it
    // is, counting from 0 (-1, the default, selects none).
    std::wstring name;
    int index = -1;
    // Both calls read the first argument, once as a string and once as an integer. This relies on
    // a reader leaving its variable alone when the argument is of another kind: a number that also
    // filled name would be taken for a name, because name is tested first.
    extractLuaArguments(state, true, name);
    extractLuaArguments(state, true, index);
    const XAttribute attribute = XAttributeFromStack(state, 1);
    return pushAttributeOnToStack(state, name.empty() ? attribute.Attribute(index) : attribute.Attribute(name));
}

int XLuaScript::XAttribute_GetAttributeCount(LuaPlus::LuaState* state)
{
    return pushIntegerOnToStack(state, XAttributeFromStack(state, 1).AttributeCount());
}

// ---- Values ---------------------------------------------------------------------------

int XLuaScript::XAttribute_GetValue(LuaPlus::LuaState* state)
{
    // Scripts count from 1 and the core from 0, so GetValue(3) reads element 2. The default of 1
    // becomes 0, which lets a single value be read without an argument.
    int index = 1;
    extractLuaArguments(state, true, index);
    --index;
    const XAttribute attribute = XAttributeFromStack(state, 1);
    const XDatabase& database = attribute.Database();
    // The array flag plays no part here: each accessor takes the index for the single type and the
    // array type alike.
    switch (attributeValueKind(attribute).form) {
    case AttributeValueForm::Integer:
        return pushIntegerOnToStack(state, attribute.Integer(index));
    case AttributeValueForm::Boolean:
        return pushBooleanOnToStack(state, attribute.Boolean(index));
    case AttributeValueForm::Enumeration:
        return pushStringOnToStack(state, attribute.EnumerationString(index));
    case AttributeValueForm::Float: {
        float value = attribute.Float(index);
        // ConvertUnits changes its argument in place, so it works on the local copy and the
        // attribute keeps its internal value.
        database.ConvertUnits(attribute.Units(), ToExternalUnits, value);
        return pushFloatOnToStack(state, value);
    }
    case AttributeValueForm::Double: {
        double value = attribute.Double(index);
        database.ConvertUnits(attribute.Units(), ToExternalUnits, value);
        // A double keeps its precision: pushed as the Lua number it is.
        if (!state)
            return 0;
        // This branch pushes directly instead of through a helper, so it tests the state itself
        // and reports its one result.
        lua_pushnumber(state->GetCState(), value);
        return 1;
    }
    case AttributeValueForm::String:
        return pushStringOnToStack(state, attribute.String(index));
    case AttributeValueForm::Vector:
        return pushVector3OnToStack(state, XSceneFromStack(state, 1), attribute.Vector(index));
    case AttributeValueForm::Matrix:
        return pushMatrixOnToStack(state, XSceneFromStack(state, 1), attribute.Matrix(index));
    case AttributeValueForm::Quaternion:
        return pushQuaternionOnToStack(state, XSceneFromStack(state, 1), attribute.Quaternion(index));
    case AttributeValueForm::Pointer:
        return pushObjectOnToStack(state, attribute.ObjectRef(index));
    case AttributeValueForm::None:
        break;
    }
    // An unsupported type still gives the script one result, the number 0, rather than none.
    return pushIntegerOnToStack(state, 0);
}

// Runs in three stages: the Lua type of the value is tested, then whether the attribute's kind
// takes the operation, and only then is the value converted and handed to the core. A false result
// therefore means the attribute was not touched, while true means that the core was called, not
// that the stored value changed. The index already counts from 0.
bool XLuaScript::writeAttributeValue(LuaPlus::LuaState* /*state*/, XAttribute& attribute, AttributeWrite write,
                                     const LuaPlus::LuaObject& value, int index)
{
    const AttributeValueKind kind = attributeValueKind(attribute);
    // A value of another Lua type is refused: writing the type's default
    // instead would lose the value the attribute holds.
    if (!attributeValueFits(kind.form, value))
        return false;
    // Each operation has its own test, and a set needs only a known form. Adding nil to an AT_BOOL
    // attribute, for example, passes the type test above but is refused here, because a single
    // boolean cannot be appended to.
    if (write == AttributeWrite::Add      ? !attributeAppends(kind)
        : write == AttributeWrite::Insert ? !attributeInserts(kind)
                                          : kind.form == AttributeValueForm::None)
        return false;

    // Each form: the setter, the append and the insert of its type.
    auto apply = [&](auto&& converted, auto set, auto add, auto insert) {
        // The operation is known only at run time, so every form passes all three members and one
        // of them is called. The members are passed as auto because their types differ from form
        // to form. An add ignores the index.
        if (write == AttributeWrite::Set)
            (attribute.*set)(converted, index);
        else if (write == AttributeWrite::Add)
            (attribute.*add)(converted);
        else
            (attribute.*insert)(converted, index);
    };
    const XDatabase& database = attribute.Database();
    switch (kind.form) {
    case AttributeValueForm::Integer:
        // Nil is written as the type's default, here 0. The cast names the wanted signature,
        // because an auto parameter cannot choose between overloads of SetInteger; the casts for
        // Float, Double and Matrix serve the same purpose.
        apply(value.IsNil() ? 0 : value.GetInteger(),
              static_cast<XAttribute& (XAttribute::*)(int, int)>(&XAttribute::SetInteger), &XAttribute::AddInteger,
              &XAttribute::InsertInteger);
        break;
    case AttributeValueForm::Boolean:
        apply(value.IsNil() ? false : value.GetBoolean(), &XAttribute::SetBoolean, &XAttribute::AddBoolean,
              &XAttribute::InsertBoolean);
        break;
    case AttributeValueForm::Enumeration:
        // Goes around apply because there is no add or insert to pass. The operation test above
        // has refused those two for this form, so the write can only be a set.
        attribute.SetEnumeration(std::wstring(value.IsNil() ? L"" : value.GetString()), index);
        break;
    case AttributeValueForm::Float: {
        float number = value.IsNil() ? 0.0f : static_cast<float>(value.GetNumber());
        // The reverse of the conversion in XAttribute_GetValue, with the same units, so a value
        // that a script reads and writes back is taken in the units it was shown in. It has to
        // happen before apply, since the core receives internal units.
        database.ConvertUnits(attribute.Units(), ToInternalUnits, number);
        apply(number, static_cast<XAttribute& (XAttribute::*)(float, int)>(&XAttribute::SetFloat),
              &XAttribute::AddFloat, &XAttribute::InsertFloat);
        break;
    }
    case AttributeValueForm::Double: {
        // Kept as a double all the way, without the narrowing to float of the branch above, to
        // match the full precision that XAttribute_GetValue pushes.
        double number = value.IsNil() ? 0.0 : value.GetNumber();
        database.ConvertUnits(attribute.Units(), ToInternalUnits, number);
        apply(number, static_cast<XAttribute& (XAttribute::*)(double, int)>(&XAttribute::SetDouble),
              &XAttribute::AddDouble, &XAttribute::InsertDouble);
        break;
    }
    case AttributeValueForm::String:
        apply(std::wstring(value.IsNil() ? L"" : value.GetString()), &XAttribute::SetString, &XAttribute::AddString,
              &XAttribute::InsertString);
        break;
    case AttributeValueForm::Vector: {
        // The table is unpacked into a local value first, so the core gets one complete vector in
        // a single call; matrices and quaternions work the same way.
        XVector3 vector;
        extractVector3FromTable(value, vector);
        apply(vector, &XAttribute::SetVector, &XAttribute::AddVector, &XAttribute::InsertVector);
        break;
    }
    case AttributeValueForm::Matrix: {
        XMatrix matrix;
        extractMatrixFromTable(value, matrix);
        apply(matrix, static_cast<XAttribute& (XAttribute::*)(const XMatrix&, int)>(&XAttribute::SetMatrix),
              &XAttribute::AddMatrix, &XAttribute::InsertMatrix);
        break;
    }
    case AttributeValueForm::Quaternion: {
        XQuaternion quaternion;
        extractQuaternionFromTable(value, quaternion);
        apply(quaternion, &XAttribute::SetQuaternion, &XAttribute::AddQuaternion, &XAttribute::InsertQuaternion);
        break;
    }
    case AttributeValueForm::Pointer: {
        // For nil the extraction is skipped and the default-constructed object is what gets
        // written.
        XObject object;
        if (!value.IsNil())
            extractObjectFromTable(value, object);
        apply(object, &XAttribute::SetObjectRef, &XAttribute::AddObjectRef, &XAttribute::InsertObjectRef);
        break;
    }
    // Not reached in practice, since the operation test above refuses this form for set, add and
    // insert alike; the case completes the switch over the enumeration.
    case AttributeValueForm::None:
        return false;
    }
    return true;
}

// Shared body of set, add and insert: it reads the arguments, moves the position from counting
// from 1 to counting from 0, and leaves the tests and conversion to writeAttributeValue.
// InsertValue(v, 3) thus inserts at index 2, and SetValue(v) without a position writes index 0.
int XLuaScript::attributeWrite(LuaPlus::LuaState* state, AttributeWrite write)
{
    LuaPlus::LuaObject value;
    int index = 1;
    // An add takes no position, so only the value is read; index keeps its 1, and the resulting 0
    // is ignored by the append.
    if (write == AttributeWrite::Add)
        extractLuaArguments(state, true, value);
    else
        extractLuaArguments(state, true, value, index);
    XAttribute attribute = XAttributeFromStack(state, 1);
    // A refused write returns no results to Lua, which sets it apart from an accepted one.
    if (!writeAttributeValue(state, attribute, write, value, index - 1))
        return 0;
    // What a script can chain on differs by operation: a set returns the object that owns the
    // attribute, while an add or an insert returns the attribute itself, so further values can
    // follow.
    return write == AttributeWrite::Set ? pushObjectOnToStack(state, attribute.Object())
                                        : pushAttributeOnToStack(state, attribute);
}

int XLuaScript::XAttribute_SetValue(LuaPlus::LuaState* state) { return attributeWrite(state, AttributeWrite::Set); }
int XLuaScript::XAttribute_AddValue(LuaPlus::LuaState* state) { return attributeWrite(state, AttributeWrite::Add); }
int XLuaScript::XAttribute_InsertValue(LuaPlus::LuaState* state)
{
    return attributeWrite(state, AttributeWrite::Insert);
}

int XLuaScript::XAttribute_DeleteValue(LuaPlus::LuaState* state)
{
    int index = 1;
    extractLuaArguments(state, true, index);
    XAttribute attribute = XAttributeFromStack(state, 1);
    // Converts the script's position to the core's: DeleteValue(3) removes the element at index 2.
    attribute.Delete(index - 1);
    return pushAttributeOnToStack(state, attribute);
}

int XLuaScript::XAttribute_ArraySize(LuaPlus::LuaState* state)
{
    return pushIntegerOnToStack(state, XAttributeFromStack(state, 1).ArraySize());
}

int XLuaScript::XAttribute_SetArraySize(LuaPlus::LuaState* state)
{
    int size = 0;
    extractLuaArguments(state, true, size);
    XAttribute attribute = XAttributeFromStack(state, 1);
    // A negative size leaves the array as it is; the attribute is returned either way, so a
    // chained call still has its receiver.
    if (size >= 0)
        attribute.SetArraySize(size);
    return pushAttributeOnToStack(state, attribute);
}

int XLuaScript::XAttribute_ClearArray(LuaPlus::LuaState* state)
{
    XAttribute attribute = XAttributeFromStack(state, 1);
    attribute.SetArraySize(0);
    return pushAttributeOnToStack(state, attribute);
}

// ---- Connections ----------------------------------------------------------------------

int XLuaScript::XAttribute_ConnectOutputTo(LuaPlus::LuaState* state)
{
    XAttribute target;
    // The arguments are read twice from the first position, once as an attribute and once as up to
    // two strings, because the call has three forms: an attribute, an object with an attribute
    // name, or a single path.
    extractLuaArguments(state, true, target);
    std::wstring objectOrPath;
    std::wstring name;
    extractLuaArguments(state, true, objectOrPath, name);
    XAttribute source = XAttributeFromStack(state, 1);
    // The order decides between the forms. A valid attribute wins, then two strings, and a lone
    // first string is taken as a path and resolved in the source's own database. If none applies,
    // nothing is connected and the source is still returned.
    if (target.IsValid())
        source.ConnectOutputTo(target);
    else if (!objectOrPath.empty() && !name.empty())
        source.ConnectOutputTo(objectOrPath, name);
    else if (!objectOrPath.empty())
        source.ConnectOutputTo(XAttribute(source.Database(), objectOrPath));
    return pushAttributeOnToStack(state, source);
}

// The editing counterpart of attributeFlag: it calls a member without arguments on the receiver.
// The reference that the member returns is dropped, and the local attribute is pushed so that
// calls can be chained.
int XLuaScript::attributeEdit(LuaPlus::LuaState* state, XAttribute& (XAttribute::*edit)())
{
    XAttribute attribute = XAttributeFromStack(state, 1);
    (attribute.*edit)();
    return pushAttributeOnToStack(state, attribute);
}

int XLuaScript::XAttribute_Disconnect(LuaPlus::LuaState* state)
{
    return attributeEdit(state, &XAttribute::Disconnect);
}
int XLuaScript::XAttribute_DisconnectInput(LuaPlus::LuaState* state)
{
    return attributeEdit(state, &XAttribute::DisconnectInput);
}
int XLuaScript::XAttribute_DisconnectOutputs(LuaPlus::LuaState* state)
{
    return attributeEdit(state, &XAttribute::DisconnectOutputs);
}

int XLuaScript::XAttribute_GetInputObject(LuaPlus::LuaState* state)
{
    return pushObjectOnToStack(state, XAttributeFromStack(state, 1).InputObject());
}

int XLuaScript::XAttribute_GetOutputObject(LuaPlus::LuaState* state)
{
    // Outputs are selected by position, unlike the single input above: GetOutputObject(1), or no
    // argument, asks the core for output 0.
    int index = 1;
    extractLuaArguments(state, true, index);
    return pushObjectOnToStack(state, XAttributeFromStack(state, 1).OutputObject(index - 1));
}

int XLuaScript::XAttribute_GetOutputConnectionCount(LuaPlus::LuaState* state)
{
    return pushIntegerOnToStack(state, XAttributeFromStack(state, 1).OutputConnectionCount());
}

} // namespace KQX
