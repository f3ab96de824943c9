// The scene functions of the core's Lua API for viewports (numbered 1 to 4
// in Lua, 0 to 3 in the scene), the active tool and the edit mode.

#include "core/application/XScene.h"
#include "core/lua/XLuaIndexArguments.h"
#include "core/lua/XLuaScript.h"

namespace KQX {

// ---- Viewports ---------------------------------------------------------------------

int XLuaScript::viewportArgument(LuaPlus::LuaState* state)
{
    // A missing number gives -1; the scene takes every index outside 0 to 3
    // as its active viewport.
    refuseIndexOutOfRange(state, 2);
    // Zero is no valid Lua viewport number, so it can stand for "not given".
    int number = 0;
    extractLuaArguments(state, true, number);
    // Lua's 3 becomes index 2. Both 0 and 5 land outside the range, at -1 and 4, and so mean the
    // active viewport to scene methods that accept such an index.
    return number - 1;
}

int XLuaScript::XScene_GetActiveViewportIndex(LuaPlus::LuaState* state)
{
    // Shifted back to Lua's numbering, the reverse of viewportArgument: index 0 is reported as 1.
    return pushIntegerOnToStack(state, XSceneFromStack(state, 1).ActiveViewportIndex() + 1);
}

int XLuaScript::XScene_SetActiveViewportIndex(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    // The renderer takes the index as it comes, so only a viewport that
    // exists reaches it; any other number changes nothing.
    const int index = viewportArgument(state);
    // Here an index outside the range cannot stand for the active viewport, because the call is
    // what chooses it. Lua's 4 becomes 3 and is accepted, while 5 becomes 4 and is ignored, as is
    // a missing number.
    if (index >= 0 && index < XScene::ViewportCount)
        scene.SetActiveViewportIndex(index);
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::viewportText(LuaPlus::LuaState* state, std::wstring (XScene::*getter)(int) const)
{
    XScene& scene = XSceneFromStack(state, 1);
    // The getter receives the index as it is, including -1 for a missing number, and resolves that
    // to the active viewport itself.
    return pushStringOnToStack(state, (scene.*getter)(viewportArgument(state)));
}

// For scene methods that need only a viewport. As in viewportText, leaving the number out makes
// them act on the active one.
int XLuaScript::viewportOperation(LuaPlus::LuaState* state, XScene& (XScene::*operation)(int))
{
    XScene& scene = XSceneFromStack(state, 1);
    (scene.*operation)(viewportArgument(state));
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::namedViewportOperation(LuaPlus::LuaState* state, XScene& (XScene::*operation)(const std::wstring&, int))
{
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring name;
    // The name takes slot 2, so the viewport number is in slot 3 and viewportArgument, which
    // checks slot 2, cannot be used.
    refuseIndexOutOfRange(state, 3);
    int number = 0;
    // Name and number are read in one call because they are consecutive arguments; a second call
    // would start again at the name.
    extractLuaArguments(state, true, name, number);
    (scene.*operation)(name, number - 1);
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::XScene_GetActiveCamera(LuaPlus::LuaState* state) { return viewportText(state, &XScene::ActiveCamera); }
int XLuaScript::XScene_SetActiveCamera(LuaPlus::LuaState* state)
{
    // The name comes first and the viewport second, an order shared by the functions that go
    // through namedViewportOperation.
    return namedViewportOperation(state, &XScene::SetActiveCamera);
}
int XLuaScript::XScene_GetActiveDisplayMode(LuaPlus::LuaState* state)
{
    return viewportText(state, &XScene::ActiveDisplayMode);
}
int XLuaScript::XScene_SetActiveDisplayMode(LuaPlus::LuaState* state)
{
    return namedViewportOperation(state, &XScene::SetActiveDisplayMode);
}
int XLuaScript::XScene_ToggleDisplayMode(LuaPlus::LuaState* state)
{
    return viewportOperation(state, &XScene::ToggleActiveDisplayMode);
}
int XLuaScript::XScene_GetActiveColourMode(LuaPlus::LuaState* state)
{
    return viewportText(state, &XScene::ActiveColourMode);
}
int XLuaScript::XScene_SetActiveColourMode(LuaPlus::LuaState* state)
{
    return namedViewportOperation(state, &XScene::SetActiveColourMode);
}
int XLuaScript::XScene_ShowAllObjectTypes(LuaPlus::LuaState* state)
{
    return viewportOperation(state, &XScene::ShowAllObjectTypes);
}
int XLuaScript::XScene_HideAllObjectTypes(LuaPlus::LuaState* state)
{
    return viewportOperation(state, &XScene::HideAllObjectTypes);
}
int XLuaScript::XScene_ShowObjectType(LuaPlus::LuaState* state)
{
    return namedViewportOperation(state, &XScene::ShowObjectType);
}
int XLuaScript::XScene_HideObjectType(LuaPlus::LuaState* state)
{
    return namedViewportOperation(state, &XScene::HideObjectType);
}
int XLuaScript::XScene_ToggleObjectTypeShown(LuaPlus::LuaState* state)
{
    return namedViewportOperation(state, &XScene::ToggleObjectTypeShown);
}

int XLuaScript::XScene_IsObjectTypeShown(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring type;
    // Repeats the argument handling of namedViewportOperation, which cannot serve here because it
    // pushes the scene while this function answers with a boolean.
    refuseIndexOutOfRange(state, 3);
    int number = 0;
    extractLuaArguments(state, true, type, number);
    // With the number left out this asks about index -1, the active viewport.
    return pushBooleanOnToStack(state, scene.IsObjectTypeShown(type, number - 1));
}

// Takes no viewport number, so it goes through the plain scene helper.
int XLuaScript::XScene_ZoomToFit(LuaPlus::LuaState* state) { return sceneOperation(state, &XScene::ZoomToFit); }

// ---- Tools and edit mode -------------------------------------------------------------

int XLuaScript::XScene_GetActiveTool(LuaPlus::LuaState* state)
{
    // Pushed without the shift by one that viewport numbers get. XScene_SetActiveTool takes a
    // name, so this value is not what that function expects.
    return pushIntegerOnToStack(state, XSceneFromStack(state, 1).ActiveToolIndex());
}

int XLuaScript::XScene_SetActiveTool(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    std::wstring name;
    extractLuaArguments(state, true, name);
    scene.SetActiveTool(name);
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::XScene_ToggleToolOrientation(LuaPlus::LuaState* state)
{
    return sceneOperation(state, &XScene::ToggleActiveToolOrientation);
}

int XLuaScript::XScene_ChangeEditMode(LuaPlus::LuaState* state)
{
    XScene& scene = XSceneFromStack(state, 1);
    // The edit mode has no default: without an integer nothing changes.
    int mode = 0;
    // The result of the extraction, not the value, decides: an explicit 0 is passed on to
    // ChangeEditMode, while a missing mode is not mistaken for it.
    if (extractLuaArguments(state, true, mode))
        scene.ChangeEditMode(mode);
    return pushSceneOnToStack(state, scene);
}

} // namespace KQX
