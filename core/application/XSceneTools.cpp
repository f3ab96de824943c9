// KQX::XScene: the active tool, its orientation, weights and frame, the edit
// mode, the controller's reports, and the recursive clearing of animation.

#include "core/application/XScene.h"

#include "core/animation/XTrajectory.h"
#include "core/application/XObservers.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "scenegraph/nodetypes/TrajectoryNode.h"

#include <array>
#include <cmath>

namespace KQX {

namespace {

// The position of a name is the tool's index: setActiveTool turns a name into its position and
// ToolName goes the other way. The order must therefore agree with the index constants of
// XSceneSettings, because the same number is stored in the settings and compared with
// MoveToolIndex and the others.
const std::array<std::wstring, XScene::ToolCount> toolNames = {
    L"NullTool", L"SelectTool", L"CameraTool", L"MoveTool", L"RotateTool", L"ScaleTool", L"TimingTool",
};

// The range test needs the move, rotate, scale and timing indices to be consecutive. The loops in
// onControllerEnter and onControllerExit walk the same range, and manipulatingTool must map each
// index in it.
bool isManipulatingTool(int index) { return index >= XSceneSettings::MoveToolIndex && index <= XSceneSettings::TimingToolIndex; }

/// The trajectory members whose changes move the drop-off weights: the
/// safe-guard switch, the safe-guard array, and the first five members of
/// each safe guard.
bool trajectorySafeGuardsChanged(const XSceneChange& change)
{
    const int type = sg::TrajectoryNode::TypeID;
    if (change.IsTypeChanged(&XTrajectory::Definition) ||
        change.IsAttributeChanged(type, sg::TrajectoryNode::UseSafeGuards) ||
        change.IsAttributeChanged(type, sg::TrajectoryNode::SafeGuardsArray))
        return true;
    for (int member = 0; member < 5; ++member)
        if (change.IsSubAttributeInArrayChanged(type, sg::TrajectoryNode::SafeGuardsArray, member))
            return true;
    return false;
}

} // namespace

const std::wstring& XScene::ToolName(int index)
{
    // An index outside the table, such as -1 or ToolCount, falls back to the first name, so the
    // returned reference refers to an element of the static table whatever the input.
    return index >= 0 && index < static_cast<int>(ToolCount) ? toolNames[index] : toolNames[0];
}

// Points into the scene's own tool handles, which the caller must not delete. The result is null
// while m_fixed is empty and for an index that is not one of the four cases, so callers test it
// before use.
XTool* XScene::manipulatingTool(int index) const
{
    if (!m_fixed)
        return nullptr;
    switch (index) {
    case XSceneSettings::MoveToolIndex:
        return &m_fixed->moveTool;
    case XSceneSettings::RotateToolIndex:
        return &m_fixed->rotateTool;
    case XSceneSettings::ScaleToolIndex:
        return &m_fixed->scaleTool;
    case XSceneSettings::TimingToolIndex:
        return &m_fixed->timingTool;
    default:
        return nullptr;
    }
}

// Precondition of both accessors: the scene has a scene graph, since the pointer is dereferenced
// untested. The methods below check SceneGraph() before they call either one.
sg::Renderer& XScene::Renderer() const { return SceneGraph()->Renderer(); }
sg::Controller& XScene::Controller() const { return SceneGraph()->Controller(); }

// ---- The active tool ---------------------------------------------------------

XScene& XScene::SetActiveTool(const std::wstring& name)
{
    // The index has to be stored first, because the updates that follow read it back through
    // getActiveToolIndex to choose the tool for the weights and the orientation for the frame.
    setActiveTool(name);
    UpdateActiveToolWeights();
    UpdateActiveToolTransform();
    UpdateActiveToolDisplay();
    return UpdateViewports();
}

XScene& XScene::SetActiveTool(unsigned int index)
{
    setActiveToolIndex(index);
    UpdateActiveToolWeights();
    UpdateActiveToolTransform();
    UpdateActiveToolDisplay();
    return UpdateViewports();
}

void XScene::setActiveTool(const std::wstring& name)
{
    // The match is exact, including case. A name that is not in the table leaves the active tool
    // as it was.
    for (unsigned int index = 0; index < ToolCount; ++index)
        if (toolNames[index] == name) {
            setActiveToolIndex(index);
            return;
        }
}

void XScene::setActiveToolIndex(unsigned int index)
{
    // The index is unsigned, so a negative number converted on the way in arrives as a very large
    // one and is refused here too.
    if (index >= ToolCount)
        return;
    // The settings attribute is what getActiveToolIndex reads back. The controller holds a second
    // copy of the index and is told only when there is a graph, so both must be set together.
    SceneSettings().ActiveTool().SetEnumeration(static_cast<int>(index));
    if (SceneGraph())
        Controller().setActiveToolIndex(static_cast<int>(index));
}

std::wstring XScene::getActiveTool() const { return ToolName(getActiveToolIndex()); }

int XScene::getActiveToolIndex() const
{
    const XSceneSettings settings = SceneSettings();
    // Without valid settings the index reads as 0, the position of NullTool in the name table.
    return settings.IsValid() ? settings.ActiveTool().Enumeration() : 0;
}

unsigned int XScene::ActiveToolOrientation() const
{
    // Move and rotate each keep an orientation of their own, so switching between them can change
    // the frame. Any other tool reports 0, which UpdateActiveToolTransform takes as world aligned.
    switch (getActiveToolIndex()) {
    case XSceneSettings::MoveToolIndex:
        return static_cast<unsigned int>(MoveTool().Orientation().Enumeration());
    case XSceneSettings::RotateToolIndex:
        return static_cast<unsigned int>(RotateTool().Orientation().Enumeration());
    default:
        return 0;
    }
}

XScene& XScene::ToggleActiveToolOrientation()
{
    toggleActiveToolOrientation();
    UpdateActiveToolTransform();
    UpdateActiveToolDisplay();
    return UpdateViewports();
}

void XScene::toggleActiveToolOrientation()
{
    const int tool = getActiveToolIndex();
    if (tool != XSceneSettings::MoveToolIndex && tool != XSceneSettings::RotateToolIndex)
        return;
    XAttribute orientation = tool == XSceneSettings::MoveToolIndex ? MoveTool().Orientation() : RotateTool().Orientation();
    // Only 1 turns into 0; any other value turns into 1, so the toggle settles on these two values
    // even if it starts from 2.
    orientation.SetEnumeration(orientation.Enumeration() == 1 ? 0 : 1);
}

// ---- Weights -----------------------------------------------------------------

float XScene::ActiveToolWeight(int subObjectIndex, int subObjectKind) const
{
    // A manipulating tool may give graded weights, worked out by its UpdateToolWeights. With any
    // other tool the weight is 1 for a selected sub-object and 0 for the rest, and the kind plays
    // no part.
    if (const XTool* tool = manipulatingTool(getActiveToolIndex()))
        return tool->ToolWeight(subObjectIndex, subObjectKind);
    return Selection().IsSelectedSubObject(subObjectIndex) ? 1.0f : 0.0f;
}

XScene& XScene::UpdateActiveToolWeights()
{
    if (XTool* tool = manipulatingTool(getActiveToolIndex()))
        tool->UpdateToolWeights();
    return *this;
}

XScene& XScene::UpdateActiveToolWeights(const XSceneChange& change, bool transient)
{
    const bool subObjectMode = Selection().IsSubObjectEditMode();
    if (!subObjectMode)
        return *this;
    const bool selectionChange = change.IsSelectionChange();
    // A selection change refreshes the weights even when transient, while a tool change does so
    // only when it is not.
    if (selectionChange || (change.IsToolChange() && !transient))
        UpdateActiveToolWeights();
    // Selection changes are left out because the step above has already handled them. Time changes
    // are left out as well, so moving the time does not recompute weights through this test.
    if (!transient && !selectionChange && !change.IsTimeChange() && trajectorySafeGuardsChanged(change))
        UpdateActiveToolWeights();
    return *this;
}

// ---- The manipulator frame -----------------------------------------------------

XMatrix XScene::getActiveToolTransformMatrix() const
{
    return SceneGraph() ? XMatrix(Controller().getCurrentTransform()) : XMatrix();
}

void XScene::setActiveToolTransformMatrix(const XMatrix& frame)
{
    if (SceneGraph())
        Controller().setCurrentTransform(frame.AsMatrix());
}

void XScene::resetActiveToolScale()
{
    if (SceneGraph())
        Controller().resetActiveToolScale();
}

void XScene::setActiveToolScale(const XVector3& scale)
{
    if (SceneGraph())
        Controller().setRelativeScale(scale.AsVector());
}

XScene& XScene::TranslateActiveTool(const XVector3& offset)
{
    // The frame is read from the controller, changed as a local value and written back, so
    // successive calls add up. The two rotations below work in the same way.
    XMatrix frame = getActiveToolTransformMatrix();
    setActiveToolTransformMatrix(frame.Translate(offset));
    UpdateActiveToolLabels();
    return UpdateActiveToolDisplay();
}

XScene& XScene::RotateActiveTool(float angle, const XVector3& axis)
{
    XMatrix frame = getActiveToolTransformMatrix();
    // The matrix method takes the axis before the angle, the reverse of this method's own
    // parameters.
    setActiveToolTransformMatrix(frame.RotateByAxisAngle(axis, angle));
    UpdateActiveToolLabels();
    return UpdateActiveToolDisplay();
}

XScene& XScene::RotateActiveTool(const XVector3& angles, int rotationOrder)
{
    XMatrix frame = getActiveToolTransformMatrix();
    setActiveToolTransformMatrix(frame.RotateByEulerAngles(angles, rotationOrder));
    UpdateActiveToolLabels();
    return UpdateActiveToolDisplay();
}

XScene& XScene::ScaleActiveTool(const XVector3& scale)
{
    // Unlike translation and rotation, the scale is not built into the frame: the controller
    // receives it as a separate relative scale, which resetActiveToolScale resets.
    setActiveToolScale(scale);
    UpdateActiveToolLabels();
    return UpdateActiveToolDisplay();
}

XScene& XScene::UpdateActiveToolTransform()
{
    if (!SceneGraph())
        return *this;
    const XSelection selection = Selection();
    // With nothing selected the manipulator is hidden and its last frame stays in the controller;
    // the next update with a selection shows it again and replaces the frame.
    if (!selection.HasSelection()) {
        Controller().setVisibility(false);
        return *this;
    }
    Controller().setVisibility(true);
    // Orientation 0 gives the world-aligned frame and any other value the selection's own, for
    // whole objects and sub-objects alike.
    const bool alongSelection = ActiveToolOrientation() != 0;
    if (selection.IsSubObjectEditMode())
        setActiveToolTransformMatrix(alongSelection ? selection.SubObjectToolFrame(SubObjectFrameStep)
                                                    : selection.SubObjectToolFrameWorldAligned(SubObjectFrameStep));
    else
        setActiveToolTransformMatrix(alongSelection ? selection.ObjectToolFrame()
                                                    : selection.ObjectToolFrameWorldAligned());
    return *this;
}

XScene& XScene::UpdateActiveToolDisplay()
{
    if (SceneGraph()) {
        Renderer().requestRebuildManipulators();
        Renderer().requestNeedToRedraw();
    }
    return *this;
}

XScene& XScene::UpdateActiveToolLabels()
{
    if (SceneGraph())
        Controller().updateActiveToolLabels();
    return *this;
}

// ---- Edit mode -----------------------------------------------------------------

XScene& XScene::ChangeEditMode(int mode)
{
    changeEditMode(mode);
    UpdateActiveToolTransform();
    UpdateActiveToolDisplay();
    return UpdateViewports();
}

void XScene::changeEditMode(int mode)
{
    XSelection selection = Selection();
    // The sub-objects are cleared before the mode changes, so that those picked under the old mode
    // are not carried into the new one.
    selection.ClearSubObjects();
    selection.SetEditMode(mode);
}

bool XScene::onRequestEditMode(int& mode)
{
    mode = Selection().EditMode();
    return true;
}

// ---- The controller's reports ------------------------------------------------
// Each report writes the tool's attributes and runs the tool inside one
// change block of its own, so one report is one undo step. The runs go to
// the scene's own tool handles, which hold what their Enter collected.

void XScene::onControllerEnter(sg::Scene*, int tool, int, bool, bool, bool)
{
    if (!isManipulatingTool(tool))
        return;
    // All four tools enter, not just the reported one, so each has its collected state whichever
    // of them later reports run. The caches are loaded after that; onControllerExit undoes both in
    // reverse order, caches first and tools last.
    for (int index = XSceneSettings::MoveToolIndex; index <= XSceneSettings::TimingToolIndex; ++index)
        if (XTool* manipulating = manipulatingTool(index))
            manipulating->Enter();
    loadTransformCache();
    loadShapeCache();
    loadJointLimitCache();
    resetActiveToolScale();
    UpdateActiveToolTransform();
    UpdateActiveToolDisplay();
    UpdateViewports();
}

void XScene::onControllerExit(sg::Scene*, int tool, int)
{
    if (!isManipulatingTool(tool))
        return;
    clearTransformCache();
    clearShapeCache();
    clearJointLimitCache();
    resetActiveToolScale();
    UpdateActiveToolTransform();
    UpdateActiveToolDisplay();
    UpdateViewports();
    for (int index = XSceneSettings::MoveToolIndex; index <= XSceneSettings::TimingToolIndex; ++index)
        if (XTool* manipulating = manipulatingTool(index))
            manipulating->Exit();
}

void XScene::onControllerCancel(sg::Scene*, int tool, int)
{
    // Cancelling ends only the change block. The caches and the tools' collected state stay until
    // onControllerExit releases them.
    if (isManipulatingTool(tool))
        CancelChangeBlock();
}

void XScene::onControllerTranslation(sg::Scene*, const KQP::Vector3& translation)
{
    if (!m_fixed)
        return;
    // The tool is checked before the block is opened, so a translation reported under another tool
    // opens no change block.
    const int tool = getActiveToolIndex();
    if (tool != XSceneSettings::MoveToolIndex && tool != XSceneSettings::TimingToolIndex)
        return;
    const XChangeBlock report(*this, std::wstring());
    if (tool == XSceneSettings::MoveToolIndex) {
        XMoveTool& move = m_fixed->moveTool;
        move.TranslationX().SetFloat(translation.x);
        move.TranslationY().SetFloat(translation.y);
        move.TranslationZ().SetFloat(translation.z);
        move.Run();
    } else {
        // The drag expressed along the manipulator's own axes.
        XVector3 along(translation);
        XMatrix toToolAxes = getActiveToolTransformMatrix();
        // The inverse of the frame turns a world direction into the tool's axes. If the tool's x
        // axis points along world y, a drag of (0, 2, 0) becomes (2, 0, 0) and slides by 2;
        // movement across that x axis does not count.
        along.Rotate(toToolAxes.Invert());
        XTimingTool& timing = m_fixed->timingTool;
        timing.Slide().SetFloat(along.X());
        // The attributes keep their values between runs, so the unused one is set to 0; otherwise
        // a ratio left by an earlier scale report would be applied again with this slide.
        timing.Scale().SetFloat(0.0f);
        timing.Run();
    }
}

void XScene::onControllerRotation(sg::Scene*, const KQP::Vector3& angles, int order)
{
    if (!m_fixed)
        return;
    const XChangeBlock report(*this, std::wstring());
    XMatrix rotation;
    // The rotate tool is driven by one axis and one angle, so the Euler angles are first combined
    // in the given order into a matrix, from which both are read.
    rotation.SetRotationEulerAngles(XVector3(angles), order);
    XRotateTool& rotate = m_fixed->rotateTool;
    rotate.RotationAxis().SetVector(rotation.RotationAxis());
    rotate.RotationAngle().SetFloat(rotation.RotationAngle());
    rotate.Run();
}

void XScene::onControllerRotation(sg::Scene*, float angle, const KQP::Vector3& axis)
{
    if (!m_fixed)
        return;
    const XChangeBlock report(*this, std::wstring());
    XRotateTool& rotate = m_fixed->rotateTool;
    rotate.RotationAxis().SetVector(XVector3(axis));
    rotate.RotationAngle().SetFloat(angle);
    rotate.Run();
}

// A drag starts from a scale of 1 on each axis, so the first timing report is measured against no
// change: a first y of 1.25 gives a ratio of 0.25.
void XScene::onControllerScaleEnter(sg::Scene*) { m_controllerScale = XVector3(1.0f, 1.0f, 1.0f); }

void XScene::onControllerScale(sg::Scene*, const KQP::Vector3& scale)
{
    if (!m_fixed)
        return;
    const int tool = getActiveToolIndex();
    // The scale tool receives the scale just as reported, whereas the timing tool receives only
    // the step since the last report.
    if (tool == XSceneSettings::ScaleToolIndex) {
        const XChangeBlock report(*this, std::wstring());
        XScaleTool& scaling = m_fixed->scaleTool;
        scaling.ScaleX().SetFloat(scale.x);
        scaling.ScaleY().SetFloat(scale.y);
        scaling.ScaleZ().SetFloat(scale.z);
        scaling.Run();
    } else if (tool == XSceneSettings::TimingToolIndex) {
        // The change since the previous report. A previous y of 0 (a drag
        // through zero) or a report that is not finite has no finite ratio:
        // it reports no change rather than an infinite or undefined scale.
        const float previous = m_controllerScale.Y();
        // Reports of 1.5 and then 1.8 give 0.5 and then 0.2, since 1.8 / 1.5 is 1.2. The steps
        // compound to the whole drag: 1.5 times 1.2 is 1.8.
        float ratio = previous != 0.0f ? scale.y / previous - 1.0f : 0.0f;
        if (!std::isfinite(ratio))
            ratio = 0.0f;
        const XChangeBlock report(*this, std::wstring());
        XTimingTool& timing = m_fixed->timingTool;
        timing.Slide().SetFloat(0.0f);
        timing.Scale().SetFloat(ratio);
        timing.Run();
    }
    // Stored after the ratio is taken, because the ratio needs the previous value. Reports of 0.5,
    // 0 and 0.5 give -0.5, -1 and 0, and the next one is measured against 0.5 again.
    m_controllerScale = XVector3(scale);
}

void XScene::onControllerReportSelection(sg::Scene*, std::vector<int>& items, std::vector<int>& subItems, int mode)
{
    if (!m_fixed)
        return;
    const XChangeBlock report(*this, std::wstring());
    XSelectTool& select = m_fixed->selectTool;
    select.SelectionMode().SetInteger(mode);
    XAttribute itemList = select.Items();
    XAttribute subItemList = select.SubItems();
    // The lists belong to the scene's own select tool and still hold the previous report, so they
    // are emptied before the new items are added. An empty report therefore runs the tool with
    // empty lists.
    itemList.Clear();
    subItemList.Clear();
    for (int item : items)
        itemList.AddInteger(item);
    for (int subItem : subItems)
        subItemList.AddInteger(subItem);
    select.Run();
}

// ---- Clearing animation --------------------------------------------------------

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
    // The attributes are gathered into a local list first and cleared afterwards. The object's own
    // attributes come before its children, and the recursion goes as deep as the tree below it. No
    // change block is opened here, so a caller that wants the whole subtree as one undo step opens
    // one around the call.
    KQutils::Vector<XAttribute> attributes;
    object.Attributes(attributes);
    for (XAttribute& attribute : attributes)
        attribute.ClearAnimation();
    for (XObject& child : object.ChildObjects())
        recursiveClearAnimation(child);
}

void XScene::recursiveDisconnectAnimation(XObject& object) { recursiveClearAnimation(object); }

} // namespace KQX
