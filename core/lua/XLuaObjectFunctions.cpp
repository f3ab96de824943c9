// The object and render-object functions of the core's Lua API: naming,
// types, copying, deleting, selecting, parenting, children, attributes,
// custom attributes, colour and visibility. Each is a thin bridge to one
// operation of the object handle.

#include "core/application/XScene.h"
#include "core/lua/KQXLuaArgumentProcessor.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XObject.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneObject.h"
#include "core/values/XMatrix.h"

#include <limits>

namespace KQX {

namespace {

/// Starts `arguments` over on the call with `count` optional positions, in
/// the order of the names of the script base.
void declareObjectArguments(KQXLuaArgumentProcessor& arguments, LuaPlus::LuaState* state, int count)
{
    arguments.beginArguments(state, true);
    // A count of 3 declares ArgumentNames[0] to ArgumentNames[2], which the caller then reads as
    // Argument01 to Argument03. The loop has no bound of its own, so count must stay within that
    // list, and a new argument needs a higher count as well as its own getValue.
    for (int i = 0; i < count; ++i)
        arguments.addArgument(XScriptBase::ArgumentNames[static_cast<std::size_t>(i)]);
    arguments.endArguments(state);
}

} // namespace

XLuaScript::NameOrIndex XLuaScript::readNameOrIndex(LuaPlus::LuaState* state)
{
    NameOrIndex argument;
    // Two separate calls read the same argument, once as a name and once as a number; a single
    // call with both variables would read two successive arguments, as XObject_CreateChildObject
    // does. Callers test the name first and turn to the index when it is empty.
    extractLuaArguments(state, true, argument.name);
    extractLuaArguments(state, true, argument.index);
    // Scripts count from 1 and the handles from 0, so a script's 1 becomes 0. Callers must not
    // subtract again.
    --argument.index;
    return argument;
}

int XLuaScript::objectSelection(LuaPlus::LuaState* state, void (XSceneObject::*operation)())
{
    // The selection operations belong to XSceneObject, so the plain handle from the stack is
    // converted first. The same handle is pushed afterwards, which lets a script chain on the
    // object.
    XSceneObject object = XObjectFromStack(state, 1);
    (object.*operation)();
    return pushObjectOnToStack(state, object);
}

// ---- Identity, names and types ------------------------------------------------------

int XLuaScript::XObject_GetID(LuaPlus::LuaState* state)
{
    return pushIntegerOnToStack(state, XObjectFromStack(state, 1).ObjectID());
}

int XLuaScript::XObject_IsValid(LuaPlus::LuaState* state)
{
    // The handle is asked directly and an invalid one gives false, so a script can test an object
    // here before it uses the other functions.
    return pushBooleanOnToStack(state, XObjectFromStack(state, 1).IsValid());
}

int XLuaScript::XObject_GetName(LuaPlus::LuaState* state)
{
    return pushStringOnToStack(state, XObjectFromStack(state, 1).Name());
}

int XLuaScript::XObject_SetName(LuaPlus::LuaState* state)
{
    std::wstring name;
    extractLuaArguments(state, true, name);
    XObject object = XObjectFromStack(state, 1);
    // SetName makes the name unique among the siblings, so the object may end up with a different
    // name than the script passed. GetName on the returned object tells which.
    object.SetName(name);
    return pushObjectOnToStack(state, object);
}

int XLuaScript::XObject_GetPath(LuaPlus::LuaState* state)
{
    return pushStringOnToStack(state, XObjectFromStack(state, 1).Path());
}

int XLuaScript::XObject_GetType(LuaPlus::LuaState* state)
{
    return pushStringOnToStack(state, XObjectFromStack(state, 1).ObjectType());
}

int XLuaScript::XObject_SupportsType(LuaPlus::LuaState* state)
{
    std::wstring typeName;
    extractLuaArguments(state, true, typeName);
    return pushBooleanOnToStack(state, XObjectFromStack(state, 1).SupportsType(typeName));
}

int XLuaScript::XObject_IsType(LuaPlus::LuaState* state)
{
    std::wstring typeName;
    extractLuaArguments(state, true, typeName);
    return pushBooleanOnToStack(state, XObjectFromStack(state, 1).IsType(typeName));
}

int XLuaScript::XObject_Types(LuaPlus::LuaState* state)
{
    std::vector<std::wstring> types;
    // ObjectTypes fills the vector it is given, so the list has to exist before the call and is
    // pushed after it.
    XObjectFromStack(state, 1).ObjectTypes(types);
    return pushStringsOnToStack(state, types);
}

// ---- Copying and deleting -----------------------------------------------------------

int XLuaScript::XObject_Copy(LuaPlus::LuaState* state)
{
    std::wstring name;
    extractLuaArguments(state, true, name);
    // The copy is returned, not the source object, so chained calls act on the copy. Without an
    // argument Copy receives an empty name.
    return pushObjectOnToStack(state, XObjectFromStack(state, 1).Copy(name));
}

int XLuaScript::XObject_Delete(LuaPlus::LuaState* state)
{
    XObject object = XObjectFromStack(state, 1);
    // The scene is taken first: the deleted object no longer names it.
    XScene& scene = XSceneObject(object).Scene();
    object.Delete();
    // The scene is the result because the object is gone: a chained call after Delete acts on the
    // scene.
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::XObject_Remove(LuaPlus::LuaState* state)
{
    XObject object = XObjectFromStack(state, 1);
    // The same order as in XObject_Delete: the scene is fetched while the object is still in
    // place, since it is needed for the result after Remove.
    XScene& scene = XSceneObject(object).Scene();
    object.Remove();
    return pushSceneOnToStack(state, scene);
}

// ---- Selection ------------------------------------------------------------------------

int XLuaScript::XObject_IsSelected(LuaPlus::LuaState* state)
{
    return pushBooleanOnToStack(state, XSceneObject(XObjectFromStack(state, 1)).IsSelected());
}

int XLuaScript::XObject_Select(LuaPlus::LuaState* state) { return objectSelection(state, &XSceneObject::Select); }

int XLuaScript::XObject_SelectAppend(LuaPlus::LuaState* state)
{
    return objectSelection(state, &XSceneObject::SelectAppend);
}

int XLuaScript::XObject_Deselect(LuaPlus::LuaState* state) { return objectSelection(state, &XSceneObject::Deselect); }

// ---- Hierarchy ------------------------------------------------------------------------

int XLuaScript::XObject_HasParentObject(LuaPlus::LuaState* state)
{
    // The plain handle's answer: the scene's origin counts as a parent.
    return pushBooleanOnToStack(state, XObjectFromStack(state, 1).Parent().IsValid());
}

int XLuaScript::XObject_GetParentObject(LuaPlus::LuaState* state)
{
    // The parent is pushed without a check. HasParentObject tests this same handle, so when it
    // answers false the object returned here is not valid.
    return pushObjectOnToStack(state, XObjectFromStack(state, 1).Parent());
}

int XLuaScript::XObject_SetParentObject(LuaPlus::LuaState* state)
{
    // The one argument may be an object or a path, so it is read once as each. The variable that
    // does not match keeps its initial value, an invalid handle or an empty path.
    XObject parent;
    std::wstring path;
    extractLuaArguments(state, true, parent);
    extractLuaArguments(state, true, path);
    XObject object = XObjectFromStack(state, 1);
    // SetParent takes a path, so a parent given as an object is turned into its path. A valid
    // object wins; otherwise the path is passed on as read, and it is empty when the script gave
    // neither.
    object.SetParent(parent.IsValid() ? parent.Path() : path);
    return pushObjectOnToStack(state, object);
}

int XLuaScript::XObject_UnparentObject(LuaPlus::LuaState* state)
{
    XObject object = XObjectFromStack(state, 1);
    object.Unparent();
    return pushObjectOnToStack(state, object);
}

int XLuaScript::XObject_HasChildObjects(LuaPlus::LuaState* state)
{
    return pushBooleanOnToStack(state, XObjectFromStack(state, 1).HasChildObjects());
}

int XLuaScript::XObject_GetChildObjectCount(LuaPlus::LuaState* state)
{
    return pushIntegerOnToStack(state, XObjectFromStack(state, 1).ChildCount());
}

int XLuaScript::XObject_GetChildObject(LuaPlus::LuaState* state)
{
    const NameOrIndex child = readNameOrIndex(state);
    const XObject object = XObjectFromStack(state, 1);
    // A name wins over an index. With the index already lowered by readNameOrIndex,
    // GetChildObject(3) asks for Child(2).
    return pushObjectOnToStack(state, child.name.empty() ? object.Child(child.index) : object.Child(child.name));
}

int XLuaScript::XObject_GetChildObjects(LuaPlus::LuaState* state)
{
    return pushObjectsOnToStack(state, XObjectFromStack(state, 1).ChildObjects());
}

int XLuaScript::XObject_GetDescendantObjects(LuaPlus::LuaState* state)
{
    return pushObjectsOnToStack(state, XObjectFromStack(state, 1).DescendantObjects());
}

int XLuaScript::XObject_CreateChildObject(LuaPlus::LuaState* state)
{
    std::wstring typeName, name;
    // Both names come from one call, so they are successive arguments: the type first, then the
    // name.
    extractLuaArguments(state, true, typeName, name);
    XObject child = XObjectFromStack(state, 1).CreateObject(typeName);
    // Named in every case: without a name the child takes the empty name,
    // made unique among its siblings.
    child.SetName(name);
    // The child is returned, not the parent, so a script can go on to set up the new object.
    return pushObjectOnToStack(state, child);
}

int XLuaScript::XObject_DeleteChildObject(LuaPlus::LuaState* state)
{
    const NameOrIndex child = readNameOrIndex(state);
    XObject object = XObjectFromStack(state, 1);
    // The choice is made by the name being empty, as in XObject_GetChildObject, so the same
    // argument picks the same child in both. The result is the parent, since the child no longer
    // exists.
    if (child.name.empty())
        object.DeleteChild(child.index);
    else
        object.DeleteChild(child.name);
    return pushObjectOnToStack(state, object);
}

int XLuaScript::XObject_DeleteChildObjects(LuaPlus::LuaState* state)
{
    XObject object = XObjectFromStack(state, 1);
    object.DeleteChildObjects();
    return pushObjectOnToStack(state, object);
}

// ---- Attributes -------------------------------------------------------------------------

int XLuaScript::XObject_HasAttribute(LuaPlus::LuaState* state)
{
    std::wstring name;
    extractLuaArguments(state, true, name);
    return pushBooleanOnToStack(state, XObjectFromStack(state, 1).HasAttribute(name));
}

int XLuaScript::XObject_GetAttributeCount(LuaPlus::LuaState* state)
{
    // With a count of 4, a script loops from 1 to 4 over GetAttribute, which asks the object for
    // indices 0 to 3.
    return pushIntegerOnToStack(state, XObjectFromStack(state, 1).AttributeCount());
}

int XLuaScript::XObject_GetAttribute(LuaPlus::LuaState* state)
{
    const NameOrIndex attribute = readNameOrIndex(state);
    const XObject object = XObjectFromStack(state, 1);
    return pushAttributeOnToStack(state, attribute.name.empty() ? object.Attribute(attribute.index)
                                                                : object.Attribute(attribute.name));
}

int XLuaScript::XObject_Attributes(LuaPlus::LuaState* state)
{
    KQutils::Vector<XAttribute> attributes;
    XObjectFromStack(state, 1).Attributes(attributes);
    return pushAttributesOnToStack(state, attributes);
}

// Custom attributes: the arguments are read by position with the argument
// processor, each optional.

int XLuaScript::XObject_AddBooleanAttribute(LuaPlus::LuaState* state)
{
    // The locals hold the defaults, and getValue replaces those the script supplies. A call
    // without arguments therefore adds a single false value named CustomBooleanAttribute. The
    // other Add functions below work in the same way.
    std::wstring name = L"CustomBooleanAttribute";
    bool value = false, array = false;
    KQXLuaArgumentProcessor arguments(*this);
    declareObjectArguments(arguments, state, 3);
    arguments.getValue(Argument01, name);
    arguments.getValue(Argument02, value);
    arguments.getValue(Argument03, array);
    return pushAttributeOnToStack(state, XObjectFromStack(state, 1).AddBooleanAttribute(name, value, array));
}

int XLuaScript::XObject_AddFloatAttribute(LuaPlus::LuaState* state)
{
    std::wstring name = L"CustomFloatAttribute";
    // The lower default is lowest() and not min(), which for a float is the smallest positive
    // normal number and would shut out zero and all negative values. Without limits from the
    // script the full finite range is open.
    float value = 0.0f, minimum = std::numeric_limits<float>::lowest(), maximum = std::numeric_limits<float>::max();
    bool array = false;
    KQXLuaArgumentProcessor arguments(*this);
    declareObjectArguments(arguments, state, 5);
    arguments.getValue(Argument01, name);
    arguments.getValue(Argument02, value);
    arguments.getValue(Argument03, minimum);
    arguments.getValue(Argument04, maximum);
    arguments.getValue(Argument05, array);
    return pushAttributeOnToStack(state,
                                  XObjectFromStack(state, 1).AddFloatAttribute(name, value, minimum, maximum, array));
}

int XLuaScript::XObject_AddIntegerAttribute(LuaPlus::LuaState* state)
{
    std::wstring name = L"CustomIntegerAttribute";
    // The default range is symmetric: it starts one above the smallest 32-bit int, so a script
    // that wants -2147483648 inside the range has to pass its own minimum.
    int value = 0, minimum = -2147483647, maximum = 2147483647;
    bool array = false;
    KQXLuaArgumentProcessor arguments(*this);
    declareObjectArguments(arguments, state, 5);
    arguments.getValue(Argument01, name);
    arguments.getValue(Argument02, value);
    arguments.getValue(Argument03, minimum);
    arguments.getValue(Argument04, maximum);
    arguments.getValue(Argument05, array);
    return pushAttributeOnToStack(state,
                                  XObjectFromStack(state, 1).AddIntegerAttribute(name, value, minimum, maximum, array));
}

int XLuaScript::XObject_AddStringAttribute(LuaPlus::LuaState* state)
{
    // The array flag comes before the value here.
    std::wstring name = L"CustomStringAttribute", value;
    bool array = false;
    KQXLuaArgumentProcessor arguments(*this);
    declareObjectArguments(arguments, state, 3);
    arguments.getValue(Argument01, name);
    arguments.getValue(Argument02, array);
    arguments.getValue(Argument03, value);
    // The handle takes the value before the array flag, the reverse of the script's order, so the
    // two change places here.
    return pushAttributeOnToStack(state, XObjectFromStack(state, 1).AddStringAttribute(name, value, array));
}

int XLuaScript::XObject_AddVectorAttribute(LuaPlus::LuaState* state)
{
    std::wstring name = L"CustomVectorAttribute";
    bool array = false;
    KQXLuaArgumentProcessor arguments(*this);
    declareObjectArguments(arguments, state, 2);
    arguments.getValue(Argument01, name);
    // The second position is the array flag, because a script cannot pass a start value: the
    // attribute begins with a default-constructed vector. XObject_AddMatrixAttribute follows the
    // same layout.
    arguments.getValue(Argument02, array);
    return pushAttributeOnToStack(state, XObjectFromStack(state, 1).AddVectorAttribute(name, XVector3(), array));
}

int XLuaScript::XObject_AddMatrixAttribute(LuaPlus::LuaState* state)
{
    std::wstring name = L"CustomMatrixAttribute";
    bool array = false;
    KQXLuaArgumentProcessor arguments(*this);
    declareObjectArguments(arguments, state, 2);
    arguments.getValue(Argument01, name);
    arguments.getValue(Argument02, array);
    return pushAttributeOnToStack(state, XObjectFromStack(state, 1).AddMatrixAttribute(name, XMatrix(), array));
}

// ---- Render objects -----------------------------------------------------------------------

int XLuaScript::XRenderObject_IsVisible(LuaPlus::LuaState* state)
{
    return pushBooleanOnToStack(state, XRenderObjectFromStack(state, 1).IsVisible());
}

int XLuaScript::XRenderObject_SetVisible(LuaPlus::LuaState* state)
{
    // SetVisible() without an argument shows the object; hiding it takes an explicit false.
    bool visible = true;
    extractLuaArguments(state, true, visible);
    XRenderObject object = XRenderObjectFromStack(state, 1);
    object.SetVisible(visible);
    return pushObjectOnToStack(state, object);
}

int XLuaScript::XRenderObject_GetColour(LuaPlus::LuaState* state)
{
    const XRenderObject object = XRenderObjectFromStack(state, 1);
    const XColour colour = object.GetColour();
    // Red, green and blue become x, y and z, the order XRenderObject_SetColour reads back. Alpha
    // is left out, so a script does not see it. The push also needs a scene, which is taken from
    // the object.
    return pushVector3OnToStack(state, object.Scene(), XVector3(colour.Red, colour.Green, colour.Blue));
}

int XLuaScript::XRenderObject_SetColour(LuaPlus::LuaState* state)
{
    // The colour is one vector argument, not three numbers, so the result of GetColour can be
    // passed straight in. Without an argument the default-constructed vector is used as the
    // colour.
    XVector3 rgb;
    extractLuaArguments(state, true, rgb);
    XRenderObject object = XRenderObjectFromStack(state, 1);
    // The script sets the colour only; the object keeps its alpha.
    object.SetColour(XColour(rgb.X(), rgb.Y(), rgb.Z(), object.GetColour().Alpha));
    return pushObjectOnToStack(state, object);
}

} // namespace KQX
