#pragma once
/// \file
/// wxUtils::KQNetworkControl: a node canvas of object boxes joined by
/// parent-to-child wires, which the user selects, moves and re-parents.
///
/// A box is a title row of `AttributeHeight` (the object's name; name and
/// type for title styles 2 and 3) padded by `VerticalPadding` above and
/// below, `ObjectWidth` wide, filled with the object's colour. A box that
/// takes a parent shows a parent handle at the middle of its top edge (the
/// end of the wire from its parent); a box that takes children shows a
/// child handle at the middle of its bottom edge. Wires run from a parent's
/// child handle to a child's parent handle (connector style 0 and 2), or
/// from the parent's bottom-left corner down and across to the child's
/// left edge (style 1).
///
/// Gestures, each bracketed by `doNotifyBeginChange` / `doNotifyEndChange`
/// so that an editor makes it one undo step:
/// - a click on a box selects its object alone; with Shift it adds the
///   object, with Ctrl it deselects it; a click on empty space clears the
///   selection (`doNotifyClearSelection`);
/// - dragging a box moves it (with its child boxes), and marks the layout
///   user-defined; a box dropped on another box re-parents its object to
///   the other's (`doNotifyReparent`);
/// - dragging a box's parent handle away and dropping it on another box
///   re-parents it there, dropping it on empty space un-parents it
///   (`doNotifyUnparent`).
/// Attribute rows (derived controls that support attribute connections):
/// below the title a box may hold a separator line and rows of
/// `AttributeHeight`, each a child node of the box at the position its
/// control gives, with an input handle on the box's left edge and an output
/// handle on its right edge. A box grows to hold its rows. A row's handle
/// may be hidden, and may be "dangling" (drawn hollow with a stub: its
/// connection leads to something the graph does not show). A title row
/// shows an object handle on a side where the object itself is an end of a
/// connection (an object reference). Attribute wires run from an output
/// handle (or an object's title handle) to an input handle (or title
/// handle); a wire whose row is not shown ends at its box's title row.
/// - dragging from an output handle and dropping on a shown input handle
///   connects (`doNotifyConnectInput` of the input's row);
/// - dragging a connected input handle away picks its wire up: dropped in
///   empty space it disconnects (`doNotifyDisconnectInput`), dropped on
///   another shown input handle it moves there (disconnect and connect in
///   one change);
/// - a click on a selectable wire selects it; Delete or Backspace then
///   disconnects it. Wires made not selectable (hierarchy links) ignore
///   clicks and are drawn dotted.
///
/// The middle button pans and Alt with the right button zooms (the node
/// canvas); a right click without a modifier asks for the context menu.
///
/// Drawing: a paint draws only the boxes and wires that reach into the
/// window. With deferred redraws (an editor in the program's main loop),
/// `Refresh` only marks the control, and the main loop's redraw pass
/// repaints it once with `RedrawIfPending`, however many changes came
/// before.
///
/// Nodes: every box is a node under the background node, or under its
/// parent object's box when it was added with a parent; an origin is
/// relative to the parent node. The control owns all data it is given and
/// deletes it with its node (boxes) or with the wire list (wires).

#include "editorcontrols/KQNetworkControlData.h"
#include "framework/colours/ColourObserver.h"
#include "widgets/nodecanvas/GuiNodeWindow.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class wxGraphicsContext;
class wxGraphicsPath;
class wxKeyEvent;

namespace wxUtils {

class KQNetworkControl : public GuiNodeWindowGdiPlus, public VEK::ColourObserver {
public:
    enum Direction { Input = 0, Output = 1 };
    static constexpr int AttributeHeight = 18;
    static constexpr int VerticalPadding = 4;
    static constexpr int HorizontalPadding = 6;
    /// The width of every object box.
    static constexpr float BoxWidth = 120.0f;
    /// The half size of a handle and the pixels around it that still hit it.
    static constexpr float HandleRadius = 4.0f;
    /// Pixels the pointer must travel before a press becomes a drag.
    static constexpr int DragThreshold = 4;
    /// Canvas units around a box or a wire's hull that still count as in
    /// view (handles, stubs and outlines reach beyond the box).
    static constexpr float DrawnMargin = 12.0f;
    static const wxColour wxConnectorColour;
    static const wxColour BackgroundColour;
    static const wxColour SelectedOutlineColour;

    KQNetworkControl();
    ~KQNetworkControl() override;
    KQNetworkControl(const KQNetworkControl&) = delete;
    KQNetworkControl& operator=(const KQNetworkControl&) = delete;

    /// The window, the background node and the mouse handling.
    bool Create(wxWindow* parent);

    void SetTitleStyle(int style);
    int GetTitleStyle() const { return m_titleStyle; }
    void SetConnectorStyle(int style);
    int GetConnectorStyle() const { return m_connectorStyle; }
    /// Deletes every box, wire and their data.
    void ClearObjects();

    /// Adds a box for the object under the box of `parentId` (-1: the
    /// background; a parent not shown counts as -1). An id already shown
    /// keeps its box: the data is deleted and that box answered.
    GuiNode* AddObject(KQNetworkControlObjectData* data, long objectId, long parentId);
    /// Removes the object's box with its rows (and the boxes under it).
    void RemoveObject(long objectId);
    void AddObjectConnector(KQNetworkControlObjectConnectorData* data);
    void RemoveObjectConnectors();
    /// Removes the wires that start or end at one of the objects.
    void RemoveObjectConnectorsOf(const std::set<long>& objectIds);
    /// The box of the object, or null.
    GuiNode* FindObject(long objectId) const;
    /// Forgets the object's box (the caller removed the node).
    void ForgetObject(long objectId) { m_objects.erase(objectId); }
    const std::map<long, GuiNode*>& Objects() const { return m_objects; }
    const std::vector<std::unique_ptr<KQNetworkControlObjectConnectorData>>& ObjectConnectors() const
    {
        return m_objectConnectors;
    }
    // Attribute rows and wires (KQNetworkControlAttributes.cpp).
    /// A row in the object's box at `position` (relative to the box); both
    /// handles shown. Nothing (the data deleted) when the object has no box
    /// or the attribute already has a row.
    void AddAttribute(KQNetworkControlAttributeData* data, long attributeId, long objectId,
                      const KQutils::KQPoint2D& position);
    void AddAttributeSeparator(KQNetworkControlAttributeSeparatorData* data, long objectId,
                               const KQutils::KQPoint2D& position);
    /// A wire from the source (attribute, or -1 for the object itself) to the
    /// data's destination.
    void AddAttributeConnector(KQNetworkControlAttributeConnectorData* data, long sourceAttributeId,
                               long sourceObjectId);
    /// Deletes the object's rows and separator.
    void RemoveAttributes(long objectId);
    void RemoveAttributeConnectors();
    GuiNode* FindAttribute(long attributeId) const;
    const std::map<long, GuiNode*>& Attributes() const { return m_attributeNodes; }
    const std::vector<std::unique_ptr<KQNetworkControlAttributeConnectorData>>& AttributeConnectors() const
    {
        return m_attributeConnectors;
    }
    void ShowAttributeHandle(int direction, long attributeId, bool shown);
    bool IsAttributeHandleShown(int direction, long attributeId) const;
    void SetAttributeHandleDangling(int direction, long attributeId, bool dangling);
    bool IsAttributeHandleDangling(int direction, long attributeId) const;
    /// Marks the object's title output handle dangling; an id without a box
    /// is ignored.
    void SetObjectHandleDangling(long objectId, bool dangling);
    bool IsObjectHandleDangling(long objectId) const { return m_danglingObjects.count(objectId) > 0; }
    void SetAttributeTinted(long attributeId, bool tinted);
    bool IsAttributeTinted(long attributeId) const;
    /// Wires are routed from the rows' places when drawn: repaints.
    void updateConnectors() { Refresh(); }
    /// The canvas point of a row's handle, or of the object's title handle
    /// when the attribute id is -1 or has no row; false when the object has
    /// no box.
    bool handlePoint(int direction, long objectId, long attributeId, KQutils::KQPoint2D& point) const;
    /// The wire selected by a click, or null.
    const KQNetworkControlAttributeConnectorData* SelectedConnector() const { return m_selectedConnector; }

    /// Repaints the object's box at the next paint.
    void SetDirty(long objectId);

    /// The box size; -1 asks for any box (a box without rows).
    float ObjectWidth(long objectId = -1) const;
    float ObjectHeight(long objectId = -1) const;
    /// The selected boxes share the y (Horizontal) or x (Vertical) of the
    /// first one met; with EqualSpace the boxes between the outermost two
    /// are spaced evenly in x or y.
    void AlignHorizontal();
    void AlignVertical();
    void EqualSpaceHorizontal();
    void EqualSpaceVertical();
    /// Zoom and pan so that every box (the selected boxes) fits the window.
    void ZoomToFit();
    void ZoomToSelection();
    void SetUserDefinedLayout(bool userDefined) { m_userDefinedLayout = userDefined; }
    bool IsUserDefinedLayout() const { return m_userDefinedLayout; }
    GuiNode* Background() const { return m_background; }
    /// The node's position on the canvas: the sum of the origins up to the
    /// background node.
    KQutils::KQPoint2D getWorldPosition(const GuiNode* node) const;
    /// The topmost box under a canvas point, leaving out `ignored` and the
    /// boxes below it.
    GuiNode* objectAt(const KQutils::KQPoint2D& canvas, const GuiNode* ignored = nullptr) const;
    static KQNetworkControlObjectData* objectData(const GuiNode* node);
    /// The canvas point of a window pixel and back.
    KQutils::KQPoint2D toCanvas(const wxPoint& window) const;
    wxPoint toWindow(const KQutils::KQPoint2D& canvas) const;
    /// The boxes whose objects are selected, in id order.
    std::vector<GuiNode*> selectedObjects() const;

    void onColourSchemeChanged() override { Refresh(); }

    /// Draw only what reaches into the window (the default), or every box
    /// and wire.
    void SetDrawOnlyInView(bool inView);
    bool IsDrawingOnlyInView() const { return m_drawOnlyInView; }
    /// With deferred redraws `Refresh` only marks the control pending.
    void SetRedrawDeferred(bool deferred) { m_redrawDeferred = deferred; }
    bool IsRedrawPending() const { return m_redrawPending; }
    /// Repaints the whole window once when a repaint is pending.
    void RedrawIfPending();
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

protected:
    using GuiNodeWindowGdiPlus::doRender;
    void doRender(wxGraphicsContext& context) override;
    wxColour getBackgroundColour() const override { return BackgroundColour; }

    // Hooks of derived controls.
    virtual void doShowContextMenu(wxMouseEvent&) {}
    virtual bool doSupportsObjectMovement() { return true; }
    virtual bool doSupportsObjectConnections() { return true; }
    virtual bool doSupportsAttributeConnections() { return false; }
    virtual void doNotifyClearSelection() {}
    virtual void doNotifyBeginChange() {}
    virtual void doNotifyEndChange() {}
    virtual void doNotifyUserDefinedLayout() { m_userDefinedLayout = true; }

private:
    enum class Drag { None, Box, ParentHandle, OutputHandle, InputWire };
    struct AttributeRow {
        bool shown[2] = {true, true};
        bool dangling[2] = {false, false};
        bool tinted = false;
    };
    /// A handle the pointer is over: the attribute id is -1 for a title handle.
    struct HandleHit {
        long objectId = -1;
        long attributeId = -1;
    };
    /// The canvas area a paint draws: the window's (a margin around it), or
    /// everything.
    struct DrawnArea {
        bool everything = true;
        KQutils::KQPoint2D low, high;
        /// Whether the rectangle spanned by two corners, grown by `margin`,
        /// overlaps the area.
        bool reaches(const KQutils::KQPoint2D& a, const KQutils::KQPoint2D& b, float margin) const;
    };
    DrawnArea drawnArea() const;
    void drawBox(wxGraphicsContext& context, const GuiNode& node, const KQutils::KQPoint2D& at) const;
    void drawRows(wxGraphicsContext& context, const GuiNode& box, const KQNetworkControlObjectData& data) const;
    void drawHandle(wxGraphicsContext& context, const KQutils::KQPoint2D& at, const wxColour& colour, int direction,
                    bool dangling) const;
    void drawAttributeConnector(wxGraphicsContext& context, const KQNetworkControlAttributeConnectorData& wire,
                                const DrawnArea& area) const;
    wxGraphicsPath wirePath(wxGraphicsContext& context, const KQutils::KQPoint2D& from,
                            const KQutils::KQPoint2D& to) const;
    void forgetRows(const GuiNode& box);
    /// The shown handle of that direction under the canvas point.
    bool handleAt(int direction, const KQutils::KQPoint2D& canvas, HandleHit& hit) const;
    KQNetworkControlAttributeConnectorData* connectorAt(const KQutils::KQPoint2D& canvas) const;
    KQNetworkControlAttributeConnectorData* inputConnector(long attributeId) const;
    KQNetworkControlAttributeData* attributeData(long attributeId) const;
    bool beginAttributeDrag(const KQutils::KQPoint2D& canvas);
    void endAttributeDrag(const KQutils::KQPoint2D& canvas);
    void onKeyDown(wxKeyEvent& event);
    void drawConnector(wxGraphicsContext& context, const KQNetworkControlObjectConnectorData& wire,
                       const KQutils::KQPoint2D& parentAt, const KQutils::KQPoint2D& childAt,
                       const DrawnArea& area) const;
    KQutils::KQPoint2D parentHandle(const GuiNode& node) const;
    void setWorldPosition(GuiNode* node, const KQutils::KQPoint2D& world);
    void zoomTo(const std::vector<GuiNode*>& nodes);
    void align(bool horizontal);
    void equalSpace(bool horizontal);
    /// Runs the gesture between the begin and end hooks.
    template <class Gesture>
    void asOneChange(Gesture gesture)
    {
        doNotifyBeginChange();
        gesture();
        doNotifyEndChange();
    }

    void onLeftDown(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    /// The canvas's pan and zoom handling takes the right button: the
    /// context menu is asked for before any handler sees the release.
    bool TryBefore(wxEvent& event) override;
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void endDrag(const wxPoint& at, bool cancelled);

    GuiNode* m_background = nullptr;
    std::map<long, GuiNode*> m_objects;
    std::vector<std::unique_ptr<KQNetworkControlObjectConnectorData>> m_objectConnectors;
    int m_titleStyle = 1;
    int m_connectorStyle = 0;
    bool m_userDefinedLayout = false;
    bool m_drawOnlyInView = true;
    bool m_redrawDeferred = false;
    bool m_redrawPending = false;

    Drag m_drag = Drag::None;
    bool m_dragging = false;
    GuiNode* m_dragNode = nullptr;
    wxPoint m_pressPoint;
    KQutils::KQPoint2D m_pressWorld;
    KQutils::KQPoint2D m_dragEnd; ///< where a dragged handle's wire ends
    HandleHit m_dragHandle;       ///< the output or input handle being dragged
    HandleHit m_dragWireSource;   ///< the source of a picked-up input wire

    std::map<long, GuiNode*> m_attributeNodes;
    std::map<long, AttributeRow> m_rows;
    /// Per object with rows: the bottom of its lowest row (the box's height
    /// without asking its children on every paint).
    std::map<long, float> m_rowsBottom;
    std::set<long> m_danglingObjects;
    std::vector<std::unique_ptr<KQNetworkControlAttributeConnectorData>> m_attributeConnectors;
    KQNetworkControlAttributeConnectorData* m_selectedConnector = nullptr;
};

} // namespace wxUtils
