// The frames the selection gives the manipulator: the last selected
// object's unscaled world frame, world-aligned except for a physics body
// under the scale tool, and a sub-object mode's frame from the first
// selected object's controller; and the scene placing its manipulator at
// the frame its active tool's orientation asks for.

#include "core/tests/SceneTreeFixture.h"

#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTool.h"

namespace KQX::test {
namespace selection_tool_frame_test {

// Compares the frames a selection computes for the manipulator with matrices that can be worked
// out by hand. Most tests place an object with `placed`, select it, choose a tool and expect
// either `turnedFrame` or its translation alone. For sub-object modes a stub controller returns
// the size it was asked with, which shows both which of its two methods was called and with what
// value. The last test goes through the scene's update and reads the result from the manipulator
// itself. The active tool and the controllers belong to a scene, so each test sets them on the
// scene it asks.
constexpr int MoveToolIndex = XSceneSettings::MoveToolIndex;
constexpr int RotateToolIndex = XSceneSettings::RotateToolIndex;
constexpr int ScaleToolIndex = XSceneSettings::ScaleToolIndex;

/// A controller with one sub-object mode whose frames carry the size they
/// were asked with: along x for the object's own frame, along y for the
/// world-aligned one.
class SizedFrameController : public XObjectController {
public:
    // Accepts object mode 0 and the single sub-object mode 1.
    bool SupportsEditMode(int mode) const override { return mode <= 1; }
    XMatrix SubObjectToolFrame(XScene&, XObject&, float size) override { return XMatrix().SetTranslation(size, 0, 0); }
    XMatrix SubObjectToolFrameWorldAligned(XScene&, XObject&, float size) override
    {
        return XMatrix().SetTranslation(0, size, 0);
    }
};

/// Turned a quarter about z, scaled by 2 and placed at (1, 2, 3): the
/// frame the tools should show is the turn and the place, without the scale.
const XMatrix& turnedFrame()
{
    // Built once and kept for the whole run, so the reference handed out stays valid. The angle is
    // in radians, about half of pi.
    static const XMatrix frame = XMatrix(XVector3(0, 0, 1), 1.5707964f).SetTranslation(1, 2, 3);
    return frame;
}

class SelectionToolFrameTest : public SceneTreeFixture {
protected:
    void SetUp() override
    {
        SceneTreeFixture::SetUp();
        // Has to precede the creation of a physics body in the tests below.
        scene().CoreModule().Register(new XPhysicsBodyDef);
    }
    // Fetched anew on each call from the active scene. The test with two scenes therefore asks
    // `second.Selection()` directly.
    XSelection selection() { return scene().Selection(); }
    /// A transform at turnedFrame, scaled by 2.
    static XTransform placed(XTransform transform)
    {
        // The handle is passed by value, yet the changes reach the object in the scene, so callers
        // may ignore the result, as those that place a body's parent do.
        transform.SetRotationAxisAngle(XVector3(0, 0, 1), 1.5707964f).SetScale(2, 2, 2).SetTranslation(1, 2, 3);
        return transform;
    }
    void setActiveTool(XScene& owner, int index) { owner.SceneSettings().ActiveTool().SetEnumeration(index); }
};

TEST_F(SelectionToolFrameTest, WithNothingSelectedEveryFrameIsTheIdentity)
{
    // Present but not selected, so the identity frames come from the empty selection and not from
    // an empty scene.
    placed(XTransform(scene().CreateObject(XTransform::TypeID)));
    setActiveTool(scene(), ScaleToolIndex);
    EXPECT_TRUE(selection().ObjectToolFrame().IsIdentity());
    EXPECT_TRUE(selection().ObjectToolFrameWorldAligned().IsIdentity());
    EXPECT_TRUE(selection().SubObjectToolFrame(0.01f).IsIdentity());
    EXPECT_TRUE(selection().SubObjectToolFrameWorldAligned(0.01f).IsIdentity());
}

TEST_F(SelectionToolFrameTest, TheLastSelectedObjectGivesItsUnscaledWorldFrame)
{
    // Selected first in each case, at (5, 5, 5), so a frame taken from the wrong end of the
    // selection could not pass for the expected (1, 2, 3).
    XTransform other(scene().CreateObject(XTransform::TypeID));
    other.SetTranslation(5, 5, 5);
    const XTransform holder = placed(XTransform(scene().CreateObject(XTransform::TypeID)));
    const XObject primitive = scene().CreateObject(XPrimitive::TypeID, holder);
    const XTransform plain = placed(XTransform(scene().CreateObject(XTransform::TypeID)));
    struct Case {
        const char* what;
        XObject last;
    };
    for (const Case& c : {Case{"a primitive, through its transform", primitive}, Case{"a transform", plain}}) {
        SCOPED_TRACE(c.what);
        selection().Select(other);
        selection().Append(c.last);
        const XMatrix frame = selection().ObjectToolFrame();
        EXPECT_TRUE(frame.IsEqual(turnedFrame(), 1e-5f));
        // The scale tool is included to show that it changes nothing for these objects; a physics
        // body is the exception, tested next.
        for (int tool : {MoveToolIndex, ScaleToolIndex}) {
            setActiveTool(scene(), tool);
            EXPECT_TRUE(selection().ObjectToolFrameWorldAligned().IsEqual(XMatrix().SetTranslation(1, 2, 3), 1e-5f))
                << "axis-aligned at the object under tool " << tool;
        }
    }
}

TEST_F(SelectionToolFrameTest, APhysicsBodyUnderTheScaleToolKeepsItsOwnAxes)
{
    const XObject body = scene().CreateObject(XPhysicsBody::TypeID);
    // A body made without a parent comes with a transform above it, and that transform is what
    // carries the placement.
    placed(XTransform(body.Parent()));
    selection().Select(body);
    // The same body gives two answers: the turned frame under the scale tool, and the bare
    // translation (1, 2, 3) under the move tool.
    for (auto [tool, expected] :
         {std::pair{ScaleToolIndex, turnedFrame()}, std::pair{MoveToolIndex, XMatrix().SetTranslation(1, 2, 3)}}) {
        SCOPED_TRACE(tool);
        setActiveTool(scene(), tool);
        EXPECT_TRUE(selection().ObjectToolFrameWorldAligned().IsEqual(expected, 1e-5f));
    }
}

TEST_F(SelectionToolFrameTest, ASubObjectModeAsksTheFirstObjectsControllerWithTheSize)
{
    const XTransform edited(scene().CreateObject(XTransform::TypeID));
    // Registered before SetEditMode(1), which is accepted only if the object's controller supports
    // the mode. In object mode the controller isn't consulted for a frame, hence the identity.
    scene().Register(edited.SgNodeTypeID(), new SizedFrameController);
    selection().Select(edited);
    EXPECT_TRUE(selection().SubObjectToolFrame(0.25f).IsIdentity()) << "object mode";

    selection().SetEditMode(1);
    ASSERT_TRUE(selection().IsSubObjectEditMode());
    EXPECT_TRUE(selection().SubObjectToolFrame(0.25f).IsEqual(XMatrix().SetTranslation(0.25f, 0, 0)));
    EXPECT_TRUE(selection().SubObjectToolFrameWorldAligned(0.5f).IsEqual(XMatrix().SetTranslation(0, 0.5f, 0)));
}

// The frames of a scene that is not the active one follow that scene's own
// active tool and controllers, not the active scene's.
TEST_F(SelectionToolFrameTest, ASceneThatIsNotActiveAnswersFromItsOwnState)
{
    XScene& first = scene();
    // The first scene gets the move tool and no stub controller. If the second scene's selection
    // looked there, the body would come out world-aligned and mode 1 would yield no frame with the
    // size in it.
    setActiveTool(first, MoveToolIndex);
    app().AddScene();
    XScene& second = scene();
    registerDefinitions(second);
    second.CoreModule().Register(new XPhysicsBodyDef);
    second.New();
    const XObject body = second.CreateObject(XPhysicsBody::TypeID);
    placed(XTransform(body.Parent()));
    setActiveTool(second, ScaleToolIndex);
    const XTransform edited(second.CreateObject(XTransform::TypeID));
    second.Register(edited.SgNodeTypeID(), new SizedFrameController);
    // Leaving a scene empties its selection: select in it from outside.
    app().SetActiveScene(0);
    ASSERT_EQ(&scene(), &first);
    second.Selection().Select(body);

    EXPECT_TRUE(second.Selection().ObjectToolFrameWorldAligned().IsEqual(turnedFrame(), 1e-5f));
    second.Selection().Select(edited);
    second.Selection().SetEditMode(1);
    EXPECT_TRUE(second.Selection().SubObjectToolFrame(0.25f).IsEqual(XMatrix().SetTranslation(0.25f, 0, 0)));
}

TEST_F(SelectionToolFrameTest, TheManipulatorFollowsTheSelectionAlongTheToolsOrientation)
{
    const sg::Controller& manipulator = scene().SceneGraph()->Controller();
    // A hidden manipulator counts as wrong even if its transform matches.
    const auto shownAt = [&manipulator](const XMatrix& frame) {
        return manipulator.isVisible() && XMatrix(manipulator.getCurrentTransform()).IsEqual(frame, 1e-5f);
    };
    scene().UpdateActiveToolTransform();
    EXPECT_FALSE(manipulator.isVisible()) << "hidden with nothing selected";

    const XTransform edited = placed(XTransform(scene().CreateObject(XTransform::TypeID)));
    scene().Register(edited.SgNodeTypeID(), new SizedFrameController);
    selection().Select(edited);
    const XMatrix worldAligned = XMatrix().SetTranslation(1, 2, 3);
    // Orientation 1 on the move tool and 2 on the rotate tool follow the selection, 0 on the move
    // tool is world-aligned. The scale row sets 1 on the other two tools and still expects world
    // axes. The 0.01 in the sub-object rows is the size the scene passes on, seen along x or y.
    struct Case {
        const char* what;
        int tool;
        int orientation;
        int editMode;
        XMatrix expected;
    };
    for (const Case& c :
         {Case{"move tool along the selection", MoveToolIndex, 1, 0, turnedFrame()},
          Case{"move tool world-aligned", MoveToolIndex, 0, 0, worldAligned},
          Case{"rotate tool along the selection", RotateToolIndex, 2, 0, turnedFrame()},
          Case{"scale tool: no orientation of its own", ScaleToolIndex, 1, 0, worldAligned},
          Case{"sub-objects along the selection", MoveToolIndex, 1, 1, XMatrix().SetTranslation(0.01f, 0, 0)},
          Case{"sub-objects world-aligned", MoveToolIndex, 0, 1, XMatrix().SetTranslation(0, 0.01f, 0)}}) {
        SCOPED_TRACE(c.what);
        setActiveTool(scene(), c.tool);
        // Both tools get the value, but only the active one's orientation decides the frame.
        scene().MoveTool().Orientation().SetEnumeration(c.orientation);
        scene().RotateTool().Orientation().SetEnumeration(c.orientation);
        selection().SetEditMode(c.editMode);
        // In a sub-object mode an object alone doesn't count as a selection; one selected
        // sub-object is needed.
        if (c.editMode != 0)
            selection().AppendSubObject(0);
        // The manipulator is read only after this call, which carries the new tool, orientation
        // and mode over to it.
        scene().UpdateActiveToolTransform();
        EXPECT_TRUE(shownAt(c.expected));
    }
}

} // namespace selection_tool_frame_test
} // namespace KQX::test
