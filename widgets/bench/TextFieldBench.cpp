// Caret placement in a one-line text field of 2,000 characters (run under
// xvfb-run): a click near the right edge (`pixelsToPosition`) and End from
// Home (which brings the end into view), each beside a binary search over
// the text's partial extents measured once (`GetPartialTextExtents`).
#include "widgets/controls/KQSimpleTextCtrl.h"

#include "widgets/bench/BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/dcclient.h>
#include <wx/frame.h>

#include <algorithm>

namespace {

using wxUtils::bench::toolkitStarted;
using wxUtils::KQSimpleTextCtrl;

constexpr int FieldWidth = 300;
constexpr int ClickX = 250;

struct FieldFixture {
    wxFrame* frame = nullptr;
    KQSimpleTextCtrl* field = nullptr;
    FieldFixture()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "text field", wxPoint(0, 0), wxSize(FieldWidth + 40, 80));
        field = new KQSimpleTextCtrl(frame, wxID_ANY, wxString(), wxPoint(0, 0), wxSize(FieldWidth, 22));
        field->SetSize(FieldWidth, 22);
        wxString text;
        for (int i = 0; i < 2000; ++i)
            text += static_cast<wxChar>(i % 7 == 6 ? ' ' : 'a' + i % 26);
        field->setText(text);
    }
    ~FieldFixture() { frame->Destroy(); }
    FieldFixture(const FieldFixture&) = delete;
    FieldFixture& operator=(const FieldFixture&) = delete;
};

/// The first position whose text extent reaches `x`, by halving over the
/// extents of every prefix.
int positionByExtents(const wxArrayInt& extents, int x)
{
    const auto found = std::lower_bound(extents.begin(), extents.end(), x);
    return static_cast<int>(found - extents.begin());
}

/// The extent of every prefix of the field's text, measured in one call.
wxArrayInt prefixExtents(wxDC& dc, const KQSimpleTextCtrl& field)
{
    wxArrayInt extents;
    dc.GetPartialTextExtents(field.getText(), extents);
    return extents;
}

void BM_ClickPlacesCaret(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    FieldFixture fixture;
    fixture.field->setInsertionPointFirst(); // the text shown from its start
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.field->pixelsToPosition(ClickX));
}
BENCHMARK(BM_ClickPlacesCaret)->Unit(benchmark::kMicrosecond);

void BM_ClickByExtentsReference(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    FieldFixture fixture;
    wxClientDC dc(fixture.field);
    dc.SetFont(fixture.field->GetFont());
    for (auto _ : state)
        benchmark::DoNotOptimize(positionByExtents(prefixExtents(dc, *fixture.field), ClickX));
}
BENCHMARK(BM_ClickByExtentsReference)->Unit(benchmark::kMicrosecond);

void BM_EndFromHome(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    FieldFixture fixture;
    wxKeyEvent end(wxEVT_KEY_DOWN);
    end.m_keyCode = WXK_END;
    for (auto _ : state) {
        fixture.field->setInsertionPointFirst();
        fixture.field->handleKey(end);
        benchmark::DoNotOptimize(fixture.field->getInsertionPoint());
    }
}
BENCHMARK(BM_EndFromHome)->Unit(benchmark::kMicrosecond);

void BM_EndByExtentsReference(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    FieldFixture fixture;
    wxClientDC dc(fixture.field);
    dc.SetFont(fixture.field->GetFont());
    for (auto _ : state) {
        // The first visible position that lets the end fit: the last prefix
        // extent at most total - width, found by halving.
        const wxArrayInt extents = prefixExtents(dc, *fixture.field);
        const int total = extents.empty() ? 0 : extents.back();
        benchmark::DoNotOptimize(positionByExtents(extents, total - FieldWidth + 10));
    }
}
BENCHMARK(BM_EndByExtentsReference)->Unit(benchmark::kMicrosecond);

} // namespace
