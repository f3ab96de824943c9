#pragma once
/// \file
/// The typed handles of the interactive tools' settings objects: KQX::XTool
/// (object type "Tool", no node type of its own: its definition empties the
/// node types, so any live node fits, and it may be unloaded without asking
/// its base) and the five tools built on their own node types,
/// KQX::XSelectTool, KQX::XMoveTool, KQX::XRotateTool, KQX::XScaleTool and
/// KQX::XTimingTool, whose definitions hold that node type alone.
/// The tools' operations and accessors come with the tools themselves.

#include "core/objects/XSceneObject.h"
#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/ToolNodes.h"

namespace KQX {

class XTool;
class XToolDef;

struct XToolTable {
    using Handle = XTool;
    using Base = XSceneObject;
    using Definition = XToolDef;
    static constexpr const wchar_t* ObjectType = L"Tool";
    using NodeTypes = XNodeTypeList<>;
    static constexpr XTypeListRule Rule = XTypeListRule::ClearNodeTypes;
    static constexpr bool AsksBaseToUnregister = false;
};

class XTool : public XTypedObject<XToolTable> {
public:
    using XTypedObject::XTypedObject;
};
class XToolDef : public XTypedDef<XToolTable> {};

/// The table of a tool built on one node type of its own.
template <class HandleClass, class DefinitionClass, class NodeClass, const wchar_t* TypeName>
struct XToolKindTable {
    using Handle = HandleClass;
    using Base = XTool;
    using Definition = DefinitionClass;
    static constexpr const wchar_t* ObjectType = TypeName;
    using NodeTypes = XNodeTypeList<NodeClass>;
    static constexpr XTypeListRule Rule = XTypeListRule::Append;
    static constexpr bool AsksBaseToUnregister = true;
};

class XSelectTool;
class XSelectToolDef;
class XMoveTool;
class XMoveToolDef;
class XRotateTool;
class XRotateToolDef;
class XScaleTool;
class XScaleToolDef;
class XTimingTool;
class XTimingToolDef;

inline constexpr wchar_t SelectToolTypeName[] = L"SelectTool";
inline constexpr wchar_t MoveToolTypeName[] = L"MoveTool";
inline constexpr wchar_t RotateToolTypeName[] = L"RotateTool";
inline constexpr wchar_t ScaleToolTypeName[] = L"ScaleTool";
inline constexpr wchar_t TimingToolTypeName[] = L"TimingTool";

using XSelectToolTable = XToolKindTable<XSelectTool, XSelectToolDef, sg::SelectToolNode, SelectToolTypeName>;
using XMoveToolTable = XToolKindTable<XMoveTool, XMoveToolDef, sg::MoveToolNode, MoveToolTypeName>;
using XRotateToolTable = XToolKindTable<XRotateTool, XRotateToolDef, sg::RotateToolNode, RotateToolTypeName>;
using XScaleToolTable = XToolKindTable<XScaleTool, XScaleToolDef, sg::ScaleToolNode, ScaleToolTypeName>;
using XTimingToolTable = XToolKindTable<XTimingTool, XTimingToolDef, sg::TimingToolNode, TimingToolTypeName>;

class XSelectTool : public XTypedObject<XSelectToolTable> {
public:
    using XTypedObject::XTypedObject;

    /// The select tool moves nothing, so no sub-entity has a drop-off
    /// weight under it.
    float ToolWeight(int /*entityIndex*/, int /*subEntityIndex*/) const { return 0.0f; }
    /// Nothing to recompute: the select tool keeps no weights.
    void UpdateToolWeights() {}
};
class XSelectToolDef : public XTypedDef<XSelectToolTable> {};

class XMoveTool : public XTypedObject<XMoveToolTable> {
public:
    using XTypedObject::XTypedObject;
};
class XMoveToolDef : public XTypedDef<XMoveToolTable> {};

class XRotateTool : public XTypedObject<XRotateToolTable> {
public:
    using XTypedObject::XTypedObject;
};
class XRotateToolDef : public XTypedDef<XRotateToolTable> {};

class XScaleTool : public XTypedObject<XScaleToolTable> {
public:
    using XTypedObject::XTypedObject;
};
class XScaleToolDef : public XTypedDef<XScaleToolTable> {};

class XTimingTool : public XTypedObject<XTimingToolTable> {
public:
    using XTypedObject::XTypedObject;
};
class XTimingToolDef : public XTypedDef<XTimingToolTable> {};

extern template class XTypedObject<XToolTable>;
extern template class XTypedDef<XToolTable>;
extern template class XTypedObject<XSelectToolTable>;
extern template class XTypedDef<XSelectToolTable>;
extern template class XTypedObject<XMoveToolTable>;
extern template class XTypedDef<XMoveToolTable>;
extern template class XTypedObject<XRotateToolTable>;
extern template class XTypedDef<XRotateToolTable>;
extern template class XTypedObject<XScaleToolTable>;
extern template class XTypedDef<XScaleToolTable>;
extern template class XTypedObject<XTimingToolTable>;
extern template class XTypedDef<XTimingToolTable>;

} // namespace KQX
