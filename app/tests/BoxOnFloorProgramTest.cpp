// A physics run tried as a new user tries it: a scene with a box body held
// above a floor body is opened, Simulation > Simulate is chosen from the
// menu bar, and once the run is over the last frame is shown. The box's
// colour must then stand where a resting box is drawn: level with a still
// marker box of another colour that the scene keeps at the resting height
// beside it (the renderer's own projection of the resting place), and no
// longer where the box started. Screenshots of both frames are kept.
#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace box_on_floor_program_test {

using namespace kalvora::test;

constexpr Colour kBox{255, 0, 255};
constexpr Colour kRestMarker{255, 128, 0};

TEST(ProgramPhysics, ABoxDroppedOnAFloorIsDrawnAtRestOnItAtTheLastFrame)
{
    ProgramRun program("ProgramPhysics.ABoxDroppedOnAFloor", KALVORA_STAGE_DIR);
    std::filesystem::path scene;
    ASSERT_TRUE(startWithSceneAndRemote(program, "box-above-floor.kvx", scene));
    RemoteSnippets remote(program);
    ASSERT_TRUE(remote("app.openScene('" + scene.string() + "')\n"
                       "app.log('OPENED ' .. #app.scene():objectsByType('PhysicsBody'))"));
    EXPECT_EQ(program.lastLogged("OPENED "), "3");
    const wxImage screen = windowShown(program);
    const wxRect viewport = findViewport(screen);
    ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
    const wxImage start = screenImage();
    saveScreenshot("box-on-floor-0-start");
    const ColourPixels boxAtStart = findColour(start, kBox, viewport);
    const ColourPixels marker = findColour(start, kRestMarker, viewport);
    ASSERT_GT(boxAtStart.count, 20) << "the box is drawn";
    ASSERT_GT(marker.count, 20) << "the marker is drawn";
    ASSERT_LT(boxAtStart.bounds.GetBottom(), marker.bounds.GetTop()) << "the box starts above its resting place";

    // Simulation > Simulate from the menu bar; the run steps one frame per
    // tick up to the scene's end time, then the time goes back to the start.
    const SimulatedRun run = simulateFromTheMenu(program, viewport.GetTopLeft() + wxPoint(10, 10));
    ASSERT_TRUE(run.started) << "Simulation > Simulate started a run";
    ASSERT_NEAR(run.latest, run.end, 1e-3) << "the run reached the scene's end";
    // The user goes to the last frame.
    ASSERT_TRUE(remote("app.scene():setTime(app.scene():endTime())"));
    const wxImage last = drawnScreen(program);
    saveScreenshot("box-on-floor-1-last-frame");
    const ColourPixels boxAtRest = findColour(last, kBox, viewport);
    ASSERT_GT(boxAtRest.count, 20) << "the box is drawn at the last frame";
    EXPECT_NEAR(boxAtRest.bounds.GetTop(), marker.bounds.GetTop(), 4) << "level with the resting marker";
    EXPECT_NEAR(boxAtRest.bounds.GetBottom(), marker.bounds.GetBottom(), 4) << "level with the resting marker";
    EXPECT_LT(boxAtRest.bounds.GetRight(), marker.bounds.GetLeft()) << "beside it, where it fell";
    EXPECT_GT(boxAtRest.bounds.GetTop(), boxAtStart.bounds.GetBottom()) << "no longer where it started";
    EXPECT_EQ(findColour(last, kBox, boxAtStart.bounds).count, 0) << "nothing of the box left at the start";
}

} // namespace box_on_floor_program_test
