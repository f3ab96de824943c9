// Frames keep the joints' looks (display values and who holds whom) from
// one to the next and read only their matrices while nothing else changed.
// Whatever the change, the pieces a pass gathers from the kept looks must
// be the pieces it gathers reading every joint afresh, matrix for matrix and
// colour for colour, and so after undo and redo of the change.
#include "render/tests/RenderFixture.h"

#include "database/attributes/BoolAttribute.h"
#include "database/changes/Database.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/scene/Connection.h"

#include <functional>
#include <sstream>

namespace sg {
namespace kept_joint_looks_test {

using KQP::Vector3;

class KeptJointLooksTest : public test::RenderFixture {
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
        for (const auto& [key, lists] : pieces.variants())
            for (const std::vector<float>& values : lists)
                list(values);
        return out.str();
    }

    /// Gathers every main pass from the kept looks, then afresh, and
    /// expects the same pieces; the kept ones go first, so that looks kept
    /// from before the change are what they are checked on.
    void expectKeptAsFresh(const std::string& step)
    {
        for (int pass : {PlainPass, BelowSelectedPass, SelectedPass}) {
            ShapeBatches kept(GLMatrix{}, PixelScale{}), fresh(GLMatrix{}, PixelScale{});
            renderer.setKeptJointLooks(true);
            ASSERT_TRUE(renderer.gatherPass(viewport, pass, kept));
            renderer.setKeptJointLooks(false);
            ASSERT_TRUE(renderer.gatherPass(viewport, pass, fresh));
            renderer.setKeptJointLooks(true);
            EXPECT_EQ(describe(kept), describe(fresh)) << step << ", pass " << pass;
        }
    }

    JointNode* root = nullptr;
    std::vector<JointNode*> chains[2];
};

TEST_F(KeptJointLooksTest, PiecesFromKeptLooksAreThePiecesReadAfreshAfterEveryChangeItsUndoAndRedo)
{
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
    };
    // Afresh before any frame kept looks, then from kept looks on.
    renderer.setKeptJointLooks(false);
    ShapeBatches first(GLMatrix{}, PixelScale{});
    ASSERT_TRUE(renderer.gatherPass(viewport, PlainPass, first));
    EXPECT_FALSE(first.lists(MeshKind::Segment)[0].empty()) << "the bones";
    renderer.setKeptJointLooks(true);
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

// A display value driven by a connection changes with what drives it: the
// commit that moves the driver reports it dirtied, and the looks go.
TEST_F(KeptJointLooksTest, ADrivenDisplayValueIsTakenAsItsDriverMoves)
{
    db::Attribute& driver = *chains[0][0]->option<TransformNode::TranslationZ>();
    ASSERT_EQ(scene.connect(driver, *chains[1][1]->option<JointAttributes::LocatorRadius>(), false), ConnectionSuccess);
    expectKeptAsFresh("connected");
    for (float value : {0.05f, 0.25f, 0.1f}) {
        chains[0][0]->option<TransformNode::TranslationZ>()->setValue(value);
        expectKeptAsFresh("the driver at " + std::to_string(value));
    }
}

} // namespace kept_joint_looks_test
} // namespace sg
