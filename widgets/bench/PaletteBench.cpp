// Layout of a palette of 1,000 thumbnails (run under xvfb-run) beside the
// same grid computed plainly: rows of the item size wrapping at the client
// width, one rectangle per item into a vector.
#include "widgets/palette/KQPalette.h"

#include "widgets/bench/BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/frame.h>

#include <algorithm>
#include <vector>

namespace {

using namespace wxUtils;
using wxUtils::bench::toolkitStarted;

constexpr int ItemCount = 1000;
constexpr int Width = 800;

void BM_PaletteThumbnailLayout(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(Width, 600));
    auto* palette = new KQPalette;
    palette->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(Width, 600),
                    KQPalette::KQPALETTE_STANDARD_VIEWS | KQPalette::KQPALETTE_SHOW_LABELS);
    palette->SetSize(0, 0, Width, 600);
    palette->setItemTypeImages(1, new wxImage(64, 64), nullptr, nullptr, nullptr);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        palette->addPaletteItem(wxString::Format("asset %d", i), nullptr, 1, wxString(), nullptr);
    palette->setView(KQPALETTE_VIEW_THUMBNAILS);
    for (auto _ : state) {
        palette->Layout();
        benchmark::DoNotOptimize(palette->getContentSize());
    }
    state.SetItemsProcessed(state.iterations() * count);
    frame->Destroy();
}
// With no items: what the window's own layout and scroll bars cost.
BENCHMARK(BM_PaletteThumbnailLayout)->Arg(ItemCount)->Arg(0)->Unit(benchmark::kMicrosecond);

/// The reference: the thumbnail grid of 64-pixel pictures with 48-pixel
/// gaps, no toolkit calls.
void BM_PlainThumbnailGrid(benchmark::State& state)
{
    std::vector<wxRect> rects(ItemCount);
    constexpr int side = 64, gap = 48;
    for (auto _ : state) {
        int x = 24, y = 16, rowBottom = gap;
        for (wxRect& r : rects) {
            if (x + side > Width && x != 24) {
                x = 24;
                y = rowBottom;
            }
            r = wxRect(x, y, side, side);
            x += side + gap;
            rowBottom = std::max(rowBottom, y + side + gap);
        }
        benchmark::DoNotOptimize(rects.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(BM_PlainThumbnailGrid)->Unit(benchmark::kMicrosecond);

} // namespace
