// The controller's clicks: the selectable object under the pointer is
// reported to the scene with the selection mode the keys ask for.
#include "platform/kqrender/Controller.h"
#include "platform/kqrender/tests/RenderFixture.h"

#include "scenegraph/scene/SceneObserver.h"

#include <gtest/gtest.h>

#include <vector>

namespace sg {
namespace controller_test {

using KQP::Vector3;

/// Records the selection reports.
struct SelectionRecorder : SceneObserver {
    struct Report {
        std::vector<int> items;
        std::vector<int> subItems;
        int mode;
    };
    void onControllerReportSelection(Scene*, std::vector<int>& items, std::vector<int>& subItems, int mode) override
    {
        reports.push_back({items, subItems, mode});
    }
    std::vector<Report> reports;
};

class ControllerTest : public test::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        if (HasFatalFailure())
            return;
        scene.observers.add(&recorder);
        camera = frontCamera(8.0f);
        viewport.setCamera(camera);
        left = placedBox(L"left", -1.5f, 0.0f);
        right = placedBox(L"right", 1.5f, 0.0f);
    }
    void TearDown() override { scene.observers.remove(&recorder); }

    PrimitiveNode* placedBox(const wchar_t* name, float x, float z)
    {
        PrimitiveNode* shape = box(name, 1, 1, 1);
        auto* holder = make<TransformNode>(L"Transform", (std::wstring(name) + L"Holder").c_str());
        EXPECT_TRUE(holder->addChild(shape));
        holder->option<TransformNode::TranslationX>()->setValue(x);
        holder->option<TransformNode::TranslationZ>()->setValue(z);
        return shape;
    }
    /// The pixel of a world point.
    Vector3 pixelOf(const Vector3& world) const { return project(*camera, viewport, world); }
    /// Presses at one pixel and releases at another, with the keys given.
    bool click(const Vector3& at, bool shift = false, bool control = false, bool alt = false, int moved = 0)
    {
        MouseEvent down{MouseEvent::LeftDown, int(at.x), int(at.y), shift, control, alt};
        MouseEvent up{MouseEvent::LeftUp, int(at.x) + moved, int(at.y), shift, control, alt};
        const bool used = controller.handleEvent(down, viewport);
        return controller.handleEvent(up, viewport) && used;
    }

    Controller controller{&renderer};
    SelectionRecorder recorder;
    CameraNode* camera = nullptr;
    PrimitiveNode* left = nullptr;
    PrimitiveNode* right = nullptr;
};

TEST_F(ControllerTest, AClickReportsThePickedObjectWithTheModeOfTheKeys)
{
    const int leftID = left->getRuntimeID();
    const int rightID = right->getRuntimeID();
    const struct {
        Vector3 world;
        bool shift, control;
        std::vector<int> items;
        int mode;
    } cases[] = {
        {Vector3(-1.5f, 0, 0.5f), false, false, {leftID}, 0},  // replace
        {Vector3(1.5f, 0.3f, 0.5f), true, false, {rightID}, 1}, // Shift adds
        {Vector3(1.3f, 0, 0.5f), false, true, {rightID}, 2},    // Ctrl toggles
        {Vector3(0, 0, 0.5f), false, false, {}, 0},             // nothing there
        {Vector3(0, 2.0f, 0.5f), false, true, {}, 2},
    };
    for (const auto& c : cases) {
        recorder.reports.clear();
        EXPECT_TRUE(click(pixelOf(c.world), c.shift, c.control));
        ASSERT_EQ(recorder.reports.size(), 1u);
        EXPECT_EQ(recorder.reports[0].items, c.items) << c.world.x << "," << c.world.y;
        EXPECT_TRUE(recorder.reports[0].subItems.empty());
        EXPECT_EQ(recorder.reports[0].mode, c.mode);
    }
}

TEST_F(ControllerTest, OnlyVisibleSelectableObjectsNearestTheEyeArePicked)
{
    PrimitiveNode* behind = placedBox(L"behind", -1.5f, -2.0f);
    const Vector3 onLeft = pixelOf(Vector3(-1.5f, 0, 0.5f));
    const struct {
        const char* what;
        std::set<RenderableNode*> unselectable;
        bool hideShapes;
        std::vector<int> items;
    } cases[] = {
        {"the nearer box", {}, false, {left->getRuntimeID()}},
        {"through an unselectable box", {left}, false, {behind->getRuntimeID()}},
        {"nothing selectable", {left, behind}, false, {}},
        {"shapes hidden in this viewport", {}, true, {}},
    };
    for (const auto& c : cases) {
        scene.unselectable = c.unselectable;
        scene.hiddenClasses[0].clear();
        if (c.hideShapes)
            scene.hiddenClasses[0].insert(L"Primitive");
        recorder.reports.clear();
        click(onLeft);
        ASSERT_EQ(recorder.reports.size(), 1u) << c.what;
        EXPECT_EQ(recorder.reports[0].items, c.items) << c.what;
    }
}

TEST_F(ControllerTest, DragsAltClicksAndStrayReleasesReportNoSelection)
{
    const Vector3 onLeft = pixelOf(Vector3(-1.5f, 0, 0.5f));
    EXPECT_TRUE(click(onLeft, false, false, false, Controller::kClickSlop + 1)); // a drag
    EXPECT_FALSE(click(onLeft, false, false, true));                             // Alt: the camera's
    EXPECT_FALSE(controller.handleEvent({MouseEvent::LeftUp, 10, 10}, viewport)); // no press before
    EXPECT_FALSE(controller.handleEvent({MouseEvent::Motion, 10, 10}, viewport));
    EXPECT_TRUE(recorder.reports.empty());
    EXPECT_TRUE(click(onLeft, false, false, false, Controller::kClickSlop)); // still a click
    EXPECT_EQ(recorder.reports.size(), 1u);
}

} // namespace controller_test
} // namespace sg
