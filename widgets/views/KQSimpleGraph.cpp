// The simple graph: axes, channels, the ring of frames, painting and the
// controller's wiring. Its states are in KQSimpleGraphStates.cpp.
#include "widgets/views/KQSimpleGraph.h"

#include "widgets/GUIServices.h"
#include "widgets/drawing/KQFastBufferedDC.h"
#include "widgets/statemachine/GuiController.h"
#include "widgets/utils/CLocaleFormat.h"
#include "widgets/views/KQSimpleGraphStates.h"

#include <wx/dcscreen.h>

#include <algorithm>
#include <limits>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQSimpleGraphEvent, wxNotifyEvent);
wxIMPLEMENT_DYNAMIC_CLASS(KQSimpleGraph, KQWindow);
wxDEFINE_EVENT(wxUTILS_EVT_SIMPLEGRAPH_FRAMEMARKER_CHANGING, KQSimpleGraphEvent);
wxDEFINE_EVENT(wxUTILS_EVT_SIMPLEGRAPH_FRAMEMARKER_CHANGED, KQSimpleGraphEvent);
wxDEFINE_EVENT(wxUTILS_EVT_SIMPLEGRAPH_FRAMEMARKER_CANCELLED, KQSimpleGraphEvent);
wxDEFINE_EVENT(wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CHANGING, KQSimpleGraphEvent);
wxDEFINE_EVENT(wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CHANGED, KQSimpleGraphEvent);
wxDEFINE_EVENT(wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CANCELLED, KQSimpleGraphEvent);
wxDEFINE_EVENT(wxUTILS_EVT_SIMPLEGRAPH_RULER_CHANGED, KQSimpleGraphEvent);

namespace {
// Starting value for minimums and, negated, for maximums, so the first real value replaces both.
constexpr float GraphInfinity = std::numeric_limits<float>::infinity();
} // namespace

// ---- axes -------------------------------------------------------------------------

const wxString KQSimpleGraphAxes::DefaultYLabelFormat = "%.2f";

// m_yLabelFormat is left out on purpose of this list of fields: an object that is assigned to
// keeps its own label format.
KQSimpleGraphAxes& KQSimpleGraphAxes::operator=(const KQSimpleGraphAxes& other)
{
    m_plotRegion = other.m_plotRegion;
    m_numSamples = other.m_numSamples;
    m_minY = other.m_minY;
    m_maxY = other.m_maxY;
    m_k = other.m_k;
    m_range = other.m_range;
    return *this;
}

void KQSimpleGraphAxes::setRangeY(float minimum, float maximum, float k)
{
    m_minY = minimum;
    m_maxY = maximum;
    m_k = k;
    m_range.set(minimum, maximum, k);
}

// A rejected format is replaced by the default, not by the one set before. The check matters
// because formatYLabel passes exactly one float to whatever format is stored.
bool KQSimpleGraphAxes::setYLabelFormat(const wxString& format)
{
    const bool accepted = isSingleFloatFormat(format);
    m_yLabelFormat = accepted ? format : DefaultYLabelFormat;
    return accepted;
}

wxString KQSimpleGraphAxes::formatYLabel(float value) const { return formatFloatInCLocale(m_yLabelFormat, value); }

// Spreads the samples evenly from the left edge to the right. With 101 samples between pixels 10
// and 210, x 50 gives t 0.5 and pixel 110.
float KQSimpleGraphAxes::graphToScreenX(float x) const
{
    // With fewer than two samples every x maps to the left edge.
    const float t = m_numSamples > 1 ? x / static_cast<float>(m_numSamples - 1) : 0.0f;
    return (1.0f - t) * static_cast<float>(m_plotRegion.GetLeft()) + t * static_cast<float>(m_plotRegion.GetRight());
}

// m_range turns the value into a fraction of the height, 0 at the bottom and 1 at the top. Pixel
// rows grow downwards, hence the blend from bottom to top.
float KQSimpleGraphAxes::graphToScreenY(float y) const
{
    const float f = m_range.yTox(y);
    return (1.0f - f) * static_cast<float>(m_plotRegion.GetBottom()) + f * static_cast<float>(m_plotRegion.GetTop());
}

// Inverse of graphToScreenX: pixel 110 in a plot from 10 to 210 with 101 samples gives 100 * 100 /
// 200 = 50. The result is not clamped, so a pixel left of the plot gives a negative position.
float KQSimpleGraphAxes::screenToGraphX(float x) const
{
    const float span = static_cast<float>(m_plotRegion.GetRight() - m_plotRegion.GetLeft());
    if (span == 0.0f)
        return 0.0f;
    return static_cast<float>(m_numSamples - 1) * (x - static_cast<float>(m_plotRegion.GetLeft())) / span;
}

float KQSimpleGraphAxes::screenToGraphY(float y) const
{
    // Top minus bottom is negative, and so is y minus bottom inside the plot, which makes the
    // fraction positive: with top 10 and bottom 110, row 60 gives -50 / -100 = 0.5. A plot without
    // height would divide by zero and yields the minimum instead.
    const float span = static_cast<float>(m_plotRegion.GetTop() - m_plotRegion.GetBottom());
    if (span == 0.0f)
        return m_minY;
    return m_range.xToy((y - static_cast<float>(m_plotRegion.GetBottom())) / span);
}

void KQSimpleGraphAxes::graphToScreen(float& x, float& y) const
{
    x = graphToScreenX(x);
    y = graphToScreenY(y);
}

void KQSimpleGraphAxes::screenToGraph(float& x, float& y) const
{
    x = screenToGraphX(x);
    y = screenToGraphY(y);
}

// ---- channel ---------------------------------------------------------------------

KQSimpleGraphChannel::KQSimpleGraphChannel(KQSimpleGraph* owner, const wxColour& colour_, const wxString& name_,
                                           int flags_, int size)
    : graph(owner), name(name_), flags(flags_), samples(static_cast<size_t>(size)), points(static_cast<size_t>(size)),
      colour(colour_), pen(colour_, 1, (flags_ & SeparateSeries) ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID)
{
    reset();
}

void KQSimpleGraphChannel::reset()
{
    std::fill(samples.begin(), samples.end(), 0.0f);
    std::fill(points.begin(), points.end(), wxPoint(0, 0));
    // Inverted limits stand for a channel without values: after a first value of 3,
    // addValueToChannel has set both to 3.
    minimum = GraphInfinity;
    maximum = -GraphInfinity;
}

// ---- graph: creation -------------------------------------------------------------

KQSimpleGraph::KQSimpleGraph(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                             unsigned long kqStyle, const wxString& name)
{
    Create(parent, id, pos, size, kqStyle, name);
}

KQSimpleGraph::~KQSimpleGraph()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    // The controller and its states were built with references to this graph, so they go first,
    // while the other members still exist.
    m_controller.reset();
    m_bufferedDC.reset();
    m_channels.clear();
    m_frames.clear();
}

bool KQSimpleGraph::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           unsigned long kqStyle, const wxString& name)
{
    if (!KQWindow::Create(parent, id, pos, size, kqStyle, name))
        return false;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        // There are no slots at first, so values are accepted but not stored. setDataBufferSize
        // creates the slots and puts both points in place.
        m_dataBufferSize = 0;
        m_frames.clear();
        m_writePoint = 0;
        m_readPoint = 1;
        resetExtremes();
    }
    // onPaint dereferences this buffer without a test, so it has to exist before the paint handler
    // is bound below.
    m_bufferedDC = std::make_unique<KQFastBufferedDC>(this, true);
    m_controller = std::make_unique<GuiController>("KQSimpleGraph", this);
    registerGraphControlStates();
    m_controller->connectToEvents(GuiController::ConnectMouse | GuiController::ConnectKeys |
                                  GuiController::ConnectFocus);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SIZE, &KQSimpleGraph::onSize, this);
    // Together with wxBG_STYLE_PAINT this stops the background from being erased before a paint,
    // which would flicker. paintGraph fills the whole client area itself.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_PAINT, &KQSimpleGraph::onPaint, this);
    // wxWidgets asserts when a window that captured the mouse loses it without handling this
    // event.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &KQSimpleGraph::onCaptureLost, this);
    return true;
}

// The ids registered here are the ones getStateIfClicked returns, so a new draggable part needs an
// entry in both. Hover is the resting state, and it is made current before Create connects the
// controller to events.
void KQSimpleGraph::registerGraphControlStates()
{
    m_controller->registerState(HoverStateId, new KQSimpleGraphStates::HoverState(*this));
    m_controller->registerState(DragFrameMarkerStateId, new KQSimpleGraphStates::DragFrameMarkerState(*this));
    m_controller->registerState(DragValueMarkerStateId, new KQSimpleGraphStates::DragValueMarkerState(*this));
    m_controller->setCurrentState(HoverStateId, nullptr);
}

void KQSimpleGraph::onSize(wxSizeEvent& event)
{
    // The plot is scaled to the client size, so a resize moves everything and the whole window is
    // repainted. Skip lets other size handlers run too.
    Refresh(false);
    event.Skip();
}

void KQSimpleGraph::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // A drag that loses the pointer ends where it is.
    if (m_controller && m_controller->getCurrentState() != HoverStateId)
        m_controller->setCurrentState(HoverStateId, nullptr);
}

void KQSimpleGraph::requestRepaint()
{
    // CallAfter queues the refresh for the event loop, so it runs on the main thread even when the
    // request comes from another one.
    CallAfter([this] { Refresh(false); });
}

// Handlers run before this returns, and many accessors of the graph take m_lock. A std::mutex
// cannot be locked twice by one thread, so do not send events while holding it.
void KQSimpleGraph::sendGraphEvent(wxEventType type, const wxPoint& point)
{
    KQSimpleGraphEvent event(type, GetId());
    event.SetEventObject(this);
    event.setPoint(point);
    GetEventHandler()->ProcessEvent(event);
}

// ---- graph: channels and frames --------------------------------------------------

void KQSimpleGraph::resetExtremes()
{
    // As in a channel, inverted limits mean no value yet; updateAxes notices them by low being
    // greater than high.
    m_minValue = GraphInfinity;
    m_maxValue = -GraphInfinity;
    // Totals start from zero instead, so the stacked range contains zero: totals between 5 and 9
    // give a range of 0 to 9.
    m_minTotal = m_maxTotal = 0.0f;
}

void KQSimpleGraph::addChannel(const wxColour& colour, const wxString& name, int flags)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    // The channel is created with the present buffer size, so its samples can be indexed with the
    // same slots as m_frames.
    m_channels.push_back(std::make_unique<KQSimpleGraphChannel>(this, colour, name, flags, m_dataBufferSize));
}

// Flips the flag and nothing else. The value extremes stay as they are until
// recalculateChannelMaximums, and slot totals keep what was added while the channel was enabled or
// disabled.
bool KQSimpleGraph::setChannelEnabled(int index, bool enabled)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_channels.size()))
        return false;
    m_channels[index]->enabled = enabled;
    return true;
}

int KQSimpleGraph::getNumEnabledChannels() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(
        std::count_if(m_channels.begin(), m_channels.end(), [](const auto& c) { return c->enabled; }));
}

int KQSimpleGraph::getNumChannels() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_channels.size());
}

// Writes into the slot at the write point. Call it once per channel and frame: a second call
// replaces the sample but still adds to the total, so 2 and then 3 leave sample 3 and total 5. The
// extremes just widen here; values that the ring overwrites leave them when
// recalculateChannelMaximums runs.
bool KQSimpleGraph::addValueToChannel(int index, float value)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_channels.size()))
        return false;
    if (m_dataBufferSize == 0)
        return true; // no slot to write into yet
    KQSimpleGraphChannel& c = *m_channels[index];
    c.samples[m_writePoint] = value;
    if (value > c.maximum) {
        c.maximum = value;
        if (c.enabled && value > m_maxValue)
            m_maxValue = value;
    }
    if (value < c.minimum) {
        c.minimum = value;
        if (c.enabled && value < m_minValue)
            m_minValue = value;
    }
    // A separate series is not stacked on the others, and a disabled channel is not drawn, so
    // neither belongs in the total.
    if (c.isSeparate() || !c.enabled)
        return true;
    // The total is tested after each value, so partial sums count as well: -5 followed by 8 sets
    // the minimum to -5 and the maximum to 3. In stacked view the curves pass through such partial
    // sums.
    float& total = m_frames[m_writePoint].total;
    total += value;
    if (total > m_maxTotal)
        m_maxTotal = total;
    else if (total < m_minTotal)
        m_minTotal = total;
    return true;
}

void KQSimpleGraph::addFrameNumber(int frame)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (!m_frames.empty())
        m_frames[m_writePoint].frameNumber = frame;
}

void KQSimpleGraph::addMarkerLine()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (!m_frames.empty())
        m_frames[m_writePoint].markerLine = true;
}

// Clears the frame number, marker line and total of the slot being written. The channels' samples
// in that slot stay until new values replace them.
void KQSimpleGraph::resetFrame()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (!m_frames.empty())
        m_frames[m_writePoint] = FrameSlot{};
}

// Takes a raw slot index, unlike getFrameAtPosition, which counts from the read point. An index
// outside the buffer gives 0.
int KQSimpleGraph::getFrameNumberAtPoint(int slot) const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return slot >= 0 && slot < m_dataBufferSize ? m_frames[slot].frameNumber : 0;
}

// Moves the ring on by one. The slot after the write point holds the oldest frame, so reading
// starts there: with 5 slots, going on from slot 4 writes to slot 0 and reads from slot 1. The
// slot being written is not among the drawn ones. Its frame data is cleared, but a channel that
// gets no value keeps its old sample there.
void KQSimpleGraph::nextFrame()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_dataBufferSize == 0)
        return;
    m_writePoint = wrap(m_writePoint + 1);
    m_readPoint = wrap(m_writePoint + 1);
    m_frames[m_writePoint] = FrameSlot{};
}

// Keeps the read point one slot behind the write point in ring order: in 5 slots, write point 4
// gives read point 0. The slot's contents are not cleared, in contrast to nextFrame, and an index
// outside the buffer is ignored.
void KQSimpleGraph::setWritePoint(int index)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (index < 0 || index >= m_dataBufferSize)
        return;
    m_writePoint = index;
    m_readPoint = index + 1 >= m_dataBufferSize ? 0 : index + 1;
}

void KQSimpleGraph::setReadPoint(int index)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (index < 0 || index >= m_dataBufferSize)
        return;
    m_readPoint = index;
    // The same pairing seen from the other side: in 5 slots, read point 0 gives write point 4.
    m_writePoint = index - 1 < 0 ? m_dataBufferSize - 1 : index - 1;
}

int KQSimpleGraph::getWritePoint() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_writePoint;
}

int KQSimpleGraph::getReadPoint() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_readPoint;
}

// Samples, points and frame slots change size together under the lock, because one index is used
// for them all. A negative size becomes 0. Setting the size the graph already has skips the
// allocation but still clears the data.
void KQSimpleGraph::setDataBufferSize(int size)
{
    size = std::max(0, size);
    const std::lock_guard<std::mutex> lock(m_lock);
    if (size != m_dataBufferSize) {
        m_dataBufferSize = size;
        for (auto& c : m_channels) {
            c->samples.assign(static_cast<size_t>(size), 0.0f);
            c->points.assign(static_cast<size_t>(size), wxPoint(0, 0));
        }
        m_frames.assign(static_cast<size_t>(size), FrameSlot{});
    }
    // The lock is held here, so the locking resetAllChannels would hang.
    resetAllChannelsUnlocked();
}

int KQSimpleGraph::getDataBufferSize() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_dataBufferSize;
}

int KQSimpleGraph::getMemoryAllocation() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    // Counts samples, not bytes: 3 channels of 100 slots give 300.
    return static_cast<int>(m_channels.size()) * m_dataBufferSize;
}

void KQSimpleGraph::resetAllChannels()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    resetAllChannelsUnlocked();
}

// The caller must hold m_lock.
void KQSimpleGraph::resetAllChannelsUnlocked()
{
    for (auto& c : m_channels)
        c->reset();
    m_writePoint = 0;
    // With a single slot, index 1 would lie outside the buffer.
    m_readPoint = m_dataBufferSize > 1 ? 1 : 0;
    resetExtremes();
    std::fill(m_frames.begin(), m_frames.end(), FrameSlot{});
}

// Rebuilds the extremes from what the buffer holds now, so values the ring has overwritten no
// longer count. Slots not written since a reset hold 0 and take part too. Disabled channels get
// fresh limits of their own but stay out of the graph's.
void KQSimpleGraph::recalculateChannelMaximums()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    resetExtremes();
    for (auto& c : m_channels) {
        if (c->samples.empty()) {
            c->minimum = c->maximum = 0.0f;
        } else {
            const auto [low, high] = std::minmax_element(c->samples.begin(), c->samples.end());
            c->minimum = *low;
            c->maximum = *high;
        }
        if (c->enabled) {
            m_minValue = std::min(m_minValue, c->minimum);
            m_maxValue = std::max(m_maxValue, c->maximum);
        }
    }
    // Every slot counts, the first one included.
    for (const FrameSlot& slot : m_frames) {
        if (slot.total > m_maxTotal)
            m_maxTotal = slot.total;
        else if (slot.total < m_minTotal)
            m_minTotal = slot.total;
    }
}

// After a reset this is +infinity, and getMaxValue -infinity, until an enabled channel stores a
// value or the extremes are recalculated.
float KQSimpleGraph::getMinValue() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_minValue;
}

float KQSimpleGraph::getMaxValue() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_maxValue;
}

float KQSimpleGraph::getMinTotal() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_minTotal;
}

float KQSimpleGraph::getMaxTotal() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_maxTotal;
}

bool KQSimpleGraph::getChannelExtremes(int index, float& minimum, float& maximum) const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_channels.size()))
        return false;
    minimum = m_channels[index]->minimum;
    maximum = m_channels[index]->maximum;
    return true;
}

// Returns a copy of the window positions that drawChannel stored, oldest frame first. They date
// from the last paint that drew this channel and are (0, 0) before that. One slot is being written
// and has no point, so 5 slots give 4 points.
std::vector<wxPoint> KQSimpleGraph::getChannelPoints(int index) const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_channels.size()) || m_dataBufferSize < 2)
        return {};
    const auto& points = m_channels[index]->points;
    return std::vector<wxPoint>(points.begin(), points.begin() + (m_dataBufferSize - 1));
}

void KQSimpleGraph::setMaxK(float value)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_maxK = value;
    // A smaller limit also pulls the present value in, on either side: limit 2 turns -3 into -2.
    // Refresh merely marks the window for a later paint, so paintGraph does not wait for the lock
    // held here.
    if (m_axes.getK() > m_maxK) {
        m_axes.setK(m_maxK);
        Refresh(false);
    } else if (m_axes.getK() < -m_maxK) {
        m_axes.setK(-m_maxK);
        Refresh(false);
    }
}

// Stores the frame number and not a slot, so the marker travels with its frame as the ring moves
// and is no longer drawn once that frame has been overwritten. It neither repaints nor sends an
// event.
void KQSimpleGraph::markAsCurrentPosition(int frame)
{
    m_frameMarkerShown = true;
    m_currentFrameMarker = frame;
}

// Position 0 is the oldest frame. With 5 slots and read point 3, a frame in slot 0 is at position
// 2. The slot being written is not searched, the first match wins, and -1 means the frame is not
// there.
int KQSimpleGraph::getPositionOfFrame(int frame) const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    for (int p = 0; p + 1 < m_dataBufferSize; ++p)
        if (m_frames[wrap(m_readPoint + p)].frameNumber == frame)
            return p;
    return -1;
}

int KQSimpleGraph::getFrameAtPosition(int position) const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_dataBufferSize < 2)
        return 0;
    // 5 slots have the positions 0 to 3, so a drag beyond either edge ends at the oldest or newest
    // finished frame.
    position = std::clamp(position, 0, m_dataBufferSize - 2);
    return m_frames[wrap(m_readPoint + position)].frameNumber;
}

// ---- graph: geometry ----------------------------------------------------------------

wxRect KQSimpleGraph::getGraphRenderRegion() const
{
    const wxSize client = GetClientSize();
    wxRect region = wxRect(client).Deflate(4);
    if (m_viewMode == ViewSeparate)
        return region;
    if (hasKQStyle(KQSG_VALUE_LABELS)) {
        const wxString low = m_axes.formatYLabel(m_axes.getMinY());
        const wxString high = m_axes.formatYLabel(m_axes.getMaxY());
        wxScreenDC dc;
        dc.SetFont(GUIServices::getInstance()->getStandardFont());
        // The string with more characters is measured, which approximates the wider one. A screen
        // DC is used because the region is also needed without a DC at hand.
        const int labelWidth = dc.GetTextExtent(high.length() > low.length() ? high : low).x;
        // wxRect::SetLeft moves the rectangle and keeps its width, while SetRight changes the
        // width, so the left edge has to be set first. A client width of 400 and a label of 40
        // give a plot from 48 to 391.
        region.SetLeft(labelWidth + 8);
        region.SetRight(client.x - 9);
    }
    if (hasKQStyle(KQSG_EXP_RULER))
        region.SetRight(region.GetRight() - 12);
    return region;
}

// Empty when there is no ruler to show. In a client 400 wide without labels the ruler covers
// pixels 385 to 396, next to a plot that getGraphRenderRegion ends at 383.
wxRect KQSimpleGraph::getExpRulerRegion() const
{
    if (!hasKQStyle(KQSG_EXP_RULER) || m_viewMode == ViewSeparate)
        return wxRect();
    const wxRect inner = wxRect(GetClientSize()).Deflate(4);
    return wxRect(inner.GetRight() - 10, inner.y, 12, inner.height);
}

void KQSimpleGraph::updateAxes()
{
    // One less than the slots, because the slot being written is not drawn.
    m_axes.setNumSamples(m_dataBufferSize - 1);
    m_axes.setPlotRegion(getGraphRenderRegion());
    if (m_axesMode == AxesFixed)
        return;
    // Stacked curves reach the sums of the channels, so their range comes from the totals; the
    // other views use single values.
    float low = m_viewMode == ViewStacked ? m_minTotal : m_minValue;
    float high = m_viewMode == ViewStacked ? m_maxTotal : m_maxValue;
    // Happens while no value has been recorded and the limits are still infinite; a range of 0 to
    // 1 keeps the mapping finite.
    if (low > high) {
        low = 0.0f;
        high = 1.0f;
    }
    // A range of 5 to 9 becomes 0 to 9, and -7 to -2 becomes -7 to 0.
    if (m_axesMode == AxesIncludeZero) {
        low = std::min(low, 0.0f);
        high = std::max(high, 0.0f);
    }
    m_axes.setRangeY(low, high);
}

// Divides the plot into parts at least 50 pixels high and returns the rows between them, from the
// bottom up. A height of 201 from row 10 to row 210 makes 4 parts with lines at 160, 110 and 60;
// below 100 pixels there are none.
std::vector<int> KQSimpleGraph::getGridRows(const KQSimpleGraphAxes& axes)
{
    const wxRect& plot = axes.getPlotRegion();
    const int n = plot.height / 50;
    std::vector<int> rows;
    for (int i = 1; i < n; ++i)
        rows.push_back(static_cast<int>(static_cast<float>(plot.GetBottom()) +
                                        static_cast<float>(i) * static_cast<float>(plot.GetTop() - plot.GetBottom()) /
                                            static_cast<float>(n)));
    return rows;
}

// Tells which state a click at this point should start. The value marker is tested first and so
// wins where both markers cross. The positions come from m_axes as the last updateAxes left it.
// Call it without m_lock, since getPositionOfFrame takes it.
unsigned KQSimpleGraph::getStateIfClicked(const wxPoint& point) const
{
    const wxRect& plot = m_axes.getPlotRegion();
    if (m_viewMode == ViewSeparate || !plot.Contains(point))
        return HoverStateId;
    if (m_valueMarkerShown && !m_valueMarkerReadOnly &&
        std::abs(m_axes.graphToScreenY(m_valueMarker) - static_cast<float>(point.y)) < MarkerHitDistance)
        return DragValueMarkerStateId;
    if (m_frameMarkerShown && !m_frameMarkerReadOnly) {
        // Hit where the marker is drawn: at the position of its frame.
        const int position = getPositionOfFrame(m_currentFrameMarker);
        if (position >= 0 && std::abs(m_axes.graphToScreenX(static_cast<float>(position)) -
                                      static_cast<float>(point.x)) < MarkerHitDistance)
            return DragFrameMarkerStateId;
    }
    return HoverStateId;
}

// ---- graph: painting --------------------------------------------------------------------

void KQSimpleGraph::onPaint(wxPaintEvent&)
{
    KQFastBufferedDC& dc = *m_bufferedDC;
    dc.start();
    paintGraph(dc);
    dc.blit();
}

// Holds m_lock for the whole paint, so values cannot change between the curves. The drawing
// helpers therefore read the fields directly; a locking accessor such as getNumEnabledChannels
// would hang, which is why the channels are counted by hand below.
void KQSimpleGraph::paintGraph(wxDC& dc)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    const GUIServices& services = *GUIServices::getInstance();
    dc.SetBrush(services.getDialogDarkerTintBrush());
    dc.SetPen(services.getDialogDarkerTintPen());
    dc.DrawRectangle(wxRect(GetClientSize()));
    updateAxes();
    const KQSimpleGraphAxes axes = m_axes; // a copy keeps the label format

    if (hasKQStyle(KQSG_VALUE_LABELS) && m_viewMode != ViewSeparate)
        drawLabels(dc, axes);
    if (m_dataBufferSize > 1) {
        drawMarkers(dc, axes);
        // drawChannel adds to these in stacked view, so sums left from the previous paint must go
        // first.
        for (FrameSlot& slot : m_frames)
            slot.stackedValue = 0.0f;
        if (m_viewMode == ViewSeparate) {
            const int n = static_cast<int>(
                std::count_if(m_channels.begin(), m_channels.end(), [](const auto& c) { return c->enabled; }));
            if (n > 0) {
                const wxRect plot = axes.getPlotRegion();
                // Rounds down: 3 channels in 100 rows get 33 each, and the last row stays empty.
                const int h = plot.height / n;
                int k = 0;
                for (auto& c : m_channels) {
                    if (!c->enabled)
                        continue;
                    const wxRect strip(plot.x, plot.y + k * h, plot.width, h);
                    dc.SetPen(*wxBLACK_PEN);
                    dc.SetBrush(*wxTRANSPARENT_BRUSH);
                    dc.DrawRectangle(strip);
                    KQSimpleGraphAxes stripAxes = axes;
                    // Leaves out the frame's top and bottom rows. The strips share one value
                    // range, so curves in different strips can be compared.
                    stripAxes.setPlotRegion(wxRect(strip.x, strip.y + 1, strip.width, std::max(0, strip.height - 2)));
                    drawChannel(dc, *c, stripAxes);
                    ++k;
                }
            }
        } else {
            for (auto& c : m_channels)
                if (c->enabled)
                    drawChannel(dc, *c, axes);
        }
    }
    if (m_viewMode != ViewSeparate) {
        if (hasKQStyle(KQSG_VALUE_LABELS)) {
            dc.SetPen(*wxBLACK_PEN);
            const int x = axes.getPlotRegion().GetLeft() - 1;
            dc.DrawLine(x, 0, x, GetClientSize().y);
        }
        if (hasKQStyle(KQSG_EXP_RULER))
            drawRuler(dc, axes);
    }
}

void KQSimpleGraph::drawLabels(wxDC& dc, const KQSimpleGraphAxes& axes) const
{
    const GUIServices& services = *GUIServices::getInstance();
    const wxRect& plot = axes.getPlotRegion();
    dc.SetFont(services.getStandardFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(services.getDialogTextColour());
    dc.DrawText(axes.formatYLabel(axes.getMaxY()), 4, 4);
    dc.DrawText(axes.formatYLabel(axes.getMinY()) + " " + m_plotTitle, 4, plot.GetBottom() - 10);
    dc.SetPen(services.getDialogBackgroundPen());
    for (int y : getGridRows(axes)) {
        dc.DrawLine(plot.GetLeft(), y, plot.GetRight() + 1, y);
        // Asks the axes for the value at the row, so the text follows whatever mapping m_range
        // applies.
        dc.DrawText(axes.formatYLabel(axes.screenToGraphY(static_cast<float>(y))), 4, y);
    }
}

void KQSimpleGraph::drawMarkers(wxDC& dc, const KQSimpleGraphAxes& axes) const
{
    const wxRect& plot = axes.getPlotRegion();
    dc.SetPen(wxPen(wxColour(56, 56, 56), 1, wxPENSTYLE_DOT));
    bool frameMarkerDrawn = false;
    // Stops one short of the buffer size to leave out the slot being written.
    for (int p = 0; p + 1 < m_dataBufferSize; ++p) {
        const FrameSlot& slot = m_frames[wrap(m_readPoint + p)];
        const int x = static_cast<int>(axes.graphToScreenX(static_cast<float>(p)));
        if (slot.markerLine)
            dc.DrawLine(x, plot.GetTop(), x, plot.GetBottom());
        // Slots can share a frame number; the flag marks the first match, the same one
        // getPositionOfFrame finds for a click.
        if (m_frameMarkerShown && !frameMarkerDrawn && slot.frameNumber == m_currentFrameMarker) {
            dc.SetPen(*wxGREEN_PEN);
            dc.DrawLine(x, plot.GetTop(), x, plot.GetBottom());
            // The marker lines of later slots need the dotted pen back.
            dc.SetPen(wxPen(wxColour(56, 56, 56), 1, wxPENSTYLE_DOT));
            frameMarkerDrawn = true;
        }
    }
    if (m_valueMarkerShown && m_viewMode != ViewSeparate) {
        const int y = static_cast<int>(axes.graphToScreenY(m_valueMarker));
        if (y >= plot.GetTop() && y <= plot.GetBottom()) {
            dc.SetPen(*wxRED_PEN);
            dc.DrawLine(plot.GetLeft(), y, plot.GetRight() + 1, y);
        }
    }
}

void KQSimpleGraph::drawChannel(wxDC& dc, KQSimpleGraphChannel& channel, const KQSimpleGraphAxes& axes)
{
    const int count = m_dataBufferSize - 1;
    for (int p = 0; p < count; ++p) {
        const int s = wrap(m_readPoint + p);
        float y = channel.samples[s];
        if (!channel.isSeparate()) {
            FrameSlot& slot = m_frames[s];
            // In stacked view the curve sits on the channels drawn before it: samples 2 and 3 in
            // one slot are drawn at 2 and 5. In the other views the sample replaces the slot's
            // value.
            slot.stackedValue = m_viewMode == ViewStacked ? slot.stackedValue + y : y;
            y = slot.stackedValue;
        }
        float x = static_cast<float>(p);
        axes.graphToScreen(x, y);
        // Kept in the channel after drawing, because getChannelPoints hands these positions out.
        channel.points[p] = wxPoint(static_cast<int>(x), static_cast<int>(y));
    }
    dc.SetPen(channel.pen);
    dc.DrawLines(count, channel.points.data());
}

// Draws eleven lines at equal steps of value, so with a range of 0 to 50 they stand for 0, 5, 10
// and so on. The rows come from the axes' own mapping, fitted to the inside of the ruler, so
// uneven gaps show where the scale is stretched or squeezed.
void KQSimpleGraph::drawRuler(wxDC& dc, const KQSimpleGraphAxes& axes) const
{
    const wxRect ruler = getExpRulerRegion();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(ruler);
    KQSimpleGraphAxes rulerAxes = axes;
    rulerAxes.setPlotRegion(wxRect(ruler).Deflate(1));
    const wxRect& inner = rulerAxes.getPlotRegion();
    dc.SetPen(*wxWHITE_PEN);
    for (int i = 0; i <= 10; ++i) {
        const float t = static_cast<float>(i) / 10.0f;
        const float value = (1.0f - t) * axes.getMinY() + t * axes.getMaxY();
        const int y = static_cast<int>(rulerAxes.graphToScreenY(value));
        dc.DrawLine(inner.GetLeft(), y, inner.GetRight() + 1, y);
    }
}

} // namespace wxUtils
