#pragma once
/// \file
/// wxUtils::KQTimelineControl: a time bar on a node canvas. A ruler spans
/// the whole time range (start to end frame) with labelled ticks; a band
/// under it marks the playback range, with a handle at each end; a marker
/// shows the current frame; a bar in the key colour marks each key frame
/// (`doGetKeyFrames`: what the owner's data answers). The left button drags the current frame (press
/// on the ruler), either end of the playback range (its handle) or the
/// whole range (the band between them); with snapping on, frames are whole.
///
/// Every drag is an operation: `onOperationBegin` at the press, the frame
/// setters and `onOperationDuring` at each step, and `onOperationEnd` when it
/// ends, whether by the release, a lost mouse capture or the window going,
/// so an owner may keep one undo step open for it. A right click calls
/// `onContextMenuShown`.
///
/// The base keeps its frames in members; a derived control answers them
/// from its own data.
///
/// The ruler, its labels, the band and the key marks are kept between
/// paints (wxUtils::KeptLayer): a paint for a new current frame draws only
/// the marker over them.

#include "framework/colours/ColourObserver.h"
#include "widgets/drawing/KeptLayer.h"
#include "widgets/nodecanvas/GuiNodeWindow.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

#include <utility>
#include <vector>

class wxGraphicsContext;

namespace VEK {
class ColourManager;
}

namespace wxUtils {

class GuiNodeEvent;

class KQTimelineControl : public GuiNodeWindow, public VEK::ColourObserver {
public:
    /// What a drag moves.
    enum DragTarget { DragNone = 0, DragFrame = 1, DragPlaybackStart = 2, DragPlaybackEnd = 3, DragPlaybackRange = 4 };

    /// Display items of the control's colours.
    static const wxString ColourGroup;          ///< "Timeline Control"
    static const wxString BackgroundColour;     ///< "Background"
    static const wxString RulerColour;          ///< "Ruler"
    static const wxString PlaybackRangeColour;  ///< "Playback Range"
    static const wxString TickColour;           ///< "Ticks"
    static const wxString FrameColour;          ///< "Current Frame"
    static const wxString KeyColour;            ///< "Keys"
    static void addDisplayItems(VEK::ColourManager& manager);

    KQTimelineControl();
    ~KQTimelineControl() override;
    KQTimelineControl(const KQTimelineControl&) = delete;
    KQTimelineControl& operator=(const KQTimelineControl&) = delete;

    bool Create(wxWindow* parent, long style = 0);

    /// The pixel column of a frame and the frame of a pixel column, under
    /// the current start and end frames.
    float frameToPixel(float frame);
    float pixelToFrame(float x);
    /// What a press at a client point would drag.
    DragTarget dragTargetAt(const wxPoint& client);
    /// The drag in progress, DragNone between drags.
    DragTarget currentDrag() const { return m_drag; }

    void onColourSchemeChanged() override;
    wxColour getBackgroundColour() const override { return m_colours.background; }
    void doRender(wxDC& dc) override;
    GuiNode* doPointHitTest(const KQutils::KQPoint2D& canvasPoint) override;

    // The frames; the base keeps them in members.
    virtual float doGetFrame() { return m_frame; }
    virtual float doGetStartFrame() { return m_startFrame; }
    virtual float doGetEndFrame() { return m_endFrame; }
    virtual float doGetPlaybackStartFrame() { return m_playbackStart; }
    virtual float doGetPlaybackEndFrame() { return m_playbackEnd; }
    virtual float doGetFrameRate() { return m_frameRate; }
    virtual bool doGetSnapToFrames() { return m_snap; }
    /// The frames that hold keys, in ascending order; the base answers
    /// those given to setKeyFrames.
    virtual std::vector<float> doGetKeyFrames() { return m_keyFrames; }
    void setKeyFrames(std::vector<float> frames) { m_keyFrames = std::move(frames); }
    virtual void doSetFrame(float frame) { m_frame = frame; }
    virtual void doSetStartFrame(float frame) { m_startFrame = frame; }
    virtual void doSetEndFrame(float frame) { m_endFrame = frame; }
    virtual void doSetPlaybackStartFrame(float frame) { m_playbackStart = frame; }
    virtual void doSetPlaybackEndFrame(float frame) { m_playbackEnd = frame; }
    virtual void doSetSnapToFrames(bool snap) { m_snap = snap; }
    /// A drag: begins, each step, ends; always paired.
    virtual void onOperationBegin() {}
    virtual void onOperationEnd() {}
    virtual void onOperationDuring() {}
    /// The text of a tick label; the base writes whole frames as integers.
    virtual wxString doFormatFrame(float frame);
    /// The least room in pixels between labelled ticks.
    virtual int doGetLabelSpacing() { return 60; }
    /// The ruler's height in pixels; the playback band lies below it.
    virtual int doGetRulerHeight();
    /// A right click; nothing here.
    virtual void onContextMenuShown(GuiNodeEvent& event);

    /// Used by the drag: begins, moves to a client x, ends.
    void beginDrag(DragTarget target, float pointerX);
    void dragTo(float pointerX);
    void endDrag();

    /// The kept layer under the marker (its redraws; bypassed, every paint
    /// draws everything).
    KeptLayerBitmap& keptLayer() { return m_rulerLayer; }
    /// Repaints only where the marker was last drawn and where it goes now
    /// (the whole window before the first paint): after a new current frame.
    void refreshFrameMarker();

private:
    struct Colours {
        wxColour background, ruler, playbackRange, ticks, frame, keys;
        bool operator==(const Colours&) const = default;
    };
    /// What the kept layer shows, in pixels: the ruler with its tick rows
    /// and labels, the playback band and a column for each key mark.
    struct RulerPicture {
        wxSize size;
        Colours colours;
        wxFont font;
        int rulerHeight = 0;
        double rulerLeft = 0.0, rulerRight = 0.0;
        std::vector<double> shortTicks, longTicks;
        /// A labelled tick's column and its text.
        std::vector<std::pair<double, wxString>> labels;
        double playbackStartX = 0.0, playbackEndX = 0.0;
        std::vector<double> keyColumns;
        bool operator==(const RulerPicture&) const = default;
    };
    /// The mapping of frames to pixel columns under the current start and
    /// end frames and width.
    struct FrameColumns {
        float start, span, width;
        float pixelOf(float frame) const;
    };
    FrameColumns frameColumns();
    float snapped(float frame);
    RulerPicture rulerPicture(const wxSize& size);
    static void renderRuler(wxGraphicsContext& gc, const RulerPicture& picture);
    static void renderPlaybackRange(wxGraphicsContext& gc, const RulerPicture& picture);
    static void renderKeys(wxGraphicsContext& gc, const RulerPicture& picture);
    void renderFrameMarker(wxGraphicsContext& gc, const wxSize& size);
    /// The pixels the marker and its label cover at a frame (from the
    /// window's font; a little room is added for the drawing's own extents).
    wxRect frameMarkerArea(float frame);
    void onCaptureLost(wxMouseCaptureLostEvent& event);

    GuiNode* m_backgroundNode = nullptr;
    Colours m_colours;
    DragTarget m_drag = DragNone;
    /// For a drag of the whole playback range: where it began.
    float m_dragStartFrame = 0.0f;
    float m_dragStartPlaybackStart = 0.0f;
    float m_dragStartPlaybackEnd = 0.0f;
    float m_frame = 0.0f;
    float m_startFrame = 0.0f;
    float m_endFrame = 100.0f;
    float m_playbackStart = 0.0f;
    float m_playbackEnd = 100.0f;
    float m_frameRate = 30.0f;
    bool m_snap = true;
    std::vector<float> m_keyFrames;
    bool m_observingColours = false;
    KeptLayer<RulerPicture> m_rulerLayer;
    /// Where the screen may show the marker; empty before the first paint.
    wxRect m_markerArea;
};

} // namespace wxUtils
