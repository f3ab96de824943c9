// The scene explorer over a large scene, beside a plain wxTreeCtrl holding
// the same labels nested the same way.
//
// BM_OpenAndScroll: a scene of 10,000 objects (1,000 transforms under the
// scene's root, each carrying a chain of nine joints). "Open" makes the
// explorer (its tree filled from the scene), expands every item and paints
// it; the plain tree is filled with the same labels, expanded and painted.
// "Scroll" then brings each page of rows into view from top to bottom,
// painting each: "open_ms", "plain_open_ms", "open_ratio", "scroll_ms",
// "plain_scroll_ms", "scroll_ratio".
//
// BM_ThousandCreated: one change that creates 1,000 transforms reaches the
// explorer (its items added during the notification, then its next redraw
// and paint), beside appending 1,000 items to the plain tree and painting
// it: "ours_ms", "plain_ms", "ratio". The change is undone between runs.
//
// BM_PaintSiblings (100 and 10,000 transforms under the scene's root): a
// repaint of the opened, laid-out explorer, beside a repaint of the plain
// tree holding the same labels: "ours_ms", "plain_ms", "ratio". A paint
// should cost the rows in view: the two sizes should cost alike.
//
// BM_OpenSiblings (15,000 and 150,000 transforms under the scene's root,
// made untimed): opening the explorer on the scene and painting it, beside
// filling and painting the plain tree: "open_ms", "plain_open_ms",
// "open_ratio". Ten times the objects should cost about ten times as much.
//
// Every paint is a refresh, an update and a yield: GTK 3 paints only from
// its event loop.
//
// Needs a display: run under xvfb-run.

#include "core/bench/BenchApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransform.h"
#include "editors/explorers/XSceneExplorer.h"

#include "editors/bench/EditorBenchSupport.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <chrono>
#include <vector>

long long KQX::bench::AllocationsSoFar() { return 0; }

namespace {

using KQXUI::bench::Beside;
using KQXUI::bench::Clock;
using KQXUI::bench::milliseconds;
using KQXUI::bench::timedMs;
using KQXUI::bench::toolkitUpOrSkip;

constexpr int kTransforms = 1000;
constexpr int kJointsPerChain = 9;
constexpr int kCreated = 1000;

/// 1,000 transforms under the root, each with a chain of nine joints.
void buildHierarchy(KQX::XScene& scene)
{
    KQX::XChangeBlock block(scene, L"hierarchy");
    for (int t = 0; t < kTransforms; ++t) {
        KQX::XObject parent = scene.CreateObject(KQX::XTransform::TypeID);
        parent.SetName(L"transform" + std::to_wstring(t));
        for (int j = 0; j < kJointsPerChain; ++j) {
            KQX::XObject joint = scene.CreateObject(KQX::XJoint::TypeID, parent);
            joint.SetName(L"joint" + std::to_wstring(j));
            parent = joint;
        }
    }
}

/// The plain tree filled as the explorer's: the same labels, nested alike.
void fillPlain(wxTreeCtrl& tree, const wxUtils::TreeItem& from, const wxTreeItemId& parent)
{
    for (const wxUtils::TreeItem* child : from.GetChildren())
        fillPlain(tree, *child, tree.AppendItem(parent, child->GetLabel()));
}

/// Every `step`-th item of the expanded tree in row order, then the last.
template <typename Item, typename Next>
std::vector<Item> pageStarts(Item first, Next next, int step)
{
    std::vector<Item> pages;
    Item last = first;
    int row = 0;
    for (Item item = first; item; item = next(item), ++row) {
        if (row % step == 0)
            pages.push_back(item);
        last = item;
    }
    if (pages.empty() || pages.back() != last)
        pages.push_back(last);
    return pages;
}

/// The row below `item` in an expanded plain tree. (The tree's own
/// GetNextVisible answers only rows on screen, which would end the walk at
/// the first page.)
wxTreeItemId nextRow(const wxTreeCtrl& tree, const wxTreeItemId& item)
{
    wxTreeItemIdValue cookie;
    if (tree.IsExpanded(item))
        if (const wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk())
            return child;
    for (wxTreeItemId at = item; at.IsOk(); at = tree.GetItemParent(at))
        if (const wxTreeItemId sibling = tree.GetNextSibling(at); sibling.IsOk())
            return sibling;
    return wxTreeItemId();
}

/// Repaints the window now: GTK 3 paints only from its event loop, so the
/// pending events are handled too.
void paint(wxWindow& window)
{
    window.Refresh(false);
    wxTheApp->ProcessIdle(); // a wxTreeCtrl lays its items out when idle
    window.Update();
    wxTheApp->Yield(true);
}

/// The application with a scene of the definitions the bench needs, and a
/// shown frame for the trees.
struct BenchScene : KQXUI::bench::SceneInFrame {
    BenchScene()
        : SceneInFrame({new KQX::XRenderObjectDef, new KQX::XTransformDef, new KQX::XJointDef,
                        new KQX::XSceneSettingsDef, new KQX::XSelectionDef},
                       wxSize(400, 700))
    {
        wxTheApp->Yield(true);
    }

    /// An explorer filling the frame, filled from the scene.
    KQXUI::XSceneExplorer* openExplorer()
    {
        auto* explorer = new KQXUI::XSceneExplorer(scene());
        explorer->Create(frame, nullptr);
        explorer->SetSize(frame->GetClientSize());
        return explorer;
    }
};

/// A plain tree over the frame holding the explorer's labels, nested alike.
wxTreeCtrl* plainTreeLike(const KQXUI::XSceneExplorer& explorer, wxWindow* host, long style = wxTR_DEFAULT_STYLE)
{
    auto* plain = new wxTreeCtrl(host, wxID_ANY, wxDefaultPosition, host->GetClientSize(), style);
    fillPlain(*plain, *explorer.GetRoot(), plain->AddRoot(explorer.GetRoot()->GetLabel()));
    return plain;
}

void BM_OpenAndScroll(benchmark::State& state)
{
    if (!toolkitUpOrSkip(state))
        return;
    BenchScene bench;
    bench.scene().SceneGraph()->setMaxUndoItems(0);
    buildHierarchy(bench.scene());
    wxFrame* host = bench.frame;

    Beside open, scroll;
    std::size_t items = 0, pages = 0, plainPageCount = 0;
    // How many paints each scroll made, so that the figures are known to
    // hold real paints.
    int paints = 0, plainPaints = 0;
    const auto counting = [](int& count) {
        return [&count](wxPaintEvent& event) {
            ++count;
            event.Skip();
        };
    };
    for (auto _ : state) {
        KQXUI::XSceneExplorer* explorer = nullptr;
        open.ours.push_back(timedMs([&] {
            explorer = bench.openExplorer();
            explorer->ExpandAll(explorer->GetRoot());
            paint(*explorer);
        }));
        items = explorer->mappedItemCount();

        const int rows = std::max(1, host->GetClientSize().y / explorer->getItemHeight());
        const std::vector<wxUtils::TreeItem*> ourPages = pageStarts<wxUtils::TreeItem*>(
            explorer->GetRoot(), [&](wxUtils::TreeItem* item) { return explorer->GetNextVisibleItem(item); }, rows);
        pages = ourPages.size();
        explorer->getScrollablePanel()->Bind(wxEVT_PAINT, counting(paints));
        scroll.ours.push_back(timedMs([&] {
            for (wxUtils::TreeItem* page : ourPages) {
                explorer->EnsureVisible(page);
                paint(*explorer);
            }
        }));

        explorer->Hide(); // the plain tree alone is painted from here
        wxTreeCtrl* plain = nullptr;
        open.plain.push_back(timedMs([&] {
            plain = plainTreeLike(*explorer, host, wxTR_DEFAULT_STYLE | wxTR_MULTIPLE);
            plain->ExpandAll();
            paint(*plain);
        }));

        const std::vector<wxTreeItemId> plainPages = pageStarts<wxTreeItemId>(
            plain->GetRootItem(), [&](const wxTreeItemId& item) { return nextRow(*plain, item); }, rows);
        plainPageCount = plainPages.size();
        plain->Bind(wxEVT_PAINT, counting(plainPaints));
        scroll.plain.push_back(timedMs([&] {
            for (const wxTreeItemId& page : plainPages) {
                plain->EnsureVisible(page);
                paint(*plain);
            }
        }));

        state.PauseTiming();
        plain->Destroy();
        explorer->Destroy();
        state.ResumeTiming();
    }
    state.counters["items"] = double(items);
    state.counters["pages"] = double(pages);
    state.counters["plain_pages"] = double(plainPageCount);
    state.counters["paints"] = double(paints) / double(state.iterations());
    state.counters["plain_paints"] = double(plainPaints) / double(state.iterations());
    open.report(state, "open");
    scroll.report(state, "scroll");
}
BENCHMARK(BM_OpenAndScroll)->Iterations(5)->Unit(benchmark::kMillisecond);

/// `count` transforms named "t0", "t1", ... under the scene's root.
void buildSiblings(KQX::XScene& scene, int count)
{
    KQX::XChangeBlock block(scene, L"siblings");
    for (int t = 0; t < count; ++t)
        scene.CreateObject(KQX::XTransform::TypeID).SetName(L"t" + std::to_wstring(t));
}

/// Shows one window of the frame and hides the other, painted, untimed.
void showInstead(benchmark::State& state, wxWindow& shown, wxWindow& hidden)
{
    state.PauseTiming();
    hidden.Hide();
    shown.Show();
    paint(shown);
    state.ResumeTiming();
}

void BM_PaintSiblings(benchmark::State& state)
{
    if (!toolkitUpOrSkip(state))
        return;
    BenchScene bench;
    bench.scene().SceneGraph()->setMaxUndoItems(0);
    buildSiblings(bench.scene(), static_cast<int>(state.range(0)));
    KQXUI::XSceneExplorer* explorer = bench.openExplorer();
    explorer->ExpandAll(explorer->GetRoot());
    paint(*explorer);
    wxTreeCtrl* plain = plainTreeLike(*explorer, bench.frame);
    plain->ExpandAll();
    plain->Hide();
    Beside repaint;
    for (auto _ : state) {
        repaint.ours.push_back(timedMs([&] { paint(*explorer); }));
        showInstead(state, *plain, *explorer);
        repaint.plain.push_back(timedMs([&] { paint(*plain); }));
        showInstead(state, *explorer, *plain);
    }
    state.counters["items"] = double(explorer->mappedItemCount());
    repaint.report(state);
}
BENCHMARK(BM_PaintSiblings)->Arg(100)->Arg(10000)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_OpenSiblings(benchmark::State& state)
{
    if (!toolkitUpOrSkip(state))
        return;
    BenchScene bench;
    bench.scene().SceneGraph()->setMaxUndoItems(0);
    buildSiblings(bench.scene(), static_cast<int>(state.range(0)));
    Beside open;
    std::size_t items = 0;
    for (auto _ : state) {
        KQXUI::XSceneExplorer* explorer = nullptr;
        open.ours.push_back(timedMs([&] {
            explorer = bench.openExplorer();
            paint(*explorer);
        }));
        items = explorer->mappedItemCount();

        explorer->Hide();
        wxTreeCtrl* plain = nullptr;
        open.plain.push_back(timedMs([&] {
            plain = plainTreeLike(*explorer, bench.frame);
            plain->Expand(plain->GetRootItem());
            paint(*plain);
        }));

        state.PauseTiming();
        plain->Destroy();
        explorer->Destroy();
        state.ResumeTiming();
    }
    state.counters["items"] = double(items);
    open.report(state, "open");
}
BENCHMARK(BM_OpenSiblings)->Arg(15000)->Arg(150000)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Hands the scene's changes to the explorer and times what it does with
/// them during the notification (its items).
class TimedForwarder : public KQX::XSceneObserver {
public:
    explicit TimedForwarder(KQXUI::XSceneExplorer& explorer) : m_explorer(explorer) {}
    void OnSceneChanged(const KQX::XSceneChange& change, bool transient) override
    {
        const Clock::time_point start = Clock::now();
        m_explorer.OnSceneChanged(change, transient);
        last = milliseconds(Clock::now() - start);
    }
    double last = 0.0;

private:
    KQXUI::XSceneExplorer& m_explorer;
};

void BM_ThousandCreated(benchmark::State& state)
{
    if (!toolkitUpOrSkip(state))
        return;
    BenchScene bench;
    KQX::XScene& scene = bench.scene();
    scene.SceneGraph()->setMaxUndoItems(10);
    KQXUI::XSceneExplorer* explorer = bench.openExplorer();
    explorer->Update();
    // Only the forwarder hears the scene, so that its clock holds the
    // explorer's work alone.
    KQX::XApplication::Instance().RemoveSceneObserver(explorer);
    TimedForwarder forwarder(*explorer);
    KQX::XApplication::Instance().AddSceneObserver(&forwarder);
    auto* plain = new wxTreeCtrl(bench.frame, wxID_ANY, wxDefaultPosition, bench.frame->GetClientSize());
    const wxTreeItemId plainRoot = plain->AddRoot("Scene");

    Beside created;
    std::size_t added = 0;
    for (auto _ : state) {
        showInstead(state, *explorer, *plain);
        {
            KQX::XChangeBlock block(scene, L"create");
            for (int i = 0; i < kCreated; ++i)
                scene.CreateObject(KQX::XTransform::TypeID).SetName(L"made" + std::to_wstring(i));
        }
        // The items during the notification, then the next redraw's paint.
        created.ours.push_back(forwarder.last + timedMs([&] {
                                   explorer->onAppMainLoopRedraw();
                                   paint(*explorer);
                               }));
        added = explorer->mappedItemCount();

        showInstead(state, *plain, *explorer);
        created.plain.push_back(timedMs([&] {
            for (int i = 0; i < kCreated; ++i)
                plain->AppendItem(plainRoot, "made" + std::to_string(i));
            plain->Expand(plainRoot);
            paint(*plain);
        }));

        state.PauseTiming();
        scene.Undo();
        plain->DeleteChildren(plainRoot);
        state.ResumeTiming();
    }
    KQX::XApplication::Instance().RemoveSceneObserver(&forwarder);
    KQX::XApplication::Instance().AddSceneObserver(explorer);
    state.counters["items_after"] = double(added);
    created.report(state);
}
BENCHMARK(BM_ThousandCreated)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
