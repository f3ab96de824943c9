// KQX::XScene: the manipulator frame the tools move and its placing from
// the selection, and the recursive clearing of animation.

#include "core/application/XScene.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTool.h"

namespace KQX {

namespace {

/// The step the sub-object frames are asked for.
constexpr float SubObjectFrameStep = 0.01f;

/// The orientation of the active tool: the move or the rotate tool's
/// `Orientation` while that tool is active (0 world-aligned, else along
/// the selection), 0 for every other tool.
int activeToolOrientation(const XScene& scene)
{
    const XSceneSettings settings = scene.SceneSettings();
    switch (settings.IsValid() ? settings.ActiveTool().Enumeration() : 0) {
    case XSceneSettings::MoveToolIndex:
        return scene.MoveTool().Orientation().Enumeration();
    case XSceneSettings::RotateToolIndex:
        return scene.RotateTool().Orientation().Enumeration();
    default:
        return 0;
    }
}

} // namespace

XMatrix XScene::ActiveToolFrame() const
{
    const XSceneGraph* graph = SceneGraph();
    return graph ? XMatrix(graph->Controller().getActiveToolTransformMatrix()) : XMatrix();
}

XScene& XScene::TranslateActiveTool(const XVector3& offset)
{
    if (XSceneGraph* graph = SceneGraph()) {
        XMatrix frame = ActiveToolFrame();
        graph->Controller().setActiveToolTransformMatrix(frame.Translate(offset).AsMatrix());
    }
    return UpdateActiveToolDisplay();
}

XScene& XScene::RotateActiveTool(float angle, const XVector3& axis)
{
    if (XSceneGraph* graph = SceneGraph()) {
        XMatrix frame = ActiveToolFrame();
        graph->Controller().setActiveToolTransformMatrix(frame.RotateByAxisAngle(axis, angle).AsMatrix());
    }
    return UpdateActiveToolDisplay();
}

XScene& XScene::ScaleActiveTool(const XVector3& scale)
{
    if (XSceneGraph* graph = SceneGraph())
        graph->Controller().setActiveToolScale(scale.AsVector());
    return UpdateActiveToolDisplay();
}

XScene& XScene::UpdateActiveToolDisplay()
{
    if (XSceneGraph* graph = SceneGraph()) {
        graph->Renderer().requestRebuildManipulators();
        graph->Renderer().requestNeedToRedraw();
    }
    return *this;
}

XScene& XScene::UpdateActiveToolTransform()
{
    XSceneGraph* graph = SceneGraph();
    if (!graph)
        return *this;
    const XSelection selection = Selection();
    if (!selection.IsValid() || !selection.HasSelection()) {
        graph->Controller().setVisibility(false);
        return *this;
    }
    graph->Controller().setVisibility(true);
    const bool alongSelection = activeToolOrientation(*this) != 0;
    XMatrix frame;
    if (selection.IsSubObjectEditMode())
        frame = alongSelection ? selection.SubObjectToolFrame(SubObjectFrameStep)
                               : selection.SubObjectToolFrameWorldAligned(SubObjectFrameStep);
    else
        frame = alongSelection ? selection.ObjectToolFrame() : selection.ObjectToolFrameWorldAligned();
    graph->Controller().setActiveToolTransformMatrix(frame.AsMatrix());
    return *this;
}

XScene& XScene::ClearAnimation(XObject& object)
{
    recursiveClearAnimation(object);
    return *this;
}

XScene& XScene::DisconnectAnimation(XObject& object)
{
    recursiveDisconnectAnimation(object);
    return *this;
}

void XScene::recursiveClearAnimation(XObject& object)
{
    KQutils::Vector<XAttribute> attributes;
    object.Attributes(attributes);
    for (XAttribute& attribute : attributes)
        attribute.ClearAnimation();
    for (XObject& child : object.ChildObjects())
        recursiveClearAnimation(child);
}

void XScene::recursiveDisconnectAnimation(XObject& object) { recursiveClearAnimation(object); }

} // namespace KQX
