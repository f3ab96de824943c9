#pragma once
/// \file
/// wxUtils::GuiNodeWindowBase: the machinery of a window that shows a node
/// canvas, apart from the window class so that other windows can carry it:
/// the node manager, and a controller whose three states turn the window's
/// mouse into node events (hover), pan with the middle button and zoom with
/// Alt and the right button. Subclasses find the nodes under a point
/// (`doPointHitTest`) or in a box.
///
/// While a node state is captured (a node being dragged) the window neither
/// picks nodes nor starts a pan or a zoom.

#include "platform/kqutils/Point2DArithmetic.h"
#include "platform/kqutils/Vector.h"

#include <memory>

class wxWindow;

namespace wxUtils {

class GuiController;
class GuiNode;
class GuiNodeManager;

class GuiNodeWindowBase {
public:
    /// Which axes a zoom drag changes.
    enum ScaleType {
        SCALE_NONE = 0,
        SCALE_X = 1,
        SCALE_Y = 2,
        SCALE_XY = 3,
        /// The horizontal drag sets both scales.
        SCALE_UNIFORM = 4,
        /// Both scales the mean of the two, never above 1.
        SCALE_UNIFORM_LIMITED = 5,
    };
    /// Which axes a middle-button drag pans; any other value pans both.
    enum PanType { PAN_NONE = 0, PAN_X = 1, PAN_Y = 2, PAN_XY = 3 };
    /// Style bits (the library style word of a KQWindow, else wx style flags).
    enum StyleBits : unsigned int {
        GUINODE_ZOOM_ABOUT_PRESS_POINT = 0x40,
        GUINODE_ZOOM_ABOUT_CENTRE = 0x80,
        GUINODE_HORIZONTAL_PAN_ZOOM = 0x100,
    };

    explicit GuiNodeWindowBase(wxWindow* owner);
    virtual ~GuiNodeWindowBase();
    GuiNodeWindowBase(const GuiNodeWindowBase&) = delete;
    GuiNodeWindowBase& operator=(const GuiNodeWindowBase&) = delete;

    /// The topmost node under a canvas point; the base finds none.
    virtual GuiNode* doPointHitTest(const KQutils::KQPoint2D& canvasPoint);
    /// The nodes in a canvas box; the base empties the list and answers false.
    virtual bool doBoxHitTest(const KQutils::KQBox2D& box, KQutils::Vector<GuiNode*>& nodes);

    /// Makes the controller, its states and the node manager, once.
    void initGuiNodeWindowBase();

    wxWindow* getOwnerWindow() const { return m_owner; }
    GuiNodeManager* getNodeManager() const { return m_manager.get(); }
    const GuiController* getPanZoomController() const { return m_controller.get(); }
    int getScaleType() const { return m_scaleType; }
    void setScaleType(int type) { m_scaleType = type; }
    int getPanType() const { return m_panType; }
    void setPanType(int type) { m_panType = type; }
    /// Whether any of the bits is set on the owner window.
    bool checkForKQStyle(unsigned int bits) const;

    /// Applies a zoom step: the scale type picks the axes, the limits clamp,
    /// the style bits pick the point that stays put; the window is refreshed.
    bool scaleWindow(float newScaleX, float newScaleY, float startScaleX, float startScaleY, float startPanX,
                     float startPanY, float startMouseX, float startMouseY, float startCanvasX, float startCanvasY,
                     float mouseX, float mouseY);

private:
    wxWindow* m_owner;
    std::unique_ptr<GuiController> m_controller;
    std::unique_ptr<GuiNodeManager> m_manager;
    int m_scaleType = SCALE_NONE;
    int m_panType = PAN_NONE;
};

} // namespace wxUtils
