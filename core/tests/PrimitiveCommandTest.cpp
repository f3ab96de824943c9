// "CreateShape": shapes on the selected transforms or on a new "shapeTM",
// what they take from the options, the selection and results, and undo.

#include "core/tests/CommandFixture.h"

#include "core/creation/XCreatePrimitive.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"

namespace KQX::test {
namespace primitive_command_test {

class PrimitiveCommandTest : public CommandFixture {
protected:
    // The wrapper writes to the command's stored options, so what a test sets through it is what
    // the next run("CreateShape") reads.
    XCreatePrimitive shapeOptions() { return XCreatePrimitive(options(L"CreateShape")); }
    std::vector<XObject> selected()
    {
        // Copied into a std::vector so that a test can compare the whole selection, order
        // included, with a braced list.
        KQutils::Vector<XObject> objects;
        scene().Selection().Objects(objects);
        return {objects.begin(), objects.end()};
    }
    // `results` belongs to the latest run alone; after several commands it holds only what the
    // last one answered.
    std::vector<XObject> resultList() { return {results.begin(), results.end()}; }
};

// With no transform to hang the shape on, the command makes one itself. The shape comes first in
// the results and is the only thing selected afterwards.
TEST_F(PrimitiveCommandTest, NothingSelectedMakesADefaultBoxUnderANewShapeTransform)
{
    const XPrimitive box(run(L"CreateShape"));
    ASSERT_TRUE(box.IsValid());
    const XTransform transform(box.Parent());
    ASSERT_TRUE(transform.IsValid());
    EXPECT_EQ(transform.Name(), L"shapeTM");
    EXPECT_EQ(transform.Parent(), scene().Origin());
    EXPECT_EQ(resultList(), (std::vector<XObject>{box, transform}));
    EXPECT_EQ(selected(), (std::vector<XObject>{box}));

    EXPECT_EQ(box.Shape().Enumeration(), 0);
    EXPECT_FLOAT_EQ(box.Width().Float(), 0.2f);
    EXPECT_FLOAT_EQ(box.Height().Float(), 0.2f);
    EXPECT_FLOAT_EQ(box.Length().Float(), 0.35f);
    EXPECT_FLOAT_EQ(box.Radius().Float(), 0.1f);
    EXPECT_EQ(box.DisplayStyle().Enumeration(), 3);
    EXPECT_EQ(box.HighlightStyle().Enumeration(), 1);
    EXPECT_EQ(box.RadialSegments().Integer(), 48);
    EXPECT_EQ(box.ArcSegments().Integer(), 12);
    // The shape and its new transform both get the default colour, whose members 0 to 3 are red,
    // green, blue and alpha.
    const XColour& colour = XPrimitive::DefaultColour;
    const float expected[] = {colour.Red, colour.Green, colour.Blue, colour.Alpha};
    for (int member = 0; member < 4; ++member) {
        EXPECT_FLOAT_EQ(box.Colour().Attribute(member).Float(), expected[member]) << member;
        EXPECT_FLOAT_EQ(transform.Colour().Attribute(member).Float(), expected[member]) << member;
    }

    // The selection now holds the box, which is no transform: a second
    // top-level transform is made, named uniquely.
    const XPrimitive second(run(L"CreateShape"));
    EXPECT_EQ(second.Parent().Name(), L"shapeTM1");
    EXPECT_EQ(second.Parent().Parent(), scene().Origin());
    EXPECT_EQ(selected(), (std::vector<XObject>{second}));

    // Two runs, two steps: each run bundles the making of the transform, the shape and the new
    // selection.
    EXPECT_EQ(undoSteps(), 2);
    scene().SceneGraph()->Undo();
    // Handles outlive their objects, so `second` can still be asked whether it is valid after the
    // undo.
    EXPECT_FALSE(second.IsValid());
    EXPECT_TRUE(box.IsValid());
    scene().SceneGraph()->Undo();
    EXPECT_TRUE(scenePaths().empty()) << "one step takes back the shape and its transform";
}

// Joints count as transforms here. They are selected in the reverse of the order they were made
// in, with a bare shape between them, so that selection order and creation order cannot be
// mistaken for each other.
TEST_F(PrimitiveCommandTest, EverySelectedTransformGetsOneShapeInSelectionOrder)
{
    const XObject first = run(L"CreateJoint");
    const XObject second = run(L"CreateJoint");
    const XObject lone = scene().CreateObject(XPrimitive::TypeID);
    XSceneObject(second).Select();
    XSceneObject(lone).SelectAppend();
    XSceneObject(first).SelectAppend();

    const XObject made = run(L"CreateShape");
    // Two transforms give two pairs of shape and transform, 4 in all.
    ASSERT_EQ(results.size(), 4u) << "the selected shape is skipped";
    EXPECT_EQ(made, results[0]);
    EXPECT_EQ(results[1], second);
    EXPECT_EQ(results[3], first);
    // Shapes stand at the even places 0 and 2, each followed by its parent.
    for (const std::size_t shape : {std::size_t{0}, std::size_t{2}}) {
        EXPECT_TRUE(XPrimitive(results[shape]).IsValid());
        EXPECT_EQ(results[shape].Parent(), results[shape + 1]);
    }
    EXPECT_EQ(selected(), (std::vector<XObject>{results[0], results[2]})) << "only the new shapes are selected";
}

TEST_F(PrimitiveCommandTest, ShapesTakeTheOptionsAsSet)
{
    struct Case {
        const char* label;
        int shape;
        float radius;
        int radialSegments;
        int displayStyle;
        bool visible;
    };
    // The shape numbers are 1 for a capsule, 2 for a cylinder and 3 for a sphere; 0 is the default
    // box. The radius of 0 has to come through unchanged as well.
    const Case cases[] = {
        {"sphere", 3, 0.3f, 48, 3, true},
        {"capsule", 1, 0.25f, 8, 0, true},
        {"hidden cylinder", 2, 0.0f, 255, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The options last from one run to the next, so every case writes the same set of them and
        // inherits nothing from the case before.
        XCreatePrimitive options = shapeOptions();
        options.Shape().SetEnumeration(c.shape);
        options.Radius().SetFloat(c.radius);
        options.Width().SetFloat(1.5f);
        options.RadialSegments().SetInteger(c.radialSegments);
        options.DisplayStyle().SetEnumeration(c.displayStyle);
        options.Visible().SetBoolean(c.visible);
        options.InheritScale().SetBoolean(false);
        // The previous case left its shape selected; clearing makes each case start alike and
        // create its own transform.
        scene().ClearSelection();
        const XPrimitive shape(run(L"CreateShape"));
        ASSERT_TRUE(shape.IsValid());
        EXPECT_EQ(shape.Shape().Enumeration(), c.shape);
        EXPECT_FLOAT_EQ(shape.Radius().Float(), c.radius);
        EXPECT_FLOAT_EQ(shape.Width().Float(), 1.5f) << "sizes are copied whatever the kind";
        // Length is never set here, so it shows the option's default.
        EXPECT_FLOAT_EQ(shape.Length().Float(), 0.35f);
        EXPECT_EQ(shape.RadialSegments().Integer(), c.radialSegments);
        EXPECT_EQ(shape.DisplayStyle().Enumeration(), c.displayStyle);
        EXPECT_EQ(shape.Visible().Boolean(), c.visible);
        EXPECT_FALSE(shape.InheritScale().Boolean());
    }
}

} // namespace primitive_command_test
} // namespace KQX::test
