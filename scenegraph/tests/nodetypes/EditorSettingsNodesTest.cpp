/*
 * Pins the published members of the editor settings nodes and checks how a node binds to them.
 * Golden rows give the members by index, starting at 8 because the scene node's own 8 come first.
 * The fixture tests then build nodes by class ID and compare typed option pointers with the
 * attributes at those indices. The undo test shows what the flag column means in use: camera and
 * display mode, whose rows carry kNoUndo, keep a new value through an undo, while the display
 * filter, whose row has no flag, goes back.
 */
#include "scenegraph/nodetypes/EditorSettingsNodes.h"
#include "scenegraph/nodetypes/Viewport.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <type_traits>

namespace sg {
namespace editor_settings_nodes_test {

using test::boolRow;
using test::enumRow;
using test::floatRow;
using test::GoldenRow;
using test::kLargestInt;
using test::kSmallestInt;

// The viewport interface is pure and carries no data of its own.
static_assert(std::is_abstract_v<Viewport>);
// A virtual table pointer accounts for this size, so a data member added to the interface would
// fail here.
static_assert(sizeof(Viewport) == sizeof(void*));
// With no virtual destructor, deleting a node through a Viewport pointer is undefined behaviour:
// the interface serves for calls, not for ownership.
static_assert(!std::has_virtual_destructor_v<Viewport>);

// Typed access follows the table at compile time.
static_assert(std::is_same_v<decltype(std::declval<CurveEditorSettingsNode&>()
                                          .option<CurveEditorSettingsNode::HorizontalSnapEnabled>()),
                             db::BoolAttribute*>);
static_assert(std::is_same_v<decltype(std::declval<ViewportEditorSettingsNode&>()
                                          .option<ViewportEditorSettingsNode::DisplayFilter>()),
                             db::TypedAttributeArray<db::StringArrayAttribute>*>);

constexpr int kNoUndo = 4;

TEST(EditorSettingsNodes, GoldenTables)
{
    const GoldenRow attributeEditor[] = {
        enumRow(8, L"DisplayMode", 0, {L"ActiveSelection", L"ActiveTool", L"ActiveCommand"}),
    };
    // The four range ends carry kNoUndo; the snap switches and tolerances do not.
    const GoldenRow curveEditor[] = {
        floatRow(8, L"HorizontalRangeStart", 0, 0, kNoUndo),    floatRow(9, L"HorizontalRangeEnd", 0, 0, kNoUndo),
        boolRow(10, L"HorizontalSnapEnabled", false), floatRow(11, L"HorizontalSnapTolerance", 0),
        floatRow(12, L"VerticalRangeStart", 0, 0, kNoUndo),     floatRow(13, L"VerticalRangeEnd", 0, 0, kNoUndo),
        boolRow(14, L"VerticalSnapEnabled", false),  floatRow(15, L"VerticalSnapTolerance", 0),
    };
    const GoldenRow timelineEditor[] = {
        boolRow(8, L"SnapToFrames", false),
    };
    // These arrays run in parallel, one element per viewport: index 1 of Camera, DisplayMode and
    // DisplayFilter describes the same viewport. DisplayFilter alone has flags 0, which the undo
    // test below relies on.
    const GoldenRow viewportEditor[] = {
        {8, L"Camera", db::AT_STRING_ARRAY, 0, 0, 0, 0, kNoUndo, {}, L""},
        {9, L"ColourMode", db::AT_INT_ARRAY, 0, kSmallestInt, kLargestInt, 0, kNoUndo},
        {10, L"DisplayMode", db::AT_ENUM_ARRAY, 0, 0, 0, 0, kNoUndo, {L"Normal", L"XRay"}},
        {11, L"HeadsUpMode", db::AT_ENUM_ARRAY, 0, 0, 0, 0, kNoUndo, {L"None", L"Standard", L"Detailed"}},
        {12, L"DisplayFilter", db::AT_ATTRIBUTE_ARRAY, 0, 0, 0, 0, 0},
    };
    const test::GoldenType types[] = {
        {AttributeEditorSettingsNode::Def, L"AttributeEditor", &Node::Def, attributeEditor},
        {ConnectionsEditorSettingsNode::Def, L"ConnectionsEditor", &Node::Def, {}},
        {CurveEditorSettingsNode::Def, L"CurveEditor", &Node::Def, curveEditor},
        {HierarchyEditorSettingsNode::Def, L"HierarchyEditor", &Node::Def, {}},
        {TimelineEditorSettingsNode::Def, L"TimelineEditor", &Node::Def, timelineEditor},
        {ViewportEditorSettingsNode::Def, L"ViewportEditor", &Node::Def, viewportEditor},
    };
    test::expectGoldenTypes(types);
}

using EditorSettings = test::OptionNodeFixture;

// Each cached pointer is the node's own attribute at the row's index.
TEST_F(EditorSettings, CachedOptionsAreTheNodesAttributesInIndexOrder)
{
    auto* curve = make<CurveEditorSettingsNode>(L"CurveEditor");
    ASSERT_NE(curve, nullptr);
    // Pointers are compared, not values: several of these floats share the default 0, so equal
    // values would not reveal an option bound to the wrong index.
    EXPECT_EQ(curve->option<CurveEditorSettingsNode::HorizontalRangeStart>(), curve->getAttribute(8));
    EXPECT_EQ(curve->option<CurveEditorSettingsNode::HorizontalSnapEnabled>(), curve->getAttribute(10));
    EXPECT_EQ(curve->option<CurveEditorSettingsNode::VerticalSnapTolerance>(), curve->getAttribute(15));

    auto* viewports = make<ViewportEditorSettingsNode>(L"ViewportEditor");
    ASSERT_NE(viewports, nullptr);
    EXPECT_EQ(viewports->option<ViewportEditorSettingsNode::Camera>(), viewports->getAttribute(8));
    EXPECT_EQ(viewports->option<ViewportEditorSettingsNode::DisplayFilter>(), viewports->getAttribute(12));
    // A new viewport filter element is an empty string array.
    db::StringArrayAttribute* filter = viewports->option<ViewportEditorSettingsNode::DisplayFilter>()->add(false);
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->empty());
}

// A node built with a definition that lacks its options cannot bind them.
TEST_F(EditorSettings, BindingToAForeignDefinitionThrows)
{
    // Node::Def ends at index 7, so the first option, at index 8, has no attribute to bind to.
    EXPECT_THROW(CurveEditorSettingsNode(L"Wrong", &Node::Def), std::logic_error);
    // Here index 8 does exist, but it is the float HorizontalRangeStart where the timeline node
    // expects the boolean SnapToFrames, so binding has to check more than the member count.
    EXPECT_THROW(TimelineEditorSettingsNode(L"Wrong", &CurveEditorSettingsNode::Def), std::logic_error);
}

TEST_F(EditorSettings, MakeNodeBuildsInTheGivenMemory)
{
    db::NodeDef& def = ViewportEditorSettingsNode::Def;
    // Dividing and adding one rounds the size up to whole max_align_t units, which also gives the
    // alignment. With 16-byte units, a class of 100 bytes gets 100 / 16 + 1 = 7 units, or 112
    // bytes.
    auto memory = std::make_unique<std::max_align_t[]>(def.getClassSize() / sizeof(std::max_align_t) + 1);
    db::Node* node = def.makeNode(L"InPlace", memory.get(), false);
    EXPECT_EQ(static_cast<void*>(node), static_cast<void*>(memory.get()));
    EXPECT_TRUE(node->isOfType(ViewportEditorSettingsNode::Def));
    // Runs the destructor alone. The unique_ptr still owns the bytes and frees them at the end of
    // the test, so a delete here would free them twice.
    std::destroy_at(node);
}

// Switching a viewport's camera or display mode is never undone; a change
// of its display filter is.
TEST_F(EditorSettings, ViewportUndoKeepsCameraAndModesButRestoresTheFilter)
{
    auto* viewports = make<ViewportEditorSettingsNode>(L"ViewportEditor");
    ASSERT_NE(viewports, nullptr);
    auto* camera = viewports->option<ViewportEditorSettingsNode::Camera>();
    auto* displayMode = viewports->option<ViewportEditorSettingsNode::DisplayMode>();
    auto* filter = viewports->option<ViewportEditorSettingsNode::DisplayFilter>();
    {
        db::ChangeBlock block(&scene, L"Set up");
        camera->setValue({L"persp", L"top"});
        displayMode->setValue({0, 0});
        filter->add(false);
        filter->add(false);
    }
    // Forgets the set-up block, leaving the change below as the one step that undo can take back.
    scene.clearUndoHistory();
    {
        // One block groups the three edits, so a single undo covers them together.
        db::ChangeBlock block(&scene, L"Change viewport 1");
        camera->setElement(L"front", 1);
        displayMode->setElement(1, 1);
        filter->getElement(1)->add(L"Joint");
    }
    ASSERT_TRUE(scene.undo());
    // Still the new name: an undone camera would read "top" again.
    EXPECT_EQ(camera->getElement(1), L"front");
    EXPECT_EQ(displayMode->getElement(1), 1);
    EXPECT_TRUE(filter->getElement(1)->empty());
}

} // namespace editor_settings_nodes_test
} // namespace sg
