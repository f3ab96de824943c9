// wxUtils::KQSimpleGraph: the Y range by axes mode, stacking, the ring of
// frames, the extremes and their recalculation, the grid, the label format
// check, marker drags by real X input (clamping, cancelling), the ruler, and
// a worker thread feeding eight channels while the GUI thread paints; a
// screenshot of a labelled graph.
#include "widgets/views/KQSimpleGraph.h"

#include "widgets/statemachine/GuiController.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace wxUtils {
namespace kq_simple_graph_test {

// Each test drives a live KQSimpleGraph inside a real wxFrame. makeGraph stores the graph in the
// fixture and records the types of its marker and ruler events; the test then adds channels,
// writes frames through feed, and reads back ranges, points or screenshot pixels. Tests that drag,
// click or compare drawn points call show first, because they depend on a finished layout and
// paint. The recorded events pile up through a test, so count gives running totals.
class KQSimpleGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "graph", wxPoint(50, 50), wxSize(420, 260));
        // As the frame's only child, the host is stretched by wxFrame over the client area, while
        // the graph keeps a fixed size inside it.
        host = new wxWindow(frame, wxID_ANY);
    }
    // wxWidgets parents own their children, so this also takes down the host and any graph still
    // in it.
    void TearDown() override { frame->Destroy(); }

    // The default of 11 slots gives 10 drawn points, since the slot being written is not shown.
    KQSimpleGraph* makeGraph(unsigned long style = 0, int bufferSize = 11)
    {
        graph = new KQSimpleGraph(host, 4100, wxPoint(0, 0), wxSize(400, 220), style);
        graph->SetSize(400, 220);
        // Resizing the buffer resets the data, so it has to come before a test feeds any frames.
        graph->setDataBufferSize(bufferSize);
        // Only the event type is kept, in order of arrival; a test reads the values from the graph
        // itself.
        for (const wxEventTypeTag<KQSimpleGraphEvent>* type :
             {&wxUTILS_EVT_SIMPLEGRAPH_FRAMEMARKER_CHANGING, &wxUTILS_EVT_SIMPLEGRAPH_FRAMEMARKER_CHANGED,
              &wxUTILS_EVT_SIMPLEGRAPH_FRAMEMARKER_CANCELLED, &wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CHANGING,
              &wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CHANGED, &wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CANCELLED,
              &wxUTILS_EVT_SIMPLEGRAPH_RULER_CHANGED})
            graph->Bind(*type, [this](KQSimpleGraphEvent& e) { events.push_back(e.GetEventType()); });
        return graph;
    }
    void show()
    {
        frame->Show();
        test::settleUntil([&] { return graph->IsShownOnScreen(); });
        paint();
    }
    // Refresh marks the window dirty without erasing it, Update handles the paint at once, and the
    // wait lets the toolkit bring the result to the screen.
    void paint()
    {
        graph->Refresh(false);
        graph->Update();
        test::settleFor(100);
    }
    /// One frame of the given values, one per channel, tagged with its number.
    void feed(std::initializer_list<float> values, int frameNumber)
    {
        // Channel numbers follow the order of the list: {1, 2, 7} puts 1 in channel 0, 2 in
        // channel 1 and 7 in channel 2.
        int channel = 0;
        for (float v : values)
            graph->addValueToChannel(channel++, v);
        // The number tags the slot now being written, so it must be set before nextFrame moves on
        // to the next slot.
        graph->addFrameNumber(frameNumber);
        graph->nextFrame();
    }
    size_t count(wxEventType type) const { return std::count(events.begin(), events.end(), type); }

    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    // The graph made last; its parent window owns it, so tests do not delete it.
    KQSimpleGraph* graph = nullptr;
    std::vector<wxEventType> events;
    test::UserInput input;
};

TEST_F(KQSimpleGraphTest, YRangeFollowsTheAxesMode)
{
    makeGraph();
    graph->addChannel(*wxBLUE, "A");
    // The window is never shown in this test, so the range is brought up to date by hand before
    // each check.
    graph->updateAxes();
    EXPECT_EQ(graph->getAxes().getMinY(), 0.0f) << "no data";
    EXPECT_EQ(graph->getAxes().getMaxY(), 1.0f);
    for (float v : {2.0f, 5.0f, 3.5f})
        feed({v}, 0);
    struct Case {
        int mode;
        float low;
        float high;
    };
    // The data spans 2 to 5: the first mode stretches it down to 0, the second keeps it as it is.
    for (const Case& c : {Case{KQSimpleGraph::AxesIncludeZero, 0, 5}, Case{KQSimpleGraph::AxesFromData, 2, 5}}) {
        graph->setAxesMode(c.mode);
        graph->updateAxes();
        EXPECT_EQ(graph->getAxes().getMinY(), c.low) << c.mode;
        EXPECT_EQ(graph->getAxes().getMaxY(), c.high) << c.mode;
    }
    // Negative data in mode 0 raises the top to 0.
    graph->resetAllChannels();
    // The earlier maximum of 5 must be forgotten here, or the top would stay at 5 instead of 0.
    feed({-3.0f}, 0);
    graph->setAxesMode(KQSimpleGraph::AxesIncludeZero);
    graph->updateAxes();
    EXPECT_EQ(graph->getAxes().getMinY(), -3.0f);
    EXPECT_EQ(graph->getAxes().getMaxY(), 0.0f);
    // A fixed range is the owner's.
    graph->setAxesMode(KQSimpleGraph::AxesFixed);
    // 10 lies far from the only value, -3, so a range recomputed from the data would show at once.
    graph->getAxes().setRangeY(-10.0f, 10.0f);
    graph->updateAxes();
    EXPECT_EQ(graph->getAxes().getMaxY(), 10.0f);
    // The sample count comes from the buffer, 11 slots less the one being written, although only
    // one frame was fed since the reset.
    EXPECT_EQ(graph->getAxes().getNumSamples(), 10);
}

TEST_F(KQSimpleGraphTest, StackedChannelsDrawOnTheSumOfThoseBeforeAndSeparateSeriesStandAlone)
{
    makeGraph();
    graph->addChannel(*wxBLUE, "A");
    graph->addChannel(*wxRED, "B");
    graph->addChannel(*wxGREEN, "own", KQSimpleGraphChannel::SeparateSeries);
    // Eleven frames fill all 11 slots, so each of the 10 drawn positions holds the same three
    // values and one expected row per channel is enough.
    for (int f = 0; f < 11; ++f)
        feed({1.0f, 2.0f, 7.0f}, f);
    EXPECT_EQ(graph->getMaxTotal(), 3.0f) << "the separate series is not in the totals";
    graph->setViewMode(KQSimpleGraph::ViewStacked);
    show();
    const KQSimpleGraphAxes& axes = graph->getAxes();
    EXPECT_EQ(axes.getMaxY(), 3.0f);
    // Truncates to a whole pixel row, the same rounding the drawn points must show for the exact
    // comparisons below.
    const auto rowOf = [&](float value) { return static_cast<int>(axes.graphToScreenY(value)); };
    const std::vector<wxPoint> a = graph->getChannelPoints(0);
    const std::vector<wxPoint> b = graph->getChannelPoints(1);
    const std::vector<wxPoint> own = graph->getChannelPoints(2);
    ASSERT_EQ(b.size(), 10u);
    for (size_t p = 0; p < b.size(); ++p) {
        EXPECT_EQ(a[p].y, rowOf(1.0f)) << p;
        // B is drawn at 1 + 2 = 3, on top of A. The separate series stays at its own 7, above the
        // range's top of 3.
        EXPECT_EQ(b[p].y, rowOf(3.0f)) << p;
        EXPECT_EQ(own[p].y, rowOf(7.0f)) << p;
        EXPECT_EQ(b[p].x, static_cast<int>(axes.graphToScreenX(static_cast<float>(p)))) << p;
    }
    // Overlaid: B at its own value.
    graph->setViewMode(KQSimpleGraph::ViewOverlaid);
    // The points are read after a fresh paint, so they belong to the new view mode.
    paint();
    EXPECT_EQ(graph->getChannelPoints(1)[0].y, static_cast<int>(graph->getAxes().graphToScreenY(2.0f)));
    // Disabled channels are not drawn and not counted.
    EXPECT_TRUE(graph->setChannelEnabled(1, false));
    // The channels are 0 to 2, so index 3 is refused and the count below drops only by the one
    // really disabled.
    EXPECT_FALSE(graph->setChannelEnabled(3, false));
    EXPECT_EQ(graph->getNumEnabledChannels(), 2);
}

TEST_F(KQSimpleGraphTest, RingShowsOldestFirstAndRecalculationCountsEverySlot)
{
    makeGraph(0, 4);
    graph->addChannel(*wxBLUE, "A");
    // The oldest slot is the one after the write point: writing at 0 means reading from 1.
    EXPECT_EQ(graph->getReadPoint(), 1);
    EXPECT_EQ(graph->getMemoryAllocation(), 4);
    // Frames 0..5 into a ring of 4: slots hold 4, 5, (writing), 3.
    for (int f = 0; f < 6; ++f)
        feed({static_cast<float>(10 * f)}, f);
    // Six frames in 4 slots leave the write point at 6 % 4 = 2 and the oldest frame in slot 3.
    // Position 0 is then slot 3 with frame 3, and position 2 is slot (3 + 2) % 4 = 1 with frame 5.
    EXPECT_EQ(graph->getWritePoint(), 2);
    EXPECT_EQ(graph->getReadPoint(), 3);
    EXPECT_EQ(graph->getFrameAtPosition(0), 3);
    EXPECT_EQ(graph->getFrameAtPosition(2), 5);
    EXPECT_EQ(graph->getPositionOfFrame(4), 1);
    EXPECT_EQ(graph->getPositionOfFrame(1), -1); // overwritten
    // This call takes a raw slot, not a drawn position: slot 0 holds frame 4, which is drawn at
    // position 1.
    EXPECT_EQ(graph->getFrameNumberAtPoint(0), 4);

    // Slot 0 holds the largest total; recalculation must count it.
    graph->setWritePoint(0);
    // Clears the slot first, so that nothing of frame 4, whose value was 40, counts in the new
    // total.
    graph->resetFrame();
    graph->addValueToChannel(0, 90.0f);
    graph->setWritePoint(1);
    graph->resetFrame();
    graph->addValueToChannel(0, -4.0f);
    // The write point still stands on slot 1, so the -4 is found only if the slot being written is
    // counted as well.
    graph->recalculateChannelMaximums();
    EXPECT_EQ(graph->getMaxTotal(), 90.0f);
    EXPECT_EQ(graph->getMinTotal(), -4.0f);
    float low = 0;
    float high = 0;
    ASSERT_TRUE(graph->getChannelExtremes(0, low, high));
    EXPECT_EQ(low, -4.0f);
    EXPECT_EQ(high, 90.0f);
    EXPECT_EQ(graph->getMaxValue(), 90.0f);

    // Resizing resets everything.
    graph->setDataBufferSize(6);
    EXPECT_EQ(graph->getWritePoint(), 0);
    EXPECT_EQ(graph->getReadPoint(), 1);
    // An empty buffer has an infinite maximum, not 0, so an owner must not use it as a range
    // without checking.
    EXPECT_TRUE(std::isinf(graph->getMaxValue()));
    EXPECT_EQ(graph->getMemoryAllocation(), 6);
}

TEST_F(KQSimpleGraphTest, GridLinesEveryFiftyPixelsAndMaxKClampsTheCurvature)
{
    KQSimpleGraphAxes axes;
    struct Case {
        int height;
        std::vector<int> rows;
    };
    // From the bottom row (top + height - 1) up by (height - 1) / n, truncated.
    const Case cases[] = {{120, {69}}, {99, {}}, {49, {}}, {150, {109, 59}}};
    // Worked for height 150: the bottom row is 10 + 149 = 159, n is 150 / 50 = 3 and the step is
    // 149 / 3 = 49.67, which gives 109.33 and 59.67, cut to 109 and 59. There are n - 1 lines, so
    // heights below 100 have none.
    for (const Case& c : cases) {
        axes.setPlotRegion(wxRect(20, 10, 200, c.height));
        EXPECT_EQ(KQSimpleGraph::getGridRows(axes), c.rows) << c.height;
    }

    makeGraph();
    graph->getAxes().setK(12.0f);
    graph->setMaxK(5.0f);
    EXPECT_EQ(graph->getAxes().getK(), 5.0f);
    graph->getAxes().setK(-9.0f);
    // The limit is the same as before, yet -9 must still be pulled back to -5; setMaxK may not
    // skip the clamp when its value is unchanged.
    graph->setMaxK(5.0f);
    EXPECT_EQ(graph->getAxes().getK(), -5.0f);
}

TEST_F(KQSimpleGraphTest, LabelFormatTakesOnlyOneFloatingPointConversion)
{
    struct Case {
        const char* format;
        bool accepted;
        // Null where only the acceptance is checked.
        const char* label; // of 2.5
    };
    // A printf format that asks for another type or for more arguments than the one float is
    // undefined behaviour, so it is refused and the default two decimals remain. "%%%.0f" prints a
    // literal percent sign and then 2.5 rounded half to even, so "%2". Widths and precisions of 99
    // pass, 100 does not.
    const Case cases[] = {
        {"%.1f ms", true, "2.5 ms"}, {"%g", true, "2.5"},      {"%08.3e", true, "2.500e+00"}, {"%%%.0f", true, "%2"},
        {"%s", false, "2.50"},       {"%d", false, "2.50"},    {"%f %f", false, "2.50"},      {"none", false, "2.50"},
        {"%n%f", false, "2.50"},     {"%lf", false, "2.50"},   {"%*f", false, "2.50"},        {"%", false, "2.50"},
        {"%99.99f", true, nullptr},  {"%100f", false, "2.50"}, {"%.100f", false, "2.50"},
    };
    for (const Case& c : cases) {
        // Fresh axes for each case, so a refused format shows the default and not the format of
        // the case before.
        KQSimpleGraphAxes axes;
        EXPECT_EQ(axes.setYLabelFormat(c.format), c.accepted) << c.format;
        if (c.label) {
            EXPECT_EQ(axes.formatYLabel(2.5f), c.label) << c.format;
        }
    }
    // Assignment keeps the target's format; copying takes it.
    KQSimpleGraphAxes source;
    source.setYLabelFormat("%.0f");
    source.setRangeY(1.0f, 4.0f, 2.0f);
    // Declared first and assigned afterwards on purpose: an initializer on the declaration would
    // call the copy constructor, which takes the format too.
    KQSimpleGraphAxes target;
    target = source;
    EXPECT_EQ(target.getYLabelFormat(), "%.2f");
    EXPECT_EQ(target.getMaxY(), 4.0f);
    EXPECT_EQ(target.getK(), 2.0f);
    EXPECT_EQ(KQSimpleGraphAxes(source).getYLabelFormat(), "%.0f");
}

TEST_F(KQSimpleGraphTest, DraggingTheValueMarkerClampsAndARightClickCancels)
{
    makeGraph();
    graph->setAxesMode(KQSimpleGraph::AxesFromData);
    graph->addChannel(*wxBLUE, "A");
    for (int f = 0; f < 11; ++f)
        feed({static_cast<float>(f)}, f);
    graph->enableValueMarker(true);
    graph->setValueMarker(5.0f);
    show();
    const KQSimpleGraphAxes& axes = graph->getAxes();
    // Computed after show, because the row depends on the laid-out plot region and the range in
    // use.
    const int markerRow = static_cast<int>(axes.graphToScreenY(5.0f));
    const int x = axes.getPlotRegion().x + 50;
    // Two pixels below the line still grabs the marker, so the hit test has some tolerance.
    ASSERT_EQ(graph->getStateIfClicked(wxPoint(x, markerRow + 2)), KQSimpleGraph::DragValueMarkerStateId);

    wxUIActionSimulator& sim = input.simulator();
    sim.MouseMove(test::screenPoint(*graph, wxPoint(x, markerRow + 2)));
    test::settleFor(100);
    sim.MouseDown();
    test::settleFor(100);
    EXPECT_EQ(graph->getController()->getCurrentState(), KQSimpleGraph::DragValueMarkerStateId);
    // A pointer outside the window still reaches the graph only while the drag holds the mouse
    // capture.
    sim.MouseMove(test::screenPoint(*graph, wxPoint(x, -40))); // above the plot and the window
    test::settleFor(150);
    EXPECT_EQ(graph->getValueMarker(), axes.getMaxY()) << "held to the top of the range";
    EXPECT_GE(count(wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CHANGING), 1u);
    // The right button goes down while the left is still held, which is what cancels a running
    // drag.
    sim.MouseDown(wxMOUSE_BTN_RIGHT);
    sim.MouseUp(wxMOUSE_BTN_RIGHT);
    test::settleFor(150);
    EXPECT_EQ(graph->getValueMarker(), 5.0f) << "restored";
    EXPECT_EQ(count(wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CANCELLED), 1u);
    EXPECT_EQ(graph->getController()->getCurrentState(), KQSimpleGraph::HoverStateId);
    // The late release of the left button must not turn the cancelled drag into a change.
    sim.MouseUp();
    test::settleFor(100);
    EXPECT_EQ(count(wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CHANGED), 0u);

    // A drag that ends with the left button reports the change once.
    sim.MouseMove(test::screenPoint(*graph, wxPoint(x, markerRow)));
    test::settleFor(100);
    sim.MouseDown();
    test::settleFor(100);
    sim.MouseMove(test::screenPoint(*graph, wxPoint(x, static_cast<int>(axes.graphToScreenY(2.0f)))));
    test::settleFor(100);
    sim.MouseUp();
    test::settleFor(100);
    // The pointer moves in whole pixels, so the value can only come close to 2.
    EXPECT_NEAR(graph->getValueMarker(), 2.0f, 0.1f);
    EXPECT_EQ(count(wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CHANGED), 1u);
    EXPECT_FALSE(graph->HasCapture());

    // In separate strips nothing can be dragged.
    graph->setViewMode(KQSimpleGraph::ViewSeparate);
    paint();
    // The marker now stands near 2, so this point would start a drag in the earlier view; only the
    // view mode prevents it.
    EXPECT_EQ(graph->getStateIfClicked(wxPoint(x, static_cast<int>(axes.graphToScreenY(2.0f)))),
              KQSimpleGraph::HoverStateId);
}

TEST_F(KQSimpleGraphTest, DraggingTheFrameMarkerPicksTheFrameDrawnUnderThePointer)
{
    makeGraph(0, 8);
    graph->addChannel(*wxBLUE, "A");
    // Twelve frames in 8 slots leave 105 to 111 drawn. Frame 106 sits in slot 6 but at position 1,
    // so mixing up slots and positions picks a wrong frame.
    for (int f = 100; f < 112; ++f) // the ring has scrolled: slot numbers are not frames
        feed({1.0f}, f);
    graph->markAsCurrentPosition(106);
    show();
    const KQSimpleGraphAxes& axes = graph->getAxes();
    const int position = graph->getPositionOfFrame(106);
    ASSERT_GE(position, 0);
    const int y = axes.getPlotRegion().y + 30;
    const int markerX = static_cast<int>(axes.graphToScreenX(static_cast<float>(position)));
    ASSERT_EQ(graph->getStateIfClicked(wxPoint(markerX + 1, y)), KQSimpleGraph::DragFrameMarkerStateId);

    wxUIActionSimulator& sim = input.simulator();
    sim.MouseMove(test::screenPoint(*graph, wxPoint(markerX + 1, y)));
    test::settleFor(100);
    sim.MouseDown();
    test::settleFor(100);
    // Two positions to the right of 106, which is position 3 and frame 108.
    const int target = static_cast<int>(axes.graphToScreenX(static_cast<float>(position + 2)));
    sim.MouseMove(test::screenPoint(*graph, wxPoint(target, y)));
    test::settleFor(100);
    sim.MouseUp();
    test::settleFor(100);
    EXPECT_EQ(graph->getCurrentFrameMarker(), graph->getFrameAtPosition(position + 2));
    // Checked against the plain number as well, since a faulty position lookup could agree with
    // itself in the line above.
    EXPECT_EQ(graph->getCurrentFrameMarker(), 108);
    EXPECT_GE(count(wxUTILS_EVT_SIMPLEGRAPH_FRAMEMARKER_CHANGING), 1u);
    EXPECT_EQ(count(wxUTILS_EVT_SIMPLEGRAPH_FRAMEMARKER_CHANGED), 1u);

    // Read-only: no drag.
    graph->setCurrentFrameMarkerReadOnly(true);
    // The marker was just dropped at this point, so without the read-only setting it could be
    // grabbed here.
    EXPECT_EQ(graph->getStateIfClicked(wxPoint(target, y)), KQSimpleGraph::HoverStateId);
}

// Adds the colour scheme as a parameter, so the paint test runs once for each entry of kSchemes.
class KQSimpleGraphPaintTest : public KQSimpleGraphTest, public ::testing::WithParamInterface<test::Scheme> {};

TEST_P(KQSimpleGraphPaintTest, RulerClicksBendTheScaleAndLabelsAndGridShowOnScreen)
{
    // Created before the graph and kept until the end of the test, so that building, painting and
    // the screenshot all happen under the one scheme.
    const test::SchemeUnderTest scheme(GetParam());
    makeGraph(KQSimpleGraph::KQSG_VALUE_LABELS | KQSimpleGraph::KQSG_EXP_RULER, 21);
    graph->setPlotTitle("ms");
    graph->addChannel(*wxBLUE, "A");
    for (int f = 0; f < 21; ++f)
        feed({static_cast<float>(f % 7)}, f);
    graph->getAxes().setYLabelFormat("%.1f");
    show();
    const wxRect ruler = graph->getExpRulerRegion();
    ASSERT_FALSE(ruler.IsEmpty());
    EXPECT_LT(graph->getAxes().getPlotRegion().GetRight(), ruler.x);
    EXPECT_GT(graph->getAxes().getPlotRegion().x, 8) << "room for the labels";

    input.click(*graph, wxPoint(ruler.x + 5, ruler.y + 2)); // near the top: about +max k
    EXPECT_EQ(count(wxUTILS_EVT_SIMPLEGRAPH_RULER_CHANGED), 1u);
    // The click is two pixels below the ruler's top, so k falls slightly short of the maximum.
    EXPECT_GT(graph->getAxes().getK(), 0.9f * graph->getMaxK());
    // This click has no position of its own and lands where the previous one left the pointer, on
    // the ruler; a right click there sets k back to 0.
    input.simulator().MouseClick(wxMOUSE_BTN_RIGHT);
    test::settleFor(150);
    EXPECT_EQ(count(wxUTILS_EVT_SIMPLEGRAPH_RULER_CHANGED), 2u);
    EXPECT_EQ(graph->getAxes().getK(), 0.0f);

    paint();
    const wxImage shot = test::saveScreenshot("simple_graph_labels_ruler-" + test::schemeName(GetParam()));
    ASSERT_TRUE(shot.IsOk());
    const std::vector<int> rows = KQSimpleGraph::getGridRows(graph->getAxes());
    // 204 / 50 gives n = 4 and therefore three lines.
    ASSERT_EQ(rows.size(), 3u); // a plot 204 px high
    const wxPoint gridPoint = test::screenPoint(*graph, wxPoint(graph->getAxes().getPlotRegion().x + 3, rows[0]));
    // The grid line is drawn in the dialog background colour (a channel may cross it elsewhere).
    const GUIServices& services = *GUIServices::getInstance();
    EXPECT_EQ(test::pixelAt(shot, gridPoint.x, gridPoint.y), services.getDialogBackgroundColour());
    // If the two colours were equal, the pixel check above would pass even with no line drawn.
    EXPECT_NE(services.getDialogBackgroundColour(), services.getDialogDarkerTintColour()) << "grid lines that show";
    // The axis line runs in the column just left of the plot region.
    const wxPoint axisPoint = test::screenPoint(*graph, wxPoint(graph->getAxes().getPlotRegion().x - 1, 100));
    EXPECT_EQ(test::pixelAt(shot, axisPoint.x, axisPoint.y), *wxBLACK);
    // The top value label reads on the graph's background.
    const wxColour background = services.getDialogDarkerTintColour();
    // The strip ends two pixels before the plot, which keeps the black axis column out of the
    // count.
    const wxRect topLabel(test::screenPoint(*graph, wxPoint(4, 4)), wxSize(graph->getAxes().getPlotRegion().x - 6, 12));
    EXPECT_GT(test::countPixels(shot, topLabel,
                                [&](const wxColour& pixel) { return test::reads(GetParam(), pixel, background); }),
              6)
        << "the value label does not read on the graph";
}

INSTANTIATE_TEST_SUITE_P(Schemes, KQSimpleGraphPaintTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

TEST_F(KQSimpleGraphTest, AWorkerThreadFillsEightChannelsWhileTheGuiPaints)
{
    makeGraph(KQSimpleGraph::KQSG_VALUE_LABELS, 200);
    for (int c = 0; c < 8; ++c)
        graph->addChannel(wxColour(30 * c, 255 - 30 * c, 128), wxString::Format("ch%d", c));
    graph->setViewMode(KQSimpleGraph::ViewStacked);
    show();
    // Fifteen rounds through the 200 slots, so the ring wraps many times while it is being
    // painted.
    constexpr int Frames = 3000;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int f = 0; f < Frames; ++f) {
            for (int c = 0; c < 8; ++c)
                graph->addValueToChannel(c, static_cast<float>(c + 1));
            graph->addFrameNumber(f);
            graph->nextFrame();
            // The worker goes through requestRepaint because wxWidgets windows may be refreshed
            // only from the GUI thread.
            if (f % 50 == 0)
                graph->requestRepaint();
        }
        done = true;
    });
    int paints = 0;
    // Paints without pause as long as the worker writes, so that reading and writing overlap.
    while (!done) {
        graph->Refresh(false);
        graph->Update();
        test::yieldToToolkit();
        ++paints;
    }
    // The worker uses this function's locals by reference, and the checks below need data that no
    // longer changes.
    worker.join();
    graph->enableValueMarker(true);
    graph->setValueMarker(20.0f);
    // Frame 2950 is still in the ring, which holds the last 199 finished frames, 2801 to 2999.
    graph->markAsCurrentPosition(Frames - 50);
    paint();
    test::saveScreenshot("simple_graph_eight_stacked_channels");
    EXPECT_GT(paints, 0);
    EXPECT_EQ(graph->getWritePoint(), Frames % 200);
    EXPECT_EQ(graph->getMaxTotal(), 36.0f); // 1 + 2 + ... + 8
    // The last channel lies on top of the stack, so its points show the full sum of 36.
    const std::vector<wxPoint> top = graph->getChannelPoints(7);
    ASSERT_EQ(top.size(), 199u);
    EXPECT_EQ(top.back().y, static_cast<int>(graph->getAxes().graphToScreenY(36.0f)));
    EXPECT_EQ(graph->getFrameAtPosition(198), Frames - 1);
}

TEST_F(KQSimpleGraphTest, BuffersOfOneOrNoSlotDrawNoChannel)
{
    // One slot is the slot being written, so neither size has a finished frame to draw.
    for (int size : {0, 1}) {
        makeGraph(KQSimpleGraph::KQSG_VALUE_LABELS | KQSimpleGraph::KQSG_EXP_RULER, size);
        graph->addChannel(*wxBLUE, "A");
        // The result depends on the channel index alone: channel 0 exists and is accepted even
        // with no slot to store the value in.
        EXPECT_TRUE(graph->addValueToChannel(0, 3.0f));
        EXPECT_FALSE(graph->addValueToChannel(1, 3.0f));
        graph->nextFrame();
        show();
        EXPECT_TRUE(graph->getChannelPoints(0).empty()) << size;
        // Removes this graph before the next round puts another in the same place and overwrites
        // the pointer.
        graph->Destroy();
    }
}

} // namespace kq_simple_graph_test
} // namespace wxUtils
