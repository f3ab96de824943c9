#pragma once
/// \file
/// KQX::XLuaScript: the core's Lua host. It runs Lua text and Lua files
/// against the object model, each run inside one transient change block
/// "Execute Lua Script" on the active scene (one undo step, or part of the
/// block already open), binds the core's Lua API (XLuaFunctions.h) into the
/// tables it hands to Lua, and turns core values into Lua tables and back
/// (the value forms, XLuaScriptValues.cpp).
///
/// State. Built on a LuaStateOwner it uses that owner's state unchanged and
/// never deletes it (the framework's shared state); built without one it
/// makes a state of its own with the standard libraries and deletes it with
/// itself. Without a state, runs answer -1 and writers push nothing.
///
/// Errors of a run. Lua 5.1 calls no alert function of its own, so on a
/// non-zero status the host calls the global `_ALERT` (the framework's
/// script manager installs one that logs) with the message; it logs nothing
/// itself. What ran before the error stays and closes with the block.
///
/// Undo groups. `beginUndo` and `endUndo` are paired per run (a script run,
/// or one event handler's call): an `endUndo` closes only a group that the
/// same run opened on that scene, so it never closes the host's own block,
/// and the groups a run leaves open close, innermost first, when it ends.
/// Calls outside any run (a Lua function the program calls by name) share
/// one list of the host's, whose groups only their own `endUndo` closes.
///
/// Tables. Scene tables share the scene functions through the metatable
/// "__sceneMetaTable" (read afresh at every push); object, attribute,
/// keyframe and value tables carry their functions as fields, by the
/// object's type list. Every table holds the host as a light userdata in
/// "__object" and names its item by ids ("__sceneID", "__objectID",
/// "__objectSubID"), -1 for none; every push builds a new table.
///
/// Scene events. Scripts register Lua functions under one of nine event
/// names (`addEventHandler`, `removeEventHandler` on a scene table); the
/// host keeps one ordered list per event, not tied to a scene, holding a
/// reference to each function until a script removes it. A scene raises the
/// four scene events after its registered scene observers have run
/// (XSceneNotifications.h); nothing raises the five object events yet. Each
/// notification works on a copy of the list, so handlers that add, remove or
/// raise events inside it change only later passes. A handler that raises a
/// Lua error ends only its own call: the message is logged at ERR as "Error
/// running event handler <event>: <message>" and the pass goes on.
///
/// GUI thread only; no locks.

#include "core/application/XScriptBase.h"
#include "core/database/XDatabase.h"
#include "core/lua/XLuaFunctions.h"
#include "core/values/XVector3.h"
#include "platform/kqutils/Point2D.h"
#include "platform/kqutils/Vector.h"
#include "platform/luaplus/LuaObject.h"
#include "widgets/mainloop/AppMainLoopClients.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KQX {

class XAnimation;
class XApplication;
class XAttribute;
class XCommand;
class XDropOff;
class XIKHandle;
class XJoint;
class XJointLimit;
class XKeyframe;
class XMatrix;
class XObject;
class XObjectGroup;
class XPhysicsBody;
class XPhysicsJoint;
class XPrimitive;
class XQuaternion;
class XRenderObject;
class XScene;
class XSceneObject;
class XSceneSettings;
class XSelection;
class XTrajectory;
class XTransform;
class XVector3;

class XLuaScript : public XScriptBase {
public:
    /// Builds the host on `owner`'s state, or on a state of its own with the
    /// standard libraries when `owner` is null, and makes the scene-function
    /// table and the global "__sceneMetaTable" there.
    explicit XLuaScript(LuaPlus::LuaStateOwner* owner = nullptr);
    /// Deletes the state only when the host made it.
    ~XLuaScript() override;
    XLuaScript(const XLuaScript&) = delete;
    XLuaScript& operator=(const XLuaScript&) = delete;

    /// The host at `address` while it lives; null for any other address.
    static XLuaScript* LiveHost(const void* address);

    /// The state's view; null without a state.
    LuaPlus::LuaState* State() const;
    /// Runs Lua text inside the block "Execute Lua Script" on the active
    /// scene: 0 when it loaded and ran, Lua's non-zero status when loading or
    /// running failed (the message goes to `_ALERT`), -1 without a state (no
    /// block is opened then).
    int RunScript(const std::wstring& source);
    /// As RunScript, the text going by `name` in its messages ("name:3:
    /// ...", every run error placed at the line of the text that ran); the
    /// message also goes to `error` when given.
    int RunScript(const std::wstring& source, const std::wstring& name, std::wstring* error = nullptr);
    /// As RunScript, with the Lua file at `path` (a file that cannot be read
    /// answers Lua's file error status).
    int RunScriptFromFile(const std::wstring& path);

    // Binding.
    /// Makes the scene-function table and sets it as the "__index" of a new
    /// global "__sceneMetaTable" (replacing an earlier one). Nothing without
    /// a state.
    void registerSceneFunctions();
    /// Binds the scene functions into `table`; nothing for null or a non-table.
    void registerSceneFunctions(const LuaPlus::LuaObject* table);
    /// Makes `table` the object table of `object`: the host in "__object"
    /// and the functions of each name of the object's type list ("Object"
    /// alone for an empty list). Nothing for a null state or table or a
    /// non-table.
    void RegisterObjectFunctions(LuaPlus::LuaState* state, const LuaPlus::LuaObject* table, const XObject& object);
    /// Binds the set of the object type name `typeName` into `table`; any
    /// name without a set binds nothing.
    void RegisterObjectFunctions(const LuaPlus::LuaObject* table, const std::wstring& typeName);
    /// The host in "__object" and the attribute functions.
    void registerAttributeFunctions(const LuaPlus::LuaObject* table);

    // Writers other parts of the program hand values to Lua with; each
    // answers the number of values pushed (0 and nothing pushed without a
    // state for the tables).
    int PushScene(LuaPlus::LuaState* state, const XScene& scene);
    int PushObject(LuaPlus::LuaState* state, const XObject& object);
    int PushObjects(LuaPlus::LuaState* state, const KQutils::Vector<XObject>& objects);
    int PushString(LuaPlus::LuaState* state, const std::wstring& text);
    int PushNil(LuaPlus::LuaState* state);

    // Scene events (XLuaScriptEvents.cpp).
    /// The nine event names, by event id: "OnSceneLoaded", "OnSceneChanged",
    /// "OnSelectionChanged", "OnSceneTimeChanged", "OnObjectCreated",
    /// "OnObjectDeleted", "OnObjectRemoved", "OnObjectRenamed",
    /// "OnObjectReparented".
    static const std::array<const wchar_t*, 9>& EventNames();
    /// Appends `handler` to the list of the event named exactly (letter case
    /// included) `eventName`, even when it is there already; false and
    /// nothing added for an unknown name or a value that is not a function.
    bool AddEventHandler(const std::wstring& eventName, const LuaPlus::LuaObject& handler);
    /// Erases the first entry of that event's list that is `handler` (the
    /// same function); false and nothing removed for an unknown name, a
    /// function the list does not hold or a value that is not a function.
    bool RemoveEventHandler(const std::wstring& eventName, const LuaPlus::LuaObject& handler);
    /// Call every handler of the scene event with a new empty table.
    void NotifySceneLoaded();
    void NotifySceneChanged();
    void NotifySceneSelectionChanged();
    void NotifySceneTimeChanged();
    /// Call every handler of the object event with a new table whose "id" is
    /// the object's ObjectID.
    void NotifyObjectCreated(const XObject& object);
    void NotifyObjectDeleted(const XObject& object);
    void NotifyObjectRemoved(const XObject& object);
    void NotifyObjectRenamed(const XObject& object);
    void NotifyObjectReparented(const XObject& object);

    // Handlers of the core's Lua functions, bound by the function table
    // (XLuaFunctions.cpp), which takes their addresses: called only through
    // the dispatcher, with the call's receiver at stack index 1.
    /// `scene:addEventHandler(name, handler)`: AddEventHandler, its answer
    /// ignored; returns the scene table.
    int XScene_AddEventHandler(LuaPlus::LuaState* state);
    /// `scene:removeEventHandler(name, handler)`: RemoveEventHandler, its
    /// answer ignored; returns the scene table.
    int XScene_RemoveEventHandler(LuaPlus::LuaState* state);

    // Scene functions (XLuaSceneFunctions.cpp). Each reads its scene from
    // the receiver (the undefined scene for one that is gone), gives every
    // argument its default, reads the arguments after the receiver and
    // pushes one result: the scene table again for the functions that change
    // something. Times cross in frames, stored in seconds.
    int XScene_Vector(LuaPlus::LuaState* state);
    int XScene_Quaternion(LuaPlus::LuaState* state);
    int XScene_Matrix(LuaPlus::LuaState* state);
    int XScene_Clear(LuaPlus::LuaState* state);
    int XScene_LoadScripts(LuaPlus::LuaState* state);
    int XScene_RunPython(LuaPlus::LuaState* state);
    int XScene_LogError(LuaPlus::LuaState* state);
    int XScene_LogInformation(LuaPlus::LuaState* state);
    int XScene_LogWarning(LuaPlus::LuaState* state);
    int XScene_BatchCommitBegin(LuaPlus::LuaState* state);
    int XScene_BatchCommitEnd(LuaPlus::LuaState* state);
    int XScene_RunCommand(LuaPlus::LuaState* state);
    int XScene_Undo(LuaPlus::LuaState* state);
    int XScene_Redo(LuaPlus::LuaState* state);
    int XScene_IsPlaying(LuaPlus::LuaState* state);
    int XScene_Stop(LuaPlus::LuaState* state);
    int XScene_Play(LuaPlus::LuaState* state);
    int XScene_PlayReverse(LuaPlus::LuaState* state);
    int XScene_GoToFirstFrame(LuaPlus::LuaState* state);
    int XScene_GoToPreviousFrame(LuaPlus::LuaState* state);
    int XScene_GoToNextFrame(LuaPlus::LuaState* state);
    int XScene_GoToLastFrame(LuaPlus::LuaState* state);
    int XScene_GetLinearUnits(LuaPlus::LuaState* state);
    int XScene_SetLinearUnits(LuaPlus::LuaState* state);
    int XScene_GetAngularUnits(LuaPlus::LuaState* state);
    int XScene_SetAngularUnits(LuaPlus::LuaState* state);
    int XScene_GetFrameRate(LuaPlus::LuaState* state);
    int XScene_SetFrameRate(LuaPlus::LuaState* state);
    int XScene_GetStartTime(LuaPlus::LuaState* state);
    int XScene_SetStartTime(LuaPlus::LuaState* state);
    int XScene_GetEndTime(LuaPlus::LuaState* state);
    int XScene_SetEndTime(LuaPlus::LuaState* state);
    int XScene_GetStartPlayback(LuaPlus::LuaState* state);
    int XScene_SetStartPlayback(LuaPlus::LuaState* state);
    int XScene_GetEndPlayback(LuaPlus::LuaState* state);
    int XScene_SetEndPlayback(LuaPlus::LuaState* state);
    int XScene_GetFrame(LuaPlus::LuaState* state);
    int XScene_SetFrame(LuaPlus::LuaState* state);
    // Finding, creating and selecting objects (XLuaSceneObjectFunctions.cpp).
    int XScene_GetAttribute(LuaPlus::LuaState* state);
    int XScene_GetObject(LuaPlus::LuaState* state);
    int XScene_GetObjects(LuaPlus::LuaState* state);
    int XScene_ObjectsExactType(LuaPlus::LuaState* state);
    int XScene_ObjectsSupportingType(LuaPlus::LuaState* state);
    int XScene_IsObject(LuaPlus::LuaState* state);
    int XScene_CreateObject(LuaPlus::LuaState* state);
    int XScene_CreateNode(LuaPlus::LuaState* state);
    int XScene_GetSelectedObjectCount(LuaPlus::LuaState* state);
    int XScene_GetSelectedObject(LuaPlus::LuaState* state);
    int XScene_SelectedObjects(LuaPlus::LuaState* state);
    int XScene_IsSelectedObject(LuaPlus::LuaState* state);
    int XScene_SelectObjects(LuaPlus::LuaState* state);
    int XScene_SelectAppendObjects(LuaPlus::LuaState* state);
    int XScene_DeselectObjects(LuaPlus::LuaState* state);
    int XScene_SelectAllObjects(LuaPlus::LuaState* state);
    int XScene_SelectObjectsByType(LuaPlus::LuaState* state);
    int XScene_SelectParent(LuaPlus::LuaState* state);
    int XScene_SelectChild(LuaPlus::LuaState* state);
    int XScene_SelectPrevious(LuaPlus::LuaState* state);
    int XScene_SelectNext(LuaPlus::LuaState* state);
    int XScene_ClearSelection(LuaPlus::LuaState* state);
    // Editing objects by object table, paths or selection
    // (XLuaSceneEditFunctions.cpp).
    int XScene_CopyObjects(LuaPlus::LuaState* state);
    int XScene_RenameObjects(LuaPlus::LuaState* state);
    int XScene_ReparentObjects(LuaPlus::LuaState* state);
    int XScene_UnparentObjects(LuaPlus::LuaState* state);
    int XScene_RemoveObjects(LuaPlus::LuaState* state);
    int XScene_DeleteObjects(LuaPlus::LuaState* state);
    // Viewports, tools and edit mode (XLuaSceneViewportFunctions.cpp).
    // Viewports are numbered 1 to 4; a missing or other number means the
    // active viewport, except for setActiveViewport, which ignores it.
    int XScene_GetActiveViewportIndex(LuaPlus::LuaState* state);
    int XScene_SetActiveViewportIndex(LuaPlus::LuaState* state);
    int XScene_GetActiveCamera(LuaPlus::LuaState* state);
    int XScene_SetActiveCamera(LuaPlus::LuaState* state);
    int XScene_GetActiveDisplayMode(LuaPlus::LuaState* state);
    int XScene_SetActiveDisplayMode(LuaPlus::LuaState* state);
    int XScene_ToggleDisplayMode(LuaPlus::LuaState* state);
    int XScene_GetActiveColourMode(LuaPlus::LuaState* state);
    int XScene_SetActiveColourMode(LuaPlus::LuaState* state);
    int XScene_ShowAllObjectTypes(LuaPlus::LuaState* state);
    int XScene_HideAllObjectTypes(LuaPlus::LuaState* state);
    int XScene_ShowObjectType(LuaPlus::LuaState* state);
    int XScene_HideObjectType(LuaPlus::LuaState* state);
    int XScene_ToggleObjectTypeShown(LuaPlus::LuaState* state);
    int XScene_IsObjectTypeShown(LuaPlus::LuaState* state);
    int XScene_ZoomToFit(LuaPlus::LuaState* state);
    int XScene_GetActiveTool(LuaPlus::LuaState* state);
    int XScene_SetActiveTool(LuaPlus::LuaState* state);
    int XScene_ToggleToolOrientation(LuaPlus::LuaState* state);
    int XScene_ChangeEditMode(LuaPlus::LuaState* state);

    // Object and render-object functions (XLuaObjectFunctions.cpp). Each
    // reads its object from the receiver (the empty handle for one that is
    // gone), gives every argument its default, reads the arguments after the
    // receiver and pushes one result: the object table again for the
    // functions that change something. Children and attributes are named by
    // name or by a position that counts from 1.
    int XObject_GetID(LuaPlus::LuaState* state);
    int XObject_IsValid(LuaPlus::LuaState* state);
    int XObject_GetName(LuaPlus::LuaState* state);
    int XObject_SetName(LuaPlus::LuaState* state);
    int XObject_GetPath(LuaPlus::LuaState* state);
    int XObject_GetType(LuaPlus::LuaState* state);
    int XObject_SupportsType(LuaPlus::LuaState* state);
    int XObject_IsType(LuaPlus::LuaState* state);
    int XObject_Types(LuaPlus::LuaState* state);
    int XObject_Copy(LuaPlus::LuaState* state);
    int XObject_Delete(LuaPlus::LuaState* state);
    int XObject_Remove(LuaPlus::LuaState* state);
    int XObject_IsSelected(LuaPlus::LuaState* state);
    int XObject_Select(LuaPlus::LuaState* state);
    int XObject_SelectAppend(LuaPlus::LuaState* state);
    int XObject_Deselect(LuaPlus::LuaState* state);
    int XObject_HasParentObject(LuaPlus::LuaState* state);
    int XObject_GetParentObject(LuaPlus::LuaState* state);
    int XObject_SetParentObject(LuaPlus::LuaState* state);
    int XObject_UnparentObject(LuaPlus::LuaState* state);
    int XObject_HasChildObjects(LuaPlus::LuaState* state);
    int XObject_GetChildObjectCount(LuaPlus::LuaState* state);
    int XObject_GetChildObject(LuaPlus::LuaState* state);
    int XObject_GetChildObjects(LuaPlus::LuaState* state);
    int XObject_GetDescendantObjects(LuaPlus::LuaState* state);
    int XObject_CreateChildObject(LuaPlus::LuaState* state);
    int XObject_DeleteChildObject(LuaPlus::LuaState* state);
    int XObject_DeleteChildObjects(LuaPlus::LuaState* state);
    int XObject_HasAttribute(LuaPlus::LuaState* state);
    int XObject_GetAttributeCount(LuaPlus::LuaState* state);
    int XObject_GetAttribute(LuaPlus::LuaState* state);
    int XObject_Attributes(LuaPlus::LuaState* state);
    int XObject_AddBooleanAttribute(LuaPlus::LuaState* state);
    int XObject_AddFloatAttribute(LuaPlus::LuaState* state);
    int XObject_AddIntegerAttribute(LuaPlus::LuaState* state);
    int XObject_AddStringAttribute(LuaPlus::LuaState* state);
    int XObject_AddVectorAttribute(LuaPlus::LuaState* state);
    int XObject_AddMatrixAttribute(LuaPlus::LuaState* state);
    int XRenderObject_IsVisible(LuaPlus::LuaState* state);
    int XRenderObject_SetVisible(LuaPlus::LuaState* state);
    int XRenderObject_GetColour(LuaPlus::LuaState* state);
    int XRenderObject_SetColour(LuaPlus::LuaState* state);

    // Transform, joint-limit, IK-handle and physics-body functions
    // (XLuaTransformFunctions.cpp). Lengths and angles cross in the scene's
    // display units (XLuaUnits.h): getters convert with the scene the
    // receiver names, setters with the transform's own scene; axes, scales
    // and order names are never converted.
    int XTransform_AlignAxis(LuaPlus::LuaState* state);
    int XTransform_CreateTrajectory(LuaPlus::LuaState* state);
    int XTransform_FreezeRotation(LuaPlus::LuaState* state);
    int XTransform_GetTransform(LuaPlus::LuaState* state);
    int XTransform_GetTranslation(LuaPlus::LuaState* state);
    int XTransform_GetRotation(LuaPlus::LuaState* state);
    int XTransform_GetRotationOrder(LuaPlus::LuaState* state);
    int XTransform_GetRotationAxis(LuaPlus::LuaState* state);
    int XTransform_GetRotationAngle(LuaPlus::LuaState* state);
    int XTransform_GetScale(LuaPlus::LuaState* state);
    int XTransform_GetWorldTransform(LuaPlus::LuaState* state);
    int XTransform_GetWorldTranslation(LuaPlus::LuaState* state);
    int XTransform_GetWorldRotation(LuaPlus::LuaState* state);
    int XTransform_GetWorldRotationAxis(LuaPlus::LuaState* state);
    int XTransform_GetWorldRotationAngle(LuaPlus::LuaState* state);
    int XTransform_GetWorldScale(LuaPlus::LuaState* state);
    int XTransform_SetIdentity(LuaPlus::LuaState* state);
    int XTransform_SetTransform(LuaPlus::LuaState* state);
    int XTransform_SetTranslation(LuaPlus::LuaState* state);
    int XTransform_SetRotation(LuaPlus::LuaState* state);
    int XTransform_SetRotationOrder(LuaPlus::LuaState* state);
    int XTransform_SetRotationAxisAngle(LuaPlus::LuaState* state);
    int XTransform_SetScale(LuaPlus::LuaState* state);
    int XTransform_SetWorldTransform(LuaPlus::LuaState* state);
    int XTransform_SetWorldTranslation(LuaPlus::LuaState* state);
    int XTransform_SetWorldRotation(LuaPlus::LuaState* state);
    int XTransform_SetWorldRotationAxisAngle(LuaPlus::LuaState* state);
    int XTransform_Translate(LuaPlus::LuaState* state);
    int XTransform_Rotate(LuaPlus::LuaState* state);
    int XTransform_RotateAxisAngle(LuaPlus::LuaState* state);
    int XTransform_WorldTranslate(LuaPlus::LuaState* state);
    int XTransform_WorldRotate(LuaPlus::LuaState* state);
    int XTransform_WorldRotateAxisAngle(LuaPlus::LuaState* state);
    int XJointLimit_AlignLimit(LuaPlus::LuaState* state);
    int XJointLimit_SnapOffsetClosestAxis(LuaPlus::LuaState* state);
    int XIKHandle_Solver(LuaPlus::LuaState* state);
    int XIKHandle_RootJoint(LuaPlus::LuaState* state);
    int XIKHandle_EndEffectorTransform(LuaPlus::LuaState* state);
    int XPhysicsBody_AutoSize(LuaPlus::LuaState* state);

    // Vector, quaternion and matrix functions (XLuaValueFunctions.cpp). Each
    // reads its scene from the receiver first ("Invalid scene ID" for a table
    // without one). A function that changes the value writes the result back
    // into the receiver's table and pushes a new table of the same scene
    // holding it; angles cross in the scene's display unit, lengths are
    // never converted.
    int XVector3_Add(LuaPlus::LuaState* state);
    int XVector3_ConvertParentSpace(LuaPlus::LuaState* state);
    int XVector3_ConvertToLocalSpace(LuaPlus::LuaState* state);
    int XVector3_ConvertToWorldSpace(LuaPlus::LuaState* state);
    int XVector3_CrossProduct(LuaPlus::LuaState* state);
    int XVector3_DistanceTo(LuaPlus::LuaState* state);
    int XVector3_DistanceSquaredTo(LuaPlus::LuaState* state);
    int XVector3_DotProduct(LuaPlus::LuaState* state);
    int XVector3_Interpolate(LuaPlus::LuaState* state);
    int XVector3_IsEqual(LuaPlus::LuaState* state);
    int XVector3_IsNormal(LuaPlus::LuaState* state);
    int XVector3_IsZero(LuaPlus::LuaState* state);
    int XVector3_Magnitude(LuaPlus::LuaState* state);
    int XVector3_MagnitudeSquared(LuaPlus::LuaState* state);
    int XVector3_Multiply(LuaPlus::LuaState* state);
    int XVector3_Normalize(LuaPlus::LuaState* state);
    int XVector3_PolarAngleXZ(LuaPlus::LuaState* state);
    int XVector3_RelativeAngle(LuaPlus::LuaState* state);
    int XVector3_RotateAxisAngle(LuaPlus::LuaState* state);
    int XVector3_RotateX(LuaPlus::LuaState* state);
    int XVector3_RotateY(LuaPlus::LuaState* state);
    int XVector3_RotateZ(LuaPlus::LuaState* state);
    int XVector3_Scale(LuaPlus::LuaState* state);
    int XVector3_Set(LuaPlus::LuaState* state);
    int XVector3_SetZero(LuaPlus::LuaState* state);
    int XVector3_SphericalInterpolate(LuaPlus::LuaState* state);
    int XVector3_Subtract(LuaPlus::LuaState* state);
    int XQuaternion_ConvertParentSpace(LuaPlus::LuaState* state);
    int XQuaternion_ConvertToLocalSpace(LuaPlus::LuaState* state);
    int XQuaternion_ConvertToWorldSpace(LuaPlus::LuaState* state);
    int XQuaternion_CrossProduct(LuaPlus::LuaState* state);
    int XQuaternion_DotProduct(LuaPlus::LuaState* state);
    int XQuaternion_Interpolate(LuaPlus::LuaState* state);
    int XQuaternion_IsEqual(LuaPlus::LuaState* state);
    int XQuaternion_IsNormal(LuaPlus::LuaState* state);
    int XQuaternion_IsIdentity(LuaPlus::LuaState* state);
    int XQuaternion_Magnitude(LuaPlus::LuaState* state);
    int XQuaternion_MagnitudeSquared(LuaPlus::LuaState* state);
    int XQuaternion_Multiply(LuaPlus::LuaState* state);
    int XQuaternion_Normalize(LuaPlus::LuaState* state);
    int XQuaternion_RotationAngle(LuaPlus::LuaState* state);
    int XQuaternion_RotationAxis(LuaPlus::LuaState* state);
    int XQuaternion_RotationTwistSwing(LuaPlus::LuaState* state);
    int XQuaternion_RotationTwistSwingAngles(LuaPlus::LuaState* state);
    int XQuaternion_RelativeAngle(LuaPlus::LuaState* state);
    int XQuaternion_RotateAxisAngle(LuaPlus::LuaState* state);
    int XQuaternion_RotateX(LuaPlus::LuaState* state);
    int XQuaternion_RotateY(LuaPlus::LuaState* state);
    int XQuaternion_RotateZ(LuaPlus::LuaState* state);
    int XQuaternion_Set(LuaPlus::LuaState* state);
    int XQuaternion_SetQuaternionFromMatrix(LuaPlus::LuaState* state);
    int XQuaternion_SetRotationAxisAngle(LuaPlus::LuaState* state);
    int XQuaternion_SetRotationTwistSwing(LuaPlus::LuaState* state);
    int XQuaternion_SetRotationTwistSwingAngles(LuaPlus::LuaState* state);
    int XQuaternion_SetIdentity(LuaPlus::LuaState* state);
    int XQuaternion_SphericalInterpolate(LuaPlus::LuaState* state);
    int XMatrix_ConvertParentSpace(LuaPlus::LuaState* state);
    int XMatrix_ConvertToLocalSpace(LuaPlus::LuaState* state);
    int XMatrix_ConvertToWorldSpace(LuaPlus::LuaState* state);
    int XMatrix_Determinant(LuaPlus::LuaState* state);
    int XMatrix_Invert(LuaPlus::LuaState* state);
    int XMatrix_IsEqual(LuaPlus::LuaState* state);
    int XMatrix_IsIdentity(LuaPlus::LuaState* state);
    int XMatrix_IsIsotropic(LuaPlus::LuaState* state);
    int XMatrix_Mirror(LuaPlus::LuaState* state);
    int XMatrix_Multiply(LuaPlus::LuaState* state);
    int XMatrix_Orthonormalize(LuaPlus::LuaState* state);
    int XMatrix_RotateAxisAngle(LuaPlus::LuaState* state);
    int XMatrix_Rotate(LuaPlus::LuaState* state);
    int XMatrix_RotateX(LuaPlus::LuaState* state);
    int XMatrix_RotateY(LuaPlus::LuaState* state);
    int XMatrix_RotateZ(LuaPlus::LuaState* state);
    int XMatrix_RotationAngle(LuaPlus::LuaState* state);
    int XMatrix_RotationAxis(LuaPlus::LuaState* state);
    int XMatrix_Rotation(LuaPlus::LuaState* state);
    int XMatrix_RotationTwistSwing(LuaPlus::LuaState* state);
    int XMatrix_RotationTwistSwingAngles(LuaPlus::LuaState* state);
    int XMatrix_Scale(LuaPlus::LuaState* state);
    int XMatrix_ScaleBy(LuaPlus::LuaState* state);
    int XMatrix_Set(LuaPlus::LuaState* state);
    int XMatrix_SetIdentity(LuaPlus::LuaState* state);
    int XMatrix_SetRotationAxisAngle(LuaPlus::LuaState* state);
    int XMatrix_SetRotation(LuaPlus::LuaState* state);
    int XMatrix_SetRotationGeneralEulers(LuaPlus::LuaState* state);
    int XMatrix_SetRotationQuaternion(LuaPlus::LuaState* state);
    int XMatrix_SetRotationTwistSwing(LuaPlus::LuaState* state);
    int XMatrix_SetRotationTwistSwingAngles(LuaPlus::LuaState* state);
    int XMatrix_SetTranslation(LuaPlus::LuaState* state);
    int XMatrix_SetXAxis(LuaPlus::LuaState* state);
    int XMatrix_SetYAxis(LuaPlus::LuaState* state);
    int XMatrix_SetZAxis(LuaPlus::LuaState* state);
    int XMatrix_SetZero(LuaPlus::LuaState* state);
    int XMatrix_Translate(LuaPlus::LuaState* state);
    int XMatrix_Translation(LuaPlus::LuaState* state);
    int XMatrix_Transpose(LuaPlus::LuaState* state);
    int XMatrix_Transpose3x3(LuaPlus::LuaState* state);
    int XMatrix_XAxis(LuaPlus::LuaState* state);
    int XMatrix_YAxis(LuaPlus::LuaState* state);
    int XMatrix_ZAxis(LuaPlus::LuaState* state);

    // Trajectory functions (XLuaTrajectoryFunctions.cpp). Lengths and angles
    // cross in the display units of the scene the receiver names; each
    // answers the receiver's table, the two ray picks a fraction of the
    // path's arc length.
    int XTrajectory_AppendTranslationKeyframe(LuaPlus::LuaState* state);
    int XTrajectory_EditTranslationKeyframePosition(LuaPlus::LuaState* state);
    int XTrajectory_EditTranslationKeyframePositionBallOfInfluence(LuaPlus::LuaState* state);
    int XTrajectory_ScaleTranslationKeyframePosition(LuaPlus::LuaState* state);
    int XTrajectory_ScaleTranslationKeyframePositionBallOfInfluence(LuaPlus::LuaState* state);
    int XTrajectory_RotateTranslationKeyframePosition(LuaPlus::LuaState* state);
    int XTrajectory_RotateTranslationKeyframePositionBallOfInfluence(LuaPlus::LuaState* state);
    int XTrajectory_BendTranslationKeyframePosition(LuaPlus::LuaState* state);
    int XTrajectory_EditTranslationKeyframeInputTangent(LuaPlus::LuaState* state);
    int XTrajectory_EditTranslationKeyframeOutputTangent(LuaPlus::LuaState* state);
    int XTrajectory_EditTranslationKeyframeInterpolationType(LuaPlus::LuaState* state);
    int XTrajectory_EditTranslationKeyframeContinuityType(LuaPlus::LuaState* state);
    int XTrajectory_InsertTranslationKeyframe(LuaPlus::LuaState* state);
    int XTrajectory_InsertInBetweenTranslationKeyframe(LuaPlus::LuaState* state);
    int XTrajectory_DeleteTranslationKeyframe(LuaPlus::LuaState* state);
    int XTrajectory_AttachRotationKeyframe(LuaPlus::LuaState* state);
    int XTrajectory_EditRotationKeyframeOrientation(LuaPlus::LuaState* state);
    int XTrajectory_EditRotationKeyframeOrientationBallOfInfluence(LuaPlus::LuaState* state);
    int XTrajectory_EditRotationKeyframeAttachPoint(LuaPlus::LuaState* state);
    int XTrajectory_EditRotationKeyframeAttachPointBallOfInfluence(LuaPlus::LuaState* state);
    int XTrajectory_EditRotationKeyframeInTangent(LuaPlus::LuaState* state);
    int XTrajectory_EditRotationKeyframeOutTangent(LuaPlus::LuaState* state);
    int XTrajectory_EditRotationKeyframeInterpolationType(LuaPlus::LuaState* state);
    int XTrajectory_EditRotationKeyframeContinuityType(LuaPlus::LuaState* state);
    int XTrajectory_DeleteRotationKeyframe(LuaPlus::LuaState* state);
    int XTrajectory_UseSafeGuards(LuaPlus::LuaState* state);
    int XTrajectory_AddSafeGuard(LuaPlus::LuaState* state);
    int XTrajectory_EditSafeGuard(LuaPlus::LuaState* state);
    int XTrajectory_DeleteSafeGuard(LuaPlus::LuaState* state);
    int XTrajectory_SlideTimingOnTrajectory(LuaPlus::LuaState* state);
    int XTrajectory_FindRayClosestPointOnCurveParallelProjection(LuaPlus::LuaState* state);
    int XTrajectory_FindRayClosestPointOnCurvePerspectiveProjection(LuaPlus::LuaState* state);
    int XTrajectory_FitSampledCurveTranslation(LuaPlus::LuaState* state);

    // Attribute functions (XLuaAttributeFunctions.cpp: identity, values,
    // arrays, connections; XLuaAttributeKeyFunctions.cpp: the animation
    // curve). Float and Double values, key values and value offsets cross in
    // the attribute's display unit, times in frames; positions count from 1.
    int XAttribute_GetID(LuaPlus::LuaState* state);
    int XAttribute_IsValid(LuaPlus::LuaState* state);
    int XAttribute_GetName(LuaPlus::LuaState* state);
    int XAttribute_GetDisplayName(LuaPlus::LuaState* state);
    int XAttribute_GetPath(LuaPlus::LuaState* state);
    int XAttribute_GetType(LuaPlus::LuaState* state);
    int XAttribute_GetUnits(LuaPlus::LuaState* state);
    int XAttribute_GetObject(LuaPlus::LuaState* state);
    int XAttribute_IsEditable(LuaPlus::LuaState* state);
    int XAttribute_IsVisible(LuaPlus::LuaState* state);
    int XAttribute_IsConnected(LuaPlus::LuaState* state);
    int XAttribute_IsArrayAttribute(LuaPlus::LuaState* state);
    int XAttribute_IsAttributeArray(LuaPlus::LuaState* state);
    int XAttribute_IsAnimatable(LuaPlus::LuaState* state);
    int XAttribute_IsAnimated(LuaPlus::LuaState* state);
    int XAttribute_GetValue(LuaPlus::LuaState* state);
    /// A value of another Lua type than the attribute's changes nothing and
    /// answers no value; a missing one writes the type's default.
    int XAttribute_SetValue(LuaPlus::LuaState* state);
    int XAttribute_AddValue(LuaPlus::LuaState* state);
    int XAttribute_InsertValue(LuaPlus::LuaState* state);
    int XAttribute_DeleteValue(LuaPlus::LuaState* state);
    int XAttribute_ArraySize(LuaPlus::LuaState* state);
    int XAttribute_SetArraySize(LuaPlus::LuaState* state);
    int XAttribute_ClearArray(LuaPlus::LuaState* state);
    int XAttribute_ConnectOutputTo(LuaPlus::LuaState* state);
    int XAttribute_Disconnect(LuaPlus::LuaState* state);
    int XAttribute_DisconnectInput(LuaPlus::LuaState* state);
    int XAttribute_DisconnectOutputs(LuaPlus::LuaState* state);
    int XAttribute_GetInputObject(LuaPlus::LuaState* state);
    int XAttribute_GetOutputObject(LuaPlus::LuaState* state);
    int XAttribute_GetOutputConnectionCount(LuaPlus::LuaState* state);
    int XAttribute_GetAttribute(LuaPlus::LuaState* state);
    int XAttribute_GetAttributeCount(LuaPlus::LuaState* state);
    int XAttribute_GetPreExtrapolation(LuaPlus::LuaState* state);
    int XAttribute_GetPostExtrapolation(LuaPlus::LuaState* state);
    int XAttribute_SetPostExtrapolation(LuaPlus::LuaState* state);
    int XAttribute_SetPreExtrapolation(LuaPlus::LuaState* state);
    int XAttribute_GetKeyframeCount(LuaPlus::LuaState* state);
    int XAttribute_ClearAnimation(LuaPlus::LuaState* state);
    int XAttribute_CreateKeyframe(LuaPlus::LuaState* state);
    int XAttribute_SetKeyframe(LuaPlus::LuaState* state);
    int XAttribute_EditKeyframeByIndex(LuaPlus::LuaState* state);
    int XAttribute_FitSampledCurve(LuaPlus::LuaState* state);
    int XAttribute_UniformCurveSampling(LuaPlus::LuaState* state);
    int XAttribute_DeleteKeyframe(LuaPlus::LuaState* state);
    int XAttribute_DeleteKeyframeByIndex(LuaPlus::LuaState* state);
    int XAttribute_DeleteKeyframeRange(LuaPlus::LuaState* state);
    int XAttribute_DeleteKeyframeRangeByIndex(LuaPlus::LuaState* state);
    int XAttribute_GetKeyframe(LuaPlus::LuaState* state);
    int XAttribute_GetKeyframeByIndex(LuaPlus::LuaState* state);
    int XAttribute_MoveKeyframeRange(LuaPlus::LuaState* state);
    int XAttribute_MoveKeyframeRangeByIndex(LuaPlus::LuaState* state);
    /// The scales default to 1 (the keys stay where they are).
    int XAttribute_ScaleKeyframeRange(LuaPlus::LuaState* state);
    int XAttribute_ScaleKeyframeRangeByIndex(LuaPlus::LuaState* state);
    int XAttribute_SnapKeyframeRange(LuaPlus::LuaState* state);
    int XAttribute_SnapKeyframeRangeByIndex(LuaPlus::LuaState* state);
    int XAttribute_GetCurvePoints(LuaPlus::LuaState* state);

    // Object-group and keyframe functions (XLuaGroupKeyFunctions.cpp). A
    // keyframe function on a key that is gone answers 0 or "" (getters) or
    // no value (setters).
    int XObjectGroup_AddGroup(LuaPlus::LuaState* state);
    int XObjectGroup_AddFolder(LuaPlus::LuaState* state);
    int XObjectGroup_AddSeparator(LuaPlus::LuaState* state);
    int XObjectGroup_ParentGroup(LuaPlus::LuaState* state);
    int XObjectGroup_ChildGroup(LuaPlus::LuaState* state);
    int XObjectGroup_ChildGroups(LuaPlus::LuaState* state);
    int XObjectGroup_SelectGroup(LuaPlus::LuaState* state);
    int XObjectGroup_MoveUp(LuaPlus::LuaState* state);
    int XObjectGroup_MoveDown(LuaPlus::LuaState* state);
    int XObjectGroup_AddSelectedItems(LuaPlus::LuaState* state);
    int XObjectGroup_RemoveSelectedItems(LuaPlus::LuaState* state);
    int XObjectGroup_ClearItems(LuaPlus::LuaState* state);
    int XObjectGroup_GetItems(LuaPlus::LuaState* state);
    int XKeyframe_GetIndex(LuaPlus::LuaState* state);
    int XKeyframe_GetValueX(LuaPlus::LuaState* state);
    int XKeyframe_GetValueY(LuaPlus::LuaState* state);
    int XKeyframe_GetContinuity(LuaPlus::LuaState* state);
    int XKeyframe_GetInterpolation(LuaPlus::LuaState* state);
    int XKeyframe_GetInTangentX(LuaPlus::LuaState* state);
    int XKeyframe_GetInTangentY(LuaPlus::LuaState* state);
    int XKeyframe_GetOutTangentX(LuaPlus::LuaState* state);
    int XKeyframe_GetOutTangentY(LuaPlus::LuaState* state);
    int XKeyframe_SetValueX(LuaPlus::LuaState* state);
    int XKeyframe_SetValueY(LuaPlus::LuaState* state);
    int XKeyframe_SetContinuity(LuaPlus::LuaState* state);
    int XKeyframe_SetInterpolation(LuaPlus::LuaState* state);
    int XKeyframe_SetInTangentX(LuaPlus::LuaState* state);
    int XKeyframe_SetInTangentY(LuaPlus::LuaState* state);
    int XKeyframe_SetOutTangentX(LuaPlus::LuaState* state);
    int XKeyframe_SetOutTangentY(LuaPlus::LuaState* state);
    int XKeyframe_Delete(LuaPlus::LuaState* state);

protected:
    // The typed argument readers of the script base convert tables with the
    // value forms below.
    friend class XScriptBase;

    // Table writers (value forms). Each pushes one new table (or value) and
    // answers 1; 0 and nothing pushed without a state.
    int pushSceneOnToStack(LuaPlus::LuaState* state, const XScene& scene);
    /// The object table; the invalid-object table (ids -1, the Object
    /// functions) for a handle that is not valid.
    int pushObjectOnToStack(LuaPlus::LuaState* state, const XObject& object);
    int pushObjectsOnToStack(LuaPlus::LuaState* state, const KQutils::Vector<XObject>& objects);
    int pushAttributeOnToStack(LuaPlus::LuaState* state, const XAttribute& attribute);
    int pushAttributesOnToStack(LuaPlus::LuaState* state, const KQutils::Vector<XAttribute>& attributes);
    /// Pushes nothing and answers 0 for a keyframe that is not valid.
    int pushKeyframeOnToStack(LuaPlus::LuaState* state, const XKeyframe& keyframe);
    int pushVector3OnToStack(LuaPlus::LuaState* state, const XScene& scene, const XVector3& vector);
    int pushQuaternionOnToStack(LuaPlus::LuaState* state, const XScene& scene, const XQuaternion& quaternion);
    int pushMatrixOnToStack(LuaPlus::LuaState* state, const XScene& scene, const XMatrix& matrix);
    int pushPointsOnToStack(LuaPlus::LuaState* state, const KQutils::Vector<KQutils::KQPoint2D>& points);
    int pushStringsOnToStack(LuaPlus::LuaState* state, const std::vector<std::wstring>& strings);
    int pushFloatOnToStack(LuaPlus::LuaState* state, float value);
    int pushIntegerOnToStack(LuaPlus::LuaState* state, int value);
    int pushBooleanOnToStack(LuaPlus::LuaState* state, bool value);
    int pushStringOnToStack(LuaPlus::LuaState* state, const std::wstring& text);
    int pushNilOnToStack(LuaPlus::LuaState* state);

    // Updaters: rewrite the numbers of the value table at stack index 1 (the
    // receiver of a value function); nothing when it is not a table.
    void updateVector3OnStack(LuaPlus::LuaState* state, const XVector3& vector);
    void updateQuaternionOnStack(LuaPlus::LuaState* state, const XQuaternion& quaternion);
    void updateMatrixOnStack(LuaPlus::LuaState* state, const XMatrix& matrix);

    // Store members: write the entries of a value into an existing table.
    void storeVector3InTable(const LuaPlus::LuaObject& table, const XVector3& vector);
    void storeVector4InTable(const LuaPlus::LuaObject& table, const XQuaternion& quaternion);
    void storeMatrixInTable(const LuaPlus::LuaObject& table, const XMatrix& matrix);
    void storePointInTable(const LuaPlus::LuaObject& table, const KQutils::KQPoint2D& point);
    void storeDataInTable(const LuaPlus::LuaObject& table, float a, float b);

    // Table readers.
    /// Numbers under "x", "y", "z"; (0, 0, 0) for a non-table, 0 for a
    /// missing or non-number key.
    void extractVector3FromTable(const LuaPlus::LuaObject& value, XVector3& result);
    /// Numbers under "x", "y", "z", "w" (0 when missing), normalised; the
    /// identity for a non-table and for four zeros (which cannot be
    /// normalised).
    void extractQuaternionFromTable(const LuaPlus::LuaObject& value, XQuaternion& result);
    /// The identity with each number of entries 1-3, 5-7, 9-11, 13-15 in its
    /// place (X, Y, Z axis, translation).
    void extractMatrixFromTable(const LuaPlus::LuaObject& value, XMatrix& result);
    /// 16 floats in matrix-table order.
    void extractMatrixFromArray(const float* values, XMatrix& result);
    /// The numbers among entries 1 to the array length, in order.
    void extractParametersSetFromTable(const LuaPlus::LuaObject& value, KQutils::Vector<float>& result);
    /// As the parameter set, each read as a float and truncated toward zero.
    void extractIndicesSetFromTable(const LuaPlus::LuaObject& value, KQutils::Vector<int>& result);
    /// {range, inner tangent, outer tangent [, mode name]}: a table of three
    /// or four entries sets the numbers it holds and mode 1 (radial), or the
    /// mode named exactly ("CurveDropoff" 0, "RadialDropoff" 1); any other
    /// length changes nothing.
    void extractDropOffFromTable(const LuaPlus::LuaObject& value, XDropOff& result);
    /// The object of "__objectID" in the scene the table names; raises
    /// "Invalid scene ID" for a value that names no scene.
    void extractObjectFromTable(const LuaPlus::LuaObject& value, XObject& result);

    // Typed handle readers of the value at `index` (1 for a function's
    // receiver): a table with an integer "__objectID" gives the handle on
    // that object of the database its "__sceneID" names (valid only for an
    // object of the class's type); anything else the empty handle. A table
    // without an integer "__sceneID" raises "Invalid scene ID".
    XObject XObjectFromStack(LuaPlus::LuaState* state, int index);
    XAttribute XAttributeFromStack(LuaPlus::LuaState* state, int index);
    XRenderObject XRenderObjectFromStack(LuaPlus::LuaState* state, int index);
    XTransform XTransformFromStack(LuaPlus::LuaState* state, int index);
    XTrajectory XTrajectoryFromStack(LuaPlus::LuaState* state, int index);
    XJoint XJointFromStack(LuaPlus::LuaState* state, int index);
    XJointLimit XJointLimitFromStack(LuaPlus::LuaState* state, int index);
    XIKHandle XIKHandleFromStack(LuaPlus::LuaState* state, int index);
    XPhysicsBody XPhysicsBodyFromStack(LuaPlus::LuaState* state, int index);
    XPhysicsJoint XPhysicsJointFromStack(LuaPlus::LuaState* state, int index);
    XPrimitive XPrimitiveFromStack(LuaPlus::LuaState* state, int index);
    XObjectGroup XObjectGroupFromStack(LuaPlus::LuaState* state, int index);
    XCommand XCommandFromStack(LuaPlus::LuaState* state, int index);
    /// Also reads "__objectSubID" as the key index (-1 when it is missing).
    XKeyframe XKeyframeFromStack(LuaPlus::LuaState* state, int index);
    /// Value readers: (0, 0, 0), the identity quaternion and the identity
    /// matrix for a value that is not a table.
    XVector3 XVector3FromStack(LuaPlus::LuaState* state, int index);
    XQuaternion XQuaternionFromStack(LuaPlus::LuaState* state, int index);
    XMatrix XMatrixFromStack(LuaPlus::LuaState* state, int index);
    /// The scene that the table at `index` names; the undefined scene for -1,
    /// an unknown id or the settings database; raises "Invalid scene ID" for
    /// a value that is not a table with an integer "__sceneID".
    XScene& XSceneFromStack(LuaPlus::LuaState* state, int index);

    /// Deletes a valid animation without keys (its connections first) and
    /// answers true; false and no change otherwise.
    bool deleteUnusedAnimationNode(XAnimation& animation);

    /// The first step of destruction: deletes the state when the host made
    /// it (the host then has none), dropping the event handlers first; a
    /// given owner is left alone.
    void deleteState();

private:
    /// The scene functions' shared steps: a scene operation then the scene
    /// table; a time attribute of the settings read or written in frames; an
    /// enumeration of the settings read or set by choice name.
    int sceneOperation(LuaPlus::LuaState* state, XScene& (XScene::*operation)());
    int getTime(LuaPlus::LuaState* state, XAttribute (XSceneSettings::*attribute)() const);
    int setTime(LuaPlus::LuaState* state, XAttribute (XSceneSettings::*attribute)() const);
    int getChoice(LuaPlus::LuaState* state, XAttribute (XSceneSettings::*attribute)() const);
    int setChoice(LuaPlus::LuaState* state, XAttribute (XSceneSettings::*attribute)() const,
                  const wchar_t* defaultName);
    /// A selection walk or edit without arguments, then the scene table.
    int selectionOperation(LuaPlus::LuaState* state, XSelection& (XSelection::*operation)());
    /// Reads "object or paths" (the object table, then the same argument as
    /// a path list) and hands the object's path or the list to `edit`.
    int selectionEdit(LuaPlus::LuaState* state, XSelection& (XSelection::*byPath)(const std::wstring&),
                      XSelection& (XSelection::*byPaths)(const std::vector<std::wstring>&));
    int objectsOfType(LuaPlus::LuaState* state, int mode);
    /// The database edits that take "object or paths" (rename, setParent,
    /// unparent, remove, delete).
    enum class ObjectsEdit { Rename, Reparent, Unparent, Remove, Delete };
    /// Reads "object or paths" (and the text after it for rename and
    /// setParent): a valid object table edits the object's path, the empty
    /// list the selection, any other list the listed paths.
    int editObjects(LuaPlus::LuaState* state, ObjectsEdit edit);
    /// A viewport number argument (1 to 4) as the scene's 0-based index.
    int viewportArgument(LuaPlus::LuaState* state);
    /// Text of the viewport given as the only argument.
    int viewportText(LuaPlus::LuaState* state, std::wstring (XScene::*getter)(int) const);
    /// An operation on the viewport given as the only argument.
    int viewportOperation(LuaPlus::LuaState* state, XScene& (XScene::*operation)(int));
    /// An operation with a name, then the viewport.
    int namedViewportOperation(LuaPlus::LuaState* state, XScene& (XScene::*operation)(const std::wstring&, int));
    int logMessage(LuaPlus::LuaState* state, XApplication& (XApplication::*log)(const wchar_t*, ...));

    /// The first argument after the receiver read as `T` (the typed
    /// argument reader), or `fallback` when it is missing or of another type.
    template <typename T>
    T argumentOr(LuaPlus::LuaState* state, T fallback)
    {
        extractLuaArguments(state, true, fallback);
        return fallback;
    }
    /// argumentOr for a vector, quaternion or matrix, which a call gives as
    /// its numbers or as a table (a matrix also as four axis tables). Given
    /// as tables, the positions of the number form after them are surplus
    /// and refused as every function refuses surplus arguments.
    template <typename T>
    T valueArgumentOr(LuaPlus::LuaState* state, T fallback);
    /// The first argument read as a name and again as a position from 1,
    /// turned into the core's index from 0 (default position 1).
    struct NameOrIndex {
        std::wstring name;
        int index = 1;
    };
    NameOrIndex readNameOrIndex(LuaPlus::LuaState* state);
    /// A selection operation of the object, then the object table.
    int objectSelection(LuaPlus::LuaState* state, void (XSceneObject::*operation)());
    /// An axis (a vector table) then an angle, the angle given in the
    /// display unit of `scene` and answered in radians; (0, 0, 0) and 0 by
    /// default.
    struct AxisAngle {
        XVector3 axis;
        float angle = 0.0f;
    };
    AxisAngle axisAngleArguments(LuaPlus::LuaState* state, const XDatabase& scene);
    /// The first argument as an angle in the display unit of `scene`
    /// (default 0), answered in radians.
    float angleArgument(LuaPlus::LuaState* state, const XDatabase& scene);
    /// A transform getter: `read`'s value of the receiver's transform,
    /// converted to display units with the scene the receiver names, pushed.
    template <typename Value>
    int transformValue(LuaPlus::LuaState* state, Value (*read)(const XTransform&),
                       void (*convert)(const XDatabase&, XUnitConversionType, Value&));
    /// Transform edits: the operation, then the transform's table; the
    /// argument (a vector with its default, a matrix defaulting to the
    /// identity, an axis and an angle) converted to internal units with the
    /// transform's own scene.
    int transformOperation(LuaPlus::LuaState* state, XTransform& (XTransform::*operation)());
    int transformVectorEdit(LuaPlus::LuaState* state, XTransform& (XTransform::*edit)(const XVector3&),
                            void (*convert)(const XDatabase&, XUnitConversionType, XVector3&),
                            const XVector3& fallback = XVector3());
    int transformMatrixEdit(LuaPlus::LuaState* state, XTransform& (XTransform::*edit)(const XMatrix&, int));
    int transformAxisAngleEdit(LuaPlus::LuaState* state, XTransform& (XTransform::*edit)(const XVector3&, float));
    /// A value function that changes its value: reads the scene, then the
    /// receiver's value, lets `change(scene, value)` read its arguments and
    /// change it, writes it back into the receiver's table and pushes a new
    /// table of it.
    template <typename Value, typename Change>
    int changeValue(LuaPlus::LuaState* state, Change change);
    /// A value function that answers: pushes what `query(scene, value)`
    /// answers (a boolean, a vector table or a number).
    template <typename Value, typename Query>
    int queryValue(LuaPlus::LuaState* state, Query query);

    // Attribute functions' shared steps.
    int attributeFlag(LuaPlus::LuaState* state, bool (XAttribute::*flag)() const);
    /// An edit without arguments, then the attribute table.
    int attributeEdit(LuaPlus::LuaState* state, XAttribute& (XAttribute::*edit)());
    enum class AttributeWrite { Set, Add, Insert };
    /// Reads the value (and the position from 1, for set and insert) and
    /// writes it; no value pushed when the type takes no such write or the
    /// value is of another Lua type.
    int attributeWrite(LuaPlus::LuaState* state, AttributeWrite write);
    /// False, nothing written, for those two cases.
    bool writeAttributeValue(LuaPlus::LuaState* state, XAttribute& attribute, AttributeWrite write,
                             const LuaPlus::LuaObject& value, int index);
    int attributeExtrapolation(LuaPlus::LuaState* state, XAttribute (XAnimation::*mode)() const);
    int setAttributeExtrapolation(LuaPlus::LuaState* state, XAttribute (XAnimation::*mode)() const);
    enum class AttributeKeyEdit { Delete, Move, Scale, Snap };
    /// A range of keys by times in frames or by positions from 1.
    int attributeKeyRangeEdit(LuaPlus::LuaState* state, AttributeKeyEdit edit, bool byIndex);

    // Object-group and keyframe functions' shared steps.
    int groupCreation(LuaPlus::LuaState* state, XObjectGroup (XObjectGroup::*create)(const std::wstring&));
    int groupEdit(LuaPlus::LuaState* state, XObjectGroup& (XObjectGroup::*edit)());
    int keyframeNumber(LuaPlus::LuaState* state, float (XKeyframe::*read)() const,
                       XAttribute (XAnimation::*units)() const);
    int setKeyframeNumber(LuaPlus::LuaState* state, XKeyframe& (XKeyframe::*write)(float),
                          XAttribute (XAnimation::*units)() const);
    int keyframeMode(LuaPlus::LuaState* state, std::wstring (XKeyframe::*read)() const);
    int setKeyframeMode(LuaPlus::LuaState* state, XKeyframe& (XKeyframe::*write)(const std::wstring&),
                        const wchar_t* defaultName);

    // Trajectory functions' shared steps (defined with them).
    struct TrajectoryCall;
    struct TrajectoryKeys;
    TrajectoryCall trajectoryCall(LuaPlus::LuaState* state);
    /// The receiver's object table.
    int trajectoryResult(LuaPlus::LuaState* state);
    TrajectoryKeys trajectoryKeys(const LuaPlus::LuaObject& value);
    /// The first argument as keys, the second as a type name.
    TrajectoryKeys trajectoryKeysAndName(LuaPlus::LuaState* state, std::wstring& name);
    enum class FrameEdit { Scale, Rotate };
    int frameEdit(LuaPlus::LuaState* state, FrameEdit edit);
    int frameEditBallOfInfluence(LuaPlus::LuaState* state, FrameEdit edit);
    int translationTangentEdit(LuaPlus::LuaState* state, XTrajectory& (XTrajectory::*edit)(int, const XVector3&));
    int translationTypeEdit(LuaPlus::LuaState* state, XTrajectory& (XTrajectory::*one)(int, const std::wstring&),
                            XTrajectory& (XTrajectory::*set)(const KQutils::Vector<int>&, const std::wstring&));
    int rotationTangentEdit(LuaPlus::LuaState* state, XTrajectory& (XTrajectory::*edit)(float, const XVector3&));
    int rotationTypeEdit(LuaPlus::LuaState* state, XTrajectory& (XTrajectory::*one)(float, const std::wstring&),
                         XTrajectory& (XTrajectory::*set)(const std::vector<float>&, const std::wstring&));

    /// One run's undo groups (see the file comment): starts with none, and
    /// on leaving closes the groups the run left open and gives the
    /// enclosing run its own back.
    class UndoGroupRun {
    public:
        explicit UndoGroupRun(XLuaScript& host);
        ~UndoGroupRun();
        UndoGroupRun(const UndoGroupRun&) = delete;
        UndoGroupRun& operator=(const UndoGroupRun&) = delete;

    private:
        XLuaScript& m_host;
        std::vector<int> m_enclosing;
    };

    void initState();
    /// Empties the event-handler lists and creates the nine empty ones.
    void initEventHandlers();
    /// The id of the event named exactly `eventName`; -1 for none.
    static int eventId(const std::wstring& eventName);
    /// One notification pass over a copy of the event's list; `object` gives
    /// the argument table's "id" (object events), null leaves it empty.
    void raiseEvent(int id, const XObject* object);
    /// The body of both Lua functions: reads the event name and the handler
    /// after the receiver, applies `change`, pushes the scene table.
    int changeEventHandlers(LuaPlus::LuaState* state,
                            bool (XLuaScript::*change)(const std::wstring&, const LuaPlus::LuaObject&));
    /// Runs the text (or the file named by `chunk`) inside the block
    /// "Execute Lua Script"; calls `_ALERT` with the message on a failure.
    int runInBlock(const std::wstring& chunk, bool isFile, const std::wstring* name = nullptr,
                   std::wstring* errorOut = nullptr);
    /// Creates the table of `object` on top of `L`'s stack: its ids and
    /// host, with the functions of its sets through their shared metatable.
    void newObjectTable(lua_State* L, const XObject& object);
    void newAttributeTable(lua_State* L, const XAttribute& attribute);
    /// A new value table of `set` naming `scene`, with room for `entries`.
    void newValueTable(lua_State* L, const XScene& scene, XLuaFunctionSet set, int entries);
    /// The sets of the object's type list ("Object" alone for an object
    /// without a definition).
    static XLuaTypeSets typeSetsOf(const XObject& object);
    /// Sets "__object" of the table at the top of `L`'s stack to this host.
    void setHost(lua_State* L);
    /// The object of the table at `index`, looked up in the database it
    /// names (any database, or scenes only).
    XObject objectFromStack(LuaPlus::LuaState* state, int index, bool scenesOnly);

    LuaPlus::LuaStateOwner* m_owner;
    /// The state the host made itself; null on a given owner.
    std::unique_ptr<LuaPlus::LuaStateOwner> m_ownState;
    /// The handlers of one event, in the order they were added.
    using HandlerList = std::vector<LuaPlus::LuaObject>;
    /// Event id (0 to 8) to its handlers. A list is never changed in place:
    /// adding and removing replace it, so a notification holds the list it
    /// began with for the cost of one shared pointer instead of a copy of
    /// every reference. Kept after the state members, and emptied by
    /// deleteState, so that its references are released while the state
    /// still lives.
    std::map<int, std::shared_ptr<const HandlerList>> m_eventHandlers;
    /// The undo groups the current run opened and has not closed, by the
    /// database id of their scene, innermost last.
    std::vector<int> m_openUndoGroups;

    /// Ends the blocks of m_openUndoGroups, innermost first, and empties it.
    void closeOpenUndoGroups();
    /// The same outside any run: the groups are those Lua the host did not
    /// run left open.
    void closeOrphanUndoGroups();
    /// Closes, on the next main-loop tick, the undo groups that Lua running
    /// outside any run of the host (an idle or timer callback, a function
    /// called by name) left open (XLuaSceneFunctions.cpp).
    class OrphanGroupCloser : public wxUtils::AppMainLoopTimerClient {
    public:
        explicit OrphanGroupCloser(XLuaScript& host) : m_host(host) {}
        ~OrphanGroupCloser() override;
        OrphanGroupCloser(const OrphanGroupCloser&) = delete;
        OrphanGroupCloser& operator=(const OrphanGroupCloser&) = delete;
        /// Joins the main loop's timer clients until the next tick.
        void schedule();
        void onAppMainLoopTick(unsigned int count, float elapsedMs) override;
        unsigned int getAppMainLoopTickPriority() const override { return 0; }

    private:
        void leaveLoop();
        XLuaScript& m_host;
        bool m_scheduled = false;
    };
    /// Runs of this host under way, nested ones included.
    int m_runDepth = 0;
    OrphanGroupCloser m_orphanCloser{*this};
};

} // namespace KQX
