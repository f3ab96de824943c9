// The Timeline and the Curves view repainted for each new time while a
// joint's rotation curves are shown, as during playback: their kept layers
// (only the marker and the slider drawn per time) beside the same panes
// drawing everything at each paint, in turns in one run. Needs a display.
#include "editors/bench/EditorBenchSupport.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XJoint.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransform.h"
#include "editors/curves/XCurveEditorControl.h"
#include "editors/curves/XCurveEditorSettings.h"
#include "editors/timeline/XTimelineEditor.h"
#include "editors/timeline/XTimelineEditorSettings.h"

#include <wx/window.h>

namespace {

using namespace KQXUI::bench;

/// The panes at the sizes of a 1280 × 1024 screen's default layout.
struct PanesOverAJoint {
    PanesOverAJoint()
        : shown({new KQX::XRenderObjectDef, new KQX::XTransformDef, new KQX::XJointDef, new KQX::XSceneSettingsDef,
                 new KQX::XSelectionDef, new KQXUI::XCurveEditorSettingsDef, new KQXUI::XTimelineEditorSettingsDef},
                wxSize(1280, 560))
    {
        KQX::XScene& scene = shown.scene();
        {
            KQX::XChangeBlock block(scene, L"panes");
            for (const std::wstring* type :
                 {&KQXUI::XCurveEditorSettings::TypeID, &KQXUI::XTimelineEditorSettings::TypeID}) {
                KQX::XObject settings = scene.CreateObject(*type);
                settings.Initialize();
                settings.SetName(*type, true);
            }
            joint = scene.CreateObject(KQX::XJoint::TypeID);
            // Five keys a channel over four seconds, each channel its own shape.
            int channelIndex = 0;
            for (const wchar_t* channel : {L"RotationX", L"RotationY", L"RotationZ"}) {
                KQX::XAnimation animation = joint.Attribute(channel).CreateAnimation();
                for (int key = 0; key < 5; ++key)
                    animation.SetKeyframe(static_cast<float>(key),
                                          0.3f * static_cast<float>((key * 7 + channelIndex) % 5) - 0.6f,
                                          KQX::XAnimation::SplineInterpolation);
                ++channelIndex;
            }
            scene.SceneSettings().SetEndFrame(120).SetPlaybackEndFrame(120);
            scene.Selection().Select(joint);
        }
        auto* host = new wxWindow(shown.frame, wxID_ANY);
        curves = new KQXUI::XCurveEditorControl(scene);
        curves->Create(host, nullptr);
        curves->SetSize(0, 0, 1000, 360);
        timeline = new KQXUI::XTimelineEditor(scene);
        timeline->Create(host, nullptr);
        timeline->SetSize(0, 380, 1280, 40);
        for (const wchar_t* channel : {L"RotationX", L"RotationY", L"RotationZ"})
            curves->AddCurve(joint.Attribute(channel).Path());
        curves->ZoomToFit();
        shown.frame->Layout();
        wxTheApp->Yield();
        scene.BeginChangeBlock(true);
        for (wxWindow* pane : {static_cast<wxWindow*>(curves), static_cast<wxWindow*>(timeline)})
            pane->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
                ++paints;
                event.Skip();
            });
    }
    ~PanesOverAJoint() { shown.scene().EndChangeBlock(L"play"); }
    PanesOverAJoint(const PanesOverAJoint&) = delete;
    PanesOverAJoint& operator=(const PanesOverAJoint&) = delete;

    /// The time steps as playback makes them: transient, reported each.
    void playTo(float frame)
    {
        shown.scene().SceneSettings().SetFrame(frame);
        shown.scene().CommitTransient();
    }
    /// Moves the time (not timed), then paints both panes on screen: as the
    /// program does (the redraw pass; the view follows the time itself), or
    /// with `whole` both windows repainted whole.
    double paintAt(float frame, bool whole)
    {
        playTo(frame);
        return timedMs([&] {
            if (whole) {
                timeline->Refresh();
                curves->Refresh();
            }
            timeline->onAppMainLoopRedraw();
            timeline->Update();
            curves->Update();
        });
    }
    /// Moves the time (not timed), then draws both panes off screen, as
    /// their paints draw into the back buffer.
    double drawAt(float frame)
    {
        playTo(frame);
        return timedMs([&] {
            timeline->renderPicture();
            curves->renderPicture();
        });
    }
    void keepLayers(bool keep)
    {
        timeline->keptLayer().setBypassed(!keep);
        curves->keptLayer().setBypassed(!keep);
    }

    SceneInFrame shown;
    KQX::XObject joint;
    KQXUI::XCurveEditorControl* curves = nullptr;
    KQXUI::XTimelineEditor* timeline = nullptr;
    /// The paints of both panes so far.
    int paints = 0;
};

/// Paints on screen (`onScreen`) or draws off screen, in turns: ours keeps
/// the layers (and on screen paints what the program paints), the plain
/// reference draws everything (on screen into the whole windows).
void measurePanes(benchmark::State& state, bool onScreen)
{
    if (!toolkitUpOrSkip(state))
        return;
    PanesOverAJoint panes;
    if (panes.curves->GetHorzRangeEnd() - panes.curves->GetHorzRangeStart() > 200.0f) {
        state.SkipWithError("the joint's curves are not shown");
        return;
    }
    Beside figures;
    float frame = 0.0f;
    int oursPainted = 0, plainPainted = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 20; ++turn) {
            frame = frame >= 119.0f ? 0.0f : frame + 1.0f;
            panes.keepLayers(true);
            const int before = panes.paints;
            figures.ours.push_back(onScreen ? panes.paintAt(frame, false) : panes.drawAt(frame));
            oursPainted += panes.paints - before;
            panes.keepLayers(false);
            const int beforePlain = panes.paints;
            figures.plain.push_back(onScreen ? panes.paintAt(frame, true) : panes.drawAt(frame));
            plainPainted += panes.paints - beforePlain;
        }
    }
    panes.keepLayers(true);
    figures.report(state, onScreen ? "paint" : "draw");
    if (onScreen) {
        state.counters["paints_per_step"] = static_cast<double>(oursPainted) / static_cast<double>(figures.ours.size());
        state.counters["plain_paints_per_step"] =
            static_cast<double>(plainPainted) / static_cast<double>(figures.ours.size());
    }
    state.counters["layer_redraws"] =
        panes.timeline->keptLayer().redrawCount() + panes.curves->keptLayer().redrawCount();
}

void BM_PaneRepaintPerTimeChange(benchmark::State& state) { measurePanes(state, true); }
BENCHMARK(BM_PaneRepaintPerTimeChange)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PaneDrawPerTimeChange(benchmark::State& state) { measurePanes(state, false); }
BENCHMARK(BM_PaneDrawPerTimeChange)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
