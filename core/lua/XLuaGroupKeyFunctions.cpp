// The object-group and keyframe functions of the core's Lua API: building
// and editing the tree of object groups and the objects a group holds, and
// reading and editing one key of an animation curve. A key's time and the
// x parts of its tangents cross in its curve's input unit, its value and
// the y parts in its curve's output unit.

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/application/XScene.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XObjectGroup.h"

namespace KQX {

namespace {

/// The unit of one of the key's curve's unit attributes.
int keyframeUnit(const XKeyframe& key, XAttribute (XAnimation::*units)() const)
{
    // The unit attribute is read on each call, so a change of the curve's units shows in the next
    // read or write of a key. Both callers test the key with IsValid first, as the lookup goes
    // through the key's curve.
    return (key.Animation().*units)().Integer();
}

} // namespace

// ---- Object groups --------------------------------------------------------------------

int XLuaScript::groupCreation(LuaPlus::LuaState* state, XObjectGroup (XObjectGroup::*create)(const std::wstring&))
{
    // AddGroup and AddFolder share this body and differ in the member they pass as create. An
    // absent argument leaves the name empty. The new child is returned, not the group the script
    // called.
    std::wstring name;
    extractLuaArguments(state, true, name);
    XObjectGroup group = XObjectGroupFromStack(state, 1);
    return pushObjectOnToStack(state, (group.*create)(name));
}

int XLuaScript::XObjectGroup_AddGroup(LuaPlus::LuaState* state)
{
    return groupCreation(state, &XObjectGroup::CreateChildGroup);
}

int XLuaScript::XObjectGroup_AddFolder(LuaPlus::LuaState* state)
{
    return groupCreation(state, &XObjectGroup::CreateChildFolder);
}

int XLuaScript::XObjectGroup_AddSeparator(LuaPlus::LuaState* state)
{
    // A separator takes no name, so its creation does not fit the pointer type of groupCreation
    // and is called directly.
    XObjectGroup group = XObjectGroupFromStack(state, 1);
    return pushObjectOnToStack(state, group.CreateChildSeparator());
}

int XLuaScript::XObjectGroup_ParentGroup(LuaPlus::LuaState* state)
{
    return pushObjectOnToStack(state, XObjectGroupFromStack(state, 1).ParentGroup());
}

int XLuaScript::XObjectGroup_ChildGroup(LuaPlus::LuaState* state)
{
    // The index is already 0-based when it arrives here: ChildGroup(2) in a script looks up index
    // 1. It counts when the name is empty, so a name wins over an index.
    const NameOrIndex argument = readNameOrIndex(state);
    const XObjectGroup group = XObjectGroupFromStack(state, 1);
    // A group that is not a folder has no child groups.
    if (!group.IsFolder())
        return pushObjectOnToStack(state, XObjectGroup());
    return pushObjectOnToStack(state, argument.name.empty() ? group.ChildGroup(argument.index)
                                                            : group.ChildGroup(argument.name));
}

int XLuaScript::XObjectGroup_ChildGroups(LuaPlus::LuaState* state)
{
    // The list stays empty for a group that is not a folder, so the script gets an empty list
    // where ChildGroup gives a default-constructed group.
    KQutils::Vector<XObject> groups;
    if (const XObjectGroup group = XObjectGroupFromStack(state, 1); group.IsFolder())
        group.ChildGroups(groups);
    return pushObjectsOnToStack(state, groups);
}

int XLuaScript::groupEdit(LuaPlus::LuaState* state, XObjectGroup& (XObjectGroup::*edit)())
{
    // The edit's own return value is dropped and this handle is pushed instead, so a script can
    // chain further calls on the same group.
    XObjectGroup group = XObjectGroupFromStack(state, 1);
    (group.*edit)();
    return pushObjectOnToStack(state, group);
}

int XLuaScript::XObjectGroup_SelectGroup(LuaPlus::LuaState* state)
{
    return groupEdit(state, &XObjectGroup::SelectObjects);
}
int XLuaScript::XObjectGroup_MoveUp(LuaPlus::LuaState* state) { return groupEdit(state, &XObjectGroup::MoveUp); }
int XLuaScript::XObjectGroup_MoveDown(LuaPlus::LuaState* state) { return groupEdit(state, &XObjectGroup::MoveDown); }
int XLuaScript::XObjectGroup_AddSelectedItems(LuaPlus::LuaState* state)
{
    // The cast names the overload that takes no arguments, the shape that groupEdit calls.
    return groupEdit(state, static_cast<XObjectGroup& (XObjectGroup::*)()>(&XObjectGroup::AddObjectsFromSelection));
}
int XLuaScript::XObjectGroup_RemoveSelectedItems(LuaPlus::LuaState* state)
{
    return groupEdit(state, static_cast<XObjectGroup& (XObjectGroup::*)()>(&XObjectGroup::RemoveObjectsFromSelection));
}
int XLuaScript::XObjectGroup_ClearItems(LuaPlus::LuaState* state)
{
    return groupEdit(state, &XObjectGroup::ClearObjects);
}

int XLuaScript::XObjectGroup_GetItems(LuaPlus::LuaState* state)
{
    KQutils::Vector<XObject> objects;
    XObjectGroupFromStack(state, 1).Objects(objects);
    return pushObjectsOnToStack(state, objects);
}

// ---- Keyframes ------------------------------------------------------------------------

int XLuaScript::XKeyframe_GetIndex(LuaPlus::LuaState* state)
{
    const XKeyframe key = XKeyframeFromStack(state, 1);
    // Scripts count keys from 1, so the key at index 0 gives 1. That leaves 0 free to mean an
    // invalid key.
    return pushIntegerOnToStack(state, key.IsValid() ? key.Index() + 1 : 0);
}

// The pair of members must belong to one axis: InputUnits with the x readers, OutputUnits with the
// y readers. A mismatch still compiles, as both unit members have the same type, and would convert
// the number with the wrong unit.
int XLuaScript::keyframeNumber(LuaPlus::LuaState* state, float (XKeyframe::*read)() const,
                               XAttribute (XAnimation::*units)() const)
{
    const XKeyframe key = XKeyframeFromStack(state, 1);
    // An invalid key is answered before its curve or scene is asked for anything. The 0 pushed
    // here looks like a true value of 0; a script can tell them apart by the key's index, which is
    // 0 for an invalid key.
    if (!key.IsValid())
        return pushFloatOnToStack(state, 0.0f);
    float value = (key.*read)();
    // ConvertUnits changes value in place, from the internal unit to the curve's own, so it has to
    // run between the read and the push.
    key.Scene().ConvertUnits(keyframeUnit(key, units), ToExternalUnits, value);
    return pushFloatOnToStack(state, value);
}

// The reverse of keyframeNumber: the script's number is converted to internal units first and
// written afterwards. Each setter passes the same units member as its getter, so a number is read
// back in the unit it was set in.
int XLuaScript::setKeyframeNumber(LuaPlus::LuaState* state, XKeyframe& (XKeyframe::*write)(float),
                                  XAttribute (XAnimation::*units)() const)
{
    // A call without a number keeps this 0 and writes it to the key.
    float value = 0.0f;
    extractLuaArguments(state, true, value);
    XKeyframe key = XKeyframeFromStack(state, 1);
    // Zero is the count of Lua results: a setter on an invalid key hands nothing back, so a script
    // cannot chain on it, while the getters still push a value.
    if (!key.IsValid())
        return 0;
    key.Scene().ConvertUnits(keyframeUnit(key, units), ToInternalUnits, value);
    (key.*write)(value);
    return pushKeyframeOnToStack(state, key);
}

int XLuaScript::XKeyframe_GetValueX(LuaPlus::LuaState* state)
{
    return keyframeNumber(state, &XKeyframe::InputValue, &XAnimation::InputUnits);
}
int XLuaScript::XKeyframe_GetValueY(LuaPlus::LuaState* state)
{
    return keyframeNumber(state, &XKeyframe::OutputValue, &XAnimation::OutputUnits);
}
int XLuaScript::XKeyframe_GetInTangentX(LuaPlus::LuaState* state)
{
    return keyframeNumber(state, &XKeyframe::InTangentX, &XAnimation::InputUnits);
}
int XLuaScript::XKeyframe_GetInTangentY(LuaPlus::LuaState* state)
{
    return keyframeNumber(state, &XKeyframe::InTangentY, &XAnimation::OutputUnits);
}
int XLuaScript::XKeyframe_GetOutTangentX(LuaPlus::LuaState* state)
{
    return keyframeNumber(state, &XKeyframe::OutTangentX, &XAnimation::InputUnits);
}
int XLuaScript::XKeyframe_GetOutTangentY(LuaPlus::LuaState* state)
{
    return keyframeNumber(state, &XKeyframe::OutTangentY, &XAnimation::OutputUnits);
}
int XLuaScript::XKeyframe_SetValueX(LuaPlus::LuaState* state)
{
    return setKeyframeNumber(state, &XKeyframe::SetInputValue, &XAnimation::InputUnits);
}
int XLuaScript::XKeyframe_SetValueY(LuaPlus::LuaState* state)
{
    return setKeyframeNumber(state, &XKeyframe::SetOutputValue, &XAnimation::OutputUnits);
}
int XLuaScript::XKeyframe_SetInTangentX(LuaPlus::LuaState* state)
{
    return setKeyframeNumber(state, &XKeyframe::SetInTangentX, &XAnimation::InputUnits);
}
int XLuaScript::XKeyframe_SetInTangentY(LuaPlus::LuaState* state)
{
    return setKeyframeNumber(state, &XKeyframe::SetInTangentY, &XAnimation::OutputUnits);
}
int XLuaScript::XKeyframe_SetOutTangentX(LuaPlus::LuaState* state)
{
    return setKeyframeNumber(state, &XKeyframe::SetOutTangentX, &XAnimation::InputUnits);
}
int XLuaScript::XKeyframe_SetOutTangentY(LuaPlus::LuaState* state)
{
    return setKeyframeNumber(state, &XKeyframe::SetOutTangentY, &XAnimation::OutputUnits);
}

// Modes cross as names, so no unit is involved. An invalid key gives the empty string rather than
// no result.
int XLuaScript::keyframeMode(LuaPlus::LuaState* state, std::wstring (XKeyframe::*read)() const)
{
    const XKeyframe key = XKeyframeFromStack(state, 1);
    return pushStringOnToStack(state, key.IsValid() ? (key.*read)() : std::wstring());
}

int XLuaScript::setKeyframeMode(LuaPlus::LuaState* state, XKeyframe& (XKeyframe::*write)(const std::wstring&),
                                const wchar_t* defaultName)
{
    // The default has to be in place before the arguments are read, since an absent argument
    // leaves it as it is: SetInterpolation() writes "spline" and SetContinuity() writes
    // "linearCoupled".
    std::wstring name = defaultName;
    extractLuaArguments(state, true, name);
    XKeyframe key = XKeyframeFromStack(state, 1);
    if (!key.IsValid())
        return 0;
    (key.*write)(name);
    return pushKeyframeOnToStack(state, key);
}

int XLuaScript::XKeyframe_GetContinuity(LuaPlus::LuaState* state)
{
    return keyframeMode(state, &XKeyframe::Continuity);
}
int XLuaScript::XKeyframe_GetInterpolation(LuaPlus::LuaState* state)
{
    return keyframeMode(state, &XKeyframe::Interpolation);
}
int XLuaScript::XKeyframe_SetContinuity(LuaPlus::LuaState* state)
{
    return setKeyframeMode(state,
                           static_cast<XKeyframe& (XKeyframe::*)(const std::wstring&)>(&XKeyframe::SetContinuity),
                           L"linearCoupled");
}
int XLuaScript::XKeyframe_SetInterpolation(LuaPlus::LuaState* state)
{
    return setKeyframeMode(
        state, static_cast<XKeyframe& (XKeyframe::*)(const std::wstring&)>(&XKeyframe::SetInterpolation), L"spline");
}

int XLuaScript::XKeyframe_Delete(LuaPlus::LuaState* state)
{
    XKeyframe key = XKeyframeFromStack(state, 1);
    // The scene is taken first: a deleted key may no longer name it.
    XScene& scene = key.Scene();
    if (key.IsValid())
        key.Delete();
    // The scene is returned in place of the key, so a script can go on from there after the
    // deletion.
    return pushSceneOnToStack(state, scene);
}

} // namespace KQX
