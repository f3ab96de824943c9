/*
 * Draws a time ruler with a playback band, key marks and a current-frame marker, and turns mouse
 * drags on it into frame changes. A press goes from the hover state, which asks what lies under
 * the pointer, to the drag state, which captures the mouse and calls beginDrag, dragTo and
 * endDrag. These map pixels to frames and write through the virtual setters, so a derived control
 * can keep the data itself. Painting has two stages: a picture of everything but the marker is
 * computed and drawn into a kept layer, then the marker goes on top. Create must succeed before
 * the node manager is used.
 */
#include "editorcontrols/KQTimelineControl.h"

#include "editorcontrols/EditorColours.h"
#include "editorcontrols/GridSteps.h"
#include "widgets/nodecanvas/GuiNodeManager.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace wxUtils {

namespace {

const wxColour DefaultTimelineBackground(70, 70, 70);
const wxColour DefaultRuler(96, 96, 96);
const wxColour DefaultPlaybackRange(110, 150, 200);
// Light enough that the frame numbers read on the ruler.
const wxColour DefaultTicks(235, 235, 235);
const wxColour DefaultFrame(240, 140, 40);
const wxColour DefaultKeys(225, 45, 45);

/// Pixels kept free at both ends of the ruler.
constexpr float Margin = 8.0f;
/// Height of the playback band under the ruler.
constexpr int BandHeight = 12;
/// Pixels around an end of the playback range that grab that end.
constexpr float HandleReach = 5.0f;
constexpr int MachineId = 1;

// Lives on the stack of the press handler, so the drag state has to copy what it needs while it is
// being entered and must not keep the pointer.
struct PressData {
    KQTimelineControl::DragTarget target;
    float x;
};

/// The ruler's one machine: a press starts the drag of what lies under it,
/// which lasts until the release or a lost capture.
class TimelineMachine : public GuiNodeStateMachine {
public:
    static constexpr int DragStateId = 0;

    TimelineMachine(GuiNodeStateManager* states, KQTimelineControl& control) : GuiNodeStateMachine(states)
    {
        setHoverState(new Hover(this, control));
        addState(DragStateId, new Drag(this, control));
    }

private:
    class Hover : public GuiNodeHoverState {
    public:
        Hover(GuiNodeStateMachine* machine, KQTimelineControl& control) : GuiNodeHoverState(machine), m_control(control) {}
        void onLeftButtonDown(GuiNodeEvent& event) override
        {
            PressData press{m_control.dragTargetAt(event.getScreenPosition()),
                            static_cast<float>(event.getScreenPosition().x)};
            if (press.target != KQTimelineControl::DragNone)
                captureState(DragStateId, &press);
        }
        // Right clicks are answered only in the hover state; the drag state does not override this
        // handler.
        void onRightButtonUp(GuiNodeEvent& event) override { m_control.onContextMenuShown(event); }

    private:
        KQTimelineControl& m_control;
    };

    class Drag : public GuiNodeState {
    public:
        Drag(GuiNodeStateMachine* machine, KQTimelineControl& control) : GuiNodeState(machine), m_control(control) {}
        void onStateEnter(GuiNode*, void* data) override
        {
            if (!m_control.HasCapture())
                m_control.CaptureMouse();
            const auto* press = static_cast<const PressData*>(data);
            // Entered without press data, the state starts no operation: the drag target stays
            // DragNone and dragTo ignores the moves that follow.
            if (press)
                m_control.beginDrag(press->target, press->x);
        }
        void onStateExit(GuiNode*) override
        {
            // After a lost capture the window may hold the mouse no longer, and wxWidgets asserts
            // when ReleaseMouse is called without a capture.
            if (m_control.HasCapture())
                m_control.ReleaseMouse();
            m_control.endDrag();
        }
        void onMouseMove(GuiNodeEvent& event) override
        {
            m_control.dragTo(static_cast<float>(event.getScreenPosition().x));
        }
        // Ends nothing itself: onStateExit releases the mouse and closes the operation, so a
        // normal release and a lost capture share one way out.
        void onLeftButtonUp(GuiNodeEvent&) override { releaseState(); }

    private:
        KQTimelineControl& m_control;
    };
};

} // namespace

// These names are the keys both for registering the display items and for looking the colours up
// in onColourSchemeChanged, so both places must go on using the same constants.
const wxString KQTimelineControl::ColourGroup = "Timeline Control";
const wxString KQTimelineControl::BackgroundColour = "Background";
const wxString KQTimelineControl::RulerColour = "Ruler";
const wxString KQTimelineControl::PlaybackRangeColour = "Playback Range";
const wxString KQTimelineControl::TickColour = "Ticks";
const wxString KQTimelineControl::FrameColour = "Current Frame";
const wxString KQTimelineControl::KeyColour = "Keys";

void KQTimelineControl::addDisplayItems(VEK::ColourManager& manager)
{
    editorColours::addDisplayItems(manager, ColourGroup,
                                   {{BackgroundColour, DefaultTimelineBackground},
                                    {RulerColour, DefaultRuler},
                                    {PlaybackRangeColour, DefaultPlaybackRange},
                                    {TickColour, DefaultTicks},
                                    {FrameColour, DefaultFrame},
                                    {KeyColour, DefaultKeys}});
}

// There is no native window yet, so this only fills the colours; the handle check in
// onColourSchemeChanged skips the repaint.
KQTimelineControl::KQTimelineControl() { onColourSchemeChanged(); }

KQTimelineControl::~KQTimelineControl()
{
    if (m_observingColours)
        editorColours::stopObserving(this);
    // A drag still going ends now (a derived control has gone already, so
    // it ends its own drags in its destructor: `endDrag`).
    if (getNodeManager())
        getNodeManager()->getStateManager()->releaseState();
    // Covers a drag begun by calling beginDrag directly, which no state knows about; after a drag
    // that has already ended it does nothing. Virtual calls made from here reach this class's
    // versions, not those of a derived control.
    endDrag();
}

// The order matters: the base call comes first because the node manager is used right after it,
// the machine is registered before the root node fetches it by id, and observing colours comes
// last. If the base call fails, nothing has been registered and the destructor has no observer to
// remove.
bool KQTimelineControl::Create(wxWindow* parent, long style)
{
    if (!GuiNodeWindow::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, static_cast<unsigned long>(style)))
        return false;
    GuiNodeManager& manager = *getNodeManager();
    manager.registerStateMachine(MachineId, new TimelineMachine(manager.getStateManager(), *this));
    m_backgroundNode = new GuiNode(nullptr, nullptr, manager.getStateMachine(MachineId));
    manager.setRoot(m_backgroundNode);
    // The mapping between frames and pixels knows only the client width and the frame range, so a
    // panned or scaled canvas would put drawing and hit tests out of step.
    setPanType(PAN_NONE);
    setScaleType(SCALE_NONE);
    SetMinSize(wxSize(-1, GetCharHeight() + BandHeight + 12));
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &KQTimelineControl::onCaptureLost, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Skip lets the other size handlers run too. The whole window is repainted because every
        // frame's column depends on the width.
        event.Skip();
        Refresh();
    });
    m_observingColours = editorColours::observe(this);
    return true;
}

// ---- geometry -----------------------------------------------------------------

KQTimelineControl::FrameColumns KQTimelineControl::frameColumns()
{
    const float start = doGetStartFrame();
    // The lower bounds keep the mapping finite when start and end are equal or the window is
    // narrower than its margins. With a client width of 416 and frames 0 to 100, the width is 400
    // and frame 25 falls at 8 + 0.25 * 400 = 108.
    return {start, std::max(doGetEndFrame() - start, 1e-6f),
            std::max(static_cast<float>(GetClientSize().x) - 2.0f * Margin, 1.0f)};
}

float KQTimelineControl::FrameColumns::pixelOf(float frame) const { return Margin + (frame - start) / span * width; }

float KQTimelineControl::frameToPixel(float frame) { return frameColumns().pixelOf(frame); }

// The inverse of pixelOf; its bounds on span and width must match those in frameColumns, or a drag
// would land beside the pointer. The result is not limited to the range: in the 416 pixel example
// x = 0 gives frame -2, which snapped then clamps.
float KQTimelineControl::pixelToFrame(float x)
{
    const float start = doGetStartFrame();
    const float span = std::max(doGetEndFrame() - start, 1e-6f);
    const float width = std::max(static_cast<float>(GetClientSize().x) - 2.0f * Margin, 1.0f);
    return start + (x - Margin) / width * span;
}

int KQTimelineControl::doGetRulerHeight() { return std::max(GetClientSize().y - BandHeight, 1); }

KQTimelineControl::DragTarget KQTimelineControl::dragTargetAt(const wxPoint& client)
{
    if (client.y < doGetRulerHeight())
        return DragFrame;
    const float startX = frameToPixel(doGetPlaybackStartFrame());
    const float endX = frameToPixel(doGetPlaybackEndFrame());
    const float x = static_cast<float>(client.x);
    const float toStart = std::abs(x - startX), toEnd = std::abs(x - endX);
    // Handles are tested before the band, so they can be grabbed from inside the range as well.
    // When both ends are in reach the nearer one wins, and the start wins a tie.
    if (toStart <= HandleReach || toEnd <= HandleReach)
        return toStart <= toEnd ? DragPlaybackStart : DragPlaybackEnd;
    if (x > startX && x < endX)
        return DragPlaybackRange;
    // Beside the playback range the band acts like the ruler, so a press never yields DragNone.
    return DragFrame;
}

// Every point hits the one node, so its machine hears the mouse wherever it is in the window.
GuiNode* KQTimelineControl::doPointHitTest(const KQutils::KQPoint2D&) { return m_backgroundNode; }

// ---- dragging -----------------------------------------------------------------

float KQTimelineControl::snapped(float frame)
{
    // std::clamp requires its lower bound not to exceed the upper one; the max ensures that when
    // the end frame lies before the start, and every frame then becomes the start.
    frame = std::clamp(frame, doGetStartFrame(), std::max(doGetStartFrame(), doGetEndFrame()));
    return doGetSnapToFrames() ? std::round(frame) : frame;
}

void KQTimelineControl::beginDrag(DragTarget target, float pointerX)
{
    if (target == DragNone)
        return;
    // Closes a drag still open, so that each onOperationBegin is matched by an onOperationEnd.
    endDrag();
    m_drag = target;
    m_dragStartFrame = snapped(pixelToFrame(pointerX));
    m_dragStartPlaybackStart = doGetPlaybackStartFrame();
    m_dragStartPlaybackEnd = doGetPlaybackEndFrame();
    onOperationBegin();
    // Applies the press position at once: a click without movement already sets the frame and
    // reports one step.
    dragTo(pointerX);
}

void KQTimelineControl::dragTo(float pointerX)
{
    const float frame = snapped(pixelToFrame(pointerX));
    switch (m_drag) {
    case DragNone:
        return;
    case DragFrame:
        doSetFrame(frame);
        break;
    case DragPlaybackStart:
        // The other end is read afresh and acts as a stop: with a range of 10 to 80, dragging the
        // start to 95 leaves it at 80.
        doSetPlaybackStartFrame(std::min(frame, doGetPlaybackEndFrame()));
        break;
    case DragPlaybackEnd:
        doSetPlaybackEndFrame(std::max(frame, doGetPlaybackStartFrame()));
        break;
    case DragPlaybackRange: {
        // The range keeps its length and stays within the whole range.
        const float lowest = doGetStartFrame() - m_dragStartPlaybackStart;
        const float highest = doGetEndFrame() - m_dragStartPlaybackEnd;
        // The bounds include zero so that the clamp stays valid even if the playback range already
        // sticks out of the whole range. Example: with 10 to 80 inside 0 to 100, pressing at 40
        // and moving to 98 asks for 58, but only 20 are left, giving 30 to 100.
        const float moved = std::clamp(frame - m_dragStartFrame, std::min(lowest, 0.0f), std::max(highest, 0.0f));
        // Both ends are computed from their values at the press, not from the last step, so
        // rounding cannot add up and the pointer can return to where it began.
        doSetPlaybackStartFrame(m_dragStartPlaybackStart + moved);
        doSetPlaybackEndFrame(m_dragStartPlaybackEnd + moved);
        break;
    }
    }
    // Called after the setters, so an owner reading the frames here sees the new ones.
    onOperationDuring();
    Refresh();
}

void KQTimelineControl::endDrag()
{
    if (m_drag == DragNone)
        return;
    // Cleared before the hook runs, so a nested endDrag returns at once and the operation ends
    // only once.
    m_drag = DragNone;
    onOperationEnd();
    if (GetHandle())
        Refresh();
}

void KQTimelineControl::onCaptureLost(wxMouseCaptureLostEvent&)
{
    if (GuiNodeManager* manager = getNodeManager())
        manager->getStateManager()->releaseState();
    // Does nothing if leaving the drag state has already ended the operation.
    endDrag();
}

void KQTimelineControl::onContextMenuShown(GuiNodeEvent&) {}

wxString KQTimelineControl::doFormatFrame(float frame) { return gridLabel(frame); }

// ---- drawing ------------------------------------------------------------------

void KQTimelineControl::onColourSchemeChanged()
{
    auto colour = [](const wxString& name, const wxColour& fallback) {
        return editorColours::activeColour(ColourGroup, {name, fallback});
    };
    m_colours.background = colour(BackgroundColour, DefaultTimelineBackground);
    m_colours.ruler = colour(RulerColour, DefaultRuler);
    m_colours.playbackRange = colour(PlaybackRangeColour, DefaultPlaybackRange);
    m_colours.ticks = colour(TickColour, DefaultTicks);
    m_colours.frame = colour(FrameColour, DefaultFrame);
    m_colours.keys = colour(KeyColour, DefaultKeys);
    if (GetHandle())
        Refresh();
}

void KQTimelineControl::doRender(wxDC& dc)
{
    auto* memory = dynamic_cast<wxMemoryDC*>(&dc);
    if (!memory)
        return;
    const wxSize size = GetClientSize();
    // The drawing functions are static and the lambda captures nothing: whatever they draw must be
    // a member of RulerPicture. A value read from elsewhere could change without the kept layer
    // noticing.
    m_rulerLayer.paint(*memory, size, m_colours.background, rulerPicture(size),
                       [](wxGraphicsContext& gc, const RulerPicture& picture) {
                           gc.Clip(0, 0, picture.size.x, picture.size.y);
                           renderRuler(gc, picture);
                           renderPlaybackRange(gc, picture);
                           renderKeys(gc, picture);
                       });
    showKeptLayer(m_rulerLayer);
    // Created only after the layer is painted, so the marker lies over the ruler, band and keys.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(*memory));
    if (!gc)
        return;
    gc->Clip(0, 0, size.x, size.y);
    renderFrameMarker(*gc, size);
}

KQTimelineControl::RulerPicture KQTimelineControl::rulerPicture(const wxSize& size)
{
    RulerPicture picture;
    picture.size = size;
    picture.colours = m_colours;
    picture.font = GetFont();
    picture.rulerHeight = doGetRulerHeight();
    const float start = doGetStartFrame(), end = doGetEndFrame();
    // The frames' columns read once for the whole picture.
    const FrameColumns columns = frameColumns();
    picture.rulerLeft = columns.pixelOf(start);
    picture.rulerRight = columns.pixelOf(end);
    const int usable = std::max(size.x - 2 * static_cast<int>(Margin), 1);
    // The half pixel centres a line one pixel wide on a pixel column, so it is not smeared over
    // two.
    const auto column = [&](float frame) { return std::round(columns.pixelOf(frame)) + 0.5; };
    // Whole frames get short ticks while they are at least 4 pixels apart.
    for (float frame : gridLines(start, end, usable, 4))
        picture.shortTicks.push_back(column(frame));
    // With 0 to 100 over 400 pixels, 60 pixels are 15 frames, so labels stand at the round step of
    // 20 frames, 80 pixels apart.
    for (float frame : gridLines(start, end, usable, doGetLabelSpacing())) {
        picture.longTicks.push_back(column(frame));
        picture.labels.emplace_back(column(frame), doFormatFrame(frame));
    }
    picture.playbackStartX = columns.pixelOf(doGetPlaybackStartFrame());
    picture.playbackEndX = columns.pixelOf(doGetPlaybackEndFrame());
    // Keys in the shown range; keys closer than a pixel share one mark.
    for (float frame : doGetKeyFrames()) {
        if (frame < start || frame > end)
            continue;
        const double x = std::round(columns.pixelOf(frame));
        // Compares with the last mark only, which relies on the keys coming in ascending order.
        // With 0 to 1000 over 400 pixels, frames 100 and 101 fall at 48 and 48.4 and share column
        // 48.
        if (picture.keyColumns.empty() || picture.keyColumns.back() != x)
            picture.keyColumns.push_back(x);
    }
    return picture;
}

void KQTimelineControl::renderRuler(wxGraphicsContext& gc, const RulerPicture& picture)
{
    const int rulerHeight = picture.rulerHeight;
    const Colours& colours = picture.colours;
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(colours.ruler));
    gc.DrawRectangle(picture.rulerLeft, 0, picture.rulerRight - picture.rulerLeft, rulerHeight);
    gc.SetPen(wxPen(colours.ticks, 1));
    gc.SetFont(picture.font, colours.ticks);
    // Each row of ticks is stroked as one path (they never overlap), not a
    // line at a time.
    const auto strokeTicks = [&](const std::vector<double>& columns, double length) {
        if (columns.empty())
            return;
        wxGraphicsPath ticks = gc.CreatePath();
        for (double x : columns) {
            ticks.MoveToPoint(x, rulerHeight - length);
            ticks.AddLineToPoint(x, rulerHeight);
        }
        gc.StrokePath(ticks);
    };
    strokeTicks(picture.shortTicks, 4);
    strokeTicks(picture.longTicks, 10);
    for (const auto& [x, label] : picture.labels) {
        // A label that would run off the right edge stands left of its tick.
        double width = 0, height = 0;
        gc.GetTextExtent(label, &width, &height);
        // In a window 416 pixels wide the tick of the last frame is at 408.5, so a label wider
        // than 5.5 pixels moves to its left.
        gc.DrawText(label, x + 2 + width > picture.size.x ? x - 2 - width : x + 2, 1);
    }
}

void KQTimelineControl::renderPlaybackRange(wxGraphicsContext& gc, const RulerPicture& picture)
{
    const int top = picture.rulerHeight;
    const double startX = picture.playbackStartX, endX = picture.playbackEndX;
    const int height = picture.size.y;
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(picture.colours.playbackRange));
    // At least one pixel wide, so a playback range whose ends coincide still shows.
    gc.DrawRectangle(startX, top + 2, std::max(endX - startX, 1.0), height - top - 4);
    gc.SetBrush(wxBrush(picture.colours.playbackRange.ChangeLightness(60)));
    for (double x : {startX, endX})
        gc.DrawRectangle(x - 2, top + 1, 4, height - top - 2);
}

void KQTimelineControl::renderKeys(wxGraphicsContext& gc, const RulerPicture& picture)
{
    // A bar across the band and the ruler's tick row for each key mark.
    const int top = picture.rulerHeight - 6;
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(picture.colours.keys));
    for (double x : picture.keyColumns)
        gc.DrawRectangle(x - 1, top, 3, picture.size.y - top - 1);
}

wxRect KQTimelineControl::frameMarkerArea(float frame)
{
    const int x = static_cast<int>(std::round(frameToPixel(frame)));
    // The line is 2 pixels wide; the label's box reaches width + 5 right.
    return {x - 3, 0, textWidthBound(doFormatFrame(frame)) + 12, GetClientSize().y};
}

void KQTimelineControl::refreshFrameMarker()
{
    if (!GetHandle())
        return;
    const wxRect area = frameMarkerArea(doGetFrame());
    if (m_markerArea.IsEmpty())
        GuiNodeWindow::Refresh(false, nullptr);
    else
        GuiNodeWindow::Refresh(false, &wxRect(area).Union(m_markerArea));
}

void KQTimelineControl::renderFrameMarker(wxGraphicsContext& gc, const wxSize& size)
{
    const float frame = doGetFrame();
    // Noted at each paint, so the next refreshFrameMarker knows which pixels may still show the
    // marker.
    m_markerArea = cursorAreaAfterPaint(m_markerArea, frameMarkerArea(frame));
    const double x = std::round(frameToPixel(frame)) + 0.5;
    gc.SetPen(wxPen(m_colours.frame, 2));
    gc.StrokeLine(x, 0, x, size.y);
    const wxString label = doFormatFrame(frame);
    double width = 0, height = 0;
    gc.SetFont(GetFont(), *wxBLACK);
    gc.GetTextExtent(label, &width, &height);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(m_colours.frame));
    // The box is 4 pixels wider than the text, which starts 2 pixels inside it; frameMarkerArea
    // counts on these sizes.
    gc.DrawRectangle(x + 1, 0, width + 4, height + 2);
    gc.DrawText(label, x + 3, 1);
}

} // namespace wxUtils
