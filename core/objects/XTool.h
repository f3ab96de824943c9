#pragma once
/// \file
/// The typed handles of the interactive tools' settings objects: KQX::XTool
/// (object type "Tool", no node type of its own: its definition empties the
/// node types, so any live node fits, and it may be unloaded without asking
/// its base) and the five tools built on their own node types,
/// KQX::XSelectTool, KQX::XMoveTool, KQX::XRotateTool, KQX::XScaleTool and
/// KQX::XTimingTool, whose definitions hold that node type alone.
///
/// A tool edits nothing itself. `Enter` collects the selected objects (each
/// once, never the scene's root transform) with the controller the scene
/// registered for each; every gesture step is written into the tool's
/// attributes and `Run` hands it to each collected object's controller, in
/// a change block of the tool's database (the scene). A tool runs only
/// while the scene is interactive. The lists survive between gestures and
/// are rebuilt by the next `Enter`; copying a tool copies them. Steps are
/// incremental for move, rotate and timing, and cumulative for scale.

#include "core/objects/XAttribute.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XTypedObject.h"
#include "platform/kqutils/Vector.h"
#include "scenegraph/nodetypes/ToolNodes.h"

namespace KQX {

class XObjectController;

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

    /// Collects the selected objects and their controllers (onEnter).
    XTool& Enter();
    /// Ends the gesture (onExit).
    XTool& Exit();
    /// While the scene is interactive: opens a change block, hands the
    /// step to the controllers, closes the block and redraws. Otherwise
    /// nothing, not even a block.
    XTool& Run();

    /// The first collected object's controller's weight of one sub-entity;
    /// 0 with no object or no controller.
    virtual float ToolWeight(int entityIndex, int subEntityIndex) const;
    /// The first collected object's controller recomputes its weights.
    virtual void UpdateToolWeights();

    /// The objects of the last Enter, in selection order, and their
    /// controllers (not owned; null where the scene has none).
    const KQutils::Vector<XObject>& Objects() const { return m_objects; }
    const KQutils::Vector<XObjectController*>& Controllers() const { return m_controllers; }

protected:
    bool supportsDeletion() const override { return false; }
    bool supportsRenaming() const override { return false; }
    bool supportsReparenting() const override { return false; }
    bool supportsSelection() const override { return false; }

    virtual void onEnter();
    virtual void onExit() {}
    virtual void onRun() {}
    /// Opens a change block on the tool's database.
    virtual void onPreRun();
    /// Closes it, then updates the scene's viewports.
    virtual void onPostRun();
    /// The scene is in interactive mode.
    virtual bool isRunAllowed() const;

    /// Calls `handler` of each collected object's controller, in list
    /// order, skipping null controllers, in one change block.
    template <class Handler>
    void forEachController(Handler&& handler);

private:
    KQutils::Vector<XObject> m_objects;
    KQutils::Vector<XObjectController*> m_controllers;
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

/// Applies a pick to the selection: `SelectionMode` 0 replaces it, 1 adds,
/// 2 toggles, 3 fills the scene's dynamic selection. A pick that caught
/// transforms and shapes keeps only the transforms. In a sub-object edit
/// mode the picked sub-entities are applied instead.
class XSelectTool : public XTypedObject<XSelectToolTable> {
public:
    using XTypedObject::XTypedObject;

    XAttribute Items() const { return Attribute(8); }
    XAttribute SubItems() const { return Attribute(9); }
    XAttribute SelectionMode() const { return Attribute(10); }

    /// The select tool moves nothing, so no sub-entity has a drop-off
    /// weight under it.
    float ToolWeight(int /*entityIndex*/, int /*subEntityIndex*/) const override { return 0.0f; }
    /// Nothing to recompute: the select tool keeps no weights.
    void UpdateToolWeights() override {}

protected:
    void onInitialize() override;
    void onRun() override;

private:
    void applyItems();
    void applySubItems();
};
class XSelectToolDef : public XTypedDef<XSelectToolTable> {};

/// Orientation (all tools that have one): 0 "World", 1 "Object", 2 "User".
inline constexpr int ObjectToolOrientation = 1;

/// Moves the manipulator and each object by the step; with the "Object"
/// orientation the step, taken along the manipulator's axes, runs along
/// each object's own axes.
class XMoveTool : public XTypedObject<XMoveToolTable> {
public:
    using XTypedObject::XTypedObject;

    static constexpr int DefaultOrientation = 0;

    XAttribute Orientation() const { return Attribute(8); }
    XAttribute TranslationX() const { return Attribute(9); }
    XAttribute TranslationY() const { return Attribute(10); }
    XAttribute TranslationZ() const { return Attribute(11); }

protected:
    void onInitialize() override;
    void onEnter() override;
    void onExit() override;
    void onRun() override;
};
class XMoveToolDef : public XTypedDef<XMoveToolTable> {};

/// Turns the manipulator and each object about the axis by the angle
/// (radians); the "Object" orientation works as the move tool's.
class XRotateTool : public XTypedObject<XRotateToolTable> {
public:
    using XTypedObject::XTypedObject;

    static constexpr int DefaultOrientation = 0;

    XAttribute Orientation() const { return Attribute(8); }
    XAttribute RotationAxis() const { return Attribute(9); }
    XAttribute RotationAngle() const { return Attribute(10); }

protected:
    void onInitialize() override;
    void onEnter() override;
    void onExit() override;
    void onRun() override;
};
class XRotateToolDef : public XTypedDef<XRotateToolTable> {};

/// Hands each object the scale since the gesture began; no orientation.
class XScaleTool : public XTypedObject<XScaleToolTable> {
public:
    using XTypedObject::XTypedObject;

    static constexpr float DefaultMinimumScaleFactor = 0.001f;

    XAttribute ScaleX() const { return Attribute(8); }
    XAttribute ScaleY() const { return Attribute(9); }
    XAttribute ScaleZ() const { return Attribute(10); }

protected:
    void onInitialize() override;
    void onEnter() override;
    void onExit() override;
    void onRun() override;
};
class XScaleToolDef : public XTypedDef<XScaleToolTable> {};

/// Hands each object the slide and the scale of the step (slide first);
/// the manipulator stays and the orientation is not used.
class XTimingTool : public XTypedObject<XTimingToolTable> {
public:
    using XTypedObject::XTypedObject;

    static constexpr int DefaultOrientation = 0;

    XAttribute Orientation() const { return Attribute(8); }
    XAttribute Slide() const { return Attribute(9); }
    XAttribute Scale() const { return Attribute(10); }

protected:
    void onInitialize() override;
    void onEnter() override;
    void onExit() override;
    void onRun() override;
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
