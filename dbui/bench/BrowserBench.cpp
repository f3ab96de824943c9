// What the database browser's windows cost on large databases (run on a
// display):
// - BM_NodeTree: the node tree showing a database of 100,000 nodes (its
//   items made from the database and painted), beside a plain wxTreeCtrl
//   filled with the same labels and painted: "ours_ms", "plain_ms", "ratio".
// - BM_CommonRows: the inspector finding the rows 1,000 nodes of 100 float
//   attributes have in common, beside a plain loop that looks every name of
//   the first node up on every node: "ours_ms", "plain_ms", "ratio".

#include "database/attributes/FloatAttribute.h"
#include "database/changes/Database.h"
#include "database/nodes/NodeContainer.h"
#include "dbui/bench/DatabaseUIBench.h"
#include "dbui/browser/NodeInspector.h"
#include "dbui/browser/NodeTreeControl.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace dbui::bench;

using Clock = std::chrono::steady_clock;

constexpr int TreeNodes = 100000;
constexpr int InspectedNodes = 1000;
constexpr int FloatsPerNode = 98; // with Weight and Label: 100 attributes

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void report(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& plain)
{
    state.counters["ours_ms"] = median(ours);
    state.counters["plain_ms"] = median(plain);
    state.counters["ratio"] = median(plain) > 0 ? median(ours) / median(plain) : 0.0;
}

/// GTK 3 paints only from its event loop: refresh, update and yield.
void paint(wxWindow& window)
{
    window.Refresh(false);
    wxTheApp->ProcessIdle();
    window.Update();
    wxTheApp->Yield(true);
}

/// A database of `count` top-level nodes and a shown frame for the windows.
struct Browsed {
    Browsed(int count, int floats) : itemDef(L"BrowserItem", L"F", floats), database(L"BrowserBenchDB", &dbDef, false)
    {
        db::NodeContainer& container = *database.findAttribute(L"Nodes")->asNodeContainer();
        {
            db::ChangeBlock block(&database, L"fill");
            for (int i = 0; i < count; ++i) {
                db::Node* node = itemDef.makeNode(L"N" + std::to_wstring(i), nullptr, false);
                container.add(node);
                nodes.push_back(node);
            }
        }
        database.clearUndoHistory();
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(400, 700));
        frame->Show();
        wxTheApp->Yield(true);
    }
    ~Browsed() { delete frame; }

    FloatItemDef itemDef;
    BenchDatabaseDef dbDef;
    db::Database database;
    std::vector<db::Node*> nodes;
    wxFrame* frame = nullptr;
};

void BM_NodeTree(benchmark::State& state)
{
    startToolkit();
    Browsed browsed(TreeNodes, 0);
    std::vector<double> ours, plain;
    std::size_t items = 0;
    for (auto _ : state) {
        auto* tree = new dbui::NodeTreeControl(browsed.frame, wxID_ANY, wxDefaultPosition,
                                               browsed.frame->GetClientSize());
        Clock::time_point start = Clock::now();
        tree->setDatabase(&browsed.database);
        paint(*tree);
        ours.push_back(milliseconds(Clock::now() - start));
        items = tree->GetRoot() ? tree->GetRoot()->GetChildCount() : 0;
        tree->Hide();

        auto* reference = new wxTreeCtrl(browsed.frame, wxID_ANY, wxDefaultPosition, browsed.frame->GetClientSize());
        start = Clock::now();
        const wxTreeItemId root = reference->AddRoot(browsed.database.getName());
        for (const db::Node* node : browsed.nodes)
            reference->AppendItem(root, node->getName());
        reference->Expand(root);
        paint(*reference);
        plain.push_back(milliseconds(Clock::now() - start));

        state.PauseTiming();
        tree->setDatabase(nullptr);
        tree->Destroy();
        reference->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
    state.counters["items"] = double(items);
    report(state, ours, plain);
}
BENCHMARK(BM_NodeTree)->Iterations(5)->Unit(benchmark::kMillisecond);

/// Times its own search for the common rows at each rebuild.
class TimedInspector : public dbui::NodeInspector {
public:
    using NodeInspector::NodeInspector;
    double last = 0.0;

protected:
    void findCommonality() override
    {
        const Clock::time_point start = Clock::now();
        NodeInspector::findCommonality();
        last = milliseconds(Clock::now() - start);
    }
};

/// The plain search: every attribute of the first node looked up by name
/// on every node.
std::size_t plainCommonRows(const std::vector<db::Node*>& nodes)
{
    std::size_t rows = 0;
    std::vector<db::Attribute*> holder;
    db::Node* first = nodes.front();
    for (unsigned i = 0; i < first->getAttributeCount(); ++i) {
        const db::Attribute* attribute = first->getAttribute(i);
        holder.clear();
        for (db::Node* node : nodes) {
            db::Attribute* other = node->findAttribute(attribute->getName());
            if (!other || other->getAttributeType() != attribute->getAttributeType())
                break;
            holder.push_back(other);
        }
        rows += holder.size() == nodes.size() ? 1 : 0;
        benchmark::DoNotOptimize(holder.data());
    }
    return rows;
}

void BM_CommonRows(benchmark::State& state)
{
    startToolkit();
    Browsed browsed(InspectedNodes, FloatsPerNode);
    auto* inspector = new TimedInspector(browsed.frame, wxID_ANY, wxDefaultPosition, browsed.frame->GetClientSize());
    inspector->setDatabase(&browsed.database);
    std::vector<double> ours, plain;
    std::size_t rows = 0, plainRows = 0;
    for (auto _ : state) {
        // The rows' widgets are made too; only the search is counted.
        inspector->setNodes(browsed.nodes);
        ours.push_back(inspector->last);
        rows = inspector->getHolders().size();

        const Clock::time_point start = Clock::now();
        plainRows = plainCommonRows(browsed.nodes);
        plain.push_back(milliseconds(Clock::now() - start));
    }
    inspector->setDatabase(nullptr);
    state.counters["attributes"] = double(browsed.nodes.front()->getAttributeCount());
    state.counters["rows"] = double(rows);
    state.counters["plain_rows"] = double(plainRows);
    report(state, ours, plain);
}
BENCHMARK(BM_CommonRows)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
