#pragma once
/// \file
/// The part of the render library a database's scene graph drives: one
/// renderer and one interactive controller per scene graph. Until the
/// renderer is built, KQX::RendererStandIn and KQX::ControllerStandIn count
/// the calls the core makes, so that tests can see them; the renderer work
/// replaces both with the real classes.

#include "numerics/Math3D.h"

namespace KQX {

/// Counts redraw, manipulator-rebuild and zoom-to-fit requests.
class RendererStandIn {
public:
    void requestNeedToRedraw() { ++redrawRequests; }
    void requestRebuildManipulators() { ++rebuildRequests; }
    /// Fits the views that follow the scene's extent (idle playback ticks).
    void updateZoomToFit() { ++zoomToFitUpdates; }

    int redrawRequests = 0;
    int rebuildRequests = 0;
    int zoomToFitUpdates = 0;
};

/// Records the active tool index it was given, and holds the manipulator's
/// world frame, whether it is shown, and the scale a scale drag shows.
class ControllerStandIn {
public:
    void setActiveToolIndex(int index) { activeToolIndex = index; }
    void setVisibility(bool visible) { manipulatorVisible = visible; }
    const KQP::Matrix34& getActiveToolTransformMatrix() const { return activeToolFrame; }
    void setActiveToolTransformMatrix(const KQP::Matrix34& frame) { activeToolFrame = frame; }
    void setActiveToolScale(const KQP::Vector3& scale) { activeToolScale = scale; }

    int activeToolIndex = 0;
    bool manipulatorVisible = false;
    KQP::Matrix34 activeToolFrame{1};
    KQP::Vector3 activeToolScale{1.0f, 1.0f, 1.0f};
};

} // namespace KQX
