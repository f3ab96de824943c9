// A node canvas of 10,000 rectangles (run under xvfb-run): painting it
// through the window's graphics context in canvas coordinates, and a hit
// test of a point by a visitor walk over the node tree, each beside the same
// work done plainly (rectangles drawn straight into a graphics context on a
// bitmap; a loop over the origins).
#include "widgets/nodecanvas/GuiNodeManager.h"
#include "widgets/nodecanvas/GuiNodeWindow.h"

#include "widgets/bench/BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>

#include <memory>
#include <vector>

namespace {

using KQutils::KQPoint2D;
using wxUtils::bench::toolkitStarted;
using namespace wxUtils;

// Lays out one 100 by 100 grid of squares in two forms, as child nodes under a canvas root and as
// a plain vector of origins, so that each canvas timing has a reference doing the same work. Both
// forms take their positions from gridPoint, which keeps the geometry identical. The canvas
// benchmarks build a CanvasFixture, whose nodes hold their places in OriginData, and do so only
// once toolkitStarted has succeeded, because the fixture creates windows. Building the grid stays
// outside the timed loops.
constexpr int NodeCount = 10000;
constexpr float Side = 6;

class OriginData : public GuiNodeData {
public:
    explicit OriginData(KQPoint2D at) : m_origin(at) {}
    void getOrigin(KQPoint2D& out) const override { out = m_origin; }
    void setOrigin(const KQPoint2D& in) override { m_origin = in; }

private:
    KQPoint2D m_origin;
};

// The column is i % 100 and the row i / 100. A pitch of 8 against a side of 6 leaves gaps of 2, so
// no squares overlap. Index 5050 gives column 50, row 50 and origin (400, 400); the last square
// ends at 99 * 8 + 6 = 798, inside the 800-pixel canvas.
KQPoint2D gridPoint(int i) { return {static_cast<float>(i % 100) * 8.0f, static_cast<float>(i / 100) * 8.0f}; }

/// Draws every child of the root as a small rectangle; hit tests by a visitor.
class GridCanvas : public GuiNodeWindowGdiPlus {
public:
    using GuiNodeWindowGdiPlus::GuiNodeWindowGdiPlus;
    using GuiNodeWindowGdiPlus::doRender;
    // Overriding one overload would hide the others of that name, so the using declaration above
    // keeps them callable; BM_NodeCanvasRender needs the one that accepts a DC.
    void doRender(wxGraphicsContext& context) override
    {
        context.SetBrush(*wxGREEN_BRUSH);
        context.SetPen(*wxTRANSPARENT_PEN);
        for (int i = 0; i < getNodeManager()->getRoot()->getNumChildren(); ++i) {
            const KQPoint2D o = getNodeManager()->getRoot()->getChild(i)->getOrigin();
            context.DrawRectangle(o.x, o.y, Side, Side);
        }
    }
    GuiNode* doPointHitTest(const KQPoint2D& point) override
    {
        struct Finder : GuiNodeTraverseVisitor {
            KQPoint2D point;
            // Stays null when the point falls in a gap or outside the grid, and the hit test then
            // returns null.
            GuiNode* found = nullptr;
            bool visitNode(GuiNode* node) override
            {
                // This is the visitor's own origin, not a call on the node.
                const KQPoint2D o = getOrigin();
                // The root has no parent and is passed over, so only grid squares can match. The
                // bounds are half-open: a square at 400 takes 400 up to, but not including, 406.
                if (node->getParent() && point.x >= o.x && point.x < o.x + Side && point.y >= o.y &&
                    point.y < o.y + Side) {
                    found = node;
                    return false;
                }
                return true;
            }
        } finder;
        finder.point = point;
        getNodeManager()->getRoot()->acceptVisitorReverse(finder);
        return finder.found;
    }
};

// Holds the frame and canvas for one benchmark. The canvas is a child window and goes with the
// frame, so only the frame is destroyed; copying is disabled because two copies would destroy the
// same frame.
struct CanvasFixture {
    wxFrame* frame = nullptr;
    GridCanvas* canvas = nullptr;
    CanvasFixture()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "canvas", wxPoint(0, 0), wxSize(820, 820));
        canvas = new GridCanvas(frame, wxID_ANY, wxDefaultPosition, wxSize(800, 800));
        // The root has to be set first, since the loop below reaches it through the manager to add
        // the children.
        canvas->getNodeManager()->setRoot(new GuiNode);
        for (int i = 0; i < NodeCount; ++i)
            canvas->getNodeManager()->getRoot()->addChild(new GuiNode(new OriginData(gridPoint(i))));
    }
    ~CanvasFixture() { frame->Destroy(); }
    CanvasFixture(const CanvasFixture&) = delete;
    CanvasFixture& operator=(const CanvasFixture&) = delete;
};

void BM_NodeCanvasRender(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    CanvasFixture fixture;
    // An off-screen target of the same size and depth as the reference's.
    wxBitmap bitmap(800, 800, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state)
        fixture.canvas->doRender(dc);
}
BENCHMARK(BM_NodeCanvasRender)->Unit(benchmark::kMillisecond);

void BM_GraphicsContextReference(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    std::vector<KQPoint2D> origins;
    for (int i = 0; i < NodeCount; ++i)
        origins.push_back(gridPoint(i));
    wxBitmap bitmap(800, 800, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        // Made anew in each pass, so creating and releasing the context is part of the measured
        // time.
        std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
        context->SetBrush(*wxGREEN_BRUSH);
        context->SetPen(*wxTRANSPARENT_PEN);
        for (const KQPoint2D& o : origins)
            context->DrawRectangle(o.x, o.y, Side, Side);
    }
}
BENCHMARK(BM_GraphicsContextReference)->Unit(benchmark::kMillisecond);

void BM_NodeCanvasHitTest(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    CanvasFixture fixture;
    // (402, 402) lies inside square 5050, which covers 400 to 406 on both axes, so the probe is a
    // hit.
    const KQPoint2D probe{400 + 2, 400 + 2}; // the middle of the grid
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.canvas->doPointHitTest(probe));
}
BENCHMARK(BM_NodeCanvasHitTest)->Unit(benchmark::kMicrosecond);

void BM_HitTestReference(benchmark::State& state)
{
    std::vector<KQPoint2D> origins;
    for (int i = 0; i < NodeCount; ++i)
        origins.push_back(gridPoint(i));
    const KQPoint2D probe{400 + 2, 400 + 2};
    for (auto _ : state) {
        int found = -1;
        // Counts down from the last square and stops at the first match: from 9999 to 5050 that is
        // 4,950 squares tested per pass.
        for (int i = NodeCount - 1; i >= 0 && found < 0; --i) {
            const KQPoint2D& o = origins[static_cast<std::size_t>(i)];
            if (probe.x >= o.x && probe.x < o.x + Side && probe.y >= o.y && probe.y < o.y + Side)
                found = i;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_HitTestReference)->Unit(benchmark::kMicrosecond);

} // namespace
