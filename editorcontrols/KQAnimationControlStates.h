#pragma once
/// \file
/// The mouse on a KQAnimationControl's nodes: the background (and curves)
/// clear the point selection on a press; points are selected by a press
/// (Ctrl toggles) and dragged with the left button, the other selected
/// points following; the slider is dragged along the time axis. A drag is
/// framed by the control's lock and unlock, also when the capture is lost.
/// A right click anywhere asks for the context menu.

#include "widgets/nodecanvas/GuiNodeStates.h"

namespace wxUtils {

class KQAnimationControl;

/// The background's and the curves' machine.
class KQAnimationBackgroundMachine : public GuiNodeStateMachine {
public:
    KQAnimationBackgroundMachine(GuiNodeStateManager* states, KQAnimationControl& control);
};

/// Points and the slider: a hover state and a drag state (id 0).
class KQAnimationDragMachine : public GuiNodeStateMachine {
public:
    static constexpr int DragStateId = 0;
    /// `points` picks the point drag, else the slider's.
    KQAnimationDragMachine(GuiNodeStateManager* states, KQAnimationControl& control, bool points);
};

} // namespace wxUtils
