/*
 * Shows a canvas of boxes joined by wires and lets the user select, move, link and unlink them
 * with the mouse. Boxes hang in a node tree below m_background, with origins relative to their
 * parents, while m_objects finds the same nodes by id; adding and removing must keep the two in
 * step. Painting walks the tree once for the places, then draws wires, boxes and the line of a
 * running drag. A gesture passes from onLeftDown through onMotion to onLeftUp or onCaptureLost,
 * sharing m_drag, m_dragNode and m_dragging. Links are not changed by the gesture code itself: it
 * notifies the box's data.
 */
#include "editorcontrols/KQNetworkControl.h"

#include "editorcontrols/EditorColours.h"
#include "widgets/nodecanvas/GuiNodeManager.h"
#include "widgets/nodecanvas/GuiNodeTransform.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace wxUtils {

using KQutils::KQPoint2D;

const wxColour KQNetworkControl::wxConnectorColour(200, 200, 200);
const wxColour KQNetworkControl::BackgroundColour(58, 58, 62);
const wxColour KQNetworkControl::SelectedOutlineColour(255, 255, 255);

KQNetworkControl::KQNetworkControl() = default;

KQNetworkControl::~KQNetworkControl()
{
    // Ends the colour notifications before the window goes. The mouse is released as well, since a
    // window may be destyroyed in the middle of a drag and must not hold the capture then.
    editorColours::stopObserving(this);
    if (HasCapture())
        ReleaseMouse();
}

bool KQNetworkControl::Create(wxWindow* parent)
{
    if (!GuiNodeWindowGdiPlus::Create(parent, wxID_ANY))
        return false;
    GuiNodeManager& manager = *getNodeManager();
    GuiNodeTransform& transform = *manager.getTransform();
    transform.setScaleExtentsX(0.05f, 20.0f);
    transform.setScaleExtentsY(0.05f, 20.0f);
    setPanType(PAN_XY);
    setScaleType(SCALE_UNIFORM);
    auto* root = new GuiNode;
    // The layer that holds boxes without a shown parent. World positions are measured from it, and
    // AddObject refuses boxes until it exists.
    m_background = new GuiNode(new KQNetworkControlData);
    root->addChild(m_background);
    manager.setRoot(root);
    Bind(wxEVT_LEFT_DOWN, &KQNetworkControl::onLeftDown, this);
    Bind(wxEVT_MOTION, &KQNetworkControl::onMotion, this);
    Bind(wxEVT_LEFT_UP, &KQNetworkControl::onLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &KQNetworkControl::onCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &KQNetworkControl::onKeyDown, this);
    // Joined last, when the window and its node tree are complete, so a colour change cannot reach
    // a half-built control.
    editorColours::observe(this);
    return true;
}

void KQNetworkControl::SetTitleStyle(int style)
{
    m_titleStyle = style;
    Refresh();
}

void KQNetworkControl::SetConnectorStyle(int style)
{
    m_connectorStyle = style;
    Refresh();
}

// Boxes and wires ---------------------------------------------------------------

void KQNetworkControl::ClearObjects()
{
    // The wires, the maps and the drag state are emptied before the tree's nodes are cleared,
    // because the maps and m_dragNode hold plain pointers to those nodes.
    m_objectConnectors.clear();
    RemoveAttributeConnectors();
    m_objects.clear();
    m_attributeNodes.clear();
    m_rows.clear();
    m_rowsBottom.clear();
    m_danglingObjects.clear();
    m_dragNode = nullptr;
    // The button may still be down at this point; with no drag set, the motion events that follow
    // do nothing.
    m_drag = Drag::None;
    if (m_background)
        m_background->clearChildren();
    Refresh();
}

// Takes over data whatever the outcome: it is deleted when there is no canvas yet or when the id
// is already shown. Callers must go on with the returned node and not with the pointer they
// passed.
GuiNode* KQNetworkControl::AddObject(KQNetworkControlObjectData* data, long objectId, long parentId)
{
    if (!data || !m_background) {
        delete data;
        return nullptr;
    }
    if (GuiNode* shown = FindObject(objectId)) {
        delete data;
        return shown;
    }
    auto* node = new GuiNode(data);
    data->setNode(node);
    // A parent that is not shown yet puts the box on the background, so parents should be added
    // before their children. The new id is registered only afterwards, so a box that names itself
    // as parent also lands on the background.
    GuiNode* parent = FindObject(parentId);
    (parent ? parent : m_background)->addChild(node);
    m_objects[objectId] = node;
    Refresh();
    return node;
}

void KQNetworkControl::RemoveObject(long objectId)
{
    GuiNode* node = FindObject(objectId);
    if (!node)
        return;
    // The box's rows and every box below it go with it.
    std::vector<GuiNode*> pending{node};
    // Walks the subtree with an explicit stack and clears each pointer to it from the maps and the
    // drag state while the nodes still exist.
    while (!pending.empty()) {
        GuiNode* below = pending.back();
        pending.pop_back();
        if (below == m_dragNode)
            m_dragNode = nullptr;
        // Row nodes carry no object data, so they have no entry in m_objects and are only passed
        // through.
        if (const KQNetworkControlObjectData* data = objectData(below)) {
            forgetRows(*below);
            m_objects.erase(data->getObjectId());
            m_danglingObjects.erase(data->getObjectId());
        }
        for (int i = 0; i < below->getNumChildren(); ++i)
            pending.push_back(below->getChild(i));
    }
    // Comes last because it takes the whole subtree out of the tree at once. Wires to the removed
    // boxes stay in the list, and doRender skips them while an end is not shown.
    if (GuiNode* parent = node->getParent())
        parent->removeChild(node);
    Refresh();
}

void KQNetworkControl::AddObjectConnector(KQNetworkControlObjectConnectorData* data)
{
    // The list owns the wire. A wire names its boxes by id, so it may be added before them and
    // appears once both are shown.
    if (data)
        m_objectConnectors.emplace_back(data);
    Refresh();
}

void KQNetworkControl::RemoveObjectConnectors()
{
    m_objectConnectors.clear();
    Refresh();
}

void KQNetworkControl::RemoveObjectConnectorsOf(const std::set<long>& objectIds)
{
    // One end in the set is enough to drop a wire, so wires between a listed box and an unlisted
    // one go too.
    std::erase_if(m_objectConnectors, [&](const auto& wire) {
        return objectIds.count(wire->getParentId()) || objectIds.count(wire->getChildId());
    });
    Refresh();
}

GuiNode* KQNetworkControl::FindObject(long objectId) const
{
    const auto found = m_objects.find(objectId);
    return found == m_objects.end() ? nullptr : found->second;
}

void KQNetworkControl::SetDirty(long objectId)
{
    if (FindObject(objectId))
        Refresh();
}

KQNetworkControlObjectData* KQNetworkControl::objectData(const GuiNode* node)
{
    // The cast tells boxes from the background and from rows, whose data is of another type; these
    // give null, as a null node does.
    return node ? dynamic_cast<KQNetworkControlObjectData*>(node->getData()) : nullptr;
}

float KQNetworkControl::ObjectWidth(long) const { return BoxWidth; }

float KQNetworkControl::ObjectHeight(long objectId) const
{
    // A box without rows is as high as its title. With rows it reaches one padding below the last
    // row, but is not lower than the title. An id without an entry gets the title height.
    const float title = AttributeHeight + 2.0f * VerticalPadding;
    const auto rows = m_rowsBottom.find(objectId);
    return rows == m_rowsBottom.end() ? title : std::max(title, rows->second + VerticalPadding);
}

KQPoint2D KQNetworkControl::getWorldPosition(const GuiNode* node) const
{
    KQPoint2D world;
    // Origins add up along the parents: a box at (10, 5) in a parent at (100, 50) lies at (110,
    // 55). The background's own origin is left out.
    for (; node && node != m_background; node = node->getParent())
        world += node->getOrigin();
    return world;
}

void KQNetworkControl::setWorldPosition(GuiNode* node, const KQPoint2D& world)
{
    // The inverse of getWorldPosition: world (110, 55) below a parent at (100, 50) is stored as
    // (10, 5). Boxes below the node move with it, since their origins are relative.
    node->setOrigin(world - getWorldPosition(node->getParent()));
}

GuiNode* KQNetworkControl::objectAt(const KQPoint2D& canvas, const GuiNode* ignored) const
{
    // The topmost box: the last drawn, children after their parents.
    GuiNode* hit = nullptr;
    for (const auto& [id, node] : m_objects) {
        bool below = false;
        // The climb starts at the node itself, so both the ignored box and every box below it are
        // passed over. A dragged box thus cannot be dropped on itself or on one of its
        // descendants.
        for (const GuiNode* up = node; up && ignored && !below; up = up->getParent())
            below = up == ignored;
        if (below)
            continue;
        const KQPoint2D at = getWorldPosition(node);
        if (canvas.x >= at.x && canvas.x <= at.x + ObjectWidth(id) && canvas.y >= at.y &&
            canvas.y <= at.y + ObjectHeight(id))
            hit = node;
    }
    return hit;
}

std::vector<GuiNode*> KQNetworkControl::selectedObjects() const
{
    std::vector<GuiNode*> selected;
    for (const auto& [id, node] : m_objects)
        if (const KQNetworkControlObjectData* data = objectData(node); data && data->doIsSelected())
            selected.push_back(node);
    return selected;
}

KQPoint2D KQNetworkControl::toCanvas(const wxPoint& window) const
{
    return getNodeManager()->getTransform()->convertScreenToGui(window);
}

wxPoint KQNetworkControl::toWindow(const KQPoint2D& canvas) const
{
    return getNodeManager()->getTransform()->convertGuiToScreen(canvas);
}

KQPoint2D KQNetworkControl::parentHandle(const GuiNode& node) const
{
    // The middle of the top edge, the same point at which drawBox paints the handle; a change to
    // one needs the other.
    return getWorldPosition(&node) + KQPoint2D{ObjectWidth() * 0.5f, 0.0f};
}

// Arranging and zooming ---------------------------------------------------------------

void KQNetworkControl::align(bool horizontal)
{
    const std::vector<GuiNode*> nodes = selectedObjects();
    if (nodes.size() < 2)
        return;
    // The first selected box in the order of m_objects gives the line, and its own coordinate
    // stays. Horizontal alignment gives the boxes a common y, vertical alignment a common x.
    const KQPoint2D first = getWorldPosition(nodes.front());
    for (GuiNode* node : nodes) {
        // Read inside the loop, since moving a selected parent earlier in the loop has already
        // carried this box along.
        KQPoint2D world = getWorldPosition(node);
        (horizontal ? world.y : world.x) = horizontal ? first.y : first.x;
        setWorldPosition(node, world);
    }
    doNotifyUserDefinedLayout();
    Refresh();
}

void KQNetworkControl::equalSpace(bool horizontal)
{
    std::vector<GuiNode*> nodes = selectedObjects();
    // The two outermost boxes stay in place, so there must be at least one between them to move.
    if (nodes.size() < 3)
        return;
    const auto along = [&](const GuiNode* node) {
        const KQPoint2D world = getWorldPosition(node);
        return horizontal ? world.x : world.y;
    };
    std::stable_sort(nodes.begin(), nodes.end(),
                     [&](const GuiNode* a, const GuiNode* b) { return along(a) < along(b); });
    const float start = along(nodes.front());
    // Spaces the boxes' left or top edges, not the gaps between them. For x positions 0, 30 and
    // 100 the step is 50, and the middle box moves from 30 to 50.
    const float step = (along(nodes.back()) - start) / static_cast<float>(nodes.size() - 1);
    for (std::size_t i = 1; i + 1 < nodes.size(); ++i) {
        KQPoint2D world = getWorldPosition(nodes[i]);
        (horizontal ? world.x : world.y) = start + step * static_cast<float>(i);
        setWorldPosition(nodes[i], world);
    }
    doNotifyUserDefinedLayout();
    Refresh();
}

void KQNetworkControl::AlignHorizontal() { align(true); }
void KQNetworkControl::AlignVertical() { align(false); }
void KQNetworkControl::EqualSpaceHorizontal() { equalSpace(true); }
void KQNetworkControl::EqualSpaceVertical() { equalSpace(false); }

void KQNetworkControl::zoomTo(const std::vector<GuiNode*>& nodes)
{
    if (nodes.empty())
        return;
    // The limits start inside out, so the first box sets all four of them.
    KQPoint2D low{FLT_MAX, FLT_MAX};
    KQPoint2D high{-FLT_MAX, -FLT_MAX};
    for (const GuiNode* node : nodes) {
        const KQPoint2D at = getWorldPosition(node);
        const KQNetworkControlObjectData* data = objectData(node);
        low = {std::min(low.x, at.x), std::min(low.y, at.y)};
        high = {std::max(high.x, at.x + ObjectWidth()),
                std::max(high.y, at.y + ObjectHeight(data ? data->getObjectId() : -1))};
    }
    constexpr float margin = 20.0f;
    const wxSize client = GetClientSize();
    const float width = high.x - low.x + 2.0f * margin;
    const float height = high.y - low.y + 2.0f * margin;
    // The tighter direction decides, and the cap at 1 keeps a few boxes from being blown up. An
    // area of 800 by 400 with its margins gives a scale of 0.5 in a window of 400 by 400.
    const float scale = std::min(1.0f, std::min(client.x / width, client.y / height));
    GuiNodeTransform& transform = *getNodeManager()->getTransform();
    // The transform has scale limits from Create, so the pan is worked out from the scale read
    // back and not from this local value.
    transform.setScaleX(scale);
    transform.setScaleY(scale);
    // The boxes' centre at the window's centre.
    transform.setPanX(client.x * 0.5f / transform.getScaleX() - (low.x + high.x) * 0.5f);
    // The pan is in canvas units, so half the window is divided by the scale first. A 400 pixel
    // window at scale 0.5 spans 800 units; boxes centred at 380 then get a pan of 400 - 380 = 20.
    transform.setPanY(client.y * 0.5f / transform.getScaleY() - (low.y + high.y) * 0.5f);
    Refresh();
}

void KQNetworkControl::ZoomToFit()
{
    std::vector<GuiNode*> nodes;
    for (const auto& entry : m_objects)
        nodes.push_back(entry.second);
    zoomTo(nodes);
}

void KQNetworkControl::ZoomToSelection() { zoomTo(selectedObjects()); }

// Drawing ---------------------------------------------------------------

void KQNetworkControl::SetDrawOnlyInView(bool inView)
{
    m_drawOnlyInView = inView;
    Refresh();
}

void KQNetworkControl::Refresh(bool eraseBackground, const wxRect* rect)
{
    // While redraws are deferred, a request leaves only a flag. Its rectangle is not kept, so
    // RedrawIfPending repaints the whole canvas, once for however many requests came in.
    if (m_redrawDeferred) {
        m_redrawPending = true;
        return;
    }
    GuiNodeWindowGdiPlus::Refresh(eraseBackground, rect);
}

void KQNetworkControl::RedrawIfPending()
{
    if (!m_redrawPending)
        return;
    // Cleared before the repaint, which goes straight to the base class; the Refresh above would
    // only set the flag again while redraws are still deferred.
    m_redrawPending = false;
    GuiNodeWindowGdiPlus::Refresh(false, nullptr);
}

bool KQNetworkControl::DrawnArea::reaches(const KQPoint2D& a, const KQPoint2D& b, float margin) const
{
    // Tests the rectangle spanned by the two points, in either order, grown by the margin. With an
    // area from 0 to 100, a box from 105 to 205 counts with a margin of 10, since 95 is not beyond
    // 100. A wire may pass this test and still miss the window.
    return everything || (std::max(a.x, b.x) + margin >= low.x && std::min(a.x, b.x) - margin <= high.x &&
                          std::max(a.y, b.y) + margin >= low.y && std::min(a.y, b.y) - margin <= high.y);
}

KQNetworkControl::DrawnArea KQNetworkControl::drawnArea() const
{
    // Returned as it is made when drawing is not limited to the view, which relies on a new area
    // accepting everything.
    DrawnArea area;
    if (!m_drawOnlyInView)
        return area;
    const wxSize client = GetClientSize();
    const KQPoint2D a = toCanvas(wxPoint(0, 0));
    const KQPoint2D b = toCanvas(wxPoint(client.x, client.y));
    area.everything = false;
    area.low = {std::min(a.x, b.x), std::min(a.y, b.y)};
    area.high = {std::max(a.x, b.x), std::max(a.y, b.y)};
    return area;
}

void KQNetworkControl::doRender(wxGraphicsContext& context)
{
    const DrawnArea area = drawnArea();
    // Every box's place in one walk, parents before children (the order
    // they are drawn in, so that a child lies on top).
    std::vector<std::pair<const GuiNode*, KQPoint2D>> boxes;
    boxes.reserve(m_objects.size());
    std::unordered_map<const GuiNode*, KQPoint2D> places;
    places.reserve(m_objects.size());
    std::vector<std::pair<const GuiNode*, KQPoint2D>> pending{{m_background, KQPoint2D{}}};
    while (!pending.empty()) {
        const auto [node, at] = pending.back();
        pending.pop_back();
        if (node != m_background) {
            // Its children are not walked either, since the continue comes before they are pushed.
            if (!objectData(node))
                continue; // a row: drawn with its box
            boxes.emplace_back(node, at);
            places.emplace(node, at);
        }
        // Pushed in reverse because the stack hands out the last one first; the boxes thus come
        // out in child order, each followed by those below it.
        for (int i = node->getNumChildren(); i-- > 0;)
            pending.emplace_back(node->getChild(i), at + node->getChild(i)->getOrigin());
    }
    for (const auto& wire : m_objectConnectors) {
        // An id that is not shown gives a null node, which is not in places, so the wire is
        // skipped. Wires are painted before the boxes, which then cover the parts that run behind
        // them.
        const auto parent = places.find(FindObject(wire->getParentId()));
        const auto child = places.find(FindObject(wire->getChildId()));
        if (parent != places.end() && child != places.end())
            drawConnector(context, *wire, parent->second, child->second, area);
    }
    for (const auto& wire : m_attributeConnectors)
        drawAttributeConnector(context, *wire, area);
    for (const auto& [node, at] : boxes) {
        const long id = objectData(node)->getObjectId();
        // The margin keeps a box whose body is just out of view but whose handles or outline still
        // reach into it.
        if (area.reaches(at, at + KQPoint2D{ObjectWidth(id), ObjectHeight(id)}, DrawnMargin))
            drawBox(context, *node, at);
    }
    // The line appears only once the pointer has passed the drag threshold, so a plain click on a
    // handle does not flash it.
    if (m_drag == Drag::ParentHandle && m_dragging && m_dragNode) {
        context.SetPen(wxPen(wxConnectorColour, 1, wxPENSTYLE_SHORT_DASH));
        const KQPoint2D from = parentHandle(*m_dragNode);
        context.StrokeLine(from.x, from.y, m_dragEnd.x, m_dragEnd.y);
    }
    // A wire being drawn from an output, or an input's wire picked up: from
    // its source to the pointer.
    const HandleHit& source = m_drag == Drag::OutputHandle ? m_dragHandle : m_dragWireSource;
    KQPoint2D from;
    if (m_dragging && (m_drag == Drag::OutputHandle || m_drag == Drag::InputWire) &&
        handlePoint(Output, source.objectId, source.attributeId, from)) {
        context.SetPen(wxPen(wxConnectorColour, 1, wxPENSTYLE_SHORT_DASH));
        context.StrokePath(wirePath(context, from, m_dragEnd));
    }
}

void KQNetworkControl::drawBox(wxGraphicsContext& context, const GuiNode& node, const KQPoint2D& at) const
{
    const KQNetworkControlObjectData* data = objectData(&node);
    if (!data)
        return;
    const float width = ObjectWidth();
    const float height = ObjectHeight(data->getObjectId());
    const bool selected = data->doIsSelected();
    context.SetBrush(wxBrush(data->doGetColour()));
    // A lightness below 100 darkens, so an unselected box gets a darker edge of its own colour.
    context.SetPen(selected ? wxPen(SelectedOutlineColour, 2) : wxPen(data->doGetColour().ChangeLightness(60), 1));
    context.DrawRoundedRectangle(at.x, at.y, width, height, 3.0);
    const float titleHeight = AttributeHeight + 2.0f * VerticalPadding;
    wxString title = data->doGetName();
    // Styles 2 and 3 add the type, so a box "Arm" of type "joint" reads "Arm (joint)".
    if (m_titleStyle == 2 || m_titleStyle == 3)
        title += " (" + data->doGetType() + ")";
    context.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT), *wxBLACK);
    // A title too long for the box is cut off at the padding and does not run over its neighbours.
    context.Clip(at.x + HorizontalPadding, at.y, width - 2 * HorizontalPadding, titleHeight);
    double textWidth = 0, textHeight = 0;
    context.GetTextExtent(title, &textWidth, &textHeight);
    context.DrawText(title, at.x + HorizontalPadding, at.y + (titleHeight - textHeight) * 0.5);
    // Must come before drawRows, or the rows below the title would be clipped away.
    context.ResetClip();
    drawRows(context, node, *data);
    context.SetPen(wxPen(wxConnectorColour, 1));
    context.SetBrush(wxBrush(wxConnectorColour));
    // Drawn after the rows so that they stay visible. Being centred on the edge, the handles stand
    // out by 3 units, which the margin in doRender's test has to cover.
    if (data->doSupportsParentConnection()) {
        const KQPoint2D handle = at + KQPoint2D{width * 0.5f, 0.0f};
        context.DrawEllipse(handle.x - 3, handle.y - 3, 6, 6);
    }
    if (data->doSupportsChildConnection()) {
        const KQPoint2D handle = at + KQPoint2D{width * 0.5f, height};
        context.DrawEllipse(handle.x - 3, handle.y - 3, 6, 6);
    }
}

void KQNetworkControl::drawConnector(wxGraphicsContext& context, const KQNetworkControlObjectConnectorData& wire,
                                     const KQPoint2D& parentAt, const KQPoint2D& childAt,
                                     const DrawnArea& area) const
{
    wxGraphicsPath path = context.CreatePath();
    // Style 1 draws an elbow, down from near the parent's left side and across to the child's left
    // edge. The other styles draw a curve from the parent's bottom middle to the child's top
    // middle.
    if (m_connectorStyle == 1) {
        const KQPoint2D from = parentAt + KQPoint2D{HorizontalPadding, ObjectHeight()};
        const KQPoint2D to = childAt + KQPoint2D{0.0f, ObjectHeight() * 0.5f};
        // The elbow lies in the rectangle the two ends span.
        if (!area.reaches(from, to, DrawnMargin))
            return;
        path.MoveToPoint(from.x, from.y);
        path.AddLineToPoint(from.x, to.y);
        path.AddLineToPoint(to.x, to.y);
    } else {
        const KQNetworkControlObjectData* parentData = objectData(FindObject(wire.getParentId()));
        const KQPoint2D from =
            parentAt + KQPoint2D{ObjectWidth() * 0.5f, ObjectHeight(parentData ? parentData->getObjectId() : -1)};
        const KQPoint2D to = childAt + KQPoint2D{ObjectWidth() * 0.5f, 0.0f};
        // Half the vertical distance, but at least 10: ends 100 apart give a bend of 50, ends 8
        // apart a bend of 10. The minimum keeps a visible curve when both ends are level.
        const float bend = std::max(10.0f, std::fabs(to.y - from.y) * 0.5f);
        // A cubic lies within the hull of its four points.
        const KQPoint2D low{std::min(from.x, to.x), std::min(from.y, to.y - bend)};
        // The bends can reach past the ends when the child lies higher. From y 0 to y -40 the bend
        // is 20, so the tested range runs from -60 to 20 and not just from -40 to 0.
        const KQPoint2D high{std::max(from.x, to.x), std::max(from.y + bend, to.y)};
        if (!area.reaches(low, high, DrawnMargin))
            return;
        path.MoveToPoint(from.x, from.y);
        path.AddCurveToPoint(from.x, from.y + bend, to.x, to.y - bend, to.x, to.y);
    }
    context.SetPen(wxPen(wxConnectorColour, 1));
    context.StrokePath(path);
}

// Gestures ---------------------------------------------------------------

void KQNetworkControl::onLeftDown(wxMouseEvent& event)
{
    event.Skip();
    // With Alt held no gesture starts here; the skipped event goes on to the canvas's other
    // handling.
    if (event.AltDown())
        return;
    m_pressPoint = event.GetPosition();
    const KQPoint2D canvas = toCanvas(m_pressPoint);
    m_dragging = false;
    m_drag = Drag::None;
    m_dragNode = nullptr;
    // Attribute handles get the first chance, since they belong to boxes and the press would
    // otherwise be taken as a box drag.
    if (beginAttributeDrag(toCanvas(m_pressPoint))) {
        if (!HasCapture())
            CaptureMouse();
        return;
    }
    // A parent handle first: it overlaps its box's edge.
    for (const auto& [id, node] : m_objects) {
        const KQNetworkControlObjectData* data = objectData(node);
        const KQPoint2D handle = parentHandle(*node);
        if (data && data->doSupportsParentConnection() && doSupportsObjectConnections() &&
            std::fabs(canvas.x - handle.x) <= HandleRadius && std::fabs(canvas.y - handle.y) <= HandleRadius) {
            // The search goes on after a hit, so of several overlapping handles the last one in
            // m_objects is taken.
            m_drag = Drag::ParentHandle;
            m_dragNode = node;
        }
    }
    if (!m_dragNode) {
        m_dragNode = objectAt(canvas);
        m_drag = m_dragNode ? Drag::Box : Drag::None;
    }
    if (m_dragNode) {
        // Kept for the whole gesture: onMotion adds the pointer's offset to it, and endDrag puts
        // the box back there when a drag is cancelled or becomes a link.
        m_pressWorld = getWorldPosition(m_dragNode);
        // With the mouse captured, motion and release still arrive when the pointer leaves the
        // window.
        if (!HasCapture())
            CaptureMouse();
    }
}

void KQNetworkControl::onMotion(wxMouseEvent& event)
{
    event.Skip();
    const bool wire = m_drag == Drag::OutputHandle || m_drag == Drag::InputWire;
    // A wire drag has no box in m_dragNode, so only the other kinds need one.
    if (m_drag == Drag::None || (!m_dragNode && !wire) || !event.LeftIsDown())
        return;
    const wxPoint moved = event.GetPosition() - m_pressPoint;
    // The distance is the sum of both directions in window pixels. It is tested only until it is
    // passed once; after that the gesture stays a drag even if the pointer returns to its start.
    if (!m_dragging && std::abs(moved.x) + std::abs(moved.y) < DragThreshold)
        return;
    m_dragging = true;
    const KQPoint2D now = toCanvas(event.GetPosition());
    // Where boxes cannot be moved the gesture still counts as a drag, so dropping one box on
    // another can still link them.
    if (m_drag == Drag::Box && doSupportsObjectMovement()) {
        // The offset is taken from the press and not from the last event, so rounding does not add
        // up. A box at x 10 pressed at 50 and dragged to 80 goes to 40.
        const KQPoint2D start = toCanvas(m_pressPoint);
        setWorldPosition(m_dragNode, m_pressWorld + (now - start));
    } else if (m_drag == Drag::ParentHandle || wire) {
        m_dragEnd = now;
    }
    Refresh();
}

void KQNetworkControl::onLeftUp(wxMouseEvent& event)
{
    event.Skip();
    if (HasCapture())
        ReleaseMouse();
    // Runs before the state is reset below, because it reads m_drag and m_dragNode. m_dragging
    // also stays set and tells the next test a drag from a click.
    endDrag(event.GetPosition(), false);
    if (!m_dragging && !event.AltDown()) {
        // A click: on a box, on a selectable wire, or on empty space.
        const KQPoint2D canvas = toCanvas(event.GetPosition());
        GuiNode* node = objectAt(canvas);
        KQNetworkControlObjectData* data = objectData(node);
        // Wires are looked up only where no box was hit, so a click on a box also drops the picked
        // wire.
        m_selectedConnector = data ? nullptr : connectorAt(canvas);
        // A picked wire takes the focus so that key presses reach onKeyDown. The selection of
        // boxes is left as it was.
        if (m_selectedConnector)
            SetFocus();
        else
            asOneChange([&] {
                // Empty space clears the selection whatever keys are held. On a box, Shift is
                // tested before Control, so both together append.
                if (!data)
                    doNotifyClearSelection();
                else if (event.ShiftDown())
                    data->doNotifySelectAppend();
                else if (event.ControlDown())
                    data->doNotifyDeselect();
                else
                    data->doNotifySelectUnique();
            });
        Refresh();
    }
    m_drag = Drag::None;
    m_dragNode = nullptr;
    m_dragging = false;
}

void KQNetworkControl::endDrag(const wxPoint& at, bool cancelled)
{
    // Wire drags have no box to put back: a cancelled one is only repainted away, and a finished
    // one is settled by endAttributeDrag.
    if (m_dragging && (m_drag == Drag::OutputHandle || m_drag == Drag::InputWire)) {
        if (!cancelled)
            endAttributeDrag(toCanvas(at));
        Refresh();
        return;
    }
    if (!m_dragging || !m_dragNode)
        return;
    GuiNode* dragged = m_dragNode;
    KQNetworkControlObjectData* data = objectData(dragged);
    // The box under the dragged one (its own children do not count).
    GuiNode* target = objectAt(toCanvas(at), m_drag == Drag::Box ? dragged : nullptr);
    // A cancelled move puts the box back where it was pressed and notifies nobody.
    if (cancelled || !data) {
        if (m_drag == Drag::Box)
            setWorldPosition(dragged, m_pressWorld);
    } else if (target && target != dragged && doSupportsObjectConnections()) {
        KQNetworkControlObjectData* parent = objectData(target);
        if (m_drag == Drag::Box)
            setWorldPosition(dragged, m_pressWorld); // the re-parenting places it
        // Both boxes must accept the link. If one does not, a dragged box is already back in its
        // place and nothing else changes.
        if (parent && parent->doSupportsChildConnection() && data->doSupportsParentConnection())
            asOneChange([&] { data->doNotifyReparent(parent->getObjectId()); });
    } else if (m_drag == Drag::ParentHandle && !target && doSupportsObjectConnections()) {
        // Reached when a parent handle is let go over empty space. Let go over its own box it
        // finds that box as the target, and the link stays.
        if (data->doHasParentConnection())
            asOneChange([&] { data->doNotifyUnparent(); });
    } else if (m_drag == Drag::Box) {
        // A drop on free space ends here, as does a drop on another box when links are not
        // supported; the new place is then reported as the user's layout.
        asOneChange([&] { doNotifyUserDefinedLayout(); });
    }
    Refresh();
}

bool KQNetworkControl::TryBefore(wxEvent& event)
{

    // Looks at the release before the window's own handlers do. Events of other windows are left
    // alone, and a right click during a drag opens no menu.
    if (event.GetEventType() == wxEVT_RIGHT_UP && event.GetEventObject() == this && !m_dragging) {
        // The event type was tested above, which is what makes this cast valid. The delayed call
        // needs its own copy, since the event is gone by the time it runs.
        auto& mouse = static_cast<wxMouseEvent&>(event);
        // Shown once the release is handled, so that nothing the canvas
        // does with it closes the menu again.
        if (!mouse.HasAnyModifiers())
            CallAfter([this, copy = wxMouseEvent(mouse)]() mutable { doShowContextMenu(copy); });
    }
    // The release still goes through the normal handling, whether or not a menu was queued.
    return GuiNodeWindowGdiPlus::TryBefore(event);
}

void KQNetworkControl::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // Treated as a cancelled drag, so the position passed here does not decide anything. No button
    // release may follow, so the state that onLeftUp would reset is reset here.
    endDrag(m_pressPoint, true);
    m_drag = Drag::None;
    m_dragNode = nullptr;
    m_dragging = false;
}

} // namespace wxUtils
