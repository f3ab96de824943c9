// The Timeline and the Curves view keep what stays while the time moves
// (ruler, labels, band and key marks; grid, curves and keys) between
// paints. Whatever the user does, the kept picture must be the picture
// drawn from nothing, pixel for pixel, and a new time must redraw neither
// kept layer.
#include "editors/tests/curves/CurveEditorFixture.h"

#include "core/animation/XKeyframe.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"
#include "core/objects/XSceneSettings.h"
#include "editorcontrols/EditorColours.h"
#include "editors/curves/XCurveEditorControl.h"
#include "editors/curves/XCurveEditorCurve.h"
#include "editors/timeline/XTimelineEditor.h"
#include "framework/app/VEKglobals.h"
#include "framework/colours/ColourManager.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/tests/ScreenCapture.h"

#include <wx/frame.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace KeptPaneLayersTest {

using KQXUI::XCurveEditorControl;
using KQXUI::XTimelineEditor;
namespace gui = wxUtils::test;

/// Where two pictures of one size differ: how many pixels, the first one.
std::string differences(const wxImage& kept, const wxImage& everything)
{
    // The loop below reads both pictures at the coordinates of the first, so pictures of unequal
    // size must leave here, before a pixel outside the smaller one is read.
    if (kept.GetSize() != everything.GetSize())
        return "sizes differ";
    int count = 0;
    wxPoint first(-1, -1);
    // Rows are the outer loop, so the pixel reported is the leftmost one in the topmost differing
    // row. The count rises only where the pixels differ, because && skips the increment otherwise,
    // and the old value 0 marks the first hit.
    for (int y = 0; y < kept.GetHeight(); ++y)
        for (int x = 0; x < kept.GetWidth(); ++x)
            if (gui::pixelAt(kept, x, y) != gui::pixelAt(everything, x, y) && count++ == 0)
                first = wxPoint(x, y);
    // An empty text means equal pictures; the tests compare against "" so that a failure prints
    // the count and the place.
    if (count == 0)
        return {};
    std::ostringstream text;
    text << count << " pixels differ, the first at (" << first.x << ", " << first.y << ")";
    return text.str();
}

// Puts both panes over one scene into a real window on screen. The tests need that because they
// check paint events and screenshots as well as pictures rendered off screen.
class KeptPaneLayersTest : public KQXUI::test::CurveEditorFixture {
protected:
    void SetUp() override
    {
        CurveEditorFixture::SetUp();
        // The type has to be registered before the block below creates an object by its TypeID.
        scene().CoreModule().Register(new KQXUI::XTimelineEditorSettingsDef);
        {
            KQX::XChangeBlock block(scene(), L"timeline settings");
            KQX::XObject object = scene().CreateObject(KQXUI::XTimelineEditorSettings::TypeID);
            object.Initialize();
            object.SetName(KQXUI::XTimelineEditorSettings::TypeID, true);
        }
        // The panes follow a colour manager of their own.
        colours.addColourScheme(VEK::DEFAULT_COLOUR_SCHEME_NAME);
        wxUtils::editorColours::addAllEditorDisplayItems(colours);
        // Swapped in before the panes are created, and the former manager is remembered for
        // TearDown.
        previousColours = std::exchange(VEK::gVEK.colourManager, &colours);
        frame = new wxFrame(nullptr, wxID_ANY, "panes", wxPoint(40, 40), wxSize(520, 420));
        auto* host = new wxWindow(frame, wxID_ANY);
        curves = new XCurveEditorControl(scene());
        ASSERT_TRUE(curves->Create(host, nullptr));
        // The curves take y 0 to 300 and the timeline y 320 to 360, so neither pane covers the
        // other in a screenshot.
        curves->SetSize(0, 0, 440, 300);
        timeline = new XTimelineEditor(scene());
        ASSERT_TRUE(timeline->Create(host, nullptr));
        timeline->SetSize(0, 320, 440, 40);
        // A joint keyed in a rotation and a translation channel, and a
        // second one keyed at other frames.
        joint = make(KQX::XJoint::TypeID, L"arm");
        // Three keys at frames 0, 20 and 40. The steps address them by position: 1 is the key at
        // frame 20, and child 2 of the curve's node is the key at frame 40.
        rotation = animate(joint, L"RotationX", {{0, 0}, {20, 45}, {40, -30}}, KQX::XAnimation::SplineInterpolation);
        animate(joint, L"TranslationX", {{0, 1}, {30, 4}});
        other = make(KQX::XJoint::TypeID, L"leg");
        animate(other, L"RotationZ", {{5, 10}, {55, -10}});
        // Only the arm is selected, so the leg's keys at 5 and 55 stay in reserve for the step
        // that changes the selection.
        select({joint});
        curves->AddCurve(joint.Attribute(L"RotationX").Path());
        curves->AddCurve(joint.Attribute(L"TranslationX").Path());
        // The ranges take in the curves' keys, frames 0 to 40 and values -30 to 45, so an edit of
        // a key falls inside the picture.
        curves->SetHorzRange(-5, 60);
        curves->SetVertRange(-60, 60);
        // The curve's node has one child per key. The steps index into these children, so a wrong
        // count has to stop the test here.
        ASSERT_EQ(rotationPoints(), 3);
        frame->Show();
        gui::settleUntil([&] { return curves->IsShownOnScreen() && timeline->IsShownOnScreen(); });
        // Fills both kept layers before a test reads their redraw counts; otherwise the first
        // paint would count as a redraw caused by the first step.
        paintBoth();
    }
    void TearDown() override
    {
        // wxWidgets may put off deleting a destroyed top-level window until idle time. Events are
        // therefore run before the global colour manager is switched back and the scene goes,
        // while what the panes use still exists.
        frame->Destroy();
        gui::settleFor(50);
        VEK::gVEK.colourManager = previousColours;
        CurveEditorFixture::TearDown();
    }

    /// Both panes painted on screen, as the redraw pass paints them.
    void paintBoth()
    {
        // Lets pending events reach the panes first. The timeline is then brought up to date
        // through its redraw pass and the curves by a full refresh, and Update paints both at once
        // instead of waiting for the event loop.
        gui::settleFor(60);
        timeline->onAppMainLoopRedraw();
        curves->Refresh();
        timeline->Update();
        curves->Update();
        gui::settleFor(60);
    }
    void setFrame(float time)
    {
        // The block closes when the function returns, so the new time is committed before the
        // caller paints.
        KQX::XChangeBlock block(scene(), L"frame");
        scene().SceneSettings().SetFrame(time);
    }
    // Fetched by position at each call. The edited key moves from frame 20 to 25, still between
    // its neighbours at 0 and 40, so position 1 goes on naming the same key.
    KQX::XKeyframe rotationKey(int position) { return rotation.Keyframe(position); }
    wxUtils::GuiNode* rotationCurve() { return curves->lookupCurve(joint.Attribute(L"RotationX").Path())->getNode(); }
    int rotationPoints() { return rotationCurve()->getNumChildren(); }

    /// The pane's picture as kept, beside the one drawn from nothing.
    static std::string keptAgainstEverything(wxUtils::GuiNodeWindow& pane, wxUtils::KeptLayerBitmap& layer)
    {
        // Both pictures come from the same rendering call and differ only in the bypass flag, so a
        // difference can only come from what the layer kept. The flag is cleared again, or later
        // paints would no longer use the kept layer.
        const wxImage kept = pane.renderPicture().ConvertToImage();
        layer.setBypassed(true);
        const wxImage everything = pane.renderPicture().ConvertToImage();
        layer.setBypassed(false);
        return differences(kept, everything);
    }

    VEK::ColourManager colours;
    VEK::ColourManager* previousColours = nullptr;
    wxFrame* frame = nullptr;
    XCurveEditorControl* curves = nullptr;
    XTimelineEditor* timeline = nullptr;
    KQX::XObject joint, other;
    KQX::XAnimation rotation;
};

TEST_F(KeptPaneLayersTest, WhatEachStepShowsIsThePictureDrawnFromNothing)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        bool timelineRedrawn; ///< whether the step changes what the kept ruler shows
        bool curvesRedrawn;   ///< whether it changes what the kept grid shows
    };
    // The steps run in order on one scene, each on the state the one before left; the undo and
    // redo steps depend on that.
    const std::vector<Step> steps = {
        {"a time change", [&] { setFrame(10); }, false, false},
        {"another time change, past a key", [&] { setFrame(33.5f); }, false, false},
        {"a key's value edited",
         [&] {
             // The key goes from 45 to 20 at an unchanged frame. The timeline marks only the
             // frames of keys, so its kept layer has to survive.
             KQX::XChangeBlock block(scene(), L"key value");
             rotationKey(1).SetOutputValue(internalValue(joint.Attribute(L"RotationX"), 20));
         },
         false, true},
        {"a key moved to another frame",
         [&] {
             KQX::XChangeBlock block(scene(), L"key time");
             rotationKey(1).SetInputValue(internalTime(25));
         },
         true, true},
        {"the key's move undone", [&] { scene().Undo(); }, true, true},
        {"the key's move redone", [&] { scene().Redo(); }, true, true},
        {"the key's value edit undone and the time changed",
         [&] {
             // The first Undo takes back the key's move, which the step before had redone, and the
             // second its value edit. The key is at frame 20 with the value 45 again.
             scene().Undo();
             scene().Undo();
             setFrame(12);
         },
         true, true},
        {"another object selected", [&] { select({other}); }, true, false},
        {"a key point selected in the view",
         [&] {
             // Selecting a point changes the view and not the scene, so no change block is used,
             // the view is refreshed by hand and the timeline is expected to keep its layer.
             if (auto* point = dynamic_cast<wxUtils::KQAnimationControlPoint*>(rotationCurve()->getChild(2)->getData()))
                 point->setSelected(true);
             curves->Refresh();
         },
         false, true},
        {"the view scrolled", [&] { curves->SetHorzRange(5, 70); }, false, true},
        {"the view zoomed", [&] { curves->SetVertRange(-20, 20); }, false, true},
        {"the timeline's range widened",
         [&] {
             // The range belongs to the scene and the curve view has its own horizontal range, so
             // only the ruler changes.
             KQX::XChangeBlock block(scene(), L"range");
             scene().SceneSettings().SetEndFrame(150).SetPlaybackEndFrame(120);
         },
         true, false},
        {"the colour scheme changed",
         [&] {
             using wxUtils::KQAnimationControl;
             using wxUtils::KQTimelineControl;
             // One colour of each pane is changed, so a single scheme update has to make both kept
             // layers out of date.
             colours.setActiveDisplayItemColour(KQTimelineControl::ColourGroup, KQTimelineControl::RulerColour,
                                                wxColour(30, 90, 60));
             colours.setActiveDisplayItemColour(KQAnimationControl::ColourGroup, KQAnimationControl::GridColour,
                                                wxColour(120, 60, 60));
             colours.updateSystemColours();
         },
         true, true},
        {"both panes resized",
         [&] {
             // One pane shrinks and the other grows, which covers a kept bitmap that is too large
             // as well as one that is too small.
             curves->SetSize(0, 0, 380, 260);
             timeline->SetSize(0, 320, 500, 44);
         },
         true, true},
        {"the panes hidden, a key edited and the time moved, the panes shown again",
         [&] {
             // Events run between hiding and showing, so the changes arrive while neither pane is
             // visible. The layers must still be found out of date at the first paint afterwards.
             curves->Hide();
             timeline->Hide();
             gui::settleFor(40);
             select({joint});
             {
                 KQX::XChangeBlock block(scene(), L"key added");
                 rotation.SetKeyframe(internalTime(50), internalValue(joint.Attribute(L"RotationX"), 10),
                                      KQX::XAnimation::LinearInterpolation);
             }
             setFrame(47);
             gui::settleFor(40);
             curves->Show();
             timeline->Show();
         },
         true, true},
    };
    // The pictures must agree before the first step, or a failure later could not be blamed on the
    // step it names.
    ASSERT_TRUE(keptAgainstEverything(*timeline, timeline->keptLayer()).empty());
    ASSERT_TRUE(keptAgainstEverything(*curves, curves->keptLayer()).empty());
    for (const Step& step : steps) {
        // Read before the step acts. Afterwards only a rise matters and not its size, as one step
        // may redraw a layer more than once.
        const int timelineRedraws = timeline->keptLayer().redrawCount();
        const int curvesRedraws = curves->keptLayer().redrawCount();
        step.act();
        paintBoth();
        EXPECT_EQ(keptAgainstEverything(*timeline, timeline->keptLayer()), "") << "the timeline after " << step.what;
        EXPECT_EQ(keptAgainstEverything(*curves, curves->keptLayer()), "") << "the curves after " << step.what;
        EXPECT_EQ(timeline->keptLayer().redrawCount() > timelineRedraws, step.timelineRedrawn)
            << "the timeline's kept layer after " << step.what;
        EXPECT_EQ(curves->keptLayer().redrawCount() > curvesRedraws, step.curvesRedrawn)
            << "the curves' kept layer after " << step.what;
    }
}

TEST_F(KeptPaneLayersTest, PlayingRepaintsOnlyTheCursorsAndTheScreenShowsTheWholePicture)
{
    struct Pane {
        const char* name;
        wxUtils::GuiNodeWindow* window;
        wxUtils::KeptLayerBitmap& layer;
        int paints = 0;
        int widestPaint = 0; ///< the widest area a paint copied to the screen
    };
    Pane panes[] = {{"the timeline", timeline, timeline->keptLayer()}, {"the curves", curves, curves->keptLayer()}};
    // Bound by reference, so the handlers count in the elements of the array that are checked
    // below.
    for (Pane& pane : panes)
        pane.window->Bind(wxEVT_PAINT, [&pane](wxPaintEvent& event) {
            ++pane.paints;
            // The update region is known only while the paint event is handled. Skip then hands
            // the event on to the pane's own handler, without which nothing would be painted.
            pane.widestPaint = std::max(pane.widestPaint, pane.window->GetUpdateRegion().GetBox().width);
            event.Skip();
        });
    const auto expectTheScreenShowsEverything = [&](const char* when) {
        // One screenshot serves both panes and is taken before either is rendered with its layer
        // bypassed, so it holds only what the paints left on screen.
        const wxImage screen = gui::captureXScreen();
        for (Pane& pane : panes) {
            pane.layer.setBypassed(true);
            const wxImage everything = pane.window->renderPicture().ConvertToImage();
            pane.layer.setBypassed(false);
            const wxRect onScreen(pane.window->ClientToScreen(wxPoint(0, 0)), pane.window->GetClientSize());
            EXPECT_EQ(differences(screen.GetSubImage(onScreen), everything), "") << pane.name << " " << when;
        }
    };
    // The time steps as playback makes them: transient, one redraw pass each.
    const auto step = [&](const std::function<void(KQX::XSceneSettings)>& change) {
        // Unlike paintBoth this has no Refresh: invalidating a whole pane would make each paint as
        // wide as the window and defeat the width check.
        change(scene().SceneSettings());
        scene().CommitTransient();
        timeline->onAppMainLoopRedraw();
        timeline->Update();
        curves->Update();
        gui::settleFor(60);
    };
    const int timelineRedraws = timeline->keptLayer().redrawCount();
    const int curvesRedraws = curves->keptLayer().redrawCount();
    // The block stays open over all the time steps, each committed as transient, until
    // EndChangeBlock closes it at the end of the test.
    scene().BeginChangeBlock(true);
    for (float time : {3.0f, 4.0f, 5.0f, 17.0f, 29.5f, 44.0f})
        step([time](KQX::XSceneSettings sceneSettings) { sceneSettings.SetFrame(time); });
    for (Pane& pane : panes) {
        // Six times were played, so at least six paints are due. The longest jump between them,
        // 29.5 to 44, spans 14.5 of the curve view's 65 frames, under a quarter, so even one area
        // around both cursor places stays below half the width.
        EXPECT_GE(pane.paints, 6) << pane.name << ": each new time painted";
        EXPECT_LT(pane.widestPaint, pane.window->GetClientSize().x / 2) << pane.name << ": only the cursor's area";
    }
    EXPECT_EQ(timeline->keptLayer().redrawCount(), timelineRedraws);
    EXPECT_EQ(curves->keptLayer().redrawCount(), curvesRedraws);
    expectTheScreenShowsEverything("after playing to frame 44");

    // A new time that comes with a new range in the same step: the
    // marker's paint finds the ruler drawn anew, and the whole window follows.
    step([](KQX::XSceneSettings sceneSettings) { sceneSettings.SetEndFrame(80).SetFrame(50); });
    // Leaves time for the paint of the whole window that follows the marker's own.
    gui::settleFor(100);
    EXPECT_GT(timeline->keptLayer().redrawCount(), timelineRedraws);
    expectTheScreenShowsEverything("after a new time and a new range at once");
    scene().EndChangeBlock(L"play");
    gui::saveScreenshot("kept-pane-layers");
}

} // namespace KeptPaneLayersTest
