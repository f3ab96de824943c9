#pragma once
/// \file
/// wxUtils::KQAnimationControl: a view of animation curves on a node
/// canvas. Time runs to the right and values up; each curve is drawn as its
/// polyline of interpolation points, carried on past its ends by its pre- and
/// post-extrapolation across the whole view, with its keys as points that
/// the left button drags, and a slider (the current time) dragged along the
/// time axis. A grid with labelled lines lies under them.
///
/// The view shows the horizontal and vertical ranges that the range getters
/// answer; the middle button pans and Alt with the right button zooms, and
/// both end in the range setters, so a derived control that keeps its ranges
/// elsewhere (a settings object) sees every change. `ZoomToFit` sets the
/// ranges around every curve.
///
/// The base keeps ranges, snapping, the slider's position and visibility in
/// members; a derived control answers them from its own data. A right click
/// calls `onContextMenuShown`.
///
/// The grid, the curves and their keys are kept between paints
/// (wxUtils::KeptLayer): a paint for a new slider position draws only the
/// slider over them.

#include "framework/colours/ColourObserver.h"
#include "editorcontrols/KQAnimationControlNodes.h"
#include "platform/kqutils/TwoWayMapHelper.h"
#include "widgets/drawing/KeptLayer.h"
#include "widgets/nodecanvas/GuiNodeWindow.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

#include <string>
#include <vector>

class wxGraphicsContext;

namespace VEK {
class ColourManager;
}

namespace wxUtils {

class GuiNodeEvent;

class KQAnimationControl : public GuiNodeWindow, public VEK::ColourObserver {
public:
    using CurveMap = KQutils::TwoWayMapHelper<std::wstring, GuiNode*>;
    /// The node state machines, by their id in the node manager.
    enum MachineId { BackgroundMachineId = 1, CurveMachineId = 2, PointMachineId = 3, SliderMachineId = 4 };
    /// Pixels around a point or the slider that a press still hits.
    static constexpr int PickRadius = 4;

    /// Pixels by which the polyline of a curve may stray from the curve.
    static const float InterpolationTolerance;
    /// Display items of the control's colours.
    static const wxString ColourGroup;       ///< "Animation Control"
    static const wxString CurveColour;       ///< "Curve"
    static const wxString CurveXColour;      ///< "Curve X"
    static const wxString CurveYColour;      ///< "Curve Y"
    static const wxString CurveZColour;      ///< "Curve Z"
    static const wxString BackgroundColour;  ///< "Background"
    static const wxString GridColour;        ///< "Grid"
    static const wxString PointColour;       ///< "Point"
    static const wxString SelectedPointColour; ///< "Selected Point"
    static const wxString SliderColour;      ///< "Slider"
    static void addDisplayItems(VEK::ColourManager& manager);
    /// A display item's colour in the active scheme, else its default.
    static wxColour displayColour(const wxString& name);

    KQAnimationControl();
    ~KQAnimationControl() override;
    KQAnimationControl(const KQAnimationControl&) = delete;
    KQAnimationControl& operator=(const KQAnimationControl&) = delete;

    /// The window, the background node and the node machinery.
    bool Create(wxWindow* parent);

    /// Sets the ranges around every curve's polyline and points (with a
    /// margin); nothing without curves.
    void ZoomToFit();
    float GetHorzRangeStart() { return doGetHorzRangeStart(); }
    float GetHorzRangeEnd() { return doGetHorzRangeEnd(); }
    float GetVertRangeStart() { return doGetVertRangeStart(); }
    float GetVertRangeEnd() { return doGetVertRangeEnd(); }
    /// Through the range setters; an empty or reversed range is refused.
    bool SetHorzRange(float start, float end);
    bool SetVertRange(float start, float end);

    /// Pixel of a (time, value) point, and back, under the current ranges.
    KQutils::KQPoint2D toPixel(const KQutils::KQPoint2D& timeValue);
    KQutils::KQPoint2D fromPixel(const KQutils::KQPoint2D& pixel);

    /// The curves' selected points, in drawing order.
    std::vector<KQAnimationControlPoint*> getSelectedPoints() const;
    void clearPointSelection();

    void onColourSchemeChanged() override;
    wxColour getBackgroundColour() const override { return m_colours.background; }
    void doRender(wxDC& dc) override;
    GuiNode* doPointHitTest(const KQutils::KQPoint2D& canvasPoint) override;

    /// A right click; nothing here.
    virtual void onContextMenuShown(GuiNodeEvent& event);

    // Ranges, snapping and the slider; the base keeps them in members.
    virtual float doGetHorzRangeEnd() { return m_horzEnd; }
    virtual float doGetHorzRangeStart() { return m_horzStart; }
    virtual bool doGetHorzSnapEnabled() { return m_horzSnap; }
    virtual float doGetHorzSnapTolerance() { return m_horzSnapTolerance; }
    virtual float doGetSliderPosition() { return m_sliderPosition; }
    virtual bool doGetSliderVisibility() { return m_sliderVisible; }
    virtual float doGetVertRangeEnd() { return m_vertEnd; }
    virtual float doGetVertRangeStart() { return m_vertStart; }
    virtual float doGetVertSnapTolerance() { return m_vertSnapTolerance; }
    virtual bool doGetVertSnapEnabled() { return m_vertSnap; }
    /// Around a drag of points or the slider.
    virtual void doLock() {}
    /// Moves the selected points but `except` by (time, value); the base
    /// goes through each point's position.
    virtual void doMoveSelectedItems(const KQutils::KQPoint2D& delta, KQAnimationControlPoint* except);
    /// Scales the selected points about a (time, value) pivot.
    virtual void doScaleSelectedItems(const KQutils::KQPoint2D& factors, const KQutils::KQPoint2D& pivot);
    // What the user just did; nothing here.
    virtual void doOnMoveEvent() {}
    virtual void doOnPanEvent() {}
    virtual void doOnScaleEvent() {}
    virtual void doOnZoomEvent() {}
    virtual void doSetHorzRangeEnd(float value) { m_horzEnd = value; }
    virtual void doSetHorzRangeStart(float value) { m_horzStart = value; }
    virtual void doSetHorzSnapEnabled(bool enabled) { m_horzSnap = enabled; }
    virtual void doSetHorzSnapTolerance(float tolerance) { m_horzSnapTolerance = tolerance; }
    virtual void doSetSliderPosition(float time) { m_sliderPosition = time; }
    virtual void doSetSliderVisibility(bool visible) { m_sliderVisible = visible; }
    virtual void doSetVertRangeStart(float value) { m_vertStart = value; }
    virtual void doSetVertRangeEnd(float value) { m_vertEnd = value; }
    virtual void doSetVertSnapTolerance(float tolerance) { m_vertSnapTolerance = tolerance; }
    virtual void doSetVertSnapEnabled(bool enabled) { m_vertSnap = enabled; }
    /// After a drag changed points or the slider.
    virtual void doSetDirty() {}
    virtual void doUnlock() {}

    /// A time or value moved to the snapping step when snapping is on.
    float snapTime(float time);
    float snapValue(float value);

    /// The kept layer under the slider (its redraws; bypassed, every paint
    /// draws everything).
    KeptLayerBitmap& keptLayer() { return m_gridLayer; }
    /// Repaints only where the slider was last drawn and where it goes now
    /// (the whole window before the first paint): after a new slider position.
    void refreshSlider();

protected:
    /// Null before `Create`.
    KQAnimationControlBackground* getBackgroundNode() const { return m_background; }
    CurveMap& getCurveMap() { return m_curveMap; }

private:
    struct Colours {
        wxColour background, grid, point, selectedPoint, slider;
        bool operator==(const Colours&) const = default;
    };
    /// What the kept layer shows, in pixels: the grid's lines with their
    /// labels, each curve's polyline and each key.
    struct GridPicture {
        struct Line {
            double at = 0.0; ///< the column or row
            bool axis = false;
            wxString label;
            bool operator==(const Line&) const = default;
        };
        struct Polyline {
            wxColour colour;
            std::vector<KQutils::KQPoint2D> pixels;
            bool operator==(const Polyline&) const = default;
        };
        struct Key {
            KQutils::KQPoint2D pixel;
            bool selected = false;
            bool operator==(const Key&) const = default;
        };
        wxSize size;
        Colours colours;
        wxFont font;
        int charHeight = 0;
        std::vector<Line> columns, rows;
        std::vector<Polyline> curves;
        std::vector<Key> keys;
        bool operator==(const GridPicture&) const = default;
    };
    /// Sets the canvas transform from the ranges; first, a transform that a
    /// pan or zoom changed since is written to the ranges.
    void syncTransform();
    GridPicture gridPicture(const wxSize& size);
    static void renderGrid(wxGraphicsContext& gc, const GridPicture& picture);
    static void renderCurves(wxGraphicsContext& gc, const GridPicture& picture);
    static void renderKeys(wxGraphicsContext& gc, const GridPicture& picture);
    void renderSlider(wxGraphicsContext& gc, const wxSize& size);
    float sliderTime();
    /// The pixels the slider and its label cover at a time (from the
    /// window's font; a little room is added for the drawing's own extents).
    wxRect sliderArea(float time);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onSize(wxSizeEvent& event);

    KQAnimationControlBackground* m_background = nullptr;
    CurveMap m_curveMap;
    Colours m_colours;
    float m_horzStart = 0.0f;
    float m_horzEnd = 100.0f;
    float m_vertStart = -10.0f;
    float m_vertEnd = 10.0f;
    bool m_horzSnap = false;
    bool m_vertSnap = false;
    float m_horzSnapTolerance = 1.0f;
    float m_vertSnapTolerance = 1.0f;
    float m_sliderPosition = 0.0f;
    bool m_sliderVisible = true;
    bool m_observingColours = false;
    /// The transform as the ranges last set it.
    KQutils::KQPoint2D m_appliedScale{0.0f, 0.0f};
    KQutils::KQPoint2D m_appliedPan{0.0f, 0.0f};
    KeptLayer<GridPicture> m_gridLayer;
    /// Where the screen may show the slider; empty before the first paint.
    wxRect m_sliderArea;
};

} // namespace wxUtils
