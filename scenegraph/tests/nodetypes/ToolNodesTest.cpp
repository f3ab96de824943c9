/*
 * Pins the tool option nodes: their member tables, their initial values, which options an undo
 * restores, and construction in memory supplied by the caller. The nodes are reached through
 * option pointers selected by member index, so the golden tables and the indices in the node
 * classes have to agree. The undo test then shows at run time what the kNoUndo column of those
 * tables declares. The last test builds nodes straight from their definitions instead of through
 * the scene.
 */
#include "scenegraph/nodetypes/ToolNodes.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>

namespace sg {
namespace tool_nodes_test {

using test::enumRow;
using test::floatRow;
using test::GoldenRow;
using test::kLargestInt;
using test::kSmallestInt;

// Marks options whose value survives an undo. Every option changed in the undo test whose row
// carries this constant expects restoredByUndo to be false, and those without it expect true.
constexpr int kNoUndo = 4;
// This and kAngular fill the column just before kNoUndo; rows with neither, such as the scale and
// selection rows, put 0 there.
constexpr int kLinear = 5;
constexpr int kAngular = 9;

// The index alone decides the pointer type at compile time, so callers need no cast. declval
// supplies a node expression without constructing one, and nothing in the assertion is evaluated.
static_assert(std::is_same_v<decltype(std::declval<RotateToolNode&>().option<RotateToolNode::RotationAxis>()),
                             db::Vector3Attribute*>);
static_assert(std::is_same_v<decltype(std::declval<SelectToolNode&>().option<SelectToolNode::Items>()),
                             db::IntArrayAttribute*>);

TEST(ToolNodes, GoldenTables)
{
    // The order is part of the contract because the option stores the position in this list: the
    // default 0 is World, and the 2 written in the undo test is User.
    const std::vector<std::wstring> orientation = {L"World", L"Object", L"User"};
    const GoldenRow move[] = {
        enumRow(8, L"Orientation", 0, orientation),
        floatRow(9, L"TranslationX", 0, kLinear, kNoUndo),
        floatRow(10, L"TranslationY", 0, kLinear, kNoUndo),
        floatRow(11, L"TranslationZ", 0, kLinear, kNoUndo),
    };
    const GoldenRow rotate[] = {
        enumRow(8, L"Orientation", 0, orientation),
        {9, L"RotationAxis", db::AT_VECTOR3, 0, 0, 0, kLinear, kNoUndo},
        floatRow(10, L"RotationAngle", 0, kAngular, kNoUndo),
    };
    // A factor of 1 leaves sizes unchanged, so an unused scale tool has no effect. The timing
    // tool's Scale below starts at 0 instead.
    const GoldenRow scale[] = {
        floatRow(8, L"ScaleX", 1, 0, kNoUndo),
        floatRow(9, L"ScaleY", 1, 0, kNoUndo),
        floatRow(10, L"ScaleZ", 1, 0, kNoUndo),
    };
    const GoldenRow select[] = {
        {8, L"Items", db::AT_INT_ARRAY, 0, kSmallestInt, kLargestInt, 0, kNoUndo},
        {9, L"SubItems", db::AT_INT_ARRAY, 0, kSmallestInt, kLargestInt, 0, kNoUndo},
        {10, L"SelectionMode", db::AT_INT, 0, kSmallestInt, kLargestInt, 0, kNoUndo},
    };
    // None of these rows carries kNoUndo, so all three timing options go back on undo.
    const GoldenRow timing[] = {
        enumRow(8, L"Orientation", 0, orientation),
        floatRow(9, L"Slide", 0),
        floatRow(10, L"Scale", 0),
    };
    // Own members begin at index 8 in each derived tool: Node supplies 0 to 7 and ToolNode adds
    // none, hence its empty row list.
    const test::GoldenType types[] = {
        {ToolNode::Def, L"Tool", &Node::Def, {}},
        {MoveToolNode::Def, L"MoveTool", &ToolNode::Def, move},
        {RotateToolNode::Def, L"RotateTool", &ToolNode::Def, rotate},
        {ScaleToolNode::Def, L"ScaleTool", &ToolNode::Def, scale},
        {SelectToolNode::Def, L"SelectTool", &ToolNode::Def, select},
        {TimingToolNode::Def, L"TimingTool", &ToolNode::Def, timing},
    };
    test::expectGoldenTypes(types);
}

using ToolSettings = test::OptionNodeFixture;

// What a tool shows before it was ever used, read through the cached
// pointers of nodes made by class identifier.
TEST_F(ToolSettings, NewToolNodesHoldTheirDefaults)
{
    auto* move = make<MoveToolNode>(L"MoveTool");
    auto* rotate = make<RotateToolNode>(L"RotateTool");
    auto* scale = make<ScaleToolNode>(L"ScaleTool");
    auto* select = make<SelectToolNode>(L"SelectTool");
    auto* timing = make<TimingToolNode>(L"TimingTool");
    ASSERT_TRUE(move && rotate && scale && select && timing);

    EXPECT_EQ((*move->option<MoveToolNode::Orientation>())(), 0);
    EXPECT_EQ((*move->option<MoveToolNode::TranslationX>())(), 0.0f);
    EXPECT_EQ((*move->option<MoveToolNode::TranslationZ>())(), 0.0f);
    const KQP::Vector3 axis = (*rotate->option<RotateToolNode::RotationAxis>())();
    EXPECT_EQ(axis.x, 0.0f);
    EXPECT_EQ(axis.y, 0.0f);
    EXPECT_EQ(axis.z, 0.0f);
    EXPECT_EQ((*rotate->option<RotateToolNode::RotationAngle>())(), 0.0f);
    EXPECT_EQ((*scale->option<ScaleToolNode::ScaleX>())(), 1.0f);
    EXPECT_EQ((*scale->option<ScaleToolNode::ScaleY>())(), 1.0f);
    EXPECT_EQ((*scale->option<ScaleToolNode::ScaleZ>())(), 1.0f);
    EXPECT_TRUE(select->option<SelectToolNode::Items>()->empty());
    EXPECT_TRUE(select->option<SelectToolNode::SubItems>()->empty());
    EXPECT_EQ((*select->option<SelectToolNode::SelectionMode>())(), 0);
    EXPECT_EQ((*timing->option<TimingToolNode::Slide>())(), 0.0f);
    EXPECT_EQ((*timing->option<TimingToolNode::Scale>())(), 0.0f);

    // The plain tool base carries the scene node's members only.
    Node* tool = scene.makeNode(L"Tool", L"Tool");
    ASSERT_NE(tool, nullptr);
    // Eight inherited members are why the tools' own options start at index 8; a member added to
    // the base would shift every tool table.
    EXPECT_EQ(tool->getAttributeCount(), 8u);
    EXPECT_TRUE(move->isOfType(ToolNode::Def));
}

// Values a tool writes while dragging stay when the edit is undone; the
// orientation and the timing tool's slide and scale go back.
TEST_F(ToolSettings, UndoRestoresOnlyTheRecordedOptions)
{
    auto* move = make<MoveToolNode>(L"MoveTool");
    auto* rotate = make<RotateToolNode>(L"RotateTool");
    auto* scale = make<ScaleToolNode>(L"ScaleTool");
    auto* select = make<SelectToolNode>(L"SelectTool");
    auto* timing = make<TimingToolNode>(L"TimingTool");
    ASSERT_TRUE(move && rotate && scale && select && timing);
    // Drops whatever making the nodes recorded, so the history the loop undoes consists of its own
    // edits.
    scene.clearUndoHistory();

    // change writes a value and changed tells whether that value is still present. The second is
    // asked twice, once before the undo to prove the write took effect and once after it.
    struct Case {
        const char* what;
        Node* node;
        std::function<void()> change;
        std::function<bool()> changed;
        bool restoredByUndo;
    };
    auto* translationX = move->option<MoveToolNode::TranslationX>();
    auto* moveOrientation = move->option<MoveToolNode::Orientation>();
    auto* angle = rotate->option<RotateToolNode::RotationAngle>();
    auto* axis = rotate->option<RotateToolNode::RotationAxis>();
    auto* scaleY = scale->option<ScaleToolNode::ScaleY>();
    auto* items = select->option<SelectToolNode::Items>();
    auto* mode = select->option<SelectToolNode::SelectionMode>();
    auto* slide = timing->option<TimingToolNode::Slide>();
    auto* timingScale = timing->option<TimingToolNode::Scale>();
    auto* timingOrientation = timing->option<TimingToolNode::Orientation>();
    // Each value differs from the option's default, so changed turning false means that the old
    // value came back. The lambdas capture the local pointers by reference, so those have to stay
    // in scope while the table is used.
    const Case cases[] = {
        {"move translation", move, [&] { translationX->setValue(2.5f); }, [&] { return (*translationX)() == 2.5f; },
         false},
        {"move orientation", move, [&] { moveOrientation->setValue(2); }, [&] { return (*moveOrientation)() == 2; },
         true},
        {"rotate angle", rotate, [&] { angle->setValue(0.5f); }, [&] { return (*angle)() == 0.5f; }, false},
        {"rotate axis", rotate, [&] { axis->setValue(KQP::Vector3(0, 1, 0)); },
         [&] { return (*axis)().y == 1.0f; }, false},
        {"scale", scale, [&] { scaleY->setValue(3.0f); }, [&] { return (*scaleY)() == 3.0f; }, false},
        {"selection", select, [&] { items->setValue({4, 7}); }, [&] { return items->size() == 2; }, false},
        {"selection mode", select, [&] { mode->setValue(1); }, [&] { return (*mode)() == 1; }, false},
        {"timing slide", timing, [&] { slide->setValue(4.0f); }, [&] { return (*slide)() == 4.0f; }, true},
        {"timing scale", timing, [&] { timingScale->setValue(2.0f); }, [&] { return (*timingScale)() == 2.0f; },
         true},
        {"timing orientation", timing, [&] { timingOrientation->setValue(1); },
         [&] { return (*timingOrientation)() == 1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring name = c.node->getName();
        {
            // The rename makes sure the step has a recorded change to undo.
            db::ChangeBlock block(&scene, L"Edit");
            // The edit and the rename share one block, which closes before the undo, so a single
            // undo call covers both.
            c.change();
            c.node->setName(name + L"Edited");
        }
        ASSERT_TRUE(c.changed());
        ASSERT_TRUE(scene.undo());
        // The old name proves that the undo reverted this very step, which makes a surviving
        // option value meaningful.
        ASSERT_EQ(c.node->getName(), name);
        // For the move translation restoredByUndo is false, so 2.5 must still be there; for the
        // move orientation it is true, so the value 2 must be gone.
        EXPECT_EQ(c.changed(), !c.restoredByUndo);
    }
}

// Built as the loaders build nodes: in place and loading; the options are
// bound all the same.
TEST_F(ToolSettings, MakeNodeBuildsInTheGivenMemory)
{
    // The casts give the braced list a single element type, which the range loop needs in order to
    // deduce it.
    for (db::NodeDef* def : {static_cast<db::NodeDef*>(&ToolNode::Def), static_cast<db::NodeDef*>(&MoveToolNode::Def),
                             static_cast<db::NodeDef*>(&SelectToolNode::Def)}) {
        SCOPED_TRACE(testing::Message() << def->getClassID());
        // Allocating in units of max_align_t provides suitable alignment, and the extra unit makes
        // up for the division rounding down. With 16-byte units a class of 100 bytes gets 100 / 16
        // + 1 = 7 units, or 112 bytes.
        auto memory = std::make_unique<std::max_align_t[]>(def->getClassSize() / sizeof(std::max_align_t) + 1);
        db::Node* node = def->makeNode(L"InPlace", memory.get(), true);
        EXPECT_EQ(static_cast<void*>(node), static_cast<void*>(memory.get()));
        EXPECT_TRUE(node->isOfType(*def));
        if (auto* select = dynamic_cast<SelectToolNode*>(node)) {
            // Index 10 is SelectionMode in the golden table. Equal pointers show that the option
            // was bound to the node's own attribute on this construction path too.
            EXPECT_EQ(select->option<SelectToolNode::SelectionMode>(), select->getAttribute(10));
        }
        // Ends the node's lifetime without freeing anything, since the storage belongs to the
        // unique_ptr, which releases it afterwards. Deleting the node would free memory it does
        // not own.
        std::destroy_at(node);
    }
}

} // namespace tool_nodes_test
} // namespace sg
