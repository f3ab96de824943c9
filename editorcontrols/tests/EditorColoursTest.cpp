// The controls follow the colour scheme: their display items join the
// colour manager, a scheme change reaches them, and a control that goes
// leaves the manager's observers.
#include "framework/app/VEKglobals.h"
#include "framework/colours/ColourManager.h"
#include "editorcontrols/EditorColours.h"
#include "editorcontrols/KQAnimationControl.h"
#include "editorcontrols/KQAttributeControl.h"
#include "editorcontrols/KQTimelineControl.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace wxUtils {
namespace editor_colours_test {

class EditorColoursTest : public ::testing::Test {
protected:
    // Each test gets a fresh manager holding the default scheme and the controls' display items,
    // and an empty host window. The frame stays hidden until a test shows it.
    void SetUp() override
    {
        manager.addColourScheme(VEK::DEFAULT_COLOUR_SCHEME_NAME);
        editorColours::addAllEditorDisplayItems(manager);
        // The global borrows a pointer to the fixture's own member, so TearDown has to clear it
        // before the manager is destroyed.
        VEK::gVEK.colourManager = &manager;
        frame = new wxFrame(nullptr, wxID_ANY, "colours", wxPoint(40, 40), wxSize(460, 120));
        host = new wxWindow(frame, wxID_ANY);
    }
    void TearDown() override
    {
        // wxFrame::Destroy puts the deletion off until the event loop is idle, so the loop runs
        // before the global is cleared. The controls are then destroyed while the manager can
        // still be reached.
        frame->Destroy();
        test::settleFor(50);
        VEK::gVEK.colourManager = nullptr;
    }

    VEK::ColourManager manager;
    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
};

TEST_F(EditorColoursTest, DisplayItemsJoinTheManager)
{
    const std::pair<const wxString*, const wxString*> items[] = {
        {&KQAttributeControl::ColourGroup, &KQAttributeControl::AnimatedColour},
        {&KQAttributeControl::ColourGroup, &KQAttributeControl::ReadOnlyColour},
        {&KQAnimationControl::ColourGroup, &KQAnimationControl::CurveXColour},
        {&KQAnimationControl::ColourGroup, &KQAnimationControl::SliderColour},
        {&KQTimelineControl::ColourGroup, &KQTimelineControl::FrameColour},
    };
    for (const auto& [group, name] : items) {
        EXPECT_TRUE(manager.hasDisplayItem(*group, *name)) << *name;
        EXPECT_TRUE(manager.getActiveDisplayItemColour(*group, *name).IsOk()) << *name;
    }
    // The same colour is fetched two ways, from the manager and through the control's static
    // lookup, and both have to agree.
    EXPECT_EQ(manager.getActiveDisplayItemColour(KQAnimationControl::ColourGroup, KQAnimationControl::CurveXColour),
              KQAnimationControl::displayColour(KQAnimationControl::CurveXColour));
    // Added at start-up: nothing the user could undo.
    EXPECT_FALSE(manager.canUndo());
}

TEST_F(EditorColoursTest, ASchemeChangeRepaintsAndAControlThatGoesIsToldNoMore)
{
    auto* timeline = new KQTimelineControl;
    ASSERT_TRUE(timeline->Create(host));
    timeline->SetSize(0, 0, 416, 40);
    timeline->doSetFrame(25);
    auto* list = new KQAttributeControl;
    ASSERT_TRUE(list->Create(host, wxID_ANY, wxPoint(0, 50), wxSize(200, 40)));
    frame->Show();
    test::settleUntil([&] { return timeline->IsShownOnScreen(); });

    const wxColour green(20, 200, 60);
    // Two colours change before a single update call. The list is then checked by the colour it
    // reports and the timeline by what it paints.
    manager.setActiveDisplayItemColour(KQTimelineControl::ColourGroup, KQTimelineControl::FrameColour, green);
    manager.setActiveDisplayItemColour(KQAttributeControl::ColourGroup, KQAttributeControl::KeyedColour, green);
    manager.updateSystemColours();
    test::settleFor(200);
    EXPECT_EQ(list->keyedColour(), green);
    const wxImage shot = test::saveScreenshot("editor-colours-timeline");
    // Frame 25 is expected at x = 8 + 4 * 25 = 108, and the sample lies two pixels above the
    // ruler's lower edge.
    const wxPoint marker = timeline->ClientToScreen(wxPoint(8 + 4 * 25, timeline->doGetRulerHeight() - 2));
    const wxColour pixel = test::pixelAt(shot, marker.x, marker.y);
    // Each channel may differ by 12, so the marker need not be painted in exactly the requested
    // colour.
    EXPECT_NEAR(pixel.Red(), green.Red(), 12);
    EXPECT_NEAR(pixel.Green(), green.Green(), 12);
    EXPECT_NEAR(pixel.Blue(), green.Blue(), 12);

    // Destroyed controls have left the list: telling it again is safe.
    timeline->Destroy();
    list->Destroy();
    test::settleFor(50);
    // No expectation follows: the test passes by coming back from this call after both controls
    // have been deleted.
    manager.updateSystemColours();
}

} // namespace editor_colours_test
} // namespace wxUtils
