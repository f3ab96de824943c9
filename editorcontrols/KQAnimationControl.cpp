/*
 * Shows animation curves with their keys, a labelled grid and a time slider, and converts between
 * (time, value) points and pixels. The visible ranges, reached through virtual getters and
 * setters, and the canvas transform describe the same view twice; syncTransform reconciles the
 * two, and conversions, hit tests and painting run it first. Painting has two stages: gridPicture
 * gathers what lies under the slider as pixel data for the kept layer, then the slider is drawn
 * over that layer. Curves and points are found by walking the node tree below the background,
 * which exists once Create has succeeded.
 */
#include "editorcontrols/KQAnimationControl.h"

#include "editorcontrols/CurveExtension.h"
#include "editorcontrols/EditorColours.h"
#include "editorcontrols/GridSteps.h"
#include "editorcontrols/KQAnimationControlStates.h"
#include "widgets/nodecanvas/GuiNodeManager.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace wxUtils {

namespace {

using Point = KQutils::KQPoint2D;

// Each default serves twice, in addDisplayItems and in defaultColourOf, so an item looks the same
// whether its colour is registered or falls back.
const wxColour DefaultCurve(230, 230, 230);
const wxColour DefaultCurveX(230, 70, 70);
const wxColour DefaultCurveY(70, 200, 70);
const wxColour DefaultCurveZ(80, 110, 240);
const wxColour DefaultBackground(58, 58, 58);
const wxColour DefaultGrid(80, 80, 80);
const wxColour DefaultPoint(20, 20, 20);
const wxColour DefaultSelectedPoint(255, 230, 60);
const wxColour DefaultSlider(240, 140, 40);

// Side of a key's square in pixels. Half of it is 3, so the pick radius of 4 reaches one pixel
// past the square's edge.
constexpr int PointSize = 6;
/// Share of the fitted extent added on each side by ZoomToFit.
constexpr float FitMargin = 0.05f;

// The table must list the same items as addDisplayItems: a name it lacks gets the plain curve
// colour.
const wxColour& defaultColourOf(const wxString& name)
{
    static const std::pair<const wxString*, wxColour> defaults[] = {
        {&KQAnimationControl::CurveColour, DefaultCurve},
        {&KQAnimationControl::CurveXColour, DefaultCurveX},
        {&KQAnimationControl::CurveYColour, DefaultCurveY},
        {&KQAnimationControl::CurveZColour, DefaultCurveZ},
        {&KQAnimationControl::BackgroundColour, DefaultBackground},
        {&KQAnimationControl::GridColour, DefaultGrid},
        {&KQAnimationControl::PointColour, DefaultPoint},
        {&KQAnimationControl::SelectedPointColour, DefaultSelectedPoint},
        {&KQAnimationControl::SliderColour, DefaultSlider},
    };
    // Names are compared by text, not by address, so a caller's own string finds its item as well
    // as the constants do.
    for (const auto& [item, colour] : defaults)
        if (*item == name)
            return colour;
    return DefaultCurve;
}

/// Every point node under the background, in drawing order.
template <typename Visit>
void forEachPoint(GuiNode* background, Visit visit)
{
    // Callers pass null before Create, which counts as a tree without points.
    if (!background)
        return;
    // The tree is two levels deep here: children of the background, then their children. The cast
    // passes over nodes that hold something else. The visitor must not add or remove nodes, since
    // the loops run on live indices.
    for (int c = 0; c < background->getNumChildren(); ++c) {
        GuiNode* curve = background->getChild(c);
        for (int p = 0; p < curve->getNumChildren(); ++p)
            if (auto* point = dynamic_cast<KQAnimationControlPoint*>(curve->getChild(p)->getData()))
                visit(*point, *curve->getChild(p));
    }
}

} // namespace

const float KQAnimationControl::InterpolationTolerance = 2.0f;
// The group and the names below are the keys under which colours are both registered and looked
// up, so both sides have to use these constants.
const wxString KQAnimationControl::ColourGroup = "Animation Control";
const wxString KQAnimationControl::CurveColour = "Curve";
const wxString KQAnimationControl::CurveXColour = "Curve X";
const wxString KQAnimationControl::CurveYColour = "Curve Y";
const wxString KQAnimationControl::CurveZColour = "Curve Z";
const wxString KQAnimationControl::BackgroundColour = "Background";
const wxString KQAnimationControl::GridColour = "Grid";
const wxString KQAnimationControl::PointColour = "Point";
const wxString KQAnimationControl::SelectedPointColour = "Selected Point";
const wxString KQAnimationControl::SliderColour = "Slider";

void KQAnimationControl::addDisplayItems(VEK::ColourManager& manager)
{
    editorColours::addDisplayItems(manager, ColourGroup,
                                   {{CurveColour, DefaultCurve},
                                    {CurveXColour, DefaultCurveX},
                                    {CurveYColour, DefaultCurveY},
                                    {CurveZColour, DefaultCurveZ},
                                    {BackgroundColour, DefaultBackground},
                                    {GridColour, DefaultGrid},
                                    {PointColour, DefaultPoint},
                                    {SelectedPointColour, DefaultSelectedPoint},
                                    {SliderColour, DefaultSlider}});
}

wxColour KQAnimationControl::displayColour(const wxString& name)
{
    // The display item only refers to `name`, which is enough because it lives no longer than this
    // call.
    return editorColours::activeColour(ColourGroup, {name, defaultColourOf(name)});
}

// The colours are filled before any window exists; there is no handle yet, so no repaint is
// requested.
KQAnimationControl::KQAnimationControl() { onColourSchemeChanged(); }

KQAnimationControl::~KQAnimationControl()
{
    // Without this the colour manager would go on notifying a destroyed control. The flag is set
    // only when observe reported success in Create.
    if (m_observingColours)
        editorColours::stopObserving(this);
    // A drag still captured ends here, while this class's handlers exist.
    if (getNodeManager())
        getNodeManager()->getStateManager()->releaseState();
}

// If the base window cannot be made, the background stays null and no colours are observed;
// painting and hit tests then do nothing.
bool KQAnimationControl::Create(wxWindow* parent)
{
    if (!GuiNodeWindow::Create(parent, wxID_ANY))
        return false;
    GuiNodeManager& manager = *getNodeManager();
    GuiNodeStateManager* states = manager.getStateManager();
    manager.registerStateMachine(BackgroundMachineId, new KQAnimationBackgroundMachine(states, *this));
    // A press on a curve gets the same kind of machine as one on the background; only points and
    // the slider get drag machines.
    manager.registerStateMachine(CurveMachineId, new KQAnimationBackgroundMachine(states, *this));
    manager.registerStateMachine(PointMachineId, new KQAnimationDragMachine(states, *this, true));
    manager.registerStateMachine(SliderMachineId, new KQAnimationDragMachine(states, *this, false));
    GuiNodeTransform& transform = *manager.getTransform();
    // Scale is pixels per unit of time or value, so these extents bound the zoom: at 1e6 a view
    // 800 pixels wide spans 0.0008 units.
    transform.setScaleExtentsX(1e-6f, 1e6f);
    transform.setScaleExtentsY(1e-6f, 1e6f);
    transform.setPanExtentsX(-1e9f, 1e9f);
    transform.setPanExtentsY(-1e9f, 1e9f);
    setPanType(PAN_XY);
    setScaleType(SCALE_XY);
    setKQStyle(getKQStyle() | GUINODE_ZOOM_ABOUT_PRESS_POINT);

    m_background = new KQAnimationControlBackground;
    // The machine is looked up by id, so it has to be registered before the root node is made.
    auto* root = new GuiNode(m_background, nullptr, manager.getStateMachine(BackgroundMachineId));
    m_background->attach(this, root);
    manager.setRoot(root);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &KQAnimationControl::onCaptureLost, this);
    Bind(wxEVT_SIZE, &KQAnimationControl::onSize, this);
    m_observingColours = editorColours::observe(this);
    // The applied scale is still zero here, so the first call takes the ranges as they are and
    // does not overwrite them from the fresh transform.
    syncTransform();
    return true;
}

// ---- ranges -------------------------------------------------------------------

bool KQAnimationControl::SetHorzRange(float start, float end)
{
    // Written as a negated `>` so that not-a-number is refused along with empty and reversed
    // ranges. The test comes before either end is written, so a refused call leaves the old range
    // whole.
    if (!(end > start) || !std::isfinite(start) || !std::isfinite(end))
        return false;
    doSetHorzRangeStart(start);
    doSetHorzRangeEnd(end);
    syncTransform();
    Refresh();
    return true;
}

// Values grow upwards, so `end` is the value at the top of the window and `start` the one at the
// bottom.
bool KQAnimationControl::SetVertRange(float start, float end)
{
    if (!(end > start) || !std::isfinite(start) || !std::isfinite(end))
        return false;
    doSetVertRangeStart(start);
    doSetVertRangeEnd(end);
    syncTransform();
    Refresh();
    return true;
}

// The transform counts as moved by the user when it differs from the one applied last. That record
// is renewed only at the end, so the range setters and event overrides called from here must not
// come back into this method, for instance through toPixel.
void KQAnimationControl::syncTransform()
{
    GuiNodeManager* manager = getNodeManager();
    if (!manager)
        return;
    GuiNodeTransform& transform = *manager->getTransform();
    const wxSize size = GetClientSize();
    // A window without area would give a zero scale; the transform is left alone until a size
    // arrives.
    if (size.x < 1 || size.y < 1)
        return;
    const Point scale{transform.getScaleX(), transform.getScaleY()};
    const Point pan{transform.getPanX(), transform.getPanY()};
    if (m_appliedScale.x > 0.0f && !(scale == m_appliedScale && pan == m_appliedPan)) {
        // A pan or a zoom moved the canvas: the view's ranges follow it.
        // Canvas x is time; canvas y is -value, so the top row is -pan.y's value.
        const bool zoomed = !(scale == m_appliedScale);
        // A pixel is (canvas + pan) x scale, so pixel 0 lies at canvas -pan. With a pan of -20 the
        // left edge is time 20.
        const float horzStart = -pan.x;
        const float vertEnd = pan.y;
        doSetHorzRangeStart(horzStart);
        doSetHorzRangeEnd(horzStart + static_cast<float>(size.x) / scale.x);
        doSetVertRangeEnd(vertEnd);
        doSetVertRangeStart(vertEnd - static_cast<float>(size.y) / scale.y);
        // A zoom about the press point changes the pan too, so the scale alone decides which event
        // is reported. The ranges are already written when the handler runs.
        if (zoomed)
            doOnZoomEvent();
        else
            doOnPanEvent();
    }
    // The ranges are read again rather than reused: an override may have adjusted or ignored what
    // was set, and the canvas then follows its answer.
    const float horzStart = doGetHorzRangeStart(), horzEnd = doGetHorzRangeEnd();
    const float vertStart = doGetVertRangeStart(), vertEnd = doGetVertRangeEnd();
    // An empty or reversed range would divide by zero or mirror the view, so the transform keeps
    // its previous state.
    if (horzEnd > horzStart && vertEnd > vertStart) {
        // For 800 x 400 pixels showing times 0 to 100 and values -10 to 10, the scale is (8, 20)
        // and the pan (0, 10). Value 10 is canvas -10 and lands on row 0; value -10 lands on row
        // 400.
        transform.setScaleX(static_cast<float>(size.x) / (horzEnd - horzStart));
        transform.setScaleY(static_cast<float>(size.y) / (vertEnd - vertStart));
        transform.setPanX(-horzStart);
        transform.setPanY(vertEnd);
    }
    // Read back from the transform instead of taken from the numbers above: if it holds a limited
    // value, the next call must not mistake the difference for a pan or zoom.
    m_appliedScale = {transform.getScaleX(), transform.getScaleY()};
    m_appliedPan = {transform.getPanX(), transform.getPanY()};
}

// Needs a successful Create, as the node manager is used unchecked. The value is negated because
// canvas y grows downwards.
Point KQAnimationControl::toPixel(const Point& timeValue)
{
    syncTransform();
    return getNodeManager()->getTransform()->convertGuiToScreenFloat({timeValue.x, -timeValue.y});
}

Point KQAnimationControl::fromPixel(const Point& pixel)
{
    syncTransform();
    const GuiNodeTransform& transform = *getNodeManager()->getTransform();
    // Undoes toPixel: divide by the scale, take off the pan, then flip y. In an 800 x 400 view of
    // times 0 to 100 and values -10 to 10, pixel (400, 100) gives canvas (50, -5), which is time
    // 50, value 5.
    const Point canvas{pixel.x / transform.getScaleX() - transform.getPanX(),
                       pixel.y / transform.getScaleY() - transform.getPanY()};
    return {canvas.x, -canvas.y};
}

void KQAnimationControl::ZoomToFit()
{
    // The extents start inverted so that the first point sets all four. A not-a-number coordinate
    // loses both comparisons and is passed over.
    float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
    float minY = minX, maxY = maxX;
    auto include = [&](const Point& p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    };
    GuiNode* background = m_background ? m_background->getNode() : nullptr;
    if (!background)
        return;
    // Keys are included besides the polylines, so a curve that has keys but no interpolation
    // points still counts. Extrapolated parts do not.
    for (int c = 0; c < background->getNumChildren(); ++c)
        if (auto* curve = dynamic_cast<KQAnimationControlCurve*>(background->getChild(c)->getData()))
            for (const Point& p : curve->GetInterpolationPoints())
                include(p);
    forEachPoint(background, [&](KQAnimationControlPoint& point, GuiNode&) { include(point.GetPosition()); });
    // Still inverted means nothing was included; the ranges stay as they are.
    if (minX > maxX)
        return;
    // A flat extent still gets a view one unit wide around it.
    const float marginX = maxX > minX ? (maxX - minX) * FitMargin : 1.0f;
    // Times 0 to 100 become -5 to 105, while a curve constant at value 3 is shown from 2 to 4.
    // Without the fallback a flat curve would give an empty range, which SetVertRange refuses.
    const float marginY = maxY > minY ? (maxY - minY) * FitMargin : 1.0f;
    SetHorzRange(minX - marginX, maxX + marginX);
    SetVertRange(minY - marginY, maxY + marginY);
}

// Steps are counted from zero and halves round away from it: with a step of 5, 12.4 becomes 10,
// 12.5 becomes 15 and -12.5 becomes -15. A step of zero or less leaves the time unchanged and
// avoids the division.
float KQAnimationControl::snapTime(float time)
{
    const float step = doGetHorzSnapTolerance();
    return doGetHorzSnapEnabled() && step > 0.0f ? std::round(time / step) * step : time;
}

float KQAnimationControl::snapValue(float value)
{
    const float step = doGetVertSnapTolerance();
    return doGetVertSnapEnabled() && step > 0.0f ? std::round(value / step) * step : value;
}

// ---- points -------------------------------------------------------------------

std::vector<KQAnimationControlPoint*> KQAnimationControl::getSelectedPoints() const
{
    // The result is a snapshot, so callers can change selection or positions while going through
    // it. The pointers last only as long as the nodes do.
    std::vector<KQAnimationControlPoint*> selected;
    forEachPoint(m_background ? m_background->getNode() : nullptr, [&](KQAnimationControlPoint& point, GuiNode&) {
        if (point.isSelected())
            selected.push_back(&point);
    });
    return selected;
}

void KQAnimationControl::clearPointSelection()
{
    for (KQAnimationControlPoint* point : getSelectedPoints())
        point->setSelected(false);
}

// `except` stays where it is; null moves the whole selection. Unlike scaling, this calls neither
// an event handler nor Refresh itself.
void KQAnimationControl::doMoveSelectedItems(const Point& delta, KQAnimationControlPoint* except)
{
    for (KQAnimationControlPoint* point : getSelectedPoints())
        if (point != except)
            point->SetPosition(point->GetPosition() + delta);
}

void KQAnimationControl::doScaleSelectedItems(const Point& factors, const Point& pivot)
{
    // Each axis scales on its own: with a pivot at time 10 and a factor of 2, a key at 13 goes to
    // 16. A factor of 1 leaves that axis alone.
    for (KQAnimationControlPoint* point : getSelectedPoints())
        point->SetPosition(pivot + (point->GetPosition() - pivot) * factors);
    doOnScaleEvent();
    Refresh();
}

// Looks for a point, then the visible slider, and otherwise answers the background node, so a
// press on a curve's line counts as one on the background.
GuiNode* KQAnimationControl::doPointHitTest(const Point& canvasPoint)
{
    if (!m_background)
        return nullptr;
    syncTransform();
    const GuiNodeTransform& transform = *getNodeManager()->getTransform();
    // Distances are measured in pixels, so the pick radius feels the same at any zoom and does not
    // depend on the differing scales of the two axes.
    const Point pixel = transform.convertGuiToScreenFloat(canvasPoint);
    auto near = [&](const Point& timeValue, bool horizontalOnly) {
        const Point at = toPixel(timeValue);
        return std::abs(at.x - pixel.x) <= PickRadius && (horizontalOnly || std::abs(at.y - pixel.y) <= PickRadius);
    };
    GuiNode* hit = nullptr;
    // Topmost first: the last point drawn wins.
    forEachPoint(m_background->getNode(), [&](KQAnimationControlPoint& point, GuiNode& node) {
        // There is no early exit: each later match replaces the earlier one, which gives the key
        // painted on top.
        if (near(point.GetPosition(), false))
            hit = &node;
    });
    if (hit)
        return hit;
    // The slider comes after the points so that a key lying under its line can still be picked. It
    // spans the full height, hence only the horizontal distance counts and the value 0 is a
    // filler.
    if (GuiNode* sliderNode = m_background->getSliderNode(); sliderNode && doGetSliderVisibility())
        if (auto* slider = dynamic_cast<KQAnimationControlSlider*>(sliderNode->getData());
            slider && near({slider->GetPosition(), 0.0f}, true))
            return sliderNode;
    return m_background->getNode();
}

void KQAnimationControl::onContextMenuShown(GuiNodeEvent&) {}

// The system has already taken the mouse away, so no button release will arrive to end the drag;
// releasing the state does it here.
void KQAnimationControl::onCaptureLost(wxMouseCaptureLostEvent&)
{
    if (GuiNodeManager* manager = getNodeManager())
        manager->getStateManager()->releaseState();
}

void KQAnimationControl::onSize(wxSizeEvent& event)
{
    // Lets the base window's own size handling run as well.
    event.Skip();
    // The ranges stay; the scale follows the new size.
    m_appliedScale = {0.0f, 0.0f};
    syncTransform();
    Refresh();
}

// ---- drawing ------------------------------------------------------------------

void KQAnimationControl::onColourSchemeChanged()
{
    // Only the control's own colours are kept here; gridPicture asks the curves for theirs.
    m_colours.background = displayColour(BackgroundColour);
    m_colours.grid = displayColour(GridColour);
    m_colours.point = displayColour(PointColour);
    m_colours.selectedPoint = displayColour(SelectedPointColour);
    m_colours.slider = displayColour(SliderColour);
    if (GetHandle())
        Refresh();
}

void KQAnimationControl::doRender(wxDC& dc)
{
    auto* memory = dynamic_cast<wxMemoryDC*>(&dc);
    if (!memory || !m_background)
        return;
    syncTransform();
    const wxSize size = GetClientSize();
    // The painter captures nothing and draws from the picture alone. Keys come last so that they
    // cover the curves, and the curves cover the grid.
    m_gridLayer.paint(*memory, size, m_colours.background, gridPicture(size),
                      [](wxGraphicsContext& gc, const GridPicture& picture) {
                          gc.Clip(0, 0, picture.size.x, picture.size.y);
                          gc.SetAntialiasMode(wxANTIALIAS_DEFAULT);
                          renderGrid(gc, picture);
                          renderCurves(gc, picture);
                          renderKeys(gc, picture);
                      });
    showKeptLayer(m_gridLayer);
    if (!doGetSliderVisibility())
        return;
    // The slider gets its own context on the same bitmap, after the kept layer is in place, so
    // moving it leaves the layer as it was.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(*memory));
    if (!gc)
        return;
    gc->Clip(0, 0, size.x, size.y);
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    renderSlider(*gc, size);
}

// Pictures are compared as a whole, so whatever the render functions read has to be a member. As
// positions are in pixels, a pan, zoom or resize changes the picture too.
KQAnimationControl::GridPicture KQAnimationControl::gridPicture(const wxSize& size)
{
    GridPicture picture;
    picture.size = size;
    picture.colours = m_colours;
    picture.font = GetFont();
    picture.charHeight = keptCharHeight();
    const float horzStart = doGetHorzRangeStart(), horzEnd = doGetHorzRangeEnd();
    const float vertStart = doGetVertRangeStart(), vertEnd = doGetVertRangeEnd();
    // `toPixel` with the transform synchronised once for the whole picture
    // (the ranges may live in a settings object).
    syncTransform();
    const GuiNodeTransform& transform = *getNodeManager()->getTransform();
    const auto pixelOf = [&](const Point& timeValue) {
        return transform.convertGuiToScreenFloat({timeValue.x, -timeValue.y});
    };
    // With times 0 to 100 across 800 pixels, a spacing of 60 pixels is 7.5 units, so the step is
    // 10 and the lines are 80 pixels apart. The added half puts a line on a pixel's centre, where
    // a pen of width 1 fills one column instead of blurring over two.
    for (float t : gridLines(horzStart, horzEnd, size.x, 60))
        picture.columns.push_back({std::round(pixelOf({t, 0.0f}).x) + 0.5, t == 0.0f, gridLabel(t)});
    for (float v : gridLines(vertStart, vertEnd, size.y, 40))
        picture.rows.push_back({std::round(pixelOf({0.0f, v}).y) + 0.5, v == 0.0f, gridLabel(v)});
    GuiNode* background = m_background->getNode();
    for (int c = 0; c < background->getNumChildren(); ++c) {
        auto* curve = dynamic_cast<KQAnimationControlCurve*>(background->getChild(c)->getData());
        // A curve without interpolation points has no line to extend, but its keys are still
        // collected below.
        if (!curve || curve->GetInterpolationPoints().empty())
            continue;
        const CurveEnds ends{curve->GetPreExtrapolation(), curve->GetPostExtrapolation(), curve->GetPreGradient(),
                             curve->GetPostGradient()};
        GridPicture::Polyline line{curve->GetColour(), {}};
        // The result can reach beyond the view, as it holds the whole curve; the clip set in
        // doRender cuts it off.
        for (const Point& at : extendCurve(curve->GetInterpolationPoints(), ends, horzStart, horzEnd))
            line.pixels.push_back(pixelOf(at));
        picture.curves.push_back(std::move(line));
    }
    forEachPoint(background, [&](KQAnimationControlPoint& point, GuiNode&) {
        picture.keys.push_back({pixelOf(point.GetPosition()), point.isSelected()});
    });
    return picture;
}

void KQAnimationControl::renderGrid(wxGraphicsContext& gc, const GridPicture& picture)
{
    const Colours& colours = picture.colours;
    // Labels and axis lines are lightened from the grid colour, so they follow the scheme without
    // display items of their own.
    gc.SetFont(picture.font, colours.grid.ChangeLightness(170));
    const wxPen line(colours.grid, 1);
    const wxPen axis(colours.grid.ChangeLightness(130), 1);
    for (const GridPicture::Line& column : picture.columns) {
        gc.SetPen(column.axis ? axis : line);
        gc.StrokeLine(column.at, 0, column.at, picture.size.y);
        gc.DrawText(column.label, column.at + 2, 2);
    }
    // A label hangs below its line. With a character height of 15, a row at 17.5 is the first to
    // get one, starting at 18.5 and clear of the time labels, which end at 17.
    for (const GridPicture::Line& row : picture.rows) {
        gc.SetPen(row.axis ? axis : line);
        gc.StrokeLine(0, row.at, picture.size.x, row.at);
        // The top row belongs to the time labels.
        if (row.at > picture.charHeight + 2)
            gc.DrawText(row.label, 2, row.at + 1);
    }
}

void KQAnimationControl::renderCurves(wxGraphicsContext& gc, const GridPicture& picture)
{
    for (const GridPicture::Polyline& line : picture.curves) {
        wxGraphicsPath path = gc.CreatePath();
        for (size_t k = 0; k < line.pixels.size(); ++k) {
            if (k == 0)
                path.MoveToPoint(line.pixels[k].x, line.pixels[k].y);
            else
                path.AddLineToPoint(line.pixels[k].x, line.pixels[k].y);
        }
        // The polyline is stroked as one path, so its corners are joined and not painted twice, as
        // separate antialiased segments would be.
        gc.SetPen(wxPen(line.colour, 1));
        gc.StrokePath(path);
    }
}

void KQAnimationControl::renderKeys(wxGraphicsContext& gc, const GridPicture& picture)
{
    const Colours& colours = picture.colours;
    for (const GridPicture::Key& key : picture.keys) {
        gc.SetPen(wxPen(colours.grid.ChangeLightness(160), 1));
        gc.SetBrush(wxBrush(key.selected ? colours.selectedPoint : colours.point));
        // The square is centred on the rounded pixel: a key at 100.3 covers 97 to 103.
        gc.DrawRectangle(std::round(key.pixel.x) - PointSize / 2.0, std::round(key.pixel.y) - PointSize / 2.0,
                         PointSize, PointSize);
    }
}

// The slider node's position wins; the getter answers only while there is no such node.
float KQAnimationControl::sliderTime()
{
    GuiNode* sliderNode = m_background ? m_background->getSliderNode() : nullptr;
    auto* slider = sliderNode ? dynamic_cast<KQAnimationControlSlider*>(sliderNode->getData()) : nullptr;
    return slider ? slider->GetPosition() : doGetSliderPosition();
}

wxRect KQAnimationControl::sliderArea(float time)
{
    // Rounded as in renderSlider so that both agree. For x = 200 and a label 30 wide, the area
    // runs from 197 to 237, while the line covers 199.5 to 201.5 and the label 203.5 to 233.5.
    const int x = static_cast<int>(std::round(toPixel({time, 0.0f}).x));
    // The line is 2 pixels wide; the label starts 3 pixels right of it.
    return {x - 3, 0, textWidthBound(gridLabel(time)) + 10, GetClientSize().y};
}

void KQAnimationControl::refreshSlider()
{
    if (!GetHandle())
        return;
    // Before the first slider paint the old place is unknown, and a hidden slider is no longer
    // drawn, so the whole window is repainted; that also removes a line just switched off.
    if (m_sliderArea.IsEmpty() || !doGetSliderVisibility()) {
        Refresh(false);
        return;
    }
    // The old place is included so that the line there is wiped. The temporary rectangle lives
    // until the end of the statement, long enough for Refresh to read it.
    Refresh(false, &wxRect(sliderArea(sliderTime())).Union(m_sliderArea));
}

void KQAnimationControl::renderSlider(wxGraphicsContext& gc, const wxSize& size)
{
    const float time = sliderTime();
    // Noted on every slider paint, so that the next refreshSlider covers what is drawn now.
    m_sliderArea = cursorAreaAfterPaint(m_sliderArea, sliderArea(time));
    const double x = std::round(toPixel({time, 0.0f}).x) + 0.5;
    gc.SetPen(wxPen(m_colours.slider, 2));
    gc.StrokeLine(x, 0, x, size.y);
    gc.SetFont(GetFont(), m_colours.slider);
    // The label sits at the bottom because the grid's time labels take the top row.
    gc.DrawText(gridLabel(time), x + 3, size.y - keptCharHeight() - 2);
}

} // namespace wxUtils
