// The "Timeline" pane of the main window as a new user meets it, through
// the X server. A scene with a box and a still marker box of another colour
// is opened, and the box is keyed to come down from its place at frame 0 to
// the marker's height at frame 50. Snapping is turned on from the
// timeline's context menu, then the current frame is dragged along the
// ruler from frame 0 to frame 50: the scene is then at frame 50 and the box
// is drawn level with the marker (the renderer's own projection of that
// height), no longer where it started; Edit > Undo takes the whole drag
// back at once. Screenshots of each step are kept.
#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace timeline_program_test {

using namespace kalvora::test;

constexpr Colour kBox{255, 0, 255};
constexpr Colour kMarker{255, 128, 0};
/// The timeline's playback band (its default colour).
constexpr Colour kPlaybackBand{110, 150, 200};
/// The test scene's range: 3 seconds at 24 frames per second.
constexpr double kLastFrame = 72.0;

// The box's joint keyed from its own height at the start to the marker's
// height at frame 50 (times in the scene's time unit, as a fraction of its
// range, so whatever unit the scene shows).
const char* const kKeyTheBox = R"(
local s = app.scene()
local function joint(name)
  for _, j in ipairs(s:objectsByType('PhysicsJoint')) do
    if j:name() == name then return j end
  end
end
local box = joint('boxJoint'):attribute('TranslationY')
local rest = joint('restMarkerJoint'):attribute('TranslationY'):get()
local t50 = s:startTime() + (s:endTime() - s:startTime()) * 50 / 72
box:createKey(s:startTime(), box:get())
box:createKey(t50, rest)
s:setTime(s:startTime())
app.log('KEYED ' .. box:keyCount() .. ' ' .. s:frameRate())
)";

const char* const kReportTime = R"(
local s = app.scene()
local frame = (s:time() - s:startTime()) / (s:endTime() - s:startTime()) * 72
local snap = s:object('TimelineEditorSettings'):attribute('SnapToFrames'):get()
app.log(string.format('TIMELINE %.3f %s', frame, tostring(snap)))
)";

TEST(ProgramTimeline, ScrubbingTheTimelineToFrame50DrawsTheBoxWhereItIsAtFrame50)
{
    ProgramRun program("ProgramTimeline.Scrubbing", KALVORA_STAGE_DIR);
    std::filesystem::path scene;
    ASSERT_TRUE(startWithSceneAndRemote(program, "box-above-floor.kvx", scene));
    RemoteSnippets remote(program);
    ASSERT_TRUE(remote("app.openScene('" + scene.string() + "')"));
    ASSERT_TRUE(remote(kKeyTheBox));
    EXPECT_EQ(program.lastLogged("KEYED "), "2 24");
    screenWhen([](const wxImage& screen) {
        const wxRect viewport = findViewport(screen);
        return viewport.width > 200 && findColour(screen, kBox, viewport).count > 20 &&
               findColour(screen, kMarker, viewport).count > 20;
    });

    const wxImage start = drawnScreen(program);
    saveScreenshot("timeline-0-frame-0");
    const wxRect screenRect(0, 0, start.GetWidth(), start.GetHeight());
    const wxRect viewport = findViewport(start);
    ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
    const ColourPixels boxAtStart = findColour(start, kBox, viewport);
    const ColourPixels marker = findColour(start, kMarker, viewport);
    ASSERT_GT(boxAtStart.count, 20) << "the box is drawn";
    ASSERT_GT(marker.count, 20) << "the marker is drawn";
    ASSERT_LT(boxAtStart.bounds.GetBottom(), marker.bounds.GetTop()) << "the box starts above the marker";

    // The Timeline pane: its playback band spans the whole range, so its
    // ends (half a handle inside) are the pixels of the first and last frame.
    const ColourPixels band = findColour(start, kPlaybackBand, screenRect, 2);
    ASSERT_GT(band.count, 200) << "no timeline on the screen";
    EXPECT_GT(band.bounds.GetTop(), viewport.GetBottom()) << "the timeline lies below the viewport";
    const double firstX = band.bounds.GetLeft() - 2, lastX = band.bounds.GetRight() + 2;
    const auto pixelOf = [&](double frame) {
        return wxPoint(static_cast<int>(firstX + (lastX - firstX) * frame / kLastFrame + 0.5), band.bounds.GetTop() - 8);
    };

    // Right-click on the ruler, "Toggle Snapping" (the row under the title).
    const int menus = popupCount();
    ASSERT_TRUE(openContextMenu(pixelOf(20))) << "no context menu on the ruler";
    saveScreenshot("timeline-1-menu");
    sendClick(pixelOf(20) + wxPoint(40, 37));
    ASSERT_TRUE(waitForPopupsClosed(menus));
    EXPECT_EQ(loggedOnceItIs(program, kReportTime, "TIMELINE ", "0.000 true"), "0.000 true")
        << "snapping is on and the scene still at frame 0";

    // Drag the current frame along the ruler from frame 0 to frame 50 (the
    // button is let go once the program has followed the pointer there).
    ASSERT_TRUE(dragAndSync(program, pixelOf(0), pixelOf(50)));
    EXPECT_EQ(loggedOnceItIs(program, kReportTime, "TIMELINE ", "50.000 true"), "50.000 true")
        << "the scene is at frame 50";
    screenWhen([&](const wxImage& screen) { return findColour(screen, kBox, boxAtStart.bounds).count == 0; });
    const wxImage atFifty = drawnScreen(program);
    saveScreenshot("timeline-2-frame-50");

    const ColourPixels boxAtFifty = findColour(atFifty, kBox, viewport);
    ASSERT_GT(boxAtFifty.count, 20) << "the box is drawn at frame 50";
    EXPECT_NEAR(boxAtFifty.bounds.GetTop(), marker.bounds.GetTop(), 4) << "level with the marker";
    EXPECT_NEAR(boxAtFifty.bounds.GetBottom(), marker.bounds.GetBottom(), 4) << "level with the marker";
    EXPECT_EQ(findColour(atFifty, kBox, boxAtStart.bounds).count, 0) << "nothing of the box left at frame 0's place";

    // The whole drag was one step: Edit > Undo takes the scene back to frame 0.
    ASSERT_TRUE(chooseFromMenuBar(program, 'e', 'u'));
    EXPECT_EQ(loggedOnceItIs(program, kReportTime, "TIMELINE ", "0.000 true"), "0.000 true");
    const wxImage undone =
        screenWhen([&](const wxImage& screen) { return findColour(screen, kBox, boxAtStart.bounds).count > 20; });
    saveScreenshot("timeline-3-undone");
    EXPECT_GT(findColour(undone, kBox, boxAtStart.bounds).count, 20) << "the box is back at its start";
}

} // namespace timeline_program_test
