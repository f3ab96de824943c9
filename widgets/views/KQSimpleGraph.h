#pragma once
/// \file
/// wxUtils::KQSimpleGraph: a live line chart of channels of float samples
/// over a ring of frames. Each frame the owner writes one value per channel
/// into the current slot, may tag the slot with a frame number and a marker
/// line, and advances the ring (`nextFrame`); the graph draws the last
/// buffer size - 1 frames, oldest on the left. Channels are overlaid,
/// stacked on the sum of the enabled channels before them, or drawn in
/// strips of their own. A vertical frame marker and a horizontal value
/// marker can be dragged; an exponential ruler at the right edge bends the
/// Y scale.
///
/// Threads: samples, slots and the buffer are guarded by one mutex, so a
/// worker thread may feed the graph while the GUI thread paints; a worker
/// asks for repaints only through `requestRepaint` (queued to the GUI
/// thread). Markers, modes, title and axes belong to the GUI thread.
///
/// Axis labels are formatted in the C locale with the axes' label format,
/// which must hold exactly one floating-point conversion (else "%.2f").

#include "widgets/controls/KQExpFloatRange.h"
#include "widgets/windows/KQWindow.h"

#include <wx/event.h>
#include <wx/pen.h>

#include <memory>
#include <mutex>
#include <vector>

namespace wxUtils {

class GuiController;
class KQFastBufferedDC;
class KQSimpleGraph;

/// The mapping between sample space and the pixels of a plot region.
class KQSimpleGraphAxes {
public:
    static const wxString DefaultYLabelFormat; // "%.2f"

    KQSimpleGraphAxes() = default;
    KQSimpleGraphAxes(const KQSimpleGraphAxes&) = default;
    /// Copies everything but the label format, which keeps its value.
    KQSimpleGraphAxes& operator=(const KQSimpleGraphAxes& other);

    void setPlotRegion(const wxRect& region) { m_plotRegion = region; }
    const wxRect& getPlotRegion() const { return m_plotRegion; }
    void setNumSamples(int count) { m_numSamples = count; }
    int getNumSamples() const { return m_numSamples; }
    float getMinY() const { return m_minY; }
    float getMaxY() const { return m_maxY; }
    void setRangeY(float minimum, float maximum, float k);
    /// Keeps the current curvature.
    void setRangeY(float minimum, float maximum) { setRangeY(minimum, maximum, m_k); }
    float getK() const { return m_k; }
    void setK(float k) { setRangeY(m_minY, m_maxY, k); }
    const wxString& getYLabelFormat() const { return m_yLabelFormat; }
    /// Takes a format with exactly one floating-point conversion; any other
    /// (it may come from a script) is refused and "%.2f" used. False when
    /// refused.
    bool setYLabelFormat(const wxString& format);
    /// The value through the label format, in the C locale.
    wxString formatYLabel(float value) const;

    float graphToScreenX(float x) const;
    float graphToScreenY(float y) const;
    float screenToGraphX(float x) const;
    float screenToGraphY(float y) const;
    void graphToScreen(float& x, float& y) const;
    void screenToGraph(float& x, float& y) const;

private:
    wxRect m_plotRegion;
    int m_numSamples = 0;
    float m_minY = 0.0f;
    float m_maxY = 1.0f;
    float m_k = 0.0f;
    KQExpFloatRange m_range{0.0f, 1.0f, 0.0f};
    wxString m_yLabelFormat = DefaultYLabelFormat;
};

/// One data series of a graph; owned by it.
struct KQSimpleGraphChannel {
    /// Flag: drawn dotted from its own samples even when stacking, and never
    /// added to the frames' totals.
    static constexpr int SeparateSeries = 2;

    KQSimpleGraphChannel(KQSimpleGraph* owner, const wxColour& colour, const wxString& name, int flags, int size);
    /// Samples and points zeroed, extremes reset.
    void reset();
    bool isSeparate() const { return (flags & SeparateSeries) != 0; }

    KQSimpleGraph* graph;
    wxString name;
    bool enabled = true;
    int flags;
    std::vector<float> samples;
    float minimum;
    float maximum;
    std::vector<wxPoint> points;
    wxColour colour;
    wxPen pen;
};

class KQSimpleGraphEvent : public wxNotifyEvent {
public:
    KQSimpleGraphEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxNotifyEvent(type, id) {}
    KQSimpleGraphEvent(const KQSimpleGraphEvent&) = default;
    KQSimpleGraphEvent& operator=(const KQSimpleGraphEvent&) = delete;
    wxEvent* Clone() const override { return new KQSimpleGraphEvent(*this); }
    const wxPoint& getPoint() const { return m_point; }
    void setPoint(const wxPoint& point) { m_point = point; }

private:
    wxPoint m_point{0, 0};
    wxDECLARE_DYNAMIC_CLASS(KQSimpleGraphEvent);
};

wxDECLARE_EVENT(wxUTILS_EVT_SIMPLEGRAPH_FRAMEMARKER_CHANGING, KQSimpleGraphEvent);
wxDECLARE_EVENT(wxUTILS_EVT_SIMPLEGRAPH_FRAMEMARKER_CHANGED, KQSimpleGraphEvent);
wxDECLARE_EVENT(wxUTILS_EVT_SIMPLEGRAPH_FRAMEMARKER_CANCELLED, KQSimpleGraphEvent);
wxDECLARE_EVENT(wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CHANGING, KQSimpleGraphEvent);
wxDECLARE_EVENT(wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CHANGED, KQSimpleGraphEvent);
wxDECLARE_EVENT(wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CANCELLED, KQSimpleGraphEvent);
wxDECLARE_EVENT(wxUTILS_EVT_SIMPLEGRAPH_RULER_CHANGED, KQSimpleGraphEvent);

class KQSimpleGraph : public KQWindow {
public:
    enum eRBGraphView { ViewOverlaid = 0, ViewSeparate = 1, ViewStacked = 2 };
    enum eAxesMode { AxesIncludeZero = 0, AxesFromData = 1, AxesFixed = 2 };
    enum Style : unsigned long { KQSG_VALUE_LABELS = 0x10, KQSG_EXP_RULER = 0x20 };
    enum StateId : unsigned { HoverStateId = 0, DragFrameMarkerStateId = 1, DragValueMarkerStateId = 2 };
    /// Pixels within which the pointer takes a marker.
    static constexpr int MarkerHitDistance = 6;

    /// One buffer position.
    struct FrameSlot {
        int frameNumber;
        bool markerLine;
        float stackedValue; // scratch of the painter
        float total;        // enabled channels without the separate flag
    };

    KQSimpleGraph() = default;
    KQSimpleGraph(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                  const wxString& name = "KQSimpleGraph");
    ~KQSimpleGraph() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, const wxString& name = "KQSimpleGraph");
    /// Registers the three states and makes the hover state current.
    virtual void registerGraphControlStates();

    // Channels and samples (any thread).
    void addChannel(const wxColour& colour, const wxString& name, int flags = 0);
    bool setChannelEnabled(int index, bool enabled);
    int getNumEnabledChannels() const;
    int getNumChannels() const;
    bool addValueToChannel(int index, float value);
    void addFrameNumber(int frame);
    void addMarkerLine();
    void resetFrame();
    int getFrameNumberAtPoint(int slot) const;
    void nextFrame();
    void setWritePoint(int index);
    void setReadPoint(int index);
    int getWritePoint() const;
    int getReadPoint() const;
    void setDataBufferSize(int size);
    int getDataBufferSize() const;
    int getMemoryAllocation() const;
    void resetAllChannels();
    void recalculateChannelMaximums();
    float getMinValue() const;
    float getMaxValue() const;
    float getMinTotal() const;
    float getMaxTotal() const;
    /// A copy of a channel's extremes: false for an index past the last.
    bool getChannelExtremes(int index, float& minimum, float& maximum) const;
    /// The points of a channel's last drawing (one per drawn frame).
    std::vector<wxPoint> getChannelPoints(int index) const;
    /// Asks for a repaint from any thread; it happens on the GUI thread.
    void requestRepaint();

    // Look (GUI thread).
    void setViewMode(int mode) { m_viewMode = mode; }
    int getViewMode() const { return m_viewMode; }
    void setAxesMode(int mode) { m_axesMode = mode; }
    int getAxesMode() const { return m_axesMode; }
    KQSimpleGraphAxes& getAxes() { return m_axes; }
    void setAxes(const KQSimpleGraphAxes& axes) { m_axes = axes; }
    void setPlotTitle(const wxString& title) { m_plotTitle = title; }
    void setMaxK(float value);
    float getMaxK() const { return m_maxK; }

    // Markers (GUI thread).
    void enableCurrentFrameMarker(bool enable) { m_frameMarkerShown = enable; }
    bool isCurrentFrameMarkerEnabled() const { return m_frameMarkerShown; }
    void setCurrentFrameMarkerReadOnly(bool readOnly) { m_frameMarkerReadOnly = readOnly; }
    bool getCurrentFrameMarkerReadOnly() const { return m_frameMarkerReadOnly; }
    void setCurrentFrameMarker(int frame) { m_currentFrameMarker = frame; }
    int getCurrentFrameMarker() const { return m_currentFrameMarker; }
    void markAsCurrentPosition(int frame);
    void enableValueMarker(bool enable) { m_valueMarkerShown = enable; }
    bool isValueMarkerEnabled() const { return m_valueMarkerShown; }
    void setValueMarkerReadOnly(bool readOnly) { m_valueMarkerReadOnly = readOnly; }
    bool getValueMarkerReadOnly() const { return m_valueMarkerReadOnly; }
    void setValueMarker(float value) { m_valueMarker = value; }
    float getValueMarker() const { return m_valueMarker; }

    // Geometry.
    wxRect getGraphRenderRegion() const;
    wxRect getExpRulerRegion() const;
    /// Sets the axes' sample count, plot region and (unless fixed) range
    /// from the data; run at the start of every paint.
    void updateAxes();
    /// The rows of the grid lines for the axes' plot region.
    static std::vector<int> getGridRows(const KQSimpleGraphAxes& axes);
    /// The drawn position (counted from the oldest frame) of the first slot
    /// holding the frame number; -1 when none does.
    int getPositionOfFrame(int frame) const;
    /// The frame number of the slot drawn at a position (clamped to the
    /// drawn range).
    int getFrameAtPosition(int position) const;
    /// What a press at the point would drag: a StateId.
    unsigned getStateIfClicked(const wxPoint& point) const;

    /// Everything the window shows, drawn into `dc` (of the window's size)
    /// under the lock: what the paint handler draws into its back buffer.
    void paintGraph(wxDC& dc);

    GuiController* getController() const { return m_controller.get(); }
    void sendGraphEvent(wxEventType type, const wxPoint& point);

private:
    void resetExtremes();
    void resetAllChannelsUnlocked();
    int wrap(int slot) const { return m_dataBufferSize > 0 ? slot % m_dataBufferSize : 0; }
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void drawLabels(wxDC& dc, const KQSimpleGraphAxes& axes) const;
    void drawMarkers(wxDC& dc, const KQSimpleGraphAxes& axes) const;
    void drawChannel(wxDC& dc, KQSimpleGraphChannel& channel, const KQSimpleGraphAxes& axes);
    void drawRuler(wxDC& dc, const KQSimpleGraphAxes& axes) const;

    std::unique_ptr<GuiController> m_controller;
    /// The kept back buffer of the painter: lines are drawn into an image
    /// in memory and the window receives one copy (stroking 8,000-point
    /// polylines straight onto the window is three times slower).
    std::unique_ptr<KQFastBufferedDC> m_bufferedDC;
    int m_viewMode = ViewOverlaid;
    wxString m_plotTitle;
    int m_dataBufferSize = 0;
    std::vector<std::unique_ptr<KQSimpleGraphChannel>> m_channels;
    int m_writePoint = 0;
    int m_readPoint = 1;
    std::vector<FrameSlot> m_frames;
    float m_minTotal = 0.0f;
    float m_maxTotal = 0.0f;
    float m_minValue = 0.0f;
    float m_maxValue = 0.0f;
    int m_axesMode = AxesIncludeZero;
    KQSimpleGraphAxes m_axes;
    float m_maxK = 15.0f;
    bool m_frameMarkerShown = false;
    bool m_frameMarkerReadOnly = false;
    int m_currentFrameMarker = 0;
    bool m_valueMarkerShown = false;
    bool m_valueMarkerReadOnly = false;
    float m_valueMarker = 0.0f;
    mutable std::mutex m_lock;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQSimpleGraph);
};

} // namespace wxUtils
