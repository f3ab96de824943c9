// What the attribute widgets cost the database's commits (run on a display):
// - a commit that changes 10,000 attributes none of 200 open widgets shows
//   (200 widgets over 50 nodes), beside the same commit with no widget;
// - one spinner step over 50 nodes during a drag with 200 widgets open,
//   beside the same step with only the stepping widget open, and beside the
//   plain edit with no widget at all.

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/changes/Database.h"
#include "database/nodes/NodeContainer.h"
#include "dbui/bench/DatabaseUIBench.h"
#include "dbui/widgets/AttributeWidgetFactory.h"
#include "dbui/widgets/ScalarWidgets.h"
#include "widgets/controls/KQSpinButton.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dbui::bench;

constexpr int ShownNodes = 50;
constexpr int WidgetCount = 200;
constexpr int OtherNodes = 1000; // ten values each: 10,000 changes

/// 50 shown nodes, 1,000 others, and a frame that holds the widgets.
struct Scene {
    Scene() : database(L"BenchDB", &dbDef, false)
    {
        db::NodeContainer& nodes = *database.findAttribute(L"Nodes")->asNodeContainer();
        db::ChangeBlock block(&database, L"fill");
        for (int i = 0; i < ShownNodes + OtherNodes; ++i) {
            db::Node* node = itemDef.makeNode(L"N" + std::to_wstring(i), nullptr, false);
            nodes.add(node);
            (i < ShownNodes ? shown : others).push_back(node);
        }
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(400, 800));
        frame->Show();
    }
    ~Scene()
    {
        delete frame;
        database.clearUndoHistory();
    }
    std::vector<db::Attribute*> set(const std::wstring& name) const
    {
        std::vector<db::Attribute*> attributes;
        for (db::Node* node : shown)
            attributes.push_back(node->findAttribute(name));
        return attributes;
    }
    /// Widgets over every shown node, taking the shown attributes in turn.
    void openWidgets(int count)
    {
        const std::wstring names[] = {L"Weight", L"Label", L"V0", L"V1"};
        for (int i = 0; i < count; ++i) {
            const std::vector<db::Attribute*> attributes = set(names[i % 4]);
            dbui::AttributeWidget* widget = dbui::makeAttributeWidget(attributes.front()->getDef(), frame);
            widget->setAttributes(attributes);
        }
    }
    /// One block that changes every float of the other nodes.
    void commitOthers(float value)
    {
        db::ChangeBlock block(&database, L"others");
        for (db::Node* node : others)
            for (int i = 0; i < 10; ++i)
                node->findAttribute(L"V" + std::to_wstring(i))->asFloat()->setValue(value);
    }

    FloatItemDef itemDef{L"BenchItem", L"V", 10};
    BenchDatabaseDef dbDef;
    db::Database database;
    std::vector<db::Node*> shown;
    std::vector<db::Node*> others;
    wxFrame* frame = nullptr;
};

void commitUnseen(benchmark::State& state, int widgets)
{
    startToolkit();
    Scene scene;
    scene.openWidgets(widgets);
    float value = 0;
    for (auto _ : state) {
        scene.commitOthers(value += 1.0f);
        scene.database.clearUndoHistory();
    }
    state.SetItemsProcessed(state.iterations() * OtherNodes * 10);
}

void BM_CommitUnseenNoWidget(benchmark::State& state) { commitUnseen(state, 0); }
void BM_CommitUnseen200Widgets(benchmark::State& state) { commitUnseen(state, WidgetCount); }

/// One drag step of a float spinner over the shown nodes' V2.
void spinnerStep(benchmark::State& state, int otherWidgets)
{
    startToolkit();
    Scene scene;
    scene.openWidgets(otherWidgets);
    auto* spinner = new dbui::FloatWidget(scene.frame, wxDefaultSize, 0, wxDefaultValidator, "FloatWidget");
    spinner->setAttributes(scene.set(L"V2"));
    wxUtils::KQSpinButton& button = *spinner->getSpinButton();
    button.sendSpinEvent(wxUTILS_EVT_SPIN_BEGIN_DRAG);
    for (auto _ : state)
        button.sendSpinEvent(wxUTILS_EVT_SPIN_INCREMENT);
    button.sendSpinEvent(wxUTILS_EVT_SPIN_CANCELLED);
}

void BM_SpinnerStepAlone(benchmark::State& state) { spinnerStep(state, 0); }
void BM_SpinnerStep200Widgets(benchmark::State& state) { spinnerStep(state, WidgetCount); }

/// The same step written straight into the database, no widget open.
void BM_PlainStepNoWidget(benchmark::State& state)
{
    startToolkit();
    Scene scene;
    const std::vector<db::Attribute*> attributes = scene.set(L"V2");
    scene.database.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
    for (auto _ : state) {
        for (db::Attribute* attribute : attributes)
            attribute->asFloat()->setValue(static_cast<float>(attribute->asFloat()->getValue() + 1.0));
        scene.database.commitTransient();
    }
    scene.database.cancel();
}

BENCHMARK(BM_CommitUnseenNoWidget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitUnseen200Widgets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStepNoWidget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpinnerStepAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpinnerStep200Widgets)->Unit(benchmark::kMicrosecond);

} // namespace
