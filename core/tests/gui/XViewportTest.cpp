// The viewport window: its settings as undo steps, the context menu for
// unused right-button releases, and a scene drawn, clicked and shown in a
// frame under a virtual display. Each test saves what the window drew as a
// PNG screenshot.
#include "core/tests/SceneTreeFixture.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/scene/SceneObserver.h"

#include "core/viewport/XViewport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <array>
#include <string>
#include <vector>

namespace KQX::test {
namespace x_viewport_test {

using Colour = std::array<int, 3>;
constexpr Colour kBackground{64, 64, 64};

/// Counts the context menus it would open.
class MenuCountingViewport : public XViewport {
public:
    using XViewport::XViewport;
    void OnContextMenu(wxMouseEvent&) override { ++menus; }
    int menus = 0;
};

/// Counts the scene's committed (not transient) changes.
struct CommitCounter : sg::SceneObserver {
    void onSceneChanged(sg::Scene*, const db::ChangeSet&, bool transient) override { commits += transient ? 0 : 1; }
    int commits = 0;
};

/// Lets the toolkit handle what is pending until the condition holds, for
/// at most two seconds.
template <typename Condition>
void settleUntil(Condition condition)
{
    for (int round = 0; round < 200 && !condition(); ++round) {
        wxYield();
        wxMilliSleep(10);
    }
    wxYield();
}

class XViewportTest : public SceneTreeFixture {
protected:
    void SetUp() override
    {
        SceneTreeFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "XViewport", wxDefaultPosition, wxSize(320, 240));
        window = new MenuCountingViewport(frame, scene());
    }
    void TearDown() override
    {
        saveScreenshot();
        frame->Destroy();
        wxYield();
        SceneTreeFixture::TearDown();
    }
    void showAndSettle()
    {
        frame->Show();
        settleUntil([this] { return window->hasGLContext() && window->getWidth() > 0; });
        ASSERT_TRUE(window->hasGLContext()) << "no OpenGL 3.3 core context on this display";
    }
    int undoSteps() { return scene().SceneGraph()->getUndoStackSize(); }

    /// A box of edge 1 at the origin, looked at by the front camera in
    /// normal display mode.
    XObject boxAtOrigin()
    {
        holder = make(L"holder");
        XPrimitive box(make(L"box", L"Primitive", holder));
        for (XAttribute size : {box.Width(), box.Height(), box.Length()})
            size.SetFloat(1.0f);
        window->SetCamera(XCamera(scene().Object(XScene::OriginName + L"|front")));
        window->SetDisplayMode(L"Normal");
        return box;
    }
    /// The window's frame drawn off screen (read with glReadPixels).
    wxImage drawn()
    {
        const wxSize size = window->GetClientSize();
        wxImage image(size.GetWidth(), size.GetHeight());
        window->createContextForBitmap(image);
        EXPECT_TRUE(window->writeToBitmap(image, false));
        window->releaseContextForBitmap(image);
        return image;
    }
    static Colour pixel(const wxImage& image, const KQP::Vector3& at)
    {
        return {image.GetRed(int(at.x), int(at.y)), image.GetGreen(int(at.x), int(at.y)),
                image.GetBlue(int(at.x), int(at.y))};
    }
    /// The pixel of a world point through the window's camera.
    KQP::Vector3 pixelOf(const KQP::Vector3& world) const
    {
        const sg::CameraNode& camera = *window->SceneGraphViewport()->getCamera();
        return camera.convertLocalToScreen(*window->SceneGraphViewport(), camera.convertWorldToLocal(world));
    }
    /// Sends one mouse event of `type` at the pixel, as the toolkit would.
    void mouse(wxEventType type, const KQP::Vector3& at, bool control = false, bool alt = false)
    {
        wxMouseEvent event(type);
        event.SetEventObject(window);
        event.m_x = int(at.x);
        event.m_y = int(at.y);
        event.SetControlDown(control);
        event.SetAltDown(alt);
        window->GetEventHandler()->ProcessEvent(event);
    }
    void saveScreenshot()
    {
        if (!window->hasGLContext())
            return;
        const wxImage image = drawn();
        const wxString folder = KALVORA_SCREENSHOT_DIR;
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        EXPECT_TRUE(image.SaveFile(folder + "/XViewport_" + name + ".png", wxBITMAP_TYPE_PNG));
    }

    wxFrame* frame = nullptr;
    MenuCountingViewport* window = nullptr;
    XObject holder;
};

// The camera, colour, display and heads-up settings are kept out of undo
// (the scene graph's viewport settings): each setter is one committed change
// block, which adds no undo step.
TEST_F(XViewportTest, SettingsAreStoredForItsViewportOneCommitEach)
{
    showAndSettle();
    ASSERT_EQ(window->ViewportIndex(), 0);
    const XCamera front(scene().Object(XScene::OriginName + L"|front"));
    ASSERT_TRUE(front.IsValid());
    CommitCounter counter;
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
    for (const Case& c : {Case{L"XRay", L"XRay", 1}, Case{L"xray", L"Normal", 0}, Case{L"XRay", L"XRay", 1},
                          Case{L"Wireframe", L"Normal", 0}}) {
        window->SetDisplayMode(c.name);
        EXPECT_EQ(window->DisplayMode(), c.shown) << c.name;
        EXPECT_EQ(scene().ViewportSettings().DisplayMode().Enumeration(0), c.stored) << c.name;
    }

    // Two toggles return to the first mode; each is one commit.
    const int commits = counter.commits;
    window->ToggleDisplayMode();
    EXPECT_EQ(window->DisplayMode(), L"XRay");
    EXPECT_EQ(scene().ViewportSettings().DisplayMode().Enumeration(0), 1);
    window->ToggleDisplayMode();
    EXPECT_EQ(window->DisplayMode(), L"Normal");
    EXPECT_EQ(counter.commits, commits + 2);

    window->SetHeadsUpMode(L"Detailed");
    EXPECT_EQ(window->HeadsUpMode(), L"Detailed");
    EXPECT_EQ(scene().ViewportSettings().HeadsUpMode().Enumeration(0), 2);
    EXPECT_EQ(undoSteps(), steps) << "viewport choices are not undone";

    // Hidden types: stored once, exact names; these do enter undo.
    window->HideObjectType(L"Joint");
    window->HideObjectType(L"Joint");
    EXPECT_EQ(scene().ViewportSettings().DisplayFilter().Attribute(0).Strings(), std::vector<std::wstring>{L"Joint"});
    EXPECT_FALSE(window->IsObjectTypeShown(L"Joint"));
    EXPECT_TRUE(window->IsObjectTypeShown(L"joint"));
    window->ToggleObjectTypeShown(L"Joint");
    EXPECT_TRUE(window->IsObjectTypeShown(L"Joint"));
    scene().SceneGraph()->UnregisterObserver(&counter);
}

TEST_F(XViewportTest, BeforeCreateItAnswersTheDefaultsAndChangesNothing)
{
    auto* bare = new XViewport(frame);
    EXPECT_EQ(bare->DisplayMode(), L"Normal");
    EXPECT_EQ(bare->HeadsUpMode(), L"None");
    EXPECT_EQ(bare->ColourMode(), ByObjectColourMode);
    EXPECT_TRUE(bare->IsObjectTypeShown(L"Joint"));
    EXPECT_FALSE(bare->Camera().IsValid());
    const int before = undoSteps();
    bare->ToggleDisplayMode();
    bare->SetCamera(XCamera(scene().Object(XScene::OriginName + L"|front")));
    EXPECT_EQ(undoSteps(), before);
    EXPECT_EQ(XViewport::GetSharedContext(), window) << "the first window to run Create";
    bare->Destroy();
}

TEST_F(XViewportTest, AnUnusedRightButtonReleaseOpensTheContextMenu)
{
    showAndSettle();
    const KQP::Vector3 centre(160, 120, 0);
    mouse(wxEVT_RIGHT_DOWN, centre);
    mouse(wxEVT_RIGHT_UP, centre);
    EXPECT_EQ(window->menus, 1);
    // Alt with the right button zooms the camera: the controller uses it.
    mouse(wxEVT_RIGHT_DOWN, centre, false, true);
    mouse(wxEVT_MOTION, centre + KQP::Vector3(0, 20, 0), false, true);
    mouse(wxEVT_RIGHT_UP, centre + KQP::Vector3(0, 20, 0), false, true);
    EXPECT_EQ(window->menus, 1);
}

TEST_F(XViewportTest, ShowsABoxAtTheOriginAndClicksSelectIt)
{
    showAndSettle();
    const XObject box = boxAtOrigin();
    const wxImage image = drawn();
    const KQP::Vector3 centre = pixelOf(KQP::Vector3(0, 0, 0));
    const KQP::Vector3 outside = pixelOf(KQP::Vector3(0.9f, 0.9f, 0));
    EXPECT_NE(pixel(image, centre), kBackground) << "the box covers its centre";
    EXPECT_EQ(pixel(image, outside), kBackground) << "and not beyond its corner";

    mouse(wxEVT_LEFT_DOWN, centre);
    mouse(wxEVT_LEFT_UP, centre);
    EXPECT_TRUE(scene().Selection().IsSelected(box));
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
    ASSERT_TRUE(scene().Controller().isVisible()) << "the manipulator stands on the selection";
    const KQP::Vector3 origin = pixelOf(KQP::Vector3(0, 0, 0));
    const float pixelsPerUnit = pixelOf(KQP::Vector3(1, 0, 0)).x - origin.x;
    const KQP::Vector3 onArrow = origin + KQP::Vector3(30, 0, 0);
    const int steps = undoSteps();

    mouse(wxEVT_LEFT_DOWN, onArrow);
    mouse(wxEVT_MOTION, onArrow + KQP::Vector3(20, 4, 0));
    mouse(wxEVT_MOTION, onArrow + KQP::Vector3(40, -3, 0));
    mouse(wxEVT_LEFT_UP, onArrow + KQP::Vector3(40, -3, 0));
    const XAttribute x = holder.Attribute(L"TranslationX");
    EXPECT_NEAR(x.Float(), 40.0f / pixelsPerUnit, 1e-3f);
    EXPECT_EQ(holder.Attribute(L"TranslationY").Float(), 0.0f);
    EXPECT_EQ(undoSteps(), steps + 1) << "the whole drag is one undo step";
    EXPECT_EQ(scene().SceneGraph()->getUndoDescription(-1), L"Move");
    EXPECT_TRUE(scene().Selection().IsSelected(holder)) << "the drag selects nothing else";
    const wxImage image = drawn();
    EXPECT_NE(pixel(image, pixelOf(KQP::Vector3(x.Float(), 0, 0))), kBackground) << "the box is drawn where it went";
    scene().Undo();
    EXPECT_EQ(x.Float(), 0.0f);
}

} // namespace x_viewport_test
} // namespace KQX::test
