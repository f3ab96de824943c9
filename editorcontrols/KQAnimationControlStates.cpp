/*
 * Turns mouse events on the canvas nodes into selection changes and drags. Each machine has a
 * hover state that handles presses and the context menu; the hover states of points and the slider
 * hand over to a DragState through captureState. The drag holds the mouse capture and the
 * control's lock from entry to exit, and releasing the left button ends it. Moves go through the
 * node's data, so points and the slider apply them in their own way.
 */
#include "editorcontrols/KQAnimationControlStates.h"

#include "editorcontrols/KQAnimationControl.h"

namespace wxUtils {

namespace {

class ContextMenuHover : public GuiNodeHoverState {
public:
    ContextMenuHover(GuiNodeStateMachine* machine, KQAnimationControl& control)
        : GuiNodeHoverState(machine), m_control(control)
    {
    }
    void onRightButtonUp(GuiNodeEvent& event) override { m_control.onContextMenuShown(event); }

protected:
    KQAnimationControl& m_control;
};

class BackgroundHover : public ContextMenuHover {
public:
    using ContextMenuHover::ContextMenuHover;
    void onLeftButtonDown(GuiNodeEvent& event) override
    {
        // With Ctrl held the selection survives, so a missed Ctrl click does not lose the points
        // gathered so far.
        if (!event.getMouseEvent().ControlDown())
            m_control.clearPointSelection();
        m_control.Refresh();
    }
};

class PointHover : public ContextMenuHover {
public:
    using ContextMenuHover::ContextMenuHover;
    void onLeftButtonDown(GuiNodeEvent& event) override
    {
        auto* point = event.getNode() ? dynamic_cast<KQAnimationControlPoint*>(event.getNode()->getData()) : nullptr;
        if (!point)
            return;
        // Ctrl only toggles the point and returns before the capture, so it cannot start a drag.
        if (event.getMouseEvent().ControlDown()) {
            point->setSelected(!point->isSelected());
            m_control.Refresh();
            return;
        }
        // A press on a point that is already selected keeps the whole selection; clearing it here
        // would make dragging several points together impossible.
        if (!point->isSelected()) {
            m_control.clearPointSelection();
            point->setSelected(true);
        }
        captureState(KQAnimationDragMachine::DragStateId, nullptr);
    }
};

class SliderHover : public ContextMenuHover {
public:
    using ContextMenuHover::ContextMenuHover;
    void onLeftButtonDown(GuiNodeEvent&) override { captureState(KQAnimationDragMachine::DragStateId, nullptr); }
};

/// A drag framed by the control's lock and unlock.
class DragState : public GuiNodeState {
public:
    DragState(GuiNodeStateMachine* machine, KQAnimationControl& control, bool points)
        : GuiNodeState(machine), m_control(control), m_points(points)
    {
    }

    void onStateEnter(GuiNode* node, void*) override
    {
        m_node = node;
        if (!m_control.HasCapture())
            m_control.CaptureMouse();
        m_control.doLock();
    }
    void onStateExit(GuiNode*) override
    {
        m_node = nullptr;
        // The capture may already be gone when the drag ends because it was lost, and wxWidgets
        // asserts on releasing a mouse that is not captured.
        if (m_control.HasCapture())
            m_control.ReleaseMouse();
        // Marked dirty while the lock is still held, so the change belongs to the locked span.
        m_control.doSetDirty();
        m_control.doUnlock();
        m_control.Refresh();
    }
    void onLeftButtonUp(GuiNodeEvent&) override { releaseState(); }
    void onMouseMove(GuiNodeEvent& event) override
    {
        if (!m_node)
            return;
        const KQutils::KQPoint2D pointer = m_control.fromPixel(
            {static_cast<float>(event.getScreenPosition().x), static_cast<float>(event.getScreenPosition().y)});
        if (auto* point = dynamic_cast<KQAnimationControlPoint*>(m_node->getData()); point && m_points) {
            // Read before SetPosition, since the others move by the difference. From (1, 2) to a
            // snapped (3, 5) they get (2, 3), and the next move measures from (3, 5).
            const KQutils::KQPoint2D before = point->GetPosition();
            const KQutils::KQPoint2D after{m_control.snapTime(pointer.x), m_control.snapValue(pointer.y)};
            point->SetPosition(after);
            m_control.doMoveSelectedItems(after - before, point);
            m_control.doOnMoveEvent();
        } else if (auto* slider = dynamic_cast<KQAnimationControlSlider*>(m_node->getData())) {
            // Only the time is used; the pointer's height has no effect on the slider.
            slider->SetPosition(m_control.snapTime(pointer.x));
        }
        m_control.Refresh();
    }

private:
    KQAnimationControl& m_control;
    bool m_points;
    GuiNode* m_node = nullptr;
};

} // namespace

KQAnimationBackgroundMachine::KQAnimationBackgroundMachine(GuiNodeStateManager* states, KQAnimationControl& control)
    : GuiNodeStateMachine(states)
{
    setHoverState(new BackgroundHover(this, control));
}

KQAnimationDragMachine::KQAnimationDragMachine(GuiNodeStateManager* states, KQAnimationControl& control, bool points)
    : GuiNodeStateMachine(states)
{
    if (points)
        setHoverState(new PointHover(this, control));
    else
        setHoverState(new SliderHover(this, control));
    addState(DragStateId, new DragState(this, control, points));
}

} // namespace wxUtils
