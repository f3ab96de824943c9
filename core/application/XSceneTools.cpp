// KQX::XScene: the manipulator frame the tools move, and the recursive
// clearing of animation.

#include "core/application/XScene.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XAttribute.h"

namespace KQX {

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
