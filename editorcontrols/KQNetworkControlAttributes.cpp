// The attribute rows of the network control's boxes, their handles, the
// attribute wires, and the gestures that connect and disconnect them.
#include "editorcontrols/KQNetworkControl.h"

#include "widgets/nodecanvas/GuiNodeManager.h"
#include "widgets/nodecanvas/GuiNodeTransform.h"

#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>

namespace wxUtils {

using KQutils::KQPoint2D;

namespace {

// Answers null for a null node and for a node that holds other data, such as a separator or a
// child box, so callers can test any child of a box with it.
KQNetworkControlAttributeData* rowData(const GuiNode* node)
{
    return node ? dynamic_cast<KQNetworkControlAttributeData*>(node->getData()) : nullptr;
}

// Unlike `rowData`, this needs a real node: when the first test fails, the node's data is read
// directly.
bool isRowOrSeparator(const GuiNode* node)
{
    return rowData(node) || dynamic_cast<KQNetworkControlAttributeSeparatorData*>(node->getData());
}

// Projects p onto the line through a and b and measures to the nearest point of the segment. With
// a = (0, 0) and b = (10, 0), p = (3, 4) gives t = 0.3 and distance 4; p = (13, 4) gives t = 1.3,
// clamped to 1, and distance 5 to the end b.
float distanceToSegment(const KQPoint2D& p, const KQPoint2D& a, const KQPoint2D& b)
{
    const KQPoint2D ab = b - a;
    // This is the squared length, which is what the dot product below must be divided by to give a
    // fraction of the segment.
    const float length = ab.x * ab.x + ab.y * ab.y;
    // A segment whose ends coincide would divide by zero; t = 0 then measures to a.
    float t = length > 0.0f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const KQPoint2D closest{a.x + ab.x * t, a.y + ab.y * t};
    return std::hypot(p.x - closest.x, p.y - closest.y);
}

/// How far an attribute wire's control points lie beside its ends.
float wireBend(const KQPoint2D& from, const KQPoint2D& to) { return std::max(30.0f, std::fabs(to.x - from.x) * 0.5f); }

/// The wire's cubic: horizontal tangents leaving the source to the right
/// and entering the destination from the left.
KQPoint2D wirePoint(const KQPoint2D& from, const KQPoint2D& to, float t)
{
    // With ends 200 apart in x the bend is 100 and both control points share the middle x. With
    // ends 20 apart the minimum of 30 applies, so the wire still leaves and enters sideways.
    const float bend = wireBend(from, to);
    const KQPoint2D c1{from.x + bend, from.y};
    const KQPoint2D c2{to.x - bend, to.y};
    const float u = 1.0f - t;
    // The four weights add up to 1: t = 0 gives exactly `from`, t = 1 exactly `to`, and t = 0.5
    // weighs the points 0.125, 0.375, 0.375 and 0.125.
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * from.x + b * c1.x + c * c2.x + d * to.x, a * from.y + b * c1.y + c * c2.y + d * to.y};
}

} // namespace

// Rows ---------------------------------------------------------------

void KQNetworkControl::AddAttribute(KQNetworkControlAttributeData* data, long attributeId, long objectId,
                                    const KQPoint2D& position)
{
    GuiNode* box = FindObject(objectId);
    // An attribute id must be unique across the whole control, not just within its box, because
    // the row maps are keyed by it alone.
    if (!data || !box || FindAttribute(attributeId)) {
        delete data;
        return;
    }
    auto* node = new GuiNode(data);
    data->setNode(node);
    node->setOrigin(position);
    box->addChild(node);
    // `m_attributeNodes` and `m_rows` must hold the same ids: `drawRows` looks up the state with
    // `at`, which throws for a row without an entry.
    m_attributeNodes[attributeId] = node;
    m_rows[attributeId] = AttributeRow();
    // The first row of an object creates the entry at 0. The maximum makes the order of adding
    // irrelevant: rows at y 30 and 48 give 66 either way round.
    float& bottom = m_rowsBottom[objectId];
    bottom = std::max(bottom, position.y + AttributeHeight);
    Refresh();
}

void KQNetworkControl::AddAttributeSeparator(KQNetworkControlAttributeSeparatorData* data, long objectId,
                                             const KQPoint2D& position)
{
    GuiNode* box = FindObject(objectId);
    if (!data || !box) {
        delete data;
        return;
    }
    // A separator has no id and enters no map, nor does it raise `m_rowsBottom`; drawing and
    // removal recognise it among the box's children by the type of its data.
    auto* node = new GuiNode(data);
    data->setNode(node);
    node->setOrigin(position);
    box->addChild(node);
}

// Clears the bookkeeping of a box's rows but leaves the nodes in place. It reads the ids from the
// children's data, so it has to run while the rows still exist.
void KQNetworkControl::forgetRows(const GuiNode& box)
{
    if (const KQNetworkControlObjectData* data = objectData(&box))
        m_rowsBottom.erase(data->getObjectId());
    for (int i = 0; i < box.getNumChildren(); ++i)
        if (const KQNetworkControlAttributeData* row = rowData(box.getChild(i))) {
            m_attributeNodes.erase(row->getAttributeId());
            m_rows.erase(row->getAttributeId());
        }
}

void KQNetworkControl::RemoveAttributes(long objectId)
{
    GuiNode* box = FindObject(objectId);
    if (!box)
        return;
    // Must come before the removal below, which takes away the nodes that the ids are read from.
    forgetRows(*box);
    // Counts down because removing a child shifts the ones after it. Child boxes fail the test and
    // stay. Wires to the removed rows are kept too, and `handlePoint` then ends them at the title
    // row.
    for (int i = box->getNumChildren(); i-- > 0;)
        if (isRowOrSeparator(box->getChild(i)))
            box->removeChild(i);
    Refresh();
}

GuiNode* KQNetworkControl::FindAttribute(long attributeId) const
{
    const auto found = m_attributeNodes.find(attributeId);
    return found == m_attributeNodes.end() ? nullptr : found->second;
}

KQNetworkControlAttributeData* KQNetworkControl::attributeData(long attributeId) const
{
    return rowData(FindAttribute(attributeId));
}

void KQNetworkControl::ShowAttributeHandle(int direction, long attributeId, bool shown)
{
    // Any direction other than 0 counts as output, and an id without a row is ignored. Nothing is
    // repainted here, so the change appears with the next paint.
    if (const auto row = m_rows.find(attributeId); row != m_rows.end())
        row->second.shown[direction ? 1 : 0] = shown;
}

bool KQNetworkControl::IsAttributeHandleShown(int direction, long attributeId) const
{
    const auto row = m_rows.find(attributeId);
    // An unknown id counts as hidden, which also keeps `handleAt` from hitting it.
    return row != m_rows.end() && row->second.shown[direction ? 1 : 0];
}

void KQNetworkControl::SetAttributeHandleDangling(int direction, long attributeId, bool dangling)
{
    if (const auto row = m_rows.find(attributeId); row != m_rows.end())
        row->second.dangling[direction ? 1 : 0] = dangling;
}

bool KQNetworkControl::IsAttributeHandleDangling(int direction, long attributeId) const
{
    const auto row = m_rows.find(attributeId);
    return row != m_rows.end() && row->second.dangling[direction ? 1 : 0];
}

void KQNetworkControl::SetObjectHandleDangling(long objectId, bool dangling)
{
    if (!FindObject(objectId))
        return;
    // The mark is kept per object, not per row, so `RemoveAttributes` leaves it standing.
    if (dangling)
        m_danglingObjects.insert(objectId);
    else
        m_danglingObjects.erase(objectId);
}

void KQNetworkControl::SetAttributeTinted(long attributeId, bool tinted)
{
    if (const auto row = m_rows.find(attributeId); row != m_rows.end())
        row->second.tinted = tinted;
}

bool KQNetworkControl::IsAttributeTinted(long attributeId) const
{
    const auto row = m_rows.find(attributeId);
    return row != m_rows.end() && row->second.tinted;
}

bool KQNetworkControl::handlePoint(int direction, long objectId, long attributeId, KQPoint2D& point) const
{
    const GuiNode* box = FindObject(objectId);
    if (!box)
        return false;
    const float x = direction == Output ? ObjectWidth(objectId) : 0.0f;
    const GuiNode* row = attributeId < 0 ? nullptr : FindAttribute(attributeId);
    // A row counts only if it sits in this very box; otherwise the wire end falls back to the
    // title row. For a row at canvas y 100 the handle lies at 109, for a box at 100 the title
    // handle lies at 113.
    if (row && row->getParent() == box)
        point = getWorldPosition(row) + KQPoint2D{x, AttributeHeight * 0.5f};
    else
        point = getWorldPosition(box) + KQPoint2D{x, AttributeHeight * 0.5f + VerticalPadding};
    return true;
}

// Wires ---------------------------------------------------------------

void KQNetworkControl::AddAttributeConnector(KQNetworkControlAttributeConnectorData* data, long, long)
{
    // The two source ids of the call are not used: a wire's ends are read from its data, index 0
    // being the source and 1 the destination.
    if (data)
        m_attributeConnectors.emplace_back(data);
    Refresh();
}

void KQNetworkControl::RemoveAttributeConnectors()
{
    // The selection points into the list, so it is dropped before the wires are deleted; otherwise
    // `onKeyDown` would read a deleted wire.
    m_selectedConnector = nullptr;
    m_attributeConnectors.clear();
    Refresh();
}

KQNetworkControlAttributeConnectorData* KQNetworkControl::connectorAt(const KQPoint2D& canvas) const
{
    constexpr int samples = 24;
    // Keeps the reach at 4 window pixels whatever the zoom: 8 canvas units at scale 0.5, 2 at
    // scale 2. The lower bound prevents division by zero and limits the reach to 80 units.
    const float reach = HandleRadius / std::max(0.05f, getNodeManager()->getTransform()->getScaleX());
    for (const auto& wire : m_attributeConnectors) {
        KQPoint2D from, to;
        // Passes over wires that cannot be selected and those with an end whose object has no box.
        // Where several wires cross, the first in the list wins.
        if (!wire->isSelectable() || !handlePoint(Output, wire->getObject(0), wire->getAttribute(0), from) ||
            !handlePoint(Input, wire->getObject(1), wire->getAttribute(1), to))
            continue;
        KQPoint2D previous = from;
        for (int i = 1; i <= samples; ++i) {
            // The curve is tested as 24 straight pieces, each starting where the last one ended.
            const KQPoint2D next = wirePoint(from, to, static_cast<float>(i) / samples);
            if (distanceToSegment(canvas, previous, next) <= reach)
                return wire.get();
            previous = next;
        }
    }
    return nullptr;
}

KQNetworkControlAttributeConnectorData* KQNetworkControl::inputConnector(long attributeId) const
{
    // Answers the first wire that ends at the attribute. An id of -1 would match a wire that ends
    // at an object itself, so `beginAttributeDrag` rules that out first.
    for (const auto& wire : m_attributeConnectors)
        if (wire->getAttribute(1) == attributeId)
            return wire.get();
    return nullptr;
}

// Drawing ---------------------------------------------------------------

wxGraphicsPath KQNetworkControl::wirePath(wxGraphicsContext& context, const KQPoint2D& from,
                                          const KQPoint2D& to) const
{
    // The control points must stay the same as in `wirePoint`, or clicks would be tested against a
    // different curve from the one drawn.
    const float bend = wireBend(from, to);
    wxGraphicsPath path = context.CreatePath();
    path.MoveToPoint(from.x, from.y);
    path.AddCurveToPoint(from.x + bend, from.y, to.x - bend, to.y, to.x, to.y);
    return path;
}

void KQNetworkControl::drawAttributeConnector(wxGraphicsContext& context,
                                              const KQNetworkControlAttributeConnectorData& wire,
                                              const DrawnArea& area) const
{
    KQPoint2D from, to;
    if (!handlePoint(Output, wire.getObject(0), wire.getAttribute(0), from) ||
        !handlePoint(Input, wire.getObject(1), wire.getAttribute(1), to))
        return;
    const bool selected = &wire == m_selectedConnector;
    // A wire is at least 1 wide and gains 2 when selected, so a line width of 0 is drawn as 1, or
    // 3 when selected.
    const int width = std::max(1, wire.doGetLineWidth()) + (selected ? 2 : 0);
    // The cubic lies within the hull of its ends and control points.
    const float bend = wireBend(from, to);
    // The control points can lie outside the ends: from (0, 0) to (10, 40) the bend is 30, so the
    // hull runs from x -20 to 30.
    const KQPoint2D low{std::min(from.x, to.x - bend), std::min(from.y, to.y)};
    const KQPoint2D high{std::max(from.x + bend, to.x), std::max(from.y, to.y)};
    if (!area.reaches(low, high, DrawnMargin + static_cast<float>(width)))
        return;
    const wxColour colour = selected ? SelectedOutlineColour : wire.doGetColour();
    context.SetPen(wxPen(colour, width, wire.isSelectable() ? wxPENSTYLE_SOLID : wxPENSTYLE_DOT));
    context.StrokePath(wirePath(context, from, to));
}

void KQNetworkControl::drawHandle(wxGraphicsContext& context, const KQPoint2D& at, const wxColour& colour,
                                  int direction, bool dangling) const
{
    if (dangling) {
        // A stub pointing away from the box: the far end is not shown.
        const float stub = direction == Output ? 8.0f : -8.0f;
        context.SetPen(wxPen(colour, 1));
        context.StrokeLine(at.x, at.y, at.x + stub, at.y);
        context.SetBrush(*wxTRANSPARENT_BRUSH);
    } else {
        context.SetPen(wxPen(colour.ChangeLightness(50), 1));
        context.SetBrush(wxBrush(colour));
    }
    // Uses the pen and brush chosen above; the offset of 3.5 centres the circle of 7 on the handle
    // point.
    context.DrawEllipse(at.x - 3.5, at.y - 3.5, 7, 7);
}

void KQNetworkControl::drawRows(wxGraphicsContext& context, const GuiNode& box,
                                const KQNetworkControlObjectData& data) const
{
    const long objectId = data.getObjectId();
    const float width = ObjectWidth(objectId);
    KQPoint2D title;
    // The title row gets an input handle only for a connection of the object itself, and an output
    // handle also when it is marked dangling.
    for (int direction : {Input, Output})
        if (data.doHasAttributeConnection(direction) || (direction == Output && IsObjectHandleDangling(objectId))) {
            handlePoint(direction, objectId, -1, title);
            drawHandle(context, title, wxConnectorColour, direction,
                       direction == Output && IsObjectHandleDangling(objectId));
        }
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    for (int i = 0; i < box.getNumChildren(); ++i) {
        const GuiNode* node = box.getChild(i);
        const KQPoint2D at = getWorldPosition(node);
        if (dynamic_cast<const KQNetworkControlAttributeSeparatorData*>(node->getData())) {
            context.SetPen(wxPen(data.doGetColour().ChangeLightness(70), 1));
            context.StrokeLine(at.x, at.y, at.x + width - 2 * HorizontalPadding, at.y);
            continue;
        }
        const KQNetworkControlAttributeData* row = rowData(node);
        // Child boxes are children of the same node as the rows and are passed over here.
        if (!row)
            continue;
        const AttributeRow& state = m_rows.at(row->getAttributeId());
        // Painted before the name so that the text lies on top, and inset by 1 to leave the box's
        // side edges visible.
        if (state.tinted) {
            context.SetPen(*wxTRANSPARENT_PEN);
            context.SetBrush(wxBrush(data.doGetColour().ChangeLightness(90)));
            context.DrawRectangle(at.x + 1, at.y, width - 2, AttributeHeight);
        }
        wxString name = row->doGetName();
        if (row->doGetIsArray())
            name += "[]";
        // The font has to be set before the text is measured, since the extent is taken with the
        // context's current font.
        context.SetFont(row->doGetIsComputed() ? font.Italic() : font, *wxBLACK);
        double textWidth = 0, textHeight = 0;
        context.GetTextExtent(name, &textWidth, &textHeight);
        context.Clip(at.x + HorizontalPadding, at.y, width - 2 * HorizontalPadding, AttributeHeight);
        context.DrawText(name, at.x + HorizontalPadding + 2, at.y + (AttributeHeight - textHeight) * 0.5);
        // The handles sit on the box's edges, outside the padded text area, and would be cut off
        // if the clip were still set.
        context.ResetClip();
        for (int direction : {Input, Output})
            if (state.shown[direction]) {
                KQPoint2D handle;
                handlePoint(direction, objectId, row->getAttributeId(), handle);
                drawHandle(context, handle, row->doGetColour(), direction, state.dangling[direction]);
            }
    }
}

// Gestures ---------------------------------------------------------------

bool KQNetworkControl::handleAt(int direction, const KQPoint2D& canvas, HandleHit& hit) const
{
    // The hit area is a square reaching 6 canvas units to each side of the handle point, so it
    // scales with the drawn handle.
    const float reach = HandleRadius + 2.0f;
    const auto near = [&](long objectId, long attributeId) {
        KQPoint2D point;
        return handlePoint(direction, objectId, attributeId, point) && std::fabs(canvas.x - point.x) <= reach &&
               std::fabs(canvas.y - point.y) <= reach;
    };
    for (const auto& [attributeId, node] : m_attributeNodes) {
        const KQNetworkControlObjectData* box = objectData(node->getParent());
        if (box && IsAttributeHandleShown(direction, attributeId) && near(box->getObjectId(), attributeId)) {
            hit = {box->getObjectId(), attributeId};
            return true;
        }
    }
    // Title handles are found for output only, reported with attribute id -1. A title handle that
    // is merely dangling, without a connection of the object, is not hit.
    if (direction == Output)
        for (const auto& [objectId, node] : m_objects) {
            const KQNetworkControlObjectData* box = objectData(node);
            if (box && box->doHasAttributeConnection(Output) && near(objectId, -1)) {
                hit = {objectId, -1};
                return true;
            }
        }
    return false;
}

bool KQNetworkControl::beginAttributeDrag(const KQPoint2D& canvas)
{
    if (!doSupportsAttributeConnections())
        return false;
    HandleHit hit;
    // Output handles are tried first. An input handle without a wire has nothing to pick up, so
    // the answer is false and no drag state is changed.
    if (handleAt(Output, canvas, hit)) {
        m_drag = Drag::OutputHandle;
    } else if (handleAt(Input, canvas, hit) && hit.attributeId >= 0 && inputConnector(hit.attributeId)) {
        m_drag = Drag::InputWire;
        // The wire is picked up at its source's end.
        const KQNetworkControlAttributeConnectorData* wire = inputConnector(hit.attributeId);
        // The source is kept as ids, so the drag holds no pointer to a wire that could be deleted
        // before the drop.
        m_dragWireSource = {wire->getObject(0), wire->getAttribute(0)};
    } else {
        return false;
    }
    m_dragHandle = hit;
    m_dragEnd = canvas;
    return true;
}

void KQNetworkControl::endAttributeDrag(const KQPoint2D& canvas)
{
    HandleHit target;
    const bool onInput = handleAt(Input, canvas, target) && target.attributeId >= 0;
    if (m_drag == Drag::OutputHandle) {
        // A drop anywhere but on a shown input handle changes nothing. For a drag from a title
        // handle the attribute id passed on is -1, meaning the object itself.
        if (KQNetworkControlAttributeData* input = onInput ? attributeData(target.attributeId) : nullptr)
            asOneChange([&] { input->doNotifyConnectInput(m_dragHandle.objectId, m_dragHandle.attributeId); });
        return;
    }
    KQNetworkControlAttributeData* pulled = attributeData(m_dragHandle.attributeId);
    // The row may have been removed since the press.
    if (!pulled)
        return;
    // Empty space means neither an input handle nor a box: a wire dropped on a box beside its
    // handles stays connected.
    if (!onInput && !objectAt(canvas)) {
        asOneChange([&] { pulled->doNotifyDisconnectInput(); });
    } else if (KQNetworkControlAttributeData* input = onInput ? attributeData(target.attributeId) : nullptr;
               input && input != pulled) {
        // A local copy, so that the connect uses the source as it was before the disconnect,
        // whatever that call does to the drag members.
        const HandleHit source = m_dragWireSource;
        asOneChange([&] {
            pulled->doNotifyDisconnectInput();
            input->doNotifyConnectInput(source.objectId, source.attributeId);
        });
    }
}

void KQNetworkControl::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (!m_selectedConnector || (key != WXK_DELETE && key != WXK_BACK && key != WXK_NUMPAD_DELETE)) {
        // Lets other handlers have the key when there is no wire to delete or the key is a
        // different one.
        event.Skip();
        return;
    }
    // The row is looked up while the selected wire can still be read. It is null when the wire
    // ends at an object or at a row not shown; then only the selection is cleared.
    KQNetworkControlAttributeData* input = attributeData(m_selectedConnector->getAttribute(1));
    m_selectedConnector = nullptr;
    if (input)
        asOneChange([&] { input->doNotifyDisconnectInput(); });
    Refresh();
}

} // namespace wxUtils
