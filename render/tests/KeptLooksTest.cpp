// Frames keep the joints' looks (display values and who holds whom) and the
// primitives' and bodies' looks (shape, dimensions, tessellation, styles)
// from one to the next and read only their matrices while nothing else
// changed. Whatever the change, the pieces a pass gathers from the kept
// looks must be the pieces it gathers reading every joint and body afresh,
// matrix for matrix and colour for colour, and so after undo and redo of
// the change.
#include "render/tests/RenderFixture.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/changes/Database.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/PhysicsBodyNode.h"
#include "scenegraph/scene/Connection.h"
#include "scenegraph/scene/EvaluationState.h"

#include <functional>
#include <sstream>

namespace sg {
namespace kept_looks_test {

using KQP::Vector3;

class KeptLooksTest : public test::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        viewport.setCamera(frontCamera(6.0f));
        // A root with two chains of three, the second chain in solid bones
        // and solid locators; one joint with its axes shown.
        root = joint(L"root", nullptr, Vector3(0.0f, -1.0f, 0.0f));
        for (int chain = 0; chain < 2; ++chain) {
            JointNode* parent = root;
            for (int link = 0; link < 3; ++link) {
                parent = joint(L"j", parent, Vector3(chain == 0 ? -0.4f : 0.4f, 0.5f, 0.1f * float(link)));
                chains[chain].push_back(parent);
                if (chain == 1) {
                    parent->option<JointAttributes::BoneStyle>()->setValue(1);
                    parent->option<JointAttributes::LocatorStyle>()->setValue(JointAttributes::LocatorSolid);
                }
            }
        }
        chains[0][1]->option<JointAttributes::AxesStyle>()->setValue(1);
        // A body of each shape on the first chain, the capsule selected (its
        // highlight drawn in the selected passes), and a plain box primitive
        // at the top in the "ShadedEdges" style.
        using Shape = PrimitiveShapeAttributes;
        for (int link = 0; link < 3; ++link)
            bodies.push_back(body(chains[0][link], link == 0   ? Shape::Capsule
                                                   : link == 1 ? Shape::Sphere
                                                               : Shape::Cylinder));
        plainBox = box(L"box", 0.3f, 0.2f, 0.25f);
        plainBox->option<TransformNode::TranslationY>()->setValue(1.2f);
        plainBox->option<Shape::DisplayStyle>()->setValue(1);
        scene.selected.insert(bodies[0]);
        // Small on screen, a round shape is filled from the coarse meshes
        // unless it asks for as few facets: the capsule does, so that its
        // own tessellation is drawn.
        bodies[0]->option<PrimitiveSegmentAttributes::RadialSegments>()->setValue(4);
    }

    PhysicsBodyNode* body(JointNode* parent, int shape)
    {
        auto* node = make<PhysicsBodyNode>(L"PhysicsBody", L"body");
        EXPECT_TRUE(parent->addChild(node));
        node->option<PrimitiveShapeAttributes::Shape>()->setValue(shape);
        node->option<PrimitiveShapeAttributes::Radius>()->setValue(0.25f);
        node->option<PrimitiveShapeAttributes::Length>()->setValue(0.3f);
        return node;
    }

    JointNode* joint(const wchar_t* name, JointNode* parent, const Vector3& at)
    {
        auto* node = make<JointNode>(L"Joint", name);
        if (parent) {
            EXPECT_TRUE(parent->addChild(node));
        }
        node->option<TransformNode::TranslationX>()->setValue(at.x);
        node->option<TransformNode::TranslationY>()->setValue(at.y);
        node->option<TransformNode::TranslationZ>()->setValue(at.z);
        return node;
    }

    /// What `pieces` hold, list by list, as text to compare and show.
    static std::string describe(const ShapeBatches& pieces)
    {
        std::ostringstream out;
        const auto list = [&](const std::vector<float>& values) {
            out << values.size() << ':';
            for (float value : values)
                out << ' ' << value;
            out << '\n';
        };
        for (int kind = 0; kind < kMeshKindCount; ++kind)
            for (const std::vector<float>& values : pieces.lists(static_cast<MeshKind>(kind)))
                list(values);
        // A variant by its tessellation too: the same pieces drawn from
        // another mesh are not the same drawing.
        for (const auto& [key, lists] : pieces.variants()) {
            out << "variant " << int(key.kind) << ' ' << key.radial << ' ' << key.arc << '\n';
            for (const std::vector<float>& values : lists)
                list(values);
        }
        return out.str();
    }

    /// Gathers every main pass from the kept looks, then afresh, and
    /// expects the same pieces; the kept ones go first, so that looks kept
    /// from before the change are what they are checked on.
    void expectKeptAsFresh(const std::string& step)
    {
        for (int pass : {PlainPass, BelowSelectedPass, SelectedPass}) {
            ShapeBatches kept(GLMatrix{}, PixelScale{}), fresh(GLMatrix{}, PixelScale{});
            renderer.setKeptLooks(true);
            ASSERT_TRUE(renderer.gatherPass(viewport, pass, kept));
            renderer.setKeptLooks(false);
            ASSERT_TRUE(renderer.gatherPass(viewport, pass, fresh));
            renderer.setKeptLooks(true);
            EXPECT_EQ(describe(kept), describe(fresh)) << step << ", pass " << pass;
        }
    }

    JointNode* root = nullptr;
    std::vector<JointNode*> chains[2];
    std::vector<PhysicsBodyNode*> bodies;
    PrimitiveNode* plainBox = nullptr;
};

TEST_F(KeptLooksTest, PiecesFromKeptLooksAreThePiecesReadAfreshAfterEveryChangeItsUndoAndRedo)
{
    using Shape = PrimitiveShapeAttributes;
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"the root turned (matrices only)", [&] { root->option<TransformNode::RotationZ>()->setValue(0.4f); }},
        {"a joint moved (matrices only)", [&] { chains[1][1]->option<TransformNode::TranslationX>()->setValue(0.9f); }},
        {"a locator's radius", [&] { chains[0][0]->option<JointAttributes::LocatorRadius>()->setValue(0.2f); }},
        {"a solid bone's radius", [&] { chains[1][0]->option<JointAttributes::BoneRadius>()->setValue(0.15f); }},
        {"a bone style", [&] { chains[0][1]->option<JointAttributes::BoneStyle>()->setValue(1); }},
        {"a locator style",
         [&] {
             chains[1][2]->option<JointAttributes::LocatorStyle>()->setValue(JointAttributes::LocatorWireframeAxes);
         }},
        {"an axes style", [&] { chains[0][1]->option<JointAttributes::AxesStyle>()->setValue(2); }},
        {"a child hidden (its parent's bone goes)", [&] { chains[0][2]->getVisible().setValue(false); }},
        {"a hierarchy hidden",
         [&] { chains[1][0]->getAttribute(RenderableNode::ShowHierarchyIndex)->asBool()->setValue(false); }},
        // A commit listing more than the looks come from.
        {"every joint moved, turned and scaled, and a radius, in one block",
         [&] {
             db::ChangeBlock block(&scene, L"many");
             for (const std::vector<JointNode*>& chain : chains)
                 for (JointNode* link : chain)
                     for (unsigned channel = TransformNode::TranslationX; channel <= TransformNode::ScaleZ; ++channel)
                         link->getAttribute(channel)->asFloat()->setValue(0.3f);
             chains[1][1]->option<JointAttributes::LocatorRadius>()->setValue(0.12f);
         }},
        {"a joint added", [&] { joint(L"added", chains[0][2], Vector3(0.0f, 0.6f, 0.0f)); }},
        {"a joint removed", [&] { EXPECT_TRUE(chains[1][2]->remove()); }},
        {"a joint reparented", [&] { EXPECT_TRUE(chains[0][1]->reparent(chains[0][0], chains[1][0])); }},
        // Bodies and primitives: each value the look comes from, then the
        // structure and the pass loop's own reads.
        {"a body moved (matrices only)", [&] { bodies[1]->option<TransformNode::TranslationX>()->setValue(0.2f); }},
        {"a body's shape", [&] { bodies[2]->option<Shape::Shape>()->setValue(Shape::Box); }},
        {"a box's width", [&] { plainBox->option<Shape::Width>()->setValue(0.5f); }},
        {"a box's height", [&] { plainBox->option<Shape::Height>()->setValue(0.45f); }},
        {"a box's length", [&] { plainBox->option<Shape::Length>()->setValue(0.05f); }},
        {"a capsule's length", [&] { bodies[0]->option<Shape::Length>()->setValue(0.5f); }},
        {"a sphere's radius", [&] { bodies[1]->option<Shape::Radius>()->setValue(0.35f); }},
        {"a sphere's radial segments",
         [&] { bodies[1]->option<PrimitiveSegmentAttributes::RadialSegments>()->setValue(4); }},
        {"a capsule's arc segments",
         [&] { bodies[0]->option<PrimitiveSegmentAttributes::ArcSegments>()->setValue(3); }},
        {"a body's display style (wireframe)", [&] { bodies[2]->option<Shape::DisplayStyle>()->setValue(4); }},
        {"a box's display style (edges)", [&] { plainBox->option<Shape::DisplayStyle>()->setValue(3); }},
        {"the selected body's highlight style (shaded wireframe)",
         [&] { bodies[0]->option<Shape::HighlightStyle>()->setValue(4); }},
        {"a body hidden", [&] { bodies[1]->getVisible().setValue(false); }},
        {"a body added", [&] { body(chains[1][1], Shape::Sphere); }},
        {"a body removed", [&] { EXPECT_TRUE(bodies[2]->remove()); }},
        {"a box and a body changed with a joint, in one block",
         [&] {
             db::ChangeBlock block(&scene, L"bodies");
             plainBox->option<Shape::Width>()->setValue(0.1f);
             bodies[1]->option<Shape::Radius>()->setValue(0.05f);
             chains[0][0]->option<TransformNode::RotationX>()->setValue(0.3f);
         }},
    };
    // Afresh before any frame kept looks, then from kept looks on.
    renderer.setKeptLooks(false);
    ShapeBatches first(GLMatrix{}, PixelScale{});
    ASSERT_TRUE(renderer.gatherPass(viewport, PlainPass, first));
    EXPECT_FALSE(first.lists(MeshKind::Segment)[0].empty()) << "the bones";
    EXPECT_FALSE(first.lists(MeshKind::Cube)[0].empty()) << "the box";
    EXPECT_FALSE(first.variants().empty()) << "the capsule's own tessellation";
    renderer.setKeptLooks(true);
    renderInto(viewport);
    expectKeptAsFresh("at first");
    for (const Step& step : steps) {
        step.change();
        expectKeptAsFresh(step.name);
        ASSERT_TRUE(scene.undo()) << step.name;
        expectKeptAsFresh(std::string(step.name) + ", undone");
        ASSERT_TRUE(scene.redo()) << step.name;
        expectKeptAsFresh(std::string(step.name) + ", redone");
    }

    // A frame drawn while a block is open reads what the block changed so
    // far, which no commit has reported yet.
    {
        db::ChangeBlock block(&scene, L"open");
        chains[0][0]->option<JointAttributes::LocatorRadius>()->setValue(0.3f);
        expectKeptAsFresh("inside an open block");
        chains[0][0]->option<JointAttributes::BoneRadius>()->setValue(0.1f);
        expectKeptAsFresh("inside an open block, later");
        bodies[0]->option<PrimitiveShapeAttributes::Radius>()->setValue(0.2f);
        expectKeptAsFresh("inside an open block, a body's radius");
    }
    expectKeptAsFresh("the block closed");

    // The scene's answers are asked in every frame: a selection, and what
    // lies below it, take their passes and colours at once.
    scene.selected.insert(chains[1][0]);
    scene.below.insert(chains[1][1]);
    expectKeptAsFresh("a selection");
    scene.selected.clear();
    scene.below.clear();
    expectKeptAsFresh("no selection");
}

// A display value of a joint or a body driven by a connection changes with
// what drives it: the commit that moves the driver reports it dirtied, and
// the looks go.
TEST_F(KeptLooksTest, ADrivenDisplayValueIsTakenAsItsDriverMoves)
{
    db::Attribute& driver = *chains[0][0]->option<TransformNode::TranslationZ>();
    ASSERT_EQ(scene.connect(driver, *chains[1][1]->option<JointAttributes::LocatorRadius>(), false), ConnectionSuccess);
    ASSERT_EQ(scene.connect(driver, *bodies[1]->option<PrimitiveShapeAttributes::Radius>(), false), ConnectionSuccess);
    expectKeptAsFresh("connected");
    for (float value : {0.05f, 0.25f, 0.1f}) {
        chains[0][0]->option<TransformNode::TranslationZ>()->setValue(value);
        expectKeptAsFresh("the driver at " + std::to_string(value));
    }
}

// What a frame reads of the scene is its matrices alone; the renderer lists
// them for a schedule to bring up to date before the frame. Read once after
// the joints moved, they leave no matrix a frame reads out of date: a
// body's too, which stands by its parent's world matrix.
TEST_F(KeptLooksTest, TheListedMatricesBroughtUpToDateLeaveNoneAFrameReadsOutOfDate)
{
    renderInto(viewport);
    root->option<TransformNode::RotationZ>()->setValue(0.2f);
    std::vector<db::Attribute*> listed;
    renderer.listDrawnWorldMatrices(listed);
    for (db::Attribute* matrix : listed)
        matrix->asMatrix34()->getValue();
    for (const std::vector<JointNode*>& chain : chains)
        for (JointNode* link : chain)
            EXPECT_FALSE(isDirty(link->getWorldMatrixAttribute()));
    for (PhysicsBodyNode* body : bodies)
        EXPECT_FALSE(isDirty(body->getParentWorldMatrixAttribute())) << "a body on " << body->getParent(0)->getName();
}

} // namespace kept_looks_test
} // namespace sg
