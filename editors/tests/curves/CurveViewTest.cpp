// The curve editor's view in a real window: its ranges kept in the scene's
// settings, animated attributes shown as curves and keys in frames and
// display units, keys and the slider dragged with real input, each drag one
// undo step.
#include "editors/tests/curves/CurveEditorFixture.h"

#include "core/animation/XKeyframe.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XTransform.h"
#include "editors/curves/XCurveEditorControl.h"
#include "editors/curves/XCurveEditorCurve.h"
#include "editors/curves/XCurveEditorPoint.h"
#include "platform/kqutils/StringUtils.h"
#include "widgets/tests/GuiHarness.h"

#include <wx/frame.h>

namespace CurveViewTest {

using KQutils::KQPoint2D;
using KQXUI::XCurveEditorControl;
using KQXUI::XCurveEditorCurve;
using KQXUI::XCurveEditorPoint;
namespace gui = wxUtils::test;

class CurveViewTest : public KQXUI::test::CurveEditorFixture {
protected:
    void SetUp() override
    {
        CurveEditorFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "curves", wxPoint(40, 40), wxSize(460, 360));
        // The frame would stretch its only child: the view lies on a host.
        auto* host = new wxWindow(frame, wxID_ANY);
        control = new XCurveEditorControl(scene());
        ASSERT_TRUE(control->Create(host, nullptr));
        control->SetSize(0, 0, 400, 300);
        frame->Show();
        gui::settleUntil([&] { return control->IsShownOnScreen(); });
        gui::settleFor(150);
        transform = make(KQX::XTransform::TypeID, L"box");
    }
    void TearDown() override
    {
        input.MouseUp();
        frame->Destroy();
        gui::settleFor(50);
        CurveEditorFixture::TearDown();
    }

    std::wstring pathOf(const std::wstring& attribute) const { return transform.Attribute(attribute).Path(); }
    /// The curve of the attribute, added to the view.
    XCurveEditorCurve* show(const std::wstring& attribute)
    {
        control->AddCurve(pathOf(attribute));
        return control->lookupCurve(pathOf(attribute));
    }
    static XCurveEditorPoint* pointOf(XCurveEditorCurve* curve, int child)
    {
        return dynamic_cast<XCurveEditorPoint*>(curve->getNode()->getChild(child)->getData());
    }
    wxPoint screenOf(const KQPoint2D& timeValue)
    {
        const KQPoint2D pixel = control->toPixel(timeValue);
        return control->ClientToScreen(wxPoint(static_cast<int>(pixel.x), static_cast<int>(pixel.y)));
    }
    void drag(const wxPoint& from, const wxPoint& to, int button = wxMOUSE_BTN_LEFT)
    {
        input.MouseMove(from);
        gui::settleFor(80);
        input.MouseDown(button);
        gui::settleFor(80);
        for (int step = 1; step <= 6; ++step) {
            input.MouseMove(from + (to - from) * step / 6);
            gui::settleFor(30);
        }
        input.MouseUp(button);
        gui::settleFor(120);
    }
    /// The scene written to a file and read back into it, as saving and
    /// opening it does.
    float keyOutput(const KQX::XAnimation& animation, int position)
    {
        return animation.Keyframe(position).OutputValue();
    }

    wxFrame* frame = nullptr;
    XCurveEditorControl* control = nullptr;
    KQX::XObject transform;
    wxUIActionSimulator input;
};

TEST_F(CurveViewTest, ANewScenesViewSpansTheStartingRanges)
{
    newCurveScene();
    EXPECT_EQ(control->GetHorzRangeStart(), -5.0f);
    EXPECT_EQ(control->GetHorzRangeEnd(), 77.0f);
    EXPECT_EQ(control->GetVertRangeStart(), -100.0f);
    EXPECT_EQ(control->GetVertRangeEnd(), 100.0f);
}

TEST_F(CurveViewTest, PanningIsKeptInTheSceneAndComesBackAfterSaveAndOpen)
{
    // The middle button drags the view 40 pixels right (82 frames over 400
    // pixels) and 30 down (200 units over 300 pixels).
    const wxPoint start = screenOf({30, 0});
    drag(start, start + wxPoint(40, 30), wxMOUSE_BTN_MIDDLE);
    control->Refresh();
    gui::settleFor(100);
    const float frames = 40 * 82.0f / 400;
    const float start_ = curveSettings.HorizontalRangeStart().Float();
    EXPECT_NEAR(start_, -5.0f - frames, 0.3f);
    EXPECT_NEAR(curveSettings.HorizontalRangeEnd().Float(), 77.0f - frames, 0.3f);
    EXPECT_NEAR(curveSettings.VerticalRangeStart().Float(), -80.0f, 0.5f);
    EXPECT_NEAR(curveSettings.VerticalRangeEnd().Float(), 120.0f, 0.5f);

    // Zooming to a range writes it too; both survive saving and opening.
    ASSERT_TRUE(control->SetVertRange(-2.0f, 6.0f));
    saveAndOpen(L"curve-view-scene.xml");
    const XCurveEditorControl& view = *control;
    EXPECT_FALSE(view.EditorSettings().Is(curveSettings)) << "the settings object was read anew";
    EXPECT_EQ(control->GetHorzRangeStart(), start_);
    EXPECT_EQ(control->GetVertRangeStart(), -2.0f);
    EXPECT_EQ(control->GetVertRangeEnd(), 6.0f);

    // Without a settings object the view reads empty ranges and keeps none.
    {
        KQX::XChangeBlock block(scene(), L"delete");
        control->EditorSettings().Delete();
    }
    EXPECT_FALSE(control->SetVertRange(0.0f, 0.0f) && control->GetVertRangeEnd() != 0.0f);
    EXPECT_EQ(control->GetVertRangeEnd(), 0.0f);
}

TEST_F(CurveViewTest, PanningAndZoomingAreNoUndoStepsAndKeepRedo)
{
    // An edit undone: Redo would bring it back.
    {
        KQX::XChangeBlock block(scene(), L"move");
        transform.Attribute(L"TranslationZ").SetFloat(5.0f);
    }
    scene().Undo();
    const int steps = undoSteps();
    ASSERT_EQ(scene().SceneGraph()->getRedoStackSize(), 1);

    // A pan with the middle button, a zoom to a range and to fit.
    const wxPoint start = screenOf({30, 0});
    drag(start, start + wxPoint(40, 30), wxMOUSE_BTN_MIDDLE);
    ASSERT_NE(control->GetHorzRangeStart(), -5.0f) << "the view did not pan";
    ASSERT_TRUE(control->SetVertRange(-2.0f, 6.0f));
    show(L"TranslationZ");
    control->ZoomToFit();
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(scene().SceneGraph()->getRedoStackSize(), 1) << "Redo was cleared";

    // Redo and Undo move the edit and leave the view where it is.
    const float viewStart = control->GetHorzRangeStart();
    scene().Redo();
    EXPECT_EQ(transform.Attribute(L"TranslationZ").Float(), 5.0f);
    scene().Undo();
    EXPECT_EQ(transform.Attribute(L"TranslationZ").Float(), 0.0f);
    EXPECT_EQ(control->GetHorzRangeStart(), viewStart);
}

TEST_F(CurveViewTest, KeysShowInFramesAndDisplayUnitsOncePerAttribute)
{
    const KQX::XAnimation animation = animate(transform, L"TranslationX", {{0, 1.5f}, {10, -4}, {24, 8}});
    XCurveEditorCurve* curve = show(L"TranslationX");
    ASSERT_NE(curve, nullptr);
    show(L"TranslationX");
    EXPECT_EQ(control->lookupCurve(pathOf(L"TranslationX")), curve) << "one curve per path";
    EXPECT_EQ(curve->GetName(), pathOf(L"TranslationX"));
    ASSERT_EQ(curve->getNode()->getNumChildren(), 3);
    const KQPoint2D expected[] = {{0, 1.5f}, {10, -4}, {24, 8}};
    for (int i = 0; i < 3; ++i) {
        const KQPoint2D position = pointOf(curve, i)->GetPosition();
        EXPECT_NEAR(position.x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(position.y, expected[i].y, 1e-4) << i;
    }
    // The polyline of a linear curve runs through its keys, in frames.
    const auto& line = curve->GetInterpolationPoints();
    ASSERT_FALSE(line.empty());
    EXPECT_NEAR(line.front().x, 0.0f, 1e-4);
    EXPECT_NEAR(line.back().x, 24.0f, 1e-4);
    EXPECT_NEAR(line.back().y, 8.0f, 1e-4);
    EXPECT_NE(internalTime(24), 24.0f) << "the scene keeps time in other units than frames";
    EXPECT_EQ(animation.KeyframeCount(), 3);

    // An attribute without a curve, or no attribute at all, shows nothing.
    for (const std::wstring& path : {pathOf(L"TranslationY"), std::wstring(L"nobody.TranslationX")}) {
        control->AddCurve(path);
        XCurveEditorCurve* empty = control->lookupCurve(path);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->getNode()->getNumChildren(), 0);
        EXPECT_TRUE(empty->GetInterpolationPoints().empty());
        EXPECT_EQ(empty->GetPostExtrapolation(), 0);
        EXPECT_EQ(empty->GetPreGradient(), 0.0f);
    }
    control->ClearCurves();
    EXPECT_EQ(control->lookupCurve(pathOf(L"TranslationX")), nullptr);
}

TEST_F(CurveViewTest, AnAngularKeyDroppedAt30IsStoredInternallyAndShowsAs30)
{
    const KQX::XAnimation animation = animate(transform, L"RotationZ", {{0, 0}, {20, 90}});
    XCurveEditorPoint* point = pointOf(show(L"RotationZ"), 1);
    point->SetPosition({12.0f, 30.0f});
    const KQX::XKeyframe key = animation.Keyframe(1);
    EXPECT_NEAR(key.OutputValue(), internalValue(transform.Attribute(L"RotationZ"), 30.0f), 1e-6);
    EXPECT_NE(key.OutputValue(), 30.0f) << "angles are kept in other units than shown";
    EXPECT_NEAR(key.InputValue(), internalTime(12.0f), 1e-6);

    // Points made anew read the key back where it was dropped.
    XCurveEditorPoint* fresh = pointOf(show(L"RotationZ"), 1);
    EXPECT_NEAR(fresh->GetPosition().x, 12.0f, 1e-4);
    EXPECT_NEAR(fresh->GetPosition().y, 30.0f, 1e-4);
}

// A rotation keyed as Set Key keys it with the Rotate tool active (one
// rotation curve driving the three angles): the Rotation X curve shows the
// angle about X in degrees, 0 and 45 at its keys, rising between them; the
// second key dropped at 55 turns the joint to 55 degrees about X there and
// leaves its other angles alone.
TEST_F(CurveViewTest, ARotationKeyedAsOneCurveShowsAndDragsItsAngleInDegrees)
{
    KQX::XTransform joint(transform);
    scene().SetActiveTool(KQX::XSceneSettings::RotateToolIndex);
    const KQX::XAttribute time = scene().SceneSettings().Time();
    // The angle typed as the Attributes pane writes it (into the curve once
    // the channel is animated), then Set Key.
    const auto keyAt = [&](float atFrame, float degrees) {
        KQX::XAttribute(time).SetFloat(internalTime(atFrame));
        const float angle = internalValue(joint.RotationX(), degrees);
        if (joint.RotationX().IsAnimated())
            joint.RotationX().SetKeyframeValue(angle);
        else
            joint.RotationX().SetFloat(angle);
        joint.AutoSetKeyframe();
    };
    keyAt(0, 0);
    keyAt(24, 45);
    const KQX::XAnimation animation = joint.RotationX().Animation();
    ASSERT_TRUE(animation.IsValid());
    ASSERT_NE(animation.OutputMode().Enumeration(), 0) << "the rotation is keyed as one rotation curve";

    XCurveEditorCurve* curve = show(L"RotationX");
    ASSERT_EQ(curve->getNode()->getNumChildren(), 2);
    const KQPoint2D expected[] = {{0, 0}, {24, 45}};
    for (int i = 0; i < 2; ++i) {
        const KQPoint2D position = pointOf(curve, i)->GetPosition();
        EXPECT_NEAR(position.x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(position.y, expected[i].y, 1e-3) << i;
    }
    const auto& line = curve->GetInterpolationPoints();
    ASSERT_GT(line.size(), 2u);
    EXPECT_NEAR(line.front().y, 0.0f, 1e-3);
    EXPECT_NEAR(line.back().x, 24.0f, 1e-3);
    EXPECT_NEAR(line.back().y, 45.0f, 1e-3);
    const KQPoint2D& middle = line[line.size() / 2];
    EXPECT_GT(middle.y, 10.0f) << "the curve rises between its keys";
    EXPECT_LT(middle.y, 35.0f);
    // The other channels' curves show their own angles: none.
    XCurveEditorCurve* aboutZ = show(L"RotationZ");
    ASSERT_EQ(aboutZ->getNode()->getNumChildren(), 2);
    EXPECT_NEAR(pointOf(aboutZ, 1)->GetPosition().y, 0.0f, 1e-3);

    pointOf(curve, 1)->SetPosition({24.0f, 55.0f});
    KQX::XAttribute(time).SetFloat(internalTime(24));
    EXPECT_NEAR(joint.RotationX().Float(), internalValue(joint.RotationX(), 55.0f), 1e-4);
    EXPECT_NEAR(joint.RotationY().Float(), 0.0f, 1e-5);
    EXPECT_NEAR(joint.RotationZ().Float(), 0.0f, 1e-5);
    EXPECT_NEAR(pointOf(show(L"RotationX"), 1)->GetPosition().y, 55.0f, 1e-3) << "read back where it was dropped";
}

TEST_F(CurveViewTest, AKeyMovedPastItsNeighboursKeepsItsOwnPoint)
{
    const KQX::XAnimation animation = animate(transform, L"TranslationY", {{0, 0}, {10, 10}, {20, 20}});
    XCurveEditorCurve* curve = show(L"TranslationY");
    XCurveEditorPoint* first = pointOf(curve, 0);
    XCurveEditorPoint* middle = pointOf(curve, 1);
    XCurveEditorPoint* last = pointOf(curve, 2);

    // Moved past both neighbours, the first key is last in input order; its
    // point follows it and the points it passed name their keys still.
    first->SetPosition({25.0f, 5.0f});
    EXPECT_EQ(first->KeyframeIndex(), 2);
    EXPECT_EQ(middle->KeyframeIndex(), 0);
    EXPECT_EQ(last->KeyframeIndex(), 1);
    first->SetPosition({26.0f, 6.0f});
    middle->SetPosition({11.0f, 12.0f});
    EXPECT_NEAR(animation.Keyframe(2).OutputValue(), internalValue(transform.Attribute(L"TranslationY"), 6.0f), 1e-5);
    EXPECT_NEAR(animation.Keyframe(0).OutputValue(), internalValue(transform.Attribute(L"TranslationY"), 12.0f), 1e-5);
    EXPECT_NEAR(animation.Keyframe(1).OutputValue(), internalValue(transform.Attribute(L"TranslationY"), 20.0f), 1e-5);

    // And back to the front.
    first->SetPosition({-3.0f, 1.0f});
    EXPECT_EQ(first->KeyframeIndex(), 0);
    EXPECT_EQ(middle->KeyframeIndex(), 1);
    EXPECT_EQ(last->KeyframeIndex(), 2);
    EXPECT_NEAR(curve->GetInterpolationPoints().front().x, -3.0f, 1e-4) << "the polyline follows the move";
}

TEST_F(CurveViewTest, DraggingAKeyPastItsNeighbourWithTheMouseIsOneUndoStep)
{
    const KQX::XAnimation animation = animate(transform, L"TranslationX", {{10, 0}, {20, 40}});
    const float neighbour = animation.Keyframe(1).OutputValue();
    EXPECT_EQ(transform.Attribute(L"TranslationX").Float(), 0.0f);
    show(L"TranslationX");
    scene().SceneGraph()->clearUndoHistory();
    control->Refresh();
    gui::settleFor(100);

    // The key at frame 10 dragged to frame 40, past its neighbour at 20.
    drag(screenOf({10, 0}), screenOf({40, -30}));
    EXPECT_EQ(undoSteps(), 1);
    const KQX::XKeyframe moved = animation.Keyframe(1);
    EXPECT_NEAR(moved.InputValue(), internalTime(40), internalTime(0.5f));
    EXPECT_NEAR(moved.OutputValue(), internalValue(transform.Attribute(L"TranslationX"), -30), 2.0f);
    EXPECT_EQ(animation.Keyframe(0).OutputValue(), neighbour) << "the neighbour stays where it was";
    EXPECT_NEAR(animation.Keyframe(0).InputValue(), internalTime(20), 1e-5);
    // The attribute follows its curve: at frame 0, before both keys, it
    // holds the first key's value, now the neighbour's.
    EXPECT_EQ(scene().SceneSettings().Frame(), 0.0f);
    EXPECT_EQ(transform.Attribute(L"TranslationX").Float(), neighbour);

    scene().Undo();
    EXPECT_NEAR(animation.Keyframe(0).InputValue(), internalTime(10), 1e-5);
    EXPECT_EQ(animation.Keyframe(0).OutputValue(), 0.0f);
}

TEST_F(CurveViewTest, DraggingTheSliderMovesTheScenesFrameInOneStep)
{
    scene().SceneGraph()->clearUndoHistory();
    drag(screenOf({0, 50}), screenOf({30, 50}));
    EXPECT_NEAR(scene().SceneSettings().Frame(), 30.0f, 0.5f);
    EXPECT_EQ(undoSteps(), 1);

    // A frame set elsewhere moves the slider.
    {
        KQX::XChangeBlock block(scene(), L"time");
        scene().SceneSettings().SetFrame(12.0f);
    }
    EXPECT_EQ(control->doGetSliderPosition(), 12.0f);
}

TEST_F(CurveViewTest, ColoursFollowTheAxisLetterEndingTheName)
{
    using Control = wxUtils::KQAnimationControl;
    const struct {
        const wchar_t* name;
        const wxString& item;
    } cases[] = {
        {L"Translation X", Control::CurveXColour}, {L"Rotation Y", Control::CurveYColour},
        {L"Scale Z", Control::CurveZColour},       {L"Z", Control::CurveZColour},
        {L"Translation x", Control::CurveColour},  {L"Max", Control::CurveColour},
        {L"Translation XY", Control::CurveColour}, {L"", Control::CurveColour},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XCurveEditorCurve::ColourItemFor(c.name), c.item) << KQutils::wstringToString(c.name);

    animate(transform, L"ScaleY", {{0, 1}, {5, 2}});
    EXPECT_EQ(transform.Attribute(L"ScaleY").DisplayName(), L"Scale Y");
    EXPECT_EQ(show(L"ScaleY")->GetColour(), Control::displayColour(Control::CurveYColour));
    EXPECT_NE(Control::displayColour(Control::CurveYColour), Control::displayColour(Control::CurveColour));
}

TEST_F(CurveViewTest, AnEmptyWindowGivesNoToleranceSoASplineHasNoPolyline)
{
    animate(transform, L"TranslationZ", {{0, 0}, {10, 50}, {20, 0}}, KQX::XAnimation::SplineInterpolation);
    EXPECT_FALSE(show(L"TranslationZ")->GetInterpolationPoints().empty());
    for (const wxSize size : {wxSize(0, 300), wxSize(400, 0)}) {
        control->SetSize(size);
        EXPECT_TRUE(show(L"TranslationZ")->GetInterpolationPoints().empty()) << size.x << "x" << size.y;
    }
}

TEST_F(CurveViewTest, ExtrapolationAndGradientsReadInFramesAndDisplayUnits)
{
    KQX::XAnimation animation = animate(transform, L"TranslationX", {{0, 0}, {10, 20}});
    {
        KQX::XChangeBlock block(scene(), L"extrapolate");
        animation.PreExtrapolation().SetEnumeration(wxUtils::ExtrapolateLinear);
        animation.PostExtrapolation().SetEnumeration(wxUtils::ExtrapolateCycle);
    }
    XCurveEditorCurve* curve = show(L"TranslationX");
    EXPECT_EQ(curve->GetPreExtrapolation(), wxUtils::ExtrapolateLinear);
    EXPECT_EQ(curve->GetPostExtrapolation(), wxUtils::ExtrapolateCycle);
    // 20 display units over 10 frames.
    EXPECT_NEAR(curve->GetPreGradient(), 2.0f, 1e-3);
}

} // namespace CurveViewTest
