// The scene functions of the core's Lua API that find, create and select
// objects.

#include "core/application/XScene.h"
#include "core/lua/XLuaIndexArguments.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XObject.h"
#include "core/objects/XSelection.h"

namespace KQX {

// ---- Finding and creating ----------------------------------------------------------

int XLuaScript::XScene_GetAttribute(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring path;
    // Used when neither a path nor an id is given, so a bare call asks for the attribute with id
    // 1.
    int id = 1;
    extractLuaArguments(state, true, path);
    // Reads the same argument as the line above, because each extraction starts again right after
    // the scene: Lua passes either a path or an id, not both.
    extractLuaArguments(state, true, id);
    // A non-empty path wins. An empty string counts as no path and falls back to the id.
    return pushAttributeOnToStack(state, path.empty() ? scene.Attribute(id) : scene.Attribute(path));
}

int XLuaScript::XScene_GetObject(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring pattern;
    int id = 1;
    extractLuaArguments(state, true, pattern);
    extractLuaArguments(state, true, id);
    // Only without a pattern is the argument used as an id, which is 1 if it was left out.
    if (pattern.empty())
        return pushObjectOnToStack(state, scene.Object(id));
    KQutils::Vector<XObject> matches;
    scene.Objects(pattern, matches);
    // A pattern can match several objects and only the first is returned. The empty check is
    // needed because front() is undefined on an empty vector; no match pushes an invalid object
    // instead.
    return pushObjectOnToStack(state, matches.empty() ? XObject() : matches.front());
}

int XLuaScript::XScene_GetObjects(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    // A single path string arrives as a list of one, so the one list overload serves both forms.
    // Without paths the scene is asked with an empty list.
    std::vector<std::wstring> paths;
    extractLuaArguments(state, true, paths);
    KQutils::Vector<XObject> objects;
    scene.Objects(paths, objects);
    return pushObjectsOnToStack(state, objects);
}

// The comparison mode travels as an int and is cast back here, so callers must pass an
// XComparisonMode value.
int XLuaScript::objectsOfType(LuaPlus::LuaState* state, int mode)
{
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring typeName;
    extractLuaArguments(state, true, typeName);
    KQutils::Vector<XObject> objects;
    // The mode argument selects the overload that takes the text as a type name; without it the
    // text would be treated as a path pattern.
    scene.Objects(typeName, static_cast<XComparisonMode>(mode), objects);
    return pushObjectsOnToStack(state, objects);
}

int XLuaScript::XScene_ObjectsExactType(LuaPlus::LuaState* state) { return objectsOfType(state, IsObjectType); }

int XLuaScript::XScene_ObjectsSupportingType(LuaPlus::LuaState* state)
{
    return objectsOfType(state, SupportsObjectType);
}

int XLuaScript::XScene_IsObject(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring path;
    extractLuaArguments(state, true, path);
    return pushBooleanOnToStack(state, scene.IsObject(path));
}

int XLuaScript::XScene_CreateObject(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring typeName;
    extractLuaArguments(state, true, typeName);
    // Pushes the new object, not the scene, so a script can go on working with what it created.
    return pushObjectOnToStack(state, scene.CreateObject(typeName));
}

int XLuaScript::XScene_CreateNode(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring nodeType;
    // There is no default type: a missing argument reaches CreateNode as an empty string.
    extractLuaArguments(state, true, nodeType);
    return pushObjectOnToStack(state, scene.CreateNode(nodeType));
}

// ---- Selection ---------------------------------------------------------------------

int XLuaScript::XScene_GetSelectedObjectCount(LuaPlus::LuaState* state)
{
    return pushIntegerOnToStack(state, XSceneFromStack(state, 1).Selection().Count());
}

int XLuaScript::XScene_GetSelectedObject(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    // Has to come before the extraction, since it looks at the raw Lua argument in slot 2, before
    // it becomes an int.
    refuseIndexOutOfRange(state, 2);
    int position = 1;
    extractLuaArguments(state, true, position);
    // Lua counts the selection from 1 and XSelection from 0, so position 3 reads index 2 and a
    // missing position reads the first object.
    return pushObjectOnToStack(state, scene.Selection().Object(position - 1));
}

int XLuaScript::XScene_SelectedObjects(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring typeName;
    extractLuaArguments(state, true, typeName);
    KQutils::Vector<XObject> objects;
    // Without a type name the whole selection is listed; the name narrows it to that type.
    if (typeName.empty())
        scene.Selection().Objects(objects);
    else
        scene.Selection().Objects(typeName, objects);
    return pushObjectsOnToStack(state, objects);
}

int XLuaScript::XScene_IsSelectedObject(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    XObject object;
    extractLuaArguments(state, true, object);
    // The argument may be an object table or a path. If it gave no valid object, the same argument
    // is read again as text and looked up in the scene.
    if (!object.IsValid()) {
        std::wstring path;
        extractLuaArguments(state, true, path);
        object = scene.Object(path);
    }
    return pushBooleanOnToStack(state, scene.Selection().IsSelected(object));
}

int XLuaScript::selectionEdit(LuaPlus::LuaState* state, XSelection& (XSelection::*byPath)(const std::wstring&),
                              XSelection& (XSelection::*byPaths)(const std::vector<std::wstring>&))
{
    XScene& scene = XSceneFromStack(state, 1);
    XObject object;
    std::vector<std::wstring> paths;
    // A table that is no object table raises "Invalid scene ID" here, so a
    // Lua array of paths is refused; one path string is a list of one.
    extractLuaArguments(state, true, object);
    // Reads the same argument as the object extraction above. The list is used only if that gave
    // no valid object.
    extractLuaArguments(state, true, paths);
    XSelection selection = scene.Selection();
    // A valid object is turned into its path, so the selection methods need to handle paths only.
    if (object.IsValid())
        (selection.*byPath)(object.Path());
    else
        (selection.*byPaths)(paths);
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::XScene_SelectObjects(LuaPlus::LuaState* state)
{
    // The two identical names are different overloads: the parameter types of selectionEdit pick
    // the single-path one first and the list one second.
    return selectionEdit(state, &XSelection::Select, &XSelection::Select);
}

int XLuaScript::XScene_SelectAppendObjects(LuaPlus::LuaState* state)
{
    return selectionEdit(state, &XSelection::Append, &XSelection::Append);
}

int XLuaScript::XScene_DeselectObjects(LuaPlus::LuaState* state)
{
    return selectionEdit(state, &XSelection::Deselect, &XSelection::Deselect);
}

int XLuaScript::XScene_SelectObjectsByType(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring typeName;
    extractLuaArguments(state, true, typeName);
    // Uses the same mode as XScene_ObjectsExactType, so objects that merely support the type are
    // not asked for.
    scene.Selection().SelectByType(typeName, IsObjectType);
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::selectionOperation(LuaPlus::LuaState* state, XSelection& (XSelection::*operation)())
{
    XScene& scene = XSceneFromStack(state, 1);
    // The counterpart of sceneOperation for selection methods without arguments. The operation
    // acts on this XSelection, while the scene is what goes back to Lua.
    XSelection selection = scene.Selection();
    (selection.*operation)();
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::XScene_SelectAllObjects(LuaPlus::LuaState* state)
{
    // This and the functions below read nothing from Lua beyond the scene; the member pointer
    // alone decides what happens to the selection.
    return selectionOperation(state, &XSelection::SelectAll);
}
int XLuaScript::XScene_SelectParent(LuaPlus::LuaState* state)
{
    return selectionOperation(state, &XSelection::SelectParent);
}
int XLuaScript::XScene_SelectChild(LuaPlus::LuaState* state)
{
    return selectionOperation(state, &XSelection::SelectChild);
}
int XLuaScript::XScene_SelectPrevious(LuaPlus::LuaState* state)
{
    return selectionOperation(state, &XSelection::SelectPrevious);
}
int XLuaScript::XScene_SelectNext(LuaPlus::LuaState* state)
{
    return selectionOperation(state, &XSelection::SelectNext);
}
int XLuaScript::XScene_ClearSelection(LuaPlus::LuaState* state)
{
    return selectionOperation(state, &XSelection::Clear);
}

} // namespace KQX
