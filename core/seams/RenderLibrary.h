#pragma once
/// \file
/// The part of the render library a database's scene graph drives: one
/// renderer and one interactive controller per scene graph, and the render
/// viewports the renderer draws into. Until the renderer is built,
/// KQX::RendererStandIn, KQX::ControllerStandIn and KQX::ViewportStandIn
/// record the calls the core makes and hold the values it hands over, so
/// that tests can see them and set what the renderer would report (the
/// current pass, the active viewport, the viewports that exist); the
/// renderer work replaces them with the real classes.

#include "numerics/Math3D.h"
#include "scenegraph/attributes/BoundingBox.h"

#include <memory>
#include <string>
#include <vector>

namespace sg {
class CameraNode;
}

namespace KQX {

/// One render viewport: the camera path and modes it was last given.
class ViewportStandIn {
public:
    void setCamera(const std::wstring& path) { cameraPath = path; }
    int getDisplayMode() const { return displayMode; }
    void setDisplayMode(int mode) { displayMode = mode; }
    int getHeadsUpMode() const { return headsUpMode; }
    void setHeadsUpMode(int mode) { headsUpMode = mode; }

    std::wstring cameraPath;
    int displayMode = 0;
    int headsUpMode = 0;
};

/// Counts redraw, manipulator-rebuild and zoom-to-fit requests; reports
/// the pass and viewport the test sets; holds the viewports a test adds.
class RendererStandIn {
public:
    void requestNeedToRedraw() { ++redrawRequests; }
    void requestRebuildManipulators() { ++rebuildRequests; }
    /// Fits the views that follow the scene's extent (idle playback ticks).
    void updateZoomToFit() { ++zoomToFitUpdates; }
    /// Frames the box in the active viewport.
    void zoomToFit(const sg::BoundingBox& box)
    {
        ++zoomToFitRequests;
        lastZoomBox = box;
    }

    /// The number of the pass being drawn (sg::RenderPassID).
    int getCurrentPass() const { return currentPass; }
    void setCurrentPass(int pass) { currentPass = pass; }
    int getActiveViewportIndex() const { return activeViewport; }
    void setActiveViewportIndex(int index) { activeViewport = index; }
    int getViewportCount() const { return static_cast<int>(viewports.size()); }
    /// The viewport at `index`; null when there is none.
    ViewportStandIn* getViewport(int index) const
    {
        return index >= 0 && index < getViewportCount() ? viewports[index].get() : nullptr;
    }
    /// The camera node being rendered with; null outside a frame.
    sg::CameraNode* getRenderCamera() const { return renderCamera; }
    /// Adds a viewport, as a viewport window does when it attaches.
    ViewportStandIn& addViewport() { return *viewports.emplace_back(std::make_unique<ViewportStandIn>()); }

    int redrawRequests = 0;
    int rebuildRequests = 0;
    int zoomToFitUpdates = 0;
    int zoomToFitRequests = 0;
    sg::BoundingBox lastZoomBox;
    int currentPass = 0;
    int activeViewport = 0;
    sg::CameraNode* renderCamera = nullptr;
    std::vector<std::unique_ptr<ViewportStandIn>> viewports;
};

/// Records the active tool index, visibility, label updates and scale
/// resets it was given, and holds the manipulator's world frame and the
/// relative scale a scale drag shows.
class ControllerStandIn {
public:
    void setActiveToolIndex(int index) { activeToolIndex = index; }
    const KQP::Matrix34& getCurrentTransform() const { return currentTransform; }
    void setCurrentTransform(const KQP::Matrix34& frame) { currentTransform = frame; }
    void setRelativeScale(const KQP::Vector3& scale) { relativeScale = scale; }
    void resetActiveToolScale()
    {
        ++scaleResets;
        relativeScale = KQP::Vector3{1.0f, 1.0f, 1.0f};
    }
    void updateActiveToolLabels() { ++labelUpdates; }
    void setVisibility(bool visible) { manipulatorVisible = visible; }

    int activeToolIndex = 0;
    KQP::Matrix34 currentTransform{1};
    KQP::Vector3 relativeScale{1.0f, 1.0f, 1.0f};
    int scaleResets = 0;
    int labelUpdates = 0;
    bool manipulatorVisible = false;
};

} // namespace KQX
