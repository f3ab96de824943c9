// A combo box of 10,000 entries (run under xvfb-run): its list opened (the
// popup sized to the widest entry and shown), scrolled to its end with End
// and painted, then closed; beside a plain reference that does the least
// this needs: measuring the 10,000 texts and drawing the last page of rows
// into a bitmap of the list's size.
#include "widgets/controls/KQComboBox.h"
#include "widgets/controls/KQComboBoxListCtrl.h"

#include "widgets/GUIServices.h"
#include "widgets/bench/BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <algorithm>

namespace {

using wxUtils::bench::toolkitStarted;
using wxUtils::KQComboBox;
using wxUtils::KQComboBoxListCtrl;

constexpr int ComboEntryCount = 10000;

struct ComboFixture {
    wxFrame* frame = nullptr;
    KQComboBox* combo = nullptr;
    ComboFixture()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "combo", wxPoint(0, 0), wxSize(300, 120));
        auto* panel = new wxPanel(frame);
        combo = new KQComboBox(panel, wxID_ANY, wxPoint(10, 10), wxSize(160, 22));
        for (int i = 0; i < ComboEntryCount; ++i)
            combo->addString(wxString::Format("Entry number %d of the list", i));
        frame->Show();
        wxTheApp->Yield();
    }
    ~ComboFixture() { frame->Destroy(); }
    ComboFixture(const ComboFixture&) = delete;
    ComboFixture& operator=(const ComboFixture&) = delete;
};

void BM_ComboListOpenedAndScrolledToItsEnd(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    ComboFixture fixture;
    KQComboBoxListCtrl* list = fixture.combo->getListControl();
    for (auto _ : state) {
        fixture.combo->expandDropDownList();
        list->highlightLastItem();
        list->Update(); // the paint of the last page
        list->closeList(false);
    }
    state.counters["first visible"] = list->getFirstVisibleItem();
}
BENCHMARK(BM_ComboListOpenedAndScrolledToItsEnd)->Unit(benchmark::kMillisecond);

void BM_MeasureEntriesAndDrawLastPageReference(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    ComboFixture fixture;
    const auto& entries = fixture.combo->getStrings();
    const wxFont& font = wxUtils::GUIServices::getInstance()->getStandardFont();
    const int rows = 12;
    for (auto _ : state) {
        wxScreenDC screen;
        screen.SetFont(font);
        int widest = 0;
        for (const auto& entry : entries)
            widest = std::max(widest, screen.GetTextExtent(entry->text).GetWidth());
        const int line = screen.GetCharHeight();
        wxBitmap page(widest + 26, rows * line + 4);
        wxMemoryDC dc(page);
        dc.SetFont(font);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        for (int row = 0; row < rows; ++row)
            dc.DrawText(entries[ComboEntryCount - rows + row]->text, 2, 2 + row * line);
        benchmark::DoNotOptimize(widest);
    }
}
BENCHMARK(BM_MeasureEntriesAndDrawLastPageReference)->Unit(benchmark::kMillisecond);

} // namespace
