#pragma once
/// \file
/// The part of the render library a database's scene graph drives: one
/// renderer and one interactive controller per scene graph. Until the
/// renderer is built, KQX::RendererStandIn and KQX::ControllerStandIn count
/// the calls the core makes, so that tests can see them; the renderer work
/// replaces both with the real classes.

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

/// Records the active tool index it was given.
class ControllerStandIn {
public:
    void setActiveToolIndex(int index) { activeToolIndex = index; }

    int activeToolIndex = 0;
};

} // namespace KQX
