// The viewport window: its settings as undo steps, the context menu for
// unused right-button releases, and a scene drawn, clicked, dragged with
// the manipulators and shown in a frame under a virtual display. Each test
// saves what the window drew as a PNG screenshot.
#include "core/tests/SceneTreeFixture.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/scene/SceneObserver.h"

#include "core/viewport/XViewport.h"
#include "render/Controller.h"
#include "render/Manipulators.h"
#include "widgets/icons/Icons.h"

#include "widgets/tests/SettleUntil.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <array>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace KQX::test {
namespace x_viewport_test {

using Colour = std::array<int, 3>;
// Compared exactly with pixels read back from the window, so a change to the colour the window
// clears to must be repeated here.
constexpr Colour kBackground{64, 64, 64};

/// Counts the context menus it would open.
class MenuCountingViewport : public XViewport {
public:
    using XViewport::XViewport;
    // The base class is not called, so no menu appears. The count runs through a whole test: a
    // release that opens nothing leaves it unchanged.
    void OnContextMenu(wxMouseEvent&) override { ++menus; }
    int menus = 0;
};

/// Counts the scene's committed (not transient) changes.
struct CommitCounter : sg::SceneObserver {
    // A transient notification adds 0 and a committed one adds 1, so a test can compare the count
    // before and after a setter.
    void onSceneChanged(sg::Scene*, const db::ChangeSet&, bool transient) override { commits += transient ? 0 : 1; }
    int commits = 0;
};

using wxUtils::test::settleUntil;

class XViewportTest : public SceneTreeFixture {
protected:
    // The base fixture goes first because the viewport is built on its scene. The frame stays
    // hidden here; tests that draw or send mouse events call showAndSettle() themselves.
    void SetUp() override
    {
        SceneTreeFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "XViewport", wxDefaultPosition, wxSize(320, 240));
        window = new MenuCountingViewport(frame, scene());
    }
    // The order matters: the screenshot needs the live window, and the window must go before the
    // scene it shows.
    void TearDown() override
    {
        saveScreenshot();
        frame->Destroy();
        // Destroy() on a frame only schedules its deletion. Yielding gives the toolkit a chance to
        // carry it out while the scene still exists.
        wxYield();
        SceneTreeFixture::TearDown();
    }
    // Must run before anything is drawn or converted to pixels, since both need the window's size
    // and drawing needs its OpenGL context as well.
    void showAndSettle()
    {
        frame->Show();
        // Showing a frame does not mean that its window is ready at once, so this waits for both
        // the context and a non-zero width.
        settleUntil([this] { return window->hasGLContext() && window->getWidth() > 0; });
        ASSERT_TRUE(window->hasGLContext()) << "no OpenGL 3.3 core context on this display";
    }
    // Tests compare this with a value taken after their own set-up, so steps already on the stack
    // do not matter.
    int undoSteps() { return scene().SceneGraph()->getUndoStackSize(); }

    /// A box of edge 1 at the origin, looked at by the front camera in
    /// normal display mode.
    XObject boxAtOrigin()
    {
        // The holder is the parent that tests select and drag; the box below it only supplies the
        // shape. Moving the holder therefore moves the box, while the box's own attributes stay as
        // they are.
        holder = make(L"holder");
        XPrimitive box(make(L"box", L"Primitive", holder));
        // The attributes are handles, so setting a copy changes the scene. With edge 1 the box
        // reaches from -0.5 to 0.5 on each axis, which the test points rely on.
        for (XAttribute size : {box.Width(), box.Height(), box.Length()})
            size.SetFloat(1.0f);
        window->SetCamera(XCamera(scene().Object(XScene::OriginName + L"|front")));
        // A new scene starts in x-ray, where boxes show through each other. The exact colour
        // checks need the opaque mode.
        window->SetDisplayMode(L"Normal");
        return box;
    }
    /// The window's frame drawn off screen (read with glReadPixels).
    wxImage drawn() { return drawn(*window); }
    // Static and given the viewport, so that a second window can be read in the same way as the
    // fixture's own.
    static wxImage drawn(XViewport& viewport)
    {
        // The image has the size of the client area, so one pair of coordinates serves for reading
        // a pixel, for pixelOf() and for mouse events.
        const wxSize size = viewport.GetClientSize();
        wxImage image(size.GetWidth(), size.GetHeight());
        viewport.createContextForBitmap(image);
        // An EXPECT lets the function go on after a failed write, so the context created above is
        // still released.
        EXPECT_TRUE(viewport.writeToBitmap(image, false));
        viewport.releaseContextForBitmap(image);
        return image;
    }
    /// Whether a pixel within `reach` of `at` has the colour, give or take
    /// two levels per channel.
    static bool seenNear(const wxImage& image, const KQP::Vector3& at, const Colour& colour, int reach = 1)
    {
        // Looks at a square of 2 * reach + 1 pixels a side: 9 pixels for a reach of 1, just the
        // one at the centre for 0. The whole square must lie inside the image.
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const Colour seen = pixel(image, at + KQP::Vector3(float(dx), float(dy), 0));
                if (std::abs(seen[0] - colour[0]) <= 2 && std::abs(seen[1] - colour[1]) <= 2 &&
                    std::abs(seen[2] - colour[2]) <= 2)
                    return true;
            }
        return false;
    }
    // Channels run from 0 to 1 and are drawn as 0 to 255: in normal mode a blue of 1.0 is read
    // back as {0, 0, 255}.
    static void setColour(const XObject& object, float red, float green, float blue)
    {
        const XAttribute colour = object.Attribute(L"Colour");
        colour.Attribute(L"Red").SetFloat(red);
        colour.Attribute(L"Green").SetFloat(green);
        colour.Attribute(L"Blue").SetFloat(blue);
    }
    // Fractions are cut off, just as mouse() does, so a test reads the same pixel that it clicks.
    // The z part is ignored, and the point must lie inside the image.
    static Colour pixel(const wxImage& image, const KQP::Vector3& at)
    {
        return {image.GetRed(int(at.x), int(at.y)), image.GetGreen(int(at.x), int(at.y)),
                image.GetBlue(int(at.x), int(at.y))};
    }
    /// The pixel of a world point through the window's camera.
    KQP::Vector3 pixelOf(const KQP::Vector3& world) const
    {
        // Goes from world to camera space and from there to the screen, using the viewport's
        // present camera and size. The result may have fractions and its y grows downwards, so a
        // point above the origin has a smaller y. Work it out again after changing the camera.
        const sg::CameraNode& camera = *window->SceneGraphViewport()->getCamera();
        return camera.convertLocalToScreen(*window->SceneGraphViewport(), camera.convertWorldToLocal(world));
    }
    /// Sends one mouse event of `type` at the pixel, as the toolkit would.
    void mouse(wxEventType type, const KQP::Vector3& at, bool control = false, bool alt = false)
    {
        // The event is handled before ProcessEvent() returns, so a test can check the outcome on
        // its next line. A motion event carries no held button: the window knows of a drag from
        // the press sent before it.
        wxMouseEvent event(type);
        event.SetEventObject(window);
        event.m_x = int(at.x);
        event.m_y = int(at.y);
        event.SetControlDown(control);
        event.SetAltDown(alt);
        window->GetEventHandler()->ProcessEvent(event);
    }
    /// Presses the left button at `from`, moves through `path` and releases
    /// at its end.
    void dragThrough(const KQP::Vector3& from, const std::vector<KQP::Vector3>& path)
    {
        // The path must not be empty, because its last point is also where the button is released.
        mouse(wxEVT_LEFT_DOWN, from);
        for (const KQP::Vector3& at : path)
            mouse(wxEVT_MOTION, at);
        mouse(wxEVT_LEFT_UP, path.back());
    }
    void pressEscape()
    {
        // Handed straight to the window's handler, so the window does not need the keyboard focus.
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.SetEventObject(window);
        event.m_keyCode = WXK_ESCAPE;
        window->GetEventHandler()->ProcessEvent(event);
    }
    /// The holder's world matrix.
    KQP::Matrix34 holderWorld() const
    {
        // The holder is empty until boxAtOrigin() has made it, so call that first. In the matrix,
        // rows 0 to 2 are the holder's axes in world space.
        return static_cast<sg::TransformNode*>(holder.getNode())->getWorldMatrix();
    }
    /// Saves what the window shows, named after the test and `suffix`.
    void saveScreenshot(const std::string& suffix = std::string())
    {
        // Tests that never show the window have no context to draw with and so leave no picture.
        if (!window->hasGLContext())
            return;
        // The scene is drawn afresh, so the picture shows its state at the time of the call.
        const wxImage image = drawn();
        const wxString folder = KALVORA_SCREENSHOT_DIR;
        // The full flag creates missing parent folders too and accepts a folder that already
        // exists.
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // Handlers are registered for the whole program, so a second test finds the one added by
        // the first. wxImage takes ownership of it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A file of the same name is overwritten. TearDown() saves without a suffix, so a picture
        // taken during a test needs one to survive.
        EXPECT_TRUE(image.SaveFile(folder + "/XViewport_" + name + suffix + ".png", wxBITMAP_TYPE_PNG));
    }

    wxFrame* frame = nullptr;
    // A child of the frame, which deletes it; nothing here may delete it directly.
    MenuCountingViewport* window = nullptr;
    XObject holder;
};

// The camera, colour, display and heads-up settings are kept out of undo
// (the scene graph's viewport settings): each setter is one committed change
// block, which adds no undo step.
TEST_F(XViewportTest, SettingsAreStoredForItsViewportOneCommitEach)
{
    showAndSettle();
    // The first window on a scene gets index 0. The zeros passed to ActiveCamera() and
    // Enumeration() below mean this viewport.
    ASSERT_EQ(window->ViewportIndex(), 0);
    const XCamera front(scene().Object(XScene::OriginName + L"|front"));
    ASSERT_TRUE(front.IsValid());
    CommitCounter counter;
    // The counter lives on the stack, so it must be unregistered before the test returns. The
    // checks up to that point are EXPECTs, which do not leave the test early.
    scene().SceneGraph()->RegisterObserver(&counter);
    const int steps = undoSteps();

    // An empty camera handle changes nothing and opens no block.
    const std::wstring camera = scene().ActiveCamera(0);
    window->SetCamera(XCamera());
    EXPECT_EQ(counter.commits, 0);
    EXPECT_EQ(scene().ActiveCamera(0), camera);
    window->SetCamera(front);
    EXPECT_EQ(counter.commits, 1);
    EXPECT_EQ(scene().ActiveCamera(0), L"front");
    EXPECT_EQ(window->Camera().Name(), L"front");

    // Display modes by exact name; anything else is "Normal".
    struct Case {
        std::wstring name;
        std::wstring shown;
        int stored;
    };
    // Each unknown name comes straight after "XRay", so falling back to "Normal" can be told apart
    // from ignoring the call. "xray" shows that case matters.
    for (const Case& c : {Case{L"XRay", L"XRay", 1}, Case{L"xray", L"Normal", 0}, Case{L"XRay", L"XRay", 1},
                          Case{L"Wireframe", L"Normal", 0}}) {
        window->SetDisplayMode(c.name);
        EXPECT_EQ(window->DisplayMode(), c.shown) << c.name;
        EXPECT_EQ(scene().ViewportSettings().DisplayMode().Enumeration(0), c.stored) << c.name;
    }

    // Two toggles return to the first mode; each is one commit.
    const int commits = counter.commits;
    // The last case above left "Normal", so the first toggle has to give "XRay" and the second has
    // to lead back.
    window->ToggleDisplayMode();
    EXPECT_EQ(window->DisplayMode(), L"XRay");
    EXPECT_EQ(scene().ViewportSettings().DisplayMode().Enumeration(0), 1);
    window->ToggleDisplayMode();
    EXPECT_EQ(window->DisplayMode(), L"Normal");
    EXPECT_EQ(counter.commits, commits + 2);

    window->SetHeadsUpMode(L"Detailed");
    EXPECT_EQ(window->HeadsUpMode(), L"Detailed");
    EXPECT_EQ(scene().ViewportSettings().HeadsUpMode().Enumeration(0), 2);
    // Checked before the types are hidden below, because those changes do add undo steps.
    EXPECT_EQ(undoSteps(), steps) << "viewport choices are not undone";

    // Hidden types: stored once, exact names; these do enter undo.
    window->HideObjectType(L"Joint");
    window->HideObjectType(L"Joint");
    // Two calls for the same type leave one entry. Attribute 0 of the filter is the list for
    // viewport 0.
    EXPECT_EQ(scene().ViewportSettings().DisplayFilter().Attribute(0).Strings(), std::vector<std::wstring>{L"Joint"});
    EXPECT_FALSE(window->IsObjectTypeShown(L"Joint"));
    EXPECT_TRUE(window->IsObjectTypeShown(L"joint"));
    window->ToggleObjectTypeShown(L"Joint");
    EXPECT_TRUE(window->IsObjectTypeShown(L"Joint"));
    scene().SceneGraph()->UnregisterObserver(&counter);
}

TEST_F(XViewportTest, BeforeCreateItAnswersTheDefaultsAndChangesNothing)
{
    // Given a parent but no scene, so the getters have nothing to read and must answer with their
    // defaults.
    auto* bare = new XViewport(frame);
    EXPECT_EQ(bare->DisplayMode(), L"Normal");
    EXPECT_EQ(bare->HeadsUpMode(), L"None");
    EXPECT_EQ(bare->ColourMode(), ByObjectColourMode);
    EXPECT_TRUE(bare->IsObjectTypeShown(L"Joint"));
    EXPECT_FALSE(bare->Camera().IsValid());
    const int before = undoSteps();
    // Neither call has a viewport to write to. They must return without touching the fixture's
    // scene, which the unchanged undo count confirms.
    bare->ToggleDisplayMode();
    bare->SetCamera(XCamera(scene().Object(XScene::OriginName + L"|front")));
    EXPECT_EQ(undoSteps(), before);
    EXPECT_EQ(XViewport::GetSharedContext(), window) << "the first window to run Create";
    bare->Destroy();
}

TEST_F(XViewportTest, AnUnusedRightButtonReleaseOpensTheContextMenu)
{
    showAndSettle();
    // Half the frame's 320 by 240, a point well inside the window.
    const KQP::Vector3 centre(160, 120, 0);
    mouse(wxEVT_RIGHT_DOWN, centre);
    mouse(wxEVT_RIGHT_UP, centre);
    EXPECT_EQ(window->menus, 1);
    // Alt with the right button zooms the camera: the controller uses it.
    mouse(wxEVT_RIGHT_DOWN, centre, false, true);
    // The 20 pixels of movement make this a real zoom drag and not just a click with Alt held.
    mouse(wxEVT_MOTION, centre + KQP::Vector3(0, 20, 0), false, true);
    mouse(wxEVT_RIGHT_UP, centre + KQP::Vector3(0, 20, 0), false, true);
    // The count is still the 1 from the first release, so the zoom's release added nothing.
    EXPECT_EQ(window->menus, 1);
}

TEST_F(XViewportTest, ShowsABoxAtTheOriginAndClicksSelectIt)
{
    showAndSettle();
    const XObject box = boxAtOrigin();
    const wxImage image = drawn();
    const KQP::Vector3 centre = pixelOf(KQP::Vector3(0, 0, 0));
    // The box ends at 0.5 on both axes, so 0.9 is clear of its corner and still in view.
    const KQP::Vector3 outside = pixelOf(KQP::Vector3(0.9f, 0.9f, 0));
    EXPECT_NE(pixel(image, centre), kBackground) << "the box covers its centre";
    EXPECT_EQ(pixel(image, outside), kBackground) << "and not beyond its corner";

    mouse(wxEVT_LEFT_DOWN, centre);
    mouse(wxEVT_LEFT_UP, centre);
    EXPECT_TRUE(scene().Selection().IsSelected(box));
    // The same pixel as before, now with Ctrl held: the click takes the selected box out again
    // instead of selecting it anew.
    mouse(wxEVT_LEFT_DOWN, centre, true);
    mouse(wxEVT_LEFT_UP, centre, true);
    EXPECT_FALSE(scene().Selection().IsSelected(box)) << "Ctrl toggles it off";
    mouse(wxEVT_LEFT_DOWN, outside);
    mouse(wxEVT_LEFT_UP, outside);
    EXPECT_EQ(scene().Selection().Count(), 0);
}

TEST_F(XViewportTest, ADragOnTheMoveArrowMovesTheBoxAlongXInOneUndoStep)
{
    showAndSettle();
    boxAtOrigin();
    scene().SetActiveTool(L"MoveTool");
    scene().Selection().Select(holder);
    // The manipulator needs both an active tool and a selection. Without it the press below would
    // not land on an arrow.
    ASSERT_TRUE(scene().Controller().isVisible()) << "the manipulator stands on the selection";
    const KQP::Vector3 origin = pixelOf(KQP::Vector3(0, 0, 0));
    // Measured through the camera, so the expected distances hold for whatever size the window
    // really gets.
    const float pixelsPerUnit = pixelOf(KQP::Vector3(1, 0, 0)).x - origin.x;
    const KQP::Vector3 onArrow = origin + KQP::Vector3(30, 0, 0);
    const int steps = undoSteps();

    mouse(wxEVT_LEFT_DOWN, onArrow);
    mouse(wxEVT_MOTION, onArrow + KQP::Vector3(20, 4, 0));
    mouse(wxEVT_MOTION, onArrow + KQP::Vector3(40, -3, 0));
    mouse(wxEVT_LEFT_UP, onArrow + KQP::Vector3(40, -3, 0));
    const XAttribute x = holder.Attribute(L"TranslationX");
    // The distance counts from the press, so the moves to 20 and then 40 pixels give 40, not 60.
    // At 80 pixels per unit that would be 0.5. The 4 and -3 pixels up and down must have no
    // effect, as the next check shows.
    EXPECT_NEAR(x.Float(), 40.0f / pixelsPerUnit, 1e-3f);
    EXPECT_EQ(holder.Attribute(L"TranslationY").Float(), 0.0f);
    EXPECT_EQ(undoSteps(), steps + 1) << "the whole drag is one undo step";
    EXPECT_EQ(scene().SceneGraph()->getUndoDescription(-1), L"Move");
    EXPECT_TRUE(scene().Selection().IsSelected(holder)) << "the drag selects nothing else";
    const wxImage image = drawn();
    EXPECT_NE(pixel(image, pixelOf(KQP::Vector3(x.Float(), 0, 0))), kBackground) << "the box is drawn where it went";
    // One undo has to take back both motion events, not just the last.
    scene().Undo();
    EXPECT_EQ(x.Float(), 0.0f);
}

// The program's own answers decide the colours: a selected box takes the
// primary selection colour, a transform below a selected one the secondary.
TEST_F(XViewportTest, TheScenesSelectionColoursReachTheWindow)
{
    showAndSettle();
    const XObject box = boxAtOrigin();
    setColour(box, 0.0f, 0.0f, 1.0f);
    // A sibling of the box under the holder: selecting the box leaves it alone, selecting the
    // holder reaches it. At (0.9, 0.3) it stands beside the box, which ends at 0.5, and is not
    // covered by it.
    const XObject marker = make(L"marker", L"Transform", holder);
    marker.Attribute(L"TranslationX").SetFloat(0.9f);
    marker.Attribute(L"TranslationY").SetFloat(0.3f);
    // Above the grid's line through the origin, which the view sees edge on.
    const KQP::Vector3 centre = pixelOf(KQP::Vector3(0, 0.2f, 0));
    const KQP::Vector3 markerCentre = pixelOf(KQP::Vector3(0.9f, 0.3f, 0));
    // Levels as read back, from 0 to 255. seenNear() allows two levels either way, so rounding in
    // the drawing does no harm.
    const Colour primary{255, 230, 0};
    const Colour secondary{204, 204, 204};

    EXPECT_EQ(pixel(drawn(), centre), (Colour{0, 0, 255})) << "its own colour while nothing is selected";
    scene().Selection().Select(box);
    wxImage image = drawn();
    EXPECT_TRUE(seenNear(image, centre, primary, 0));
    // A second point 20 pixels right and 10 up, to show that the face is filled and not just
    // marked at one spot.
    EXPECT_TRUE(seenNear(image, centre + KQP::Vector3(20, -10, 0), primary, 0)) << "the whole face";
    EXPECT_FALSE(seenNear(image, markerCentre, secondary)) << "nothing selected above the marker";

    scene().Selection().Select(holder);
    // An image is a snapshot and does not follow the selection, so it has to be drawn again.
    image = drawn();
    EXPECT_TRUE(seenNear(image, markerCentre, secondary)) << "a transform below the selected holder";
    EXPECT_EQ(pixel(image, centre), (Colour{0, 0, 255})) << "the box is neither selected nor a transform";
}

// Each window hides the object types of its own viewport; x-ray, the new
// scene's display mode, shows a box through the one in front of it.
TEST_F(XViewportTest, HiddenTypesAndXRayFollowEachWindowsSettings)
{
    showAndSettle();
    const XObject box = boxAtOrigin();
    box.Attribute(L"Length").SetFloat(0.2f);
    setColour(box, 1.0f, 0.0f, 0.0f);
    const XObject backHolder = make(L"backHolder");
    // With edge 1 and its centre at z -1, this box reaches from -1.5 to -0.5, behind the first one
    // as the front camera sees it.
    backHolder.Attribute(L"TranslationZ").SetFloat(-1.0f);
    XPrimitive back(make(L"back", L"Primitive", backHolder));
    for (XAttribute size : {back.Width(), back.Height(), back.Length()})
        size.SetFloat(1.0f);
    setColour(back, 0.0f, 0.0f, 1.0f);

    auto* otherFrame = new wxFrame(nullptr, wxID_ANY, "second", wxDefaultPosition, wxSize(320, 240));
    auto* other = new XViewport(otherFrame, scene());
    otherFrame->Show();
    // showAndSettle() serves the fixture's window alone, so the second one needs its own wait.
    settleUntil([other] { return other->hasGLContext() && other->getWidth() > 0; });
    ASSERT_EQ(other->ViewportIndex(), 1);
    // Camera and display mode belong to a viewport, so what boxAtOrigin() set for the first window
    // does not apply here.
    other->SetCamera(XCamera(scene().Object(XScene::OriginName + L"|front")));
    other->SetDisplayMode(L"Normal");
    const KQP::Vector3 centre = pixelOf(KQP::Vector3(0, 0.2f, 0)); // off the grid's line

    EXPECT_EQ(pixel(drawn(), centre), (Colour{255, 0, 0})) << "the front box hides the other";
    window->SetDisplayMode(L"XRay");
    Colour seen = pixel(drawn(), centre);
    EXPECT_GT(seen[0], 60);
    EXPECT_GT(seen[2], 60) << "the box behind shows through";
    // The pixel was worked out for the first window. It fits this one because frame size and
    // camera are the same.
    EXPECT_EQ(pixel(drawn(*other), centre), (Colour{255, 0, 0})) << "the other window stays normal";

    // Both boxes are of this type, so hiding it leaves bare background at the pixel in this
    // window.
    window->HideObjectType(L"Primitive");
    EXPECT_EQ(pixel(drawn(), centre), kBackground);
    EXPECT_EQ(pixel(drawn(*other), centre), (Colour{255, 0, 0})) << "shown in the other viewport";
    window->ShowObjectType(L"Primitive");
    seen = pixel(drawn(), centre);
    EXPECT_GT(seen[0], 60);
    // The second window uses the fixture's scene too, so it goes before TearDown() takes the scene
    // away.
    otherFrame->Destroy();
    wxYield();
}

// The camera cursors are made from the widget library's icons, hot spot at
// the centre (the toolkit cannot tell a cursor's hot spot back on every
// display, so the image it is made from is checked).
TEST_F(XViewportTest, CameraCursorsComeFromTheIconsWithACentredHotSpot)
{
    const XSceneGraphViewport& viewport = *window->SceneGraphViewport();
    // Indices 3 to 5 have a cursor of their own; the others tested here must be left without one.
    for (int index : {0, 1, 2, 6})
        EXPECT_FALSE(viewport.CursorAt(index).IsOk()) << index;
    for (int index : {3, 4, 5})
        EXPECT_TRUE(viewport.CursorAt(index).IsOk()) << index;
    for (const char* const* icon : {wxUtils::Icons::zoom32, wxUtils::Icons::rotate32, wxUtils::Icons::pan32}) {
        const wxImage image = XSceneGraphViewport::CursorImage(icon);
        // An ASSERT, because the loops below read 32 by 32 pixels and must not run past a smaller
        // image.
        ASSERT_EQ(image.GetSize(), wxSize(32, 32));
        // Half of 32 in each direction puts the hot spot at the centre.
        EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), 16);
        EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), 16);
        int white = 0, black = 0, clear = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Transparency is tested first, so the colour stored under a clear pixel does not
                // count as white or black.
                if (image.IsTransparent(x, y))
                    ++clear;
                else if (image.GetRed(x, y) == 255)
                    ++white;
                else if (image.GetRed(x, y) == 0)
                    ++black;
            }
        EXPECT_GT(white, 60) << "a shape";
        EXPECT_GT(black, 60) << "with a rim";
        EXPECT_GT(clear, 400) << "on a clear ground";
        // Rules out in-between shades: a single opaque pixel with a red of 128 would fall into no
        // group and make the sum 1023.
        EXPECT_EQ(white + black + clear, 32 * 32);
    }
}

TEST_F(XViewportTest, EachManipulatorStandsOnTheSelectionInTheToolsShape)
{
    showAndSettle();
    boxAtOrigin();
    scene().Selection().Select(holder);
    const KQP::Vector3 origin = pixelOf(KQP::Vector3(0, 0, 0));
    const float arrow = sg::Controller::kArrowPixels;
    // The point on the ring at 45 degrees. For a radius of 80 it lies about 56.6 pixels across and
    // as many up.
    const float diagonal = sg::kRingPixels * std::numbers::sqrt2_v<float> / 2.0f;
    const Colour red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    struct Case {
        const wchar_t* tool;
        KQP::Vector3 offset; ///< from the origin's pixel
        Colour colour;
    };
    // A negative y is upwards on the screen. The offsets are in pixels, not world units, since the
    // handles are measured in pixels.
    for (const Case& c : {Case{L"MoveTool", KQP::Vector3(0.75f * arrow, 0, 0), red},
                          Case{L"MoveTool", KQP::Vector3(0, -0.75f * arrow, 0), green},
                          Case{L"RotateTool", KQP::Vector3(diagonal, -diagonal, 0), blue},
                          Case{L"ScaleTool", KQP::Vector3(arrow + 2, 2, 0), red},
                          Case{L"TimingTool", KQP::Vector3(0.75f * arrow, 0, 0), red},
                          Case{L"TimingTool", KQP::Vector3(0, -0.5f * arrow, 0), green}}) {
        // The selection stays as it is; changing the tool is enough to change the manipulator
        // standing on it.
        scene().SetActiveTool(c.tool);
        ASSERT_TRUE(scene().Controller().isVisible());
        const KQP::Vector3 at = origin + c.offset;
        EXPECT_TRUE(seenNear(drawn(), at, c.colour)) << c.offset.x << "," << c.offset.y;
        // -1 means that no handle was hit. The place where a handle is drawn must also be one
        // where it can be grabbed.
        EXPECT_NE(window->SceneGraphViewport()->getController()->hitHandle(*window->SceneGraphViewport(), int(at.x),
                                                                            int(at.y)),
                  -1);
        const std::wstring tool = c.tool;
        // Tools listed twice write the same file twice, and the later picture replaces the
        // earlier. Copying character by character is enough for these plain ASCII names.
        saveScreenshot("_" + std::string(tool.begin(), tool.end()));
    }
}

TEST_F(XViewportTest, ARotateDragOnTheZRingTurnsTheBoxAboutZInOneUndoStep)
{
    showAndSettle();
    boxAtOrigin();
    scene().SetActiveTool(L"RotateTool");
    scene().Selection().Select(holder);
    const KQP::Vector3 origin = pixelOf(KQP::Vector3(0, 0, 0));
    const float r = sg::kRingPixels;
    const float d = r * std::numbers::sqrt2_v<float> / 2.0f;
    const int steps = undoSteps();

    // A quarter turn anticlockwise on screen round the z ring.
    dragThrough(origin + KQP::Vector3(d, -d, 0), {origin + KQP::Vector3(0, -r, 0), origin + KQP::Vector3(-d, -d, 0)});
    const KQP::Matrix34 world = holderWorld();
    EXPECT_NEAR(world.rows[2].z, 1.0f, 1e-3f) << "about z";
    // The holder stands at the origin, so the end of its x axis can be treated as a world point.
    // After the quarter turn it is (0, 1, 0), straight above the origin and so at a negative y.
    const KQP::Vector3 xTip = pixelOf(world.rows[0]) - origin;
    const float pixelsPerUnit = pixelOf(KQP::Vector3(1, 0, 0)).x - origin.x;
    EXPECT_NEAR(xTip.x, 0.0f, 0.05f * pixelsPerUnit) << "its x axis turned with the pointer: straight up";
    EXPECT_NEAR(xTip.y, -pixelsPerUnit, 0.05f * pixelsPerUnit);
    EXPECT_EQ(undoSteps(), steps + 1) << "the whole drag is one undo step";
    EXPECT_EQ(scene().SceneGraph()->getUndoDescription(-1), L"Rotate");
    scene().Undo();
    EXPECT_NEAR(holderWorld().rows[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(holderWorld().rows[0].y, 0.0f, 1e-5f);
    // Leaves the box turned for the picture that TearDown() saves.
    scene().Redo();
}

TEST_F(XViewportTest, AScaleDragOnTheXHandleScalesTheBoxAlongXInOneUndoStep)
{
    showAndSettle();
    boxAtOrigin();
    scene().SetActiveTool(L"ScaleTool");
    scene().Selection().Select(holder);
    const KQP::Vector3 origin = pixelOf(KQP::Vector3(0, 0, 0));
    // The scale handle sits at the far end of the arrow's length, so the press goes there and not
    // on the shaft.
    const KQP::Vector3 onEnd = origin + KQP::Vector3(sg::Controller::kArrowPixels, 0, 0);
    const int steps = undoSteps();

    // Half the handle's length further out: half as wide again.
    dragThrough(onEnd, {onEnd + KQP::Vector3(15, 2, 0), onEnd + KQP::Vector3(sg::Controller::kArrowPixels / 2, -2, 0)});
    const XAttribute scaleX = holder.Attribute(L"ScaleX");
    // The scale is the pointer's distance from the origin over its distance at the press: from one
    // arrow length to one and a half gives 1.5. The small moves up and down must not count.
    EXPECT_NEAR(scaleX.Float(), 1.5f, 0.02f);
    EXPECT_EQ(holder.Attribute(L"ScaleY").Float(), 1.0f);
    EXPECT_EQ(holder.Attribute(L"ScaleZ").Float(), 1.0f);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(scene().SceneGraph()->getUndoDescription(-1), L"Scale");
    EXPECT_EQ(scene().Controller().getRelativeScale()[0], 1.0f) << "the manipulator's scale ends with the drag";
    const wxImage image = drawn();
    // The box used to end at x 0.5 and now ends at 0.75, so 0.7 is covered only if the scaling is
    // drawn.
    EXPECT_NE(pixel(image, pixelOf(KQP::Vector3(0.7f, 0.3f, 0.5f))), kBackground) << "drawn wider";
    scene().Undo();
    EXPECT_EQ(scaleX.Float(), 1.0f);
    scene().Redo();
}

TEST_F(XViewportTest, ACancelledMoveDragLeavesTheBoxWhereItWasWithoutAnUndoStep)
{
    showAndSettle();
    boxAtOrigin();
    scene().SetActiveTool(L"MoveTool");
    scene().Selection().Select(holder);
    const KQP::Vector3 onArrow = pixelOf(KQP::Vector3(0, 0, 0)) + KQP::Vector3(30, 0, 0);
    const XAttribute x = holder.Attribute(L"TranslationX");
    const int steps = undoSteps();
    // The second round starts from what the first left behind, so a drag not fully ended by Escape
    // would show up there as well.
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "right button");
        mouse(wxEVT_LEFT_DOWN, onArrow);
        mouse(wxEVT_MOTION, onArrow + KQP::Vector3(40, 0, 0));
        // The attribute follows the pointer before the button is released, so cancelling has a
        // real change to take back.
        EXPECT_GT(x.Float(), 0.1f) << "moved while dragging";
        if (escape)
            pressEscape();
        else
            mouse(wxEVT_RIGHT_DOWN, onArrow + KQP::Vector3(40, 0, 0));
        EXPECT_EQ(x.Float(), 0.0f) << "back where it was";
        EXPECT_NEAR(scene().Controller().getCurrentTransform().rows[3].x, 0.0f, 1e-6f) << "and its manipulator";
        // The left button is still held after the cancel. Further motion and its release must not
        // start the drag again or commit it.
        mouse(wxEVT_MOTION, onArrow + KQP::Vector3(60, 0, 0));
        mouse(wxEVT_LEFT_UP, onArrow + KQP::Vector3(60, 0, 0));
        // Sent only in the round that pressed the right button. This is the release that would
        // open a menu if the cancel did not use it up.
        if (!escape)
            mouse(wxEVT_RIGHT_UP, onArrow + KQP::Vector3(60, 0, 0));
        EXPECT_EQ(x.Float(), 0.0f) << "the release does nothing";
        EXPECT_EQ(undoSteps(), steps) << "no undo step";
        // Every change block the drag opened must be closed again; one left open would swallow
        // later changes.
        EXPECT_EQ(scene().SceneGraph()->getChangeBlockDepth(), 0);
        EXPECT_EQ(window->menus, 0) << "the cancelling button's release opens no menu";
        EXPECT_TRUE(scene().Selection().IsSelected(holder));
    }
    // A drag after the cancels works as ever.
    dragThrough(onArrow, {onArrow + KQP::Vector3(20, 0, 0)});
    EXPECT_GT(x.Float(), 0.1f);
    // One step more than at the start: the two cancelled drags left none, and this one adds its
    // own.
    EXPECT_EQ(undoSteps(), steps + 1);
}

} // namespace x_viewport_test
} // namespace KQX::test
