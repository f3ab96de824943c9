#pragma once
/// \file
/// KQX::XKeyframe: the handle of one key of an animation curve, returned by
/// the keying operations, with its definition KQX::XKeyframeDef. A key is
/// no node of its own: the definition empties both lists before adding
/// "Keyframe", so its object types hold that name alone (a keyframe does not
/// answer to "Object") and it has no node types. It keeps the validity rule
/// of a scene object and counts no live handles.

#include "core/objects/XSceneObject.h"
#include "core/objects/XTypedObject.h"

namespace KQX {

class XKeyframe;
class XKeyframeDef;

struct XKeyframeTable {
    using Handle = XKeyframe;
    using Base = XSceneObject;
    using Definition = XKeyframeDef;
    static constexpr const wchar_t* ObjectType = L"Keyframe";
    using NodeTypes = XNodeTypeList<>;
    static constexpr XTypeListRule Rule = XTypeListRule::ClearAll;
    static constexpr bool AsksBaseToUnregister = true;
    static constexpr bool Counted = false;
    static constexpr bool KeepsBaseValidity = true;
};

class XKeyframe : public XTypedObject<XKeyframeTable> {
public:
    using XTypedObject::XTypedObject;
};
class XKeyframeDef : public XTypedDef<XKeyframeTable> {};

extern template class XTypedObject<XKeyframeTable>;
extern template class XTypedDef<XKeyframeTable>;

} // namespace KQX
