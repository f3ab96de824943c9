// The tree's and the list's costs on a display (run under xvfb-run): a tree
// of 6,000 joints (100 characters x 60 joints) expanded — layout and paint,
// the hit test of one mouse move, a range selection of 5,000 — each beside a
// plain walk of the same labels; a laid-out tree of 100 and of 10,000
// top-level items painted (a paint should cost the rows it shows, so both
// sizes should cost alike) beside the plain page of rows; 15,000 and 150,000
// top-level items appended (per item, alike at both sizes) beside making the
// same items unlinked; 100,000 rows appended to a list with a paint
// every 100 rows, and selecting all of them, beside filling and marking a
// plain vector of the texts (and filling it with each text measured).
#include "widgets/list/KQListControl.h"
#include "widgets/tree/TreeControl.h"
#include "widgets/tree/TreeItem.h"

#include "widgets/bench/BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace wxUtils::tree_list_bench {

using wxUtils::bench::toolkitStarted;

constexpr int Characters = 100;
constexpr int JointsPerCharacter = 60;
constexpr int SelectedRange = 5000;
constexpr int ListRows = 100000;
constexpr int RowsPerPaint = 100;

/// Skips the benchmark when no display lets the toolkit start.
bool displayMissing(benchmark::State& state)
{
    if (toolkitStarted())
        return false;
    state.SkipWithError("no display");
    return true;
}

wxString characterLabel(int c) { return wxString::Format("Character %d", c); }
wxString jointLabel(int c, int j) { return wxString::Format("Character %d joint %d", c, j); }

/// The window the views are painted as: a 400 x 600 page.
struct PaintTarget {
    wxBitmap bitmap{400, 600};
    wxMemoryDC dc{bitmap};
};

/// A frame holding the expanded 6,000-joint tree; the joints in row order.
struct CharacterTree {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "tree", wxPoint(0, 0), wxSize(400, 600));
    TreeControl* tree = new TreeControl(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 600),
                                        TreeControl::KQTR_HIDE_ROOT | TreeControl::KQTR_MULTIPLE_SELECTION);
    std::vector<TreeItem*> joints;

    CharacterTree()
    {
        auto* root = new TreeItem("Scene", *tree);
        tree->SetRoot(root);
        for (int c = 0; c < Characters; ++c) {
            auto* character = new TreeItem(characterLabel(c), *tree);
            root->AddChild(character);
            for (int j = 0; j < JointsPerCharacter; ++j) {
                auto* joint = new TreeItem(jointLabel(c, j), *tree);
                character->AddChild(joint);
                joints.push_back(joint);
            }
        }
        tree->ExpandAll(root);
    }
    ~CharacterTree()
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    /// What the tree's paint handler does with a dirty layout.
    void layoutAndPaint(wxDC& dc)
    {
        tree->dirtyBounds();
        tree->computeBounds(dc);
        dc.Clear();
        tree->renderTreeItems(dc);
    }
};

/// The tree once laid out and painted, as a mouse move or a click finds it.
struct LaidOutTree : CharacterTree {
    PaintTarget target;
    LaidOutTree() { layoutAndPaint(target.dc); }
};

/// The same labels as plain rows: a measured walk and the visible rows drawn.
struct PlainRows {
    std::vector<wxString> labels;
    std::vector<int> tops;
    std::vector<char> selected;
    int rowHeight = 17;

    PlainRows()
    {
        for (int c = 0; c < Characters; ++c) {
            labels.push_back(characterLabel(c));
            for (int j = 0; j < JointsPerCharacter; ++j)
                labels.push_back(jointLabel(c, j));
        }
        tops.resize(labels.size());
        selected.resize(labels.size());
    }
    void layoutAndPaint(wxDC& dc, int pageHeight)
    {
        int widest = 0;
        int y = 0;
        for (size_t i = 0; i < labels.size(); ++i) {
            widest = std::max(widest, dc.GetTextExtent(labels[i]).x);
            tops[i] = y;
            y += rowHeight;
        }
        dc.Clear();
        for (size_t i = 0; i < labels.size() && tops[i] < pageHeight; ++i)
            dc.DrawText(labels[i], 20, tops[i]);
        benchmark::DoNotOptimize(widest);
    }
    int rowAt(int y) const
    {
        for (size_t i = 0; i < tops.size(); ++i)
            if (y >= tops[i] && y < tops[i] + rowHeight)
                return static_cast<int>(i);
        return -1;
    }
};

void BM_TreeLayoutAndPaint6000(benchmark::State& state)
{
    if (displayMissing(state))
        return;
    CharacterTree scene;
    PaintTarget target;
    for (auto _ : state)
        scene.layoutAndPaint(target.dc);
    state.counters["rows"] = scene.tree->getVisibleItemCount();
}

void BM_PlainLayoutAndPaint6000(benchmark::State& state)
{
    if (displayMissing(state))
        return;
    PlainRows rows;
    PaintTarget target;
    for (auto _ : state)
        rows.layoutAndPaint(target.dc, 600);
}

/// A mouse move over the last joint of 6,100 rows.
void BM_TreeHitTestLastJoint(benchmark::State& state)
{
    if (displayMissing(state))
        return;
    LaidOutTree scene;
    const TreeItem* last = scene.joints.back();
    const wxPoint point(last->getX() + 2, last->getY() + last->getHeight() / 2);
    int part = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.tree->itemHitTest(point, &part));
    if (scene.tree->itemHitTest(point, &part) != last)
        state.SkipWithError("the hit test missed the last joint");
}

void BM_PlainHitTestLastRow(benchmark::State& state)
{
    if (displayMissing(state))
        return;
    PlainRows rows;
    PaintTarget target;
    rows.layoutAndPaint(target.dc, 600);
    const int y = rows.tops.back() + rows.rowHeight / 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows.rowAt(y));
}

void BM_TreeSelectRange5000(benchmark::State& state)
{
    if (displayMissing(state))
        return;
    LaidOutTree scene;
    TreeItem* first = scene.joints[100];
    // The item 4,999 rows below the first one, counting the character rows.
    TreeItem* last = first;
    for (int i = 1; i < SelectedRange; ++i)
        last = scene.tree->GetNextVisibleItem(last);
    for (auto _ : state)
        scene.tree->SelectRange(first, last, true);
    if (scene.tree->GetSelectedItemCount() != SelectedRange)
        state.SkipWithError("the range did not select 5,000 items");
}

void BM_PlainSelectRange5000(benchmark::State& state)
{
    if (displayMissing(state))
        return;
    PlainRows rows;
    std::vector<int> selection;
    for (auto _ : state) {
        std::fill(rows.selected.begin(), rows.selected.end(), 0);
        selection.clear();
        for (int i = 100; i < 100 + SelectedRange; ++i) {
            rows.selected[i] = 1;
            selection.push_back(i);
        }
        benchmark::DoNotOptimize(selection.data());
    }
}

/// A frame holding a tree whose hidden root has `count` children.
struct SiblingTree {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "tree", wxPoint(0, 0), wxSize(400, 600));
    TreeControl* tree = new TreeControl(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 600), TreeControl::KQTR_HIDE_ROOT);
    TreeItem* root = new TreeItem("Scene", *tree);

    SiblingTree() { tree->SetRoot(root); }
    ~SiblingTree()
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    void append(int count)
    {
        for (int i = 0; i < count; ++i)
            root->AddChild(new TreeItem(characterLabel(i), *tree));
    }
};

void BM_TreePaintSiblings(benchmark::State& state)
{
    if (displayMissing(state))
        return;
    SiblingTree siblings;
    siblings.append(static_cast<int>(state.range(0)));
    PaintTarget target;
    siblings.tree->computeBounds(target.dc);
    for (auto _ : state) {
        target.dc.Clear();
        siblings.tree->renderTreeItems(target.dc);
    }
    state.counters["rows"] = siblings.tree->getVisibleItemCount();
}

/// The page a 600-pixel paint shows, drawn as plain rows.
void BM_PlainPaintPage(benchmark::State& state)
{
    if (displayMissing(state))
        return;
    PlainRows rows;
    PaintTarget target;
    rows.layoutAndPaint(target.dc, 600);
    for (auto _ : state) {
        target.dc.Clear();
        for (size_t i = 0; i < rows.labels.size() && rows.tops[i] < 600; ++i)
            target.dc.DrawText(rows.labels[i], 20, rows.tops[i]);
    }
}

void BM_TreeAppendSiblings(benchmark::State& state)
{
    if (displayMissing(state))
        return;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto siblings = std::make_unique<SiblingTree>();
        state.ResumeTiming();
        siblings->append(count);
        state.PauseTiming();
        siblings.reset();
        state.ResumeTiming();
    }
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// The same items made and kept in a plain vector, unlinked.
void BM_PlainMakeItems(benchmark::State& state)
{
    if (displayMissing(state))
        return;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto siblings = std::make_unique<SiblingTree>();
        std::vector<std::unique_ptr<TreeItem>> items;
        items.reserve(static_cast<size_t>(count));
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            items.push_back(std::make_unique<TreeItem>(characterLabel(i), *siblings->tree));
        state.PauseTiming();
        items.clear();
        siblings.reset();
        state.ResumeTiming();
    }
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// A frame holding an empty one-column list with multiple selection.
struct ListWindow {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(0, 0), wxSize(400, 600));
    KQListControl* list = new KQListControl(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 600),
                                            KQListControl::KQLC_MULTIPLE_SELECTION);
    ListWindow() { list->addColumn(0, "Name"); }
    ~ListWindow()
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    /// What the list's paint handler does with a dirty layout.
    void paint(wxDC& dc)
    {
        if (list->boundsDirty())
            list->computeBounds(dc);
        dc.Clear();
        list->renderListItems(dc);
    }
};

wxString rowText(int row) { return wxString::Format("Take %d", row); }

void BM_ListAppendRowsPaintEvery100(benchmark::State& state)
{
    if (displayMissing(state))
        return;
    const int rows = static_cast<int>(state.range(0));
    PaintTarget target;
    for (auto _ : state) {
        ListWindow window;
        for (int row = 0; row < rows; ++row) {
            window.list->appendItem(rowText(row));
            if ((row + 1) % RowsPerPaint == 0)
                window.paint(target.dc);
        }
        benchmark::DoNotOptimize(window.list->getItemCount());
    }
}

void BM_PlainVectorOfRowTexts(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<wxString> texts;
        for (int row = 0; row < rows; ++row)
            texts.push_back(rowText(row));
        benchmark::DoNotOptimize(texts.data());
    }
}

/// The same texts each measured once in the list's font, as a list must do
/// to size its column: the part of appending that no layout can skip.
void BM_PlainVectorOfMeasuredRowTexts(benchmark::State& state)
{
    if (displayMissing(state))
        return;
    const int rows = static_cast<int>(state.range(0));
    PaintTarget target;
    ListWindow window;
    target.dc.SetFont(window.list->getListFont());
    for (auto _ : state) {
        std::vector<wxString> texts;
        int widest = 0;
        for (int row = 0; row < rows; ++row) {
            texts.push_back(rowText(row));
            widest = std::max(widest, target.dc.GetTextExtent(texts.back()).x);
        }
        benchmark::DoNotOptimize(widest);
    }
}

void BM_ListSelectAll100000(benchmark::State& state)
{
    if (displayMissing(state))
        return;
    ListWindow window;
    for (int row = 0; row < ListRows; ++row)
        window.list->appendItem(rowText(row));
    for (auto _ : state) {
        window.list->clearSelection();
        window.list->selectAll();
    }
    if (window.list->getSelectedItemCount() != ListRows)
        state.SkipWithError("select all missed rows");
}

void BM_PlainMarkAll100000(benchmark::State& state)
{
    std::vector<char> selected(ListRows);
    std::vector<int> selection;
    for (auto _ : state) {
        std::fill(selected.begin(), selected.end(), 0);
        selection.clear();
        for (int row = 0; row < ListRows; ++row) {
            selected[row] = 1;
            selection.push_back(row);
        }
        benchmark::DoNotOptimize(selection.data());
    }
}

BENCHMARK(BM_TreeLayoutAndPaint6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLayoutAndPaint6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeHitTestLastJoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainHitTestLastRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeSelectRange5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSelectRange5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreePaintSiblings)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPaintPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeAppendSiblings)->Arg(15000)->Arg(150000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMakeItems)->Arg(15000)->Arg(150000)->Iterations(3)->Unit(benchmark::kMillisecond);
// 100,000 rows, and 10,000 and 30,000 to show how the cost grows with the rows.
BENCHMARK(BM_ListAppendRowsPaintEvery100)->Arg(10000)->Arg(30000)->Arg(ListRows)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainVectorOfRowTexts)->Arg(10000)->Arg(30000)->Arg(ListRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainVectorOfMeasuredRowTexts)->Arg(10000)->Arg(30000)->Arg(ListRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListSelectAll100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMarkAll100000)->Unit(benchmark::kMillisecond);

} // namespace wxUtils::tree_list_bench
