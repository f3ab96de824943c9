// The table of the core's Lua functions, the function-name table, and the
// binding of a set into a Lua table through the per-state closure cache.

#include "core/lua/XLuaFunctions.h"

#include "core/lua/XLuaDispatch.h"
#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace KQX {

namespace {

// By id; each set is one contiguous run. The last column names the built
// handler's dispatcher; null while the handler is not built.
constexpr XLuaFunction kFunctions[] = {
    // Scene
    {0, "clear", "XScene_Clear", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_Clear>},
    {1, "run", "XScene_RunCommand", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_RunCommand>},
    {2, "beginUndo", "XScene_BatchCommitBegin", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_BatchCommitBegin>},
    {3, "endUndo", "XScene_BatchCommitEnd", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_BatchCommitEnd>},
    {4, "error", "XScene_LogError", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_LogError>},
    {5, "info", "XScene_LogInformation", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_LogInformation>},
    {6, "warning", "XScene_LogWarning", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_LogWarning>},
    {7, "reloadScripts", "XScene_LoadScripts", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_LoadScripts>},
    {8, "undo", "XScene_Undo", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_Undo>},
    {9, "redo", "XScene_Redo", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_Redo>},
    {10, "isValid", "XScene_IsObject", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_IsObject>},
    {11, "createNode", "XScene_CreateNode", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_CreateNode>},
    {12, "createObject", "XScene_CreateObject", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_CreateObject>},
    {13, "copy", "XScene_CopyObjects", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_CopyObjects>},
    {14, "object", "XScene_GetObject", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_GetObject>},
    {15, "objects", "XScene_GetObjects", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_GetObjects>},
    {16, "delete", "XScene_DeleteObjects", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_DeleteObjects>},
    {17, "remove", "XScene_RemoveObjects", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_RemoveObjects>},
    {18, "rename", "XScene_RenameObjects", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_RenameObjects>},
    {19, "setParent", "XScene_ReparentObjects", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_ReparentObjects>},
    {20, "unparent", "XScene_UnparentObjects", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_UnparentObjects>},
    {21, "attribute", "XScene_GetAttribute", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_GetAttribute>},
    {22, "objectsByType", "XScene_ObjectsExactType", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_ObjectsExactType>},
    {23, "objectsSupportingType", "XScene_ObjectsSupportingType", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_ObjectsSupportingType>},
    {24, "isPlaying", "XScene_IsPlaying", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_IsPlaying>},
    {25, "stop", "XScene_Stop", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_Stop>},
    {26, "play", "XScene_Play", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_Play>},
    {27, "playReverse", "XScene_PlayReverse", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_PlayReverse>},
    {28, "goToFirstFrame", "XScene_GoToFirstFrame", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_GoToFirstFrame>},
    {29, "goToPreviousFrame", "XScene_GoToPreviousFrame", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_GoToPreviousFrame>},
    {30, "goToNextFrame", "XScene_GoToNextFrame", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_GoToNextFrame>},
    {31, "goToLastFrame", "XScene_GoToLastFrame", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_GoToLastFrame>},
    {32, "addEventHandler", "XScene_AddEventHandler", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_AddEventHandler>},
    {33, "removeEventHandler", "XScene_RemoveEventHandler", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_RemoveEventHandler>},
    {34, "activeTool", "XScene_GetActiveTool", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_GetActiveTool>},
    {35, "activeViewport", "XScene_GetActiveViewportIndex", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_GetActiveViewportIndex>},
    {36, "activeCamera", "XScene_GetActiveCamera", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_GetActiveCamera>},
    {37, "displayMode", "XScene_GetActiveDisplayMode", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_GetActiveDisplayMode>},
    {38, "colourMode", "XScene_GetActiveColourMode", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_GetActiveColourMode>},
    {39, "setActiveTool", "XScene_SetActiveTool", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SetActiveTool>},
    {40, "setActiveViewport", "XScene_SetActiveViewportIndex", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SetActiveViewportIndex>},
    {41, "setActiveCamera", "XScene_SetActiveCamera", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SetActiveCamera>},
    {42, "setDisplayMode", "XScene_SetActiveDisplayMode", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SetActiveDisplayMode>},
    {43, "setColourMode", "XScene_SetActiveColourMode", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SetActiveColourMode>},
    {44, "toggleDisplayMode", "XScene_ToggleDisplayMode", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_ToggleDisplayMode>},
    {45, "changeEditMode", "XScene_ChangeEditMode", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_ChangeEditMode>},
    {46, "toggleToolAxis", "XScene_ToggleToolOrientation", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_ToggleToolOrientation>},
    {47, "zoomToFit", "XScene_ZoomToFit", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_ZoomToFit>},
    {48, "runPython", "XScene_RunPython", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_RunPython>},
    {49, "vector", "XScene_Vector", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_Vector>},
    {50, "quaternion", "XScene_Quaternion", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_Quaternion>},
    {51, "matrix", "XScene_Matrix", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_Matrix>},
    {52, "linearUnits", "XScene_GetLinearUnits", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_GetLinearUnits>},
    {53, "angularUnits", "XScene_GetAngularUnits", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_GetAngularUnits>},
    {54, "frameRate", "XScene_GetFrameRate", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_GetFrameRate>},
    {55, "setLinearUnits", "XScene_SetLinearUnits", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SetLinearUnits>},
    {56, "setAngularUnits", "XScene_SetAngularUnits", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SetAngularUnits>},
    {57, "setFrameRate", "XScene_SetFrameRate", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SetFrameRate>},
    {58, "startTime", "XScene_GetStartTime", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_GetStartTime>},
    {59, "endTime", "XScene_GetEndTime", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_GetEndTime>},
    {60, "playbackStartTime", "XScene_GetStartPlayback", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_GetStartPlayback>},
    {61, "playbackEndTime", "XScene_GetEndPlayback", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_GetEndPlayback>},
    {62, "setStartTime", "XScene_SetStartTime", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SetStartTime>},
    {63, "setEndTime", "XScene_SetEndTime", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_SetEndTime>},
    {64, "setPlaybackStartTime", "XScene_SetStartPlayback", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SetStartPlayback>},
    {65, "setPlaybackEndTime", "XScene_SetEndPlayback", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SetEndPlayback>},
    {66, "time", "XScene_GetFrame", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_GetFrame>},
    {67, "setTime", "XScene_SetFrame", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_SetFrame>},
    {68, "selectionCount", "XScene_GetSelectedObjectCount", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_GetSelectedObjectCount>},
    {69, "selectedObject", "XScene_GetSelectedObject", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_GetSelectedObject>},
    {70, "selection", "XScene_SelectedObjects", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SelectedObjects>},
    {71, "isSelected", "XScene_IsSelectedObject", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_IsSelectedObject>},
    {72, "clearSelection", "XScene_ClearSelection", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_ClearSelection>},
    {73, "select", "XScene_SelectObjects", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_SelectObjects>},
    {74, "deselect", "XScene_DeselectObjects", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_DeselectObjects>},
    {75, "selectAppend", "XScene_SelectAppendObjects", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SelectAppendObjects>},
    {76, "selectAll", "XScene_SelectAllObjects", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SelectAllObjects>},
    {78, "selectType", "XScene_SelectObjectsByType", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SelectObjectsByType>},
    {79, "selectParent", "XScene_SelectParent", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SelectParent>},
    {80, "selectChild", "XScene_SelectChild", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_SelectChild>},
    {81, "selectPrevious", "XScene_SelectPrevious", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_SelectPrevious>},
    {82, "selectNext", "XScene_SelectNext", XLuaFunctionSet::Scene, &XLuaDispatch<&XLuaScript::XScene_SelectNext>},
    {83, "showAllObjectTypes", "XScene_ShowAllObjectTypes", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_ShowAllObjectTypes>},
    {84, "hideAllObjectTypes", "XScene_HideAllObjectTypes", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_HideAllObjectTypes>},
    {85, "showObjectType", "XScene_ShowObjectType", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_ShowObjectType>},
    {86, "hideObjectType", "XScene_HideObjectType", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_HideObjectType>},
    {87, "toggleObjectTypeShown", "XScene_ToggleObjectTypeShown", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_ToggleObjectTypeShown>},
    {88, "isObjectTypeShown", "XScene_IsObjectTypeShown", XLuaFunctionSet::Scene,
     &XLuaDispatch<&XLuaScript::XScene_IsObjectTypeShown>},
    // Object
    {89, "id", "XObject_GetID", XLuaFunctionSet::Object, &XLuaDispatch<&XLuaScript::XObject_GetID>},
    {90, "isValid", "XObject_IsValid", XLuaFunctionSet::Object, &XLuaDispatch<&XLuaScript::XObject_IsValid>},
    {91, "name", "XObject_GetName", XLuaFunctionSet::Object, &XLuaDispatch<&XLuaScript::XObject_GetName>},
    {92, "setName", "XObject_SetName", XLuaFunctionSet::Object, &XLuaDispatch<&XLuaScript::XObject_SetName>},
    {93, "path", "XObject_GetPath", XLuaFunctionSet::Object, &XLuaDispatch<&XLuaScript::XObject_GetPath>},
    {94, "type", "XObject_GetType", XLuaFunctionSet::Object, &XLuaDispatch<&XLuaScript::XObject_GetType>},
    {95, "supportsType", "XObject_SupportsType", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_SupportsType>},
    {96, "isType", "XObject_IsType", XLuaFunctionSet::Object, &XLuaDispatch<&XLuaScript::XObject_IsType>},
    {97, "types", "XObject_Types", XLuaFunctionSet::Object, &XLuaDispatch<&XLuaScript::XObject_Types>},
    {98, "copy", "XObject_Copy", XLuaFunctionSet::Object, &XLuaDispatch<&XLuaScript::XObject_Copy>},
    {99, "delete", "XObject_Delete", XLuaFunctionSet::Object, &XLuaDispatch<&XLuaScript::XObject_Delete>},
    {100, "remove", "XObject_Remove", XLuaFunctionSet::Object, &XLuaDispatch<&XLuaScript::XObject_Remove>},
    {101, "isSelected", "XObject_IsSelected", XLuaFunctionSet::Object, &XLuaDispatch<&XLuaScript::XObject_IsSelected>},
    {102, "select", "XObject_Select", XLuaFunctionSet::Object, &XLuaDispatch<&XLuaScript::XObject_Select>},
    {103, "selectAppend", "XObject_SelectAppend", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_SelectAppend>},
    {104, "deselect", "XObject_Deselect", XLuaFunctionSet::Object, &XLuaDispatch<&XLuaScript::XObject_Deselect>},
    {105, "hasParent", "XObject_HasParentObject", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_HasParentObject>},
    {106, "parent", "XObject_GetParentObject", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_GetParentObject>},
    {107, "setParent", "XObject_SetParentObject", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_SetParentObject>},
    {108, "unparent", "XObject_UnparentObject", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_UnparentObject>},
    {109, "hasChildren", "XObject_HasChildObjects", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_HasChildObjects>},
    {110, "childCount", "XObject_GetChildObjectCount", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_GetChildObjectCount>},
    {111, "child", "XObject_GetChildObject", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_GetChildObject>},
    {112, "children", "XObject_GetChildObjects", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_GetChildObjects>},
    {113, "descendants", "XObject_GetDescendantObjects", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_GetDescendantObjects>},
    {114, "createObject", "XObject_CreateChildObject", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_CreateChildObject>},
    {115, "deleteChild", "XObject_DeleteChildObject", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_DeleteChildObject>},
    {116, "deleteChildren", "XObject_DeleteChildObjects", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_DeleteChildObjects>},
    {117, "hasAttribute", "XObject_HasAttribute", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_HasAttribute>},
    {118, "attributeCount", "XObject_GetAttributeCount", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_GetAttributeCount>},
    {119, "attribute", "XObject_GetAttribute", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_GetAttribute>},
    {120, "attributes", "XObject_Attributes", XLuaFunctionSet::Object, &XLuaDispatch<&XLuaScript::XObject_Attributes>},
    {121, "addCustomBool", "XObject_AddBooleanAttribute", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_AddBooleanAttribute>},
    {122, "addCustomFloat", "XObject_AddFloatAttribute", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_AddFloatAttribute>},
    {123, "addCustomInteger", "XObject_AddIntegerAttribute", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_AddIntegerAttribute>},
    {124, "addCustomString", "XObject_AddStringAttribute", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_AddStringAttribute>},
    {125, "addCustomVector", "XObject_AddVectorAttribute", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_AddVectorAttribute>},
    {126, "addCustomMatrix", "XObject_AddMatrixAttribute", XLuaFunctionSet::Object,
     &XLuaDispatch<&XLuaScript::XObject_AddMatrixAttribute>},
    // RenderObject
    {128, "visible", "XRenderObject_IsVisible", XLuaFunctionSet::RenderObject,
     &XLuaDispatch<&XLuaScript::XRenderObject_IsVisible>},
    {129, "setVisible", "XRenderObject_SetVisible", XLuaFunctionSet::RenderObject,
     &XLuaDispatch<&XLuaScript::XRenderObject_SetVisible>},
    {130, "colour", "XRenderObject_GetColour", XLuaFunctionSet::RenderObject,
     &XLuaDispatch<&XLuaScript::XRenderObject_GetColour>},
    {131, "setColour", "XRenderObject_SetColour", XLuaFunctionSet::RenderObject,
     &XLuaDispatch<&XLuaScript::XRenderObject_SetColour>},
    // Transform
    {132, "alignAxis", "XTransform_AlignAxis", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_AlignAxis>},
    {133, "createTrajectory", "XTransform_CreateTrajectory", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_CreateTrajectory>},
    {134, "freeze", "XTransform_FreezeRotation", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_FreezeRotation>},
    {135, "matrix", "XTransform_GetTransform", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_GetTransform>},
    {136, "translation", "XTransform_GetTranslation", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_GetTranslation>},
    {137, "rotation", "XTransform_GetRotation", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_GetRotation>},
    {138, "rotationOrder", "XTransform_GetRotationOrder", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_GetRotationOrder>},
    {139, "rotationAxis", "XTransform_GetRotationAxis", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_GetRotationAxis>},
    {140, "rotationAngle", "XTransform_GetRotationAngle", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_GetRotationAngle>},
    {141, "scale", "XTransform_GetScale", XLuaFunctionSet::Transform, &XLuaDispatch<&XLuaScript::XTransform_GetScale>},
    {142, "worldMatrix", "XTransform_GetWorldTransform", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_GetWorldTransform>},
    {143, "worldTranslation", "XTransform_GetWorldTranslation", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_GetWorldTranslation>},
    {144, "worldRotation", "XTransform_GetWorldRotation", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_GetWorldRotation>},
    {145, "worldRotationAxis", "XTransform_GetWorldRotationAxis", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_GetWorldRotationAxis>},
    {146, "worldRotationAngle", "XTransform_GetWorldRotationAngle", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_GetWorldRotationAngle>},
    {147, "worldScale", "XTransform_GetWorldScale", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_GetWorldScale>},
    {148, "setIdentity", "XTransform_SetIdentity", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_SetIdentity>},
    {149, "setMatrix", "XTransform_SetTransform", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_SetTransform>},
    {150, "setTranslation", "XTransform_SetTranslation", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_SetTranslation>},
    {151, "setRotation", "XTransform_SetRotation", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_SetRotation>},
    {152, "setRotationOrder", "XTransform_SetRotationOrder", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_SetRotationOrder>},
    {153, "setRotationAxisAngle", "XTransform_SetRotationAxisAngle", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_SetRotationAxisAngle>},
    {154, "setScale", "XTransform_SetScale", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_SetScale>},
    {155, "setWorldMatrix", "XTransform_SetWorldTransform", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_SetWorldTransform>},
    {156, "setWorldTranslation", "XTransform_SetWorldTranslation", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_SetWorldTranslation>},
    {157, "setWorldRotation", "XTransform_SetWorldRotation", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_SetWorldRotation>},
    {158, "setWorldRotationAxisAngle", "XTransform_SetWorldRotationAxisAngle", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_SetWorldRotationAxisAngle>},
    {159, "translate", "XTransform_Translate", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_Translate>},
    {160, "rotate", "XTransform_Rotate", XLuaFunctionSet::Transform, &XLuaDispatch<&XLuaScript::XTransform_Rotate>},
    {161, "rotateAxisAngle", "XTransform_RotateAxisAngle", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_RotateAxisAngle>},
    {162, "worldTranslate", "XTransform_WorldTranslate", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_WorldTranslate>},
    {163, "worldRotate", "XTransform_WorldRotate", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_WorldRotate>},
    {164, "worldRotateAxisAngle", "XTransform_WorldRotateAxisAngle", XLuaFunctionSet::Transform,
     &XLuaDispatch<&XLuaScript::XTransform_WorldRotateAxisAngle>},
    // JointLimit
    {165, "alignLimit", "XJointLimit_AlignLimit", XLuaFunctionSet::JointLimit,
     &XLuaDispatch<&XLuaScript::XJointLimit_AlignLimit>},
    {166, "snapOffsetClosestAxis", "XJointLimit_SnapOffsetClosestAxis", XLuaFunctionSet::JointLimit,
     &XLuaDispatch<&XLuaScript::XJointLimit_SnapOffsetClosestAxis>},
    // IKHandle
    {167, "solver", "XIKHandle_Solver", XLuaFunctionSet::IKHandle, &XLuaDispatch<&XLuaScript::XIKHandle_Solver>},
    {168, "root", "XIKHandle_RootJoint", XLuaFunctionSet::IKHandle, &XLuaDispatch<&XLuaScript::XIKHandle_RootJoint>},
    {169, "endEffector", "XIKHandle_EndEffectorTransform", XLuaFunctionSet::IKHandle,
     &XLuaDispatch<&XLuaScript::XIKHandle_EndEffectorTransform>},
    // Trajectory
    {170, "appendTranslationKeyframe", "XTrajectory_AppendTranslationKeyframe", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_AppendTranslationKeyframe>},
    {171, "editTranslationKeyframePosition", "XTrajectory_EditTranslationKeyframePosition", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_EditTranslationKeyframePosition>},
    {172, "editTranslationKeyframePositionBallOfInfluence", "XTrajectory_EditTranslationKeyframePositionBallOfInfluence", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_EditTranslationKeyframePositionBallOfInfluence>},
    {173, "scaleTranslationKeyframePosition", "XTrajectory_ScaleTranslationKeyframePosition", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_ScaleTranslationKeyframePosition>},
    {174, "scaleTranslationKeyframePositionBallOfInfluence", "XTrajectory_ScaleTranslationKeyframePositionBallOfInfluence", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_ScaleTranslationKeyframePositionBallOfInfluence>},
    {175, "rotateTranslationKeyframePosition", "XTrajectory_RotateTranslationKeyframePosition", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_RotateTranslationKeyframePosition>},
    {176, "rotateTranslationKeyframePositionBallOfInfluence", "XTrajectory_RotateTranslationKeyframePositionBallOfInfluence", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_RotateTranslationKeyframePositionBallOfInfluence>},
    {177, "bendTranslationKeyframePosition", "XTrajectory_BendTranslationKeyframePosition", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_BendTranslationKeyframePosition>},
    {178, "editTranslationKeyframeInputTangent", "XTrajectory_EditTranslationKeyframeInputTangent", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_EditTranslationKeyframeInputTangent>},
    {179, "editTranslationKeyframeOutputTangent", "XTrajectory_EditTranslationKeyframeOutputTangent", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_EditTranslationKeyframeOutputTangent>},
    {180, "editTranslationKeyframeInterpolationType", "XTrajectory_EditTranslationKeyframeInterpolationType", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_EditTranslationKeyframeInterpolationType>},
    {181, "editTranslationKeyframeContinuityType", "XTrajectory_EditTranslationKeyframeContinuityType", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_EditTranslationKeyframeContinuityType>},
    {182, "insertTranslationKeyframe", "XTrajectory_InsertTranslationKeyframe", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_InsertTranslationKeyframe>},
    {183, "insertInBetweenTranslationKeyframe", "XTrajectory_InsertInBetweenTranslationKeyframe", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_InsertInBetweenTranslationKeyframe>},
    {184, "deleteTranslationKeyframe", "XTrajectory_DeleteTranslationKeyframe", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_DeleteTranslationKeyframe>},
    {185, "attachRotationKeyframe", "XTrajectory_AttachRotationKeyframe", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_AttachRotationKeyframe>},
    {186, "editRotationKeyframeOrientation", "XTrajectory_EditRotationKeyframeOrientation", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_EditRotationKeyframeOrientation>},
    {187, "editRotationKeyframeOrientationBallOfInfluence", "XTrajectory_EditRotationKeyframeOrientationBallOfInfluence", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_EditRotationKeyframeOrientationBallOfInfluence>},
    {188, "editRotationKeyframeAttachPoint", "XTrajectory_EditRotationKeyframeAttachPoint", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_EditRotationKeyframeAttachPoint>},
    {189, "editRotationKeyframeAttachPointBallOfInfluence", "XTrajectory_EditRotationKeyframeAttachPointBallOfInfluence", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_EditRotationKeyframeAttachPointBallOfInfluence>},
    {190, "editRotationKeyframeInTangent", "XTrajectory_EditRotationKeyframeInTangent", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_EditRotationKeyframeInTangent>},
    {191, "editRotationKeyframeOutTangent", "XTrajectory_EditRotationKeyframeOutTangent", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_EditRotationKeyframeOutTangent>},
    {192, "editRotationKeyframeInterpolationType", "XTrajectory_EditRotationKeyframeInterpolationType", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_EditRotationKeyframeInterpolationType>},
    {193, "editRotationKeyframeContinuityType", "XTrajectory_EditRotationKeyframeContinuityType", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_EditRotationKeyframeContinuityType>},
    {194, "deleteRotationKeyframe", "XTrajectory_DeleteRotationKeyframe", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_DeleteRotationKeyframe>},
    {195, "useSafeGuards", "XTrajectory_UseSafeGuards", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_UseSafeGuards>},
    {196, "addSafeGuard", "XTrajectory_AddSafeGuard", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_AddSafeGuard>},
    {197, "editSafeGuard", "XTrajectory_EditSafeGuard", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_EditSafeGuard>},
    {198, "deleteSafeGuard", "XTrajectory_DeleteSafeGuard", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_DeleteSafeGuard>},
    {199, "slideTimingOnTrajectory", "XTrajectory_SlideTimingOnTrajectory", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_SlideTimingOnTrajectory>},
    {200, "findRayClosestPointOnCurveParallelProjection", "XTrajectory_FindRayClosestPointOnCurveParallelProjection", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_FindRayClosestPointOnCurveParallelProjection>},
    {201, "findRayClosestPointOnCurvePerspectiveProjection", "XTrajectory_FindRayClosestPointOnCurvePerspectiveProjection", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_FindRayClosestPointOnCurvePerspectiveProjection>},
    {202, "fitSampledCurveTranslation", "XTrajectory_FitSampledCurveTranslation", XLuaFunctionSet::Trajectory,
     &XLuaDispatch<&XLuaScript::XTrajectory_FitSampledCurveTranslation>},
    // PhysicsBody
    {203, "autoSize", "XPhysicsBody_AutoSize", XLuaFunctionSet::PhysicsBody,
     &XLuaDispatch<&XLuaScript::XPhysicsBody_AutoSize>},
    // Attribute
    {204, "id", "XAttribute_GetID", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetID>},
    {205, "isValid", "XAttribute_IsValid", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_IsValid>},
    {206, "name", "XAttribute_GetName", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetName>},
    {207, "displayName", "XAttribute_GetDisplayName", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetDisplayName>},
    {208, "path", "XAttribute_GetPath", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetPath>},
    {209, "type", "XAttribute_GetType", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetType>},
    {210, "units", "XAttribute_GetUnits", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetUnits>},
    {211, "object", "XAttribute_GetObject", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetObject>},
    {212, "isEditable", "XAttribute_IsEditable", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_IsEditable>},
    {213, "isVisible", "XAttribute_IsVisible", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_IsVisible>},
    {214, "isConnected", "XAttribute_IsConnected", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_IsConnected>},
    {215, "isArrayAttribute", "XAttribute_IsArrayAttribute", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_IsArrayAttribute>},
    {216, "isAttributeArray", "XAttribute_IsAttributeArray", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_IsAttributeArray>},
    {217, "isAnimatable", "XAttribute_IsAnimatable", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_IsAnimatable>},
    {218, "isAnimated", "XAttribute_IsAnimated", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_IsAnimated>},
    {219, "get", "XAttribute_GetValue", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetValue>},
    {220, "set", "XAttribute_SetValue", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_SetValue>},
    {221, "add", "XAttribute_AddValue", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_AddValue>},
    {222, "insert", "XAttribute_InsertValue", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_InsertValue>},
    {223, "delete", "XAttribute_DeleteValue", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_DeleteValue>},
    {224, "size", "XAttribute_ArraySize", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_ArraySize>},
    {225, "setSize", "XAttribute_SetArraySize", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_SetArraySize>},
    {226, "clear", "XAttribute_ClearArray", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_ClearArray>},
    {227, "connect", "XAttribute_ConnectOutputTo", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_ConnectOutputTo>},
    {228, "disconnect", "XAttribute_Disconnect", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_Disconnect>},
    {229, "disconnectInput", "XAttribute_DisconnectInput", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_DisconnectInput>},
    {230, "disconnectOutputs", "XAttribute_DisconnectOutputs", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_DisconnectOutputs>},
    {231, "inputObject", "XAttribute_GetInputObject", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetInputObject>},
    {232, "outputObject", "XAttribute_GetOutputObject", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetOutputObject>},
    {233, "outputCount", "XAttribute_GetOutputConnectionCount", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetOutputConnectionCount>},
    {234, "attribute", "XAttribute_GetAttribute", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetAttribute>},
    {235, "attributeCount", "XAttribute_GetAttributeCount", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetAttributeCount>},
    {236, "preExtrapolation", "XAttribute_GetPreExtrapolation", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetPreExtrapolation>},
    {237, "postExtrapolation", "XAttribute_GetPostExtrapolation", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetPostExtrapolation>},
    {238, "setPostExtrapolation", "XAttribute_SetPostExtrapolation", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_SetPostExtrapolation>},
    {239, "setPreExtrapolation", "XAttribute_SetPreExtrapolation", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_SetPreExtrapolation>},
    {240, "keyCount", "XAttribute_GetKeyframeCount", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetKeyframeCount>},
    {241, "clearKeys", "XAttribute_ClearAnimation", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_ClearAnimation>},
    {242, "createKey", "XAttribute_CreateKeyframe", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_CreateKeyframe>},
    {243, "setKey", "XAttribute_SetKeyframe", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_SetKeyframe>},
    {244, "editKeyAtIndex", "XAttribute_EditKeyframeByIndex", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_EditKeyframeByIndex>},
    {245, "fitSampledCurve", "XAttribute_FitSampledCurve", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_FitSampledCurve>},
    {246, "uniformCurveSampling", "XAttribute_UniformCurveSampling", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_UniformCurveSampling>},
    {247, "deleteKey", "XAttribute_DeleteKeyframe", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_DeleteKeyframe>},
    {248, "deleteKeyAtIndex", "XAttribute_DeleteKeyframeByIndex", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_DeleteKeyframeByIndex>},
    {249, "deleteKeys", "XAttribute_DeleteKeyframeRange", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_DeleteKeyframeRange>},
    {250, "deleteKeysAtIndex", "XAttribute_DeleteKeyframeRangeByIndex", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_DeleteKeyframeRangeByIndex>},
    {251, "key", "XAttribute_GetKeyframe", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetKeyframe>},
    {252, "keyAtIndex", "XAttribute_GetKeyframeByIndex", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetKeyframeByIndex>},
    {253, "moveKeys", "XAttribute_MoveKeyframeRange", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_MoveKeyframeRange>},
    {254, "moveKeysAtIndex", "XAttribute_MoveKeyframeRangeByIndex", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_MoveKeyframeRangeByIndex>},
    {255, "scaleKeys", "XAttribute_ScaleKeyframeRange", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_ScaleKeyframeRange>},
    {256, "scaleKeysAtIndex", "XAttribute_ScaleKeyframeRangeByIndex", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_ScaleKeyframeRangeByIndex>},
    {257, "snapKeys", "XAttribute_SnapKeyframeRange", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_SnapKeyframeRange>},
    {258, "snapKeysAtIndex", "XAttribute_SnapKeyframeRangeByIndex", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_SnapKeyframeRangeByIndex>},
    {259, "curvePoints", "XAttribute_GetCurvePoints", XLuaFunctionSet::Attribute,
     &XLuaDispatch<&XLuaScript::XAttribute_GetCurvePoints>},
    // ObjectGroup
    {260, "create", "XObjectGroup_AddGroup", XLuaFunctionSet::ObjectGroup,
     &XLuaDispatch<&XLuaScript::XObjectGroup_AddGroup>},
    {261, "createFolder", "XObjectGroup_AddFolder", XLuaFunctionSet::ObjectGroup,
     &XLuaDispatch<&XLuaScript::XObjectGroup_AddFolder>},
    {262, "createSeparator", "XObjectGroup_AddSeparator", XLuaFunctionSet::ObjectGroup,
     &XLuaDispatch<&XLuaScript::XObjectGroup_AddSeparator>},
    {263, "parentGroup", "XObjectGroup_ParentGroup", XLuaFunctionSet::ObjectGroup,
     &XLuaDispatch<&XLuaScript::XObjectGroup_ParentGroup>},
    {264, "group", "XObjectGroup_ChildGroup", XLuaFunctionSet::ObjectGroup,
     &XLuaDispatch<&XLuaScript::XObjectGroup_ChildGroup>},
    {265, "groups", "XObjectGroup_ChildGroups", XLuaFunctionSet::ObjectGroup,
     &XLuaDispatch<&XLuaScript::XObjectGroup_ChildGroups>},
    {266, "selectGroup", "XObjectGroup_SelectGroup", XLuaFunctionSet::ObjectGroup,
     &XLuaDispatch<&XLuaScript::XObjectGroup_SelectGroup>},
    {267, "moveUp", "XObjectGroup_MoveUp", XLuaFunctionSet::ObjectGroup,
     &XLuaDispatch<&XLuaScript::XObjectGroup_MoveUp>},
    {268, "moveDown", "XObjectGroup_MoveDown", XLuaFunctionSet::ObjectGroup,
     &XLuaDispatch<&XLuaScript::XObjectGroup_MoveDown>},
    {269, "addSelected", "XObjectGroup_AddSelectedItems", XLuaFunctionSet::ObjectGroup,
     &XLuaDispatch<&XLuaScript::XObjectGroup_AddSelectedItems>},
    {270, "removeSelected", "XObjectGroup_RemoveSelectedItems", XLuaFunctionSet::ObjectGroup,
     &XLuaDispatch<&XLuaScript::XObjectGroup_RemoveSelectedItems>},
    {271, "clear", "XObjectGroup_ClearItems", XLuaFunctionSet::ObjectGroup,
     &XLuaDispatch<&XLuaScript::XObjectGroup_ClearItems>},
    {272, "objects", "XObjectGroup_GetItems", XLuaFunctionSet::ObjectGroup,
     &XLuaDispatch<&XLuaScript::XObjectGroup_GetItems>},
    // Keyframe
    {273, "index", "XKeyframe_GetIndex", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_GetIndex>},
    {274, "x", "XKeyframe_GetValueX", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_GetValueX>},
    {275, "y", "XKeyframe_GetValueY", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_GetValueY>},
    {276, "continuity", "XKeyframe_GetContinuity", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_GetContinuity>},
    {277, "interpolation", "XKeyframe_GetInterpolation", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_GetInterpolation>},
    {278, "inTangentX", "XKeyframe_GetInTangentX", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_GetInTangentX>},
    {279, "inTangentY", "XKeyframe_GetInTangentY", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_GetInTangentY>},
    {280, "outTangentX", "XKeyframe_GetOutTangentX", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_GetOutTangentX>},
    {281, "outTangentY", "XKeyframe_GetOutTangentY", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_GetOutTangentY>},
    {282, "setX", "XKeyframe_SetValueX", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_SetValueX>},
    {283, "setY", "XKeyframe_SetValueY", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_SetValueY>},
    {284, "setContinuity", "XKeyframe_SetContinuity", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_SetContinuity>},
    {285, "setInterpolation", "XKeyframe_SetInterpolation", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_SetInterpolation>},
    {286, "setInTangentX", "XKeyframe_SetInTangentX", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_SetInTangentX>},
    {287, "setInTangentY", "XKeyframe_SetInTangentY", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_SetInTangentY>},
    {288, "setOutTangentX", "XKeyframe_SetOutTangentX", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_SetOutTangentX>},
    {289, "setOutTangentY", "XKeyframe_SetOutTangentY", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_SetOutTangentY>},
    {290, "delete", "XKeyframe_Delete", XLuaFunctionSet::Keyframe,
     &XLuaDispatch<&XLuaScript::XKeyframe_Delete>},
    // Vector3
    {291, "add", "XVector3_Add", XLuaFunctionSet::Vector3, &XLuaDispatch<&XLuaScript::XVector3_Add>},
    {292, "convertParentSpace", "XVector3_ConvertParentSpace", XLuaFunctionSet::Vector3,
     &XLuaDispatch<&XLuaScript::XVector3_ConvertParentSpace>},
    {293, "convertToLocalSpace", "XVector3_ConvertToLocalSpace", XLuaFunctionSet::Vector3,
     &XLuaDispatch<&XLuaScript::XVector3_ConvertToLocalSpace>},
    {294, "convertToWorldSpace", "XVector3_ConvertToWorldSpace", XLuaFunctionSet::Vector3,
     &XLuaDispatch<&XLuaScript::XVector3_ConvertToWorldSpace>},
    {295, "crossProduct", "XVector3_CrossProduct", XLuaFunctionSet::Vector3,
     &XLuaDispatch<&XLuaScript::XVector3_CrossProduct>},
    {296, "distance", "XVector3_DistanceTo", XLuaFunctionSet::Vector3, &XLuaDispatch<&XLuaScript::XVector3_DistanceTo>},
    {297, "distanceSquared", "XVector3_DistanceSquaredTo", XLuaFunctionSet::Vector3,
     &XLuaDispatch<&XLuaScript::XVector3_DistanceSquaredTo>},
    {298, "dotProduct", "XVector3_DotProduct", XLuaFunctionSet::Vector3,
     &XLuaDispatch<&XLuaScript::XVector3_DotProduct>},
    {299, "interpolate", "XVector3_Interpolate", XLuaFunctionSet::Vector3,
     &XLuaDispatch<&XLuaScript::XVector3_Interpolate>},
    {300, "isEqual", "XVector3_IsEqual", XLuaFunctionSet::Vector3, &XLuaDispatch<&XLuaScript::XVector3_IsEqual>},
    {301, "isNormal", "XVector3_IsNormal", XLuaFunctionSet::Vector3, &XLuaDispatch<&XLuaScript::XVector3_IsNormal>},
    {302, "isZero", "XVector3_IsZero", XLuaFunctionSet::Vector3, &XLuaDispatch<&XLuaScript::XVector3_IsZero>},
    {303, "magnitude", "XVector3_Magnitude", XLuaFunctionSet::Vector3, &XLuaDispatch<&XLuaScript::XVector3_Magnitude>},
    {304, "magnitudeSquared", "XVector3_MagnitudeSquared", XLuaFunctionSet::Vector3,
     &XLuaDispatch<&XLuaScript::XVector3_MagnitudeSquared>},
    {305, "multiply", "XVector3_Multiply", XLuaFunctionSet::Vector3, &XLuaDispatch<&XLuaScript::XVector3_Multiply>},
    {306, "normalize", "XVector3_Normalize", XLuaFunctionSet::Vector3, &XLuaDispatch<&XLuaScript::XVector3_Normalize>},
    {307, "polarAngle", "XVector3_PolarAngleXZ", XLuaFunctionSet::Vector3,
     &XLuaDispatch<&XLuaScript::XVector3_PolarAngleXZ>},
    {308, "relativeAngle", "XVector3_RelativeAngle", XLuaFunctionSet::Vector3,
     &XLuaDispatch<&XLuaScript::XVector3_RelativeAngle>},
    {309, "rotateAxisAngle", "XVector3_RotateAxisAngle", XLuaFunctionSet::Vector3,
     &XLuaDispatch<&XLuaScript::XVector3_RotateAxisAngle>},
    {310, "rotateX", "XVector3_RotateX", XLuaFunctionSet::Vector3, &XLuaDispatch<&XLuaScript::XVector3_RotateX>},
    {311, "rotateY", "XVector3_RotateY", XLuaFunctionSet::Vector3, &XLuaDispatch<&XLuaScript::XVector3_RotateY>},
    {312, "rotateZ", "XVector3_RotateZ", XLuaFunctionSet::Vector3, &XLuaDispatch<&XLuaScript::XVector3_RotateZ>},
    {313, "scale", "XVector3_Scale", XLuaFunctionSet::Vector3, &XLuaDispatch<&XLuaScript::XVector3_Scale>},
    {314, "set", "XVector3_Set", XLuaFunctionSet::Vector3, &XLuaDispatch<&XLuaScript::XVector3_Set>},
    {315, "setZero", "XVector3_SetZero", XLuaFunctionSet::Vector3, &XLuaDispatch<&XLuaScript::XVector3_SetZero>},
    {316, "slerp", "XVector3_SphericalInterpolate", XLuaFunctionSet::Vector3,
     &XLuaDispatch<&XLuaScript::XVector3_SphericalInterpolate>},
    {317, "subtract", "XVector3_Subtract", XLuaFunctionSet::Vector3, &XLuaDispatch<&XLuaScript::XVector3_Subtract>},
    // Quaternion
    {318, "convertParentSpace", "XQuaternion_ConvertParentSpace", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_ConvertParentSpace>},
    {319, "convertToLocalSpace", "XQuaternion_ConvertToLocalSpace", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_ConvertToLocalSpace>},
    {320, "convertToWorldSpace", "XQuaternion_ConvertToWorldSpace", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_ConvertToWorldSpace>},
    {321, "crossProduct", "XQuaternion_CrossProduct", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_CrossProduct>},
    {322, "dotProduct", "XQuaternion_DotProduct", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_DotProduct>},
    {323, "interpolate", "XQuaternion_Interpolate", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_Interpolate>},
    {324, "isEqual", "XQuaternion_IsEqual", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_IsEqual>},
    {325, "isNormal", "XQuaternion_IsNormal", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_IsNormal>},
    {326, "isIdentity", "XQuaternion_IsIdentity", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_IsIdentity>},
    {327, "magnitude", "XQuaternion_Magnitude", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_Magnitude>},
    {328, "magnitudeSquared", "XQuaternion_MagnitudeSquared", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_MagnitudeSquared>},
    {329, "multiply", "XQuaternion_Multiply", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_Multiply>},
    {330, "normalize", "XQuaternion_Normalize", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_Normalize>},
    {331, "rotationAngle", "XQuaternion_RotationAngle", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_RotationAngle>},
    {332, "rotationAxis", "XQuaternion_RotationAxis", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_RotationAxis>},
    {333, "twistSwing", "XQuaternion_RotationTwistSwing", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_RotationTwistSwing>},
    {334, "twistSwingAngles", "XQuaternion_RotationTwistSwingAngles", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_RotationTwistSwingAngles>},
    {335, "relativeAngle", "XQuaternion_RelativeAngle", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_RelativeAngle>},
    {336, "rotateAxisAngle", "XQuaternion_RotateAxisAngle", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_RotateAxisAngle>},
    {337, "rotateX", "XQuaternion_RotateX", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_RotateX>},
    {338, "rotateY", "XQuaternion_RotateY", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_RotateY>},
    {339, "rotateZ", "XQuaternion_RotateZ", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_RotateZ>},
    {340, "set", "XQuaternion_Set", XLuaFunctionSet::Quaternion, &XLuaDispatch<&XLuaScript::XQuaternion_Set>},
    {341, "setMatrix", "XQuaternion_SetQuaternionFromMatrix", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_SetQuaternionFromMatrix>},
    {342, "setAxisAngle", "XQuaternion_SetRotationAxisAngle", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_SetRotationAxisAngle>},
    {343, "setTwistSwing", "XQuaternion_SetRotationTwistSwing", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_SetRotationTwistSwing>},
    {344, "setTwistSwingAngles", "XQuaternion_SetRotationTwistSwingAngles", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_SetRotationTwistSwingAngles>},
    {345, "setIdentity", "XQuaternion_SetIdentity", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_SetIdentity>},
    {346, "slerp", "XQuaternion_SphericalInterpolate", XLuaFunctionSet::Quaternion,
     &XLuaDispatch<&XLuaScript::XQuaternion_SphericalInterpolate>},
    // Matrix
    {347, "convertParentSpace", "XMatrix_ConvertParentSpace", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_ConvertParentSpace>},
    {348, "convertToLocalSpace", "XMatrix_ConvertToLocalSpace", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_ConvertToLocalSpace>},
    {349, "convertToWorldSpace", "XMatrix_ConvertToWorldSpace", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_ConvertToWorldSpace>},
    {350, "determinant", "XMatrix_Determinant", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_Determinant>},
    {351, "invert", "XMatrix_Invert", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_Invert>},
    {352, "isEqual", "XMatrix_IsEqual", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_IsEqual>},
    {353, "isIdentity", "XMatrix_IsIdentity", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_IsIdentity>},
    {354, "isIsotropic", "XMatrix_IsIsotropic", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_IsIsotropic>},
    {355, "mirror", "XMatrix_Mirror", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_Mirror>},
    {356, "multiply", "XMatrix_Multiply", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_Multiply>},
    {357, "orthonormalize", "XMatrix_Orthonormalize", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_Orthonormalize>},
    {358, "rotateAxisAngle", "XMatrix_RotateAxisAngle", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_RotateAxisAngle>},
    {359, "rotate", "XMatrix_Rotate", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_Rotate>},
    {360, "rotateX", "XMatrix_RotateX", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_RotateX>},
    {361, "rotateY", "XMatrix_RotateY", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_RotateY>},
    {362, "rotateZ", "XMatrix_RotateZ", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_RotateZ>},
    {363, "rotationAngle", "XMatrix_RotationAngle", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_RotationAngle>},
    {364, "rotationAxis", "XMatrix_RotationAxis", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_RotationAxis>},
    {365, "rotation", "XMatrix_Rotation", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_Rotation>},
    {366, "rotationTwistSwing", "XMatrix_RotationTwistSwing", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_RotationTwistSwing>},
    {367, "rotationTwistSwingAngles", "XMatrix_RotationTwistSwingAngles", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_RotationTwistSwingAngles>},
    {368, "effectiveScale", "XMatrix_Scale", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_Scale>},
    {369, "scale", "XMatrix_ScaleBy", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_ScaleBy>},
    {370, "set", "XMatrix_Set", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_Set>},
    {371, "setIdentity", "XMatrix_SetIdentity", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_SetIdentity>},
    {372, "setRotationAxisAngle", "XMatrix_SetRotationAxisAngle", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_SetRotationAxisAngle>},
    {373, "setRotation", "XMatrix_SetRotation", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_SetRotation>},
    {374, "setRotationEulers", "XMatrix_SetRotationGeneralEulers", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_SetRotationGeneralEulers>},
    {375, "setRotationQuaternion", "XMatrix_SetRotationQuaternion", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_SetRotationQuaternion>},
    {376, "setRotationTwistSwing", "XMatrix_SetRotationTwistSwing", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_SetRotationTwistSwing>},
    {377, "setRotationTwistSwingAngles", "XMatrix_SetRotationTwistSwingAngles", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_SetRotationTwistSwingAngles>},
    {378, "setTranslation", "XMatrix_SetTranslation", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_SetTranslation>},
    {379, "setXAxis", "XMatrix_SetXAxis", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_SetXAxis>},
    {380, "setYAxis", "XMatrix_SetYAxis", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_SetYAxis>},
    {381, "setZAxis", "XMatrix_SetZAxis", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_SetZAxis>},
    {382, "setZero", "XMatrix_SetZero", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_SetZero>},
    {383, "translate", "XMatrix_Translate", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_Translate>},
    {384, "translation", "XMatrix_Translation", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_Translation>},
    {385, "transpose", "XMatrix_Transpose", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_Transpose>},
    {386, "transpose3x3", "XMatrix_Transpose3x3", XLuaFunctionSet::Matrix,
     &XLuaDispatch<&XLuaScript::XMatrix_Transpose3x3>},
    {387, "xAxis", "XMatrix_XAxis", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_XAxis>},
    {388, "yAxis", "XMatrix_YAxis", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_YAxis>},
    {389, "zAxis", "XMatrix_ZAxis", XLuaFunctionSet::Matrix, &XLuaDispatch<&XLuaScript::XMatrix_ZAxis>},
};

// The count is taken from the table itself, so it follows each row added or dropped. It bounds the
// walks in SetRuns and XLuaFunctionsOf.
constexpr std::size_t kFunctionCount = std::size(kFunctions);
// Ids run from 0 to 389, but 77 and 127 have no row, so 390 possible ids give 388 rows. Past the
// first gap a row's place differs from its id: id 76 is row 76, id 78 is row 77, id 128 is row 126
// and id 389 is row 387. An id must therefore not be used as a subscript of kFunctions. A row
// added or removed stops the build here until the number is changed too.
static_assert(kFunctionCount == 388, "the API has 388 functions");
// The highest id, not the count less one. The closure cache is laid out from it: closures take
// slots 1 to 390, names slots 391 to 780. It has to rise with a new highest id. With an id 390 and
// this left at 389, the new closure would go to slot 391, which holds the name of id 0.
constexpr int kLastID = 389;

/// Where each set's run begins in kFunctions.
struct SetRuns {
    // One entry per set, subscripted by the set's enum value, which has to lie between 0 and 13.
    // kRuns is built at compile time, so a row with a larger set value stops the build instead of
    // writing past the array. A set without rows would keep the 0 it starts with; XLuaFunctionsOf
    // would then find a Scene row there and answer an empty run.
    std::array<std::size_t, 14> begin{};
    constexpr SetRuns()
    {
        // The walk goes from the last row to the first, so that the write that stays for a set is
        // the one for its lowest row. RenderObject has rows 126 to 129: its entry is set to 129,
        // 128, 127 and at last 126. The test compares before it decrements, which lets an unsigned
        // counter reach row 0 and stop there without wrapping. Rows of one set must stand
        // together, or the start found here would belong to a run that ends too early.
        for (std::size_t i = kFunctionCount; i-- > 0;)
            begin[static_cast<std::size_t>(kFunctions[i].set)] = i;
    }
};
// Being constexpr, the starts are ready before any code runs, so a static initialiser elsewhere
// may already ask for a set's functions.
constexpr SetRuns kRuns;

/// Registry key of a state's closure cache (its address is the key).
const char kClosureCacheKey = 0;

/// Where the cache keeps a function's name: its closure is at id + 1.
constexpr int kNameSlot = kLastID + 2;

/// Pushes the closure cache of `L`'s state, making it on first use: an
/// array table holding the closure of function id at id + 1 and its name,
/// interned once, at id + kNameSlot.
void pushClosureCache(lua_State* L)
{
    // A light userdata made from the address of a static object is a registry key that no string
    // key and no other object's address can equal. The cast is needed because Lua takes a plain
    // void pointer; Lua compares the pointer and does not write through it.
    lua_pushlightuserdata(L, const_cast<char*>(&kClosureCacheKey));
    // The raw read replaces the key by the stored value, or by nil on a state's first use, so the
    // stack is one higher than at entry in both cases. The registry is shared by the coroutines of
    // a state, and so is the cache.
    lua_rawget(L, LUA_REGISTRYINDEX);
    // The cache is already on top, which is the result the callers expect.
    if (lua_istable(L, -1))
        return;
    // Drops the nil, so that the new table takes its place and the function still leaves exactly
    // one value behind.
    lua_pop(L, 1);
    // 2 * 390 gives 780 array slots, enough for the closures in 1 to 390 and the names in 391 to
    // 780; the name of id 389 sits at 389 + 391 = 780. With the room reserved, filling the cache
    // set by set does not make the table grow. The slots of ids 77 and 127 stay nil.
    lua_createtable(L, 2 * (kLastID + 1), 0);
    lua_pushlightuserdata(L, const_cast<char*>(&kClosureCacheKey));
    // The stack now holds the cache, the key and a second reference to the cache. The store below
    // takes the upper two and leaves the first reference as the result.
    lua_pushvalue(L, -2);
    // The registry's reference keeps the cache, and the closures and names in it, from being
    // collected for as long as the state lives.
    lua_rawset(L, LUA_REGISTRYINDEX);
}

/// Pushes the name and the closure of `function`, from the cache at
/// `cacheIndex` or made and cached now. Every closure carries its id as its
/// one upvalue.
void pushNameAndClosure(lua_State* L, int cacheIndex, const XLuaFunction& function)
{
    // The name goes below the closure because lua_rawset in XLuaBindFunctions wants the key under
    // the value. `cacheIndex` has to be an absolute index: the second read happens with one more
    // value on the stack, so a relative index would then point at another slot.
    lua_rawgeti(L, cacheIndex, function.id + kNameSlot);
    // For id 5 the name comes from slot 396 and the closure from slot 6. The added 1 gives id 0
    // the slot 1, where Lua arrays begin.
    lua_rawgeti(L, cacheIndex, function.id + 1);
    // Testing the closure alone is enough, because it is stored after the name: where a closure is
    // found, its name is there too. If Lua raised an error between the two stores, the closure
    // would still be nil and the pair would be made again on the next call.
    if (!lua_isnil(L, -1))
        return;
    // Both reads pushed a value, nil or not, so two have to go before the new pair is built in the
    // same two places.
    lua_pop(L, 2);
    // Lua makes its own string from the characters. Keeping that string in the cache spares later
    // bindings the copy and the hashing of the name; they push the finished string instead.
    lua_pushstring(L, function.name);
    // Storing takes a value off the stack, so a copy is stored and the first one stays as the
    // lower half of the result.
    lua_pushvalue(L, -1);
    lua_rawseti(L, cacheIndex, function.id + kNameSlot);
    // The id sits on top of the name and is taken off again as the upvalue of the closure made
    // next, so the stack goes from name and id to name and closure.
    lua_pushinteger(L, function.id);
    // XLuaDispatch knows its handler from its template argument and does not read the upvalue to
    // run it; the id travels with the closure as a mark of which function it is. The pointer must
    // not be null here, and every row of kFunctions names a dispatcher.
    lua_pushcclosure(L, function.function, 1);
    // Again a copy is stored, so both paths through this function end alike: name below, closure
    // on top, two values more than at entry.
    lua_pushvalue(L, -1);
    // From now on every table bound on this state gets this same closure, so the same function
    // taken from two tables compares equal in Lua.
    lua_rawseti(L, cacheIndex, function.id + 1);
}

/// Registry key of a state's method metatables (its address is the key):
/// a table from the key of a sequence of sets to the metatable of its tables.
const char kMetatablesKey = 0;

/// A number naming a sequence of sets: four bits a set, in order (twelve
/// sets take 48 bits, within a Lua number's exact integers).
lua_Number sequenceKey(const XLuaTypeSets& sets)
{
    // The key is built as a number in base 16, one digit for each set.
    lua_Number key = 0;
    // Each digit is the enum value plus one. Without the added one, a set of value 0 would be a
    // leading zero, and a sequence of one such set would have the same key as a sequence of two.
    // The values 0 to 13 become the digits 1 to 14, which fit in four bits. Sets with the values 1
    // and 3 give 2, then 2 * 16 + 4 = 36; in the other order they give 4, then 4 * 16 + 2 = 66.
    // Order counts because it decides which set wins a shared name.
    for (int i = 0; i < sets.count; ++i)
        key = key * 16 + static_cast<lua_Number>(static_cast<int>(sets.sets[static_cast<std::size_t>(i)]) + 1);
    // An empty sequence gives 0, a key no other sequence can have, since its digits are at least
    // 1. It gets a metatable of its own whose method table is empty.
    return key;
}

/// Pushes the metatable of `sets` on `L`'s state, made and kept on first use:
/// its "__index" table holds the sets' functions bound in order.
void pushMethodsMetatable(lua_State* L, const XLuaTypeSets& sets)
{
    // The same registry pattern as in pushClosureCache, under a second address, so the two tables
    // of a state cannot be mixed up.
    lua_pushlightuserdata(L, const_cast<char*>(&kMetatablesKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    // Both ways through this block end with the table of metatables on top, found or just made,
    // and the code below counts its stack offsets from there.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, const_cast<char*>(&kMetatablesKey));
        // A second reference for the registry to take; the first stays on the stack for the lookup
        // below.
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    // Computed once and used for both the lookup and the store, so a metatable is kept under the
    // key it will be asked for.
    const lua_Number key = sequenceKey(sets);
    lua_pushnumber(L, key);
    // The key on top is replaced by what is stored under it. The table of metatables stays one
    // below, at -2.
    lua_rawget(L, -2);
    // A sequence seen before on this state. Its functions are not bound again, which is what makes
    // handing out many object tables cheap.
    if (lua_istable(L, -1)) {
        // Takes away the table of metatables from under the result, so that the caller finds just
        // the metatable on top.
        lua_remove(L, -2);
        return;
    }
    // Drops the nil of the failed lookup; the table of metatables is on top again.
    lua_pop(L, 1);
    // The metatable itself needs room for a single field, \"__index\".
    lua_createtable(L, 0, 1);
    // The size given is the sum over the sets. It is an upper bound: where two sets share a name,
    // the later function replaces the earlier one and fewer fields are used. Giving it up front
    // saves the table from growing while it is filled.
    lua_createtable(L, 0, sets.functions);
    // The -1 is the method table just made. XLuaBindFunctions turns it into an absolute index
    // before it pushes anything and leaves the stack as it found it, so the index stays right for
    // each set in turn.
    XLuaBindFunctions(L, -1, sets);
    // This takes the method table off the stack, leaving the metatable on top. With a table as
    // \"__index\", Lua looks a missing field up there directly, without calling a function.
    lua_setfield(L, -2, "__index");
    // The metatable is stored only once its methods are complete. If an error were raised while
    // they are bound, nothing unfinished would be found under this key later.
    lua_pushnumber(L, key);
    lua_pushvalue(L, -2);
    // Counted from the top, the stack is now the copy of the metatable, the key, the metatable
    // and, fourth, the table of metatables: hence -4. The store takes the upper two.
    lua_rawset(L, -4);
    // Leaves the metatable alone on top, as the early return above does.
    lua_remove(L, -2);
}

} // namespace

// The span views the constant table, so it stays valid for the whole run and can be kept by
// callers. Rows come in rising id order, each set in one piece.
std::span<const XLuaFunction> XLuaFunctions() { return kFunctions; }

// Finds a set's rows as a view into kFunctions, without copying. The start comes from kRuns, and
// the end is found by walking until the set changes, so a set can grow or shrink in the table
// without any length to keep up to date. The cost is one step for each function of the set on each
// call.
std::span<const XLuaFunction> XLuaFunctionsOf(XLuaFunctionSet set)
{
    const auto index = static_cast<std::size_t>(set);
    // The enum value is not checked against the 14 entries, so `set` has to be a real member of
    // XLuaFunctionSet.
    const std::size_t first = kRuns.begin[index];
    std::size_t end = first;
    // The bound is tested before the row is read. Matrix needs this, as its run ends the table: it
    // starts at row 345 and stops when `end` reaches 388, giving 43 functions. RenderObject starts
    // at row 126 and stops at 130, where the first Transform row stands, giving 4.
    while (end < kFunctionCount && kFunctions[end].set == set)
        ++end;
    // For a set without rows `first` and `end` are equal and the span is empty, which the loops of
    // the callers take in their stride.
    return std::span<const XLuaFunction>(kFunctions + first, end - first);
}

// Maps a type name to the set of functions that the type itself brings, not those of the types it
// builds on; XLuaTypeSetsOf puts the sets of a whole list of types together. Names have to match
// exactly, including case, so L\"transform\" finds nothing.
std::optional<XLuaFunctionSet> XLuaFunctionSetOfType(std::wstring_view typeName)
{
    // The scene's and the attribute's sets are not in this list, so they cannot be reached by a
    // type name; code that wants them has to name the set itself. A new set that object types
    // should bring needs a row here as well as its rows in kFunctions. The views refer to string
    // literals, so nothing is allocated or freed.
    static constexpr std::pair<std::wstring_view, XLuaFunctionSet> kTypes[] = {
        {L"Object", XLuaFunctionSet::Object},           {L"RenderObject", XLuaFunctionSet::RenderObject},
        {L"Transform", XLuaFunctionSet::Transform},     {L"JointLimit", XLuaFunctionSet::JointLimit},
        {L"IKHandle", XLuaFunctionSet::IKHandle},       {L"Trajectory", XLuaFunctionSet::Trajectory},
        {L"PhysicsBody", XLuaFunctionSet::PhysicsBody}, {L"Vector3", XLuaFunctionSet::Vector3},
        {L"Quaternion", XLuaFunctionSet::Quaternion},   {L"Matrix", XLuaFunctionSet::Matrix},
        {L"ObjectGroup", XLuaFunctionSet::ObjectGroup}, {L"Keyframe", XLuaFunctionSet::Keyframe},
    };
    // A plain search is enough for a dozen short names, and their order has no effect on the
    // result, since no name occurs twice.
    for (const auto& [name, set] : kTypes)
        if (name == typeName)
            return set;
    // An ordinary answer, not an error: a type may exist without Lua functions of its own, and
    // XLuaTypeSetsOf passes over it.
    return std::nullopt;
}

// Turns a list of type names into the sets to bind, in the order of the list. That order is kept
// all the way: XLuaBindFunctions lets a later set replace the names of an earlier one, and
// sequenceKey gives another order another metatable. Callers should therefore pass the types of
// one kind of object in one fixed order, or they get several metatables for it.
XLuaTypeSets XLuaTypeSetsOf(std::span<const std::wstring> types)
{
    // The counting below relies on a newly made XLuaTypeSets starting with `count` and `functions`
    // at zero.
    XLuaTypeSets result;
    // Keeps the three members in step: the set, the number of sets and the sum of their functions.
    // It does not check for room itself; the loop below does so before calling it.
    const auto add = [&](XLuaFunctionSet set) {
        // The old count is the slot to fill, and the count is raised after it has been used, so
        // the first set goes to slot 0.
        result.sets[static_cast<std::size_t>(result.count++)] = set;
        // The sum sizes the method table in pushMethodsMetatable. RenderObject followed by
        // Transform gives 4 + 33 = 37. A set listed twice is counted twice, which costs spare room
        // and nothing else.
        result.functions += static_cast<int>(XLuaFunctionsOf(set).size());
    };
    // An empty list still gets the functions common to objects. This holds for an empty list
    // alone: a list with nothing but unknown names yields no sets at all.
    if (types.empty())
        add(XLuaFunctionSet::Object);
    // Names without a set are skipped and do not use up a slot. Once the array is full, further
    // sets are left out silently, so its size has to cover the longest list of types that have
    // sets. Repeated names are not filtered out.
    for (const std::wstring& type : types)
        if (const std::optional<XLuaFunctionSet> set = XLuaFunctionSetOfType(type);
            set && result.count < static_cast<int>(result.sets.size()))
            add(*set);
    return result;
}

// Gives the Lua name for an id as a wide string. The map is built on the first call and shared by
// all later ones; the returned reference stays valid until the program ends. Ids without a row, 77
// and 127, have no entry, so a caller has to look an id up with find rather than count on its
// being there.
const std::map<int, std::wstring>& XLuaFunctionNames()
{
    // A local static is initialised once even when several threads make the first call together:
    // the others wait until the map is complete. Nothing changes it afterwards, so later reads
    // need no lock.
    static const std::map<int, std::wstring> names = [] {
        std::map<int, std::wstring> table;
        // The id is the key, not the row number, because the two differ after id 76. Names alone
        // would not do as keys: \"isValid\", for one, belongs to the scene, to objects and to
        // attributes, under the ids 10, 90 and 205.
        for (const XLuaFunction& function : kFunctions)
            table.emplace(function.id, KQutils::stringToWstring(function.name));
        return table;
    }();
    return names;
}

// Writes the functions of one set straight into a table as fields of its own. Each entry comes
// from the closure cache, so binding the same set into a second table makes no new closures, only
// new fields. The stack is left as it was found. At most four more slots are used on the way: the
// cache, the name, the closure and a copy of it; the caller has to have that room free.
void XLuaBindFunctions(lua_State* L, int tableIndex, XLuaFunctionSet set)
{
    // A relative index would point elsewhere as soon as the cache is pushed, so it is made
    // absolute first: with five values on the stack, -1 becomes 5 and -2 becomes 4.
    // Pseudo-indices, which in Lua 5.1 are the registry's and those below it, do not depend on the
    // stack and must stay as they are; this lets a caller bind into the globals table through
    // LUA_GLOBALSINDEX.
    const int table = tableIndex > 0 || tableIndex <= LUA_REGISTRYINDEX ? tableIndex : lua_gettop(L) + tableIndex + 1;
    // A raw store into something that is not a table is not allowed in the Lua API. Such a target
    // is passed over with no error and no change to the stack.
    if (!lua_istable(L, table))
        return;
    // Pushed once for the whole set and not once for each function.
    pushClosureCache(L);
    // An absolute position, as pushNameAndClosure needs it: the cache stays put while names and
    // closures come and go above it.
    const int cache = lua_gettop(L);
    // The set's rows are taken in id order. For a set without rows the loop does nothing, and the
    // cache is popped all the same.
    for (const XLuaFunction& function : XLuaFunctionsOf(set)) {
        // Two values come on top of the cache here and the store below takes both, so each round
        // starts with the cache on top.
        pushNameAndClosure(L, cache, function);
        // A raw store, so a \"__newindex\" of the target is not called and the functions land in
        // the table itself. A field of the same name is overwritten without notice, whether a
        // script's or an earlier set's.
        lua_rawset(L, table);
    }
    // Takes the cache off again; this is what lets callers use a relative index for several sets
    // in a row.
    lua_pop(L, 1);
}

// Binds several sets into one table, the later ones winning. If Object and then Keyframe were
// bound, \"delete\" would end up as the keyframe's function, since both sets have that name; the
// other way round it would be the object's. An empty sequence leaves the table untouched.
void XLuaBindFunctions(lua_State* L, int tableIndex, const XLuaTypeSets& sets)
{
    // The index is passed on as it came. Each call works it out afresh and leaves the stack level
    // unchanged, so -1 means the same table every time.
    for (int i = 0; i < sets.count; ++i)
        XLuaBindFunctions(L, tableIndex, sets.sets[static_cast<std::size_t>(i)]);
}

// Gives a table its functions through a shared metatable instead of copying them in. The first
// table of a sequence pays for the binding, and later ones on the same state need a lookup and one
// assignment. Because \"__index\" is asked only for fields the table lacks, a field of the table's
// own hides a function of the same name, and walking the table with pairs does not show the
// functions. Use XLuaBindFunctions where they have to be real fields.
void XLuaSetMethods(lua_State* L, int tableIndex, const XLuaTypeSets& sets)
{
    // Made absolute for the same reason as in XLuaBindFunctions: pushing the metatable would shift
    // a relative index by one, and the metatable would then be set on the wrong value.
    const int table = tableIndex > 0 || tableIndex <= LUA_REGISTRYINDEX ? tableIndex : lua_gettop(L) + tableIndex + 1;
    // In Lua 5.1 values other than tables and full userdata share one metatable per type. Going on
    // with a string or a number would thus change every value of that type on the state.
    if (!lua_istable(L, table))
        return;
    // One value on top, either kept from an earlier call or made now. All tables with this
    // sequence of sets share it, so a change made to it or to its method table would show in all
    // of them.
    pushMethodsMetatable(L, sets);
    // This takes the metatable off the stack again and replaces whatever metatable the table had
    // before. Fields the table already holds, such as \"__object\", are not touched.
    lua_setmetatable(L, table);
}

// The form for a single set, and the way to the scene's and the attribute's functions, which no
// type name leads to. It wraps the set as a sequence of one. The key is the same as for a type
// list that yields only this set, so both share one metatable.
void XLuaSetMethods(lua_State* L, int tableIndex, XLuaFunctionSet set)
{
    XLuaTypeSets sets;
    sets.sets[0] = set;
    // sequenceKey and the binding loop read just this many entries, so the rest of the array does
    // not matter.
    sets.count = 1;
    // A size hint for the method table; for Attribute it is 56. Left at zero it would cost some
    // growing of the table but change no result.
    sets.functions = static_cast<int>(XLuaFunctionsOf(set).size());
    XLuaSetMethods(L, tableIndex, sets);
}

// ---- Dispatch -------------------------------------------------------------------

XLuaScript& XLuaCallHost(lua_State* L)
{
    // Only the address of a live host is followed: a userdata of another
    // kind (a file handle) or a table kept from a host destroyed since, on a
    // shared state, would otherwise be called as a host.
    XLuaScript* host = nullptr;
    // The type decides which of the two errors a script sees. A call without any argument has no
    // value at 1; it is not a table, so it takes the second branch and ends in the argument error.
    const int type = lua_type(L, 1);
    if (type == LUA_TTABLE) {
        // An ordinary read, which would follow an \"__index\". The method tables made here have no
        // function called \"__object\", so for a table with such a metatable the field has to be
        // in the table itself; otherwise the read gives nil and the call is refused.
        lua_getfield(L, 1, "__object");
        // Only a light userdata is looked up. A full userdata, a nil or a number in the field
        // leaves `host` null, as does an address that LiveHost does not know, and all of them end
        // in the same error.
        if (lua_islightuserdata(L, -1))
            host = XLuaScript::LiveHost(lua_touserdata(L, -1));
        // The field is popped before the error test, so the arguments are in their old places on
        // the way on. The host found does not depend on the stack value, which was just an
        // address.
        lua_pop(L, 1);
        // Raising leaves this function at once. Lua built as C does so with a long jump that runs
        // no destructors; no local here needs one, and XLuaDispatch makes its LuaState only after
        // this call has come back.
        if (!host)
            luaL_error(L, "The table does not have a userdata member called __object.");
    } else {
        // The direct form: the address itself is the first argument. It goes through the same
        // lookup of live hosts as the table form.
        if (lua_islightuserdata(L, 1))
            host = XLuaScript::LiveHost(lua_touserdata(L, 1));
        // As an argument error this one names the position and, where Lua knows it, the function
        // that was called, which helps when a script has used a dot in place of a colon.
        if (!host)
            luaL_argerror(L, 1, "must be userdata or a table with a userdata member called __object");
    }
    // Lua's error functions are declared as returning an int, so the language alone does not show
    // that `host` is set past this point. The test makes that certain before it is dereferenced.
    if (!host)
        std::abort(); // both errors raise and never come back
    // Pushed last, when neither error can be raised any more. A call with two arguments arrives
    // with the receiver at 1 and the arguments at 2 and 3; the copy goes to 4, so the handler
    // finds its last argument one below the top. Without the copy an argument reader would take
    // the script's last argument for the receiver and leave it out.
    lua_pushvalue(L, 1);
    // The reference is to a host owned elsewhere. It is meant for the call at hand, since the host
    // may be destroyed later, and the next call looks it up again.
    return *host;
}

} // namespace KQX
